/*
 * Fills numbered message templates and folds text byte by byte, replacing ASCII characters only,
 * so UTF-8 sequences stay whole.
 */
#include "src/text.h"

#include <algorithm>
#include <vector>

namespace pellucor {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> list(args);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{') {
      size_t j = i + 1;
      size_t n = 0;
      // At most five digits are read, so n cannot overflow; a longer number stays as written.
      while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i < 6) {
        n = n * 10 + static_cast<size_t>(pattern[j] - '0');
        ++j;
      }
      // For {2}, list[1] is appended. Arguments are not scanned again, so braces inside them stay
      // literal.
      if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && n >= 1 && n <= list.size()) {
        out.append(list[n - 1]);
        i = j + 1;
        continue;
      }
    }
    // A brace that opens no valid placeholder is copied alone and scanning resumes right after it:
    // {{1} with x gives {x.
    out.push_back(pattern[i]);
    ++i;
  }
  return out;
}

Text fill(const Text& pattern, std::initializer_list<std::string_view> args) {
  return Text{fill(pattern.es, args), fill(pattern.en, args)};
}

std::string flatten_line_breaks(std::string_view text) {
  std::string out(text);
  // A CRLF becomes two spaces, so the length is kept.
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

Text concat(const Text& a, const Text& b) { return Text{a.es + b.es, a.en + b.en}; }

Text concat(const Text& a, std::string_view separator, const Text& b) {
  std::string sep(separator);
  return Text{a.es + sep + b.es, a.en + sep + b.en};
}

namespace {

char lower_ascii_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_ascii_char(c);
  return out;
}

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
  // Folding keeps the length, so texts of different sizes never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower_ascii_char(a[i]) != lower_ascii_char(b[i])) return false;
  return true;
}

}  // namespace pellucor
