// Time to style a whole document with the lexer "user" (the preinstalled
// Markdown definition and a C-like definition), and one restyle of a line
// inside a large document.
#include <benchmark/benchmark.h>

#include "src/markdown_languages.h"
#include "src/udl_lex.h"
#include "src/udl_user_lexer.h"

namespace pellucor {
namespace {

UserLanguage c_like() {
  UserLanguage l = empty_user_language("C-like");
  l.keywords["Comments"] = "00// 03/* 04*/";
  l.keywords["Delimiters"] = "00\" 01\\ 02\" 03' 04\\ 05'";
  l.keywords["Operators1"] = "( ) ; , = + - * < > [ ]";
  l.keywords["Keywords1"] = "if else while for return int char void static const \"else if\"";
  l.keywords["Folders in code1, open"] = "{";
  l.keywords["Folders in code1, close"] = "}";
  l.keywords["Numbers, prefix2"] = "0x";
  l.keywords["Numbers, extras1"] = "a b c d e f";
  l.global["allowFoldOfComments"] = "yes";
  return l;
}

std::string repeat_to(std::string_view unit, size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

const std::string_view kMarkdown =
    "# Heading\n\nSome **bold**, *italic* and `code` with a [link](https://example.org).\n"
    "- item one\n- item two 12.5\n<!-- a comment -->\n```\nfenced\n```\n";
const std::string_view kCode =
    "static int f(int x) {\n  // count\n  if (x > 0x1f) { return x * 2; } else if (x) return 1;\n"
    "  /* block\n     comment */\n  const char* s = \"a \\\" b\";\n  return 'c';\n}\n";

void style_whole(benchmark::State& state, const UserLanguage& def, std::string_view unit) {
  MemoryLexDocument doc(repeat_to(unit, static_cast<size_t>(state.range(0)) << 20));
  UserLexer lexer;
  configure_user_lexer(lexer, def);
  for (auto _ : state) {
    lexer.lex(doc, 0, doc.length());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * doc.length());
}

void BM_UdlMarkdownWhole(benchmark::State& state) { style_whole(state, parse_markdown_definitions().front().second, kMarkdown); }
void BM_UdlCodeWhole(benchmark::State& state) { style_whole(state, c_like(), kCode); }
BENCHMARK(BM_UdlMarkdownWhole)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdlCodeWhole)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

// Restyling one line near the end of a 50 MB document after it was styled whole.
void BM_UdlRestyleLine(benchmark::State& state) {
  MemoryLexDocument doc(repeat_to(kCode, size_t{50} << 20));
  UserLexer lexer;
  configure_user_lexer(lexer, c_like());
  lexer.lex(doc, 0, doc.length());
  int64_t line = doc.line_count() - 5;
  int64_t start = doc.line_start(line);
  int64_t end = doc.line_start(line + 1);
  for (auto _ : state) {
    lexer.lex(doc, start, end - start);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UdlRestyleLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pellucor
