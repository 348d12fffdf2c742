// The start of the six editor views, and the modules that are handed them in
// turn: the documents first, then every group that registers commands on them.
#include "src/desktop/program/views_start.h"

#include <optional>
#include <utility>

#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/editing/edit_commands.h"
#include "src/desktop/editing/lines.h"
#include "src/desktop/editing/typing.h"
#include "src/desktop/frame/view_commands.h"
#include "src/desktop/search/search_marks.h"
#include "src/desktop/tools/text_tools.h"

namespace pellucor {

void use_editor_views(const ViewRegistry& registry) {
  set_document_views(registry);
  register_mark_commands();
  register_view_commands();
  register_document_commands();
  install_windows_dialog();
}

Status start_document_views() {
  // The registry lives as long as the views: to the end of the process.
  static std::optional<ViewRegistry> registry;
  if (!registry) {
    Result<ViewRegistry> started = start_views();
    if (!started) return failure(started.text());
    registry.emplace(std::move(*started));
  }
  use_editor_views(*registry);
  install_line_commands();
  install_edit_commands();
  install_text_tools();
  install_typing();
  return {};
}

}  // namespace pellucor
