#include "src/desktop/panels/folder_workspace_panel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/fake/fake_zones.h"
#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "tests/left_zone_rows.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/program/routing.h"
#include "src/desktop/program/tick.h"
#include "tests/support/views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPanelAction = 11, kFolderResult = 34;

class FolderPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_zones() = {};
    host::fake_menus() = {};
    host::fake_clipboard().reset();
    char tmpl[] = "/tmp/pellucor-fawpanel-XXXXXX";
    root = fs::canonical(mkdtemp(tmpl));
    state.settings.spanish = false;
    add_document("");
  }
  void TearDown() override { fs::remove_all(root); }

  uint64_t add_document(std::string path) {
    uint64_t id = state.next_document_id++;
    state.documents[id] = Document{.id = id, .path = std::move(path)};
    state.panes[0].tabs.push_back(Tab{.document = id});
    state.panes[0].active = state.panes[0].tabs.size() - 1;
    pellucor::testing::open_records_on_views(state);
    return id;
  }
  void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
  }
  // The window's 55 ms timer, until the read is taken.
  void settle() {
    for (int i = 0; i < 24000 && state.folder_reader.running; ++i) {
      handle_event(state, kFolderResult, 0, 0, "");
      if (state.folder_reader.running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(state.folder_reader.running);
  }
  void action(int64_t what, int64_t row) { handle_event(state, kPanelAction, what, row, ""); }
  std::vector<std::array<uint8_t, 3>> rows() const { return testing_support::left_tree_rows(); }
  std::string labels() const { return host::fake_zones().zones[0].items; }
  int32_t row_of(const std::string& label) const {
    std::string items = labels() + "\n";
    int32_t row = 0;
    for (size_t start = 0, end; (end = items.find('\n', start)) != std::string::npos; start = end + 1, ++row)
      if (items.substr(start, end - start) == label) return row;
    return -1;
  }
  std::vector<std::pair<uint32_t, bool>> popup() const { return testing_support::last_popup_items(); }

  AppState state;
  fs::path root;
};

TEST_F(FolderPanel, AHugeFolderStopsAtTheRowLimitAndSaysSoWhileTheWindowNeverWaits) {
  const fs::path big = root / "big";
  fs::create_directories(big);
  for (int i = 0; i < 150000; ++i) {
    const std::string name = (big / ("f" + std::to_string(i))).string();
    int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  state.settings.folders.expanded = {big};
  open_folders_as_workspace(state, {big.string()});
  ASSERT_TRUE(state.folder_reader.running);
  // Each timer event takes only what is there: while the worker reads it
  // comes back at once.
  const auto start = Clock::now();
  EXPECT_EQ(handle_event(state, kFolderResult, 0, 0, ""), 1);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
  EXPECT_TRUE(state.folder_reader.running);
  EXPECT_EQ(host::fake_host().status[0], "");
  // The read is on its own thread, named for the system's tools.
  bool named = false;
  for (int i = 0; i < 400 && !named; ++i) {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      named = named || name == "ostrel-folders";
    }
    if (!named) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(named);
  settle();
  EXPECT_EQ(rows().size(), 100000u);
  EXPECT_TRUE(state.folder_reader.result.partial);
  EXPECT_EQ(host::fake_host().status[0], "Partial tree due to size or depth limit.");
}

TEST_F(FolderPanel, FoldersBecomeRootsOfTheShownTree) {
  touch(root / "w/b.txt");
  touch(root / "w/sub/c.txt");
  fs::create_directories(root / "v");
  open_folders_as_workspace(state, {(root / "w").string(), (root / "v").string(), (root / "w/sub").string()});
  // The related folder is refused with a message naming the root.
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "Ya hay una carpeta relacionada en el panel.\n" + (root / "w").string());
  EXPECT_EQ(state.docks[0].panels, (std::vector<uint32_t>{kFolderWorkspacePanelId}));
  EXPECT_EQ(state.left_panel_mode.kind, PanelModeKind::Folder);
  EXPECT_EQ(host::fake_zones().zones[0].title, "Folder as Workspace");
  EXPECT_EQ(host::fake_zones().text_a, "Locate Current File\nCollapse All Folders\nExpand All Folders");
  EXPECT_EQ(host::fake_zones().text_b, "");
  settle();
  EXPECT_EQ(labels(), "w\nv");
  EXPECT_EQ(rows(), (std::vector<std::array<uint8_t, 3>>{{0, 10, 1}, {0, 10, 1}}));

  // Enter on a root expands it: folders first, then files, each with its icon.
  action(0, 0);
  settle();
  EXPECT_EQ(labels(), "w\nsub\nb.txt\nv");
  EXPECT_EQ(rows(), (std::vector<std::array<uint8_t, 3>>{{0, 9, 2}, {1, 4, 1}, {1, 5, 0}, {0, 10, 1}}));
  // Right on a collapsed folder expands it; Right on an expanded one selects its first entry.
  action(9, 1);
  settle();
  EXPECT_EQ(labels(), "w\nsub\nc.txt\nb.txt\nv");
  action(9, 1);
  EXPECT_EQ(state.settings.folders.selected, root / "w/sub/c.txt");
  EXPECT_EQ(host::fake_zones().zones[0].selected, 2);
  // Left on a file selects its folder; Left on an expanded folder collapses it.
  action(8, 2);
  EXPECT_EQ(state.settings.folders.selected, root / "w/sub");
  action(8, 1);
  settle();
  EXPECT_EQ(labels(), "w\nsub\nb.txt\nv");
  // Left on a collapsed root changes nothing.
  action(8, 3);
  EXPECT_EQ(state.settings.folders.selected, root / "v");
  // Delete on a root removes it; on another row nothing.
  action(5, 1);
  EXPECT_EQ(state.settings.folders.roots.size(), 2u);
  action(5, 3);
  settle();
  EXPECT_EQ(state.settings.folders.roots, (std::vector<fs::path>{root / "w"}));
  EXPECT_EQ(labels(), "w\nsub\nb.txt");
}

TEST_F(FolderPanel, HeaderButtons) {
  touch(root / "w/a/x/f.txt");
  touch(root / "w/b/g.txt");
  open_folders_as_workspace(state, {(root / "w").string()});
  settle();
  // Locate Current File: the active document inside a root is revealed.
  state.documents.begin()->second.path = (root / "w/a/x/f.txt").string();
  action(10, -1);
  settle();
  EXPECT_EQ(labels(), "w\na\nx\nf.txt\nb");
  EXPECT_EQ(host::fake_zones().zones[0].selected, 3);
  // Collapse All: only the root row, selected.
  action(11, -1);
  settle();
  EXPECT_EQ(labels(), "w");
  EXPECT_EQ(host::fake_zones().zones[0].selected, 0);
  // Expand All: every folder, and the settings remember them.
  action(12, -1);
  settle();
  EXPECT_EQ(labels(), "w\na\nx\nf.txt\nb\ng.txt");
  EXPECT_EQ(state.settings.folders.expanded.size(), 4u);
}

TEST_F(FolderPanel, ContextMenusAndTheirCommands) {
  touch(root / "w/sub/c.txt");
  touch(root / "w/b.txt");
  state.settings.folders.expanded = {root / "w"};
  open_folders_as_workspace(state, {(root / "w").string()});
  settle();
  ASSERT_EQ(labels(), "w\nsub\nb.txt");
  using Items = std::vector<std::pair<uint32_t, bool>>;
  action(3, 0);
  EXPECT_EQ(popup(), (Items{{7511, true}, {0, false}, {7516, true}, {7517, true}, {0, false}, {7518, true},
                            {7519, true}, {7521, true}}));
  action(3, 1);
  EXPECT_EQ(popup(), (Items{{7516, true}, {7517, true}, {0, false}, {7518, true}, {7519, true}, {7521, true}}));
  action(3, 2);
  EXPECT_EQ(popup(), (Items{{7515, true}, {0, false}, {7516, true}, {7520, true}, {7514, true}, {0, false},
                            {7518, true}, {7519, true}, {7521, true}}));
  // The chosen items come back as commands on the selected entry.
  route_command_id(state, 7516);
  EXPECT_EQ(host::fake_clipboard(), (root / "w/b.txt").string());
  route_command_id(state, 7520);
  EXPECT_EQ(host::fake_clipboard(), "b.txt");
  route_command_id(state, 7518);
  EXPECT_EQ(host::fake_shown_in_file_manager().back(), (root / "w/b.txt").string());
  // Remove on a folder that is not a root does nothing.
  action(13, 1);
  route_command_id(state, 7511);
  EXPECT_EQ(state.settings.folders.roots.size(), 1u);
  // No row: Add and Remove All, the latter only with a root.
  action(2, -1);
  EXPECT_EQ(popup(), (Items{{7513, true}, {7512, true}}));
  route_command_id(state, 7512);
  settle();
  EXPECT_TRUE(state.settings.folders.roots.empty());
  EXPECT_EQ(labels(), "");
  action(2, -1);
  EXPECT_EQ(popup(), (Items{{7513, true}, {7512, false}}));
}

TEST_F(FolderPanel, DropsTheTickAndLeavingThePanel) {
  fs::create_directories(root / "one");
  fs::create_directories(root / "two");
  touch(root / "file.txt");
  open_dropped_paths(state, {(root / "one").string(), (root / "file.txt").string()});
  EXPECT_TRUE(state.settings.folders.roots.empty());
  EXPECT_EQ(host::fake_host().boxes.back().text,
            "Drop files and folders separately. To open both, enable opening all files of dropped folders in "
            "Preferences.");
  open_dropped_paths(state, {(root / "one").string(), (root / "two").string()});
  EXPECT_EQ(state.settings.folders.roots, (std::vector<fs::path>{root / "one", root / "two"}));
  settle();
  // The one-second tick re-checks the folders read; nothing changed, no new rows.
  state.settings.folders.expanded = {root / "one"};
  action(0, 0);
  settle();
  handle_background_results(state);
  EXPECT_TRUE(state.folder_reader.running);
  settle();
  EXPECT_EQ(labels(), "one\ntwo");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock tick of the last listing
  touch(root / "one/new.txt");
  handle_background_results(state);
  settle();
  EXPECT_EQ(labels(), "one\nnew.txt\ntwo");
  // Another page in front: the reader stops and forgets its tree.
  state.docks[0].panels.push_back(44081);
  activate_panel_page(state, 44081, 0);
  EXPECT_EQ(state.left_panel_mode.kind, PanelModeKind::Project);
  EXPECT_TRUE(state.folder_reader.result.nodes.empty());
  handle_background_results(state);
  EXPECT_FALSE(state.folder_reader.running);
}

}  // namespace
}  // namespace pellucor
