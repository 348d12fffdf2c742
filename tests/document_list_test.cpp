/*
 * Checks the document list panel at two levels: the pure functions that split, sort and join row
 * texts, and the panel itself over real views. Events and commands change the sort, the widths or
 * the open documents, and the rows are then read back from the fake zone. The selection lives in
 * that fake too, as one byte per row in the order shown, so a test sets it after the list has been
 * filled.
 */
#include "src/desktop/panels/document_list.h"

#include <gtest/gtest.h>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/recent_list.h"

namespace pellucor {
namespace {

TEST(DocumentListRows, NamesExtensionsAndFolders) {
  struct Case {
    const char* text;
    const char* name;
    const char* extension;
    const char* folder;
  } cases[] = {
      {"/dir/archive.tar.gz", "archive.tar.gz", ".gz", "/dir/"},
      {"new 1", "new 1", "", ""},
      {"/home/u/.gitignore", ".gitignore", ".gitignore", "/home/u/"},
      {"/x/file.", "file.", ".", "/x/"},
      {"/x/my file.old copy", "my file.old copy", "", "/x/"},
      {"/x/my file.txt", "my file.txt", ".txt", "/x/"},
      {"/x/", "/x/", "", ""},
  };
  // split is the index in the name where the extension starts: 7 for "my file.txt", 0 for
  // ".gitignore", and the length of the name when there is no extension. A space after the last
  // dot, as in "my file.old copy", means there is none.
  for (const Case& c : cases) {
    const DocumentListRow row = build_document_row(1, 7, c.text, 2);
    EXPECT_EQ(row.name, c.name) << c.text;
    EXPECT_EQ(row.name.substr(row.split), c.extension) << c.text;
    EXPECT_EQ(row.folder, c.folder) << c.text;
    EXPECT_EQ(row.display, c.text);
  }
  const DocumentListRow row = build_document_row(0, 1, "/dir/archive.tar.gz", 0);
  Columns columns;
  // The last extension alone leaves the key, so ".tar" stays; with the Ext. column off, the whole
  // name is the key.
  EXPECT_EQ(row_sort_key(row, columns, 0), "archive.tar");
  EXPECT_EQ(row_sort_key(row, columns, 1), ".gz");
  EXPECT_EQ(row_sort_key(row, columns, 2), "/dir/");
  columns.extension = false;
  EXPECT_EQ(row_sort_key(row, columns, 0), "archive.tar.gz");
  // A repeated row is written again, and each text ends in CR LF, the last one included.
  EXPECT_EQ(join_row_texts({row, build_document_row(0, 2, "new 1", 0), row}, true),
            "/dir/archive.tar.gz\r\nnew 1\r\n/dir/archive.tar.gz\r\n");
  EXPECT_EQ(join_row_texts({row}, false), "archive.tar.gz\r\n");
  EXPECT_LT(compare_row_texts("apple", "banana"), 0);
  EXPECT_GT(compare_row_texts("b.txt", "a.txt"), 0);
  EXPECT_EQ(compare_row_texts("same", "same"), 0);
}

class DocumentListPanelTest : public ::testing::Test {
 protected:
  // Four documents on the real views: three in pane 0 (a.cpp pinned), one in pane 1.
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    state.settings.spanish = false;
    state.left_panel_mode.kind = PanelModeKind::Documents;
    add(0, "/w/b.txt");
    add(0, "/w/a.cpp", true);
    add(0, "new 1");
    add(1, "/w/c.md");
    // The calls above left pane 1 active, so the starting point is put back to b.txt in pane 0.
    state.active_pane = 0;
    state.panes[0].active = 0;
  }
  void add(uint32_t pane, const std::string& text, bool pinned = false) {
    Document d;
    // For "new 1" find_last_of gives npos, and npos + 1 wraps to 0, so the whole text becomes the
    // name.
    d.name = text.substr(text.find_last_of('/') + 1);
    if (text.front() == '/') d.disk = DiskState{text};
    // add_document_tab is given no pane, so the wanted one is made active first; the new tab is
    // then found at the back of that pane.
    state.active_pane = pane;
    add_document_tab(state, create_document_tab(state, std::move(d), "", 0, {}), false);
    state.panes[pane].tabs.back().pinned = pinned;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Name and extension are joined so that orders compare alike whether the Ext. column is shown
    // or hidden.
    for (const auto& row : host::fake_zones().document_list.rows) out.push_back(row.name + row.extension);
    return out;
  }
  void select(std::vector<uint8_t> rows) { host::fake_zones().document_list_selected = std::move(rows); }
  AppState state;
};

TEST_F(DocumentListPanelTest, TheListShowsEveryTabWithItsColumnsAndSortsByAClickedColumn) {
  show_document_list_panel(state, true);
  // This is a reference into the fake, so the checks after each event see the refilled list.
  const host::FakeZones::DocumentList& list = host::fake_zones().document_list;
  EXPECT_EQ(list.caption, "Document List");
  EXPECT_EQ(list.columns, "Name\nExt.\nPath");
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "a.cpp", "new 1", "c.md"}));
  EXPECT_EQ(list.rows[0].name, "b");
  EXPECT_EQ(list.rows[2].path, "");
  // The group is the pane index plus one: c.md sits in pane 1.
  EXPECT_EQ(list.rows[3].group, 2);
  EXPECT_EQ(list.width2, 50);
  EXPECT_EQ(list.width3, 0);  // Path hidden
  EXPECT_EQ(host::fake_zones().document_list_selected, (std::vector<uint8_t>{1, 0, 0, 0}));
  // Name: ascending, descending, then the order of the tabs again.
  document_list_event(state, 2, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"a.cpp", "b.txt", "c.md", "new 1"}));
  // sort holds the clicked column plus one, negated when descending, and 0 for tab order: 1 and -1
  // for Name, 2 for Ext.
  EXPECT_EQ(list.sort, 1);
  document_list_event(state, 2, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"new 1", "c.md", "b.txt", "a.cpp"}));
  EXPECT_EQ(list.sort, -1);
  document_list_event(state, 2, 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "a.cpp", "new 1", "c.md"}));
  EXPECT_EQ(list.sort, 0);
  // Ext. after Name starts ascending.
  document_list_event(state, 2, 0);
  document_list_event(state, 2, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"new 1", "a.cpp", "c.md", "b.txt"}));
  EXPECT_EQ(list.sort, 2);
  // Hiding the sorted column sorts by Name in the same direction.
  toggle_document_list_column(state, 7601);
  EXPECT_EQ(state.document_list.sort_column, 0u);
  EXPECT_EQ(list.sort, 1);
  EXPECT_EQ(list.width2, 0);
  EXPECT_EQ(list.rows[0].name, "a.cpp");  // the whole name without Ext.
}

