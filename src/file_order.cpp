/*
 * Orders tabs by a sort key and direction, with numbers inside names compared by value. A text
 * such as "FN_DSC" is split into key and direction; tab_sorts_before then compares two tabs by
 * that key and falls back to their paths on a tie. Text comparisons go through natural_compare,
 * which walks both UTF-8 strings in step as UTF-16 units, with A-Z folded to lower case.
 */
#include "src/file_order.h"

namespace pellucor {

namespace {

// One text walked as folded UTF-16 units, with one unit of look-ahead.
class UnitWalk {
 public:
  explicit UnitWalk(std::string_view text) : text_(text) {}

  // The waiting unit, fetching one when nothing waits; none at the end.
  std::optional<uint16_t> peek() {
    if (!waiting_ && !at_end_) fetch();
    if (at_end_ && !waiting_) return std::nullopt;
    return waiting_;
  }
  // Drops only the waiting unit; without it peek keeps returning the same one.
  void take() { waiting_.reset(); }

 private:
  void fetch() {
    // The second half of a surrogate pair goes out before the end check, or a pair ending the text
    // would lose it.
    if (pending_low_) {
      waiting_ = *pending_low_;
      pending_low_.reset();
      return;
    }
    if (pos_ >= text_.size()) {
      at_end_ = true;
      return;
    }
    char32_t c = decode();
    uint16_t unit;
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, giving 0xD83D and then 0xDE00.
      c -= 0x10000;
      unit = static_cast<uint16_t>(0xD800 + (c >> 10));
      pending_low_ = static_cast<uint16_t>(0xDC00 + (c & 0x3FF));
    } else {
      unit = static_cast<uint16_t>(c);
    }
    if (unit >= 0x41 && unit <= 0x5A) unit += 0x20;
    waiting_ = unit;
  }

  // The next code point; a malformed byte counts as U+FFFD.
  char32_t decode() {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text_[i]); };
    unsigned char b0 = byte(pos_);
    size_t need = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : 99;
    if (need == 0) {
      ++pos_;
      return b0;
    }
    // A sequence cut off by the end of the text costs one byte, so the walk resumes at the very
    // next one.
    if (need == 99 || pos_ + need >= text_.size()) {
      ++pos_;
      return 0xFFFD;
    }
    char32_t c = b0 & (0x3F >> need);
    for (size_t i = 1; i <= need; ++i) {
      if ((byte(pos_ + i) & 0xC0) != 0x80) {
        ++pos_;
        return 0xFFFD;
      }
      c = (c << 6) | (byte(pos_ + i) & 0x3F);
    }
    pos_ += need + 1;
    return c;
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::optional<uint16_t> pending_low_;
  std::optional<uint16_t> waiting_;
  bool at_end_ = false;
};

bool is_digit(uint16_t u) { return u >= 0x30 && u <= 0x39; }

struct DigitRun {
  int32_t value = 0;
  uint64_t count = 0;
};

// Stops at the first non-digit and leaves it waiting for the caller.
DigitRun read_digit_run(UnitWalk& walk) {
  DigitRun run;
  constexpr int32_t ceiling = 2147483647;
  for (auto u = walk.peek(); u && is_digit(*u); u = walk.peek()) {
    int32_t digit = *u - 0x30;
    // Tested before multiplying, so the value sticks at the ceiling instead of overflowing.
    run.value = run.value > (ceiling - digit) / 10 ? ceiling : run.value * 10 + digit;
    ++run.count;
    walk.take();
  }
  return run;
}

}  // namespace

int natural_compare(std::string_view a, std::string_view b) {
  UnitWalk wa(a), wb(b);
  for (;;) {
    auto ua = wa.peek();
    auto ub = wb.peek();
    if (!ua) return ub ? -1 : 0;
    if (!ub) return 1;
    if (is_digit(*ua) && is_digit(*ub)) {
      DigitRun ra = read_digit_run(wa), rb = read_digit_run(wb);
      if (ra.value != rb.value) return ra.value < rb.value ? -1 : 1;
      // Equal values with more leading zeros come first: "a007" before "a7".
      if (ra.count != rb.count) return ra.count > rb.count ? -1 : 1;
      continue;
    }
    wa.take();
    wb.take();
    if (*ua != *ub) return *ua < *ub ? -1 : 1;
  }
}

std::optional<TabSortOrder> tab_sort_order(std::string_view rest) {
  size_t cut = rest.find('_');
  if (cut == std::string_view::npos) return std::nullopt;
  return TabSortOrder{rest.substr(0, cut), rest.substr(cut + 1)};
}

namespace {

std::string_view sort_type(std::string_view language) {
  // All "udl:" languages count as one empty type, ahead of any named one.
  return language.substr(0, 4) == "udl:" ? std::string_view{} : language;
}

int compare_by_key(const TabSortFields& a, const TabSortFields& b, std::string_view key) {
  if (key == "FN") return natural_compare(a.name, b.name);
  if (key == "FT") return natural_compare(sort_type(a.language), sort_type(b.language));
  if (key == "FS") return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
  if (key == "FD") {
    if (a.written && b.written) return *a.written < *b.written ? -1 : *a.written > *b.written ? 1 : 0;
    // When ascending, a tab without a write time follows those that have one.
    return a.written ? 1 : b.written ? -1 : 0;
  }
  return 0;
}

}  // namespace

bool tab_sorts_before(const TabSortFields& a, const TabSortFields& b, const TabSortOrder& order) {
  int result = compare_by_key(a, b, order.key);
  if (result == 0) result = natural_compare(a.path_text, b.path_text);
  // Negated after the path tie-break, so DSC reverses that too; any other direction sorts
  // ascending.
  if (order.direction == "DSC") result = -result;
  return result < 0;
}

}  // namespace pellucor
