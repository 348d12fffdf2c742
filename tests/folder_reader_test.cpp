/*
 * Builds small trees in a temporary folder and checks which rows a read returns, in what order and
 * at what depth. Some tests read directly on the test's own thread. Others submit the read to a
 * worker and then poll, because the result and the updated set of expanded folders arrive through
 * the poll. A reader keeps its last result, which a re-check compares with the disk and a drop
 * clears.
 */
#include "src/folder_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class FolderReading : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-reader-XXXXXX";
    // mkdtemp writes the name into the array, so it cannot be a string literal. canonical resolves
    // links in the temporary path, so that expected paths compare equal to those the reader
    // reports.
    root = fs::canonical(mkdtemp(tmpl));
  }
  void TearDown() override { fs::remove_all(root); }

  void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
  }
  // The tree of one read of the folders, on this thread.
  FolderTree read(const Folders& f, bool follow = false, bool all = false) {
    // Stays false here: these reads run to their end.
    std::atomic<bool> cancel{false};
    auto tree = read_folder_tree(f.roots, f.expanded, follow, all, cancel);
    EXPECT_TRUE(tree) << (tree ? "" : tree.text().es);
    // After a failure the test goes on with an empty tree instead of reading a value that is not
    // there.
    return tree ? *tree : FolderTree{};
  }
  // "depth:label" of every row.
  static std::vector<std::string> rows(const FolderTree& tree) {
    std::vector<std::string> out;
    for (const FolderNode& n : tree.nodes) out.push_back(std::to_string(n.depth) + ":" + folder_entry_label(n.path));
    return out;
  }
  // Polls like the window's timer until the worker's message is taken.
  static FolderPoll poll_until_idle(FolderReader& reader, Folders& f) {
    FolderPoll last;
    // At 5 ms a turn the limit is about two minutes, so a stuck worker fails the test instead of
    // hanging it. The poll returned is the one that ended the run.
    for (int i = 0; i < 24000 && reader.running; ++i) {
      last = poll_folder_read(reader, f);
      if (reader.running) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(reader.running);
    return last;
  }
  fs::path root;
};

TEST_F(FolderReading, DepthLimitWithExpandAll) {
  fs::path deep = root / "chain";
  // With the root this makes 71 nested folders. The read stops after 64 rows, at depths 0 to 63,
  // and reports the tree as partial.
  for (int i = 0; i < 70; ++i) deep /= "d";
  fs::create_directories(deep);
  Folders f;
  f.roots = {root / "chain"};
  FolderTree tree = read(f, false, true);
  ASSERT_EQ(tree.nodes.size(), 64u);
  EXPECT_EQ(tree.nodes.back().depth, 63u);
  EXPECT_TRUE(tree.partial);
}

TEST_F(FolderReading, WhatIsListedAndInWhichOrder) {
  const fs::path w = root / "w";
  for (const char* name : {"b", "B", "a", "e", "\xC3\xA9" /* é */, "f", ".hidden_file"}) touch(w / name);
  fs::create_directories(w / "Z");
  fs::create_directories(w / ".git");
  Folders f;
  f.roots = {w, "relative/root"};
  f.expanded = {w};
  // Folders come before files. Case and accents are ignored for the order, so the accented letter
  // stands between e and f, and B goes before b where only the case differs. The .git folder and
  // the relative root are left out, while other hidden files are listed.
  EXPECT_EQ(rows(read(f)), (std::vector<std::string>{"0:w", "1:Z", "1:.hidden_file", "1:a", "1:B", "1:b", "1:e",
                                                     "1:\xC3\xA9", "1:f"}));
  // Collapsed, a root is one row; an expanded folder that cannot be listed
  // is shown collapsed and marked.
  f.expanded.clear();
  FolderTree collapsed = read(f);
  ASSERT_EQ(collapsed.nodes.size(), 1u);
  EXPECT_FALSE(collapsed.nodes[0].expanded);
  EXPECT_TRUE(collapsed.watched.empty());
  Folders gone;
  gone.roots = {root / "missing"};
  gone.expanded = {root / "missing"};
  FolderTree unreadable = read(gone);
  ASSERT_EQ(unreadable.nodes.size(), 1u);
  EXPECT_TRUE(unreadable.nodes[0].unreadable);
  EXPECT_FALSE(unreadable.nodes[0].expanded);
}

