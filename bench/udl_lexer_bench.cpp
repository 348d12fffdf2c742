// Time to style a whole document with the lexer "user" (the preinstalled
// Markdown definition and a C-like definition), and one restyle of a line
// inside a large document. Beside the Markdown run, Lexilla's own markdown
// lexer styles the same text: the peer a user would compare with, and the
// ratio of our time to its own is printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ILexer.h"
#include "Lexilla.h"
#include "bench/support/peer_ratio.h"

#include "src/markdown_languages.h"
#include "src/udl_lex.h"
#include "src/udl_user_lexer.h"

namespace pellucor {
namespace {

// Slots are written as two digits joined to their token. The comment list puts the line opener in
// 00 and the block pair in 03 and 04; the delimiter list uses three slots per quote (open, escape,
// close), so 00 to 02 serve the double quote and 03 to 05 the single one.
UserLanguage c_like() {
  UserLanguage l = empty_user_language("C-like");
  l.keywords["Comments"] = "00// 03/* 04*/";
  l.keywords["Delimiters"] = "00\" 01\\ 02\" 03' 04\\ 05'";
  l.keywords["Operators1"] = "( ) ; , = + - * < > [ ]";
  l.keywords["Keywords1"] = "if else while for return int char void static const \"else if\"";
  l.keywords["Folders in code1, open"] = "{";
  l.keywords["Folders in code1, close"] = "}";
  // The prefix and the extra digits work as a pair: 0x1f in kCode needs 0x from the first and f
  // from the second.
  l.keywords["Numbers, prefix2"] = "0x";
  l.keywords["Numbers, extras1"] = "a b c d e f";
  l.global["allowFoldOfComments"] = "yes";
  return l;
}

// Appends whole copies only, so the result may pass `bytes` by less than one unit, which the
// reserve allows for: a unit of 3 and 10 bytes give 12. The unit must not be empty, or the loop
// would not end.
std::string repeat_to(std::string_view unit, size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

// The fence and the HTML comment both close inside the unit and it ends with a newline, so each
// copy starts on a fresh line with nothing left open.
const std::string_view kMarkdown =
    "# Heading\n\nSome **bold**, *italic* and `code` with a [link](https://example.org).\n"
    "- item one\n- item two 12.5\n<!-- a comment -->\n```\nfenced\n```\n";
const std::string_view kCode =
    "static int f(int x) {\n  // count\n  if (x > 0x1f) { return x * 2; } else if (x) return 1;\n"
    "  /* block\n     comment */\n  const char* s = \"a \\\" b\";\n  return 'c';\n}\n";

// The argument is in MiB: 50 becomes 50 << 20 = 52,428,800 bytes. Building the text and
// configuring the lexer stay outside the timed loop, and throughput is counted from the real
// length, which can exceed the nominal one.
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

// The editor component's document interface over an in-memory document, for
// Lexilla's lexers.
class LexillaDocument : public Scintilla::IDocument {
 public:
  // Keeps a reference, so `doc` must outlive this object. The line states are sized once from the
  // line count, with one spare entry.
  explicit LexillaDocument(MemoryLexDocument& doc) : doc_(doc), states_(static_cast<size_t>(doc.line_count()) + 1) {}
  int SCI_METHOD Version() const override { return Scintilla::dvRelease4; }
  void SCI_METHOD SetErrorStatus(int) override {}
  Sci_Position SCI_METHOD Length() const override { return doc_.length(); }
  void SCI_METHOD GetCharRange(char* buffer, Sci_Position position, Sci_Position length) const override {
    doc_.get_chars(buffer, position, length);
  }
  char SCI_METHOD StyleAt(Sci_Position position) const override { return static_cast<char>(doc_.style_at(position)); }
  Sci_Position SCI_METHOD LineFromPosition(Sci_Position position) const override { return doc_.line_of(position); }
  Sci_Position SCI_METHOD LineStart(Sci_Position line) const override { return doc_.line_start(line); }
  int SCI_METHOD GetLevel(Sci_Position line) const override { return doc_.level(line); }
  int SCI_METHOD SetLevel(Sci_Position line, int level) override {
    doc_.set_level(line, level);
    return level;
  }
  int SCI_METHOD GetLineState(Sci_Position line) const override {
    // A line outside the table reads as state 0, and SetLineState drops a write to it.
    return line >= 0 && static_cast<size_t>(line) < states_.size() ? states_[static_cast<size_t>(line)] : 0;
  }
  int SCI_METHOD SetLineState(Sci_Position line, int state) override {
    if (line >= 0 && static_cast<size_t>(line) < states_.size()) states_[static_cast<size_t>(line)] = state;
    return state;
  }
  void SCI_METHOD StartStyling(Sci_Position position) override { doc_.start_styling(position); }
  bool SCI_METHOD SetStyleFor(Sci_Position length, char style) override {
    // set_styles wants one style byte per character byte, so the run is spelled out first; the
    // member buffer keeps its capacity from call to call.
    run_.assign(static_cast<size_t>(length), style);
    doc_.set_styles(length, run_.data());
    return true;
  }
  bool SCI_METHOD SetStyles(Sci_Position length, const char* styles) override {
    doc_.set_styles(length, styles);
    return true;
  }
  void SCI_METHOD DecorationSetCurrentIndicator(int) override {}
  void SCI_METHOD DecorationFillRange(Sci_Position, int, Sci_Position) override {}
  void SCI_METHOD ChangeLexerState(Sci_Position, Sci_Position) override {}
  int SCI_METHOD CodePage() const override { return 65001; }
  bool SCI_METHOD IsDBCSLeadByte(char) const override { return false; }
  const char* SCI_METHOD BufferPointer() override { return doc_.text().c_str(); }
  // A tab moves to the next multiple of 8: two spaces and a tab give (2 / 8 + 1) * 8 = 8, and a
  // further tab gives 16.
  int SCI_METHOD GetLineIndentation(Sci_Position line) override {
    int indent = 0;
    for (Sci_Position p = LineStart(line); p < Length(); ++p) {
      const char c = doc_.text()[static_cast<size_t>(p)];
      if (c == ' ') ++indent;
      else if (c == '\t') indent = (indent / 8 + 1) * 8;
      else break;
    }
    return indent;
  }
  Sci_Position SCI_METHOD LineEnd(Sci_Position line) const override {
    Sci_Position end = doc_.line_start(line + 1);
    const std::string& t = doc_.text();
    // The feed goes before the return, so CR LF loses both: a line "ab" from 10 with its next line
    // at 14 ends at 12. Comparing with the line's start keeps an empty line from eating into the
    // one before it.
    if (end > doc_.line_start(line) && t[static_cast<size_t>(end - 1)] == '\n') --end;
    if (end > doc_.line_start(line) && t[static_cast<size_t>(end - 1)] == '\r') --end;
    return end;
  }
  Sci_Position SCI_METHOD GetRelativePosition(Sci_Position start, Sci_Position offset) const override {
    // Offsets count bytes, and a result beyond either end is pulled back to it.
    return std::clamp<Sci_Position>(start + offset, 0, Length());
  }
  // Treats each byte as a character, which holds for kMarkdown because it is all ASCII.
  int SCI_METHOD GetCharacterAndWidth(Sci_Position position, Sci_Position* width) const override {
    if (width) *width = 1;
    return static_cast<unsigned char>(doc_.text()[static_cast<size_t>(position)]);
  }

 private:
  MemoryLexDocument& doc_;
  std::vector<int> states_;
  std::string run_;
};

// Needs at least one parsed definition. Parsing happens before style_whole starts its timed loop.
void BM_UdlMarkdownWhole(benchmark::State& state) { style_whole(state, parse_markdown_definitions().front().second, kMarkdown); }

// Lexilla's markdown lexer over the same text, styling and folding as the
// editor asks of a lexer.
void BM_LexillaMarkdownWhole(benchmark::State& state) {
  MemoryLexDocument doc(repeat_to(kMarkdown, static_cast<size_t>(state.range(0)) << 20));
  LexillaDocument access(doc);
  Scintilla::ILexer5* lexer = CreateLexer("markdown");
  if (!lexer) {
    state.SkipWithError("no markdown lexer");
    return;
  }
  for (auto _ : state) {
    lexer->Lex(0, doc.length(), 0, &access);
    // Folding comes after lexing because a folder may read the styles just written.
    lexer->Fold(0, doc.length(), 0, &access);
    benchmark::ClobberMemory();
  }
  lexer->Release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * doc.length());
}
BENCHMARK(BM_LexillaMarkdownWhole)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
void BM_UdlCodeWhole(benchmark::State& state) { style_whole(state, c_like(), kCode); }
BENCHMARK(BM_UdlMarkdownWhole)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdlCodeWhole)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

// Restyling one line near the end of a 50 MB document after it was styled whole.
void BM_UdlRestyleLine(benchmark::State& state) {
  MemoryLexDocument doc(repeat_to(kCode, size_t{50} << 20));
  UserLexer lexer;
  configure_user_lexer(lexer, c_like());
  lexer.lex(doc, 0, doc.length());
  // kCode has eight lines, so five back from the count lands in the last copy's block comment,
  // whether or not the empty line after the final newline is counted.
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

int main(int argc, char** argv) {
  // Names must match the registered ones, argument included; the C-like runs have no peer.
  return pellucor::bench::run_with_ratios(argc, argv,
                                          {{"BM_UdlMarkdownWhole/1", "BM_LexillaMarkdownWhole/1"},
                                           {"BM_UdlMarkdownWhole/50", "BM_LexillaMarkdownWhole/50"}});
}
