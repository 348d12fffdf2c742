// The Print, Multi-Instance & Date, MISC., Cloud & Link and Search Engine
// pages.
#include <algorithm>
#include <array>
#include <filesystem>

#include "host/host.h"
#include "src/dates.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/preferences/preferences.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/panels/folder_workspace_panel.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_io.h"
#include "src/profile.h"
#include "src/recent_files.h"
#include "src/shortcuts.h"
#include "src/sync.h"
#include "src/utf8.h"

namespace pellucor::prefs {
namespace {

namespace fs = std::filesystem;

// Turns one control event on the print, instance and date, miscellaneous, cloud and link, or
// search engine page into a change of state.settings. The caller passes the control's id. The
// handler reads the control back from the open dialog, stores the value, and brings dependent
// controls in line. The print handler leaves saving to others, while the rest save once an id of
// theirs has changed a setting. state.preferences.band_field carries the header or footer field
// last used from one print event to the next. The synced folder goes through set_sync_folder, and
// choose_sync_folder checks the path first.
const LocalDateTime kSampleMoment{1985, 10, 26, 16, 24, 42};

// The selected row of list 6724 is used directly as an index here, so this order has to match the
// order in which that list shows its rows.
constexpr std::array<const char*, 7> kBandVariables{"$(FULL_CURRENT_PATH)", "$(FILE_NAME)", "$(CURRENT_DIRECTORY)",
                                                    "$(CURRENT_PRINTING_PAGE)", "$(SHORT_DATE)", "$(LONG_DATE)",
                                                    "$(TIME)"};

// Band, part and id of a header or footer field.
struct BandField {
  size_t band = 0, part = 0;
};
// Maps the two id ranges to a band and a part: 6702 gives band 0, part 1, and 6714 gives band 1,
// part 2. The same ranges are used by start_text when the fields are filled, so both have to
// change together.
std::optional<BandField> band_field(int32_t id) {
  if (id >= 6701 && id <= 6703) return BandField{0, static_cast<size_t>(id - 6701)};
  if (id >= 6712 && id <= 6714) return BandField{1, static_cast<size_t>(id - 6712)};
  return std::nullopt;
}

// The byte offset of a position counted in UTF-16 units (the end when past it).
size_t byte_offset_of_units(std::string_view text, int64_t units) {
  size_t offset = 0;
  int64_t seen = 0;
  for (char32_t c : utf8_code_points(text)) {
    // A position inside a surrogate pair moves to the end of that character, so a character is
    // never split. With a four-byte character first and units = 1, the loop takes it whole and
    // returns 4.
    if (seen >= units) break;
    seen += c >= 0x10000 ? 2 : 1;
    offset += utf8_length(c);
  }
  // substr throws when its start lies past the end of the text, so the offset is capped at the
  // text's size.
  return std::min(offset, text.size());
}

// Shows a link style from 0 to 4 in three boxes: 0 is off, 1 marks 6320, 2 marks neither sub-box,
// 3 marks both and 4 marks 6350 alone. It is the inverse of the sum in apply_cloud_link_control.
void set_link_marks(int64_t style) {
  mark(6319, style != 0);
  mark(6320, style == 1 || style == 3);
  mark(6350, style >= 3);
  for (int32_t id : {6320, 6350, 6265}) enable_id(id, style != 0);
}

}  // namespace

// Replaces the selected range, given in UTF-16 units, with the variable. For "Page 1" with start 5
// and end 6, "$(TIME)" gives "Page $(TIME)". An empty selection inserts without removing anything.
std::string format_print_band_text(std::string_view text, int64_t start, int64_t end, std::string_view variable) {
  const size_t from = byte_offset_of_units(text, std::max<int64_t>(start, 0));
  // An end before the start is raised to the start, so a reversed range also becomes a plain
  // insertion and no text is doubled.
  const size_t to = std::max(from, byte_offset_of_units(text, std::max<int64_t>(end, 0)));
  return std::string(text.substr(0, from)) + std::string(variable) + std::string(text.substr(to));
}

// ---- page 14 ----

void apply_print_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  PrintSettings& print = st.print;
  // A negative id names the same control but a different event. For a band field it makes the
  // field current and shows its text, without storing anything.
  const int32_t a = id < 0 ? -id : id;
  if (auto field = band_field(a)) {
    state.preferences.band_field = a;
    const std::string text = text_of(a);
    set_text(6726, text);
    // Only the stored copy is trimmed. The field keeps what was typed, so a space typed between
    // two words is not taken away.
    if (id > 0) print.bands[field->band].text[field->part] = std::string(trim_unicode_space(text));
    return;
  }
  // Switches on id, not on its absolute value, so a negative id that is not a band field does
  // nothing.
  switch (id) {
    case 6601: st.edit.print_numbers = checked(6601); return;
    case 6616: print.form_feed = checked(6616); return;
    case 6603:
    case 6604:
    case 6605:
    case 6606:
      st.edit.print_color = static_cast<uint64_t>(id - 6603);
      // All four radio buttons are set here, which leaves exactly the chosen one marked.
      for (int32_t radio = 6603; radio <= 6606; ++radio) mark(radio, radio == id);
      return apply_settings_to_views(state);
    case 6608:
    case 6609:
    case 6610:
    case 6611: {
      // The four margin fields map to entries 0 to 3 in id order, so 6610 is margin[2].
      uint16_t& margin = print.margin[static_cast<size_t>(id - 6608)];
      const std::string text = text_of(id);
      if (text.empty()) {
        margin = 0;
        return;
      }
      bool digits = true;
      uint64_t value = 0;
      for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        // Once value reaches 100000 further digits are ignored, so a long number cannot overflow:
        // "123456789" stops at 123456 and is then stored as 999.
        if (digits && value < 100000) value = value * 10 + static_cast<uint64_t>(c - '0');
      }
      // Anything but digits, such as "-5" or "1.5", puts the stored margin back into the field and
      // leaves the setting alone.
      if (!digits) return set_text(id, std::to_string(margin));
      margin = static_cast<uint16_t>(std::min<uint64_t>(value, 999));
      return;
    }
    case 6704:
    case 6715: {
      const int64_t i = selected_of(id);
      const auto& names = state.preferences.print_font_names;
      // The row counts into the list that fill_print_lists built for this page, whose row 0 is the
      // empty name for the default font. Without a selection i is -1 and the font stays.
      if (i >= 0 && static_cast<size_t>(i) < names.size()) print.bands[id == 6704 ? 0 : 1].font = names[static_cast<size_t>(i)];
      return;
    }
    case 6705:
    case 6716: {
      const int64_t i = selected_of(id);
      const auto& sizes = state.preferences.print_font_sizes;
      if (i >= 0 && static_cast<size_t>(i) < sizes.size()) print.bands[id == 6705 ? 0 : 1].size = sizes[static_cast<size_t>(i)];
      return;
    }
    case 6706:
    case 6707:
    case 6717:
    case 6718: {
      // Ids 6706 and 6707 belong to band 0, 6717 and 6718 to band 1; 6710 merely lies between the
      // two groups.
      Band& band = print.bands[id < 6710 ? 0 : 1];
      const uint8_t bit = id == 6706 || id == 6717 ? 1 : 2;
      // Changes one bit and keeps the other. With style 3, clearing 6707 gives 3 & ~2 = 1.
      band.style = static_cast<uint8_t>(checked(id) ? band.style | bit : band.style & ~bit);
      return;
    }
    case 6723: {
      // Building the page clears the remembered field, so there is nowhere to insert until a field
      // has reported an event.
      if (!state.preferences.band_field) return;
      const int64_t variable = selected_of(6724);
      if (variable < 0 || variable >= static_cast<int64_t>(kBandVariables.size())) return;
      const int32_t target = *state.preferences.band_field;
      const int64_t selection = host::edit_control_selection(kDialog, target, -1, 0);
      // The host packs both ends into one number: a selection from 5 to 6 arrives with 5 in the
      // low 32 bits and 6 in the high ones.
      const int64_t start = selection & 0xFFFFFFFF, end = selection >> 32;
      const std::string text =
          format_print_band_text(text_of(target), start, end, kBandVariables[static_cast<size_t>(variable)]);
      set_text(target, text);
      // The dereference relies on band_field holding only ids that the lookup accepts, as the
      // assignment at the top of this function ensures.
      const BandField field = *band_field(target);
      print.bands[field.band].text[field.part] = std::string(trim_unicode_space(text));
      return;
    }
    default:
      return;
  }
}

