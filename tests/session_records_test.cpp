// session.json: the snapshot records, their defaults and errors, writing back,
// the document file record, and keeping an unreadable session.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "src/persisted_finder.h"
#include "src/session_records.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using record_tests::Case;

namespace {

// The expected text for a tab with every field at its default. It carries the "OK " prefix of the
// case tables, so a test that needs the bare object inside a larger record takes substr(3).
const std::string kZeroTab =
    R"(OK {"id":0,"anchor":0,"caret":0,"first":0,"x":0,"pinned":false,"color":0,"rtl":false,"rectangular":false,"selections":[],"main":0,"folds":[]})";
// A JSON array of 32 numbers, 0, 8, 16 and so on up to 31 * 8 = 248, so each fits a u8 and no two
// are equal: a stamp read out of order would show. The text is 114 characters long.
const std::string kStamp = "[" + [] {
  std::string s;
  for (int i = 0; i < 32; ++i) s += (i ? "," : "") + std::to_string(i * 8);
  return s;
}() + "]";
// Leaves out file and format_dirty, which come back as null and false in the expected texts. It is
// 68 characters long, and the Saved cases count on that: a change here moves the columns in their
// errors.
const std::string kMeta = R"({"name":"a.txt","encoding":"Utf8","lang":"normal","read_only":false})";

}  // namespace

// A row pairs an input with what comes of it: OK and the record written back in full, or ERR and
// the message. Both records can be given as an object or as an array in field order.
TEST(SessionRecords, TabsAndPanes) {
  // A selection with too many numbers is reported at the first extra one, column 21, and one with
  // too few at its closing bracket, column 18. The pair [5,4] keeps its order.
  record_tests::text_cases<session::Tab>({
      {"{}", kZeroTab},
      {"[]", kZeroTab},
      {R"({"id":3,"selections":[[1,2],[5,4]],"main":1,"folds":[7],"pinned":true,"color":2})",
       R"(OK {"id":3,"anchor":0,"caret":0,"first":0,"x":0,"pinned":true,"color":2,"rtl":false,"rectangular":false,"selections":[[1,2],[5,4]],"main":1,"folds":[7]})"},
      {R"({"selections":[[1,2,3]]})", "ERR trailing characters at line 1 column 21"},
      {R"({"selections":[[1]]})", "ERR invalid length 1, expected a tuple of size 2 at line 1 column 18"},
      {R"({"color":256})", "ERR invalid value: integer `256`, expected u8 at line 1 column 12"},
  });
  record_tests::text_cases<session::Pane>({
      {"{}", R"(OK {"tabs":[],"current":0})"},
      {"[[{}],1]", "OK {\"tabs\":[" + kZeroTab.substr(3) + "],\"current\":1}"},
  });
}

