// Macro steps, recording, macro-command availability and the shortcut rules
// of saved macros and Run commands.
#include "src/macros.h"

#include <gtest/gtest.h>

using namespace pellucor;

namespace {

Plan plan(std::int32_t action, std::string find) {
  Plan p;
  p.action = action;
  p.find = std::move(find);
  return p;
}

ShortcutCode key(std::string_view text) { return *parse_shortcut_text(text); }

}  // namespace

TEST(MacroSteps, AllowedStepsFollowTheRules) {
  struct Case { Step step; bool allowed; };
  const Case cases[] = {
      {Step::typed(std::string(kMaxTextStepBytes, 'a')), true},
      {Step::typed(std::string(kMaxTextStepBytes + 1, 'a')), false},
      {Step::find(plan(kFindActionNext, "x")), true},
      {Step::find(plan(kFindActionNext, "")), false},
      {Step::find(plan(kFindActionPrevious, "x")), true},
      {Step::find(plan(kFindActionReplace, "x")), true},
      {Step::find(plan(kFindActionReplaceAll, "x")), true},
      {Step::find(plan(kFindActionMarkAll, "x")), true},
      {Step::find(plan(kFindActionClearMarks, "")), true},
      {Step::find(plan(12, "x")), false},  // count
      {Step::find(plan(16, "x")), false},
      {Step::command("SCI_UNDO"), false},
      {Step::command("SCI_REDO"), false},
      {Step::command("SCI_CHARLEFT"), true},
      {Step::command("SCI_NOT_A_COMMAND"), false},
      {Step::command("IDM_EDIT_SORTLINES_LENGTH_DESCENDING"), true},
      {Step::command("IDM_EDIT_SORTLINES_NO_SUCH"), false},
      {Step::command("IDM_EDIT_MULTISELECTSSKIP"), true},
      {Step::command("IDM_EDIT_TRIMTRAILING"), true},
      {Step::command("IDM_EDIT_UNDO"), false},
      {Step::command("IDM_EDIT_COLUMNMODE"), false},
      {Step::command("IDM_VIEW_ZOOMIN"), true},
      {Step::command("IDM_SEARCH_SELECTMATCHINGBRACES"), true},
      {Step::command("IDM_FILE_SAVE"), false},
      {Step::command("idm_view_zoomin"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_step_allowed(c.step), c.allowed) << c.step.text << " action " << c.step.plan.action;
}

TEST(MacroSteps, TypedTextMergesUpToTheLimit) {
  std::vector<Step> steps;
  append_macro_step(steps, Step::typed(std::string(65534, 'a')));
  append_macro_step(steps, Step::typed("b"));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].text.size(), 65535u);
  append_macro_step(steps, Step::typed("c"));
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1].text, "c");

  append_macro_step(steps, Step::command("SCI_UNDO"));  // refused, dropped
  append_macro_step(steps, Step::command("SCI_NEWLINE"));
  append_macro_step(steps, Step::typed("d"));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[2], Step::command("SCI_NEWLINE"));
  EXPECT_EQ(steps[3].text, "d");
}

TEST(MacroSteps, ClearMarksIsRecordedOnlyWhileRecording) {
  MacroRecording r;
  Plan p = plan(kFindActionNext, "");
  p.bookmark = true;
  record_find_step(r, p);
  EXPECT_TRUE(r.steps.empty());
  r.recording = true;
  record_find_step(r, p);
  ASSERT_EQ(r.steps.size(), 1u);
  EXPECT_EQ(r.steps[0].kind, StepKind::Find);
  EXPECT_EQ(r.steps[0].plan.action, kFindActionClearMarks);
  EXPECT_TRUE(r.steps[0].plan.bookmark);
}

TEST(MacroSteps, OptionsPackIntoTheSearchFlagsWord) {
  Options o{SearchMode::Regex, true, false, true};
  EXPECT_EQ(o.packed(), 0x02010001u);
  EXPECT_EQ(Options::from_packed(o.packed()), o);
  EXPECT_EQ(Options::from_packed(0x00000100u), (Options{SearchMode::Normal, false, true, false}));
}

