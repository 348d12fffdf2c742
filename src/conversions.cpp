/*
 * Converts text between plain, Base64, quoted-printable, percent-encoded and hexadecimal forms,
 * and unpacks SAML messages. convert_text takes a key: a "_lines" suffix sends the text through
 * convert_lines, which calls convert_text again for each line with the shortened key, and any
 * other key goes to convert_one. Encoders read the input as raw bytes; the decoding keys pass
 * their result through text_from_decoded_bytes, so binary output becomes an error instead of
 * broken text. Failures travel back as Result values, and there is no shared mutable state.
 */
#include "src/conversions.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "src/utf8.h"

namespace pellucor {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";
// Bounds the inflated size of a SAML message, since a small deflate stream can expand enormously.
constexpr size_t kSamlLimit = 32u * 1024 * 1024;

Failure not_base64() { return failure_es("Base64 no válido."); }
Failure bad_pair() { return failure_es("Par hexadecimal no válido."); }

// Takes either letter case and gives 0 to 15, or -1 for anything else. Callers must test for a
// negative value before combining two digits.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// EVP_EncodeBlock writes four characters for each started group of three bytes and then a NUL,
// hence the extra byte. Four input bytes need 4 * 2 + 1 = 9 bytes of room, and the returned length
// of 8 cuts the NUL off again.
std::string base64_padded(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = bytes.empty() ? 0
                                    : EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                      reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(written));
  return out;
}

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Base64 blanks are these ASCII characters alone, unlike the hexadecimal decoder, which skips
// Unicode White_Space. Counting and decoding must share this test, or the count handed to
// decode_symbols would not match the symbols it finds.
bool base64_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The first `count` symbols of the text, its blanks skipped, with no "=":
// groups of four give three bytes; a last group of two or three symbols
// gives one or two, its unused low bits zero. Decoded straight into the
// output, which is sized once.
std::optional<std::string> decode_symbols(std::string_view bytes, size_t count) {
  // One symbol left over carries 6 bits, too few for a byte, so no valid text has that length.
  if (count % 4 == 1) return std::nullopt;
  // Six symbols make 3 + 1 = 4 bytes and seven make 3 + 2 = 5. The writes through the pointer
  // below are not bounds-checked and rely on this size being exact.
  std::string out(count / 4 * 3 + (count % 4 == 0 ? 0 : count % 4 - 1), '\0');
  char* to = out.data();
  uint32_t bits = 0;
  int group = 0;
  size_t taken = 0;
  // There is no check against the end of the text: the caller must pass a count no larger than the
  // number of non-blank characters. Blanks do not count as taken.
  for (size_t i = 0; taken < count; ++i) {
    const char c = bytes[i];
    if (base64_blank(c)) continue;
    ++taken;
    const int value = base64_value(static_cast<unsigned char>(c));
    // "=" has no value either, so padding inside the counted symbols makes the decoding fail.
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++group == 4) {
      *to++ = static_cast<char>(bits >> 16);
      *to++ = static_cast<char>(bits >> 8);
      *to++ = static_cast<char>(bits);
      bits = 0;
      group = 0;
    }
  }
  if (group == 2) {
    // Two symbols hold 12 bits, of which 8 are the byte. "QQ" is 010000 010000 and gives 0x41,
    // "A"; "QR" would give the same byte with a stray low bit, so it is refused.
    if (bits & 0xF) return std::nullopt;
    *to++ = static_cast<char>(bits >> 4);
  } else if (group == 3) {
    // Three symbols hold 18 bits, 16 of them for two bytes, which leaves two low bits to check.
    if (bits & 0x3) return std::nullopt;
    *to++ = static_cast<char>(bits >> 10);
    *to++ = static_cast<char>(bits >> 2);
  }
  return out;
}

// The symbols of the text (blanks skipped): how many, how many "=" among
// them, and how many "=" end them (at most two).
struct SymbolCount {
  size_t symbols = 0;
  size_t equals = 0;
  size_t padding = 0;
};

