// The toolbar, the interface images and the tray menu as the menu rebuild
// sends them; the icon store, the colours of the icon sets and the caption
// and shortcut texts they show.
#include "src/desktop/commands/toolbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake/fake_icons.h"
#include "host/fake_host.h"
#include "src/desktop/window/icons.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/commands/menus.h"
#include "tests/every_command_handled.h"

namespace pellucor {
namespace {

class ToolbarBuild : public ::testing::Test {
 public:
  // The fakes and the icon cache are shared by the whole process, so each test starts by emptying
  // them; otherwise images, menu calls or cached drawings of an earlier test would be counted
  // here.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_menus() = {};
    host::fake_icons() = {};
    clear_icon_cache(icon_cache());
    // The tab refers to its document by number, so the same id must be the map key, the document's
    // own id and the tab's.
    const uint64_t id = state.next_document_id++;
    state.documents[id].id = id;
    state.documents[id].name = "new 1";
    Tab tab;
    tab.document = id;
    state.panes[0].tabs.push_back(tab);
    state.settings.spanish = false;
    state.settings_lookup = build_settings_lookup(Profile::Windows, {});
    handle_every_table_command();
  }

  // The toolbar entries of the last rebuild: id >= 0.
  std::vector<host::FakeIcons::Image> toolbar() {
    // Separators are sent with id 0 and so pass the filter, while the tab and panel images have
    // negative ids. The order of sending is kept, which lets a test compare entry i with catalogue
    // row i.
    std::vector<host::FakeIcons::Image> out;
    for (const auto& image : host::fake_icons().images)
      if (image.id >= 0) out.push_back(image);
    return out;
  }
  // Only the images are cleared first. Menu calls pile up over several rebuilds, so a test that
  // reads them must find the last run itself or clear them.
  void rebuild() {
    host::fake_icons().images.clear();
    refresh_menus(state);
  }

  AppState state;
};

TEST_F(ToolbarBuild, ButtonsAndSeparatorsFollowTheToolbarRowsWithTheirToolTips) {
  rebuild();
  const auto buttons = toolbar();
  const auto& rows = commands_catalogue().toolbar;
  // The loop below indexes both lists with i, so a difference in size has to stop the test here.
  ASSERT_EQ(buttons.size(), rows.size());
  size_t separators = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].command.empty()) {
      ++separators;
      EXPECT_EQ(buttons[i].id, 0) << i;
      EXPECT_EQ(buttons[i].svg, "");
      continue;
    }
    EXPECT_EQ(buttons[i].id, static_cast<int32_t>(command_entry_by_name(rows[i].command)->num)) << rows[i].command;
    EXPECT_NE(buttons[i].svg.find("<svg"), std::string::npos) << rows[i].command << " has a drawing";
  }
  // 32 buttons and 9 separators make 41 rows; adding or removing a toolbar row means changing
  // these counts.
  EXPECT_EQ(rows.size() - separators, 32u);
  EXPECT_EQ(separators, 9u);
  struct Tip {
    const char* command;
    bool spanish;
    const char* tip;
  };
  // The shortcut follows the caption in brackets, and a command without one, such as the document
  // map, shows the caption alone.
  const Tip tips[] = {{"IDM_FILE_NEW", false, "New (Ctrl+N)"},
                      {"IDM_FILE_NEW", true, "Nuevo (Ctrl+N)"},
                      {"IDM_EDIT_UNDO", false, "Undo (Ctrl+Z)"},  // the first shortcut only
                      {"IDM_VIEW_DOC_MAP", false, "Document Map"},
                      {"IDM_SEARCH_FIND", false, "Find... (Ctrl+F)"}};
  for (const Tip& t : tips) {
    // The tips are made during the rebuild, so the language must be set before it.
    state.settings.spanish = t.spanish;
    rebuild();
    const int32_t id = static_cast<int32_t>(command_entry_by_name(t.command)->num);
    // Without this flag a button missing from the toolbar would pass, because the comparison in
    // the loop would never run.
    bool found = false;
    for (const auto& b : toolbar())
      if (b.id == id) {
        EXPECT_EQ(b.tip, t.tip);
        found = true;
      }
    EXPECT_TRUE(found) << t.command;
  }
}

