#include "src/scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "src/encodings.h"
#include "src/file_io.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Memory-backed when there is such a folder: one test makes 100,001 files.
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/pellucor-scan-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = fs::canonical(tmpl).string();
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string put(const std::string& rel, std::string_view bytes) {
    const fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  std::string at(const std::string& rel) const { return (fs::path(root_) / rel).string(); }
  std::vector<std::string> rel(const std::vector<std::string>& paths) const {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(p.substr(root_.size() + 1));
    return out;
  }
  std::vector<std::string> walk(std::string_view filter, bool subfolders, bool hidden, size_t limit = kScanListLimit) {
    auto f = parse_file_filters(filter);
    EXPECT_TRUE(f);
    return rel(scan_folder_files({root_}, *f, subfolders, hidden, limit));
  }

  FindInFilesJob job(std::string query, std::string filter = "*") {
    FindInFilesJob j;
    j.group = new_search_group(std::move(query), 0, false, true, false);
    j.filter_text = std::move(filter);
    j.scope = FolderScope{root_, true, false};
    return j;
  }

  ScanOutcome run(FindInFilesJob j) {
    ScanProgress progress;
    ScanChannel channel;
    return scan_for_matches(std::move(j), progress, channel);
  }

  // A search whose group can take three more matches, each match a hit line.
  ScanOutcome run_with_room_for_three_matches(std::string query) {
    FindInFilesJob j = job(std::move(query));
    j.group.one_entry_per_line = false;
    j.group.hits = kGroupHitLimit - 3;
    return run(std::move(j));
  }

  // What one pass in list order gives: each file read whole and searched
  // into `group`, up to the group's limit.
  void search_each_file_whole(const SearchMatcher& matcher, SearchGroup& group) {
    for (const std::string& path : walk("*", true, false)) {
      if (group.limit_reached) break;  // the scan reads no file after the limit
      const auto text = read_file_for_search(at(path), true, false, nullptr);
      if (!text) {
        ++group.skipped;
        continue;
      }
      ResultFile file;
      file.display = at(path);
      file.path = at(path);
      ASSERT_TRUE(collect_file_hits(matcher, *text, group, std::move(file), 0, text->size()));
    }
  }

  static void expect_same_group(const SearchGroup& got, const SearchGroup& expected, const std::string& where) {
    EXPECT_EQ(got.files, expected.files) << where;
    EXPECT_EQ(got.hits, expected.hits) << where;
    EXPECT_EQ(got.limit_reached, expected.limit_reached) << where;
    EXPECT_EQ(got.files_searched, expected.files_searched) << where;
    EXPECT_EQ(got.skipped, expected.skipped) << where;
  }

  std::string root_;
};

TEST_F(ScannerTest, WalkOrderDepthAndHiddenFolders) {
  put("b.txt", "x");
  put("a.txt", "x");
  put("A.txt", "x");
  put("a-b/z.txt", "x");
  put("a/z.txt", "x");
  put(".hidden.txt", "x");
  put(".git/config.txt", "x");
  put("sub/deep/f.txt", "x");
  put("sub/g.log", "x");
  // Sorted component by component, bytes compared: "a/z" before "a-b/z".
  EXPECT_EQ(walk("*.txt", true, false),
            (std::vector<std::string>{".hidden.txt", "A.txt", "a/z.txt", "a-b/z.txt", "a.txt", "b.txt",
                                      "sub/deep/f.txt"}));
  EXPECT_EQ(walk("*.txt", false, false), (std::vector<std::string>{".hidden.txt", "A.txt", "a.txt", "b.txt"}));
  auto with_hidden = walk("*.txt", true, true);
  EXPECT_NE(std::find(with_hidden.begin(), with_hidden.end(), ".git/config.txt"), with_hidden.end());
  EXPECT_EQ(walk("*", true, false, 3).size(), 3u);
  std::atomic<bool> cancel{true};
  auto f = parse_file_filters("*");
  ASSERT_TRUE(f);
  EXPECT_TRUE(walk_folder_filtered({root_}, *f, true, false, kScanListLimit, &cancel).empty());
}

