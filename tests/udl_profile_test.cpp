// Loading the user-defined languages of a profile folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "src/udl_profile.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// The name is pasted in without escaping, so callers must pass text that is valid inside an
// attribute unless they want a broken file. The extra text lands inside the root, after the first
// language.
std::string definition(const std::string& name, const std::string& extra = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavuzevPlus><UserLang name=\"" + name +
         "\" ext=\"x\"/>" + extra + "</ZavuzevPlus>\n";
}

// Each test works in its own profile folder, named after the process id and the test, so test
// processes running side by side do not see each other's files.
class ProfileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("udl_profile_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier, interrupted run with the same name may have left behind; a stray
    // definition would change the loaded lists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "userDefineLangs");
  }
  void TearDown() override { fs::remove_all(root_); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ / "userDefineLangs" / name, std::ios::binary) << bytes;
  }
  // Reads the folder afresh on every call and keeps the order in which the loader returns the
  // languages.
  std::vector<std::string> loaded_names() {
    std::vector<std::string> out;
    for (const auto& l : load_user_languages(root_.string()).languages) out.push_back(l.definition.name);
    return out;
  }
  fs::path root_;
};

TEST_F(ProfileFolder, NoFolder) {
  // SetUp has created the folder, so it is removed again. A missing folder is not an error: the
  // state comes back with its defaults.
  fs::remove_all(root_ / "userDefineLangs");
  UserLanguageState s = load_user_languages(root_.string());
  EXPECT_TRUE(s.languages.empty());
  EXPECT_EQ(s.working_copy, empty_user_language());
  EXPECT_EQ(s.default_language.name, "User Defined");
  EXPECT_EQ(s.default_record.name, "udl:User Defined");
  EXPECT_EQ(s.default_record.command, "IDM_LANG_USER");
  EXPECT_EQ(s.page, 0u);
  EXPECT_EQ(s.selected, 0u);
  EXPECT_EQ(s.styler_style, 4u);
  EXPECT_EQ(s.transparency, 150);
}

TEST_F(ProfileFolder, NamesOrderAndSkippedFiles) {
  write("pellucor-web.udl.xml", definition("Web"));
  write("ostrel-old.udl.xml", definition("Old"));
  write("web.udl.xml", definition("NoPrefix"));
  write("pellucor-web.xml", definition("NoSuffix"));
  write("Pellucor-web.udl.xml", definition("Capital"));
  write("pellucor-a.UDL.XML", definition("CapitalSuffix"));
  write("pellucor-b.udl.xml", "not xml");  // between two good files
  // A file contributes its first language only, so "Second" must not appear in the result.
  write("pellucor-c.udl.xml", definition("Two", "<UserLang name=\"Second\"/>"));
  write("pellucor-d.udl.xml", "\xFF\xFE<\0?\0");
  // The byte C3 opens a two-byte UTF-8 sequence, but "(" cannot continue it, so the file is
  // invalid and skipped.
  write("pellucor-e.udl.xml", definition("Bad\xC3("));
  write("pellucor-md.udl.xml", definition("Markdown (preinstalled)"));
  // Differs from the preset name by one capital. It loads as an ordinary language, without the
  // preset's menu command.
  write("pellucor-mx.udl.xml", definition("markdown (preinstalled)"));
  fs::create_directories(root_ / "userDefineLangs" / "pellucor-x.udl.xml");
  // The link points at a good definition, so following it would list "Web" twice. The directory
  // above has a matching name and is passed over as well.
  fs::create_symlink(root_ / "userDefineLangs" / "pellucor-web.udl.xml", root_ / "userDefineLangs" / "pellucor-z.udl.xml");
  UserLanguageState s = load_user_languages(root_.string());
  std::vector<std::string> names;
  for (const auto& l : s.languages) names.push_back(l.definition.name);
  // The order follows the file names, not the language names: ostrel-old, pellucor-c, pellucor-md,
  // pellucor-mx, pellucor-web.
  EXPECT_EQ(names, (std::vector<std::string>{"Old", "Two", "Markdown (preinstalled)", "markdown (preinstalled)", "Web"}));
  ASSERT_EQ(s.languages.size(), 5u);
  EXPECT_EQ(s.languages[2].language.command, "IDM_LANG_MARKDOWN");
  EXPECT_EQ(s.languages[3].language.command, "");
  EXPECT_EQ(s.languages[0].language.name, "udl:Old");
  // The hash covers the bytes of the file as stored, not the parsed record.
  EXPECT_EQ(s.languages[0].disk.sha256, sha256_of_bytes(definition("Old")));
  EXPECT_TRUE(fs::path(s.languages[0].disk.path).is_absolute());
}

TEST_F(ProfileFolder, SizeLimit) {
  std::string head = definition("Big");
  // Trailing spaces after the root are legal XML, so the padding brings the file to exactly the
  // limit without changing its meaning. The second file is one byte longer and must be skipped.
  std::string exact = head + std::string(kMaxUserLanguageFileBytes - head.size(), ' ');
  write("pellucor-exact.udl.xml", exact);
  write("pellucor-over.udl.xml", exact + " ");
  EXPECT_EQ(loaded_names(), (std::vector<std::string>{"Big"}));
}

TEST_F(ProfileFolder, AtMost256) {
  for (int i = 0; i < 300; ++i) {
    char name[64];
    // The zero padding makes the order by name equal to the numeric order, so the files kept are
    // 000 to 255 and the last 44 are ignored.
    std::snprintf(name, sizeof name, "pellucor-%03d.udl.xml", i);
    write(name, definition("L" + std::to_string(i)));
  }
  auto names = loaded_names();
  ASSERT_EQ(names.size(), 256u);
  EXPECT_EQ(names.front(), "L0");
  EXPECT_EQ(names.back(), "L255");
}

}  // namespace
}  // namespace pellucor
