// The session on the editor views: the snapshot written to session.json, its restore at
// start, the texts of extra windows, and session XML files.
#include "src/desktop/documents/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <list>
#include <map>
#include <set>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/documents/snapshot_place.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/ui_state.h"
#include "src/snapshot_writer.h"
#include "src/instance.h"
#include "src/languages.h"
#include "src/storage.h"
#include "src/texts_outside_profile.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// How a text kept by a snapshot is named to the person: its file, else the
// name of its tab.
std::string kept_text_name(const session::Meta& meta) {
  return meta.file ? display_path(meta.file->path.string()) : meta.name;
}

session::Tab to_record(const Tab& tab) {
  session::Tab t;
  t.id = static_cast<uint32_t>(tab.document);
  t.anchor = tab.anchor;
  t.caret = tab.caret;
  t.first = tab.first;
  t.x = tab.x;
  t.pinned = tab.pinned;
  t.color = tab.color;
  t.rtl = tab.rtl;
  t.rectangular = tab.rectangular;
  t.selections = tab.selections;
  t.main = tab.main;
  t.folds = tab.folds;
  return t;
}

Tab from_record(const session::Tab& t, uint64_t document) {
  Tab tab;
  tab.document = document;
  tab.anchor = t.anchor;
  tab.caret = t.caret;
  tab.first = t.first;
  tab.x = t.x;
  tab.pinned = t.pinned;
  tab.color = t.color;
  tab.rtl = t.rtl;
  tab.rectangular = t.rectangular;
  tab.selections = t.selections;
  tab.main = t.main;
  tab.folds = t.folds;
  return tab;
}

std::vector<uint64_t> bookmarks_of(ViewId view) {
  std::vector<uint64_t> lines;
  for (size_t line : collect_marked_lines(view)) lines.push_back(line);
  return lines;
}

// The open document whose file is the path (same path or the same file).
std::optional<uint64_t> open_document_for(AppState& state, const std::string& path) {
  auto canonical = canonical_path(path);
  for (auto& [id, document] : state.documents) {
    if (!document.disk) continue;
    if (same_file_path(document.disk->path, path)) return id;
    if (canonical && same_file_path(document.disk->path, *canonical)) return id;
  }
  return std::nullopt;
}

// The keep-or-skip answer for missing files, asking once per run.
bool keep_missing_file(AppState& state, bool own_file) {
  if (state.keep_absent_answer == 2) {
    bool spanish = state.settings.spanish;
    Text first{"Algunos archivos de la sesión no están disponibles. ¿Conservarlos en pestañas vacías de solo lectura?",
               "Some session files are inaccessible. Keep them as empty, read-only tabs?"};
    Text second = own_file ? Text{"Las entradas que omita se eliminarán de la próxima sesión.",
                                  "Skipped files will be dropped from the next session."}
                           : Text{"El archivo de sesión original no cambiará.",
                                  "The original session file will remain unchanged."};
    std::vector<std::string> choices = spanish ? std::vector<std::string>{"Conservar", "Omitir"}
                                               : std::vector<std::string>{"Keep", "Skip"};
    // Escape keeps: an empty read-only tab loses nothing, skipping drops the entry.
    uint32_t answer = message_box(spanish ? "Archivo inaccesible" : "File inaccessible",
                                  first.pick(spanish) + "\n\n" + second.pick(spanish), choices, 0);
    state.keep_absent_answer = answer == 0 ? 1 : 0;
  }
  return state.keep_absent_answer == 1;
}

uint64_t create_missing_document(AppState& state, const std::string& path, const Encoding& encoding,
                                 std::string name, std::string language, bool picked) {
  Document meta;
  meta.name = std::move(name);
  meta.language = std::move(language);
  meta.language_picked = picked;
  meta.encoding = encoding;
  DiskState disk = detached_disk_state(path, encoding);
  disk.sha256 = sha256_of_bytes("");
  meta.disk = disk;
  meta.read_only_request = true;
  return create_document_tab(state, std::move(meta), "", 0, {});
}

std::string recovered_name(const AppState& state, const std::string& name) {
  return name + (state.settings.spanish ? " (recuperado)" : " (recovered)");
}

void finish_restore(AppState& state) {
  // Documents left without a tab go.
  std::vector<uint64_t> orphans;
  for (auto& [id, document] : state.documents) {
    bool shown = false;
    for (const Pane& pane : state.panes)
      for (const Tab& tab : pane.tabs) shown = shown || tab.document == id;
    if (!shown) orphans.push_back(id);
  }
  for (uint64_t id : orphans) drop_document(state, id);
  if (state.panes[0].tabs.empty() && !state.panes[1].tabs.empty()) {
    std::swap(state.panes[0], state.panes[1]);
    state.active_pane = 0;
  }
  for (uint32_t p = 0; p < 2; ++p) {
    restore_view_state(state, p);
    push_tab_bar(state, p);
  }
  if (active_tab(state)) note_recently_used(state, active_document_id(state));
  // The restored tabs may fill pane 1: the frame shows both panes.
  push_ui_state(state);
  if (active_tab(state)) refresh_after_change(state);
}

// Appends a tab for the document to the pane, or gives an existing tab of the
// same document this state; the tab's index.
size_t place_tab(Pane& pane, Tab tab, bool replace_state) {
  for (size_t i = 0; i < pane.tabs.size(); ++i)
    if (pane.tabs[i].document == tab.document) {
      if (replace_state) pane.tabs[i] = tab;
      return i;
    }
  pane.tabs.push_back(std::move(tab));
  return pane.tabs.size() - 1;
}

}  // namespace

