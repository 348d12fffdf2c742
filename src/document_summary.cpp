/*
 * Works out the figures of a document's summary and lays them out as labelled lines in Spanish or
 * English. document_summary_text measures the whole text, has selection_figures measure the
 * selected ranges, and joins the results. The encoding decides how both count: UTF-8 documents
 * count code points or take the editor's own counts, the others take a byte length less the width
 * of the line ends, and code pages get that length by encoding the text again. No file is touched
 * while the summary is built; its times arrive in SummaryInput.
 */
#include "src/document_summary.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "src/date_texts.h"
#include "src/file_io.h"
#include "src/results.h"

namespace pellucor {
namespace {

bool is_word_delimiter(unsigned char c) {
  // Underscore and # are absent, so "max_size" and "C#" are one word each.
  static constexpr std::string_view kDelimiters = " \t\\.,;:!?()+\r\n-*/=[]{}&~\"'`|@$%<>^";
  return c < 0x80 && kDelimiters.find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_utf8_kind(const Encoding& encoding) {
  return encoding.kind == EncodingKind::Utf8 || encoding.kind == EncodingKind::Utf8Bom;
}

bool is_code_page_kind(const Encoding& encoding) {
  return encoding.kind == EncodingKind::Ansi || encoding.kind == EncodingKind::Legacy;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the text in the document's code page, or its UTF-8 length
// when the code page cannot hold it.
uint64_t encoded_length(const Encoding& encoding, std::string_view text) {
  Result<std::string> bytes = encode_text(encoding, text);
  return bytes ? bytes->size() : text.size();
}

uint64_t code_points_without_line_ends(std::string_view text) {
  uint64_t count = 0;
  // Each code point has exactly one byte that is not a continuation, so "é\r\n" (C3 A9 0D 0A)
  // counts 1.
  for (unsigned char c : text) count += !is_continuation(c) && c != '\r' && c != '\n';
  return count;
}

// Line breaks completed inside the range: how many lines further its end
// lies than its start (a CR LF counts once, at its LF).
uint64_t line_breaks(std::string_view text, size_t start, size_t end) {
  // Takes the whole text, not the range, so that a CR at the range's end can see the byte after
  // it: in "a\r\nb" the range 0 to 2 has no break, 0 to 3 has one.
  uint64_t breaks = 0;
  for (size_t i = start; i < end; ++i)
    breaks += text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
  return breaks;
}

// With CR LF, length 12 and 2 line ends give 12 - 4 = 8. Mixed line ends can make the deduction
// exceed the length, and the unsigned result would then wrap, hence the 0.
uint64_t less_line_ends(uint64_t length, uint64_t line_ends, int eol_mode) {
  const uint64_t width = eol_mode == 0 ? 2 : 1;
  return length >= line_ends * width ? length - line_ends * width : 0;
}

struct SelectionFigures {
  uint64_t characters = 0, bytes = 0, ranges = 0;
};

SelectionFigures selection_figures(const SummaryInput& input) {
  const std::string_view text = input.text;
  const bool several = input.selections.size() > 1;
  SelectionFigures figures;
  for (size_t r = 0; r < input.selections.size(); ++r) {
    const auto [anchor, caret] = input.selections[r];
    const uint64_t start = std::min(anchor, caret), end = std::max(anchor, caret);
    auto on_boundary = [&](uint64_t p) { return p == text.size() || !is_continuation(text[p]); };
    // The size test must come first, since on_boundary indexes the text. A range that fails here
    // is not encoded; its bytes are the plain distance between its ends.
    const bool within = end <= text.size() && on_boundary(start) && on_boundary(end);
    // Clamped because substr throws when its start lies past the end of the text.
    const size_t from = std::min<uint64_t>(start, text.size()), to = std::min<uint64_t>(end, text.size());
    const std::string_view range = text.substr(from, to - from);
    const uint64_t bytes = within && is_code_page_kind(input.encoding) ? encoded_length(input.encoding, range)
                                                                        : end - start;
    figures.bytes += bytes;
    if (!is_utf8_kind(input.encoding))
      figures.characters += less_line_ends(bytes, line_breaks(text, from, to), input.eol_mode);
    else if (!several)
      figures.characters += code_points_without_line_ends(range);
    else if (r < input.editor_characters.size())
      figures.characters += input.editor_characters[r];
  }
  // The parts of a rectangular selection count as one range. Several ranges count even when empty,
  // while a single one counts only if its anchor and caret differ.
  if (several)
    figures.ranges = input.rectangular ? 1 : input.selections.size();
  else
    figures.ranges = !input.selections.empty() && input.selections[0].first != input.selections[0].second;
  return figures;
}

}  // namespace

uint64_t count_words(std::string_view text) {
  uint64_t words = 0;
  bool in_word = false;
  for (unsigned char c : text) {
    const bool part = !is_word_delimiter(c);
    // Adds 1 only where a run starts, so "don't stop" gives 3: the apostrophe splits the first
    // word.
    words += part && !in_word;
    in_word = part;
  }
  return words;
}

std::string format_file_time(std::optional<std::time_t> time) {
  if (!time) return {};
  return format_date_time_text(DateTimeText::ShortDate, *time) + " " +
         format_date_time_text(DateTimeText::TimeWithSeconds, *time);
}

std::optional<FileTimes> read_file_times(const std::string& path) {
  struct statx info{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0) return std::nullopt;
  FileTimes times;
  // A successful call may still lack a field; stx_mask tells which ones were filled in.
  if (info.stx_mask & STATX_BTIME) times.created = static_cast<std::time_t>(info.stx_btime.tv_sec);
  if (info.stx_mask & STATX_MTIME) times.modified = static_cast<std::time_t>(info.stx_mtime.tv_sec);
  return times;
}

std::string document_summary_text(const SummaryInput& input, bool spanish) {
  const std::string_view text = input.text;
  const bool utf8 = is_utf8_kind(input.encoding);
  const uint64_t length = is_code_page_kind(input.encoding) ? encoded_length(input.encoding, text) : text.size();
  // The last line has no line end, so n lines have n - 1; a count of 0 is kept from wrapping.
  const uint64_t characters = utf8 ? code_points_without_line_ends(text)
                                   : less_line_ends(length, input.line_count ? input.line_count - 1 : 0,
                                                    input.eol_mode);
  const SelectionFigures selection = selection_figures(input);

  std::vector<std::string> lines;
  if (input.path) {
    // Without times the two labels still appear, followed by nothing.
    const FileTimes times = input.times.value_or(FileTimes{});
    lines.push_back((spanish ? "Ruta completa del archivo: " : "Full file path: ") + display_path(*input.path));
    lines.push_back((spanish ? "Creado: " : "Created: ") + format_file_time(times.created));
    lines.push_back((spanish ? "Modificado: " : "Modified: ") + format_file_time(times.modified));
  }
  lines.push_back((spanish ? "Caracteres (sin terminaciones de línea): " : "Characters (without line endings): ") +
                  format_thousands(characters));
  lines.push_back((spanish ? "Palabras: " : "Words: ") + format_thousands(count_words(text)));
  lines.push_back((spanish ? "Líneas: " : "Lines: ") + format_thousands(input.line_count));
  lines.push_back((spanish ? "Longitud del documento: " : "Document length: ") + format_thousands(length));
  lines.push_back(format_thousands(selection.characters) +
                  (spanish ? " caracteres seleccionados (" : " selected characters (") +
                  format_thousands(selection.bytes) + (spanish ? " bytes) en " : " bytes) in ") +
                  format_thousands(selection.ranges) + (spanish ? " rangos" : " ranges"));
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

}  // namespace pellucor
