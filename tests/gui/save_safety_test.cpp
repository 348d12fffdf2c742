// What a memory limit or a save cut short does to the user's files, through
// the real program. A child process (this test executable running the
// program's own start-up) meets one fault as a person would: a file opened
// or reloaded under an address-space limit too small for its text, then
// Ctrl+S; or a save of a hard-linked file killed halfway by the file-size
// limit, or any save killed halfway with SIGKILL, then the next start. The
// file on disk is never lost, the person is told, and the next start puts a
// half-written file back whole and removes what a killed save left.
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "host/frame.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "src/file_io.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/child_runs.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCaseVariable = "PELLUCOR_SAVE_SAFETY_CASE";
constexpr const char* kRootVariable = "PELLUCOR_SAVE_SAFETY_ROOT";
constexpr const char* kFirstLine = "first line of the file\n";

using testing::append_line;

// The start of a file, without reading a large one whole.
std::string file_start(const fs::path& path, size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string out(n, '\0');
  in.read(out.data(), static_cast<std::streamsize>(n));
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

// A text file of `size` bytes in lines of ASCII letters and digits (each
// followed by an empty line when `blank_lines`), written in large blocks.
void make_text_file(const fs::path& path, uint64_t size, bool blank_lines = false) {
  std::string block;
  for (int i = 0; block.size() < (1u << 20); ++i)
    block += "line " + std::to_string(i) + " of a long text\n" + (blank_lines ? "\n" : "");
  block.resize(1u << 20);
  block.back() = '\n';
  std::ofstream out(path, std::ios::binary);
  out << kFirstLine;
  for (uint64_t left = size - std::strlen(kFirstLine); left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// The folder of one run: the profile, the arguments (NUL-separated), the
// boxes the child saw (one line each) and what it found in its documents.
struct RunFolder {
  fs::path root;
  fs::path profile() const { return root / "profile"; }
  fs::path args() const { return root / "args"; }
  fs::path boxes() const { return root / "boxes"; }
  fs::path documents() const { return root / "documents"; }
  fs::path file() const { return root / "notes.txt"; }
  fs::path link() const { return root / "notes-link.txt"; }
};

RunFolder new_run_folder() {
  return RunFolder{testing::new_child_root("save-safety")};
}

// A digest's bytes, for writing in hexadecimal.
std::string_view as_bytes(const Sha256& digest) {
  return std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// The digest of a file, read in blocks.
std::string file_digest(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  Sha256Stream sha;
  std::string block(1u << 20, '\0');
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    sha.update(std::string_view(block.data(), static_cast<size_t>(in.gcount())));
  return testing::hex(as_bytes(finish_sha256(sha)));
}

// The address space the process holds now, in bytes.
uint64_t address_space_in_use() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// ---------------------------------------------------------------------------
// The child: the program, with a hand that meets the fault.

// Each document with its file, length and digest, and the text's start.
void write_documents(AppState& state, const fs::path& to) {
  std::ofstream out(to, std::ios::binary | std::ios::app);
  for (auto& [id, document] : state.documents) {
    const std::string_view text = view_text(view_for_document(state, id));
    out << (document.disk ? document.disk->path : std::string("-")) << '\t' << text.size() << '\t'
        << testing::hex(as_bytes(sha256_of_bytes(text))) << '\t'
        << (text.substr(0, 64).find('\n') == std::string_view::npos ? text.substr(0, 64)
                                                                     : text.substr(0, text.find('\n')))
        << '\n';
  }
}

// Under AddressSanitizer the process keeps terabytes of shadow memory mapped
// and its allocator ends the process when an allocation fails, so no limit
// on the address space can stand for a machine out of memory there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocationsCanFail = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAllocationsCanFail = false;
#else
constexpr bool kAllocationsCanFail = true;
#endif
#else
constexpr bool kAllocationsCanFail = true;
#endif
constexpr const char* kNoFailingAllocations = "allocations end the process under AddressSanitizer";

void limit_address_space(uint64_t headroom) {
  const rlim_t limit = address_space_in_use() + headroom;
  rlimit as{limit, limit};
  ::setrlimit(RLIMIT_AS, &as);
}

void killed_at_trap(int) { ::syscall(SYS_kill, ::getpid(), SIGKILL); }

// From here on, the first fsync of this thread, or its first positioned
// write at 1 MiB or more into a file, does not run: the process is killed
// with SIGKILL there, as a person's kill -9 would end it. False where this
// cannot be arranged.
bool kill_at_first_sync_or_deep_write() {
#if defined(__x86_64__)
  constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  struct sigaction trap {};
  trap.sa_handler = killed_at_trap;
  if (::sigaction(SIGSYS, &trap, nullptr) != 0) return false;
  // The offset (the fourth argument) as two 32-bit words, the low one first.
  constexpr unsigned kOffsetLow = offsetof(seccomp_data, args) + 3 * sizeof(uint64_t);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetLow + 4),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kOffsetLow),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 1u << 20, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// The window as it shows its panes now, painted at once.
void paint_panes() {
  for (uint32_t pane = 0; pane < 2; ++pane) host::view_widget(pane)->repaint();
}

// The row of the left zone's list (the Folder as Workspace tree) that shows
// `text`, or -1.
int workspace_row(const QString& text) {
  QListWidget* list = host::host_state().main->frame()->zone_list(0);
  for (int i = 0; list && i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  return -1;
}

// The item of the menu bar whose text holds `text`, searched through the submenus.
QAction* menu_item_with_text(QWidget* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->menu()) {
      if (QAction* inner = menu_item_with_text(action->menu(), text)) return inner;
    } else if (action->text().contains(text)) {
      return action;
    }
  }
  return nullptr;
}

TEST(SaveSafety, Child) {
  const char* case_text = std::getenv(kCaseVariable);
  if (!case_text) GTEST_SKIP() << "runs inside the SaveSafety tests";
  const std::string fault = case_text;
  const RunFolder run{std::getenv(kRootVariable)};
  std::vector<std::string> args = testing::program_arguments_in(run.args());

  // Every box is written down and answered with its first button.
  QTimer boxes;
  QMessageBox* seen = nullptr;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == seen) return;
    seen = box;
    if (!box) return;
    std::string text = box->text().toStdString();
    for (char& c : text)
      if (c == '\n') c = ' ';
    append_line(run.boxes(), text);
    box->buttons().front()->click();
    seen = nullptr;
  });
  boxes.start(10);

  bool done = false, pasted = false;
  int stage = 0;
  QTimer hand;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    StateCell* cell = state_cell_access();
    if (done || !host::host_state().started || !cell || !cell->state || cell->borrowed) return;
    AppState& state = *cell->state;
    QWidget* view = host::view_widget(state.active_pane);
    const uint64_t headroom = std::stoull(std::getenv("PELLUCOR_SAVE_SAFETY_HEADROOM") ?: "0");
    if (fault.rfind("long line ", 0) == 0) {
      // A file of one line longer than the memory left can lay out to show,
      // opened as a person opens a file (or reloaded after it became such a
      // file); then the window paints what it holds.
      const std::string how = fault.substr(std::strlen("long line "));
      const QString name = QString::fromStdString(run.file().filename().string());
      if (stage == 0 && how == "workspace") {
        // The folder's tree: its root opened, the file's row chosen.
        QListWidget* list = host::host_state().main->frame()->zone_list(0);
        if (workspace_row(QString::fromStdString(run.root.filename().string())) != 0) return;
        list->setFocus();
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Right);
        stage = 1;
        return;
      }
      if (stage <= 1) {
        stage = 2;
        if (how == "hand-off")  // a second start with the file hands it over
          testing::spawn_quietly(std::string(PELLUCOR_BUILD_DIR) + "/pellucor",
                                 {"--profile", run.profile().string(), "--", run.file().string()},
                                 testing::environment_with({}, {}), run.root / "stderr-sender");
        if (how == "workspace" && workspace_row(name) < 0) {
          stage = 1;
          return;
        }
        // Another program puts a file of one long line in its place.
        if (how == "reload") fs::rename(run.root / "replacement.txt", run.file());
        limit_address_space(headroom);
        if (how == "dialog") {
          testing_support::choose_in_file_dialog(run.file().string());
          ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_OPEN"), nullptr);
        } else if (how == "drop") {
          QMimeData data;
          data.setUrls({QUrl::fromLocalFile(QString::fromStdString(run.file().string()))});
          QWidget* window = host::host_state().main.data();
          QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(window, &enter);
          QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
          QApplication::sendEvent(window, &drop);
        } else if (how == "recent") {
          event(6, 0, 0, nullptr);
          QAction* item = menu_item_with_text(host::host_state().main->menuWidget(), name);
          ASSERT_NE(item, nullptr) << "the file is not in the recent files";
          item->trigger();
          QApplication::processEvents();
        } else if (how == "reload") {
          ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_RELOAD"), nullptr);
        } else if (how == "workspace") {
          QListWidget* list = host::host_state().main->frame()->zone_list(0);
          list->setCurrentRow(workspace_row(name));
          QTest::keyClick(list, Qt::Key_Return);
        }
      }
      // The hand-off is opened at a tick of the window: until then neither
      // a box nor a tab has come.
      const std::string canonical = fs::canonical(run.file()).string();
      bool shown = false;
      for (auto& [id, document] : state.documents) shown = shown || (document.disk && document.disk->path == canonical);
      if (how == "hand-off" && !shown && testing::read_bytes(run.boxes()).empty()) return;
      done = true;
      paint_panes();
      write_documents(state, run.documents());
      std::_Exit(0);
    } else if (fault == "open") {
      done = true;
      limit_address_space(headroom);
      testing_support::choose_in_file_dialog(run.file().string());
      ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_OPEN"), nullptr);
    } else if (fault == "paste") {
      done = true;
      // A large copy made elsewhere, a word typed, then Ctrl+V.
      QGuiApplication::clipboard()->setText(QString(48 << 20, QChar('c')));
      for (char c : std::string("keep"))
        testing_support::press_key(view, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
      limit_address_space(headroom);
      testing_support::press_key(view, Qt::Key_V, Qt::ControlModifier);
      append_line(run.root / "undo", std::to_string(host::send_view_message(state.active_pane, 2174 /* SCI_CANUNDO */, 0, 0)));
    } else if (fault == "type" || fault.rfind("IDM_", 0) == 0) {
      done = true;
      // A letter typed into the opened file, or a command of the menus run
      // on the whole of it (a conversion to another encoding, a line
      // operation, a sort, a change of case), with less room left than its
      // text takes.
      view->setFocus();
      if (fault != "type") testing_support::press_key(view, Qt::Key_A, Qt::ControlModifier);
      limit_address_space(headroom);
      if (fault == "type")
        for (int i = 0; i < 2; ++i) testing_support::press_key(view, Qt::Key_K, Qt::NoModifier, "k");
      else
        ASSERT_EQ(testing_support::choose_menu_command(fault.c_str()), nullptr);
      append_line(run.root / "undo", std::to_string(host::send_view_message(state.active_pane, 2174 /* SCI_CANUNDO */, 0, 0)));
    } else if (fault == "reload") {
      done = true;
      limit_address_space(headroom);
      // Another program makes the file twice as long; the person reloads it.
      {
        const std::string start = file_start(run.file(), 1u << 20);
        std::ofstream out(run.file(), std::ios::binary | std::ios::app);
        for (uint64_t n = fs::file_size(run.file()) >> 20; n > 0; --n) out << start;
      }
      ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_RELOAD"), nullptr);
    } else if (fault == "save-cut-short" || fault == "save-cut-short-kept") {
      // With the session listing the file (and, when kept, the pasted text
      // too): a pasted text, then Ctrl+S under a file-size limit that lets
      // the old bytes be copied aside and stops the new ones halfway.
      const std::string session = testing::read_bytes(run.profile() / "session.json");
      if (session.find("notes.txt") == std::string::npos) return;
      if (!pasted) {
        pasted = true;
        QGuiApplication::clipboard()->setText(QString(8192, QChar('p')));  // kPasted
        testing_support::press_key(view, Qt::Key_V, Qt::ControlModifier);
      }
      if (fault == "save-cut-short-kept" && session.find("pppppppp") == std::string::npos) return;
      done = true;
      rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
      const rlim_t size = fs::file_size(run.file()) + 2048;
      rlimit file_size{size, size};
      ::setrlimit(RLIMIT_FSIZE, &file_size);
    } else if (fault == "save-killed") {
      // A letter typed into the opened file, then Ctrl+S, which is killed
      // halfway: at the sync of its temporary file, or, for a file rewritten
      // in place, while its old bytes are copied aside.
      if (state.documents.empty() || !active_document(state).disk) return;
      done = true;
      view->setFocus();
      testing_support::press_key(view, Qt::Key_K, Qt::NoModifier, "k");
      rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
      if (!kill_at_first_sync_or_deep_write()) std::_Exit(3);
    } else if (fault == "restart") {
      done = true;
    } else if (fault == "measure-start") {
      // The address space a start takes with nothing to restore.
      append_line(run.root / "address-space", std::to_string(address_space_in_use()));
      std::_Exit(0);
    } else if (fault == "start-without-room") {
      // A start whose kept text found no room: what it shows, then the end a
      // logout gives, which keeps what it could.
      done = true;
      paint_panes();
      write_documents(state, run.documents());
      ::kill(::getpid(), SIGTERM);
      return;
    } else {
      return;
    }
    write_documents(state, run.documents());
    testing_support::choose_in_file_dialog("");  // the Save As of a new document is cancelled
    testing_support::press_key(host::view_widget(state.active_pane), Qt::Key_S, Qt::ControlModifier);
    write_documents(state, run.documents());
    std::_Exit(0);
  });
  hand.start(20);

  ASSERT_EQ(::chdir(run.root.c_str()), 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  if (fault == "measure-start") append_line(run.root / "address-space", std::to_string(address_space_in_use()));
  if (fault == "start-without-room")
    limit_address_space(std::stoull(std::getenv("PELLUCOR_SAVE_SAFETY_HEADROOM") ?: "0"));
  std::_Exit(run_program(static_cast<int>(argv.size()), argv.data()));
}

