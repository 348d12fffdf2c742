// The Find dialog with its five tabs, the actions of its buttons, and the Search menu's find
// commands on the active view and across the open documents.
#include "src/desktop/search/find.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/search/find_in_files.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/search/results_panel.h"
#include "src/desktop/search/replace_in_files.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/shell_services.h"
#include "src/file_io.h"
#include "src/languages.h"
#include "src/search.h"
#include "src/search_utf8.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kFindDialogKind;
constexpr int32_t kStatusLine = 50;

// Controls of the dialog by id.
enum : int32_t {
  // Several ids are bases for arithmetic and need a free run after them: `kTabFind` plus the tab
  // number (100 to 104), `kProject1` plus the panel index (30 to 32) and `kSwapEntry` plus the
  // `SwapAction` value (1726 to 1728). `build_controls` also hides whole ranges of ids in the
  // compact layout, so a new id inside 20 to 33 or 40 to 46 is hidden there too.
  kFindText = 1, kReplaceText = 2, kFilters = 3, kDirectory = 4, kBrowse = 5, kDocumentFolder = 6, kFilterHelp = 7,
  kFindNext = 10, kFindUp = 11, kMarkLine = 28, kPurge = 29, kProject1 = 30, kCopyMarked = 35, kHighlight = 36,
  kSwap = 34, kStop = 37, kFindAll = 17, kReplaceInFiles = 38, kTwoButtons = 39, kNormal = 40, kExtended = 41,
  kRegex = 42, kTransparent = 43, kOnLosingFocus = 44, kAlways = 45, kOpacity = 46, kCompactToggle = 47,
  kConfirmOpen = 48, kSwapMenu = 49, kClose = 99, kWholeWord = 20, kMatchCase = 21, kWrap = 22, kInSelection = 23,
  kBackward = 24, kDotAll = 25, kRecursive = 26, kHidden = 27, kTabFind = 100, kSwapEntry = 1726,
};

// The order must match `projects` in the preferences and the check boxes counted from `kProject1`,
// as one index serves all three.
constexpr std::array<uint32_t, 3> kProjectPanels = {44081, 44082, 44083};

bool es(const AppState& state) { return state.settings.spanish; }
const char* pick(const AppState& state, const char* spanish, const char* english) {
  return es(state) ? spanish : english;
}

bool dialog_open() { return host::is_dialog_open(kDialog); }

// Returns 0 when the active pane has no active tab; `find_all_in_documents` relies on that to
// search nothing.
uint64_t active_tab_document(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? pane.tabs[pane.active].document : 0;
}

uint32_t current_flags(const AppState& state) { return state.settings.search.packed(); }
bool regex_mode(const AppState& state) { return state.settings.search.mode == SearchMode::Regex; }

void beep(const AppState& state) {
  if (!state.settings.mute) host::message_beep();
}

bool project_panel_open(const AppState& state, size_t index) {
  for (const Dock& dock : state.docks)
    if (std::find(dock.panels.begin(), dock.panels.end(), kProjectPanels[index]) != dock.panels.end()) return true;
  return false;
}

