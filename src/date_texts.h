// Dates and times as the user's locale writes them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace pellucor {

// A local date and time without a time zone: a proleptic Gregorian date and
// a time of day.
struct LocalDateTime {
  int32_t year = 1970;
  int32_t month = 1;  // 1 to 12
  int32_t day = 1;    // 1 to 31
  int32_t hour = 0;   // 0 to 23
  int32_t minute = 0;
  int32_t second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// The local date and time of a moment, in the system's time zone.
LocalDateTime local_date_time(std::time_t moment);

// Day of the week, 0 Sunday to 6 Saturday, and day of the year, 1 to 366.
int weekday_of(const LocalDateTime& when);
int day_of_year(const LocalDateTime& when);

enum class DateTimeText {
  DayShort = 0,    // abbreviated day name
  DayLong = 1,     // full day name
  MonthShort = 2,  // abbreviated month name
  MonthLong = 3,   // full month name
  AmPm = 4,        // the AM or PM designator
  Era = 5,
  ShortDate = 6,
  LongDate = 7,
  Time = 8,  // without seconds
  TimeWithSeconds = 9,
};

// One text of the date and time in the default locale (US English with
// `english`); empty when the locale cannot give it.
std::string format_date_time_text(DateTimeText kind, const LocalDateTime& when, bool english = false);

// The same for the local date and time of `moment`.
std::string format_date_time_text(DateTimeText kind, std::time_t moment);

}  // namespace pellucor
