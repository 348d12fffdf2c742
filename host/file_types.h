// The records the Open and Save dialogs pass between the logic and the window
// layer. Plain C types only: the logic fills them, the window layer shows the
// types and writes the outcome back into FileDialogOptions.
#pragma once

#include <cstdint>

namespace pellucor::host {

// One entry of the dialog's type list (UTF-8).
struct FileTypeSpec {
  const char* label = "";      // shown in the list: "All types (*.*)"
  const char* pattern = "";    // patterns separated by ";": "*.c;*.lex"
  const char* extension = "";  // given to the typed name when this type is chosen; empty for "All types"
};

struct FileDialogOptions {
  const FileTypeSpec* types = nullptr;
  int32_t count = 0;
  // 0-based type selected again when "Append extension" is ticked anew.
  int32_t restore_index = 0;
  // 0-based; in: the type selected when the dialog opens; out: when it closed.
  int32_t type_index = 0;
  // In: the first state of the "Append extension" box; out: its last state.
  bool append_extension = false;
  // Shows "Hold Shift while saving to open the copy." under the box.
  bool show_shift_hint = false;
  // Out: the choice was confirmed with Shift held.
  bool open_copy = false;
  // The language of the box and the hint.
  bool spanish = true;
};

}  // namespace pellucor::host
