#include "src/encodings.h"

#include <uchardet.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace pellucor {

void put_utf8(std::string& out, char32_t c) {
  char buf[4];
  std::size_t n;
  if (c < 0x80) {
    buf[0] = static_cast<char>(c), n = 1;
  } else if (c < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (c >> 6)), buf[1] = static_cast<char>(0x80 | (c & 0x3F)), n = 2;
  } else if (c < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (c >> 12)), buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (c & 0x3F)), n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (c >> 18)), buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)), buf[3] = static_cast<char>(0x80 | (c & 0x3F)), n = 4;
  }
  out.append(buf, n);
}

namespace {

constexpr std::size_t kDetectorBytes = 131076;

Failure decode_failure(std::string_view name) {
  return failure_es("Secuencia no válida en " + std::string(name) + ". El original está intacto.");
}
Failure encode_failure(std::string_view name) {
  return failure_es("Hay caracteres que no se pueden conservar en " + std::string(name) + ". Convierta a UTF-8.");
}

// ---- UTF-8 -------------------------------------------------------------

inline bool ascii_block(const unsigned char* p) {
  std::uint64_t a, b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 8);
  return ((a | b) & 0x8080808080808080ull) == 0;
}

// Length of the well-formed UTF-8 sequence at p (at most `left` bytes), or 0.
inline std::size_t utf8_sequence(const unsigned char* p, std::size_t left) {
  unsigned char c = p[0];
  if (c < 0x80) return 1;
  if (c < 0xC2) return 0;
  if (c < 0xE0) return left >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
  if (c < 0xF0) {
    if (left < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && p[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c > 0xF4 || left < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) return 0;
  if (c == 0xF0 && p[1] < 0x90) return 0;  // overlong
  if (c == 0xF4 && p[1] >= 0x90) return 0;  // above U+10FFFF
  return 4;
}

inline char32_t utf8_code_point(const unsigned char* p, std::size_t len) {
  switch (len) {
    case 1: return p[0];
    case 2: return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3: return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6) |
             (p[3] & 0x3F);
  }
}


// Walks a UTF-8 text: whole ASCII runs go to on_ascii, every other character
// to on_char. Returns false at the first ill-formed sequence.
template <class Ascii, class Char>
bool walk_utf8(std::string_view text, Ascii on_ascii, Char on_char) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size(), i = 0;
  while (i < n) {
    std::size_t start = i;
    while (i + 16 <= n && ascii_block(p + i)) i += 16;
    while (i < n && p[i] < 0x80) ++i;
    if (i > start) on_ascii(text.substr(start, i - start));
    if (i >= n) break;
    std::size_t len = utf8_sequence(p + i, n - i);
    if (len == 0) return false;
    if (!on_char(utf8_code_point(p + i, len))) return false;
    i += len;
  }
  return true;
}

// ---- UTF-16 ------------------------------------------------------------

template <bool Big>
inline unsigned unit_at(const unsigned char* p) {
  return Big ? (unsigned(p[0]) << 8) | p[1] : (unsigned(p[1]) << 8) | p[0];
}

template <bool Big>
bool decode_utf16(std::string_view bytes, std::string& out) {
  if (bytes.size() % 2) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size() / 2;
  out.reserve(n + n / 2);
  for (std::size_t i = 0; i < n;) {
    unsigned u = unit_at<Big>(p + 2 * i);
    if (u < 0x80) {
      // A run of ASCII units.
      std::size_t j = i;
      char buf[256];
      std::size_t k = 0;
      while (j < n && k < sizeof buf && (u = unit_at<Big>(p + 2 * j)) < 0x80) buf[k++] = static_cast<char>(u), ++j;
      out.append(buf, k);
      i = j;
      continue;
    }
    ++i;
    if (u >= 0xD800 && u < 0xDC00) {
      if (i >= n) return false;
      unsigned lo = unit_at<Big>(p + 2 * i);
      if (lo < 0xDC00 || lo >= 0xE000) return false;
      ++i;
      put_utf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (lo - 0xDC00));
    } else if (u >= 0xDC00 && u < 0xE000) {
      return false;
    } else {
      put_utf8(out, u);
    }
  }
  return true;
}

template <bool Big>
bool encode_utf16(std::string_view text, std::string& out) {
  out.reserve(2 + text.size() * 2);
  out.append(Big ? "\xFE\xFF" : "\xFF\xFE");
  auto unit = [&](unsigned u) {
    char pair[2] = {static_cast<char>(Big ? u >> 8 : u & 0xFF), static_cast<char>(Big ? u & 0xFF : u >> 8)};
    out.append(pair, 2);
  };
  return walk_utf8(
      text,
      [&](std::string_view run) {
        std::size_t at = out.size();
        out.resize(at + run.size() * 2);
        char* d = out.data() + at;
        for (char c : run) {
          d[Big ? 0 : 1] = 0;
          d[Big ? 1 : 0] = c;
          d += 2;
        }
      },
      [&](char32_t c) {
        if (c >= 0x10000) {
          c -= 0x10000;
          unit(0xD800 + (c >> 10));
          unit(0xDC00 + (c & 0x3FF));
        } else {
          unit(c);
        }
        return true;
      });
}

