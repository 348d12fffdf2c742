// Printing to a file from the real window, as a person does it: the File
// menu's Print, the print dialog's own file choice, and the PDF it writes,
// rendered to pixels (pdftoppm) and looked at where a bookmarked line is.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/processes.h"

extern char** environ;

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

// Page 1 of a PDF as an image at 100 dots per inch; a null image when it
// cannot be rendered.
QImage first_page(const fs::path& pdf) {
  const std::string out = (pdf.parent_path() / "page").string();
  std::vector<std::string> args{"pdftoppm", "-r", "100", "-png", "-f", "1", "-l", "1", "-singlefile", pdf.string(), out};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "pdftoppm", nullptr, nullptr, argv.data(), environ) != 0) return {};
  const auto status = testing::wait_exit(pid, std::chrono::seconds(30));
  if (!status || *status != 0) return {};
  return QImage(QString::fromStdString(out + ".png"));
}

// The rows of the page that hold ink (any pixel that is not white), grouped
// into the bands of the printed lines, top to bottom.
std::vector<std::pair<int, int>> ink_bands(const QImage& page) {
  std::vector<std::pair<int, int>> bands;
  for (int y = 0; y < page.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < page.width() && !ink; ++x) ink = QColor(page.pixel(x, y)).lightness() < 240;
    if (!ink) continue;
    if (!bands.empty() && bands.back().second == y - 1) bands.back().second = y;
    else bands.emplace_back(y, y);
  }
  return bands;
}

class PrintToFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/pellucor-print-XXXXXX";
    root = ::mkdtemp(name);
    fs::create_directories(root / "notas");
    unsetenv("PELLUCOR_PRINT_TO_FILE");
  }
  void TearDown() override {
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }
  fs::path root;
};

// Print from the File menu, to a file: the dialog proposes the document's
// folder and name with ".pdf", and printing writes that file; the line the
// user bookmarked prints as the others do, black on white, with no band of
// the bookmark's colour across the page.
TEST_F(PrintToFile, TheDialogProposesTheDocumentsNameAndABookmarkedLinePrintsAsTheOthers) {
  for (const bool spanish : {true, false}) {
    const std::string where = spanish ? "Spanish" : "English";
    auto state = std::make_unique<AppState>();
    state->settings.spanish = spanish;
    AppState& s = *state;
    QWidget* view = testing_support::show_window_with_new_document(std::move(state));
    refresh_menus(s);
    const fs::path text = root / "notas" / "a.txt";
    std::ofstream(text) << "first line\nsecond line\nthird line, bookmarked\nfourth line\n";
    ASSERT_TRUE(open_paths(s, text.string())) << where;
    testing_support::settle();
    // The third line bookmarked with its key.
    view = host::view_widget(s.active_pane);
    view->setFocus();
    host::send_view_message(s.active_pane, 2024 /* SCI_GOTOLINE */, 2, 0);
    QTest::keyClick(view, Qt::Key_F2, Qt::ControlModifier);
    testing_support::settle();
    ASSERT_EQ(host::send_view_message(s.active_pane, 2046 /* SCI_MARKERGET */, 2, 0) & 1, 1) << where;

    const intptr_t bookmark_symbol = host::send_view_message(s.active_pane, 2529 /* SCI_MARKERSYMBOLDEFINED */, 0, 0);
    QString proposed;
    testing_support::on_next_modal<QPrintDialog>([&](QPrintDialog& dialog) {
      // The dialog's own choice of printing to a file (the last printer).
      if (auto* printers = dialog.findChild<QComboBox*>("printers")) {
        printers->setCurrentIndex(printers->count() - 1);
        QApplication::processEvents();
      }
      if (auto* file = dialog.findChild<QLineEdit*>("filename")) proposed = file->text();
      dialog.accept();
    });
    testing::BoxAnswers boxes({});
    ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_PRINT"), nullptr) << where;
    testing_support::settle();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{}) << where;
    // The view shows its bookmark as before.
    EXPECT_EQ(host::send_view_message(s.active_pane, 2529 /* SCI_MARKERSYMBOLDEFINED */, 0, 0), bookmark_symbol) << where;
    const fs::path pdf = root / "notas" / "a.pdf";
    EXPECT_EQ(proposed.toStdString(), pdf.string()) << where;
    ASSERT_TRUE(fs::exists(pdf)) << where << ": nothing printed to " << proposed.toStdString();

    const QImage page = first_page(pdf);
    ASSERT_FALSE(page.isNull()) << where << ": pdftoppm could not render the page";
    // With PELLUCOR_SCREENSHOTS=<folder>, the page is saved there for a look by eye.
    if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS"))
      page.save(QString("%1/printed-page-%2.png").arg(folder, spanish ? "es" : "en"));
    int blue = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c(page.pixel(x, y));
        if (c.blue() - c.red() > 60) ++blue;
      }
    EXPECT_EQ(blue, 0) << where << ": pixels of the bookmark's blue on the page";
    const std::vector<std::pair<int, int>> bands = ink_bands(page);
    ASSERT_GE(bands.size(), 4u) << where << ": the four lines";
    // The bookmarked line: dark text on the white of the page.
    const auto [top, bottom] = bands[2];
    int darkest = 255, white = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = 0; x < page.width(); ++x) {
        const int lightness = QColor(page.pixel(x, y)).lightness();
        darkest = std::min(darkest, lightness);
        if (lightness >= 250) ++white;
      }
    EXPECT_LT(darkest, 80) << where << ": the bookmarked line's text";
    EXPECT_GT(white, (bottom - top + 1) * page.width() * 8 / 10) << where << ": the bookmarked line's background";
    fs::remove(pdf);
    take_app_state().reset();
    testing_support::settle();
  }
}

