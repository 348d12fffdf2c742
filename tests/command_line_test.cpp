/*
 * Exercises the route from raw command-line arguments to a list of files, and the classification
 * of a path by its extension. The parser tests pass one argument vector at a time and compare
 * fields of the resulting Args, where a later argument can override or clear an earlier one. The
 * expansion tests bypass the parser: they fill Args by hand and run against a real folder tree
 * that the fixture builds and removes around each test.
 */
#include "src/command_line.h"

#include <gtest/gtest.h>

namespace pellucor {
namespace {

// Fails the calling test if a test switch was reported, so tests of those switches must call
// parse_command_line directly.
Args parse(std::vector<std::string> a) {
  auto p = parse_command_line(a);
  EXPECT_FALSE(p.test_switch.has_value());
  return p.args;
}

TEST(CommandLine, PathsAndTheDoubleDash) {
  Args a = parse({"a.txt", "--", "-n5", "b.txt"});
  EXPECT_EQ(a.paths, (std::vector<std::string>{"a.txt", "-n5", "b.txt"}));
  EXPECT_FALSE(a.line);
  // Bytes that are not UTF-8 stay as given in the paths.
  Args raw = parse({"caf\xE9.txt"});
  EXPECT_EQ(raw.paths, (std::vector<std::string>{"caf\xE9.txt"}));
}

TEST(CommandLine, NumbersAndTheirMalformedForms) {
  EXPECT_EQ(parse({"-n12"}).line, 12u);
  EXPECT_EQ(parse({"-n+7"}).line, 7u);
  // A malformed form clears an earlier good value: "-n12" sets 12, then "-nx" leaves no line at
  // all.
  EXPECT_FALSE(parse({"-n12", "-nx"}).line);
  EXPECT_FALSE(parse({"-n-1"}).line);
  EXPECT_FALSE(parse({"-n"}).line);
  // 9223372036854775807 is 2^63 - 1; one more gives no position instead of a clamped one.
  EXPECT_EQ(parse({"-p9223372036854775807"}).position, 9223372036854775807u);
  EXPECT_FALSE(parse({"-p9223372036854775808"}).position);
  EXPECT_FALSE(parse({"-p5", "-pluginMessage"}).position);  // no "=": a -p prefix that clears
  Args xy = parse({"-x-20", "-y+15"});
  EXPECT_EQ(xy.x, -20);
  EXPECT_EQ(xy.y, 15);
  EXPECT_EQ(parse({"-x-2147483648"}).x, INT32_MIN);
  EXPECT_FALSE(parse({"-x2147483648"}).x);
}

TEST(CommandLine, ExactNamesWinOverPrefixes) {
  // "-notabbar" and "-nosession" also start with "-n". Read as line numbers they would clear the 3
  // from "-n3", which the check of line below would catch.
  Args a = parse({"-n3", "-notabbar", "-nosession", "-multiInst", "-ro", "-monitoringMode", "-r"});
  EXPECT_TRUE(a.no_tabbar);
  EXPECT_TRUE(a.no_session);
  EXPECT_TRUE(a.multi_inst);
  EXPECT_TRUE(a.read_only);
  EXPECT_TRUE(a.monitor && a.monitoring_mode);
  EXPECT_TRUE(a.recursive);
  EXPECT_EQ(a.line, 3u);
  EXPECT_TRUE(parse({"-unknownThing"}).paths.empty());
}

TEST(CommandLine, LanguageAndLexerName) {
  struct Case {
    std::vector<std::string> args;
    // 2 is the result without a recognised language, and the last -L decides: "-Les" then "-Lfr"
    // ends at 2, not 1. Letter case and a region suffix make no difference.
    uint8_t language;
  } cases[] = {{{"-Len_GB"}, 0}, {{"-LES"}, 1}, {{"-Les", "-Lfr"}, 2}, {{"-L"}, 2}, {{}, 2}, {{"-Les-MX"}, 1}};
  for (const auto& c : cases) EXPECT_EQ(parse(c.args).language, c.language);
  EXPECT_EQ(parse({"-lPython"}).lang, "python");
  EXPECT_EQ(parse({"-l"}).lang, "");
}

TEST(CommandLine, ValueOptionsAndQuotes) {
  EXPECT_EQ(parse({"-udl=\"My Lang\""}).udl, "My Lang");
  // Quotes come off only as a pair, so a lone quote character stays in the value.
  EXPECT_EQ(parse({"-udl=\"half"}).udl, "\"half");
  EXPECT_EQ(parse({"-udl=\""}).udl, "\"");
  EXPECT_EQ(parse({"-pluginMessage="}).plugin_message, "");
  EXPECT_EQ(parse({"-titleAdd="}).title_add, "");
  EXPECT_EQ(parse({"-titleAdd=work"}).title_add, "work");
  // An empty folder counts as none, even when it is empty only after its quotes are removed.
  EXPECT_FALSE(parse({"-settingsDir="}).profile_folder);
  EXPECT_FALSE(parse({"-settingsDir=\"\""}).profile_folder);
  EXPECT_EQ(parse({"-settingsDir=/tmp/p"}).profile_folder, "/tmp/p");
  EXPECT_EQ(parse({"--profile", "/x"}).profile_folder, "/x");
  // A final "--profile" with no value clears the folder set before it.
  EXPECT_FALSE(parse({"-settingsDir=/a", "--profile"}).profile_folder);
  Args z = parse({"-z", "ignored.txt", "kept.txt"});
  EXPECT_EQ(z.paths, (std::vector<std::string>{"kept.txt"}));
}

TEST(CommandLine, FullReadOnlyLevels) {
  EXPECT_EQ(parse({"-fullReadOnly"}).full_read_only, 1);
  EXPECT_EQ(parse({"-fullReadOnly", "-fullReadOnlySavingForbidden"}).full_read_only, 2);
  // The higher level holds whichever switch comes first.
  EXPECT_EQ(parse({"-fullReadOnlySavingForbidden", "-fullReadOnly"}).full_read_only, 2);
}

TEST(CommandLine, QuickPrintInNotepadStyle) {
  Args plain = parse({"/p", "file.txt"});
  EXPECT_FALSE(plain.quick_print);
  EXPECT_EQ(plain.paths, (std::vector<std::string>{"/p", "file.txt"}));
  Args notepad = parse({"-notepadStyleCmdline", "/p", "file.txt"});
  EXPECT_TRUE(notepad.quick_print);
  EXPECT_EQ(notepad.paths, (std::vector<std::string>{"file.txt"}));
  // After "--" the switch does not count.
  Args late = parse({"/P", "--", "-notepadStyleCmdline"});
  EXPECT_FALSE(late.quick_print);
  EXPECT_EQ(late.paths, (std::vector<std::string>{"/P", "-notepadStyleCmdline"}));
}

TEST(CommandLine, TestSwitchStopsTheParse) {
  // The first test switch is the one reported; "--benchmark" after it does not replace it.
  auto p = parse_command_line({"-n4", "--ui-test", "--benchmark"});
  ASSERT_TRUE(p.test_switch);
  EXPECT_EQ(*p.test_switch, "--ui-test");
  EXPECT_EQ(p.notice.rfind("--ui-test", 0), 0u);
  EXPECT_EQ(p.notice.find('\n'), std::string::npos);
  EXPECT_FALSE(parse_command_line({"--", "--ui-test"}).test_switch);
}

}  // namespace
}  // namespace pellucor

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

