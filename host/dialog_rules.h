// Rules of the dialog toolkit that the Qt window layer and its recording fake
// share: which radio buttons start a group, and which edits report changes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace pellucor::host {

// A radio button with one of these ids (in any dialog), or id 2007 in the Go
// To dialog (30), starts a new group; any other one joins the group of the
// radio button created before it.
inline bool starts_radio_group(int32_t dialog, int32_t id) {
  static constexpr std::array<int32_t, 29> kStarts = {40,   44,   2023, 2024, 2901, 2906, 6012, 6016,  6103, 6162,
                                                      6202, 6228, 6248, 6254, 6263, 6272, 6292, 6311,  6315, 6402,
                                                      6406, 6414, 6652, 6809, 7102, 7131, 7162, 23004, 23245};
  return std::find(kStarts.begin(), kStarts.end(), id) != kStarts.end() || (dialog == 30 && id == 2007);
}

// The control whose action Enter raises while the control `focused` holds
// the focus (the search box's "Next" of the Plugins Admin dialog, or the
// field itself); 0 for the dialog's default button.
inline int32_t enter_action(int32_t dialog, int32_t focused) {
  if (dialog == 5 && focused == 5502) return 5508;
  // The Preferences fields read when they are left are read on Enter too,
  // under the id they report then.
  if (dialog == 2 && (focused == 6137 || focused == 6461 || focused == 6463)) return focused;
  if (dialog == 2 && (focused == 6513 || focused == 6268)) return -focused;
  return 0;
}

// What an edit reports of its focus, besides its changes: 0 nothing, 1 its
// id when it loses the focus, 2 the negated id when it loses the focus, 3 the
// negated id when it takes the focus.
inline int edit_focus_report(int32_t dialog, int32_t id) {
  if (dialog != 2) return 0;
  if (id == 6461 || id == 6463 || id == 6137) return 1;
  if (id == 6513 || id == 6268) return 2;
  if ((id >= 6701 && id <= 6703) || (id >= 6712 && id <= 6714)) return 3;
  return 0;
}

// Whether a change typed into an edit (single-line, password or multi-line)
// raises an event: every edit reports its changes, and each dialog's logic
// takes those it reacts to and ignores the others. The Preferences dialog's
// recent-files numbers and tab label length are the exception: they are read
// when the field is left (edit_focus_report), with the same id, and not for
// every key.
inline bool edit_reports_change(int32_t dialog, int32_t id) { return edit_focus_report(dialog, id) != 1; }

// The most characters a single-line edit (control kind 1, 12, 19) or an
// editable combo box (13) of the dialog takes.
inline int32_t edit_text_limit(int32_t dialog, int32_t id, int32_t control_kind) {
  constexpr int32_t kUnlimited = 0x7FFFFFFE;
  if (control_kind == 13) return kUnlimited;
  if (dialog == 9) return id == 2501 ? 1 : 255;
  if (dialog == 2) {
    struct Limit {
      int32_t first, last, limit;
    };
    static constexpr std::array<Limit, 14> kLimits = {{{6253, 6254, 1},   {6861, 6868, 1},   {6461, 6461, 2},
                                                       {6513, 6513, 2},   {6137, 6137, 3},   {6463, 6463, 3},
                                                       {6608, 6611, 3},   {6820, 6820, 4},   {7145, 7145, 4},
                                                       {4006, 4006, 17},  {6173, 6173, 255}, {6701, 6703, 255},
                                                       {6712, 6714, 255}, {6277, 6277, 259}}};
    for (const Limit& l : kLimits)
      if (id >= l.first && id <= l.last) return l.limit;
  }
  return kUnlimited;
}

// Single-line edits that take digits only.
inline bool edit_takes_digits_only(int32_t dialog, int32_t id) {
  return (dialog == 30 && id == 2001) || (dialog == 2 && id == 6513);
}

}  // namespace pellucor::host
