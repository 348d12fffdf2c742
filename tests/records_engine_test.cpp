// The record engine: both record forms, absent, repeated and unlisted keys,
// value kinds and their error texts on the text path and the tree path, the
// enumerations, and writing back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/persisted_enums.h"
#include "src/persisted_placement.h"
#include "src/records.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using probe::probe_record;
using record_tests::text_cases;
using record_tests::tree_cases;

namespace {

// A record holding one field of most kinds.
struct Sample {
  std::string name;
  std::optional<std::string> note;
  // A fixed length: both two and four elements are refused, though with different errors.
  std::array<bool, 3> flags{};
  std::pair<char32_t, char32_t> pair{U'(', U')'};
  std::vector<std::tuple<uint64_t, std::optional<uint32_t>, std::optional<uint32_t>, uint8_t>> styles;
  // Keys are numbers written in quotes, and they sort as numbers: "2" comes before "10".
  std::map<uint32_t, std::string> by_id;
  // Keys sort by their bytes, so "B" comes before "a".
  std::map<std::string, uint8_t> by_name;
  // A set, so a path listed twice is read once and the paths are written back sorted.
  std::set<std::filesystem::path> paths;
  // Starts at 7 rather than 0, so a key that is absent can be told from a value that was zeroed.
  uint64_t count = 7;
  Leading leading = Leading::None;
  PanelMode left;
  // A plain byte in memory, but the table reads it through `SavedModeKind`, which also accepts a
  // boolean.
  uint8_t mode = 0;
  bool operator==(const Sample&) const = default;
};

// A record whose one field keeps any value as a tree.
struct Probe {
  // Stays null when the key is absent, which is how a test sees that a value was thrown away.
  JsonValue value;
};

// A strict record with one required and one defaulted field.
struct Strict {
  uint16_t port = 0;
  std::string host;
};

}  // namespace

template <>
struct pellucor::RecordTraits<Sample> {
  // The order here is the order of the array form and of the written keys. Only `name` must be
  // present in the object form; `note` may be missing there, but the array form needs an element
  // for it, even if that is null.
  static constexpr auto table = record<Sample>(
      "Sample", required("name", &Sample::name), optional("note", &Sample::note), defaulted("flags", &Sample::flags),
      defaulted("pair", &Sample::pair), defaulted("styles", &Sample::styles), defaulted("by_id", &Sample::by_id),
      defaulted("by_name", &Sample::by_name), defaulted("paths", &Sample::paths), defaulted("count", &Sample::count),
      defaulted("leading", &Sample::leading), defaulted("left", &Sample::left),
      defaulted<SavedModeKind>("mode", &Sample::mode));
};
template <>
struct pellucor::RecordTraits<Probe> {
  static constexpr auto table = record<Probe>("Probe", defaulted("value", &Probe::value));
};
template <>
struct pellucor::RecordTraits<Strict> {
  // The table puts `host` before `port`, the reverse of the struct, and the table decides: ["h",1]
  // reads as host "h" and port 1.
  static constexpr auto table =
      strict_record<Strict>("Strict", defaulted("host", &Strict::host), required("port", &Strict::port));
};

namespace {

// The expected result shared by the inputs that differ only in form, key order, spacing or extra
// keys.
const char* kArea = R"(OK {"x":1,"y":2,"width":3,"height":4})";

}  // namespace

