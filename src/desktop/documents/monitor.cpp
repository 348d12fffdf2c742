// The watch list of each pass over the open documents' files, the handling of the
// watcher's change reports (reload, ask, mark deleted) and the last step of every reload.
#include "src/desktop/documents/monitor.h"

#include <string>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/read_ahead.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/window/host_calls.h"

namespace pellucor {
namespace {

// The document shown by the active tab of the active pane, if any.
std::optional<uint64_t> focused_document(const AppState& state) {
  // An active index at or past the tab count means the pane shows nothing: an empty pane with
  // active 0 gives 0 >= 0 and so no document.
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) return std::nullopt;
  return pane.tabs[pane.active].document;
}

// Whether the report still speaks of the version the document holds. Path, digest and detached
// flag must all match, so a save or reload since the pass began makes the report stale. The
// document must have a disk state, as it is read here without a check.
bool same_disk(const Document& document, const WatchReport& report) {
  const DiskState& disk = *document.disk;
  return disk.path == report.path && disk.sha256 == report.sha256 && disk.detached == report.detached;
}

// Clamped to the view's text and moved back to a character's start.
Position clamp_to_text(ViewId view, uint64_t position) {
  // The new text may be shorter than the old one: position 500 in a text of 300 bytes becomes 300.
  // A position that lands inside a multi-byte character moves back to its first byte.
  auto length = static_cast<uint64_t>(get_length(view));
  return floor_char_boundary(view, static_cast<Position>(position > length ? length : position));
}

void reload_from_report(AppState& state, const WatchReport& report, bool go_to_end) {
  const Settings& settings = state.settings;
  LargeFileAnswer large = ask_large_file(settings.edit.suppress_2gb, settings.spanish, report.path);
  if (!large.open) return;
  // Looked up by id only after the large-file question, and a document that is gone or has no file
  // by then is left alone. The file is read again in the encoding the document has now, not
  // detected anew.
  auto found = state.documents.find(report.document);
  if (found == state.documents.end() || !found->second.disk) return;
  reload_document_file(state, report.document, found->second.encoding, large.limit, report.stamp, go_to_end);
}

struct KeptPlace {
  uint32_t pane;
  uint64_t caret, first, x;
};

// Where each pane that shows the document has its caret and scroll.
std::vector<KeptPlace> kept_places(AppState& state, uint64_t id) {
  // Must run before the text is replaced, since the carets and scrolls are read from the live
  // views. A document shown in both panes gives two entries, one shown in neither gives none; tabs
  // in the background are handled by finish_refresh.
  std::vector<KeptPlace> kept;
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == id) {
      ViewId v = pane_view(p);
      kept.push_back({p, static_cast<uint64_t>(get_current_pos(v)), get_first_visible_line(v), get_x_offset(v)});
    }
  }
  return kept;
}

void finish_refresh(AppState& state, uint64_t id, const DiskState& disk, std::optional<FileStamp> stamp,
                    bool go_to_end, const std::vector<KeptPlace>& kept);

}  // namespace

// A monitored document is listed with its contents watched whatever the settings say. Another one
// is listed when it is focused, or when both watch and watch_all are on. With watch off, the
// focused document still gets an entry, but with watch_contents false, so that its read-only state
// can be followed.
std::vector<WatchedEntry> build_watch_list(AppState& state) {
  std::vector<WatchedEntry> list;
  const Settings& settings = state.settings;
  std::optional<uint64_t> focused = focused_document(state);
  for (const auto& [id, document] : state.documents) {
    if (!document.disk || document.disk->path.empty()) continue;
    bool contents = true;
    if (!document.monitoring) {
      bool is_focused = focused && *focused == id;
      if (!is_focused && !(settings.watch && settings.watch_all)) continue;
      contents = settings.watch;
    }
    WatchedEntry entry;
    entry.document = static_cast<uint32_t>(id);
    entry.path = document.disk->path;
    // The path, digest and detached flag are what same_disk later compares with the document, to
    // tell whether a report is still current.
    entry.sha256 = document.disk->sha256;
    entry.detached = document.disk->detached;
    entry.stamp = document.stamp;
    entry.read_only = document.file_read_only;
    entry.watch_contents = contents;
    list.push_back(std::move(entry));
  }
  return list;
}

// The list is a snapshot. Documents closed, saved or reloaded while the pass runs are sorted out
// when its reports are handled.
void start_next_watch_pass(AppState& state) {
  if (state.watcher) return;
  start_file_watcher(state.watcher, build_watch_list(state));
}

void handle_file_change_reports(AppState& state) {
  for (const WatchReport& report : collect_watch_reports(state.watcher)) handle_watch_report(state, report);
}

