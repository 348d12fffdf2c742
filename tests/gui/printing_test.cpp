// Printing on real views into PDF files: page counts from the pagination,
// form feeds as page breaks, the selections through the print dialog, the
// failure message, and the views left as they were. Also the program's
// -quickPrint run, which prints its file and ends.
#include "src/desktop/program/views_start.h"
#include "src/desktop/documents/printing.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/engine_views.h"
#include "tests/gui/support/processes.h"

// Runs the print commands on editor views and judges them by what comes out: the page count of the
// PDF, the bytes on standard error, the message boxes, and the state of the views afterwards. The
// fixture sends the output of a job to a file through an environment variable, so a test opens a
// text, prints it by command and then takes the page count, which also deletes the file for the
// next job. Tests that go through the print dialog must set up its answer before sending the
// command, because the command blocks while the dialog is open. The last test starts the built
// program as a separate process and looks at its exit status and its PDF.
extern char** environ;

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::wait_exit;
using testing::write_bytes;

constexpr uint32_t kSciGetDocPointer = 2357;
constexpr uint32_t kSciGetMarginWidthN = 2243;
constexpr uint32_t kSciMarkerSymbolDefined = 2529;
// In Scintilla this marker symbol draws nothing, so a bookmark that has it is invisible.
constexpr intptr_t kMarkEmpty = 5;
// Compared with the whole of standard error, line feed included, so one stray warning from the job
// also fails the comparison.
const char* const kFailed = "Printing failed. Check the printer, paper and margins.\n";

// A path that cannot be opened gives an empty string, not an error.
std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Page objects of a PDF ("/Type /Page", not the "/Type /Pages" tree).
int pdf_pages(const fs::path& path) {
  const std::string pdf = read_bytes(path);
  const std::string key = "/Type /Page";
  int pages = 0;
  // The search runs over the raw bytes, so it counts page objects only where the PDF stores them
  // uncompressed. "/Type /Pages" also matches the key, and the 's' right after the match is what
  // rules it out.
  for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + key.size()))
    if (at + key.size() >= pdf.size() || pdf[at + key.size()] != 's') ++pages;
  return pages;
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The views must be in place before new_document below, which needs a pane to work on.
    use_editor_views(testing::test_registry());
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pellucor-print-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "profile");
    pdf = root / "out.pdf";
    setenv("PELLUCOR_PRINT_TO_FILE", pdf.c_str(), 1);
    state = std::make_unique<AppState>();
    state->instance.folder = (root / "profile").string();
    state->settings.spanish = false;
    new_document(*state);
  }
  void TearDown() override {
    unsetenv("PELLUCOR_PRINT_TO_FILE");
    // The state goes before the folder, since its profile lies inside root.
    state.reset();
    fs::remove_all(root);
  }
  // A failed ASSERT leaves only this helper; the calling test runs on after it.
  void open(const std::string& name, const std::string& bytes) {
    write_bytes(root / name, bytes);
    ASSERT_TRUE(open_paths(*state, (root / name).string()));
  }
  // Prints without the dialog; returns what the job wrote on standard error.
  std::string print_now() {
    ::testing::internal::CaptureStderr();
    // The command has to finish its output before it returns, because the capture ends on the next
    // line.
    handle_file_command(*state, "PRINTNOW");
    return ::testing::internal::GetCapturedStderr();
  }
  ViewId view() { return pane_view(state->active_pane); }
  // Gives -1 when no file was written, which keeps "nothing printed" apart from a PDF with 0
  // pages. The file is removed, so call this once per job: a second call gives -1, and without the
  // removal a cancelled job would be credited with the pages of the one before.
  int pages_printed() {
    int pages = fs::exists(pdf) ? pdf_pages(pdf) : -1;
    fs::remove(pdf);
    return pages;
  }

  fs::path root, pdf;
  std::unique_ptr<AppState> state;
};

