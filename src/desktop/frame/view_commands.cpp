// The View menu's and the tabs' commands: moving and cloning tabs between panes, zoom,
// synchronized scrolling, monitoring, folding, hidden lines, tab colours and view options.
#include "src/desktop/frame/view_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/representations.h"
#include "engine/src/visibility.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/frame/frame_modes.h"
#include "src/desktop/panels/document_map.h"
#include "src/desktop/frame/summary.h"
#include "src/desktop/documents/tabs.h"
#include "src/desktop/window/ui_state.h"
#include "src/desktop/panels/docks.h"

namespace pellucor {

namespace {

constexpr uint32_t kNoPanel = kNoDockPanel;

// A text shorter than the prefix compares unequal, because substr stops at the end of the text.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// An unsigned decimal number: an optional "+", then digits only, with no
// overflow.
std::optional<uint64_t> read_unsigned(std::string_view text) {
  // Only one sign is dropped, so "+7" reads as 7, while "+" alone leaves nothing and is no number.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Both built-ins report true on overflow. 18446744073709551615 is the largest text accepted;
    // one more fails in the addition of its last digit.
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c - '0', &value))
      return std::nullopt;
  }
  return value;
}

// ---- tabs and panes ----

// The first (or, with `forward`, the last) index of the run of tabs around
// `index` that share its pinned flag.
size_t group_edge(const Pane& pane, size_t index, bool forward) {
  // `index` must name an existing tab. With tabs pinned, pinned, plain, plain, plain and index 3,
  // the result is 2 backward and 4 forward.
  const bool pinned = pane.tabs[index].pinned;
  size_t edge = index;
  if (forward)
    while (edge + 1 < pane.tabs.size() && pane.tabs[edge + 1].pinned == pinned) ++edge;
  else
    while (edge > 0 && pane.tabs[edge - 1].pinned == pinned) --edge;
  return edge;
}

// True means the name belongs to this group, even when nothing could be done; false lets dispatch
// try the next group.
bool run_tab_command(AppState& state, std::string_view name) {
  static constexpr std::array<std::string_view, 9> kNames{
      "TAB_START",       "TAB_END",          "TAB_NEXT",           "TAB_PREV", "GOTO_START", "GOTO_END",
      "TAB_MOVEFORWARD", "TAB_MOVEBACKWARD", "SWITCHTO_OTHER_VIEW"};
  if (std::find(kNames.begin(), kNames.end(), name) == kNames.end()) return false;
  const uint32_t p = state.active_pane;
  const Pane& pane = state.panes[p];
  const size_t n = pane.tabs.size();
  // Past this point the pane holds at least one tab, which the n - 1 and the remainders by n below
  // depend on.
  if (pane.active >= n) return true;
  const size_t a = pane.active;
  if (name == "TAB_START") {
    activate_pane(state, p, 0);
  } else if (name == "TAB_END") {
    activate_pane(state, p, n - 1);
  } else if (name == "TAB_NEXT") {
    // Wraps at the end: with four tabs, index 3 goes to (3 + 1) % 4 = 0.
    activate_pane(state, p, (a + 1) % n);
  } else if (name == "TAB_PREV") {
    // n is added before 1 is taken away because the indexes are unsigned: from index 0 of four
    // tabs this gives 3.
    activate_pane(state, p, (a + n - 1) % n);
  } else if (name == "GOTO_START" || name == "GOTO_END") {
    // These two move the tab, not the selection, and only within its own run, so a pinned tab
    // stays among the pinned ones and a plain tab stays out of them.
    const size_t edge = group_edge(pane, a, name == "GOTO_END");
    if (edge != a) move_tab(state, a, edge, false);
  } else if (name == "TAB_MOVEFORWARD") {
    if (a + 1 < n) move_tab(state, a, a + 1, true);
  } else if (name == "TAB_MOVEBACKWARD") {
    if (a > 0) move_tab(state, a, a - 1, true);
  } else {  // SWITCHTO_OTHER_VIEW
    // An empty other pane leaves the focus where it is; the remembered index is limited to the
    // last tab there.
    const Pane& other = state.panes[1 - p];
    if (!other.tabs.empty()) activate_pane(state, 1 - p, std::min(other.active, other.tabs.size() - 1));
  }
  return true;
}

