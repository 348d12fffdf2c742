/*
 * Runs text through convert_text by key and compares the result or the error message for the
 * Base64, quoted-printable, URL, hexadecimal and SAML conversions, then checks white space
 * removal. Most checks go through converted(), which folds success and failure into one string so
 * that a table row can expect either. The round trips and the SAML tests feed the output of one
 * conversion into another, so a fault in an encoder can also appear there as a failed decoding.
 */
#include "src/conversions.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace pellucor {
namespace {

// The expected messages are compared exactly, so a change of wording in the converter needs the
// same change here.
constexpr const char* kNotBase64 = "Base64 no válido.";
constexpr const char* kBadPair = "Par hexadecimal no válido.";
constexpr const char* kBinary = "La salida contiene datos binarios que no son texto UTF-8.";
constexpr const char* kBadSaml = "Mensaje SAML no válido o mayor de 32 MiB.";
constexpr const char* kUnknown = "Conversión no reconocida.";

// pick(true) takes the Spanish text. The prefix keeps an error message from passing for converted
// output.
std::string converted(std::string_view key, std::string_view text) {
  auto out = convert_text(key, text);
  return out ? *out : "FAILED: " + out.text().pick(true);
}

// Keys ending in "_lines" convert each stretch between line breaks by itself and keep the breaks
// as they were: "ab\n\ncd\r" becomes "YWI\n\nY2Q\r". Without that ending, breaks are part of the
// input, and b64_decode skips them.
TEST(Conversions, CasesOfEveryKey) {
  // The row of 80 letters shows the quoted-printable line limit: 74 letters and the "=" of the
  // soft break make 75 characters, and the remaining 6 go on the next line. The url keys differ in
  // what they leave alone: url_full encodes even letters and the hyphen, while url_rfc keeps signs
  // such as "(", "!" and "$". Decoding a URL leaves a plus sign as a plus sign.
  struct Case {
    const char* key;
    std::string input, output;
  } cases[] = {
      {"b64", "hello", "aGVsbG8"},
      {"b64_pad", "hello", "aGVsbG8="},
      {"b64_pad", "", ""},
      {"b64_unix", std::string(48, 'x'), ""},
      {"b64_lines", "ab\r\ncd", "YWI\r\nY2Q"},
      {"b64_lines", "ab\n\ncd\r", "YWI\n\nY2Q\r"},
      {"b64_decode", "aGVsbG8=", "hello"},
      {"b64_decode", "aGVsbG8", "hello"},
      {"b64_decode", " aGVs\tbG8=\r\n", "hello"},
      {"b64_decode", "aGV\fsbG8", "hello"},
      {"b64_decode", "w7E=", "ñ"},
      {"b64_strict", "aGVsbG8=", "hello"},
      {"b64_decode_lines", "YWI=\r\nY2Q", "ab\r\ncd"},
      {"quoted", "a=b ñ\t", "a=3Db =C3=B1\t"},
      {"quoted", std::string(80, 'q'), std::string(74, 'q') + "=\r\n" + std::string(6, 'q')},
      {"quoted", "x\r\n\x7F", "x\r\n=7F"},
      {"unquoted", "a=3Db=\r\nc=\nd", "a=bcd"},
      {"unquoted", "=C3=b1", "ñ"},
      {"unquoted", "a=\rb", "ab"},
      {"unquoted", "a=\r", "a"},
      {"url_extended", "a b~-._", "a%20b%7E-._"},
      {"url_rfc", "(a!)$'*+,~ ", "(a!)$'*+,%7E%20"},
      {"url_full", "a-", "%61%2D"},
      {"url_rfc_lines", "a b\nc d", "a%20b\nc%20d"},
      {"url_decode", "%2b%2B+%C3%A9", "+++é"},
      {"unhex", "41 42\r\n43", "ABC"},
      {"unhex", "c3 b1", "ñ"},
      {"unhex", "", ""},
      {"quoted_lines", "=\n=", "=3D\n=3D"},
  };
  // 48 bytes of "x" are 64 characters of "eHh4" repeated.
  std::string unix48;
  for (int i = 0; i < 16; ++i) unix48 += "eHh4";
  // Index 3 is the b64_unix row, whose output was left empty above. A row inserted before it would
  // make this assignment hit the wrong case.
  cases[3].output = unix48;
  for (const Case& c : cases) EXPECT_EQ(converted(c.key, c.input), c.output) << c.key << " of " << c.input;
  // 48 bytes fill one line of 64 characters with no break after it. The 49th byte starts a second
  // line, separated by LF alone, and encodes to "eA" with two padding signs.
  EXPECT_EQ(converted("b64_unix", std::string(49, 'x')), unix48 + "\neA==");
}

// Malformed input and undecodable output have different messages: "/w==" is correct Base64, but
// its single byte FF is not UTF-8, so it is reported as binary. In unquoted, "=" at the end of the
// text lacks its two digits, whereas "=" before a line break is a soft break and vanishes.
TEST(Conversions, InvalidInputGivesItsMessage) {
  struct Case {
    const char* key;
    std::string input;
    const char* message;
  } cases[] = {
      {"b64_strict", "aGVsbG8", kNotBase64},
      {"b64_decode", "aGVsbG9=", kNotBase64},   // unused bits not zero
      {"b64_decode", "aGVsbG8==", kNotBase64},  // padding beyond the quantum
      {"b64_decode", "aG=sbG8=", kNotBase64},
      {"b64_decode", "a", kNotBase64},
      {"b64_decode", "aGVs\vbG8=", kNotBase64},  // VT is not skipped
      {"b64_decode", "/w==", kBinary},
      {"b64_decode", "/w", kBinary},
      {"b64_decode_lines", "YWI=\n!!", kNotBase64},
      {"unquoted", "=3", kBadPair},
      {"unquoted", "a=", kBadPair},
      {"unquoted", "=G0", kBadPair},
      {"unquoted", "=FF", kBinary},
      {"url_decode", "%", kBadPair},
      {"url_decode", "%4", kBadPair},
      {"url_decode", "%zz", kBadPair},
      {"unhex", "1", kBadPair},
      {"unhex", "4g", kBadPair},
      {"unhex", "ff", kBinary},
      {"nope", "x", kUnknown},
      {"lines", "x", kUnknown},
      {"nope_lines", "x", kUnknown},
  };
  for (const Case& c : cases) {
    auto out = convert_text(c.key, c.input);
    ASSERT_FALSE(out) << c.key << " of " << c.input;
    // the same wording under both language settings
    EXPECT_EQ(out.text(), spanish_only(c.message)) << c.key << " of " << c.input;
  }
  EXPECT_EQ(converted("nope_lines", ""), "");  // no segment to convert
}

// The decoders read the selection in place and write the bytes straight
// into their result: blanks between and inside the digits or symbols, CR LF,
// non-ASCII text and NUL bytes, in and out.
TEST(Conversions, DecodersOverBlanksNulBytesAndNonAsciiText) {
  using namespace std::string_literals;
  // The first input is split into two literals because "\x0042" would be read as one escape; the s
  // suffix keeps the NUL inside the string. NUL is not a blank and fails, while U+00A0 and U+2028
  // are skipped, even between the digits of a pair. In the unhex_lines row a lone CR also ends a
  // line, which leaves the single digit 4 as a segment of its own.
  struct Case {
    const char* key;
    std::string input, output;
  } cases[] = {
      {"unhex", "41\x00" "42"s, "FAILED: "s + kBadPair},
      {"unhex", "4142 4", "FAILED: "s + kBadPair},
      {"unhex", "41\r\n42\r\n", "AB"},
      {"unhex", "41\u00a042", "AB"},
      {"unhex", "4\u20281", "A"},  // a line separator between the two digits of one pair
      {"unhex", "41é", "FAILED: "s + kBadPair},
      {"unhex", "41\xc2", "FAILED: "s + kBadPair},
      {"unhex", "00", "\0"s},
      {"unhex", "c3a9\r\n00 41", "é\0A"s},
      {"unhex_lines", "41\r\n42\r4\n", "FAILED: "s + kBadPair},
      {"b64_decode", "QUJD\r\nREVG\r\n", "ABCDEF"},
      {"b64_decode", "QUI\r\n", "AB"},
      {"b64_decode", "QQ\r\n==\r\n", "A"},
      {"b64_decode", "Q Q = =", "A"},
      {"b64_decode", "AA==", "\0"s},
      {"b64_decode", "w6k=", "é"},
      {"b64_decode", "QUJ=D", "FAILED: "s + kNotBase64},
      {"b64_decode", "QUJD=", "FAILED: "s + kNotBase64},
      {"b64_decode", "=\r\n", "FAILED: "s + kNotBase64},
      {"b64_decode", "éQUJD", "FAILED: "s + kNotBase64},
      {"b64_strict", "QUI", "FAILED: "s + kNotBase64},
      {"b64_decode_lines", "QQ==\r\nQg\r\n", "A\r\nB\r\n"},
      {"b64_unix", "\0\xff\r\n"s, "AP8NCg=="},
      {"b64", "\0"s, "AA"},
  };
  for (const Case& c : cases) EXPECT_EQ(converted(c.key, c.input), c.output) << c.key << " of " << c.input;
}

TEST(Conversions, EncodingsRoundTrip) {
  // These must be valid UTF-8, since the decoders refuse other output. The 200 equal signs become
  // 600 characters in quoted, which forces soft breaks; a break inside an "=3D" would make
  // unquoted fail.
  const std::string texts[] = {"", "a", "ab", "abc", "a=b\r\nc", "ñé€😀", std::string(200, '='),
                               "tab\there  \r\nend ", "100% (sure) ~x+y"};
  // b64_strict is paired with b64_pad because it requires the padding. b64_unix can go to the
  // ordinary decoder, which skips the LF between its lines.
  const std::pair<const char*, const char*> pairs[] = {{"b64", "b64_decode"},          {"b64_pad", "b64_strict"},
                                                       {"b64_unix", "b64_decode"},     {"quoted", "unquoted"},
                                                       {"url_rfc", "url_decode"},      {"url_extended", "url_decode"},
                                                       {"url_full", "url_decode"},     {"b64_lines", "b64_decode_lines"}};
  for (const std::string& text : texts)
    for (const auto& [encode, decode] : pairs) {
      const std::string encoded = converted(encode, text);
      EXPECT_EQ(converted(decode, encoded), text) << encode << " then " << decode << " of " << text;
    }
}

std::string raw_deflate(const std::string& bytes) {
  z_stream z{};
  // The negative window size makes zlib write a raw deflate stream, without its header and
  // checksum.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so one deflate call with Z_FINISH completes the
  // stream; total_out then gives the length to keep.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A SAML redirect parameter: deflated (or not), Base64, then URL-encoded.
std::string saml_parameter(const std::string& bytes, bool deflated) {
  return converted("url_rfc", converted("b64_pad", deflated ? raw_deflate(bytes) : bytes));
}

TEST(Conversions, SamlMessages) {
  const std::string message = "<samlp:AuthnRequest ID=\"x\"/>";
  EXPECT_EQ(converted("saml", saml_parameter(message, true)), message);
  EXPECT_EQ(converted("saml", saml_parameter(message, false)), message);  // already XML: not inflated
  // This inflates without error, but the result does not start like XML and is refused. Empty
  // content is refused in the same way.
  EXPECT_EQ(converted("saml", saml_parameter("plain text", true)), "FAILED: " + std::string(kBadSaml));
  EXPECT_EQ(converted("saml", saml_parameter("", true)), "FAILED: " + std::string(kBadSaml));
  // Each decoding step reports its own error: a bad percent pair first, then bad Base64.
  EXPECT_EQ(converted("saml", "%zz"), "FAILED: " + std::string(kBadPair));
  EXPECT_EQ(converted("saml", "!!!"), "FAILED: " + std::string(kNotBase64));
  // Not deflate data: the decompressor's own text.
  auto broken = convert_text("saml", converted("b64_pad", "\xff\xff\xff\xff"));
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.text().pick(true), kBadSaml);
  // 32 MiB at most: one byte more is refused.
  std::string large(32u * 1024 * 1024, 'a');
  // Without the leading "<" the text would be refused for its content, as "plain text" is, and the
  // size limit would go untested.
  large[0] = '<';
  // Comparing sizes is enough to tell success from the short error text, and a mismatch does not
  // print 32 MiB.
  EXPECT_EQ(converted("saml", saml_parameter(large, true)).size(), large.size());
  large += 'a';
  EXPECT_EQ(converted("saml", saml_parameter(large, true)), "FAILED: " + std::string(kBadSaml));
}

// Removal works on whole characters, not bytes: the em space and the euro sign both start with
// byte E2 in UTF-8, but only the space goes. The first text also covers the vertical tab, next
// line and line separator characters.
TEST(Conversions, WhiteSpaceRemoval) {
  EXPECT_EQ(remove_white_space("a b\tc\u00a0d\u2003e\u3000f\u0085g\u2028h\vi"), "abcdefghi");
  EXPECT_EQ(remove_white_space("ñ€"), "ñ€");
}

}  // namespace
}  // namespace pellucor
