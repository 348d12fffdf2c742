// Languages and styles on real views: lexers of the languages table, keyword
// sets, built-in light and dark colours, the user's changes, themes, and the
// Ctrl+double-click selection.
#include "engine/src/apply_language.h"

#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/messages.h"
#include "engine/src/lexer.h"
#include "host/view_bridge.h"
#include "src/themes.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using ApplyLanguage = testing::FreshView;

intptr_t sci(ViewId v, uint32_t m, uintptr_t w = 0, intptr_t l = 0) { return send_message(v, m, w, l); }
// Scintilla keeps a colour as 0xBBGGRR, while the tables and faces here use 0xRRGGBB, so the outer
// bytes trade places: 0x563412 becomes 0x123456.
uint32_t rgb(intptr_t bgr) {
  auto c = static_cast<uint32_t>(bgr);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
uint32_t fore(ViewId v, uint32_t style) { return rgb(sci(v, SCI_STYLEGETFORE, style)); }
uint32_t back(ViewId v, uint32_t style) { return rgb(sci(v, SCI_STYLEGETBACK, style)); }
std::string lexer_name(ViewId v) {
  // Scintilla writes the name into the caller's buffer and is told no size, so the name and its
  // terminator must fit in 64 bytes. Zero filling makes the result an empty string if nothing is
  // written.
  char buf[64] = {};
  sci(v, SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<intptr_t>(buf));
  return buf;
}
std::string property(ViewId v, const char* key) {
  char buf[256] = {};
  // The key travels in the first argument and the buffer in the second; here too the value must
  // fit, in 256 bytes.
  sci(v, SCI_GETPROPERTY, reinterpret_cast<uintptr_t>(key), reinterpret_cast<intptr_t>(buf));
  return buf;
}

// The reference points into the caller's list, so that list must outlive it. A missing style is
// reported with ADD_FAILURE because the fatal ASSERT macros need a function that returns void.
const StyleOverride& override_of(const std::vector<StyleOverride>& list, uint32_t style) {
  for (const auto& o : list)
    if (o.style == style) return o;
  static StyleOverride none;
  ADD_FAILURE() << "no override for style " << style;
  return none;
}

TEST_F(ApplyLanguage, EveryLexerOfTheTableIsInTheCatalogue) {
  // "escseq" has no lexer in this Lexilla; it falls back to "null"
  for (size_t i = 0; i < 94; ++i) {
    // The lexers are set one after another on the same view, so each call must also cope with the
    // lexer left by the one before.
    const Language& lang = languages_table()[i];
    Status installed = set_lexer_by_name(view, lang.lexer);
    if (lang.lexer == "escseq") EXPECT_FALSE(installed);
    else EXPECT_TRUE(installed) << lang.name << ": " << lang.lexer;
  }
}

TEST_F(ApplyLanguage, LexerKeywordsPropertiesAndColoursLightAndDark) {
  load("int main() { return 0; } // done\n");
  const Language& cpp = builtin_language("cpp");
  ViewConfig options = default_view_config();
  configure_view_lexer(view, cpp, options, true, nullptr);
  EXPECT_EQ(lexer_name(view), "cpp");
  EXPECT_EQ(property(view, "fold.preprocessor"), "1");
  // In Scintilla's C++ lexer, style 5 is a keyword and style 2 a line comment; the sample text
  // holds one of each.
  EXPECT_EQ(get_style_index_at(view, 0), 5);  // "int" is a keyword of set 0
  // The expected colours are read from the language's own table, so a change of palette does not
  // break the test.
  EXPECT_EQ(fore(view, 5), *override_of(cpp.light, 5).foreground);
  EXPECT_EQ(fore(view, 2), *override_of(cpp.light, 2).foreground);
  EXPECT_EQ(sci(view, SCI_STYLEGETBOLD, 5), 1);
  EXPECT_EQ(sci(view, SCI_GETMARGINWIDTHN, 3), 14);
  // Guards the checks above: if both styles had one colour, they would pass even with the two
  // mixed up.
  EXPECT_NE(fore(view, 5), fore(view, 2));

  options.dark = true;
  // The same view is configured again without a fresh document, so the dark colours must replace
  // the light ones already set.
  configure_view_lexer(view, cpp, options, false, nullptr);
  EXPECT_EQ(fore(view, 5), *override_of(cpp.dark, 5).foreground);
  EXPECT_EQ(back(view, 5), 0x3F3F3Fu);
  EXPECT_EQ(back(view, STYLE_DEFAULT), 0x3F3F3Fu);

  // plain text: no fold margin; a forced foreground reaches every style
  options.dark = false;
  options.foreground = 0x123456;
  configure_view_lexer(view, builtin_language("normal"), options, true, nullptr);
  EXPECT_EQ(lexer_name(view), "null");
  EXPECT_EQ(sci(view, SCI_GETMARGINWIDTHN, 3), 0);
  // Going back from plain text to C++ shows that the forced foreground wins over the keyword
  // colour of the table.
  configure_view_lexer(view, cpp, options, true, nullptr);
  EXPECT_EQ(fore(view, 5), 0x123456u);
}

TEST_F(ApplyLanguage, UnknownLexerFallsBackWithTheRestApplied) {
  // A copy, so that the changes below do not reach the shared built-in table.
  Language odd = builtin_language("python");
  odd.lexer = "no-such-lexer";
  odd.properties["my.property"] = "7";
  configure_view_lexer(view, odd, default_view_config(), true, nullptr);
  EXPECT_EQ(lexer_name(view), "null");
  EXPECT_EQ(property(view, "my.property"), "7");
  // The colours are still set although the null lexer is in use, so an unknown lexer costs only
  // the lexing and not the rest of the setup.
  EXPECT_EQ(fore(view, 1), *override_of(odd.light, 1).foreground);
}

TEST_F(ApplyLanguage, UnstyledDocumentGetsNoLexer) {
  DocumentHandle big = create_document(view, true);
  attach_document(view, big);
  // C++ is asked for, yet the view ends up like plain text: the null lexer and a fold margin of
  // width 0.
  configure_view_lexer(view, builtin_language("cpp"), default_view_config(), true, nullptr);
  EXPECT_EQ(lexer_name(view), "null");
  EXPECT_EQ(sci(view, SCI_GETMARGINWIDTHN, 3), 0);
}

TEST_F(ApplyLanguage, UserChangesKeywordsAndGlobalOverride) {
  load("int x; foo y;\n");
  const Language& cpp = builtin_language("cpp");
  StyleSettings s;
  // The face carries foreground, background, style bits, font, size and extra keywords. The empty
  // font name leaves the font unchanged.
  set_theme_style_override(s, "cpp", "WORD", Face{0xAA0000, 0x00BB00, 1, "", 30, "foo"});
  configure_view_lexer(view, cpp, base_view_options(default_view_config(), s), true, nullptr);
  // The order matters: the lexer and its keywords are set first, the user's styles go on top, and
  // the text is coloured last, so that the style read back at a position reflects the new
  // keywords.
  apply_styles(s, view, cpp, true, false);
  colourise(view);
  EXPECT_EQ(fore(view, 5), 0xAA0000u);
  EXPECT_EQ(back(view, 5), 0x00BB00u);
  EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, 5), 30);
  // Position 7 is the f of foo, after the seven characters of "int x; ".
  EXPECT_EQ(get_style_index_at(view, 7), 5);  // "foo" joined keyword set 0
  // the catalogue's global styles reach the view; element colours follow the user's changes
  EXPECT_EQ(fore(view, STYLE_LINENUMBER), 0x808080u);
  EXPECT_EQ(back(view, STYLE_BRACELIGHT), 0xFFFFFFu);
  // An empty language name addresses a global style instead of one of a language's own.
  set_theme_style_override(s, "", "Caret colour", Face{0x00AA00, std::nullopt, 0, "", 0, ""});
  apply_styles(s, view, cpp, false, false);
  EXPECT_EQ(rgb(sci(view, SCI_GETCARETFORE)), 0x00AA00u);

  // Read before the override asks for size 40, to be compared at the end.
  const uint32_t size_before = static_cast<uint32_t>(sci(view, SCI_STYLEGETSIZE, 2));
  set_theme_style_override(s, "", "Global override", Face{0x010203, std::nullopt, 0, "", 40, ""});
  apply_styles(s, view, cpp, false, false);
  EXPECT_EQ(fore(view, 2), *override_of(cpp.light, 2).foreground);  // no switches: nothing
  // The stored override takes effect only once switches are set for the light scheme. The
  // foreground then reaches style 2, while the size stays as it was because the last argument of
  // the next call is true.
  s.global_mask["@light"] = 1 | 8;
  apply_styles(s, view, cpp, false, true);
  EXPECT_EQ(fore(view, 2), 0x010203u);
  EXPECT_EQ(static_cast<uint32_t>(sci(view, SCI_STYLEGETSIZE, 2)), size_before);  // keep_size
}

