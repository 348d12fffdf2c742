/*
 * Runs the storage functions against real files in a temporary folder and compares the results
 * with bytes, digests, names and permission bits read back from the disk. Loading or saving yields
 * a DiskState with the path, encoding and SHA-256 of the contents; later saves, renames, attribute
 * changes and watcher checks hold that record against what is on the disk now. Tests edit or
 * unlink the file behind the record's back to provoke a refusal with kChangedOnDisk. Streamed
 * reads are judged against the whole-file read, and questions to the user go through the fake
 * host, whose answers are set up before the call.
 */
#include "src/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/fake_host.h"

namespace pellucor {
namespace {

// The file helpers take names relative to dir, so a test never spells out the temporary path.
// SetUp makes a new folder for each test, which lets tests reuse names such as a.txt and compare
// complete folder listings.
class Storage : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array; a pointer to
    // a string literal would not do.
    char tmpl[] = "/tmp/pellucor-storage-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    host::reset_fake_host();
  }
  // Removes the whole tree, since several tests leave subfolders and backups behind.
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  // An existing file is truncated and rewritten in place, so it keeps its permission bits. The
  // stream is a temporary that closes at the end of the statement, so the bytes can be read by the
  // next line of the test.
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, so a check that a file is absent has to go through
  // names() instead.
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lists dot files too, leaving out just the two folder entries, so a hidden temporary file left
  // by a save would break the exact comparisons. A folder that cannot be opened gives an empty
  // list.
  std::vector<std::string> names(const std::string& sub = "") const {
    std::vector<std::string> out;
    DIR* d = ::opendir((sub.empty() ? dir : path(sub)).c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.' || (std::string(e->d_name) != "." && std::string(e->d_name) != ".."))
        out.push_back(e->d_name);
    ::closedir(d);
    // readdir gives no particular order; sorting lets the tests compare with fixed lists.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns one. After a failed load the test goes on with an empty DiskState.
  DiskState loaded(const std::string& name, std::optional<Encoding> e = Encoding::utf8()) const {
    auto r = load_document_file(path(name), e, true, false);
    EXPECT_TRUE(r) << (r ? "" : r.text().es);
    return r ? r->disk : DiskState{};
  }

  std::string dir;
};

using Names = std::vector<std::string>;

// Loading through a symbolic link must give a state that names the target. The digest is of the
// bytes on the disk, not of the decoded text, though for UTF-8 without a mark the two are the
// same.
TEST_F(Storage, LoadReadsDecodesAndHashes) {
  put("a.txt", "caf\xC3\xA9");
  ::symlink(path("a.txt").c_str(), path("link").c_str());
  auto r = load_document_file(path("link"), std::nullopt, true, false);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "caf\xC3\xA9");
  EXPECT_EQ(r->disk.path, path("a.txt"));  // canonical
  EXPECT_EQ(r->disk.encoding, Encoding::utf8());
  EXPECT_EQ(r->disk.sha256, sha256_of_bytes("caf\xC3\xA9"));
  EXPECT_FALSE(r->disk.detached);

  // The explicit length of 4 keeps the final zero byte, which a plain C string would lose. FF FE
  // is the little-endian mark and 41 00 is the letter A; the mark does not appear in the text.
  put("le.txt", std::string("\xFF\xFE\x41\x00", 4));
  auto le = load_document_file(path("le.txt"), std::nullopt, true, false);
  ASSERT_TRUE(le);
  EXPECT_EQ(le->text, "A");
  EXPECT_EQ(le->disk.encoding, Encoding::utf16_le());
}

TEST_F(Storage, LoadFailures) {
  put("bad.txt", "caf\xE9");
  ::mkdir(path("folder").c_str(), 0755);
  // Two bytes of an extension that Shift_JIS writes back with another code.
  put("sjis.txt", "\xED\x40");
  // Both languages of the message are checked. Encoding errors carry the same Spanish text in
  // each, while system errors are translated. E9 alone is bad UTF-8 and an unfinished pair in
  // Shift_JIS, but a letter in code page 1253, so that row expects the marker "(loaded)" in place
  // of an error.
  struct Case {
    const char* name;
    std::optional<Encoding> encoding;
    std::string error, english;
  } cases[] = {
      {"bad.txt", Encoding::utf8(), "Secuencia no válida en UTF-8. El original está intacto.",
       "Secuencia no válida en UTF-8. El original está intacto."},
      {"bad.txt", Encoding::legacy(1253), "(loaded)", "(loaded)"},
      {"bad.txt", Encoding::legacy(932), "Secuencia no válida en Shift_JIS. El original está intacto.",
       "Secuencia no válida en Shift_JIS. El original está intacto."},
      {"sjis.txt", Encoding::legacy(932), "Esta página de códigos no permite una conversión reversible.",
       "Esta página de códigos no permite una conversión reversible."},
      {"folder", Encoding::utf8(), "Es una carpeta: " + path("folder"), "Is a directory: " + path("folder")},
      {"missing", std::nullopt, "No existe el archivo o la carpeta: " + path("missing"),
       "No such file or directory: " + path("missing")},
  };
  for (const auto& c : cases) {
    auto r = load_document_file(path(c.name), c.encoding, true, false);
    EXPECT_EQ(r ? std::string("(loaded)") : r.text().es, c.error) << c.name;
    EXPECT_EQ(r ? std::string("(loaded)") : r.text().en, c.english) << c.name;
  }
}

// Reads as the window does: a run, and while the stream says so another one
// into a fresh taker (what the one before took is dropped).
// `room` is the size of the last document made.
std::optional<StreamedFile> stream_file(const std::string& file, std::optional<Encoding> encoding, bool ascii_utf8,
                                        std::optional<uint64_t> limit, std::string& text, int& blocks,
                                        const std::function<bool(std::string_view)>& take = {},
                                        uint64_t* room = nullptr) {
  // One stream object serves all the runs, because again() answers from what the previous run
  // found.
  DocumentFileStream stream(file, encoding, true, ascii_utf8, limit);
  // The block is counted before the taker is asked, so a refused block is included in blocks. A
  // false result tells the stream to stop.
  auto put = [&](std::string_view b) {
    text += b;
    ++blocks;
    return !take || take(b);
  };
  // file_size throws for a missing path, so such a file counts as size 0 and the failure is left
  // for run() to report.
  const uint64_t size = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
  std::optional<StreamedFile> streamed;
  // text and blocks start afresh on each pass, otherwise the output of an abandoned run would be
  // mixed with that of the next. The size hint is asked for again too, so room ends up with the
  // value for the run that counted. State held by the caller's taker is not reset.
  do {
    text.clear();
    blocks = 0;
    const uint64_t made = stream.size_hint(size);
    if (room) *room = made;
    streamed = stream.run(put);
  } while (!streamed && stream.again());
  return streamed;
}

// The read of a file in blocks gives what the read of the whole file gives,
// and is taken exactly when that read gives UTF-8 (with or without its
// mark) or a single-byte code page: characters, a CR LF and bad bytes cut by
// a block's edge, byte-order marks, ASCII (which may count as the ANSI code
// page), bytes that are not UTF-8 met blocks after the start, a byte that a
// code page has no character for, other encodings.
TEST_F(Storage, ABlockByBlockReadIsTheWholeRead) {
  // Taken from the code under test, so the cases still straddle the edges if the block size
  // changes. With block - 1 letters, C3 is the last byte of the first block and A9 the first of
  // the second. After a three-byte mark the padding is block - 4 for the same effect.
  const size_t block = kStreamBlock;
  // In eol, 0 stands for CR LF and also for text with no line end, 1 for CR and 2 for LF. The
  // first line end decides: "\rb\n" expects 1 although an LF follows.
  struct Case {
    const char* name;
    std::string bytes;
    int eol;  // the line-end mode when it is streamed
  } cases[] = {
      {"two bytes across the edge", std::string(block - 1, 'a') + "\xC3\xA9\r\nx", 0},
      {"four bytes across the edge", std::string(block - 2, 'a') + "\xF0\x9F\x98\x80\n", 2},
      {"three bytes after two blocks", std::string(2 * block - 1, 'a') + "\xE2\x82\xAC", 0},
      {"CR at the edge, LF after it", std::string(block - 1, 'a') + "\r\nb", 0},
      {"CR at the edge, then text", std::string(block - 1, 'a') + "\rb\n", 1},
      {"a lone CR at the end", "abc\r", 1},
      {"no line end", "\xC3\xA9", 0},
      {"plain ASCII", "plain\n", 2},
      {"a bad byte at the edge", std::string(block - 1, 'a') + "\xC3(", 0},
      {"a bad byte far in", std::string(3 * block, 'a') + "\xFF", 0},
      {"cut short at the end", "abc\xE2\x82", 0},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "abc", 0},
      {"a mark alone", "\xEF\xBB\xBF", 0},
      {"a mark, then two bytes across the edge", "\xEF\xBB\xBF" + std::string(block - 4, 'a') + "\xC3\xA9\n", 2},
      {"a mark, then a bad byte", "\xEF\xBB\xBF" "caf\xE9", 0},
      {"UTF-16 LE", std::string("\xFF\xFE\x41\x00", 4), 0},
      {"Latin-1", "caf\xE9 cr\xE8me", 0},
      {"UTF-8 for two blocks, then Latin-1", "ni\xC3\xB1o\r\n" + std::string(2 * block, 'a') + "caf\xE9\n", 0},
      {"Latin-1 after a cut character", std::string(block - 1, 'a') + "\xC3\xA9 \xE9\n", 2},
      {"a byte that Greek has no character for, late", std::string(2 * block, 'a') + "\xE9\xAA\n", 2},
      {"Latin-1 letters only, twice as long as UTF-8", std::string(2 * block + 7, '\xE9'), 0},
      // More blocks than are read ahead, so the buffers go round more than
      // once, with a character cut at every edge.
      {"a character across each of 19 edges", [&] {
         std::string t;
         // Pads up to one byte before edge i, then adds a three-byte character, so its first byte
         // ends one block and the other two open the next. For i = 1 that is block - 1 letters;
         // the text is then block + 2 long, so i = 2 adds block - 3 letters to reach 2 * block -
         // 1.
         for (int i = 1; i <= 19; ++i) t += std::string(static_cast<size_t>(i) * block - 1 - t.size(), 'a') + "\xE2\x82\xAC";
         return t + "\n";
       }(), 2},
      {"a bad byte in the eighteenth block", std::string(17 * block + 5, 'a') + "\xC3(", 0},
  };
  // nullopt leaves the encoding to be detected. 1252 and 1253 are single-byte pages, which may be
  // streamed, and 1253 has bytes without a character; 932 is a multi-byte page, which may not.
  const std::optional<Encoding> encodings[] = {std::nullopt, Encoding::utf8(), Encoding::utf8_bom(),
                                               Encoding::legacy(1252), Encoding::legacy(1253), Encoding::legacy(932),
                                               Encoding::ansi()};
  // The file in the page cache (told apart before it is read), and out of
  // it as far as the system lets it go (told apart as it is read).
  auto out_of_cache = [&] {
    // POSIX_FADV_DONTNEED does not drop dirty pages, so the data just written by put has to be
    // synced first. The ASSERT leaves just this lambda, not the test.
    const int fd = ::open(path("f.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  };
  for (const Case& c : cases)
    for (const bool cached : {true, false}) {
    put("f.txt", c.bytes);
    for (const auto& encoding : encodings)
      for (bool ascii_utf8 : {false, true}) {
        // Repeated before each read, because the whole-file load of the previous round brings the
        // pages back into the cache.
        if (!cached) out_of_cache();
        const std::string what = std::string(c.name) + (encoding ? " as " + encoding_name(*encoding) : "") +
                                 (ascii_utf8 ? " ascii" : "") + (cached ? "" : " from the disk");
        std::string text;
        int blocks = 0;
        uint64_t room = 0;
        auto streamed = stream_file(path("f.txt"), encoding, ascii_utf8, c.bytes.size(), text, blocks, {}, &room);
        // The reference result. Its limit is the exact file size, the same as the streamed read
        // gets, so neither is cut short.
        auto whole = load_document_file(path("f.txt"), encoding, true, ascii_utf8, c.bytes.size());
        const Encoding* got = whole ? &whole->disk.encoding : nullptr;
        // Computes from the whole read whether the stream should have accepted the file: it must
        // have loaded, in UTF-8 or a single-byte page, with nothing left out. A file that fails to
        // load must therefore be declined by the stream as well.
        const bool plain = got && (*got == Encoding::utf8() || *got == Encoding::utf8_bom() ||
                                   single_byte_code_page(*got)) && whole->left_out == 0;
        // Has to be an ASSERT: the lines below dereference both results, and this equality is what
        // guarantees that whole is set whenever streamed is.
        ASSERT_EQ(streamed.has_value(), plain) << what;
        if (!streamed) continue;
        // Compared inside EXPECT_TRUE so that a failure does not print texts several blocks long.
        EXPECT_TRUE(text == whole->text) << what;
        EXPECT_EQ(streamed->disk.path, whole->disk.path) << what;
        EXPECT_EQ(streamed->disk.sha256, whole->disk.sha256) << what;
        EXPECT_EQ(streamed->disk.encoding, whole->disk.encoding) << what;
        EXPECT_EQ(streamed->eol, c.eol) << what;
        // Shows that the text came in pieces. A file of 3 * block + 1 bytes needs at least 3
        // calls; the division gives 0 for a file shorter than a block, so a lone mark may arrive
        // without a call.
        EXPECT_GE(blocks, static_cast<int>(c.bytes.size() / block)) << what;
        // Told apart before its reading, a file of more than one block fits
        // the document made for it (the editor does not grow it, copying the
        // text, as it goes).
        if (cached && c.bytes.size() > block) EXPECT_GE(room, text.size()) << what;
      }
    }
  // A limit below the size, and a taker that refuses a block, in the first
  // reading or the second: read whole.
  std::string text;
  int blocks = 0;
  put("f.txt", "one\ntwo\n");
  auto take = [](std::string_view) { return true; };
  auto refuse = [](std::string_view) { return false; };
  // The file has 8 bytes and the limit is 4. A stream does not deliver part of a file: it
  // declines, and the caller falls back to the whole-file read, which knows how to stop short.
  EXPECT_FALSE(stream_file(path("f.txt"), std::nullopt, true, 4, text, blocks));
  EXPECT_FALSE(stream_file(path("f.txt"), std::nullopt, true, std::nullopt, text, blocks, refuse));
  EXPECT_TRUE(stream_file(path("f.txt"), std::nullopt, true, std::nullopt, text, blocks, take));
  EXPECT_FALSE(stream_file(path("missing"), std::nullopt, true, std::nullopt, text, blocks));
  put("f.txt", std::string(2 * block, 'a') + "caf\xE9\n");
  // The counter lives outside stream_file and is not reset between runs, so the third block
  // offered is refused whichever run it falls in. A final count of exactly 3 shows that nothing
  // more is offered after a refusal.
  int taken = 0;
  EXPECT_FALSE(stream_file(path("f.txt"), std::nullopt, true, std::nullopt, text, blocks,
                           [&](std::string_view) { return ++taken < 3; }));
  EXPECT_EQ(taken, 3);
}

// The cut goes back to the last line end within the limit, and left_out counts from there to the
// end of the file. In the first row 12 of 14 bytes are read, ending in the middle of é; the text
// keeps the 8 bytes up to "two\n", which leaves 6. Without a line end the text runs up to the
// limit: 5 of 8 bytes, leaving 3. In UTF-16 LE a limit of 9 splits a code unit, and the 8 bytes
// before it are kept.
TEST_F(Storage, AReadThatStopsShortEndsAtTheLastCompleteLine) {
  // The size the 2 GiB question was asked about, with the file larger now.
  struct Case {
    const char* name;
    std::string bytes;
    Encoding encoding;
    uint64_t limit;
    std::string text;
    uint64_t left_out;
  } cases[] = {
      {"utf8", "one\ntwo\nthr\xC3\xA9\n", Encoding::utf8(), 12, "one\ntwo\n", 6},
      {"no line end", "abcdefgh", Encoding::utf8(), 5, "abcde", 3},
      {"le", std::string("a\0\n\0b\0\n\0c\0", 10), Encoding::utf16_le(), 9, "a\nb\n", 2},
      {"be", std::string("\0a\0\n\0b\0\n", 8), Encoding::utf16_be(), 7, "a\n", 4},
      {"all of it", "one\ntwo", Encoding::utf8(), 100, "one\ntwo", 0},
  };
  for (const Case& c : cases) {
    put(c.name, c.bytes);
    auto r = load_document_file(path(c.name), c.encoding, true, false, c.limit);
    ASSERT_TRUE(r) << c.name << ": " << r.text().es;
    EXPECT_EQ(r->text, c.text) << c.name;
    EXPECT_EQ(r->left_out, c.left_out) << c.name;
    // The digest is of what was read: a save over the file sees that it differs.
    if (c.left_out) EXPECT_NE(r->disk.sha256, sha256_of_bytes(c.bytes)) << c.name;
  }
}

// The append may fall before, during or after the load, so no exact length can be expected. What
// must hold is that the text is a prefix of the final file, contains at least the starting
// contents and ends with a complete line.
TEST_F(Storage, AFileThatGrowsWhileItIsReadIsNotFollowed) {
  std::string start;
  for (int i = 0; i < 200000; ++i) start += "entry " + std::to_string(i) + "\n";
  put("log", start);
  // Atomic because the writer thread polls it while this thread sets it.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = ::open(path("log").c_str(), O_WRONLY | O_APPEND);
    const std::string more = "appended entry\n";
    while (!stop) (void)!::write(fd, more.data(), more.size());
    ::close(fd);
  });
  auto r = load_document_file(path("log"), Encoding::utf8(), true, false);
  // The writer is stopped and joined before the first ASSERT that could leave the test: destroying
  // a std::thread that is still joinable ends the process. Joining first also means that get below
  // reads a file that no longer grows.
  stop = true;
  writer.join();
  ASSERT_TRUE(r);
  const std::string now = get("log");
  EXPECT_GE(r->text.size(), start.size());
  EXPECT_EQ(r->text, now.substr(0, r->text.size()));
  EXPECT_EQ(r->text.back(), '\n');
  EXPECT_LE(r->text.size() + r->left_out, now.size());
}

TEST_F(Storage, SaveDocumentFile) {
  // D0 96 is U+0416, written big-endian as 04 16 after the mark FE FF. ExpectedDisk::absent() lets
  // the save go ahead on condition that there is no such file yet.
  auto state = save_document_file(path("new.txt"), "\xD0\x96", Encoding::utf16_be(), ExpectedDisk::absent());
  ASSERT_TRUE(state);
  EXPECT_EQ(get("new.txt"), std::string("\xFE\xFF\x04\x16", 4));
  EXPECT_EQ(state->sha256, sha256_of_bytes(std::string("\xFE\xFF\x04\x16", 4)));
  EXPECT_EQ(state->path, path("new.txt"));
  EXPECT_EQ(state->encoding, Encoding::utf16_be());

  // Text the code page cannot hold: refused, nothing written.
  auto refused = save_document_file(path("new.txt"), "\xE2\x82\xAC", Encoding::legacy(28591),
                                    ExpectedDisk::matching(state->sha256));
  // The text is the euro sign, U+20AC, which ISO 8859-1 lacks. The expected digest matches the
  // disk, so the refusal can come just from the encoding.
  EXPECT_EQ(refused.text().es, "Hay caracteres que no se pueden conservar en latin1. Convierta a UTF-8.");
  EXPECT_EQ(get("new.txt"), std::string("\xFE\xFF\x04\x16", 4));

  // The file exists by now, so expecting it to be absent counts as a change on the disk. The
  // listing that follows also shows that neither refusal left a temporary file.
  auto changed = save_document_file(path("new.txt"), "x", Encoding::utf8(), ExpectedDisk::absent());
  EXPECT_EQ(changed.text().es, kChangedOnDisk);
  EXPECT_EQ(names(), (Names{"new.txt"}));

  // A relative path is made absolute against the current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  auto relative = save_document_file("rel.txt", "r", Encoding::utf8(), ExpectedDisk::absent());
  // The current folder belongs to the whole process. It is put back before the result is asserted,
  // so a failed save does not leave later tests standing in a folder that TearDown removes.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->path, path("rel.txt"));
  // Uses unchecked() so that the empty path is the sole reason to refuse.
  EXPECT_EQ(save_document_file("", "x", Encoding::utf8(), ExpectedDisk::unchecked()).text(),
            spanish_only("No se puede hacer absoluta una ruta vacía."));
}

// Saves, loads, then saves the loaded text again and expects identical bytes, marks included. The
// rows share one file, so the first save is unchecked and replaces what the row before left; the
// second has to match the digest that the first returned.
TEST_F(Storage, EveryEncodingRoundTripsThroughTheDisk) {
  struct Case {
    Encoding e;
    std::string text;
  } cases[] = {
      {Encoding::utf8(), "a\xC3\xA9\r\n"},
      {Encoding::utf8_bom(), "a\xC3\xA9"},
      {Encoding::utf16_le(), "a\xF0\x9F\x98\x80"},
      {Encoding::utf16_be(), "a\xF0\x9F\x98\x80"},
      {Encoding::legacy(1251), "\xD0\x96\xD0\xB8"},
      {Encoding::legacy(932), "\xE6\x97\xA5\xE6\x9C\xAC"},
      {Encoding::legacy(51949), "\xED\x95\x9C"},
  };
  for (const auto& c : cases) {
    auto saved = save_document_file(path("rt"), c.text, c.e, ExpectedDisk::unchecked());
    ASSERT_TRUE(saved) << encoding_name(c.e);
    std::string bytes = get("rt");
    auto back = load_document_file(path("rt"), c.e, false, false);
    ASSERT_TRUE(back) << encoding_name(c.e);
    EXPECT_EQ(back->text, c.text) << encoding_name(c.e);
    EXPECT_EQ(back->disk.sha256, saved->sha256) << encoding_name(c.e);
    ASSERT_TRUE(save_document_file(path("rt"), back->text, c.e, ExpectedDisk::matching(saved->sha256)));
    EXPECT_EQ(get("rt"), bytes) << encoding_name(c.e);
  }
}

TEST_F(Storage, SaveTextFileWritesOnlyChangesOverWhatWasRead) {
  put("a.txt", "one");
  // Sets both times to 1000 seconds after 1970, far from the present, so that a rewrite of the
  // file could not go unnoticed.
  struct timespec old_time[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path("a.txt").c_str(), old_time, 0), 0);
  DiskState state = loaded("a.txt");

