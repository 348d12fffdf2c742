/*
 * Checks hexadecimal output, the converter.ini file behind its settings, and the panel model that
 * shows one value as a character and in four number bases. Settings come from the file in the
 * profile folder when it can be read, and otherwise from two flags given by the caller; the
 * resulting ConverterSettings control ascii_to_hex. One test follows the start of the program on
 * the fake host, from loading the settings to showing the panel again. The model tests need
 * neither files nor host: they change one field and compare all the others.
 */
#include "src/converter.h"

#include <gtest/gtest.h>

#include "host/fake_host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/panels/docks.h"
#include "src/desktop/tools/conversion_panel.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

TEST(AsciiToHex, LinesBlanksAndCase) {
  // The values are bytes per line, a blank after each byte, and capital digits. A count of 0 means
  // no line breaks.
  const ConverterSettings sixteen{16, true, true};
  EXPECT_EQ(ascii_to_hex(sixteen, "AB", "\n"), "41 42 ");
  std::string expected;
  // At the end of a full line the break takes the place of the blank, even when no byte follows.
  // An unfinished line keeps its trailing blank, as in "41 42 ".
  for (int i = 0; i < 16; ++i) expected += i < 15 ? "61 " : "61\n";
  EXPECT_EQ(ascii_to_hex(sixteen, std::string(16, 'a'), "\n"), expected);
  EXPECT_EQ(ascii_to_hex({0, false, false}, "\n", "\r\n"), "0a");
  EXPECT_EQ(ascii_to_hex({2, false, true}, std::string("\xff\x00\x10", 3), "\r\n"), "FF00\r\n10");
  // Breaks in the input are bytes like any others: this text has six bytes, so it gives three full
  // lines of two, with "0d 0a" as the second.
  EXPECT_EQ(ascii_to_hex({2, true, false}, "ab\r\né", "\r\n"), "61 62\r\n0d 0a\r\nc3 a9\r\n");
  EXPECT_EQ(ascii_to_hex({3, true, true}, "abcd", "\r"), "61 62 63\r64 ");
}