// ---- page 18 ----

void apply_instance_date_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  if (id == 6154 || id == 6153 || id == 6152) {
    // The stored numbers do not follow the order of the buttons: 6154 is 0, 6152 is 1 and 6153 is
    // 2. page_checked uses the same mapping.
    st.instances = id == 6154 ? 0 : id == 6153 ? 2 : 1;
    for (int32_t radio : {6154, 6153, 6152}) mark(radio, radio == id);
  } else if (id == 6173) {
    // Saved with each edit, as every control of the page is: a picture typed
    // is not lost to a crash while the dialog is open.
    st.timestamp = text_of(6173);
    // An edited picture is no longer in the legacy form. The flag is cleared together with the
    // text, so that the sample below and the one start_text makes on the next visit read the
    // picture the same way.
    st.legacy_timestamp = false;
    set_text(6174, format_date_time(st.timestamp, false, kSampleMoment));
  } else if (id == 6175) {
    st.reverse_date = checked(6175);
  } else if (id >= 6183 && id <= 6190) {
    // Eight boxes map to entries 0 to 7, so 6185 sets keep_panel[2]; the range test above keeps
    // the index in bounds.
    st.keep_panel[static_cast<size_t>(id - 6183)] = checked(id);
  } else {
    // An id that is not handled here leaves before the save.
    return;
  }
  save(state);
}

