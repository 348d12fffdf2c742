// The document summary: the facts about the active document that its message
// box shows (file path and times, counts of characters, words and lines, the
// document's length and the size of the selection), worked out from what the
// view holds.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/encodings.h"

namespace pellucor {

// Maximal runs of code points outside the word delimiters (blanks, line ends
// and the ASCII punctuation of the summary); code points above U+007F belong
// to words.
uint64_t count_words(std::string_view text);

// The local short date, a space and the time with seconds; empty for none.
std::string format_file_time(std::optional<std::time_t> time);

// Creation and modification times of a file; none when its metadata cannot be
// read, and no creation time where the file system keeps none.
struct FileTimes {
  std::optional<std::time_t> created;
  std::optional<std::time_t> modified;
};
std::optional<FileTimes> read_file_times(const std::string& path);

// What the summary reads of the document and its view.
struct SummaryInput {
  std::optional<std::string> path;       // none for a new document
  std::optional<FileTimes> times;        // of the file at `path`
  std::string_view text;                 // the view's UTF-8 text
  Encoding encoding;
  std::vector<std::pair<uint64_t, uint64_t>> selections;  // anchor, caret
  bool rectangular = false;
  uint64_t line_count = 1;
  int eol_mode = 0;  // 0 CR LF, 1 CR, 2 LF
  // UTF-8 documents with several selections: the characters of each range,
  // line by line, as the editor counts them.
  std::vector<uint64_t> editor_characters;
};

// The lines of the summary box, joined by line feeds.
std::string document_summary_text(const SummaryInput& input, bool spanish);

}  // namespace pellucor
