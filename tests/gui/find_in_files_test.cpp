// Find in Files, the results panel in the bottom zone and replace in files,
// driven through the real Find dialog, progress window and results view as a
// person would: keys and clicks on the widgets, the 55 ms progress events
// raised as the timer raises them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/desktop/state_cell.h"
#include "src/workers.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/child_runs.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/popup_menus.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// The child of the exit case runs the program's own start instead.
constexpr const char* kExitRootVariable = "PELLUCOR_FIF_EXIT_ROOT";
const auto* const window_env = std::getenv(kExitRootVariable)
                                   ? nullptr
                                   : ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

using testing_support::control_of;
using testing_support::dialog_of;

void type_into(int32_t kind, int32_t id, const QString& text) {
  auto* combo = control_of<QComboBox>(kind, id);
  ASSERT_NE(combo, nullptr) << id;
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), text);
}

void click(int32_t kind, int32_t id) {
  auto* button = control_of<QAbstractButton>(kind, id);
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string view_text(uint32_t view) {
  intptr_t length = host::send_view_message(view, 2006 /* SCI_GETLENGTH */, 0, 0);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  host::send_view_message(view, 2182 /* SCI_GETTEXT */, text.size(), reinterpret_cast<intptr_t>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the probe prints for the same search.
std::string probe_output(const std::string& pattern, const std::string& filter, const fs::path& folder) {
  const std::string command = std::string(PELLUCOR_BUILD_DIR) + "/pellucor-probe find-in-files 0 '" + pattern + "' '" +
                              filter + "' '" + folder.string() + "'";
  return testing_support::command_output(command);
}

// A search that takes minutes: each line is one long word, at each of whose
// places the expression tries its many ways of splitting the word, and
// never matches. PCRE2 goes through every file without reaching its limits,
// a minute or so for each, in one call.
constexpr const char* kSlowPattern = "(\\w+\\s*){1,4}[QX]{3}\\d";
void write_slow_tree(const fs::path& at) {
  fs::create_directories(at);
  const std::string word = std::string(60, 'a') + "-\n";
  std::string text;
  for (int i = 0; i < 40000; ++i) text += word;
  for (int f = 0; f < 8; ++f) testing::write_bytes(at / ("slow" + std::to_string(f) + ".txt"), text);
}

// How long after `action` began a timer set to fire at once fired: the
// window's thread turned its event loop again by then.
template <class Action>
int64_t event_loop_delay(Action action) {
  QElapsedTimer clock;
  clock.start();
  int64_t fired = -1;
  QTimer::singleShot(0, [&] { fired = clock.elapsed(); });
  action();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fired >= 0; }, 120000));
  return fired;
}

class FindInFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder = fs::temp_directory_path() / ("pellucor-fif-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    auto owned = std::make_unique<AppState>();
    new_document(*owned);
    owned->settings.spanish = false;
    owned->settings.find.transparent = false;
    owned->settings_lookup = build_settings_lookup(Profile::Windows, {});
    install_app_state(std::move(owned));
    host::HostState& hs = host::host_state();
    hs.main->resize(1100, 760);
    hs.main->show();
    hs.main->activateWindow();
    host::view_widget(0)->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override {
    for (int32_t kind : {1, 17, 18}) host::close_dialog(kind);
    host::set_zone_content(1, "", "", -1);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(folder);
  }
  AppState& state() { return *state_cell_access()->state; }

  // The Find in Files tab with the texts typed into its fields.
  void open_find_in_files(const QString& what, const QString& filters, const QString& replace = {}) {
    QTest::keyClick(host::view_widget(0), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_TRUE(host::is_dialog_open(1));
    ASSERT_EQ(dialog_of(1)->windowTitle(), state().settings.spanish ? "Buscar en archivos" : "Find in Files");
    type_into(1, 1, what);
    if (!replace.isEmpty()) type_into(1, 2, replace);
    type_into(1, 3, filters);
    type_into(1, 4, QString::fromStdString(folder.string()));
  }

  // Find All, in regular expressions, over the slow tree in folder/slow; the
  // progress events until the progress window shows, and half a second more:
  // the search's threads are deep in their match attempts by then.
  void start_slow_search() {
    open_find_in_files(kSlowPattern, "*.txt");
    type_into(1, 4, QString::fromStdString((folder / "slow").string()));
    click(1, 42);  // Regular expression
    click(1, 17);  // Find All
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          pellucor::event(31, 0, 0, nullptr);
          return host::is_dialog_open(18);
        },
        10000));
    QTest::qWait(500);
  }

  // The 55 ms progress events until the progress window has gone.
  void run_progress_events(int limit_ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while ((find_in_files_running(state()) || replace_in_files_running(state())) &&
           std::chrono::steady_clock::now() < end) {
      QApplication::processEvents();
      pellucor::event(31, 0, 0, nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Find All for `what` in the files matching `filters`, to its end, with
  // the dialog closed after it: the results panel holds the hits.
  void find_all_and_close(const QString& what, const QString& filters) {
    open_find_in_files(what, filters);
    click(1, 17);
    run_progress_events();
    host::close_dialog(1);
  }

  fs::path folder;
};

TEST_F(FindInFiles, FindAllFillsTheResultsViewAsTheProbePrintsItAndEnterOpensTheHit) {
  testing::write_bytes(folder / "a.txt", "alpha\nbeta alpha\n");
  testing::write_bytes(folder / "sub" / "b.c", "int alpha();\n");
  testing::write_bytes(folder / "c.txt", std::string("alpha\0binary", 12));
  testing::write_bytes(folder / "d.md", "alpha left out by the filter\n");
  open_find_in_files("alpha", "*.txt *.c");
  click(1, 17);
  // The progress window waits for the search to have run a moment: this one
  // ends before it would show.
  EXPECT_FALSE(host::is_dialog_open(18));
  run_progress_events();
  EXPECT_FALSE(host::is_dialog_open(18));

  const std::string expected = probe_output("alpha", "*.txt *.c", folder);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(view_text(4), expected);
  EXPECT_NE(expected.find("[1 skipped]"), std::string::npos) << expected;
  QWidget* results = host::view_widget(4);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(host::host_state().zones[1].title, "Search results - (3 hits)");

  // Enter on the second hit line opens a.txt with the match selected.
  const size_t second = expected.find("Line 2: beta alpha");
  ASSERT_NE(second, std::string::npos);
  host::send_view_message(4, 2025 /* SCI_GOTOPOS */, second + 3, 0);
  host::focus_panel(1);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), results);
  QTest::keyClick(results, Qt::Key_Return);
  const Document& opened = active_document(state());
  EXPECT_EQ(fs::path(opened.path), fs::canonical(folder / "a.txt"));
  EXPECT_EQ(get_selection_range(pane_view(state().active_pane)), (Range{11, 16}));
  EXPECT_EQ(line_from_position(pane_view(state().active_pane), 11), 1u);

  // F4 (next found result) from the editor goes to the next hit of the search.
  QTest::keyClick(host::view_widget(state().active_pane), Qt::Key_F4);
  EXPECT_EQ(fs::path(active_document(state()).path), fs::canonical(folder / "sub" / "b.c"));
}

// Many hits: the probe prints past its first megabytes of lines from a
// temporary file, and what it prints is still the results view's text, byte
// for byte; so it is when no temporary file can be made, and when the file
// may not grow past a limit (the lines then stay in memory).
TEST_F(FindInFiles, ManyHitsPrintedByTheProbeAreTheResultsViewWhereverTheLinesWereKept) {
  std::string lines;
  for (int i = 0; i < 1500; ++i) lines += "alpha " + std::string(70 + i % 50, 'x') + " alpha\n";
  for (int f = 0; f < 60; ++f)
    testing::write_bytes(folder / (f % 2 ? "sub" : ".") / ("f" + std::to_string(f) + ".txt"), lines);
  open_find_in_files("alpha", "*.txt");
  click(1, 17);
  run_progress_events(60000);
  const std::string shown = view_text(4);
  ASSERT_GT(shown.size(), size_t{5} << 20);  // past what stays in memory
  const std::string probe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor-probe find-in-files 0 alpha '*.txt' '" +
                            folder.string() + "'";
  EXPECT_TRUE(testing_support::command_output(probe) == shown);
  EXPECT_TRUE(testing_support::command_output("TMPDIR=/nonexistent " + probe) == shown);
  EXPECT_TRUE(testing_support::command_output("ulimit -f 200; " + probe) == shown);
}

// A folder its user may not read is left out with a word: it counts with
// the skipped files in the results' header, in the interface's language.
TEST_F(FindInFiles, AFolderThatCannotBeReadCountsWithTheSkippedOnes) {
  testing::write_bytes(folder / "a.txt", "alpha\n");
  testing::write_bytes(folder / "sub" / "b.txt", "alpha\n");
  ::chmod((folder / "sub").c_str(), 0);
  // The search runs as a person does, without the powers of root, who reads
  // every folder.
  struct AsUser {
    const bool root = ::geteuid() == 0;
    AsUser() {
      if (root) EXPECT_EQ(::seteuid(65534), 0);
    }
    ~AsUser() {
      if (root) EXPECT_EQ(::seteuid(0), 0);
    }
  };
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "Spanish" : "English");
    state().settings.spanish = spanish;
    open_find_in_files("alpha", "*.txt");
    {
      AsUser user;
      click(1, 17);  // Find All
      run_progress_events();
    }
    const std::string shown = view_text(4);
    EXPECT_NE(shown.find(spanish ? "[1 omitidos]" : "[1 skipped]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("a.txt"), std::string::npos) << shown;
    host::close_dialog(1);
  }
  ::chmod((folder / "sub").c_str(), 0755);
}

