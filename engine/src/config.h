// Turning settings into editor state: the whole editing configuration of one
// view (configure_view), the search-results view, and the style operations the
// languages and themes use afterwards. Colours are 0xRRGGBB here; they are
// turned into the editor's 0xBBGGRR when sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/src/lib.h"
#include "src/settings.h"

namespace pellucor {

// The `view` settings group, as the views apply it.
using ViewLook = ViewOptions;

struct DefaultStyle {
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  uint8_t style_bits = 0;  // bold 1, italic 2, underline 4
};

struct ViewConfig {
  ViewLook view;
  std::string extra_word;
  std::string font = "Courier New";
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  uint32_t caret_width = 1;
  uint32_t blink = 600;
  uint32_t padding = 0;
  uint32_t print_color = 3;
  uint32_t size = 10;
  uint32_t tab = 4;
  int32_t zoom = 0;
  std::optional<DefaultStyle> default_style;
  int32_t print_zoom = 0;
  bool multiple = true;
  bool multi_type = true;
  bool virtual_space = false;
  bool scroll_past = true;
  bool backspace = false;
  bool sql_escape = true;
  bool dark = false;
  bool spaces = false, wrap = false, indent = true, white = false, eol = false, symbols = false;
  bool numbers = true, history = true, bookmarks = true, folds = true, highlight = true;
  bool preview = false;  // the document map and the tab peek view
  bool peek = false;     // the tab peek view
  // Whether configure_view sets the line-number margin's width. A caller that
  // styles the view further (a language, a theme) sets it once after them:
  // measuring the margin realises every font of the view, which each later
  // style change makes the editor realise again.
  bool margin_width = true;
};

ViewConfig default_view_config();

// Applies the whole record; resets every style, so theme styles come after it.
void configure_view(ViewId view, const ViewConfig& config);
void configure_results_view(ViewId view, const ViewConfig& document_config, bool wrap);

void set_style_font(ViewId view, uint32_t style, std::string_view font, uint32_t size);
void set_style_colours(ViewId view, uint32_t style, std::optional<uint32_t> foreground,
                       std::optional<uint32_t> background, uint8_t style_bits);
// The theme's global override; mask bits: 1 foreground, 2 background, 4 font,
// 8 size, 16 bold, 32 italic, 64 underline. Styles 33 to 39 are left alone.
void apply_global_override(ViewId view, uint32_t mask, std::optional<uint32_t> foreground,
                           std::optional<uint32_t> background, std::string_view font, uint32_t size,
                           uint8_t style_bits);
void apply_widget_style(ViewId view, std::string_view name, uint32_t style_id, std::optional<uint32_t> foreground,
                        std::optional<uint32_t> background);
void allocate_substyles(ViewId view, const std::vector<std::pair<uint32_t, uint32_t>>& runs);
void set_substyle_identifiers(ViewId view, uint32_t style, std::string_view words);
void set_caret_colours(ViewId view, std::optional<uint32_t> line, std::optional<uint32_t> caret,
                       std::optional<uint32_t> selection);
void set_link_indicator_style(ViewId view, uint32_t link_style, bool dark);
// The parameter hint's colours from the view's default style: the component's
// own on a light text, colours of the text's own on a dark one.
void set_call_tip_colours(ViewId view);
void update_line_number_margin(ViewId view, bool show, bool dynamic);

}  // namespace pellucor
