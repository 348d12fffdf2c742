/*
 * Checks the steps that turn a text into printed pages. Header and footer texts are expanded and
 * split around the page number, form feeds become break offsets, and the device's measurements
 * give the rectangle the text may fill. The paginator then walks the breaks with a measure
 * function that says how far a page reaches. The fixture at the end runs rectangle and paginator
 * together against a fake printer held in global state, so its setup has to reset that printer
 * before each test.
 */
#include "src/printing.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"

using namespace pellucor;

namespace {

// Tokens match by exact name, case included, and need their closing parenthesis. Where no token
// starts, the scan moves on by one character: in "$$(TIME)$" the first dollar is printed and the
// second opens the token. In "$($(FILE_NAME))" the outer "$(" is plain text while the inner token
// still expands.
TEST(PrintVariables, TokensExpandAndEverythingElseStays) {
  PrintVariables values;
  values.full_path = "/home/ana/notes.txt";
  values.file_name = "notes.txt";
  values.directory = "/home/ana";
  values.short_date = "5/1/25";
  values.long_date = "May 1, 2025";
  values.time = "9:05 AM";
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"$(FULL_CURRENT_PATH) | $(FILE_NAME) | $(CURRENT_DIRECTORY)", "/home/ana/notes.txt | notes.txt | /home/ana"},
      {"$(SHORT_DATE), $(LONG_DATE), $(TIME)", "5/1/25, May 1, 2025, 9:05 AM"},
      // The page number is filled in per page, so the token stays.
      {"Page $(CURRENT_PRINTING_PAGE)", "Page $(CURRENT_PRINTING_PAGE)"},
      // A "$(" that starts no token is printed as it is.
      {"$(UNKNOWN) $( $", "$(UNKNOWN) $( $"},
      {"$(time) $(FILE_NAME", "$(time) $(FILE_NAME"},
      {"$$(TIME)$", "$9:05 AM$"},
      {"$($(FILE_NAME))", "$(notes.txt)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(expand_print_variables(values, c.text), c.expected) << c.text;
}

// The text is expanded in a single pass and an inserted value is not scanned. Replacing one token
// after another over the whole text would turn the file name into "noon" as well.
TEST(PrintVariables, ValuesHoldingTokensAreNotExpandedAgain) {
  PrintVariables values;
  values.file_name = "$(TIME)";
  values.time = "noon";
  EXPECT_EQ(expand_print_variables(values, "$(FILE_NAME) $(TIME)"), "$(TIME) noon");
}

// Without a path the document's name stands for both the full path and the file name. With one,
// the values come from the path: the row named "x" shows nothing of that name, and its invalid
// byte appears as U+FFFD. Dates and time depend on the clock, so they are only checked for being
// filled.
TEST(PrintVariables, ANewDocumentPrintsItsNameAndNoFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> path;
    const char* full_path;
    const char* file_name;
    const char* directory;
  };
  const Case cases[] = {
      {"new 1", std::nullopt, "new 1", "new 1", ""},
      {"notes.txt", "/home/ana/notes.txt", "/home/ana/notes.txt", "notes.txt", "/home/ana"},
      // A file name that is not text: the full path's display form stands in.
      {"x", "/tmp/\xFF.txt", "/tmp/\xEF\xBF\xBD.txt", "/tmp/\xEF\xBF\xBD.txt", "/tmp"},
  };
  for (const Case& c : cases) {
    PrintVariables values = document_print_variables(c.name, c.path, 0);
    EXPECT_EQ(values.full_path, c.full_path) << c.name;
    EXPECT_EQ(values.file_name, c.file_name) << c.name;
    EXPECT_EQ(values.directory, c.directory) << c.name;
    EXPECT_FALSE(values.short_date.empty()) << c.name;
    EXPECT_FALSE(values.long_date.empty()) << c.name;
    EXPECT_FALSE(values.time.empty()) << c.name;
  }
}

