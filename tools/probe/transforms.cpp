// Probe subcommands of the text transformations: each reads a file, runs one
// command over it as over a document and prints the resulting text.
#include <charconv>
#include <iostream>
#include <optional>

#include "src/case_convert.h"
#include "src/comments.h"
#include "src/indentation.h"
#include "src/line_removal.h"
#include "src/sort_lines.h"
#include "src/transforms.h"
#include "tools/probe/probe.h"

namespace {

using pellucor::probe::Args;

// Leading options: "--select A:C" gives the selection's anchor and caret
// (byte offsets), "--tab N" the tab width. What is left are the operands.
struct Options {
  // Stays empty without --select, which lets each command choose its own default through
  // selection_for.
  std::optional<pellucor::Selection> select;
  // Used only by the blank conversions of `transform`; the other probes that parse options accept
  // --tab without using it.
  std::size_t tab_width = 4;
  Args rest;
};

// The whole string must be a decimal number. "12" gives 12; "12x" stops at the x and fails the end
// test; an empty string, a sign or an overflow fails through `ec`. After a false return `out` may
// still have changed, as "12x" leaves 12 in it.
bool parse_number(const std::string& s, std::size_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Options count only while they lead: the first argument that is not one ends the loop, and it and
// all after it become operands. `--tab 8 TAB2SW a.txt` gives a width of 8 and the operands TAB2SW
// and a.txt. A final --select or --tab with no value after it is taken as an operand too.
std::optional<Options> parse_options(const Args& args) {
  Options o;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--select" && i + 1 < args.size()) {
      // This ++i steps onto the value, and the loop's own ++i then steps past it.
      const std::string& v = args[++i];
      const auto colon = v.find(':');
      pellucor::Selection sel;
      // The npos test must come first: npos + 1 wraps to 0, so both halves would be the whole
      // string. "5:2" gives anchor 5 and caret 2 in that order, and neither is compared with the
      // text, which has not been read yet.
      if (colon == std::string::npos || !parse_number(v.substr(0, colon), sel.anchor) ||
          !parse_number(v.substr(colon + 1), sel.caret)) {
        std::cerr << "pellucor-probe: --select needs ANCHOR:CARET\n";
        return std::nullopt;
      }
      o.select = sel;
    } else if (args[i] == "--tab" && i + 1 < args.size()) {
      if (!parse_number(args[++i], o.tab_width)) {
        std::cerr << "pellucor-probe: --tab needs a number\n";
        return std::nullopt;
      }
    } else {
      break;
    }
  }
  o.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return o;
}

// `whole` is where the default selection ends: the text's size selects everything, 0 gives an
// empty selection at the start. An explicit --select overrides either.
pellucor::ViewSelection selection_for(const Options& o, std::size_t whole) {
  if (o.select) return pellucor::ViewSelection::single(o.select->anchor, o.select->caret);
  return pellucor::ViewSelection::single(0, whole);
}

// No line feed is added, so the output ends just as the edited text does.
int print(const std::string& text, const pellucor::TextEdit& edit) {
  std::cout << pellucor::apply_edit(text, edit);
  return 0;
}

// This list decides both what `case` accepts and which `transform` names go to
// change_case_command, so a new case command has to be added here to be reached.
bool is_case_name(const std::string& n) {
  return n == "UPPERCASE" || n == "LOWERCASE" || n == "PROPERCASE_FORCE" || n == "PROPERCASE_BLEND" ||
         n == "SENTENCECASE_FORCE" || n == "SENTENCECASE_BLEND" || n == "INVERTCASE" || n == "RANDOMCASE" ||
         n == "REDACT_SELECTION";
}

// Shared by `sort` and `transform`. On an error only the message is printed, so standard output
// stays empty.
int run_sort(const Options& o, const std::string& mode, const std::string& text) {
  auto edit = pellucor::sort_lines_command(text, selection_for(o, 0), mode);
  if (!edit) {
    std::cerr << edit.text().en << "\n";
    return 1;
  }
  return print(text, *edit);
}

// Returns the status so that a probe can end with `return usage(...)`. After a bad option value it
// follows the message parse_options has printed.
int usage(const char* line) {
  std::cerr << "usage: pellucor-probe " << line << "\n";
  return 2;
}

}  // namespace