namespace {

// The snapshot with each stored text borrowed from its view, not copied; the
// texts that must be copied all the same go to `kept` (a view whose bytes are
// not UTF-8 gives its text repaired, as get_text does). Without `checked`,
// each text is left as the view's two pieces, for repair_texts to check.
// With `only`, the snapshot holds those documents and their tabs alone.
session::SnapshotText borrow_session(AppState& state, bool full, std::list<std::string>& kept, bool checked = true,
                                     const std::set<uint64_t>* only = nullptr) {
  capture_view_state(state, 0);
  capture_view_state(state, 1);
  session::SnapshotText snapshot;
  snapshot.version = session::kVersion;
  snapshot.active = state.active_pane;
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    for (const Tab& tab : pane.tabs)
      if (!only || only->count(tab.document)) snapshot.panes[p].tabs.push_back(to_record(tab));
    snapshot.panes[p].current = only ? 0 : pane.active;
  }
  for (auto& [id, document] : state.documents) {
    if ((!full && !document.disk) || (only && !only->count(id))) continue;
    ViewId view = view_for_document(state, id);
    session::SavedText saved;
    // An untitled document keeps the name it was given; a name its text
    // gives comes back with the text.
    saved.meta.name = document.disk || document.given_name.empty() ? document.name : document.given_name;
    saved.meta.lang = document.language;
    saved.meta.read_only = document.read_only_request;
    saved.meta.format_dirty = full && document.format_dirty;
    saved.meta.encoding = full ? document.encoding : document.disk->encoding;
    if (document.disk)
      saved.meta.file = session::Record{document.disk->path, document.disk->encoding, document.disk->sha256};
    if (full && (!document.disk || has_unsaved_changes(state, id))) {
      // Read where it lies: the editor moves no text for the snapshot.
      const auto pieces = view_text_pieces(view);
      if (!checked) saved.contents = TextPieces{pieces, false};
      else if (json_utf8_valid(pieces[0]) && json_utf8_valid(pieces[1])) saved.contents = TextPieces{pieces, true};
      else saved.contents = TextPieces{{kept.emplace_back(get_text(view)), {}}};
    }
    saved.eol = static_cast<uint64_t>(get_eol_mode(view));
    saved.bookmarks = bookmarks_of(view);
    snapshot.documents[static_cast<uint32_t>(id)] = std::move(saved);
  }
  return snapshot;
}

}  // namespace

session::Snapshot build_session_snapshot(AppState& state, bool full) {
  SpareViewKept spare;
  std::list<std::string> kept;
  return session::owned(borrow_session(state, full, kept));
}

namespace {

bool is_own_session_file(const AppState& state, const std::string& path) {
  return !state.instance.folder.empty() && same_file_path(path, session_snapshot_path(state));
}


// The JSON text goes straight into the file being written.
struct FileJsonSink final : JsonSink {
  explicit FileJsonSink(FileOut& o) : out(o) {}
  bool append(std::string_view bytes) override { return out.append(bytes); }
  bool cut(uint64_t size) override { return out.cut(size); }
  FileOut& out;
};

// The snapshot of the state, written to the path as it is made: the texts go
// from the views into the file, never whole into a buffer. A snapshot of the
// profile (its own session.json, or texts kept aside) is private, and
// session.json may be a link to a file of this user; a session saved
// elsewhere is written as any other file.
Status write_snapshot(AppState& state, bool full, const std::string& path, bool in_profile,
                      const std::set<uint64_t>* only = nullptr) {
  SpareViewKept spare;
  std::list<std::string> kept;
  const session::SnapshotText snapshot = borrow_session(state, full, kept, true, only);
  DroppedEntries dropped;
  FileProducer produce = [&](FileOut& out) -> Status {
    FileJsonSink sink(out);
    Status written = session::write_session_to(sink, snapshot);
    return !written && out.failed() ? Status(out.failure()) : written;
  };
  Status written = in_profile ? write_profile_file_from(path, produce)
                       : write_file_atomically_from(path, produce, ExpectedDisk::unchecked());
  if (!written) return naming_file(path, written.error());
  if (dropped.count())
    host::set_status_field(
        0, to_c_string(dropped_entries_note(file_name_of_path(path), dropped.count()).pick(state.settings.spanish)).c_str());
  return {};
}

}  // namespace

namespace {
// Targets never written: the profile's session.json, which an unreadable or
// unsupported session protects for the rest of the run; and a relative path,
// which means the window runs without a profile folder (tests of the window),
// so that nothing lands in the working folder.
bool protected_target(const AppState& state, const std::string& path) {
  if (!std::filesystem::path(path).is_absolute()) return true;
  return state.session_protected && is_own_session_file(state, path);
}
}  // namespace

Status save_session(AppState& state, const std::string& path) {
  if (protected_target(state, path)) return {};
  // A snapshot on its way would replace this one after it.
  settle_session_snapshot(state);
  if (auto written = write_snapshot(state, true, path, is_own_session_file(state, path)); !written) return written;
  state.created_at = AppState::Clock::now();
  state.session_changed = false;
  // The texts brought back from ended extra windows are in session.json now.
  if (is_own_session_file(state, path)) forget_recovered_windows(state);
  return {};
}