TEST_F(ToolbarBuild, TheIconSetChoosesTheDrawingsAndTheDesktopThemeStandsInForTheStandardSet) {
  auto drawing_of = [this](const char* command) {
    const int32_t id = static_cast<int32_t>(command_entry_by_name(command)->num);
    for (const auto& b : toolbar())
      if (b.id == id) return b;
    return host::FakeIcons::Image{};
  };
  // Light: the standard set, with the freedesktop name where there is one.
  rebuild();
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").svg, embedded_icon("std_new_off.ico", 0));
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").theme_name, "document-new");
  EXPECT_EQ(drawing_of("IDM_VIEW_DOC_MAP").theme_name, "");
  // The standard set in dark mode still draws the light files.
  state.settings.dark = true;
  // In these checks set 0 draws the plain file names, 2 those with "filled_" and 4 those with
  // "std_". The last family has no dark variant, so variant 0 is expected even in dark mode.
  state.settings.bars.icons.dark.icons = 4;
  rebuild();
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").svg, embedded_icon("std_new_off.ico", 0));
  // Outline and filled sets: our drawings for the look, never a theme icon.
  state.settings.bars.icons.dark.icons = 0;
  rebuild();
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").svg, embedded_icon("new_off.ico", 1));
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").theme_name, "");
  state.settings.bars.icons.dark.icons = 2;
  rebuild();
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").svg, embedded_icon("filled_new_off.ico", 1));
  // Going from set 2 back to 0 shows that a change of set does not leave the filled drawing
  // behind.
  state.settings.bars.icons.dark.icons = 0;
  rebuild();
  EXPECT_EQ(drawing_of("IDM_FILE_NEW").svg, embedded_icon("new_off.ico", 1)) << "the cache was emptied";
  // A colour of the palette replaces the accent of the drawing.
  state.settings.bars.icons.dark.color = 1;
  rebuild();
  // The dark drawing's own accent is #4CC2FF. Finding the new colour is not enough: the old one
  // must be gone too, or the drawing would be only partly recoloured.
  const std::string red = drawing_of("IDM_FILE_NEW").svg;
  EXPECT_NE(red.find("#E81123"), std::string::npos);
  EXPECT_EQ(red.find("#4CC2FF"), std::string::npos);
}

TEST_F(ToolbarBuild, TabAndPanelImagesAndTheTrayMenuComeWithEveryRebuild) {
  rebuild();
  std::vector<int32_t> stock;
  for (const auto& image : host::fake_icons().images)
    if (image.id < 0) {
      stock.push_back(image.id);
      EXPECT_NE(image.svg.find("<svg"), std::string::npos) << image.id;
    }
  // The whole list is compared, so order and number count as well: 17 images from -7 down to -23,
  // then 6 from -1 down to -6.
  std::vector<int32_t> expected;
  for (int32_t id = -7; id >= -23; --id) expected.push_back(id);
  for (int32_t id = -1; id >= -6; --id) expected.push_back(id);
  EXPECT_EQ(stock, expected);
  auto saved_image = [] {
    for (const auto& image : host::fake_icons().images)
      if (image.id == -1) return image.svg;
    return std::string();
  };
  EXPECT_EQ(saved_image(), embedded_icon("tab_saved", 0));
  state.settings.bars.alternative_tabs = true;
  rebuild();
  EXPECT_EQ(saved_image(), embedded_icon("tab_saved_alt", 0));

  // Each start of a tray menu resets the list, so after the two rebuilds above only the last menu
  // is left to compare. An item with id 0 is a separator and is written as "|".
  std::vector<std::string> tray;
  for (const auto& call : host::fake_menus().calls)
    if (call.kind == kMenuTray) tray = {"begin"};
    else if (call.kind == kMenuTrayItem) tray.push_back(call.id ? std::to_string(call.id) + " " + call.label : "|");
  EXPECT_EQ(tray, (std::vector<std::string>{"begin", "43101 Activate", "|", "43102 New", "43103 New and Paste",
                                            "43104 Open...", "43013 Find in Files...", "|", "43105 Close"}));
}