// "\" becomes "\\", CR "\r" and LF "\n": a multi-line selection as an
// extended-mode query.
std::string escape_line_breaks(std::string_view text) {
  // Doubling the backslash keeps text that merely looks like an escape apart from a real line
  // break. The selection C:\new followed by LF becomes C:\\new\n, and without the doubling
  // extended mode would read the "\n" of "\new" as a line feed.
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

const char* tab_title(const AppState& state, uint8_t tab) {
  static constexpr std::array<std::pair<const char*, const char*>, 5> kTitles = {{{"Buscar", "Find"},
                                                                                 {"Sustituir", "Replace"},
                                                                                 {"Buscar en archivos", "Find in Files"},
                                                                                 {"Buscar en proyectos", "Find in Projects"},
                                                                                 {"Marcar", "Mark"}}};
  // A tab number above 4 takes the last title instead of reading past the array.
  const auto& [spanish, english] = kTitles[std::min<size_t>(tab, 4)];
  return pick(state, spanish, english);
}

const char* swap_arrow(SwapAction action) {
  switch (action) {
    case SwapAction::CopyFindToReplace:
      return "\u2935";  // ⤵
    case SwapAction::CopyReplaceToFind:
      return "\u2934";  // ⤴
    default:
      return "\u21C5";  // ⇅
  }
}

// ---- searching ----

// What a forward search reads before its start (look-behind, word edges and
// line starts see that far back; the engines bound look-behind well below
// it), and the first stretch a literal search reads after its start.
constexpr size_t kSearchContext = 1024;
// 64 KiB, or 65536 bytes; `find_in_view` multiplies the stretch by four each time it is not
// enough.
constexpr size_t kFirstWindow = size_t{64} << 10;

// The text [from, limit) of the view in place, its start moved on to a
// character start (no further than `start`); the new start with it. Empty
// when the range is not within the text.
std::pair<std::string_view, size_t> read_stretch(FindView& view, size_t from, size_t start, size_t limit) {
  // A result shorter than asked for is how an invalid range shows itself. Callers repeat the test
  // by comparing the size with `limit - from`, which still holds after the loop below because both
  // shrink together. `start` must not be beyond `limit`, or `front()` could be called on an empty
  // text.
  std::string_view text = view.text_range(from, limit);
  if (text.size() != limit - from) return {std::string_view(), from};
  while (from < start && is_continuation_byte(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
    ++from;
  }
  return {text, from};
}

// Where a forward search from `start` begins to read.
size_t context_start(size_t start, size_t floor) { return start - std::min(start - floor, kSearchContext); }

// The next match in [range.first, range.second) of the view from `start` (a
// character start), as find_match_from, or find_match_after_empty with
// `after_empty`, over that part would find it, in document positions. A
// forward search reads the text from just before its start, in place, so
// that a search after an edit moves none of the text after it; a literal one
// reads a stretch that grows until it holds a match with room after it or
// reaches the end. Only a wrap or a backward search reads the whole part.
MatchResult find_in_view(FindView& view, const SearchMatcher& matcher, std::pair<size_t, size_t> range, size_t start,
                         bool backward, bool wrap, bool after_empty) {
  // Turns offsets within the searched part into document positions; an error or a missing match
  // passes through unchanged.
  const auto shifted = [&](MatchResult found, size_t base) -> MatchResult {
    if (!found || !found.value()) return found;
    return std::optional<Match>(Match{found.value()->start + base, found.value()->end + base});
  };
  // The matcher works on the part alone, so the start is made relative to it and the matcher does
  // the wrapping itself.
  if (backward) {
    const std::string_view text = view.text_range(range.first, range.second);
    const size_t at = start - range.first;
    return shifted(after_empty ? find_match_after_empty(matcher, text, at, true, wrap)
                               : find_match_from(matcher, text, at, true, wrap),
                   range.first);
  }
  // A forward search over a text known to be valid UTF-8 does not read all
  // of it to check it again: a regular expression's step then costs what
  // its search reads, not the whole text after the caret.
  const bool valid = view.text_is_valid_utf8();
  // Validity is known for the whole text, but a stretch may end in the middle of a character. The
  // byte after its end is looked at, and if it continues a character the checked search is not
  // used. With C3 A9 cut after C3, the next byte is A9, so `find_match_from` does the search. The
  // start needs no such test, as `read_stretch` has already moved it to a character start.
  const auto find_forward = [&](std::string_view text, size_t at, size_t end) {
    const std::string_view next = end < view.length() ? view.text_range(end, end + 1) : std::string_view();
    if (valid && (next.empty() || !is_continuation_byte(static_cast<unsigned char>(next.front()))))
      return find_match_in_checked_text(matcher, text, at);
    return find_match_from(matcher, text, at, false, false);
  };
  const bool literal = matcher.mode != SearchMode::Regex;
  // For a range of 0 to 1000000 and a start at 1000, a literal search reads up to 66536, then up
  // to 263144, then up to the end of the range. A regular expression reads to the end at once,
  // since its match may depend on text far ahead.
  size_t limit = literal ? std::min(range.second, start + kFirstWindow) : range.second;
  for (;;) {
    const auto [text, from] = read_stretch(view, context_start(start, range.first), start, limit);
    if (text.size() != limit - from)
      return failure("Selecci\u00F3n fuera del documento.", "Selection outside document.");
    size_t at = start - from;
    bool searched = true;
    // An empty match was already reported at this place and would be found again, so the search
    // moves one character on. When no character follows, nothing is searched in this pass and the
    // result counts as no match.
    if (after_empty) {
      const std::optional<size_t> next = next_char_position(text, at);
      searched = next.has_value();
      if (next) at = *next;
    }
    MatchResult found = searched ? find_forward(text, at, limit) : MatchResult(std::optional<Match>());
    if (!found) return found;
    const bool whole = limit == range.second;
    // A match close to the end of a partial stretch is not final, because the text that follows
    // could change it, for example at a word edge. It is accepted with 1024 bytes after it or when
    // the stretch is the whole rest; otherwise a larger stretch is searched. A missing match
    // likewise counts only once the rest has been read.
    if (found.value() && (whole || found.value()->end + kSearchContext <= text.size())) return shifted(found, from);
    if (whole) break;
    limit = std::min(range.second, start + 4 * (limit - start));
  }
  if (!wrap) return std::optional<Match>();
  // The wrapped search covers the whole part again and not just the text before the start, so a
  // match lying across the start, or the only match, which is already selected, can be found.
  return shifted(find_forward(view.text_range(range.first, range.second), 0, range.second), range.first);
}

// Searches the view from its selection and selects what it finds. `range` is
// the part of the text searched; `in_selection` the In selection range when
// the search runs inside it.
Status find_next_in_view(AppState& state, FindView& view, const SearchMatcher& matcher,
                         std::pair<size_t, size_t> range, std::optional<std::pair<size_t, size_t>> in_selection,
                         std::string_view query, bool backward, bool wrap) {
  // When the selection is exactly the In selection range, the search enters it from the near edge.
  // With 10 to 20 selected and searched, a forward search starts at 10; starting at 20, as it
  // would after an ordinary selection, it would have nothing left to search.
  const auto [s, e] = view.selection();
  size_t start;
  if (in_selection && *in_selection == std::make_pair(s, e)) {
    start = backward ? range.second : range.first;
  } else {
    start = backward ? s : e;
  }
  // A caret outside the searched part moves to its nearest edge. `std::clamp` needs the range to
  // be in order, which the callers ensure.
  start = std::clamp(start, range.first, range.second);
  FindState& find = state.find;
  const uint64_t document = active_tab_document(state);
  // The remembered empty match counts only in the same document and at the same position. After
  // any other movement the search may again report an empty match at its start.
  const bool after_empty =
      find.zero_length && find.zero_length->document == document && find.zero_length->position == start;
  MatchResult found = find_in_view(view, matcher, range, start, backward, wrap, after_empty);
  if (!found) return found.error();
  if (!found.value()) {
    // Not finding anything is reported here and returned as success. Only errors go back to the
    // caller, which shows their text, so there is one message for each search.
    beep(state);
    const std::string quoted = std::string("\u00AB") + std::string(query) + "\u00BB.";
    show_find_message(state, (es(state) ? "No se encontr\u00F3 " : "Not found ") + quoted);
    return {};
  }
  const Match m = *found.value();
  view.select(m.start, m.end);
  // The position of an empty match is kept so that the next search can step past it; a match with
  // text clears it, since the search moves on from its edge anyway.
  if (m.empty()) {
    find.zero_length = DocumentPosition{document, m.start};
    show_find_message(state, "Coincidencia de longitud cero");
  } else {
    find.zero_length.reset();
    show_find_message(state, "");
  }
  return {};
}

// The In selection range when it lies inside the text.
std::optional<std::pair<size_t, size_t>> usable_in_selection(const AppState& state, FindView& view) {
  // An edit can leave the stored range reaching beyond the text. Such a range is treated as absent
  // here, so Find Next and Replace work on the whole text, whereas `counting_range` reports an
  // error for it.
  const auto& in = state.find.in_selection;
  if (in && in->first <= in->second && in->second <= view.length()) return in;
  return std::nullopt;
}

// Replace changes the selection only if the selection is itself a match, and otherwise acts as
// Find Next. From a bare caret the first press therefore usually selects a match and the second
// replaces it and moves on.
Status find_or_replace(AppState& state, FindView& view, const SearchMatcher& matcher, int32_t code) {
  FindState& find = state.find;
  const std::optional<std::pair<size_t, size_t>> in_selection = usable_in_selection(state, view);
  const std::pair<size_t, size_t> range = in_selection.value_or(std::make_pair(size_t{0}, view.length()));
  if (code == kActionReplace) {
    if (view.read_only()) return failure("Documento de solo lectura.", "Read-only document.");
    const auto [s, e] = view.selection();
    // A selection reaching outside the searched range is left alone, and the action falls through
    // to the search.
    if (s >= range.first && e <= range.second) {
      // The selection and the text around it that the match can depend on:
      // a regular expression's reaches the end of the text, which is not
      // read through to check its UTF-8 again when it is known to be valid.
      const bool regex = matcher.mode == SearchMode::Regex;
      const size_t limit = regex ? view.length() : std::min(view.length(), e + kSearchContext);
      const auto [text, from] = read_stretch(view, context_start(s, 0), s, limit);
      // The selection is passed in offsets of the stretch, so `from` is taken off both ends. An
      // empty result means that the selection is no match, which is different from an error.
      auto replacement = replacement_for_match(matcher, text, s - from, e - from, find.replace_text,
                                               regex && view.text_is_valid_utf8());
      if (!replacement) return replacement.error();
      if (replacement.value()) {
        const std::string& with = *replacement.value();
        view.apply_replacements({ReplacementEntry{s, e, with}}, 0);
        const size_t after = s + with.size();
        view.select(after, after);
        // The range has to follow the change in length: with 100 to 200 stored, replacing 3 bytes
        // by 5 moves the end to 202. Without this, later searches would miss the tail of the range
        // or run beyond it.
        if (find.in_selection) find.in_selection->second = find.in_selection->second + with.size() - (e - s);
        // After replacing an empty match, the place behind the inserted text is remembered as
        // already matched. Otherwise the search that follows could find an empty match right there
        // and the same spot would be replaced again and again.
        if (s == e) find.zero_length = DocumentPosition{active_tab_document(state), after};
        if (state.settings.find.stop) return {};
        // Calling the function again works out the range anew, as the text has a new length. It
        // goes only one level deep, because Find Next skips the replacing branch.
        return find_or_replace(state, view, matcher, kActionFindNext);
      }
    }
  }
  // The two directions combine as an exclusive or: with Backward ticked, Find Next goes up and
  // Find Previous goes down.
  const bool backward = find.backward != (code == kActionFindPrevious);
  return find_next_in_view(state, view, matcher, range, in_selection, find.find_text, backward,
                           state.settings.search_wrap);
}

// Count, Replace All and Mark All: the range they work on.
Result<std::pair<size_t, size_t>> counting_range(const AppState& state, FindView& view) {
  // The In selection range comes first, then the whole text when wrapping, then the part on the
  // search's side of the caret. That part includes the selection either way: with 50 to 55
  // selected in a text of 200 bytes it is 0 to 55 backward and 50 to 200 forward, so a match that
  // has just been found is counted too.
  const size_t length = view.length();
  std::pair<size_t, size_t> range;
  if (state.find.in_selection) range = *state.find.in_selection;
  else if (state.settings.search_wrap) range = {0, length};
  else if (state.find.backward) range = {0, view.selection().second};
  else range = {view.selection().first, length};
  if (range.first > range.second || range.second > length)
    return failure("Selecci\u00F3n fuera del documento.", "Selection outside document.");
  return range;
}

Status count_replace_or_mark(AppState& state, FindView& view, const SearchMatcher& matcher, int32_t code) {
  FindState& find = state.find;
  auto range = counting_range(state, view);
  if (!range) return range.error();
  const auto [start, end] = range.value();
  // Noted before the work starts, because Replace All can empty the range and reset it, while the
  // final message must still say that the selected text was searched.
  const bool in_selection = find.in_selection.has_value();
  uint64_t count = 0;
  if (code == kActionCount) {
    if (Status counted = count_matches_in_range(matcher, view.text(), start, end, count); !counted) return counted;
  } else if (code == kActionReplaceAll) {
    if (view.read_only())
      return failure("Atenci\u00F3n: no se puede sustituir el texto. El documento actual es de solo lectura.",
                     "Replace All: the current document is read-only.");
    // Worked out whole, then taken whole or not at all.
    Result<std::vector<ReplacementEntry>> entries = no_room_for_change();
    // Collecting the replacements can take a lot of memory. Nothing has been changed in the
    // document at this point, so running out of memory ends in an ordinary refusal.
    try {
      entries = collect_replacements(matcher, view.text(), start, end, find.replace_text);
    } catch (const std::bad_alloc&) {
      return no_room_for_change();
    }
    if (!entries) return entries.error();
    // Asked before the first change, so that a result too large for the view leaves the text
    // untouched.
    if (!view.room_for_replacements(entries.value())) return no_room_for_change();
    count = entries.value().size();
    // Signed, because a replacement may be shorter than its match. Three matches of "abc" replaced
    // by "x" give a growth of -6, and a range ending at 50 then ends at 44.
    int64_t growth = 0;
    for (const ReplacementEntry& r : entries.value())
      growth += static_cast<int64_t>(r.text.size()) - static_cast<int64_t>(r.end - r.start);
    if (!entries.value().empty()) view.apply_replacements(entries.value(), 0);
    // The searched range is selected again at its new length, so that In selection goes on
    // covering the same text. Only its end moves, as the changes all lie between its two ends.
    if (find.in_selection) {
      const size_t new_end = static_cast<size_t>(static_cast<int64_t>(end) + growth);
      view.select(start, new_end);
      find.in_selection = std::make_pair(start, new_end);
      // If the replacements removed all of the text in the range, there is nothing left to search
      // in, and the range is dropped along with the use of its check box.
      if (start == new_end) {
        find.in_selection.reset();
        if (dialog_open()) {
          host::enable_control(kDialog, kInSelection, false);
          if (state.settings.find.threshold != 0) set_control_checked(kDialog, kInSelection, false);
        }
      }
    }
  } else {
    // An empty range skips the purge. `clear_marks` looks at the In selection range itself, so
    // marks outside it survive a purge for a search inside it.
    if (start < end && state.settings.find.purge) clear_marks(state);
    std::optional<size_t> last_line;
    if (Status marked = mark_matches_in_range(matcher, view.text(), start, end, count, view, find.bookmark_line,
                                              last_line);
        !marked)
      return marked;
  }
  report_find_result(state, code, count, in_selection);
  return {};
}

// ---- building the dialog ----

struct Builder {
  // Shared by the helpers below, which pick the Spanish or English text from its settings. The
  // builder lives only while `build_controls` runs, so holding a reference is enough.
  AppState& state;

  void label(int32_t kind, ControlRect r, const char* spanish, const char* english) {
    add_control(kDialog, kind, 0, r, pick(state, spanish, english), 0);
  }
  void control(int32_t kind, int32_t id, ControlRect r, const char* spanish, const char* english, int32_t value) {
    add_control(kDialog, kind, id, r, pick(state, spanish, english), value);
  }
  void check(int32_t id, ControlRect r, const char* spanish, const char* english, bool checked) {
    control(kCheckBox, id, r, spanish, english, checked ? 1 : 0);
  }
  // A check box without a text beside the control it serves: its name is
  // its tooltip and what a screen reader reads.
  void toggle(int32_t id, ControlRect r, const Text& name, bool checked) {
    // The box must exist before it can be given a name, so the two calls keep this order.
    add_control(kDialog, kCheckBox, id, r, "", checked ? 1 : 0);
    name_control(kDialog, id, name.pick(es(state)));
  }
};

// Each pair holds the Spanish text first and the English one second, the order in which `pick`
// takes them.
const Text kHighlightName{"Resaltar todas las coincidencias", "Highlight all matches"};
const Text kTwoButtonsName{"Dos botones de b\u00FAsqueda: \u25B2 y \u25BC", "Two find buttons: \u25B2 and \u25BC"};
const Text kStopName{"Sustituir sin pasar a la siguiente coincidencia", "Replace without moving to the next match"};
const Text kConfirmOpenName{"Preguntar antes de sustituir en todos los archivos abiertos",
                            "Ask before replacing in all opened documents"};

// Creates the controls of the current tab only, with their values taken from the state.
// `read_find_dialog` reads them back under the same tab conditions, so a control added for one tab
// here must be read for that tab alone there.
void build_controls(AppState& state) {
  FindState& f = state.find;
  const Settings& s = state.settings;
  const FindPreferences& p = s.find;
  const uint8_t tab = f.tab;
  const bool compact = p.compact, two = p.two_buttons;
  // The groups overlap: Replace belongs to the first, second and last, while Mark has only the
  // direction boxes. Inside this function the local `find_or_replace` hides the function of that
  // name.
  const bool find_or_replace = tab == 0 || tab == 1, with_replace = tab >= 1 && tab <= 3,
             files_or_projects = tab == 2 || tab == 3, with_direction = tab == 0 || tab == 1 || tab == 4;
  Builder b{state};

  static constexpr std::array<std::array<const char*, 2>, 5> kTabLabels = {
      {{"Buscar", "Find"}, {"Sustituir", "Replace"}, {"Buscar en archivos", "Find in Files"},
       {"Buscar en proyectos", "Find in Projects"}, {"Marcar", "Mark"}}};
  static constexpr std::array<ControlRect, 5> kTabRects = {
      {{0, 1, 61, 22}, {60, 1, 76, 22}, {135, 1, 125, 22}, {259, 1, 139, 22}, {397, 1, 58, 22}}};
  for (int i = 0; i < 5; ++i)
    b.control(kToggle, kTabFind + i, kTabRects[i], kTabLabels[i][0], kTabLabels[i][1], tab == i ? 1 : 0);

  b.label(kRightLabel, {2, 33, 108, 22}, "Qu\u00E9 buscar:", "Find what:");
  // The Replace tab needs a narrower box, because the highlight toggle follows it and the swap
  // button starts at 375. The toggle stands at 226 + 122 = 348 and is 20 wide, so it ends at 368.
  const int32_t find_width = tab == 1 ? 226 : 255;
  // The monospaced choice: the find text in "Courier New", the dialog's font
  // again for every control after it.
  const int32_t points = clamp_dialog_font_size(s.dialog_size);
  if (p.mono) host::create_ui_fonts("Courier New", points);
  add_history_combo(kDialog, kFindText, {114, 33, find_width, 23}, f.find_text, s.find_history);
  // The font set above applies to each control created after it, so it has to be put back before
  // the next one is added.
  if (p.mono) host::create_ui_fonts(s.dialog_font.c_str(), points);
  if (find_or_replace) b.toggle(kHighlight, {find_width + 122, 34, 20, 20}, kHighlightName, p.highlight);
  if (with_replace) {
    b.label(kRightLabel, {2, 62, 108, 22}, "Sustituir con:", "Replace with:");
    add_history_combo(kDialog, kReplaceText, {114, 62, 255, 23}, f.replace_text, s.replace_history);
    add_control(kDialog, kButton, kSwap, {375, 44, 23, 28}, swap_arrow(f.swap_action), 0);
    b.control(kMenuButton, kSwapMenu, {398, 44, 14, 28},
              "\u21C5 Cambiar buscar por sustituir\n\u2935 Copiar de buscar a sustituir\n"
              "\u2934 Copiar de sustituir a buscar",
              "\u21C5 Swap Find with Replace\n\u2935 Copy from Find to Replace\n\u2934 Copy from Replace to Find",
              kSwapEntry);
  }
  // The id `kFindNext` is used in both layouts, for the narrow down button and for the single wide
  // one. `run_find_dialog_action` looks at the preference to decide whether the Backward box
  // counts.
  if (find_or_replace) {
    if (two) add_control(kDialog, kButton, kFindUp, {447, 33, 26, 23}, "\u25B2", 0);
    if (two) b.control(kDefaultButton, kFindNext, {479, 33, 105, 23}, "\u25BC Siguiente", "\u25BC Find Next", 0);
    else b.control(kDefaultButton, kFindNext, {447, 33, 137, 23}, "Encontrar siguiente", "Find Next", 0);
    b.toggle(kTwoButtons, {590, 35, 22, 19}, kTwoButtonsName, two);
  }
  if (tab == 0) {
    // The buttons that start a search carry the action code as their id, which
    // `run_find_dialog_action` passes straight to `run_find_action`. Giving such a button another
    // id would break that path.
    b.control(kButton, kActionCount, {447, 62, 137, 23}, "Contar", "Count", 0);
    b.control(kMultiLineButton, 15, {447, 91, 137, 34}, "Buscar todo en el\ndocumento actual",
              "Find All in Current\nDocument", 0);
    b.control(kMultiLineButton, 16, {447, 132, 137, 34}, "Buscar en todos los\narchivos abiertos",
              "Find All in All\nOpened Documents", 0);
  }
  if (tab == 1) {
    b.control(kButton, kActionReplace, {447, 62, 137, 23}, "Sustituir", "Replace", 0);
    b.toggle(kStop, {590, 64, 22, 19}, kStopName, p.stop);
    b.control(kButton, kActionReplaceAll, {447, 91, 137, 23}, "Sustituir todo", "Replace All", 0);
    b.control(kMultiLineButton, 33, {447, 120, 137, 34}, "Sustituir en todos los\narchivos abiertos",
              "Replace All in All\nOpened Documents", 0);
    b.toggle(kConfirmOpen, {590, 126, 22, 19}, kConfirmOpenName, p.confirm_open);
  }
  if (tab == 4) {
    b.check(kMarkLine, {17, 86, 245, 19}, "Marcar l\u00EDnea", "Bookmark line", f.bookmark_line);
    b.check(kPurge, {17, 106, 245, 19}, "Depurar en cada b\u00FAsqueda", "Purge for each search", p.purge);
    // The compact dialog is too low for the second and later rows, so the two main Mark buttons
    // each move up one row there.
    b.control(kDefaultButton, kActionMarkAll, {447, compact ? 33 : 62, 137, 23}, "Marcar todo", "Mark All", 0);
    b.control(kButton, kActionClearMarks, {447, compact ? 62 : 91, 137, 23}, "Borrar marcas", "Clear all marks", 0);
    // Two lines give the Spanish words their room in the column's width.
    b.control(kMultiLineButton, kCopyMarked, {447, 120, 137, 34}, "Copiar el texto\nmarcado", "Copy Marked Text", 0);
  }
  if (with_direction) {
    b.check(kBackward, {17, 125, 250, 19}, "Hacia atr\u00E1s", "Backward direction", f.backward);
    b.check(kWrap, {17, 183, 252, 19}, "Buscar en todo el documento", "Wrap around", s.search_wrap);
    // The tick mirrors whether a range is stored; the range itself lives in the find state, not in
    // the control.
    b.check(kInSelection, {282, 92, 154, 20}, "En la selecci\u00F3n", "In selection", f.in_selection.has_value());
  }
  if (files_or_projects) {
    if (!compact) b.label(kRightLabel, {2, 91, 108, 22}, "Filtros:", "Filters:");
    add_history_combo(kDialog, kFilters, {114, 91, 255, 23}, f.filters_text, s.filter_history);
    add_control(kDialog, kButton, kFilterHelp, {375, 91, 31, 22}, "(?)", 0);
  }
  if (tab == 2) {
    if (!compact) b.label(kRightLabel, {2, 120, 69, 22}, "Carpeta:", "Directory:");
    add_history_combo(kDialog, kDirectory, {75, 120, 294, 23}, f.directory_text, s.dir_history);
    add_control(kDialog, kButton, kBrowse, {375, 119, 25, 23}, "\u2026", 0);
    add_control(kDialog, kButton, kDocumentFolder, {405, 119, 25, 23}, "\u226A", 0);
    b.check(kRecursive, {447, 145, 169, 19}, "En todas las subcarpetas", "In all sub-folders", s.recursive);
    b.check(kHidden, {447, 165, 169, 19}, "En carpetas ocultas", "In hidden folders", s.hidden);
  }
  if (tab == 3) {
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      add_check_box(kDialog, kProject1 + i, {447, 125 + 20 * i, 169, 19},
                    (es(state) ? "Panel de proyecto " : "Project Panel ") + n, p.projects[i]);
    }
  }
  if (files_or_projects) {
    b.control(kDefaultButton, kFindAll, {447, 33, 137, 23}, "Buscar todo", "Find All", 0);
    if (tab == 2) b.control(kButton, kReplaceInFiles, {447, 62, 137, 23}, "Sustituir en archivos", "Replace in Files", 0);
    else b.control(kButton, kReplaceInFiles, {447, 62, 137, 23}, "Sustituir en proyectos", "Replace in Projects", 0);
  }
  const int32_t close_y = tab == 0 ? 172 : tab == 1 || tab == 4 ? 160 : 91;
  b.control(kButton, kClose, {447, close_y, 137, 23}, "Cerrar", "Close", 0);
  const Options& o = s.search;
  b.check(kWholeWord, {17, 144, 252, 19}, "Solo palabras completas", "Match whole word only", o.whole);
  b.check(kMatchCase, {17, 164, 280, 19}, "Coincidir may\u00FAsculas y min\u00FAsculas", "Match case", o.match_case);
  if (!compact) b.label(kGroupBox, {9, 210, 304, 81}, "Modo de b\u00FAsqueda", "Search Mode");
  b.control(kRadioButton, kNormal, {17, 229, 277, 19}, "Normal", "Normal", o.mode == SearchMode::Normal);
  b.control(kRadioButton, kExtended, {17, 249, 277, 19}, "Extendido (\\n, \\r, \\t, \\0, \\x...)",
            "Extended (\\n, \\r, \\t, \\0, \\x...)", o.mode == SearchMode::Extended);
  b.control(kRadioButton, kRegex, {17, 269, 143, 19}, "Expresi\u00F3n regular", "Regular expression",
            o.mode == SearchMode::Regex);
  b.check(kDotAll, {161, 269, 149, 19}, "\u00AB.\u00BB para nueva l\u00EDnea", ". matches newline", o.dot_all);
  if (!compact) b.label(kGroupBox, {429, 210, 155, 81}, "", "");
  b.check(kTransparent, {423, 208, 144, 19}, "Transparencia", "Transparency", p.transparent);
  b.control(kRadioButton, kOnLosingFocus, {443, 229, 138, 19}, "Al perder el foco", "On losing focus", !p.always);
  b.control(kRadioButton, kAlways, {443, 249, 138, 19}, "Siempre", "Always", p.always);
  // The text carries the ends of the slider, the same 20 to 200 to which `read_find_dialog` limits
  // the value it reads.
  add_control(kDialog, kTrackBar, kOpacity, {443, 269, 126, 18}, "20 200", p.opacity);
  add_control(kDialog, kButton, kCompactToggle, {590, compact ? 65 : 273, 24, 23}, compact ? "\u02C5" : "\u02C4", 0);
  // Room for a message of two lines (a file named in a refusal), up to the
  // dialog's bottom edge.
  add_control(kDialog, kPlainLabel, kStatusLine, {12, compact ? 88 : 294, 592, 28}, "", 0);

  // The compact layout still creates these controls and then hides them, so `read_find_dialog` can
  // read their values as usual and no choice is lost by switching. Labels and group boxes share
  // the id 0 and could not be hidden one by one, which is why the captions of the hidden rows are
  // not created at all.
  if (compact) {
    static constexpr std::array<int32_t, 9> kHiddenIds = {3, 4, 5, 6, 7, 14, 15, 16, 35};
    for (int32_t id : kHiddenIds) host::show_control(kDialog, id, false);
    for (int32_t id = 20; id <= 33; ++id) host::show_control(kDialog, id, false);
    for (int32_t id : {37, 48, 99}) host::show_control(kDialog, id, false);
    for (int32_t id = 40; id <= 46; ++id) host::show_control(kDialog, id, false);
  }
}

// The chosen action is remembered and becomes what the swap button does next, shown by its arrow.
// The state must already hold what was typed, since both texts are written back to the boxes;
// `run_find_dialog_action` reads the dialog first for this reason.
void swap_texts(AppState& state, SwapAction action) {
  FindState& f = state.find;
  f.swap_action = action;
  if (action == SwapAction::Swap) std::swap(f.find_text, f.replace_text);
  else if (action == SwapAction::CopyFindToReplace && !f.find_text.empty()) f.replace_text = f.find_text;
  else if (action == SwapAction::CopyReplaceToFind && !f.replace_text.empty()) f.find_text = f.replace_text;
  set_control(kDialog, kSwap, swap_arrow(action));
  set_control(kDialog, kFindText, f.find_text);
  set_control(kDialog, kReplaceText, f.replace_text);
  // The query may be a different one now, so an empty match of the old query must not make the
  // next search skip a character.
  f.zero_length.reset();
}

// A snapshot of the query and its options for a recorded step, which therefore does not depend on
// what the dialog holds at playback. It keeps only the fact that In selection was on, not the
// positions.
Plan plan_of(const AppState& state, int32_t code) {
  const FindState& f = state.find;
  Plan plan;
  plan.options = state.settings.search;
  plan.find = f.find_text;
  plan.replacement = f.replace_text;
  plan.action = code;
  plan.wrap = state.settings.search_wrap;
  plan.back = f.backward;
  plan.selection = f.in_selection.has_value();
  plan.bookmark = f.bookmark_line;
  plan.purge = state.settings.find.purge;
  return plan;
}

// Find All in the active document (15) or in every open document (16): the
// tabs of pane 0, then of pane 1, each document once.
Status find_all_in_documents(AppState& state, const SearchMatcher& matcher, int32_t code) {
  FindState& f = state.find;
  // The range belongs to the active document, so it is ignored when all open documents are
  // searched.
  const bool in_selection = code == kActionFindAllInDocument && f.in_selection.has_value();
  SearchGroup group = new_search_group(f.find_text, current_flags(state), es(state), state.settings.finder.single,
                                       in_selection);
  // A running search in files is ended first, so that it cannot go on filling the results while
  // this search publishes its own.
  cancel_find_in_files_quietly(state);
  std::vector<uint64_t> order;
  if (code == kActionFindAllInDocument) {
    // With no active document the order stays empty and an empty group is published, so the user
    // still sees a result.
    if (uint64_t id = active_tab_document(state)) order.push_back(id);
  } else {
    for (const Pane& pane : state.panes)
      for (const Tab& tab : pane.tabs)
        if (std::find(order.begin(), order.end(), tab.document) == order.end()) order.push_back(tab.document);
  }
  for (uint64_t id : order) {
    // A tab whose document is not in the table is passed over.
    if (!state.documents.count(id)) continue;
    const std::string text = document_text(state, id);
    std::optional<Match> range;
    // A stored range that no longer fits the text is not passed on, and the whole document is
    // searched.
    if (in_selection && f.in_selection->first <= f.in_selection->second && f.in_selection->second <= text.size())
      range = Match{f.in_selection->first, f.in_selection->second};
    ResultFile file;
    static_cast<FileTarget&>(file) = result_target_of_document(state, id);
    // An error leaves before the group is published, so no partial result from this search
    // appears.
    if (Status done = collect_document_hits(matcher, text, group, std::move(file), range); !done) return done;
    // At the limit the remaining documents are not searched, but the hits gathered so far are
    // still published.
    if (group.limit_reached) break;
  }
  publish_search_group(state, std::move(group));
  return {};
}

// Find All of the Find in Files tab: the folder, its sub-folders and hidden
// folders as the dialog says.
// `matcher`: the query compiled from the same text and flags.
Status find_all_in_files(AppState& state, SearchMatcher matcher) {
  FindState& f = state.find;
  SearchGroup group = new_search_group(f.find_text, current_flags(state), es(state), state.settings.finder.single,
                                       false);
  // The folder scope is the default; the Find in Projects tab replaces it by the files of its
  // projects that the filters let through. The matcher and the group are moved on to the search,
  // which keeps them from here.
  SearchScope scope = FolderScope{f.directory_text, state.settings.recursive, state.settings.hidden};
  if (f.tab == 3) scope = ProjectsScope{project_search_files(state, f.filters_text)};
  return start_find_in_files(state, std::move(group), std::move(scope), std::move(matcher));
}

// Only the drop-down list is exchanged, so what the user has typed in the box stays.
void refill_history(int32_t id, const std::vector<std::string>& history) {
  host::fill_combo_keep_text(kDialog, id, to_c_string(history_items(history)).c_str());
}

}  // namespace