// Moves (or clones) the active tab to the other pane, with its view state.
void send_to_other_pane(AppState& state, bool clone) {
  const uint32_t p = state.active_pane;
  const uint32_t o = 1 - p;
  Pane& from = state.panes[p];
  if (from.active >= from.tabs.size()) return;
  // The capture comes before the tab is copied, so that the copy carries the current view state to
  // the other pane.
  capture_view_state(state, p);
  const size_t index = from.active;
  const Tab copy = from.tabs[index];

  Pane& to = state.panes[o];
  // The other pane is about to show a different tab, so the state of the one it shows now is
  // captured before `active` changes.
  if (!to.tabs.empty()) capture_view_state(state, o);
  auto found = std::find_if(to.tabs.begin(), to.tabs.end(), [&](const Tab& t) { return t.document == copy.document; });
  size_t target = static_cast<size_t>(found - to.tabs.begin());
  // A document already open in the other pane gets no second tab: its tab there is selected and
  // keeps its own view state. Otherwise the copy is inserted, a plain tab at the end and a pinned
  // one after the leading pinned tabs. With pinned, pinned, plain over there, a pinned copy lands
  // at index 2 and a plain one at 3.
  if (found == to.tabs.end()) {
    target = to.tabs.size();
    if (copy.pinned) {
      target = 0;
      while (target < to.tabs.size() && to.tabs[target].pinned) ++target;
    }
    to.tabs.insert(to.tabs.begin() + static_cast<ptrdiff_t>(target), copy);
  }
  // The index must be set before the restore, which works on the pane's active tab.
  to.active = target;
  restore_view_state(state, o);

  // The tab's new pane is the active one.
  state.active_pane = o;
  // A clone stops here with both tabs in place. A move removes the source tab, and the tab that
  // slides into its index becomes active, or the last one if the moved tab was last: moving index
  // 2 of three tabs leaves index 1 active.
  if (!clone) {
    from.tabs.erase(from.tabs.begin() + static_cast<ptrdiff_t>(index));
    if (!from.tabs.empty()) {
      from.active = std::min(index, from.tabs.size() - 1);
      restore_view_state(state, p);
    } else {
      // One pane is left, and it is pane 0.
      from.active = 0;
      // When pane 0 was emptied, the panes trade contents and view 0 has to be restored, since it
      // has not shown these tabs yet. When pane 1 was emptied, pane 0 already holds the tab and
      // was restored above. `from` and `to` name slots of the array, so after the swap `from` is
      // the filled pane.
      if (p == 0) {
        std::swap(state.panes[0], state.panes[1]);
        restore_view_state(state, 0);
      }
      state.active_pane = 0;
    }
  }
  // Both bars are sent because either pane may have gained, lost or swapped tabs.
  push_tab_bar(state, 0);
  push_tab_bar(state, 1);
  push_ui_state(state);
  refresh_after_change(state);
  sync_document_map(state);
  refresh_menus(state);
}

// ---- docking panels ----

void switch_to_panel(AppState& state, std::string_view name) {
  // An unknown panel name ends here without effect, though dispatch still counts the command as
  // handled.
  const uint32_t panel = panel_command_id(name);
  if (panel == kNoPanel) return;
  const uint32_t dock_index = panel_dock_of(panel);
  Dock& dock = state.docks[dock_index];
  if (std::find(dock.panels.begin(), dock.panels.end(), panel) == dock.panels.end()) dock.panels.push_back(panel);
  // Read before `selected` is overwritten, so that the dock is laid out again only when its
  // selection changes; a panel already selected just gets the focus.
  const bool shown = dock.selected == panel;
  dock.selected = panel;
  if (!shown) layout_panels(state, static_cast<int>(dock_index));
  // The document map leaves the focus in the editor.
  if (panel == kPanelDocumentMap) host::focus_view(static_cast<int32_t>(state.active_pane));
  else host::focus_panel(dock_index == 0 ? 0 : 2);
}