  ASSERT_TRUE(save_text_file(state, "one", true));
  // Stamps count 100-nanosecond units from 1601, and 11644473600 seconds lie between 1601 and
  // 1970: (1000 + 11644473600) * 10000000 = 116444746000000000. Saving the text already on the
  // disk writes nothing and makes no backup, even with the last argument true.
  EXPECT_EQ(file_stamp(path("a.txt"))->write_time, (1000 + 11644473600LL) * 10000000);  // untouched
  EXPECT_EQ(names(), (Names{"a.txt"}));

  // A real change writes the file, keeps the previous contents in a.txt.bak and moves the digest
  // in state forward, so that the next save compares with "two".
  ASSERT_TRUE(save_text_file(state, "two", true));
  EXPECT_EQ(get("a.txt"), "two");
  EXPECT_EQ(get("a.txt.bak"), "one");
  EXPECT_EQ(state.sha256, sha256_of_bytes("two"));

  // The refused save must leave both the file and the state's digest alone; a digest updated here
  // would let the next attempt overwrite the outside change.
  put("a.txt", "changed elsewhere");
  Status refused = save_text_file(state, "three", false);
  EXPECT_EQ(refused.text().es, kChangedOnDisk);
  EXPECT_EQ(get("a.txt"), "changed elsewhere");
  EXPECT_EQ(state.sha256, sha256_of_bytes("two"));

