/*
 * Runs the program's start and quit paths against a fake window layer that records boxes and quit
 * requests. The QuitTest cases share a temporary profile folder and a state with one new document:
 * they set fields of that state, call quit_application or run_post_start_work, then read the
 * recorded boxes, the quit count and the files left in the folder. The fake host and fake
 * placement outlive a single test, so they are reset around use. The remaining tests check texts,
 * the update date and the placement without that folder.
 */
#include "src/desktop/program/lifecycle.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "host/fake_host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/snapshot_place.h"
#include "src/desktop/program/tick.h"
#include "src/desktop/window/ui_state.h"
#include "src/profile.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

TEST(CommandLineHelp, UsageThenTenRowsInTheChosenLanguage) {
  std::string en = command_line_help_text(false);
  EXPECT_EQ(en.rfind("pellucor [options] [--] [file …]\n\n-n… -c… -p…\nLine and column from 1 or byte from 0\n", 0), 0u);
  // The usage line gives one line end; each row gives three: the blank line before it, its
  // arguments and its description, so 31 in all.
  EXPECT_EQ(std::count(en.begin(), en.end(), '\n'), 1 + 10 * 3);
  std::string es = command_line_help_text(true);
  EXPECT_NE(es.find("\n-loadingTime --help\nTiempo de carga o esta ayuda\n"), std::string::npos);
  EXPECT_EQ(es.substr(es.size() - 1), "\n");
}

TEST(LoadingTime, LabelTwoSpacesWholeMilliseconds) {
  EXPECT_EQ(loading_time_text(1234, false), "Loading time  1234 ms");
  EXPECT_EQ(loading_time_text(0, true), "Tiempo de carga  0 ms");
}

TEST(UpdateCheckDue, OnlyOnTheDefaultProfileWithTheRightModeAndDate) {
  AppState s;
  s.update_state.emplace();
  s.instance.folder = "/home/u/.config/Pellucor";
  // The doubled and the trailing slash differ from the instance folder on purpose: the first case
  // is due all the same, so the two paths cannot be compared as raw strings.
  s.default_profile_folder = "/home/u/.config//Pellucor/";
  // The first number must equal the mode asked for. The last is a date as year, month, day in one
  // integer, so a plain number comparison orders dates, and the stored day itself already counts
  // as due.
  s.settings.updates = Schedule{1, 15, 20261231};
  struct Case {
    uint8_t mode;
    uint32_t today;
    bool quick;
    std::string folder;
    bool due;
  } cases[] = {
      {1, 20261231, false, "/home/u/.config/Pellucor", true},
      {1, 20261230, false, "/home/u/.config/Pellucor", false},
      {2, 20270101, false, "/home/u/.config/Pellucor", false},  // the schedule says start, not quit
      {1, 20270101, true, "/home/u/.config/Pellucor", false},
      {1, 20270101, false, "/tmp/other", false},
  };
  for (const auto& c : cases) {
    s.quick_print_run = c.quick;
    s.instance.folder = c.folder;
    EXPECT_EQ(update_check_due(s, c.mode, c.today), c.due) << int(c.mode) << " " << c.today << " " << c.folder;
  }
  // Folder, mode, date and quick flag are all set to pass here, so only the missing update state
  // can make the answer false.
  s.update_state.reset();
  s.instance.folder = "/home/u/.config/Pellucor";
  s.quick_print_run = false;
  EXPECT_FALSE(update_check_due(s, 1, 20270101));
}

class QuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-quit-XXXXXX";
    root = mkdtemp(tmpl);
    state.instance.folder = root.string();
    new_document(state);
  }
  // The wait is bounded at 5000 sleeps of a millisecond, so a snapshot that does not end cannot
  // hang the test run.
  void TearDown() override {
    // A tick may have started a snapshot into the folder: it ends first.
    for (int i = 0; i < 5000 && session_snapshot_running(state); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::remove_all(root);
  }
  fs::path root;
  AppState state;
};