void handle_watch_report(AppState& state, const WatchReport& report) {
  auto found = state.documents.find(report.document);
  if (found == state.documents.end() || !found->second.disk || found->second.disk->path.empty()) return;
  Document& document = found->second;
  // A report made before a save or a reload no longer describes the file.
  if (!same_disk(document, report)) return;
  const Settings& settings = state.settings;
  std::optional<uint64_t> focused = focused_document(state);
  // The same choice as in build_watch_list, made again because the focus and the settings may have
  // changed since the pass started.
  bool notify = document.monitoring || (settings.watch && ((focused && *focused == document.id) || settings.watch_all));
  // Modes 0 and 1 reload without asking, 5 asks first. With silent_reload off, a document that is
  // not monitored gets 5 even when goto_end is on; go_to_end is kept apart, so a reload agreed to
  // there still ends at the last line.
  int mode = document.monitoring ? 1 : !settings.silent_reload ? 5 : settings.goto_end ? 1 : 0;
  bool go_to_end = document.monitoring || settings.goto_end;
  // A document marked deleted counts as modified: when its file comes back with other contents,
  // the user is asked before the text in the editor is replaced.
  bool modified = document.deleted || has_unsaved_changes(state, document.id);

  // A detached document stays read-only whatever the file's attribute says. This is done before
  // the notify test, so the read-only state follows the file even where content changes are
  // ignored.
  bool read_only = report.read_only || document.disk->detached;
  if (read_only != document.file_read_only) {
    document.file_read_only = read_only;
    set_read_only(view_for_document(state, document.id), document_read_only(state, document));
  }
  if (!notify) return;
  // Stored even when the contents are the same, so the next pass starts from the newest stamp.
  document.stamp = report.stamp;
  if (!report.changed) return;

  // A missing file comes before unsaved edits, and those before the mode: a monitored document
  // with local edits gets 4 and is asked about, not reloaded silently.
  int kind = !report.exists ? 3 : modified ? 4 : mode;
  bool spanish = settings.spanish;
  bool reload = false;
  if (kind == 0 || kind == 1) {
    reload = true;
  } else if (kind == 3) {
    document.deleted = true;
    state.session_changed = true;
    // The note stays in part 0 after the refresh that shows the deleted state.
    state.stale.status = true;
    state.stale.note = document.name + " · " +
                       (spanish ? "Eliminado en disco. Use Guardar como…" : "Deleted on disk. Use Save As…");
  } else if (kind == 4) {
    const char* text = spanish ? "El archivo cambió en disco y hay cambios locales. Si recarga se perderán las "
                                 "ediciones locales."
                               : "This file changed on disk. Reloading will discard your local edits.";
    std::vector<std::string> choices = spanish ? std::vector<std::string>{"Conservar cambios", "Descartar y recargar"}
                                               : std::vector<std::string>{"Keep edits", "Discard and reload"};
    // The result is an index into choices. Here 1 discards the edits, while in the question below
    // 0 reloads; reordering either list means changing its test too.
    reload = message_box(document.name, text, choices, 0) == 1;
    if (!reload) document.kept_over = report.now_sha256;
  } else {
    const char* text = spanish ? "El archivo cambió en disco. ¿Volver a cargarlo?" : "The file has changed on disk. Reload it?";
    std::vector<std::string> choices = spanish ? std::vector<std::string>{"Recargar", "Conservar"}
                                               : std::vector<std::string>{"Reload", "Keep"};
    reload = message_box(document.name, text, choices, 1) == 0;
    if (!reload) document.kept_over = report.now_sha256;
  }
  if (reload) reload_from_report(state, report, go_to_end);
}

// For contents already in memory: nothing is read from disk here. The places are noted first,
// because loading the text moves the carets and scrolls that finish_refresh has to restore.
void refresh_monitored_file(AppState& state, uint64_t id, const LoadedFile& loaded, std::optional<FileStamp> stamp,
                            bool go_to_end) {
  if (!state.documents.count(id)) return;
  auto kept = kept_places(state, id);
  load_text(view_for_document(state, id), loaded.text);
  finish_refresh(state, id, loaded.disk, stamp, go_to_end, kept);
}

