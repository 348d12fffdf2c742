// Editor commands run by their SCI_ names (menus, shortcuts, macro steps). Only
// the fixed list of caret, selection, deletion, undo, zoom and line commands is
// accepted; names are compared exactly, case included.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/src/lib.h"

namespace pellucor {

// The message number of an allowed command name; none for any other name.
std::optional<uint32_t> sci_command_number(std::string_view name);

// Sends the named command (wParam and lParam 0) and returns true; an unknown
// name sends nothing and returns false.
bool send_command_by_name(ViewId view, std::string_view name);

}  // namespace pellucor
