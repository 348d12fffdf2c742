// JSON forms of the find plans, search options, macro steps, menu placements,
// saved macros and Run commands, from text and from parsed values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/persisted_macros.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using record_tests::text_cases;
using record_tests::tree_cases;

namespace {

// Feeds JSON to the record readers and compares the record written back, or the error text with
// its column, character by character. text_cases reads straight from the text, so most errors end
// in a line and column; tree_cases reads from a parsed tree, where the errors carry no position.
// The constants here are joined into many inputs and outputs, so editing one shifts expected
// columns as well as results. The last test goes the other way: it builds a macro in code, writes
// it and expects an equal one back.
const std::string kOptions = R"({"mode":"Regex","case":true,"whole":false,"dot_all":true})";
// In this raw string the JSON has two backslashes, so the value of `find` is a\d. The braces are
// left out so that cases can put other keys around it or build objects that lack `options` or
// `purge`.
const std::string kPlanBody = R"("find":"a\\d","replacement":"","action":-1,"wrap":true,"back":false,"selection":false,"bookmark":true)";
// The lengths of the pieces matter: without `purge` the object has 11 + 57 + 1 + 101 + 1 = 171
// characters, and the missing field is reported at its closing brace, column 171.
const std::string kPlan = R"({"options":)" + kOptions + "," + kPlanBody + R"(,"purge":false})";
const std::string kPlanOk = "OK " + kPlan;

}  // namespace

TEST(MacroRecords, OptionsAndPlans) {
  // Options may also come as a list in declaration order, but then none may be left out. Variant
  // names are case-sensitive, and a wrong value is reported at its last character: {"mode":"regex"
  // ends at column 15.
  text_cases<Options>({
      {kOptions, "OK " + kOptions},
      {R"(["Extended",false,true,false])", R"(OK {"mode":"Extended","case":false,"whole":true,"dot_all":false})"},
      {R"({"mode":{"Normal":null},"case":false,"whole":false,"dot_all":false})",
       R"(OK {"mode":"Normal","case":false,"whole":false,"dot_all":false})"},
      {R"({"mode":"regex","case":true,"whole":false,"dot_all":true})",
       "ERR unknown variant `regex`, expected one of `Normal`, `Extended`, `Regex` at line 1 column 15"},
      {R"(["Regex"])", "ERR invalid length 1, expected struct Options with 4 elements at line 1 column 9"},
      {R"({"mode":"Regex","case":1,"whole":false,"dot_all":true})",
       "ERR invalid type: integer `1`, expected a boolean at line 1 column 24"},
  });
  // Object keys may come in another order, while list elements go by position. `Find` is passed
  // over as an unknown key, so the error comes only at the closing brace, as a missing `find`.
  // 2147483648 is one past the largest i32 and fails at once, before the absent keys are noticed.
  text_cases<Plan>({
      {kPlan, kPlanOk},
      {R"({"purge":false,"options":["Regex",true,false,true],)" + kPlanBody + "}", kPlanOk},
      {R"({"options":)" + kOptions + "," + kPlanBody + "}", "ERR missing field `purge` at line 1 column 171"},
      {"{" + kPlanBody + "}", "ERR missing field `options` at line 1 column 103"},
      {R"({"Find":"x","options":)" + kOptions + R"(,"replacement":"","action":0,"wrap":true,"back":false,"selection":false,"bookmark":true,"purge":false})",
       "ERR missing field `find` at line 1 column 181"},
      {R"([["Normal",false,false,false],"a","b",1,true,true,true,true])",
       "ERR invalid length 8, expected struct Plan with 9 elements at line 1 column 60"},
      {R"({"options":)" + kOptions + R"(,"action":2147483648})",
       "ERR invalid value: integer `2147483648`, expected i32 at line 1 column 88"},
  });
  // The result is the field's index in declaration order; 9, one past the last index, means no
  // match, as for a name in the wrong case.
  EXPECT_EQ(match_plan_field_name("options"), 0u);
  EXPECT_EQ(match_plan_field_name("purge"), 8u);
  EXPECT_EQ(match_plan_field_name("Purge"), 9u);
}

TEST(MacroRecords, Steps) {
  // A step is an object whose single key names the variant. A bare "Command" is a known variant
  // without its content, and that error has no position. A second key fails where the closing
  // brace should be: {"Text":"a" takes 11 columns, so the comma is at 12.
  text_cases<Step>({
      {R"({"Text":"abc"})", R"(OK {"Text":"abc"})"},
      {R"({"Command":"IDM_EDIT_CUT"})", R"(OK {"Command":"IDM_EDIT_CUT"})"},
      {R"({"Find":)" + kPlan + "}", R"(OK {"Find":)" + kPlan + "}"},
      {R"({"Find":[["Regex",true,false,true],"a\\d","",-1,true,false,false,true,false]})", R"(OK {"Find":)" + kPlan + "}"},
      {R"("Command")", "ERR invalid type: unit variant, expected newtype variant"},
      {R"("text")", "ERR unknown variant `text`, expected one of `Text`, `Command`, `Find` at line 1 column 6"},
      {R"({"Text":null})", "ERR invalid type: null, expected a string at line 1 column 12"},
      {R"({"Text":"a","Command":"b"})", "ERR expected value at line 1 column 12"},  // at the comma
      {R"({"Text":"a" 5})", "ERR expected value at line 1 column 13"},
      {R"({"Find":null})", "ERR invalid type: null, expected struct Plan at line 1 column 12"},
      {"[]", "ERR expected value at line 1 column 1"},
  });
  // The map is already complete when the step is read, so no key and two keys give the same error,
  // unlike the syntax error that two keys give from text.
  tree_cases<Step>({
      {R"({"Text":"abc"})", R"(OK {"Text":"abc"})"},
      {R"("Find")", "ERR invalid type: unit variant, expected newtype variant"},
      {R"({"Text":"a","Command":"b"})", "ERR invalid value: map, expected map with a single key"},
      {"{}", "ERR invalid value: map, expected map with a single key"},
      {R"({"Text":5})", "ERR invalid type: integer `5`, expected a string"},
      {R"({"Find":null})", "ERR invalid type: null, expected struct Plan"},
      {"[1]", "ERR invalid type: sequence, expected string or map"},
      {"true", "ERR invalid type: boolean `true`, expected string or map"},
  });
}

