// The texts a person meets where the reason of a fault comes from a library
// (Qt's own dialogs, the regular expression engine, the XML and JSON readers)
// follow the interface language, and switch when it switches; the messages
// that have one wording only are shown in it under the English setting too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QGroupBox>
#include <QTabWidget>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/state_cell.h"
#include "src/macros.h"
#include "src/recent_files.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

class InterfaceLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-language-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
  }
  void TearDown() override {
    if (host::is_dialog_open(1)) host::close_dialog(1);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }
  AppState& state() { return *state_cell_access()->state; }
  // The language chosen as the General page of Preferences chooses it.
  void choose_language(bool spanish) {
    state().settings.spanish = spanish;
    apply_preferences(state());
  }
  void focus_view0() {
    host::host_state().main->activateWindow();
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(host::host_state().main);
    view0->setFocus();
    QApplication::processEvents();
  }

  fs::path root;
  QWidget* view0 = nullptr;
};

// Qt's own file dialog: its labels in the interface language, and back.
TEST_F(InterfaceLanguage, TheFileDialogsOwnLabelsFollowTheLanguage) {
  for (const bool spanish : {true, false, true}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    choose_language(spanish);
    focus_view0();
    QString name_label, look_in;
    testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
      if (auto* label = dialog.findChild<QLabel*>("fileNameLabel")) name_label = label->text();
      if (auto* label = dialog.findChild<QLabel*>("lookInLabel")) look_in = label->text();
      dialog.reject();
    });
    QTest::keyClick(view0, Qt::Key_O, Qt::ControlModifier);
    if (spanish) {
      EXPECT_EQ(name_label.toStdString(), "&Nombre de fichero:");
      EXPECT_NE(look_in.toStdString(), "Look in:");
      EXPECT_FALSE(look_in.isEmpty());
    } else {
      EXPECT_EQ(name_label.toStdString(), "File &name:");
      EXPECT_EQ(look_in.toStdString(), "Look in:");
    }
  }
}

// The texts of a dialog a person reads: labels, buttons, group titles, tabs
// and tool tips, without their mnemonic marks.
std::set<std::string> dialog_texts(const QWidget& dialog) {
  std::set<std::string> texts;
  auto add = [&](QString text) {
    text.remove('&');
    if (!text.trimmed().isEmpty()) texts.insert(text.toStdString());
  };
  for (auto* w : dialog.findChildren<QWidget*>()) add(w->toolTip());
  for (auto* label : dialog.findChildren<QLabel*>()) add(label->text());
  for (auto* button : dialog.findChildren<QAbstractButton*>()) add(button->text());
  for (auto* group : dialog.findChildren<QGroupBox*>()) add(group->title());
  for (auto* tabs : dialog.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
  return texts;
}

// Qt's print dialog and its printer properties, opened as a person opens
// them (Ctrl+P, then the properties button): under Spanish no text is left
// as it reads under English, but for the words both languages share.
TEST_F(InterfaceLanguage, ThePrintDialogsTextsFollowTheLanguage) {
  const char* const to_file = std::getenv("PELLUCOR_PRINT_TO_FILE");
  ASSERT_EQ(to_file, nullptr);
  std::set<std::string> seen[2];
  for (const bool spanish : {false, true}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    choose_language(spanish);
    focus_view0();
    std::set<std::string>& texts = seen[spanish ? 1 : 0];
    bool opened = false;
    testing_support::on_next_modal<QPrintDialog>([&](QPrintDialog& dialog) {
      opened = true;
      texts = dialog_texts(dialog);
      auto* properties = dialog.findChild<QPushButton*>("properties");
      if (!properties || !properties->isEnabled()) return;
      testing_support::on_next_modal<QDialog>([&](QDialog& inner) {
        const std::set<std::string> more = dialog_texts(inner);
        texts.insert(more.begin(), more.end());
      });
      properties->click();
    });
    QTest::keyClick(view0, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(opened);
  }
  const std::set<std::string> shared{"Color", "A4", "..."};
  for (const std::string& text : seen[1]) {
    if (shared.count(text) || std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); }))
      continue;
    EXPECT_EQ(seen[0].count(text), 0u) << "left in English: " << text;
  }
}

