#include "src/desktop/panels/project_panels.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "tests/left_zone_rows.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/program/routing.h"
#include "src/desktop/search/find_in_files.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kPanelAction = 11, kEditEnded = 43, kDialogAction = 10, kDialogClosed = 18;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProjectPanels : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    host::fake_menus() = {};
    host::fake_dialogs() = {};
    host::fake_file_dialogs() = {};
    char tmpl[] = "/tmp/pellucor-projects-XXXXXX";
    root = fs::canonical(mkdtemp(tmpl));
    state.settings.spanish = false;
    state.settings.workspace_ext = " .XML ";
    uint64_t id = state.next_document_id++;
    state.documents[id] = Document{.id = id};
    state.panes[0].tabs.push_back(Tab{.document = id});
    pellucor::testing::open_records_on_views(state);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path write(const std::string& name, const std::string& text) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name, std::ios::binary) << text;
    return root / name;
  }
  // A workspace with one project holding a file (that exists), a folder with
  // a file that does not, and an empty folder, shown in panel 0.
  void open_sample() {
    write("a.txt", "a");
    write("w.xml",
          "<ZavuzevPlus><Project name=\"P\"><File name=\"a.txt\"/><Folder name=\"F\"><File name=\"gone.txt\"/>"
          "</Folder><Folder name=\"E\"/></Project></ZavuzevPlus>");
    ASSERT_EQ(open_project_in_panel(state, (root / "w.xml").string()), 1);
  }
  void action(int64_t what, int64_t row) { handle_event(state, kPanelAction, what, row, ""); }
  void command(uint32_t id) { route_command_id(state, id); }
  Workspace& workspace(size_t panel = 0) { return state.settings.projects[panel]; }
  std::string labels() const { return host::fake_zones().zones[0].items; }
  std::vector<std::array<uint8_t, 3>> rows() const { return testing_support::left_tree_rows(); }
  std::vector<std::pair<uint32_t, bool>> popup() const { return testing_support::last_popup_items(); }
  std::string last_box() const { return host::fake_host().boxes.empty() ? "" : host::fake_host().boxes.back().text; }

  AppState state;
  fs::path root;
};

TEST_F(ProjectPanels, AWorkspaceFileOpensInAFreePanelCollapsed) {
  open_sample();
  EXPECT_EQ(state.docks[0].panels, (std::vector<uint32_t>{44081}));
  EXPECT_EQ(state.docks[0].selected, 44081u);
  EXPECT_EQ(host::fake_zones().zones[0].title, "Project Panel 1");
  EXPECT_EQ(host::fake_zones().text_a, "Workspace");
  EXPECT_EQ(host::fake_zones().text_b, "Edit");
  EXPECT_EQ(labels(), "w.xml\nP");
  EXPECT_EQ(rows(), (std::vector<std::array<uint8_t, 3>>{{0, 0, 2}, {1, 2, 1}}));
  EXPECT_EQ(host::fake_zones().zones[0].selected, 0);
  // Opened again: the same panel, not read again.
  workspace().items[0].name = "kept";
  EXPECT_EQ(open_project_in_panel(state, (root / "w.xml").string()), 1);
  EXPECT_EQ(workspace().items[0].name, "kept");
  // Another extension is a document; a fourth workspace finds no free panel.
  EXPECT_EQ(open_project_in_panel(state, (root / "a.txt").string()), 2);
  write("b.xml", "<ZavuzevPlus />");
  write("c.xml", "<ZavuzevPlus />");
  write("d.xml", "<ZavuzevPlus />");
  EXPECT_EQ(open_project_in_panel(state, (root / "b.xml").string()), 1);
  EXPECT_EQ(open_project_in_panel(state, (root / "c.xml").string()), 1);
  EXPECT_EQ(open_project_in_panel(state, (root / "d.xml").string()), 0);
  EXPECT_EQ(last_box(), "All three project panels are in use.");
  EXPECT_EQ(state.docks[0].panels, (std::vector<uint32_t>{44081, 44082, 44083}));
  // A file that is not a workspace is refused with the reader's message.
  write("bad.xml", "<Other/>");
  workspace(2) = {};
  EXPECT_EQ(open_project_in_panel(state, (root / "bad.xml").string()), 0);
  EXPECT_EQ(last_box(), "Falta la raíz ZavuzevPlus.");
}

TEST_F(ProjectPanels, RowsIconsAndTheMouse) {
  open_sample();
  action(0, 1);  // opens P
  EXPECT_EQ(labels(), "w.xml\nP\na.txt\nF\nE");
  EXPECT_EQ(rows(), (std::vector<std::array<uint8_t, 3>>{{0, 0, 2}, {1, 2, 2}, {2, 5, 0}, {2, 4, 1}, {2, 4, 0}}));
  action(9, 3);  // Right opens F: its missing file shows the invalid icon
  EXPECT_EQ(rows()[3], (std::array<uint8_t, 3>{2, 3, 2}));
  EXPECT_EQ(rows()[4], (std::array<uint8_t, 3>{3, 6, 0}));
  action(0, 4);
  EXPECT_EQ(last_box(), "File unavailable. Use Modify File Path.");
  action(8, 3);  // Left closes it again
  EXPECT_EQ(labels(), "w.xml\nP\na.txt\nF\nE");
  action(8, 0);  // Left on the root shows the root alone
  EXPECT_EQ(labels(), "w.xml");
  action(9, 0);
  EXPECT_EQ(labels(), "w.xml\nP\na.txt\nF\nE");
  EXPECT_FALSE(workspace().dirty);  // opening and closing edits nothing
}

