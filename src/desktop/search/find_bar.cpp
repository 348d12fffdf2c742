// The incremental find bar: opened in the main frame, searching the active view as the user
// types, with its options kept as the inc_ Find preferences.
#include "src/desktop/search/find_bar.h"

#include <memory>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/window/ui_state.h"
#include "src/search.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

// Runs an incremental search over the active view from a small bar. Opening takes a non-empty
// selection as the search text, builds the controls and runs a first search; typing, the arrow
// buttons and the option boxes then all lead back to find_bar. Each run rereads the edit control,
// wipes the bar's earlier marks, looks for one match, and only after moving the selection counts
// or marks the others. The text stays in the find state and the options in the settings, so both
// outlast the bar.
constexpr int32_t kBar = kFindBarKind;
// The most matches the bar counts and marks as the user types: past it the
// bar says that the count was cut short.
constexpr uint64_t kFindBarBudget = 10000;

constexpr int32_t kClose = 2, kPlace = 1642, kText = 1682, kPrevious = 1683, kNext = 1684, kMatchCase = 1685,
                  kStatus = 1689, kHighlightAll = 1690, kCount = 1691;

void set_not_found(const AppState& state, bool not_found) { host::set_toggle_state(state.settings.find.inc_top, not_found); }

}  // namespace

void open_find_bar(AppState& state) {
  const bool es = state.settings.spanish;
  const FindPreferences& p = state.settings.find;
  if (std::unique_ptr<FindView> view = active_find_view(state)) {
    // An empty selection leaves the text of the last use in place. The range is copied into a
    // string because the view's text is valid only until the document changes.
    const auto [s, e] = view->selection();
    if (s < e) state.find.bar_text = std::string(view->text_range(s, e));
  }
  open_dialog(kBar, "", 940, 31);
  add_control(kBar, kButton, kClose, {4, 4, 24, 23}, "\u00D7", 0);
  add_control(kBar, kButton, kPlace, {31, 4, 23, 23}, p.inc_top ? "\u02C5" : "\u02C4", 0);
  add_control(kBar, kPlainLabel, 0, {60, 7, 49, 20}, es ? "Buscar:" : "Find:", 0);
  add_control(kBar, kEdit, kText, {109, 5, 216, 21}, state.find.bar_text, 0);
  add_control(kBar, kButton, kPrevious, {330, 4, 25, 23}, "<", 0);
  add_control(kBar, kButton, kNext, {357, 4, 25, 23}, ">", 0);
  add_check_box(kBar, kMatchCase, {391, 6, 164, 20}, es ? "Coincidir MAY\u00DAS/min\u00FAs" : "Match case", p.inc_case);
  add_check_box(kBar, kHighlightAll, {560, 6, 113, 20}, es ? "Marcar todo" : "Highlight all", p.inc_all);
  add_check_box(kBar, kCount, {678, 6, 78, 20}, es ? "Contar" : "Count", p.inc_count);
  add_control(kBar, kPlainLabel, kStatus, {762, 7, 300, 20}, "", 0);
  set_not_found(state, false);
  host::show_dialog(kBar, kText, false);
  // Must come after the controls are built: the search takes its text from the edit control, not
  // from the find state.
  find_bar(state, 0, true);
}

void find_bar(AppState& state, uint8_t direction, bool move) {
  const bool es = state.settings.spanish;
  const FindPreferences& p = state.settings.find;
  FindState& f = state.find;
  f.bar_text = control_text(kBar, kText);
  std::unique_ptr<FindView> view = active_find_view(state);
  if (!view) return;
  // Done before the empty-text test, so that emptying the box also removes the marks of the
  // previous text.
  view->clear_indicator(kSlotFindBar, 0, view->length());
  if (f.bar_text.empty()) {
    set_not_found(state, false);
    set_control(kBar, kStatus, "");
    return;
  }
  auto matcher = compile_search_query(f.bar_text, search_flags(SearchMode::Normal, p.inc_case, false, false));
  if (!matcher) return;
  const std::string_view text = view->text();
  const auto [s, e] = view->selection();
  // An error here means the search itself failed and has its own message; a search that merely
  // finds nothing succeeds with an empty match.
  MatchResult found = find_from_selection(matcher.value(), text, s, e, direction);
  if (!found) {
    set_control(kBar, kStatus, found.text().pick(es));
    return;
  }
  const std::optional<Match> match = found.value();
  // When typed text has no match the selection collapses to its start, so the next keystroke
  // searches from the same place instead of drifting through the document.
  if (move) {
    if (match) view->select(match->start, match->end);
    else if (direction == 0 || p.inc_case) view->select(s, s);
  }
  set_not_found(state, !match);
  if (!match) {
    set_control(kBar, kStatus, es ? "Frase no encontrada" : "Phrase not found");
    return;
  }
  std::string status;
  if (p.inc_count || p.inc_all) {
    uint64_t count = 0, index = 0;
    bool cut = false;
    // Read again because the select above may have moved it; the count needs the current selection
    // to work out the index.
    const auto [s2, e2] = view->selection();
    if (!count_find_bar_matches(matcher.value(), view->text(), count, Match{s2, e2}, index, p.inc_all, *view,
                                kFindBarBudget, cut))
      return;
    // With index 3 and count 12 the status is "3 / 12"; with the count cut at 10000 it becomes "3
    // / 10000+ (count cut short)".
    const std::string total = std::to_string(count) + (cut ? "+" : "");
    if (p.inc_count && index > 0) status = std::to_string(index) + " / " + total;
    else if (p.inc_count) status = total + (es ? " coinciden" : " matches");
    // A cut with an empty status means counting is off and only marking was asked for, so the
    // message speaks of marks instead of a total.
    if (cut && !status.empty()) status += es ? " (recuento cortado)" : " (count cut short)";
    else if (cut)
      status = es ? "Solo se marcan las primeras " + std::to_string(count) : "Only the first " + std::to_string(count) + " are marked";
  }
  set_control(kBar, kStatus, status);
}

void run_find_bar_action(AppState& state, int32_t id) {
  FindPreferences& p = state.settings.find;
  switch (id) {
    case kClose:
      // The marks belong to the editor view, not to the bar, and would stay in the text after the
      // bar has closed.
      if (std::unique_ptr<FindView> view = active_find_view(state))
        view->clear_indicator(kSlotFindBar, 0, view->length());
      return host::close_dialog(kBar);
    case kPlace:
      p.inc_top = !p.inc_top;
      set_not_found(state, false);
      return save_settings_now(state);
    case kMatchCase:
    case kHighlightAll:
    case kCount:
      // Whichever box was clicked, all three are read before the search, which uses the stored
      // options. Only a change of case can change what matches, so only that one moves the
      // selection; the other two just redo the marks and the count.
      p.inc_case = control_checked(kBar, kMatchCase);
      p.inc_all = control_checked(kBar, kHighlightAll);
      p.inc_count = control_checked(kBar, kCount);
      find_bar(state, 0, id == kMatchCase);
      return save_settings_now(state);
    case kText:
      return find_bar(state, 0, true);
    case kPrevious:
      return find_bar(state, 255, true);
    case kNext:
      return find_bar(state, 1, true);
    default:
      return;
  }
}

void register_find_bar_events() {
  register_dialog_events(kFindBarKind, &run_find_bar_action);
}

}  // namespace pellucor