  ::unlink(path("a.txt").c_str());
  // A file that has vanished counts as changed, so the save does not quietly create it again.
  EXPECT_EQ(save_text_file(state, "three", false).text().es, kChangedOnDisk);

  // A detached state stands for a document with no file behind it: it carries the digest of empty
  // contents, refuses saves and reports itself as read-only.
  DiskState detached = detached_disk_state(path("b.txt"), Encoding::utf8());
  EXPECT_TRUE(detached.detached);
  EXPECT_EQ(detached.sha256, sha256_of_bytes(""));
  EXPECT_EQ(save_text_file(detached, "x", false).text().es, kChangedOnDisk);
  EXPECT_EQ(*is_read_only_attribute(detached), true);
}

TEST_F(Storage, TimestampedBackupNames) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // Backup names hold a local date and time, so the zone is fixed to UTC above for this stamp to
  // give 2025-01-31_235959.
  const std::time_t stamp = 1738367999;  // 2025-01-31 23:59:59 UTC
  put("a.txt", "v0");
  // Without a folder of its own the backup goes to zidBackup beside the file; true puts the time
  // in the name.
  BackupSettings timestamped{std::nullopt, true};
  ASSERT_TRUE(write_backup(timestamped, path("a.txt"), "v1", stamp));
  ASSERT_TRUE(write_backup(timestamped, path("a.txt"), "v2", stamp));
  // Two backups in the same second do not overwrite each other: the later one gets a counter
  // before .bak. It sorts first because '1' comes before 'b'.
  EXPECT_EQ(names("zidBackup"), (Names{"a.txt.2025-01-31_235959.1.bak", "a.txt.2025-01-31_235959.bak"}));
  EXPECT_EQ(get("zidBackup/a.txt.2025-01-31_235959.bak"), "v1");
  EXPECT_EQ(get("zidBackup/a.txt.2025-01-31_235959.1.bak"), "v2");

  // A backup folder of one's own: relative to the file's folder, or absolute.
  ASSERT_TRUE(write_backup({std::string("keep/deep"), true}, path("a.txt"), "v3", stamp));
  EXPECT_EQ(get("keep/deep/a.txt.2025-01-31_235959.bak"), "v3");
  ASSERT_TRUE(write_backup({path("abs"), false}, path("a.txt"), "v4", stamp));
  EXPECT_EQ(get("abs/a.txt.bak"), "v4");
  ASSERT_TRUE(write_backup({path("abs"), false}, path("a.txt"), "v5", stamp));
  EXPECT_EQ(get("abs/a.txt.bak"), "v5");  // the plain backup is replaced

  // Backups keep the permission bits of their file.
  ::chmod(path("a.txt").c_str(), 0600);
  ASSERT_TRUE(write_backup({path("abs"), false}, path("a.txt"), "v6", stamp));
  ASSERT_TRUE(write_backup(timestamped, path("a.txt"), "v7", stamp));
  struct stat st;
  ::stat(path("abs/a.txt.bak").c_str(), &st);
  // Mode 0600 is stricter than what the usual umask would leave on a new file, so it must have
  // been copied from a.txt. The plain backup already existed with other bits and takes the new
  // ones.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat(path("zidBackup/a.txt.2025-01-31_235959.2.bak").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The path needs both parts: a bare name gives no folder to put the backup in, and a trailing
  // slash gives no file name.
  EXPECT_EQ(write_backup({}, "a.txt", "x", stamp).text(),
            spanish_only("Falta la carpeta de origen."));
  EXPECT_EQ(write_backup({}, dir + "/", "x", stamp).text(),
            spanish_only("Falta el nombre del archivo."));
  ::unsetenv("TZ");
  ::tzset();
}