TEST_F(FindInFiles, TheWorkerWakesTheWindowForAnOpenDocumentAndForItsResults) {
  // No progress tick runs here: the worker's request for the open file's
  // text and its outcome must each wake the window thread themselves.
  testing::write_bytes(folder / "a.txt", "alpha on disk\n");
  testing::write_bytes(folder / "b.txt", "alpha\n");
  ASSERT_TRUE(open_paths(state(), (folder / "a.txt").string()));
  host::send_view_message(state().active_pane, 2181 /* SCI_SETTEXT */, 0,
                          reinterpret_cast<intptr_t>("alpha in the tab\n"));
  open_find_in_files("alpha", "*.txt");
  click(1, 17);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !find_in_files_running(state()); }, 5000));
  ASSERT_EQ(state().find.results.groups.size(), 1u);
  const std::string shown = view_text(4);
  EXPECT_NE(shown.find("alpha in the tab"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("alpha on disk"), std::string::npos) << shown;
  EXPECT_NE(shown.find("2 hits in 2 files of 2 searched"), std::string::npos) << shown;
}

TEST_F(FindInFiles, CancelStopsASearchThatWaitsForAnOpenDocument) {
  testing::write_bytes(folder / "a.txt", "alpha\n");
  testing::write_bytes(folder / "b.txt", "alpha\n");
  // An open file is searched in its tab's text, which the worker asks for
  // and waits on until the window thread answers it; the window thread is
  // busy meanwhile, so the request waits. The progress event that shows the
  // window answers the request for a.txt: its tab holds 12 MB, so the worker
  // is still searching them when that event has taken what waited, and then
  // waits for b.txt's text, which no event answers before Cancel. (With a
  // small a.txt the worker could finish within that event, which then closed
  // the window it had just shown.)
  ASSERT_TRUE(open_paths(state(), (folder / "a.txt").string()));
  std::string large;
  for (int i = 0; i < 2'400'000; ++i) large += "alph ";
  host::send_view_message(state().active_pane, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(large.c_str()));
  ASSERT_TRUE(open_paths(state(), (folder / "b.txt").string()));
  open_find_in_files("alpha", "*.txt");
  click(1, 17);
  EXPECT_FALSE(host::is_dialog_open(18));
  std::this_thread::sleep_for(kFindProgressWindowDelay + std::chrono::milliseconds(50));
  // The first progress event after the delay shows the progress window.
  pellucor::event(31, 0, 0, nullptr);
  ASSERT_TRUE(host::is_dialog_open(18));
  EXPECT_EQ(dialog_of(18)->windowTitle(), state().settings.spanish ? "Buscar todo" : "Find All");
  click(18, 3);  // Cancel
  EXPECT_FALSE(host::is_dialog_open(18));
  EXPECT_FALSE(find_in_files_running(state()));
  EXPECT_EQ(host::get_control_text(1, 50), std::string("Search cancelled."));
  EXPECT_TRUE(state().find.results.groups.empty());
}

TEST_F(FindInFiles, ReplaceInFilesKeepsAnExistingBackupAndWritesTheNext) {
  testing::write_bytes(folder / "x.txt", "foo bar foo\n");
  testing::write_bytes(folder / "x.txt.bak", "an older backup\n");
  testing::write_bytes(folder / "y.txt", "nothing here\n");
  open_find_in_files("foo", "*.txt", "qux");
  testing::BoxAnswers answers({"OK"});
  click(1, 38);
  run_progress_events();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("\u00BFAplicar 2 sustituciones?"), std::string::npos) << answers.texts[0];
  EXPECT_EQ(read_bytes(folder / "x.txt"), "qux bar qux\n");
  EXPECT_EQ(read_bytes(folder / "x.txt.bak"), "an older backup\n");
  EXPECT_EQ(read_bytes(folder / "x.txt.bak.1"), "foo bar foo\n");
  EXPECT_EQ(read_bytes(folder / "y.txt"), "nothing here\n");
  EXPECT_FALSE(fs::exists(folder / "y.txt.bak"));
  EXPECT_EQ(host::get_control_text(1, 50), std::string("Se realizaron 2 sustituciones."));
}

