// Command dispatch by name: the user's removals, the read-only guard, the macro gate and the
// handler registry, in that order, for every command of the program.
#include "src/desktop/run_command.h"

#include "src/availability.h"
#include "src/desktop/command_handlers.h"

namespace pellucor {
namespace {

const Tab* active_tab(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

// The document of the active tab, or null when there is none.
const Document* active_document_or_null(const AppState& state) {
  const Tab* tab = active_tab(state);
  if (!tab) return nullptr;
  auto it = state.documents.find(tab->document);
  return it == state.documents.end() ? nullptr : &it->second;
}

}  // namespace

bool command_removed(const std::map<std::string, std::optional<std::string>>& shortcut_names, std::string_view name) {
  auto it = shortcut_names.find(std::string(name));
  return it != shortcut_names.end() && !it->second;
}

MacroAvailability macro_gate(const AppState& state, std::string_view name) {
  MacroContext context{state.macro, state.settings.macros.size(),
                       command_removed(state.settings.shortcut_names, "MACRO_TRIM_SAVE")};
  return macro_command_availability(context, name);
}

bool read_only_guard(const AppState& state, std::string_view name) {
  const Document* document = active_document_or_null(state);
  bool read_only_toggle = name == "IDM_EDIT_TOGGLEREADONLY" || name == "IDM_EDIT_SETREADONLYFORALLDOCS" ||
                          name == "IDM_EDIT_CLEARREADONLYFORALLDOCS";
  if (document && document->monitoring && read_only_toggle) return true;
  if (state.full_read_only == 2) {
    static constexpr std::string_view kForbidden[] = {"IDM_FILE_SAVE",     "IDM_FILE_SAVEAS",   "IDM_FILE_SAVEALL",
                                                      "IDM_FILE_SAVECOPYAS", "IDM_FILE_RENAME", "IDM_FILE_DELETE",
                                                      "IDM_EDIT_TOGGLESYSTEMREADONLY"};
    if (read_only_toggle) return true;
    for (std::string_view forbidden : kForbidden)
      if (forbidden == name) return true;
  }
  return false;
}

void run_command(AppState& state, const std::string& name) {
  // 1. Removed by the user.
  if (command_removed(state.settings.shortcut_names, name)) return;
  // 2. The read-only guard, when there is an active document.
  if (active_tab(state) && read_only_guard(state, name)) return;
  // A name with no handler is not implemented: nothing runs.
  const CommandEntry* found = find_command_handler(name);
  if (!found) return;
  // The handler may run other commands: keep this entry's own copy.
  const CommandEntry entry = *found;
  // 3. Names handled before the macro gate.
  if (entry.stage == CommandStage::Early) return entry.run(state, name);
  // 4. The macro gate.
  switch (macro_gate(state, name)) {
    case MacroAvailability::Unavailable:
      return;
    case MacroAvailability::Available:
      return entry.run(state, name);
    case MacroAvailability::NotMacro:
      break;
  }
  // 5. Help, web and instance commands.
  if (entry.stage == CommandStage::Tool) return entry.run(state, name);
  // 6. Recording, before the command runs.
  if (state.macro.recording) {
    if (name == "IDM_EDIT_DUP_LINE") append_macro_step(state.macro, Step::command("SCI_LINEDUPLICATE"));
    append_macro_step(state.macro, Step::command(name));
  }
  entry.run(state, name);
}

bool command_available(const AppState& state, std::string_view name) {
  AvailabilityState availability{state.update_state.has_value(), state.no_plugin, state.settings.disabled_plugins};
  return is_command_available(availability, name) && command_has_handler(name);
}

}  // namespace pellucor
