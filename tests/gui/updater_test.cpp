// Updates in the window, against the local HTTPS server of
// tests/update_server.h: the update command chosen in the menu shows the
// newer version, its download shows its progress and ends verified and shown
// in its folder, a package of another digest is refused and removed, Cancel
// stops a download, and the proxy dialog keeps what is typed into it. A
// server that lies about the size (more bytes, fewer, an absurd size) gets
// its package refused and removed; one that stalls on the catalogue leaves
// the window answering, and closing the dialog ends the check.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "src/desktop/commands/menus.h"
#include "src/desktop/updates/proxy_dialog.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/updates/updater.h"
#include "src/file_io.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/update_server.h"

// Showing a file in its folder goes to the freedesktop file manager over the
// session bus when there is one; this run has none, so the folder is opened
// by the desktop's opener, xdg-open, which the test writes.
[[maybe_unused]] const bool no_session_bus = [] { return unsetenv("DBUS_SESSION_BUS_ADDRESS") == 0; }();

class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using testing_support::control_of;
using testing_support::dialog_of;

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

void click(QAbstractButton* button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string label_text(int32_t kind, int32_t id) {
  auto* label = control_of<QLabel>(kind, id);
  return label ? label->text().toStdString() : "<none>";
}

std::string button_text(int32_t kind, int32_t id) {
  auto* button = control_of<QAbstractButton>(kind, id);
  return button ? button->text().toStdString() : "<none>";
}

// Types the path into the next save dialog and accepts it, as a person would.
void save_as(const fs::path& path) {
  testing_support::on_next_modal<QFileDialog>([path](QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    name->setText(QString::fromStdString(path.string()));
    QTest::keyClick(name, Qt::Key_Return);
  });
}

class UpdaterWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(server_.start(fs::temp_directory_path() / ("pellucor-gui-update-" + std::to_string(::getpid()))), "");
  }
  static void TearDownTestSuite() { server_.stop(); }

  void SetUp() override {
    char folder[] = "/tmp/pellucor-gui-updater-XXXXXX";
    root = ::mkdtemp(folder);
    profile = root / "profile";
    downloads = root / "downloads";
    fs::create_directories(profile);
    fs::create_directories(downloads);
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, &opened, "open");
    saved_path = getenv("PATH") ? getenv("PATH") : "";
    fs::create_directories(root / "programs");
    setenv("PATH", ((root / "programs").string() + ":" + saved_path).c_str(), 1);
    opener_ends_with(0);
  }
  void TearDown() override {
    for (int32_t kind : {kUpdateDialogKind, kProxyDialogKind})
      if (host::is_dialog_open(kind)) host::close_dialog(kind);
    take_app_state().reset();
    host::host_state().main->hide();
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
    setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(root);
  }

  // The desktop's opener, as the test writes it: it notes what it was asked
  // to open and ends with `status` (3: xdg-open's "no method available").
  void opener_ends_with(int status) {
    const fs::path script = root / "programs" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (root / "programs" / "opened.log").string()
                          << "'\nexit " << status << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  // What the opener was asked to open, one line each.
  std::string opened_folders() const {
    auto log = read_whole_file((root / "programs" / "opened.log").string());
    return log ? *log : "";
  }

  // Serves version 0.3.0 under /gate/<feed>/ with a package of 4000 bytes
  // whose announced digest is `sha` (the real one when empty); `gated` holds
  // back its second half until release().
  std::string publish(const std::string& feed, bool gated, const std::string& sha = "") {
    std::string package(4000, '\0');
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 31 + 5);
    const std::string name = update_package_name("0.3.0");
    const fs::path folder = server_.served() / feed;
    fs::remove_all(folder);
    testing::write_served_file(folder / name, package);
    testing::write_served_file(
        folder / "catalogue.json",
        testing::catalogue_text("0.3.0", testing::package_entry(name, package.size(),
                                                                sha.empty() ? sha256_hex(sha256_of_bytes(package)) : sha)));
    feed_ = feed;
    if (!gated) release();
    return package;
  }
  void release() { testing::write_served_file(server_.served() / feed_ / "release", ""); }

  // The window with a profile whose updates.json names the feed's catalogue,
  // or the catalogue at `source` on the server.
  QWidget* open_window(const std::string& source = "") {
    testing::write_served_file(
        profile / "updates.json",
        R"({"source":")" + server_.address(source.empty() ? "/gate/" + feed_ + "/catalogue.json" : source) + R"("})");
    auto fresh = std::make_unique<AppState>();
    fresh->instance.folder = profile.string();
    fresh->default_profile_folder = profile.string();
    fresh->settings.spanish = false;
    fresh->update_transport.ca_file = server_.ca_file();
    load_update_state(*fresh);
    EXPECT_TRUE(fresh->update_state);
    QWidget* view = testing_support::show_window_with_new_document(std::move(fresh));
    refresh_menus(state());
    return view;
  }

  AppState& state() { return *state_cell_access()->state; }

  // Lets the window run, with the one-second tick raised at once each turn,
  // until `done` holds (or gives up after a long while).
  bool tick_until(const std::function<bool()>& done,
                  std::chrono::steady_clock::duration limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      QApplication::processEvents();
      event(13, 0, 0, nullptr);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // The menu's update command, up to the newer version shown.
  void check_from_menu() {
    ASSERT_EQ(testing_support::choose_menu_command("IDM_UPDATE_ZID"), nullptr);
    QDialog* dialog = dialog_of(kUpdateDialogKind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), state().settings.spanish ? "Actualizar Pellucor" : "Update Pellucor");
    ASSERT_TRUE(tick_until([&] { return state().update_offer.has_value(); })) << label_text(kUpdateDialogKind, 4);
  }

  std::vector<std::string> left_in_downloads() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(downloads)) names.push_back(e.path().filename().string());
    return names;
  }

  static inline testing::UpdateTestServer server_;
  std::string feed_;
  fs::path root, profile, downloads;
  std::string saved_path;
  OpenedUrls opened;
};

