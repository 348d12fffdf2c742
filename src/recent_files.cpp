/*
 * Keeps a most-recent-first list of paths in a vector owned by the caller and builds the menu text
 * of its entries. Pushing first drops an entry for the same file, so a path reopened moves to the
 * front instead of appearing twice. Menu texts are measured and cut in UTF-16 units although the
 * strings are UTF-8, with cuts falling between characters of valid text. Nothing here touches the
 * file system or holds state of its own.
 */
#include "src/recent_files.h"

#include <algorithm>
#include <optional>

namespace pellucor {

namespace {

// A path of this system: "/" alone separates; "\" is a character of a name.
bool is_separator(char c) { return c == '/'; }

// The next component from `at` on, empty ones and "." skipped; `at` moves past it.
std::optional<std::string_view> next_component(std::string_view path, size_t& at) {
  // After the last component `at` is size() + 1, so the end must be tested with "<", not equality.
  while (at < path.size()) {
    size_t end = at;
    while (end < path.size() && !is_separator(path[end])) ++end;
    std::string_view part = path.substr(at, end - at);
    at = end + 1;
    if (!part.empty() && part != ".") return part;
  }
  return std::nullopt;
}

// The last component, empty ones and "." skipped; empty for none.
std::string_view last_component(std::string_view path) {
  // Trailing separators and "." are stepped over: "/a/b/." first yields ".", then "b".
  size_t end = path.size();
  while (end > 0) {
    size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") return part;
    end = start > 0 ? start - 1 : 0;
  }
  return {};
}

// Units of the UTF-8 sequence starting with this byte (a stray byte counts 1).
size_t sequence_length(unsigned char b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }
// Four-byte sequences encode characters above U+FFFF, which take a surrogate pair in UTF-16.
size_t sequence_units(unsigned char b) { return b >= 0xF0 ? 2 : 1; }

}  // namespace

// A purely textual comparison: ".." is not resolved, so "a/../b" and "b" differ, and an absolute
// path never equals a relative one.
bool same_file_path(std::string_view a, std::string_view b) {
  bool rooted_a = !a.empty() && is_separator(a[0]);
  bool rooted_b = !b.empty() && is_separator(b[0]);
  if (rooted_a != rooted_b) return false;
  // Opening many files compares each against every open document: the file
  // names first, then component by component, without copies.
  if (last_component(a) != last_component(b)) return false;
  size_t at_a = 0, at_b = 0;
  for (;;) {
    auto pa = next_component(a, at_a), pb = next_component(b, at_b);
    // Both must run out together: "a" and "a/a" share their last and first components and are only
    // told apart here.
    if (!pa || !pb) return !pa && !pb;
    if (*pa != *pb) return false;
  }
}

void push_recent_file(RecentFiles& list, std::string_view path, size_t limit) {
  size_t max = std::min(limit, kRecentMax);
  if (list.size() >= max) list.resize(max);
  if (path.empty() || limit == 0) return;
  // Removal comes before the size test, so re-pushing a listed path frees its own slot and id
  // instead of pushing out the oldest entry.
  remove_recent_file(list, path);
  int32_t id;
  // `max` is at least 1 here because limit 0 has returned, so a full list has a back() to take.
  // Its id passes to the new entry. With fewer than 30 entries the lowest free id is at most 41028
  // + 29 = 41057.
  if (list.size() >= max) {
    id = list.back().id;
    list.pop_back();
  } else {
    id = kFirstRecentId;
    while (std::any_of(list.begin(), list.end(), [&](const RecentFile& r) { return r.id == id; })) ++id;
  }
  list.insert(list.begin(), RecentFile{id, std::string(path)});
}

void remove_recent_file(RecentFiles& list, std::string_view path) {
  std::erase_if(list, [&](const RecentFile& r) { return same_file_path(r.path, path); });
}

void free_recent_entries(RecentFiles& list) { list.clear(); }

RecentFiles read_recent_files(const std::vector<std::string>& paths) {
  RecentFiles list;
  // Ids follow the pushing order: three different paths get 41030, 41029 and 41028 from front to
  // back.
  size_t n = std::min(paths.size(), kRecentMax);
  // Pushing from the oldest up leaves a path stored twice at its first place.
  for (size_t i = n; i-- > 0;) push_recent_file(list, paths[i], kRecentMax);
  return list;
}

std::vector<std::string> recent_paths(const RecentFiles& list) {
  std::vector<std::string> out;
  for (const RecentFile& r : list) out.push_back(r.path);
  return out;
}

size_t utf16_length(std::string_view text) {
  size_t units = 0;
  // A sequence cut off at the end can carry `i` past size(); the "<" test still ends the loop.
  for (size_t i = 0; i < text.size(); i += sequence_length(static_cast<unsigned char>(text[i])))
    units += sequence_units(static_cast<unsigned char>(text[i]));
  return units;
}

std::string_view utf16_prefix(std::string_view text, size_t units) {
  size_t i = 0, used = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    size_t u = sequence_units(b);
    // A two-unit character with one unit left is dropped whole, so the result may be one unit
    // short of the limit.
    if (used + u > units) break;
    used += u;
    i = std::min(text.size(), i + sequence_length(b));
  }
  return text.substr(0, i);
}

