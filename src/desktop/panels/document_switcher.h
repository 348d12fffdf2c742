// The document switcher (Ctrl+Tab): while Ctrl is held, a popup lists the
// open documents, by their last use or in tab order, and shows which one
// releasing Ctrl activates; without the popup each step switches at once.
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

// The documents offered: the active pane's tabs, then the other pane's, in
// tab order; by their place in the recent-use list (never used ones last, in
// that order) when `by_recent_use`. The initial selection is the active tab's
// entry, 0 when there is none.
struct SwitcherEntries {
  std::vector<SwitcherEntry> entries;
  size_t selected = 0;
};
SwitcherEntries build_switcher_entries(const std::vector<uint64_t>& recently_used, const std::array<Pane, 2>& panes,
                                       uint32_t active_pane, bool by_recent_use);

// IDC_NEXT_DOC (+1) and IDC_PREV_DOC (-1), Tab and the arrows, the wheel.
void step_document_switcher(AppState& state, int32_t step);
// Closes the switcher and activates the selected document.
void commit_document_switcher(AppState& state);
// Closes the switcher without switching.
void close_document_switcher(AppState& state);
// Event kind 32: 0 commit, 1 close, 2 step by b, 3 select row b and commit.
void handle_switcher_event(AppState& state, int64_t action, int64_t value);
// A key (event kind 2) while the switcher is open; true when it was open
// (the key then goes nowhere else).
bool handle_switcher_key(AppState& state, uint16_t code);

void register_switcher_commands();

}  // namespace pellucor
