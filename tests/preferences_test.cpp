// The Preferences dialog on the recording fake of the window layer: its
// tables, what each page shows for the settings it reads, and what every
// page's controls change, show and save.
#include "src/desktop/preferences/preferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/fake/fake_icons.h"
#include "host/fake_host.h"
#include "host/host.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/preferences/preference_tables.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/run_command.h"
#include "src/embedded.h"
#include "src/settings_json.h"
#include "src/settings_store.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using host::fake_dialogs;
using host::fake_host;

// The window layer tells dialogs apart by a kind number. The tests below also use 20 for the
// advanced search options, 21 for the colour chooser and 23 for the status bar fields.
constexpr int32_t kPrefs = 2;

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes
// exactly as they were written.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test runs the real event handler against fake dialogs and a folder of its own. A change can
// therefore be checked in three places: the control's shown value, the settings in memory, and the
// config.json read back from disk. Some choices change only the last of these until the next
// start.
class Preferences : public ::testing::Test {
 protected:
  // The fakes are reached through global accessors and outlive a test, so they are cleared before
  // anything is built. The state needs no clearing, as gtest constructs a new fixture object for
  // each test.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    fake_dialogs() = {};
    host::fake_file_dialogs() = {};
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array, not a string literal.
    char tmpl[] = "/tmp/pellucor-prefs-XXXXXX";
    root = mkdtemp(tmpl);
    // With the instance folder set here, saves land in this temporary folder, where saved() and
    // config_written() look for them.
    state.instance.folder = root.string();
    state.settings = default_settings();
    state.settings.spanish = false;
    state.documents[1].id = 1;
    // The tab refers to its document by id, so the record for id 1 has to exist before the views
    // are opened on the state.
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
  }
  void TearDown() override { fs::remove_all(root); }

  // Builds the page directly, without going through the menu command. Controls take their values
  // from the settings at this moment, so a test that assigns a setting by hand must call this
  // again to see it shown.
  void open(int64_t page) { build_preference_pages(state, page); }
  const host::FakeDialogs::Dialog& dialog(int32_t kind = kPrefs) { return fake_dialogs().dialogs[kind]; }
  // Null means the page as now built has no such control. The pointer leads into the fake's own
  // table, so fetch it again after an action that may rebuild the page.
  const host::FakeDialogs::Control* control(int32_t id, int32_t kind = kPrefs) {
    auto& controls = fake_dialogs().dialogs[kind].controls;
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
  }
  // The marker keeps a missing control apart from one whose text is empty.
  std::string value(int32_t id, int32_t kind = kPrefs) {
    const auto* c = control(id, kind);
    return c ? c->value : "<none>";
  }
  // A missing control counts as disabled, so expecting false here does not prove that the control
  // exists.
  bool enabled(int32_t id) { return control(id) && control(id)->enabled; }
  // A click as a person makes it: the box flips or the radio is chosen, then
  // the window layer raises the event.
  void click(int32_t id, int32_t kind = kPrefs) {
    fake_dialogs().press(kind, id);
    handle_event(state, kEventDialogAction, kind, id, "");
  }
  // A choice in a list, or text typed into a field, then its event.
  void choose(int32_t id, const std::string& text, int32_t kind = kPrefs) {
    // A list box is set by position, so its text must be a number or std::stoi throws. Other
    // kinds, such as edit fields and sliders, take the text as their value.
    const auto* c = control(id, kind);
    if (c && c->kind == kListBox) host::set_list_box_selection(kind, id, std::stoi(text));
    else set_control(kind, id, text);
    handle_event(state, kEventDialogAction, kind, id, "");
  }
  // Reads the file rather than the state, which is how the tests tell a saved choice from one held
  // in memory. A failed read marks the test as failed and returns default-constructed settings so
  // that the rest can still run.
  Settings saved() {
    auto read = read_settings_text(read_file(root / "config.json"));
    EXPECT_TRUE(read.ok());
    return read.ok() ? read.value() : Settings{};
  }
  // Shows that a save has happened at some time, not when. Tests that must prove a step does not
  // save delete the file first.
  bool config_written() { return fs::exists(root / "config.json"); }
  std::vector<std::string> box_texts() {
    std::vector<std::string> texts;
    for (const auto& box : fake_host().boxes) texts.push_back(box.text);
    return texts;
  }

  fs::path root;
  AppState state;
};

// ---- tables ----

TEST(PreferenceTables, TheShippedTablesReadWithTheirCountsAndRows) {
  const auto& layout = preference_layout();
  const auto& choices = preference_choices();
  // Exact counts make a row that was lost or added by accident show up here; a deliberate change
  // to the tables has to change these numbers too.
  EXPECT_EQ(layout.size(), 277u);
  EXPECT_EQ(choices.size(), 161u);
  EXPECT_FALSE(preference_controls().empty());
  // The comparison is strict, so rows of the same page may follow each other; what fails is a row
  // whose page is lower than that of the row before it.
  EXPECT_TRUE(std::is_sorted(layout.begin(), layout.end(),
                             [](const LayoutRow& a, const LayoutRow& b) { return a.page < b.page; }));
  // These counts add up to 277, the size of the whole layout, so no row can belong to a page
  // outside 0 to 23.
  const size_t per_page[24] = {7, 20, 16, 18, 18, 13, 19, 15, 6, 7, 2, 5, 8, 14, 16, 8, 11, 18, 15, 5, 8, 8, 6, 14};
  for (uint32_t page = 0; page < 24; ++page) EXPECT_EQ(page_rows(page).size(), per_page[page]) << page;
  const auto page10 = page_rows(10);
  EXPECT_EQ(page10[0]->id, 4004);
  EXPECT_EQ(page10[1]->id, 4007);
  const auto languages = choice_rows(6412);
  // An assertion rather than an expectation, because the next lines index into the result.
  ASSERT_EQ(languages.size(), 96u);
  EXPECT_EQ(languages[0]->en, "None (Normal Text)");
  EXPECT_EQ(languages[0]->value, 0);
  EXPECT_EQ(choice_rows(6422).size(), 46u);
  // The choices of one list are joined by line breaks in table order, and the first argument
  // selects the Spanish texts.
  EXPECT_EQ(choice_list_text(false, 6347), "Enable for current file(s)\nEnable for all opened files\nDisable");
  EXPECT_EQ(choice_list_text(true, 6307), "Ninguna acción en\nMinimizar en\nCerrar en\nMinimizar / Cerrar en");
  // The tables are parsed once: the same rows come back.
  EXPECT_EQ(&preference_layout(), &layout);
}

