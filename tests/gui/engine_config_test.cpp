// View configuration, styles, representations, lexers by name and command
// names on real views.
#include "engine/src/config.h"

#include <string>

#include <gtest/gtest.h>

#include "Scintilla.h"
#include "engine/src/lexer.h"
#include "engine/src/messages.h"
#include "engine/src/representations.h"
#include "engine/src/sci_commands.h"
#include "tests/gui/support/engine_views.h"

namespace pellucor {
namespace {

using Config = testing::FreshView;

// The tests read margins by index: 0 is the line number margin, measured in
// LineNumberMarginDigits, and 2 is the one that opens for change history. A width of 0 means the
// margin is hidden.
intptr_t margin_width(ViewId v, int margin) { return send_message(v, SCI_GETMARGINWIDTHN, margin); }
intptr_t sci(ViewId v, uint32_t m, uintptr_t w = 0) { return send_message(v, m, w); }

// One view is configured three times without a reset, so the last part also proves that
// configure_view puts back what a preview took away.
TEST_F(Config, PreviewHidesMarginsCaretAndScrollBar) {
  ViewConfig c = default_view_config();
  c.preview = true;
  // Asking for zoom 5 makes the later 0 meaningful: a preview ignores the zoom in the config. Its
  // text size of 3 also lies below the floor of 6 that ordinary views are held to.
  c.zoom = 5;
  configure_view(view, c);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(margin_width(view, m), 0) << m;
  EXPECT_EQ(sci(view, SCI_GETCARETWIDTH), 0);
  EXPECT_EQ(sci(view, SCI_GETHSCROLLBAR), 0);
  EXPECT_EQ(get_zoom(view), 0);
  EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, STYLE_DEFAULT), 3);
  c.peek = true;
  configure_view(view, c);
  EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, STYLE_DEFAULT), 14);
  configure_view(view, default_view_config());
  EXPECT_EQ(margin_width(view, 1), 16);
  EXPECT_EQ(margin_width(view, 2), 9);
  EXPECT_EQ(margin_width(view, 3), 14);
  EXPECT_EQ(sci(view, SCI_GETCARETWIDTH), 1);
}

// Each row gives the values asked for, then the ones that must reach the view. Tab widths are held
// to 1..127 and sizes to 6..72, so tab 500 arrives as 127 and size 2 as 6, while 8 and 12 pass
// unchanged.
TEST_F(Config, ValuesAreHeldToTheirLimits) {
  const struct {
    uint32_t tab, size;
    intptr_t tab_sent, size_sent;
  } cases[] = {{0, 2, 1, 6}, {500, 100, 127, 72}, {8, 12, 8, 12}};
  for (const auto& t : cases) {
    ViewConfig c = default_view_config();
    c.tab = t.tab;
    c.size = t.size;
    configure_view(view, c);
    EXPECT_EQ(sci(view, SCI_GETTABWIDTH), t.tab_sent) << t.tab;
    EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, STYLE_DEFAULT), t.size_sent) << t.size;
    EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, 0), t.size_sent) << "every style copies the default";
  }
}

TEST_F(Config, EdgeColumns) {
  ViewConfig c = default_view_config();
  // Columns 0 and 9000 are dropped and 80 moves up to index 0. Scintilla answers -1 for an index
  // that holds no edge, which proves the list has one entry. One remaining column still uses the
  // multi-edge mode.
  c.view.edges = {0, 80, 9000};
  configure_view(view, c);
  EXPECT_EQ(sci(view, SCI_GETEDGEMODE), EDGE_MULTILINE);
  EXPECT_EQ(sci(view, SCI_GETMULTIEDGECOLUMN, 0), 80);
  EXPECT_EQ(sci(view, SCI_GETMULTIEDGECOLUMN, 1), -1);
  c.view.edges = {80};
  // Background mode has a single column, read with SCI_GETEDGECOLUMN instead of the multi-edge
  // list.
  c.view.edge_background = true;
  configure_view(view, c);
  EXPECT_EQ(sci(view, SCI_GETEDGEMODE), EDGE_BACKGROUND);
  EXPECT_EQ(sci(view, SCI_GETEDGECOLUMN), 80);
  // edge_background is still true here, so an empty list alone must be enough to turn the edge
  // off.
  c.view.edges.clear();
  configure_view(view, c);
  EXPECT_EQ(sci(view, SCI_GETEDGEMODE), EDGE_NONE);
}