TEST_F(ApplyLanguage, ImportedThemeStylesTheLanguage) {
  auto xml = embedded_theme_xml("Monokai");
  ASSERT_TRUE(xml);
  auto theme = import_theme_xml("Monokai", *xml);
  ASSERT_TRUE(theme);
  const Language& py = builtin_language("python");
  StyleSettings s;
  ASSERT_TRUE(store_imported_theme(s, *theme));
  // Storing the theme is enough to put it in force; no separate step selects it.
  const Theme* in_force = active_theme(s);
  ASSERT_NE(in_force, nullptr);
  configure_view_lexer(view, py, base_view_options(default_view_config(), s), true, in_force);
  const auto& words = in_force->lexers.at("python");
  // Compared with the theme's own entry for Python, not with the built-in table, to show which of
  // the two colours the view.
  EXPECT_EQ(fore(view, 5), *override_of(words, 5).foreground);
  EXPECT_EQ(back(view, STYLE_DEFAULT), 0x272822u);
}

TEST(DocumentViewOptions, LargeFilesIndentationAndDefaultStyle) {
  StyleSettings styles;
  DocumentViewSettings settings;
  settings.wrap = true;
  // One megabyte here is 1048576 bytes, and that size already counts as large: wrapping is off at
  // 1048576 and on at 1048575, unless large_wrap is set.
  settings.large_mb = 1;
  settings.tab = 8;
  settings.indents["python"] = Indent{0, true, true};
  settings.indents["go"] = Indent{500, false, false};
  const ViewConfig base = default_view_config();
  EXPECT_FALSE(view_options_for_document(base, styles, settings, "cpp", 1048576).wrap);
  EXPECT_TRUE(view_options_for_document(base, styles, settings, "cpp", 1048575).wrap);
  settings.large_wrap = true;
  EXPECT_TRUE(view_options_for_document(base, styles, settings, "cpp", 1048576).wrap);
  ViewConfig py = view_options_for_document(base, styles, settings, "python", 10);
  // Tab widths are held between 1 and 127: the 0 set for Python becomes 1 and the 500 set for Go
  // becomes 127. C++ has no entry of its own and takes the general width of 8.
  EXPECT_EQ(py.tab, 1u);
  EXPECT_TRUE(py.spaces);
  EXPECT_TRUE(py.backspace);
  EXPECT_EQ(view_options_for_document(base, styles, settings, "go", 10).tab, 127u);
  EXPECT_EQ(view_options_for_document(base, styles, settings, "cpp", 10).tab, 8u);

  styles.font = "Editor Font";
  styles.size = 11;
  ViewConfig plain = base_view_options(base, styles);
  EXPECT_EQ(plain.font, "Editor Font");
  EXPECT_EQ(plain.size, 11u);
  // Font and size alone do not create a default style; it appears only after the user changes
  // "Default Style".
  EXPECT_FALSE(plain.default_style);
  set_theme_style_override(styles, "", "Default Style", Face{0x111111, 0xEEEEEE, 2, "Changed", 0, ""});
  ViewConfig changed = base_view_options(base, styles);
  EXPECT_EQ(changed.font, "Changed");
  // Size 0 in the face means no change, so the 11 set above remains, while the font name given
  // there replaces "Editor Font".
  EXPECT_EQ(changed.size, 11u);
  ASSERT_TRUE(changed.default_style);
  EXPECT_EQ(changed.default_style->foreground, 0x111111u);
  EXPECT_EQ(changed.default_style->style_bits, 2);
}

