// Encodings of documents on disk, the embedded code-page table, detection of
// a file's encoding, and decoding and encoding of whole texts.
//
// Documents are held as UTF-8. On disk they are UTF-8 with or without a
// byte-order mark, UTF-16 in either byte order with a mark, the system's ANSI
// code page, or one of the 46 code pages of the table (data/code_pages/).
// Single-byte code pages decode and encode through their 128-entry tables;
// the double-byte ones (932, 936, 949, 950, 51949) through ICU converters
// matching the WHATWG Encoding Standard's Shift_JIS, GBK, Big5 and EUC-KR.
// Everything here holds no state (the table is parsed once, on first use,
// under a guard) and may run on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

enum class EncodingKind : std::uint16_t { Utf8 = 0, Utf8Bom = 1, Utf16Le = 2, Utf16Be = 3, Ansi = 4, Legacy = 5 };

struct Encoding {
  EncodingKind kind = EncodingKind::Utf8;
  std::uint16_t code_page = 0;  // only for Legacy

  static constexpr Encoding utf8() { return {EncodingKind::Utf8, 0}; }
  static constexpr Encoding utf8_bom() { return {EncodingKind::Utf8Bom, 0}; }
  static constexpr Encoding utf16_le() { return {EncodingKind::Utf16Le, 0}; }
  static constexpr Encoding utf16_be() { return {EncodingKind::Utf16Be, 0}; }
  static constexpr Encoding ansi() { return {EncodingKind::Ansi, 0}; }
  static constexpr Encoding legacy(std::uint16_t cp) { return {EncodingKind::Legacy, cp}; }
  bool operator==(const Encoding& o) const {
    return kind == o.kind && (kind != EncodingKind::Legacy || code_page == o.code_page);
  }
};

struct CodePage {
  std::uint16_t number = 0;
  std::string id;                    // "WIN_1250"
  std::string label;                 // "Windows-1250"
  std::vector<std::string> aliases;  // the first repeats the label
  // The characters of the bytes 0x80..0xFF; empty for double-byte code pages.
  // U+FFFD marks a byte that cannot be decoded.
  std::vector<char32_t> table;
  bool double_byte() const { return table.empty(); }
};

// All code pages, in ascending number.
const std::vector<CodePage>& code_pages();
const CodePage* code_page_entry(std::uint16_t number);
// By label, id or alias, ignoring ASCII case; entries in ascending numeric order.
std::optional<std::uint16_t> code_page_by_name(std::string_view name);
// The code page of a name the character-set detector answers ("KOI8-R",
// "MAC-CYRILLIC", "UHC", or any name of the table); none for the detector's
// answers that are no code page of the table (UTF-16, EUC-JP, VISCII ...).
std::optional<std::uint16_t> code_page_for_detected_charset(std::string_view name);
bool is_double_byte_code_page(std::uint16_t number);

// "UTF-8", "UTF-8-BOM", "UTF-16 LE BOM", "UTF-16 BE BOM", "ANSI", a code
// page's label, or "?" for a code page that is not in the table.
std::string encoding_name(const Encoding& encoding);

// The system's ANSI code page, chosen from the locale (LC_ALL, LC_CTYPE, LANG)
// as Windows would, 1252 for the languages without a code page of their own
// (a UTF-8 locale does not make it 65001). set_ansi_code_page overrides it.
std::uint16_t ansi_code_page();
void set_ansi_code_page(std::optional<std::uint16_t> code_page);
std::uint16_t ansi_code_page_for_locale(std::string_view locale);

// The character-set name that uchardet finds in (at most the first
// kDetectorBytes of) the buffer, or none.
inline constexpr std::size_t kDetectorBytes = 131076;
std::optional<std::string> detect_charset(std::string_view bytes);

// The detector's last few answers, with the bytes it was given for each: it
// answers the same for the same bytes, so a run of work that meets one
// file's bytes again (copies of a file in many folders) asks it once. Holds
// at most eight inputs of at most 131,076 bytes; any thread may use it.
class CharsetAnswers {
 public:
  // As detect_charset.
  std::optional<std::string> detect(std::string_view bytes);

