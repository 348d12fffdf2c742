#include "src/records.h"

namespace pellucor {

std::string unknown_field(std::string_view key, const std::vector<std::string_view>& keys) {
  std::string s = "unknown field `";
  s.append(key);
  if (keys.empty()) return s + "`, there are no fields";
  return s + "`, expected " + one_of(keys.data(), keys.size());
}

std::string unknown_variant(std::string_view name, const std::string_view* variants, size_t count) {
  std::string s = "unknown variant `";
  s.append(name);
  if (count == 0) return s + "`, there are no variants";
  return s + "`, expected " + one_of(variants, count);
}

namespace json_detail {

bool CharConvert::from_text(std::string_view s, char32_t& out, std::string& err) {
  // A valid text: one code point is one lead byte and its continuations.
  size_t n = s.empty() ? 0 : 1;
  for (size_t i = 1; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  if (n != 1) {
    err = invalid_value(describe_string(s), "a character");
    return false;
  }
  unsigned char b = static_cast<unsigned char>(s[0]);
  char32_t c = s.size() == 1 ? b : s.size() == 2 ? (b & 0x1F) : s.size() == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t i = 1; i < s.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  out = c;
  return true;
}

}  // namespace json_detail

bool SavedModeChoice::try_read(const JsonValue& v, uint8_t& out) {
  if (v.is_bool()) {
    out = v.as_bool() ? 1 : 0;
    return true;
  }
  if (v.kind() == JsonValue::Kind::Unsigned && v.as_unsigned() <= 255) {
    uint64_t n = v.as_unsigned();
    out = n == 0 ? 0 : n == 2 ? 2 : 1;
    return true;
  }
  return false;
}

}  // namespace pellucor