namespace {

// The texts of a snapshot taken without checks (borrow_session), checked now
// as borrow_session checks them: a text that is not UTF-8 is repaired into
// `kept`, as get_text repairs it.
void repair_texts(session::SnapshotText& snapshot, std::list<std::string>& kept) {
  for (auto& [id, saved] : snapshot.documents) {
    if (!saved.contents || saved.contents->checked) continue;
    TextPieces& text = *saved.contents;
    if (json_utf8_valid(text.pieces[0]) && json_utf8_valid(text.pieces[1])) {
      text.checked = true;
      continue;
    }
    std::string whole = text.joined();
    if (!is_valid_utf8(whole)) {
      std::fprintf(stderr, "Pellucor · El documento interno debe ser UTF-8\n");
      whole = sanitize_utf8(whole);
    }
    text = TextPieces{{kept.emplace_back(std::move(whole)), {}}};
  }
}

// Copies the texts of the snapshot into `copies` (ready for `size` bytes)
// and points the snapshot at the copies.
void copy_texts(session::SnapshotText& snapshot, TextCopies& copies) {
  std::vector<CopySpan> spans;
  char* at = copies.data();
  for (auto& [id, saved] : snapshot.documents) {
    if (!saved.contents) continue;
    for (std::string_view& piece : saved.contents->pieces) {
      if (piece.empty()) continue;
      spans.push_back({at, piece.data(), piece.size()});
      piece = std::string_view(at, piece.size());
      at += piece.size();
    }
  }
  copy_spans(spans);
}

size_t text_bytes(const session::SnapshotText& snapshot) {
  size_t size = 0;
  for (const auto& [id, saved] : snapshot.documents)
    if (saved.contents) size += saved.contents->pieces[0].size() + saved.contents->pieces[1].size();
  return size;
}

// What a write of the whole snapshot gives the tick.
SnapshotOutcome written_outcome(const std::string& path, Status written, uint64_t dropped) {
  return SnapshotOutcome{true, written ? Status{} : Status(naming_file(path, written.error())), path, dropped};
}

// The copies need more pages than are ready; up to this many are touched on
// the window thread at once (a few milliseconds), more by the worker first.
constexpr size_t kReadyHere = 8u << 20;

}  // namespace

void start_session_snapshot(AppState& state, const std::string& path) {
  SnapshotWriter& writer = state.snapshot_writer;
  if (writer.running() || protected_target(state, path)) return;
  const bool own = is_own_session_file(state, path);
  SpareViewKept spare;
  std::list<std::string> kept;
  session::SnapshotText snapshot = borrow_session(state, true, kept, /*checked=*/false);
  const size_t size = text_bytes(snapshot);
  TextCopies& copies = writer.copies();
  if (size > copies.ready() && size - copies.ready() > kReadyHere && !copies.refused(size)) {
    // The pages are made ready off this thread; the snapshot follows at the
    // next timer, with the texts as they are then.
    writer.start([size](TextCopies& c) {
      c.prepare(size);
      return SnapshotOutcome{};
    });
    return;
  }
  if (copies.refused(size) || !copies.prepare(size)) {
    // No memory for the copies: written from the views, here, as the quit
    // writes it.
    state.session_changed = false;
    writer.hold(SnapshotOutcome{true, write_snapshot(state, true, path, own), path, 0});
    return;
  }
  copy_texts(snapshot, copies);
  state.session_changed = false;
  writer.start([snapshot = std::move(snapshot), path, own, size](TextCopies& c) mutable {
    std::list<std::string> repaired;
    repair_texts(snapshot, repaired);
    DroppedEntries dropped;
    FileProducer produce = [&](FileOut& out) -> Status {
      FileJsonSink sink(out);
      Status written = session::write_session_to(sink, snapshot);
      return !written && out.failed() ? Status(out.failure()) : written;
    };
    Status written = own ? write_profile_file_from(path, produce)
                         : write_file_atomically_from(path, produce, ExpectedDisk::unchecked());
    c.trim_for(size);
    return written_outcome(path, std::move(written), dropped.count());
  });
}

