#include "src/desktop/state_cell.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QTimer>
#include <QTest>
#include <QFileDialog>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <sstream>

#include "host/frame.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/file_io.h"
#include "src/profile.h"
#include "src/settings_store.h"
#include "src/udl_store.h"
#include "src/commands.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

int run(std::vector<std::string> args) {
  args.insert(args.begin(), "pellucor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return run_program(static_cast<int>(argv.size()), argv.data());
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-startup-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(Startup, TestSwitchEndsWithStatusTwo) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({"-n3", "--session-test", "--ui-test"}), 2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("--session-test", 0), 0u);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(Startup, AnOwnerThatNeverAnswersEndsWithStatusThreeAndABoxNamingTheFile) {
  // The profile is locked but no window publishes its marker: the hand-over
  // times out. The sender says so on standard error and, with a display, in
  // a box.
  std::string folder = (root / "busy").string();
  auto holder = open_locked_profile(folder);
  ASSERT_TRUE(holder.profile);
  testing_support::SeenBox seen;
  testing_support::answer_next_box(seen, testing_support::press_escape);
  ::testing::internal::CaptureStderr();
  const std::string file = (root / "b\xff.txt").string();
  EXPECT_EQ(run({"--profile", folder, file}), 3);
  std::string err = ::testing::internal::GetCapturedStderr();
  // The first line is ours, naming the file; the offscreen platform may add notes of its own.
  const std::string text = "La ventana del perfil no respondió. Vuelva a intentarlo o utilice -multiInst.";
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), "Pellucor \u00b7 " + text + " (" + display_path(file) + ")\n");
  EXPECT_EQ(seen.text, text + " (" + display_path(file) + ")");
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
}

TEST_F(Startup, NormalRunOwnsTheProfileUntilTheWindowCloses) {
  std::string folder = (root / "own").string();
  bool saw_window = false;
  // Waits for the window and its first one-second tick (a loaded machine may
  // take longer than a second to get there), for at most ten seconds.
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    host::HostState& hs = host::host_state();
    if (!hs.main) return;
    saw_window = hs.main->isVisible() && hs.slow_ticks >= 1;
    if (!saw_window && ++polls < 100) return;
    poll.stop();
    // -x and -y moved the window (under Wayland the compositor alone places windows).
    if (QGuiApplication::platformName() != "wayland") EXPECT_EQ(hs.main->pos(), QPoint(120, 80));
    // While the window runs, the profile is taken.
    auto other = open_locked_profile(folder);
    EXPECT_EQ(other.error.kind, ProfileErrorKind::Busy);
    hs.main->close();
  });
  poll.start(100);
  EXPECT_EQ(run({"--profile", folder, "-titleAdd=x", "-x120", "-y80"}), 0);
  EXPECT_TRUE(saw_window);
  // Closing the state released the lock.
  EXPECT_TRUE(open_locked_profile(folder).profile);
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Closes the main window once it shows and has had its first one-second
// tick (or after ten seconds); true when it showed.
std::shared_ptr<bool> close_window_once_shown() {
  auto shown = std::make_shared<bool>(false);
  auto* poll = new QTimer();
  auto polls = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, shown, polls] {
    host::HostState& hs = host::host_state();
    if (!hs.main) return;
    *shown = hs.main->isVisible() && hs.slow_ticks >= 1;
    if (!*shown && ++*polls < 100) return;
    poll->stop();
    poll->deleteLater();
    hs.main->close();
  });
  poll->start(100);
  return shown;
}

TEST_F(Startup, TheProfileIsPrivateAfterAFirstStartAndAfterAStartOnAnOlderOpenOne) {
  const mode_t mask = ::umask(022);
  for (bool older : {false, true}) {
    fs::path folder = root / (older ? "older" : "first");
    if (older) {
      fs::create_directories(folder);
      ::chmod(folder.c_str(), 0755);
      std::ofstream(folder / "config.json") << "{}";
      std::ofstream(folder / "session.json") << R"({"version":1,"active":0,"panes":[{},{}],"documents":{}})";
      ::chmod((folder / "config.json").c_str(), 0644);
      ::chmod((folder / "session.json").c_str(), 0644);
    }
    auto shown = close_window_once_shown();
    EXPECT_EQ(run({"--profile", folder.string()}), 0) << older;
    EXPECT_TRUE(*shown) << older;
    EXPECT_EQ(mode_of(folder), 0700u) << older;
    EXPECT_EQ(mode_of(folder / "config.json"), 0600u) << older;
    EXPECT_EQ(mode_of(folder / "session.json"), 0600u) << older;
    EXPECT_EQ(mode_of(folder / "profile.lock"), 0600u) << older;
  }
  ::umask(mask);
}