TEST(RecordText, AreaForms) {
  text_cases<Area>({
      {R"({"x":1,"y":2,"width":3,"height":4})", kArea},
      {R"({"height":4,"width":3,"y":2,"x":1,"monitor":"DISPLAY1"})", kArea},
      {"[1,2,3,4]", kArea},
      {" [ 1 , 2 , 3 , 4 ] \n\n", kArea},
      {R"({"x":-1920,"y":-8,"width":2147483647,"height":-2147483648})",
       R"(OK {"x":-1920,"y":-8,"width":2147483647,"height":-2147483648})"},
      {"[1,2]", "ERR invalid length 2, expected struct Area with 4 elements at line 1 column 5"},
      {"[1,2,3]", "ERR invalid length 3, expected struct Area with 4 elements at line 1 column 7"},
      {"[1,2,3,4,5]", "ERR trailing characters at line 1 column 10"},
      {"[1,2,3,4,]", "ERR trailing comma at line 1 column 10"},
      {"[1,2,3,4", "ERR EOF while parsing a list at line 1 column 8"},
      {R"({"x":1,"y":2,"width":3,"height":4} a)", "ERR trailing characters at line 1 column 36"},
      {R"({"x":1,"x":1})", "ERR duplicate field `x` at line 1 column 10"},
      {R"({"x":1,"y":2,"width":3})", "ERR missing field `height` at line 1 column 23"},
      {"{\n}", "ERR missing field `x` at line 2 column 1"},
      {R"({"X":1,"y":2,"width":3,"height":4})", "ERR missing field `x` at line 1 column 34"},
      {R"({"\u0078":1,"y":2,"width":3,"height":4})", kArea},
      {R"({"x":1.0})", "ERR invalid type: floating point `1.0`, expected i32 at line 1 column 8"},
      {R"({"x":1e2})", "ERR invalid type: floating point `100.0`, expected i32 at line 1 column 8"},
      {R"({"x":4294967296})", "ERR invalid value: integer `4294967296`, expected i32 at line 1 column 15"},
      {R"({"x":-0})", "ERR invalid type: floating point `-0.0`, expected i32 at line 1 column 7"},
      {R"({"x":"5"})", "ERR invalid type: string \"5\", expected i32 at line 1 column 8"},
      {R"({"x":null})", "ERR invalid type: null, expected i32 at line 1 column 9"},
      {R"({"x":[1]})", "ERR invalid type: sequence, expected i32 at line 1 column 5"},
      {R"("abc")", "ERR invalid type: string \"abc\", expected struct Area at line 1 column 5"},
      {"null", "ERR invalid type: null, expected struct Area at line 1 column 4"},
      {"nul", "ERR EOF while parsing a value at line 1 column 3"},
      {"%", "ERR expected value at line 1 column 1"},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {R"({"x":1,"y":2,"width":3,"height":4,"m":[1,{"a":nul]})", "ERR expected ident at line 1 column 50"},
      {"{\"x\xc3\xa9\":1,\"x\":1,\"x\":2}", "ERR duplicate field `x` at line 1 column 18"},
  });
}

TEST(RecordText, PlacementNestsEitherForm) {
  // Each level picks its own form, so an array may sit inside an object and the other way round. A
  // nested error keeps its position in the whole text: the three-element area is refused at its
  // closing bracket, column 17. Unlike the `mode` of `Sample`, `maximized` takes no number for a
  // boolean.
  text_cases<Placement>({
      {R"({"normal":[1,2,3,4],"maximized":true})", R"(OK {"normal":{"x":1,"y":2,"width":3,"height":4},"maximized":true})"},
      {R"([{"x":1,"y":2,"width":3,"height":4},false])", R"(OK {"normal":{"x":1,"y":2,"width":3,"height":4},"maximized":false})"},
      {R"({"normal":[1,2,3,4]})", "ERR missing field `maximized` at line 1 column 20"},
      {"{}", "ERR missing field `normal` at line 1 column 2"},
      {R"({"normal":[1,2,3,4],"maximized":0})", "ERR invalid type: integer `0`, expected a boolean at line 1 column 33"},
      {R"({"normal":[1,2,3],"maximized":true})", "ERR invalid length 3, expected struct Area with 4 elements at line 1 column 17"},
      {R"([[1,2,3,4]])", "ERR invalid length 1, expected struct Placement with 2 elements at line 1 column 11"},
      {R"([[1,2,3,4],true,1])", "ERR trailing characters at line 1 column 17"},
      {R"({"normal":"x","maximized":true})", "ERR invalid type: string \"x\", expected struct Area at line 1 column 13"},
  });
}

