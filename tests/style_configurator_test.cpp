// The Style Configurator and its colour dialog on the recording fake of the
// window layer: colour texts, the user's extensions of a language, which
// controls each kind of entry shows, edits kept only in the working copy and
// the theme list's choice.
#include "src/desktop/styles/style_configurator.h"

#include <gtest/gtest.h>

#include <string>

#include "host/fake_host.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/window/ui_state.h"
#include "src/styles.h"
#include "src/themes.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kStyleConfiguratorKind;
// Refusals carry this exact Spanish text, and the tests compare it letter for letter.
const std::string kBadColour = "Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.";

// The rule is an optional single number sign and then exactly six hex digits. "##2B61C1" fails
// because the second sign is no digit, and "+2B61C" because six characters are not enough when one
// is a sign. The parser does not trim, so " 2B61C1" is refused here although the dialog accepts
// blanks around a typed colour.
TEST(ColourDialog, HexColoursTakeSixDigitsAndOneOptionalNumberSign) {
  struct Case {
    const char* text;
    // Empty means that the text must be refused. A plain number could not say so, since 0 is black
    // and a valid colour.
    std::optional<uint32_t> rgb;
  };
  const Case cases[] = {
      {"#2B61C1", 0x2B61C1}, {"2b61c1", 0x2B61C1}, {"000000", 0x000000}, {"#FFFFFF", 0xFFFFFF},
      {"##2B61C1", {}},      {"2B61C", {}},        {"2B61C1F", {}},      {"", {}},
      {"#", {}},             {"GG61C1", {}},       {" 2B61C1", {}},      {"+2B61C", {}},
  };
  for (const Case& c : cases) {
    auto parsed = parse_hex_colour(c.text);
    if (c.rgb) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(*parsed, *c.rgb) << c.text;
    } else {
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_EQ(parsed.text().es, kBadColour);
    }
  }
  EXPECT_EQ(colour_text(0x2B61C1), "#2B61C1");
  // Leading zeros are kept: 0x0000FF gives six digits, not "#FF".
  EXPECT_EQ(colour_text(0x0000FF), "#0000FF");
}

// Follows the dialog through its ways out: a swatch, the accept button (2) with a bad and then a
// good text in the box (1), and cancel (3). The outer result tells failure from success, and the
// optional inside it tells a colour from a cancel.
TEST(ColourDialog, SwatchesAndTheBoxGiveColoursAndABadBoxKeepsTheDialog) {
  host::reset_fake_host();
  host::fake_dialogs() = {};
  show_colour_dialog(false, "#123456");
  const auto& dialog = host::fake_dialogs().dialogs[kColourDialogKind];
  EXPECT_EQ(dialog.title, "Select colour");
  EXPECT_EQ(dialog.controls.at(1).value, "#123456");
  // The box has the focus at once, so a colour can be typed without a click.
  EXPECT_EQ(dialog.focus, 1);
  EXPECT_EQ(dialog.controls.at(10).value, "#000000");
  EXPECT_EQ(dialog.controls.at(49).value, "#330066");
  // Swatch ids start at 10 and run in rows of eight: 49 - 10 = 39 = 4 * 8 + 7, hence row 4 and
  // column 7, each cell 28 apart.
  EXPECT_EQ(dialog.controls.at(49).x, 10 + 28 * 7);
  EXPECT_EQ(dialog.controls.at(49).y, 10 + 28 * 4);

  // A swatch answers and closes the dialog in a single action, without the accept button.
  auto swatch = colour_dialog_action(19);
  ASSERT_TRUE(swatch);
  EXPECT_EQ(*swatch, std::optional<uint32_t>(0xFF0000));
  EXPECT_FALSE(host::is_dialog_open(kColourDialogKind));

  show_colour_dialog(true, "#123456");
  // Five digits between blanks stay too short even when trimmed, so the action fails and the
  // dialog stays open for another try.
  host::set_control_value(kColourDialogKind, 1, " 12ab5 ");
  auto bad = colour_dialog_action(2);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.text().es, kBadColour);
  EXPECT_TRUE(host::is_dialog_open(kColourDialogKind));
  host::set_control_value(kColourDialogKind, 1, " 12ab56 ");
  // The second try uses the same open dialog. The blanks are dropped and lower case is accepted,
  // giving 0x12AB56.
  auto typed = colour_dialog_action(2);
  ASSERT_TRUE(typed);
  EXPECT_EQ(*typed, std::optional<uint32_t>(0x12AB56));

  show_colour_dialog(true, "");
  // Cancel counts as a success with no colour in it. The dialog was opened with an empty text,
  // which is no valid colour, so cancel does not check the box.
  auto cancelled = colour_dialog_action(3);
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(cancelled->has_value());
  EXPECT_FALSE(host::is_dialog_open(kColourDialogKind));
}