TEST_F(ProjectPanels, ContextMenus) {
  open_sample();
  action(0, 1);
  using Items = std::vector<std::pair<uint32_t, bool>>;
  action(3, 0);
  EXPECT_EQ(popup(), (Items{{3122, true}, {3123, true}, {3124, true}, {3125, true}, {3126, true}, {3127, true},
                            {0, false}, {3121, true}, {0, false}, {3128, true}}));
  action(3, 2);  // a.txt, first of its siblings
  EXPECT_EQ(popup(), (Items{{3118, false}, {3119, true}, {0, false}, {3111, true}, {3115, true}, {3116, true}}));
  action(3, 4);  // E, the last
  EXPECT_EQ(popup(), (Items{{3118, true}, {3119, false}, {0, false}, {3111, true}, {3112, true}, {3113, true},
                            {3117, true}, {3114, true}}));
  // A workspace without a file cannot be reloaded.
  workspace() = {};
  action(2, -1);
  EXPECT_EQ(popup()[2], (std::pair<uint32_t, bool>{3124, false}));
}

TEST_F(ProjectPanels, EditingTheTree) {
  open_sample();
  action(0, 1);
  // Add New Project: a collapsed project, renamed in place at once.
  command(3121);
  ASSERT_EQ(workspace().items.size(), 2u);
  EXPECT_EQ(workspace().items[1].name, "Project Name");
  EXPECT_TRUE(workspace().dirty);
  EXPECT_EQ(rows()[0][1], 1);  // the root shows the modified workspace
  ASSERT_EQ(host::fake_zones().renames.back(), (std::pair<int32_t, std::string>{5, "Project Name"}));
  handle_event(state, kEditEnded, 5, 1, "Second");
  EXPECT_EQ(workspace().items[1].name, "Second");
  // A file entry renamed in place names another file of its folder; a name
  // with a separator is refused.
  action(4, 2);
  ASSERT_EQ(host::fake_zones().renames.back(), (std::pair<int32_t, std::string>{2, "a.txt"}));
  handle_event(state, kEditEnded, 2, 1, "sub/b.txt");
  EXPECT_EQ(last_box(), "Use Modificar la ruta.");
  action(4, 2);
  handle_event(state, kEditEnded, 2, 1, "b.txt");
  EXPECT_EQ(workspace().items[0].children[0].file, root / "b.txt");
  // A cancelled edit, or the end of one that is no longer pending, changes nothing.
  action(4, 2);
  handle_event(state, kEditEnded, 2, 0, "c.txt");
  handle_event(state, kEditEnded, 2, 1, "d.txt");
  EXPECT_EQ(workspace().items[0].children[0].name, "b.txt");
  // Add Folder into the selected project.
  action(13, 1);
  state.project_panels[0].selection = 1;
  command(3112);
  EXPECT_EQ(workspace().items[0].children.back().name, "Folder Name");
  // Move Down on a.txt (now b.txt) swaps it with F; Move Up on the first does nothing.
  action(7, 2);
  EXPECT_EQ(workspace().items[0].children[1].name, "b.txt");
  EXPECT_EQ(state.project_panels[0].selection, 3u);
  action(6, 2);  // F is first now: Ctrl+Up moves it nowhere
  EXPECT_EQ(workspace().items[0].children[0].name, "F");
  // Delete: an empty folder goes without a question, a folder with contents
  // and a file entry ask first (No keeps them).
  const size_t before = host::fake_host().boxes.size();
  action(5, 4);  // E, empty
  EXPECT_EQ(host::fake_host().boxes.size(), before);
  EXPECT_EQ(workspace().items[0].children.size(), 3u);
  host::fake_host().box_answers = {1};
  action(5, 2);  // F with its file
  EXPECT_EQ(host::fake_host().boxes.back().title, "Remove folder from project");
  EXPECT_EQ(workspace().items[0].children.size(), 3u);
  host::fake_host().box_answers = {0};
  action(5, 3);  // b.txt
  EXPECT_EQ(host::fake_host().boxes.back().title, "Remove file from project");
  EXPECT_EQ(workspace().items[0].children.size(), 2u);
}

