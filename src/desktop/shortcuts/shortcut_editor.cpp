// The Shortcut editor: a mapper row's name and key edited with modifier boxes and a key
// list (or an editor command's key list), its clashes, and the change kept.
#include "src/desktop/shortcuts/shortcut_editor.h"

#include <algorithm>
#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/shortcuts/shortcut_mapper.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kShortcutEditorKind;
constexpr int32_t kCtrl = 5001, kAlt = 5002, kShift = 5003, kKey = 5004, kName = 5005, kMeta = 5013;
constexpr int32_t kAdd = 5008, kRemove = 5009, kApply = 5010, kKeyList = 5011, kConflictLine = 5012;
constexpr int32_t kOk = 1, kCancel = 2;
// This control belongs to the mapper's window, not the editor's; update_editor_conflicts writes to
// it there.
constexpr int32_t kMapperConflicts = 2605;
constexpr int32_t kListWidth = 135;

constexpr uint8_t kVkBackspace = 8, kVkTab = 9, kVkEnter = 13, kVkCapsLock = 20, kVkSpace = 32;

bool spanish(const AppState& state) { return state.settings.spanish; }

bool is_digit_or_letter(uint8_t key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

// Shift is left out on purpose of the test: Shift+A still types a character, so it counts as a
// bare key in editor_button_state.
bool has_real_modifier(ShortcutCode code) { return (code & (kShortcutCtrl | kShortcutAlt | kShortcutMeta)) != 0; }

// Decides between the two forms of the editor: a list of keys with Add, Remove and Apply, or a
// single key held in `code`.
bool editor_tab(const PendingShortcutEdit& edit) { return edit.row.page == kMapperEditorCommands; }

// Null when the mapper has no state or no edit is open. The pointer leads into the mapper's
// optional, so it dies once `pending` is reset.
PendingShortcutEdit* pending(AppState& state) {
  ShortcutMapperState* m = state.shortcut_mapper.get();
  return m && m->pending ? &*m->pending : nullptr;
}

// The drop-down list's position of a key byte; -1 when it is not offered.
int32_t key_position(const KeyChoices& choices, uint8_t key) {
  auto found = std::find(choices.keys.begin(), choices.keys.end(), key);
  return found == choices.keys.end() ? -1 : static_cast<int32_t>(found - choices.keys.begin());
}

// Lines follow the order of choices.keys, because key_position and code_of_controls treat the
// drop-down's position as an index into that vector. A name from the keyboard layout wins over the
// general key name.
std::string key_items(const KeyChoices& choices) {
  std::string items;
  for (size_t i = 0; i < choices.keys.size(); ++i) {
    if (i) items += '\n';
    const uint8_t key = choices.keys[i];
    auto layout = choices.layout_names.find(key);
    items += layout != choices.layout_names.end() ? layout->second : std::string(key_name(key));
  }
  return items;
}

// The key lists's lines: the texts of the keys' effective codes.
std::string key_list_items(const AppState& state, const ShortcutMapperState& m, const PendingShortcutEdit& edit) {
  // Line i stands for edit.keys[i], so the list box position can be used as `selected`. The
  // effective code is only displayed; the stored key is not changed.
  std::string items;
  for (size_t i = 0; i < edit.keys.size(); ++i) {
    if (i) items += '\n';
    items += shortcut_text_for_code(m.choices, effective_shortcut_code(state.settings.profile, edit.keys[i]));
  }
  return items;
}

// The boxes and the key choice showing `code`.
void show_code(const ShortcutMapperState& m, ShortcutCode code, bool meta_box) {
  // Updates the controls of the open window in place, without rebuilding it. The low byte of a
  // code is the key and the modifier bits lie above it.
  set_control_checked(kDialog, kCtrl, (code & kShortcutCtrl) != 0);
  set_control_checked(kDialog, kAlt, (code & kShortcutAlt) != 0);
  set_control_checked(kDialog, kShift, (code & kShortcutShift) != 0);
  if (meta_box) set_control_checked(kDialog, kMeta, (code & kShortcutMeta) != 0);
  set_control(kDialog, kKey, std::to_string(key_position(m.choices, code & 0xFF)));
}

// The code the controls show.
ShortcutCode code_of_controls(const ShortcutMapperState& m) {
  const uint64_t position = control_number(kDialog, kKey);
  const std::string value = control_text(kDialog, kKey);
  ShortcutCode code = 0;
  // Having no choice ("-1") or a position past the list leaves the key byte 0, which the rest of
  // the editor reads as no key. Modifier bits are still added below, so a code can be nonzero
  // without holding a key.
  if (value != "-1" && position < m.choices.keys.size()) code = m.choices.keys[position];
  if (control_checked(kDialog, kCtrl)) code |= kShortcutCtrl;
  if (control_checked(kDialog, kAlt)) code |= kShortcutAlt;
  if (control_checked(kDialog, kShift)) code |= kShortcutShift;
  if (control_checked(kDialog, kMeta)) code |= kShortcutMeta;
  return code;
}

// Whether a key may be given to the row. A saved macro or Run command meets
// the one rule of its keys (user_key_refusal); a command's row may not take
// a key that a saved macro or Run command holds.
bool key_allowed(const AppState& state, const MapperRow& row, ShortcutCode key) {
  const Settings& s = state.settings;
  // The command branch tests the effective code for the current profile, while the macro and Run
  // command branch hands over the key as stored, with the profile beside it.
  if (row.target.kind == RowTarget::Kind::Command)
    return !is_user_shortcut(effective_shortcut_code(s.profile, key), s.profile, s.macros, s.user_commands);
  // Identifies the edited row by kind and number. Any target that is neither a command nor a macro
  // is treated as a Run command here.
  const UserShortcutHit self{row.target.kind == RowTarget::Kind::Macro ? UserShortcutHit::Kind::Macro
                                                                       : UserShortcutHit::Kind::UserCommand,
                             row.target.number};
  return !user_key_refusal(key, s.profile, state.settings_lookup.keys, s.macros, s.user_commands, self,
                           UserKeyRivals::All);
}

// Needs a pending edit, which apply_shortcut_edit has checked. Until the change is stored, each
// early return leaves the window and the pending edit as they are, so the input can be corrected.
void confirm(AppState& state) {
  PendingShortcutEdit& edit = *pending(state);
  if (!editor_button_state(edit).ok) return;
  std::vector<ShortcutCode> keys;
  // On the editor-commands tab the list itself is stored, so a key chosen in the boxes but not yet
  // added or applied is left out. Elsewhere a code without a key byte gives an empty list.
  if (editor_tab(edit)) keys = edit.keys;
  else if ((edit.code & 0xFF) != 0) keys = {edit.code};
  for (ShortcutCode key : keys) {
    // Key 0 is skipped, as it holds nothing to clash with. The first refused key stops the whole
    // change, before any settings are touched.
    if (key == 0 || key_allowed(state, edit.row, key)) continue;
    show_message(spanish(state) ? "Libere primero la combinación o use otra tecla con modificador."
                                : "Clear the occupied shortcut or choose another modified key.");
    return;
  }
  ShortcutSettings settings = shortcut_settings(state.settings);
  if (Status applied = apply_row_edit(edit.row, settings, edit.name, keys); !applied)
    return show_error_message(applied.error(), spanish(state));
  // `edit` refers into this optional, so the reset has to come after apply_row_edit has read it,
  // and `edit` must not be used below.
  state.shortcut_mapper->pending.reset();
  host::close_dialog(kDialog);
  rebuild_mapper_after_change(state);
}

// Each action also needs its button to be enabled for the current edit, so an event that does not
// fit the state changes nothing and skips the rebuild.
void edit_key_list(AppState& state, int32_t id) {
  PendingShortcutEdit& edit = *pending(state);
  const EditorButtons buttons = editor_button_state(edit);
  const bool has_key = (edit.code & 0xFF) != 0;
  if (id == kAdd && buttons.add) {
    edit.keys.push_back(edit.code);
    edit.selected = edit.keys.size() - 1;
  } else if (id == kRemove && buttons.remove && edit.selected < edit.keys.size()) {
    edit.keys.erase(edit.keys.begin() + static_cast<std::ptrdiff_t>(edit.selected));
    // After the erase the same index names the following key, and it is pulled back when the last
    // one went. With three keys and `selected` 2, removing leaves two keys and selects 1.
    if (edit.selected >= edit.keys.size()) edit.selected = edit.keys.empty() ? 0 : edit.keys.size() - 1;
    edit.code = edit.keys.empty() ? 0 : edit.keys[edit.selected];
  } else if (id == kApply && buttons.apply) {
    // Applying without a key empties the list. The button allows this only when one key is left,
    // so it covers the case Remove refuses.
    if (!has_key) edit.keys.clear();
    else if (edit.keys.empty()) edit.keys = {edit.code};
    else edit.keys[std::min(edit.selected, edit.keys.size() - 1)] = edit.code;
  } else {
    return;
  }
  show_shortcut_editor(state);
}

}  // namespace

