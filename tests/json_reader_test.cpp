// The JSON text reader: syntax errors with their positions, strings and
// escapes, numbers, nesting, and the writers' text.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "src/json.h"
#include "src/persisted_placement.h"
#include "src/records.h"

using namespace pellucor;

namespace {

std::string parse(std::string_view text) {
  auto r = parse_json(text);
  if (auto* e = std::get_if<JsonReadError>(&r)) return "ERR " + e->display();
  return "OK " + write_json(std::get<JsonValue>(r));
}

struct Case {
  const char* input;
  const char* expected;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(parse(c.input), c.expected) << "input: " << c.input;
}

}  // namespace

TEST(JsonReader, SyntaxErrorsPointAtTheOffendingByte) {
  check({
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"   ", "ERR EOF while parsing a value at line 1 column 3"},
      {" \n ", "ERR EOF while parsing a value at line 2 column 1"},
      {"[1 2]", "ERR expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "ERR expected `,` or `}` at line 1 column 8"},
      {"{\"a\" 1}", "ERR expected `:` at line 1 column 6"},
      {"{\"a\"", "ERR EOF while parsing an object at line 1 column 4"},
      {"{1:2}", "ERR key must be a string at line 1 column 2"},
      {"{,}", "ERR key must be a string at line 1 column 2"},
      {"{\"a\":1,}", "ERR trailing comma at line 1 column 8"},
      {"[1,]", "ERR trailing comma at line 1 column 4"},
      {"[1,", "ERR EOF while parsing a value at line 1 column 3"},
      {"[1", "ERR EOF while parsing a list at line 1 column 2"},
      {"{\"a\":1,", "ERR EOF while parsing a value at line 1 column 7"},
      {"tru", "ERR EOF while parsing a value at line 1 column 3"},
      {"nul!", "ERR expected ident at line 1 column 4"},
      {"fals e", "ERR expected ident at line 1 column 5"},
      {"?", "ERR expected value at line 1 column 1"},
      {"1 2", "ERR trailing characters at line 1 column 3"},
      {"[]\n\n x", "ERR trailing characters at line 3 column 2"},
      {"{}  \n\t\r\n ", "OK {}"},
      {"\xef\xbb\xbf{}", "ERR expected value at line 1 column 1"},
      {"/* no */ {}", "ERR expected value at line 1 column 1"},
  });
}

TEST(JsonReader, ColumnsCountBytes) {
  // "é" is two bytes: the error byte is the 9th character but the 10th byte.
  check({{"[\"\xc3\xa9\", 1 2]", "ERR expected `,` or `]` at line 1 column 10"}});
}

TEST(JsonReader, Strings) {
  check({
      {R"("a\"\\\/\b\f\n\r\t")", R"(OK "a\"\\/\b\f\n\r\t")"},
      {R"("\u00e9\u20AC")", "OK \"\xc3\xa9\xe2\x82\xac\""},
      {R"("\ud83d\ude00")", "OK \"\xf0\x9f\x98\x80\""},
      {R"("\u0000\u001f\u007f")", "OK \"\\u0000\\u001f\x7f\""},
      {R"("\ud83d")", "ERR unexpected end of hex escape at line 1 column 8"},
      {R"("\ud83dx")", "ERR unexpected end of hex escape at line 1 column 8"},
      {R"("\ud83d\n")", "ERR unexpected end of hex escape at line 1 column 9"},
      {R"("\ude00")", "ERR lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud83d\u0041")", "ERR lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\x")", "ERR invalid escape at line 1 column 3"},
      {R"("\u12G4")", "ERR invalid escape at line 1 column 6"},
      {R"("\u12")", "ERR invalid escape at line 1 column 6"},
      {R"("\u12)", "ERR EOF while parsing a string at line 1 column 5"},
      // The first byte after \u that is not a hexadecimal digit is the one
      // pointed at, in a second escape of a pair too.
      {R"(["\uqqqq"])", "ERR invalid escape at line 1 column 5"},
      {"[\"\\u\xc3\xa5\"]", "ERR invalid escape at line 1 column 5"},
      {R"(["\uD800\u1"])", "ERR invalid escape at line 1 column 12"},
      {R"(["\uD800\u1x"])", "ERR invalid escape at line 1 column 12"},
      {R"(["\uD834\uDd"])", "ERR invalid escape at line 1 column 13"},
      {"\"a\tb\"", "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"ab", "ERR EOF while parsing a string at line 1 column 3"},
      {"\"a\xff\"", "ERR invalid unicode code point at line 1 column 4"},
      {"\"\xed\xa0\x80\"", "ERR invalid unicode code point at line 1 column 5"},
      {"\"\xc0\xaf\"", "ERR invalid unicode code point at line 1 column 4"},
  });
}

