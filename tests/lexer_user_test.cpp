// The lexer "user" on small in-memory documents: styles, nesting, folding and
// incremental restyling.
#include <gtest/gtest.h>

#include <random>

#include "src/markdown_languages.h"
#include "src/udl_lex.h"
#include "src/udl_user_lexer.h"
#include "src/user_language.h"

namespace pellucor {
namespace {

// A document and a lexer configured from a definition, as a view would be.
struct Fixture {
  UserLexer lexer;
  MemoryLexDocument doc;

  Fixture(const UserLanguage& lang, std::string text) : doc(std::move(text)) {
    configure_user_lexer(lexer, lang);
    lex_all();
  }
  void lex_all() { lexer.lex(doc, 0, doc.length()); }
  void lex_from(int64_t pos) { lexer.lex(doc, pos, doc.length() - pos); }

  int style(std::string_view piece, int n = 0) const {
    int s = doc.style_of(piece, n);
    EXPECT_NE(s, -2) << "no " << piece;
    return s;
  }
  int level(int line) const { return doc.level(line); }
  int number(int line) const { return doc.level(line) & 0xFFFF; }
};

UserLanguage base_language() {
  UserLanguage l = empty_user_language("Test");
  l.keywords["Comments"] = "00// 01\\ 02 03/* 04*/";
  l.keywords["Delimiters"] = "00\" 01\\ 02\" 03( 05)";
  l.keywords["Operators1"] = "; = +";
  l.keywords["Keywords1"] = "if else \"else if\"";
  l.keywords["Keywords2"] = "'end  do'";
  l.keywords["Folders in code1, open"] = "{";
  l.keywords["Folders in code1, close"] = "}";
  l.keywords["Folders in code2, open"] = "begin";
  l.keywords["Folders in code2, close"] = "finish";
  l.keywords["Numbers, prefix2"] = "0x";
  l.keywords["Numbers, extras1"] = "a b c d e f";
  l.keywords["Numbers, extras2"] = "$";
  l.keywords["Numbers, suffix1"] = "h";
  return l;
}

const UserLanguage& base_language_cache() {
  static const UserLanguage l = base_language();
  return l;
}

constexpr int kDefault = 0, kComment = 1, kLine = 2, kNumber = 3, kKw1 = 4, kKw2 = 5, kOp = 12, kFold1 = 13,
              kFold2 = 14, kDelim1 = 16, kDelim2 = 17, kNeutral = 24;

TEST(UserLexer, TokenListsFromProperties) {
  EXPECT_EQ(udl_tagged_list("00// 01 02 03/* 04*/", "00", 0).groups, (std::vector<UdlGroup>{{"//"}}));
  EXPECT_EQ(udl_tagged_list("00// 01 02 03/* 04*/", "01", 1).groups, (std::vector<UdlGroup>{{}}));
  EXPECT_EQ(udl_tagged_list("00// 00#", "00", 0).groups, (std::vector<UdlGroup>{{"//"}, {"#"}}));
  EXPECT_EQ(udl_tagged_list("02((EOL))", "02", 0).groups, (std::vector<UdlGroup>{{"\r\n", "\n", "\r"}}));
  EXPECT_EQ(udl_tagged_list("02EOL", "02", 0).groups, (std::vector<UdlGroup>{{"EOL"}}));
  EXPECT_EQ(udl_tagged_list("05((EOL `)) 06x", "05", 0).groups, (std::vector<UdlGroup>{{"\r\n", "\n", "\r", "`"}}));
  EXPECT_EQ(udl_group_list("< > ((a b))").groups, (std::vector<UdlGroup>{{"<", ">", "((a", "b))"}}));
  EXPECT_EQ(udl_group_list("((a b EOL))").groups, (std::vector<UdlGroup>{{"a", "b", "\r\n", "\n", "\r"}}));

  Fixture f(base_language(), "x");
  const auto& t = f.lexer.token_lists();
  EXPECT_EQ(t.delim_open[0].groups, (std::vector<UdlGroup>{{"\""}}));
  EXPECT_EQ(t.delim_escape[0].groups, (std::vector<UdlGroup>{{"\\"}}));
  EXPECT_EQ(t.delim_close[0].groups, (std::vector<UdlGroup>{{"\""}}));
  EXPECT_EQ(t.block_close.groups, (std::vector<UdlGroup>{{"*/"}}));
}

TEST(UserLexer, CodeTokens) {
  Fixture f(base_language(), "if x = 0xff; y=$12h + $12 \"a\\\"b\" 123abc // note\n/* c\nd */ else if z\n");
  EXPECT_EQ(f.style("if"), kKw1);
  EXPECT_EQ(f.style("x"), kDefault);
  EXPECT_EQ(f.style("="), kOp);
  EXPECT_EQ(f.style("0xff"), kNumber);
  EXPECT_EQ(f.style(";"), kOp);
  EXPECT_EQ(f.style("$12h"), kNumber);
  EXPECT_EQ(f.style("$12", 1), kDefault);  // extras 2 needs its suffix
  EXPECT_EQ(f.style("\"a\\\"b\""), kDelim1);
  EXPECT_EQ(f.style("123abc"), kDefault);
  EXPECT_EQ(f.style("// note\n"), kLine);
  EXPECT_EQ(f.style("/* c\nd */"), kComment);
  EXPECT_EQ(f.style("else if"), kKw1);  // the phrase wins over the single word
  EXPECT_EQ(f.style(" ", 0), kNeutral);
}

TEST(UserLexer, NumberForms) {
  struct Case {
    const char* text;
    bool number;
  };
  const Case cases[] = {{"1.5e+3", true}, {"1.5e", false}, {"1..2", false}, {"-7", true},
                        {"0xg", false},   {"0XFF", false}, {".5", true},    {"12", true}};
  for (const auto& c : cases) {
    Fixture f(base_language(), std::string(" ") + c.text + " ");
    EXPECT_EQ(f.style(c.text) == kNumber, c.number) << c.text;
  }
  auto ci = base_language();
  ci.global["caseIgnored"] = "yes";
  Fixture upper(ci, " 0XFF ");
  EXPECT_EQ(upper.style("0XFF"), kNumber);
  auto ranged = base_language();
  ranged.keywords["Numbers, range"] = "..";
  Fixture r(ranged, " 1..2 ");
  EXPECT_EQ(r.style("1..2"), kNumber);
  Fixture minus(base_language(), " 3-4 ");
  EXPECT_NE(minus.style("-4"), kNumber);

  // The decimal separator of the definition: 0 dot, 1 comma, 2 either.
  struct Sep {
    const char* setting;
    const char* text;
    bool number;
  };
  const Sep seps[] = {{"0", "1,5", false}, {"1", "1,5", true}, {"1", "1.5", false}, {"2", "1.5", true}, {"2", ",5", true}};
  for (const auto& c : seps) {
    auto l = base_language();
    l.global["decimalSeparator"] = c.setting;
    Fixture f(l, std::string(" ") + c.text + " ");
    EXPECT_EQ(f.style(c.text) == kNumber, c.number) << c.setting << " " << c.text;
  }
}

TEST(UserLexer, KeywordsPrefixAndPhrases) {
  Fixture plain(base_language(), "iffy if\nelse\n  if elseifx\n");
  EXPECT_EQ(plain.style("iffy"), kDefault);
  EXPECT_EQ(plain.style("else\n  if"), kKw1);  // white space of a double-quoted phrase includes line ends
  EXPECT_EQ(plain.style("elseifx"), kDefault);

  auto pref = base_language();
  pref.prefix["Keywords1"] = "yes";
  Fixture p(pref, "iffy x\n");
  EXPECT_EQ(p.style("iffy"), kKw1);

  Fixture single(base_language(), "end \t do end\ndo\n");
  EXPECT_EQ(single.style("end \t do"), kKw2);
  EXPECT_EQ(single.style("end", 1), kDefault);  // 0x08 stands for spaces and tabs only
}

TEST(UserLexer, NestingRegions) {
  auto l = base_language();
  l.styles["DELIMITERS2"] = {{"nesting", "2"}};  // delimiter 2 nests in itself
  Fixture f(l, "( a ( b ) c ) d\n");
  EXPECT_EQ(f.style("( a ( b ) c )"), kDelim2);
  EXPECT_EQ(f.style("d"), kDefault);
  ASSERT_EQ(f.lexer.nesting_records().size(), 4u);
  EXPECT_EQ(f.lexer.nesting_records()[1].level, 2);

  Fixture same(base_language(), "\"a\" b \"c\"\n");
  EXPECT_EQ(same.style("b"), kDefault);  // a quote closes before it could open
}

TEST(UserLexer, LineCommentRules) {
  auto pure = base_language();
  pure.global["forcePureLC"] = "1";
  Fixture f(pure, "x // y\n// z\n");
  EXPECT_NE(f.style("// y"), kLine);
  EXPECT_EQ(f.style("// z"), kLine);

  // The definition only writes 0, 1 and 2; any other value opens no line comment.
  Fixture n(base_language(), "// z\n");
  n.lexer.set_property("userDefine.forcePureLC", "3");
  n.lex_all();
  EXPECT_NE(n.style("// z"), kLine);

  Fixture cont(base_language(), "// a \\\r\nb\r\nc\n");
  EXPECT_EQ(cont.style("b"), kLine);
  EXPECT_EQ(cont.style("c"), kDefault);

  // A delimiter closed by the line end inside a line comment leaves the line
  // end to the comment, which ends too.
  auto eol = base_language();
  eol.keywords["Delimiters"] = "00< 02((EOL))";
  eol.styles["LINE COMMENTS"] = {{"nesting", "1"}};
  Fixture e(eol, "// <x\ny\n");
  EXPECT_EQ(e.style("<x"), kDelim1);
  EXPECT_EQ(e.style("y"), kDefault);
}

TEST(UserLexer, PreinstalledMarkdown) {
  Fixture f(parse_markdown_definitions().front().second,
            "# Title\n\nSome **bold** and *it*, `code` <!-- c -->\n[link](http://x.y) a # b\n");
  EXPECT_EQ(f.style("# Title\n"), kLine);  // a heading is a line comment at the line start
  EXPECT_EQ(f.style("**bold**"), 19);       // delimiter 4
  EXPECT_EQ(f.style("*it*"), 20);
  EXPECT_EQ(f.style("`code`"), 17);
  EXPECT_EQ(f.style("<!-- c -->"), kComment);
  EXPECT_EQ(f.style("[link]"), kDelim1);
  EXPECT_EQ(f.style("(http://x.y)"), kKw1);  // prefix keyword
  EXPECT_NE(f.style("# b"), kLine);          // not the first visible character
}

TEST(UserLexer, NonAsciiTokens) {
  auto l = base_language();
  l.keywords["Operators1"] = "→";
  l.keywords["Delimiters"] = "00« 02»";
  Fixture f(l, "a→b «día» ñ\n");
  EXPECT_EQ(f.style("→"), kOp);
  EXPECT_EQ(f.style("«día»"), kDelim1);
  EXPECT_EQ(f.style("ñ"), kDefault);
}

TEST(UserLexer, WordAtDocumentEnd) {
  Fixture f(base_language(), "x if");
  EXPECT_EQ(f.style("if"), kKw1);
}

TEST(UserLexer, FoldLevels) {
  Fixture f(base_language(), "a {\nb\n} else {\nc\n}\nbegin\nfinish\n");
  const int base = 0x400;
  EXPECT_EQ(f.level(0), ((base + 1) << 16) | base | 0x2000);
  EXPECT_EQ(f.number(1), base + 1);
  EXPECT_EQ(f.level(2), ((base + 1) << 16) | base | 0x2000);  // "} else {" folds by itself
  EXPECT_EQ(f.level(4), (base << 16) | (base + 1));
  EXPECT_EQ(f.level(5), ((base + 1) << 16) | base | 0x2000);
  EXPECT_EQ(f.style("begin"), kFold2);
  EXPECT_EQ(f.style("{"), kFold1);
}

TEST(UserLexer, CommentLinesFold) {
  auto l = base_language();
  l.global["allowFoldOfComments"] = "yes";
  Fixture f(l, "// a\n// b\n// c\nx\n");
  const int base = 0x400;
  EXPECT_EQ(f.level(0), ((base + 1) << 16) | base | 0x8000 | 0x2000);
  EXPECT_EQ(f.level(1) & 0xFFF, base + 1);
  EXPECT_EQ(f.level(2) >> 16, base);
  EXPECT_EQ(f.level(3), (base << 16) | base);
}

// Runs of plain bytes in words, regions and white space are passed at once:
// every byte that could start a token, a number or a keyword still counts,
// and the line an escape moves onto is still seen as holding text.
TEST(UserLexer, PlainRunsKeepTokensNumbersAndKeywords) {
  auto numbers = base_language();
  numbers.styles["DELIMITERS1"] = {{"nesting", std::to_string(0x4000000 | 0x400 | 0x1000000)}};
  auto ignored = base_language();
  ignored.global["caseIgnored"] = "yes";
  struct Case {
    const UserLanguage* language;
    const char* text;
    const char* piece;
    int n, style;
  };
  const Case cases[] = {
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "12", 1, kNumber},   // a number after white space in a region
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "0xff", 0, kNumber},
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "3", 0, kNumber},  // after a nested operator
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "+", 0, kOp},
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "if", 0, kKw1},       // a keyword nested in the region
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "=", 0, kOp},
      {&numbers, "\"ab12 12 0xff +3 if=x\"\n", "ab", 0, kDelim1},
      {&base_language_cache(), "abc;def\tif \t\t x=1\n", ";", 0, kOp},  // an operator inside a word
      {&base_language_cache(), "abc;def\tif \t\t x=1\n", "if", 0, kKw1},
      {&base_language_cache(), "abc;def\tif \t\t x=1\n", "1", 0, kNumber},
      {&base_language_cache(), "word\"in\" x\n", "\"in\"", 0, kDelim1},  // a delimiter opening inside a word
      {&ignored, " If iF IF x\n", "If", 0, kKw1},                        // keyword first bytes in either case
      {&ignored, " If iF IF x\n", "iF", 0, kKw1},
      {&ignored, " If iF IF x\n", "IF", 0, kKw1},
  };
  for (const Case& c : cases) {
    Fixture f(*c.language, c.text);
    EXPECT_EQ(f.style(c.piece, c.n), c.style) << c.text << " / " << c.piece;
  }

  // An escaped line end carries the string onto a line of plain bytes: that
  // line holds text, so compact folding does not mark it white.
  auto compact = base_language();
  compact.global["foldCompact"] = "yes";
  Fixture escaped(compact, "\"a\\\nbc\nd\"\n\n");
  EXPECT_EQ(escaped.style("bc"), kDelim1);
  EXPECT_EQ(escaped.level(1) & 0x1000, 0);
  EXPECT_EQ(escaped.level(2) & 0x1000, 0);
  EXPECT_NE(escaped.level(4) & 0x1000, 0);
}

