/*
 * Translates a ViewConfig, and single style or colour changes, into Scintilla messages for one
 * view. configure_view sends the complete look and copies the default style over all others
 * midway, so the setters for single styles and the global override have to be called after it to
 * last. Colours are 0xRRGGBB throughout and are swapped just before they are sent. An unset
 * optional colour means leave that colour alone. No state is kept here: what the call tip colours
 * or the margin width depend on is read back from the view.
 */
#include "engine/src/config.h"

#include <algorithm>
#include <array>
#include <limits>

#include "Scintilla.h"
#include "engine/src/messages.h"

namespace pellucor {

using detail::sci;

using detail::has_nul;
using detail::text_arg;

namespace {

// Scintilla wants blue in the high byte: 0xFF8000, an orange, goes out as 0x0080FF.
intptr_t colour(uint32_t rgb) { return static_cast<intptr_t>(swap_rgb(rgb)); }

// In bits, 1 is bold, 2 italic and 4 underline. All five attributes are written on every call, and
// the style number is not checked, so callers pass known styles.
void style_colours(ViewId view, uint32_t style, uint32_t fore, uint32_t back, uint8_t bits) {
  sci(view, SCI_STYLESETFORE, style, colour(fore));
  sci(view, SCI_STYLESETBACK, style, colour(back));
  sci(view, SCI_STYLESETBOLD, style, bits & 1);
  sci(view, SCI_STYLESETITALIC, style, (bits >> 1) & 1);
  sci(view, SCI_STYLESETUNDERLINE, style, (bits >> 2) & 1);
}

void marker(ViewId view, int number, int symbol, uint32_t fore, uint32_t back) {
  sci(view, SCI_MARKERDEFINE, static_cast<uintptr_t>(number), symbol);
  sci(view, SCI_MARKERSETFORE, static_cast<uintptr_t>(number), colour(fore));
  sci(view, SCI_MARKERSETBACK, static_cast<uintptr_t>(number), colour(back));
}

// Fold symbols for markers 25 to 31 by the `folder` choice.
std::array<int, 7> fold_symbols(uint64_t folder) {
  // The order is fixed by the marker numbers: nested closed header, nested open header, middle
  // corner, last corner, vertical line, closed header, open header. Where choices 2 and 3 leave
  // the nested header symbols empty, Scintilla draws the plain header symbols in their place.
  switch (folder) {
    case 1:
      return {SC_MARK_CIRCLEPLUSCONNECTED, SC_MARK_CIRCLEMINUSCONNECTED, SC_MARK_TCORNERCURVE, SC_MARK_LCORNERCURVE,
              SC_MARK_VLINE, SC_MARK_CIRCLEPLUS, SC_MARK_CIRCLEMINUS};
    case 2:
      return {SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_ARROW,
              SC_MARK_ARROWDOWN};
    case 3:
      return {SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_EMPTY, SC_MARK_PLUS, SC_MARK_MINUS};
    default:
      return {SC_MARK_BOXPLUSCONNECTED, SC_MARK_BOXMINUSCONNECTED, SC_MARK_TCORNER, SC_MARK_LCORNER, SC_MARK_VLINE,
              SC_MARK_BOXPLUS, SC_MARK_BOXMINUS};
  }
}

struct IndicatorColours {
  int indicator;
  uint32_t light;
  uint32_t dark;
};

// The count 11 has to match the rows: with fewer rows the rest would be zero-filled and restyle
// indicator 0 in black.
constexpr std::array<IndicatorColours, 11> highlight_indicators{{
    {31, 0xFF0000, 0xFF0080},
    {25, 0x00FFFF, 0x88B090},
    {24, 0xFF8000, 0xF8F893},
    {23, 0xFFFF00, 0xF18C96},
    {22, 0x8000FF, 0x408040},
    {21, 0x008000, 0x968CF1},
    {29, 0x00FF00, 0x358A35},
    {30, 0x0080FF, 0xC3BF9F},
    {28, 0x0080FF, 0xC3BF9F},
    {27, 0x8000FF, 0xC6C600},
    {26, 0xFFFF00, 0x78926F},
}};

// Change-history markers 21 to 24 and their colour.
constexpr std::array<std::pair<int, uint32_t>, 4> history_markers{{
    {SC_MARKNUM_HISTORY_REVERTED_TO_ORIGIN, 0x40A0BF},
    {SC_MARKNUM_HISTORY_SAVED, 0x00A000},
    {SC_MARKNUM_HISTORY_MODIFIED, 0xFF8000},
    {SC_MARKNUM_HISTORY_REVERTED_TO_MODIFIED, 0xA0C000},
}};

// Zero has one digit as well; 999 gives 3 and 1000 gives 4.
size_t decimal_digits(size_t n) {
  size_t d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

}  // namespace

ViewConfig default_view_config() { return ViewConfig{}; }

// Can be repeated on a view in use, but it wipes single-style colours, so the language and user
// styles have to be applied again afterwards. Preview mode outranks the matching options: caret,
// margins, wrapping and edges are off whatever c says.
void configure_view(ViewId view, const ViewConfig& c) {
  const ViewLook& v = c.view;
  const bool preview = c.preview;
  const bool dark = c.dark;
  // 1-4
  if (!preview) {
    // Both displays need the enabled bit, so each adds it; 0 turns change history off. Scintilla
    // keeps this history with the document, so a preview must not switch it for other views of the
    // same text.
    uintptr_t mode = 0;
    if (c.history) mode = SC_CHANGE_HISTORY_ENABLED | SC_CHANGE_HISTORY_MARKERS;
    if (v.indicator) mode |= SC_CHANGE_HISTORY_ENABLED | SC_CHANGE_HISTORY_INDICATORS;
    sci(view, SCI_SETCHANGEHISTORY, mode);
  }
  sci(view, SCI_SETFONTQUALITY, v.smooth ? SC_EFF_QUALITY_LCD_OPTIMIZED : SC_EFF_QUALITY_DEFAULT);
  // Turning text drag and drop off (disable_drag, previews) needs a message this
  // Scintilla does not have; the views keep it on.
  sci(view, SCI_SETCARETLINEFRAME, c.highlight && v.frame ? std::clamp<uint64_t>(v.frame_width, 1, 6) : 0);
  // 5: the default colours
  uint32_t fore = dark ? 0xDCDCCC : 0x000000;
  uint32_t back = dark ? 0x3F3F3F : 0xFFFFFF;
  // Rising priority: built-in colour, then c.foreground or c.background, then the default style's
  // own colours.
  if (c.foreground) fore = *c.foreground;
  if (c.background) back = *c.background;
  uint8_t bits = 0;
  if (c.default_style) {
    if (c.default_style->foreground) fore = *c.default_style->foreground;
    if (c.default_style->background) back = *c.default_style->background;
    bits = c.default_style->style_bits;
  }
  // 6-10: the default style, copied to every style
  sci(view, SCI_STYLERESETDEFAULT);
  // A NUL would cut the name short when it is passed as a C string, so such a name is ignored and
  // the reset font stays.
  if (!has_nul(c.font)) sci(view, SCI_STYLESETFONT, STYLE_DEFAULT, text_arg(std::string(c.font).c_str()));
  // Peek wins over preview when both are set; otherwise sizes are held to 6 to 72, so 0 becomes 6.
  const uint32_t size = c.peek ? 14 : preview ? 3 : std::clamp<uint32_t>(c.size, 6, 72);
  sci(view, SCI_STYLESETSIZE, STYLE_DEFAULT, size);
  style_colours(view, STYLE_DEFAULT, fore, back, bits);
  // A style whose font gives every ASCII character the same width lays out
  // ASCII text by counting characters instead of measuring it; Scintilla
  // checks the font and measures as before when it is proportional.
  sci(view, SCI_STYLESETCHECKMONOSPACED, STYLE_DEFAULT, 1);
  // Copies everything set on STYLE_DEFAULT so far to all styles, which is why font, size and
  // colours come before it and the reserved styles after it.
  sci(view, SCI_STYLECLEARALL);
  // 11: reserved styles
  style_colours(view, STYLE_LINENUMBER, dark ? 0xAAAAAA : 0x808080, dark ? 0x0C0C0C : 0xE4E4E4, 0);
  style_colours(view, STYLE_BRACELIGHT, 0xFF0000, back, 1);
  style_colours(view, STYLE_BRACEBAD, 0xA00000, back, 0);
  style_colours(view, STYLE_INDENTGUIDE, dark ? 0x505050 : 0xC0C0C0, back, 0);
  // 12-14: caret line, caret, printing
  sci(view, SCI_SETCARETLINEBACK, colour(dark ? 0x101010 : 0xE8E8FF));
  sci(view, SCI_SETCARETLINEVISIBLE, c.highlight && !preview);
  sci(view, SCI_SETCARETLINEVISIBLEALWAYS, 1);
  sci(view, SCI_SETCARETFORE, colour(dark ? 0x8FAF9F : 0x8000FF));
  sci(view, SCI_SETCARETWIDTH, preview ? 0 : std::min<uint32_t>(c.caret_width, 3));
  sci(view, SCI_SETCARETPERIOD, std::min<uint32_t>(c.blink, 2500));
  sci(view, SCI_SETBACKSPACEUNINDENTS, c.backspace);
  sci(view, SCI_SETPRINTMAGNIFICATION, static_cast<uintptr_t>(std::clamp(c.print_zoom, -6, 12)));
  sci(view, SCI_SETPRINTCOLOURMODE, std::min<uint32_t>(c.print_color, 4));
  // 15: word characters
  sci(view, SCI_SETCHARSDEFAULT);
  if (!c.extra_word.empty() && !has_nul(c.extra_word)) {
    // SCI_SETWORDCHARS replaces the whole set, so the standard word characters are listed along
    // with the extra ones.
    const std::string chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_" + c.extra_word;
    sci(view, SCI_SETWORDCHARS, 0, text_arg(chars.c_str()));
  }
  // 16-18: selection and change-history colours
  sci(view, SCI_RESETELEMENTCOLOUR, SC_ELEMENT_SELECTION_ADDITIONAL_TEXT);
  // apply_widget_style can turn on both the whitespace colour and the fold highlight; switching
  // them off here makes an abandoned change disappear.
  sci(view, SCI_SETWHITESPACEFORE, 0, 0);
  sci(view, SCI_MARKERENABLEHIGHLIGHT, 0);
  for (const auto& [number, rgb] : history_markers) {
    sci(view, SCI_MARKERSETFORE, static_cast<uintptr_t>(number), colour(rgb));
    sci(view, SCI_MARKERSETBACK, static_cast<uintptr_t>(number), colour(rgb));
  }
  const uint32_t selection = dark ? 0x585858 : 0xC0C0C0;
  sci(view, SCI_SETSELFORE, v.single_foreground, colour(fore));
  sci(view, SCI_SETSELBACK, 1, colour(selection));
  sci(view, SCI_SETADDITIONALSELBACK, colour(selection));
  sci(view, SCI_SETADDITIONALCARETFORE, colour(fore));
  sci(view, SCI_SETCARETLINEBACKALPHA, SC_ALPHA_NOALPHA);
  // 19-21: wrapping, guides, whitespace, tabs
  sci(view, SCI_SETWRAPMODE, c.wrap && !preview ? SC_WRAP_WORD : SC_WRAP_NONE);
  // Capped at 2, SC_WRAPINDENT_INDENT, so a larger stored value does not select Scintilla's deep
  // indent.
  sci(view, SCI_SETWRAPINDENTMODE, std::min<uint64_t>(v.wrap_indent, 2));
  sci(view, SCI_SETWRAPVISUALFLAGS, c.symbols ? SC_WRAPVISUALFLAG_END : SC_WRAPVISUALFLAG_NONE);
  sci(view, SCI_SETINDENTATIONGUIDES, c.indent && !preview ? SC_IV_LOOKBOTH : SC_IV_NONE);
  sci(view, SCI_SETVIEWEOL, c.eol);
  sci(view, SCI_SETVIEWWS, c.white ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
  sci(view, SCI_SETTABWIDTH, std::clamp<uint32_t>(c.tab, 1, 127));
  sci(view, SCI_SETUSETABS, !c.spaces);
  sci(view, SCI_SETTABINDENTS, 1);
  // Every visible line keeps its layout between paints: with the caret line
  // alone cached, a very long line is laid out again (all of it) at each
  // caret blink once another line has been painted after it.
  sci(view, SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
  // 22-24: scrolling, selections, completion lists
  sci(view, SCI_SETSCROLLWIDTHTRACKING, 1);
  // Tracking only widens the scroll range, so it starts from 1 pixel; Scintilla's default width
  // would show a bar for short lines too.
  sci(view, SCI_SETSCROLLWIDTH, 1);
  sci(view, SCI_SETHSCROLLBAR, !preview);
  sci(view, SCI_SETENDATLASTLINE, !c.scroll_past);
  sci(view, SCI_SETMULTIPLESELECTION, c.multiple);
  sci(view, SCI_SETADDITIONALSELECTIONTYPING, 1);
  sci(view, SCI_SETMULTIPASTE, SC_MULTIPASTE_EACH);
  sci(view, SCI_SETVIRTUALSPACEOPTIONS, c.virtual_space ? 7 : SCVS_RECTANGULARSELECTION);
  sci(view, SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
  sci(view, SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
  sci(view, SCI_AUTOCSETIGNORECASE, 1);
  // A line feed as separator lets list entries contain spaces, Scintilla's default separator.
  sci(view, SCI_AUTOCSETSEPARATOR, '\n');
  sci(view, SCI_AUTOCSETMAXHEIGHT, 10);
  sci(view, SCI_AUTOCSETMULTI, SC_MULTIAUTOC_EACH);
  // 25: folding
  sci(view, SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CLICK | SC_AUTOMATICFOLD_CHANGE);
  sci(view, SCI_SETFOLDFLAGS, SC_FOLDFLAG_LINEAFTER_CONTRACTED);
  sci(view, SCI_SETFOLDMARGINCOLOUR, 1, colour(dark ? 0x101010 : 0xE9E9E9));
  sci(view, SCI_SETFOLDMARGINHICOLOUR, 1, colour(dark ? 0x181818 : 0xFFFFFF));
  // 26-27: margins and padding
  sci(view, SCI_SETMARGINS, 5);
  sci(view, SCI_SETMARGINTYPEN, 4, SC_MARGIN_COLOUR);
  sci(view, SCI_SETMARGINBACKN, 4, colour(back));
  sci(view, SCI_SETMARGINMASKN, 4, 0);
  sci(view, SCI_SETMARGINWIDTHN, 4, 0);
  sci(view, SCI_SETMARGINLEFT, 0, preview ? 0 : std::min<uint32_t>(c.padding, 100));
  // An unset right padding follows the left one; an explicit 0 is a value of its own and stays 0.
  sci(view, SCI_SETMARGINRIGHT, 0, preview ? 0 : std::min<uint64_t>(v.padding_right.value_or(c.padding), 100));
  // 28: edge columns
  sci(view, SCI_MULTIEDGECLEARALL);
  sci(view, SCI_SETEDGECOLUMN, 0);
  const intptr_t edge = colour(dark ? 0x485462 : 0x80FFFF);
  if (preview || v.edges.empty()) {
    sci(view, SCI_SETEDGEMODE, EDGE_NONE);
    sci(view, SCI_SETEDGECOLOUR, static_cast<uintptr_t>(edge));
  } else {
    // Background colouring works with one column only, taken from SCI_SETEDGECOLUMN; otherwise the
    // lines of the multi-edge list are drawn.
    const bool single = v.edges.size() == 1 && v.edge_background;
    sci(view, SCI_SETEDGEMODE, single ? EDGE_BACKGROUND : EDGE_MULTILINE);
    sci(view, SCI_SETEDGECOLOUR, static_cast<uintptr_t>(edge));
    size_t accepted = 0;
    for (uint64_t column : v.edges) {
      // Columns out of range are passed over rather than clamped, and they do not count towards
      // the limit of 256.
      if (column < 1 || column > 8192) continue;
      sci(view, SCI_MULTIEDGEADDLINE, column, edge);
      if (single) sci(view, SCI_SETEDGECOLUMN, column);
      if (++accepted == 256) break;
    }
  }
  // 29-33: zoom and the four margins
  sci(view, SCI_SETZOOM, static_cast<uintptr_t>(preview ? 0 : std::clamp(c.zoom, -10, 80)));
  sci(view, SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
  sci(view, SCI_SETMARGINMASKN, 0, 0);
  // Comes after the line-number style and the zoom, since the width is measured with both. With
  // margin_width off the margin keeps the width it has.
  if (c.margin_width) update_line_number_margin(view, c.numbers && !preview, v.dynamic_width);
  const intptr_t margin_back = colour(dark ? 0x0C0C0C : 0xE0E0E0);
  struct Margin {
    int type;
    intptr_t mask;
    int width;
    bool shown;
  };
  // Each mask has a bit per marker number: 0xC0001 is bits 0, 18 and 19, the three markers defined
  // below, 0x1E00000 is bits 21 to 24, the change-history markers, and SC_MASK_FOLDERS is bits 25
  // to 31.
  const std::array<Margin, 3> margins{{
      {SC_MARGIN_COLOUR, 0xC0001, 16, c.bookmarks},
      {SC_MARGIN_COLOUR, static_cast<intptr_t>(0x1E00000), 9, c.history},
      {SC_MARGIN_SYMBOL, static_cast<intptr_t>(SC_MASK_FOLDERS), 14, c.folds},
  }};
  for (size_t i = 0; i < margins.size(); ++i) {
    const Margin& m = margins[i];
    const uintptr_t n = i + 1;
    sci(view, SCI_SETMARGINTYPEN, n, m.type);
    if (m.type == SC_MARGIN_COLOUR) sci(view, SCI_SETMARGINBACKN, n, margin_back);
    sci(view, SCI_SETMARGINMASKN, n, m.mask);
    sci(view, SCI_SETMARGINWIDTHN, n, m.shown && !preview ? m.width : 0);
    sci(view, SCI_SETMARGINSENSITIVEN, n, !preview);
  }
  // 34: markers
  const uint32_t grey = dark ? 0xAAAAAA : 0x808080;
  marker(view, 0, SC_MARK_CIRCLE, 0x205A92, 0x469BE4);
  marker(view, 18, SC_MARK_SHORTARROW, back, grey);
  marker(view, 19, SC_MARK_ARROWDOWN, back, grey);
  const std::array<int, 7> symbols = fold_symbols(v.folder);
  for (int i = 0; i < 7; ++i) marker(view, SC_MARKNUM_FOLDEREND + i, symbols[i], back, grey);
  // 35: highlighting indicators
  for (const IndicatorColours& ind : highlight_indicators) {
    const auto i = static_cast<uintptr_t>(ind.indicator);
    sci(view, SCI_INDICSETSTYLE, i, INDIC_ROUNDBOX);
    sci(view, SCI_INDICSETFORE, i, colour(dark ? ind.dark : ind.light));
    sci(view, SCI_INDICSETALPHA, i, 100);
    sci(view, SCI_INDICSETUNDER, i, 1);
  }
}

void configure_results_view(ViewId view, const ViewConfig& document_config, bool wrap) {
  // Starts from the defaults and copies only font, size and colours, so the document's tabs,
  // padding, edges and zoom do not carry over.
  ViewConfig c = default_view_config();
  c.font = document_config.font;
  c.size = document_config.size;
  c.dark = document_config.dark;
  c.foreground = document_config.foreground;
  c.background = document_config.background;
  c.default_style = document_config.default_style;
  c.wrap = wrap;
  c.indent = false;
  c.numbers = c.history = c.bookmarks = false;
  c.folds = true;
  configure_view(view, c);
  set_property(view, "fold", "1");
  // Several of the following calls replace values that configure_view has just set, so they cannot
  // move above it.
  sci(view, SCI_SETMARGINWIDTHN, 4, 0);
  sci(view, SCI_SETMARGINLEFT, 0, 1);
  sci(view, SCI_SETMARGINRIGHT, 0, 0);
  sci(view, SCI_SETFOLDFLAGS, 0);
  sci(view, SCI_SETCARETLINEVISIBLEALWAYS, 1);
  sci(view, SCI_USEPOPUP, SC_POPUP_NEVER);
  sci(view, SCI_SETHSCROLLBAR, !wrap);
  struct ResultStyle {
    uint32_t fore, back;
    uint8_t bits;
  };
  const std::array<ResultStyle, 4> light{{{0x000080, 0xBBBBFF, 1}, {0x008000, 0xD5FFD5, 1},
                                          {0xFF8040, 0xFFFFFF, 0}, {0xFF0000, 0xFFFFBF, 0}}};
  const std::array<ResultStyle, 4> dark{{{0x101010, 0x8FAF9F, 1}, {0xE3CEAB, 0x3F3F3F, 2},
                                         {0x8CD0D3, 0x3F3F3F, 2}, {0xCCE08C, 0x3F3F3F, 1}}};
  const auto& styles = c.dark ? dark : light;
  for (uint32_t i = 0; i < styles.size(); ++i) set_style_colours(view, i + 1, styles[i].fore, styles[i].back, styles[i].bits);
  sci(view, SCI_STYLESETEOLFILLED, 1, 1);
  sci(view, SCI_STYLESETEOLFILLED, 2, 1);
  // The dark current-line colour is the dark header's own text colour: drawn
  // in its place it would hide the header the caret stands on (where the
  // results open). It is laid translucent under the text instead, so every
  // line keeps its own background, darkened.
  if (c.dark) {
    constexpr uint32_t kCaretLineAlpha = 0x60;
    sci(view, SCI_SETCARETLINELAYER, SC_LAYER_UNDER_TEXT);
    // The element colour carries its opacity in the top byte: the value is 0x60101010, about 38
    // percent opaque.
    sci(view, SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, colour(0x101010) | (kCaretLineAlpha << 24));
  }
}

// Font and size are independent: an empty, overlong or NUL-holding name keeps the font, and size 0
// keeps the size. Other sizes are clamped, so 4 becomes 6.
void set_style_font(ViewId view, uint32_t style, std::string_view font, uint32_t size) {
  if (style >= 256) return;
  if (!font.empty() && font.size() <= 256 && !has_nul(font))
    sci(view, SCI_STYLESETFONT, style, text_arg(std::string(font).c_str()));
  if (size != 0) sci(view, SCI_STYLESETSIZE, style, std::clamp<uint32_t>(size, 6, 72));
}

// The colours can be left alone by passing nothing, but the three font bits cannot: style_bits 0
// takes bold, italic and underline away.
void set_style_colours(ViewId view, uint32_t style, std::optional<uint32_t> foreground,
                       std::optional<uint32_t> background, uint8_t style_bits) {
  if (style >= 256) return;
  if (foreground) sci(view, SCI_STYLESETFORE, style, colour(*foreground));
  if (background) sci(view, SCI_STYLESETBACK, style, colour(*background));
  sci(view, SCI_STYLESETBOLD, style, style_bits & 1);
  sci(view, SCI_STYLESETITALIC, style, (style_bits >> 1) & 1);
  sci(view, SCI_STYLESETUNDERLINE, style, (style_bits >> 2) & 1);
}

// The mask says what is overridden: 1 foreground, 2 background, 4 font, 8 size, 16 bold, 32
// italic, 64 underline. The other arguments say with what. A mask of 17 with style_bits 0 sets the
// foreground and removes bold from the styles written; a colour whose bit is set but which has no
// value is skipped.
void apply_global_override(ViewId view, uint32_t mask, std::optional<uint32_t> foreground,
                           std::optional<uint32_t> background, std::string_view font, uint32_t size,
                           uint8_t style_bits) {
  for (uint32_t style = 0; style < 256; ++style) {
    // Styles 33 to 39, the line numbers, braces, guides and call tip among them, keep their own
    // look.
    if (style >= STYLE_LINENUMBER && style <= STYLE_FOLDDISPLAYTEXT) continue;
    if ((mask & 1) && foreground) sci(view, SCI_STYLESETFORE, style, colour(*foreground));
    if ((mask & 2) && background) sci(view, SCI_STYLESETBACK, style, colour(*background));
    set_style_font(view, style, (mask & 4) ? font : std::string_view(), (mask & 8) ? size : 0);
    if (mask & 16) sci(view, SCI_STYLESETBOLD, style, style_bits & 1);
    if (mask & 32) sci(view, SCI_STYLESETITALIC, style, (style_bits >> 1) & 1);
    if (mask & 64) sci(view, SCI_STYLESETUNDERLINE, style, (style_bits >> 2) & 1);
  }
}

// Maps a catalogue entry to the Scintilla element behind it by its exact name; a name that matches
// nothing is ignored unless its style_id is that of an indicator, 20 to 31. Each colour is sent
// only when given.
void apply_widget_style(ViewId view, std::string_view name, uint32_t style_id, std::optional<uint32_t> foreground,
                        std::optional<uint32_t> background) {
  auto history_marker = [&](int number) {
    if (foreground) sci(view, SCI_MARKERSETFORE, static_cast<uintptr_t>(number), colour(*foreground));
    if (background) sci(view, SCI_MARKERSETBACK, static_cast<uintptr_t>(number), colour(*background));
  };
  if (name == "Fold") {
    for (int m = SC_MARKNUM_FOLDEREND; m <= SC_MARKNUM_FOLDEROPEN; ++m) {
      if (foreground) sci(view, SCI_MARKERSETFORE, static_cast<uintptr_t>(m), colour(*foreground));
      if (background) sci(view, SCI_MARKERSETBACK, static_cast<uintptr_t>(m), colour(*background));
    }
  } else if (name == "Fold active") {
    if (!foreground) return;
    // The selected marker colour shows only with the highlight enabled, which configure_view turns
    // off on each call.
    sci(view, SCI_MARKERENABLEHIGHLIGHT, 1);
    for (int m = SC_MARKNUM_FOLDEREND; m <= SC_MARKNUM_FOLDEROPEN; ++m)
      sci(view, SCI_MARKERSETBACKSELECTED, static_cast<uintptr_t>(m), colour(*foreground));
  } else if (name == "Fold margin") {
    if (background) sci(view, SCI_SETFOLDMARGINCOLOUR, 1, colour(*background));
    if (foreground) sci(view, SCI_SETFOLDMARGINHICOLOUR, 1, colour(*foreground));
  } else if (name == "Edge colour") {
    if (foreground) sci(view, SCI_SETEDGECOLOUR, static_cast<uintptr_t>(colour(*foreground)));
  } else if (name == "Caret colour") {
    if (foreground) sci(view, SCI_SETCARETFORE, static_cast<uintptr_t>(colour(*foreground)));
  } else if (name == "Bookmark margin" || name == "Change History margin") {
    const uintptr_t margin = name == "Bookmark margin" ? 1 : 2;
    if (!background) return;
    sci(view, SCI_SETMARGINTYPEN, margin, SC_MARGIN_COLOUR);
    sci(view, SCI_SETMARGINBACKN, margin, colour(*background));
  } else if (name == "White space symbol") {
    if (foreground) sci(view, SCI_SETWHITESPACEFORE, 1, colour(*foreground));
  } else if (name == "Selected text colour") {
    if (foreground) sci(view, SCI_SETSELFORE, 1, colour(*foreground));
    if (background) sci(view, SCI_SETSELBACK, 1, colour(*background));
  } else if (name == "Multi-selected text color") {
    if (foreground) sci(view, SCI_SETADDITIONALSELFORE, static_cast<uintptr_t>(colour(*foreground)));
    if (background) sci(view, SCI_SETADDITIONALSELBACK, static_cast<uintptr_t>(colour(*background)));
  } else if (name == "Multi-edit carets color") {
    if (foreground) sci(view, SCI_SETADDITIONALCARETFORE, static_cast<uintptr_t>(colour(*foreground)));
  } else if (name == "Current line background colour") {
    if (background) sci(view, SCI_SETCARETLINEBACK, static_cast<uintptr_t>(colour(*background)));
  } else if (name == "Change History revert origin") {
    history_marker(SC_MARKNUM_HISTORY_REVERTED_TO_ORIGIN);
  } else if (name == "Change History saved") {
    history_marker(SC_MARKNUM_HISTORY_SAVED);
  } else if (name == "Change History modified") {
    history_marker(SC_MARKNUM_HISTORY_MODIFIED);
  } else if (name == "Change History revert modified") {
    history_marker(SC_MARKNUM_HISTORY_REVERTED_TO_MODIFIED);
  } else if (style_id >= 20 && style_id <= 31 && (foreground || background)) {
    // An indicator takes a single colour here, so background wins when both are given.
    sci(view, SCI_INDICSETFORE, style_id, colour(background ? *background : *foreground));
  }
}

void allocate_substyles(ViewId view, const std::vector<std::pair<uint32_t, uint32_t>>& runs) {
  // Allocations add up, so the earlier ones are released first; words attached to them have to be
  // set again.
  sci(view, SCI_FREESUBSTYLES);
  uint32_t total = 0;
  for (const auto& [base, count] : runs) {
    // Ends the whole allocation at the first bad run and keeps the earlier ones. Runs of 32, 32
    // and 1 yield two allocations, since the third would bring the total to 65. The count is
    // checked before it is added, so the sum cannot overflow.
    if (base > 255 || count < 1 || count > 32 || total + count > 64) break;
    total += count;
    sci(view, SCI_ALLOCATESUBSTYLES, base, count);
  }
}

void set_substyle_identifiers(ViewId view, uint32_t style, std::string_view words) {
  if (style < 128 || style > 255 || has_nul(words)) return;
  sci(view, SCI_SETIDENTIFIERS, style, text_arg(std::string(words).c_str()));
}

void set_caret_colours(ViewId view, std::optional<uint32_t> line, std::optional<uint32_t> caret,
                       std::optional<uint32_t> selection) {
  if (line) sci(view, SCI_SETCARETLINEBACK, static_cast<uintptr_t>(colour(*line)));
  if (caret) sci(view, SCI_SETCARETFORE, static_cast<uintptr_t>(colour(*caret)));
  if (selection) {
    sci(view, SCI_SETSELBACK, 1, colour(*selection));
    sci(view, SCI_SETADDITIONALSELBACK, static_cast<uintptr_t>(colour(*selection)));
  }
}

void set_call_tip_colours(ViewId view) {
  // The editor's default text colours, as red, green, blue.
  const auto back = swap_rgb(static_cast<uint32_t>(sci(view, SCI_STYLEGETBACK, STYLE_DEFAULT)));
  const auto fore = swap_rgb(static_cast<uint32_t>(sci(view, SCI_STYLEGETFORE, STYLE_DEFAULT)));
  auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
  // Perceived brightness from 0 to 255, with green weighing most. The dark default 0x3F3F3F gives
  // 63 and takes the dark branch; white gives 255.
  const int lightness = (channel(back, 16) * 299 + channel(back, 8) * 587 + channel(back, 0) * 114) / 1000;
  if (lightness >= 128) {
    // On a light text the component's own look: white, grey text, dark blue parameter.
    sci(view, SCI_CALLTIPSETBACK, static_cast<uintptr_t>(colour(0xFFFFFF)));
    sci(view, SCI_CALLTIPSETFORE, static_cast<uintptr_t>(colour(0x808080)));
    sci(view, SCI_CALLTIPSETFOREHLT, static_cast<uintptr_t>(colour(0x000080)));
    return;
  }
  // On a dark text the hint stands a little lighter than the text behind it,
  // its signature between the text's colour and the background, and the
  // parameter being typed in light blue.
  auto mix = [&](uint32_t a, uint32_t b, int a_part) {
    // Blends channel by channel with a_part percent of a. For a background of 0x3F3F3F and 8
    // percent white, (255 * 8 + 63 * 92) / 100 is 78, so the tip is 0x4E4E4E.
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
      out |= static_cast<uint32_t>((channel(a, shift) * a_part + channel(b, shift) * (100 - a_part)) / 100) << shift;
    return out;
  };
  sci(view, SCI_CALLTIPSETBACK, static_cast<uintptr_t>(colour(mix(0xFFFFFF, back, 8))));
  sci(view, SCI_CALLTIPSETFORE, static_cast<uintptr_t>(colour(mix(fore, back, 65))));
  sci(view, SCI_CALLTIPSETFOREHLT, static_cast<uintptr_t>(colour(0x80C8F0)));
}

void set_link_indicator_style(ViewId view, uint32_t link_style, bool dark) {
  const uintptr_t i = link_indicator;
  // link_style packs two choices: 2 and 4 underline links at rest, while 0 to 2 hover with a thick
  // underline and 3 and up with a box.
  sci(view, SCI_INDICSETSTYLE, i, link_style == 2 || link_style == 4 ? INDIC_PLAIN : INDIC_HIDDEN);
  sci(view, SCI_INDICSETFORE, i, colour(dark ? 0xD0D0D0 : 0x565656));
  // This Scintilla has no explorer-link style; a thick underline is the nearest.
  sci(view, SCI_INDICSETHOVERSTYLE, i, link_style < 3 ? INDIC_COMPOSITIONTHICK : INDIC_FULLBOX);
  sci(view, SCI_INDICSETHOVERFORE, i, colour(dark ? 0x80C8F0 : 0x006BC2));
}

// Sizes the margin for the last line on screen when dynamic, otherwise for the whole document, so
// the dynamic margin has to be refreshed after scrolling.
void update_line_number_margin(ViewId view, bool show, bool dynamic) {
  const size_t count = get_line_count(view);
  size_t n = count;
  if (dynamic) {
    size_t visible;
    if (__builtin_add_overflow(get_first_visible_line(view), lines_on_screen(view), &visible) ||
        __builtin_add_overflow(visible, size_t{1}, &visible))
      visible = static_cast<size_t>(std::numeric_limits<intptr_t>::max());
    // Wrapped and folded text makes visible lines differ from document lines, so the number is
    // converted. A negative reply counts as 0, and the line count is the upper limit.
    const intptr_t line = sci(view, SCI_DOCLINEFROMVISIBLE, visible);
    n = std::min(line < 0 ? size_t{0} : static_cast<size_t>(line), count);
  }
  if (n == 0) n = 1;
  const size_t digits = std::max<size_t>(decimal_digits(n), dynamic ? 3 : 4);
  intptr_t width = 0;
  // With digits 7 pixels wide, 4 digits give 4 * 7 + 8 = 36. When hidden, the width stays 0.
  if (show) width = static_cast<intptr_t>(digits) * sci(view, SCI_TEXTWIDTH, STYLE_LINENUMBER, text_arg("8")) + 8;
  // Sent only on a change, so a repeated call with the same result leaves the view alone.
  if (width != sci(view, SCI_GETMARGINWIDTHN, 0)) sci(view, SCI_SETMARGINWIDTHN, 0, width);
}

}  // namespace pellucor
