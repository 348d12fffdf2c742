/*
 * Finds links by their colons instead of trying each scheme at each position. link_schemes
 * prepares the word list; find_links goes from colon to colon, walks back over the letters before
 * it, checks the result against that list, and then lets link_end scan forward for the end and
 * trimmed_end cut what may not end a link. Offsets are bytes into the caller's text, and no state
 * outlives a call.
 */
#include "src/links.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace pellucor {
namespace {

constexpr size_t kMaxSchemeWords = 128;
constexpr size_t kMaxSchemeLength = 95;

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (ascii_lower(text[i]) != ascii_lower(word[i])) return false;
  return true;
}

void split_words(std::string_view text, std::vector<std::string_view>& words) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_ascii_space(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_ascii_space(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
}

// The end of the address that starts right after the colon at `from`.
size_t link_end(std::string_view text, size_t from) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  bool in_query = false, in_fragment = false, after_separator = false, just_closed = false;
  UChar32 closer = 0;  // 0: none awaited
  int32_t i = static_cast<int32_t>(from);
  while (i < length) {
    const int32_t at = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for an ill-formed sequence, so the first comparison catches
    // it. Standing ahead of the closer test, this ends a link even inside a quoted query value.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return static_cast<size_t>(at);  // also ill-formed bytes
    if (closer != 0) {
      if (c == closer) {
        closer = 0;
        just_closed = true;
      }
      continue;
    }
    if (after_separator) {
      after_separator = false;
      const UChar32 awaited = c == '"' || c == '\'' || c == '`' ? c : c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : 0;
      if (awaited != 0) {
        closer = awaited;
        continue;
      }
    }
    const bool separator = in_query && (c == '&' || c == '+' || c == ';' || c == '=');
    if (separator) {
      after_separator = true;
    } else {
      // After a closed value only a separator continues the link, which is why separators are
      // tested first.
      if (just_closed || c == ' ' || (c >= 0x85 && u_isUWhiteSpace(c))) return static_cast<size_t>(at);
      after_separator = false;
    }
    if (c == '"' || c == '<' || c == '>' || c == '{' || c == '}' || c == 0x200B || c == 0xFEFF)
      return static_cast<size_t>(at);
    // The first # ends the query, so separators and quoted values lose their meaning after it and
    // a ? becomes ordinary; a second # ends the link.
    if (c == '#') {
      if (in_fragment) return static_cast<size_t>(at);
      in_fragment = true;
      in_query = false;
      continue;
    }
    if (c == '?' && !in_fragment) {
      if (in_query) return static_cast<size_t>(at);
      in_query = true;
      continue;
    }
    just_closed = false;
  }
  return text.size();
}

// The link [start, end) without what may not end it.
size_t trimmed_end(std::string_view text, size_t start, size_t end) {
  if (start > 0 && (text[start - 1] == '\'' || text[start - 1] == '`') && end > start &&
      text[end - 1] == text[start - 1])
    --end;
  long round = 0, square = 0;
  for (size_t i = start; i < end; ++i) {
    const char c = text[i];
    round += c == ')' ? 1 : c == '(' ? -1 : 0;
    square += c == ']' ? 1 : c == '[' ? -1 : 0;
  }
  bool round_excess = round == 1, square_excess = square == 1;
  // Repeats because dropping a bracket can expose more punctuation; one bracket of each kind goes
  // at most. strchr would also match a zero byte, but link_end stops before control characters.
  for (;;) {
    while (end > start && std::strchr("!#?,.:;", text[end - 1]) != nullptr) --end;
    if (end > start && text[end - 1] == ']' && square_excess) {
      square_excess = false;
      --end;
    } else if (end > start && text[end - 1] == ')' && round_excess) {
      round_excess = false;
      --end;
    } else {
      return end;
    }
  }
}

}  // namespace

std::vector<std::string> link_schemes(std::string_view extra) {
  std::vector<std::string_view> words;
  split_words(kBuiltinLinkSchemes, words);
  split_words(extra, words);
  // Cut before the filter below, so rejected words use up places too; the five built-in ones come
  // first and leave 123 for the user.
  if (words.size() > kMaxSchemeWords) words.resize(kMaxSchemeWords);
  std::vector<std::string> schemes;
  for (std::string_view word : words) {
    if (word.size() > kMaxSchemeLength || word.find(':') == std::string_view::npos) continue;
    bool ascii = true;
    for (char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) schemes.emplace_back(word);
  }
  return schemes;
}

std::vector<std::pair<size_t, size_t>> find_links(std::string_view text, const std::vector<std::string>& schemes) {
  std::vector<std::pair<size_t, size_t>> links;
  size_t search = 0;
  while (search < text.size()) {
    const size_t began = search;
    const size_t colon = text.find(':', search);
    if (colon == std::string_view::npos) break;
    search = colon + 1;
    if (colon == began) continue;
    // Stops at `began`, so a link cannot reach back into the one found before it.
    size_t k = 0;
    while (colon - k > began && is_ascii_letter(text[colon - k - 1])) ++k;
    if (k == 0) continue;
    const size_t s = colon - k;
    if (s > 0) {
      const char before = text[s - 1];
      if (is_ascii_letter(before) || is_ascii_digit(before) || before == '_') continue;
    }
    const std::string_view rest = text.substr(s);
    bool known = false;
    for (const std::string& word : schemes) known = known || starts_with_ignoring_case(rest, word);
    if (!known) continue;
    const size_t end = link_end(text, colon + 1);
    if (end == colon + 1) continue;
    const size_t kept = trimmed_end(text, s, end);
    // Trimming may eat the address and even the colon: "mailto:." shrinks to "mailto", 6 bytes
    // against k + 1 = 7, and is no link.
    if (kept - s <= k + 1) continue;
    links.emplace_back(s, kept);
    search = kept;
  }
  return links;
}

}  // namespace pellucor
