// The box that tells a start whose shared preferences document could not be
// used, in the real program on an X server of the test's own: it comes over
// the main window once that is on the screen, never on an empty screen
// before it; a start in the tray (the test owns the tray's selection) shows
// none until the window comes back, here for a file a second start hands
// over.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if PELLUCOR_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "tests/gui/support/processes.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if PELLUCOR_HAVE_X11

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What the X server shows of the program: its top-level windows that are
// mapped, by kind.
struct Screen {
  bool main_window = false;  // a normal window of a window's size
  int boxes = 0;             // dialogs titled "Pellucor"
};

std::string property_text(Display* x, Window w, Atom name, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  if (XGetWindowProperty(x, w, name, 0, 4096, False, type, &got, &format, &items, &after, &data) == Success && data) {
    out.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  return out;
}

bool has_type(Display* x, Window w, Atom type) {
  Atom got = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), 0, 16, False, XA_ATOM, &got, &format,
                         &items, &after, &data) == Success && data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == type;
    XFree(data);
  }
  return found;
}

Screen screen_of(Display* x) {
  Screen seen;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return seen;
  const Atom name = XInternAtom(x, "_NET_WM_NAME", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
  const Atom dialog = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  const Atom normal = XInternAtom(x, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, children[i], &a) || a.map_state != IsViewable) continue;
    if (has_type(x, children[i], dialog) && property_text(x, children[i], name, utf8) == "Pellucor") ++seen.boxes;
    else if (has_type(x, children[i], normal) && a.width >= 300 && a.height >= 200) seen.main_window = true;
  }
  if (children) XFree(children);
  return seen;
}

TEST(SyncWarning, TheBoxComesOverTheShownWindowAndATrayStartKeepsItUntilTheWindowComesBack) {
  testing::Helper server;
  auto display = testing::start_helper(server, "Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24",
                                                        "-nolisten", "tcp"});
  if (!display) GTEST_SKIP() << "Xvfb is not installed";
  Display* x = XOpenDisplay((":" + *display).c_str());
  ASSERT_NE(x, nullptr);
  const std::string program = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";

  for (const bool tray : {false, true}) {
    SCOPED_TRACE(tray ? "-systemtray" : "a normal start");
    char tmpl[] = "/tmp/pellucor-syncwarn-XXXXXX";
    const fs::path root = mkdtemp(tmpl);
    fs::create_directories(root / "runtime");
    ::chmod((root / "runtime").c_str(), 0700);
    const fs::path profile = root / "profile", sync = root / "sync";
    fs::create_directories(profile);
    fs::create_directories(sync);
    std::ofstream(profile / "config.json") << R"({"spanish":false})";
    std::ofstream(profile / "sync-folder.json") << '"' << sync.string() << '"';
    std::ofstream(sync / "Pellucor.preferences.json") << R"({"format":"Pellucor","version":1,"settings":{"view":"x"}})";
    std::ofstream(root / "a.txt") << "a\n";
    // The desktop's tray, as far as the program asks for one: the owner of
    // the screen's tray selection.
    Window owner = 0;
    if (tray) {
      owner = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
      XSetSelectionOwner(x, XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False), owner, CurrentTime);
      XSync(x, False);
    }
    const auto env = testing::environment_with(
        {"DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
        {{"DISPLAY", ":" + *display}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", (root / "runtime").string()}});
    const fs::path err = root / "stderr";
    std::vector<std::string> args = {"--profile", profile.string(), "-Len"};
    if (tray) args.push_back("-systemtray");
    const pid_t first = testing::spawn_quietly(program, args, env, err);
    ASSERT_GT(first, 0);

    // Until the box shows: whenever it is there, the window is there too.
    Screen seen;
    bool box_alone = false;
    const auto until = [&](auto done, std::chrono::milliseconds limit) {
      const auto end = std::chrono::steady_clock::now() + limit;
      while (std::chrono::steady_clock::now() < end && !testing::wait_exit(first, 0ms)) {
        seen = screen_of(x);
        box_alone = box_alone || (seen.boxes > 0 && !seen.main_window);
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
      }
      return false;
    };
    if (tray) {
      // Started and settled in the tray: the profile's window marker is
      // written, and for a while neither the window nor a box shows.
      ASSERT_TRUE(until([&] { return fs::exists(profile / ".pellucor-instance"); }, 20s)) << read_file(err);
      EXPECT_FALSE(until([&] { return seen.boxes > 0 || seen.main_window; }, 3s));
      // A file handed over brings the window back, and the box with it.
      const pid_t second = testing::spawn_quietly(program, {"--profile", profile.string(), (root / "a.txt").string()},
                                                  env, err);
      ASSERT_GT(second, 0);
      EXPECT_EQ(testing::wait_exit_or_kill(second, 20s), std::optional<int>(0)) << read_file(err);
    }
    EXPECT_TRUE(until([&] { return seen.boxes == 1 && seen.main_window; }, 20s)) << read_file(err);
    EXPECT_FALSE(box_alone) << "the box showed without the window";

    ::kill(first, SIGTERM);
    EXPECT_EQ(testing::wait_exit_or_kill(first, 20s), std::optional<int>(0)) << read_file(err);
    if (owner) XDestroyWindow(x, owner);
    XSync(x, False);
    fs::remove_all(root);
  }
  XCloseDisplay(x);
}

#else

TEST(SyncWarning, TheBoxComesOverTheShownWindowAndATrayStartKeepsItUntilTheWindowComesBack) {
  GTEST_SKIP() << "built without Xlib";
}

#endif

}  // namespace
}  // namespace pellucor
