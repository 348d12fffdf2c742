// The Go To dialog: a line number or byte offset typed and checked, and the caret of the
// active view moved there.
#include "src/desktop/search/goto_dialog.h"

#include <limits>
#include <memory>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Builds the dialog in show_goto_dialog, answers its buttons in run_goto_dialog_action and moves
// the caret in go. The choice between lines and offsets lives in state.goto_offset_mode, so it
// outlasts the dialog and decides both how go reads the number and what refresh_goto_values shows.
// The typed text stays in the control until Go, where it is trimmed, checked and clamped to the
// text. The active view is fetched anew for each use and may be absent.
constexpr int32_t kDialog = kGotoDialogKind;
constexpr int32_t kTarget = 2001, kCurrent = 2002, kLimit = 2003, kLineMode = 2007, kOffsetMode = 2008;
constexpr int32_t kGo = 1, kCancel = 2;

void focus_active_view(const AppState& state) { host::focus_view(static_cast<int32_t>(state.active_pane)); }

// Plain comparisons, so bytes of UTF-8 characters, negative where char is signed, are simply not
// blank.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string trimmed(std::string text) {
  size_t start = 0, end = text.size();
  while (start < end && is_blank(text[start])) ++start;
  while (end > start && is_blank(text[end - 1])) --end;
  // For blank text start meets end, and the result is empty.
  return text.substr(start, end - start);
}

// The digits as a number; beyond 64 bits the largest value.
uint64_t saturating_number(const std::string& digits) {
  // Expects digits only; go checks that first.
  uint64_t value = 0;
  for (char c : digits) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying, since the product could wrap. With value 1844674407370955161 a
    // digit 5 still fits and gives exactly the 64-bit maximum, while a digit 6 lowers the bound to
    // ...160 and saturates.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::numeric_limits<uint64_t>::max();
    value = value * 10 + digit;
  }
  return value;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The end of the character that byte offset `position` falls in, as the
// editor's position-before then position-after gives it (CR LF is one).
size_t end_of_character_at(std::string_view text, size_t position) {
  if (position == 0) return 0;
  // Steps back to the start of the character that holds the byte before the position, then forward
  // over it. In "é" (C3 A9) positions 1 and 2 both go back to byte 0, so both end after the
  // character.
  size_t before = position - 1;
  if (position >= 2 && text[position - 2] == '\r' && text[position - 1] == '\n') before = position - 2;
  else
    while (before > 0 && is_continuation(static_cast<unsigned char>(text[before]))) --before;
  return next_char_position(text, before).value_or(text.size());
}

void go(AppState& state) {
  const std::string text = trimmed(control_text(kDialog, kTarget));
  // Nothing typed leaves the dialog open and just hands the focus back to the document.
  if (text.empty()) return focus_active_view(state);
  // Signs, inner spaces and letters are refused: "-5" or "1 2" beeps, unless muted, and the dialog
  // stays open for correction.
  if (text.find_first_not_of("0123456789") != std::string::npos) {
    if (!state.settings.mute) host::message_beep();
    host::show_dialog(kDialog, kTarget, false);
    return;
  }
  const uint64_t value = saturating_number(text);
  host::close_dialog(kDialog);
  if (std::unique_ptr<FindView> view = active_find_view(state)) {
    if (!state.goto_offset_mode) {
      const uint64_t last = view->line_count() - 1;
      // Typed lines count from 1 and the view's from 0, so 0 and 1 both mean the first line; a
      // number past the end goes to the last.
      view->goto_line(static_cast<size_t>(std::min(value == 0 ? 0 : value - 1, last)));
    } else {
      const std::string_view all = view->text();
      const size_t held = static_cast<size_t>(std::min<uint64_t>(value, all.size()));
      view->goto_position(value == 0 ? 0 : end_of_character_at(all, held));
    }
  }
  focus_active_view(state);
}

}  // namespace

void show_goto_dialog(AppState& state) {
  const bool es = state.settings.spanish;
  // Read before open_dialog rebuilds the controls, or the typed text would be lost.
  const std::string target = host::is_dialog_open(kDialog) ? control_text(kDialog, kTarget) : std::string();
  const bool offsets = state.goto_offset_mode;
  open_dialog(kDialog, es ? "Ir a una l\u00EDnea..." : "Go To...", 387, 122);
  add_control(kDialog, kRadioButton, kLineMode, {12, 6, 120, 19}, es ? "&L\u00EDnea" : "&Line", offsets ? 0 : 1);
  add_control(kDialog, kRadioButton, kOffsetMode, {147, 6, 192, 19}, es ? "&Desplazamiento" : "&Offset",
              offsets ? 1 : 0);
  add_control(kDialog, kLabel, 2004, {12, 39, 143, 19}, es ? "L\u00EDnea actual:" : "You are here:", 0);
  add_control(kDialog, kReadOnlyEdit, kCurrent, {156, 39, 107, 20}, "", 0);
  add_control(kDialog, kLabel, 2005, {12, 62, 143, 19}, es ? "Ir a la l\u00EDnea:" : "You want to go to:", 0);
  add_control(kDialog, kEdit, kTarget, {156, 62, 107, 20}, target, 0);
  add_control(kDialog, kLabel, 2006, {12, 86, 145, 19}, es ? "\u00DAltima l\u00EDnea:" : "You can't go further than:",
              0);
  add_control(kDialog, kLabel, kLimit, {159, 86, 106, 19}, "", 0);
  // The buttons are wider than the layout drew them, so that "I'm going
  // nowhere" shows whole.
  add_control(kDialog, kDefaultButton, kGo, {266, 60, 114, 23}, es ? "Ir" : "Go", 0);
  add_control(kDialog, kButton, kCancel, {266, 89, 114, 23}, es ? "Cancelar" : "I'm going nowhere", 0);
  // The two value fields were added empty, so they are filled once they exist.
  refresh_goto_values(state);
  host::show_dialog(kDialog, kTarget, false);
}

void refresh_goto_values(AppState& state) {
  // Without an active view both values show as 0.
  uint64_t current = 0, limit = 0;
  if (std::unique_ptr<FindView> view = active_find_view(state)) {
    const size_t caret = view->caret();
    if (state.goto_offset_mode) {
      current = caret;
      // The offset of the last byte, 9 for a text of 10 bytes; the empty case is apart because 0 -
      // 1 would wrap.
      limit = view->text().empty() ? 0 : view->text().size() - 1;
    } else {
      current = view->line_from_position(caret) + 1;
      limit = view->line_count();
    }
  }
  set_control(kDialog, kCurrent, std::to_string(current));
  set_control(kDialog, kLimit, std::to_string(limit));
}

void run_goto_dialog_action(AppState& state, int32_t id) {
  switch (id) {
    case kLineMode:
    case kOffsetMode:
      // Stored first, as refresh_goto_values reads the mode from the state.
      state.goto_offset_mode = id == kOffsetMode;
      set_control_checked(kDialog, kLineMode, !state.goto_offset_mode);
      set_control_checked(kDialog, kOffsetMode, state.goto_offset_mode);
      refresh_goto_values(state);
      return;
    case kGo:
      return go(state);
    case kCancel:
      host::close_dialog(kDialog);
      return focus_active_view(state);
    default:
      return;
  }
}

void register_goto_dialog_events() {
  register_dialog_events(kGotoDialogKind, &run_goto_dialog_action);
}

}  // namespace pellucor
