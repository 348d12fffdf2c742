// Matching tags, closing tags and delimited spans over plain texts.
#include "engine/src/tags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellucor {
namespace {

TEST(ScanTags, QuotedGreaterThanStaysInTheAttribute) {
  const std::string text = "<a href='x>y'>link</a>";
  const std::vector<Tag> tags = scan_tags(text, "html");
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].end, 14u);
  EXPECT_EQ(tags[0].attributes, (std::vector<ByteRange>{{3, 13}}));
  EXPECT_TRUE(tags[0].paired);
  EXPECT_EQ(tags[0].partner, 1u);
  EXPECT_EQ(tags[1].partner, 0u);
  EXPECT_TRUE(tags[1].attributes.empty());
}

TEST(ScanTags, UnfinishedTagIsAbandonedAtTheNextLessThan) {
  const std::vector<Tag> tags = scan_tags("<p class=x <b>bold</b>", "html");
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].start, 11u);
  EXPECT_TRUE(tags[0].paired);
}

TEST(ScanTags, CommentsAndOtherConstructs) {
  EXPECT_TRUE(scan_tags("<!-- <b> -->", "xml").empty());
  EXPECT_EQ(scan_tags("<b></b><!-- <i>", "xml").size(), 2u);  // unterminated comment ends the scan
  EXPECT_EQ(scan_tags("<![CDATA[<x>]]><?pi <y>?><!DOCTYPE z><q/>", "xml").size(), 1u);
  EXPECT_EQ(scan_tags("<% <x> %><y/>", "asp").size(), 1u);
  EXPECT_EQ(scan_tags("<% <x> %><y/>", "asp")[0].start, 9u);
  EXPECT_EQ(scan_tags("<% <x> %><y/>", "html")[0].start, 3u);  // no server blocks in html
  EXPECT_TRUE(scan_tags("<b></b>", "cpp").empty());
}

TEST(ScanTags, LetterCaseByLanguage) {
  const std::vector<Tag> html = scan_tags("<DIV></div>", "html");
  ASSERT_EQ(html.size(), 2u);
  EXPECT_TRUE(html[0].paired);
  const std::vector<Tag> xml = scan_tags("<DIV></div>", "xml");
  ASSERT_EQ(xml.size(), 2u);
  EXPECT_FALSE(xml[0].paired);
  EXPECT_FALSE(xml[1].paired);
}

TEST(ScanTags, OverlappingElementsPairByName) {
  const std::vector<Tag> tags = scan_tags("<a><b></a></b>", "xml");
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].partner, 2u);
  EXPECT_EQ(tags[1].partner, 3u);
}

TEST(ScanTagAttributes, NamesWithoutValuesAreSkipped) {
  const std::string text = "<input disabled a = \"1 2\" b=c d= e=\"open>";
  const std::vector<ByteRange> attrs = scan_tag_attributes(text, 6, text.size() - 1);
  ASSERT_EQ(attrs.size(), 3u);
  EXPECT_EQ(text.substr(attrs[0].first, attrs[0].second - attrs[0].first), "a = \"1 2\"");
  EXPECT_EQ(text.substr(attrs[1].first, attrs[1].second - attrs[1].first), "b=c");
  EXPECT_EQ(text.substr(attrs[2].first, attrs[2].second - attrs[2].first), "d= e=\"open");
}

TEST(TagHighlight, SelfClosingTagIsItsOwnPair) {
  const std::vector<Tag> tags = scan_tags("x<br/>y", "html");
  const TagHighlight h = find_tag_highlight(tags, 3);
  EXPECT_FALSE(h.pair);
  EXPECT_EQ(h.ranges, (std::vector<ByteRange>{{1, 6}}));
}

TEST(TagHighlight, AttributesSplitTheOpeningTag) {
  const std::string text = "<div id=a>x</div>";
  const std::vector<Tag> tags = scan_tags(text, "html");
  const TagHighlight h = find_tag_highlight(tags, 6);  // on the attribute name
  EXPECT_TRUE(h.pair);
  EXPECT_EQ(h.ranges, (std::vector<ByteRange>{{0, 4}, {9, 10}, {11, 17}}));
  EXPECT_EQ(h.attributes, (std::vector<ByteRange>{{5, 9}}));
  EXPECT_EQ(h.open_start, 0u);
  EXPECT_EQ(h.close_last, 16u);
  // From the closing tag the same ranges come back.
  EXPECT_EQ(find_tag_highlight(tags, 13).ranges, h.ranges);
}

TEST(TagHighlight, AdjacentTagsMerge) {
  const std::vector<Tag> tags = scan_tags("<b></b>", "html");
  const TagHighlight h = find_tag_highlight(tags, 1);
  EXPECT_EQ(h.ranges, (std::vector<ByteRange>{{0, 7}}));
}

TEST(TagHighlight, CaretMustBeInsideAPairedTag) {
  const std::vector<Tag> tags = scan_tags("<b>x</b><i>", "html");
  EXPECT_TRUE(find_tag_highlight(tags, 0).ranges.empty());   // before the "<"
  EXPECT_TRUE(find_tag_highlight(tags, 3).ranges.empty());   // in the text
  EXPECT_FALSE(find_tag_highlight(tags, 3).pair);
  EXPECT_TRUE(find_tag_highlight(tags, 9).ranges.empty());   // unpaired <i>
  EXPECT_FALSE(find_tag_highlight(tags, 3 - 1).ranges.empty());  // on the ">" of <b>
  EXPECT_TRUE(find_tag_highlight({}, 0).ranges.empty());
}