TEST(PreferenceTables, ARowOfTheWrongShapeFailsTheWholeTable) {
  struct Case {
    const char* text;
    const char* error;
  };
  // In order: a row one element short, a rectangle with three numbers instead of four, an object
  // where a tuple belongs, and a row with one element too many.
  const Case layout_cases[] = {
      {"[[0,6123,[374,21,279,59],\"Idioma\"]]", "invalid length 4, expected a tuple of size 5"},
      {"[[0,6123,[374,21,279],\"Idioma\",\"&Localization\"]]", "invalid length 3"},
      {"[{\"page\":0}]", "invalid type: map, expected a tuple of size 5"},
      {"[[0,6123,[374,21,279,59],\"a\",\"b\",1]]", "trailing characters"},
  };
  for (const Case& c : layout_cases) {
    auto rows = read_layout_rows(c.text);
    ASSERT_FALSE(rows) << c.text;
    // Looks for a part of the message, so the reader may add details such as a position around it.
    EXPECT_NE(rows.text().en.find(c.error), std::string::npos) << rows.text().en;
  }
  auto choice = read_choice_rows("[{\"control\":6422}]");
  ASSERT_FALSE(choice);
  EXPECT_NE(choice.text().en.find("expected a tuple of size 4"), std::string::npos);
  // An unknown control kind is refused as well, not replaced by a default one.
  EXPECT_FALSE(read_page_controls("[[0,\"knob\",1,[0,0,1,1],\"a\",\"b\"]]"));
  // An id of -1 and empty labels are valid: such a row describes a control that is drawn but
  // cannot be addressed.
  auto good = read_layout_rows("[[4,-1,[205,143,435,145],\"\",\"\"]]");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->front().id, -1);
}

// ---- the dialog ----

TEST_F(Preferences, OpensOnItsPageWithThePageListAndClose) {
  // A page number past the end is held to the last page: 99 becomes 23.
  open(99);
  EXPECT_EQ(state.preferences.current_page, 23u);
  EXPECT_TRUE(dialog().open);
  EXPECT_EQ(dialog().title, "Preferences");
  EXPECT_EQ(std::pair(dialog().width, dialog().height), std::pair(870, 382));
  EXPECT_EQ(dialog().focus, 1);
  ASSERT_NE(control(1), nullptr);
  EXPECT_EQ(control(1)->items.size(), 24u);
  EXPECT_EQ(control(1)->items[2], "Tab Bar");
  EXPECT_EQ(value(1), "23");
  EXPECT_EQ(value(99), "Close");
  EXPECT_TRUE(dialog().recentred);
  // Another page from the list: rebuilt in place, not moved.
  choose(1, "3");
  EXPECT_EQ(state.preferences.current_page, 3u);
  // The dialog keeps the place the user gave it when only its page changes.
  EXPECT_FALSE(dialog().recentred);
  EXPECT_NE(control(6652), nullptr);
  EXPECT_EQ(control(6366), nullptr);
  // Escape hides it and writes nothing; the menu opens it centred again.
  handle_event(state, kEventDialogClosed, kPrefs, 0, "");
  host::close_dialog(kPrefs);
  EXPECT_FALSE(config_written());
  run_command(state, "IDM_SETTING_PREFERENCE");
  // The menu command starts at page 0 again, although page 3 was the last one shown.
  EXPECT_EQ(state.preferences.current_page, 0u);
  EXPECT_TRUE(dialog().recentred);
  // This command opens the same dialog, but directly at the search engine page.
  run_command(state, "IDM_EDIT_CHANGESEARCHENGINE");
  EXPECT_EQ(state.preferences.current_page, 22u);
  EXPECT_TRUE(command_available(state, "IDM_SETTING_PREFERENCE"));
  // Close saves.
  click(99);
  EXPECT_FALSE(dialog().open);
  EXPECT_TRUE(config_written());
}

// Guards the link between the layout table and the page builders: a row with an id that no builder
// creates fails here with its page and id.
TEST_F(Preferences, EveryPageBuildsEachOfItsRowsAsItsKind) {
  for (uint32_t page = 0; page < 24; ++page) {
    open(page);
    for (const LayoutRow* row : page_rows(page)) {
      // Rows without an id cannot be looked up, so they are checked separately for page 4 below.
      if (row->id < 0) continue;
      const auto* c = control(row->id);
      ASSERT_NE(c, nullptr) << "page " << page << " id " << row->id;
      // Check boxes and radio buttons sit two units above their table position and have a width of
      // their own, so their table width is not compared. Control 6512 on page 12 is the exception
      // and keeps the table's left edge and width like the other kinds.
      if ((c->kind == kCheckBox || c->kind == kRadioButton) && !(page == 12 && row->id == 6512)) {
        EXPECT_EQ(c->y, row->rect[1] - 2) << row->id;
        EXPECT_GT(c->width, 0) << row->id;
      } else {
        EXPECT_EQ(std::pair(c->x, c->width), std::pair(row->rect[0], row->rect[2])) << row->id;
      }
    }
  }
  // The unnamed frame of page 4 is there, reached by no id.
  open(4);
  // A row whose table id is -1 is recorded by the fake under id 0.
  EXPECT_EQ(std::count(dialog().order.begin(), dialog().order.end(), 0) >= 1, true);
  // Page 0 names the product in its labels.
  open(0);
  state.settings.spanish = true;
  // The title turns to Spanish, while the frame label is expected in English with the product name
  // filled in. Id 7165 is a colour button on page 5, so an id identifies a control only together
  // with its page.
  open(0);
  bool frame = false;
  for (const auto& [id, c] : dialog().controls)
    if (id == 7165) frame = c.value == "Dialog Font (Need to restart Pellucor)";
  EXPECT_TRUE(frame);
  EXPECT_EQ(dialog().title, "Preferencias");
}

TEST_F(Preferences, GeneralPageLanguageRebuildsInEnglishAndSavesIt) {
  state.settings.spanish = true;
  open(0);
  EXPECT_EQ(value(6124), "0");
  // Position 0 is Spanish and 1 is English. No open() follows, so the new title and the Close
  // label prove that the event itself rebuilt the dialog.
  choose(6124, "1");
  EXPECT_FALSE(state.settings.spanish);
  EXPECT_EQ(dialog().title, "Preferences");
  EXPECT_EQ(value(99), "Close");
  EXPECT_FALSE(saved().spanish);
}