// The pixels of a page or a view in the green of the smart highlighting.
int green_pixels(const QImage& image) {
  int green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.green() - c.red() > 40 && c.green() - c.blue() > 40) ++green;
    }
  return green;
}

// Printed from the user's own view, a page shows the text as a copy of it
// would: the green boxes the smart highlighting draws around the other
// occurrences of a double-clicked word stay on the screen, not on paper;
// the view shows them again once the pages are drawn.
TEST_F(PrintToFile, TheSmartHighlightingOfTheViewDoesNotPrint) {
  constexpr int kSmartIndicator = 29;
  constexpr uint32_t kSciIndicGetStyle = 2081, kSciIndicatorValueAt = 2507, kSciPointXFromPosition = 2164,
                     kSciPointYFromPosition = 2165;
  auto state = std::make_unique<AppState>();
  state->settings.spanish = false;
  AppState& s = *state;
  testing_support::show_window_with_new_document(std::move(state));
  refresh_menus(s);
  const fs::path text = root / "fox.txt";
  std::ofstream(text) << "fox fox fox\n";
  ASSERT_TRUE(open_paths(s, text.string()));
  testing_support::settle();
  // The first "fox" double-clicked, as the window system delivers it.
  QWidget* viewport = host::view_widget(s.active_pane)->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  const QPoint at(static_cast<int>(host::send_view_message(s.active_pane, kSciPointXFromPosition, 0, 1)),
                  static_cast<int>(host::send_view_message(s.active_pane, kSciPointYFromPosition, 0, 1)) + 3);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
  testing_support::settle();
  ASSERT_NE(host::send_view_message(s.active_pane, kSciIndicatorValueAt, kSmartIndicator, 5), 0) << "the second fox boxed";
  const intptr_t style = host::send_view_message(s.active_pane, kSciIndicGetStyle, kSmartIndicator, 0);
  ASSERT_GT(green_pixels(host::view_widget(s.active_pane)->grab().toImage()), 0);

  const fs::path pdf = root / "fox.pdf";
  setenv("PELLUCOR_PRINT_TO_FILE", pdf.c_str(), 1);
  testing::BoxAnswers boxes({});
  ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_PRINTNOW"), nullptr);
  testing_support::settle();
  unsetenv("PELLUCOR_PRINT_TO_FILE");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  const QImage page = first_page(pdf);
  ASSERT_FALSE(page.isNull()) << "pdftoppm could not render the page";
  if (const char* folder = std::getenv("PELLUCOR_SCREENSHOTS")) page.save(QString("%1/printed-fox.png").arg(folder));
  ASSERT_FALSE(ink_bands(page).empty()) << "the line printed";
  EXPECT_EQ(green_pixels(page), 0) << "the highlighting's green on the page";
  // The view has its boxes again.
  EXPECT_EQ(host::send_view_message(s.active_pane, kSciIndicGetStyle, kSmartIndicator, 0), style);
  EXPECT_GT(green_pixels(host::view_widget(s.active_pane)->grab().toImage()), 0);
}

}  // namespace
}  // namespace pellucor
