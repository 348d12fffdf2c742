// The User Defined Language dialog's commands on the recording host: names
// refused and renames that move documents, commits that fail without trapping
// the user, the default language kept in memory, a preset's profile copy.
#include "src/desktop/documents/documents.h"
#include "src/desktop/styles/user_language_dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "host/fake_host.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/program/lifecycle.h"
#include "src/file_io.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kDialog = 11;

// Opens the dialog on entry 0, the default language, in a fresh profile. Controls are known by
// number: 20001 docks, 20002 renames, 20003 creates, 20004 removes and 20006 is the language list.
// Typing only sets a control's value; the dialog acts on it when a command runs or when it closes.
class UserLanguageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_dialogs() = {};
    char tmpl[] = "/tmp/pellucor-udlcmd-XXXXXX";
    root = mkdtemp(tmpl);
    state.instance.folder = root.string();
    state.settings.spanish = false;
    new_document(state);
    show_user_language_dialog(state, 0);
  }
  void TearDown() override { fs::remove_all(root); }

  // Dereferences the lookup directly, so the control has to exist.
  std::string value(int32_t id) { return *host::fake_dialogs().value(kDialog, id); }
  void type(int32_t id, const std::string& text) { host::set_control_value(kDialog, id, text.c_str()); }
  Status command(int32_t id) { return user_language_command(state, id); }
  Status create(const std::string& name) {
    // The prompt takes its answer from this queue, so it must be filled before the command runs.
    // An empty queue stands for a cancelled prompt.
    host::fake_host().prompt_answers = {name};
    return command(20003);
  }
  // Success gives an empty string, so comparing with a message also proves that the command
  // failed.
  std::string message(const Status& s) { return s ? std::string() : s.text().pick(false); }
  Document& document() { return state.documents.begin()->second; }

  fs::path root;
  AppState state;
};

TEST_F(UserLanguageCommands, NamesAreTrimmedAndRefusedInAnyLetterCase) {
  ASSERT_TRUE(create("  Foo  "));
  ASSERT_EQ(state.user_languages.languages.size(), 1u);
  EXPECT_EQ(state.user_languages.languages[0].definition.name, "Foo");
  // Entries 0 to 2 are the default language and the presets, so the first language the user
  // creates becomes entry 3.
  EXPECT_EQ(value(20006), "3");
  EXPECT_TRUE(host::fake_dialogs().dialogs[kDialog].controls[20002].enabled);  // Rename
  // Besides the language just created, names the program already uses are taken, again without
  // regard to letter case.
  for (const char* name : {"foo", "NORMAL", "normal text", "user defined language"})
    EXPECT_EQ(message(create(name)), "A language with this name already exists.") << name;
  EXPECT_FALSE(create(""));  // the definition's checks
  EXPECT_EQ(state.user_languages.languages.size(), 1u);
  host::fake_host().prompt_answers = {};
  EXPECT_TRUE(command(20003));  // cancelled: nothing
  EXPECT_EQ(state.user_languages.languages.size(), 1u);
}

TEST_F(UserLanguageCommands, RenameMovesTheDocumentsAndKeepsTheFile) {
  ASSERT_TRUE(create("Foo"));
  const std::string path = state.user_languages.languages[0].disk.path;
  document().language = "udl:Foo";
  // A change of letter case alone collides with the language's own name and is refused, while the
  // identical name below is accepted as no change and without a message.
  host::fake_host().prompt_answers = {"foo"};
  EXPECT_EQ(message(command(20002)), "A language with this name already exists.");
  host::fake_host().prompt_answers = {"Foo"};
  EXPECT_TRUE(command(20002));
  EXPECT_EQ(host::fake_host().boxes.size(), 0u);
  host::fake_host().prompt_answers = {"Bar"};
  ASSERT_TRUE(command(20002));
  EXPECT_EQ(document().language, "udl:Bar");
  EXPECT_EQ(state.user_languages.languages[0].language.name, "udl:Bar");
  // Renaming changes the name inside the definition, and the file on disk stays where it was.
  EXPECT_EQ(state.user_languages.languages[0].disk.path, path);
  EXPECT_EQ(value(20006), "3");
  // Removed, its documents become plain text.
  host::fake_host().box_answers = {1};
  ASSERT_TRUE(command(20004));
  EXPECT_EQ(host::fake_host().boxes.back().choices, "Cancel\nRemove");
  EXPECT_TRUE(state.user_languages.languages.empty());
  EXPECT_EQ(document().language, "normal");
  // Dropping three characters cuts the extension but keeps its dot. Removing a language thus sets
  // its file aside under a new extension instead of deleting it.
  EXPECT_TRUE(fs::exists(path.substr(0, path.size() - 3) + "removed-0"));
}

TEST_F(UserLanguageCommands, AFailedCommitKeepsTheDialogAndQuittingAsks) {
  ASSERT_TRUE(create("Foo"));
  const std::string path = state.user_languages.languages[0].disk.path;
  { std::ofstream(path) << "changed by another program"; }
  // An edit is needed here: without one, closing would have nothing to commit and would not meet
  // the changed file.
  type(22120, "alpha");
  close_user_language_dialog(state);
  EXPECT_TRUE(host::is_dialog_open(kDialog));
  EXPECT_TRUE(state.settings.udl_panel.visible);
  ASSERT_FALSE(host::fake_host().boxes.empty());
  EXPECT_EQ(host::fake_host().boxes.back().text, kChangedOnDisk);

  host::fake_host().boxes.clear();
  // No answer is queued, which counts as escape and must not quit.
  quit_application(state);  // escaped: the program stays
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  EXPECT_EQ(host::fake_host().boxes[0].text,
            std::string(kChangedOnDisk) + "\n\nQuit without keeping the changes to the user-defined language?");
  EXPECT_EQ(host::fake_host().boxes[0].choices, "Quit\nCancel");
  EXPECT_EQ(host::fake_host().quit_posts, 0);
  // The choices here are "Quit\nCancel", so index 0 is the one that quits.
  host::fake_host().box_answers = {0};
  quit_application(state);
  EXPECT_EQ(host::fake_host().quit_posts, 1);
  std::string kept;
  std::getline(std::ifstream(path), kept);
  // Quitting without the changes must leave the other program's text as it is.
  EXPECT_EQ(kept, "changed by another program");
}

