// The document summary's words, file times and figures.
#include "src/document_summary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pellucor {
namespace {

// In the last case the twelve signs between the letters all delimit, which gives 13 words, whereas
// _ and # do not, so "x_y#z" counts once. A run of delimiters is a single gap, and a text made of
// nothing else has no words.
TEST(DocumentSummary, WordsAreRunsBetweenTheDelimiters) {
  struct Case {
    std::string text;
    uint64_t words;
  };
  // The literal with ñ is cut in two because a hex escape takes every hex digit after it, and the
  // "a" that follows \xB1 is one.
  const Case cases[] = {
      {"a,b  c", 3},
      {"", 0},
      {" \t\r\n", 0},
      {"ma\xC3\xB1" "ana", 1},  // ñ belongs to the word
      {"x_y#z", 1},
      {"uno\tdos\r\ntres(cuatro)", 4},
      {"a\"b'c`d|e@f$g%h<i>j^k~l&m", 13},
  };
  for (const Case& c : cases) EXPECT_EQ(count_words(c.text), c.words) << c.text;
}

TEST(DocumentSummary, FileTimesOfAFileAndOfNone) {
  EXPECT_EQ(format_file_time(std::nullopt), "");
  // The seconds are written too.
  EXPECT_NE(format_file_time(1700000037).find("57"), std::string::npos) << format_file_time(1700000037);

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pellucor-summary-times.txt";
  // The temporary stream closes at the end of the statement, so the file is written out before its
  // times are read.
  std::ofstream(file) << "x";
  std::optional<FileTimes> times = read_file_times(file.string());
  std::filesystem::remove(file);
  ASSERT_TRUE(times);
  ASSERT_TRUE(times->modified);
  EXPECT_LE(std::abs(*times->modified - std::time(nullptr)), 60);
  EXPECT_FALSE(read_file_times(file.string()));
}

TEST(DocumentSummary, LinesOfANewDocumentInBothLanguages) {
  SummaryInput input;
  input.text = "ab\r\ncd";
  // An empty selection is still one entry here, yet it is reported as 0 ranges.
  input.selections = {{0, 0}};
  input.line_count = 2;
  EXPECT_EQ(document_summary_text(input, false),
            "Characters (without line endings): 4\nWords: 2\nLines: 2\nDocument length: 6\n"
            "0 selected characters (0 bytes) in 0 ranges");
  EXPECT_EQ(document_summary_text(input, true),
            "Caracteres (sin terminaciones de l\xC3\xADnea): 4\nPalabras: 2\nL\xC3\xADneas: 2\n"
            "Longitud del documento: 6\n0 caracteres seleccionados (0 bytes) en 0 rangos");
}

TEST(DocumentSummary, AFileShowsItsPathAndTimesEvenWhenTheyCannotBeRead) {
  SummaryInput input;
  input.path = "/no/such/dir/nota.txt";
  input.text = "";
  input.selections = {{0, 0}};
  // Searching backwards from position 0 can match just at the start, so this asks whether the
  // summary begins with these lines.
  EXPECT_EQ(document_summary_text(input, false).rfind("Full file path: /no/such/dir/nota.txt\nCreated: \nModified: \n", 0),
            0u);
  input.times = FileTimes{std::nullopt, 1700000037};
  EXPECT_NE(document_summary_text(input, true).find("Creado: \nModificado: " + format_file_time(1700000037) + "\n"),
            std::string::npos);
}

TEST(DocumentSummary, FiguresByEncodingAndSelection) {
  // "añb", CR LF, "c": 7 bytes of UTF-8, 6 in Windows-1252.
  const std::string text = "a\xC3\xB1" "b\r\nc";
  struct Case {
    const char* what;
    Encoding encoding;
    std::vector<std::pair<uint64_t, uint64_t>> selections;
    bool rectangular;
    std::vector<uint64_t> editor_characters;
    std::string characters, length, selection;
  };
  // In Windows-1252 the range {3, 7} is b, CR, LF, c: 4 bytes, and 2 characters once the line end
  // is taken off. {4, 5} holds the CR alone, crosses no line and keeps its 1. For UTF-16 the
  // lengths are those of UTF-8, so 7 bytes less the line end give 5.
  const Case cases[] = {
      {"UTF-8, all selected backwards", Encoding::utf8(), {{7, 0}}, false, {}, "4", "7",
       "4 selected characters (7 bytes) in 1 ranges"},
      {"UTF-8 with a mark, several ranges counted by the editor", Encoding::utf8_bom(), {{0, 1}, {4, 7}}, false, {1, 2},
       "4", "7", "3 selected characters (4 bytes) in 2 ranges"},
      {"a rectangle is one range", Encoding::utf8(), {{0, 1}, {6, 7}}, true, {1, 1}, "4", "7",
       "2 selected characters (2 bytes) in 1 ranges"},
      {"code page: lengths encoded, line ends taken off", Encoding::legacy(1252), {{0, 7}}, false, {}, "4", "6",
       "4 selected characters (6 bytes) in 1 ranges"},
      {"code page: a range ending between CR and LF crosses no line", Encoding::legacy(1252), {{4, 5}}, false, {},
       "4", "6", "1 selected characters (1 bytes) in 1 ranges"},
      {"code page: a range over the line end", Encoding::legacy(1252), {{3, 7}}, false, {}, "4", "6",
       "2 selected characters (4 bytes) in 1 ranges"},
      {"UTF-16: UTF-8 lengths, line ends taken off", Encoding::utf16_le(), {{0, 7}}, false, {}, "5", "7",
       "5 selected characters (7 bytes) in 1 ranges"},
  };
  for (const Case& c : cases) {
    SummaryInput input;
    input.text = text;
    input.encoding = c.encoding;
    input.selections = c.selections;
    input.rectangular = c.rectangular;
    input.editor_characters = c.editor_characters;
    input.line_count = 2;
    const std::string summary = document_summary_text(input, false);
    // The line end is part of the search, so that "4" does not match the start of a longer number.
    EXPECT_NE(summary.find("Characters (without line endings): " + c.characters + "\n"), std::string::npos)
        << c.what << "\n" << summary;
    EXPECT_NE(summary.find("Document length: " + c.length + "\n"), std::string::npos) << c.what << "\n" << summary;
    EXPECT_NE(summary.find("\n" + c.selection), std::string::npos) << c.what << "\n" << summary;
  }
}

TEST(DocumentSummary, ACodePageThatCannotHoldTheTextKeepsTheUtf8LengthAndNumbersAreGrouped) {
  SummaryInput input;
  const std::string text = "a\xE2\x98\x83";  // a snowman, not in Windows-1252
  input.text = text;
  input.encoding = Encoding::legacy(1252);
  input.selections = {{0, 4}};
  // The text has a single line, so this figure must come from the input and not from counting.
  input.line_count = 1234;
  input.eol_mode = 2;
  const std::string summary = document_summary_text(input, false);
  // In UTF-8 the letter takes 1 byte and the snowman 3, which gives the 4 used when encoding
  // fails.
  EXPECT_NE(summary.find("Document length: 4\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Lines: 1,234\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("(4 bytes)"), std::string::npos) << summary;
}

}  // namespace
}  // namespace pellucor
