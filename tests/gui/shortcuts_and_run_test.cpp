// The Shortcut mapper, the Shortcut editor and the Run dialog in the window:
// a filtered list, a key given to Cut that then cuts, clashes marked, and Run
// commands started without a shell with a hostile file name as one argument.
// A profile full to its limits of macros and Run commands all on one key: the
// mapper opens, changes page and filters at once, every clash marked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QContextMenuEvent>
#include <QTimer>
#include <QMenu>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "src/commands.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/commands/menus.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr ShortcutCode kCtrlAltK = kShortcutCtrl | kShortcutAlt | 'K';

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using testing_support::control_of;
using testing_support::dialog_of;

QTableWidget* mapper_list() { return control_of<QTableWidget>(4, 7001); }

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

void click_row(QTableWidget* table, int row) {
  const QRect cell = table->visualItemRect(table->item(row, 1));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

bool wait_for(const std::function<bool()>& done, int milliseconds = 5000) {
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (done()) return true;
    QTest::qWait(20);
  }
  return done();
}

class ShortcutsAndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/pellucor-run-XXXXXX";
    root = ::mkdtemp(folder);
    fs::create_directories(root / "profile");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = (root / "profile").string();
    fresh->settings.spanish = false;
    view0 = testing_support::show_window_with_new_document(std::move(fresh));
  }
  void TearDown() override {
    for (int kind : {22, 4, 7})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
    take_app_state().reset();
    host::host_state().main->hide();
    fs::remove_all(root);
  }

  AppState& state() { return *state_cell_access()->state; }

  // The main window active again with the focus in view 0.
  void focus_view0() {
    host::HostState& hs = host::host_state();
    hs.main->activateWindow();
    if (QApplication::activeWindow() != hs.main) QApplication::setActiveWindow(hs.main);
    view0->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), view0);
  }

  intptr_t run_by_number(const char* name) {
    const Command* command = command_entry_by_name(name);
    EXPECT_NE(command, nullptr) << name;
    return command ? event(kEventCommand, command->num, 0, nullptr) : 0;
  }

  fs::path root;
  QWidget* view0 = nullptr;
};