// ---------------------------------------------------------------------------
// The parent.

// Runs the child for `fault` with `args` after --profile, and gives its exit
// status (128 + the signal that ended it).
int run_child(const RunFolder& run, const std::string& fault, const std::vector<std::string>& args,
              uint64_t headroom = 0) {
  std::string packed = "--profile" + std::string(1, '\0') + run.profile().string() + '\0';
  for (const std::string& a : args) packed += a + '\0';
  std::ofstream(run.args(), std::ios::binary | std::ios::trunc) << packed;
  // One malloc arena: a thread started under the address-space limit then
  // needs room for its stack alone (Qt's painting waits for ever on a helper
  // thread that could not start).
  const pid_t pid = testing::spawn_self("SaveSafety.Child",
                                        {{kCaseVariable, fault},
                                         {kRootVariable, run.root.string()},
                                         {"PELLUCOR_SAVE_SAFETY_HEADROOM", std::to_string(headroom)},
                                         {"XDG_RUNTIME_DIR", (run.root / "runtime").string()},
                                         {"MALLOC_ARENA_MAX", "1"}},
                                        run.root / ("stderr-" + fault));
  if (pid < 0) return -1;
  if (auto status = testing::wait_exit(pid, 60s)) return *status;
  // A child that does not end: what it holds and where each of its threads
  // waits go to its standard error, which the failure shows.
  {
    std::ofstream err(run.root / ("stderr-" + fault), std::ios::binary | std::ios::app);
    const fs::path proc = "/proc/" + std::to_string(pid);
    err << "\nthe child did not end within 60 s; address space "
        << [&] {
             std::istringstream status(testing::read_bytes(proc / "status"));
             for (std::string line; std::getline(status, line);)
               if (line.rfind("VmSize:", 0) == 0) return line.substr(7);
             return std::string("?");
           }()
        << "\n";
    auto line_of = [](const fs::path& path) {
      std::string text = testing::read_bytes(path);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      return text;
    };
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(proc / "task", ec)) {
      // Its state (R running, S or D waiting) follows the name in its stat line.
      const std::string stat = testing::read_bytes(task.path() / "stat");
      const size_t name_end = stat.rfind(')');
      err << "  thread " << task.path().filename().string() << " " << line_of(task.path() / "comm") << " state "
          << (name_end != std::string::npos && name_end + 2 < stat.size() ? stat.substr(name_end + 2, 1) : "?")
          << " waits in " << line_of(task.path() / "wchan") << "\n";
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// The address space a start takes with nothing to restore, as a child
// measures it; 0 when it could not.
uint64_t address_space_of_a_start(const RunFolder& run) {
  EXPECT_EQ(run_child(run, "measure-start", {}), 0);
  std::istringstream measured(testing::read_bytes(run.root / "address-space"));
  uint64_t before = 0, started = 0;
  measured >> before >> started;
  return started > before ? started - before : 0;
}

struct DocumentSeen {
  std::string path;
  uint64_t length = 0;
  std::string digest;
  std::string start;
};

std::vector<DocumentSeen> documents_seen(const RunFolder& run) {
  std::vector<DocumentSeen> out;
  std::istringstream lines(testing::read_bytes(run.documents()));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    DocumentSeen d;
    std::string length;
    std::getline(fields, d.path, '\t');
    std::getline(fields, length, '\t');
    std::getline(fields, d.digest, '\t');
    std::getline(fields, d.start);
    d.length = std::stoull(length);
    out.push_back(d);
  }
  return out;
}

void write_config(const RunFolder& run, bool spanish, int interval) {
  std::ofstream(run.profile() / "config.json")
      << "{\"spanish\":" << (spanish ? "true" : "false") << ",\"interval\":" << interval << "}";
}

constexpr uint64_t kMiB = 1u << 20;

// One fault met by a child under an address-space limit.
struct RoomCase {
  const char* fault;
  bool spanish;
  uint64_t size;      // of the file when the fault comes
  uint64_t headroom;  // address space the child may still take then
  const char* told;
};

// A text larger than the memory the editor may still take, then Ctrl+S: the
// person is told, the document keeps its text and its undo, no tab shows a
// text other than its file's, and the file keeps every byte.
void check_without_room(const std::vector<RoomCase>& cases) {
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(std::string(c.fault) + (c.spanish ? " es " : " en ") + std::to_string(c.headroom / kMiB));
    const RunFolder run = new_run_folder();
    write_config(run, c.spanish, 3600);
    const bool paste = std::string(c.fault) == "paste";
    const bool edit = std::string(c.fault).rfind("IDM_EDIT_", 0) == 0;
    if (!paste) make_text_file(run.file(), c.size, edit);
    const std::string made = paste ? "" : file_digest(run.file());
    const bool reload = std::string(c.fault) == "reload";
    // The file was open before the fault came.
    const bool opened = !paste && std::string(c.fault) != "open";
    std::vector<std::string> args = {"-nosession"};
    if (opened) args.insert(args.end(), {"--", run.file().filename().string()});
    const int status = run_child(run, c.fault, args, c.headroom);
    EXPECT_EQ(status, 0) << testing::read_bytes(run.root / ("stderr-" + std::string(c.fault)));

    const std::string boxes = testing::read_bytes(run.boxes());
    EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
    if (paste) {
      // The typed word alone, and it can still be undone.
      const std::vector<DocumentSeen> seen = documents_seen(run);
      EXPECT_FALSE(seen.empty());
      for (const DocumentSeen& d : seen) EXPECT_EQ(d.start, "keep");
      EXPECT_EQ(testing::read_bytes(run.root / "undo"), "1\n");
      fs::remove_all(run.root);
      continue;
    }
    const uint64_t on_disk = reload ? 2 * c.size : c.size;
    EXPECT_EQ(fs::file_size(run.file()), on_disk);
    EXPECT_EQ(file_start(run.file(), std::strlen(kFirstLine)), kFirstLine);
    if (!reload) EXPECT_EQ(file_digest(run.file()), made) << "the file changed";
    // Before and after Ctrl+S: no document of the file, or the one that
    // still holds the text it had.
    const std::string canonical = fs::canonical(run.file()).string();
    for (const DocumentSeen& d : documents_seen(run)) {
      if (d.path != canonical) continue;
      EXPECT_TRUE(opened) << "a tab opened for a file that did not load";
      EXPECT_EQ(d.length, c.size);
      EXPECT_EQ(d.start + "\n", kFirstLine);
      EXPECT_EQ(d.digest, made) << "the text is not the file's";
    }
    // A refused change leaves nothing to undo.
    if (opened && !reload) EXPECT_EQ(testing::read_bytes(run.root / "undo"), "0\n");
    fs::remove_all(run.root);
  }
}


