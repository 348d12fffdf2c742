// Probe subcommands of the event dispatcher and the shortcut tables.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/fake_host.h"
#include "tools/probe/probe.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/run_command.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menu_texts.h"

namespace {

bool parse_profile(const pellucor::probe::Args& args, size_t at, pellucor::Profile& profile) {
  if (args.size() <= at) return true;
  const std::string& p = args[at];
  if (p == "Windows" || p == "0") profile = pellucor::Profile::Windows;
  else if (p == "Classic" || p == "1") profile = pellucor::Profile::Classic;
  else if (p == "Command" || p == "2") profile = pellucor::Profile::Command;
  else {
    std::cerr << "unknown profile: " << p << " (Windows, Classic, Command)\n";
    return false;
  }
  return true;
}

}  // namespace

PELLUCOR_PROBE(key_table, "key_table [profile]: the shortcut tables of the default keys: every binding, then the conflicts") {
  pellucor::Profile profile = pellucor::Profile::Windows;
  if (!parse_profile(args, 0, profile)) return 2;
  pellucor::SettingsLookup lookup = pellucor::build_settings_lookup(profile, {});
  for (const auto& [code, name] : lookup.keys) std::cout << pellucor::format_shortcut(code) << "\t" << name << "\n";
  for (const std::string& conflict : lookup.conflicts) std::cout << "conflict\t" << conflict << "\n";
  return 0;
}

PELLUCOR_PROBE(dispatch_key, "dispatch_key <shortcut text> [dialog kind] [profile]: what a key press does: its command, the result and the editor commands sent") {
  if (args.empty()) {
    std::cerr << "usage: dispatch_key <shortcut text> [dialog kind] [profile]\n";
    return 2;
  }
  auto code = pellucor::parse_shortcut_text(args[0]);
  if (!code) {
    std::cerr << code.text().pick(true) << "\n";
    return 1;
  }
  intptr_t dialog = args.size() > 1 ? std::atoi(args[1].c_str()) : 0;
  pellucor::AppState state;
  if (!parse_profile(args, 2, state.settings.profile)) return 2;
  state.documents[1].id = 1;
  state.panes[0].tabs.push_back(pellucor::Tab{.document = 1});
  state.settings_lookup = pellucor::build_settings_lookup(state.settings.profile, {});
  uint16_t bound = pellucor::effective_shortcut_code(state.settings.profile, *code);
  auto it = state.settings_lookup.keys.find(bound);
  std::cout << "code\t" << bound << " (" << pellucor::format_shortcut(bound) << ")\n";
  std::cout << "command\t" << (it == state.settings_lookup.keys.end() ? "-" : it->second) << "\n";
  if (it != state.settings_lookup.keys.end())
    std::cout << "available\t" << (pellucor::command_available(state, it->second) ? "yes" : "no (no handler in this build)")
              << "\n";
  std::cout << "result\t" << pellucor::handle_event(state, 2, bound, dialog, "") << "\n";
  for (const auto& [view, name] : pellucor::host::fake_views().commands) std::cout << "sent\t" << view << "\t" << name << "\n";
  return 0;
}