TEST(JsonReader, Numbers) {
  check({
      {"0", "OK 0"},
      {"-0", "OK -0.0"},
      {"-12", "OK -12"},
      {"18446744073709551615", "OK 18446744073709551615"},
      {"18446744073709551616", "OK 1.8446744073709552e19"},
      {"-9223372036854775808", "OK -9223372036854775808"},
      {"-9223372036854775809", "OK -9.223372036854776e18"},
      {"1.5e3", "OK 1500.0"},
      {"1E-7", "OK 1e-7"},
      {"1e-400", "OK 0.0"},
      {"01", "ERR invalid number at line 1 column 2"},
      {"-", "ERR EOF while parsing a value at line 1 column 1"},
      {"-a", "ERR invalid number at line 1 column 2"},
      {"1.", "ERR EOF while parsing a value at line 1 column 2"},
      {"1.e", "ERR invalid number at line 1 column 3"},
      {"1e", "ERR EOF while parsing a value at line 1 column 2"},
      {"1e+", "ERR EOF while parsing a value at line 1 column 3"},
      {"1ex", "ERR invalid number at line 1 column 3"},
      {"1e400", "ERR number out of range at line 1 column 5"},
      {"[1x]", "ERR expected `,` or `]` at line 1 column 3"},
  });
}

TEST(JsonReader, FloatsAreWrittenInTheirShortestForm) {
  struct F {
    double value;
    const char* text;
  };
  for (auto [value, text] : std::vector<F>{{1.0, "1.0"},
                                           {1e20, "1e20"},
                                           {1e16, "1e16"},
                                           {1e15, "1000000000000000.0"},
                                           {0.1, "0.1"},
                                           {0.001, "0.001"},
                                           {0.00001, "0.00001"},
                                           {0.000001, "1e-6"},
                                           {-0.0, "-0.0"},
                                           {123.456, "123.456"},
                                           {1.2345678901234568e20, "1.2345678901234568e20"},
                                           {5e-324, "5e-324"}})
    EXPECT_EQ(format_float(value), text);
}

TEST(JsonReader, TreeKeepsKeysInByteOrderAndLaterDuplicates) {
  check({
      {R"({"b":1,"B":2,"a":3,"ab":4,"a":5})", R"(OK {"B":2,"a":5,"ab":4,"b":1})"},
      {"{\"\xc3\xa9\":1,\"z\":2}", "OK {\"z\":2,\"\xc3\xa9\":1}"},
  });
}

TEST(JsonReader, NestingBudgetAndDeepInput) {
  std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse(ok).substr(0, 3), "OK ");
  std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse(deep), "ERR recursion limit exceeded at line 1 column 128");
  // A megabyte of opening brackets ends at the budget, without exhausting the stack.
  EXPECT_EQ(parse(std::string(1 << 20, '[')), "ERR recursion limit exceeded at line 1 column 128");
}