// Pasted, or a file opened through File > Open or reloaded.
TEST(SaveSafety, TextWithoutRoomLeavesTheFileAndTheDocumentAsTheyWere) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  check_without_room({
      // A paste into a new document.
      {"paste", false, 0, 64 * kMiB, "There is not enough memory for this change."},
      {"paste", true, 0, 64 * kMiB, "No hay memoria suficiente para este cambio."},
      // No room to read the file.
      {"open", false, 128 * kMiB, 96 * kMiB, "There is not enough memory to open this file."},
      {"open", true, 128 * kMiB, 96 * kMiB, "No hay memoria suficiente para abrir este archivo."},
      // Room to read the file, not to hold its text beside it.
      {"open", false, 128 * kMiB, 192 * kMiB, "There is not enough memory to open this file."},
      {"reload", false, 64 * kMiB, 160 * kMiB, "There is not enough memory"},
      {"reload", true, 64 * kMiB, 160 * kMiB, "No hay memoria suficiente"},
  });
}

// An open file typed into, converted to another encoding, or changed whole
// by a line operation, a change of case or a sort (which its text must grow
// or be copied for).
TEST(SaveSafety, ChangeWithoutRoomLeavesTheFileAndTheDocumentAsTheyWere) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  check_without_room({
      // No room for the text to grow by two letters (room left for the
      // threads that paint the window: a thread that cannot start there
      // holds the painting for ever).
      {"type", false, 256 * kMiB, 200 * kMiB, "There is not enough memory for this change. The text was left as it was."},
      {"type", true, 256 * kMiB, 200 * kMiB, "No hay memoria suficiente para este cambio. El texto no ha cambiado."},
      // No room to try the text in a code page; in UTF-16 it needs no trial,
      // and Ctrl+S then has no room to write it.
      {"IDM_FORMAT_CONV2_ANSI", true, 256 * kMiB, 200 * kMiB,
       "No hay memoria suficiente para este cambio. El texto no ha cambiado."},
      {"IDM_FORMAT_CONV2_UTF_16LE", false, 256 * kMiB, 200 * kMiB,
       "There is not enough memory to save this text. Nothing was written."},
      // A line operation, a change of case and a sort over the whole text:
      // no room to work the result out, or room for that and not for the
      // editor to take it in place of the text (ten million empty lines
      // deleted one by one, a text of 256 MiB kept twice by the undo history).
      {"IDM_EDIT_REMOVEEMPTYLINES", true, 256 * kMiB, 200 * kMiB,
       "No hay memoria suficiente para este cambio. El texto no ha cambiado."},
      {"IDM_EDIT_REMOVEEMPTYLINES", false, 256 * kMiB, 2600 * kMiB,
       "There is not enough memory for this change. The text was left as it was."},
      {"IDM_EDIT_UPPERCASE", false, 256 * kMiB, 200 * kMiB,
       "There is not enough memory for this change. The text was left as it was."},
      {"IDM_EDIT_UPPERCASE", true, 256 * kMiB, 640 * kMiB,
       "No hay memoria suficiente para este cambio. El texto no ha cambiado."},
      {"IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING", false, 256 * kMiB, 400 * kMiB,
       "There is not enough memory for this change. The text was left as it was."},
      {"IDM_EDIT_SORTLINES_LEXICOGRAPHIC_ASCENDING", true, 256 * kMiB, 400 * kMiB,
       "No hay memoria suficiente para este cambio. El texto no ha cambiado."},
  });
}