class Expansion : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/pellucor-expand-XXXXXX";
    root = mkdtemp(tmpl);
    for (auto rel : {"a.txt", "b.txt", "c.TXT", "d.md", "sub/e.txt", "sub/f.md"}) {
      fs::create_directories((root / rel).parent_path());
      std::ofstream(root / rel) << "x";
    }
  }
  void TearDown() override { fs::remove_all(root); }
  // Sorting is needed because directory iteration has no fixed order; comparisons through this
  // helper therefore say nothing about result order.
  std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::relative(p, root).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path root;
};

TEST_F(Expansion, WildcardsFoldersAndPlainEntries) {
  Args a;
  a.paths = {(root / "*.txt").string()};
  // The pattern ignores case, hence c.TXT; sub/e.txt joins only once recursive is set.
  EXPECT_EQ(names(*expand_command_line_paths(a)), (std::vector<std::string>{"a.txt", "b.txt", "c.TXT"}));
  a.recursive = true;
  EXPECT_EQ(names(*expand_command_line_paths(a)), (std::vector<std::string>{"a.txt", "b.txt", "c.TXT", "sub/e.txt"}));

  Args folder;
  folder.paths = {root.string()};
  EXPECT_EQ(names(*expand_command_line_paths(folder)), (std::vector<std::string>{"a.txt", "b.txt", "c.TXT", "d.md"}));
  folder.open_folders_as_workspace = true;
  EXPECT_EQ(*expand_command_line_paths(folder), (std::vector<std::string>{root.string()}));

  Args plain;
  plain.paths = {(root / "not-yet.txt").string()};
  EXPECT_EQ(*expand_command_line_paths(plain), plain.paths);
}

TEST_F(Expansion, MoreThanTheLimitFails) {
  Args a;
  // Repeated paths count separately: exactly kMaxOpenPaths copies pass, and one more entry fails
  // the whole call.
  a.paths.assign(kMaxOpenPaths, (root / "a.txt").string());
  EXPECT_TRUE(expand_command_line_paths(a).ok());
  a.paths.push_back((root / "b.txt").string());
  auto r = expand_command_line_paths(a);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.text(),
            spanish_only("La apertura supera el límite de 100000 archivos."));
}

TEST(ClassifyByExtension, SessionAndWorkspaceExtensions) {
  Settings s;
  // Spaces, the leading dot and letter case in the setting do not matter: " .Ses " matches
  // "work.SES".
  s.session_ext = " .Ses ";
  s.workspace_ext = "wks";
  EXPECT_EQ(classify_by_extension(s, "/a/work.SES"), 1);
  EXPECT_EQ(classify_by_extension(s, "/a/work.wks"), 2);
  EXPECT_EQ(classify_by_extension(s, "/a/work.txt"), 0);
  EXPECT_EQ(classify_by_extension(s, "/a/noext"), 0);
  EXPECT_EQ(classify_by_extension(s, "/a/trailing."), 0);
  Settings empty;
  EXPECT_EQ(classify_by_extension(empty, "/a/x."), 0);
  EXPECT_EQ(classify_by_extension(empty, "/a/x.ses"), 0);
}

}  // namespace
}  // namespace pellucor
