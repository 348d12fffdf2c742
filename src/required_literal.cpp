#include "src/required_literal.h"

#include <cstddef>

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

}  // namespace pellucor
