// The Shortcut editor (dialog kind 22): opened by the Shortcut mapper's
// Modify for one row. It edits the row's name (macros and Run commands) and
// its key: modifier boxes and a key list, or on the editor-commands tab a
// list of keys. Clashes show while the key is chosen; OK checks the key and
// stores the edit through the mapper model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/mapper.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kShortcutEditorKind = 22;

// The edit while the editor is open (kept in the mapper's state).
struct PendingShortcutEdit {
  MapperRow row;                   // a copy of the edited row
  std::vector<ShortcutCode> keys;  // the row's stored keys, then as edited
  std::string name;                // the row's label, then as typed
  size_t selected = 0;             // position in keys (editor-commands tab)
  ShortcutCode code = 0;           // the key with the modifier bits of the boxes
  bool touched = false;            // the user changed the key controls
};

PendingShortcutEdit begin_shortcut_edit(const MapperRow& row);

// Which buttons the editor enables.
struct EditorButtons {
  bool ok = false, add = false, remove = false, apply = false;
  bool operator==(const EditorButtons&) const = default;
};
EditorButtons editor_button_state(const PendingShortcutEdit& edit);

// Builds (or rebuilds) the window for the pending edit and shows it.
void show_shortcut_editor(AppState& state);

// The window's events: name, boxes, key list, Add, Remove, Apply, OK, Cancel.
void apply_shortcut_edit(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_shortcut_editor_events();

// The conflict line, the mapper's conflict box and the button states.
void update_editor_conflicts(AppState& state);

// Closes the window, drops the pending edit and refreshes the mapper's details.
void close_shortcut_editor(AppState& state);

}  // namespace pellucor
