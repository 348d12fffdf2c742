// What a user waits for: our whole program beside the peer's whole program
// on the same input, in paired runs (the two one after the other, in turn
// first), warm cache; the median of the pair ratios, and the peak memory of
// each (the child's maxrss). Where the work is a call in the core, the same
// call timed in this process is set beside the peer too (the in-process
// ratio the other benchmarks print). Each task runs at three sizes (1x, 10x,
// 100x) to show how its cost grows. Our programs are pellucor-probe as a
// child process (its start and its reading of the file included) and, for
// the function list, the editor's own export (`pellucor
// -export=functionList`), whose list is compared with ctags's; the first
// paint of a file of the system's headers (2, 20, 200 MB) is timed beside
// SciTE on a private X server (bench/support/first_paint.h).
//
//   bench_whole_programs [runs] [part of a task's name]
//
// (default 11 pairs a row, every row). pellucor and pellucor-probe are looked
// up next to this program ($PELLUCOR_PROGRAM, $PELLUCOR_PROBE name others);
// the inputs are written to one temporary folder, removed at the end. The
// load average is printed at the start and at the end.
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
#include <set>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "bench/support/big_files.h"
#include "bench/support/programs.h"
#include "bench/support/session_snapshot.h"
#include "bench/support/source_text.h"
#include "src/encodings.h"
#include "src/function_list.h"
#include "src/json.h"
#include "src/search.h"
#include "src/session_records.h"
// Last: it brings the X headers.
#include "bench/support/first_paint.h"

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
  std::function<void()> compare;      // compares the outputs once the row has run, or empty
  bool same_output = false;           // both print the same text (a count), checked once
};

void print_command(const char* who, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::printf("  %s:", who);
  for (const auto& e : env) std::printf(" %s", e.c_str());
  for (const auto& a : argv) std::printf(" '%s'", a.c_str());
  std::printf("\n");
}

// One program's run: its wall time (negative when it did not run as it
// should) and its peak memory in MB.
struct Timed {
  double seconds = -1;
  double peak_mb = 0;
};

// The times of the pairs and each program's highest peak.
struct Pairs {
  std::vector<double> ratios, ours, peer, in_process;
  double ours_peak = 0, peer_peak = 0;
};

