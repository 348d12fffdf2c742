#include "engine/src/tags.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace pellucor {

namespace {

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

bool ends_name(char c) { return is_space(c) || c == '"' || c == '\'' || c == '/' || c == '<' || c == '>'; }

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

// The constructs skipped whole, in the order they are told apart, each from
// its opener up to its terminator (looked for from the opener's "<" on).
struct Construct {
  std::string_view opener, terminator;
};
constexpr Construct kConstructs[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<%", "%>"}, {"<!", ">"}};
constexpr uint8_t kServerBlock = 3;  // only for "asp" and "jsp"

// The longest opener: what the scanner reads past a "<" to tell the
// constructs apart, and so how far past an offset the scan's state there
// may depend on the text.
constexpr size_t kReach = 9;

// A tag as the scanner meets it.
struct FoundTag {
  size_t start = 0, name_start = 0, name_end = 0, end = 0;
  bool closing = false, self_closing = false;
};

size_t name_start_of(const TagCheckpoint& s) { return s.start + 1 + (s.closing ? 1 : 0); }

enum class Ran { paused, stopped, ended };

// Runs the scanner from where `s` stands up to `until`. `text` holds the
// bytes from `base` on: from two before where `s` stands (a terminator may
// begin there) to kReach past `until`, or to the end of the text at `length`.
// `head` is the part of the name of a tag in progress that lies before
// `base`. `on_tag` (tag, name) gets each tag and says whether to go on.
// Paused: `s` stands at `until` (or, when that falls just past a "<" whose
// tag name begins later, where it begins); stopped: the text ended the scan
// (`until` is its end); ended: by `on_tag`.
template <typename OnTag>
Ran run_scanner(TagCheckpoint& s, std::string_view text, size_t base, size_t until, size_t length, bool percent,
                std::string_view head, OnTag&& on_tag) {
  const auto piece = [&](size_t from, size_t to) { return text.substr(from - base, to - from); };
  const auto out_of_text = [&] {
    s.at = std::max(s.at, until);
    return until == length ? Ran::stopped : Ran::paused;
  };
  for (;;) {
    switch (s.mode) {
      case TagCheckpoint::text: {
        const size_t lt = piece(s.at, until).find('<');
        if (lt == std::string_view::npos) return out_of_text();
        s.start = s.at + lt;
        s.mode = TagCheckpoint::opened;
        break;
      }
      case TagCheckpoint::opened: {
        const std::string_view rest = text.substr(s.start - base);
        s.mode = TagCheckpoint::name;
        s.at = s.start;
        // Every opener has one of these after its "<".
        const bool special = rest.size() > 1 && (rest[1] == '!' || rest[1] == '?' || rest[1] == '%');
        for (uint8_t k = 0; special && k < std::size(kConstructs); ++k) {
          if ((k != kServerBlock || percent) && rest.starts_with(kConstructs[k].opener)) {
            s.mode = TagCheckpoint::construct;
            s.detail = k;
            break;
          }
        }
        if (s.mode == TagCheckpoint::name) {
          s.closing = rest.size() > 1 && rest[1] == '/';
          s.at = name_start_of(s);
        }
        break;
      }
      case TagCheckpoint::construct: {
        const std::string_view terminator = kConstructs[s.detail].terminator;
        const size_t from = std::max(s.start, s.at - std::min(s.at, terminator.size() - 1));
        const size_t t = piece(from, until).find(terminator);
        if (t == std::string_view::npos) return out_of_text();
        s.mode = TagCheckpoint::text;
        s.detail = 0;
        s.at = from + t + terminator.size();
        break;
      }
      case TagCheckpoint::name: {
        // An empty name is no tag; a name that runs to the end of the text
        // is none either, and no "<" can follow it.
        size_t p = s.at;
        while (p < until && !ends_name(text[p - base])) ++p;
        if (p >= until) return out_of_text();
        s.at = p;
        if (p == name_start_of(s)) {
          s.mode = TagCheckpoint::text;
        } else {
          s.mode = TagCheckpoint::tag;
          s.name_end = p;
          s.detail = 0;
        }
        break;
      }
      case TagCheckpoint::tag: {
        // The ">" that ends the tag, past quoted runs; a "<" outside them starts over.
        size_t p = s.at;
        char quote = static_cast<char>(s.detail);
        while (p < until) {
          if (quote) {
            const size_t q = piece(p, until).find(quote);
            if (q == std::string_view::npos) {
              p = until;
              break;
            }
            p += q + 1;
            quote = 0;
            continue;
          }
          const char c = text[p - base];
          if (c == '<' || c == '>') break;
          if (c == '"' || c == '\'') quote = c;
          ++p;
        }
        s.detail = static_cast<uint8_t>(quote);
        if (p >= until) return out_of_text();
        s.mode = TagCheckpoint::text;
        s.at = p;
        if (text[p - base] == '<') break;
        s.at = p + 1;
        FoundTag tag;
        tag.start = s.start;
        tag.name_start = name_start_of(s);
        tag.name_end = s.name_end;
        tag.end = p + 1;
        tag.closing = s.closing;
        tag.self_closing = !s.closing && text[p - 1 - base] == '/' && p - 1 >= s.name_end;
        std::string joined;
        std::string_view name;
        if (tag.name_start >= base) {
          name = piece(tag.name_start, tag.name_end);
        } else {
          joined.assign(head);
          if (tag.name_end > base) joined.append(piece(base, tag.name_end));
          name = joined;
        }
        if (!on_tag(tag, name)) return Ran::ended;
        break;
      }
    }
  }
}

bool scanned_language(std::string_view language) {
  return language == "xml" || language == "php" || language == "asp" || language == "jsp" || language == "html";
}

bool server_blocks(std::string_view language) { return language == "asp" || language == "jsp"; }

std::string tag_name(std::string_view name, bool exact) { return exact ? std::string(name) : lower(name); }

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
  std::unordered_map<std::string, std::vector<size_t>> open;
  TagCheckpoint s;
  run_scanner(s, text, 0, text.size(), text.size(), server_blocks(language), {},
              [&](const FoundTag& found, std::string_view found_name) {
                const std::string name = tag_name(found_name, exact);
                Tag tag;
                tag.start = found.start;
                tag.name_end = found.name_end;
                tag.end = found.end;
                const size_t index = tags.size();
                if (found.closing) {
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
                  if (found.self_closing) {
                    tag.paired = true;
                    tag.partner = index;
                  } else {
                    open[name].push_back(index);
                  }
                  tag.attributes =
                      scan_tag_attributes(text, found.name_end, found.end - (found.self_closing ? 2 : 1));
                }
                tags.push_back(std::move(tag));
                return tags.size() < max_scanned_tags;
              });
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

// Reads the text from where `s` stands to kReach past `until` (the part of
// the name of a tag in progress that lies before it first: each read may
// move what the one before it gave) and runs the scanner up to `until`.
template <typename OnTag>
Ran scan_to(TagCheckpoint& s, const TagTextReader& read, size_t length, size_t until, bool percent,
            OnTag&& on_tag) {
  const size_t from = s.at - std::min<size_t>(s.at, 2);
  std::string head;
  if (s.mode == TagCheckpoint::name || s.mode == TagCheckpoint::tag) {
    const size_t name_start = name_start_of(s);
    const size_t name_stop = std::min(from, s.mode == TagCheckpoint::tag ? s.name_end : s.at);
    if (name_start < name_stop) head = read(name_start, name_stop);
  }
  const size_t to = std::min(length, until + kReach);
  return run_scanner(s, read(from, to), from, until, length, percent, head, on_tag);
}

// What is kept of where the scanner stands at `at`.
TagCheckpoint checkpoint_at(const TagCheckpoint& s, size_t at) {
  TagCheckpoint point;
  point.at = at;
  point.mode = s.mode;
  if (s.mode == TagCheckpoint::text) return point;
  point.start = s.start;
  point.detail = s.detail;
  point.closing = s.closing;
  if (s.mode == TagCheckpoint::name && s.at <= name_start_of(s)) point.mode = TagCheckpoint::opened;
  if (s.mode == TagCheckpoint::tag) point.name_end = s.name_end;
  return point;
}

// The scanner standing where a checkpoint says (just past a "<" it has to
// tell apart again from that "<").
TagCheckpoint resume_from(const TagCheckpoint& point) {
  TagCheckpoint s = point;
  if (point.mode == TagCheckpoint::opened) {
    s.mode = TagCheckpoint::text;
    s.at = point.start;
  }
  return s;
}

// From two checkpoints the scan reads the text after them the same way.
bool same_state(const TagCheckpoint& a, const TagCheckpoint& b) {
  return a.mode == b.mode && a.mode != TagCheckpoint::opened && a.detail == b.detail;
}

// The checkpoints an earlier scan left past a change, at their offsets in
// the changed text, where the scan may find itself as it stood then.
struct OldPoints {
  const std::vector<TagCheckpoint>& points;
  size_t next = 0;
  size_t removed = 0, inserted = 0;
  size_t at() const {
    return next < points.size() ? points[next].at - removed + inserted : std::numeric_limits<size_t>::max();
  }
};

// What ended a scan: the end of the text, the most tags, a tag the old list
// holds (`joined`), or a checkpoint of the old scan (`converged`).
enum class ScanEnd { stopped, capped, joined, converged };

// Scans on from `s` into `found` while the index holds fewer than the most
// tags (`before` of them ahead of `found`), leaving a checkpoint in `points`
// `index.spacing` bytes after the one before (`last`), or instead at the next
// of the old ones (`old`, which may be null) when that comes within twice
// that, and at each old one passed. `join` is asked about every tag found and
// ends the scan when it says the old list goes on from there; at an old
// checkpoint where the scan stands as it stood then, the old scan goes on
// (the checkpoint at `old->next`, its new one the last of `points`). Sets
// the stop of the index at the most tags.
template <typename Join>
ScanEnd scan_on(TagIndex& index, const TagTextReader& read, size_t length, TagCheckpoint& s, size_t last,
                size_t before, std::vector<IndexedTag>& found, std::vector<TagCheckpoint>& points, OldPoints* old,
                Join&& join) {
  if (before >= max_scanned_tags) {
    index.stop = s.at;
    return ScanEnd::capped;
  }
  const bool exact = index.language == "xml";
  const bool percent = server_blocks(index.language);
  ScanEnd end = ScanEnd::stopped;
  const auto on_tag = [&](const FoundTag& tag, std::string_view name) {
    if (join(tag.start)) {
      end = ScanEnd::joined;
      return false;
    }
    const auto [it, added] =
        index.names.try_emplace(tag_name(name, exact), static_cast<uint32_t>(index.names.size()));
    const IndexedTag::Kind kind = tag.closing        ? IndexedTag::closing
                                  : tag.self_closing ? IndexedTag::self_closing
                                                     : IndexedTag::opening;
    found.push_back(IndexedTag{tag.start, tag.name_end, tag.end, it->second, kind});
    if (before + found.size() < max_scanned_tags) return true;
    end = ScanEnd::capped;
    index.stop = tag.end;
    return false;
  };
  for (;;) {
    size_t until = std::max(last + index.spacing, s.at);
    if (old && old->at() <= std::max(last + 2 * index.spacing, s.at)) until = old->at();
    until = std::min(until, length);
    const Ran ran = scan_to(s, read, length, until, percent, on_tag);
    if (ran == Ran::ended) return end;
    if (ran == Ran::stopped) return ScanEnd::stopped;
    const TagCheckpoint here = checkpoint_at(s, until);
    points.push_back(here);
    last = until;
    if (old && old->at() == until) {
      if (same_state(here, old->points[old->next])) return ScanEnd::converged;
      ++old->next;
    }
  }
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

constexpr auto no_join = [](size_t) { return false; };

}  // namespace

TagIndex index_tags(const TagTextReader& read, size_t length, std::string_view language, size_t spacing) {
  TagIndex index;
  index.language = std::string(language);
  index.spacing = std::max<size_t>(spacing, 1);
  if (!scanned_language(language)) return index;
  TagCheckpoint s;
  index.capped = scan_on(index, read, length, s, 0, 0, index.tags, index.checkpoints, nullptr, no_join) ==
                 ScanEnd::capped;
  return index;
}

void update_tag_index(TagIndex& index, const TagTextReader& read, size_t length, size_t from, size_t removed,
                      size_t inserted) {
  // Past the most tags nothing read changed.
  if (!scanned_language(index.language) || (index.capped && from >= index.stop)) return;
  std::vector<IndexedTag>& tags = index.tags;
  std::vector<TagCheckpoint>& points = index.checkpoints;
  const size_t old_end = from + removed, new_end = from + inserted;
  const auto shifted = [&](size_t at) { return at - removed + inserted; };
  // Tags that end before the change stay, and so do the checkpoints whose
  // state the change cannot reach; the scan goes on after the last of them.
  const size_t kept = static_cast<size_t>(
      std::partition_point(tags.begin(), tags.end(), [&](const IndexedTag& t) { return t.end <= from; }) - tags.begin());
  const size_t first_after = static_cast<size_t>(
      std::partition_point(tags.begin() + kept, tags.end(), [&](const IndexedTag& t) { return t.start < old_end; }) -
      tags.begin());
  const auto points_before = [&](size_t at) {
    return static_cast<size_t>(
        std::partition_point(points.begin(), points.end(), [&](const TagCheckpoint& p) { return p.at < at; }) -
        points.begin());
  };
  const size_t kept_points = from >= kReach ? points_before(from - kReach + 1) : 0;
  TagCheckpoint s;
  s.at = kept ? tags[kept - 1].end : 0;
  if (kept_points && points[kept_points - 1].at > s.at) s = resume_from(points[kept_points - 1]);
  const size_t last = kept_points ? points[kept_points - 1].at : 0;
  OldPoints old{points, points_before(old_end + kReach), removed, inserted};
  const bool was_capped = index.capped;
  const size_t old_stop = index.stop;
  size_t rejoin = tags.size();
  std::vector<IndexedTag> found;
  std::vector<TagCheckpoint> recorded;
  const ScanEnd end = scan_on(index, read, length, s, last, kept, found, recorded, &old, [&](size_t start) {
    if (start < new_end) return false;
    const size_t at = start - inserted + removed;
    const auto it = std::lower_bound(tags.begin() + first_after, tags.end(), at,
                                     [](const IndexedTag& t, size_t s) { return t.start < s; });
    if (it == tags.end() || it->start != at) return false;
    rejoin = static_cast<size_t>(it - tags.begin());
    return true;
  });
  // The old tags and checkpoints from where the old scan goes on; and when it
  // goes on from inside a tag, that tag as it now begins.
  size_t rest = tags.size(), rest_points = points.size();
  std::optional<TagCheckpoint> met;
  std::optional<IndexedTag> straddling;
  if (end == ScanEnd::joined) {
    const size_t at = tags[rejoin].start;
    rest = rejoin;
    rest_points = static_cast<size_t>(
        std::partition_point(points.begin(), points.end(), [&](const TagCheckpoint& p) { return p.at <= at; }) -
        points.begin());
    while (!recorded.empty() && recorded.back().at > shifted(at)) recorded.pop_back();
  } else if (end == ScanEnd::converged) {
    met = points[old.next];
    rest_points = old.next + 1;
    rest = static_cast<size_t>(std::partition_point(tags.begin() + first_after, tags.end(),
                                                    [&](const IndexedTag& t) { return t.start < met->at; }) -
                               tags.begin());
    if ((s.mode == TagCheckpoint::name || s.mode == TagCheckpoint::tag) && rest > kept &&
        tags[rest - 1].end > met->at) {
      const IndexedTag& was = tags[rest - 1];
      IndexedTag tag;
      tag.start = s.start;
      tag.name_end = s.mode == TagCheckpoint::tag ? s.name_end : shifted(was.name_end);
      tag.end = shifted(was.end);
      const std::string name = tag_name(read(name_start_of(s), tag.name_end), index.language == "xml");
      tag.name = index.names.try_emplace(name, static_cast<uint32_t>(index.names.size())).first->second;
      tag.kind = s.closing ? IndexedTag::closing
                 : tag.end - 2 >= tag.name_end && read(tag.end - 2, tag.end - 1) == "/" ? IndexedTag::self_closing
                                                                                        : IndexedTag::opening;
      straddling = tag;
    }
  }
  tags.erase(tags.begin() + static_cast<ptrdiff_t>(kept), tags.begin() + static_cast<ptrdiff_t>(rest));
  tags.insert(tags.begin() + static_cast<ptrdiff_t>(kept), found.begin(), found.end());
  if (straddling) tags.insert(tags.begin() + static_cast<ptrdiff_t>(kept + found.size()), *straddling);
  points.erase(points.begin() + static_cast<ptrdiff_t>(kept_points),
               points.begin() + static_cast<ptrdiff_t>(rest_points));
  points.insert(points.begin() + static_cast<ptrdiff_t>(kept_points), recorded.begin(), recorded.end());
  if (end == ScanEnd::stopped || end == ScanEnd::capped) {
    index.capped = end == ScanEnd::capped;
    return;
  }
  for (size_t i = kept + found.size() + (straddling ? 1 : 0); i < tags.size(); ++i) {
    tags[i].start = shifted(tags[i].start);
    tags[i].name_end = shifted(tags[i].name_end);
    tags[i].end = shifted(tags[i].end);
  }
  // Checkpoints inside what the scan stood in where it met the old one now
  // belong to that as it now begins.
  for (size_t i = kept_points + recorded.size(); i < points.size(); ++i) {
    TagCheckpoint& p = points[i];
    p.at = shifted(p.at);
    if (p.mode == TagCheckpoint::text) continue;
    if (met && met->mode != TagCheckpoint::text && p.start == met->start) {
      p.start = s.start;
      p.closing = s.closing;
      if (p.mode == TagCheckpoint::tag)
        p.name_end = met->mode == TagCheckpoint::tag ? s.name_end : shifted(p.name_end);
    } else {
      p.start = shifted(p.start);
      if (p.mode == TagCheckpoint::tag) p.name_end = shifted(p.name_end);
    }
  }
  index.stop = shifted(old_stop);
  index.capped = was_capped;
  if (tags.size() >= max_scanned_tags) {
    tags.resize(max_scanned_tags);
    index.stop = tags.back().end;
    index.capped = true;
    points.erase(std::partition_point(points.begin(), points.end(),
                                      [&](const TagCheckpoint& p) { return p.at < index.stop; }),
                 points.end());
  } else if (was_capped) {
    TagCheckpoint more_from;
    more_from.at = index.stop;
    std::vector<IndexedTag> more;
    index.capped = scan_on(index, read, length, more_from, points.empty() ? 0 : points.back().at, tags.size(), more,
                           points, nullptr, no_join) == ScanEnd::capped;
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