TEST(StyleConfigurator, UserExtensionsAreCheckedAndKeptWithoutRepeats) {
  struct Case {
    const char* group;
    const char* text;
    const char* error;  // empty: accepted
    const char* stored;  // empty: no entry
  };
  // Empty text is accepted and removes the group's entry, while "..." is refused: without its dots
  // nothing is left, so the message quotes an empty name. In "ok x;y" one bad piece refuses the
  // whole text, the good piece included.
  const Case cases[] = {
      {"python", " .foo  ..bar\u3000foo ", "", "foo bar"},
      {"python", "", "", ""},
      {"python", "c", "«c» ya está asignada a C.", ""},
      {"python", "mine", "«mine» ya está asignada a Rust.", ""},  // the user's own list of another group
      {"rust", "mine rsx", "", "mine rsx"},                       // a group's own claim is no clash
      {"python", "a*b", "Extensión no válida «a*b». Separe las extensiones con espacios.", ""},
      {"python", "a.b", "Extensión no válida «a.b». Separe las extensiones con espacios.", ""},
      {"python", "ok x;y", "Extensión no válida «x;y». Separe las extensiones con espacios.", ""},
      {"python", "a/b", "Extensión no válida «a/b». Separe las extensiones con espacios.", ""},
      {"python", "...", "Extensión no válida «». Separe las extensiones con espacios.", ""},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so that a refusal can be seen to leave "old" in place and an
    // earlier case cannot influence a later one.
    std::map<std::string, std::string> extensions = {{"rust", "mine"}, {"python", "old"}};
    Status stored = store_user_extensions(extensions, c.group, c.text);
    if (*c.error) {
      ASSERT_FALSE(stored) << c.text;
      // the same wording under both language settings
      EXPECT_EQ(stored.text(), spanish_only(c.error));
      EXPECT_EQ(extensions.at("python"), "old") << c.text << ": nothing changes";
      continue;
    }
    ASSERT_TRUE(stored) << c.text << ": " << stored.text().es;
    // An accepted text without any piece must erase the entry, not store an empty string under the
    // group.
    if (*c.stored) EXPECT_EQ(extensions.at(c.group), c.stored) << c.text;
    else EXPECT_EQ(extensions.count(c.group), 0u) << c.text;
  }
  std::map<std::string, std::string> extensions;
  // Pins the longest piece: 81 characters are refused, and substr(1) drops one to leave the 80
  // that pass.
  const std::string long_piece(81, 'x');
  EXPECT_FALSE(store_user_extensions(extensions, "python", long_piece));
  EXPECT_TRUE(store_user_extensions(extensions, "python", long_piece.substr(1)));
  std::string many;
  // Pieces e0 to e127 make 128, one too many. Cutting the text where "e127" begins leaves 127,
  // which are accepted.
  for (int i = 0; i < 128; ++i) many += "e" + std::to_string(i) + " ";
  EXPECT_FALSE(store_user_extensions(extensions, "python", many));
  EXPECT_TRUE(store_user_extensions(extensions, "python", many.substr(0, many.rfind("e127"))));
}

// Plays the user against the recorded dialog: a test writes a control's value, sends that
// control's command and then looks at the controls and at the state. Setting a value alone does
// not inform the configurator; the command does.
class Configurator : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_dialogs() = {};
    // Fixes the language, so that the texts compared below do not depend on the default settings.
    state.settings.spanish = false;
  }
  // Gives null for a control that the dialog does not have. It uses find because operator[] would
  // create the control and spoil the checks for absence. The tests call it again after each
  // command instead of keeping the pointer, as a command may change which controls exist.
  const host::FakeDialogs::Control* control(int32_t id) {
    auto& controls = host::fake_dialogs().dialogs[kDialog].controls;
    auto found = controls.find(id);
    return found == controls.end() ? nullptr : &found->second;
  }
  // Chooses an item of a list control, as a click would.
  Status choose(int32_t id, size_t index) {
    // A control of kind 6 takes its choice as a list box selection; other lists hold the chosen
    // index as text in their value.
    if (control(id) && control(id)->kind == 6) host::set_list_box_selection(kDialog, id, static_cast<int32_t>(index));
    else host::set_control_value(kDialog, id, std::to_string(index).c_str());
    return style_configurator_command(state, kDialog, id);
  }
  // A key that is not in the catalogue gives the number of groups, one past the last index.
  size_t group_index(std::string_view key) {
    const auto& groups = style_catalogue();
    for (size_t i = 0; i < groups.size(); ++i)
      if (groups[i].key == key) return i;
    return groups.size();
  }
  size_t entry_index(std::string_view key, std::string_view name) {
    // The key must name an existing group, because its index is used here without a check.
    const Group& group = style_catalogue()[group_index(key)];
    for (size_t i = 0; i < group.items.size(); ++i)
      if (group.items[i].name == name) return i;
    return group.items.size();
  }

  AppState state;
};

