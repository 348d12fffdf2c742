// The envelope of the synced preferences document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/preferences_document.h"

using namespace pellucor;

namespace {
// Checks how the preferences envelope of format, version and settings is read, compared with an
// expected format, and written. read() turns either outcome into one string, "OK" with the values
// or "ERR" with the message and its position, so the tables can compare whole results. The last
// test runs the reader that keeps only shared keys against the full reader on the same texts, and
// requires the same error from both wherever one occurs.
std::string read(const std::string& text) {
  auto r = read_shared_envelope(text);
  if (!r.ok()) return "ERR " + r.error().display();
  return "OK " + r.value().format + " " + std::to_string(r.value().version) + " " +
         write_json(JsonValue(r.value().settings));
}
// n arrays inside one another, the innermost empty: nested(2) is "[[]]". This uses up exactly n
// levels of nesting.
std::string nested(int n) { return std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']'); }
}  // namespace

TEST(SharedEnvelope, Reading) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Columns count from 1 and point at where the fault was noticed: the repeated "format" key ends
  // at column 29. A wrong sequence is reported before its bracket, at 44, but null only after its
  // last letter, at 48. In the deep cases the brackets start at column 46, so column 171 is the
  // 126th. With the two outer levels, 127 levels are read and the 128th is refused, however many
  // follow. Repeated keys keep the last value, unknown envelope fields are ignored, and the array
  // form goes by position.
  for (const auto& [input, expected] : std::vector<Case>{
           {R"({"format":"Pellucor","version":1,"settings":{}})", "OK Pellucor 1 {}"},
           {R"({"format":"Pellucor","version":1,"settings":{"tab":4,"bars":1,"tab":[8]}})",
            R"(OK Pellucor 1 {"bars":1,"tab":[8]})"},
           {R"({"comment":"synced","format":"Ostrelin","version":2,"settings":{"a":{"b":1,"b":2}}})",
            R"(OK Ostrelin 2 {"a":{"b":2}})"},
           {R"(["Pellucor",1,{"x":null}])", R"(OK Pellucor 1 {"x":null})"},
           {R"({"format":"Pellucor","format":"Pellucor"})", "ERR duplicate field `format` at line 1 column 29"},
           {R"({"format":"Pellucor","settings":{}})", "ERR missing field `version` at line 1 column 35"},
           {"{}", "ERR missing field `format` at line 1 column 2"},
           {R"(["Pellucor",1])", "ERR invalid length 2, expected struct Shared with 3 elements at line 1 column 14"},
           {R"(["Pellucor",1,{},2])", "ERR trailing characters at line 1 column 18"},
           {R"({"format":"Pellucor","version":1,"settings":[]})",
            "ERR invalid type: sequence, expected a map at line 1 column 44"},
           {R"({"format":"Pellucor","version":1,"settings":null})",
            "ERR invalid type: null, expected a map at line 1 column 48"},
           {R"({"format":"Pellucor","version":-1,"settings":{}})",
            "ERR invalid value: integer `-1`, expected usize at line 1 column 33"},
           {R"({"format":"Pellucor","version":1.0,"settings":{}})",
            "ERR invalid type: floating point `1.0`, expected usize at line 1 column 34"},
           {R"({"format":"Pellucor","version":1,"settings":{"a":[1,}})", "ERR expected value at line 1 column 53"},
           // The envelope and the settings object take two levels of the budget.
           {R"({"format":"P","version":1,"settings":{"deep":)" + nested(125) + "}}",
            R"(OK P 1 {"deep":)" + nested(125) + "}"},
           {R"({"format":"P","version":1,"settings":{"deep":)" + nested(126) + "}}",
            "ERR recursion limit exceeded at line 1 column 171"},
           {R"({"format":"P","version":1,"settings":{"deep":)" + nested(200) + "}}",
            "ERR recursion limit exceeded at line 1 column 171"},
       })
    EXPECT_EQ(read(input), expected) << input;
}

TEST(SharedEnvelope, FormatAndVersionCheck) {
  EXPECT_TRUE(check_shared_envelope(Shared{"Pellucor", 1, {}}, "Pellucor").ok());
  // The former name passes only when the caller asks for it. The check compares with the given
  // name, not with a list of known ones.
  EXPECT_TRUE(check_shared_envelope(Shared{"Ostrelin", 1, {}}, "Ostrelin").ok());
  // Another format name, a name differing only in case, and a version other than 1. All three give
  // the same message, so the user is not told which part failed.
  for (const Shared& s : {Shared{"Pellucor", 1, {}}, Shared{"pellucor", 1, {}}, Shared{"Ostrelin", 2, {}}}) {
    auto st = check_shared_envelope(s, "Ostrelin");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.text(),
              spanish_only("Versión o formato de preferencias incompatible."));
  }
}

