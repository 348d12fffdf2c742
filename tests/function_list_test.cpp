/*
 * Checks that function-list rules, given as XML, turn source text into the expected rows of
 * classes and functions. A rule is parsed first and then run over a text; the resulting tree is
 * flattened by `outline` into one comma-separated string, so a whole result is compared in one
 * expectation. The first tests take the built-in rules, looked up by key, and the next ones small
 * rules built by `rule`, which pin down errors, comments, class ranges and limits. The last tests
 * run the same parser on both engines and require equal rows or equal error messages.
 */
#include "src/function_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "src/languages.h"

namespace pellucor {
namespace {

// Binary mode keeps the line ends as they are on disk, so byte offsets into the text stay true. A
// file that cannot be opened gives an empty string, which shows up as an outline that does not
// match.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/languages/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The tree as text: class rows plain, functions "name" at depth 1, "  name" at depth 2.
std::string outline(const FunctionTree& tree) {
  std::string out;
  for (const auto& row : tree) {
    if (!out.empty()) out += ",";
    // A row without a position is a class row and goes in brackets; a row at depth 2 gets a
    // leading dot. A class A with a method one, followed by a free function last, reads
    // "[A],.one,last".
    if (!row.position) out += "[" + row.name + "]";
    else out += (row.depth == 2 ? "." : "") + row.name;
  }
  return out;
}

// An error in the rule comes back through the same result as an error of the run, so a caller that
// expects a run to fail must also compare the message.
Result<FunctionTree> run_rule(const std::string& xml, std::string_view text) {
  auto parser = parse_function_parser(xml);
  if (!parser) return parser.error();
  return run_function_parser(*parser, text);
}

// The body and the attributes are pasted in unescaped, so an expression must already be valid
// inside an XML attribute. The id is needed: RuleErrors shows that a parser element without one is
// treated as no parser at all.
std::string rule(const std::string& body, const std::string& parser_attrs = "") {
  return "<ZavuzevPlus><functionList><parser id=\"t\" " + parser_attrs + ">" + body +
         "</parser></functionList></ZavuzevPlus>";
}

TEST(FunctionListRules, EveryShippedRuleParses) {
  auto keys = builtin_function_parser_keys();
  // An exact count, so adding or removing a built-in rule means changing this number too.
  EXPECT_EQ(keys.size(), 47u);
  size_t with_classes = 0;
  for (const auto& key : keys) {
    auto parser = builtin_function_parser(key);
    ASSERT_TRUE(parser.has_value()) << key;
    // Two layers are checked in order: the optional says whether the key is known, and the result
    // inside it says whether its rule parsed. Reading the second is valid only once the first
    // holds.
    ASSERT_TRUE(*parser) << key << ": " << parser->text().es;
    if ((*parser)->class_rule) ++with_classes;
    // Empty text is valid input: the run succeeds and yields no rows.
    auto empty = run_function_parser(parser->value(), "");
    ASSERT_TRUE(empty) << key;
    EXPECT_TRUE(empty->empty());
  }
  EXPECT_GE(with_classes, 9u);
  // Keys may hold spaces and capitals.
  EXPECT_TRUE(builtin_function_parser("UniVerse BASIC").has_value());
  EXPECT_TRUE(builtin_function_parser("KRL").has_value());
  EXPECT_FALSE(builtin_function_parser("markdown").has_value());
  EXPECT_FALSE(builtin_function_parser("go").has_value());  // no rule of ours for it
}

TEST(FunctionListRules, MajorLanguagesFindTheirClassesAndFunctions) {
  struct Case { const char* file; const char* outline; };
  const Case cases[] = {
      {"sample.c", "add,long_name,main"},
      {"sample.cpp", "[Shape],.~Shape,.area,.name,.perimeter,[Point],.Point,helper"},
      // The forms ctags finds: qualified parameter and return types, operators,
      // specifiers, templates, trailing return types, out-of-class members,
      // function pointer parameters, comments before the body, initialiser
      // lists with literals, comments and braces; no call inside a condition.
      {"forms.cpp",
       "plain,takes_qualified,wide_result,twice,names_of,pointer_result,[Shape],.Shape,.~Shape,.sides,.area,"
       ".make_square,.operator==,[Point],.moved,.sum,geometry_user,trailing,main,opener,quote,after_literals,"
       "glued_result,with_callback,commented_brace,conditions,[Lexer],.Lexer,.last"},
      {"sample.py", "top_level,[Greeter],.__init__,.greet,after_class"},
      {"Sample.java", "[Sample],.Sample,.names,.tick"},
      {"sample.js", "plain,arrow,loader,[Widget],.constructor,.render,.create"},
      {"sample.php", "helper,[Repo],.find,.build"},
      {"sample.cs", "[Account],.Account,.Deposit,.ToString,[Money],.Zero"},
      {"sample.rs", "[Stack],.new,.push,.fmt,main"},
  };
  for (const auto& c : cases) {
    // The rule is reached through the file name: the name selects a language, and the language's
    // name is the key of the parser. A change in either mapping can therefore fail this test, even
    // with the rule untouched.
    const Language& lang = language_for_file_name(c.file);
    auto parser = builtin_function_parser(lang.name);
    ASSERT_TRUE(parser.has_value() && *parser) << c.file;
    auto tree = run_function_parser(parser->value(), fixture(c.file));
    ASSERT_TRUE(tree) << c.file << ": " << tree.text().es;
    EXPECT_EQ(outline(*tree), c.outline) << c.file;
  }
}

TEST(FunctionListRules, CppHeadersAtTheirEdges) {
  // types that end in ">" with no space after, keywords (in any case) that
  // look like calls, "template" as a prefix of a name, and initialiser lists
  // with braces after a word, after a line comment and across lines
  struct Case { const char* text; const char* outline; };
  // The keyword row shows that whole words are compared: if, return, defined, IF, Case and sizeof
  // are dropped, while double, do_it and forx stay although they begin with do or for. In the rows
  // with initialiser lists, braces such as b{2} or the one after a line comment must not be taken
  // for the body.
  const Case cases[] = {
      {"std::vector<std::pair<int,int>>k() {}\n", "k"},
      {"a<b> >c() {}\nx>y z(){}\n", "c,z"},
      {"TEMPLATE<int>\nint q() {}\ntemplate_ r() {}\n", "q,r"},
      {"if (x) {}\nreturn(x){}\ndefined (y) {}\ndouble(z){}\ndo_it(){}\nIF(a){}\nCase (b) {}\nsizeof\t(c){}\nforx(){}\n",
       "double,do_it,forx"},
      {"int f() : b{2}, c<3>{4} // z>{q}\n {}\n", "f"},
      {"A::A() : a(1) // x{\n it's }\n {\n}\n", "[A],.A"},
      {"D::D() : v{1}, w>{2} , x /**/{3}, y //{\n{}\n", "[D],.D"},
      {"class K {\n  K() : a(1) // c{\n  {}\n  int f() const {}\n  while (1) {}\n};\n", "[K],.K,.f"},
  };
  // Parsed once, outside the loop, and run over each text in turn.
  auto parser = builtin_function_parser("cpp");
  ASSERT_TRUE(parser && *parser);
  for (const auto& c : cases) {
    auto tree = run_function_parser(parser->value(), c.text);
    ASSERT_TRUE(tree) << c.text;
    EXPECT_EQ(outline(*tree), c.outline) << c.text;
  }
}

TEST(FunctionListRules, PositionsPointAtTheName) {
  std::string text = fixture("sample.py");
  auto parser = builtin_function_parser("python");
  auto tree = run_function_parser(parser->value(), text);
  ASSERT_TRUE(tree);
  // A position is a byte offset into the whole text, not into a line or a stretch between
  // comments, so cutting out as many bytes as the name has must give the name back. Class rows
  // have no position and are passed over.
  for (const auto& row : *tree)
    if (row.position) EXPECT_EQ(text.substr(*row.position, row.name.size()), row.name);
}

TEST(FunctionListParser, RuleErrors) {
  struct Case { std::string xml; std::string message; };
  // Different causes share a message: an empty class expression reads like an empty function
  // expression, and a missing id or a foreign root element both read as a missing parser.
  const Case cases[] = {
      {rule(""), "Faltan las reglas para la lista de funciones."},
      {rule("<classRange mainExpr=\"class\"/>"), "Faltan los métodos."},
      {rule("<function mainExpr=\"\"/>"), "Expresión de función vacía."},
      {rule("<classRange mainExpr=\"\"><function mainExpr=\"x\"/></classRange>"), "Expresión de función vacía."},
      {"<ZavuzevPlus><functionList><parser><function mainExpr=\"x\"/></parser></functionList></ZavuzevPlus>",
       "Falta el analizador de funciones."},
      {"<Other><functionList><parser id=\"t\"><function mainExpr=\"x\"/></parser></functionList></Other>",
       "Falta el analizador de funciones."},
  };
  for (const auto& c : cases) {
    auto p = parse_function_parser(c.xml);
    ASSERT_FALSE(p) << c.xml;
    EXPECT_EQ(p.text().es, c.message) << c.xml;
  }
  // An expression that does not compile is refused while the rule is parsed, before it meets any
  // text.
  auto bad = parse_function_parser(rule("<function mainExpr=\"(unclosed\"/>"));
  EXPECT_FALSE(bad);
  EXPECT_FALSE(parse_function_parser("<not xml"));
}

TEST(FunctionListParser, NarrowingCommentsAndStretchEnds) {
  // an empty nameExpr is skipped; the others still narrow
  std::string r = rule(
      "<function mainExpr=\"def \\w+\\(\"><functionName><nameExpr expr=\"\"/><nameExpr expr=\" \\w+\"/>"
      "<nameExpr expr=\"\\w+\"/></functionName></function>",
      "commentExpr=\"(?s:/\\*.*?\\*/)\"");
  auto tree = run_rule(r, "def a( x\n/* def hidden( */\nDEF B(\nx");
  ASSERT_TRUE(tree) << tree.text().es;
  EXPECT_EQ(outline(*tree), "a,B");  // case-insensitive, commented one left out
  // a match ending exactly at the end of its stretch is not listed
  auto at_end = run_rule(r, "def a(\ndef b(");
  ASSERT_TRUE(at_end);
  EXPECT_EQ(outline(*at_end), "a");
  // a header that ends at the line end just before a comment is still listed
  auto before_comment = run_rule(r, "def a(\n/* x */def c( \n");
  ASSERT_TRUE(before_comment);
  EXPECT_EQ(outline(*before_comment), "a,c");
  auto label = builtin_function_parser("batch");
  // Only a colon that begins its line makes a label here: those after rem and goto are left out.
  auto labels = run_function_parser(label->value(), ":start\nrem :no\ngoto :eof\n:done\n");
  ASSERT_TRUE(labels);
  EXPECT_EQ(outline(*labels), "start,done");
}

TEST(FunctionListParser, ClassRangesWithSymbols) {
  // Inside the class range the method names are narrowed by funcNameExpr, while the free functions
  // after it use nameExpr.
  std::string r = rule(
      "<classRange mainExpr=\"class \\w+ \\{\" openSymbole=\"\\{\" closeSymbole=\"\\}\">"
      "<className><nameExpr expr=\" \\w+\"/><nameExpr expr=\"\\w+\"/></className>"
      "<function mainExpr=\"fn \\w+\"><functionName><funcNameExpr expr=\" \\w+\"/><funcNameExpr expr=\"\\w+\"/>"
      "</functionName></function></classRange>"
      "<function mainExpr=\"fn \\w+\"><functionName><nameExpr expr=\" \\w+\"/><nameExpr expr=\"\\w+\"/>"
      "</functionName></function>",
      "commentExpr=\"(?s:/\\*.*?\\*/)\"");
  // The brace inside the comment must not count. The class opens at depth 1, "fn one {" raises it
  // to 2 and its closing brace returns it to 1; counting the commented brace would end the class
  // there and make two a free function. The line end after "fn last" is needed as well, since a
  // match that ends with the text is not listed.
  const char* text =
      "fn top;\n"
      "class A { fn one { } /* } */ fn two }\n"
      "class B { fn three }\n"
      "class A { fn four }\n"
      "fn last\n";
  auto tree = run_rule(r, text);
  ASSERT_TRUE(tree) << tree.text().es;
  // methods of A from two ranges end under one row, placed where the first was met
  EXPECT_EQ(outline(*tree), "top,[A],.one,.two,.four,[B],.three,last");
}

TEST(FunctionListParser, Limits) {
  // Each # is a comment of its own, so the length of the text is the number of comments: 100000
  // are accepted and one more is an error. The function expression matches nothing, which keeps
  // the function limit out of the way.
  std::string comments = rule("<function mainExpr=\"zzz\"/>", "commentExpr=\"#\"");
  auto many = run_rule(comments, std::string(100001, '#'));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.text().es, "Demasiados bloques de comentarios.");
  auto enough = run_rule(comments, std::string(100000, '#'));
  EXPECT_TRUE(enough) << enough.text().es;