namespace {

// Where unsaved texts that could not be brought back for want of memory stay.
enum class KeptTexts {
  OwnSession,    // the profile's session.json: protected for the rest of the run, tried again at the next start
  WindowFolder,  // an ended window's folder: kept, tried again at the next start
  NamedFile,     // a session file the person named: left as it is
};

// Tells the person which texts (`names`; none when the copy could not even
// be read) stay where (`kept_in`), and protects the profile's session.json.
void tell_texts_without_room(AppState& state, const std::vector<std::string>& names,
                             const std::vector<std::string>& kept_in, KeptTexts where) {
  if (where == KeptTexts::OwnSession) state.session_protected = true;
  Text text = names.empty() ? Text{"No hay memoria suficiente para leer los textos sin guardar guardados en:",
                                   "There is not enough memory to read the unsaved texts kept in:"}
                            : Text{"No hay memoria suficiente para recuperar estos textos sin guardar:",
                                   "There is not enough memory to bring back these unsaved texts:"};
  std::string listed;
  for (size_t i = 0; i < names.size() && i < 12; ++i) listed += "\n" + names[i];
  if (names.size() > 12) listed += "\n…";
  text.es += listed;
  text.en += listed;
  if (!names.empty()) {
    text.es += "\n\nSiguen guardados en:";
    text.en += "\n\nThey are still kept in:";
  }
  for (const std::string& path : kept_in) {
    text.es += "\n" + display_path(path);
    text.en += "\n" + display_path(path);
  }
  if (where == KeptTexts::OwnSession) {
    text.es += "\n\nPara no perderlos, en esta sesión no se escriben copias de recuperación; al salir se preguntará "
               "por cada documento sin guardar. El próximo inicio intentará recuperarlos de nuevo.";
    text.en += "\n\nSo that they are not lost, no recovery snapshots are written in this run; quitting asks about "
               "each unsaved document. The next start tries to bring them back again.";
  } else if (where == KeptTexts::WindowFolder) {
    text.es += "\n\nEl próximo inicio intentará recuperarlos de nuevo.";
    text.en += "\n\nThe next start tries to bring them back again.";
  }
  message_box("Pellucor", text.pick(state.settings.spanish), {"OK"}, 0);
}

// Whether the decoded span is the text, byte for byte.
bool same_text(const JsonStringSpan& kept, std::string_view text) {
  size_t at = 0;
  const bool whole = decode_json_string_blocks(kept, kStreamBlock, [&](std::string_view block) {
    if (block.size() > text.size() - at || text.substr(at, block.size()) != block) return false;
    at += block.size();
    return true;
  });
  return whole && at == text.size();
}

// Whether a tab already shows the kept text on the same file (or, both
// without one, as a new document): the session restored before it (a
// profile that refused the last snapshots restores an older one) or an
// earlier copy brought back holds it, and a second tab would add nothing.
bool shown_already(AppState& state, const session::Meta& meta, const JsonStringSpan& kept) {
  for (const auto& [id, document] : state.documents) {
    if (document.disk.has_value() != meta.file.has_value()) continue;
    if (meta.file && !same_file_path(document.disk->path, meta.file->path.string())) continue;
    const ViewId view = view_for_document(state, id);
    // The decoded text is never longer than its JSON form.
    if (static_cast<size_t>(get_length(view)) > kept.raw.size()) continue;
    if (same_text(kept, view_text(view))) return true;
  }
  return false;
}

// Brings back the unsaved texts kept in the session.json of each folder, as
// tabs whose new documents are named as recovered, and says which and from
// where under `told`. Folders without a snapshot go; an unreadable snapshot
// is left where it is, for the user to look at, and one whose texts do not
// all find room in memory stays for the next start, with a box that says so.
// Each folder whose texts all came back is remembered, to go once they are
// safe elsewhere (forget_recovered_windows).
void bring_back_kept_texts(AppState& state, const std::vector<std::string>& folders, const Text& told) {
  const bool spanish = state.settings.spanish;
  std::vector<std::string> names, sources;
  // The texts with no room in memory now, and the copies that keep them.
  std::vector<std::string> no_room, kept_without_room;
  for (const std::string& folder : folders) {
    const std::string path = (std::filesystem::path(folder) / "session.json").string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      std::filesystem::remove_all(folder, ec);
      continue;
    }
    auto text = read_profile_file(path, /*size_capped=*/false);
    if (!text && text.error() == no_room_to_read(path)) kept_without_room.push_back(path);
    if (!text) continue;
    auto read = session::read_session_in_place(*text);
    if (!read || read.value().version != session::kVersion) continue;
    session::SnapshotInPlace& snapshot = read.value();
    session::clamp_snapshot(snapshot);
    // Only the unsaved texts come back; the window's other tabs were files
    // as they are on disk, and an empty new document held nothing.
    std::erase_if(snapshot.documents, [&](const auto& entry) {
      return !entry.second.contents || (!entry.second.meta.file && entry.second.contents->raw.empty()) ||
             shown_already(state, entry.second.meta, *entry.second.contents);
    });
    for (session::Pane& pane : snapshot.panes) {
      std::erase_if(pane.tabs, [&](const session::Tab& tab) { return !snapshot.documents.count(tab.id); });
      pane.current = 0;
    }
    if (snapshot.documents.empty()) {
      state.recovered_windows.push_back(folder);
      continue;
    }
    std::vector<std::string> brought;
    for (auto& [id, saved] : snapshot.documents) {
      if (!saved.meta.file) saved.meta.name = recovered_name(state, saved.meta.name);
      brought.push_back(kept_text_name(saved.meta));
    }
    std::vector<std::string> left;
    std::set<uint64_t> before;
    for (const auto& entry : state.documents) before.insert(entry.first);
    restore_session_snapshot(state, snapshot, false, left);
    // A folder whose texts did not all come back stays for the next start;
    // one whose texts did follows what becomes of them.
    if (left.empty()) {
      state.recovered_windows.push_back(folder);
      for (const auto& entry : state.documents)
        if (!before.count(entry.first)) state.recovered_from[entry.first] = folder;
    } else {
      kept_without_room.push_back(path);
    }
    for (const std::string& name : left) {
      no_room.push_back(name);
      if (auto named = std::find(brought.begin(), brought.end(), name); named != brought.end()) brought.erase(named);
    }
    names.insert(names.end(), brought.begin(), brought.end());
    if (!brought.empty()) sources.push_back(display_path(path));
  }
  if (!kept_without_room.empty())
    tell_texts_without_room(state, no_room, kept_without_room, KeptTexts::WindowFolder);
  if (names.empty()) return;
  state.session_changed = true;
  std::string text = told.pick(spanish);
  for (size_t i = 0; i < names.size() && i < 12; ++i) text += "\n" + names[i];
  if (names.size() > 12) text += "\n…";
  text += spanish ? "\n\nCopia guardada por esa ventana:" : "\n\nThe copy that window kept:";
  for (const std::string& source : sources) text += "\n" + source;
  message_box("Pellucor", text, {"OK"}, 0);
}

}  // namespace

void recover_extra_window_texts(AppState& state) {
  bring_back_kept_texts(
      state, ended_extra_windows(state.instance.folder),
      Text{"Se recuperaron textos sin guardar de una ventana adicional (-multiInst) que terminó sin cerrarse:",
           "Unsaved text was recovered from an extra window (-multiInst) that ended without being closed:"});
}

