#include "src/function_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "src/languages.h"

namespace pellucor {
namespace {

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
    if (!row.position) out += "[" + row.name + "]";
    else out += (row.depth == 2 ? "." : "") + row.name;
  }
  return out;
}

Result<FunctionTree> run_rule(const std::string& xml, std::string_view text) {
  auto parser = parse_function_parser(xml);
  if (!parser) return parser.error();
  return run_function_parser(*parser, text);
}

std::string rule(const std::string& body, const std::string& parser_attrs = "") {
  return "<ZavuzevPlus><functionList><parser id=\"t\" " + parser_attrs + ">" + body +
         "</parser></functionList></ZavuzevPlus>";
}

TEST(FunctionListRules, EveryShippedRuleParses) {
  auto keys = builtin_function_parser_keys();
  EXPECT_EQ(keys.size(), 48u);
  size_t with_classes = 0;
  for (const auto& key : keys) {
    auto parser = builtin_function_parser(key);
    ASSERT_TRUE(parser.has_value()) << key;
    ASSERT_TRUE(*parser) << key << ": " << parser->text().es;
    if ((*parser)->class_rule) ++with_classes;
    auto empty = run_function_parser(parser->value(), "");
    ASSERT_TRUE(empty) << key;
    EXPECT_TRUE(empty->empty());
  }
  EXPECT_GE(with_classes, 9u);
  EXPECT_TRUE(builtin_function_parser("UniVerse BASIC").has_value());
  EXPECT_TRUE(builtin_function_parser("KRL").has_value());
  EXPECT_FALSE(builtin_function_parser("markdown").has_value());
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
      {"sample.go", "[Stack],.Push,.Len,main"},
  };
  for (const auto& c : cases) {
    const Language& lang = language_for_file_name(c.file);
    auto parser = builtin_function_parser(lang.name);
    ASSERT_TRUE(parser.has_value() && *parser) << c.file;
    auto tree = run_function_parser(parser->value(), fixture(c.file));
    ASSERT_TRUE(tree) << c.file << ": " << tree.text().es;
    EXPECT_EQ(outline(*tree), c.outline) << c.file;
  }
}

TEST(FunctionListRules, PositionsPointAtTheName) {
  std::string text = fixture("sample.py");
  auto parser = builtin_function_parser("python");
  auto tree = run_function_parser(parser->value(), text);
  ASSERT_TRUE(tree);
  for (const auto& row : *tree)
    if (row.position) EXPECT_EQ(text.substr(*row.position, row.name.size()), row.name);
}

TEST(FunctionListParser, RuleErrors) {
  struct Case { std::string xml; std::string message; };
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
  auto labels = run_function_parser(label->value(), ":start\nrem :no\ngoto :eof\n:done\n");
  ASSERT_TRUE(labels);
  EXPECT_EQ(outline(*labels), "start,done");
}

TEST(FunctionListParser, ClassRangesWithSymbols) {
  std::string r = rule(
      "<classRange mainExpr=\"class \\w+ \\{\" openSymbole=\"\\{\" closeSymbole=\"\\}\">"
      "<className><nameExpr expr=\" \\w+\"/><nameExpr expr=\"\\w+\"/></className>"
      "<function mainExpr=\"fn \\w+\"><functionName><funcNameExpr expr=\" \\w+\"/><funcNameExpr expr=\"\\w+\"/>"
      "</functionName></function></classRange>"
      "<function mainExpr=\"fn \\w+\"><functionName><nameExpr expr=\" \\w+\"/><nameExpr expr=\"\\w+\"/>"
      "</functionName></function>",
      "commentExpr=\"(?s:/\\*.*?\\*/)\"");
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
  std::string comments = rule("<function mainExpr=\"zzz\"/>", "commentExpr=\"#\"");
  auto many = run_rule(comments, std::string(100001, '#'));
  ASSERT_FALSE(many);
  EXPECT_EQ(many.text().es, "Demasiados bloques de comentarios.");
  auto enough = run_rule(comments, std::string(100000, '#'));
  EXPECT_TRUE(enough) << enough.text().es;

  std::string functions = rule("<function mainExpr=\"f\"/>");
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
  if (tree) EXPECT_TRUE(tree->empty());
  else EXPECT_FALSE(tree.text().es.empty());
}

}  // namespace
}  // namespace pellucor
