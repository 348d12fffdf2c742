/*
 * Builds a languages-table entry from a user-defined language by combining its lexer setup,
 * comment markers and extensions.
 */
#include "src/udl_language.h"

namespace pellucor {

Language user_language_to_language(const UserLanguage& lang, std::string command) {
  UdlLexerSetup setup = user_language_lexer_setup(lang);
  UdlCommentMarkers markers = user_language_comment_markers(lang);
  Language out;
  out.name = "udl:" + lang.name;
  out.language_id = kUserLanguageId;
  out.command = std::move(command);
  out.label = lang.name;
  out.description = lang.name;
  out.lexer = "user";
  out.extensions = user_language_extensions(lang.ext);
  // The markers and the setup are local copies, so parts that are not read again are moved out;
  // `lang` is const and its name is copied.
  out.line = std::move(markers.line);
  out.start = std::move(markers.start);
  out.end = std::move(markers.end);
  out.properties.insert(setup.properties.begin(), setup.properties.end());
  for (const auto& [style, font] : setup.fonts)
    out.fonts[static_cast<uint32_t>(style)] = StyleFont{font.name, static_cast<uint32_t>(font.size)};
  out.keywords = std::move(setup.keyword_sets);
  // Only the `light` list receives the definition's colours, one override for each style in the
  // setup.
  for (const auto& e : setup.styles)
    out.light.push_back(StyleOverride{static_cast<uint32_t>(e.style), e.fore, e.back, static_cast<uint8_t>(e.font_style)});
  out.api_ignore_case = true;
  return out;
}

}  // namespace pellucor
