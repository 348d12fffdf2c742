// The hot-exit snapshot under faults, through the real program. A child
// process (this test executable running the program's own start-up) types
// into the window and meets one fault: an odd file name, an unreadable
// session file, a termination signal just after typing, a box left open, a
// snapshot that cannot be written, a termination signal while a long macro
// run shows its progress, a kill while the snapshot worker writes the next
// snapshot of a long text. When it did not end by itself it is killed
// with SIGKILL; a second run then shows what it restored. The unsaved text is
// back every time, and the user was told when it was not protected.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "src/session_records.h"
#include "tests/gui/support/child_runs.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/processes.h"

extern char** environ;

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCaseVariable = "PELLUCOR_HOT_EXIT_CASE";
constexpr const char* kRootVariable = "PELLUCOR_HOT_EXIT_ROOT";
constexpr size_t kLargeText = 100 * 1024;       // more than the child may write in the size-limit case
constexpr rlim_t kFileSizeLimit = 64 * 1024;
constexpr int kMacroLines = 1000000;            // lines the macro of the macro case runs over
constexpr size_t kWrittenLong = 16u << 20;      // a text whose snapshot takes a while to write

using testing::append_line;

using testing::hex;
using testing::snapshot_holds;
using testing::unhex;

// The folder of one run: the profile, the arguments (NUL-separated), the
// boxes the child saw (one line each), what the second run restored, and the
// filler of a full disk.
struct RunFolder {
  fs::path root;
  fs::path profile() const { return root / "profile"; }
  fs::path args() const { return root / "args"; }
  fs::path boxes() const { return root / "boxes"; }
  fs::path restored() const { return root / "restored"; }
  fs::path filler() const { return profile() / "filler"; }
};

// A new folder for one run, with its profile and a private runtime folder.
RunFolder new_run_folder() {
  return RunFolder{testing::new_child_root("hot-exit")};
}

// ---------------------------------------------------------------------------
// The child: the program, with a hand that types and meets the fault.