// The second file's name leaves no room for ".bak" (a name is at most 255
// bytes): its backup is refused, so no file changes, and the backup already
// made for the first file goes too. Said in one wording under both language
// settings.
TEST_F(FindInFiles, AReplaceRefusedAtABackupLeavesNoBackupBehind) {
  const std::string long_name = "b" + std::string(247, 'x') + ".txt";  // 252 bytes
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "Spanish" : "English");
    state().settings.spanish = spanish;
    testing::write_bytes(folder / "a.txt", "foo\n");
    testing::write_bytes(folder / long_name, "foo\n");
    open_find_in_files("foo", "*.txt", "bar");
    testing::BoxAnswers answers({"OK"});
    click(1, 38);
    run_progress_events();
    ASSERT_EQ(answers.texts.size(), 1u);  // the question, answered OK
    EXPECT_EQ(read_bytes(folder / "a.txt"), "foo\n");
    EXPECT_EQ(read_bytes(folder / long_name), "foo\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", long_name, "sub"}));
    const std::string status = host::get_control_text(1, 50);
    EXPECT_NE(status.find(long_name + ".bak"), std::string::npos) << status;
    EXPECT_TRUE(status.ends_with("\nNo se cambi\u00F3 ning\u00FAn archivo.")) << status;
    host::close_dialog(1);
  }
}

TEST_F(FindInFiles, AFileThatCannotBeWrittenBackWithoutLossIsNeverTouched) {
  // Shift-JIS text with an NEC-selected IBM extension: it decodes, but
  // encoding it again gives other bytes for that character.
  std::string japanese;
  for (int i = 0; i < 20; ++i)
    japanese += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42\x82\xb1\x82\xea\x82\xcd\x83\x65"
                "\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42";
  const std::string bytes = japanese + "\xed\x40 foo\n";
  testing::write_bytes(folder / "jp.txt", bytes);
  testing::write_bytes(folder / "plain.txt", "foo\n");
  open_find_in_files("foo", "*.txt", "bar");
  testing::BoxAnswers answers({"OK"});
  click(1, 38);
  run_progress_events();
  EXPECT_TRUE(answers.texts.empty());  // refused before any question
  EXPECT_EQ(read_bytes(folder / "jp.txt"), bytes);
  EXPECT_EQ(read_bytes(folder / "plain.txt"), "foo\n");
  EXPECT_FALSE(fs::exists(folder / "jp.txt.bak"));
  const std::string status = host::get_control_text(1, 50);
  EXPECT_NE(status.find("jp.txt \u00B7 no se puede reescribir sin p\u00E9rdida"), std::string::npos) << status;
}

TEST_F(FindInFiles, AFileOpenThroughALinkIsReplacedInItsTab) {
  testing::write_bytes(folder / "real.txt", "foo\n");
  fs::create_directories(folder / "elsewhere");
  fs::create_symlink(folder / "real.txt", folder / "elsewhere" / "link.txt");
  ASSERT_TRUE(open_paths(state(), (folder / "elsewhere" / "link.txt").string()));
  open_find_in_files("foo", "*.txt", "bar");
  testing::BoxAnswers answers({"OK"});
  click(1, 38);
  run_progress_events();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("1 documentos abiertos"), std::string::npos) << answers.texts[0];
  EXPECT_EQ(read_bytes(folder / "real.txt"), "foo\n");  // on disk: unchanged
  EXPECT_EQ(view_text(state().active_pane), "bar\n");  // in the tab: replaced, unsaved
  EXPECT_FALSE(fs::exists(folder / "real.txt.bak"));
}

// Replace in Projects from the Find dialog's tab: the files of the ticked
// project panel, taken by the filters, get the stages, question and backups
// of Replace in Files; a file open in a tab changes in its tab.
class FindInFilesInLanguage : public FindInFiles, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Languages, FindInFilesInLanguage, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Spanish" : "English"; });