// ---- page 23 ----

void apply_misc_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  const bool on = checked(id);
  switch (id) {
    case 6347: {
      const int64_t choice = selected_of(6347);
      // Row 0 watches without watch_all, row 1 sets both flags and row 2 clears both. start_state
      // turns the flags back into the row.
      if (choice < 0 || choice > 2) return;
      st.watch = choice <= 1;
      st.watch_all = choice == 1;
      break;
    }
    case 6313: st.silent_reload = on; break;
    case 6325: st.goto_end = on; break;
    case 6114: st.task_list = on; break;
    case 6117: st.mru = on; break;
    case 6345: st.tab_peek = on; break;
    case 6346: st.map_peek = on; break;
    case 6360: st.mute = on; break;
    case 6334: st.detect_encoding = on; break;
    case 6331: st.bars.short_title = on; break;
    case 6361: st.save_all_confirm = on; break;
    case 6366: st.folder_links = on; break;
    case 6307: {
      const int64_t choice = selected_of(6307);
      if (choice < 0) return;
      st.tray = static_cast<uint64_t>(std::min<int64_t>(choice, 3));
      break;
    }
    case 6362: {
      const int64_t choice = selected_of(6362);
      // Where DirectWrite cannot be used, the list is disabled and shows row 0, so an event from
      // it must not overwrite the stored choice.
      if (!directwrite_usable() || choice < 0) return;
      st.technology = static_cast<uint64_t>(std::min<int64_t>(choice, 4));
      break;
    }
    case 6364: {
      const int64_t choice = selected_of(6364);
      if (choice < 0) return;
      st.updates.mode = static_cast<uint8_t>(std::min<int64_t>(choice, 2));
      break;
    }
    case 6321:
    case 6336: {
      std::u32string points = utf8_code_points(trim_unicode_space(text_of(id)));
      // The cut is made on code points before encoding, so the 32-character limit cannot leave
      // half a UTF-8 sequence.
      if (points.size() > 32) points.resize(32);
      std::string text;
      for (char32_t c : points) append_utf8(text, c);
      (id == 6321 ? st.session_ext : st.workspace_ext) = text;
      break;
    }
    default:
      return;
  }
  // Dependent boxes are worked out again after each handled change, by the same conditions
  // finish_page uses when the page opens. A new dependency belongs in both places.
  enable_id(6313, st.watch);
  enable_id(6325, st.watch);
  enable_id(6117, st.task_list);
  enable_id(6307, true);
  enable_id(6362, directwrite_usable());
  // These three ids need more than a save and are handled after the switch, when the new value is
  // already in the settings.
  if (id == 6307) push_ui_state(state);
  if (id == 6362) probe_text_technology(state);
  if (id == 6366) recheck_folder_tree(state);
  save(state);
  refresh_status_bar(state);
}

// ---- page 21 ----

void refresh_cloud_controls(AppState& state, bool own_location) {
  const bool es = state.settings.spanish;
  enable_id(6268, own_location);
  enable_id(6269, own_location);
  mark(6263, !own_location);
  mark(6267, own_location);
  // Without a sync state both folders below are empty, so the page behaves as if no folder were
  // set.
  const SyncState* sync = owned_sync_state(state.instance.folder);
  const std::optional<std::string> now = sync ? sync->sync_folder : std::nullopt;
  const std::optional<std::string> started = sync ? sync->loaded_folder : std::nullopt;
  std::string line;
  // The first matching message wins: no folder behind the chosen option, then a recorded error,
  // then a folder that differs from the loaded one. In the last test both folders are known to be
  // present or absent together before they are compared, so neither is read while empty.
  if (own_location && !now) line = es ? "Ruta no válida." : "Invalid path.";
  else if (sync && sync->recorded_error) line = sync->recorded_error->pick(es);
  else if (now.has_value() != started.has_value() || (now && !same_sync_folder(*now, *started)))
    line = es ? "Reinicie Pellucor para aplicar el cambio." : "Restart Pellucor for this change to take effect.";
  // With no message the line is empty, which also removes an earlier one.
  set_text(6261, line);
}

