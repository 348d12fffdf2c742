// The words of a document for word completion: runs of word characters
// (ASCII letters and digits, "_", Unicode alphabetic and numeric characters,
// and optional extra characters), collected once into an index that each
// insertion or deletion then updates from the few bytes around it, so that a
// completion never reads the whole text again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pellucor {

// Words of this many bytes or more are never offered.
inline constexpr size_t kLongWord = 256;
// Bytes of context on each side of a change that the index needs to see: a
// long word, and the bytes of a character that the edge of the context cuts.
inline constexpr size_t kWordContext = kLongWord + 4;

// The extra word characters (UTF-8) are counted too.
bool is_completion_word_char(char32_t c, std::u32string_view extra);
std::u32string decode_word_characters(std::string_view extra);

// The full lower-case mapping of each character in turn (the same mapping for
// a character wherever it stands, so a prefix stays a prefix).
std::string lower_case_each(std::string_view text);

// The run of word characters that ends the text; none when it may go on
// before the text (it reaches the first bytes of a text of kWordContext bytes
// or more).
std::optional<std::string_view> word_before(std::string_view text, std::u32string_view extra);

struct WordIndex {
  std::u32string extra;                               // the extra word characters it counts
  std::unordered_map<std::string, uint32_t> counts;   // word -> occurrences
  std::set<std::string> keys;                         // lower-case form, NUL, word: one per distinct word
};

WordIndex build_word_index(std::string_view text, std::u32string_view extra);

// One insertion or deletion of `changed` at a position: `before` ends at the
// position and `after` begins where the text after the change begins; each
// holds up to kWordContext bytes (fewer only at the ends of the document).
void apply_text_change(WordIndex& index, std::string_view before, std::string_view changed, std::string_view after,
                       bool inserted);

// Adds to `out` the words that are longer than the prefix and begin with it
// (with `ignore_case`, their lower-case forms begin with its lower-case form),
// until `out` holds more than `limit` entries. From the index, or from a scan
// of the whole text.
void index_candidates(const WordIndex& index, std::string_view prefix, bool ignore_case, size_t limit,
                      std::set<std::string>& out);
void scan_candidates(std::string_view text, std::u32string_view extra, std::string_view prefix, bool ignore_case,
                     size_t limit, std::set<std::string>& out);

}  // namespace pellucor