// ---- other view commands ----

void toggle_monitoring(AppState& state) {
  Tab* tab = active_tab(state);
  if (!tab) return;
  Document& document = document_by_id(state, tab->document);
  // The flag belongs to the document, not to the tab, which is why the tab bars of both panes are
  // sent at the end.
  document.monitoring = !document.monitoring;
  const ViewId view = pane_view(state.active_pane);
  // Turning monitoring off does not simply make the view writable: a document that is read-only
  // for its own reasons stays so.
  set_read_only(view, document_read_only(state, document) || document.monitoring);
  // Lines count from 0, so the last one is the line count minus 1.
  if (document.monitoring) goto_line(view, get_line_count(view) - 1);
  for (uint32_t p = 0; p < 2; ++p) push_tab_bar(state, p);
}

void flip_scroll_sync(AppState& state, bool horizontal) {
  ScrollSync& sync = horizontal ? state.sync_horizontal : state.sync_vertical;
  if (sync.on) {
    sync.on = false;
    return;
  }
  if (state.panes[1].tabs.empty()) return;
  sync.on = true;
  sync.offset = scroll_sync_offset(state, horizontal);
}

// Hides the selected lines in the active view, then applies the marked blocks to the other view if
// it shows the same document, so that both hide the same lines. The other pane's index is checked
// first because that pane may be empty.
void hide_lines(AppState& state) {
  const uint32_t p = state.active_pane;
  if (!active_tab(state)) return;
  hide_selected_lines(pane_view(p));
  const Pane& here = state.panes[p];
  const Pane& other = state.panes[1 - p];
  if (other.active < other.tabs.size() && other.tabs[other.active].document == here.tabs[here.active].document)
    hide_marked_line_ranges(pane_view(1 - p));
}

// The caller goes on to other groups on false, so each new command needs its own branch above the
// last else.
bool run_other_view_command(AppState& state, std::string_view name) {
  const ViewId view = pane_view(state.active_pane);
  if (name == "ZOOMIN") {
    set_zoom(view, get_zoom(view) + 1);
  } else if (name == "ZOOMOUT") {
    set_zoom(view, get_zoom(view) - 1);
  } else if (name == "ZOOMRESTORE") {
    set_zoom(view, 0);
  } else if (name == "ZOOM_SYNC") {
    state.settings.zoom_sync = !state.settings.zoom_sync;
  } else if (name == "POSTIT" || name == "DISTRACTIONFREE" || name == "FULLSCREENTOGGLE") {
    set_frame_mode(state, name);
  } else if (name == "HIDELINES") {
    hide_lines(state);
  } else if (name == "SYNSCROLLV" || name == "SYNSCROLLH") {
    flip_scroll_sync(state, name == "SYNSCROLLH");
  } else if (name == "MONITORING") {
    toggle_monitoring(state);
  } else if (name == "ALWAYSONTOP") {
    state.top_before_override = 2;
    state.settings.top = !state.settings.top;
    push_ui_state(state);
  } else if (name == "GOTO_ANOTHER_VIEW" || name == "CLONE_TO_ANOTHER_VIEW") {
    send_to_other_pane(state, name == "CLONE_TO_ANOTHER_VIEW");
  } else {
    return false;
  }
  return true;
}

// ---- folding ----

