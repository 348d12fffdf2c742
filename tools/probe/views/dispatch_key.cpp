// Probe subcommands that run the event dispatcher, which works on the editor
// views: they live in pellucor-probe-views (Qt and the views loaded at its
// start), which pellucor-probe runs for them, so that the other subcommands
// start without Qt.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <QApplication>

#include "host/fake_host.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/program/views_start.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/run_command.h"
#include "tools/probe/probe.h"

namespace {

// The application object on the offscreen platform and the six views.
bool start_views() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "pellucor-probe-views";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  if (pellucor::Status started = pellucor::start_document_views(); !started) {
    std::cerr << "pellucor-probe: the editor views did not start: " << started.text().en << "\n";
    return false;
  }
  return true;
}

}  // namespace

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
  // The dispatcher works on the real editor views, as in the program.
  if (!start_views()) return 1;
  pellucor::AppState state;
  if (!pellucor::probe::parse_profile(args, 2, state.settings.profile)) return 2;
  pellucor::new_document(state);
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
