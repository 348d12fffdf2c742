// A document shown in both panes in the window: what changes of the document
// (read-only, monitoring, unsaved edits, a new name) shows on each of its
// tabs, the one in the pane being edited and the one in the other pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/frame.h"
#include "host/main_window.h"
#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::choose_menu_command;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int32_t kModifiedMark = 0x2, kReadOnlyMark = 0x4;

host::HostState& hs() { return host::host_state(); }

// The tab of the pane that shows `name`, or -1.
int tab_of(uint32_t pane, const QString& name) {
  const auto& tabs = hs().tabs[pane];
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].name == name) return static_cast<int>(i);
  return -1;
}

int32_t flags_of(uint32_t pane, const QString& name) {
  const int tab = tab_of(pane, name);
  return tab < 0 ? -1 : hs().tabs[pane][static_cast<size_t>(tab)].flags;
}

// The state image a tab draws left of its name, as the window paints it.
QImage state_image(uint32_t pane, const QString& name) {
  QApplication::processEvents();
  const int tab = tab_of(pane, name);
  if (tab < 0) return {};
  const Rect r = hs().main->frame()->layout().tab_bars[pane].tabs[static_cast<size_t>(tab)];
  return hs().main->frame()->grab(QRect(r.left + 4, r.top + (r.height() - 16) / 2, 16, 16)).toImage();
}

class TabMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-tab-marks-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
    std::ofstream(root / "a.txt") << "alpha\n";
    // a.txt active in pane 0; in pane 1 its clone stands behind a new document.
    ASSERT_TRUE(open_paths(state(), (root / "a.txt").string()));
    run_command(state(), "IDM_VIEW_CLONE_TO_ANOTHER_VIEW");
    ASSERT_EQ(state().active_pane, 1u);
    run_command(state(), "IDM_FILE_NEW");
    run_command(state(), "IDM_VIEW_SWITCHTO_OTHER_VIEW");
    ASSERT_EQ(state().active_pane, 0u);
    testing_support::settle();
    ASSERT_GE(tab_of(0, "a.txt"), 0);
    ASSERT_GE(tab_of(1, "a.txt"), 0);
    ASSERT_EQ(hs().tabs[1][static_cast<size_t>(tab_of(1, "a.txt"))].flags & 1, 0) << "behind another tab";
  }
  void TearDown() override {
    take_app_state().reset();
    hs().main->hide();
    fs::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }

  fs::path root;
  QWidget* view0 = nullptr;
};

TEST_F(TabMarks, ReadOnlyAndMonitoringLockEveryTabOfTheDocument) {
  for (const char* command : {"IDM_EDIT_TOGGLEREADONLY", "IDM_VIEW_MONITORING"}) {
    SCOPED_TRACE(command);
    const QImage unlocked = state_image(1, "a.txt");
    ASSERT_FALSE(unlocked.isNull());
    ASSERT_EQ(choose_menu_command(command), nullptr);
    testing_support::settle();
    for (uint32_t pane : {0u, 1u}) EXPECT_NE(flags_of(pane, "a.txt") & kReadOnlyMark, 0) << "pane " << pane;
    EXPECT_NE(state_image(1, "a.txt"), unlocked) << "the lock is drawn in the other pane";
    ASSERT_EQ(choose_menu_command(command), nullptr);
    testing_support::settle();
    for (uint32_t pane : {0u, 1u}) EXPECT_EQ(flags_of(pane, "a.txt") & kReadOnlyMark, 0) << "pane " << pane;
    EXPECT_EQ(state_image(1, "a.txt"), unlocked);
  }
}

TEST_F(TabMarks, AnEditAndItsUndoMarkEveryTabOfTheDocument) {
  const QImage saved = state_image(1, "a.txt");
  view0->setFocus();
  QTest::keyClicks(view0, "x");
  testing_support::settle();
  for (uint32_t pane : {0u, 1u}) EXPECT_NE(flags_of(pane, "a.txt") & kModifiedMark, 0) << "pane " << pane;
  EXPECT_NE(state_image(1, "a.txt"), saved) << "the unsaved mark is drawn in the other pane";
  for (const auto& tab : hs().tabs[1])
    if (tab.name != "a.txt") EXPECT_EQ(tab.flags & kModifiedMark, 0) << "the other pane's own document is untouched";
  QTest::keyClick(view0, Qt::Key_Z, Qt::ControlModifier);
  testing_support::settle();
  for (uint32_t pane : {0u, 1u}) EXPECT_EQ(flags_of(pane, "a.txt") & kModifiedMark, 0) << "pane " << pane;
  EXPECT_EQ(state_image(1, "a.txt"), saved);
}

