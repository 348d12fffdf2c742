// Reading the embedded JSON tables (languages table, style catalogue) from a
// parsed tree: required and optional members with typed values and one error
// text naming what was wrong. The tables are program data: a defect in them
// stops the program (table_defect).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/json.h"
#include "src/result.h"

namespace pellucor::table_json {

// Collects the first error met while reading; every getter returns a neutral
// value once an error is held.
class ObjectReader {
 public:
  ObjectReader(const JsonValue& value, std::string what, std::string& error);

  bool ok() const { return error_.empty(); }
  const JsonValue* required(std::string_view key);
  const JsonValue* optional(std::string_view key) const;

  std::string text(std::string_view key);
  uint64_t number(std::string_view key, uint64_t max);
  bool flag(std::string_view key);
  std::vector<std::string> texts(std::string_view key);
  // null or absent -> none; else an integer colour 0..0xFFFFFF
  std::optional<uint32_t> colour(const JsonValue* v);

  bool fail(std::string message);

 private:
  const JsonObject* object_ = nullptr;
  std::string what_;
  std::string& error_;
};

std::vector<std::string> texts_of(const JsonValue& v, bool& ok);

// Parses a JSON array and reads each element with read_one(value, index,
// record, error) -> bool; the first failure is the result.
template <class T, class ReadOne>
Result<std::vector<T>> read_json_list(std::string_view text, std::string_view what, ReadOne read_one) {
  auto parsed = parse_json(text);
  if (auto* e = std::get_if<JsonReadError>(&parsed)) return failure_es(e->display());
  const JsonValue& root = std::get<JsonValue>(parsed);
  if (!root.is_array()) return failure_es(std::string(what) + " is not a list");
  std::vector<T> out;
  std::string error;
  out.reserve(root.as_array().size());
  for (size_t i = 0; i < root.as_array().size(); ++i) {
    T record;
    if (!read_one(root.as_array()[i], i, record, error)) return failure_es(error);
    out.push_back(std::move(record));
  }
  return out;
}

[[noreturn]] void table_defect(std::string_view table, std::string_view detail);

}  // namespace pellucor::table_json