TEST(RecordText, ValuesUnderUnlistedKeysAreScannedForTheirSyntaxOnly) {
  // The same value under `value` (read as a tree) and under `other` (thrown
  // away): a value no field reads is refused only for its syntax, where the
  // scan finds the fault, and never for its depth, range or encoding.
  auto nested = [](int n) { return std::string(static_cast<size_t>(n), '[') + std::string(static_cast<size_t>(n), ']'); };
  struct S {
    std::string value;
    const char* listed;
    const char* unlisted;
  };
  // The prefix is 9 bytes long, so the 127th opening bracket is at column 9 + 127 = 136. With the
  // record's own brace it is the 128th open level, where reading a tree stops. The discarding scan
  // has no such limit and must get through 200000 levels. Where both refuse a value, text and
  // column can still differ: the tree reader points at a control character itself, the scan at the
  // byte before it.
  for (const S& c : std::vector<S>{
           {"\"a\xff\"", "ERR invalid unicode code point at line 1 column 13", R"(OK {"value":null})"},
           {"{\"\xc3\":1}", "ERR invalid unicode code point at line 1 column 13", R"(OK {"value":null})"},
           {"\"\\udc00\"", "ERR lone leading surrogate in hex escape at line 1 column 16", R"(OK {"value":null})"},
           {"\"\\ud800\\u0041\"", "ERR lone leading surrogate in hex escape at line 1 column 22", R"(OK {"value":null})"},
           {"1e999", "ERR number out of range at line 1 column 14", R"(OK {"value":null})"},
           {"-1e999", "ERR number out of range at line 1 column 15", R"(OK {"value":null})"},
           {nested(127), "ERR recursion limit exceeded at line 1 column 136", R"(OK {"value":null})"},
           {nested(200000), "ERR recursion limit exceeded at line 1 column 136", R"(OK {"value":null})"},
           {"[1,]", "ERR trailing comma at line 1 column 13", "ERR expected value at line 1 column 13"},
           {"\"\x01\"", "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11",
            "ERR control character (\\u0000-\\u001F) found while parsing a string at line 1 column 10"},
           {"01", "ERR invalid number at line 1 column 11", "ERR invalid number at line 1 column 11"},
           {"tru", "ERR expected ident at line 1 column 13", "ERR expected ident at line 1 column 13"},
       }) {
    // `value` and `other` have the same length, so the columns of the two results can be compared
    // directly. The failure label is cut to 20 bytes because one input is 400000 bytes long.
    EXPECT_EQ(probe_record<Probe>("{\"value\":" + c.value + "}", false), c.listed) << c.value.substr(0, 20);
    EXPECT_EQ(probe_record<Probe>("{\"other\":" + c.value + "}", false), c.unlisted) << c.value.substr(0, 20);
  }
  // Only the first three characters are compared: what counts is that the deep value is skipped
  // and the record still reads.
  EXPECT_EQ(probe_record<Sample>(R"({"name":"n","skip":)" + nested(127) + "}", false).substr(0, 3), "OK ");
}

TEST(RecordText, ABadHexEscapeIsPointedAtItsFirstBadByte) {
  // The same string read by a field's string reader, kept as a tree, and
  // thrown away under a key no record lists: each error points at the first
  // byte after \u that is not a hexadecimal digit (`at`, counted from the
  // string's opening quote as 1).
  struct S {
    std::string value;
    size_t at;
  };
  struct Reader {
    std::string prefix;
    // A plain function pointer, which the lambdas below can convert to because they capture
    // nothing.
    std::string (*read)(std::string_view);
  };
  const Reader readers[] = {
      {R"({"name":)", [](std::string_view t) { return probe_record<Sample>(t, false); }},
      {R"({"value":)", [](std::string_view t) { return probe_record<Probe>(t, false); }},
      {R"({"x":1,"y":2,"width":3,"height":4,"q":)", [](std::string_view t) { return probe_record<Area>(t, false); }},
  };
  for (const S& c : std::vector<S>{
           {R"("\uqqqq")", 4},
           {"\"\\u\xc3\xa5\"", 4},
           {R"("\u12G4")", 6},
           {R"("\uD800\u1")", 11},
           {R"("\uD800\u1x")", 11},
           {R"("\uD834\uDd")", 12},
       }) {
    // The expected column is the prefix length plus `at`: after the 8 bytes of {"name": a fault at
    // 4 is reported at column 12.
    for (const Reader& r : readers)
      EXPECT_EQ(r.read(r.prefix + c.value + "}"),
                "ERR invalid escape at line 1 column " + std::to_string(r.prefix.size() + c.at))
          << r.prefix << c.value;
  }
}

