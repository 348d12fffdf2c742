// Saving in the real window, as a person meets it: a file deleted behind its
// tab is noticed on the tick, and Ctrl+S writes it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::press_key;
using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the window's loop and, every 100 ms, the first step that is not done
// yet; a step returns true when it is done. Ends after the last step, or
// after `limit` polls, closing the window.
void run_steps(std::vector<std::function<bool()>> steps, int limit = 100) {
  host::HostState& hs = host::host_state();
  auto* poll = new QTimer(hs.main);
  auto next = std::make_shared<size_t>(0);
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [=, &hs] {
    while (*next < steps.size() && steps[*next]()) ++*next;
    if (*next < steps.size() && ++*polls < limit) return;
    poll->stop();
    poll->deleteLater();
    hs.main->close();
  });
  poll->start(100);
  host::run_message_loop(0);
  EXPECT_EQ(*next, steps.size()) << "steps done";
}

class FilesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-files-window-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    take_app_state().reset();
    fs::remove_all(root);
  }
  // The window with the file, holding "kept\n", open in its one tab.
  static void open_window_on(const fs::path& file, bool spanish) {
    std::ofstream(file) << "kept\n";
    auto state = std::make_unique<AppState>();
    state->settings.spanish = spanish;
    ASSERT_TRUE(open_paths(*state, file.string()));
    state->settings_lookup = build_settings_lookup(Profile::Windows, {});
    install_app_state(std::move(state));
  }
  fs::path root;
};

TEST_F(FilesWindow, AFileDeletedBehindItsTabIsWrittenAgainByCtrlS) {
  const fs::path file = root / "notes.txt";
  open_window_on(file, false);
  QWidget* view0 = host::view_widget(0);
  host::HostState& hs = host::host_state();

  run_steps({
      [&] {
        view0->setFocus();
        press_key(view0, Qt::Key_A, Qt::NoModifier, "a");
        fs::remove(file);
        return true;
      },
      // The one-second tick finds the file gone and says so.
      [&] { return hs.status[0].toStdString() == "notes.txt · Deleted on disk. Use Save As…"; },
      [&] {
        press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
        return true;
      },
  });
  EXPECT_EQ(read_bytes(file), "akept\n");
  EXPECT_EQ(view_text(0), "akept\n");
  EXPECT_EQ(hs.main->windowTitle().toStdString(), file.string() + " - Pellucor");  // no unsaved mark
}

// Ctrl+S on a file whose folder was removed behind its tab: the box names
// the file the person saves, never the temporary file written beside it.
TEST_F(FilesWindow, ASaveIntoAFolderGoneNamesTheFile) {
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    const fs::path folder = root / (spanish ? "es" : "en");
    const fs::path file = folder / "d.txt";
    fs::create_directories(folder);
    open_window_on(file, spanish);
    QWidget* view0 = host::view_widget(0);
    testing::BoxAnswers answers({"OK"});
    run_steps({
        [&] {
          view0->setFocus();
          press_key(view0, Qt::Key_A, Qt::NoModifier, "a");
          fs::remove_all(folder);
          press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          return true;
        },
        [&] { return !answers.texts.empty(); },
    });
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], (spanish ? "No existe el archivo o la carpeta: " : "No such file or directory: ") +
                                    file.string());
    EXPECT_EQ(view_text(0), "akept\n");  // the text stays in its tab
    take_app_state().reset();
  }
}

// Ctrl+S on a tab whose view lost its text without an edit (as a load the
// editor had no room for once left it: empty, at its save point) is refused,
// and the file keeps its bytes; the same empty view reached by deleting the
// text is saved as the empty file the person asked for.
TEST_F(FilesWindow, AnEmptyViewIsWrittenOverItsFileOnlyWhenTheTextWasDeleted) {
  struct Case {
    bool deleted;  // Ctrl+A and Delete, or the text gone without an edit
    bool spanish;
    const char* told;
    const char* after;
  } cases[] = {
      {false, false, "The editor does not hold this file's text", "kept\n"},
      {false, true, "El editor no tiene el texto de este archivo", "kept\n"},
      {true, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deleted ? "deleted" : "lost") + (c.spanish ? " es" : " en"));
    const fs::path file = root / "e.txt";
    open_window_on(file, c.spanish);
    QWidget* view0 = host::view_widget(0);
    testing::BoxAnswers answers({"OK"});
    run_steps({
        [&] {
          view0->setFocus();
          if (c.deleted) {
            press_key(view0, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
            press_key(view0, Qt::Key_Delete, Qt::NoModifier);
          } else {
            host::send_view_message(0, 2012 /* SCI_SETUNDOCOLLECTION */, 0, 0);
            host::send_view_message(0, 2004 /* SCI_CLEARALL */, 0, 0);
            host::send_view_message(0, 2012 /* SCI_SETUNDOCOLLECTION */, 1, 0);
            host::send_view_message(0, 2014 /* SCI_SETSAVEPOINT */, 0, 0);
          }
          press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          return true;
        },
        [&] { return !c.told || !answers.texts.empty(); },
    });
    if (c.told) {
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_NE(answers.texts[0].find(c.told), std::string::npos) << answers.texts[0];
    } else {
      EXPECT_TRUE(answers.texts.empty());
    }
    EXPECT_EQ(read_bytes(file), c.after);
    take_app_state().reset();
  }
}

}  // namespace
}  // namespace pellucor
