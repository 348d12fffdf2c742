// The Search menu's commands on marks and lines: bookmarks and changed lines, braces,
// and marking text with the five token styles.
#include "src/desktop/search/search_marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/view_regex.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/search.h"

namespace pellucor {
namespace {

// The style digit of a MARKALLEXT, MARKONEEXT or UNMARKALLEXT name: its last
// character; anything but a digit gives 0.
uint32_t last_digit(std::string_view name) {
  // An empty name yields a zero char, which fails the digit test, so back() is not called on an
  // empty view. "MARKALLEXT2" gives 2.
  const char c = name.empty() ? 0 : name.back();
  return c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0') : 0;
}

// The style after the 12-byte GONEXTMARKER / GOPREVMARKER prefix: an
// unsigned decimal number with an optional "+"; anything else gives 0.
uint32_t marker_style(std::string_view rest) {
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  // At most nine digits are accepted, so the largest value, 999999999, fits uint32_t and
  // std::stoul cannot throw. "_DEF" and a doubled plus sign both give 0.
  if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<uint32_t>(std::stoul(std::string(rest)));
}

// Without a selection the word at the caret is taken, and nothing happens when there is none. With
// `all` unset the indicator goes on that one range; otherwise the range's text becomes a query run
// over the view's text.
void mark_with_style(AppState& state, ViewId view, uint32_t style, bool all) {
  Range range = get_selection_range(view);
  if (range.first == range.second) {
    range = word_range_at(view, get_current_pos(view));
    if (range.first == range.second) return;
    if (all) set_sel(view, range.first, range.second);
  }
  if (!all) return fill_indicator(view, style, range.first, range.second);
  const EditingPreferences& edit = state.settings.edit;
  const std::string text = get_text_range(view, range.first, range.second);
  // Normal mode is used, with case and whole-word matching taken from the editing preferences. A
  // query that does not compile ends the command silently.
  auto matcher = compile_search_query(text, search_flags(SearchMode::Normal, edit.mark_case, edit.mark_word, false));
  if (!matcher) return;
  ViewMatchTarget target(view);
  (void)mark_all_matches(matcher.value(), view_text(view), target, static_cast<int>(style));
}

// A miss beeps only for changed lines, and only when sound is not muted; a missing bookmark gives
// no sign.
void goto_marked_line(AppState& state, ViewId view, bool backward, bool changes) {
  if (const auto line = find_marked_line(view, backward, changes)) return goto_line(view, *line);
  if (changes && !state.settings.mute) host::message_beep();
}

void brace_command(ViewId view, bool select) {
  const auto braces = find_matching_brace(view);
  if (!braces) return;
  if (!select) {
    goto_pos(view, braces->second);
    return;
  }
  // The matching brace may lie on either side, so the two positions are put in order first. The
  // extra 1 takes in the brace at the far end: braces at 12 and 4 select 4 to 13.
  const auto [low, high] = std::minmax(braces->first, braces->second);
  set_sel(view, low, high + 1);
  scroll_caret(view);
}

}  // namespace

bool run_mark_command(AppState& state, std::string_view name) {
  const bool marks = name == "NEXT_BOOKMARK" || name == "PREV_BOOKMARK" || name == "CHANGED_NEXT" ||
                     name == "CHANGED_PREV" || name == "TOGGLE_BOOKMARK" || name == "CLEAR_BOOKMARKS" ||
                     name == "GOTOMATCHINGBRACE" || name == "SELECTMATCHINGBRACES" || name == "CLEARALLMARKS" ||
                     name == "CLEAR_CHANGE_HISTORY" ||
                     name.starts_with("MARKALLEXT") || name.starts_with("MARKONEEXT") ||
                     name.starts_with("UNMARKALLEXT") || name.starts_with("GONEXTMARKER") ||
                     name.starts_with("GOPREVMARKER");
  // False is kept for names outside this list. A known command without an active tab returns true
  // on the next line, although it does nothing.
  if (!marks) return false;
  if (!active_tab(state)) return true;
  const ViewId view = pane_view(state.active_pane);
  if (name == "NEXT_BOOKMARK" || name == "PREV_BOOKMARK") {
    goto_marked_line(state, view, name == "PREV_BOOKMARK", false);
  } else if (name == "CHANGED_NEXT" || name == "CHANGED_PREV") {
    goto_marked_line(state, view, name == "CHANGED_PREV", true);
  } else if (name == "TOGGLE_BOOKMARK") {
    toggle_marker(view, line_from_position(view, get_current_pos(view)));
    // Bookmark changes and a cleared change history flag the session as changed; the token-style
    // branches leave that flag alone.
    state.session_changed = true;
  } else if (name == "CLEAR_BOOKMARKS") {
    marker_delete_all(view);
    state.session_changed = true;
  } else if (name == "GOTOMATCHINGBRACE" || name == "SELECTMATCHINGBRACES") {
    brace_command(view, name == "SELECTMATCHINGBRACES");
  } else if (name == "CLEAR_CHANGE_HISTORY") {
    // Clearing the history also drops the view's record of unsaved changes:
    // the document keeps counting as unsaved.
    const bool changed = get_modify(view);
    clear_change_history(view);
    if (changed && !get_modify(view)) active_document(state).format_dirty = true;
    state.session_changed = true;
  } else if (name == "CLEARALLMARKS") {
    for (uint32_t style = 1; style <= 5; ++style) clear_indicator(view, style);
  } else if (name.starts_with("MARKALLEXT") || name.starts_with("MARKONEEXT")) {
    mark_with_style(state, view, last_digit(name), name.starts_with("MARKALLEXT"));
  } else if (name.starts_with("UNMARKALLEXT")) {
    clear_indicator(view, last_digit(name));
  } else {
    // What remains of the list tested at the top is GONEXTMARKER and GOPREVMARKER, both 12
    // characters, so substr cannot start past the end. A name added to that list without its own
    // branch would land here.
    const uint32_t style = marker_style(name.substr(12));
    // Styles above 10 do nothing, yet the command still counts as handled.
    if (style <= 10) goto_indicator_range(view, style, name.starts_with("GOPREVMARKER"));
  }
  return true;
}

void register_mark_commands() {
  std::vector<std::string> names;
  for (std::string_view rest : {"NEXT_BOOKMARK", "PREV_BOOKMARK", "CHANGED_NEXT", "CHANGED_PREV", "TOGGLE_BOOKMARK",
                                "CLEAR_BOOKMARKS", "GOTOMATCHINGBRACE", "SELECTMATCHINGBRACES", "CLEARALLMARKS",
                                "CLEAR_CHANGE_HISTORY"})
    names.push_back("IDM_SEARCH_" + std::string(rest));
  for (std::string_view family : {"IDM_SEARCH_MARKALLEXT", "IDM_SEARCH_MARKONEEXT", "IDM_SEARCH_UNMARKALLEXT",
                                  "IDM_SEARCH_GONEXTMARKER", "IDM_SEARCH_GOPREVMARKER"})
    for (std::string& name : table_command_names(family)) names.push_back(std::move(name));
  // The 11 characters cut off are "IDM_SEARCH_", so "IDM_SEARCH_MARKONEEXT3" arrives as
  // "MARKONEEXT3".
  register_commands([](AppState& state, std::string_view name) { run_mark_command(state, name.substr(11)); }, names);
}

}  // namespace pellucor
