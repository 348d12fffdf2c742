#include "src/preferences_document.h"

namespace pellucor {

JsonRead<Shared> read_shared_envelope(std::string_view text) { return read_json_text<Shared>(text); }

Status check_shared_envelope(const Shared& shared, std::string_view product) {
  if (shared.format != product || shared.version != 1)
    return failure("Versión o formato de preferencias incompatible.", "Incompatible preferences version or format.");
  return {};
}

Result<std::string> build_shared_document_text(const JsonValue& settings) {
  if (!settings.is_object()) return failure("Formato de preferencias no válido.", "Invalid preferences format.");
  Shared shared{"Pellucor", 1, settings.as_object()};
  auto text = write_json_text(shared, /*pretty=*/true);
  if (!text.ok()) return text;
  if (text->size() > kSharedDocumentLimit)
    return failure("La configuración compartida supera 8 MiB.", "The shared settings exceed 8 MiB.");
  return text;
}

}  // namespace pellucor
