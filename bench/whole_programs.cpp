// What a user waits for: our whole program (pellucor-probe as a child
// process, its start and its reading of the file included) beside the
// peer's whole program on the same input, in paired runs (the two one after
// the other, in turn first), warm cache; the median of the pair ratios, and
// the peak memory of each (the child's maxrss). Where the work is a call in
// the core, the same call timed in this process is set beside the peer too
// (the in-process ratio the other benchmarks print). Each task runs at three
// sizes (1x, 10x, 100x) to show how its cost grows.
//
//   bench_whole_programs [runs]       (default 11 pairs a row)
//
// pellucor-probe is looked up next to this program ($PELLUCOR_PROBE names
// another); the inputs are written to one temporary folder, removed at the
// end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/programs.h"
#include "bench/support/session_snapshot.h"
#include "bench/support/source_text.h"
#include "src/encodings.h"
#include "src/function_list.h"
#include "src/search.h"
#include "src/session_records.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  double seconds = -1;  // negative: could not run, or did not exit with a status up to the row's limit
  long maxrss_kb = 0;
};

// The children are started by a small process forked before this one grows
// (its inputs and in-process texts are hundreds of megabytes): a child's
// maxrss starts from the size of the process that starts it.
struct Launcher {
  int to = -1, from = -1;
} launcher;

// Writes and reads whole buffers over the launcher's pipes.
bool put(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
bool get(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
bool put_strings(int fd, const std::vector<std::string>& v) {
  const size_t n = v.size();
  if (!put(fd, &n, sizeof n)) return false;
  for (const auto& s : v) {
    const size_t len = s.size();
    if (!put(fd, &len, sizeof len) || !put(fd, s.data(), len)) return false;
  }
  return true;
}
bool get_strings(int fd, std::vector<std::string>& v) {
  size_t n = 0;
  if (!get(fd, &n, sizeof n)) return false;
  v.assign(n, std::string());
  for (auto& s : v) {
    size_t len = 0;
    if (!get(fd, &len, sizeof len)) return false;
    s.resize(len);
    if (!get(fd, s.data(), len)) return false;
  }
  return true;
}

// Runs `argv` (on PATH) with its output thrown away; `env` entries come
// before this process's environment. In the launcher.
Child spawn_and_wait(std::vector<std::string> argv, std::vector<std::string> env, int max_status) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Child out;
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return out;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return out;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) > max_status) return out;
  out.seconds = seconds;
  out.maxrss_kb = usage.ru_maxrss;
  return out;
}

// Forks the launcher: it runs what it is sent until its pipe closes.
bool start_launcher() {
  int requests[2], answers[2];
  if (pipe(requests) != 0 || pipe(answers) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(requests[1]);
    close(answers[0]);
    std::vector<std::string> argv, env;
    int max_status = 0;
    while (get_strings(requests[0], argv) && get_strings(requests[0], env) &&
           get(requests[0], &max_status, sizeof max_status)) {
      const Child c = spawn_and_wait(argv, env, max_status);
      if (!put(answers[1], &c, sizeof c)) break;
    }
    _exit(0);
  }
  close(requests[0]);
  close(answers[1]);
  launcher.to = requests[1];
  launcher.from = answers[0];
  return true;
}

