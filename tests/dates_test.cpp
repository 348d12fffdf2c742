// The date and time texts: the picture language of the customised form, the
// older strftime-style format, and the locale's short and long forms.
#include "src/dates.h"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <string>

namespace pellucor {
namespace {

// Saturday 26 October 1985, 16:24:42.
constexpr LocalDateTime kPreview{1985, 10, 26, 16, 24, 42};

class Dates : public ::testing::Test {
 protected:
  // The names of these cases are those of US English.
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    ASSERT_TRUE(U_SUCCESS(status));
  }
};

TEST_F(Dates, PicturesRenderTimeLettersThenDateLetters) {
  const std::string era = format_date_time_text(DateTimeText::Era, kPreview);
  ASSERT_FALSE(era.empty());
  struct Case {
    std::string picture, text;
  };
  const Case cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "1985-10-26 16:24:42"},
      {"H:m d/M/yyyy", "16:24 26/10/1985"},
      {"MMM d, yyyy  tt h:m", "Oct 26, 1985  PM 4:24"},
      {"y/yy/yyy/yyyyy", "85/85/1985/1985"},
      {"dddd d MMMM", "Saturday 26 October"},
      {"ddd", "Sat"},
      {"hhh", "04"},
      {"t", "P"},
      {"tt", "PM"},
      {"ttt", "PMP"},
      {"t t", "P P"},
      {"'Day' d", "Da85 26"},      // quotes protect against the time letters only
      {"''Day'' d", "Day 26"},     // doubled quotes survive as the quotes of the second pass
      {"''''", "'"},
      {"'at' HH", "aP 16"},        // the t inside quotes is still the marker
      {"'HH' HH", "HH 16"},
      {"Week D", "Week D"},
      {"gg", era + era},
      {"", ""},
      {"ab'", "ab"},               // a quote at the very end only flips the state
      {std::string("HH\0mm", 5), "16"},  // the picture ends at a NUL
      {"\xEE\x80\x80t", "\xEE\x80\x80P"},  // a picture holding U+E000 keeps it
  };
  for (const Case& c : cases) EXPECT_EQ(convert_date_picture(c.picture, kPreview), c.text) << c.picture;
}

TEST_F(Dates, NumbersAtMidnightAndYearsOfOtherCenturies) {
  const LocalDateTime night{2005, 3, 4, 0, 7, 5};
  EXPECT_EQ(convert_date_picture("h:mm:s", night), "12:07:5");
  EXPECT_EQ(convert_date_picture("H", night), "0");
  EXPECT_EQ(convert_date_picture("y yy yyyy", night), "5 05 2005");
  EXPECT_EQ(convert_date_picture("tt", night), "AM");
  EXPECT_EQ(convert_date_picture("y yyy", LocalDateTime{-5, 1, 1, 0, 0, 0}), "95 -005");
  EXPECT_EQ(convert_date_picture("yyyy", LocalDateTime{85, 1, 1, 0, 0, 0}), "0085");
}

TEST_F(Dates, LengthLimits) {
  // Only the first 255 UTF-16 units count: a character outside the basic
  // plane counts two.
  EXPECT_EQ(convert_date_picture(std::string(300, 'x'), kPreview), std::string(255, 'x'));
  const std::string wide = "\xF0\x9F\x98\x80";  // U+1F600
  std::string pictured;
  for (int i = 0; i < 128; ++i) pictured += wide;
  std::string kept;
  for (int i = 0; i < 127; ++i) kept += wide;
  EXPECT_EQ(convert_date_picture(pictured, kPreview), kept);
  // 255 characters that grow to 408 units in the second pass give nothing.
  std::string months;
  for (int i = 0; i < 51; ++i) months += "MMMM ";
  EXPECT_EQ(convert_date_picture(months, kPreview), "");
  // 259 units after the second pass are kept, 260 are not.
  EXPECT_EQ(convert_date_picture("dddd" + std::string(251, 'x'), kPreview), "Saturday" + std::string(251, 'x'));
  EXPECT_EQ(convert_date_picture("ddddM" + std::string(250, 'x'), kPreview), "");
  // 255 letters h become 2 digits: the first pass stays below the limit.
  EXPECT_EQ(convert_date_picture(std::string(255, 'h'), kPreview), "04");
}

