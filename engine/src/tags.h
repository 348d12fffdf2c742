// Markup structure over UTF-8 text: matching tags, the closing tag to insert
// after a typed ">", and the span between two delimiters. Pure functions over
// byte offsets; the callers apply the results to a view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The same tags kept across edits: each change re-scans from the last tag that
// ends before it, or from the last checkpoint before it, until the scan meets
// an unchanged tag again or reaches a checkpoint past the change where it
// stands as it stood before. Partners and attributes are worked out when
// asked for, at the caret.
struct IndexedTag {
  enum Kind : uint8_t { opening, closing, self_closing };
  size_t start = 0, name_end = 0, end = 0;
  uint32_t name = 0;  // index into the names met so far
  Kind kind = opening;
};
// Where the scan stood at an offset: between constructs, just past a "<" it
// had not told apart yet, inside a comment or other construct skipped whole,
// inside a tag's name, or further on in a tag (inside quotes or not).
struct TagCheckpoint {
  enum Mode : uint8_t { text, opened, construct, name, tag };
  size_t at = 0;
  size_t start = 0;     // the "<" of what it stood in
  size_t name_end = 0;  // tag: just after the name
  Mode mode = text;
  uint8_t detail = 0;    // construct: which one; tag: the quote it stood in, or 0
  bool closing = false;  // name, tag: a closing tag
};
inline constexpr size_t tag_checkpoint_spacing = 65536;
struct TagIndex {
  std::string language;
  std::vector<IndexedTag> tags;
  size_t stop = 0;      // with `capped`: just after the last tag kept
  bool capped = false;  // ended by max_scanned_tags, not by the text
  std::unordered_map<std::string, uint32_t> names;
  // About every `spacing` bytes (never much more than twice that apart) up
  // to where the scan ended, in text order; the scan reads the text in
  // pieces of about that size.
  std::vector<TagCheckpoint> checkpoints;
  size_t spacing = tag_checkpoint_spacing;
};
// Bytes [from, to) of the text, in one piece.
using TagTextReader = std::function<std::string_view(size_t from, size_t to)>;
TagIndex index_tags(const TagTextReader& read, size_t length, std::string_view language,
                    size_t spacing = tag_checkpoint_spacing);
// After the bytes [from, from + removed) became `inserted` bytes; `length` is
// the new length of the text.
void update_tag_index(TagIndex& index, const TagTextReader& read, size_t length, size_t from, size_t removed,
                      size_t inserted);
// What find_tag_highlight gives for the tags of the same text.
TagHighlight find_tag_highlight(const TagIndex& index, const TagTextReader& read, size_t caret);
// The closing tag for the opening tag just closed by the ">" before `caret`;
// with `html`, none for the void elements (br, img, ...).
std::optional<std::string> closing_tag_for(std::string_view text, size_t caret, bool html);
// The innermost span between `open` and `close` around `position`.
std::optional<ByteRange> find_delimited_span(std::string_view text, size_t position, char32_t open, char32_t close);

}  // namespace pellucor
