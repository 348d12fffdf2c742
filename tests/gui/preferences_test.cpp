// The Preferences dialog in the real window, driven as a person would: the
// menu opens it, a click on the page list shows a page, keys type into its
// fields; what it changes is looked at in config.json, sync-folder.json and
// the editor views. With PELLUCOR_SCREENSHOTS set, a picture of every page is
// written into that folder. A backup folder that cannot take the copy (a
// file, a name too long, a folder where the copy goes) asks before saving
// without it, and a copy name planted as a link never writes through it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHelpEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/state_cell.h"
#include "src/settings_json.h"
#include "tests/gui/support/accessible.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/program_steps.h"
#include "tests/gui/support/small_screen.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kPrefs = 2;
constexpr uint32_t kPreferencesCommand = 48011;
constexpr uint32_t kSciGetTabWidth = 2121;

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Settings saved_settings(const fs::path& profile) {
  auto read = read_settings_text(read_bytes(profile / "config.json"));
  EXPECT_TRUE(read.ok()) << read.error().display();
  return read.ok() ? read.value() : Settings{};
}

using testing_support::control_of;
using testing_support::dialog_of;

bool dialog_shown(int32_t kind) {
  QDialog* d = dialog_of(kind);
  return d && d->isVisible();
}

// Opens the dialog from the Settings menu.
bool open_from_menu() {
  auto* bar = qobject_cast<QMenuBar*>(host::host_state().main->menuWidget());
  QAction* item = bar ? testing_support::find_menu_item(bar, kPreferencesCommand) : nullptr;
  if (!item || !item->isEnabled()) return false;
  item->trigger();
  return dialog_shown(kPrefs);
}

// A click on the page in the page list.
bool click_page(int page) {
  auto* list = control_of<QListWidget>(kPrefs, 1);
  if (!list || page >= list->count()) return false;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
  return list->currentRow() == page;
}

