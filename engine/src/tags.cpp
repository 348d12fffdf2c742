#include "engine/src/tags.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace pellucor {

namespace {

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool ends_name(char c) { return is_space(c) || c == '"' || c == '\'' || c == '/' || c == '<' || c == '>'; }

bool starts_with(std::string_view text, size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

std::string lower(std::string_view s) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size()))).toLower().toUTF8String(out);
  return out;
}

std::string utf8(char32_t c) {
  std::string out;
  icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
  return out;
}

}  // namespace

std::vector<ByteRange> scan_tag_attributes(std::string_view text, size_t from, size_t to) {
  std::vector<ByteRange> out;
  to = std::min(to, text.size());
  size_t p = from;
  auto skip_space = [&] {
    while (p < to && is_space(text[p])) ++p;
  };
  while (p < to) {
    skip_space();
    if (p >= to) break;
    const size_t name = p;
    while (p < to && !is_space(text[p]) && text[p] != '=') ++p;
    skip_space();
    if (p >= to || text[p] != '=') {
      if (p == name) ++p;  // a stray character that is neither name nor "="
      continue;
    }
    ++p;
    skip_space();
    if (p >= to) break;
    if (text[p] == '"' || text[p] == '\'') {
      const size_t close = text.find(text[p], p + 1);
      if (close == std::string_view::npos || close >= to) break;
      p = close + 1;
    } else {
      while (p < to && !is_space(text[p])) ++p;
    }
    out.emplace_back(name, p);
  }
  return out;
}

namespace {

// One step of the scan from `pos`: a tag found, something skipped (comment,
// CDATA, processing instruction, server block, declaration, a "<" that starts
// no tag), the end of the scan, or, when `text` stops before the document
// does (`whole` false), the need to see more of it.
struct ScanStep {
  enum Kind { tag, skipped, stop, more } kind = stop;
  size_t next = 0;  // where the scan goes on
  size_t start = 0, name_start = 0, name_end = 0, end = 0;
  bool closing = false, self_closing = false;
};

ScanStep scan_step(std::string_view text, size_t pos, bool percent, bool whole) {
  ScanStep step;
  const auto out_of_text = [&] {
    step.kind = whole ? ScanStep::stop : ScanStep::more;
    return step;
  };
  const size_t lt = text.find('<', pos);
  if (lt == std::string_view::npos) return out_of_text();
  if (!whole && text.size() - lt < 9) return out_of_text();  // too short to tell the constructs apart
  std::string_view terminator;
  if (starts_with(text, lt, "<!--"))
    terminator = "-->";
  else if (starts_with(text, lt, "<![CDATA["))
    terminator = "]]>";
  else if (starts_with(text, lt, "<?"))
    terminator = "?>";
  else if (percent && starts_with(text, lt, "<%"))
    terminator = "%>";
  else if (starts_with(text, lt, "<!"))
    terminator = ">";
  if (!terminator.empty()) {
    const size_t t = text.find(terminator, lt);
    if (t == std::string_view::npos) return out_of_text();
    step.kind = ScanStep::skipped;
    step.next = t + terminator.size();
    return step;
  }
  step.closing = lt + 1 < text.size() && text[lt + 1] == '/';
  step.name_start = lt + 1 + (step.closing ? 1 : 0);
  size_t name_end = step.name_start;
  while (name_end < text.size() && !ends_name(text[name_end])) ++name_end;
  if (name_end >= text.size() && !whole) return out_of_text();
  if (name_end == step.name_start || name_end >= text.size()) {
    step.kind = ScanStep::skipped;
    step.next = step.name_start;
    return step;
  }
  // The ">" that ends the tag, past quoted runs; a "<" outside them starts over.
  size_t p = name_end;
  char quote = 0;
  for (; p < text.size(); ++p) {
    const char c = text[p];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '<' || c == '>') {
      break;
    }
  }
  if (p >= text.size()) return out_of_text();
  if (text[p] == '<') {
    step.kind = ScanStep::skipped;
    step.next = p;
    return step;
  }
  step.kind = ScanStep::tag;
  step.start = lt;
  step.name_end = name_end;
  step.end = p + 1;
  step.next = p + 1;
  step.self_closing = !step.closing && text[p - 1] == '/' && p - 1 >= name_end;
  return step;
}

bool scanned_language(std::string_view language) {
  return language == "xml" || language == "php" || language == "asp" || language == "jsp" || language == "html";
}