// ---- single-byte code pages --------------------------------------------

// The UTF-8 form of each byte's character, and the reverse map from BMP
// characters to bytes (0 for none), built once per code page.
struct ByteTables {
  std::array<std::array<char, 4>, 128> utf8{};  // [0] holds the length; 0 = undecodable
  std::unique_ptr<std::array<unsigned char, 65536>> reverse;
};

const ByteTables& byte_tables(const CodePage& cp) {
  static std::mutex mutex;
  static std::vector<std::pair<std::uint16_t, std::unique_ptr<ByteTables>>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  for (auto& [number, tables] : cache)
    if (number == cp.number) return *tables;
  auto t = std::make_unique<ByteTables>();
  t->reverse = std::make_unique<std::array<unsigned char, 65536>>();
  t->reverse->fill(0);
  for (std::size_t k = 0; k < 128; ++k) {
    char32_t c = cp.table[k];
    if (c == 0xFFFD) continue;
    std::string s;
    put_utf8(s, c);
    t->utf8[k][0] = static_cast<char>(s.size());
    std::memcpy(&t->utf8[k][1], s.data(), s.size());
    if (c < 0x10000 && (*t->reverse)[c] == 0) (*t->reverse)[c] = static_cast<unsigned char>(0x80 + k);
  }
  cache.emplace_back(cp.number, std::move(t));
  return *cache.back().second;
}

bool decode_single_byte(const CodePage& cp, std::string_view bytes, std::string& out) {
  const ByteTables& t = byte_tables(cp);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  out.reserve(n + n / 4);
  for (std::size_t i = 0; i < n;) {
    std::size_t start = i;
    while (i + 16 <= n && ascii_block(p + i)) i += 16;
    while (i < n && p[i] < 0x80) ++i;
    out.append(bytes.data() + start, i - start);
    for (; i < n && p[i] >= 0x80; ++i) {
      const auto& e = t.utf8[p[i] - 0x80];
      if (e[0] == 0) return false;
      out.append(&e[1], static_cast<std::size_t>(e[0]));
    }
  }
  return true;
}

bool encode_single_byte(const CodePage& cp, std::string_view text, std::string& out) {
  const ByteTables& t = byte_tables(cp);
  out.reserve(text.size());
  return walk_utf8(
      text, [&](std::string_view run) { out.append(run); },
      [&](char32_t c) {
        if (c >= 0x10000 || c == 0xFFFD) return false;
        unsigned char b = (*t.reverse)[c];
        if (b == 0) return false;
        out.push_back(static_cast<char>(b));
        return true;
      });
}

// ---- double-byte code pages (ICU) --------------------------------------

const char* icu_name(std::uint16_t number) {
  switch (number) {
    case 932: return "windows-932";
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 51949: return "windows-949-2000";  // checked to be strict EUC-KR first
    default: return nullptr;
  }
}

struct Converter {
  UConverter* c = nullptr;
  explicit Converter(const char* name) {
    UErrorCode e = U_ZERO_ERROR;
    c = ucnv_open(name, &e);
    if (U_FAILURE(e)) c = nullptr;
    if (!c) return;
    e = U_ZERO_ERROR;
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    ucnv_setFallback(c, false);
  }
  ~Converter() {
    if (c) ucnv_close(c);
  }
};

bool strict_euc_kr(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (p[i] < 0x80) continue;
    if (i + 1 >= bytes.size()) return false;
    if (p[i] < 0xA1 || p[i] > 0xFE || p[i + 1] < 0xA1 || p[i + 1] > 0xFE) return false;
    ++i;
  }
  return true;
}

bool decode_double_byte(std::uint16_t number, std::string_view bytes, std::string& out) {
  if (number == 51949 && !strict_euc_kr(bytes)) return false;
  Converter conv(icu_name(number));
  if (!conv.c) return false;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::array<UChar, 32768> buf;
  const char* src = bytes.data();
  const char* end = src + bytes.size();
  for (;;) {
    UChar* target = buf.data();
    UErrorCode e = U_ZERO_ERROR;
    ucnv_toUnicode(conv.c, &target, buf.data() + buf.size(), &src, end, nullptr, true, &e);
    std::size_t units = static_cast<std::size_t>(target - buf.data());
    if (units) {
      std::size_t at = out.size();
      out.resize(at + units * 3);
      int32_t written = 0;
      UErrorCode e2 = U_ZERO_ERROR;
      u_strToUTF8(out.data() + at, static_cast<int32_t>(units * 3), &written, buf.data(), static_cast<int32_t>(units),
                  &e2);
      if (U_FAILURE(e2)) return false;
      out.resize(at + static_cast<std::size_t>(written));
    }
    if (e == U_BUFFER_OVERFLOW_ERROR) continue;
    return U_SUCCESS(e);
  }
}

