// Every question that offers a destructive choice (reload, discard, replace,
// move to the trash, skip, save without a backup, forget the undo history),
// asked by its real caller in a real QMessageBox: Enter, Escape and the close
// box all give the safe choice, whatever the order of the buttons, and
// nothing is lost.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/program/views_start.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/monitor.h"
#include "src/desktop/program/routing.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/documents/tabs.h"
#include "src/file_io.h"
#include "src/session_records.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing::write_bytes;

// Reads the file byte for byte, with no newline conversion. A missing or unreadable file gives an
// empty string, so comparing it with a non-empty original also catches a file that has vanished.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

enum class Answer { Enter, Escape, Close };

const char* answer_name(Answer a) { return a == Answer::Enter ? "Enter" : a == Answer::Escape ? "Escape" : "close"; }

// Delivers the press and the release synchronously: when this returns, the box has already
// reacted, so the caller can read its result on the next line. The events live on the stack, which
// sendEvent allows because it does not take ownership.
void send_key(QWidget* target, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &up);
}

// Answers each message box that comes up as a person would with the key or
// the close box, and records the label of the button the box gave back.
class Answerer {
 public:
  // Must exist before the question is asked. A modal box blocks its caller in a nested event loop,
  // and this timer, firing inside that loop, is what answers it. The lambda holds `this`, so the
  // object has to stay where it was built.
  explicit Answerer(Answer answer) : answer_(answer) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  // Entries are added in the order the windows came up. Dialogs that are not message boxes add to
  // `returned` alone.
  std::vector<std::string> returned, texts;

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* box = qobject_cast<QMessageBox*>(modal);
    // The cast of a null pointer is null, so a tick with no modal window also comes through here
    // and leaves quietly.
    if (!box) {
      // Any other dialog (a Save As the wrong answer led to) is recorded and dismissed.
      if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
        // The parenthesised entry matches no button label, so the comparison in the test fails and
        // shows the dialog's title, while reject() lets the blocked caller return.
        returned.push_back("(a dialog: " + dialog->windowTitle().toStdString() + ")");
        dialog->reject();
      }
      return;
    }
    // A box that is already hidden has had its answer; taking it again would record a second entry
    // for one question.
    if (!box->isVisible()) return;
    texts.push_back(box->text().toStdString());
    // Keys go where the keyboard sends them: the focused button of the box.
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    if (answer_ == Answer::Enter) send_key(target, Qt::Key_Return);
    else if (answer_ == Answer::Escape) send_key(target, Qt::Key_Escape);
    else box->close();
    // For Escape and the close box, Qt reports the box's escape button as the clicked one, which
    // is how all three answers yield a label to compare.
    QAbstractButton* clicked = box->clickedButton();
    returned.push_back(clicked ? clicked->text().toStdString() : "(none)");
    if (box->isVisible()) box->done(0);  // the answer did not close it: fail, but go on
  }
  Answer answer_;
  // Destroying the timer with the object ends the polling, so windows shown after its scope are
  // not answered.
  QTimer timer_;
};

struct Env {
  fs::path root;
  std::unique_ptr<AppState> state;
  fs::path file;  // the file the case works on
  std::string original;
  // Looked up at each call, so it follows whichever pane is active at that moment.
  ViewId view() const { return pane_view(state->active_pane); }
};

struct Case {
  const char* name;
  const char* safe;  // the label that Enter, Escape and closing must give
  std::function<void(Env&)> arrange;
  std::function<void(Env&)> ask;
  std::function<void(Env&)> check;  // nothing was lost
};

// A file opened in the active tab.
void open_file(Env& e, std::string_view name, std::string_view bytes) {
  e.file = e.root / std::string(name);
  e.original = std::string(bytes);
  write_bytes(e.file, bytes);
  // On failure ASSERT_TRUE returns from this helper only; the arrange step that called it carries
  // on.
  ASSERT_TRUE(open_paths(*e.state, e.file.string()));
}

