// Where the keys go in the dialogs: after a page turned by Ctrl+Tab,
// Ctrl+Shift+Tab or a click on its switch, after a refusal box over a dialog,
// and after a dialog opened from another one closes, the keyboard focus is
// on a shown control of the dialog that owns it, and what a person types
// lands there: never in a hidden field of the page before, nor in the
// document behind the dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/every_surface.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

using testing_support::control_of;
using testing_support::dialog_of;
namespace surfaces = testing_support::surfaces;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr int32_t kUdl = 11;

class DialogFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-focus-XXXXXX";
    root = ::mkdtemp(folder);
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = root;
    testing_support::show_window_with_new_document(std::move(fresh));
    host::host_state().main->resize(1166, 756);
    QApplication::processEvents();
  }
  void TearDown() override {
    for (int kind : {22, 4, kUdl})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
    host::dock_dialog(kUdl, false);
    take_app_state().reset();
    host::host_state().main->hide();
    std::filesystem::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }

  // Each case starts from the main window holding the keyboard, as a person
  // starts from the document.
  void from_the_document() {
    QWidget* main = host::host_state().main;
    host::focus_view(0);
    if (!testing_support::wait_active(main, 1000)) QApplication::setActiveWindow(main);
    surfaces::settle();
  }

  std::string root;
};

bool takes_text(QWidget* w) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return !edit->isReadOnly();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return !edit->isReadOnly();
  return false;
}

QString text_of(QWidget* w) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return edit->toPlainText();
  return {};
}

std::string describe(QWidget* w) {
  if (!w) return "nothing";
  return std::string(w->metaObject()->className()) + " " + std::to_string(w->property("pellucorControlId").toInt()) +
         (w->isVisible() ? "" : " (hidden)") + " in " + w->window()->objectName().toStdString();
}

// The keyboard is on a shown control of `dialog`, and "zz" typed there
// changes neither the document nor any field that is out of view; a field
// with the focus takes it.
void expect_keys_land_in(QWidget* dialog, const std::string& where) {
  // Under a compositor the keyboard comes a moment after it was asked for.
  (void)QTest::qWaitFor([dialog] {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->isVisible() && dialog->isAncestorOf(focus);
  }, 10000);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << where << ": nothing has the keyboard";
  EXPECT_TRUE(focus->isVisible() && focus->isEnabled() && dialog->isAncestorOf(focus))
      << where << ": the keys go to " << describe(focus);
  std::map<QWidget*, QString> fields;
  for (QWidget* w : dialog->findChildren<QWidget*>())
    if (takes_text(w)) fields[w] = text_of(w);
  const std::string document = testing_support::view_text(0);
  QTest::keyClicks(focus, "zz");
  surfaces::settle();
  EXPECT_EQ(testing_support::view_text(0), document) << where << ": typed into the document";
  for (const auto& [w, before] : fields)
    if (!w->isVisible()) {
      EXPECT_EQ(text_of(w), before) << where << ": typed into the hidden " << describe(w);
    }
  if (takes_text(focus)) {
    EXPECT_TRUE(text_of(focus).contains("zz")) << where;
  }
}

// What a person was in before turning the page: the dialog's last shown
// field, else its last shown control that takes the focus and is not one of
// `switches`.
QWidget* last_control(QWidget* dialog, const std::vector<int32_t>& switches) {
  QWidget *last = nullptr, *field = nullptr;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int32_t id = w->property("pellucorControlId").toInt();
    if (id == 0 || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus)) continue;
    if (std::find(switches.begin(), switches.end(), id) != switches.end()) continue;
    // A button may close the dialog or open another.
    if (auto* button = qobject_cast<QPushButton*>(w); button && !button->isCheckable()) continue;
    // A drop-down list opens its pop-up.
    auto* combo = qobject_cast<QComboBox*>(w);
    if (combo && !combo->isEditable()) continue;
    last = w;
    if (takes_text(w) || combo) field = w;
  }
  return field ? field : last;
}

// Opens the User Defined Language dialog docked or floating; it is docked or
// floated once it holds the keyboard, as a person does it.
void open_user_language_dialog(bool docked) {
  surfaces::command("IDM_LANG_USER_DLG");
  if (dialog_of(kUdl)->isWindow() == docked) {
    (void)testing_support::wait_active(dialog_of(kUdl), 3000);
    surfaces::click(kUdl, docked ? 20017 : 20001);
  }
}

