// The clipboard as the logic sees it, on the recording fake: binary-safe
// copies and the byte-exact reads, the rows of a column-mode paste, and the
// history of copied texts.
#include "src/desktop/window/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fake_host.h"

namespace pellucor {
namespace {

class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    host::fake_clipboard().reset();
    host::fake_clipboard_formats() = {};
  }
};

TEST_F(Clipboard, BinaryCopiesKeepEveryByteAndRichCopiesTheirParts) {
  ASSERT_TRUE(copy_rich_text(std::string("a\0b", 3), "", "", true));
  EXPECT_EQ(host::fake_clipboard_formats().binary, std::string("a\0b", 3));
  EXPECT_EQ(host::fake_clipboard(), "a");  // what other programs read as text
  auto read = read_clipboard_format(0);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::string("a\0b", 3));
  EXPECT_EQ(paste_text(), "a");

  // An empty binary copy is there, and empty.
  ASSERT_TRUE(copy_rich_text("", "", "", true));
  read = read_clipboard_format(0);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, std::string());

  // A copy with RTF but no HTML puts the text and the RTF only.
  ASSERT_TRUE(copy_rich_text("text", "", "{\\rtf1 text}", false));
  EXPECT_EQ(host::fake_clipboard(), "text");
  EXPECT_FALSE(host::fake_clipboard_formats().html);
  EXPECT_EQ(host::fake_clipboard_formats().rtf, "{\\rtf1 text}");
  EXPECT_FALSE(host::fake_clipboard_formats().html_format);
  read = read_clipboard_format(1);
  ASSERT_TRUE(read);
  EXPECT_FALSE(*read);  // no HTML: none, not an error
  read = read_clipboard_format(2);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "{\\rtf1 text}");
  // Plain text is read through index 0 too, and a new text empties the other formats.
  copy_text("plain");
  read = read_clipboard_format(0);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "plain");
  EXPECT_FALSE(host::fake_clipboard_formats().rtf);
}

TEST_F(Clipboard, HtmlGoesAsItIsAndBehindItsOffsetsHeader) {
  ASSERT_TRUE(copy_rich_text("x", "<b>x</b>", "", false));
  EXPECT_EQ(host::fake_clipboard_formats().html, "<b>x</b>");
  EXPECT_EQ(host::fake_clipboard_formats().html_format,
            "Version:1.0\r\nStartHTML:0000000105\r\nEndHTML:0000000113\r\nStartFragment:0000000105\r\n"
            "EndFragment:0000000113\r\n<b>x</b>");
  auto read = read_clipboard_format(1);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, "<b>x</b>");  // the paste of HTML reads the HTML itself
}

TEST_F(Clipboard, ReadsOfMissingFormatsAndOfBytesThatAreNotUtf8) {
  for (uint32_t format : {0u, 1u, 2u, 3u}) {
    auto read = read_clipboard_format(format);
    ASSERT_TRUE(read) << format;
    EXPECT_FALSE(*read) << format;
  }
  EXPECT_EQ(paste_text(), "");
  host::fake_clipboard_formats().binary = std::string("\xFF\xFE", 2);
  auto read = read_clipboard_format(0);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.text(),
            spanish_only("Los datos del portapapeles no son UTF-8 válido."));
}

TEST_F(Clipboard, ColumnRowsSpreadOverTheSelections) {
  struct Case {
    std::string text;
    size_t selections;
    std::vector<std::string> runs;
    bool left_over;
  };
  const Case cases[] = {
      {"r1\nr2\nr3\nr4\n", 2, {"r1\r\nr2", "r3\r\nr4"}, false},  // joined by the view's line end
      {"r1\nr2\nr3\nr4\n", 3, {"r1", "r2", "r3"}, true},
      {"r1\r\nr2\r\n", 5, {"r1", "r2"}, false},                 // the other selections keep their text
      {"one row", 3, {"one row"}, false},
      {"a\rb\rc", 2, {"a", "b"}, true},
      {"a\r\nb\nc\r\n", 2, {"a", "b\nc"}, false},                // "\r\n" wins over a lone "\n"
      {"a\n\nb\n", 3, {"a", "", "b"}, false},                   // an empty row in between counts
      {"", 2, {}, false},
  };
  for (const Case& c : cases) {
    const ColumnRuns got = column_paste_runs(c.text, c.selections, "\r\n");
    EXPECT_EQ(got.runs, c.runs) << c.text << " into " << c.selections;
    EXPECT_EQ(got.left_over, c.left_over) << c.text << " into " << c.selections;
  }
}

TEST_F(Clipboard, HistoryKeepsThirtyDistinctTextsNewestFirst) {
  std::vector<std::string> history;
  remember_clipboard_text(history, "a");
  remember_clipboard_text(history, "b");
  remember_clipboard_text(history, "a");
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b"}));
  remember_clipboard_text(history, "A");  // equal means byte for byte
  EXPECT_EQ(history, (std::vector<std::string>{"A", "a", "b"}));
  history.clear();
  for (int i = 1; i <= 31; ++i) remember_clipboard_text(history, std::to_string(i));
  ASSERT_EQ(history.size(), kClipboardHistoryLimit);
  EXPECT_EQ(history.front(), "31");
  EXPECT_EQ(history.back(), "2");  // the first copy went
  remember_clipboard_text(history, "10");
  EXPECT_EQ(history.size(), kClipboardHistoryLimit);
  EXPECT_EQ(history[0], "10");
  EXPECT_EQ(history[1], "31");
}

}  // namespace
}  // namespace pellucor