TEST_F(Printing, ContentOfSeveralRangesHasALineBreakBetweenThem) {
  state->settings.print.form_feed = true;
  open("r.txt", "alpha\nbeta\f\ngamma\n");
  struct Case {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    std::string text;
    std::vector<uint64_t> breaks;
  };
  // Offsets in the file: "alpha" 0-4, line feed 5, "beta" 6-9, form feed 10, line feed 11, "gamma"
  // 12-16, line feed 17. The last case drops the form feed and records a break at 5, where "gamma"
  // starts in the new text. The list of breaks also ends with the length of the text, hence 8, 10
  // and 11.
  const Case cases[] = {
      // The first range ends in mid-line: a line feed joins the next one.
      {{{0, 3}, {6, 10}}, "alp\nbeta", {8}},
      {{{0, 6}, {6, 10}}, "alpha\nbeta", {10}},
      {{{6, 18}}, "beta\ngamma\n", {5, 11}},
  };
  for (const Case& c : cases) {
    auto content = build_print_content(*state, view(), c.ranges);
    ASSERT_TRUE(content) << c.text;
    EXPECT_EQ(content->text, c.text);
    EXPECT_EQ(content->breaks, c.breaks) << c.text;
    // One style per byte, and the line feed put in between two ranges needs one too.
    EXPECT_EQ(content->styles.size(), content->text.size()) << c.text;
  }
}

TEST_F(Printing, APrintViewKeepsTheCopysStylesAndShowsLineNumbersWhenBothSettingsAreOn) {
  open("s.cpp", "int x;\n");
  ViewId spare = testing::test_view(5);
  struct Case {
    bool print_numbers, numbers, shown;
  };
  const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    state->settings.edit.print_numbers = c.print_numbers;
    state->settings.numbers = c.numbers;
    // Seven bytes, seven styles and one closing break at 7. The styles are made up, so finding
    // them in the view shows they were copied and not worked out again from the text.
    PrintContent content{"int x;\n", {2, 2, 2, 6, 6, 6, 1}, {7}};
    // From the second case on, the view is still read-only from the case before, so loading has to
    // replace the text all the same.
    EXPECT_EQ(load_print_view(*state, spare, content), (std::vector<uint64_t>{7}));
    EXPECT_EQ(get_text(spare), "int x;\n");
    for (size_t i = 0; i < content.styles.size(); ++i) EXPECT_EQ(get_style_index_at(spare, i), content.styles[i]) << i;
    EXPECT_TRUE(get_read_only(spare));
    EXPECT_EQ(send_raw_message(spare, kSciGetMarginWidthN, 0, 0) > 0, c.shown) << c.print_numbers << c.numbers;
  }
  // Empty content still has its closing break, at 0, and must clear what the last case left in the
  // view.
  EXPECT_EQ(load_print_view(*state, spare, PrintContent{"", {}, {0}}), (std::vector<uint64_t>{0}));
  EXPECT_EQ(get_length(spare), 0u);
  EXPECT_TRUE(get_read_only(spare));
}

TEST_F(Printing, AShortDocumentWithAPageFooterIsOnePage) {
  state->settings.print.bands[1].text[1] = "Page $(CURRENT_PRINTING_PAGE)";
  state->settings.print.bands[0].text[0] = "$(FULL_CURRENT_PATH)";
  open("short.txt", "hello\nworld\n");
  EXPECT_EQ(print_now(), "");
  EXPECT_EQ(pages_printed(), 1);
}