TEST_F(QuitTest, ARunningDownloadAsksAndContinuingKeepsTheWindow) {
  // A download that runs until it is cancelled.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  // The flag is shared by value with the worker, so it stays alive for whichever of the test and
  // the thread ends last.
  ASSERT_TRUE(state.update_worker.start(
      "ostrel-update",
      [cancelled](const WorkerControl& control) -> Result<UpdateOutcome> {
        while (!control.cancelled()) std::this_thread::yield();
        // Reached only after the loop has seen the cancel, so a true flag proves that the request
        // got through to the thread.
        cancelled->store(true);
        return failure_es("Descarga cancelada.");
      },
      spanish_only("Se interrumpió la consulta.")));
  state.update_downloading = true;
  state.settings.spanish = false;
  quit_application(state);  // the box is escaped: its safe choice is to continue
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text, "Cancel download and quit?");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Quit\nContinue download");
  EXPECT_EQ(host::fake_host().quit_posts, 0);
  // Declining must leave the download untouched, not just keep the window.
  EXPECT_TRUE(state.update_worker.running());

  // Answers are indexes into the choices of the box: 0 is "Quit", the first line.
  host::fake_host().box_answers = {0};
  quit_application(state);
  EXPECT_EQ(host::fake_host().quit_posts, 1);
  EXPECT_FALSE(state.update_worker.running());
  EXPECT_FALSE(state.update_downloading);
  while (!cancelled->load()) std::this_thread::yield();  // the worker was told to stop
}

TEST_F(QuitTest, WithoutASessionTheOldSessionFileGoes) {
  state.settings.session = false;
  { std::ofstream(root / "session.json") << "{}"; }
  quit_application(state);
  EXPECT_FALSE(fs::exists(root / "session.json"));
  EXPECT_EQ(host::fake_host().quit_posts, 1);
  EXPECT_TRUE(host::fake_host().boxes.empty());
}

TEST_F(QuitTest, ANoSessionRunLeavesTheSessionFileAlone) {
  state.settings.session = false;
  // The one difference from the test before: this flag outweighs the session setting, so the file
  // of an earlier run survives.
  state.no_session = true;
  { std::ofstream(root / "session.json") << "{}"; }
  quit_application(state);
  EXPECT_TRUE(fs::exists(root / "session.json"));
  EXPECT_EQ(host::fake_host().quit_posts, 1);
}

TEST_F(QuitTest, QuickPrintEndsAfterTheStartWithoutPrintingANewDocument) {
  state.quick_print_run = true;
  // quit_application is not called here; the work after the start has to post the quit itself,
  // even though the only document is the new one from SetUp.
  run_post_start_work(state);
  EXPECT_EQ(host::fake_host().quit_posts, 1);
}

TEST_F(QuitTest, LoadingTimeIsShownOnceThenTheHelp) {
  state.loading_start = AppState::Clock::now();
  state.help_requested = true;
  state.settings.spanish = true;
  run_post_start_work(state);
  ASSERT_EQ(host::fake_host().boxes.size(), 2u);
  // Only the label and its two spaces are compared, because the milliseconds vary from run to run.
  EXPECT_EQ(host::fake_host().boxes[0].text.rfind("Tiempo de carga  ", 0), 0u);
  EXPECT_EQ(host::fake_host().boxes[1].title, "Argumentos de inicio");
  // The start time doubles as the request to show it, so clearing it is what keeps the box from
  // coming again.
  EXPECT_FALSE(state.loading_start.has_value());
}

// A start whose sync folder could not be used says so once the window is on
// the screen: nothing while it stays in the tray, then at the first tick
// after it came back, once.
TEST_F(QuitTest, TheSyncWarningWaitsForTheShownWindowAndComesOnce) {
  { std::ofstream(root / "sync-folder.json") << R"("/no/such/sync/folder")"; }
  OpenProfileResult owned = open_locked_profile(root.string());
  ASSERT_TRUE(owned.profile);
  state.settings.spanish = false;
  state.sync_warning_due = true;
  // While the window is hidden, neither the work after the start nor a tick may show the box or
  // use up the pending warning.
  host::fake_placement().shown = false;
  run_post_start_work(state);
  handle_background_results(state);
  EXPECT_TRUE(host::fake_host().boxes.empty());
  host::fake_placement().shown = true;
  for (int tick = 0; tick < 3; ++tick) handle_background_results(state);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].title, "Pellucor");
  EXPECT_EQ(host::fake_host().boxes[0].text,
            "Using local preferences. No changes will be made to the sync folder.\n"
            "La carpeta de sincronizaci\u00f3n no est\u00e1 disponible.");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "OK");
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

