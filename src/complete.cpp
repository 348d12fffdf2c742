/*
 * Analyses text before the caret for call tips and path completion. A forward scan keeps a stack
 * of open brackets, from which the enclosing call and its argument number are read. That number
 * then picks the parameter to highlight in a signature, shifted past the counter if the tip has
 * one. Path completion is separate: it takes the last token, lists one folder and returns the
 * matching names sorted. No state is kept between calls.
 */
#include "src/complete.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "src/transforms.h"
#include "src/utf8.h"
#include "src/word_index.h"

namespace pellucor {

namespace {

namespace fs = std::filesystem;

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

// The character that ends at `end` (the text up to `end` is UTF-8).
Utf8Char char_before(std::string_view text, size_t end) {
  // `end` must be above 0. If the sequence found does not finish exactly at `end`, the last byte
  // is returned as an invalid character of length 1, and the backward scans stop there.
  const size_t start = utf8_char_start(text, end - 1);
  Utf8Char c = decode_utf8(text, start);
  if (start + c.len != end) c = Utf8Char{static_cast<unsigned char>(text[end - 1]), 1, false};
  return c;
}

// The offset where the trailing white space of text[0, end) begins.
size_t trim_end(std::string_view text, size_t end) {
  while (end > 0) {
    const Utf8Char c = char_before(text, end);
    if (!c.valid || !is_white_space(c.cp)) break;
    end -= c.len;
  }
  return end;
}

size_t trim_start(std::string_view text, size_t start, size_t end) {
  while (start < end) {
    const Utf8Char c = decode_utf8(text, start);
    if (!c.valid || !is_white_space(c.cp)) break;
    start += c.len;
  }
  return start;
}

}  // namespace

bool is_call_name_char(char32_t c) {
  if (c == '_' || c == '$' || c == '.' || c == ':') return true;
  return is_completion_word_char(c, {});
}

std::optional<CallContext> find_call_context(std::string_view text) {
  struct Open {
    size_t offset;
    char bracket;
    uint64_t commas;
  };
  // Each bracket counts its own commas. In "f(a, g(b, c), " the inner comma goes to g, whose entry
  // is popped at its bracket, and f is left with 2.
  std::vector<Open> stack;
  char quote = 0;
  // Every character that matters is ASCII, and no byte of a longer UTF-8
  // sequence is: the scan can go byte by byte.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\') {
        // The skip may step past the end of the text, in which case the loop condition ends the
        // scan.
        ++i;
      } else if (c == quote) {
        // The first of two adjacent quotes is kept as content and the second is skipped, so the
        // string stays open. A string still open at the end hides its commas but not the call: in
        // f("a, the argument is 0.
        if (i + 1 < text.size() && text[i + 1] == quote) ++i;
        else quote = 0;
      }
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
      case '`':
        quote = c;
        break;
      case '(':
      case '[':
      case '{':
        stack.push_back({i, c, 0});
        break;
      case ')':
      case ']':
      case '}':
        if (!stack.empty()) stack.pop_back();
        break;
      case ',':
        if (!stack.empty()) ++stack.back().commas;
        break;
      default:
        break;
    }
  }
  for (auto open = stack.rbegin(); open != stack.rend(); ++open) {
    // Open square brackets and braces are passed over to reach the call around them: "f(1, [2, 3"
    // gives f with argument 1, as the second comma belongs to the "[".
    if (open->bracket != '(') continue;
    const size_t end = trim_end(text, open->offset);
    size_t start = end;
    while (start > 0) {
      const Utf8Char c = char_before(text, start);
      if (!c.valid || !is_call_name_char(c.cp)) break;
      start -= c.len;
    }
    while (start < end && (text[start] == '.' || text[start] == ':')) ++start;
    // A parenthesis without a name only groups, so the search moves outwards: in "f((a" the call
    // is f.
    if (start == end) continue;
    return CallContext{text.substr(start, end - start), start, open->offset, open->commas};
  }
  return std::nullopt;
}

