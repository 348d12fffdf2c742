// The periodic snapshot written by the snapshot worker, from the copies the
// window thread takes of the texts, is byte for byte the session.json that
// the quit writes straight from the views: on a window with texts typed,
// pasted (large enough that the worker first makes the copies' memory ready
// and that several threads copy it) and not UTF-8, files changed, converted
// and left alone, a bookmark and a tab in the second pane; once with the
// copies' memory new and once reused. And how the user learns that the
// snapshot could not be written.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/app_state.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/documents/snapshot_place.h"
#include "src/desktop/state_cell.h"
#include "src/session_records.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/main_window_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

using testing::read_bytes;
using testing::write_bytes;

// Equal texts, or where the first difference lies (the texts are megabytes).
::testing::AssertionResult same_bytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at < 80 ? 0 : at - 80;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at " << at
                                       << ":\n" << a.substr(from, 160) << "\n" << b.substr(from, 160);
}

class SessionSnapshotWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-snapshot-writers-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    fresh->settings.session = true;
    fresh->settings.snapshot = true;
    fresh->settings.interval = 1;
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
  }
  void TearDown() override {
    take_app_state().reset();
    host::host_state().main->hide();
    QApplication::clipboard()->clear();
    fs::remove_all(root);
  }
  AppState& state() { return *state_cell_access()->state; }
  QWidget* active_view() { return host::view_widget(state().active_pane); }
  // Each character as the keyboard gives it (QTest's own typing knows ASCII only).
  void type(const QString& text) {
    for (QChar c : text)
      testing_support::press_key(active_view(), c == '\t' ? Qt::Key_Tab : c.toUpper().unicode(), Qt::NoModifier, c);
    testing_support::settle();
  }
  // A command as its menu item gives it.
  void command(const char* name) {
    const Command* entry = command_entry_by_name(name);
    ASSERT_NE(entry, nullptr) << name;
    event(kEventCommand, entry->num, 0, nullptr);
    testing_support::settle();
  }

  // The snapshot timer, as the window's loop fires it, until the worker has
  // written session.json.
  std::string snapshot_by_the_worker() {
    const fs::path session = root / "profile" / "session.json";
    fs::remove(session);
    state().created_at = AppState::Clock::now() - std::chrono::seconds(2);
    for (int i = 0; i < 400 && (!fs::exists(session) || session_snapshot_running(state())); ++i) {
      on_snapshot_timer();
      QTest::qWait(25);
    }
    on_snapshot_timer();  // the outcome is told
    EXPECT_FALSE(session_snapshot_running(state()));
    EXPECT_FALSE(state().snapshot_failing);
    return read_bytes(session);
  }
  // What the quit writes, straight from the views.
  std::string snapshot_from_the_views() {
    const fs::path path = root / "from-the-views.json";
    EXPECT_TRUE(save_session(state(), path.string()));
    return read_bytes(path);
  }

  fs::path root;
  QWidget* view0 = nullptr;
};

TEST_F(SessionSnapshotWriters, TheWorkersSnapshotIsTheOneWrittenFromTheViews) {
  // A new document: typed text that JSON escapes.
  type("say \"hi\" \\ to\tthe €uro, ñandú");
  // A file changed and bookmarked, one converted to UTF-16 BE, one in
  // UTF-16 LE and one read as Windows-1252, both as they are on disk.
  write_bytes(root / "notes.txt", "saved\nsecond line\n");
  write_bytes(root / "wide.txt", std::string("\xFF\xFEw\0i\0d\0e\0", 10));
  write_bytes(root / "latin.txt", "caf\xE9 cr\xE8me\n");
  write_bytes(root / "convert.txt", "to be converted\n");
  ASSERT_TRUE(open_paths(state(), (root / "wide.txt").string()));
  ASSERT_TRUE(open_paths(state(), (root / "latin.txt").string()));
  command("IDM_FORMAT_WIN_1252");
  ASSERT_TRUE(open_paths(state(), (root / "convert.txt").string()));
  command("IDM_FORMAT_CONV2_UTF_16BE");
  ASSERT_TRUE(open_paths(state(), (root / "notes.txt").string()));
  type("changed ");
  command("IDM_SEARCH_TOGGLE_BOOKMARK");
  command("IDM_VIEW_GOTO_ANOTHER_VIEW");
  // A large text pasted into a new document, typed into in its middle so that
  // the editor holds it in two pieces.
  QTest::keyClick(active_view(), Qt::Key_N, Qt::ControlModifier);
  testing_support::settle();
  std::string large;
  while (large.size() < (80u << 20)) large += "Line \"quoted\"\t\\ back, ctrl \x01, äöü €\r\n";
  QApplication::clipboard()->setText(QString::fromStdString(large));
  QTest::keyClick(active_view(), Qt::Key_V, Qt::ControlModifier);
  testing_support::settle();
  const ViewId pane = pane_view(state().active_pane);
  ASSERT_EQ(get_length(pane), static_cast<Position>(large.size()));
  host::send_view_message(state().active_pane, 2025 /* SCI_GOTOPOS */, large.size() / 2 + 3, 0);
  type("typed in the middle");
  // A view whose bytes are not UTF-8 (a broken invariant, repaired on the way).
  QTest::keyClick(active_view(), Qt::Key_N, Qt::ControlModifier);
  testing_support::settle();
  const std::string broken = "bad \xFF\xFE bytes \xC3";
  host::send_view_message(state().active_pane, 2001 /* SCI_ADDTEXT */, broken.size(),
                          reinterpret_cast<intptr_t>(broken.data()));

  const std::string by_worker = snapshot_by_the_worker();
  ASSERT_FALSE(by_worker.empty());
  EXPECT_TRUE(same_bytes(by_worker, snapshot_from_the_views()));
  // The texts are in it, as the views hold them.
  auto read = session::read_session(by_worker);
  ASSERT_TRUE(read);
  size_t stored = 0;
  bool large_found = false;
  for (const auto& [id, saved] : read.value().documents) {
    if (!saved.contents) continue;
    ++stored;
    large_found = large_found || saved.contents->size() == large.size() + std::string("typed in the middle").size();
  }
  EXPECT_EQ(stored, 5u);  // all but the two files as they are on disk
  EXPECT_TRUE(large_found);

  // Typed again: the copies' memory is reused for the next snapshot.
  type(" and again");
  const std::string again = snapshot_by_the_worker();
  EXPECT_TRUE(same_bytes(again, snapshot_from_the_views()));
}