TEST_F(ProjectPanels, TheWorkspaceFile) {
  open_sample();
  const fs::path file = root / "w.xml";
  const std::string original = read_bytes(file);
  command(3121);
  // Reload asks first; No keeps the edits.
  host::fake_host().box_answers = {1};
  command(3124);
  EXPECT_EQ(workspace().items.size(), 2u);
  // Save a Copy As leaves the panel's file and mark; onto a file open in a tab it is refused.
  state.documents.begin()->second.path = (root / "open.xml").string();
  write("open.xml", "x");
  host::fake_file_dialogs().answers = {(root / "open.xml").string()};
  command(3127);
  EXPECT_EQ(last_box(), "The destination is open in the editor.");
  host::fake_file_dialogs().answers = {(root / "copy.xml").string()};
  command(3127);
  EXPECT_EQ(host::fake_file_dialogs().calls.back().title, "Save a Copy As");
  EXPECT_TRUE(workspace().dirty);
  EXPECT_EQ(workspace().origin, file);
  EXPECT_NE(read_bytes(root / "copy.xml").find("<Project name=\"Project Name\" />"), std::string::npos);
  // Save writes the panel's own file.
  command(3125);
  EXPECT_FALSE(workspace().dirty);
  EXPECT_NE(read_bytes(file), original);
  // New Workspace: empty and without a file; Save then proposes workspace.xml.
  command(3122);
  EXPECT_TRUE(workspace().items.empty());
  EXPECT_FALSE(workspace().origin);
  command(3125);  // cancelled: nothing written, no message
  EXPECT_EQ(host::fake_file_dialogs().calls.back().folder, "workspace.xml");
  // Open Workspace puts the chosen file in place.
  host::fake_file_dialogs().answers = {file.string()};
  command(3123);
  EXPECT_EQ(workspace().origin, file);
  EXPECT_EQ(workspace().items.size(), 2u);
}

TEST_F(ProjectPanels, ClosingAModifiedPanelAsks) {
  open_sample();
  command(3121);
  host::fake_host().box_answers = {2};  // Cancel
  route_command_id(state, 44081);       // IDM_VIEW_PROJECT_PANEL_1 closes a docked panel
  EXPECT_EQ(host::fake_host().boxes.back().title, "w.xml");
  EXPECT_EQ(host::fake_host().boxes.back().text, "The workspace was modified. Do you want to save it?");
  EXPECT_EQ(state.docks[0].panels.size(), 1u);
  host::fake_host().box_answers = {1};  // No: the file's content comes back, the panel closes
  close_docked_panel(state, 44081);
  EXPECT_TRUE(state.docks[0].panels.empty());
  EXPECT_EQ(workspace().items.size(), 1u);
  EXPECT_FALSE(workspace().dirty);
  EXPECT_EQ(state.left_panel_mode.kind, PanelModeKind::None);
}

TEST_F(ProjectPanels, ThePathDialog) {
  open_sample();
  action(0, 1);
  action(13, 2);
  state.project_panels[0].selection = 2;
  command(3116);
  const auto& dialog = host::fake_dialogs().dialogs[kPathDialogKind];
  EXPECT_TRUE(dialog.open);
  EXPECT_EQ(dialog.title, "Change file full path name");
  EXPECT_EQ(*host::fake_dialogs().value(kPathDialogKind, 3201), (root / "a.txt").string());
  // A web address is no local path: the dialog stays.
  host::set_control_value(kPathDialogKind, 3201, "https://example.org/x");
  handle_event(state, kDialogAction, kPathDialogKind, 1, "");
  EXPECT_EQ(last_box(), "Enter a local file path.");
  EXPECT_TRUE(host::fake_dialogs().dialogs[kPathDialogKind].open);
  // A relative path resolves against the workspace's folder.
  host::set_control_value(kPathDialogKind, 3201, "docs/new.txt");
  handle_event(state, kDialogAction, kPathDialogKind, 1, "");
  EXPECT_FALSE(host::fake_dialogs().dialogs[kPathDialogKind].open);
  EXPECT_EQ(workspace().items[0].children[0].file, root / "docs/new.txt");
  EXPECT_TRUE(workspace().dirty);
  EXPECT_FALSE(state.pending_path_change);
  // Escape closes it and forgets the entry.
  command(3116);
  handle_event(state, kDialogClosed, kPathDialogKind, 0, "");
  EXPECT_FALSE(state.pending_path_change);
}

TEST_F(ProjectPanels, FindInProjectsSearchesTheTickedPanels) {
  open_sample();
  write("b.xml", "<ZavuzevPlus><Project name=\"Q\"><File name=\"b.h\"/></Project></ZavuzevPlus>");
  write("b.h", "");
  ASSERT_EQ(open_project_in_panel(state, (root / "b.xml").string()), 1);
  state.settings.find.projects = {true, true, false};
  EXPECT_EQ(project_search_files(state, ""),
            (std::vector<std::string>{(root / "a.txt").string(), (root / "b.h").string()}));
  EXPECT_EQ(project_search_files(state, "*.h"), (std::vector<std::string>{(root / "b.h").string()}));
  command(3128);  // on panel 2, shown now
  EXPECT_EQ(state.settings.find.projects, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(state.find.tab, 3);
}

}  // namespace
}  // namespace pellucor
