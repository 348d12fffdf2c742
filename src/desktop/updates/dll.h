// The plug-in DLLs of the three slots on the application's side: the host's
// options (the folders and the accepted digests), loading a slot's accepted
// bytes through every step the plug-in host takes, the start of a loaded
// slot, and what deactivating or activating a slot does. A failed load is
// recorded per slot as "<slot name>: <message>", the text the Plugins Admin
// dialog lists on its Incompatible tab.
#pragma once

#include <string>
#include <string_view>

#include "src/desktop/app_state.h"
#include "src/result.h"

namespace pellucor {

// From the instance's folders and the accepted-digest table.
DllHostOptions build_dll_host_options(const AppState& state);
// The options of the state, built first when the state has none yet.
const DllHostOptions& plugin_host_options(AppState& state);

// Loads a slot from bytes already known to be its accepted DLL. A slot that
// is loaded refuses with "No se pudo cargar <slot> (-1)".
Status load_plugin_dll(AppState& state, int slot, std::string_view bytes);

// After a load: the slot's failure goes, and the instance's marker that
// plug-ins may be notified is made (when not running as root).
void notify_plugin_started(AppState& state, int slot);

// After `disabled_plugins` of the slot changed: activating an installed slot
// that is not loaded loads its stored copy; a failure is recorded for the
// slot (and in the Plugins Admin dialog's copy) and shown.
void apply_plugin_activation(AppState& state, int slot, bool activate);

// Start-up: every installed slot that is not deactivated is verified and
// loaded; each failure is recorded and written to standard error.
void load_installed_plugins(AppState& state);

// "<slot name>: <message>".
std::string plugin_failure_text(const AppState& state, int slot, const Failure& error);

}  // namespace pellucor
