// The plug-in DLL slots on the application's side: the host's options, loading an accepted
// DLL through the host's steps, its start, and activating or deactivating a slot.
#include "src/desktop/updates/dll.h"

#include <unistd.h>

#include <cstdio>

#include "src/desktop/app_state.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menus.h"
#include "src/plugin_host.h"

namespace pellucor {

DllHostOptions build_dll_host_options(const AppState& state) {
  const std::string& working = state.instance.folder;
  const std::string& proper = state.instance.profile_path.empty() ? working : state.instance.profile_path;
  return DllHostOptions{proper, working, expected_plugin_digests()};
}

const DllHostOptions& plugin_host_options(AppState& state) {
  if (state.dll_host.working_folder.empty()) state.dll_host = build_dll_host_options(state);
  return state.dll_host;
}

std::string plugin_failure_text(const AppState& state, int slot, const Failure& error) {
  return plugin_slot_name(slot) + ": " + error.text.pick(state.settings.spanish);
}

Status load_plugin_dll(AppState& state, int slot, std::string_view bytes) {
  if (slot < 0 || slot >= kPluginSlots || state.plugins[slot].loaded) {
    const std::string what = plugin_slot_name(slot < 0 || slot >= kPluginSlots ? 0 : slot) + " (-1)";
    return failure_es("No se pudo cargar " + what);
  }
  const DllHostOptions& host = plugin_host_options(state);
  if (Status loaded = load_plugin_copy(host.working_folder, slot, bytes, host.digests, state.converter); !loaded)
    return loaded;
  state.plugins[slot].loaded = true;
  refresh_menus(state);
  return {};
}

void notify_plugin_started(AppState& state, int slot) {
  state.plugin_errors[slot].reset();
  if (::geteuid() == 0) return;
  if (Status marked = mark_plugin_notifications_ready(state.instance); !marked)
    std::fprintf(stderr, "Pellucor \u00B7 %s\n", marked.text().pick(state.settings.spanish).c_str());
}

namespace {

// The stored copy of the slot, verified and loaded.
Status load_stored_plugin(AppState& state, int slot) {
  const DllHostOptions& host = plugin_host_options(state);
  auto bytes = verify_stored_plugin(host.store_folder, slot, host.digests);
  if (!bytes) return bytes.error();
  return load_plugin_dll(state, slot, *bytes);
}

}  // namespace

void apply_plugin_activation(AppState& state, int slot, bool activate) {
  // A loaded slot stays loaded until exit whatever its flag says.
  if (state.plugins[slot].loaded) return;
  if (!activate || !state.settings.native_plugins[slot] || state.no_plugin ||
      plugin_host_options(state).store_folder.empty())
    return;
  if (Status loaded = load_stored_plugin(state, slot); !loaded) {
    const std::string text = plugin_failure_text(state, slot, loaded.error());
    state.plugin_errors[slot] = text;
    state.plugins_admin.failures[slot] = text;
    show_error_message(loaded.error(), state.settings.spanish);
    return;
  }
  notify_plugin_started(state, slot);
}

void load_installed_plugins(AppState& state) {
  if (state.no_plugin || plugin_host_options(state).store_folder.empty()) return;
  for (int slot = 0; slot < kPluginSlots; ++slot) {
    if (!state.settings.native_plugins[slot] || state.settings.disabled_plugins[slot]) continue;
    if (Status loaded = load_stored_plugin(state, slot); !loaded) {
      std::string text = plugin_failure_text(state, slot, loaded.error());
      std::fprintf(stderr, "Pellucor \u00B7 %s\n", text.c_str());
      state.plugin_errors[slot] = std::move(text);
    }
  }
  for (int slot = 0; slot < kPluginSlots; ++slot)
    if (state.plugins[slot].loaded) notify_plugin_started(state, slot);
}

}  // namespace pellucor
