// Editor commands run by their SCI_ names (menus, shortcuts, macro steps) on a
// view; the names allowed are those of src/editor_commands.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/src/lib.h"
#include "src/editor_commands.h"

namespace pellucor {

// Sends the named command (wParam and lParam 0) and returns true; an unknown
// name sends nothing and returns false.
bool send_command_by_name(ViewId view, std::string_view name);

}  // namespace pellucor
