/*
 * Exercises how a profile folder is located, created, locked, closed to other users, loaded and
 * imported from an older one, against real files, modes and processes. A fixture gives each test
 * its own temporary folder, and a derived fixture adds an old profile to import. The lock lives as
 * long as the record that open_locked_profile returns, so tests keep that result in a variable
 * while they probe and reset it to let go. Where a second process or user is needed, a forked
 * child does the work and its exit status carries the verdict, since a failed expectation in the
 * child would not reach the parent.
 */
#include "src/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-profile-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a string literal.
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ProfileTest, FolderComesFromAppdataThenTheConfigFolder) {
  setenv("APPDATA", (root / "appdata").c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / "appdata" / "Pellucor").string());
  // The variable has to go before the next check, because APPDATA wins whenever it is set.
  unsetenv("APPDATA");
  setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / "xdg" / "Pellucor").string());
  // A relative value is passed over as if unset, so the answer falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", root.c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / ".config" / "Pellucor").string());
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileTest, OneOwnerAtATime) {
  // Neither "a" nor "b" exists yet, so opening must create the whole chain.
  std::string folder = (root / "a" / "b").string();
  auto first = open_locked_profile(folder);
  ASSERT_TRUE(first.profile) << first.error.text.en;
  EXPECT_TRUE(fs::is_regular_file(root / "a" / "b" / "profile.lock"));

  // The refusal has to work inside one process too; POSIX record locks taken with fcntl would not
  // conflict here.
  auto second = open_locked_profile(folder);
  EXPECT_FALSE(second.profile);
  EXPECT_EQ(second.error.kind, ProfileErrorKind::Busy);
  EXPECT_EQ(second.error.text, spanish_only("El perfil ya se usa en otra instancia de Pellucor."));

  first.profile.reset();  // releasing the record releases the lock
  auto third = open_locked_profile(folder);
  EXPECT_TRUE(third.profile);
}

TEST_F(ProfileTest, AFolderThatCannotBeMadeIsAnError) {
  // A regular file stands where a parent folder is needed, so creating "sub" fails even for root,
  // whom permission bits would not stop.
  fs::path file = root / "plain";
  { FILE* f = fopen(file.c_str(), "w"); fclose(f); }
  auto r = open_locked_profile((file / "sub").string());
  EXPECT_FALSE(r.profile);
  EXPECT_EQ(r.error.kind, ProfileErrorKind::Other);
  EXPECT_FALSE(r.error.text.empty());
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  // Keeps the setuid, setgid and sticky bits with the permissions and drops the file type: 0100600
  // gives 0600. If stat fails, the zeroed struct gives 0, which matches no expected mode.
  return st.st_mode & 07777;
}

TEST_F(ProfileTest, TheProfileFolderIsForItsOwnerAlone) {
  // Fixes the mask so that the mode expected of "base" does not depend on who runs the tests: 0777
  // without 022 is 0755.
  const mode_t mask = ::umask(022);
  struct Case {
    const char* name;
    int before;  // the folder's mode before the start; -1: no folder yet
    mode_t after;
  } cases[] = {
      {"new", -1, 0700}, {"old", 0755, 0700}, {"open to all", 0777, 0700}, {"setgid", 02775, 02700}, {"private", 0700, 0700},
  };
  // The setgid row shows that only group and other permissions are taken away: 02775 becomes
  // 02700, not 0700. The "new" row comes first and leaves the creation of "base" to
  // open_locked_profile, which the check after the loop relies on.
  for (const Case& c : cases) {
    fs::path folder = root / "base" / c.name;
    if (c.before >= 0) {
      fs::create_directories(folder);
      ::chmod(folder.c_str(), static_cast<mode_t>(c.before));
    }
    auto opened = open_locked_profile(folder.string());
    ASSERT_TRUE(opened.profile) << c.name << ": " << opened.error.text.en;
    EXPECT_EQ(mode_of(folder), c.after) << c.name;
    EXPECT_EQ(mode_of(folder / "profile.lock"), 0600u) << c.name;
  }
  EXPECT_EQ(mode_of(root / "base"), 0755u) << "the folders above keep the usual mode";
  ::umask(mask);

  // Only root can switch to another user id, so other users skip this part.
  if (::geteuid() == 0) {
    // Another user's folder is refused, not written into.
    fs::path foreign = root / "foreign";
    // mkdtemp made the root 0700, which the other user could not enter. With 0755 there and 0777
    // on the folder, writing would be possible, so a refusal must come from the ownership check.
    fs::create_directories(foreign);
    ::chmod(root.c_str(), 0755);
    ::chmod(foreign.c_str(), 0777);
    pid_t child = fork();
    if (child == 0) {
      bool refused = false;
      // The group goes first: once the user id is dropped, the process may no longer change its
      // group.
      if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
        auto opened = open_locked_profile(foreign.string());
        refused = !opened.profile &&
                  opened.error.text.en == "The profile folder belongs to another user: " + foreign.string();
      }
      // _exit skips destructors and TearDown, which would delete the folder under the parent, and
      // keeps the child from running on into the remaining tests.
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(foreign / "profile.lock"));
  }
}

