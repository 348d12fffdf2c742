// The Theme and Face records read from config.json text and from the tree of
// the preferences document alike, and what the sync machinery makes of a
// document that holds such records or of local values that are not UTF-8.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

#include "src/json.h"
#include "src/settings_json.h"
#include "src/styles_records.h"
#include "src/sync.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

// Reads a record from text, and from the parsed tree of the same text.
template <class T>
std::pair<JsonRead<T>, JsonRead<T>> read_both(const std::string& text) {
  // The parse gives either a value or an error. An error is wrapped as a failed read, so text that
  // does not parse can be compared like any other failure.
  auto tree = parse_json(text);
  JsonRead<T> from_tree = std::holds_alternative<JsonValue>(tree)
                              ? read_json_value<T>(std::get<JsonValue>(std::move(tree)))
                              : JsonRead<T>(std::get<JsonReadError>(tree));
  return {read_json_text<T>(text), std::move(from_tree)};
}

// Both readers must agree on the same input. Absent fields take their defaults, and "[]" reads
// like "{}".
TEST(ThemeRecord, ReadsAlikeFromTextAndTree) {
  struct Case {
    const char* text;
    std::function<void(const Theme&)> check;  // null: the read fails with `error`
    const char* error;
  };
  // Sizes and style numbers go beyond 32 bits (5000000000 is more than 4294967295) but not below
  // zero. A widget row needs exactly four values: style, foreground, background and font style.
  // The last must fit in a byte, so 256 fails.
  const Case cases[] = {
      {"{}", [](const Theme& t) { EXPECT_EQ(t, Theme{}); }, ""},
      {"[]", [](const Theme& t) { EXPECT_EQ(t, Theme{}); }, ""},
      {"{\"dark\":true}",
       [](const Theme& t) {
         EXPECT_EQ(t.name, "");
         EXPECT_EQ(t.size, 0u);
         EXPECT_TRUE(t.dark);
       },
       ""},
      {"{\"name\":\"Noche\",\"size\":12}", [](const Theme& t) { EXPECT_EQ(t.size, 12u); }, ""},
      {"{\"size\":5000000000}", [](const Theme& t) { EXPECT_EQ(t.size, 5000000000u); }, ""},
      {"{\"size\":-1}", nullptr, "expected usize"},
      {"{\"widgets\":[[32,0,16777215,1]]}",
       [](const Theme& t) {
         ASSERT_EQ(t.widgets.size(), 1u);
         EXPECT_EQ(t.widgets[0].style, 32u);
         // A colour of 0 is black and present, unlike null, which means no colour.
         EXPECT_EQ(t.widgets[0].foreground, 0u);
         EXPECT_EQ(t.widgets[0].background, 0xFFFFFFu);
         EXPECT_EQ(t.widgets[0].font_style, 1);
       },
       ""},
      {"{\"widgets\":[[5000000000,null,null,0]]}",
       [](const Theme& t) { EXPECT_EQ(t.widgets[0].style, 5000000000u); }, ""},
      {"{\"widgets\":[[-1,null,null,0]]}", nullptr, "expected usize"},
      {"{\"widgets\":[[11,null,null]]}", nullptr, "invalid length 3, expected a tuple of size 4"},
      {"{\"widgets\":[[11,null,null,256]]}", nullptr, "expected u8"},
      {"{\"lexers\":{\"cpp\":[]},\"foreground\":null}",
       [](const Theme& t) {
         // A lexer with an empty list keeps its key.
         EXPECT_EQ(t.lexers.at("cpp").size(), 0u);
         EXPECT_FALSE(t.foreground);
       },
       ""},
      {"{\"foreground\":\"#FF0000\"}", nullptr, "expected u32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto [text, tree] = read_both<Theme>(c.text);
    for (auto* read : {&text, &tree}) {
      if (c.check) {
        ASSERT_TRUE(read->ok()) << read->error().display();
        c.check(read->value());
      } else {
        ASSERT_FALSE(read->ok());
        // Only part of the message is compared, so the rest of the wording may differ between the
        // two readers.
        EXPECT_NE(read->error().display().find(c.error), std::string::npos) << read->error().display();
      }
    }
  }
}

// A face can also be an array, with its values in the order fg, bg, mask, font, size, words:
// [null,16,2,"Mono",11,"x"] leaves the foreground empty and sets the background to 16.
TEST(FaceRecord, ReadsAlikeFromTextAndTree) {
  struct Case {
    const char* text;
    bool ok;
    Face face;
  };
  const Case cases[] = {
      {"{}", true, Face{}},
      {"[]", true, Face{}},
      {"{\"fg\":255,\"mask\":7,\"size\":9,\"words\":\"w\"}", true, Face{255, std::nullopt, 7, "", 9, "w"}},
      {"{\"size\":5000000000}", true, Face{std::nullopt, std::nullopt, 0, "", 5000000000u, ""}},
      {"[null,16,2,\"Mono\",11,\"x\"]", true, Face{std::nullopt, 16, 2, "Mono", 11, "x"}},
      {"{\"size\":-3}", false, {}},
      {"{\"mask\":256}", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto [text, tree] = read_both<Face>(c.text);
    EXPECT_EQ(text.ok(), c.ok);
    EXPECT_EQ(tree.ok(), c.ok);
    // Asking for the value makes sense only after a read that succeeded, so a wrong outcome is
    // reported above and skipped here.
    if (c.ok && text.ok() && tree.ok()) {
      EXPECT_EQ(text.value(), c.face);
      EXPECT_EQ(tree.value(), c.face);
    }
  }
}

// Gives each test a new folder of its own and removes it afterwards, so no document passes from
// one test to the next.
class SyncFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/pellucor-sync-records-XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root); }
  // Binary mode keeps the bytes as they are. The temporary stream closes at the end of the
  // statement, so the file is complete before it is read.
  void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  fs::path root;
};

