/*
 * Checks the path from raw matches to the rendered history of searches. Matches go through a
 * HitCollector into a SearchGroup, append_result_file closes each file, and add_search_group puts
 * the group into a SearchResults and renders its text, styles, folds, lines and spans. Later tests
 * work on that rendered form by line number or byte position: removing, copying, and stepping
 * between matches. Newer groups stand before older ones, so line and span indexes count from the
 * newest group.
 */
#include "src/results.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellucor {
namespace {

constexpr uint32_t kNormal = 0;

// Feeds the matches of `needle` in `text` to a collector, then appends the file.
void collect(SearchGroup& g, std::string_view text, std::string_view needle, std::string display,
             const std::set<uint64_t>* filter = nullptr) {
  // A null filter lets matches on any line through; an empty set lets none through.
  HitCollector c(g, text, filter);
  // The search goes on behind the end of the last match, so matches never overlap. The needle must
  // not be empty, or the position would not advance.
  for (size_t p = text.find(needle); p != std::string_view::npos; p = text.find(needle, p + needle.size()))
    if (!collect_hit(c, text.size(), p, p + needle.size())) break;
  ResultFile f;
  f.display = std::move(display);
  // The name has been moved into f.display by now, so the path has to be built from there and not
  // from the parameter.
  f.path = "/x/" + f.display;
  append_result_file(c, std::move(f));
}

SearchResults render_one(SearchGroup g) {
  SearchResults r;
  add_search_group(r, std::move(g), false);
  return r;
}

TEST(CollectHit, LineNumbersFollowTheEditor) {
  SearchGroup g = new_search_group("x", kNormal, false, false, false);
  const std::string text = "x\rx\nx\r\nx";
  collect(g, text, "x", "f");
  ASSERT_EQ(g.files.size(), 1u);
  std::vector<uint64_t> lines;
  for (const auto& h : g.files[0].hits) lines.push_back(h.line);
  EXPECT_EQ(lines, (std::vector<uint64_t>{1, 2, 3, 4}));  // CR, LF and CR LF each end one line
  EXPECT_EQ(g.files[0].hits[2].text, "x");
  // The lines start at 0, 2, 4 and 7: the CR LF at bytes 5 and 6 moves the count by one line, not
  // two.
  EXPECT_EQ(g.files[0].hits[3].line_start, 7u);
}

// Long runs of each line end before, between and after the hits, so that the
// line count goes through many blocks at a time; the width of the numbers is
// that of the file's last line.
TEST(CollectHit, LineNumbersOverLongRunsOfLineEnds) {
  const auto repeat = [](std::string_view s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text;
    std::vector<uint64_t> lines;
    uint64_t width;
  };
  const std::vector<Case> cases{
      {repeat("line\n", 5000) + "x", {5001}, 4},
      {"x" + repeat("\n", 70000), {1}, 5},
      {repeat("\r\n", 2000) + "x" + repeat("ab\r", 300) + "x\r\n", {2001, 2301}, 4},
      {repeat("\r", 17) + "x" + repeat("\n", 4200) + "x" + repeat("\n", 4081) + "x", {18, 4218, 8299}, 4},
      {repeat("a", 40) + "\r" + repeat("b", 40) + "\n" + repeat("c", 40) + "x", {3}, 1},
  };
  for (const auto& c : cases) {
    SearchGroup g = new_search_group("x", kNormal, false, false, false);
    collect(g, c.text, "x", "f");
    ASSERT_EQ(g.files.size(), 1u);
    std::vector<uint64_t> lines;
    // Line numbers alone could be right while the offsets are off, so the stored text is also
    // compared with the source at line_start, which must be 0 or follow a line end.
    for (const auto& h : g.files[0].hits) {
      lines.push_back(h.line);
      EXPECT_EQ(h.text.find_first_of("\r\n"), std::string::npos);
      EXPECT_EQ(c.text.compare(h.line_start, h.text.size(), h.text), 0);
      EXPECT_TRUE(h.line_start == 0 || c.text[h.line_start - 1] == '\n' || c.text[h.line_start - 1] == '\r');
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(g.files[0].width, c.width);
  }
}

TEST(CollectHit, OneEntryPerLine) {
  for (bool one : {true, false}) {
    SearchGroup g = new_search_group("a", kNormal, false, one, false);
    collect(g, "a a a\n", "a", "f");
    const auto& hits = g.files[0].hits;
    EXPECT_EQ(hits.size(), one ? 1u : 3u);
    // The group's count is of matches, not of entries, so the file line says 3 hits in both modes.
    EXPECT_EQ(g.hits, 3u);
    SearchResults r = render_one(g);
    EXPECT_NE(r.text.find("  f (3 hits)\r\n"), std::string::npos) << r.text;
    // Copying every line yields the found line once.
    EXPECT_EQ(copy_result_lines(r, 0, r.lines.size() - 1), "a a a\r\n");
  }
}

TEST(CollectHit, LongLinesAreCut) {
  std::string line(3000, 'y');
  line.replace(10, 1, "x");
  line.replace(2500, 1, "x");
  // Three bytes replace three, so the line keeps its 3,000 bytes and the match at 2500 stays in
  // place. The character covers bytes 2046 to 2048; a cut at 2048 would split it, so the kept text
  // ends before it, at 2046 bytes.
  line.replace(2046, 3, "\xE2\x82\xAC");  // a character across the 2,048-byte mark
  SearchGroup g = new_search_group("x", kNormal, false, true, false);
  collect(g, line, "x", "f");
  const auto& hits = g.files[0].hits;
  ASSERT_EQ(hits.size(), 2u);  // the stored text does not reach the second match
  EXPECT_EQ(hits[0].text.size(), 2046u);
  SearchResults r = render_one(g);
  ASSERT_EQ(r.spans.size(), 2u);
  for (size_t i = 0; i < r.lines.size(); ++i) {
    // A rendered line runs up to the start of the next one, so the length checked here includes
    // its prefix, the " ..." mark and the line end.
    const size_t end = i + 1 < r.lines.size() ? r.lines[i + 1].start : r.text.size();
    EXPECT_LT(end - r.lines[i].start, 2048u);
  }
  // The second hit line keeps no match style: its range is clipped to an
  // empty range at the end of the kept text.
  EXPECT_EQ(r.spans[1].rendered_start, r.spans[1].rendered_end);
  EXPECT_NE(r.text.find(" ...\r\n"), std::string::npos);
}

TEST(CollectHit, LineFilter) {
  SearchGroup g = new_search_group("a", kNormal, false, false, false);
  const std::set<uint64_t> lines{2};
  collect(g, "a\na\na\n", "a", "f", &lines);
  ASSERT_EQ(g.files[0].hits.size(), 1u);
  EXPECT_EQ(g.files[0].hits[0].line, 2u);
  const std::set<uint64_t> none;
  collect(g, "a\n", "a", "g", &none);
  EXPECT_EQ(g.files.size(), 1u);
  // The second file had no hit that passed the filter: it is left out of the group's files but
  // still counts as searched.
  EXPECT_EQ(g.files_searched, 2u);
}

TEST(CollectHit, GroupLimit) {
  SearchGroup g = new_search_group("a", kNormal, false, false, false);
  // Starting two below the limit, the four matches of "aaaa" would go two past it; the count has
  // to stop exactly at the limit.
  g.hits = kGroupHitLimit - 2;
  collect(g, "aaaa", "a", "f");
  EXPECT_TRUE(g.limit_reached);
  EXPECT_EQ(g.hits, kGroupHitLimit);
  EXPECT_NE(group_header_line(g).find(" [limit reached]"), std::string::npos);
}

TEST(Render, TextStylesFoldsAndMap) {
  SearchGroup g = new_search_group("ab", kNormal, false, true, false);
  g.files_searched = 0;
  std::string text;
  for (int i = 1; i < 10; ++i) text += "-\n";
  text += "xab\n";
  collect(g, text, "ab", "f.txt");
  SearchResults r = render_one(g);
  const std::string expected =
      "Search \"ab\" (1 hit in 1 file of 1 searched) [Normal]\r\n"
      "  f.txt (1 hit)\r\n"
      "\tLine 10: xab\r\n";
  EXPECT_EQ(r.text, expected);
  ASSERT_EQ(r.styles.size(), r.text.size());
  const size_t hit = r.text.find("\tLine");
  EXPECT_EQ(r.styles.substr(0, hit).find_first_not_of('\1'), r.text.find("  f.txt"));
  // Offsets into "\tLine 10: xab": the number begins at 6, the line's own text at 10 and the match
  // at 11.
  EXPECT_EQ(r.styles[hit + 6], kStyleLineNumber);
  // The length is passed because the string begins with a NUL, which would otherwise end it at
  // once. The "x" has style 0 and the two matched bytes style 4.
  EXPECT_EQ(r.styles.substr(hit + 10, 3), std::string("\0\4\4", 3));
  // One level for each rendered line, and a closing one for the empty line after the last line
  // end.
  EXPECT_EQ(r.fold_levels, (std::vector<uint32_t>{kFoldGroup, kFoldFile, kFoldHit, kFoldEnd}));
  ASSERT_EQ(r.spans.size(), 1u);
  EXPECT_EQ(r.spans[0], (ResultSpan{19, 21, hit + 11, hit + 13, 2, 9}));
  EXPECT_EQ(r.lines[2], (ResultLine{0, 0, 0, hit}));
  EXPECT_TRUE(r.folded_lines.empty());
}

TEST(Render, LineNumbersAlignToTheWidth) {
  SearchGroup g = new_search_group("q", kNormal, true, true, false);
  std::string text = "q\n";
  // The last line feed opens a thirteenth line, so numbers are two wide and the 1 gets a space in
  // front.
  for (int i = 0; i < 11; ++i) text += "-\n";
  collect(g, text, "q", "f");
  SearchResults r = render_one(g);
  EXPECT_NE(r.text.find("\tLínea  1: q\r\n"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("  f (1 coincidencias)\r\n"), std::string::npos);
}

TEST(Render, DisplayNamesAndOlderGroupsFolded) {
  SearchResults r;
  SearchGroup a = new_search_group("a", kNormal, false, false, false);
  // The explicit length of 8 keeps the NUL in the name. NUL, LF and CR each come out as a space
  // while the tab stays, which leaves two spaces before the count.
  collect(a, "a", "a", std::string("t\tn\0l\nr\r", 8));
  add_search_group(r, a, false);
  add_search_group(r, a, false);
  EXPECT_NE(r.text.find("  t\tn l r  (1 hit)"), std::string::npos);
  EXPECT_EQ(r.folded_lines, (std::vector<size_t>{3}));
}

TEST(Header, Wording) {
  struct Case {
    uint32_t flags;
    bool spanish, selection;
    uint64_t hits, files, searched, skipped;
    bool filter, limit;
    std::string expected;
  };
  const Case cases[] = {
      {0x00000000, false, false, 1, 1, 1, 0, false, false, "Search \"a\nb\" (1 hit in 1 file of 1 searched) [Normal]"},
      {0x01000101, false, false, 1234, 2, 3, 0, false, false,
       "Search \"a\nb\" (1,234 hits in 2 files of 3 searched) [Extended: Case/Word]"},
      {0x02010000, false, true, 2, 1, 1, 4, false, true,
       "Search \"a\nb\" (2 hits in 1 selection of 1 searched) [RegEx.] [limit reached] [4 skipped]"},
      {0x02000001, true, false, 2, 1, 5, 0, true, false,
       "Buscar \"a\nb\" (Hay 2 coincidencia(s) en 1 archivo(s) de 5 búsqueda(s)) [RegEx: Mayúsculas - Minúsculas]"
       " - Modo de filtro: mostrar solo los resultados buscados"},
      {0x01000100, true, true, 2, 2, 2, 1, false, true,
       "Buscar \"a\nb\" (Hay 2 coincidencias en 2 selecciones de 2 búsquedas) [Extendido: Palabra]"
       " [límite alcanzado] [1 omitidos]"},
  };
  for (const auto& c : cases) {
    SearchGroup g = new_search_group("a\r\nb", c.flags, c.spanish, false, c.selection);
    g.hits = c.hits;
    // The header takes its file count from the size of this list, so empty entries are enough.
    g.files.resize(c.files);
    g.files_searched = c.searched;
    g.skipped = c.skipped;
    g.line_filter = c.filter;
    g.limit_reached = c.limit;
    std::string expected = c.expected;
    expected.erase(expected.find('\n'), 1);  // the query's line break is dropped
    EXPECT_EQ(group_header_line(g), expected);
  }
  SearchGroup one = new_search_group("a", 0, false, false, false);
  one.hits = 1;
  EXPECT_EQ(results_title_text(one), "Search results - (1 hit)");
  // The language is read from the group when the title is made, so changing it afterwards takes
  // effect.
  one.spanish = true;
  one.hits = 7;
  EXPECT_EQ(results_title_text(one), "Encontrar resultados - (7 coincidencias)");
}

TEST(FormatThousands, Groups) {
  EXPECT_EQ(format_thousands(0), "0");
  EXPECT_EQ(format_thousands(999), "999");
  // A separator comes only once a fourth digit exists: 999 has none, 1000 has one.
  EXPECT_EQ(format_thousands(1000), "1,000");
  EXPECT_EQ(format_thousands(1234567), "1,234,567");
}

TEST(History, TrimsToItsLimits) {
  SearchResults r;
  for (int i = 0; i < 101; ++i) add_search_group(r, new_search_group(std::to_string(i), 0, false, false, false), false);
  EXPECT_EQ(r.groups.size(), 100u);
  EXPECT_EQ(r.groups.back().query, "1");  // the oldest went
  clear_search_results(r);
  for (int i = 0; i < 3; ++i) {
    SearchGroup g = new_search_group("g" + std::to_string(i), 0, false, false, false);
    // Trimming goes by the group's hit count, not by stored entries. Three groups would hold
    // 240,000 hits, so the oldest goes and two with 160,000 remain.
    g.hits = 80000;
    add_search_group(r, g, false);
  }
  EXPECT_EQ(r.groups.size(), 2u);
  SearchGroup huge = new_search_group("huge", 0, false, false, false);
  huge.hits = 300000;
  add_search_group(r, huge, false);
  ASSERT_EQ(r.groups.size(), 1u);  // the newest stays even alone past the limit
  EXPECT_EQ(r.groups[0].query, "huge");
  add_search_group(r, new_search_group("p", 0, false, false, false), true);
  EXPECT_EQ(r.groups.size(), 1u);
}

TEST(RemoveResultLine, AdjustsCounts) {
  SearchResults r;
  SearchGroup g = new_search_group("a", 0, false, false, false);
  collect(g, "a\na", "a", "f1");
  collect(g, "a", "a", "f2");
  add_search_group(r, g, false);
  ASSERT_EQ(r.groups[0].hits, 3u);
  remove_result_line(r, 2);  // the first hit line of f1
  EXPECT_EQ(r.groups[0].hits, 2u);
  remove_result_line(r, 2);  // f1's last hit: the file goes with it
  EXPECT_EQ(r.groups[0].hits, 1u);
  EXPECT_EQ(r.groups[0].files.size(), 1u);
  EXPECT_EQ(r.groups[0].files_searched, 2u);  // searched files stay
  EXPECT_NE(r.text.find("(1 hit in 1 file of 2 searched)"), std::string::npos);
  remove_result_line(r, 99);
  remove_result_line(r, 0);
  EXPECT_TRUE(r.groups.empty());
  EXPECT_EQ(r.fold_levels, (std::vector<uint32_t>{kFoldEnd}));
}

TEST(CopyAndSelect, Ranges) {
  SearchResults r;
  SearchGroup g = new_search_group("a", 0, false, true, false);
  collect(g, "1a\n2a", "a", "f1");
  collect(g, "3a", "a", "f2");
  add_search_group(r, g, false);
  // lines: 0 header, 1 f1, 2 1a, 3 2a, 4 f2, 5 3a
  EXPECT_EQ(copy_result_lines(r, 1, 1), "1a\r\n2a\r\n");          // a file line: its file
  EXPECT_EQ(copy_result_lines(r, 0, 0), "1a\r\n2a\r\n3a\r\n");    // a header: its group
  // Only the source text is copied, without file lines or "Line" prefixes. An end past the last
  // line is cut back to it, and a range whose end lies before its start gives nothing.
  EXPECT_EQ(copy_result_lines(r, 3, 99), "2a\r\n3a\r\n");
  EXPECT_EQ(copy_result_lines(r, 4, 3), "");
  auto files = selected_result_files(r, 2, 5);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].display, "f1");
  EXPECT_EQ(*files[1].path, "/x/f2");
}

TEST(DistinctFiles, MergesLinesAcrossGroups) {
  SearchResults r;
  SearchGroup g1 = new_search_group("a", 0, false, true, false);
  collect(g1, "a\n-\na", "a", "f");
  SearchGroup g2 = new_search_group("b", 0, false, true, false);
  collect(g2, "-\nb", "b", "f");
  // A second collector on the same group adds another file to it. This one is an open document
  // without a path, so it is told apart by its document number.
  HitCollector c(g2, "b", nullptr);
  ASSERT_TRUE(collect_hit(c, 1, 0, 1));
  ResultFile doc;
  doc.display = "new 1";
  doc.document = 7;
  append_result_file(c, doc);
  add_search_group(r, g1, false);
  add_search_group(r, g2, false);
  auto files = distinct_result_files(r);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].target.path, "/x/f");
  EXPECT_EQ(files[0].lines, (std::set<uint64_t>{1, 2, 3}));
  EXPECT_EQ(files[1].target.document, 7u);
}

