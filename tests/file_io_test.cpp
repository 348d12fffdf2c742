#include "src/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace pellucor {
namespace {

class FileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-file-io-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  void put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    ::chmod(path(name).c_str(), mode);
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  mode_t mode_of(const std::string& name) const {
    struct stat st;
    ::stat(path(name).c_str(), &st);
    return st.st_mode & 07777;
  }
  // The names in the folder, to see that no temporary file stayed behind.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string dir;
};

using Names = std::vector<std::string>;

TEST_F(FileIo, ConfigFileSizeLimit) {
  put("exact", std::string(kConfigFileMaxBytes, 'x'));
  put("over", std::string(kConfigFileMaxBytes + 1, 'x'));
  put("empty", "");
  auto exact = read_config_file(path("exact"));
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->size(), kConfigFileMaxBytes);
  EXPECT_EQ(read_config_file(path("over")).text().es, "El archivo XML supera los 8 MiB.");
  EXPECT_EQ(*read_config_file(path("empty")), "");

  // A huge file is refused after 8 MiB + 1 bytes, not read whole.
  put("huge", "");
  ASSERT_EQ(::truncate(path("huge").c_str(), off_t(1) << 30), 0);  // sparse: costs no disk
  EXPECT_EQ(read_config_file(path("huge")).text().es, "El archivo XML supera los 8 MiB.");
}

