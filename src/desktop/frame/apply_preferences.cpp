// Making the running window follow the settings after a change: the views and their text
// technology, the window layer, the shortcut map, the menus and the status bar.
#include "src/desktop/frame/apply_preferences.h"

#include <algorithm>

#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/window/ui_state.h"

namespace pellucor {

bool directwrite_usable() { return false; }

void probe_text_technology(AppState& state) {
  if (!directwrite_usable()) return;
  constexpr uint32_t kSciSetTechnology = 2630;
  const uintptr_t technology = static_cast<uintptr_t>(std::min<uint64_t>(state.settings.technology, 4));
  for (uint32_t view = 0; view < 6; ++view) host::editor_message(view, kSciSetTechnology, technology, 0);
}

void apply_settings_to_views(AppState& state) {
  restyle_all_documents(state);
  if (state.find.panel.shown) setup_results_panel(state);
}

std::vector<std::string> check_user_shortcuts(Settings& settings, const SettingsLookup& lookup) {
  std::vector<std::string> dropped;
  auto visit = [&](UserShortcutHit entry, const std::string& name, ShortcutCode& key) {
    if (!user_key_refusal(key, settings.profile, lookup.keys, settings.macros, settings.user_commands, entry,
                          UserKeyRivals::Earlier))
      return;
    const std::string shortcut = format_shortcut(effective_shortcut_code(settings.profile, key));
    dropped.push_back(fill("Atajo omitido: {1} ({2})", {name, shortcut}));
    key = 0;
  };
  for (size_t i = 0; i < settings.macros.size(); ++i)
    visit({UserShortcutHit::Kind::Macro, i}, settings.macros[i].name, settings.macros[i].key);
  for (size_t i = 0; i < settings.user_commands.size(); ++i)
    visit({UserShortcutHit::Kind::UserCommand, i}, settings.user_commands[i].name, settings.user_commands[i].key);
  return dropped;
}

void drop_refused_user_shortcuts(AppState& state) {
  std::string text;
  for (const std::string& line : check_user_shortcuts(state.settings, state.settings_lookup))
    text += (text.empty() ? "" : "\n") + line;
  if (!text.empty()) show_message(text);
}

void apply_preferences(AppState& state) {
  Settings& settings = state.settings;
  // 1. The desktop's light or dark choice, when followed.
  if (settings.palette.follow) {
    const bool dark = host::system_prefers_dark();
    if (dark != settings.dark) settings.dark = dark;
  }
  // 2, 3.
  probe_text_technology(state);
  host::create_ui_fonts(settings.dialog_font.c_str(), clamp_dialog_font_size(settings.dialog_size));
  // 4 to 7.
  if (state.find.panel.shown) setup_results_panel(state);
  push_ui_state(state);
  restyle_all_documents(state);
  name_untitled_from_text(state, true);
  // 8, 9.
  state.settings_lookup = build_settings_lookup(settings.profile, settings.overrides);
  drop_refused_user_shortcuts(state);
  // 10 to 12; the docks' words follow a change of language with the menus'.
  refresh_menus(state);
  show_docks_in_language(state);
  save_settings_now(state);
  refresh_status_bar(state);
}

}  // namespace pellucor