TEST_F(DialogFocus, APageTurnedByKeyOrClickLeavesTheKeysOnAShownControlOfItsDialog) {
  auto udl = [](bool docked) {
    return [docked] {
      open_user_language_dialog(docked);
    };
  };
  struct Paged {
    std::string name;
    int32_t kind;
    std::function<void()> open;
    std::vector<int32_t> switches;  // in page order; none: the Preferences' page list
    bool keys;                      // Ctrl+Tab and Ctrl+Shift+Tab turn its pages
    std::function<void()> close;
  };
  const Paged dialogs[] = {
      {"Find", 1, [] { surfaces::command("IDM_SEARCH_FIND"); }, {100, 101, 102, 103, 104}, false, [] { surfaces::escape(1); }},
      {"Preferences", 2, [] { surfaces::command("IDM_SETTING_PREFERENCE"); }, {}, false, [] { surfaces::escape(2); }},
      {"Shortcut mapper", 4, [] { surfaces::command("IDM_SETTING_SHORTCUT_MAPPER"); }, {2610, 2611, 2612, 2613, 2614},
       true, [] { surfaces::escape(4); }},
      {"Plugins Admin", 5, [] { surfaces::command("IDM_SETTING_PLUGINADM"); }, {5520, 5521, 5522, 5523, 5524}, true,
       [] { surfaces::escape(5); }},
      {"User Defined Language, floating", kUdl, udl(false), {20100, 20101, 20102, 20103}, true,
       [] { surfaces::command("IDM_LANG_USER_DLG"); }},
      {"User Defined Language, docked", kUdl, udl(true), {20100, 20101, 20102, 20103}, true,
       [] { surfaces::command("IDM_LANG_USER_DLG"); }},
  };
  enum class Way { Click, CtrlTab, CtrlShiftTab };
  const std::pair<Way, const char*> ways[] = {
      {Way::Click, "a click on the next page's switch"}, {Way::CtrlTab, "Ctrl+Tab"}, {Way::CtrlShiftTab, "Ctrl+Shift+Tab"}};
  for (const Paged& d : dialogs) {
    for (const auto& [way, how] : ways) {
      if (way != Way::Click && !d.keys) continue;
      const std::string where = d.name + ", " + how;
      from_the_document();
      d.open();
      QDialog* dialog = dialog_of(d.kind);
      ASSERT_TRUE(dialog && host::is_dialog_open(d.kind)) << where;
      // In a field (or another control) of the page, as a person is.
      QWidget* control = last_control(dialog, d.switches.empty() ? std::vector<int32_t>{1} : d.switches);
      ASSERT_NE(control, nullptr) << where;
      ASSERT_TRUE(testing_support::wait_active(dialog)) << where;
      QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(4, control->height() / 2));
      surfaces::settle();
      // A loaded machine may hand a compositor's keyboard on late.
      (void)QTest::qWaitFor([control] {
        QWidget* focus = QApplication::focusWidget();
        return focus == control || control->isAncestorOf(focus);
      }, 10000);
      QWidget* clicked = QApplication::focusWidget();
      ASSERT_TRUE(clicked == control || control->isAncestorOf(clicked))
          << where << ": the click on " << describe(control) << " gave the focus to " << describe(clicked);
      auto shown_page = [&] {
        if (d.switches.empty()) return control_of<QListWidget>(2, 1)->currentRow();
        for (size_t p = 0; p < d.switches.size(); ++p)
          if (auto* s = control_of<QAbstractButton>(d.kind, d.switches[p]); s && s->isChecked()) return int(p);
        return -1;
      };
      const int page = shown_page();
      const int pages = d.switches.empty() ? 24 : int(d.switches.size());
      const int next = (page + (way == Way::CtrlShiftTab ? pages - 1 : 1)) % pages;
      if (way == Way::Click && d.switches.empty()) {
        auto* list = control_of<QListWidget>(2, 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(next)).center());
      } else if (way == Way::Click) {
        surfaces::click(d.kind, d.switches[next]);
      } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        way == Way::CtrlTab ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
      }
      surfaces::settle();
      ASSERT_EQ(shown_page(), next) << where << ": the page did not turn";
      expect_keys_land_in(dialog, where);
      d.close();
      ASSERT_FALSE(host::is_dialog_open(d.kind)) << where;
    }
  }
}

// The next text prompt gets `text` typed and OK.
void answer_prompt(const QString& text) {
  testing_support::on_next_modal<QInputDialog>([text](QInputDialog& prompt) {
    auto* edit = prompt.findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    prompt.accept();
  });
}

