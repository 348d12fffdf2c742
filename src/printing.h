// Printing without the printer: the variables of the page header and footer,
// form feeds as page breaks, the content rectangle of a page, the page list,
// and the pagination entry that the window layer's print job calls back.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/print_job.h"
#include "src/settings.h"

namespace pellucor {

inline constexpr std::string_view kPrintPageToken = "$(CURRENT_PRINTING_PAGE)";

// The values of the header and footer variables for one job.
struct PrintVariables {
  std::string full_path;   // $(FULL_CURRENT_PATH)
  std::string file_name;   // $(FILE_NAME)
  std::string directory;   // $(CURRENT_DIRECTORY)
  std::string short_date;  // $(SHORT_DATE)
  std::string long_date;   // $(LONG_DATE)
  std::string time;        // $(TIME)
};

// The variables of the Preferences page's list, in its order.
inline constexpr std::array<std::string_view, 7> kPrintVariableTokens = {
    "$(FULL_CURRENT_PATH)", "$(FILE_NAME)",  "$(CURRENT_DIRECTORY)", "$(CURRENT_PRINTING_PAGE)",
    "$(SHORT_DATE)",        "$(LONG_DATE)", "$(TIME)"};

// Each token replaced by its value; the page token stays as it is, and a "$("
// that starts no token is kept.
std::string expand_print_variables(const PrintVariables& values, std::string_view text);

// The values for a document: its file (none for a new document) or else its
// display name, and the date and time of `moment` (local time) in the user's
// short date, long date and time-without-seconds formats.
PrintVariables document_print_variables(std::string_view name, const std::optional<std::string>& path,
                                        std::time_t moment);

// Text and styles (one per byte) to print and the page breaks: byte offsets,
// strictly increasing, the last one the text's length.
struct PrintContent {
  std::string text;
  std::vector<uint8_t> styles;
  std::vector<uint64_t> breaks;
  bool operator==(const PrintContent&) const = default;
};

// With form_feed, every form feed starts a new page: one followed by a line
// end goes and the line end stays, any other one becomes a line feed. None
// when text and styles differ in length or the result is not UTF-8.
std::optional<PrintContent> split_pages_at_form_feeds(std::string_view text, const std::vector<uint8_t>& styles,
                                                      bool form_feed);

struct PrintRectangle {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PrintRectangle&) const = default;
};

// The content rectangle of a page in device pixels: the margins (millimetres:
// left, top, right, bottom) less the unprintable edges, a gap of 1.5 footer
// lines on every side, and the rooms of the header and footer. None when the
// device reports no size or the page has no room left.
std::optional<PrintRectangle> print_page_rectangle(const host::PrintGeometry& device,
                                                   const std::array<uint16_t, 4>& margins, bool header,
                                                   bool footer);

// How far one page that starts at `start` reaches, formatting up to `end`.
using PrintPageMeasure = std::function<int64_t(uint64_t start, uint64_t end)>;

// Cuts every segment (ending at a break) into pages measured by `measure`.
// None for a bad break list, a page that does not advance, or more than a
// million pages.
std::optional<std::vector<host::PrintPage>> paginate_print(const std::vector<uint64_t>& breaks, uint64_t length,
                                                           const PrintPageMeasure& measure);

// Replaces the text between UTF-16 positions a and b (in either order); a
// position past the end appends the replacement instead.
std::string replace_utf16_range(std::string_view text, uint64_t a, uint64_t b, std::string_view replacement);

uint64_t pack_print_margins(const std::array<uint16_t, 4>& margins);
std::array<uint16_t, 4> unpack_print_margins(uint64_t packed);

// A band's size in points: 0 is 9, the others held to 6 through 72.
int32_t print_band_points(uint8_t size);

// The header (0) and footer (1) as a job prints them. Parts are header left,
// centre, right, then footer left, centre, right; a part holding the page
// token is split at its first one into the expanded text before it and the
// expanded text after it (no after-text: the part shows no page number).
struct PrintBands {
  std::array<std::string, 6> before;
  std::array<std::optional<std::string>, 6> after;
  std::array<std::string, 2> faces;  // the empty face is "Arial"
  std::array<int32_t, 2> points{};
  std::array<uint32_t, 2> styles{};
  std::array<bool, 2> present{};  // a band is present when any part is not empty
  bool operator==(const PrintBands&) const = default;
};
PrintBands print_bands(const PrintSettings& print, const PrintVariables& values);

// The window layer's pagination callback: the content rectangle from the
// geometry, the job's margins and bands, then the pages of the range set,
// measured with host::set_print_page_fields and handed over with
// host::set_print_line_ranges (not called for an empty list). False when the
// page has no room, the range set is empty or the pagination fails.
bool paginate_print_job(const host::PrintJob& job, const host::PrintRangeSet& range, host::PrintContext& context,
                        const host::PrintGeometry& geometry, uint64_t length);

}  // namespace pellucor