// Qt's own file dialog in its detail view: the Size, Type and Date
// columns in the interface language (Spanish dates under Spanish, English
// under English) and each as wide as its widest text.
TEST_F(InterfaceLanguage, TheFileDialogsColumnsShowTheirWholeTextsInTheLanguage) {
  const fs::path folder = root / "files";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "notes.txt") << std::string(2000, 'x');
  // The 5th of March 2024 at 14:07 here: day and month read either way.
  std::tm when{};
  when.tm_year = 124;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_isdst = -1;
  const std::time_t moment = std::mktime(&when);
  const utimbuf times{moment, moment};
  ASSERT_EQ(::utime((folder / "notes.txt").c_str(), &times), 0);
  struct Case {
    bool spanish;
    std::string folder_type, size, date;
  };
  const Case cases[] = {{true, "Carpeta", "1,95 KiB", "5/3/24 14:07"}, {false, "Folder", "1.95 KiB", "3/5/24 2:07 PM"}};
  for (const Case& c : cases) {
    const std::string where = c.spanish ? "Spanish" : "English";
    choose_language(c.spanish);
    focus_view0();
    std::map<std::string, std::vector<std::string>> rows;  // name -> size, type, date
    std::vector<std::string> cut;
    testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
      dialog.setDirectory(QString::fromStdString(folder.string()));
      if (auto* details = dialog.findChild<QToolButton*>("detailModeButton"))
        QTest::mouseClick(details, Qt::LeftButton);
      auto* tree = dialog.findChild<QTreeView*>("treeView");
      if (!tree) return dialog.reject();
      QAbstractItemModel* model = tree->model();
      QTest::qWaitFor([&] { return model->rowCount(tree->rootIndex()) == 2; }, 5000);
      QApplication::processEvents();
      for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
        std::vector<std::string>& texts = rows[model->index(row, 0, tree->rootIndex()).data().toString().toStdString()];
        for (int column = 1; column <= 3; ++column)
          texts.push_back(model->index(row, column, tree->rootIndex()).data().toString().toStdString());
      }
      // Each cell's text as its delegate lays it out, and the head.
      QStyleOptionViewItem option;
      option.initFrom(tree);
      for (int column = 1; column <= 3; ++column) {
        int needed = tree->header()->sectionSizeHint(column);
        for (int row = 0; row < model->rowCount(tree->rootIndex()); ++row) {
          const QModelIndex cell = model->index(row, column, tree->rootIndex());
          needed = std::max(needed, tree->itemDelegateForIndex(cell)->sizeHint(option, cell).width());
        }
        if (needed > tree->columnWidth(column))
          cut.push_back("column " + std::to_string(column) + ": needs " + std::to_string(needed) + ", has " +
                        std::to_string(tree->columnWidth(column)));
      }
      dialog.reject();
    });
    QTest::keyClick(view0, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(rows.size(), 2u) << where;
    EXPECT_EQ(cut, std::vector<std::string>{}) << where;
    EXPECT_EQ(rows["sub"][1], c.folder_type) << where;
    EXPECT_EQ(rows["notes.txt"][0], c.size) << where;
    EXPECT_EQ(rows["notes.txt"][2], c.date) << where;
  }
}

// The detail view in a dialog as narrow as a small screen leaves it: the
// names keep three tenths of the view, in sight, and no column runs past its
// right edge, a long type name (a gzip-compressed tar archive) giving way.
TEST_F(InterfaceLanguage, TheFileDialogsNamesStayInSightInANarrowDialog) {
  const fs::path folder = root / "narrow";
  fs::create_directories(folder);
  std::ofstream(folder / "Pellucor-0.3.0-linux-x86_64.tar.gz") << std::string(4000, 'x');
  std::ofstream(folder / "notes.txt") << "n";
  for (const bool spanish : {true, false}) {
    const std::string where = spanish ? "Spanish" : "English";
    choose_language(spanish);
    focus_view0();
    int rows = 0, names = 0, first = -1, scrolled = -1, total = 0, width = 0;
    testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
      dialog.resize(560, 400);
      dialog.setDirectory(QString::fromStdString(folder.string()));
      if (auto* details = dialog.findChild<QToolButton*>("detailModeButton"))
        QTest::mouseClick(details, Qt::LeftButton);
      auto* tree = dialog.findChild<QTreeView*>("treeView");
      if (!tree) return dialog.reject();
      QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 2; }, 5000);
      QTest::qWait(50);
      rows = tree->model()->rowCount(tree->rootIndex());
      QHeaderView* header = tree->header();
      names = header->sectionSize(0);
      first = header->sectionViewportPosition(0);
      scrolled = tree->horizontalScrollBar()->value();
      for (int column = 0; column < header->count(); ++column) total += header->sectionSize(column);
      width = tree->viewport()->width();
      dialog.reject();
    });
    QTest::keyClick(view0, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(rows, 2) << where;
    EXPECT_GE(names, width * 3 / 10 - 1) << where;
    EXPECT_EQ(first, 0) << where;
    EXPECT_EQ(scrolled, 0) << where;
    EXPECT_LE(total, width) << where;
  }
}

