// The update command, the update worker and its dialog, the scheduled checks
// and the proxy dialog, on the recording window layer. The catalogue and the
// packages are local files of the profile: the worker reads them on its own
// thread, so the results come back through the tick as they do in the window.
#include "src/desktop/documents/documents.h"
#include "src/desktop/updates/updater.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/fake_host.h"
#include "src/desktop/updates/proxy_dialog.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/run_command.h"
#include "src/desktop/program/tick.h"
#include "src/desktop/dispatcher.h"
#include "src/file_io.h"
#include "tests/update_server.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using host::fake_dialogs;
using host::fake_host;
using testing::catalogue_text;
using testing::package_entry;
using testing::write_served_file;

// Calls value() on the result without checking it, so use this only for files the test expects to
// exist.
std::string read_file(const fs::path& path) { return read_whole_file(path.string()).value(); }

// The percentage is cut, not rounded: 1999 of 2000 bytes is 99.95 % and reads 99 %, so 100 % can't
// appear while a byte is still missing.
TEST(UpdateTexts, ProgressSizesAndOffer) {
  UpdateOffer offer{"0.3.0", "Pellucor-0.3.0-linux-x86_64.tar.gz", 2000, std::string(64, 'a')};
  EXPECT_EQ(update_progress_text(offer, 1000), "Pellucor-0.3.0-linux-x86_64.tar.gz\n\n50 %   ·   1000 / 2000 bytes");
  EXPECT_EQ(update_progress_text(offer, 1999), "Pellucor-0.3.0-linux-x86_64.tar.gz\n\n99 %   ·   1999 / 2000 bytes");
  // With a total of zero there is nothing to divide by, so the percentage and its separator are
  // left out and only the byte counts remain.
  offer.bytes = 0;
  EXPECT_EQ(update_progress_text(offer, 0), "Pellucor-0.3.0-linux-x86_64.tar.gz\n\n0 / 0 bytes");
  // The unit changes at exactly 1048576 bytes (1024 * 1024). One byte less is still written out in
  // bytes, and 1572864 / 1048576 gives 1.5. A single byte has no singular form.
  struct Case {
    uint64_t bytes;
    const char* text;
  } sizes[] = {{1048576, "1.0 MiB"}, {1048575, "1048575 bytes"}, {1572864, "1.5 MiB"}, {1, "1 bytes"}};
  for (const auto& c : sizes) EXPECT_EQ(update_size_text(c.bytes), c.text) << c.bytes;
  // The offer text names the running version too, so these expectations have to follow whenever
  // 0.2.0 changes.
  offer.bytes = 1048576;
  EXPECT_EQ(update_offer_text(offer).en,
            "Pellucor 0.3.0     (Installed 0.2.0)\nPellucor-0.3.0-linux-x86_64.tar.gz   ·   1.0 MiB");
  EXPECT_EQ(update_offer_text(offer).es,
            "Pellucor 0.3.0     (Instalada 0.2.0)\nPellucor-0.3.0-linux-x86_64.tar.gz   ·   1.0 MiB");
}

