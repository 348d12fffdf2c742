// Nothing typed is lost across a restart, through the real program. A first
// run (this test executable running the program's own start-up) makes one
// kind of document hold text its file does not (a new document, a file in
// UTF-8, windows-1252 or UTF-16, a clone in the second pane, a new document
// moved to the second pane, the untitled text of an extra window), and ends
// one way: File › Exit, SIGTERM, SIGHUP, or kill -9 once the periodic
// snapshot holds the text. Between the runs the file may change, go, or turn
// read-only. A second run shows what came back (the window's title, the
// tab's flags as the tab bar paints them, the Document List's state icon,
// the Windows dialog's row) and does what a person does next: Ctrl+W, Close
// All, Ctrl+R, Ctrl+S or File › Exit, each question answered Cancel. A third
// run shows where the text is then. The same walk runs with periodic
// snapshots off, with the session off, and with -nosession.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "host/frame.h"
#include "host/main_window.h"
#include "host/panel_icons.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/child_runs.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/processes.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kStepVariable = "PELLUCOR_RESTART_STEP";
constexpr const char* kRootVariable = "PELLUCOR_RESTART_ROOT";
constexpr const char* kMarker = "texto";

enum class Kind {
  Untitled, File, ChangedFile, DeletedFile, ReadOnlyFile, Windows1252, Utf16, Clone, SecondPane, Extra,
  FileThenUntitled,  // a file typed into, then a new document typed into
};
enum class End { Exit, Term, Hup, Kill };
enum class Next { CloseTab, CloseAll, Reload, Save, Exit };
// How the profile keeps the session: periodic snapshots; the session kept
// but no periodic snapshots; the session off; -nosession on the command line.
enum class Keeping { Snapshots, NoSnapshots, SessionOff, NoSessionArgument };

const char* kind_name(Kind k) {
  static const char* names[] = {"untitled", "file",      "changed file", "deleted file", "read-only file",
                                "windows-1252", "UTF-16", "clone",        "second pane",  "extra window",
                                "file then untitled"};
  return names[static_cast<int>(k)];
}
const char* end_name(End e) {
  static const char* names[] = {"Exit", "SIGTERM", "SIGHUP", "kill -9"};
  return names[static_cast<int>(e)];
}
const char* next_name(Next n) {
  static const char* names[] = {"Ctrl+W", "Close All", "Ctrl+R", "Ctrl+S", "Exit"};
  return names[static_cast<int>(n)];
}
const char* keeping_name(Keeping k) {
  static const char* names[] = {"snapshots", "no snapshots", "session off", "-nosession"};
  return names[static_cast<int>(k)];
}

using testing::hex;
using testing::read_bytes;
using testing::snapshot_holds;
using testing::unhex;
using testing::wait_exit_or_kill;
using testing::write_bytes;

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// One line of text for the log: line breaks and tabs become blanks.
std::string flat(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\t') c = ' ';
  return text;
}

// The plan a child reads: one "key value" per line.
std::map<std::string, std::string> read_plan(const fs::path& root) {
  std::map<std::string, std::string> plan;
  std::istringstream lines(read_bytes(root / "plan"));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) plan[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return plan;
}

// ---------------------------------------------------------------------------
// The child: the program with a hand that works it as a person does.

void log_line(const fs::path& root, const std::vector<std::string>& fields) {
  std::ofstream out(root / "log", std::ios::binary | std::ios::app);
  for (size_t i = 0; i < fields.size(); ++i) out << (i ? "\t" : "") << fields[i];
  out << '\n';
}

void type_letters(QWidget* view, const std::string& letters) {
  for (char c : letters) testing_support::press_key(view, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
}

// The Document List's state icon of a row: 0 saved, 1 unsaved, 2 read-only,
// found by drawing each as the list draws it; -1 for none of them.
int row_state(QTreeWidgetItem* item) {
  const QImage shown = item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int state = 0; state < 3; ++state) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    host::paint_state_icon(p, QRect(0, 0, 16, 16), state, false);
    p.end();
    if (picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == shown) return state;
  }
  return -1;
}

// The name of the active pane's active tab, as the tab bar shows it.
std::string active_tab_name() {
  host::HostState& hs = host::host_state();
  const StateCell* cell = state_cell_access();
  const uint32_t pane = cell && cell->state ? cell->state->active_pane : 0;
  for (const auto& tab : hs.tabs[pane])
    if (tab.flags & 1) return tab.name.toStdString();
  return "";
}