void type_marker(QWidget* view, const std::string& letters) {
  for (char c : letters) testing_support::press_key(view, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
}

void run_command_named(const char* name) {
  const Command* command = command_entry_by_name(name);
  ASSERT_NE(command, nullptr) << name;
  event(kEventCommand, command->num, 0, nullptr);
}

// Records Home, "x", Down from the keys, puts a million lines after the
// typed text and runs the macro to the end of the file from its top through
// the Run a Macro Multiple Times dialog, as a person does: a run long enough
// to show its progress box.
void run_long_macro(QWidget* view) {
  run_command_named("IDM_MACRO_STARTRECORDINGMACRO");
  testing_support::press_key(view, Qt::Key_Home, Qt::NoModifier);
  type_marker(view, "x");
  testing_support::press_key(view, Qt::Key_Down, Qt::NoModifier);
  run_command_named("IDM_MACRO_STOPRECORDINGMACRO");
  host::send_view_message(0, 2318 /* SCI_DOCUMENTEND */, 0, 0);
  std::string lines;
  for (int i = 0; i < kMacroLines; ++i) lines += "\na";
  host::send_view_message(0, 2001 /* SCI_ADDTEXT */, lines.size(), reinterpret_cast<intptr_t>(lines.data()));
  host::send_view_message(0, 2025 /* SCI_GOTOPOS */, 0, 0);
  run_command_named("IDM_MACRO_RUNMULTIMACRODLG");
  auto* until_end = testing_support::control_of<QCheckBox>(12, 3);
  auto* run = testing_support::control_of<QAbstractButton>(12, 10);
  ASSERT_TRUE(until_end && run) << "no Run a Macro Multiple Times dialog";
  until_end->click();
  run->click();
}

TEST(HotExit, Child) {
  const char* fault_text = std::getenv(kCaseVariable);
  if (!fault_text) GTEST_SKIP() << "runs inside HotExit.UnsavedTextComesBackAfterEveryFault";
  const std::string fault = fault_text;
  const RunFolder run{std::getenv(kRootVariable)};
  std::vector<std::string> args = testing::program_arguments_in(run.args());
  // An extra window on the profile that another window owns.
  if (fault.rfind("extra-", 0) == 0) args.insert(args.begin() + 1, "-multiInst");
  const std::string marker = "unsavedtext";
  bool typed = false;
  const bool stand = fault.rfind("stand-", 0) == 0;

  // The faults that leave a box standing: each box, dialog or menu that
  // opens is written down once and never answered.
  QTimer standing;
  QWidget* seen_widget = nullptr;
  QObject::connect(&standing, &QTimer::timeout, [&] {
    QWidget* open = QApplication::activePopupWidget();
    if (!open) open = QApplication::activeModalWidget();
    if (open == seen_widget) return;
    seen_widget = open;
    if (!open) return;
    std::string line = open->metaObject()->className();
    if (auto* box = qobject_cast<QMessageBox*>(open)) line += " " + box->text().toStdString();
    for (char& c : line)
      if (c == '\n') c = ' ';
    append_line(run.boxes(), line);
  });
  if (stand) standing.start(10);

  // Every box is written down; each is answered with its first button,
  // except the one this fault leaves open.
  QTimer boxes;
  QMessageBox* seen = nullptr;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    if (stand) return;
    if (fault == "sigterm-in-macro" && typed && qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
      append_line(run.boxes(), "progress");
      ::kill(::getpid(), SIGTERM);
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == seen) return;
    seen = box;
    if (!box) return;
    std::string text = box->text().toStdString();
    for (char& c : text)
      if (c == '\n') c = ' ';
    append_line(run.boxes(), text);
    if (fault == "sigterm-in-start-box") {
      ::kill(::getpid(), SIGTERM);
      return;
    }
    if (fault == "box" && typed) return;  // the open box of this fault
    QAbstractButton* answer = box->buttons().front();
    for (QAbstractButton* button : box->buttons())
      if (fault == "extra-quit" && button->text() == "No guardar") answer = button;  // the text is let go
    answer->click();
    seen = nullptr;  // the next box may take this one's place before a poll sees none
    if (text.find("could not be written") != std::string::npos) {
      // The user was told; now writing works again.
      if (fault == "file-size-limit") {
        rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (fault == "full-disk") fs::remove(run.filler());
    }
  });
  boxes.start(10);

  // Once the window runs: type, then meet the fault; or, in the second run,
  // write down what was restored and end at once.
  QTimer hand;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    StateCell* cell = state_cell_access();
    if (typed || !host::host_state().started || !cell || !cell->state) return;
    if (fault == "stand-start" || fault == "window-idle") return;  // nothing to type
    if (cell->borrowed) return;
    AppState& state = *cell->state;
    typed = true;
    if (fault == "restart" || fault == "restart-sigterm") {
      std::ofstream out(run.restored(), std::ios::binary);
      for (auto& [id, document] : state.documents)
        out << 'p' << hex(document.disk ? document.disk->path : "") << " t" << hex(get_text(view_for_document(state, id)))
            << '\n';
      out.close();
      // Ended as a logout ends it, keeping what it restored.
      if (fault == "restart-sigterm") ::kill(::getpid(), SIGTERM);
      else std::_Exit(0);
      return;
    }
    if (fault == "sigterm-in-start-box") return;
    QWidget* view = host::view_widget(state.active_pane);
    if (fault == "file-size-limit") {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{kFileSizeLimit, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (fault == "file-size-limit" || fault == "full-disk" || fault == "stand-unprotected") {
      std::string large(kLargeText, 'x');
      host::send_view_message(state.active_pane, 2001 /* SCI_ADDTEXT */, large.size(),
                              reinterpret_cast<intptr_t>(large.data()));
    }
    if (fault == "kill-while-writing") {
      // Snapshots one after another, each long to write.
      std::string large(kWrittenLong, 'w');
      host::send_view_message(state.active_pane, 2001 /* SCI_ADDTEXT */, large.size(),
                              reinterpret_cast<intptr_t>(large.data()));
      auto* more = new QTimer(view);
      QObject::connect(more, &QTimer::timeout, [view] { type_marker(view, "k"); });
      more->start(200);
    }
    if (fault.rfind("refused-", 0) == 0) {
      // A text the snapshot takes, in the file; then, once the profile
      // refuses writes, a second one in a new document.
      type_marker(view, "firsttext");
      run_command_named("IDM_FILE_NEW");
      auto* after = new QTimer(view);
      QObject::connect(after, &QTimer::timeout, [after, view, &run] {
        if (!fs::exists(run.root / "refused")) return;
        after->stop();
        type_marker(view, "secondtext");
        append_line(run.root / "typed", "second");
      });
      after->start(20);
      return;
    }
    type_marker(view, marker);
    if (fault == "sigterm") ::kill(::getpid(), SIGTERM);
    if (fault == "sigterm-in-macro") run_long_macro(view);
    if (fault == "sighup") ::kill(::getpid(), SIGHUP);
    if (fault == "box") event(1, 44049 /* IDM_VIEW_SUMMARY: a modal box */, 0, nullptr);
    if (fault.rfind("extra-", 0) == 0) append_line(run.root / "typed", "typed");
    if (fault == "extra-quit") (void)testing_support::choose_menu_command("IDM_FILE_EXIT");
    // Each of these opens a box, a dialog or a menu and leaves it standing.
    if (fault == "stand-key") testing_support::press_key(view, Qt::Key_O, Qt::ControlModifier);
    if (fault == "stand-menu") (void)testing_support::choose_menu_command("IDM_VIEW_SUMMARY");
    if (fault == "stand-context-menu") {
      const QPoint at(20, 20);
      QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
      QApplication::sendEvent(view, &click);
    }
    if (fault == "stand-watcher") std::ofstream(run.root / "notes.txt", std::ios::binary) << "changed outside\n";
    if (fault == "stand-request") {
      // A second program on the same profile hands over a path that is no
      // regular file: the tick that takes the request says so in a box.
      std::string exe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor", profile = "--profile",
                  folder = run.profile().string(), end = "--", fifo = (run.root / "pipe").string();
      char* argv[] = {exe.data(), profile.data(), folder.data(), end.data(), fifo.data(), nullptr};
      pid_t second = -1;
      posix_spawn(&second, exe.c_str(), nullptr, nullptr, argv, environ);
    }
  });
  hand.start(20);

  // File names are given as they are, relative to the run's folder.
  ASSERT_EQ(::chdir(run.root.c_str()), 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int status = run_program(static_cast<int>(argv.size()), argv.data());
  std::_Exit(status);
}

// ---------------------------------------------------------------------------
// The parent: the table of faults.

// The places outside the profile for texts it refuses at a signal: in the
// run's folder, unless the case names others.
pid_t spawn_child(const RunFolder& run, const std::string& fault, const fs::path& state = {},
                  const fs::path& cache = {}) {
  return testing::spawn_self("HotExit.Child",
                             {{kCaseVariable, fault}, {kRootVariable, run.root.string()},
                              {"XDG_RUNTIME_DIR", (run.root / "runtime").string()},
                              {"XDG_STATE_HOME", (state.empty() ? run.root / "state" : state).string()},
                              {"XDG_CACHE_HOME", (cache.empty() ? run.root / "cache" : cache).string()}},
                             run.root / ("stderr-" + fault));
}

// A mount namespace of this process alone, whose mounts no other process
// sees; false where the machine does not allow it.
bool private_mounts() {
  return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A small tmpfs over the profile, in a mount namespace of this process alone;
// false where the machine does not allow it.
bool mount_small_disk(const fs::path& folder) {
  return private_mounts() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=192k,mode=0700") == 0;
}

// Fills the disk but for `room` bytes: by default room to start (the
// instance marker), not for a snapshot.
void fill_disk(const fs::path& file, off_t room = 32 * 1024) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t put; (put = ::write(fd, block.data(), block.size())) > 0;) size += put;
  if (room > 0) (void)!::ftruncate(fd, std::max<off_t>(0, size - room));
  ::close(fd);
}

