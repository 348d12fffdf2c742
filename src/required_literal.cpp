#include "src/required_literal.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pellucor {
namespace {

bool is_quantifier_start(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

// The length of the UTF-8 sequence led by `lead` (1 for a stray byte).
size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Whether the character may stand in a run of a case-insensitive pattern.
bool caseless_safe(unsigned char c) {
  if (c >= 0x80) return false;
  const char lower = static_cast<char>(c | 0x20);
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(lower);
  return !(c == 'i' || c == 'k' || c == 's');
}

// The end of the bracket expression that opens at `i` ('['), or npos.
size_t class_end(std::string_view p, size_t i) {
  size_t j = i + 1;
  if (j < p.size() && p[j] == '^') ++j;
  if (j < p.size() && p[j] == ']') ++j;  // a leading ']' is a member
  while (j < p.size()) {
    if (p[j] == '\\') {
      j += 2;
      continue;
    }
    if (p[j] == '[' && j + 1 < p.size() && (p[j + 1] == ':' || p[j + 1] == '=' || p[j + 1] == '.')) {
      const char kind = p[j + 1];
      const size_t close = p.find(std::string{kind, ']'}, j + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      j = close + 2;
      continue;
    }
    if (p[j] == ']') return j;
    ++j;
  }
  return std::string_view::npos;
}

// The index of the ')' closing the group that opens at `i`, or npos.
size_t group_end(std::string_view p, size_t i) {
  int depth = 0;
  for (size_t j = i; j < p.size(); ++j) {
    if (p[j] == '\\') {
      ++j;
    } else if (p[j] == '[') {
      j = class_end(p, j);
      if (j == std::string_view::npos) return j;
    } else if (p[j] == '(') {
      ++depth;
    } else if (p[j] == ')') {
      if (--depth == 0) return j;
    }
  }
  return std::string_view::npos;
}

// The '}' closing a counted repeat that opens at `i` ('{'), or npos when the
// brace opens no repeat.
size_t brace_end(std::string_view p, size_t i) {
  size_t j = i + 1;
  size_t digits = 0;
  while (j < p.size() && p[j] >= '0' && p[j] <= '9') ++j, ++digits;
  if (digits == 0) return std::string_view::npos;
  if (j < p.size() && p[j] == ',') {
    ++j;
    while (j < p.size() && p[j] >= '0' && p[j] <= '9') ++j;
  }
  return j < p.size() && p[j] == '}' ? j : std::string_view::npos;
}

}  // namespace

std::optional<std::string> required_literal(std::string_view p, bool match_case) {
  std::string best, run;
  const auto end_run = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '|') return std::nullopt;  // an alternative at the top may hold none of it
    if (c == '(') {
      // Inline options (case, extended spacing) change how what follows reads.
      if (i + 2 < p.size() && p[i + 1] == '?') {
        const char k = p[i + 2];
        if (k != ':' && k != '=' && k != '!' && k != '<' && k != '>') return std::nullopt;
      }
      const size_t close = group_end(p, i);
      if (close == std::string_view::npos) return std::nullopt;
      end_run();
      i = close + 1;
      continue;
    }
    if (c == '[') {
      const size_t close = class_end(p, i);
      if (close == std::string_view::npos) return std::nullopt;
      end_run();
      i = close + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < p.size() && (p[i + 1] == 'Q' || p[i + 1] == 'E')) return std::nullopt;
      end_run();
      i += 2;
      continue;
    }
    if (c == ')' || c == ']' || c == '}') return std::nullopt;  // not plain text here
    if (c == '.' || c == '^' || c == '$' || c == '#') {
      end_run();
      ++i;
      continue;
    }
    if (c == '{') {
      // A counted repeat "{n}", "{n,}" or "{n,m}" of what came before.
      const size_t close = brace_end(p, i);
      if (close == std::string_view::npos) return std::nullopt;
      end_run();
      i = close + 1;
      continue;
    }
    if (is_quantifier_start(c)) {
      // After a run was already cut (a class, a group or an escape before it),
      // or a lazy or possessive mark.
      end_run();
      ++i;
      continue;
    }
    // One character of text, possibly several bytes long.
    const size_t length = sequence_length(static_cast<unsigned char>(c));
    if (i + length > p.size()) return std::nullopt;
    const std::string_view character = p.substr(i, length);
    const size_t next = i + length;
    const bool quantified = next < p.size() && is_quantifier_start(p[next]);
    if (!match_case && !caseless_safe(static_cast<unsigned char>(c))) {
      end_run();
    } else if (quantified) {
      // "x+" and "x{2}" hold an x, "x*", "x?" and "x{0,}" may not: ending the
      // run before it keeps to what is certain either way.
      end_run();
    } else {
      run += character;
    }
    i = next;
  }
  end_run();
  if (best.empty()) return std::nullopt;
  return best;
}