// ---- the dialog ----

void open_find_dialog(AppState& state, uint8_t tab, bool request) {
  // An open dialog is read first, so that rebuilding it for another tab loses nothing. A closed
  // one takes its query, range and folder from the active view. `request` tells a command, which
  // may fill in fields, from a click on a tab.
  FindState& f = state.find;
  FindPreferences& p = state.settings.find;
  bool select = false;
  if (dialog_open()) {
    read_find_dialog(state);
    // Asking for the tab that is already showing selects the find text, ready for typing; a click
    // on a tab does not.
    select = tab == f.tab && request;
  } else {
    f.auto_word.reset();
    std::unique_ptr<FindView> view = active_find_view(state);
    if (view) {
      const auto selection = view->selection();
      std::pair<size_t, size_t> range = selection;
      // With only a caret, the word around it is selected and used as the query. It is remembered
      // in `auto_word` so that `update_find_dialog_controls` does not take it for a selection made
      // by the user and offer In selection for it.
      if (range.first == range.second && p.fill_caret && p.fill_selected) {
        const auto word = view->word_range_at(view->caret());
        if (word.first < word.second) {
          view->select(word.first, word.second);
          f.auto_word = DocumentRange{active_tab_document(state), word.first, word.second};
          range = word;
        }
      }
      // The limit counts characters and not bytes; a longer selection leaves the earlier query in
      // place.
      if (range.first < range.second && p.fill_selected &&
          view->count_characters(range.first, range.second) <= p.fill_limit) {
        std::string text(view->text_range(range.first, range.second));
        // Normal mode takes a query literally and a line break does not fit in the box, so a
        // selection of several lines switches to extended mode with its breaks written as escapes.
        // In the other two modes the text is taken as it is.
        if (state.settings.search.mode == SearchMode::Normal && text.find_first_of("\r\n") != std::string::npos) {
          state.settings.search.mode = SearchMode::Extended;
          text = escape_line_breaks(text);
        }
        f.find_text = std::move(text);
      }
      // Uses the selection from before the word at the caret was picked, so that a word selected
      // automatically cannot turn on In selection. The bytes are compared first because characters
      // never outnumber them: with a threshold of 100, 80 bytes settle the question without
      // counting.
      const size_t span = selection.second - selection.first;
      if (p.threshold != 0 && span >= p.threshold &&
          view->count_characters(selection.first, selection.second) >= p.threshold)
        f.in_selection = selection;
      else
        f.in_selection.reset();
    }
    if (f.directory_text.empty() || p.fill_directory) {
      // With the preference on, the folder of the active document is used, and a document without
      // a path leaves the field empty. With it off, an empty field is filled from the most recent
      // entry of the history.
      if (p.fill_directory) {
        const Pane& pane = state.panes[state.active_pane];
        std::string folder;
        if (pane.active < pane.tabs.size()) {
          auto doc = state.documents.find(pane.tabs[pane.active].document);
          if (doc != state.documents.end() && !doc->second.path.empty())
            folder = display_path(std::filesystem::path(doc->second.path).parent_path().string());
        }
        f.directory_text = folder;
      } else {
        f.directory_text = state.settings.dir_history.empty() ? std::string() : state.settings.dir_history.front();
      }
    }
    select = true;
  }
  if (tab == 2 && request && p.follow_filter) {
    const Pane& pane = state.panes[state.active_pane];
    if (pane.active < pane.tabs.size()) {
      auto doc = state.documents.find(pane.tabs[pane.active].document);
      if (doc != state.documents.end()) {
        const Language& language = find_language(language_context(state), doc->second.language);
        std::string filters;
        // The extensions cpp and h give "*.cpp *.h ", and a language without extensions falls back
        // to all files.
        for (const std::string& ext : language.extensions) filters += "*." + ext + " ";
        f.filters_text = filters.empty() ? "*.*" : filters;
      }
    }
  }
  // Regular expressions exclude whole words, and backward too unless a preference allows it. The
  // state is corrected before the controls are built from it.
  if (regex_mode(state)) {
    state.settings.search.whole = false;
    if (!p.regex_back) f.backward = false;
  }
  // Set only now, because `read_find_dialog` above uses the old value to know which controls are
  // on the screen.
  f.tab = tab;
  build_find_dialog(state, select, true);
}

