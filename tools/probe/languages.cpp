// Probe subcommands of the languages, styles and function-list modules.
#include <iostream>

#include "src/export_mode.h"
#include "src/function_list.h"
#include "src/languages.h"
#include "src/styles.h"
#include "src/themes.h"
#include "tools/probe/probe.h"

namespace {

// Six hex digits with leading zeros, so 0xFF prints as 0000FF; "-" stands for a colour that is not
// set. The buffer has room for the six digits and the terminator.
std::string colour(const std::optional<uint32_t>& c) {
  if (!c) return "-";
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", *c);
  return buf;
}

}  // namespace

PELLUCOR_PROBE(language, "language <file name>...: the language chosen for each file name, its lexer and sets") {
  if (args.empty()) {
    std::cerr << "pellucor-probe: language needs a file name\n";
    return 1;
  }
  for (const auto& name : args) {
    // The choice is made from the name alone; this command does not open the file, so the name
    // need not exist on disk.
    const auto& lang = pellucor::language_for_file_name(name);
    std::cout << name << "\t" << lang.name << "\t" << lang.label << "\tlexer=" << lang.lexer
              << "\tkeyword_sets=" << lang.keywords.size() << "\tstyles=" << lang.light.size() << "\n";
  }
  return 0;
}

PELLUCOR_PROBE(functions, "functions <file> [language key | rule.xml]: the classes and functions the function list finds") {
  if (args.empty()) {
    std::cerr << "pellucor-probe: functions needs a file\n";
    return 1;
  }
  std::string text;
  if (!pellucor::probe::read_file(args[0], text)) return 1;
  // Without a second argument the rule is chosen by the language of the file's name.
  std::string key = args.size() > 1 ? args[1] : pellucor::language_name_for_file_name(args[0]).name;
  // Three outcomes are kept apart: an empty optional means no rule for the key, a failed result
  // means a rule that could not be used, and otherwise there is a parser. The optional must be
  // tested before the result inside it.
  std::optional<pellucor::Result<pellucor::FunctionParser>> parser;
  // A key that ends in ".xml", in lower case and with something before it, is a path to a rule
  // file; anything else is a built-in key. "my.xml" is read from disk, "cpp" is not.
  if (key.size() > 4 && key.substr(key.size() - 4) == ".xml") {
    std::string rule;
    if (!pellucor::probe::read_file(key, rule)) return 1;
    parser = pellucor::parse_function_parser(rule);
  } else {
    parser = pellucor::builtin_function_parser(key);
  }
  if (!parser) {
    std::cerr << "pellucor-probe: no function-list rule for " << key << "\n";
    return 1;
  }
  if (!*parser) {
    std::cerr << "pellucor-probe: " << parser->text().es << "\n";
    return 1;
  }
  auto tree = pellucor::run_function_parser(parser->value(), text);
  if (!tree) {
    std::cerr << "pellucor-probe: " << tree.text().es << "\n";
    return 1;
  }
  for (const auto& row : *tree) {
    // Depth counts from 1: the top level gets no indent, and depth 3 gets four spaces. A depth of
    // 0 would wrap or go negative, so rows must start at 1.
    std::cout << std::string(row.depth * 2 - 2, ' ') << row.name;
    // Rows without a position print just their name.
    if (row.position) std::cout << "\t@" << *row.position;
    std::cout << "\n";
  }
  return 0;
}

PELLUCOR_PROBE(theme, "theme <theme.xml>: import a theme file and show what it holds") {
  if (args.empty()) {
    std::cerr << "pellucor-probe: theme needs a file\n";
    return 1;
  }
  // The import returns a result, so the fields below may be read once this check has passed.
  // Missing colours print as "-".
  auto theme = pellucor::import_theme_file(args[0]);
  if (!theme) {
    std::cerr << "pellucor-probe: " << theme.text().es << "\n";
    return 1;
  }
  std::cout << "name\t" << theme->name << "\ndark\t" << (theme->dark ? "yes" : "no") << "\nfont\t" << theme->font
            << " " << theme->size << "\nforeground\t" << colour(theme->foreground) << "\nbackground\t"
            << colour(theme->background) << "\ncaret\t" << colour(theme->caret) << "\nline\t" << colour(theme->line)
            << "\nselection\t" << colour(theme->selection) << "\nwidgets\t" << theme->widgets.size()
            << "\nlexers\t" << theme->lexers.size() << "\n";
  // Each lexer is listed with its number of styles, after the total above.
  for (const auto& [name, styles] : theme->lexers) std::cout << "  " << name << "\t" << styles.size() << "\n";
  return 0;
}

PELLUCOR_PROBE(export_functions, "export_functions <file>: write <file>.result.json as -export=functionList does") {
  if (args.empty()) {
    std::cerr << "pellucor-probe: export_functions needs a file\n";
    return 1;
  }
  pellucor::Args request;
  // Fills the same request structure that the export function takes, with all arguments as its
  // paths.
  request.paths = args;
  request.export_function_list = true;
  auto done = pellucor::export_function_list(request);
  if (!done) {
    std::cerr << "Pellucor · " << done.text().es << "\n";
    return 1;
  }
  return 0;
}

PELLUCOR_PROBE(styles, "styles [group key]: the style catalogue's groups, or one group's entries with light and dark looks") {
  const auto& groups = pellucor::style_catalogue();
  if (args.empty()) {
    // A group with an empty key is shown as two quote characters, so that it has a visible first
    // column.
    for (const auto& g : groups)
      std::cout << (g.key.empty() ? "\"\"" : g.key) << "\t" << g.name << "\t" << g.items.size() << "\t" << g.extensions
                << "\n";
    return 0;
  }
  // Turns the two quote characters from the listing back into the empty key, so a key can be
  // copied from there. In a shell the quotes themselves must be quoted to arrive here.
  const pellucor::Group* group = pellucor::find_group(args[0] == "\"\"" ? "" : args[0]);
  if (!group) {
    std::cerr << "pellucor-probe: no style group " << args[0] << "\n";
    return 1;
  }
  // Colours print as foreground/background, followed by the mask. The int() casts make the masks
  // print as numbers even if their type is character-sized.
  for (const auto& e : group->items)
    std::cout << e.id << "\t" << e.name << "\t" << (e.cls.empty() ? "-" : e.cls) << "\tlight " << colour(e.light.fg)
              << "/" << colour(e.light.bg) << " " << int(e.light.mask) << "\tdark " << colour(e.dark.fg) << "/"
              << colour(e.dark.bg) << " " << int(e.dark.mask) << "\n";
  return 0;
}
