/*
 * Checks how fill puts numbered arguments into a pattern, in plain strings and in both languages
 * of a Text, and that an unknown embedded name gives an empty result.
 */
#include "src/text.h"

#include <gtest/gtest.h>

#include "src/embedded.h"

namespace pellucor {
namespace {

TEST(Fill, NumberedArguments) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> args;
    const char* expected;
  };
  // Numbers count from 1, and a placeholder without a matching argument stays as written, as {0}
  // and {3} do here. Inserted text is not scanned again: an argument that is itself "{2}" comes
  // out unchanged.
  const Case cases[] = {
      {"at line {1} column {2}", {"3", "14"}, "at line 3 column 14"},
      {"{2} before {1}", {"a", "b"}, "b before a"},
      {"{1}{1}", {"x"}, "xx"},
      {"missing {3}", {"a"}, "missing {3}"},
      {"not a number {x} {}", {"a"}, "not a number {x} {}"},
      {"{0}", {"a"}, "{0}"},
      {"unclosed {1", {"a"}, "unclosed {1"},
      {"{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
      {"arg holding {2}: {1}", {"{2}", "b"}, "arg holding b: {2}"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(Fill, BothLanguages) {
  Text t = fill(Text{"línea {1}", "line {1}"}, {"7"});
  EXPECT_EQ(t.pick(true), "línea 7");
  EXPECT_EQ(t.pick(false), "line 7");
  EXPECT_EQ(spanish_only("Ruta inválida.").pick(false), "Ruta inválida.");
}

TEST(Embedded, UnknownNameIsAbsent) { EXPECT_FALSE(embedded_file("no/such/file").has_value()); }

}  // namespace
}  // namespace pellucor