TEST_F(ToolbarBuild, PopupsOfTheToolbar) {
  const auto& rows = commands_catalogue().toolbar;
  // From the first hidden row: leading and trailing separators dropped.
  std::vector<std::string> names = popup_command_names(1, 7);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "IDM_EDIT_CUT");
  EXPECT_EQ(names.back(), rows.back().command);
  // A first hidden row just past the end means that nothing is hidden, and the list is empty.
  EXPECT_EQ(popup_command_names(1, rows.size()), std::vector<std::string>{});
  // With 0 as first argument the names are a fixed list of view commands; the empty name between
  // them is a separator, kept because it stands between two commands.
  EXPECT_EQ(popup_command_names(0, 0), (std::vector<std::string>{"IDM_VIEW_TAB_SPACE", "IDM_VIEW_EOL", "IDM_VIEW_NPC",
                                                                 "IDM_VIEW_NPC_CCUNIEOL", "", "IDM_VIEW_ALL_CHARACTERS"}));
  // The calls are cleared so that only the popup's own are compared: opening, one item for each of
  // the last two rows, then showing.
  host::fake_menus().calls.clear();
  show_popup_menu(state, 1, rows.size() - 2);
  std::vector<uint32_t> kinds;
  for (const auto& call : host::fake_menus().calls) kinds.push_back(call.kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kMenuPopup, kMenuItem, kMenuItem, kMenuShowPopup}));
}