TEST_F(Printing, FormFeedsStartNewPagesWhenTheSettingIsOn) {
  struct Case {
    const char* text;
    bool form_feed;
    int pages;
  };
  const Case cases[] = {
      {"a\f\r\nb", true, 2},
      {"a\f\r\nb", false, 1},
      {"a\fb\f\nc\f", true, 3},  // the form feed at the end makes no empty page
  };
  int n = 0;
  for (const Case& c : cases) {
    state->settings.print.form_feed = c.form_feed;
    state->settings.print.bands[1].text[2] = "$(CURRENT_PRINTING_PAGE)";
    // The counter gives each case a file name of its own, ff0.txt to ff2.txt.
    open("ff" + std::to_string(n++) + ".txt", c.text);
    // A caret at 1 instead of the default 0 makes a reset by the print job visible below.
    set_sel(view(), 1, 1);
    // The document pointer tells which document a view holds; an equal pointer after the job means
    // the spare view got its own document back.
    const intptr_t peek_document = send_raw_message(testing::test_view(5), kSciGetDocPointer, 0, 0);
    EXPECT_EQ(print_now(), "") << c.text;
    EXPECT_EQ(pages_printed(), c.pages) << c.text;
    // The document, its caret and the spare view are as they were.
    EXPECT_EQ(get_text(view()), c.text);
    EXPECT_EQ(get_current_pos(view()), 1u);
    EXPECT_EQ(send_raw_message(testing::test_view(5), kSciGetDocPointer, 0, 0), peek_document) << c.text;
  }
}

TEST_F(Printing, ALongDocumentTakesMorePagesWithWiderMargins) {
  state->settings.print.bands[0].text[1] = "$(FILE_NAME)";
  state->settings.print.bands[1].text[1] = "Page $(CURRENT_PRINTING_PAGE)";
  open("long.txt", numbered_lines(400));
  EXPECT_EQ(print_now(), "");
  // Counting also deletes the first PDF, so the count further down can only come from the second
  // job.
  const int narrow = pages_printed();
  EXPECT_GT(narrow, 1);
  state->settings.print.margin = {20, 60, 20, 60};
  EXPECT_EQ(print_now(), "");
  EXPECT_GT(pages_printed(), narrow);
}

TEST_F(Printing, AnEmptyDocumentPrintsNothingAndReportsNothing) {
  EXPECT_EQ(print_now(), "");
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(Printing, MarginsWiderThanThePageFailWithTheMessage) {
  open("m.txt", "text\n");
  state->settings.print.margin = {200, 0, 200, 0};
  EXPECT_EQ(print_now(), kFailed);
  // Either outcome is accepted: no file, or a file without a page in it.
  EXPECT_FALSE(fs::exists(pdf) && pdf_pages(pdf) > 0);
  state->settings.spanish = true;
  EXPECT_EQ(print_now(), "No se pudo imprimir el documento. Comprueba la impresora, el papel y los márgenes.\n");
}

TEST_F(Printing, LineNumbersOffLeavesTheViewsMarginAsItWas) {
  state->settings.numbers = true;
  state->settings.edit.print_numbers = false;
  open("n.txt", numbered_lines(3));
  const intptr_t width = send_raw_message(view(), kSciGetMarginWidthN, 0, 0);
  // A margin already at 0 would make the comparison after printing prove nothing.
  EXPECT_GT(width, 0);
  EXPECT_EQ(print_now(), "");
  EXPECT_EQ(pages_printed(), 1);
  EXPECT_EQ(send_raw_message(view(), kSciGetMarginWidthN, 0, 0), width);
}

TEST_F(Printing, WithoutADefaultPrinterQuickPrintFails) {
  // Skipping comes before the variable is removed; past this point a job would go to a real
  // default printer.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
  unsetenv("PELLUCOR_PRINT_TO_FILE");
  open("p.txt", "text\n");
  EXPECT_EQ(print_now(), kFailed);
}

// Answers the next print dialog from a timer: records whether Selection was
// offered and preselected, then accepts or cancels it.
// With `pages`, the page range from..to is chosen in the dialog first.
struct DialogAnswer {
  bool seen = false, selection_offered = false, selection_chosen = false;
  // When empty, the dialog's own choice of range stays untouched.
  std::optional<std::pair<int, int>> pages;
  std::function<void()> while_open;  // run while the dialog is up
};

// Call this before the command that opens the dialog. The timer fires inside the dialog's own
// event loop, every 20 ms, and does nothing until a print dialog is the active modal widget. The
// answer is held by reference, so it must outlive the timer.
void answer_print_dialog(DialogAnswer& answer, bool accept) {
  auto* timer = new QTimer();
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, &answer, accept] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before anything else, so that a second tick cannot act on the same dialog if
    // while_open runs the event loop.
    timer->stop();
    timer->deleteLater();
    answer.seen = true;
    if (answer.while_open) answer.while_open();
    answer.selection_offered = dialog->testOption(QAbstractPrintDialog::PrintSelection);
    // Read before a page range is chosen, since checking that button below would replace the
    // preselected range.
    answer.selection_chosen = dialog->printRange() == QAbstractPrintDialog::Selection;
    if (answer.pages) {
      auto* range = dialog->findChild<QRadioButton*>("printRange");
      auto* from = dialog->findChild<QSpinBox*>("from");
      auto* to = dialog->findChild<QSpinBox*>("to");
      // The dialog must be closed on this path too, or the command that opened it would never
      // return.
      if (!range || !from || !to) return dialog->reject();
      range->setChecked(true);
      to->setValue(answer.pages->second);
      from->setValue(answer.pages->first);
    }
    if (accept)
      dialog->accept();
    else
      dialog->reject();
  });
  timer->start();
}