TEST(SharedEnvelope, Writing) {
  JsonObject settings;
  // Members are put in out of order on purpose of the comparison below: "view" comes before "bars"
  // here but after it in the text, since settings are written sorted by key, while the envelope
  // keeps format, version, settings.
  settings["view"] = JsonValue(JsonObject{{"wrap_indent", JsonValue(uint64_t{1})}, {"block_c0", JsonValue(true)}});
  settings["bars"] = JsonValue(JsonArray{});
  auto text = build_shared_document_text(JsonValue(settings));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value(),
            "{\n  \"format\": \"Pellucor\",\n  \"version\": 1,\n  \"settings\": {\n    \"bars\": [],\n"
            "    \"view\": {\n      \"block_c0\": true,\n      \"wrap_indent\": 1\n    }\n  }\n}");
  auto back = read_shared_envelope(text.value());
  ASSERT_TRUE(back.ok());
  // The round trip must also keep the kinds of value: an integer, a boolean and an empty array
  // come back equal to what was written.
  EXPECT_EQ(back.value().settings, settings);

  auto not_object = build_shared_document_text(JsonValue(JsonArray{}));
  ASSERT_FALSE(not_object.ok());
  EXPECT_EQ(not_object.text(), spanish_only("Formato de preferencias no válido."));
  JsonObject big;
  // The string alone is as long as the limit, so the quotes, key and envelope around it push the
  // document over.
  big["x"] = JsonValue(std::string(kSharedDocumentLimit, 'a'));
  auto too_big = build_shared_document_text(JsonValue(big));
  ASSERT_FALSE(too_big.ok());
  EXPECT_EQ(too_big.text(), spanish_only("La configuración compartida supera 8 MiB."));
}

// The reading the merge uses keeps of the settings object only the members of
// shared keys, and meets every fault of the other members as the whole
// reading does: the same text at the same place.
TEST(SharedEnvelope, TheMergesReadingChecksEveryMemberAndKeepsTheSharedOnes) {
  // Prints in the same form as read(), so the results of both readers can be compared as plain
  // strings.
  auto shared_keys = [](const std::string& text) {
    auto r = read_shared_envelope_of_shared_keys(text);
    if (!r.ok()) return "ERR " + r.error().display();
    return "OK " + r.value().format + " " + std::to_string(r.value().version) + " " +
           write_json(JsonValue(r.value().settings));
  };
  // The prefix up to the settings brace is 45 characters long, so members start at column 46 of
  // the text.
  auto envelope = [](const std::string& members) {
    return R"({"format":"Pellucor","version":1,"settings":{)" + members + "}}";
  };
  // Read without a fault: what is kept.
  const std::vector<std::pair<std::string, std::string>> kept = {
      {envelope(R"("zzz":[null,{}],"font":"F","recent":["/r"],"tab":4)"), R"({"font":"F","tab":4})"},
      {envelope(R"("font":"F","font":"G","x":{"font":1})"), R"({"font":"G"})"},
      {envelope(R"("x":)" + nested(125)), "{}"},
      {R"(["Pellucor",1,{"x":[],"font":"F"}])", R"({"font":"F"})"},
  };
  // Only members directly in settings are chosen by key: the "font" inside "x" is dropped along
  // with "x". A dropped member still has to be well formed and within the nesting limit.
  for (const auto& [text, members] : kept) {
    EXPECT_EQ(shared_keys(text), "OK Pellucor 1 " + members) << text;
    // rfind with position 0 tests for a prefix. The full reader must accept the text too, or the
    // shorter result would hide a difference between the two.
    EXPECT_EQ(read(text).rfind("OK ", 0), 0u) << text;
  }
  // A fault anywhere: the same error as the whole reading's.
  const std::vector<std::string> faults = {
      envelope(R"("x":[1,})"),
      envelope(R"("x":{"a":1,})"),
      envelope(R"("x":{"a" 1})"),
      envelope(R"("x":{1:2})"),
      envelope("\"x\":\"\xff\""),
      envelope(R"("x":"\ud800")"),
      envelope(R"("x":"\q")"),
      envelope("\"x\":\"a\tb\""),
      envelope(R"("x":1e400)"),
      envelope(R"("x":-)"),
      envelope(R"("x":tru)"),
      envelope(R"("x":)" + nested(126)),
      envelope(R"("x":[)" + nested(200) + "]"),
      envelope(R"("x":[)"),
      R"({"format":"Pellucor","version":1,"settings":{},"settings":{}})",
      R"({"format":"Pellucor","version":1,"settings":[]})",
      R"({"format":"Pellucor","settings":{"x":1}})",
  };
  // The faults cover syntax, text encoding, number range, nesting and the envelope itself. For
  // "x":[1,} both readers must stop at column 53, where a value is expected, although "x" is not a
  // shared key and would be dropped.
  for (const std::string& text : faults) {
    const std::string whole = read(text);
    // Without this check, a text that both readers accept with equal results would pass as a
    // fault.
    EXPECT_EQ(whole.rfind("ERR ", 0), 0u) << text;
    EXPECT_EQ(shared_keys(text), whole) << text;
  }
}