// A save of a hard-linked file (rewritten in place) stopped between copying
// its old bytes aside and writing the new ones to their end; the next start
// opens it from the command line (under the name saved, another name beside
// it or one in another folder) or from the session: the file is put back
// whole under every name and the person is told; a text the session kept
// over it is then saved whole with Ctrl+S.
TEST(SaveSafety, SaveCutShortIsPutBackWholeAtTheNextStart) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  constexpr size_t kPasted = 8192;
  struct Case {
    bool from_session;
    bool kept;  // the session keeps the pasted text as unsaved changes
    bool spanish;
    const char* opened;  // the name the next start opens, from the run's folder
    const char* told;
  } cases[] = {
      {false, false, false, "notes.txt",
       "A save of this file was cut short before it ended. The file has been put back as it was"},
      {true, false, false, "notes.txt",
       "A save of this file was cut short before it ended. The file has been put back as it was"},
      {true, true, false, "notes.txt",
       "A save of this file was cut short before it ended. The file has been put back as it was"},
      {false, false, true, "notes.txt",
       "Un guardado de este archivo se interrumpió antes de terminar. El archivo se ha restaurado"},
      {false, false, false, "notes-link.txt",
       "A save of this file was cut short before it ended. The file has been put back as it was"},
      {false, false, true, "other/notes.txt",
       "Un guardado de este archivo se interrumpió antes de terminar. El archivo se ha restaurado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from_session ? "session" : "command line") + (c.kept ? " kept" : "") +
                 (c.spanish ? " es " : " en ") + c.opened);
    const RunFolder run = new_run_folder();
    write_config(run, c.spanish, 1);
    std::string old_text = kFirstLine;
    for (int i = 0; i < 2000; ++i) old_text += "old line " + std::to_string(i) + "\n";
    std::ofstream(run.file(), std::ios::binary) << old_text;
    fs::create_hard_link(run.file(), run.link());
    fs::create_directories(run.root / "other");
    fs::create_hard_link(run.file(), run.root / "other" / "notes.txt");

    const int status =
        run_child(run, c.kept ? "save-cut-short-kept" : "save-cut-short", {"--", run.file().filename().string()});
    ASSERT_EQ(status, 128 + SIGXFSZ) << "the save was not stopped halfway\n" << testing::read_bytes(run.boxes());
    ASSERT_NE(testing::read_bytes(run.file()), old_text) << "the save had not begun to write over the file";

    std::vector<std::string> again;
    if (!c.from_session) again = {"-nosession", "--", c.opened};
    fs::remove(run.documents());
    EXPECT_EQ(run_child(run, "restart", again), 0);
    const std::string boxes = testing::read_bytes(run.boxes());
    EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
    // The old text, or, when the session kept the pasted one over it, that
    // text as the Ctrl+S of the second run saved it; compared whole, shown by
    // their starts.
    const std::string expected = c.kept ? std::string(kPasted, 'p') + old_text : old_text;
    for (const fs::path& name : {run.file(), run.link(), run.root / "other" / "notes.txt"})
      EXPECT_TRUE(testing::read_bytes(name) == expected) << name << " begins " << file_start(name, 40);
    bool shown = false;
    for (const DocumentSeen& d : documents_seen(run))
      if (d.path == fs::canonical(run.root / c.opened).string()) {
        shown = true;
        // The old text, or the text the session kept over it.
        EXPECT_EQ(d.length, old_text.size() + (c.kept ? kPasted : 0));
      }
    EXPECT_TRUE(shown) << "the file was not opened";
    // Nothing of the save is left beside the file.
    for (const auto& e : fs::directory_iterator(run.root))
      EXPECT_NE(e.path().filename().string().rfind(".notes.txt", 0), 0u) << e.path();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(run.profile() / "save-journals", ec))
      ADD_FAILURE() << "a marker of the save is left: " << e.path();
    fs::remove_all(run.root);
  }
}