std::string longest_ascii_run(std::string_view text, bool match_case) {
  // Control characters other than the tab are left out: a code page may
  // map them onto each other (windows-932 in ICU turns 0x1A, 0x1C and 0x7F
  // round).
  const auto fits_at = [&](size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c != '\t' && (c < 0x20 || c >= 0x7F)) return false;
    return match_case || caseless_safe(c);
  };
  std::string best;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool fits = i < text.size() && fits_at(i);
    if (fits) continue;
    if (i - start > best.size()) best = std::string(text.substr(start, i - start));
    start = i + 1;
  }
  return best;
}

namespace {

// The code point of the UTF-8 character at `i` and its length; none for a
// byte that begins no character.
std::optional<std::pair<char32_t, size_t>> character_at(std::string_view p, size_t i) {
  const auto lead = static_cast<unsigned char>(p[i]);
  const size_t length = sequence_length(lead);
  if ((lead & 0xC0) == 0x80 || i + length > p.size()) return std::nullopt;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(p[i + k]) & 0x3F);
  return std::make_pair(c, length);
}

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An escaped punctuation character stands for itself.
bool escaped_punctuation(char e) { return static_cast<unsigned char>(e) >= 0x21 && static_cast<unsigned char>(e) < 0x7F && !is_ascii_alnum(e); }

// Escapes outside a class that match no line feed: word characters, digits,
// a tab, the assertions that match nothing, and escaped punctuation.
bool escape_stays_on_line(char e) {
  switch (e) {
    case 'w': case 'd': case 't': case 'b': case 'B': case 'A': case 'z': case 'Z': case '<': case '>':
    case '`': case '\'':
      return true;
    default:
      return escaped_punctuation(e);
  }
}

// The inside of a bracket expression (without its brackets).
bool class_stays_on_line(std::string_view body) {
  if (!body.empty() && body[0] == '^') return false;
  static constexpr std::array<std::string_view, 9> kNamed = {"alpha", "digit", "alnum", "upper", "lower",
                                                             "punct", "xdigit", "word", "graph"};
  std::optional<char32_t> previous;  // a single character that may begin a range
  size_t j = 0;
  while (j < body.size()) {
    const char c = body[j];
    if (c == '[' && j + 1 < body.size() && body[j + 1] == ':') {
      const size_t close = body.find(":]", j + 2);
      if (close == std::string_view::npos) return false;
      const std::string_view name = body.substr(j + 2, close - j - 2);
      bool known = false;
      for (const std::string_view k : kNamed) known = known || k == name;
      if (!known) return false;
      j = close + 2;
      previous.reset();
      continue;
    }
    if (c == '[' && j + 1 < body.size() && (body[j + 1] == '=' || body[j + 1] == '.')) return false;
    if (c == '\\') {
      if (j + 1 >= body.size()) return false;
      const char e = body[j + 1];
      if (e != 'w' && e != 'd' && e != 't' && !escaped_punctuation(e)) return false;
      j += 2;
      // An escape that ends a range is not read here.
      if (j + 1 < body.size() && body[j] == '-') return false;
      previous.reset();
      continue;
    }
    if (c == '-' && previous && j + 1 < body.size()) {
      if (body[j + 1] == '\\' || body[j + 1] == '[') return false;
      const auto last = character_at(body, j + 1);
      if (!last) return false;
      if (*previous <= U'\n' && last->first >= U'\n') return false;
      j += 1 + last->second;
      previous.reset();
      continue;
    }
    const auto one = character_at(body, j);
    if (!one || one->first == U'\n' || one->first == U'\r') return false;
    previous = one->first;
    j += one->second;
  }
  return true;
}

}  // namespace

bool matches_stay_on_one_line(std::string_view p, bool dot_all) {
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\n' || c == '\r') return false;
    if (c == '.') {
      if (dot_all) return false;
    } else if (c == '(') {
      if (i + 1 < p.size() && p[i + 1] == '?') {
        // Groups that only group or look around; options, names and the rest are not read.
        const char k = i + 2 < p.size() ? p[i + 2] : 0;
        if (k == ':' || k == '=' || k == '!' || k == '>') {
          i += 2;
        } else if (k == '<' && i + 3 < p.size() && (p[i + 3] == '=' || p[i + 3] == '!')) {
          i += 3;
        } else {
          return false;
        }
      }
    } else if (c == '[') {
      const size_t close = class_end(p, i);
      if (close == std::string_view::npos || !class_stays_on_line(p.substr(i + 1, close - i - 1))) return false;
      i = close;
    } else if (c == '\\') {
      if (i + 1 >= p.size() || !escape_stays_on_line(p[i + 1])) return false;
      ++i;
    }
  }
  return true;
}

bool matches_depend_on_their_line(std::string_view p, bool dot_all) {
  if (!matches_stay_on_one_line(p, dot_all)) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '$') return false;
    if (c == '[') {
      i = class_end(p, i);  // read by matches_stay_on_one_line: it is closed
    } else if (c == '\\') {
      const char e = p[++i];
      if (e == 'A' || e == 'z' || e == 'Z' || e == '`' || e == '\'' || e == 'B') return false;
    }
  }
  return true;
}

}  // namespace pellucor