TEST_F(ScannerTest, WalkListsEveryFileOnceInComponentOrderWhateverItsName) {
  // Names with bytes that are not UTF-8, a line break, bytes below '/' and
  // shared prefixes; folders 40 deep; links to files and folders, and a loop.
  const std::vector<std::string> names = {"a",      "a-b",    "a.b",     "a\x01", "b\xFF\xFEz", "caf\xE9",
                                          "line\nbreak", "sp ace", "\xC3\xA9t\xC3\xA9", "Z",      "~"};
  for (const auto& folder : names)
    for (const auto& file : names) put(folder + "/" + file, "needle\n");
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "d" + std::to_string(i % 7) + "/";
  put(deep + "bottom", "needle\n");
  put(deep + "a\xFF", "needle\n");
  fs::create_symlink(at("a/a"), at("a/link-to-file"));
  fs::create_directory_symlink(at("a-b"), at("link-to-folder"));
  fs::create_directory_symlink(root_, at(deep + "loop"));

  // What a plain listing that never follows a link finds, sorted by the
  // components of each path.
  std::vector<std::vector<std::string>> listed;
  for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && !it->is_symlink()) {
      std::vector<std::string> parts;
      for (const auto& part : fs::relative(it->path(), root_)) parts.push_back(part.string());
      listed.push_back(parts);
    }
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected;
  for (const auto& parts : listed) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : "/") + part;
    expected.push_back(joined);
  }
  ASSERT_EQ(expected.size(), names.size() * names.size() + 2);
  EXPECT_EQ(walk("*", true, false), expected);

  // The scan searches the same files in the same order, each under its own
  // path and shown as the display form of that path.
  ScanOutcome o = run(job("needle"));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished) << o.error.es;
  std::vector<std::string> found;
  for (const auto& f : o.group.files) {
    found.push_back(*f.path);
    EXPECT_EQ(f.display, display_path(*f.path));
  }
  EXPECT_EQ(rel(found), expected);
  EXPECT_EQ(o.group.files_searched, expected.size());
}

TEST_F(ScannerTest, FolderExclusionsByDepth) {
  put("obj/a.c", "x");
  put("src/obj/b.c", "x");
  put("src/c.c", "x");
  EXPECT_EQ(walk("*.c !\\obj", true, false), (std::vector<std::string>{"src/c.c", "src/obj/b.c"}));
  EXPECT_EQ(walk("*.c !+\\obj", true, false), (std::vector<std::string>{"src/c.c"}));
  // The searched folder itself is never excluded.
  auto f = parse_file_filters("*.c !+\\obj");
  ASSERT_TRUE(f);
  EXPECT_EQ(rel(scan_folder_files({at("obj")}, *f, true, false, kScanListLimit)), (std::vector<std::string>{"obj/a.c"}));
}

TEST_F(ScannerTest, LinksFifosAndLoopsNeverBlockOrRepeat) {
  put("real/a.txt", "needle");
  fs::create_directory_symlink(at("real"), at("link"));
  fs::create_symlink(at("real/a.txt"), at("file-link.txt"));
  fs::create_directory_symlink(root_, at("real/loop"));
  ASSERT_EQ(mkfifo(at("pipe.txt").c_str(), 0600), 0);
  EXPECT_EQ(walk("*", true, true), (std::vector<std::string>{"real/a.txt"}));
  // A FIFO named directly is refused without waiting for a writer.
  EXPECT_EQ(read_file_for_search(at("pipe.txt"), true, false, nullptr), std::nullopt);
  EXPECT_EQ(read_file_for_search(at("file-link.txt"), true, false, nullptr), std::nullopt);
  EXPECT_EQ(read_file_for_search(at("real"), true, false, nullptr), std::nullopt);
  // A link given as the folder to search is no folder.
  FindInFilesJob j = job("needle");
  j.scope = FolderScope{at("link"), true, false};
  ScanOutcome o = run(std::move(j));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Failed);
  EXPECT_EQ(o.error, spanish_only("Seleccione un directorio válido."));
}

TEST_F(ScannerTest, ReadingDecodesAndSkips) {
  put("utf16.txt", std::string("\xFF\xFEn\0e\0e\0d\0l\0e\0", 14));
  put("utf16be.txt", std::string("\xFE\xFF\0n\0e\0e\0d\0l\0e", 14));
  put("bom.txt", "\xEF\xBB\xBFneedle");
  put("latin1.txt", "caf\xE9 needle");  // not UTF-8: decoded through the ANSI code page
  put("binary.txt", std::string("needle\0", 7));
  put("bad16.txt", std::string("\xFF\xFEn\0\x00\xD8", 6));  // an unpaired surrogate
  ScanOutcome o = run(job("needle"));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished) << o.error.es;
  std::vector<std::string> names;
  for (const auto& f : o.group.files) names.push_back(fs::path(*f.path).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"bom.txt", "latin1.txt", "utf16.txt", "utf16be.txt"}));
  EXPECT_EQ(o.group.skipped, 2u);
  EXPECT_EQ(o.group.files_searched, 4u);
  EXPECT_EQ(o.group.files[1].hits[0].text, "caf\xC3\xA9 needle");
}

