// The Styler: one style of the user-defined language shown in its dialog (font, colours,
// transparency, nesting), stored in the definition by OK.
#include "src/desktop/styles/styler_dialog.h"

#include <algorithm>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/styles/colour_dialog.h"
#include "src/desktop/styles/user_language_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/macros.h"
#include "src/udl_editor.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Edits one style of the user-defined language held in the shared UserLanguageState.
// show_styler_dialog records the style's index and the font list there and fills the controls,
// which alone carry the edits until OK. accept then reads them all back, stores the style in the
// working copy and commits it, so Cancel has only to close. A colour takes a detour: choose_colour
// notes the button, and the colour dialog's events come back through styler_command to
// colour_chosen.
constexpr int32_t kDialog = kStylerDialogKind;
enum : int32_t {
  kOk = 1,
  kCancel = 2,
  kBold = 25001,
  kItalic = 25002,
  kUnderline = 25003,
  kFontName = 25004,
  kFontSize = 25005,
  kForeTransparent = 25033,
  kBackTransparent = 25034,
  kForeColour = 25100,
  kBackColour = 25101,
};

struct NestingBox {
  // The id of the check box in the dialog.
  int32_t id;
  // A bit number, not a mask; users shift 1 by it.
  uint32_t bit;
};

// The 21 nesting boxes and the bits of the mask they stand for.
std::vector<NestingBox> nesting_boxes() {
  // Ids and bits do not run in step, so no single offset converts them: 25020 is bit 12, but 25026
  // is bit 24. Bits 18 to 23 have no box. show_styler_dialog creates the boxes with the same pairs
  // written out again, so a change here must be made there too.
  std::vector<NestingBox> boxes;
  for (uint32_t k = 0; k < 8; ++k) boxes.push_back({25008 + static_cast<int32_t>(k), k});
  boxes.push_back({25016, 8});
  boxes.push_back({25017, 9});
  for (uint32_t k = 0; k < 8; ++k) boxes.push_back({25018 + static_cast<int32_t>(k), 10 + k});
  boxes.push_back({25026, 24});
  boxes.push_back({25027, 25});
  boxes.push_back({25028, 26});
  return boxes;
}

void focus_language_list() { host::show_dialog(kUserLanguageDialogKind, kLanguageList, false); }

// The colour dialog starts from the button's colour; its answer comes back
// through styler_command with the colour dialog's kind.
void choose_colour(AppState& state, int32_t button) {
  // Remembered because the answer does not say which button it is for.
  state.user_languages.colour_target = static_cast<uint32_t>(button);
  show_colour_dialog(state, kDialog, control_text(kDialog, button));
}

Status colour_chosen(AppState& state, int32_t id) {
  auto chosen = colour_dialog_action(state, id);
  if (!chosen) return chosen.error();
  // While the colour dialog is still open the choice is not finished, so the target button is kept
  // for a later event.
  if (host::is_dialog_open(kColourDialogKind)) return {};
  UserLanguageState& u = state.user_languages;
  const auto button = static_cast<int32_t>(u.colour_target);
  u.colour_target = 0;
  // With no colour button pending, the answer is dropped.
  if (button != kForeColour && button != kBackColour) return {};
  // A dialog closed without a choice leaves the button's colour as it was. A chosen one is written
  // only to the button, where accept reads it.
  if (*chosen) set_control(kDialog, button, colour_text(**chosen));
  host::show_dialog(kDialog, button, false);
  return {};
}