TEST_F(Preferences, GeneralPageDialogFontChoicesWaitForTheNextStart) {
  // The name with a control character is dropped, and MS Shell Dlg moves to the front while the
  // others keep their order. Position 2 is therefore DejaVu Serif, which the choice below relies
  // on.
  host::fake_icons().font_families = "Noto Sans\nMS Shell Dlg\nBad\x01Name\nDejaVu Serif";
  state.settings.dialog_size = 13;
  open(0);
  // A stored size missing from the list selects the first entry.
  EXPECT_EQ(value(7167), "0");  // 13 is not offered
  const auto* faces = control(7199);
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->items, (std::vector<std::string>{"MS Shell Dlg", "Noto Sans", "DejaVu Serif"}));
  state.settings.dialog_size = 12;
  open(0);
  EXPECT_EQ(value(7167), "4");
  // Position 4 stands for size 12 and position 10 for size 24. The new size goes to the file while
  // the one in memory stays at 12, so the two are meant to differ until the restart.
  choose(7167, "10");
  choose(7199, "2");
  EXPECT_EQ(state.settings.dialog_size, 12u);  // this run keeps its font
  const Settings s = saved();
  EXPECT_EQ(s.dialog_size, 24u);
  EXPECT_EQ(s.dialog_font, "DejaVu Serif");
}

TEST_F(Preferences, RightShortcutsNoticeComesOncePerRun) {
  state.settings.bars.hide_quick = true;
  open(0);
  // The tick means hidden, so clearing the box asks for the shortcuts to be shown.
  EXPECT_EQ(value(6132), "1");
  click(6132);  // cleared
  click(6132);  // ticked
  click(6132);  // cleared again
  // The box was cleared twice, but the notice appears once. The file gets the last choice, while
  // the running program keeps the value it started with.
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Pellucor needs to be restarted to show right menu shortcuts."});
  EXPECT_TRUE(state.settings.bars.hide_quick);  // still hidden in this run
  EXPECT_FALSE(saved().bars.hide_quick);
}

TEST_F(Preferences, KeyboardProfileChoiceIsAppliedAndSaved) {
  open(0);
  EXPECT_EQ(value(6140), "0");
  choose(6140, "1");
  EXPECT_EQ(state.settings.profile, Profile::Classic);
  EXPECT_EQ(saved().profile, Profile::Classic);
  // And it survives loading the profile again.
  auto loaded = load_settings(root.string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->settings.profile, Profile::Classic);
}

TEST_F(Preferences, StatusBarFieldsDialogTakesEffectAtOnce) {
  open(0);
  click(109);
  EXPECT_TRUE(dialog(23).open);
  EXPECT_EQ(value(114, 23), "1");
  // Box 114 belongs to field 4. The change reaches both memory and file without any closing step
  // for this dialog.
  click(114, 23);
  EXPECT_FALSE(state.settings.bars.fields[4]);
  EXPECT_FALSE(saved().bars.fields[4]);
}

// ---- toolbar, tab bar, dark mode ----

TEST_F(Preferences, ToolbarIconsChangeTheThemeInForce) {
  // Light and dark each have their own icon settings. With dark on, the page must edit the dark
  // set and leave the light one at its value of 4.
  state.settings.dark = true;
  open(1);
  click(6104);
  EXPECT_EQ(state.settings.bars.icons.dark.icons, 1);
  EXPECT_EQ(state.settings.bars.icons.light.icons, 4);
  EXPECT_FALSE(state.settings.fluent);  // follows the light theme
  EXPECT_EQ(value(6104), "1");
  click(6024);  // custom colour
  EXPECT_TRUE(enabled(6026));
  EXPECT_EQ(value(6026), "#4CC2FF");  // the dark accent until one is chosen
  click(6026);
  EXPECT_TRUE(dialog(21).open);
  click(10 + 20, 21);  // swatch 30
  EXPECT_FALSE(dialog(21).open);
  EXPECT_EQ(state.settings.bars.icons.dark.custom, 0x80FF80u);
  EXPECT_EQ(value(6026), "#80FF80");
  // Standard icons: a pick only closes the chooser.
  click(6105);
  // Opened directly rather than through the colour button, so that a pick arrives while standard
  // icons are in force. The custom colour chosen earlier must survive it.
  show_colour_dialog(false, "#000000", 21);
  click(10, 21);
  EXPECT_FALSE(dialog(21).open);
  EXPECT_EQ(state.settings.bars.icons.dark.custom, 0x80FF80u);
}

TEST_F(Preferences, TabLabelLengthIsHeldAndRewritten) {
  open(2);
  struct Case {
    const char* typed;
    const char* shown;
    uint64_t stored;
  };
  // Too large a number is held at 257, text without a number and negative numbers become 0, and a
  // plus sign is accepted. The field is rewritten to the stored value. The last case leaves 12
  // behind, which the check after the loop needs.
  const Case cases[] = {{"300", "257", 257}, {"abc", "0", 0}, {"-5", "0", 0}, {"+12", "12", 12}};
  for (const Case& c : cases) {
    choose(6137, c.typed);
    EXPECT_EQ(value(6137), c.shown) << c.typed;
    EXPECT_EQ(state.settings.bars.caption_limit, c.stored) << c.typed;
  }
  // The cases above may have saved already, so the file is removed to make a new write visible.
  fs::remove(root / "config.json");
  choose(6137, "12");  // the current value: nothing saved
  EXPECT_FALSE(config_written());
}

TEST_F(Preferences, WithoutCloseAndPinInactiveTabsLoseTheirButtons) {
  // With pin off, the close button is the last button an inactive tab could show.
  state.settings.bars.pin = false;
  state.settings.bars.inactive = true;
  open(2);
  EXPECT_TRUE(enabled(6111));
  // Clearing close leaves neither button, so the option for inactive tabs is switched off,
  // unticked and disabled in one step.
  click(6112);  // close button cleared
  EXPECT_FALSE(state.settings.bars.close);
  EXPECT_FALSE(state.settings.bars.inactive);
  EXPECT_EQ(value(6111), "0");
  EXPECT_FALSE(enabled(6111));
  click(6118);  // hide the tab bar: everything else disabled
  // The box says hide and the setting says shown, so a tick stores false.
  EXPECT_FALSE(state.settings.tabs);
  EXPECT_FALSE(enabled(6120));
}