void open_find_in_files_folder(AppState& state, const std::string& folder) {
  open_find_dialog(state, 2, true);
  // Done after opening, since `open_find_dialog` may fill in a folder of its own. The dialog is
  // already built by then, so the box has to be set as well as the state.
  state.find.directory_text = folder;
  set_control(kDialog, kDirectory, folder);
}

void open_find_in_projects(AppState& state, size_t panel) {
  open_find_dialog(state, 3, true);
  // Only the box of the given panel stays ticked, and an index above 2 leaves none ticked. The
  // update afterwards is needed because the search buttons depend on these ticks.
  for (size_t i = 0; i < 3; ++i) {
    state.settings.find.projects[i] = i == panel;
    set_control(kDialog, kProject1 + static_cast<int32_t>(i), i == panel ? "1" : "0");
  }
  update_find_dialog_controls(state);
}

// Keeps the ticks in step while the Find in Projects tab is showing. At other times nothing is
// needed, because `build_find_dialog` clears the ticks of closed panels when it next runs.
void forget_undocked_project_searches(AppState& state) {
  if (!dialog_open() || state.find.tab != 3) return;
  for (size_t i = 0; i < 3; ++i) {
    if (project_panel_open(state, i)) continue;
    state.settings.find.projects[i] = false;
    set_control(kDialog, kProject1 + static_cast<int32_t>(i), "0");
  }
  update_find_dialog_controls(state);
}