// The documents' Open dialog: its first file type in the interface language,
// as the other file dialogs give it, and the places beside the files (the
// computer, the home folder) each shown whole.
TEST_F(InterfaceLanguage, TheFileDialogsFirstTypeAndPlacesShowTheirWholeNamesInTheLanguage) {
  struct Case {
    bool spanish;
    std::string first_type;
  };
  const Case cases[] = {{true, "Todos los archivos (*.*)"}, {false, "All types (*.*)"}};
  for (const Case& c : cases) {
    const std::string where = c.spanish ? "Spanish" : "English";
    choose_language(c.spanish);
    focus_view0();
    std::string first_type;
    std::vector<std::string> places, cut;
    testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
      if (auto* types = dialog.findChild<QComboBox*>("fileTypeCombo"); types && types->count() > 0)
        first_type = types->itemText(0).toStdString();
      if (auto* sidebar = dialog.findChild<QAbstractItemView*>("sidebar")) {
        // Each place as its delegate lays it out, with its icon.
        QStyleOptionViewItem option;
        option.initFrom(sidebar);
        const int icon = sidebar->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, sidebar);
        option.decorationSize = sidebar->iconSize().isValid() ? sidebar->iconSize() : QSize(icon, icon);
        for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
          const QModelIndex place = sidebar->model()->index(row, 0);
          places.push_back(place.data().toString().toStdString());
          const int needed = sidebar->itemDelegateForIndex(place)->sizeHint(option, place).width();
          if (needed > sidebar->viewport()->width())
            cut.push_back(places.back() + ": needs " + std::to_string(needed) + ", has " +
                          std::to_string(sidebar->viewport()->width()));
        }
      }
      dialog.reject();
    });
    QTest::keyClick(view0, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(first_type, c.first_type) << where;
    EXPECT_FALSE(places.empty()) << where;
    EXPECT_EQ(cut, std::vector<std::string>{}) << where;
  }
}

// A search past the regular expression engine's limits stops with our own
// text, in the interface language.
TEST_F(InterfaceLanguage, ARunawayExpressionIsToldInTheLanguage) {
  const std::string text(5000, 'a');
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text.c_str()));
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    choose_language(spanish);
    focus_view0();
    host::send_view_message(0, 2025 /* SCI_GOTOPOS */, 0, 0);
    QTest::keyClick(view0, Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(host::is_dialog_open(1));
    auto* find = control_of<QComboBox>(1, 1);
    ASSERT_NE(find, nullptr);
    find->lineEdit()->setText("(a*)*\\1b");
    control_of<QAbstractButton>(1, 42)->click();  // regular expression
    control_of<QAbstractButton>(1, 10)->click();  // Find Next
    const char* shown = host::get_control_text(1, 50);
    EXPECT_EQ(std::string(shown ? shown : ""),
              spanish ? "La búsqueda de esta expresión supera el límite del motor de expresiones regulares."
                      : "Searching for this expression goes past the limit of the regular expression engine.");
    host::close_dialog(1);
  }
}

// A theme imported from Settings whose XML is bad: the box names the file
// and tells the fault with its place in our words; a well-formed theme in
// ISO-8859-1 is told that UTF-8 is needed, as a UTF-16 one is.
TEST_F(InterfaceLanguage, ABadThemeIsToldInTheLanguage) {
  const fs::path bad = root / "bad.xml";
  testing::write_bytes(bad, "<ZavuzevPlus>\n<GlobalStyles></ZavuzevPlus>\n");
  const fs::path latin = root / "latin.xml";
  testing::write_bytes(latin, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ZavuzevPlus name=\"caf\xe9\"/>\n");
  struct Case {
    fs::path file;
    std::string es, en;
  };
  const Case cases[] = {
      {bad, bad.string() + "\nXML mal formado (línea 2, columna 17): la etiqueta de cierre no corresponde a la abierta.",
       bad.string() + "\nMalformed XML (line 2, column 17): the closing tag does not match the open one."},
      // the reader's own text, in its one wording
      {latin, latin.string() + "\nSe requiere XML UTF-8 de hasta 8 MiB.",
       latin.string() + "\nSe requiere XML UTF-8 de hasta 8 MiB."},
  };
  for (const bool spanish : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file.string() + (spanish ? " es" : " en"));
      choose_language(spanish);
      bool picked = false;
      testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name) return;
        picked = true;
        name->setText(QString::fromStdString(c.file.string()));
        QTest::keyClick(name, Qt::Key_Return);
      });
      testing_support::SeenBox seen;
      testing_support::answer_next_box(seen, [](QMessageBox& box) { box.buttons().front()->click(); });
      ASSERT_EQ(testing_support::choose_menu_command("IDM_SETTING_IMPORTSTYLETHEMES"), nullptr);
      for (int i = 0; i < 300 && seen.text.empty(); ++i) QTest::qWait(10);
      EXPECT_TRUE(picked);
      EXPECT_EQ(seen.text, spanish ? c.es : c.en);
    }
  }
}