TEST_F(Preferences, DarkModeColoursOnlyWithTheCustomTone) {
  open(5);
  EXPECT_EQ(value(7131), "1");
  EXPECT_FALSE(enabled(7103));
  click(7132);
  EXPECT_TRUE(state.settings.dark);
  EXPECT_TRUE(enabled(7103));
  // A value found in no preset, which makes it visible whether Reset touched the colours.
  state.settings.palette.custom[0] = 0x123456;
  click(7130);  // Reset: nothing without the custom tone
  EXPECT_EQ(state.settings.palette.custom[0], 0x123456u);
  // Choosing the custom tone is what enables the colour buttons and lets Reset and the presets
  // act.
  click(7115);
  EXPECT_EQ(state.settings.palette.tone, kCustomTone);
  EXPECT_TRUE(enabled(7160));
  click(7130);
  EXPECT_EQ(state.settings.palette.custom, kBlackToneColours);
  choose(7134, "2");  // green preset
  EXPECT_EQ(state.settings.palette.custom[0], 0x203020u);
  EXPECT_EQ(state.settings.palette.custom[9], 0x809080u);
  click(7165);
  // The page remembers which colour is being chosen, because the answer comes later as an event of
  // another dialog. Button 7160 starts the row, so 7165 is slot 5.
  EXPECT_EQ(state.preferences.colour_slot, 5u);
  choose(kColourHexBox, "#00ff00", 21);
  click(kColourOk, 21);
  EXPECT_EQ(state.settings.palette.custom[5], 0x00FF00u);
  EXPECT_EQ(saved().palette.custom[5], 0x00FF00u);
  // A colour that does not read keeps the chooser open with its message.
  click(7160);
  // Five digits are refused on OK. The chooser stays open so the text can be corrected, and Cancel
  // then closes it.
  choose(kColourHexBox, "#12345", 21);
  click(kColourOk, 21);
  EXPECT_TRUE(dialog(21).open);
  EXPECT_EQ(box_texts().back(), "Use un color hexadecimal de seis dígitos, por ejemplo #2B61C1.");
  click(kColourCancel, 21);
  EXPECT_FALSE(dialog(21).open);
  // Following the desktop in a light system makes the window light.
  host::fake_prefers_dark() = false;
  // Dark was switched on earlier in this test, so false here comes from the desktop's preference.
  click(7133);
  EXPECT_FALSE(state.settings.dark);
  EXPECT_TRUE(state.settings.palette.follow);
}

TEST(PreferenceColours, TonesAndTonePresets) {
  Palette palette;
  prefs::apply_tone_preset(palette, 0);
  EXPECT_EQ(palette.custom[0], 0x202020u);
  EXPECT_EQ(palette.custom[9], 0x646464u);
  // Preset 9 yields the black tone colours, the same set that Reset restores.
  prefs::apply_tone_preset(palette, 9);
  EXPECT_EQ(palette.custom, kBlackToneColours);
  prefs::tone_for_control(palette, 7106);
  EXPECT_EQ(palette.tone, 0);
  // The stored tone is not the button's distance from the first one: 7115 is nine after 7106, yet
  // stores 32.
  prefs::tone_for_control(palette, 7115);
  EXPECT_EQ(palette.tone, 32);
  EXPECT_EQ(colour_text(0xFF8000), "#FF8000");
  EXPECT_TRUE(parse_hex_colour("#2b61c1"));
  // The parser takes a single leading hash. The colour prompt is more lenient, as its test below
  // shows with two.
  EXPECT_FALSE(parse_hex_colour("##2b61c1"));
}

// ---- editing and margins ----

TEST_F(Preferences, EditingSlidersHoldTheirValues) {
  struct Case {
    uint32_t page;
    int32_t id;
    const char* position;
    // The cases touch different members of the settings, so each brings a function that reads its
    // own value.
    std::function<uint64_t(const Settings&)> setting;
    uint64_t stored;
  };
  // Positions outside a slider's range are held to it: 30 becomes a blink time of 50, a frame
  // width of 0 becomes 1 and 9 becomes 6. The blink slider differs at its top end, where 2500 is
  // stored as 0 and means no blinking.
  const Case cases[] = {
      {3, 6220, "30", [](const Settings& s) { return s.edit.blink; }, 50},
      {3, 6220, "2500", [](const Settings& s) { return s.edit.blink; }, 0},
      {3, 6220, "1200", [](const Settings& s) { return s.edit.blink; }, 1200},
      {3, 6656, "0", [](const Settings& s) { return s.view.frame_width; }, 1},
      {3, 6656, "9", [](const Settings& s) { return s.view.frame_width; }, 6},
      {6, 6224, "1", [](const Settings& s) { return s.edit.center_divisor; }, 3},
      {6, 6224, "12", [](const Settings& s) { return s.edit.center_divisor; }, 9},
      {6, 6233, "40", [](const Settings& s) { return s.view.border_width; }, 30},
      {3, 6218, "3", [](const Settings& s) { return s.edit.caret_width; }, 3},
  };
  for (const Case& c : cases) {
    open(c.page);
    choose(c.id, c.position);
    EXPECT_EQ(c.setting(state.settings), c.stored) << c.id << " at " << c.position;
  }
  open(6);
  choose(6224, "12");
  // The label next to the slider shows the value that was stored, not the position asked for.
  EXPECT_EQ(value(6244), "9");
  // Sliders are written by the next save, not at every move.
  fs::remove(root / "config.json");
  open(6);
  choose(6224, "5");
  EXPECT_FALSE(config_written());
  // The blink slider shows no blinking at the slow end.
  state.settings.edit.blink = 0;
  // A stored caret width beyond the slider's end is shown at the last position, 3.
  state.settings.edit.caret_width = 7;
  open(3);
  EXPECT_EQ(value(6220), "2500");
  EXPECT_EQ(value(6218), "3");
}

TEST_F(Preferences, EdgeColumnsAreReadAllOrNothing) {
  struct Case {
    const char* text;
    std::vector<uint64_t> edges;
    bool background_enabled;
  };
  // The order matters, since a refused text must leave the previous columns. After "80" has stored
  // one column, "80 abc", "0" and "9000" all keep it, with no part of the text taken. Repeated
  // columns are dropped, so "80 120 80" gives 80 and 120. The ideographic space separates like a
  // plain one. The background option is enabled with exactly one column.
  const Case cases[] = {{"80 120 80", {80, 120}, false},
                        {"80", {80}, true},
                        {"80 abc", {80}, true},
                        {"0", {80}, true},
                        {"9000", {80}, true},
                        {"+100\u3000 120", {100, 120}, false},
                        {"", {}, false}};
  open(6);
  for (const Case& c : cases) {
    choose(6238, c.text);
    EXPECT_EQ(state.settings.view.edges, c.edges) << c.text;
    EXPECT_EQ(enabled(6213), c.background_enabled) << c.text;
  }
  state.settings.view.edges = {80, 120};
  open(6);
  EXPECT_EQ(value(6238), "80 120");
}

