// The side panels of the open documents in the real window: the zone lists'
// tree rows, the Function List, the Document Map, the clipboard history, the
// character panel, the document switcher and the Windows dialog, opened from
// their menu commands and keys and used with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTableWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QListWidget>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/toolbar.h"
#include "host/view_bridge.h"
#include "host/panels/tab_preview.h"
#include "src/commands.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/ui_state.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/menu_items.h"
#include "tests/support/fixed_menu_texts.h"
#include "tests/gui/support/popup_menus.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

intptr_t sci(uint32_t view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return host::send_view_message(view, message, wparam, lparam);
}

host::FrameWidget* frame() { return host::host_state().main->frame(); }
QListWidget* right_list() { return frame()->zone_list(1); }

std::vector<std::string> rows_of(QListWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
  return rows;
}

// The leftmost column of a row's band that is not the row's background.
int first_painted_column(const QImage& image, int top) {
  const QRgb background = image.pixel(image.width() - 2, top + 9);
  for (int x = 0; x < image.width(); ++x)
    for (int y = top + 2; y < top + 16; ++y)
      if (image.pixel(x, y) != background) return x;
  return -1;
}

void settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

std::string numbered_text(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) text += "line " + std::to_string(line) + "\n";
  return text;
}

class SidePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("pellucor-panels-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "profile");
    fs::copy_file(fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/function_list/shapes.cpp", root / "shapes.cpp");
    auto owned = std::make_unique<AppState>();
    owned->instance.folder = (root / "profile").string();
    owned->settings.spanish = false;
    owned->settings_lookup = build_settings_lookup(Profile::Windows, {});
    state = owned.get();
    new_document(*state);
    refresh_menus(*state);
    install_app_state(std::move(owned));
    host::HostState& hs = host::host_state();
    hs.main->resize(1100, 760);
    hs.main->show();
    hs.main->activateWindow();
    settle();
    // Under Wayland the compositor gives the focus a moment later.
    testing_support::wait_active(hs.main);
  }
  void TearDown() override {
    for (int dock = 0; dock < 2; ++dock)
      while (!state->docks[dock].panels.empty()) event(44, state->docks[dock].panels.front(), 1, nullptr);
    take_app_state().reset();
    settle();
    fs::remove_all(root);
  }
  // Runs on the state as an event would, with the state taken out of the cell.
  template <class F>
  void with_state(F f) {
    std::unique_ptr<AppState> owned = take_app_state();
    f(*owned);
    install_app_state(std::move(owned));
  }
  // The path opened as a drop or an open request of the window layer does.
  void open(const fs::path& path) {
    pellucor::event(kEventOpenPath, 0, 0, path.string().c_str());
    settle();
  }
  // A click on the tab, as the tab bar reports it.
  void click_tab(uint32_t pane, uint32_t tab) {
    pellucor::event(kEventTabClick, pane, tab, nullptr);
    settle();
  }
  // Files of these names and texts, each opened in its own tab of pane 0 in
  // this order, without the empty document of the start (when the first file
  // did not take its place).
  void open_files(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) {
      std::ofstream(root / name) << text;
      open(root / name);
    }
    with_state([&](AppState& s) {
      if (s.panes[0].tabs.size() != files.size() + 1) return;
      activate_pane(s, 0, 0);
      close_tab(s, true);
    });
    settle();
  }
  void choose(const char* command) {
    const char* wrong = testing_support::choose_menu_command(command);
    ASSERT_EQ(wrong, nullptr) << command << ": " << (wrong ? wrong : "");
  }
  void double_click_row(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.right() - 4, r.center().y()));
    settle();
  }

  fs::path root;
  AppState* state = nullptr;
};

TEST_F(SidePanels, TreeRowsAreIndentedByDepthAndAnExpanderClickKeepsTheSelection) {
  host::set_zone_content(0, "Tree", "root\nfolder\nfile", 0);
  const std::vector<uint8_t> rows = {0, 0, 2, 1, 3, 1, 2, 5, 0};
  host::set_left_panel_rows(rows.data(), 3);
  settle();
  QListWidget* list = frame()->zone_list(0);
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 3);
  const QImage image = list->viewport()->grab().toImage();
  const int row_height = list->visualItemRect(list->item(0)).height();
  EXPECT_EQ(row_height, 18);
  // Row 0 starts with its expander at the left edge; row 1 one indent in;
  // row 2 has no expander, its icon after two indents and the expander box.
  const int root_row = first_painted_column(image, 0);
  const int folder = first_painted_column(image, row_height);
  const int file = first_painted_column(image, 2 * row_height);
  EXPECT_GE(root_row, 0);
  EXPECT_LT(root_row, 19);
  EXPECT_GE(folder, 19);
  EXPECT_LT(folder, 38);
  EXPECT_GE(file, 2 * 19 + 17);
  // A press on row 1's expander is the expander's, not a selection; a press
  // on its text selects it.
  const QRect second = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19 + 8, second.center().y()));
  EXPECT_EQ(list->currentRow(), 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19 + 40, second.center().y()));
  EXPECT_EQ(list->currentRow(), 1);
  host::set_left_panel_rows(nullptr, 0);
  host::set_zone_content(0, "", "", -1);
}