  std::string functions = rule("<function mainExpr=\"f\"/>");
  // Each f is one match. The last one ends with the text and so is not listed, which leaves 100001
  // functions to go over the limit.
  std::string text(100002, 'f');
  auto too_many = run_rule(functions, text);
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.text().es, "Demasiadas funciones en este documento.");
}

TEST(FunctionListParser, RunawayExpressionIsBounded) {
  // nested quantifiers over a long run that finally fails: the engine's match
  // limits end the search with its message instead of running for ever
  std::string r = rule("<function mainExpr=\"(?:a|aa)+(?:a|aa)+(?:a|aa)+(?:a|aa)+b\"/>");
  auto start = std::chrono::steady_clock::now();
  auto tree = run_rule(r, std::string(5000, 'a') + "c");
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
  // Both outcomes are accepted, an empty list or an error with a message; what matters is that the
  // search ends in time.
  if (tree) EXPECT_TRUE(tree->empty());
  else EXPECT_FALSE(tree.text().es.empty());
  // past PCRE2's own limits the bridge answers, with its own message
  auto parser = parse_function_parser(rule("<function mainExpr=\"(?:a|aa)+(?:a|aa)+(?:a|aa)+(?:a|aa)+[bc]\"/>"));
  ASSERT_TRUE(parser);
  // The rule has one expression, and PCRE2 must be the one to take it; otherwise both runs below
  // would use the same engine and their agreement would show nothing.
  ASSERT_EQ(function_parser_engines(*parser).on_pcre2, 1u);
  const std::string text = std::string(3000, 'a') + "d";
  auto fast = run_function_parser(*parser, text, FunctionEngine::Pcre2);
  auto bridge = run_function_parser(*parser, text, FunctionEngine::BridgeOnly);
  ASSERT_EQ(bool(fast), bool(bridge));
  if (!bridge) EXPECT_EQ(fast.text().es, bridge.text().es);
  else EXPECT_EQ(*fast, *bridge);
}