TEST_F(Preferences, CustomColourPromptTakesSixHexDigits) {
  open(4);
  // Each click takes the next answer. The first is trimmed, loses its hashes and is stored. The
  // second has four digits and the third seven, so both raise a message and change nothing. The
  // last is a cancel, which stays silent, hence two boxes in all.
  fake_host().prompt_answers = {std::string("  ##ff8000 "), std::string("#ff80"), std::string("#ff80001"),
                                std::nullopt};
  click(6251);
  EXPECT_EQ(state.settings.view.eol_color, 0xFF8000u);
  click(6251);
  click(6257);
  EXPECT_EQ(state.settings.view.control_color, 0xFFB56Au);
  click(6251);  // cancelled
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Enter six hexadecimal digits.", "Enter six hexadecimal digits."}));
  EXPECT_EQ(saved().view.eol_color, 0xFF8000u);
}

TEST_F(Preferences, MarginsPageChoicesAndPadding) {
  state.settings.edit.padding = 4;
  open(6);
  // One click sets two settings: folding is turned on and its style becomes 2.
  click(6203);
  EXPECT_TRUE(state.settings.folds);
  EXPECT_EQ(state.settings.view.folder, 2u);
  EXPECT_EQ(value(6203), "1");
  EXPECT_EQ(value(6205), "0");
  // Left and right padding are stored apart, so the right one keeps its 4.
  choose(6240, "10");
  EXPECT_EQ(state.settings.edit.padding, 10u);
  EXPECT_EQ(state.settings.view.padding_right, 4u);
  // With folding off, the page shows the choice for none even though the style is still stored.
  state.settings.folds = false;
  open(6);
  EXPECT_EQ(value(6226), "1");
  EXPECT_EQ(value(6203), "0");
  EXPECT_EQ(value(6241), "4");
}

TEST_F(Preferences, ChangeHistoryFromOffWaitsForTheNextStart) {
  state.settings.history = false;
  state.settings.view.indicator = false;
  open(6);
  // Both options need the restart, but the message appears once. The file receives both as true
  // while the running program still has history off.
  click(6223);
  click(6296);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Restart Pellucor to enable change history."});
  EXPECT_FALSE(state.settings.history);
  const Settings s = saved();
  EXPECT_TRUE(s.history);
  EXPECT_TRUE(s.view.indicator);
  open(6);
  EXPECT_EQ(value(6223), "1");  // the pending choice is shown
}

TEST_F(Preferences, MultiEditingEnablesColumnSelection) {
  state.settings.edit.multiple = false;
  open(4);
  EXPECT_FALSE(enabled(6523));
  click(6522);
  EXPECT_TRUE(enabled(6523));
  // Two controls share one stored mode: 6249 alone stores 0, and ticking 6250 as well makes it 2.
  // Reopening the page has to recover both controls from that 2.
  click(6249);
  EXPECT_EQ(state.settings.view.eol_mode, 0u);
  click(6250);
  EXPECT_EQ(state.settings.view.eol_mode, 2u);
  open(4);
  EXPECT_EQ(value(6249), "1");
  EXPECT_EQ(value(6250), "1");
}

// ---- the option pages ----

TEST_F(Preferences, SmartHighlightingOptionsExcludeEachOther) {
  open(13);
  // Ticking one of the two options clears the other, both in the settings and on the page.
  click(6339);
  EXPECT_TRUE(state.settings.edit.smart_find);
  EXPECT_FALSE(state.settings.edit.smart_word);
  EXPECT_EQ(value(6338), "0");
  click(6332);
  EXPECT_FALSE(state.settings.edit.smart_find);
  EXPECT_EQ(value(6339), "0");
  click(6326);  // off: its options disabled
  EXPECT_FALSE(enabled(6332));
}

TEST_F(Preferences, OptionFieldsTakeOnlyTheirRange) {
  struct Case {
    uint32_t page;
    int32_t id;
    const char* typed;
    std::function<uint64_t(const Settings&)> setting;
    uint64_t stored;
  };
  // Number fields refuse a value out of range and keep the last good one, so each refused case
  // expects the number stored by the case before it: 1025 leaves 1024. The first field accepts 0,
  // while 6915 and 7145 do not. The slider 6873 behaves differently and moves to the nearest end,
  // so 0 becomes 1 and 15 becomes 9.
  const Case cases[] = {
      {15, 6911, "1024", [](const Settings& s) { return s.find.threshold; }, 1024},
      {15, 6911, "1025", [](const Settings& s) { return s.find.threshold; }, 1024},
      {15, 6911, "0", [](const Settings& s) { return s.find.threshold; }, 0},
      {15, 6915, "16383", [](const Settings& s) { return s.find.fill_limit; }, 16383},
      {15, 6915, "0", [](const Settings& s) { return s.find.fill_limit; }, 16383},
      {15, 6915, "16384", [](const Settings& s) { return s.find.fill_limit; }, 16383},
      {20, 7145, "2046", [](const Settings& s) { return s.edit.large_mb; }, 2046},
      {20, 7145, "0", [](const Settings& s) { return s.edit.large_mb; }, 2046},
      {20, 7145, "3000", [](const Settings& s) { return s.edit.large_mb; }, 2046},
      {17, 6873, "0", [](const Settings& s) { return s.completion_min; }, 1},
      {17, 6873, "15", [](const Settings& s) { return s.completion_min; }, 9},
  };
  for (const Case& c : cases) {
    open(c.page);
    choose(c.id, c.typed);
    EXPECT_EQ(c.setting(state.settings), c.stored) << c.id << " " << c.typed;
  }
  EXPECT_EQ(saved().edit.large_mb, 2046u);
}

TEST_F(Preferences, CompletionChoicesAndCharacters) {
  open(17);
  click(6809);
  EXPECT_EQ(state.settings.edit.completion_type, 1u);
  EXPECT_FALSE(enabled(6824));
  // Switching completion off also clears and disables the options that depend on it.
  click(6808);  // completion off
  EXPECT_FALSE(state.settings.completion);
  EXPECT_FALSE(state.settings.edit.brief);
  for (int32_t id : {6809, 6810, 6816, 6872}) EXPECT_EQ(value(id), "0") << id;
  EXPECT_FALSE(enabled(6870));
  // The last character typed is taken, so "ab" stores b. A space or a character outside ASCII,
  // such as the two UTF-8 bytes used below, stores no character.
  choose(6861, "ab");
  EXPECT_EQ(state.settings.edit.custom_pairs[0].first, U'b');
  choose(6862, "a ");
  EXPECT_EQ(state.settings.edit.custom_pairs[0].second, U'\0');
  choose(6868, "\xC3\xA9");
  EXPECT_EQ(state.settings.edit.custom_pairs[2].second, U'\0');
  state.settings.completion = true;
  state.settings.edit.completion_type = 1;
  state.settings.edit.ignore_numbers = true;
  state.settings.completion_min = 12;
  // Three settings are shown differently from how they are stored: ignoring numbers appears
  // unticked with this completion type although it is on, and the slider stops at 9 while 6812
  // shows the stored 12.
  open(17);
  EXPECT_EQ(value(6824), "0");
  EXPECT_EQ(value(6873), "9");
  EXPECT_EQ(value(6812), "12");
  EXPECT_EQ(value(6861), "b");
}