TEST_F(UpdaterWindow, TheOfferIsDownloadedWithProgressVerifiedAndShownInItsFolder) {
  const std::string package = publish("good", true);
  open_window();
  check_from_menu();
  const UpdateOffer offer = *state().update_offer;
  EXPECT_EQ(label_text(kUpdateDialogKind, 4),
            "Pellucor 0.3.0     (Installed 0.2.0)\n" + update_package_name("0.3.0") + "   ·   4000 bytes");
  ASSERT_NE(control_of<QLineEdit>(kUpdateDialogKind, 5), nullptr);
  EXPECT_EQ(control_of<QLineEdit>(kUpdateDialogKind, 5)->text().toStdString(), sha256_hex(sha256_of_bytes(package)));
  EXPECT_EQ(button_text(kUpdateDialogKind, 1), "Download…");
  EXPECT_EQ(button_text(kUpdateDialogKind, 2), "Close");

  const fs::path target = downloads / offer.file;
  save_as(target);
  click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
  EXPECT_EQ(button_text(kUpdateDialogKind, 2), "Cancel");
  EXPECT_EQ(control_of<QAbstractButton>(kUpdateDialogKind, 1), nullptr);
  // The server holds back the second half: the dialog shows the first.
  ASSERT_TRUE(tick_until([&] { return label_text(kUpdateDialogKind, 4) == update_progress_text(offer, 2000); }))
      << label_text(kUpdateDialogKind, 4);
  EXPECT_NE(label_text(kUpdateDialogKind, 4).find("50 %"), std::string::npos);
  EXPECT_FALSE(fs::exists(target));

  release();
  ASSERT_TRUE(tick_until([&] { return !state().update_worker.running(); }));
  EXPECT_EQ(label_text(kUpdateDialogKind, 4),
            "Size and SHA-256 verified. Open the package to install it.\n\n" + target.string());
  EXPECT_EQ(button_text(kUpdateDialogKind, 2), "Close");
  EXPECT_EQ(read_whole_file(target.string()).value(), package);
  EXPECT_EQ(left_in_downloads(), std::vector<std::string>{offer.file});
  ASSERT_TRUE(tick_until([&] { return !opened_folders().empty(); }));
  EXPECT_EQ(opened_folders(), downloads.string() + "\n");

  click(control_of<QAbstractButton>(kUpdateDialogKind, 2));
  EXPECT_FALSE(host::is_dialog_open(kUpdateDialogKind));
}