// Opening a profile closes to the others the files of it that hold the
// user's texts, wherever they lie in it; other files keep their modes, and
// whatever a link or a second name leads to outside the profile is left as
// it is, as is a FIFO under such a name (never opened to wait on it).
TEST_F(ProfileTest, OpeningTheProfileClosesItsTextsToTheOthers) {
  const fs::path folder = root / "profile", outside = root / "outside";
  for (const char* sub : {"extra-windows/w1", "extra-windows/w3", "ended-by-signal/s1", "ended-by-signal/s2"})
    fs::create_directories(folder / sub);
  fs::create_directories(outside);
  struct Case {
    const char* path;  // in the profile
    mode_t before, after;
  } cases[] = {
      {"config.json", 0644, 0600},
      {"QtProject.conf", 0640, 0600},
      {"Pellucor.preferences.json", 0604, 0600},
      {"extra-windows/w1/session.json", 0666, 0600},
      {"ended-by-signal/s1/session.json", 0644, 0600},
      {"extra-windows/w1/other.json", 0644, 0644},
      {"notes.txt", 0644, 0644},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement. The mode is then set with chmod
    // because the umask also limits the mode of a newly created file.
    std::ofstream(folder / c.path) << "{}";
    ::chmod((folder / c.path).c_str(), c.before);
  }
  for (const char* name : {"linked.json", "shared.json", "session.json"}) {
    std::ofstream(outside / name) << "{}";
    ::chmod((outside / name).c_str(), 0644);
  }
  // Each of these names would lead a careless chmod astray: a link to a file, a second name for
  // the same inode, a linked folder through which w2/session.json is outside/session.json, and a
  // FIFO, where a plain open for reading blocks until a writer comes.
  fs::create_symlink(outside / "linked.json", folder / "session.json");
  fs::create_hard_link(outside / "shared.json", folder / "ended-by-signal/s2/session.json");
  fs::create_directory_symlink(outside, folder / "extra-windows/w2");
  ASSERT_EQ(::mkfifo((folder / "extra-windows/w3/session.json").c_str(), 0644), 0);

  auto opened = open_locked_profile(folder.string());
  ASSERT_TRUE(opened.profile) << opened.error.text.en;
  for (const Case& c : cases) EXPECT_EQ(mode_of(folder / c.path), c.after) << c.path;
  // A mode belongs to the inode, so a change made through the hard link inside the profile would
  // show on shared.json here.
  for (const char* name : {"linked.json", "shared.json", "session.json"}) EXPECT_EQ(mode_of(outside / name), 0644u) << name;
  EXPECT_EQ(mode_of(folder / "extra-windows/w3/session.json"), 0644u);
}

// A lock on a file that has lost its name excludes nobody, since the next process opens whatever
// is at the path. The descriptor must therefore still refer to the file found there.
TEST_F(ProfileTest, ALockFileReplacedOrRemovedIsNotTheLockAnyMore) {
  const std::string path = (root / "profile.lock").string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(lock_file_is_current(fd, path));
  { std::ofstream(root / "other") << ""; }
  // The open descriptor keeps the old inode alive, so its number cannot be reused by the new file
  // and make the two look alike.
  fs::rename(root / "other", path);  // replaced
  EXPECT_FALSE(lock_file_is_current(fd, path));
  ::close(fd);
  fd = ::open(path.c_str(), O_RDWR);
  EXPECT_TRUE(lock_file_is_current(fd, path));
  fs::remove(path);  // removed
  EXPECT_FALSE(lock_file_is_current(fd, path));
  ::close(fd);
}