TEST_F(ShortcutsAndRun, CutFilteredThenGivenCtrlAltKWhichThenCuts) {
  run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
  QDialog* mapper = dialog_of(4);
  ASSERT_TRUE(mapper && mapper->isVisible());
  QTableWidget* table = mapper_list();
  ASSERT_NE(table, nullptr);
  EXPECT_GT(table->rowCount(), 300);

  QTest::keyClicks(control_of<QLineEdit>(4, 2608), "cut");
  ASSERT_GT(table->rowCount(), 0);
  int ctrl_x = -1, cut_rows = 0;
  for (int r = 0; r < table->rowCount(); ++r) {
    const QString label = table->item(r, 1)->text(), keys = table->item(r, 2)->text();
    EXPECT_TRUE(label.contains("cut", Qt::CaseInsensitive) || keys.contains("cut", Qt::CaseInsensitive))
        << label.toStdString();
    EXPECT_EQ(table->item(r, 0)->text(), QString::number(r + 1));
    if (label == "Cut") {
      ++cut_rows;
      if (keys == "Ctrl+X") ctrl_x = r;
    }
  }
  EXPECT_EQ(cut_rows, 2);  // Shift+Del and Ctrl+X
  ASSERT_GE(ctrl_x, 0);

  click_row(table, ctrl_x);
  click(control_of<QAbstractButton>(4, 2602));
  QDialog* editor = dialog_of(22);
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_TRUE(control_of<QCheckBox>(22, 5001)->isChecked());
  click(control_of<QCheckBox>(22, 5002));
  QComboBox* key = control_of<QComboBox>(22, 5004);
  key->setFocus();
  QTest::keyClick(key, Qt::Key_K);
  EXPECT_EQ(key->currentText(), "K");
  EXPECT_EQ(control_of<QLabel>(22, 5012)->text(), "");
  click(control_of<QAbstractButton>(22, 1));
  EXPECT_FALSE(editor->isVisible());

  // Stored at once: the override, config.json, the list and the key map.
  const std::vector<ShortcutCode> keys{kShortcutShift | 46, kCtrlAltK};
  EXPECT_EQ(state().settings.overrides.at("IDM_EDIT_CUT"), keys);
  EXPECT_NE(read_file(root / "profile" / "config.json").find("IDM_EDIT_CUT"), std::string::npos);
  EXPECT_EQ(table->item(ctrl_x, 2)->text(), "Ctrl+Alt+K");
  EXPECT_EQ(state().settings_lookup.keys.at(kCtrlAltK), "IDM_EDIT_CUT");

  click(control_of<QAbstractButton>(4, 1));
  EXPECT_FALSE(mapper->isVisible());
  host::send_view_message(0, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>("hello world"));
  host::send_view_message(0, 2160 /* SCI_SETSEL */, 0, 5);
  focus_view0();
  QTest::keyClick(view0, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(view_text(0), " world");
}

TEST_F(ShortcutsAndRun, ClashesAreMarkedInTheListAndInTheEditor) {
  state().settings.overrides["IDM_FILE_CLOSE"] = {kShortcutCtrl | 'N'};  // the key of New
  state().settings_lookup = build_settings_lookup(Profile::Windows, state().settings.overrides);
  // Opened a second time, the window shows a list of its own again.
  run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
  click(control_of<QAbstractButton>(4, 1));
  run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
  QTableWidget* table = mapper_list();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(table->item(0, 1)->text(), "New");
  EXPECT_EQ(table->item(0, 0)->text(), "!1");
  EXPECT_EQ(table->item(1, 0)->text(), "2");
  auto* conflicts = control_of<QPlainTextEdit>(4, 2605);
  ASSERT_NE(conflicts, nullptr);
  EXPECT_TRUE(conflicts->toPlainText().startsWith("Main menu  |  ")) << conflicts->toPlainText().toStdString();
  EXPECT_TRUE(conflicts->toPlainText().contains("Close  ( Ctrl+N )"));

  // In the editor, choosing a key another row holds says so before OK.
  click_row(table, 1);
  EXPECT_EQ(conflicts->toPlainText(), "No shortcut conflicts for this item.");
  // The offscreen platform does not always make a dialog shown again the
  // active window.
  if (QApplication::activeWindow() != dialog_of(4)) QApplication::setActiveWindow(dialog_of(4));
  table->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), table);
  QTest::keyClick(table, Qt::Key_Return);
  ASSERT_TRUE(dialog_of(22)->isVisible());
  QComboBox* key = control_of<QComboBox>(22, 5004);
  key->setFocus();
  ASSERT_EQ(key->currentText(), "O");  // Open's Ctrl+O
  QTest::keyClick(key, Qt::Key_Up);
  EXPECT_EQ(key->currentText(), "N");
  EXPECT_TRUE(control_of<QCheckBox>(22, 5001)->isChecked());
  EXPECT_EQ(control_of<QLabel>(22, 5012)->text(), "CONFLICT FOUND");
  EXPECT_TRUE(conflicts->toPlainText().contains("New  ( Ctrl+N )"));
  click(control_of<QAbstractButton>(22, 2));
  EXPECT_FALSE(dialog_of(22)->isVisible());
  EXPECT_TRUE(dialog_of(4)->isVisible());
}