// Ctrl+S on a large file killed (SIGKILL) halfway, as kill -9 in the middle
// of a save would: for a plain file before the rename of its temporary
// file, for one with another hard link while its old bytes are copied aside.
// The file keeps its bytes and its temporary file stays; the next start
// removes it, whether it opens the file (a window of another profile) or
// nothing (the same profile). What only looks like such a file stays: other
// names, another user's file, one a save of another window holds, and, at a
// start that opens nothing, those no save of ours made.
TEST(SaveSafety, ASaveKilledHalfwayLeavesNoTemporaryFileAfterTheNextStart) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  struct Case {
    bool linked;
    bool opened;  // the next start opens the file, with another profile
  } cases[] = {{true, true}, {false, false}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.linked ? "hard-linked" : "plain") + (c.opened ? ", opened" : ", not opened"));
    const RunFolder run = new_run_folder();
    write_config(run, false, 3600);
    make_text_file(run.file(), 18 * kMiB);
    if (c.linked) fs::create_hard_link(run.file(), run.link());
    const std::string made = file_digest(run.file());

    const int status = run_child(run, "save-killed", {"-nosession", "--", run.file().filename().string()});
    ASSERT_EQ(status, 128 + SIGKILL) << "the save was not killed halfway\n"
                                     << testing::read_bytes(run.root / "stderr-save-killed");
    EXPECT_EQ(file_digest(run.file()), made) << "the file changed";
    const std::regex temporary(R"(\.notes\.txt\.pellucor-[A-Za-z0-9]{6}\.tmp)");
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(run.root))
      if (std::regex_match(e.path().filename().string(), temporary)) left.push_back(e.path());
    ASSERT_EQ(left.size(), 1u) << "no temporary file was left";
    // No more open than the file it was to become.
    EXPECT_EQ(fs::status(left[0]).permissions() & ~fs::status(run.file()).permissions(), fs::perms::none);
    EXPECT_GT(fs::file_size(left[0]), kMiB);

    // Beside it, what only looks like it.
    std::vector<std::string> others = {".notes.txt.pellucor-Ab12C.tmp", "notes.txt.pellucor-Ab12Cd.tmp",
                                       ".notes.txt.pellucor-Ab12Cd.tmp~", ".notes.txt.pellucor-Ab12Cd.bak",
                                       ".notes.txt.pellucor-Locked.tmp"};
    if (!c.opened) others.insert(others.end(), {".notes.txt.pellucor-Mine00.tmp", ".other.txt.pellucor-Ab12Cd.tmp"});
    for (const std::string& name : others) std::ofstream(run.root / name) << "keep";
    const int held = ::open((run.root / ".notes.txt.pellucor-Locked.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // a save of another window
    if (::geteuid() == 0) {
      others.push_back(".notes.txt.pellucor-Theirs.tmp");
      std::ofstream(run.root / others.back()) << "keep";
      ASSERT_EQ(::chown((run.root / others.back()).c_str(), 65534, 65534), 0);
    }

    if (c.opened) {
      fs::rename(run.profile(), run.root / "first-profile");
      fs::create_directories(run.profile());
      write_config(run, false, 3600);
    }
    fs::remove(run.documents());
    std::vector<std::string> again = {"-nosession"};
    if (c.opened) again.insert(again.end(), {"--", run.file().filename().string()});
    EXPECT_EQ(run_child(run, "restart", again), 0) << testing::read_bytes(run.root / "stderr-restart");
    ::close(held);

    EXPECT_FALSE(fs::exists(left[0])) << "the temporary file stays";
    for (const std::string& name : others) EXPECT_EQ(testing::read_bytes(run.root / name), "keep") << name;
    EXPECT_EQ(file_digest(run.file()), made) << "the file changed";
    bool shown = false;
    for (const DocumentSeen& d : documents_seen(run))
      shown = shown || (d.path == fs::canonical(run.file()).string() && d.digest == made);
    EXPECT_EQ(shown, c.opened);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(run.profile() / "save-temps", ec))
      ADD_FAILURE() << "a marker of the save is left: " << e.path();
    fs::remove_all(run.root);
  }
}