TEST(HotExit, UnsavedTextComesBackAfterEveryFault) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  struct Case {
    const char* fault;
    std::string file;        // opened on the command line and typed into; empty: a new document
    bool unreadable_session;  // session.json at start is cut short
    bool ends_by_itself;      // a termination signal: no SIGKILL
    const char* told;         // a box the user must have seen
    std::vector<std::string> fifos = {};  // profile files that are FIFOs ("~" before a name: a link to /dev/zero)
  } cases[] = {
      {"none", "b\xff.txt", false, false, ""},
      {"none", "line\nfeed.txt", false, false, ""},
      {"none", "-n5.txt", false, false, ""},
      {"none", std::string(250, 'l') + ".txt", false, false, ""},
      {"none", "", true, false, "Sesión ilegible. Se conserva el archivo."},
      // A session.json that is no file at all is set aside like an unreadable one.
      {"none", "notes.txt", false, false, "Sesión ilegible. Se conserva el archivo.", {"session.json"}},
      // A profile whose files are FIFOs, or links to an endless device: the
      // start waits for none of them, and the snapshot still holds the text.
      {"none", "notes.txt", false, false, "", {"contextMenu.xml", "converter.ini", "updates.json",
                                                "update-proxy.json", "sync-folder.json", "shortcuts.xml",
                                                "workspace.xml", "langs.xml", "session.xml"}},
      {"none", "", false, false, "", {"~contextMenu.xml", "~converter.ini", "~updates.json",
                                      "~update-proxy.json", "~sync-folder.json", "~shortcuts.xml", "~workspace.xml",
                                      "~langs.xml", "~session.xml"}},
      {"sigterm", "notes.txt", false, true, ""},
      {"sighup", "", false, true, ""},
      {"sigterm-in-macro", "", false, true, "progress"},
      {"box", "notes.txt", false, false, ""},
      {"sigterm-in-start-box", "", true, true, "Sesión ilegible. Se conserva el archivo."},
      {"file-size-limit", "", false, false, "The recovery snapshot session.json could not be written"},
      {"full-disk", "", false, false, "The recovery snapshot session.json could not be written"},
      // Killed while the snapshot worker writes the next one.
      {"kill-while-writing", "", false, false, ""},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.fault) + " " + c.file.substr(0, 16) +
                              (c.fifos.empty() ? "" : " profile of " + c.fifos[0]);
    SCOPED_TRACE(label);
    const RunFolder run = new_run_folder();
    if (std::string(c.fault) == "full-disk" && !mount_small_disk(run.profile())) {
      std::cout << "[ NOTE     ] no tmpfs can be mounted here: the full-disk case is left out\n";
      fs::remove_all(run.root);
      continue;
    }
    // Snapshots every second, except where only the signal may write the text.
    const bool signal = c.ends_by_itself;
    std::ofstream(run.profile() / "config.json")
        << "{\"spanish\":false,\"interval\":" << (signal ? 3600 : 1) << "}";
    if (c.unreadable_session) std::ofstream(run.profile() / "session.json") << "{\"version\":1,\"active\":0,\"pa";
    for (const std::string& name : c.fifos) {
      if (name[0] == '~') fs::create_symlink("/dev/zero", run.profile() / name.substr(1));
      else ASSERT_EQ(::mkfifo((run.profile() / name).c_str(), 0600), 0) << name;
    }
    std::string args = "--profile" + std::string(1, '\0') + run.profile().string() + '\0';
    fs::path file;
    if (!c.file.empty()) {
      file = run.root / c.file;
      std::ofstream(file) << "saved\n";
      args += std::string("--") + '\0' + c.file + '\0';
    }
    std::ofstream(run.args(), std::ios::binary) << args;
    if (std::string(c.fault) == "full-disk") fill_disk(run.filler());

    pid_t child = spawn_child(run, c.fault);
    ASSERT_GT(child, 0);
    const bool typed = std::string(c.fault) != "sigterm-in-start-box";
    if (c.ends_by_itself) {
      auto status = testing::wait_exit(child, 30s);
      ASSERT_TRUE(status.has_value()) << "the program did not end on the signal";
      EXPECT_EQ(*status, 0);
      // The instance was given back and the settings written.
      EXPECT_FALSE(fs::exists(run.profile() / ".pellucor-instance"));
      EXPECT_TRUE(fs::exists(run.profile() / "config.json"));
      if (typed) EXPECT_TRUE(snapshot_holds(run.profile() / "session.json", "unsavedtext"));
    } else {
      bool held = false;
      for (int i = 0; i < 1500 && !held; ++i) {
        std::this_thread::sleep_for(20ms);
        held = snapshot_holds(run.profile() / "session.json", "unsavedtext") &&
               (std::string(c.told).find("could not") == std::string::npos ||
                testing::read_bytes(run.boxes()).find("protected again") != std::string::npos);
      }
      bool writing = false;
      if (std::string(c.fault) == "kill-while-writing") {
        // The kill comes while the next snapshot's temporary file is being written.
        for (int i = 0; i < 20000 && held && !writing; ++i) {
          std::this_thread::sleep_for(1ms);
          for (const auto& e : fs::directory_iterator(run.profile()))
            writing = writing || e.path().filename().string().rfind(".session.json.pellucor-", 0) == 0;
        }
        EXPECT_TRUE(writing) << "no snapshot was seen being written";
      }
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      EXPECT_TRUE(held) << "no snapshot held the typed text\n" << testing::read_bytes(run.boxes());
      // The last complete snapshot is there, whole.
      if (writing) EXPECT_TRUE(snapshot_holds(run.profile() / "session.json", "unsavedtext"));
    }
    const std::string boxes = testing::read_bytes(run.boxes());
    if (*c.told) EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
    if (std::string(c.fault) == "box") EXPECT_NE(boxes.find("Characters (without line endings)"), std::string::npos) << boxes;
    if (c.unreadable_session) {
      size_t kept = 0;
      for (const auto& e : fs::directory_iterator(run.profile()))
        if (e.path().filename().string().rfind("session.json.unreadable-", 0) == 0) {
          ++kept;
          EXPECT_EQ(testing::read_bytes(e.path()), "{\"version\":1,\"active\":0,\"pa");
          EXPECT_NE(boxes.find("It was set aside as: " + e.path().string()), std::string::npos) << boxes;
        }
      EXPECT_EQ(kept, 1u);
    }

    // The second run restores the typed text, on its own file when it had one.
    pid_t again = spawn_child(run, "restart");
    ASSERT_GT(again, 0);
    auto ended = testing::wait_exit(again, 30s);
    ASSERT_TRUE(ended.has_value()) << "the second run did not end";
    if (typed) {
      bool back = false;
      std::istringstream lines(testing::read_bytes(run.restored()));
      std::string path, text;
      while (lines >> path >> text) {
        const std::string restored_text = unhex(text.substr(1)), restored_path = unhex(path.substr(1));
        if (restored_text.find("unsavedtext") == std::string::npos) continue;
        back = true;
        if (!c.file.empty()) {
          EXPECT_EQ(restored_path, fs::canonical(file).string());
          EXPECT_EQ(restored_text, "unsavedtextsaved\n");
        }
        if (std::string(c.fault) == "sigterm-in-macro") {
          // The run stopped part way: what it played is kept, and every line
          // it had not reached yet is there as it was.
          EXPECT_EQ(restored_text.rfind("xxunsavedtext\nxa\n", 0), 0u) << restored_text.substr(0, 40);
          EXPECT_EQ(std::count(restored_text.begin(), restored_text.end(), '\n'), kMacroLines);
          // The x of each run (and of the recording), beside the marker's own.
          const size_t played = std::count(restored_text.begin(), restored_text.end(), 'x') - 1;
          EXPECT_LT(played, static_cast<size_t>(kMacroLines));
          EXPECT_EQ(restored_text.size(), std::string("unsavedtext").size() + 2 * kMacroLines + played);
        }
      }
      EXPECT_TRUE(back) << "the typed text did not come back";
    }
    if (std::string(c.fault) == "full-disk") ::umount(run.profile().c_str());
    fs::remove_all(run.root);
  }
}