// The snapshot cannot be written (the profile folder is gone), then can
// again (it is back): the user is told once that the unsaved texts are not
// protected (status bar and box) and once that they are again, whatever the
// number of snapshots in between, in the interface's language. Each outcome
// is told by the tick after the worker has written the file.
TEST_F(SessionSnapshotWriters, AFailingSnapshotIsToldOnceAndOnceWhenItWorksAgain) {
  struct Language {
    bool spanish;
    const char* unprotected;  // the status bar at the first failure
    const char* box;          // the start of the box that says so
    const char* again;        // the status bar and the box when it works again
    const char* failing;      // the status bar at each failure after the first
  } languages[] = {
      {true, "Los textos sin guardar no están protegidos: no se pudo escribir session.json.",
       "No se pudo escribir la copia de recuperación session.json:\n",
       "Se volvió a escribir session.json: los textos sin guardar vuelven a estar protegidos.",
       "Error de recuperación: "},
      {false, "Unsaved text is not protected: session.json could not be written.",
       "The recovery snapshot session.json could not be written:\n",
       "session.json was written again: unsaved text is protected again.", "Recovery error: "},
  };
  const fs::path profile = root / "profile";
  for (const Language& language : languages) {
    SCOPED_TRACE(language.spanish ? "Spanish" : "English");
    state().settings.spanish = language.spanish;
    testing::BoxAnswers answers({"OK", "OK"});
    struct Step {
      bool fail;
      size_t boxes;        // boxes shown so far
      std::string status;  // the start of status field 0
    } steps[] = {
        {false, 0, ""},
        {true, 1, language.unprotected},
        {true, 1, language.failing},
        {true, 1, language.failing},
        {false, 2, language.again},
        {false, 2, ""},  // told no more: the status bar shows what the typing left there
    };
    for (const Step& step : steps) {
      if (step.fail) fs::remove_all(profile);
      else fs::create_directories(profile);
      host::host_state().status[0].clear();
      type("x");
      state().created_at = AppState::Clock::now() - std::chrono::seconds(2);
      event(kEventTick, 0, 0, nullptr);
      // Nothing is told while the worker writes; the snapshot timer starts no other.
      on_snapshot_timer();
      settle_session_snapshot(state());
      event(kEventTick, 0, 0, nullptr);
      QTest::qWait(30);  // the box is answered
      EXPECT_EQ(answers.texts.size(), step.boxes);
      const std::string status = host::host_state().status[0].toStdString();
      if (!step.status.empty()) EXPECT_EQ(status.rfind(step.status, 0), 0u) << status;
      else EXPECT_EQ(status.find("session.json"), std::string::npos) << status;
      // The error after "Recovery error: " is the one the box told, in the same language.
      if (step.status == language.failing && !answers.texts.empty()) {
        const std::string& box = answers.texts[0];
        const size_t from = std::strlen(language.box);
        EXPECT_EQ(status.substr(step.status.size()), box.substr(from, box.find("\n\n", from) - from));
      }
      EXPECT_EQ(state().session_changed, step.fail);
      EXPECT_EQ(fs::exists(profile / "session.json"), !step.fail);
    }
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[0].rfind(language.box, 0), 0u) << answers.texts[0];
    EXPECT_EQ(answers.texts[1], language.again);
  }
}

}  // namespace
}  // namespace pellucor