void fold(AppState& state, std::string_view name) {
  // Names read as FOLD or UNFOLD followed by ALL, a level or a word; only the "UN" in front
  // separates expanding from folding.
  const bool expand = starts_with(name, "UN");
  const ViewId view = pane_view(state.active_pane);
  if (name.size() >= 3 && name.substr(name.size() - 3) == "ALL") {
    fold_lines(view, expand, 0, 0, false);
  } else {
    // "FOLD_3" gives the part "3". A name without an underscore is taken whole, is no number and
    // so counts as level 0.
    const size_t underscore = name.rfind('_');
    const std::string_view part = underscore == std::string_view::npos ? name : name.substr(underscore + 1);
    // A part that is no number names the block around the caret (level 0).
    const uint64_t level = read_unsigned(part).value_or(0);
    // The toggle setting applies only to the block at the caret. Levels 1 to 8 are passed on as
    // they are, and a higher one, such as "FOLD_9", changes no fold.
    if (level == 0) fold_lines(view, expand, 1, 0, state.settings.view.fold_toggle);
    else if (level <= 8) fold_lines(view, expand, 1, static_cast<uint32_t>(level), false);
  }
  // Blocks hidden by the user are hidden again after the folds change, so that expanding does not
  // leave their lines showing.
  hide_marked_line_ranges(view);
}

// ---- tab colour and tab number ----

void colour_tabs(AppState& state, std::string_view rest) {
  if (!active_tab(state)) return;
  const uint64_t id = active_document_id(state);
  // Text that is no number, and numbers above 255, give colour 0. Without the range test the cast
  // would wrap, turning 257 into 1.
  const uint64_t number = read_unsigned(rest).value_or(0);
  const auto colour = static_cast<uint8_t>(number <= 255 ? number : 0);
  for (uint32_t p = 0; p < 2; ++p) {
    for (Tab& tab : state.panes[p].tabs)
      if (tab.document == id) tab.color = colour;
    push_tab_bar(state, p);
  }
}

void go_to_tab(AppState& state, uint64_t number) {
  const uint32_t p = state.active_pane;
  const size_t n = state.panes[p].tabs.size();
  if (n == 0) return;
  // Tab numbers count from 1. Raising 0 to 1 keeps the subtraction from wrapping, and too large a
  // number picks the last tab: with five tabs, 0 and 1 give index 0 and 9 gives index 4.
  const uint64_t index = std::min<uint64_t>(std::max<uint64_t>(number, 1) - 1, n - 1);
  activate_pane(state, p, static_cast<size_t>(index));
}

// ---- option toggles ----

bool shown(bool setting, uint8_t override) { return override == 2 ? setting : override == 1; }

// A setting the two panes may show differently: from pane 0 only pane 0
// changes (pane 1 keeps what it shows); from pane 1 both panes take the new
// value.
void flip_per_pane(const AppState& state, bool& setting, uint8_t& pane1) {
  // `pane1` is 2 while pane 1 follows the setting, otherwise 0 or 1 for its own value. It must be
  // fixed before the setting flips. With the setting on and pane1 at 2, a flip from pane 0 leaves
  // pane1 at 1 and the setting off; a flip from pane 1 then turns its own value off, stores off as
  // the setting and returns pane1 to 2.
  if (state.active_pane == 0) {
    pane1 = shown(setting, pane1) ? 1 : 0;
    setting = !setting;
  } else {
    setting = !shown(setting, pane1);
    pane1 = 2;
  }
}

// Both panes' views configured from the settings again, the second one with
// its own indentation guides and wrap symbols; each view keeps its zoom.
void configure_pane_views(AppState& state) {
  Settings& settings = state.settings;
  for (uint32_t p = 0; p < 2; ++p) {
    const ViewId view = pane_view(p);
    const int zoom = get_zoom(view);
    const bool indent = settings.indent;
    const bool symbols = settings.symbols;
    // The settings record is changed for the length of one call, so that apply_document_language
    // configures pane 1 with its own values. The saved values go back right after it; otherwise
    // pane 1's values would become the user's settings.
    if (p == 1) {
      settings.indent = shown(indent, state.pane1_indent);
      settings.symbols = shown(symbols, state.pane1_symbols);
    }
    apply_document_language(state, p);
    settings.indent = indent;
    settings.symbols = symbols;
    set_zoom(view, zoom);
    apply_representations(view, settings.npc, settings.controls, settings.npc_hex, settings.include_controls,
                          settings.view);
  }
}

