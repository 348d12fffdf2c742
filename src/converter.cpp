/*
 * Reads and creates the converter.ini settings, writes bytes as hexadecimal text, and computes the
 * linked fields of the conversion panel. For settings, the path is checked first, the file is read
 * with a size limit and brought to UTF-8, and the section parser runs last; trouble before parsing
 * gives the caller's options instead. The panel works on a ConversionModel owned by the caller: an
 * edit in one field clears the values and recomputes the others. conversion_value_text then gives
 * the text of a single field.
 */
#include "src/converter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>

#include "src/column.h"
#include "src/file_io.h"
#include "src/plugin_folders.h"
#include "src/shortcuts.h"
#include "src/utf8.h"

namespace pellucor {
namespace {

constexpr size_t kIniLimit = 65536;

Failure bad_ini_path() { return failure_es("Ruta no válida para converter.ini."); }

// An unsigned 32-bit decimal with one optional "+"; 0 for anything else.
uint32_t ini_number(std::string_view text) {
  // Text that is not a number reads as 0, so "uppercase=yes" turns the option off, and so does a
  // value beyond 32 bits.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) return 0;
  }
  return static_cast<uint32_t>(value);
}

std::string utf16le_to_utf8(std::string_view bytes) {
  // A last odd byte is dropped by the division. The caller has already removed the byte order
  // mark.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
  // units, so the buffer is always large enough. Lone surrogates become U+FFFD, also three bytes.
  std::string out(units.size() * 3 + 1, '\0');
  int32_t length = 0, substituted = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, units.data(),
                     static_cast<int32_t>(units.size()), 0xFFFD, &substituted, &error);
  if (U_FAILURE(error)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string digits_in(uint64_t value, unsigned radix) {
  const Base base = radix == 16 ? Base::HexUpper : radix == 8 ? Base::Octal : radix == 2 ? Base::Binary : Base::Decimal;
  return format_number_in_base(value, base);
}

void clear_values(ConversionModel& model) {
  model.ascii.clear();
  model.decimal.clear();
  model.hexadecimal.clear();
  model.binary.clear();
  model.octal.clear();
}

// The pointer leads into the model, so it stays valid across clear_values, which empties the
// strings but does not replace them. The character field and unknown ids give null.
std::string* field_of(ConversionModel& model, int32_t id) {
  switch (id) {
    case kConverterDecimalEdit: return &model.decimal;
    case kConverterHexadecimalEdit: return &model.hexadecimal;
    case kConverterBinaryEdit: return &model.binary;
    case kConverterOctalEdit: return &model.octal;
    default: return nullptr;
  }
}

unsigned radix_of_edit(int32_t id) {
  switch (id) {
    case kConverterHexadecimalEdit: return 16;
    case kConverterBinaryEdit: return 2;
    case kConverterOctalEdit: return 8;
    default: return 10;
  }
}

}  // namespace

Result<std::string> converter_ini_path(const std::string& profile) {
  auto folder = plugins_subfolder(profile, "Config");
  if (!folder) return folder.error();
  const std::string path = *folder + "/converter.ini";
  struct stat info{};
  // lstat looks at the link itself, so a symbolic link is seen and refused instead of followed. A
  // file that does not exist yet is fine, because ensure_converter_ini asks for the path before
  // creating it.
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return path;
    return bad_ini_path();
  }
  if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) return bad_ini_path();
  return path;
}

ConverterSettings parse_converter_ini(std::string_view text) {
  ConverterSettings out;
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  while (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  bool in_section = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The rest is advanced before the line is examined, so each continue below moves on to the
    // next line. A last line without a line feed empties the text and ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_unicode_space(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The wanted section must be the first one, spelled exactly so. Any other header before it,
      // or any header after it, stops the parse with what has been read so far.
      if (in_section || line != "[ascii2Hex]") break;
      in_section = true;
      // From here on a missing key means 0 or off, while a text without the section keeps the
      // default member values of ConverterSettings.
      out = ConverterSettings{0, false, false};
      continue;
    }
    if (!in_section) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trim_unicode_space(line.substr(0, equals));
    std::string_view value = line.substr(equals + 1);
    // Cuts a comment after the value: " insertSpace = 1 ; note" gives the key "insertSpace" and
    // the value "1". A key given twice keeps its last value.
    value = trim_unicode_space(value.substr(0, value.find(';')));
    const uint32_t number = ini_number(value);
    if (equals_ascii_ignoring_case(key, "uppercase")) out.uppercase = number != 0;
    else if (equals_ascii_ignoring_case(key, "insertspace")) out.insert_space = number != 0;
    else if (equals_ascii_ignoring_case(key, "nbcharperline")) out.nb_char_per_line = number;
  }
  return out;
}