PendingShortcutEdit begin_shortcut_edit(const MapperRow& row) {
  PendingShortcutEdit edit;
  edit.row = row;
  edit.keys = row.keys;
  edit.name = row.label;
  // The first key matches the default `selected` of 0. `touched` starts false, so a single-key row
  // without a shortcut does not open with the removal warning.
  edit.code = row.keys.empty() ? 0 : row.keys.front();
  return edit;
}

EditorButtons editor_button_state(const PendingShortcutEdit& edit) {
  const uint8_t key = edit.code & 0xFF;
  EditorButtons b;
  if (editor_tab(edit)) {
    // OK stays enabled here even for an empty list, which is how a command loses its last key.
    b.ok = true;
    b.remove = edit.keys.size() >= 2;
    // Bare keys that type text or move through it are refused. Backspace is not in this set,
    // though it is in the one for the other tabs; Tab is the reverse.
    const bool typing = !has_real_modifier(edit.code) &&
                        (is_digit_or_letter(key) || key == kVkTab || key == 10 || key == kVkEnter || key == kVkSpace);
    const bool listed = std::find(edit.keys.begin(), edit.keys.end(), edit.code) != edit.keys.end();
    // A code already in the list can be neither added nor applied, which keeps these buttons from
    // creating duplicates.
    if (typing || listed) return b;
    if (key != 0) b.add = b.apply = true;
    else b.apply = edit.keys.size() == 1;
    return b;
  }
  const bool typing = !has_real_modifier(edit.code) && (is_digit_or_letter(key) || key == kVkBackspace ||
                                                         key == kVkEnter || key == kVkCapsLock || key == kVkSpace);
  // A name of nothing but spaces blocks OK. Key byte 0 does not count as typing, so OK can also
  // clear the shortcut.
  b.ok = !typing && !trim_unicode_space(edit.name).empty();
  return b;
}

