// The Editing 1, Editing 2 and Margins/Border/Edge pages.
#include <algorithm>
#include <array>
#include <initializer_list>

#include "src/desktop/frame/apply_preferences.h"
#include "src/desktop/frame/status_bar.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/preferences/preference_pages.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/shortcuts.h"
#include "src/utf8.h"

namespace pellucor::prefs {
namespace {

// Each inner list holds choices that exclude one another. An option left out of its list keeps its
// mark when a sibling is clicked. 6226, which turns folds off, sits with the four folder styles
// because they form one choice.
constexpr std::array<std::initializer_list<int32_t>, 6> kRadioGroups{{{6652, 6653, 6654},
                                                                     {6228, 6229, 6230},
                                                                     {6248, 6249},
                                                                     {6254, 6255},
                                                                     {6202, 6203, 6204, 6205, 6226},
                                                                     {6292, 6293}}};

// An id found in no group changes nothing, so the page's shared tail can call this for tick boxes
// and number fields too.
void mark_radio_group(int32_t id) {
  for (const auto& group : kRadioGroups)
    if (std::find(group.begin(), group.end(), id) != group.end())
      for (int32_t member : group) mark(member, member == id);
}

// This is the separator set for the edge columns. A pasted no-break space (U+00A0) or ideographic
// space (U+3000) splits numbers like a plain space, while a comma does not and makes its piece
// invalid.
bool unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// "Color RGB hexadecimal" prompt for one of the view colours.
void prompt_colour(AppState& state, uint32_t& colour) {
  const bool es = state.settings.spanish;
  auto answer = ask_text(es ? "Color personalizado" : "Custom color", es ? "Color RGB hexadecimal" : "RGB hex color",
                         colour_text(colour & 0xFFFFFF), es);
  // A cancelled prompt leaves the colour alone and applies nothing.
  if (!answer) return;
  std::string_view text = trim_unicode_space(*answer);
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // The length is tested after the leading # signs are gone, so "#FFF" is refused and not widened
  // to six digits.
  auto parsed = text.size() == 6 ? parse_hex_colour(text) : Result<uint32_t>(failure_es(""));
  if (!parsed) return show_message(es ? "Escriba seis dígitos hexadecimales." : "Enter six hexadecimal digits.");
  // The parameter refers to the field inside the settings, so this assignment is the change itself
  // and must come before the settings are applied.
  colour = *parsed;
  apply_preferences(state);
}

}  // namespace

// Blank text gives an empty list, which is a success; one bad piece gives none for the whole text.
// Columns keep the order typed and repeats are dropped, so "80 120 80" gives 80 and 120.
std::optional<std::vector<uint64_t>> parse_edge_columns(std::string_view text) {
  std::vector<uint64_t> columns;
  std::string piece;
  size_t pieces = 0;
  auto take = [&]() -> bool {
    if (piece.empty()) return true;
    // Repeats count towards the 256 pieces. From the 257th on, text is accepted unread: it adds no
    // column and cannot make the parse fail.
    if (++pieces > 256) return true;
    std::string_view digits = piece;
    if (digits.front() == '+') digits.remove_prefix(1);
    uint64_t value = 0;
    // Five digits leave room for a leading zero or more: "00080" is 80, but "000080" is refused.
    bool ok = !digits.empty() && digits.size() <= 5;
    for (char c : digits) {
      ok = ok && c >= '0' && c <= '9';
      // For a bad character or an overlong piece this unsigned sum may wrap, which does no harm
      // because ok never turns true again.
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // The digits are a view of this string, so they must not be read after it is cleared.
    piece.clear();
    if (!ok || value < 1 || value > 8192) return false;
    if (std::find(columns.begin(), columns.end(), value) == columns.end()) columns.push_back(value);
    return true;
  };
  for (char32_t c : utf8_code_points(text)) {
    if (unicode_space(c)) {
      if (!take()) return std::nullopt;
    } else {
      append_utf8(piece, c);
    }
  }
  // The last number has no space after it, so it is still waiting here.
  if (!take()) return std::nullopt;
  return columns;
}

// Cases that break share the tail, which marks, pushes and perhaps saves. Cases that return have
// done all their own work or changed nothing.
void apply_editing_page_control(AppState& state, int32_t id) {
  Settings& st = state.settings;
  ViewOptions& v = st.view;
  EditingPreferences& e = st.edit;
  const bool on = checked(id);
  const uint64_t n = number_of(id);
  // Cases that clear this flag still change the settings and reach push_and_apply, but skip the
  // save at the end.
  bool saved = true;
  switch (id) {
    case 6652:
    case 6653:
    case 6654:
      // Two flags carry three choices: 6652 sets neither, 6653 only the highlight, 6654 both.
      st.highlight = id != 6652;
      v.frame = id == 6654;
      break;
    case 6656:
      v.frame_width = n == 0 ? 1 : std::min<uint64_t>(n, 6);
      set_text(6657, std::to_string(v.frame_width));
      saved = false;
      break;
    case 6218: e.caret_width = std::min<uint64_t>(n, 3); break;
    case 6220:
      // The ends are special: 30 is stored as 50, 600 stays 600, and 2500 or more is stored as 0.
      e.blink = n < 51 ? 50 : n >= 2500 ? 0 : n;
      saved = false;
      break;
    case 6228:
    case 6229:
    case 6230: v.wrap_indent = static_cast<uint64_t>(id - 6228); break;
    case 6215: v.smooth = on; break;
    case 6245: e.virtual_space = on; break;
    case 6246: v.fold_toggle = on; break;
    case 6239: v.keep_selection = on; break;
    case 6214: e.copy_line = on; break;
    case 6225: v.single_foreground = on; break;
    case 6236: e.scroll_past = on; break;
    case 6234: v.plain_scroll = on; break;
    case 6266: v.disable_drag = on; break;
    case 6522:
      e.multiple = on;
      enable_id(6523, on);
      break;
    case 6523: e.multi_type = on; break;
    case 6248:
    // Bit 0 holds the 6248/6249 choice and bit 1 the 6250 tick, and each case keeps the other's
    // bit. With mode 3, choosing 6249 gives 2.
    case 6249: v.eol_mode = (v.eol_mode & 2) | (id == 6248 ? 1 : 0); break;
    case 6250: v.eol_mode = (v.eol_mode & 1) | (on ? 2 : 0); break;
    case 6251: return prompt_colour(state, v.eol_color);
    case 6257: return prompt_colour(state, v.control_color);
    case 6253:
      return notice(state, "Caracteres no imprimibles", "Non-printing characters",
                    "El espacio de no separación se muestra como NBSP o U+00A0. Use Ver → Mostrar símbolos para "
                    "activar estas etiquetas.",
                    "Non-breaking spaces appear as NBSP or U+00A0. Use View → Show Symbol to display these labels.");
    case 6294:
      return notice(state, "Borde vertical", "Vertical edge",
                    "Escriba números de columna separados por espacios, por ejemplo 80 120. Para resaltar el fondo use "
                    "una sola columna.",
                    "Enter column numbers separated by spaces, for example 80 120. A background highlight requires a "
                    "single column.");
    case 6254:
    case 6255:
      st.npc_hex = id == 6255;
      v.npc_identity = false;
      break;
    case 6256: v.npc_color = on; break;
    case 6258: st.include_controls = on; break;
    case 6259: v.block_c0 = on; break;
    case 6202:
    case 6203:
    case 6204:
    case 6205:
      st.folds = true;
      // The values run against the ids: 6205 gives 0 and 6202 gives 3.
      v.folder = static_cast<uint64_t>(6205 - id);
      break;
    case 6226: st.folds = false; break;
    case 6233:
      v.border_width = std::min<uint64_t>(n, 30);
      set_text(6232, std::to_string(v.border_width));
      saved = false;
      break;
    case 6235: v.border = !on; break;
    case 6238: {
      auto columns = parse_edge_columns(text_of(6238));
      // Invalid text such as "80 1x" leaves the last valid columns in force without a message.
      if (!columns) return;
      // The size has to be read before the list is moved out two lines below.
      enable_id(6213, columns->size() == 1);
      v.edges = std::move(*columns);
      saved = false;
      break;
    }
    case 6213: v.edge_background = on; break;
    case 6223:
    case 6296:
      if (!st.history && !v.indicator) {
        // Change history cannot be switched on in running views: the choice
        // waits for the next start.
        if (!state.held_history)
          notice(state, "Historial de cambios", "Change history", "Reinicia Pellucor para activar el historial de cambios.",
                 "Restart Pellucor to enable change history.");
        // Both boxes are read whichever was clicked, so a second click replaces the held pair.
        // Returning here leaves the live flags untouched.
        state.held_history = std::make_pair(checked(6223), checked(6296));
        return save(state);
      }
      if (id == 6223) st.history = on;
      else v.indicator = on;
      break;
    case 6206: st.numbers = on; break;
    case 6292:
    case 6293: v.dynamic_width = id == 6292; break;
    case 6240:
      // This must run before e.padding changes: an empty right padding takes the old value, so
      // changing one side does not move the other.
      if (!v.padding_right) v.padding_right = e.padding;
      e.padding = std::min<uint64_t>(n, 30);
      set_text(6242, std::to_string(e.padding));
      saved = false;
      break;
    case 6241:
      v.padding_right = std::min<uint64_t>(n, 30);
      set_text(6243, std::to_string(n));
      saved = false;
      break;
    case 6207: st.bookmarks = on; break;
    case 6224:
      e.center_divisor = std::clamp<uint64_t>(n, 3, 9);
      set_text(6244, std::to_string(e.center_divisor));
      saved = false;
      break;
    default:
      return;
  }
  mark_radio_group(id);
  push_and_apply(state);
  if (id == 6223 || id == 6296) refresh_status_bar(state);
  if (saved) save(state);
}

}  // namespace pellucor::prefs