TEST_F(Preferences, DelimiterPageKeepsPunctuationOnly) {
  open(19);
  click(6163);
  EXPECT_TRUE(enabled(6164));
  // Letters, digits and non-ASCII characters are removed and the order of the rest is kept.
  choose(6164, "a-b_c!é9");
  EXPECT_EQ(state.settings.edit.extra_word, "-_!");
  // Again the last character counts, so x is passed over for the bracket. A space is refused and
  // leaves the closing delimiter as it was.
  choose(6253, "x[");
  EXPECT_EQ(state.settings.edit.delimiters.first, U'[');
  choose(6254, " ");
  EXPECT_EQ(state.settings.edit.delimiters.second, U')');
  EXPECT_EQ(saved().edit.extra_word, "-_!");
}

TEST_F(Preferences, AdvancedSearchOptionsAreSavedAtOnce) {
  open(15);
  click(6921);
  EXPECT_TRUE(dialog(20).open);
  EXPECT_EQ(dialog(20).focus, 81);
  click(188, 20);
  EXPECT_TRUE(state.settings.find.regex_back);
  EXPECT_TRUE(saved().find.regex_back);
}

// ---- new documents, indentation ----

TEST_F(Preferences, NewDocumentEncodingChoices) {
  open(7);
  EXPECT_EQ(value(6407), "1");
  EXPECT_FALSE(enabled(6422));
  // Set after the page was built, to show that clicking the encoding already chosen keeps this
  // option, whereas moving to another one clears it.
  state.settings.open_ansi_as_utf8 = true;
  click(6407);
  EXPECT_TRUE(state.settings.open_ansi_as_utf8);
  click(6408);
  EXPECT_FALSE(state.settings.open_ansi_as_utf8);
  EXPECT_FALSE(enabled(6420));
  click(6421);
  // Position 0 of this list is code page 1250. Choosing from the list clears the five encoding
  // buttons, as a legacy code page replaces them.
  choose(6422, "0");
  EXPECT_EQ(state.settings.new_encoding, (Encoding{EncodingKind::Legacy, 1250}));
  for (int32_t id = 6406; id <= 6410; ++id) EXPECT_EQ(value(id), "0") << id;
  EXPECT_TRUE(enabled(6422));
  EXPECT_EQ(saved().new_encoding.code_page, 1250);
  click(6403);
  EXPECT_EQ(state.settings.new_eol, 2u);
}

TEST_F(Preferences, NewDocumentLanguageList) {
  open(7);
  const auto* list = control(6412);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->items.front(), "None (Normal Text)");
  // The entries stand in the order of the list, each as the stored name followed by the label
  // shown, so one index serves both.
  const auto entries = prefs::default_language_entries(state);
  size_t python = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].second == "Python") python = i;
  // Position 0 is the plain text entry, so 0 can serve here as not found.
  ASSERT_NE(python, 0u);
  choose(6412, std::to_string(python));
  EXPECT_EQ(state.settings.new_language, entries[python].first);
  open(7);
  EXPECT_EQ(value(6412), std::to_string(python));
}

TEST_F(Preferences, IndentationSizesAndLanguageEntries) {
  open(12);
  EXPECT_EQ(value(6509), "0");
  EXPECT_FALSE(control(6510)->visible);
  struct Case {
    const char* typed;
    uint64_t tab;
  };
  // Sizes from 1 to 99 are taken and others are ignored. After 99 is stored, "+4" brings the size
  // back to 4, which the copy of the defaults further down depends on.
  for (const Case& c : {Case{"0", 4}, Case{"100", 4}, Case{"99", 99}, Case{"+4", 4}, Case{"x", 4}}) {
    choose(6513, c.typed);
    EXPECT_EQ(state.settings.tab, c.tab) << c.typed;
  }
  click(6302);
  EXPECT_TRUE(state.settings.spaces);
  click(7163);
  EXPECT_EQ(state.settings.auto_indent.mode, 2);
  click(7164);
  EXPECT_EQ(state.settings.auto_indent.mode, 1);
  // A language without its own indentation follows the default.
  const auto names = prefs::indent_language_names();
  size_t entry = 0;
  // The list starts with an entry for the defaults, so language i stands at i - 1 in the table.
  // The loop ends with the last language that has no indentation of its own.
  for (size_t i = 1; i < names.size(); ++i)
    if (!state.settings.indents.count(indentation_table()[i - 1].name)) entry = i;
  ASSERT_NE(entry, 0u);
  const std::string language = indentation_table()[entry - 1].name;
  choose(6509, std::to_string(entry));
  EXPECT_TRUE(control(6510)->visible);
  EXPECT_EQ(value(6510), "1");
  EXPECT_FALSE(enabled(6513));
  // While the language follows the defaults, a typed size must not create an entry for it.
  choose(6513, "7");
  EXPECT_FALSE(state.settings.indents.count(language));
  click(6510);  // unticked: the defaults copied
  ASSERT_TRUE(state.settings.indents.count(language));
  // Size 4 and spaces come from the default page as changed earlier in this test, which proves
  // that the current defaults are copied and not the built-in ones.
  EXPECT_EQ(state.settings.indents.at(language), (Indent{4, true, false}));
  choose(6513, "2");
  EXPECT_EQ(state.settings.indents.at(language).size, 2u);
  EXPECT_EQ(saved().indents.at(language).size, 2u);
  // Leaving the size field shows the stored size again.
  set_control(kPrefs, 6513, "");
  // A negated id reports a change of focus on that control instead of an action.
  handle_event(state, kEventDialogAction, kPrefs, -6513, "");
  EXPECT_EQ(value(6513), "2");
}

// ---- folders, recent files, backup ----

