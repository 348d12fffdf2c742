/*
 * Checks the catalogue of style groups and the rules that turn a catalogue entry, a theme and the
 * user's changes into the look of an entry. The first tests walk the catalogue and tie its groups
 * to the languages and its classes to keyword sets. Later ones fill a StyleSettings by hand and
 * read the outcome through effective_face: a stored change replaces the look, a theme's record
 * recolours it, and otherwise the entry keeps its own light or dark face. Each test builds its own
 * settings, so their order does not matter. The last one takes records through JSON and back.
 */
#include "src/styles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "src/styles_records.h"

namespace pellucor {
namespace {

// Pins the size of the catalogue and the rules its lookups rest on: keys are unique among groups,
// and names are unique within a group, since find_group and find_entry search by them.
TEST(StyleCatalogue, ShapeOfTheShippedCatalogue) {
  const auto& groups = style_catalogue();
  ASSERT_EQ(groups.size(), 93u);
  EXPECT_EQ(groups[0].key, "");
  EXPECT_EQ(groups[0].name, "Global Styles");
  std::set<std::string> keys;
  for (const auto& g : groups) {
    // insert gives false in second for a key that was there already, so a repeat fails here.
    EXPECT_TRUE(keys.insert(g.key).second) << g.key;
    std::set<std::string> names;
    for (const auto& e : g.items) {
      EXPECT_TRUE(names.insert(e.name).second) << g.key << ": " << e.name;
      EXPECT_LT(e.id, 256u);
      // rfind with position 0 matches only at the start, which makes it a prefix test. Entries
      // with a substyle class use the upper half of the byte range, 128 to 255.
      if (e.cls.rfind("substyle", 0) == 0) EXPECT_GE(e.id, 128u) << g.key << ": " << e.name;
    }
    if (!g.key.empty() && g.key != "javascript") {
      // every language group belongs to a language whose lexer it colours
      const Language& l = builtin_language(g.key);
      EXPECT_EQ(l.name, g.key);
      EXPECT_FALSE(g.extensions.empty()) << g.key;
    }
  }
  // every language but plain text, jsp and json5 (which borrow groups) has its own group
  for (size_t i = 0; i < 94; ++i) {
    const auto& name = languages_table()[i].name;
    if (name == "normal" || name == "jsp" || name == "json5") continue;
    EXPECT_NE(find_group(name), nullptr) << name;
  }
  const Entry* def = find_entry(global_group(), "Default Style");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->id, 32u);
  // The light and the dark face are separate records, and even their fonts may differ.
  EXPECT_EQ(def->light.font, "Courier New");
  EXPECT_EQ(def->dark.font, "Consolas");
  EXPECT_EQ(def->dark.bg, 0x3F3F3Fu);
  EXPECT_EQ(find_group("no such language"), nullptr);
}

// A style that colours a keyword set carries the class that names that set in
// its group, so the Style Configurator shows that set's words and the user's
// extra words reach it; two entries of a group never share a class, or the
// words of one would overwrite the other's.
TEST(StyleCatalogue, KeywordClassesNameTheSetTheStyleColours) {
  struct Count { const char* cls; size_t entries; };
  // The counts add up to the total below: 300 for the instre and type classes, 116 for the
  // substyles and 1410 without a class make 1826. An entry with a class not listed here would
  // therefore break one of the checks. Adding or removing a catalogue entry means changing both
  // the row and the total.
  const Count counts[] = {
      {"instre1", 79},   {"instre2", 62},   {"type1", 56},     {"type2", 32},     {"type3", 21},
      {"type4", 29},     {"type5", 12},     {"type6", 7},      {"type7", 2},      {"substyle1", 15},
      {"substyle2", 15}, {"substyle3", 15}, {"substyle4", 15}, {"substyle5", 14}, {"substyle6", 14},
      {"substyle7", 14}, {"substyle8", 14}, {"", 1410},
  };
  std::map<std::string, size_t> seen;
  size_t entries = 0;
  for (const auto& g : style_catalogue()) {
    std::set<std::string> classes;
    for (const auto& e : g.items) {
      ++entries;
      ++seen[e.cls];
      // Entries without a class are counted but may repeat within a group, so they skip the
      // uniqueness check.
      if (e.cls.empty()) continue;
      EXPECT_TRUE(classes.insert(e.cls).second) << g.key << ": " << e.name << " shares " << e.cls;
      // Substyle classes are left out because keyword_set_index gives no set for them.
      if (e.cls.rfind("substyle", 0) != 0) EXPECT_TRUE(keyword_set_index(g.key, e.cls)) << g.key << ": " << e.name;
    }
  }
  EXPECT_EQ(entries, 1826u);
  // A class that never occurred reads as 0 here, because operator[] adds it, and so shows up as a
  // wrong count.
  for (const auto& c : counts) EXPECT_EQ(seen[c.cls], c.entries) << '"' << c.cls << '"';

  struct Case { const char* group; const char* style; std::optional<uint32_t> set; };
  // The set number belongs to group and class together and cannot be read off the style's name:
  // "WORD 3" is set 2 in tcl, while "WORD 8" is set 8. An empty set means that the entry exists
  // but colours no keyword set. Style names must match the catalogue letter for letter.
  const Case cases[] = {
      {"cpp", "WORD", 0},           {"cpp", "WORD 2", 1},           {"cpp", "GLOBALCLASS", 3},
      {"cpp", "TASK MARKER", 5},    {"cpp", "COMMENT DOC KEYWORD", std::nullopt},
      {"tcl", "WORD 2", 1},         {"tcl", "WORD 3", 2},           {"tcl", "EXPAND", 4},
      {"tcl", "WORD 8", 8},         {"css", "IDENTIFIER", 0},       {"css", "PSEU DOC LASS", 1},
      {"css", "EXTENDED PSEUDOELEMENT", 7},                         {"inno", "SECTION", 0},
      {"inno", "KEYWORD", 1},       {"inno", "KEYWORD USER", 5},    {"cobol", "WORD 2", 1},
      {"cobol", "WORD 3", 2},       {"asm", "EXT INSTRUCTION", 5},  {"sql", "USER 4", 7},
      {"html", "VBS WORD", 2},      {"html", "SGML COMMAND", 5},    {"xml", "SGML COMMAND", 5},
      {"objc", "QUALIFIER", 4},     {"matlab", "KEYWORD", 0},       {"matlab", "COMMAND", std::nullopt},
      {"ruby", "WORD DEMOTED", std::nullopt},                       {"diff", "COMMAND", std::nullopt},
      {"latex", "COMMAND", std::nullopt},
  };
  for (const auto& c : cases) {
    const Group* g = find_group(c.group);
    // Stops the test on a missing group, because the pointer is dereferenced in the next step.
    ASSERT_NE(g, nullptr) << c.group;
    const Entry* e = find_entry(*g, c.style);
    ASSERT_NE(e, nullptr) << c.group << ": " << c.style;
    EXPECT_EQ(keyword_set_index(c.group, e->cls), c.set) << c.group << ": " << c.style << " is " << e->cls;
  }

  // styles that the lexer never writes are not offered
  const std::pair<const char*, const char*> absent[] = {
      {"vb", "ASM"}, {"vb", "DOC KEYWORD"}, {"visualprolog", "UNUSED1"}, {"nim", "DECORATOR"}, {"perl", "PUNCTUATION"},
  };
  for (const auto& [group, style] : absent) EXPECT_EQ(find_entry(*find_group(group), style), nullptr) << group << ": " << style;
}

TEST(StyleCatalogue, LanguageColoursComeFromTheCatalogue) {
  // the editor's built-in colours and the catalogue's looks are one source
  for (const char* name : {"cpp", "python", "rust", "sql"}) {
    const Language& l = builtin_language(name);
    const Group* g = find_group(name);
    ASSERT_NE(g, nullptr);
    // Walks from the language to the catalogue, so each light colour of the language needs an
    // entry with the same style number and equal colours. Entries that the language does not
    // colour are not looked at.
    for (const auto& o : l.light) {
      const Entry* match = nullptr;
      for (const auto& e : g->items)
        if (e.id == o.style) { match = &e; break; }
      // The style number is the only link between the two sides, so without a match there is
      // nothing to compare.
      ASSERT_NE(match, nullptr) << name << " " << o.style;
      EXPECT_EQ(o.foreground, match->light.fg);
      EXPECT_EQ(o.background, match->light.bg);
    }
  }
  // comments and keywords are told apart in both looks
  const Group* cpp = find_group("cpp");
  const Entry* comment = find_entry(*cpp, "COMMENT");
  const Entry* word = find_entry(*cpp, "WORD");
  ASSERT_TRUE(comment && word);
  EXPECT_NE(comment->light.fg, word->light.fg);
  EXPECT_NE(comment->dark.fg, word->dark.fg);
  EXPECT_EQ(word->cls, "instre1");
}

// The fields of a face may be missing or null and then take defaults, but a group must be
// complete: the last text has no "extensions" and is refused.
TEST(StyleCatalogue, FaceReadingDefaults) {
  auto parsed = parse_style_catalogue(
      R"([{"key":"","name":"G","extensions":"","items":[{"name":"a","id":1,"class":"","defaults":"",)"
      R"("light":{},"dark":{"fg":null,"bg":255,"mask":5,"font":"F","size":9,"words":"w"}}]}])");
  ASSERT_TRUE(parsed) << parsed.text().es;
  const Entry& e = parsed->front().items.front();
  EXPECT_EQ(e.light, Face{});
  // The null foreground stays empty, while the background 255 is read as the colour 0x0000FF.
  EXPECT_EQ(e.dark, (Face{std::nullopt, 0xFF, 5, "F", 9, "w"}));
  EXPECT_FALSE(parse_style_catalogue(R"([{"key":"","name":"G","items":[]}])"));
}

// Makes a theme with only a name and a look; a test sets the colours it needs itself.
Theme theme(std::string name, bool dark) {
  Theme t;
  t.name = std::move(name);
  t.dark = dark;
  return t;
}

// The key says under which name changes are stored and looked up: the theme's own name when it is
// in the list and fits the current look, and otherwise "@light" or "@dark".
TEST(ThemeInForce, Keys) {
  StyleSettings s;
  EXPECT_EQ(active_theme_key(s), "@light");
  s.dark = true;
  EXPECT_EQ(active_theme_key(s), "@dark");
  s.themes = {theme("Light one", false), theme("Dark one", true)};
  s.active_theme = "Light one";
  EXPECT_EQ(active_theme_key(s), "@dark");  // a light theme is set aside under the dark look
  s.dark = false;
  EXPECT_EQ(active_theme_key(s), "Light one");
  s.active_theme = "Gone";
  // A name that is not in the list is no error; the key falls back to that of the base look.
  EXPECT_EQ(active_theme_key(s), "@light");
}

TEST(KeywordSets, ByGroup) {
  struct Case { const char* group; const char* cls; std::optional<uint32_t> set; };
  // The same class means different sets in different groups: type2 is 3 in cpp but 4 in objc. Two
  // classes may also share a set, as instre2 and type2 do in cpp. Substyle classes and the empty
  // class have none.
  const Case cases[] = {
      {"cpp", "instre1", 0}, {"cpp", "instre2", 3}, {"cpp", "type1", 1}, {"cpp", "type2", 3}, {"cpp", "type7", 8},
      {"objc", "type2", 4},  {"tcl", "instre2", 2}, {"html", "instre2", 5}, {"html", "type1", 2},
      {"javascript", "type5", 1}, {"asp", "instre1", 2}, {"php", "type1", 4}, {"xml", "instre1", 5},
      {"python", "instre2", 1}, {"python", "type3", 4}, {"python", "substyle1", std::nullopt},
      {"python", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(keyword_set_index(c.group, c.cls), c.set) << c.group << " " << c.cls;
  EXPECT_EQ(substyle_allocations("bash"), (std::vector<std::pair<uint32_t, uint32_t>>{{8, 4}, {9, 4}}));
  // A language without substyles gives an empty list, not an error.
  EXPECT_TRUE(substyle_allocations("sql").empty());
  // A language may draw on several groups, and their order is part of the result, as the vectors
  // are compared element by element.
  EXPECT_EQ(language_groups("jsp"), (std::vector<std::string>{"html", "javascript", "php", "asp"}));
  EXPECT_EQ(language_groups("json5"), std::vector<std::string>{"json"});
}

// Follows one entry from its catalogue face through a stored change and back, and then shows how
// Default Style differs from the others.
TEST(UserStyleChanges, StoreLookUpAndPrune) {
  StyleSettings s;
  const Group& cpp = *find_group("cpp");
  const Entry& word = *find_entry(cpp, "WORD");
  EXPECT_EQ(effective_face(s, cpp, word), word.light);
  Face mine{0x123456, std::nullopt, 2, "", 0, "extra"};
  set_theme_style_override(s, "cpp", "WORD", mine);
  // A change replaces the face as a whole. The empty background and font of the stored face come
  // back as they are and are not filled in from the entry.
  EXPECT_EQ(effective_face(s, cpp, word), mine);
  s.dark = true;  // changes are per theme key
  // The change was stored under "@light", so the dark look still shows the entry's own dark face.
  EXPECT_EQ(effective_face(s, cpp, word), word.dark);
  s.dark = false;
  set_theme_style_override(s, "cpp", "WORD", std::nullopt);
  // Removing the last change must also remove the maps for the group and the theme around it.
  // Empty shells left behind would make untouched settings look changed.
  EXPECT_TRUE(s.styles.empty());

  // the default style takes the editor font unless changed
  s.font = "Mono";
  s.size = 13;
  const Entry& def = *find_entry(global_group(), "Default Style");
  Face f = effective_face(s, global_group(), def);
  // The editor's font and size take the place of the catalogue's "Courier New".
  EXPECT_EQ(f.font, "Mono");
  EXPECT_EQ(f.size, 13u);
  // Reports only a stored change, so the editor font taken over above does not count as one.
  EXPECT_FALSE(default_style_override(s));
  set_theme_style_override(s, "", "Default Style", Face{0x111111, 0xEEEEEE, 0, "", 0, ""});
  EXPECT_EQ(default_style_override(s)->fg, 0x111111u);
}

// Each part of a theme reaches its own entries: records in lexers go to the entries of that
// language by style number, widgets to those of the global group, and single colours such as the
// caret to the entry that shows them.
TEST(UserStyleChanges, ImportedThemeLooks) {
  StyleSettings s;
  Theme t = theme("T", false);
  t.foreground = 0x010101;
  t.background = 0x020202;
  t.caret = 0x030303;
  t.line = 0x040404;
  t.selection = 0x050505;
  // The values are style number, foreground, background and font style. Number 5 is WORD in cpp;
  // its background is left empty on purpose, to see what fills it.
  t.lexers["cpp"] = {StyleOverride{5, 0xAA0000, std::nullopt, 1}};
  t.widgets = {StyleOverride{33, 0x00BB00, 0x00CC00, 0}};
  s.themes = {t};
  s.active_theme = "T";
  const Group& cpp = *find_group("cpp");
  Face word = effective_face(s, cpp, *find_entry(cpp, "WORD"));
  EXPECT_EQ(word.fg, 0xAA0000u);
  EXPECT_EQ(word.bg, 0x020202u);  // the theme's background fills in
  // The record's font style becomes the mask of the face.
  EXPECT_EQ(word.mask, 1);
  const Entry& comment = *find_entry(cpp, "COMMENT");
  EXPECT_EQ(effective_face(s, cpp, comment), comment.light);  // no record: the base look stays
  EXPECT_EQ(effective_face(s, global_group(), *find_entry(global_group(), "Caret colour")).fg, 0x030303u);
  EXPECT_EQ(effective_face(s, global_group(), *find_entry(global_group(), "Line number margin")).bg, 0x00CC00u);
  Face def = effective_face(s, global_group(), *find_entry(global_group(), "Default Style"));
  // No widget record for style 32 is given, so both colours come from the theme's general
  // foreground and background.
  EXPECT_EQ(def.fg, 0x010101u);
  EXPECT_EQ(def.bg, 0x020202u);
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

// Each record leaves a different colour empty, so the trip through text must keep "no colour"
// apart from a number.
TEST(StyleRecords, ThemeAndFaceRoundTrip) {
  Theme t;
  t.name = "T";
  t.dark = true;
  t.lexers["cpp"] = {StyleOverride{5, 0x0000FF, std::nullopt, 1}};
  t.widgets = {StyleOverride{33, std::nullopt, 0x101010, 0}};
  t.caret = 0xFFFFFF;
  auto text = write_json_text(t);
  ASSERT_TRUE(text);
  auto back = read_json_text<Theme>(*text);
  ASSERT_TRUE(back) << back.error().display();
  EXPECT_EQ(back.value(), t);
  auto face = read_json_text<Face>(R"({"fg":255,"mask":2})");
  ASSERT_TRUE(face);
  // Fields that the text leaves out come back as defaults: no background, an empty font, size 0
  // and no words.
  EXPECT_EQ(face.value(), (Face{0xFF, std::nullopt, 2, "", 0, ""}));
  // A repeated key makes the read fail; neither of the two values wins.
  EXPECT_FALSE(read_json_text<Face>(R"({"fg":1,"fg":2})"));
}

}  // namespace
}  // namespace pellucor
