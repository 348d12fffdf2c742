// Opening many files at once, as a command line, an open request, the Open
// dialog or a drop does: the frame is laid out a fixed number of times per
// batch, not once per file, each tab name is measured once, and a long batch
// shows its count in the status bar while it runs.
#include <QApplication>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/documents.h"
#include "tests/gui/support/main_window_env.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

class OpeningMany : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-many-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = true;
    host::host_state().main->resize(900, 600);
    host::host_state().main->show();
    QApplication::processEvents();
    new_document(*state);
  }
  void TearDown() override {
    state.reset();
    fs::remove_all(root);
  }
  std::vector<std::string> make_files(const std::string& prefix, size_t n) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < n; ++i) {
      fs::path file = root / (prefix + std::to_string(i) + ".txt");
      std::ofstream(file) << "file " << i << "\n";
      paths.push_back(file.string());
    }
    return paths;
  }
  fs::path root;
  std::unique_ptr<AppState> state;
};

TEST_F(OpeningMany, ABatchLaysTheFrameOutOnceWhateverTheNumberOfFiles) {
  const host::HostState& hs = host::host_state();
  uint64_t passes_before_small = 0, passes_small = 0;
  for (size_t n : {20u, 250u}) {
    Args args;
    args.paths = make_files("batch" + std::to_string(n) + "-", n);
    const uint64_t passes = hs.layout_passes, measures = hs.text_measures;
    const size_t tabs = state->panes[0].tabs.size();
    open_from_arguments(*state, args);
    SCOPED_TRACE(n);
    // Every file has its tab; the last one opened is active.
    const size_t replaced = tabs == 1 && n == 20 ? 1 : 0;  // the untouched "nuevo 1" makes room
    ASSERT_EQ(state->panes[0].tabs.size(), tabs - replaced + n);
    ASSERT_EQ(hs.tabs[0].size(), state->panes[0].tabs.size());
    EXPECT_EQ(hs.tabs[0].back().name.toStdString(), "batch" + std::to_string(n) + "-" + std::to_string(n - 1) + ".txt");
    EXPECT_TRUE(hs.tabs[0].back().flags & 1);
    // One layout of the frame for the batch, and each new name measured once.
    EXPECT_LE(hs.layout_passes - passes, 2u);
    EXPECT_LE(hs.text_measures - measures, n);
    if (n == 20) {
      passes_before_small = passes;
      passes_small = hs.layout_passes;
    }
  }
  EXPECT_GT(passes_small, passes_before_small);  // the counter counts
  // Laying the same bar out again measures nothing.
  const uint64_t measures = hs.text_measures;
  host::host_state().main->relayout();
  EXPECT_EQ(hs.text_measures, measures);
}

TEST_F(OpeningMany, ALongBatchShowsItsCountInTheStatusBarWhileItRuns) {
  host::HostState& hs = host::host_state();
  const uint64_t repaints = hs.status_repaints;
  open_path_list(*state, make_files("long-", 250));
  // The count was painted while the files opened (every hundred files at least) ...
  EXPECT_GE(hs.status_repaints - repaints, 2u);
  // ... and the status shows the active document again at the end.
  EXPECT_EQ(hs.status[0].toStdString().find("Abriendo"), std::string::npos);
  EXPECT_EQ(state->panes[0].tabs.size(), 250u);
  // A single file shows no count.
  const uint64_t after = hs.status_repaints;
  open_path_list(*state, make_files("single-", 1));
  EXPECT_EQ(hs.status_repaints, after);
}

TEST_F(OpeningMany, TheStartsOwnLongBatchShowsTheWindowToCountInIt) {
  host::HostState& hs = host::host_state();
  hs.main->hide();
  QApplication::processEvents();
  const uint64_t repaints = hs.status_repaints;
  // A single file of the start leaves the showing to the loop.
  state->show_window_for_progress = true;
  open_path_list(*state, make_files("one-", 1));
  EXPECT_FALSE(hs.main->isVisible());
  // A long one shows the window with the tabs opened so far, then counts.
  open_path_list(*state, make_files("start-", 250));
  EXPECT_TRUE(hs.main->isVisible());
  EXPECT_GE(hs.status_repaints - repaints, 1u);
  EXPECT_FALSE(state->show_window_for_progress);
  EXPECT_EQ(hs.tabs[0].size(), 251u);
}

}  // namespace
}  // namespace pellucor