TEST_F(SidePanels, TheFunctionListShowsTheClassAndFunctionsAndADoubleClickGoesToTheDefinition) {
  open(root / "shapes.cpp");
  choose("IDM_VIEW_FUNC_LIST");
  QListWidget* list = right_list();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(host::host_state().zones[2].title.toStdString(), "Function List");
  EXPECT_EQ(rows_of(list),
            (std::vector<std::string>{"shapes.cpp", "Circle", "Circle", "area", "grow", "distance", "main"}));
  EXPECT_TRUE(frame()->search_box()->isVisible());

  double_click_row(list, 3);  // area
  EXPECT_EQ(sci(0, 2008 /* SCI_GETCURRENTPOS */), 179);
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));

  // The class row folds at its expander and opens again with Right.
  const QRect circle = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(19 + 8, circle.center().y()));
  settle();
  EXPECT_EQ(rows_of(list), (std::vector<std::string>{"shapes.cpp", "Circle", "distance", "main"}));
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Right);
  settle();
  EXPECT_EQ(list->count(), 7);

  // The filter keeps the functions whose names hold it, in any case; Enter
  // in it goes to the first one.
  QTest::keyClicks(frame()->search_box(), "GR");
  settle();
  EXPECT_EQ(rows_of(list), (std::vector<std::string>{"shapes.cpp", "grow"}));
  QTest::keyClick(frame()->search_box(), Qt::Key_Return);
  settle();
  EXPECT_EQ(sci(0, 2008), 246);
  frame()->search_box()->clear();
  settle();

  // Sort, from its tool button: A to Z within the class and at the top level.
  const Rect sort = frame()->tool_button(0);
  QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, QPoint(sort.left + 10, sort.top + 10));
  settle();
  EXPECT_EQ(rows_of(list),
            (std::vector<std::string>{"shapes.cpp", "Circle", "area", "Circle", "grow", "distance", "main"}));
  EXPECT_TRUE(host::host_state().function_list_value);

  // An edit reaches the list at the next tick.
  const std::string added = "\nint added() { return 1; }\n";
  sci(0, 2025 /* SCI_GOTOPOS */, static_cast<uintptr_t>(sci(0, 2006 /* SCI_GETLENGTH */)));
  sci(0, 2001 /* SCI_ADDTEXT */, added.size(), reinterpret_cast<intptr_t>(added.data()));
  event(13, 0, 0, nullptr);
  settle();
  EXPECT_EQ(rows_of(list), (std::vector<std::string>{"shapes.cpp", "added", "Circle", "area", "Circle", "grow",
                                                      "distance", "main"}));
}

TEST_F(SidePanels, TheDocumentMapShowsTheDocumentScrollsWithTheViewAndAClickMovesTheView) {
  std::string text;
  for (int line = 0; line < 400; ++line) text += "line " + std::to_string(line) + "\n";
  std::ofstream(root / "long.txt") << text;
  open(root / "long.txt");
  choose("IDM_VIEW_DOC_MAP");
  QWidget* map = host::view_widget(2);
  ASSERT_TRUE(map->isVisible());
  EXPECT_EQ(host::host_state().zones[2].title.toStdString(), "Document Map");
  // The map shows the active document (one editor document), and the focus
  // stays in the editor.
  EXPECT_EQ(sci(2, 2357 /* SCI_GETDOCPOINTER */), sci(0, 2357));
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));
  for (intptr_t first : {30, 100}) {
    sci(0, 2613 /* SCI_SETFIRSTVISIBLELINE */, static_cast<uintptr_t>(first));
    event(6, 0, 0, nullptr);  // the refresh that the view's scroll leads to
    settle();
    EXPECT_EQ(sci(2, 2152 /* SCI_GETFIRSTVISIBLELINE */), first < 40 ? 0 : first - 40) << first;
  }
  // A click on the map's line 90 takes the active view there; the map keeps
  // its text and takes no keys.
  const intptr_t line_y = sci(2, 2165 /* SCI_POINTYFROMPOSITION */, 0, sci(2, 2167 /* SCI_POSITIONFROMLINE */, 90));
  QWidget* viewport = qobject_cast<QAbstractScrollArea*>(map)->viewport();
  ASSERT_NE(viewport, nullptr);
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(2, static_cast<int>(line_y) + 1));
  settle();
  EXPECT_EQ(sci(0, 2166 /* SCI_LINEFROMPOSITION */, sci(0, 2008)), 90);
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));
  const intptr_t length = sci(0, 2006);
  QTest::keyClick(map, Qt::Key_X);
  EXPECT_EQ(sci(0, 2006), length);
  // A second document: the map follows the active tab.
  open(root / "shapes.cpp");
  EXPECT_EQ(sci(2, 2357), sci(0, 2357));
  choose("IDM_VIEW_DOC_MAP");  // closes it
  EXPECT_FALSE(map->isVisible());
}

// A bookmarked line shows in the Document Map as the other lines do: the
// map has no margin for the bookmark and paints no band of its colour
// across the line.
TEST_F(SidePanels, ABookmarkedLineShowsInTheDocumentMapAsTheOtherLines) {
  std::ofstream(root / "marked.txt") << numbered_text(30);
  open(root / "marked.txt");
  QWidget* view = host::view_widget(0);
  view->setFocus();
  sci(0, 2024 /* SCI_GOTOLINE */, 5);
  QTest::keyClick(view, Qt::Key_F2, Qt::ControlModifier);
  settle();
  ASSERT_EQ(sci(0, 2046 /* SCI_MARKERGET */, 5) & 1, 1);
  choose("IDM_VIEW_DOC_MAP");
  QWidget* map = host::view_widget(2);
  ASSERT_TRUE(map->isVisible());
  const QImage shot = map->grab().toImage();
  if (const char* dir = std::getenv("PELLUCOR_SHOTS")) shot.save(QString("%1/map-bookmark.png").arg(dir));
  // Right of the text of each line: the marked line 5 as lines 4 and 6.
  auto end_of_line = [&](uintptr_t line) {
    const intptr_t y = sci(2, 2165 /* SCI_POINTYFROMPOSITION */, 0, sci(2, 2167 /* SCI_POSITIONFROMLINE */, line));
    return shot.pixel(shot.width() * 3 / 4, static_cast<int>(y) + 1);
  };
  EXPECT_EQ(QColor(end_of_line(5)).name().toStdString(), QColor(end_of_line(4)).name().toStdString());
  EXPECT_EQ(QColor(end_of_line(5)).name().toStdString(), QColor(end_of_line(6)).name().toStdString());
  // The bookmark is still the document's, and the pane still shows it.
  EXPECT_EQ(sci(2, 2046 /* SCI_MARKERGET */, 5) & 1, 1);
  EXPECT_NE(sci(0, 2529 /* SCI_MARKERSYMBOLDEFINED */, 0), 5 /* SC_MARK_EMPTY */);
  choose("IDM_VIEW_DOC_MAP");
}