TEST_F(Startup, ASettingsFileThatCannotBeReadIsNamedInTheUsersLanguageAndLeftAsItWas) {
  struct Case {
    const char* what;
    std::string content;        // of config.json; empty: a sparse 200 MB file
    std::vector<std::string> args;
    const char* lang;           // LANG while it runs
    const char* reason;         // as the message gives it
    bool spanish;
  };
  const Case cases[] = {
      // The reader's own text, inside the box's words of either language.
      {"broken, -L", "{\n  \"font\": \"Mono", {"-Len"}, "es_ES.UTF-8", "EOF while parsing a string at line 2 column 15",
       false},
      {"broken, locale", "{\"tab\": 4,}", {}, "es_ES.UTF-8", "trailing comma at line 1 column 11", true},
      {"key twice, locale", R"({"view":{},"view":{}})", {}, "es_ES.UTF-8",
       "duplicate field `view` at line 1 column 17", true},
      {"key twice, -L", R"({"view":{},"view":{}})", {"-Len"}, "es_ES.UTF-8",
       "duplicate field `view` at line 1 column 17", false},
      {"too large, locale", "", {}, "en_GB.UTF-8", "El archivo JSON supera los 8 MiB", false},
  };
  const char* kept_lang = std::getenv("LANG");
  const std::string lang_before = kept_lang ? kept_lang : "";
  for (const Case& c : cases) {
    fs::path folder = root / "bad";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path config = folder / "config.json";
    if (c.content.empty()) {
      std::ofstream(config) << "{}";
      fs::resize_file(config, 200u << 20);
    } else {
      std::ofstream(config) << c.content;
    }
    const std::string before = read_bytes(config);
    setenv("LANG", c.lang, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    testing_support::SeenBox seen;
    testing_support::answer_next_box(seen, testing_support::press_escape);
    ::testing::internal::CaptureStderr();
    std::vector<std::string> args = {"--profile", folder.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), 3) << c.what;
    std::string err = ::testing::internal::GetCapturedStderr();

    const std::string message =
        c.spanish ? "No se pueden leer los ajustes de «config.json» en la carpeta " + folder.string() + ": " +
                        c.reason +
                        ".\nEl archivo no se ha modificado. Si lo aparta (con otro nombre o en otra carpeta), "
                        "Pellucor se iniciará con los ajustes predeterminados."
                  : "The settings in “config.json” in the folder " + folder.string() + " cannot be read: " + c.reason +
                        ".\nThe file has not been changed. Moving it aside (renaming it or moving it to another "
                        "folder) starts Pellucor with the default settings.";
    EXPECT_EQ(seen.text, message) << c.what;
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"OK"})) << c.what;
    std::string one_line = message;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), "Pellucor \u00b7 " + one_line + "\n") << c.what;
    EXPECT_EQ(read_bytes(config), before) << c.what;
    // Nothing else was written into the profile either.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.json", "profile.lock"})) << c.what;
  }
  if (kept_lang) setenv("LANG", lang_before.c_str(), 1);
  else unsetenv("LANG");
}


// Whether another program is the desktop's default for the file is asked of
// the desktop's tools (xdg-mime, a script that starts a dozen programs) only
// once the window has painted; the answer still reaches the File menu, whose
// "Open in Default Viewer" item it enables.
TEST_F(Startup, TheDefaultViewerIsAskedAfterTheFirstPaintAndItsAnswerEnablesTheMenuItem) {
  const fs::path bin = root / "bin", log = root / "xdg-mime.log";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-mime");
    script << "#!/bin/sh\necho \"$*\" >> '" << log.string() << "'\n"
           << "if [ \"$2\" = filetype ]; then echo text/x-viewer-check; else echo other-viewer.desktop; fi\n";
  }
  fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
  const std::string path_before = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path_before).c_str(), 1);
  const fs::path file = root / "notes.viewercheck";
  std::ofstream(file) << "text\n";

  // The first paint of the window: whether the desktop had been asked yet.
  struct FirstPaint : QObject {
    fs::path log;
    std::optional<bool> asked_before;
    bool eventFilter(QObject* object, QEvent* e) override {
      auto* widget = qobject_cast<QWidget*>(object);
      host::HostState& hs = host::host_state();
      if (!asked_before && e->type() == QEvent::Paint && widget && hs.main && widget->window() == hs.main)
        asked_before = fs::exists(log);
      return false;
    }
  } first_paint;
  first_paint.log = log;
  qApp->installEventFilter(&first_paint);
  bool enabled = false;
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    host::HostState& hs = host::host_state();
    if (hs.main && hs.main->isVisible()) {
      QAction* item = testing_support::find_menu_item(hs.main->menuWidget(),
                                                      command_entry_by_name("IDM_FILE_OPEN_DEFAULT_VIEWER")->num);
      enabled = item && item->isEnabled();
    }
    if (!enabled && ++polls < 100) return;
    poll.stop();
    if (hs.main) hs.main->close();
  });
  poll.start(100);
  EXPECT_EQ(run({"--profile", (root / "viewer").string(), file.string()}), 0);
  qApp->removeEventFilter(&first_paint);
  setenv("PATH", path_before.c_str(), 1);
  ASSERT_TRUE(first_paint.asked_before.has_value());
  EXPECT_FALSE(*first_paint.asked_before);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(read_bytes(log), "query filetype " + file.string() + "\nquery default text/x-viewer-check\n");
}