TEST_F(DialogFocus, ABoxOverADialogGivesTheKeysBackToIt) {
  // The language `name` made from the dialog, docked or floating; making it
  // again is refused.
  // Each language of its own, made once and refused the second time.
  auto language = [this](const char* name) {
    return QString(name) + (state().settings.spanish ? "Es" : "En");
  };
  auto udl = [language](bool docked, const char* name) {
    return [docked, name, language] {
      open_user_language_dialog(docked);
      answer_prompt(language(name));
      surfaces::click(kUdl, 20003);
    };
  };
  auto create_again = [language](const char* name) {
    return [name, language] {
      answer_prompt(language(name));
      surfaces::click(kUdl, 20003);
    };
  };
  struct Refusal {
    std::string name;
    int32_t kind;
    std::function<void()> open, refuse, close;
    std::string es, en;  // the box's text
  };
  // Refusals of what was asked in a dialog, and a question that a search
  // ending in the background puts over one.
  const Refusal refusals[] = {
      {"User Defined Language, floating", kUdl, udl(false, "Foo"), create_again("Foo"),
       [] { surfaces::command("IDM_LANG_USER_DLG"); }, "Ya existe un lenguaje con ese nombre.",
       "A language with this name already exists."},
      {"User Defined Language, docked", kUdl, udl(true, "Bar"), create_again("Bar"),
       [] { surfaces::command("IDM_LANG_USER_DLG"); }, "Ya existe un lenguaje con ese nombre.",
       "A language with this name already exists."},
      {"Run", 7,
       [] {
         surfaces::command("IDM_EXECUTE");
         control_of<QComboBox>(7, 1)->lineEdit()->clear();
       },
       [] { surfaces::click(7, 10); }, [] { surfaces::escape(7); }, "Indique un comando.", "Indique un comando."},
      {"Find in Files, its question after the search", 1,
       [this] {
         // One file to change; the question comes once the search has ended.
         std::ofstream(root + "/a.txt") << "alpha\n";
         surfaces::command("IDM_SEARCH_FINDINFILES");
         control_of<QComboBox>(1, 1)->setEditText("alpha");
         control_of<QComboBox>(1, 2)->setEditText("beta");
         control_of<QComboBox>(1, 3)->setEditText("a.txt");
         control_of<QComboBox>(1, 4)->setEditText(QString::fromStdString(root));
       },
       [] {
         surfaces::click(1, 38);  // Replace in Files
         (void)QTest::qWaitFor([] {
           event(31, 0, 0, nullptr);
           return !host::is_dialog_open(18) && !state_cell_access()->state->replace_in_files;
         }, 5000);
       },
       [] { surfaces::escape(1); },
       "\u00BFAplicar 1 sustituciones?\n\n0 documentos abiertos quedar\u00E1n sin guardar.\n1 archivos cerrados se "
       "escribir\u00E1n en el disco con copias .bak.",
       "\u00BFAplicar 1 sustituciones?\n\n0 documentos abiertos quedar\u00E1n sin guardar.\n1 archivos cerrados se "
       "escribir\u00E1n en el disco con copias .bak."},
      {"Run, under the question of a file changed on disk", 7,
       [this] {
         std::ofstream(root + "/b.txt") << "one\n";
         open_paths(state(), root + "/b.txt");
         surfaces::command("IDM_EXECUTE");
       },
       [this] {
         // Another program writes the file; the window's tick asks.
         std::ofstream(root + "/b.txt") << "two two\n";
         std::filesystem::last_write_time(root + "/b.txt", std::filesystem::file_time_type::clock::now() +
                                                             std::chrono::seconds(5));
       },
       [] {
         surfaces::escape(7);
         surfaces::command("IDM_FILE_CLOSE");
       },
       "El archivo cambi\u00F3 en disco. \u00BFVolver a cargarlo?", "The file has changed on disk. Reload it?"},
      {"Shortcut editor over the Shortcut mapper", 22,
       [] {
         // Two saved macros; the second is given the first one's key.
         surfaces::command("IDM_SETTING_SHORTCUT_MAPPER");
         surfaces::click(4, 2611);
         auto* list = control_of<QTableWidget>(4, 7001);
         const auto rows = list->findItems("second", Qt::MatchExactly);
         if (rows.isEmpty()) return;
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
         surfaces::settle();
         surfaces::click(4, 2602);  // Modify
       },
       [] { surfaces::click(22, 1); },
       [] {
         surfaces::escape(22);
         surfaces::escape(4);
       },
       "Libere primero la combinación o use otra tecla con modificador.",
       "Clear the occupied shortcut or choose another modified key."},
  };
  const ShortcutCode ctrl_alt_k = kShortcutCtrl | kShortcutAlt | 'K';
  for (const bool spanish : {true, false}) {
    for (const Refusal& r : refusals) {
      const std::string where = r.name + (spanish ? ", Spanish" : ", English");
      state().settings.spanish = spanish;
      state().settings.macros = {{{}, "first", ctrl_alt_k, {Step::typed("a")}},
                                 {{}, "second", kShortcutCtrl | kShortcutAlt | 'J', {Step::typed("b")}}};
      from_the_document();
      r.open();
      QDialog* dialog = dialog_of(r.kind);
      ASSERT_TRUE(dialog && host::is_dialog_open(r.kind)) << where;
      if (r.kind == 22) {
        // Ctrl+Alt+J becomes the first macro's Ctrl+Alt+K in the key choice.
        auto* key = control_of<QComboBox>(22, 5004);
        ASSERT_NE(key, nullptr) << where;
        ASSERT_TRUE(testing_support::wait_active(dialog)) << where;
        for (int step = 0; step < 8 && QApplication::focusWidget() != key; ++step)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), key) << where;
        QTest::keyClick(key, Qt::Key_Down);
        surfaces::settle();
        ASSERT_EQ(key->currentText(), "K") << where;
      }
      testing_support::SeenBox seen;
      testing_support::answer_next_box(seen, testing_support::press_escape);
      r.refuse();
      // A question of the window's tick comes within a few ticks.
      (void)QTest::qWaitFor([&seen] {
        if (!seen.text.empty()) return true;
        event(13, 0, 0, nullptr);
        return false;
      }, 5000);
      surfaces::settle();
      EXPECT_EQ(seen.text, spanish ? r.es : r.en) << where;
      ASSERT_TRUE(host::is_dialog_open(r.kind)) << where;
      expect_keys_land_in(dialog, where);
      r.close();
    }
  }
}

