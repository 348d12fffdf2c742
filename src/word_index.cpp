/*
 * Splits text into words, counts them in an index and lists those that continue a prefix. Building
 * the index, updating it and scanning without it all go through one word splitter, so they agree
 * on what a word is and leave out the same long runs. Each distinct word has one count and one
 * sorted key, and both must be added and removed together. An update takes out the words around
 * the change as they stood before it and puts in those that stand there after it, using the extra
 * characters stored when the index was built.
 */
#include "src/word_index.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "src/case_convert.h"
#include "src/transforms.h"

namespace pellucor {

namespace {

bool ascii_word_byte(unsigned char b, std::u32string_view extra) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' ||
         (!extra.empty() && extra.find(b) != std::u32string_view::npos);
}

// Calls `word` with each run of word characters in the text that is shorter
// than kLongWord bytes, until it returns false.
template <typename F>
void for_each_word(std::string_view text, std::u32string_view extra, F&& word) {
  size_t start = 0;
  bool in_word = false;
  size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    bool word_char;
    if (byte < 0x80) {
      word_char = ascii_word_byte(byte, extra);
    } else {
      // An ill-formed sequence is no word character, so it ends the current run.
      const Utf8Char c = decode_utf8(text, pos);
      length = c.len;
      word_char = c.valid && is_completion_word_char(c.cp, extra);
    }
    if (word_char && !in_word) {
      start = pos;
      in_word = true;
    } else if (!word_char && in_word) {
      in_word = false;
      if (pos - start < kLongWord && !word(text.substr(start, pos - start))) return;
    }
    pos += length;
  }
  // A run that reaches the end of the text has no following character to close it, so it is
  // reported here.
  if (in_word && text.size() - start < kLongWord) word(text.substr(start));
}

std::string index_key(std::string_view word) {
  std::string key = lower_case_each(word);
  // "Word" becomes "word", NUL, "Word": keys sort by lower-case form, yet words that differ only
  // in case keep separate keys. NUL can part the two because it is never a word character.
  key.push_back('\0');
  key.append(word);
  return key;
}

void add_word(WordIndex& index, std::string_view word) {
  auto [it, added] = index.counts.try_emplace(std::string(word), 0);
  // Only the first occurrence adds a key; later ones just raise the count.
  if (added) index.keys.insert(index_key(word));
  ++it->second;
}

void remove_word(WordIndex& index, std::string_view word) {
  auto it = index.counts.find(std::string(word));
  if (it == index.counts.end()) return;
  if (--it->second == 0) {
    index.keys.erase(index_key(word));
    index.counts.erase(it);
  }
}

// A run of word characters that fills a whole context of kWordContext bytes
// may go on beyond it: the word it belongs to counts as long.
const std::string& long_run() {
  // The letter x is a word character whatever the extra set, so this text merges with the run
  // beside it, and the splitter then drops the whole as too long.
  static const std::string run(kLongWord, 'x');
  return run;
}

// The run of word characters that ends the text.
std::string_view trailing_run(std::string_view text, std::u32string_view extra, bool& long_word) {
  // A start equal to the text size means that no run is open, so text ending in a non-word
  // character gives an empty run.
  size_t start = text.size(), pos = 0;
  while (pos < text.size()) {
    const Utf8Char c = decode_utf8(text, pos);
    if (!c.valid || !is_completion_word_char(c.cp, extra)) start = text.size();
    else if (start == text.size()) start = pos;
    pos += c.len;
  }
  // A run that reaches the first bytes of a full context (they may be the
  // tail of a character cut off by it) continues before it.
  long_word = text.size() >= kWordContext && start < 4;
  return text.substr(start);
}

// The run of word characters that begins the text.
std::string_view leading_run(std::string_view text, std::u32string_view extra, bool& long_word) {
  size_t pos = 0;
  while (pos < text.size()) {
    const Utf8Char c = decode_utf8(text, pos);
    if (!c.valid || !is_completion_word_char(c.cp, extra)) break;
    pos += c.len;
  }
  // A character cut by the edge leaves up to three bytes unread, so in a context of 260 bytes a
  // run that stops at 257 or later counts as going on.
  long_word = text.size() >= kWordContext && pos + 4 > text.size();
  return text.substr(0, pos);
}

}  // namespace

