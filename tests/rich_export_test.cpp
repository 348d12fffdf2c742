#include "src/rich_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace pellucor {
namespace {

std::string golden(const char* name) {
  std::ifstream in(std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/export/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Keywords in bold blue, plain text, an italic grey string, a run that ends
// in CR, and an underlined red-on-yellow run that starts with the LF of that
// CR and holds RTF and HTML specials, a tab and a character beyond U+FFFF.
std::vector<StyleRun> styled_fixture() {
  return {
      {"int", 0x0000FF, 0xFFFFFF, 1},
      {" s = ", 0x000000, 0xFFFFFF, 0},
      {"\"é€\"", 0x808080, 0xFFFFFF, 2},
      {";\r", 0x000000, 0xFFFFFF, 0},
      {"\n{a<b>&'c'}\t😀\\", 0xFF0000, 0xFFFF00, 4},
  };
}

TEST(RichExport, RtfOfTheStyledFixture) {
  EXPECT_EQ(build_export_document(styled_fixture(), true), golden("styled.rtf"));
}

TEST(RichExport, HtmlOfTheStyledFixture) {
  EXPECT_EQ(build_export_document(styled_fixture(), false), golden("styled.html"));
}

TEST(RichExport, EmptyDocuments) {
  EXPECT_EQ(build_export_document({}, true),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}{\\colortbl;}\\f0\\fs20\\uc1 }");
  EXPECT_EQ(build_export_document({}, false),
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Pellucor</title></head><body>"
            "<!--StartFragment--><pre></pre><!--EndFragment--></body></html>");
}

TEST(RichExport, RtfLineBreaksAndEscapes) {
  auto body = [](std::string text) {
    const std::string document = build_export_document({{std::move(text), 0, 0, 0}}, true);
    const std::string open = "\\ul0 ";
    const size_t start = document.find(open) + open.size();
    return document.substr(start, document.size() - 2 - start);
  };
  EXPECT_EQ(body("a\r\nb"), "a\\par \nb");
  EXPECT_EQ(body("a\n\nb"), "a\\par \n\\par \nb");
  EXPECT_EQ(body("a\r\rb"), "a\\par \n\\par \nb");
  EXPECT_EQ(body("\xEF\xBF\xBD"), "\\u-3?");
  EXPECT_EQ(body(std::string("\x01\x7F", 2)), "\\u1?\\u127?");
  // Two runs of the same look stay two runs; their colours are in the table once.
  const std::string twice = build_export_document({{"a", 1, 2, 0}, {"b", 1, 2, 0}}, true);
  EXPECT_NE(twice.find("{\\colortbl;\\red0\\green0\\blue1;\\red0\\green0\\blue2;}"), std::string::npos);
  EXPECT_NE(twice.find("{\\cf1\\highlight2\\b0\\i0\\ul0 a}{\\cf1\\highlight2\\b0\\i0\\ul0 b}"), std::string::npos);
}

TEST(RichExport, HtmlEscapesOnlyMarkupCharacters) {
  const std::string document = build_export_document({{std::string("<a href='x'>&\"\0", 15), 0, 0, 0}}, false);
  EXPECT_NE(document.find(">&lt;a href='x'&gt;&amp;&quot;&#0;</span>"), std::string::npos);
}

TEST(RichExport, RunsFollowTheStyleOfEachCharactersFirstByte) {
  const std::string text = "aéb c";  // é is two bytes
  const std::vector<uint8_t> styles = {1, 2, 7, 2, 3, 3};
  auto runs = cut_style_runs(text, styles, [](uint8_t style) { return RunStyle{style, 0xFFFFFFu - style, 0}; });
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (StyleRun{"a", 1, 0xFFFFFE, 0}));
  EXPECT_EQ(runs[1], (StyleRun{"éb", 2, 0xFFFFFD, 0}));
  EXPECT_EQ(runs[2].text, " c");
  EXPECT_TRUE(cut_style_runs("", {}, [](uint8_t) { return RunStyle{}; }).empty());
}

// The export to a file makes the document in pieces straight from the text
// and its styles: the same bytes as the runs' document, every piece handed on
// with how much of the text it covers, and a refused piece ends it.
TEST(RichExport, TheStreamedDocumentEqualsTheRunsDocument) {
  const auto look = [](uint8_t style) { return RunStyle{0x10101u * style, 0xFFFFFFu - style, uint8_t(style & 7)}; };
  std::string large;
  for (int i = 0; i < 70000; ++i) large += "int x_" + std::to_string(i) + " = \"<é>\";\r\n";
  std::vector<uint8_t> large_styles(large.size());
  for (size_t i = 0; i < large.size(); ++i) large_styles[i] = static_cast<uint8_t>(i / 5 % 9);
  const struct {
    std::string text;
    std::vector<uint8_t> styles;
  } cases[] = {
      {"", {}},
      {std::string("a\0b\r\nc\rd\ne", 10), {1, 1, 2, 3, 3, 4, 4, 4, 5, 5}},
      {"\"é€😀\"\t{}\\", {2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 6, 6, 6, 7}},
      {"short styles", {1, 2}},
      {large, large_styles},
  };
  for (const auto& c : cases)
    for (bool rtf : {false, true}) {
      std::string streamed;
      size_t pieces = 0, covered = 0;
      EXPECT_TRUE(stream_export_document(c.text, c.styles, look, rtf, [&](std::string_view piece, size_t done) {
        streamed += piece;
        ++pieces;
        EXPECT_GE(done, covered);
        covered = done;
        return true;
      }));
      EXPECT_EQ(streamed, build_export_document(cut_style_runs(c.text, c.styles, look), rtf))
          << (rtf ? "RTF of " : "HTML of ") << c.text.substr(0, 40);
      EXPECT_EQ(covered, c.text.size());
      if (c.text.size() == large.size()) EXPECT_GT(pieces, 2u);
    }
  size_t calls = 0;
  EXPECT_FALSE(stream_export_document(large, large_styles, look, false, [&](std::string_view, size_t) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1u);
}

// The ten-digit offset after a header line's name.
size_t offset_of(const std::string& cf, const std::string& name) {
  const size_t at = cf.find(name + ":");
  return std::stoul(cf.substr(at + name.size() + 1, 10));
}

TEST(CfHtml, HeaderOffsetsPointIntoTheText) {
  const std::string html = build_export_document(styled_fixture(), false);
  const std::string cf = build_cf_html(html);
  // Five lines of fixed length: each number has ten digits.
  const std::string lines[] = {"Version:1.0", "StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:"};
  size_t at = 0;
  for (const std::string& line : lines) {
    EXPECT_EQ(cf.substr(at, line.size()), line);
    at += line.size() + (line == lines[0] ? 0 : 10);
    EXPECT_EQ(cf.substr(at, 2), "\r\n");
    at += 2;
  }
  EXPECT_EQ(at, 105u);
  const size_t start_html = offset_of(cf, "StartHTML"), end_html = offset_of(cf, "EndHTML");
  const size_t start_fragment = offset_of(cf, "StartFragment"), end_fragment = offset_of(cf, "EndFragment");
  EXPECT_EQ(cf.substr(start_html), html);
  EXPECT_EQ(end_html, cf.size());
  const std::string fragment = cf.substr(start_fragment, end_fragment - start_fragment);
  EXPECT_TRUE(fragment.starts_with("<pre><span")) << fragment;
  EXPECT_TRUE(fragment.ends_with("</span></pre>")) << fragment;
}

TEST(CfHtml, WithoutMarkersTheFragmentIsTheWholeHtml) {
  const std::string cf = build_cf_html("<b>x</b>");
  EXPECT_EQ(cf,
            "Version:1.0\r\nStartHTML:0000000105\r\nEndHTML:0000000113\r\nStartFragment:0000000105\r\n"
            "EndFragment:0000000113\r\n<b>x</b>");
  // The first start mark and the last end mark.
  const std::string two = build_cf_html("<!--StartFragment-->a<!--EndFragment--><!--StartFragment-->b<!--EndFragment-->");
  EXPECT_EQ(offset_of(two, "StartFragment"), 105u + 20);
  EXPECT_EQ(offset_of(two, "EndFragment"), 105u + 20 + 1 + 18 + 20 + 1);
}

}  // namespace
}  // namespace pellucor