PELLUCOR_PROBE(sort, "sort [--select A:C] <mode> <file>: sort the lines (mode as LEXICOGRAPHIC_ASCENDING)") {
  auto o = parse_options(args);
  if (!o || o->rest.size() != 2) return usage("sort [--select A:C] <mode> <file>");
  std::string text;
  if (!pellucor::probe::read_file(o->rest[1], text)) return 1;
  return run_sort(*o, o->rest[0], text);
}

PELLUCOR_PROBE(case, "case [--select A:C] <name> <file>: convert the case of the text (UPPERCASE, ...)") {
  auto o = parse_options(args);
  // The name is checked before the file is read, so an unknown one exits with 2 even when the file
  // is missing.
  if (!o || o->rest.size() != 2 || !is_case_name(o->rest[0])) return usage("case [--select A:C] <name> <file>");
  std::string text;
  if (!pellucor::probe::read_file(o->rest[1], text)) return 1;
  return print(text, pellucor::change_case_command(text, selection_for(*o, text.size()), o->rest[0]));
}

PELLUCOR_PROBE(transform,
               "transform [--select A:C] [--tab N] <name> <file>: run a case, blank, line-end, sort or line-removal "
               "command (TRIMTRAILING, TAB2SW, EOL2WS, REMOVEEMPTYLINES, REMOVE_ANY_DUP_LINES, ...)") {
  auto o = parse_options(args);
  if (!o || o->rest.size() != 2) return usage("transform [--select A:C] [--tab N] <name> <file>");
  const std::string& name = o->rest[0];
  std::string text;
  if (!pellucor::probe::read_file(o->rest[1], text)) return 1;
  // Without --select: the case commands take the whole text, the line
  // commands run with an empty selection, which means every line.
  if (is_case_name(name)) return print(text, pellucor::change_case_command(text, selection_for(*o, text.size()), name));
  const pellucor::ViewSelection sel = selection_for(*o, 0);
  if (name == "EOL2WS") return print(text, pellucor::eol_to_space(sel));
  if (name == "REMOVEEMPTYLINES" || name == "REMOVEEMPTYLINESWITHBLANK" || name == "REMOVE_CONSECUTIVE_DUP_LINES")
    return print(text, pellucor::remove_empty_or_duplicate_lines(text, sel, name));
  if (name.starts_with("TRIM") || name == "TAB2SW" || name.starts_with("SW2TAB_"))
    return print(text, pellucor::convert_blanks(text, sel, name, o->tab_width));
  // Both endings are needed, as "DESCENDING" does not end in "ASCENDING". A name that merely ends
  // the right way is passed on unchecked, and a failure of the sort exits with 1; a name no test
  // matches exits with 2, after the file has been read.
  if (name == "REMOVE_ANY_DUP_LINES" || name.ends_with("ASCENDING") || name.ends_with("DESCENDING") ||
      name == "REVERSE_ORDER" || name == "RANDOMLY")
    return run_sort(*o, name, text);
  std::cerr << "pellucor-probe: unknown transform " << name << "\n";
  return 2;
}

PELLUCOR_PROBE(comment,
               "comment [--select A:C] <name> <line-marker> <start> <end> <file>: run a comment command "
               "(BLOCK_COMMENT, BLOCK_COMMENT_SET, BLOCK_UNCOMMENT, STREAM_COMMENT, STREAM_UNCOMMENT); "
               "empty markers as \"\"") {
  auto o = parse_options(args);
  // All five operands are required, so an unused marker must be passed as an empty string to keep
  // the others in their places.
  if (!o || o->rest.size() != 5) return usage("comment [--select A:C] <name> <line-marker> <start> <end> <file>");
  std::string text;
  if (!pellucor::probe::read_file(o->rest[4], text)) return 1;
  const pellucor::CommentMarkers markers{o->rest[1], o->rest[2], o->rest[3]};
  return print(text, pellucor::comment_lines_command(text, selection_for(*o, text.size()), o->rest[0], markers));
}

PELLUCOR_PROBE(indentation, "indentation: list the indentation table (name, label, size, spaces, backspace)") {
  // A row without the backspace setting prints "-", so that each line keeps five tab-separated
  // fields.
  for (const auto& row : pellucor::indentation_table())
    std::cout << row.name << "\t" << row.label << "\t" << row.size() << "\t" << (row.spaces() ? "spaces" : "tabs")
              << "\t" << (row.backspace ? "backspace" : "-") << "\n";
  return 0;
}
