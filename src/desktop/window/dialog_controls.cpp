// Typed calls to the window layer's dialog toolkit: dialogs and controls added with their
// texts, and control values read back as texts, numbers and check states.
#include "src/desktop/window/dialog_controls.h"

#include <limits>

#include "host/host.h"
#include "src/column.h"
#include "src/desktop/window/host_calls.h"

namespace pellucor {

void open_dialog(int32_t kind, std::string_view title, int32_t width, int32_t height) {
  host::create_dialog(kind, to_c_string(title).c_str(), width, height);
}

void add_control(int32_t kind, int32_t control_kind, int32_t id, ControlRect r, std::string_view text,
                 int32_t state) {
  host::create_control(kind, control_kind, id, r.x, r.y, r.width, r.height, to_c_string(text).c_str(), state);
}

void name_control(int32_t kind, int32_t id, std::string_view name) {
  host::set_control_name(kind, id, to_c_string(name).c_str());
}

void add_button(int32_t kind, int32_t id, ControlRect rect, std::string_view caption) {
  add_control(kind, kButton, id, rect, caption, 0);
}

void add_check_box(int32_t kind, int32_t id, ControlRect rect, std::string_view caption, bool checked) {
  add_control(kind, kCheckBox, id, rect, caption, checked ? 1 : 0);
}

void add_history_combo(int32_t kind, int32_t id, ControlRect rect, std::string_view text,
                       const std::vector<std::string>& history) {
  add_control(kind, kHistoryCombo, id, rect, text, 0);
  host::fill_combo_keep_text(kind, id, to_c_string(history_items(history)).c_str());
}

std::string history_items(const std::vector<std::string>& history) {
  std::string items;
  bool first = true;
  for (const std::string& entry : history) {
    if (entry.find_first_of("\r\n") != std::string::npos) continue;
    if (!first) items += '\n';
    items += entry;
    first = false;
  }
  return items;
}

void show_dialog_at(int32_t kind, int32_t focus_id, bool recentre) { host::show_dialog(kind, focus_id, recentre); }

void enable(int32_t kind, int32_t id, bool enabled) { host::enable_control(kind, id, enabled); }

void set_control(int32_t kind, int32_t id, std::string_view text) {
  host::set_control_value(kind, id, to_c_string(text).c_str());
}

void set_control_checked(int32_t kind, int32_t id, bool checked) { set_control(kind, id, checked ? "1" : "0"); }

std::string control_text(int32_t kind, int32_t id) {
  return from_host_text(host::get_control_text(kind, id)).value_or(std::string());
}

bool show_list_rows(int32_t kind, std::string_view title, ControlRect rect, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& lines, const std::vector<bool>& selected) {
  std::vector<std::string> owned;
  owned.reserve(columns.size() * (lines.size() + 1));
  std::vector<int32_t> widths;
  for (const ListColumn& column : columns) {
    owned.push_back(to_c_string(column.name));
    widths.push_back(column.width);
  }
  for (const auto& line : lines)
    for (size_t c = 0; c < columns.size(); ++c) owned.push_back(to_c_string(c < line.size() ? line[c] : ""));
  std::vector<const char*> names, cells;
  for (size_t i = 0; i < owned.size(); ++i) (i < columns.size() ? names : cells).push_back(owned[i].c_str());
  std::vector<uint8_t> flags;
  for (size_t i = 0; i < lines.size(); ++i) flags.push_back(i < selected.size() && selected[i] ? 1 : 0);
  return host::create_list_panel(kind, to_c_string(title).c_str(), rect.x, rect.y, rect.width, rect.height,
                                 names.data(), widths.data(), static_cast<uint32_t>(columns.size()), cells.data(),
                                 flags.data(), static_cast<uint32_t>(lines.size()));
}

int32_t first_selected_list_row(int32_t kind, size_t lines) {
  for (size_t i = 0; i < lines; ++i)
    if (host::dialog_list_row_selected(kind, static_cast<int32_t>(i))) return static_cast<int32_t>(i);
  return -1;
}

uint64_t parse_control_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

uint64_t control_number(int32_t kind, int32_t id) { return parse_control_number(control_text(kind, id)); }

bool control_checked(int32_t kind, int32_t id) { return control_text(kind, id) == "1"; }

std::string format_in_radix(uint64_t value, uint8_t radix) {
  return format_number_in_base(value, radix <= 4 ? static_cast<Base>(radix) : Base::Decimal);
}

}  // namespace pellucor