TEST_F(Dates, LegacyFormatsUseEnglishNamesAndRefuseUnknownSpecifications) {
  struct Case {
    std::string format, text;
  };
  const Case cases[] = {
      {"%Y-%m-%d %H:%M:%S", "1985-10-26 16:24:42"},
      {"%a %A %b %B %h", "Sat Saturday Oct October Oct"},
      {"%I %p %y %j %e", "04 PM 85 299 26"},
      {"%F %T %D %R", "1985-10-26 16:24:42 10/26/85 16:24"},
      {"%u %w %C %%", "6 6 19 %"},
      {"plain", "plain"},
      {"%Q", ""},        // not a known specification
      {"%Y %", ""},      // unfinished
      {"%z", ""},        // a zone is not known here
      {"%-d", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(format_date_time(c.format, true, kPreview), c.text) << c.format;
  // Without the legacy flag the same text is a picture.
  EXPECT_EQ(format_date_time("%y", false, kPreview), "%85");
  EXPECT_EQ(format_date_time("yyyy-MM-dd HH:mm:ss", false, kPreview), "1985-10-26 16:24:42");
}

TEST_F(Dates, CommandTextsJoinTheLocaleTimeAndDate) {
  const std::string time = format_date_time_text(DateTimeText::Time, kPreview);
  const std::string short_date = format_date_time_text(DateTimeText::ShortDate, kPreview);
  const std::string long_date = format_date_time_text(DateTimeText::LongDate, kPreview);
  ASSERT_FALSE(time.empty());
  EXPECT_NE(short_date, long_date);
  EXPECT_EQ(time.find("42"), std::string::npos) << time;  // no seconds
  EXPECT_NE(long_date.find("October"), std::string::npos) << long_date;
  EXPECT_EQ(date_time_command_text("INSERT_DATETIME_SHORT", "", false, false, kPreview), time + " " + short_date);
  EXPECT_EQ(date_time_command_text("INSERT_DATETIME_SHORT", "", false, true, kPreview), short_date + " " + time);
  EXPECT_EQ(date_time_command_text("INSERT_DATETIME_LONG", "", false, false, kPreview), time + " " + long_date);
  EXPECT_EQ(date_time_command_text("INSERT_DATETIME_CUSTOMIZED", "d.M.yy", false, true, kPreview), "26.10.85");
  EXPECT_EQ(date_time_command_text("INSERT_DATETIME_CUSTOMIZED", "%d/%m", true, false, kPreview), "26/10");
  // The texts are of the date given, not of the moment they are made.
  EXPECT_EQ(format_date_time_text(DateTimeText::DayLong, LocalDateTime{2024, 2, 29, 0, 0, 0}), "Thursday");
  EXPECT_EQ(format_date_time_text(DateTimeText::MonthShort, LocalDateTime{2024, 2, 29, 0, 0, 0}), "Feb");
  EXPECT_EQ(format_date_time_text(DateTimeText::LongDate, LocalDateTime{1582, 10, 10, 0, 0, 0}),
            "October 10, 1582");  // Gregorian all the way back
}

// The English short and long forms: month, day and a two-digit year; the
// month's name, the day and the whole year, with no weekday.
TEST_F(Dates, EnglishShortAndLongDatesHaveNoWeekday) {
  struct Case {
    LocalDateTime when;
    std::string short_date, long_date;
  };
  const Case cases[] = {
      {{2027, 1, 1, 9, 5, 0}, "1/1/27", "January 1, 2027"},
      {kPreview, "10/26/85", "October 26, 1985"},
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      EXPECT_EQ(format_date_time_text(DateTimeText::ShortDate, c.when, english), c.short_date);
      EXPECT_EQ(format_date_time_text(DateTimeText::LongDate, c.when, english), c.long_date);
    }
  }
}

}  // namespace
}  // namespace pellucor
