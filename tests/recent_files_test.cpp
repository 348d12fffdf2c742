/*
 * Checks the recent files list by its observable results: the order of paths, the id each entry
 * carries, and the texts made from a path. Pushes, removals and reads act on one list whose newest
 * entry is at the front, and ids freed by one step are handed out again by a later one. The menu
 * and shortening tests need no list and measure lengths in UTF-16 units.
 */
#include "src/recent_files.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

std::vector<std::string> paths(const RecentFiles& list) { return recent_paths(list); }
std::vector<int32_t> ids(const RecentFiles& list) {
  std::vector<int32_t> out;
  for (auto& r : list) out.push_back(r.id);
  return out;
}

TEST(RecentFiles, PushMovesToFrontAndReusesTheDroppedId) {
  RecentFiles list;
  push_recent_file(list, "/a", 3);
  push_recent_file(list, "/b", 3);
  push_recent_file(list, "/c", 3);
  // Ids start at 41028 and the newest entry is in front, so three pushes read back in descending
  // order.
  EXPECT_EQ(ids(list), (std::vector<int32_t>{41030, 41029, 41028}));
  push_recent_file(list, "/a", 3);
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/a", "/c", "/b"}));
  push_recent_file(list, "/d", 3);  // full: /b goes, its id comes back
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/d", "/a", "/c"}));
  EXPECT_EQ(list.front().id, 41029);
  remove_recent_file(list, "/a");
  push_recent_file(list, "/e", 3);  // the smallest free id
  EXPECT_EQ(list.front().id, 41028);
}

TEST(RecentFiles, LimitsZeroAndAboveThirtyAndEmptyPaths) {
  RecentFiles list;
  // The caller's limit of 50 does not lift the cap of 30, and a limit of 0 later empties the whole
  // list.
  for (int i = 0; i < 50; ++i) push_recent_file(list, "/f" + std::to_string(i), 50);
  EXPECT_EQ(list.size(), 30u);
  push_recent_file(list, "", 50);
  EXPECT_EQ(list.size(), 30u);
  push_recent_file(list, "/x", 0);
  EXPECT_TRUE(list.empty());
}

TEST(RecentFiles, SameFileRule) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // "/" alone separates: a backslash is a character of a name, and a name
  // such as "C:" is compared as any other.
  const Case cases[] = {
      {"/a/b.txt", "/a//b.txt", true},   {"/a/./b.txt", "/a/b.txt", true},  {"C:\\x\\y", "c:/x/y", false},
      {"/a/B.txt", "/a/b.txt", false},   {"C:\\X", "C:\\x", false},         {"a/b", "/a/b", false},
      {"/a/b/", "/a/b", true},           {"/a/b.txt/.", "/a/b.txt", true},  {"C:", "c:\\", false},
      {"/a/b.txt", "/c/b.txt", false},   {"/a/b.txt", "/a/c.txt", false},   {"/a/b", "/a/b/c", false},
      {"/a\\b.txt", "/a/b.txt", false},  {"/x/C:/a", "/x/c:/a", false},     {"C:\\x", "C:\\x", true},
      {"\\a", "/a", false},              {"/a\\/b", "/a\\//b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(same_file_path(c.a, c.b), c.same) << c.a << " " << c.b;
  RecentFiles list;
  // Four pushes leave three entries: the last names the same file as the third, and its newer
  // spelling replaces the stored one.
  push_recent_file(list, "C:\\docs\\a.txt", 30);
  push_recent_file(list, "C:/docs/a.txt", 30);
  push_recent_file(list, "/docs/a.txt", 30);
  push_recent_file(list, "/docs//./a.txt", 30);
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/docs//./a.txt", "C:/docs/a.txt", "C:\\docs\\a.txt"}));
}

TEST(RecentFiles, ReadKeepsOrderFirstThirtyAndFirstOccurrence) {
  std::vector<std::string> stored;
  for (int i = 0; i < 40; ++i) stored.push_back("/p" + std::to_string(i));
  RecentFiles list = read_recent_files(stored);
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list.front().path, "/p0");
  EXPECT_EQ(list.back().path, "/p29");
  // Ids are given from the back of the list: the oldest gets 41028 and the front 41028 + 29 =
  // 41057.
  EXPECT_EQ(list.back().id, 41028);
  EXPECT_EQ(list.front().id, 41057);
  RecentFiles dups = read_recent_files({"/a", "", "/b", "/a"});
  EXPECT_EQ(paths(dups), (std::vector<std::string>{"/a", "/b"}));
}