bool encode_double_byte(std::uint16_t number, std::string_view text, std::string& out) {
  Converter conv(icu_name(number));
  if (!conv.c) return false;
  out.reserve(text.size());
  std::array<UChar, 16384> units;
  std::array<char, 65536> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    // A slice of whole characters, turned into UTF-16.
    std::size_t take = std::min<std::size_t>(text.size() - i, units.size() / 2);
    while (i + take < text.size() && take > 0 && (static_cast<unsigned char>(text[i + take]) & 0xC0) == 0x80) --take;
    int32_t n = 0;
    UErrorCode e = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &n, text.data() + i, static_cast<int32_t>(take), &e);
    if (U_FAILURE(e)) return false;
    i += take;
    const UChar* src = units.data();
    const UChar* end = units.data() + n;
    for (;;) {
      char* target = bytes.data();
      UErrorCode e2 = U_ZERO_ERROR;
      ucnv_fromUnicode(conv.c, &target, bytes.data() + bytes.size(), &src, end, nullptr, i >= text.size(), &e2);
      out.append(bytes.data(), static_cast<std::size_t>(target - bytes.data()));
      if (e2 == U_BUFFER_OVERFLOW_ERROR) continue;
      if (U_FAILURE(e2)) return false;
      break;
    }
  }
  return true;
}

// ---- the system's ANSI code page ----------------------------------------

std::atomic<int> ansi_override{-1};

}  // namespace

bool is_utf8(std::string_view bytes) {
  return walk_utf8(bytes, [](std::string_view) {}, [](char32_t) { return true; });
}

std::uint16_t ansi_code_page_for_locale(std::string_view locale) {
  std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  std::string_view rest = locale.substr(lang.size());
  std::string_view country = rest.size() > 1 && rest[0] == '_' ? rest.substr(1, rest.find_first_of(".@", 1) - 1)
                                                                : std::string_view{};
  struct Entry {
    const char* lang;
    std::uint16_t cp;
  };
  static const Entry table[] = {
      {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251}, {"el", 1253},
      {"tr", 1254}, {"he", 1255}, {"ar", 1256}, {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257},
      {"et", 1257}, {"vi", 1258}, {"th", 874},  {"cs", 1250}, {"pl", 1250}, {"hu", 1250}, {"sk", 1250},
      {"sl", 1250}, {"hr", 1250}, {"ro", 1250}, {"ja", 932},  {"ko", 949},
  };
  if (lang == "zh") return country == "TW" || country == "HK" || country == "MO" ? 950 : 936;
  for (const Entry& e : table)
    if (lang == e.lang) return e.cp;
  return 1252;
}

std::uint16_t ansi_code_page() {
  int forced = ansi_override.load(std::memory_order_relaxed);
  if (forced >= 0) return static_cast<std::uint16_t>(forced);
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return ansi_code_page_for_locale(v);
  }
  return 1252;
}

void set_ansi_code_page(std::optional<std::uint16_t> code_page) {
  ansi_override.store(code_page ? *code_page : -1, std::memory_order_relaxed);
}

std::string encoding_name(const Encoding& encoding) {
  switch (encoding.kind) {
    case EncodingKind::Utf8: return "UTF-8";
    case EncodingKind::Utf8Bom: return "UTF-8-BOM";
    case EncodingKind::Utf16Le: return "UTF-16 LE BOM";
    case EncodingKind::Utf16Be: return "UTF-16 BE BOM";
    case EncodingKind::Ansi: return "ANSI";
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      return cp ? cp->label : "?";
    }
  }
  return "?";
}

std::optional<std::uint16_t> resolved_code_page(const Encoding& encoding) {
  if (encoding.kind == EncodingKind::Legacy) return encoding.code_page;
  if (encoding.kind == EncodingKind::Ansi) return ansi_code_page();
  return std::nullopt;
}

std::optional<std::string> detect_charset(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  uchardet_t detector = uchardet_new();
  if (!detector) return std::nullopt;
  std::size_t n = std::min(bytes.size(), kDetectorBytes);
  std::optional<std::string> out;
  if (uchardet_handle_data(detector, bytes.data(), n) == 0) {
    uchardet_data_end(detector);
    const char* name = uchardet_get_charset(detector);
    std::string_view v = name ? name : "";
    if (!v.empty() && v.size() <= 64 && is_utf8(v)) out = std::string(v);
  }
  uchardet_delete(detector);
  return out;
}