// A session.json of unsaved texts, in the form the snapshot writes: a short
// text and, when `large` is not zero, a second new document of that many bytes.
void write_kept_texts(const fs::path& path, const std::string& small, uint64_t large) {
  auto tab = [](int id) {
    return "{\"id\":" + std::to_string(id) +
           ",\"anchor\":0,\"caret\":0,\"first\":0,\"x\":0,\"pinned\":false,\"color\":0,\"rtl\":false,"
           "\"rectangular\":false,\"selections\":[[0,0]],\"main\":0,\"folds\":[]}";
  };
  auto meta = [](const std::string& name) {
    return "{\"meta\":{\"name\":\"" + name +
           "\",\"file\":null,\"encoding\":\"Utf8\",\"lang\":\"normal\",\"read_only\":false,\"format_dirty\":false},"
           "\"contents\":\"";
  };
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << "{\"version\":1,\"active\":0,\"panes\":[{\"tabs\":[" << tab(1) << (large ? "," + tab(2) : "")
      << "],\"current\":0},{\"tabs\":[],\"current\":0}],\"documents\":{\"1\":" << meta("nuevo1") << small
      << "\",\"eol\":2,\"bookmarks\":[]}";
  if (large) {
    out << ",\"2\":" << meta("nuevo2");
    // Lines of 25 bytes of text, each written with its line feed escaped.
    const std::string line = "a long text kept unsaved\\n";
    std::string block;
    while (block.size() < (1u << 20)) block += line;
    for (uint64_t text = 0; text < large; text += (line.size() - 1) * (block.size() / line.size())) out << block;
    out << "\",\"eol\":2,\"bookmarks\":[]}";
  }
  out << "}}";
  out.close();
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// A start with less memory than a text the session keeps: in the profile's
// session.json, too large to be read or only to be shown, or in the copy a
// window ended by a signal kept. The program starts, says which text stayed
// where, brings back the others, and ends at a signal without writing over
// the copy, so that the next start with room brings the text back.
TEST(SaveSafety, KeptTextWithoutRoomAtTheStartStaysForTheNextStart) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  constexpr uint64_t kLarge = 160 * kMiB;
  struct Case {
    bool in_folder;  // kept by a window ended by a signal, not in session.json
    bool spanish;
    uint64_t headroom;  // beyond what a start takes: room to read the copy or not
    const char* told;
    const char* named;  // the text named as left, if it was read
  } cases[] = {
      {false, true, kLarge + 120 * kMiB, "No hay memoria suficiente para recuperar estos textos sin guardar: nuevo2 ",
       "nuevo2"},
      {false, false, kLarge + 120 * kMiB, "There is not enough memory to bring back these unsaved texts: nuevo2 ",
       "nuevo2"},
      {false, false, 60 * kMiB, "There is not enough memory to read the unsaved texts kept in: ", nullptr},
      {false, true, 60 * kMiB, "No hay memoria suficiente para leer los textos sin guardar guardados en: ", nullptr},
      {true, true, kLarge + 120 * kMiB, "No hay memoria suficiente para recuperar estos textos sin guardar: ", "nuevo2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in_folder ? "folder" : "session.json") + (c.spanish ? " es " : " en ") +
                 std::to_string(c.headroom / kMiB));
    const RunFolder run = new_run_folder();
    write_config(run, c.spanish, 3600);
    const uint64_t start = address_space_of_a_start(run);
    ASSERT_GT(start, 0u);

    const fs::path own = run.profile() / "session.json";
    const fs::path kept = c.in_folder ? run.profile() / "ended-by-signal" / "20270101-000000-aBcDeFgH" / "session.json" : own;
    write_kept_texts(own, "texto corto", c.in_folder ? 0 : kLarge);
    if (c.in_folder) write_kept_texts(kept, "otro texto", kLarge);
    const std::string kept_bytes = testing::read_bytes(kept);

    fs::remove(run.boxes());
    EXPECT_EQ(run_child(run, "start-without-room", {}, start + c.headroom), 0)
        << testing::read_bytes(run.root / "stderr-start-without-room");
    const std::string boxes = testing::read_bytes(run.boxes());
    EXPECT_NE(boxes.find(std::string(c.told)), std::string::npos) << boxes;
    EXPECT_NE(boxes.find(kept.string()), std::string::npos) << boxes;
    // The short text came back when its copy could be read; no tab holds
    // any of the large one.
    bool short_back = false;
    for (const DocumentSeen& d : documents_seen(run)) {
      short_back = short_back || d.start == "texto corto";
      EXPECT_LT(d.length, kLarge) << d.start;
    }
    EXPECT_EQ(short_back, c.named != nullptr);
    EXPECT_TRUE(testing::read_bytes(kept) == kept_bytes) << "the copy that keeps the large text was written over";

    // With room again, the large text is back.
    fs::remove(run.documents());
    EXPECT_EQ(run_child(run, "restart", {}), 0);
    bool large_back = false;
    for (const DocumentSeen& d : documents_seen(run)) large_back = large_back || d.length >= kLarge;
    EXPECT_TRUE(large_back) << testing::read_bytes(run.documents());
    fs::remove_all(run.root);
  }
}

