// The file types of the documents' dialogs: which languages give a type, in
// what order, with which patterns; the names the types give to typed names;
// and what the dialog wrapper hands to the window layer and reads back.
#include "src/file_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "src/desktop/window/file_dialogs.h"
#include "src/indentation.h"
#include "src/languages.h"

namespace pellucor {
namespace {

// The language name carries the "udl:" prefix while label and description stay bare. The cases
// below therefore select a document's language as udl:Notes but exclude it as Notes.
ProfileUserLanguage user_language(const std::string& name, std::vector<std::string> extensions) {
  ProfileUserLanguage u;
  u.language.name = "udl:" + name;
  u.language.label = name;
  u.language.description = name;
  u.language.lexer = "user";
  u.language.extensions = std::move(extensions);
  return u;
}

// Returns the first type with this label, or null when none has it. The pointer goes into the
// caller's list, so that list must outlive it and stay unchanged.
const FileType* type_named(const FileTypes& types, const std::string& label) {
  for (const FileType& t : types.types)
    if (t.label == label) return &t;
  return nullptr;
}

TEST(FileDialogFilters, AllTypesFirstThenTheIndentationRowsThenUserLexersThenTheProfile) {
  Settings settings;
  FileTypes types = file_dialog_filters(settings, "normal", {user_language("Notes", {"nts"})});
  ASSERT_FALSE(types.types.empty());
  // The fields are label, pattern, extension and displayed pattern. The extension is empty here
  // because this type adds none to a name.
  EXPECT_EQ(types.types[0], (FileType{"All types", "*.*", "", "*.*"}));

  // Expected order of the languages: the first table entry named by each row
  // of the indentation table (the row "searchResult" names none), then the
  // table's user-lexer entries, then the profile's languages.
  std::vector<std::string> expected;
  const auto& table = languages_table();
  bool search_result_row = false;
  for (const IndentationRow& row : indentation_table()) {
    // Looks the row up by name in the language table and takes the first match, so the expected
    // order comes from the indentation rows and not from the table's own order.
    auto found = std::find_if(table.begin(), table.end(), [&](const Language& l) { return l.name == row.name; });
    if (row.name == "searchResult") {
      search_result_row = true;
      EXPECT_EQ(found, table.end());
    }
    // A language without extensions has no pattern to offer, so it is left out of the expected
    // list.
    if (found != table.end() && !found->extensions.empty()) expected.push_back(found->description);
  }
  EXPECT_TRUE(search_result_row);
  for (const Language& l : table)
    if (l.lexer == "user" && !l.extensions.empty()) expected.push_back(l.description);
  expected.push_back("Notes");
  std::vector<std::string> labels;
  // Starts at 1 because index 0 is All types, which was checked above and belongs to no language.
  for (size_t i = 1; i < types.types.size(); ++i) labels.push_back(types.types[i].label);
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(labels.front(), "Normal text file");
  EXPECT_EQ(types.types[types.default_index].label, "Normal text file");
}

TEST(FileDialogFilters, PatternsExclusionsAndTheDefaultType) {
  // Words on both sides of the length limit: 80 bytes is the longest taken, 81 is refused.
  const std::string a80(80, 'a');
  const std::string b81(81, 'b');
  // Words around the display limit. Each word counts its length plus one, so c and lex give 2 + 4
  // = 6. With 32 letters the count is 6 + 33 = 39 and the whole pattern is shown; with 33 it is 6
  // + 34 = 40 and the display ends after that word.
  const std::string w32(32, 'w');
  const std::string w33(33, 'w');
  struct Case {
    const char* what;
    std::string c_words;  // the user's extensions for C
    std::vector<std::string> excluded;
    std::string language;
    std::vector<ProfileUserLanguage> user;
    std::string label;                   // the type looked at
    std::optional<std::string> pattern;  // none: the type is not offered
    std::optional<std::string> display;  // when not the pattern itself
    std::string selected;                // the label of the default type
  };
  // Nine letters of two bytes each. Counted in bytes, the total would go 6, 25, 35, 45 and the
  // display would already stop after the third user word; counted in UTF-16 units it goes on to
  // the fourth.
  const std::string e9 = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // é x 9
  const std::vector<Case> cases = {
      {"C's own extensions", "", {}, "c", {}, "C source file", "*.c;*.lex", {}, "C source file"},
      {"user words split at runs of blanks", "foo  bar", {}, "c", {}, "C source file", "*.c;*.lex;*.foo;*.bar", {},
       "C source file"},
      {"a user word repeating one of the language's stays", "c", {}, "c", {}, "C source file", "*.c;*.lex;*.c", {},
       "C source file"},
      {"tabs, line ends and ideographic spaces separate too", "foo\tbar\n\u3000baz", {}, "normal", {},
       "C source file", "*.c;*.lex;*.foo;*.bar;*.baz", {}, "Normal text file"},
      {"dots, wildcards, separators and symbols are refused; letters of any script, digits, + - _ are taken",
       "tar.gz *.x a;b c# \u00FCber x_y-1+ 2", {}, "c", {}, "C source file",
       "*.c;*.lex;*.\u00FCber;*.x_y-1+;*.2", {}, "C source file"},
      {"80 bytes are taken, 81 are not; the long one reaches the count of 40", a80 + " " + b81, {}, "c", {},
       "C source file", "*.c;*.lex;*." + a80, "*.c;*.lex;*." + a80 + "; *.*.*.", "C source file"},
      {"a count of 39 shows the whole pattern", w32, {}, "c", {}, "C source file", "*.c;*.lex;*." + w32, {},
       "C source file"},
      {"a count of exactly 40 ends the display there", w33 + " z", {}, "c", {}, "C source file",
       "*.c;*.lex;*." + w33 + ";*.z", "*.c;*.lex;*." + w33 + "; *.*.*.", "C source file"},
      // UTF-16 units are counted, not bytes: é is two bytes and one unit, so
      // the count reaches 40 only with the fourth word (16, 26, 36, 46).
      {"the display stops after the word that brings the count to 40",
       e9 + " bbbbbbbbb ccccccccc ddddddddd eeeeeeeee", {}, "c", {}, "C source file",
       "*.c;*.lex;*." + e9 + ";*.bbbbbbbbb;*.ccccccccc;*.ddddddddd;*.eeeeeeeee",
       "*.c;*.lex;*." + e9 + ";*.bbbbbbbbb;*.ccccccccc;*.ddddddddd; *.*.*.", "C source file"},
      {"an excluded language has no type and its documents start on All types", "", {"C"}, "c", {},
       "C source file", {}, {}, "All types"},
      {"the exclusion compares the short name exactly", "", {"c", "C source file"}, "c", {}, "C source file",
       "*.c;*.lex", {}, "C source file"},
      {"a document in a user-defined language preselects its type", "", {}, "udl:Notes",
       {user_language("Notes", {"nts", "note"})}, "Notes", "*.nts;*.note", {}, "Notes"},
      {"a user-defined language without a usable extension has no type", "", {}, "udl:Odd",
       {user_language("Odd", {"tar.gz", std::string(81, 'x')})}, "Odd", {}, {}, "All types"},
      {"an excluded user-defined language has no type", "", {"Notes"}, "udl:Notes",
       {user_language("Notes", {"nts"})}, "Notes", {}, {}, "All types"},
      {"an unknown language starts on All types", "", {}, "no-such-language", {}, "Normal text file", "*.txt", {},
       "All types"},
  };
  for (const Case& c : cases) {
    Settings settings;
    // Set only when the case has words, so the other cases run with the settings' own defaults and
    // no entry for C.
    if (!c.c_words.empty()) settings.styles.extensions["c"] = c.c_words;
    settings.excluded = c.excluded;
    FileTypes types = file_dialog_filters(settings, c.language, c.user);
    const FileType* type = type_named(types, c.label);
    // The type has to be present exactly when the case expects a pattern. The block below then
    // runs only if both are there, so a mismatch fails here without dereferencing null.
    EXPECT_EQ(type != nullptr, c.pattern.has_value()) << c.what;
    if (type && c.pattern) {
      EXPECT_EQ(type->pattern, *c.pattern) << c.what;
      // A case without its own display text expects the display to equal the full pattern.
      EXPECT_EQ(type->display_pattern, c.display.value_or(*c.pattern)) << c.what;
      // The extension is the first one in the pattern, without its "*." prefix. For "*.c;*.lex"
      // the semicolon is at 3, which leaves one character, "c". For "*.txt" find returns npos, and
      // substr cuts the huge length at the end of the string, giving "txt".
      EXPECT_EQ(type->extension, type->pattern.substr(2, type->pattern.find(';') - 2)) << c.what;
    }
    // Must stop the test on failure, because the next line indexes with this value.
    ASSERT_LT(types.default_index, types.types.size()) << c.what;
    EXPECT_EQ(types.types[types.default_index].label, c.selected) << c.what;
  }
}

TEST(FileDialogFilters, AtMost256ExtensionsAndTheSettingsFlags) {
  Settings settings;
  std::string words;
  // Writes e0 to e299, more words than the limit admits, so the cut has to fall inside the user's
  // list.
  for (int i = 0; i < 300; ++i) words += "e" + std::to_string(i) + " ";
  settings.styles.extensions["c"] = words;
  settings.spanish = false;
  settings.save_all_types = true;
  FileTypes types = file_dialog_filters(settings, "c", {});
  const FileType* c = type_named(types, "C source file");
  ASSERT_NE(c, nullptr);
  // Semicolons stand between the patterns, so their number plus one is the number of extensions.
  EXPECT_EQ(std::count(c->pattern.begin(), c->pattern.end(), ';') + 1, 256);
  EXPECT_TRUE(c->pattern.ends_with(";*.e253"));  // c, lex and 254 of the user's
  EXPECT_FALSE(types.spanish);
  EXPECT_TRUE(types.no_append);
}

TEST(FileTypeNames, ListLabelsAndExtensionsGivenToNames) {
  EXPECT_EQ(file_type_label({"All types", "*.*", "", "*.*"}), "All types (*.*)");
  // The label shows the shortened display pattern, not the full one: the third extension does not
  // appear in it.
  EXPECT_EQ(file_type_label({"XML", "*.a;*.b;*.c", "a", "*.a;*.b; *.*.*."}), "XML (*.a;*.b; *.*.*.)");
  // This label already has text in parentheses and comes back unchanged, without its pattern.
  EXPECT_EQ(file_type_label({"Batch (DOS)", "*.bat", "bat", "*.bat"}), "Batch (DOS)");

  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"notes.txt", "md", "notes.md"},
      {"notes", "md", "notes.md"},
      {"notes.md", "", "notes.md"},  // All types leaves the name
      {"a.b.c", "md", "a.b.md"},
      {".profile", "md", ".profile.md"},  // a dot file keeps its dot
      {"dir/.profile", "md", "dir/.profile.md"},
      {"my.dir/notes", "md", "my.dir/notes.md"},  // nothing is cut at the folder's dot
      {"my.dir\\notes", "md", "my.dir\\notes.md"},
      {"/tmp/x.y/", "md", "/tmp/x.y/"},
      {"", "md", ""},
  };
  // An existing extension is replaced from the last dot of the file name, so a.b.c becomes a.b.md.
  // A path that ends in a separator has no file name and comes back as it is, like the empty name.
  for (const Case& c : cases) EXPECT_EQ(name_with_type_extension(c.name, c.extension), c.expected) << c.name;