TEST(SessionRecords, SnapshotAndDocuments) {
  // A complete document entry, used below as the first of two under the key "7". Its eol is 0 and
  // the second's is 2, so the expected text shows that the later entry replaces the earlier one.
  const std::string saved = R"({"meta":)" + kMeta + R"(,"contents":null,"eol":0,"bookmarks":[]})";
  // Unlike a pane's fields, documents has no default, and there must be exactly two panes. A key
  // with a leading blank or plus sign is refused at its opening quote, column 54; 4294967296, one
  // past the largest u32, is refused at its last digit, column 64.
  record_tests::text_cases<session::Snapshot>({
      {R"({"version":1,"active":0,"panes":[{},{}],"documents":{}})",
       R"(OK {"version":1,"active":0,"panes":[{"tabs":[],"current":0},{"tabs":[],"current":0}],"documents":{}})"},
      {R"({"version":1,"active":0,"panes":[{}],"documents":{}})",
       "ERR invalid length 1, expected an array of length 2 at line 1 column 36"},
      {R"({"version":1,"active":0,"panes":[{},{},{}],"documents":{}})", "ERR trailing characters at line 1 column 40"},
      {R"({"version":1,"active":0,"panes":{},"documents":{}})",
       "ERR invalid type: map, expected an array of length 2 at line 1 column 32"},
      {R"({"version":1,"active":0,"panes":[{},{}]})", "ERR missing field `documents` at line 1 column 40"},
      {R"([1,0,[{},{}]])", "ERR invalid length 3, expected struct Snapshot with 4 elements at line 1 column 13"},
      {R"({"version":1,"active":0,"panes":[{},{}],"documents":{" 1":{}}})",
       "ERR invalid value: expected key to be a number in quotes at line 1 column 54"},
      {R"({"version":1,"active":0,"panes":[{},{}],"documents":{"+1":{}}})",
       "ERR invalid value: expected key to be a number in quotes at line 1 column 54"},
      {R"({"version":1,"active":0,"panes":[{},{}],"documents":{"4294967296":{}}})",
       "ERR invalid value: integer `4294967296`, expected u32 at line 1 column 64"},
      {R"({"version":1,"active":0,"panes":[{},{}],"documents":{"7":)" + saved + R"(,"7":{"meta":{"name":"b","encoding":{"Legacy":1252},"lang":"c","read_only":true},"eol":2,"bookmarks":[3]}}})",
       R"(OK {"version":1,"active":0,"panes":[{"tabs":[],"current":0},{"tabs":[],"current":0}],"documents":{"7":{"meta":{"name":"b","file":null,"encoding":{"Legacy":1252},"lang":"c","read_only":true,"format_dirty":false},"contents":null,"eol":2,"bookmarks":[3]}}})"},
  });
  // A missing contents reads as null, but a missing eol is an error at the closing brace: 8
  // characters before kMeta, 68 in it and 16 after it make column 92.
  record_tests::text_cases<session::Saved>({
      {R"({"meta":)" + kMeta + R"(,"eol":1,"bookmarks":[]})",
       R"(OK {"meta":{"name":"a.txt","file":null,"encoding":"Utf8","lang":"normal","read_only":false,"format_dirty":false},"contents":null,"eol":1,"bookmarks":[]})"},
      {R"({"meta":)" + kMeta + R"(,"bookmarks":[]})", "ERR missing field `eol` at line 1 column 92"},
      {"[" + kMeta + R"(,"text",1])", "ERR invalid length 3, expected struct Saved with 4 elements at line 1 column 79"},
  });
  // An array may stop after read_only, since format_dirty has a default; four elements are too few
  // and a seventh is trailing. The encoding {"Utf8":null} means the same as "Utf8" and is written
  // back as the plain name.
  record_tests::text_cases<session::Meta>({
      {R"({"name":"a","encoding":"Utf8","read_only":false})", "ERR missing field `lang` at line 1 column 48"},
      {R"(["a",null,{"Utf8":null},"normal",true])",
       R"(OK {"name":"a","file":null,"encoding":"Utf8","lang":"normal","read_only":true,"format_dirty":false})"},
      {R"(["a",null,"Utf8","normal"])", "ERR invalid length 4, expected struct Meta with 6 elements at line 1 column 26"},
      {R"(["a",null,"Utf8","x"])", "ERR invalid length 4, expected struct Meta with 6 elements at line 1 column 21"},
      {R"(["a",null,"Utf8","cpp",false,true])",
       R"(OK {"name":"a","file":null,"encoding":"Utf8","lang":"cpp","read_only":false,"format_dirty":true})"},
      {R"(["a",null,"Utf8","cpp",false,false,true])", "ERR trailing characters at line 1 column 36"},
      {R"({"name":"a","file":nul})", "ERR expected ident at line 1 column 23"},
      // A session of an older build, which kept whether the user chose the
      // language: a key Meta does not list, skipped.
      {R"({"name":"a","file":null,"encoding":"Utf8","lang":"cpp","read_only":false,"format_dirty":false,"lang_picked":true})",
       R"(OK {"name":"a","file":null,"encoding":"Utf8","lang":"cpp","read_only":false,"format_dirty":false})"},
  });
}