ConverterSettings load_converter_settings(const std::string& profile, bool hex_lower, bool hex_spaces) {
  // Used whenever the file cannot be opened or read, or is too large: 16 bytes a line, with the
  // caller's choices for spaces and letter case. A file that is read but lacks the section does
  // not come back to this.
  const ConverterSettings fallback{16, hex_spaces, !hex_lower};
  auto path = converter_ini_path(profile);
  if (!path) return fallback;
  // The path may have changed since it was checked, so O_NOFOLLOW refuses a link again at opening.
  // O_NONBLOCK keeps open from waiting on a FIFO, which the fstat check then rejects as not a
  // regular file.
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return fallback;
  struct stat info{};
  std::string bytes;
  bool failed = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
  std::array<char, 8192> buffer;
  // Goes on until the end of the file or until the limit is passed, so a file that grows while
  // being read cannot fill memory. At most one buffer beyond the limit is held.
  while (!failed && bytes.size() <= kIniLimit) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    bytes.append(buffer.data(), static_cast<size_t>(got));
  }
  ::close(fd);
  if (failed || bytes.size() > kIniLimit) return fallback;
  // FF FE is the UTF-16 little-endian byte order mark. It must be tested on the raw bytes, before
  // sanitize_utf8 sees them.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
    return parse_converter_ini(utf16le_to_utf8(std::string_view(bytes).substr(2)));
  return parse_converter_ini(sanitize_utf8(bytes));
}

// The output must remain readable by parse_converter_ini: the notes start with ";" and the keys
// follow the section header. The CR of each line is removed again when parsing.
std::string converter_ini_text(const ConverterSettings& settings) {
  std::string out;
  for (const std::string& line :
       {std::string("; ASCII -> HEX | Pellucor"),
        std::string("; Reinicia Pellucor para aplicar los cambios. Restart to apply changes."),
        std::string("; insertSpace, uppercase = 0 / 1. nbCharPerLine = 0 para una sola linea."),
        std::string("[ascii2Hex]"), "insertSpace=" + std::string(settings.insert_space ? "1" : "0"),
        "uppercase=" + std::string(settings.uppercase ? "1" : "0"),
        "nbCharPerLine=" + std::to_string(settings.nb_char_per_line)})
    out += line + "\r\n";
  return out;
}

Result<std::string> ensure_converter_ini(const ConverterSettings& settings, const std::string& profile) {
  auto path = converter_ini_path(profile);
  if (!path) return path.error();
  struct stat info{};
  // Something already there is left untouched, so the settings passed in matter only when the file
  // is created.
  if (::lstat(path->c_str(), &info) == 0) return *path;
  auto folder = plugin_config_folder(profile);
  if (!folder) return folder.error();
  // Made new, never over a file: one that appeared meanwhile is the one used.
  Status written = write_file_atomically(*path, converter_ini_text(settings), ExpectedDisk::absent());
  if (!written) {
    if (::lstat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode)) return *path;
    return written.error();
  }
  return *path;
}

// Each byte takes two digits followed by either a line break or, if wanted, a blank, the last byte
// included. Five bytes at two a line with spaces and a one-character break give 10 + 2 + 3 = 15.
size_t ascii_to_hex_size(const ConverterSettings& settings, size_t bytes, size_t line_break) {
  const uint64_t per_line = settings.nb_char_per_line;
  const size_t breaks = per_line == 0 ? 0 : static_cast<size_t>(bytes / per_line);
  const size_t blanks = settings.insert_space ? bytes - breaks : 0;
  return 2 * bytes + breaks * line_break + blanks;
}

std::string ascii_to_hex(const ConverterSettings& settings, std::string_view bytes, std::string_view line_break) {
  const char* digits = settings.uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
  const uint64_t per_line = settings.nb_char_per_line;
  // Sized once and written in place: the output is twice the input or more.
  std::string out(ascii_to_hex_size(settings, bytes.size(), line_break.size()), '\0');
  // Writes go through a bare pointer with no bounds check, so a change to what follows a byte must
  // also be made in ascii_to_hex_size.
  char* to = out.data();
  uint64_t count = 0;
  for (unsigned char c : bytes) {
    ++count;
    *to++ = digits[c >> 4];
    *to++ = digits[c & 15];
    // The break takes the place of the blank at the end of a full line. "ABC" at two a line with
    // spaces gives "41 42", the break, then "43 ".
    if (per_line != 0 && count % per_line == 0) to = std::copy(line_break.begin(), line_break.end(), to);
    else if (settings.insert_space) *to++ = ' ';
  }
  return out;
}