TEST_F(FolderReading, LinksBackIntoTheTreeAreNotFollowed) {
  const fs::path w = root / "w";
  touch(w / "sub/file");
  fs::create_directory_symlink(w, w / "sub/up");
  // The target does not exist yet; a link may be made first, and the touch below creates the
  // folder.
  fs::create_directory_symlink(root / "outside", w / "out");
  touch(root / "outside/o.txt");
  Folders f;
  f.roots = {w};
  // The links are listed as expanded too, so that the follow flag and the check for loops decide
  // about them, not a collapsed state.
  f.expanded = {w, w / "sub", w / "sub/up", w / "out"};
  EXPECT_EQ(rows(read(f, false)), (std::vector<std::string>{"0:w", "1:sub", "2:file"}));
  // Followed, a link to a folder being read is still left out; another one
  // is read under its own path.
  EXPECT_EQ(rows(read(f, true)), (std::vector<std::string>{"0:w", "1:out", "2:o.txt", "1:sub", "2:file"}));
}

TEST_F(FolderReading, ExpandAllRecordsTheFoldersRead) {
  touch(root / "w/a/x/f");
  touch(root / "w/b/g");
  Folders f;
  f.roots = {root / "w"};
  f.expanded = {root / "stale"};
  FolderReader reader;
  ASSERT_TRUE(submit_folder_read(reader, f, false, true));
  EXPECT_TRUE(poll_until_idle(reader, f).changed);
  // The set is replaced, not added to: the stale folder is gone, and the ones the read opened are
  // in.
  EXPECT_EQ(f.expanded, (PathSet{root / "w", root / "w/a", root / "w/a/x", root / "w/b"}));
}

TEST_F(FolderReading, ASecondSubmitReplacesTheFirst) {
  touch(root / "one/file");
  touch(root / "two/file");
  Folders first;
  first.roots = {root / "one"};
  Folders second;
  second.roots = {root / "two"};
  second.expanded = {root / "two"};
  FolderReader reader;
  ASSERT_TRUE(submit_folder_read(reader, first, false, false));
  ASSERT_TRUE(submit_folder_read(reader, second, false, false));
  // The second request waits while the first is still running, and its result is the one that must
  // remain.
  EXPECT_TRUE(reader.pending);
  poll_until_idle(reader, second);
  EXPECT_EQ(rows(reader.result), (std::vector<std::string>{"0:two", "1:file"}));
}

TEST_F(FolderReading, TheRecheckReadsAgainOnlyAfterAChange) {
  touch(root / "w/a");
  Folders f;
  f.roots = {root / "w"};
  f.expanded = {root / "w"};
  FolderReader reader;
  // Nothing read yet: no re-check.
  ASSERT_TRUE(resubmit_folder_read(reader, f, false));
  EXPECT_FALSE(reader.running);
  ASSERT_TRUE(submit_folder_read(reader, f, false, false));
  EXPECT_TRUE(poll_until_idle(reader, f).changed);
  // Unchanged: the worker answers without a tree.
  ASSERT_TRUE(resubmit_folder_read(reader, f, false));
  EXPECT_TRUE(reader.running);
  FolderPoll same = poll_until_idle(reader, f);
  EXPECT_FALSE(same.changed);
  EXPECT_FALSE(same.failure);
  // A new file in a listed folder is picked up.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock tick of the last listing
  touch(root / "w/b");
  ASSERT_TRUE(resubmit_folder_read(reader, f, false));
  EXPECT_TRUE(poll_until_idle(reader, f).changed);
  EXPECT_EQ(rows(reader.result), (std::vector<std::string>{"0:w", "1:a", "1:b"}));
  // Dropped, the reader forgets its tree.
  drop_folder_reader(reader);
  // An empty result also means that a later re-check has nothing to compare with.
  EXPECT_TRUE(reader.result.nodes.empty());
}

TEST(FolderLabels, FoldingAndLabels) {
  // Accents and case are both removed, which is what lets the sort treat such names as neighbours.
  EXPECT_EQ(fold_label("\xC3\x89t\xC3\xA9"), "ete");  // Été
  EXPECT_EQ(fold_label("ABC"), "abc");
  // A line break in a name becomes a blank, so that a row stays on one line. The file system root
  // has no last part and is shown as its whole path.
  EXPECT_EQ(folder_entry_label("/w/a\nb"), "a b");
  EXPECT_EQ(folder_entry_label("/"), "/");
}

}  // namespace
}  // namespace pellucor
