// The Proxy Settings dialog: the host and port of the HTTP proxy of update requests, kept
// in update-proxy.json of the profile.
#include "src/desktop/updates/proxy_dialog.h"

#include <string>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/host_calls.h"
#include "src/update_records.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {

// Shows the stored HTTP proxy in two fields and writes them back on OK. Opening fills the fields
// from the update state, or from an empty proxy when none is set; the command handler then reads
// the controls afresh, so nothing typed is held between the two. Both leave early without an
// update state.
void show_proxy_dialog(AppState& state) {
  if (!state.update_state) return;
  const bool es = state.settings.spanish;
  const Proxy proxy = state.update_state->proxy.value_or(Proxy{});
  constexpr int32_t kDialog = kProxyDialogKind;
  open_dialog(kDialog, es ? "Configuración del proxy" : "Proxy Settings", 336, 137);
  add_control(kDialog, kRightLabel, 1005, {6, 27, 102, 20}, es ? "Servidor proxy" : "Proxy server", 0);
  add_control(kDialog, kEdit, kProxyHost, {116, 24, 145, 23}, proxy.host, 0);
  add_control(kDialog, kRightLabel, 1006, {6, 66, 102, 20}, es ? "Puerto" : "Port", 0);
  // Port 0 stands for no port and gives an empty field; 8080 would show as "8080".
  add_control(kDialog, kEdit, kProxyPort, {116, 63, 55, 23}, proxy.port ? std::to_string(proxy.port) : "", 0);
  add_control(kDialog, kDefaultButton, kProxyOk, {83, 106, 75, 23}, es ? "Aceptar" : "OK", 0);
  add_control(kDialog, kButton, kProxyCancel, {201, 106, 75, 23}, es ? "Cancelar" : "Cancel", 0);
  show_dialog_at(kDialog, kProxyHost, true);
}

void proxy_dialog_command(AppState& state, int32_t id) {
  // Cancel is tested before the update state, so it closes the dialog even when there is none.
  if (id == kProxyCancel) return host::close_dialog(kProxyDialogKind);
  if (id != kProxyOk || !state.update_state) return;
  auto proxy = parse_proxy_fields(control_text(kProxyDialogKind, kProxyHost), control_text(kProxyDialogKind, kProxyPort));
  // The proxy is saved first and applied only if that succeeded, so a failed parse or save leaves
  // the running settings as they were. The same test keeps value() from being read on a failed
  // parse.
  Status done = proxy.ok() ? save_proxy_settings(proxy.value(), state.instance.folder) : Status(proxy.error());
  if (done) done = apply_proxy_settings(*state.update_state, proxy.value());
  if (!done) return show_error_message(done.error(), state.settings.spanish);
  host::close_dialog(kProxyDialogKind);
}

void register_proxy_dialog_events() {
  register_dialog_events(kProxyDialogKind, &proxy_dialog_command);
}

}  // namespace pellucor