Encoding detect_encoding(std::string_view bytes, bool use_detector, bool ascii_as_utf8) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Encoding::utf8_bom();
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Encoding::utf16_le();
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Encoding::utf16_be();
  if (!ascii_as_utf8) {
    bool ascii = walk_utf8(bytes, [](std::string_view) {}, [](char32_t) { return false; });
    if (ascii && ansi_code_page() != 65001) return Encoding::ansi();
  }
  if (is_utf8(bytes)) return Encoding::utf8();
  if (!use_detector) return Encoding::ansi();
  auto name = detect_charset(bytes);
  if (!name) return Encoding::ansi();
  auto cp = code_page_by_name(*name);
  if (!cp || *cp == 874) return Encoding::ansi();  // a TIS-620 answer is not trusted
  Encoding legacy = Encoding::legacy(*cp);
  if (!decode_text(legacy, bytes)) return Encoding::ansi();
  return legacy;
}

Result<std::string> decode_text(const Encoding& encoding, std::string&& bytes) {
  if (encoding.kind == EncodingKind::Utf8 || (encoding.kind == EncodingKind::Ansi && ansi_code_page() == 65001)) {
    if (!is_utf8(bytes)) return decode_failure("UTF-8");
    return std::move(bytes);
  }
  if (encoding.kind == EncodingKind::Utf8Bom) {
    std::size_t mark = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    if (!is_utf8(std::string_view(bytes).substr(mark))) return decode_failure("UTF-8-BOM");
    bytes.erase(0, mark);
    return std::move(bytes);
  }
  return decode_text(encoding, std::string_view(bytes));
}

Result<std::string> decode_text(const Encoding& encoding, std::string_view bytes) {
  std::string out;
  switch (encoding.kind) {
    case EncodingKind::Utf8:
    case EncodingKind::Utf8Bom:
      return decode_text(encoding, std::string(bytes));
    case EncodingKind::Utf16Le:
      if (bytes.substr(0, 2) == "\xFF\xFE") bytes.remove_prefix(2);
      if (!decode_utf16<false>(bytes, out)) return decode_failure("UTF-16 LE BOM");
      return out;
    case EncodingKind::Utf16Be:
      if (bytes.substr(0, 2) == "\xFE\xFF") bytes.remove_prefix(2);
      if (!decode_utf16<true>(bytes, out)) return decode_failure("UTF-16 BE BOM");
      return out;
    case EncodingKind::Ansi: {
      std::uint16_t cp = ansi_code_page();
      return decode_text(cp == 65001 ? Encoding::utf8() : Encoding::legacy(cp), bytes);
    }
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      std::string name = encoding_name(encoding);
      if (!cp) return decode_failure(name);
      bool ok = cp->double_byte() ? is_double_byte_code_page(cp->number) && decode_double_byte(cp->number, bytes, out)
                                  : decode_single_byte(*cp, bytes, out);
      if (!ok) return decode_failure(name);
      return out;
    }
  }
  return decode_failure("?");
}

Result<std::string> encode_text(const Encoding& encoding, std::string_view text) {
  std::string out;
  switch (encoding.kind) {
    case EncodingKind::Utf8:
      return std::string(text);
    case EncodingKind::Utf8Bom:
      out.reserve(text.size() + 3);
      out.append("\xEF\xBB\xBF").append(text);
      return out;
    case EncodingKind::Utf16Le:
      if (!encode_utf16<false>(text, out)) return encode_failure("UTF-16 LE BOM");
      return out;
    case EncodingKind::Utf16Be:
      if (!encode_utf16<true>(text, out)) return encode_failure("UTF-16 BE BOM");
      return out;
    case EncodingKind::Ansi: {
      std::uint16_t cp = ansi_code_page();
      return encode_text(cp == 65001 ? Encoding::utf8() : Encoding::legacy(cp), text);
    }
    case EncodingKind::Legacy: {
      const CodePage* cp = code_page_entry(encoding.code_page);
      std::string name = encoding_name(encoding);
      if (!cp) return encode_failure(name);
      if (!cp->double_byte()) {
        if (!encode_single_byte(*cp, text, out)) return encode_failure(name);
        return out;
      }
      if (!is_double_byte_code_page(cp->number) || !encode_double_byte(cp->number, text, out))
        return encode_failure(name);
      // Only conversions that read back to the same text are written.
      auto back = decode_text(encoding, std::string_view(out));
      if (!back || *back != text) return encode_failure(name);
      return out;
    }
  }
  return encode_failure("?");
}

}  // namespace pellucor