// Gives each test its own temporary root with the profile as a folder inside it. Downloads and
// links go into root beside the profile, so a test can tell them from the program's own files. The
// fake host and its dialogs are shared by the whole process, which is why SetUp clears them before
// anything else.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    fake_dialogs() = {};
    host::fake_file_dialogs() = {};
    host::fake_shown_in_file_manager().clear();
    // mkdtemp writes the final name over the XXXXXX, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-updater-XXXXXX";
    root = mkdtemp(tmpl);
    profile = root / "profile";
    fs::create_directories(profile);
    state.instance.folder = profile.string();
    state.default_profile_folder = profile.string();
    state.settings.spanish = false;
    // Mode 1 with an interval of 15 days and a next date far in the past: a scheduled check is due
    // from the start of each test.
    state.settings.updates = Schedule{1, 15, 20000101};
    new_document(state);
  }
  void TearDown() override {
    // The worker goes first because its thread reads files under root, which is removed at the
    // end.
    state.update_worker.drop();
    // A tick may have started a snapshot into the profile: it ends first.
    state.snapshot_writer.wait();
    fs::remove_all(root);
  }

  // A catalogue beside the profile's updates.json offering `version`, with a
  // package whose announced digest is `sha` (the real one when empty).
  std::string publish(const std::string& version, const std::string& sha = "") {
    std::string package(3000, '\0');
    // The bytes run 1, 14, 27 and so on, wrapping at 256. The package therefore holds zero bytes
    // and non-text values, and a copy that treated it as text or cut it short would not compare
    // equal.
    for (size_t i = 0; i < package.size(); ++i) package[i] = static_cast<char>(i * 13 + 1);
    const std::string name = update_package_name(version);
    write_served_file(profile / "feed" / name, package);
    // The announced size is the real one in either case. A digest passed in `sha` goes into the
    // catalogue as it is, so the check still succeeds and only the download can find the mismatch.
    write_served_file(profile / "feed" / "catalogue.json",
                      catalogue_text(version, package_entry(name, package.size(),
                                                            sha.empty() ? sha256_hex(sha256_of_bytes(package)) : sha)));
    // The source is a relative path, which loading resolves against the profile folder.
    write_served_file(profile / "updates.json", R"({"source":"feed/catalogue.json"})");
    // Loading comes last because it reads the updates.json just written. Until this call
    // state.update_state is empty and the update commands do nothing.
    load_update_state(state);
    return package;
  }

  // Ticks, as the one-second timer does, until the worker's result is taken.
  void tick_until_done() {
    // The time limit turns a worker that never ends into a failed test instead of a hanging one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (state.update_worker.running() && std::chrono::steady_clock::now() < deadline) {
      handle_background_results(state);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion in a helper leaves only the helper: the calling test goes on with its next
    // line after this failure.
    ASSERT_FALSE(state.update_worker.running()) << "the worker did not finish";
  }

  // Tests also ask for a kind that has not been shown yet and expect its `open` to be false.
  host::FakeDialogs::Dialog& dialog(int32_t kind) { return fake_dialogs().dialogs[kind]; }
  // The marker keeps a control that doesn't exist apart from one whose value is empty.
  std::string value(int32_t kind, int32_t id) {
    const std::string* v = fake_dialogs().value(kind, id);
    return v ? *v : "<none>";
  }
  bool has(int32_t kind, int32_t id) { return dialog(kind).controls.count(id) != 0; }

  fs::path root, profile;
  AppState state;
};