// Every shipped rule over every fixture, and over texts made to catch the
// places where the engines could part (CR LF and lone CR line ends, line and
// paragraph separators, non-ASCII names, empty lines, NUL, text cut mid-way,
// text that is not UTF-8): PCRE2 where it runs must give the bridge's lists
// and the bridge's errors.
TEST(FunctionListEngines, PcreGivesTheBridgesLists) {
  std::vector<std::string> texts;
  for (const char* folder : {"/tests/fixtures/languages", "/tests/fixtures/function_list"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(PELLUCOR_SOURCE_DIR) + folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      texts.push_back(s.str());
    }
  // Directory order is unspecified; sorting by content keeps the "text k" of a failure message the
  // same from run to run.
  std::sort(texts.begin(), texts.end());
  // Taken before the loop, which appends to the same vector, so that only the files are varied and
  // not their variants.
  const size_t fixtures = texts.size();
  auto replaced = [](std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text. For a line end replaced by CR LF, starting again
    // at the same place would find the new line end and loop for ever.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
  };
  for (size_t k = 0; k < fixtures; ++k) {
    // This must be a copy: push_back can reallocate the vector, which would leave a reference to
    // the element dangling.
    const std::string t = texts[k];
    texts.push_back(replaced(t, "\n", "\r\n"));
    texts.push_back(replaced(t, "\n", "\r"));
    texts.push_back(replaced(t, "\n", "\n\n"));
    texts.push_back(replaced(t, "\n", "\xE2\x80\xA8"));
    texts.push_back(replaced(replaced(t, "(", " ( "), "{", "\n{\n"));
    // Cuts are in bytes, at a third, a half and about four fifths: 33, 50 and 80 for 100 bytes. A
    // cut may fall inside a UTF-8 character, which gives malformed text as well.
    for (size_t cut : {t.size() / 3, t.size() / 2, t.size() - t.size() / 5}) texts.push_back(t.substr(0, cut));
  }
  const char* extra[] = {
      "",
      "\n\n\n",
      "void größe(int ä) {\n}\nclass Ñandú {\n  int año() const { return 1; }\n};\n",
      "def naïve(x):\n    pass\nclass Ärger:\n    def über(self):\n        pass\n",
      "function ñandú() {}\nsub ÉTÉ {\n}\nproc 名前 {} {}\n[Sección]\nclé=1\n",
      "int f(int a)\r\n{\r\n}\r\n\r\nint g()\r{\r}\r",
      "int f()\x0c{\n}\xC2\x85int g() {\n}\xE2\x80\xA9int h(){}\n",
      "int İf(int K) {\n}\nINT ſ() {}\nFUNCTION Kelvin() {}\n",
      "int f() {\n}\n\xFF\xFEint g() {\n}\n",
      "int f() {\n}\nint g\xC3",
      "/* open comment\nint f() {\n}\n",
      "\"int f() {\n}\n",
  };
  for (const char* e : extra) texts.push_back(e);
  // The length is passed explicitly because a plain C string would end at the NUL: 25 bytes are
  // kept, where only 12 would be otherwise. The 1 taken off is the literal's own terminator.
  static const char with_nul[] = "int f() {\n}\n\0int g() {\n}\n";
  texts.push_back(std::string(with_nul, sizeof with_nul - 1));
  size_t on_pcre2 = 0;
  for (const auto& key : builtin_function_parser_keys()) {
    auto parser = builtin_function_parser(key);
    ASSERT_TRUE(parser && *parser) << key;
    on_pcre2 += function_parser_engines(parser->value()).on_pcre2;
    for (size_t k = 0; k < texts.size(); ++k) {
      auto fast = run_function_parser(parser->value(), texts[k], FunctionEngine::Pcre2);
      auto bridge = run_function_parser(parser->value(), texts[k], FunctionEngine::BridgeOnly);
      // Asserted first, because the lines below read the rows or the error of both results after
      // testing only one of them.
      ASSERT_EQ(bool(fast), bool(bridge)) << key << " text " << k;
      if (!bridge) {
        EXPECT_EQ(fast.text().es, bridge.text().es) << key << " text " << k;
        continue;
      }
      EXPECT_EQ(*fast, *bridge) << key << " text " << k << ": " << outline(*fast) << " / " << outline(*bridge);
    }
  }
  // the comparison means something only when PCRE2 runs some expressions
  EXPECT_GT(on_pcre2, 0u);
}

TEST(FunctionListEngines, CutEndsAnchorsAndEmptyMatchesAgree) {
  // hand-made rules whose expressions PCRE2 takes, over stretches that end
  // just before a line end, a word or a comment
  const std::string comment = "commentExpr=\"/\\*[^*]*\\*/|#[^\\n]*\"";
  // The anchors ^, $, \z and \Z, the \b tests and the lookaheads all depend on what is taken to
  // lie beyond a stretch, and x* can match nothing at all. These are the places where two engines
  // can give different answers.
  const std::string rules[] = {
      rule("<function mainExpr=\"^\\w+$\"/>", comment),
      rule("<function mainExpr=\"\\bfn\\b[ ]*\\w*\\b\"><functionName><nameExpr expr=\"\\w*$|[ ]\\w+\\z\"/>"
           "<nameExpr expr=\"\\w+\"/></functionName></function>", comment),
      rule("<function mainExpr=\"x*\"/>", comment),
      rule("<function mainExpr=\"def (?=\\w+\\()\\w*\"><functionName><nameExpr expr=\"\\w*(?!\\w)\"/>"
           "</functionName></function>", comment),
      rule("<classRange mainExpr=\"^class \\w+\\Z|^class \\w+\\s*\\{\" openSymbole=\"\\{\" closeSymbole=\"\\}\">"
           "<className><nameExpr expr=\"\\w+\\s*(?:\\{|$)\"/><nameExpr expr=\"(?:^|\\b)\\w+\"/></className>"
           "<function mainExpr=\"^\\s*\\w+\\(\\)\"><functionName><funcNameExpr expr=\"\\w+\"/></functionName>"
           "</function></classRange><function mainExpr=\"^fn \\w+\"/>", comment),
  };
  // The fourth "fn" literal is split before "fn five" because f is a hex digit and would otherwise
  // be read as part of the \xA8 escape.
  const std::string texts[] = {
      "ab\ncd\n/* x */ef\n#c\ngh",
      "fn one\r\nfn two\r\n\r\nfn  /* c */three\rfn four\xE2\x80\xA8" "fn five",
      "xx\nyxx/**/xxx#\nxx",
      "def a(\ndef b\ndef C( def d(/**/def e(",
      "class A {\n  m()\n}\nclass B\nfn x\nclass C { n() }\nfn y\nclass D",
      "class É {\r\n  ñ()\r\n}\r\nfn ü\r\n",
  };
  for (const auto& r : rules) {
    auto parser = parse_function_parser(r);
    ASSERT_TRUE(parser) << r << ": " << parser.text().es;
    EXPECT_GT(function_parser_engines(*parser).on_pcre2, 0u) << r;
    for (const auto& t : texts) {
      auto fast = run_function_parser(*parser, t, FunctionEngine::Pcre2);
      auto bridge = run_function_parser(*parser, t, FunctionEngine::BridgeOnly);
      // Here both runs must succeed; unlike the test above, an error shared by both engines is not
      // accepted.
      ASSERT_TRUE(fast && bridge) << r << " / " << t;
      EXPECT_EQ(*fast, *bridge) << r << " / " << t << ": " << outline(*fast) << " / " << outline(*bridge);
    }
  }
}

}  // namespace
}  // namespace pellucor