// The session document lists the file.
bool snapshot_lists(const fs::path& session, const fs::path& file) {
  auto read = session::read_session(testing::read_bytes(session));
  if (!read) return false;
  for (const auto& [id, saved] : read.value().documents)
    if (saved.meta.file && saved.meta.file->path == fs::canonical(file).string()) return true;
  return false;
}

// Every way a box, a dialog or a menu opens, from a key, the menu bar, the
// mouse, the tick (the file watcher, an open request of a second program, the
// notice that the snapshot cannot be written) and the start-up, each left
// standing: the snapshot is still written within its interval, and a kill -9
// then loses nothing. The interval is longer than the box takes to open, so
// the change is not yet in any snapshot when the box comes.
TEST(HotExit, SnapshotIsWrittenWhileABoxStands) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  constexpr int kInterval = 5;
  struct Case {
    const char* fault;
    const char* opened;  // what the child saw open
    const char* extra_args;
  } cases[] = {
      {"stand-key", "QFileDialog", ""},
      {"stand-menu", "Characters (without line endings)", ""},
      {"stand-context-menu", "QMenu", ""},
      {"stand-watcher", "This file changed on disk. Reloading will discard your local edits.", ""},
      {"stand-request", "No se encuentra un archivo regular en", ""},
      {"stand-unprotected", "The recovery snapshot session.json could not be written", ""},
      {"stand-start", "Loading time", "-loadingTime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string fault = c.fault;
    const RunFolder run = new_run_folder();
    const bool full_disk = fault == "stand-unprotected";
    if (full_disk && !mount_small_disk(run.profile())) {
      std::cout << "[ NOTE     ] no tmpfs can be mounted here: the full-disk case is left out\n";
      fs::remove_all(run.root);
      continue;
    }
    std::ofstream(run.profile() / "config.json") << "{\"spanish\":false,\"interval\":" << kInterval << "}";
    const fs::path file = run.root / "notes.txt";
    std::ofstream(file) << "saved\n";
    ASSERT_EQ(::mkfifo((run.root / "pipe").c_str(), 0600), 0);
    std::string args = "--profile" + std::string(1, '\0') + run.profile().string() + '\0';
    if (*c.extra_args) args += std::string(c.extra_args) + '\0';
    if (!full_disk) args += std::string("--") + '\0' + "notes.txt" + '\0';
    std::ofstream(run.args(), std::ios::binary) << args;
    if (full_disk) fill_disk(run.filler());

    pid_t child = spawn_child(run, fault);
    ASSERT_GT(child, 0);
    bool opened = false;
    for (int i = 0; i < 1000 && !opened; ++i) {
      std::this_thread::sleep_for(20ms);
      opened = testing::read_bytes(run.boxes()).find(c.opened) != std::string::npos;
    }
    EXPECT_TRUE(opened) << "what opened:\n" << testing::read_bytes(run.boxes());
    // The disk has room again; the notice still stands.
    if (full_disk) fs::remove(run.filler());
    const bool typed = fault != "stand-start";
    const fs::path session = run.profile() / "session.json";
    bool held = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kInterval + 4);
    while (!held && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(50ms);
      held = typed ? snapshot_holds(session, "unsavedtext") : snapshot_lists(session, file);
    }
    EXPECT_TRUE(held) << "no snapshot while the box stood; what opened:\n" << testing::read_bytes(run.boxes());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Nothing else was opened meanwhile: the box stood the whole time.
    const std::string seen = testing::read_bytes(run.boxes());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1) << seen;

    if (typed) {
      pid_t again = spawn_child(run, "restart");
      ASSERT_GT(again, 0);
      ASSERT_TRUE(testing::wait_exit(again, 30s).has_value()) << "the second run did not end";
      EXPECT_NE(testing::read_bytes(run.restored()).find(hex("unsavedtext")), std::string::npos) << "the typed text did not come back";
    }
    if (full_disk) ::umount(run.profile().c_str());
    fs::remove_all(run.root);
  }
}

