// The menus of the main window. They are never edited in place: every change
// rebuilds the menu bar whole from the menu rows of the commands table and the
// dynamic sections (recent files, user-defined languages, macros, Run
// commands, the open tabs), sent to the window layer as a sequence of menu
// operations. The enabled and checked state of every item is computed here
// and sent again, after each refresh, only where it changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands.h"
#include "src/desktop/app_state.h"

namespace pellucor {

// Menu operations of the window layer (host::menu_host_call).
enum MenuOperation : uint32_t {
  kMenuBegin = 0,          // a new menu bar; state 1 for the Spanish texts
  kMenuOpen = 1,           // a submenu with the label
  kMenuClose = 2,          // closes the innermost submenu
  kMenuItem = 3,           // id, label, shortcut code and text, state
  kMenuSeparator = 4,
  kMenuInstall = 5,        // the new bar replaces the old one
  kMenuPopup = 6,          // begins a popup menu
  kMenuShowPopup = 7,      // shows it at the mouse; the chosen id comes back as a command
  kMenuTray = 8,
  kMenuTrayItem = 9,
  kMenuQuickButtons = 10,  // "＋" (41001) and the "▼" drop-down
  kMenuDropDownItem = 11,  // an item of the drop-down
  kMenuCloseButton = 12,   // "✕" (41003)
  kMenuLanguageMarks = 13,
};

// Bit 0 enabled, bit 1 checked: 0 grey, 1 ordinary, 3 checked.
using ItemState = uint32_t;
inline constexpr ItemState kItemEnabled = 1;
inline constexpr ItemState kItemChecked = 2;

// Ids of the dynamic items.
inline constexpr uint32_t kWindowListFirst = 11020;    // + tab index, at most 40
inline constexpr uint32_t kDropDownListFirst = 14020;  // + tab index, at most 4000
inline constexpr size_t kWindowListMax = 40;
inline constexpr size_t kDropDownListMax = 4000;
inline constexpr uint32_t kUserLanguageFirst = 24000;  // + index among the user-defined languages

// The rows the menu bar is built from: the commands table's menu rows with
// the Language menu laid out by `compact_languages` (letter submenus or the
// flat list), `hide_user_language` and the languages left out by `excluded`.
std::vector<const MenuRow*> language_menu_items(const Settings& settings);

// Rebuilds the menu bar and its quick buttons and empties the menu-state
// cache, so that the next refresh sends every item's state. Does nothing
// while no document exists.
void refresh_menus(AppState& state);

// Appends the item of one command to the menu under construction, as the menu
// bar shows it: overrides, excluded languages, shortcut text and state apply;
// a caller label shows literally. False when nothing was appended.
bool append_menu_item(AppState& state, std::string_view name, const std::string* label = nullptr);

// Whether the caret of the active view lies on a detected link.
bool caret_on_link(const AppState& state);

// The right-click menus: the tab menu's fixed items, or the editor menu from
// the profile's contextMenu.xml (the embedded default when there is none or
// it is bad, after showing why). The chosen item comes back as a command.
void show_context_menu(AppState& state, bool tab_menu);

// The state of the item of a command for the active document.
ItemState menu_item_state(const AppState& state, std::string_view name);

// After the status refresh: the menus again when the active pane changed
// since they were built, the check mark of the open-tab entries when the
// active tab changed, then the state of every command item that changed
// since it was last sent.
void refresh_menu_item_states(AppState& state);
// Takes the desktop's answer about the active file's default program, when
// it has come, and updates the menu items that follow it.
void collect_default_viewer_check(AppState& state);

// When a menu of the bar opens: the state of the items that the refresh leaves
// out because finding it may scan the whole text (the matching-brace items).
// Rebuilds the menus when the window lists no longer show the active pane's
// tabs (run by the tick, so a run of openings or closings rebuilds once).
void refresh_stale_window_lists(AppState& state);
void refresh_shown_menu_states(AppState& state);

// The pane splitter's popup: rotate to the right (2001) or the left (2000);
// nothing in distraction-free mode or while the second pane has no tabs.
void show_splitter_menu(const AppState& state);

// One item of a panel's context menu: its command number (0 for a
// separator), its Spanish and English texts, whether it is enabled or checked
// and the shortcut shown beside it. The
// chosen item comes back as that command number.
struct PopupItem {
  uint32_t id = 0;
  std::string_view es, en;
  bool enabled = true;
  bool checked = false;
  std::string_view shortcut;  // shown beside the text
};
void show_popup_menu(const std::vector<PopupItem>& items, bool spanish);

}  // namespace pellucor
