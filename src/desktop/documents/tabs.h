// Tabs and panes: activating a tab, closing one, stepping with the wheel,
// sorting a pane's tabs and changing the active document's language.
// Talks to the editor views (see src/desktop/documents/documents.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

// Makes tab `tab` of `pane` the active tab and `pane` the active pane.
void activate_pane(AppState& state, uint32_t pane, size_t tab);
// Closes the active tab of the active pane: 1 when closed, 0 when the user
// cancelled the save question. The last tab closed asks for the quit when the
// settings say so (quit_requested). Forced: no question, no quit on the last tab.
int close_tab(AppState& state, bool forced);
void switch_tab(AppState& state, uint32_t pane, int32_t step);
// The rest of an IDM_WINDOW_SORT_ command name ("FN_ASC", ...).
void sort_tabs(AppState& state, std::string_view rest);
// The pane's tabs in the order of their documents in `order` (a stable
// reorder; the active tab stays active), the menus and status refreshed.
void order_pane_tabs(AppState& state, uint32_t pane, const std::vector<uint64_t>& order);
void set_document_language(AppState& state, const std::string& key);
void set_document_read_only(AppState& state, bool on);
void note_recently_used(AppState& state, uint64_t id);
// Flips the active tab's pinned flag and moves it just after the pinned tabs
// that remain, still active; the other pane's tab of the same document takes
// the same flag.
void pin_active_tab(AppState& state);

}  // namespace pellucor
