/*
 * Turns a filter text into compiled wildcards and tests file and folder names against them.
 * Parsing cuts the text into entries, reads each entry's prefix to choose its list, and compiles
 * the rest into an anchored PCRE2 pattern. The accept and exclude tests then only read those
 * lists, so a filter set is built once and asked for many names.
 */
#include "src/file_filters.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <unicode/uchar.h>

#include "src/search_utf8.h"

namespace pellucor {
namespace {

// Splits at runs of Unicode white space.
std::vector<std::string_view> split_entries(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  size_t entry = std::string_view::npos;
  while (i < text.size()) {
    UChar32 cp;
    const size_t at = i;
    // Ill-formed UTF-8 gives a negative code point, which counts as non-space, so stray bytes stay
    // inside their entry.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, text.size(), cp);
    const bool space = cp >= 0 && u_isUWhiteSpace(cp);
    if (space && entry != std::string_view::npos) {
      out.push_back(text.substr(entry, at - entry));
      entry = std::string_view::npos;
    } else if (!space && entry == std::string_view::npos) {
      entry = at;
    }
  }
  if (entry != std::string_view::npos) out.push_back(text.substr(entry));
  return out;
}

}  // namespace

bool NamePattern::matches(std::string_view name) const {
  // A default-constructed pattern has nothing compiled and matches no name.
  if (!pattern_) return false;
  // Stars alone take every name PCRE2 can read as UTF-8.
  if (every_name_ && utf8_is_valid(name)) return true;
  size_t s = 0;
  size_t e = 0;
  return pcre2_find(*pattern_, name, 0, s, e) > 0;
}

Result<NamePattern> wildcard_to_regex(std::string_view wildcard) {
  // Taken literally, "*.*" would demand a dot and miss "Makefile". Only this exact text is
  // widened: "a*.*" still needs its dot.
  if (wildcard == "*.*") wildcard = "*";
  std::string body;
  body.reserve(wildcard.size() * 2);
  for (char c : wildcard) {
    if (c == '*')
      body += ".*";
    else if (c == '?')
      body += '.';
    else {
      if (is_pattern_meta(c)) body += '\\';
      body += c;
    }
  }
  // "." covers line breaks too and "$" only the very end: names are matched
  // whole, whatever bytes they hold.
  auto compiled = compile_pcre2("(?i)^" + body + "$",
                                PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY);
  if (!compiled) return compiled.error();
  NamePattern p;
  p.pattern_ = std::move(*compiled);
  // An empty wildcard also has no character other than a star, but its regex "^$" fits only an
  // empty name, so it must not get the shortcut.
  p.every_name_ = wildcard.find_first_not_of('*') == std::string_view::npos && !wildcard.empty();
  return p;
}

Result<FileFilters> parse_file_filters(std::string_view text) {
  FileFilters filters;
  for (std::string_view entry : split_entries(text)) {
    enum { Include, Exclude, Folder, FolderAnyDepth } kind = Include;
    // The longest prefix is tested first, because "!" also begins the other two. "!+\node_modules"
    // leaves "node_modules", while "!+x" lacks the backslash and excludes files named "+x".
    if (entry.starts_with("!+\\")) {
      kind = FolderAnyDepth;
      entry.remove_prefix(3);
    } else if (entry.starts_with("!\\")) {
      kind = Folder;
      entry.remove_prefix(2);
    } else if (entry.starts_with("!")) {
      kind = Exclude;
      entry.remove_prefix(1);
    }
    auto pattern = wildcard_to_regex(entry);
    // One entry that fails to compile fails the whole text; no partial filter set is returned.
    if (!pattern) return pattern.error();
    switch (kind) {
      case Include: filters.include.push_back(std::move(*pattern)); break;
      case Exclude: filters.exclude.push_back(std::move(*pattern)); break;
      case Folder: filters.exclude_folders.push_back({std::move(*pattern), false}); break;
      case FolderAnyDepth: filters.exclude_folders.push_back({std::move(*pattern), true}); break;
    }
  }
  return filters;
}

Result<FileFilters> compile_file_filter(std::string_view wildcard) {
  auto pattern = wildcard_to_regex(wildcard);
  if (!pattern) return pattern.error();
  FileFilters filters;
  filters.include.push_back(std::move(*pattern));
  return filters;
}

bool FileFilters::accepts_file(std::string_view name) const {
  if (!include.empty()) {
    bool any = false;
    for (const auto& p : include)
      if (p.matches(name)) {
        any = true;
        break;
      }
    if (!any) return false;
  }
  // Exclusion wins over inclusion: with "*.js !*.min.js", "a.min.js" passes the loop above and is
  // refused here.
  for (const auto& p : exclude)
    if (p.matches(name)) return false;
  return true;
}

bool FileFilters::excludes_folder(std::string_view name, size_t depth) const {
  // With "!\build", a "build" at depth 1 is excluded and one at depth 2 is not; "!+\build"
  // excludes both.
  for (const auto& f : exclude_folders)
    if ((depth == 1 || f.recursive) && f.pattern.matches(name)) return true;
  return false;
}

}  // namespace pellucor