// The cloud cases return on their own, because set_sync_folder stores the choice. The link cases
// break out to the shared tail, which redraws the boxes, applies the style to the views and saves.
void apply_cloud_link_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  const bool es = st.spanish;
  SyncState* sync = owned_sync_state(state.instance.folder);
  switch (id) {
    case 6263:
      // There is something to undo only with a folder set or an error recorded. If clearing fails,
      // the function returns before the path field and the radio buttons change.
      if (sync && (sync->sync_folder || sync->recorded_error)) {
        if (Status cleared = set_sync_folder(state.instance.folder, *sync, std::nullopt, st); !cleared)
          return show_error_message(cleared.error(), es);
      }
      set_text(6268, "");
      return refresh_cloud_controls(state, false);
    case 6267:
      // Choosing this option only opens the path controls. No folder is set until
      // choose_sync_folder accepts one.
      return refresh_cloud_controls(state, true);
    case 6268:
      // While the path is being edited its old message goes away; the negative id below is the
      // event that submits the path.
      return set_text(6261, "");
    case -6268:
      return choose_sync_folder(state);
    case 6269: {
      auto folder = ask_open_path(kChooseFolder, es ? "Carpeta sincronizada" : "Synced folder", text_of(6268), es);
      if (!folder) return;
      // choose_sync_folder reads the path from the field, so the picked folder has to be written
      // there first.
      set_text(6268, display_path(*folder));
      return choose_sync_folder(state);
    }
    case 6319:
      // Switching links on starts with style 2, where both sub-boxes are clear.
      st.edit.link_style = checked(6319) ? 2 : 0;
      break;
    case 6320:
    case 6350:
      // The first box picks 1 or 2 and the second adds 2: with 6320 clear and 6350 checked, the
      // style is 2 + 2 = 4.
      st.edit.link_style = (checked(6320) ? 1 : 2) + (checked(6350) ? 2 : 0);
      break;
    case 6265: {
      const std::string text = text_of(6265);
      const std::string_view kept = utf16_prefix(text, 2047);
      st.edit.schemes = std::string(kept);
      // The field is rewritten only when the text was cut at 2047 UTF-16 units, so ordinary typing
      // leaves it untouched.
      if (kept.size() != text.size()) set_text(6265, st.edit.schemes);
      break;
    }
    default:
      return;
  }
  set_link_marks(static_cast<int64_t>(st.edit.link_style));
  apply_settings_to_views(state);
  refresh_status_bar(state);
  save(state);
}

// ---- page 22 ----

void apply_search_engine_control(AppState& state, int32_t id) {
  Engine& engine = state.settings.search_engine;
  switch (id) {
    case 6272: engine.provider = Provider::DuckDuckGo; break;
    case 6273: engine.provider = Provider::Google; break;
    case 6275: engine.provider = Provider::Yahoo; break;
    case 6279: engine.provider = Provider::StackOverflow; break;
    case 6276: engine.provider = Provider::Custom; break;
    case 6277: {
      const std::string text = text_of(6277);
      // The custom address is kept to 259 UTF-16 units, and the field is rewritten only if
      // something was cut.
      const std::string_view kept = utf16_prefix(text, 259);
      engine.custom = std::string(kept);
      if (kept.size() != text.size()) set_text(6277, engine.custom);
      break;
    }
    default:
      return;
  }
  enable_id(6277, engine.provider == Provider::Custom);
  save(state);
}

}  // namespace pellucor::prefs

namespace pellucor {

// Checks the typed folder and hands it to set_sync_folder. Errors appear in the page's message
// line and leave the earlier folder in place when the path itself is refused.
void choose_sync_folder(AppState& state) {
  using namespace prefs;
  // The radio button and the path field exist only on page 21, so a call made while another page
  // is shown must stop here.
  if (state.preferences.current_page != 21 || !checked(6267)) return;
  const bool es = state.settings.spanish;
  const std::string folder = text_of(6268);
  std::error_code ec;
  // The error code overload makes an unreadable or missing path count as no directory instead of
  // throwing. Relative paths are refused, as their meaning would depend on the working directory.
  if (folder.empty() || !std::filesystem::path(folder).is_absolute() || !std::filesystem::is_directory(folder, ec))
    return set_text(6261, es ? "Ruta no válida." : "Invalid path.");
  SyncState* sync = owned_sync_state(state.instance.folder);
  if (!sync) return;
  if (Status set = set_sync_folder(state.instance.folder, *sync, folder, state.settings); !set)
    return set_text(6261, set.text().pick(es));
  // Refreshing after success replaces the message, which may now ask for a restart.
  refresh_cloud_controls(state, true);
}

}  // namespace pellucor
