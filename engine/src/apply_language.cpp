/*
 * Turns a language, the user's style settings and an optional imported theme into Scintilla calls
 * for one view. The option builders only compute a ViewConfig; configure_view_lexer passes it to
 * configure_view, which resets every style, so all colouring has to follow that call. Later layers
 * overwrite earlier ones: built-in colours, the theme, the user's changes, the global override. A
 * document reported as unstyled still gets view options and global looks, but no language styling.
 * The delimiter selection at the end stands apart and only moves the selection.
 */
#include "engine/src/apply_language.h"

#include <algorithm>

#include "Scintilla.h"
#include "engine/src/editing.h"
#include "engine/src/lexer.h"
#include "engine/src/messages.h"
#include "engine/src/tags.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

constexpr std::string_view kHiddenFoldMargins[] = {"IDM_LANG_ADA",     "IDM_LANG_KIX",     "IDM_LANG_TEXT",
                                                   "IDM_LANG_ASCII",   "IDM_LANG_BATCH",   "IDM_LANG_HASKELL",
                                                   "IDM_LANG_MAKEFILE", "IDM_LANG_SMALLTALK"};

// Styles whose background is painted on past the line end to the edge of the view. The list only
// refers to its elements, which live as long as the constant table below.
struct EolFilled {
  std::string_view lexer;
  std::initializer_list<uint32_t> styles;
};

const EolFilled kEolFilled[] = {
    {"ruby", {3}}, {"baan", {9}}, {"props", {2}}, {"csound", {15}}, {"hypertext", {41, 42, 44, 53, 68, 118, 124, 81}},
};

// One byte short of 2 MiB, and inclusive. Beyond it styling is left to Scintilla, which styles
// text as it comes into view.
constexpr size_t kColouriseLimit = 0x1FFFFF;

// The theme's style lists looked up for a language.
std::vector<std::string> theme_names_for(std::string_view language) {
  // Such pages mix markup with script, so all four lists are applied in this order; where two set
  // the same style number, the later one wins.
  if (language == "php" || language == "asp" || language == "jsp" || language == "html")
    return {"html", "javascript", "php", "asp"};
  if (language == "json5") return {"json"};
  return {std::string(language)};
}

// Trims the ends and turns each run of whitespace, line breaks included, into one space, so that "
// int\n\tlong " becomes "int long".
std::string joined_words(std::string_view words) {
  std::string out;
  size_t i = 0;
  while (i < words.size()) {
    while (i < words.size() && std::isspace(static_cast<unsigned char>(words[i]))) ++i;
    size_t j = i;
    while (j < words.size() && !std::isspace(static_cast<unsigned char>(words[j]))) ++j;
    if (j > i) {
      if (!out.empty()) out += ' ';
      out.append(words.substr(i, j - i));
    }
    i = j;
  }
  return out;
}

// A size of 0 tells set_style_font to keep the size. Bold, italic and underline are written in any
// case, so a face with mask 0 clears them.
void apply_face_as_style(ViewId view, uint32_t style, const Face& face, bool keep_size) {
  set_style_colours(view, style, face.fg, face.bg, face.mask);
  set_style_font(view, style, face.font, keep_size ? 0 : font_points(face.size));
}

}  // namespace

bool hides_fold_margin(std::string_view command) {
  return std::find(std::begin(kHiddenFoldMargins), std::end(kHiddenFoldMargins), command) !=
         std::end(kHiddenFoldMargins);
}

ViewConfig base_view_options(ViewConfig base, const StyleSettings& styles) {
  // Drops a default style that came in with base, which would otherwise survive when the user has
  // no change for this theme.
  base.default_style.reset();
  base.font = styles.font;
  base.size = styles.size;
  if (auto change = default_style_override(styles)) {
    base.default_style = DefaultStyle{change->fg, change->bg, change->mask};
    if (!change->font.empty()) base.font = change->font;
    if (change->size != 0) base.size = font_points(change->size);
  }
  base.dark = styles.dark;
  return base;
}

ViewConfig view_options_for_document(ViewConfig base, const StyleSettings& styles,
                                     const DocumentViewSettings& settings, std::string_view language,
                                     size_t length) {
  ViewConfig options = base_view_options(std::move(base), styles);
  options.wrap = settings.wrap;
  const uint64_t mb = std::max<uint64_t>(settings.large_mb, 1);
  // Only ever turns wrapping off. With the default of 200 the rule starts at exactly 209715200
  // bytes; the product is 64-bit, so a 32-bit size_t does not cut it.
  if (settings.large && !settings.large_wrap && length >= mb * 1024 * 1024) options.wrap = false;
  auto indent = settings.indents.find(std::string(language));
  uint64_t tab = settings.tab;
  options.spaces = settings.spaces;
  options.backspace = settings.backspace;
  if (indent != settings.indents.end()) {
    tab = indent->second.size;
    options.spaces = indent->second.spaces;
    options.backspace = indent->second.backspace;
  }
  // Clamped while still 64-bit: 4294967300 ends as 127, where narrowing first would have left 4.
  options.tab = static_cast<uint32_t>(std::clamp<uint64_t>(tab, 1, 127));
  return options;
}

