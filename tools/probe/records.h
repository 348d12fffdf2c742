// `pellucor-probe record <Type> [--tree] <file.json>`: reads one saved record
// type from a file and prints "OK <compact JSON of the record read>" or
// "ERR <display text of the error>". Record types join the table by name:
//
//   PELLUCOR_PROBE_RECORD(Placement, "Placement");
//
// in any file of tools/probe/.
#pragma once

#include <string>
#include <string_view>

#include "src/records.h"

namespace pellucor::probe {

// Reads `text` as T (from the text, or parsed as a tree first when `tree`)
// and gives the probe's output line without its line feed.
template <class T>
std::string probe_record(std::string_view text, bool tree) {
  JsonRead<T> read = [&]() -> JsonRead<T> {
    if (!tree) return read_json_text<T>(text);
    auto parsed = parse_json(text);
    if (auto* e = std::get_if<JsonReadError>(&parsed)) return *e;
    return read_json_value<T>(std::get<JsonValue>(std::move(parsed)));
  }();
  if (!read.ok()) return "ERR " + read.error().display();
  auto written = write_json_text(read.value());
  if (!written.ok()) return "ERR " + written.text().en;
  return "OK " + written.value();
}

using RecordProbe = std::string (*)(std::string_view text, bool tree);

struct RecordRegistrar {
  RecordRegistrar(const char* name, RecordProbe probe);
};

}  // namespace pellucor::probe

#define PELLUCOR_PROBE_RECORD_CAT2(a, b) a##b
#define PELLUCOR_PROBE_RECORD_CAT(a, b) PELLUCOR_PROBE_RECORD_CAT2(a, b)
#define PELLUCOR_PROBE_RECORD(Type, name)                                                          \
  static ::pellucor::probe::RecordRegistrar PELLUCOR_PROBE_RECORD_CAT(record_probe_, __LINE__)( \
      name, &::pellucor::probe::probe_record<Type>)
