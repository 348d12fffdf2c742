#include "src/desktop/documents/snapshot_place.h"

#include <filesystem>
#include <system_error>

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
}

void forget_kept_window_texts(AppState& state) {
  forget_recovered_windows(state);
  if (state.instance.window_folder) {
    std::error_code ec;
    std::filesystem::remove(session_snapshot_path(state), ec);
  }
}

}  // namespace pellucor
