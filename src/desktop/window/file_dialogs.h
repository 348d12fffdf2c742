// The logic side of the file and folder dialogs: the documents' Open, Save As
// and Save a Copy As dialog with its file types, and every other choice of a
// file or folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/file_types.h"

namespace pellucor {

struct SaveDialogResult {
  std::vector<std::string> paths;  // empty when cancelled
  size_t type_index = 0;           // the type selected when the dialog closed
  std::string extension;           // that type's extension
  bool append_extension = false;   // the last state of "Append extension"
  bool open_copy = false;          // confirmed with Shift held
};

// With a suggested name the Save dialog: it starts on "All types" with the
// box cleared when `types` says not to append, else on the default type with
// the box ticked, and the name gets that type's extension when it has no dot.
// Without one the Open dialog, on "All types". `shift_hint` shows the line
// about Shift (Save a Copy As).
SaveDialogResult ask_save_path(std::string_view title, std::string_view folder, const std::optional<std::string>& name,
                               bool shift_hint, const FileTypes& types);

// The modes of ask_open_path; kSaveNewFile is for a caller that never
// overwrites a file and refuses an existing name itself.
enum : int32_t { kOpenOneFile = 0, kSaveOneFile = 1, kChooseFolder = 2, kOpenFiles = 3, kSaveNewFile = 4 };

// One file or folder chosen in the mode; none when cancelled.
std::optional<std::string> ask_open_path(int32_t mode, std::string_view title, std::string_view start, bool spanish);

// Several existing files; empty when cancelled.
std::vector<std::string> ask_open_path_in_folder(std::string_view title, std::string_view start, bool spanish);

// The paths of a list joined by U+001F; empty pieces stay in the list.
std::vector<std::string> split_path_list(std::string_view text);

}  // namespace pellucor
