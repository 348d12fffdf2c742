/*
 * Checks how the folder panel's list of roots grows and shrinks, and how expansion and selection
 * follow the roots. The fixture builds real directories because adding a root looks at the disk,
 * while the later tests work on plain path strings. In each test one Folders value is carried
 * through successive calls, so every expectation depends on the calls before it.
 */
#include "src/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class FolderRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-folders-XXXXXX";
    // mkdtemp writes the final name into its argument, hence the array. canonical resolves
    // symbolic links, so the expected paths match what is stored.
    root = fs::canonical(mkdtemp(tmpl));
    fs::create_directories(root / "Work/sub");
    fs::create_directories(root / "work");
    std::ofstream(root / "file.txt");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(FolderRoots, AddingRoots) {
  Folders f;
  EXPECT_EQ(add_folder_root(f, (root / "Work").string()).value(), true);
  // The same folder again, also written another way: present, no message.
  EXPECT_EQ(add_folder_root(f, (root / "Work/sub/..").string()).value(), false);
  // Letter case counts on this file system: another folder.
  EXPECT_EQ(add_folder_root(f, (root / "work").string()).value(), true);
  // Related works in both directions: a folder inside the root "Work" and the parent that contains
  // it get the same message.
  const std::string related = "Ya hay una carpeta relacionada en el panel.\n" + (root / "Work").string();
  EXPECT_EQ(add_folder_root(f, (root / "Work/sub").string()).text().es, related);
  EXPECT_EQ(add_folder_root(f, root.string()).text().es, related);
  EXPECT_EQ(add_folder_root(f, (root / "file.txt").string()).text().es, "La ruta no es una carpeta.");
  EXPECT_FALSE(add_folder_root(f, (root / "missing").string()));
  EXPECT_EQ(f.roots, (std::vector<fs::path>{root / "Work", root / "work"}));
  EXPECT_EQ(accept_folder_root(f, "relative/path").text().es, "Ruta de carpeta inválida.");
  EXPECT_EQ(accept_folder_root(f, "/a/../b").text().es, "Ruta de carpeta inválida.");
  EXPECT_EQ(accept_folder_root(f, std::string("/a\nb")).text().es, "Ruta de carpeta inválida.");
}

TEST(Folders, RevealCollapseRemove) {
  Folders f;
  f.roots = {"/w", "/other"};
  EXPECT_TRUE(reveal_folder_path(f, "/w/a/b/c.txt"));
  EXPECT_EQ(f.expanded, (PathSet{"/w", "/w/a", "/w/a/b"}));
  EXPECT_EQ(f.selected, fs::path("/w/a/b/c.txt"));
  EXPECT_FALSE(reveal_folder_path(f, "/elsewhere/x"));
  EXPECT_FALSE(reveal_folder_path(f, "/w/../x"));
  // Containment compares whole path components, not text: "/wx/a" starts with the characters "/w"
  // but lies outside it.
  EXPECT_FALSE(path_is_within("/wx/a", "/w"));
  EXPECT_TRUE(path_is_within("/w", "/w"));

  collapse_all_folders(f);
  EXPECT_TRUE(f.expanded.empty());
  // The selection was "/w/a/b/c.txt"; collapsing moves it up to the root that holds it.
  EXPECT_EQ(f.selected, fs::path("/w"));

  set_folder_expanded(f, "/other/x", true);
  set_folder_expanded(f, "/w/a", true);
  set_folder_expanded(f, "/w/a/b", true);
  set_folder_expanded(f, "/w/a/b", false);
  EXPECT_EQ(f.expanded, (PathSet{"/other/x", "/w/a"}));
  EXPECT_EQ(f.selected, fs::path("/w/a/b"));

  EXPECT_FALSE(remove_root_folder(f, "/w/a"));
  EXPECT_TRUE(remove_root_folder(f, "/w"));
  EXPECT_EQ(f.roots, (std::vector<fs::path>{"/other"}));
  // Removing "/w" drops "/w/a" from the expanded set, and the selection with it, since both lay
  // inside.
  EXPECT_EQ(f.expanded, (PathSet{"/other/x"}));
  EXPECT_FALSE(f.selected);
}

TEST(Folders, ImportOfAnotherEditorsState) {
  auto xml = parse_xml_document(
      "<FileBrowser latestSelectedItem=\"/w/a/f.txt\">"
      "<root foldername=\"/w\"><expanded path=\"/w/a\"/><expanded path=\"/x/out\"/><expanded path=\"rel\"/></root>"
      "<root foldername=\"\\\\server\\share\"/>"
      "<root foldername=\"/w/inner\"><expanded path=\"/w/inner/z\"/></root>"
      "<root foldername=\"C:\\Work\"/>"
      "<root foldername=\"/v\"/>"
      "</FileBrowser>");
  ASSERT_TRUE(xml);
  Folders f = read_file_browser_settings(*xml);
  // "/w/inner" is left out because it lies inside "/w", already taken.
  EXPECT_EQ(f.roots, (std::vector<fs::path>{"/w", "/v"}));
  EXPECT_EQ(f.expanded, (PathSet{"/w/a"}));
  EXPECT_EQ(f.selected, fs::path("/w/a/f.txt"));
}

}  // namespace
}  // namespace pellucor
