// Probe subcommands of the search engine, the file filters and find in files.
//
// <flags> is either a number (the search flags word, e.g. 0x02000001) or
// letters: n normal, e extended, r regular expression, then c match case,
// w whole word, s dot matches newline (for example "rc" or "ew").
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "src/file_filters.h"
#include "src/scanner.h"
#include "src/search.h"
#include "tools/probe/probe.h"

namespace {

using namespace pellucor;
using probe::Args;

std::optional<uint32_t> parse_flags(const std::string& s) {
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
    try {
      return static_cast<uint32_t>(std::stoul(s, nullptr, 0));
    } catch (...) {
      return std::nullopt;
    }
  }
  SearchMode mode = SearchMode::Normal;
  bool match_case = false, whole = false, dot_all = false;
  for (char c : s) {
    switch (c) {
      case 'n': mode = SearchMode::Normal; break;
      case 'e': mode = SearchMode::Extended; break;
      case 'r': mode = SearchMode::Regex; break;
      case 'c': match_case = true; break;
      case 'w': whole = true; break;
      case 's': dot_all = true; break;
      default: return std::nullopt;
    }
  }
  return search_flags(mode, match_case, whole, dot_all);
}

int fail(const Text& text) {
  std::cerr << "pellucor-probe: " << text.es << "\n";
  return 1;
}

// Compiles the pattern and reads the file; prints the problem and returns
// false when either fails.
bool prepare(const Args& args, size_t count, const char* usage, SearchMatcher& matcher, std::string& text) {
  if (args.size() != count) {
    std::cerr << "usage: pellucor-probe " << usage << "\n";
    return false;
  }
  auto flags = parse_flags(args[0]);
  if (!flags) {
    std::cerr << "pellucor-probe: bad flags " << args[0] << "\n";
    return false;
  }
  auto compiled = compile_search_query(args[1], *flags);
  if (!compiled) {
    fail(compiled.text());
    return false;
  }
  matcher = std::move(*compiled);
  return probe::read_file(args.back(), text);
}

}  // namespace

PELLUCOR_PROBE(search, "search <flags> <pattern> <file>: print every match as \"start end\" (byte offsets)") {
  SearchMatcher matcher;
  std::string text;
  if (!prepare(args, 3, "search <flags> <pattern> <file>", matcher, text)) return 1;
  Status s = for_each_match(matcher, text, 0, text.size(), [](const Match& m, std::string_view) {
    std::cout << m.start << " " << m.end << "\n";
    return true;
  });
  return s ? 0 : fail(s.text());
}

PELLUCOR_PROBE(count, "count <flags> <pattern> <file>: print how many matches search would list (in the decoded text of a file that is not UTF-8)") {
  if (args.size() != 3) {
    std::cerr << "usage: pellucor-probe count <flags> <pattern> <file>\n";
    return 1;
  }
  auto flags = parse_flags(args[0]);
  if (!flags) {
    std::cerr << "pellucor-probe: bad flags " << args[0] << "\n";
    return 1;
  }
  auto matcher = compile_search_query(args[1], *flags);
  if (!matcher) return fail(matcher.text());
  probe::FileBytes file;
  if (!file.open(args[2])) return 1;
  // Counted in the text find in files would search: bytes that are not
  // UTF-8 decoded in the encoding detected for them.
  uint64_t count = 0;
  Status s = count_searchable_matches(*matcher, file.text(), count);
  if (!s) return fail(s.text());
  std::cout << count << "\n";
  return 0;
}

static int probe_search_from(const pellucor::probe::Args& args);
static pellucor::probe::Registrar register_search_from("search-from", "search-from <flags> <pattern> <position> <f|b> <wrap 0|1> <file>: the match find next/previous selects", &probe_search_from);
static int probe_search_from(const pellucor::probe::Args& args) {
  if (args.size() != 6) {
    std::cerr << "usage: pellucor-probe search-from <flags> <pattern> <position> <f|b> <0|1> <file>\n";
    return 1;
  }
  SearchMatcher matcher;
  std::string text;
  Args short_args{args[0], args[1], args[5]};
  if (!prepare(short_args, 3, "search-from", matcher, text)) return 1;
  auto r = find_match_from(matcher, text, std::stoull(args[2]), args[3] == "b", args[4] == "1");
  if (!r) return fail(r.text());
  if (*r)
    std::cout << (*r)->start << " " << (*r)->end << "\n";
  else
    std::cout << "none\n";
  return 0;
}

