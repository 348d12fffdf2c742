// Saving in the real window, as a person meets it: a file deleted behind its
// tab is noticed on the tick, and only Save As writes it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/documents/documents.h"
#include "engine/src/editing.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/window/editor_views.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/file_dialogs.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/popup_menus.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::press_key;
using testing_support::view_text;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the window's loop and, every 100 ms, the first step that is not done
// yet; a step returns true when it is done. Ends after the last step, or
// after `limit` polls, closing the window.
void run_steps(std::vector<std::function<bool()>> steps, int limit = 100) {
  host::HostState& hs = host::host_state();
  auto* poll = new QTimer(hs.main);
  auto next = std::make_shared<size_t>(0);
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [=, &hs] {
    while (*next < steps.size() && steps[*next]()) ++*next;
    if (*next < steps.size() && ++*polls < limit) return;
    poll->stop();
    poll->deleteLater();
    hs.main->close();
  });
  poll->start(100);
  host::run_message_loop(0);
  EXPECT_EQ(*next, steps.size()) << "steps done";
}

class FilesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-files-window-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    take_app_state().reset();
    fs::remove_all(root);
  }
  // The window with the file, holding "kept\n", open in its one tab.
  static void open_window_on(const fs::path& file, bool spanish) {
    std::ofstream(file) << "kept\n";
    auto state = std::make_unique<AppState>();
    state->settings.spanish = spanish;
    ASSERT_TRUE(open_paths(*state, file.string()));
    state->settings_lookup = build_settings_lookup(Profile::Windows, {});
    install_app_state(std::move(state));
  }
  fs::path root;
};

// A file deleted behind its tab, opened or brought back with its unsaved
// text by the session: the tick says it went; Ctrl+S, Save All and the save
// asked for when the tab is closed refuse to make it again, write nothing
// and keep the text; Save As onto the same name, whose dialog the person
// answers, makes it.
TEST_F(FilesWindow, AFileDeletedBehindItsTabIsMadeAgainOnlyBySaveAs) {
  enum class Way { CtrlS, SaveAll, Close };
  struct Case {
    Way way;
    bool restored;  // the tab came back from the session with its unsaved text
    bool spanish;
  } cases[] = {
      {Way::CtrlS, false, false}, {Way::CtrlS, false, true}, {Way::SaveAll, false, false},
      {Way::Close, false, true},  {Way::CtrlS, true, false},
  };
  for (const Case& c : cases) {
    const char* way = c.way == Way::CtrlS ? "Ctrl+S" : c.way == Way::SaveAll ? "Save All" : "close";
    SCOPED_TRACE(std::string(way) + (c.restored ? " restored" : "") + (c.spanish ? " es" : " en"));
    const fs::path file = root / "notes.txt";
    if (c.restored) {
      // The file opened and typed into, its unsaved text kept by the
      // session and brought back into a new window.
      std::ofstream(file) << "kept\n";
      auto before = std::make_unique<AppState>();
      ASSERT_TRUE(open_paths(*before, file.string()));
      insert_text(pane_view(0), "r");
      const std::string session = (root / "session.json").string();
      ASSERT_TRUE(save_session(*before, session));
      before.reset();
      auto state = std::make_unique<AppState>();
      state->settings.spanish = c.spanish;
      state->instance.folder = root.string();
      ASSERT_TRUE(load_session(*state, session));
      ASSERT_EQ(view_text(0), "rkept\n");
      state->settings_lookup = build_settings_lookup(Profile::Windows, {});
      install_app_state(std::move(state));
    } else {
      open_window_on(file, c.spanish);
    }
    QWidget* view0 = host::view_widget(0);
    host::HostState& hs = host::host_state();
    // The box of the close asks first; every box is answered by its first button.
    testing::BoxAnswers answers(c.way == Way::Close ? std::vector<std::string>{"Guardar", "OK"}
                                                    : std::vector<std::string>{"OK"});
    const std::string note = c.spanish ? "notes.txt · Eliminado en disco. Use Guardar como…"
                                       : "notes.txt · Deleted on disk. Use Save As…";
    // One wording, whatever the language.
    const std::string refused = file.string() + " · El archivo cambió o desapareció en el disco. Recargue o use Guardar como…";
    std::string shown;
    run_steps({
        [&] {
          view0->setFocus();
          press_key(view0, Qt::Key_A, Qt::NoModifier, "a");
          shown = view_text(0);
          fs::remove(file);
          return true;
        },
        // The one-second tick finds the file gone and says so.
        [&] { return hs.status[0].toStdString() == note; },
        [&] {
          if (c.way == Way::CtrlS) {
            press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          } else {
            const char* command = c.way == Way::SaveAll ? "IDM_FILE_SAVEALL" : "IDM_FILE_CLOSE";
            EXPECT_EQ(testing_support::choose_menu_command(command), nullptr);
          }
          return true;
        },
        [&] { return answers.texts.size() == (c.way == Way::Close ? 2u : 1u); },
    });
    ASSERT_EQ(answers.texts.size(), c.way == Way::Close ? 2u : 1u) << (answers.texts.empty() ? "" : answers.texts[0]);
    EXPECT_EQ(answers.texts.back(), refused);
    EXPECT_FALSE(fs::exists(file)) << "written again";
    // The text stays in its tab, unsaved.
    EXPECT_EQ(shown, c.restored ? "arkept\n" : "akept\n");
    EXPECT_EQ(view_text(0), shown);
    EXPECT_EQ(hs.main->windowTitle().toStdString(), "*" + file.string() + " - Pellucor");

    // Save As onto the same name, typed into its dialog.
    testing_support::choose_in_file_dialog(file.string());
    run_steps({[&] {
      EXPECT_EQ(testing_support::choose_menu_command("IDM_FILE_SAVEAS"), nullptr);
      return true;
    }});
    EXPECT_EQ(answers.texts.size(), c.way == Way::Close ? 2u : 1u) << answers.texts.back();
    EXPECT_EQ(read_bytes(file), shown);
    EXPECT_EQ(hs.main->windowTitle().toStdString(), file.string() + " - Pellucor");  // no unsaved mark
    take_app_state().reset();
    fs::remove(file);
  }
}