// A verified package whose folder no file manager can show (the desktop's
// opener ends with xdg-open's "no method available", 3, or "the action
// failed", 4): the window's status bar says so, in the interface's language.
TEST_F(UpdaterWindow, AVerifiedPackageWhoseFolderNothingCanShowIsToldInTheWindow) {
  struct Case {
    int status;
    bool spanish;
    const char* told;
  } cases[] = {
      {3, false, "No file manager is available to show the folder."},
      {3, true, "No hay ning\u00fan gestor de archivos que muestre la carpeta."},
      {4, false, "The folder was not shown (status 4)."},
  };
  publish("no-file-manager", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + (c.spanish ? " es" : " en"));
    opener_ends_with(c.status);
    fs::remove(root / "programs" / "opened.log");
    open_window();
    state().settings.spanish = c.spanish;
    refresh_menus(state());
    check_from_menu();
    const fs::path target = downloads / state().update_offer->file;
    save_as(target);
    click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
    ASSERT_TRUE(tick_until([&] { return !state().update_worker.running(); }));
    EXPECT_TRUE(fs::exists(target)) << label_text(kUpdateDialogKind, 4);
    const auto status = [] { return host::host_state().status[0].toStdString(); };
    EXPECT_TRUE(tick_until([&] { return status() == c.told; }, std::chrono::seconds(10))) << status();
    EXPECT_EQ(opened_folders(), downloads.string() + "\n");
    host::close_dialog(kUpdateDialogKind);
    take_app_state().reset();
    fs::remove(target);
  }
}

// The version the offer says is installed is the one About names: the
// update check compares the catalogue's version with the program's own.
TEST_F(UpdaterWindow, TheInstalledVersionOfTheOfferIsTheOneAboutNames) {
  publish("about", false);
  open_window();
  check_from_menu();
  const std::string offer = label_text(kUpdateDialogKind, 4);
  const std::string mark = "(Installed ";
  const size_t at = offer.find(mark);
  ASSERT_NE(at, std::string::npos) << offer;
  const std::string installed = offer.substr(at + mark.size(), offer.find(')', at) - at - mark.size());
  click(control_of<QAbstractButton>(kUpdateDialogKind, 2));

  testing_support::SeenBox about;
  testing_support::answer_next_box(about, [](QMessageBox& box) { box.accept(); });
  ASSERT_EQ(testing_support::choose_menu_command("IDM_ABOUT"), nullptr);
  EXPECT_EQ(about.text, "Pellucor " + installed + "\nEditor de texto y de c\u00F3digo fuente.");
}

TEST_F(UpdaterWindow, APackageOfAnotherDigestIsRefusedAndRemoved) {
  publish("digest", false, std::string(64, 'e'));
  open_window();
  check_from_menu();
  const fs::path target = downloads / "package.tar.gz";
  save_as(target);
  click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
  ASSERT_TRUE(tick_until([&] { return !state().update_worker.running(); }));
  EXPECT_EQ(label_text(kUpdateDialogKind, 4),
            "Could not complete the update.\n\nEl paquete recibido no coincide con el catálogo.");
  EXPECT_EQ(button_text(kUpdateDialogKind, 1), "Download…");  // it may be tried again
  EXPECT_TRUE(left_in_downloads().empty());
  EXPECT_TRUE(opened_folders().empty());
}