void build_find_dialog(AppState& state, bool select, bool show) {
  FindState& f = state.find;
  // An empty query marks the dialog as built at least once. `find_selected_text` builds it unshown
  // while this is unset, and the find commands of the menu do nothing while it is unset or empty.
  if (!f.last_query) f.last_query = std::string();
  for (size_t i = 0; i < 3; ++i)
    if (!project_panel_open(state, i)) state.settings.find.projects[i] = false;
  open_dialog(kDialog, tab_title(state, f.tab), 617, state.settings.find.compact ? 117 : 323);
  // The controls get their values and their enabled state before the dialog is shown. With `show`
  // false it exists and can be filled without appearing.
  build_controls(state);
  update_find_dialog_controls(state);
  if (show) host::show_dialog(kDialog, kFindText, select);
}

// Copies the controls into the state, which the actions then work from, so it has to run before
// them. With the dialog closed it leaves the state alone, and commands from the menu go on with
// the last values.
void read_find_dialog(AppState& state) {
  if (!dialog_open()) return;
  FindState& f = state.find;
  Settings& s = state.settings;
  FindPreferences& p = s.find;
  const std::string find_text = control_text(kDialog, kFindText);
  // Compared before the old query is overwritten: a new query must be allowed to match at a place
  // where the old one had an empty match.
  if (find_text != f.find_text) f.zero_length.reset();
  f.find_text = find_text;
  p.transparent = control_checked(kDialog, kTransparent);
  p.always = control_checked(kDialog, kAlways);
  const int32_t opacity = static_cast<int32_t>(std::clamp<uint64_t>(control_number(kDialog, kOpacity), 20, 200));
  if (opacity != p.opacity) p.opacity = opacity;
  const uint8_t tab = f.tab;
  // From here on only controls of the current tab are read. A control from another tab does not
  // exist now, and reading it could replace a stored choice by a wrong value.
  if (tab == 0 || tab == 1) {
    p.two_buttons = control_checked(kDialog, kTwoButtons);
    p.highlight = control_checked(kDialog, kHighlight);
  }
  if (tab == 1) {
    p.stop = control_checked(kDialog, kStop);
    p.confirm_open = control_checked(kDialog, kConfirmOpen);
  }
  if (tab == 3)
    for (int i = 0; i < 3; ++i) p.projects[i] = control_checked(kDialog, kProject1 + i);
  if (tab >= 1 && tab <= 3) f.replace_text = control_text(kDialog, kReplaceText);
  if (tab == 2 || tab == 3) f.filters_text = control_text(kDialog, kFilters);
  if (tab == 2) {
    s.recursive = control_checked(kDialog, kRecursive);
    s.hidden = control_checked(kDialog, kHidden);
    f.directory_text = control_text(kDialog, kDirectory);
  }
  if (tab == 4) {
    p.purge = control_checked(kDialog, kPurge);
    // Sets both the value for this session and the saved preference from which `build_find_state`
    // starts.
    f.bookmark_line = p.bookmark = control_checked(kDialog, kMarkLine);
  }
  if (tab == 0 || tab == 1 || tab == 4) {
    s.search_wrap = control_checked(kDialog, kWrap);
    f.backward = control_checked(kDialog, kBackward);
    p.direction_down = !f.backward;
    // An existing range is kept while the box stays ticked. Each find moves the selection, so
    // taking it anew every time would shrink the search to the last match. A newly ticked box
    // takes the current selection if it holds text, and unticking drops the range.
    if (control_checked(kDialog, kInSelection)) {
      if (!f.in_selection)
        if (std::unique_ptr<FindView> view = active_find_view(state)) {
          const auto selection = view->selection();
          if (selection.first < selection.second) f.in_selection = selection;
        }
    } else {
      f.in_selection.reset();
    }
  }
  s.search.match_case = control_checked(kDialog, kMatchCase);
  s.search.whole = control_checked(kDialog, kWholeWord);
  s.search.dot_all = control_checked(kDialog, kDotAll);
  // The mode is worked out from the buttons, with Normal as the fallback when neither of the other
  // two is checked.
  s.search.mode = control_checked(kDialog, kRegex)      ? SearchMode::Regex
                  : control_checked(kDialog, kExtended) ? SearchMode::Extended
                                                        : SearchMode::Normal;
}

