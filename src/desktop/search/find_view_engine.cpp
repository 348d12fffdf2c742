// The find commands' view over the active pane's editor view.
#include <algorithm>

#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "engine/src/view_regex.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/search/find_view.h"

namespace pellucor {
namespace {

// Adapts the editor engine's functions, which take a view id, to the interface the find commands
// use. It keeps only that id and a match target built on it: marking and line lookups go through
// the target, the rest straight to the engine, so each answer reflects the document as it is at
// the call. A new adapter is made on each request for the active view.
class EditorFindView : public FindView {
 public:
  explicit EditorFindView(ViewId view) : view_(view), target_(view) {}

  void fill_indicator(int slot, size_t start, size_t end) override { target_.fill_indicator(slot, start, end); }
  void add_bookmark(size_t line) override { target_.add_bookmark(line); }
  size_t line_from_position(size_t position) override { return target_.line_from_position(position); }
  size_t position_from_line(size_t line) override { return target_.position_from_line(line); }
  std::pair<size_t, size_t> word_range_at(size_t position) override { return target_.word_range_at(position); }

  std::string_view text() override { return view_text(view_); }
  // Replaces the inherited version, which would have the whole text gathered in one piece just to
  // measure it.
  size_t length() override { return get_length(view_); }
  std::string_view text_range(size_t start, size_t end) override {
    // The test comes before the subtraction because sizes are unsigned: 7 to 4 would otherwise ask
    // for a huge length.
    return start < end ? view_text_range(view_, start, end - start) : std::string_view();
  }
  // The qualifier is needed: inside the class the bare name finds this method, not the engine's
  // function.
  bool text_is_valid_utf8() override { return pellucor::text_is_valid_utf8(view_); }
  std::pair<size_t, size_t> selection() override { return get_selection_range(view_); }
  size_t caret() override { return get_current_pos(view_); }
  void select(size_t start, size_t end) override {
    // The line is made visible before the scroll, so that a match starting in a hidden line can be
    // shown.
    ensure_line_visible(view_, pellucor::line_from_position(view_, start));
    set_sel(view_, start, end);
    scroll_caret(view_);
  }
  bool read_only() override { return get_read_only(view_); }
  size_t count_characters(size_t start, size_t end) override { return pellucor::count_characters(view_, start, end); }
  void apply_replacements(const std::vector<ReplacementEntry>& entries, size_t base) override {
    UndoGroup group(view_);
    // Going backwards keeps the earlier offsets valid. With base 100 and entries 0 to 3 and 10 to
    // 13, replacing 110 to 113 first leaves 100 to 103 where it was; the other way round, a longer
    // first text would shift the second.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) replace_range(view_, base + e->start, base + e->end, e->text);
  }
  bool room_for_replacements(const std::vector<ReplacementEntry>& entries) override {
    // Two entries that each put 5 bytes over 3 give 6 removed and 10 inserted; both totals are
    // passed, not just the difference.
    size_t removed = 0, inserted = 0;
    for (const ReplacementEntry& e : entries) {
      removed += e.end - e.start;
      inserted += e.text.size();
    }
    return room_to_replace(view_, entries.size(), removed, inserted);
  }
  void clear_indicator(int slot, size_t start, size_t end) override {
    clear_indicator_range(view_, static_cast<uint32_t>(slot), start, end);
  }
  std::vector<std::pair<size_t, size_t>> indicator_ranges(int slot) override {
    return collect_indicator_ranges(view_, static_cast<uint32_t>(slot));
  }
  void remove_bookmarks(size_t start, size_t end, bool all) override {
    // With `all` set the range is ignored.
    if (all) marker_delete_all(view_);
    else delete_markers_in_range(view_, start, end);
  }
  size_t line_count() override { return get_line_count(view_); }
  void goto_line(size_t line) override { pellucor::goto_line(view_, line); }
  void goto_position(size_t position) override { goto_pos(view_, position); }

 private:
  ViewId view_;
  ViewMatchTarget target_;
};

}  // namespace

// The adapter stays bound to the pane active at this call and does not follow a later switch.
// Callers must test for null, which means that no tab is active.
std::unique_ptr<FindView> active_find_view(AppState& state) {
  if (!active_tab(state)) return nullptr;
  return std::make_unique<EditorFindView>(pane_view(state.active_pane));
}

}  // namespace pellucor