// The frame needs both highlight and frame; if either is off, 0 is sent, which in Scintilla means
// no frame. With both on, the width is held to 1..6: 0 becomes 1, 9 becomes 6 and 4 stays.
TEST_F(Config, CaretLineFrame) {
  const struct {
    bool highlight, frame;
    uint64_t width;
    intptr_t sent;
  } cases[] = {{false, true, 3, 0}, {true, true, 0, 1}, {true, true, 9, 6}, {true, false, 3, 0}, {true, true, 4, 4}};
  for (const auto& t : cases) {
    ViewConfig c = default_view_config();
    c.highlight = t.highlight;
    c.view.frame = t.frame;
    c.view.frame_width = t.width;
    configure_view(view, c);
    EXPECT_EQ(sci(view, SCI_GETCARETLINEFRAME), t.sent) << t.highlight << t.frame << t.width;
  }
}

// The mode is a sum of Scintilla's flags: 1 enabled, 2 markers, 4 indicators. The indicator alone
// gives 1 + 4 = 5, history alone 1 + 2 = 3, both 7. Only the marker flag opens margin 2, so mode 5
// leaves its width at 0.
TEST_F(Config, ChangeHistoryFromHistoryAndIndicator) {
  const struct {
    bool history, indicator;
    intptr_t mode, margin;
  } cases[] = {{false, true, 5, 0}, {false, false, 0, 0}, {true, false, 3, 9}, {true, true, 7, 9}};
  for (const auto& t : cases) {
    SetUp();  // a document without changes
    ViewConfig c = default_view_config();
    c.history = t.history;
    c.view.indicator = t.indicator;
    configure_view(view, c);
    EXPECT_EQ(sci(view, SCI_GETCHANGEHISTORY), t.mode);
    EXPECT_EQ(margin_width(view, 2), t.margin);
  }
}

TEST_F(Config, LineNumberMarginDigits) {
  load("1\n2\n3\n4\n5\n6\n7\n8\n9");
  // The digit is measured in the view's own line number style, so the expected widths do not
  // depend on which fonts the machine has.
  const intptr_t eight = send_message(view, SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<intptr_t>("8"));
  ViewConfig c = default_view_config();
  c.view.dynamic_width = false;
  configure_view(view, c);
  EXPECT_EQ(margin_width(view, 0), 4 * eight + 8);
  // Nine lines need one digit, yet the dynamic width keeps room for three, against four with the
  // fixed width. Both add 8 pixels to the digits.
  c.view.dynamic_width = true;
  configure_view(view, c);
  EXPECT_EQ(margin_width(view, 0), 3 * eight + 8);
  update_line_number_margin(view, false, true);
  EXPECT_EQ(margin_width(view, 0), 0);
}

TEST_F(Config, DarkDefaultsAndThemeFace) {
  ViewConfig c = default_view_config();
  c.dark = true;
  configure_view(view, c);
  EXPECT_EQ(style_appearance(view, STYLE_DEFAULT), (StyleAppearance{0xDCDCCC, 0x3F3F3F, 0}));
  c.foreground = 0x123456;
  // The default style names no foreground, so the config's 0x123456 shows, while its background
  // and font bits replace the dark defaults. The brace style below takes over the new background
  // but keeps its own colour and its own font bits, 1 instead of 3.
  c.default_style = DefaultStyle{std::nullopt, 0x0000FF, 3};
  configure_view(view, c);
  EXPECT_EQ(style_appearance(view, STYLE_DEFAULT), (StyleAppearance{0x123456, 0x0000FF, 3}));
  EXPECT_EQ(style_appearance(view, STYLE_BRACELIGHT), (StyleAppearance{0xFF0000, 0x0000FF, 1}));
}

TEST_F(Config, StyleColoursRoundTrip) {
  set_style_colours(view, 5, 0xFF8000, 0x0000FF, 5);
  EXPECT_EQ(style_appearance(view, 5), (StyleAppearance{0xFF8000, 0x0000FF, 5}));
  // An absent colour leaves the style's colour as it was, but the font bits are replaced each
  // time: 5 becomes 2.
  set_style_colours(view, 5, std::nullopt, std::nullopt, 2);
  EXPECT_EQ(style_appearance(view, 5), (StyleAppearance{0xFF8000, 0x0000FF, 2}));
  set_style_font(view, 300, "Serif", 12);  // no such style: nothing
  set_style_font(view, 5, "", 100);
  EXPECT_EQ(sci(view, SCI_STYLEGETSIZE, 5), 72);
}