// An unknown name returns before the views are configured again, so only a real change costs that
// work.
bool toggle_option(AppState& state, std::string_view name) {
  Settings& s = state.settings;
  if (name == "WRAP") {
    s.wrap = !s.wrap;
  } else if (name == "TAB_SPACE") {
    s.white = !s.white;
  } else if (name == "EOL") {
    s.eol = !s.eol;
  } else if (name == "NPC") {
    s.npc = !s.npc;
  } else if (name == "NPC_CCUNIEOL") {
    s.controls = !s.controls;
  } else if (name == "ALL_CHARACTERS") {
    // Turns all four on unless all four are on already: with only `eol` off, the result is all on,
    // and the next use turns all off.
    const bool on = !(s.white && s.eol && s.npc && s.controls);
    s.white = s.eol = s.npc = s.controls = on;
  } else if (name == "WRAP_SYMBOL") {
    flip_per_pane(state, s.symbols, state.pane1_symbols);
  } else if (name == "INDENT_GUIDE") {
    flip_per_pane(state, s.indent, state.pane1_indent);
  } else {
    return false;
  }
  configure_pane_views(state);
  return true;
}

// The order matters, since names share prefixes. SWITCHTO_OTHER_VIEW must be taken by the tab
// commands before the SWITCHTO_ prefix claims it for a panel. TAB_SPACE passes the TAB test but
// "_SPACE" is no number, so it falls through to the option toggles.
bool dispatch(AppState& state, std::string_view name) {
  if (run_tab_command(state, name)) return true;
  if (starts_with(name, "SWITCHTO_")) {
    switch_to_panel(state, name.substr(9));
    return true;
  }
  if (run_other_view_command(state, name)) return true;
  if (name == "SUMMARY") {
    show_document_summary(state);
    return true;
  }
  // Showing and closing a panel belongs to the panels' own module.
  if (panel_command_id(name) != kNoPanel) return true;
  if (starts_with(name, "FOLD") || starts_with(name, "UNFOLD")) {
    fold(state, name);
    return true;
  }
  if (name.size() >= 11 && starts_with(name, "TAB_COLOUR_")) {
    colour_tabs(state, name.substr(11));
    return true;
  }
  if (starts_with(name, "TAB"))
    if (auto number = read_unsigned(name.substr(3))) {
      go_to_tab(state, *number);
      return true;
    }
  return toggle_option(state, name);
}

}  // namespace

bool reveal_hidden_block(AppState& state, uint32_t pane, size_t line) {
  // Checked first because 1 - pane would wrap for a larger number and index outside the two panes.
  if (pane > 1) return false;
  const Pane& here = state.panes[pane];
  const Pane& other = state.panes[1 - pane];
  std::optional<ViewId> second;
  if (here.active < here.tabs.size() && other.active < other.tabs.size() &&
      other.tabs[other.active].document == here.tabs[here.active].document)
    second = pane_view(1 - pane);
  return reveal_hidden_range(pane_view(pane), line, second);
}

void toggle_bookmark(AppState&, uint32_t pane, size_t line) {
  if (pane <= 1) toggle_marker(pane_view(pane), line);
}

uint32_t panel_command_id(std::string_view name) {
  struct Entry {
    std::string_view name;
    uint32_t id;
  };
  static constexpr std::array<Entry, 9> kPanels{{
      {"DOCLIST", kPanelDocumentList},
      {"PROJECT_PANEL_1", kPanelProject1},
      {"PROJECT_PANEL_2", kPanelProject2},
      {"PROJECT_PANEL_3", kPanelProject3},
      {"FILEBROWSER", kPanelFolderWorkspace},
      {"DOC_MAP", kPanelDocumentMap},
      {"FUNC_LIST", kPanelFunctionList},
      {"CHAR_PANEL", kPanelCharacters},
      {"CLIPBOARDHISTORY_PANEL", kPanelClipboard},
  }};
  for (const Entry& entry : kPanels)
    if (entry.name == name) return entry.id;
  return kNoPanel;
}