TEST(UserLexer, RestartKeepsNestedRegionsAndLevels) {
  auto l = base_language();
  l.keywords["Delimiters"] = "00\" 02\" 03( 05) 06[ 08]";
  l.styles["DELIMITERS2"] = {{"nesting", "7"}};
  l.styles["DELIMITERS3"] = {{"nesting", "7"}};
  std::string text = "{\n( a [ b \"c\nd\ne\" f ] g )\nh\n}\n";
  Fixture f(l, text);
  std::vector<char> full_styles = f.doc.styles();
  std::vector<int> full_levels;
  for (int i = 0; i < f.doc.line_count(); ++i) full_levels.push_back(f.level(i));
  EXPECT_EQ(f.style("d"), 16);

  // Restyle from the line inside the innermost region: same result.
  int64_t line3 = f.doc.line_start(3);
  f.doc.edit(line3, 1, "E");
  f.lex_from(line3);
  Fixture whole(l, f.doc.text());
  EXPECT_EQ(f.doc.styles(), whole.doc.styles());
  for (int i = 0; i < f.doc.line_count(); ++i) EXPECT_EQ(f.level(i), whole.level(i)) << i;
  EXPECT_EQ(f.style("E"), 16);
}

// Restyling from any line gives what styling the whole document gives.
TEST(UserLexer, RestartFromEveryLineMatchesWholeStyling) {
  auto folding = base_language();
  folding.global["allowFoldOfComments"] = "yes";
  folding.global["foldCompact"] = "yes";
  folding.styles["COMMENTS"] = {{"nesting", "65536"}};  // keywords 7 inside block comments
  const std::pair<UserLanguage, std::string> cases[] = {
      {folding, "a {\n// one\n// two\n\n// three\nb\n/* x\n else if \n*/ }\n// c \\\nd\n\"s\n t\"\n"},
      {base_language(), "if {\n( a\n  \"b\n  \" ) else\n if\n}\n"},
  };
  for (const auto& [lang, text] : cases) {
    Fixture whole(lang, text);
    for (int line = 1; line < whole.doc.line_count(); ++line) {
      Fixture f(lang, text);
      f.lex_from(f.doc.line_start(line));
      EXPECT_EQ(f.doc.styles(), whole.doc.styles()) << "from line " << line;
      for (int i = 0; i < f.doc.line_count(); ++i) EXPECT_EQ(f.level(i), whole.level(i)) << "from line " << line << ", line " << i;
    }
  }
}

