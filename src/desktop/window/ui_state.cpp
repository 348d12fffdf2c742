#include "src/desktop/window/ui_state.h"

#include <algorithm>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/frame_layout.h"
#include "src/startup_services.h"

namespace pellucor {
namespace {

bool has_panel(const AppState& s, uint32_t panel) {
  for (const Dock& d : s.docks)
    if (std::find(d.panels.begin(), d.panels.end(), panel) != d.panels.end()) return true;
  return false;
}

}  // namespace

Settings snapshot_settings(const AppState& s) {
  // 1, 2.
  Settings out = s.settings;
  if (out.zoom_sync) out.zoom[1] = out.zoom[0];
  // 3. What the window shows, unless this run keeps no session.
  if (!s.no_session) {
    out.panels.left = s.left_panel_mode;
    out.panels.map = has_panel(s, kPanelDocumentMap);
    out.panels.outline = has_panel(s, kPanelFunctionList);
    if (!s.no_plugin) {
      out.panels.converter = seams::dialog_open(9);
      out.panels.native_converter = s.settings.native_plugins[1] && seams::dialog_open(27);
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
  if (s.held_history) {
    out.history = s.held_history->first;
    out.view.indicator = s.held_history->second;
  }
  if (s.held_compact_languages) out.bars.compact_languages = *s.held_compact_languages;
  if (s.top_before_override != 2) out.top = s.top_before_override == 1;
  if (s.spanish_before_override != 2) out.spanish = s.spanish_before_override == 1;
  return out;
}

void save_settings_now(AppState& s) {
  if (Status saved = seams::save_settings(s, snapshot_settings(s)); !saved) show_error_message(saved.error(), s.settings.spanish);
}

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
  if (!st.bars.pin) f |= kUiNoPinButton;
  if (!st.bars.close) f |= kUiNoCloseButton;
  if (st.bars.double_close) f |= kUiDoubleClickCloses;
  if (st.bars.inactive) f |= kUiAllTabButtons;
  if (!st.bars.drag) f |= kUiNoTabDrag;
  if (!st.bars.stripe) f |= kUiNoActiveStripe;
  if (fs) f |= kUiFullScreen;
  if (pi) f |= kUiPostIt;
  if (df) f |= kUiDistractionFree;
  if (df && s.active_pane == 1) f |= kUiOnlyPaneOne;
  f |= static_cast<uint32_t>(std::min<uint64_t>(st.tray, 3)) << 19;
  if (st.view.keep_selection) f |= kUiRightClickKeepsSelection;
  if (st.view.block_c0) f |= kUiNoControlCharacters;
  if (st.view.plain_scroll) f |= kUiNoWheelToOtherPane;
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
  if (!s.distraction_free) return;
  const uint64_t d = std::clamp<uint64_t>(s.settings.edit.center_divisor, 3, 9);
  seams::center_text(s, static_cast<uint32_t>(d));
}

}  // namespace pellucor

namespace pellucor {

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
