/*
 * Runs the replace-in-files steps on real files in a folder made for each test.
 * collect_file_changes searches the folder described by a ReplaceJob and returns the new bytes
 * without writing them; commit_file_changes takes that list, backs up the old bytes and writes the
 * new ones. The commit must therefore notice a file edited between the two calls. write_backup and
 * read_file_capped are also tested directly, and the fixture's WorkerControl carries the cancel
 * flag into both stages.
 */
#include "src/file_changes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "src/search.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class FileChanges : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests run in parallel processes out of each other's
    // folders.
    dir = fs::temp_directory_path() /
          ("pellucor-changes-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  ReplaceJob job(std::string query, std::string replacement) {
    ReplaceJob j;
    j.query = std::move(query);
    j.replacement = std::move(replacement);
    j.folder = dir.string();
    // Backups end in .bak, so a second collect in the same folder does not pick up those of an
    // earlier commit.
    j.filters = "*.txt";
    return j;
  }
  fs::path dir;
  WorkerControl control;
};

TEST_F(FileChanges, BackupsTakeTheFirstFreeNameAndNeverFollowALink) {
  write(dir / "x.txt", "new");
  write(dir / "x.txt.bak", "kept");
  fs::create_symlink(dir / "elsewhere", dir / "x.txt.bak.1");  // a dangling link is not written through
  // The explicit length 9 (4 + NUL + 4) keeps the bytes after the NUL, where a plain literal would
  // end at "orig".
  auto name = write_backup((dir / "x.txt").string(), std::string("orig\0inal", 9));
  ASSERT_TRUE(name) << name.error().text.en;
  EXPECT_EQ(*name, (dir / "x.txt.bak.2").string());
  EXPECT_EQ(read(dir / "x.txt.bak.2"), std::string("orig\0inal", 9));
  EXPECT_EQ(read(dir / "x.txt.bak"), "kept");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

TEST_F(FileChanges, ReadingRefusesLinksFifosAndFilesAboveTheCap) {
  write(dir / "a.txt", "12345");
  fs::create_symlink(dir / "a.txt", dir / "link.txt");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // The cap is inclusive: 5 bytes pass with a cap of 5 and are refused with 4.
  EXPECT_EQ(*read_file_capped((dir / "a.txt").string(), 5), "12345");
  EXPECT_FALSE(read_file_capped((dir / "a.txt").string(), 4));
  // The target's 5 bytes are far below 100, so only the link itself can cause the refusal.
  EXPECT_FALSE(read_file_capped((dir / "link.txt").string(), 100));
  EXPECT_FALSE(read_file_capped((dir / "pipe").string(), 100));  // and does not block
}

TEST_F(FileChanges, CollectKeepsListOrderFindsOpenFilesThroughLinksAndChangesNothing) {
  write(dir / "b.txt", "foo foo");
  write(dir / "a.txt", "foo");
  write(dir / "c.txt", "bar");
  // Contains "foo" but also a NUL byte, and is expected among neither the changes nor the total.
  write(dir / "d.txt", std::string("foo\0bin", 7));
  fs::create_directories(dir / "other");
  fs::create_symlink(dir / "c.txt", dir / "other" / "open.txt");
  ReplaceJob j = job("foo", "qux");
  // c.txt now matches too, but it is open as document 7 under the link's path, so it must be
  // reported in open_documents and not as a change on disk.
  write(dir / "c.txt", "foo");
  j.open_files.push_back(identify_open_file(7, (dir / "other" / "open.txt").string()));
  auto found = collect_file_changes(j, control);
  ASSERT_TRUE(found) << found.error().text.en;
  ASSERT_EQ(found->changes.size(), 2u);
  EXPECT_EQ(fs::path(found->changes[0].path).filename(), "a.txt");
  EXPECT_EQ(found->changes[1].new_bytes, "qux qux");
  // One match in a.txt plus two in b.txt; c.txt and d.txt add nothing.
  EXPECT_EQ(found->total, 3u);
  EXPECT_EQ(found->open_documents, (std::vector<uint64_t>{7}));
  EXPECT_EQ(read(dir / "b.txt"), "foo foo");
}

TEST_F(FileChanges, CommitWritesBackupsOfTheOriginalBytesAndStopsOnAChangedFile) {
  // The literal is split because "f" is a hex digit and would otherwise be read as part of \xBF.
  // The byte order mark and CRLF must survive the replacement.
  write(dir / "a.txt", "\xEF\xBB\xBF" "foo\r\n");
  auto found = collect_file_changes(job("foo", "bar"), control);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->changes.size(), 1u);
  EXPECT_EQ(found->changes[0].new_bytes, "\xEF\xBB\xBF" "bar\r\n");
  auto backups = commit_file_changes(found->changes, control);
  ASSERT_TRUE(backups) << backups.error().text.en;
  EXPECT_EQ(read(dir / "a.txt.bak"), "\xEF\xBB\xBF" "foo\r\n");
  EXPECT_EQ(read(dir / "a.txt"), "\xEF\xBB\xBF" "bar\r\n");

  write(dir / "b.txt", "foo");
  auto again = collect_file_changes(job("foo", "baz"), control);
  ASSERT_TRUE(again);
  // Edited after the collect, so the bytes on disk no longer match those the change was computed
  // from.
  write(dir / "b.txt", "foo edited elsewhere");
  auto refused = commit_file_changes(again->changes, control);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text,
            spanish_only("El archivo cambi\u00F3 durante la confirmaci\u00F3n \u00B7 " + (dir / "b.txt").string()));
  EXPECT_EQ(read(dir / "b.txt"), "foo edited elsewhere");
  // No backup either: the refusal leaves nothing new beside the file.
  EXPECT_FALSE(fs::exists(dir / "b.txt.bak"));
}