// Folder as Workspace's caption over its tool buttons: a band 19 high in the
// accent colour, its name from the zone's left edge and its "×" in the band's
// last 14 pixels; the list still starts 50 below the zone's top, and a press
// in the band's last 24 pixels closes the panel.
TEST_F(SidePanels, TheCaptionOverTheWorkspacesToolButtonsIsANarrowAccentBand) {
  choose("IDM_VIEW_FILEBROWSER");
  settle();
  ASSERT_EQ(host::host_state().zones[0].title.toStdString(), "Folder as Workspace");
  const Rect zone = frame()->layout().zones[0];
  const QImage shot = frame()->grab(QRect(zone.left, zone.top, zone.width(), 50)).toImage();
  if (const char* dir = std::getenv("PELLUCOR_SHOTS")) shot.save(QString("%1/workspace-caption.png").arg(dir));
  const QColor accent(0x32, 0x96, 0xFA);
  auto accent_in_row = [&](int y) {
    int n = 0;
    for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == accent;
    return n;
  };
  for (int y = 0; y < 19; ++y) EXPECT_GT(accent_in_row(y), shot.width() / 2) << "row " << y;
  for (int y = 19; y < 23; ++y) EXPECT_EQ(accent_in_row(y), 0) << "row " << y;
  // The name's and the "×"'s pixels: those of the band that are not its colour.
  QRect name, close;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) != accent) (x < shot.width() - 24 ? name : close) |= QRect(x, y, 1, 1);
  ASSERT_FALSE(name.isEmpty());
  ASSERT_FALSE(close.isEmpty());
  EXPECT_LT(name.left(), 5);
  EXPECT_NEAR(close.center().x(), shot.width() - 7, 2);
  EXPECT_EQ(frame()->zone_list(0)->geometry().top(), zone.top + 50);

  QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, QPoint(zone.right - 23, zone.top + 9));
  settle();
  EXPECT_TRUE(host::host_state().zones[0].title.isEmpty()) << "the panel closed";
}

TEST_F(SidePanels, TheClipboardHistoryListsTheCopiesNewestFirstAndEnterInsertsOne) {
  choose("IDM_EDIT_CLIPBOARDHISTORY_PANEL");
  QListWidget* list = right_list();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(host::host_state().zones[2].title.toStdString(), "Clipboard History");
  EXPECT_EQ(list->count(), 0);
  const std::string text = "first\r\nsecond\nthird";
  sci(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  sci(0, 2160 /* SCI_SETSEL */, 0, 13);  // "first\r\nsecond"
  choose("IDM_EDIT_COPY");
  sci(0, 2160, 14, 19);  // "third"
  choose("IDM_EDIT_COPY");
  EXPECT_EQ(rows_of(list), (std::vector<std::string>{"third", "first  second"}));
  // Enter on a row puts the copied text itself, line break included, in
  // place of the selection.
  sci(0, 2160, 19, 19);
  list->setFocus();
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  settle();
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));
  std::string now(static_cast<size_t>(sci(0, 2006)), '\0');
  sci(0, 2182 /* SCI_GETTEXT */, now.size() + 1, reinterpret_cast<intptr_t>(now.data()));
  EXPECT_EQ(now, text + "first\r\nsecond");
}

// The rows of the Document List in the order shown, by their name cells.
std::vector<std::string> document_rows() {
  std::vector<std::string> rows;
  for (QTreeWidgetItemIterator it(frame()->document_list()); *it; ++it)
    if ((*it)->flags() & Qt::ItemIsSelectable) rows.push_back((*it)->text(0).toStdString());
  return rows;
}

QTreeWidgetItem* document_row(const std::string& name) {
  for (QTreeWidgetItemIterator it(frame()->document_list()); *it; ++it)
    if ((*it)->text(0).toStdString() == name) return *it;
  return nullptr;
}

// A right click on the named row of the Document List: the texts of the
// menu's items, and with `choose_first` its first item chosen.
std::vector<std::string> right_click_row(QTreeWidget* list, const std::string& name, bool choose_first) {
  std::vector<std::string> items;
  QTimer::singleShot(30, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    for (QAction* action : popup->actions())
      if (!action->isSeparator()) items.push_back(action->text().toStdString());
    if (choose_first) popup->actions().front()->trigger();
    popup->hide();
  });
  const QPoint at = list->visualItemRect(document_row(name)).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &menu);
  settle();
  settle();
  return items;
}

TEST_F(SidePanels, TheDocumentListListsTheTabsActivatesSortsAndClosesTheSelected) {
  open_files({{"b.txt", "b.txt\n"}, {"a.cpp", "a.cpp\n"}, {"c.md", "c.md\n"}});
  click_tab(0, 2);
  choose("IDM_VIEW_DOCLIST");
  QTreeWidget* list = frame()->document_list();
  ASSERT_TRUE(list->isVisible());
  EXPECT_FALSE(frame()->zone_list(0)->isVisible());
  EXPECT_EQ(host::host_state().zones[0].title.toStdString(), "Document List");
  EXPECT_EQ(document_rows(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(document_row("c")->text(1).toStdString(), ".md");
  EXPECT_TRUE(document_row("c")->isSelected());  // the active document

  // A click on a row activates its tab.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(document_row("a")).center());
  settle();
  EXPECT_EQ(state->panes[0].active, 1u);
  EXPECT_TRUE(document_row("a")->isSelected());
  EXPECT_FALSE(document_row("c")->isSelected());
  // Another tab made active moves the selection with it.
  click_tab(0, 0);
  settle();
  EXPECT_TRUE(document_row("b")->isSelected());
  EXPECT_FALSE(document_row("a")->isSelected());
  EXPECT_EQ(list->currentItem(), document_row("b"));
  click_tab(0, 1);
  settle();

  // The Name header sorts.
  QHeaderView* header = list->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionPosition(0) + 10, header->height() / 2));
  settle();
  EXPECT_EQ(document_rows(), (std::vector<std::string>{"a", "b", "c"}));

  // Two rows selected, the menu over them closes them.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    list->visualItemRect(document_row("b")).center());
  settle();
  const std::vector<std::string> items = right_click_row(list, "b", true);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), "Close Selected");
  EXPECT_EQ(document_rows(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(state->documents.size(), 1u);
}

// The menu over two selected rows of the Document List names its commands
// with their fixed words, in Spanish and in English.
TEST_F(SidePanels, TheDocumentListsRowMenuNamesItsCommandsInBothLanguages) {
  open_files({{"b.txt", "b\n"}, {"a.txt", "a\n"}});
  const std::vector<std::string> ids = {"IDM_DOCLIST_FILESCLOSE", "IDM_DOCLIST_FILESCLOSEOTHERS",
                                        "IDM_DOCLIST_COPYNAMES", "IDM_DOCLIST_COPYPATHS"};
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    with_state([&](AppState& s) {
      s.settings.spanish = spanish;
      refresh_menus(s);
    });
    choose("IDM_VIEW_DOCLIST");
    QTreeWidget* list = frame()->document_list();
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(document_row("a")).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(document_row("b")).center());
    settle();
    std::vector<std::string> shown;
    for (const std::string& item : right_click_row(list, "b", false)) shown.push_back(strip_mnemonics(item));
    std::vector<std::string> wanted;
    for (const std::string& id : ids)
      for (const testing_support::FixedMenuText& row : testing_support::kFixedMenuTexts)
        if (row.id == id) wanted.push_back(strip_mnemonics(spanish ? row.es : row.en));
    ASSERT_EQ(wanted.size(), ids.size());
    EXPECT_EQ(shown, wanted);
    choose("IDM_VIEW_DOCLIST");  // closed again
  }
}

