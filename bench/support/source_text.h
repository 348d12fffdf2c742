// A source-like text for the search benchmarks: lines of identifiers,
// numbers and punctuation (one word with letters of two bytes), about `size`
// bytes, with "needle" only in the last line.
#pragma once

#include <random>
#include <string>

namespace pellucor::bench {

inline std::string source_lines(size_t size) {
  static const char* const words[] = {"int", "return", "value", "count", "std::string", "for", "while", "index",
                                      "buffer", "size_t", "const", "auto", "if", "else", "struct", "Ñandú"};
  std::mt19937 rng(7);
  std::string t;
  t.reserve(size + 100);
  while (t.size() < size) {
    const int n = 3 + static_cast<int>(rng() % 9);
    t.append(static_cast<size_t>(rng() % 4) * 2, ' ');
    for (int i = 0; i < n; ++i) {
      t += words[rng() % (sizeof words / sizeof *words)];
      t += (rng() % 5 == 0) ? " = " + std::to_string(rng() % 1000) + "; " : " ";
    }
    t += '\n';
  }
  t += "the needle at the end\n";
  return t;
}

}  // namespace pellucor::bench