std::optional<std::pair<size_t, size_t>> find_parameter_span(std::string_view signature, uint64_t argument) {
  std::string_view line = signature.substr(0, signature.find('\n'));
  // A carriage return is dropped only when a line feed follows it in the signature.
  if (line.ends_with('\r') && line.size() < signature.size()) line.remove_suffix(1);
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  // The parameter is taken only from a list that closes on this line.
  size_t depth = 0, start = open + 1;
  uint64_t number = 0;
  std::optional<size_t> end;
  bool closed = false;
  for (size_t i = open + 1; i < line.size() && !closed; ++i) {
    switch (line[i]) {
      case '(':
      case '<':
      case '{':
        ++depth;
        break;
      case '>':
      case '}':
        // A closing mark with nothing open is ignored, which also keeps the unsigned depth from
        // wrapping.
        if (depth > 0) --depth;
        break;
      case ')':
        if (depth > 0) {
          --depth;
          break;
        }
        closed = true;
        if (number == argument && !end) end = i;
        break;
      case ',':
        // Once the end is known, later commas are ignored, but the scan goes on to find the
        // closing parenthesis. For "f(int a, map<k, v> b)" and argument 1, the comma at 7 sets the
        // start to 8, the one at 14 is nested, and the result is (9, 20).
        if (depth > 0 || end) break;
        if (number == argument) {
          end = i;
        } else {
          ++number;
          start = i + 1;
        }
        break;
      default:
        break;
    }
  }
  if (!closed || !end) return std::nullopt;
  // trim_end can run back past the start of a blank parameter. In "f( )" it gives 2 while `first`
  // is 3; taking the larger makes the span empty, and it is rejected.
  const size_t first = trim_start(line, start, *end), last = std::max(first, trim_end(line.substr(0, *end), *end));
  if (first >= last) return std::nullopt;
  return std::pair{first, last};
}

CallTipText call_tip_text(const std::vector<std::string>& signatures, size_t index, uint64_t argument) {
  CallTipText tip;
  if (index >= signatures.size()) return tip;
  if (signatures.size() > 1)
    tip.text = "\x01" + std::to_string(index + 1) + "/" + std::to_string(signatures.size()) + "\x02  ";
  // The span is relative to the bare signature. A counter "2/3" takes 7 bytes with its control
  // characters and spaces, so (9, 20) becomes (16, 27).
  const size_t shift = tip.text.size();
  tip.text += signatures[index];
  if (const auto span = find_parameter_span(signatures[index], argument))
    tip.highlight = {span->first + shift, span->second + shift};
  return tip;
}

std::optional<PathCompletion> complete_path(std::string_view text, const std::string& base) {
  // 1. The token after the last delimiter, without its leading white space.
  const size_t delimiter = text.find_last_of("\"'\n\r\t<>|=(");
  const size_t from = delimiter == std::string_view::npos ? 0 : delimiter + 1;
  const std::string_view token = text.substr(trim_start(text, from, text.size()));
  if (token.empty()) return std::nullopt;
  // 2, 3. Addresses and network paths.
  if (token.find("://") != std::string_view::npos) return std::nullopt;
  if (token.size() >= 2 && (token.starts_with("//") || token.starts_with("\\\\"))) return std::nullopt;
  // 4. Folder part and name prefix.
  const size_t separator = token.rfind('/');
  // The separator stays with the folder part: "src/ma" splits into "src/" and "ma". An empty name
  // prefix matches every listed name that passes the checks below.
  const std::string_view folder_part = separator == std::string_view::npos ? "" : token.substr(0, separator + 1);
  const std::string_view prefix = token.substr(folder_part.size());
  // 5. The folder to list.
  fs::path folder;
  if (token.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    folder = fs::path(home) / fs::path(std::string(folder_part.substr(2)));
  } else {
    // Joining with an absolute folder part discards `base`, and an empty part lists `base` itself.
    folder = fs::path(base) / fs::path(std::string(folder_part));
  }
  // 6, 7. The first entries the folder lists.
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return std::nullopt;
  const std::string lower_prefix = lower_case_each(prefix);
  struct Kept {
    std::string lower, text;
  };
  std::vector<Kept> kept;
  size_t examined = 0;
  // Entries that are skipped count towards the limit too, so a match beyond it is not found. If
  // reading fails midway, the matches gathered so far are still returned.
  for (; it != fs::directory_iterator() && examined < kPathEntriesExamined; it.increment(error), ++examined) {
    if (error) break;
    std::string name = it->path().filename().string();
    if (!is_valid_utf8(name) || name.find_first_of("\n\r?") != std::string::npos) continue;
    std::string lower = lower_case_each(name);
    if (!lower.starts_with(lower_prefix)) continue;
    std::error_code status_error;
    // symlink_status does not follow links, so a link to a folder gets no "/".
    const fs::file_status status = it->symlink_status(status_error);
    if (status_error) continue;
    if (fs::is_directory(status)) {
      name.push_back('/');
      // The sort key gets the separator as well, so it takes part in the order: "a.txt" comes
      // before "a/", because "." sorts before "/".
      lower.push_back('/');
    }
    kept.push_back({std::move(lower), std::move(name)});
  }
  // 8, 9.
  if (kept.empty()) return std::nullopt;
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.lower < b.lower; });
  PathCompletion result;
  // This is the length as typed, not that of the lower-case form, whose byte count can differ for
  // some letters.
  result.typed = prefix.size();
  for (Kept& k : kept) result.entries.push_back(std::move(k.text));
  return result;
}

}  // namespace pellucor