  struct Chosen {
    const char* path;
    const char* extension;
    std::optional<std::string> expected;
  };
  const Chosen chosen[] = {
      {"/tmp/notes", "txt", "/tmp/notes.txt"}, {"/tmp/my.dir/notes", "txt", "/tmp/my.dir/notes.txt"},
      {"/tmp/notes.", "txt", std::nullopt},    {"/tmp/a.b", "txt", std::nullopt},
      {"/tmp/.profile", "txt", std::nullopt},  {"/tmp/notes", "", std::nullopt},
  };
  // Unlike the function above, this one only adds an extension and never replaces one. A dot
  // anywhere in the file name, even at its end or start, gives nullopt, and so does an empty
  // extension; a dot in the folder does not count.
  for (const Chosen& c : chosen) EXPECT_EQ(name_with_filter_extension(c.path, c.extension), c.expected) << c.path;
}

class SaveDialogWrapper : public ::testing::Test {
 protected:
  // The fake dialogs are one shared object, so answers, outcomes and recorded calls are cleared
  // before and after each test. Otherwise an unused answer would be handed to the next test.
  void SetUp() override { host::fake_file_dialogs() = {}; }
  void TearDown() override { host::fake_file_dialogs() = {}; }
  FileTypes types() {
    FileTypes t;
    t.types = {{"All types", "*.*", "", "*.*"},
               {"Normal text file", "*.txt", "txt", "*.txt"},
               {"Markdown", "*.md;*.markdown", "md", "*.md;*.markdown"}};
    // Differs from 0 so that the tests can tell a dialog starting on the default type from one
    // starting on All types.
    t.default_index = 1;
    t.spanish = false;
    return t;
  }
};