// Alt+Shift+8 unfolds level 8: the editor shows the clash and refuses it to
// a saved macro, in the interface's language, as an import and the start
// would drop it; with Ctrl too the key is free, and an import then keeps it
// and names in that language what it dropped of its own file.
TEST_F(ShortcutsAndRun, AMacroKeyTheEditorAcceptsIsKeptByAnImport) {
  const std::string clash = std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/import/shortcuts_clash.xml";
  struct Language {
    bool spanish;
    const char *conflict, *refusal, *report;
  };
  const Language languages[] = {
      {true, "DETECTADO CONFLICTO", "Libere primero la combinación o use otra tecla con modificador.",
       "Copia importada al perfil de Pellucor.\nAtajo omitido: Paste twice (Ctrl+F)"},
      {false, "CONFLICT FOUND", "Clear the occupied shortcut or choose another modified key.",
       "Copy imported into your Pellucor profile.\nAtajo omitido: Paste twice (Ctrl+F)"},
  };
  const ShortcutCode alt_shift_8 = kShortcutAlt | kShortcutShift | '8', free_key = kShortcutCtrl | alt_shift_8;
  ASSERT_EQ(state().settings_lookup.keys.at(alt_shift_8), "IDM_VIEW_UNFOLD_8");
  ASSERT_FALSE(state().settings_lookup.keys.count(free_key));
  for (const Language& l : languages) {
    SCOPED_TRACE(l.spanish ? "Spanish" : "English");
    state().settings.spanish = l.spanish;
    state().settings.macros = {SavedMacro{{}, "mymac", 0, {Step::typed("x")}}};
    run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
    click(control_of<QAbstractButton>(4, 2611));  // Macros
    const auto rows = mapper_list()->findItems("mymac", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    click_row(mapper_list(), rows.front()->row());
    click(control_of<QAbstractButton>(4, 2602));  // Modify
    QDialog* editor = dialog_of(22);
    ASSERT_TRUE(editor && editor->isVisible());
    click(control_of<QCheckBox>(22, 5002));  // ALT
    click(control_of<QCheckBox>(22, 5003));  // SHIFT
    QComboBox* key = control_of<QComboBox>(22, 5004);
    key->setFocus();
    QTest::keyClick(key, Qt::Key_8);
    ASSERT_EQ(key->currentText(), "8");
    EXPECT_EQ(control_of<QLabel>(22, 5012)->text(), l.conflict);
    {
      testing::BoxAnswers answers({"OK"});
      click(control_of<QAbstractButton>(22, 1));
      EXPECT_EQ(answers.texts, std::vector<std::string>{l.refusal});
    }
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(state().settings.macros[0].key, 0);

    click(control_of<QCheckBox>(22, 5001));  // CTRL
    EXPECT_EQ(control_of<QLabel>(22, 5012)->text(), "");
    click(control_of<QAbstractButton>(22, 1));
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(state().settings.macros[0].key, free_key);

    // The file's path typed into the dialog's name field, then Open.
    testing_support::on_next_modal<QFileDialog>([&clash](QFileDialog& files) {
      files.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(clash));
      static_cast<QDialog&>(files).accept();
    });
    {
      // Import shortcuts.xml… from the menu of the list's row.
      testing::BoxAnswers report({"OK"});
      const QString import = l.spanish ? "Importar shortcuts.xml…" : "Import shortcuts.xml…";
      QTimer::singleShot(30, [&import] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) return;
        for (QAction* action : popup->actions())
          if (action->text() == import) action->trigger();
        popup->hide();
      });
      QTableWidget* table = mapper_list();
      const QPoint at = table->visualItemRect(table->item(0, 1)).center();
      QContextMenuEvent menu(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
      QApplication::sendEvent(table->viewport(), &menu);
      // The chosen item reaches the window once the menu has closed.
      EXPECT_TRUE(wait_for([&report] { return !report.texts.empty(); }));
      EXPECT_EQ(report.texts, std::vector<std::string>{l.report});
    }
    ASSERT_EQ(state().settings.macros.size(), 2u);
    EXPECT_EQ(state().settings.macros[0].key, free_key);
    click(control_of<QAbstractButton>(4, 1));
  }
}

// The parameter-hint step keys have rows of their own; a user key that takes
// one of them is marked as a clash, and the default keeps the key.
TEST_F(ShortcutsAndRun, AProfileFullOfEntriesOnOneKeyOpensPagesAndFiltersAtOnce) {
  for (int i = 0; i < 1000; ++i) {
    state().settings.macros.push_back(SavedMacro{{}, "macro " + std::to_string(i), kCtrlAltK, {Step::typed("x")}});
    state().settings.user_commands.push_back(UserCommand{{}, "command " + std::to_string(i), kCtrlAltK, "ls"});
  }
  for (const char* name : {"IDM_EDIT_CUT", "IDM_EDIT_COPY", "IDM_FILE_NEW", "IDM_FILE_CLOSE"})
    state().settings.overrides[name] = {kCtrlAltK};
  state().settings_lookup = build_settings_lookup(Profile::Windows, state().settings.overrides);
  using Clock = std::chrono::steady_clock;
  auto timed = [](const std::function<void()>& act) {
    const auto start = Clock::now();
    act();
    QApplication::processEvents();
    return Clock::now() - start;
  };
  EXPECT_LT(timed([&] { run_by_number("IDM_SETTING_SHORTCUT_MAPPER"); }), std::chrono::seconds(1));
  ASSERT_TRUE(dialog_of(4) && dialog_of(4)->isVisible());
  // The pages of the macros (1) and of the Run commands (2): each row is a clash.
  for (const int32_t page : {1, 2, 0}) {
    SCOPED_TRACE(page);
    EXPECT_LT(timed([&] { click(control_of<QAbstractButton>(4, 2610 + page)); }), std::chrono::seconds(1));
    QTableWidget* table = mapper_list();
    ASSERT_NE(table, nullptr);
    if (page == 0) continue;
    ASSERT_GE(table->rowCount(), 1000);
    const int last = table->rowCount() - 1;
    EXPECT_EQ(table->item(last, 0)->text(), "!" + QString::number(last + 1));
    EXPECT_EQ(table->item(last, 2)->text(), "Ctrl+Alt+K");
  }
  click(control_of<QAbstractButton>(4, 2611));
  EXPECT_LT(timed([&] { QTest::keyClicks(control_of<QLineEdit>(4, 2608), "macro 999"); }), std::chrono::seconds(1));
  ASSERT_EQ(mapper_list()->rowCount(), 1);
  EXPECT_EQ(mapper_list()->item(0, 1)->text(), "macro 999");
  click_row(mapper_list(), 0);
  auto* conflicts = control_of<QPlainTextEdit>(4, 2605);
  ASSERT_NE(conflicts, nullptr);
  EXPECT_TRUE(conflicts->toPlainText().contains("command 999")) << conflicts->toPlainText().left(200).toStdString();
}

