/*
 * Checks the digest functions against well-known vectors, then uses the in-memory digest as the
 * yardstick for the per-line, file and descriptor forms. The file tests share a fixture that gives
 * each of them a fresh directory and removes it afterwards. The last two tests cover the list made
 * for several chosen files: its text layout, with failures in place, and the progress and cancel
 * flag it shares with its caller through a WorkerControl.
 */
#include "src/digests.h"
#include "src/workers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// The inputs range from nothing to a million bytes spread over many blocks. The 56-byte SHA256
// text is the awkward size between: its padding and length no longer fit into the first 64-byte
// block, so a second one is needed.
TEST(Digests, KnownVectors) {
  struct Case {
    const char* algorithm;
    std::string input;
    const char* hex;
  } cases[] = {
      {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"MD5", "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {"SHA1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA1", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"SHA256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"SHA256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"SHA256", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"SHA256", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"SHA512", "",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a5"
       "38327af927da3e"},
      {"SHA512", "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a"
       "9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    auto digest = digest_hex(c.algorithm, c.input);
    ASSERT_TRUE(digest) << c.algorithm;
    EXPECT_EQ(*digest, c.hex) << c.algorithm << " of " << c.input.size() << " bytes";
  }
}

TEST(Digests, NamesAreExactAndCaseSensitive) {
  for (const char* name : {"md5", "SHA-256", "sha256", "SHA384", ""}) {
    auto digest = digest_hex(name, "abc");
    ASSERT_FALSE(digest) << name;
    EXPECT_EQ(digest.text(), spanish_only("Algoritmo desconocido"));
    EXPECT_EQ(digest_text_or_empty(name, "abc"), "") << name;
    // An unknown name still yields one entry per line: two empty digests joined by one CR LF, so
    // the number of lines matches the input.
    EXPECT_EQ(digest_text_lines(name, "a\nb", true), "\r\n") << name;
  }
}

TEST(Digests, PerLineSplitsAtEveryLineBreak) {
  const std::string a = digest_text_or_empty("MD5", "a"), b = digest_text_or_empty("MD5", "b"),
                    c = digest_text_or_empty("MD5", "c"), empty = digest_text_or_empty("MD5", "");
  // CR LF counts as one break, a lone CR or LF as one too, and the output is joined with CR LF
  // whatever the input used.
  EXPECT_EQ(digest_text_lines("MD5", "a\r\nb\rc", true), a + "\r\n" + b + "\r\n" + c);
  // A break at the end opens an empty last line, which gets the digest of no bytes.
  EXPECT_EQ(digest_text_lines("MD5", "a\n", true), a + "\r\n" + empty);
  EXPECT_EQ(digest_text_lines("MD5", "\n\n", true), empty + "\r\n" + empty + "\r\n" + empty);
  EXPECT_EQ(digest_text_lines("MD5", "", true), empty);
  // Without the per-line flag the breaks are digested as ordinary bytes.
  EXPECT_EQ(digest_text_lines("MD5", "a\r\nb", false), digest_text_or_empty("MD5", "a\r\nb"));
}

class FileDigestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart; the removal below clears
    // what an aborted run with the same id may have left.
    dir = fs::temp_directory_path() / ("pellucor-digests-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(FileDigestsTest, FilesBeyondOneBufferDigestLikeTheirBytes) {
  std::string bytes;
  // With i * 7 alone the bytes would repeat every 256, and a misplaced buffer could go unnoticed;
  // i / 300 breaks that period.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7 + i / 300);
  const std::string path = write("big.bin", bytes);
  for (const char* algorithm : {"MD5", "SHA1", "SHA256", "SHA512"}) {
    auto from_file = digest_path_hex(algorithm, path);
    ASSERT_TRUE(from_file) << algorithm;
    EXPECT_EQ(*from_file, *digest_hex(algorithm, bytes)) << algorithm;
  }
  // From the descriptor's current position on.
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 70000, SEEK_SET), 70000);
  EXPECT_EQ(*digest_file_hex("SHA256", fd), *digest_hex("SHA256", std::string_view(bytes).substr(70000)));
  ::close(fd);
}

TEST_F(FileDigestsTest, ChosenFilesGetALineEachAndFailuresStandInPlace) {
  const std::string good = write("a.txt", "abc");
  const std::string missing = (dir / "missing.txt").string();
  const std::string folder = dir.string();
  FileDigests out = digest_files("SHA256", {good, missing, folder}, false);
  EXPECT_EQ(out.paths, good + "\r\n" + missing + "\r\n" + folder);
  // Each line is the digest, two spaces and the path. A failing file has the system's error text
  // in the digest's place, and no break follows the last line.
  EXPECT_EQ(out.lines,
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad  " + good + "\r\n" +
                "No such file or directory  " + missing + "\r\nIs a directory  " + folder);
  EXPECT_FALSE(digest_path_hex("SHA256", folder));
  EXPECT_FALSE(digest_path_hex("SHA256", "/dev/null"));  // not a regular file: refused, never read
}

// On a worker: the same lines, the bytes read of all the files as its
// progress (in permille), and a raised cancel flag stops it before the next file.
TEST_F(FileDigestsTest, OnAWorkerTheReadBytesAreItsProgressAndCancelStopsIt) {
  const std::string small = write("a.txt", "abc"), large = write("b.bin", std::string(300000, 'b'));
  WorkerControl control;
  const FileDigests plain = digest_files("MD5", {small, large}, true);
  const FileDigests watched = digest_files("MD5", {small, large}, true, &control);
  EXPECT_EQ(watched.lines, plain.lines);
  // All 300003 bytes of the two files have been read, which is 1000 permille.
  EXPECT_EQ(control.progress->load(), 1000u);
  control.cancel->store(true);
  // The flag is already up when the call starts, so not even the first file gets a line.
  EXPECT_EQ(digest_files("MD5", {small, large}, true, &control).lines, "");
}

}  // namespace
}  // namespace pellucor