void recover_texts_kept_at_signal(AppState& state) {
  bring_back_kept_texts(state, signal_texts_folders(state.instance.folder),
                        Text{"Se recuperaron textos sin guardar de una ventana que terminó por una señal (un cierre "
                             "de sesión, SIGTERM, SIGINT o SIGHUP) cuando no guardaba la sesión:",
                             "Unsaved text was recovered from a window that a signal (a logout, SIGTERM, SIGINT or SIGHUP) "
                             "ended while it kept no session:"});
  bring_back_kept_texts(state, outside_texts_folders(state.instance.folder),
                        Text{"Se recuperaron textos sin guardar de una ventana que terminó por una señal (un cierre "
                             "de sesión, SIGTERM, SIGINT o SIGHUP) cuando la carpeta del perfil no admitía escrituras; "
                             "se guardaron fuera del perfil:",
                             "Unsaved text was recovered from a window that a signal (a logout, SIGTERM, SIGINT or SIGHUP) "
                             "ended while its profile folder took no writes; it was kept outside the profile:"});
}

void keep_recovered_folders_in_step(AppState& state) {
  // Per folder, the documents from it still unsaved here, and the folders
  // that lost one.
  std::map<std::string, std::set<uint64_t>> still;
  std::set<std::string> changed;
  for (auto it = state.recovered_from.begin(); it != state.recovered_from.end();) {
    if (state.documents.count(it->first) && has_unsaved_changes(state, it->first)) {
      still[it->second].insert(it->first);
      ++it;
    } else {
      changed.insert(it->second);
      it = state.recovered_from.erase(it);
    }
  }
  for (const std::string& folder : changed) {
    std::error_code ec;
    const auto left = still.find(folder);
    if (left == still.end()) {
      std::filesystem::remove_all(folder, ec);
      std::erase(state.recovered_windows, folder);
      continue;
    }
    // A copy that cannot be written keeps the texts it had, these among them.
    settle_session_snapshot(state);
    static_cast<void>(write_snapshot(state, true, (std::filesystem::path(folder) / "session.json").string(), true, &left->second));
  }
}

Status save_session_file(AppState& state, const std::string& path) {
  if (protected_target(state, path)) return {};
  if (is_own_session_file(state, path)) settle_session_snapshot(state);
  return write_snapshot(state, false, path, is_own_session_file(state, path));
}

namespace {

// A tab for a text the session kept: decoded into its editor document block
// by block from where it stands in session.json. None when the editor has no
// room for it.
std::optional<uint64_t> tab_with_text(AppState& state, const Document& meta, const std::string& text, int eol,
                                      const std::vector<uint64_t>& bookmarks) {
  return create_document_tab(state, meta, text, eol, bookmarks);
}

std::optional<uint64_t> tab_with_text(AppState& state, const Document& meta, const JsonStringSpan& text, int eol,
                                      const std::vector<uint64_t>& bookmarks) {
  bool out_of_memory = false;
  auto id = create_document_tab_filled(
      state, meta, text.raw.size(),
      [&](const std::function<bool(std::string_view)>& add) -> std::optional<int> {
        if (!decode_json_string_blocks(text, kStreamBlock, add)) return std::nullopt;
        return eol;
      },
      bookmarks, &out_of_memory);
  if (id) return *id;
  if (out_of_memory) return std::nullopt;
  // The editor took no loader: the text whole, as any other text is given.
  std::string whole;
  decode_json_string_blocks(text, text.raw.size(), [&](std::string_view block) {
    whole += block;
    return true;
  });
  return create_document_tab(state, meta, whole, eol, bookmarks);
}

// A text brought back from a snapshot that its file does not hold (or that
// no file holds): its editor document keeps no save point, so that it counts
// as unsaved everywhere (title, tabs, lists, the questions before closing or
// reloading, the next snapshot) through any undo, until it is saved. An
// empty text without a file is left as saved unless `even_empty`.
uint64_t held_as_unsaved(AppState& state, uint64_t id, bool even_empty) {
  ViewId view = view_for_document(state, id);
  if (!even_empty && get_length(view) == 0) return id;
  drop_save_point(view);
  document_by_id(state, id).modified = true;
  return id;
}

template <class Snapshot>
bool restore_any_snapshot(AppState& state, const Snapshot& snapshot, bool own_file, std::vector<std::string>& no_room) {
  capture_view_state(state, 0);
  capture_view_state(state, 1);
  const LanguageContext context = language_context(state);
  bool spanish = state.settings.spanish;
  std::map<uint32_t, uint64_t> ids;
  std::vector<std::string> unopened;
  for (const auto& [fid, saved] : snapshot.documents) {
    const session::Meta& meta = saved.meta;
    Document base;
    base.name = meta.name;
    if (!meta.file) base.given_name = meta.name;
    base.language = meta.lang;
    // The session keeps a file's language, not who chose it: one its name
    // gives in either appearance counts as given by the name and is the one
    // the name gives now; any other stays as the user's choice.
    base.language_picked = meta.file && !name_gives_language(state, meta.name, meta.lang);
    if (meta.file && !base.language_picked) base.language = language_for_path(context, meta.name);
    base.encoding = meta.encoding;
    base.read_only_request = meta.read_only;
    base.format_dirty = meta.format_dirty;
    int eol = saved.eol <= 2 ? static_cast<int>(saved.eol) : 0;
    // The kept text in a tab of its own, held as unsaved; a text the editor
    // has no room for gets no tab and is named in `no_room`.
    auto kept_text = [&](const Document& document, bool even_empty) {
      auto id = tab_with_text(state, document, *saved.contents, eol, saved.bookmarks);
      if (id) ids[fid] = held_as_unsaved(state, *id, even_empty);
      else no_room.push_back(kept_text_name(meta));
    };
    auto separate_copy = [&]() {
      ++state.new_document_counter;
      Document copy = base;
      copy.name = copy.given_name = recovered_name(state, meta.name);
      copy.read_only_request = false;
      copy.format_dirty = false;
      kept_text(copy, true);
    };
    if (!meta.file) {
      ++state.new_document_counter;
      if (!saved.contents) continue;
      // An empty new document holds nothing a file lacks.
      kept_text(base, false);
      continue;
    }
    std::string path = meta.file->path.string();
    if (auto open = open_document_for(state, path)) {
      if (saved.contents) separate_copy();
      else ids[fid] = *open;
      continue;
    }
    if (!saved.contents) {
      if (file_exists(path)) {
        if (!confirm_large_file(state.settings.edit.suppress_2gb, spanish, path)) continue;
        Document document = base;
        document.format_dirty = false;
        auto loaded = create_file_document_tab(state, std::move(document), path, meta.file->encoding, std::nullopt,
                                               eol, saved.bookmarks);
        if (!loaded) {
          // Kept, as a missing file would be: the entry stays in the session
          // and the user learns why it shows nothing.
          unopened.push_back(display_path(path) + "  (" + loaded.text().pick(spanish) + ")");
          ids[fid] = create_missing_document(state, path, meta.file->encoding, meta.name, base.language,
                                             base.language_picked);
          continue;
        }
        ids[fid] = *loaded;
      } else {
        if (!state.settings.keep_absent || !keep_missing_file(state, own_file)) continue;
        ids[fid] = create_missing_document(state, path, meta.file->encoding, meta.name, base.language,
                                           base.language_picked);
      }
      remove_recent_file(recent_files(state), path);
      continue;
    }
    // A save of the file cut short is settled before the file is compared.
    if (Status settled = settle_file_before_reading(state, path); !settled) {
      unopened.push_back(display_path(path) + "  (" + settled.text().pick(spanish) + ")");
      separate_copy();
      continue;
    }
    auto hash = hash_file_sha256(path);
    if (hash && *hash && **hash == meta.file->stamp) {
      Document document = base;
      DiskState disk;
      disk.path = path;
      disk.sha256 = meta.file->stamp;
      disk.encoding = meta.file->encoding;
      document.disk = disk;
      kept_text(document, true);
      if (ids.count(fid)) remove_recent_file(recent_files(state), path);
    } else {
      separate_copy();
    }
  }
  recent_files_changed(state);
  for (uint32_t p = 0; p < 2; ++p) {
    const session::Pane& saved = snapshot.panes[p];
    Pane& pane = state.panes[p];
    for (size_t i = 0; i < saved.tabs.size(); ++i) {
      auto mapped = ids.find(saved.tabs[i].id);
      if (mapped == ids.end() || !state.documents.count(mapped->second)) continue;
      size_t index = place_tab(pane, from_record(saved.tabs[i], mapped->second), false);
      if (i == saved.current) pane.active = index;
    }
    if (pane.active >= pane.tabs.size()) pane.active = 0;
  }
  state.active_pane = snapshot.active == 1 && !state.panes[1].tabs.empty() ? 1 : 0;
  finish_restore(state);
  if (state.settings.title_content) name_untitled_from_text(state, true);
  state.session_changed = true;
  if (!unopened.empty()) {
    const std::string n = std::to_string(unopened.size());
    std::string text =
        unopened.size() == 1
            ? (spanish ? "No se pudo abrir 1 archivo de la sesión; queda en una pestaña vacía de solo lectura:"
                       : "1 session file could not be opened; it is kept as an empty, read-only tab:")
            : (spanish ? "No se pudieron abrir " + n + " archivos de la sesión; quedan en pestañas vacías de solo lectura:"
                       : n + " session files could not be opened; they are kept as empty, read-only tabs:");
    // One line each, whatever line breaks a name or an error holds.
    for (size_t i = 0; i < unopened.size() && i < 12; ++i) text += "\n" + flatten_line_breaks(unopened[i]);
    show_message(text);
  }
  return !ids.empty() && active_tab(state);
}

}  // namespace

