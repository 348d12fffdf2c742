// Putting a document's language and styles onto an editor view.
//
// For one view the order is: configure_view_lexer (view options with the
// default colours that apply, fold margin, lexer, properties, keyword sets,
// lexer-specific tweaks, the language's built-in colours and fonts, and the
// imported theme's styles for the language), then apply_styles (the style
// catalogue's global looks, keyword and identifier lists, sub-styles, the
// user's changes for the theme in force and the global override). The view
// options themselves come from view_options_for_document. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/src/config.h"
#include "engine/src/lib.h"
#include "src/indentation.h"
#include "src/languages.h"
#include "src/styles.h"

namespace pellucor {

// The settings view_options_for_document reads beyond the style settings.
struct DocumentViewSettings {
  bool large = true;         // the large-file rule is on
  uint64_t large_mb = 200;   // its threshold in MiB (0 counts as 1)
  bool large_wrap = false;   // keep word wrap on large files
  uint32_t tab = 4;
  bool spaces = false;
  bool wrap = false;
  bool backspace = false;
  std::map<std::string, Indent> indents;  // per language (src/indentation.h)
};

// The base options with the default style of the theme in force: its colours
// and mask from the user's "Default Style" change, its font and size from the
// change when set, else from the settings; and the dark flag.
ViewConfig base_view_options(ViewConfig base, const StyleSettings& styles);

// base_view_options, the large-file rule (no word wrap from large_mb MiB on)
// and the language's indentation (tab width held to 1..127).
ViewConfig view_options_for_document(ViewConfig base, const StyleSettings& styles,
                                     const DocumentViewSettings& settings, std::string_view language,
                                     size_t length);

// Languages (by command) whose fold margin stays hidden.
bool hides_fold_margin(std::string_view command);

// Puts the language onto the view. With apply_lexer the lexer, its properties
// and keyword sets are (re)installed and a document of at most 0x1FFFFF bytes
// is coloured at once; a lexer that cannot be installed falls back to "null"
// with the rest still applied. `theme` is the imported theme in force, if any.
void configure_view_lexer(ViewId view, const Language& language, const ViewConfig& options, bool apply_lexer,
                          const Theme* theme);

// The theme's global styles, its styles for the language (by the language's
// theme names, else by its lexer) and its caret, line and selection colours.
void apply_theme_language_styles(const Theme& theme, ViewId view, std::string_view language_name,
                                 std::string_view lexer, const ViewConfig& options);

// The style catalogue and the user's changes for the theme in force.
void apply_styles(const StyleSettings& settings, ViewId view, const Language& language, bool load_keywords,
                  bool keep_size);

// Ctrl+double-click: selects the text between the delimiters around the
// position, on the position's line or, with whole_document, in the whole text.
void select_between_delimiters(ViewId view, intptr_t position, char32_t open, char32_t close,
                               bool whole_document);

}  // namespace pellucor
