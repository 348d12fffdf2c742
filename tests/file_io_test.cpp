#include "src/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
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
  struct stat lstat_of(const std::string& name) const {
    struct stat st {};
    ::lstat(path(name).c_str(), &st);
    return st;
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
    EXPECT_EQ(read_config_file(path(name)).text(),
              spanish_only("Se requiere un archivo de configuración."))
        << name;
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
      EXPECT_EQ(s.text(), spanish_only(kChangedOnDisk)) << c.name;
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
    EXPECT_EQ(s.text(), spanish_only(path(name) + " \u00B7 " + kNotWritableTarget)) << name;
  }
  EXPECT_EQ(get("ro.txt"), "keep");
  EXPECT_EQ(get("real"), "keep");
  EXPECT_EQ(names(), (Names{"fifo", "folder", "link", "real", "ro.txt"}));

  EXPECT_EQ(write_file_atomically("", "x", ExpectedDisk::unchecked()).text(), spanish_only("Ruta no válida"));
  EXPECT_EQ(write_file_atomically(dir + "/", "x", ExpectedDisk::unchecked()).text().es, "Ruta no válida");
  Status no_folder = write_file_atomically(path("none/x.txt"), "x", ExpectedDisk::unchecked());
  EXPECT_EQ(no_folder.text().en, "No such file or directory: " + path("none/x.txt"));  // the file, not its temporary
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