// The override reaches ordinary styles and STYLE_DEFAULT, but not the range from STYLE_LINENUMBER
// to STYLE_FOLDDISPLAYTEXT, which starts right after STYLE_DEFAULT.
TEST_F(Config, GlobalOverrideSkipsTheReservedStyles) {
  configure_view(view, default_view_config());
  // Taken after configure_view, so the final comparison covers background and font bits too; the
  // loop looks at foregrounds only.
  const StyleAppearance numbers = style_appearance(view, STYLE_LINENUMBER);
  apply_global_override(view, 1 | 2 | 16, 0x111111, 0x222222, "", 0, 1);
  EXPECT_EQ(style_appearance(view, 0), (StyleAppearance{0x111111, 0x222222, 1}));
  EXPECT_EQ(style_appearance(view, STYLE_DEFAULT), (StyleAppearance{0x111111, 0x222222, 1}));
  for (uint8_t s = STYLE_LINENUMBER; s <= STYLE_FOLDDISPLAYTEXT; ++s) EXPECT_NE(style_appearance(view, s).foreground, 0x111111u) << int(s);
  EXPECT_EQ(style_appearance(view, STYLE_LINENUMBER), numbers);
}

// A name that is not recognised is treated as an indicator number: 25 is coloured, 19 is left
// alone. A recognised name such as the caret's works whatever the number.
TEST_F(Config, WidgetStyleFallsBackToIndicators) {
  apply_widget_style(view, "Something else", 25, 0x00FF00, std::nullopt);
  EXPECT_EQ(sci(view, SCI_INDICGETFORE, 25), static_cast<intptr_t>(swap_rgb(0x00FF00)));
  // With both colours given, the background wins. Scintilla keeps colours with red in the low
  // byte, so 0x0000FF is read back as 0xFF0000, hence swap_rgb.
  apply_widget_style(view, "Something else", 25, 0x00FF00, 0x0000FF);
  EXPECT_EQ(sci(view, SCI_INDICGETFORE, 25), static_cast<intptr_t>(swap_rgb(0x0000FF)));
  const intptr_t before = sci(view, SCI_INDICGETFORE, 19);
  apply_widget_style(view, "Something else", 19, 0x123456, std::nullopt);
  EXPECT_EQ(sci(view, SCI_INDICGETFORE, 19), before);
  apply_widget_style(view, "Caret colour", 0, 0x102030, std::nullopt);
  EXPECT_EQ(sci(view, SCI_GETCARETFORE), static_cast<intptr_t>(swap_rgb(0x102030)));
}

TEST_F(Config, SubstyleRunsStopAtTheFirstBadOne) {
  // Substyles belong to the lexer, so one must be set before they can be allocated.
  ASSERT_TRUE(set_lexer_by_name(view, "cpp").ok());
  // The second run is refused and ends the work. The third, {11, 2}, is therefore not tried, and
  // style 11 keeps the 8 substyles of the first run.
  allocate_substyles(view, {{11, 8}, {5, 60}, {11, 2}});
  EXPECT_EQ(sci(view, SCI_GETSUBSTYLESLENGTH, 11), 8);
  EXPECT_EQ(sci(view, SCI_GETSUBSTYLESLENGTH, 5), 0);
}

TEST_F(Config, ResultsViewStyles) {
  ViewConfig doc = default_view_config();
  // The last argument decides the horizontal scroll bar: true removes it, false brings it back in
  // the second call.
  configure_results_view(view, doc, true);
  EXPECT_EQ(style_appearance(view, 1), (StyleAppearance{0x000080, 0xBBBBFF, 1}));
  EXPECT_EQ(style_appearance(view, 4), (StyleAppearance{0xFF0000, 0xFFFFBF, 0}));
  EXPECT_EQ(sci(view, SCI_GETHSCROLLBAR), 0);
  EXPECT_EQ(margin_width(view, 0), 0);
  EXPECT_EQ(margin_width(view, 3), 14);
  EXPECT_EQ(sci(view, SCI_STYLEGETEOLFILLED, 2), 1);
  doc.dark = true;
  configure_results_view(view, doc, false);
  EXPECT_EQ(style_appearance(view, 2), (StyleAppearance{0xE3CEAB, 0x3F3F3F, 2}));
  EXPECT_EQ(sci(view, SCI_GETHSCROLLBAR), 1);
}