// A scan passes over text that is not UTF-8 without detecting its encoding,
// and over large files block by block without keeping them, when the
// file's bytes lack what every match holds. Whatever the query,
// mode and ANSI code page, its results are those of searching each file's
// decoded text: hits, their lines and offsets, files searched and skipped.
TEST_F(ScannerTest, TextThatIsNotUtf8GivesWhatItsDecodedTextGives) {
  const std::string ascii_past_bound(131076 + 10, 'a');
  put("a/cp1252.txt", "Caf\xE9 needle\nreturn 0;\n\x80 euro NEEDLE\n");
  put("a/late.txt", ascii_past_bound + "\n\xE9t\xE9 needle\n");  // UTF-8 but past the detector's bound
  put("a/after.txt", "needle first\nna\xEFve\n");
  put("b/cp1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 needle \xEA\xEE\xF2\n");
  put("b/sjis.txt", "\x95\x5C needle \x83\x65\x83\x4C\x83\x58\x83\x67\n");  // a trail byte is '\'
  put("b/greek.txt", "\xAA needle\n");  // undefined in windows-1253
  put("c/utf16.txt", std::string("\xFF\xFEn\0e\0e\0d\0l\0e\0\xE9\0", 16));
  put("c/binary.bin", std::string("needle\xE9\0", 8));
  put("c/utf8.txt", "caf\xC3\xA9 needle\n");
  // Larger than a read block: a character and a match over the blocks' cuts,
  // no match at all, a NUL far in, UTF-16, and a byte that is not UTF-8 late.
  const std::string block(kScanReadBlock, 'a');
  put("d/big-utf8.txt", block.substr(1) + "\xC3\xA9" + block.substr(5) + "needle\n" + block);
  put("d/big-none.txt", block + "caf\xC3\xA9 n\xC3\xA9edle\n" + block + block);
  put("d/big-nul.txt", block + block + std::string(1, '\0') + "needle\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : block + "needle") utf16 += std::string{c, '\0'};
  put("d/big-utf16.txt", utf16);
  put("d/big-latin1.txt", block + block + "\xE9\nneedle\n");
  put("d/big-latin1-none.txt", block + "\xE9\n" + block);
  // Copies of one file, and files of one size that start alike and differ
  // in their code page's letters: the detector is asked once for each bytes.
  for (const char* copy : {"e/1/cp1251.txt", "e/2/cp1251.txt", "e/3/cp1251.txt"})
    put(copy, "\xCF\xF0\xE8\xE2\xE5\xF2 needle \xEA\xEE\xF2\n");
  const std::string start = "needle " + std::string(3000, 'n') + "\n";
  put("e/4/koi8.txt", start + "\xF0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2 needle\n");
  put("e/5/cp1251.txt", start + "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0 needle\n");
  put("e/6/koi8.txt", start + "\xF0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2 needle\n");
  // Not UTF-8, the run of the query only on ASCII lines: whole words there
  // or not, CR alone inside a line.
  put("f/needless.txt", "\xE9t\xE9\nneedless\n");
  put("f/cr.txt", "\xE9t\xE9\nneedles\rneedle\n");
  const struct {
    const char* query;
    uint32_t flags;
  } queries[] = {
      {"needle", search_flags(SearchMode::Normal, true, false, false)},
      {"NEEDLE", search_flags(SearchMode::Normal, false, false, false)},
      {"needle", search_flags(SearchMode::Normal, true, true, false)},
      {"zqx", search_flags(SearchMode::Normal, true, false, false)},
      {"\xC3\xA9", search_flags(SearchMode::Normal, false, false, false)},
      {"\\", search_flags(SearchMode::Normal, true, false, false)},
      {"\\bn\\w+", search_flags(SearchMode::Regex, false, false, false)},
      {"ne+dle", search_flags(SearchMode::Regex, true, false, false)},
      {"\\x{e9}t", search_flags(SearchMode::Regex, true, false, false)},
      {"af\\x{e9}", search_flags(SearchMode::Regex, true, false, false)},
      {"e\\x5c", search_flags(SearchMode::Extended, true, false, false)},
  };
  for (const std::uint16_t ansi : {1252, 1253, 932}) {
    set_ansi_code_page(ansi);
    for (const auto& q : queries) {
      auto matcher = compile_search_query(q.query, q.flags);
      ASSERT_TRUE(matcher) << q.query;
      FindInFilesJob j = job(q.query);
      j.group = new_search_group(q.query, q.flags, false, true, false);
      ScanOutcome o = run(std::move(j));
      ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished) << o.error.es;

      SearchGroup expected = new_search_group(q.query, q.flags, false, true, false);
      search_each_file_whole(*matcher, expected);
      const std::string where = std::string(q.query) + " with the ANSI code page " + std::to_string(ansi);
      expect_same_group(o.group, expected, where);
    }
  }
  set_ansi_code_page(std::nullopt);
}