TEST_F(DialogFocus, ADialogOpenedFromAnotherGivesItTheKeysBackWhenItCloses) {
  struct Over {
    const char* surface;
    int32_t child, parent;
  };
  const Over overs[] = {{"Status bar fields", 23, 2},
                        {"Advanced search options", 20, 2},
                        {"Import or export preferences", 24, 2},
                        {"Preferences colour chooser", 21, 2},
                        {"Style Configurator colour chooser", 16, 3},
                        {"Styler", 25, kUdl}};
  const std::vector<testing_support::Surface> every = testing_support::every_surface();
  for (const Over& o : overs) {
    const auto surface = std::find_if(every.begin(), every.end(), [&](const auto& s) { return s.name == o.surface; });
    ASSERT_NE(surface, every.end()) << o.surface;
    from_the_document();
    ASSERT_TRUE(surface->open()) << o.surface;
    QDialog* child = dialog_of(o.child);
    ASSERT_TRUE(child->isVisible()) << o.surface;
    QTest::keyClick(child->focusWidget() ? child->focusWidget() : child, Qt::Key_Escape);
    surfaces::settle();
    ASSERT_FALSE(host::is_dialog_open(o.child)) << o.surface;
    ASSERT_TRUE(host::is_dialog_open(o.parent)) << o.surface;
    expect_keys_land_in(dialog_of(o.parent), std::string(o.surface) + " closed");
    surface->close();
  }
}

// The file dialog of Import..., cancelled, over the docked or floating dialog.
TEST_F(DialogFocus, AFileDialogCancelledOverADialogGivesItTheKeysBack) {
  for (const bool docked : {false, true}) {
    const std::string where = docked ? "docked" : "floating";
    from_the_document();
    surfaces::command("IDM_LANG_USER_DLG");
    if (dialog_of(kUdl)->isWindow() == docked) surfaces::click(kUdl, docked ? 20017 : 20001);
    bool asked = false;
    testing_support::on_next_modal<QFileDialog>([&asked](QFileDialog& files) {
      asked = true;
      QTest::keyClick(&files, Qt::Key_Escape);
    });
    surfaces::click(kUdl, 20015);  // Import...
    ASSERT_TRUE(asked) << where;
    expect_keys_land_in(dialog_of(kUdl), where);
    surfaces::command("IDM_LANG_USER_DLG");
  }
}

}  // namespace
}  // namespace pellucor
