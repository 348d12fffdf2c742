/*
 * Writes numbers as column text and reads number fields back. column_item_text computes an item's
 * value, formats it in the base and pads it to the width of the last item, which is the widest
 * because values never fall as the index grows. Sums and products stick at the 64-bit maximum
 * instead of wrapping, which keeps that order true.
 */
#include "src/column.h"

#include <limits>

namespace pellucor {
namespace {

uint64_t saturating_multiply(uint64_t a, uint64_t b) {
  uint64_t out = 0;
  return __builtin_mul_overflow(a, b, &out) ? std::numeric_limits<uint64_t>::max() : out;
}

uint64_t saturating_add(uint64_t a, uint64_t b) {
  uint64_t out = 0;
  return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<uint64_t>::max() : out;
}

uint64_t column_value(const Column& column, uint64_t i) {
  // A repeat of 0 becomes 1 here, as it is the divisor below.
  const uint64_t repeat = column.values[2].value_or(1) == 0 ? 1 : column.values[2].value_or(1);
  const uint64_t increase = column.values[1].value_or(0), initial = column.values[0].value_or(0);
  // Initial 5, increase 10 and repeat 2 give 5, 5, 15, 15, 25.
  return saturating_add(initial, saturating_multiply(increase, i / repeat));
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

unsigned radix_of(Base base) {
  switch (base) {
    case Base::Hex:
    case Base::HexUpper:
      return 16;
    case Base::Octal:
      return 8;
    case Base::Binary:
      return 2;
    default:
      return 10;
  }
}

std::string format_number_in_base(uint64_t value, Base base) {
  const uint64_t radix = radix_of(base);
  const char* digits = base == Base::HexUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  // The body runs once even for zero, which yields "0" rather than an empty text.
  do {
    out.insert(out.begin(), digits[value % radix]);
    value /= radix;
  } while (value != 0);
  return out;
}

std::string column_item_text(const Column& column, uint64_t k, uint64_t n) {
  if (!column.numeric) return column.text;
  std::string digits = format_number_in_base(column_value(column, k), column.base);
  // Three items from 8 in steps of 1 end at 10, so the width is 2 and the first becomes "08" with
  // zeros. An empty column measures item 0, avoiding n - 1 wrapping.
  const size_t width = format_number_in_base(column_value(column, n == 0 ? 0 : n - 1), column.base).size();
  if (digits.size() >= width) return digits;
  const size_t fill = width - digits.size();
  switch (column.leading) {
    case Leading::Zeros:
      return std::string(fill, '0') + digits;
    case Leading::Spaces:
      return std::string(fill, ' ') + digits;
    default:
      return digits + std::string(fill, ' ');
  }
}

Result<std::optional<uint32_t>> parse_column_value(std::string_view text, unsigned radix) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::optional<uint32_t>();
  if (text.front() == '+') text.remove_prefix(1);
  const Failure invalid = failure("Número no válido para la base seleccionada.", "Invalid number for the selected base.");
  if (text.empty()) return invalid;
  uint64_t value = 0;
  for (char c : text) {
    // 99 exceeds any radix from radix_of, so signs, inner blanks and a second "+" are refused.
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'z') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'Z') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= radix) return invalid;
    value = value * radix + digit;
    // Testing after each digit keeps value within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow.
    if (value > std::numeric_limits<uint32_t>::max()) return invalid;
  }
  return std::optional<uint32_t>(static_cast<uint32_t>(value));
}

}  // namespace pellucor