// A file larger than a run is read a run of whole lines at a time when the
// search depends on each line alone: the hits, their places, the line
// numbers and their width, the files skipped and the printed lines are
// those of the whole text, whatever falls on a cut.
TEST_F(ScannerTest, LargeFilesReadInRunsGiveWhatTheWholeTextGives) {
  const std::string filler(kScanRun - 9, 'f');
  std::string cuts;  // matches on both sides of each cut, CR LF ends across them
  for (int i = 0; i < 5; ++i) cuts += filler.substr(0, filler.size() - 40 * i) + " needle\r\nneedle x\r\n";
  std::string numbered;  // 12,000 lines: the width is that of the last number
  for (int i = 0; i < 12000; ++i) numbered += i % 3000 == 7 ? "a needle here\n" : "plain line of text\n";
  put("a/cuts.txt", cuts);
  put("a/numbered.txt", numbered);
  put("a/long-line.txt", std::string(3 * kScanRun, 'l') + " needle\nneedle\n");
  put("a/cr-only.txt", std::string(2 * kScanRun, 'c') + "\rneedle\r" + std::string(kScanRun, 'c') + "\rneedle\r");
  // Matches past the text a hit line shows: several hit lines of one line.
  const std::string wide(3000, 'w');
  put("a/wide.txt", filler + "\nneedle " + wide + " needle " + wide + " needle\nneedle one\nneedle " + wide +
                        " needle\n" + filler + "\n");
  put("b/late-latin1.txt", filler + "\nneedle\n" + filler + "\n\xE9t\xE9 needle\n");
  put("b/late-nul.txt", filler + "\nneedle\n" + filler + std::string(1, '\0') + "\n");
  put("b/bom.txt", "\xEF\xBB\xBF" + filler + "\nneedle\n" + filler + "\n");
  put("b/caf\xC3\xA9.txt", filler + "\ncaf\xC3\xA9 NEEDLE\n" + filler + "\xC3\xA9\n");
  const struct {
    const char* query;
    uint32_t flags;
    bool in_runs;
  } queries[] = {
      {"needle", search_flags(SearchMode::Normal, true, false, false), true},
      {"NEEDLE", search_flags(SearchMode::Normal, false, true, false), true},
      {"\\bne+dle\\b", search_flags(SearchMode::Regex, true, false, false), true},
      {"(?<!a )needle", search_flags(SearchMode::Regex, false, false, false), true},
      // Not read in runs: the end of a run is no end of a line, a line feed
      // crosses it.
      {"needle$", search_flags(SearchMode::Regex, true, false, false), false},
      {"needle\\Z", search_flags(SearchMode::Regex, true, false, false), false},
      {"needle\\r\\nneedle", search_flags(SearchMode::Extended, true, false, false), false},
  };
  for (const auto& q : queries)
    for (const uint64_t room : {kGroupHitLimit, uint64_t{4}}) {
      auto matcher = compile_search_query(q.query, q.flags);
      ASSERT_TRUE(matcher) << q.query;
      EXPECT_EQ(matcher->line_local, q.in_runs) << q.query;
      const auto outcome = [&](bool as_text) {
        FindInFilesJob j = job(q.query);
        j.group = new_search_group(q.query, q.flags, false, true, false);
        j.group.hits = kGroupHitLimit - room;
        j.results_as_text = as_text;
        return run(std::move(j));
      };
      ScanOutcome viewed = outcome(false);
      ASSERT_EQ(viewed.kind, ScanOutcome::Kind::Finished) << viewed.error.es;
      SearchGroup expected = new_search_group(q.query, q.flags, false, true, false);
      expected.hits = kGroupHitLimit - room;
      search_each_file_whole(*matcher, expected);
      const std::string where = std::string(q.query) + ", room for " + std::to_string(room);
      expect_same_group(viewed.group, expected, where);
      EXPECT_GT(expected.files.size(), 0u) << where;

      ScanOutcome printed = outcome(true);
      ASSERT_EQ(printed.kind, ScanOutcome::Kind::Finished) << printed.error.es;
      std::string text = group_header_line(printed.group) + "\r\n";
      for (const TextSpool::Kept& lines : printed.file_texts) text += lines.held;
      SearchResults results;
      add_search_group(results, std::move(viewed.group), true);
      EXPECT_EQ(text, results.text) << where;
    }
}

