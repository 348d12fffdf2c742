#include "src/preferences_document.h"

#include "src/settings.h"

namespace pellucor {

namespace {

// The settings object as the merge takes it: a member of a shared key as a
// parsed value; any other member read through with the same checks and
// nothing kept of it.
struct SharedKeysCodec : Codec<JsonObject> {
  static bool read(JsonTextReader& r, JsonObject& out) {
    return read_kept(
        r, out, [](const std::string& key) { return is_shared_settings_key(key); },
        [](JsonTextReader& reader) { return reader.check_value(); });
  }
};

struct SharedOfSharedKeys {
  std::string format;
  uint64_t version = 0;
  JsonObject settings;
};

}  // namespace

template <>
struct RecordTraits<SharedOfSharedKeys> {
  static constexpr auto table =
      record<SharedOfSharedKeys>("Shared", required("format", &SharedOfSharedKeys::format),
                                 required("version", &SharedOfSharedKeys::version),
                                 required<SharedKeysCodec>("settings", &SharedOfSharedKeys::settings));
};

JsonRead<Shared> read_shared_envelope(std::string_view text) { return read_json_text<Shared>(text); }

JsonRead<Shared> read_shared_envelope_of_shared_keys(std::string_view text) {
  JsonRead<SharedOfSharedKeys> read = read_json_text<SharedOfSharedKeys>(text);
  if (!read.ok()) return read.error();
  SharedOfSharedKeys& shared = read.value();
  return Shared{std::move(shared.format), shared.version, std::move(shared.settings)};
}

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