// Controls that do not apply come in two forms: those for extensions, keywords and switches are
// absent, while those for font and colours stay in place but disabled. That is why some checks
// compare with null and others read the enabled flag.
TEST_F(Configurator, EachKindOfEntryShowsItsOwnControls) {
  open_style_configurator(state);
  const auto& dialog = host::fake_dialogs().dialogs[kDialog];
  EXPECT_TRUE(dialog.open);
  EXPECT_EQ(dialog.focus, 2307);
  EXPECT_EQ(dialog.width, 750);
  EXPECT_EQ(control(2233)->value, "Global Styles \u00B7 Default Style");
  EXPECT_FALSE(control(2301)->enabled) << "nothing to save yet";
  EXPECT_EQ(control(2217), nullptr) << "no extensions in the global group";
  EXPECT_EQ(control(2222), nullptr) << "Default Style has no keyword class";
  EXPECT_EQ(control(2226), nullptr);
  EXPECT_TRUE(control(2202)->enabled) << "the default style has a font";

  struct Case {
    const char* group;
    const char* entry;
    bool extensions, keywords, switches, font, foreground, background;
  };
  // For example, WORD of cpp has a keyword class and so shows the word boxes, COMMENT of the same
  // group has none, and javascript shows keywords but no extensions.
  const Case cases[] = {
      {"", "Global override", false, false, true, true, true, true},
      {"", "Caret colour", false, false, false, false, true, false},
      {"", "Current line background colour", false, false, false, false, false, true},
      {"", "Line number margin", false, false, false, true, true, true},
      {"cpp", "WORD", true, true, false, true, true, true},
      {"cpp", "COMMENT", true, false, false, true, true, true},
      {"javascript", "KEYWORD", false, true, false, true, true, true},
  };
  for (const Case& c : cases) {
    // The group comes first, because the index sent to the entry list counts within the chosen
    // group.
    ASSERT_TRUE(choose(2304, group_index(c.group)));
    ASSERT_TRUE(choose(2305, entry_index(c.group, c.entry)));
    const std::string what = std::string(c.group) + " " + c.entry;
    EXPECT_EQ(control(2233)->value, style_catalogue()[group_index(c.group)].name + " \u00B7 " + c.entry);
    EXPECT_EQ(control(2217) != nullptr, c.extensions) << what;
    EXPECT_EQ(control(2216) != nullptr, c.extensions) << what;
    EXPECT_EQ(control(2222) != nullptr, c.keywords) << what;
    EXPECT_EQ(control(2220) != nullptr, c.keywords) << what;
    EXPECT_EQ(control(2226) != nullptr && control(2232) != nullptr, c.switches) << what;
    EXPECT_EQ(control(2202)->enabled, c.font) << what;
    EXPECT_EQ(control(2204)->enabled, c.font) << what;
    EXPECT_EQ(control(2240)->enabled, c.foreground) << what;
    EXPECT_EQ(control(2241)->enabled, c.background) << what;
  }
}