TEST_F(Preferences, RecentFilesNumbersAreHeld) {
  for (int i = 0; i < 12; ++i) state.settings.recent.push_back("/r" + std::to_string(i));
  open(9);
  // The limit is held at 30. Lowering it to 5 trims the twelve stored paths at once, not at the
  // next opened file.
  choose(6461, "50");
  EXPECT_EQ(state.settings.recent_limit, 30u);
  EXPECT_EQ(value(6461), "30");
  choose(6461, "5");
  EXPECT_EQ(state.settings.recent.size(), 5u);
  choose(6461, "ab");
  EXPECT_EQ(state.settings.recent_limit, 5u);
  EXPECT_EQ(value(6461), "5");
  EXPECT_FALSE(enabled(6463));  // full path shown
  choose(6463, "40");
  // A length of -1 stands for the full path, and typing a number has no effect until the shortened
  // form is chosen, which starts at 100.
  EXPECT_EQ(state.settings.recent_length, -1);
  click(6427);
  EXPECT_EQ(state.settings.recent_length, 100);
  struct Case {
    const char* typed;
    int32_t stored;
  };
  // Zero, negative numbers and text are ignored, while too large a number is held at 259.
  for (const Case& c : {Case{"0", 100}, Case{"-5", 100}, Case{"300", 259}, Case{"12", 12}, Case{"x", 12}}) {
    choose(6463, c.typed);
    EXPECT_EQ(state.settings.recent_length, c.stored) << c.typed;
  }
  EXPECT_EQ(saved().recent_length, 12);
}

TEST_F(Preferences, BackupPageSnapshotAndInterval) {
  open(16);
  EXPECT_EQ(value(6818), "1");
  // Unlike the recent path length, 0 is raised to 1 here. 7200 is held at 3600, and an empty field
  // keeps what was stored.
  for (auto [typed, stored] : {std::pair{"0", 1u}, std::pair{"7200", 3600u}, std::pair{"", 3600u}}) {
    choose(6820, typed);
    EXPECT_EQ(state.settings.interval, stored) << typed;
  }
  click(6309);  // no session: no snapshot either
  EXPECT_FALSE(state.settings.snapshot);
  EXPECT_FALSE(enabled(6818));
  EXPECT_FALSE(enabled(6820));
  state.settings.session = state.settings.snapshot = true;
  // Running without a session overrides the saved settings: both are on, yet the snapshot box is
  // shown unticked and its interval is disabled.
  state.no_session = true;
  open(16);
  EXPECT_EQ(value(6818), "0");
  EXPECT_FALSE(enabled(6820));
  click(6317);
  EXPECT_TRUE(state.settings.backup);
  EXPECT_TRUE(state.settings.backup_verbose);
  EXPECT_TRUE(enabled(6804));
  EXPECT_FALSE(enabled(6805));
}

TEST_F(Preferences, FolderPickersStoreTheChoiceAndCancelKeepsIt) {
  open(8);
  click(6416);
  EXPECT_TRUE(enabled(6417));
  // The first answer is a cancelled picker and the second a folder, matching the two clicks below.
  host::fake_file_dialogs().answers = {std::nullopt, std::string("/srv/work")};
  click(6418);
  EXPECT_TRUE(state.settings.directory.empty());
  click(6418);
  EXPECT_EQ(state.settings.directory, "/srv/work");
  EXPECT_EQ(value(6417), "/srv/work");
  EXPECT_EQ(host::fake_file_dialogs().calls.back().mode, 2);
  EXPECT_EQ(saved().directory, "/srv/work");
}

// ---- print, instances, misc ----

TEST_F(Preferences, PrintMarginsAndBands) {
  state.settings.print.bands[1].size = 16;
  open(14);
  EXPECT_EQ(control(6716)->items.back(), "16");
  // Margins are held at 999 and an empty field counts as 0. Text that is no number keeps the
  // stored margin and puts it back in the field.
  choose(6608, "1500");
  EXPECT_EQ(state.settings.print.margin[0], 999);
  choose(6609, "");
  EXPECT_EQ(state.settings.print.margin[1], 0);
  state.settings.print.margin[2] = 12;
  choose(6610, "ab");
  EXPECT_EQ(state.settings.print.margin[2], 12);
  EXPECT_EQ(value(6610), "12");
  // Add does nothing before a band field had the focus.
  choose(6724, "1");
  click(6723);
  EXPECT_EQ(state.settings.print.bands[1].text[1], "");
  // Add inserts into the band field that last had the focus, so the page has to learn of the focus
  // through this event.
  handle_event(state, kEventDialogAction, kPrefs, -6713, "");
  click(6723);
  EXPECT_EQ(state.settings.print.bands[1].text[1], "$(FILE_NAME)");
  EXPECT_EQ(value(6713), "$(FILE_NAME)");
  // The font list's first entry is the default face.
  choose(6704, "0");
  EXPECT_EQ(state.settings.print.bands[0].font, "");
  choose(6704, "2");
  // The list position is looked up in the names kept when the page was built.
  EXPECT_EQ(state.settings.print.bands[0].font, state.preferences.print_font_names[2]);
  click(6707);
  EXPECT_EQ(state.settings.print.bands[0].style, 2);
  EXPECT_FALSE(config_written());  // written by the next save
}

TEST_F(Preferences, CustomDateFormatPreviewsAndIsSavedAtOnce) {
  open(18);
  choose(6173, "dd/MM/yyyy");
  // The preview uses a fixed date, so the result does not depend on the day of the run.
  EXPECT_EQ(value(6174), "26/10/1985");
  EXPECT_TRUE(config_written());
  EXPECT_EQ(saved().timestamp, "dd/MM/yyyy");
  // Another option that saves must not lose the format stored before it.
  click(6152);
  EXPECT_EQ(state.settings.instances, 1);
  EXPECT_EQ(saved().timestamp, "dd/MM/yyyy");
}

TEST_F(Preferences, MiscPageChoicesAndExtensions) {
  open(23);
  EXPECT_EQ(value(6362), "0");
  EXPECT_FALSE(enabled(6362));
  EXPECT_EQ(control(6364), nullptr);  // no update state loaded
  // Positions follow the list of the table test: 0 is the current file, 1 all opened files and 2
  // disabled.
  choose(6347, "1");
  EXPECT_TRUE(state.settings.watch);
  EXPECT_TRUE(state.settings.watch_all);
  choose(6347, "2");
  EXPECT_FALSE(state.settings.watch);
  EXPECT_FALSE(enabled(6313));
  choose(6362, "3");
  // The stored number is not the list position: the fourth entry stores 1.
  EXPECT_EQ(state.settings.technology, 1u);
  // The surrounding spaces are removed before the cut, so all 32 characters kept are letters.
  choose(6321, "  " + std::string(40, 'x') + " ");
  EXPECT_EQ(state.settings.session_ext, std::string(32, 'x'));
  EXPECT_EQ(saved().session_ext, std::string(32, 'x'));
}

// ---- cloud, links, search engine ----

TEST_F(Preferences, LinkStyleFromItsThreeBoxes) {
  open(21);
  // Three boxes are stored as one number. Ticking 6350 gives 4, then 6320 gives 3, and clearing
  // 6319 gives 0 and disables the options below it.
  click(6350);  // underline and full box
  EXPECT_EQ(state.settings.edit.link_style, 4u);
  click(6320);
  EXPECT_EQ(state.settings.edit.link_style, 3u);
  click(6319);
  EXPECT_EQ(state.settings.edit.link_style, 0u);
  EXPECT_FALSE(enabled(6320));
  EXPECT_FALSE(enabled(6265));
  EXPECT_EQ(saved().edit.link_style, 0u);
}