TEST(SessionRecords, DocumentFileRecord) {
  const std::string ok = R"(OK {"path":"/a b","encoding":{"Legacy":1251},"stamp":)" + kStamp + "}";
  // In the last row 39 characters stand before the array, so its 33rd element, put where the
  // closing bracket was, lands at column 40 + kStamp.size(), which is 154 for 114 characters.
  // Legacy needs a number that fits a u16, so the bare name and 70000 both fail.
  record_tests::text_cases<session::Record>({
      {R"({"path":"/a b","encoding":{"Legacy":1251},"extra":[{"x":[1,2]}],"stamp":)" + kStamp + "}", ok},
      {R"(["/a b",{"Legacy":1251},)" + kStamp + "]", ok},
      // A file name that is not UTF-8, and one that is a text beginning with U+0000.
      {R"({"path":{"bytes":"/a%FF"},"encoding":{"Legacy":1251},"stamp":)" + kStamp + "}",
       R"(OK {"path":{"bytes":"/a%FF"},"encoding":{"Legacy":1251},"stamp":)" + kStamp + "}"},
      {R"({"path":"\u0000/a%FF","encoding":{"Legacy":1251},"stamp":)" + kStamp + "}",
       R"(OK {"path":"\u0000/a%FF","encoding":{"Legacy":1251},"stamp":)" + kStamp + "}"},
      {R"({"path":"/a","encoding":"Utf8"})", "ERR missing field `stamp` at line 1 column 31"},
      {R"({"encoding":"Utf8"})", "ERR missing field `path` at line 1 column 19"},
      {R"(["/a","Utf8"])", "ERR invalid length 2, expected struct Record with 3 elements at line 1 column 13"},
      {"[]", "ERR invalid length 0, expected struct Record with 3 elements at line 1 column 2"},
      {R"({"path":"/a","encoding":"Legacy","stamp":[]})",
       "ERR invalid type: unit variant, expected newtype variant at line 1 column 32"},
      {R"({"path":"/a","encoding":"utf8","stamp":[]})",
       "ERR unknown variant `utf8`, expected one of `Utf8`, `Utf8Bom`, `Utf16Le`, `Utf16Be`, `Ansi`, `Legacy` at line 1 column 30"},
      {R"({"path":"/a","encoding":{"Ansi":null},"stamp":[0]})",
       "ERR invalid length 1, expected an array of length 32 at line 1 column 49"},
      {R"({"path":"/a","encoding":{"Legacy":70000},"stamp":[0]})",
       "ERR invalid value: integer `70000`, expected u16 at line 1 column 39"},
      {R"({"path":"/a","encoding":"Ansi","stamp":[256]})", "ERR invalid value: integer `256`, expected u8 at line 1 column 43"},
      {R"({"path":"/a","encoding":"Ansi","stamp":)" + kStamp.substr(0, kStamp.size() - 1) + ",1]}",
       "ERR trailing characters at line 1 column " + std::to_string(40 + kStamp.size())},
  });
}

// The preference single defaults to true, the other three to false. A field named twice is an
// error here, whereas a document key given twice in a snapshot is not.
TEST(SessionRecords, FinderPreferences) {
  record_tests::text_cases<FinderPreferences>({
      {"{}", R"(OK {"wrap":false,"purge":false,"single":true,"ignore_unsaved":false})"},
      {"[]", R"(OK {"wrap":false,"purge":false,"single":true,"ignore_unsaved":false})"},
      {"[true]", R"(OK {"wrap":true,"purge":false,"single":true,"ignore_unsaved":false})"},
      {"[true,true,false,true,false]", "ERR trailing characters at line 1 column 23"},
      {R"({"wrap":true,"wrap":true})", "ERR duplicate field `wrap` at line 1 column 19"},
      {"1", "ERR invalid type: integer `1`, expected struct Preferences at line 1 column 1"},
  });
}

