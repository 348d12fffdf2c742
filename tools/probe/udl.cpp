// User-defined languages and our own lexers on the command line.
#include <cstdio>
#include <iostream>

#include "src/languages.h"
#include "src/markdown_languages.h"
#include "src/udl_lex.h"
#include "src/udl_objc_lexer.h"
#include "src/udl_user_lexer.h"
#include "src/user_language.h"
#include "tools/probe/probe.h"

namespace {

using pellucor::UserLanguage;

// The entries are indented two spaces deeper than the title, which nests the style maps under
// "styles:". An empty map still prints its title.
void print_map(const char* title, const pellucor::UdlMap& map, const char* indent) {
  std::cout << indent << title << ":\n";
  for (const auto& [k, v] : map) std::cout << indent << "  " << k << " = " << v << "\n";
}

void print_language(const UserLanguage& l) {
  std::cout << "name: " << l.name << "\next: " << l.ext << "\ndark: " << (l.dark_mode_theme ? "yes" : "no") << "\n";
  print_map("global", l.global, "");
  print_map("prefix", l.prefix, "");
  print_map("keywords", l.keywords, "");
  std::cout << "styles:\n";
  for (const auto& [name, attrs] : l.styles) print_map(name.c_str(), attrs, "  ");
}

// An unreadable file gives two messages: read_file prints its own, and the caller prints the
// failure returned here.
pellucor::Result<std::vector<UserLanguage>> read_definitions(const std::string& path) {
  std::string text;
  if (!pellucor::probe::read_file(path, text)) return pellucor::failure_es("cannot read " + path);
  return pellucor::parse_user_languages(text);
}

}  // namespace

PELLUCOR_PROBE(udl, "udl [--xml] <file.xml>: read and check a user-defined-language document; print each record, or with --xml write it back as XML 2.1") {
  // --xml counts only as the first argument and raises the required count to two, so `udl --xml`
  // alone gets the usage message rather than being taken as a file name.
  bool xml = !args.empty() && args[0] == "--xml";
  if (args.size() != (xml ? 2u : 1u)) {
    std::cerr << "usage: pellucor-probe udl [--xml] <file.xml>\n";
    return 2;
  }
  auto langs = read_definitions(args.back());
  if (!langs) {
    std::cerr << "pellucor-probe: " << langs.text().es << "\n";
    return 1;
  }
  for (size_t i = 0; i < langs->size(); ++i) {
    if (xml) {
      std::cout << pellucor::write_user_language((*langs)[i]);
    } else {
      // The blank line goes between records, not before the first; in XML mode the probe adds no
      // separator.
      if (i) std::cout << "\n";
      print_language((*langs)[i]);
    }
  }
  return 0;
}

PELLUCOR_PROBE(lex, "lex [--folds] <user|objc> <file> [definition.xml]: style a file with our own lexer and print each run of one style as \"style start-end\" (user: the first definition of the document, else Markdown)") {
  // A copy, because `args` is const and --folds has to be dropped. After that the positions are
  // the same with or without the flag: lexer, file, definition.
  std::vector<std::string> a = args;
  bool folds = !a.empty() && a[0] == "--folds";
  if (folds) a.erase(a.begin());
  // The size tests come first because a[0] may be read only when it exists. A definition file goes
  // with the user lexer alone, so objc with three operands is refused.
  if (a.size() < 2 || a.size() > 3 || (a[0] != "user" && a[0] != "objc") || (a[0] == "objc" && a.size() == 3)) {
    std::cerr << "usage: pellucor-probe lex [--folds] <user|objc> <file> [definition.xml]\n";
    return 2;
  }
  std::string text;
  if (!pellucor::probe::read_file(a[1], text)) return 1;
  pellucor::MemoryLexDocument doc(std::move(text));
  if (a[0] == "user") {
    UserLanguage def;
    if (a.size() == 3) {
      auto langs = read_definitions(a[2]);
      if (!langs) {
        std::cerr << "pellucor-probe: " << langs.text().es << "\n";
        return 1;
      }
      def = langs->front();
    } else {
      def = pellucor::parse_markdown_definitions().front().second;
    }
    pellucor::UserLexer lexer;
    // The lexer has to hold the definition before lex runs, since the whole document is styled in
    // this one call.
    pellucor::configure_user_lexer(lexer, def);
    lexer.lex(doc, 0, doc.length());
  } else {
    const pellucor::Language& lang = pellucor::builtin_language("objc");
    pellucor::ObjcLexer lexer;
    for (const auto& [k, v] : lang.properties) lexer.set_property(k, v);
    // A list's position in `keywords` is the set number the lexer gets, so the order of the lists
    // matters.
    for (size_t i = 0; i < lang.keywords.size(); ++i) lexer.set_keywords(static_cast<int>(i), lang.keywords[i]);
    // Set after the language's own properties, so that this is the last value given for "fold".
    // Folding is computed even without --folds, which only decides whether the levels are printed.
    lexer.set_property("fold", "1");
    lexer.lex(doc, 0, doc.length(), 0);
    lexer.fold(doc, 0, doc.length());
  }
  std::cout << pellucor::describe_style_runs(doc);
  // The user branch makes no fold call of its own, so for it these are the levels the document
  // holds after lex.
  if (folds)
    for (int line = 0; line < doc.line_count(); ++line) {
      char buf[48];
      // The cast makes the level print as eight hex digits. The longest line, with an 11-character
      // int, takes 28 characters and a terminator, well within the buffer.
      std::snprintf(buf, sizeof buf, "fold %d 0x%08X\n", line, static_cast<unsigned>(doc.level(line)));
      std::cout << buf;
    }
  return 0;
}
