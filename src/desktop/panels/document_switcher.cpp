// The document switcher (Ctrl+Tab): the popup of open documents in use or tab order while
// Ctrl is held, its steps, and the switch when Ctrl is released.
#include "src/desktop/panels/document_switcher.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "host/host.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/host_calls.h"
#include "src/file_io.h"
#include "src/desktop/documents/tabs.h"

namespace pellucor {
namespace {

constexpr uint16_t kCtrl = 0x100, kAlt = 0x200, kShift = 0x400;
constexpr uint8_t kTab = 9, kReturn = 13, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
                  kDown = 40, kW = 'W', kF4 = 0x73;

std::optional<size_t> tab_of(const AppState& state, const SwitcherEntry& entry) {
  const std::vector<Tab>& tabs = state.panes[entry.pane].tabs;
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].document == entry.document) return i;
  return std::nullopt;
}

// The popup's row of an entry: the shown path or the name, and the state
// (3 monitored, 2 read-only, 1 unsaved or deleted, 0 otherwise).
std::pair<std::string, uint8_t> switcher_row(AppState& state, const Document& d) {
  uint8_t mark = 0;
  if (d.monitoring) mark = 3;
  else if (document_id_read_only(state, d.id)) mark = 2;
  else if (d.deleted || has_unsaved_changes(state, d.id)) mark = 1;
  return {d.disk ? display_path(d.disk->path) : d.name, mark};
}

void show_document_switcher(AppState& state) {
  const SwitcherState& switcher = *state.switcher;
  std::vector<std::string> texts;
  std::vector<uint8_t> marks;
  int32_t selected = -1;
  for (size_t i = 0; i < switcher.entries.size(); ++i) {
    auto found = state.documents.find(switcher.entries[i].document);
    if (found == state.documents.end()) continue;
    if (i == switcher.selected) selected = static_cast<int32_t>(texts.size());
    auto [text, mark] = switcher_row(state, found->second);
    texts.push_back(to_c_string(text));
    marks.push_back(mark);
  }
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  host::show_note_window(pointers.data(), marks.data(), static_cast<int32_t>(texts.size()), std::max(selected, 0));
}

void hide_popup() { host::show_note_window(nullptr, nullptr, 0, -1); }

}  // namespace

SwitcherEntries build_switcher_entries(const std::vector<uint64_t>& recently_used, const std::array<Pane, 2>& panes,
                                       uint32_t active_pane, bool by_recent_use) {
  SwitcherEntries out;
  for (uint32_t pane : {active_pane, 1 - active_pane})
    for (const Tab& tab : panes[pane].tabs) out.entries.push_back({pane, tab.document});
  if (by_recent_use) {
    std::unordered_map<uint64_t, size_t> place;
    for (size_t i = 0; i < recently_used.size(); ++i) place.emplace(recently_used[i], i);
    auto rank = [&](const SwitcherEntry& e) {
      auto found = place.find(e.document);
      return found == place.end() ? std::numeric_limits<size_t>::max() : found->second;
    };
    std::stable_sort(out.entries.begin(), out.entries.end(),
                     [&](const SwitcherEntry& a, const SwitcherEntry& b) { return rank(a) < rank(b); });
  }
  const Pane& active = panes[active_pane];
  if (active.active < active.tabs.size()) {
    const SwitcherEntry wanted{active_pane, active.tabs[active.active].document};
    auto at = std::find(out.entries.begin(), out.entries.end(), wanted);
    if (at != out.entries.end()) out.selected = static_cast<size_t>(at - out.entries.begin());
  }
  return out;
}

void step_document_switcher(AppState& state, int32_t step) {
  const bool task_list = state.settings.task_list;
  if (!state.switcher) {
    SwitcherEntries built = build_switcher_entries(state.recently_used, state.panes, state.active_pane,
                                                   state.settings.mru && task_list);
    if (built.entries.size() < 2) return;
    state.switcher = SwitcherState{std::move(built.entries), built.selected};
  }
  SwitcherState& switcher = *state.switcher;
  const int64_t count = static_cast<int64_t>(switcher.entries.size());
  switcher.selected = static_cast<size_t>(((static_cast<int64_t>(switcher.selected) + step) % count + count) % count);
  if (task_list) show_document_switcher(state);
  else commit_document_switcher(state);
}

void commit_document_switcher(AppState& state) {
  if (!state.switcher) return;
  const SwitcherState switcher = std::move(*state.switcher);
  state.switcher.reset();
  hide_popup();
  if (switcher.selected >= switcher.entries.size()) return;
  const SwitcherEntry& entry = switcher.entries[switcher.selected];
  if (auto tab = tab_of(state, entry)) activate_pane(state, entry.pane, *tab);
}

void close_document_switcher(AppState& state) {
  state.switcher.reset();
  hide_popup();
}

void handle_switcher_event(AppState& state, int64_t action, int64_t value) {
  switch (action) {
    case 0:
      return commit_document_switcher(state);
    case 1:
      return close_document_switcher(state);
    case 2:
      if (state.switcher && (value == 1 || value == -1)) step_document_switcher(state, static_cast<int32_t>(value));
      return;
    case 3:
      if (!state.switcher || value < 0 || static_cast<size_t>(value) >= state.switcher->entries.size()) return;
      state.switcher->selected = static_cast<size_t>(value);
      return commit_document_switcher(state);
    default:
      return;
  }
}

bool handle_switcher_key(AppState& state, uint16_t code) {
  if (!state.switcher) return false;
  const uint8_t key = code & 0xFF;
  const bool ctrl_only = (code & (kCtrl | kAlt | kShift)) == kCtrl;
  switch (key) {
    case kTab:
      step_document_switcher(state, (code & kShift) ? -1 : 1);
      break;
    case kLeft:
    case kUp:
      step_document_switcher(state, -1);
      break;
    case kRight:
    case kDown:
      step_document_switcher(state, 1);
      break;
    case kReturn:
      commit_document_switcher(state);
      break;
    case kEscape:
      close_document_switcher(state);
      break;
    case kEnd:
    case kHome:
      state.switcher->selected = key == kHome ? 0 : state.switcher->entries.size() - 1;
      show_document_switcher(state);
      break;
    case kW:
    case kF4: {
      if (!ctrl_only) break;
      const SwitcherState switcher = std::move(*state.switcher);
      close_document_switcher(state);
      if (switcher.selected >= switcher.entries.size()) break;
      const SwitcherEntry& entry = switcher.entries[switcher.selected];
      if (auto tab = tab_of(state, entry)) {
        activate_pane(state, entry.pane, *tab);
        close_tab(state, false);
      }
      break;
    }
    default:
      break;
  }
  return true;
}

void register_switcher_commands() {
  register_commands([](AppState& state, std::string_view name) {
    step_document_switcher(state, name == "IDC_NEXT_DOC" ? 1 : -1);
  }, {"IDC_NEXT_DOC", "IDC_PREV_DOC"}, CommandStage::Early);
}

}  // namespace pellucor
