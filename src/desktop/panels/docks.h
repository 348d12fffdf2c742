// The docking panels' bookkeeping: which panels exist, their dock and titles,
// the two docks' tab lists and active pages, what each dock's zone shows (its
// caption, rows and page strip, handed to the window layer), the page events
// of the zones, and the docks laid out again at start. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings.h"

namespace pellucor {

struct AppState;

inline constexpr uint32_t kNoDockedPanel = kNoDockPanel;

// The panel's title in Spanish or English; empty for a number that names no panel.
std::string_view panel_title(uint32_t panel, bool spanish);
// The dock (0 left, 1 right) of a panel id.
int dock_of_panel(uint32_t panel);
// Panels whose contents this program shows; the others are never docked.
bool panel_has_contents(uint32_t panel);

// Hands the dock's page strip to the window layer: its ids, the active id (0
// for none) and the longest title's length in characters.
void dock_tab_strip(const AppState& state, int dock, bool spanish);

// The rows of the ASCII Codes Insertion Panel: the text shown and the
// character each stands for, from 32 to 255 without 127 to 159.
struct CharacterRow {
  std::string text, entry;
};
std::vector<CharacterRow> character_rows();

// A tree row of a zone list: its depth, its icon (0 to 10) and its expander
// (0 none, 1 collapsed, 2 expanded).
struct TreeRow {
  uint8_t depth = 0, icon = 0, expander = 0;
  bool operator==(const TreeRow&) const = default;
};
inline constexpr uint8_t kTreeIcons = 11;

// Hands the tree rows of the left zone's list, and those of the Function List
// in the right zone's list with its search text and Sort state, to the window
// layer. An icon of 11 or more is an internal fault.
void set_left_panel_tree_rows(const std::vector<TreeRow>& rows);
void set_function_list_rows_text(const std::vector<TreeRow>& rows, std::string_view search, bool value);

// The menu command of a panel: closes it when docked, else docks, shows and
// focuses it.
void toggle_docked_panel(AppState& state, uint32_t panel);
// Event kind 44: 0 a click on the page, 1 its close box, 2 Enter on a row.
void activate_panel_page(AppState& state, int64_t panel, int64_t action);
void close_docked_panel(AppState& state, uint32_t panel);
// Rebuilds what the zone of dock 0 or 1 shows.
void layout_panels(AppState& state, int dock);
// After a change of the interface language: each dock laid out in the other
// language shows its pages again in this one (its caption, the names of its
// pages and the panel's own words); Folder as Workspace keeps its tree
// without reading its folders again.
void show_docks_in_language(AppState& state);
// The clipboard history changed: its panel shows the new list when it is the
// right zone's page.
void clipboard_history_changed(AppState& state);

// The docks of the settings at start (kept panels only with -nosession,
// the older `panels` setting carried over when no dock has a selection),
// their widths given to the window layer, each laid out.
void dock_panels_at_start(AppState& state);
// The docks of imported settings in place of those shown: a panel the import
// does not list is closed (a project panel with unsaved edits asks first),
// the imported panels are docked with the imported one in front.
void dock_imported_panels(AppState& state);

// Registers the menu commands of the panels this program shows
// (IDM_EDIT_CHAR_PANEL) in the command table.
void register_panel_commands();

}  // namespace pellucor
