/*
 * Checks how file extensions are normalised, offered in groups and registered with a freedesktop
 * desktop. The registration tests work in a temporary data and config folder: write registers or
 * takes back one extension, registered reads the list back, and the resulting desktop entry,
 * mimeapps.list and MIME package are compared as text. The X-Pellucor-Associations line of the
 * entry is the record of what is registered, and several tests plant an entry with or without it
 * to see whether the entry is treated as the program's own.
 */
#include "src/file_associations.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a text search in it finds nothing and
// the expectation fails there.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Extensions, AreNormalisedOrRefused) {
  struct Case {
    const char* text;
    const char* expected;  // null: refused
  };
  // One leading dot is optional and letters are lowered, also outside ASCII. An empty part between
  // or after dots is refused, as is a plus sign in front. The length limit counts without the dot:
  // 16 letters pass, 17 do not.
  const Case cases[] = {
      {"TXT", ".txt"},  {".txt", ".txt"},   {"..txt", nullptr}, {"a.b", ".a.b"},     {"a.", nullptr},
      {"a..b", nullptr}, {"hx+", ".hx+"},   {"+x", nullptr},    {"", nullptr},       {".", nullptr},
      {"c_d-e", ".c_d-e"}, {"ÄÖ", ".äö"},  {"a b", nullptr},   {"a/b", nullptr},    {"\xff", nullptr},
      {"abcdefghijklmnop", ".abcdefghijklmnop"}, {"abcdefghijklmnopq", nullptr},
  };
  for (const Case& c : cases) {
    auto got = normalize_extension(c.text);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.text;
      EXPECT_EQ(*got, c.expected) << c.text;
    } else {
      EXPECT_FALSE(got.has_value()) << c.text << " gave " << got.value_or("");
    }
  }
}

TEST(Extensions, GroupsOfferWhatIsNotRegisteredYet) {
  const auto names = association_group_names();
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "Notepad");
  EXPECT_EQ(names.back(), "customize");
  EXPECT_TRUE(association_groups().back().extensions.empty());
  EXPECT_EQ(group_extensions(0, {}), (std::vector<std::string>{".txt", ".log"}));
  // Registered extensions are compared without regard to case, so ".TXT" takes ".txt" out of the
  // offer.
  EXPECT_EQ(group_extensions(0, {".TXT"}), (std::vector<std::string>{".log"}));
  // An index past the last group gives an empty list.
  EXPECT_EQ(group_extensions(99, {}), std::vector<std::string>{});
  // "C" normalises to ".c", which is already registered, so there is nothing to select.
  EXPECT_FALSE(selectable_extension({".c"}, "C").has_value());
  EXPECT_EQ(selectable_extension({".c"}, "cpp"), ".cpp");
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-associations-XXXXXX";
    root = mkdtemp(tmpl);
    // Neither subfolder is created here; a registration has to make the folders it needs.
    folders = {(root / "data").string(), (root / "config").string()};
  }
  void TearDown() override { fs::remove_all(root); }

  Status write(const char* extension, bool register_it, const std::string& program = "/opt/pellucor/bin/pellucor") {
    // Stands in for the desktop's type lookup, so results do not depend on the machine. An empty
    // string means that no type is known. .htm and .html share one type on purpose: taking back
    // one of them must not drop the type of the other.
    return write_file_association(folders, extension, register_it, program, [](const std::string& e) {
      if (e == ".c") return std::string("text/x-csrc");
      if (e == ".htm" || e == ".html") return std::string("text/html");
      return std::string();
    });
  }
  std::vector<std::string> registered() {
    auto list = read_file_associations(folders);
    // ASSERT_TRUE would not compile in a function that returns a value, so a failed read is
    // reported here and an empty list returned.
    EXPECT_TRUE(list.ok());
    return list.ok() ? *list : std::vector<std::string>{};
  }
  fs::path entry() const { return root / "data/applications/io.github.pellucor.Pellucor.desktop"; }
  fs::path mimeapps() const { return root / "config/mimeapps.list"; }

  fs::path root;
  XdgFolders folders;
};