// The built-in values {16, false, true} apply when the section is not found, which includes a
// section that comes after another one. Once it is found, a missing key counts as 0 or off, and a
// repeated section is ignored. Reading a number stops at the first character that does not fit, so
// "8 ; eight" is 8 and "x" is 0; 4294967296, too large for 32 bits, also gives 0. insertSpace=2
// turns the option on, but uppercase=-1 does not.
TEST(ConverterIni, Parsing) {
  struct Case {
    std::string text;
    ConverterSettings expected;
  } cases[] = {
      {"[ascii2Hex]\r\nuppercase=1\r\n", {0, false, true}},
      {"uppercase=0\n", {16, false, true}},  // no section: the built-in values
      {"[ascii2Hex]\nnbCharPerLine=8 ; eight\n", {8, false, false}},
      {"[ascii2Hex]\nNBCHARPERLINE = +8\ninsertSpace=2\n", {8, true, false}},
      {"[other]\n[ascii2Hex]\nnbCharPerLine=8\n", {16, false, true}},
      {"[ascii2Hex]\nnbCharPerLine=8\n[ascii2Hex]\nnbCharPerLine=4\n", {8, false, false}},
      {"\xEF\xBB\xBF; comment\n  [ascii2Hex]  \n insertSpace = 1 \nnoise\nnbCharPerLine=x\n", {0, true, false}},
      {"[ascii2Hex]\nnbCharPerLine=4294967296\nuppercase=-1\n", {0, false, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_converter_ini(c.text), c.expected) << c.text;
}

class ConverterFiles : public ::testing::Test {
 protected:
  // The process id in the name separates test programs that run at the same time, and the first
  // removal clears leftovers of an earlier run.
  void SetUp() override {
    profile = fs::temp_directory_path() / ("pellucor-converter-" + std::to_string(::getpid()));
    fs::remove_all(profile);
    fs::create_directories(profile);
  }
  void TearDown() override { fs::remove_all(profile); }
  fs::path ini() const { return profile / "plugins" / "Config" / "converter.ini"; }
  // Binary mode matters: the tests write CR LF and UTF-16 and need those exact bytes on disk.
  void write_ini(const std::string& bytes) {
    fs::create_directories(ini().parent_path());
    std::ofstream(ini(), std::ios::binary) << bytes;
  }
  fs::path profile;
};

// At start the file gives the settings, and the panel comes back when it was
// open at the last save and its plug-in is on.
TEST_F(ConverterFiles, TheStartReadsTheFileAndShowsThePanelAgainWhenItsPluginIsOn) {
  write_ini("[ascii2Hex]\nnbCharPerLine=4\n");
  struct Case {
    bool recorded, no_plugin, deactivated, shown;
  };
  const Case cases[] = {
      {true, false, false, true},
      {false, false, false, false},
      {true, true, false, false},
      {true, false, true, false},
  };
  for (const Case& c : cases) {
    // Dialogs live in the fake host, not in AppState, so a panel opened by the previous case would
    // still count as shown without this reset.
    host::reset_fake_host();
    host::fake_dialogs() = {};
    AppState state;
    state.instance.folder = profile.string();
    state.settings.panels.converter = c.recorded;
    state.no_plugin = c.no_plugin;
    // Position 1 in the list of switches belongs to the converter.
    state.settings.disabled_plugins[1] = c.deactivated;
    load_converter_settings(state);
    // The settings are loaded in all four cases, even with the plug-in off; only the panel depends
    // on the switches.
    EXPECT_EQ(state.converter, (ConverterSettings{4, false, false}));
    dock_panels_at_start(state);
    reopen_conversion_panel(state);
    const auto& dialogs = host::fake_dialogs().dialogs;
    const auto panel = dialogs.find(9);
    // A dialog that was never created and one that has been closed both count as not shown.
    const bool shown = panel != dialogs.end() && panel->second.open;
    EXPECT_EQ(shown, c.shown) << c.recorded << c.no_plugin << c.deactivated;
    if (shown) {
      EXPECT_EQ(panel->second.title, "Conversion Panel");
      EXPECT_EQ(panel->second.focus, 2501);
    }
  }
}

TEST_F(ConverterFiles, WithoutAFileTheSettingsDecide) {
  // The first flag asks for lower case and the second for blanks, the reverse of the order in
  // ConverterSettings. Two true flags therefore give {16, true, false}. The line length of 16 is
  // fixed.
  EXPECT_EQ(load_converter_settings(profile, false, false), (ConverterSettings{16, false, true}));
  EXPECT_EQ(load_converter_settings(profile, true, true), (ConverterSettings{16, true, false}));
}

TEST_F(ConverterFiles, TheFileDecidesWhenItCanBeRead) {
  write_ini("[ascii2Hex]\nnbCharPerLine=4\n");
  // The flags do not fill in keys the file leaves out: both are true here, yet blanks stay off
  // because insertSpace is missing.
  EXPECT_EQ(load_converter_settings(profile, true, true), (ConverterSettings{4, false, false}));
  // UTF-16 little-endian with its mark.
  std::string utf16 = "\xff\xfe";
  // Each ASCII character followed by a zero byte is its UTF-16 little-endian form.
  for (char c : std::string("[ascii2Hex]\r\ninsertSpace=1\r\n")) utf16 += std::string{c, '\0'};
  write_ini(utf16);
  EXPECT_EQ(load_converter_settings(profile, false, false), (ConverterSettings{0, true, false}));
  // Larger than 64 KiB: ignored.
  write_ini("[ascii2Hex]\nnbCharPerLine=4\n" + std::string(70000, ';'));
  // An oversized file is not read in part: nbCharPerLine=4 near its start has no effect, and the
  // flags decide as if there were no file.
  EXPECT_EQ(load_converter_settings(profile, false, true), (ConverterSettings{16, true, true}));
}

TEST_F(ConverterFiles, EnsureWritesTheSevenLinesOnce) {
  // Nothing exists below the profile folder yet, so the call has to create plugins and Config
  // before it can write the file.
  auto path = ensure_converter_ini({8, true, false}, profile);
  ASSERT_TRUE(path) << path.text().pick(false);
  EXPECT_EQ(*path, ini().string());
  std::ostringstream text;
  text << std::ifstream(ini(), std::ios::binary).rdbuf();
  EXPECT_EQ(text.str(),
            "; ASCII -> HEX | Pellucor\r\n"
            "; Reinicia Pellucor para aplicar los cambios. Restart to apply changes.\r\n"
            "; insertSpace, uppercase = 0 / 1. nbCharPerLine = 0 para una sola linea.\r\n"
            "[ascii2Hex]\r\ninsertSpace=1\r\nuppercase=0\r\nnbCharPerLine=8\r\n");
  // What was written must read back as the same settings.
  EXPECT_EQ(parse_converter_ini(text.str()), (ConverterSettings{8, true, false}));
  // An existing file is kept as it is.
  write_ini("mine");
  ASSERT_TRUE(ensure_converter_ini({1, false, false}, profile));
  std::ostringstream kept;
  kept << std::ifstream(ini(), std::ios::binary).rdbuf();
  EXPECT_EQ(kept.str(), "mine");
}

TEST_F(ConverterFiles, LinksAndFoldersAreRefused) {
  fs::create_directories(profile / "elsewhere");
  // The link leads to an existing folder, so following it would succeed; the refusal is for the
  // link itself.
  fs::create_directory_symlink(profile / "elsewhere", profile / "plugins");
  auto linked = ensure_converter_ini({}, profile);
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.text().pick(true), "La carpeta de complementos es un enlace o no es accesible.");
  // Removes the link, not the folder it points to. This has to come before the next step, which
  // would otherwise create converter.ini inside the linked folder.
  fs::remove(profile / "plugins");
  fs::create_directories(ini());  // a folder where the file should be
  auto folder = converter_ini_path(profile);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.text().pick(true), "Ruta no válida para converter.ini.");
  // A path that is refused counts as a file that cannot be read, so the flags apply and loading
  // reports no error.
  EXPECT_EQ(load_converter_settings(profile, false, false), (ConverterSettings{16, false, true}));
}

