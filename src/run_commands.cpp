/*
 * Turns a typed command line into argument words, renders words in a visible quoted form, keeps a
 * most-recent-first history and divides file names at their last dot. split_run_command and
 * quoted_run_word both walk their text with next_character, which moves the caller's offset past
 * what it read, so bytes that are not valid UTF-8 reach a word unchanged and become escapes only
 * for display. run_review_list joins the quoted forms. No state is kept between calls.
 */
#include "src/run_commands.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>

#include "src/macros.h"
#include "src/shortcuts.h"

namespace pellucor {
namespace {

// One character of the text: its bytes (an invalid byte stands alone) and
// its code point (negative for an invalid byte).
struct Character {
  std::string_view bytes;
  int32_t code = -1;
};

// `at` must be below the text's size, which both calling loops test first. ICU's offsets are
// 32-bit, so the text has to be shorter than 2 GiB.
Character next_character(std::string_view text, size_t& at) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(at);
  const int32_t start = i;
  UChar32 c;
  U8_NEXT(s, i, length, c);
  at = static_cast<size_t>(i);
  return Character{text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)), c};
}

}  // namespace

Result<std::vector<std::string>> split_run_command(std::string_view command, const RunVariables& values) {
  std::vector<std::string> words;
  std::string word;
  // Tells an empty word from no word: `x ""` gives two words, the second empty.
  bool started = false;
  char quote = 0;  // the open quote character, 0 outside quotes
  auto end_word = [&] {
    if (started) words.push_back(std::move(word));
    word.clear();
    started = false;
  };
  size_t at = 0;
  while (at < command.size()) {
    const char c = command[at];
    // Tested before the quotes, so it works inside either kind. Scanning resumes after the ")" and
    // never enters the value: with A holding `x "y`, `$(A)b` is the single word `x "yb`.
    if (c == '$' && at + 1 < command.size() && command[at + 1] == '(') {
      const size_t close = command.find(')', at + 2);
      if (close == std::string_view::npos) return failure_es("Variable sin cierre.");
      const std::string_view name = command.substr(at + 2, close - at - 2);
      auto value = values.find(name);
      if (value == values.end())
        return failure_es("Variable no reconocida: " + std::string(name));
      word += value->second;
      started = true;
      at = close + 1;
      continue;
    }
    // Only the backslash directly before the quote is dropped: `\\"` keeps the first backslash and
    // gives `\"`.
    if (c == '\\' && at + 1 < command.size() && (command[at + 1] == '"' || command[at + 1] == '\'')) {
      word += command[at + 1];
      started = true;
      at += 2;
      continue;
    }
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
        ++at;
        continue;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      started = true;
      ++at;
      continue;
    }
    // Decoded rather than taken as a byte, because white space such as U+3000 is several bytes
    // long.
    const Character ch = next_character(command, at);
    if (quote == 0 && ch.code >= 0 && u_isUWhiteSpace(ch.code)) {
      end_word();
      continue;
    }
    word += ch.bytes;
    started = true;
  }
  if (quote != 0) return failure_es("Hay comillas sin cerrar.");
  end_word();
  if (words.empty() || trim_unicode_space(words.front()).empty())
    return failure_es("Comando no válido.");
  // Checked after expansion, so a NUL brought in by a variable's value is caught too.
  for (const std::string& w : words)
    if (w.find('\0') != std::string::npos) return failure_es("Comando no válido.");
  return words;
}

// For display, not for reading back: split_run_command would keep both halves of a doubled
// backslash.
std::string quoted_run_word(std::string_view word) {
  std::string out = "\"";
  char escape[16];
  size_t at = 0;
  while (at < word.size()) {
    const Character ch = next_character(word, at);
    if (ch.code < 0) {
      for (unsigned char byte : ch.bytes) {
        std::snprintf(escape, sizeof escape, "\\x{%x}", byte);
        out += escape;
      }
    } else if (ch.code == '\\') {
      out += "\\\\";
    } else if (ch.code == '"') {
      out += "\\\"";
    } else if (ch.code == '\t') {
      out += "\\t";
    } else if (ch.code == '\n') {
      out += "\\n";
    } else if (ch.code == '\r') {
      out += "\\r";
    } else if (ch.code == 0) {
      out += "\\0";
    } else if (u_iscntrl(ch.code) || u_charType(ch.code) == U_FORMAT_CHAR || ch.code == 0x2028 ||
               ch.code == 0x2029) {
      // Controls, and the invisible marks that could reorder or hide text.
      std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(ch.code));
      out += escape;
    } else {
      out += ch.bytes;
    }
  }
  out += '"';
  return out;
}

// An empty result means either no words or too long a list; a partial list is never returned. Line
// breaks count too: `a` and `é` make 3 + 1 + 3 = 7 characters.
std::string run_review_list(const std::vector<std::string>& words) {
  std::string list;
  size_t characters = 0;
  for (const std::string& word : words) {
    if (!list.empty()) {
      list += '\n';
      ++characters;
    }
    const std::string quoted = quoted_run_word(word);
    // The quoted form is valid UTF-8: count its code points.
    characters += static_cast<size_t>(
        std::count_if(quoted.begin(), quoted.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
    if (characters > kMaxRunReviewCharacters) return {};
    list += quoted;
  }
  return list;
}

// Erasing first keeps the new entry from being removed with its duplicates: a, b, c with b
// recorded becomes b, a, c. `command` must not refer to an element of `history`, since erasing
// moves the elements.
void record_run_history(std::vector<std::string>& history, const std::string& command) {
  std::erase(history, command);
  history.insert(history.begin(), command);
  if (history.size() > kMaxRunHistory) history.resize(kMaxRunHistory);
}

namespace {

// Where the extension starts: the last dot that is neither the first
// character nor the last one; npos when there is none.
size_t extension_dot(std::string_view name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::string_view::npos;
  return dot;
}

}  // namespace

// Joined to name_extension's result this gives back the whole name. Pass a bare file name: in
// "a.b/c" the folder's dot would be taken.
std::string name_without_extension(std::string_view name) {
  const size_t dot = extension_dot(name);
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string name_extension(std::string_view name) {
  const size_t dot = extension_dot(name);
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

}  // namespace pellucor
