// The toolbar, the tray menu and the images of tab bars and panels, sent to the window layer
// with the menu bar, and the toolbar's overflow and drop-down popups.
#include "src/desktop/commands/toolbar.h"

#include <array>
#include <utility>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/icons.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/commands/menus.h"

namespace pellucor {
namespace {

// The stock slots -7 to -23 and the tab images -1 to -6, in slot order.
constexpr std::array<std::string_view, 17> kPanelImages = {
    "project_work_space", "project_work_space_dirty", "project_root",  "project_folder_open",
    "project_folder_close", "project_file",          "project_file_invalid", "funcList_node",
    "funcList_leaf",        "fb_root_open",          "fb_root_close",        "funclstSort",
    "funclstReload",        "funclstPreferences",    "fb_select_current_file", "fb_fold_all",
    "fb_expand_all"};

// Sends an operation that needs no state and no shortcut: those arguments go out as 0 and empty
// text. The converted label is a temporary that lives only until the call returns, so its pointer
// is good for the length of the call.
void send(uint32_t kind, uint32_t id, std::string_view label = {}) {
  host::menu_host_call(kind, id, to_c_string(label).c_str(), 0, "", 0);
}

// Returns a reference into `settings`, not a copy, so it must not outlive them.
const IconTheme& current_theme(const Settings& settings) {
  return settings.dark ? settings.bars.icons.dark : settings.bars.icons.light;
}

}  // namespace

// Builds the label without menu markup, followed by the command's first shortcut in parentheses: a
// label "Save" whose first key reads "Ctrl+S" gives "Save (Ctrl+S)". Further shortcuts are left
// out, and a command without keys shows the label alone.
std::string toolbar_tooltip(const AppState& state, const Command& command, const KeyChoices& layout) {
  std::string tip = plain_menu_text(command.label(state.settings.spanish));
  if (command.id == "IDM_ABOUT") tip = with_product_name(tip);
  const std::vector<ShortcutCode> keys = command_keys(state.settings_lookup, command.id);
  // One key goes in and the first text is taken out, which relies on `shortcut_menu_texts`
  // returning at least one entry for it.
  if (!keys.empty()) tip += " (" + shortcut_menu_texts({keys.front()}, 1, &layout).front() + ")";
  return tip;
}

// The match is exact, including case. An icon file outside the table gives an empty view; the
// others point at literals, so the result stays valid after the call.
std::string_view freedesktop_icon_name(std::string_view icon_file) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"new_off.ico", "document-new"},         {"open_off.ico", "document-open"},
      {"save_off.ico", "document-save"},       {"print_off.ico", "document-print"},
      {"cut_off.ico", "edit-cut"},             {"copy_off.ico", "edit-copy"},
      {"paste_off.ico", "edit-paste"},         {"undo_off.ico", "edit-undo"},
      {"redo_off.ico", "edit-redo"},           {"find_off.ico", "edit-find"},
      {"findrep_off.ico", "edit-find-replace"}, {"zoomIn_off.ico", "zoom-in"},
      {"zoomOut_off.ico", "zoom-out"},         {"startrecord_off.ico", "media-record"},
      {"stoprecord_off.ico", "media-playback-stop"}, {"playrecord_off.ico", "media-playback-start"}};
  for (const auto& [file, name] : kNames)
    if (file == icon_file) return name;
  return {};
}