// An array may stop early once the remaining fields have defaults: ["n",null] is enough, while
// ["n"] ends before `note` and is refused with length 1, not 12.
TEST(RecordText, KindsOfSample) {
  // A repeated key in a map is no error, unlike a repeated record field: the later value wins, so
  // "2" ends as "c". A number key must be digits right up to its quotes. A leading space or plus
  // sign is refused at the opening quote, whereas in "1 " the digit is read first and the fault is
  // the space, where the closing quote was due. Variants come back in their shortest form,
  // {"Zeros":null} as "Zeros", and `mode` true as 1.
  text_cases<Sample>({
      {R"({"name":"n"})",
       R"~(OK {"name":"n","note":null,"flags":[false,false,false],"pair":["(",")"],"styles":[],"by_id":{},"by_name":{},"paths":[],"count":7,"leading":"None","left":"None","mode":0})~"},
      {R"(["n",null])",
       R"~(OK {"name":"n","note":null,"flags":[false,false,false],"pair":["(",")"],"styles":[],"by_id":{},"by_name":{},"paths":[],"count":7,"leading":"None","left":"None","mode":0})~"},
      {R"(["n"])", "ERR invalid length 1, expected struct Sample with 12 elements at line 1 column 5"},
      {R"({"name":"n","note":"x","flags":[true,false,true],"pair":["\u00e9","\ud83d\ude00"],"styles":[[0,null,16777215,1]],"by_id":{"10":"a","2":"b","2":"c"},"by_name":{"b":1,"B":2,"a":3},"paths":["/b","/a","/b"],"count":18446744073709551615,"leading":{"Zeros":null},"left":{"Project":2},"mode":true})",
       "OK {\"name\":\"n\",\"note\":\"x\",\"flags\":[true,false,true],\"pair\":[\"\xc3\xa9\",\"\xf0\x9f\x98\x80\"],\"styles\":[[0,null,16777215,1]],\"by_id\":{\"2\":\"c\",\"10\":\"a\"},\"by_name\":{\"B\":2,\"a\":3,\"b\":1},\"paths\":[\"/a\",\"/b\"],\"count\":18446744073709551615,\"leading\":\"Zeros\",\"left\":{\"Project\":2},\"mode\":1}"},
      {R"({"name":"n","flags":[true,false]})", "ERR invalid length 2, expected an array of length 3 at line 1 column 32"},
      {R"({"name":"n","flags":[true,false,true,true]})", "ERR trailing characters at line 1 column 38"},
      {R"({"name":"n","flags":"x"})", "ERR invalid type: string \"x\", expected an array of length 3 at line 1 column 23"},
      {R"({"name":"n","pair":["ab","c"]})", "ERR invalid value: string \"ab\", expected a character at line 1 column 24"},
      {R"({"name":"n","pair":["","c"]})", "ERR invalid value: string \"\", expected a character at line 1 column 22"},
      {R"({"name":"n","pair":["a"]})", "ERR invalid length 1, expected a tuple of size 2 at line 1 column 24"},
      {R"({"name":"n","styles":[[0,null,1]]})", "ERR invalid length 3, expected a tuple of size 4 at line 1 column 32"},
      {R"({"name":"n","styles":[{"a":1}]})", "ERR invalid type: map, expected a tuple of size 4 at line 1 column 22"},
      {R"({"name":"n","styles":{}})", "ERR invalid type: map, expected a sequence at line 1 column 21"},
      {R"({"name":"n","by_id":{" 1":"a"}})", "ERR invalid value: expected key to be a number in quotes at line 1 column 22"},
      {R"({"name":"n","by_id":{"+1":"a"}})", "ERR invalid value: expected key to be a number in quotes at line 1 column 22"},
      {R"({"name":"n","by_id":{"1 ":"a"}})", "ERR expected `\"` at line 1 column 24"},
      {R"({"name":"n","by_id":{"4294967296":"a"}})", "ERR invalid value: integer `4294967296`, expected u32 at line 1 column 32"},
      {R"({"name":"n","by_id":[]})", "ERR invalid type: sequence, expected a map at line 1 column 20"},
      {R"({"name":"n","by_name":{"a":256}})", "ERR invalid value: integer `256`, expected u8 at line 1 column 30"},
      {R"({"name":"n","paths":[1]})", "ERR invalid type: integer `1`, expected path string at line 1 column 22"},
      {R"({"name":"n","count":-1})", "ERR invalid value: integer `-1`, expected usize at line 1 column 22"},
      {R"({"name":"n","note":nul})", "ERR expected ident at line 1 column 23"},
      {R"({"name":null})", "ERR invalid type: null, expected a string at line 1 column 12"},
      {R"({"name":"n","mode":2.0})", "ERR data did not match any variant of untagged enum SavedMode at line 1 column 23"},
  });
}