// ---- representations ----

std::string representation(ViewId v, const char* ch) {
  // Zeroed so that a character without a representation reads as an empty string. The longest text
  // expected in these tests is six bytes, well inside the buffer.
  char buf[32] = {};
  send_message(v, SCI_GETREPRESENTATION, reinterpret_cast<uintptr_t>(ch), reinterpret_cast<intptr_t>(buf));
  return buf;
}

intptr_t appearance(ViewId v, const char* ch) {
  return send_message(v, SCI_GETREPRESENTATIONAPPEARANCE, reinterpret_cast<uintptr_t>(ch));
}

using Representations = testing::FreshView;

// The four flags, as these tests use them: show invisibles, show controls, use code form, let code
// form reach controls. ESC keeps its short name until the fourth is on, and that flag does nothing
// without the third, so U+009F reads APC at the end.
TEST_F(Representations, CodeFormReachesControlsOnlyWhenIncluded) {
  ViewLook look;
  apply_representations(view, true, true, true, false, look);
  EXPECT_EQ(representation(view, "\xC2\xA0"), "U+00A0");
  EXPECT_EQ(representation(view, "\x1B"), "ESC");
  EXPECT_EQ(appearance(view, "\x1B"), SC_REPRESENTATION_BLOB);
  apply_representations(view, true, true, true, true, look);
  EXPECT_EQ(representation(view, "\x1B"), "U+001B");
  EXPECT_EQ(representation(view, "\xE2\x80\xA8"), "U+2028");
  apply_representations(view, true, true, false, true, look);
  EXPECT_EQ(representation(view, "\xC2\x9F"), "APC");
}

TEST_F(Representations, IdentityInABox) {
  ViewLook look;
  look.npc_identity = true;
  apply_representations(view, true, true, false, false, look);
  // With npc_identity the em space U+2003 stands for itself, so the text keeps its own width and
  // only the box marks it.
  EXPECT_EQ(representation(view, "\xE2\x80\x83"), "\xE2\x80\x83");
  EXPECT_EQ(appearance(view, "\xE2\x80\x83"), SC_REPRESENTATION_BLOB);
  look.npc_color = true;
  apply_representations(view, true, true, false, false, look);
  EXPECT_EQ(appearance(view, "\xE2\x80\x83"), SC_REPRESENTATION_BLOB | SC_REPRESENTATION_COLOUR);
  // Scintilla returns the colour with an alpha byte on top: 0xFFB56A swaps to 0x6AB5FF, and full
  // opacity makes it 0xFF6AB5FF.
  EXPECT_EQ(static_cast<uint32_t>(
                send_message(view, SCI_GETREPRESENTATIONCOLOUR, reinterpret_cast<uintptr_t>("\xE2\x80\x83"))),
            0xFF000000u | swap_rgb(0xFFB56A));
}

TEST_F(Representations, ControlsOffTakeNoSpace) {
  ViewLook look;
  look.npc_color = true;
  apply_representations(view, false, false, false, true, look);
  // A hidden control is drawn as U+200B, the zero width space. It stays plain although npc_color
  // is on, since a box or colour would make it visible again.
  EXPECT_EQ(representation(view, "\x07"), "\xE2\x80\x8B");
  EXPECT_EQ(appearance(view, "\x07"), SC_REPRESENTATION_PLAIN);
}

TEST_F(Representations, LineEndAppearance) {
  // Bit 0 of the mode asks for the box (1) and bit 1 for the colour (16), so 3 gives 17. An
  // unknown mode is not masked: 7 falls back to the box alone, not to 17.
  const std::pair<uint64_t, intptr_t> cases[] = {{0, 0}, {1, 1}, {2, 16}, {3, 17}, {7, 1}};
  for (auto [mode, expected] : cases) {
    ViewLook look;
    look.eol_mode = mode;
    apply_representations(view, false, true, false, false, look);
    EXPECT_EQ(appearance(view, "\r"), expected) << mode;
    EXPECT_EQ(appearance(view, "\n"), expected) << mode;
  }
}

