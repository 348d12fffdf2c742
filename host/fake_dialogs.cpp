/*
 * Keeps a registry of dialogs by kind and of their controls by id in place of real windows.
 * create_dialog starts or restarts an entry and create_control fills it; later control calls look
 * their target up through find_control and leave the controls alone when it is missing. Values are
 * strings whose form depends on the control kind, so create_control, set_control_value and press
 * must agree on that form. get_control_text answers through the text_buffer of fake_host(), which
 * other string calls overwrite.
 */
#include <algorithm>
#include <cstdlib>

#include "host/dialog_rules.h"
#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {
namespace {

std::string text_of(const char* text) { return text ? text : ""; }

// A newline ends an item rather than separating two, so "a\n\nb\n" gives "a", "" and "b" with no
// empty item at the end. Empty text gives no items.
std::vector<std::string> split_items(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Looks up without creating anything. The pointer leads into the dialog's map, so it must not be
// kept across a create_dialog of the same kind, which clears the controls.
FakeDialogs::Control* find_control(int32_t kind, int32_t id) {
  auto dialog = fake_dialogs().dialogs.find(kind);
  if (dialog == fake_dialogs().dialogs.end()) return nullptr;
  auto control = dialog->second.controls.find(id);
  return control == dialog->second.controls.end() ? nullptr : &control->second;
}

bool is_check(int32_t kind) { return kind == 3 || kind == 8 || kind == 11; }

}  // namespace

FakeDialogs& fake_dialogs() {
  static FakeDialogs dialogs;
  return dialogs;
}

void FakeDialogs::press(int32_t kind, int32_t id) {
  Control* c = find_control(kind, id);
  if (!c) return;
  if (c->kind == 3 || c->kind == 11) c->value = c->value == "1" ? "0" : "1";
  if (c->kind != 8) return;
  // Checking one radio button clears the rest of its group in the same pass. With ids 10 and 11 in
  // one group, pressing 11 leaves 11 at "1" and 10 at "0"; buttons of other groups keep their
  // values.
  for (auto& [other_id, other] : dialogs[kind].controls)
    if (other.kind == 8 && other.group == c->group) other.value = other_id == id ? "1" : "0";
}

const std::string* FakeDialogs::value(int32_t kind, int32_t id) const {
  const Control* c = find_control(kind, id);
  return c ? &c->value : nullptr;
}

void create_dialog(int32_t kind, const char* title, int32_t width, int32_t height) {
  FakeDialogs::Dialog& d = fake_dialogs().dialogs[kind];
  d.title = text_of(title);
  d.width = width;
  d.height = height;
  // A rebuild drops the controls, their order and the default button, but keeps the open flag,
  // focus, alpha, docking and show count from before.
  d.controls.clear();
  d.order.clear();
  d.default_id = 0;
  ++d.builds;
}

void create_control(int32_t kind, int32_t control_kind, int32_t id, int32_t x, int32_t y, int32_t width,
                    int32_t height, const char* text, int32_t state) {
  FakeDialogs::Dialog& d = fake_dialogs().dialogs[kind];
  FakeDialogs::Control c;
  c.kind = control_kind;
  c.x = x, c.y = y, c.width = width, c.height = height;
  c.state = state;
  const std::string value = text_of(text);
  if (is_check(control_kind)) {
    c.value = state > 0 ? "1" : "0";
  } else if (control_kind == 4 || control_kind == 6) {
    // For these list kinds the text holds the items and state holds the selected index, so the
    // index becomes the value.
    c.items = split_items(value);
    c.value = std::to_string(state);
  } else if (control_kind == 14) {
    c.value = std::to_string(state);
  } else if (control_kind == 20) {
    c.items = split_items(value);
    c.value = "\u25BE";
  } else {
    c.value = value;
  }
  if (control_kind == 7) d.default_id = id;
  if (control_kind == 8) {
    // Groups are numbered from 1 by looking at the radio buttons already created. The first gets
    // 1, the next joins it with 1, and one for which starts_radio_group is true gets 2. Creation
    // order therefore decides the grouping.
    int32_t group = 0;
    bool follows_radio = false;
    for (const auto& [other_id, other] : d.controls)
      if (other.kind == 8) {
        follows_radio = true;
        group = std::max(group, other.group);
      }
    c.group = starts_radio_group(kind, id) || !follows_radio ? group + 1 : group;
  }
  // A negative state creates the control disabled, except for kind 6, where it is just the stored
  // index, such as "-1".
  if (state < 0 && control_kind != 6) c.enabled = false;
  d.order.push_back(id);
  // Id 0 is listed in the order but not stored, so controls sharing it do not overwrite each other
  // and no lookup finds them.
  if (id != 0) d.controls[id] = c;
}

void set_control_value(int32_t kind, int32_t id, const char* text) {
  FakeDialogs::Control* c = find_control(kind, id);
  if (!c) return;
  const std::string value = text_of(text);
  if (is_check(c->kind)) {
    // atoi reads text without a leading number as 0, so "2" becomes "1" and "abc" becomes "0".
    c->value = std::atoi(value.c_str()) != 0 ? "1" : "0";
  } else if (c->kind == 6) {
    c->items = split_items(value);
    // New items make the old index meaningless, so the selection is dropped. fill_combo_keep_text
    // differs in leaving the value alone.
    c->value = "-1";
  } else if (c->kind == 4 || c->kind == 14) {
    c->value = std::to_string(std::atoi(value.c_str()));
  } else {
    c->value = value;
  }
}

const char* get_control_text(int32_t kind, int32_t id) {
  FakeDialogs::Control* c = find_control(kind, id);
  if (!c) return nullptr;
  fake_host().text_buffer = c->value;
  return fake_host().text_buffer.c_str();
}

void enable_control(int32_t kind, int32_t id, bool enabled) {
  if (FakeDialogs::Control* c = find_control(kind, id)) c->enabled = enabled;
}

void show_control(int32_t kind, int32_t id, bool visible) {
  if (FakeDialogs::Control* c = find_control(kind, id)) c->visible = visible;
}

void set_control_name(int32_t kind, int32_t id, const char* name) {
  if (FakeDialogs::Control* c = find_control(kind, id)) c->name = text_of(name);
}

void fill_combo_keep_text(int32_t kind, int32_t id, const char* items) {
  if (FakeDialogs::Control* c = find_control(kind, id)) c->items = split_items(text_of(items));
}

void show_dialog(int32_t kind, int32_t focus_id, bool recentre) {
  auto found = fake_dialogs().dialogs.find(kind);
  if (found == fake_dialogs().dialogs.end()) return;
  FakeDialogs::Dialog& d = found->second;
  // This must read the open flag before the next line sets it: a closed dialog is centred on
  // showing, an open one only when asked.
  d.recentred = recentre || !d.open;
  d.open = true;
  d.focus = focus_id;
  ++d.shows;
}

void close_dialog(int32_t kind) {
  auto found = fake_dialogs().dialogs.find(kind);
  if (found != fake_dialogs().dialogs.end()) found->second.open = false;
}

bool is_dialog_open(int32_t kind) {
  auto found = fake_dialogs().dialogs.find(kind);
  return found != fake_dialogs().dialogs.end() && found->second.open;
}

int64_t edit_control_selection(int32_t kind, int32_t id, int32_t start, int32_t end) {
  FakeDialogs::Control* c = find_control(kind, id);
  if (!c) return 0;
  if (start < 0) return 0;
  fake_dialogs().dialogs[kind].focus = id;
  // The end goes in the high 32 bits and the start in the low 32, so start 2 and end 5 give
  // 0x500000002. A negative start has already returned 0 without moving the focus.
  return (static_cast<int64_t>(end) << 32) | static_cast<uint32_t>(start);
}

void set_window_alpha(int32_t kind, int32_t mode, int32_t alpha) {
  FakeDialogs::Dialog& d = fake_dialogs().dialogs[kind];
  d.alpha_mode = mode;
  d.alpha = alpha;
}

void dock_dialog(int32_t kind, bool docked) {
  // Docking is kept for dialog kind 11 alone; for other kinds the call changes nothing and creates
  // no entry.
  if (kind == 11) fake_dialogs().dialogs[kind].docked = docked;
}

void set_toggle_state(bool expanded, bool marked) {
  FakeDialogs& f = fake_dialogs();
  f.bar_top = expanded;
  f.bar_not_found = marked;
  // The two flags are stored in any case, but the arrow changes only if dialog 15 has a control
  // 1642.
  set_control_value(15, 1642, expanded ? "\u02C5" : "\u02C4");
}

}  // namespace pellucor::host
