// Run commands as words: the splitting and quoting rules with variables, the
// review list, the Run history and the name parts of a file name.
#include "src/run_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pellucor {
namespace {

using Words = std::vector<std::string>;

// Sets each known name, mostly to an empty string, so that an empty variable can be told from an
// unknown one. The filled values hold spaces, quotes, a semicolon and a variable-like $(…), which
// would show at once if a value were split or read again.
RunVariables sample_variables() {
  RunVariables v;
  for (std::string_view name : kRunVariableNames) v[std::string(name)] = "";
  v["FULL_CURRENT_PATH"] = "/home/ana/a $(touch x) b.txt";
  v["CURRENT_WORD"] = "two words";
  v["CURRENT_LINE"] = "1";
  v["FILE_NAME"] = "it's \"q\"; rm -rf ~";
  return v;
}

// Splits each command with the same values and compares whole word lists, so a lost or extra empty
// word fails too.
TEST(RunCommandWords, SplittingRules) {
  struct Case {
    const char* command;
    Words words;
  };
  const Case cases[] = {
      {"notepad \"$(FULL_CURRENT_PATH)\"", {"notepad", "/home/ana/a $(touch x) b.txt"}},
      // A value is never split, quoted or not, and is not read again.
      {"prog $(FULL_CURRENT_PATH)", {"prog", "/home/ana/a $(touch x) b.txt"}},
      {"prog $(FILE_NAME) $(CURRENT_WORD)", {"prog", "it's \"q\"; rm -rf ~", "two words"}},
      {"prog --line=$(CURRENT_LINE)x", {"prog", "--line=1x"}},
      // An empty value still makes its argument.
      {"prog $(CURRENT_DIRECTORY) end", {"prog", "", "end"}},
      {"  a \t b\u3000c  ", {"a", "b", "c"}},
      {"a \"\" b ''", {"a", "", "b", ""}},
      {"a \"it's\" 'say \"hi\"'", {"a", "it's", "say \"hi\""}},
      {"a \"x y\"z", {"a", "x yz"}},
      {"a \\\"b \\'c", {"a", "\"b", "'c"}},
      {"a \"in \\\" side\"", {"a", "in \" side"}},
      {"C:\\Program\\ Files\\x.exe \\n", {"C:\\Program\\", "Files\\x.exe", "\\n"}},
      {"a\\", {"a\\"}},
      {"cost $5 $ (x)", {"cost", "$5", "$", "(x)"}},
  };
  const RunVariables values = sample_variables();
  for (const Case& c : cases) {
    auto words = split_run_command(c.command, values);
    // The words can be read only from a success, so a refusal has to end the test here.
    ASSERT_TRUE(words) << c.command << ": " << words.text().es;
    EXPECT_EQ(*words, c.words) << c.command;
  }
}

TEST(RunCommandWords, RefusedCommands) {
  struct Case {
    const char* command;
    const char* error;
  };
  // Variable names are case-sensitive. The last rows refuse an empty or blank first word, as it
  // names the program; later words may be empty.
  const Case cases[] = {
      {"prog $(FOO)", "Variable no reconocida: FOO"},
      {"prog $(full_current_path)", "Variable no reconocida: full_current_path"},
      {"prog $(FULL_CURRENT_PATH", "Variable sin cierre."},
      {"prog \"open", "Hay comillas sin cerrar."},
      {"prog 'open", "Hay comillas sin cerrar."},
      {"", "Comando no válido."},
      {" \t ", "Comando no válido."},
      {"\"\" arg", "Comando no válido."},
      {"\" \" arg", "Comando no válido."},
  };
  const RunVariables values = sample_variables();
  for (const Case& c : cases) {
    auto words = split_run_command(c.command, values);
    ASSERT_FALSE(words) << c.command;
    EXPECT_EQ(words.text(), spanish_only(c.error)) << c.command;
  }
  RunVariables with_nul = values;
  // The length is given because a string built from the bare literal would end at the NUL. Program
  // arguments end there as well, so such a value cannot be passed on whole.
  with_nul["CURRENT_WORD"] = std::string("a\0b", 3);
  auto words = split_run_command("prog $(CURRENT_WORD)", with_nul);
  ASSERT_FALSE(words);
  EXPECT_EQ(words.text().es, "Comando no válido.");
}

TEST(RunCommandWords, ReviewListQuotesEveryWord) {
  EXPECT_EQ(run_review_list({"notepad", "C:\\a b\\c.txt"}), "\"notepad\"\n\"C:\\\\a b\\\\c.txt\"");
  EXPECT_EQ(quoted_run_word("say \"hi\"\tnow\n"), "\"say \\\"hi\\\"\\tnow\\n\"");
  // The length 6 counts bytes: ESC, three plain characters and the two bytes of U+0085. Both
  // control characters come out as code points in hex.
  EXPECT_EQ(quoted_run_word(std::string("\x1b[2J\xc2\x85", 6)), "\"\\u{1b}[2J\\u{85}\"");
  // Bytes that are not UTF-8, and a mark that would reverse the text shown.
  EXPECT_EQ(quoted_run_word("a\xff" "b\u202e"), "\"a\\x{ff}b\\u{202e}\"");
  EXPECT_EQ(quoted_run_word("año"), "\"año\"");

  // 4,096 characters pass; one more is too long to review.
  const std::string fits(4096 - 2, 'x');
  // The quotes count: 4094 letters and two quotes make 4096. One letter more gives an empty
  // string, which means too long rather than no words.
  EXPECT_EQ(run_review_list({fits}).size(), 4096u);
  EXPECT_EQ(run_review_list({fits + "x"}), "");
  // The line break between words counts.
  EXPECT_EQ(run_review_list({std::string(2045, 'x'), std::string(2046, 'y')}).size(), 4096u);
  // 2045 + 2, a line break and 2047 + 2 make 4097, one above the limit.
  EXPECT_EQ(run_review_list({std::string(2045, 'x'), std::string(2047, 'y')}), "");
}

TEST(RunHistory, NewestFirstWithoutDuplicatesAtMostTwenty) {
  std::vector<std::string> history;
  for (int i = 1; i <= 20; ++i) record_run_history(history, "cmd " + std::to_string(i));
  ASSERT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), "cmd 20");
  EXPECT_EQ(history.back(), "cmd 1");

  // A new command on a full list pushes out the oldest, cmd 1.
  record_run_history(history, "cmd 21");
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), "cmd 21");
  EXPECT_EQ(history.back(), "cmd 2");

  // A repeated command moves to the front instead of being added, so nothing falls off and cmd 2
  // stays last.
  record_run_history(history, "cmd 10");
  EXPECT_EQ(history.size(), 20u);
  EXPECT_EQ(history.front(), "cmd 10");
  EXPECT_EQ(std::count(history.begin(), history.end(), "cmd 10"), 1);
  EXPECT_EQ(history.back(), "cmd 2");
}

TEST(RunVariablesOfNames, NameAndExtensionParts) {
  struct Case {
    const char* name;
    const char* stem;
    const char* extension;
  };
  // The cut is at the last dot, and a dot at the very start does not count. Stem and extension
  // joined give the name again.
  const Case cases[] = {
      {"c.txt", "c", ".txt"}, {"a.tar.gz", "a.tar", ".gz"}, {"Makefile", "Makefile", ""},
      {".bashrc", ".bashrc", ""}, {"new 1", "new 1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_without_extension(c.name), c.stem) << c.name;
    EXPECT_EQ(name_extension(c.name), c.extension) << c.name;
  }
}

}  // namespace
}  // namespace pellucor