TEST_F(ShortcutsAndRun, TheHintStepKeysHaveRowsAndAClashIsShown) {
  struct Row {
    const char* label;
    const char* keys;
  };
  for (bool spanish : {true, false}) {
    state().settings.spanish = spanish;
    run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
    QTableWidget* table = mapper_list();
    ASSERT_NE(table, nullptr);
    const Row rows[] = {{spanish ? "Sugerencia de parámetros anterior" : "Previous Function Parameters Hint", "Alt+Up"},
                        {spanish ? "Sugerencia de parámetros siguiente" : "Next Function Parameters Hint", "Alt+Down"}};
    for (const Row& row : rows) {
      const auto found = table->findItems(QString::fromUtf8(row.label), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << row.label;
      EXPECT_EQ(table->item(found.front()->row(), 2)->text(), row.keys) << row.label;
      EXPECT_EQ(table->item(found.front()->row(), 3)->text(), spanish ? "Editar" : "Edit");
      click_row(table, found.front()->row());
      EXPECT_EQ(control_of<QPlainTextEdit>(4, 2605)->toPlainText(),
                spanish ? "No hay conflictos de acceso para este elemento." : "No shortcut conflicts for this item.");
    }
    click(control_of<QAbstractButton>(4, 1));
  }

  const ShortcutCode alt_up = kShortcutAlt | 38;
  state().settings.overrides["IDM_FILE_NEW"] = {alt_up};
  state().settings_lookup = build_settings_lookup(Profile::Windows, state().settings.overrides);
  EXPECT_EQ(state().settings_lookup.keys.at(alt_up), "IDM_EDIT_FUNCCALLTIP_PREVIOUS");
  run_by_number("IDM_SETTING_SHORTCUT_MAPPER");
  QTableWidget* table = mapper_list();
  ASSERT_EQ(table->item(0, 1)->text(), "New");
  EXPECT_EQ(table->item(0, 0)->text(), "!1");
  EXPECT_EQ(table->item(0, 2)->text(), "Alt+Up");
  EXPECT_TRUE(control_of<QPlainTextEdit>(4, 2605)->toPlainText().contains("Previous Function Parameters Hint  ( Alt+Up )"))
      << control_of<QPlainTextEdit>(4, 2605)->toPlainText().toStdString();
  click(control_of<QAbstractButton>(4, 1));
  // Alt+Up in the editor steps a hint (none is shown: nothing happens) and
  // opens no new document.
  const size_t tabs = state().panes[0].tabs.size();
  focus_view0();
  QTest::keyClick(view0, Qt::Key_Up, Qt::AltModifier);
  QApplication::processEvents();
  EXPECT_EQ(state().panes[0].tabs.size(), tabs);
}

// The file name would run a command if the line went through a shell; here
// it reaches the program as one argument and nothing else runs.
TEST_F(ShortcutsAndRun, RunPassesAHostileFileNameAsOneArgument) {
  const fs::path recorder = root / "record.sh";
  std::ofstream(recorder) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args.txt\"\n"
                             ": > \"$out.tmp\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                             "mv \"$out.tmp\" \"$out\"\n";
  fs::permissions(recorder, fs::perms::owner_all);
  const fs::path file = root / "a $(touch x) b.txt";
  std::ofstream(file) << "text\n";
  const fs::path before = fs::current_path();
  fs::current_path(root);  // where a shell would have made "x"
  ASSERT_TRUE(open_paths(state(), file.string()));

  focus_view0();
  QTest::keyClick(view0, Qt::Key_F5);
  QDialog* run = dialog_of(7);
  ASSERT_TRUE(run && run->isVisible());
  auto* command = control_of<QComboBox>(7, 1);
  ASSERT_NE(command, nullptr);
  command->lineEdit()->clear();
  const std::string typed = recorder.string() + " $(FULL_CURRENT_PATH)";
  QTest::keyClicks(command->lineEdit(), QString::fromStdString(typed));
  {
    testing::BoxAnswers answers({"Ejecutar"});
    click(control_of<QAbstractButton>(7, 10));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("\"" + file.string() + "\""), std::string::npos) << answers.texts[0];
  }
  EXPECT_FALSE(run->isVisible());
  EXPECT_TRUE(wait_for([&] { return fs::exists(root / "args.txt"); }));
  EXPECT_EQ(read_file(root / "args.txt"), file.string() + "\n");
  EXPECT_FALSE(fs::exists(root / "x"));
  EXPECT_EQ(state().settings.run_history, std::vector<std::string>{typed});
  fs::current_path(before);
}

