// Tabs and panes on the editor views: activating, closing, stepping, pinning and sorting
// tabs, and a document's language and read-only state.
#include "src/desktop/documents/tabs.h"

#include <algorithm>

#include "engine/src/messages.h"
#include "host/host.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/documents/files.h"
#include "src/desktop/documents/session.h"
#include "src/desktop/window/ui_state.h"
#include "src/file_order.h"
#include "src/languages.h"

namespace pellucor {

// Leaves the old tab before entering the new one: view states are captured while each pane's
// active index still names the tab being left, and only then do the indexes change.
void activate_pane(AppState& state, uint32_t pane, size_t tab) {
  if (pane >= 2) internal_fault("assertion failed: pane < 2");
  // A tab index past the end is ignored, while a pane number of 2 or more is a fault.
  if (tab >= state.panes[pane].tabs.size()) return;
  capture_view_state(state, state.active_pane);
  if (pane != state.active_pane) capture_view_state(state, pane);
  // Worked out before the assignments below, which would make it true every time. Choosing the tab
  // that is already active skips the restore but still notes the use and refreshes.
  bool same = state.active_pane == pane && state.panes[pane].active == tab;
  state.active_pane = pane;
  state.panes[pane].active = tab;
  if (!same) restore_view_state(state, pane);
  // Distraction-free mode shows the active pane only.
  if (state.distraction_free) push_ui_state(state);
  note_recently_used(state, state.panes[pane].tabs[tab].document);
  state.session_changed = true;
  push_tab_bar(state, pane);
  refresh_after_change(state);
}

// Works on the active tab of the active pane only, so a caller that wants another tab closed
// activates it first.
int close_tab(AppState& state, bool forced) {
  uint32_t p = state.active_pane;
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) internal_fault("active tab");
  size_t i = pane.active;
  uint64_t d = pane.tabs[i].document;
  const Pane& other = state.panes[1 - p];
  // Both panes can show the same document. While the other pane still has a tab for it, closing
  // this one loses nothing: no question is asked and the document is not dropped.
  bool elsewhere = std::any_of(other.tabs.begin(), other.tabs.end(), [&](const Tab& t) { return t.document == d; });
  if (!elsewhere && !forced && has_unsaved_changes(state, d)) {
    show_batch_so_far(state);
    if (!confirm_save_changes_for(state, d)) return 0;
  }
  // With the mru setting, the first entry of recently_used that has a tab in this pane comes next.
  // Its id is kept, not its index, because the erase shifts the indexes.
  std::optional<uint64_t> next;
  if (state.settings.mru)
    for (uint64_t id : state.recently_used)
      if (id != d && std::any_of(pane.tabs.begin(), pane.tabs.end(), [&](const Tab& t) { return t.document == id; })) {
        next = id;
        break;
      }
  pane.tabs.erase(pane.tabs.begin() + static_cast<ptrdiff_t>(i));
  // The right neighbour takes over the index, or the new last tab does. Of tabs A B C, closing B
  // (1) activates C at 1; closing C (2) gives min(2, 1) = 1, which is B.
  pane.active = pane.tabs.empty() ? 0 : std::min(i, pane.tabs.size() - 1);
  if (next)
    for (size_t k = 0; k < pane.tabs.size(); ++k)
      if (pane.tabs[k].document == *next) pane.active = k;
  if (!elsewhere) {
    // The reference is used up before drop_document. Only a document with a file on disk enters
    // the recent files.
    Document& document = document_by_id(state, d);
    if (document.disk) {
      push_recent_file(recent_files(state), document.disk->path, state.settings.recent_limit);
      recent_files_changed(state);
    }
    drop_document(state, d);
    keep_recovered_folders_in_step(state);
  }
  state.session_changed = true;
  if (pane.tabs.empty()) {
    // Pane 0 must not stay empty while pane 1 has tabs, so the two trade places; after this, an
    // empty pane 0 means that no tab is left at all.
    if (p == 0 && !state.panes[1].tabs.empty()) std::swap(state.panes[0], state.panes[1]);
    state.active_pane = 0;
    push_tab_bar(state, 1);
    if (state.panes[0].tabs.empty()) {
      new_document(state);
      push_tab_bar(state, 0);
      push_ui_after_change(state);
      if (!forced && state.settings.bars.quit_empty) state.quit_requested = true;
      return 1;
    }
  }
  restore_view_state(state, state.active_pane);
  push_tab_bar(state, state.active_pane);
  // Pane 1 may have emptied: the frame shows one pane again.
  push_ui_after_change(state);
  refresh_after_change(state);
  return 1;
}

// The size of the step picks the action and its sign the direction: 1 activates the neighbour, 2
// moves the tab or steps without wrapping, 3 jumps to the first or last tab. Other sizes do
// nothing.
void switch_tab(AppState& state, uint32_t p, int32_t step) {
  if (p >= 2) internal_fault("assertion failed: pane < 2");
  Pane& pane = state.panes[p];
  size_t n = pane.tabs.size();
  if (step == 0 || n == 0) return;
  size_t c = std::min(pane.active, n - 1);
  // Wraps at both ends. With 4 tabs, forward from 3 gives 4 % 4 = 0, and back from 0 gives 3 % 4 =
  // 3; adding n first keeps the unsigned value from going below zero.
  size_t next = step > 0 ? (c + 1) % n : (c + n - 1) % n;
  int32_t size = step < 0 ? -step : step;
  if (size == 1) {
    activate_pane(state, p, next);
  } else if (size == 2) {
    if (state.settings.bars.drag) {
      // move_tab takes no pane, so p becomes the active pane first, with its current tab kept.
      if (state.active_pane != p) activate_pane(state, p, c);
      move_tab(state, c, next, false);
    } else if (!((c == 0 && step < 0) || (c == n - 1 && step > 0))) {
      activate_pane(state, p, next);
    }
  } else if (size == 3) {
    activate_pane(state, p, step < 0 ? 0 : n - 1);
  }
}

