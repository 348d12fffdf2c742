// The function list of a large C++ text next to `ctags -x` on the same file,
// in one run, with the ratio printed at the end. The text is
// $PELLUCOR_BENCH_CPP, or the C++ sources of the editor component and its
// lexers from the dependency cache, joined once into a file under /tmp.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/peer_ratio.h"
#include "src/function_list.h"

extern char** environ;

namespace {

const std::string& corpus_path() {
  static const std::string path = [] {
    if (const char* given = std::getenv("PELLUCOR_BENCH_CPP")) return std::string(given);
    const char* deps = std::getenv("PELLUCOR_DEPS");
    const std::filesystem::path root = std::string(deps ? deps : "/var/cache/pellucor-deps") + "/src";
    const std::string out = "/tmp/pellucor-bench-functions.cpp";
    std::ofstream file(out, std::ios::binary);
    for (const char* folder : {"scintilla/src", "lexilla/lexers", "lexilla/lexlib"}) {
      std::error_code error;
      std::vector<std::filesystem::path> names;
      for (const auto& entry : std::filesystem::directory_iterator(root / folder, error))
        if (entry.path().extension() == ".cxx") names.push_back(entry.path());
      std::sort(names.begin(), names.end());
      for (const auto& name : names) file << std::ifstream(name, std::ios::binary).rdbuf();
    }
    return out;
  }();
  return path;
}

// The rule run with PCRE2 where its expressions allow (range(0) 0), or on
// the regular-expression bridge alone (1), as before PCRE2 was used.
void FunctionList(benchmark::State& state) {
  std::ifstream in(corpus_path(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  auto parser = pellucor::builtin_function_parser("cpp");
  if (!parser || !*parser) {
    state.SkipWithError("no C++ rule");
    return;
  }
  const auto engine = state.range(0) ? pellucor::FunctionEngine::BridgeOnly : pellucor::FunctionEngine::Pcre2;
  size_t rows = 0;
  for (auto _ : state) {
    auto tree = pellucor::run_function_parser(parser->value(), text, engine);
    if (!tree) {
      state.SkipWithError("the rule failed");
      return;
    }
    rows = tree->size();
  }
  const auto engines = pellucor::function_parser_engines(parser->value());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["expressions"] = static_cast<double>(engines.expressions);
  state.counters["on_pcre2"] = static_cast<double>(state.range(0) ? 0 : engines.on_pcre2);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Ctags(benchmark::State& state) {
  std::string a0 = "ctags", a1 = "-x", a2 = "--c++-kinds=f", a3 = "--language-force=C++", a4 = corpus_path();
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ctags", &actions, nullptr, argv, environ) != 0) {
      state.SkipWithError("ctags could not be started");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

BENCHMARK(FunctionList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Ctags)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  return pellucor::bench::run_with_ratios(argc, argv, {{"FunctionList/0/real_time", "Ctags/real_time"}, {"FunctionList/1/real_time", "Ctags/real_time"}});
}
