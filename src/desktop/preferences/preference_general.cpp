// The General, Toolbar, Tab Bar, Dark Mode and Language pages, and the colour
// choices of the toolbar and dark-mode pages.
#include <algorithm>

#include "host/host.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/window/ui_state.h"

namespace pellucor::prefs {
namespace {

// The light and dark modes each have their own icon theme, and this returns the one in use now.
// The reference points into the settings and does not follow a later change of the dark flag.
IconTheme& icon_theme(Settings& s) { return s.dark ? s.bars.icons.dark : s.bars.icons.light; }

// Page actions call this after a change, because an open chooser belongs to the choice that was
// current when it was opened.
void close_colour_chooser() {
  if (host::is_dialog_open(kColourDialog)) host::close_dialog(kColourDialog);
}

// Labels are joined one per line in list order, so a selected row number is also the index into
// language_lists. language_page_action relies on that when it moves a label.
std::string list_text(const AppState& state, size_t list) {
  std::string text;
  for (const std::string& label : state.preferences.language_lists[list])
    text += (text.empty() ? "" : "\n") + language_display_name(label, state.settings.spanish);
  return text;
}

// Tab label length: digits with one leading "+"; anything else counts as 0.
uint64_t tab_label_length(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    // A number too large for 64 bits counts as 0, while one that fits is capped below: 300 becomes
    // 257.
    if (value > (UINT64_MAX - static_cast<uint64_t>(c - '0')) / 10) return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return std::min<uint64_t>(value, 257);
}

void finish_tab_bar(AppState& state) {
  push_ui_state(state);
  refresh_status_bar(state);
  save(state);
}

// Without close and pin buttons, inactive tabs show no buttons either.
void close_or_pin_rule(AppState& state) {
  Bars& b = state.settings.bars;
  if (!b.close && !b.pin) {
    // The setting itself is cleared, so turning close or pin on again enables the box but leaves
    // it unticked.
    b.inactive = false;
    mark(6111, false);
  }
  enable_id(6111, b.close || b.pin);
}

}  // namespace

// ---- page 0 ----

void general_page_action(AppState& state, int32_t id) {
  Settings& st = state.settings;
  switch (id) {
    case 6122:
      // The box says "hide" while the setting says "show", hence the negation; 6134 works the same
      // way.
      st.menu = !checked(6122);
      push_ui_state(state);
      refresh_status_bar(state);
      return save(state);
    case 6124:
      state.spanish_before_override = 2;
      // Row 0 is Spanish, and every other value gives English.
      st.spanish = selected_of(6124) == 0;
      apply_preferences(state);
      // The page is rebuilt after the change so that its texts are made in the new language.
      return build_preference_pages(state, 0);
    case 6132:
      state.force_hide_quick_off = !checked(6132);
      st.bars.hide_quick = true;
      refresh_menus(state);
      // The notice appears only when the box is unticked, and not again while the flag stays set.
      if (state.force_hide_quick_off && !state.preferences.restart_notice_shown) {
        state.preferences.restart_notice_shown = true;
        notice(state, "Es necesario reiniciar Pellucor", "Pellucor needs to be restarted",
               "Debe reiniciar Pellucor para mostrar los accesos directos de la derecha en el menú.",
               "Pellucor needs to be restarted to show right menu shortcuts.");
      }
      return save(state);
    case 6134:
      st.status = !checked(6134);
      push_ui_state(state);
      refresh_status_bar(state);
      return save(state);
    case 7167: {
      const int64_t i = selected_of(7167);
      // The size is held in the state and saved, with nothing applied here. An invalid row clears
      // the held value; the font list below works alike.
      if (i >= 0 && static_cast<size_t>(i) < dialog_sizes().size())
        state.held_dialog_size = static_cast<uint64_t>(dialog_sizes()[static_cast<size_t>(i)]);
      else
        state.held_dialog_size.reset();
      return save(state);
    }
    case kDialogFontList: {
      const int64_t i = selected_of(kDialogFontList);
      const auto& names = state.preferences.font_names;
      if (i >= 0 && static_cast<size_t>(i) < names.size()) state.held_dialog_font = names[static_cast<size_t>(i)];
      else state.held_dialog_font.reset();
      return save(state);
    }
    case 6140: {
      const int64_t i = selected_of(6140);
      // The range has to be checked before the cast, since only rows 0 to 2 are accepted as
      // profiles.
      if (i < 0 || i > 2) return;
      st.profile = static_cast<Profile>(i);
      return apply_preferences(state);
    }
    default:
      return;
  }
}

// ---- page 1 ----

void refresh_toolbar_page(AppState& state) {
  const Settings& st = state.settings;
  const IconTheme& t = st.dark ? st.bars.icons.dark : st.bars.icons.light;
  // 1.
  mark(6102, !st.toolbar);
  mark(6103, t.icons == 0);
  mark(6104, t.icons == 1);
  mark(6129, t.icons == 2);
  mark(6130, t.icons == 3);
  // Values 0 to 3 have a button each, and 4 or more all show as 6105.
  mark(6105, t.icons >= 4);
  mark(6012, t.mono);
  mark(6013, !t.mono);
  for (int32_t id = 6015; id <= 6024; ++id) mark(id, t.color == id - 6015);
  // 2.
  const bool fluent = t.icons < 4;
  for (int32_t id : {6012, 6013, 6025}) enable_id(id, fluent);
  for (int32_t id = 6015; id <= 6024; ++id) enable_id(id, fluent);
  enable_id(6011, fluent || !st.dark);
  enable_id(6014, fluent || !st.dark);
  // 3, 4.
  const bool custom = fluent && t.color == 9;
  enable_id(6026, custom);
  // The field shows a colour even when it is disabled: the custom or accent colour, a dark tone,
  // or this light grey.
  uint32_t colour = 0xF5F5F5;
  if (custom) {
    colour = t.custom.value_or(host::get_accent_colour(st.dark));
  } else if (st.dark) {
    static constexpr uint32_t kTints[] = {0, 0x100000, 0x1000, 0x20, 0x100020, 0x1020, 0x101000};
    const uint8_t tone = st.palette.tone;
    // Each tint raises one or two channels of 0x202020 by 0x10 or 0x20: tone 1 gives 0x302020 and
    // tone 3 gives 0x202040. No channel carries into the next, and an unknown tone gets plain
    // 0x202020.
    colour = tone == kCustomTone ? st.palette.custom[3] : 0x202020 + (tone >= 1 && tone <= 6 ? kTints[tone] : 0);
  }
  set_text(6026, colour_text(colour & 0xFFFFFF));
}

void toolbar_page_action(AppState& state, int32_t id) {
  Settings& st = state.settings;
  IconTheme& t = icon_theme(st);
  if (id == 6102) {
    st.toolbar = !checked(6102);
  } else if (id == 6103 || id == 6104 || id == 6129 || id == 6130 || id == 6105) {
    t.icons = id == 6103 ? 0 : id == 6104 ? 1 : id == 6129 ? 2 : id == 6130 ? 3 : 4;
    // This flag follows the light theme alone, so choosing icons in dark mode does not change it.
    st.fluent = st.bars.icons.light.icons < 4;
  } else if (id == 6012 || id == 6013) {
    t.mono = id == 6012;
  } else if (id >= 6015 && id <= 6024) {
    t.color = static_cast<uint8_t>(id - 6015);
  } else if (id == 6025) {
    return notice(state, "Color de realce", "System Accent",
                  "Usa el color de acento del sistema para los iconos de la barra de herramientas.",
                  "Use the system accent colour for toolbar icons.");
  } else if (id == 6026) {
    // Returning here skips the tail, which would close the chooser again at once. The answer
    // arrives later in apply_picked_colour.
    return show_colour_dialog(st.spanish, colour_text(t.custom.value_or(host::get_accent_colour(st.dark)) & 0xFFFFFF),
                              kColourDialog);
  } else {
    return;
  }
  close_colour_chooser();
  apply_preferences(state);
  refresh_toolbar_page(state);
}

// ---- page 2 ----

void tab_bar_page_action(AppState& state, int32_t id) {
  Bars& b = state.settings.bars;
  const bool on = checked(id);
  switch (id) {
    case 6107: b.reduce = on; break;
    case 6108: b.drag = !on; break;
    case 6109: b.dim = on; break;
    case 6110: b.stripe = on; break;
    case 6111: b.inactive = on; break;
    case 6112:
      b.close = on;
      close_or_pin_rule(state);
      break;
    case 6113: b.double_close = on; break;
    case 6115:
      b.pin = on;
      enable_id(6135, on);
      close_or_pin_rule(state);
      break;
    case 6118:
      state.no_tabbar = false;
      state.settings.tabs = !on;
      for (int32_t control : {6120, 6119, 6108, 6113, 6121, 6107, 6128, 6109, 6110, 6112, 6115, 6135, 6111})
        enable_id(control, !on);
      break;
    case 6119: b.multi_line = on; break;
    case 6120: b.vertical = on; break;
    case 6121: b.quit_empty = on; break;
    case 6128:
      b.alternative_tabs = on;
      // Only the theme in use is changed. Turning the option off gives 2 in dark mode and 0 in
      // light mode.
      icon_theme(state.settings).tabs = on ? 1 : state.settings.dark ? 2 : 0;
      return apply_preferences(state);
    case 6135: b.pinned_only = on; break;
    case 6137: {
      const std::string text = text_of(6137);
      const uint64_t length = tab_label_length(text);
      // The field is rewritten only when it differs from the stored form: "007" becomes "7" and
      // "abc" becomes "0".
      if (std::to_string(length) != text) set_text(6137, std::to_string(length));
      // An unchanged length skips the push and the save.
      if (length == b.caption_limit) return;
      b.caption_limit = length;
      break;
    }
    case 6138:
      return notice(state, "Longitud de la etiqueta", "Tab label length",
                    "Usa 0 para mostrar el nombre completo. Entre 1 y 257, los puntos suspensivos cuentan dentro del "
                    "límite.",
                    "Use 0 for the entire filename. From 1 to 257, the limit includes the ellipsis.");
    default:
      return;
  }
  finish_tab_bar(state);
}

// ---- page 5 ----

void dark_mode_page_action(AppState& state, int32_t id) {
  Settings& st = state.settings;
  Palette& palette = st.palette;
  // Read before any change, this guards the actions that edit the twelve custom colours; they do
  // nothing under a preset tone or in light mode.
  const bool custom = st.dark && palette.tone == kCustomTone;
  if (id == 7131 || id == 7132 || id == 7133) {
    palette.follow = id == 7133;
    // Following the system asks for its current mode at the click; otherwise 7132 means dark and
    // 7131 light.
    st.dark = palette.follow ? host::system_prefers_dark() : id == 7132;
    close_colour_chooser();
    apply_preferences(state);
    return build_preference_pages(state, 5);
  }
  if (id == 7130 && custom) {
    palette.custom = kBlackToneColours;
  } else if (id == 7134 && custom) {
    const int64_t i = selected_of(7134);
    if (i < 0) return;
    apply_tone_preset(palette, static_cast<int>(std::min<int64_t>(i, 6)));
  } else if (id >= 7160 && id <= 7171 && custom) {
    // The chooser answers later and knows nothing of the slot, so the slot is kept here for
    // apply_picked_colour. Control 7163 is slot 3, for example.
    state.preferences.colour_slot = static_cast<uint32_t>(id - 7160);
    return show_colour_dialog(st.spanish, colour_text(palette.custom[static_cast<size_t>(id - 7160)] & 0xFFFFFF),
                              kColourDialog);
  } else if (st.dark && (id == 7102 || id == 7103 || id == 7104 || id == 7105 || id == 7107 || id == 7108 ||
                         id == 7109 || id == 7115)) {
    tone_for_control(palette, id);
  } else {
    return;
  }
  close_colour_chooser();
  push_ui_state(state);
  save(state);
  build_preference_pages(state, 5);
}

// ---- page 11 ----

void language_page_action(AppState& state, int32_t id) {
  auto& lists = state.preferences.language_lists;
  if (id == 6501 || id == 6502) {
    // Selecting in one list clears the other and disables its button, so a move has just one
    // possible source.
    const int32_t list = id - 6501, other = 1 - list;
    const int64_t i = selected_of(id);
    host::set_list_box_selection(kDialog, 6501 + other, -1);
    enable_id(6503 + other, false);
    host::set_list_box_selection(kDialog, id, static_cast<int32_t>(i));
    enable_id(6503 + list, i >= 0);
    return;
  }
  if (id == 6503 || id == 6504) {
    const size_t from = id == 6503 ? 0 : 1, to = 1 - from;
    const int64_t i = selected_of(6501 + static_cast<int32_t>(from));
    // Nothing selected, or a row past the end, moves nothing.
    if (i < 0 || static_cast<size_t>(i) >= lists[from].size()) return;
    // The label is copied before the erase, which would shift the source row away. Appending it
    // also makes its new row the last one, which is selected below.
    lists[to].push_back(lists[from][static_cast<size_t>(i)]);
    lists[from].erase(lists[from].begin() + i);
    // List 1 is the complete set of excluded languages, so it replaces the setting as a whole.
    state.settings.excluded = lists[1];
    set_text(6501, list_text(state, 0));
    set_text(6502, list_text(state, 1));
    host::set_list_box_selection(kDialog, 6501 + static_cast<int32_t>(from), -1);
    enable_id(6503 + static_cast<int32_t>(from), false);
    // The moved language stays selected in its new list with that list's button enabled, so
    // pressing it moves the language back.
    host::set_list_box_selection(kDialog, 6501 + static_cast<int32_t>(to), static_cast<int32_t>(lists[to].size() - 1));
    enable_id(6503 + static_cast<int32_t>(to), true);
    refresh_menus(state);
    return save(state);
  }
  if (id == 6507) {
    const bool on = checked(6507);
    // A choice equal to the running value drops the held change, so ticking and unticking leaves
    // nothing waiting for the next launch.
    if (on == state.settings.bars.compact_languages) state.held_compact_languages.reset();
    else state.held_compact_languages = on;
    save(state);
    return notice(state, "Menú compacto de lenguajes", "Compact Language Menu",
                  "Esta opción se cambiará en el siguiente inicio.", "This option will be changed on the next launch.");
  }
  if (id == 6335) {
    state.settings.edit.sql_escape = checked(6335);
    return apply_preferences(state);
  }
}

// ---- colours ----

void apply_tone_preset(Palette& palette, int preset) {
  // Presets 1 to 6 are used as they are, and anything else takes tone 0. Only the custom colours
  // are filled; the tone itself does not change.
  palette.custom = tone_colours(preset >= 1 && preset <= 6 ? static_cast<uint8_t>(preset) : 0);
}

// An id missing from the table leaves the tone alone. Ids added here also need adding to the
// condition in dark_mode_page_action, which decides what reaches this function.
void tone_for_control(Palette& palette, int32_t id) {
  static constexpr std::pair<int32_t, uint8_t> kTones[] = {{7102, 0}, {7103, 1}, {7104, 2}, {7105, 3},
                                                            {7107, 4}, {7108, 5}, {7109, 6}, {7115, kCustomTone}};
  for (const auto& [control, tone] : kTones)
    if (control == id) palette.tone = tone;
}

Status apply_picked_colour(AppState& state, int32_t id) {
  if (id != kColourOk && id != kColourCancel && (id < kColourFirstSwatch || id > kColourLastSwatch)) return {};
  Settings& st = state.settings;
  const uint32_t page = state.preferences.current_page;
  IconTheme& theme = icon_theme(st);
  // The page or theme may have changed while the chooser was open, so a colour is taken only if
  // the current page still uses a custom one.
  const bool accepted = (page == 1 && theme.color == 9 && theme.icons < 4) ||
                        (page == 5 && st.dark && st.palette.tone == kCustomTone);
  if (id == kColourCancel || !accepted || !host::is_dialog_open(kDialog)) {
    close_colour_chooser();
    return {};
  }
  auto chosen = colour_dialog_action(id, kColourDialog);  // a colour given closes it
  // The outer result carries an error, the inner value whether a colour was given. Without one,
  // the function ends and the settings stay as they are.
  if (!chosen) return chosen.error();
  if (!*chosen) return {};
  const uint32_t colour = **chosen;
  if (page == 1) {
    theme.custom = colour;
    apply_preferences(state);
    refresh_toolbar_page(state);
    return {};
  }
  // The slot is held to 11, the last of the twelve colours, so the index stays inside the array.
  st.palette.custom[std::min<size_t>(state.preferences.colour_slot, 11)] = colour;
  push_ui_state(state);
  save(state);
  build_preference_pages(state, 5);
  return {};
}

}  // namespace pellucor::prefs
