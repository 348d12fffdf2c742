/*
 * Turns JSON text into values or checks it, writes values back as JSON text, and words the errors
 * of both. The reader moves one index, i_, over the text; a step that fails records an error and
 * returns false, and the first error recorded is the one kept. Containers are read as enter, a
 * loop over next_element or next_member, leave, then end_seq or end_map. The writer collects
 * output in out_ and, when it has a sink, passes it on in pieces, with open_ deciding commas and
 * indentation. Both halves share one table of the bytes that cannot stand plain inside a string.
 */
#include "src/json.h"

#include "src/encodings.h"
#include "src/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include <unicode/uchar.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace pellucor {

// ---------------------------------------------------------------------------
// Texts

std::string JsonReadError::display() const {
  if (line == 0) return message;
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// The reader's texts are fixed: the interface shows them as they are, in
// either language, inside its own words.
Text JsonReadError::text() const {
  const std::string shown = display();
  return Text{shown, shown};
}

// `found` comes ready worded from one of the describe functions, so an integer 3 where a text
// belongs reads "invalid type: integer `3`, expected ..." with the caller's words at the end.
std::string invalid_type(std::string_view found, std::string_view expected) {
  std::string s = "invalid type: ";
  s.append(found).append(", expected ").append(expected);
  return s;
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  std::string s = "invalid value: ";
  s.append(found).append(", expected ").append(expected);
  return s;
}

std::string invalid_length(uint64_t n, std::string_view expected) {
  std::string s = "invalid length ";
  s.append(std::to_string(n)).append(", expected ").append(expected);
  return s;
}

// Names in backquotes, joined by their number: "`a`", "`a` or `b`", "one of `a`, `b`, `c`". A
// count of zero reads no name and leaves the bare "one of ".
std::string one_of(const std::string_view* names, size_t count) {
  std::string s;
  auto quoted = [&](std::string_view n) { s.append("`").append(n).append("`"); };
  if (count == 1) {
    quoted(names[0]);
  } else if (count == 2) {
    quoted(names[0]);
    s += " or ";
    quoted(names[1]);
  } else {
    s = "one of ";
    for (size_t i = 0; i < count; ++i) {
      if (i) s += ", ";
      quoted(names[i]);
    }
  }
  return s;
}

// Shortest text that reads back as the same double, always with a point or an exponent when
// finite, so that parse_number takes it for floating point again and not for an integer. Plain
// notation serves from 1e-5 up to below 1e16; outside that range an exponent is written.
std::string format_float(double f) {
  if (std::isnan(f) || std::isinf(f)) return std::isnan(f) ? "NaN" : (f < 0 ? "-inf" : "inf");
  std::string out;
  // The sign is taken from its bit, not by comparing with zero, so negative zero comes out as
  // "-0.0".
  if (std::signbit(f)) out += '-';
  f = std::fabs(f);
  if (f == 0) return out + "0.0";
  // Shortest digits that read back, as d.ddde±x.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  size_t e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (c != '.') digits += c;
  int exp10 = 0;
  // from_chars takes no leading plus sign, so that of "e+16" is stepped over; a minus is left for
  // it to read.
  std::from_chars(sci.data() + e_at + 1 + (sci[e_at + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  int length = static_cast<int>(digits.size());
  // For 1234.5 the digits are "12345" and exp10 is 3, so k is -1 and kk is 4: the point goes after
  // the fourth digit.
  int k = exp10 - length + 1;  // value = digits * 10^k
  int kk = length + k;         // 10^(kk-1) <= value < 10^kk
  // A whole number: 1e15 has k 15 and kk 16 and gets its fifteen zeros and ".0", while 1e16 has kk
  // 17 and falls through to "1e16".
  if (0 <= k && kk <= 16) {
    out += digits;
    out.append(static_cast<size_t>(k), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out += digits.substr(0, static_cast<size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<size_t>(kk));
  } else if (-5 < kk && kk <= 0) {
    // For 0.00001234 kk is -4, so four zeros stand between the point and the digits. With 1e-6 kk
    // is -5, which goes to the exponent form.
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(kk - 1);
  }
  return out;
}

std::string describe_float(double f) { return "floating point `" + format_float(f) + "`"; }
std::string describe_integer(uint64_t n) { return "integer `" + std::to_string(n) + "`"; }
std::string describe_integer(int64_t n) { return "integer `" + std::to_string(n) + "`"; }

namespace {

// Decodes one UTF-8 sequence of a valid text; returns its length.
size_t decode_utf8(std::string_view s, size_t i, char32_t& c) {
  // The lead byte alone gives the length, which relies on valid text. A sequence cut off at the
  // end is not read past it, though the full length is still returned.
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) { c = b; return 1; }
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  c = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return n;
}

// Characters a debug rendering shows escaped: controls, separators other than
// the blank, format, private-use, unassigned and combining characters.
bool shown_escaped(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;
  // This has to come before the category test: the blank is itself a space separator and would be
  // escaped there.
  if (c < 0x7F) return false;
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR: case U_FORMAT_CHAR: case U_SURROGATE: case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED: case U_LINE_SEPARATOR: case U_PARAGRAPH_SEPARATOR: case U_SPACE_SEPARATOR:
      return true;
    default:
      break;
  }
  // Combining marks would merge on screen with the character or quote before them, so they are
  // shown by number.
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND);
}

}  // namespace

std::string describe_string(std::string_view s) {
  std::string out = "string \"";
  out.reserve(s.size() + 10);
  for (size_t i = 0; i < s.size();) {
    char32_t c;
    size_t n = decode_utf8(s, i, c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (shown_escaped(c)) {
          char hex[16];
          auto r = std::to_chars(hex, hex + sizeof hex, static_cast<uint32_t>(c), 16);
          out += "\\u{";
          out.append(hex, r.ptr);
          out += '}';
        } else {
          out.append(s.substr(i, n));
        }
    }
    i += n;
  }
  out += '"';
  return out;
}

std::string describe(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Unsigned: return describe_integer(v.as_unsigned());
    case JsonValue::Kind::Signed: return describe_integer(v.as_signed());
    case JsonValue::Kind::Float: return describe_float(v.as_float());
    case JsonValue::Kind::String: return describe_string(v.as_string());
    case JsonValue::Kind::Array: return "sequence";
    case JsonValue::Kind::Object: return "map";
  }
  return {};
}

std::string JsonNumber::describe() const {
  switch (kind) {
    case Kind::Unsigned: return describe_integer(u);
    case Kind::Signed: return describe_integer(i);
    case Kind::Float: return describe_float(f);
  }
  return {};
}

// parse_number gives the Signed kind only to numbers below zero, which is what the constructor
// function `negative` is called with here; zero and above are Unsigned.
JsonValue JsonNumber::value() const {
  switch (kind) {
    case Kind::Unsigned: return JsonValue(u);
    case Kind::Signed: return JsonValue::negative(i);
    case Kind::Float: return JsonValue(f);
  }
  return {};
}

bool json_utf8_valid(std::string_view s) { return is_utf8(s); }

// ---------------------------------------------------------------------------
// Text reader

namespace {

// Bytes that end a plain run inside a string: the quote, the backslash and
// the control characters.
struct StringStops {
  // Indexed by the unsigned byte value. The escaping code below depends on the same set: each byte
  // marked here needs an entry in kEscapes, since one with length 0 would vanish from the output.
  bool stop[256];
  constexpr StringStops() : stop() {
    for (int c = 0; c < 0x20; ++c) stop[c] = true;
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\\')] = true;
  }
};
constexpr StringStops kStops;

// The first byte at or after i that ends a plain run (n when none), eight
// bytes at a time while no byte of the word is a stop.
size_t skip_plain(const char* d, size_t i, size_t n) {
  // Needs i <= n, as n - i is unsigned and would wrap round. In each word, subtracting and masking
  // with the complement leaves the top bit set in a byte below 0x20, or in one that became zero
  // after the XOR with the quote or backslash. Bytes from 0x80 up are masked out, so UTF-8 text
  // passes at full speed.
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  while (n - i >= 8) {
    uint64_t w;
    // memcpy reads the word at whatever alignment the text has.
    std::memcpy(&w, d + i, 8);
    uint64_t quote = w ^ (ones * '"'), backslash = w ^ (ones * '\\');
    uint64_t stops = ((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) | ((backslash - ones) & ~backslash);
    // A borrow out of a real stop can also flag the byte above it, so the word tells only that a
    // stop is there; the loop below finds which byte it is.
    if (stops & highs) break;
    i += 8;
  }
  while (i < n && !kStops.stop[static_cast<unsigned char>(d[i])]) ++i;
  return i;
}

// Takes an int so that the reader's negative end-of-text value can be passed in; it counts as no
// digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void JsonTextReader::position_of(size_t index, uint64_t& line, uint64_t& column) const {
  std::string_view before = t_.substr(0, index);
  size_t last_nl = before.rfind('\n');
  size_t start_of_line = last_nl == std::string_view::npos ? 0 : last_nl + 1;
  line = 1 + static_cast<uint64_t>(std::count(before.begin(), before.begin() + static_cast<ptrdiff_t>(start_of_line), '\n'));
  column = index - start_of_line;
}

// Returns false even when an earlier error is kept, so callers can write `return fail_at(...)`.
// Errors reported while a failure unwinds therefore do not hide its cause.
bool JsonTextReader::fail_at(size_t index, std::string message) {
  if (err_) return false;
  JsonReadError e;
  e.message = std::move(message);
  position_of(index, e.line, e.column);
  err_ = std::move(e);
  return false;
}

// Blames the byte at i_, which has been looked at but not eaten: in "[1 x" i_ is 3 at the x and
// the column becomes 4. At the end of the text the index stays within it. fail_here is the
// counterpart for a byte already eaten.
bool JsonTextReader::fail_peek(std::string_view message) {
  return fail_at(std::min(t_.size(), i_ + 1), std::string(message));
}

bool JsonTextReader::fail_here(std::string message) { return fail_at(i_, std::move(message)); }

// For errors found where no position is known. place() fills the position in later from wherever
// i_ then stands.
bool JsonTextReader::fail_unplaced(std::string message) {
  if (!err_) err_ = JsonReadError{std::move(message), 0, 0};
  return false;
}

void JsonTextReader::place() {
  if (err_ && err_->line == 0) position_of(i_, err_->line, err_->column);
}

// Spends one level of the nesting budget, which bounds the recursion of read_value. The test comes
// after the decrement, so a budget of 3 allows two open brackets and fails at the third. The
// bracket is not eaten on failure, so that fail_peek points at it.
bool JsonTextReader::enter() {
  if (--depth_ == 0) return fail_peek("recursion limit exceeded");
  eat();
  return true;
}

// `rest` is the word without its first letter, which the caller has eaten. "nul" fails as the end
// of the text, "nulx" fails at the x.
bool JsonTextReader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (i_ >= t_.size()) return fail_here("EOF while parsing a value");
    if (t_[i_++] != expected) return fail_here("expected ident");
  }
  return true;
}