TEST(MacroRecords, MacrosCommandsAndPlacements) {
  // What an absent placement reads as. It is written out in full, so outputs show it even where
  // the input has none.
  const std::string no_placement = R"("placement":{"folder":"","order":null})";
  // As placement has a default, {} is reported for `name`; once given, though, a placement needs
  // its `folder`. The largest key is 65535. The unknown `enabled` is skipped with all its nesting.
  text_cases<SavedMacro>({
      {R"({"name":"m","key":0,"steps":[]})", "OK {" + no_placement + R"(,"name":"m","key":0,"steps":[]})"},
      {R"({"name":"m","steps":[]})", "ERR missing field `key` at line 1 column 23"},
      {"{}", "ERR missing field `name` at line 1 column 2"},
      {R"({"placement":{"order":3},"name":"m","key":0,"steps":[]})", "ERR missing field `folder` at line 1 column 24"},
      {R"({"name":"m","key":65536,"steps":[]})", "ERR invalid value: integer `65536`, expected u16 at line 1 column 23"},
      {R"({"name":"m","key":1.0,"steps":[]})", "ERR invalid type: floating point `1.0`, expected u16 at line 1 column 21"},
      {R"({"name":"m","key":0,"steps":{}})", "ERR invalid type: map, expected a sequence at line 1 column 28"},
      {R"({"name":"m","key":0,"enabled":{"a":[[[{"b":null}]]]},"steps":[{"Text":"x"},{"Command":"c"}]})",
       "OK {" + no_placement + R"(,"name":"m","key":0,"steps":[{"Text":"x"},{"Command":"c"}]})"},
      {R"([{"folder":"F","order":2},"m",5,[]])", R"(OK {"placement":{"folder":"F","order":2},"name":"m","key":5,"steps":[]})"},
  });
  // An empty list reports length 1, not 0: the absent placement takes its default, so the first
  // element missed is `name`, at index 1. An explicit null does not count as absent.
  text_cases<UserCommand>({
      {"[]", "ERR invalid length 1, expected struct UserCommand with 4 elements at line 1 column 2"},
      {R"([{"folder":""},"n",0])", "ERR invalid length 3, expected struct UserCommand with 4 elements at line 1 column 21"},
      {R"({"placement":null,"name":"n","key":0,"command":"c"})",
       "ERR invalid type: null, expected struct Placement at line 1 column 17"},
      {R"({"name":"n","key":0,"command":"c"})", "OK {" + no_placement + R"(,"name":"n","key":0,"command":"c"})"},
  });
  // `order` may be left out of an object and reads as null, but a list needs both elements.
  text_cases<MenuPlacement>({
      {R"({"folder":"F","order":null})", R"(OK {"folder":"F","order":null})"},
      {R"({"folder":"F"})", R"(OK {"folder":"F","order":null})"},
      {R"(["F"])", "ERR invalid length 1, expected struct Placement with 2 elements at line 1 column 5"},
      {R"(["F",null])", R"(OK {"folder":"F","order":null})"},
      {R"({"folder":"F","order":-1})", "ERR invalid value: integer `-1`, expected usize at line 1 column 24"},
  });
  tree_cases<UserCommand>({
      {R"({"placement":null,"name":"n","key":0,"command":"c"})", "ERR invalid type: null, expected struct Placement"},
      {R"({"Name":"n","key":0,"command":"c"})", "ERR missing field `name`"},
  });
}

TEST(MacroRecords, SavedMacroWriteThenRead) {
  SavedMacro m;
  m.placement = {"Tools", 4};
  m.name = "quote \" and \\";
  // This is 0x14B, or 331, more than one byte holds, so a key cut to 8 bits would not compare
  // equal.
  m.key = 0x100 | 'K';
  Plan p;
  p.options = {SearchMode::Regex, true, false, true};
  p.find = "\\s+$";
  p.action = kFindActionReplaceAll;
  m.steps = {Step::typed("x\ty"), Step::command("IDM_EDIT_CUT"), Step::find(p)};
  for (bool pretty : {false, true}) {
    auto text = write_json_text(m, pretty);
    ASSERT_TRUE(text.ok());
    auto back = read_json_text<SavedMacro>(text.value());
    ASSERT_TRUE(back.ok()) << back.error().display();
    EXPECT_EQ(back.value(), m);
  }
  // In a tree the plan's keys come out sorted: `action` first, `wrap` last.
  std::string tree = write_json(to_json_value(p).value());
  EXPECT_EQ(tree.substr(0, 10), R"({"action":)");
  // These 13 characters include false because p never sets `wrap` and keeps its default.
  EXPECT_EQ(tree.substr(tree.size() - 13), R"("wrap":false})");
  // Sorted keys differ from declaration order, so this holds only if fields are matched by name.
  auto from_tree = read_json_value<SavedMacro>(to_json_value(m).value());
  ASSERT_TRUE(from_tree.ok());
  EXPECT_EQ(from_tree.value(), m);
}
