// The marks redrawn by every refresh: links in the visible text of both panes and their
// clicks, the matching tag pair, and smart highlighting of the selected word.
#include "src/desktop/editing/highlights.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "engine/src/view_regex.h"
#include "host/host.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/shell_services.h"
#include "src/links.h"
#include "src/search.h"

namespace pellucor {
namespace {

// The two limits bound what one refresh reads: link_ranges cuts the visible text of a pane down to
// the first, and visible_line_ranges is asked to widen the shown columns of a long line by the
// second, so that a link running past the edge of the window can still be read.
constexpr size_t kLinkScanLimit = 262144;  // bytes of visible text scanned per pane
constexpr size_t kLinkMargin = 4096;       // bytes read on each side of the shown part of a long line
constexpr uint32_t kMatchingTagKind = 9;
constexpr uint32_t kTagAttributeKind = 10;
constexpr uint32_t kSmartHighlightKind = 6;
// Scintilla's SCI_BRACEHIGHLIGHT and SCI_GETDOCPOINTER, sent as raw messages.
constexpr uint32_t kSciBraceHighlight = 2351, kSciGetDocPointer = 2357;

bool pane_has_active_tab(const AppState& state, uint32_t pane) {
  return state.panes[pane].active < state.panes[pane].tabs.size();
}

// 0 stands for a pane without an active tab; smart_highlight relies on that to leave such a pane
// alone.
uint64_t pane_document(const AppState& state, uint32_t pane) {
  const Pane& p = state.panes[pane];
  return p.active < p.tabs.size() ? p.tabs[p.active].document : 0;
}

// Raw bytes have a fixed width, so neighbouring numbers in a key cannot run together as digits
// would (1 and 23 against 12 and 3). T must be trivially copyable.
template <typename T>
void append_bytes(std::string& out, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

// The text the links are looked for in: the visible lines, long ones cut to
// their shown columns and kLinkMargin bytes on each side; at most
// kLinkScanLimit bytes, those nearest the caret.
std::vector<Range> link_ranges(ViewId view) {
  std::vector<Range> ranges = visible_line_ranges(view, kLinkMargin);
  size_t total = 0;
  for (const auto& [s, e] : ranges) total += e - s;
  const Position caret = get_current_pos(view);
  // Drops whole ranges from the end further from the caret until the rest fits or one is left.
  // With the caret at 500000, a front range ending at 100000 is 400000 away and a back range
  // starting at 600000 is 100000 away, so the front one goes; a tie drops the front too.
  while (total > kLinkScanLimit && ranges.size() > 1) {
    const Range front = ranges.front(), back = ranges.back();
    const size_t before = caret > front.second ? caret - front.second : 0;
    const size_t after = back.first > caret ? back.first - caret : 0;
    if (before >= after) {
      total -= front.second - front.first;
      ranges.erase(ranges.begin());
    } else {
      total -= back.second - back.first;
      ranges.pop_back();
    }
  }
  // One range is left and is still too long: a window of kLinkScanLimit bytes around the caret is
  // kept. For a range 0 to 1000000 with the caret at 500000 that is 368928 to 631072. The caret is
  // clamped first because it may lie outside the shown text, and both ends move back to a
  // character boundary so that no UTF-8 sequence is split.
  if (total > kLinkScanLimit) {
    const auto [start, end] = ranges.front();
    const Position at = std::clamp(caret, start, end);
    const Position half = kLinkScanLimit / 2;
    const Position from = floor_char_boundary(view, std::max(start, at >= half ? at - half : 0));
    ranges.front() = {from, floor_char_boundary(view, std::min(end, from + kLinkScanLimit))};
  }
  return ranges;
}

// Two digests decide how much work is done. The first covers settings, scroll position, caret and
// modification count and costs no text reading; only when it differs is the visible text read and
// hashed into the second. The marks are redrawn only when that one differs too, so moving the
// caret over unchanged text normally ends at the second test.
void detect_pane_links(AppState& state, uint32_t pane) {
  LinkCache& cache = state.link_cache[pane];
  // Forgetting the cache makes the next document shown in this pane start from a fresh scan.
  if (!pane_has_active_tab(state, pane)) {
    cache = {};
    return;
  }
  const ViewId view = pane_view(pane);
  const uint64_t document = pane_document(state, pane);
  const EditingPreferences& edit = state.settings.edit;
  const bool on = edit.link_style != 0 && (edit.large_links || !is_large_document(edit, get_length(view)));
  if (!on) {
    // Digest 0 records that detection is off for this document. The whole view is cleared once,
    // and later refreshes find the equal record and stop.
    const LinkCache cleared{true, document, 0};
    if (cache == cleared) return;
    clear_link_indicator_range(view, 0, get_length(view));
    cache = cleared;
    return;
  }
  // What the marks depend on, but for the text: while it stays the same
  // (the caret blinking, the mouse moving), nothing is read.
  std::string key;
  append_bytes(key, edit.link_style);
  key += state.settings.dark ? '\1' : '\0';
  key += edit.schemes;
  // Ends the scheme list, whose length varies, with a byte that UTF-8 does not use, so the list
  // cannot blend into the numbers after it.
  key += '\xFF';
  for (const uint64_t value : {host::get_modification_count(), static_cast<uint64_t>(get_length(view)),
                               static_cast<uint64_t>(get_first_visible_line(view)),
                               static_cast<uint64_t>(lines_on_screen(view)), static_cast<uint64_t>(get_x_offset(view)),
                               static_cast<uint64_t>(get_current_pos(view))})
    append_bytes(key, value);
  const uint64_t view_digest = std::hash<std::string_view>{}(key);
  if (cache.set && cache.document == document && cache.view_digest == view_digest && cache.digest != 0) return;
  cache.view_digest = view_digest;
  // Takes the six 64-bit numbers appended above off again, leaving the link style, the theme and
  // the schemes as the start of the text digest. The count must match the list in that loop; with
  // a leftover number such as the caret, the second digest would change on every move.
  key.resize(key.size() - 6 * sizeof(uint64_t));
  const std::vector<Range> ranges = link_ranges(view);
  std::vector<std::string> texts;
  texts.reserve(ranges.size());
  for (const auto& [start, end] : ranges) {
    texts.push_back(get_text_range(view, start, end));
    // The bounds belong to the digest because the same text at another position needs its marks
    // drawn there.
    append_bytes(key, static_cast<uint64_t>(start));
    append_bytes(key, static_cast<uint64_t>(end));
    key += texts.back();
    key += '\xFF';
  }
  uint64_t digest = std::hash<std::string_view>{}(key);
  if (digest == 0) digest = 1;  // 0 stands for "detection off"
  if (cache.set && cache.document == document && cache.digest == digest) return;
  cache.set = true;
  cache.document = document;
  cache.digest = digest;
  const std::vector<std::string> schemes = link_schemes(edit.schemes);
  for (size_t i = 0; i < ranges.size(); ++i) {
    const auto [start, end] = ranges[i];
    // Clearing comes before the colon test, so a line whose link was just broken loses its mark
    // even though it is not searched. Only the scanned ranges are touched; marks elsewhere wait
    // until a scroll brings them into view.
    clear_link_indicator_range(view, start, end);
    if (texts[i].find(':') == std::string::npos) continue;
    // find_links counts from the start of the passage it is given, so the range's start is added
    // to get positions in the view.
    for (const auto& [s, e] : find_links(texts[i], schemes)) fill_link_indicator(view, start + s, start + e);
  }
}

// The view as the smart highlight marks it: every match but the selection
// itself, which shows as selected already.
class SmartHighlightTarget : public ViewMatchTarget {
 public:
  SmartHighlightTarget(ViewId view, Range skipped) : ViewMatchTarget(view), skipped_(skipped) {}
  void fill_indicator(int slot, size_t start, size_t end) override {
    // Both ends must agree, so a match that merely overlaps the selection is still marked. The
    // pair {0, 0} skips no match that has any length.
    if (Range{start, end} != skipped_) ViewMatchTarget::fill_indicator(slot, start, end);
  }

 private:
  Range skipped_;
};

}  // namespace

void detect_links(AppState& state) {
  for (uint32_t pane = 0; pane < 2; ++pane) detect_pane_links(state, pane);
}

void open_clicked_link(AppState& state, uint32_t pane, intptr_t position) {
  if (pane > 1 || position < 0 || state.panes[pane].tabs.empty()) return;
  // The click is answered from the indicator, not by parsing the text again, so the marks are
  // brought up to date before it is read.
  detect_links(state);
  const ViewId view = pane_view(pane);
  const auto link = indicator_range_at(view, static_cast<Position>(position));
  if (!link) return;
  const std::string text = get_text_range(view, link->first, link->second);
  // Collapses the selection to a caret at the clicked position, the same position the hint below
  // is tied to.
  set_sel(view, static_cast<Position>(position), static_cast<Position>(position));
  if (is_http_url(text)) return open_web_link(state, text);
  // Shown in part 0 by the refresh that follows, while the caret stays there.
  state.status_hint = StatusHint{{"Use Copiar enlace para este protocolo.", "Use Copy Link for this scheme."},
                                 pane_document(state, pane), static_cast<size_t>(position)};
}

// Compares everything the drawing depends on with what was last drawn, and stops when nothing
// differs. Otherwise it clears the old marks, brings the cached tag index up to date, by the
// changed stretch where possible, and looks up the pair at the caret in that index.
void highlight_matching_tags(AppState& state) {
  if (!active_tab(state)) return;
  TagCache& cache = state.tag_cache;
  const uint32_t pane = state.active_pane;
  const ViewId view = pane_view(pane);
  const Document& document = active_document(state);
  const EditingPreferences& edit = state.settings.edit;
  static constexpr std::string_view kMarkup[] = {"xml", "php", "asp", "jsp", "html"};
  const size_t length = get_length(view);
  const bool markup = std::find(std::begin(kMarkup), std::end(kMarkup), document.language) != std::end(kMarkup);
  const bool on = edit.tags && markup && !is_large_document(edit, length);
  // Pane 1 can override the indentation guide setting: 2 follows the general setting, 1 turns the
  // guide on and any other value turns it off. Pane 0 follows the general setting.
  const bool guide = pane == 1 && state.pane1_indent != 2 ? state.pane1_indent == 1 : state.settings.indent;
  const TagCache::Drawn drawn{pane,     document.id, host::get_modification_count(), length, get_current_pos(view),
                              document.language, on,   edit.tag_attrs, guide};
  if (cache.drawn == drawn) return;
  cache.drawn = drawn;
  clear_indicator(view, kMatchingTagKind);
  clear_indicator(view, kTagAttributeKind);
  if (cache.brace_shown) {
    // Position -1 tells Scintilla to remove the brace highlight. It is sent only when this
    // function showed one.
    send_raw_message(view, kSciBraceHighlight, static_cast<uintptr_t>(-1), -1);
    cache.brace_shown = false;
  }
  // Returning here leaves the tag index as it was; the checks below decide later whether it can
  // still be used.
  if (!on) {
    update_brace_guide(view, std::nullopt);
    return;
  }
  const TagTextReader read = [view](size_t from, size_t to) { return view_text_range(view, from, to - from); };
  // Only the stretch that changed since the tags were last brought up to date is scanned again.
  host::ChangedSpan span;
  const bool changed = host::take_changed_span(static_cast<uint32_t>(view.index()), span);
  const bool fits = !changed || (!span.whole && span.from + span.removed <= cache.length);
  // The document pointer tells whether the view still holds the text that was indexed, which the
  // document id alone does not show.
  const auto editor_document = static_cast<uintptr_t>(send_raw_message(view, kSciGetDocPointer, 0, 0));
  // The index can be patched only if it describes this same text and language and the lengths add
  // up: from 1000 bytes with 10 removed and 25 inserted, the view must now hold 1015. Any mismatch
  // means a change the span does not account for, and the whole text is indexed again.
  const bool follows = cache.scanned && cache.document == document.id && cache.editor_document == editor_document &&
                       cache.language == document.language && fits &&
                       (changed ? cache.length - span.removed + span.inserted : cache.length) == length;
  if (!follows) {
    cache.tags = index_tags(read, length, document.language, cache.checkpoint_spacing);
    cache.document = document.id;
    cache.editor_document = editor_document;
    cache.language = document.language;
    cache.scanned = true;
  } else if (changed) {
    update_tag_index(cache.tags, read, length, span.from, span.removed, span.inserted);
  }
  cache.length = length;
  const TagHighlight found = find_tag_highlight(cache.tags, read, drawn.caret);
  for (const auto& [s, e] : found.ranges) fill_indicator(view, kMatchingTagKind, s, e);
  if (edit.tag_attrs)
    for (const auto& [s, e] : found.attributes) fill_indicator(view, kTagAttributeKind, s, e);
  // The guide needs an opening and a closing tag on different lines; a pair within one line gets
  // only its tag marks.
  if (guide && found.pair && line_from_position(view, found.open_start) != line_from_position(view, found.close_last)) {
    update_brace_guide(view, std::pair<Position, Position>{found.open_start, found.close_last});
    cache.brace_shown = true;
  } else {
    update_brace_guide(view, std::nullopt);
  }
}

// Builds a key of the selection, the scroll positions, the text state and the options, and redraws
// only when it differs from the last one. The key is stored even when nothing is to be marked, so
// the old marks are cleared once.
void smart_highlight(AppState& state) {
  if (!active_tab(state)) return;
  const uint32_t pane = state.active_pane, other_pane = 1 - pane;
  const ViewId view = pane_view(pane), other = pane_view(other_pane);
  const Settings& settings = state.settings;
  const EditingPreferences& edit = settings.edit;
  // smart_find borrows the case and whole-word options of the search settings; without it the
  // highlight's own options count.
  const bool match_case = edit.smart_find ? settings.search.match_case : edit.smart_case;
  const bool whole_word = edit.smart_find ? settings.search.whole : edit.smart_word;
  const auto [start, end] = get_selection_range(view);
  bool applies = settings.highlight_words && start != end && line_from_position(view, start) == line_from_position(view, end);
  // With whole words asked for, the selection must be exactly a word: "cat" selected inside
  // "category" marks nothing.
  if (applies && whole_word) applies = word_range_at(view, start) == Range{start, end};
  const uint64_t document = pane_document(state, pane), other_document = pane_document(state, other_pane);
  const bool mark_other = applies && edit.smart_other && other_document != 0;

  SmartHighlightKey key;
  key.view = pane;
  key.document = document;
  key.start = start;
  key.end = end;
  key.first_line = get_first_visible_line(view);
  key.lines = lines_on_screen(view);
  key.x_offset = get_x_offset(view);
  key.modifications = host::get_modification_count();
  key.length = get_length(view);
  key.match_case = match_case;
  key.whole_word = whole_word;
  key.on = applies;
  // The other pane enters the key only when it is to be marked, so scrolling it does not cause a
  // redraw otherwise.
  if (mark_other) {
    key.other_document = other_document;
    key.other_first_line = get_first_visible_line(other);
    key.other_lines = lines_on_screen(other);
    key.other_x_offset = get_x_offset(other);
  }
  if (state.smart_key == key) return;
  state.smart_key = key;

  clear_indicator(view, kSmartHighlightKind);
  // The other pane is cleared even when it is not to be marked now, since an earlier call may have
  // marked it.
  if (other_document != 0 && other_document != document) clear_indicator(other, kSmartHighlightKind);
  if (!applies) return;
  auto matcher = compile_search_query(get_text_range(view, start, end),
                                      search_flags(SearchMode::Normal, match_case, whole_word, false));
  if (!matcher) return;
  const bool editor_words = whole_word && edit.custom_word && !edit.extra_word.empty();
  auto mark = [&](ViewId target_view, Range skipped) {
    // Tested for each view, because the other pane may show a document of a different size.
    if (is_large_document(edit, get_length(target_view)) && !edit.large_smart) return;
    SmartHighlightTarget target(target_view, skipped);
    // A match that starts or ends in the shown columns of a long line is found whole.
    for (const auto& [s, e] : visible_line_ranges(target_view, 4 * (end - start) + 16))
      if (!highlight_all_matches(*matcher, view_text_range(target_view, s, e - s), s, editor_words, target)) return;
  };
  mark(view, {start, end});
  // When both panes show the same document, the selected occurrence is skipped in the other pane
  // as well.
  if (mark_other) mark(other, other_document == document ? Range{start, end} : Range{0, 0});
}

}  // namespace pellucor