TEST_F(DocumentListPanelTest, WidthsAreHeldAndTheFirstPaneStaysFirst) {
  state.settings.documents.path = true;
  show_document_list_panel(state, true);
  document_list_event(state, 6, 5);
  // Widths are clamped, not refused: 5 is raised to 16, and 10000 below is lowered to 4096.
  EXPECT_EQ(state.settings.documents.ext_width, 16u);
  document_list_event(state, 7, 10000);
  EXPECT_EQ(state.settings.documents.path_width, 4096u);
  state.settings.documents.groups = false;
  state.active_pane = 1;
  state.panes[1].active = 0;
  // Making the other pane active moves the selection but must not reorder the rows, even with the
  // groups off.
  refresh_document_list(state, false);
  EXPECT_EQ(names().front(), "b.txt");  // pane 0 was active at the first fill
  EXPECT_EQ(host::fake_zones().document_list_selected.back(), 1);  // c.md, now active
}

TEST_F(DocumentListPanelTest, CloseOthersSkipsPinnedTabsAndGoesRightToLeftFromTheSecondPane) {
  show_document_list_panel(state, true);
  select({0, 0, 1, 0});  // new 1
  document_list_command(state, "IDM_DOCLIST_FILESCLOSEOTHERS");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.cpp", "new 1"}));  // a.cpp is pinned
  // The closed files, most recent first: c.md went first, then b.txt.
  std::vector<std::string> closed;
  // The order of closing shows just here, since the file closed last heads the recent list.
  for (const RecentFile& r : recent_files(state)) closed.push_back(r.path);
  EXPECT_EQ(closed, (std::vector<std::string>{"/w/b.txt", "/w/c.md"}));
}

TEST_F(DocumentListPanelTest, CopiesTakeTheSelectedRowsInListOrder) {
  show_document_list_panel(state, true);
  select({1, 1, 0, 1});
  document_list_command(state, "IDM_DOCLIST_COPYPATHS");
  EXPECT_EQ(host::fake_clipboard(), std::optional<std::string>("/w/b.txt\r\n/w/a.cpp\r\n/w/c.md\r\n"));
  select({0, 0, 1, 0});
  document_list_command(state, "IDM_DOCLIST_COPYNAMES");
  EXPECT_EQ(host::fake_clipboard(), std::optional<std::string>("new 1\r\n"));
  // No selection: nothing happens.
  select({0, 0, 0, 0});
  // The clipboard is emptied first so that the earlier copy cannot pass for a result; with no
  // selection not even an empty text may be written.
  host::fake_clipboard().reset();
  document_list_command(state, "IDM_DOCLIST_COPYNAMES");
  EXPECT_FALSE(host::fake_clipboard().has_value());
}

}  // namespace
}  // namespace pellucor