TEST_F(SidePanels, TheCharacterPanelListsTheCodesInColumnsAndADoubleClickInsertsOne) {
  choose("IDM_EDIT_CHAR_PANEL");
  QListWidget* list = right_list();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(host::host_state().zones[2].title.toStdString(), "ASCII Codes Insertion Panel");
  // From the space to 255, without 127 to 159.
  ASSERT_EQ(list->count(), 191);
  EXPECT_EQ(list->item(0)->text().toStdString(), " 32     0x20       " " ");
  EXPECT_EQ(list->item(94)->text().toStdString(), "126     0x7E       ~");
  EXPECT_EQ(list->item(95)->text().toStdString(), "160     0xA0       \u00A0");
  EXPECT_EQ(list->item(190)->text().toStdString(), "255     0xFF       \u00FF");
  double_click_row(list, 190);
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));
  std::string now(static_cast<size_t>(sci(0, 2006)), '\0');
  sci(0, 2182, now.size() + 1, reinterpret_cast<intptr_t>(now.data()));
  EXPECT_EQ(now, "\u00FF");
}

// The Windows dialog's window and its list, while it shows.
QWidget* windows_dialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->property("pellucorDialogKind").toInt() == 19 && w->isVisible()) return w;
  return nullptr;
}
QTableWidget* windows_list() {
  QWidget* dialog = windows_dialog();
  return dialog ? dialog->findChild<QTableWidget*>("list7001") : nullptr;
}
std::vector<std::string> column_of(QTableWidget* table, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < table->rowCount(); ++r) out.push_back(table->item(r, column)->text().toStdString());
  return out;
}
QPushButton* dialog_button(int id) {
  for (QPushButton* b : windows_dialog()->findChildren<QPushButton*>())
    if (b->property("pellucorControlId").toInt() == id) return b;
  return nullptr;
}

TEST_F(SidePanels, CtrlTabShowsTheSwitcherAndReleasingCtrlActivatesThePreviouslyUsedTab) {
  open_files({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  with_state([](AppState& s) {
    for (size_t tab = 0; tab < 3; ++tab) activate_pane(s, 0, tab);  // a, b, then c
  });
  settle();
  QWidget* view = host::view_widget(0);
  view->setFocus();
  settle();
  QTest::keyPress(view, Qt::Key_Tab, Qt::ControlModifier);
  settle();
  QWidget* popup = host::host_state().main->findChild<QWidget*>("documentSwitcher");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  ASSERT_TRUE(state->switcher.has_value());
  // By recent use: c, b, a; the step selects b.
  EXPECT_EQ(state->switcher->selected, 1u);
  EXPECT_EQ(state->panes[0].active, 2u);  // nothing switched yet
  QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
  settle();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(state->switcher.has_value());
  EXPECT_EQ(state->panes[0].active, 1u);  // b
  // The next Ctrl+Tab goes back to c; Escape closes the popup without a switch.
  QTest::keyPress(view, Qt::Key_Tab, Qt::ControlModifier);
  settle();
  EXPECT_EQ(state->switcher->selected, 1u);
  QTest::keyPress(view, Qt::Key_Escape, Qt::ControlModifier);
  settle();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(state->panes[0].active, 1u);
  // Without the popup each step switches at once.
  state->settings.task_list = false;
  QTest::keyClick(view, Qt::Key_Tab, Qt::ControlModifier);
  settle();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(state->panes[0].active, 2u);
}

TEST_F(SidePanels, TheWindowsDialogListsTheTabsSortsBySizeBothWaysAndActivatesOne) {
  open_files({{"mid.txt", "12345"}, {"big.txt", "1234567890"}, {"small.txt", "1"}});
  click_tab(0, 0);
  choose("IDM_WINDOW_WINDOWS");
  settle();
  QWidget* dialog = windows_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Windows - Total documents:  3");
  QTableWidget* list = windows_list();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(column_of(list, 0), (std::vector<std::string>{"mid.txt", "big.txt", "small.txt"}));
  EXPECT_EQ(column_of(list, 3), (std::vector<std::string>{"5", "10", "1"}));
  EXPECT_EQ(list->item(0, 1)->text().toStdString(), root.string() + "/");
  EXPECT_EQ(list->horizontalHeaderItem(3)->text().toStdString(), "\u21F5 Size");
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, QModelIndex()));  // the active tab

  QHeaderView* header = list->horizontalHeader();
  auto click_size = [&] {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(3) + 10, header->height() / 2));
    settle();
  };
  click_size();
  EXPECT_EQ(column_of(list, 3), (std::vector<std::string>{"1", "5", "10"}));
  EXPECT_EQ(list->horizontalHeaderItem(3)->text().toStdString(), "\u25BD Size");
  EXPECT_EQ(list->horizontalHeaderItem(0)->text().toStdString(), "\u21F5 Name");
  click_size();
  EXPECT_EQ(column_of(list, 3), (std::vector<std::string>{"10", "5", "1"}));
  EXPECT_EQ(list->horizontalHeaderItem(3)->text().toStdString(), "\u25B3 Size");
  // The selection follows its document through the sorts.
  EXPECT_TRUE(list->selectionModel()->isRowSelected(1, QModelIndex()));

  // Two rows selected: Activate is off; one row: it activates that tab.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  settle();
  EXPECT_FALSE(dialog_button(1)->isEnabled());
  EXPECT_TRUE(dialog_button(7003)->isEnabled());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0, 0)).center());
  settle();
  EXPECT_TRUE(dialog_button(1)->isEnabled());
  QTest::mouseClick(dialog_button(1), Qt::LeftButton);
  settle();
  EXPECT_EQ(windows_dialog(), nullptr);
  EXPECT_FALSE(state->tab_dialog.has_value());
  EXPECT_EQ(state->panes[0].active, 1u);  // big.txt
}