TEST(SessionRecords, WriteThenReadKeepsEveryText) {
  // Every ASCII character, U+0000 included, then the first and last code points of the two-,
  // three- and four-byte UTF-8 forms, such as 0x80 and 0x7FF.
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  for (char32_t c : {0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) append_utf8(all, c);
  session::Snapshot s;
  s.active = 1;
  session::Tab tab;
  tab.id = 4294967295u;
  // A double cannot hold 18446744073709551615 exactly, so the caret would come back changed if
  // numbers passed through floating point.
  tab.caret = UINT64_MAX;
  tab.selections = {{1, 2}};
  s.panes[1].tabs = {tab};
  session::Saved doc;
  doc.meta.name = all;
  // The string begins with U+0000, which a path cannot contain, so substr(1) leaves it out.
  doc.meta.file = session::Record{"/tmp/" + all.substr(1), Encoding::legacy(932), {}};
  doc.meta.file->stamp[31] = 255;
  doc.meta.encoding = Encoding::utf16_be();
  doc.contents = all + all;
  doc.bookmarks = {0, 9};
  s.documents[4294967295u] = doc;
  s.documents[0] = session::Saved{};
  auto text = session::write_session(s);
  ASSERT_TRUE(text.ok());
  // The texts themselves hold spaces, so the check cannot ask for none. In them a newline comes
  // before the space, so one written raw instead of escaped would be found first and the two
  // positions would differ.
  EXPECT_EQ(text.value().find_first_of("\n "), text.value().find(' '));  // no blanks between tokens
  EXPECT_EQ(text.value().substr(0, 24), R"({"version":1,"active":1,)");
  EXPECT_LT(text.value().find("\"0\":"), text.value().find("\"4294967295\":"));
  auto back = session::read_session(text.value());
  ASSERT_TRUE(back.ok()) << back.error().display();
  EXPECT_EQ(back.value(), s);
}

namespace {

// What a sink is handed, as one string (cut back as the writer asks).
struct StringSink final : JsonSink {
  bool append(std::string_view bytes) override {
    text.append(bytes);
    ++blocks;
    return true;
  }
  // The size is the length to keep, not the number of bytes to drop. The min stops resize from
  // lengthening the text with null bytes when size is past its end.
  bool cut(uint64_t size) override {
    text.resize(std::min<uint64_t>(size, text.size()));
    ++cuts;
    return true;
  }
  std::string text;
  int blocks = 0, cuts = 0;
};

session::Saved document_with(std::string contents, std::string name = "a.txt") {
  session::Saved doc;
  doc.meta.name = std::move(name);
  doc.meta.lang = "normal";
  doc.contents = std::move(contents);
  return doc;
}

}  // namespace

// The snapshot streamed into a sink is the text write_session makes, byte for
// byte, including texts longer than the writer's blocks, escapes across
// their edges, and entries left out after part of them was handed over.
TEST(SessionRecords, StreamedSnapshotIsTheWrittenText) {
  const size_t block = size_t{1} << 20;
  std::string escapes = "\"\\\b\f\n\r\t" + std::string(1, '\x01') + std::string(1, '\x1f') + "\x7f";
  std::string edge(block - 3, 'a');
  edge += "\"\n\x02\xc3\xa9z";  // escapes and a two-byte character at the block's edge
  std::string controls(block + 17, '\x01');  // each byte six in the text
  std::string bad_utf8 = std::string(block * 2, 'b') + "\xff";
  session::Tab tab;
  tab.id = 2;
  tab.selections = {{1, 2}, {3, 4}};
  tab.folds = {5};

  std::vector<std::pair<std::string, session::Snapshot>> table;
  table.push_back({"empty", session::Snapshot{}});
  {
    session::Snapshot s;
    s.active = 1;
    s.panes[1].tabs = {tab};
    s.documents[2] = document_with(escapes + "ñ€😀");
    s.documents[2].meta.file = session::Record{"/tmp/x\xff.txt", Encoding::legacy(1252), {}};  // lossless path form
    s.documents[7] = document_with("", "new 1");
    s.documents[9] = session::Saved{};
    table.push_back({"small texts and escapes", s});
  }
  {
    session::Snapshot s;
    s.documents[1] = document_with(edge);
    s.documents[2] = document_with(controls);
    table.push_back({"longer than a block", s});
  }
  {
    session::Snapshot s;
    s.documents[1] = document_with(edge);
    s.documents[2] = document_with(bad_utf8);       // left out
    s.documents[3] = document_with(std::string(block * 2, 'k'), "\xfe");  // left out by its name, after its text
    s.documents[4] = document_with("after");
    table.push_back({"entries left out", s});
  }
  for (const auto& [name, snapshot] : table) {
    auto whole = session::write_session(snapshot);
    ASSERT_TRUE(whole.ok()) << name;
    StringSink sink;
    ASSERT_TRUE(session::write_session_to(sink, session::borrowed(snapshot)).ok()) << name;
    // Comparing the sizes first and the texts through EXPECT_TRUE makes a mismatch report two
    // numbers instead of printing megabytes.
    EXPECT_EQ(sink.text.size(), whole.value().size()) << name;
    EXPECT_TRUE(sink.text == whole.value()) << name;
    EXPECT_TRUE(session::owned(session::borrowed(snapshot)) == snapshot) << name;
  }
  StringSink sink;
  // Row 3 is "entries left out", picked by position: a row added before it would make the counts
  // below test another snapshot.
  ASSERT_TRUE(session::write_session_to(sink, session::borrowed(table[3].second)).ok());
  EXPECT_GT(sink.blocks, 2);  // handed over in blocks, never whole
  EXPECT_GE(sink.cuts, 1);    // the entry left out was partly handed over
  auto back = session::read_session(sink.text);
  ASSERT_TRUE(back.ok());
  // Documents 1 and 4 remain. An entry that cannot be written is dropped and the rest is still a
  // readable session, so one bad document does not fail the whole write.
  EXPECT_EQ(back.value().documents.size(), 2u);
}

// A sink that refuses bytes fails the text, never reports it written.
TEST(SessionRecords, StreamedSnapshotFailsWithItsSink) {
  struct Full final : JsonSink {
    bool append(std::string_view) override { return false; }
    bool cut(uint64_t) override { return true; }
  } full;
  session::Snapshot s;
  s.documents[1] = document_with(std::string(3u << 20, 'a'));
  auto written = session::write_session_to(full, session::borrowed(s));
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().text.es, kJsonSinkFailed);
}

