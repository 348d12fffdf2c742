// JSON forms of the language and style records (record engine,
// src/records.h): entries of the languages table with their style overrides
// and fonts, faces of the style catalogue and of the user's changes, and
// imported themes as the settings keep them.
#pragma once

#include "src/languages.h"
#include "src/records.h"
#include "src/styles.h"

namespace pellucor {

// A style override [style, fg, bg, font style] and a font [name, size] are JSON arrays.
struct StyleOverrideShape {
  static constexpr size_t count = 4;
  static std::string expected() { return "a tuple of size 4"; }
  template <size_t I>
  using codec = std::tuple_element_t<I, std::tuple<Codec<uint64_t>, Codec<std::optional<uint32_t>>,
                                                   Codec<std::optional<uint32_t>>, Codec<uint8_t>>>;
  template <size_t I, class A>
  static auto& get(A& a) {
    if constexpr (I == 0) return a.style;
    else if constexpr (I == 1) return a.foreground;
    else if constexpr (I == 2) return a.background;
    else return a.font_style;
  }
};
template <>
struct Codec<StyleOverride> : FixedCodec<StyleOverride, StyleOverrideShape> {};

struct StyleFontShape {
  static constexpr size_t count = 2;
  static std::string expected() { return "a tuple of size 2"; }
  template <size_t I>
  using codec = std::tuple_element_t<I, std::tuple<Codec<std::string>, Codec<uint32_t>>>;
  template <size_t I, class A>
  static auto& get(A& a) {
    if constexpr (I == 0) return a.name;
    else return a.size;
  }
};
template <>
struct Codec<StyleFont> : FixedCodec<StyleFont, StyleFontShape> {};

template <>
struct RecordTraits<Language> {
  static constexpr auto table = record<Language>(
      "Language", required("name", &Language::name), required("language_id", &Language::language_id),
      required("command", &Language::command), required("label", &Language::label),
      required("description", &Language::description), required("lexer", &Language::lexer),
      required("extensions", &Language::extensions), required("line", &Language::line),
      required("start", &Language::start), required("end", &Language::end),
      defaulted("properties", &Language::properties), defaulted("fonts", &Language::fonts),
      required("keywords", &Language::keywords), required("light", &Language::light),
      required("dark", &Language::dark), required("api_ignore_case", &Language::api_ignore_case),
      required("api", &Language::api));
};

// The names of an entry alone; the other keys of the entry are passed over.
template <>
struct RecordTraits<LanguageName> {
  static constexpr auto table =
      record<LanguageName>("Language", required("name", &LanguageName::name),
                           required("language_id", &LanguageName::language_id),
                           required("command", &LanguageName::command),
                           required("extensions", &LanguageName::extensions));
};

// Every key of a Theme or a Face may be missing, in the object form as in the
// array form (a short array): it takes its default.
template <>
struct RecordTraits<Face> {
  static constexpr auto table =
      record<Face>("Face", defaulted("fg", &Face::fg), defaulted("bg", &Face::bg), defaulted("mask", &Face::mask),
                   defaulted("font", &Face::font), defaulted("size", &Face::size), defaulted("words", &Face::words));
};
template <>
struct RecordTraits<Theme> {
  static constexpr auto table = record<Theme>(
      "Theme", defaulted("name", &Theme::name), defaulted("font", &Theme::font), defaulted("size", &Theme::size),
      defaulted("dark", &Theme::dark), defaulted("lexers", &Theme::lexers), defaulted("widgets", &Theme::widgets),
      defaulted("foreground", &Theme::foreground), defaulted("background", &Theme::background),
      defaulted("caret", &Theme::caret), defaulted("line", &Theme::line), defaulted("selection", &Theme::selection));
};

}  // namespace pellucor
