// The analyses behind call tips and path completion: the open call before the
// caret, the parameter to highlight in a signature, the tip text with its
// counter, and the entries of the folder a typed path names.
#include "src/complete.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

TEST(FindCallContext, InnermostOpenCallAndItsArgument) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
    uint64_t argument = 0;
  };
  const Case cases[] = {
      {"foo(a, b", "foo", 1},
      {"foo(a, bar(x), ", "foo", 2},  // the comma inside bar's parentheses belongs to bar
      {"foo((x, y)", "foo", 0},
      {"foo('a, b', ", "foo", 1},   // a comma in a string does not count
      {"foo('a\\'b, c', ", "foo", 1},  // an escaped quote stays inside the string
      {"foo('it''s', ", "foo", 1},    // so does a doubled one
      {"foo (a", "foo", 0},
      {"if (foo(", "foo", 0},
      {"x = (a + b", std::nullopt},
      {"bar(x = (a", "bar", 0},  // the inner parenthesis has no name
      {"obj.method(", "obj.method", 0},
      {"::foo(", "foo", 0},
      {"$var(", "$var", 0},
      {"a[i](", std::nullopt},
      {"foo[1, 2", std::nullopt},
      {"f(\"unterminated, ", "f", 0},  // the text ends inside the string
      {"caf\xC3\xA9(x, ", "caf\xC3\xA9", 1},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto call = find_call_context(c.text);
    ASSERT_EQ(call.has_value(), c.name.has_value()) << c.text;
    if (!call) continue;
    EXPECT_EQ(std::string(call->name), *c.name) << c.text;
    EXPECT_EQ(call->argument, c.argument) << c.text;
    EXPECT_EQ(c.text.substr(call->name_start, call->name.size()), *c.name) << c.text;
    EXPECT_EQ(c.text[call->open_parenthesis], '(') << c.text;
  }
}

TEST(FindParameterSpan, ParameterOfTheFirstLine) {
  struct Case {
    std::string signature;
    uint64_t argument;
    std::optional<std::string> parameter;
  };
  const Case cases[] = {
      {"int max(int a, int b)", 1, "int b"},
      {"int max(int a, int b)", 0, "int a"},
      {"int max(int a, int b)", 2, std::nullopt},
      {"void f()", 0, std::nullopt},
      {"map make(pair<K, V> p, int n)", 1, "int n"},
      {"f(a, {1, 2}, b)", 2, "b"},
      {"f(a, [1, 2], b)", 2, "2]"},  // square brackets do not nest here
      {"f(a, b", 0, std::nullopt},
      {"g(x)\r\nmore (text, here)", 0, "x"},
      {"no parenthesis", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto span = find_parameter_span(c.signature, c.argument);
    ASSERT_EQ(span.has_value(), c.parameter.has_value()) << c.signature << " #" << c.argument;
    if (span) EXPECT_EQ(c.signature.substr(span->first, span->second - span->first), *c.parameter) << c.signature;
  }
}

TEST(CallTipText, CounterArrowsAndShiftedHighlight) {
  const std::vector<std::string> one = {"int abs(int n)"};
  EXPECT_EQ(call_tip_text(one, 0, 0), (CallTipText{"int abs(int n)", {8, 13}}));
  EXPECT_EQ(call_tip_text(one, 0, 1), (CallTipText{"int abs(int n)", {0, 0}}));
  const std::vector<std::string> three = {"T max(T a, T b)", "T max(T a, T b, C c)", "T max(list<T> l)"};
  const CallTipText second = call_tip_text(three, 1, 2);
  EXPECT_EQ(second.text, "\x01" "2/3\x02  T max(T a, T b, C c)");
  EXPECT_EQ(second.text.substr(second.highlight.first, second.highlight.second - second.highlight.first), "C c");
}

class CompletePath : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-paths-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  void file(const fs::path& relative) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
  }
  std::vector<std::string> offered(const std::string& text, const fs::path& base) {
    const auto result = complete_path(text, base.string());
    return result ? result->entries : std::vector<std::string>{};
  }
  fs::path root;
};

TEST_F(CompletePath, EntriesOfTheNamedFolderByPrefix) {
  file("docs/notes.txt");
  file("docs/Notebook.md");
  file("docs/other.txt");
  file("docs/img/logo.png");
  file("docs/img/lower.png");
  file("docs/img/top.png");
  fs::create_directories(root / "docs/sub dir/inner");
  const fs::path docs = root / "docs";
  struct Case {
    std::string text;
    std::vector<std::string> entries;
    size_t typed;
  };
  const Case cases[] = {
      {"notes", {"notes.txt"}, 5},
      {"note", {"Notebook.md", "notes.txt"}, 4},  // letter case aside
      {"src=\"img/lo", {"logo.png", "lower.png"}, 2},
      {"see img/t", {}, 0},  // spaces do not end the token: "see img/" is no folder
      {"sub dir/", {"inner/"}, 0},
      {root.string() + "/docs/im", {"img/"}, 2},  // an absolute folder
      {"x = (img/", {"logo.png", "lower.png", "top.png"}, 0},
      {"scheme://item/pa", {}, 0},
      {"//server/share/", {}, 0},
      {"\\\\server\\share\\", {}, 0},
      {"   ", {}, 0},
      {"missing/", {}, 0},
  };
  for (const Case& c : cases) {
    const auto result = complete_path(c.text, docs.string());
    EXPECT_EQ(result ? result->entries : std::vector<std::string>{}, c.entries) << c.text;
    if (result) EXPECT_EQ(result->typed, c.typed) << c.text;
  }
}

TEST_F(CompletePath, HomeFolderSortingLinksAndTheEntryLimit) {
  // ~/ is the home folder.
  file("home/Documents/a");
  const char* saved = std::getenv("HOME");
  const std::string saved_home = saved ? saved : "";
  setenv("HOME", (root / "home").c_str(), 1);
  EXPECT_EQ(offered("~/doc", "/nonexistent"), std::vector<std::string>{"Documents/"});
  unsetenv("HOME");
  EXPECT_EQ(offered("~/doc", "/nonexistent"), std::vector<std::string>{});
  if (saved) setenv("HOME", saved_home.c_str(), 1);

  // Equal lower-case forms keep the listing order; "." sorts before "/"; a
  // link to a folder gets no separator.
  file("sort/src.txt");
  fs::create_directories(root / "sort/src");
  fs::create_symlink(root / "sort/src", root / "sort/srclink");
  EXPECT_EQ(offered("sr", root / "sort"), (std::vector<std::string>{"src.txt", "src/", "srclink"}));

  // Only the first 2,000 entries of a folder are looked at.
  fs::create_directories(root / "many");
  for (int i = 0; i < 2500; ++i) std::ofstream(root / "many" / ("f" + std::to_string(i))) << "";
  const auto all = complete_path("f", (root / "many").string());
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(all->entries.size(), kPathEntriesExamined);

  // The typed length counts the bytes of the prefix.
  file("accents/\xC3\xA9\xC3\xA9t\xC3\xA9.txt");
  const auto accented = complete_path("\xC3\x89\xC3\xA9", (root / "accents").string());
  ASSERT_TRUE(accented.has_value());
  EXPECT_EQ(accented->typed, 4u);
  EXPECT_EQ(accented->entries, std::vector<std::string>{"\xC3\xA9\xC3\xA9t\xC3\xA9.txt"});
}

}  // namespace
}  // namespace pellucor
