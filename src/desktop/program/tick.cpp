// The once-a-second tick: results of the workers, open requests, the session snapshot and
// its notices, and the next watch pass and folder re-read.
#include "src/desktop/program/tick.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/program/open_arguments.h"
#include "src/desktop/documents/monitor.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/tools/external.h"
#include "src/desktop/updates/updater.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/panels/function_list_panel.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/recent_list.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/documents/snapshot_place.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/instance.h"

namespace pellucor {
namespace {

void open_pending_requests(AppState& s) {
  std::vector<Args> requests = take_open_requests(s.instance);
  for (const Args& args : requests) {
    // The request's plug-in message has no receiver: a plug-in DLL never
    // loads here (its Windows code cannot run), and the native plug-ins that
    // stand for them take no messages.
    open_from_arguments(s, args);
  }
  if (!requests.empty()) {
    host::bring_main_window_to_front();
    refresh_status_bar(s);
    host::focus_view(static_cast<int32_t>(s.active_pane));
  }
}

Text unprotected_text(const Failure& error) {
  return {"No se pudo escribir la copia de recuperación session.json:\n" + error.text.es +
              "\n\nMientras no se pueda escribir, los textos sin guardar no están protegidos: si el programa termina "
              "de forma inesperada se perderán. Guarde los documentos o libere espacio en el disco.",
          "The recovery snapshot session.json could not be written:\n" + error.text.en +
              "\n\nUntil it can be written, unsaved text is not protected: it is lost if the program ends "
              "unexpectedly. Save the documents or free space on the disk."};
}

const Text kProtectedAgain{"Se volvió a escribir session.json: los textos sin guardar vuelven a estar protegidos.",
                           "session.json was written again: unsaved text is protected again."};

}  // namespace

void note_snapshot_result(AppState& s, const Status& saved) {
  const bool spanish = s.settings.spanish;
  if (!saved) {
    if (s.snapshot_failing) return;
    s.snapshot_failing = true;
    s.snapshot_notice = 1;
    s.snapshot_failure = unprotected_text(saved.error());
    host::set_status_field(0, spanish ? "Los textos sin guardar no están protegidos: no se pudo escribir session.json."
                                      : "Unsaved text is not protected: session.json could not be written.");
  } else if (s.snapshot_failing) {
    s.snapshot_failing = false;
    s.snapshot_notice = 2;
    host::set_status_field(0, to_c_string(kProtectedAgain.pick(spanish)).c_str());
  }
}

void show_snapshot_notice(AppState& s) {
  const uint8_t notice = std::exchange(s.snapshot_notice, 0);
  if (notice == 1) message_box("Pellucor", s.snapshot_failure.pick(s.settings.spanish), {"OK"}, 0);
  if (notice == 2) message_box("Pellucor", kProtectedAgain.pick(s.settings.spanish), {"OK"}, 0);
}

void write_snapshot_when_due(AppState& s) {
  // Edits that no refresh has counted yet (the refresh is refused while a box
  // opened just after them stands) are for this snapshot too.
  if (const uint64_t edits = host::get_modification_count(); edits != s.edits_seen) {
    s.edits_seen = edits;
    s.session_changed = true;
  }
  // The snapshot written meanwhile is told; one on its way holds the next.
  auto tell = [&s] {
    std::optional<Status> saved = finished_session_snapshot(s);
    if (!saved) return;
    if (!*saved) {
      s.created_at = AppState::Clock::now();
      const Text& error = saved->text();
      const Text failed{"Error de recuperación: " + error.es, "Recovery error: " + error.en};
      host::set_status_field(0, to_c_string(failed.pick(s.settings.spanish)).c_str());
    }
    note_snapshot_result(s, *saved);
  };
  tell();
  if (session_snapshot_running(s) || !session_snapshot_due(s, AppState::Clock::now())) return;
  start_session_snapshot(s, session_snapshot_path(s));
  // One written here at once (no worker could start) is told now.
  tell();
}

bool session_snapshot_due(const AppState& s, AppState::Clock::time_point now) {
  if (!s.session_changed || !keeps_session_snapshot(s) || !s.settings.snapshot) return false;
  return now - s.created_at >= std::chrono::seconds(s.settings.interval);
}

void handle_background_results(AppState& s) {
  // 1, 2.
  show_update_progress(s);
  collect_update_result(s);
  // The quit that waited for the update's end goes on now.
  if (std::exchange(s.quit_requested, false)) quit_application(s);
  // 3. The desktop's light or dark choice.
  if (s.settings.palette.follow) {
    bool dark = host::system_prefers_dark();
    if (dark != s.settings.dark) {
      s.settings.dark = dark;
      apply_preferences(s);
      const uint32_t page = s.preferences.current_page;
      if (host::is_dialog_open(2) && (page == 1 || page == 2 || page == 5)) build_preference_pages(s, page);
    }
  }
  // 4.
  open_pending_requests(s);
  // A window back from the tray, by a request or by the user.
  show_sync_warning_when_shown(s);
  // 5.
  refresh_function_list(s, true);
  // 6. The snapshot; a change of its protection is told in a box here, where
  // no other box is open.
  write_snapshot_when_due(s);
  show_snapshot_notice(s);
  // 7, 8.
  handle_file_change_reports(s);
  // What the reports changed is shown before the notes of the steps below.
  show_current_state(s);
  start_next_watch_pass(s);
  // The check of the recent files, when it has finished.
  collect_recent_files_check(s);
  collect_default_viewer_check(s);
  collect_run_results(s);
  refresh_stale_window_lists(s);
  // 9.
  recheck_folder_tree(s);
}

}  // namespace pellucor
