// Search speed over one large text (about 200 MB of source-like lines), in
// MB/s: literal queries through PCRE2's JIT, regular expressions (on PCRE2
// where it reads them as Boost does, else through the regular-expression
// bridge), and the enumeration that counting and marking use; ripgrep counts
// the same matches in the same text written to a file (and with -m1 finds
// the first one, as a forward find does), and the ratios of our time to its
// are printed at the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/support/peer_ratio.h"
#include "bench/support/programs.h"
#include "bench/support/source_text.h"
#include "src/search.h"

namespace pellucor {
namespace {

constexpr size_t kTextSize = 200u << 20;

const std::string& big_text() {
  static const std::string text = bench::source_lines(kTextSize);
  return text;
}

void run_find(benchmark::State& state, std::string_view query, uint32_t flags) {
  const std::string& text = big_text();
  auto matcher = compile_search_query(query, flags);
  if (!matcher) {
    state.SkipWithError(matcher.text().es.c_str());
    return;
  }
  for (auto _ : state) {
    auto found = find_match_from(*matcher, text, 0, false, false);
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void run_count(benchmark::State& state, std::string_view query, uint32_t flags) {
  const std::string& text = big_text();
  auto matcher = compile_search_query(query, flags);
  if (!matcher) {
    state.SkipWithError(matcher.text().es.c_str());
    return;
  }
  uint64_t counter = 0;
  for (auto _ : state) {
    counter = 0;
    auto s = count_matches_in_range(*matcher, text, 0, text.size(), counter);
    benchmark::DoNotOptimize(s);
  }
  state.counters["matches"] = static_cast<double>(counter);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The text in the temporary folder, written once, for the peer to read (from
// the page cache once it has run).
const std::string& big_text_file() {
  static const std::string path = [] {
    const auto p = std::filesystem::temp_directory_path() / "pellucor-bench-search-text.txt";
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << big_text();
    return p.string();
  }();
  return path;
}

void run_ripgrep(benchmark::State& state, std::vector<std::string> args) {
  args.insert(args.begin(), "rg");
  args.push_back(big_text_file());
  for (auto _ : state) {
    if (bench::run_program(args) < 0) {
      state.SkipWithError("cannot run rg");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(big_text().size()));
}

void BM_LiteralMatchCase(benchmark::State& s) { run_find(s, "needle", search_flags(SearchMode::Normal, true, false, false)); }
void BM_LiteralCaseless(benchmark::State& s) { run_find(s, "needle", search_flags(SearchMode::Normal, false, false, false)); }
void BM_LiteralWholeWord(benchmark::State& s) { run_find(s, "needle", search_flags(SearchMode::Normal, true, true, false)); }
void BM_ExtendedEscapes(benchmark::State& s) { run_find(s, "the\\x20needle", search_flags(SearchMode::Extended, true, false, false)); }
void BM_RegexLiteral(benchmark::State& s) { run_find(s, "needle", search_flags(SearchMode::Regex, true, false, false)); }
void BM_RegexClass(benchmark::State& s) { run_find(s, "ne+dl[aeiou]\\b", search_flags(SearchMode::Regex, false, false, false)); }
void BM_CountLiteral(benchmark::State& s) { run_count(s, "value", search_flags(SearchMode::Normal, true, false, false)); }
void BM_CountRegex(benchmark::State& s) { run_count(s, "\\bva\\w+", search_flags(SearchMode::Regex, true, false, false)); }
void BM_CountRegexCaseless(benchmark::State& s) {
  run_count(s, "\\bva\\w+", search_flags(SearchMode::Regex, false, false, false));
}

// Compiling a regular expression whose classes are spelled out for PCRE2: the
// first time (sets computed from every code point) and once they are known.
void BM_CompileRegexClasses(benchmark::State& state) {
  for (auto _ : state) {
    auto m = compile_search_query("\\bva\\w+|[[:alpha:]]+\\d\\s", search_flags(SearchMode::Regex, true, false, false));
    benchmark::DoNotOptimize(m);
  }
}
void BM_CompileRegexCaseless(benchmark::State& state) {
  for (auto _ : state) {
    auto m = compile_search_query("caseless words", search_flags(SearchMode::Regex, false, false, false));
    benchmark::DoNotOptimize(m);
  }
}

void BM_RipgrepCountLiteral(benchmark::State& s) { run_ripgrep(s, {"--count-matches", "-s", "value"}); }
void BM_RipgrepCountRegex(benchmark::State& s) { run_ripgrep(s, {"--count-matches", "-s", "\\bva\\w+"}); }
void BM_RipgrepCountRegexCaseless(benchmark::State& s) { run_ripgrep(s, {"--count-matches", "-i", "\\bva\\w+"}); }
void BM_RipgrepFindLiteral(benchmark::State& s) { run_ripgrep(s, {"-m1", "-s", "needle"}); }

BENCHMARK(BM_CompileRegexClasses)->Name("BM_CompileRegexClasses/first")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompileRegexCaseless)->Name("BM_CompileRegexCaseless/first")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CompileRegexClasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileRegexCaseless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralMatchCase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiteralCaseless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiteralWholeWord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtendedEscapes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RegexLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_RegexClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CountLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CountRegexCaseless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RipgrepCountRegexCaseless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RipgrepCountLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RipgrepCountRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RipgrepFindLiteral)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace pellucor

int main(int argc, char** argv) {
  return pellucor::bench::run_with_ratios(
      argc, argv,
      {{"BM_CountRegex/iterations:5/real_time", "BM_RipgrepCountRegex/iterations:5/real_time"},
       {"BM_CountRegexCaseless/iterations:5/real_time", "BM_RipgrepCountRegexCaseless/iterations:3/real_time"},
       {"BM_CountLiteral/real_time", "BM_RipgrepCountLiteral/iterations:5/real_time"},
       {"BM_RegexLiteral/iterations:2/real_time", "BM_RipgrepFindLiteral/iterations:5/real_time"},
       {"BM_LiteralMatchCase/real_time", "BM_RipgrepFindLiteral/iterations:5/real_time"}});
}
