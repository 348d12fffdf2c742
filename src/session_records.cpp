#include "src/session_records.h"

#include <algorithm>
#include <system_error>

#include "src/file_io.h"

namespace pellucor::session {

JsonRead<Snapshot> read_session(std::string_view text) { return read_json_text<Snapshot>(text); }

JsonRead<SnapshotInPlace> read_session_in_place(std::string_view text) {
  return read_json_text<SnapshotInPlace>(text);
}

Result<std::string> write_session(const Snapshot& snapshot) { return write_json_text(snapshot); }

Status write_session_to(JsonSink& sink, const SnapshotText& snapshot) { return write_json_to(sink, snapshot); }

namespace {
TextPieces text_as(const std::string& text) { return TextPieces{{text, {}}}; }
std::string text_as(const TextPieces& text) { return text.joined(); }

// The records of one form copied into the other; the texts as `To` holds them.
template <class To, class From>
To copy_snapshot(const From& from) {
  To out;
  out.version = from.version;
  out.active = from.active;
  out.panes = from.panes;
  for (const auto& [id, document] : from.documents) {
    auto& copy = out.documents[id];
    copy.meta = document.meta;
    if (document.contents) copy.contents.emplace(text_as(*document.contents));
    copy.eol = document.eol;
    copy.bookmarks = document.bookmarks;
  }
  return out;
}
}  // namespace

SnapshotText borrowed(const Snapshot& snapshot) { return copy_snapshot<SnapshotText>(snapshot); }

Snapshot owned(const SnapshotText& snapshot) { return copy_snapshot<Snapshot>(snapshot); }

namespace {
template <class S>
void clamp_any_snapshot(S& snapshot) {
  snapshot.active = snapshot.active == 1 && !snapshot.panes[1].tabs.empty() ? 1 : 0;
  for (Pane& pane : snapshot.panes) {
    // The current tab keeps its place among the tabs that stay: count those
    // before it (a dropped current tab gives way to the next one).
    uint64_t before = 0;
    for (size_t i = 0; i < pane.tabs.size() && i < pane.current; ++i)
      if (snapshot.documents.contains(pane.tabs[i].id)) ++before;
    std::erase_if(pane.tabs, [&](const Tab& t) { return !snapshot.documents.contains(t.id); });
    pane.current = before < pane.tabs.size() ? before : pane.tabs.empty() ? 0 : pane.tabs.size() - 1;
    for (Tab& tab : pane.tabs)
      if (tab.main >= tab.selections.size()) tab.main = 0;
  }
  if (snapshot.active == 1 && snapshot.panes[1].tabs.empty()) snapshot.active = 0;
}
}  // namespace

void clamp_snapshot(Snapshot& snapshot) { clamp_any_snapshot(snapshot); }
void clamp_snapshot(SnapshotInPlace& snapshot) { clamp_any_snapshot(snapshot); }

Result<std::filesystem::path> keep_unreadable_session(const std::filesystem::path& session_file,
                                                      std::string_view stamp) {
  const std::string base = session_file.filename().string() + ".unreadable-" + std::string(stamp);
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = session_file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    // The move never replaces a file: a name taken meanwhile sends it on to the next one.
    Status moved = move_file(session_file.string(), aside.string());
    if (moved.ok()) return aside;
    std::error_code ec;
    if (std::filesystem::symlink_status(aside, ec).type() == std::filesystem::file_type::not_found) return moved.error();
  }
  return failure("No se pudo apartar la sesión ilegible.", "The unreadable session could not be set aside.");
}

}  // namespace pellucor::session
