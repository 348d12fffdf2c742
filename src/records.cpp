/*
 * Converts between stored JSON values and the program's own, and words the messages for what
 * cannot be read or written. Paths may hold bytes that are not UTF-8, so path_bytes_text writes
 * them with percent escapes and path_bytes_of_text undoes that. Both readers of the {"bytes":
 * "..."} form end in that decoder, one starting from a parsed value, the other from the reader's
 * position. The functions keep no state, and unsuitable input comes back as an empty optional or
 * false.
 */
#include "src/records.h"

#include <algorithm>
#include <charconv>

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

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The length of the valid UTF-8 sequence that starts at s[i], or 0.
size_t utf8_sequence_at(std::string_view s, size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  // C0, C1 and F5 upwards never begin valid UTF-8 and give 0, as do stray continuation bytes;
  // is_valid_utf8 judges the bytes that follow the lead.
  size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  return n == 1 || is_valid_utf8(s.substr(i, n)) ? n : 0;
}

}  // namespace

std::string path_bytes_text(std::string_view native) {
  std::string out;
  out.reserve(native.size() + 16);
  for (size_t i = 0; i < native.size();) {
    // "%" is escaped too, as "%25", so every "%" in the output starts an escape and decoding is
    // unambiguous. An invalid sequence loses only its first byte to an escape before the next byte
    // is tried: E2 41 becomes "%E2A".
    size_t n = native[i] == '%' ? 0 : utf8_sequence_at(native, i);
    if (n > 0) {
      out.append(native.substr(i, n));
      i += n;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(native[i++]);
    out += '%';
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

std::optional<std::string> path_bytes_of_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    const char* digits = text.data() + i + 1;
    // Capped at the end of the text, so a short escape such as "%4" stops before digits + 2 and
    // the whole text is refused, just like "%4G". Lower-case digits are accepted.
    const char* end = digits + std::min<size_t>(2, text.size() - i - 1);
    auto [stop, error] = std::from_chars(digits, end, value, 16);
    if (error != std::errc() || stop != digits + 2) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::optional<std::string> path_bytes_of_value(const JsonValue& v) {
  // Exactly one member is required, so an object with further keys is not taken for a path.
  if (!v.is_object() || v.as_object().size() != 1) return std::nullopt;
  const JsonValue* text = v.find("bytes");
  if (!text || !text->is_string()) return std::nullopt;
  return path_bytes_of_text(text->as_string());
}

std::optional<std::string> read_path_bytes_form(JsonTextReader& r) {
  // Looked at on a reader of its own, so that anything else is left to the
  // caller as it stood: a key "bytes", a string, the closing brace.
  JsonTextReader ahead(r.text().substr(r.index()));
  if (ahead.peek_ws() != '{' || !ahead.enter()) return std::nullopt;
  bool first = true;
  std::string_view key;
  if (ahead.next_member(first) != 1 || !ahead.parse_string(key) || key != "bytes" || !ahead.parse_colon() ||
      ahead.peek_ws() != '"')
    return std::nullopt;
  std::string text;
  if (!ahead.parse_string_into(text) || ahead.next_member(first) != 0) return std::nullopt;
  // A bad escape also returns none with `r` unmoved; `r` advances only once the whole form has
  // been accepted.
  std::optional<std::string> bytes = path_bytes_of_text(text);
  // Well formed: the reader itself steps over it.
  if (bytes && !r.skip_value()) return std::nullopt;
  return bytes;
}

Text dropped_entries_note(std::string_view file, size_t count) {
  std::string n = std::to_string(count), name(file);
  if (count == 1)
    return {name + ": se omitió 1 entrada que no se puede escribir (texto que no es UTF-8).",
            name + ": 1 entry was left out because it cannot be written (text that is not UTF-8)."};
  return {name + ": se omitieron " + n + " entradas que no se pueden escribir (texto que no es UTF-8).",
          name + ": " + n + " entries were left out because they cannot be written (text that is not UTF-8)."};
}

namespace json_detail {

bool CharConvert::from_text(std::string_view s, char32_t& out, std::string& err) {
  // A valid text: one code point is one lead byte and its continuations.
  size_t n = s.empty() ? 0 : 1;
  // Counts every byte that is not a continuation, so "e" followed by a combining accent is two
  // characters and is refused.
  for (size_t i = 1; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  if (n != 1) {
    err = invalid_value(describe_string(s), "a character");
    return false;
  }
  unsigned char b = static_cast<unsigned char>(s[0]);
  // The lead byte's length bits are masked off, then each continuation adds six bits: C3 A9 gives
  // 3, then 3 * 64 + 0x29 = 0xE9.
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
    // Numbers other than 0 and 2 fold to 1, so 7 reads as 1; 256 or a string is refused and leaves
    // `out` as it was.
    out = n == 0 ? 0 : n == 2 ? 2 : 1;
    return true;
  }
  return false;
}

}  // namespace pellucor
