/*
 * Binds the regex and match layers to one view: the matcher is built directly over the view's
 * text, and the match target forwards each call with its stored view id.
 */
#include "engine/src/view_regex.h"

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"

namespace pellucor {

Result<RegexMatcher> new_view_regex_matcher(ViewId view, const RegexHandle& handle,
                                            std::optional<std::string_view> format) {
  return new_regex_matcher(handle, view_text(view), format);
}

void ViewMatchTarget::fill_indicator(int slot, size_t start, size_t end) {
  // Checked before the cast, which would turn -1 into a huge slot number.
  if (slot < 0 || slot > 10) return;
  pellucor::fill_indicator(view_, static_cast<uint32_t>(slot), start, end);
}

void ViewMatchTarget::add_bookmark(size_t line) { pellucor::add_bookmark(view_, line); }

size_t ViewMatchTarget::line_from_position(size_t position) { return pellucor::line_from_position(view_, position); }

size_t ViewMatchTarget::position_from_line(size_t line) { return pellucor::position_from_line(view_, line); }

std::pair<size_t, size_t> ViewMatchTarget::word_range_at(size_t position) {
  return pellucor::word_range_at(view_, position);
}

}  // namespace pellucor
