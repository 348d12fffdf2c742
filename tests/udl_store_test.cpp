// The user-defined languages of the profile on disk: one file per language,
// never written over another file, rewritten only when unchanged on disk,
// removed to a backup, imported whole or not at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/file_io.h"
#include "src/udl_store.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// An unreadable path gives an empty string, so comparisons with expected content fail instead of
// throwing.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the content behind the store's back; the stream closes on return, so the bytes are on
// disk before the next call into the store.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Without keywords the list is left out altogether, so the record stays equal to an empty one with
// that name.
UserLanguage language(const std::string& name, const std::string& keywords = "") {
  UserLanguage lang = empty_user_language(name);
  if (!keywords.empty()) lang.keywords["Keywords1"] = keywords;
  return lang;
}

std::string message(const Failure& f) { return f.text.es; }

// One document holding the definitions in order.
std::string document_of(const std::vector<UserLanguage>& langs) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavuzevPlus>\n";
  for (const UserLanguage& lang : langs) {
    const std::string one = write_user_language(lang);
    // Cuts the language element out of a complete document, from its indentation up to the closing
    // root tag. This relies on the two-space indentation that the writer produces.
    const size_t from = one.find("  <UserLang"), to = one.find("</ZavuzevPlus>");
    out += one.substr(from, to - from);
  }
  return out + "</ZavuzevPlus>\n";
}

// The tests drive the store through two things that must agree, the state in memory and the folder
// on disk. The state starts empty, and the folder for definitions does not exist until something
// creates it.
class UdlStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters with the name it chose, so this has to be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/pellucor-udlstore-XXXXXX";
    profile = ::mkdtemp(folder);
  }
  void TearDown() override { fs::remove_all(profile); }

  fs::path folder() const { return profile / "userDefineLangs"; }
  // The file name is built from the first 20 hex digits of the SHA-256 of the language name, so
  // characters that are awkward in a path never reach it. The number n tells apart files that
  // share a name.
  fs::path file_of(const std::string& name, int n) const {
    return folder() / ("pellucor-" + sha256_hex(sha256_of_bytes(name)).substr(0, 20) + "-" + std::to_string(n) +
                       ".udl.xml");
  }

  fs::path profile;
  UserLanguageState state;
};

TEST_F(UdlStore, NewLanguageGetsItsOwnFileAndLoadsAgain) {
  Result<size_t> saved = save_user_language(state, profile.string(), language("Foo", "alpha beta"), false);
  ASSERT_TRUE(saved);
  // The returned value is the index of the language in the state.
  EXPECT_EQ(*saved, 0u);
  EXPECT_EQ(read_file(file_of("Foo", 0)), write_user_language(language("Foo", "alpha beta")));
  EXPECT_EQ(state.languages[0].language.name, "udl:Foo");
  EXPECT_EQ(state.languages[0].disk.path, file_of("Foo", 0).string());

  // Loading into a fresh state shows that the result comes from disk and not from memory.
  UserLanguageState loaded = load_user_languages(profile.string());
  ASSERT_EQ(loaded.languages.size(), 1u);
  EXPECT_EQ(loaded.languages[0].definition, language("Foo", "alpha beta"));
}

TEST_F(UdlStore, AFileAlreadyAtTheNameIsNeverReplaced) {
  fs::create_directories(folder());
  write_file(file_of("Foo", 0), "another definition's file");
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo"), false));
  EXPECT_EQ(read_file(file_of("Foo", 0)), "another definition's file");
  // Slot 0 is occupied, so the next number is used.
  EXPECT_EQ(state.languages[0].disk.path, file_of("Foo", 1).string());
}

TEST_F(UdlStore, RefusedNames) {
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo"), false));
  struct Case {
    UserLanguage lang;
    bool replace;
    const char* message;
  };
  // Replacing does not lift every ban: "Normal text" is refused even with replace set, while the
  // Markdown preset is refused only without it and accepted further down.
  const Case cases[] = {
      {language("Foo"), false, "El lenguaje ya existe."},
      {language("Markdown (preinstalled)"), false, "El nombre ya se usa en un lenguaje de fábrica."},
      {language("Normal text"), true, "El nombre ya se usa en un lenguaje de fábrica."},
  };
  for (const Case& c : cases) {
    Result<size_t> saved = save_user_language(state, profile.string(), c.lang, c.replace);
    ASSERT_FALSE(saved) << c.lang.name;
    EXPECT_EQ(message(saved.error()), c.message);
  }
  EXPECT_EQ(state.languages.size(), 1u);
  // A preset's profile copy is stored by a commit (replace).
  Result<size_t> preset = save_user_language(state, profile.string(), language("Markdown (preinstalled)"), true);
  ASSERT_TRUE(preset);
  EXPECT_EQ(state.languages[*preset].language.command, "IDM_LANG_MARKDOWN");
  // The second argument selects a comparison that ignores case.
  EXPECT_TRUE(is_builtin_language_name("normal TEXT", true));
  EXPECT_FALSE(is_builtin_language_name("normal TEXT", false));
}