SymbolCount count_symbols(std::string_view bytes) {
  SymbolCount count;
  for (char c : bytes) {
    if (base64_blank(c)) continue;
    ++count.symbols;
    if (c == '=') ++count.equals;
  }
  // Walks back from the end, over blanks as well, so "QQ = =" has a padding of 2. Stopping at two
  // means "Q===" has three "=" but a padding of 2, a mismatch that decode_padded refuses.
  for (size_t i = bytes.size(); i > 0 && count.padding < 2; --i) {
    const char c = bytes[i - 1];
    if (base64_blank(c)) continue;
    if (c != '=') break;
    ++count.padding;
  }
  return count;
}

// "xx==" and "xxx=" are the only padded endings.
std::optional<std::string> decode_padded(std::string_view bytes, const SymbolCount& count) {
  // The second test also refuses a "=" in the middle of the text. Empty text passes with zero
  // symbols and decodes to an empty string.
  if (count.symbols % 4 != 0 || count.equals != count.padding) return std::nullopt;
  return decode_symbols(bytes, count.symbols - count.padding);
}

std::string encode_quoted_printable(std::string_view bytes) {
  std::string out;
  size_t count = 0;
  for (unsigned char c : bytes) {
    if (c == '\r' || c == '\n') {
      out += static_cast<char>(c);
      count = 0;
      continue;
    }
    // Tested before the byte is written, so an escape is never split by a soft break. With 80
    // letters "a", 74 are written, then "=" CR LF, then the other 6.
    if (count > 73) {
      out += "=\r\n";
      count = 0;
    }
    // The gap at 61 is "=", which must be escaped because it starts an escape. Bytes outside ASCII
    // are escaped one at a time: "é" gives "=C3=A9".
    if (c == '\t' || (c >= 32 && c <= 60) || (c >= 62 && c <= 126)) {
      out += static_cast<char>(c);
      count += 1;
    } else {
      out += '=';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 15];
      count += 3;
    }
  }
  return out;
}

// "~" is not in the set, so the url_extended key writes it as "%7E".
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool rfc1738_kept(unsigned char c) {
  return unreserved(c) || c == '!' || c == '$' || c == '\'' || c == '(' || c == ')' || c == '*' || c == '+' ||
         c == ',';
}

// Raw deflate, at most `limit` + 1 bytes of output.
Result<std::string> inflate_raw(std::string_view data, size_t limit) {
  z_stream stream{};
  // A negative window size tells zlib that the data is raw deflate, with no zlib header or
  // checksum, using a window of up to 32 KiB.
  if (inflateInit2(&stream, -15) != Z_OK)
    return failure_es("No se pudo iniciar la descompresión.");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 65536> buffer;
  int code = Z_OK;
  // Output stops at limit + 1 bytes, so the caller can tell a result that is too large from one
  // that just fits. The condition also keeps limit + 1 - out.size() at 1 or more inside the loop.
  while (out.size() <= limit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    code = inflate(&stream, Z_NO_FLUSH);
    const size_t produced = buffer.size() - stream.avail_out;
    out.append(buffer.data(), std::min(produced, limit + 1 - out.size()));
    if (code == Z_STREAM_END) break;
    // Z_BUF_ERROR only means that no progress was possible. With no input left and nothing
    // produced, the stream was cut short, and going on would loop forever.
    if (code == Z_BUF_ERROR && stream.avail_in == 0 && produced == 0) {
      inflateEnd(&stream);
      return failure_es("Datos deflate incompletos.");
    }
    if (code != Z_OK && code != Z_BUF_ERROR) {
      // The message is copied before inflateEnd releases the stream.
      std::string message = stream.msg ? stream.msg : zError(code);
      inflateEnd(&stream);
      return failure_es("Datos deflate no válidos: " + message);
    }
  }
  inflateEnd(&stream);
  return out;
}

// Undoes the layers from the outside in: percent escapes, Base64, then deflate where it was used.
// Percent decoding leaves "+" alone, which matters because it is a Base64 symbol.
Result<std::string> decode_saml(std::string_view text) {
  auto unescaped = decode_escaped_bytes(text, '%');
  if (!unescaped) return unescaped.error();
  auto url_text = text_from_decoded_bytes(std::move(*unescaped));
  if (!url_text) return url_text.error();
  auto decoded = decode_base64_text(*url_text, false);
  if (!decoded) return decoded.error();
  // Decoded data that already starts with "<" is taken as uncompressed XML; anything else is
  // treated as raw deflate.
  if (!decoded->empty() && decoded->front() == '<') return text_from_decoded_bytes(std::move(*decoded));
  auto inflated = inflate_raw(*decoded, kSamlLimit);
  if (!inflated) return inflated.error();
  if (inflated->empty() || inflated->size() > kSamlLimit || inflated->front() != '<')
    return failure_es("Mensaje SAML no válido o mayor de 32 MiB.");
  return text_from_decoded_bytes(std::move(*inflated));
}

