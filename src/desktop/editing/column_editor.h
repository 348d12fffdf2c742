// The Column Editor (dialog kind 6): edits the settings' Column record and,
// with OK, inserts its text or numbered column into the active pane's view.
// Not modal. Every accepted control command stores the record at once.
#pragma once

#include <cstdint>

#include "src/result.h"

namespace pellucor {

struct AppState;
struct Column;

inline constexpr int32_t kColumnEditorKind = 6;

// Builds the dialog from the stored record (again when it is open) and shows
// it centred, the focus in the initial number (number mode) or the text.
void show_column_editor(AppState& state);

// A control command of the dialog: the mode and base radio buttons, the two
// lists, the text field's changes and OK (10). Cancel (99) is the common
// closing of dialogs.
void apply_column_editor(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_column_editor_events();

// The insertion into the active pane's view; installed when the editor views
// start. Without it OK stores the record and inserts nothing.
using ColumnEditApplier = Status (*)(AppState& state, const Column& column);
ColumnEditApplier& column_edit_applier();

}  // namespace pellucor