bool restore_session_snapshot(AppState& state, const session::Snapshot& snapshot, bool own_file) {
  std::vector<std::string> no_room;  // a text already in memory always finds its tab
  return restore_any_snapshot(state, snapshot, own_file, no_room);
}

bool restore_session_snapshot(AppState& state, const session::SnapshotInPlace& snapshot, bool own_file,
                              std::vector<std::string>& no_room) {
  return restore_any_snapshot(state, snapshot, own_file, no_room);
}


namespace {

std::string local_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

namespace {

bool any_unsaved(AppState& state) {
  bool unsaved = false;
  for (const auto& [id, document] : state.documents) unsaved = unsaved || has_unsaved_changes(state, id);
  return unsaved;
}

// The profile whose texts these are: the owner's own; another window's, the
// profile it came from.
const std::string& texts_profile(const AppState& state) {
  return state.instance.marker ? state.instance.folder : state.instance.profile_path;
}

}  // namespace

Status keep_unsaved_texts_aside(AppState& state) {
  const bool unsaved = any_unsaved(state);
  const std::string& profile = texts_profile(state);
  std::error_code ec;
  if (!unsaved || profile.empty()) {
    // Everything brought back at start was saved or let go meanwhile.
    if (!unsaved) forget_recovered_windows(state);
    if (state.signal_texts_folder) std::filesystem::remove_all(*state.signal_texts_folder, ec);
    state.signal_texts_folder.reset();
    return {};
  }
  if (!state.signal_texts_folder) {
    auto folder = new_signal_texts_folder(profile, local_stamp());
    if (!folder) return folder.error();
    state.signal_texts_folder = *folder;
  }
  settle_session_snapshot(state);
  const std::string path = (std::filesystem::path(*state.signal_texts_folder) / "session.json").string();
  if (Status written = write_snapshot(state, true, path, true); !written) return written;
  // What this window brought back from earlier ends is in the new copy.
  forget_recovered_windows(state);
  return {};
}

Status keep_unsaved_texts_outside_profile(AppState& state) {
  const std::string& profile = texts_profile(state);
  if (!any_unsaved(state) || profile.empty()) return {};
  const bool made = !state.outside_texts_folder;
  if (made) {
    auto folder = new_outside_texts_folder(local_stamp());
    if (!folder) return folder.error();
    state.outside_texts_folder = *folder;
  }
  const std::string folder = *state.outside_texts_folder;
  settle_session_snapshot(state);
  Status kept = write_snapshot(state, true, (std::filesystem::path(folder) / "session.json").string(), true);
  // Named last: a folder the next start finds holds its texts whole.
  if (kept && made) kept = name_profile_of_outside_texts(folder, profile);
  if (!kept) {
    // A folder this write made and could not fill holds nothing to offer.
    if (made) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
      state.outside_texts_folder.reset();
    }
    return kept;
  }
  // What this window brought back from earlier ends is in the new copy.
  forget_recovered_windows(state);
  return {};
}