// A profile that left the User Defined Language dialog open shows it again,
// docked beside the editors, with the languages stored in the profile.
TEST_F(Startup, TheUserLanguageDialogLeftOpenShowsAgainWithTheStoredLanguages) {
  const std::string folder = (root / "udl").string();
  fs::create_directories(folder);
  Settings settings;
  settings.udl_panel = {true, true};
  ASSERT_TRUE(save_settings(folder, settings));
  UserLanguageState stored;
  ASSERT_TRUE(save_user_language(stored, folder, empty_user_language("Foo"), false));
  bool docked = false;
  std::string entries;
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    host::HostState& hs = host::host_state();
    if (!hs.main || !hs.main->isVisible()) {
      if (++polls < 100) return;
    } else if (QDialog* dialog = testing_support::dialog_of(11); dialog && dialog->isVisible()) {
      docked = dialog->parentWidget() == static_cast<QWidget*>(hs.main->frame());
      if (auto* list = testing_support::control_of<QComboBox>(11, 20006))
        for (int i = 0; i < list->count(); ++i) entries += list->itemText(i).toStdString() + "|";
    } else if (++polls < 100) {
      return;
    }
    poll.stop();
    if (hs.main) hs.main->close();
  });
  poll.start(100);
  EXPECT_EQ(run({"--profile", folder}), 0);
  EXPECT_TRUE(docked);
  EXPECT_EQ(entries, "User Defined Language|Markdown (preinstalled)|Markdown (preinstalled dark mode)|Foo|");
}

// A stored macro key that a command owns, as an older version or a hand
// edit left it, is dropped at the start with one line (the same under both
// language settings), and the quit saves it so; the key the rule allows stays.
TEST_F(Startup, AStoredMacroKeyACommandOwnsIsDroppedAtTheStartAndSaid) {
  const ShortcutCode alt_shift_8 = kShortcutAlt | kShortcutShift | '8', free_key = kShortcutCtrl | alt_shift_8;
  struct Case {
    const char* language;
    std::string line;
  };
  const Case cases[] = {{"-Les", "Atajo omitido: mymac (Alt+Shift+8)"}, {"-Len", "Atajo omitido: mymac (Alt+Shift+8)"}};
  for (const Case& c : cases) {
    const std::string folder = (root / c.language).string();
    fs::create_directories(folder);
    Settings settings;
    settings.macros = {SavedMacro{{}, "mymac", alt_shift_8, {Step::typed("x")}},
                       SavedMacro{{}, "kept", free_key, {Step::typed("y")}}};
    ASSERT_TRUE(save_settings(folder, settings));
    testing_support::SeenBox seen;
    testing_support::answer_next_box(seen, testing_support::press_escape);
    auto shown = close_window_once_shown();
    EXPECT_EQ(run({"--profile", folder, c.language}), 0) << c.language;
    EXPECT_TRUE(*shown) << c.language;
    EXPECT_EQ(seen.text, c.line) << c.language;
    auto saved = load_settings(folder);
    ASSERT_TRUE(saved) << c.language;
    ASSERT_EQ(saved->settings.macros.size(), 2u) << c.language;
    EXPECT_EQ(saved->settings.macros[0].key, 0) << c.language;
    EXPECT_EQ(saved->settings.macros[1].key, free_key) << c.language;
  }
}

// The disk takes no more bytes (a file-size limit of 0 stands for a full
// disk): the instance marker cannot be written. The start names the marker,
// in the interface's language, never the temporary file it was written
// through; and leaves no temporary file behind.
TEST_F(Startup, AMarkerTheDiskRefusesIsNamedItselfNotItsTemporaryFile) {
  if (QGuiApplication::platformName() == "wayland")
    GTEST_SKIP() << "the window's buffers under Wayland are files, which the size limit would refuse too";
  for (const char* language : {"-Les", "-Len"}) {
    const fs::path folder = root / language;
    fs::create_directories(folder);
    ASSERT_TRUE(save_settings(folder.string(), Settings{}));
    testing_support::SeenBox seen;
    testing_support::answer_next_box(seen, testing_support::press_escape);
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit full = before;
    full.rlim_cur = 0;
    auto* kept_handler = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const int status = run({"--profile", folder.string(), language});
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, kept_handler);
    EXPECT_EQ(status, 3) << language;
    const std::string marker = (folder / ".pellucor-instance").string();
    const std::string reason = std::string(language) == "-Les" ? "El archivo es demasiado grande" : "File too large";
    EXPECT_EQ(seen.text, reason + ": " + marker);
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind(".tmp", 0), 0u) << entry.path();
  }
}