TEST(JsonReader, SkippedValuesAreCheckedForTheirSyntaxOnly) {
  // A value thrown away (under a key no record lists) is scanned for its
  // syntax alone: its strings are not checked as UTF-8 nor their escapes
  // paired, its numbers have no range, it takes nothing from the nesting
  // budget; its errors are those of the value scan, which differ from the
  // tree reader's in places (a comma before a closing bracket, a missing
  // digit at the end, a control character, which is pointed at, not read).
  struct S {
    std::string input;
    const char* expected;  // empty: skipped
  };
  for (const S& c : std::vector<S>{
           {R"([1,{"a":[true,false,null,"x\n",-1.5e3]},[]])", ""},
           {"[\"a\xff\"]", ""},
           {"{\"\xc3\":1}", ""},
           {"\"\xed\xa0\x80\"", ""},
           {R"(["\udc00"])", ""},
           {R"(["\ud800x"])", ""},
           {R"(["\uD800"])", ""},
           {"[1e999]", ""},
           {"[-1e400]", ""},
           {std::string(128, '[') + std::string(128, ']'), ""},
           {std::string(5000, '[') + std::string(5000, ']'), ""},
           {"", "EOF while parsing a value at line 1 column 0"},
           {"?", "expected value at line 1 column 1"},
           {R"({"a" 1})", "expected `:` at line 1 column 6"},
           {R"({"a")", "EOF while parsing an object at line 1 column 4"},
           {"[1,]", "expected value at line 1 column 4"},
           {"[}", "expected value at line 1 column 2"},
           {R"({"a":1,})", "key must be a string at line 1 column 8"},
           {"{1:2}", "key must be a string at line 1 column 2"},
           {"{,}", "key must be a string at line 1 column 2"},
           {"[1 2]", "expected `,` or `]` at line 1 column 4"},
           {R"({"a":1])", "expected `,` or `}` at line 1 column 7"},
           {"[nul]", "expected ident at line 1 column 5"},
           {"tru", "EOF while parsing a value at line 1 column 3"},
           {"[01]", "invalid number at line 1 column 3"},
           {"-", "invalid number at line 1 column 1"},
           {"-a", "invalid number at line 1 column 2"},
           {"1.", "invalid number at line 1 column 2"},
           {"1.e", "invalid number at line 1 column 3"},
           {"1e", "invalid number at line 1 column 2"},
           {"1e+", "invalid number at line 1 column 3"},
           {"1ex", "invalid number at line 1 column 3"},
           {"[", "EOF while parsing a list at line 1 column 1"},
           {"[1", "EOF while parsing a list at line 1 column 2"},
           {"[1,", "EOF while parsing a value at line 1 column 3"},
           {R"({"a":1,)", "EOF while parsing an object at line 1 column 7"},
           {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
           {"[\"ab\nc\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
           {R"("\x")", "invalid escape at line 1 column 3"},
           {R"("\u12G4")", "invalid escape at line 1 column 6"},
           {R"("\u12")", "invalid escape at line 1 column 6"},
           {R"(["\uD834\uDd"])", "invalid escape at line 1 column 13"},
           {"\"ab", "EOF while parsing a string at line 1 column 3"},
           {std::string(1 << 20, '['), "EOF while parsing a list at line 1 column 1048576"},
       }) {
    JsonTextReader r(c.input);
    bool ok = r.skip_value() && r.end_document();
    EXPECT_EQ(ok ? std::string() : r.error().display(), c.expected) << c.input.substr(0, 40);
  }
}

TEST(JsonReader, AValueUnderAnUnlistedKeyOfARecordCostsItNothingButItsSyntax) {
  // What a record does not list is scanned, not read: depth, range and
  // encoding that a field's value would be refused for pass; a syntax error
  // still fails the record, where the scan finds it.
  const std::string area = R"({"x":1,"y":2,"width":3,"height":4,"extra":)";
  struct S {
    std::string value;
    const char* expected;  // empty: the record is read
  };
  for (const S& c : std::vector<S>{
           {std::string(127, '[') + std::string(127, ']'), ""},
           {R"({"a":{"b":{"c":[[[{"d":null}]]]}}})", ""},
           {"1e400", ""},
           {R"("\uD800")", ""},
           {"\"\xff\"", ""},
           {"[1,]", "expected value at line 1 column 46"},
           {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 44"},
       }) {
    auto read = read_json_text<Area>(area + c.value + "}");
    EXPECT_EQ(read ? std::string() : read.error().display(), c.expected) << c.value.substr(0, 20);
  }
}

TEST(JsonWriter, EscapesAndLayout) {
  JsonObject o;
  o["s"] = JsonValue(std::string("q\"b\\t\te\xc3\xa9\x01\x7f/"));
  o["empty"] = JsonValue(JsonArray{});
  o["list"] = JsonValue(JsonArray{JsonValue(uint64_t{1}), JsonValue::negative(-3), JsonValue()});
  o["obj"] = JsonValue(JsonObject{});
  JsonValue v(o);
  EXPECT_EQ(write_json(v), "{\"empty\":[],\"list\":[1,-3,null],\"obj\":{},\"s\":\"q\\\"b\\\\t\\te\xc3\xa9\\u0001\x7f/\"}");
  EXPECT_EQ(write_json(v, true),
            "{\n  \"empty\": [],\n  \"list\": [\n    1,\n    -3,\n    null\n  ],\n  \"obj\": {},\n"
            "  \"s\": \"q\\\"b\\\\t\\te\xc3\xa9\\u0001\x7f/\"\n}");
  // The short escapes where JSON has them, else \u00 and two lower-case digits.
  EXPECT_EQ(write_json(JsonValue(std::string("\b\f\n\r\x1f\x1a\0", 7))), "\"\\b\\f\\n\\r\\u001f\\u001a\\u0000\"");
}

// Long strings are escaped many bytes at a time: whatever falls on the edge
// of a step, the text read back is the text written, and no raw control
// character is left.
TEST(JsonWriter, LongStringsReadBackWhole) {
  std::mt19937 rng(11);
  const std::string alphabet = std::string("\0\x01\x1f\x1a\b\t\n\f\r\"\\/ \x7f", 14);
  for (size_t size : {31u, 32u, 33u, 63u, 64u, 65u, 1000u, 65535u, 65536u, 65537u, 300000u, (1u << 20) + 7}) {
    for (int density : {0, 1, 8, 100}) {
      std::string text(size, 'x');
      for (size_t i = 0; i < size; ++i)
        if (density && static_cast<int>(rng() % 100) < density) text[i] = alphabet[rng() % 14];
      const std::string written = write_json(JsonValue(text));
      EXPECT_EQ(std::count_if(written.begin(), written.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0);
      auto back = parse_json(written);
      ASSERT_TRUE(std::holds_alternative<JsonValue>(back)) << size << " " << density;
      EXPECT_TRUE(std::get<JsonValue>(back).as_string() == text) << size << " " << density;
    }
  }
}

// A string given in pieces is written as one: escapes on either side of a
// cut, empty pieces, and a piece that is not UTF-8 failing the whole.
TEST(JsonWriter, StringsInPieces) {
  struct Case {
    std::array<std::string_view, 2> pieces;
    const char* written;  // none when the text fails
  };
  const Case cases[] = {
      {{"ab", "cd"}, "\"abcd\""},
      {{"a\"", "\nb"}, "\"a\\\"\\nb\""},
      {{"", "\xc3\xa9"}, "\"\xc3\xa9\""},
      {{"\xc3\xa9", ""}, "\"\xc3\xa9\""},
      {{"", ""}, "\"\""},
      {{"a\xc3", "\xa9"}, nullptr},  // a character cut in two
  };
  for (const Case& c : cases) {
    JsonWriter w;
    w.string(std::span<const std::string_view>(c.pieces));
    if (c.written) {
      EXPECT_FALSE(w.error().has_value()) << c.written;
      EXPECT_EQ(w.text(), c.written);
    } else {
      EXPECT_TRUE(w.error().has_value()) << c.pieces[0];
    }
  }
}

TEST(JsonWriter, DescriptionsOfOffendingValues) {
  EXPECT_EQ(describe(JsonValue()), "null");
  EXPECT_EQ(describe(JsonValue(true)), "boolean `true`");
  EXPECT_EQ(describe(JsonValue::negative(-1)), "integer `-1`");
  EXPECT_EQ(describe(JsonValue(-0.0)), "floating point `-0.0`");
  EXPECT_EQ(describe(JsonValue(JsonArray{})), "sequence");
  EXPECT_EQ(describe(JsonValue(JsonObject{})), "map");
  EXPECT_EQ(describe_string("a\"b\\c\td\ne\r\x01\x7f\xc2\xa0\xcc\x81z\xc3\xa9"),
            "string \"a\\\"b\\\\c\\td\\ne\\r\\u{1}\\u{7f}\\u{a0}\\u{301}z\xc3\xa9\"");
}

// A string left where it stands is checked as a decoded one is (the same
// errors at the same places) and, decoded later in blocks, gives the same
// text: whatever falls on a block's edge (an escape, a pair of escapes, a
// character of several bytes), every block whole characters.
TEST(JsonReader, AStringLeftInPlaceReadsAsADecodedOne) {
  const std::string_view inputs[] = {
      R"("")",
      R"("a\"\\\/\b\f\n\r\t")",
      R"("abc\u00e9d")",
      R"("ab\ud83d\ude00cd")",
      R"("abc\r\nd\r\n")",
      R"("\u0000\u001f\u007f")",
      "\"ab\xe2\x82\xac" "cd\xf0\x9f\x98\x80" "e\"",
      "\"abc\xc3\xa9\\n\xc3\xa9\"",
      R"("\ud83d\u0041")",
      R"("\x")",
      R"("\u12")",
      "\"a\tb\"",
      "\"ab",
      "\"a\xff\"",
      "\"ab\xc3\\u00e9\"",
      "\"\xed\xa0\x80\"",
  };
  for (std::string_view input : inputs) {
    std::string whole;
    JsonTextReader decoded(input);
    const bool ok = decoded.parse_string_into(whole);
    JsonTextReader in_place(input);
    JsonStringSpan span;
    ASSERT_EQ(in_place.parse_string_span(span), ok) << input;
    EXPECT_EQ(in_place.index(), decoded.index()) << input;
    if (!ok) {
      EXPECT_EQ(in_place.error().display(), decoded.error().display()) << input;
      continue;
    }
    for (size_t block : {4, 5, 7, 1 << 20}) {
      std::string text;
      bool whole_characters = true;
      ASSERT_TRUE(decode_json_string_blocks(span, block, [&](std::string_view b) {
        whole_characters = whole_characters && !b.empty() && b.size() <= block + 3 && json_utf8_valid(b);
        text += b;
        return true;
      })) << input;
      EXPECT_EQ(text, whole) << input << " in blocks of " << block;
      EXPECT_TRUE(whole_characters) << input << " in blocks of " << block;
    }
  }
  // A taker that refuses a block stops the decoding.
  JsonTextReader reader(R"("abcdefgh")");
  JsonStringSpan span;
  ASSERT_TRUE(reader.parse_string_span(span));
  int calls = 0;
  EXPECT_FALSE(decode_json_string_blocks(span, 4, [&](std::string_view) { return ++calls < 1; }));
  EXPECT_EQ(calls, 1);
}

// A reading error for the interface is the reader's own text under both
// language settings, its place appended when it has one.
TEST(JsonReadErrorText, TheReadersTextInBothLanguagesWithItsPlace) {
  struct Told {
    JsonReadError error;
    const char* shown;
  };
  const Told cases[] = {
      {{"EOF while parsing a string", 2, 15}, "EOF while parsing a string at line 2 column 15"},
      {{"trailing comma", 0, 0}, "trailing comma"},
      {{"missing field `port`", 1, 12}, "missing field `port` at line 1 column 12"},
      {{"invalid type: boolean `true`, expected a string", 1, 5},
       "invalid type: boolean `true`, expected a string at line 1 column 5"},
      {{"invalid length 2, expected struct Shared with 3 elements", 1, 9},
       "invalid length 2, expected struct Shared with 3 elements at line 1 column 9"},
      {{"unknown variant `Big`, expected one of `Small`, `Large`", 3, 9},
       "unknown variant `Big`, expected one of `Small`, `Large` at line 3 column 9"},
  };
  for (const Told& c : cases) {
    EXPECT_EQ(c.error.text().es, c.shown) << c.error.message;
    EXPECT_EQ(c.error.text().en, c.shown) << c.error.message;
  }
}
