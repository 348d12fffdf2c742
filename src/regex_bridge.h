// Regular-expression bridge: Boost.Regex over UTF-8 text.
//
// A small, exception-free layer of plain functions and opaque handles around
// Boost.Regex's ICU expressions (u32regex). Patterns arrive as UTF-8; texts are
// read in place through a UTF-8 to UTF-32 iterator, so the engine sees code
// points and never a copy of the text; every offset that comes back is a byte
// offset into the caller's buffer. Each failing call stores its text as the
// calling thread's last error. Any thread may use the bridge; a compiled
// expression may be shared between threads, a matcher may not.
//
// The typed layer over these functions is src/search_regex.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "src/text.h"

namespace pellucor {

struct BridgeRegex;         // a compiled expression
struct BridgeRegexMatcher;  // one search state over one text

// Compiles a Perl-syntax expression; case-insensitive when match_case is 0;
// "." stays off line breaks unless dot_all is 1. Null on failure (last error
// set to the engine's message, or "Boost.Regex").
BridgeRegex* regex_compile(const char* pattern, size_t length, uint8_t match_case, uint8_t dot_all);

// The calling thread's last error text (NUL-terminated UTF-8), valid until the
// next failing call on this thread. Empty before the first failure.
const char* regex_last_error();

// The same error in our own words, in Spanish and English: the kind of fault
// (a bracket left open, a repeat of nothing, a search past the engine's
// limits, ...) and, for a fault in the pattern, where it stands in it.
Text regex_last_error_text();

// The text of a search that goes past a regular expression engine's limits
// (its complexity, stack, memory), for this bridge and the PCRE2 searches.
Text regex_engine_limit_text();

void regex_free(BridgeRegex* regex);

// A matcher over text[0, length) with an optional replacement format (format
// null for none). The text is not copied and must outlive the matcher; so must
// the expression. Null on failure, with the last error set.
BridgeRegexMatcher* regex_matcher_new(const BridgeRegex* regex, const char* text, size_t length,
                                      const char* format, size_t format_length);
// The same for a text whose UTF-8 validity the caller already knows: with
// `text_valid` 1 the text is not checked again, with 0 the call fails as it
// fails on such a text.
BridgeRegexMatcher* regex_matcher_new_known(const BridgeRegex* regex, const char* text, size_t length,
                                            const char* format, size_t format_length, uint8_t text_valid);

// Searches from the byte offset `start` to the end of the matcher's text, the
// text before `start` visible to anchors, word boundaries and look-behind.
// Returns 1 with the match's byte offsets (and, with a format, the formatted
// replacement: pointer and length valid until the next call on this matcher),
// 0 when there is no further match, -1 on failure (last error set).
int32_t regex_find(BridgeRegexMatcher* matcher, size_t start, size_t* match_start, size_t* match_end,
                   const char** replacement, size_t* replacement_length);

// The same search in [start, end): the expression sees `end` as the end of
// the text (anchors and look-ahead stop there), as if the matcher had been
// made over the text cut at `end`, without reading the text again. `end`
// must be at most the length and start a character (or be the length); a
// start after it fails.
int32_t regex_find_until(BridgeRegexMatcher* matcher, size_t start, size_t end, size_t* match_start,
                         size_t* match_end, const char** replacement, size_t* replacement_length);

void regex_matcher_free(BridgeRegexMatcher* matcher);

// The calling thread's cancel flag, none at first. While a flag is set, a
// search of this thread in this bridge, or on PCRE2 through
// src/search_pcre2.h, stops soon after the flag is raised, however long its
// match attempts, and fails with search_cancelled_text() (here: -1, that text
// the last error). Returns the flag it replaces.
const std::atomic<bool>* regex_set_cancel(const std::atomic<bool>* cancel);
const std::atomic<bool>* regex_cancel();
// Whether the calling thread's flag is set and raised.
bool regex_cancelled();
Text search_cancelled_text();

}  // namespace pellucor
