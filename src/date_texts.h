// Dates and times as the user's locale writes them.
#pragma once

#include <ctime>
#include <string>

namespace pellucor {

enum class DateTimeText { ShortDate = 6, LongDate = 7, Time = 8, TimeWithSeconds = 9 };

// The local date or time of `moment` in the default locale's format of that
// kind; empty when the locale cannot format it.
std::string format_date_time_text(DateTimeText kind, std::time_t moment);

}  // namespace pellucor