std::string tag_name(std::string_view text, const ScanStep& step, bool exact) {
  std::string name(text.substr(step.name_start, step.name_end - step.name_start));
  return exact ? name : lower(name);
}

// The marked ranges of a tag pair (the same tag twice when self-closing).
TagHighlight highlight_pair(size_t first_start, size_t first_name_end, size_t first_end, size_t later_start,
                            size_t later_end, bool self_closing) {
  TagHighlight out;
  const size_t tail = self_closing ? 2 : 1;  // "/>" or ">"
  if (first_end == first_name_end + tail) {
    out.ranges.emplace_back(first_start, first_end);
  } else {
    out.ranges.emplace_back(first_start, first_name_end);
    out.ranges.emplace_back(first_end - tail, first_end);
  }
  if (!self_closing) {
    if (out.ranges.back().second == later_start)
      out.ranges.back().second = later_end;
    else
      out.ranges.emplace_back(later_start, later_end);
    out.pair = true;
    out.open_start = first_start;
    out.close_last = later_end - 1;
  }
  return out;
}

}  // namespace

std::vector<Tag> scan_tags(std::string_view text, std::string_view language) {
  std::vector<Tag> tags;
  if (!scanned_language(language)) return tags;
  const bool exact = language == "xml";
  const bool percent = language == "asp" || language == "jsp";
  std::unordered_map<std::string, std::vector<size_t>> open;
  size_t pos = 0;
  while (tags.size() < max_scanned_tags) {
    const ScanStep step = scan_step(text, pos, percent, true);
    if (step.kind == ScanStep::stop) break;
    pos = step.next;
    if (step.kind != ScanStep::tag) continue;
    const std::string name = tag_name(text, step, exact);
    Tag tag;
    tag.start = step.start;
    tag.name_end = step.name_end;
    tag.end = step.end;
    const size_t index = tags.size();
    if (step.closing) {
      auto it = open.find(name);
      if (it != open.end() && !it->second.empty()) {
        const size_t partner = it->second.back();
        it->second.pop_back();
        tags[partner].paired = true;
        tags[partner].partner = index;
        tag.paired = true;
        tag.partner = partner;
      }
    } else {
      if (step.self_closing) {
        tag.paired = true;
        tag.partner = index;
      } else {
        open[name].push_back(index);
      }
      tag.attributes = scan_tag_attributes(text, step.name_end, step.end - (step.self_closing ? 2 : 1));
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

TagHighlight find_tag_highlight(const std::vector<Tag>& tags, size_t caret) {
  const auto it = std::upper_bound(tags.begin(), tags.end(), caret, [](size_t c, const Tag& t) { return c < t.end; });
  if (it == tags.end() || it->start >= caret || !it->paired) return {};
  const size_t index = static_cast<size_t>(it - tags.begin());
  const Tag& first = tags[std::min(index, it->partner)];
  const Tag& later = tags[std::max(index, it->partner)];
  TagHighlight out = highlight_pair(first.start, first.name_end, first.end, later.start, later.end, &first == &later);
  out.attributes = first.attributes;
  return out;
}

namespace {

// Bytes a re-scan reads first. A step that needs more (a comment or a quoted
// run left open) reads the rest of the text at once rather than growing by halves.
constexpr size_t kFirstWindow = 65536;

// Scans from `pos` into `out` while the index holds fewer than the most tags
// (`before` of them ahead of `out`). `join` is asked about every tag found and
// ends the scan when it says the old list goes on from there. Sets the stop
// and capped fields of the index unless a join ends the scan.
template <typename Join>
bool scan_into(TagIndex& index, const TagTextReader& read, size_t length, size_t pos, size_t before,
               std::vector<IndexedTag>& out, Join join) {
  const bool exact = index.language == "xml";
  const bool percent = index.language == "asp" || index.language == "jsp";
  size_t window = kFirstWindow;
  while (pos < length || pos == 0) {
    const size_t base = pos, to = std::min(length, base + window);
    const std::string_view text = read(base, to);
    const bool whole = to == length;
    size_t at = 0;
    for (;;) {
      if (before + out.size() >= max_scanned_tags) {
        index.stop = base + at;
        index.capped = true;
        return false;
      }
      const ScanStep step = scan_step(text, at, percent, whole);
      if (step.kind == ScanStep::stop) {
        index.stop = base + at;
        index.capped = false;
        return false;
      }
      if (step.kind == ScanStep::more) break;
      at = step.next;
      if (step.kind != ScanStep::tag) continue;
      if (join(base + step.start)) return true;
      const std::string name = tag_name(text, step, exact);
      const auto [it, added] = index.names.try_emplace(name, static_cast<uint32_t>(index.names.size()));
      const IndexedTag::Kind kind = step.closing        ? IndexedTag::closing
                                    : step.self_closing ? IndexedTag::self_closing
                                                        : IndexedTag::opening;
      out.push_back(IndexedTag{base + step.start, base + step.name_end, base + step.end, it->second, kind});
    }
    // The window ended inside a step: read on from where that step began.
    if (at == 0) window = length;
    pos = base + at;
  }
  index.stop = pos;
  index.capped = false;
  return false;
}

// The partner of tags[i]: the closing tag of an opening one is the first
// later tag of its name that closes more than opened since, and a closing
// tag's opening one the same backwards (a closing tag that found none open
// has every earlier opening tag closed before it, so none is counted short).
std::optional<size_t> partner_of(const std::vector<IndexedTag>& tags, size_t i) {
  const IndexedTag& tag = tags[i];
  if (tag.kind == IndexedTag::self_closing) return i;
  size_t depth = 0;
  if (tag.kind == IndexedTag::opening) {
    for (size_t j = i + 1; j < tags.size(); ++j) {
      if (tags[j].name != tag.name) continue;
      if (tags[j].kind == IndexedTag::opening) ++depth;
      else if (tags[j].kind == IndexedTag::closing && depth-- == 0) return j;
    }
    return std::nullopt;
  }
  for (size_t k = i; k-- > 0;) {
    if (tags[k].name != tag.name) continue;
    if (tags[k].kind == IndexedTag::closing) ++depth;
    else if (tags[k].kind == IndexedTag::opening && depth-- == 0) return k;
  }
  return std::nullopt;
}

}  // namespace

TagIndex index_tags(const TagTextReader& read, size_t length, std::string_view language) {
  TagIndex index;
  index.language = std::string(language);
  if (scanned_language(language)) scan_into(index, read, length, 0, 0, index.tags, [](size_t) { return false; });
  return index;
}

void update_tag_index(TagIndex& index, const TagTextReader& read, size_t length, size_t from, size_t removed,
                      size_t inserted) {
  // Past the most tags nothing read changed.
  if (!scanned_language(index.language) || (index.capped && from >= index.stop)) return;
  std::vector<IndexedTag>& tags = index.tags;
  const size_t old_end = from + removed, new_end = from + inserted;
  const auto shifted = [&](size_t at) { return at - removed + inserted; };
  // Tags that end before the change stay; the scan goes on after the last of them.
  const size_t kept = static_cast<size_t>(
      std::partition_point(tags.begin(), tags.end(), [&](const IndexedTag& t) { return t.end <= from; }) - tags.begin());
  const size_t first_after = static_cast<size_t>(
      std::partition_point(tags.begin() + kept, tags.end(), [&](const IndexedTag& t) { return t.start < old_end; }) -
      tags.begin());
  const bool was_capped = index.capped;
  const size_t old_stop = index.stop;
  size_t rejoin = tags.size();
  std::vector<IndexedTag> found;
  const bool joined = scan_into(index, read, length, kept ? tags[kept - 1].end : 0, kept, found, [&](size_t start) {
    if (start < new_end) return false;
    const size_t old = start - inserted + removed;
    const auto it = std::lower_bound(tags.begin() + first_after, tags.end(), old,
                                     [](const IndexedTag& t, size_t s) { return t.start < s; });
    if (it == tags.end() || it->start != old) return false;
    rejoin = static_cast<size_t>(it - tags.begin());
    return true;
  });
  if (!joined) rejoin = tags.size();
  tags.erase(tags.begin() + kept, tags.begin() + rejoin);
  tags.insert(tags.begin() + kept, found.begin(), found.end());
  if (!joined) return;
  for (size_t i = kept + found.size(); i < tags.size(); ++i) {
    tags[i].start = shifted(tags[i].start);
    tags[i].name_end = shifted(tags[i].name_end);
    tags[i].end = shifted(tags[i].end);
  }
  index.stop = shifted(old_stop);
  index.capped = was_capped;
  if (tags.size() > max_scanned_tags) {
    tags.resize(max_scanned_tags);
    index.stop = tags.back().end;
    index.capped = true;
  } else if (was_capped && tags.size() < max_scanned_tags) {
    std::vector<IndexedTag> more;
    scan_into(index, read, length, index.stop, tags.size(), more, [](size_t) { return false; });
    tags.insert(tags.end(), more.begin(), more.end());
  }
}

TagHighlight find_tag_highlight(const TagIndex& index, const TagTextReader& read, size_t caret) {
  const std::vector<IndexedTag>& tags = index.tags;
  const auto it =
      std::upper_bound(tags.begin(), tags.end(), caret, [](size_t c, const IndexedTag& t) { return c < t.end; });
  if (it == tags.end() || it->start >= caret) return {};
  const size_t index_at = static_cast<size_t>(it - tags.begin());
  const std::optional<size_t> partner = partner_of(tags, index_at);
  if (!partner) return {};
  const IndexedTag& first = tags[std::min(index_at, *partner)];
  const IndexedTag& later = tags[std::max(index_at, *partner)];
  const bool self_closing = &first == &later;
  TagHighlight out = highlight_pair(first.start, first.name_end, first.end, later.start, later.end, self_closing);
  const std::string_view text = read(first.start, first.end);
  for (const auto& [s, e] : scan_tag_attributes(text, first.name_end - first.start,
                                                first.end - first.start - (self_closing ? 2 : 1)))
    out.attributes.emplace_back(first.start + s, first.start + e);
  return out;
}

std::optional<std::string> closing_tag_for(std::string_view text, size_t caret, bool html) {
  if (caret == 0 || caret > text.size() || text[caret - 1] != '>') return std::nullopt;
  const size_t gt = caret - 1;
  if (gt >= 1 && text[gt - 1] == '/') return std::nullopt;
  if (gt >= 2 && text.compare(gt - 2, 2, "--") == 0) return std::nullopt;
  const size_t lt = text.rfind('<', gt);
  if (lt == std::string_view::npos || lt + 1 == gt) return std::nullopt;
  // The name runs to the first white-space character or the ">".
  size_t p = lt + 1;
  while (p < gt) {
    int32_t i = static_cast<int32_t>(p);
    UChar32 c;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(gt), c);
    if (c >= 0 && u_isUWhiteSpace(c)) break;
    p = static_cast<size_t>(i);
  }
  const std::string_view name = text.substr(lt + 1, p - lt - 1);
  if (name.empty() || name.size() > 253 || name[0] == '/' || name[0] == '?' || name.starts_with("!--"))
    return std::nullopt;
  if (html) {
    static constexpr std::array<std::string_view, 16> void_elements{
        "area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param", "source",
        "track", "wbr", "!doctype"};
    const std::string l = lower(name);
    if (std::find(void_elements.begin(), void_elements.end(), l) != void_elements.end()) return std::nullopt;
  }
  return "</" + std::string(name) + ">";
}

std::optional<ByteRange> find_delimited_span(std::string_view text, size_t position, char32_t open, char32_t close) {
  if (position >= text.size()) return std::nullopt;
  const std::string o = utf8(open), c = utf8(close);
  if (open == close) {
    const bool escapes = open == '"';
    std::optional<size_t> start;
    for (size_t p = text.find(o); p != std::string_view::npos; p = text.find(o, p + o.size())) {
      if (escapes && p > 0 && text[p - 1] == '\\') continue;
      // A quote exactly at the position both opens and ends: the start lies
      // beyond the end, and the caller's selection takes the quote itself.
      if (p <= position) start = p + o.size();
      if (p >= position) return start ? std::optional<ByteRange>(ByteRange{*start, p}) : std::nullopt;
    }
    return std::nullopt;
  }
  std::vector<size_t> stack;
  for (size_t p = 0; p < text.size();) {
    if (text.compare(p, o.size(), o) == 0) {
      stack.push_back(p);
      p += o.size();
    } else if (text.compare(p, c.size(), c) == 0) {
      if (!stack.empty()) {
        const size_t opened = stack.back();
        stack.pop_back();
        if (p >= position && opened <= position) return ByteRange{opened + o.size(), p};
      }
      p += c.size();
    } else {
      ++p;
    }
  }
  return std::nullopt;
}

}  // namespace pellucor
