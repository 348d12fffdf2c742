/*
 * Helpers that turn text from files into paths and schedule fields, format values back into text,
 * and keep the two docking zones. Nothing is kept between calls: the docking code changes only the
 * DockZones passed in, and the schedule import only the Schedule passed in. Text that does not
 * parse gives an empty result or leaves the target field alone.
 */
#include "src/shared_ops.h"

#include "src/column.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace pellucor {

std::string with_default_extension(std::string_view default_extension, std::string_view name) {
  if (name.find('.') != std::string_view::npos || name.empty() || default_extension.empty()) return std::string(name);
  return std::string(name) + "." + std::string(default_extension);
}

std::optional<std::string> resolve_local_path(std::string_view base, std::string_view text) {
  if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) return std::nullopt;
  // The explicit length 3 keeps the leading NUL in the set; a view built from the bare literal
  // would stop there and be empty.
  if (text.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos) return std::nullopt;
  if (text.find("://") != std::string_view::npos) return std::nullopt;
  if (text.substr(0, 2) == "//" || text.substr(0, 2) == "\\\\") return std::nullopt;
  // An absolute text replaces the base, a relative one is appended to it. The join works on the
  // text alone and does not look at the disk.
  return (std::filesystem::path(base) / std::filesystem::path(text)).string();
}

int panel_zone(uint32_t panel) {
  switch (panel) {
    case 44070:
    case 44081:
    case 44082:
    case 44083:
    case 44085:
      return 0;
    default:
      return 1;
  }
}

void dock_panel(DockZones& zones, uint32_t panel) {
  // Indexes the two-element arrays below, so panel_zone may return only 0 or 1.
  int z = panel_zone(panel);
  auto& list = zones.panels[z];
  if (std::find(list.begin(), list.end(), panel) == list.end()) list.push_back(panel);
  zones.active[z] = panel;
}

std::string extension_filter(const std::vector<std::string>& extensions) {
  std::string out;
  for (const auto& e : extensions) out += "*." + e + " ";
  return out;
}

std::array<std::string, 3> column_number_texts(const std::array<std::optional<uint32_t>, 3>& numbers, NumberBase base) {
  std::array<std::string, 3> out;
  for (size_t i = 0; i < 3; ++i) {
    if (!numbers[i]) continue;
    // A present zero is formatted like any other number. The cast needs both enums to number their
    // bases alike.
    out[i] = format_number_in_base(*numbers[i], static_cast<Base>(base));
  }
  return out;
}

namespace {

std::optional<int32_t> parse_i32(std::string_view s) {
  // from_chars accepts no plus sign, so one is removed first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return std::nullopt;
  int32_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool real_date(uint32_t yyyymmdd) {
  uint32_t y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
  if (m < 1 || m > 12 || d < 1) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint32_t limit = static_cast<uint32_t>(days[m - 1]);
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // 20240229 passes with the limit 29; 19000229 fails, because 1900 is no leap year and keeps 28.
  if (m == 2 && leap) limit = 29;
  return d <= limit;
}

}  // namespace

void parse_migration_date(Schedule& schedule, std::string_view text, std::string_view auto_update_mode,
                          std::string_view interval_days, std::string_view next_update_date) {
  if (text == "yes") {
    schedule.mode = 0;
  } else if (!text.empty()) {
    schedule.mode = 1;
  }
  // Runs after the element's text, so a readable attribute wins. The clamp must come before the
  // narrowing: 300 becomes 2, where a bare cast would give 44.
  if (auto mode = parse_i32(auto_update_mode)) schedule.mode = static_cast<uint8_t>(std::clamp(*mode, 0, 2));
  if (auto days = parse_i32(interval_days)) schedule.days = *days;
  std::string_view next = next_update_date;
  if (!next.empty() && next[0] == '+') next.remove_prefix(1);
  uint32_t date = 0;
  auto r = std::from_chars(next.data(), next.data() + next.size(), date);
  if (!next.empty() && next[0] != '-' && r.ec == std::errc() && r.ptr == next.data() + next.size() && date >= 10000101 &&
      date <= 99991231 && real_date(date))
    schedule.next = date;
}

}  // namespace pellucor