namespace pellucor {
namespace {

// Another user's ids for the cases that give a file away (root only).
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

TEST_F(FileIo, ASaveKeepsTheFilesHardLinksOwnerAndAttributes) {
  // Hard links: the file is rewritten in place, so every name shows the new
  // bytes and it stays one file.
  put("a.txt", "old");
  ASSERT_EQ(::link(path("a.txt").c_str(), path("other-name").c_str()), 0);
  const ino_t inode = lstat_of("a.txt").st_ino;
  ASSERT_TRUE(write_file_atomically(path("a.txt"), "new, and longer", ExpectedDisk::matching(sha256_of_bytes("old"))));
  EXPECT_EQ(get("other-name"), "new, and longer");
  EXPECT_EQ(lstat_of("a.txt").st_ino, inode);
  EXPECT_EQ(lstat_of("a.txt").st_nlink, 2u);
  ASSERT_TRUE(write_file_atomically(path("other-name"), "short", ExpectedDisk::unchecked()));
  EXPECT_EQ(get("a.txt"), "short");  // cut to the new length
  // The in-place write still checks what is on disk first.
  EXPECT_EQ(write_file_atomically(path("a.txt"), "x", ExpectedDisk::matching(sha256_of_bytes("old"))).text().es,
            kChangedOnDisk);
  EXPECT_EQ(get("a.txt"), "short");

  // Extended attributes go with the file.
  put("tagged", "old");
  if (::setxattr(path("tagged").c_str(), "user.pellucor", "kept", 4, 0) == 0) {
    ASSERT_TRUE(write_file_atomically(path("tagged"), "new", ExpectedDisk::unchecked()));
    char value[16] = {};
    EXPECT_EQ(::getxattr(path("tagged").c_str(), "user.pellucor", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), "kept");
    EXPECT_EQ(get("tagged"), "new");
  }

  if (::geteuid() == 0) {
    // A file of another user keeps its owner and group.
    put("theirs", "old", 0664);
    ASSERT_EQ(::chown(path("theirs").c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_TRUE(write_file_atomically(path("theirs"), "new", ExpectedDisk::unchecked()));
    EXPECT_EQ(lstat_of("theirs").st_uid, kOtherUser);
    EXPECT_EQ(lstat_of("theirs").st_gid, kOtherGroup);
    EXPECT_EQ(mode_of("theirs"), 0664u);

    // Saved by a user who may write the file but cannot give a new one away
    // (a group-writable file of someone else): in place, owner kept.
    ::chmod(dir.c_str(), 0777);
    put("shared", "old", 0666);
    ASSERT_EQ(::chown(path("shared").c_str(), 4242, 4242), 0);
    const ino_t shared_inode = lstat_of("shared").st_ino;
    pid_t child = ::fork();
    if (child == 0) {
      bool ok = ::setgid(kOtherGroup) == 0 && ::setuid(kOtherUser) == 0 &&
                write_file_atomically(path("shared"), "new", ExpectedDisk::unchecked()).ok();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(get("shared"), "new");
    EXPECT_EQ(lstat_of("shared").st_uid, 4242u);
    EXPECT_EQ(lstat_of("shared").st_ino, shared_inode);
  }
  for (const std::string& name : names()) EXPECT_EQ(name.find(".pellucor-"), std::string::npos) << name;
}

// A save killed while it writes (here by the file-size limit's signal)
// leaves its temporary file; the next save of that file, or the settling
// before a file of that folder is read, removes it and nothing else beside
// it but (when read) another file's temporary file left so.
TEST_F(FileIo, TheTemporaryFileOfASaveCutShortIsRemovedByTheNextSaveOrReadOfThatFile) {
  for (const bool by_save : {true, false}) {
    SCOPED_TRACE(by_save ? "save" : "read");
    std::system(("rm -rf '" + dir + "'/* '" + dir + "'/.[!.]*").c_str());
    put("a.txt", "old");
    pid_t child = ::fork();
    if (child == 0) {
      struct rlimit limit = {65536, 65536};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_DFL);
      (void)write_file_atomically(path("a.txt"), std::string(1 << 20, 'x'), ExpectedDisk::unchecked());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(get("a.txt"), "old");
    Names left = names();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(std::regex_match(left[0], std::regex(R"(\.a\.txt\.pellucor-[A-Za-z0-9]{6}\.tmp)"))) << left[0];

    // Beside it, what is not a stale temporary file of a.txt stays.
    const Names others = {".a.txt.pellucor-Ab12C.tmp", ".b.txt.pellucor-Ab12Cd.tmp", ".tmpAb12Cd",
                          "a.txt.pellucor-Ab12Cd.tmp", ".a.txt.pellucor-Ab12Cd.bak"};
    for (const std::string& name : others) put(name, "keep");
    ::mkdir(path(".a.txt.pellucor-Folder.tmp").c_str(), 0700);
    put("elsewhere", "keep");
    ::symlink(path("elsewhere").c_str(), path(".a.txt.pellucor-Linked.tmp").c_str());
    put(".a.txt.pellucor-Locked.tmp", "keep");  // a save that still runs holds its lock
    int held = ::open(path(".a.txt.pellucor-Locked.tmp").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    if (::geteuid() == 0) {
      put(".a.txt.pellucor-Theirs.tmp", "keep");
      ::chown(path(".a.txt.pellucor-Theirs.tmp").c_str(), kOtherUser, kOtherGroup);
    }
    Names before = names();

    if (by_save) {
      ASSERT_TRUE(write_file_atomically(path("a.txt"), "new", ExpectedDisk::unchecked()));
    } else {
      auto settled = settle_interrupted_save(path("a.txt"));
      ASSERT_TRUE(settled);
      EXPECT_EQ(*settled, InterruptedSave::None);
    }
    ::close(held);
    Names after = names();
    Names expected;
    for (const std::string& name : before)
      if (name != left[0] && (by_save || name != ".b.txt.pellucor-Ab12Cd.tmp")) expected.push_back(name);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(get("elsewhere"), "keep");
    EXPECT_EQ(get("a.txt"), by_save ? "new" : "old");
  }
}

// A save by another process stopped while it writes: its producer has
// written a first part and waits for `go` (the descriptor given back).
pid_t start_waiting_save(const std::string& target, int& go) {
  int ready[2], wait[2];
  if (::pipe(ready) != 0 || ::pipe(wait) != 0) return -1;
  pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(wait[1]);
    FileProducer produce = [&](FileOut& out) -> Status {
      out.append("first part\n");
      char c = 'r';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(wait[0], &c, 1);
      out.append("last part\n");
      return {};
    };
    ::_exit(write_file_atomically_from(target, produce, ExpectedDisk::unchecked()) ? 0 : 1);
  }
  ::close(ready[1]);
  ::close(wait[0]);
  char c = 0;
  (void)!::read(ready[0], &c, 1);
  ::close(ready[0]);
  go = wait[1];
  return c == 'r' ? child : -1;
}

// A save by another process killed (SIGKILL) while its producer waits.
void kill_waiting_save(const std::string& target) {
  int go = -1;
  pid_t child = start_waiting_save(target, go);
  ASSERT_GT(child, 0);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ::close(go);
}

// Files of one folder read one after another, while saves in that folder
// run and are killed (SIGKILL) halfway: each read finds what the saves
// killed by then left, and never what a running save holds.
TEST_F(FileIo, EachReadRemovesWhatSavesKilledInItsFolderLeftByThen) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) put(name, "old\n");
  auto temps = [&] {
    Names out;
    for (const std::string& name : names())
      if (std::regex_match(name, std::regex(R"(\..+\.pellucor-[A-Za-z0-9]{6}\.tmp)"))) out.push_back(name);
    return out;
  };
  auto read_b = [&] { ASSERT_TRUE(settle_interrupted_save(path("b.txt"))); };
  read_b();
  // A save of a.txt runs while b.txt is read: its temporary file stays.
  int go = -1;
  pid_t running = start_waiting_save(path("a.txt"), go);
  ASSERT_GT(running, 0);
  ASSERT_EQ(temps().size(), 1u);
  read_b();
  EXPECT_EQ(temps().size(), 1u) << "a running save's temporary file went";
  // It is killed; nothing in the folder changes but the end of its process.
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  ::close(go);
  read_b();
  EXPECT_EQ(temps(), Names{});
  read_b();
  // A save of c.txt killed after those reads.
  kill_waiting_save(path("c.txt"));
  ASSERT_EQ(temps().size(), 1u);
  read_b();
  EXPECT_EQ(temps(), Names{});
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(get(name), "old\n") << name;
}

// Saves of three files in two folders killed (SIGKILL) halfway while another
// process saves a fourth; a user's file put where one temporary file was.
// The next start removes the temporary files the killed saves left,
// wherever they lie, and none of the others.
TEST_F(FileIo, TheNextStartRemovesTheTemporaryFilesOfSavesKilledHalfway) {
  const std::string markers = path("profile/save-temps");
  ::mkdir(path("profile").c_str(), 0700);
  ::mkdir(path("one").c_str(), 0755);
  ::mkdir(path("two").c_str(), 0755);
  set_temp_marker_folder(markers);
  struct Cleared {
    ~Cleared() { set_temp_marker_folder({}); }
  } cleared;
  auto entries = [&](const std::string& folder, const std::regex& pattern) {
    Names out;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (const dirent* e = ::readdir(d))
        if (std::regex_match(e->d_name, pattern)) out.push_back(e->d_name);
      ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  auto temps_in = [&](const std::string& folder) {
    return entries(path(folder), std::regex(R"(\..+\.pellucor-[A-Za-z0-9]{6}\.tmp)"));
  };
  auto marker_count = [&] { return entries(markers, std::regex(R"([^.].*)")).size(); };
  for (const char* name : {"one/a.txt", "two/b.txt", "two/c.txt", "two/d.txt"}) put(name, "old\n");
  for (const char* name : {"one/a.txt", "two/b.txt", "two/c.txt"}) kill_waiting_save(path(name));
  // Another window saves two/d.txt now, and holds its temporary file.
  int go = -1;
  pid_t running = start_waiting_save(path("two/d.txt"), go);
  ASSERT_GT(running, 0);
  const Names one = temps_in("one"), two = temps_in("two");
  ASSERT_EQ(one.size(), 1u);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(get("one/" + one[0]), "first part\n");
  EXPECT_EQ(mode_of("one/" + one[0]), 0600u);
  EXPECT_EQ(marker_count(), 4u);
  // The user puts a file of their own in place of c.txt's temporary file.
  std::string replaced;
  for (const std::string& name : two)
    if (name.rfind(".c.txt.", 0) == 0) replaced = "two/" + name;
  ASSERT_FALSE(replaced.empty());
  ::unlink(path(replaced).c_str());
  put(replaced, "the user's");

  remove_temps_of_saves_cut_short();
  EXPECT_EQ(temps_in("one"), Names{});
  const Names kept = temps_in("two");
  ASSERT_EQ(kept.size(), 2u);  // the running save's, and the user's file
  EXPECT_EQ(get(replaced), "the user's");
  EXPECT_EQ(marker_count(), 1u);  // the running save's
  for (const char* name : {"one/a.txt", "two/b.txt", "two/c.txt", "two/d.txt"}) EXPECT_EQ(get(name), "old\n") << name;

  // The running save ends as it would have.
  ASSERT_EQ(::write(go, "g", 1), 1);
  ::close(go);
  int status = 0;
  ASSERT_EQ(::waitpid(running, &status, 0), running);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(get("two/d.txt"), "first part\nlast part\n");
  EXPECT_EQ(temps_in("two"), Names{replaced.substr(4)});
  EXPECT_EQ(marker_count(), 0u);
}

TEST_F(FileIo, ALongNameLeavesRoomForTheTemporaryName) {
  const std::string name(250, 'n');
  put(name, "old");
  ASSERT_TRUE(write_file_atomically(path(name), "new", ExpectedDisk::unchecked()));
  EXPECT_EQ(get(name), "new");
  EXPECT_EQ(names(), Names{name});
}

TEST_F(FileIo, AGrowingFileIsReadUpToWhatItHeldWhenOpened) {
  std::string start;
  for (int i = 0; i < 20000; ++i) start += "line " + std::to_string(i) + "\n";
  put("log", start);
  auto limited = read_file_prefix(path("log"), 1000);
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->bytes, start.substr(0, 1000));
  EXPECT_EQ(limited->left_out, start.size() - 1000);

  // A writer appends all along the read.
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = ::open(path("log").c_str(), O_WRONLY | O_APPEND);
    const std::string more(4096, 'y');
    while (!stop) (void)!::write(fd, more.data(), more.size());
    ::close(fd);
  });
  auto read = read_file_prefix(path("log"), std::nullopt);
  stop = true;
  writer.join();
  ASSERT_TRUE(read);
  const std::string now = get("log");
  EXPECT_GE(read->bytes.size(), start.size());
  EXPECT_EQ(read->bytes, now.substr(0, read->bytes.size()));
  EXPECT_LE(read->bytes.size() + read->left_out, now.size());