// File › Open with several names typed in the name field, each in quotes:
// every one opens, in the order typed, whatever the dialog's list selected
// as the keys went in.
TEST_F(FilesWindow, OpenTakesEveryNameTypedInQuotes) {
  fs::create_directories(root / "in");
  for (const char* name : {"f1.txt", "f2.txt", "f3.txt"}) std::ofstream(root / "in" / name) << name;
  const QStringList rows[] = {{"\"f1.txt\" \"f2.txt\""}, {"\"f3.txt\" \"f1.txt\""}};
  const std::vector<std::string> opened[] = {{"f1.txt", "f2.txt"}, {"f3.txt", "f1.txt"}};
  for (size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(rows[r].join(' ').toStdString());
    open_window_on(root / "start.txt", false);
    testing_support::type_into_file_dialog({QString::fromStdString((root / "in").string()), rows[r][0]}, "Open");
    run_steps({
        [] { return host::host_state().main->menuWidget() != nullptr; },
        [&] {
          EXPECT_STREQ(testing_support::choose_menu_command("IDM_FILE_OPEN"), nullptr);
          return true;
        },
    });
    std::vector<std::string> names;
    const AppState& state = *state_cell_access()->state;
    for (const Tab& tab : state.panes[0].tabs) {
      const Document& document = state.documents.at(tab.document);
      if (document.disk) names.push_back(fs::path(document.disk->path).filename().string());
    }
    std::vector<std::string> want{"start.txt"};
    want.insert(want.end(), opened[r].begin(), opened[r].end());
    EXPECT_EQ(names, want);
    take_app_state().reset();
  }
}

// Ctrl+S on a file whose folder was removed behind its tab: the box names
// the file the person saves, gone with its folder, never the temporary file
// a save writes beside it.
TEST_F(FilesWindow, ASaveIntoAFolderGoneNamesTheFile) {
  for (const bool spanish : {true, false}) {
    SCOPED_TRACE(spanish ? "es" : "en");
    const fs::path folder = root / (spanish ? "es" : "en");
    const fs::path file = folder / "d.txt";
    fs::create_directories(folder);
    open_window_on(file, spanish);
    QWidget* view0 = host::view_widget(0);
    testing::BoxAnswers answers({"OK"});
    run_steps({
        [&] {
          view0->setFocus();
          press_key(view0, Qt::Key_A, Qt::NoModifier, "a");
          fs::remove_all(folder);
          press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          return true;
        },
        [&] { return !answers.texts.empty(); },
    });
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0],
              file.string() + " · El archivo cambió o desapareció en el disco. Recargue o use Guardar como…");
    EXPECT_EQ(view_text(0), "akept\n");  // the text stays in its tab
    take_app_state().reset();
  }
}

