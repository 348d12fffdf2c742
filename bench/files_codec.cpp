// Open, decode, encode and save of a large document (200 MB by default; set
// PELLUCOR_BENCH_MB for another size). Reports MB/s and the peak resident
// memory. The baselines: "cat_read" reads the file through a fixed buffer as
// `cat file > /dev/null` does on a warm cache; "raw_read" reads it whole into
// one buffer, as opening a document does before decoding.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "src/encodings.h"
#include "src/file_io.h"
#include "src/storage.h"

namespace pellucor {
namespace {

std::size_t bench_bytes() {
  const char* mb = std::getenv("PELLUCOR_BENCH_MB");
  return static_cast<std::size_t>(mb ? std::atol(mb) : 200) * 1000 * 1000;
}

// Lines of Spanish text: mostly ASCII, some characters of two and three
// UTF-8 bytes, all of them in Windows-1252.
const std::string& sample_text() {
  static const std::string text = [] {
    const std::string line = "Línea de prueba: el niño comió piña y café en la façade — «texto» número ";
    std::string t;
    t.reserve(bench_bytes() + line.size() + 16);
    for (int n = 0; t.size() < bench_bytes(); ++n) t.append(line).append(std::to_string(n)).append("\r\n");
    return t;
  }();
  return text;
}

std::string bench_folder() {
  const char* t = std::getenv("TMPDIR");
  return std::string(t && *t ? t : "/tmp");
}

// The sample written once in the given encoding; its path.
const std::string& sample_file(const Encoding& e) {
  static std::string paths[6];
  std::string& p = paths[static_cast<int>(e.kind)];
  if (p.empty()) {
    p = bench_folder() + "/pellucor-bench-" + std::to_string(::getpid()) + "-" + std::to_string(static_cast<int>(e.kind));
    auto bytes = encode_text(e, sample_text());
    if (!bytes) std::abort();
    std::ofstream(p, std::ios::binary) << *bytes;
    std::atexit([] {
      for (auto& q : paths)
        if (!q.empty()) ::unlink(q.c_str());
    });
  }
  return p;
}

void report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  struct rusage ru;
  ::getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

const Encoding kCases[] = {Encoding::utf8(), Encoding::utf16_le(), Encoding::legacy(1252)};

void cat_read(benchmark::State& state) {
  const std::string& path = sample_file(Encoding::utf8());
  std::size_t n = 0;
  static char buf[131072];
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_RDONLY);
    n = 0;
    for (ssize_t got; (got = ::read(fd, buf, sizeof buf)) > 0;) n += static_cast<std::size_t>(got);
    ::close(fd);
    benchmark::DoNotOptimize(buf);
  }
  report(state, n);
}

void raw_read(benchmark::State& state) {
  const std::string& path = sample_file(Encoding::utf8());
  std::size_t n = 0;
  for (auto _ : state) {
    auto bytes = read_whole_file(path);
    n = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  report(state, n);
}

void decode(benchmark::State& state) {
  Encoding e = kCases[state.range(0)];
  auto bytes = *encode_text(e, sample_text());
  state.SetLabel(encoding_name(e));
  for (auto _ : state) {
    auto text = decode_text(e, std::string_view(bytes));
    benchmark::DoNotOptimize(text->data());
  }
  report(state, bytes.size());
}

// The UTF-8 check of a buffer that then becomes the text (no copy), as a
// document is opened.
void decode_utf8_in_place(benchmark::State& state) {
  std::string bytes = sample_text();
  for (auto _ : state) {
    auto text = decode_text(Encoding::utf8(), std::move(bytes));
    bytes = std::move(*text);
    benchmark::DoNotOptimize(bytes.data());
  }
  report(state, bytes.size());
}

void encode(benchmark::State& state) {
  Encoding e = kCases[state.range(0)];
  state.SetLabel(encoding_name(e));
  std::size_t n = 0;
  for (auto _ : state) {
    auto bytes = encode_text(e, sample_text());
    n = bytes->size();
    benchmark::DoNotOptimize(bytes->data());
  }
  report(state, n);
}

// Read, detect nothing (the encoding is given), hash and decode.
void open_document(benchmark::State& state) {
  Encoding e = kCases[state.range(0)];
  const std::string& path = sample_file(e);
  state.SetLabel(encoding_name(e));
  std::size_t n = 0;
  for (auto _ : state) {
    auto loaded = load_document_file(path, e, false, false);
    if (!loaded) std::abort();
    n = loaded->text.size();
    benchmark::DoNotOptimize(loaded->text.data());
  }
  report(state, n);
}

void save_document(benchmark::State& state) {
  Encoding e = kCases[state.range(0)];
  std::string target = bench_folder() + "/pellucor-bench-save-" + std::to_string(::getpid());
  state.SetLabel(encoding_name(e));
  for (auto _ : state) {
    auto saved = save_document_file(target, sample_text(), e, ExpectedDisk::unchecked());
    if (!saved) std::abort();
  }
  ::unlink(target.c_str());
  report(state, sample_text().size());
}

BENCHMARK(cat_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(raw_read)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decode_utf8_in_place)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(open_document)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(save_document)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace pellucor
