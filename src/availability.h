// Command availability: whether this run implements a command name. A fixed
// decision over the name's text plus five rules that read run state; it is not
// the enabled or checked state of a menu item.
//
// Names compare byte for byte: case matters and nothing is trimmed.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "src/encodings.h"

namespace pellucor {

// The run state the decision reads (filled from the application state).
struct AvailabilityState {
  bool update_configuration = false;          // an update configuration was loaded at start-up
  bool plugins_off_for_run = false;           // -noPlugin
  std::array<bool, 3> disabled_plugins{};     // per plug-in slot: MIME tools, converter, export
};

bool is_command_available(const AvailabilityState& state, std::string_view name);

// PLUGIN_CMD_* names: known to the commands table, plug-ins not off for the
// run and the command's slot (by its number) not switched off.
bool is_plugin_command_available(const AvailabilityState& state, std::string_view name);

// The plug-in slot of a PLUGIN_CMD_* command number: 22000-22017 slot 0,
// 22018-22022 slot 1, 22023-22027 slot 2; none otherwise.
std::optional<int> plugin_slot_of_number(std::uint32_t num);

// For IDM_FORMAT_<enc> and IDM_FORMAT_CONV2_<enc>: the encoding the rest
// names (AS_UTF_8, UTF_8 with BOM, UTF_16LE, UTF_16BE, ANSI, or a code page
// by id, label or alias); none for every other name.
std::optional<Encoding> encoding_of_format_command(std::string_view name);

// Commands that open the document's file elsewhere; their menu items need a
// document with a file.
bool is_external_view_command(std::string_view name);

// Help, web, Run and external-program commands (always implemented).
bool is_help_or_tool_command(std::string_view name);

}  // namespace pellucor