TEST_F(Configurator, EditsStayInTheCopyUntilSavedAndCancelDropsThem) {
  // A full copy of the settings, so that the comparisons below notice a change in any compared
  // field and not just in the styles.
  const Settings before = state.settings;
  open_style_configurator(state);
  ASSERT_TRUE(choose(2304, group_index("cpp")));
  ASSERT_TRUE(choose(2305, entry_index("cpp", "WORD")));
  host::set_control_value(kDialog, 2204, "1");
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2204));
  host::set_control_value(kDialog, 2222, "alpha\nbeta");
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2222));
  EXPECT_TRUE(control(2301)->enabled);
  EXPECT_EQ(state.settings, before) << "the settings wait for Save";
  ASSERT_NE(state.style_configurator, nullptr);
  // Changes are filed by theme key, then group, then entry name. No theme is chosen and the look
  // is light, so the first key is "@light".
  const Face kept = state.style_configurator->copy.styles.updates.at("@light").at("cpp").at("WORD");
  // Switch 2204 is the lowest bit of the mask.
  EXPECT_EQ(kept.mask & 1, 1);
  EXPECT_EQ(kept.words, "alpha\nbeta");

  // Command 2 cancels: the working copy goes away with the dialog, and the settings were never
  // touched.
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2));
  EXPECT_EQ(state.style_configurator, nullptr);
  EXPECT_FALSE(host::is_dialog_open(kDialog));
  EXPECT_EQ(state.settings, before);

  // Again, then saved: the change and the theme's switches reach the settings.
  open_style_configurator(state);
  // No group is chosen first, since a newly opened configurator starts in the global group.
  ASSERT_TRUE(choose(2305, entry_index("", "Global override")));
  host::set_control_value(kDialog, 2227, "1");
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2227));
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2301));
  EXPECT_EQ(state.style_configurator, nullptr);
  // Switch 2227 stands for the bit of value 2, so this bit alone makes the mask 2.
  EXPECT_EQ(state.settings.styles.global_mask.at("@light"), 2);

  // Reset style on "Global override" clears its switches too.
  open_style_configurator(state);
  ASSERT_TRUE(choose(2305, entry_index("", "Global override")));
  // Reopening builds the controls from the saved settings, so the switch is on before the reset.
  EXPECT_EQ(control(2227)->value, "1");
  ASSERT_TRUE(style_configurator_command(state, kDialog, 98));
  EXPECT_EQ(control(2227)->value, "0");
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2301));
  // A mask with no switch left is removed from the map, not saved as 0.
  EXPECT_EQ(state.settings.styles.global_mask.count("@light"), 0u);
}

// Extensions are not checked while they are typed, but when the user leaves the language. A
// refusal then keeps the language selected, so the bad text can be corrected.
TEST_F(Configurator, AClaimedExtensionKeepsTheLanguageSelected) {
  open_style_configurator(state);
  ASSERT_TRUE(choose(2304, group_index("python")));
  host::set_control_value(kDialog, 2217, "c");
  // Succeeds although "c" belongs to C, because this command only reports the edit.
  ASSERT_TRUE(style_configurator_command(state, kDialog, 2217));
  Status moved = choose(2304, group_index("cpp"));
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.text().es, "«c» ya está asignada a C.");
  EXPECT_EQ(state.style_configurator->group, group_index("python"));
  // Choosing had already put the index of cpp into the list, so the refusal must write back that
  // of python, or the list and the state would disagree.
  EXPECT_EQ(control(2304)->value, std::to_string(group_index("python")));

  host::set_control_value(kDialog, 2217, ".pyt");
  ASSERT_TRUE(choose(2304, group_index("cpp")));
  // The leading dot is gone, and the entry exists only in the copy until it is saved.
  EXPECT_EQ(state.style_configurator->copy.styles.extensions.at("python"), "pyt");
  EXPECT_EQ(state.settings.styles.extensions.count("python"), 0u);
}

// An embedded theme is not among the user's themes until it is chosen; the choice adds it to the
// working copy alone.
TEST_F(Configurator, ChoosingAnEmbeddedThemeImportsItIntoTheCopy) {
  open_style_configurator(state);
  const auto names = theme_names(style_settings_of(state.settings));
  // A missing name would give names.size(), which the next assertion catches before the index is
  // used.
  const size_t monokai = std::find(names.begin(), names.end(), "Monokai") - names.begin();
  ASSERT_LT(monokai, names.size());
  ASSERT_TRUE(choose(2307, monokai));
  const Settings& copy = state.style_configurator->copy;
  EXPECT_EQ(copy.active_theme, std::optional<std::string>("Monokai"));
  // The look follows the chosen theme. It has to, because a theme whose look differs from the
  // current one is set aside.
  EXPECT_TRUE(copy.dark);
  EXPECT_TRUE(state.settings.themes.empty());
  EXPECT_EQ(control(2307)->value, "2") << "the imported theme comes right after the base themes";
  EXPECT_TRUE(control(2301)->enabled);
  // Three past the old length, so the index is still out of range if the import made the list one
  // longer.
  EXPECT_FALSE(choose(2307, names.size() + 3)) << "past the list";
}

}  // namespace
}  // namespace pellucor