void click(int32_t kind, int32_t id) {
  auto* button = control_of<QAbstractButton>(kind, id);
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

void type_into(int32_t id, const QString& text) {
  auto* edit = control_of<QLineEdit>(kPrefs, id);
  ASSERT_NE(edit, nullptr) << id;
  // Keys and the focus go to the active window, as for a person (the
  // offscreen platform does not always follow an activation request).
  edit->window()->activateWindow();
  if (!edit->window()->isActiveWindow()) QApplication::setActiveWindow(edit->window());
  EXPECT_TRUE(edit->window()->isActiveWindow());
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// A step that shows each page in turn from `page` on, by a click on the page
// list, and looks at it once it is painted.
std::function<bool()> every_page(int& page, std::function<void(int)> look) {
  return [&page, look] {
    for (; page < 24; ++page) {
      if (!click_page(page)) return false;
      QApplication::processEvents();
      look(page);
    }
    return true;
  };
}

class PreferencesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-prefs-window-XXXXXX";
    root = mkdtemp(tmpl);
    profile = root / "profile";
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs the program on the profile and, every 50 ms, the first step not done
  // yet; a step returns true when it is done. After the last one (or after
  // ten seconds) the window is closed.
  void run_steps(std::vector<std::string> args, std::vector<std::function<bool()>> steps,
                 const char* language = "-Len") {
    args.insert(args.begin(), {"--profile", profile.string(), language});
    testing_support::run_program_steps(std::move(args), std::move(steps));
  }

  fs::path root, profile;
};

TEST_F(PreferencesWindow, OpensWithItsPagesEachShowingItsControls) {
  const char* shots = std::getenv("PELLUCOR_SCREENSHOTS");
  // A control of each page that only that page has.
  const int32_t own[24] = {6124, 6102, 6118, 6652, 6522, 7131, 6201, 6419, 6413, 6305, 4001, 6508,
                           6513, 6351, 6601, 6907, 6817, 6808, 6151, 6161, 7141, 6262, 6271, 6366};
  int page = 0;
  run_steps({}, {
                    [] { return open_from_menu(); },
                    every_page(page,
                               [&](int shown) {
                                 EXPECT_NE(control_of(kPrefs, own[shown]), nullptr) << "page " << shown;
                                 EXPECT_EQ(control_of(kPrefs, own[(shown + 1) % 24]), nullptr) << "page " << shown;
                                 if (!shots) return;
                                 const QString name =
                                     QString("%1/preferences-page-%2.png").arg(shots).arg(shown, 2, 10, QChar('0'));
                                 EXPECT_TRUE(dialog_of(kPrefs)->grab().save(name)) << name.toStdString();
                               }),
                    [] {
                      EXPECT_EQ(dialog_of(kPrefs)->windowTitle(), "Preferences");
                      QTest::keyClick(control_of(kPrefs, 1), Qt::Key_Escape);
                      return !dialog_shown(kPrefs);
                    },
                });
}

// What of a control's text does not fit its control, as a person would see it
// cut: a check box, radio button or one-line label narrower than its text (a
// box on two lines lower than them), a wrapping label shorter than its lines,
// a button or frame title wider than its control. Empty when everything fits.
bool is_box(const QWidget* w) { return w->inherits("QCheckBox") || w->inherits("QRadioButton"); }

// Where a control draws: a check box or radio button no further than its
// mark and text.
QRect used_area(const QWidget* w) {
  if (!is_box(w)) return w->geometry();
  return QRect(w->pos(), QSize(std::min(w->sizeHint().width(), w->width()), w->height()));
}

std::string cut_texts(QDialog* dialog) {
  std::string cut;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    const QFontMetrics metrics(w->font());
    QString text;
    bool fits = true;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
      fits = is_box(button) ? button->sizeHint().width() <= button->width() &&
                                  (!text.contains(u'\n') || button->sizeHint().height() <= button->height())
                            : metrics.horizontalAdvance(text) + 4 <= button->width();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                               : label->sizeHint().width() <= label->width();
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
      text = frame->title();
      fits = metrics.horizontalAdvance(text) + 8 <= frame->width();
    }
    // The text of a check box or radio button runs under no other control.
    if (fits && is_box(w) && !text.isEmpty()) {
      for (QWidget* other : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != w && !other->isHidden() && !qobject_cast<QGroupBox*>(other) &&
            used_area(w).adjusted(0, 3, 0, -3).intersects(used_area(other)))
          cut += std::to_string(w->property("pellucorControlId").toInt()) + " under " +
                 std::to_string(other->property("pellucorControlId").toInt()) + "; ";
    }
    if (!fits && !text.isEmpty())
      cut += std::to_string(w->property("pellucorControlId").toInt()) + " \"" + text.toStdString() + "\" " +
             std::to_string(w->width()) + " " + std::to_string(w->sizeHint().width()) + "; ";
  }
  return cut;
}

TEST_F(PreferencesWindow, NoTextOfAnyPageIsCutInEitherLanguage) {
  for (const char* language : {"-Len", "-Les"}) {
    int page = 0;
    run_steps({}, {
                      [] { return open_from_menu(); },
                      every_page(page,
                                 [&](int shown) {
                                   EXPECT_EQ(cut_texts(dialog_of(kPrefs)), "") << language << " page " << shown;
                                 }),
                  },
              language);
    fs::remove_all(profile);
  }
}

// On a screen of 800 x 600 the dialog stands on the screen whole, in either
// language: no page scrolls, every control is inside the dialog, and no text
// is cut (the note of the File Association page among them).
TEST_F(PreferencesWindow, OnAnEightHundredBySixHundredScreenEveryPageStandsWhole) {
  if (!testing_support::screen_is(800, 600)) return testing_support::run_again_on_screen(800, 600);
  for (const char* language : {"-Les", "-Len"}) {
    int page = 0;
    run_steps({}, {
                      [] { return open_from_menu(); },
                      every_page(page,
                                 [&](int shown) {
                                   SCOPED_TRACE(std::string(language) + " page " + std::to_string(shown));
                                   QDialog* dialog = dialog_of(kPrefs);
                                   const QRect screen = dialog->screen()->availableGeometry();
                                   EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
                                       << dialog->frameGeometry().width() << " x " << dialog->frameGeometry().height();
                                   std::string outside;
                                   for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                                     if (w->isHidden()) continue;
                                     if (w->property("pellucorScrollBar").toBool())
                                       outside += "a scroll bar; ";
                                     else if (!dialog->rect().contains(w->geometry()))
                                       outside += std::to_string(w->property("pellucorControlId").toInt()) + "; ";
                                   }
                                   EXPECT_EQ(outside, "");
                                   EXPECT_EQ(cut_texts(dialog), "");
                                   if (shown == 10) EXPECT_NE(control_of<QLabel>(kPrefs, 4008), nullptr);
                                 }),
                  },
              language);
    fs::remove_all(profile);
  }
}

