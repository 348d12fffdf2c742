/*
 * Checks the path of a theme from XML to the active style settings. The import tests build small
 * documents with theme_xml and look at the parsed Theme or at the exact error text; the store and
 * list tests put themes into a StyleSettings and follow the selection, the listed names and the
 * position in that list. The file tests write real files to a temporary folder, since a theme
 * takes its name from the file's stem and a group of files is imported as a whole or not at all.
 */
#include "src/themes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pellucor {
namespace {

// Builds the smallest document the importer accepts: a default style with the given attributes.
// Further widget styles follow it inside GlobalStyles, while lexers go before that section.
std::string theme_xml(const std::string& default_style_attrs, const std::string& more = "",
                      const std::string& lexers = "") {
  return "<ZavuzevPlus>" + lexers + "<GlobalStyles><WidgetStyle name=\"Default Style\" styleID=\"32\" " +
         default_style_attrs + "/>" + more + "</GlobalStyles></ZavuzevPlus>";
}

TEST(ThemeImport, DefaultStyleDecidesLookAndFont) {
  struct Case { std::string attrs; bool dark; uint32_t size; };
  // Sizes are held to 6..72, so 4 becomes 6 and 100 becomes 72; an empty or non-numeric size falls
  // back to 10. The look follows the background colour, and a theme without one counts as light.
  const Case cases[] = {
      {"bgColor=\"FFFFFF\" fontSize=\"4\"", false, 6},
      {"bgColor=\"272822\" fontSize=\"100\"", true, 72},
      {"fontSize=\"\"", false, 10},
      {"bgColor=\"000000\" fontSize=\"+12\"", true, 12},
      {"fontSize=\"x\"", false, 10},
  };
  for (const auto& c : cases) {
    auto t = import_theme_xml("T", theme_xml(c.attrs));
    ASSERT_TRUE(t) << c.attrs << ": " << t.text().es;
    EXPECT_EQ(t->dark, c.dark) << c.attrs;
    EXPECT_EQ(t->size, c.size) << c.attrs;
  }
  auto named = import_theme_xml("  Spaced  ", theme_xml("fontName=\"Mono\" fgColor=\"#112233\""));
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name, "Spaced");
  EXPECT_EQ(named->font, "Mono");
  EXPECT_EQ(named->foreground, 0x112233u);
}

