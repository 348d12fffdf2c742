/*
 * Turns text and settings into what a print job needs: expanded header and footer texts, a body
 * with page breaks at byte offsets, a content rectangle in device pixels and a list of pages.
 * paginate_print demands the kind of break list that split_pages_at_form_feeds makes: strictly
 * increasing and ending at the text's length. paginate_print_job ties the later steps together,
 * since the rectangle has to exist before the host can measure a page in it. A failure comes back
 * as an empty optional or false, and nothing is remembered between calls.
 */
#include "src/printing.h"

#include <algorithm>
#include <filesystem>

#include "host/host.h"
#include "src/date_texts.h"
#include "src/file_io.h"
#include "src/recent_files.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

constexpr uint8_t kFormFeed = 0x0C;
// The limit is tested before a page is added, so a job of exactly this many pages still passes.
constexpr size_t kMaxPrintPages = 1000000;

// The byte offset of UTF-16 position `units`; a position inside a surrogate
// pair moves to the end of its character.
size_t byte_offset_of_utf16(std::string_view text, uint64_t units) {
  std::string_view prefix = utf16_prefix(text, static_cast<size_t>(units));
  // A prefix shorter than asked means that the position splits a surrogate pair, and one unit more
  // takes in the whole character. In "a" followed by an emoji, position 2 first gives 1 unit, then
  // 3 units, which are 5 bytes. Callers check beforehand that the position is not past the end.
  if (utf16_length(prefix) < units) prefix = utf16_prefix(text, static_cast<size_t>(units) + 1);
  return prefix.size();
}

int64_t margin_pixels(uint16_t millimetres, int32_t dpi) {
  // Millimetres times dpi over 25.4, in integers and rounded to the nearest pixel: 25 mm at 600
  // dpi is (150000 + 126) / 254 = 591. The 64-bit product cannot overflow for a 16-bit margin and
  // a 32-bit dpi.
  return (static_cast<int64_t>(millimetres) * dpi * 10 + 126) / 254;
}

}  // namespace

std::string expand_print_variables(const PrintVariables& values, std::string_view text) {
  // The values are held by pointer, and the null pointer marks the page token, which is written
  // out as itself because the page number is not known yet.
  const std::pair<std::string_view, const std::string*> tokens[] = {
      {"$(FULL_CURRENT_PATH)", &values.full_path}, {"$(FILE_NAME)", &values.file_name},
      {"$(CURRENT_DIRECTORY)", &values.directory}, {kPrintPageToken, nullptr},
      {"$(SHORT_DATE)", &values.short_date},       {"$(LONG_DATE)", &values.long_date},
      {"$(TIME)", &values.time}};
  std::string out;
  size_t at = 0;
  for (size_t found = text.find("$(", at); found != std::string_view::npos; found = text.find("$(", at)) {
    out.append(text.substr(at, found - at));
    std::string_view rest = text.substr(found);
    auto token = std::find_if(std::begin(tokens), std::end(tokens),
                              [&](const auto& t) { return rest.substr(0, t.first.size()) == t.first; });
    if (token == std::end(tokens)) {
      // Only the dollar sign is consumed, so the search goes on at the parenthesis and "$($(TIME)"
      // still has its inner token replaced.
      out += '$';
      at = found + 1;
      continue;
    }
    out.append(token->second ? std::string_view(*token->second) : token->first);
    // The scan continues in the template after the token, so an inserted value is not expanded
    // again, even if a file name contains "$(TIME)".
    at = found + token->first.size();
  }
  out.append(text.substr(at));
  return out;
}

PrintVariables document_print_variables(std::string_view name, const std::optional<std::string>& path,
                                        std::time_t moment) {
  PrintVariables values;
  // A document without a file uses its display name as both full path and file name, and its
  // directory stays empty.
  values.full_path = path ? display_path(*path) : std::string(name);
  values.file_name = values.full_path;
  if (path) {
    const std::filesystem::path file(*path);
    std::string file_name = file.filename().string();
    // A path that ends in a separator has no file name, and a name may not be UTF-8; in both cases
    // the full display path set above remains.
    if (!file_name.empty() && is_valid_utf8(file_name)) values.file_name = std::move(file_name);
    values.directory = display_path(file.parent_path().string());
  }
  values.short_date = format_date_time_text(DateTimeText::ShortDate, moment);
  values.long_date = format_date_time_text(DateTimeText::LongDate, moment);
  values.time = format_date_time_text(DateTimeText::Time, moment);
  return values;
}