// The one folder an extra window keeps in the profile, or none.
std::optional<fs::path> extra_window_folder(const fs::path& profile) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(profile / "extra-windows", ec)) return entry.path();
  return std::nullopt;
}

// A second window on a profile that a first one owns (-multiInst) types an
// unsaved text and is ended by SIGTERM (a logout), by SIGKILL (after its
// snapshot) or by Archivo › Salir with the text let go. The text comes back at
// the next start of the profile's window, with a box that says from where,
// except after the quit, which leaves nothing behind.
TEST(HotExit, AnExtraWindowsTextComesBackAtTheNextStart) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  struct Case {
    const char* fault;
    bool ends_by_itself;
    bool comes_back;
  } cases[] = {
      {"extra-sigterm", true, true},
      {"extra-sigkill", false, true},
      {"extra-quit", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string fault = c.fault;
    const RunFolder run = new_run_folder();
    // Only the signal writes the text, but for the kill -9, which needs a snapshot.
    std::ofstream(run.profile() / "config.json")
        << "{\"spanish\":false,\"interval\":" << (fault == "extra-sigkill" ? 1 : 3600) << "}";
    std::ofstream(run.args(), std::ios::binary) << "--profile" + std::string(1, '\0') + run.profile().string() + '\0';

    pid_t first = spawn_child(run, "window-idle");
    ASSERT_GT(first, 0);
    for (int i = 0; i < 1500 && !fs::exists(run.profile() / ".pellucor-instance"); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(run.profile() / ".pellucor-instance"));
    pid_t second = spawn_child(run, fault);
    ASSERT_GT(second, 0);
    for (int i = 0; i < 1500 && !fs::exists(run.root / "typed"); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(run.root / "typed")) << "the second window did not type";
    if (fault == "extra-sigterm") ::kill(second, SIGTERM);
    if (c.ends_by_itself) {
      auto status = testing::wait_exit(second, 30s);
      ASSERT_TRUE(status.has_value()) << "the second window did not end";
      EXPECT_EQ(*status, 0);
    } else {
      bool held = false;
      for (int i = 0; i < 500 && !held; ++i) {
        std::this_thread::sleep_for(20ms);
        auto folder = extra_window_folder(run.profile());
        held = folder && snapshot_holds(*folder / "session.json", "unsavedtext");
      }
      EXPECT_TRUE(held) << "no snapshot of the second window held the typed text";
      ::kill(second, SIGKILL);
      ::waitpid(second, nullptr, 0);
    }
    const auto kept = extra_window_folder(run.profile());
    if (c.comes_back) {
      EXPECT_TRUE(kept && snapshot_holds(*kept / "session.json", "unsavedtext"))
          << "the second window kept nothing in the profile";
    } else {
      EXPECT_FALSE(kept.has_value()) << kept->string();
    }
    // The first window's own session never held the second's text.
    ::kill(first, SIGTERM);
    ASSERT_TRUE(testing::wait_exit(first, 30s).has_value()) << "the first window did not end";
    EXPECT_FALSE(snapshot_holds(run.profile() / "session.json", "unsavedtext"));

    pid_t again = spawn_child(run, "restart");
    ASSERT_GT(again, 0);
    ASSERT_TRUE(testing::wait_exit(again, 30s).has_value()) << "the next start did not end";
    const bool back = testing::read_bytes(run.restored()).find(hex("unsavedtext")) != std::string::npos;
    EXPECT_EQ(back, c.comes_back) << testing::read_bytes(run.boxes());
    const std::string boxes = testing::read_bytes(run.boxes());
    const bool told = boxes.find("Unsaved text was recovered from an extra window (-multiInst) that ended without being "
                                 "closed: new 1 (recovered)") != std::string::npos;
    EXPECT_EQ(told, c.comes_back) << boxes;
    if (c.comes_back && kept) EXPECT_NE(boxes.find((*kept / "session.json").string()), std::string::npos) << boxes;
    fs::remove_all(run.root);
  }
}

