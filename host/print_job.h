// The records a print job passes between the logic and the window layer's
// printing code. Plain C types only: the logic fills PrintJob, the window layer
// reads it, measures pages for the pagination callback and draws them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellucor::host {

// The text of one view to print: the view (0 to 5) and the ascending segment
// ends (each segment starts on a new page; the last end is the view's length).
// A count of 0 means nothing to print (for the selection: no selection).
struct PrintRangeSet {
  int32_t view = 0;
  const uint64_t* ends = nullptr;
  size_t count = 0;
  // Non-zero when the range prints from a view the user edits. While its
  // pages are measured and drawn (not while the print dialog is up), the
  // markers of its symbol margins draw nothing and, with `hide_numbers`, its
  // line-number margin has no width; both come back before the job returns.
  int32_t users_view = 0;
  int32_t hide_numbers = 0;
};

// One part of a header or footer: the text before the page number, and the
// text after it, or null when the part shows no page number.
struct PrintBandPart {
  const char* before = "";
  const char* after = nullptr;
};

struct PrintJob {
  const char* document_name = "";  // the job's name in the print queue
  // Header left, centre, right, then footer left, centre, right.
  PrintBandPart parts[6];
  const char* faces[2] = {"Arial", "Arial"};  // header, footer
  int32_t sizes[2] = {9, 9};                  // points
  uint32_t styles[2] = {0, 0};                // bit 0 bold, bit 1 italic
  // Millimetres: left (bits 0-15), top (16-31), right (32-47), bottom (48-63).
  uint64_t margins = 0;
  int32_t band_enabled[2] = {0, 0};  // non-zero draws the band
  PrintRangeSet document;
  PrintRangeSet selection;
};

// The page as the printer reports it, in device pixels, with the line
// heights of the two band fonts on the printer.
struct PrintGeometry {
  int32_t width = 0;   // printable width
  int32_t height = 0;  // printable height
  int32_t dpi_x = 0;
  int32_t dpi_y = 0;
  int32_t offset_left = 0;    // unprintable edges
  int32_t offset_top = 0;
  int32_t offset_right = 0;
  int32_t offset_bottom = 0;
  int32_t header_line = 0;  // font height plus external leading
  int32_t footer_line = 0;
};

// One page: where it starts, the last position the range formatting may use,
// and where the page's text ends (the next page's start).
struct PrintPage {
  int64_t start = 0;
  int64_t format_end = 0;
  int64_t page_end = 0;
  bool operator==(const PrintPage&) const = default;
};

// The window layer's state for one print_document call; opaque to the logic.
struct PrintContext;

}  // namespace pellucor::host