TEST_F(Preferences, SearchEngineAddressIsCut) {
  open(22);
  EXPECT_EQ(value(6273), "1");
  EXPECT_FALSE(enabled(6277));
  click(6276);
  EXPECT_TRUE(enabled(6277));
  choose(6277, std::string(300, 'q'));
  EXPECT_EQ(state.settings.search_engine.custom, std::string(259, 'q'));
  // The cut text is written back, so the field shows what will be used.
  EXPECT_EQ(value(6277), std::string(259, 'q'));
  EXPECT_EQ(saved().search_engine.provider, Provider::Custom);
}

// ---- export ----

TEST_F(Preferences, ExportLeavesOutHistoriesAndKeepsTheRest) {
  state.settings.recent = {"/a"};
  state.settings.find_history = {"x"};
  state.settings.filter_history = {"*.c"};
  state.settings.previous_handlers = {{".c", "other"}};
  const fs::path target = root / "out" / "Pellucor.json";
  fs::create_directories(target.parent_path());
  // The first export is cancelled and must create no file; the second one writes to the target.
  host::fake_file_dialogs().answers = {std::nullopt, target.string()};
  export_preferences(state);
  EXPECT_FALSE(fs::exists(target));
  export_preferences(state);
  EXPECT_EQ(host::fake_file_dialogs().calls.back().title, "Exportar preferencias");
  auto read = read_settings_text(read_file(target));
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read.value().recent.empty());
  EXPECT_TRUE(read.value().find_history.empty());
  EXPECT_TRUE(read.value().previous_handlers.empty());
  // The file filters are kept, although their name resembles the histories that are left out.
  EXPECT_EQ(read.value().filter_history, std::vector<std::string>{"*.c"});
}

// ---- applying ----

TEST(UserShortcuts, TheFirstHolderKeepsAShortcutNoCommandOwns) {
  Settings settings = default_settings();
  const SettingsLookup lookup = build_settings_lookup(Profile::Windows, {});
  ShortcutCode owned = 0;
  // Finds a shortcut with a modifier that a command already owns, whichever the profile defines.
  for (const auto& [code, command] : lookup.keys)
    if (code >= 0x100) owned = code;
  ASSERT_NE(owned, 0);
  const ShortcutCode f5 = 0x74, ctrl_alt_9 = 0x100 | 0x200 | '9';
  ASSERT_FALSE(lookup.keys.count(ctrl_alt_9));
  // F5 stands for a function key, which is valid without a modifier. If a command owns it, another
  // code is used, so that the case does not fail for the wrong reason.
  settings.macros = {{{}, "plain", 'A', {}}, {{}, "f-key", lookup.keys.count(f5) ? ShortcutCode{0x87} : f5, {}},
                     {{}, "first", ctrl_alt_9, {}},  {{}, "second", ctrl_alt_9, {}},
                     {{}, "taken", owned, {}}};
  settings.user_commands = {{{}, "run", ctrl_alt_9, "x"}};
  // Macros are checked in order, then the user commands. The plain letter, the second holder of
  // the same keys, the one owned by a command and the user command are dropped, four in all. They
  // stay in their lists with a key of 0, which means no shortcut.
  const auto dropped = check_user_shortcuts(settings, lookup);
  ASSERT_EQ(dropped.size(), 4u);
  EXPECT_EQ(dropped[0], "Atajo omitido: plain (A)");
  EXPECT_EQ(dropped[1].rfind("Atajo omitido: second (", 0), 0u);
  EXPECT_EQ(dropped[3].rfind("Atajo omitido: run (", 0), 0u);
  EXPECT_EQ(settings.macros[0].key, 0);
  EXPECT_NE(settings.macros[1].key, 0);
  EXPECT_EQ(settings.macros[2].key, ctrl_alt_9);
  EXPECT_EQ(settings.macros[3].key, 0);
  EXPECT_EQ(settings.macros[4].key, 0);
  EXPECT_EQ(settings.user_commands[0].key, 0);
}

TEST_F(Preferences, ApplyingFollowsTheDesktopAndSavesWithOneBoxOfDroppedShortcuts) {
  state.settings.palette.follow = true;
  host::fake_prefers_dark() = true;
  // Letters without a modifier are refused, so both macros are reported, joined into one message
  // instead of a box for each.
  state.settings.macros = {{{}, "a", 'A', {}}, {{}, "b", 'B', {}}};
  apply_preferences(state);
  EXPECT_TRUE(state.settings.dark);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Atajo omitido: a (A)\nAtajo omitido: b (B)"});
  EXPECT_TRUE(saved().dark);
  // The desktop preference is shared by all tests in the process, so it is put back.
  host::fake_prefers_dark() = false;
}

TEST(LanguageNames, MenuTextWithoutMnemonics) {
  EXPECT_EQ(prefs::language_display_name("no such language", false), "no such language");
  EXPECT_EQ(prefs::language_display_name("C++", false), "C++");
  // With default settings no language is excluded, so the second list is empty.
  const auto [offered, left_out] = prefs::split_languages(default_settings());
  EXPECT_TRUE(left_out.empty());
  EXPECT_FALSE(offered.empty());
  for (const std::string& label : offered) EXPECT_EQ(label.find("Markdown (preinstalled"), std::string::npos);
}

TEST_F(Preferences, LanguagesMoveToTheDisabledList) {
  open(11);
  const auto& lists = state.preferences.language_lists;
  ASSERT_FALSE(lists[0].empty());
  // Copied before the click, because moving the language changes the list it came from.
  const std::string first = lists[0][0];
  choose(6501, "0");
  EXPECT_TRUE(enabled(6503));
  click(6503);
  EXPECT_EQ(state.settings.excluded, std::vector<std::string>{first});
  // The moved language is selected in the second list, so the button that moves it back is ready
  // at once, while the first list has lost its selection.
  EXPECT_EQ(value(6502), "0");
  EXPECT_FALSE(enabled(6503));
  EXPECT_TRUE(enabled(6504));
  EXPECT_EQ(saved().excluded, std::vector<std::string>{first});
  click(6507);
  EXPECT_EQ(box_texts().back(), "This option will be changed on the next launch.");
  // The running program keeps its menu layout; the new choice is found in the file alone.
  EXPECT_TRUE(state.settings.bars.compact_languages);
  EXPECT_FALSE(saved().bars.compact_languages);
}

}  // namespace
}  // namespace pellucor
