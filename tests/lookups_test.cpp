/*
 * Checks the tables that tie commands to shortcuts, and the small helpers around them.
 * build_settings_lookup turns a profile and the user's overrides into two maps, from command to
 * its list of codes and from code to one command, plus a list of conflicts; the menu texts are
 * then made from that same lookup. The other tests cover opening files, merging ranges, listing
 * keys and numbered backups, the last in a temporary folder of its own.
 */
#include "src/desktop/commands/lookups.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/commands.h"
#include "src/desktop/commands/menu_texts.h"

namespace pellucor {
namespace {

// A shortcut code is a key number with the modifier bits combined into it, as in kCtrl | 'X'.
constexpr ShortcutCode kCtrl = kShortcutCtrl, kShift = kShortcutShift;

TEST(SettingsLookup, ClipboardCommandsRegisterTheirUsualKeyFirst) {
  SettingsLookup lookup = build_settings_lookup(Profile::Windows, {});
  // The order matters: menus show the first code of most commands.
  EXPECT_EQ(lookup.commands.at("IDM_EDIT_CUT"), (std::vector<ShortcutCode>{kCtrl | 'X', kShift | 46}));
  EXPECT_EQ(lookup.commands.at("IDM_EDIT_COPY").front(), kCtrl | 'C');
  EXPECT_EQ(lookup.keys.at(kCtrl | 'X'), "IDM_EDIT_CUT");
}

TEST(SettingsLookup, WikipediaSearchMovesToAltF5OutsideTheFirstProfile) {
  struct Case {
    Profile profile;
    ShortcutCode code;
  } cases[] = {{Profile::Windows, 626}, {Profile::Classic, 628}, {Profile::Command, 628}};
  for (const Case& c : cases) {
    SettingsLookup lookup = build_settings_lookup(c.profile, {});
    EXPECT_EQ(lookup.commands.at("RUN_WIKI"), std::vector<ShortcutCode>{c.code}) << int(c.profile);
    EXPECT_EQ(lookup.keys.at(c.code), "RUN_WIKI");
  }
  // An override is taken as the user wrote it, under the profile's rules.
  SettingsLookup lookup = build_settings_lookup(Profile::Classic, {{"RUN_WIKI", {626}}});
  // The expected value goes through the same translation, since a profile may map the written code
  // to another one.
  EXPECT_EQ(lookup.commands.at("RUN_WIKI"), std::vector<ShortcutCode>{effective_shortcut_code(Profile::Classic, 626)});
}

TEST(SettingsLookup, AnOverrideTakingAnotherCommandsKeyIsOneConflictAndTheSecondPassWins) {
  SettingsLookup plain = build_settings_lookup(Profile::Windows, {});
  const ShortcutCode open = kCtrl | 'O';
  ASSERT_EQ(plain.keys.at(open), "IDM_FILE_OPEN");
  SettingsLookup lookup = build_settings_lookup(Profile::Windows, {{"IDM_FILE_NEW", {open, 0}}});
  // Counted against a build without overrides, so conflicts among the built-in shortcuts do not
  // disturb the test.
  ASSERT_EQ(lookup.conflicts.size(), plain.conflicts.size() + 1);
  EXPECT_NE(std::find(lookup.conflicts.begin(), lookup.conflicts.end(), "Ctrl+O \u2014 IDM_FILE_NEW / IDM_FILE_OPEN"),
            lookup.conflicts.end());
  // In a conflict the two maps disagree: IDM_FILE_NEW still lists Ctrl+O, but pressing it runs
  // IDM_FILE_OPEN.
  EXPECT_EQ(lookup.keys.at(open), "IDM_FILE_OPEN");
  EXPECT_EQ(lookup.commands.at("IDM_FILE_NEW"), std::vector<ShortcutCode>{open});  // the 0 is dropped
  // An override replaces the command's own keys instead of adding to them, so Ctrl+N is left
  // without a command.
  EXPECT_FALSE(lookup.keys.contains(kCtrl | 'N'));
}

// Only the last extension of the file name counts, in either case: "a.tar.json" goes by json, and
// the dot in the folder "/d.txt" gives Makefile none. Having an extension is not enough, as
// run.bat shows; an empty one or one that is not valid UTF-8 asks as well.
TEST(Lookups, OpeningWithTheDefaultApplicationAsksForUnknownTypes) {
  struct Case {
    const char* path;
    bool ask;
  } cases[] = {{"/d/readme.MD", false}, {"/d/a.tar.json", false}, {"/d/page.html", false}, {"/d/run.bat", true},
               {"/d/Makefile", true},   {"/d.txt/Makefile", true}, {"/d/name.", true},       {"/d/x.\xff", true},
               {"/d/a.yaml", false}};
  for (const Case& c : cases) EXPECT_EQ(needs_open_confirmation(c.path), c.ask) << c.path;
}

TEST(Lookups, RangesMergeSortedAndDisjoint) {
  using R = std::vector<std::pair<uint64_t, uint64_t>>;
  // {5, 2} is turned into {2, 5} and takes in {2, 3}; {7, 7} is empty and drops out.
  EXPECT_EQ(merge_ranges({{5, 2}, {2, 3}, {7, 7}, {9, 12}}), (R{{2, 5}, {9, 12}}));
  EXPECT_EQ(merge_ranges({{4, 6}, {1, 4}}), (R{{1, 6}}));  // touching ranges join
  EXPECT_EQ(merge_ranges({}), R{});
  R many;
  // Built in descending order with gaps of 5, so the ranges need sorting but none may join.
  for (uint64_t i = 30; i > 0; --i) many.emplace_back(i * 10, i * 10 + 5);
  R merged = merge_ranges(many);
  ASSERT_EQ(merged.size(), 30u);
  EXPECT_EQ(merged.front(), (std::pair<uint64_t, uint64_t>{10, 15}));
  EXPECT_EQ(format_preference_value(4294967295u), "4294967295");
}

TEST(Lookups, KeyListOffersLayoutKeysOnlyWhenPrintable) {
  // The callback tells whether the keyboard layout prints a key; refusing all of them leaves the
  // fixed part of the list.
  KeyList plain = assignable_shortcut_keys([](uint16_t) { return false; });
  ASSERT_FALSE(plain.keys.empty());
  EXPECT_EQ(plain.keys.front(), 0);
  EXPECT_EQ(plain.keys.back(), 108);
  EXPECT_EQ(plain.position.at('A'), plain.position.at('0') + 10);
  EXPECT_FALSE(plain.position.contains(223));
  KeyList all = assignable_shortcut_keys([](uint16_t key) { return key != 230; });
  EXPECT_EQ(all.keys.size(), plain.keys.size() + 3 + 26 + 4 + 14);
  EXPECT_EQ(all.keys[plain.keys.size()], 223);
  // The position map must be the exact inverse of the list; a key listed twice would fail at one
  // of its two places.
  for (size_t i = 0; i < all.keys.size(); ++i) EXPECT_EQ(all.position.at(all.keys[i]), i);
}

TEST(Lookups, NumberedBackupNeverOverwrites) {
  // The process id keeps test runs at the same time out of each other's folder.
  auto root = std::filesystem::temp_directory_path() / ("pellucor-backup-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::string rules = (root / "cpp.xml").string();
  std::ofstream(rules) << "<rules/>";
  ASSERT_TRUE(write_numbered_backup(rules));
  // "cpp.xml.bak" is taken by now, so the second copy gets a number before the ending.
  ASSERT_TRUE(write_numbered_backup(rules));
  // A missing file reads as an empty text, so the comparisons below also fail when a backup was
  // not made.
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_EQ(read(root / "cpp.xml.bak"), "<rules/>");
  EXPECT_EQ(read(root / "cpp.xml.1.bak"), "<rules/>");
  EXPECT_FALSE(write_numbered_backup((root / "absent.xml").string()));
  std::filesystem::remove_all(root);
}

TEST(MenuTexts, UndoShowsEveryShortcutOtherCommandsTheirFirst) {
  SettingsLookup lookup = build_settings_lookup(Profile::Windows, {});
  EXPECT_EQ(menu_shortcut_text(lookup, "IDM_EDIT_UNDO"), "Ctrl+Z / Alt+Backspace");  // through SCI_UNDO
  EXPECT_EQ(menu_shortcut_text(lookup, "IDM_EDIT_COPY"), "Ctrl+C");
  EXPECT_EQ(first_shortcut_text(lookup, "IDM_EDIT_UNDO"), "Ctrl+Z");
  EXPECT_EQ(menu_shortcut_text(lookup, "NO_SUCH_COMMAND"), "");
  // The redirect to SCI_UNDO must also cope with a lookup that holds no commands.
  EXPECT_TRUE(command_keys(SettingsLookup{}, "IDM_EDIT_UNDO").empty());
}

TEST(MenuTexts, AcceleratorMarksGo) {
  struct Case {
    const char* in;
    // Read from the left, a doubled mark gives one "&" and a single one vanishes: in "a&&&b" the
    // first two make "&" and the third is dropped.
    const char* out;
  } cases[] = {{"&File", "File"}, {"Save &&Close", "Save &Close"}, {"a&&&b", "a&b"}, {"Plain", "Plain"}};
  for (const Case& c : cases) EXPECT_EQ(plain_menu_text(c.in), c.out);
}

TEST(MenuTexts, CommandIndexes) {
  ASSERT_NE(find_command_by_number(42001), nullptr);
  EXPECT_EQ(find_command_by_number(42001)->id, "IDM_EDIT_CUT");
  EXPECT_EQ(command_by_name("IDM_EDIT_CUT")->num, 42001u);
  EXPECT_EQ(find_command_by_number(1), nullptr);
  EXPECT_EQ(command_redirected_here("IDM_EDIT_UNDO"), std::optional<std::string>("SCI_UNDO"));
  EXPECT_EQ(command_redirected_here("IDM_FILE_NEW"), std::nullopt);
}

}  // namespace
}  // namespace pellucor