// What the window shows of every document: the title, each tab's flags, the
// Document List's rows and the Windows dialog's rows.
void observe(const fs::path& root, const std::string& phase) {
  host::HostState& hs = host::host_state();
  testing_support::settle();
  log_line(root, {"title", phase, flat(hs.main->windowTitle().toStdString())});
  for (uint32_t pane = 0; pane < 2; ++pane)
    for (const auto& tab : hs.tabs[pane])
      log_line(root, {"tab", phase, std::to_string(pane), tab.name.toStdString(), std::to_string(tab.flags)});
  const bool list_was_shown = hs.document_list_shown;
  if (!list_was_shown) (void)testing_support::choose_menu_command("IDM_VIEW_DOCLIST");
  testing_support::settle();
  QTreeWidget* list = hs.main->frame()->document_list();
  const bool extension_column = list->columnCount() > 1 && list->headerItem()->text(1) == "Ext.";
  for (QTreeWidgetItemIterator it(list); *it; ++it) {
    if (!((*it)->flags() & Qt::ItemIsSelectable)) continue;
    const std::string name = (*it)->text(0).toStdString() + (extension_column ? (*it)->text(1).toStdString() : "");
    log_line(root, {"list", phase, name, std::to_string(row_state(*it))});
  }
  if (!list_was_shown) (void)testing_support::choose_menu_command("IDM_VIEW_DOCLIST");
  (void)testing_support::choose_menu_command("IDM_WINDOW_WINDOWS");
  testing_support::settle();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->property("pellucorDialogKind").toInt() != 19 || !w->isVisible()) continue;
    auto* rows = w->findChild<QTableWidget*>("list7001");
    for (int r = 0; rows && r < rows->rowCount(); ++r) log_line(root, {"windows", phase, rows->item(r, 0)->text().toStdString()});
    QTest::keyClick(rows ? static_cast<QWidget*>(rows) : w, Qt::Key_Escape);
    testing_support::settle();
  }
}

// Every document's name, file, text and whether it holds unsaved text.
void log_documents(const fs::path& root, const std::string& phase) {
  AppState& state = *state_cell_access()->state;
  for (auto& [id, document] : state.documents)
    log_line(root, {"doc", phase, document.name, document.disk ? document.disk->path : "",
                    hex(get_text(view_for_document(state, id))), has_unsaved_changes(state, id) ? "1" : "0"});
}

void run_named(const char* command, const fs::path& root) {
  if (const char* wrong = testing_support::choose_menu_command(command)) log_line(root, {"failed", command, wrong});
}

TEST(Restart, Child) {
  const char* step_text = std::getenv(kStepVariable);
  if (!step_text) GTEST_SKIP() << "runs inside the Restart cases";
  const std::string step = step_text;  // make, idle, next, look
  const fs::path root = std::getenv(kRootVariable);
  auto plan = read_plan(root);
  const Kind kind = static_cast<Kind>(std::stoi(plan["kind"]));
  const End end = static_cast<End>(std::stoi(plan["end"]));
  const Next next = static_cast<Next>(std::stoi(plan["next"]));
  const Keeping keeping = static_cast<Keeping>(std::stoi(plan["keeping"]));
  std::vector<std::string> args = {"pellucor", "--profile", (root / "profile").string()};
  if (keeping == Keeping::NoSessionArgument) args.push_back("-nosession");
  if (step == "make" && kind == Kind::Extra) args.push_back("-multiInst");
  if (step == "make" && !plan["file"].empty()) {
    args.push_back("--");
    args.push_back(plan["file"]);
  }

  // Every box is written down with the tab that is active while it stands;
  // a question is answered Cancel, any other box with its first button; the
  // Save As dialog is given a name in the run's folder.
  QTimer boxes;
  QWidget* seen = nullptr;
  QObject::connect(&boxes, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == seen) return;
    seen = modal;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      log_line(root, {"box", step, flat(box->text().toStdString()), active_tab_name(),
                      flat(host::host_state().main->windowTitle().toStdString())});
      QAbstractButton* answer = box->buttons().front();
      // A text dealt with by closing it is let go.
      const char* chosen = step == "deal" ? "No guardar" : "Cancelar";
      for (QAbstractButton* button : box->buttons())
        if (button->text() == chosen || (step != "deal" && button->text() == "Cancel")) answer = button;
      answer->click();
      seen = nullptr;
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      log_line(root, {"box", step, "QFileDialog", active_tab_name(), ""});
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText((root / "guardado.txt").c_str());
      static_cast<QDialog*>(dialog)->accept();
      seen = nullptr;
    }
  });
  boxes.start(10);

  // Once the window runs and no box stands: the step's own work.
  QTimer hand;
  int quiet_ticks = 0;
  bool done = false;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    StateCell* cell = state_cell_access();
    if (done || !host::host_state().started || !cell || !cell->state || cell->borrowed) return;
    if (QApplication::activeModalWidget() || ++quiet_ticks < 3) return;
    done = true;
    AppState& state = *cell->state;
    if (step == "idle") return;
    if (step == "look") {
      log_line(root, {"title", step, flat(host::host_state().main->windowTitle().toStdString())});
      log_documents(root, step);
      log_line(root, {"ended", step});
      std::_Exit(0);
    }
    QWidget* view = host::view_widget(state.active_pane);
    if (step == "deal") {
      // The text of the active tab saved, or closed without saving; then
      // kill -9 comes from the parent.
      log_line(root, {"active", step, active_tab_name()});
      view->setFocus();
      testing_support::press_key(view, next == Next::Save ? Qt::Key_S : Qt::Key_W, Qt::ControlModifier);
      testing_support::settle();
      log_documents(root, step);
      log_line(root, {"dealt", step});
      return;
    }
    if (step == "make") {
      if (kind == Kind::FileThenUntitled) {
        type_letters(view, kMarker);
        testing_support::settle();
      }
      if (kind == Kind::Untitled || kind == Kind::SecondPane || kind == Kind::FileThenUntitled)
        testing_support::press_key(view, Qt::Key_N, Qt::ControlModifier);
      if (kind == Kind::SecondPane) run_named("IDM_VIEW_GOTO_ANOTHER_VIEW", root);
      if (kind == Kind::Windows1252) run_named("IDM_FORMAT_WIN_1252", root);
      if (kind == Kind::Clone) run_named("IDM_VIEW_CLONE_TO_ANOTHER_VIEW", root);
      view = host::view_widget(state.active_pane);
      view->setFocus();
      type_letters(view, kMarker);
      testing_support::settle();
      log_line(root, {"typed", step, active_tab_name()});
      if (end == End::Exit) run_named("IDM_FILE_EXIT", root);
      if (end == End::Term) ::kill(::getpid(), SIGTERM);
      if (end == End::Hup) ::kill(::getpid(), SIGHUP);
      return;  // kill -9 comes from the parent
    }
    // The next start: what it shows, what the next action does, what it shows then.
    observe(root, "before");
    log_line(root, {"active", step, active_tab_name()});
    view = host::view_widget(state.active_pane);
    view->setFocus();
    if (next == Next::CloseTab) testing_support::press_key(view, Qt::Key_W, Qt::ControlModifier);
    if (next == Next::CloseAll) run_named("IDM_FILE_CLOSEALL", root);
    if (next == Next::Reload) testing_support::press_key(view, Qt::Key_R, Qt::ControlModifier);
    if (next == Next::Save) testing_support::press_key(view, Qt::Key_S, Qt::ControlModifier);
    if (next == Next::Exit) run_named("IDM_FILE_EXIT", root);
    testing_support::settle();
    // Still open (the quit posts its end): what it shows now, then the end
    // that keeps everything in this profile.
    QTimer::singleShot(100, [&] {
      observe(root, "after");
      log_documents(root, "after");
      log_line(root, {"still-open", step});
      if (keeping == Keeping::Snapshots) run_named("IDM_FILE_EXIT", root);
      else ::kill(::getpid(), SIGTERM);
    });
  });
  hand.start(20);

  ASSERT_EQ(::chdir(root.c_str()), 0);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int status = run_program(static_cast<int>(argv.size()), argv.data());
  log_line(root, {"ended", step});
  std::_Exit(status);
}

