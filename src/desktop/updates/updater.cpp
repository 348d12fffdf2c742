// The update worker on the window's side: checks and downloads started, their progress and
// results taken on the tick, the update commands, and the schedule of the next check.
#include "src/desktop/updates/updater.h"

#include <ctime>
#include <iostream>
#include <limits>
#include <utility>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/updates/proxy_dialog.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/workers.h"
#include "src/desktop/window/shell_services.h"

namespace pellucor {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int month_days(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days since 0000-03-01 (proleptic Gregorian), and back.
int64_t to_days(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void from_days(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = yoe + era * 400;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

constexpr const char* kWorkerName = "ostrel-update";
const Text kInterrupted = spanish_only("Se interrumpió la consulta.");

}  // namespace

void finish_update(AppState& s) {
  if (host::is_dialog_open(kUpdateDialogKind)) host::close_dialog(kUpdateDialogKind);
  s.update_worker.drop();  // a download stops at its next read and removes its file
  s.update_offer.reset();
  s.update_downloading = false;
  if (s.quit_after_update) {
    s.quit_after_update = false;
    s.quit_resumed = true;
    s.quit_requested = true;
  }
}

std::optional<UpdateState> load_update_state(const std::string& profile) {
  auto loaded = load_update_source(profile);
  if (!loaded.ok()) {
    std::cerr << "Pellucor \u00b7 " << loaded.text().es << "\n";
    return std::nullopt;
  }
  if (loaded.value().disabled) return std::nullopt;
  return std::move(loaded.value());
}

void load_update_state(AppState& s) {
  if (!s.instance.folder.empty()) s.update_state = load_update_state(s.instance.folder);
}

uint32_t today_local() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

bool start_update_check(AppState& s, bool interactive) {
  if (!s.update_state) return false;
  const bool open = host::is_dialog_open(kUpdateDialogKind);
  if (s.update_worker.running() || open) {
    if (interactive && open) {
      show_dialog_at(kUpdateDialogKind, kUpdateClose, false);
    } else if (interactive) {
      s.update_check_interactive = true;
      show_update_dialog(s, kCheckingForUpdate, false);
    }
    return false;
  }
  s.update_check_interactive = interactive;
  s.update_offer.reset();
  Status started = s.update_worker.start(
      kWorkerName,
      [state = *s.update_state, transport = s.update_transport](const WorkerControl&) -> Result<UpdateOutcome> {
        auto found = check_for_update(state, kOwnVersion, transport);
        if (!found.ok()) return found.error();
        return UpdateOutcome{std::move(found.value()), std::nullopt};
      },
      kInterrupted);
  if (!started) {
    if (interactive) show_error_message(started.error(), s.settings.spanish);
    return false;
  }
  s.update_downloading = false;
  if (!interactive && !s.quit_after_update) return true;
  show_update_dialog(s, kCheckingForUpdate, false);
  return true;
}

Status spawn_update_download(AppState& s, const std::string& destination) {
  if (!s.update_state || !s.update_offer) return {};
  return s.update_worker.start(
      kWorkerName,
      [state = *s.update_state, offer = *s.update_offer, destination,
       transport = s.update_transport](const WorkerControl& control) -> Result<UpdateOutcome> {
        // The program's end waits (briefly) for a cancelled download to
        // remove its temporary file.
        FileWriteScope writing;
        Status done = download_update(state, offer, destination, *control.progress, *control.cancel, transport);
        if (!done) return done.error();
        return UpdateOutcome{std::nullopt, destination};
      },
      kInterrupted);
}

std::optional<Result<UpdateOutcome>> poll_update_check(AppState& s) {
  auto finished = s.update_worker.poll();
  if (!finished) return std::nullopt;
  if (!finished->ok()) return Result<UpdateOutcome>(finished->error());
  return std::move(finished->value());
}

void show_update_progress(AppState& s) {
  if (!s.update_worker.running() || !s.update_downloading || !s.update_offer) return;
  set_control(kUpdateDialogKind, kUpdateMessage, update_progress_text(*s.update_offer, s.update_worker.progress()));
}

void collect_update_result(AppState& s) {
  auto result = poll_update_check(s);
  if (!result) return;
  const bool was_download = std::exchange(s.update_downloading, false);
  if (!result->ok()) {
    if (s.update_check_interactive || was_download)
      return show_update_dialog(s, update_failed_text(result->text()), s.update_offer.has_value());
    std::cerr << "Pellucor \u00b7 " << result->text().es << "\n";
    return finish_update(s);
  }
  UpdateOutcome& outcome = result->value();
  if (outcome.downloaded) {
    // A tarball is not run as an installer is: the verified package is shown
    // in its folder, and the dialog says where it is.
    s.update_offer.reset();
    show_update_dialog(s, update_verified_text(display_path(*outcome.downloaded)), false);
    reveal_in_file_manager(*outcome.downloaded);
    return;
  }
  schedule_next_update_check(s.settings.updates, today_local());
  save_settings_now(s);  // a failure is shown; the answer is still given
  if (outcome.offer) {
    s.update_offer = std::move(outcome.offer);
    show_update_dialog(s, update_offer_text(*s.update_offer), true);
  } else if (s.update_check_interactive) {
    show_update_dialog(s, kUpToDate, false);
  } else {
    finish_update(s);
  }
}

void register_updater_commands() {
  register_commands([](AppState& state, std::string_view) { start_update_check(state, true); }, {"IDM_UPDATE_ZID"});
  register_commands([](AppState& state, std::string_view) { show_proxy_dialog(state); }, {"IDM_CONFUPDATERPROXY"});
}

void schedule_next_update_check(Schedule& schedule, uint32_t today) {
  int64_t days = schedule.days;
  if (days < 0) days = days == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -days;
  schedule.days = static_cast<int32_t>(days);
  int64_t y = today / 10000, m = today / 100 % 100, d = today % 100;
  bool real = today >= 10000101 && today <= 99991231 && m >= 1 && m <= 12 && d >= 1 &&
              d <= month_days(static_cast<int>(y), static_cast<int>(m));
  if (!real) {
    schedule.next = 99991231;
    return;
  }
  int64_t ny, nm, nd;
  from_days(to_days(y, m, d) + days, ny, nm, nd);
  schedule.next = ny < 10000 ? static_cast<uint32_t>(ny * 10000 + nm * 100 + nd) : 99991231u;
}

}  // namespace pellucor