// A file of one line (a sparse file: NUL bytes) whose text the memory left
// can hold but not the layout the window needs to show that line (some ten
// bytes a byte), opened every way a person opens a file in the window, or
// reloaded after another program put such a file in place of the one open:
// the person is told, the window stays up, no tab shows the file, and a
// reloaded document keeps its text.
TEST(SaveSafety, AFileWhoseLineHasNoRoomToBeShownIsNotOpened) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  constexpr uint64_t kSize = 64 * kMiB, kHeadroom = 320 * kMiB;
  const std::string kept = "kept line\n";
  struct Case {
    const char* how;
    bool spanish;
    const char* told;
  } cases[] = {
      {"dialog", true, "No hay memoria suficiente para abrir este archivo. No se ha abierto."},
      {"drop", false, "There is not enough memory to open this file. It was not opened."},
      {"recent", true, "No hay memoria suficiente para abrir este archivo. No se ha abierto."},
      {"hand-off", false, "There is not enough memory to open this file. It was not opened."},
      {"workspace", true, "No hay memoria suficiente para abrir este archivo. No se ha abierto."},
      {"reload", false, "There is not enough memory for this change. The text was left as it was."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const RunFolder run = new_run_folder();
    const bool reload = std::string(c.how) == "reload";
    const fs::path long_line = reload ? run.root / "replacement.txt" : run.file();
    std::ofstream(long_line, std::ios::binary);
    fs::resize_file(long_line, kSize);
    std::vector<std::string> args = {"-nosession"};
    if (reload) {
      std::ofstream(run.file(), std::ios::binary) << kept;
      args.insert(args.end(), {"--", run.file().filename().string()});
    }
    if (std::string(c.how) == "workspace") args.insert(args.end(), {"-openFoldersAsWorkspace", run.root.string()});
    std::ofstream(run.profile() / "config.json")
        << "{\"spanish\":" << (c.spanish ? "true" : "false") << ",\"interval\":3600,\"recent\":[\""
        << run.file().string() << "\"]}";
    const std::string fault = std::string("long line ") + c.how;
    EXPECT_EQ(run_child(run, fault, args, kHeadroom), 0) << testing::read_bytes(run.root / ("stderr-" + fault));
    const std::string boxes = testing::read_bytes(run.boxes());
    EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
    const std::string canonical = fs::canonical(run.file()).string();
    bool open = false;
    for (const DocumentSeen& d : documents_seen(run)) {
      EXPECT_LT(d.length, kSize) << "a tab holds the long line";
      if (d.path != canonical) continue;
      open = true;
      EXPECT_EQ(d.start + "\n", kept);
    }
    EXPECT_EQ(open, reload);
    fs::remove_all(run.root);
  }
}

