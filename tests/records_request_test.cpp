// The JSON form of the open request of a second process: a strict record
// written compact with all eleven keys in declaration order.
#include <gtest/gtest.h>

#include "src/instance.h"
#include "tests/records_test_cases.h"

using namespace pellucor;
using record_tests::text_cases;

namespace {
// Checks which requests are accepted, which error each faulty one gives, and the exact text
// written. Nullable fields may be absent or null and read the same, so differing inputs share this
// one output; `paths` and the four booleans must be present. The second test writes a partly
// filled request and reads it back.
const std::string kAllNone =
    R"(OK {"plugin_message":null,"paths":[],"readonly":false,"monitor":false,"workspace":false,"session":false,"lang":null,"udl":null,"line":null,"column":null,"position":null})";
}

TEST(RequestRecord, Reading) {
  // An unknown key is refused as soon as its name is read, here at column 68, before the missing
  // `session` is noticed. A list needs all 11 elements: ten fail at the closing bracket, and a
  // twelfth is reported as trailing characters.
  text_cases<Request>({
      {R"({"paths":[],"readonly":false,"monitor":false,"workspace":false,"session":false})", kAllNone},
      {R"({"session":false,"workspace":false,"monitor":false,"readonly":false,"paths":[],"plugin_message":null,"line":null})",
       kAllNone},
      {R"([null,[],false,false,false,false,null,null,null,null,null])", kAllNone},
      {R"([null,[],false,false,false,false,null,null,null,null])",
       "ERR invalid length 10, expected struct Request with 11 elements at line 1 column 53"},
      {R"([null,[],false,false,false,false,null,null,null,null,null,1])", "ERR trailing characters at line 1 column 59"},
      {R"({"paths":[],"readonly":false,"monitor":false,"workspace":false,"tab":1})",
       "ERR unknown field `tab`, expected one of `plugin_message`, `paths`, `readonly`, `monitor`, `workspace`, "
       "`session`, `lang`, `udl`, `line`, `column`, `position` at line 1 column 68"},
      {R"({"paths":[],"readonly":false,"monitor":false,"workspace":false})",
       "ERR missing field `session` at line 1 column 63"},
      {R"({"paths":[1],"readonly":false,"monitor":false,"workspace":false,"session":false})",
       "ERR invalid type: integer `1`, expected path string at line 1 column 11"},
      {R"({"paths":[],"readonly":false,"monitor":false,"workspace":false,"session":false,"line":-1})",
       "ERR invalid value: integer `-1`, expected usize at line 1 column 88"},
  });
}

TEST(RequestRecord, WrittenCompactInDeclarationOrder) {
  Request r;
  // The quotes in the second path must come out escaped, while the space in the first stays as it
  // is.
  r.paths = {"/home/u/a b.txt", "/tmp/\"q\""};
  r.readonly = true;
  r.lang = "python";
  r.line = 12;
  auto text = write_json_text(r);
  ASSERT_TRUE(text.ok());
  // Fields left unset still appear, as null or false, so a new or moved field changes this text.
  EXPECT_EQ(text.value(),
            R"({"plugin_message":null,"paths":["/home/u/a b.txt","/tmp/\"q\""],"readonly":true,"monitor":false,)"
            R"("workspace":false,"session":false,"lang":"python","udl":null,"line":12,"column":null,"position":null})");
  auto back = read_json_text<Request>(text.value());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), r);
}