// Back at the text last saved, by an undo or a redo after the timed snapshot
// kept the edit in session.json: the title and every tab of the document
// show it saved at once. The same for a large document (kept by the snapshot
// in two ticks, its pages readied first).
TEST_F(TabMarks, BackAtTheSavedTextEveryMarkGoesAfterTheSnapshotKeptTheEdit) {
  struct Case {
    const char* file;
    bool large;
    bool redo;  // back by Ctrl+Y after an undo past the save, not by Ctrl+Z after a Delete
  } cases[] = {
      {"a.txt", false, false},
      {"a.txt", false, true},
      {"large.txt", true, false},
  };
  std::string large_text;
  for (int i = 0; large_text.size() < (9u << 20); ++i) large_text += "line " + std::to_string(i) + " of a large text\n";
  std::ofstream(root / "large.txt", std::ios::binary) << large_text;
  const fs::path session = root / "profile" / "session.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.redo ? " redo" : " undo"));
    const fs::path file = root / c.file;
    state().settings.edit.large_mb = c.large ? 1 : 200;
    if (c.large) {
      ASSERT_TRUE(open_paths(state(), file.string()));
    }
    const std::string title = file.string() + " - Pellucor";
    const std::string before = testing::read_bytes(file);
    view0->setFocus();
    QTest::keyClick(view0, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(view0, "A");
    QTest::keyClick(view0, Qt::Key_S, Qt::ControlModifier);
    testing_support::settle();
    ASSERT_EQ(hs().main->windowTitle().toStdString(), title);
    const std::string saved = testing::read_bytes(file);
    ASSERT_TRUE(saved == "A" + before);
    if (c.redo) {
      QTest::keyClick(view0, Qt::Key_Z, Qt::ControlModifier);
    } else {
      QTest::keyClick(view0, Qt::Key_Home, Qt::ControlModifier);
      QTest::keyClick(view0, Qt::Key_Delete);
    }
    testing_support::settle();
    ASSERT_EQ(hs().main->windowTitle().toStdString(), "*" + title);
    // The one-second tick writes the snapshot, with the edited text.
    const std::string kept = "\"contents\":\"" + before.substr(0, 4);
    fs::remove(session);
    for (int tick = 0; tick < 100 && testing::read_bytes(session).find(kept) == std::string::npos; ++tick) {
      state().created_at = {};  // the snapshot's interval has passed
      event(13, 0, 0, nullptr);
      QTest::qWait(20);
    }
    ASSERT_NE(testing::read_bytes(session).find(kept), std::string::npos) << "no snapshot kept the edit";

    QTest::keyClick(view0, c.redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
    testing_support::settle();
    EXPECT_TRUE(testing_support::view_text(0) == saved);
    EXPECT_EQ(hs().main->windowTitle().toStdString(), title);
    for (uint32_t pane : {0u, 1u}) {
      if (tab_of(pane, c.file) >= 0) EXPECT_EQ(flags_of(pane, c.file) & kModifiedMark, 0) << "pane " << pane;
    }
  }
}

TEST_F(TabMarks, ARenameNamesEveryTabOfTheDocument) {
  testing_support::on_next_modal<QInputDialog>([](QInputDialog& prompt) {
    auto* edit = prompt.findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, "b.txt");
    prompt.accept();
  });
  ASSERT_EQ(choose_menu_command("IDM_FILE_RENAME"), nullptr);
  testing_support::settle();
  EXPECT_TRUE(fs::exists(root / "b.txt"));
  for (uint32_t pane : {0u, 1u}) {
    EXPECT_EQ(tab_of(pane, "a.txt"), -1) << "pane " << pane;
    EXPECT_GE(tab_of(pane, "b.txt"), 0) << "pane " << pane;
  }
}

}  // namespace
}  // namespace pellucor