TEST(RecentFiles, MenuTexts) {
  // The index counts from 0. A last argument of -1 asks for the whole path, 0 for the name alone,
  // and a positive number limits the units.
  EXPECT_EQ(recent_files_menu_items(0, "/x/a&b.txt", -1), "&1: /x/a&&b.txt");
  EXPECT_EQ(recent_files_menu_items(9, "/x/a.txt", 0), "1&0: a.txt");
  EXPECT_EQ(recent_files_menu_items(10, "/x/a.txt", 0), "1&1: a.txt");
  EXPECT_EQ(recent_files_menu_items(29, "/x/a.txt", 0), "3&0: a.txt");
  EXPECT_EQ(recent_files_menu_items(0, "/x/dir/", 0), "&1: ");
  EXPECT_EQ(recent_files_menu_items(0, "/x/a\\b.txt", 0), "&1: a\\b.txt");
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(recent_files_menu_items(0, "abc", n), "&1: " + std::string(n, '.'));
  std::string long_path(300, 'q');
  std::string text = recent_files_menu_items(0, long_path, -1);
  // Even the whole path is capped at 260 units: 127 + 3 dots + 130.
  EXPECT_EQ(text, "&1: " + std::string(127, 'q') + "..." + std::string(130, 'q'));
  EXPECT_EQ(utf16_length(recent_files_menu_items(0, std::string(260, 'q'), -1)), 4u + 260u);
  EXPECT_EQ(recent_files_menu_items(0, std::string(259, 'q'), -1), "&1: " + std::string(259, 'q'));
}

TEST(RecentFiles, ShortenPathText) {
  // 26 units of folder + "/notes.txt" (10) = 36 units.
  std::string path = "/aa/aaaaaaaaaaaaaaaaaaaaaa/notes.txt";
  ASSERT_EQ(utf16_length(path), 36u);
  // The folder gives way before the name: 7 units + 3 dots + 10 for "/notes.txt" = 20.
  EXPECT_EQ(shorten_path_text(path, 20), "/aa/aaa.../notes.txt");
  std::string name(29, 'n');
  // Here the name alone is too long, so it is cut as well: 4 + 13 + 3 = 20.
  EXPECT_EQ(shorten_path_text("/x/" + name, 20), ".../" + std::string(13, 'n') + "...");
  // A backslash is a character of a file name: it cuts nothing.
  EXPECT_EQ(shorten_path_text("/x/aaaaaaaaaaaa\\bbbbbbbbbbbbbbbb", 20), ".../aaaaaaaaaaaa\\...");
  EXPECT_EQ(shorten_path_text(std::string(21, 'z'), 20), std::string(17, 'z') + "...");
  EXPECT_EQ(shorten_path_text(std::string(19, 'z'), 20), std::string(19, 'z'));
  EXPECT_EQ(utf16_length(shorten_path_text(std::string(20, 'z'), 20)), 20u);
  // Never splits a surrogate pair or a multi-byte character.
  std::string emoji;
  for (int i = 0; i < 12; ++i) emoji += "\xF0\x9F\x98\x80";
  // Each emoji takes 2 units. The dots leave 7 of 10, so three fit and the result has 9 units.
  std::string shortened = shorten_path_text(emoji, 10);
  EXPECT_EQ(shortened, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80...");
  // The text has 6 + 24 = 30 units, so every limit tried here forces a cut.
  for (size_t limit = 1; limit < 30; ++limit)
    EXPECT_LE(utf16_length(shorten_path_text("/d\xC3\xA9j\xC3\xA0/" + emoji, limit)), limit);
}

}  // namespace
}  // namespace pellucor
