// The Encoding menu's commands as encodings, and a position carried across the
// reinterpretation of a text's bytes. Pure: no editor views.
#include "src/desktop/documents/documents_encoding.h"

#include <string>

namespace pellucor {

namespace {

// Moved back to the first byte of the character it falls in.
uint64_t character_start(std::string_view text, uint64_t position) {
  // A position past the end becomes the end, which is a valid place.
  if (position > text.size()) position = text.size();
  // UTF-8 continuation bytes look like 10xxxxxx: in "aé" (61 C3 A9) position 2 falls on A9 and
  // moves back to 1.
  while (position > 0 && position < text.size() && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80)
    --position;
  return position;
}

}  // namespace

std::optional<EncodingCommand> encoding_for_command(std::string_view name) {
  constexpr std::string_view prefix = "IDM_FORMAT_";
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  if (rest.size() > 5 && rest.substr(0, 6) == "CONV2_") rest.remove_prefix(6);
  EncodingCommand command;
  // Searched in the whole name, because rest has already lost the marker that tells a conversion
  // from a reinterpretation.
  command.convert = name.find("_CONV2_") != std::string_view::npos;
  if (rest == "ANSI")
    command.target = Encoding::ansi();
  else if (rest == "UTF_8")
    command.target = Encoding::utf8_bom();
  else if (rest == "AS_UTF_8")
    command.target = Encoding::utf8();
  else if (rest == "UTF_16LE")
    command.target = Encoding::utf16_le();
  else if (rest == "UTF_16BE")
    command.target = Encoding::utf16_be();
  else if (auto code_page = code_page_by_name(rest))
    command.target = Encoding::legacy(*code_page);
  else
    return std::nullopt;
  return command;
}

uint64_t map_reinterpreted_position(std::string_view old_text, const Encoding& old_encoding,
                                    const Encoding& new_encoding, std::string_view new_text, uint64_t position) {
  position = character_start(old_text, position);
  auto bytes = encode_text(old_encoding, old_text.substr(0, position));
  std::string prefix = bytes ? *bytes : std::string();
  // The prefix's byte count is already the offset here, but it can fall inside a character of
  // new_text.
  if (new_encoding.kind == EncodingKind::Utf8) return character_start(new_text, prefix.size());
  auto decoded = decode_text(new_encoding, prefix);
  // The decoded prefix's length is the offset: "é" in UTF-8, read as Windows-1252, becomes "Ã©",
  // so position 2 maps to 4. A prefix that can't be decoded gives 0.
  return decoded ? decoded->size() : 0;
}

}  // namespace pellucor