TEST_P(FindInFilesInLanguage, ReplaceInProjectsRewritesTheFilesOfTheTickedPanel) {
  const bool spanish = GetParam();
  const fs::path& project = folder;
  testing::write_bytes(project / "a.txt", "foo one foo\n");
  testing::write_bytes(project / "b.md", "foo left out by the filter\n");
  testing::write_bytes(project / "open.txt", "foo in a tab\n");
  testing::write_bytes(project / "outside.txt", "foo in no project\n");
  testing::write_bytes(project / "p.xml",
                       "<ZavuzevPlus><Project name=\"P\"><File name=\"" + (project / "a.txt").string() +
                           "\"/><File name=\"" + (project / "b.md").string() + "\"/><File name=\"" +
                           (project / "open.txt").string() + "\"/><File name=\"" + (project / "a.txt").string() +
                           "\"/></Project></ZavuzevPlus>");
  state().settings.spanish = spanish;
  state().settings.workspace_ext = "xml";
  ASSERT_TRUE(open_paths(state(), (project / "open.txt").string()));
  (void)open_paths(state(), (project / "p.xml").string());  // shown in project panel 1
  ASSERT_EQ(state().settings.projects[0].origin, fs::path(project / "p.xml"));

  QWidget* editor = host::view_widget(state().active_pane);
  QTest::mouseClick(editor, Qt::LeftButton);  // back from the panel, which took the focus
  QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  ASSERT_TRUE(host::is_dialog_open(1));
  click(1, 103);  // the Find in Projects tab
  ASSERT_EQ(dialog_of(1)->windowTitle(), spanish ? "Buscar en proyectos" : "Find in Projects");
  auto* panel_box = control_of<QAbstractButton>(1, 30);
  ASSERT_NE(panel_box, nullptr);
  if (!panel_box->isChecked()) click(1, 30);
  auto* replace_button = control_of<QAbstractButton>(1, 38);
  ASSERT_NE(replace_button, nullptr);
  EXPECT_EQ(replace_button->text(), spanish ? "Sustituir en proyectos" : "Replace in Projects");
  ASSERT_TRUE(replace_button->isEnabled());
  type_into(1, 1, "foo");
  type_into(1, 2, "bar");
  type_into(1, 3, "*.txt");
  testing::BoxAnswers answers({"OK"});
  click(1, 38);
  run_progress_events();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(answers.texts[0],
            "\u00BFAplicar 3 sustituciones?\n\n1 documentos abiertos quedar\u00E1n sin guardar.\n1 archivos "
            "cerrados se escribir\u00E1n en el disco con copias .bak.");
  EXPECT_EQ(read_bytes(project / "a.txt"), "bar one bar\n");
  EXPECT_EQ(read_bytes(project / "a.txt.bak"), "foo one foo\n");
  EXPECT_FALSE(fs::exists(project / "a.txt.bak.1"));  // listed twice, written once
  EXPECT_EQ(read_bytes(project / "b.md"), "foo left out by the filter\n");
  EXPECT_EQ(read_bytes(project / "outside.txt"), "foo in no project\n");
  EXPECT_EQ(read_bytes(project / "open.txt"), "foo in a tab\n");  // on disk: unchanged
  EXPECT_EQ(view_text(state().active_pane), "bar in a tab\n");     // in its tab
  EXPECT_EQ(host::get_control_text(1, 50), std::string("Se realizaron 3 sustituciones."));
}