TEST_F(QuitTest, ASettingsFileThatCannotBeWrittenStillLetsTheUserQuit) {
  // A folder stands where config.json goes: the settings cannot be written,
  // while the session is.
  fs::create_directories(root / "config.json" / "in the way");
  state.settings.spanish = false;
  quit_application(state);  // both boxes escaped: the window stays
  ASSERT_EQ(host::fake_host().boxes.size(), 2u);
  EXPECT_EQ(host::fake_host().boxes[1].text, "Quit without saving the preferences?");
  EXPECT_EQ(host::fake_host().boxes[1].choices, "Quit\nStay open");
  EXPECT_EQ(host::fake_host().quit_posts, 0);
  // One answer for each of the two boxes; the second picks "Quit" in the question about the
  // preferences.
  host::fake_host().box_answers = {0, 0};
  quit_application(state);
  EXPECT_EQ(host::fake_host().quit_posts, 1);
}

TEST_F(QuitTest, TheWindowsPlacementIsStoredExceptForAQuickPrint) {
  for (bool quick : {false, true}) {
    host::reset_fake_host();
    host::fake_placement() = {};
    host::fake_placement().area = std::array<int32_t, 4>{40, 30, 800, 600};
    host::fake_placement().maximized = true;
    state.quick_print_run = quick;
    quit_application(state);
    auto stored = load_profile_settings(root.string());
    ASSERT_TRUE(stored) << stored.error().text.pick(false);
    // The fake window is the same in both rounds, so a quick print that stored it would load {40,
    // 30, 800, 600} maximized instead of the defaults.
    const Placement expected =
        quick ? Settings{}.placement : Placement{Area{40, 30, 800, 600}, true};
    EXPECT_EQ(stored.value().placement, expected) << quick;
    // Without this the quick round could read the placement stored by the round before. Removing
    // an absent file is no error.
    fs::remove(root / "config.json");
  }
  host::fake_placement() = {};
}

// In the first case the stored corner is off the screen, so the window keeps its size and moves to
// the far corner: 1920 - 800 = 1120 and 1080 - 600 = 480. A placement that fits stays as it is,
// and giving both coordinates drops only the maximized state. With no monitor to fit to, a fixed
// area replaces the stored one.
TEST(RestoreWindowPlacement, FitsTheStoredPlacementToTheMonitors) {
  struct Case {
    Placement stored;
    bool both_xy;
    std::vector<std::array<int32_t, 4>> monitors;
    std::array<int32_t, 4> area;
    bool maximized;
  } cases[] = {
      {{{5000, 5000, 800, 600}, false}, false, {{0, 0, 1920, 1080}}, {1120, 480, 800, 600}, false},
      {{{50, 50, 800, 600}, true}, false, {{0, 0, 1920, 1080}}, {50, 50, 800, 600}, true},
      {{{50, 50, 800, 600}, true}, true, {{0, 0, 1920, 1080}}, {50, 50, 800, 600}, false},  // -x and -y given
      {{{50, 50, 800, 600}, false}, false, {}, {0, 0, 1024, 700}, false},  // no monitor reported
  };
  for (const Case& c : cases) {
    host::fake_placement() = {};
    host::fake_placement().monitors = c.monitors;
    AppState s;
    s.settings.placement = c.stored;
    restore_window_placement(s, c.both_xy);
    ASSERT_TRUE(host::fake_placement().area.has_value());
    EXPECT_EQ(*host::fake_placement().area, c.area);
    EXPECT_EQ(host::fake_placement().maximized, c.maximized);
  }
  host::fake_placement() = {};
}

}  // namespace
}  // namespace pellucor