void show_shortcut_editor(AppState& state) {
  PendingShortcutEdit* edit = pending(state);
  if (!edit) return;
  const ShortcutMapperState& m = *state.shortcut_mapper;
  const bool es = spanish(state);
  const bool list = editor_tab(*edit);
  const bool named = edit->row.page == kMapperMacros || edit->row.page == kMapperRunCommands;
  const bool meta_box = state.settings.profile != Profile::Windows;
  // The list form puts its key list on the left and moves the shared controls right by its width:
  // the name label sits at x 10 without the list and at 145 with it.
  const int32_t dx = list ? kListWidth : 0;
  const int32_t buttons_y = list ? 137 : 108;
  open_dialog(kDialog, es ? "Acceso directo" : "Shortcut", list ? 423 : 270, list ? 187 : 158);
  if (list) {
    add_control(kDialog, kListBox, kKeyList, {9, 10, 135, 117}, key_list_items(state, m, *edit),
                static_cast<int32_t>(edit->selected));
    add_button(kDialog, kAdd, {9, 137, 63, 23}, es ? "Añadir" : "Add");
    add_button(kDialog, kRemove, {81, 137, 63, 23}, es ? "Borrar" : "Remove");
    add_button(kDialog, kApply, {296, 107, 75, 23}, es ? "Aplicar" : "Apply");
    // An empty list has no row to select, so -1 is passed even though `selected` is 0.
    host::set_list_box_selection(kDialog, kKeyList, edit->keys.empty() ? -1 : static_cast<int32_t>(edit->selected));
  }
  add_control(kDialog, kLabel, 0, {dx + 10, 13, 70, 22}, es ? "Nombre" : "Name", 0);
  add_control(kDialog, named ? kEdit : kReadOnlyEdit, kName, {dx + 83, 13, 177, 22}, edit->name, 0);
  const ShortcutCode code = edit->code;
  add_check_box(kDialog, kCtrl, {dx + 10, 46, 62, 20}, "CTRL", (code & kShortcutCtrl) != 0);
  // With the Meta box the four boxes form a two-by-two grid; on the Windows profile there are
  // three, and ALT and SHIFT stack under CTRL.
  if (meta_box) {
    add_check_box(kDialog, kShift, {dx + 72, 46, 62, 20}, "SHIFT", (code & kShortcutShift) != 0);
    add_check_box(kDialog, kAlt, {dx + 10, 70, 62, 20}, "ALT", (code & kShortcutAlt) != 0);
    add_check_box(kDialog, kMeta, {dx + 72, 70, 62, 20}, "⌘", (code & kShortcutMeta) != 0);
  } else {
    add_check_box(kDialog, kAlt, {dx + 10, 66, 62, 20}, "ALT", (code & kShortcutAlt) != 0);
    add_check_box(kDialog, kShift, {dx + 10, 86, 62, 20}, "SHIFT", (code & kShortcutShift) != 0);
  }
  add_control(kDialog, kLabel, 0, {dx + 138, 66, 14, 22}, "+", 0);
  add_control(kDialog, kDropDown, kKey, {dx + 154, 64, 106, 26}, key_items(m.choices),
              key_position(m.choices, code & 0xFF));
  add_control(kDialog, kDefaultButton, kOk, {dx + 98, buttons_y, 78, 23}, es ? "Aceptar" : "OK", 0);
  add_button(kDialog, kCancel, {dx + 182, buttons_y, 78, 23}, es ? "Cancelar" : "Cancel");
  add_control(kDialog, kLabel, kConflictLine, {dx + 10, buttons_y + 28, 250, 20}, "", 0);
  // Fills the conflict line and sets the button states, so it has to follow the creation of the
  // controls.
  update_editor_conflicts(state);
  host::show_dialog(kDialog, list ? kKeyList : named ? kName : kKey, true);
}

