// Making the running window follow the settings after a change: the views and their text
// technology, the window layer, the shortcut map, the menus and the status bar.
#include "src/desktop/frame/apply_preferences.h"

#include <algorithm>
#include <set>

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
  std::set<ShortcutCode> seen;
  auto visit = [&](const std::string& name, ShortcutCode& key) {
    if (key == 0) return;
    const ShortcutCode code = effective_shortcut_code(settings.profile, key);
    const bool function_key = (code & 0xFF) >= 0x70 && (code & 0xFF) <= 0x87 && code < 0x100;
    const bool acceptable = code >= 0x100 || function_key;
    if (acceptable && !lookup.keys.count(code) && seen.insert(code).second) return;
    dropped.push_back("Atajo omitido: " + name + " (" + format_shortcut(code) + ")");
    key = 0;
  };
  for (SavedMacro& macro : settings.macros) visit(macro.name, macro.key);
  for (UserCommand& command : settings.user_commands) visit(command.name, command.key);
  return dropped;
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
  // 8, 9.
  state.settings_lookup = build_settings_lookup(settings.profile, settings.overrides);
  const std::vector<std::string> dropped = check_user_shortcuts(settings, state.settings_lookup);
  if (!dropped.empty()) {
    std::string text;
    for (const std::string& line : dropped) text += (text.empty() ? "" : "\n") + line;
    show_message(text);
  }
  // 10 to 12; the docks' words follow a change of language with the menus'.
  refresh_menus(state);
  show_docks_in_language(state);
  save_settings_now(state);
  refresh_status_bar(state);
}

}  // namespace pellucor