// Ctrl+S on a tab whose view lost its text without an edit (as a load the
// editor had no room for once left it: empty, at its save point) is refused,
// and the file keeps its bytes; the same empty view reached by deleting the
// text is saved as the empty file the person asked for.
TEST_F(FilesWindow, AnEmptyViewIsWrittenOverItsFileOnlyWhenTheTextWasDeleted) {
  struct Case {
    bool deleted;  // Ctrl+A and Delete, or the text gone without an edit
    bool spanish;
    const char* told;
    const char* after;
  } cases[] = {
      {false, false, "The editor does not hold this file's text", "kept\n"},
      {false, true, "El editor no tiene el texto de este archivo", "kept\n"},
      {true, false, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deleted ? "deleted" : "lost") + (c.spanish ? " es" : " en"));
    const fs::path file = root / "e.txt";
    open_window_on(file, c.spanish);
    QWidget* view0 = host::view_widget(0);
    testing::BoxAnswers answers({"OK"});
    run_steps({
        [&] {
          view0->setFocus();
          if (c.deleted) {
            press_key(view0, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
            press_key(view0, Qt::Key_Delete, Qt::NoModifier);
          } else {
            host::send_view_message(0, 2012 /* SCI_SETUNDOCOLLECTION */, 0, 0);
            host::send_view_message(0, 2004 /* SCI_CLEARALL */, 0, 0);
            host::send_view_message(0, 2012 /* SCI_SETUNDOCOLLECTION */, 1, 0);
            host::send_view_message(0, 2014 /* SCI_SETSAVEPOINT */, 0, 0);
          }
          press_key(view0, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          return true;
        },
        [&] { return !c.told || !answers.texts.empty(); },
    });
    if (c.told) {
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_NE(answers.texts[0].find(c.told), std::string::npos) << answers.texts[0];
    } else {
      EXPECT_TRUE(answers.texts.empty());
    }
    EXPECT_EQ(read_bytes(file), c.after);
    take_app_state().reset();
  }
}

// Archivo › Mover a la papelera, as a person on a new account meets it.
class TrashFromTheMenu : public FilesWindow {
 protected:
  void SetUp() override {
    FilesWindow::SetUp();
    saved_home = getenv("HOME") ? getenv("HOME") : "";
    saved_data = getenv("XDG_DATA_HOME") ? std::optional<std::string>(getenv("XDG_DATA_HOME")) : std::nullopt;
    saved_cwd = fs::current_path();
    // A home without .local/share, and a working folder holding files/, as
    // the start of a program from a folder of the person's own may be.
    home = root / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    fs::create_directories(root / "work" / "files");
    fs::current_path(root / "work");
  }
  void TearDown() override {
    fs::current_path(saved_cwd);
    setenv("HOME", saved_home.c_str(), 1);
    if (saved_data) setenv("XDG_DATA_HOME", saved_data->c_str(), 1);
    host::host_state().main->hide();
    FilesWindow::TearDown();
  }

  // The window on the file, the command chosen in the menu bar and its
  // question answered "Mover a la papelera"; then any box answered "OK".
  // The texts of the boxes.
  std::vector<std::string> trash_from_the_menu(const fs::path& file) {
    open_window_on(file, true);
    host::host_state().main->show();
    refresh_menus(*state_cell_access()->state);
    testing::BoxAnswers answers({"Mover a la papelera", "OK"});
    const char* wrong = testing_support::choose_menu_command("IDM_FILE_DELETE");
    EXPECT_EQ(wrong, nullptr) << wrong;
    return answers.texts;
  }
  // Whether a tab of the window holds the file.
  static bool tab_holds(const fs::path& file) {
    AppState& state = *state_cell_access()->state;
    for (const Pane& pane : state.panes)
      for (const Tab& tab : pane.tabs) {
        const Document& document = state.documents.at(tab.document);
        if (document.disk && document.disk->path == file.string()) return true;
      }
    return false;
  }
  static unsigned mode_of(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // The lines of the info file of a trashed file.
  static std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  static void expect_info(const fs::path& info, const std::string& path_value) {
    const std::vector<std::string> lines = lines_of(info);
    ASSERT_EQ(lines.size(), 3u) << info;
    EXPECT_EQ(lines[0], "[Trash Info]");
    EXPECT_EQ(lines[1], "Path=" + path_value);
    EXPECT_TRUE(std::regex_match(lines[2], std::regex("DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")))
        << lines[2];
  }

  fs::path home;
  std::string saved_home;
  std::optional<std::string> saved_data;
  fs::path saved_cwd;
};

// The file goes to the home trash, made with its folders (0700) where the
// account had none, and its tab closes; nothing is put beside the working
// folder. A home trash that cannot be made keeps the file and its tab, and
// the box says why.
TEST_F(TrashFromTheMenu, AFileInTheHomeFileSystemGoesToTheHomeTrashMadeForIt) {
  const fs::path file = fs::canonical(root / "work" / "files") / "trashme.txt";
  EXPECT_EQ(trash_from_the_menu(file).size(), 1u);  // the question alone
  const fs::path trash = home / ".local" / "share" / "Trash";
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(read_bytes(trash / "files" / "trashme.txt"), "kept\n");
  expect_info(trash / "info" / "trashme.txt.trashinfo", file.string());
  for (const fs::path& made : {home / ".local", home / ".local" / "share", trash, trash / "files", trash / "info"})
    EXPECT_EQ(mode_of(made), 0700u) << made;
  EXPECT_FALSE(tab_holds(file));
  // Closing its tab does not put the file back in the recent list.
  for (const RecentFile& entry : recent_files(*state_cell_access()->state)) EXPECT_NE(entry.path, file.string());
  const std::vector<fs::path> beside = {root / "work" / "files" / "trashme.txt-0001", root / "work" / "info"};
  for (const fs::path& wrong : beside) EXPECT_FALSE(fs::exists(wrong)) << wrong;
  take_app_state().reset();

  // The same name trashed again gets a name of its own; the first stays.
  EXPECT_EQ(trash_from_the_menu(file).size(), 1u);
  EXPECT_EQ(read_bytes(trash / "files" / "trashme.2.txt"), "kept\n");
  expect_info(trash / "info" / "trashme.2.txt.trashinfo", file.string());
  EXPECT_TRUE(fs::exists(trash / "files" / "trashme.txt"));
  take_app_state().reset();

  // A home trash that is a file: refused, and the file stays in its tab.
  fs::remove_all(home / ".local");
  fs::create_directories(home / ".local" / "share");
  testing::write_bytes(trash, "not a folder");
  const std::vector<std::string> boxes = trash_from_the_menu(file);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].rfind("El archivo no se movi\u00f3 a la papelera.\nLa papelera " + trash.string() +
                               " no se puede usar.",
                           0),
            0u)
      << boxes[1];
  EXPECT_EQ(read_bytes(file), "kept\n");
  EXPECT_TRUE(tab_holds(file));
}

