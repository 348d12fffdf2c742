// The settings record to save and saving it at once, and the interface flags, bars and
// colours pushed to the window layer.
#include "src/desktop/window/ui_state.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/window/editor_views.h"
#include "src/desktop/window/host_calls.h"
#include "src/frame_layout.h"
#include "src/placement.h"
#include "src/profile.h"
#include "src/records.h"
#include "src/settings_store.h"
#include "src/sync.h"

namespace pellucor {
namespace {

// Looks in the docks' full panel lists, not only at the selected panel, so a panel hidden behind
// another one still counts as present.
bool has_panel(const AppState& s, uint32_t panel) {
  for (const Dock& d : s.docks)
    if (std::find(d.panels.begin(), d.panels.end(), panel) != d.panels.end()) return true;
  return false;
}

// The status-bar note for the entries one write of `file` left out.
void note_dropped_entries(const AppState& s, std::string_view file, const DroppedEntries& dropped) {
  // With nothing left out the status field keeps whatever text it had.
  if (dropped.count())
    host::set_status_field(0, to_c_string(dropped_entries_note(file, dropped.count()).pick(s.settings.spanish)).c_str());
}

}  // namespace

// Works on a copy, so the live settings stay as they are. The steps go from the live record,
// through what the window shows, to the values held apart for this run. An override that is active
// now is thus replaced in the copy by the value it displaced, and saving does not make it
// permanent.
Settings snapshot_settings(const AppState& s) {
  // 1, 2.
  Settings out = s.settings;
  // With synchronized zoom the first pane's value stands for both, so the record never holds two
  // different zooms in that mode.
  if (out.zoom_sync) out.zoom[1] = out.zoom[0];
  // 3. What the window shows, unless this run keeps no session.
  if (!s.no_session) {
    // Without a session this whole block is skipped, and the panel and dock values already in the
    // settings are written back unchanged.
    out.panels.left = s.left_panel_mode;
    out.panels.map = has_panel(s, kPanelDocumentMap);
    out.panels.outline = has_panel(s, kPanelFunctionList);
    // When plugins are off for this run, both converter flags keep their stored values instead of
    // being saved as closed.
    if (!s.no_plugin) {
      out.panels.converter = host::is_dialog_open(9);
      out.panels.native_converter = s.settings.native_plugins[1] && host::is_dialog_open(27);
    }
    for (int i = 0; i < 2; ++i) {
      DockSide& side = out.docks.docks[i];
      side.panels = s.docks[i].panels;
      side.front = s.docks[i].selected == 42050 ? std::nullopt : std::optional<uint32_t>(s.docks[i].selected);
      side.width = clamp_dock_width(host::host_size_value(static_cast<uint32_t>(i), 0));
    }
  }
  // 4.
  if (s.force_hide_quick_off) out.bars.hide_quick = false;
  // 5. Values held apart for this run.
  if (s.held_dialog_size) out.dialog_size = *s.held_dialog_size;
  if (s.held_dialog_font) out.dialog_font = *s.held_dialog_font;
  // The pair is held and put back together: its first part is the history, its second the view's
  // indicator.
  if (s.held_history) {
    out.history = s.held_history->first;
    out.view.indicator = s.held_history->second;
  }
  if (s.held_compact_languages) out.bars.compact_languages = *s.held_compact_languages;
  // The two override fields have three states: 2 means nothing was overridden, 1 stands for true
  // and any other value for false. With a held 0 and a live `top` of true, for example, the record
  // gets false.
  if (s.top_before_override != 2) out.top = s.top_before_override == 1;
  if (s.spanish_before_override != 2) out.spanish = s.spanish_before_override == 1;
  return out;
}

Settings snapshot_settings_with_placement(const AppState& s) {
  Settings record = snapshot_settings(s);
  int32_t area[4] = {0, 0, 0, 0};
  bool maximized = false;
  // When the window layer reports no placement, the record keeps the stored one that came with the
  // snapshot, not the zeros of `area`.
  if (host::get_window_placement(area, &maximized))
    record.placement = Placement{Area{area[0], area[1], area[2], area[3]}, maximized};
  return record;
}

Status save_settings(AppState& s, const Settings& settings) {
  // An instance without a folder counts as success, so the callers below show no error for it.
  if (s.instance.folder.empty()) return {};
  DroppedEntries dropped;
  if (Status saved = save_settings(s.instance.folder, settings); !saved) return saved;
  note_dropped_entries(s, kSettingsFile, dropped);
  return {};
}

void save_settings_now(AppState& s) {
  // Saves a fresh snapshot rather than `s.settings`, which may contain this run's overrides.
  if (Status saved = save_settings(s, snapshot_settings(s)); !saved) show_error_message(saved.error(), s.settings.spanish);
}

void save_settings_with_placement_now(AppState& s) {
  if (Status saved = save_settings(s, snapshot_settings_with_placement(s)); !saved)
    show_error_message(saved.error(), s.settings.spanish);
}

// Without an owned sync state the answer is false: there was no document whose reading could have
// failed.
bool shared_preferences_failed(const AppState& s) {
  const SyncState* sync = owned_sync_state(s.instance.folder);
  return sync && sync->recorded_error.has_value();
}

Status write_shared_preferences(AppState& s, const Settings& settings) {
  const SyncState* sync = owned_sync_state(s.instance.folder);
  // Not owning a sync folder is the normal case without sharing and gives success, not an error.
  if (!sync) return {};
  DroppedEntries dropped;
  if (Status written = write_shared_preferences(*sync, settings); !written) return written;
  note_dropped_entries(s, kPreferencesDocument, dropped);
  return {};
}

void restore_window_placement(const AppState& s, bool clear_maximized) {
  Placement placement = s.settings.placement;
  // Only the local copy changes; the stored placement keeps its maximized flag.
  if (clear_maximized) placement.maximized = false;
  // Four numbers for each monitor, in the order x, y, width, height; monitor 1 therefore starts at
  // index 4.
  std::array<int32_t, 4 * kMaxMonitors> areas{};
  const int32_t count = host::count_monitors(areas.data(), static_cast<int32_t>(kMaxMonitors));
  std::vector<Area> monitors;
  // The second bound keeps the reads inside the array should the reported count be larger than the
  // number of monitors it has room for.
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(kMaxMonitors); ++i)
    monitors.push_back(Area{areas[4 * i], areas[4 * i + 1], areas[4 * i + 2], areas[4 * i + 3]});
  const Placement fitted = fit_placement_to_monitors(placement, monitors);
  host::set_window_placement(fitted.normal.x, fitted.normal.y, fitted.normal.width, fitted.normal.height,
                             fitted.maximized);
}