// A folder of this user alone, as the texts kept outside the profile must be.
void expect_private(const fs::path& path, unsigned mode) {
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
  EXPECT_EQ(st.st_mode & 07777, mode) << path;
  EXPECT_EQ(st.st_uid, ::geteuid()) << path;
}

// The folders of texts kept outside the profile under `base`.
std::vector<fs::path> kept_outside(const fs::path& base) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base / "Pellucor" / "ended-by-signal", ec)) found.push_back(entry.path());
  return found;
}

// The profile refuses writes once a first snapshot holds the text typed into
// a file: its disk is full, or it takes no writes (a read-only mount over it
// for root, whom file modes do not stop; the folder made read-only for anyone
// else). The text typed meanwhile into a new document, which no snapshot
// holds, is kept at SIGTERM outside the profile ($XDG_STATE_HOME) with the
// file's; another profile's start leaves it there, and the next start of
// this profile offers it back with a box that says from where, without a
// second tab for the file's text, which its session.json gave back already.
// Once that start's own session holds it, the copy outside goes. When no
// place outside takes it either, the program ends saying so, and claims
// nothing.
TEST(HotExit, TextTheProfileRefusedAtASignalComesBackFromOutsideIt) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* fault;
    bool elsewhere;  // a place outside the profile takes the texts
  } cases[] = {
      {"refused-full", true},
      {"refused-read-only", true},
      {"refused-nowhere", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string fault = c.fault;
    const RunFolder run = new_run_folder();
    const bool full = fault == "refused-full";
    if (full ? !mount_small_disk(run.profile()) : root && !private_mounts()) {
      std::cout << "[ NOTE     ] no file system can be mounted here: " << fault << " is left out\n";
      fs::remove_all(run.root);
      continue;
    }
    // Where the texts may go: in the run's folder, or, when nowhere, only in
    // the profile that refuses them.
    const fs::path state = c.elsewhere ? run.root / "state" : run.profile() / "state";
    const fs::path cache = c.elsewhere ? run.root / "cache" : run.profile() / "cache";
    std::ofstream(run.profile() / "config.json") << "{\"spanish\":false,\"interval\":1}";
    std::ofstream(run.root / "notes.txt") << "saved\n";
    const std::string args = "--profile" + std::string(1, '\0') + run.profile().string() + '\0' + "--" + '\0' +
                             "notes.txt" + '\0';
    std::ofstream(run.args(), std::ios::binary) << args;
    const fs::path session = run.profile() / "session.json";

    pid_t child = spawn_child(run, fault, state, cache);
    ASSERT_GT(child, 0);
    bool first = false;
    for (int i = 0; i < 1500 && !first; ++i) {
      std::this_thread::sleep_for(20ms);
      first = snapshot_holds(session, "firsttext");
    }
    ASSERT_TRUE(first) << "no snapshot held the first text";
    // The profile refuses from now on.
    bool mounted_over = false;
    if (full) {
      fill_disk(run.filler(), 0);
    } else if (root) {
      // A read-only mount of the same folder over it: every write through
      // its path fails (EROFS), as on a file system remounted read-only.
      mounted_over = ::mount(run.profile().c_str(), run.profile().c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                     ::mount(nullptr, run.profile().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
      ASSERT_TRUE(mounted_over) << std::strerror(errno);
    } else {
      fs::permissions(run.profile(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    std::ofstream(run.root / "refused") << "";
    bool warned = false;
    for (int i = 0; i < 1500 && !warned; ++i) {
      std::this_thread::sleep_for(20ms);
      warned = fs::exists(run.root / "typed") &&
               testing::read_bytes(run.boxes()).find("The recovery snapshot session.json could not be written") !=
                   std::string::npos;
    }
    EXPECT_TRUE(warned) << testing::read_bytes(run.boxes());
    ::kill(child, SIGTERM);
    auto status = testing::wait_exit(child, 30s);
    ASSERT_TRUE(status.has_value()) << "the program did not end on the signal";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(snapshot_holds(session, "firsttext"));
    EXPECT_FALSE(snapshot_holds(session, "secondtext"));
    const std::string errors = testing::read_bytes(run.root / ("stderr-" + fault));
    const std::vector<fs::path> kept = kept_outside(state);
    const bool one = kept.size() == 1;
    if (c.elsewhere) {
      EXPECT_TRUE(one) << kept.size() << " folders outside the profile\n" << errors;
    }
    if (c.elsewhere && one) {
      EXPECT_TRUE(snapshot_holds(kept[0] / "session.json", "secondtext"));
      EXPECT_TRUE(snapshot_holds(kept[0] / "session.json", "firsttextsaved"));
      expect_private(state / "Pellucor", 0700);
      expect_private(state / "Pellucor" / "ended-by-signal", 0700);
      expect_private(kept[0], 0700);
      expect_private(kept[0] / "session.json", 0600);
      expect_private(kept[0] / "profile", 0600);
      EXPECT_EQ(testing::read_bytes(kept[0] / "profile"), run.profile().string());
      EXPECT_NE(errors.find("The unsaved texts were kept outside the profile, in " + kept[0].string()),
                std::string::npos)
          << errors;
    } else if (!c.elsewhere) {
      EXPECT_TRUE(kept.empty());
      EXPECT_TRUE(kept_outside(cache).empty());
      EXPECT_NE(errors.find("The unsaved texts could not be kept outside the profile either"), std::string::npos)
          << errors;
      EXPECT_EQ(errors.find("were kept"), std::string::npos) << errors;
    }

    // The profile takes writes again; its next start, ended by a logout.
    if (full) fs::remove(run.filler());
    if (mounted_over) {
      EXPECT_EQ(::umount(run.profile().c_str()), 0) << std::strerror(errno);
    }
    if (!full && !root) fs::permissions(run.profile(), fs::perms::owner_all);
    // Another profile's start leaves them where they are.
    const fs::path other = run.root / "other-profile";
    fs::create_directories(other);
    std::ofstream(other / "config.json") << "{\"spanish\":false}";
    std::ofstream(run.args(), std::ios::binary) << "--profile" + std::string(1, '\0') + other.string() + '\0';
    pid_t elsewhere = spawn_child(run, "restart", state, cache);
    ASSERT_GT(elsewhere, 0);
    ASSERT_TRUE(testing::wait_exit(elsewhere, 30s).has_value()) << "the other profile's start did not end";
    EXPECT_EQ(testing::read_bytes(run.restored()).find(hex("secondtext")), std::string::npos);
    EXPECT_EQ(kept_outside(state).size(), kept.size());
    std::ofstream(run.args(), std::ios::binary) << args;
    fs::remove(run.boxes());
    pid_t again = spawn_child(run, "restart-sigterm", state, cache);
    ASSERT_GT(again, 0);
    ASSERT_TRUE(testing::wait_exit(again, 30s).has_value()) << "the next start did not end";
    const std::string boxes = testing::read_bytes(run.boxes());
    // The file's text from session.json, once: the same text kept outside
    // adds no tab; the new document's from outside.
    int files = 0, seconds = 0;
    std::istringstream lines(testing::read_bytes(run.restored()));
    for (std::string path, text; lines >> path >> text;) {
      const std::string restored = unhex(text.substr(1));
      files += restored == "firsttextsaved\n";
      seconds += restored == "secondtext";
    }
    EXPECT_EQ(files, 1) << boxes;
    EXPECT_EQ(seconds, c.elsewhere ? 1 : 0) << boxes;
    const std::string told =
        "Unsaved text was recovered from a window that a signal (a logout, SIGTERM, SIGINT or SIGHUP) ended while its "
        "profile folder took no writes; it was kept outside the profile: new 1 (recovered)  The copy that window kept: ";
    EXPECT_EQ(boxes.find(told) != std::string::npos, c.elsewhere) << boxes;
    if (c.elsewhere && one) {
      EXPECT_NE(boxes.find((kept[0] / "session.json").string()), std::string::npos) << boxes;
      // Its session holds the text now: the copy outside is gone.
      EXPECT_TRUE(snapshot_holds(session, "secondtext"));
      EXPECT_TRUE(kept_outside(state).empty());
    }
    if (full) ::umount(run.profile().c_str());
    fs::remove_all(run.root);
  }
}

}  // namespace
}  // namespace pellucor
