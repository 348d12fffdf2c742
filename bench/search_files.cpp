// Find in files over a large real tree, next to grep -r and ripgrep on the
// same tree and pattern in the same run: the scan alone, the folder walk alone
// (next to ripgrep listing the tree), and the whole path
// of the Find dialog's Find All, from the action to the last result
// published in the results panel (the window layer is the recording fake), and
// the scans paired with ripgrep's run for run; and the whole programs, the
// probe's find-in-files beside rg, paired the same way with the peak memory of
// each and a check that both found the same hit lines in the same files, on
// /usr/include/x86_64-linux-gnu (2,000 files), /usr/include (24,000),
// the tree and the trees of bench/make_search_trees.sh. The tree is $PELLUCOR_BENCH_TREE, or
// /tmp/pellucor-bench-tree made once from four copies of /usr/include (about
// 96,000 files, under the 100,000-file limit of a search). Run twice for a
// warm cache; the reported time is wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/support/peer_ratio.h"
#include "bench/support/programs.h"
#include "bench/support/search_tree.h"
#include "src/desktop/app_state.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_in_files.h"
#include "src/scanner.h"

#include <chrono>
#include <thread>

namespace pellucor {
namespace {

constexpr const char* kPattern = "PELLUCOR_NO_SUCH_TOKEN";
// A regular expression with hits in a few thousand files.
constexpr const char* kHitsPattern = "\\bva_\\w+";
// A token with many hits, so that the results are collected, rendered and
// published too.
constexpr const char* kCommonToken = "uint64_t";

using bench::output_of;
using bench::run_program;

// The lines with hits of each file in the probe's results text ("  <path>
// (N hits)" then one "\tLine N: ..." line per hit line; a line longer than
// a hit line's text may give several).
std::map<std::string, uint64_t> hit_lines_per_file(std::string_view results) {
  std::map<std::string, uint64_t> counts;
  std::string file, last_line;
  for (size_t at = 0; at < results.size();) {
    size_t end = results.find("\r\n", at);
    if (end == std::string_view::npos) end = results.size();
    const std::string_view line = results.substr(at, end - at);
    at = end + 2;
    if (line.starts_with("\tLine ")) {
      const std::string number(line.substr(0, line.find(':')));
      if (number != last_line) ++counts[file];
      last_line = number;
    } else if (line.starts_with("  ") && line.ends_with(")")) {
      last_line.clear();
      const size_t open = line.rfind(" (");
      file = std::string(line.substr(2, open - 2));
    }
  }
  return counts;
}

// ripgrep's count of matching lines per file ("<path>:<count>").
std::map<std::string, uint64_t> rg_counts(std::string_view listing) {
  std::map<std::string, uint64_t> counts;
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\n', at);
    if (end == std::string_view::npos) end = listing.size();
    const std::string_view line = listing.substr(at, end - at);
    at = end + 1;
    const size_t colon = line.rfind(':');
    if (colon != std::string_view::npos)
      counts[std::string(line.substr(0, colon))] = std::strtoull(std::string(line.substr(colon + 1)).c_str(), nullptr, 10);
  }
  return counts;
}

// Whether the file holds a CR that no LF follows.
bool lone_cr(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  for (size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
    if (at + 1 == text.size() || text[at + 1] != '\n') return true;
  return false;
}

const std::string& tree() { return bench::search_tree(); }

// One scan of the tree; false (with the error given to the state) when it
// did not finish.
bool scan_tree(benchmark::State& state, uint32_t flags, const char* pattern, uint64_t& searched) {
  FindInFilesJob job;
  job.group = new_search_group(pattern, flags, false, true, false);
  job.filter_text = "*";
  job.scope = FolderScope{tree(), true, false};
  ScanProgress progress;
  ScanChannel channel;
  ScanOutcome outcome = scan_for_matches(std::move(job), progress, channel);
  if (outcome.kind != ScanOutcome::Kind::Finished) {
    state.SkipWithError(outcome.error.es.c_str());
    return false;
  }
  searched = outcome.group.files_searched;
  return true;
}

void BM_FindInFiles(benchmark::State& state, uint32_t flags, const char* pattern) {
  uint64_t searched = 0;
  for (auto _ : state)
    if (!scan_tree(state, flags, pattern, searched)) return;
  state.counters["files"] = static_cast<double>(searched);
}

// Our scan and ripgrep's in turn, so that the load of a shared machine weighs
// on both alike; "ratio" is the median of the ratios of each pair.
void BM_Paired(benchmark::State& state, uint32_t flags, const char* pattern, std::vector<std::string> peer) {
  std::vector<double> ratios;
  uint64_t searched = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!scan_tree(state, flags, pattern, searched)) return;
    const auto t1 = std::chrono::steady_clock::now();
    if (run_program(peer) < 0) {
      state.SkipWithError(("cannot run " + peer[0]).c_str());
      return;
    }
    const auto t2 = std::chrono::steady_clock::now();
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
  state.counters["files"] = static_cast<double>(searched);
}

// The whole programs in turn on the same folder: `pellucor-probe
// find-in-files` (start-up, walk, reads, search and the results text printed)
// and ripgrep counting matching lines per file (`rg -c -uu`: hidden files and
// folders and ignored files searched, binary files left out as ours are), or
// with `lines` printing every matching line with its number (`rg -n -uu`),
// as the results do. "ratio" is the median of the pairs' wall-time ratios,
// "cpu_ratio" that of their processor times (user and system); "peak_MB"
// and "rg_peak_MB" the largest peak resident memory of each.
void BM_WholeProcess(benchmark::State& state, std::string flags, std::string pattern, std::string folder,
                     bool lines) {
  const std::vector<std::string> ours{PELLUCOR_PROBE, "find-in-files", flags, pattern, "*", folder};
  const auto rg = [&](const char* mode) {
    std::vector<std::string> argv{"rg", mode, "-uu", "--no-messages"};
    if (flags.find('r') == std::string::npos) argv.push_back("-F");
    argv.push_back(pattern);
    argv.push_back(folder);
    return argv;
  };
  const std::vector<std::string> peer = rg(lines ? "-n" : "-c");
  std::vector<double> ratios, cpu_ratios;
  for (auto _ : state) {
    int status = 0;
    double a_cpu = 0, b_cpu = 0;
    const double a = bench::run_timed(ours, &status, &a_cpu);
    const double b = bench::run_timed(peer, nullptr, &b_cpu);
    if (status != 0 || b < 0) {
      state.SkipWithError(status != 0 ? "pellucor-probe failed" : "cannot run rg");
      return;
    }
    state.SetIterationTime(a);
    ratios.push_back(a / b);
    if (b_cpu > 0) cpu_ratios.push_back(a_cpu / b_cpu);
  }
  std::sort(ratios.begin(), ratios.end());
  std::sort(cpu_ratios.begin(), cpu_ratios.end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
  if (!cpu_ratios.empty()) state.counters["cpu_ratio"] = cpu_ratios[cpu_ratios.size() / 2];
  state.counters["peak_MB"] = bench::peak_memory_mb(ours);
  state.counters["rg_peak_MB"] = bench::peak_memory_mb(peer);
  // The same results as rg's: the files with hits and the lines with hits of
  // each, but for files where a CR alone ends a line (for the editor, not
  // for rg). A search stopped by the limit of 100,000 matches is compared
  // over the files it went through, all but its last.
  const std::string results = output_of(ours);
  const bool limited = results.substr(0, results.find("\r\n")).find(" [limit reached]") != std::string::npos;
  auto a = hit_lines_per_file(results);
  auto b = rg_counts(output_of(rg("-c")));
  if (limited && !a.empty()) {
    // The last file listed, in the search's order (paths component by component).
    const size_t file_line = results.rfind("\r\n  ");
    const size_t name = file_line + 4;
    const std::string last = results.substr(name, results.find(" (", name) - name);
    a.erase(last);
    for (auto j = b.begin(); j != b.end();) j = path_less(j->first, last) ? std::next(j) : b.erase(j);
  }
  bool same = a.size() == b.size();
  for (auto i = a.begin(), j = b.begin(); same && i != a.end(); ++i, ++j)
    same = i->first == j->first && (i->second == j->second || lone_cr(i->first));
  if (!same) state.SkipWithError("the probe's lines with hits per file differ from rg's");
}

void BM_FindAllFromTheDialog(benchmark::State& state) {
  uint64_t hits = 0, searched = 0;
  for (auto _ : state) {
    AppState app;
    app.find.find_text = kCommonToken;
    app.find.filters_text = "*";
    app.find.directory_text = tree();
    app.find.tab = 2;
    app.settings.search = Options{};
    app.settings.search.match_case = true;
    run_find_action(app, kActionFindInFiles);
    while (find_in_files_running(app)) {
      poll_find_in_files(app);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (app.find.results.groups.empty()) {
      state.SkipWithError("no results were published");
      return;
    }
    hits = app.find.results.groups.front().hits;
    searched = app.find.results.groups.front().files_searched;
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["files"] = static_cast<double>(searched);
}

// The folder walk alone, next to ripgrep listing the same tree.
void BM_Walk(benchmark::State& state) {
  auto filters = parse_file_filters("*");
  size_t files = 0;
  for (auto _ : state) files = walk_folder_filtered({tree()}, *filters, true, false, kScanListLimit, nullptr).size();
  state.counters["files"] = static_cast<double>(files);
}

void BM_External(benchmark::State& state, std::vector<std::string> argv) {
  for (auto _ : state) {
    if (run_program(argv) < 0) {
      state.SkipWithError(("cannot run " + argv[0]).c_str());
      return;
    }
  }
}

void register_all() {
  const std::string t = tree();
  benchmark::RegisterBenchmark("FindInFiles/literal", BM_FindInFiles, search_flags(SearchMode::Normal, true, false, false), kPattern)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("FindInFiles/literal_caseless", BM_FindInFiles,
                               search_flags(SearchMode::Normal, false, false, false), kPattern)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("FindInFiles/regex", BM_FindInFiles, search_flags(SearchMode::Regex, true, false, false),
                               "PELLUCOR_NO_SUCH_\\w+")
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
  benchmark::RegisterBenchmark("FindInFiles/regex_hits", BM_FindInFiles, search_flags(SearchMode::Regex, true, false, false),
                               kHitsPattern)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("ripgrep/regex_hits", BM_External,
                               std::vector<std::string>{"rg", "-c", "--no-messages", "-uu", kHitsPattern, t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("ripgrep/literal", BM_External,
                               std::vector<std::string>{"rg", "-c", "--no-messages", "-uu", kPattern, t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("ripgrep/regex", BM_External,
                               std::vector<std::string>{"rg", "-c", "--no-messages", "-uu", "PELLUCOR_NO_SUCH_\\w+", t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
  const auto rg = [&](const char* pattern) {
    return std::vector<std::string>{"rg", "-c", "--no-messages", "-uu", pattern, t};
  };
  benchmark::RegisterBenchmark("Paired/literal", BM_Paired, search_flags(SearchMode::Normal, true, false, false),
                               kPattern, rg(kPattern))
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
  benchmark::RegisterBenchmark("Paired/regex", BM_Paired, search_flags(SearchMode::Regex, true, false, false),
                               "PELLUCOR_NO_SUCH_\\w+", rg("PELLUCOR_NO_SUCH_\\w+"))
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
  benchmark::RegisterBenchmark("Paired/regex_hits", BM_Paired, search_flags(SearchMode::Regex, true, false, false),
                               kHitsPattern, rg(kHitsPattern))
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);
  // Three sizes: about 2,000, 24,000 and 96,000 files.
  const std::vector<std::pair<std::string, std::string>> folders{
      {"usr_include_x86_64", "/usr/include/x86_64-linux-gnu"}, {"usr_include", "/usr/include"}, {"tree", t}};
  for (const auto& [where, folder] : folders)
    for (const auto& [name, flags, pattern] :
         {std::tuple<std::string, std::string, std::string>{"literal", "nc", kPattern},
          {"literal_hits", "nc", kCommonToken},
          {"regex", "rc", "PELLUCOR_NO_SUCH_\\w+"},
          {"regex_hits", "rc", kHitsPattern}})
      benchmark::RegisterBenchmark(("WholeProcess/" + where + "/" + name).c_str(), BM_WholeProcess, flags, pattern,
                                   folder, false)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
  // The trees bench/make_search_trees.sh builds ($PELLUCOR_BENCH_SEARCH_TREES,
  // else /tmp/pellucor-search-trees), those that are there: mixed kinds of
  // files with text that is not UTF-8 and binary files, a large tree, 2,000
  // folders of one file, and 2,000 files that are not UTF-8 in one folder.
  const char* trees_env = std::getenv("PELLUCOR_BENCH_SEARCH_TREES");
  const std::string trees = trees_env ? trees_env : "/tmp/pellucor-search-trees";
  for (const char* name : {"mixed", "large", "sparse", "latin1"}) {
    const std::string folder = trees + "/" + name;
    if (access(folder.c_str(), R_OK) != 0) continue;
    for (const auto& [kind, flags, pattern] :
         {std::tuple<std::string, std::string, std::string>{"literal", "nc", kPattern},
          {"literal_hits", "nc", "return"},
          {"regex", "rc", "PELLUCOR_NO_SUCH_\\w+"},
          {"regex_hits", "rc", "\\b[a-z]+_t\\b"}})
      benchmark::RegisterBenchmark(("WholeProcess/" + std::string(name) + "/" + kind).c_str(), BM_WholeProcess, flags,
                                   pattern, folder, false)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
  }
  // The sources people search with regular expressions (code/: an editor's
  // runtime files, Python's library, CMake's modules, node modules), with
  // expressions of the kinds people type, beside rg printing every matching
  // line as the results do (and once beside its count of lines per file).
  if (const std::string code = trees + "/code"; access(code.c_str(), R_OK) == 0) {
    for (const auto& [kind, flags, pattern, lines] :
         {std::tuple<std::string, std::string, std::string, bool>{"literal_hits", "nc", "include", true},
          {"regex_literal_start", "rc", "fun[a-z]+ion", true},
          {"regex_literal_start_count", "rc", "fun[a-z]+ion", false},
          {"regex_literal_end", "rc", "\\w+Error", true},
          {"regex_class_word", "rc", "\\b[A-Z][a-z]+Error\\b", true},
          {"regex_alternation", "rc", "\\b(TODO|FIXME|XXX)\\b", true}})
      benchmark::RegisterBenchmark(("WholeProcess/code/" + kind).c_str(), BM_WholeProcess, flags, pattern, code, lines)
          ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
  }
  benchmark::RegisterBenchmark("FindAllFromTheDialog/common_token", BM_FindAllFromTheDialog)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("ripgrep/common_token", BM_External,
                               std::vector<std::string>{"rg", "-n", "-s", "--no-messages", "-uu", kCommonToken, t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
  benchmark::RegisterBenchmark("Walk/tree", BM_Walk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("ripgrep/files", BM_External, std::vector<std::string>{"rg", "--files", "-uu", t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
  benchmark::RegisterBenchmark("grep-r/literal", BM_External,
                               std::vector<std::string>{"grep", "-r", "-c", kPattern, t})
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}

const bool registered = (register_all(), true);

}  // namespace
}  // namespace pellucor

int main(int argc, char** argv) {
  return pellucor::bench::run_with_ratios(
      argc, argv,
      {{"FindInFiles/literal/iterations:5/real_time", "ripgrep/literal/iterations:5/real_time"},
       {"FindInFiles/regex/iterations:2/real_time", "ripgrep/regex/iterations:2/real_time"},
       {"FindInFiles/regex_hits/iterations:3/real_time", "ripgrep/regex_hits/iterations:3/real_time"},
       {"FindAllFromTheDialog/common_token/iterations:3/real_time", "ripgrep/common_token/iterations:3/real_time"},
       {"Walk/tree/iterations:5/real_time", "ripgrep/files/iterations:5/real_time"}});
}