// Checks the grammar by hand first, then converts the span found. Integers keep their exact value
// as Unsigned, or as Signed when below zero; fractions, exponents and integers that fit neither
// become Float.
bool JsonTextReader::parse_number(JsonNumber& out) {
  size_t start = i_;
  bool negative = false;
  if (peek() == '-') {
    negative = true;
    eat();
  }
  if (i_ >= t_.size()) return fail_here("EOF while parsing a value");
  int c = static_cast<unsigned char>(t_[i_++]);
  if (c == '0') {
    // A leading zero must stand alone: "0" and "0.5" pass, "01" fails at the 1.
    if (is_digit(peek())) return fail_peek("invalid number");
  } else if (c >= '1' && c <= '9') {
    while (is_digit(peek())) eat();
  } else {
    return fail_here("invalid number");
  }
  size_t int_end = i_;
  bool is_float = false;
  if (peek() == '.') {
    eat();
    size_t d = i_;
    while (is_digit(peek())) eat();
    if (i_ == d) return fail_peek(i_ < t_.size() ? "invalid number" : "EOF while parsing a value");
    is_float = true;
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    if (peek() == '+' || peek() == '-') eat();
    if (i_ >= t_.size()) return fail_here("EOF while parsing a value");
    if (!is_digit(static_cast<unsigned char>(t_[i_++]))) return fail_here("invalid number");
    while (is_digit(peek())) eat();
    is_float = true;
  }
  if (!is_float) {
    uint64_t v = 0;
    bool overflow = false;
    for (size_t k = start + (negative ? 1 : 0); k < int_end; ++k) {
      unsigned d = static_cast<unsigned>(t_[k] - '0');
      // Tests before multiplying, so v never wraps. With v at 1844674407370955161 a last digit 5
      // still passes and gives UINT64_MAX, while a 6 lowers the limit to ...160 and counts as
      // overflow.
      if (v > (UINT64_MAX - d) / 10) { overflow = true; break; }
      v = v * 10 + d;
    }
    if (!overflow) {
      if (!negative) {
        out.kind = JsonNumber::Kind::Unsigned;
        out.u = v;
        return true;
      }
      if (v != 0 && v <= (uint64_t{1} << 63)) {
        out.kind = JsonNumber::Kind::Signed;
        // 2^63 has no positive int64_t, so it cannot be negated like the others and is mapped to
        // INT64_MIN directly.
        out.i = v == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(v);
        return true;
      }
      // -0 and integers below the signed range are floating point.
    }
  }
  double f = 0;
  auto res = std::from_chars(t_.data() + start, t_.data() + i_, f);
  // from_chars reports too large and too small alike, but they end differently here: "1e400" is an
  // error, "1e-400" becomes zero with its sign kept.
  if (res.ec == std::errc::result_out_of_range) {
    // Tell overflow from underflow by the decimal exponent.
    std::string_view num = t_.substr(start, i_ - start);
    long exponent = 0;
    size_t e = num.find_first_of("eE");
    if (e != std::string_view::npos) {
      std::string_view ex = num.substr(e + 1);
      bool neg = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
      for (char ch : ex) {
        // The cap keeps an exponent of many digits from overflowing a long; it is already far
        // beyond what a double can hold.
        exponent = std::min<long>(exponent * 10 + (ch - '0'), 100000000);
      }
      if (neg) exponent = -exponent;
    }
    std::string_view mant = num.substr(negative ? 1 : 0, e == std::string_view::npos ? std::string_view::npos : e - (negative ? 1 : 0));
    size_t first_nonzero = mant.find_first_not_of("0.");
    size_t dot = mant.find('.');
    long int_digits = static_cast<long>(dot == std::string_view::npos ? mant.size() : dot);
    // Decimal exponent of the leading digit, give or take one.
    long magnitude = exponent;
    // Counts from the first nonzero digit. "1e400" gives 400 + 1 - 0 = 401, too large;
    // "0.001e-400" gives -400 + 1 - 4 = -403, which is an underflow. Values that fail are so far
    // from 1 that being off by one does not matter.
    if (first_nonzero != std::string_view::npos) magnitude += int_digits - static_cast<long>(first_nonzero);
    if (first_nonzero != std::string_view::npos && magnitude > 0) return fail_here("number out of range");
    f = negative ? -0.0 : 0.0;
  } else if (std::isinf(f)) {
    // An infinity must not pass for a number: JSON has no form for it, and float_number would
    // write it back as null.
    return fail_here("number out of range");
  }
  out.kind = JsonNumber::Kind::Float;
  out.f = f;
  return true;
}