// A file on another file system (a tmpfs) goes to that file system's own
// trash, $topdir/.Trash-$uid, with its path relative to the top folder.
TEST_F(TrashFromTheMenu, AFileOnAnotherFileSystemGoesToThatFileSystemsTrash) {
  const fs::path top = "/dev/shm";
  struct stat here{}, there{};
  if (::stat(top.c_str(), &there) != 0 || ::stat(home.c_str(), &here) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  std::string pattern = (top / "pellucor-trash-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const fs::path trash = top / (".Trash-" + std::to_string(::geteuid()));
  const bool had_trash = fs::exists(trash);
  // A name no other run uses, so that the trashed file's name is known.
  const std::string name = folder.filename().string() + ".txt";
  const fs::path named = folder / name;
  EXPECT_EQ(trash_from_the_menu(named).size(), 1u);
  EXPECT_FALSE(fs::exists(named));
  EXPECT_EQ(read_bytes(trash / "files" / name), "kept\n");
  expect_info(trash / "info" / (name + ".trashinfo"), folder.filename().string() + "/" + name);
  EXPECT_FALSE(fs::exists(home / ".local")) << "nothing goes to the home trash";
  EXPECT_FALSE(tab_holds(named));
  if (!had_trash) {
    EXPECT_EQ(mode_of(trash), 0700u);
    EXPECT_EQ(mode_of(trash / "files"), 0700u);
    EXPECT_EQ(mode_of(trash / "info"), 0700u);
  }
  fs::remove(trash / "files" / name);
  fs::remove(trash / "info" / (name + ".trashinfo"));
  std::error_code ec;
  if (!had_trash)
    for (const fs::path& empty : {trash / "files", trash / "info", trash}) fs::remove(empty, ec);
  fs::remove_all(folder);
}

// A backslash is a character of a file name here: the file "a\b.txt" and
// the file b.txt of the folder a open in two tabs, and once both are closed
// the File menu, opened at once, lists both.
TEST_F(FilesWindow, ABackslashNamesAnotherFileThanASlash) {
  const fs::path slash = root / "a" / "b.txt", backslash = root / "a\\b.txt";
  fs::create_directories(root / "a");
  std::ofstream(slash) << "slash\n";
  std::ofstream(backslash) << "backslash\n";
  open_window_on(root / "start.txt", false);
  const auto tab_names = [] {
    std::vector<std::string> names;
    for (const auto& tab : host::host_state().tabs[0]) names.push_back(tab.name.toStdString());
    return names;
  };
  std::vector<std::string> opened;
  testing_support::ShownMenu file_menu;
  QWidget* view0 = host::view_widget(0);
  run_steps({
      [] { return host::host_state().main->menuWidget() != nullptr; },
      [&] {
        testing_support::type_into_file_dialog({QString::fromStdString(backslash.string())}, "Open");
        EXPECT_STREQ(testing_support::choose_menu_command("IDM_FILE_OPEN"), nullptr);
        testing_support::type_into_file_dialog({QString::fromStdString(slash.string())}, "Open");
        EXPECT_STREQ(testing_support::choose_menu_command("IDM_FILE_OPEN"), nullptr);
        return true;
      },
      [&] {
        opened = tab_names();
        view0->setFocus();
        press_key(view0, Qt::Key_W, Qt::ControlModifier, QString(QChar(23)));
        press_key(view0, Qt::Key_W, Qt::ControlModifier, QString(QChar(23)));
        return true;
      },
      [&] { return tab_names() == std::vector<std::string>{"start.txt"}; },
      [&] {
        auto* bar = qobject_cast<QMenuBar*>(host::host_state().main->menuWidget());
        file_menu = testing_support::menu_shown_by(
            [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().value(0)).center()); });
        return true;
      },
  });
  EXPECT_EQ(opened, (std::vector<std::string>{"start.txt", "a\\b.txt", "b.txt"}));
  // b.txt closed first, then the tab shown after it.
  const QString first = "&1: " + QString::fromStdString(backslash.string());
  const QString second = "&2: " + QString::fromStdString(slash.string());
  EXPECT_TRUE(file_menu.enabled.contains(first) && file_menu.enabled.contains(second))
      << file_menu.texts.join(" | ").toStdString();
  take_app_state().reset();
}

