#include "src/date_texts.h"

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <iterator>

namespace pellucor {

std::string format_date_time_text(DateTimeText kind, std::time_t moment) {
  UDateFormatStyle time_style = UDAT_NONE, date_style = UDAT_NONE;
  switch (kind) {
    case DateTimeText::ShortDate: date_style = UDAT_SHORT; break;
    case DateTimeText::LongDate: date_style = UDAT_LONG; break;
    case DateTimeText::Time: time_style = UDAT_SHORT; break;
    case DateTimeText::TimeWithSeconds: time_style = UDAT_MEDIUM; break;
  }
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = udat_open(time_style, date_style, nullptr, nullptr, -1, nullptr, 0, &status);
  if (U_FAILURE(status)) return {};
  UChar buffer[128];
  int32_t length =
      udat_format(format, static_cast<UDate>(moment) * 1000.0, buffer, std::size(buffer), nullptr, &status);
  udat_close(format);
  if (U_FAILURE(status) || length <= 0) return {};
  char utf8[512];
  int32_t written = 0;
  u_strToUTF8(utf8, sizeof utf8, &written, buffer, length, &status);
  if (U_FAILURE(status)) return {};
  return std::string(utf8, static_cast<size_t>(written));
}

}  // namespace pellucor
