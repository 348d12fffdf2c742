// Menus of the recording fake.
#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

FakeMenus& fake_menus() {
  static FakeMenus menus;
  return menus;
}

void menu_host_call(uint32_t kind, uint32_t id, const char* label, uint16_t shortcut_code,
                    const char* shortcut_text, uint32_t state) {
  FakeMenus& f = fake_menus();
  if (kind == 0) f.states.clear();
  if (kind == 6) f.in_popup = true;
  if (kind == 7) f.in_popup = false;
  // An item shown in a popup leaves the recorded states alone, so a popup reusing a menu item's id
  // cannot change them; kind 11 writes its state in either place.
  if ((kind == 3 && !f.in_popup) || kind == 11) f.states[id] = state;
  // Null texts are stored as empty, as a std::string cannot be built from null.
  f.calls.push_back({kind, id, label ? label : "", shortcut_code, shortcut_text ? shortcut_text : "", state});
}

void set_menu_item_state(uint32_t id, uint32_t state) {
  FakeMenus& f = fake_menus();
  f.state_calls.emplace_back(id, state);
  f.states[id] = state;
}

}  // namespace pellucor::host
