// The envelope of the synced preferences document: the owning product's
// name, the document version and the synced settings held as parsed values
// (keys in ascending byte order; a repeated key keeps its later value).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/json.h"
#include "src/records.h"
#include "src/result.h"

namespace pellucor {

inline constexpr size_t kSharedDocumentLimit = 8388608;  // 8 MiB

struct Shared {
  std::string format;
  uint64_t version = 0;
  JsonObject settings;
};

template <>
struct RecordTraits<Shared> {
  static constexpr auto table = record<Shared>("Shared", required("format", &Shared::format),
                                               required("version", &Shared::version),
                                               required("settings", &Shared::settings));
};

// Reads the document's text as the envelope (nothing but blanks after it).
JsonRead<Shared> read_shared_envelope(std::string_view text);

// The same reading, with the same checks and errors, keeping of the settings
// object only the members of shared keys: the merge drops every other one
// unread, so none of them is held in memory (a member of any size costs no
// more than its text).
JsonRead<Shared> read_shared_envelope_of_shared_keys(std::string_view text);

// The document belongs to `product` ("Pellucor" for Pellucor.preferences.json,
// "Ostrelin" for Ostrelin.preferences.json) and is version 1; otherwise
// "Versión o formato de preferencias incompatible.".
Status check_shared_envelope(const Shared& shared, std::string_view product);

// The document's text: format "Pellucor", version 1 and the settings tree, in
// that order, indented by two spaces. Fails when the settings are not an
// object ("Formato de preferencias no válido.") or the text exceeds 8 MiB
// ("La configuración compartida supera 8 MiB.").
Result<std::string> build_shared_document_text(const JsonValue& settings);

}  // namespace pellucor