// The four digits after \u, one by one: the first byte that is not a
// hexadecimal digit is the one the error points at, and the text ending
// among them is the end of the text.
bool JsonTextReader::parse_hex4(uint32_t& v) {
  v = 0;
  for (int k = 0; k < 4; ++k) {
    if (i_ >= t_.size()) return fail_here("EOF while parsing a string");
    int d = hex_digit(t_[i_++]);
    if (d < 0) return fail_here("invalid escape");
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

// Expects i_ just after the backslash and appends the decoded character to `buf`, leaving what is
// there in place. The string readers and decode_json_string_blocks share it.
bool JsonTextReader::parse_escape(std::string& buf) {
  if (i_ >= t_.size()) return fail_here("EOF while parsing a string");
  char c = t_[i_++];
  switch (c) {
    case '"': buf += '"'; return true;
    case '\\': buf += '\\'; return true;
    case '/': buf += '/'; return true;
    case 'b': buf += '\b'; return true;
    case 'f': buf += '\f'; return true;
    case 'n': buf += '\n'; return true;
    case 'r': buf += '\r'; return true;
    case 't': buf += '\t'; return true;
    case 'u': break;
    default: return fail_here("invalid escape");
  }
  uint32_t n = 0;
  if (!parse_hex4(n)) return false;
  // A low surrogate with no high one before it names no character and has no UTF-8 form.
  if (n >= 0xDC00 && n <= 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  if (n < 0xD800 || n > 0xDBFF) {
    append_utf8(buf, n);
    return true;
  }
  for (char expected : {'\\', 'u'}) {
    if (i_ >= t_.size()) return fail_here("EOF while parsing a string");
    if (t_[i_++] != expected) return fail_here("unexpected end of hex escape");
  }
  uint32_t n2 = 0;
  if (!parse_hex4(n2)) return false;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail_here("lone leading surrogate in hex escape");
  append_utf8(buf, (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
  return true;
}

// Starts at the opening quote. A string without escapes is returned as a view of the text itself,
// with no copy; one with escapes, or any when `into_buf` is set, is put together in `buf` and the
// view points there. Such a view lasts until `buf` changes.
bool JsonTextReader::parse_string_in(std::string& buf, std::string_view& out, bool into_buf) {
  eat();  // the opening quote
  size_t start = i_;
  bool copied = false;
  buf.clear();
  const size_t n = t_.size();
  const char* d = t_.data();
  for (;;) {
    i_ = skip_plain(d, i_, n);
    if (i_ == n) return fail_here("EOF while parsing a string");
    char c = d[i_];
    if (c == '"') {
      if (!copied && !into_buf) {
        out = t_.substr(start, i_ - start);
      } else {
        buf.append(d + start, i_ - start);
        out = buf;
      }
      ++i_;
      // Checked once over the finished string, after the closing quote is eaten, so a bad byte is
      // reported at the end of the string and not where it stands.
      if (!json_utf8_valid(out)) return fail_here("invalid unicode code point");
      return true;
    }
    if (c == '\\') {
      // Saves the plain run before the escape; parse_escape then adds its character behind it, and
      // the next run starts after the escape.
      buf.append(d + start, i_ - start);
      copied = true;
      ++i_;
      if (!parse_escape(buf)) return false;
      start = i_;
    } else {
      // Eaten before failing, so that the reported column counts the control character itself.
      ++i_;
      return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    }
  }
}

// The view may lie in scratch_, which the next string overwrites. Callers that need the text for
// longer must copy it first.
bool JsonTextReader::parse_string(std::string_view& out) { return parse_string_in(scratch_, out, false); }

// Checks a string as fully as parse_string but keeps it undecoded, as a view of the text between
// the quotes. Each escape is decoded just to be checked and then dropped, so a very long string
// needs no memory of its own; decode_json_string_blocks decodes it later.
bool JsonTextReader::parse_string_span(JsonStringSpan& out) {
  eat();  // the opening quote
  const size_t start = i_;
  const size_t n = t_.size();
  const char* d = t_.data();
  std::string decoded;  // one escape at a time
  for (;;) {
    i_ = skip_plain(d, i_, n);
    if (i_ == n) return fail_here("EOF while parsing a string");
    char c = d[i_];
    if (c == '"') {
      out.raw = t_.substr(start, i_ - start);
      ++i_;
      // The escapes are ASCII here and whole characters once decoded, so the
      // string is valid exactly when its bytes as they stand are.
      if (!json_utf8_valid(out.raw)) return fail_here("invalid unicode code point");
      return true;
    }
    ++i_;
    if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    decoded.clear();
    if (!parse_escape(decoded)) return false;
  }
}

bool decode_json_string_blocks(const JsonStringSpan& span, size_t block,
                               const std::function<bool(std::string_view)>& put) {
  // In valid UTF-8 at most three bytes of an unfinished character stay behind after a flush. With
  // four or more to a block there is then always room to add; a smaller block could fill up with
  // an unfinished character, and the loop below would take zero bytes for ever.
  block = std::max<size_t>(block, 4);
  // This reader is there for its parse_escape: its index is set at each escape and read back
  // afterwards.
  JsonTextReader reader(span.raw);
  const std::string_view raw = span.raw;
  std::string out;
  // An escape adds at most four bytes to a block that is not yet full, so the spare eight spare
  // `out` from growing.
  out.reserve(std::min(block, raw.size()) + 8);
  // Hands over the whole characters of a full block and keeps the rest.
  auto flush = [&](bool last) {
    const size_t end = last ? out.size() : whole_characters_end(out);
    // A refusal by `put` ends the decoding with false, the same result as a malformed span. An
    // empty string makes no call and returns true.
    if (end > 0 && !put(std::string_view(out).substr(0, end))) return false;
    out.erase(0, end);
    return true;
  };
  size_t i = 0;
  while (i < raw.size()) {
    const size_t stop = skip_plain(raw.data(), i, raw.size());
    while (i < stop) {
      const size_t take = std::min(stop - i, block - std::min(block, out.size()));
      out.append(raw.data() + i, take);
      i += take;
      if (out.size() >= block && !flush(false)) return false;
    }
    if (i == raw.size()) break;
    // skip_plain also stops at quotes and control characters, which cannot occur in a span from
    // parse_string_span.
    if (raw[i] != '\\') return false;
    reader.i_ = i + 1;
    if (!reader.parse_escape(out)) return false;
    i = reader.i_;
    if (out.size() >= block && !flush(false)) return false;
  }
  return flush(true);
}

bool JsonTextReader::parse_string_into(std::string& out) {
  std::string_view view;
  return parse_string_in(out, view, true);
}

bool JsonTextReader::parse_colon() {
  int c = peek_ws();
  if (c == ':') {
    eat();
    return true;
  }
  return fail_peek(c >= 0 ? "expected `:`" : "EOF while parsing an object");
}

// Reports a value of the wrong type, worded with what was found. A scalar is read in full, so a
// syntax error inside it is reported in place of the type error. Arrays and objects are named by
// their bracket, which is left uneaten.
bool JsonTextReader::invalid_type(std::string_view expected) {
  std::string found;
  int c = peek();
  switch (c) {
    case 'n':
      eat();
      if (!parse_ident("ull")) return false;
      found = "null";
      break;
    case 't':
      eat();
      if (!parse_ident("rue")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      eat();
      if (!parse_ident("alse")) return false;
      found = "boolean `false`";
      break;
    case '"': {
      std::string_view s;
      if (!parse_string(s)) return false;
      found = describe_string(s);
      break;
    }
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default:
      if (c == '-' || is_digit(c)) {
        JsonNumber num;
        if (!parse_number(num)) return false;
        found = num.describe();
        break;
      }
      return fail_peek("expected value");
  }
  // The namespace must be spelled out, because inside the class the name means this member
  // function.
  return fail_here(pellucor::invalid_type(found, expected));
}

// A string thrown away: its escapes are checked for their form only (any
// four hexadecimal digits after \u, paired or not) and its bytes are not
// checked as UTF-8; a control character is pointed at, not read.
bool JsonTextReader::skip_string() {
  eat();  // the opening quote
  const size_t n = t_.size();
  for (;;) {
    i_ = skip_plain(t_.data(), i_, n);
    if (i_ == n) return fail_here("EOF while parsing a string");
    const char c = t_[i_];
    if (c == '"') {
      ++i_;
      return true;
    }
    if (c != '\\') return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
    ++i_;
    if (i_ >= n) return fail_here("EOF while parsing a string");
    switch (t_[i_++]) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      case 'u': {
        uint32_t unit = 0;
        if (!parse_hex4(unit)) return false;
        break;
      }
      default: return fail_here("invalid escape");
    }
  }
}

// A number thrown away: its grammar only, never its range. A missing digit
// is an invalid number, also at the end of the text.
bool JsonTextReader::skip_number() {
  auto next_or_nul = [&]() -> int { return i_ < t_.size() ? static_cast<unsigned char>(t_[i_++]) : 0; };
  if (peek() == '-') eat();
  const int first = next_or_nul();
  if (first == '0') {
    if (is_digit(peek())) return fail_peek("invalid number");
  } else if (first >= '1' && first <= '9') {
    while (is_digit(peek())) eat();
  } else {
    return fail_here("invalid number");
  }
  if (peek() == '.') {
    eat();
    if (!is_digit(peek())) return fail_peek("invalid number");
    while (is_digit(peek())) eat();
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    if (peek() == '+' || peek() == '-') eat();
    if (!is_digit(next_or_nul())) return fail_here("invalid number");
    while (is_digit(peek())) eat();
  }
  return true;
}

// Passes over one value of any depth without recursion, so deep nesting costs one byte a level in
// stack_ and no call stack. The innermost bracket is kept out of stack_: in [1,{"a":2}] the '[' is
// pushed when the '{' opens and popped after its '}'.
bool JsonTextReader::skip_value() {
  // One loop over the brackets. `frame` is the bracket the scan is in, the
  // stack holds the ones around it; nothing here counts against the nesting
  // budget, and only the syntax is checked.
  stack_.clear();
  int enclosing = -1;
  for (;;) {
    const int c = peek_ws();
    if (c < 0) return fail_peek("EOF while parsing a value");
    int frame = -1;
    switch (c) {
      case 'n': eat(); if (!parse_ident("ull")) return false; break;
      case 't': eat(); if (!parse_ident("rue")) return false; break;
      case 'f': eat(); if (!parse_ident("alse")) return false; break;
      case '"': if (!skip_string()) return false; break;
      case '[':
      case '{':
        if (enclosing >= 0) stack_.push_back(static_cast<unsigned char>(enclosing));
        enclosing = -1;
        eat();
        frame = c;
        break;
      default:
        if (c != '-' && !is_digit(c)) return fail_peek("expected value");
        if (!skip_number()) return false;
    }
    // Just inside an opening bracket a value or the closing bracket follows;
    // after a value, a comma or the closing bracket.
    bool after_value = frame < 0;
    if (after_value) {
      if (enclosing >= 0) {
        frame = enclosing;
        enclosing = -1;
      } else if (!stack_.empty()) {
        frame = stack_.back();
        stack_.pop_back();
      } else {
        return true;
      }
    }
    for (;;) {
      const int d = peek_ws();
      // Leaves for the next value without looking for a closing bracket. "[1,]" therefore fails as
      // "expected value" here, where next_item says "trailing comma".
      if (d == ',' && after_value) {
        eat();
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        eat();
        // An empty stack means the bracket just closed was the outermost one, so the value is
        // complete. Otherwise the closed container counts as a value of the one around it.
        if (stack_.empty()) return true;
        frame = stack_.back();
        stack_.pop_back();
        after_value = true;
        continue;
      }
      if (d < 0) return fail_peek(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      if (after_value) return fail_peek(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      break;
    }
    // Runs after '{' and after each comma in an object, so the outer loop meets nothing but
    // values.
    if (frame == '{') {
      const int k = peek_ws();
      if (k != '"') return fail_peek(k < 0 ? "EOF while parsing an object" : "key must be a string");
      if (!skip_string()) return false;
      const int colon = peek_ws();
      if (colon != ':') return fail_peek(colon < 0 ? "EOF while parsing an object" : "expected `:`");
      eat();
    }
    enclosing = frame;
  }
}

// Returns 1 when an item starts at i_, 0 at the closing bracket, which is left for end_seq or
// end_map to eat, and -1 after an error. `first` must start as true and belongs to one container;
// it is cleared here once the first item is seen.
int JsonTextReader::next_item(bool& first, char close, std::string_view no_comma, std::string_view eof) {
  int c = peek_ws();
  if (c == close) return 0;
  if (c == ',' && !first) {
    // A comma is accepted just between items. In "[,1]" it counts as the start of the first item,
    // and reading that value then fails.
    eat();
    c = peek_ws();
  } else if (c >= 0) {
    if (!first) return fail_peek(no_comma), -1;
    first = false;
  } else {
    return fail_peek(eof), -1;
  }
  // Reached with the closing bracket just after a comma, since without one the function has
  // already returned 0.
  if (c == close) return fail_peek("trailing comma"), -1;
  if (c < 0) return fail_peek("EOF while parsing a value"), -1;
  return 1;
}

int JsonTextReader::next_element(bool& first) {
  return next_item(first, ']', "expected `,` or `]`", "EOF while parsing a list");
}

int JsonTextReader::next_member(bool& first) {
  int s = next_item(first, '}', "expected `,` or `}`", "EOF while parsing an object");
  if (s == 1 && peek() != '"') return fail_peek("key must be a string"), -1;
  return s;
}

// Called after a failure too: it then steps over a closing bracket, or a comma and the blanks
// after it, so that an error without a position is placed there by place(). It still returns
// false.
bool JsonTextReader::end_seq(bool ok) {
  int c = peek_ws();
  if (!ok) {
    if (c == ']') {
      eat();
    } else if (c == ',') {
      eat();
      peek_ws();
    }
    return false;
  }
  if (c == ']') {
    eat();
    return true;
  }
  if (c == ',') {
    // A comma is met when the caller stopped before the end, as one that wants two items does with
    // "[1,2,3]": that gives "trailing characters", while "[1,2,]" gives "trailing comma".
    eat();
    return fail_peek(peek_ws() == ']' ? "trailing comma" : "trailing characters");
  }
  return fail_peek(c < 0 ? "EOF while parsing a list" : "trailing characters");
}

// Unlike end_seq it steps over nothing but the closing bracket after a failure; a comma stays
// unread.
bool JsonTextReader::end_map(bool ok) {
  int c = peek_ws();
  if (c == '}') {
    eat();
    return ok;
  }
  if (!ok) return false;
  if (c == ',') return fail_peek("trailing comma");
  return fail_peek(c < 0 ? "EOF while parsing an object" : "trailing characters");
}

// Only blanks may follow the value, so "1 2" fails at the 2.
bool JsonTextReader::end_document() {
  if (peek_ws() >= 0) return fail_peek("trailing characters");
  return !failed();
}

// The value as a tree (kKeep) or only read through; both make the same
// checks in the same order.
template <bool kKeep>
bool JsonTextReader::read_value(JsonValue* out) {
  // With kKeep false `out` is null and must not be touched, which is why each write to it is under
  // `if constexpr`.
  int c = peek_ws();
  bool ok = true;
  switch (c) {
    case -1: return fail_peek("EOF while parsing a value");
    case 'n': eat(); if (!parse_ident("ull")) return false; if constexpr (kKeep) *out = JsonValue(); return true;
    case 't': eat(); if (!parse_ident("rue")) return false; if constexpr (kKeep) *out = JsonValue(true); return true;
    case 'f': eat(); if (!parse_ident("alse")) return false; if constexpr (kKeep) *out = JsonValue(false); return true;
    case '"': {
      std::string_view s;
      if (!parse_string(s)) return false;
      if constexpr (kKeep) *out = JsonValue(std::string(s));
      return true;
    }
    case '[': {
      if (!enter()) return false;
      JsonArray items;
      bool first = true;
      for (;;) {
        int r = next_element(first);
        if (r <= 0) { ok = r == 0; break; }
        JsonValue* item = nullptr;
        // The pointer stays good during the recursive call, because `items` does not grow again
        // until that call is back.
        if constexpr (kKeep) item = &items.emplace_back();
        if (!read_value<kKeep>(item)) { ok = false; break; }
      }
      // Reached on success and failure alike, so each level that enter() took is given back before
      // the container ends.
      leave();
      ok = end_seq(ok);
      if constexpr (kKeep) {
        if (ok) *out = JsonValue(std::move(items));
      }
      break;
    }
    case '{': {
      if (!enter()) return false;
      JsonObject members;
      bool first = true;
      for (;;) {
        int r = next_member(first);
        if (r <= 0) { ok = r == 0; break; }
        std::string_view k;
        if (!parse_string(k)) { ok = false; break; }
        std::string key;
        // The key is copied before the value is read: `k` may point into scratch_, which a string
        // in the value would overwrite.
        if constexpr (kKeep) key.assign(k);
        JsonValue v;
        if (!parse_colon() || !read_value<kKeep>(&v)) { ok = false; break; }
        // A repeated key keeps its last value: {"a":1,"a":2} gives 2.
        if constexpr (kKeep) members.insert_or_assign(std::move(key), std::move(v));
      }
      leave();
      ok = end_map(ok);
      if constexpr (kKeep) {
        if (ok) *out = JsonValue(std::move(members));
      }
      break;
    }
    default:
      if (c == '-' || is_digit(c)) {
        JsonNumber num;
        if (!parse_number(num)) return false;
        if constexpr (kKeep) *out = num.value();
        return true;
      }
      return fail_peek("expected value");
  }
  // end_seq or end_map has moved i_ by now, so an error still without a position gets this place.
  // One that has a position stays as it is.
  if (!ok) place();
  return ok;
}

bool JsonTextReader::parse_value(JsonValue& out) { return read_value<true>(&out); }

bool JsonTextReader::check_value() { return read_value<false>(nullptr); }

// The text must hold exactly one value with at most blanks around it; an empty text fails as the
// end of the text.
std::variant<JsonValue, JsonReadError> parse_json(std::string_view text) {
  JsonTextReader r(text);
  JsonValue v;
  if (r.parse_value(v) && r.end_document()) return v;
  return r.error();
}

// ---------------------------------------------------------------------------
// Writer

void JsonWriter::newline_indent(size_t depth) {
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

// Runs before each key or array element, never between a key and its value. open_ holds one entry
// for each open bracket, zero until that bracket has its first member; a value outside all
// brackets gets neither comma nor indent.
void JsonWriter::separate() {
  hand_over_if_full();
  if (open_.empty()) return;
  if (open_.back()) out_ += ',';
  open_.back() = 1;
  if (pretty_) newline_indent(open_.size());
}

// The level is popped before indenting, so the bracket lines up with the line that opened it. An
// empty container gets no line break and stays "[]" or "{}" in pretty output too.
void JsonWriter::close(char bracket) {
  bool had = !open_.empty() && open_.back();
  if (!open_.empty()) open_.pop_back();
  if (pretty_ && had) newline_indent(open_.size());
  out_ += bracket;
}

// After the sink has failed nothing more is sent, but the bytes are still counted and dropped:
// memory stays bounded and the sizes that marks hold keep their meaning. Needs a sink.
void JsonWriter::hand_over() {
  if (!sink_failed_ && !out_.empty() && !sink_->append(out_)) sink_failed_ = true;
  handed_ += out_.size();
  out_.clear();
}

// Tells whether the sink took everything, so it is false for a writer without one, whose output is
// fetched with text(). Errors about the content are kept apart, in error_.
bool JsonWriter::finish() {
  if (sink_) hand_over();
  return sink_ && !sink_failed_;
}

// Undoes the output since a mark when an error came after it, so that writing can go on. Sizes
// count from the start of the whole output: with 100 bytes handed over, a mark at 120 cuts out_ to
// 20 bytes, while a mark at 80 empties out_ and has the sink cut itself to 80.
bool JsonWriter::take_back(const Mark& m) {
  if (m.failed || !error_) return false;
  if (m.size >= handed_) {
    out_.resize(m.size - handed_);
  } else {
    out_.clear();
    if (!sink_failed_ && !sink_->cut(m.size)) sink_failed_ = true;
    handed_ = m.size;
  }
  // Brings back the comma state of the innermost bracket. Just that entry is restored, so brackets
  // opened after the mark must be closed before this call.
  if (!open_.empty()) open_.back() = m.had_members;
  error_.reset();
  return true;
}

void JsonWriter::key(std::string_view k) {
  separate();
  string(k);
  out_ += pretty_ ? ": " : ":";
}

void JsonWriter::unsigned_number(uint64_t n) {
  // Twenty characters are enough for the longest number, UINT64_MAX, and for INT64_MIN with its
  // sign, so the conversion cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, r.ptr);
}

void JsonWriter::signed_number(int64_t n) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  out_.append(buf, r.ptr);
}

void JsonWriter::float_number(double f) {
  // JSON has no form for these, so they are written as null and do not read back as numbers.
  if (std::isnan(f) || std::isinf(f)) {
    out_ += "null";
    return;
  }
  out_ += format_float(f);
}

namespace {

// The escaped form of each byte that needs one.
struct Escapes {
  char text[256][6];
  uint8_t length[256];
  constexpr Escapes() : text(), length() {
    const char hex[] = "0123456789abcdef";
    for (int c = 0; c < 0x20; ++c) {
      const char six[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
      for (int k = 0; k < 6; ++k) text[c][k] = six[k];
      length[c] = 6;
    }
    auto two = [&](unsigned char c, char e) {
      text[c][0] = '\\';
      text[c][1] = e;
      length[c] = 2;
    };
    // These come after the loop on purpose: the short forms replace the six-byte ones it gave to
    // \b, \t, \n, \f and \r.
    two('"', '"');
    two('\\', '\\');
    two('\b', 'b');
    two('\t', 't');
    two('\n', 'n');
    two('\f', 'f');
    two('\r', 'r');
  }
};
constexpr Escapes kEscapes;


#if defined(__x86_64__)
// Escapes `n` bytes into `out` (room for 6 * n + 32 bytes) 32 bytes at a
// time: a step without a byte that needs an escape is stored whole; in the
// others each escape is written in turn between the plain stretches.
// Returns the bytes written.
__attribute__((target("avx2"))) size_t escape_avx2(const char* in, size_t n, char* out) {
  const __m256i quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'), last_control = _mm256_set1_epi8(0x1F);
  size_t i = 0, o = 0;
  for (; n - i >= 32; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    // AVX2 has no unsigned less-than for bytes. The maximum of a byte and 0x1F equals 0x1F exactly
    // when the byte is a control character, and bytes from 0x80 up stay plain.
    const __m256i control = _mm256_cmpeq_epi8(_mm256_max_epu8(v, last_control), last_control);
    const __m256i stops =
        _mm256_or_si256(control, _mm256_or_si256(_mm256_cmpeq_epi8(v, quote), _mm256_cmpeq_epi8(v, backslash)));
    uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(stops));
    // Stored before the mask is looked at, which makes a plain step a single write. If there are
    // stops, the bytes from the first one on are overwritten below.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o), v);
    if (mask == 0) {
      o += 32;
      continue;
    }
    unsigned done = 0;  // bytes of this step already written
    do {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(mask));
      // Clears the lowest set bit, so the next turn finds the next stop.
      mask &= mask - 1;
      std::memcpy(out + o, in + i + done, at - done);  // already there on the first turn
      o += at - done;
      const unsigned char c = static_cast<unsigned char>(in[i + at]);
      // Copies all six bytes whatever the length, as a fixed size is quicker; the surplus is
      // overwritten by what follows or falls in the spare room of `out`.
      std::memcpy(out + o, kEscapes.text[c], sizeof kEscapes.text[c]);
      o += kEscapes.length[c];
      done = at + 1;
    } while (mask);
    // The plain rest of the step. With one quote at byte 5, five bytes, a two-byte escape and
    // these 26 make 33 bytes of output.
    std::memcpy(out + o, in + i + done, 32 - done);
    o += 32 - done;
  }
  // The last few bytes one by one.
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (kStops.stop[c]) {
      std::memcpy(out + o, kEscapes.text[c], sizeof kEscapes.text[c]);
      o += kEscapes.length[c];
    } else {
      out[o++] = static_cast<char>(c);
    }
  }
  return o;
}
#endif

// Appends the escaped form of `s` to `out`.
void append_escaped(std::string& out, std::string_view s) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    constexpr size_t kStep = 64 * 1024;
    // Sized for the worst case, in which each byte of a step becomes six. Each thread has its own
    // and keeps it, so writers on different threads do not share it and no call allocates anew.
    static thread_local std::unique_ptr<char[]> scratch(new char[6 * kStep + 32]);
    for (size_t at = 0; at < s.size(); at += kStep) {
      const size_t n = std::min(kStep, s.size() - at);
      // The call in the argument fills the scratch space before append starts to read it.
      out.append(scratch.get(), escape_avx2(s.data() + at, n, scratch.get()));
    }
    return;
  }
#endif
  // The way without AVX2: plain runs are appended whole, with the escape of the stopping byte
  // between them. The last append adds the run after the final escape, or the whole text if there
  // was none.
  const char* d = s.data();
  size_t start = 0;
  for (size_t i = skip_plain(d, 0, s.size()); i < s.size(); i = skip_plain(d, i + 1, s.size())) {
    unsigned char c = static_cast<unsigned char>(d[i]);
    out.append(d + start, i - start);
    out.append(kEscapes.text[c], kEscapes.length[c]);
    start = i + 1;
  }
  out.append(d + start, s.size() - start);
}

}  // namespace

void JsonWriter::string(std::string_view s) { string(std::span<const std::string_view>(&s, 1)); }

// Writes the pieces as one JSON string. Each is checked as UTF-8 on its own, so a character must
// not be split between two of them; `checked` skips the test for text already known to be valid.
void JsonWriter::string(std::span<const std::string_view> pieces, bool checked) {
  bool valid = true;
  size_t total = 0;
  for (std::string_view piece : pieces) {
    valid = valid && (checked || json_utf8_valid(piece));
    total += piece.size();
  }
  if (!valid) {
    fail("string contains invalid UTF-8 characters");
    // What follows is taken back or the text dropped: a sink is spared it.
    if (sink_) pieces = {};
  }
  // Room for the text and its quotes; escapes may still make it grow. With a sink the output
  // leaves in blocks, so there is no need to hold the whole string.
  if (!sink_) out_.reserve(out_.size() + total + 2);
  out_ += '"';
  // Block by block, so that a sink gets a long string in pieces; escapes
  // stand for single bytes, so a block edge never cuts one.
  for (std::string_view s : pieces) {
    for (size_t at = 0; at < s.size(); at += kBlock) {
      append_escaped(out_, s.substr(at, kBlock));
      hand_over_if_full();
    }
  }
  // Written after an invalid string too, so the quotes stay paired.
  out_ += '"';
}

// Recurses once for each level of nesting and sets no limit of its own. Keys and elements put in
// the separators, so a scalar is written here without any.
void JsonWriter::value(const JsonValue& v) {
  switch (v.kind()) {
    case JsonValue::Kind::Null: null(); break;
    case JsonValue::Kind::Bool: boolean(v.as_bool()); break;
    case JsonValue::Kind::Unsigned: unsigned_number(v.as_unsigned()); break;
    case JsonValue::Kind::Signed: signed_number(v.as_signed()); break;
    case JsonValue::Kind::Float: float_number(v.as_float()); break;
    case JsonValue::Kind::String: string(v.as_string()); break;
    case JsonValue::Kind::Array:
      begin_array();
      for (const auto& e : v.as_array()) {
        element();
        value(e);
      }
      end_array();
      break;
    case JsonValue::Kind::Object:
      begin_object();
      for (const auto& [k, e] : v.as_object()) {
        key(k);
        value(e);
      }
      end_object();
      break;
  }
}

std::string write_json(const JsonValue& v, bool pretty) {
  JsonWriter w(pretty);
  w.value(v);
  // Without a sink the whole output is still in the writer, which is about to end, so it is moved
  // out and not copied.
  return std::move(w.text());
}

}  // namespace pellucor