std::string_view control_character_name(uint32_t code) {
  static constexpr std::array<std::string_view, 33> kNames = {
      "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF",  "CR",  "SO",  "SI",   "DLE",
      "DC1",  "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "Space"};
  // Codes 0 to 32 index the table directly, so the order of the names is the code order.
  if (code < kNames.size()) return kNames[code];
  if (code == 127) return "DEL";
  return {};
}

// Stops at the first character that is not a digit of the radix, with no sign or prefix accepted:
// "12x9" in base 10 gives "12", and "0x1F" in base 16 gives "0".
std::string leading_radix_digits(std::string_view text, unsigned radix, size_t count) {
  size_t n = 0;
  while (n < text.size() && n < count) {
    const char c = text[n];
    // 99 is above any radix used here, so characters that are neither digits nor letters end the
    // run.
    unsigned digit = 99;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'z') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'Z') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= radix) break;
    ++n;
  }
  return std::string(text.substr(0, n));
}

// The text must not be a view of one of the model's own value fields, because those are cleared
// before it is read. An id that belongs to no field leaves the model unchanged.
void update_conversion_model(ConversionModel& model, int32_t id, std::string_view text) {
  if (id == kConverterCharacterEdit) {
    clear_values(model);
    if (text.empty()) return;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // Only the first character is used. Its length comes from the lead byte, cut to the text so
    // that an incomplete sequence is not read past its end.
    const size_t length = std::min<size_t>(lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4, text.size());
    const std::string character(text.substr(0, length));
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    // Each continuation byte adds six bits: for "é", C3 A9, the lead gives 3 and (3 << 6) | 0x29
    // is 0xE9, 233.
    for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
    model.ascii = character;
    model.decimal = digits_in(code, 10);
    model.hexadecimal = digits_in(code, 16);
    model.binary = digits_in(code, 2);
    model.octal = digits_in(code, 8);
    model.name = std::string(control_character_name(code & 0xFF));
    return;
  }
  std::string* typed = field_of(model, id);
  if (!typed) return;
  clear_values(model);
  const unsigned radix = radix_of_edit(id);
  const std::string digits = leading_radix_digits(text, radix, 255);
  if (digits.empty()) return;
  *typed = digits;
  uint64_t value = 0;
  bool fits = true;
  for (char c : digits) {
    // Setting bit 0x20 turns an upper-case letter into lower case, so "F" and "f" both give 15.
    // The characters were already checked against the radix.
    const unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    value = value * radix + digit;
    // Stopping at the first excess keeps the 64-bit value from wrapping. The other fields then
    // show the clamped maximum: decimal 4294967296 gives FFFFFFFF in hexadecimal.
    if (value > std::numeric_limits<uint32_t>::max()) {
      fits = false;
      value = std::numeric_limits<uint32_t>::max();
      break;
    }
  }
  // Zero and values above 255 leave the character empty. 233 gives U+00E9 as two UTF-8 bytes, not
  // one raw byte.
  if (fits && value >= 1 && value <= 255) model.ascii = utf8_of(static_cast<char32_t>(value));
  // The edited field is skipped and keeps the digits as typed, so leading zeros do not vanish
  // while the user is typing.
  if (id != kConverterDecimalEdit) model.decimal = digits_in(value, 10);
  if (id != kConverterHexadecimalEdit) model.hexadecimal = digits_in(value, 16);
  if (id != kConverterBinaryEdit) model.binary = digits_in(value, 2);
  if (id != kConverterOctalEdit) model.octal = digits_in(value, 8);
  model.name = fits ? std::string(control_character_name(static_cast<uint32_t>(value))) : std::string();
}

// Fields 1 to 4 come back as stored, even when empty. Field 0 is rebuilt from the decimal digits,
// and none is returned if these are empty or the value exceeds 255.
std::optional<std::string> conversion_value_text(const ConversionModel& model, int field) {
  switch (field) {
    case 1: return model.decimal;
    case 2: return model.hexadecimal;
    case 3: return model.binary;
    case 4: return model.octal;
    case 0: break;
    default: return std::nullopt;
  }
  std::string_view digits = model.decimal;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 255) return std::nullopt;
  }
  // Zero needs a string holding one NUL byte, which the explicit length provides; the model's own
  // character field stays empty when 0 is typed as a number.
  return value == 0 ? std::string(1, '\0') : utf8_of(static_cast<char32_t>(value));
}

}  // namespace pellucor
