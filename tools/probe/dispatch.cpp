// Probe subcommand of the shortcut tables.
#include <iostream>

#include "tools/probe/probe.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menu_texts.h"

PELLUCOR_PROBE(key_table, "key_table [profile]: the shortcut tables of the default keys: every binding, then the conflicts") {
  // Windows is the starting value that the helper may replace. When the helper returns false, the
  // probe ends with 2 before it builds a table.
  pellucor::Profile profile = pellucor::Profile::Windows;
  if (!pellucor::probe::parse_profile(args, 0, profile)) return 2;
  pellucor::SettingsLookup lookup = pellucor::build_settings_lookup(profile, {});
  // Codes are turned back into shortcut text here; conflicts already are strings and carry a
  // "conflict" first column to tell them from bindings.
  for (const auto& [code, name] : lookup.keys) std::cout << pellucor::format_shortcut(code) << "\t" << name << "\n";
  for (const std::string& conflict : lookup.conflicts) std::cout << "conflict\t" << conflict << "\n";
  return 0;
}