// A count over a file's bytes counts in the text find in files searches:
// as many matches as the scan's hits, UTF-8 or not.
TEST_F(ScannerTest, CountsInAFileAreThoseOfItsSearchedText) {
  std::string large_latin1;
  while (large_latin1.size() < (9u << 20)) large_latin1 += "caf\xE9 caf\xE9 " + std::string(1000, 'y') + "\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* query;
    uint32_t flags;
  } cases[] = {
      {"latin1.txt", "caf\xE9 caf\xE9 cafe\n", "caf\\w", search_flags(SearchMode::Regex, true, false, false)},
      {"latin1-e.txt", "caf\xE9 caf\xE9 cafe\n", "\xC3\xA9", search_flags(SearchMode::Normal, true, false, false)},
      {"utf16.txt", std::string("\xFF\xFE" "a\0b\0a\0", 8), "a", search_flags(SearchMode::Normal, true, false, false)},
      {"utf8.txt", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", "\xC3\xA9t", search_flags(SearchMode::Normal, true, false, false)},
      // Large enough to be decoded in parts, with hits all through it.
      {"large-latin1.txt", large_latin1, "\xC3\xA9 caf", search_flags(SearchMode::Normal, true, false, false)},
  };
  for (const auto& c : cases) {
    const std::string path = put(c.name, c.bytes);
    auto matcher = compile_search_query(c.query, c.flags);
    ASSERT_TRUE(matcher) << c.name;
    uint64_t count = 0;
    ASSERT_TRUE(count_searchable_matches(*matcher, c.bytes, count)) << c.name;
    FindInFilesJob j = job(c.query, c.name);
    j.group = new_search_group(c.query, c.flags, false, true, false);
    ScanOutcome o = run(std::move(j));
    ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished) << o.error.es;
    EXPECT_EQ(count, o.group.hits) << c.name;
    EXPECT_GT(count, 0u) << c.name;
  }
}

TEST_F(ScannerTest, ANulByteMakesAFileBinaryUnlessItIsUtf16) {
  const std::string after_blocks = std::string(2 * kScanReadBlock + 7, 'a') + '\0' + "needle";
  struct Case {
    const char* name;
    std::string bytes;
    bool searched;
  } cases[] = {
      {"nul in a later block", after_blocks, false},
      {"nul after a UTF-8 mark", std::string("\xEF\xBB\xBFneedle\0", 10), false},
      {"nul in Latin-1 text", std::string("caf\xE9\0needle", 11), false},
      {"a lone nul", std::string(1, '\0'), false},
      {"a lone letter", "n", true},
      {"UTF-16 LE", std::string("\xFF\xFEn\0e\0", 6), true},
      {"UTF-16 BE", std::string("\xFE\xFF\0n\0e", 6), true},
      {"UTF-16 holding U+0000", std::string("\xFF\xFEn\0\0\0e\0", 8), false},
  };
  for (const Case& c : cases) {
    const std::string path = put("case.txt", c.bytes);
    EXPECT_EQ(read_file_for_search(path, true, false, nullptr).has_value(), c.searched) << c.name;
  }
}

TEST_F(ScannerTest, AReadBufferGrownForOneLargeFileIsGivenBack) {
  const std::string big = put("big.txt", std::string(kScanKeptBuffer + 10, 'b'));
  const std::string small = put("small.txt", "needle");
  ScanBuffer buffer;
  ASSERT_TRUE(read_file_for_search(big, true, false, nullptr, buffer, kScanFileSizeLimit));
  EXPECT_GT(buffer.capacity(), kScanKeptBuffer);
  auto text = read_file_for_search(small, true, false, nullptr, buffer, kScanFileSizeLimit);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "needle");
  EXPECT_LE(buffer.capacity(), kScanKeptBuffer);
}

TEST_F(ScannerTest, SizeLimitIsInclusive) {
  const std::string exact = put("exact.txt", std::string(4096, 'a'));
  EXPECT_TRUE(read_file_for_search(exact, true, false, nullptr, 4096));
  EXPECT_FALSE(read_file_for_search(exact, true, false, nullptr, 4095));
  // Files larger than one read block come back whole.
  const std::string big = put("big.txt", std::string(3 * kScanReadBlock + 5, 'b'));
  auto text = read_file_for_search(big, true, false, nullptr);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 3 * kScanReadBlock + 5);
}