// The model lists character, decimal, hexadecimal, binary, octal and name. Typing keeps the
// leading digits valid in that base and fills the rest from them: "4g" in hexadecimal is cut to
// "4". Above 255 a typed number has no character. 99999999999 stays as typed in decimal, while the
// other bases stop at the largest 32-bit value, FFFFFFFF.
TEST(ConversionModel, TypingInEachField) {
  struct Case {
    int32_t id;
    std::string text;
    ConversionModel expected;
  } cases[] = {
      {kConverterHexadecimalEdit, "4a", {"J", "74", "4a", "1001010", "112", ""}},
      {kConverterHexadecimalEdit, "4g", {"\x04", "4", "4", "100", "4", "EOT"}},
      {kConverterDecimalEdit, "9", {"\t", "9", "9", "1001", "11", "TAB"}},
      {kConverterDecimalEdit, "0", {"", "0", "0", "0", "0", "NULL"}},
      {kConverterDecimalEdit, "300", {"", "300", "12C", "100101100", "454", ""}},
      {kConverterDecimalEdit, "99999999999", {"", "99999999999", "FFFFFFFF", "11111111111111111111111111111111",
                                              "37777777777", ""}},
      {kConverterDecimalEdit, "200", {"\u00C8", "200", "C8", "11001000", "310", ""}},
      {kConverterBinaryEdit, "1111111", {"\x7F", "127", "7F", "1111111", "177", "DEL"}},
      {kConverterOctalEdit, "40", {" ", "32", "20", "100000", "40", "Space"}},
      {kConverterCharacterEdit, "A", {"A", "65", "41", "1000001", "101", ""}},
      {kConverterCharacterEdit, "\u0100", {"\u0100", "256", "100", "100000000", "400", "NULL"}},
  };
  for (const Case& c : cases) {
    ConversionModel model;
    update_conversion_model(model, c.id, c.text);
    EXPECT_EQ(model, c.expected) << c.id << " " << c.text;
  }
  // No digits: every value is emptied, the name stays.
  ConversionModel model{"J", "74", "4A", "1001010", "112", "LF"};
  update_conversion_model(model, kConverterDecimalEdit, "x");
  EXPECT_EQ(model, (ConversionModel{"", "", "", "", "", "LF"}));
  // An emptied character field keeps the old name too.
  update_conversion_model(model, kConverterCharacterEdit, "");
  EXPECT_EQ(model.name, "LF");
}

TEST(ConversionModel, ValuesToCopyOrInsert) {
  ConversionModel model{"", "0", "0", "0", "0", "NULL"};
  // Index 0 gives the character, worked out from the decimal field: the model's own character is
  // empty for 0, yet the result is a string of one NUL byte. Index 2 gives the field's text.
  EXPECT_EQ(conversion_value_text(model, 0), std::string(1, '\0'));
  EXPECT_EQ(conversion_value_text(model, 2), "0");
  // Each of these fails to be a whole number from 0 to 255: empty, a sign without digits, out of
  // range, or followed by a letter.
  for (const char* decimal : {"", "+", "-", "256", "1a", "-1"}) {
    model.decimal = decimal;
    EXPECT_FALSE(conversion_value_text(model, 0)) << decimal;
  }
  // A plus sign and leading zeros are accepted; 233 is the code point of the letter returned,
  // encoded as UTF-8.
  model.decimal = "+0233";
  EXPECT_EQ(conversion_value_text(model, 0), "\u00E9");
  // The arguments are the text, the base and the most digits to take. Here the limit of 2 ends the
  // run although 9 is also a digit in base 36; in the next call the 2 ends it, not being a binary
  // digit.
  EXPECT_EQ(leading_radix_digits("zZ9!", 36, 2), "zZ");
  EXPECT_EQ(leading_radix_digits("1012", 2, 255), "101");
}

}  // namespace
}  // namespace pellucor
