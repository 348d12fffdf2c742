// The saves of a text over its own file, with a backup on request: the save
// of configuration-like texts, and the save of a document, which asks the
// user when its backup fails. Apart from the reading of documents
// (storage.cpp), which needs no window.
#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"
#include "src/storage.h"

namespace pellucor {
namespace {

Failure changed_on_disk() { return changed_on_disk_failure(); }

// The common steps of save_text_file and save_with_backup; `on_backup_failure`
// answers whether to go on without the backup. A file gone from disk is not
// written again: the person was told it went, and only Save As, which asks
// for the name, makes it anew.
template <class OnBackupFailure>
Result<SaveOutcome> save_over(DiskState& state, std::string_view text, const std::optional<BackupSettings>& backup,
                              OnBackupFailure on_backup_failure) {
  if (state.detached) return changed_on_disk();
  // UTF-8 is written as the text stands: no copy of a large document.
  std::string encoded_bytes;
  std::string_view bytes = text;
  if (state.encoding.kind != EncodingKind::Utf8) {
    auto e = encode_text(state.encoding, text);
    if (!e) return e.error();
    encoded_bytes = std::move(*e);
    bytes = encoded_bytes;
  }
  Sha256 digest = sha256_of_bytes(bytes);

  auto on_disk = hash_file_sha256(state.path);
  if (!on_disk) return on_disk.error();
  if (!on_disk->has_value() || **on_disk != state.sha256) return changed_on_disk();
  if (digest == state.sha256) return SaveOutcome::Unchanged;

  if (backup) {
    auto current = read_whole_file(state.path);
    if (!current) return current.error();
    if (sha256_of_bytes(*current) != state.sha256) return changed_on_disk();
    Status made = write_backup(*backup, state.path, *current);
    if (!made && !on_backup_failure(made.error())) return SaveOutcome::Declined;
  }

  Status written = write_file_atomically(state.path, bytes, ExpectedDisk::matching(state.sha256));
  if (!written) return written.error();
  state.sha256 = digest;
  return SaveOutcome::Written;
}

}  // namespace

Status save_text_file(DiskState& state, std::string_view text, bool plain_backup) {
  std::optional<BackupSettings> backup;
  if (plain_backup) backup = BackupSettings{};
  auto r = save_over(state, text, backup, [](const Failure&) { return false; });
  if (!r) return r.error();
  return {};
}

Result<SaveOutcome> save_with_backup(DiskState& state, std::string_view text,
                                     const std::optional<BackupSettings>& backup, bool spanish) {
  std::optional<Failure> declined_with;
  auto r = save_over(state, text, backup, [&](const Failure& error) {
    Text question = bilingual("No se pudo guardar la versión anterior. ¿Guardar sin copia?",
                              "Could not back up the previous file. Save without a backup?");
    std::string body = question.pick(spanish) + "\n\n" + error.text.pick(spanish);
    std::string choices = spanish ? "Cancelar\nGuardar" : "Cancel\nSave";
    // Escape and closing the box answer Cancel: no save without a backup.
    return host::show_message_box("Pellucor", body.c_str(), choices.c_str(), 0) == 1;
  });
  return r;
}

}  // namespace pellucor