// ---------------------------------------------------------------------------
// The parent.

pid_t spawn_child(const fs::path& root, const std::string& step) {
  return testing::spawn_self("Restart.Child",
                             {{kStepVariable, step}, {kRootVariable, root.string()},
                              {"XDG_RUNTIME_DIR", (root / "runtime").string()}},
                             root / ("stderr-" + step));
}

std::optional<fs::path> only_folder_in(const fs::path& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) return entry.path();
  return std::nullopt;
}

// What the log says of one step.
struct Seen {
  std::string title;
  std::vector<std::pair<uint32_t, int32_t>> tabs;  // pane and flags of the tabs named so
  std::vector<int> list;                           // Document List states of the rows named so
  std::vector<std::string> windows;                // Windows dialog rows
  int32_t other_tab_flags = 0;                     // the unsaved flags of every other tab
  int other_list_state = 0;                        // the highest state of every other row
};

struct Log {
  std::vector<std::vector<std::string>> lines;
  explicit Log(const fs::path& root) {
    std::istringstream in(read_bytes(root / "log"));
    std::string line;
    while (std::getline(in, line)) lines.push_back(split_tabs(line));
  }
  Seen seen(const std::string& phase, const std::string& name) const {
    Seen s;
    for (const auto& f : lines) {
      if (f.size() < 2 || f[1] != phase) continue;
      if (f[0] == "title") s.title = f.size() > 2 ? f[2] : "";
      if (f[0] == "tab" && f.size() == 5) {
        if (f[3] == name) s.tabs.emplace_back(std::stoul(f[2]), std::stoi(f[4]));
        else s.other_tab_flags |= std::stoi(f[4]) & 0x2;
      }
      if (f[0] == "list" && f.size() == 4) {
        if (f[2] == name) s.list.push_back(std::stoi(f[3]));
        else s.other_list_state = std::max(s.other_list_state, std::stoi(f[3]) == 1 ? 1 : 0);
      }
      if (f[0] == "windows" && f.size() == 3 && f[2].rfind(name, 0) == 0) s.windows.push_back(f[2]);
    }
    return s;
  }
  // The boxes of a step: text and the tab active while it stood.
  std::vector<std::pair<std::string, std::string>> boxes(const std::string& step) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : lines)
      if (f.size() >= 4 && f[0] == "box" && f[1] == step) out.emplace_back(f[2], f[3]);
    return out;
  }
  // The menu commands the hand found missing or greyed.
  std::string refused_commands() const {
    std::string out;
    for (const auto& f : lines)
      if (f.size() == 3 && f[0] == "failed") out += f[1] + " (" + f[2] + ") ";
    return out;
  }
  bool has(const std::string& what, const std::string& step) const {
    for (const auto& f : lines)
      if (f.size() >= 2 && f[0] == what && f[1] == step) return true;
    return false;
  }
  // The documents of a phase: name, path, text, unsaved.
  struct Doc {
    std::string name, path, text;
    bool unsaved;
  };
  std::vector<Doc> docs(const std::string& phase) const {
    std::vector<Doc> out;
    for (const auto& f : lines)
      if (f.size() == 6 && f[0] == "doc" && f[1] == phase) out.push_back({f[2], f[3], unhex(f[4]), f[5] == "1"});
    return out;
  }
  std::string text() const {
    std::string all;
    for (const auto& f : lines) {
      for (size_t i = 0; i < f.size(); ++i) all += (i ? " | " : "") + f[i];
      all += "\n";
    }
    return all;
  }
};