// Combines the stored settings with the current frame modes without changing either. The modes
// win: full screen and post-it drop the bars and force the window on top, and distraction-free
// hides the second pane and the map, whatever the settings say.
uint32_t ui_flags_of(const AppState& s) {
  const Settings& st = s.settings;
  const bool df = s.distraction_free, fs = s.full_screen, pi = s.post_it;
  const bool framed = !fs && !pi;
  uint32_t f = 0;
  if (!df && !s.panes[1].tabs.empty()) f |= kUiTwoPanes;
  if (!df && has_panel(s, kPanelDocumentMap)) f |= 0x2;
  if (st.dark) f |= kUiDark;
  if (framed && st.toolbar) f |= kUiToolbar;
  if (framed && st.status) f |= kUiStatusBar;
  if (framed && st.tabs && !s.tab_bars_hidden && !s.no_tabbar) f |= kUiTabBars;
  if (framed && st.menu) f |= kUiMenuBar;
  if (st.top || fs || pi) f |= kUiAlwaysOnTop;
  if (st.horizontal) f |= kUiStacked;
  // Several flags are the negative of their setting: a button, drag or stripe that is switched off
  // sets its bit, and one that is on leaves it clear.
  if (!st.bars.pin) f |= kUiNoPinButton;
  if (!st.bars.close) f |= kUiNoCloseButton;
  if (st.bars.double_close) f |= kUiDoubleClickCloses;
  if (st.bars.inactive) f |= kUiAllTabButtons;
  if (!st.bars.drag) f |= kUiNoTabDrag;
  if (!st.bars.stripe) f |= kUiNoActiveStripe;
  if (fs) f |= kUiFullScreen;
  if (pi) f |= kUiPostIt;
  if (df) f |= kUiDistractionFree;
  // Tells the window layer which single pane stays visible; without this bit, distraction-free
  // mode means pane 0.
  if (df && s.active_pane == 1) f |= kUiOnlyPaneOne;
  // The tray choice takes two bits, 19 and 20. The cap at 3 keeps a larger stored number from
  // spilling into the bits above: 2 gives 0x100000, while 7 is cut to 3 and gives 0x180000.
  f |= static_cast<uint32_t>(std::min<uint64_t>(st.tray, 3)) << 19;
  if (st.view.keep_selection) f |= kUiRightClickKeepsSelection;
  if (st.view.block_c0) f |= kUiNoControlCharacters;
  if (st.view.plain_scroll) f |= kUiNoWheelToOtherPane;
  // The Tab and Enter flags matter only while completion is on; with it off neither is set,
  // whatever the accept options hold.
  if (st.completion && !st.edit.accept_tab) f |= kUiTabInsertsTab;
  if (st.completion && !st.edit.accept_enter) f |= kUiEnterInsertsBreak;
  if (st.rotated) f |= kUiSwapPanes;
  return f;
}