TEST(IconStore, NamesVariantsAndColours) {
  EXPECT_NE(embedded_icon("new_off.ico", 0), "");
  EXPECT_NE(embedded_icon("new_off.ico", 0), embedded_icon("new_off.ico", 1));
  EXPECT_NE(embedded_icon("new_off.ico", 1).find("#4CC2FF"), std::string::npos) << "the dark look's accent";
  EXPECT_EQ(embedded_icon("New_off.ico", 0), "") << "letter case counts";
  EXPECT_EQ(embedded_icon("no_such.ico", 0), "");
  EXPECT_NE(embedded_icon("std_new_off.ico", 0), "");
  EXPECT_EQ(embedded_icon("std_new_off.ico", 1), "") << "the standard set has no dark variant";
  // Only variants 0 and 1 exist; another number gives an empty text, as an unknown name does.
  EXPECT_EQ(embedded_icon("new_off.ico", 2), "");
  // The set is chosen by putting a prefix before the row's icon name, so a new toolbar command
  // needs a light drawing in each of the three families.
  for (const ToolbarRow& row : commands_catalogue().toolbar) {
    if (row.command.empty()) continue;
    for (const char* family : {"", "filled_", "std_"})
      EXPECT_NE(embedded_icon(family + row.icon, 0), "") << family << row.icon;
  }

  struct Case {
    uint8_t color;
    std::optional<uint32_t> custom;
    bool mono, dark;
    IconColour expected;
  };
  // Colour 8 is the accent, and 9 is the custom colour or, when none is given, the accent. Colour
  // 0 and the unknown 12 give the plain ink, 0x212121 on light and 0xDEDEDE on dark. With colour 0
  // the drawing is recoloured only when mono is set.
  const uint32_t accent = 0x123456;
  const Case cases[] = {
      {1, std::nullopt, false, false, {0xE81123, true}}, {7, std::nullopt, false, true, {0xFFB900, true}},
      {8, std::nullopt, false, false, {accent, true}},   {9, 0xABCDEF, false, false, {0xABCDEF, true}},
      {9, std::nullopt, false, false, {accent, true}},   {0, std::nullopt, false, false, {0x212121, false}},
      {0, std::nullopt, true, true, {0xDEDEDE, true}},   {12, std::nullopt, true, false, {0x212121, true}},
  };
  for (const Case& c : cases) {
    const IconColour got = icon_colour(IconTheme{0, c.color, c.custom, c.mono, 0}, c.dark, accent);
    EXPECT_EQ(got.rgb, c.expected.rgb) << int(c.color);
    EXPECT_EQ(got.recolour, c.expected.recolour) << int(c.color);
  }
  // The accent is written once in small and once in capital letters, since both spellings must be
  // replaced. The ink #212121 changes only when mono is set, and "none" stays in both cases.
  const std::string svg = R"(<path fill="#0078d4" stroke="#212121"/><rect fill="none" stroke="#0078D4"/>)";
  EXPECT_EQ(recolour_toolbar_icon(svg, IconTheme{0, 1, std::nullopt, false, 0}, false, accent),
            R"(<path fill="#E81123" stroke="#212121"/><rect fill="none" stroke="#E81123"/>)");
  EXPECT_EQ(recolour_toolbar_icon(svg, IconTheme{0, 1, std::nullopt, true, 0}, false, accent),
            R"(<path fill="#E81123" stroke="#E81123"/><rect fill="none" stroke="#E81123"/>)");
  // Colour 0 without mono returns the drawing unchanged, down to the letter case of its colours.
  EXPECT_EQ(recolour_toolbar_icon(svg, IconTheme{0, 0, std::nullopt, false, 0}, false, accent), svg);
}

TEST(AccentColour, StandsOutOnTheInterface) {
  // A light accent on a dark interface, and a dark one on a light interface, stay.
  EXPECT_EQ(accent_for_interface(0x4CC2FF, true), 0x4CC2FFu);
  EXPECT_EQ(accent_for_interface(0x003366, false), 0x003366u);
  // A dark accent on a dark interface becomes lighter; a light one on a light interface darker.
  const uint32_t lighter = accent_for_interface(0x003366, true), darker = accent_for_interface(0x99CCFF, false);
  // The sum of the three channels is enough to compare lightness here: 0x003366 gives 0 + 51 + 102
  // = 153 and 0x99CCFF gives 153 + 204 + 255 = 612.
  auto lum = [](uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
  EXPECT_GT(lum(lighter), lum(0x003366u));
  EXPECT_LT(lum(darker), lum(0x99CCFFu));
  // A mid grey just above lightness 47 counts as light.
  EXPECT_EQ(accent_for_interface(0x787878, true), 0x787878u);
  // 0x78 is 120, about 47.06 percent of 255, so the same grey that stays on a dark interface has
  // to change on a light one.
  EXPECT_NE(accent_for_interface(0x787878, false), 0x787878u);
}

TEST(MenuTexts, CaptionsAreShortenedToTheLimit) {
  struct Case {
    const char* text;
    uint64_t limit;
    const char* expected;
  };
  // The limit includes the dots: 5 leaves room for two letters and "...". A limit of 2 leaves only
  // dots, and 0 means no limit. Length is counted in UTF-16 units, so "ñ" is one; the emoji needs
  // two, does not fit beside "a" in the two units left, and is dropped whole.
  const Case cases[] = {
      {"abcdefgh", 5, "ab..."}, {"abcdefgh", 2, ".."},   {"abcdefgh", 0, "abcdefgh"},
      {"abcdefgh", 8, "abcdefgh"}, {"abcdefgh", 7, "abcd..."}, {"añbcdefg", 5, "añ..."},
      // A character beyond the first plane takes two units.
      {"a\xF0\x9F\x98\x80" "bcdef", 5, "a..."},
  };
  for (const Case& c : cases) EXPECT_EQ(truncate_caption(c.text, c.limit), c.expected) << c.text << " " << c.limit;
}

TEST(MenuTexts, PunctuationKeysShowTheCharacterOfTheKeyboardLayout) {
  host::fake_icons() = {};
  // The keys of this map are key codes and the values the characters they type. A control
  // character such as 0x7 gets no entry at all, rather than an empty name.
  host::fake_icons().layout = {{0xBA, 0xF1 /* ñ */}, {0xBF, 0x7 /* not printable */}};
  const KeyChoices layout = keyboard_layout_characters();
  EXPECT_EQ(layout.layout_names.at(0xBA), "ñ");
  EXPECT_EQ(layout.layout_names.count(0xBF), 0u);
  // The low byte holds the key and the bit 0x100 stands for Ctrl.
  const ShortcutCode ctrl_semicolon = 0x100 | 0xBA;
  EXPECT_EQ(shortcut_menu_texts({ctrl_semicolon}, 1, &layout).front(), "Ctrl+ñ");
  // This test has no fixture to clean up for it, so it removes its layout from the shared fake
  // itself.
  host::fake_icons() = {};
}

}  // namespace
}  // namespace pellucor