// Builds by hand the report of a change made by another program. The active document must have a
// file on disk. Path and digest are those the document remembers, while the stamp is taken after
// the new bytes are written, so the two disagree as they would after a real change.
WatchReport changed_report(Env& e) {
  Document& d = active_document(*e.state);
  write_bytes(e.file, "changed on disk\n");
  WatchReport r;
  r.document = static_cast<uint32_t>(d.id);
  r.path = d.disk->path;
  r.sha256 = d.disk->sha256;
  r.detached = d.disk->detached;
  r.stamp = file_stamp(e.file.string());
  r.exists = true;
  r.changed = true;
  return r;
}

// The labels are in Spanish because the test turns that language on, and they must equal the
// button text exactly.
const Case kCases[] = {
    {"reload over unsaved edits", "Cancelar",
     [](Env& e) {
       open_file(e, "a.txt", "original\n");
       // The text goes in at the caret, at the start of the file: "edit " before "original\n"
       // gives the "edit original\n" checked below.
       insert_text(e.view(), "edit ");
     },
     [](Env& e) { reload_document(*e.state, std::nullopt, true); },
     [](Env& e) { EXPECT_EQ(get_text(e.view()), "edit original\n"); }},
    {"close with unsaved edits", "Cancelar", [](Env& e) { insert_text(e.view(), "draft"); },
     [](Env& e) { EXPECT_EQ(close_tab(*e.state, false), 0); },
     [](Env& e) {
       ASSERT_EQ(e.state->panes[0].tabs.size(), 1u);
       EXPECT_EQ(get_text(e.view()), "draft");
     }},
    {"save as over an existing file", "Cancelar",
     [](Env& e) {
       insert_text(e.view(), "new text");
       e.file = e.root / "target.txt";
       // The target is written but never opened, so its contents differ from the document's and an
       // overwrite would show.
       e.original = "old contents\n";
       write_bytes(e.file, e.original);
     },
     [](Env& e) { EXPECT_FALSE(save_document_to(*e.state, e.file.string(), false, false, true)); },
     [](Env& e) { EXPECT_EQ(read_bytes(e.file), e.original); }},
    {"move to the trash", "Cancelar", [](Env& e) { open_file(e, "b.txt", "keep me\n"); },
     [](Env& e) { move_to_recycle_bin(*e.state); },
     [](Env& e) {
       EXPECT_EQ(read_bytes(e.file), e.original);
       EXPECT_EQ(active_document(*e.state).disk->path, fs::canonical(e.file).string());
     }},
    {"changed on disk with local edits", "Conservar cambios",
     [](Env& e) {
       open_file(e, "c.txt", "mine\n");
       insert_text(e.view(), "local ");
       e.state->settings.watch = true;
       e.state->settings.watch_all = true;
     },
     [](Env& e) { handle_watch_report(*e.state, changed_report(e)); },
     [](Env& e) { EXPECT_EQ(get_text(e.view()), "local mine\n"); }},
    {"changed on disk", "Conservar",
     [](Env& e) {
       open_file(e, "d.txt", "as read\n");
       e.state->settings.watch = true;
       e.state->settings.watch_all = true;
       e.state->settings.silent_reload = false;
     },
     [](Env& e) { handle_watch_report(*e.state, changed_report(e)); },
     [](Env& e) { EXPECT_EQ(get_text(e.view()), "as read\n"); }},
    {"save without a backup", "Cancelar",
     [](Env& e) {
       open_file(e, "e.txt", "saved once\n");
       insert_text(e.view(), "more ");
       // A path cannot pass through a regular file, so creating "blocker/backups" fails whatever
       // the user's permissions, even for root.
       write_bytes(e.root / "blocker", "a file where the backup folder would go");
       e.state->settings.backup = true;
       e.state->settings.custom_backup = true;
       e.state->settings.backup_directory = (e.root / "blocker" / "backups").string();
     },
     [](Env& e) { EXPECT_FALSE(save_document(*e.state, false, false)); },
     [](Env& e) {
       EXPECT_EQ(read_bytes(e.file), e.original);
       EXPECT_TRUE(has_unsaved_changes(*e.state, active_document_id(*e.state)));
     }},
    {"reading the bytes again forgets the undo history", "Cancelar",
     [](Env& e) {
       open_file(e, "f.txt", "ascii\n");
       insert_text(e.view(), "x");
       // Saving first leaves no unsaved edits, so the undo history is the only thing at stake. The
       // next line makes sure the save itself did not clear it.
       ASSERT_TRUE(save_document(*e.state, false, false));
       ASSERT_TRUE(can_undo(e.view()));
     },
     [](Env& e) { reinterpret_encoding(*e.state, Encoding::legacy(1252), false); },
     [](Env& e) {
       EXPECT_TRUE(can_undo(e.view()));
       EXPECT_EQ(active_document(*e.state).encoding, Encoding::utf8());
     }},
    {"dropping a folder of many files", "Cancelar",
     [](Env& e) {
       fs::create_directories(e.root / "many");
       // The `<=` makes one file more than the limit: a limit of 3 would give f0 to f3, four
       // files.
       for (size_t i = 0; i <= kAskAboveDroppedFiles; ++i)
         write_bytes(e.root / "many" / ("f" + std::to_string(i) + ".txt"), "x");
       e.state->settings.drop_open_files = true;
     },
     [](Env& e) { open_dropped_paths(*e.state, {(e.root / "many").string()}); },
     [](Env& e) { EXPECT_EQ(e.state->documents.size(), 1u); }},
    {"session files that are missing", "Conservar",
     [](Env& e) {
       session::Snapshot snapshot;
       session::Saved saved;
       saved.meta.name = "gone.txt";
       saved.meta.file = session::Record{e.root / "gone.txt", Encoding::utf8(), {}};
       saved.meta.lang = "normal";
       snapshot.documents[1] = saved;
       // The tab's id must match the key in `documents` above. The file gone.txt is never created,
       // which makes it missing.
       snapshot.panes[0].tabs.push_back(session::Tab{.id = 1});
       e.file = e.root / "profile" / "other.json";
       write_bytes(e.file, session::write_session(snapshot).value());
       e.state->settings.keep_absent = true;
     },
     [](Env& e) { load_session(*e.state, e.file.string()); },
     [](Env& e) {
       bool kept = false;
       for (const auto& [id, d] : e.state->documents) kept = kept || d.name == "gone.txt";
       EXPECT_TRUE(kept);
     }},
};