TEST_F(SidePanels, TheWindowsDialogClosesTheSelectedTabsAndSortsThePaneTabs) {
  open_files({{"b.txt", "b"}, {"c.txt", "c"}, {"a.txt", "a"}});
  choose("IDM_WINDOW_WINDOWS");
  settle();
  QTableWidget* list = windows_list();
  ASSERT_NE(list, nullptr);
  // Sort tabs: the list by name and the pane's tabs in that order.
  QTest::mouseClick(dialog_button(7004), Qt::LeftButton);
  settle();
  EXPECT_EQ(column_of(list, 0), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  std::vector<std::string> tabs;
  for (const Tab& tab : state->panes[0].tabs) tabs.push_back(state->documents.at(tab.document).name);
  EXPECT_EQ(tabs, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  // Close window(s) on the first row: the row at its place is selected next.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0, 0)).center());
  settle();
  QTest::mouseClick(dialog_button(7003), Qt::LeftButton);
  settle();
  ASSERT_NE(windows_dialog(), nullptr);
  EXPECT_EQ(column_of(list, 0), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, QModelIndex()));
  EXPECT_EQ(state->panes[0].tabs.size(), 2u);
  // Escape closes it.
  QTest::keyClick(list, Qt::Key_Escape);
  settle();
  EXPECT_EQ(windows_dialog(), nullptr);
  EXPECT_FALSE(state->tab_dialog.has_value());
}

// A column border dragged by the user stays where it was put through a sort
// (which refills the list) and through closing and opening the dialog again;
// only a change of the dialog's size gives the slack to Path.
TEST_F(SidePanels, TheWindowsDialogKeepsTheColumnWidthsTheUserDragged) {
  open_files({{"b.txt", "b"}, {"a.txt", "a"}});
  choose("IDM_WINDOW_WINDOWS");
  settle();
  QTableWidget* list = windows_list();
  ASSERT_NE(list, nullptr);
  QHeaderView* header = list->horizontalHeader();
  const int name = header->sectionSize(0), path = header->sectionSize(1), type = header->sectionSize(2);
  const int y = header->height() / 2;
  // The border between Name and Path, dragged 70 px to the right.
  const QPoint border(header->sectionViewportPosition(1) - 1, y);
  QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, border);
  QTest::mouseMove(header->viewport(), border + QPoint(30, 0));
  QTest::mouseMove(header->viewport(), border + QPoint(70, 0));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, border + QPoint(70, 0));
  settle();
  ASSERT_EQ(header->sectionSize(0), name + 70);
  ASSERT_EQ(header->sectionSize(1), path);
  auto widths_kept = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(header->sectionSize(0), name + 70);
    EXPECT_EQ(header->sectionSize(1), path);
    EXPECT_EQ(header->sectionSize(2), type);
  };

  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(0) + 10, y));
  settle();
  EXPECT_EQ(list->horizontalHeaderItem(0)->text().toStdString(), "\u25BD Name");
  EXPECT_EQ(column_of(list, 0), (std::vector<std::string>{"a.txt", "b.txt"}));
  widths_kept("after a sort");

  QTest::keyClick(list, Qt::Key_Escape);
  settle();
  ASSERT_EQ(windows_dialog(), nullptr);
  choose("IDM_WINDOW_WINDOWS");
  settle();
  list = windows_list();
  ASSERT_NE(list, nullptr);
  header = list->horizontalHeader();
  EXPECT_EQ(list->horizontalHeaderItem(0)->text().toStdString(), "\u21F5 Name");
  widths_kept("opened again");

  // 100 px wider: Path takes the room, less what Name took from it.
  QWidget* dialog = windows_dialog();
  dialog->resize(dialog->width() + 100, dialog->height());
  settle();
  EXPECT_EQ(header->sectionSize(0), name + 70);
  EXPECT_EQ(header->sectionSize(1), path + 100 - 70);
  QTest::keyClick(list, Qt::Key_Escape);
  settle();
}

