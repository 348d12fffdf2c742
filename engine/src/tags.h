// Markup structure over UTF-8 text: matching tags, the closing tag to insert
// after a typed ">", and the span between two delimiters. Pure functions over
// byte offsets; the callers apply the results to a view.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellucor {

using ByteRange = std::pair<size_t, size_t>;

struct Tag {
  bool paired = false;
  size_t partner = 0;  // own index for a self-closing tag; meaningful when paired
  std::vector<ByteRange> attributes;
  size_t start = 0;     // the "<"
  size_t name_end = 0;  // just after the name
  size_t end = 0;       // just after the ">"
};

struct TagHighlight {
  bool pair = false;
  size_t open_start = 0;
  size_t close_last = 0;  // the ">" of the later tag
  std::vector<ByteRange> ranges;
  std::vector<ByteRange> attributes;
};

inline constexpr size_t max_scanned_tags = 300000;

// Tags of an "xml", "php", "asp", "jsp" or "html" text, in text order; names
// pair exactly for "xml" and regardless of letter case for the others. Any
// other language gives no tags.
std::vector<Tag> scan_tags(std::string_view text, std::string_view language);
std::vector<ByteRange> scan_tag_attributes(std::string_view text, size_t from, size_t to);
TagHighlight find_tag_highlight(const std::vector<Tag>& tags, size_t caret);
// The closing tag for the opening tag just closed by the ">" before `caret`;
// with `html`, none for the void elements (br, img, ...).
std::optional<std::string> closing_tag_for(std::string_view text, size_t caret, bool html);
// The innermost span between `open` and `close` around `position`.
std::optional<ByteRange> find_delimited_span(std::string_view text, size_t position, char32_t open, char32_t close);

}  // namespace pellucor