TEST_F(FileChanges, LimitsAndCancel) {
  EXPECT_EQ(collect_file_changes(job("", "x"), control).error().text,
            spanish_only("Escriba el texto que desea buscar."));
  ReplaceJob missing = job("foo", "x");
  missing.folder = (dir / "none").string();
  EXPECT_EQ(collect_file_changes(missing, control).error().text,
            spanish_only("Seleccione un directorio v\u00E1lido."));
  write(dir / "a.txt", "foo");
  // The flag stays set for the rest of the test, so the cases that expect other errors have to
  // come before it.
  control.cancel->store(true);
  EXPECT_FALSE(collect_file_changes(job("foo", "x"), control));
  EXPECT_EQ(read(dir / "a.txt"), "foo");
}

// Cancel raised while the search of a file is deep in a long match attempt
// stops it there, on PCRE2 or on Boost.Regex (a back reference): the stage
// ends as cancelled, not with the engine's answer seconds later (no match,
// or past its limits).
TEST_F(FileChanges, CancelStopsALongMatchAttempt) {
  std::string text;
  // No line holds a Q, an X or a digit, so neither query can match, and the engine backtracks
  // through the many ways to split each run of 60 letters.
  for (int i = 0; i < 3000; ++i) text += std::string(60, 'a') + "-\n";
  write(dir / "slow.txt", text);
  for (const char* query : {"(\\w+\\s*){1,4}[QX]{3}\\d", "(\\w+\\s*){1,4}([QX])\\2\\2\\d"}) {
    SCOPED_TRACE(query);
    // A fresh control for each query; a shared one would start the second search already
    // cancelled.
    WorkerControl cancellable;
    ReplaceJob j = job(query, "x");
    j.flags = search_flags(SearchMode::Regex, true, false, false);
    std::thread raise([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cancellable.cancel->store(true);
    });
    auto found = collect_file_changes(j, cancellable);
    // Joined before any check, as the thread refers to cancellable and destroying an unjoined
    // std::thread ends the process.
    raise.join();
    EXPECT_FALSE(found);
    if (!found) {
      EXPECT_EQ(found.error().text, spanish_only("Sustituci\u00F3n cancelada."));
    }
  }
  EXPECT_EQ(read(dir / "slow.txt"), text);
}

}  // namespace
}  // namespace pellucor