TEST_F(Registration, WritesTheEntryAndTheAddedAssociationsAndTakesThemBack) {
  // With no entry written yet, reading succeeds and gives an empty list.
  EXPECT_EQ(registered(), std::vector<std::string>{});
  // A list the user already has keeps every line of its own.
  fs::create_directories(root / "config");
  std::ofstream(mimeapps()) << "[Default Applications]\ntext/x-csrc=other.desktop;\n\n[Added Associations]\n"
                               "text/html=browser.desktop;\n";
  ASSERT_TRUE(write(".c", true).ok());
  ASSERT_TRUE(write("HTML", true).ok());
  ASSERT_TRUE(write("htm", true).ok());
  // The list comes back sorted and normalised, whatever the order and spelling of the calls:
  // "HTML" was registered before "htm".
  EXPECT_EQ(registered(), (std::vector<std::string>{".c", ".htm", ".html"}));
  const std::string text = read_text(entry());
  // The path is quoted because it may hold spaces, and the double dash keeps a file name that
  // starts with a dash from being taken as an option. %F stands for the list of files to open.
  EXPECT_NE(text.find("\nExec=\"/opt/pellucor/bin/pellucor\" -- %F\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTryExec=/opt/pellucor/bin/pellucor\n"), std::string::npos);
  EXPECT_NE(text.find("X-Pellucor-Associations=.c=text/x-csrc;.htm=text/html;.html=text/html;"), std::string::npos);
  EXPECT_NE(text.find("text/x-csrc;"), std::string::npos);
  // The entry's id goes behind the programs already listed for text/html; text/x-csrc had no line
  // in this section and gets a new one at its end.
  EXPECT_EQ(read_text(mimeapps()),
            "[Default Applications]\ntext/x-csrc=other.desktop;\n\n[Added Associations]\n"
            "text/html=browser.desktop;io.github.pellucor.Pellucor.desktop;\ntext/x-csrc=io.github.pellucor.Pellucor.desktop;\n");
  // The user's default choice is never touched; a type that another
  // registered extension still has stays associated.
  ASSERT_TRUE(write(".html", false).ok());
  EXPECT_NE(read_text(mimeapps()).find("text/html=browser.desktop;io.github.pellucor.Pellucor.desktop;"), std::string::npos);
  ASSERT_TRUE(write(".htm", false).ok());
  ASSERT_TRUE(write(".c", false).ok());
  // The text/x-csrc line named no other program, so it disappears whole, and the list is again
  // exactly what the user had.
  EXPECT_EQ(read_text(mimeapps()),
            "[Default Applications]\ntext/x-csrc=other.desktop;\n\n[Added Associations]\ntext/html=browser.desktop;\n");
  EXPECT_EQ(registered(), std::vector<std::string>{});
  // Unregistering what is not registered succeeds and changes nothing.
  const std::string before = read_text(mimeapps());
  EXPECT_TRUE(write(".txt", false).ok());
  EXPECT_EQ(read_text(mimeapps()), before);
}

TEST_F(Registration, AnExtensionTheDesktopDoesNotKnowGetsATypeOfItsOwn) {
  // The lookup knows no type for .zzq, so one is made from the extension and declared in a MIME
  // package of the program's own.
  ASSERT_TRUE(write(".zzq", true).ok());
  const std::string package = read_text(root / "data/mime/packages/pellucor.xml");
  EXPECT_NE(package.find("<mime-type type=\"text/x-pellucor-zzq\">"), std::string::npos) << package;
  EXPECT_NE(package.find("<glob pattern=\"*.zzq\"/>"), std::string::npos);
  EXPECT_NE(package.find("<sub-class-of type=\"text/plain\"/>"), std::string::npos);
  EXPECT_NE(read_text(mimeapps()).find("text/x-pellucor-zzq=io.github.pellucor.Pellucor.desktop;"), std::string::npos);
  ASSERT_TRUE(write(".zzq", false).ok());
  // With its last extension gone, the package file is removed and not left empty.
  EXPECT_FALSE(fs::exists(root / "data/mime/packages/pellucor.xml"));
}

TEST_F(Registration, RefusesBadExtensionsProgramPathsAndAnotherCopysEntry) {
  EXPECT_EQ(write("a..b", true).text().pick(true), "Extensión no válida.");
  // A line break in the path would end the Exec line early; it is refused with the same wording as
  // a bad extension.
  EXPECT_EQ(write(".c", true, "/opt/bad\npath").text().pick(true), "Extensión no válida.");
  EXPECT_FALSE(fs::exists(entry()));
  ASSERT_TRUE(write(".c", true).ok());
  // Ownership goes by the program path: a different one may neither add to the record nor take
  // from it.
  for (bool register_it : {true, false}) {
    Status other = write(".c", register_it, "/home/me/other/pellucor");
    ASSERT_FALSE(other.ok());
    EXPECT_EQ(other.text().pick(true), "Otra copia de Pellucor administra estas extensiones.");
  }
  EXPECT_EQ(registered(), std::vector<std::string>{".c"});
  // An installed entry without a record of its own is taken over.
  std::ofstream(entry()) << "[Desktop Entry]\nType=Application\nName=Pellucor\nExec=pellucor %F\n";
  EXPECT_TRUE(write(".c", true, "/home/me/other/pellucor").ok());
}

