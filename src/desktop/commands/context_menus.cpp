// The right-click menus of the tab bar and of the editor views.
#include <string>
#include <variant>
#include <vector>

#include "host/host.h"
#include "src/context_menu.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/sync.h"
#include "src/xml_reader.h"

namespace pellucor {
namespace {

// Builds the right-click menus as a run of host calls: kMenuPopup starts a menu, its items,
// separators and submenus follow in the order they are shown, and kMenuShowPopup ends it. The tab
// menu is a fixed list, while the editor menu is read from contextMenu.xml at each showing, so an
// edit to that file counts at the next right-click. Commands go through append_menu_item, which
// takes label, shortcut and state from the same rules as the menu bar and returns false when it
// appends nothing.
void send(uint32_t kind, std::string_view label = {}) { host::menu_host_call(kind, 0, to_c_string(label).c_str(), 0, "", 0); }

void show_tab_menu(AppState& state) {
  send(kMenuPopup);
  for (const char* name : {"IDM_FILE_CLOSE", "IDM_FILE_CLOSEALL_BUT_CURRENT", "IDM_FILE_CLOSEALL_TOLEFT",
                           "IDM_FILE_CLOSEALL_TORIGHT", "IDM_PINTAB", "", "IDM_FILE_SAVE", "IDM_FILE_SAVEAS",
                           "IDM_FILE_RELOAD", "IDM_FILE_OPEN_FOLDER", "", "IDM_EDIT_FULLPATHTOCLIP",
                           "IDM_EDIT_FILENAMETOCLIP", "", "IDM_VIEW_GOTO_ANOTHER_VIEW",
                           "IDM_VIEW_CLONE_TO_ANOTHER_VIEW"}) {
    if (*name) append_menu_item(state, name);
    else send(kMenuSeparator);
  }
  send(kMenuShowPopup);
}

// The entries of the profile's file, or of the embedded default after the
// reason the file cannot be used has been shown.
std::vector<ContextMenuEntry> editor_menu_entries(const AppState& state) {
  std::string path = state.instance.folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += "contextMenu.xml";
  BoundedRead read = read_bounded_config(path, kXmlMaxBytes);
  // A read that holds neither the bytes nor a Failure falls through to the default without a
  // message.
  if (const auto* bytes = std::get_if<std::string>(&read)) {
    auto parsed = parse_context_menu_xml(*bytes);
    if (parsed) return std::move(*parsed);
    show_error_message(parsed.error(), state.settings.spanish);
  } else if (const auto* failed = std::get_if<Failure>(&read)) {
    show_error_message(*failed, state.settings.spanish);
  }
  auto fallback = parse_context_menu_xml(context_menu_template_xml());
  return fallback ? std::move(*fallback) : std::vector<ContextMenuEntry>{};
}

// The slot of a native plug-in command, by its number.
size_t plugin_slot(uint32_t num) { return num <= 22017 ? 0 : num <= 22022 ? 1 : 2; }

// Names without the prefix pass. A plug-in name that the commands table does not know is hidden,
// because without its number there is no slot to look up.
bool plugin_entry_shown(const AppState& state, const std::string& name) {
  if (!name.starts_with("PLUGIN_CMD_")) return true;
  const Command* command = command_entry_by_name(name);
  if (state.no_plugin || !command) return false;
  return !state.settings.disabled_plugins[plugin_slot(command->num)];
}

void show_editor_menu(AppState& state) {
  const std::vector<ContextMenuEntry> entries = editor_menu_entries(state);
  send(kMenuPopup);
  bool pending_separator = false;
  bool appended = false;
  if (caret_on_link(state)) {
    bool listed = false;
    // The link item goes on top only when the profile's own entries do not list it, so it does not
    // appear twice.
    for (const ContextMenuEntry& entry : entries) listed = listed || entry.command == "IDM_EDIT_COPY_LINK";
    if (!listed && append_menu_item(state, "IDM_EDIT_COPY_LINK")) appended = pending_separator = true;
  }
  std::string folder;  // the submenu now open
  for (const ContextMenuEntry& entry : entries) {
    if (entry.command.empty()) {
      // A separator is only noted here and sent before the next entry that is let through. Several
      // in a row therefore give one line, and one at the start or the end gives none.
      pending_separator = pending_separator || appended;
      continue;
    }
    if (!plugin_entry_shown(state, entry.command)) continue;
    // The open submenu is closed before the separator is sent, so the line stands in the popup
    // itself and not inside the submenu.
    if (entry.folder != folder || pending_separator) {
      if (!folder.empty()) send(kMenuClose);
      if (pending_separator) send(kMenuSeparator);
      pending_separator = false;
      folder = entry.folder;
      if (!folder.empty()) {
        std::string_view spanish = context_folder_spanish(entry.translate_id);
        send(kMenuOpen, state.settings.spanish && !spanish.empty() ? spanish : std::string_view(folder));
      }
    }
    const std::string* label = entry.label.empty() ? nullptr : &entry.label;
    // The call stands left of the || so that it runs even when something was appended before.
    appended = append_menu_item(state, entry.command, label) || appended;
  }
  if (!folder.empty()) send(kMenuClose);
  send(kMenuShowPopup);
}

}  // namespace

void show_context_menu(AppState& state, bool tab_menu) {
  if (tab_menu) show_tab_menu(state);
  else show_editor_menu(state);
}

}  // namespace pellucor