// Documents put together from the definition's tokens at random, edited at a
// random place and restyled from there, equal a fresh whole pass.
TEST(UserLexer, RandomEditsRestyleLikeWholePasses) {
  auto lang = base_language();
  lang.global["allowFoldOfComments"] = "yes";
  lang.styles["DELIMITERS2"] = {{"nesting", "67110915"}};  // delimiters 1, 2, block and line comments, numbers
  lang.styles["COMMENTS"] = {{"nesting", "2"}};
  const char* pieces[] = {"if", "else", " ", "\n", "\r\n", "//", "/*", "*/", "\"", "\\", "(", ")", "{", "}",
                          "=", ";", "12", "0x1f", "x", "begin", "finish", "end", "do", "\t", "$3h", "1.5e+2"};
  std::mt19937 rng(12345);
  auto random_text = [&](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += pieces[rng() % std::size(pieces)];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    Fixture f(lang, random_text(40));
    int64_t at = static_cast<int64_t>(rng() % static_cast<unsigned>(f.doc.length() + 1));
    std::string inserted = random_text(3);
    f.doc.edit(at, 0, inserted);
    f.lex_from(at);
    Fixture whole(lang, f.doc.text());
    ASSERT_EQ(f.doc.styles(), whole.doc.styles()) << f.doc.text();
    for (int i = 0; i < f.doc.line_count(); ++i) ASSERT_EQ(f.level(i), whole.level(i)) << f.doc.text() << " line " << i;
  }
}

TEST(UserLexer, FirstColouringAwayFromStartHasNoTokenLists) {
  UserLexer lexer;
  configure_user_lexer(lexer, base_language());
  MemoryLexDocument doc("a\n// b\n");
  lexer.lex(doc, 2, doc.length() - 2);
  EXPECT_TRUE(lexer.token_lists().line_open.groups.empty());
  lexer.lex(doc, 0, doc.length());
  EXPECT_FALSE(lexer.token_lists().line_open.groups.empty());
}

}  // namespace
}  // namespace pellucor
