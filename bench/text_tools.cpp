// The text tools on large input as the window runs them on its worker:
// SHA-256 of a file (the digest dialog's Choose Files), ASCII to HEX, HEX to
// ASCII and Base64 decode of a selection in memory, and Export to HTML of a
// styled C text straight to a file. Each runs at three sizes (1×, 10×, 100×)
// with its time and the memory it takes beyond its input (the process's
// high-water mark reset just before the call), as a multiple of the input;
// at the end one line per tool gives how time and memory grow with the size.
// The files live in a temporary folder removed at the end.
//
//   cmake -DPELLUCOR_BENCH=ON ... && ./bench_text_tools
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/support/big_files.h"
#include "bench/support/growth.h"
#include "bench/support/tool_inputs.h"
#include "src/conversions.h"
#include "src/converter.h"
#include "src/digests.h"
#include "src/file_io.h"
#include "src/rich_export.h"
#include "src/workers.h"

namespace {

namespace fs = std::filesystem;
using pellucor::bench::reset_peak_resident;
using pellucor::bench::resident_bytes;

constexpr size_t kMiB = 1u << 20;

const std::string& text_of(size_t bytes) {
  static std::map<size_t, std::string> texts;
  auto [it, added] = texts.try_emplace(bytes);
  if (added) it->second = pellucor::bench::c_source(bytes);
  return it->second;
}

// A lexer's styles, cut by the class of each character: words, numbers,
// strings, comments and operators.
std::vector<uint8_t> styles_of(const std::string& text) {
  std::vector<uint8_t> styles(text.size());
  bool in_string = false, in_comment = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') in_comment = false;
    if (!in_comment && c == '"') in_string = !in_string;
    if (!in_string && c == '/' && i + 1 < text.size() && text[i + 1] == '/') in_comment = true;
    const bool word = (c >= 'a' && c <= 'z') || c == '_';
    styles[i] = in_comment ? 1 : in_string ? 6 : word ? 5 : (c >= '0' && c <= '9') ? 4 : c == ' ' ? 0 : 10;
  }
  return styles;
}

// Runs `step` once per iteration with the high-water mark reset before it,
// and reports its memory beyond what was resident as a multiple of `input`.
template <class Step>
void measure(benchmark::State& state, size_t input, size_t output_bytes, Step step) {
  int64_t extra = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_peak_resident();
    const int64_t before = resident_bytes("VmRSS:");
    state.ResumeTiming();
    step();
    state.PauseTiming();
    extra = std::max(extra, resident_bytes("VmHWM:") - before);
    state.ResumeTiming();
  }
  const double per_input = static_cast<double>(extra) / static_cast<double>(input);
  state.counters["input_MiB"] = static_cast<double>(input) / kMiB;
  state.counters["extra_per_input"] = per_input;
  state.counters["output_per_input"] = static_cast<double>(output_bytes) / static_cast<double>(input);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input));
}

void Sha256OfAFile(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB;
  const fs::path file = pellucor::bench::write_big_text_file(
      (pellucor::bench::tool_folder() / ("digest-" + std::to_string(bytes))).string(), text_of(kMiB), bytes);
  pellucor::WorkerControl control;
  measure(state, bytes, 0, [&] {
    benchmark::DoNotOptimize(pellucor::digest_files("SHA256", {file.string()}, false, &control));
  });
  fs::remove(file);
}

void AsciiToHex(benchmark::State& state) {
  const std::string& text = text_of(static_cast<size_t>(state.range(0)) * kMiB);
  const pellucor::ConverterSettings settings{16, true, true};
  const size_t output = pellucor::ascii_to_hex(settings, std::string_view(text).substr(0, 4096), "\r\n").size() *
                        (text.size() / 4096);
  measure(state, text.size(), output,
          [&] { benchmark::DoNotOptimize(pellucor::ascii_to_hex(settings, text, "\r\n")); });
}

void HexToAscii(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB;
  const std::string hex = pellucor::ascii_to_hex({16, true, true}, text_of(bytes / 3), "\r\n");
  measure(state, hex.size(), bytes / 3,
          [&] { benchmark::DoNotOptimize(pellucor::convert_text("unhex", hex)); });
}

void Base64Decode(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB;
  const std::string encoded = *pellucor::convert_text("b64_unix", text_of(bytes / 4 * 3));
  measure(state, encoded.size(), bytes / 4 * 3,
          [&] { benchmark::DoNotOptimize(pellucor::convert_text("b64_decode", encoded)); });
}

// The input is the text and its styles as the worker gets them; the output
// goes to the file, not to memory.
void ExportToHtml(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * kMiB / 2;
  const std::string& text = text_of(bytes);
  const std::vector<uint8_t> styles = styles_of(text);
  const std::string target = (pellucor::bench::tool_folder() / "export.html").string();
  const auto look = [](uint8_t style) { return pellucor::RunStyle{0x101010u * style, 0xFFFFFF, uint8_t(style & 1)}; };
  uint64_t written = 0;
  measure(state, text.size(), 0, [&] {
    const pellucor::Status done = pellucor::write_file_atomically_from(
        target,
        [&](pellucor::FileOut& out) -> pellucor::Status {
          pellucor::stream_export_document(text, styles, look, false,
                                           [&](std::string_view piece, size_t) { return out.append(piece); });
          written = out.size();
          return {};
        },
        pellucor::ExpectedDisk::unchecked());
    if (!done) state.SkipWithError("the export failed");
    fs::remove(target);
  });
  state.counters["file_per_input"] = static_cast<double>(written) / static_cast<double>(text.size());
}

BENCHMARK(Sha256OfAFile)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(AsciiToHex)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HexToAscii)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Base64Decode)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ExportToHtml)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const int code = pellucor::bench::run_with_growth(argc, argv);
  std::filesystem::remove_all(pellucor::bench::tool_folder());
  return code;
}
