#include "src/desktop/command_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/run_command.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

std::vector<std::string>& runs() {
  static std::vector<std::string> names;
  return names;
}

void record(AppState&, std::string_view name) { runs().emplace_back(name); }

class CommandHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    runs().clear();
    uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.panes[0].tabs.push_back(Tab{.document = id});
    pellucor::testing::open_records_on_views(state);
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
  }

  AppState state;
};

// A command of the table whose handler is not built is not available: its key
// is left to the focused window, its menu item is greyed and running it does
// nothing. Once a handler is registered, all three follow.
TEST_F(CommandHandlers, ACommandIsAvailableOnlyWithAHandler) {
  const std::string name = "IDM_EDIT_COLUMNMODE";  // Alt+C
  unregister_command(name);  // as a build without its handler
  ASSERT_FALSE(command_has_handler(name));
  const uint16_t alt_c = kShortcutAlt | 'C';
  ASSERT_EQ(state.settings_lookup.keys.at(alt_c), name);
  EXPECT_FALSE(command_available(state, name));
  EXPECT_EQ(handle_event(state, 2, alt_c, 0, ""), 0);
  EXPECT_EQ(menu_item_state(state, name) & kItemEnabled, 0u);
  run_command(state, name);
  EXPECT_TRUE(runs().empty());

  register_commands(&record, {name});
  EXPECT_TRUE(command_available(state, name));
  EXPECT_EQ(handle_event(state, 2, alt_c, 0, ""), 1);
  EXPECT_EQ(runs(), std::vector<std::string>{name});
  EXPECT_NE(menu_item_state(state, name) & kItemEnabled, 0u);

  unregister_command(name);
  EXPECT_FALSE(command_available(state, name));
}

// A name outside the availability rules stays unavailable even with a handler.
TEST_F(CommandHandlers, TheAvailabilityRulesStillApply) {
  register_commands(&record, {"IDM_UPDATE_ZID"});
  state.update_state.reset();
  EXPECT_FALSE(command_available(state, "IDM_UPDATE_ZID"));
  state.update_state.emplace();
  EXPECT_TRUE(command_available(state, "IDM_UPDATE_ZID"));
}

TEST_F(CommandHandlers, FamiliesTakeTheLongestPrefixThatAcceptsTheName) {
  static std::string last;
  register_command_family("IDM_X_", [](AppState&, std::string_view) { last = "short"; }, nullptr);
  register_command_family(
      "IDM_X_LONG_", [](AppState&, std::string_view) { last = "long"; },
      [](std::string_view name) { return name != "IDM_X_LONG_NO"; });
  register_commands([](AppState&, std::string_view) { last = "exact"; }, {"IDM_X_LONG_EXACT"});
  struct Case {
    const char* name;
    const char* handler;
  } cases[] = {
      {"IDM_X_A", "short"},
      {"IDM_X_LONG_B", "long"},
      {"IDM_X_LONG_NO", "short"},  // the longer family refuses it
      {"IDM_X_LONG_EXACT", "exact"},
  };
  for (const Case& c : cases) {
    const CommandEntry* entry = find_command_handler(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    entry->run(state, c.name);
    EXPECT_EQ(last, c.handler) << c.name;
  }
  EXPECT_EQ(find_command_handler("IDM_Y_A"), nullptr);
}

// The stage decides what run_command does before the handler: recording
// happens only for recorded commands, and the macro gate rules macro names.
TEST_F(CommandHandlers, StagesOrderRecordingAndTheMacroGate) {
  register_commands(&record, {"IDM_EDIT_UPPERCASE"});
  register_commands(&record, {"IDM_SETTING_SHORTCUT_MAPPER_RUN"}, CommandStage::Tool);
  run_command(state, "IDM_MACRO_STARTRECORDINGMACRO");
  ASSERT_TRUE(state.macro.recording);
  run_command(state, "IDM_EDIT_UPPERCASE");
  run_command(state, "IDM_SETTING_SHORTCUT_MAPPER_RUN");
  ASSERT_EQ(state.macro.steps.size(), 1u);
  EXPECT_EQ(state.macro.steps[0], Step::command("IDM_EDIT_UPPERCASE"));
  EXPECT_EQ(runs(), (std::vector<std::string>{"IDM_EDIT_UPPERCASE", "IDM_SETTING_SHORTCUT_MAPPER_RUN"}));
  // A macro command the gate refuses (saving while recording) does not run.
  register_commands(&record, {"IDM_MACRO_SAVECURRENTMACRO"}, CommandStage::Macro);
  run_command(state, "IDM_MACRO_SAVECURRENTMACRO");
  EXPECT_EQ(runs().size(), 2u);
}

// Every registered name is a command the table knows, or a name the
// availability rules accept, so no handler hides behind a typo.
TEST_F(CommandHandlers, EveryRegisteredNameIsAvailable) {
  state.update_state.emplace();  // the update commands are offered only with an update state
  for (const std::string& name : registered_command_names())
    EXPECT_TRUE(command_available(state, name) || macro_gate(state, name) != MacroAvailability::NotMacro) << name;
}

}  // namespace
}  // namespace pellucor
