// The text tools that work on the active view: the digest commands, Search on Internet,
// and the registration of the Column Editor's and the plug-ins' commands.
#include "src/desktop/tools/text_tools.h"

#include <memory>
#include <string>

#include "engine/src/editing.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/background_work.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/editing/columns.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/tools/digest_dialog.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/online.h"
#include "src/desktop/tools/plugins.h"
#include "src/desktop/window/shell_services.h"
#include "src/digests.h"

namespace pellucor {
namespace {

constexpr size_t kSearchBytes = 6141;

}  // namespace

void run_digest_command(AppState& state, std::string_view tail) {
  const auto command = parse_digest_command(tail);
  if (!command || !active_tab(state)) return;
  const ViewId view = pane_view(state.active_pane);
  if (command->action == "GENERATEINTOCLIPBOARD") {
    // One selection, not empty: its exact bytes (NUL bytes included).
    if (get_selections(view) != 1 || get_selection_empty(view)) return;
    // A large selection is digested on a worker, from a copy of its bytes.
    const auto [start, end] = get_selection_range(view);
    auto bytes = std::make_shared<const std::string>(view_text_range(view, start, end - start));
    auto digest = run_with_progress<std::string>(
        state, Text{"Calculando el resumen de la selección\u2026", "Computing the digest of the selection\u2026"},
        [algorithm = command->algorithm, bytes](const WorkerControl&) { return digest_text_or_empty(algorithm, *bytes); });
    if (digest && *digest) copy_text(**digest);
    return;
  }
  show_digest_dialog(state, *command, get_selected_text(view));
}

void search_on_internet(AppState& state) {
  if (!active_tab(state)) return;
  const ViewId view = pane_view(state.active_pane);
  if (get_selections(view) > 1) return;
  if (get_selection_empty(view)) {
    const auto [word_start, word_end] = word_range_at(view, get_current_pos(view));
    if (word_start < word_end) set_sel(view, word_start, word_end);
  }
  const auto [start, end] = get_selection_range(view);
  const Position cut = end - start > kSearchBytes ? floor_char_boundary(view, start + kSearchBytes) : end;
  if (cut <= start) return;
  const std::string text(view_text_range(view, start, cut - start));
  if (auto address = internet_search_url(state.settings.search_engine, truncate_utf16(text, 2047)))
    open_web_link(state, *address);
}

void install_text_tools() {
  register_commands([](AppState& state, std::string_view name) { run_digest_command(state, name.substr(9)); },
                    table_command_names("IDM_TOOL_"));
  register_commands([](AppState& state, std::string_view) { search_on_internet(state); },
                    {"IDM_EDIT_SEARCHONINTERNET"});
  install_column_editor();
  install_plugin_commands();
}

}  // namespace pellucor