TEST_F(ScannerTest, ErrorsEndTheScan) {
  put("a.txt", "x");
  // Folders the walk reads while the expression is found wrong.
  for (int i = 0; i < 30; ++i) put("d" + std::to_string(i) + "/f.txt", "x x\n");
  FindInFilesJob rx = job("(x");
  rx.group.flags = 0x02000000;
  ScanOutcome bad_query = run(std::move(rx));
  ASSERT_EQ(bad_query.kind, ScanOutcome::Kind::Failed);
  EXPECT_FALSE(bad_query.error.es.empty());
  FindInFilesJob missing = job("x");
  missing.scope = FolderScope{at("nowhere"), true, false};
  EXPECT_EQ(run(std::move(missing)).kind, ScanOutcome::Kind::Failed);
  ScanOutcome empty = run(job(""));
  EXPECT_EQ(empty.error, spanish_only("Escriba el texto que desea buscar."));
}

TEST_F(ScannerTest, ProjectsAndFoundFiles) {
  const std::string a = put("a.txt", "x\nx\nx\n");
  const std::string b = put("b.log", "x");
  FindInFilesJob p = job("x", "*.txt");
  p.scope = ProjectsScope{{a, b, a}};  // filtered and taken once
  ScanOutcome o = run(std::move(p));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished);
  ASSERT_EQ(o.group.files.size(), 1u);
  EXPECT_EQ(o.group.files_searched, 1u);

  FindInFilesJob f = job("x");
  FileTarget ta{a, a, std::nullopt};
  FileTarget untitled{"new 1", std::nullopt, 9u};  // no path and not open: skipped
  f.scope = FilesScope{{DistinctFile{ta, {2}}, DistinctFile{untitled, {1}}}, true};
  o = run(std::move(f));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished);
  EXPECT_TRUE(o.group.line_filter);
  ASSERT_EQ(o.group.files.size(), 1u);
  ASSERT_EQ(o.group.files[0].hits.size(), 1u);
  EXPECT_EQ(o.group.files[0].hits[0].line, 2u);
  EXPECT_EQ(o.group.skipped, 1u);
  EXPECT_NE(group_header_line(o.group).find("Line Filter Mode"), std::string::npos);
}

TEST_F(ScannerTest, OpenDocumentsAreAskedForTheirText) {
  const std::string a = put("a.txt", "on disk\n");
  put("b.txt", "needle on disk\n");
  FindInFilesJob j = job("needle");
  j.open_documents = {FileTarget{"a.txt", a, 5u}};
  auto worker = FindInFilesWorker::start(std::move(j));
  ASSERT_TRUE(worker);
  std::optional<ScanOutcome> outcome;
  int requests = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!outcome && std::chrono::steady_clock::now() < deadline) {
    if (auto m = (*worker)->try_receive()) {
      if (auto* r = std::get_if<TextRequest>(&*m)) {
        ++requests;
        EXPECT_EQ(r->target.document, 5u);
        r->reply->answer(std::string("unsaved needle\n"));
      } else {
        outcome = std::get<ScanOutcome>(std::move(*m));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_TRUE(outcome);
  EXPECT_EQ(requests, 1);
  ASSERT_EQ(outcome->kind, ScanOutcome::Kind::Finished);
  ASSERT_EQ(outcome->group.files.size(), 2u);
  EXPECT_EQ(outcome->group.files[0].document, 5u);  // the tab's text, with its id
  EXPECT_EQ(outcome->group.files[0].hits[0].text, "unsaved needle");
  EXPECT_FALSE(outcome->group.files[1].document);
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(*worker)->disconnected() && std::chrono::steady_clock::now() < gone)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE((*worker)->disconnected());
  auto progress = read_find_progress((*worker)->progress());
  EXPECT_EQ(progress.files_total, 2u);
}

TEST_F(ScannerTest, CancelWhileWaitingForATextAndDropJoinPromptly) {
  const std::string a = put("a.txt", "x");
  for (bool drop : {false, true}) {
    FindInFilesJob j = job("x");
    j.open_documents = {FileTarget{"a.txt", a, 1u}};
    auto worker = FindInFilesWorker::start(std::move(j));
    ASSERT_TRUE(worker);
    std::shared_ptr<TextReply> reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!reply && std::chrono::steady_clock::now() < deadline) {
      if (auto m = (*worker)->try_receive()) reply = std::get<TextRequest>(*m).reply;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reply);
    const auto t0 = std::chrono::steady_clock::now();
    if (drop) {
      worker->reset();  // raises the flag and joins, though no answer ever comes
    } else {
      (*worker)->cancel();
      std::optional<ScanOutcome> outcome;
      while (!(*worker)->disconnected() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5)) {
        if (auto m = (*worker)->try_receive()) outcome = std::get<ScanOutcome>(std::move(*m));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(outcome);
      EXPECT_EQ(outcome->kind, ScanOutcome::Kind::Cancelled);
      reply->answer(std::string("x"));  // a late answer goes nowhere
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  }
}

TEST_F(ScannerTest, GroupLimitsApplyInListOrder) {
  // Files are searched ahead on several threads; the match limit must still
  // cut at the same match as one pass in list order would.
  for (int i = 0; i < 40; ++i) put("f" + std::to_string(100 + i) + ".txt", "x x\n");
  ScanOutcome o = run_with_room_for_three_matches("x");
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished);
  EXPECT_TRUE(o.group.limit_reached);
  EXPECT_EQ(o.group.hits, kGroupHitLimit);
  ASSERT_EQ(o.group.files.size(), 2u);
  EXPECT_EQ(fs::path(*o.group.files[0].path).filename(), "f100.txt");
  EXPECT_EQ(o.group.files[0].hits.size(), 2u);
  EXPECT_EQ(fs::path(*o.group.files[1].path).filename(), "f101.txt");
  EXPECT_EQ(o.group.files[1].hits.size(), 1u);
  EXPECT_EQ(o.group.files_searched, 2u);
  // A regular expression shared by the helper threads finds every match.
  FindInFilesJob rx = job("^x|x$");
  rx.group.flags = search_flags(SearchMode::Regex, true, false, false);
  rx.group.one_entry_per_line = false;
  ScanOutcome all = run(std::move(rx));
  ASSERT_EQ(all.kind, ScanOutcome::Kind::Finished) << all.error.es;
  EXPECT_EQ(all.group.hits, 80u);
  EXPECT_EQ(all.group.files.size(), 40u);
  EXPECT_TRUE(std::is_sorted(all.group.files.begin(), all.group.files.end(),
                             [](const ResultFile& a, const ResultFile& b) { return path_less(*a.path, *b.path); }));
}

