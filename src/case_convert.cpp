/*
 * Rewrites text in another letter case, or blacks it out, and turns the result into an edit over a
 * view's selections. change_case_command checks each range and hands it to transform_case, which
 * walks the UTF-8 once, decides a case for each character and appends its mapping. Word and
 * sentence tracking lives in locals of that walk, so it starts afresh for each selected range.
 * ASCII is mapped by arithmetic, and everything above it goes through ICU.
 */
#include "src/case_convert.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace pellucor {

namespace {

using MapFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// One character through an ICU full case mapping, on its own (so no context
// applies: a capital sigma always lowers to U+03C3).
std::u32string map_one(char32_t c, MapFn fn) {
  UChar src[2];
  int32_t len = 0;
  // The macro checks nothing, so c must be a code point; one above U+FFFF fills both units of src.
  U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
  UChar dst[8];
  UErrorCode status = U_ZERO_ERROR;
  // The empty locale selects ICU's root rules, so the result does not depend on the system
  // language (no Turkish dotless i, for example).
  const int32_t n = fn(dst, 8, src, len, "", &status);
  if (U_FAILURE(status) || n > 8) return std::u32string(1, c);
  std::u32string out;
  for (int32_t i = 0; i < n;) {
    // One character may come back as several: U+00DF in upper case is "SS", two entries in out.
    UChar32 cp;
    U16_NEXT(dst, i, n, cp);
    out.push_back(static_cast<char32_t>(cp));
  }
  return out;
}

int32_t to_upper(UChar* d, int32_t dc, const UChar* s, int32_t sc, const char* loc, UErrorCode* st) {
  return u_strToUpper(d, dc, s, sc, loc, st);
}
int32_t to_lower(UChar* d, int32_t dc, const UChar* s, int32_t sc, const char* loc, UErrorCode* st) {
  return u_strToLower(d, dc, s, sc, loc, st);
}

bool is_letter(char32_t c) {
  // Setting bit 0x20 folds ASCII capitals onto small letters: 'A' (0x41) becomes 0x61, while '@'
  // (0x40) becomes 0x60 and stays outside the range.
  return (c < 0x80) ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                    : u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9');
  if (is_letter(c)) return true;
  // Letter-like and other numbers count as well as digits, so a superscript two continues a word.
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

bool is_apostrophe(char32_t c) { return c == U'\'' || c == 0x2018 || c == 0x2019; }

bool is_whitespace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool is_lower_letter(char32_t c) {
  if (c >= 'a' && c <= 'z') return true;
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

struct Character {
  Utf8Char u;
  std::size_t pos;
};

}  // namespace

std::u32string upper_mapping(char32_t c) {
  if (c < 0x80) return std::u32string(1, c >= 'a' && c <= 'z' ? c - 32 : c);
  return map_one(c, to_upper);
}

std::u32string lower_mapping(char32_t c) {
  if (c < 0x80) return std::u32string(1, c >= 'A' && c <= 'Z' ? c + 32 : c);
  return map_one(c, to_lower);
}

void push_case_mapping(std::string& out, std::u32string_view mapping) {
  for (char32_t c : mapping) append_utf8(out, c);
}

// Keeps two characters behind and one ahead of the current one, which is all the context the word,
// sentence and lone "i" rules need.
std::string transform_case(std::string_view name, std::string_view text) {
  enum class Mode { Upper, Lower, ProperForce, ProperBlend, SentenceForce, SentenceBlend, Invert, Random, Redact };
  Mode mode;
  if (name == "UPPERCASE") mode = Mode::Upper;
  else if (name == "LOWERCASE") mode = Mode::Lower;
  else if (name == "PROPERCASE_FORCE") mode = Mode::ProperForce;
  else if (name == "PROPERCASE_BLEND") mode = Mode::ProperBlend;
  else if (name == "SENTENCECASE_FORCE") mode = Mode::SentenceForce;
  else if (name == "SENTENCECASE_BLEND") mode = Mode::SentenceBlend;
  else if (name == "INVERTCASE") mode = Mode::Invert;
  else if (name == "RANDOMCASE") mode = Mode::Random;
  else if (name == "REDACT_SELECTION") mode = Mode::Redact;
  else return std::string(text);

  std::string out;
  out.reserve(text.size() + text.size() / 8);
  // Starts true so that the first letter of the text opens a sentence.
  bool sentence = true;
  bool lf_memory = false;
  bool cr_memory = false;
  std::optional<char32_t> prev, prev2;
  std::size_t pos = 0;
  Utf8Char current = text.empty() ? Utf8Char{} : decode_utf8(text, 0);
  while (pos < text.size()) {
    // The walk advances by the decoded length, so decode_utf8 has to report at least one byte
    // here.
    const std::size_t next_pos = pos + current.len;
    std::optional<char32_t> next;
    Utf8Char next_char{};
    if (next_pos < text.size()) {
      next_char = decode_utf8(text, next_pos);
      next = next_char.cp;
    }
    const char32_t c = current.cp;
    const std::string_view bytes = text.substr(pos, current.len);

    bool word_start = !prev || !is_alphanumeric(*prev);
    // After an apostrophe, the character before it decides. In "don't" the t follows an apostrophe
    // preceded by n, so it starts no word; in a quoted 'hello' the h does.
    if (prev && is_apostrophe(*prev)) word_start = !prev2 || !is_alphanumeric(*prev2);

    bool mark = false;
    if (current.valid && is_letter(c)) {
      // Only a letter uses up the pending sentence start; digits, blanks and quotes leave it
      // waiting, so "3 cats" gives "3 Cats".
      mark = sentence;
      sentence = false;
      lf_memory = cr_memory = false;
    } else if (c == '\n') {
      // A second line feed with no letter in between, a blank line, opens a sentence. Carriage
      // returns have their own flag, so a single CR LF does not count as two breaks.
      if (lf_memory) sentence = true;
      lf_memory = true;
    } else if (c == '\r') {
      if (cr_memory) sentence = true;
      cr_memory = true;
    } else if (c == '.' || c == '!' || c == '?') {
      // A stop followed directly by a letter or digit ends nothing, as in "3.5" or "a.b".
      sentence = !next || !is_alphanumeric(*next);
    }
    // Finds the pronoun in " i " and " i'm". Both neighbours must exist.
    const bool lone_i = (c == 'i' || c == 'I') && prev && (is_whitespace(*prev) || *prev == '(' || *prev == '"') &&
                        next && (is_whitespace(*next) || *next == '\'');

    enum class Out { Upper, Lower, Same } what = Out::Same;
    switch (mode) {
      case Mode::Upper: what = Out::Upper; break;
      case Mode::Lower: what = Out::Lower; break;
      case Mode::ProperForce: what = word_start ? Out::Upper : Out::Lower; break;
      case Mode::ProperBlend: what = word_start ? Out::Upper : Out::Same; break;
      case Mode::SentenceForce: what = mark || lone_i ? Out::Upper : Out::Lower; break;
      case Mode::SentenceBlend: what = mark || lone_i ? Out::Upper : Out::Same; break;
      // Whatever is not a small letter is lowered, which leaves digits and punctuation as they
      // are.
      case Mode::Invert: what = is_lower_letter(c) ? Out::Upper : Out::Lower; break;
      case Mode::Random: what = (thread_random()() >> 63) ? Out::Upper : Out::Lower; break;
      case Mode::Redact: break;
    }
    if (mode == Mode::Redact) {
      // Line ends survive so that the line structure stays; everything else, tabs included,
      // becomes a three-byte block, so "ab" grows from two bytes to six.
      if (c == '\r' || c == '\n') out.push_back(static_cast<char>(c));
      else append_utf8(out, 0x2588);
    } else if (!current.valid || what == Out::Same) {
      // Copies the source bytes instead of encoding the character again, so undecodable input
      // passes through unaltered.
      out.append(bytes);
    } else {
      push_case_mapping(out, what == Out::Upper ? upper_mapping(c) : lower_mapping(c));
    }

    // The history holds source characters, not converted ones, so the output never influences
    // later decisions.
    prev2 = prev;
    prev = c;
    pos = next_pos;
    current = next_char;
  }
  return out;
}

TextEdit change_case_command(std::string_view text, const ViewSelection& sel, std::string_view name) {
  TextEdit edit;
  std::size_t replaced_length = 0;
  for (const Selection& range : sel.ranges) {
    const std::size_t a = std::min(range.start(), text.size());
    const std::size_t b = std::min(range.end(), text.size());
    if (a == b) continue;
    const std::string_view part = text.substr(a, b - a);
    // A range that does not hold whole, valid characters is left alone.
    bool valid = is_utf8_boundary(text, a) && is_utf8_boundary(text, b);
    // One undecodable character anywhere drops the whole range, not just that character.
    for (std::size_t i = 0; valid && i < part.size();) {
      const Utf8Char c = decode_utf8(part, i);
      valid = c.valid;
      i += c.len;
    }
    if (!valid) continue;
    std::string converted = transform_case(name, part);
    if (converted == part) continue;
    // Read below only when there is a single range, so overwriting it for each of several does no
    // harm.
    replaced_length = converted.size();
    edit.replacements.push_back({a, b, std::move(converted)});
  }
  // Selections may come in any order, while the edit lists its replacements by ascending start.
  std::sort(edit.replacements.begin(), edit.replacements.end(),
            [](const Replacement& x, const Replacement& y) { return x.start < y.start; });
  if (sel.ranges.size() == 1 && name != "REDACT_SELECTION" && !edit.replacements.empty()) {
    const Selection& only = sel.ranges[0];
    // The end is computed from the new length, which may differ from the old. A range 4 to 9 whose
    // text grows to 6 bytes is selected again as 4 to 10.
    const std::size_t start = edit.replacements[0].start;
    const std::size_t end = start + replaced_length;
    edit.selection = only.anchor >= only.caret ? SelectionAfter{SelectionAfter::Kind::Stream, end, start}
                                               : SelectionAfter{SelectionAfter::Kind::Stream, start, end};
  }
  return edit;
}

}  // namespace pellucor