TEST_F(Registration, AnEntryUnderTheFormerNameIsFoundAndMovedByTheNextRegistration) {
  // What an earlier version left: its entry as pellucor.desktop, named among
  // the added associations and as a default the user chose.
  const fs::path former = root / "data/applications/pellucor.desktop";
  // An output stream does not create parent folders, and without them the files below would
  // silently not be written.
  fs::create_directories(former.parent_path());
  fs::create_directories(root / "config");
  std::ofstream(former) << "[Desktop Entry]\nType=Application\nName=Pellucor\n"
                           "Exec=\"/opt/pellucor/bin/pellucor\" -- %F\n"
                           "X-Pellucor-Associations=.c=text/x-csrc;.md=text/markdown;\n";
  std::ofstream(mimeapps()) << "[Default Applications]\ntext/markdown=pellucor.desktop;\n\n"
                               "[Added Associations]\ntext/x-csrc=other.desktop;pellucor.desktop;\n"
                               "text/markdown=pellucor.desktop;\ntext/html=browser.desktop;\n";
  EXPECT_EQ(registered(), (std::vector<std::string>{".c", ".md"}));
  // Another copy's entry under the former name stays that copy's.
  EXPECT_EQ(write(".html", true, "/home/me/other/pellucor").text().pick(false),
            "Another copy of Pellucor manages these extensions.");
  // The refusal comes before any move, so the former entry is still in place.
  EXPECT_TRUE(fs::exists(former));

  ASSERT_TRUE(write(".html", true).ok());
  EXPECT_FALSE(fs::exists(former));
  // The lookup has no type for .md, yet text/markdown survives: types of extensions already
  // registered are carried over from the record.
  EXPECT_NE(read_text(entry()).find("X-Pellucor-Associations=.c=text/x-csrc;.html=text/html;.md=text/markdown;"),
            std::string::npos)
      << read_text(entry());
  EXPECT_EQ(registered(), (std::vector<std::string>{".c", ".html", ".md"}));
  const std::string id = "io.github.pellucor.Pellucor.desktop";
  // The id is replaced where it stands, so the order of lines and of programs within a line is
  // kept. The default the user chose follows the new name, or it would point to an entry that is
  // gone.
  EXPECT_EQ(read_text(mimeapps()), "[Default Applications]\ntext/markdown=" + id + ";\n\n[Added Associations]\n"
                                   "text/x-csrc=other.desktop;" + id + ";\ntext/markdown=" + id + ";\n"
                                   "text/html=browser.desktop;" + id + ";\n");
  // Taken back, nothing names either entry any more in the added associations.
  for (const char* extension : {".c", ".html", ".md"}) ASSERT_TRUE(write(extension, false).ok());
  // The default line stays even after the last extension is taken back; only the added
  // associations are withdrawn.
  EXPECT_EQ(read_text(mimeapps()), "[Default Applications]\ntext/markdown=" + id + ";\n\n[Added Associations]\n"
                                   "text/x-csrc=other.desktop;\ntext/html=browser.desktop;\n");
}

TEST_F(Registration, AFormerEntryAndAListNamingBothNamesAreMovedWithoutRepeats) {
  // An unregistration moves the entry too; a line naming both names keeps one.
  const fs::path former = root / "data/applications/pellucor.desktop";
  fs::create_directories(former.parent_path());
  fs::create_directories(root / "config");
  std::ofstream(former) << "[Desktop Entry]\nExec=\"/opt/pellucor/bin/pellucor\" -- %F\n"
                           "X-Pellucor-Associations=.c=text/x-csrc;.h=text/x-chdr;\n";
  std::ofstream(mimeapps()) << "[Added Associations]\ntext/x-csrc=pellucor.desktop;io.github.pellucor.Pellucor.desktop;\n"
                               "text/x-chdr=pellucor.desktop;\n";
  ASSERT_TRUE(write(".h", false).ok());
  EXPECT_FALSE(fs::exists(former));
  EXPECT_EQ(registered(), std::vector<std::string>{".c"});
  // Renaming alone would leave the new id twice in the text/x-csrc line, so the repeat is dropped.
  // The text/x-chdr line named only the former entry and goes with .h.
  EXPECT_EQ(read_text(mimeapps()), "[Added Associations]\ntext/x-csrc=io.github.pellucor.Pellucor.desktop;\n");
  // A pellucor.desktop without our record is some other file: left alone.
  std::ofstream(former) << "[Desktop Entry]\nExec=pellucor %F\n";
  // Append mode keeps the lines above, so the new line falls into the added associations section.
  std::ofstream(mimeapps(), std::ios::app) << "text/plain=pellucor.desktop;\n";
  ASSERT_TRUE(write(".c", false).ok());
  EXPECT_TRUE(fs::exists(former));
  // Only the new id is withdrawn: the line naming pellucor.desktop stays, because that entry
  // carries no record.
  EXPECT_EQ(read_text(mimeapps()), "[Added Associations]\ntext/plain=pellucor.desktop;\n");
}

TEST_F(Registration, ProgramPathsAreQuotedAsTheDesktopEntrySpecificationAsks) {
  ASSERT_TRUE(write(".c", true, "/opt/My Apps/a\"b$c\\d%e/pellucor").ok());
  const std::string text = read_text(entry());
  // Two layers of escaping meet here. Quoting an argument puts a backslash before the quote, the
  // dollar sign and the backslash, and the entry's string format then doubles each backslash. So a
  // quote ends up behind two backslashes, and one backslash becomes four. The percent sign is
  // doubled, or %e would read as a field code.
  EXPECT_NE(text.find("\nExec=\"/opt/My Apps/a\\\\\"b\\\\$c\\\\\\\\d%%e/pellucor\" -- %F\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace pellucor