// The two bands share flat lists of six, three parts each, so the middle part of the second band
// has index 3 + 1 = 4. A band is present once one of its parts has text.
TEST(PrintBands, PartsSplitAtThePageNumberFontsAndPresence) {
  PrintSettings print;
  print.bands[0].text = {"$(FILE_NAME)", "", ""};
  print.bands[0].font = "DejaVu Sans";
  print.bands[0].style = 3;
  print.bands[0].size = 3;
  // Only the first page number token splits a part. The second one stays in the text behind the
  // split.
  print.bands[1].text = {"", "Page $(CURRENT_PRINTING_PAGE) of $(FILE_NAME) $(CURRENT_PRINTING_PAGE)", "$(x)"};
  PrintVariables values;
  values.file_name = "a.txt";
  PrintBands bands = print_bands(print, values);
  EXPECT_EQ(bands.before, (std::array<std::string, 6>{"a.txt", "", "", "", "Page ", "$(x)"}));
  const std::optional<std::string> none;
  EXPECT_EQ(bands.after, (std::array<std::optional<std::string>, 6>{
                             none, none, none, none, std::string(" of a.txt $(CURRENT_PRINTING_PAGE)"), none}));
  EXPECT_EQ(bands.faces, (std::array<std::string, 2>{"DejaVu Sans", "Arial"}));
  // Size 3 is raised to 6 points, while the second band was given no size and gets 9.
  EXPECT_EQ(bands.points, (std::array<int32_t, 2>{6, 9}));
  EXPECT_EQ(bands.styles, (std::array<uint32_t, 2>{3, 0}));
  EXPECT_EQ(bands.present, (std::array<bool, 2>{true, true}));
  EXPECT_EQ(print_bands(PrintSettings{}, values).present, (std::array<bool, 2>{false, false}));
}

// A break is the offset in the new text where a segment ends, and the last one equals the text's
// length. A form feed before a line end is dropped and the break lands behind that line end:
// "a\f\r\nb" loses one byte and breaks at 3. Without a line end after it, the form feed is
// replaced by "\n", so "a\fb" keeps its length and breaks at 2. With form_feed off the character
// stays and only the final break remains.
TEST(FormFeeds, BecomePageBreaksWithTheLineEndKept) {
  struct Case {
    std::string text;
    bool form_feed;
    std::string expected;
    std::vector<uint64_t> breaks;
  };
  const Case cases[] = {
      {"a\f\r\nb", true, "a\r\nb", {3, 4}},
      {"a\f\nb", true, "a\nb", {2, 3}},
      {"a\f\rb", true, "a\rb", {2, 3}},
      {"a\fb", true, "a\nb", {2, 3}},
      // A form feed at the very end leaves no empty last page.
      {"a\f", true, "a\n", {2}},
      {"a\f\r\n", true, "a\r\n", {3}},
      {"\f\fb", true, "\n\nb", {1, 2, 3}},
      {"a\fb", false, "a\fb", {3}},
      {"ab", true, "ab", {2}},
      {"", true, "", {0}},
  };
  for (const Case& c : cases) {
    // One style per input byte, because a list of another length is refused.
    std::vector<uint8_t> styles(c.text.size());
    auto content = split_pages_at_form_feeds(c.text, styles, c.form_feed);
    ASSERT_TRUE(content) << c.text;
    EXPECT_EQ(content->text, c.expected) << c.text;
    EXPECT_EQ(content->breaks, c.breaks) << c.text;
    EXPECT_EQ(content->styles.size(), content->text.size()) << c.text;
  }
}

// A dropped form feed takes its style 2 with it, while a replaced one hands its style to the new
// line feed.
TEST(FormFeeds, StylesMoveWithTheirBytes) {
  auto kept = split_pages_at_form_feeds("a\f\r\nb", {1, 2, 3, 4, 5}, true);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->styles, (std::vector<uint8_t>{1, 3, 4, 5}));
  auto replaced = split_pages_at_form_feeds("a\fb", {1, 2, 3}, true);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->styles, (std::vector<uint8_t>{1, 2, 3}));
}

// The UTF-8 check also applies when form feeds are not split, as the second call shows.
TEST(FormFeeds, UnequalStylesOrTextThatIsNotUtf8GiveNothing) {
  EXPECT_FALSE(split_pages_at_form_feeds("ab", {0}, true));
  EXPECT_FALSE(split_pages_at_form_feeds("a\xFF", {0, 0}, false));
  EXPECT_FALSE(split_pages_at_form_feeds("a\f\xFF", {0, 0, 0}, true));
}

