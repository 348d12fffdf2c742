/*
 * Checks the decoding, encoding and detection of text, with UTF-8 as the form held in memory.
 * decode_text turns file bytes into UTF-8 and encode_text goes back; both refuse the whole text,
 * with a message, rather than drop a character. Detection weighs a mark, UTF-8 validity and the
 * name the detector gives, and that name counts just when its code page can take the bytes;
 * otherwise the answer is ANSI. ANSI stands for a code page held in shared state, which tests
 * force through AnsiCodePage. Fast, split or remembered results are compared with a plainer
 * reference on the same input.
 */
#include "src/encodings.h"
#include "src/utf8.h"

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pellucor {
namespace {

// Restores the system code page after a test forces one.
struct AnsiCodePage {
  // Takes effect for the whole program and not just for the current scope, so a test that compares
  // ANSI results holds one of these while it runs.
  explicit AnsiCodePage(std::uint16_t cp) { set_ansi_code_page(cp); }
  // Clears the forced value instead of bringing back an earlier one, so two objects in one scope
  // do not nest: after either is destroyed, nothing is forced.
  ~AnsiCodePage() { set_ansi_code_page(std::nullopt); }
};

// Gives the Spanish message of a refusal. Success yields a fixed word that matches no message, so
// an unexpected success fails the comparison and shows why.
std::string decode_error(const Encoding& e, std::string_view bytes) {
  auto r = decode_text(e, bytes);
  return r ? "(decoded)" : r.text().es;
}

// The counterpart for encoding, with its own word for success.
std::string encode_error(const Encoding& e, std::string_view text) {
  auto r = encode_text(e, text);
  return r ? "(encoded)" : r.text().es;
}

TEST(CodePages, TableHoldsTheFortySixCodePages) {
  const auto& all = code_pages();
  ASSERT_EQ(all.size(), 46u);
  int double_byte = 0;
  for (const CodePage& cp : all) {
    ASSERT_FALSE(cp.aliases.empty()) << cp.number;
    // The first alias is the label itself except for 1250 to 1258, where it is built from the
    // number: 1252 must give "windows-1252", while messages show the label "Windows-1252".
    EXPECT_EQ(cp.aliases[0], cp.number >= 1250 && cp.number <= 1258 ? "windows-" + std::to_string(cp.number)
                                                                     : cp.label)
        << cp.number;
    EXPECT_EQ(cp.double_byte(), is_double_byte_code_page(cp.number)) << cp.number;
    // A bool adds 0 or 1, so this counts the double-byte pages.
    double_byte += cp.double_byte();
  }
  EXPECT_EQ(double_byte, 5);
  EXPECT_EQ(all.front().number, 437);
  EXPECT_EQ(all.back().number, 51949);
  ASSERT_NE(code_page_entry(1252), nullptr);
  // Tables start at byte 0x80, so index 0 is the character of that byte, here the euro sign.
  EXPECT_EQ(code_page_entry(1252)->table[0], U'\u20AC');
  // UTF-8 has a code page number but no table, so callers must be ready for a null entry.
  EXPECT_EQ(code_page_entry(65001), nullptr);
}

TEST(CodePages, LookupByName) {
  struct Case {
    const char* name;
    std::optional<std::uint16_t> want;
  } cases[] = {
      {"GB18030", 936},    {"gb18030", 936},       {"18", 28604},        {"WINDOWS-1251", 1251},
      {"win_1250", 1250},  {"ISO-8859-1", 28591},  {"l1", 28591},        {"SHIFT_JIS", 932},
      {"csWindows31J", 932}, {"EUC-KR", 51949},    {"korean", 949},      {"IBM866", 866},
      {"tis-620", 874},    {"xmaccyrillic", 10007}, {"KOI8-R", std::nullopt}, {"utf-8", std::nullopt},
      {"", std::nullopt},
  };
  // Case does not matter, as "GB18030" and "gb18030" show. "KOI8-R" finds nothing here, although
  // code_page_for_detected_charset maps the same name to 20866: the two lookups are separate.
  // "EUC-KR" and "korean" also lead to different pages, 51949 and 949.
  for (const auto& c : cases) EXPECT_EQ(code_page_by_name(c.name), c.want) << c.name;
}

TEST(CodePages, TablesFollowTheirExceptions) {
  // U+FFFD as the wanted value marks a byte that has no character. Other bytes map to the control
  // code of the same value, such as 0x81 in 1252, or into the private use area, such as 0xA4 in
  // 28597.
  struct Case {
    std::uint16_t cp;
    unsigned byte;
    char32_t want;
  } cases[] = {
      {1252, 0x81, 0x0081}, {1252, 0x80, 0x20AC}, {1250, 0x98, 0x0098}, {1253, 0xAA, 0xFFFD},
      {1255, 0xFF, 0xFFFD}, {1257, 0xA1, 0xFFFD}, {28593, 0xA5, 0xFFFD}, {28596, 0xA1, 0xFFFD},
      {28596, 0xC1, 0x0621}, {28597, 0xA1, 0x02BD}, {28597, 0xA4, 0xF7C2}, {28598, 0xAF, 0x203E},
      {28598, 0xFE, 0xF7C0}, {28598, 0xC0, 0xFFFD}, {10007, 0xA2, 0x00A2}, {10007, 0xFF, 0x00A4},
      {21866, 0xAE, 0x045E}, {21866, 0xBE, 0x040E}, {857, 0xD5, 0xFFFD}, {869, 0x80, 0xFFFD},
      {874, 0x80, 0x20AC}, {874, 0xFF, 0xFFFD}, {437, 0xE6, 0x00B5}, {852, 0xAA, 0x00AC},
      {866, 0x80, 0x0410}, {20866, 0xC1, 0x0430},
  };
  for (const auto& c : cases) {
    const CodePage* cp = code_page_entry(c.cp);
    ASSERT_NE(cp, nullptr) << c.cp;
    // The upper half alone is tabulated, hence the subtraction: byte 0xAA of 1253 is index 0x2A.
    // Both sides are compared as integers so that a failure prints numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(cp->table[c.byte - 0x80]), static_cast<std::uint32_t>(c.want))
        << c.cp << " byte " << std::hex << c.byte;
  }
}

TEST(Encodings, DisplayNames) {
  EXPECT_EQ(encoding_name(Encoding::utf8()), "UTF-8");
  EXPECT_EQ(encoding_name(Encoding::utf8_bom()), "UTF-8-BOM");
  EXPECT_EQ(encoding_name(Encoding::utf16_le()), "UTF-16 LE BOM");
  EXPECT_EQ(encoding_name(Encoding::utf16_be()), "UTF-16 BE BOM");
  // The name stays "ANSI" whatever code page it stands for; error messages, by contrast, name the
  // actual page. A number outside the table, such as 65000, gives "?".
  EXPECT_EQ(encoding_name(Encoding::ansi()), "ANSI");
  EXPECT_EQ(encoding_name(Encoding::legacy(28591)), "latin1");
  EXPECT_EQ(encoding_name(Encoding::legacy(65000)), "?");
}

// Every byte a single-byte code page can decode comes back unchanged.
TEST(Encodings, SingleByteCodePagesRoundTripEveryByte) {
  for (const CodePage& cp : code_pages()) {
    if (cp.double_byte()) continue;
    std::string bytes;
    // Bytes below 0x80 are taken without a look at the table, which begins there. Entries of
    // U+FFFD are left out because one such byte makes decode_text refuse the whole text.
    for (int b = 1; b < 256; ++b)
      if (b < 0x80 || cp.table[b - 0x80] != 0xFFFD) bytes.push_back(static_cast<char>(b));
    Encoding e = Encoding::legacy(cp.number);
    auto text = decode_text(e, bytes);
    ASSERT_TRUE(text) << cp.number;
    auto back = encode_text(e, *text);
    ASSERT_TRUE(back) << cp.number << ": " << back.text().es;
    EXPECT_EQ(*back, bytes) << cp.number;
  }
}

// Decoded in parts, a text is the text decoded whole, wherever the parts
// end: between two high bytes, just after one of three UTF-8 bytes, in a
// run of ASCII, with more parts than bytes. A byte without a character
// refuses the whole text.
TEST(Encodings, ATextDecodedInPartsIsTheTextDecodedWhole) {
  // windows-1252: 0x80 is the euro sign (three bytes), 0xE9 e acute (two).
  std::string bytes;
  // The 97 pieces make 578 bytes: 33 of 2, 32 of 5 and 32 of 11. Most part counts do not divide
  // that evenly, so the cuts fall at varied places, and 1000 parts are more than there are bytes.
  for (int i = 0; i < 97; ++i) bytes += i % 3 == 0 ? "\x80\xE9" : (i % 3 == 1 ? "ab\xE9\x80\x80" : "plain text\n");
  // The short texts matter as much as the long one: with one byte or none, nearly all of the parts
  // are empty.
  for (const std::string& text : {bytes, std::string("\x80"), std::string("a"), std::string()}) {
    const auto whole = decode_text(Encoding::legacy(1252), text);
    ASSERT_TRUE(whole);
    for (unsigned parts : {1u, 2u, 3u, 7u, 8u, 64u, 1000u}) {
      const auto in_parts = decode_single_byte_in_parts(1252, text, parts);
      ASSERT_TRUE(in_parts) << parts;
      EXPECT_EQ(in_parts->text(), *whole) << parts << " parts of " << text.size() << " bytes";
    }
  }
  // A byte without a character in its code page; 65001 and 936 are not
  // single-byte.
  bool refused = false;
  // Looks for the first byte without a character in any single-byte page and stops testing there;
  // refused then proves that one was found.
  for (const CodePage& cp : code_pages()) {
    if (cp.double_byte()) continue;
    for (int b = 0x80; b < 256 && !refused; ++b)
      if (cp.table[b - 0x80] == 0xFFFD) {
        // The bad byte is the seventh of twelve, away from both ends, so a refusal has to come
        // from inside the text and reach the overall result.
        EXPECT_FALSE(decode_single_byte_in_parts(cp.number, "plain " + std::string(1, static_cast<char>(b)) + " text", 3))
            << cp.number << " " << b;
        refused = true;
      }
  }
  EXPECT_TRUE(refused);
  // Plain ASCII would decode the same way in any of these, so the refusal here rests on the code
  // page number alone.
  EXPECT_FALSE(decode_single_byte_in_parts(65001, "abc", 2));
  EXPECT_FALSE(decode_single_byte_in_parts(936, "abc", 2));
}

TEST(Encodings, UnicodeEncodingsRoundTrip) {
  // The text ends in U+FEFF on purpose: a mark is dropped at the start of a file, but the same
  // character further on must survive.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\nz\xEF\xBB\xBF";  // aé€😀 CR LF z U+FEFF
  struct Case {
    Encoding e;
    std::string mark;
  } cases[] = {{Encoding::utf8(), ""},
               {Encoding::utf8_bom(), "\xEF\xBB\xBF"},
               {Encoding::utf16_le(), "\xFF\xFE"},
               {Encoding::utf16_be(), "\xFE\xFF"}};
  for (const auto& c : cases) {
    auto bytes = encode_text(c.e, text);
    ASSERT_TRUE(bytes) << encoding_name(c.e);
    // For plain UTF-8 the expected mark is empty and this comparison holds trivially; the round
    // trip and the detection below do the work.
    EXPECT_EQ(bytes->substr(0, c.mark.size()), c.mark);
    auto back = decode_text(c.e, *bytes);
    ASSERT_TRUE(back) << encoding_name(c.e);
    EXPECT_EQ(*back, text) << encoding_name(c.e);
    EXPECT_EQ(detect_encoding(*bytes, true, true), c.e) << encoding_name(c.e);
  }
  auto le = encode_text(Encoding::utf16_le(), "A\xF0\x9F\x98\x80");
  // U+1F600 becomes the pair D83D DE00, written low byte first as 3D D8 00 DE. The length of 8 is
  // given because the text holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(*le, std::string("\xFF\xFE\x41\x00\x3D\xD8\x00\xDE", 8));
  auto be = encode_text(Encoding::utf16_be(), "A");
  EXPECT_EQ(*be, std::string("\xFE\xFF\x00\x41", 4));
}

TEST(Encodings, DoubleByteCodePagesRoundTrip) {
  struct Case {
    std::uint16_t cp;
    std::string text;
  } cases[] = {
      {932, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB1 abc"},  // 日本語ｱ
      {936, "\xE4\xB8\xAD\xE6\x96\x87\xE2\x82\xAC"},                  // 中文€
      {950, "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87"},      // 繁體中文
      {949, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xEB\x98\xA0"},      // 한국어 똠 (UHC only)
      {51949, "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},                  // 한국어
  };
  for (const auto& c : cases) {
    Encoding e = Encoding::legacy(c.cp);
    auto bytes = encode_text(e, c.text);
    ASSERT_TRUE(bytes) << c.cp << ": " << bytes.text().es;
    // Guards against an encoder that hands back its input, which would also pass the round trip.
    EXPECT_NE(*bytes, c.text) << c.cp;
    auto back = decode_text(e, *bytes);
    ASSERT_TRUE(back) << c.cp << ": " << back.text().es;
    EXPECT_EQ(*back, c.text) << c.cp;
  }
  // 똠 exists only in the unified Hangul extension, outside strict EUC-KR.
  auto uhc = *encode_text(Encoding::legacy(949), "\xEB\x98\xA0");
  // The same bytes are valid in 949, which has the wider set of Hangul, so 51949 must refuse them
  // and not borrow from its neighbour.
  EXPECT_EQ(decode_error(Encoding::legacy(51949), uhc), "Secuencia no válida en euc-kr. El original está intacto.");
  // 0x82 opens a two-byte character, and the text ends before the second byte.
  EXPECT_EQ(decode_error(Encoding::legacy(932), "\x82"), "Secuencia no válida en Shift_JIS. El original está intacto.");
  // Single bytes as the WHATWG decoders take them.
  struct Single {
    std::uint16_t cp;
    std::string bytes;
    std::optional<std::string> text;
  } singles[] = {
      {932, "a\x80", "a\xC2\x80"}, {932, "\xA0", std::nullopt}, {932, "\xFD", std::nullopt},
      {932, "\xB1", "\xEF\xBD\xB1"}, {936, "\x80", "\xE2\x82\xAC"}, {936, "\xFF", std::nullopt},
      {949, "\x80", std::nullopt}, {949, "\xFF", std::nullopt}, {950, "\x80", std::nullopt},
      {950, "x\xFF", std::nullopt}, {950, "\xA4\x40", "\xE4\xB8\x80"},
  };
  // A refusal is turned into an empty optional, so accepted and refused bytes go through one
  // comparison. Whatever is accepted must also encode to the same bytes: 0x80 in 936 is the euro
  // sign and goes back to the single byte 0x80.
  for (const auto& c : singles) {
    auto r = decode_text(Encoding::legacy(c.cp), c.bytes);
    EXPECT_EQ(r ? std::optional<std::string>(*r) : std::nullopt, c.text) << c.cp << " " << c.bytes;
    if (c.text) {
      EXPECT_EQ(*encode_text(Encoding::legacy(c.cp), *c.text), c.bytes) << c.cp;
    }
  }
  // The first text is valid UTF-8 for a Hangul character that Shift_JIS lacks. The other two are
  // not UTF-8 at all, yet they get the same message.
  for (std::string bad : {std::string("\xED\x95\x9C"), std::string(20000, '\x80'), std::string("a\xFF")})
    EXPECT_EQ(encode_error(Encoding::legacy(932), bad),
              "Hay caracteres que no se pueden conservar en Shift_JIS. Convierta a UTF-8.");
}

TEST(Encodings, DecodeFailures) {
  // The UTF-16 cases cover an odd byte at the end and half of a surrogate pair, with or without a
  // mark in front. Explicit lengths keep the zero bytes in the literals. For 65000 even "a" is
  // refused, as there is no table to read it with.
  struct Case {
    Encoding e;
    std::string bytes;
    const char* name;
  } cases[] = {
      {Encoding::utf8(), "a\xC3", "UTF-8"},
      {Encoding::utf8(), "\xED\xA0\x80", "UTF-8"},  // a surrogate
      {Encoding::utf8(), "\xC0\xAF", "UTF-8"},      // overlong
      {Encoding::utf8_bom(), "\xEF\xBB\xBF\xFF", "UTF-8-BOM"},
      {Encoding::utf16_le(), "\xFF\xFE\x41", "UTF-16 LE BOM"},
      {Encoding::utf16_le(), std::string("\x00\xD8\x41\x00", 4), "UTF-16 LE BOM"},  // unpaired high
      {Encoding::utf16_be(), std::string("\xDC\x00", 2), "UTF-16 BE BOM"},          // unpaired low
      {Encoding::legacy(1253), "\xAA", "Windows-1253"},
      {Encoding::legacy(65000), "a", "?"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(decode_error(c.e, c.bytes), "Secuencia no válida en " + std::string(c.name) + ". El original está intacto.")
        << c.name;
}

TEST(Encodings, DecodingKeepsOrDropsTheMark) {
  // A file that holds just the mark is valid and empty.
  EXPECT_EQ(*decode_text(Encoding::utf16_le(), std::string("\xFF\xFE")), "");
  // As plain UTF-8 the three bytes are an ordinary character and stay in the text; as UTF-8 with a
  // mark they are dropped. The next line shows that the mark is not required for decoding.
  EXPECT_EQ(*decode_text(Encoding::utf8(), std::string("\xEF\xBB\xBFx")), "\xEF\xBB\xBFx");
  EXPECT_EQ(*decode_text(Encoding::utf8_bom(), std::string("\xEF\xBB\xBFx")), "x");
  EXPECT_EQ(*decode_text(Encoding::utf8_bom(), std::string("x")), "x");
  EXPECT_EQ(*decode_text(Encoding::legacy(1252), std::string("\x81")), "\xC2\x81");
}

TEST(Encodings, EncodeRefusals) {
  // U+FFFD doubles as the "no character" value of the tables, so it must be refused and not
  // matched to a byte. The last case fails for another reason: UTF-16 can hold any character, but
  // the input is not valid UTF-8.
  struct Case {
    Encoding e;
    std::string text;
    const char* name;
  } cases[] = {
      {Encoding::legacy(28591), "\xE2\x82\xAC", "latin1"},   // €
      {Encoding::legacy(1252), "\xEF\xBF\xBD", "Windows-1252"},  // U+FFFD itself
      {Encoding::legacy(1252), "\xF0\x9F\x98\x80", "Windows-1252"},
      {Encoding::legacy(1251), "\xC3\xA9", "Windows-1251"},
      {Encoding::utf16_le(), "\xFF", "UTF-16 LE BOM"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encode_error(c.e, c.text),
              "Hay caracteres que no se pueden conservar en " + std::string(c.name) + ". Convierta a UTF-8.")
        << c.name;
}

TEST(Encodings, AnsiFollowsTheSystemCodePage) {
  {
    AnsiCodePage cp(1251);
    EXPECT_EQ(*encode_text(Encoding::ansi(), "\xD0\x96"), "\xC6");  // Ж
    // The text is №, € and é. Windows-1251 has the first two, so the missing é alone refuses
    // everything, and the message names the actual code page and not "ANSI".
    EXPECT_EQ(encode_error(Encoding::ansi(), "\xE2\x84\x96\xE2\x82\xAC\xC3\xA9"),
              "Hay caracteres que no se pueden conservar en Windows-1251. Convierta a UTF-8.");
    EXPECT_EQ(decode_error(Encoding::ansi(), "\x98"), "(decoded)");
  }
  {
    // With 65001 ANSI becomes UTF-8: the text passes through unchanged, and a stray 0xC6, a letter
    // under 1251, is now an error.
    AnsiCodePage cp(65001);
    EXPECT_EQ(*encode_text(Encoding::ansi(), "\xD0\x96"), "\xD0\x96");
    EXPECT_EQ(decode_error(Encoding::ansi(), "\xC6"), "Secuencia no válida en UTF-8. El original está intacto.");
  }
}

TEST(Encodings, AnsiCodePageFromTheLocale) {
  struct Case {
    const char* locale;
    std::uint16_t want;
  } cases[] = {{"ru_RU.UTF-8", 1251}, {"el_GR", 1253},      {"tr_TR.UTF-8", 1254}, {"he_IL", 1255},
               {"ar_EG.UTF-8", 1256}, {"lt_LT", 1257},      {"lv_LV", 1257},       {"et_EE", 1257},
               {"vi_VN", 1258},       {"th_TH", 874},       {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250},
               {"ja_JP.UTF-8", 932},  {"zh_CN.UTF-8", 936}, {"zh_TW.UTF-8", 950},  {"ko_KR", 949},
               {"es_ES.UTF-8", 1252}, {"C", 1252},          {"C.UTF-8", 1252},     {"", 1252}};
  // The language picks the code page, and the region decides between 936 and 950 for Chinese. A
  // ".UTF-8" ending does not lead to 65001, and "C" or an empty locale falls back to 1252.
  for (const auto& c : cases) EXPECT_EQ(ansi_code_page_for_locale(c.locale), c.want) << c.locale;
}

TEST(Encodings, Detection) {
  // Forced so that the ANSI rows do not depend on the machine: under a 65001 system an empty file
  // would count as UTF-8, as the end of the test shows.
  AnsiCodePage cp(1252);
  struct Case {
    std::string bytes;
    // The first flag lets the detector be asked, the second makes empty or pure ASCII text count
    // as UTF-8 instead of ANSI. Marks and valid non-ASCII UTF-8 are recognised without the second.
    bool detector, ascii_as_utf8;
    Encoding want;
  } cases[] = {
      {"\xEF\xBB\xBF", true, false, Encoding::utf8_bom()},
      {"\xFF\xFE", true, false, Encoding::utf16_le()},
      {"\xFE\xFF", true, false, Encoding::utf16_be()},
      {"", true, false, Encoding::ansi()},
      {"plain", true, false, Encoding::ansi()},
      {"", true, true, Encoding::utf8()},
      {"plain", true, true, Encoding::utf8()},
      {"caf\xC3\xA9", true, false, Encoding::utf8()},
      {"caf\xE9", false, false, Encoding::ansi()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(detect_encoding(c.bytes, c.detector, c.ascii_as_utf8), c.want) << c.bytes;

  // Overrides the 1252 forced above, which is still in scope; both destructors clear the value, so
  // their order does not matter.
  AnsiCodePage utf8(65001);
  EXPECT_EQ(detect_encoding("", true, false), Encoding::utf8());
}

TEST(Encodings, DetectorAnswers) {
  struct Case {
    const char* name;
    std::string bytes;
    Encoding want;
  } cases[] = {
      {"TIS-620", "\xA1\xA2", Encoding::ansi()},       {"tis-620", "\xA1", Encoding::ansi()},
      {"Tis-620", "\xA1", Encoding::ansi()},            {"WINDOWS-1251", "\xC6", Encoding::legacy(1251)},
      {"ISO-8859-7", "\xE1", Encoding::legacy(28597)},  {"ISO-8859-7", "\xE1\xD2", Encoding::ansi()},
      {"EUC-JP", "\xA4\xA2", Encoding::ansi()},         {"GB18030", "\xD6\xD0", Encoding::legacy(936)},
      {"SHIFT_JIS", "\x82", Encoding::ansi()},
  };
  // A name is accepted just when its page can decode the bytes. 0xE1 is a letter in ISO-8859-7,
  // but 0xD2 is unassigned, so adding it turns the answer into ANSI. A lone 0x82 fails likewise in
  // Shift_JIS, and TIS-620 is turned down in any spelling.
  for (const auto& c : cases) EXPECT_EQ(encoding_for_charset(c.name, c.bytes), c.want) << c.name;
}

TEST(Encodings, DetectorNamesACodePage) {
  // The sentence is repeated 40 times to give the detector enough text to decide on.
  std::string russian;
  for (int i = 0; i < 40; ++i)
    russian += "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
               "\xD0\xAD\xD1\x82\xD0\xBE \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBA\xD0\xB0. ";
  std::string bytes = *encode_text(Encoding::legacy(1251), russian);
  EXPECT_EQ(detect_encoding(bytes, true, false), Encoding::legacy(1251));
  // The same bytes without the detector: they are not UTF-8, so ANSI is what remains.
  EXPECT_EQ(detect_encoding(bytes, false, false), Encoding::ansi());
  EXPECT_EQ(detect_charset(""), std::nullopt);
}

TEST(Encodings, Utf8Validation) {
  struct Case {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {std::string(100, 'a') + "\xC3\xA9" + std::string(40, 'b'), true},
      {std::string(100, 'a') + "\xC3" + std::string(40, 'b'), false},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},
      {"\xE0\x9F\xBF", false},
      {"\xEF\xBF\xBF", true},
      {"\x80", false},
      {std::string(31, 'x') + "\xF0\x9F\x98", false},
  };
  // The long cases place the sequence at byte 100, in the fourth block of 32, and the last one
  // starts it at byte 31, so that it is cut across a block boundary. F4 8F BF BF is U+10FFFF, the
  // highest character; F4 90 80 80 is one past it.
  for (const auto& c : cases) EXPECT_EQ(is_utf8(c.bytes), c.valid) << c.bytes.size();
}

// Random mixes of valid sequences, stray bytes and cut sequences at every
// position of the 32-byte blocks: both checks must agree on each.
TEST(Encodings, FastUtf8CheckAgreesWithTheByteByByteOne) {
  // Valid sequences, mostly from the edges of each length: C2 80 is the lowest of two bytes, DF BF
  // the highest.
  const std::vector<std::string> pieces = {
      "a", "0123456789", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
      "\xED\x9F\xBF", "\xEE\x80\x80", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xF0\x90\x80\x80"};
  // Broken ones: stray continuation bytes, cut and overlong sequences, a surrogate, values past
  // U+10FFFF, and bytes that UTF-8 does not use.
  const std::vector<std::string> faults = {
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xE0\x9F\xBF",
      "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xFE", "\xC3\xA9\xA9"};
  // A fixed seed makes mt19937 give the same sequence in each run, so a failing round can be
  // repeated.
  std::mt19937 random(20261231);
  int invalid = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    std::size_t target = random() % 140;
    while (s.size() < target) s += pieces[random() % pieces.size()];
    // The fault goes in at any byte, even within a character, so it may break its surroundings as
    // well.
    if (round % 2) s.insert(random() % (s.size() + 1), faults[random() % faults.size()]);
    if (round % 7 == 0) s.resize(random() % (s.size() + 1));
    // The answer is computed, not assumed, because a cut at a character boundary, for one, leaves
    // the text valid.
    bool expected = is_utf8_scalar(s);
    invalid += !expected;
    ASSERT_EQ(is_utf8(s), expected) << testing::PrintToString(s);
    ASSERT_EQ(is_valid_utf8(s), expected) << testing::PrintToString(s);
  }
  // About half of the 20000 rounds get a fault. The lower limit ensures that refusals are really
  // exercised and that the agreement is not just between two "valid" answers.
  EXPECT_GT(invalid, 8000);
}

// Random UTF-16 in both byte orders, sometimes with a stray surrogate, against
// ICU's own UTF-16 to UTF-8 conversion.
TEST(Encodings, Utf16DecodingAgreesWithIcu) {
  std::mt19937 random(7);
  for (int round = 0; round < 5000; ++round) {
    std::u16string units;
    std::size_t length = random() % 40;
    while (units.size() < length) {
      switch (random() % 5) {
        case 0: case 1: units.push_back(static_cast<char16_t>('a' + random() % 26)); break;
        // Gives 0x80 to 0x7FFF, below the surrogates; the default case covers 0xE000 to 0xFFFF,
        // above them.
        case 2: units.push_back(static_cast<char16_t>(0x80 + random() % 0x7F80)); break;
        case 3: units.append({static_cast<char16_t>(0xD800 + random() % 0x400), static_cast<char16_t>(0xDC00 + random() % 0x400)}); break;
        default: units.push_back(static_cast<char16_t>(0xE000 + random() % 0x2000));
      }
    }
    // Any surrogate may replace any unit, which can also orphan the other half of a pair. Now and
    // then the result is still well formed, so ICU decides below what to expect.
    if (round % 3 == 0 && !units.empty()) units[random() % units.size()] = static_cast<char16_t>(0xD800 + random() % 0x800);
    if (!units.empty() && units[0] == 0xFEFF) units[0] = 'x';  // a leading mark is dropped, by design
    // Three bytes per unit are enough: a single unit needs at most 3, and a surrogate pair needs 4
    // for its two units.
    std::string want(units.size() * 3, '\0');
    int32_t written = 0;
    UErrorCode e = U_ZERO_ERROR;
    u_strToUTF8(want.data(), static_cast<int32_t>(want.size()), &written, units.data(), static_cast<int32_t>(units.size()), &e);
    // A buffer filled to the last byte yields a warning about the missing terminator, which
    // U_SUCCESS accepts; an unpaired surrogate is an error.
    want.resize(U_SUCCESS(e) ? static_cast<std::size_t>(written) : 0);
    for (bool big : {false, true}) {
      std::string bytes;
      for (char16_t u : units) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        // The braces build a string of two characters, so a zero byte is kept like any other.
        bytes += big ? std::string{hi, lo} : std::string{lo, hi};
      }
      auto got = decode_text(big ? Encoding::utf16_be() : Encoding::utf16_le(), bytes);
      // Both must accept or both refuse; the texts are compared just when there is one.
      ASSERT_EQ(got.ok(), U_SUCCESS(e)) << round;
      if (got) {
        ASSERT_EQ(*got, want) << round;
      }
    }
  }
}

TEST(Encodings, EveryNameTheDetectorAnswersMapsToOurCodePageOrNone) {
  // The names the character-set detector (uchardet) gives, and the code page
  // each one means here; none where the table has no such code page.
  struct Case {
    const char* name;
    std::optional<std::uint16_t> want;
  } cases[] = {
      {"KOI8-R", 20866},          {"KOI8-U", 21866},         {"MAC-CYRILLIC", 10007},   {"UHC", 949},
      {"WINDOWS-1250", 1250},     {"WINDOWS-1251", 1251},    {"WINDOWS-1252", 1252},    {"WINDOWS-1253", 1253},
      {"WINDOWS-1254", 1254},     {"WINDOWS-1255", 1255},    {"WINDOWS-1256", 1256},    {"WINDOWS-1257", 1257},
      {"WINDOWS-1258", 1258},     {"ISO-8859-1", 28591},     {"ISO-8859-2", 28592},     {"ISO-8859-3", 28593},
      {"ISO-8859-4", 28594},      {"ISO-8859-5", 28595},     {"ISO-8859-6", 28596},     {"ISO-8859-7", 28597},
      {"ISO-8859-8", 28598},      {"ISO-8859-9", 28599},     {"ISO-8859-13", 28603},    {"ISO-8859-15", 28605},
      {"IBM852", 852},            {"IBM855", 855},           {"IBM866", 866},           {"BIG5", 950},
      {"GB18030", 936},           {"SHIFT_JIS", 932},        {"EUC-KR", 51949},         {"TIS-620", 874},
      {"ISO-8859-10", std::nullopt}, {"ISO-8859-11", std::nullopt}, {"ISO-8859-16", std::nullopt},
      {"MAC-CENTRALEUROPE", std::nullopt}, {"VISCII", std::nullopt}, {"EUC-JP", std::nullopt},
      {"EUC-TW", std::nullopt},   {"HZ-GB-2312", std::nullopt}, {"ISO-2022-JP", std::nullopt},
      {"ISO-2022-CN", std::nullopt}, {"ISO-2022-KR", std::nullopt}, {"ASCII", std::nullopt},
      {"UTF-8", std::nullopt},    {"UTF-16", std::nullopt},  {"UTF-32", std::nullopt},  {"", std::nullopt},
  };
  // This is the mapping of names alone. Whether the answer is then used is up to
  // encoding_for_charset, which turns TIS-620 down although it maps to 874 here.
  for (const auto& c : cases) EXPECT_EQ(code_page_for_detected_charset(c.name), c.want) << c.name;
  // The detector's TIS-620 is still not trusted.
  EXPECT_EQ(encoding_for_charset("TIS-620", "\xA1\xA2"), Encoding::ansi());
}

std::string fixture_text(const std::string& name) {
  // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
  // empty string and no error, which the sample test below asserts against.
  std::ifstream in(std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/detection/" + name + ".txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Encodings, SampleTextsAreDetectedAndDecodedInTheirCodePage) {
  AnsiCodePage cp(1252);
  // A text of the code page's language for each code page of the table.
  struct Case {
    std::uint16_t code_page;
    const char* sample;
  } cases[] = {
      {1250, "cs"},   {1250, "hu"},   {1251, "ru"},   {1252, "fr"},     {1253, "el"},      {1254, "tr"},
      {1255, "he"},   {1256, "ar"},   {1257, "lt"},   {1258, "vi"},     {28591, "de"},     {28592, "cs"},
      {28593, "eo"},  {28594, "lv"},  {28595, "ru"},  {28596, "ar"},    {28597, "el"},     {28598, "he"},
      {28599, "tr"},  {28603, "lt"},  {28604, "cy"},  {28605, "fr"},    {437, "de"},       {720, "ar"},
      {737, "el"},    {775, "lt"},    {850, "fr"},    {852, "cs"},      {855, "ru"},       {857, "tr"},
      {858, "es"},    {860, "es"},    {861, "is"},    {862, "he"},      {863, "fr"},       {865, "de"},
      {866, "ru"},    {869, "el"},    {950, "zh_hant"}, {936, "zh_hans"}, {932, "ja"},     {949, "ko"},
      {51949, "ko"},  {874, "th"},    {10007, "ru"},  {21866, "uk"},    {20866, "ru"},
  };
  std::set<std::uint16_t> recognised;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + c.sample);
    std::string text = fixture_text(c.sample);
    ASSERT_FALSE(text.empty());
    // Three copies give the detector more to go on without adding new characters.
    text = text + text + text;
    // Each sample must fit all the code pages it is paired with: the Czech one is encoded in 1250,
    // 28592 and 852. A new character that one of them lacks fails here.
    auto bytes = encode_text(Encoding::legacy(c.code_page), text);
    ASSERT_TRUE(bytes.ok());
    Encoding found = detect_encoding(*bytes, true, false);
    // Whatever the detector makes of the bytes, the file opens.
    EXPECT_TRUE(decode_text(found, *bytes).ok()) << encoding_name(found);
    auto name = detect_charset(*bytes);
    // The detector may guess another page for short or similar texts, and that is no failure; the
    // list at the end names the pages it has to recognise.
    if (!name || code_page_for_detected_charset(*name) != c.code_page) continue;
    // Where the detector recognises the code page, detection takes it and the text comes back.
    recognised.insert(c.code_page);
    // The name for Thai maps to 874, yet detection answers ANSI. Decoding as the forced 1252 would
    // not give the Thai text back, so the rest is skipped.
    if (c.code_page == 874) {
      EXPECT_EQ(found, Encoding::ansi());
      continue;
    }
    EXPECT_EQ(found, Encoding::legacy(c.code_page)) << *name;
    auto decoded = decode_text(found, *bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(*decoded, text);
  }
  // Among them the Cyrillic code pages that the detector names in its own way.
  for (std::uint16_t cp : {20866, 10007, 949, 1251, 866, 855, 28595, 1250, 28592, 932, 936, 950})
    EXPECT_TRUE(recognised.count(cp)) << cp;
}

TEST(Encodings, DetectionDoesNotOfferADoubleByteCodePageTheLoaderWouldRefuse) {
  // ED 40 is one of the NEC-selected IBM extensions of Shift_JIS: it decodes,
  // but the character is written back as FA 5C.
  std::string japanese = *encode_text(Encoding::legacy(932), fixture_text("ja"));
  // The odd pair sits between two copies of ordinary text, so the whole still looks like
  // Shift_JIS.
  std::string bytes = japanese + "\xED\x40" + japanese;
  auto text = decode_text(Encoding::legacy(932), bytes);
  ASSERT_TRUE(text.ok());
  auto again = encode_text(Encoding::legacy(932), *text);
  ASSERT_TRUE(again.ok());
  // The precondition of the test: the bytes decode without error but do not come back the same, so
  // saving the file would change it.
  ASSERT_NE(*again, bytes);
  EXPECT_EQ(encoding_for_charset("SHIFT_JIS", bytes), Encoding::ansi());
  // The same text without the pair is accepted, which pins the refusal on those two bytes.
  EXPECT_EQ(encoding_for_charset("SHIFT_JIS", japanese), Encoding::legacy(932));
  EXPECT_NE(detect_encoding(bytes, true, false), Encoding::legacy(932));
  // Whoever rewrites files can still tell such a text from an ANSI one.
  EXPECT_TRUE(detected_code_page_loses_bytes(bytes));
  // Neither a double-byte text that comes back unchanged nor a single-byte one counts as losing
  // bytes.
  EXPECT_FALSE(detected_code_page_loses_bytes(japanese));
  EXPECT_FALSE(detected_code_page_loses_bytes(*encode_text(Encoding::legacy(1251), fixture_text("ru"))));
}

TEST(Encodings, KeptDetectorAnswersAreTheDetectorsForTheSameBytes) {
  // Inputs of one size that share a long start and differ after it, inside
  // the detector's bound or only beyond it, asked for again and again, more
  // of them than the answers keep.
  const std::string start(4000, 'a');
  const size_t bound = 131076;
  std::vector<std::string> inputs;
  for (const auto& [cp, sample] : std::vector<std::pair<std::uint16_t, std::string>>{
           {1251, "ru"}, {20866, "ru"}, {1253, "el"}, {1250, "cs"}, {1252, "fr"}, {932, "ja"}, {936, "zh_hans"},
           {1255, "he"}, {1256, "ar"}, {1254, "tr"}}) {
    std::string bytes = start + *encode_text(Encoding::legacy(cp), fixture_text(sample));
    // All ten samples get the same size and share their first 4000 bytes, so neither the length
    // nor the start can tell them apart.
    bytes.resize(6000, ' ');
    inputs.push_back(bytes);
  }
  std::string long_one = start;
  long_one.resize(bound, ' ');
  // The base is exactly as long as the bound, so these two endings lie wholly beyond it.
  inputs.push_back(long_one + "été");
  inputs.push_back(long_one + "Ïðèâåò");
  long_one.back() = 'é';
  inputs.push_back(long_one);
  inputs.push_back("");
  std::set<std::optional<std::string>> different;
  for (const auto& bytes : inputs) different.insert(detect_charset(bytes));
  ASSERT_GE(different.size(), 6u);  // the inputs tell apart what a shortcut would confuse
  // One object serves all rounds, so answers kept for earlier inputs are still around when later
  // ones are asked for.
  CharsetAnswers answers;
  for (size_t round = 0; round < 3; ++round)
    for (size_t i = 0; i < inputs.size(); ++i) {
      // There are 14 inputs, and 5 shares no factor with 14, so each round visits every input once
      // in a scattered order: 0, 5, 10, 1, 6, 11, 2 and so on. A count divisible by 5 would leave
      // some out.
      const std::string& bytes = inputs[(i * 5 + round) % inputs.size()];
      EXPECT_EQ(answers.detect(bytes), detect_charset(bytes)) << "input " << (i * 5 + round) % inputs.size();
      // Asks at once for the same bytes, when the answer has just been stored.
      EXPECT_EQ(answers.detect(bytes), detect_charset(bytes)) << "again";
    }
}


// Find in files passes over text that is not UTF-8 when its bytes lack a
// run of printable ASCII characters and tabs that every match holds, so no
// encoding detection may name gives such a character for any other byte,
// alone or with the byte after it. (Other control characters may change:
// windows-932 turns 0x1A, 0x1C and 0x7F round.)
TEST(Encodings, OnlyPrintableAsciiBytesDecodeToPrintableAsciiCharacters) {
  const auto printable = [](unsigned c) { return c == '\t' || (c >= 0x20 && c < 0x7F); };
  // Bytes of non-ASCII characters in UTF-8 are 0x80 or above, so filtering byte by byte leaves
  // exactly the printable ASCII characters and tabs.
  const auto ascii_of = [&](const std::string& text) {
    std::string out;
    for (char c : text)
      if (printable(static_cast<unsigned char>(c))) out += c;
    return out;
  };
  for (const CodePage& cp : code_pages()) {
    if (!cp.double_byte()) {
      // The table covers the high bytes, so no entry may lie below 0x80; the U+FFFD of an
      // unassigned byte passes too.
      for (size_t k = 0; k < cp.table.size(); ++k) EXPECT_GE(cp.table[k], 0x80u) << cp.label << " " << k;
      continue;
    }
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
      const std::string alone(1, static_cast<char>(lead));
      if (auto text = decode_text(Encoding::legacy(cp.number), alone)) EXPECT_EQ(ascii_of(*text), "") << cp.label;
      for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
        auto text = decode_text(Encoding::legacy(cp.number), bytes);
        // A refused pair yields no text at all, so it cannot produce a false character.
        if (!text) continue;
        // The second byte may appear as itself when the first was a character of its own: in 932,
        // B1 41 gives a katakana letter and "A". When the two form one character nothing is
        // expected: in 950, A4 40 gives U+4E00, and the "@" of 0x40 must not show.
        const std::string expected = printable(trail) && text->ends_with(static_cast<char>(trail))
                                         ? std::string(1, static_cast<char>(trail))
                                         : std::string();
        EXPECT_EQ(ascii_of(*text), expected) << cp.label << " " << lead << " " << trail;
      }
    }
  }
}

}  // namespace
}  // namespace pellucor