void update_find_dialog_controls(AppState& state) {
  const FindState& f = state.find;
  const FindPreferences& p = state.settings.find;
  const bool regex = regex_mode(state);
  host::enable_control(kDialog, kDotAll, regex);
  host::enable_control(kDialog, kWholeWord, !regex);
  host::enable_control(kDialog, kBackward, !regex || p.regex_back);
  host::enable_control(kDialog, kFindUp, !regex || p.regex_back);
  for (int32_t id : {kOnLosingFocus, kAlways, kOpacity}) host::enable_control(kDialog, id, p.transparent);
  // Transparency off gives 0, on losing focus 1 and always 2. The opacity is held to at least 35
  // here although the slider goes down to 20, so a setting of 20 is stored but shown as 35 and the
  // dialog stays visible.
  host::set_window_alpha(kDialog, p.transparent ? (p.always ? 2 : 1) : 0, std::clamp(p.opacity, 35, 255));
  if (f.tab == 0 || f.tab == 1 || f.tab == 4) {
    // The box can be used when a range is stored already or when the user has selected text. A
    // word that `open_find_dialog` selected itself does not count, as long as the selection still
    // matches it exactly.
    bool enabled = f.in_selection.has_value();
    if (std::unique_ptr<FindView> view = active_find_view(state)) {
      const auto [s, e] = view->selection();
      const bool own_word = f.auto_word && f.auto_word->document == active_tab_document(state) &&
                            f.auto_word->start == s && f.auto_word->end == e;
      enabled = enabled || (s < e && !own_word);
    }
    host::enable_control(kDialog, kInSelection, enabled);
  }
  if (f.tab == 3) {
    // Without a ticked project there is nothing to search, so both action buttons are disabled.
    bool any = false;
    for (size_t i = 0; i < 3; ++i) {
      host::enable_control(kDialog, kProject1 + static_cast<int32_t>(i), project_panel_open(state, i));
      any = any || p.projects[i];
    }
    host::enable_control(kDialog, kFindAll, any);
    host::enable_control(kDialog, kReplaceInFiles, any);
  }
}

void show_find_message(AppState& state, std::string_view text) {
  if (dialog_open()) return set_control(kDialog, kStatusLine, text);
  // Field 0 of the status bar: the refreshes after the search would put the
  // language's name back at once; the message stays while the caret does.
  if (!text.empty()) return show_status_note(state, spanish_only(std::string(text)));
  // With the dialog closed, an empty message takes back an earlier note and asks for the status
  // bar to be redrawn.
  state.status_hint.reset();
  state.stale.status = true;
}

// Sets the starting values from the saved settings: the newest history entries become the texts,
// and whatever refers to a position in a document is cleared.
void build_find_state(FindState& find, const Settings& s) {
  find.find_text = s.find_history.empty() ? std::string() : s.find_history.front();
  find.replace_text = s.replace_history.empty() ? std::string() : s.replace_history.front();
  find.filters_text = s.filter_history.empty() ? std::string("*.*") : s.filter_history.front();
  // A saved backward direction is taken up unless the mode is regular expression and backward
  // searches are off for it, in which case the search starts forward.
  find.backward = s.find.direction_down ? false : s.search.mode == SearchMode::Regex ? s.find.regex_back : true;
  find.bookmark_line = s.find.bookmark;
  find.auto_word.reset();
  find.zero_length.reset();
  find.in_selection.reset();
  find.last_query.reset();
}

// Moves the text to the front without leaving a duplicate: adding "c" to a, b, c gives c, a, b.
// The text must not be an element of the list itself, because it is used again after `std::erase`
// has moved the elements.
void push_history(std::vector<std::string>& list, const std::string& text, uint64_t limit) {
  if (limit != 0 && !text.empty()) {
    std::erase(list, text);
    list.insert(list.begin(), text);
  }
  // Runs even when nothing was added, so a lowered limit shortens an old list and a limit of 0
  // empties it.
  if (list.size() > limit) list.resize(limit);
}

// ---- actions ----

