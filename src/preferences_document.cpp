#include "src/preferences_document.h"

namespace pellucor {

JsonRead<Shared> read_shared_envelope(std::string_view text) { return read_json_text<Shared>(text); }

Status check_shared_envelope(const Shared& shared, std::string_view product) {
  if (shared.format != product || shared.version != 1)
    return failure_es("Versión o formato de preferencias incompatible.");
  return {};
}

Result<std::string> build_shared_document_text(const JsonValue& settings) {
  if (!settings.is_object()) return failure_es("Formato de preferencias no válido.");
  Shared shared{"Pellucor", 1, settings.as_object()};
  auto text = write_json_text(shared, /*pretty=*/true);
  if (!text.ok()) return text;
  if (text->size() > kSharedDocumentLimit)
    return failure_es("La configuración compartida supera 8 MiB.");
  return text;
}

}  // namespace pellucor
