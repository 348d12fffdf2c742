// The path of the session snapshot, whether this window keeps one, and forgetting the
// snapshots of extra windows that a window is done with.
#include "src/desktop/documents/snapshot_place.h"

#include <filesystem>
#include <system_error>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/records.h"

namespace pellucor {

std::string session_snapshot_path(const AppState& state) {
  const std::string& folder = state.instance.window_folder ? *state.instance.window_folder : state.instance.folder;
  return (std::filesystem::path(folder) / "session.json").string();
}

bool keeps_session_snapshot(const AppState& state) {
  return state.settings.session && !state.session_protected &&
         (!state.no_session || state.instance.window_folder.has_value());
}

void forget_recovered_windows(AppState& state) {
  for (const std::string& folder : state.recovered_windows) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  state.recovered_windows.clear();
  state.recovered_from.clear();
}

void forget_kept_window_texts(AppState& state) {
  forget_recovered_windows(state);
  if (state.instance.window_folder) {
    std::error_code ec;
    std::filesystem::remove(session_snapshot_path(state), ec);
  }
}

bool session_snapshot_running(const AppState& state) { return state.snapshot_writer.running(); }

std::optional<Status> finished_session_snapshot(AppState& state) {
  std::optional<SnapshotOutcome> outcome = state.snapshot_writer.take();
  if (!outcome || !outcome->wrote) return std::nullopt;
  if (!outcome->written) {
    // The texts of that snapshot are not in the file: the next one writes them.
    state.session_changed = true;
    return outcome->written;
  }
  state.created_at = AppState::Clock::now();
  if (outcome->dropped)
    host::set_status_field(0, to_c_string(dropped_entries_note(file_name_of_path(outcome->path), outcome->dropped)
                                              .pick(state.settings.spanish))
                                  .c_str());
  // The texts brought back from ended extra windows are in session.json now.
  if (same_file_path(outcome->path, session_snapshot_path(state))) forget_recovered_windows(state);
  return Status{};
}

void settle_session_snapshot(AppState& state) { state.snapshot_writer.wait(); }

}  // namespace pellucor