TEST(RecordText, StrictRecordsRefuseUnlistedKeys) {
  // An unlisted key is refused as soon as it has been read, before its value and before any
  // missing field is looked for. Names are case-sensitive. For "[]" the reported length is 1, not
  // 0: `host` falls back to its default, and the count is the index of `port`, the first element
  // that cannot be left out.
  text_cases<Strict>({
      {R"({"port":80})", R"(OK {"host":"","port":80})"},
      {R"({"hots":"a","port":80})", "ERR unknown field `hots`, expected `host` or `port` at line 1 column 7"},
      {R"({"Port":80})", "ERR unknown field `Port`, expected `host` or `port` at line 1 column 7"},
      {"[]", "ERR invalid length 1, expected struct Strict with 2 elements at line 1 column 2"},
      {R"(["h",1])", R"(OK {"host":"h","port":1})"},
  });
}

TEST(RecordText, Enumerations) {
  // A variant without data is either its name or an object with that name as the only key and null
  // as its value. The text is read from left to right, so an unknown name is reported at its
  // closing quote even if a second key follows, while a known name fails only at the comma.
  text_cases<Leading>({
      {R"("Zeros")", R"(OK "Zeros")"},
      {R"({"Zeros":null})", R"(OK "Zeros")"},
      {R"( { "Zeros" : null } )", R"(OK "Zeros")"},
      {R"({"Zeros":0})", "ERR invalid type: integer `0`, expected unit at line 1 column 10"},
      {R"("zeros")", "ERR unknown variant `zeros`, expected one of `None`, `Zeros`, `Spaces` at line 1 column 7"},
      {R"(" Zeros")", "ERR unknown variant ` Zeros`, expected one of `None`, `Zeros`, `Spaces` at line 1 column 8"},
      {R"({"Zeros":null,"Spaces":null})", "ERR expected value at line 1 column 14"},  // at the comma
      {R"({"Nope":null,"Spaces":null})", "ERR unknown variant `Nope`, expected one of `None`, `Zeros`, `Spaces` at line 1 column 7"},
      {"{}", "ERR expected value at line 1 column 2"},
      {"{1:null}", "ERR key must be a string at line 1 column 2"},
      {"{", "ERR EOF while parsing an object at line 1 column 1"},
      {R"({"Zeros" null})", "ERR expected `:` at line 1 column 10"},
      {R"({"Zeros":null)", "ERR EOF while parsing an object at line 1 column 13"},
      {"5", "ERR expected value at line 1 column 1"},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
  });
  // `Legacy` carries a number that must fit 16 bits: 1252 does, 70000 exceeds 65535. The bare name
  // is a known variant lacking its number, and at the top level that error has no position.
  text_cases<Encoding>({
      {R"("Utf8Bom")", R"(OK "Utf8Bom")"},
      {R"({"Legacy":1252})", R"(OK {"Legacy":1252})"},
      {R"("Legacy")", "ERR invalid type: unit variant, expected newtype variant"},
      {R"({"Legacy":70000})", "ERR invalid value: integer `70000`, expected u16 at line 1 column 15"},
      {R"({"Legacy":-1})", "ERR invalid value: integer `-1`, expected u16 at line 1 column 12"},
      {R"({"Legacy":1.5})", "ERR invalid type: floating point `1.5`, expected u16 at line 1 column 13"},
  });
  text_cases<PanelMode>({
      {R"({"Project":0})", R"(OK {"Project":0})"},
      {R"("Project")", "ERR invalid type: unit variant, expected newtype variant"},
      {R"("Characters")", R"(OK "Characters")"},
  });
  // Inside a record the variant errors get the record's position.
  text_cases<Sample>({
      {R"({"name":"n","left":"Project"})", "ERR invalid type: unit variant, expected newtype variant at line 1 column 29"},
  });
}