void configure_view_lexer(ViewId view, const Language& language, const ViewConfig& given, bool apply_lexer,
                          const Theme* theme) {
  ViewConfig options = given;
  if (theme) {
    if (!options.foreground) options.foreground = theme->foreground;
    if (!options.background) options.background = theme->background;
  }
  if (hides_fold_margin(language.command)) options.folds = false;
  // Returns before properties, keywords, built-in colours and theme are touched, so the text keeps
  // the default style throughout.
  if (is_document_unstyled(view)) {
    options.folds = false;
    configure_view(view, options);
    if (apply_lexer) (void)set_lexer_by_name(view, "null");
    return;
  }
  configure_view(view, options);
  if (apply_lexer) {
    if (!set_lexer_by_name(view, language.lexer)) (void)set_lexer_by_name(view, "null");
    if (language.lexer == "user") {
      set_udl_buffer_properties(view);
      set_property(view, "fold", "1");
      set_property(view, "fold.comment", "1");
      set_property(view, "fold.compact", "0");
    }
    for (const auto& [key, value] : language.properties) set_property(view, key, value);
    for (size_t i = 0; i < language.keywords.size(); ++i)
      set_keywords(view, static_cast<int>(i), language.keywords[i]);
  }
  // Outside the apply_lexer test, so a change of this option reaches a view whose lexer stays
  // installed.
  if (language.lexer == "sql") set_property(view, "sql.backslash.escapes", options.sql_escape ? "1" : "0");
  for (const auto& e : kEolFilled)
    if (e.lexer == language.lexer)
      for (uint32_t style : e.styles) send_message(view, SCI_STYLESETEOLFILLED, style, 1);

  // A theme with a list under the language's name or lexer replaces the built-in colours and fonts
  // altogether. Otherwise dark mode uses the dark list, or the light one where the dark list is
  // empty.
  const bool covered = theme && (theme->lexers.count(language.name) || theme->lexers.count(language.lexer));
  if (!covered) {
    const auto& list = options.dark && !language.dark.empty() ? language.dark : language.light;
    for (const auto& o : list) {
      // 32 is Scintilla's default style, already set through the view options; numbers from 256 on
      // are no styles.
      if (o.style == 32 || o.style >= 256) continue;
      // a theme's default foreground does not replace the language's own
      // foregrounds; its default background fills every style
      std::optional<uint32_t> fg = given.foreground ? given.foreground : o.foreground;
      std::optional<uint32_t> bg = options.background ? options.background
                                   : theme            ? std::nullopt
                                                      : o.background;
      set_style_colours(view, static_cast<uint32_t>(o.style), fg, bg, o.font_style);
    }
    for (const auto& [style, font] : language.fonts) set_style_font(view, style, font.name, font.size);
  }
  // Passes given, not options: options may hold the theme's default foreground by now, and that
  // would override the theme's own colour for every single style.
  if (theme) apply_theme_language_styles(*theme, view, language.name, language.lexer, given);
  if (apply_lexer && get_length(view) <= kColouriseLimit) colourise(view);
}

void apply_theme_language_styles(const Theme& theme, ViewId view, std::string_view language_name,
                                 std::string_view lexer, const ViewConfig& options) {
  for (const auto& w : theme.widgets)
    if (w.style < 256) set_style_colours(view, static_cast<uint32_t>(w.style), w.foreground, w.background, w.font_style);
  for (const auto& name : theme_names_for(language_name)) {
    auto it = theme.lexers.find(name);
    if (it == theme.lexers.end()) it = theme.lexers.find(std::string(lexer));
    if (it == theme.lexers.end()) continue;
    for (const auto& o : it->second) {
      if (o.style == 32 || o.style >= 256) continue;
      // The caller's colour comes first, then the style's own, then the theme default; with none
      // of them the style keeps what it has.
      std::optional<uint32_t> fg = options.foreground ? options.foreground
                                   : o.foreground     ? o.foreground
                                                      : theme.foreground;
      std::optional<uint32_t> bg = options.background ? options.background
                                   : o.background     ? o.background
                                                      : theme.background;
      set_style_colours(view, static_cast<uint32_t>(o.style), fg, bg, o.font_style);
    }
  }
  set_caret_colours(view, theme.line, theme.caret, theme.selection);
}

