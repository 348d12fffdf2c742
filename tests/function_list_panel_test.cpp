/*
 * Tests the function list from its row builder up to the panel's events and commands. The first
 * tests turn a flat tree of entries plus a view state (filter, collapsed keys, sorting) into rows
 * without a window. The fixture then attaches a document to a fake view and checks what reaches
 * the zone, the caret, the status bar and the profile folder. Row numbers in events count the
 * shown rows, root included, so they depend on the current filter, order and collapsed nodes.
 */
#include "src/desktop/panels/function_list_panel.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/file_io.h"
#include "tests/support/views.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Depth 1 is a top row and depth 2 a member of the class header before it. An entry without a
// position is a header, which has no place in the text to jump to.
FunctionRow entry(std::optional<size_t> position, std::string name, unsigned depth) {
  return FunctionRow{position, std::move(name), depth};
}

// Circle { Circle, area, grow }, distance, main: as the C++ rule finds them
// in tests/fixtures/function_list/shapes.cpp.
const FunctionTree kShapes = {entry(std::nullopt, "Circle", 1), entry(126, "Circle", 2), entry(179, "area", 2),
                              entry(246, "grow", 2), entry(335, "distance", 1), entry(408, "main", 1)};

std::vector<std::string> names(const std::vector<FunctionListRow>& rows) {
  std::vector<std::string> out;
  for (const FunctionListRow& row : rows) out.push_back(row.name);
  return out;
}

TEST(FunctionListRows, FilterSortAndCollapse) {
  struct Case {
    const char* what;
    FunctionTree tree;
    FunctionListState view;
    std::vector<std::string> rows;
  };
  FunctionListState sorted;
  sorted.sorted = true;
  FunctionListState root_collapsed;
  // The collapsed set is keyed by name, with the empty string standing for the root row.
  root_collapsed.collapsed = {""};
  FunctionListState class_collapsed;
  class_collapsed.collapsed = {"Circle"};
  FunctionListState filter;
  filter.filter = "GR";
  FunctionListState class_filter;
  // Two entries are called "Circle": the header without a position and the constructor at 126. The
  // single row expected below is the constructor, matched without regard to case.
  class_filter.filter = "circle";
  FunctionListState late_first;
  late_first.filter = "a";
  late_first.sorted = true;
  const Case cases[] = {
      {"everything", kShapes, {}, {"f.cpp", "Circle", "Circle", "area", "grow", "distance", "main"}},
      {"root collapsed", kShapes, root_collapsed, {"f.cpp"}},
      {"class collapsed", kShapes, class_collapsed, {"f.cpp", "Circle", "distance", "main"}},
      {"no entries", {}, {}, {"f.cpp"}},
      {"filter, any case", kShapes, filter, {"f.cpp", "grow"}},
      {"a class header never matches", kShapes, class_filter, {"f.cpp", "Circle"}},
      {"matches by position, then by name when sorted", kShapes, late_first, {"f.cpp", "area", "distance", "main"}},
      {"sorted members and top rows", kShapes, sorted, {"f.cpp", "Circle", "area", "Circle", "grow", "distance", "main"}},
      {"names equal but for case keep their order",
       {entry(5, "beta", 1), entry(1, "Beta", 1), entry(9, "alpha", 1)},
       sorted,
       {"f.cpp", "alpha", "beta", "Beta"}},
      {"members before any class are dropped", {entry(3, "orphan", 2), entry(7, "top", 1)}, {}, {"f.cpp", "top"}},
  };
  // Sorting works within each level: the members of Circle become area, Circle, grow but stay
  // under their header. Matches of a filter are listed flat, without the class they belong to.
  for (const Case& c : cases) EXPECT_EQ(names(function_list_rows(c.tree, c.view, "f.cpp")), c.rows) << c.what;
}

TEST(FunctionListRows, LevelsIconsAndExpanders) {
  FunctionListState view;
  view.collapsed = {"Circle"};
  const auto rows = function_list_rows(kShapes, view, "f.cpp");
  ASSERT_EQ(rows.size(), 4u);
  // State 2 is an expanded row, 1 a collapsed one and 0 a row with nothing to expand.
  EXPECT_EQ((std::vector<uint8_t>{rows[0].level, rows[0].icon, rows[0].state}), (std::vector<uint8_t>{0, 5, 2}));
  EXPECT_EQ((std::vector<uint8_t>{rows[1].level, rows[1].icon, rows[1].state}), (std::vector<uint8_t>{1, 7, 1}));
  EXPECT_EQ((std::vector<uint8_t>{rows[2].level, rows[2].icon, rows[2].state}), (std::vector<uint8_t>{1, 8, 0}));
  EXPECT_EQ(rows[2].position, std::optional<size_t>(335));
  EXPECT_EQ(function_list_rows({}, {}, "f.cpp").front().state, 0);
  EXPECT_EQ(function_list_rows(kShapes, FunctionListState{{}, {""}, 0, false}, "f.cpp").front().state, 1);
  // Each carriage return or line feed becomes one space, so "\r\n" gives two. The zone receives
  // its rows as one text separated by line feeds, and a break inside a name would shift all later
  // rows.
  EXPECT_EQ(function_list_row_texts({FunctionListRow{std::nullopt, "a\r\nb\rc", 1, 1, 8, 0}}),
            (std::vector<std::string>{"a  b c"}));
}

class FunctionListPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_zones() = {};
    host::fake_file_dialogs() = {};
    // The process id and test name keep tests running in parallel out of each other's folders;
    // remove_all clears anything an earlier process with the same id left behind.
    folder = fs::temp_directory_path() / ("pellucor-flp-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    state.instance.folder = folder.string();
    state.settings.spanish = false;
    Document d;
    d.id = 1;
    d.name = "f.cpp";
    d.language = "cpp";
    state.documents[1] = d;
    state.panes[0].tabs.push_back(Tab{});
    state.panes[0].tabs[0].document = 1;
    state.function_list.shown = true;
    pellucor::testing::open_records_on_views(state);
    // Gives the view enough text for the caret to reach position 179, with blanks in which no
    // function can be found.
    insert_text(pane_view(0), std::string(400, ' '));
  }
  void TearDown() override { fs::remove_all(folder); }

  // The panel showing kShapes for the document, as a build of its text would.
  void show_shapes() {
    // The build must come first: it makes the list current for the blank text, and only then can
    // its tree be replaced. The other way round, the build would overwrite kShapes.
    build_function_list(state);
    state.function_list.tree = kShapes;
    state.function_list.has_tree = true;
    function_list_panel(state);
  }
  // The caret of the active pane's view.
  bool went_to(intptr_t position) const { return get_current_pos(pane_view(0)) == position; }
  fs::path write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is returned.
    std::ofstream(folder / name) << text;
    return folder / name;
  }
  std::string shipped_rule() const {
    std::ifstream in(fs::path(PELLUCOR_SOURCE_DIR) / "data/function_list/cpp.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path folder;
  AppState state;
};

TEST_F(FunctionListPanelTest, RowsReachTheZoneAndAClickedFunctionMovesTheCaret) {
  show_shapes();
  const host::FakeZones& z = host::fake_zones();
  EXPECT_EQ(z.zones[2].title, "Function List");
  EXPECT_EQ(z.zones[2].items, "f.cpp\nCircle\nCircle\narea\ngrow\ndistance\nmain");
  // Three bytes travel with each row: level, icon and state.
  EXPECT_EQ(z.tree_rows[1].size(), 7u * 3);
  // Row 3 is "area", after the root, the Circle header and the constructor.
  function_list_event(state, 0, 3, "");
  EXPECT_TRUE(went_to(179));
  EXPECT_EQ(host::fake_host().focused_view, 0);
  // Sort from the first tool button shows pressed.
  function_list_event(state, 1, 0, "");
  EXPECT_TRUE(host::fake_zones().value);
  EXPECT_EQ(host::fake_zones().zones[2].items, "f.cpp\nCircle\narea\nCircle\ngrow\ndistance\nmain");
}

TEST_F(FunctionListPanelTest, AFilterIsCutTo255CharactersAndEnterWithoutFunctionsOpensTheRoot) {
  show_shapes();
  std::string long_filter;
  for (int i = 0; i < 300; ++i) long_filter += "\u00E9";
  function_list_event(state, 4, 0, long_filter);
  const FunctionListState& view = state.function_list.states.at(1);
  // "é" takes two bytes in UTF-8, so 255 characters are 510 bytes; a cut counted in bytes would
  // keep fewer characters and split one in half.
  EXPECT_EQ(view.filter, long_filter.substr(0, 255 * 2));
  EXPECT_EQ(host::fake_zones().search, view.filter);
  function_list_event(state, 4, 0, "");
  function_list_event(state, 5, 0, "");  // collapse the root
  EXPECT_EQ(host::fake_zones().zones[2].items, "f.cpp");
  // A lone class header has no position, so Enter finds no function to go to and opens the
  // collapsed root instead, selecting it.
  state.function_list.tree = {entry(std::nullopt, "Empty", 1)};
  function_list_panel(state);
  function_list_event(state, 8, 0, "");
  EXPECT_EQ(state.function_list.states.at(1).collapsed.count(""), 0u);
  EXPECT_EQ(host::fake_zones().zones[2].items, "f.cpp\nEmpty");
  EXPECT_EQ(host::fake_zones().zones[2].selected, 0);
}

TEST_F(FunctionListPanelTest, ARowIndexFromBeforeAnEditThatNamesAnotherRowDoesNothing) {
  show_shapes();
  ++host::fake_views().modifications;  // the text changed; the next build finds nothing
  // Row 3 was "area" when the rows were shown. The list is rebuilt from the blank text first,
  // leaving just the root, so the caret must stay where it is.
  function_list_event(state, 0, 3, "");
  EXPECT_FALSE(went_to(179));
  EXPECT_EQ(host::fake_zones().zones[2].items, "f.cpp");
}

TEST_F(FunctionListPanelTest, AProfileRuleThatCannotBeReadIsToldAndShowsNoRows) {
  fs::create_directories(folder / "functionList");
  // A stream creates no directories, hence the call before it. The XML breaks off inside a tag and
  // cannot be parsed.
  std::ofstream(function_list_override_path(state)) << "<functionList><parser";
  build_function_list(state);
  EXPECT_FALSE(state.function_list.has_tree);
  // Not even the root row is shown, unlike a document whose rule works but finds no functions.
  EXPECT_EQ(host::fake_zones().zones[2].items, "");
  ASSERT_TRUE(state.status_hint.has_value());
  EXPECT_EQ(host::fake_host().status[0], state.status_hint->text.pick(state.settings.spanish));
  EXPECT_FALSE(state.status_hint->text.empty());
}

TEST_F(FunctionListPanelTest, TheLargeFileRuleCountsZeroAsOneMebibyte) {
  state.settings.edit.large = true;
  state.settings.edit.large_mb = 0;
  // The limit itself already counts as large: 1048576 bytes is refused with a hint, and 1048575 is
  // built.
  for (intptr_t length : {intptr_t{1} << 20, (intptr_t{1} << 20) - 1}) {
    state.status_hint.reset();
    // Overrides just the length the view reports; the text is still the 400 blanks of the fixture.
    host::fake_views().answers[{0, 2006 /* SCI_GETLENGTH */}] = length;
    build_function_list(state);
    EXPECT_EQ(state.function_list.has_tree, length < (intptr_t{1} << 20)) << length;
    EXPECT_EQ(state.status_hint.has_value(), length == (intptr_t{1} << 20)) << length;
  }
  state.settings.edit.large = false;
  host::fake_views().answers[{0, 2006}] = intptr_t{1} << 21;
  build_function_list(state);
  EXPECT_TRUE(state.function_list.has_tree);
}

TEST_F(FunctionListPanelTest, ImportKeepsNumberedBackupsAndRestoreRemovesTheCopy) {
  const std::string rule = shipped_rule();
  const fs::path first = write("first.xml", rule);
  const fs::path second = write("second.xml", rule + "\n");
  const fs::path override_path = function_list_override_path(state);
  // The answer has to be queued before the command runs, because the command asks the file dialog
  // for the path.
  auto import = [&](const fs::path& path) {
    host::fake_file_dialogs().answers.push_back(path.string());
    function_list_command(state, 3408);
  };
  import(first);
  EXPECT_EQ(read_whole_file(override_path.string()).value(), rule);
  import(second);
  import(first);
  // The first import found nothing to back up. The second saved the first copy as ".xml.bak", and
  // the third saved the second as ".xml.1.bak".
  const std::string stem = override_path.parent_path() / override_path.stem();
  EXPECT_TRUE(fs::exists(stem + ".xml.bak"));
  EXPECT_TRUE(fs::exists(stem + ".xml.1.bak"));
  // The profile's own copy imported over itself writes nothing.
  import(override_path);
  EXPECT_FALSE(fs::exists(stem + ".xml.2.bak"));
  // An unreadable choice is told and changes nothing.
  import(write("bad.xml", "<functionList>"));
  // A count of 1 also shows that the earlier imports raised no message.
  EXPECT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(read_whole_file(override_path.string()).value(), rule);

  host::fake_host().box_answers.push_back(1);  // Cancel
  function_list_command(state, 3409);
  EXPECT_TRUE(fs::exists(override_path));
  host::fake_host().box_answers.push_back(0);  // Restore
  function_list_command(state, 3409);
  EXPECT_FALSE(fs::exists(override_path));
  // Restoring keeps the removed copy under the next free number, so a customised rule can still be
  // recovered.
  EXPECT_TRUE(fs::exists(stem + ".xml.2.bak"));
}

}  // namespace
}  // namespace pellucor