TEST_F(ProfileTest, ASecondProcessFindsTheProfileBusy) {
  std::string folder = (root / "p").string();
  auto owner = open_locked_profile(folder);
  ASSERT_TRUE(owner.profile);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto other = open_locked_profile(folder);
    // Leaving through _exit also means the child's inherited copy of owner is never destroyed, so
    // its release code does not run there.
    _exit(!other.profile && other.error.kind == ProfileErrorKind::Busy ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ProfileTest, LoadingTheProfileTakesItsSettingsAndKeepsABadFile) {
  std::string folder = (root / "p").string();
  fs::create_directories(folder);
  { std::ofstream(root / "p" / "profile.lock") << "kept"; }
  { std::ofstream(root / "p" / "config.json") << "{\"font\":\"Mono\",\"tab\":0}"; }
  auto opened = open_locked_profile(folder);
  ASSERT_TRUE(opened.profile) << opened.error.text.es;
  EXPECT_EQ(opened.profile->settings.font, "Mono");
  // The file says 0, and loading raises it to 1.
  EXPECT_EQ(opened.profile->settings.tab, 1u);
  EXPECT_EQ(opened.profile->sync, SyncState{});
  ASSERT_NE(owned_sync_state(folder), nullptr);
  auto unlocked = load_profile_settings(folder);  // without the lock, while it is held
  ASSERT_TRUE(unlocked.ok());
  EXPECT_EQ(unlocked->font, "Mono");
  opened.profile.reset();
  std::stringstream lock;
  lock << std::ifstream(root / "p" / "profile.lock").rdbuf();
  EXPECT_EQ(lock.str(), "kept");

  { std::ofstream(root / "p" / "config.json") << "{,}"; }
  // The brace is column 1 and the stray comma column 2, which is where the expected message
  // points.
  auto bad = open_locked_profile(folder);
  EXPECT_FALSE(bad.profile);
  EXPECT_EQ(bad.error.kind, ProfileErrorKind::Other);
  // The reader's text in either language.
  EXPECT_NE(bad.error.text.es.find(": key must be a string at line 1 column 2."), std::string::npos)
      << bad.error.text.es;
  EXPECT_NE(bad.error.text.en.find(": key must be a string at line 1 column 2."), std::string::npos)
      << bad.error.text.en;
  fs::remove(root / "p" / "config.json");
  // Had the failed load kept its lock, this would be Busy. It also shows that a missing
  // config.json is no error.
  EXPECT_TRUE(open_locked_profile(folder).profile) << "a failed load leaves no lock behind";
}

class OldProfileTest : public ProfileTest {
 protected:
  // Only config.json and the nested f.xml should survive an import; the marker, the lock file and
  // the link are there to be left out.
  void make_old_profile() {
    fs::create_directories(root / "Ostrelin" / "sub" / "deeper");
    std::ofstream(root / "Ostrelin" / "config.json") << "{}";
    std::ofstream(root / "Ostrelin" / "sub" / "deeper" / "f.xml") << "x";
    std::ofstream(root / "Ostrelin" / ".ostrelin-instance") << "marker";
    std::ofstream(root / "Ostrelin" / "profile.lock");
    fs::create_symlink("/etc", root / "Ostrelin" / "link");
  }
  std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> out;
    // The iterator does not follow folder links by default, so /etc is not walked. Sorting is
    // needed because directory order is unspecified.
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(OldProfileTest, TheOlderProfileIsCopiedWithoutLockMarkersOrLinks) {
  make_old_profile();
  auto before = entries(root / "Ostrelin");
  auto folder = import_old_profile(root.string());
  ASSERT_TRUE(folder.ok()) << folder.text().es;
  EXPECT_EQ(*folder, (root / "Pellucor").string());
  EXPECT_EQ(entries(root / "Pellucor"),
            (std::vector<std::string>{"config.json", "sub", "sub/deeper", "sub/deeper/f.xml"}));
  // The folders of the new profile are its owner's alone, as the profile is.
  for (const char* made : {"", "sub", "sub/deeper"}) EXPECT_EQ(mode_of(root / "Pellucor" / made) & 0777, 0700u) << made;
  EXPECT_EQ(entries(root / "Ostrelin"), before);
  // Nothing with the import's temporary prefix may remain beside the profiles. rfind from position
  // 0 can match only at the start of the name.
  for (const auto& e : fs::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().rfind(".pellucor-import-", 0), std::string::npos);
  // With both present nothing is copied again.
  std::ofstream(root / "Ostrelin" / "new.json") << "{}";
  ASSERT_TRUE(import_old_profile(root.string()).ok());
  EXPECT_FALSE(fs::exists(root / "Pellucor" / "new.json"));
}

TEST_F(OldProfileTest, ImportRefusals) {
  // Having nothing to import still succeeds and returns the target path, without creating it.
  EXPECT_EQ(*import_old_profile(root.string()), (root / "Pellucor").string());  // nothing to import
  EXPECT_FALSE(fs::exists(root / "Pellucor"));
  // The link's target does not exist. It is treated as no old profile: success, and nothing made.
  fs::create_symlink(root / "elsewhere", root / "Ostrelin");
  EXPECT_TRUE(import_old_profile(root.string()).ok());
  EXPECT_FALSE(fs::exists(root / "Pellucor"));
  fs::remove(root / "Ostrelin");

  make_old_profile();
  int fd = ::open((root / "Ostrelin" / "profile.lock").c_str(), O_RDWR);
  // An flock lock belongs to the open file description, so the child conflicts with it when it
  // opens the file anew, although it inherited fd. The parent must hold fd until the child has
  // finished.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  pid_t child = fork();
  if (child == 0) {
    auto r = import_old_profile(root.string());
    _exit(!r.ok() && r.text().es == "Cierra Ostrelin antes de importar la sesión en Pellucor." ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(fd);
  EXPECT_FALSE(fs::exists(root / "Pellucor"));

  fs::remove(root / "Ostrelin" / "profile.lock");
  // A folder under the lock's name cannot serve as a lock, so the import refuses instead of
  // copying as though the old profile were unlocked.
  fs::create_directory(root / "Ostrelin" / "profile.lock");
  auto r = import_old_profile(root.string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.text(), spanish_only("El bloqueo del perfil de Ostrelin no es un archivo normal."));
  EXPECT_FALSE(fs::exists(root / "Pellucor"));
}

}  // namespace
}  // namespace pellucor