TEST_F(Storage, SaveWithBackupAsksWhenTheBackupFails) {
  put("a.txt", "old");
  // A plain file under that name makes creating the folder fail, even for root, which permission
  // bits would not achieve.
  put("zidBackup", "a file where the backup folder should be");
  const BackupSettings timestamped{std::nullopt, true};
  // The answers are positions in the choices "Cancel\nSave": 0 cancels and 1 saves without a
  // backup. Escaping the box counts as Cancel.
  struct Case {
    std::optional<std::uint32_t> answer;  // none: the box is escaped
    SaveOutcome outcome;
    const char* after;
  } cases[] = {{std::nullopt, SaveOutcome::Declined, "old"}, {0u, SaveOutcome::Declined, "old"},
               {1u, SaveOutcome::Written, "new"}};
  for (const auto& c : cases) {
    put("a.txt", "old");
    DiskState state = loaded("a.txt");
    // Clears the boxes and answers of the previous round, so that the count of one box below
    // belongs to this save alone.
    host::reset_fake_host();
    if (c.answer) host::fake_host().box_answers.push_back(*c.answer);
    auto r = save_with_backup(state, "new", timestamped, false);
    // Declining is a normal outcome and not an error, so the result is set in all three rows.
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, c.outcome);
    EXPECT_EQ(get("a.txt"), c.after);
    ASSERT_EQ(host::fake_host().boxes.size(), 1u);
    const auto& box = host::fake_host().boxes[0];
    EXPECT_EQ(box.title, "Pellucor");
    // rfind with position 0 tests for a prefix; the details after the blank line are left open.
    EXPECT_EQ(box.text.rfind("Could not back up the previous file. Save without a backup?\n\n", 0), 0u) << box.text;
    EXPECT_EQ(box.choices, "Cancel\nSave");
    EXPECT_EQ(box.escape_choice, 0u);
  }

  ::unlink(path("zidBackup").c_str());
  put("a.txt", "old");
  DiskState state = loaded("a.txt");
  host::reset_fake_host();
  EXPECT_EQ(*save_with_backup(state, "new", timestamped, true), SaveOutcome::Written);
  EXPECT_TRUE(host::fake_host().boxes.empty());
  ASSERT_EQ(names("zidBackup").size(), 1u);
  // The first save updated state, so the same text is now unchanged: no write and no second
  // backup. The save after it passes no backup settings and writes "newer", and the folder still
  // holds one file.
  EXPECT_EQ(*save_with_backup(state, "new", timestamped, true), SaveOutcome::Unchanged);
  EXPECT_EQ(*save_with_backup(state, "newer", std::nullopt, true), SaveOutcome::Written);
  EXPECT_EQ(names("zidBackup").size(), 1u);
}

