#include "src/languages_json.h"

#include <cstdio>
#include <cstdlib>

namespace pellucor::table_json {

ObjectReader::ObjectReader(const JsonValue& value, std::string what, std::string& error)
    : what_(std::move(what)), error_(error) {
  if (value.is_object()) object_ = &value.as_object();
  else fail("expected an object");
}

bool ObjectReader::fail(std::string message) {
  if (error_.empty()) error_ = what_ + ": " + message;
  return false;
}

const JsonValue* ObjectReader::optional(std::string_view key) const {
  if (!object_) return nullptr;
  auto it = object_->find(std::string(key));
  return it == object_->end() ? nullptr : &it->second;
}

const JsonValue* ObjectReader::required(std::string_view key) {
  if (!ok()) return nullptr;
  const JsonValue* v = optional(key);
  if (!v) fail("missing field `" + std::string(key) + "`");
  return v;
}

std::string ObjectReader::text(std::string_view key) {
  const JsonValue* v = required(key);
  if (!v) return {};
  if (!v->is_string()) { fail("`" + std::string(key) + "` is not a string"); return {}; }
  return v->as_string();
}

uint64_t ObjectReader::number(std::string_view key, uint64_t max) {
  const JsonValue* v = required(key);
  if (!v) return 0;
  if (v->kind() != JsonValue::Kind::Unsigned || v->as_unsigned() > max) {
    fail("`" + std::string(key) + "` is not a number up to " + std::to_string(max));
    return 0;
  }
  return v->as_unsigned();
}

bool ObjectReader::flag(std::string_view key) {
  const JsonValue* v = required(key);
  if (!v) return false;
  if (!v->is_bool()) { fail("`" + std::string(key) + "` is not a boolean"); return false; }
  return v->as_bool();
}

std::vector<std::string> texts_of(const JsonValue& v, bool& ok) {
  std::vector<std::string> out;
  ok = v.is_array();
  if (!ok) return out;
  for (const auto& e : v.as_array()) {
    if (!e.is_string()) { ok = false; return {}; }
    out.push_back(e.as_string());
  }
  return out;
}

std::vector<std::string> ObjectReader::texts(std::string_view key) {
  const JsonValue* v = required(key);
  if (!v) return {};
  bool good = false;
  auto out = texts_of(*v, good);
  if (!good) fail("`" + std::string(key) + "` is not a list of strings");
  return out;
}

std::optional<uint32_t> ObjectReader::colour(const JsonValue* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->kind() != JsonValue::Kind::Unsigned || v->as_unsigned() > 0xFFFFFF) {
    fail("invalid colour");
    return std::nullopt;
  }
  return static_cast<uint32_t>(v->as_unsigned());
}

void table_defect(std::string_view table, std::string_view detail) {
  std::fprintf(stderr, "Pellucor · %.*s: %.*s\n", static_cast<int>(table.size()), table.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace pellucor::table_json
