/*
 * Turns a calendar date and time into the words and figures a locale uses for them, through ICU.
 * Names are read from a formatter's symbol tables, whole dates and times are written by the
 * formatter itself, and each text opens its own formatter, so calls share no state. Day arithmetic
 * runs on a plain count of days, which also yields the weekday and the day of the year. When ICU
 * cannot open a formatter or give the text, the result is empty.
 */
#include "src/date_texts.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <chrono>
#include <iterator>
#include <memory>

namespace pellucor {
namespace {

using Format = std::unique_ptr<UDateFormat, decltype(&udat_close)>;

std::chrono::sys_days days_of(const LocalDateTime& when) {
  using namespace std::chrono;
  // The day is counted on from the first of the month, so 31 April becomes 1 May; the month itself
  // must be 1 to 12.
  return sys_days(year(when.year) / month(static_cast<unsigned>(when.month)) / day(static_cast<unsigned>(when.day)));
}

std::string utf8_of_units(const UChar* units, int32_t length) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = 0;
  // This call has no room to write and only measures, so the overflow status is expected. It must
  // be reset below, since ICU functions do nothing when handed a failed status.
  u_strToUTF8(nullptr, 0, &needed, units, length, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), needed, nullptr, units, length, &status);
  return U_FAILURE(status) ? std::string() : out;
}

// A formatter of the locale that reads dates as given, in a pure Gregorian
// calendar with no time zone of its own.
Format open_format(UDateFormatStyle time_style, UDateFormatStyle date_style, bool english) {
  UErrorCode status = U_ZERO_ERROR;
  static const UChar kZone[] = {'G', 'M', 'T', 0};
  Format format(udat_open(time_style, date_style, english ? "en_US" : nullptr, kZone, -1, nullptr, 0, &status),
                &udat_close);
  if (U_FAILURE(status)) return Format(nullptr, &udat_close);
  // The formatter lends its calendar read-only, so a clone is altered and set; ICU copies it, and
  // the clone is still closed here.
  UCalendar* calendar = ucal_clone(udat_getCalendar(format.get()), &status);
  if (U_FAILURE(status)) return Format(nullptr, &udat_close);
  ucal_setGregorianChange(calendar, -184303902528000000.0 /* the earliest date */, &status);
  // A calendar that refuses the change date leaves the formatter as it was opened, and it is still
  // used.
  if (U_SUCCESS(status)) udat_setCalendar(format.get(), calendar);
  ucal_close(calendar);
  return format;
}

// A name of the locale's tables: day names by weekday (Sunday 1), month
// names from 0, AM/PM and the era by index.
std::string symbol(UDateFormatSymbolType type, int32_t index, bool english) {
  Format format = open_format(UDAT_DEFAULT, UDAT_DEFAULT, english);
  if (!format) return {};
  UErrorCode status = U_ZERO_ERROR;
  UChar buffer[128];
  const int32_t length = udat_getSymbols(format.get(), type, index, buffer, std::size(buffer), &status);
  if (U_FAILURE(status) || length <= 0) return {};
  return utf8_of_units(buffer, length);
}

}  // namespace

LocalDateTime local_date_time(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  // The C fields count years from 1900 and months from 0; a leap second, 60, is held at 59.
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                       parts.tm_hour,        parts.tm_min,     parts.tm_sec > 59 ? 59 : parts.tm_sec};
}

int weekday_of(const LocalDateTime& when) {
  return static_cast<int>(std::chrono::weekday(days_of(when)).c_encoding());
}

int day_of_year(const LocalDateTime& when) {
  using namespace std::chrono;
  const sys_days first = sys_days(year(when.year) / January / 1);
  // 1 March 2024 lies 31 + 29 = 60 days after 1 January, so it is day 61.
  return static_cast<int>((days_of(when) - first).count()) + 1;
}

std::string format_date_time_text(DateTimeText kind, const LocalDateTime& when, bool english) {
  switch (kind) {
    case DateTimeText::DayShort:
      return symbol(UDAT_STANDALONE_SHORT_WEEKDAYS, weekday_of(when) + 1, english);
    case DateTimeText::DayLong:
      return symbol(UDAT_STANDALONE_WEEKDAYS, weekday_of(when) + 1, english);
    case DateTimeText::MonthShort:
      return symbol(UDAT_STANDALONE_SHORT_MONTHS, when.month - 1, english);
    case DateTimeText::MonthLong:
      return symbol(UDAT_STANDALONE_MONTHS, when.month - 1, english);
    case DateTimeText::AmPm:
      return symbol(UDAT_AM_PMS, when.hour < 12 ? 0 : 1, english);
    case DateTimeText::Era:
      // Year 0 and the years below it belong to the era before year 1.
      return symbol(UDAT_ERAS, when.year > 0 ? 1 : 0, english);
    default:
      break;
  }
  UDateFormatStyle time_style = UDAT_NONE, date_style = UDAT_NONE;
  switch (kind) {
    case DateTimeText::ShortDate: date_style = UDAT_SHORT; break;
    case DateTimeText::LongDate: date_style = UDAT_LONG; break;
    case DateTimeText::Time: time_style = UDAT_SHORT; break;
    case DateTimeText::TimeWithSeconds: time_style = UDAT_MEDIUM; break;
    default: return {};
  }
  Format format = open_format(time_style, date_style, english);
  if (!format) return {};
  // The fields are counted as if they were GMT, the formatter's zone, so they come back unshifted:
  // 2 January 1970, 01:00:05 is 86400 + 3600 + 5 = 90005 seconds, passed on as milliseconds.
  const double seconds = static_cast<double>(days_of(when).time_since_epoch().count()) * 86400.0 +
                         when.hour * 3600.0 + when.minute * 60.0 + when.second;
  UErrorCode status = U_ZERO_ERROR;
  UChar buffer[128];
  const int32_t length = udat_format(format.get(), seconds * 1000.0, buffer, std::size(buffer), nullptr, &status);
  if (U_FAILURE(status) || length <= 0) return {};
  return utf8_of_units(buffer, length);
}

std::string format_date_time_text(DateTimeText kind, std::time_t moment) {
  return format_date_time_text(kind, local_date_time(moment));
}

}  // namespace pellucor
