/*
 * Checks the built-in language table and the lookups built on it. builtin_language goes by name or
 * command and language_for_file_name by file name; both fall back to the entry "normal" when
 * nothing fits. language_for_path and find_language first consult a LanguageContext, which points
 * at user languages, the current language and extension lists owned by the test, and then turn to
 * the table. parse_languages_json is tried on hand-written entries, and the objc entry is run
 * through a real ObjcLexer to show that table, lexer and style catalogue agree.
 */
#include "src/languages.h"

#include <gtest/gtest.h>

#include <set>

#include "src/styles.h"
#include "src/udl_lex.h"
#include "src/udl_objc_lexer.h"
#include "src/udl_profile.h"

namespace pellucor {
namespace {

TEST(LanguagesTable, ShapeOfTheShippedTable) {
  const auto& table = languages_table();
  // This must stop the test on failure, because the fixed indexes below, up to table[96], would
  // read past the end of a shorter table.
  ASSERT_EQ(table.size(), 97u);
  std::set<std::string> names, commands;
  std::set<uint32_t> ids;
  // Only the first 94 entries follow these rules. The three after them, at 94 to 96, are the
  // Markdown and user-defined ones and are checked by command or name further down.
  for (size_t i = 0; i < 94; ++i) {
    const Language& l = table[i];
    EXPECT_TRUE(names.insert(l.name).second) << l.name;
    EXPECT_TRUE(commands.insert(l.command).second) << l.command;
    EXPECT_TRUE(ids.insert(l.language_id).second) << l.name;
    EXPECT_FALSE(l.lexer.empty()) << l.name;
    EXPECT_LE(l.keywords.size(), 9u) << l.name;
    EXPECT_EQ(l.light.size(), l.dark.size()) << l.name;
    if (l.name != "normal") EXPECT_GE(l.light.size(), 2u) << l.name;
    for (const auto& e : l.extensions) {
      EXPECT_FALSE(e.empty());
      // The extension of a file name is lower-cased before the lookup (main.H finds cpp), so an
      // entry holding a capital would never match.
      for (char c : e) EXPECT_FALSE(c >= 'A' && c <= 'Z') << l.name << " " << e;
    }
    if (l.name == "tcl") EXPECT_TRUE(l.properties.empty());
    else {
      // at() throws when the key is absent, so a missing fold property fails the test just as a
      // wrong value does.
      EXPECT_EQ(l.properties.at("fold"), "1") << l.name;
      EXPECT_EQ(l.properties.at("fold.compact"), "0") << l.name;
      EXPECT_EQ(l.properties.at("fold.comment"), "1") << l.name;
    }
  }
  // ids 0..96 in table order with gaps at 15, 19 and 47
  uint32_t previous = 0;
  // Entry 0 is left out because previous starts at 0 and the ids must rise strictly. Ending at 96
  // with 15, 19 and 47 unused leaves 93 ids for these 93 entries, so there is no room for a fourth
  // gap.
  for (size_t i = 1; i < 94; ++i) {
    EXPECT_GT(table[i].language_id, previous);
    previous = table[i].language_id;
  }
  EXPECT_EQ(previous, 96u);
  for (uint32_t gap : {15u, 19u, 47u}) EXPECT_EQ(ids.count(gap), 0u);
  EXPECT_EQ(table[0].name, "normal");
  EXPECT_TRUE(table[0].light.empty());
  // Index and id part at the first gap: entry 15 carries id 16, and after all three gaps entry 93
  // carries id 96. An index can therefore not stand in for an id.
  EXPECT_EQ(table[15].name, "asp");
  EXPECT_EQ(table[15].language_id, 16u);
  EXPECT_EQ(table[93].name, "fcST");
  EXPECT_EQ(table[94].command, "IDM_LANG_MARKDOWN");
  EXPECT_EQ(table[95].command, "IDM_LANG_MARKDOWN_DARK");
  EXPECT_EQ(table[96].command, "IDM_LANG_USER");
  EXPECT_EQ(table[96].name, "udl:User Defined");
  for (const char* name : {"php", "html", "asp", "jsp"}) EXPECT_EQ(builtin_language(name).lexer, "hypertext");
  EXPECT_EQ(builtin_language("javascript.js").properties.at("lexer.cpp.backquoted.strings"), "2");
  EXPECT_EQ(builtin_language("go").properties.at("lexer.cpp.backquoted.strings"), "1");
  EXPECT_EQ(builtin_language("registry").line, ";;");
  EXPECT_EQ(builtin_language("baanc").line, "|");
  EXPECT_FALSE(builtin_language("java").api_ignore_case);
  EXPECT_TRUE(builtin_language("php").api_ignore_case);
}

TEST(LanguagesTable, MajorLanguagesHaveTheirKeywords) {
  struct Case { const char* lang; size_t set; const char* word; };
  const Case cases[] = {
      {"c", 0, "typedef"},  {"cpp", 0, "constexpr"},     {"cs", 0, "namespace"}, {"java", 0, "synchronized"},
      {"javascript.js", 0, "function"}, {"typescript", 0, "interface"}, {"python", 0, "lambda"},
      {"php", 4, "foreach"}, {"html", 0, "div"},         {"sql", 0, "select"},   {"bash", 0, "esac"},
      {"powershell", 1, "get-childitem"}, {"rust", 0, "impl"}, {"go", 0, "chan"},  {"lua", 0, "elseif"},
      {"perl", 0, "elsif"}, {"ruby", 0, "ensure"},      {"json", 0, "null"},    {"yaml", 0, "true"},
      {"cmake", 0, "add_executable"}, {"batch", 0, "setlocal"}, {"css", 0, "margin"},
  };
  for (const auto& c : cases) {
    const Language& l = builtin_language(c.lang);
    ASSERT_GT(l.keywords.size(), c.set) << c.lang;
    // The added spaces let the first and last word of the list match like the others, and make the
    // search match whole words: " if " is not found inside " elseif ".
    std::string padded = " " + l.keywords[c.set] + " ";
    EXPECT_NE(padded.find(std::string(" ") + c.word + " "), std::string::npos) << c.lang << ": " << c.word;
  }
}

// The objc entry feeds our own objc lexer: keywords, types, doc-comment words,
// "@" directives (set 3, without the sign) and qualifiers (set 4); its styles
// and the catalogue's objc group are the ones that lexer writes.
TEST(LanguagesTable, ObjectiveCEntryDrivesItsLexer) {
  const Language& objc = builtin_language("objc");
  ASSERT_EQ(objc.keywords.size(), 5u);
  ObjcLexer lexer;
  // The position of a string in keywords is the set number handed to the lexer, so reordering the
  // strings in the table would change what each word is styled as.
  for (size_t i = 0; i < objc.keywords.size(); ++i) lexer.set_keywords(static_cast<int>(i), objc.keywords[i]);
  for (const auto& [key, value] : objc.properties) lexer.set_property(key, value);
  MemoryLexDocument doc(
      "@interface Foo : NSObject\n"
      "@property (nonatomic, strong) NSString *name;\n"
      "- (void)run;\n"
      "@end\n");
  lexer.lex(doc, 0, doc.length(), 0);
  lexer.fold(doc, 0, doc.length());
  EXPECT_EQ(doc.style_of("@interface"), kObjcDirective);
  EXPECT_EQ(doc.style_of("@property"), kObjcDirective);
  EXPECT_EQ(doc.style_of("@end"), kObjcDirective);
  EXPECT_EQ(doc.style_of("nonatomic"), kObjcQualifier);
  EXPECT_EQ(doc.style_of("strong"), kObjcQualifier);
  EXPECT_EQ(doc.style_of("NSObject"), kObjcWord2);
  EXPECT_EQ(doc.style_of("void"), kObjcWord);
  EXPECT_TRUE(doc.level(0) & kFoldHeader);  // @interface ... @end folds
  // The line holding @end still counts as inside the fold; the level drops back only on the line
  // after it, here the empty one behind the last line end.
  EXPECT_EQ(doc.level(3) & kFoldNumberMask, kFoldBase + 1);
  EXPECT_EQ(doc.level(4) & kFoldNumberMask, kFoldBase);
  // Every directive word is listed without its sign.
  for (const auto& word : {"interface", "implementation", "protocol", "end", "property", "synthesize"})
    EXPECT_NE((" " + objc.keywords[3] + " ").find(std::string(" ") + word + " "), std::string::npos) << word;
  EXPECT_EQ(objc.keywords[0].find('@'), std::string::npos);

  std::set<uint32_t> written;
  // The plain styles form an unbroken range, both ends included, while the directive and qualifier
  // styles are added by hand. A new style in the lexer must be reflected here, in the table's
  // colours and in the catalogue.
  for (int s = kObjcDefault; s <= kObjcDocKeywordError; ++s) written.insert(static_cast<uint32_t>(s));
  written.insert({static_cast<uint32_t>(kObjcDirective), static_cast<uint32_t>(kObjcQualifier)});
  std::set<uint32_t> coloured;
  for (const auto& o : objc.light) coloured.insert(o.style);
  // Comparing sets ignores order but fails in both directions: for a style the lexer writes
  // without a colour, and for a colour given to a style outside the list.
  EXPECT_EQ(coloured, written);
  const Group* group = find_group("objc");
  ASSERT_NE(group, nullptr);
  std::set<uint32_t> catalogued;
  for (const auto& e : group->items) {
    catalogued.insert(e.id);
    // The catalogue's class for an item must lead back to the set that feeds its style, the same 3
    // and 4 used as indexes into objc.keywords. An item missing altogether is caught by the set
    // comparison below.
    if (e.id == kObjcDirective) EXPECT_EQ(keyword_set_index("objc", e.cls), 3u) << e.name;
    if (e.id == kObjcQualifier) EXPECT_EQ(keyword_set_index("objc", e.cls), 4u) << e.name;
  }
  EXPECT_EQ(catalogued, written);
}

TEST(LanguagesTable, LookupByNameOrCommand) {
  // Comparing addresses shows that name and command reach the same table entry, not merely two
  // equal ones.
  EXPECT_EQ(&builtin_language("php"), &builtin_language("IDM_LANG_PHP"));
  EXPECT_EQ(builtin_language("PHP").name, "normal");
  EXPECT_EQ(builtin_language("").name, "normal");
  EXPECT_EQ(builtin_language("IDM_LANG_MARKDOWN_DARK").name, "udl:Markdown (preinstalled dark mode)");
  EXPECT_EQ(builtin_language("IDM_LANG_USER").name, "udl:User Defined");
}

TEST(LanguagesTable, ReadingRules) {
  const std::string entry =
      R"({"name":"x","language_id":1,"command":"C","label":"X","description":"d","lexer":"cpp",)"
      R"("extensions":["x"],"line":"","start":"","end":"","keywords":["a b",""],)"
      R"("light":[[9,8404992,16777215,0],[5,null,null,1]],"dark":[],"api_ignore_case":true,"api":{"w":["s"]},"zz":1})";
  auto ok = parse_languages_json("[" + entry + "]");
  ASSERT_TRUE(ok) << ok.text().es;
  const Language& l = ok->front();
  // The entry has neither "properties" nor "fonts", and an unknown key "zz"; it is still accepted,
  // with the absent parts left empty.
  EXPECT_TRUE(l.properties.empty());
  EXPECT_TRUE(l.fonts.empty());
  ASSERT_EQ(l.light.size(), 2u);
  // Colours are decimal in the JSON: 8404992 is 0x804000 and 16777215 is 0xFFFFFF. The overrides
  // keep their written order, 9 before 5, and a null becomes an empty optional instead of colour
  // 0.
  EXPECT_EQ(l.light[0], (StyleOverride{9, 0x804000, 0xFFFFFF, 0}));
  EXPECT_EQ(l.light[1], (StyleOverride{5, std::nullopt, std::nullopt, 1}));
  EXPECT_EQ(l.api.at("w"), std::vector<std::string>{"s"});

  std::string without_keywords = entry;
  // 22 is the length of the removed text with its trailing comma, so what remains is valid JSON
  // and the failure comes from the missing key alone. Change both together.
  without_keywords.replace(without_keywords.find(R"("keywords":["a b",""],)"), 22, "");
  auto bad = parse_languages_json("[" + without_keywords + "]");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.text().es.find("keywords"), std::string::npos) << bad.text().es;

