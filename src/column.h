// The number texts of the Column Editor: the digits of a value in a base, the
// item texts of a numbered column, and the reading of its three number
// fields.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"
#include "src/settings.h"

namespace pellucor {

// The digits of the value in the base: no prefix, sign or padding; zero is
// "0"; lower-case letters for Hex, upper-case for HexUpper.
std::string format_number_in_base(uint64_t value, Base base);

// 10, 16, 16, 8 or 2.
unsigned radix_of(Base base);

// The text of item k of a column of n items in number mode: initial +
// increase × (k div repeat), saturating at 2^64 - 1 (repeat 0 or absent counts
// as 1, absent numbers as 0), padded to the width of the last item (zeros or
// blanks on the left, or blanks on the right with no leading fill). In text
// mode the text of the record.
std::string column_item_text(const Column& column, uint64_t k, uint64_t n);

// One number field: trimmed of white space; empty gives none; otherwise an
// unsigned 32-bit number in the radix (letters in either case, one optional
// leading "+"). An error (no value) when it is not one.
Result<std::optional<uint32_t>> parse_column_value(std::string_view text, unsigned radix);

}  // namespace pellucor
