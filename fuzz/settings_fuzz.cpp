// config.json as loading takes it: the reader, the repairs of older files and
// the ranges, and what reads is written back. The same text also goes through
// the reader of parsed values, which the synced preferences document takes
// after its settings are merged over the local ones.
#include <variant>

#include "fuzz/fuzz_input.h"
#include "src/json.h"
#include "src/settings.h"
#include "src/settings_json.h"
#include "src/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = pellucor::fuzz::text_of(data, size);
  auto read = pellucor::read_settings_text(text);
  if (read.ok()) {
    pellucor::Settings settings = std::move(read.value());
    pellucor::apply_settings_fixups(text, settings);
    pellucor::normalize_settings(settings);
    (void)pellucor::write_settings_text(settings);
  }
  auto parsed = pellucor::parse_json(text);
  if (auto* value = std::get_if<pellucor::JsonValue>(&parsed)) {
    auto from_value = pellucor::read_settings_value(std::move(*value));
    if (from_value.ok()) (void)pellucor::write_settings_text(from_value.value());
  }
  return 0;
}
