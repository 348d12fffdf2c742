/*
 * Checks the list of open tabs at two levels: ordering and texts on hand-made entries, then the
 * dialog's commands on real documents. For the commands the fixture opens three temporary files, a
 * test marks rows in the fake list panel, and run_windows_dialog acts on the marked rows. Results
 * are read back from the panel's cells, the files on disk, the recent files and the state. Rows
 * are marked by position, so a test marks them again before each command.
 */
#include "src/desktop/documents/windows_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/documents/tabs.h"
#include "engine/src/editing.h"

namespace pellucor {
namespace {

// Leaving out the time gives an entry without one, which is not the same as a time of 0.
TabEntry entry(std::string name, std::string folder, uint64_t size = 0, std::optional<int64_t> time = std::nullopt,
               uint64_t id = 0) {
  TabEntry e;
  e.name = std::move(name);
  e.folder = std::move(folder);
  e.size = size;
  e.modified_time = time;
  e.id = id;
  return e;
}

TEST(WindowsDialogOrder, ColumnsTiesAndDirections) {
  // Columns 0 to 4 are name, path, type, size and modified time. Sizes compare as numbers: 10
  // comes after 2, where a comparison as text would put it first.
  struct Case {
    TabEntry a, b;
    uint32_t column;
    bool descending;
    bool before;
  } cases[] = {
      {entry("file9", "/w/"), entry("file10", "/w/"), 0, false, true},  // digit runs by value
      {entry("B.txt", "/w/"), entry("a.txt", "/w/"), 0, false, false},  // A to Z without case
      {entry("x", "/a/", 10), entry("x", "/b/", 2), 3, false, false},
      {entry("x", "/a/", 10), entry("x", "/b/", 2), 3, true, true},
      // Without a time sorts first ascending and last descending.
      {entry("x", "/a/"), entry("x", "/b/", 0, 5), 4, false, true},
      {entry("x", "/a/"), entry("x", "/b/", 0, 5), 4, true, false},
      {entry("x", "/a/", 0, 9), entry("x", "/b/", 0, 5), 4, false, false},
      // Equal names fall back on the full paths, reversed with the direction.
      {entry("same", "/b/"), entry("same", "/a/"), 0, false, false},
      {entry("same", "/b/"), entry("same", "/a/"), 0, true, true},
      {entry("a", "/w/"), entry("b", "/"), 1, false, false},  // "/w/a" after "/b"
  };
  for (const Case& c : cases)
    EXPECT_EQ(compare_tab_entries(c.a, c.b, c.column, c.descending), c.before)
        << c.a.folder << c.a.name << " " << c.b.folder << c.b.name << " column " << c.column;
  // An entry never comes before its equal, in either direction. Sorting relies on this, and
  // getting the descending order by negating the ascending answer would break it.
  EXPECT_FALSE(compare_tab_entries(entry("a", "/"), entry("a", "/"), 0, false));
  EXPECT_FALSE(compare_tab_entries(entry("a", "/"), entry("a", "/"), 0, true));
}

TEST(WindowsDialogTexts, RowsHeadersAndCopies) {
  TabEntry both = entry("a.txt", "/work/", 10, std::nullopt, 1);
  both.modified = true;
  both.read_only = true;
  TabEntry locked = entry("b.txt", "/work/", 0, std::nullopt, 2);
  locked.read_only = true;
  const TabEntry fresh = entry("new 1", "", 0, std::nullopt, 3);
  // An unsaved change takes the only mark: a tab both modified and read-only shows the star and
  // not [Read Only].
  EXPECT_EQ(format_tab_row(both), (std::vector<std::string>{"a.txt*", "/work/", "", "10", ""}));
  EXPECT_EQ(format_tab_row(locked)[0], "b.txt [Read Only]");
  EXPECT_EQ(format_tab_row(fresh)[0], "new 1");
  // A stamp's time in the local time zone.
  const TabEntry stamped = entry("c", "/", 0, int64_t{116444736000000000} + int64_t{86400} * 10'000'000);
  EXPECT_EQ(format_tab_row(stamped)[4].size(), 19u);
  // The local time zone decides the day and the hour, so only the year and month are compared.
  EXPECT_EQ(format_tab_row(stamped)[4].substr(0, 8), "1970-01-");

  const std::vector<TabEntry> entries = {fresh, both, locked};
  // The numbers are entry ids, not rows. The lines follow the order of the entries, so id 3 comes
  // first here. An entry without a folder is copied as its bare name even when full paths are
  // asked for.
  EXPECT_EQ(tab_list_copy_text(entries, {1, 3}, true), "new 1\r\n/work/a.txt\r\n");
  EXPECT_EQ(tab_list_copy_text(entries, {1, 3}, false), "new 1\r\na.txt\r\n");
  EXPECT_EQ(tab_list_copy_text(entries, {}, true), "");

  // A new dialog state is sorted by no column, so each header carries the neutral arrow.
  TabDialogState dialog;
  EXPECT_EQ(tab_list_headers(dialog, false),
            (std::vector<std::string>{"\u21F5 Name", "\u21F5 Path", "\u21F5 Type", "\u21F5 Size",
                                      "\u21F5 Modified time"}));
  // Only the sorted column changes its arrow: direction 1 points up and 0 points down.
  dialog.sort_column = 3;
  dialog.direction = 1;
  EXPECT_EQ(tab_list_headers(dialog, true)[3], "\u25B3 Tama\u00F1o");
  EXPECT_EQ(tab_list_headers(dialog, true)[0], "\u21F5 Nombre");
  dialog.direction = 0;
  EXPECT_EQ(tab_list_headers(dialog, false)[3], "\u25BD Size");
}

namespace fs = std::filesystem;

// Three files f1.txt to f3.txt ("text") open on the real views in pane 0, the
// first and the third with unsaved changes.
class WindowsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    char tmpl[] = "/tmp/pellucor-windows-XXXXXX";
    root = ::mkdtemp(tmpl);
    state.settings.spanish = false;
    for (int n : {1, 2, 3}) {
      const fs::path file = root / ("f" + std::to_string(n) + ".txt");
      std::ofstream(file) << "text";
      ASSERT_TRUE(open_paths(state, file.string()));
      ids.push_back(active_tab(state)->document);
      // Typing goes in at the start of the view, so a saved file reads "1text" and an unsaved one
      // is still "text" on disk.
      if (n != 2) insert_text(pane_view(0), "1");
    }
    activate_pane(state, 0, 0);
  }
  void TearDown() override { fs::remove_all(root); }
  // One byte for each row, not zero when the row is selected.
  void select(std::vector<uint8_t> rows) { host::fake_zones().list_panels[19].selected = std::move(rows); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    const auto& panel = host::fake_zones().list_panels.at(19);
    // The cells lie in one flat list, five to a row, with the name first.
    for (size_t i = 0; i < panel.cells.size(); i += 5) out.push_back(panel.cells[i]);
    return out;
  }
  std::string on_disk(int n) const {
    std::ifstream in(root / ("f" + std::to_string(n) + ".txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The paths of the closed files, most recent first.
  std::vector<std::string> closed() {
    std::vector<std::string> out;
    for (const RecentFile& r : recent_files(state)) out.push_back(fs::path(r.path).filename().string());
    return out;
  }
  fs::path root;
  std::vector<uint64_t> ids;
  AppState state;
};

TEST_F(WindowsDialogTest, SaveTakesOnlyTheModifiedAndCloseStopsAtACancelledQuestion) {
  show_windows_dialog(state);
  EXPECT_EQ(names(), (std::vector<std::string>{"f1.txt*", "f2.txt", "f3.txt*"}));
  // Saving the second would write its text over what is on disk now.
  std::ofstream(root / "f2.txt") << "changed outside";
  select({1, 1, 1});
  run_windows_dialog(state, 7002);
  EXPECT_EQ(on_disk(1), "1text");
  EXPECT_EQ(on_disk(2), "changed outside");
  EXPECT_EQ(on_disk(3), "1text");
  EXPECT_EQ(names(), (std::vector<std::string>{"f1.txt", "f2.txt", "f3.txt"}));
  EXPECT_EQ(state.panes[0].active, 0u);  // the active tab again
  ASSERT_TRUE(state.tab_dialog.has_value());

  // The user cancels the question of the second document: the third stays.
  activate_pane(state, 0, 1);
  // After the save the second document is the only modified one, so closing asks about it alone.
  insert_text(pane_view(0), "2");
  activate_pane(state, 0, 0);
  select({1, 1, 1});
  run_windows_dialog(state, 7003);
  // With no answer queued the question counts as cancelled. The first document had nothing to ask
  // and is already closed; the loop stops here.
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_NE(host::fake_host().boxes[0].text.find("f2.txt"), std::string::npos);
  EXPECT_EQ(closed(), (std::vector<std::string>{"f1.txt"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"f2.txt*", "f3.txt"}));
  // The row at the place of the first selected one is selected.
  EXPECT_EQ(host::fake_zones().list_panels.at(19).selected, (std::vector<uint8_t>{1, 0}));
}

TEST_F(WindowsDialogTest, PinnedTabsStayAndClosingEveryTabClosesTheDialog) {
  // The second row is selected along with the others, so only the pin can keep it open.
  state.panes[0].tabs[1].pinned = true;
  show_windows_dialog(state);
  select({1, 1, 1});
  host::fake_host().box_answers = {1, 1};  // the changes of both are not saved
  run_windows_dialog(state, 7003);
  EXPECT_EQ(on_disk(1), "text");
  // The first tab is closed before the third, so the third is the more recent of the two.
  EXPECT_EQ(closed(), (std::vector<std::string>{"f3.txt", "f1.txt"}));
  ASSERT_TRUE(state.tab_dialog.has_value());
  EXPECT_EQ(names(), (std::vector<std::string>{"f2.txt"}));

  // The last tab gives way to a new empty document: the dialog closes.
  state.panes[0].tabs[0].pinned = false;
  select({1});
  run_windows_dialog(state, 7003);
  EXPECT_EQ(closed(), (std::vector<std::string>{"f2.txt", "f3.txt", "f1.txt"}));
  EXPECT_FALSE(state.tab_dialog.has_value());
  EXPECT_FALSE(host::fake_dialogs().dialogs[19].open);
}

TEST_F(WindowsDialogTest, ActivateNeedsExactlyOneRowAndHeaderClicksCycleTheDirection) {
  show_windows_dialog(state);
  EXPECT_EQ(host::fake_dialogs().dialogs[19].title, "Windows - Total documents:  3");
  // Two selected rows leave it open which tab is meant, so the command does nothing and the dialog
  // stays.
  select({0, 1, 1});
  run_windows_dialog(state, 1);
  EXPECT_TRUE(state.tab_dialog.has_value());
  EXPECT_EQ(state.panes[0].active, 0u);
  // The first click on a column sorts with direction 0 and each further click flips it.
  for (uint8_t expected : {0, 1, 0}) {
    tab_list_context_command(state, 0);
    EXPECT_EQ(state.tab_dialog->direction, expected);
  }
  tab_list_context_command(state, 3);
  // The last direction was 0, so a plain flip would give 1: a newly chosen column starts again at
  // 0.
  EXPECT_EQ(state.tab_dialog->direction, 0);
  EXPECT_EQ(state.tab_dialog->sort_column, 3u);
  select({0, 0, 1});
  run_windows_dialog(state, 1);
  EXPECT_FALSE(state.tab_dialog.has_value());
  EXPECT_EQ(state.panes[0].active, 2u);
}

}  // namespace
}  // namespace pellucor