// The two resolutions and the two line heights differ, so a mix-up of axes or bands changes the
// expected numbers.
host::PrintGeometry page_geometry() {
  host::PrintGeometry g;
  g.width = 1000;
  g.height = 1400;
  g.dpi_x = 100;
  g.dpi_y = 200;
  g.header_line = 20;
  g.footer_line = 10;  // the gap on every side is 15
  return g;
}

// An inset is the margin less the unprintable edge, not below 0, plus the gap of 15. A 39 pixel
// margin with a left edge of 20 starts at 39 - 20 + 15 = 34, and with a right edge of 9 it ends at
// 1000 - 30 - 15 = 955. A header moves the top down by 30 and a footer moves the bottom up by 15,
// one and a half times their line heights.
TEST(PageRectangle, MarginsEdgesAndBands) {
  struct Case {
    const char* name;
    std::array<uint16_t, 4> margins;
    std::array<int32_t, 4> edges;  // unprintable left, top, right, bottom
    bool header, footer;
    std::optional<PrintRectangle> expected;
  };
  // 10 mm: 39 pixels at 100 dpi, 79 at 200 dpi (rounded down).
  const Case cases[] = {
      {"no margins, no bands", {0, 0, 0, 0}, {0, 0, 0, 0}, false, false, PrintRectangle{15, 15, 985, 1385}},
      {"header and footer", {0, 0, 0, 0}, {0, 0, 0, 0}, true, false, PrintRectangle{15, 45, 985, 1385}},
      {"footer", {0, 0, 0, 0}, {0, 0, 0, 0}, false, true, PrintRectangle{15, 15, 985, 1370}},
      {"10 mm", {10, 10, 10, 10}, {0, 0, 0, 0}, false, false, PrintRectangle{54, 94, 946, 1306}},
      {"edges inside the margins", {10, 10, 10, 10}, {20, 30, 9, 0}, false, false, PrintRectangle{34, 64, 955, 1306}},
      // 0 mm on a printer with unprintable edges still keeps the gap.
      {"edges wider than the margins", {0, 0, 0, 0}, {40, 40, 40, 40}, true, true, PrintRectangle{15, 45, 985, 1370}},
      {"negative edges count as 0", {10, 0, 0, 0}, {-50, -50, 0, 0}, false, false, PrintRectangle{54, 15, 985, 1385}},
      {"margins wider than the page", {200, 0, 200, 0}, {0, 0, 0, 0}, false, false, std::nullopt},
      {"no room left between top and bottom", {0, 90, 0, 90}, {0, 0, 0, 0}, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    host::PrintGeometry g = page_geometry();
    g.offset_left = c.edges[0];
    g.offset_top = c.edges[1];
    g.offset_right = c.edges[2];
    g.offset_bottom = c.edges[3];
    EXPECT_EQ(print_page_rectangle(g, c.margins, c.header, c.footer), c.expected) << c.name;
  }
}

// The right side must lie beyond the left one. At width 30 both are 15; at 31 one pixel is left.
TEST(PageRectangle, RoomOfExactlyTheInsetsIsNoRoom) {
  host::PrintGeometry g = page_geometry();
  g.width = 30;  // 15 + 15
  EXPECT_FALSE(print_page_rectangle(g, {}, false, false));
  g.width = 31;
  EXPECT_EQ(print_page_rectangle(g, {}, false, false), (PrintRectangle{15, 15, 16, 1385}));
}

TEST(PageRectangle, ADeviceWithoutSizeOrLineHeightGivesNone) {
  // Each round zeroes one field of a fresh geometry, so no other zero can cause the refusal. Both
  // line heights are required although neither band is asked for. The bound has to match the
  // pointer list below.
  for (int field = 0; field < 6; ++field) {
    host::PrintGeometry g = page_geometry();
    int32_t* values[] = {&g.width, &g.height, &g.dpi_x, &g.dpi_y, &g.header_line, &g.footer_line};
    *values[field] = 0;
    EXPECT_FALSE(print_page_rectangle(g, {}, false, false)) << field;
  }
}

// A measure that fits `per_page` bytes on a page.
PrintPageMeasure bytes_per_page(int64_t per_page) {
  // The segment's end is ignored, so the reach may pass it: 0 + 100 for a segment ending at 3.
  // Holding the page to its break is left to the paginator.
  return [per_page](uint64_t start, uint64_t) { return static_cast<int64_t>(start) + per_page; };
}

// A page holds its start, the end of the range to format and the start of the next page. The
// middle value is the break less one where another segment follows, and the text's length in the
// last segment: breaks 3 and 4 give 2 and 4. With 4 bytes a page and length 10 the reaches are 4,
// 8 and 12, the last held to 10.
TEST(Paginate, SegmentsArePagedAndEveryPageStopsAtItsBreak) {
  using Pages = std::vector<host::PrintPage>;
  struct Case {
    const char* name;
    std::vector<uint64_t> breaks;
    uint64_t length;
    int64_t per_page;
    Pages expected;
  };
  const Case cases[] = {
      // "a\r\nb" after its form feed: the first page ends at the break even
      // though the page has room left.
      {"two segments", {3, 4}, 4, 100, Pages{{0, 2, 3}, {3, 4, 4}}},
      {"one segment over three pages", {10}, 10, 4, Pages{{0, 10, 4}, {4, 10, 8}, {8, 10, 10}}},
      {"a page ending exactly at a break", {4, 8}, 8, 4, Pages{{0, 3, 4}, {4, 8, 8}}},
      {"an empty text has no page", {0}, 0, 4, Pages{}},
  };
  for (const Case& c : cases) {
    auto pages = paginate_print(c.breaks, c.length, bytes_per_page(c.per_page));
    ASSERT_TRUE(pages) << c.name;
    EXPECT_EQ(*pages, c.expected) << c.name;
  }
}

// Breaks must rise strictly and end exactly at the length. Each page must also end beyond its
// start, since a measure that returns the start again would repeat the same page without end.
TEST(Paginate, BadBreakListsAndStalledPagesGiveNothing) {
  struct Case {
    const char* name;
    std::vector<uint64_t> breaks;
    uint64_t length;
    PrintPageMeasure measure;
  };
  const Case cases[] = {
      {"no breaks", {}, 4, bytes_per_page(1)},
      {"last break short of the length", {3}, 4, bytes_per_page(1)},
      {"first break at 0 in a text", {0, 4}, 4, bytes_per_page(1)},
      {"repeated break", {2, 2, 4}, 4, bytes_per_page(1)},
      {"decreasing breaks", {3, 2, 4}, 4, bytes_per_page(1)},
      {"a page that does not advance", {4}, 4, bytes_per_page(0)},
      {"a negative reach", {4}, 4, [](uint64_t, uint64_t) { return int64_t{-1}; }},
  };
  for (const Case& c : cases) EXPECT_FALSE(paginate_print(c.breaks, c.length, c.measure)) << c.name;
}

// The limit is inclusive, and one page more fails the whole result instead of cutting the list
// short.
TEST(Paginate, AtMostAMillionPages) {
  auto most = paginate_print({1000000}, 1000000, bytes_per_page(1));
  ASSERT_TRUE(most);
  EXPECT_EQ(most->size(), 1000000u);
  EXPECT_FALSE(paginate_print({1000001}, 1000001, bytes_per_page(1)));
}

// The two positions may come in either order. In "a" + smile + "b" the letter b is unit 3, because
// the smile takes units 1 and 2 though it has four bytes. Position 2 moves to the end of the pair,
// so the range 1 to 2 removes the whole smile and no half character is left.
TEST(ReplaceUtf16Range, PositionsCountUtf16Units) {
  struct Case {
    std::string text;
    uint64_t a, b;
    const char* replacement;
    std::string expected;
  };
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two units
  const Case cases[] = {
      {"Page ", 5, 5, "$(TIME)", "Page $(TIME)"},
      {"abc", 1, 2, "X", "aXc"},
      {"abc", 2, 1, "X", "aXc"},
      {"abc", 0, 0, "X", "Xabc"},
      {"abc", 3, 3, "X", "abcX"},
      // Beyond the text: appended, nothing removed.
      {"abc", 1, 9, "X", "abcX"},
      {"\xC3\xA9t\xC3\xA9", 0, 1, "e", "et\xC3\xA9"},
      {"a" + smile + "b", 3, 4, "X", "a" + smile + "X"},
      // Inside a surrogate pair: the end of that character.
      {"a" + smile + "b", 2, 2, "X", "a" + smile + "Xb"},
      {"a" + smile + "b", 1, 2, "", "ab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replace_utf16_range(c.text, c.a, c.b, c.replacement), c.expected) << c.text << " " << c.a << " " << c.b;
}

TEST(BandSize, ZeroIsNineAndTheRestIsHeldToSixThroughSeventyTwo) {
  // 0 has its own value and is not raised to the lower limit, which would give 6.
  const std::pair<uint8_t, int32_t> cases[] = {{0, 9}, {1, 6}, {3, 6}, {6, 6}, {7, 7}, {72, 72}, {73, 72}, {255, 72}};
  for (auto [size, points] : cases) EXPECT_EQ(print_band_points(size), points) << int(size);
}

class PaginateJob : public testing::Test {
 protected:
  void SetUp() override {
    host::fake_printer() = host::FakePrinter{};
    // Lets a whole segment fit on one page: a format end of 2 gives a reach of 3, the break
    // itself, and in the last segment 4 gives 5, which is held to the length.
    host::fake_printer().reach = [](int64_t start, int64_t format_end) { return format_end + 1; };
    // Turns the footer on, so the rectangle ends at 1370 and not at 1385.
    job.band_enabled[1] = 1;
  }
  // The set only points into the vector, so the vector must outlive the call that uses the set.
  host::PrintRangeSet range_of(const std::vector<uint64_t>& ends) { return {5, ends.data(), ends.size()}; }

  host::PrintJob job;
  host::PrintContext context;
  host::PrintGeometry geometry = page_geometry();
};

TEST_F(PaginateJob, MeasuresEachPageInTheContentRectangleAndHandsThePagesOver) {
  job.margins = pack_print_margins({10, 0, 0, 0});
  std::vector<uint64_t> ends{3, 4};
  ASSERT_TRUE(paginate_print_job(job, range_of(ends), context, geometry, 4));
  EXPECT_EQ(context.pages, (std::vector<host::PrintPage>{{0, 2, 3}, {3, 4, 4}}));
  ASSERT_EQ(host::fake_printer().measures.size(), 2u);
  const auto& m = host::fake_printer().measures[0];
  // The left side is the 39 pixel margin plus the gap of 15; the other sides have the gap alone,
  // and the footer's 15 at the bottom.
  EXPECT_EQ((std::array<int32_t, 4>{m.left, m.top, m.right, m.bottom}), (std::array<int32_t, 4>{54, 15, 985, 1370}));
  EXPECT_EQ(host::fake_printer().measures[1].start, 3);
}

TEST_F(PaginateJob, AnEmptyTextHandsNoPagesButSucceeds) {
  std::vector<uint64_t> ends{0};
  EXPECT_TRUE(paginate_print_job(job, range_of(ends), context, geometry, 0));
  EXPECT_EQ(context.line_range_calls, 0);
}

// Missing ranges and a page without room are refused before anything is measured. A failed measure
// is noticed later, but still before the pages are handed to the context.
TEST_F(PaginateJob, NoRangesMarginsWiderThanThePageOrAFailedMeasureFail) {
  std::vector<uint64_t> ends{4};
  EXPECT_FALSE(paginate_print_job(job, range_of({}), context, geometry, 4));
  EXPECT_TRUE(host::fake_printer().measures.empty());

  host::PrintJob wide = job;
  wide.margins = pack_print_margins({300, 0, 300, 0});
  EXPECT_FALSE(paginate_print_job(wide, range_of(ends), context, geometry, 4));
  EXPECT_TRUE(host::fake_printer().measures.empty());

  // A reach equal to the start means that nothing fitted.
  host::fake_printer().reach = [](int64_t start, int64_t) { return start; };
  EXPECT_FALSE(paginate_print_job(job, range_of(ends), context, geometry, 4));
  EXPECT_EQ(context.line_range_calls, 0);
}

}  // namespace