// Loading gives no state in three cases: no updates.json, a proxy file that is refused, and the
// file that disables updates. Only the refused proxy file is reported.
TEST_F(Updater, TheStateIsReadFromTheProfileOrLeftOff) {
  EXPECT_FALSE(load_update_state(profile.string()));  // no updates.json
  publish("0.3.0");
  ASSERT_TRUE(state.update_state);
  EXPECT_FALSE(state.update_state->source.remote);
  // The relative source has become a path inside the profile, so it doesn't depend on the current
  // directory.
  EXPECT_EQ(state.update_state->source.source, (profile / "feed/catalogue.json").string());

  write_served_file(profile / "update-proxy.json", R"({"host":"proxy.example","port":3128})");
  ASSERT_TRUE(load_update_state(profile.string()));
  EXPECT_EQ(load_update_state(profile.string())->proxy, (Proxy{"proxy.example", 3128}));

  // A broken file switches updates off for the run, with one line on standard error.
  write_served_file(profile / "update-proxy.json", R"({"host":"proxy.example","port":0})");
  ::testing::internal::CaptureStderr();
  // Port 0 is outside 1 to 65535. The proxy is not just ignored: the whole state is refused
  // although updates.json is still valid.
  EXPECT_FALSE(load_update_state(profile.string()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Pellucor · update-proxy.json · Indica el servidor sin credenciales y un puerto de 1 a 65535.\n");
  // Removed so that the next refusal can have only one cause.
  fs::remove(profile / "update-proxy.json");

  // The presence of this file is enough, as its content is empty. Switching updates off this way
  // is a choice and no error, so nothing is printed.
  write_served_file(profile / "disablePellucorUpdates.xml", "");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(load_update_state(profile.string()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// publish() is not called here, so no update state was loaded. Neither command may open a dialog
// or start the worker, and even a check asked for by the user reports that it did not start.
TEST_F(Updater, WithUpdatesOffTheCommandsDoNothing) {
  run_command(state, "IDM_UPDATE_ZID");
  run_command(state, "IDM_CONFUPDATERPROXY");
  EXPECT_TRUE(fake_dialogs().dialogs.empty());
  EXPECT_FALSE(state.update_worker.running());
  EXPECT_FALSE(start_update_check(state, true));
}

TEST_F(Updater, TheUserCheckShowsTheOfferAndMovesTheSchedule) {
  publish("0.3.0");
  run_command(state, "IDM_UPDATE_ZID");
  // This holds even if the thread has already finished its reading, because the worker counts as
  // running until a tick takes its result.
  ASSERT_TRUE(state.update_worker.running());
  // Kind 29 is the update dialog. Control 4 holds the message, 5 the digest, 1 the download button
  // and 2 the button that cancels, closes or continues a quit.
  EXPECT_TRUE(dialog(29).open);
  EXPECT_EQ(dialog(29).title, "Update Pellucor");
  EXPECT_EQ(value(29, 4), "Checking for a newer version…");
  EXPECT_EQ(value(29, 2), "Cancel");
  EXPECT_FALSE(has(29, 1));

  tick_until_done();
  ASSERT_TRUE(state.update_offer);
  EXPECT_EQ(value(29, 4), update_offer_text(*state.update_offer).en);
  EXPECT_EQ(value(29, 5), state.update_offer->sha256);
  EXPECT_EQ(value(29, 1), "Download…");
  EXPECT_EQ(value(29, 2), "Close");
  // With an offer the focus goes to Download; without one there is no such button and the focus
  // goes to control 2.
  EXPECT_EQ(dialog(29).focus, 1);
  EXPECT_EQ(dialog(29).controls[4].height, 58);
  // The next check is due in 15 days, and the settings say so.
  Schedule moved{1, 15, 0};
  // The expected date comes from the same function the program uses, starting from 0, so the test
  // doesn't repeat the calendar arithmetic.
  schedule_next_update_check(moved, today_local());
  EXPECT_EQ(state.settings.updates.next, moved.next);
  // Finding the date in config.json shows that the settings were written out and not only changed
  // in memory.
  EXPECT_NE(read_file(profile / "config.json").find(std::to_string(moved.next)), std::string::npos);
}

TEST_F(Updater, ACheckStartedInTheBackgroundTurnsInteractiveWhenTheUserAsks) {
  publish("0.2.0");  // the running version: nothing newer
  EXPECT_TRUE(start_update_check(state, false));
  EXPECT_FALSE(dialog(29).open);  // nothing shown for a scheduled check
  // False says only that no new worker was started. The call still has an effect: it marks the
  // running check as the user's, which opens the dialog and lets the result be shown.
  EXPECT_FALSE(start_update_check(state, true));  // no second worker
  EXPECT_EQ(value(29, 4), "Checking for a newer version…");
  tick_until_done();
  // A scheduled check with the same outcome shows nothing, so this text proves that the running
  // check changed its kind.
  EXPECT_EQ(value(29, 4), "Pellucor is up to date.");
  EXPECT_EQ(value(29, 2), "Close");

  // With the dialog open the command only brings it forward.
  const int builds = dialog(29).builds, shows = dialog(29).shows;
  run_command(state, "IDM_UPDATE_ZID");
  EXPECT_FALSE(state.update_worker.running());
  EXPECT_EQ(dialog(29).builds, builds);
  EXPECT_EQ(dialog(29).shows, shows + 1);
  EXPECT_EQ(dialog(29).focus, 2);
}

TEST_F(Updater, ScheduledChecksShowOnlyAnOfferAndFailQuietly) {
  publish("0.2.0");
  // Kept both to see whether a check moved the date and to make the next check due again below.
  const uint32_t before = state.settings.updates.next;
  run_post_start_work(state);  // mode 1 and due: the check after start-up
  ASSERT_TRUE(state.update_worker.running());
  tick_until_done();
  EXPECT_FALSE(dialog(29).open);
  // Finding nothing newer is still a completed check, so the date moves even though the user sees
  // nothing.
  EXPECT_NE(state.settings.updates.next, before);

  // A failing scheduled check leaves the schedule and writes one line.
  state.settings.updates.next = before;
  // The update state stays loaded, so the check does start and the failure arises in the worker's
  // reading of the catalogue.
  fs::remove(profile / "feed" / "catalogue.json");
  EXPECT_TRUE(start_update_check(state, false));
  ::testing::internal::CaptureStderr();
  tick_until_done();
  const std::string line = ::testing::internal::GetCapturedStderr();
  // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
  // line is left open.
  EXPECT_EQ(line.rfind("Pellucor · ", 0), 0u) << line;
  EXPECT_FALSE(dialog(29).open);
  // The date stays in the past after a failure, so the check remains due.
  EXPECT_EQ(state.settings.updates.next, before);

  // A newer version found on schedule is shown.
  publish("0.3.0");
  EXPECT_TRUE(start_update_check(state, false));
  tick_until_done();
  EXPECT_TRUE(dialog(29).open);
  EXPECT_TRUE(has(29, 1));
}

TEST_F(Updater, TheDownloadIsVerifiedAndShownInItsFolder) {
  const std::string package = publish("0.3.0");
  ASSERT_TRUE(start_update_check(state, true));
  tick_until_done();
  ASSERT_TRUE(state.update_offer);

  // Cancelled in the save dialog: nothing starts.
  update_dialog_command(state, 1);
  // No answer was queued for the file dialog, which the fake treats as a cancel; the call itself
  // is still recorded.
  ASSERT_EQ(host::fake_file_dialogs().calls.size(), 1u);
  EXPECT_EQ(host::fake_file_dialogs().calls[0].title, "Save update");
  // The dialog does not ask about replacing a file: the download refuses one itself.
  EXPECT_EQ(host::fake_file_dialogs().calls[0].mode, kSaveNewFile);
  EXPECT_FALSE(state.update_worker.running());

  // The name differs from the package's own, so the file must end up where the user chose and not
  // under the name in the catalogue.
  const fs::path target = root / "Pellucor-0.3.0.tar.gz";
  host::fake_file_dialogs().answers = {target.string()};
  update_dialog_command(state, 1);
  ASSERT_TRUE(state.update_worker.running());
  // Checks and downloads share one worker; this flag tells which of them is running.
  EXPECT_TRUE(state.update_downloading);
  EXPECT_EQ(value(29, 4), "Downloading…");
  EXPECT_EQ(value(29, 2), "Cancel");
  EXPECT_FALSE(has(29, 1));
  tick_until_done();
  EXPECT_EQ(value(29, 4), update_verified_text(target.string()).en);
  EXPECT_EQ(read_file(target), package);
  EXPECT_EQ(host::fake_shown_in_file_manager(), std::vector<std::string>{target.string()});
  // A verified download uses up the offer, so the dialog is left with Close alone.
  EXPECT_FALSE(state.update_offer);
  EXPECT_EQ(value(29, 2), "Close");
}

TEST_F(Updater, APackageOfAnotherDigestIsRefusedAndCanBeTriedAgain) {
  // A well-formed digest that is not the package's: the catalogue is accepted, and the refusal
  // comes only after the package has been read.
  publish("0.3.0", std::string(64, 'c'));
  ASSERT_TRUE(start_update_check(state, true));
  tick_until_done();
  const fs::path target = root / "p.tar.gz";
  host::fake_file_dialogs().answers = {target.string()};
  update_dialog_command(state, 1);
  tick_until_done();
  // The heading follows the interface language and the worker's reason is added after an empty
  // line.
  EXPECT_EQ(value(29, 4), "Could not complete the update.\n\nEl paquete recibido no coincide con el catálogo.");
  EXPECT_EQ(value(29, 1), "Download…");  // the offer is still held
  EXPECT_FALSE(fs::exists(target));
  // Only the profile may be left in root, so a partial download under a temporary name beside the
  // target would fail here too.
  for (const auto& e : fs::directory_iterator(root)) EXPECT_EQ(e.path().filename(), "profile");
  EXPECT_TRUE(host::fake_shown_in_file_manager().empty());
}

TEST_F(Updater, CloseDropsTheWorkerAndTheOffer) {
  publish("0.3.0");
  ASSERT_TRUE(start_update_check(state, true));
  // No tick has run since the start, so the worker still holds its result, finished or not, when
  // the dialog closes.
  update_dialog_command(state, 2);
  EXPECT_FALSE(dialog(29).open);
  EXPECT_FALSE(state.update_worker.running());
  handle_background_results(state);  // the dropped check's result never shows
  EXPECT_FALSE(dialog(29).open);
  EXPECT_FALSE(state.update_offer);
}

TEST_F(Updater, TheCheckAtQuitHoldsTheQuitUntilItEnds) {
  // Mode 2 puts the check at quit. The next date from SetUp is long past, so quitting finds one
  // due.
  state.settings.updates.mode = 2;
  publish("0.2.0");
  quit_application(state);
  EXPECT_EQ(fake_host().quit_posts, 0);
  EXPECT_TRUE(dialog(29).open);
  EXPECT_EQ(value(29, 2), "Continue and quit");
  tick_until_done();  // nothing newer: the quit goes on by itself
  EXPECT_EQ(fake_host().quit_posts, 1);
  EXPECT_FALSE(dialog(29).open);
  // The flag has to be cleared, or closing the update dialog later would quit the program again.
  EXPECT_FALSE(state.quit_after_update);

  // An offer keeps the window until the user chooses Continue and quit.
  fake_host().quit_posts = 0;
  // The first check moved the date 15 days ahead. Without this line the second quit would find no
  // check due and would go through at once.
  state.settings.updates.next = 20000101;
  publish("0.3.0");
  quit_application(state);
  tick_until_done();
  EXPECT_EQ(fake_host().quit_posts, 0);
  EXPECT_TRUE(has(29, 1));
  EXPECT_EQ(value(29, 2), "Continue and quit");
  // Sent as an event and not as a direct call, so the dispatcher's route from the button to the
  // held quit is covered as well.
  handle_event(state, kEventDialogAction, kUpdateDialogKind, kUpdateClose, "");  // the button
  EXPECT_EQ(fake_host().quit_posts, 1);
}

TEST_F(Updater, TheProxyDialogSavesAndAppliesItsFields) {
  // The version doesn't matter here, but without a loaded update state the proxy command opens
  // nothing.
  publish("0.3.0");
  run_command(state, "IDM_CONFUPDATERPROXY");
  ASSERT_TRUE(dialog(28).open);
  EXPECT_EQ(dialog(28).title, "Proxy Settings");
  EXPECT_EQ(dialog(28).focus, kProxyHost);
  EXPECT_EQ(value(28, kProxyHost), "");
  EXPECT_EQ(value(28, kProxyPort), "");

  // Two refusals are told apart. Text that is no port number, such as 65536, a lone + or -1, gets
  // the port message. An empty port counts as 0, which is refused beside a host but accepted when
  // the host is empty too: that pair means no proxy. Spaces around both fields are dropped, so "
  // +8080 " gives 8080.
  struct Case {
    const char* host;
    const char* port;
    const char* refusal;  // null when accepted
    Proxy proxy;
  } cases[] = {
      {"proxy.example", "65536", "Puerto de proxy no válido.", {}},
      {"proxy.example", "", "Indica el servidor sin credenciales y un puerto de 1 a 65535.", {}},
      {"user@proxy", "8080", "Indica el servidor sin credenciales y un puerto de 1 a 65535.", {}},
      {"", "8080", "Indica el servidor sin credenciales y un puerto de 1 a 65535.", {}},
      {"proxy.example", "+", "Puerto de proxy no válido.", {}},
      {"proxy.example", "-1", "Puerto de proxy no válido.", {}},
      {"[::1]", "3128", nullptr, {"[::1]", 3128}},
      {" proxy.example ", " +8080 ", nullptr, {"proxy.example", 8080}},
      {"", "", nullptr, {"", 0}},
  };
  for (const auto& c : cases) {
    // Opens the dialog again after an accepted case; after a refused one it is still open.
    run_command(state, "IDM_CONFUPDATERPROXY");
    // value_or makes a missing proxy and an empty one equal, so the comparison after a refusal
    // works before any proxy was set.
    const Proxy before = state.update_state->proxy.value_or(Proxy{});
    fake_dialogs().dialogs[28].controls[kProxyHost].value = c.host;
    fake_dialogs().dialogs[28].controls[kProxyPort].value = c.port;
    fake_host().boxes.clear();
    proxy_dialog_command(state, kProxyOk);
    if (c.refusal) {
      ASSERT_EQ(fake_host().boxes.size(), 1u) << c.host << c.port;
      EXPECT_EQ(fake_host().boxes[0].text, c.refusal);
      EXPECT_TRUE(dialog(28).open);
      EXPECT_EQ(state.update_state->proxy.value_or(Proxy{}), before);
      continue;
    }
    // The message reads boxes[0] only when the expectation fails, which is when there is a box to
    // read.
    EXPECT_TRUE(fake_host().boxes.empty()) << fake_host().boxes[0].text;
    EXPECT_FALSE(dialog(28).open);
    EXPECT_EQ(state.update_state->proxy, c.proxy);
    // The file must match byte for byte, with no newline at the end. Clearing both fields still
    // writes it, with an empty host and port 0, and doesn't delete it.
    EXPECT_EQ(read_file(profile / "update-proxy.json"),
              "{\n  \"host\": \"" + c.proxy.host + "\",\n  \"port\": " + std::to_string(c.proxy.port) + "\n}");
  }
  // The dialog shows the proxy in force.
  run_command(state, "IDM_CONFUPDATERPROXY");
  fake_dialogs().dialogs[28].controls[kProxyHost].value = "proxy.example";
  fake_dialogs().dialogs[28].controls[kProxyPort].value = "3128";
  proxy_dialog_command(state, kProxyOk);
  run_command(state, "IDM_CONFUPDATERPROXY");
  EXPECT_EQ(value(28, kProxyHost), "proxy.example");
  EXPECT_EQ(value(28, kProxyPort), "3128");

  // A link in place of the file is refused and left alone.
  fs::remove(profile / "update-proxy.json");
  // The link points at a file that doesn't exist, so a write that followed it would create
  // elsewhere.json. The dialog is open with valid fields, which leaves the link as the only reason
  // to refuse.
  fs::create_symlink(root / "elsewhere.json", profile / "update-proxy.json");
  fake_host().boxes.clear();
  proxy_dialog_command(state, kProxyOk);
  ASSERT_EQ(fake_host().boxes.size(), 1u);
  EXPECT_EQ(fake_host().boxes[0].text, "Se esperaba un archivo local normal.");
  EXPECT_TRUE(fs::is_symlink(profile / "update-proxy.json"));
  EXPECT_FALSE(fs::exists(root / "elsewhere.json"));
}

}  // namespace
}  // namespace pellucor