// A file whose name is not UTF-8 reaches the program under its own bytes;
// the review shows the byte that is not text as an escape.
TEST_F(ShortcutsAndRun, RunPassesTheFileNamesOwnBytes) {
  const fs::path file = root / "caf\xe9.txt";
  testing::write_bytes(file, "caf\xe9 text\n");
  ASSERT_TRUE(open_paths(state(), file.string()));
  focus_view0();
  QTest::keyClick(view0, Qt::Key_F5);
  auto* command = control_of<QComboBox>(7, 1);
  ASSERT_NE(command, nullptr);
  command->lineEdit()->clear();
  QTest::keyClicks(command->lineEdit(),
                   QString::fromStdString("cp $(FULL_CURRENT_PATH) \"$(CURRENT_DIRECTORY)/copy of $(FILE_NAME)\""));
  {
    testing::BoxAnswers answers({"Ejecutar"});
    click(control_of<QAbstractButton>(7, 10));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("caf\\x{e9}.txt\""), std::string::npos) << answers.texts[0];
  }
  const fs::path copy = root / "copy of caf\xe9.txt";
  ASSERT_TRUE(wait_for([&] { return fs::exists(copy); })) << host::host_state().status[0].toStdString();
  EXPECT_EQ(read_file(copy), "caf\xe9 text\n");
}

// A saved Run command, chosen from the Run menu, whose program cannot start,
// ends with a failure status or is killed: the status bar says so, in the
// interface's language.
TEST_F(ShortcutsAndRun, ASavedCommandThatFailsIsToldOnTheStatusBar) {
  struct Case {
    std::string command, english, spanish;
  };
  const Case cases[] = {
      {"/nonexistent/pellucor-tool $(FILE_NAME)",
       "The program could not start. No such file or directory: /nonexistent/pellucor-tool",
       "No se pudo iniciar el programa. No existe el archivo o la carpeta: /nonexistent/pellucor-tool"},
      {"sh -c 'exit 3'", "The program \"sh\" ended with the failure status 3.",
       "El programa «sh» terminó con el estado de error 3."},
      {"sh -c 'kill -KILL $$'", "The program \"sh\" was ended by the signal 9.",
       "El programa «sh» terminó por la señal 9."},
  };
  for (const bool spanish : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      state().settings.spanish = spanish;
      state().settings.user_commands = {UserCommand{MenuPlacement{}, "failing", 0, c.command}};
      refresh_menus(state());
      QAction* item = testing_support::find_menu_item(host::host_state().main->menuWidget(), kFirstUserCommandId);
      ASSERT_NE(item, nullptr);
      host::host_state().status[0].clear();
      {
        testing::BoxAnswers answers({"Ejecutar"});
        item->trigger();
        ASSERT_TRUE(wait_for([&] { return !answers.texts.empty(); }));
      }
      // The one-second tick, as the window's timer raises it, collects the end.
      const std::string expected = spanish ? c.spanish : c.english;
      EXPECT_TRUE(wait_for([&] {
        event(kEventTick, 0, 0, nullptr);
        return host::host_state().status[0].toStdString() == expected;
      })) << host::host_state().status[0].toStdString();
    }
  }
}

TEST_F(ShortcutsAndRun, ATwentyFirstCommandDropsTheOldestHistoryEntry) {
  std::vector<std::string>& history = state().settings.run_history;
  for (int i = 20; i >= 1; --i) history.push_back("true " + std::to_string(i));
  run_by_number("IDM_EXECUTE");
  auto* command = control_of<QComboBox>(7, 1);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->currentText(), "true 20");
  EXPECT_EQ(command->count(), 20);
  command->lineEdit()->clear();
  QTest::keyClicks(command->lineEdit(), "true 21");
  {
    testing::BoxAnswers answers({"Cancelar"});  // reviewed and declined: recorded all the same
    click(control_of<QAbstractButton>(7, 10));
    EXPECT_EQ(answers.texts.size(), 1u);
  }
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), "true 21");
  EXPECT_EQ(history.back(), "true 2");
  const std::string saved = read_file(root / "profile" / "config.json");
  EXPECT_NE(saved.find("true 21"), std::string::npos);
  EXPECT_EQ(saved.find("\"true 1\""), std::string::npos);
}

}  // namespace
}  // namespace pellucor
