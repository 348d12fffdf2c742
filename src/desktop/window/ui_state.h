// The settings record to save with the window's placement, saving it to
// config.json and the shared preferences document, the placement restored at
// start, and the interface state pushed to the window layer as flags and colours.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"
#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

// The record as the user chose it: the live settings without this run's
// overrides, with the panels, docks and zone widths of the window.
Settings snapshot_settings(const AppState& state);

// The snapshot with the window's own placement, when the window layer has
// one, in place of the stored one.
Settings snapshot_settings_with_placement(const AppState& state);

// Writes the record to config.json of the instance's folder; an instance
// without a folder of its own keeps nothing. Entries that cannot be written
// (file names that are not UTF-8) are left out with a note on the status bar.
Status save_settings(AppState& state, const Settings& settings);

// Saves the snapshot now; a failure is shown to the user.
void save_settings_now(AppState& state);
// The same with the window's placement (after a change the user made in a
// panel or a menu).
void save_settings_with_placement_now(AppState& state);

// Whether reading the shared preferences document at start met an error (then
// quit does not write it, so the document is never overwritten blind).
bool shared_preferences_failed(const AppState& state);

// Writes the record to the shared preferences document of the profile's sync
// folder, when this process owns one; entries left out get a status-bar note.
Status write_shared_preferences(AppState& state, const Settings& settings);

// The stored placement fitted to the monitors the window layer reports, given
// to the main window; `clear_maximized` starts it in its normal size (the
// command line gave both -x and -y).
void restore_window_placement(const AppState& state, bool clear_maximized);

// The window layer's interface flags and bar flags for the state.
uint32_t ui_flags_of(const AppState& state);
uint32_t bar_flags_of(const Settings& settings);

// Colours, flags and bars to the window layer (after every change of a frame
// mode, bar, theme or tab-bar option).
void push_ui_state(AppState& state);

// Distraction-free mode: the active view's text in the middle of the window,
// with equal left and right margins of its width divided by the settings'
// divisor (3 to 9), for the view's width now (the window's size follows a mode change later,
// and the refresh after a resize centres it again).
void center_text_in_distraction_free(AppState& state);

}  // namespace pellucor

#include "src/styles.h"

namespace pellucor {

// The style part of the settings as the style functions take it, and back.
StyleSettings style_settings_of(const Settings& settings);
void keep_style_settings(Settings& settings, const StyleSettings& styles);

}  // namespace pellucor