// A download never replaces a file: a name that exists, typed into the save
// dialog, is refused once, by the program, at once, and the file is left as
// it was; another name downloads.
class UpdaterWindowInBothLanguages : public UpdaterWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(UpdaterWindowInBothLanguages, AnExistingNameIsRefusedOnceInTheProgramsWords) {
  const bool es = GetParam();
  const std::string package = publish("taken", false);
  open_window();
  state().settings.spanish = es;
  refresh_menus(state());
  check_from_menu();
  const fs::path taken = downloads / "mine.tar.gz";
  testing::write_bytes(taken, "my own file");
  {
    // Should a box ask whether to replace it, a person says yes.
    testing_support::SeenBox asked;
    testing_support::answer_next_box(asked, [](QMessageBox& box) {
      if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->click();
      else box.reject();
    });
    save_as(taken);
    click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
    QApplication::processEvents();
    EXPECT_EQ(asked.text, "");
  }
  EXPECT_FALSE(state().update_worker.running());
  EXPECT_EQ(label_text(kUpdateDialogKind, 4), es ? "No se pudo completar la actualizaci\u00F3n.\n\nElige un nombre de archivo nuevo."
                                                 : "Could not complete the update.\n\nElige un nombre de archivo nuevo.");
  EXPECT_EQ(testing::read_bytes(taken), "my own file");
  EXPECT_EQ(left_in_downloads(), std::vector<std::string>{"mine.tar.gz"});

  // Download is there again, for another name.
  const fs::path fresh = downloads / "fresh.tar.gz";
  save_as(fresh);
  click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
  ASSERT_TRUE(tick_until([&] { return !state().update_worker.running(); }));
  EXPECT_EQ(testing::read_bytes(fresh), package);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, UpdaterWindowInBothLanguages, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "es" : "en"; });

TEST_F(UpdaterWindow, AServerThatLiesAboutTheSizeHasItsPackageRefusedAndRemoved) {
  struct Case {
    const char* feed;
    size_t served;
    uint64_t announced;
  } cases[] = {
      {"more", 400000, 4000},
      {"fewer", 2000, 4000},
      {"absurd", 4000, uint64_t{1} << 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feed);
    std::string package(c.served, '\0');
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 31 + 5);
    const std::string name = update_package_name("0.3.0");
    const fs::path folder = server_.served() / c.feed;
    fs::remove_all(folder);
    testing::write_served_file(folder / name, package);
    testing::write_served_file(folder / "catalogue.json",
                               testing::catalogue_text("0.3.0", testing::package_entry(name, c.announced,
                                                                                     sha256_hex(sha256_of_bytes(package)))));
    feed_ = c.feed;
    release();
    open_window();
    if (c.announced > c.served * 100) {
      // A size no package has: the catalogue itself is refused, no offer made.
      ASSERT_EQ(testing_support::choose_menu_command("IDM_UPDATE_ZID"), nullptr);
      ASSERT_TRUE(tick_until([&] { return label_text(kUpdateDialogKind, 4).rfind("Could not", 0) == 0; }));
      EXPECT_EQ(label_text(kUpdateDialogKind, 4),
                "Could not complete the update.\n\nPaquete duplicado, tamaño o SHA-256 no válido.");
      EXPECT_FALSE(state().update_offer);
      host::close_dialog(kUpdateDialogKind);
      take_app_state().reset();
      continue;
    }
    check_from_menu();
    const fs::path target = downloads / "package.tar.gz";
    save_as(target);
    click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
    ASSERT_TRUE(tick_until([&] { return !state().update_worker.running(); }));
    const std::string told = label_text(kUpdateDialogKind, 4);
    EXPECT_EQ(told.rfind("Could not complete the update.\n\n", 0), 0u) << told;
    EXPECT_EQ(button_text(kUpdateDialogKind, 1), "Download…");
    EXPECT_TRUE(tick_until([&] { return left_in_downloads().empty(); }));
    EXPECT_TRUE(opened_folders().empty());
    host::close_dialog(kUpdateDialogKind);
    take_app_state().reset();
  }
}