TEST(ThemeImport, Colours) {
  struct Case { const char* text; std::optional<uint32_t> colour; bool ok; };
  // There are three outcomes: a colour, a valid text meaning no colour (empty, eight Fs or -1),
  // and an error. Leading # signs are dropped, even two, but a # with nothing after it is an error
  // although the empty text is not.
  const Case cases[] = {
      {"", std::nullopt, true},       {"FFFFFFFF", std::nullopt, true}, {"-1", std::nullopt, true},
      {"a1b2c3", 0xA1B2C3, true},     {"#a1b2c3", 0xA1B2C3, true},      {"##A1B2C3", 0xA1B2C3, true},
      {"A1B2C", std::nullopt, false}, {"G1B2C3", std::nullopt, false},  {"#", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto r = parse_theme_colour(c.text);
    ASSERT_EQ(bool(r), c.ok) << c.text;
    if (r) EXPECT_EQ(*r, c.colour) << c.text;
    else
      EXPECT_EQ(r.text(), spanish_only(std::string("Color de tema inválido: ") + c.text));
  }
}

TEST(ThemeImport, Failures) {
  struct Case { std::string name; std::string xml; std::string message; };
  // The name cases use a valid document, so only the name can fail them. C2 85 is the UTF-8 form
  // of U+0085, a control character beyond ASCII, which is refused like 01. One bad colour
  // anywhere, even in a lexer's style, rejects the whole theme, and the message quotes it.
  const Case cases[] = {
      {"T", "<Other/>", "El archivo no es un tema de Zavuzev++."},
      {"  ", theme_xml(""), "Nombre de tema no válido."},
      {"A\x01", theme_xml(""), "Nombre de tema no válido."},
      {"A\xC2\x85", theme_xml(""), "Nombre de tema no válido."},
      {"T", "<ZavuzevPlus/>", "Falta la sección GlobalStyles."},
      {"T", "<ZavuzevPlus><GlobalStyles><WidgetStyle name=\"Other\" styleID=\"33\"/></GlobalStyles></ZavuzevPlus>",
       "No se encontró el estilo base del tema."},
      {"T", theme_xml("fgColor=\"12345\""), "Color de tema inválido: 12345"},
      {"T", theme_xml("", "", "<LexerStyles><LexerType name=\"cpp\"><WordsStyle styleID=\"1\" bgColor=\"zz\"/></LexerType></LexerStyles>"),
       "Color de tema inválido: zz"},
  };
  for (const auto& c : cases) {
    auto t = import_theme_xml(c.name, c.xml);
    ASSERT_FALSE(t) << c.xml;
    EXPECT_EQ(t.text().es, c.message) << c.xml;
  }
}

TEST(ThemeImport, WidgetsAndLexers) {
  std::string more =
      "<WidgetStyle name=\"Caret colour\" styleID=\"2069\" fgColor=\"010101\"/>"
      "<WidgetStyle name=\"Caret colour\" styleID=\"0\" fgColor=\"020202\"/>"
      "<WidgetStyle name=\"Selected text colour\" styleID=\"0\" bgColor=\"030303\"/>"
      "<WidgetStyle name=\"Current line background colour\" styleID=\"0\" bgColor=\"040404\"/>"
      "<WidgetStyle name=\"Line number margin\" styleID=\"33\" fgColor=\"050505\" fontStyle=\"13\"/>"
      "<WidgetStyle name=\"Mark\" styleID=\"25\" bgColor=\"060606\"/>";
  std::string lexers =
      "<LexerStyles><LexerType name=\"cpp\"><WordsStyle styleID=\"5\" fgColor=\"0000FF\" fontStyle=\"1\"/>"
      "<WordsStyle name=\"no id\" fgColor=\"00FF00\"/></LexerType>"
      "<LexerType name=\"\"><WordsStyle styleID=\"1\"/></LexerType>"
      "<LexerType name=\"cpp\"><WordsStyle styleID=\"7\"/></LexerType></LexerStyles>";
  auto t = import_theme_xml("T", theme_xml("bgColor=\"FFFFFF\"", more, lexers));
  ASSERT_TRUE(t) << t.text().es;
  EXPECT_EQ(t->caret, 0x020202u);  // the one with a styleID over 255 is skipped
  EXPECT_EQ(t->selection, 0x030303u);
  EXPECT_EQ(t->line, 0x040404u);
  ASSERT_EQ(t->widgets.size(), 1u);  // style 25 is not 33..39
  // The fontStyle 13 is 8 + 4 + 1 and comes out as 5: the 8 is dropped.
  EXPECT_EQ(t->widgets[0], (StyleOverride{33, 0x050505, std::nullopt, 5}));
  ASSERT_EQ(t->lexers.size(), 1u);  // the nameless type gives nothing; the second cpp replaces the first
  // A style without colours is still kept, with both left empty.
  EXPECT_EQ(t->lexers.at("cpp"), (std::vector<StyleOverride>{{7, std::nullopt, std::nullopt, 0}}));
}

// Size and font differ from the defaults, so a test can tell whether selecting the theme copied
// them into the settings.
Theme named(std::string name, bool dark = false) {
  Theme t;
  t.name = std::move(name);
  t.dark = dark;
  t.size = 12;
  t.font = "Theme Font";
  return t;
}

TEST(ThemeStore, LimitReplaceAndSelection) {
  StyleSettings s;
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(store_imported_theme(s, named("T" + std::to_string(i))));
  auto full = store_imported_theme(s, named("One more"));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.text().es, "El perfil admite hasta 40 temas importados.");
  EXPECT_EQ(s.themes.size(), 40u);
  // A name already stored replaces its theme in place, so it is accepted even at the limit of 40
  // and keeps index 3. Storing also selects the theme.
  Theme again = named("T3", true);
  ASSERT_TRUE(store_imported_theme(s, again));
  EXPECT_EQ(s.themes.size(), 40u);
  EXPECT_TRUE(s.themes[3].dark);
  EXPECT_EQ(s.active_theme, "T3");
  EXPECT_TRUE(s.dark);
  EXPECT_EQ(s.font, "Theme Font");
  // Positions count the two base themes first, so the stored theme at index 3 is at 5.
  EXPECT_EQ(theme_position(s), 5u);
  // Position 0 is the light base theme: no active name is kept, and font and size go back to their
  // defaults.
  select_theme(s, 0);
  EXPECT_FALSE(s.active_theme);
  EXPECT_FALSE(s.dark);
  EXPECT_EQ(s.font, "Courier New");
  EXPECT_EQ(s.size, 10u);
  select_theme(s, 1);
  EXPECT_TRUE(s.dark);
  EXPECT_EQ(theme_position(s), 1u);
}