// The shown text of a control of the dialog: a button's, a label's or a
// frame's title (a text on two lines as one); empty while no such control
// is shown.
std::string shown_text(int32_t id) {
  if (auto* button = control_of<QAbstractButton>(kPrefs, id)) return button->text().replace('\n', ' ').toStdString();
  if (auto* label = control_of<QLabel>(kPrefs, id)) return label->text().toStdString();
  if (auto* frame = control_of<QGroupBox>(kPrefs, id)) return frame->title().toStdString();
  return "";
}

// Texts whose words are fixed in both languages, on the page that shows them:
// the Dark Mode page's tones and Reset, the New Document frame, the print
// page's form feed choice, the backup interval and the custom date format.
// NoTextOfAnyPageIsCutInEitherLanguage checks that each fits its control.
TEST_F(PreferencesWindow, TheFixedWordsOfThePagesAreShownInEitherLanguage) {
  struct Row {
    int page;
    int32_t id;
    const char* es;
    const char* en;
  };
  const std::vector<Row> rows = {
      {5, 7102, "Tono negro", "Black"},
      {5, 7103, "Tono rojo", "Red"},
      {5, 7104, "Tono verde", "Green"},
      {5, 7105, "Tono azul", "Blue"},
      {5, 7107, "Tono violeta", "Purple"},
      {5, 7108, "Tono cian", "Cyan"},
      {5, 7109, "Tono oliva", "Olive"},
      {5, 7115, "Color personalizado", "Customized"},
      {5, 7130, "Resetear", "Reset"},
      {5, 7131, "Modo claro", "Light mode"},
      {5, 7132, "Modo oscuro", "Dark mode"},
      {7, 6419, "Nuevo documento", "New Document"},
      {14, 6616, "Imprimir el &salto de p\u00E1gina en una p\u00E1gina nueva", "Print formfeed a&s page break"},
      {16, 6819, "Activar la copia de seguridad en caso de modificaci\u00F3n", "Trigger backup on modification in every"},
      {18, 6172, "Formato personalizado", "Custom format"},
  };
  for (const bool es : {true, false}) {
    size_t next = 0;
    run_steps({},
              {
                  [] { return open_from_menu(); },
                  [&] {
                    // A page's controls are looked at once they are shown.
                    for (; next < rows.size(); ++next) {
                      if (!click_page(rows[next].page)) return false;
                      QApplication::processEvents();
                      const std::string text = shown_text(rows[next].id);
                      if (text.empty()) return false;
                      EXPECT_EQ(text, es ? rows[next].es : rows[next].en)
                          << "page " << rows[next].page << " control " << rows[next].id;
                    }
                    return true;
                  },
              },
              es ? "-Les" : "-Len");
    fs::remove_all(profile);
  }
}

TEST_F(PreferencesWindow, TheTabSizeOnItsPageChangesConfigAndTheOpenViewsAtOnce) {
  const fs::path file = root / "notes.txt";
  std::ofstream(file) << "\tindented\n";
  run_steps({file.string()}, {
                                 [] { return open_from_menu(); },
                                 [] { return click_page(12); },
                                 [&] {
                                   EXPECT_EQ(host::editor_message(0, kSciGetTabWidth, 0, 0), 4);
                                   type_into(6513, "8");
                                   EXPECT_EQ(saved_settings(profile).tab, 8u);
                                   EXPECT_EQ(host::editor_message(0, kSciGetTabWidth, 0, 0), 8);
                                   return true;
                                 },
                             });
}