TEST(ClosingTag, ForTheTagJustClosed) {
  const struct {
    const char* text;
    bool html;
    std::optional<std::string> expected;
  } cases[] = {
      {"<Item>", true, "</Item>"},
      {"<br>", true, std::nullopt},
      {"<BR>", true, std::nullopt},
      {"<br>", false, "</br>"},
      {"<a href=\"x\">", true, "</a>"},
      {"<x/>", false, std::nullopt},
      {"<!-- c -->", false, std::nullopt},
      {"<>", false, std::nullopt},
      {"</p>", false, std::nullopt},
      {"<?xml?>", false, std::nullopt},
      {"text>", false, std::nullopt},
      {"<!doctype html>", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string_view text = c.text;
    EXPECT_EQ(closing_tag_for(text, text.size(), c.html), c.expected) << c.text;
  }
  EXPECT_EQ(closing_tag_for("<p>", 0, false), std::nullopt);
  EXPECT_EQ(closing_tag_for("<p>x", 4, false), std::nullopt);
}

TEST(DelimitedSpan, InnermostPairAroundThePosition) {
  const std::string text = "f(a(b)c)";
  EXPECT_EQ(find_delimited_span(text, 6, '(', ')'), (ByteRange{2, 7}));  // at "c": a(b)c
  EXPECT_EQ(find_delimited_span(text, 4, '(', ')'), (ByteRange{4, 5}));
  EXPECT_EQ(find_delimited_span(text, 0, '(', ')'), std::nullopt);
  EXPECT_EQ(find_delimited_span(text, 99, '(', ')'), std::nullopt);
}

TEST(DelimitedSpan, QuotesAndEscapes) {
  const std::string text = "say \"a \\\" b\" now";
  EXPECT_EQ(find_delimited_span(text, 7, '"', '"'), (ByteRange{5, 11}));  // the escaped quote does not count
  EXPECT_EQ(find_delimited_span(text, 4, '"', '"'), (ByteRange{5, 4}));  // on the quote itself
  EXPECT_EQ(find_delimited_span(text, 14, '"', '"'), std::nullopt);
  EXPECT_EQ(find_delimited_span("a|b\\|c|d", 3, '|', '|'), (ByteRange{2, 4}));  // no escapes for other characters
  EXPECT_EQ(find_delimited_span("«uno» dos", 3, U'«', U'»'), (ByteRange{2, 5}));
}

// Past the most tags a scan keeps, edits before the last one kept push it out
// or let the next one in, and edits after it change nothing; with the
// checkpoints far apart and close together, and with a comment and a quote
// left open to the end, changed far inside and closed again.
TEST(TagIndex, EditsAroundTheMostTagsKeptGiveWhatAWholeScanGives) {
  for (const size_t spacing : {tag_checkpoint_spacing, size_t{64}}) {
    std::string text = "<r>";
    for (size_t n = 0; n < max_scanned_tags + 3; ++n) text += n % 2 ? "<b/>" : "<a></a>";
    const auto read = [&](size_t from, size_t to) { return std::string_view(text).substr(from, to - from); };
    TagIndex index = index_tags(read, text.size(), "xml", spacing);
    struct Edit {
      size_t at, removed;
      std::string inserted;
      bool at_last_kept = false;  // `at` counts from the start of the last tag kept
    };
    const size_t beyond = text.size() - 10;
    const Edit edits[] = {
        {3, 0, "<c>"},           // one tag more before: the last one kept drops out
        {3, 3, ""},              // and back
        {3, 7, ""},              // <a></a> gone: two more come in
        {beyond, 0, "<d>"},      // after the last tag kept
        {0, 0, "<e/>", true},    // just before it: it drops out
        {0, 4, "", true},
        {10, 0, "<!--"},         // a comment left open: no tag after it
        {5000, 0, "x"},          // inside it, far on
        {10, 4, ""},
        {3, 0, "<q a=\""},       // a quote left open: no tag after it either
        {5000, 0, "\">"},        // closed far on: the tags after it come back
        {5000, 2, ""},
        {3, 6, ""},
        {0, 3, "<r x='>'>"},     // the first tag changed
    };
    for (Edit e : edits) {
      if (e.at_last_kept) e.at += index.tags.back().start;
      text.replace(e.at, e.removed, e.inserted);
      update_tag_index(index, read, text.size(), e.at, e.removed, e.inserted.size());
      const std::vector<Tag> whole = scan_tags(text, "xml");
      ASSERT_EQ(index.tags.size(), whole.size()) << spacing << ": " << e.at << " " << e.inserted;
      for (size_t i = 0; i < whole.size(); ++i) {
        ASSERT_EQ(index.tags[i].start, whole[i].start) << spacing << ": " << e.at << " " << e.inserted << " tag " << i;
        ASSERT_EQ(index.tags[i].end, whole[i].end) << spacing << ": " << e.at << " " << e.inserted << " tag " << i;
      }
      for (const size_t caret : {size_t{1}, size_t{12}, size_t{5001}, text.size() / 2}) {
        const TagHighlight a = find_tag_highlight(index, read, caret), b = find_tag_highlight(whole, caret);
        EXPECT_EQ(a.ranges, b.ranges) << spacing << ": " << e.at << " " << e.inserted << " caret " << caret;
        EXPECT_EQ(a.attributes, b.attributes) << spacing << ": " << e.at << " " << e.inserted << " caret " << caret;
      }
    }
  }
}

}  // namespace
}  // namespace pellucor