void forget_texts_outside_profile(AppState& state) {
  if (!state.outside_texts_folder) return;
  std::error_code ec;
  std::filesystem::remove_all(*state.outside_texts_folder, ec);
  state.outside_texts_folder.reset();
}

void keep_own_session_aside(AppState& state, const std::string& path, const std::optional<std::string>& error) {
  const bool spanish = state.settings.spanish;
  // The lead has one wording, whatever the language setting.
  Text text =
      spanish_only(error ? "Sesión ilegible. Se conserva el archivo.\n" + *error : "Versión de sesión no admitida.");
  auto aside = session::keep_unreadable_session(path, local_stamp());
  if (aside) {
    const std::string where = display_path(aside->string());
    text.es += "\n\nSe apartó como:\n" + where + "\nLas copias de recuperación siguen en un session.json nuevo.";
    text.en += "\n\nIt was set aside as:\n" + where + "\nRecovery snapshots go on in a new session.json.";
  } else {
    // It stays where it is and must not be overwritten: no snapshot in this
    // run, and the quit asks about every unsaved document.
    state.session_protected = true;
    text.es += "\n\nNo se pudo apartar (" + aside.text().es +
               "). En esta sesión no se escriben copias de recuperación; al salir se preguntará por cada documento sin guardar.";
    text.en += "\n\nIt could not be set aside (" + aside.text().en +
               "). No recovery snapshots are written in this run; quitting asks about each unsaved document.";
  }
  message_box("Pellucor", text.pick(spanish), {"OK"}, 0);
}

bool load_session(AppState& state, const std::string& path) {
  std::string own = (std::filesystem::path(state.instance.folder) / "session.json").string();
  bool own_file = !state.instance.folder.empty() && same_file_path(path, own);
  if (!own_file) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      char head[256];
      ssize_t n = ::read(fd, head, sizeof head);
      ::close(fd);
      std::string_view bytes(head, n > 0 ? static_cast<size_t>(n) : 0);
      if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
      size_t first = bytes.find_first_not_of("\t\n\f\r ");
      if (first != std::string_view::npos && bytes[first] == '<') return restore_session_xml(state, path);
    }
  }
  // A session file the user names is read with the cap of every other
  // configuration file; the profile's own file holds the unsaved texts and
  // may be a link to a file of this user.
  auto text = own_file ? read_profile_file(path, /*size_capped=*/false) : read_config_file(path);
  // A session.json with no room to be read now is not unreadable: it stays
  // as it is for a start with more room.
  if (!text && own_file && text.error() == no_room_to_read(path)) {
    tell_texts_without_room(state, {}, {path}, KeptTexts::OwnSession);
    return false;
  }
  // The kept texts stay in `text` until each is decoded into its document.
  std::optional<session::SnapshotInPlace> snapshot;
  std::string error;
  if (!text) {
    error = text.text().pick(state.settings.spanish);
  } else {
    auto read = session::read_session_in_place(*text);
    if (read)
      snapshot = std::move(read.value());
    else
      error = read.error().text().pick(state.settings.spanish);
  }
  if (snapshot && snapshot->version == 1) {
    session::clamp_snapshot(*snapshot);
    std::vector<std::string> no_room;
    const bool restored = restore_session_snapshot(state, *snapshot, own_file, no_room);
    if (!no_room.empty())
      tell_texts_without_room(state, no_room, {path}, own_file ? KeptTexts::OwnSession : KeptTexts::NamedFile);
    return restored;
  }
  if (!own_file) {
    if (!snapshot) show_message("Sesión ilegible. Se conserva el archivo.\n" + error);
    else message_box("Pellucor", "Versión de sesión no admitida.", {"OK"}, 0);
    return false;
  }
  keep_own_session_aside(state, path, snapshot ? std::nullopt : std::optional<std::string>(error));
  return false;
}

SessionXml build_session_xml(AppState& state) {
  capture_view_state(state, 0);
  capture_view_state(state, 1);
  const LanguageContext context = language_context(state);
  SessionXml xml;
  xml.active_view = state.active_pane;
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    SessionView& view = xml.views[p];
    for (size_t i = 0; i < pane.tabs.size(); ++i) {
      const Tab& tab = pane.tabs[i];
      Document& document = document_by_id(state, tab.document);
      if (!document.disk) continue;
      SessionFile f;
      f.file_name = display_path(document.disk->path);
      f.lang = find_language(context, document.language).label;
      if (document.disk->encoding.kind == EncodingKind::Legacy) f.encoding = document.disk->encoding.code_page;
      f.start = tab.anchor;
      f.end = tab.caret;
      f.first_visible_line = tab.first;
      f.x_offset = tab.x;
      f.rectangular = tab.rectangular;
      f.pinned = tab.pinned;
      f.rtl = tab.rtl;
      f.colour = tab.color;
      f.read_only = document.read_only_request;
      f.folds = tab.folds;
      f.marks = bookmarks_of(view_for_document(state, tab.document));
      if (i <= pane.active) view.active = view.files.size();  // the last written at or before the current
      view.files.push_back(std::move(f));
    }
  }
  return xml;
}