// Runs the program on the profile with XDG_CONFIG_HOME at `config`; once its
// window shows, calls `shown`, then opens the Open dialog with Ctrl+O in the
// document, cancels it and closes the window. True when the dialog came.
bool run_cancelling_the_open_dialog(const fs::path& profile, const fs::path& config,
                                    const std::function<void()>& shown = {}) {
  const char* kept = std::getenv("XDG_CONFIG_HOME");
  const std::string config_before = kept ? kept : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  bool asked = false;
  QTimer poll;
  int polls = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    host::HostState& hs = host::host_state();
    if ((!hs.main || !hs.main->isVisible() || hs.slow_ticks < 1) && ++polls < 100) return;
    poll.stop();
    if (!hs.main) return;
    if (shown) shown();
    testing_support::on_next_modal<QFileDialog>([&asked](QFileDialog& files) {
      asked = true;
      files.reject();
    });
    QTest::keyClick(host::view_widget(0), Qt::Key_O, Qt::ControlModifier);
    hs.main->close();
  });
  poll.start(100);
  EXPECT_EQ(run({"--profile", profile.string()}), 0);
  if (kept) setenv("XDG_CONFIG_HOME", config_before.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  return asked;
}

// The file dialog's history of visited folders goes into the profile, whose
// folder only its user may read, not into the desktop's shared configuration
// folder as a file others may read.
TEST_F(Startup, TheFileDialogKeepsItsHistoryInTheProfile) {
  const fs::path config = root / "config", folder = root / "profile";
  fs::create_directories(config);
  EXPECT_TRUE(run_cancelling_the_open_dialog(folder, config));
  EXPECT_TRUE(fs::exists(folder / "QtProject.conf"));
  std::vector<std::string> shared;
  for (const auto& entry : fs::recursive_directory_iterator(config)) shared.push_back(entry.path().string());
  EXPECT_EQ(shared, std::vector<std::string>{});
}

// The profile's files that hold the user's texts (an older profile's at
// 0644, as a copy from another install leaves them) are closed to the others
// once the profile is open, before anything is saved; the file dialog's
// history is written 0600 from its first write on. Other files of the
// profile, and a file outside it that a link in it leads to, keep their modes.
TEST_F(Startup, TheFilesOfTheUsersTextsAndHistoryAreHisAloneFromTheStart) {
  const mode_t mask = ::umask(022);
  const fs::path outside = root / "outside.json";
  std::ofstream(outside) << "{}";
  ::chmod(outside.c_str(), 0644);
  for (bool older : {false, true}) {
    SCOPED_TRACE(older ? "older profile" : "first start");
    const fs::path folder = root / (older ? "older" : "first");
    struct File {
      const char* name;
      std::string text;
      mode_t running;  // while the window runs, before any save
    } files[] = {
        {"config.json", "{}", 0600},
        {"session.json", R"({"version":1,"active":0,"panes":[{},{}],"documents":{}})", 0600},
        {"QtProject.conf", "[FileDialog]\n", 0600},
        {"notes.txt", "not the program's", 0644},
    };
    if (older) {
      fs::create_directories(folder);
      for (const File& file : files) {
        std::ofstream(folder / file.name) << file.text;
        ::chmod((folder / file.name).c_str(), 0644);
      }
      fs::create_symlink(outside, folder / "Pellucor.preferences.json");
    }
    std::map<std::string, mode_t> running;
    // The Open dialog, cancelled, writes the history.
    EXPECT_TRUE(run_cancelling_the_open_dialog(folder, root / "config", [&] {
      for (const File& file : files)
        if (fs::exists(folder / file.name)) running[file.name] = mode_of(folder / file.name);
    }));
    if (older)
      for (const File& file : files) EXPECT_EQ(running[file.name], file.running) << file.name;
    EXPECT_EQ(mode_of(folder / "QtProject.conf"), 0600u);
    EXPECT_EQ(mode_of(outside), 0644u);
    if (older) EXPECT_EQ(mode_of(folder / "notes.txt"), 0644u);
  }
  ::umask(mask);
}

}  // namespace
}  // namespace pellucor
