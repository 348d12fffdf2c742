// The digest dialog (dialog kind 8): the digest of a text (one per line when
// asked) or of chosen files under the algorithm of the command that opened
// it, and the copy of the result. Not modal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pellucor {

struct AppState;

inline constexpr int32_t kDigestDialogKind = 8;

// An IDM_TOOL_ command without its prefix: the algorithm ("MD5", "SHA1",
// "SHA256" or "SHA512", exactly) and the action after the first "_"; none
// for any other tail.
struct DigestCommand {
  std::string algorithm;
  std::string action;  // "GENERATE", "GENERATEFROMFILE", "GENERATEINTOCLIPBOARD"
};
std::optional<DigestCommand> parse_digest_command(std::string_view tail);

// Remembers the algorithm and builds the dialog: in file mode for
// "GENERATEFROMFILE", else in text mode with `selected_text` as its input,
// whose digest it shows at once. Generate digests those exact bytes until the
// person changes the field, and then the field's text with CR LF line
// breaks. Digests are computed on a worker under the progress box. A text
// too large for an edit field to hold at ease (a large selection, the
// digests of its many lines) is kept by the dialog: its field says what it
// holds, and Generate and Copy to Clipboard work on it.
void show_digest_dialog(AppState& state, const DigestCommand& command, std::string selected_text);

// Generate (10), Copy to Clipboard (11), Choose Files… (12). Close (99) is
// the common closing of dialogs.
void run_digest_dialog_action(AppState& state, int32_t id);
// Registers the dialog's event handler (src/desktop/dialog_events.h).
void register_digest_dialog_events();

}  // namespace pellucor