TEST_F(ScannerTest, FilesSearchedWhileTheWalkGoesOnKeepListOrderAndLimits) {
  // Files are searched as soon as their folder has been read, folders in
  // whatever order the walk threads reach them; results, skips and the match
  // limit must still follow the sorted list.
  for (int k = 0; k < 8; ++k) {
    put("d" + std::to_string(k) + ".txt", "x x\n");
    for (int j = 0; j < 8; ++j) put("d" + std::to_string(k) + "/e" + std::to_string(j) + "/f.txt", "x x\n");
  }
  put("d3/e3/bin.dat", std::string("x\0", 2));
  std::vector<std::string> listed = walk("*", true, false);
  listed.erase(std::remove(listed.begin(), listed.end(), "d3/e3/bin.dat"), listed.end());
  ASSERT_EQ(listed.size(), 72u);
  ScanOutcome o = run(job("x"));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished);
  EXPECT_EQ(o.group.skipped, 1u);
  EXPECT_EQ(o.group.files_searched, 72u);
  std::vector<std::string> found;
  for (const auto& f : o.group.files) found.push_back(*f.path);
  EXPECT_EQ(rel(found), listed);

  ScanOutcome cut = run_with_room_for_three_matches("x");
  ASSERT_EQ(cut.kind, ScanOutcome::Kind::Finished);
  EXPECT_TRUE(cut.group.limit_reached);
  found.clear();
  for (const auto& f : cut.group.files) found.push_back(*f.path);
  EXPECT_EQ(rel(found), (std::vector<std::string>{listed[0], listed[1]}));
}

// A folder that cannot be read counts with the skipped files, in its turn in
// list order like them: one past the point where the match limit ends the
// search is not counted, however far the walk has read ahead.
TEST_F(ScannerTest, UnreadableFoldersCountWithTheSkippedUpToTheMatchLimit) {
  put("a/1.txt", "needle\n");
  put("c/2.txt", "needle needle needle\n");
  put("e/3.txt", "needle\n");
  for (const char* folder : {"b", "d"}) {
    fs::create_directories(at(folder));
    ::chmod(at(folder).c_str(), 0);
  }
  ::chmod(root_.c_str(), 0755);
  // Searched as a person is, without the powers of root, who reads every folder.
  const bool root = ::geteuid() == 0;
  const struct {
    uint64_t room;  // matches the group can take
    uint64_t skipped;
    bool limit_reached;
  } cases[] = {{kGroupHitLimit, 2, false}, {3, 1, true}};
  for (const auto& c : cases) {
    FindInFilesJob j = job("needle");
    j.group.one_entry_per_line = false;
    j.group.hits = kGroupHitLimit - c.room;
    if (root) ASSERT_EQ(::seteuid(65534), 0);
    ScanOutcome out = run(std::move(j));
    if (root) ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(out.kind, ScanOutcome::Kind::Finished);
    EXPECT_EQ(out.group.skipped, c.skipped) << "room for " << c.room;
    EXPECT_EQ(out.group.limit_reached, c.limit_reached) << "room for " << c.room;
  }
  for (const char* folder : {"b", "d"}) ::chmod(at(folder).c_str(), 0755);
}