void run_find_action(AppState& state, int32_t code) {
  FindState& f = state.find;
  Settings& s = state.settings;
  // Recorded before the action runs, so that the step holds the state the user started from.
  // Replace All, for one, can change the In selection range.
  if (state.macro.recording) append_macro_step(state.macro, Step::find(plan_of(state, code)));
  // The find commands of the menu repeat this query, even if other text has been typed in the box
  // since.
  f.last_query = f.find_text;
  if (s.find.highlight) refresh_find_highlight(state);
  const auto& limits = s.find.history_limits;  // folders, filters, finds, replacements
  push_history(s.find_history, f.find_text, limits[2]);
  const bool replaces = code == 13 || code == 14 || code == 33 || code == 38;
  if (replaces) push_history(s.replace_history, f.replace_text, limits[3]);
  if (code == 17 || code == 38) push_history(s.filter_history, f.filters_text, limits[1]);
  // Find in Projects uses the same two codes but has no folder box, so the folder is remembered
  // only from the Find in Files tab.
  if ((code == 17 || code == 38) && f.tab == 2) push_history(s.dir_history, f.directory_text, limits[0]);
  if (dialog_open()) {
    refill_history(kFindText, s.find_history);
    if (replaces) refill_history(kReplaceText, s.replace_history);
  }
  // A replace across documents or files may end in a question answered
  // Cancel, which says nothing: what an earlier attempt said goes first.
  if ((code == kActionReplaceAllOpen || code == kActionReplaceInFiles) && dialog_open())
    set_control(kDialog, kStatusLine, "");
  // The one place where a failed action started here is shown; `perform_find_action` and the
  // functions below it only hand the error back.
  if (Status done = perform_find_action(state, code); !done) show_find_message(state, done.text().pick(es(state)));
}

Status perform_find_action(AppState& state, int32_t code) {
  FindState& f = state.find;
  // Clearing marks needs no query, so it comes before the query is looked at.
  if (code == kActionClearMarks) {
    clear_marks(state);
    return {};
  }
  const bool counting = code == kActionCount || code == kActionReplaceAll || code == kActionMarkAll;
  // An empty query counts as no matches and gets the usual report with 0, without being compiled.
  // Replace All therefore changes nothing in that case.
  if (counting && f.find_text.empty()) {
    report_find_result(state, code, 0, f.in_selection.has_value());
    return {};
  }
  // Compiled ahead of the branches, so a faulty expression is refused before any document is
  // touched. That includes `replace_across_files`, which is not given the compiled query and runs
  // only if it could be compiled.
  auto matcher = compile_search_query(f.find_text, current_flags(state));
  if (!matcher) return matcher.error();
  if (code == kActionReplaceAllOpen || code == kActionReplaceInFiles)
    return replace_across_files(state, code == kActionReplaceInFiles);
  if (code == kActionFindAllInDocument || code == kActionFindAllOpen)
    return find_all_in_documents(state, matcher.value(), code);
  if (code == kActionFindInFiles) return find_all_in_files(state, std::move(matcher.value()));
  // Opened only for the actions on the active view, as the searches across documents and files
  // above have returned by now.
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return {};
  if (code == kActionFindNext || code == kActionFindPrevious || code == kActionReplace)
    return find_or_replace(state, *view, matcher.value(), code);
  if (counting) return count_replace_or_mark(state, *view, matcher.value(), code);
  return {};
}

void find_next_from_dialog(AppState& state, bool previous) {
  read_find_dialog(state);
  // The up button searches backward, so it does nothing for a regular expression when that is
  // turned off.
  if (previous && regex_mode(state) && !state.settings.find.regex_back) return;
  const bool backward = state.find.backward;
  // The up and down buttons give the direction themselves. With the box left on, the exclusive or
  // in `find_or_replace` would turn them round, so it is cleared for the call and then restored. A
  // macro recorded meanwhile also holds the direction of the button.
  state.find.backward = false;
  run_find_action(state, previous ? kActionFindPrevious : kActionFindNext);
  state.find.backward = backward;
}

void find_query_in_active_view(AppState& state, std::string_view query, uint32_t flags, bool backward, bool wrap) {
  auto matcher = compile_search_query(query, flags);
  Status done = matcher ? Status{} : Status{matcher.error()};
  if (matcher) {
    std::unique_ptr<FindView> view = active_find_view(state);
    if (!view) return;
    // Searches the whole text and passes no In selection range, even if the dialog has one.
    done = find_next_in_view(state, *view, matcher.value(), {0, view->length()}, std::nullopt, query, backward,
                             wrap);
  }
  if (!done) show_find_message(state, done.text().pick(es(state)));
}

// `set` makes the selected text the new query of the dialog; without it the query and its options
// stay as they are and the search is a passing one.
void find_selected_text(AppState& state, bool previous, bool set) {
  FindState& f = state.find;
  read_find_dialog(state);
  // The query is written to the find box further down, so the dialog has to have been built once.
  // It is built without being shown.
  if (set && !f.last_query) build_find_dialog(state, false, false);
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  auto [s, e] = view->selection();
  if (s == e) {
    // With no selection the word at the caret is selected and used; with no word there either,
    // nothing happens. Selecting it makes the search start at the edge of the word and not inside
    // it.
    std::tie(s, e) = view->word_range_at(view->caret());
    if (s < e) view->select(s, e);
  }
  if (s >= e) return;
  // A copy, because the view is released before the search and the range it returns refers to the
  // view's own text.
  const std::string text(view->text_range(s, e));
  f.zero_length.reset();
  if (set) {
    if (view->count_characters(s, e) > state.settings.find.fill_limit) return;
    f.find_text = text;
    f.last_query = text;
    set_control(kDialog, kFindText, text);
    // The text is searched literally whatever mode is set, while match case and whole word still
    // apply.
    const Options& o = state.settings.search;
    view.reset();
    find_query_in_active_view(state, text, search_flags(SearchMode::Normal, o.match_case, o.whole, false), previous,
                              state.settings.search_wrap);
  } else {
    // The view is given up first because the search opens its own on the same document. This
    // variant ignores case and whole words and wraps regardless of the settings.
    view.reset();
    find_query_in_active_view(state, text, search_flags(SearchMode::Normal, false, false, false), previous, true);
  }
}

void refresh_find_highlight(AppState& state) {
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  // Old highlights go first in either case, so this call also serves to switch them off. If the
  // query does not compile, the text is simply left without highlights.
  view->clear_indicator(kSlotFindHighlight, 0, view->length());
  if (!state.settings.find.highlight) return;
  auto matcher = compile_search_query(state.find.find_text, current_flags(state));
  if (matcher) (void)highlight_find_matches(matcher.value(), view->text(), *view);
}

void clear_marks(AppState& state) {
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  const FindState& f = state.find;
  // Limited to the In selection range when there is one, else the whole text. Bookmarks are
  // removed only while the option that sets them is on, so those placed by hand are not lost when
  // it is off.
  if (f.in_selection) {
    view->clear_indicator(kSlotMark, f.in_selection->first, f.in_selection->second);
    if (f.bookmark_line) view->remove_bookmarks(f.in_selection->first, f.in_selection->second, false);
  } else {
    view->clear_indicator(kSlotMark, 0, view->length());
    if (f.bookmark_line) view->remove_bookmarks(0, view->length(), true);
  }
}

// A negative style gathers the slots 1 to 5; any other value copies that slot alone. With nothing
// marked the function returns early and the clipboard keeps its contents.
void copy_styled_text(AppState& state, int style) {
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  std::vector<std::pair<size_t, std::string>> pieces;
  const std::string_view text = view->text();
  const int first = style < 0 ? 1 : style, last = style < 0 ? 5 : style;
  for (int slot = first; slot <= last; ++slot)
    for (const auto& [s, e] : view->indicator_ranges(slot)) pieces.emplace_back(s, std::string(text.substr(s, e - s)));
  if (pieces.empty()) return;
  // The pieces were gathered slot by slot, so several slots have to be put into the order of the
  // text.
  if (style < 0) std::stable_sort(pieces.begin(), pieces.end());
  bool lines = false;
  // If any piece contains a line break, plain line ends could not show where a piece stops, so a
  // dashed line is put between all of them.
  for (const auto& piece : pieces) lines = lines || piece.second.find_first_of("\r\n") != std::string::npos;
  const std::string separator = lines ? "\r\n----\r\n" : "\r\n";
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? separator : "") + pieces[i].second;
  // The pieces "a" and "b" give two complete lines, while a single piece is copied exactly as it
  // stands.
  if (pieces.size() > 1) joined += "\r\n";
  host::set_clipboard_text(to_c_string(joined).c_str());
}