// The table is indexed by the number minus 44070: 44081 reads entry 11 and goes left, 44084 reads
// entry 14 and goes right. Numbers outside the table go right.
uint32_t panel_dock_of(uint32_t panel) {
  static constexpr std::array<uint8_t, 16> kDocks{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 0};
  if (panel >= 44070 && panel <= 44085) return kDocks[panel - 44070];
  return 1;
}

int64_t scroll_sync_offset(AppState&, bool horizontal) {
  const ViewId first = pane_view(0);
  const ViewId second = pane_view(1);
  if (!horizontal)
    return static_cast<int64_t>(get_first_visible_line(first)) - static_cast<int64_t>(get_first_visible_line(second));
  // Each offset is divided by its own view's character width before subtracting, so views of
  // different widths compare in characters: 120 / 8 - 50 / 10 = 10. The casts to a signed type
  // allow a negative result when pane 1 is further along.
  return static_cast<int64_t>(get_x_offset(first)) / default_char_width(first) -
         static_cast<int64_t>(get_x_offset(second)) / default_char_width(second);
}

// A recognised command marks the session as changed even if it had nothing to do; an unknown one
// leaves the mark alone.
bool run_view_command(AppState& state, std::string_view name) {
  if (!dispatch(state, name)) return false;
  state.session_changed = true;
  return true;
}

void register_view_commands() {
  std::vector<std::string> names;
  for (std::string_view rest :
       {"TAB_START", "TAB_END", "TAB_NEXT", "TAB_PREV", "GOTO_START", "GOTO_END", "TAB_MOVEFORWARD",
        "TAB_MOVEBACKWARD", "SWITCHTO_OTHER_VIEW", "SWITCHTO_FILEBROWSER", "SWITCHTO_PROJECT_PANEL_1",
        "SWITCHTO_PROJECT_PANEL_2", "SWITCHTO_PROJECT_PANEL_3", "ZOOMIN", "ZOOMOUT", "ZOOMRESTORE", "ZOOM_SYNC", "HIDELINES",
        "SYNSCROLLV", "SYNSCROLLH", "MONITORING", "ALWAYSONTOP", "POSTIT", "DISTRACTIONFREE", "FULLSCREENTOGGLE",
        "GOTO_ANOTHER_VIEW", "CLONE_TO_ANOTHER_VIEW", "SUMMARY", "WRAP", "TAB_SPACE", "EOL", "NPC", "NPC_CCUNIEOL",
        "ALL_CHARACTERS", "WRAP_SYMBOL", "INDENT_GUIDE"})
    names.push_back("IDM_VIEW_" + std::string(rest));
  // Switching to the panels this program shows.
  for (std::string_view rest : {"SWITCHTO_FUNC_LIST", "SWITCHTO_DOCLIST"}) names.push_back("IDM_VIEW_" + std::string(rest));
  // Cuts the nine characters of "IDM_VIEW_", so each name registered with this handler must start
  // with them.
  CommandHandler run = [](AppState& state, std::string_view name) { run_view_command(state, name.substr(9)); };
  register_commands(run, names);
  // Families that take any rest: the fold levels, the tab colours and the tab
  // numbers (also from shortcuts files, beyond the menu's nine).
  for (std::string_view family : {"IDM_VIEW_FOLD", "IDM_VIEW_UNFOLD", "IDM_VIEW_TAB_COLOUR_"})
    register_command_family(family, run, nullptr);
  // The test cuts the twelve characters of "IDM_VIEW_TAB" and accepts a number only, so names such
  // as IDM_VIEW_TAB_SPACE are not taken for tab numbers.
  register_command_family("IDM_VIEW_TAB", run,
                          [](std::string_view name) { return read_unsigned(name.substr(12)).has_value(); });
}

}  // namespace pellucor