TEST_F(ApplyLanguage, SelectBetweenDelimiters) {
  load("first (line\nsecond) (two)\n");
  select_between_delimiters(view, 9, U'(', U')', false);  // the line alone holds no pair
  // Anchor and caret at the same place mean that nothing is selected.
  EXPECT_EQ(get_anchor(view), get_current_pos(view));
  select_between_delimiters(view, 9, U'(', U')', true);  // the whole document does
  // The selection leaves out the delimiters: the opening one is at 6 and the closing one at 18, so
  // it runs from 7 to 18 and crosses the line end at 11.
  EXPECT_EQ(get_anchor(view), 7u);
  EXPECT_EQ(get_current_pos(view), 18u);
  select_between_delimiters(view, 22, U'(', U')', false);
  // This pair lies on one line, at 20 and 24, so it is found without searching the whole document.
  EXPECT_EQ(get_anchor(view), 21u);
  EXPECT_EQ(get_current_pos(view), 24u);
  select_between_delimiters(view, -1, U'(', U')', true);  // ignored
  // The anchor is still that of the previous selection, so a negative position leaves it
  // untouched.
  EXPECT_EQ(get_anchor(view), 21u);
}

// With PELLUCOR_SCREENSHOTS=<folder>, renders C++, Python and HTML samples in
// light and dark to PNG files for a look by eye.
TEST_F(ApplyLanguage, Screenshots) {
  const char* folder = std::getenv("PELLUCOR_SCREENSHOTS");
  if (!folder) GTEST_SKIP() << "PELLUCOR_SCREENSHOTS not set";
  const char* samples[] = {"sample.cpp", "sample.py", "sample.html"};
  QWidget* widget = host::view_widget(0);
  ASSERT_NE(widget, nullptr);
  // A fixed size gives each image the same extent, so light and dark can be laid side by side.
  widget->resize(760, 520);
  for (const char* name : samples) {
    std::ifstream in(std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/languages/" + name);
    std::stringstream text;
    text << in.rdbuf();
    load(text.str());
    for (bool dark : {false, true}) {
      StyleSettings s;
      s.dark = dark;
      const Language& lang = language_for_file_name(name);
      configure_view_lexer(view, lang, base_view_options(default_view_config(), s), true, nullptr);
      apply_styles(s, view, lang, true, false);
      // Colouring the whole text before the grab makes sure that the image shows final styles.
      colourise(view);
      QImage image = widget->grab().toImage();
      std::string out = std::string(folder) + "/" + name + (dark ? ".dark.png" : ".light.png");
      // The folder must already exist, since QImage does not create it; saving then returns false
      // and the test fails.
      EXPECT_TRUE(image.save(QString::fromStdString(out)));
    }
  }
}

}  // namespace
}  // namespace pellucor