TEST_F(UpdaterWindow, AStalledCatalogueLeavesTheWindowAnsweringAndCloseEndsTheCheck) {
  publish("feed", false);  // /slow/ serves the feed folder one byte every 300 ms
  QWidget* view = open_window("/slow/catalogue.json");
  ASSERT_EQ(testing_support::choose_menu_command("IDM_UPDATE_ZID"), nullptr);
  ASSERT_TRUE(host::is_dialog_open(kUpdateDialogKind));
  // For two seconds of the stalled check, each turn of the window is quick.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::chrono::steady_clock::duration longest{};
  while (std::chrono::steady_clock::now() < until) {
    const auto start = std::chrono::steady_clock::now();
    QApplication::processEvents();
    event(13, 0, 0, nullptr);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_LT(longest, std::chrono::milliseconds(300));
  EXPECT_FALSE(state().update_offer);
  click(control_of<QAbstractButton>(kUpdateDialogKind, 2));
  EXPECT_FALSE(host::is_dialog_open(kUpdateDialogKind));
  // The text typed meanwhile is there, and nothing comes back later.
  testing_support::press_key(view, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(testing_support::view_text(0), "a");
  tick_until([] { return false; }, std::chrono::seconds(2));
  EXPECT_FALSE(host::is_dialog_open(kUpdateDialogKind));
}

TEST_F(UpdaterWindow, CancelStopsTheDownloadAndLeavesNothing) {
  publish("cancel", true);
  open_window();
  check_from_menu();
  const UpdateOffer offer = *state().update_offer;
  save_as(downloads / offer.file);
  click(control_of<QAbstractButton>(kUpdateDialogKind, 1));
  ASSERT_TRUE(tick_until([&] { return label_text(kUpdateDialogKind, 4) == update_progress_text(offer, 2000); }));
  EXPECT_FALSE(left_in_downloads().empty());  // the partial file, under a temporary name

  click(control_of<QAbstractButton>(kUpdateDialogKind, 2));
  EXPECT_FALSE(host::is_dialog_open(kUpdateDialogKind));
  EXPECT_FALSE(state().update_worker.running());
  EXPECT_FALSE(state().update_offer);
  // The stopped download removes its temporary file on its own thread.
  EXPECT_TRUE(tick_until([&] { return left_in_downloads().empty(); }));
  release();
  EXPECT_FALSE(host::is_dialog_open(kUpdateDialogKind));  // nothing comes back
}

TEST_F(UpdaterWindow, TheProxyDialogKeepsWhatIsTyped) {
  publish("proxy", false);
  open_window();
  ASSERT_EQ(testing_support::choose_menu_command("IDM_CONFUPDATERPROXY"), nullptr);
  QDialog* dialog = dialog_of(kProxyDialogKind);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle(), "Proxy Settings");
  auto* host_box = control_of<QLineEdit>(kProxyDialogKind, kProxyHost);
  auto* port_box = control_of<QLineEdit>(kProxyDialogKind, kProxyPort);
  ASSERT_NE(host_box, nullptr);
  ASSERT_NE(port_box, nullptr);
  EXPECT_TRUE(host_box->hasFocus());

  QTest::keyClicks(host_box, "proxy.example");
  QTest::keyClicks(port_box, "99999");
  {
    testing::BoxAnswers answers({"OK"});
    click(control_of<QAbstractButton>(kProxyDialogKind, kProxyOk));
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "Puerto de proxy no válido.");
  }
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(fs::exists(profile / "update-proxy.json"));

  port_box->clear();
  QTest::keyClicks(port_box, "3128");
  click(control_of<QAbstractButton>(kProxyDialogKind, kProxyOk));
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(read_whole_file((profile / "update-proxy.json").string()).value(),
            "{\n  \"host\": \"proxy.example\",\n  \"port\": 3128\n}");
  EXPECT_EQ(state().update_state->proxy, (Proxy{"proxy.example", 3128}));

  // Opened again, it shows the proxy in force.
  ASSERT_EQ(testing_support::choose_menu_command("IDM_CONFUPDATERPROXY"), nullptr);
  EXPECT_EQ(control_of<QLineEdit>(kProxyDialogKind, kProxyHost)->text(), "proxy.example");
  EXPECT_EQ(control_of<QLineEdit>(kProxyDialogKind, kProxyPort)->text(), "3128");
}

}  // namespace
}  // namespace pellucor

#include "updater_test.moc"
