// The Document List panel of the left zone: one row per tab of both panes
// with the columns Name, Ext. and Path, grouped by pane when the settings say
// so, sorted by a clicked column, with the menus that close the selected or
// the other documents and copy their names or paths. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

inline constexpr uint32_t kDocumentListPanel = 44070;

// A row: the document's path as shown (its name when it has no file), that
// text's folder (with its separator; empty when it does not end with the
// name) and last component, the pane, where the extension begins in `name`,
// the document and its icon (0 saved, 1 unsaved, 2 read-only).
DocumentListRow build_document_row(uint32_t pane, uint64_t id, std::string_view text, uint8_t state);
// The text a column sorts by: 0 Name (the stem while Ext. is shown), 1 Ext.,
// 2 Path (the folder).
std::string row_sort_key(const DocumentListRow& row, const Columns& columns, uint32_t column);
// The user's locale order of two texts (negative, 0, positive).
int compare_row_texts(std::string_view a, std::string_view b);
// The names, or the shown paths, one per line, each line ended by CR LF.
std::string join_row_texts(const std::vector<DocumentListRow>& rows, bool paths);

// Fills the panel again from the tabs; with `reset` only the active document
// is selected.
void refresh_document_list(AppState& state, bool reset);
// Event kind 36: 0 a row clicked or Enter, 1 a middle click on a row, 2 a
// column header, 3 the menu over the rows, 4 the menu over the header or no
// row, 5 a double click on no row, 6 and 7 the width of display column 1 or 2.
void document_list_event(AppState& state, int64_t action, int64_t value);
// IDM_DOCLIST_FILESCLOSE, IDM_DOCLIST_FILESCLOSEOTHERS, IDM_DOCLIST_COPYNAMES,
// IDM_DOCLIST_COPYPATHS on the selected rows.
void document_list_command(AppState& state, std::string_view name);
// The header menu's 7601 (Ext.), 7602 (Path) and 7604 (Group by View).
void toggle_document_list_column(AppState& state, uint32_t id);

// The panel shown in the left zone, or no longer (its rows and sort dropped).
void show_document_list_panel(AppState& state, bool shown);

void register_document_list_commands();

}  // namespace pellucor