uint32_t bar_flags_of(const Settings& st) {
  const Bars& b = st.bars;
  uint32_t f = 0;
  if (b.vertical) f |= kBarVertical;
  if (b.multi_line) f |= kBarMultiRow;
  if (!b.reduce) f |= kBarLargeFont;
  if (!b.dim) f |= kBarInactiveWindowColour;
  if (b.pinned_only) f |= kBarPinOnlyPinned;
  // Light and dark modes each have their own icon choices, so switching the mode can change these
  // bits with no other setting touched.
  const IconTheme& theme = st.dark ? b.icons.dark : b.icons.light;
  if (theme.tabs == 1) f |= 0x20;
  if (theme.icons == 1 || theme.icons == 3) f |= kBarLargeIcons;
  return f;
}

void push_ui_state(AppState& s) {
  // 1.
  const auto colours = interface_colours(s.settings.palette);
  host::set_chrome_colours(colours.data(), s.settings.palette.follow);
  // 2.
  host::apply_window_chrome(ui_flags_of(s), static_cast<int32_t>(std::min<uint64_t>(s.settings.view.border_width, 30)),
                            s.settings.view.border, bar_flags_of(s.settings));
  // 3.
  center_text_in_distraction_free(s);
  // The texts Qt draws itself follow the interface language.
  host::set_interface_language(s.settings.spanish);
}

void center_text_in_distraction_free(AppState& s) {
  // Outside the mode this does nothing at all: it does not take back margins set earlier.
  if (!s.distraction_free) return;
  // A stored divisor outside the range is pulled to its nearest end: 0 becomes 3, which also rules
  // out a division by zero, and 20 becomes 9.
  const uint64_t d = std::clamp<uint64_t>(s.settings.edit.center_divisor, 3, 9);
  set_text_margins(pane_view(s.active_pane), static_cast<uint32_t>(d));
}

}  // namespace pellucor

namespace pellucor {

// Counterpart of `keep_style_settings`: both must cover the same fields, or a change made to the
// style part would be lost on the way back.
StyleSettings style_settings_of(const Settings& st) {
  StyleSettings out;
  out.dark = st.dark;
  out.font = st.font;
  out.size = static_cast<uint32_t>(st.size);
  out.active_theme = st.active_theme;
  out.themes = st.themes;
  out.styles = st.styles.updates;
  out.global_mask = st.styles.global_mask;
  return out;
}

// Assigns these fields only; everything else in `st` stays as it was.
void keep_style_settings(Settings& st, const StyleSettings& styles) {
  st.dark = styles.dark;
  st.font = styles.font;
  st.size = styles.size;
  st.active_theme = styles.active_theme;
  st.themes = styles.themes;
  st.styles.updates = styles.styles;
  st.styles.global_mask = styles.global_mask;
}

}  // namespace pellucor