TEST(SafeButtons, EnterEscapeAndCloseGiveTheSafeChoiceOfEveryDestructiveQuestion) {
  use_editor_views(testing::test_registry());
  for (const Case& c : kCases) {
    for (Answer answer : {Answer::Enter, Answer::Escape, Answer::Close}) {
      SCOPED_TRACE(std::string(c.name) + ", " + answer_name(answer));
      Env e;
      // mkdtemp writes the generated name over the X's, so this is a writable array, made anew in
      // each run.
      char tmpl[] = "/tmp/pellucor-safe-XXXXXX";
      e.root = mkdtemp(tmpl);
      fs::create_directories(e.root / "profile");
      e.state = std::make_unique<AppState>();
      e.state->instance.folder = (e.root / "profile").string();
      e.state->settings.spanish = true;
      // Some cases type straight into this empty document, so it must exist before arrange runs.
      new_document(*e.state);
      c.arrange(e);
      {
        Answerer answerer(answer);
        c.ask(e);
        // Equality with a one-element list demands exactly one question: no box at all, a second
        // box or another label each fail.
        EXPECT_EQ(answerer.returned, std::vector<std::string>{c.safe});
      }
      c.check(e);
      // The state goes before its folder, so nothing it does while closing can meet a profile
      // already deleted.
      e.state.reset();
      fs::remove_all(e.root);
    }
  }
}

}  // namespace
}  // namespace pellucor
