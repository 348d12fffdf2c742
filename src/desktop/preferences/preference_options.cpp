// The Highlighting, Searching, Auto-Completion, Delimiter and Performance
// pages, and the advanced search options they open.
#include <algorithm>

#include "host/host.h"
#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/shortcuts.h"
#include "src/utf8.h"

namespace pellucor::prefs {
namespace {

// Applies changes on the highlighting, searching, completion, delimiter and performance pages, and
// runs the advanced search dialog. apply_option_page_control stores one control's value and
// corrects the controls that exclude it. It then ends in option_tail, which updates enabling,
// drops cached highlighting state, refreshes the window and saves. Help buttons and unknown ids
// return before that tail. The advanced dialog has its own handler, which saves after each box.
constexpr uint32_t kSciGetLength = 2006, kSciSetIndicatorCurrent = 2500, kSciIndicatorClearRange = 2505;

// A number typed into a field: digits with one leading "+", trimmed; none
// for anything else.
std::optional<uint64_t> typed_number(std::string_view text) {
  text = trim_unicode_space(text);
  // The sign is removed after trimming and only once, so " +25 " gives 25 while "++25" and "+ 25"
  // are refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Eighteen digits always fit in 64 bits, so the loop below needs no overflow check.
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// Shows one explanation in the interface language with a single button; callers return its result
// directly, which skips option_tail.
void help(std::string_view es, std::string_view en, bool spanish) {
  message_box("Pellucor", spanish ? es : en, {spanish ? "Aceptar" : "OK"}, 0);
}

// The option pages' fields and boxes after a change.
void option_tail(AppState& state) {
  const uint32_t page = state.preferences.current_page;
  // Enabling follows the settings, so it has to run after the value was stored.
  update_option_page_enabling(state, page);
  // Both remembered results may still describe the text under the old settings, so they are
  // dropped after each change.
  state.smart_key.reset();
  state.tag_cache = TagCache{};
  if (page == 13) {
    for (uint32_t pane = 0; pane < 2; ++pane) {
      // A pane whose active index is past its tabs shows no document, so there is nothing to clear
      // in it.
      if (state.panes[pane].active >= state.panes[pane].tabs.size()) continue;
      for (uint32_t indicator : {6u, 9u, 10u}) {
        // Scintilla clears whichever indicator is current, so it has to be chosen before each
        // clear. The range from 0 to the document's length removes its marks from the whole text.
        host::editor_message(pane, kSciSetIndicatorCurrent, indicator, 0);
        host::editor_message(pane, kSciIndicatorClearRange, 0, host::editor_message(pane, kSciGetLength, 0, 0));
      }
    }
  }
  push_ui_state(state);
  // Only the delimiter and performance pages change something the views themselves must take over;
  // the other pages stop at the interface state.
  if (page == 19 || page == 20) apply_settings_to_views(state);
  refresh_status_bar(state);
  save(state);
}

}  // namespace

std::string filter_word_characters(std::string_view text, size_t limit) {
  std::string kept;
  size_t seen = 0;
  for (char32_t c : utf8_code_points(text)) {
    // The limit counts characters read, not characters kept: "a.b," with limit 3 reads "a.b" and
    // returns ".".
    if (seen++ >= limit) break;
    // These four ranges are the ASCII punctuation marks. Letters, digits, spaces, control
    // characters and everything beyond ASCII are dropped, so each kept character fits in one byte.
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
      kept += static_cast<char>(c);
  }
  return kept;
}

// Enables the fields that depend on another option of the same page. It runs when the page is
// built and after each change, and it reads the settings rather than the controls, so these must
// be stored first.
void update_option_page_enabling(AppState& state, uint32_t page) {
  const Settings& st = state.settings;
  switch (page) {
    case 13:
      for (int32_t id : {6328, 6330}) enable_id(id, st.edit.tags);
      for (int32_t id : {6340, 6338, 6339, 6332}) enable_id(id, st.highlight_words);
      break;
    case 15:
      for (int32_t id : {6909, 6915, 6919}) enable_id(id, st.find.fill_selected);
      break;
    case 17:
      for (int32_t id : {6809, 6810, 6816, 6872, 6870, 6871, 6873}) enable_id(id, st.completion);
      // Box 6824 needs completion to be on and a type other than 1, the type radio button 6809
      // sets.
      enable_id(6824, st.completion && st.edit.completion_type != 1);
      break;
    case 19:
      enable_id(6164, st.edit.custom_word);
      break;
    case 20:
      for (int32_t id : {7145, 7147, 7148, 7149, 7150, 7151}) enable_id(id, st.edit.large);
      break;
    default:
      break;
  }
}

// Stores the value of one control. A number that cannot be used leaves the setting as it was but
// still passes through option_tail. Where options exclude each other, the settings and the visible
// marks are changed together, since nothing rebuilds the page afterwards.
void apply_option_page_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  EditingPreferences& e = st.edit;
  FindPreferences& f = st.find;
  const bool on = checked(id);
  const bool es = st.spanish;
  switch (id) {
    case 6326: st.highlight_words = on; break;
    case 6340: e.smart_other = on; break;
    case 6332:
    case 6338:
      (id == 6332 ? e.smart_case : e.smart_word) = on;
      // Turning either of these on turns smart_find off, because they exclude it. Turning one off
      // brings nothing back.
      if (on) {
        e.smart_find = false;
        mark(6339, false);
      }
      break;
    case 6339:
      e.smart_find = on;
      if (on) {
        // The opposite direction of the same rule: smart_find clears both of the others, in the
        // settings and on the page.
        e.smart_case = e.smart_word = false;
        mark(6332, false);
        mark(6338, false);
      }
      break;
    case 6327: e.tags = on; break;
    case 6328: e.tag_attrs = on; break;
    case 6330: e.tag_non_html = on; break;
    case 6352: e.mark_case = on; break;
    case 6353: e.mark_word = on; break;
    case 6913: f.fill_directory = on; break;
    case 6908: f.fill_selected = on; break;
    case 6909: f.fill_caret = on; break;
    case 6911:
      // Values from 0 to 1024 are taken. Text such as "2000" or "abc" leaves the earlier threshold
      // in force and stays in the field.
      if (auto n = typed_number(text_of(6911)); n && *n <= 1024) f.threshold = *n;
      break;
    case 6915:
      // Zero is refused here, unlike for the threshold above; the accepted range is 1 to 16383.
      if (auto n = typed_number(text_of(6915)); n && *n >= 1 && *n <= 16383) f.fill_limit = *n;
      break;
    case 6902: f.mono = on; break;
    case 6903: f.keep_open = on; break;
    case 6906: st.finder.single = on; break;
    case 6917: st.finder.ignore_unsaved = on; break;
    case 6919:
      return help("Use de 1 a 16 383 caracteres. Una selección mayor deja intacto el campo de búsqueda.",
                  "Use 1 to 16,383 characters. A longer selection leaves the search field unchanged.", es);
    case 6920:
      return help("Use de 1 a 1024 caracteres. El valor 0 desactiva la selección automática.",
                  "Use 1 to 1024 characters. Zero disables automatic selection.", es);
    case 6921: return show_advanced_search_dialog(state);
    case 6808:
      st.completion = on;
      // Switching completion either way returns the type to 3 and clears ignore_numbers, so
      // earlier choices on these controls are not kept.
      e.completion_type = 3;
      e.ignore_numbers = false;
      mark(6824, false);
      mark(6809, false);
      mark(6810, false);
      mark(6816, on);
      if (!on) {
        e.brief = false;
        mark(6872, false);
      }
      break;
    case 6809:
      // Type 1 does not go with ignoring numbers or with the brief option, so both are cleared
      // before falling through to the shared radio button code.
      e.completion_type = 1;
      e.ignore_numbers = e.brief = false;
      mark(6824, false);
      mark(6872, false);
      [[fallthrough]];
    case 6810:
    case 6816:
      // Type 1 was already set by the case above, so the fallthrough must not overwrite it; 6810
      // gives 2 and 6816 gives 3.
      if (id != 6809) e.completion_type = id == 6810 ? 2 : 3;
      mark(6809, id == 6809);
      mark(6810, id == 6810);
      mark(6816, id == 6816);
      break;
    case 6872: e.brief = on; break;
    case 6815: st.call_tip = on; break;
    case 6870: e.accept_tab = on; break;
    case 6871: e.accept_enter = on; break;
    case 6824: e.ignore_numbers = on; break;
    case 6873: {
      const uint64_t n = number_of(6873);
      // Keeps the minimum between 1 and 9: 0 becomes 1 and 12 becomes 9. Field 6812 then shows the
      // number in use.
      st.completion_min = n == 0 ? 1 : std::min<uint64_t>(n, 9);
      set_text(6812, std::to_string(st.completion_min));
      break;
    }
    case 6852: e.pairs[0] = on; break;
    case 6853: e.pairs[1] = on; break;
    case 6854: e.pairs[2] = on; break;
    // The last two pairs are not in id order: 6856 is entry 3 and 6855 is entry 4.
    // check_state_option_pages reads them the same way.
    case 6856: e.pairs[3] = on; break;
    case 6855: e.pairs[4] = on; break;
    case 6857: e.auto_tags = on; break;
    case 6861:
    case 6862:
    case 6864:
    case 6865:
    case 6867:
    case 6868: {
      // Six fields form three pairs. For 6865 the difference is 4, so 4 / 3 picks pair 1 and the
      // remainder 1 its second character. An empty or unusable field stores 0, which clears that
      // character.
      CharPair& pair = e.custom_pairs[static_cast<size_t>((id - 6861) / 3)];
      ((id - 6861) % 3 == 0 ? pair.first : pair.second) = control_char(id).value_or(0);
      break;
    }
    case 6162:
    case 6163:
      e.custom_word = id == 6163;
      mark(6162, id == 6162);
      mark(6163, id == 6163);
      break;
    // Reads at most the first 96 characters and keeps their punctuation marks; the field itself is
    // not rewritten.
    case 6164: e.extra_word = filter_word_characters(text_of(6164), 96); break;
    case 6165:
      return help("La puntuación indicada formará parte de una palabra al seleccionar, buscar y desplazarse.",
                  "These punctuation characters become part of words when selecting, searching and moving.", es);
    case 6253:
    case 6254:
      // Unlike the custom pairs, an empty or unusable field keeps the earlier delimiter.
      if (auto c = control_char(id)) (id == 6253 ? e.delimiters.first : e.delimiters.second) = *c;
      break;
    case 6256: e.delimiter_all = on; break;
    case 7142:
      return help("A partir de este tamaño se desactiva el resaltado de sintaxis. El archivo completo sigue cargándose "
                  "en memoria.",
                  "Syntax highlighting is disabled from this size. The entire file is still loaded into memory.", es);
    case 7143: e.large = on; break;
    case 7145:
      if (auto n = typed_number(text_of(7145)); n && *n >= 1 && *n <= 2046) e.large_mb = *n;
      break;
    case 7147: e.large_braces = on; break;
    case 7148: e.large_completion = on; break;
    case 7149: e.large_smart = on; break;
    // The box has the opposite sense of the setting, so a checked box stores false.
    case 7150: e.large_wrap = !on; break;
    case 7151: e.large_links = on; break;
    case 7152: e.suppress_2gb = on; break;
    default:
      return;
  }
  option_tail(state);
}

// Builds the dialog from the current settings each time it opens. Each change is stored at once by
// apply_advanced_search_option, so the Close button has nothing to confirm.
void show_advanced_search_dialog(AppState& state) {
  const Settings& st = state.settings;
  const bool es = st.spanish;
  struct Box {
    int32_t id;
    const char *es, *en;
    bool on;
  };
  // Each id has to have a case in apply_advanced_search_option, otherwise its box can be clicked
  // without any effect on the settings.
  const Box boxes[] = {
      {81, "Buscar en todo el documento", "Wrap around", st.search_wrap},
      {181, "Confirmar al sustituir en documentos abiertos", "Confirm replacing in all open documents",
       st.find.confirm_open},
      {182, "Detenerse después de sustituir", "Replace without finding next", st.find.stop},
      {183, "Mostrar botones Anterior y Siguiente", "Show both search direction buttons", st.find.two_buttons},
      {187, "Usar extensiones del lenguaje como filtro", "Use language extensions as file filters",
       st.find.follow_filter},
      {188, "Permitir expresiones regulares hacia atrás", "Allow backward regular expression search", st.find.regex_back},
  };
  open_dialog(kAdvancedSearchDialog, es ? "Opciones avanzadas de búsqueda" : "Advanced search options", 478, 236);
  int32_t y = 15;
  for (const Box& box : boxes) {
    add_check_box(kAdvancedSearchDialog, box.id, {14, y, 448, 21}, es ? box.es : box.en, box.on);
    // With six boxes the last one starts at 15 + 5 * 28 = 155 and ends at 176, above the Close
    // button at 196. Further boxes need a higher dialog.
    y += 28;
  }
  add_control(kAdvancedSearchDialog, kButton, 99, {368, 196, 92, 24}, es ? "Cerrar" : "Close", 0);
  show_dialog_at(kAdvancedSearchDialog, 81, true);
}

void apply_advanced_search_option(AppState& state, int32_t id) {
  const bool on = control_checked(kAdvancedSearchDialog, id);
  FindPreferences& f = state.settings.find;
  switch (id) {
    case 81: state.settings.search_wrap = on; break;
    case 181: f.confirm_open = on; break;
    case 182: f.stop = on; break;
    case 183: f.two_buttons = on; break;
    case 187: f.follow_filter = on; break;
    case 188: f.regex_back = on; break;
    // Other controls of the dialog, such as button 99, change no setting and so cause no save.
    default: return;
  }
  save(state);
}

}  // namespace pellucor::prefs