size_t character_length(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// The length of the Unicode White_Space character at `i`, or 0 when the
// character there is not one (its length read from its first byte, cut at
// the end of the text).
size_t white_space_length(std::string_view text, size_t i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  const size_t length = std::min(character_length(c), text.size() - i);
  // Characters of one and four bytes keep the lead byte as their point. That is enough for four
  // bytes, as all the White_Space characters tested below need three bytes or fewer and a lead of
  // 0xF0 or more matches none of them.
  char32_t point = c;
  // For the no-break space, C2 A0, this is (2 << 6) | 0x20 = 0xA0.
  if (length == 2) point = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F);
  else if (length == 3) point = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
  const bool blank = (point >= 9 && point <= 13) || point == 0x20 || point == 0x85 || point == 0xA0 ||
                     point == 0x1680 || (point >= 0x2000 && point <= 0x200A) || point == 0x2028 || point == 0x2029 ||
                     point == 0x202F || point == 0x205F || point == 0x3000;
  return blank ? length : 0;
}

// Pairs of hexadecimal digits, the White_Space characters between and
// inside them skipped, decoded straight into the output.
Result<std::string> decode_hex_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2);
  // Holds the first digit of a pair until the second arrives, with -1 for none. It survives
  // blanks, so "4 1" gives 0x41; one still waiting at the end means an odd number of digits.
  int high = -1;
  for (size_t i = 0; i < text.size();) {
    if (const size_t blank = white_space_length(text, i)) {
      i += blank;
      continue;
    }
    const int digit = hex_value(static_cast<unsigned char>(text[i++]));
    if (digit < 0) return bad_pair();
    if (high < 0) {
      high = digit;
    } else {
      out += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  if (high >= 0) return bad_pair();
  return out;
}

Result<std::string> convert_one(std::string_view key, std::string_view text) {
  if (key == "b64") {
    std::string out = base64_padded(text);
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
  }
  if (key == "b64_pad") return base64_padded(text);
  if (key == "b64_unix") {
    const std::string padded = base64_padded(text);
    std::string out;
    // Counts the breaks between lines of 64, none after the last: 64 characters need 0 and 68 need
    // 1. The empty case is separate because size() - 1 would wrap around.
    out.reserve(padded.size() + (padded.empty() ? 0 : (padded.size() - 1) / 64));
    for (size_t at = 0; at < padded.size(); at += 64) {
      if (at > 0) out += '\n';
      out.append(padded, at, 64);
    }
    return out;
  }
  if (key == "b64_decode" || key == "b64_strict") {
    auto decoded = decode_base64_text(text, key == "b64_strict");
    if (!decoded) return decoded.error();
    return text_from_decoded_bytes(std::move(*decoded));
  }
  if (key == "quoted") return encode_quoted_printable(text);
  if (key == "unquoted" || key == "url_decode") {
    auto decoded = decode_escaped_bytes(text, key == "unquoted" ? '=' : '%');
    if (!decoded) return decoded.error();
    return text_from_decoded_bytes(std::move(*decoded));
  }
  if (key == "url_rfc") return percent_encode(text, &rfc1738_kept);
  if (key == "url_extended") return percent_encode(text, &unreserved);
  if (key == "url_full") return percent_encode(text, [](unsigned char) { return false; });
  if (key == "saml") return decode_saml(text);
  if (key == "unhex") {
    auto decoded = decode_hex_text(text);
    if (!decoded) return decoded.error();
    return text_from_decoded_bytes(std::move(*decoded));
  }
  return failure_es("Conversión no reconocida.");
}

constexpr std::string_view kLines = "_lines";

// Segments end after every CR and after every LF; each one's content is
// converted and its line break kept.
Result<std::string> convert_lines(std::string_view key, std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    // CR LF makes two segments: the content ending at CR, then an empty one ending at LF. Both
    // characters are copied back as they were, so mixed line endings survive.
    size_t end = text.find_first_of("\r\n", start);
    const size_t content_end = end == std::string_view::npos ? text.size() : end;
    const size_t segment_end = end == std::string_view::npos ? text.size() : end + 1;
    auto converted = convert_text(key, text.substr(start, content_end - start));
    if (!converted) return converted.error();
    out += *converted;
    out += text.substr(content_end, segment_end - content_end);
    start = segment_end;
  }
  return out;
}

}  // namespace