bool is_completion_word_char(char32_t c, std::u32string_view extra) {
  if (c < 0x80) return ascii_word_byte(static_cast<unsigned char>(c), extra);
  const auto u = static_cast<UChar32>(c);
  return u_hasBinaryProperty(u, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(u) & U_GC_N_MASK) != 0 ||
         extra.find(c) != std::u32string_view::npos;
}

std::u32string decode_word_characters(std::string_view extra) {
  std::u32string out;
  for (size_t pos = 0; pos < extra.size();) {
    const Utf8Char c = decode_utf8(extra, pos);
    // NUL is left out because the index keys use it as their separator.
    if (c.valid && c.cp != 0) out.push_back(c.cp);
    pos += c.len;
  }
  return out;
}

std::string lower_case_each(std::string_view text) {
  // Pure ASCII, the empty text included, is lowered here without the general case conversion.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
  }
  return transform_case("LOWERCASE", text);
}

std::optional<std::string_view> word_before(std::string_view text, std::u32string_view extra) {
  bool long_word = false;
  const std::string_view run = trailing_run(text, extra, long_word);
  // An empty result differs from none: it means that the text does not end in a word character.
  if (long_word) return std::nullopt;
  return run;
}

WordIndex build_word_index(std::string_view text, std::u32string_view extra) {
  WordIndex index;
  index.extra = extra;
  for_each_word(text, extra, [&](std::string_view word) {
    add_word(index, word);
    return true;
  });
  return index;
}

void apply_text_change(WordIndex& index, std::string_view before, std::string_view changed, std::string_view after,
                       bool inserted) {
  bool long_left = false, long_right = false;
  const std::string_view left = trailing_run(before, index.extra, long_left);
  const std::string_view right = leading_run(after, index.extra, long_right);
  // The words that touch the change, without it and with it.
  auto around = [&](std::string_view middle) {
    std::string text;
    if (long_left) text += long_run();
    text.append(left).append(middle).append(right);
    if (long_right) text += long_run();
    return text;
  };
  // Inserting a space inside "foobar" gives the old text "foobar" and the new text "foo bar": one
  // word is removed and two are added. A deletion swaps the roles.
  const std::string old_text = around(inserted ? std::string_view() : changed);
  const std::string new_text = around(inserted ? changed : std::string_view());
  for_each_word(old_text, index.extra, [&](std::string_view word) {
    remove_word(index, word);
    return true;
  });
  for_each_word(new_text, index.extra, [&](std::string_view word) {
    add_word(index, word);
    return true;
  });
}

void index_candidates(const WordIndex& index, std::string_view prefix, bool ignore_case, size_t limit,
                      std::set<std::string>& out) {
  const std::string lower_prefix = lower_case_each(prefix);
  // Keys that share a prefix stand together, so the walk starts at the first and stops at the
  // first mismatch. Entries already in the output count towards the limit, and one beyond it is
  // let in: a limit of 10 ends at 11.
  for (auto it = index.keys.lower_bound(lower_prefix); it != index.keys.end() && out.size() <= limit; ++it) {
    const std::string_view key = *it;
    if (!key.starts_with(lower_prefix)) break;
    // The prefix has already matched, so the search for the separator starts after it.
    const size_t nul = key.find('\0', lower_prefix.size());
    const std::string_view word = key.substr(nul + 1);
    // The lower-case forms begin alike; without `ignore_case` the bytes must too.
    if (word.size() > prefix.size() && (ignore_case || word.starts_with(prefix))) out.emplace(word);
  }
}

void scan_candidates(std::string_view text, std::u32string_view extra, std::string_view prefix, bool ignore_case,
                     size_t limit, std::set<std::string>& out) {
  const std::string lower_prefix = lower_case_each(prefix);
  // The callback adds a word before it tests the limit, so an output that is already over it must
  // be turned away here.
  if (out.size() > limit) return;
  for_each_word(text, extra, [&](std::string_view word) {
    if (word.size() > prefix.size() &&
        (ignore_case ? lower_case_each(word).starts_with(lower_prefix) : word.starts_with(prefix)))
      out.emplace(word);
    // Returning false ends the scan, so the rest of the text is not read.
    return out.size() <= limit;
  });
}

}  // namespace pellucor
