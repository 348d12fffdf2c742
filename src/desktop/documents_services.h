// The document and file services as the rest of the logic reaches them.
//
// The services work on the editor views, which only the program and the window
// tests link. Callers that core tests also link (start-up seams, the command
// dispatch) call them through this table; the documents module fills it when
// the editor views start (install_document_services, src/desktop/documents/documents.h).
// Until then every entry is empty and the callers keep their fallbacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/command_line.h"
#include "src/encodings.h"
#include "src/result.h"
#include "src/search.h"

namespace pellucor {

struct AppState;

struct DocumentServices {
  // Documents.
  void (*new_document)(AppState&) = nullptr;
  bool (*open_paths)(AppState&, const std::string& path) = nullptr;
  void (*open_from_arguments)(AppState&, const Args&) = nullptr;
  void (*open_path_list)(AppState&, const std::vector<std::string>& paths) = nullptr;
  void (*open_with_dialog)(AppState&) = nullptr;
  void (*open_all_recent_files)(AppState&) = nullptr;
  // The recent-files list: emptied (IDM_CLEAN_RECENT_FILE_LIST), and the path
  // of the entry with a menu command id (41028 to 41057).
  void (*free_recent_entries)(AppState&) = nullptr;
  std::optional<std::string> (*recent_file_path)(AppState&, uint32_t id) = nullptr;
  void (*reload_document)(AppState&, std::optional<Encoding> encoding, bool ask) = nullptr;
  bool (*activate_document)(AppState&, uint64_t id) = nullptr;
  // The current text of an open document; whether it is read-only; its
  // text changed by replacements (last to first, one undo step), its
  // unsaved state kept in the record.
  std::string (*document_text)(AppState&, uint64_t id) = nullptr;
  bool (*document_read_only)(AppState&, uint64_t id) = nullptr;
  // Unsaved changes: the view's modified state or a mark of the record.
  bool (*has_unsaved_changes)(AppState&, uint64_t id) = nullptr;
  // The length in bytes of its text in the editor.
  uint64_t (*document_length)(AppState&, uint64_t id) = nullptr;
  void (*apply_replacements)(AppState&, uint64_t id, const std::vector<ReplacementEntry>& entries) = nullptr;
  void (*reinterpret_encoding)(AppState&, const Encoding& target, bool convert) = nullptr;
  // Saving.
  bool (*save_document)(AppState&, bool save_as, bool copy) = nullptr;
  bool (*confirm_save_changes)(AppState&, uint64_t document) = nullptr;
  // Commands: the rest after "IDM_FILE_", and after "IDM_WINDOW_SORT_".
  void (*file_command)(AppState&, std::string_view rest) = nullptr;
  void (*sort_tabs)(AppState&, std::string_view rest) = nullptr;
  // Tabs and panes.
  void (*activate_pane)(AppState&, uint32_t pane, size_t tab) = nullptr;
  int (*close_tab)(AppState&, bool forced) = nullptr;
  // A batch of tab changes begins and ends (see OpeningBatch): the tab bars,
  // lists and status are sent once, when the outermost one ends.
  void (*begin_tab_batch)(AppState&) = nullptr;
  void (*end_tab_batch)(AppState&) = nullptr;
  void (*switch_tab)(AppState&, uint32_t pane, int32_t step) = nullptr;
  void (*move_tab)(AppState&, size_t from, size_t to, bool force) = nullptr;
  void (*pin_active_tab)(AppState&) = nullptr;
  // The pane's tabs reordered to the order of their documents in `order`
  // (which names each of them once).
  void (*order_pane_tabs)(AppState&, uint32_t pane, const std::vector<uint64_t>& order) = nullptr;
  void (*set_document_language)(AppState&, const std::string& key) = nullptr;
  void (*set_document_read_only)(AppState&, bool on) = nullptr;
  void (*restyle_all_documents)(AppState&) = nullptr;
  // The active document's language on a pane's view again (margins included).
  void (*apply_document_language)(AppState&, uint32_t pane) = nullptr;
  // An open document's language (lexer, keyword lists, styles) on its view
  // again, whether it is shown or not.
  void (*apply_language_to_document)(AppState&, uint64_t id) = nullptr;
  // Equal left and right text margins of the active view: its width / divisor.
  void (*center_text)(AppState&, uint32_t divisor) = nullptr;
  // A click in the bookmark margin: the hidden block marked on the line shown
  // again (false when the line marks none), or the line's bookmark toggled.
  bool (*reveal_hidden_block)(AppState&, uint32_t pane, size_t line) = nullptr;
  void (*toggle_bookmark)(AppState&, uint32_t pane, size_t line) = nullptr;
  // The title, status-bar parts and tab entries after a change.
  void (*refresh_status_bar)(AppState&) = nullptr;
  // The caret at a position of a pane's view, its line unfolded and scrolled
  // to the middle of the view.
  void (*goto_position_centered)(AppState&, uint32_t pane, uint64_t position) = nullptr;
  // The document map (view 2) shows the active tab's document.
  void (*show_in_document_map)(AppState&) = nullptr;
  // The tab preview: a tab's document shown in the document map and/or the
  // preview window (view 5) without switching to it; the active document
  // on view 5 again when it ends; and, as a tab is left by a click, the
  // active view's first line and lines on screen kept in its tab.
  void (*show_tab_preview_views)(AppState&, uint32_t pane, size_t tab, bool map, bool peek) = nullptr;
  void (*end_tab_preview_views)(AppState&) = nullptr;
  void (*note_preview_snapshot)(AppState&) = nullptr;
  // Ctrl+double-click: the text between the delimiters around a position.
  void (*select_between_delimiters)(AppState&, uint32_t pane, intptr_t position) = nullptr;
  // Double click: the link at a position opens.
  void (*open_clicked_link)(AppState&, uint32_t pane, intptr_t position) = nullptr;
  // Sessions.
  bool (*load_session)(AppState&, const std::string& path) = nullptr;
  void (*recover_extra_window_texts)(AppState&) = nullptr;
  Status (*save_session)(AppState&, const std::string& path) = nullptr;
  Status (*save_session_file)(AppState&, const std::string& path) = nullptr;
  Status (*save_session_xml)(AppState&, const std::string& path) = nullptr;
  // The file watcher: the reports of the last pass, and the next pass.
  void (*handle_file_change_reports)(AppState&) = nullptr;
  void (*start_next_watch_pass)(AppState&) = nullptr;
};

// The one table of the process.
DocumentServices& document_services();

}  // namespace pellucor