TEST(SessionRecords, ClampedIndexes) {
  session::Snapshot s;
  s.active = 7;
  // Only id 1 has a document. Tabs whose id has none, such as orphan, are dropped by
  // clamp_snapshot.
  s.documents[1] = session::Saved{};
  session::Tab known;
  known.id = 1;
  known.main = 5;
  session::Tab orphan;
  orphan.id = 2;
  s.panes[0].tabs = {known, orphan, known};
  // Past the end even before tabs are dropped. Two tabs stay, so current becomes the last index,
  // 1, while active and main, also out of range, go to 0.
  s.panes[0].current = 9;
  s.panes[1].tabs = {orphan};
  session::clamp_snapshot(s);
  EXPECT_EQ(s.active, 0u);
  EXPECT_EQ(s.panes[0].tabs.size(), 2u);
  EXPECT_EQ(s.panes[0].current, 1u);
  EXPECT_EQ(s.panes[0].tabs[0].main, 0u);
  EXPECT_TRUE(s.panes[1].tabs.empty());

  // Dropped tabs before the current one do not move it onto another tab.
  session::Tab second = known;
  // The caret tells second apart from known, which has the same id. Index 1 is second, and with
  // orphan gone it sits at 0. Limiting the index to the new size alone would leave 1, in range but
  // pointing at known.
  second.caret = 42;
  s.panes[0].tabs = {orphan, second, known};
  s.panes[0].current = 1;
  session::clamp_snapshot(s);
  ASSERT_EQ(s.panes[0].tabs.size(), 2u);
  EXPECT_EQ(s.panes[0].current, 0u);
  EXPECT_EQ(s.panes[0].tabs[0].caret, 42u);
}