TEST(RecordTree, FormsAndKinds) {
  // Errors found in a tree carry no line or column; only text that fails to parse does. Building
  // the tree has already merged repeated keys, so a second `x` replaces the first instead of being
  // refused as on the text path. The needed elements are converted before the length is checked: a
  // bad fourth element is reported as such, but a bad fifth is never looked at and only the length
  // 5 is named.
  tree_cases<Area>({
      {R"({"height":4,"width":3,"y":2,"x":1,"monitor":"m"})", kArea},
      {"[1,2,3,4]", kArea},
      {"[1,2,3]", "ERR invalid length 3, expected struct Area with 4 elements"},
      {"[1,2,3,4,5]", "ERR invalid length 5, expected fewer elements in array"},
      {"[1,2,3,4,\"x\"]", "ERR invalid length 5, expected fewer elements in array"},
      {"[1,2,3,\"x\",5]", "ERR invalid type: string \"x\", expected i32"},
      {R"("abc")", "ERR invalid type: string \"abc\", expected struct Area"},
      {"true", "ERR invalid type: boolean `true`, expected struct Area"},
      {R"({"x":1,"x":2,"y":2,"width":3,"height":4})", R"(OK {"x":2,"y":2,"width":3,"height":4})"},
      {R"({"y":2,"width":3})", "ERR missing field `x`"},
      {R"({"x":1.0,"y":2,"width":3,"height":4})", "ERR invalid type: floating point `1.0`, expected i32"},
      {R"({"x":-0,"y":2,"width":3,"height":4})", "ERR invalid type: floating point `-0.0`, expected i32"},
      {"[1,2,3,", "ERR EOF while parsing a value at line 1 column 7"},
  });
  // For surplus elements the tree path gives the real length, where the text path reports trailing
  // characters. It also sees a whole object at once, so an enumeration with no key and one with
  // two keys get the same error.
  tree_cases<Sample>({
      {"[]", "ERR invalid length 0, expected struct Sample with 12 elements"},
      {R"({"name":"n","flags":[true,false]})", "ERR invalid length 2, expected an array of length 3"},
      {R"({"name":"n","flags":[true,false,true,true]})", "ERR invalid length 4, expected fewer elements in array"},
      {R"({"name":"n","flags":{}})", "ERR invalid type: map, expected an array of length 3"},
      {R"({"name":"n","pair":["ab","c"]})", "ERR invalid value: string \"ab\", expected a character"},
      {R"({"name":"n","styles":[[0,null,1,2,3]]})", "ERR invalid length 5, expected fewer elements in array"},
      {R"({"name":"n","by_name":null})", "ERR invalid type: null, expected a map"},
      {R"({"name":"n","by_name":{"a":5.0}})", "ERR invalid type: floating point `5.0`, expected u8"},
      {R"({"name":"n","paths":["/b","/a","/b"],"by_id":{"3":"x"}})",
       R"~(OK {"name":"n","note":null,"flags":[false,false,false],"pair":["(",")"],"styles":[],"by_id":{"3":"x"},"by_name":{},"paths":["/a","/b"],"count":7,"leading":"None","left":"None","mode":0})~"},
      {R"({"name":"n","leading":{}})", "ERR invalid value: map, expected map with a single key"},
      {R"({"name":"n","leading":{"Zeros":null,"Spaces":null}})", "ERR invalid value: map, expected map with a single key"},
      {R"({"name":"n","leading":{"Zeros":false}})", "ERR invalid type: boolean `false`, expected unit"},
      {R"({"name":"n","leading":5})", "ERR invalid type: integer `5`, expected string or map"},
      {R"({"name":"n","leading":"ZEROS"})", "ERR unknown variant `ZEROS`, expected one of `None`, `Zeros`, `Spaces`"},
      {R"({"name":"n","left":{"Project":-1}})", "ERR invalid value: integer `-1`, expected usize"},
      {R"({"name":"n","left":{"Project":null}})", "ERR invalid type: null, expected usize"},
      {R"({"name":"n","left":"Project"})", "ERR invalid type: unit variant, expected newtype variant"},
  });
}