Result<std::string> convert_text(std::string_view key, std::string_view text) {
  if (key.size() >= kLines.size() && key.ends_with(kLines))
    return convert_lines(key.substr(0, key.size() - kLines.size()), text);
  return convert_one(key, text);
}

// Taken by value so that callers can move large results in without a copy.
Result<std::string> text_from_decoded_bytes(std::string bytes) {
  if (!is_valid_utf8(bytes))
    return failure_es("La salida contiene datos binarios que no son texto UTF-8.");
  return bytes;
}

// Hexadecimal digits may be in either case. With escape 0 no blanks are allowed between the pairs,
// unlike in decode_hex_text. Bytes that belong to no escape are copied unchanged.
Result<std::string> decode_escaped_bytes(std::string_view bytes, char escape) {
  std::string out;
  out.reserve(escape == '\0' ? bytes.size() / 2 : bytes.size());
  if (escape == '\0') {
    if (bytes.size() % 2 != 0) return bad_pair();
    for (size_t i = 0; i < bytes.size(); i += 2) {
      const int high = hex_value(static_cast<unsigned char>(bytes[i]));
      const int low = hex_value(static_cast<unsigned char>(bytes[i + 1]));
      if (high < 0 || low < 0) return bad_pair();
      out += static_cast<char>(high * 16 + low);
    }
    return out;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != escape) {
      out += bytes[i];
      continue;
    }
    if (escape == '=') {
      const size_t rest = bytes.size() - i - 1;
      // A soft break gives no output: "a=" LF "b" decodes to "ab". These tests come before the
      // digit check, which would refuse a line break.
      if (rest >= 1 && bytes[i + 1] == '\n') {  // soft line break
        ++i;
        continue;
      }
      if (rest >= 1 && bytes[i + 1] == '\r') {
        // "=" CR LF and "=" CR at the end are soft breaks; "=" CR before
        // another character drops both and goes on with that character.
        i += rest >= 2 && bytes[i + 2] == '\n' ? 2 : 1;
        continue;
      }
    }
    // Both digits must be there, so "%4" at the end of the text fails. After a full escape, i
    // moves over the two digits and the loop's own step moves past the escape character.
    if (i + 2 >= bytes.size()) return bad_pair();
    const int high = hex_value(static_cast<unsigned char>(bytes[i + 1]));
    const int low = hex_value(static_cast<unsigned char>(bytes[i + 2]));
    if (high < 0 || low < 0) return bad_pair();
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

Result<std::string> decode_base64_text(std::string_view bytes, bool strict) {
  const SymbolCount count = count_symbols(bytes);
  // The padded reading is tried first, in both modes. "QQ==" passes here, "QQ" only in the second
  // attempt when not strict, and "QQ=" in neither, as its padding is incomplete.
  if (auto padded = decode_padded(bytes, count)) return std::move(*padded);
  if (!strict && count.equals == 0)
    if (auto unpadded = decode_symbols(bytes, count.symbols)) return std::move(*unpadded);
  return not_base64();
}

std::string percent_encode(std::string_view bytes, bool (*kept)(unsigned char c)) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (kept(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 15];
    }
  }
  return out;
}

std::string remove_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = white_space_length(text, i);
    if (length == 0) {
      // Copies whole characters, because a continuation byte read as a lead could look like a
      // blank. In "à", C3 A0, a final A0 seen alone would be taken for a no-break space.
      const size_t kept = std::min<size_t>(character_length(static_cast<unsigned char>(text[i])), text.size() - i);
      out.append(text.substr(i, kept));
      i += kept;
    } else {
      i += length;
    }
  }
  return out;
}

}  // namespace pellucor
