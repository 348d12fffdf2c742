// Function-list rules and their parser.
//
// A rule (the function-list parser XML format: functionList/parser with
// commentExpr, function and classRange) tells by regular expressions what the
// comments, functions and classes of a language look like. The program ships
// one rule per supported language (data/function_list/<key>.xml); the
// Function List panel may load the user's own rule instead. A rule is parsed
// once into a FunctionParser (every expression compiled) and run over a
// document's UTF-8 text into a FunctionTree.
//
// Expressions are Perl syntax, case-insensitive, "." matching line breaks
// unless the pattern's own modifiers say otherwise, with the meaning the
// regular-expression bridge gives them. Each one whose meaning PCRE2 shares
// exactly (src/regex_pcre2.h) also runs on PCRE2 over valid UTF-8 text, with
// the same matches. Every search is bounded by the engines' match limits; a
// runaway expression ends the run with the bridge's message instead of
// freezing the program. Failures are Spanish-only texts.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct FunctionExpression;

// A compiled expression, shared by copies of the parser.
using FunctionRegex = std::shared_ptr<const FunctionExpression>;

struct FunctionRule {
  FunctionRegex main;
  std::vector<FunctionRegex> names;        // narrow the main match to the name
  std::vector<FunctionRegex> class_names;  // narrow it to the class name (top level only)
};

struct ClassRule {
  FunctionRegex main;
  std::vector<FunctionRegex> class_names;
  FunctionRegex symbols;  // "(" open "|" close ")", when both symbols are given
  FunctionRegex open;
  FunctionRule members;
};

struct FunctionParser {
  std::string id;
  FunctionRegex comment;
  std::optional<FunctionRule> function;
  std::optional<ClassRule> class_rule;
};

// One row of the result: a class row (no position, depth 1) or a function row
// (position of its name, depth 1 at top level and 2 under its class row).
struct FunctionRow {
  std::optional<size_t> position;
  std::string name;
  unsigned depth = 1;
  bool operator==(const FunctionRow&) const = default;
};
using FunctionTree = std::vector<FunctionRow>;

inline constexpr size_t kFunctionListLimit = 100000;

Result<FunctionParser> parse_function_parser(std::string_view xml);

// The shipped rule text for a language key ("cpp", "python", ...; the names of
// a few user-defined languages map to their rule's key), if any.
std::optional<std::string_view> builtin_function_rule_text(std::string_view key);

// The shipped rule for a language key, parsed; none when there is none.
std::optional<Result<FunctionParser>> builtin_function_parser(std::string_view key);

// The keys of the shipped rules.
std::vector<std::string> builtin_function_parser_keys();

// Which engine runs the expressions: PCRE2 for those it takes (on valid
// UTF-8 text), the bridge for the rest; or the bridge for all of them. The
// lists are the same.
enum class FunctionEngine { Pcre2, BridgeOnly };

Result<FunctionTree> run_function_parser(const FunctionParser& parser, std::string_view text,
                                         FunctionEngine engine = FunctionEngine::Pcre2);

// How many distinct expressions the parser holds, and how many of them run
// on PCRE2.
struct FunctionEngineCount {
  size_t expressions = 0;
  size_t on_pcre2 = 0;
};
FunctionEngineCount function_parser_engines(const FunctionParser& parser);

}  // namespace pellucor
