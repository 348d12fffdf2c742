/*
 * Turns the names of encoding menu commands into a target encoding and a convert flag, and carries
 * a text position over when the same bytes are read in another encoding. Both are checked as plain
 * functions, with no fixture or host.
 */
#include "src/desktop/documents/documents_encoding.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

TEST(EncodingCommands, NamesGiveTargetsAndConvertFlags) {
  struct Case {
    const char* name;
    std::optional<Encoding> target;
    bool convert;
  };
  const Case cases[] = {
      {"IDM_FORMAT_ANSI", Encoding::ansi(), false},
      {"IDM_FORMAT_UTF_8", Encoding::utf8_bom(), false},
      {"IDM_FORMAT_AS_UTF_8", Encoding::utf8(), false},
      {"IDM_FORMAT_UTF_16LE", Encoding::utf16_le(), false},
      {"IDM_FORMAT_UTF_16BE", Encoding::utf16_be(), false},
      {"IDM_FORMAT_CONV2_ANSI", Encoding::ansi(), true},
      {"IDM_FORMAT_CONV2_AS_UTF_8", Encoding::utf8(), true},
      {"IDM_FORMAT_CONV2_UTF_16BE", Encoding::utf16_be(), true},
      {"IDM_FORMAT_WIN_1251", Encoding::legacy(1251), false},
      {"IDM_FORMAT_KOI8R_CYRILLIC", Encoding::legacy(20866), false},
      {"IDM_FORMAT_TODOS", std::nullopt, false},
      {"IDM_EDIT_ANSI", std::nullopt, false},
  };
  // UTF_8 alone means with a mark and AS_UTF_8 without one. The last two cases show that the
  // IDM_FORMAT_ prefix and a known ending are both needed.
  for (const Case& c : cases) {
    auto command = encoding_for_command(c.name);
    ASSERT_EQ(command.has_value(), c.target.has_value()) << c.name;
    if (!command) continue;
    EXPECT_TRUE(command->target == *c.target) << c.name;
    EXPECT_EQ(command->convert, c.convert) << c.name;
  }
}

TEST(EncodingCommands, PositionsNeverLandInsideACharacter) {
  // "é" in UTF-8 read as Windows-1252 becomes two characters of two bytes each.
  std::string utf8 = "a\xC3\xA9z";
  std::string as_1252 = "a\xC3\x83\xC2\xA9z";
  // Offset 3 lies after the file bytes 61 C3 A9, which take five bytes of text once read as
  // Windows-1252. An offset that would land inside é goes back to its start, 1, and one past the
  // end is held to the size.
  EXPECT_EQ(map_reinterpreted_position(utf8, Encoding::utf8(), Encoding::legacy(1252), as_1252, 3), 5u);
  EXPECT_EQ(map_reinterpreted_position(utf8, Encoding::utf8(), Encoding::legacy(1252), as_1252, 2), 1u);  // inside é
  EXPECT_EQ(map_reinterpreted_position(as_1252, Encoding::legacy(1252), Encoding::utf8(), utf8, 5), 3u);
  EXPECT_EQ(map_reinterpreted_position(as_1252, Encoding::legacy(1252), Encoding::utf8(), utf8, 3), 1u);
  EXPECT_EQ(map_reinterpreted_position(utf8, Encoding::utf8(), Encoding::utf8(), utf8, 99), utf8.size());
}

}  // namespace
}  // namespace pellucor