struct KindCase {
  Kind kind;
  bool spanish;
};
void PrintTo(const KindCase& k, std::ostream* out) { *out << kind_name(k.kind) << (k.spanish ? " in Spanish" : " in English"); }

// The document the first run typed into, as the next start names it.
std::string restored_name(Kind kind, Keeping keeping, bool spanish) {
  const std::string recovered = spanish ? " (recuperado)" : " (recovered)";
  const std::string second_new = spanish ? "nuevo2" : "new 2";
  switch (kind) {
    case Kind::Untitled:
    case Kind::SecondPane:
      return keeping == Keeping::SessionOff || keeping == Keeping::NoSessionArgument ? second_new + recovered
                                                                                     : second_new;
    case Kind::ChangedFile:
    case Kind::DeletedFile: return "a.txt" + recovered;
    case Kind::Windows1252: return "c.txt";
    case Kind::Utf16: return "u.txt";
    case Kind::Extra: return (spanish ? "nuevo1" : "new 1") + recovered;
    default: return "a.txt";
  }
}

// The file the first run opens, with its bytes; none for a new document.
std::optional<std::pair<std::string, std::string>> opened_file(Kind kind) {
  switch (kind) {
    case Kind::Untitled:
    case Kind::SecondPane:
    case Kind::Extra: return std::nullopt;
    case Kind::Windows1252: return std::pair<std::string, std::string>{"c.txt", "caf\xe9\n"};
    case Kind::Utf16: return std::pair<std::string, std::string>{"u.txt", std::string("\xff\xfes\0a\0v\0e\0d\0\n\0", 14)};
    default: return std::pair<std::string, std::string>{"a.txt", "saved\n"};
  }
}

// The text the restored document holds (UTF-8), and the bytes its file
// holds once saved.
std::string restored_text(Kind kind) {
  switch (kind) {
    case Kind::Untitled:
    case Kind::SecondPane:
    case Kind::Extra: return kMarker;
    case Kind::Windows1252: return std::string(kMarker) + "caf\xc3\xa9\n";
    default: return std::string(kMarker) + "saved\n";
  }
}
std::string saved_bytes(Kind kind) {
  if (kind == Kind::Windows1252) return std::string(kMarker) + "caf\xe9\n";
  if (kind == Kind::Utf16) {
    std::string bytes = "\xff\xfe";
    for (char c : restored_text(kind)) bytes += std::string{c, '\0'};
    return bytes;
  }
  return restored_text(kind);
}

bool on_its_file(Kind kind) {
  return kind == Kind::File || kind == Kind::ReadOnlyFile || kind == Kind::Windows1252 || kind == Kind::Utf16 ||
         kind == Kind::Clone;
}

const char* const kSaveQuestion = "¿Guardar los cambios en «";
const char* const kReloadQuestion = "¿Descartar los cambios y volver a abrir el archivo?";