void apply_styles(const StyleSettings& settings, ViewId view, const Language& language, bool load_keywords,
                  bool keep_size) {
  const std::string key = active_theme_key(settings);
  auto theme_changes = settings.styles.find(key);
  const auto* changes = theme_changes == settings.styles.end() ? nullptr : &theme_changes->second;
  const std::vector<std::string> groups = language_groups(language.name);
  const bool styled = !is_document_unstyled(view);

  if (load_keywords && styled) {
    // Starts from the language's own lists again, so words of a change that has since been dropped
    // disappear; the loop over the changes adds the current ones.
    for (size_t i = 0; i < language.keywords.size(); ++i)
      set_keywords(view, static_cast<int>(i), language.keywords[i]);
    auto allocations = substyle_allocations(language.lexer);
    if (!allocations.empty()) {
      allocate_substyles(view, allocations);
      // Sub-style numbers exist only once allocated. A negative reply becomes a huge unsigned
      // number and fails the range test.
      auto first = static_cast<uint32_t>(send_message(view, SCI_GETSUBSTYLESSTART, allocations.front().first));
      if (first >= 128 && first <= 255) set_substyle_identifiers(view, first, "");
      if (language.lexer == "hypertext")
        if (const Group* php = find_group("php"))
          for (const auto& e : php->items)
            if (e.cls.rfind("substyle", 0) == 0 && !e.defaults.empty()) set_substyle_identifiers(view, e.id, e.defaults);
    }
  }

  // The global styles 33 to 39 take the look of the theme in force (the
  // catalogue's, a theme's, or the user's change), so that the editor shows
  // what the style catalogue says; the element colours (caret, selection,
  // margins, markers ...) keep the views' own unless the user changed them.
  const auto* global_changes = [&]() -> const std::map<std::string, Face>* {
    if (!changes) return nullptr;
    auto it = changes->find("");
    return it == changes->end() ? nullptr : &it->second;
  }();
  for (const auto& entry : global_group().items) {
    // The default style already went in through the view options, and the global override has to
    // wait until the other styles are written.
    if (entry.id == 32 || entry.name == "Global override") continue;
    if (entry.id >= 33 && entry.id <= 39) {
      apply_face_as_style(view, entry.id, effective_face(settings, global_group(), entry), keep_size);
    } else if (global_changes) {
      auto change = global_changes->find(entry.name);
      if (change != global_changes->end()) apply_widget_style(view, entry.name, entry.id, change->second.fg, change->second.bg);
    }
  }
  if (!changes) return;

  if (styled) {
    for (const auto& [group_key, faces] : *changes) {
      if (std::find(groups.begin(), groups.end(), group_key) == groups.end()) continue;
      const Group* group = find_group(group_key);
      if (!group) continue;
      for (const auto& [style_name, face] : faces) {
        const Entry* entry = find_entry(*group, style_name);
        if (!entry) continue;
        apply_face_as_style(view, entry->id, face, keep_size);
        // This late, style 32 no longer spreads to other styles, so the face is also written to
        // style 0, which plain text carries.
        if (group_key == "nfo" && entry->id == 32) apply_face_as_style(view, 0, face, keep_size);
        if (!load_keywords) continue;
        const std::string words = joined_words(face.words);
        // The user's words extend the defaults: "if else" with "foo\n bar" is sent as "if else foo
        // bar".
        const std::string base(default_keywords(&language, group_key, *entry));
        if (entry->cls.rfind("substyle", 0) == 0)
          set_substyle_identifiers(view, entry->id, base + " " + words);
        else if (auto set = keyword_set_index(group_key, entry->cls))
          set_keywords(view, static_cast<int>(*set), base + " " + words);
      }
    }
  }

  auto global = changes->find("");
  auto switches = settings.global_mask.find(key);
  if (global != changes->end() && switches != settings.global_mask.end()) {
    auto face = global->second.find("Global override");
    if (face != global->second.end()) {
      uint32_t mask = switches->second;
      // Takes out the size bit of apply_global_override: 15 becomes 7, colours and font without
      // size.
      if (keep_size) mask &= ~8u;
      apply_global_override(view, mask, face->second.fg, face->second.bg, face->second.font, font_points(face->second.size),
                            face->second.mask);
    }
  }
}

void select_between_delimiters(ViewId view, intptr_t position, char32_t open, char32_t close,
                               bool whole_document) {
  if (position < 0) return;
  const Position length = get_length(view);
  const Position pos = std::min<Position>(static_cast<Position>(position), length);
  Position start = 0, end = length;
  if (!whole_document) {
    const size_t line = line_from_position(view, pos);
    start = position_from_line(view, line);
    end = get_line_end_position(view, line);
  }
  // A position at the line end, or on an empty line, has no character under it and selects
  // nothing.
  if (pos < start || pos >= end) return;
  const std::string text = get_text_range(view, start, end);
  if (text.empty() || !is_valid_utf8(text)) return;
  // The span counts bytes from start. In a line "a(bc)d" that begins at 100, a click at 103 is
  // offset 3, and a span of 2 to 4 selects 102 to 104.
  if (auto span = find_delimited_span(text, pos - start, open, close))
    set_sel(view, start + span->first, start + span->second);
}

}  // namespace pellucor
