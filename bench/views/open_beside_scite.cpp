// The time from starting the program to its window showing the text of a
// file, beside SciTE (a small Scintilla editor) opening the same file in the
// same run, for 2 MB (ruled by the fixed cost of a start), 20 MB and 200 MB,
// of generated text (one line repeated, `FirstPaint/<n>MB`) and of real text
// (the system's C headers joined into one .h file, `FirstPaint/real/<n>MB`);
// 2,000 small files named on one command line (ours alone); and restoring a session that
// keeps a 200 MB unsaved text. Each program runs as its own process on a
// private X server (Xvfb), as bench/support/first_paint.h tells.
//
// The two programs run in pairs, each in turn first; printed per case are
// the median of our times, of SciTE's and of the pair ratios (ours / SciTE),
// then each peak over the size. PELLUCOR_BENCH_PAIRS sets the number of
// pairs (5); PELLUCOR_PROGRAM names another build of the editor. Without
// SciTE installed (`scite`), only our runs are timed.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/big_files.h"
#include "src/session_records.h"
// Last: it brings the X headers.
#include "bench/support/first_paint.h"

namespace {

namespace fs = std::filesystem;
namespace paint = pellucor::bench::first_paint;

constexpr int kRuns = 5;  // measured pairs of runs
const char* const kLine = "The quick brown fox jumps over the lazy dog; 0123456789 äöü ñ € and more words\n";

// The editor of this build, or $PELLUCOR_PROGRAM (another build's, to set
// two builds side by side).
std::string program() {
  const char* given = std::getenv("PELLUCOR_PROGRAM");
  return given && *given ? given : PELLUCOR_EXECUTABLE;
}

const fs::path& scratch() {
  static const fs::path path = fs::temp_directory_path() / ("pellucor-bench-first-paint-" + std::to_string(::getpid()));
  return path;
}

fs::path text_file(size_t mb) {
  fs::path p = scratch() / ("text-" + std::to_string(mb) + "mb.txt");
  if (!fs::exists(p)) {
    fs::create_directories(scratch());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    const std::string line = kLine;
    for (size_t written = 0; written < (mb << 20); written += line.size()) out << line;
  }
  return p;
}

// The system's headers joined, about `mb` MiB, as a C header.
fs::path real_file(size_t mb) {
  fs::path p = scratch() / ("headers-" + std::to_string(mb) + "mb.h");
  if (!pellucor::bench::write_real_text_file(p, mb << 20)) return {};
  return p;
}

// A session.json whose one tab is an unsaved text of `mb` MiB.
fs::path session_file(size_t mb) {
  fs::path p = scratch() / ("session-" + std::to_string(mb) + "mb.json");
  if (!fs::exists(p)) {
    pellucor::session::Snapshot snapshot;
    pellucor::session::Saved saved;
    saved.meta.name = "new 1";
    saved.meta.lang = "normal";
    saved.eol = 2;
    std::string text;
    const std::string line = kLine;
    text.reserve((mb << 20) + line.size());
    while (text.size() < (mb << 20)) text += line;
    saved.contents = std::move(text);
    snapshot.documents[1] = std::move(saved);
    pellucor::session::Tab tab;
    tab.id = 1;
    snapshot.panes[0].tabs.push_back(tab);
    auto written = pellucor::session::write_session(snapshot);
    if (!written) return {};
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << *written;
  }
  return p;
}

uint64_t session_text_size(size_t mb) {
  const size_t line = std::string(kLine).size();
  return ((mb << 20) + line - 1) / line * line;
}

std::map<std::string, std::pair<double, double>> peaks;  // name: worst peak, size

void note_peak(const std::string& name, int64_t peak, uint64_t size) {
  auto& p = peaks[name];
  p.first = std::max(p.first, static_cast<double>(peak));
  p.second = static_cast<double>(size);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Paired {
  double ours = 0, theirs = 0, ratio = 0;  // medians
};
std::map<std::string, Paired> paired;  // case name: medians

// Runs ours and SciTE one after the other, each in turn first, kRuns pairs
// after one warming run of each (the programs, their libraries and the files
// in the page cache); the case's time is the median of ours, and the median
// of the pair ratios is kept for the summary.
void measure_pairs(benchmark::State& state, const std::string& name, uint64_t size,
                   const std::vector<std::string>& files, bool with_peer = true) {
  const bool peer = with_peer && paint::scite_installed();
  auto ours_run = [&] { return paint::ours(program(), files, scratch()); };
  auto scite_run = [&] { return paint::scite(files, scratch()); };
  ours_run();
  if (peer) scite_run();
  std::vector<double> mine, theirs, ratios;
  int pair = 0;
  for (auto _ : state) {
    paint::Run a, b;
    if (pair++ % 2 == 0 || !peer) {
      a = ours_run();
      if (peer) b = scite_run();
    } else {
      b = scite_run();
      a = ours_run();
    }
    if (!a.painted || (peer && !b.painted)) {
      state.SkipWithError("the text never showed");
      return;
    }
    state.SetIterationTime(a.seconds);
    mine.push_back(a.seconds);
    note_peak("pellucor " + name, a.peak, size);
    if (peer) {
      theirs.push_back(b.seconds);
      ratios.push_back(a.seconds / b.seconds);
      note_peak("SciTE " + name, b.peak, size);
    }
  }
  paired[name] = {median(mine), median(theirs), median(ratios)};
  if (peer) state.counters["ratio"] = median(ratios);
}

void open_one(benchmark::State& state, size_t mb) {
  const fs::path file = text_file(mb);
  measure_pairs(state, std::to_string(mb) + " MB", fs::file_size(file), {file.string()});
}

void open_real(benchmark::State& state, size_t mb) {
  const fs::path file = real_file(mb);
  if (file.empty()) {
    state.SkipWithError("not enough real text (set PELLUCOR_BENCH_REAL_TEXT to a larger folder)");
    return;
  }
  measure_pairs(state, std::to_string(mb) + " MB of headers", fs::file_size(file), {file.string()});
}

// Many small files named on one command line, until the window shows one.
// Timed alone: SciTE had not shown the last of 2,000 files after half a
// minute.
void open_many(benchmark::State& state, size_t count) {
  std::vector<std::string> files;
  uint64_t size = 0;
  fs::create_directories(scratch() / "many");
  std::string body;
  while (body.size() < 4000) body += kLine;
  for (size_t i = 0; i < count; ++i) {
    fs::path p = scratch() / "many" / ("notes-" + std::to_string(i) + ".txt");
    if (!fs::exists(p)) std::ofstream(p, std::ios::binary) << "file " << i << "\n" << body;
    files.push_back(p.string());
    size += fs::file_size(p);
  }
  measure_pairs(state, std::to_string(count) + " files", size, files, false);
}

void restore(benchmark::State& state, size_t mb) {
  const fs::path session = session_file(mb);
  if (session.empty()) {
    state.SkipWithError("the session could not be written");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    paint::Profile profile(scratch());
    fs::copy_file(session, profile.folder / "session.json");
    paint::Run run = paint::run_to_first_paint({program(), "--profile", profile.folder.string()},
                                 {"XDG_RUNTIME_DIR=" + profile.run.string(), "QT_QPA_PLATFORM=xcb"});
    if (!run.painted) {
      state.SkipWithError("the text never showed");
      return;
    }
    state.SetIterationTime(run.seconds);
    times.push_back(run.seconds);
    note_peak("pellucor restoring " + std::to_string(mb) + " MB", run.peak, session_text_size(mb));
  }
  paired["restoring " + std::to_string(mb) + " MB"] = {median(times), 0, 0};
}

}  // namespace

int main(int argc, char** argv) {
  if (!paint::start_server()) {
    std::fprintf(stderr, "no X server (Xvfb) could be started\n");
    return 1;
  }
  if (!paint::scite_installed()) std::printf("SciTE is not installed (apt-get install scite): only our runs are timed\n");
  int runs = kRuns;
  if (const char* n = std::getenv("PELLUCOR_BENCH_PAIRS")) runs = std::max(1, std::atoi(n));
  for (size_t mb : {2, 20, 200})
    benchmark::RegisterBenchmark(("BM_FirstPaint/" + std::to_string(mb) + "MB").c_str(), open_one, mb)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  for (size_t mb : {2, 20, 200})
    benchmark::RegisterBenchmark(("BM_FirstPaint/real/" + std::to_string(mb) + "MB").c_str(), open_real, mb)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("BM_FirstPaint/2000files", open_many, 2000)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::RegisterBenchmark("BM_RestoreToFirstPaint/200MB", restore, 200)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(runs);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [name, m] : paired) {
    if (m.theirs > 0)
      std::printf("to first paint, %s: pellucor %.0f ms, SciTE %.0f ms (medians), median of the pair ratios %.2f\n",
                  name.c_str(), m.ours * 1000, m.theirs * 1000, m.ratio);
    else
      std::printf("to first paint, %s: pellucor %.0f ms (median)\n", name.c_str(), m.ours * 1000);
  }
  for (const auto& [name, peak] : peaks)
    std::printf("peak %s: %.0f MiB, %.2f x the size\n", name.c_str(), peak.first / (1 << 20), peak.first / peak.second);
  paint::stop_server();
  fs::remove_all(scratch());
  return 0;
}
