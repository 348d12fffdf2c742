// The event dispatcher: each event kind of the window layer handed to the module that owns
// it (keys, clicks, tabs, margins, panels, dialogs), then what it changed shown at once.
#include "src/desktop/dispatcher.h"

#include <array>
#include <string_view>
#include <utility>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/dialog_events.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/styles/styler_dialog.h"
#include "src/desktop/editing/highlights.h"
#include "src/desktop/frame/frame_modes.h"
#include "src/desktop/program/lifecycle.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/panels/project_panels.h"
#include "src/desktop/panels/document_list.h"
#include "src/desktop/panels/document_map.h"
#include "src/desktop/panels/document_switcher.h"
#include "src/desktop/panels/function_list_panel.h"
#include "src/desktop/panels/tab_preview.h"
#include "src/desktop/program/routing.h"
#include "src/desktop/program/core_commands.h"
#include "src/desktop/run_command.h"
#include "src/desktop/program/tick.h"
#include "src/desktop/editing/typing.h"
#include "src/desktop/window/shell_services.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/commands/toolbar.h"
#include "src/desktop/documents/windows_dialog.h"
#include "src/desktop/macros/macro_player.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_bar.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/styles/style_configurator.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/updates/plugin_admin.h"
#include "src/desktop/updates/update_dialog.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/frame/view_commands.h"

