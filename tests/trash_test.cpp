#include "src/trash.h"

#include "src/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  auto bytes = read_whole_file(path.string());
  return bytes ? *bytes : "<unread>";
}

class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-trash-XXXXXX";
    root = mkdtemp(tmpl);
    saved_home = getenv("HOME") ? getenv("HOME") : "";
    if (const char* data = getenv("XDG_DATA_HOME")) saved_data = data;
    setenv("HOME", (root / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    setenv("HOME", saved_home.c_str(), 1);
    if (saved_data) setenv("XDG_DATA_HOME", saved_data->c_str(), 1);
    fs::remove_all(root);
  }
  fs::path file(const std::string& name) {
    std::ofstream(root / name) << "x";
    return root / name;
  }
  fs::path root;
  std::string saved_home;
  std::optional<std::string> saved_data;
};

// 2024-03-05 06:07:08 local time.
std::time_t a_moment() {
  std::tm local{};
  local.tm_year = 124;
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 6;
  local.tm_min = 7;
  local.tm_sec = 8;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The path is written as the specification's readers decode it: bytes
// outside the plain set as %XX, whatever they are.
TEST_F(TrashTest, TheInfoFileHoldsTheEscapedPathAndTheLocalTime) {
  const std::string name = "a b%\xC3\xB1#\n.txt";
  ASSERT_TRUE(move_file_to_trash(file(name).string(), a_moment()));
  const fs::path trash = root / "home" / ".local" / "share" / "Trash";
  EXPECT_EQ(read_text(trash / "files" / name), "x");
  EXPECT_EQ(read_text(trash / "info" / (name + ".trashinfo")),
            "[Trash Info]\nPath=" + root.string() + "/a%20b%25%C3%B1%23%0A.txt\nDeletionDate=2024-03-05T06:07:08\n");
}

// XDG_DATA_HOME names the home trash's folder when it is absolute; a
// relative one is no folder at all and the home's is used.
TEST_F(TrashTest, TheDataHomeFolderIsTakenOnlyWhenAbsolute) {
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ASSERT_TRUE(move_file_to_trash(file("one").string(), a_moment()));
  EXPECT_TRUE(fs::exists(root / "data" / "Trash" / "files" / "one"));
  setenv("XDG_DATA_HOME", "data", 1);
  ASSERT_TRUE(move_file_to_trash(file("two").string(), a_moment()));
  EXPECT_TRUE(fs::exists(root / "home" / ".local" / "share" / "Trash" / "files" / "two"));
}

// A name of 255 bytes, taken twice: both get names whose info files fit,
// cut at a character, and neither replaces the other.
TEST_F(TrashTest, ALongNameIsCutToFitItsInfoFile) {
  // 255 bytes, a two-byte character where the name must be cut.
  const std::string name = std::string(244, 'a') + "\xC3\xB1" + std::string(9, 'b');
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(move_file_to_trash(file(name).string(), a_moment()));
  const fs::path files = root / "home" / ".local" / "share" / "Trash" / "files";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(files)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{std::string(243, 'a') + ".2", std::string(244, 'a')}));
}

// What is not a file the trash may take stays where it is.
TEST_F(TrashTest, WhatTheTrashCannotTakeIsRefusedAndKept) {
  fs::create_directories(root / "folder");
  const fs::path kept = file("kept.txt");
  const fs::path was = fs::current_path();
  fs::current_path(root);
  for (const std::string& path : {std::string("kept.txt"), (root / "folder").string(), (root / "gone").string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(move_file_to_trash(path, a_moment()));
  }
  fs::current_path(was);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_TRUE(fs::is_directory(root / "folder"));
  EXPECT_FALSE(fs::exists(root / "home" / ".local" / "share" / "Trash" / "files" / "kept.txt"));
}

}  // namespace
}  // namespace pellucor
