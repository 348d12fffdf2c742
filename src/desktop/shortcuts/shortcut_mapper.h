// The Shortcut mapper (dialog kind 4): every command that can carry a key,
// in five tabs (main menu, macros, Run commands, plug-in commands, editor
// commands), with a filter, the clashes of the selected row and the row
// actions Modify (the Shortcut editor), Clear, Delete and Reset. Every change
// is stored in the settings, saved to config.json at once, and the menus and
// the key map are rebuilt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "src/desktop/shortcuts/shortcut_editor.h"
#include "src/mapper.h"
#include "src/settings.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kShortcutMapperKind = 4;

// Held by the application state while the window is open.
struct ShortcutMapperState {
  MapperRows rows;
  KeyChoices choices;
  std::vector<size_t> filtered;  // row indices of the active tab that pass the filter
  std::optional<PendingShortcutEdit> pending;
  uint8_t tab = 0;
  std::array<size_t, 5> selected{};  // per tab, the position in the filtered list
};

// The keys the editor offers and their layout names.
KeyChoices build_key_choices();

// Opens the window on a tab (0 to 4).
void show_shortcut_mapper(AppState& state, int tab);

// Buttons, tab buttons, the filter and the context menu's items (less 5100).
void shortcut_mapper_action(AppState& state, uint32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_shortcut_mapper_events();

// The list's events: -1 selection, -2 activation, -5 context menu, -6 the
// Delete key, -7 and -8 the next and previous tab.
void shortcut_mapper_list_event(AppState& state, intptr_t event);

// After the menus changed and on a keyboard-layout change.
void refresh_shortcut_mapper(AppState& state);

void close_shortcut_mapper(AppState& state);

// Internal steps the editor uses too.
void update_mapper_details(AppState& state);
void rebuild_mapper_after_change(AppState& state);

// Registers the commands that open the mapper.
void register_shortcut_mapper_commands();

}  // namespace pellucor