TEST(MacroCommands, AvailabilityFollowsTheRecordingState) {
  MacroRecording r;
  using A = MacroAvailability;
  auto at = [&](std::string_view name, std::size_t saved = 0, bool trim_disabled = false) {
    return macro_command_availability(MacroContext{r, saved, trim_disabled}, name);
  };
  EXPECT_EQ(at("IDM_MACRO_STARTRECORDINGMACRO"), A::Available);
  EXPECT_EQ(at("IDM_MACRO_STOPRECORDINGMACRO"), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_PLAYBACKRECORDEDMACRO"), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_SAVECURRENTMACRO"), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_RUNMULTIMACRODLG"), A::Available);  // the trim-and-save macro is there
  EXPECT_EQ(at("IDM_MACRO_RUNMULTIMACRODLG", 0, true), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_RUNMULTIMACRODLG", 1, true), A::Available);
  EXPECT_EQ(at("MACRO_TRIM_SAVE", 0, true), A::Unavailable);
  EXPECT_EQ(at("IDM_FILE_NEW"), A::NotMacro);

  r.steps.push_back(Step::typed("x"));
  EXPECT_EQ(at("IDM_MACRO_PLAYBACKRECORDEDMACRO"), A::Available);
  EXPECT_EQ(at("IDM_MACRO_SAVECURRENTMACRO"), A::Available);
  r.saved = true;
  EXPECT_EQ(at("IDM_MACRO_SAVECURRENTMACRO"), A::Unavailable);

  r.recording = true;
  EXPECT_EQ(at("IDM_MACRO_STARTRECORDINGMACRO"), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_STOPRECORDINGMACRO"), A::Available);
  EXPECT_EQ(at("IDM_MACRO_PLAYBACKRECORDEDMACRO"), A::Unavailable);
  EXPECT_EQ(at("IDM_MACRO_RUNMULTIMACRODLG", 3), A::Unavailable);
  EXPECT_EQ(at("MACRO_TRIM_SAVE"), A::Unavailable);
  EXPECT_EQ(at("IDC_EDIT_TOGGLEMACRORECORDING"), A::Available);
  EXPECT_EQ(at("IDM_SETTING_SHORTCUT_MAPPER_MACRO"), A::Available);
}

TEST(UserShortcuts, ParseChecksModifiersAndClashes) {
  const std::map<ShortcutCode, std::string> bound = {{key("Ctrl+N"), "IDM_FILE_NEW"}, {key("Alt+F3"), "RUN_WIKI"}};
  std::vector<SavedMacro> macros(1);
  macros[0].key = key("Ctrl+Alt+8");
  std::vector<UserCommand> commands(1);
  commands[0].key = key("Ctrl+Alt+9");

  struct Case {
    const char* text;
    Profile profile;
    std::optional<ShortcutCode> code;
    const char* error;
  };
  const Case cases[] = {
      {"", Profile::Windows, 0, nullptr},
      {"   ", Profile::Windows, 0, nullptr},
      {"A", Profile::Windows, std::nullopt, "Elija un modificador o tecla de función."},
      {"Shift+A", Profile::Windows, std::nullopt, "Elija un modificador o tecla de función."},
      {"F5", Profile::Windows, key("F5"), nullptr},
      {"F24", Profile::Windows, key("F24"), nullptr},
      {"Shift+F5", Profile::Windows, key("Shift+F5"), nullptr},
      {"Shift+Delete", Profile::Windows, key("Shift+Delete"), nullptr},
      {"Delete", Profile::Windows, std::nullopt, "Elija un modificador o tecla de función."},
      {"Shift+Space", Profile::Windows, std::nullopt, "Elija un modificador o tecla de función."},
      {"Ctrl+Nope", Profile::Windows, std::nullopt, "Atajo desconocido. Ejemplo Ctrl+Shift+F"},
      {"ctrl+n", Profile::Windows, std::nullopt, "Conflicto con IDM_FILE_NEW."},
      {"Ctrl+Alt+8", Profile::Windows, std::nullopt, "El atajo ya está en uso."},
      {"Ctrl+Alt+9", Profile::Windows, std::nullopt, "El atajo ya está en uso."},
      // Ctrl+F3 binds as Alt+F3 under the other profiles; the parsed code is kept.
      {"Ctrl+F3", Profile::Windows, key("Ctrl+F3"), nullptr},
      {"Ctrl+F3", Profile::Classic, std::nullopt, "Conflicto con RUN_WIKI."},
      {"Ctrl+Shift+M", Profile::Command, key("Ctrl+Shift+M"), nullptr},
  };
  for (const Case& c : cases) {
    auto r = parse_user_shortcut(c.text, c.profile, bound, macros, commands);
    if (c.code) {
      ASSERT_TRUE(r.ok()) << c.text << ": " << r.text().es;
      EXPECT_EQ(*r, *c.code) << c.text;
    } else {
      ASSERT_FALSE(r.ok()) << c.text;
      EXPECT_EQ(r.text(), spanish_only(c.error)) << c.text;
    }
  }
}

// The rule of a stored key against the other macros and Run commands: where
// keys are checked in turn the first holder keeps its key; where a key is
// given, any other holder refuses it; an entry never clashes with itself.
TEST(UserShortcuts, AKeyMeetsTheRuleAgainstItsRivals) {
  const std::map<ShortcutCode, std::string> bound{{key("Ctrl+N"), "IDM_FILE_NEW"}};
  std::vector<SavedMacro> macros(3);
  macros[0].key = macros[1].key = key("Ctrl+Alt+1");
  macros[2].key = key("Ctrl+Alt+2");
  std::vector<UserCommand> commands(2);
  commands[0].key = key("Ctrl+Alt+2");
  commands[1].key = key("Ctrl+Alt+3");
  using K = UserShortcutHit::Kind;
  using R = UserKeyRefusal::Reason;
  struct Case {
    const char* key;
    std::optional<UserShortcutHit> self;
    UserKeyRivals rivals;
    std::optional<R> refused;
  };
  const Case cases[] = {
      {"Ctrl+Alt+1", UserShortcutHit{K::Macro, 0}, UserKeyRivals::Earlier, std::nullopt},
      {"Ctrl+Alt+1", UserShortcutHit{K::Macro, 1}, UserKeyRivals::Earlier, R::Taken},
      {"Ctrl+Alt+1", UserShortcutHit{K::Macro, 0}, UserKeyRivals::All, R::Taken},
      {"Ctrl+Alt+2", UserShortcutHit{K::UserCommand, 0}, UserKeyRivals::Earlier, R::Taken},
      {"Ctrl+Alt+2", UserShortcutHit{K::Macro, 2}, UserKeyRivals::Earlier, std::nullopt},
      {"Ctrl+Alt+3", UserShortcutHit{K::UserCommand, 1}, UserKeyRivals::All, std::nullopt},
      {"Ctrl+Alt+3", std::nullopt, UserKeyRivals::Earlier, R::Taken},
      {"Shift+A", UserShortcutHit{K::Macro, 0}, UserKeyRivals::Earlier, R::NoModifier},
      {"Ctrl+N", UserShortcutHit{K::Macro, 0}, UserKeyRivals::Earlier, R::Command},
  };
  for (const Case& c : cases) {
    const auto refusal = user_key_refusal(key(c.key), Profile::Windows, bound, macros, commands, c.self, c.rivals);
    ASSERT_EQ(refusal.has_value(), c.refused.has_value()) << c.key;
    if (refusal) EXPECT_EQ(refusal->reason, *c.refused) << c.key;
  }
  EXPECT_EQ(user_key_refusal(key("Ctrl+N"), Profile::Windows, bound, macros, commands, std::nullopt,
                             UserKeyRivals::All)->command,
            "IDM_FILE_NEW");
  EXPECT_EQ(user_key_refusal(0, Profile::Windows, bound, macros, commands, std::nullopt, UserKeyRivals::All),
            std::nullopt);
}

TEST(UserShortcuts, HitsCompareEffectiveCodesMacrosFirst) {
  std::vector<SavedMacro> macros(2);
  macros[1].key = key("Ctrl+Alt+8");
  std::vector<UserCommand> commands(2);
  commands[0].key = key("Ctrl+Alt+8");
  commands[1].key = key("Alt+K");
  using K = UserShortcutHit::Kind;
  EXPECT_EQ(is_user_shortcut(key("Ctrl+Alt+8"), Profile::Windows, macros, commands), (UserShortcutHit{K::Macro, 1}));
  EXPECT_EQ(is_user_shortcut(key("Alt+K"), Profile::Windows, macros, commands),
            (UserShortcutHit{K::UserCommand, 1}));
  // Alt+K binds as Ctrl+⌘+K under the Classic profile.
  EXPECT_EQ(is_user_shortcut(key("Alt+K"), Profile::Classic, macros, commands), std::nullopt);
  EXPECT_EQ(is_user_shortcut(key("Ctrl+⌘+K"), Profile::Classic, macros, commands),
            (UserShortcutHit{K::UserCommand, 1}));
  EXPECT_EQ(is_user_shortcut(0, Profile::Windows, macros, commands), std::nullopt);
}