TEST_F(SaveDialogWrapper, TheSaveDialogStartsOnTheDefaultTypeOrOnAllTypes) {
  struct Case {
    const char* what;
    bool no_append;
    std::string name;
    int32_t start;
    bool append;
    const char* shown;
  };
  const Case cases[] = {
      {"default type, box ticked, the name as it stands", false, "notes", 1, true, "notes"},
      {"a name with a dot is shown as it is", false, "notes.md", 1, true, "notes.md"},
      {"do not append: All types, box cleared", true, "notes", 0, false, "notes"},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, not for each row, so the record is cleared here. That
    // keeps the call count at 1 and makes calls[0] belong to this case.
    host::fake_file_dialogs() = {};
    FileTypes t = types();
    t.no_append = c.no_append;
    // The answer has to be queued before the dialog is asked, since the fake returns it during the
    // call.
    host::fake_file_dialogs().answers.push_back(std::string("/tmp/notes.txt"));
    SaveDialogResult result = ask_save_path("Save As", "/tmp", c.name, false, t);
    ASSERT_EQ(host::fake_file_dialogs().calls.size(), 1u) << c.what;
    const auto& call = host::fake_file_dialogs().calls[0];
    EXPECT_TRUE(call.save) << c.what;
    EXPECT_EQ(call.name, c.shown) << c.what;
    EXPECT_EQ(call.folder, "/tmp") << c.what;
    EXPECT_EQ(call.type_index, c.start) << c.what;
    // The index to restore stays on the default type even in the row where the dialog starts on
    // All types, so the two indexes are separate values.
    EXPECT_EQ(call.restore_index, 1) << c.what;
    EXPECT_EQ(call.append_extension, c.append) << c.what;
    EXPECT_FALSE(call.show_shift_hint) << c.what;
    EXPECT_FALSE(call.spanish) << c.what;
    ASSERT_EQ(call.types.size(), 3u) << c.what;
    // The window layer gets the finished label, the full pattern and the extension of each type;
    // the display pattern reaches it only inside the label.
    EXPECT_EQ(call.types[0], (host::FakeFileDialogs::Type{"All types (*.*)", "*.*", ""})) << c.what;
    EXPECT_EQ(call.types[2], (host::FakeFileDialogs::Type{"Markdown (*.md;*.markdown)", "*.md;*.markdown", "md"}))
        << c.what;
    EXPECT_EQ(result.paths, std::vector<std::string>{"/tmp/notes.txt"}) << c.what;
    EXPECT_EQ(result.type_index, static_cast<size_t>(c.start)) << c.what;  // the fake leaves the options as given
    EXPECT_EQ(result.append_extension, c.append) << c.what;
  }
}

