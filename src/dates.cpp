/*
 * Builds the text a date and time command inserts, from the locale's own forms, a letter picture
 * or a percent format. A picture is rewritten in stages: it is cut to length, its AM/PM letters
 * are set aside, time letters and then date letters are rendered, and the designator is put in
 * last. The percent format is read once from left to right with fixed English names. Both refuse
 * fields out of range with an empty text, and nothing is kept between calls.
 */
#include "src/dates.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "src/transforms.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

constexpr size_t kPictureUnits = 255;  // UTF-16 units of a picture that count
constexpr size_t kPassLimit = 260;     // a pass's text at this many units gives the empty text

// Characters beyond U+FFFF take a surrogate pair in UTF-16, and the picture limits count those
// units, not code points.
size_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

size_t utf16_units(std::u32string_view text) {
  size_t units = 0;
  for (char32_t c : text) units += utf16_units(c);
  return units;
}

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const Utf8Char c = decode_utf8(utf8, i);
    // Malformed input is replaced by U+FFFD, so a picture with bad bytes still converts.
    out.push_back(c.valid ? c.cp : U'\uFFFD');
    i += c.len;
  }
  return out;
}

std::string utf8_text(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// The decimal digits of the value's magnitude, padded to `digits`, after a
// minus sign when negative.
std::string padded(int64_t value, size_t digits, char pad = '0') {
  // The sign is not counted in the width: -5 padded to two digits gives "-05".
  std::string text = std::to_string(value < 0 ? -value : value);
  if (text.size() < digits) text.insert(0, digits - text.size(), pad);
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

std::u32string number(int64_t value, size_t digits) { return code_points(padded(value, digits)); }

std::u32string locale_text(DateTimeText kind, const LocalDateTime& when) {
  return code_points(format_date_time_text(kind, when));
}

// A run of `n` copies of a picture letter.
std::u32string render_run(char32_t letter, size_t n, const LocalDateTime& when) {
  // Longer runs of the number letters add nothing: "hhhh" gives the same two digits as "hh".
  const size_t digits = n >= 2 ? 2 : 1;
  switch (letter) {
    case U'h':
      // Hours 0 and 12 both show as 12, and 15 shows as 3.
      return number(when.hour % 12 == 0 ? 12 : when.hour % 12, digits);
    case U'H':
      return number(when.hour, digits);
    case U'm':
      return number(when.minute, digits);
    case U's':
      return number(when.second, digits);
    case U'd':
      if (n == 3) return locale_text(DateTimeText::DayShort, when);
      if (n >= 4) return locale_text(DateTimeText::DayLong, when);
      return number(when.day, digits);
    case U'M':
      if (n == 3) return locale_text(DateTimeText::MonthShort, when);
      if (n >= 4) return locale_text(DateTimeText::MonthLong, when);
      return number(when.month, digits);
    case U'y': {
      // With the minus sign, a negative year also fills four places: 44 gives "0044" and -44 gives
      // "-044".
      if (n >= 3) return number(when.year, when.year < 0 ? 3 : 4);
      // The remainder takes the sign of the year in C++, so 100 is added to keep it in 0 to 99:
      // -44 gives 56.
      return number(((when.year % 100) + 100) % 100, digits);
    }
    case U'g': {
      const std::u32string era = locale_text(DateTimeText::Era, when);
      std::u32string out;
      // The era is repeated for each letter, so "gg" writes it twice.
      for (size_t i = 0; i < n; ++i) out += era;
      return out;
    }
    default:
      return {};
  }
}

// One pass over the text: outside quotes, each run of one of `letters` is
// rendered; a doubled quote gives one quote, a single quote flips the quoted
// state and is dropped.
std::u32string run_pass(std::u32string_view in, std::u32string_view letters, const LocalDateTime& when) {
  std::u32string out;
  bool quoted = false;
  for (size_t i = 0; i < in.size();) {
    const char32_t c = in[i];
    if (c == U'\'') {
      // The pair is tested before the lone quote, inside quoted text too, so it never flips the
      // state.
      if (i + 1 < in.size() && in[i + 1] == U'\'') {
        out.push_back(U'\'');
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (quoted || letters.find(c) == std::u32string_view::npos) {
      out.push_back(c);
      ++i;
      continue;
    }
    // A run ends at the first different character, even another picture letter: "Hm" is two runs.
    size_t end = i;
    while (end < in.size() && in[end] == c) ++end;
    out += render_run(c, end - i, when);
    i = end;
  }
  return out;
}

constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// One conversion of the legacy format; none when it is not known.
std::optional<std::string> legacy_conversion(char spec, const LocalDateTime& when) {
  const int hour12 = when.hour % 12 == 0 ? 12 : when.hour % 12;
  const int weekday = weekday_of(when);
  const std::string weekday_name = kWeekdays[static_cast<size_t>(weekday)];
  // The month is used as an index before the specification is looked at, so callers must have
  // passed valid_date_time first.
  const std::string month_name = kMonths[static_cast<size_t>(when.month - 1)];
  switch (spec) {
    case 'Y': return std::to_string(when.year);
    // Division is rounded down for negative years, to fit the two digits of %y: year -1 gives
    // century -1 and 99, and -100 + 99 is -1 again.
    case 'C': return padded(when.year >= 0 ? when.year / 100 : (when.year - 99) / 100, 2);
    case 'y': return padded(((when.year % 100) + 100) % 100, 2);
    case 'm': return padded(when.month, 2);
    case 'd': return padded(when.day, 2);
    case 'e': return padded(when.day, 2, ' ');
    case 'j': return padded(day_of_year(when), 3);
    case 'H': return padded(when.hour, 2);
    case 'I': return padded(hour12, 2);
    case 'M': return padded(when.minute, 2);
    case 'S': return padded(when.second, 2);
    case 'p': return std::string(when.hour < 12 ? "AM" : "PM");
    case 'a': return weekday_name.substr(0, 3);
    case 'A': return weekday_name;
    case 'b':
    case 'h': return month_name.substr(0, 3);
    case 'B': return month_name;
    // Here Monday is 1 and Sunday 7, while %w below counts from Sunday as 0.
    case 'u': return std::to_string(weekday == 0 ? 7 : weekday);
    case 'w': return std::to_string(weekday);
    // The year is not padded, so year 44 starts with "44-".
    case 'F': return std::to_string(when.year) + "-" + padded(when.month, 2) + "-" + padded(when.day, 2);
    case 'D': return padded(when.month, 2) + "/" + padded(when.day, 2) + "/" + padded(((when.year % 100) + 100) % 100, 2);
    case 'T': return padded(when.hour, 2) + ":" + padded(when.minute, 2) + ":" + padded(when.second, 2);
    case 'R': return padded(when.hour, 2) + ":" + padded(when.minute, 2);
    case 'n': return std::string("\n");
    case 't': return std::string("\t");
    case '%': return std::string("%");
    default: return std::nullopt;
  }
}

// Each field is checked alone: 31 April passes, while a second of 60 does not. The year is not
// checked.
bool valid_date_time(const LocalDateTime& when) {
  return when.month >= 1 && when.month <= 12 && when.day >= 1 && when.day <= 31 && when.hour >= 0 &&
         when.hour <= 23 && when.minute >= 0 && when.minute <= 59 && when.second >= 0 && when.second <= 59;
}

}  // namespace

// For example, "h:mm tt" at 15:05 becomes "3:05 " and two markers in the time pass, stays so in
// the date pass, and ends as "3:05 PM" in US English.
std::string convert_date_picture(std::string_view picture, const LocalDateTime& when) {
  if (!valid_date_time(when)) return {};
  // 1. The picture up to its first NUL and its first 255 UTF-16 units.
  std::u32string text;
  size_t units = 0;
  for (char32_t c : code_points(picture.substr(0, picture.find('\0')))) {
    // The cut never splits a surrogate pair: with 254 units taken, a character of two units is
    // dropped with all that follows it.
    if (units + utf16_units(c) > kPictureUnits) break;
    units += utf16_units(c);
    text.push_back(c);
  }
  // 2. and 3. Every t becomes a private-use character the picture does not hold.
  char32_t marker = 0xE000;
  while (text.find(marker) != std::u32string::npos) ++marker;
  // Set aside before any name is put in, the markers cannot be confused with a t inside one, such
  // as in "August".
  for (char32_t& c : text)
    if (c == U't') c = marker;
  // 4. to 7. Time letters, then date letters, each pass within the limit.
  std::u32string timed = run_pass(text, U"hHms", when);
  // Rendering can lengthen the text: "h," written 127 times is 254 units, which stays 254 at 9
  // o'clock but grows to 381 at 10 and gives the empty text.
  if (utf16_units(timed) >= kPassLimit) return {};
  // The time pass writes only digits, so this pass finds no new letters in them; in the reverse
  // order the h of "March" would be taken for an hour. Quotes are used up by both passes, so one
  // quote in the result takes four in the picture.
  std::u32string dated = run_pass(timed, U"dMyg", when);
  if (utf16_units(dated) >= kPassLimit) return {};
  // 8. Two markers in a row give the whole designator, a lone one its first
  // character.
  if (dated.find(marker) == std::u32string::npos) return utf8_text(dated);
  const std::u32string designator = locale_text(DateTimeText::AmPm, when);
  std::u32string out;
  for (size_t i = 0; i < dated.size(); ++i) {
    if (dated[i] != marker) {
      out.push_back(dated[i]);
    } else if (i + 1 < dated.size() && dated[i + 1] == marker) {
      // Markers are paired from the left: three in a row give the whole designator and then its
      // first character.
      out += designator;
      ++i;
    } else if (!designator.empty()) {
      out.push_back(designator.front());
    }
  }
  return utf8_text(out);
}

std::string render_legacy_timestamp(std::string_view format, const LocalDateTime& when) {
  if (!valid_date_time(when)) return {};
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    // A percent sign at the very end, like an unknown letter below, discards the text built so
    // far.
    if (i + 1 >= format.size()) return {};
    // The index moves onto the letter here and past it in the loop, so "%%d" gives a percent sign
    // and a plain d.
    std::optional<std::string> converted = legacy_conversion(format[++i], when);
    if (!converted) return {};
    out += *converted;
  }
  return out;
}

std::string format_date_time(std::string_view timestamp, bool legacy, const LocalDateTime& when) {
  return legacy ? render_legacy_timestamp(timestamp, when) : convert_date_picture(timestamp, when);
}

std::string date_time_command_text(std::string_view name, std::string_view timestamp, bool legacy, bool reverse,
                                   const LocalDateTime& when) {
  const bool short_form = name == "INSERT_DATETIME_SHORT";
  // The two locale forms ignore `timestamp` and `legacy`; the customised form ignores `reverse`.
  if (!short_form && name != "INSERT_DATETIME_LONG") return format_date_time(timestamp, legacy, when);
  const std::string date =
      format_date_time_text(short_form ? DateTimeText::ShortDate : DateTimeText::LongDate, when);
  const std::string time = format_date_time_text(DateTimeText::Time, when);
  return reverse ? date + " " + time : time + " " + date;
}

}  // namespace pellucor
