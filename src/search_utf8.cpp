#include "src/search_utf8.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include "src/encodings.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

// One part in one pass: the encodings' check, 32 bytes at a time where the
// processor allows.
bool valid_in_one_pass(std::string_view text) { return is_utf8(text); }

}  // namespace

bool utf8_is_valid(std::string_view text) {
  // A large text is cut at character starts into parts checked side by side.
  // A cut moved past continuation bytes leaves whatever they belong to in
  // the part before, so a sequence broken there fails in one part or the
  // other, as it fails in the whole.
  if (text.size() < kUtf8ParallelCheckSize) return valid_in_one_pass(text);
  const size_t parts = 4;
  std::vector<size_t> cuts{0};
  for (size_t k = 1; k < parts; ++k) {
    size_t at = text.size() / parts * k;
    for (int step = 0; step < 3 && is_continuation_byte(static_cast<unsigned char>(text[at])); ++step) ++at;
    cuts.push_back(at);
  }
  cuts.push_back(text.size());
  std::atomic<bool> valid{true};
  const auto check = [&](size_t k) {
    if (!valid_in_one_pass(text.substr(cuts[k], cuts[k + 1] - cuts[k]))) valid = false;
  };
  std::vector<std::thread> helpers;
  size_t k = 1;
  try {
    for (; k < parts; ++k) helpers.emplace_back(check, k);
  } catch (const std::system_error&) {
    // No more threads: this one checks the rest.
  }
  check(0);
  for (size_t rest = k; rest < parts; ++rest) check(rest);
  for (auto& t : helpers) t.join();
  return valid;
}

size_t floor_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  while (pos > 0 && is_continuation_byte(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

size_t next_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && is_continuation_byte(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

}  // namespace pellucor