  // Files of the kernel report no size and are read to their end.
  auto kernel = read_file_prefix("/proc/self/status", std::nullopt);
  ASSERT_TRUE(kernel);
  EXPECT_NE(kernel->bytes.find("Umask:"), std::string::npos);
}

// A write whose bytes are made while it runs: the same file as a write of
// the bytes whole, with the target untouched and no temporary file left when
// its producer fails.
TEST_F(FileIo, StreamedWriteIsTheAtomicWrite) {
  auto producing = [](std::vector<std::string> pieces, uint64_t cut_to, bool fail) {
    return [=](FileOut& out) -> Status {
      for (const std::string& piece : pieces)
        if (!out.append(piece)) return out.failure();
      if (cut_to < out.size() && !out.cut(cut_to)) return out.failure();
      if (fail) return failure("no", "no");
      return {};
    };
  };
  struct Case {
    const char* name;
    bool hard_link;  // the target has a second name: rewritten in place
    std::vector<std::string> pieces;
    uint64_t cut_to;
    bool fail;
    std::string expected;  // the target afterwards
  } cases[] = {
      {"new.txt", false, {"ab", "", "cd"}, 99, false, "abcd"},
      {"cut.txt", false, {"keep", "drop"}, 4, false, "keep"},
      {"linked.txt", true, {"new, ", "and longer"}, 99, false, "new, and longer"},
      {"linked-cut.txt", true, {"xyz"}, 1, false, "x"},
      {"failed.txt", false, {"half"}, 99, true, "old"},
      {"linked-failed.txt", true, {"half"}, 99, true, "old"},
  };
  for (const Case& c : cases) {
    if (c.name != std::string("new.txt")) put(c.name, "old", 0640);
    if (c.hard_link) { ASSERT_EQ(::link(path(c.name).c_str(), path(std::string(c.name) + ".2").c_str()), 0); }
    Status written =
        write_file_atomically_from(path(c.name), producing(c.pieces, c.cut_to, c.fail), ExpectedDisk::unchecked());
    EXPECT_EQ(written.ok(), !c.fail) << c.name;
    EXPECT_EQ(get(c.name), c.expected) << c.name;
    if (c.hard_link) { EXPECT_EQ(get(std::string(c.name) + ".2"), c.expected) << c.name; }
    if (c.name != std::string("new.txt")) { EXPECT_EQ(mode_of(c.name), 0640u) << c.name; }
  }
  // Large files, old and new: the new one is sent to the disk as it grows,
  // and the old one is let go after the rename.
  const std::string big_old(9u << 20, 'o'), piece(1u << 20, 'n');
  struct Large {
    const char* name;
    std::vector<std::string> pieces;
    bool fail;
    std::string expected;
  } large[] = {
      {"large-to-large", std::vector<std::string>(10, piece), false, std::string(10u << 20, 'n')},
      {"large-to-small", {"small"}, false, "small"},
      {"large-failed", {piece, piece}, true, big_old},
  };
  for (const Large& c : large) {
    put(c.name, big_old, 0640);
    Status written = write_file_atomically_from(path(c.name), producing(c.pieces, UINT64_MAX, c.fail), ExpectedDisk::unchecked());
    EXPECT_EQ(written.ok(), !c.fail) << c.name;
    EXPECT_TRUE(get(c.name) == c.expected) << c.name;
    EXPECT_EQ(mode_of(c.name), 0640u) << c.name;
  }
  ASSERT_TRUE(write_profile_file_from(path("private"), producing({"s"}, 9, false)));
  EXPECT_EQ(mode_of("private"), kPrivateFileMode);
  for (const std::string& name : names()) EXPECT_EQ(name.find(".pellucor-"), std::string::npos) << name;
}

TEST_F(FileIo, ProfileFilesBehindSymbolicLinks) {
  put("real.json", "{}", 0644);
  ::mkfifo(path("fifo").c_str(), 0600);
  ::mkdir(path("folder").c_str(), 0700);
  ::symlink(path("real.json").c_str(), path("chain").c_str());
  put("theirs.json", "{}");
  if (::geteuid() == 0) ::chown(path("theirs.json").c_str(), kOtherUser, kOtherGroup);
  struct Case {
    const char* link_to;  // what the profile file leads to
    bool usable;
  } cases[] = {
      {"real.json", true}, {"chain", true},     {"/dev/zero", false}, {"fifo", false},
      {"folder", false},   {"missing", false},  {"theirs.json", ::geteuid() != 0},
  };
  for (const Case& c : cases) {
    ::unlink(path("config.json").c_str());
    put("real.json", "{}", 0644);
    std::string to = c.link_to[0] == '/' ? c.link_to : path(c.link_to);
    ASSERT_EQ(::symlink(to.c_str(), path("config.json").c_str()), 0);
    auto started = std::chrono::steady_clock::now();
    for (bool capped : {true, false}) {
      auto read = read_profile_file(path("config.json"), capped);
      EXPECT_EQ(read.ok(), c.usable) << c.link_to;
      if (read) EXPECT_EQ(*read, "{}") << c.link_to;
      else EXPECT_NE(read.text().en.find(path("config.json") + " is refused"), std::string::npos) << read.text().en;
    }
    Status streamed = write_profile_file_from(path("config.json"), [](FileOut& out) {
      return out.append("{\"tab\":") && out.append("3}") ? Status{} : Status(out.failure());
    });
    EXPECT_EQ(streamed.ok(), c.usable) << c.link_to;
    if (streamed) { EXPECT_EQ(*read_profile_file(path("config.json"), true), "{\"tab\":3}"); }
    Status written = write_profile_file(path("config.json"), "{\"tab\":2}");
    EXPECT_EQ(written.ok(), c.usable) << c.link_to;
    if (!written) EXPECT_NE(written.text().es.find("Se rechaza " + path("config.json")), std::string::npos);
    if (written) {
      EXPECT_EQ(*read_profile_file(path("config.json"), true), "{\"tab\":2}");
      EXPECT_EQ(mode_of("config.json"), kPrivateFileMode);  // of the file it leads to
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.link_to;
    // The link stays a link.
    EXPECT_TRUE(S_ISLNK(lstat_of("config.json").st_mode)) << c.link_to;
  }

  // A plain file: read and written as itself, private.
  ::unlink(path("config.json").c_str());
  put("config.json", "{}", 0644);
  EXPECT_EQ(*read_profile_file(path("config.json"), true), "{}");
  ASSERT_TRUE(write_profile_file(path("config.json"), "{}"));
  EXPECT_EQ(mode_of("config.json"), kPrivateFileMode);
  EXPECT_FALSE(S_ISLNK(lstat_of("config.json").st_mode));
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

// A save in place of a hard-linked file killed between copying the old bytes
// aside and writing the new ones to their end, then what became of the file
// or of its journal before the next read: the file is put back whole when it
// is half written, left as it is when it is whole, and a journal that cannot
// put it back, or that belongs to no file seen here, is kept.
TEST_F(FileIo, ASaveInPlaceCutShortIsSettledBeforeTheNextRead) {
  const std::string old_text(40000, 'o'), new_text(80000, 'n');
  enum class Then { Nothing, FileWholeOld, FileWholeNew, JournalDamaged, JournalHeld, FileReplaced, NoJournal };
  struct Row {
    const char* label;
    Then then;
    bool fails;                         // settling refuses, naming the journal
    std::optional<InterruptedSave> outcome;
    const std::string* file_after;      // null: the file is left as the cut left it
    bool journal_kept;
  } rows[] = {
      {"half written", Then::Nothing, false, InterruptedSave::Restored, &old_text, false},
      {"whole as before", Then::FileWholeOld, false, InterruptedSave::None, &old_text, false},
      {"whole as meant", Then::FileWholeNew, false, InterruptedSave::None, &new_text, false},
      {"damaged journal", Then::JournalDamaged, true, std::nullopt, nullptr, true},
      {"journal of a running save", Then::JournalHeld, false, InterruptedSave::None, nullptr, true},
      {"another file by that name", Then::FileReplaced, false, InterruptedSave::None, nullptr, true},
      {"no journal", Then::NoJournal, false, InterruptedSave::None, nullptr, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::system(("rm -rf '" + dir + "'/* '" + dir + "'/.[!.]*").c_str());
    put("a.txt", old_text);
    ASSERT_EQ(::link(path("a.txt").c_str(), path("b.txt").c_str()), 0);
    if (row.then != Then::NoJournal) {
      pid_t child = ::fork();
      if (child == 0) {
        // Room for the journal (the old bytes and a header), not for the new bytes.
        const rlim_t size = old_text.size() + 4096;
        struct rlimit limit = {size, size};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
        (void)write_file_atomically(path("a.txt"), new_text, ExpectedDisk::unchecked());
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    }
    const std::string journal = ".a.txt.pellucor-journal";
    const std::string cut = get("a.txt");
    if (row.then != Then::NoJournal) {
      ASSERT_TRUE(get(journal).size() > old_text.size());
      ASSERT_NE(cut, old_text);
      ASSERT_NE(cut, new_text);
    }
    int held = -1;
    auto rewrite = [&](const std::string& bytes) {
      int fd = ::open(path("a.txt").c_str(), O_WRONLY | O_TRUNC);
      ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
    };
    switch (row.then) {
      case Then::FileWholeOld: rewrite(old_text); break;
      case Then::FileWholeNew: rewrite(new_text); break;
      case Then::JournalDamaged: {
        int fd = ::open(path(journal).c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "x", 1, static_cast<off_t>(get(journal).size() - 1)), 1);
        ::close(fd);
        break;
      }
      case Then::JournalHeld:
        held = ::open(path(journal).c_str(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        break;
      case Then::FileReplaced:
        ::unlink(path("a.txt").c_str());
        put("a.txt", cut);
        break;
      default: break;
    }
    const std::string before = get("a.txt");
    auto settled = settle_interrupted_save(path("a.txt"));
    if (held >= 0) ::close(held);
    if (row.fails) {
      ASSERT_FALSE(settled);
      EXPECT_NE(settled.text().en.find(path(journal)), std::string::npos) << settled.text().en;
      EXPECT_NE(settled.text().es.find(path(journal)), std::string::npos) << settled.text().es;
    } else {
      ASSERT_TRUE(settled) << settled.text().en;
      EXPECT_EQ(*settled, *row.outcome);
    }
    EXPECT_TRUE(get("a.txt") == (row.file_after ? *row.file_after : before));
    if (row.then != Then::FileReplaced) EXPECT_TRUE(get("b.txt") == get("a.txt")) << "the other name";
    EXPECT_EQ(::access(path(journal).c_str(), F_OK) == 0, row.journal_kept);
  }
}

}  // namespace
}  // namespace pellucor