// Messages that exist in one wording only, each met as a person meets it in
// the English interface: typed and clicked in the real dialog, or chosen
// from the menu bar. And the two File-menu items of the recent files, by
// their Spanish labels.
TEST_F(InterfaceLanguage, OneWordingMessagesStayInSpanishUnderTheEnglishSetting) {
  const fs::path project = root / "project.xml";
  testing::write_bytes(project, "<Project><Session/></Project>\n");
  struct Case {
    const char* what;
    std::function<void()> act;
    bool in_find_status;  // shown in the Find dialog's status line, else in a message box
    std::string shown;
  };
  const Case cases[] = {
      {"Find Next with nothing to find",
       [&] {
         focus_view0();
         QTest::keyClick(view0, Qt::Key_F, Qt::ControlModifier);
         QApplication::processEvents();
         control_of<QComboBox>(1, 1)->lineEdit()->clear();
         QTest::mouseClick(control_of<QAbstractButton>(1, 10), Qt::LeftButton);  // Find Next
       },
       true, "Escriba el texto que desea buscar."},
      {"Run with an empty command",
       [] {
         ASSERT_EQ(testing_support::choose_menu_command("IDM_EXECUTE"), nullptr);
         control_of<QComboBox>(7, 1)->lineEdit()->clear();
         QTest::mouseClick(control_of<QAbstractButton>(7, 10), Qt::LeftButton);  // Run
       },
       false, "Indique un comando."},
      {"Save Macro without a name",
       [this] {
         state().macro.steps = {Step::typed("a")};
         state().macro.saved = false;
         ASSERT_EQ(testing_support::choose_menu_command("IDM_MACRO_SAVECURRENTMACRO"), nullptr);
         control_of<QLineEdit>(13, 1)->clear();
         QTest::mouseClick(control_of<QAbstractButton>(13, 10), Qt::LeftButton);  // OK
       },
       false, "Escriba un nombre único válido."},
      {"a decimal sort over a word",
       [] {
         host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("2\nx\n1\n"));
         ASSERT_EQ(testing_support::choose_menu_command("IDM_EDIT_SORTLINES_DECIMALDOT_ASCENDING"), nullptr);
       },
       false, "Número no válido en la línea 2."},
      {"Load Session of an XML file of another kind",
       [&] {
         testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
           auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
           if (!name) return;
           name->setText(QString::fromStdString(project.string()));
           QTest::keyClick(name, Qt::Key_Return);
         });
         ASSERT_EQ(testing_support::choose_menu_command("IDM_FILE_LOADSESSION"), nullptr);
       },
       false, "Falta la raíz ZavuzevPlus."},
  };
  choose_language(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::SeenBox seen;
    testing_support::answer_next_box(seen, [](QMessageBox& box) { box.buttons().front()->click(); });
    c.act();
    if (c.in_find_status) {
      const char* status = host::get_control_text(1, 50);
      EXPECT_EQ(std::string(status ? status : ""), c.shown);
    } else {
      for (int i = 0; i < 300 && seen.text.empty(); ++i) QTest::qWait(10);
      EXPECT_EQ(seen.text, c.shown);
    }
    for (int kind : {1, 7, 13})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
  }

  // The recent-files items stand in the menu once the list holds a file.
  const fs::path closed = root / "closed.txt";
  testing::write_bytes(closed, "x\n");
  push_recent_file(recent_files(state()), closed.string(), 10);
  recent_files_changed(state());
  choose_language(true);
  QWidget* bar = host::host_state().main->menuWidget();
  ASSERT_NE(bar, nullptr);
  const std::pair<uint32_t, std::string> items[] = {{41021, "Restaurar archivo cerrado recientemente"},
                                                    {42041, "Vaciar lista de archivos recientes"}};
  for (const auto& [id, label] : items) {
    QAction* item = testing_support::find_menu_item(bar, id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->text().section('\t', 0, 0).toStdString(), label) << id;
  }
}

}  // namespace
}  // namespace pellucor