TEST_F(FileIo, ConfigFileMustBeARegularFile) {
  put("real", "<a/>");
  ::mkdir(path("folder").c_str(), 0755);
  ::symlink(path("real").c_str(), path("link").c_str());
  ::mkfifo(path("fifo").c_str(), 0644);
  // A FIFO with no writer would block a plain open: refused at once instead.
  auto fifo = std::async(std::launch::async, [&] { return read_config_file(path("fifo")).text().es; });
  ASSERT_EQ(fifo.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(fifo.get(), "Se requiere un archivo de configuración.");
  for (const char* name : {"folder", "link"})
    EXPECT_EQ(read_config_file(path(name)).text().es, "Se requiere un archivo de configuración.") << name;
  EXPECT_EQ(read_config_file("/dev/zero").text().es, "Se requiere un archivo de configuración.");
  auto missing = read_config_file(path("missing"));
  EXPECT_EQ(missing.text().es, "No existe el archivo o la carpeta: " + path("missing"));
  EXPECT_EQ(missing.text().en, "No such file or directory: " + path("missing"));
}

TEST_F(FileIo, Sha256OfFiles) {
  put("empty", "");
  put("abc", "abc");
  auto missing = hash_file_sha256(path("missing"));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->has_value());
  EXPECT_EQ(sha256_hex(hash_file_sha256(path("empty"))->value()),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex(hash_file_sha256(path("abc"))->value()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256Stream s;
  s.update("a");
  s.update("bc");
  EXPECT_EQ(finish_sha256(s), sha256_of_bytes("abc"));
}

TEST_F(FileIo, AtomicWriteChecksWhatIsOnDisk) {
  put("a.txt", "old");
  const Sha256 old = sha256_of_bytes("old");
  struct Case {
    const char* name;
    ExpectedDisk expected;
    bool ok;
    const char* after;
  } cases[] = {
      {"a.txt", ExpectedDisk::absent(), false, "old"},
      {"a.txt", ExpectedDisk::matching(sha256_of_bytes("other")), false, "old"},
      {"gone.txt", ExpectedDisk::matching(old), false, nullptr},
      {"a.txt", ExpectedDisk::matching(old), true, "new"},
      {"a.txt", ExpectedDisk::unchecked(), true, "new"},
      {"fresh.txt", ExpectedDisk::absent(), true, "new"},
      {"made.txt", ExpectedDisk::unchecked(), true, "new"},
  };
  for (const auto& c : cases) {
    put("a.txt", "old");
    Status s = write_file_atomically(path(c.name), "new", c.expected);
    EXPECT_EQ(s.ok(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(s.text().es, kChangedOnDisk) << c.name;
    }
    if (c.after) {
      EXPECT_EQ(get(c.name), c.after) << c.name;
    } else {
      EXPECT_EQ(::access(path(c.name).c_str(), F_OK), -1) << c.name;
    }
  }
  EXPECT_EQ(names(), (Names{"a.txt", "fresh.txt", "made.txt"}));  // no temporary file left
}

TEST_F(FileIo, AtomicWriteRefusesWhatIsNotAWritableRegularFile) {
  put("ro.txt", "keep", 0444);
  put("real", "keep");
  ::symlink(path("real").c_str(), path("link").c_str());
  ::mkdir(path("folder").c_str(), 0755);
  ::mkfifo(path("fifo").c_str(), 0644);
  for (const char* name : {"ro.txt", "link", "folder", "fifo"}) {
    Status s = write_file_atomically(path(name), "new", ExpectedDisk::unchecked());
    ASSERT_FALSE(s.ok()) << name;
    EXPECT_EQ(s.text().es, kNotWritableTarget) << name;
  }
  EXPECT_EQ(get("ro.txt"), "keep");
  EXPECT_EQ(get("real"), "keep");
  EXPECT_EQ(names(), (Names{"fifo", "folder", "link", "real", "ro.txt"}));

  EXPECT_EQ(write_file_atomically("", "x", ExpectedDisk::unchecked()).text().es, "Ruta no válida");
  EXPECT_EQ(write_file_atomically(dir + "/", "x", ExpectedDisk::unchecked()).text().es, "Ruta no válida");
  Status no_folder = write_file_atomically(path("none/x.txt"), "x", ExpectedDisk::unchecked());
  EXPECT_EQ(no_folder.text().en.rfind("No such file or directory", 0), 0u) << no_folder.text().en;
}

TEST_F(FileIo, AtomicWriteKeepsPermissionBits) {
  put("script.sh", "#!/bin/sh\n", 0755);
  put("secret", "s", 0600);
  ASSERT_TRUE(write_file_atomically(path("script.sh"), "#!/bin/sh\necho\n", ExpectedDisk::unchecked()));
  ASSERT_TRUE(write_file_atomically(path("secret"), "t", ExpectedDisk::matching(sha256_of_bytes("s"))));
  EXPECT_EQ(mode_of("script.sh"), 0755u);
  EXPECT_EQ(mode_of("secret"), 0600u);
  mode_t mask = ::umask(022);
  ::umask(mask);
  ASSERT_TRUE(write_file_atomically(path("new"), "n", ExpectedDisk::absent()));
  EXPECT_EQ(mode_of("new"), 0666u & ~mask);
}

TEST_F(FileIo, FileStamp) {
  put("f", "12345");
  struct timespec times[2] = {{1, 0}, {1, 500}};  // one second and 500 ns after 1970
  ASSERT_EQ(::utimensat(AT_FDCWD, path("f").c_str(), times, 0), 0);
  auto stamp = file_stamp(path("f"));
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->size, 5u);
  EXPECT_EQ(stamp->write_time, 116444736010000005);
  EXPECT_FALSE(file_stamp(path("missing")));
}

TEST_F(FileIo, MoveNeverReplaces) {
  put("a", "a");
  put("b", "b");
  EXPECT_FALSE(move_file(path("a"), path("b")));
  EXPECT_EQ(get("b"), "b");
  EXPECT_TRUE(move_file(path("a"), path("c")));
  EXPECT_EQ(get("c"), "a");
  EXPECT_EQ(move_file(path("c") + std::string(1, '\0'), path("d")).text().es, "Ruta no válida.");
  EXPECT_EQ(names(), (Names{"b", "c"}));
}

TEST(FilePaths, DisplayPath) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\\\\?\\UNC\\server\\share\\a.txt", "\\\\server\\share\\a.txt"},
      {"\\\\?\\C:\\dir\\a.txt", "C:\\dir\\a.txt"},
      {"/home/u/a.txt", "/home/u/a.txt"},
      {"/tmp/bad\xFFname", "/tmp/bad\xEF\xBF\xBDname"},
  };
  for (const auto& c : cases) EXPECT_EQ(display_path(c.in), c.out) << c.in;
}

TEST(FilePaths, SanitizeFileName) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  Notes: what? \r\nsecond line", "Notes what"},
      {"first\nsecond", "first"},
      {std::string(70, 'a'), std::string(63, 'a')},
      {"..", ""},
      {" . ", ""},
      {"a\\b/c*d\"e<f>g|h\x01i", "abcdefghi"},
      {"\xE3\x80\x80wide\xE3\x80\x80", "wide"},  // ideographic spaces trimmed
      {std::string(62, 'a') + "\xF0\x9F\x98\x80", std::string(62, 'a')},  // two units do not fit
      {std::string(61, 'a') + "\xF0\x9F\x98\x80", std::string(61, 'a') + "\xF0\x9F\x98\x80"},
      {"abc" + std::string(60, 'x') + " tail", "abc" + std::string(60, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_file_name(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pellucor