// grep-like peers exit with 1 when nothing matched.
Child run_child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, int max_status = 1) {
  Child c;
  if (!put_strings(launcher.to, argv) || !put_strings(launcher.to, env) ||
      !put(launcher.to, &max_status, sizeof max_status) || !get(launcher.from, &c, sizeof c))
    return Child{};
  return c;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Row {
  std::string task;
  std::string size;
  std::vector<std::string> ours;
  std::vector<std::string> peer;
  std::vector<std::string> peer_env;
  std::function<void()> in_process;  // the core's call alone, or empty
  int max_status = 1;                 // the highest exit status of a normal run
  bool same_output = false;           // both print the same text (a count), checked once
};

void print_command(const char* who, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::printf("  %s:", who);
  for (const auto& e : env) std::printf(" %s", e.c_str());
  for (const auto& a : argv) std::printf(" '%s'", a.c_str());
  std::printf("\n");
}

void run_row(const Row& row, int runs) {
  // Warm the page cache and both programs.
  run_child(row.ours, {}, row.max_status);
  run_child(row.peer, row.peer_env);
  if (row.same_output) {
    const std::string a = pellucor::bench::output_of(row.ours), b = pellucor::bench::output_of(row.peer);
    if (a != b || a.empty()) {
      std::printf("%-34s %-8s outputs differ: ours \"%s\", peer \"%s\"\n", row.task.c_str(), row.size.c_str(),
                  a.substr(0, a.find('\n')).c_str(), b.substr(0, b.find('\n')).c_str());
      return;
    }
  }
  std::vector<double> ratios, ours_s, peer_s, in_s;
  long ours_rss = 0, peer_rss = 0;
  for (int i = 0; i < runs; ++i) {
    Child a, b;
    if (i % 2 == 0) {
      a = run_child(row.ours, {}, row.max_status);
      b = run_child(row.peer, row.peer_env);
    } else {
      b = run_child(row.peer, row.peer_env);
      a = run_child(row.ours, {}, row.max_status);
    }
    if (a.seconds < 0 || b.seconds <= 0) {
      std::printf("%-34s %-8s could not run\n", row.task.c_str(), row.size.c_str());
      print_command("ours", row.ours, {});
      print_command("peer", row.peer, row.peer_env);
      return;
    }
    ratios.push_back(a.seconds / b.seconds);
    ours_s.push_back(a.seconds);
    peer_s.push_back(b.seconds);
    ours_rss = std::max(ours_rss, a.maxrss_kb);
    peer_rss = std::max(peer_rss, b.maxrss_kb);
    if (row.in_process) {
      const auto start = Clock::now();
      row.in_process();
      in_s.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  const double peer_median = median(peer_s);
  std::printf("%-34s %-8s %9.1f %9.1f %7.2f", row.task.c_str(), row.size.c_str(), median(ours_s) * 1e3,
              peer_median * 1e3, median(ratios));
  if (!in_s.empty())
    std::printf(" %9.1f %7.2f", median(in_s) * 1e3, median(in_s) / peer_median);
  else
    std::printf(" %9s %7s", "-", "-");
  std::printf(" %8.1f %8.1f\n", ours_rss / 1024.0, peer_rss / 1024.0);
}

// The C++ sources of the editor component and its lexers, joined, cut to
// whole lines of about `size` bytes ($PELLUCOR_BENCH_CPP names another text).
std::string cpp_corpus(size_t size) {
  std::string all;
  if (const char* given = std::getenv("PELLUCOR_BENCH_CPP")) {
    std::ifstream in(given, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    all = s.str();
  } else {
    const char* deps = std::getenv("PELLUCOR_DEPS");
    const fs::path root = std::string(deps ? deps : "/var/cache/pellucor-deps") + "/src";
    for (const char* folder : {"scintilla/src", "lexilla/lexers", "lexilla/lexlib"}) {
      std::error_code error;
      std::vector<fs::path> names;
      for (const auto& entry : fs::directory_iterator(root / folder, error))
        if (entry.path().extension() == ".cxx") names.push_back(entry.path());
      std::sort(names.begin(), names.end());
      for (const auto& name : names) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
      }
    }
  }
  if (all.size() <= size) return all;
  const size_t cut = all.find('\n', size);
  return all.substr(0, cut == std::string::npos ? all.size() : cut + 1);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string probe_path(const char* self) {
  if (const char* given = std::getenv("PELLUCOR_PROBE")) return given;
  std::error_code error;
  const fs::path here = fs::canonical("/proc/self/exe", error);
  if (!error) return (here.parent_path() / "pellucor-probe").string();
  return (fs::path(self).parent_path() / "pellucor-probe").string();
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_launcher()) {
    std::perror("launcher");
    return 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string probe = probe_path(argv[0]);
  if (access(probe.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no pellucor-probe at %s (build the target, or set PELLUCOR_PROBE)\n", probe.c_str());
    return 1;
  }
  std::string base = (fs::temp_directory_path() / "pellucor-whole-XXXXXX").string();
  if (!mkdtemp(base.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = base;

  std::vector<Row> rows;
  // With nothing to do the probe prints its usage and exits with 2.
  rows.push_back({"start, nothing to do", "-", {probe}, {"rg", "--version"}, {}, {}, 2});

  // Text search with a count, and the function list, at three sizes.
  struct Sized {
    const char* name;
    size_t bytes;
  };
  const uint32_t literal_flags = pellucor::search_flags(pellucor::SearchMode::Normal, true, false, false);
  const uint32_t regex_flags = pellucor::search_flags(pellucor::SearchMode::Regex, true, false, false);
  static std::vector<std::string> texts;  // kept for the in-process calls
  static std::vector<pellucor::SearchMatcher> matchers;
  texts.reserve(16);
  matchers.reserve(16);
  for (const Sized& s : {Sized{"2 MB", 2u << 20}, Sized{"20 MB", 20u << 20}, Sized{"200 MB", 200u << 20}}) {
    const std::string path = dir + "/text-" + std::to_string(s.bytes >> 20) + ".txt";
    texts.push_back(pellucor::bench::source_lines(s.bytes));
    write_file(path, texts.back());
    const std::string* text = &texts.back();
    for (const auto& [query, flags, letters] :
         {std::tuple<const char*, uint32_t, const char*>{"value", literal_flags, "nc"},
          std::tuple<const char*, uint32_t, const char*>{"\\bva\\w+", regex_flags, "rc"}}) {
      matchers.push_back(*pellucor::compile_search_query(query, flags));
      const pellucor::SearchMatcher* m = &matchers.back();
      rows.push_back({std::string("count ") + query, s.name, {probe, "count", letters, query, path},
                      {"rg", "--count-matches", "-s", query, path}, {}, [m, text] {
                        uint64_t n = 0;
                        (void)pellucor::count_all_matches(*m, *text, n);
                      }});
    }
  }
  for (const Sized& s : {Sized{"30 KB", 31u << 10}, Sized{"300 KB", 310u << 10}, Sized{"3 MB", 3100u << 10}}) {
    const std::string path = dir + "/functions-" + std::to_string(s.bytes >> 10) + ".cpp";
    texts.push_back(cpp_corpus(s.bytes));
    write_file(path, texts.back());
    const std::string* text = &texts.back();
    rows.push_back({"function list (C++)", s.name, {probe, "functions", path},
                    {"ctags", "-x", "--c++-kinds=f", "--language-force=C++", path}, {}, [text] {
                      auto parser = pellucor::builtin_function_parser("cpp");
                      if (parser && *parser) (void)pellucor::run_function_parser(parser->value(), *text);
                    }});
  }
  // Sorting lines, at three sizes.
  {
    const std::string lines = read_all(dir + "/text-200.txt");
    size_t at = 0;
    for (const auto& [name, count] : {std::pair<const char*, size_t>{"10 k lines", 10000},
                                      std::pair<const char*, size_t>{"100 k lines", 100000},
                                      std::pair<const char*, size_t>{"1 M lines", 1000000}}) {
      at = 0;
      for (size_t k = 0; k < count && at != std::string::npos; ++k) at = lines.find('\n', at + 1);
      const std::string path = dir + "/sort-" + std::to_string(count) + ".txt";
      write_file(path, lines.substr(0, at == std::string::npos ? lines.size() : at + 1));
      rows.push_back({"sort lines", name, {probe, "sort", "LEXICOGRAPHIC_ASCENDING", path},
                      {"sort", path}, {"LC_ALL=C"}, {}});
    }
  }
  // Reading a record and writing it back compact, beside jq.
  for (const auto& [name, doc_size] : {std::pair<const char*, size_t>{"1.2 MB", 10u << 10},
                                       std::pair<const char*, size_t>{"12 MB", 100u << 10},
                                       std::pair<const char*, size_t>{"120 MB", 1u << 20}}) {
    const std::string path = dir + "/session-" + std::to_string(doc_size >> 10) + ".json";
    auto record = pellucor::session::write_session(pellucor::bench::session_snapshot(doc_size));
    write_file(path, record ? *record : std::string());
    rows.push_back({"record Snapshot (JSON)", name, {probe, "record", "Snapshot", path}, {"jq", "-c", ".", path}, {}, {}});
  }
  // Counting an expression with many hits in 200 MB of real headers (the
  // files of /usr/include one after the other): the lines that are not
  // UTF-8 left out, and as they are (counted in the text decoded in the
  // encoding detected for it, as find in files would search it).
  {
    std::vector<fs::path> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator("/usr/include", error); !error && it != fs::end(it);
         it.increment(error))
      if (it->is_regular_file(error) && !it->is_symlink(error)) names.push_back(it->path());
    std::sort(names.begin(), names.end());
    std::string raw, valid;
    for (const auto& name : names) {
      if (raw.size() >= (200u << 20)) break;
      raw += read_all(name.string());
    }
    raw.resize(std::min<size_t>(raw.size(), 200u << 20));
    for (size_t at = 0; at < raw.size();) {
      const size_t end = std::min(raw.find('\n', at), raw.size() - 1) + 1;
      const std::string_view line(raw.data() + at, end - at);
      if (pellucor::is_utf8(line)) valid += line;
      at = end;
    }
    const char* query = "\\b[a-z]+_t\\b";
    for (const auto& [size, text] : {std::pair<const char*, const std::string*>{"200 MB", &valid},
                                     std::pair<const char*, const std::string*>{"not UTF-8", &raw}}) {
      const std::string path = dir + "/headers-" + (text == &valid ? "utf8" : "raw") + ".h";
      write_file(path, *text);
      Row row{std::string("count ") + query, size, {probe, "count", "rc", query, path},
              {"rg", "--count-matches", "-s", query, path}, {}, {}};
      row.same_output = true;
      rows.push_back(std::move(row));
    }
  }
  // Find in files over a real tree (its own size only).
  for (const char* query : {"va_list", "PELLUCOR_NO_SUCH_WORD"})
    rows.push_back({std::string("find in files ") + query, "/usr/include",
                    {probe, "find-in-files", "nc", query, "*", "/usr/include"},
                    {"rg", "-c", "--no-messages", "-uu", query, "/usr/include"}, {}, {}});
  rows.push_back({"find in files \\bva_\\w+", "/usr/include",
                  {probe, "find-in-files", "rc", "\\bva_\\w+", "*", "/usr/include"},
                  {"rg", "-c", "--no-messages", "-uu", "\\bva_\\w+", "/usr/include"}, {}, {}});

  std::printf("%d paired runs a row; times are medians in ms; ratio = ours / peer (below 1 we are faster)\n", runs);
  std::printf("%-34s %-8s %9s %9s %7s %9s %7s %8s %8s\n", "task", "size", "ours", "peer", "whole", "in-proc",
              "in/peer", "ours MB", "peer MB");
  for (const Row& row : rows) run_row(row, runs);
  std::printf("commands (ours, then the peer):\n");
  for (const Row& row : rows) {
    std::printf("%s, %s\n", row.task.c_str(), row.size.c_str());
    print_command("ours", row.ours, {});
    print_command("peer", row.peer, row.peer_env);
  }
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}