Status save_session_xml(AppState& state, const std::string& path) {
  if (auto canonical = canonical_path(path))
    for (auto& [id, document] : state.documents)
      if (document.disk && same_file_path(document.disk->path, *canonical))
        return failure_es("El destino ya está abierto como documento.");
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".json") return save_session_file(state, path);
  std::string text = write_session_xml(build_session_xml(state));
  auto hash = hash_file_sha256(path);
  if (!hash) return hash.error();
  ExpectedDisk expected = *hash ? ExpectedDisk::matching(**hash) : ExpectedDisk::absent();
  auto written = save_document_file(path, text, Encoding::utf8(), expected);
  if (!written) return written.error();
  return {};
}

bool restore_session_xml(AppState& state, const std::string& path) {
  bool spanish = state.settings.spanish;
  auto bytes = read_config_file(path);
  if (!bytes) {
    show_message(bytes.text().pick(spanish));
    return false;
  }
  auto parsed = parse_session_xml(*bytes);
  if (!parsed) {
    show_message(parsed.text().pick(spanish));
    return false;
  }
  std::filesystem::path base = std::filesystem::path(path).parent_path();
  capture_view_state(state, 0);
  capture_view_state(state, 1);
  std::optional<uint64_t> lone_start;
  if (state.documents.size() == 1 && state.panes[1].tabs.empty() && active_tab(state)) {
    uint64_t id = active_document_id(state);
    Document& d = document_by_id(state, id);
    if (!d.disk && !has_unsaved_changes(state, id) &&
        get_length(pane_view(state.active_pane)) == 0)
      lone_start = id;
  }
  const LanguageContext context = language_context(state);
  std::vector<std::string> failures;
  for (uint32_t p = 0; p < 2; ++p) {
    const SessionView& view = parsed->views[p];
    for (size_t i = 0; i < view.files.size(); ++i) {
      const SessionFile& f = view.files[i];
      if (f.file_name.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos ||
          f.file_name.find("://") != std::string::npos) {
        failures.push_back(f.file_name);
        continue;
      }
      std::filesystem::path joined = base / f.file_name;
      std::error_code ec;
      auto canonical = std::filesystem::weakly_canonical(joined, ec);
      std::string resolved = ec ? std::filesystem::absolute(joined, ec).string() : canonical.string();
      std::optional<uint64_t> id;
      Encoding encoding = f.encoding ? (*f.encoding == 65001 ? Encoding::utf8() : Encoding::legacy(*f.encoding))
                                     : Encoding::utf8();
      if (!file_exists(resolved)) {
        if (!state.settings.keep_absent) {
          failures.push_back(f.file_name);
          continue;
        }
        if (!keep_missing_file(state, false)) continue;
        if (!(id = open_document_for(state, resolved)))
          id = create_missing_document(state, resolved, encoding, display_path(file_name_of_path(resolved)),
                                       language_for_path(context, file_name_of_path(resolved)), false);
      } else if (!(id = open_document_for(state, resolved))) {
        if (!confirm_large_file(state.settings.edit.suppress_2gb, spanish, resolved)) {
          failures.push_back(f.file_name);
          continue;
        }
        std::optional<Encoding> chosen;
        if (f.encoding) chosen = encoding;
        Document meta;
        meta.name = display_path(file_name_of_path(resolved));
        meta.language.clear();
        for (const Language& l : languages_table())
          if (l.name == f.lang || l.label == f.lang || l.description == f.lang) {
            meta.language = l.name;
            break;
          }
        meta.language_picked = !meta.language.empty() && !name_gives_language(state, meta.name, meta.language);
        if (!meta.language_picked) meta.language = language_for_path(context, meta.name);
        meta.read_only_request = f.read_only;
        auto loaded = create_file_document_tab(state, std::move(meta), resolved, chosen, std::nullopt, std::nullopt,
                                               f.marks);
        if (!loaded) {
          failures.push_back(f.file_name + "  (" + loaded.text().pick(spanish) + ")");
          continue;
        }
        id = *loaded;
      }
      if (lone_start) {
        for (Pane& pane : state.panes) std::erase_if(pane.tabs, [&](const Tab& t) { return t.document == *lone_start; });
        drop_document(state, *lone_start);
        lone_start.reset();
      }
      Tab tab;
      tab.document = *id;
      tab.anchor = f.start;
      tab.caret = f.end;
      tab.first = f.first_visible_line;
      tab.x = f.x_offset;
      tab.rectangular = f.rectangular;
      tab.pinned = f.pinned;
      tab.color = f.colour;
      tab.rtl = f.rtl;
      tab.folds = f.folds;
      size_t index = place_tab(state.panes[p], tab, true);
      if (i == view.active) state.panes[p].active = index;
    }
    if (state.panes[p].active >= state.panes[p].tabs.size()) state.panes[p].active = 0;
  }
  state.active_pane = parsed->active_view == 1 && !state.panes[1].tabs.empty() ? 1 : 0;
  if (state.panes[0].tabs.empty() && state.panes[1].tabs.empty()) new_document(state);
  finish_restore(state);
  state.session_changed = true;
  if (failures.empty()) return true;
  std::string list;
  for (size_t i = 0; i < failures.size() && i < 12; ++i) list += "\n" + flatten_line_breaks(failures[i]);
  show_message("No se abrieron " + std::to_string(failures.size()) + " archivos de la sesión." + list);
  return false;
}

}  // namespace pellucor
