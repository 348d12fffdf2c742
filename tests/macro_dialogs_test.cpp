// The Save Macro and Run a Macro Multiple Times dialogs on the recording fake
// of the window layer: what they show, what their buttons do, and the texts
// that keep them open.
#include "src/desktop/macros/macro_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/documents/documents.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/run_command.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

class MacroDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_dialogs() = {};
    state.documents[1].id = 1;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
    state.settings.spanish = false;
    state.macro.steps = {Step::typed("hola")};
  }

  // A click on a control, as the window layer reports it.
  void click(int32_t dialog, int32_t id) { handle_event(state, kEventDialogAction, dialog, id, ""); }
  const host::FakeDialogs::Dialog& dialog(int32_t kind) { return host::fake_dialogs().dialogs[kind]; }
  // Shown with its title, client size and focused control, Run or OK the
  // default button.
  void expect_shown(int32_t kind, const char* title, int32_t width, int32_t height, int32_t focus) {
    const host::FakeDialogs::Dialog& shown = dialog(kind);
    EXPECT_TRUE(shown.open) << title;
    EXPECT_EQ(shown.title, title);
    EXPECT_EQ(std::pair(shown.width, shown.height), std::pair(width, height)) << title;
    EXPECT_EQ(shown.focus, focus) << title;
    EXPECT_EQ(shown.default_id, 10) << title;
  }
  std::vector<std::string> boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : host::fake_host().boxes) texts.push_back(box.text);
    return texts;
  }

  AppState state;
};

TEST_F(MacroDialogs, SaveMacroStoresTheTrimmedNameAndRefusesATakenOneKeepingTheTexts) {
  run_command(state, "IDM_MACRO_SAVECURRENTMACRO");
  const int32_t kind = kSaveMacroDialogKind;
  expect_shown(kind, "Save Macro", 440, 176, 1);

  set_control(kind, 1, "  mi macro\t");
  set_control(kind, 2, "Ctrl+Alt+8");
  click(kind, 10);
  EXPECT_FALSE(dialog(kind).open);
  ASSERT_EQ(state.settings.macros.size(), 1u);
  EXPECT_EQ(state.settings.macros[0].name, "mi macro");
  EXPECT_NE(state.settings.macros[0].key, 0);
  EXPECT_EQ(state.settings.macros[0].steps, state.macro.steps);
  EXPECT_TRUE(state.macro.saved);

  // A second macro of the same name, or a shortcut without a modifier: the
  // message, and the dialog stays open with what was typed.
  state.macro.saved = false;
  struct Case {
    const char* name;
    const char* shortcut;
    const char* message;
  };
  const Case cases[] = {
      {" mi macro ", "", "Escriba un nombre único válido."},
      {"otra", "A", "Elija un modificador o tecla de función."},
  };
  for (const Case& c : cases) {
    host::reset_fake_host();
    run_command(state, "IDM_MACRO_SAVECURRENTMACRO");
    set_control(kind, 1, c.name);
    set_control(kind, 2, c.shortcut);
    click(kind, 10);
    EXPECT_EQ(boxes(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_TRUE(dialog(kind).open) << c.name;
    EXPECT_EQ(control_text(kind, 1), c.name);
    EXPECT_EQ(state.settings.macros.size(), 1u);
  }
  click(kind, 99);
  EXPECT_FALSE(dialog(kind).open);
}

TEST_F(MacroDialogs, RunMultipleTimesListsTheMacrosAndStartsAtTenRuns) {
  state.settings.spanish = true;
  state.settings.macros = {SavedMacro{{}, "uno", 0, {Step::typed("1")}}};
  run_command(state, "IDM_MACRO_RUNMULTIMACRODLG");
  const int32_t kind = kRunMacroDialogKind;
  expect_shown(kind, "Ejecutar macro varias veces", 438, 210, 2);
  EXPECT_EQ(dialog(kind).controls.at(1).items,
            (std::vector<std::string>{"Macro grabada", "uno", "Trim Trailing Space and Save"}));
  EXPECT_EQ(control_text(kind, 2), "10");
  EXPECT_FALSE(control_checked(kind, 3));
}

TEST_F(MacroDialogs, RunMultipleTimesPlaysTheChosenMacroOrRefusesTheCount) {
  state.settings.macros = {SavedMacro{{}, "uno", 0, {Step::typed("1\n")}}, SavedMacro{{}, "nada", 0, {}}};
  const int32_t kind = kRunMacroDialogKind;
  struct Case {
    const char* what;
    const char* item;
    const char* count;
    bool until_end;
    bool refused;
    std::string text;  // the text of the document after the run, from "a\nb\nc"
  };
  const std::string lines = "a\nb\nc";
  const Case cases[] = {
      {"the recorded macro", "0", "3", false, false, "holaholahola" + lines},
      {"a saved macro", "1", "+7", false, false, "1\n1\n1\n1\n1\n1\n1\n" + lines},
      {"no runs", "0", "0", false, true, lines},
      {"not a number", "0", "tres", false, true, lines},
      {"too many runs", "0", "1000001", false, true, lines},
      {"the largest count", "2", "1000000", false, false, lines},
      // A run that brings the caret no nearer to the end of the document is the last.
      {"no runs until the end of the file", "1", "0", true, false, "1\n" + lines},
  };
  const ViewId view = pane_view(state.active_pane);
  for (const Case& c : cases) {
    host::reset_fake_host();
    load_text(view, lines);
    goto_pos(view, 0);
    run_command(state, "IDM_MACRO_RUNMULTIMACRODLG");
    set_control(kind, 1, c.item);
    set_control(kind, 2, c.count);
    set_control_checked(kind, 3, c.until_end);
    click(kind, 10);
    EXPECT_EQ(dialog(kind).open, c.refused) << c.what;
    if (c.refused) EXPECT_EQ(boxes(), std::vector<std::string>{"Indique el número de repeticiones."}) << c.what;
    const std::string text = get_text(view);
    EXPECT_EQ(text.size(), c.text.size()) << c.what;
    EXPECT_TRUE(text == c.text) << c.what << ": " << text.substr(0, 40);
  }
  click(kind, 99);
  EXPECT_FALSE(dialog(kind).open);
}

}  // namespace
}  // namespace pellucor