 private:
  struct Answer {
    std::string input;
    std::optional<std::string> charset;
  };
  static constexpr std::size_t kKept = 8;
  // Lookups share the lock (they only compare); a new answer takes it alone.
  std::shared_mutex lock_;
  std::vector<std::unique_ptr<const Answer>> answers_;  // the newest first
};

// `answers`, when given, stands for the detector.
Encoding detect_encoding(std::string_view bytes, bool use_detector, bool ascii_as_utf8,
                         CharsetAnswers* answers = nullptr);
// The text of the bytes in the encoding detect_encoding gives them, into
// `out` (its room reused): the same text as decode_text with that encoding,
// with one pass over the bytes less where the detector names a single-byte
// code page. False where they do not decode. `not_utf8`: the caller has
// found them not to be UTF-8, which need not be looked at again.
bool decode_detected(std::string_view bytes, bool use_detector, bool ascii_as_utf8, CharsetAnswers* answers,
                     std::string& out, bool not_utf8 = false);
// The last steps of detection: the code page the detector named, when the
// bytes decode in it (a double-byte one only when encoding the text again
// gives the same bytes, as the loader requires); Ansi for no such code page,
// for TIS-620 and on failure.
Encoding encoding_for_charset(std::string_view name, std::string_view bytes);

// The encoding detection gives bytes that are not UTF-8 and begin with no
// byte-order mark, but for its last check: the code page the detector names
// for their first bytes (when detection may be used), else Ansi. Detection
// keeps that code page when all the bytes decode in it, as
// encoding_for_charset checks.
Encoding detection_candidate(std::string_view bytes, bool use_detector);

// The single-byte code page in which text of this encoding is decoded, byte
// by byte, so that it may be decoded piece by piece with the same result;
// none for UTF-8, UTF-16, the double-byte code pages and an Ansi that is
// 65001.
std::optional<std::uint16_t> single_byte_code_page(const Encoding& encoding);

// For a single-byte code page (single_byte_code_page): the length of the
// UTF-8 text of the bytes, and the text written into `out` (its room kept
// from one call to the next); none, and false, when a byte has no character
// in it.
std::optional<std::size_t> single_byte_text_size(std::uint16_t code_page, std::string_view bytes);
bool decode_single_byte_into(std::uint16_t code_page, std::string_view bytes, std::string& out);

// A large text in a single-byte code page decoded in `parts` parts, each
// measured and then written at its place on a thread of its own, into memory
// that is not cleared first: for a text of many megabytes, clearing and
// faulting in its pages on one thread costs more than the decoding itself.
// None when the code page is not a single-byte one or a byte has no
// character in it.
struct DecodedBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view text() const { return {data.get(), size}; }
};
std::optional<DecodedBytes> decode_single_byte_in_parts(std::uint16_t code_page, std::string_view bytes,
                                                        unsigned parts);

// Whether the detector names a double-byte code page in which the bytes
// decode but would not be written back the same (detection then answers Ansi).
bool detected_code_page_loses_bytes(std::string_view bytes);

// Whether bytes that are not valid UTF-8 and begin with no byte-order mark
// decode in whatever encoding detection finds for them, without asking the
// detector: true when the ANSI code page is a single-byte one that decodes
// them, since detection names a code page only when the bytes decode in it
// and falls back on the ANSI code page.
bool detected_encoding_decodes(std::string_view bytes);

// UTF-8 text, or "Secuencia no válida en <encoding>. El original está intacto."
Result<std::string> decode_text(const Encoding& encoding, std::string_view bytes);
// As above; for UTF-8 the buffer becomes the text without a copy.
Result<std::string> decode_text(const Encoding& encoding, std::string&& bytes);
// The bytes with the encoding's mark, or "Hay caracteres que no se pueden
// conservar en <encoding>. Convierta a UTF-8."
Result<std::string> encode_text(const Encoding& encoding, std::string_view text);

// The code page an encoding converts through: Legacy's own, Ansi's system
// code page (65001 standing for UTF-8), none for the Unicode encodings.
std::optional<std::uint16_t> resolved_code_page(const Encoding& encoding);

bool is_utf8(std::string_view bytes);
// The byte-by-byte check that is_utf8 speeds up where the processor allows.
bool is_utf8_scalar(std::string_view bytes);

}  // namespace pellucor
