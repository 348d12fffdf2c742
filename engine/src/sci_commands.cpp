/*
 * Turns a command name into its message number and sends it, dropping the editor's own result.
 */
#include "engine/src/sci_commands.h"

#include "engine/src/messages.h"

namespace pellucor {

bool send_command_by_name(ViewId view, std::string_view name) {
  const std::optional<uint32_t> number = sci_command_number(name);
  if (!number) return false;
  send_editor_command(view, *number);
  return true;
}

}  // namespace pellucor