Status accept(AppState& state) {
  UserLanguageState& u = state.user_languages;
  const uint32_t index = static_cast<uint32_t>(u.styler_style);
  // Starts from the stored style, so whatever the dialog has no control for, such as nesting bits
  // without a box, is carried over.
  UdlStyle style = udl_style_from_attributes(u.working_copy, index);
  // Both colours are parsed before anything is stored; a bad one returns with the dialog open and
  // the working copy unchanged.
  Result<uint32_t> fore = parse_hex_colour(control_text(kDialog, kForeColour));
  if (!fore) return fore.error();
  Result<uint32_t> back = parse_hex_colour(control_text(kDialog, kBackColour));
  if (!back) return back.error();
  style.fore = *fore;
  style.back = *back;
  style.fore_transparent = control_checked(kDialog, kForeTransparent);
  style.back_transparent = control_checked(kDialog, kBackTransparent);
  // The control gives an index into u.font_names, which must still be the list the dialog was
  // filled with. An index outside it means no font name.
  const uint64_t font = control_number(kDialog, kFontName);
  style.font_name = font < u.font_names.size() ? u.font_names[font] : std::string();
  // The size list begins with a blank entry, so the index is the size itself: entry 12 is size 12,
  // and entry 0 is no size. Larger numbers are held to 72.
  style.font_size = static_cast<uint32_t>(std::min<uint64_t>(control_number(kDialog, kFontSize), 72));
  style.font_style = (control_checked(kDialog, kBold) ? 1u : 0u) | (control_checked(kDialog, kItalic) ? 2u : 0u) |
                     (control_checked(kDialog, kUnderline) ? 4u : 0u);
  // A style that cannot nest keeps its stored mask; its boxes are shown but disabled. For the
  // others each box sets or clears just its own bit, so box 25026 affects only 1 << 24.
  if (udl_style_nests(index)) {
    for (const NestingBox& box : nesting_boxes()) {
      if (control_checked(kDialog, box.id)) style.nesting |= 1u << box.bit;
      else style.nesting &= ~(1u << box.bit);
    }
  }
  // The style has to be in the working copy before the commit below. If that commit fails, the
  // dialog stays open with its controls as they are.
  store_udl_style(style, u.working_copy, index);
  // Styles are not among the dialog's fields: reading them back keeps it.
  if (Status committed = commit_user_language(state); !committed) return committed;
  close_colour_dialog(state, kDialog);
  host::close_dialog(kDialog);
  focus_language_list();
  return {};
}

}  // namespace

void show_styler_dialog(AppState& state, uint32_t index) {
  UserLanguageState& u = state.user_languages;
  const bool es = state.settings.spanish;
  auto pick = [es](const char* s, const char* e) { return std::string(es ? s : e); };
  // accept reads this index back to know which style to store.
  u.styler_style = index;
  const UdlStyle style = udl_style_from_attributes(u.working_copy, index);
  open_dialog(kDialog, pick("Estilo", "Styler"), 486, 496);
  // The installed families that can be shown, an empty entry first, the
  // style's own font last when it is not installed.
  u.font_names = {""};
  // Names go into a list separated by line breaks, so one containing a line break would become two
  // entries and shift the indexes that accept relies on.
  for (std::string& name : font_family_names())
    if (!name.empty() && !has_control_character(name)) u.font_names.push_back(std::move(name));
  if (std::find(u.font_names.begin(), u.font_names.end(), style.font_name) == u.font_names.end())
    u.font_names.push_back(style.font_name);
  const auto font_at = std::find(u.font_names.begin(), u.font_names.end(), style.font_name) - u.font_names.begin();
  std::string fonts, sizes;
  // Breaks go between the names; as the first name is empty, the text begins with a line break and
  // shows a blank first entry.
  for (size_t i = 0; i < u.font_names.size(); ++i) fonts += (i ? "\n" : "") + u.font_names[i];
  // Here the break comes before each number, which leaves entry 0 blank and makes size k entry k.
  // That is why font_size can be passed as the selection unchanged.
  for (int k = 1; k <= 72; ++k) sizes += "\n" + std::to_string(k);

  add_control(kDialog, kGroupBox, 0, {21, 24, 443, 154}, pick("Opciones de fuente:", "Font options"), 0);
  add_control(kDialog, kRightLabel, 0, {39, 49, 54, 13}, pick("Tipo:", "Name:"), 0);
  add_control(kDialog, kDropDown, kFontName, {98, 47, 156, 21}, fonts, static_cast<int32_t>(font_at));
  add_control(kDialog, kRightLabel, 0, {38, 81, 54, 13}, pick("Tamaño:", "Size:"), 0);
  add_control(kDialog, kDropDown, kFontSize, {98, 80, 156, 21}, sizes, static_cast<int32_t>(style.font_size));
  // The check boxes are wider than the layout drew them, so that the labels
  // of both languages show whole.
  add_check_box(kDialog, kBold, {302, 37, 86, 15}, pick("Negrita", "Bold"), style.font_style & 1);
  add_check_box(kDialog, kItalic, {302, 60, 86, 15}, pick("Cursiva", "Italic"), style.font_style & 2);
  add_check_box(kDialog, kUnderline, {302, 83, 86, 15}, pick("Subrayado", "Underline"), style.font_style & 4);
  add_control(kDialog, kRightLabel, 0, {33, 122, 101, 13}, pick("Primer plano", "Foreground color:"), 0);
  add_control(kDialog, kColourButton, kForeColour, {139, 116, 25, 25}, colour_text(style.fore), 0);
  add_check_box(kDialog, kForeTransparent, {50, 150, 96, 15}, pick("Transparente", "Transparent"), style.fore_transparent);
  add_control(kDialog, kRightLabel, 0, {230, 122, 113, 13}, pick("Fondo", "Background color:"), 0);
  add_control(kDialog, kColourButton, kBackColour, {348, 116, 25, 25}, colour_text(style.back), 0);
  add_check_box(kDialog, kBackTransparent, {258, 150, 96, 15}, pick("Transparente", "Transparent"), style.back_transparent);
  add_control(kDialog, kGroupBox, 0, {21, 189, 443, 255}, pick("Anidar:", "Nesting"), 0);
  const int32_t ys[8] = {215, 242, 270, 297, 325, 353, 380, 408};
  // 0 enables the nesting boxes and -1 disables them.
  const int32_t nesting_state = udl_style_nests(index) ? 0 : -1;
  auto nesting_box = [&](int32_t id, uint32_t bit, ControlRect box, const std::string& text) {
    add_control(kDialog, kCheckBox, id, box, text, nesting_state);
    // The state argument carries only enabled or disabled, so the check mark is set separately;
    // disabled boxes show their stored bits too.
    set_control_checked(kDialog, id, (style.nesting >> bit) & 1);
  };
  for (uint32_t k = 0; k < 8; ++k)
    nesting_box(25008 + static_cast<int32_t>(k), k, {57, ys[k], 100, 15},
                (es ? "Delimitador " : "Delimiter ") + std::to_string(k + 1));
  for (uint32_t k = 0; k < 8; ++k)
    nesting_box(25018 + static_cast<int32_t>(k), 10 + k, {179, ys[k], 110, 15},
                (es ? "Palabra clave " : "Keyword ") + std::to_string(k + 1));
  nesting_box(25016, 8, {314, 215, 90, 15}, pick("Comentario", "Comment"));
  nesting_box(25017, 9, {314, 242, 143, 15}, pick("Línea de comentario", "Comment line"));
  nesting_box(25026, 24, {314, 270, 90, 15}, pick("Operador 1", "Operators 1"));
  nesting_box(25027, 25, {314, 297, 90, 15}, pick("Operador 2", "Operators 2"));
  nesting_box(25028, 26, {314, 325, 80, 15}, pick("Números", "Numbers"));
  add_control(kDialog, kDefaultButton, kOk, {150, 455, 75, 23}, pick("Aceptar", "OK"), 0);
  add_button(kDialog, kCancel, {258, 455, 75, 23}, pick("Cancelar", "Cancel"));
  host::show_dialog(kDialog, kOk, true);
}