// After one warming run of each, `runs` pairs of the two, each in turn
// first; `each` (when given) is timed after every pair. None when a run
// failed.
template <class Ours, class Peer>
std::optional<Pairs> run_pairs(int runs, const Ours& ours, const Peer& peer, const std::function<void()>& each) {
  ours();
  peer();
  Pairs p;
  for (int i = 0; i < runs; ++i) {
    Timed a, b;
    if (i % 2 == 0) {
      a = ours();
      b = peer();
    } else {
      b = peer();
      a = ours();
    }
    if (a.seconds < 0 || b.seconds <= 0) return std::nullopt;
    p.ratios.push_back(a.seconds / b.seconds);
    p.ours.push_back(a.seconds);
    p.peer.push_back(b.seconds);
    p.ours_peak = std::max(p.ours_peak, a.peak_mb);
    p.peer_peak = std::max(p.peer_peak, b.peak_mb);
    if (each) {
      const auto start = Clock::now();
      each();
      p.in_process.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  return p;
}

void print_pairs(const std::string& task, const std::string& size, const Pairs& p) {
  const double peer_median = median(p.peer);
  std::printf("%-34s %-8s %9.1f %9.1f %7.2f", task.c_str(), size.c_str(), median(p.ours) * 1e3, peer_median * 1e3,
              median(p.ratios));
  if (!p.in_process.empty())
    std::printf(" %9.1f %7.2f", median(p.in_process) * 1e3, median(p.in_process) / peer_median);
  else
    std::printf(" %9s %7s", "-", "-");
  std::printf(" %8.1f %8.1f\n", p.ours_peak, p.peer_peak);
}

void run_row(const Row& row, int runs) {
  if (row.same_output) {
    const std::string a = pellucor::bench::output_of(row.ours), b = pellucor::bench::output_of(row.peer);
    if (a != b || a.empty()) {
      std::printf("%-34s %-8s outputs differ: ours \"%s\", peer \"%s\"\n", row.task.c_str(), row.size.c_str(),
                  a.substr(0, a.find('\n')).c_str(), b.substr(0, b.find('\n')).c_str());
      return;
    }
  }
  auto timed = [](const Child& c) { return Timed{c.seconds, c.maxrss_kb / 1024.0}; };
  auto pairs = run_pairs(
      runs, [&] { return timed(run_child(row.ours, {}, row.max_status)); },
      [&] { return timed(run_child(row.peer, row.peer_env)); }, row.in_process);
  if (!pairs) {
    std::printf("%-34s %-8s could not run\n", row.task.c_str(), row.size.c_str());
    print_command("ours", row.ours, {});
    print_command("peer", row.peer, row.peer_env);
    return;
  }
  print_pairs(row.task, row.size, *pairs);
  if (row.compare) row.compare();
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

// One of our programs: $`variable`, else `name` next to this program.
std::string our_program(const char* self, const char* variable, const char* name) {
  if (const char* given = std::getenv(variable)) return given;
  std::error_code error;
  const fs::path here = fs::canonical("/proc/self/exe", error);
  if (!error) return (here.parent_path() / name).string();
  return (fs::path(self).parent_path() / name).string();
}

// The names of the functions in an export's result: the leaves, and the
// leaves of every node.
std::multiset<std::string> exported_names(const std::string& json) {
  std::multiset<std::string> out;
  auto parsed = pellucor::parse_json(json);
  const auto* root = std::get_if<pellucor::JsonValue>(&parsed);
  if (!root) return out;
  auto leaves = [&](const pellucor::JsonValue& v) {
    if (const auto* l = v.find("leaves"); l && l->is_array())
      for (const auto& name : l->as_array())
        if (name.is_string()) out.insert(name.as_string());
  };
  leaves(*root);
  if (const auto* nodes = root->find("nodes"); nodes && nodes->is_array())
    for (const auto& node : nodes->as_array()) leaves(node);
  return out;
}

// The names in `ctags -x` output: the first word of each line.
std::multiset<std::string> ctags_names(const std::string& listing) {
  std::multiset<std::string> out;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line))
    if (auto end = line.find(' '); end != 0 && !line.empty()) out.insert(line.substr(0, end));
  return out;
}

// How our function list and ctags's compare: how many names each lists, and
// how many of them both list (each name counted as often as both have it).
void compare_function_lists(const std::string& result_json, const std::vector<std::string>& ctags) {
  const auto ours = exported_names(read_all(result_json));
  const auto theirs = ctags_names(pellucor::bench::output_of(ctags));
  std::vector<std::string> both;
  std::set_intersection(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(both));
  std::printf("%-34s %-8s functions: ours %zu, ctags %zu, in both %zu\n", "", "", ours.size(), theirs.size(),
              both.size());
}

namespace paint = pellucor::bench::first_paint;

// The first paint of a file beside SciTE's, pair by pair as run_row does.
void run_first_paint_row(const std::string& task, const std::string& size, const std::string& program,
                         const std::string& file, int runs, const fs::path& scratch) {
  if (!paint::scite_installed()) {
    std::printf("%-34s %-8s SciTE is not installed (apt-get install scite)\n", task.c_str(), size.c_str());
    return;
  }
  auto timed = [](const paint::Run& r) { return Timed{r.painted ? r.seconds : -1, r.peak / 1048576.0}; };
  auto pairs = run_pairs(
      runs, [&] { return timed(paint::ours(program, {file}, scratch)); },
      [&] { return timed(paint::scite({file}, scratch)); }, {});
  if (!pairs) {
    std::printf("%-34s %-8s the text never showed\n", task.c_str(), size.c_str());
    return;
  }
  print_pairs(task, size, *pairs);
}

void print_load(const char* when) {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) > 0) std::printf("load average %s: %.1f %.1f %.1f\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (!start_launcher()) {
    std::perror("launcher");
    return 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const std::string only = argc > 2 ? argv[2] : "";
  const std::string probe = our_program(argv[0], "PELLUCOR_PROBE", "pellucor-probe");
  const std::string program = our_program(argv[0], "PELLUCOR_PROGRAM", "pellucor");
  for (const auto& [path, target] : {std::pair{probe, "pellucor-probe"}, std::pair{program, "pellucor"}})
    if (access(path.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "no %s at %s (build the target, or set PELLUCOR_PROBE / PELLUCOR_PROGRAM)\n", target,
                   path.c_str());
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
  // The function list as a user asks for it: the editor's export, which
  // writes <file>.result.json beside the file.
  for (const Sized& s : {Sized{"30 KB", 31u << 10}, Sized{"300 KB", 310u << 10}, Sized{"3 MB", 3100u << 10}}) {
    const std::string path = dir + "/functions-" + std::to_string(s.bytes >> 10) + ".cpp";
    texts.push_back(cpp_corpus(s.bytes));
    write_file(path, texts.back());
    const std::string* text = &texts.back();
    const std::vector<std::string> ctags = {"ctags", "-x", "--c++-kinds=f", "--language-force=C++", path};
    Row row{"function list (C++)", s.name, {program, "-export=functionList", path}, ctags, {}, [text] {
              auto parser = pellucor::builtin_function_parser("cpp");
              if (parser && *parser) (void)pellucor::run_function_parser(parser->value(), *text);
            }};
    row.compare = [path, ctags] { compare_function_lists(path + ".result.json", ctags); };
    rows.push_back(std::move(row));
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
      // A literal in the UTF-8 lines, where both programs come near the
      // rate of reading the file from the page cache.
      if (text == &valid) {
        Row literal{"count uint64_t", size, {probe, "count", "nc", "uint64_t", path},
                    {"rg", "--count-matches", "-s", "uint64_t", path}, {}, {}};
        literal.same_output = true;
        rows.push_back(std::move(literal));
      }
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

  // The first paint of real text: the system's headers joined into one
  // header file, beside SciTE.
  // The 16 KB row is the start's own cost, with next to nothing to read.
  struct Painted {
    std::string task, size, file;
    size_t bytes;
  };
  std::vector<Painted> paints;
  for (const Sized& s : {Sized{"16 KB", 16u << 10}, Sized{"2 MB", 2u << 20}, Sized{"20 MB", 20u << 20},
                         Sized{"200 MB", 200u << 20}})
    paints.push_back({"first paint, headers (.h)", s.name,
                      dir + "/headers-" + std::to_string(s.bytes >> 10) + "kb.h", s.bytes});

  auto chosen = [&only](const std::string& task) { return only.empty() || task.find(only) != std::string::npos; };
  print_load("at the start");
  std::printf("%d paired runs a row; times are medians in ms; ratio = ours / peer (below 1 we are faster)\n", runs);
  std::printf("%-34s %-8s %9s %9s %7s %9s %7s %8s %8s\n", "task", "size", "ours", "peer", "whole", "in-proc",
              "in/peer", "ours MB", "peer MB");
  for (const Row& row : rows)
    if (chosen(row.task)) run_row(row, runs);
  bool painting = false;
  for (const Painted& p : paints) {
    if (!chosen(p.task)) continue;
    if (!painting && !(painting = paint::start_server())) {
      std::printf("%-34s no X server (Xvfb) could be started\n", p.task.c_str());
      break;
    }
    if (!pellucor::bench::write_real_text_file(p.file, p.bytes)) {
      std::printf("%-34s %-8s not enough real text (set PELLUCOR_BENCH_REAL_TEXT)\n", p.task.c_str(), p.size.c_str());
      continue;
    }
    run_first_paint_row(p.task, p.size, program, p.file, runs, fs::path(dir) / "paint");
  }
  if (painting) paint::stop_server();
  print_load("at the end");
  std::printf("commands (ours, then the peer):\n");
  for (const Row& row : rows) {
    if (!chosen(row.task)) continue;
    std::printf("%s, %s\n", row.task.c_str(), row.size.c_str());
    print_command("ours", row.ours, {});
    print_command("peer", row.peer, row.peer_env);
  }
  for (const Painted& p : paints)
    if (chosen(p.task))
      std::printf("%s, %s\n  ours: '%s' --profile <fresh folder> '%s' (on Xvfb, to the text painted)\n  peer: '%s' "
                  "-code.page=65001 ... '%s'\n", p.task.c_str(), p.size.c_str(), program.c_str(), p.file.c_str(),
                  paint::kSciTE, p.file.c_str());
  std::error_code error;
  fs::remove_all(dir, error);
  return 0;
}