void load_interface_images(const AppState& state) {
  const bool dark = state.settings.dark;
  // Ids here are negative, which keeps them apart from the command numbers and the 0 that
  // `load_toolbar` passes to the same host call.
  auto load = [dark](int32_t id, std::string_view name) {
    const std::string drawing = embedded_icon(name, dark ? 1 : 0);
    host::build_image_list(id, drawing.data(), drawing.size(), "", "");
  };
  // The position in the array decides the slot: index 0 goes to -7 and index 16 to -23, so
  // inserting a name in the middle moves all later ones. The cast keeps the subtraction signed.
  for (size_t i = 0; i < kPanelImages.size(); ++i) load(-7 - static_cast<int32_t>(i), kPanelImages[i]);
  const bool alt = state.settings.bars.alternative_tabs;
  // Only these three images have an alternative drawing; the pin and close buttons are the same in
  // both styles.
  load(-1, alt ? "tab_saved_alt" : "tab_saved");
  load(-2, alt ? "tab_unsaved_alt" : "tab_unsaved");
  load(-3, alt ? "tab_readonly_alt" : "tab_readonly");
  load(-4, "tab_pinTabButton");
  load(-5, "tab_pinTabButton_pinned");
  load(-6, "tab_closeTabButton");
}

void load_toolbar(const AppState& state, const KeyChoices& layout) {
  const IconTheme& theme = current_theme(state.settings);
  for (const ToolbarRow& row : commands_catalogue().toolbar) {
    const Command* command = row.command.empty() ? nullptr : command_entry_by_name(row.command);
    // A row with no command, or with a name the catalogue lacks, still sends an entry, with id 0
    // and no image.
    if (!command) {
      host::build_image_list(0, "", 0, "", "");
      continue;
    }
    load_command_icon(static_cast<int32_t>(command->num), row.icon, theme, state.settings.dark,
                      toolbar_tooltip(state, *command, layout), freedesktop_icon_name(row.icon));
  }
}

void load_tray_menu(const AppState& state) {
  static constexpr std::string_view kEntries[] = {
      "IDM_SYSTRAYPOPUP_ACTIVATE", "", "IDM_SYSTRAYPOPUP_NEWDOC", "IDM_SYSTRAYPOPUP_NEW_AND_PASTE",
      "IDM_SYSTRAYPOPUP_OPENFILE", "IDM_SEARCH_FINDINFILES", "",  "IDM_SYSTRAYPOPUP_CLOSE"};
  send(kMenuTray, 0);
  for (std::string_view name : kEntries) {
    const Command* command = name.empty() ? nullptr : command_entry_by_name(name);
    // The empty names, like names not in the catalogue, go out as id 0 without a label.
    if (!command) {
      send(kMenuTrayItem, 0);
      continue;
    }
    send(kMenuTrayItem, command->num, plain_menu_text(command->label(state.settings.spanish)));
  }
}

// Kind 0 is a fixed list and ignores `first`; any other kind takes the toolbar rows from index
// `first` to the end. Empty strings stand for separators.
std::vector<std::string> popup_command_names(int kind, size_t first) {
  std::vector<std::string> names;
  if (kind == 0) return {"IDM_VIEW_TAB_SPACE", "IDM_VIEW_EOL", "IDM_VIEW_NPC", "IDM_VIEW_NPC_CCUNIEOL", "",
                         "IDM_VIEW_ALL_CHARACTERS"};
  const std::vector<ToolbarRow>& rows = commands_catalogue().toolbar;
  // A `first` past the last row yields an empty list. The loops below then trim separators at both
  // ends but keep inner ones: "", A, "", B, "" becomes A, "", B.
  for (size_t i = first; i < rows.size(); ++i) names.push_back(rows[i].command);
  while (!names.empty() && names.front().empty()) names.erase(names.begin());
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

void show_popup_menu(AppState& state, int kind, size_t first) {
  const std::vector<std::string> names = popup_command_names(kind, first);
  // Leaves before `kMenuPopup` is sent, so an empty list opens no popup.
  if (names.empty()) return;
  send(kMenuPopup, 0);
  // `append_menu_item` adds to the menu under construction, so the items must be sent after
  // `kMenuPopup` and before `kMenuShowPopup`.
  for (const std::string& name : names) {
    if (name.empty()) send(kMenuSeparator, 0);
    else append_menu_item(state, name);
  }
  send(kMenuShowPopup, 0);
}

}  // namespace pellucor
