// The lexer "objc" on small in-memory documents: styles and fold levels.
#include <gtest/gtest.h>

#include <random>

#include "src/udl_lex.h"
#include "src/udl_objc_lexer.h"

namespace pellucor {
namespace {

// Holds a lexer with small fixed word lists and a document, and styles and folds the whole text in
// the constructor, so a test only has to read the results.
struct Fixture {
  ObjcLexer lexer;
  MemoryLexDocument doc;

  explicit Fixture(std::string text, bool fold = true) : doc(std::move(text)) {
    lexer.set_keywords(0, "if else return uuid int");
    lexer.set_keywords(1, "NSString");
    // These are the words accepted after a sign inside a doc comment: @param is listed, while
    // @bogus is not and gets the error style.
    lexer.set_keywords(2, "param return");
    lexer.set_keywords(3, "interface implementation end protocol");
    lexer.set_keywords(4, "nonatomic");
    if (fold) {
      lexer.set_property("fold", "1");
      lexer.set_property("fold.comment", "1");
      lexer.set_property("fold.preprocessor", "1");
      lexer.set_property("fold.compact", "0");
    }
    lexer.lex(doc, 0, doc.length(), 0);
    lexer.fold(doc, 0, doc.length());
  }
  // n counts occurrences of piece from 0, matching plain text and not tokens. A piece that is
  // absent gives -2, which is reported here so that a mistyped piece is not mistaken for a wrong
  // style.
  int style(std::string_view piece, int n = 0) const {
    int s = doc.style_of(piece, n);
    EXPECT_NE(s, -2) << "no " << piece;
    return s;
  }
  // Strips the flag bits, such as the header flag, so that levels can be compared as plain
  // numbers.
  int number(int line) const { return doc.level(line) & kFoldNumberMask; }
  bool header(int line) const { return doc.level(line) & kFoldHeader; }
};

TEST(ObjcLexer, Tokens) {
  Fixture f(
      "#import <x.h>\n"
      "@interface Foo : NSObject\n"
      "@property (nonatomic) NSString *name; // line\n"
      "/** doc @param x @bogus */\n"
      "int a = 12.5; char c = 'c'; s = @\"v\"\"q\";\n"
      "@end\n");
  EXPECT_EQ(f.style("#import <x.h>"), kObjcPreprocessor);
  EXPECT_EQ(f.style("@interface"), kObjcDirective);
  EXPECT_EQ(f.style("Foo"), kObjcIdentifier);
  EXPECT_EQ(f.style(":"), kObjcOperator);
  EXPECT_EQ(f.style("nonatomic"), kObjcQualifier);
  EXPECT_EQ(f.style("NSString"), kObjcWord2);
  EXPECT_EQ(f.style("// line"), kObjcCommentLine);
  EXPECT_EQ(f.style("@param"), kObjcDocKeyword);
  EXPECT_EQ(f.style("@bogus"), kObjcDocKeywordError);
  EXPECT_EQ(f.style("/** doc "), kObjcCommentDoc);
  // Occurrence 0 of "int" lies inside "@interface", so the keyword is number 1.
  EXPECT_EQ(f.style("int", 1), kObjcWord);
  EXPECT_EQ(f.style("12.5"), kObjcNumber);
  EXPECT_EQ(f.style("'c'"), kObjcCharacter);
  // The doubled quote does not end a verbatim string, so both halves are one piece.
  EXPECT_EQ(f.style("@\"v\"\"q\""), kObjcVerbatim);
  EXPECT_EQ(f.style("@end"), kObjcDirective);
}

TEST(ObjcLexer, StringsRegexAndUuid) {
  Fixture f("s = \"ab\\\ncd\"; t = \"open\nx = /re\\/g/; y = a / b;\nuuid(123e4567) z\nq # no\n");
  EXPECT_EQ(f.style("cd\""), kObjcString);   // continued after the backslash
  EXPECT_EQ(f.style("\"open"), kObjcStringEol);
  EXPECT_EQ(f.style("/re\\/g/"), kObjcRegex);
  // The regex above already holds slashes 0 to 2, counting the escaped one, so the division sign
  // is number 3.
  EXPECT_EQ(f.style("/", 3), kObjcOperator);   // a / b
  EXPECT_EQ(f.style("uuid"), kObjcWord);
  EXPECT_EQ(f.style("("), kObjcOperator);
  EXPECT_EQ(f.style("123e4567"), kObjcUuid);
  EXPECT_EQ(f.style("z"), kObjcIdentifier);
  EXPECT_EQ(f.style("#"), kObjcDefault);  // not at the start of the line
}

TEST(ObjcLexer, Folding) {
  Fixture f(
      "@interface A\n"   // 0
      "@end\n"           // 1
      "void f() {\n"     // 2
      "  if (x) {\n"     // 3
      "  } else {\n"     // 4
      "  }\n"            // 5
      "  /* a\n"         // 6
      "  */\n"           // 7
      "}\n"              // 8
      "#if X\n"          // 9
      "#endif\n");       // 10
  const int base = kFoldBase;
  EXPECT_TRUE(f.header(0));
  EXPECT_EQ(f.number(1), base + 1);
  EXPECT_EQ(f.number(2), base);
  EXPECT_TRUE(f.header(2));
  EXPECT_EQ(f.number(3), base + 1);
  EXPECT_EQ(f.number(4), base + 1);  // "} else {" takes the outer level and folds by itself
  EXPECT_TRUE(f.header(4));
  // A line that closes a block keeps the inner level: the brace here is at base + 2, and the next
  // line starts at base + 1.
  EXPECT_EQ(f.number(5), base + 2);
  EXPECT_TRUE(f.header(6));  // a comment over two lines folds
  EXPECT_EQ(f.number(7), base + 2);
  EXPECT_EQ(f.number(8), base + 1);
  EXPECT_EQ(f.number(9), base);
  EXPECT_TRUE(f.header(9));
  EXPECT_EQ(f.number(11), base);
}

TEST(ObjcLexer, BraceInCommentCounts) {
  Fixture f("/* {\n*/\nx\n");
  EXPECT_TRUE(f.header(0));
  EXPECT_EQ(f.number(2), kFoldBase + 1);
}

// Restyling and refolding from a line start with the style before it, as the
// editor component does after an edit, equals a whole pass.
TEST(ObjcLexer, RandomEditsRestyleLikeWholePasses) {
  const char* pieces[] = {"if", " ", "\n", "\r\n", "//", "/*", "*/", "/**", "\"", "'", "\\", "(", "{", "}", "=",
                          "/", "12", "x", "#if", "#endif", "@interface", "@end", "@\"", "uuid", "\t", "@param"};
  // The fixed seed makes every run produce the same documents, so a failing round can be repeated.
  std::mt19937 rng(4321);
  auto random_text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += pieces[rng() % std::size(pieces)];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    Fixture f(random_text(40));
    int64_t at = static_cast<int64_t>(rng() % static_cast<unsigned>(f.doc.length() + 1));
    f.doc.edit(at, 0, random_text(3));
    int64_t start = f.doc.line_start(f.doc.line_of(at));
    // The style of the character before the line start is what tells the lexer that it resumes
    // inside, say, an open comment; at the start of the document there is none, so 0 is passed.
    f.lexer.lex(f.doc, start, f.doc.length() - start, start > 0 ? f.doc.style_at(start - 1) : 0);
    f.lexer.fold(f.doc, start, f.doc.length() - start);
    // A new fixture on the edited text does the full pass that serves as the expected result for
    // both styles and levels.
    Fixture whole(f.doc.text());
    ASSERT_EQ(f.doc.styles(), whole.doc.styles()) << f.doc.text();
    for (int i = 0; i < f.doc.line_count(); ++i)
      ASSERT_EQ(f.doc.level(i), whole.doc.level(i)) << f.doc.text() << " line " << i;
  }
}

TEST(ObjcLexer, NoFoldWithoutProperty) {
  Fixture f("a {\n}\n", false);
  // The whole level is compared, so this also shows that the open brace sets no header flag
  // although fold() was called.
  EXPECT_EQ(f.doc.level(0), kFoldBase);
}

}  // namespace
}  // namespace pellucor