// Ctrl+S on an untitled document: the Save dialog's name field holds the
// tab's name as it stands, under the type of its language; accepted as it
// stands, the name gets that type's extension.
TEST_F(FilesWindow, SaveProposesTheUntitledNameAsItStands) {
  struct Case {
    bool spanish;
    int new_tabs;  // Ctrl+N typed before
    const char* proposed;
    const char* written;
  } cases[] = {{false, 0, "new 1", "new 1.txt"}, {true, 1, "nuevo2", "nuevo2.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    auto state = std::make_unique<AppState>();
    state->settings.spanish = c.spanish;
    state->settings.directory_mode = 2;  // the dialog starts in the test's folder
    state->settings.directory = root;
    QWidget* view0 = testing_support::show_window_with_new_document(std::move(state));
    std::string proposed, type;
    run_steps({
        [&] {
          for (int i = 0; i < c.new_tabs; ++i) press_key(view0, Qt::Key_N, Qt::ControlModifier, QString(QChar(14)));
          press_key(host::view_widget(0), Qt::Key_A, Qt::NoModifier, "a");
          testing_support::on_next_modal<QFileDialog>([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
            proposed = name->text().toStdString();
            type = dialog.findChild<QComboBox*>("fileTypeCombo")->currentText().toStdString();
            name->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(name, Qt::Key_Return);
          });
          press_key(host::view_widget(0), Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
          return true;
        },
        [&] { return fs::exists(root / c.written); },
    });
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(type, "Normal text file (*.txt)");  // the languages keep their own names
    EXPECT_EQ(read_bytes(root / c.written), "a");
    take_app_state().reset();
  }
}

}  // namespace
}  // namespace pellucor