TEST_F(Storage, ReadOnlyAttribute) {
  put("a.txt", "x");
  ::chmod(path("a.txt").c_str(), 0644);
  DiskState state = loaded("a.txt");
  EXPECT_EQ(*is_read_only_attribute(state), false);
  // Read-only means that the write bits are cleared for owner, group and others: 0644 becomes
  // 0444. Setting what is already set succeeds.
  ASSERT_TRUE(set_read_only_attribute(state, true));
  EXPECT_EQ(*is_read_only_attribute(state), true);
  struct stat st;
  ::stat(path("a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_TRUE(set_read_only_attribute(state, true));  // already so
  ASSERT_TRUE(set_read_only_attribute(state, false));
  EXPECT_EQ(*is_read_only_attribute(state), false);

  // state still holds the digest of "x", so even a change of attribute is refused once the
  // contents differ.
  put("a.txt", "changed");
  EXPECT_EQ(set_read_only_attribute(state, true).text().es, kChangedOnDisk);
  DiskState detached = detached_disk_state(path("a.txt"), Encoding::utf8());
  EXPECT_EQ(set_read_only_attribute(detached, true).text().es, kChangedOnDisk);
}

TEST_F(Storage, DiskChanged) {
  put("a.txt", "x");
  DiskState state = loaded("a.txt");
  EXPECT_EQ(*disk_changed(state), false);
  // The new contents have the same length as the old, so comparing sizes would not reveal the
  // change.
  put("a.txt", "y");
  EXPECT_EQ(*disk_changed(state), true);
  ::unlink(path("a.txt").c_str());
  EXPECT_EQ(*disk_changed(state), true);
  // The sense turns round for a detached state: a missing file is what it expects, and a file
  // turning up is the change.
  DiskState detached = detached_disk_state(path("a.txt"), Encoding::utf8());
  EXPECT_EQ(*disk_changed(detached), false);
  put("a.txt", "back");
  EXPECT_EQ(*disk_changed(detached), true);
}

TEST_F(Storage, RenameFile) {
  put("a.txt", "a");
  put("taken.txt", "t");
  DiskState state = loaded("a.txt");

  EXPECT_TRUE(rename_file(state, path("a.txt")));  // the same file: nothing moves
  EXPECT_EQ(state.path, path("a.txt"));
  EXPECT_EQ(rename_file(state, path("nowhere/b.txt")).text().es,
            "No existe el archivo o la carpeta: " + path("nowhere"));
  EXPECT_EQ(rename_file(state, dir + "/").text(),
            spanish_only("El nombre de destino no es válido."));
  // The zero byte is added through std::string(1, '\0') because a C string would end there and the
  // path would look valid.
  EXPECT_EQ(rename_file(state, path("b") + std::string(1, '\0') + "c").text(),
            spanish_only("Ruta no válida."));
  // A rename never replaces another file; on refusal the target's contents and the path in state
  // stay as they were.
  EXPECT_FALSE(rename_file(state, path("taken.txt")));
  EXPECT_EQ(get("taken.txt"), "t");
  EXPECT_EQ(state.path, path("a.txt"));

  // On success state.path follows the file, while the digest stays that of the unchanged contents.
  ASSERT_TRUE(rename_file(state, path("b.txt")));
  EXPECT_EQ(state.path, path("b.txt"));
  EXPECT_EQ(names(), (Names{"b.txt", "taken.txt"}));

  put("b.txt", "changed");
  EXPECT_EQ(rename_file(state, path("c.txt")).text().es, kChangedOnDisk);
  DiskState detached = detached_disk_state(path("b.txt"), Encoding::utf8());
  EXPECT_EQ(rename_file(detached, path("c.txt")).text().es, kChangedOnDisk);
}

TEST_F(Storage, WatcherChecksEachEntry) {
  put("a.txt", "x");
  ::chmod(path("a.txt").c_str(), 0644);
  DiskState state = loaded("a.txt");
  // Taken while the file matches the state. The variants below are copies with one field altered,
  // so entry remains the common starting point.
  WatchedEntry entry{7, state.path, state.sha256, false, file_stamp(state.path), false, true};

  EXPECT_FALSE(check_watched_entry(entry));  // nothing changed

  WatchedEntry stale = entry;
  // An invented stamp that cannot match the file forces the contents to be checked. They are the
  // same, so changed stays false, and the report brings the file's present stamp.
  stale.stamp = FileStamp{99, 1};
  auto same = check_watched_entry(stale);  // a new stamp with the same contents is still reported
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->changed);
  EXPECT_EQ(same->stamp, entry.stamp);

  ::chmod(path("a.txt").c_str(), 0444);
  auto attribute = check_watched_entry(entry);
  ASSERT_TRUE(attribute);
  EXPECT_TRUE(attribute->read_only);
  EXPECT_FALSE(attribute->changed);
  EXPECT_EQ(attribute->document, 7u);

  put("a.txt", "changed");
  ::chmod(path("a.txt").c_str(), 0644);
  auto changed = check_watched_entry(entry);
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->changed);
  EXPECT_TRUE(changed->exists);

  // With watch_contents off, the new contents alone give no report.
  WatchedEntry attribute_only = entry;
  attribute_only.watch_contents = false;
  EXPECT_FALSE(check_watched_entry(attribute_only));

  ::unlink(path("a.txt").c_str());
  auto gone = check_watched_entry(entry);
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->exists);
  EXPECT_TRUE(gone->changed);
  // Without an earlier stamp a missing file is no news, whereas the entry that had one reports its
  // disappearance.
  WatchedEntry never_seen = entry;
  never_seen.stamp.reset();
  EXPECT_FALSE(check_watched_entry(never_seen));

  put("a.txt", "here now");
  // A detached entry has no stamp and the digest of empty contents; the file appearing under its
  // path is reported as a change.
  WatchedEntry detached{8, path("a.txt"), sha256_of_bytes(""), true, std::nullopt, true, true};
  auto appeared = check_watched_entry(detached);
  ASSERT_TRUE(appeared);
  EXPECT_TRUE(appeared->changed);
}

