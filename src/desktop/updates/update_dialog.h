// The update dialog (dialog kind 29, not modal): the state of the check or
// the download, the newer version found with its SHA-256 and Download…, and
// one button that closes, cancels the worker, or lets a waiting quit go on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/text.h"
#include "src/update_records.h"

namespace pellucor {

struct AppState;

inline constexpr int32_t kUpdateDialogKind = 29;
inline constexpr int32_t kUpdateMessage = 4, kUpdateDigest = 5, kUpdateDownload = 1, kUpdateClose = 2;

// The dialog's messages.
extern const Text kCheckingForUpdate;  // "Checking for a newer version…"
extern const Text kDownloadingUpdate;  // "Downloading…"
extern const Text kUpToDate;           // "Pellucor is up to date."
Text update_failed_text(const Text& reason);
Text update_verified_text(std::string_view path);
Text update_offer_text(const UpdateOffer& offer);

// "1.0 MiB" from 1,048,576 bytes on, else "<n> bytes".
std::string update_size_text(uint64_t bytes);

// "<file>\n\n<percent> %   ·   <received> / <size> bytes"; the percentage is
// left out when the offer's size is 0.
std::string update_progress_text(const UpdateOffer& offer, uint64_t received);

// Builds the dialog again with the message; the SHA-256 box and Download…
// when asked for and an offer is held. Centred only when it was not open.
void show_update_dialog(AppState& state, const Text& message, bool with_offer);

// Download… (1), and Close, Cancel or Continue and quit (2, also when the
// dialog is closed by its close box or Escape).
void update_dialog_command(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_update_dialog_events();

}  // namespace pellucor
