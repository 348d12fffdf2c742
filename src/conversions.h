// The text conversions of the MIME Tools and Converter commands: Base64,
// quoted-printable, URL encoding and decoding, SAML messages and hexadecimal
// text, each named by a lower-case key ("b64", "url_rfc_lines", ...). Pure:
// a text in, a new text or a message out (the messages exist in Spanish only).
// Encoders work on the UTF-8 bytes; decoders must give UTF-8 text back.
#pragma once

#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

// Converts the text under the key. A key ending in "_lines" converts line by
// line with the key before it; an unknown key fails with "Conversión no
// reconocida.".
Result<std::string> convert_text(std::string_view key, std::string_view text);

// Decoded bytes as the result text; "La salida contiene datos binarios que no
// son texto UTF-8." when they are not UTF-8.
Result<std::string> text_from_decoded_bytes(std::string bytes);

// "%XX" escapes (escape '%'), quoted-printable escapes and soft line breaks
// (escape '='), or, with escape 0, a text of hexadecimal pairs. A broken
// escape fails with "Par hexadecimal no válido.".
Result<std::string> decode_escaped_bytes(std::string_view bytes, char escape);

// Base64 of the standard alphabet, blanks, TABs, line feeds, form feeds and
// carriage returns ignored: padded as the standard pads it, or (not strict)
// with no padding at all; the unused low bits must be zero. "Base64 no
// válido." otherwise.
Result<std::string> decode_base64_text(std::string_view bytes, bool strict);

// Every byte that `kept` refuses as "%" and two upper-case hexadecimal digits.
std::string percent_encode(std::string_view bytes, bool (*kept)(unsigned char c));

// The text without its Unicode White_Space characters.
std::string remove_white_space(std::string_view text);

}  // namespace pellucor
