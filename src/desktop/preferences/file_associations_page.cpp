// The file-association page of the Preferences dialog: the extension groups, the
// extensions that can be registered and the registered ones, and the two buttons.
#include "src/desktop/preferences/file_associations_page.h"

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/file_associations.h"

namespace pellucor {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : "\n") + item;
  return out;
}

void set(int32_t id, const std::string& text) {
  host::set_control_value(kPreferencesDialog, id, to_c_string(text).c_str());
}

std::string value_of(int32_t id) {
  return from_host_text(host::get_control_text(kPreferencesDialog, id)).value_or("");
}

int selected_row(int32_t id) {
  const std::string text = value_of(id);
  char* end = nullptr;
  const long row = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' && !text.empty() ? static_cast<int>(row) : -1;
}

bool customize_chosen(const AppState& state) {
  return state.chosen_group && *state.chosen_group + 1 == association_groups().size();
}

std::optional<std::string> selected_extension(const AppState& state) {
  if (customize_chosen(state)) return selectable_extension(state.registered_extensions, value_of(kAssociationTyped));
  if (!state.chosen_group) return std::nullopt;
  const std::vector<std::string> offered = group_extensions(*state.chosen_group, state.registered_extensions);
  const int row = selected_row(kAssociationExtensions);
  if (row < 0 || static_cast<size_t>(row) >= offered.size()) return std::nullopt;
  return normalize_extension(offered[static_cast<size_t>(row)]);
}

void refresh_supported_extensions(const AppState& state) {
  const bool customize = customize_chosen(state);
  host::show_control(kPreferencesDialog, kAssociationExtensions, !customize);
  host::show_control(kPreferencesDialog, kAssociationTyped, customize);
  if (!customize)
    set(kAssociationExtensions,
        joined(state.chosen_group ? group_extensions(*state.chosen_group, state.registered_extensions)
                                  : std::vector<std::string>{}));
  host::enable_control(kPreferencesDialog, kAssociationRegister, false);
}

std::string running_program() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string mime_type_of(const std::string& extension) {
  return from_host_text(host::mime_type_of_extension(extension.c_str())).value_or("");
}

void change_registration(AppState& state, const std::string& extension, bool register_it) {
  const bool spanish = state.settings.spanish;
  const XdgFolders folders = xdg_folders();
  if (Status written = write_file_association(folders, extension, register_it, running_program(), mime_type_of);
      !written) {
    show_error_message(written.error(), spanish);
    return;
  }
  notify_association_change(folders);
  Result<std::vector<std::string>> registered = read_file_associations(folders);
  if (!registered) {
    show_error_message(registered.error(), spanish);
    return;
  }
  state.registered_extensions = *registered;
  if (!host::is_dialog_open(kPreferencesDialog)) return;
  // The focus goes to the groups first: a button it leaves when it is
  // disabled would hand it to the registered list, which would then take
  // its first row as the current one without the row being chosen.
  host::show_dialog(kPreferencesDialog, kAssociationGroups, false);
  set(kAssociationRegistered, joined(state.registered_extensions));
  host::enable_control(kPreferencesDialog, kAssociationUnregister, false);
  set(kAssociationTyped, "");
  refresh_supported_extensions(state);
}

// The typed extension as the box keeps it: one dot in front, at most 16
// UTF-16 units after it, cut on a character boundary.
std::string typed_form(std::string text) {
  if (text.empty()) return text;
  if (text.front() == '.') text.erase(0, 1);
  size_t units = 0, end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const size_t needed = length == 4 ? 2 : 1;
    if (units + needed > 16) break;
    units += needed;
    end += length;
  }
  return "." + text.substr(0, std::min(end, text.size()));
}

}  // namespace

void fill_association_page(AppState& state) {
  set(kAssociationGroups, joined(association_group_names()));
  Result<std::vector<std::string>> registered = read_file_associations(xdg_folders());
  if (registered) {
    state.registered_extensions = *registered;
  } else {
    state.registered_extensions.clear();
    set(kAssociationNote, registered.text().pick(state.settings.spanish));
  }
  set(kAssociationRegistered, joined(state.registered_extensions));
  host::enable_control(kPreferencesDialog, kAssociationUnregister, false);
  refresh_supported_extensions(state);
}

void association_page_event(AppState& state, int32_t control) {
  switch (control) {
    case kAssociationGroups: {
      const int row = selected_row(kAssociationGroups);
      state.chosen_group = row >= 0 && static_cast<size_t>(row) < association_groups().size()
                               ? std::optional<size_t>(static_cast<size_t>(row))
                               : std::nullopt;
      refresh_supported_extensions(state);
      break;
    }
    case kAssociationExtensions:
      host::enable_control(kPreferencesDialog, kAssociationRegister, selected_extension(state).has_value());
      break;
    case kAssociationRegistered:
      host::enable_control(kPreferencesDialog, kAssociationUnregister, selected_row(kAssociationRegistered) >= 0);
      break;
    case kAssociationTyped: {
      const std::string text = value_of(kAssociationTyped);
      const std::string kept = typed_form(text);
      if (kept != text) {
        set(kAssociationTyped, kept);
        int32_t end = 0;  // in UTF-16 units, as the box counts
        for (unsigned char c : kept) end += (c & 0xC0) != 0x80 ? (c >= 0xF0 ? 2 : 1) : 0;
        host::edit_control_selection(kPreferencesDialog, kAssociationTyped, end, end);
      }
      host::enable_control(kPreferencesDialog, kAssociationRegister,
                           selectable_extension(state.registered_extensions, kept).has_value());
      break;
    }
    case kAssociationRegister:
      if (auto extension = selected_extension(state)) change_registration(state, *extension, true);
      break;
    case kAssociationUnregister: {
      const int row = selected_row(kAssociationRegistered);
      if (row >= 0 && static_cast<size_t>(row) < state.registered_extensions.size())
        change_registration(state, state.registered_extensions[static_cast<size_t>(row)], false);
      break;
    }
    case kAssociationDefaultApps:
      // The desktops have no common page of default applications to open.
      show_message(state.settings.spanish ? "Elija la aplicación predeterminada en la configuración de su escritorio."
                                          : "Choose the default application in your desktop's settings.");
      break;
    default:
      break;
  }
}

}  // namespace pellucor