// Missing fields in a theme must not make the whole document fail. Both records arrive, the first
// with only its dark flag set and the second, written as "[]", as a default Theme.
TEST_F(SyncFolder, ADocumentWithANamelessThemeKeepsSyncOn) {
  write(root / "Pellucor.preferences.json",
        "{\"format\":\"Pellucor\",\"version\":1,\"settings\":{\"themes\":[{\"dark\":true},[]],"
        "\"styles\":{\"updates\":{\"@dark\":{\"cpp\":{\"WORD\":{\"size\":14}}}}}}}");
  SharedRead read = read_shared_preferences(root.string(), default_settings());
  // The failure text is fetched only when the assertion fails; at any other time std::get<Failure>
  // would throw.
  ASSERT_TRUE(std::holds_alternative<SharedMerge>(read))
      << std::get<Failure>(read).text.es;
  const Settings& merged = std::get<SharedMerge>(read).settings;
  ASSERT_EQ(merged.themes.size(), 2u);
  EXPECT_EQ(merged.themes[0].name, "");
  EXPECT_TRUE(merged.themes[0].dark);
  EXPECT_EQ(merged.themes[1], Theme{});
  EXPECT_EQ(merged.styles.updates.at("@dark").at("cpp").at("WORD").size, 14u);
}

// The bytes FF and FE never occur in UTF-8, and C3 needs a following byte that is not there. JSON
// text cannot carry such paths as they are, yet writing must succeed and the merge must give back
// the same bytes.
TEST_F(SyncFolder, LocalPathsThatAreNotUtf8NeitherStopTheDocumentNorAreLost) {
  Settings local = default_settings();
  local.recent = {SettingsPath("/home/u/b\xff.txt")};
  local.directory = SettingsPath("/srv/d\xfe");
  local.backup_directory = SettingsPath("/srv/\xc3");
  local.folders.roots = {SettingsPath("/w/\xff")};
  auto document = write_preferences_document(local);
  ASSERT_TRUE(document) << document.text().es;
  write(root / "Pellucor.preferences.json", *document);
  SharedRead read = read_shared_preferences(root.string(), local);
  ASSERT_TRUE(std::holds_alternative<SharedMerge>(read)) << std::get<Failure>(read).text.es;
  const Settings& merged = std::get<SharedMerge>(read).settings;
  EXPECT_EQ(merged.recent, local.recent);
  EXPECT_EQ(merged.directory, local.directory);
  EXPECT_EQ(merged.backup_directory, local.backup_directory);
  EXPECT_EQ(merged.folders.roots, local.folders.roots);
  // The quit writes the document of such settings too.
  SyncState sync;
  sync.loaded_folder = sync.sync_folder = root.string();
  // With the earlier document removed, the file found at the end can only come from this write.
  fs::remove(root / "Pellucor.preferences.json");
  local.tab = 7;
  EXPECT_TRUE(write_shared_preferences(sync, local));
  EXPECT_TRUE(fs::exists(root / "Pellucor.preferences.json"));
}

}  // namespace
}  // namespace pellucor