TEST_F(Printing, AChosenPageRangeIsHeldToTheDocumentsPages) {
  state->settings.print.form_feed = true;
  open("five.txt", "1\f2\f3\f4\f5");
  struct Case {
    int from, to;
    int pages;  // -1: nothing printed
  };
  // The form feeds make five pages. 3-99 is cut to 3-5, which is three pages; 7-9 lies wholly past
  // the end, so no file appears and the count is -1, without a message box.
  const Case cases[] = {{3, 99, 3}, {2, 2, 1}, {7, 9, -1}};
  for (const Case& c : cases) {
    DialogAnswer answer;
    answer.pages = std::make_pair(c.from, c.to);
    answer_print_dialog(answer, true);
    testing::BoxAnswers boxes({});
    handle_file_command(*state, "PRINT");
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(pages_printed(), c.pages) << c.from << "-" << c.to;
    EXPECT_TRUE(boxes.texts.empty()) << c.from << "-" << c.to;
  }
}

TEST_F(Printing, TheDialogPrintsTheSelectionsWhenThereAreSome) {
  open("sel.txt", numbered_lines(400));
  const intptr_t spare_document = send_raw_message(testing::test_view(3), kSciGetDocPointer, 0, 0);
  // Two selections on different lines, the first ending in mid-line.
  restore_selections(view(), {{0, 3}, {position_from_line(view(), 5), position_from_line(view(), 7)}}, 0);
  DialogAnswer answer;
  answer_print_dialog(answer, true);
  handle_file_command(*state, "PRINT");
  ASSERT_TRUE(answer.seen);
  EXPECT_TRUE(answer.selection_offered);
  EXPECT_TRUE(answer.selection_chosen);
  EXPECT_EQ(pages_printed(), 1);
  EXPECT_EQ(send_raw_message(testing::test_view(3), kSciGetDocPointer, 0, 0), spare_document);
  EXPECT_EQ(get_selections(view()), 2u);

  // Without a selection, Selection is not offered and the whole text prints.
  set_sel(view(), 0, 0);
  // Clears seen as well, so the check below cannot pass on the first dialog's answer.
  answer = {};
  answer_print_dialog(answer, true);
  handle_file_command(*state, "PRINT");
  ASSERT_TRUE(answer.seen);
  EXPECT_FALSE(answer.selection_offered);
  EXPECT_GT(pages_printed(), 1);
}

