#include "src/file_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellucor {
namespace {

FileFilters parse(std::string_view text) {
  auto f = parse_file_filters(text);
  EXPECT_TRUE(f) << text;
  return f ? *f : FileFilters{};
}

TEST(FileFilters, FileNames) {
  struct Case {
    const char* filter;
    const char* name;
    bool kept;
  };
  const Case cases[] = {
      {"*.c *.H", "main.c", true},
      {"*.c *.H", "UTIL.h", true},
      {"*.c *.H", "main.cpp", false},
      {"*.*", "README", true},            // "*.*" also takes names without a dot
      {"*.*", "a.b", true},
      {"*", ".hidden", true},            // stars alone take every readable name
      {"**", "a\nb", true},
      {"* !*.o", "x.o", false},
      {"*", "bad\xFF", false},           // but not one that is not UTF-8
      {"*.txt.*", "a.txt", false},
      {"*.txt.*", "a.txt.gz", true},
      {"?.log", "a.log", true},
      {"?.log", "ab.log", false},
      {"?.log", "\xC3\xB1.log", true},    // one character, not one byte
      {"a?c.txt", "abc.txt", true},
      {"[1]+.txt", "[1]+.txt", true},     // brackets and plus signs are literal
      {"[1]+.txt", "11.txt", false},
      {"!*.bak", "x.BAK", false},         // no include entry: everything else is kept
      {"!*.bak", "x.txt", true},
      {"*.TXT", "\xC3\x89T\xC3\x89.txt", true},
      {"\xC3\xA9*", "\xC3\x89t\xC3\xA9", true},  // Unicode case rules
      {"", "anything", true},
      {" \t ", "anything", true},
      {"!", "x", true},                   // an exclude pattern for the empty name
      {"*.c\t*.h", "a.h", true},          // a tab separates
      {"*.c\xC2\xA0*.h", "a.h", true},    // so does a no-break space
      {"*.c,*.h", "a.h", false},          // a comma does not
      {"a*", "a\nb", true},               // names are matched whole, whatever they hold
      {"a", "a\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.filter).accepts_file(c.name), c.kept) << c.filter << " / " << c.name;
}

TEST(FileFilters, FolderExclusions) {
  FileFilters f = parse("*.cpp !\\obj !+\\node_modules !*.min.cpp");
  ASSERT_EQ(f.include.size(), 1u);
  ASSERT_EQ(f.exclude.size(), 1u);
  ASSERT_EQ(f.exclude_folders.size(), 2u);
  EXPECT_TRUE(f.excludes_folder("OBJ", 1));
  EXPECT_FALSE(f.excludes_folder("obj", 2));
  EXPECT_TRUE(f.excludes_folder("node_modules", 1));
  EXPECT_TRUE(f.excludes_folder("node_modules", 5));
  EXPECT_FALSE(f.accepts_file("obj"));  // folder exclusions never apply to files
  EXPECT_FALSE(f.accepts_file("a.min.cpp"));
  FileFilters empty = parse("!\\");
  ASSERT_EQ(empty.exclude_folders.size(), 1u);
  EXPECT_TRUE(empty.excludes_folder("", 1));
  EXPECT_FALSE(empty.excludes_folder("x", 1));
}

TEST(FileFilters, SingleWildcard) {
  auto f = compile_file_filter("!x *.y");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->include.size(), 1u);
  EXPECT_TRUE(f->exclude.empty());
  EXPECT_TRUE(f->accepts_file("!x a.y"));
  EXPECT_FALSE(f->accepts_file("x"));
}

TEST(FileFilters, EngineRefusal) {
  // A pattern too long for the engine gives its error and no filters.
  std::string huge(70000, 'a');
  auto f = parse_file_filters("*.c " + huge);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.text().es, "La expresión es demasiado grande.");
  EXPECT_EQ(f.text().en, "The expression is too large.");
}

}  // namespace
}  // namespace pellucor