TEST_F(SaveDialogWrapper, WhatTheDialogReportsComesBack) {
  auto& dialogs = host::fake_file_dialogs();
  // Answers and outcomes are used up in step, one of each per call. An outcome holds the type
  // index, the append box and whether Shift was held, so the first call reports type 2, box
  // cleared, Shift down. The nullopt in the middle stands for Cancel.
  dialogs.answers = {std::string("/tmp/a.md"), std::nullopt, std::string("/tmp/a")};
  dialogs.outcomes = {{2, false, true}, {1, true, true}, {7, true, false}};
  SaveDialogResult copied = ask_save_path("Save a Copy As", "", std::string("a"), true, types());
  EXPECT_TRUE(dialogs.calls[0].show_shift_hint);
  EXPECT_EQ(copied.type_index, 2u);
  EXPECT_EQ(copied.extension, "md");
  EXPECT_FALSE(copied.append_extension);
  EXPECT_TRUE(copied.open_copy);
  SaveDialogResult cancelled = ask_save_path("Save a Copy As", "", std::string("a"), true, types());
  EXPECT_TRUE(cancelled.paths.empty());
  EXPECT_FALSE(cancelled.open_copy);  // Shift held on Cancel does not count
  EXPECT_TRUE(cancelled.append_extension);
  SaveDialogResult out_of_range = ask_save_path("Save As", "", std::string("a"), false, types());
  // The dialog reported index 7 but only three types exist, so the result falls back to All types
  // and its empty extension rather than indexing past the list.
  EXPECT_EQ(out_of_range.type_index, 0u);
  EXPECT_EQ(out_of_range.extension, "");
}

