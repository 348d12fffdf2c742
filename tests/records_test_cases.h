// Tables of (input, expected probe output) for the record tests: the output
// is "OK <compact JSON of the record read>" or "ERR <display text>".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/probe/records.h"

namespace pellucor::record_tests {

struct Case {
  std::string input;
  std::string expected;
};

// Reads each input as T from the JSON text (or, with tree, from its parsed tree).
template <class T>
void check_cases(const std::vector<Case>& cases, bool tree = false) {
  for (const auto& c : cases) EXPECT_EQ(probe::probe_record<T>(c.input, tree), c.expected) << "input: " << c.input;
}
template <class T>
void text_cases(const std::vector<Case>& cases) { check_cases<T>(cases, false); }
template <class T>
void tree_cases(const std::vector<Case>& cases) { check_cases<T>(cases, true); }

}  // namespace pellucor::record_tests
