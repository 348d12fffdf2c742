#include "src/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-profile-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ProfileTest, FolderComesFromAppdataThenTheConfigFolder) {
  setenv("APPDATA", (root / "appdata").c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / "appdata" / "Pellucor").string());
  unsetenv("APPDATA");
  setenv("XDG_CONFIG_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / "xdg" / "Pellucor").string());
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  setenv("HOME", root.c_str(), 1);
  EXPECT_EQ(*resolve_profile_folder(), (root / ".config" / "Pellucor").string());
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileTest, OneOwnerAtATime) {
  std::string folder = (root / "a" / "b").string();
  auto first = open_locked_profile(folder);
  ASSERT_TRUE(first.profile) << first.error.text.en;
  EXPECT_TRUE(fs::is_regular_file(root / "a" / "b" / "profile.lock"));

  auto second = open_locked_profile(folder);
  EXPECT_FALSE(second.profile);
  EXPECT_EQ(second.error.kind, ProfileErrorKind::Busy);
  EXPECT_EQ(second.error.text.pick(false), "El perfil ya se usa en otra instancia de Pellucor.");

  first.profile.reset();  // releasing the record releases the lock
  auto third = open_locked_profile(folder);
  EXPECT_TRUE(third.profile);
}

TEST_F(ProfileTest, AFolderThatCannotBeMadeIsAnError) {
  fs::path file = root / "plain";
  { FILE* f = fopen(file.c_str(), "w"); fclose(f); }
  auto r = open_locked_profile((file / "sub").string());
  EXPECT_FALSE(r.profile);
  EXPECT_EQ(r.error.kind, ProfileErrorKind::Other);
  EXPECT_FALSE(r.error.text.empty());
}

}  // namespace
}  // namespace pellucor
