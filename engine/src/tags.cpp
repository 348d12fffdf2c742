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

std::vector<Tag> scan_tags(std::string_view text, std::string_view language) {
  std::vector<Tag> tags;
  const bool exact = language == "xml";
  const bool percent = language == "asp" || language == "jsp";
  if (!exact && !percent && language != "php" && language != "html") return tags;
  std::unordered_map<std::string, std::vector<size_t>> open;
  size_t pos = 0;
  for (;;) {
    const size_t lt = text.find('<', pos);
    if (lt == std::string_view::npos || tags.size() >= max_scanned_tags) break;
    // Comments, CDATA, processing instructions, server blocks and declarations.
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
      if (t == std::string_view::npos) break;
      pos = t + terminator.size();
      continue;
    }
    const bool closing = lt + 1 < text.size() && text[lt + 1] == '/';
    const size_t name_start = lt + 1 + (closing ? 1 : 0);
    size_t name_end = name_start;
    while (name_end < text.size() && !ends_name(text[name_end])) ++name_end;
    if (name_end == name_start || name_end >= text.size()) {
      pos = name_start;
      continue;
    }
    // Find the ">" that ends the tag, skipping quoted runs.
    size_t p = name_end;
    char quote = 0;
    bool restart = false;
    for (; p < text.size(); ++p) {
      const char c = text[p];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '<') {
        restart = true;
        break;
      } else if (c == '>') {
        break;
      }
    }
    if (p >= text.size()) break;
    if (restart) {
      pos = p;
      continue;
    }
    std::string name(text.substr(name_start, name_end - name_start));
    if (!exact) name = lower(name);
    Tag tag;
    tag.start = lt;
    tag.name_end = name_end;
    tag.end = p + 1;
    const size_t index = tags.size();
    if (closing) {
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
      const bool self_closing = text[p - 1] == '/' && p - 1 >= name_end;
      if (self_closing) {
        tag.paired = true;
        tag.partner = index;
      } else {
        open[name].push_back(index);
      }
      tag.attributes = scan_tag_attributes(text, name_end, self_closing ? p - 1 : p);
    }
    tags.push_back(std::move(tag));
    pos = p + 1;
  }
  return tags;
}

TagHighlight find_tag_highlight(const std::vector<Tag>& tags, size_t caret) {
  TagHighlight out;
  const auto it = std::upper_bound(tags.begin(), tags.end(), caret, [](size_t c, const Tag& t) { return c < t.end; });
  if (it == tags.end() || it->start >= caret || !it->paired) return out;
  const size_t index = static_cast<size_t>(it - tags.begin());
  const Tag& first = tags[std::min(index, it->partner)];
  const Tag& later = tags[std::max(index, it->partner)];
  const bool self_closing = &first == &later;
  const size_t tail = self_closing ? 2 : 1;  // "/>" or ">"
  if (first.end == first.name_end + tail) {
    out.ranges.emplace_back(first.start, first.end);
  } else {
    out.ranges.emplace_back(first.start, first.name_end);
    out.ranges.emplace_back(first.end - tail, first.end);
  }
  if (!self_closing) {
    if (out.ranges.back().second == later.start)
      out.ranges.back().second = later.end;
    else
      out.ranges.emplace_back(later.start, later.end);
    out.pair = true;
    out.open_start = first.start;
    out.close_last = later.end - 1;
  }
  out.attributes = first.attributes;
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