TEST_F(PreferencesWindow, EscapeAndCancelLeaveConfigByteIdentical) {
  Settings start = default_settings();
  start.bars.icons.light.icons = 0;
  start.bars.icons.light.color = 9;
  fs::create_directories(profile);
  std::ofstream(profile / "config.json") << *write_settings_text(start);
  std::string before;
  run_steps({}, {
                    [&] {
                      before = read_bytes(profile / "config.json");
                      return open_from_menu();
                    },
                    [] { return click_page(1); },
                    [] {
                      click(kPrefs, 6026);
                      return dialog_shown(21);
                    },
                    [] {
                      click(21, 3);  // Cancel of the colour chooser
                      return !dialog_shown(21);
                    },
                    [] {
                      QTest::keyClick(dialog_of(kPrefs), Qt::Key_Escape);
                      return !dialog_shown(kPrefs);
                    },
                    [&] {
                      EXPECT_EQ(read_bytes(profile / "config.json"), before);
                      return true;
                    },
                });
}

TEST_F(PreferencesWindow, ChoosingASyncFolderWritesSyncFolderJson) {
  const fs::path cloud = root / "cloud \"shared\"";
  fs::create_directories(cloud);
  run_steps({}, {
                    [] { return open_from_menu(); },
                    [] { return click_page(21); },
                    [&] {
                      click(kPrefs, 6267);
                      EXPECT_TRUE(control_of(kPrefs, 6268)->isEnabled());
                      // A relative path is refused when the field is left.
                      type_into(6268, "relative/folder");
                      QTest::keyClick(control_of(kPrefs, 6268), Qt::Key_Tab);
                      EXPECT_EQ(control_of<QLabel>(kPrefs, 6261)->text().toStdString(), "Invalid path.");
                      EXPECT_FALSE(fs::exists(profile / "sync-folder.json"));
                      type_into(6268, QString::fromStdString(cloud.string()));
                      QTest::keyClick(control_of(kPrefs, 6268), Qt::Key_Tab);
                      return fs::exists(profile / "sync-folder.json");
                    },
                    [&] {
                      auto named = read_json_text<std::optional<SettingsPath>>(read_bytes(profile / "sync-folder.json"));
                      EXPECT_TRUE(named.ok());
                      if (named.ok()) EXPECT_EQ(named.value(), std::optional<SettingsPath>(cloud));
                      EXPECT_EQ(control_of<QLabel>(kPrefs, 6261)->text().toStdString(),
                                "Restart Pellucor for this change to take effect.");
                      click(kPrefs, 99);
                      return !dialog_shown(kPrefs);
                    },
                });
}

TEST_F(PreferencesWindow, TheKeyboardProfileChosenSurvivesARestart) {
  run_steps({}, {
                    [] { return open_from_menu(); },
                    [] {
                      auto* combo = control_of<QComboBox>(kPrefs, 6140);
                      if (!combo) return false;
                      combo->setFocus();
                      QTest::keyClick(combo, Qt::Key_Down);
                      return combo->currentIndex() == 1;
                    },
                });
  EXPECT_EQ(saved_settings(profile).profile, Profile::Classic);
  run_steps({}, {
                    [] { return open_from_menu(); },
                    [] {
                      auto* combo = control_of<QComboBox>(kPrefs, 6140);
                      EXPECT_NE(combo, nullptr);
                      if (combo) EXPECT_EQ(combo->currentText().toStdString(), "Classic");
                      return true;
                    },
                });
}

// What the side panels of zone 0 (left) or 2 (right) show of themselves: the
// zone's caption, and the name the pointer gives over each page its strip shows.
struct ZoneWords {
  std::string caption;
  std::map<uint32_t, std::string> pages;
};
ZoneWords zone_words(int zone) {
  host::FrameWidget* frame = host::host_state().main->frame();
  ZoneWords words{host::host_state().zones[zone].title.toStdString(), {}};
  const Rect band = frame->strip_band(zone);
  const PageStrip strip = frame->page_strip(zone);
  const std::vector<uint32_t>& ids = host::host_state().strips[zone == 0 ? 0 : 1].ids;
  for (size_t i = 0; i < strip.tabs.size(); ++i) {
    const auto [left, right] = strip.tabs[i];
    const QPoint over(band.left + (left + right) / 2, band.top + band.height() / 2);
    QHelpEvent help(QEvent::ToolTip, over, frame->mapToGlobal(over));
    QApplication::sendEvent(frame, &help);
    words.pages[ids.at(static_cast<size_t>(strip.first) + i)] = QToolTip::text().toStdString();
    QToolTip::hideText();
  }
  return words;
}