// The middle of a tab of pane 0's bar, in frame coordinates.
QPoint tab_centre(size_t tab) {
  const Rect r = frame()->layout().tab_bars[0].tabs[tab];
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The pointer moved over the frame, through its window as the window system
// reports a move (under Wayland a client cannot move the pointer itself).
void hover(QPoint at) {
  QWidget* top = frame()->window();
  QTest::mouseMove(top->windowHandle(), frame()->mapTo(top, at));
}

std::string view_text(uint32_t view) {
  std::string text(static_cast<size_t>(sci(view, 2006)), '\0');
  sci(view, 2182, text.size() + 1, reinterpret_cast<intptr_t>(text.data()));
  return text;
}

// A bookmarked line of a hovered tab shows in its preview as the other
// lines do, not as a band of the bookmark's colour: the preview has no margin
// to show bookmarks in.
TEST_F(SidePanels, ABookmarkedLineShowsInATabsPreviewAsTheOtherLines) {
  state->settings.tab_peek = true;
  open_files({{"shown.txt", "the active one\n"}, {"marked.txt", numbered_text(12)}});
  click_tab(0, 1);
  sci(0, 2043 /* SCI_MARKERADD */, 3, 0);
  click_tab(0, 0);
  settle();
  hover(tab_centre(1));
  settle();
  QWidget* preview = host::tab_preview_window();
  ASSERT_TRUE(preview && preview->isVisible());
  ASSERT_EQ(sci(5, 2046 /* SCI_MARKERGET */, 3) & 1, 1);
  const QImage shot = host::view_widget(5)->grab().toImage();
  auto end_of_line = [&](uintptr_t line) {
    const intptr_t y = sci(5, 2165 /* SCI_POINTYFROMPOSITION */, 0, sci(5, 2167 /* SCI_POSITIONFROMLINE */, line));
    return QColor(shot.pixel(shot.width() * 3 / 4, static_cast<int>(y) + 1)).name().toStdString();
  };
  EXPECT_EQ(end_of_line(3), end_of_line(2));
  EXPECT_EQ(end_of_line(3), end_of_line(4));
  EXPECT_NE(sci(0, 2529 /* SCI_MARKERSYMBOLDEFINED */, 0), 5 /* SC_MARK_EMPTY */);
  hover(QPoint(frame()->width() / 2, frame()->height() / 2));
  settle();
  sci(5, 2373 /* SCI_SETZOOM */, 0);  // the preview view as a new start has it
}

TEST_F(SidePanels, HoveringATabPreviewsItsDocumentUnderTheTabAndInTheMapUntilTheNextEvent) {
  state->settings.tab_peek = true;
  state->settings.map_peek = true;
  open_files({{"shown.txt", "the active one\n"}, {"other.txt", "previewed text\n"}});
  click_tab(0, 0);
  choose("IDM_VIEW_DOC_MAP");
  settle();
  // The active tab shows nothing more.
  hover(tab_centre(0));
  settle();
  EXPECT_TRUE(host::tab_preview_window() == nullptr || !host::tab_preview_window()->isVisible());
  // The other tab: its text under it, in the default size, and in the map.
  hover(tab_centre(1));
  settle();
  QWidget* preview = host::tab_preview_window();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_EQ(preview->size(), QSize(212, 230));
  const Rect tab = frame()->layout().tab_bars[0].tabs[1];
  EXPECT_EQ(preview->geometry().top(), tab.bottom + 10);
  EXPECT_EQ(view_text(5), "previewed text\n");
  EXPECT_EQ(view_text(2), "previewed text\n");
  EXPECT_EQ(state->panes[0].active, 0u);
  EXPECT_EQ(QApplication::focusWidget(), host::view_widget(0));
  // A timer tick keeps it; a key ends it and the map shows the active text.
  event(13, 0, 0, nullptr);
  settle();
  EXPECT_TRUE(preview->isVisible());
  QTest::keyClick(host::view_widget(0), Qt::Key_End);
  settle();
  EXPECT_FALSE(preview->isVisible());
  EXPECT_EQ(view_text(2), "the active one\n");
  // Leaving the tab by a click keeps what its view showed: the preview of
  // that tab is as high as its lines on screen.
  QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, tab_centre(1));
  settle();
  hover(tab_centre(0));
  settle();
  ASSERT_TRUE(preview->isVisible());
  EXPECT_GT(preview->height(), 230);
  EXPECT_EQ(view_text(5), "the active one\n");
  hover(QPoint(frame()->width() / 2, frame()->height() / 2));
  settle();
  EXPECT_FALSE(preview->isVisible());
}

// Mean difference of the channels of a 16 x 16 box of `shot` at `at` and the
// opaque pixels of `icon` (alpha above 200), over those pixels.
double icon_difference(const QImage& shot, QPoint at, const QImage& icon) {
  double sum = 0;
  int counted = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const QRgb want = icon.pixel(x, y);
      if (qAlpha(want) <= 200) continue;
      const QRgb got = shot.pixel(at.x() + x, at.y() + y);
      sum += std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
             std::abs(qBlue(got) - qBlue(want));
      ++counted;
    }
  return counted == 0 ? 1e9 : sum / (3.0 * counted);
}

// The right zone's page strip, in both languages: each page shows the
// picture of its command's toolbar button (the Function List, the Document
// Map) or its own (the clipboard history has no button), the pictures tell
// the pages apart, both pages stay in sight at the zone's default width,
// and the pointer over a page names it.
TEST_F(SidePanels, TheRightZoneStripShowsEachPagesPictureBothPagesAtTheDefaultWidthAndNamesEachPage) {
  open(root / "shapes.cpp");
  const host::HostState& hs = host::host_state();
  const int32_t default_width = host::host_size_value(1, 0);
  // The pictures of the shown pages, each checked against the image it stands for.
  auto pictures = [&] {
    const Rect band = frame()->strip_band(2);
    const PageStrip strip = frame()->page_strip(2);
    const QImage shot = frame()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<QImage> seen;
    for (size_t page = 0; page < hs.strips[1].ids.size(); ++page) {
      const QPoint at(band.left + strip.tabs[page].first + 3, band.top + 3);
      const uint32_t id = hs.strips[1].ids[page];
      QPixmap want = host::command_pixmap(id, 16, 1.0);
      if (id == 42052) {
        EXPECT_TRUE(want.isNull());
        want = host::stock_pixmap(1, 16, 1.0);
      }
      EXPECT_FALSE(want.isNull()) << id;
      if (want.isNull()) continue;
      EXPECT_LT(icon_difference(shot, at, want.toImage().convertToFormat(QImage::Format_ARGB32)), 24.0) << id;
      seen.push_back(shot.copy(at.x(), at.y(), 16, 16));
    }
    return seen;
  };
  for (const bool spanish : {true, false}) {
    with_state([&](AppState& s) {
      s.settings.spanish = spanish;
      refresh_menus(s);
    });
    settle();
    choose("IDM_VIEW_FUNC_LIST");
    choose("IDM_VIEW_DOC_MAP");
    settle();
    ASSERT_EQ(hs.strips[1].ids, (std::vector<uint32_t>{44084, 44080}));
    const Rect band = frame()->strip_band(2);
    ASSERT_FALSE(band.empty());
    int selected = -1;
    const PageStrip strip = frame()->page_strip(2, &selected);
    ASSERT_EQ(selected, 1);
    ASSERT_EQ(strip.shown, 2);
    std::vector<QImage> seen = pictures();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    // Both pages stay in sight wherever the rule of the strip keeps them:
    // the selected tab at least as wide as the longest title of the pages in
    // characters gives (6 a character and 28 more, from 90 to 240), the
    // other 22, no arrows; at the default width and at the narrowest width
    // that rule fits in, whatever the font draws.
    const QString title = hs.zones[2].title;
    EXPECT_EQ(title.toStdString(), spanish ? "Mapa del documento" : "Document Map");
    EXPECT_EQ(hs.strips[1].title_length, spanish ? 18u : 13u);
    const int rule_width = std::clamp(static_cast<int>(hs.strips[1].title_length) * 6 + 28, 90, 240);
    const int narrowest = default_width - (band.width() - (22 + rule_width));
    for (const int zone_width : {default_width, narrowest}) {
      SCOPED_TRACE(zone_width);
      host::host_size_value(1, zone_width);
      settle();
      const PageStrip now = frame()->page_strip(2);
      EXPECT_FALSE(now.overflow);
      ASSERT_EQ(now.shown, 2);
      EXPECT_GE(now.tabs[1].second - now.tabs[1].first, rule_width);
      EXPECT_EQ(now.tabs[0].second - now.tabs[0].first, 22);
    }
    host::host_size_value(1, default_width);
    settle();
    // The pointer over the other page names it; a click on it shows it.
    const QPoint over(band.left + strip.tabs[0].first + 10, band.top + 10);
    QHelpEvent help(QEvent::ToolTip, over, frame()->mapToGlobal(over));
    QApplication::sendEvent(frame(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), spanish ? "Lista de funciones" : "Function List");
    QToolTip::hideText();
    QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, over);
    settle();
    EXPECT_EQ(hs.strips[1].selected, 44084u);
    // A page without a toolbar button shows its own picture.
    choose("IDM_EDIT_CLIPBOARDHISTORY_PANEL");
    host::host_size_value(1, 420);
    settle();
    ASSERT_EQ(hs.strips[1].ids, (std::vector<uint32_t>{44084, 44080, 42052}));
    ASSERT_EQ(frame()->page_strip(2).shown, 3);
    seen = pictures();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_NE(seen[2], seen[1]);
    host::host_size_value(1, default_width);
    while (!state->docks[1].panels.empty()) event(44, state->docks[1].panels.front(), 1, nullptr);
    settle();
  }
}