TEST_F(Storage, WatcherPassRunsOnItsOwnThread) {
  put("a.txt", "x");
  put("b.txt", "y");
  DiskState a = loaded("a.txt"), b = loaded("b.txt");
  // The first entry has an invented stamp and must be reported; the second has the present one and
  // must stay silent. That makes exactly one report for the pass.
  std::vector<WatchedEntry> entries = {{1, a.path, a.sha256, false, FileStamp{1, 1}, false, true},
                                       {2, b.path, b.sha256, false, file_stamp(b.path), false, true}};
  WatcherSlot slot;
  start_file_watcher(slot, entries);
  ASSERT_TRUE(slot);
  // Had this call started a second pass, document 1 could be reported twice and the count below
  // would fail.
  start_file_watcher(slot, entries);  // a pass is running: dropped
  std::vector<WatchReport> reports;
  // Waits at most about 5 seconds, 500 rounds of 10 ms, for the thread to finish. Collecting is
  // also what empties the slot once the pass is over, so the loop has to keep calling it.
  for (int i = 0; i < 500 && slot; ++i) {
    for (auto& r : collect_watch_reports(slot)) reports.push_back(r);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(slot);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].document, 1u);
  EXPECT_FALSE(reports[0].changed);

  // With nothing to watch no pass is started, and the slot stays free.
  start_file_watcher(slot, {});
  EXPECT_FALSE(slot);
}

}  // namespace
}  // namespace pellucor
