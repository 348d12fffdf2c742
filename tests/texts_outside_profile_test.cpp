/*
 * Checks where new_outside_texts_folder makes its folders and how outside_texts_folders finds
 * those of one profile again. A fixture points the home, state and cache variables into a fresh
 * temporary root, so each test arranges its own file tree and may change the variables as it goes.
 * The first test runs one arrangement after another through the choice of base; the second makes
 * several folders, names a profile in some of them and looks them up.
 */
#include "src/texts_outside_profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <string>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class TextsOutsideProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pellucor-outside-XXXXXX";
    root = ::mkdtemp(pattern);
    for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from one set to an empty string, so that
      // TearDown can unset it instead of leaving it empty.
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    // Owner access comes back first, because remove_all cannot empty a folder its owner may not
    // write. The error code absorbs the case where state was never made.
    std::error_code ec;
    fs::permissions(root / "state", fs::perms::owner_all, ec);
    fs::remove_all(root);
  }
  fs::path root;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// lstat looks at a link itself, not at its target. A path that cannot be read gives 0, which
// equals none of the modes expected below.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Which base takes a new folder: the state folder unless it is no private
// place, then the cache folder; a variable that is no absolute path counts as
// its default under the home folder.
TEST_F(TextsOutsideProfile, ANewFolderGoesToTheFirstPrivatePlace) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    const char* under;  // the base that takes it, below the root; empty: none
  } cases[] = {
      {"the state folder, made where missing", [](const fs::path&) {}, "state"},
      {"a state folder others may write",
       [](const fs::path& r) {
         // The mode is set by chmod afterwards because the umask would cut it at creation. The
         // sticky bit does not make the folder private: the cache is still expected.
         fs::create_directories(r / "state");
         ::chmod((r / "state").c_str(), 01777);
       },
       "cache"},
      {"a link in the place of the program's folder",
       [](const fs::path& r) {
         // The link leads to an ordinary folder of the same user, so the link alone is what rules
         // this base out.
         fs::create_directories(r / "state");
         fs::create_directories(r / "elsewhere");
         fs::create_symlink(r / "elsewhere", r / "state" / "Pellucor");
       },
       "cache"},
      {"a file in the place of the state folder",
       [](const fs::path& r) { std::ofstream(r / "state") << "x"; },
       "cache"},
      {"a relative state variable",
       [](const fs::path&) { ::setenv("XDG_STATE_HOME", "state", 1); },
       "home/.local/state"},
      {"no private place at all",
       [](const fs::path& r) {
         // The default under home is no third choice: it replaces only a variable without an
         // absolute path, so here nothing is made.
         std::ofstream(r / "state") << "x";
         std::ofstream(r / "cache") << "x";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one root, so what the last one left, including its changed state variable,
    // must go before the next is arranged.
    for (const char* name : {"home", "state", "cache", "elsewhere"}) fs::remove_all(root / name);
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    c.arrange(root);
    auto folder = new_outside_texts_folder("20270102-101010");
    if (!*c.under) {
      EXPECT_FALSE(folder);
      EXPECT_FALSE(fs::exists(root / "elsewhere" / "ended-by-signal"));
      continue;
    }
    ASSERT_TRUE(folder) << folder.text().en;
    const fs::path base = root / c.under / "Pellucor" / "ended-by-signal";
    EXPECT_EQ(fs::path(*folder).parent_path(), base);
    EXPECT_EQ(fs::path(*folder).filename().string().rfind("20270102-101010-", 0), 0u) << *folder;
    for (const fs::path& made : {base.parent_path(), base, fs::path(*folder)}) EXPECT_EQ(mode_of(made), 0700u) << made;
    // Nothing may have been made through the link.
    EXPECT_FALSE(fs::exists(root / "elsewhere" / "ended-by-signal"));
  }
}

// Only the folders that name the profile are found, whichever base holds them.
TEST_F(TextsOutsideProfile, TheFoldersOfAProfileAreThoseThatNameIt) {
  const std::string profile = (root / "profile").string(), other = (root / "other").string();
  fs::create_directories(profile);
  auto named = [&](const std::string& stamp, const std::string& who) {
    auto folder = new_outside_texts_folder(stamp);
    EXPECT_TRUE(folder);
    if (!folder) return std::string();
    if (!who.empty()) {
      EXPECT_TRUE(name_profile_of_outside_texts(*folder, who));
    }
    return *folder;
  };
  const std::string mine = named("20270102-000002", profile);
  named("20270102-000001", other);
  named("20270102-000003", "");  // not named yet: its texts may still be on their way
  // A trailing slash still names the same profile, so this folder is expected in the lookup.
  const std::string slash = named("20270102-000004", profile + "/");
  EXPECT_EQ(mode_of(fs::path(mine) / "profile"), 0600u);
  // One in the cache folder, as when the state folder refused it.
  ::setenv("XDG_STATE_HOME", (root / "state-file").c_str(), 1);
  std::ofstream(root / "state-file") << "x";
  const std::string cached = named("20270102-000000", profile);
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  EXPECT_EQ(fs::path(cached).parent_path().parent_path().parent_path(), root / "cache");
  // The state folder's entries come first, by stamp, then the cache's: cached is last although its
  // stamp is the earliest.
  EXPECT_EQ(outside_texts_folders(profile), (std::vector<std::string>{mine, slash, cached}));
  EXPECT_TRUE(outside_texts_folders((root / "third").string()).empty());
}

}  // namespace
}  // namespace pellucor