// The language chosen on the General page while side panels are shown: each
// zone's caption and the names of its pages follow at once, and back.
TEST_F(PreferencesWindow, TheShownSidePanelsFollowTheLanguageChosen) {
  const fs::path folder = root / "workspace";
  fs::create_directories(folder);
  fs::copy_file(fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/function_list/shapes.cpp", folder / "shapes.cpp");
  struct Language {
    std::string left_caption, right_caption;
    std::map<uint32_t, std::string> names;
  };
  const Language spanish{"Carpeta como espacio de trabajo",
                         "Mapa del documento",
                         {{44085, "Carpeta como espacio de trabajo"},
                          {44070, "Lista de documentos"},
                          {44084, "Lista de funciones"},
                          {44080, "Mapa del documento"}}};
  const Language english{"Folder as Workspace",
                         "Document Map",
                         {{44085, "Folder as Workspace"},
                          {44070, "Document List"},
                          {44084, "Function List"},
                          {44080, "Document Map"}}};
  auto looks = [](const Language& want) {
    for (const int zone : {0, 2}) {
      const ZoneWords shown = zone_words(zone);
      EXPECT_EQ(shown.caption, zone == 0 ? want.left_caption : want.right_caption) << "zone " << zone;
      EXPECT_FALSE(shown.pages.empty()) << "zone " << zone;
      for (const auto& [page, name] : shown.pages) EXPECT_EQ(name, want.names.at(page)) << page;
    }
    return true;
  };
  // The language list of the General page, moved with the arrow keys.
  auto choose_language = [](Qt::Key key, int index) {
    auto* combo = control_of<QComboBox>(kPrefs, 6124);
    if (!combo) return false;
    combo->setFocus();
    QTest::keyClick(combo, key);
    QApplication::processEvents();
    combo = control_of<QComboBox>(kPrefs, 6124);  // the page is built again
    return combo && combo->currentIndex() == index;
  };
  run_steps({"-openFoldersAsWorkspace", folder.string()},
            {
                [] { return testing_support::choose_menu_command("IDM_VIEW_DOCLIST") == nullptr; },
                [] { return testing_support::choose_menu_command("IDM_VIEW_FUNC_LIST") == nullptr; },
                [] { return testing_support::choose_menu_command("IDM_VIEW_DOC_MAP") == nullptr; },
                [] {
                  // A click on the first page of the left strip shows Folder as Workspace again.
                  host::FrameWidget* frame = host::host_state().main->frame();
                  const Rect band = frame->strip_band(0);
                  const PageStrip strip = frame->page_strip(0);
                  if (strip.tabs.empty()) return false;
                  QTest::mouseClick(frame, Qt::LeftButton, {},
                                    QPoint(band.left + strip.tabs[0].first + 10, band.top + band.height() / 2));
                  return host::host_state().strips[0].selected == 44085;
                },
                [&] { return looks(english); },
                [] { return open_from_menu(); },
                [&] { return choose_language(Qt::Key_Up, 0); },
                [&] { return looks(spanish); },
                [&] { return choose_language(Qt::Key_Down, 1); },
                [&] { return looks(english); },
            });
}

// The Dark Mode page's Edges colour button shows its own colour, to the eye
// and to a screen reader, while the General page's list beside "Name:" holds
// the dialog font faces; in both languages.
TEST_F(PreferencesWindow, TheEdgesColourAndTheDialogFontListEachShowTheirOwnValue) {
  Settings start = default_settings();
  start.palette.custom[9] = 0x12AB34;  // Edges
  fs::create_directories(profile);
  std::ofstream(profile / "config.json") << *write_settings_text(start);
  for (const char* language : {"-Len", "-Les"}) {
    SCOPED_TRACE(language);
    run_steps({},
              {
                  [] { return open_from_menu(); },
                  [] {
                    auto* faces = control_of<QComboBox>(kPrefs, 7199);
                    EXPECT_NE(faces, nullptr);
                    if (!faces) return true;
                    EXPECT_GT(faces->count(), 1);
                    EXPECT_EQ(testing_support::accessible_name(faces), faces->currentText().toStdString());
                    return true;
                  },
                  [] { return click_page(5); },
                  [language] {
                    auto* edges = control_of<QAbstractButton>(kPrefs, 7169);
                    EXPECT_NE(edges, nullptr);
                    if (!edges) return true;
                    const char* value = host::get_control_text(kPrefs, 7169);
                    EXPECT_EQ(std::string(value ? value : ""), "#12AB34");
                    // Named by its label, its colour in words as its value.
                    const bool spanish = std::string(language) == "-Les";
                    EXPECT_EQ(testing_support::accessible_name(edges), spanish ? "Bordes" : "Edges");
                    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(edges);
                    EXPECT_EQ(face ? face->text(QAccessible::Value).toStdString() : "",
                              spanish ? "rojo 18, verde 171, azul 52" : "red 18, green 171, blue 52");
                    EXPECT_EQ(edges->toolTip().toStdString(), "#12AB34");
                    return true;
                  },
              },
              language);
  }
}

// A keystroke into the custom date format is in config.json at once, while
// Preferences is still open, and its preview follows; in both languages.
TEST_F(PreferencesWindow, EachEditOfTheCustomDateFormatIsSavedAtOnce) {
  for (const char* language : {"-Len", "-Les"}) {
    SCOPED_TRACE(language);
    fs::remove_all(profile);
    run_steps({},
              {
                  [] { return open_from_menu(); },
                  [] { return click_page(18); },
                  [&] {
                    type_into(6173, "dd/MM/yyy");
                    EXPECT_EQ(saved_settings(profile).timestamp, "dd/MM/yyy");
                    QTest::keyClick(control_of(kPrefs, 6173), Qt::Key_Y);
                    EXPECT_TRUE(dialog_shown(kPrefs));
                    const Settings saved = saved_settings(profile);
                    EXPECT_EQ(saved.timestamp, "dd/MM/yyyy");
                    EXPECT_FALSE(saved.legacy_timestamp);
                    EXPECT_EQ(control_of<QLabel>(kPrefs, 6174)->text().toStdString(), "26/10/1985");
                    return true;
                  },
              },
              language);
  }
}

// A screen reader hears every radio button of every page as a radio button,
// and activating one does what its click does: the Fluent icon size chosen
// is kept, and the other sizes are cleared.
TEST_F(PreferencesWindow, RadioButtonsAreRadioButtonsWhoseActionChoosesThem) {
  int page = 0, radios = 0;
  run_steps({}, {
                    [] { return open_from_menu(); },
                    every_page(page,
                               [&](int shown) {
                                 for (auto* radio : dialog_of(kPrefs)->findChildren<QRadioButton*>()) {
                                   if (radio->isHidden()) continue;
                                   ++radios;
                                   EXPECT_EQ(testing_support::accessible_role(radio), QAccessible::RadioButton)
                                       << "page " << shown << " " << radio->text().toStdString();
                                 }
                               }),
                    [] { return click_page(1); },
                    [&] {
                      for (int32_t id : {6104, 6130}) {
                        auto* radio = control_of<QRadioButton>(kPrefs, id);
                        EXPECT_TRUE(radio && testing_support::do_accessible_action(radio)) << id;
                        EXPECT_EQ(saved_settings(profile).bars.icons.light.icons, id == 6104 ? 1u : 3u);
                        EXPECT_TRUE(control_of<QRadioButton>(kPrefs, id)->isChecked());
                        for (int32_t other : {6103, 6104, 6129, 6130, 6105})
                          if (other != id) EXPECT_FALSE(control_of<QRadioButton>(kPrefs, other)->isChecked()) << other;
                      }
                      return true;
                    },
                });
  EXPECT_GT(radios, 20);
}

// The tab label length is read when the field is left or Enter is pressed
// in it, not at each key: a "+" typed first stays as typed.
TEST_F(PreferencesWindow, TheTabLabelLengthIsReadWhenTheFieldIsLeft) {
  run_steps({}, {
                    [] { return open_from_menu(); },
                    [] { return click_page(2); },
                    [&] {
                      type_into(6137, "+");
                      EXPECT_EQ(control_of<QLineEdit>(kPrefs, 6137)->text(), "+") << "nothing read while typing";
                      QTest::keyClicks(control_of<QLineEdit>(kPrefs, 6137), "40");
                      EXPECT_EQ(control_of<QLineEdit>(kPrefs, 6137)->text(), "+40");
                      // The focus goes on to a check box of the page, as a click there gives it.
                      control_of<QWidget>(kPrefs, 6110)->setFocus(Qt::MouseFocusReason);
                      EXPECT_STREQ(host::get_control_text(kPrefs, 6137), "40");
                      EXPECT_EQ(saved_settings(profile).bars.caption_limit, 40u);
                      // Enter in the field reads it as well.
                      type_into(6137, "+7");
                      QTest::keyClick(control_of<QLineEdit>(kPrefs, 6137), Qt::Key_Return);
                      EXPECT_STREQ(host::get_control_text(kPrefs, 6137), "7");
                      EXPECT_EQ(saved_settings(profile).bars.caption_limit, 7u);
                      return true;
                    },
                });
}

TEST_F(PreferencesWindow, ABackupFolderThatCannotTakeTheCopyAsksAndLosesNothing) {
  fs::create_directories(root);
  const fs::path file = root / "notes.txt";
  testing::write_bytes(file, "saved\n");
  testing::write_bytes(root / "a-file", "in the way\n");
  fs::create_directories(root / "copy-is-a-folder" / "notes.txt.bak");
  fs::create_directories(root / "planted");
  testing::write_bytes(root / "precious", "precious\n");
  fs::create_symlink(root / "precious", root / "planted" / "notes.txt.bak");
  struct Case {
    std::string folder;
    bool asks;  // the question "Save without a backup?"
  } cases[] = {
      {(root / "a-file").string(), true},
      {(root / ("x" + std::string(5000, 'y'))).string(), true},
      {(root / "copy-is-a-folder").string(), true},
      {(root / "planted").string(), true},  // refused, never written through
  };
  std::vector<std::function<bool()>> steps;
  auto expected = std::make_shared<std::string>("saved\n");
  for (const Case& c : cases) {
    steps.push_back([] { return open_from_menu(); });
    steps.push_back([] { return click_page(16); });
    steps.push_back([c] {
      click(kPrefs, 6316);
      if (!control_of<QAbstractButton>(kPrefs, 6804)->isChecked()) click(kPrefs, 6804);
      if (c.folder.size() < 200) {
        type_into(6805, QString::fromStdString(c.folder));
      } else {  // pasted, as a person gives a name this long
        QApplication::clipboard()->setText(QString::fromStdString(c.folder));
        type_into(6805, "");
        QTest::keyClick(control_of(kPrefs, 6805), Qt::Key_V, Qt::ControlModifier);
      }
      QTest::keyClick(control_of(kPrefs, 6805), Qt::Key_Tab);
      click(kPrefs, 99);
      return !dialog_shown(kPrefs);
    });
    steps.push_back([c, file, expected, this]() -> bool {
      AppState& state = *state_cell_access()->state;
      EXPECT_TRUE(state.settings.backup && state.settings.custom_backup);
      EXPECT_EQ(state.settings.backup_directory.string(), c.folder);
      QWidget* view = host::view_widget(state.active_pane);
      view->setFocus();
      testing_support::press_key(view, Qt::Key_Z, Qt::NoModifier, "z");
      // Cancel first: nothing written; then Save: saved without the copy.
      for (const char* answer : {"Cancel", "Save"}) {
        SCOPED_TRACE(c.folder.substr(0, 60) + " " + answer);
        testing::BoxAnswers answers({answer});
        testing_support::press_key(view, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
        if (!c.asks) {
          EXPECT_TRUE(answers.texts.empty()) << (answers.texts.empty() ? "" : answers.texts.front());
          break;
        }
        EXPECT_EQ(answers.texts.size(), 1u);
        if (answers.texts.size() != 1) return true;
        EXPECT_EQ(answers.texts[0].rfind("Could not back up the previous file. Save without a backup?", 0), 0u)
            << answers.texts[0];
        if (std::string(answer) == "Cancel") {
          EXPECT_EQ(read_bytes(file), *expected);
          EXPECT_TRUE(host::host_state().main->windowTitle().startsWith("*"));
        }
      }
      *expected = "z" + *expected;
      EXPECT_EQ(read_bytes(file), *expected);
      EXPECT_EQ(read_bytes(root / "precious"), "precious\n");
      return true;
    });
  }
  run_steps({file.string()}, steps);
}

// "Use the first line of document as untitled tab name", ticked on the New
// Document page: the untitled tab is named by the start of its text as keys
// go in, and by its own name again when that names nothing; the text brings
// its name back after a restart, and Save proposes it as the file name.
TEST_F(PreferencesWindow, TheFirstLineNamesAnUntitledTabWhileItsBoxIsTicked) {
  const fs::path out = root / "out";
  fs::create_directories(out);
  fs::create_directories(profile);
  Settings start = default_settings();
  start.spanish = false;
  start.directory_mode = 2;  // the dialogs start in a fixed folder
  start.directory = out;
  std::ofstream(profile / "config.json") << *write_settings_text(start);
  const auto tab_name = [] {
    for (const auto& tab : host::host_state().tabs[0])
      if (tab.flags & 1) return tab.name.toStdString();
    return std::string();
  };
  QWidget* view = nullptr;
  const auto type = [&view](const QString& keys) {
    view = host::view_widget(0);
    view->setFocus();
    QTest::keyClicks(view, keys);
  };
  const auto key = [&view](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    view = host::view_widget(0);
    view->setFocus();
    QTest::keyClick(view, k, modifiers);
  };
  // Typed text, then the name the tab shows once the window has refreshed.
  struct Typed {
    QString keys;
    const char* name;
  };
  const Typed typed[] = {
      {"  My: notes?/x", "My notesx"},
      {"\b\b\b\b\b\b\b\b\b\b\b\b\b\b", "new 1"},  // the text is empty again
      {"..", "new 1"},
      {"\b\b" + QString(70, 'a'), nullptr},  // the first 63 letters
      {"\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b"
       "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b",
       "new 1"},
  };
  std::vector<std::function<bool()>> steps = {
      // Unticked, the text names nothing.
      [&] {
        type("Plan");
        return true;
      },
      [&] { return tab_name() == "new 1"; },
      [] { return open_from_menu(); },
      [] { return click_page(7); },
      [] {
        click(kPrefs, 6433);
        return true;
      },
      [&] { return tab_name() == "Plan"; },
      [] {
        click(kPrefs, 6433);  // unticked again: its own name at once
        return true;
      },
      [&] { return tab_name() == "new 1"; },
      [] {
        click(kPrefs, 6433);
        click(kPrefs, 99);
        return !dialog_shown(kPrefs);
      },
      [&] {
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        return true;
      },
  };
  for (const Typed& t : typed) {
    steps.push_back([&, t] {
      type(t.keys);
      return true;
    });
    steps.push_back([&, t] { return tab_name() == (t.name ? t.name : std::string(63, 'a')); });
  }
  steps.push_back([&] {
    type("Plan");
    key(Qt::Key_Return);
    type("second line");
    return true;
  });
  steps.push_back([&] {
    return tab_name() == "Plan" && host::host_state().main->windowTitle().startsWith("*Plan");
  });
  run_steps({}, steps);
  EXPECT_TRUE(saved_settings(profile).title_content);

  // The text comes back from the session with its name; Save proposes it,
  // and the file keeps its name whatever is typed after.
  std::string proposed;
  run_steps({}, {
                    [&] { return tab_name() == "Plan"; },
                    [&] {
                      testing_support::on_next_modal<QFileDialog>([&proposed](QFileDialog& dialog) {
                        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
                        proposed = name->text().toStdString();
                        name->setFocus(Qt::OtherFocusReason);
                        QTest::keyClick(name, Qt::Key_Return);
                      });
                      key(Qt::Key_S, Qt::ControlModifier);
                      return true;
                    },
                    [&] { return tab_name() == "Plan.txt"; },
                    [&] {
                      key(Qt::Key_Home, Qt::ControlModifier);
                      type("Other ");
                      return true;
                    },
                    [&] { return tab_name() == "Plan.txt"; },
                });
  EXPECT_EQ(proposed, "Plan");
  EXPECT_EQ(read_bytes(out / "Plan.txt"), "Plan\r\nsecond line");
}

}  // namespace
}  // namespace pellucor
