// The window at rest does no work on a very long line: once a file whose
// first line is megabytes long is open, and after a key, an undo and a redo
// typed on that line, its view is not painted again until something changes.
// The caret on a short line of the same file, and on the long line wrapped,
// still blinks.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr size_t kLongLine = 3'000'000;

// Counts the paint events of one widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Step {
  const char* what;
  std::function<void(QWidget* view)> act;
  bool blinking;  // whether the caret blinks there
};

class IdleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-idle-window-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    take_app_state().reset();
    fs::remove_all(root);
  }
  fs::path root;
};

// Runs the window's own loop with its timers. After each step's action the
// loop runs until the view has gone half a second without a paint (at most
// three seconds), then the paints of the next two seconds are counted.
std::vector<int> idle_paints_after(const std::vector<Step>& steps) {
  host::HostState& hs = host::host_state();
  QWidget* view0 = host::view_widget(0);
  auto* area = qobject_cast<QAbstractScrollArea*>(view0);
  QWidget* viewport = area ? area->viewport() : nullptr;
  EXPECT_NE(viewport, nullptr);
  PaintCounter counter;
  if (viewport) viewport->installEventFilter(&counter);
  std::vector<int> counted;
  size_t next = 0;
  enum class Phase { act, settle, count } phase = Phase::act;
  int polls = 0, quiet = 0, seen = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (phase == Phase::act) {
      if (next == steps.size()) {
        poll.stop();
        hs.main->close();
        return;
      }
      if (!QApplication::activeWindow()) QApplication::setActiveWindow(hs.main);
      view0->setFocus();
      steps[next].act(view0);
      phase = Phase::settle;
      polls = quiet = 0;
      seen = counter.paints;
    } else if (phase == Phase::settle) {
      quiet = counter.paints == seen ? quiet + 1 : 0;
      seen = counter.paints;
      if (quiet >= 5 || ++polls >= 30) {
        phase = Phase::count;
        polls = 0;
      }
    } else if (++polls == 20) {
      counted.push_back(counter.paints - seen);
      ++next;
      phase = Phase::act;
    }
  });
  poll.start(100);
  host::run_message_loop(0);
  if (viewport) viewport->removeEventFilter(&counter);
  return counted;
}

TEST_F(IdleWindow, NothingRepaintsAVeryLongLineWhileNothingChanges) {
  const fs::path file = root / "one.txt";
  const std::string long_line(kLongLine, 'q');
  std::ofstream(file) << long_line << "\nEND\n";
  auto state = std::make_unique<AppState>();
  ASSERT_TRUE(open_paths(*state, file.string()));
  state->settings_lookup = build_settings_lookup(Profile::Windows, {});
  ASSERT_GT(state->settings.edit.blink, 0u);  // the caret blinks by default
  // The menus and the status bar, as the start shows them with the window.
  refresh_menus(*state);
  refresh_status_bar(*state);
  install_app_state(std::move(state));

  const std::vector<Step> steps = {
      {"opened", [](QWidget*) {}, false},
      {"a key", [](QWidget* v) { QTest::keyClick(v, Qt::Key_X); }, false},
      {"Ctrl+Z", [](QWidget* v) { QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier); }, false},
      {"Ctrl+Y", [](QWidget* v) { QTest::keyClick(v, Qt::Key_Y, Qt::ControlModifier); }, false},
      {"Ctrl+End, on the empty last line", [](QWidget* v) { QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier); },
       true},
      {"Ctrl+Home, back on the long line", [](QWidget* v) { QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier); },
       false},
      // Wrapped, the line is painted row by row, only the rows shown.
      {"Alt+Z, the long line wrapped", [](QWidget* v) { QTest::keyClick(v, Qt::Key_Z, Qt::AltModifier); }, true},
  };
  const std::vector<int> paints = idle_paints_after(steps);
  ASSERT_EQ(paints.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].blinking) EXPECT_GT(paints[i], 0) << steps[i].what << ": the caret blinks";
    else EXPECT_EQ(paints[i], 0) << steps[i].what;
  }
  EXPECT_EQ(view_text(0), "x" + long_line + "\nEND\n");
}

}  // namespace
}  // namespace pellucor
