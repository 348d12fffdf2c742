// The texts of the date and time commands: the locale's short and long forms,
// and the user's own picture (the setting `timestamp`), a small language of
// repeated letters (h H m s t d M y g) and single quotes.
#pragma once

#include <string>
#include <string_view>

#include "src/date_texts.h"

namespace pellucor {

// Evaluates a picture for the date and time: time letters first (h, H, m, s),
// then date letters (d, M, y, g), with the letter t as the AM/PM marker; the
// names come from the default locale. At most the first 255 UTF-16 units of
// the picture count; a text of 260 units or more after either pass gives the
// empty text.
std::string convert_date_picture(std::string_view picture, const LocalDateTime& when);

// Renders an older strftime-style format (%Y, %m, %d, %H, %M, %S, %I, %p,
// %y, %a, %A, %b, %B, %j, %e, %F, %T, %D, %R, %h, %u, %w, %C, %n, %t and %%)
// with English names; any other or unfinished specification gives the empty
// text.
std::string render_legacy_timestamp(std::string_view format, const LocalDateTime& when);

// The customised form: the legacy format when `legacy` is set, else the
// picture.
std::string format_date_time(std::string_view timestamp, bool legacy, const LocalDateTime& when);

// The text of a date and time command, named without "IDM_EDIT_":
// "INSERT_DATETIME_SHORT" and "INSERT_DATETIME_LONG" give the locale's time
// without seconds and its short or long date, joined by one space (date
// first with `reverse`); any other name gives the customised form.
std::string date_time_command_text(std::string_view name, std::string_view timestamp, bool legacy, bool reverse,
                                   const LocalDateTime& when);

}  // namespace pellucor