TEST(Spans, AtPositionAndAdjacent) {
  SearchResults r;
  SearchGroup old_group = new_search_group("a", 0, false, true, false);
  collect(old_group, "a", "a", "old");
  add_search_group(r, old_group, false);
  SearchGroup g = new_search_group("a", 0, false, true, false);
  collect(g, "a a\na", "a", "f");
  add_search_group(r, g, false);
  ASSERT_EQ(r.spans.size(), 4u);  // three in the new group, one in the old
  const ResultSpan s0 = r.spans[0], s1 = r.spans[1], s2 = r.spans[2];
  // The position lies behind both matches of "a a", and the second is the closer one.
  EXPECT_EQ(span_at_position(r, s1.rendered_end + 1), 1u);  // nearest on its line
  EXPECT_EQ(span_at_position(r, 0), std::nullopt);          // header line: no spans
  EXPECT_EQ(span_at_position(r, r.text.size()), std::nullopt);
  EXPECT_EQ(adjacent_span(r, false, 0, 0), 0u);
  r.current = 0;
  EXPECT_EQ(adjacent_span(r, false, s0.rendered_start, s0.rendered_end), 1u);
  // Stepping back from the first span gives 2, the last of the same group, and not 3, which
  // belongs to the older group.
  EXPECT_EQ(adjacent_span(r, true, s0.rendered_start, s0.rendered_end), 2u);  // wraps within the group
  r.current = 2;
  EXPECT_EQ(adjacent_span(r, false, s2.rendered_start, s2.rendered_end), 0u);
  // On the collapsed older group the steps stay inside it.
  const size_t old_header = r.lines[r.folded_lines[0]].start;
  // The current span is still 2, in the newer group, but the position passed in decides which
  // group is stepped through. The older group has a single span, so both directions lead to it.
  EXPECT_EQ(adjacent_span(r, false, old_header, old_header), 3u);
  EXPECT_EQ(adjacent_span(r, true, old_header, old_header), 3u);
}

TEST(ResultFileForDocument, DisplayForm) {
  ResultFile with_path = result_file_for_document(3, std::string("/tmp/a\xFF.txt"), "a.txt");
  // The byte FF is not valid UTF-8 and is shown as the replacement character, three bytes long.
  // When there is a path, the display is the path and not the name passed as the last argument.
  EXPECT_EQ(with_path.display, "/tmp/a\xEF\xBF\xBD.txt");
  EXPECT_EQ(with_path.document, 3u);
  ResultFile untitled = result_file_for_document(4, std::nullopt, "new 1");
  EXPECT_EQ(untitled.display, "new 1");
  EXPECT_FALSE(untitled.path);
}

}  // namespace
}  // namespace pellucor