  std::string twice = entry;
  // Position 1 is just behind the opening brace, so the object now has two "name" keys, which is
  // refused instead of letting one of them win.
  twice.insert(1, R"("name":"y",)");
  EXPECT_FALSE(parse_languages_json("[" + twice + "]"));

  std::string with_fonts = entry;
  with_fonts.insert(1, R"("fonts":{"3":["Mono",12]},)");
  auto fonts = parse_languages_json("[" + with_fonts + "]");
  ASSERT_TRUE(fonts) << fonts.text().es;
  // JSON keys are strings, so the style number "3" has to be turned into the integer key 3.
  EXPECT_EQ(fonts->front().fonts.at(3), (StyleFont{"Mono", 12}));
}

TEST(LanguageForFileName, Rules) {
  struct Case { const char* file; const char* name; };
  const Case cases[] = {
      {"CMakeLists.txt", "cmake"}, {"GNUmakefile", "makefile"}, {"Makefile", "makefile"},
      {"Makefile.am", "normal"},   {"main.H", "cpp"},            {"app.cjs", "javascript.js"},
      {"page.HTM", "html"},        {"notes.tex", "tex"},         {"profile", "bash"},
      {".bashrc", "bash"},         {"README", "normal"},         {"name.", "normal"},
      {"x.py", "python"},          {"x.rs", "rust"},             {"x.go", "go"},
      {"x.tsx", "typescript"},     {"a.b.JSON", "json"},         {"x.conf", "props"},
      {"readme.md", "udl:Markdown (preinstalled)"}, {"", "normal"},
  };
  for (const auto& c : cases) EXPECT_EQ(language_for_file_name(c.file).name, c.name) << c.file;
}

// The names read alone name the very entries that the whole table gives,
// for every key and command of the table, every extension it lists, and
// names that find nothing.
TEST(LanguageForFileName, NamesAloneAgreeWithTheTable) {
  // Reduces a full entry to the four fields of a LanguageName, so the comparisons below cover id,
  // command and extensions as well as the name.
  auto names_of = [](const Language& l) { return LanguageName{l.name, l.language_id, l.command, l.extensions}; };
  std::vector<std::string> keys = {"", "PHP", "no such language", "IDM_LANG_USER"};
  std::vector<std::string> files = {"CMakeLists.txt", "Makefile", "x.h", "x.JSON", "README", "name.", "", "x.zzz"};
  for (const auto& l : languages_table()) {
    keys.push_back(l.name);
    keys.push_back(l.command);
    for (const auto& e : l.extensions) files.push_back("file." + e);
  }
  for (const auto& k : keys) EXPECT_EQ(builtin_language_name(k), names_of(builtin_language(k))) << k;
  for (const auto& f : files) EXPECT_EQ(language_name_for_file_name(f), names_of(language_for_file_name(f))) << f;
}

ProfileUserLanguage user_language(std::string name, std::vector<std::string> extensions, bool dark) {
  ProfileUserLanguage p;
  p.language.name = std::move(name);
  // Reads the stored name because the parameter has already been moved from. "Mine" gets the label
  // "Mine label", which the FindLanguage test looks up.
  p.language.label = p.language.name + " label";
  p.language.command = "";
  p.language.lexer = "user";
  p.language.extensions = std::move(extensions);
  p.definition.dark_mode_theme = dark;
  return p;
}

TEST(LanguageForPath, PrecedenceOfUserLanguagesAndLists) {
  std::vector<ProfileUserLanguage> users = {user_language("Log light", {"log"}, false),
                                        user_language("Log dark", {"log"}, true)};
  std::map<std::string, std::string> lists = {{"ini", "cfgx  CONF"}, {"props", "conf"}};
  LanguageContext light{&users, nullptr, &lists, false};
  LanguageContext dark{&users, nullptr, &lists, true};
  EXPECT_EQ(language_for_path(light, "a.log"), "Log light");
  EXPECT_EQ(language_for_path(dark, "a.log"), "Log dark");
  // The built-in table also gives props for conf, so this shows that the "CONF" listed under ini
  // is not taken, not which source answered.
  EXPECT_EQ(language_for_path(light, "x.conf"), "props");  // "CONF" never matches
  EXPECT_EQ(language_for_path(light, "x.CFGX"), "ini");    // the extension is lower-cased
  EXPECT_EQ(language_for_path(light, "readme.md"), "udl:Markdown (preinstalled)");
  EXPECT_EQ(language_for_path(dark, "readme.md"), "udl:Markdown (preinstalled dark mode)");
  std::vector<ProfileUserLanguage> md = {user_language("My md", {"md"}, false)};
  LanguageContext dark_md{&md, nullptr, nullptr, true};
  // A user language wins over the built-in Markdown entry even when its own theme is light and the
  // context is dark.
  EXPECT_EQ(language_for_path(dark_md, "readme.md"), "My md");
  // user lists need a dot in the name
  std::map<std::string, std::string> whole = {{"ini", "profile"}};
  LanguageContext no_dot{nullptr, nullptr, &whole, false};
  EXPECT_EQ(language_for_path(no_dot, "profile"), "bash");
  // Lower-casing reaches beyond ASCII: the bytes C3 89 (É) in the file name become C3 A9 (é), the
  // form in the list.
  EXPECT_EQ(language_for_user_extension({{"css", "\xC3\xA9x"}}, "a.\xC3\x89X").value_or(""), "css");
}

TEST(FindLanguage, Order) {
  std::vector<ProfileUserLanguage> users = {user_language("Mine", {"mine"}, false),
                                        user_language("php", {}, false)};
  Language current;
  current.name = "Current";
  LanguageContext ctx{&users, &current, nullptr, false};
  // With a current language set, the user command yields that very object ahead of the table's own
  // entry.
  EXPECT_EQ(&find_language(ctx, "IDM_LANG_USER"), &current);
  EXPECT_EQ(&find_language(ctx, "Current"), &current);
  EXPECT_EQ(find_language(ctx, "Mine label").name, "Mine");
  EXPECT_EQ(&find_language(ctx, "php"), &users[1].language);  // a user language hides the built-in one
  EXPECT_EQ(find_language(ctx, "IDM_LANG_CPP").name, "cpp");
  EXPECT_EQ(find_language(ctx, "nothing").name, "normal");
  // Without users or a current language, the same command falls through to the table.
  LanguageContext none{};
  EXPECT_EQ(find_language(none, "IDM_LANG_USER").name, "udl:User Defined");
}

}  // namespace
}  // namespace pellucor
