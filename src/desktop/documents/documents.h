// Documents of the window: opening paths into tabs, new documents, reloading,
// the view state of each tab and the editor views that show them.
//
// These functions work on the editor views (engine/), which the program, the
// window tests and the core tests link alike; a test that calls them starts
// the real views first (start_document_views, program/views_start.h).
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/src/lib.h"
#include "src/command_line.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/window/editor_views.h"
#include "src/encodings.h"
#include "src/search.h"
#include "src/storage.h"

namespace pellucor {

// Registers the File menu, the tab sorting, the Language menu and the
// encodings in the command table.
void register_document_commands();
// View 4 set up for the search results, with the document views' font and colours.
void setup_results_view(AppState& state, ViewId view, bool wrap);
// The current text of an open document.
std::string document_text(AppState& state, uint64_t id);
bool document_id_read_only(AppState& state, uint64_t id);
// The length in bytes of its text in the editor.
uint64_t document_length(AppState& state, uint64_t id);
void apply_document_replacements(AppState& state, uint64_t id, const std::vector<ReplacementEntry>& entries);

// The active pane's active tab, or null.
Tab* active_tab(AppState& state);
// The document of the active tab; stops the program when there is none.
Document& active_document(AppState& state);
uint64_t active_document_id(const AppState& state);
Document& document_by_id(AppState& state, uint64_t id);

// The view of pane 0 or 1 when that pane's active tab shows the document,
// else the spare view with the document attached.
ViewId view_for_document(AppState& state, uint64_t id);

// Unsaved changes: the view's modified state or a mark of the record.
bool has_unsaved_changes(AppState& state, uint64_t id);

// Builds the editor document in the spare view from `meta` (name, language,
// disk, encoding, read-only request, format-dirty) and inserts its record.
uint64_t create_document_tab(AppState& state, Document meta, std::string_view text, int eol_mode,
                             const std::vector<uint64_t>& bookmarks);
// The same for a file, read up to `limit` bytes in `encoding` (none:
// detected): a UTF-8 file goes to the editor in blocks as it is read (never
// whole in memory), any other is read whole and decoded. `eol` none takes the
// file's own line-end mode; `left_out` gets what of the file was not read.
// The reading's error when the file cannot be read, and a refusal when the
// editor has no room for its text (no tab is made then).
Result<uint64_t> create_file_document_tab(AppState& state, Document meta, const std::string& path,
                                          std::optional<Encoding> encoding, std::optional<uint64_t> limit,
                                          std::optional<int> eol, const std::vector<uint64_t>& bookmarks,
                                          uint64_t* left_out = nullptr);
// What a read of the file up to `limit` bytes gives at most: the room the
// editor reserves for its text (and the size the large-file rule weighs).
uint64_t file_size_within(const std::string& path, std::optional<uint64_t> limit);
// The stream of a file's text into `add`: its disk state and line-end mode,
// none when it gave up.
using DocumentFill = std::function<std::optional<StreamedFile>(const std::function<bool(std::string_view)>& add)>;
// The same for a text of no file (a session's kept text): `fill` gives the
// line-end mode, none when it gave up. No tab either when the editor has no
// room for the text; then `out_of_memory` is set.
using TextFill = std::function<std::optional<int>(const std::function<bool(std::string_view)>& add)>;
std::optional<uint64_t> create_document_tab_filled(AppState& state, Document meta, uint64_t size, const TextFill& fill,
                                                   const std::vector<uint64_t>& bookmarks,
                                                   bool* out_of_memory = nullptr);
// The document's text replaced by the blocks `fill` hands over, in a new
// editor document that every view showing it takes (with its language; the
// undo history starts afresh). On none from `fill` the document is left as
// it was.
// `out_of_memory` tells a none that came of the editor's having no room.
std::optional<StreamedFile> replace_document_streamed(AppState& state, uint64_t id, uint64_t size,
                                                      const DocumentFill& fill, bool* out_of_memory = nullptr);
// The refusals of a text the editor has no room for: a file to open, a
// change of a document's text.
Failure no_room_to_open();
Failure no_room_for_change();
// The person told that a change found no room in memory.
void tell_no_room_for_change(const AppState& state);
// Runs `work`, whose copies of a text may find no room in memory: then the
// person is told, none comes back and the document stays as it was.
template <class Work>
auto without_room_told(const AppState& state, const Work& work) -> std::optional<decltype(work())> {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    tell_no_room_for_change(state);
    return std::nullopt;
  }
}
// Settles what a save in place cut short left beside the file, before the
// file is read: a file put back whole is told in a box; one that could not
// be put back is a failure (the file is then not to be read).
Status settle_file_before_reading(const AppState& state, const std::string& path);
// Appends a tab for the document to the active pane and shows it; with
// replace_start a lone untouched new document makes room for it.
void add_document_tab(AppState& state, uint64_t id, bool replace_start);
bool can_replace_start_document(AppState& state);
// Drops a document record that no tab shows any more (its editor document goes
// with the last reference).
void drop_document(AppState& state, uint64_t id);

// While it lives, what the spare view shows is kept: work that attaches other
// documents to it (the session snapshot) gives it back its document after,
// for a handler that waits in a box with a document attached there.
class SpareViewKept {
 public:
  SpareViewKept();
  ~SpareViewKept();
  SpareViewKept(const SpareViewKept&) = delete;
  SpareViewKept& operator=(const SpareViewKept&) = delete;

 private:
  uintptr_t document_;
};

void capture_view_state(AppState& state, uint32_t pane);
// Makes sure the active pane's view shows its active tab's document (callers
// may have changed the active indexes without showing the tab).
void show_active_document(AppState& state);
void restore_view_state(AppState& state, uint32_t pane);
// Lexer, styles and view options of the document's language on the view;
// the document map and the tab preview show it in their own small print.
enum class PreviewLook { None, Map, Peek };
void apply_language_to_view(AppState& state, ViewId view, const Document& document,
                            PreviewLook look = PreviewLook::None);
