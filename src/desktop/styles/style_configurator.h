// The Style Configurator (dialog kind 3): the theme in force, the catalogue
// browsed by language and style, and the look of each style (colours, font,
// size, bold, italic, underline), the user's keywords and file extensions of a
// language and the global-override switches. It works on a copy of the
// settings: every edit is shown at once in the active documents of both panes;
// "Save && Close" keeps the style fields of the copy and saves them, "Cancel"
// throws the copy away and restyles the documents as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kStyleConfiguratorKind = 3;

// The working state, held by the application state while the dialog is open.
struct StyleConfiguratorState {
  Settings copy;
  std::vector<std::string> fonts;  // "" (not set) first, then sorted
  size_t group = 0;                // catalogue group; 0 is the global group
  size_t entry = 0;                // entry of the group
  int32_t colour_button = 0;       // 2240 or 2241 while the colour dialog is open
  bool modified = false;
};

// A new working state from the settings unless the dialog is open with one;
// then the dialog built and shown with the focus on the theme list.
void open_style_configurator(AppState& state);

// IDM_LANGSTYLE_CONFIG_DLG: closes an open configurator as its close box does
// (close_style_configurator), else opens it.
void toggle_style_configurator(AppState& state);

// After themes were imported into the settings: an open configurator takes
// the imported themes and the theme in force into its copy; otherwise it opens.
void open_style_configurator_after_import(AppState& state);

// Rebuilds the dialog from the working state, `focus` focused.
void show_style_configurator(AppState& state, int32_t focus);

// An event of the configurator (kind 3) or of its colour dialog (kind 16).
// A failure is a message for the caller to show; the working state is then as
// it was before the event.
Status style_configurator_command(AppState& state, int32_t kind, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_style_configurator_events();

// Closes both dialogs, drops the working state and, when there was one,
// restyles every document from the settings.
void close_style_configurator(AppState& state);

// The user's extensions of a language group typed as `text`: split at white
// space, leading dots dropped, each piece checked, repeats dropped, stored
// joined by single spaces under the group key (an empty list removes it).
Status store_user_extensions(std::map<std::string, std::string>& extensions, std::string_view group_key,
                             std::string_view text);

void register_style_configurator_commands();

}  // namespace pellucor
