// The editor started without each optional part of a desktop: no D-Bus
// session (or one that leads nowhere, or one with no service on it), no
// accessibility bus, no input method, no tray, no xdg-mime nor
// update-desktop-database on the PATH, no window manager. Under the Wayland
// runs the compositor adds its own missing parts (no seat, no keyboard).
// Each time the window starts, takes typed text, takes a file handed over by
// a second start of the program, and ends on SIGTERM with its status 0 and the
// typed text and both files in its session.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/state_cell.h"
#include "src/session_records.h"
#include "tests/gui/support/main_window_views.h"
#include "tests/gui/support/processes.h"

extern char** environ;

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kRootVariable = "PELLUCOR_PARTS_ROOT";
constexpr const char* kMarker = "typedwithoutparts";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---------------------------------------------------------------------------
// The child: the program's own start-up, with a hand that types once the
// window has run a second and then says so in the file "typed".

TEST(DesktopParts, Child) {
  const char* root_text = std::getenv(kRootVariable);
  if (!root_text) GTEST_SKIP() << "runs inside DesktopParts.MissingPartsGiveTheirFallbacks";
  const fs::path root = root_text;
  bool typed = false;
  QTimer hand;
  QObject::connect(&hand, &QTimer::timeout, [&] {
    StateCell* cell = state_cell_access();
    // After the window's first one-second tick, which reads the keyboard layout.
    if (typed || !host::host_state().started || host::host_state().slow_ticks < 1 || !cell || !cell->state ||
        cell->borrowed)
      return;
    typed = true;
    QWidget* view = host::view_widget(cell->state->active_pane);
    for (const char* c = kMarker; *c; ++c)
      testing_support::press_key(view, Qt::Key_A + (*c - 'a'), Qt::NoModifier, QString(QChar(*c)));
    std::ofstream(root / "typed") << "typed";
  });
  hand.start(20);
  std::vector<std::string> args = {"pellucor", "--profile", (root / "profile").string(), (root / "a.txt").string()};
  const std::string tray = read_file(root / "extra-argument");
  if (!tray.empty()) args.push_back(tray);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::_Exit(run_program(static_cast<int>(argv.size()), argv.data()));
}

// ---------------------------------------------------------------------------
// The parent: the table of missing parts.

using testing::environment_with;
using testing::Helper;
using testing::spawn_quietly;
using testing::start_helper;

// A session bus of its own with no service on it and none it can start.
std::optional<std::string> start_empty_bus(Helper& helper, const fs::path& root) {
  const fs::path config = root / "bus.conf";
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << root.string()
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>";
  return start_helper(helper, "dbus-daemon", {"--nofork", "--print-address", "--config-file=" + config.string()});
}

// The session's documents: the files they hold and whether one holds the typed text.
struct Kept {
  std::vector<fs::path> files;
  bool typed = false;
};
Kept kept_in(const fs::path& session) {
  Kept kept;
  auto read = session::read_session(read_file(session));
  if (!read) return kept;
  for (const auto& [id, saved] : read.value().documents) {
    if (saved.meta.file) kept.files.push_back(saved.meta.file->path);
    if (saved.contents && saved.contents->find(kMarker) != std::string::npos) kept.typed = true;
  }
  return kept;
}