// The document attached to the view (its editor document shared).
void attach_document_to_view(ViewId view, const Document& document);
void apply_document_language(AppState& state, uint32_t pane);
// Languages and styles again for every open document (after a change of
// styles, theme or appearance), the Document Map's too; a document whose
// language its file name gives takes the one the name gives now.
void restyle_all_documents(AppState& state);
// Whether the language key is the one a file of this name is given, under
// the appearance in force or the other one.
bool name_gives_language(const AppState& state, const std::string& name, const std::string& key);
// Each document whose language its file name gives takes the one the name
// gives under the appearance and language lists in force (to be applied).
void follow_file_names(AppState& state);
// An open document's language (lexer, keyword lists, styles) on its view
// again, whether it is shown or not.
void apply_language_to_document(AppState& state, uint64_t id);
// The read-only state a view shows for the document.
bool document_read_only(const AppState& state, const Document& document);

// While `title_content` is on, an untitled document is named by the start of
// its text (sanitize_file_name of its first line), else by the name it was
// given; the tabs and the title follow. After an edit only the documents the
// panes show are looked at; `all` names every untitled document (the setting
// changed, a session came back).
void name_untitled_from_text(AppState& state, bool all);

// The tab bar rows of a pane, the frame's chrome (push_ui_state), and the
// focus and status after a change; inside a batch each is sent at its end.
void push_tab_bar(AppState& state, uint32_t pane);
// The tab bar of every pane that holds a tab of the document: a change of the
// document's name, marks or icons shows on each of its tabs.
void push_document_tabs(AppState& state, uint64_t document);
void push_ui_after_change(AppState& state);
// After a change of the active tab or document: the focus goes to the active
// view, and the document map and the status bar are marked stale (shown at
// the end of the event); in a batch, all of it once the batch ends.
void refresh_after_change(AppState& state);
// A batch begins and ends (OpeningBatch does both).
void begin_tab_batch(AppState& state);
void end_tab_batch(AppState& state);
// Closing (or otherwise changing) many tabs as one batch, as OpeningBatch
// does: the frame, the lists and the status are refreshed once at its end.
class TabBatch {
 public:
  explicit TabBatch(AppState& state) : state_(state) { begin_tab_batch(state_); }
  ~TabBatch() { end_tab_batch(state_); }
  TabBatch(const TabBatch&) = delete;
  TabBatch& operator=(const TabBatch&) = delete;

 private:
  AppState& state_;
};
// Sends now what the running batch has held back, so that the window behind
// a question asked in the middle of it shows where the batch got to (the
// window layer shows the stale marks before it opens the box).
void show_batch_so_far(AppState& state);

bool open_paths(AppState& state, const std::string& path);
// After open_paths(path) from the command line: when the active tab shows
// that path's file, the arguments' read-only, language, position (or line
// and column) and monitoring are applied to it.
void apply_arguments_to_opened(AppState& state, const Args& args, const std::string& path);
// Opens each path in order as one batch.
void open_path_list(AppState& state, const std::vector<std::string>& paths);

// Many openings as one: while a batch lives, each pane's tab bar is sent and
// the status refreshed once, when the outermost batch ends, so that opening N
// files costs one layout of the frame, not N. A batch that takes a while
// shows in the status bar which file it is opening (next()). Batches nest.
// Closing many tabs is such a batch as well, without next().
class OpeningBatch {
 public:
  OpeningBatch(AppState& state, size_t total);
  ~OpeningBatch();
  OpeningBatch(const OpeningBatch&) = delete;
  OpeningBatch& operator=(const OpeningBatch&) = delete;
  // Before each path.
  void next();

 private:
  AppState& state_;
  size_t total_;
  size_t at_ = 0;
  AppState::Clock::time_point last_shown_;
  bool shown_ = false;
};
void open_all_recent_files(AppState& state);
// The recent-files list emptied (IDM_CLEAN_RECENT_FILE_LIST), and the path of
// the entry with a menu command id (41028 to 41057).
void empty_recent_files(AppState& state);
std::optional<std::string> recent_file_path(AppState& state, uint32_t id);
// Ctrl+double-click: the text between the delimiters around a position.
void select_delimited_text(AppState& state, uint32_t pane, intptr_t position);
// The 2 GiB question before a file is read. `open` false: the user said no.
// `limit`: the size the file had when measured (and asked about), which the
// read does not go past.
struct LargeFileAnswer {
  bool open = true;
  std::optional<uint64_t> limit;
};
LargeFileAnswer ask_large_file(bool suppress, bool spanish, const std::string& path);
bool confirm_large_file(bool suppress, bool spanish, const std::string& path);
// Says in the status bar what of a file was not read (it grew while it was
// read); nothing when all of it was.
void report_left_out(const std::string& name, uint64_t left_out, bool spanish);
void new_document(AppState& state);
// Reads the active document's file again: in `encoding`, or detecting it.
void reload_document(AppState& state, std::optional<Encoding> encoding, bool ask);
bool activate_document(AppState& state, uint64_t id);
// The Encoding menu on the active document: read its bytes in `target`
// (reload or in place), or with convert keep the text and change only the
// encoding that the next save writes.
void reinterpret_encoding(AppState& state, const Encoding& target, bool convert);
void move_tab(AppState& state, size_t from, size_t to, bool force);

// The name the text after the first line end gives: 0 CR LF (also with none),
// 1 CR, 2 LF.
int eol_of_text(std::string_view text);

}  // namespace pellucor
