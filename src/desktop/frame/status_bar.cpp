// The refresh after a change: the window title, the six status-bar parts, the active tabs'
// entries, the line-number margin and the panels, sent to the window layer.
#include "src/desktop/frame/status_bar.h"

#include <utility>

#include "engine/src/config.h"
#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/editing/highlights.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/panels/document_list.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/panels/document_map.h"
#include "src/desktop/panels/function_list_panel.h"
#include "src/desktop/panels/project_panels.h"
#include "src/encodings.h"
#include "src/file_io.h"
#include "src/languages.h"

namespace pellucor {

std::array<std::string, 6> status_bar_texts(AppState& state) {
  std::array<std::string, 6> parts;
  if (!active_tab(state)) return parts;
  const bool spanish = state.settings.spanish;
  const Document& document = active_document(state);
  const ViewId view = pane_view(state.active_pane);
  const auto& shown = state.settings.bars.fields;

  const Language& language = find_language(language_context(state), document.language);
  parts[0] = language.description.empty() ? language.label : language.description;
  // A note stays in part 0 while the caret stays where it was given.
  if (state.status_hint) {
    if (state.status_hint->document == document.id && state.status_hint->caret == get_current_pos(view))
      parts[0] = state.status_hint->text.pick(spanish);
    else
      state.status_hint.reset();
  }

  parts[1] = std::string(spanish ? "long." : "length") + " : " + std::to_string(get_length(view)) + "    " +
             (spanish ? "línea" : "lines") + " : " + std::to_string(get_line_count(view));

  const Position caret = get_current_pos(view);
  const auto [start, end] = get_selection_range(view);
  parts[2] = std::string(spanish ? "Lín." : "Ln") + " : " + std::to_string(line_from_position(view, caret) + 1) +
             "    Col. : " + std::to_string(get_column(view, caret) + 1) + "    ";
  if (start != end) {
    parts[2] += "Sel : " + std::to_string(count_characters(view, start, end)) + " | " +
                std::to_string(line_from_position(view, end) - line_from_position(view, start) + 1);
  } else {
    parts[2] += "Pos : " + std::to_string(caret + 1);
  }

  static constexpr const char* kLineEnds[] = {"Windows (CR LF)", "Macintosh (CR)", "Unix (LF)"};
  parts[3] = kLineEnds[get_eol_mode(view)];
  parts[4] = encoding_name(document.encoding);
  parts[5] = get_overtype(view) ? "OVR" : "INS";

  for (size_t i = 0; i < parts.size(); ++i)
    if (!shown[i]) parts[i].clear();
  return parts;
}

std::string window_title(AppState& state) {
  std::string title;
  if (!active_tab(state)) return title;
  const Document& document = active_document(state);
  if (has_unsaved_changes(state, document.id)) title = "*";
  title += document.disk && !state.settings.bars.short_title ? display_path(document.disk->path) : document.name;
  title += " - Pellucor";
  if (!state.title_add.empty()) title += " - " + state.title_add;
  return title;
}

namespace {

void refresh_active_document(AppState& state) {
  if (!active_tab(state)) return;
  refresh_function_list(state, false);
  const ViewId view = pane_view(state.active_pane);
  detect_links(state);
  // The zoom of each pane is kept in the settings; with zoom synchronisation
  // the other pane follows the active one.
  const ViewId other = pane_view(1 - state.active_pane);
  if (state.settings.zoom_sync && get_zoom(other) != get_zoom(view)) set_zoom(other, get_zoom(view));
  for (uint32_t p = 0; p < 2; ++p) state.settings.zoom[p] = get_zoom(pane_view(p));
  update_line_number_margin(view, state.settings.numbers, state.settings.view.dynamic_width);
  highlight_matching_tags(state);
  smart_highlight(state);
  host::set_main_title(to_c_string(window_title(state)).c_str());
  const auto parts = status_bar_texts(state);
  for (uint32_t i = 0; i < parts.size(); ++i) host::set_status_field(i, to_c_string(parts[i]).c_str());
  // A tab entry shows the unsaved mark: send the document's tabs again, in
  // both panes, when the active tab's state changed since the last refresh.
  for (uint32_t p = 0; p < 2; ++p) {
    const Pane& pane = state.panes[p];
    if (pane.active >= pane.tabs.size()) continue;
    const uint64_t id = pane.tabs[pane.active].document;
    auto found = state.documents.find(id);
    if (found == state.documents.end()) continue;
    std::pair<uint64_t, bool> now{id, has_unsaved_changes(state, id)};
    if (state.shown_tab_state[p] != now) {
      state.shown_tab_state[p] = now;
      push_document_tabs(state, id);
    }
  }
  refresh_document_list(state, false);
  refresh_menu_item_states(state);
  scroll_document_map(state);
}

}  // namespace

void refresh_status_bar(AppState& state) {
  state.stale.status = true;
  show_current_state(state);
}

void show_current_state(AppState& state) {
  const StaleShown stale = std::exchange(state.stale, {});
  if (stale.document_map) sync_document_map(state);
  if (stale.project_trees) show_project_trees(state, stale.project_trees);
  if (stale.clipboard_history) clipboard_history_changed(state);
  if (stale.status) refresh_active_document(state);
  if (!stale.note.empty()) host::set_status_field(0, to_c_string(stale.note).c_str());
}

}  // namespace pellucor