std::string_view utf16_suffix(std::string_view text, size_t units) {
  // Character starts from the back; continuation bytes (10xxxxxx) never start one.
  size_t start = text.size(), used = 0;
  size_t i = text.size();
  while (i > 0) {
    size_t j = i - 1;
    while (j > 0 && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && i - j < 4) --j;
    size_t u = sequence_units(static_cast<unsigned char>(text[j]));
    if (used + u > units) break;
    used += u;
    start = j;
    i = j;
  }
  return text.substr(start);
}

std::string replace_text(std::string_view text, char character, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == character)
      out += replacement;
    else
      out += c;
  }
  return out;
}

std::string shorten_path_text(std::string_view text, size_t limit) {
  size_t length = utf16_length(text);
  // A text of exactly `limit` units is already shortened. Below 4 there is no room for "..." plus
  // a character, so only dots are returned.
  if (length < limit) return std::string(text);
  if (limit < 4) return std::string(limit, '.');
  // "/" alone separates; a backslash is a character of a name.
  size_t cut = text.find_last_of('/');
  if (cut == std::string_view::npos) return std::string(utf16_prefix(text, limit - 3)) + "...";
  std::string_view tail = text.substr(cut);
  size_t t = utf16_length(tail);
  // The tail keeps its "/": "/home/ana/notes.txt" at limit 16 has a tail of 10 units, leaving 3
  // for the start, which gives "/ho.../notes.txt".
  if (t + 3 <= limit) return std::string(utf16_prefix(text, limit - t - 3)) + "..." + std::string(tail);
  std::string out = "...";
  out += tail[0];
  // Seven units go to the two "..." and the "/": the same path at limit 10 becomes ".../not...".
  // For limits 4 to 6 the closing dots shrink to 0, 1 or 2.
  out += utf16_prefix(tail.substr(1), limit >= 7 ? limit - 7 : 0);
  out += std::string_view("...").substr(0, std::min<size_t>(limit - 4, 3));
  return out;
}

std::string recent_files_menu_items(size_t index, std::string_view path_text, int32_t length) {
  std::string body;
  if (length > 0) {
    body = shorten_path_text(path_text, static_cast<size_t>(length));
  } else {
    std::string_view whole = path_text;
    if (length == 0) {
      size_t cut = whole.find_last_of('/');
      if (cut != std::string_view::npos) whole = whole.substr(cut + 1);
    }
    // Longer texts come to at most 127 + 3 + 130 = 260 units.
    if (utf16_length(whole) < 260)
      body = whole;
    else
      body = std::string(utf16_prefix(whole, 127)) + "..." + std::string(utf16_suffix(whole, 130));
  }
  // Doubled after shortening, so no cut can split a "&&" pair; the body may therefore exceed
  // `length`.
  body = replace_text(body, '&', "&&");
  size_t n = index + 1;
  // The "&" stands before the last digit: index 0 gives "&1", index 9 "1&0", index 29 "3&0".
  std::string number = n < 10 ? "&" + std::to_string(n) : std::to_string(n / 10) + "&" + std::to_string(n % 10);
  return number + ": " + body;
}

}  // namespace pellucor