TEST_F(ScannerTest, ResultsKeptAsTextAreTheTextOfTheResultsView) {
  put("a/one.txt", "needle\nx needle needle\n");
  put("a/long.txt", std::string(3000, 'a') + " needle " + std::string(100, 'b') + "\n");
  put("a/long-char.txt", std::string(2030, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9 needle\n");
  std::string many;
  for (int i = 0; i < 120; ++i) many += i % 7 ? "no\n" : "needle\n";
  put("b/many.txt", many);
  put("b/crlf.txt", "needle\r\nno\r\nneedle \xC3\xA9\r\n");
  put("b/latin1.txt", "caf\xE9 needle\n");
  for (int i = 0; i < 40; ++i) put("c/f" + std::to_string(100 + i) + ".txt", "needle needle\nneedle\n");
  for (const bool spanish : {false, true})
    for (const bool per_line : {true, false})
    for (const uint64_t room : {kGroupHitLimit, uint64_t{5}, uint64_t{60}}) {
      const auto outcome = [&](bool as_text, TextSpool* spool = nullptr) {
        FindInFilesJob j = job("needle");
        j.text_spool = spool;
        j.group.spanish = spanish;
        j.group.one_entry_per_line = per_line;
        j.group.hits = kGroupHitLimit - room;
        j.results_as_text = as_text;
        return run(std::move(j));
      };
      ScanOutcome viewed = outcome(false);
      ScanOutcome printed = outcome(true);
      ASSERT_EQ(viewed.kind, ScanOutcome::Kind::Finished);
      ASSERT_EQ(printed.kind, ScanOutcome::Kind::Finished);
      std::string text = group_header_line(printed.group) + "\r\n";
      for (const TextSpool::Kept& lines : printed.file_texts) text += lines.held;
      // The same lines kept in a temporary file (all of them, or all but the
      // first few hundred bytes), and written from it.
      std::vector<std::string> from_spool;
      for (const uint64_t in_memory : {uint64_t{0}, uint64_t{300}}) {
        const std::unique_ptr<TextSpool> spool = TextSpool::create(in_memory);
        ASSERT_TRUE(spool);
        ScanOutcome spooled = outcome(true, spool.get());
        ASSERT_EQ(spooled.kind, ScanOutcome::Kind::Finished);
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(out);
        EXPECT_TRUE(TextSpool::write(fileno(out), spooled.file_texts, spool.get()));
        from_spool.push_back(group_header_line(spooled.group) + "\r\n");
        std::rewind(out);
        for (int c; (c = std::fgetc(out)) != EOF;) from_spool.back() += static_cast<char>(c);
        std::fclose(out);
      }
      SearchResults results;
      add_search_group(results, std::move(viewed.group), true);
      EXPECT_EQ(text, results.text) << "spanish " << spanish << ", one entry per line " << per_line
                                    << ", room for " << room;
      for (const std::string& spooled : from_spool)
        EXPECT_EQ(spooled, results.text) << "spanish " << spanish << ", one entry per line " << per_line
                                         << ", room for " << room;
    }
}

TEST_F(ScannerTest, ListLimitMarksTheGroup) {
  // 100,001 matching files: 100,000 are searched.
  const fs::path dir = fs::path(root_) / "many";
  fs::create_directory(dir);
  for (size_t i = 0; i < kScanListLimit; ++i) {
    const std::string name = (dir / std::to_string(i)).string();
    FILE* f = std::fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputc('z', f);
    std::fclose(f);
  }
  ScanOutcome o = run(job("q"));
  ASSERT_EQ(o.kind, ScanOutcome::Kind::Finished);
  EXPECT_EQ(o.group.files_searched, kScanFileLimit);
  EXPECT_TRUE(o.group.limit_reached);
  EXPECT_NE(group_header_line(o.group).find(" [limit reached]"), std::string::npos);
}

}  // namespace
}  // namespace pellucor