Status styler_command(AppState& state, int32_t kind, int32_t id) {
  // Must come before the switch: the ids of the colour dialog are its own and may not be read as
  // this dialog's OK or Cancel.
  if (kind == kColourDialogKind) return colour_chosen(state, id);
  switch (id) {
    case kOk:
      return accept(state);
    case kCancel:
      // Nothing needs undoing, because the edits were only in the controls.
      close_colour_dialog(state, kDialog);
      host::close_dialog(kDialog);
      focus_language_list();
      return {};
    case kForeColour:
    case kBackColour:
      choose_colour(state, id);
      return {};
    default:
      // Changes to the lists and check boxes need no action, as accept reads them when OK is
      // pressed.
      return {};
  }
}

void styler_dialog_closed(AppState& state) {
  // The styler itself is not closed here; only its colour dialog goes, and the focus returns to
  // the language list.
  close_colour_dialog(state, kDialog);
  focus_language_list();
}

void styler_colour_dialog_closed(AppState& state) {
  // Owner and target are both cleared, so a later colour event finds no button waiting. The focus
  // then goes back to the styler's OK button.
  state.colour_dialog_owner = 0;
  state.user_languages.colour_target = 0;
  host::show_dialog(kDialog, kOk, false);
}

void register_styler_dialog_events() {
  // Its own events and, while it owns the colour dialog, the colour dialog's.
  register_dialog_events(kDialog, [](AppState& state, int32_t kind, int32_t id) {
    // A failed event, such as an unreadable colour on OK, ends as a message in the user's
    // language.
    if (Status done = styler_command(state, kind, id); !done) show_error_message(done.error(), state.settings.spanish);
  });
}

}  // namespace pellucor