TEST(SessionRecords, UnreadableSessionIsKeptAsideNeverOverAnotherFile) {
  auto dir = std::filesystem::temp_directory_path() / ("pellucor-session-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "session.json";
  const std::string base = "session.json.unreadable-20250102-030405";
  // std::filesystem::exists follows links and reports a dangling one as absent, so a check by it
  // alone would take this name for free.
  std::filesystem::create_symlink(dir / "nowhere", dir / (base + "-2"));  // taken, even as a dangling link
  // Round 0 gets the plain name. Round 1 finds that taken and -2 held by the link, so it gets -3,
  // and round 2 gets -4.
  const char* expected[] = {"", "-3", "-4"};
  for (int round = 0; round < 3; ++round) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is moved aside.
    std::ofstream(file) << "{\"version\":1, broken " << round;
    auto kept = session::keep_unreadable_session(file, "20250102-030405");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(kept.value().filename(), base + expected[round]);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  std::ifstream first(dir / base);
  std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"version\":1, broken 0");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / (base + "-2")));
  std::filesystem::remove_all(dir);
}

// Reading a session with its texts left in place is the same reading: the
// same errors at the same places, and each text, decoded, the text read.
TEST(SessionRecords, ReadingInPlaceIsTheSameReading) {
  // Stops inside document "1", after its meta, so a complete text adds the other fields and three
  // closing braces, for the document, the documents and the snapshot.
  const std::string head = R"({"version":1,"active":0,"panes":[{},{}],"documents":{"1":{"meta":)" + kMeta;
  const std::string texts[] = {
      head + R"(,"contents":"caf\u00e9 \"quoted\"\r\n\ud83d\ude00 \u0000 tab\there","eol":0,"bookmarks":[]}}})",
      head + R"(,"contents":"","eol":2,"bookmarks":[1]},"2":{"meta":)" + kMeta +
          R"(,"contents":null,"eol":0,"bookmarks":[]}}})",
      head + R"(,"contents":"bad \q","eol":0,"bookmarks":[]}}})",
      head + "," + R"("contents":"a)" + "\xff" + R"(","eol":0,"bookmarks":[]}}})",
      head + R"(,"contents":7,"eol":0,"bookmarks":[]}}})",
      head + R"(,"contents":"open)",
      head + R"(,"contents":"a","contents":"b","eol":0,"bookmarks":[]}}})",
  };
  for (const std::string& text : texts) {
    auto decoded = session::read_session(text);
    auto in_place = session::read_session_in_place(text);
    // The test asks for agreement, not for a given outcome: a text refused by one reader must be
    // refused by the other, with the same message.
    ASSERT_EQ(in_place.ok(), decoded.ok()) << text;
    if (!decoded.ok()) {
      EXPECT_EQ(in_place.error().display(), decoded.error().display()) << text;
      continue;
    }
    ASSERT_EQ(in_place.value().documents.size(), decoded.value().documents.size());
    for (const auto& [id, saved] : decoded.value().documents) {
      const session::SavedInPlace& kept = in_place.value().documents.at(id);
      EXPECT_EQ(kept.meta, saved.meta);
      EXPECT_EQ(kept.eol, saved.eol);
      EXPECT_EQ(kept.bookmarks, saved.bookmarks);
      ASSERT_EQ(kept.contents.has_value(), saved.contents.has_value()) << text;
      if (!saved.contents) continue;
      std::string back;
      EXPECT_TRUE(decode_json_string_blocks(*kept.contents, 4, [&](std::string_view b) {
        back += b;
        return true;
      }));
      EXPECT_EQ(back, *saved.contents) << text;
    }
  }
}