TEST_F(UdlStore, ReplaceRewritesTheOwnFileOnlyWhenUnchangedOnDisk) {
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo", "a"), false));
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo", "b"), true));
  EXPECT_EQ(read_file(file_of("Foo", 0)), write_user_language(language("Foo", "b")));
  EXPECT_EQ(state.languages[0].definition.keywords.at("Keywords1"), "b");

  // The bytes no longer match what the state recorded at the last save, so the next replace must
  // be refused. Both the foreign content and the definition in memory have to survive.
  write_file(file_of("Foo", 0), "changed by another program");
  Result<size_t> saved = save_user_language(state, profile.string(), language("Foo", "c"), true);
  ASSERT_FALSE(saved);
  EXPECT_EQ(message(saved.error()), kChangedOnDisk);
  EXPECT_EQ(read_file(file_of("Foo", 0)), "changed by another program");
  EXPECT_EQ(state.languages[0].definition.keywords.at("Keywords1"), "b");
}

TEST_F(UdlStore, RenameKeepsTheFile) {
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo", "a"), false));
  ASSERT_TRUE(rename_profile_language(state, 0, "Bar"));
  EXPECT_EQ(state.languages[0].language.name, "udl:Bar");
  // The path still derives from "Foo" after the rename, so a file name cannot be used to work out
  // the current language name.
  EXPECT_EQ(state.languages[0].disk.path, file_of("Foo", 0).string());
  EXPECT_EQ(read_file(file_of("Foo", 0)), write_user_language(language("Bar", "a")));
  EXPECT_EQ(find_profile_language(state, "Bar"), 0u);
  EXPECT_EQ(find_profile_language(state, "Foo"), std::nullopt);
}

TEST_F(UdlStore, RemoveLeavesNumberedBackups) {
  for (int round = 0; round < 2; ++round) {
    // The round number goes in as the keywords so that the two backups can be told apart by
    // content.
    ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo", std::to_string(round)), false));
    // The name is free again once the old file carries its backup name.
    EXPECT_EQ(state.languages[0].disk.path, file_of("Foo", 0).string());
    Result<ProfileUserLanguage> removed = remove_profile_language(state, 0);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(state.languages.empty());
    // stem() strips just the last extension, so "….udl.xml" becomes "….udl.removed-0". The backup
    // no longer ends in ".udl.xml", which is why the loader finds no languages afterwards.
    const fs::path backup = folder() / (file_of("Foo", 0).stem().string() + ".removed-" + std::to_string(round));
    // The returned record points at the backup, not at the old path.
    EXPECT_EQ(removed->disk.path, backup.string());
    EXPECT_EQ(read_file(backup), write_user_language(language("Foo", std::to_string(round))));
  }
  EXPECT_FALSE(fs::exists(file_of("Foo", 0)));
  EXPECT_TRUE(load_user_languages(profile.string()).languages.empty());

  // With every backup name taken the language stays.
  ASSERT_TRUE(save_user_language(state, profile.string(), language("Foo"), false));
  // Occupies the backup numbers 0 to 1023, overwriting the two left by the rounds above, so that
  // no free name remains.
  for (int n = 0; n < 1024; ++n)
    write_file(folder() / (file_of("Foo", 0).stem().string() + ".removed-" + std::to_string(n)), "");
  Result<ProfileUserLanguage> refused = remove_profile_language(state, 0);
  ASSERT_FALSE(refused);
  EXPECT_EQ(message(refused.error()), "No se pudo crear la copia de respaldo.");
  EXPECT_EQ(state.languages.size(), 1u);
  // Refusal must leave the definition where it was, both in the state and on disk.
  EXPECT_TRUE(fs::exists(file_of("Foo", 0)));
}

TEST_F(UdlStore, ImportIsAllOrNothingBeforeStoring) {
  const fs::path two = profile / "two.xml";
  write_file(two, document_of({language("Alpha"), language("Beta")}));
  const fs::path twice = profile / "twice.xml";
  // The clash is inside the document itself, as the state is still empty at this point.
  write_file(twice, document_of({language("Gamma"), language("Gamma")}));
  EXPECT_EQ(message(import_user_languages(state, profile.string(), twice.string()).error()), "Ya existe el lenguaje «Gamma».");
  EXPECT_EQ(import_user_languages(state, profile.string(), twice.string()).error().text,
            spanish_only("Ya existe el lenguaje «Gamma»."));
  EXPECT_TRUE(state.languages.empty());
  Result<size_t> imported = import_user_languages(state, profile.string(), two.string());
  ASSERT_TRUE(imported) << message(imported.error());
  // An import returns how many languages were added, unlike a save, which returns an index.
  EXPECT_EQ(*imported, 2u);
  EXPECT_EQ(state.languages[1].language.label, "Beta");
  EXPECT_EQ(message(import_user_languages(state, profile.string(), two.string()).error()), "Ya existe el lenguaje «Alpha».");
  EXPECT_EQ(state.languages.size(), 2u);

  // 255 stored: two more are refused, one is taken.
  state.languages.resize(255);
  // The resize pads the state with blank entries that have no file, enough to reach the limit
  // cheaply. This document was refused for its duplicate name before; now 255 + 2 exceeds 256 and
  // the limit is what gets reported, so it is checked first.
  EXPECT_EQ(message(import_user_languages(state, profile.string(), twice.string()).error()),
            "Se admiten hasta 256 lenguajes adicionales.");
  const fs::path one = profile / "one.xml";
  write_file(one, write_user_language(language("Delta")));
  // 255 + 1 fits exactly. The state is then full, and saving one more new language is refused with
  // a message of its own.
  Result<size_t> last = import_user_languages(state, profile.string(), one.string());
  ASSERT_TRUE(last) << message(last.error());
  EXPECT_EQ(message(save_user_language(state, profile.string(), language("Epsilon"), false).error()),
            "Se alcanzó el máximo de definiciones.");
}

}  // namespace
}  // namespace pellucor