PELLUCOR_PROBE(replace, "replace <flags> <pattern> <replacement> <file>: print the text with every match replaced") {
  if (args.size() != 4) {
    std::cerr << "usage: pellucor-probe replace <flags> <pattern> <replacement> <file>\n";
    return 1;
  }
  SearchMatcher matcher;
  std::string text;
  Args short_args{args[0], args[1], args[3]};
  if (!prepare(short_args, 3, "replace", matcher, text)) return 1;
  auto r = replace_all_in_text(matcher, text, args[2]);
  if (!r) return fail(r.text());
  std::cout << r->text;
  std::cerr << r->count << " replacements\n";
  return 0;
}

PELLUCOR_PROBE(expand, "expand <text>: the extended-mode escapes of the text, expanded (bytes as written)") {
  if (args.size() != 1) {
    std::cerr << "usage: pellucor-probe expand <text>\n";
    return 1;
  }
  std::cout << expand_extended_escapes(args[0]);
  return 0;
}

PELLUCOR_PROBE(filter, "filter <filter text> <name>...: print \"kept\" or \"left out\" for each file name") {
  if (args.empty()) {
    std::cerr << "usage: pellucor-probe filter <filter text> <name>...\n";
    return 1;
  }
  auto filters = parse_file_filters(args[0]);
  if (!filters) return fail(filters.text());
  for (size_t i = 1; i < args.size(); ++i)
    std::cout << args[i] << ": " << (filters->accepts_file(args[i]) ? "kept" : "left out") << "\n";
  return 0;
}

static int probe_find_in_files(const pellucor::probe::Args& args);
static pellucor::probe::Registrar register_find_in_files("find-in-files", "find-in-files <flags> <pattern> <filter> <folder> [es] [nosub] [hidden]: print the results text", &probe_find_in_files);
static int probe_find_in_files(const pellucor::probe::Args& args) {
  if (args.size() < 4) {
    std::cerr << "usage: pellucor-probe find-in-files <flags> <pattern> <filter> <folder> [es] [nosub] [hidden]\n";
    return 1;
  }
  auto flags = parse_flags(args[0]);
  if (!flags) {
    std::cerr << "pellucor-probe: bad flags " << args[0] << "\n";
    return 1;
  }
  bool spanish = false, subfolders = true, hidden = false;
  for (size_t i = 4; i < args.size(); ++i) {
    if (args[i] == "es") spanish = true;
    else if (args[i] == "nosub") subfolders = false;
    else if (args[i] == "hidden") hidden = true;
  }
  FindInFilesJob job;
  job.group = new_search_group(args[1], *flags, spanish, true, false);
  job.filter_text = args[2];
  job.scope = FolderScope{args[3], subfolders, hidden};
  // The results are only printed: each file's lines are rendered as it is
  // searched, on the thread that searched it, and kept until the header
  // that counts them is written: the first megabytes in memory, the rest in
  // a temporary file (in memory too when no such file can be made).
  job.results_as_text = true;
  // Past a limit on the size of files (ulimit -f) a write then fails, and
  // the spool keeps the lines in memory, rather than the process ending.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::unique_ptr<TextSpool> spool = TextSpool::create();
  job.text_spool = spool.get();
  // No document is open here, so nothing asks for a text: the scan runs on
  // this thread and its outcome is printed as soon as it ends.
  ScanProgress progress;
  ScanChannel channel;
  ScanOutcome outcome;
  try {
    outcome = scan_for_matches(std::move(job), progress, channel);
  } catch (const std::exception& e) {
    return fail(spanish_only(e.what()));
  }
  if (outcome.kind == ScanOutcome::Kind::Failed) return fail(outcome.error);
  if (outcome.kind == ScanOutcome::Kind::Cancelled) return fail(spanish_only("Búsqueda cancelada."));
  // The text of a results view holding this group alone.
  std::cout << group_header_line(outcome.group) << "\r\n" << std::flush;
  // Many texts in each call (a stream would copy them into its buffer and
  // write them a few kilobytes at a time). A closed output ends the writing.
  if (!TextSpool::write(STDOUT_FILENO, outcome.file_texts, spool.get()) && errno != EPIPE)
    return fail(Text{"No se pudieron escribir los resultados: " + std::string(std::strerror(errno)),
                     "The results could not be written: " + std::string(std::strerror(errno))});
  // The results and lists of a large scan need no freeing one by one at the
  // end of the process.
  std::_Exit(0);
}
