// The digest dialog: the digest of a text (line by line when asked) or of chosen files under
// the command's algorithm, and the copy of the result.
#include "src/desktop/tools/digest_dialog.h"

#include <memory>
#include <utility>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/background_work.h"
#include "src/desktop/window/clipboard.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/window/ui_state.h"
#include "src/digests.h"
#include "src/desktop/dialog_events.h"

namespace pellucor {
namespace {

constexpr int32_t kDialog = kDigestDialogKind;
constexpr int32_t kInput = 1, kPerLine = 2, kOutput = 3, kGenerate = 10, kCopy = 11, kChooseFiles = 12, kClose = 99;

// The most a field is given: an edit field holding hundreds of megabytes
// takes seconds and many times their size to lay them out.
constexpr size_t kFieldBytes = 1u << 20;

void show_result(AppState& state, std::string result) {
  const bool es = state.settings.spanish;
  if (result.size() <= kFieldBytes) {
    state.digest_output.clear();
    return set_control(kDialog, kOutput, result);
  }
  const std::string bytes = std::to_string(result.size());
  state.digest_output = std::move(result);
  set_control(kDialog, kOutput,
              es ? bytes + " bytes de resúmenes, demasiados para mostrarlos aquí: «Copiar al portapapeles» los copia."
                 : bytes + " bytes of digests, too many to show here: \u201CCopy to Clipboard\u201D copies them.");
}

// A field's text with its line breaks as CR LF, the break the dialog's texts
// are joined by: the result field's lines as the clipboard gets them, as the
// digests were, and the input the person typed, whatever line breaks the
// field gives back (LF from the window layer).
std::string with_crlf_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// What Generate digests: the selection's own bytes while the field shows
// what it was given from them (the window gives its line ends back as LF and
// a NUL byte as U+2400), else the text the person made of it.
std::shared_ptr<const std::string> digest_input(const AppState& state) {
  std::string field = control_text(kDialog, kInput);
  if (state.digest_input && field == state.digest_input_shown) return state.digest_input;
  return std::make_shared<const std::string>(with_crlf_breaks(field));
}

// The digest of the input on a worker; after a Cancel the result field stays
// as it was.
void generate(AppState& state) {
  auto input = digest_input(state);
  auto digest = run_with_progress<std::string>(
      state, Text{"Calculando el resumen del texto\u2026", "Computing the digest of the text\u2026"},
      [algorithm = state.digest_algorithm, input, per_line = control_checked(kDialog, kPerLine)](const WorkerControl&) {
        return digest_text_lines(algorithm, *input, per_line);
      });
  if (!digest) return;  // cancelled
  if (!*digest) return show_message(digest->text().pick(state.settings.spanish));
  show_result(state, std::move(**digest));
}

void choose_files(AppState& state) {
  const bool es = state.settings.spanish;
  const std::vector<std::string> paths =
      ask_open_path_in_folder(es ? "Seleccionar archivos" : "Select Files", "", es);
  if (paths.empty()) return;
  // Large files take seconds: they are read on a worker, and the dialog
  // stays as it was when the person cancels.
  auto digests = run_with_progress<FileDigests>(
      state, Text{"Calculando los resúmenes de los archivos\u2026", "Computing the digests of the files\u2026"},
      [algorithm = state.digest_algorithm, paths, es](const WorkerControl& control) {
        return digest_files(algorithm, paths, es, &control);
      });
  if (!digests) return;
  if (!*digests) return show_message(digests->text().pick(es));
  set_control(kDialog, kInput, (*digests)->paths);
  set_control(kDialog, kOutput, (*digests)->lines);
}

}  // namespace

std::optional<DigestCommand> parse_digest_command(std::string_view tail) {
  const size_t separator = tail.find('_');
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string_view algorithm = tail.substr(0, separator);
  if (algorithm != "MD5" && algorithm != "SHA1" && algorithm != "SHA256" && algorithm != "SHA512") return std::nullopt;
  return DigestCommand{std::string(algorithm), std::string(tail.substr(separator + 1))};
}

void show_digest_dialog(AppState& state, const DigestCommand& command, std::string selected_text) {
  const bool es = state.settings.spanish;
  const bool files = command.action == "GENERATEFROMFILE";
  state.digest_algorithm = command.algorithm;
  state.digest_input.reset();
  state.digest_input_shown.clear();
  state.digest_output.clear();
  std::string input = files ? std::string() : std::move(selected_text);
  const bool kept = input.size() > kFieldBytes;
  if (!files) {
    const std::string bytes = std::to_string(input.size());
    state.digest_input = std::make_shared<const std::string>(std::move(input));
    input = !kept ? *state.digest_input
            : es  ? "La selección tiene " + bytes + " bytes, demasiados para mostrarla aquí: el resumen es el de esos bytes."
                  : "The selection holds " + bytes + " bytes, too many to show here: the digest is that of those bytes.";
  }
  const std::string mode = files ? (es ? "Archivos" : "Files") : (es ? "Texto" : "Text");
  open_dialog(kDialog, command.algorithm + "   \u00B7   " + mode, 648, 377);
  add_control(kDialog, kMultiLineEdit, kInput, {15, 16, 618, 109}, input, files || kept ? -1 : 0);
  if (files) {
    add_control(kDialog, kDefaultButton, kChooseFiles, {15, 137, 250, 28},
                es ? "Seleccionar archivos\u2026" : "Choose Files\u2026", 0);
  } else {
    add_check_box(kDialog, kPerLine, {16, 139, 385, 24},
                  es ? "Generar un resumen por línea" : "Generate a digest per line", false);
    add_control(kDialog, kDefaultButton, kGenerate, {490, 137, 143, 28}, es ? "Generar" : "Generate", 0);
  }
  add_control(kDialog, kMultiLineEdit, kOutput, {15, 181, 618, 130}, "", 0);
  add_button(kDialog, kCopy, {15, 330, 224, 26}, es ? "Copiar al portapapeles" : "Copy to Clipboard");
  add_button(kDialog, kClose, {509, 330, 124, 26}, es ? "Cerrar" : "Close");
  if (!files) state.digest_input_shown = control_text(kDialog, kInput);
  host::show_dialog(kDialog, files ? kChooseFiles : kept ? kGenerate : kInput, true);
  if (!files) generate(state);
}

void run_digest_dialog_action(AppState& state, int32_t id) {
  switch (id) {
    case kGenerate:
      return generate(state);
    case kCopy:
      return copy_text(state.digest_output.empty() ? with_crlf_breaks(control_text(kDialog, kOutput)) : state.digest_output);
    case kChooseFiles:
      return choose_files(state);
    case kClose:
      // The dialog goes and the settings are written.
      host::close_dialog(kDialog);
      return save_settings_now(state);
    default:
      return;
  }
}

void register_digest_dialog_events() {
  register_dialog_events(kDigestDialogKind, &run_digest_dialog_action);
}

}  // namespace pellucor
