// The paths of a command line opened: a session, folders in the Folder as
// Workspace panel, files in tabs with the arguments' options, in one batch.
#include "src/desktop/program/open_arguments.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/window/host_calls.h"

namespace pellucor {
namespace {

bool is_directory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

void open_from_arguments(AppState& state, const Args& args) {
  auto paths = expand_command_line_paths(args);
  if (!paths) {
    show_message(paths.text().pick(state.settings.spanish));
    return;
  }
  if (paths->size() == 1 && (args.open_session || classify_by_extension(state.settings, paths->front()) == 1)) {
    load_session(state, paths->front());
    return;
  }
  if (args.open_folders_as_workspace) {
    std::vector<std::string> folders;
    std::copy_if(paths->begin(), paths->end(), std::back_inserter(folders), is_directory);
    open_folders_as_workspace(state, folders);
    return;
  }
  OpeningBatch batch(state, paths->size());
  for (const std::string& path : *paths) {
    batch.next();
    if (is_directory(path)) {
      open_folders_as_workspace(state, {path});
      continue;
    }
    if (open_paths(state, path)) apply_arguments_to_opened(state, args, path);
  }
}

}  // namespace pellucor