TEST_F(UserLanguageCommands, ABadPartKeepsTheEntryAndTheWorkingCopy) {
  ASSERT_TRUE(create("Foo"));
  type(23320, "((a b");
  type(20006, "0");
  // Choosing another entry commits the current one first. As that fails, the list is put back to 3
  // and the working copy keeps the text, so the user can correct it.
  EXPECT_EQ(message(command(20006)), "Falta cerrar el grupo en Comments.");
  EXPECT_EQ(value(20006), "3");
  EXPECT_EQ(state.user_languages.selected, 3u);
  type(23320, "((a b))");
  type(20006, "0");
  ASSERT_TRUE(command(20006));
  EXPECT_EQ(state.user_languages.selected, 0u);
  // The stored text puts 00 before the first field, so the two digits and the seven characters of
  // "((a b))" make up the nine compared.
  EXPECT_EQ(state.user_languages.languages[0].definition.keywords.at("Comments").substr(0, 9), "00((a b))");
}

TEST_F(UserLanguageCommands, TheDefaultLanguageStaysInMemoryAndPresetsGetACopy) {
  type(22120, "alpha");
  close_user_language_dialog(state);
  EXPECT_FALSE(host::is_dialog_open(kDialog));
  EXPECT_FALSE(state.settings.udl_panel.visible);
  // The edit was committed on closing, but only to memory: the folder for language files isn't
  // even created.
  EXPECT_EQ(state.user_languages.default_language.keywords.at("Keywords1"), "alpha");
  EXPECT_EQ(state.user_languages.default_record.command, "IDM_LANG_USER");
  EXPECT_FALSE(fs::exists(root / "userDefineLangs"));

  // Closing without edits writes nothing either.
  show_user_language_dialog(state, 1);
  EXPECT_FALSE(host::fake_dialogs().dialogs[kDialog].controls[20004].enabled);  // no copy yet
  close_user_language_dialog(state);
  EXPECT_FALSE(fs::exists(root / "userDefineLangs"));

  show_user_language_dialog(state, 1);
  type(20008, "mdx");
  ASSERT_TRUE(command(20100));  // a page switch commits nothing
  // Leaving entry 1 is what commits the new extension and creates the copy in the profile.
  type(20006, "0");
  ASSERT_TRUE(command(20006));
  ASSERT_EQ(state.user_languages.languages.size(), 1u);
  // The copy keeps the preset's command, which is how it takes the preset's place in the list and
  // doesn't become a fourth entry.
  EXPECT_EQ(state.user_languages.languages[0].language.command, "IDM_LANG_MARKDOWN");
  EXPECT_EQ(user_language_names(state.user_languages).size(), 3u);  // the copy stands in entry 1
  select_user_language(state.user_languages, 1);
  EXPECT_EQ(state.user_languages.working_copy.ext, "mdx");
  EXPECT_TRUE(host::fake_dialogs().dialogs[kDialog].controls[20004].enabled);
}

TEST_F(UserLanguageCommands, TransparencyIsHeldToItsRangeAndOnlyFloating) {
  host::FakeDialogs::Dialog& d = host::fake_dialogs().dialogs[kDialog];
  ASSERT_TRUE(state.settings.udl_panel.docked);
  EXPECT_TRUE(d.docked);
  EXPECT_FALSE(d.controls[20011].visible);
  type(20011, "1");
  // 20 is below the lower limit and is raised to 35. The value is kept while docked and takes
  // effect once the dialog floats.
  type(20010, "20");
  ASSERT_TRUE(command(20011));
  EXPECT_EQ(state.user_languages.transparency, 35);
  EXPECT_EQ(d.alpha_mode, 0);  // docked: no effect
  ASSERT_TRUE(command(20001));  // undock
  EXPECT_FALSE(d.docked);
  EXPECT_TRUE(d.controls[20011].visible);
  EXPECT_TRUE(d.controls[20010].enabled);
  EXPECT_EQ(d.alpha_mode, 2);
  EXPECT_EQ(d.alpha, 35);
  // Above the upper limit, so it is lowered to 255.
  type(20010, "300");
  ASSERT_TRUE(command(20010));
  EXPECT_EQ(d.alpha, 255);
  type(20011, "0");
  ASSERT_TRUE(command(20011));
  EXPECT_EQ(d.alpha_mode, 0);
  EXPECT_FALSE(d.controls[20010].enabled);
  // Pages: an index taken modulo 4, the toggles follow.
  ASSERT_TRUE(command(20105));
  EXPECT_EQ(state.user_languages.page, 3u);
  EXPECT_EQ(value(20103), "1");
  EXPECT_EQ(value(20100), "0");
  EXPECT_FALSE(d.controls[22120].visible);
  EXPECT_TRUE(d.controls[24114].visible);
}

}  // namespace
}  // namespace pellucor