// Replace in Files changes every file or none: a file that its write would
// refuse (read-only by its mode, which the superuser could still write to;
// no longer a file) is refused when the files are listed, or, when it became
// so while the question stood, before the first file is written. With every
// file writable each changes, in its own encoding.
TEST_P(FindInFilesInLanguage, ReplaceInFilesChangesEveryFileOrNone) {
  state().settings.spanish = GetParam();
  std::string japanese;  // Shift-JIS
  for (int i = 0; i < 4; ++i)
    japanese += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42\x82\xb1\x82\xea\x82\xcd\x83\x65"
                "\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42";
  auto utf16 = [](std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  };
  const fs::path ro = folder / "ro" / "r.txt";
  const std::string refused = "Archivo de solo lectura \u00B7 " + ro.string();
  struct Case {
    const char* name;
    unsigned mode;                       // of ro/r.txt when listed
    std::function<void()> while_asked;  // on the disk while the question stands
    bool asked;
    std::string status;
  };
  const Case cases[] = {
      {"read-only when listed", 0444, nullptr, false, refused},
      {"made read-only while asked", 0644, [&] { fs::permissions(ro, fs::perms(0444)); }, true, refused},
      {"a folder by the time of the write", 0644,
       [&] {
         fs::remove(ro);
         fs::create_directory(ro);
       },
       true, (GetParam() ? "No es un archivo normal: " : "Not a regular file: ") + ro.string()},
      {"every file writable", 0644, nullptr, true, "Se realizaron 4 sustituciones."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder / "ro");
    testing::write_bytes(folder / "a.txt", "foo\n");
    testing::write_bytes(ro, "foo\n");
    fs::permissions(ro, fs::perms(c.mode));
    testing::write_bytes(folder / "sjis.txt", japanese + " foo\n");
    testing::write_bytes(folder / "utf16.txt", utf16("foo\n"));
    open_find_in_files("foo", "*.txt", "bar");
    testing::BoxAnswers answers({"OK"});
    answers.while_open = c.while_asked;
    click(1, 38);
    run_progress_events();
    EXPECT_EQ(answers.texts.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(host::get_control_text(1, 50), c.status);
    const bool changed = c.status.starts_with("Se realizaron");
    EXPECT_EQ(read_bytes(folder / "a.txt"), changed ? "bar\n" : "foo\n");
    EXPECT_EQ(read_bytes(folder / "sjis.txt"), japanese + (changed ? " bar\n" : " foo\n"));
    EXPECT_EQ(read_bytes(folder / "utf16.txt"), utf16(changed ? "bar\n" : "foo\n"));
    if (fs::is_regular_file(ro)) {
      EXPECT_EQ(read_bytes(ro), changed ? "bar\n" : "foo\n");
    }
    for (const char* name : {"a.txt.bak", "sjis.txt.bak", "utf16.txt.bak"})
      EXPECT_EQ(fs::exists(folder / name), changed) << name;
  }
}

// Cancel in the progress window of a search deep in long match attempts:
// the window closes at once and the window's thread goes on, without
// waiting for the search's threads; they stop soon after, long before the
// search would have ended.
TEST_F(FindInFiles, CancelClosesTheProgressWindowAtOnceAndTheSearchStopsSoon) {
  write_slow_tree(folder / "slow");
  ASSERT_NO_FATAL_FAILURE(start_slow_search());
  ASSERT_TRUE(find_in_files_running(state()));
  const int64_t delay = event_loop_delay([&] { click(18, 3); });  // Cancel
  EXPECT_LT(delay, 2000);
  EXPECT_FALSE(host::is_dialog_open(18));
  EXPECT_FALSE(find_in_files_running(state()));
  EXPECT_EQ(host::get_control_text(1, 50), std::string("Search cancelled."));
  EXPECT_TRUE(state().find.results.groups.empty());
  EXPECT_TRUE(settle_released_threads(20000));
}

// Find All again while a slow search runs: the new search starts at once,
// the old one stops, and only the new one's results come.
TEST_F(FindInFiles, ANewSearchStartsAtOnceWhileASlowOneRuns) {
  write_slow_tree(folder / "slow");
  fs::create_directories(folder / "quick");
  testing::write_bytes(folder / "quick" / "a.txt", "alpha\n");
  ASSERT_NO_FATAL_FAILURE(start_slow_search());
  type_into(1, 1, "alpha");
  type_into(1, 4, QString::fromStdString((folder / "quick").string()));
  const int64_t delay = event_loop_delay([&] { click(1, 17); });
  EXPECT_LT(delay, 2000);
  run_progress_events();
  ASSERT_EQ(state().find.results.groups.size(), 1u);
  EXPECT_EQ(state().find.results.groups[0].query, "alpha");
  EXPECT_NE(view_text(4).find("1 hit in 1 file of 1 searched"), std::string::npos) << view_text(4);
  EXPECT_TRUE(settle_released_threads(20000));
}

// A double click anywhere on a hit line opens the match nearest to it: on
// the blank part of the panel right of the line's text and on the line's
// last character (the later of two matches), as on a matched word itself.
TEST_F(FindInFiles, ADoubleClickOnAHitLineOpensItsNearerMatch) {
  testing::write_bytes(folder / "a.c", "struct point {\nstruct a; int x; struct size {\n");
  find_all_and_close("struct", "*.c");
  const std::string shown = view_text(4);
  const size_t first = shown.find("Line 1: struct point {");
  const size_t second = shown.find("Line 2: struct a; int x; struct size {");
  ASSERT_NE(first, std::string::npos) << shown;
  ASSERT_NE(second, std::string::npos) << shown;
  const auto line_end = [&](size_t at) { return shown.find("\r\n", at); };
  QApplication::setDoubleClickInterval(150);
  QWidget* results = host::view_widget(4);
  QWidget* viewport = results->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  const auto point_of = [](size_t position) {
    const auto p = static_cast<intptr_t>(position);
    return QPoint(static_cast<int>(host::send_view_message(4, 2164 /* SCI_POINTXFROMPOSITION */, 0, p)),
                  static_cast<int>(host::send_view_message(4, 2165 /* SCI_POINTYFROMPOSITION */, 0, p)) + 3);
  };
  struct Case {
    const char* where;
    QPoint at;
    Range selected;  // in a.c
  };
  const Case cases[] = {
      {"right of the first line's text", point_of(line_end(first)) + QPoint(120, 0), {0, 6}},
      {"on the first line's last character", point_of(line_end(first) - 1) + QPoint(2, 0), {0, 6}},
      {"on the right of the first line's last character", point_of(line_end(first)) - QPoint(2, 0), {0, 6}},
      {"right of the second line's text", point_of(line_end(second)) + QPoint(120, 0), {32, 38}},
      {"on the second line's last character", point_of(line_end(second) - 1) + QPoint(2, 0), {32, 38}},
      {"on the second line's first match", point_of(second + 10), {15, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_LT(c.at.x(), viewport->width());
    // Another tab is active before each double click.
    new_document(state());
    QTest::qWait(200);  // past the double-click time since the last click
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, c.at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, c.at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, c.at);
    QApplication::processEvents();
    const Document& opened = active_document(state());
    EXPECT_EQ(fs::path(opened.path), fs::canonical(folder / "a.c"));
    EXPECT_EQ(get_selection_range(pane_view(state().active_pane)), c.selected);
  }
}

// The panel is a part of the main window: the window's commands work from
// it, while the keys that move and copy stay its own and the editor's text
// takes none of them.
TEST_F(FindInFiles, TheWindowsKeysWorkFromTheResultsPanelAndItKeepsItsOwn) {
  testing::write_bytes(folder / "a.c", "struct point {\n");
  find_all_and_close("struct", "*.c");
  QWidget* results = host::view_widget(4);
  ASSERT_NE(results, nullptr);
  const auto focus_results = [&] {
    results->setFocus();
    QApplication::processEvents();
  };
  const size_t documents = state().documents.size();
  focus_results();
  QTest::keyClick(results, Qt::Key_N, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(state().documents.size(), documents + 1);
  focus_results();
  QTest::keyClick(results, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_TRUE(host::is_dialog_open(1));
  host::close_dialog(1);
  // Its own: Ctrl+End moves its caret, Ctrl+Z and Ctrl+V change nothing.
  focus_results();
  host::send_view_message(4, 2025 /* SCI_GOTOPOS */, 0, 0);
  QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(host::send_view_message(4, 2008 /* SCI_GETCURRENTPOS */, 0, 0),
            host::send_view_message(4, 2006 /* SCI_GETLENGTH */, 0, 0));
  const std::string shown = view_text(4);
  QTest::keyClick(results, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(results, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view_text(4), shown);
  EXPECT_EQ(get_text(pane_view(state().active_pane)), "");  // the new document took nothing
}

// Results longer than the panel, scrolled to their end and a hit clicked:
// Fold all from the panel's context menu folds every level and shows the
// folded lines, and Unfold all brings the clicked hit back on screen.
TEST_F(FindInFiles, FoldAllAndUnfoldAllFromTheContextMenuKeepTheCaretOnScreen) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "alpha " + std::to_string(i) + "\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) testing::write_bytes(folder / name, text);
  find_all_and_close("alpha", "*.txt");
  QWidget* results = host::view_widget(4);
  QWidget* viewport = results->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  ASSERT_TRUE(results->isVisible());
  const auto send = [](uint32_t message, uintptr_t w = 0, intptr_t l = 0) {
    return host::send_view_message(4, message, w, l);
  };
  const intptr_t lines = send(2154 /* SCI_GETLINECOUNT */);
  const intptr_t on_screen = send(2370 /* SCI_LINESONSCREEN */);
  ASSERT_GT(lines, 3 * on_screen);

  // To the end with Ctrl+End, then a click on the hit line at the panel's middle.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
  QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  const intptr_t first = send(2152 /* SCI_GETFIRSTVISIBLELINE */);
  ASSERT_GT(first, 2 * on_screen);
  const intptr_t clicked = first + on_screen / 2;
  const intptr_t y = send(2165 /* SCI_POINTYFROMPOSITION */, 0, send(2167 /* SCI_POSITIONFROMLINE */, clicked));
  QTest::qWait(200);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(120, static_cast<int>(y) + 3));
  QApplication::processEvents();
  ASSERT_EQ(send(2166 /* SCI_LINEFROMPOSITION */, send(2008 /* SCI_GETCURRENTPOS */)), clicked);

  const auto choose = [&](const QString& item) {
    const auto seen = testing_support::menu_shown_by(
        [&] { testing_support::right_click(viewport, QPoint(120, static_cast<int>(y) + 3)); }, item);
    ASSERT_TRUE(seen.shown);
    ASSERT_TRUE(seen.enabled.contains(item)) << seen.texts.join(" | ").toStdString();
    QApplication::processEvents();
  };
  const auto shown = [&](intptr_t line) {
    const intptr_t display = send(2220 /* SCI_VISIBLEFROMDOCLINE */, static_cast<uintptr_t>(line));
    const intptr_t top = send(2152 /* SCI_GETFIRSTVISIBLELINE */);
    return send(2228 /* SCI_GETLINEVISIBLE */, static_cast<uintptr_t>(line)) != 0 && display >= top &&
           display < top + on_screen;
  };

  choose("Fold all");
  // The search's header is the one line left, on screen; every file line is
  // folded too, so unfolding the header shows the three files folded.
  EXPECT_TRUE(shown(0));
  for (intptr_t line = 0; line < lines; ++line) {
    const bool header = (send(2223 /* SCI_GETFOLDLEVEL */, static_cast<uintptr_t>(line)) & 0x2000) != 0;
    if (header) EXPECT_EQ(send(2230 /* SCI_GETFOLDEXPANDED */, static_cast<uintptr_t>(line)), 0) << line;
  }

  choose("Unfold all");
  EXPECT_TRUE(shown(clicked));
  for (intptr_t line = 0; line < lines; ++line)
    EXPECT_NE(send(2228 /* SCI_GETLINEVISIBLE */, static_cast<uintptr_t>(line)), 0) << line;
}

// The Search menu's items on search results, as the menu bar shows them
// after the refresh that follows each event: none before any search, all
// after a search with hits, none again after a newer search without hits,
// though the older one's hits are still in the panel.
TEST_F(FindInFiles, TheSearchResultsItemsFollowTheNewestSearch) {
  state().settings.finder.purge = false;
  refresh_menus(state());
  ASSERT_NE(host::host_state().main->menuWidget(), nullptr);
  testing::write_bytes(folder / "a.txt", "alpha\nbeta alpha\n");
  const char* const names[] = {"IDM_FOCUS_ON_FOUND_RESULTS", "IDM_SEARCH_GOTONEXTFOUND", "IDM_SEARCH_GOTOPREVFOUND"};
  const auto enabled = [&] {
    event(6, 0, 0, nullptr);
    std::string shown;
    QWidget* bar = host::host_state().main->menuWidget();
    for (const char* name : names) {
      QAction* item = testing_support::find_menu_item(bar, command_entry_by_name(name)->num);
      shown += item == nullptr ? "missing " : item->isEnabled() ? "on " : "off ";
    }
    return shown;
  };
  const auto find_all = [&](const QString& what) { find_all_and_close(what, "*.txt"); };
  EXPECT_EQ(enabled(), "off off off ");
  find_all("alpha");
  ASSERT_EQ(state().find.results.groups.size(), 1u);
  EXPECT_EQ(enabled(), "on on on ");
  find_all("gamma");
  ASSERT_EQ(state().find.results.groups.size(), 2u);
  ASSERT_FALSE(state().find.results.spans.empty());
  EXPECT_EQ(enabled(), "off off off ");
}

TEST_F(FindInFiles, TheBottomZoneClosesWithItsCloseBox) {
  testing::write_bytes(folder / "a.txt", "alpha\n");
  open_find_in_files("alpha", "*.txt");
  click(1, 17);
  run_progress_events();
  ASSERT_TRUE(host::view_widget(4)->isVisible());
  host::FrameWidget* frame = host::host_state().main->frame();
  const Rect close = frame->close_box(1);
  ASSERT_FALSE(close.empty());
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(close.left + 10, close.top + 9));
  EXPECT_FALSE(host::view_widget(4)->isVisible());
  EXPECT_TRUE(host::host_state().zones[1].title.isEmpty());
}

// The end of the program while a slow search runs: File > Exit, and the
// program ends soon, with status 0, through the teardown of its statics as
// it returns from main.
TEST(FindInFilesExit, Child) {
  const char* root_text = std::getenv(kExitRootVariable);
  if (!root_text) GTEST_SKIP() << "runs inside FindInFilesExit.EndsSoonWhileASlowSearchRuns";
  const fs::path root = root_text;
  const fs::path log = root / "log";
  // Once the window runs: Find in Files over the slow tree, and File > Exit
  // half a second later.
  QTimer hand;
  bool done = false;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    StateCell* cell = state_cell_access();
    if (done || !host::host_state().started || !cell || !cell->state || cell->borrowed ||
        QApplication::activeModalWidget())
      return;
    done = true;
    QTest::keyClick(host::view_widget(cell->state->active_pane), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    type_into(1, 1, kSlowPattern);
    type_into(1, 3, "*.txt");
    type_into(1, 4, QString::fromStdString((root / "slow").string()));
    click(1, 42);  // Regular expression
    click(1, 17);  // Find All
    QTimer::singleShot(500, [log] {
      StateCell* running = state_cell_access();
      testing::append_line(log, running && running->state && find_in_files_running(*running->state)
                                    ? "searching"
                                    : "not searching");
      if (const char* wrong = testing_support::choose_menu_command("IDM_FILE_EXIT"))
        testing::append_line(log, std::string("File > Exit: ") + wrong);
    });
  });
  hand.start(20);
  std::vector<std::string> args = {"pellucor", "--profile", (root / "profile").string(), "-nosession"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int status = run_program(static_cast<int>(argv.size()), argv.data());
  testing::append_line(log, "ended");
  std::exit(status);
}

TEST(FindInFilesExit, EndsSoonWhileASlowSearchRuns) {
  const fs::path root = testing::new_child_root("fif-exit");
  write_slow_tree(root / "slow");
  const pid_t child = testing::spawn_self(
      "FindInFilesExit.Child", {{kExitRootVariable, root.string()}, {"XDG_RUNTIME_DIR", (root / "runtime").string()}},
      root / "stderr");
  ASSERT_GT(child, 0);
  // The search had minutes to go.
  const auto status = testing::wait_exit_or_kill(child, std::chrono::seconds(60));
  EXPECT_EQ(status, std::optional<int>(0)) << read_bytes(root / "stderr");
  EXPECT_EQ(read_bytes(root / "log"), "searching\nended\n");
  fs::remove_all(root);
}

}  // namespace
}  // namespace pellucor