TEST(ThemeList, EmbeddedThemes) {
  StyleSettings s;
  auto names = theme_names(s);
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], "Default (stylers.xml)");
  EXPECT_EQ(names[1], "DarkModeDefault");
  for (const auto& n : embedded_theme_names()) {
    auto xml = embedded_theme_xml(n);
    ASSERT_TRUE(xml) << n;
    auto t = import_theme_xml(n, *xml);
    ASSERT_TRUE(t) << n << ": " << t.text().es;
    EXPECT_GT(t->lexers.size(), 80u) << n;
  }
  // a user's theme named like an embedded one hides it
  ASSERT_TRUE(store_imported_theme(s, named("Monokai")));
  names = theme_names(s);
  // The count does not grow, because the stored Monokai takes the place of the embedded one;
  // stored themes come right after the two base themes.
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(names[2], "Monokai");
  EXPECT_EQ(std::count(names.begin(), names.end(), "Monokai"), 1);
  // choosing an embedded theme imports and selects it
  size_t solarized = std::find(names.begin(), names.end(), "Solarized") - names.begin();
  // The argument is a position in the list theme_names gives now, so it has to be looked up after
  // the store above. The second stored theme is the imported Solarized.
  ASSERT_TRUE(choose_theme(s, solarized));
  EXPECT_EQ(s.active_theme, "Solarized");
  EXPECT_TRUE(s.dark);
  EXPECT_EQ(s.themes.size(), 2u);
  auto gone = choose_theme(s, 99);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.text().es, "Tema no disponible.");
}

TEST(ThemeImport, FileUsesItsStem) {
  // The process id keeps test processes running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("pellucor-theme-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = dir / "My Theme.xml";
  std::ofstream(path) << theme_xml("bgColor=\"101010\"");
  auto t = import_theme_file(path.string());
  ASSERT_TRUE(t) << t.text().es;
  EXPECT_EQ(t->name, "My Theme");
  EXPECT_TRUE(t->dark);
  EXPECT_FALSE(import_theme_file((dir / "missing.xml").string()));

  // several files: all or nothing
  auto bad = dir / "Bad.xml";
  std::ofstream(bad) << "<Other/>";
  auto second = dir / "Second.xml";
  std::ofstream(second) << theme_xml("bgColor=\"FFFFFF\"");
  StyleSettings s;
  // The good file comes first, so an empty theme list afterwards shows that it was not kept when
  // the second one failed. The message starts with the path of the file at fault.
  auto failed = import_theme_files(s, {path.string(), bad.string()});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.text().es, bad.string() + "\nEl archivo no es un tema de Zavuzev++.");
  EXPECT_TRUE(s.themes.empty());
  ASSERT_TRUE(import_theme_files(s, {path.string(), second.string()}));
  ASSERT_EQ(s.themes.size(), 2u);
  // With several files the last one ends up selected.
  EXPECT_EQ(s.active_theme, "Second");
  EXPECT_FALSE(s.dark);
  std::filesystem::remove_all(dir);
}

TEST(ThemeImport, NamesOfTheBaseThemesAreNotTaken) {
  struct Case {
    const char* stem;
    const char* name;
  };
  // The name is trimmed before it is compared, so " @dark " is caught too. The comparison takes
  // the whole name and minds case, which leaves "@Dark" and "@darker" as they are.
  const Case cases[] = {
      {"@dark", "@dark (imported)"},
      {"@light", "@light (imported)"},
      {" @dark ", "@dark (imported)"},
      {"DarkModeDefault", "DarkModeDefault (imported)"},
      {"Default (stylers.xml)", "Default (stylers.xml) (imported)"},
      {"@Dark", "@Dark"},
      {"@darker", "@darker"},
  };
  for (const Case& c : cases) {
    auto t = import_theme_xml(c.stem, theme_xml("bgColor=\"101010\""));
    ASSERT_TRUE(t) << c.stem;
    EXPECT_EQ(t->name, c.name);
  }
  // Imported from "@dark.xml": its own key, listed once, the base theme untouched.
  auto dir = std::filesystem::temp_directory_path() / ("pellucor-theme-at-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "@dark.xml") << theme_xml("bgColor=\"101010\"");
  StyleSettings s;
  // A change the user made to the dark base theme, stored under that theme's key. Had the import
  // kept the name "@dark", default_style_override would find this entry for the imported theme.
  s.styles["@dark"][""]["Default Style"] = Face{0x111111, 0x222222, 0, "", 0, ""};
  ASSERT_TRUE(import_theme_files(s, {(dir / "@dark.xml").string()}));
  EXPECT_EQ(s.active_theme, "@dark (imported)");
  EXPECT_EQ(active_theme_key(s), "@dark (imported)");
  EXPECT_FALSE(default_style_override(s)) << "the base theme's change is not the imported theme's";
  auto names = theme_names(s);
  EXPECT_EQ(std::count(names.begin(), names.end(), "@dark (imported)"), 1);
  // The first position after the two base themes.
  EXPECT_EQ(theme_position(s), 2u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pellucor