// One cell: the next start after the first run, and the start after that.
void check_next_start(const fs::path& root, const KindCase& k, End end, Next next, Keeping keeping,
                      std::vector<std::string>& matrix) {
  const std::string name = restored_name(k.kind, keeping, k.spanish);
  const std::string text = restored_text(k.kind);
  // The cell's line of the matrix, written however the cell ends.
  std::ostringstream row;
  struct Written {
    std::ostringstream& row;
    std::vector<std::string>& matrix;
    ~Written() { matrix.push_back(row.str()); }
  } written{row, matrix};
  row << keeping_name(keeping) << " | " << kind_name(k.kind) << " | " << end_name(end) << " | " << next_name(next)
      << " | ";
  SCOPED_TRACE(row.str());
  pid_t child = spawn_child(root, "next");
  ASSERT_GT(child, 0);
  auto status = wait_exit_or_kill(child, 30s);
  ASSERT_TRUE(status.has_value()) << "the next start did not end\n" << Log(root).text();
  EXPECT_EQ(*status, 0);
  Log log(root);
  ASSERT_TRUE(log.has("active", "next")) << "the next start never came to rest\n" << log.text();
  EXPECT_EQ(log.refused_commands(), "");

  // What came back shows as unsaved everywhere, and nothing else does.
  const Seen before = log.seen("before", name);
  EXPECT_EQ(before.title.rfind("*", 0), 0u) << before.title << "\n" << log.text();
  EXPECT_EQ(before.tabs.size(), k.kind == Kind::Clone ? 2u : 1u) << log.text();
  for (auto [pane, flags] : before.tabs) EXPECT_NE(flags & 0x2, 0) << "pane " << pane;
  if (k.kind == Kind::SecondPane || k.kind == Kind::Clone)
    EXPECT_TRUE(!before.tabs.empty() && before.tabs.back().first == 1u) << "not in the second pane";
  EXPECT_EQ(before.other_tab_flags, 0) << "another tab shows as unsaved\n" << log.text();
  // A row for each tab; read-only is the state a read-only document shows.
  ASSERT_EQ(before.list.size(), before.tabs.size()) << log.text();
  for (int state : before.list) EXPECT_EQ(state, k.kind == Kind::ReadOnlyFile ? 2 : 1) << "Document List state";
  EXPECT_EQ(before.other_list_state, 0) << log.text();
  EXPECT_EQ(before.windows, std::vector<std::string>{name + "*"}) << log.text();
  if (before.tabs.empty()) {
    row << "not back";
    return;
  }
  row << "title " << (before.title.rfind("*", 0) == 0 ? "*" : "no *") << ", tab "
      << (!before.tabs.empty() && (before.tabs[0].second & 0x2) ? "unsaved" : "saved") << ", list "
      << (before.list.empty() ? "-" : before.list[0] == 1 ? "unsaved" : before.list[0] == 2 ? "read-only" : "saved")
      << ", Windows " << (before.windows.empty() ? "-" : before.windows[0] == name + "*" ? "*" : "no *");
  // Texts brought back from elsewhere than the session come with a box
  // that says from where.
  const bool kept_aside = keeping == Keeping::SessionOff || keeping == Keeping::NoSessionArgument;
  const std::string told = k.kind == Kind::Extra
                               ? (k.spanish ? "Se recuperaron textos sin guardar de una ventana adicional (-multiInst)"
                                            : "Unsaved text was recovered from an extra window (-multiInst)")
                               : k.spanish ? "Se recuperaron textos sin guardar de una ventana que terminó por una señal"
                                           : "Unsaved text was recovered from a window that a signal";
  const bool told_recovered = [&] {
    for (const auto& [box, tab] : log.boxes("next"))
      if (box.rfind(told, 0) == 0 && box.find(name) != std::string::npos) return true;
    return false;
  }();
  EXPECT_EQ(told_recovered, k.kind == Kind::Extra || kept_aside) << log.text();
  if (told_recovered) row << ", told where it came from";
  {
    std::string active;
    for (const auto& f : log.lines)
      if (f.size() == 3 && f[0] == "active") active = f[2];
    EXPECT_EQ(active, name) << "the restored document is not the active tab";
  }

  // The questions of the next action, each asked with its document's tab
  // active; and the other boxes it showed.
  std::vector<std::string> questions, others;
  for (const auto& [box, tab] : log.boxes("next")) {
    if (box.rfind(kSaveQuestion, 0) != 0 && box != kReloadQuestion) {
      if (box.find("Se recuperaron") != 0 && box.find("Unsaved text was recovered") != 0) others.push_back(box);
      continue;
    }
    questions.push_back(box);
    if (box.rfind(kSaveQuestion, 0) == 0) {
      const std::string asked = box.substr(std::string(kSaveQuestion).size(), box.find("»") - std::string(kSaveQuestion).size());
      EXPECT_EQ(tab, asked) << "the tab of the document asked about is not the active one";
    }
  }
  const bool elsewhere = k.kind == Kind::Clone;  // the other pane keeps the document
  std::vector<std::string> expected;
  if ((next == Next::CloseTab || next == Next::CloseAll) && !elsewhere) expected = {kSaveQuestion + name + "»?"};
  if (next == Next::Reload && on_its_file(k.kind)) expected = {kReloadQuestion};
  if (next == Next::Exit && keeping != Keeping::Snapshots) expected = {kSaveQuestion + name + "»?"};
  EXPECT_EQ(questions, expected) << log.text();
  row << "; " << next_name(next) << ": ";
  if (questions.empty()) row << "no question";
  for (size_t i = 0; i < questions.size(); ++i) row << (i ? ", " : "") << "asked «" << questions[i] << "»";
  for (const std::string& box : others) row << ", " << (box == "QFileDialog" ? "Save As dialog" : "box «" + box + "»");
  // Saving over a file that is read-only on disk is refused with a message.
  const bool refused = next == Next::Save && k.kind == Kind::ReadOnlyFile;
  const bool save_as = next == Next::Save && !on_its_file(k.kind);
  std::vector<std::string> expected_others;
  if (save_as) expected_others = {"QFileDialog"};
  if (refused) expected_others = {root.string() + "/a.txt · El destino no es un archivo regular escribible."};
  EXPECT_EQ(others, expected_others) << log.text();

  // After the action (every question answered Cancel) the text is still
  // there, saved where Ctrl+S put it.
  const bool exited = next == Next::Exit && keeping == Keeping::Snapshots;
  EXPECT_EQ(log.has("still-open", "next"), !exited) << log.text();
  const fs::path saved_as = root / "guardado.txt";
  const bool saved = next == Next::Save && !refused;
  std::string where;
  if (refused) EXPECT_EQ(read_bytes(root / "a.txt"), "saved\n");
  if (saved) {
    const fs::path file = on_its_file(k.kind) ? root / opened_file(k.kind)->first : saved_as;
    EXPECT_EQ(read_bytes(file), saved_bytes(k.kind)) << file << "\n" << log.text();
    const Seen after = log.seen("after", on_its_file(k.kind) ? name : "guardado.txt");
    EXPECT_EQ(after.title.rfind("*", 0), std::string::npos) << after.title;
    for (auto [pane, flags] : after.tabs) EXPECT_EQ(flags & 0x2, 0) << "pane " << pane;
    where = "on disk";
  }
  if (!exited) {
    bool held = false;
    for (const auto& d : log.docs("after")) held = held || d.text == text;
    EXPECT_TRUE(held) << "the text is gone after " << next_name(next) << "\n" << log.text();
  }

  // The start after: the text is back (or saved on disk), unsaved unless saved.
  fs::remove(root / "log");
  pid_t again = spawn_child(root, "look");
  ASSERT_GT(again, 0);
  auto looked = wait_exit_or_kill(again, 30s);
  ASSERT_TRUE(looked.has_value()) << "the start after did not end";
  Log after(root);
  bool back = false;
  for (const auto& d : after.docs("look"))
    if (d.text == text) {
      back = true;
      EXPECT_EQ(d.unsaved, !saved) << d.name;
    }
  // Without a session a saved text is on disk only.
  if (!(saved && kept_aside)) EXPECT_TRUE(back) << "the text did not come back\n" << after.text();
  if (back) where += where.empty() ? "back in the next session" : ", back in the next session";
  row << "; text " << (where.empty() ? "lost" : where);
}