TEST(RecordTree, SavedModeTriesBooleanThenByte) {
  struct M {
    const char* input;
    int expected;  // -1: refused
  };
  // A boolean becomes 0 or 1, and the bytes 0 and 2 stay as they are, but 7 and 255 both read as
  // 1. Whatever fits neither kind is refused with one common text: 256 is no byte, and 2.0 is a
  // floating point number although its value is whole.
  for (auto [input, expected] : std::vector<M>{{"true", 1}, {"false", 0}, {"0", 0}, {"2", 2}, {"7", 1}, {"255", 1},
                                               {"256", -1}, {"2.0", -1}, {"\"2\"", -1}, {"-1", -1}, {"null", -1}}) {
    // `std::get` throws if the input did not parse, so each input here must be valid JSON.
    auto read = read_json_value<uint8_t, SavedModeKind>(std::get<JsonValue>(parse_json(input)));
    if (expected < 0) {
      ASSERT_FALSE(read.ok()) << input;
      EXPECT_EQ(read.error().display(), "data did not match any variant of untagged enum SavedMode");
    } else {
      ASSERT_TRUE(read.ok()) << input;
      EXPECT_EQ(read.value(), expected) << input;
    }
  }
}

TEST(RecordWrite, PrettyAndTreeForms) {
  Placement p{{-1920, -8, 800, 600}, true};
  // Text keeps the table's order, indents by two spaces and ends without a newline. The tree form
  // below sorts its keys instead, so the same record gives two different key orders.
  EXPECT_EQ(write_json_text(p, true).value(),
            "{\n  \"normal\": {\n    \"x\": -1920,\n    \"y\": -8,\n    \"width\": 800,\n    \"height\": 600\n  },\n"
            "  \"maximized\": true\n}");
  // The tree holds keys in byte order.
  EXPECT_EQ(write_json(to_json_value(p).value()),
            R"({"maximized":true,"normal":{"height":600,"width":800,"x":-1920,"y":-8}})");
  Sample s;
  s.left = PanelMode{PanelModeKind::Project, 3};
  // One character that JSON must escape and one beyond 16 bits, which is written as its four UTF-8
  // bytes rather than as a pair of escapes.
  s.pair = {U'\0', U'\U0001F600'};
  auto tree = to_json_value(s).value();
  EXPECT_EQ(write_json(tree.as_object().at("left")), R"({"Project":3})");
  EXPECT_EQ(write_json(tree.as_object().at("pair")), "[\"\\u0000\",\"\xf0\x9f\x98\x80\"]");
  // The 22 characters end inside the second key, just enough to show that an unset `note` is still
  // written, right after `name`.
  EXPECT_EQ(write_json_text(Sample{}, true).value().substr(0, 22), "{\n  \"name\": \"\",\n  \"not");
}

TEST(RecordWrite, WriteThenReadIsTheIdentity) {
  // Every byte value a UTF-8 text can hold: all ASCII (controls, quote,
  // backslash, DEL) and the edges of each multi-byte length.
  std::string all;
  for (int c = 0; c < 0x80; ++c) all += static_cast<char>(c);
  // 0x80 and 0x7FF bound the two-byte forms, 0x800 and 0xFFFF the three-byte ones, 0x10000 and
  // 0x10FFFF the four-byte ones. 0xD7FF and 0xE000 are the neighbours of the surrogates, which
  // UTF-8 cannot hold.
  for (char32_t c : {0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFEu, 0xFFFFu, 0x10000u, 0x10FFFFu})
    append_utf8(all, c);
  Sample s;
  s.name = all;
  s.note = all;
  s.by_name[all] = 9;
  // `all` begins with the zero byte, and substr(1) leaves just that one out.
  s.paths = {"/tmp/" + all.substr(1)};
  s.pair = {U'\x1f', U'\U0010FFFF'};
  s.styles = {{1, std::nullopt, 0xFFFFFFFFu, 255}};
  s.by_id = {{0, ""}, {4294967295u, all}};
  s.leading = Leading::Spaces;
  // The largest 64-bit value: a detour through a double would round it, and the comparison would
  // fail.
  s.left = PanelMode{PanelModeKind::Project, UINT64_MAX};
  // 2 reads back as itself. A byte such as 7 would not, since it is read as 1.
  s.mode = 2;
  for (bool pretty : {false, true}) {
    auto text = write_json_text(s, pretty);
    ASSERT_TRUE(text.ok());
    auto back = read_json_text<Sample>(text.value());
    ASSERT_TRUE(back.ok()) << back.error().display();
    // Compares every field through the defaulted operator==, so a field added to `Sample` is
    // covered without a change here, provided the table lists it.
    EXPECT_EQ(back.value(), s);
    auto tree = read_json_value<Sample>(to_json_value(s).value());
    ASSERT_TRUE(tree.ok()) << tree.error().display();
    EXPECT_EQ(tree.value(), s);
  }
}