void report_find_result(AppState& state, int32_t code, uint64_t count, bool in_selection) {
  // The cases are tested in the order used by `counting_range`, so the message names the part that
  // was searched. `in_selection` is passed in because the stored range may have been dropped by
  // then.
  const char* scope = in_selection                  ? pick(state, "en el texto seleccionado.", "in selected text")
                      : state.settings.search_wrap ? pick(state, "en todo el archivo.", "in entire file")
                      : state.find.backward
                          ? pick(state, "desde el inicio del archivo hasta el cursor.", "from start-of-file to caret")
                          : pick(state, "desde el cursor hasta el final del archivo.", "from caret to end-of-file");
  // A count of 3 over the whole text reads "Count: 3 matches in entire file". Any code other than
  // Count and Replace All is worded as marking.
  const std::string n = std::to_string(count);
  const bool one = count == 1;
  std::string main;
  if (es(state)) {
    if (code == kActionCount) main = one ? "Encontrada 1 coincidencia" : "Encontradas " + n + " coincidencias";
    else if (code == kActionReplaceAll) main = one ? "1 coincidencia cambiada" : n + " coincidencias cambiadas";
    else main = one ? "1 coincidencia" : n + " coincidencias";
  } else if (code == kActionReplaceAll) {
    main = one ? "Replace All: 1 occurrence was replaced" : "Replace All: " + n + " occurrences were replaced";
  } else {
    main = std::string(code == kActionCount ? "Count" : "Mark") + ": " + n + (one ? " match" : " matches");
  }
  show_find_message(state, main + " " + scope);
}

// ---- the dialog's controls ----

void run_find_dialog_action(AppState& state, int32_t id) {
  // Returns before the dialog is read, because `open_find_dialog` reads it itself while the old
  // tab number is still set.
  if (id >= kTabFind && id <= kTabFind + 4) return open_find_dialog(state, static_cast<uint8_t>(id - kTabFind), false);
  if (id == kNormal || id == kExtended || id == kRegex) {
    // The buttons are set first and the dialog is read afterwards, so the state picks up the new
    // mode along with the boxes it switches off.
    for (int32_t mode : {kNormal, kExtended, kRegex}) set_control_checked(kDialog, mode, mode == id);
    if (id == kRegex) {
      set_control_checked(kDialog, kWholeWord, false);
      if (!state.settings.find.regex_back) set_control_checked(kDialog, kBackward, false);
    }
  } else if (id == kOnLosingFocus || id == kAlways) {
    set_control_checked(kDialog, kOnLosingFocus, id == kOnLosingFocus);
    set_control_checked(kDialog, kAlways, id == kAlways);
  }
  // The cases below work on the state, so it is brought up to date with the controls once for all
  // of them.
  read_find_dialog(state);
  update_find_dialog_controls(state);
  FindState& f = state.find;
  switch (id) {
    case kSwap:
      return swap_texts(state, f.swap_action);
    case kSwapEntry:
    case kSwapEntry + 1:
    case kSwapEntry + 2:
      // The menu entries must stand in the order of the `SwapAction` values, since the enum value
      // is worked out from the entry's position.
      return swap_texts(state, static_cast<SwapAction>(id - kSwapEntry));
    case kBrowse: {
      const auto folder = from_host_text(host::show_open_dialog(2, pick(state, "Directorio", "Directory"),
                                                                to_c_string(f.directory_text).c_str(), es(state)));
      // Only the box is set. The state takes the folder over at the next read, which comes with
      // the next action in the dialog; if no folder is chosen, the box stays as it was.
      if (folder) set_control(kDialog, kDirectory, display_path(*folder));
      return;
    }
    case kDocumentFolder: {
      const Pane& pane = state.panes[state.active_pane];
      if (pane.active >= pane.tabs.size()) return;
      auto doc = state.documents.find(pane.tabs[pane.active].document);
      if (doc == state.documents.end() || doc->second.path.empty()) return;
      return set_control(kDialog, kDirectory,
                         display_path(std::filesystem::path(doc->second.path).parent_path().string()));
    }
    case kFilterHelp:
      message_box("Filtros",
                  "*.sql *.txt  \u2014  incluir extensiones\n!*.bak  \u2014  excluir archivos\n"
                  "!+\\build  \u2014  excluir carpetas en cualquier nivel",
                  {"OK"}, 0);
      return;
    case kActionClearMarks:
      // This button does not go through `run_find_action`, so the step is recorded here, and the
      // last query and the histories stay untouched.
      if (state.macro.recording) record_find_step(state.macro, plan_of(state, kActionClearMarks));
      return clear_marks(state);
    case kCopyMarked:
      return copy_styled_text(state, 0);
    case kHighlight:
      return refresh_find_highlight(state);
    case kCompactToggle:
      state.settings.find.compact = !state.settings.find.compact;
      return build_find_dialog(state, false, true);
    // The preference was already updated by the read above; the dialog is rebuilt because the
    // buttons have a different layout.
    case kTwoButtons:
      return build_find_dialog(state, false, true);
    case kFindUp:
      return find_next_from_dialog(state, true);
    case kFindNext:
      // With two buttons this one always goes down, whatever the Backward box says. As the single
      // button it follows the box.
      if (state.settings.find.two_buttons) return find_next_from_dialog(state, false);
      return run_find_action(state, kActionFindNext);
    case kActionCount:
    case kActionReplace:
    case kActionReplaceAll:
    case kActionMarkAll:
    case kActionFindAllInDocument:
    case kActionFindAllOpen:
    case kActionFindInFiles:
    case kActionReplaceAllOpen:
    case kActionReplaceInFiles:
      return run_find_action(state, id);
    case kClose:
      // The highlights belong to the open dialog, so they are cleared with it. The stored range
      // and the empty match go as well, so that neither steers a later search from the menu.
      if (std::unique_ptr<FindView> view = active_find_view(state))
        view->clear_indicator(kSlotFindHighlight, 0, view->length());
      host::close_dialog(kDialog);
      return forget_last_match(state);
    default:
      return;
  }
}

void forget_last_match(AppState& state) {
  state.find.in_selection.reset();
  state.find.zero_length.reset();
}

int find_dialog_tab(const AppState& state) { return state.find.tab; }

// ---- Search-menu commands ----

bool run_find_command(AppState& state, std::string_view name) {
  // True means that the name is one of the find commands, even if there was nothing to do; false
  // leaves it to the caller to look elsewhere.
  if (name == "FIND") open_find_dialog(state, 0, true);
  else if (name == "REPLACE") open_find_dialog(state, 1, true);
  else if (name == "FINDINFILES") open_find_dialog(state, 2, true);
  else if (name == "MARK") open_find_dialog(state, 4, true);
  else if (name == "FINDNEXT" || name == "FINDPREV") {
    // Without an earlier query there is nothing to repeat. An empty one only says that the dialog
    // was built.
    if (!state.find.last_query || state.find.last_query->empty()) return true;
    // Brings the options up to date from an open dialog. The query is still the last one searched
    // for, not the text now in the box.
    read_find_dialog(state);
    const bool previous = name == "FINDPREV";
    if (previous && regex_mode(state) && !state.settings.find.regex_back) {
      show_find_message(state, pick(state, "La b\u00FAsqueda hacia atr\u00E1s con expresiones regulares est\u00E1 desactivada.",
                                    "Backward regular expression search is disabled."));
      return true;
    }
    const std::string query = *state.find.last_query;
    find_query_in_active_view(state, query, current_flags(state), previous, state.settings.search_wrap);
  } else if (name == "SETANDFINDNEXT" || name == "SETANDFINDPREV") {
    find_selected_text(state, name == "SETANDFINDPREV", true);
  } else if (name == "VOLATILE_FINDNEXT" || name == "VOLATILE_FINDPREV") {
    find_selected_text(state, name == "VOLATILE_FINDPREV", false);
  } else if (name == "MARKEDTOCLIP") {
    copy_styled_text(state, 0);
  } else if (name == "ALLSTYLESTOCLIP") {
    copy_styled_text(state, -1);
  } else if (name.size() >= 11 && name.starts_with("STYLE") && name.ends_with("TOCLIP")) {
    // "STYLE3TOCLIP" copies slot 3, and a character other than a digit in that place selects slot
    // 0. The test for 11 characters keeps the two parts, 5 and 6 long, from overlapping and makes
    // index 5 valid.
    const char digit = name[5];
    copy_styled_text(state, digit >= '0' && digit <= '9' ? digit - '0' : 0);
  } else {
    return false;
  }
  return true;
}

// Connects the dialog's kind to its handler, and has to run before the dialog's events can reach
// `run_find_dialog_action` through the registry.
void register_find_dialog_events() {
  register_dialog_events(kFindDialogKind, &run_find_dialog_action);
}

}  // namespace pellucor
