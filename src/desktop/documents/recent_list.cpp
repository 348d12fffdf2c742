// The recent-files list of the window, kept in step with the settings, and the check on a
// worker thread that clears it of files that no longer exist.
#include "src/desktop/documents/recent_list.h"

#include <sys/stat.h>

#include <algorithm>

#include "src/desktop/commands/menus.h"

namespace pellucor {

RecentFiles& recent_files(AppState& state) {
  if (!state.recent_files_read) {
    std::vector<std::string> paths;
    for (const auto& p : state.settings.recent) paths.push_back(p.string());
    state.recent_files = read_recent_files(paths);
    state.recent_files_read = true;
  }
  return state.recent_files;
}

void recent_files_changed(AppState& state) {
  ++state.recent_generation;
  state.settings.recent.clear();
  for (const RecentFile& r : state.recent_files) state.settings.recent.emplace_back(r.path);
}

bool recent_file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

void start_check(AppState& state) {
  std::vector<std::string> paths = recent_paths(recent_files(state));
  state.recent_check_generation = state.recent_generation;
  // Without a thread the list stays as it is: nothing is dropped on a guess.
  (void)state.recent_check.start(
      "pellucor-recent",
      [paths = std::move(paths), exists = state.recent_check_exists](const WorkerControl& control) {
        std::vector<std::string> missing;
        for (const std::string& path : paths) {
          if (control.cancelled()) break;
          if (!exists(path)) missing.push_back(path);
        }
        return missing;
      },
      Text{"La comprobación de los archivos recientes se interrumpió.", "The check of the recent files stopped."});
}

}  // namespace

void start_recent_files_check(AppState& state, std::function<bool(const std::string&)> exists) {
  if (!state.settings.verify_recent || state.recent_check_started) return;
  state.recent_check_started = true;
  state.recent_check_exists = std::move(exists);
  start_check(state);
}

void collect_recent_files_check(AppState& state) {
  auto result = state.recent_check.poll();
  if (!result || !*result) return;
  if (state.recent_generation != state.recent_check_generation) {
    start_check(state);
    return;
  }
  const std::vector<std::string>& missing = **result;
  if (missing.empty()) return;
  RecentFiles& list = recent_files(state);
  std::erase_if(list, [&](const RecentFile& r) { return std::find(missing.begin(), missing.end(), r.path) != missing.end(); });
  recent_files_changed(state);
  refresh_menus(state);
}

}  // namespace pellucor