TEST_F(SaveDialogWrapper, TheOpenDialogHasNoNameStartsOnAllTypesAndSplitsItsPaths) {
  auto& dialogs = host::fake_file_dialogs();
  // Several chosen paths arrive as one string with the byte 0x1F between them; a single path has
  // no separator and gives a list of one.
  dialogs.answers = {std::string("/tmp/a.txt\x1F/tmp/b.md"), std::string("/tmp/one")};
  SaveDialogResult opened = ask_save_path("Open", "/tmp", std::nullopt, false, types());
  // Refers into the fake's record, so it is read before the later calls add to that record.
  const auto& call = dialogs.calls[0];
  EXPECT_FALSE(call.save);
  EXPECT_EQ(call.type_index, 0);
  EXPECT_EQ(call.restore_index, 1);
  EXPECT_EQ(opened.paths, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.md"}));
  EXPECT_EQ(ask_save_path("Open", "", std::nullopt, false, types()).paths, std::vector<std::string>{"/tmp/one"});
  // Both answers are used up by now, and a dialog without an answer gives no paths, just like a
  // cancelled one.
  EXPECT_TRUE(ask_save_path("Open", "", std::nullopt, false, types()).paths.empty());

  // An empty piece between two separators is kept. The literal is split because b is a hex digit
  // and would otherwise join the escape before it.
  EXPECT_EQ(split_path_list("a\x1F\x1F"
                            "b"),
            (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(SaveDialogWrapper, OtherChoicesGoThroughTheOpenDialogByMode) {
  auto& dialogs = host::fake_file_dialogs();
  // Three answers serve four calls: the second is a cancel, and the last call finds none left and
  // returns an empty list.
  dialogs.answers = {std::string("/tmp/s.xml"), std::nullopt, std::string("/tmp/x.xml\x1F/tmp/y.xml")};
  EXPECT_EQ(ask_open_path(kOpenOneFile, "Load Session", "/tmp", true), "/tmp/s.xml");
  EXPECT_EQ(ask_open_path(kSaveOneFile, "Save Session", "/tmp/session.xml", false), std::nullopt);
  EXPECT_EQ(ask_open_path_in_folder("Import", "", true), (std::vector<std::string>{"/tmp/x.xml", "/tmp/y.xml"}));
  EXPECT_TRUE(ask_open_path_in_folder("Import", "", true).empty());
  // The call without an answer is recorded too, and the indexes below rely on the calls standing
  // in the order they were made.
  ASSERT_EQ(dialogs.calls.size(), 4u);
  EXPECT_EQ(dialogs.calls[0].mode, kOpenOneFile);
  EXPECT_TRUE(dialogs.calls[0].spanish);
  EXPECT_EQ(dialogs.calls[1].mode, kSaveOneFile);
  // When saving, the full suggested path travels in the folder field, file name included.
  EXPECT_EQ(dialogs.calls[1].folder, "/tmp/session.xml");
  EXPECT_FALSE(dialogs.calls[1].spanish);
  // The caller passes no mode to ask_open_path_in_folder; it picks the one for several files
  // itself, which is why its answer is split into a list.
  EXPECT_EQ(dialogs.calls[2].mode, kOpenFiles);
}

}  // namespace
}  // namespace pellucor