// With the Function List in front of two other pages, the strip overflows
// at the zone's default width: its arrows, in the zone's last 72 pixels as
// the Function List's tool buttons are, pick the page before and after it,
// and the tool buttons answer in their own row only, under the caption.
TEST_F(SidePanels, TheRightZoneStripArrowsPickPagesAndTheToolButtonsAnswerInTheirRow) {
  open(root / "shapes.cpp");
  const host::HostState& hs = host::host_state();
  choose("IDM_VIEW_DOC_MAP");
  choose("IDM_VIEW_FUNC_LIST");
  choose("IDM_EDIT_CHAR_PANEL");
  ASSERT_EQ(hs.strips[1].ids, (std::vector<uint32_t>{44080, 44084, 42051}));
  const auto function_list_in_front = [&] {
    event(44, 44084, 0, nullptr);
    settle();
    ASSERT_EQ(hs.strips[1].selected, 44084u);
  };
  const auto click = [&](QPoint at) {
    return testing_support::menu_shown_by([&] { QTest::mouseClick(frame(), Qt::LeftButton, Qt::NoModifier, at); });
  };
  function_list_in_front();
  const Rect band = frame()->strip_band(2);
  ASSERT_FALSE(band.empty());
  ASSERT_TRUE(frame()->page_strip(2).overflow);
  ASSERT_GE(band.top, frame()->caption_band(2).bottom + 23);
  // "‹" in the strip's last 34 pixels left of the last 17, "›" in those.
  struct Arrow {
    const char* name;
    int from_right;
    uint32_t picked;
  } arrows[] = {{"\u2039", 25, 44080u}, {"\u203A", 8, 42051u}};
  for (const Arrow& arrow : arrows) {
    SCOPED_TRACE(arrow.name);
    function_list_in_front();
    const bool sorted = hs.function_list_value;
    const testing_support::ShownMenu menu = click(QPoint(band.right - arrow.from_right, band.top + band.height() / 2));
    settle();
    EXPECT_FALSE(menu.shown) << menu.texts.join(" | ").toStdString();
    EXPECT_EQ(hs.strips[1].selected, arrow.picked);
    EXPECT_EQ(hs.function_list_value, sorted);
  }

  // The tool icons, 16 by 16 at right - 72 + 4, + 28 and + 52, 5 under the caption.
  function_list_in_front();
  const Rect caption = frame()->caption_band(2);
  const auto icon = [&](int n) { return QPoint(caption.right - 72 + 4 + 24 * n + 8, caption.bottom + 5 + 8); };
  QListWidget* list = right_list();
  const std::vector<std::string> unsorted = rows_of(list);
  EXPECT_FALSE(click(icon(0)).shown);  // Sort
  settle();
  EXPECT_TRUE(hs.function_list_value);
  EXPECT_NE(rows_of(list), unsorted);
  EXPECT_FALSE(click(icon(0)).shown);
  settle();
  EXPECT_FALSE(hs.function_list_value);
  EXPECT_EQ(rows_of(list), unsorted);
  // Reload takes an edit at once, before any tick.
  const std::string added = "\nint added() { return 1; }\n";
  sci(0, 2025 /* SCI_GOTOPOS */, static_cast<uintptr_t>(sci(0, 2006 /* SCI_GETLENGTH */)));
  sci(0, 2001 /* SCI_ADDTEXT */, added.size(), reinterpret_cast<intptr_t>(added.data()));
  EXPECT_FALSE(click(icon(1)).shown);
  settle();
  const std::vector<std::string> reloaded = rows_of(list);
  EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), "added"), reloaded.end());
  const testing_support::ShownMenu options = click(icon(2));
  EXPECT_TRUE(options.shown);
  EXPECT_EQ(hs.strips[1].selected, 44084u);
  while (!state->docks[1].panels.empty()) event(44, state->docks[1].panels.front(), 1, nullptr);
  settle();
}

// The Document List used with the mouse and keys as a person does, in either
// language: clicks and keys through the window, the menus read as they show.
class DocumentListByHand : public SidePanels, public ::testing::WithParamInterface<bool> {};

