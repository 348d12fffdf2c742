// Line sorting: the new order of a block of lines for the Sort Lines commands,
// and the Sort Lines and Remove Duplicate Lines commands as pure edits.
//
// The sorter moves indices only. Keys whose comparison needs a derived form
// (upper case, locale keys, lengths, numbers) get it once per line, packed in
// one buffer, before sorting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "src/result.h"
#include "src/transforms.h"

namespace pellucor {

// Entry k holds the index of the line that goes to place k.
using LineOrder = std::vector<std::uint32_t>;

// A decimal sort met a line that is not a number: its index in the key list.
struct NotANumber {
  std::size_t index = 0;
  bool operator==(const NotANumber&) const = default;
};

// The order of the lines for a mode name (the command identifier after
// "IDM_EDIT_SORTLINES_", such as "LEXICO_CASE_INSENS_DESCENDING"). Only the
// decimal modes fail. At most 2^32 - 1 keys.
std::variant<LineOrder, NotANumber> sort_line_order(std::string_view mode, const std::vector<std::string_view>& keys);

// Comparisons: negative, zero or positive.
int compare_utf16(std::string_view a, std::string_view b);
int compare_natural(std::string_view a, std::string_view b);

struct LeadingNumber {
  std::string_view digits;
  bool negative = false;
  std::string_view rest;
};
// An optional "+" or "-" followed by ASCII digits at the start of the text.
std::optional<LeadingNumber> leading_number(std::string_view text);

// The folded text (lower case, canonical decomposition, combining marks
// removed) and the lower-case text of a key.
struct LocaleKey {
  std::string folded;
  std::string lower;
  bool operator==(const LocaleKey&) const = default;
};
std::vector<LocaleKey> locale_keys(const std::vector<std::string_view>& keys);

// The full Unicode upper case of a text, without language rules.
std::string upper_case_text(std::string_view text);

// The number a decimal sort reads from a key: absent for a blank key, none
// (std::nullopt in the outer optional) when the key is not a finite number.
std::optional<std::optional<double>> decimal_key(std::string_view key, bool comma);

// The indices of the texts that did not occur earlier in the list, ascending.
std::vector<std::size_t> first_occurrence_indices(const std::vector<std::string_view>& texts);

// The Sort Lines commands (mode names as above) and "REMOVE_ANY_DUP_LINES" on
// a document: the lines of the main selection, of a rectangle or of the whole
// document. The failure is the message to show; an edit that changes nothing
// may still carry the selection to set.
Result<TextEdit> sort_lines_command(std::string_view text, const ViewSelection& sel, std::string_view name);

// The message of a decimal sort over a line that is not a number (1-based).
Text invalid_number_message(std::size_t line_number);

}  // namespace pellucor
