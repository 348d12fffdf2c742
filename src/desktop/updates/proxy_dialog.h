// The Proxy Settings dialog (dialog kind 28, not modal): the host and port
// of the HTTP proxy that update requests go through, kept in
// update-proxy.json of the profile.
#pragma once

#include <cstdint>

namespace pellucor {

struct AppState;

inline constexpr int32_t kProxyDialogKind = 28;
inline constexpr int32_t kProxyHost = 1003, kProxyPort = 1004, kProxyOk = 1, kProxyCancel = 2;

// IDM_CONFUPDATERPROXY: nothing while updates are off.
void show_proxy_dialog(AppState& state);

// OK saves and applies the two fields (a refused value is shown and the
// dialog stays); Cancel closes.
void proxy_dialog_command(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_proxy_dialog_events();

}  // namespace pellucor