// Tries the streamed way first and falls back to reading the file whole when the stream gives no
// result. Both ways end in finish_refresh, and each failure returns before it, so the document's
// disk state and flags change only after a successful read.
bool reload_document_file(AppState& state, uint64_t id, std::optional<Encoding> encoding,
                          std::optional<uint64_t> limit, std::optional<FileStamp> stamp, bool go_to_end) {
  auto found = state.documents.find(id);
  if (found == state.documents.end() || !found->second.disk) return false;
  const Settings& settings = state.settings;
  const std::string path = found->second.disk->path;
  const std::string name = found->second.name;
  const bool ascii_as_utf8 = ascii_opens_as_utf8(settings);
  // A file whose text can be made as it is read (UTF-8, a single-byte code
  // page) goes into a new editor document block by block; any other is read
  // whole and decoded.
  if (Status settled = settle_file_before_reading(state, path); !settled) {
    show_error_message(settled.error(), settings.spanish);
    return false;
  }
  auto kept = kept_places(state, id);
  const uint64_t size = file_size_within(path, limit);
  bool out_of_memory = false;
  // Read while the editor makes room.
  DocumentFileStream stream(path, encoding, settings.detect_encoding, ascii_as_utf8, limit);
  auto fill = [&](const std::function<bool(std::string_view)>& add) { return stream.run(add); };
  auto streamed = replace_document_streamed(state, id, stream.size_hint(size), fill, &out_of_memory);
  // The stream itself says through again() whether another attempt makes sense. Lack of memory
  // ends the loop at once and also rules out the whole read below.
  while (!streamed && !out_of_memory && stream.again())
    streamed = replace_document_streamed(state, id, stream.size_hint(size), fill, &out_of_memory);
  if (streamed) {
    finish_refresh(state, id, streamed->disk, stamp, go_to_end, kept);
    return true;
  }
  // The old text stays when the new one finds no room.
  auto no_room = [&] {
    show_error_message(naming_file(path, no_room_for_change()), settings.spanish);
    return false;
  };
  if (out_of_memory) return no_room();
  auto loaded = load_document_file(path, encoding, settings.detect_encoding, ascii_as_utf8, limit);
  if (!loaded) {
    show_error_message(loaded.error(), settings.spanish);
    return false;
  }
  const std::string& text = loaded->text;
  const DiskState disk = loaded->disk;
  const int eol = detect_eol_mode(text);
  // The text is already read and decoded here, so a failure is reported as lack of room.
  auto replaced = replace_document_streamed(
      state, id, text.size(), [&](const std::function<bool(std::string_view)>& add) -> std::optional<StreamedFile> {
        // An empty file adds nothing but still counts as success, leaving the document empty.
        if (!text.empty() && !add(text)) return std::nullopt;
        return StreamedFile{disk, eol};
      });
  if (!replaced) return no_room();
  finish_refresh(state, id, disk, stamp, go_to_end, kept);
  report_left_out(name, loaded->left_out, settings.spanish);
  return true;
}

namespace {

// Brings the document's record, the visible panes and the stored tab states in line with the text
// just loaded. Call it only after the new text is in the view, as line counts and positions are
// taken from there.
void finish_refresh(AppState& state, uint64_t id, const DiskState& disk, std::optional<FileStamp> stamp,
                    bool go_to_end, const std::vector<KeptPlace>& kept) {
  Document& document = document_by_id(state, id);
  ViewId view = view_for_document(state, id);
  if (state.settings.history) set_change_history(view, true, false);

  document.encoding = disk.encoding;
  if (disk.detached) {
    document.file_read_only = true;
  } else {
    // An attribute that cannot be determined counts as writable.
    auto attribute = is_read_only_attribute(disk);
    document.file_read_only = attribute && *attribute;
  }
  document.modified = false;
  document.format_dirty = false;
  document.deleted = false;
  document.kept_over.reset();
  // From here on same_disk rejects reports made against the former contents.
  document.disk = disk;
  document.path = disk.path;
  document.stamp = stamp;
  set_read_only(view, document_read_only(state, document));

  size_t lines = get_line_count(view);
  // Lines count from 0: 120 lines give 119, and a count of 0 stays 0 instead of wrapping round.
  size_t last = lines ? lines - 1 : 0;
  for (const KeptPlace& k : kept) {
    ViewId v = pane_view(k.pane);
    if (go_to_end) {
      goto_line(v, last);
      continue;
    }
    Position caret = clamp_to_text(v, k.caret);
    // The caret is set before the scroll, because setting a selection scrolls the caret into view
    // and would undo a scroll restored earlier.
    set_sel(v, caret, caret);
    set_first_visible_line(v, k.first);
    set_x_offset(v, k.x);
  }
  for (Pane& pane : state.panes)
    for (Tab& tab : pane.tabs) {
      if (tab.document != id) continue;
      // Folds and selections were recorded against the old text, so they are dropped rather than
      // adjusted.
      tab.folds.clear();
      tab.selections.clear();
      tab.rectangular = false;
      if (go_to_end) {
        tab.caret = static_cast<uint64_t>(position_from_line(view, last));
        tab.first = lines >= 2 ? lines - 2 : 0;
      }
      // Done without go_to_end as well, since a stored caret may lie past the end of a shorter
      // text. The anchor joins it, leaving no selection.
      tab.caret = tab.anchor = static_cast<uint64_t>(clamp_to_text(view, tab.caret));
      break;  // the first tab of each pane
    }
  state.session_changed = true;
  keep_recovered_folders_in_step(state);
  push_tab_bar(state, 0);
  push_tab_bar(state, 1);
  state.stale.status = true;
}

}  // namespace

}  // namespace pellucor
