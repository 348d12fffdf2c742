// The Converter's own state: its three settings and their file
// "converter.ini" in the profile's plug-in configuration folder, the
// configured ASCII to hexadecimal conversion, and the values the Conversion
// Panel shows of one number (a character, decimal, hexadecimal, binary and
// octal digits, the name of a control character).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

struct ConverterSettings {
  uint32_t nb_char_per_line = 16;  // input bytes per output line; 0: one line
  bool insert_space = false;       // a blank after each byte's digits (not at a line end)
  bool uppercase = true;
  bool operator==(const ConverterSettings&) const = default;
};

// profile/plugins/Config/converter.ini: the folders must be absent or real
// folders, the file absent or a regular file (not a link), else "Ruta no
// válida para converter.ini.".
Result<std::string> converter_ini_path(const std::string& profile);

// The settings in the file's text: the section "[ascii2Hex]" with the keys
// insertSpace, uppercase and nbCharPerLine (any letter case).
ConverterSettings parse_converter_ini(std::string_view text);

// The settings at start: from the file when it can be read (at most 64 KiB,
// UTF-8 or UTF-16 LE with its mark), else 16 bytes per line, blanks from
// `hex_spaces` and upper case unless `hex_lower`. Reports nothing.
ConverterSettings load_converter_settings(const std::string& profile, bool hex_lower, bool hex_spaces);

// The file's path, writing it first with the settings' values when it is
// missing (a file that appears meanwhile is kept and used).
Result<std::string> ensure_converter_ini(const ConverterSettings& settings, const std::string& profile);

// The text written when the file is made: seven lines ended by CR LF.
std::string converter_ini_text(const ConverterSettings& settings);

// Two digits per byte; after every nb_char_per_line-th byte the line break,
// otherwise a blank when asked (so also after the last byte).
std::string ascii_to_hex(const ConverterSettings& settings, std::string_view bytes, std::string_view line_break);
// The size of that text for `bytes` bytes of input.
size_t ascii_to_hex_size(const ConverterSettings& settings, size_t bytes, size_t line_break);

// The Conversion Panel's fields.
struct ConversionModel {
  std::string ascii, decimal, hexadecimal, binary, octal, name;
  bool operator==(const ConversionModel&) const = default;
};

// The edits of the panel, by control id.
inline constexpr int32_t kConverterCharacterEdit = 2501, kConverterDecimalEdit = 2510,
                         kConverterHexadecimalEdit = 2507, kConverterBinaryEdit = 2504, kConverterOctalEdit = 2513;

// The model after the edit with that id was changed to `text`.
void update_conversion_model(ConversionModel& model, int32_t id, std::string_view text);

// What a row's Copy and Insert buttons take: field 0 the character whose code
// the decimal field holds (0 to 255, strictly digits), fields 1 to 4 the
// field's text; none for a character the decimal field does not give.
std::optional<std::string> conversion_value_text(const ConversionModel& model, int field);

// The longest prefix of at most `count` characters that are digits of the
// radix (2 to 36, letters in either case).
std::string leading_radix_digits(std::string_view text, unsigned radix, size_t count);

// The name of a control character (0 to 32 and 127), else empty.
std::string_view control_character_name(uint32_t code);

}  // namespace pellucor
