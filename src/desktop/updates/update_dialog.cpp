// The update dialog: the texts of the check's and the download's states, the newer version
// with its SHA-256, and its one button's answer.
#include "src/desktop/updates/update_dialog.h"

#include <cstdio>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/updates/updater.h"
#include "src/desktop/dialog_events.h"
#include "src/update_download.h"

namespace pellucor {

// Presents each stage of an update in a single dialog that is rebuilt for every new message. The
// text helpers build Spanish and English together, and the language is picked only when the dialog
// is drawn. Buttons and focus follow from the held offer, the worker and a waiting quit, all read
// from the application state. The command handler starts a download from the offer or hands the
// closing button to finish_update.
const Text kCheckingForUpdate{"Buscando una versión más reciente…", "Checking for a newer version…"};
const Text kDownloadingUpdate{"Descargando…", "Downloading…"};
const Text kUpToDate{"Pellucor está actualizado.", "Pellucor is up to date."};

Text update_failed_text(const Text& reason) {
  return {"No se pudo completar la actualización.\n\n" + reason.es, "Could not complete the update.\n\n" + reason.en};
}

Text update_verified_text(std::string_view path) {
  // The view is copied into a string because the concatenations below need one.
  const std::string shown(path);
  return {"Tamaño y SHA-256 verificados. Abre el paquete para instalarlo.\n\n" + shown,
          "Size and SHA-256 verified. Open the package to install it.\n\n" + shown};
}

std::string update_size_text(uint64_t bytes) {
  if (bytes < 1048576) return std::to_string(bytes) + " bytes";
  // Room enough for any size: the largest 64-bit count gives "17592186044416.0 MiB", 20 characters
  // and the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / 1048576.0);
  return text;
}

Text update_offer_text(const UpdateOffer& offer) {
  // Only the word for "installed" differs between the languages, so one lambda builds both texts.
  auto line = [&](const char* installed) {
    return "Pellucor " + offer.version + "     (" + installed + " " + kOwnVersion + ")\n" + offer.file + "   ·   " +
           update_size_text(offer.bytes);
  };
  return {line("Instalada"), line("Installed")};
}

std::string update_progress_text(const UpdateOffer& offer, uint64_t received) {
  // With 512 of 2048 bytes received, 512 * 100 / 2048 gives "25 %"; integer division drops any
  // fraction.
  std::string text = offer.file + "\n\n";
  // The catalogue never announces an empty package; should one get here, the
  // bytes are shown without a percentage.
  if (offer.bytes != 0) text += std::to_string(received * 100 / offer.bytes) + " %   ·   ";
  return text + std::to_string(received) + " / " + std::to_string(offer.bytes) + " bytes";
}

void show_update_dialog(AppState& state, const Text& message, bool with_offer) {
  const bool es = state.settings.spanish;
  constexpr int32_t kDialog = kUpdateDialogKind;
  // Read before open_dialog, after which the dialog would count as open and the first showing
  // could not be told from a rebuild.
  const bool was_open = host::is_dialog_open(kDialog);
  // Asking for the offer is not enough: one must be held, since its digest is dereferenced below.
  const bool offer = with_offer && state.update_offer.has_value();
  open_dialog(kDialog, es ? "Actualizar Pellucor" : "Update Pellucor", 534, 166);
  add_control(kDialog, kPlainLabel, kUpdateMessage, {16, 13, 502, offer ? 58 : 100}, message.pick(es), 0);
  if (offer) {
    add_control(kDialog, kLabel, 0, {16, 64, 96, 17}, "SHA-256", 0);
    add_control(kDialog, kReadOnlyEdit, kUpdateDigest, {16, 84, 502, 23}, state.update_offer->sha256, 0);
    add_control(kDialog, kDefaultButton, kUpdateDownload, {242, 126, 119, 26}, es ? "Descargar…" : "Download…", 0);
  }
  // A waiting quit takes precedence over a running worker, so the label is "Continue and quit"
  // even while a download could be cancelled.
  const char* close = state.quit_after_update        ? (es ? "Continuar y salir" : "Continue and quit")
                      : state.update_worker.running() ? (es ? "Cancelar" : "Cancel")
                                                      : (es ? "Cerrar" : "Close");
  add_control(kDialog, kButton, kUpdateClose, {370, 126, 150, 26}, close, 0);
  // Focus goes to Download only when that button was added above, else to the closing button.
  show_dialog_at(kDialog, offer ? kUpdateDownload : kUpdateClose, !was_open);
}

void update_dialog_command(AppState& state, int32_t id) {
  const bool es = state.settings.spanish;
  if (id == kUpdateDownload) {
    // A running worker or a missing offer makes the button do nothing, so no second download
    // starts beside the first.
    if (state.update_worker.running() || !state.update_offer) return;
    auto destination = ask_open_path(kSaveNewFile, es ? "Guardar actualización" : "Save update",
                                     state.update_offer->file, es);
    // No chosen path leaves the dialog and the offer as they are.
    if (!destination) return;
    // A download never replaces a file: an existing name is refused at once,
    // and Download is there to choose another.
    if (Status usable = check_download_destination(*destination); !usable)
      return show_update_dialog(state, update_failed_text(usable.text()), true);
    if (Status started = spawn_update_download(state, *destination); !started)
      return show_error_message(started.error(), es);
    // Set only once the worker has started; a failed start returns above with the flag untouched.
    state.update_downloading = true;
    return show_update_dialog(state, kDownloadingUpdate, false);
  }
  // The three labels of this button share one id, so finish_update is called whichever was shown.
  if (id == kUpdateClose) finish_update(state);
}

void register_update_dialog_events() {
  register_dialog_events(kUpdateDialogKind, &update_dialog_command);
}

}  // namespace pellucor