// The same file named on the command line, or kept by the session beside a
// text it keeps unsaved, with that memory left at the start: the window
// comes up and says so, and the session brings back the unsaved text. A file
// as large whose lines are short (whose whole text could not be laid out at
// once either) opens.
TEST(SaveSafety, AFileWhoseLineHasNoRoomToBeShownDoesNotStopTheStart) {
  if (std::getenv(kCaseVariable)) GTEST_SKIP();
  if (!kAllocationsCanFail) GTEST_SKIP() << kNoFailingAllocations;
  constexpr uint64_t kSize = 64 * kMiB, kHeadroom = 320 * kMiB;
  struct Case {
    bool from_session;
    bool spanish;
    const char* told;  // none: the file opens
  } cases[] = {
      {false, true, "No hay memoria suficiente para abrir este archivo. No se ha abierto."},
      {false, false, "There is not enough memory to open this file. It was not opened."},
      {true, true, "No hay memoria suficiente para abrir este archivo. No se ha abierto."},
      {false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from_session ? "session" : "command line") + (c.spanish ? " es" : " en") +
                 (c.told ? "" : " short lines"));
    const RunFolder run = new_run_folder();
    write_config(run, c.spanish, 3600);
    const uint64_t start = address_space_of_a_start(run);
    ASSERT_GT(start, 0u);

    if (c.told) {
      std::ofstream(run.file(), std::ios::binary);
      fs::resize_file(run.file(), kSize);
    } else {
      make_text_file(run.file(), kSize);
    }
    std::vector<std::string> args = {"-nosession", "--", run.file().filename().string()};
    if (c.from_session) {
      args.clear();
      write_kept_texts(run.profile() / "session.json", "texto corto", 0);
      // The file's entry beside the kept text, as the snapshot writes it.
      std::string session = testing::read_bytes(run.profile() / "session.json");
      const std::string tab2 = ",{\"id\":2,\"anchor\":0,\"caret\":0,\"first\":0,\"x\":0,\"pinned\":false,\"color\":0,"
                               "\"rtl\":false,\"rectangular\":false,\"selections\":[[0,0]],\"main\":0,\"folds\":[]}";
      session.insert(session.find("],\"current\":0}"), tab2);
      std::string file = ",\"2\":{\"meta\":{\"name\":\"notes.txt\",\"file\":{\"path\":\"" + run.file().string() +
                         "\",\"encoding\":\"Utf8\",\"stamp\":[";
      for (int i = 0; i < 32; ++i) file += i ? ",0" : "0";
      file += "]},\"encoding\":\"Utf8\",\"lang\":\"normal\",\"read_only\":false,\"format_dirty\":false},"
              "\"contents\":null,\"eol\":2,\"bookmarks\":[]}";
      session.insert(session.size() - 2, file);
      testing::write_bytes(run.profile() / "session.json", session);
    }
    fs::remove(run.boxes());
    EXPECT_EQ(run_child(run, "start-without-room", args, start + kHeadroom), 0)
        << testing::read_bytes(run.root / "stderr-start-without-room");
    const std::string boxes = testing::read_bytes(run.boxes());
    const std::string canonical = fs::canonical(run.file()).string();
    if (!c.told) {
      EXPECT_EQ(boxes, "");
      bool open = false;
      for (const DocumentSeen& d : documents_seen(run)) open = open || (d.path == canonical && d.length == kSize);
      EXPECT_TRUE(open) << testing::read_bytes(run.documents());
      fs::remove_all(run.root);
      continue;
    }
    EXPECT_NE(boxes.find(c.told), std::string::npos) << boxes;
    if (c.from_session) EXPECT_NE(boxes.find(run.file().string()), std::string::npos) << boxes;
    bool short_back = false;
    for (const DocumentSeen& d : documents_seen(run)) {
      short_back = short_back || d.start == "texto corto";
      EXPECT_LT(d.length, kSize) << "a tab holds the long line";
    }
    EXPECT_EQ(short_back, c.from_session);
    fs::remove_all(run.root);
  }
}

}  // namespace
}  // namespace pellucor