void update_editor_conflicts(AppState& state) {
  PendingShortcutEdit* edit = pending(state);
  if (!edit) return;
  const ShortcutMapperState& m = *state.shortcut_mapper;
  const bool es = spanish(state);
  const ShortcutCode effective = effective_shortcut_code(state.settings.profile, edit->code);
  // Modifiers without a key give an empty list, so they are not compared with other rows as a
  // shortcut.
  const std::vector<ShortcutCode> codes =
      (effective & 0xFF) != 0 ? std::vector<ShortcutCode>{effective} : std::vector<ShortcutCode>{};
  const std::string clashes = conflict_text(m.rows, edit->row, codes, es);
  std::string line;
  if (!clashes.empty()) {
    set_control(kShortcutMapperKind, kMapperConflicts, clashes);
    line = es ? "DETECTADO CONFLICTO" : "CONFLICT FOUND";
  } else {
    // The list form warns when no keys remain. The single-key form also requires `touched`, so the
    // warning waits until the user has changed the key controls.
    const bool removes = editor_tab(*edit) ? edit->keys.empty() : (edit->code & 0xFF) == 0 && edit->touched;
    if (removes) line = es ? "Esto eliminará el acceso directo de este comando" : "This will remove the shortcut for this command";
    // Without a clash, the mapper's box names the effective shortcut when the profile turns the
    // chosen code into another one.
    if (effective == edit->code)
      set_control(kShortcutMapperKind, kMapperConflicts, es ? "Sin conflictos..." : "No conflicts . . .");
    else
      set_control(kShortcutMapperKind, kMapperConflicts,
                  std::string(es ? "Atajo efectivo" : "Effective shortcut") + "  " +
                      shortcut_text_for_code(m.choices, effective));
  }
  set_control(kDialog, kConflictLine, line);
  const EditorButtons buttons = editor_button_state(*edit);
  host::enable_control(kDialog, kOk, buttons.ok);
  // Outside the editor-commands tab these three flags keep their default of false.
  host::enable_control(kDialog, kAdd, buttons.add);
  host::enable_control(kDialog, kRemove, buttons.remove);
  host::enable_control(kDialog, kApply, buttons.apply);
}

void apply_shortcut_edit(AppState& state, int32_t id) {
  PendingShortcutEdit* edit = pending(state);
  if (!edit) return;
  const ShortcutMapperState& m = *state.shortcut_mapper;
  switch (id) {
    case kName:
      edit->name = control_text(kDialog, kName);
      return update_editor_conflicts(state);
    case kCtrl:
    case kAlt:
    case kShift:
    case kKey:
    case kMeta:
      // Only `code` changes here. On the editor-commands tab the key list stays as it was until
      // Add or Apply.
      edit->code = code_of_controls(m);
      edit->touched = true;
      return update_editor_conflicts(state);
    case kKeyList: {
      if (!editor_tab(*edit) || edit->keys.empty()) return;
      const std::string value = control_text(kDialog, kKeyList);
      // No selection counts as the first row, and the next line limits the position to the last
      // key. The list was found non-empty above, so size() - 1 does not wrap around.
      const uint64_t position = value == "-1" ? 0 : control_number(kDialog, kKeyList);
      edit->selected = std::min<size_t>(position, edit->keys.size() - 1);
      edit->code = edit->keys[edit->selected];
      show_code(m, edit->code, state.settings.profile != Profile::Windows);
      return update_editor_conflicts(state);
    }
    case kAdd:
    case kRemove:
    case kApply:
      return edit_key_list(state, id);
    case kCancel:
      return close_shortcut_editor(state);
    case kOk:
      return confirm(state);
    default:
      return;
  }
}

void close_shortcut_editor(AppState& state) {
  // The check lets this run when the window is already closed; the pending edit is still dropped,
  // without being stored.
  if (host::is_dialog_open(kDialog)) host::close_dialog(kDialog);
  if (state.shortcut_mapper) state.shortcut_mapper->pending.reset();
  update_mapper_details(state);
}

void register_shortcut_editor_events() {
  register_dialog_events(kShortcutEditorKind, &apply_shortcut_edit);
}

}  // namespace pellucor
