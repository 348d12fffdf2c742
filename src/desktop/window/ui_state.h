// The settings record to save, saving it at once, and the interface state
// pushed to the window layer as flags and colours.
#pragma once

#include <cstdint>

#include "src/desktop/app_state.h"
#include "src/settings.h"

namespace pellucor {

// The record as the user chose it: the live settings without this run's
// overrides, with the panels, docks and zone widths of the window.
Settings snapshot_settings(const AppState& state);

// Saves the snapshot now; a failure is shown to the user.
void save_settings_now(AppState& state);

// The window layer's interface flags and bar flags for the state.
uint32_t ui_flags_of(const AppState& state);
uint32_t bar_flags_of(const Settings& settings);

// Colours, flags and bars to the window layer (after every change of a frame
// mode, bar, theme or tab-bar option).
void push_ui_state(AppState& state);

// Distraction-free mode: the active view's text in the middle of the window,
// for the view's width now (the window's size follows a mode change later,
// and the refresh after a resize centres it again).
void center_text_in_distraction_free(AppState& state);

}  // namespace pellucor

#include "src/styles.h"

namespace pellucor {

// The style part of the settings as the style functions take it, and back.
StyleSettings style_settings_of(const Settings& settings);
void keep_style_settings(Settings& settings, const StyleSettings& styles);

}  // namespace pellucor