// Sorts the active pane only. A name that tab_sort_order does not accept changes nothing.
void sort_tabs(AppState& state, std::string_view rest) {
  auto order = tab_sort_order(rest);
  if (!order) return;
  uint32_t p = state.active_pane;
  capture_view_state(state, p);
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  // The active tab is remembered by document, since the sort moves the indexes; it is looked up
  // again afterwards.
  uint64_t active = pane.tabs[pane.active].document;
  std::map<uint64_t, uint64_t> lengths;
  // Lengths are read from the views only when the key needs them. The comparison fetches them with
  // at(), so both key checks have to stay the same.
  if (order->key == "FS")
    for (const Tab& tab : pane.tabs)
      lengths[tab.document] = static_cast<uint64_t>(get_length(view_for_document(state, tab.document)));
  // Path and type texts held for the length of the sort.
  std::map<uint64_t, std::string> path_texts;
  for (const Tab& tab : pane.tabs) {
    const Document& d = document_by_id(state, tab.document);
    path_texts[tab.document] = d.disk ? display_path(d.disk->path) : d.name;
  }
  auto fields = [&](const Tab& tab) {
    const Document& d = document_by_id(state, tab.document);
    TabSortFields f{d.name, d.language, path_texts[tab.document], std::nullopt, 0};
    if (d.stamp) f.written = d.stamp->write_time;
    if (order->key == "FS") f.length = lengths.at(tab.document);
    return f;
  };
  if (pane.tabs.size() >= 2)
    std::stable_sort(pane.tabs.begin(), pane.tabs.end(),
                     [&](const Tab& a, const Tab& b) { return tab_sorts_before(fields(a), fields(b), *order); });
  for (size_t i = 0; i < pane.tabs.size(); ++i)
    if (pane.tabs[i].document == active) pane.active = i;
  restore_view_state(state, p);
  state.session_changed = true;
  push_tab_bar(state, p);
}

void order_pane_tabs(AppState& state, uint32_t p, const std::vector<uint64_t>& order) {
  if (p >= 2) internal_fault("assertion failed: pane < 2");
  capture_view_state(state, p);
  Pane& pane = state.panes[p];
  if (pane.active >= pane.tabs.size()) return;
  const uint64_t active = pane.tabs[pane.active].document;
  // A document that is not in the order gets order.size() and so lands after the listed ones, in
  // its present sequence. With order 7, 5 and tabs 5, 9, 7 the places are 1, 2, 0, giving 7, 5, 9.
  auto place = [&](const Tab& tab) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), tab.document) - order.begin());
  };
  std::stable_sort(pane.tabs.begin(), pane.tabs.end(), [&](const Tab& a, const Tab& b) { return place(a) < place(b); });
  for (size_t i = 0; i < pane.tabs.size(); ++i)
    if (pane.tabs[i].document == active) pane.active = i;
  restore_view_state(state, p);
  state.session_changed = true;
  push_tab_bar(state, p);
  refresh_menus(state);
  state.stale.status = true;
}

void set_document_language(AppState& state, const std::string& key) {
  Document& document = active_document(state);
  // Stores the name of the language that find_language returns, not the key passed in.
  document.language = find_language(language_context(state), key).name;
  document.language_picked = true;
  for (uint32_t p = 0; p < 2; ++p) {
    Pane& pane = state.panes[p];
    // Only a pane that has this document in front gets the language applied now.
    if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == document.id)
      apply_document_language(state, p);
  }
  state.stale.document_map = true;
  state.session_changed = true;
}

void set_document_read_only(AppState& state, bool on) {
  // While full_read_only is set, a request to make a document writable is dropped without touching
  // its record.
  if (!on && state.full_read_only != 0) return;
  Document& document = active_document(state);
  document.read_only_request = on;
  for (uint32_t p = 0; p < 2; ++p) {
    Pane& pane = state.panes[p];
    // The view gets the result of document_read_only rather than the request itself, so the two
    // may differ.
    if (pane.active < pane.tabs.size() && pane.tabs[pane.active].document == document.id)
      set_read_only(pane_view(p), document_read_only(state, document));
  }
  state.session_changed = true;
  push_document_tabs(state, document.id);
}

void pin_active_tab(AppState& state) {
  Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) return;
  // A copy, because the erase below destroys the original.
  Tab tab = pane.tabs[pane.active];
  tab.pinned = !tab.pinned;
  pane.tabs.erase(pane.tabs.begin() + static_cast<std::ptrdiff_t>(pane.active));
  // Counted after the erase, so the tab does not count itself. Pinning D in P Q C D, with P and Q
  // pinned, inserts at 2: P Q D C. Unpinning P leaves Q in front and inserts at 1: Q P C D.
  size_t at = 0;
  while (at < pane.tabs.size() && pane.tabs[at].pinned) ++at;
  pane.tabs.insert(pane.tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
  pane.active = at;
  for (Tab& other : state.panes[1 - state.active_pane].tabs)
    if (other.document == tab.document) other.pinned = tab.pinned;
  state.session_changed = true;
  push_tab_bar(state, 0);
  push_tab_bar(state, 1);
  refresh_menus(state);
}

}  // namespace pellucor
