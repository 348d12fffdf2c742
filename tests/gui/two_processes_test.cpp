// Two real processes on one profile: the second hands its file to the first.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "src/desktop/state_cell.h"
#include "src/session_records.h"
#include "tests/gui/support/modal_helper.h"
#include "tests/gui/support/processes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program started with `args`, its standard error written to `errors`.
pid_t spawn(const std::vector<std::string>& args, const std::string& errors = "/dev/null") {
  std::vector<char*> argv;
  std::string exe = std::string(PELLUCOR_BUILD_DIR) + "/pellucor";
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

using pellucor::testing::wait_exit;

// A new folder under /tmp whose private "run" folder is XDG_RUNTIME_DIR.
fs::path private_root(const char* name) {
  std::string tmpl = std::string("/tmp/pellucor-") + name + "-XXXXXX";
  fs::path root = mkdtemp(tmpl.data());
  fs::create_directories(root / "run");
  ::chmod((root / "run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  return root;
}

// The first window on `profile`, once it has published its marker (-1 when
// it did not within ten seconds).
pid_t start_owner(const fs::path& profile) {
  pid_t first = spawn({"--profile", profile.string()});
  for (int i = 0; first > 0 && i < 500 && !fs::exists(profile / ".pellucor-instance"); ++i)
    std::this_thread::sleep_for(20ms);
  return fs::exists(profile / ".pellucor-instance") ? first : -1;
}

// The display's variables cleared while `start` runs (for a child started
// then), set again after.
template <class F>
auto without_display(F start) {
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  auto started = start();
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  return started;
}


TEST(TwoProcesses, TheSecondHandsItsFileToTheRunningWindowAndEnds) {
  fs::path root = private_root("two");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  fs::path profile = root / "profile";
  std::ofstream(root / "a.txt") << "a";
  const fs::path odd = root / "b\xff.txt";  // not UTF-8: handed over as its bytes
  std::ofstream(odd) << "b";

  pid_t first = start_owner(profile);
  ASSERT_GT(first, 0);

  pid_t second = spawn({"--profile", profile.string(), (root / "a.txt").string(), odd.string()});
  ASSERT_GT(second, 0);
  auto status = wait_exit(second, 10s);
  ASSERT_TRUE(status.has_value()) << "the second process did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(wait_exit(first, 0ms).has_value()) << "the first window must still run";

  // SIGTERM ends the window as closing it would: it gives its instance back.
  kill(first, SIGTERM);
  auto ended = wait_exit(first, 10s);
  ASSERT_TRUE(ended.has_value()) << "the first window did not end on SIGTERM";
  EXPECT_EQ(*ended, 0);
  EXPECT_FALSE(fs::exists(profile / ".pellucor-instance"));
  // It kept both files in its session: the second opened in the window as itself.
  std::ifstream in(profile / "session.json", std::ios::binary);
  auto read = pellucor::session::read_session(std::string(std::istreambuf_iterator<char>(in), {}));
  ASSERT_TRUE(read) << read.error().display();
  std::vector<fs::path> files;
  for (const auto& [id, saved] : read.value().documents)
    if (saved.meta.file) files.push_back(saved.meta.file->path);
  EXPECT_EQ(files, (std::vector<fs::path>{fs::canonical(root / "a.txt"), fs::canonical(odd)}));
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

std::string first_line(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The running window stopped (SIGSTOP: as good as one busy for a long time):
// a second start, as a file manager runs it, waits for the answer, then says
// why and names the file. On standard error always; with a display in a box
// of its own too, which it waits on; without a display it ends with status 3.
// The text has one wording, whatever language -L names.
TEST(TwoProcesses, AHandOverTheStoppedWindowNeverAnswersIsToldInABoxNamingTheFile) {
  fs::path root = private_root("stopped");
  const fs::path profile = root / "profile", file = root / "b.cpp";
  std::ofstream(file) << "int b;\n";
  pid_t first = start_owner(profile);
  ASSERT_GT(first, 0);
  ASSERT_EQ(kill(first, SIGSTOP), 0);

  const std::string es = "La ventana del perfil no respondi\u00f3. Vuelva a intentarlo o utilice -multiInst. (" +
                         file.string() + ")";
  const std::string& en = es;
  const fs::path bare_errors = root / "bare.err", english_errors = root / "english.err";
  const pid_t bare = without_display(
      [&] { return spawn({"--profile", profile.string(), "-Len", file.string()}, bare_errors.string()); });
  const pid_t english = spawn({"--profile", profile.string(), "-Len", file.string()}, english_errors.string());
  ASSERT_GT(bare, 0);
  ASSERT_GT(english, 0);

  // A third start in this process, whose box is read here.
  pellucor::testing_support::SeenBox seen;
  pellucor::testing_support::answer_next_box(seen, pellucor::testing_support::press_escape);
  std::vector<std::string> args = {"pellucor", "--profile", profile.string(), "-Les", file.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(pellucor::run_program(static_cast<int>(argv.size()), argv.data()), 3);
  EXPECT_EQ(seen.text, es);
  EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});

  EXPECT_EQ(wait_exit(bare, 10s), 3);
  EXPECT_EQ(first_line(bare_errors), "Pellucor \u00b7 " + en);
  // The English one says so too, and then stands in its box until it is
  // answered (here: ended, which answers a box as Escape does).
  for (int i = 0; i < 250 && first_line(english_errors).empty(); ++i) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(first_line(english_errors), "Pellucor \u00b7 " + en);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(wait_exit(english, 0ms).has_value()) << "it ended without a box";
  kill(english, SIGTERM);
  EXPECT_EQ(wait_exit(english, 10s), 3);

  kill(first, SIGCONT);
  kill(first, SIGTERM);
  EXPECT_EQ(wait_exit(first, 10s), 0);
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

// The program's own first line on a standard error ("Pellucor · ..."), past
// the lines of the window system.
std::string said(const fs::path& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Pellucor ", 0) == 0) return line;
  return "";
}

// The exit status of the process when it has ended (128 + the signal when
// one ended it); none while it runs.
std::optional<int> ended(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The files a window kept in the session of `profile`.
std::vector<fs::path> session_files(const fs::path& profile) {
  std::ifstream in(profile / "session.json", std::ios::binary);
  auto read = pellucor::session::read_session(std::string(std::istreambuf_iterator<char>(in), {}));
  std::vector<fs::path> files;
  if (!read) return files;
  for (const auto& [id, saved] : read.value().documents)
    if (saved.meta.file) files.push_back(saved.meta.file->path);
  std::sort(files.begin(), files.end());
  return files;
}

// Two starts on an empty profile at the same instant, as a file manager
// opening two files at once makes them, tried 30 times, three pairs at a
// time: one window owns the profile and holds both files; or the second
// start says that the window did not answer. Never two windows, never a
// file lost, never a second start that stops on the owner's marker being
// written.
TEST(TwoProcesses, TwoStartsAtTheSameInstantEndInOneWindowWithBothFiles) {
  const fs::path root = private_root("race");
  const std::string no_answer = "Pellucor \u00b7 The profile's window did not answer. Try again or use -multiInst.";
  constexpr int kRounds = 10, kAtOnce = 3;
  for (int round = 0; round < kRounds; ++round) {
    struct Pair {
      fs::path profile, a, b;
      pid_t first = -1, second = -1;
    };
    std::vector<Pair> pairs(kAtOnce);
    for (int k = 0; k < kAtOnce; ++k) {
      Pair& p = pairs[k];
      const fs::path here = root / (std::to_string(round) + "-" + std::to_string(k));
      fs::create_directories(here);
      p.profile = here / "profile";
      p.a = here / "a.txt";
      p.b = here / "b.txt";
      std::ofstream(p.a) << "a";
      std::ofstream(p.b) << "b";
    }
    for (Pair& p : pairs) {
      p.first = spawn({"--profile", p.profile.string(), "-Len", p.a.string()}, (p.a.string() + ".err"));
      p.second = spawn({"--profile", p.profile.string(), "-Len", p.b.string()}, (p.b.string() + ".err"));
      ASSERT_GT(p.first, 0);
      ASSERT_GT(p.second, 0);
    }
    for (Pair& p : pairs) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + p.profile.string());
      // The one that hands its file over ends; the other is the window.
      std::optional<int> first_status, second_status;
      for (int i = 0; i < 600 && !first_status && !second_status; ++i) {
        first_status = ended(p.first);
        if (!first_status) second_status = ended(p.second);
        if (!first_status && !second_status) std::this_thread::sleep_for(20ms);
      }
      const std::string first_said = said(p.a.string() + ".err"), second_said = said(p.b.string() + ".err");
      bool told = false;
      if (!first_status && !second_status) {
        // Neither ended: two windows, unless one stands in its box saying
        // that the window did not answer (a sender with a display waits on
        // its box).
        const bool first_told = first_said.rfind(no_answer, 0) == 0, second_told = second_said.rfind(no_answer, 0) == 0;
        if (first_told != second_told) {
          told = true;
          pid_t sender = first_told ? p.first : p.second;
          kill(sender, SIGTERM);
          (first_told ? first_status : second_status) = wait_exit(sender, 10s);
        } else {
          ADD_FAILURE() << "both stayed up: \"" << first_said << "\" / \"" << second_said << "\"";
          for (pid_t pid : {p.first, p.second}) pellucor::testing::wait_exit_or_kill(pid, 0ms);
          continue;
        }
      }
      const bool first_ended = first_status.has_value();
      const pid_t window = first_ended ? p.second : p.first;
      if (!told) EXPECT_EQ(first_ended ? *first_status : *second_status, 0) << first_said << " / " << second_said;
      EXPECT_FALSE(ended(window).has_value()) << "the window must still run";
      kill(window, SIGTERM);
      EXPECT_EQ(pellucor::testing::wait_exit_or_kill(window, 10s), 0);
      std::vector<fs::path> expected = {fs::canonical(p.a), fs::canonical(p.b)};
      if (told) expected = {fs::canonical(first_ended ? p.b : p.a)};
      EXPECT_EQ(session_files(p.profile), expected);
    }
  }
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

unsigned mode_of(const fs::path& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The folders of `folder` whose names begin with `prefix`.
std::vector<fs::path> folders_named(const fs::path& folder, const std::string& prefix) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Waits (up to ten seconds) until `done` holds.
bool soon(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// Every folder that the windows make in the profile and in the runtime
// folder is their user's alone; a window killed with SIGKILL leaves its
// folder in the runtime folder, which the next window to own a profile
// removes, while the folders of windows that still run (an extra window of
// -multiInst, a window on a session profile) stay.
TEST(TwoProcesses, TheFolderOfAKilledWindowGoesWithTheNextOwnerAndTheFoldersOfLiveOnesStay) {
  const fs::path root = private_root("folders");
  const fs::path run = root / "run", profile = root / "profile";
  fs::create_directories(profile);
  std::ofstream(profile / "config.json") << R"({"instances":1})";
  fs::create_directories(profile / "userDefineLangs");  // copied into the session profile and the extra's
  std::ofstream(profile / "userDefineLangs" / "mine.xml") << "<x/>";
  std::ofstream(root / "a.txt") << "a";
  std::ofstream(root / "s.xml") << R"(<?xml version="1.0"?><ZavuzevPlus><Session activeView="0"><mainView activeIndex="0">)"
                                << R"(<File filename=")" << (root / "a.txt").string()
                                << R"("/></mainView><subView activeIndex="0"/></Session></ZavuzevPlus>)";
  const std::string marker = ".pellucor-instance";

  const pid_t owner = start_owner(profile);
  ASSERT_GT(owner, 0);
  const std::vector<fs::path> owned = folders_named(run, "pellucor-open-");
  ASSERT_EQ(owned.size(), 1u);
  const pid_t extra = spawn({"--profile", profile.string(), "-multiInst"});
  const pid_t session = spawn({"--profile", profile.string(), "-openSession", (root / "s.xml").string()});
  ASSERT_GT(extra, 0);
  ASSERT_GT(session, 0);
  ASSERT_TRUE(soon([&] { return folders_named(run, "pellucor-extra-").size() == 1; }));
  ASSERT_TRUE(soon([&] {
    const auto made = folders_named(profile / "sessions", "");
    return made.size() == 1 && fs::exists(made[0] / marker);
  }));
  ASSERT_TRUE(soon([&] { return folders_named(profile / "extra-windows", "").size() == 1; }));
  const fs::path live_extra = folders_named(run, "pellucor-extra-").at(0);
  const fs::path session_profile = folders_named(profile / "sessions", "").at(0);
  std::vector<fs::path> live_open = folders_named(run, "pellucor-open-");
  ASSERT_EQ(live_open.size(), 2u);
  for (const fs::path& folder :
       {profile, profile / "sessions", session_profile, session_profile / "userDefineLangs", profile / "extra-windows",
        folders_named(profile / "extra-windows", "").at(0), live_extra, live_extra / "userDefineLangs", live_open[0],
        live_open[1]})
    EXPECT_EQ(mode_of(folder), 0700u) << folder;

  // The owner killed: its folder stays until the next owner of a profile.
  ASSERT_EQ(kill(owner, SIGKILL), 0);
  EXPECT_EQ(wait_exit(owner, 10s), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(owned[0]));
  const pid_t next = spawn({"--profile", profile.string()});
  ASSERT_GT(next, 0);
  EXPECT_TRUE(soon([&] { return !fs::exists(owned[0]); })) << "the killed window's folder stays";
  EXPECT_TRUE(fs::exists(profile / marker));
  EXPECT_TRUE(fs::exists(live_extra)) << "the extra window's folder went";
  for (const fs::path& folder : live_open)
    if (folder != owned[0]) EXPECT_TRUE(fs::exists(folder)) << "the session window's folder went";

  // The extra window killed as well: the next owner removes its folder.
  ASSERT_EQ(kill(extra, SIGKILL), 0);
  EXPECT_EQ(wait_exit(extra, 10s), 128 + SIGKILL);
  for (pid_t pid : {next, session}) {
    kill(pid, SIGTERM);
    EXPECT_EQ(pellucor::testing::wait_exit_or_kill(pid, 10s), 0);
  }
  EXPECT_TRUE(fs::exists(live_extra));
  const pid_t last = start_owner(profile);
  ASSERT_GT(last, 0);
  EXPECT_TRUE(soon([&] { return !fs::exists(live_extra); })) << "the killed extra window's folder stays";
  kill(last, SIGTERM);
  EXPECT_EQ(pellucor::testing::wait_exit_or_kill(last, 10s), 0);
  EXPECT_TRUE(folders_named(run, "pellucor-").empty());
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

TEST(Program, WithoutADisplayEndsWithItsMessageAndStatus) {
  fs::path root = private_root("nodisplay");
  pid_t pid = without_display([&] { return spawn({"--profile", (root / "profile").string()}); });
  ASSERT_GT(pid, 0);
  auto status = wait_exit(pid, 10s);
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_EQ(*status, 101);
  // The instance it claimed is given back.
  EXPECT_FALSE(fs::exists(root / "profile" / ".pellucor-instance"));
  unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(root);
}

}  // namespace