namespace pellucor {
namespace {

// Editor messages the dispatcher sends itself.
constexpr uint32_t kSciGetLength = 2006;
constexpr uint32_t kSciSetSelection = 2160;
constexpr uint32_t kSciLineFromPosition = 2166;
constexpr uint32_t kSciSelectionIsRectangle = 2372;
constexpr uint32_t kSciSetSelectionMode = 2422;
constexpr uint32_t kSciSetIndicatorCurrent = 2500;
constexpr uint32_t kSciIndicatorClearRange = 2505;
constexpr uint32_t kSciGetMainSelection = 2575;
constexpr uint32_t kSciGetSelectionNCaret = 2577;
constexpr uint32_t kSciGetBidirectional = 2708;
constexpr intptr_t kBidirectionalR2L = 2;

// The result of a kind whose handler is followed by the status-bar refresh.
intptr_t refreshed(AppState& state) {
  refresh_status_bar(state);
  return 1;
}

bool tab_exists(const AppState& state, intptr_t pane, intptr_t tab) {
  return pane >= 0 && pane <= 1 && tab >= 0 && static_cast<size_t>(tab) < state.panes[pane].tabs.size();
}

const Tab* active_tab(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

void clear_indicator(const AppState& state, uint32_t indicator) {
  uint32_t view = state.active_pane;
  host::editor_message(view, kSciSetIndicatorCurrent, indicator, 0);
  host::editor_message(view, kSciIndicatorClearRange, 0, host::editor_message(view, kSciGetLength, 0, 0));
}

void close_dialog_if_open(uint32_t dialog) {
  if (host::is_dialog_open(dialog)) host::close_dialog(dialog);
}

void dialog_closed(AppState& state, intptr_t dialog) {
  switch (dialog) {
    case kDialogFind:
      clear_indicator(state, 7);
      forget_last_match(state);
      break;
    case 2:
      close_dialog_if_open(21);
      break;
    case 3:
      close_style_configurator(state);
      break;
    case 4:
      close_shortcut_mapper(state);
      break;
    case 9:
      save_settings_now(state);  // a failure is shown
      break;
    case 11:
      close_user_language_dialog(state);
      break;
    case kDialogIncrementalSearch:
      clear_indicator(state, 8);
      break;
    case 18:
      cancel_background_search(state);
      break;
    case 19:
      drop_windows_dialog(state);
      break;
    case 22:
      close_shortcut_editor(state);
      break;
    case kStylerDialogKind:
      styler_dialog_closed(state);
      break;
    case kColourDialogKind:
      // The Styler's colour dialog; the other dialogs that open it need nothing.
      if (state.colour_dialog_owner == kStylerDialogKind) styler_colour_dialog_closed(state);
      break;
    case 29:
      update_dialog_command(state, kUpdateClose);
      break;
    case 31:
      drop_path_change(state);
      break;
    default:
      break;
  }
}

void margin_click(AppState& state, intptr_t pane, intptr_t position) {
  if (pane < 0 || pane > 1 || position < 0) return;
  uint32_t view = static_cast<uint32_t>(pane);
  size_t line = static_cast<size_t>(host::editor_message(view, kSciLineFromPosition, static_cast<uintptr_t>(position), 0));
  if (!reveal_hidden_block(state, view, line)) toggle_bookmark(state, view, line);
  state.session_changed = true;
}

intptr_t collect_drop(AppState& state, intptr_t index, intptr_t count, const std::string& path) {
  if (index == 0) state.pending_drop.clear();
  if (index != static_cast<intptr_t>(state.pending_drop.size()) || count > kMaxDroppedFiles || index >= count ||
      path.empty()) {
    state.pending_drop.clear();
    return 0;
  }
  state.pending_drop.push_back(path);
  if (index + 1 < count) return 1;
  std::vector<std::string> paths = std::exchange(state.pending_drop, {});
  open_dropped_paths(state, paths);
  return refreshed(state);
}

// Event kind 11: the keys, clicks and menus of the left zone's tree, by what
// the zone shows; the close box of a zone that shows neither tree closes its page.
void run_panel_action(AppState& state, intptr_t action, intptr_t item) {
  switch (state.left_panel_mode.kind) {
    case PanelModeKind::Folder:
      if (action != 0 || item >= 0) return folder_tree_action(state, action, item);
      break;
    case PanelModeKind::Project:
      if (action != 0 || item >= 0) return project_list_action(state, action, item);
      break;
    default:
      break;
  }
  if (item < 0 && state.docks[0].selected != kNoDockedPanel) close_docked_panel(state, state.docks[0].selected);
}

// Backspace, Enter, End, Home and the arrows leave a column selection first;
// Escape collapses it to the main caret.
void leave_column_selection(AppState& state, uint16_t code) {
  if (!state.settings.edit.multi_type || (code & kShortcutAlt)) return;
  uint32_t key = code & 0xFF;
  bool stream_keys = key == 8 || key == 13 || (key >= 35 && key <= 40);
  if (!stream_keys && key != 27) return;
  uint32_t view = state.active_pane;
  if (host::editor_message(view, kSciSelectionIsRectangle, 0, 0) == 0) return;
  if (key == 27) {
    intptr_t main = host::editor_message(view, kSciGetMainSelection, 0, 0);
    intptr_t caret = host::editor_message(view, kSciGetSelectionNCaret, static_cast<uintptr_t>(main), 0);
    host::editor_message(view, kSciSetSelection, static_cast<uintptr_t>(caret), caret);
    host::editor_message(view, kSciSetSelectionMode, 0, 0);
    return;
  }
  host::editor_message(view, kSciSetSelectionMode, 0, 0);
  host::editor_message(view, kSciSetSelectionMode, 0, 0);
}

// Whether the kind closes an open document switcher first.
bool closes_switcher(uint32_t kind) {
  switch (kind) {
    case kEventCommand:
    case kEventTabClick:
    case kEventTabClose:
    case kEventClose:
    case kEventTabMenu:
    case kEventTabBarDoubleClick:
    case kEventViewMenu:
    case kEventTabPin:
      return true;
    default:
      return false;
  }
}

// Kinds 3, 4, 14 and 23: the tab is activated, then its action runs.
intptr_t tab_event(AppState& state, uint32_t kind, intptr_t pane, intptr_t tab) {
  if (!tab_exists(state, pane, tab)) return 0;
  if (kind == kEventTabClick) note_tab_left(state);
  activate_pane(state, static_cast<uint32_t>(pane), static_cast<size_t>(tab));
  if (kind == kEventTabClose) close_tab(state, false);
  if (kind == kEventTabMenu) show_context_menu(state, true);
  if (kind == kEventTabPin) run_command(state, "IDM_PINTAB");
  return refreshed(state);
}

intptr_t run_kind(AppState& state, uint32_t kind, intptr_t a, intptr_t b, const std::string& text) {
  switch (kind) {
    case kEventCommand:
      if (a >= 0 && a <= static_cast<intptr_t>(UINT32_MAX)) route_command_id(state, static_cast<uint32_t>(a));
      return refreshed(state);
    case kEventKey:
      if (a < 0 || a > 0xFFFF) return 0;
      return handle_key_press(state, static_cast<uint16_t>(a), b);
    case kEventTabClick:
    case kEventTabClose:
    case kEventTabMenu:
    case kEventTabPin:
      return tab_event(state, kind, a, b);
    case kEventViewFocus:
      if (a >= 0 && a <= 1 && !state.panes[a].tabs.empty()) {
        state.active_pane = static_cast<uint32_t>(a);
        sync_document_map(state);
      }
      return refreshed(state);
    case kEventUiRefresh:
      // The refresh that follows edits: any insertion or deletion (typed,
      // pasted, made by a command) is for the next snapshot to keep.
      if (const uint64_t edits = host::get_modification_count(); edits != state.edits_seen) {
        state.edits_seen = edits;
        state.session_changed = true;
      }
      // Its own count: the tick and the macro player take the one above.
      if (state.settings.title_content && state.edits_seen != state.edits_named) {
        state.edits_named = state.edits_seen;
        name_untitled_from_text(state, false);
      }
      center_text_in_distraction_free(state);
      return refreshed(state);
    case kEventMarginClick:
      margin_click(state, a, b);
      return refreshed(state);
    case kEventCharAdded:
      if (a >= 0 && a <= 1) {
        on_char_added(state, static_cast<uint32_t>(a), b);
        state.session_changed = true;
      }
      return refreshed(state);
    case kEventClose:
      quit_application(state);
      return refreshed(state);
    case kEventDialogAction:
      run_dialog_event(state, a, b);
      return refreshed(state);
    case kEventPanelAction:
      run_panel_action(state, a, b);
      return refreshed(state);
    case kEventOpenPath:
      open_paths(state, text);
      host::bring_main_window_to_front();
      return refreshed(state);
    case kEventTick:
      handle_background_results(state);
      return 1;
    case kEventStatusClick:
      run_quick_action(state, a);
      return refreshed(state);
    case kEventMapClick:
      follow_document_map(state);
      return refreshed(state);
    case kEventTabMoved:
      if (a >= 0 && b >= 0) move_tab(state, static_cast<size_t>(a), static_cast<size_t>(b), false);
      return refreshed(state);
    case kEventDialogClosed:
      dialog_closed(state, a);
      return refreshed(state);
    case kEventMacroRecord:
      if (a >= 0 && a <= 1 && b >= 0)
        record_macro_step(state, static_cast<uint32_t>(a), static_cast<uint32_t>(b), text);
      return 1;
    case kEventTabBarDoubleClick:
      new_document(state);
      return refreshed(state);
    case kEventViewMenu:
      show_context_menu(state, false);
      return refreshed(state);
    case kEventMenuBarKey:
      state.settings.menu = !state.settings.menu;
      push_ui_state(state);
      return refreshed(state);
    case kEventCallTipClick:
      if ((b == 1 || b == 2) && a == static_cast<intptr_t>(state.active_pane)) show_call_tip(state, b == 1 ? -1 : 1, false);
      return refreshed(state);
    case kEventDoubleClick:
      if (a >= 0 && a <= 1 && b >= 0) open_clicked_link(state, static_cast<uint32_t>(a), b);
      return refreshed(state);
    case kEventRestore:
      set_frame_mode(state, "RESTORE");
      return refreshed(state);
    case kEventFunctionList:
      function_list_event(state, a, b, text);
      return refreshed(state);
    case kEventCtrlDoubleClick:
      if (b < 0) return 0;
      if (a >= 0 && a <= 1) select_delimited_text(state, static_cast<uint32_t>(a), b);
      return refreshed(state);
    case kEventResults:
      if (a >= 0 && a <= 16) results_panel_command(state, static_cast<int32_t>(a), b);
      return refreshed(state);
    case kEventFindProgress:
      poll_find_in_files(state);
      poll_replace_in_files(state);
      return 1;
    case kEventSwitcher:
      handle_switcher_event(state, a, b);
      return refreshed(state);
    case kEventDocumentList:
      document_list_event(state, a, b);
      return refreshed(state);
    case kEventTabWheel:
      if (a < 0 || a > 1) return 0;
      switch_tab(state, static_cast<uint32_t>(a), static_cast<int32_t>(b));
      return refreshed(state);
    case kEventDialogList:
      if (a == 4) shortcut_mapper_list_event(state, b);
      else if (a == 5) on_plugins_admin_event(state, b);
      else if (a == 19) tab_list_context_command(state, b);
      else return 0;
      return refreshed(state);
    case kEventSplitterMenu:
      show_splitter_menu(state);
      return refreshed(state);
    case kEventLayoutChanged:
      refresh_shortcut_mapper(state);
      return refreshed(state);
    case kEventToolbarMenu:
      // The overflow of the toolbar from its first hidden button, or its drop-down.
      if (a >= 0) show_popup_menu(state, 1, static_cast<size_t>(a));
      else show_popup_menu(state, 0, 0);
      return refreshed(state);
    case kEventEditEnded:
      if (a < 0) return 0;
      finish_project_rename(state, a, b, text);
      return refreshed(state);
    case kEventPanelPage:
      activate_panel_page(state, a, b);
      return refreshed(state);
    case kEventMenuShow:
      refresh_shown_menu_states(state);
      return 1;
    case kEventLinkNotOpened:
      show_status_note(state, b == 1 ? folder_not_shown_text(a) : link_not_opened_text(a));
      return 1;
    case kEventTyping:
      if (a < 0 || a > 1 || b < 0) return 0;
      return room_to_type(state, static_cast<uint32_t>(a), static_cast<uint64_t>(b)) ? 1 : 2;
    default:  // 20 and 42 are never raised
      return 0;
  }
}

// The event handed to the module that owns it, before the stale marks are shown.
intptr_t dispatch(AppState& state, uint32_t kind, intptr_t a, intptr_t b, const std::string& text) {
  // The tab preview, the drop collection and the folder result skip the steps below.
  if (kind == kEventTabHover) {
    tab_preview(state, static_cast<int32_t>(a), static_cast<int32_t>(b));
    return 1;
  }
  if (kind == kEventDrop) return collect_drop(state, a, b, text);
  if (kind == kEventFolderResult) {
    poll_folder_tree(state);
    return 1;
  }
  // A preview on screen ends with every event but focus refreshes and timers.
  if (state.preview_shown && kind != kEventUiRefresh && kind != kEventTick && kind != kEventFindProgress &&
      kind != kEventTyping)
    end_tab_preview(state);
  if (state.switcher) {
    if (closes_switcher(kind)) {
      close_document_switcher(state);
    } else if (kind == kEventKey && a >= 0 && a <= 0xFFFF && handle_switcher_key(state, static_cast<uint16_t>(a))) {
      return 1;
    }
  }
  if (kind < 1 || kind > kEventLast) return 0;
  return run_kind(state, kind, a, b, text);
}

}  // namespace

std::string right_to_left_command(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kSwaps{{
      {"SCI_CHARLEFT", "SCI_CHARRIGHT"},
      {"SCI_CHARRIGHT", "SCI_CHARLEFT"},
      {"SCI_WORDLEFT", "SCI_WORDRIGHT"},
      {"SCI_WORDRIGHT", "SCI_WORDLEFT"},
      {"SCI_CHARLEFTEXTEND", "SCI_CHARRIGHTEXTEND"},
      {"SCI_CHARRIGHTEXTEND", "SCI_CHARLEFTEXTEND"},
      {"SCI_WORDLEFTEXTEND", "SCI_WORDRIGHTENDEXTEND"},
      {"SCI_WORDRIGHTENDEXTEND", "SCI_WORDLEFTEXTEND"},
      {"SCI_CHARLEFTRECTEXTEND", "SCI_CHARRIGHTRECTEXTEND"},
      {"SCI_CHARRIGHTRECTEXTEND", "SCI_CHARLEFTRECTEXTEND"},
  }};
  for (const auto& [from, to] : kSwaps)
    if (from == name) return std::string(to);
  return name;
}

intptr_t handle_key_press(AppState& state, uint16_t code, intptr_t dialog) {
  // 1, 2. Not bound to a command: a saved macro or a Run command of the user.
  const bool in_main_window = dialog == 0 || dialog == kDialogIncrementalSearch || dialog == kKeyInSideList;
  auto bound = state.settings_lookup.keys.find(code);
  if (bound == state.settings_lookup.keys.end()) {
    if (!in_main_window) return 0;
    const Settings& s = state.settings;
    auto hit = is_user_shortcut(code, s.profile, s.macros, s.user_commands);
    if (!hit) return 0;
    const bool macro = hit->kind == UserShortcutHit::Kind::Macro;
    if (!macro && !user_command_runner()) return 0;
    uint32_t first = macro ? kFirstMacroId : kFirstUserCommandId;
    route_command_id(state, first + static_cast<uint32_t>(hit->index));
    return refreshed(state);
  }
  const std::string& name = bound->second;
  // 3. What a dialog holding the focus lets through.
  if (dialog == kDialogFind) {
    if (name == "IDM_SEARCH_FINDNEXT" || name == "IDM_SEARCH_FINDPREV") {
      if (find_dialog_tab(state) >= 2) return 0;
      find_next_from_dialog(state, name == "IDM_SEARCH_FINDPREV");
      return refreshed(state);
    }
    if (name != "IDM_SEARCH_FIND" && name != "IDM_SEARCH_MARK" && name != "IDM_SEARCH_REPLACE" &&
        name != "IDM_SEARCH_FINDINFILES")
      return 0;
  } else if (dialog == kDialogIncrementalSearch) {
    if (name == "IDM_SEARCH_FINDNEXT" || name == "IDM_SEARCH_FINDINCREMENT" || name == "IDM_SEARCH_FINDPREV") {
      find_bar(state, name == "IDM_SEARCH_FINDPREV" ? 255 : 1, true);
      return refreshed(state);
    }
  } else if (!in_main_window) {
    return 0;
  }
  // The editor's own keys act where its caret is, not from a part of the
  // window beside it.
  if (dialog != 0 && name.starts_with("SCI_")) return 0;
  // 4. Commands this run does not implement go on to the focused window.
  if (!command_available(state, name)) return 0;
  // 5. Column selection keys.
  if (dialog == 0) leave_column_selection(state, code);
  // 6. Right-to-left documents swap the horizontal caret commands, where the
  // view really lays the text out right to left (the editor reports it).
  const Tab* tab = active_tab(state);
  const bool mirrored = tab && tab->rtl &&
                        host::editor_message(state.active_pane, kSciGetBidirectional, 0, 0) == kBidirectionalR2L;
  std::string command = mirrored ? right_to_left_command(name) : name;
  // 7.
  run_command(state, command);
  return refreshed(state);
}

intptr_t handle_event(AppState& state, uint32_t kind, intptr_t a, intptr_t b, const std::string& text) {
  // Without any document the state is being torn down: nothing is taken.
  if (state.documents.empty()) return 0;
  const intptr_t taken = dispatch(state, kind, a, b, text);
  // A quit that follows from what the handler did (the last tab closed, the
  // update a quit waited for ended) runs once the handler has returned; a quit
  // that stops (a question answered no) leaves the status bar up to date, as
  // after a close of the window.
  if (std::exchange(state.quit_requested, false)) {
    quit_application(state);
    refresh_status_bar(state);
  }
  // What the event changed is shown before the window layer paints again.
  if (!state.documents.empty()) show_current_state(state);
  return taken;
}

}  // namespace pellucor