TEST_F(Representations, TurningInvisiblesOffClearsThem) {
  ViewLook look;
  apply_representations(view, true, true, false, false, look);
  EXPECT_EQ(representation(view, "\xEF\xBB\xBF"), "ZWNBSP");
  apply_representations(view, false, true, false, false, look);
  // With a null buffer Scintilla returns just the length, so 0 means that no representation is
  // left.
  for (const char* ch : {"\xC2\xA0", "\xEF\xBB\xBF", "\xE2\x80\x8B", "\xE3\x80\x80"})
    EXPECT_EQ(send_message(view, SCI_GETREPRESENTATION, reinterpret_cast<uintptr_t>(ch), 0), 0) << ch;
}

// ---- lexers by name ----

using Lexers = testing::FreshView;

TEST_F(Lexers, ExactNamesOnly) {
  EXPECT_TRUE(set_lexer_by_name(view, "cpp").ok());
  const struct {
    std::string name;
    const char* error;
  } cases[] = {{"CPP", "Lenguaje no disponible"}, {"", "Lenguaje no disponible"},
               {std::string("cpp\0x", 5), "Nombre de lexer inválido"}};
  // The last name is built with an explicit length to keep its NUL. Passed on as a C string it
  // would end at "cpp" and wrongly match, so it must be refused first, with an error of its own.
  for (const auto& c : cases) {
    const Status s = set_lexer_by_name(view, c.name);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.text(), spanish_only(c.error));
  }
  char name[16] = {};
  send_message(view, SCI_GETLEXERLANGUAGE, 0, reinterpret_cast<intptr_t>(name));
  EXPECT_STREQ(name, "cpp");  // kept after the failures
}

TEST_F(Lexers, DocumentIdsForTheUserLanguageLexer) {
  ViewId other = testing::test_view(1);
  // The second view gets a document of its own, so that the two ids are taken from different
  // documents.
  DocumentHandle second = create_document(other, false);
  attach_document(other, second);
  const std::string a = udl_document_id(view), b = udl_document_id(other);
  EXPECT_NE(a, b);
  for (const std::string& id : {a, b}) {
    // Each id must fit a signed 32-bit integer. stoull accepts a minus sign and wraps to a huge
    // number, so this limit also rejects negative ids.
    EXPECT_LT(std::stoull(id), 2147483648ull);
    EXPECT_EQ(std::to_string(std::stoull(id)), id);  // no sign, no leading zeros
  }
  ASSERT_TRUE(set_lexer_by_name(view, "cpp").ok());
  set_udl_buffer_properties(view);  // cpp keeps no such properties; this only must not fail
}

// ---- command names ----

TEST(CommandNames, ExactMatchOnly) {
  // Near misses must fail: a prefix (SCI_TA), a longer name (SCI_TABS), other case and a trailing
  // space. SCI_CUT and SCI_COPYALLOWLINE are real Scintilla messages that the table does not
  // offer, so they give no number either.
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"SCI_TAB", 2327},       {"SCI_TA", std::nullopt},  {"SCI_TABS", std::nullopt},
      {"SCI_UNDO", 2176},      {"sci_undo", std::nullopt}, {"SCI_CUT", std::nullopt},
      {"", std::nullopt},      {"SCI_SETZOOM", 2373},      {"SCI_VCHOMEDISPLAYEXTEND", 2653},
      {"SCI_CLEARALL", 2004},  {"SCI_UNDO ", std::nullopt}, {"SCI_COPYALLOWLINE", std::nullopt},
  };
  for (const auto& [name, number] : cases) EXPECT_EQ(sci_command_number(name), number) << name;
}

TEST_F(Config, SendCommandByName) {
  set_zoom(view, 7);
  EXPECT_TRUE(send_command_by_name(view, "SCI_SETZOOM"));  // sent with 0: resets the zoom
  EXPECT_EQ(get_zoom(view), 0);
  load("abc");
  // An unknown name returns false, and so does SCI_CUT, in line with the lookup above.
  EXPECT_FALSE(send_command_by_name(view, ""));
  EXPECT_FALSE(send_command_by_name(view, "SCI_CUT"));
  EXPECT_TRUE(send_command_by_name(view, "SCI_DOCUMENTEND"));
  EXPECT_EQ(get_current_pos(view), 3u);
}

}  // namespace
}  // namespace pellucor