TEST_P(DocumentListByHand, RightClicksAndKeysReachTheRowsTheHeaderAndTheSpaceBelow) {
  const bool es = GetParam();
  with_state([&](AppState& s) {
    s.settings.spanish = es;
    refresh_menus(s);
  });
  open_files({{"b.txt", "b\n"}, {"a.cpp", "a\n"}, {"c.md", "c\n"}});
  // What the tab bar's own menu shows for a tab: the rows' menu of one document.
  const QStringList tab_menu =
      testing_support::menu_shown_by([&] { testing_support::right_click(frame(), tab_centre(0)); }).texts;
  ASSERT_FALSE(tab_menu.isEmpty());
  click_tab(0, 2);
  choose("IDM_VIEW_DOCLIST");
  QTreeWidget* list = frame()->document_list();
  ASSERT_TRUE(list->isVisible());
  const QStringList header_menu =
      es ? QStringList{"Ext.", "Ruta", "Agrupar por vistas"} : QStringList{"Ext.", "Path", "Group by View"};
  // A point in a row's upper half, where a point taken from the list's top
  // instead of its rows' would fall above the row.
  auto row_point = [&](const char* name) {
    const QRect r = list->visualItemRect(document_row(name));
    return QPoint(r.center().x(), r.top() + 4);
  };
  auto menu_after_right_click = [&](QWidget* widget, QPoint at) {
    return testing_support::menu_shown_by([&] { testing_support::right_click(widget, at); }).texts.join(" | ").toStdString();
  };

  // The pane's rows make one group, named after its view.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), es ? "Vista 1" : "View 1");

  // A right click on a row not selected, then on the one selected row:
  // its document becomes the active one and its tab menu shows.
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click == 0 ? "row not selected" : "the one selected row");
    EXPECT_EQ(menu_after_right_click(list->viewport(), row_point("b")), tab_menu.join(" | ").toStdString());
    EXPECT_EQ(state->panes[0].active, 0u);
    EXPECT_TRUE(document_row("b")->isSelected());
  }

  // On the column header and on the space below the last row: the header's
  // menu, and the active document stays.
  QHeaderView* header = list->header();
  EXPECT_EQ(menu_after_right_click(header->viewport(), QPoint(header->sectionPosition(0) + 10, header->height() / 2)),
            header_menu.join(" | ").toStdString());
  const QRect last = list->visualItemRect(document_row("c"));
  ASSERT_LT(last.bottom() + 30, list->viewport()->height());
  EXPECT_EQ(menu_after_right_click(list->viewport(), QPoint(20, last.bottom() + 30)),
            header_menu.join(" | ").toStdString());
  EXPECT_EQ(state->panes[0].active, 0u);

  // A click on a row shows its document and leaves the keys with the list:
  // Down moves to the next row, Shift+Down takes the one after it too, the
  // menu key opens the menu of the selected rows, and Enter shows the
  // document of the row the keys are on.
  // Under Wayland the compositor gives the window the keyboard back a moment
  // after a popup closes.
  ASSERT_TRUE(testing_support::wait_active(list));
  testing_support::click_through_window(list->viewport(), row_point("b"), Qt::LeftButton);
  settle();
  EXPECT_EQ(state->panes[0].active, 0u);
  EXPECT_EQ(QApplication::focusWidget(), list);
  testing_support::type_key(list, Qt::Key_Down);
  testing_support::type_key(list, Qt::Key_Down, Qt::ShiftModifier);
  settle();
  EXPECT_FALSE(document_row("b")->isSelected());
  EXPECT_TRUE(document_row("a")->isSelected());
  EXPECT_TRUE(document_row("c")->isSelected());
  const QString copy_names = es ? "Copiar nombres seleccionados" : "Copy Selected Names";
  QGuiApplication::clipboard()->clear();
  const testing_support::ShownMenu rows_menu =
      testing_support::menu_shown_by([&] { testing_support::press_menu_key(list); }, copy_names);
  EXPECT_EQ(rows_menu.texts.join(" | ").toStdString(),
            es ? "Cerrar seleccionados | Cerrar otros | Copiar nombres seleccionados | Copiar rutas seleccionadas"
               : "Close Selected | Close Others | Copy Selected Names | Copy Selected Pathnames");
  settle();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a.cpp\r\nc.md\r\n");
  EXPECT_EQ(state->panes[0].active, 0u);
  testing_support::type_key(list, Qt::Key_Return);
  settle();
  EXPECT_EQ(state->panes[0].active, 2u);
  choose("IDM_VIEW_DOCLIST");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DocumentListByHand, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "es" : "en"; });

// With PELLUCOR_SCREENSHOTS=<folder>, each panel, the switcher, the tab
// preview and the Windows dialog are saved there in the light and the dark
// look, for a look by eye.
TEST_F(SidePanels, ScreenshotsOfEachPanelLightAndDark) {
  const char* folder = std::getenv("PELLUCOR_SCREENSHOTS");
  if (!folder) GTEST_SKIP() << "PELLUCOR_SCREENSHOTS not set";
  state->settings.tab_peek = true;
  open_files({{"notes.txt", "Some notes\nacross lines\n"}});
  open(root / "shapes.cpp");
  sci(0, 2160, 0, 12);
  choose("IDM_EDIT_COPY");
  auto save = [&](QWidget* widget, const std::string& name) {
    settle();
    widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
  };
  QWidget* window = host::host_state().main;
  for (const bool dark : {false, true}) {
    const std::string look = dark ? "-dark" : "-light";
    with_state([&](AppState& s) {
      s.settings.dark = dark;
      restyle_all_documents(s);
      push_ui_state(s);
      refresh_menus(s);
      refresh_status_bar(s);
    });
    settle();
    for (const auto& [command, name] : std::vector<std::pair<const char*, std::string>>{
             {"IDM_VIEW_FUNC_LIST", "function-list"},
             {"IDM_VIEW_DOC_MAP", "document-map"},
             {"IDM_EDIT_CLIPBOARDHISTORY_PANEL", "clipboard-history"},
             {"IDM_EDIT_CHAR_PANEL", "character-panel"},
             {"IDM_VIEW_DOCLIST", "document-list"}}) {
      choose(command);
      save(window, "panel-" + name + look);
      choose(command);
    }
    QWidget* view = host::view_widget(0);
    view->setFocus();
    QTest::keyPress(view, Qt::Key_Tab, Qt::ControlModifier);
    save(window, "switcher" + look);
    QTest::keyPress(view, Qt::Key_Escape, Qt::ControlModifier);
    hover(tab_centre(0));
    save(window, "tab-preview" + look);
    QTest::keyClick(view, Qt::Key_End);
    choose("IDM_WINDOW_WINDOWS");
    if (QWidget* dialog = windows_dialog()) {
      save(dialog, "windows-dialog" + look);
      QTest::keyClick(windows_list(), Qt::Key_Escape);
    }
    settle();
  }
}

}  // namespace
}  // namespace pellucor
