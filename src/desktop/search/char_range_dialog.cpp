// The Find characters in range dialog: its choices of byte range, and the search of the
// active view for the next or previous character in that range.
#include "src/desktop/search/char_range_dialog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/window/host_calls.h"
#include "src/search.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kCharRangeDialogKind;
// The ids of the first three radio buttons are also the values kept in `choice`, where 0 means
// that nothing has been chosen yet.
constexpr int32_t kNonAscii = 2901, kAscii = 2902, kTyped = 2903, kLow = 2904, kHigh = 2905, kUp = 2906,
                  kDown = 2907, kWrap = 2909, kFind = 2910, kClose = 2;

// 0 stands for no document, when the active pane has no active tab.
uint64_t active_document(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? pane.tabs[pane.active].document : 0;
}

// A whole number 0 to 255, blanks around it and one leading "+" allowed.
std::optional<uint8_t> byte_value(const std::string& text) {
  // " +65 " gives 65, while "+ 5" is refused because the blank after the sign is not trimmed.
  size_t start = text.find_first_not_of(" \t"), end = text.find_last_not_of(" \t");
  if (start == std::string::npos) return std::nullopt;
  std::string digits = text.substr(start, end - start + 1);
  if (digits.front() == '+') digits.erase(0, 1);
  // At most three digits get through, so `std::stoi` sees 999 at the most and cannot throw. The
  // price is that "0255" is refused although its value would fit.
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int value = std::stoi(digits);
  if (value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

// The radio buttons, the range boxes and the wrap box from the stored choice.
void show_choice(const CharRangeSearch& c) {
  for (int32_t id : {kNonAscii, kAscii, kTyped}) set_control_checked(kDialog, id, c.choice == id);
  host::enable_control(kDialog, kLow, c.choice == kTyped);
  host::enable_control(kDialog, kHigh, c.choice == kTyped);
  set_control_checked(kDialog, kUp, c.up);
  set_control_checked(kDialog, kDown, !c.up);
  set_control_checked(kDialog, kWrap, c.wrap);
}

void find_in_range(AppState& state) {
  CharRangeSearch& c = state.find.char_range;
  // The boxes are read whichever choice is active, so that typed limits are kept for the next
  // opening even when they are not used now.
  c.low = control_text(kDialog, kLow);
  c.high = control_text(kDialog, kHigh);
  std::pair<uint8_t, uint8_t> range{128, 255};
  if (c.choice == kAscii) range = {0, 127};
  if (c.choice == kTyped) {
    const auto low = byte_value(c.low), high = byte_value(c.high);
    // Equal limits are allowed and search for a single byte value; a refused range leaves the
    // selection and the last hit as they were.
    if (!low || !high || *low > *high) {
      show_message(state.settings.spanish ? "Escriba un rango v\u00E1lido entre 0 y 255."
                                          : "Enter a valid range from 0 to 255.");
      return;
    }
    range = {*low, *high};
  }
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  const uint64_t document = active_document(state);
  // After a forward hit the caret stands at the start of the character, so searching from it would
  // find the same one again. While the selection is still the last hit, the search goes on from
  // its far edge: a hit at 10 to 12 continues from 12 downwards and from 10 upwards. Once the user
  // has moved the selection or changed document, the caret counts.
  size_t from = view->caret();
  if (c.last && c.last->document == document && view->selection() == std::make_pair(c.last->start, c.last->end))
    from = c.up ? c.last->start : c.last->end;
  const auto hit = find_byte_in_range(view->text(), from, range.first, range.second, c.up, c.wrap);
  if (!hit) return;
  // The anchor goes to the end that lies in the search direction.
  if (c.up) view->select(hit->char_start, hit->char_end);
  else view->select(hit->char_end, hit->char_start);
  c.last = DocumentRange{document, hit->char_start, hit->char_end};
}

}  // namespace

void show_char_range_dialog(AppState& state) {
  CharRangeSearch& c = state.find.char_range;
  // A hit from an earlier showing is dropped, so the first search starts at the caret.
  c.last.reset();
  // Only the first opening fills in the defaults; later ones bring back the stored choice and
  // limits.
  if (c.choice == 0) {
    c.choice = kNonAscii;
    c.low = "0";
    c.high = "255";
  }
  const bool es = state.settings.spanish;
  open_dialog(kDialog, es ? "Rango de b\u00FAsqueda de caracteres" : "Find characters in range", 374, 191);
  add_control(kDialog, kRadioButton, kNonAscii, {12, 10, 245, 21},
              es ? "Caracteres no-ASCII (128-255)" : "Non-ASCII characters (128-255)", 0);
  add_control(kDialog, kRadioButton, kAscii, {12, 34, 245, 21},
              es ? "Caracteres ASCII (0-127)" : "ASCII characters (0-127)", 0);
  add_control(kDialog, kRadioButton, kTyped, {12, 58, 245, 21},
              es ? "Indique rango (0...255):" : "Define your range (0...255):", 0);
  add_control(kDialog, kEdit, kLow, {28, 83, 60, 23}, c.low, 0);
  add_control(kDialog, kLabel, 0, {93, 86, 15, 17}, "-", 0);
  add_control(kDialog, kEdit, kHigh, {110, 83, 60, 23}, c.high, 0);
  add_control(kDialog, kGroupBox, 2908, {12, 115, 195, 60}, es ? "Direcci\u00F3n" : "Direction", 0);
  add_control(kDialog, kRadioButton, kUp, {25, 139, 80, 21}, es ? "Arriba" : "Up", 0);
  add_control(kDialog, kRadioButton, kDown, {110, 139, 80, 21}, es ? "Abajo" : "Down", 0);
  add_check_box(kDialog, kWrap, {216, 139, 145, 21}, es ? "En bucle" : "Wrap around", c.wrap);
  add_control(kDialog, kDefaultButton, kFind, {255, 13, 105, 26}, es ? "Buscar" : "Find", 0);
  add_button(kDialog, kClose, {255, 46, 105, 26}, es ? "Cerrar" : "Close");
  // The radio buttons above are added unchecked and the range boxes enabled or not as the host
  // leaves them, so the stored choice is applied before the dialog is shown.
  show_choice(c);
  host::show_dialog(kDialog, kFind, false);
}

// Radio clicks are taken from the control's id and only the wrap box is read back. The handled
// cases that break end in `show_choice`, which redraws the group from the state; closing and
// unknown ids return before it.
void run_char_range_dialog_action(AppState& state, int32_t id) {
  CharRangeSearch& c = state.find.char_range;
  switch (id) {
    case kNonAscii:
    case kAscii:
    case kTyped:
      c.choice = id;
      break;
    case kUp:
    case kDown:
      c.up = id == kUp;
      break;
    case kWrap:
      c.wrap = control_checked(kDialog, kWrap);
      break;
    case kClose:
      return host::close_dialog(kDialog);
    case kFind:
      find_in_range(state);
      break;
    default:
      return;
  }
  show_choice(c);
}

void register_char_range_dialog_events() {
  register_dialog_events(kCharRangeDialogKind, &run_char_range_dialog_action);
}

}  // namespace pellucor