std::optional<PrintContent> split_pages_at_form_feeds(std::string_view text, const std::vector<uint8_t>& styles,
                                                      bool form_feed) {
  if (text.size() != styles.size()) return std::nullopt;
  PrintContent content;
  if (!form_feed || text.find(static_cast<char>(kFormFeed)) == std::string_view::npos) {
    content.text = std::string(text);
    content.styles = styles;
    // Even an empty text gets one break, at 0, which paginate_print accepts and turns into no
    // pages.
    content.breaks = {text.size()};
  } else {
    content.text.reserve(text.size());
    content.styles.reserve(styles.size());
    // Byte and style are copied together, which keeps the two sequences the same length.
    auto copy = [&](size_t i) {
      content.text += text[i];
      content.styles.push_back(styles[i]);
    };
    for (size_t i = 0; i < text.size(); ++i) {
      if (static_cast<uint8_t>(text[i]) != kFormFeed) {
        copy(i);
        continue;
      }
      const size_t next = i + 1;
      if (next < text.size() && (text[next] == '\r' || text[next] == '\n')) {
        // The line end after the form feed stays; the page breaks after it.
        copy(next);
        i = next;
        // A CR LF pair is kept on one side of the break. "a", form feed, CR, LF, "b" becomes "a",
        // CR, LF, "b" with breaks 3 and 4.
        if (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') copy(++i);
      } else {
        content.text += '\n';
        // The line feed that replaces a lone form feed takes over its style byte.
        content.styles.push_back(styles[i]);
      }
      // At least one byte was written since the previous break, so two form feeds in a row still
      // give increasing offsets.
      content.breaks.push_back(content.text.size());
    }
    // A text that ends in a form feed already has its last break here; adding it twice would make
    // paginate_print refuse the list.
    if (content.breaks.empty() || content.breaks.back() != content.text.size())
      content.breaks.push_back(content.text.size());
  }
  if (!is_valid_utf8(content.text)) return std::nullopt;
  return content;
}

std::optional<PrintRectangle> print_page_rectangle(const host::PrintGeometry& device,
                                                   const std::array<uint16_t, 4>& margins, bool header,
                                                   bool footer) {
  const int64_t width = device.width, height = device.height, h = device.header_line, g = device.footer_line;
  if (width <= 0 || height <= 0 || device.dpi_x <= 0 || device.dpi_y <= 0 || h <= 0 || g <= 0) return std::nullopt;
  auto offset = [](int32_t value) { return static_cast<int64_t>(std::max(value, 0)); };
  // A margin counts from the paper's edge but the rectangle from the printable area, so the
  // unprintable edge is subtracted: a margin of 118 pixels with an edge of 50 leaves 68, one of 30
  // leaves 0.
  auto room = [](int64_t margin, int64_t edge) { return std::max<int64_t>(margin - edge, 0); };
  const int64_t gap = g + g / 2;
  // With a footer line of 40 pixels the gap is 60, so a margin room of 68 puts the left side at
  // 128.
  const int64_t left = gap + room(margin_pixels(margins[0], device.dpi_x), offset(device.offset_left));
  const int64_t right_inset = gap + room(margin_pixels(margins[2], device.dpi_x), offset(device.offset_right));
  const int64_t top =
      room(margin_pixels(margins[1], device.dpi_y), offset(device.offset_top)) + gap + (header ? h + h / 2 : 0);
  // The gap is counted a second time when there is a footer, as the room in which it is printed.
  const int64_t bottom_inset =
      gap + (footer ? gap : 0) + room(margin_pixels(margins[3], device.dpi_y), offset(device.offset_bottom));
  // Insets that exactly use up the page are refused too, so a returned rectangle has a positive
  // width and height.
  if (left + right_inset >= width || top + bottom_inset >= height) return std::nullopt;
  return PrintRectangle{static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(width - right_inset), static_cast<int32_t>(height - bottom_inset)};
}

std::optional<std::vector<host::PrintPage>> paginate_print(const std::vector<uint64_t>& breaks, uint64_t length,
                                                           const PrintPageMeasure& measure) {
  if (breaks.empty() || breaks.back() != length) return std::nullopt;
  // A break at 0 is valid for an empty text only; elsewhere it would stand for an empty segment.
  if (length > 0 && breaks.front() == 0) return std::nullopt;
  for (size_t i = 1; i < breaks.size(); ++i)
    if (breaks[i] <= breaks[i - 1]) return std::nullopt;
  std::vector<host::PrintPage> pages;
  uint64_t position = 0;
  for (uint64_t end_of_segment : breaks) {
    // Every break follows a line end, so the position before it lies on the
    // segment's last line and a page holding the rest ends at the break.
    const uint64_t format_end = end_of_segment < length ? end_of_segment - 1 : end_of_segment;
    while (position < end_of_segment) {
      const int64_t reach = measure(position, format_end);
      // A page has to move forward, or this loop would not end; a negative reach is the measure's
      // way to report failure.
      if (reach < 0 || static_cast<uint64_t>(reach) <= position) return std::nullopt;
      // A reach beyond the segment is cut back to the break, so the next segment starts exactly
      // there.
      const uint64_t next = std::min(static_cast<uint64_t>(reach), end_of_segment);
      if (pages.size() == kMaxPrintPages) return std::nullopt;
      pages.push_back({static_cast<int64_t>(position), static_cast<int64_t>(format_end), static_cast<int64_t>(next)});
      position = next;
    }
  }
  return pages;
}

std::string replace_utf16_range(std::string_view text, uint64_t a, uint64_t b, std::string_view replacement) {
  const uint64_t low = std::min(a, b), high = std::max(a, b);
  std::string out(text);
  if (high > utf16_length(text)) return out.append(replacement);
  const size_t from = byte_offset_of_utf16(text, low), to = byte_offset_of_utf16(text, high);
  return out.replace(from, to - from, replacement);
}

uint64_t pack_print_margins(const std::array<uint16_t, 4>& margins) {
  uint64_t packed = 0;
  // The first margin takes the lowest 16 bits: 1, 2, 0, 0 packs to 0x20001. unpack_print_margins
  // relies on the same order.
  for (size_t i = 0; i < 4; ++i) packed |= static_cast<uint64_t>(margins[i]) << (16 * i);
  return packed;
}

std::array<uint16_t, 4> unpack_print_margins(uint64_t packed) {
  std::array<uint16_t, 4> margins{};
  for (size_t i = 0; i < 4; ++i) margins[i] = static_cast<uint16_t>(packed >> (16 * i));
  return margins;
}

int32_t print_band_points(uint8_t size) { return size == 0 ? 9 : std::clamp<int32_t>(size, 6, 72); }

PrintBands print_bands(const PrintSettings& print, const PrintVariables& values) {
  PrintBands bands;
  for (size_t b = 0; b < 2; ++b) {
    const Band& band = print.bands[b];
    bands.faces[b] = band.font.empty() ? "Arial" : band.font;
    bands.points[b] = print_band_points(band.size);
    bands.styles[b] = band.style;
    for (size_t j = 0; j < 3; ++j) {
      const std::string_view part = band.text[j];
      const size_t i = b * 3 + j;
      // Tested on the text before expansion, so a variable with an empty value still makes the
      // band present.
      bands.present[b] = bands.present[b] || !part.empty();
      const size_t at = part.find(kPrintPageToken);
      if (at == std::string_view::npos) {
        bands.before[i] = expand_print_variables(values, part);
      } else {
        bands.before[i] = expand_print_variables(values, part.substr(0, at));
        // A second page token in this remainder is printed as plain text, because
        // expand_print_variables leaves it alone.
        bands.after[i] = expand_print_variables(values, part.substr(at + kPrintPageToken.size()));
      }
    }
  }
  return bands;
}

bool paginate_print_job(const host::PrintJob& job, const host::PrintRangeSet& range, host::PrintContext& context,
                        const host::PrintGeometry& geometry, uint64_t length) {
  auto rectangle = print_page_rectangle(geometry, unpack_print_margins(job.margins), job.band_enabled[0] != 0,
                                        job.band_enabled[1] != 0);
  if (!rectangle || range.count == 0 || !range.ends) return false;
  const std::vector<uint64_t> breaks(range.ends, range.ends + range.count);
  auto pages = paginate_print(breaks, length, [&](uint64_t start, uint64_t end) {
    return host::set_print_page_fields(context, rectangle->left, rectangle->top, rectangle->right, rectangle->bottom,
                                       static_cast<int64_t>(start), static_cast<int64_t>(end));
  });
  if (!pages) return false;
  if (!pages->empty()) host::set_print_line_ranges(context, pages->data(), pages->size());
  return true;
}

}  // namespace pellucor