TEST(RecordWrite, PathsThatAreNotUtf8GoBackToTheirBytes) {
  struct Case {
    // Cases with a zero byte pass an explicit length, because a plain literal would end at that
    // byte.
    std::string native;
    std::string written;  // the JSON value as written
  } cases[] = {
      {"/home/ana/notas.txt", R"("/home/ana/notas.txt")"},
      {"/tmp/\xc3\xa9 100%", "\"/tmp/\xc3\xa9 100%\""},  // valid UTF-8 stays as it is, % too
      {"/tmp/b\xff.txt", R"({"bytes":"/tmp/b%FF.txt"})"},
      {"/tmp/\xc3", R"({"bytes":"/tmp/%C3"})"},
      {"/tmp/50%\xfe", R"({"bytes":"/tmp/50%25%FE"})"},
      {"/o/\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", R"({"bytes":"/o/%C0%AF%ED%A0%80%F4%90%80%80"})"},
      {"/l/\xe2\x82\xac\xe2\x82", "{\"bytes\":\"/l/\xe2\x82\xac%E2%82\"}"},
      {std::string("\0/x", 3), R"("\u0000/x")"},  // a text, whatever it begins with, is a string
      {std::string("/a\0b", 4), R"("/a\u0000b")"},
      {std::string("\0/x\xff", 4), R"({"bytes":"\u0000/x%FF"})"},
  };
  // A path that is valid UTF-8 is written as a string. Otherwise it becomes an object whose
  // `bytes` text escapes just the invalid bytes, and also the percent sign, so that decoding is
  // unambiguous: 50% followed by FE gives 50%25%FE. Valid characters beside a broken sequence stay
  // readable, as in the case with the euro sign and its truncated copy. Overlong forms, surrogates
  // and values above 0x10FFFF count as invalid.
  for (const Case& c : cases) {
    Sample s;
    s.paths = {std::filesystem::path(c.native)};
    auto text = write_json_text(s);
    ASSERT_TRUE(text.ok()) << c.native;
    // The search text has no spaces, so it relies on the compact form that is written when
    // `pretty` is not given.
    EXPECT_NE(text->find("\"paths\":[" + c.written + "]"), std::string::npos) << *text;
    auto back = read_json_text<Sample>(*text);
    ASSERT_TRUE(back.ok()) << back.error().display();
    EXPECT_EQ(back.value().paths, s.paths) << c.native;
    auto tree = to_json_value(s);
    ASSERT_TRUE(tree.ok());
    auto from_tree = read_json_value<Sample>(tree.value());
    ASSERT_TRUE(from_tree.ok());
    EXPECT_EQ(from_tree.value().paths, s.paths) << c.native;
  }
}

TEST(RecordWrite, AnEntryThatCannotBeWrittenIsLeftOutOfItsListOrMap) {
  Sample s;
  s.name = "kept";
  // In `by_id` the bad byte is in a value, in `by_name` below it is in a key. Either way the whole
  // entry goes and its neighbours stay.
  s.by_id = {{1, "uno"}, {2, "dos\xff"}, {3, "tres"}};
  s.by_name = {{"a", 1}, {"b\xff", 2}};
  s.note = "n";
  for (bool tree : {false, true}) {
    // Must exist before the write, since it is not passed to it and counts what is dropped while
    // it is alive. A fresh one in each pass starts from zero, so both passes expect 2: one entry
    // from each map.
    DroppedEntries dropped;
    std::string text = tree ? write_json(to_json_value(s).value()) : write_json_text(s).value();
    EXPECT_EQ(dropped.count(), 2u);
    auto back = read_json_text<Sample>(text);
    ASSERT_TRUE(back.ok()) << back.error().display();
    EXPECT_EQ(back.value().by_id, (std::map<uint32_t, std::string>{{1, "uno"}, {3, "tres"}}));
    EXPECT_EQ(back.value().by_name, (std::map<std::string, uint8_t>{{"a", 1}}));
    EXPECT_EQ(back.value().name, "kept");
  }
  // Outside every list and map nothing can be left out: the write fails.
  Sample bad;
  bad.name = "a\xff";
  EXPECT_FALSE(write_json_text(bad).ok());
  EXPECT_FALSE(to_json_value(bad).ok());
}