// The view the user edits keeps its bookmarks and line numbers on screen
// while the print dialog is up, printed or cancelled; the printed page alone
// leaves them out.
TEST_F(Printing, TheViewKeepsItsBookmarksAndLineNumbersWhileTheDialogIsUp) {
  state->settings.edit.print_numbers = false;
  open("b.txt", numbered_lines(5));
  add_bookmark(view(), 1);
  const intptr_t width = send_raw_message(view(), kSciGetMarginWidthN, 0, 0);
  const intptr_t symbol = send_raw_message(view(), kSciMarkerSymbolDefined, bookmark_marker, 0);
  ASSERT_GT(width, 0);
  // Were the symbol empty from the start, hiding the bookmarks during the dialog would go
  // unnoticed.
  ASSERT_NE(symbol, kMarkEmpty);
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "printed" : "cancelled");
    DialogAnswer answer;
    // Neither value can be -1 on a view that passed the checks above, so a callback that never ran
    // fails the comparisons.
    intptr_t width_seen = -1, symbol_seen = -1;
    answer.while_open = [&] {
      width_seen = send_raw_message(view(), kSciGetMarginWidthN, 0, 0);
      symbol_seen = send_raw_message(view(), kSciMarkerSymbolDefined, bookmark_marker, 0);
    };
    answer_print_dialog(answer, accept);
    handle_file_command(*state, "PRINT");
    ASSERT_TRUE(answer.seen);
    EXPECT_EQ(width_seen, width);
    EXPECT_EQ(symbol_seen, symbol);
    EXPECT_EQ(pages_printed(), accept ? 1 : -1);
    EXPECT_EQ(send_raw_message(view(), kSciGetMarginWidthN, 0, 0), width);
    EXPECT_EQ(send_raw_message(view(), kSciMarkerSymbolDefined, bookmark_marker, 0), symbol);
  }
}

TEST_F(Printing, CancellingTheDialogPrintsNothingAndShowsNothing) {
  open("c.txt", "text\n");
  DialogAnswer answer;
  answer_print_dialog(answer, false);
  testing::BoxAnswers boxes({});
  handle_file_command(*state, "PRINT");
  ASSERT_TRUE(answer.seen);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(QuickPrint, TheProgramPrintsItsFileAndEnds) {
  char tmpl[] = "/tmp/pellucor-quick-XXXXXX";
  fs::path root = mkdtemp(tmpl);
  fs::create_directories(root / "run");
  ::chmod((root / "run").c_str(), 0700);
  write_bytes(root / "a.txt", "one\f\ntwo\n");
  fs::create_directories(root / "profile");
  const fs::path out = root / "a.pdf";

  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Inherited entries are left out, not just followed by new ones: with a name present twice,
    // getenv commonly finds the first, which would be the old value.
    if (entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("PELLUCOR_PRINT_TO_FILE=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    env_strings.push_back(entry);
  }
  env_strings.push_back("XDG_RUNTIME_DIR=" + (root / "run").string());
  env_strings.push_back("PELLUCOR_PRINT_TO_FILE=" + out.string());
  env_strings.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  // Pointers are taken only once env_strings is complete, because a later push_back could move the
  // strings and leave them dangling. The same holds for args below.
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string exe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";
  std::vector<std::string> args{exe, "--profile", (root / "profile").string(), "-quickPrint", (root / "a.txt").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string err_path = (root / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 is redirected in the child alone; the file lets the checks below show its
  // messages when they fail.
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so 0 is the only success.
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  auto status = wait_exit(pid, 20s);
  if (!status) {
    // Ends and reaps a child that hangs. The status stays empty, so the test still fails below.
    kill(pid, SIGKILL);
    wait_exit(pid, 5s);
  }
  ASSERT_TRUE(status.has_value()) << "the quick print did not end";
  EXPECT_EQ(*status, 0);
  const std::string err = read_bytes(err_path);
  EXPECT_EQ(err.find("Printing failed"), std::string::npos) << err;
  ASSERT_TRUE(fs::exists(out)) << err;
  // Form feeds print as text unless the setting asks for page breaks.
  EXPECT_EQ(pdf_pages(out), 1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace pellucor