void restore_from(const fs::path& kept, const fs::path& root) {
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::copy(kept, root, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void write_plan(const fs::path& root, const KindCase& k, End end, Next next, Keeping keeping) {
  std::ostringstream plan;
  plan << "kind " << static_cast<int>(k.kind) << "\nend " << static_cast<int>(end) << "\nnext "
       << static_cast<int>(next) << "\nkeeping " << static_cast<int>(keeping) << "\nfile "
       << (opened_file(k.kind) ? opened_file(k.kind)->first : "") << "\n";
  write_bytes(root / "plan", plan.str());
}

// The first run: the kind of document made and typed into, and the end.
void make_first_run(const fs::path& root, const KindCase& k, End end, bool& made) {
  pid_t owner = -1;
  if (k.kind == Kind::Extra) {
    owner = spawn_child(root, "idle");
    ASSERT_GT(owner, 0);
    for (int i = 0; i < 1500 && !fs::exists(root / "profile" / ".pellucor-instance"); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(root / "profile" / ".pellucor-instance"));
  }
  pid_t first = spawn_child(root, "make");
  ASSERT_GT(first, 0);
  if (end == End::Kill) {
    bool held = false;
    for (int i = 0; i < 1500 && !held; ++i) {
      std::this_thread::sleep_for(20ms);
      if (k.kind == Kind::Extra) {
        auto folder = only_folder_in(root / "profile" / "extra-windows");
        held = folder && snapshot_holds(*folder / "session.json", kMarker);
      } else {
        held = snapshot_holds(root / "profile" / "session.json", kMarker);
      }
    }
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ASSERT_TRUE(held) << "no periodic snapshot held the text\n" << Log(root).text();
  } else {
    auto status = wait_exit_or_kill(first, 30s);
    ASSERT_TRUE(status.has_value()) << "the first run did not end\n" << Log(root).text();
    EXPECT_EQ(*status, 0);
  }
  ASSERT_TRUE(Log(root).has("typed", "make")) << Log(root).text();
  EXPECT_EQ(Log(root).refused_commands(), "");
  if (owner > 0) {
    ::kill(owner, SIGTERM);
    ASSERT_TRUE(testing::wait_exit(owner, 30s).has_value()) << "the owner did not end";
  }
  // What happens to the file while the editor is closed.
  if (k.kind == Kind::ChangedFile) write_bytes(root / "a.txt", "changed outside\n");
  if (k.kind == Kind::DeletedFile) fs::remove(root / "a.txt");
  if (k.kind == Kind::ReadOnlyFile) ::chmod((root / "a.txt").c_str(), 0444);
  fs::remove(root / "log");
  made = true;
}

// The first run of one kind and end, then each next action from a copy of
// the folder it left.
void walk(const KindCase& k, const std::vector<End>& ends, Keeping keeping) {
  std::vector<std::string> matrix;
  for (End end : ends) {
    SCOPED_TRACE(std::string(keeping_name(keeping)) + ", " + kind_name(k.kind) + ", " + end_name(end));
    const fs::path root = testing::new_child_root("restart");
    const fs::path kept = root.string() + ".kept";
    // Snapshots every second for the kill; otherwise only the end writes the text.
    std::ostringstream config;
    config << "{\"spanish\":" << (k.spanish ? "true" : "false") << ",\"interval\":" << (end == End::Kill ? 1 : 3600)
           << ",\"session\":" << (keeping == Keeping::SessionOff ? "false" : "true")
           << ",\"snapshot\":" << (keeping == Keeping::NoSnapshots ? "false" : "true") << "}";
    write_bytes(root / "profile" / "config.json", config.str());
    if (auto file = opened_file(k.kind)) write_bytes(root / file->first, file->second);
    write_plan(root, k, end, Next::Exit, keeping);

    bool made = false;
    make_first_run(root, k, end, made);
    if (!made) break;
    // Without a session the signal keeps the texts in a folder of the
    // profile of their own, and session.json never holds them.
    if (keeping == Keeping::SessionOff || keeping == Keeping::NoSessionArgument) {
      auto folder = only_folder_in(root / "profile" / "ended-by-signal");
      EXPECT_TRUE(folder && snapshot_holds(*folder / "session.json", kMarker)) << "no texts kept at the signal";
      if (folder) EXPECT_EQ(fs::status(*folder / "session.json").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
      EXPECT_FALSE(snapshot_holds(root / "profile" / "session.json", kMarker));
    }
    fs::copy(root, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

    for (Next next : {Next::CloseTab, Next::CloseAll, Next::Reload, Next::Save, Next::Exit}) {
      restore_from(kept, root);
      write_plan(root, k, end, next, keeping);
      check_next_start(root, k, end, next, keeping, matrix);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::remove_all(kept, ec);
  }
  for (const std::string& line : matrix) std::cout << "[ CELL     ] " << line << "\n";
}

const std::vector<End> kEveryEnd = {End::Exit, End::Term, End::Hup, End::Kill};
const std::vector<End> kSignals = {End::Term, End::Hup};

class RestartWithSnapshots : public ::testing::TestWithParam<KindCase> {};

TEST_P(RestartWithSnapshots, TheTextComesBackUnsavedAndEveryNextStepTreatsItSo) {
  if (std::getenv(kStepVariable)) GTEST_SKIP();
  // An extra window's quit asks about its texts and keeps nothing: its ends are the unasked ones.
  walk(GetParam(), GetParam().kind == Kind::Extra ? std::vector<End>{End::Term, End::Hup, End::Kill} : kEveryEnd,
       Keeping::Snapshots);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestartWithSnapshots,
    ::testing::Values(KindCase{Kind::Untitled, true}, KindCase{Kind::File, false}, KindCase{Kind::ChangedFile, true},
                      KindCase{Kind::DeletedFile, false}, KindCase{Kind::ReadOnlyFile, true},
                      KindCase{Kind::Windows1252, false}, KindCase{Kind::Utf16, true}, KindCase{Kind::Clone, false},
                      KindCase{Kind::SecondPane, true}, KindCase{Kind::Extra, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      std::string name = kind_name(info.param.kind);
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// Without periodic snapshots, without the session, or with -nosession: a
// signal (what a logout sends) leaves no one to answer a question, so the
// texts are kept where the next start finds them; it offers them back and
// says from where, and every next step treats them as unsaved.
struct KeepingCase {
  Keeping keeping;
  KindCase kind;
};
void PrintTo(const KeepingCase& k, std::ostream* out) {
  *out << keeping_name(k.keeping) << ", ";
  PrintTo(k.kind, out);
}

class RestartWithoutSnapshots : public ::testing::TestWithParam<KeepingCase> {};

TEST_P(RestartWithoutSnapshots, ASignalKeepsTheTextAndEveryNextStepTreatsItAsUnsaved) {
  if (std::getenv(kStepVariable)) GTEST_SKIP();
  walk(GetParam().kind, kSignals, GetParam().keeping);
}

INSTANTIATE_TEST_SUITE_P(
    Keepings, RestartWithoutSnapshots,
    ::testing::Values(KeepingCase{Keeping::NoSnapshots, {Kind::Untitled, true}},
                      KeepingCase{Keeping::NoSnapshots, {Kind::File, false}},
                      KeepingCase{Keeping::NoSnapshots, {Kind::ChangedFile, false}},
                      KeepingCase{Keeping::SessionOff, {Kind::Untitled, false}},
                      KeepingCase{Keeping::SessionOff, {Kind::File, true}},
                      KeepingCase{Keeping::NoSessionArgument, {Kind::Untitled, true}},
                      KeepingCase{Keeping::NoSessionArgument, {Kind::File, false}}),
    [](const ::testing::TestParamInfo<KeepingCase>& info) {
      std::string name = std::string(keeping_name(info.param.keeping)) + "_" + kind_name(info.param.kind.kind);
      std::string out;
      for (char c : name) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return out;
    });

// Exit without periodic snapshots asks about each unsaved document in turn,
// a file before a new document made after it: the tab of the one asked about
// is the active tab while the question stands, though another was active.
TEST(Restart, ExitWithoutSnapshotsAsksAboutEachRestoredTextWithItsTabShown) {
  if (std::getenv(kStepVariable)) GTEST_SKIP();
  for (bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "Spanish" : "English");
    const KindCase k{Kind::FileThenUntitled, spanish};
    const fs::path root = testing::new_child_root("restart");
    write_bytes(root / "profile" / "config.json", std::string("{\"spanish\":") + (spanish ? "true" : "false") +
                                                      ",\"interval\":3600,\"snapshot\":false}");
    write_bytes(root / "a.txt", "saved\n");
    write_plan(root, k, End::Term, Next::Exit, Keeping::NoSnapshots);
    bool made = false;
    make_first_run(root, k, End::Term, made);
    ASSERT_TRUE(made);
    pid_t child = spawn_child(root, "next");
    ASSERT_GT(child, 0);
    ASSERT_TRUE(testing::wait_exit(child, 30s).has_value()) << "the next start did not end";
    Log log(root);
    const std::string untitled = spanish ? "nuevo1" : "new 1";
    for (const std::string& name : {std::string("a.txt"), untitled}) {
      const Seen before = log.seen("before", name);
      ASSERT_EQ(before.tabs.size(), 1u) << name << "\n" << log.text();
      EXPECT_NE(before.tabs[0].second & 0x2, 0) << name;
    }
    std::string active;
    for (const auto& f : log.lines)
      if (f.size() == 3 && f[0] == "active") active = f[2];
    EXPECT_EQ(active, untitled);
    // The first question is the file's (Cancel ends the quit there), asked
    // with its tab shown; then the end at the signal keeps both texts.
    const auto boxes = log.boxes("next");
    ASSERT_FALSE(boxes.empty()) << log.text();
    EXPECT_EQ(boxes[0].first, std::string(kSaveQuestion) + "a.txt»?");
    EXPECT_EQ(boxes[0].second, "a.txt") << "the tab of the document asked about is not the active one";
    EXPECT_EQ(boxes.size(), 1u) << log.text();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
}

// Without a session, texts brought back from the copy a signal kept: the one
// the person then saves (Ctrl+S) or closes without saving (Ctrl+W, No
// guardar) is gone from the copy at once, so that a kill -9 after it brings
// back only the other text, still unsaved in the window.
TEST(Restart, ATextBroughtBackFromASignalsCopyAndDealtWithDoesNotComeBackAgain) {
  if (std::getenv(kStepVariable)) GTEST_SKIP();
  struct Case {
    Keeping keeping;
    Next next;  // Save or CloseTab
    bool spanish;
  } cases[] = {
      {Keeping::SessionOff, Next::Save, true},
      {Keeping::SessionOff, Next::CloseTab, false},
      {Keeping::NoSessionArgument, Next::CloseTab, true},
      {Keeping::NoSessionArgument, Next::Save, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keeping_name(c.keeping)) + ", " + next_name(c.next) + (c.spanish ? ", es" : ", en"));
    const KindCase k{Kind::FileThenUntitled, c.spanish};
    const fs::path root = testing::new_child_root("restart");
    write_bytes(root / "profile" / "config.json",
                std::string("{\"spanish\":") + (c.spanish ? "true" : "false") + ",\"interval\":3600,\"session\":" +
                    (c.keeping == Keeping::SessionOff ? "false" : "true") + "}");
    write_bytes(root / "a.txt", "saved\n");
    // A file and a new document typed into, kept at SIGTERM.
    write_plan(root, k, End::Term, c.next, c.keeping);
    bool made = false;
    make_first_run(root, k, End::Term, made);
    ASSERT_TRUE(made);
    ASSERT_TRUE(only_folder_in(root / "profile" / "ended-by-signal")) << "no texts kept at the signal";

    // Both come back; the one of the active tab is dealt with.
    pid_t child = spawn_child(root, "deal");
    ASSERT_GT(child, 0);
    bool dealt = false;
    for (int i = 0; i < 1500 && !dealt; ++i) {
      std::this_thread::sleep_for(20ms);
      dealt = Log(root).has("dealt", "deal");
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Log log(root);
    ASSERT_TRUE(dealt) << log.text();
    std::string active;
    for (const auto& f : log.lines)
      if (f.size() == 3 && f[0] == "active") active = f[2];
    // The file's text or the new document's; the other stays unsaved.
    const std::string file_text = std::string(kMarker) + "saved\n";
    const bool file_dealt = active == "a.txt";
    EXPECT_TRUE(file_dealt || active == (c.spanish ? "nuevo1 (recuperado)" : "new 1 (recovered)")) << active;
    const std::string dealt_text = file_dealt ? file_text : kMarker, other = file_dealt ? kMarker : file_text;
    bool other_open = false;
    for (const auto& d : log.docs("deal")) {
      EXPECT_FALSE(d.text == dealt_text && d.unsaved) << "the text dealt with is still unsaved";
      other_open = other_open || (d.text == other && d.unsaved);
    }
    EXPECT_TRUE(other_open) << log.text();
    if (c.next == Next::Save) EXPECT_EQ(read_bytes(root / (file_dealt ? "a.txt" : "guardado.txt")), dealt_text);
    else EXPECT_EQ(read_bytes(root / "a.txt"), "saved\n");

    // The start after the kill: the other text alone comes back, unsaved.
    fs::remove(root / "log");
    pid_t again = spawn_child(root, "look");
    ASSERT_GT(again, 0);
    ASSERT_TRUE(wait_exit_or_kill(again, 30s).has_value()) << "the start after did not end";
    Log after(root);
    std::vector<std::string> back;
    for (const auto& d : after.docs("look"))
      if (d.unsaved) back.push_back(d.text);
    EXPECT_EQ(back, std::vector<std::string>{other}) << after.text();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
}

}  // namespace
}  // namespace pellucor