TEST(DesktopParts, MissingPartsGiveTheirFallbacks) {
  if (std::getenv(kRootVariable)) GTEST_SKIP();
  char exe[4096];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  const std::string program = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";
  const std::vector<std::string> bus_names = {"DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "QT_IM_MODULE",
                                              "XMODIFIERS", "GTK_IM_MODULE"};

  struct Case {
    const char* part;
    // Prepares the case in its folder: the environment's changes, or a note
    // when the machine cannot give this case.
    std::function<std::optional<std::string>(const fs::path&, Helper&, std::map<std::string, std::string>&)> make;
    const char* extra_argument = "";
  };
  const Case cases[] = {
      {"no D-Bus session", [](const fs::path&, Helper&, auto&) { return std::optional<std::string>(); }},
      {"a D-Bus address that leads nowhere",
       [](const fs::path& root, Helper&, auto& env) {
         env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (root / "no-bus").string();
         return std::optional<std::string>();
       }},
      {"a session bus with no portal, file manager, tray or accessibility service on it",
       [](const fs::path& root, Helper& bus, auto& env) -> std::optional<std::string> {
         auto address = start_empty_bus(bus, root);
         if (!address) return "dbus-daemon is not installed";
         env["DBUS_SESSION_BUS_ADDRESS"] = *address;
         env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
         return std::nullopt;
       }},
      {"no accessibility bus",
       [](const fs::path& root, Helper&, auto& env) {
         env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
         env["AT_SPI_BUS_ADDRESS"] = "unix:path=" + (root / "no-a11y").string();
         return std::optional<std::string>();
       }},
      {"no input method",
       [](const fs::path&, Helper&, auto& env) {
         env["QT_IM_MODULE"] = "ibus";
         env["XMODIFIERS"] = "@im=ibus";
         return std::optional<std::string>();
       }},
      {"no tray, started for the tray",
       [](const fs::path& root, Helper& bus, auto& env) -> std::optional<std::string> {
         if (auto address = start_empty_bus(bus, root)) env["DBUS_SESSION_BUS_ADDRESS"] = *address;
         return std::nullopt;
       },
       "-systemtray"},
      {"no xdg-mime, update-desktop-database or any other program on the PATH",
       [](const fs::path& root, Helper&, auto& env) {
         fs::create_directories(root / "empty-bin");
         env["PATH"] = (root / "empty-bin").string();
         return std::optional<std::string>();
       }},
      {"an X server with no window manager",
       [](const fs::path&, Helper& server, auto& env) -> std::optional<std::string> {
         auto display = start_helper(server, "Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
         if (!display) return "Xvfb is not installed";
         env["QT_QPA_PLATFORM"] = "xcb";
         env["DISPLAY"] = ":" + *display;
         env["WAYLAND_DISPLAY"] = "";
         return std::nullopt;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    char tmpl[] = "/tmp/pellucor-parts-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    fs::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    fs::create_directories(root / "profile");
    std::ofstream(root / "profile" / "config.json") << "{\"spanish\":false,\"interval\":3600}";
    std::ofstream(root / "a.txt") << "first\n";
    std::ofstream(root / "b.txt") << "second\n";
    std::ofstream(root / "extra-argument") << c.extra_argument;
    std::map<std::string, std::string> set;
    {
      Helper helper;
      if (auto note = c.make(root, helper, set)) {
        std::cout << "[ NOTE     ] " << c.part << ": " << *note << ", the case is left out\n";
        fs::remove_all(root);
        continue;
      }
      set["XDG_RUNTIME_DIR"] = (root / "runtime").string();
      std::vector<std::string> removed = bus_names;
      if (set.count("QT_QPA_PLATFORM") == 0 && !std::getenv("QT_QPA_PLATFORM")) set["QT_QPA_PLATFORM"] = "offscreen";
      std::map<std::string, std::string> child_set = set;
      child_set[kRootVariable] = root.string();
      const fs::path err = root / "stderr";
      pid_t child =
          spawn_quietly(exe, {"--gtest_filter=DesktopParts.Child"}, environment_with(removed, child_set), err);
      ASSERT_GT(child, 0);
      for (int i = 0; i < 1500 && !fs::exists(root / "typed") && !testing::wait_exit(child, 0ms); ++i)
        std::this_thread::sleep_for(20ms);
      const bool typed = fs::exists(root / "typed");
      EXPECT_TRUE(typed) << "the window did not start\n" << read_file(err);
      if (typed) {
        // A second start of the program hands its file to the window and ends.
        pid_t second = spawn_quietly(program, {"--profile", (root / "profile").string(), (root / "b.txt").string()},
                                     environment_with(removed, set), err);
        ASSERT_GT(second, 0);
        auto handed = testing::wait_exit(second, 20s);
        if (!handed) ::kill(second, SIGKILL), ::waitpid(second, nullptr, 0);
        // It ends once the window has taken the file.
        EXPECT_EQ(handed, std::optional<int>(0)) << read_file(err);
      }
      ::kill(child, SIGTERM);
      auto status = testing::wait_exit(child, 20s);
      if (!status) ::kill(child, SIGKILL), ::waitpid(child, nullptr, 0);
      ASSERT_EQ(status, std::optional<int>(0)) << "the window did not end cleanly\n" << read_file(err);
      EXPECT_FALSE(fs::exists(root / "profile" / ".pellucor-instance"));
      const Kept kept = kept_in(root / "profile" / "session.json");
      EXPECT_TRUE(kept.typed) << "the typed text was not kept";
      EXPECT_EQ(kept.files, (std::vector<fs::path>{fs::canonical(root / "a.txt"), fs::canonical(root / "b.txt")}));
    }
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace pellucor
