// The editor commands that menus, shortcuts and macros may run by name: a
// fixed list of caret, selection, deletion, undo, zoom and line commands,
// compared exactly, case included. Each is sent with both parameters 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pellucor {

// The message number of an allowed command name; none for any other name.
std::optional<uint32_t> sci_command_number(std::string_view name);

}  // namespace pellucor
