// The dialog owners' side of the window layer's dialog toolkit: typed calls
// that pass texts as C strings and read control values back as owned texts,
// numbers and check states. A control is addressed by its dialog kind and its
// control id; rectangles are in 96-DPI units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

struct ControlRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// Control kinds of the toolkit (see host/host.h).
enum ControlKind : int32_t {
  kLabel = 0,
  kEdit = 1,
  kButton = 2,
  kCheckBox = 3,
  kDropDown = 4,
  kGroupBox = 5,
  kListBox = 6,
  kDefaultButton = 7,
  kRadioButton = 8,
  kPlainLabel = 9,
  kMultiLineEdit = 10,
  kToggle = 11,
  kHistoryCombo = 13,
  kTrackBar = 14,
  kRightLabel = 15,
  kMultiLineButton = 16,
  kColourButton = 17,
  kReadOnlyMultiLine = 18,
  kReadOnlyEdit = 19,
  kMenuButton = 20,
};

void open_dialog(int32_t kind, std::string_view title, int32_t width, int32_t height);
void add_control(int32_t kind, int32_t control_kind, int32_t id, ControlRect rect, std::string_view text,
                 int32_t state);
void add_button(int32_t kind, int32_t id, ControlRect rect, std::string_view caption);
void add_check_box(int32_t kind, int32_t id, ControlRect rect, std::string_view caption, bool checked);
// Names a control that shows no text of its own (a check box or radio
// button beside the control it serves): its tooltip and what a screen
// reader reads.
void name_control(int32_t kind, int32_t id, std::string_view name);
// An editable combo box showing `text`, its list filled from the history
// entries that hold no line break.
void add_history_combo(int32_t kind, int32_t id, ControlRect rect, std::string_view text,
                       const std::vector<std::string>& history);

// The entries of a history list that hold no line break, joined by "\n".
std::string history_items(const std::vector<std::string>& history);

// Shows the dialog with the focus on `focus_id`, centred over the main window
// when `recentre` is set or it was hidden.
void show_dialog_at(int32_t kind, int32_t focus_id, bool recentre);
void enable(int32_t kind, int32_t id, bool enabled);

void set_control(int32_t kind, int32_t id, std::string_view text);
void set_control_checked(int32_t kind, int32_t id, bool checked);
// The control's value; empty for a control that does not exist.
std::string control_text(int32_t kind, int32_t id);
// The value as an unsigned decimal number (one leading "+" allowed); 0 for
// anything else and for a value beyond 64 bits.
uint64_t control_number(int32_t kind, int32_t id);
// True exactly when the value is "1".
bool control_checked(int32_t kind, int32_t id);

// The list view of a dialog (control 7001): its columns, one line of cells
// per row, and the lines marked selected. False when the dialog does not exist.
inline constexpr int32_t kListControl = 7001;
struct ListColumn {
  std::string name;
  int32_t width = 0;
};
bool show_list_rows(int32_t kind, std::string_view title, ControlRect rect, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& lines, const std::vector<bool>& selected);
// The first selected line of the list view among its first `lines`; -1 for none.
int32_t first_selected_list_row(int32_t kind, size_t lines);

// The unsigned decimal reading of control_number, on a text.
uint64_t parse_control_number(std::string_view text);

// The value's digits with no prefix or padding: radix 0 decimal, 1 lower-case
// hexadecimal, 2 upper-case hexadecimal, 3 octal, 4 binary.
std::string format_in_radix(uint64_t value, uint8_t radix);

}  // namespace pellucor
