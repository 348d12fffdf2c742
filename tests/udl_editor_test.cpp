// The user-language dialog's fields of a definition and the way back, the
// Styler's reading and writing of a style, and the find bar's search from the
// selection.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "src/search.h"
#include "src/udl_editor.h"

namespace pellucor {
namespace {

// The name is filled in because a definition with an empty one is refused when fields are applied.
UserLanguage with_list(const std::string& list, const std::string& text) {
  UserLanguage lang = empty_user_language("X");
  lang.keywords[list] = text;
  return lang;
}

// Success gives an empty text, so a change that is wrongly accepted shows up as a mismatch with
// the expected message.
std::string message(const Status& s) { return s ? std::string() : s.text().es; }

TEST(UdlEditor, NextKeywordSplitsAtSpacesKeepingGroups) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  // Everything from "((" to "))" belongs to one word, even when the group opens in the middle of
  // it, as in "a((b c)d e))". A single bracket opens no group. Only spaces separate: two in a row
  // give no empty word, and tabs and line ends stay inside the word.
  const Case cases[] = {
      {"if ((else if)) then", {"if", "((else if))", "then"}},
      {"a((b c)d e)) f", {"a((b c)d e))", "f"}},
      {"x  y (z w", {"x", "y", "(z", "w"}},
      {"tab\there\nline", {"tab\there\nline"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // next_keyword takes each word off the front of this copy, and the loop ends when it finds no
    // more.
    std::string rest = c.text;
    std::vector<std::string> words;
    while (auto word = next_keyword(rest)) words.push_back(*word);
    EXPECT_EQ(words, c.words) << c.text;
  }
}

TEST(UdlEditor, FieldsShowTheDefinition) {
  // Every field exists, empty for an empty definition.
  DefinitionFields empty = language_fields(empty_user_language());
  // The field counts are fixed: a set with one field missing or one too many is refused when it is
  // applied.
  EXPECT_EQ(empty.texts.size(), 56u);
  EXPECT_EQ(empty.checks.size(), 17u);
  for (const auto& [id, text] : empty.texts) EXPECT_EQ(text, "") << id;
  EXPECT_TRUE(empty.checks.at(23004));  // forcePureLC 0
  EXPECT_TRUE(empty.checks.at(23245));

  struct Case {
    const char* comments;
    std::array<const char*, 5> parts;  // 23320 23321 23322 23120 23121
  };
  // The two characters before each entry are its part number. Entries with the same number are
  // joined by a space, so "00// 00#" shows "// #", and their order in the list does not matter.
  // "+3" is read as 3, while the unknown 05 and the unreadable "7x" and "x7" are left out.
  const Case cases[] = {
      {"00// 00# 03/* 04*/", {"// #", "", "", "/*", "*/"}},
      {"03/* 04*/ 00// 05x 7y", {"//", "", "", "/*", "*/"}},
      {"+3/* 7x x7", {"", "", "", "/*", ""}},
  };
  for (const Case& c : cases) {
    DefinitionFields f = language_fields(with_list("Comments", c.comments));
    const int32_t ids[5] = {23320, 23321, 23322, 23120, 23121};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(f.texts.at(ids[k]), c.parts[k]) << c.comments << " part " << k;
  }
  // Delimiter parts 00, 01 and 02 fill the three fields of the first group: opening, escape and
  // closing.
  DefinitionFields d = language_fields(with_list("Delimiters", "00\" 01\\ 02\""));
  EXPECT_EQ(d.texts.at(24217), "\"");
  EXPECT_EQ(d.texts.at(24218), "\\");
  EXPECT_EQ(d.texts.at(24219), "\"");

  UserLanguage settings = empty_user_language("X");
  settings.global = {{"forcePureLC", "5"}, {"decimalSeparator", "2"}, {"caseIgnored", "yes"}, {"foldCompact", "Yes"}};
  settings.prefix = {{"Keywords3", "yes"}};
  DefinitionFields s = language_fields(settings);
  EXPECT_TRUE(s.checks.at(23004));  // 5 counts as 0
  EXPECT_TRUE(s.checks.at(23247));
  EXPECT_TRUE(s.checks.at(20012));
  EXPECT_FALSE(s.checks.at(21106));  // exactly "yes" only
  EXPECT_TRUE(s.checks.at(22321));
}

TEST(UdlEditor, ApplyWritesOnlyWhatChanged) {
  // Nothing changed: every stored text stays, no empty entries are added.
  UserLanguage odd = with_list("Comments", "03/* 04*/ 00//");
  // These values do not survive a trip through the fields: "5" is shown as 0, "maybe" as not
  // ticked, and the comment list is out of order. Writing back every field would therefore change
  // the definition, and the comparison below would fail.
  odd.global["forcePureLC"] = "5";
  odd.prefix["Keywords3"] = "maybe";
  odd.ext = "a b";
  UserLanguage same = odd;
  ASSERT_TRUE(apply_language_fields(language_fields(same), same));
  EXPECT_EQ(same, odd);

  struct Case {
    const char* what;
    std::function<void(DefinitionFields&)> edit;
    std::function<void(const UserLanguage&)> check;
  };
  const Case cases[] = {
      {"comment part typed", [](DefinitionFields& f) { f.texts[23321] = "#"; },
       [](const UserLanguage& l) { EXPECT_EQ(l.keywords.at("Comments"), "00// 01# 02 03/* 04*/"); }},
      {"group kept whole", [](DefinitionFields& f) { f.texts[23320] = "((a b))"; },
       [](const UserLanguage& l) { EXPECT_EQ(l.keywords.at("Comments").substr(0, 10), "00((a b)) "); }},
      {"list kept as typed", [](DefinitionFields& f) { f.texts[22120] = "a b \n"; },
       [](const UserLanguage& l) { EXPECT_EQ(l.keywords.at("Keywords1"), "a b \n"); }},
      {"extensions trimmed", [](DefinitionFields& f) { f.texts[20008] = "  foo  "; },
       [](const UserLanguage& l) { EXPECT_EQ(l.ext, "foo"); }},
      {"prefix turned on", [](DefinitionFields& f) { f.checks[22121] = true; },
       [](const UserLanguage& l) { EXPECT_EQ(l.prefix.at("Keywords1"), "yes"); }},
      {"radio turned on", [](DefinitionFields& f) {
         // The choices of a radio group are separate checks in the fields, so the old one has to
         // be cleared by hand when another is set.
         f.checks[23004] = false;
         f.checks[23005] = true;
       },
       [](const UserLanguage& l) { EXPECT_EQ(l.global.at("forcePureLC"), "1"); }},
      {"check turned on", [](DefinitionFields& f) { f.checks[21106] = true; },
       [](const UserLanguage& l) { EXPECT_EQ(l.global.at("foldCompact"), "yes"); }},
  };
  for (const Case& c : cases) {
    UserLanguage lang = odd;
    DefinitionFields fields = language_fields(lang);
    c.edit(fields);
    ASSERT_TRUE(apply_language_fields(fields, lang)) << c.what;
    c.check(lang);
    // A field that was not touched keeps its odd stored text, whichever other field was edited.
    EXPECT_EQ(lang.prefix.at("Keywords3"), "maybe") << c.what;
  }

  // A delimiter typed into the second group rebuilds the whole list.
  UserLanguage delimited = with_list("Delimiters", "00\" 01\\ 02\"");
  DefinitionFields f = language_fields(delimited);
  // This is the first field of the second group, so its number is 03.
  f.texts[24317] = "'";
  ASSERT_TRUE(apply_language_fields(f, delimited));
  std::string expected = "00\" 01\\ 02\" 03'";
  // The list has 24 numbers, 00 to 23, three for each of eight groups. Those below 10 need the
  // leading zero, as the number takes two characters.
  for (int i = 4; i < 24; ++i) expected += (i < 10 ? " 0" : " ") + std::to_string(i);
  EXPECT_EQ(delimited.keywords.at("Delimiters"), expected);
}

TEST(UdlEditor, ApplyRefusesAndKeepsTheDefinition) {
  const UserLanguage before = with_list("Comments", "00//");
  struct Case {
    const char* what;
    std::function<void(DefinitionFields&)> edit;
    const char* message;
  };
  // An unclosed "((" is refused, as it would swallow the entries after it when the list is read
  // again. A missing and an unknown field give the same message.
  const Case cases[] = {
      {"open group", [](DefinitionFields& f) { f.texts[23320] = "((a b"; }, "Falta cerrar el grupo en Comments."},
      {"open delimiter group", [](DefinitionFields& f) { f.texts[24217] = "((x"; }, "Falta cerrar el grupo en Delimiters."},
      {"missing field", [](DefinitionFields& f) { f.texts.erase(22120); }, "Faltan campos de la definición de lenguaje."},
      {"extra check", [](DefinitionFields& f) { f.checks[1] = true; }, "Faltan campos de la definición de lenguaje."},
  };
  for (const Case& c : cases) {
    UserLanguage lang = before;
    DefinitionFields fields = language_fields(lang);
    c.edit(fields);
    EXPECT_EQ(message(apply_language_fields(fields, lang)), c.message) << c.what;
    // A refused change must leave nothing half written, so the whole definition is compared.
    EXPECT_EQ(lang, before) << c.what;
  }
  // The checks of the definition itself (an empty name).
  UserLanguage unnamed = empty_user_language("");
  DefinitionFields fields = language_fields(unnamed);
  // The typed list is valid in itself; the empty name alone causes the refusal, and the list must
  // not be stored.
  fields.texts[22120] = "x";
  EXPECT_FALSE(apply_language_fields(fields, unnamed));
  EXPECT_EQ(unnamed.keywords.count("Keywords1"), 0u);
}

TEST(UdlStyles, ReadingAndWriting) {
  struct Case {
    UdlMap attributes;
    UdlStyle style;
  };
  // Each expected style starts from the defaults and changes only what the case names, so the
  // comparison also proves that the other members stayed at their defaults.
  auto style = [](auto change) {
    UdlStyle s;
    change(s);
    return s;
  };
  // In colorStyle bit 1 keeps the foreground and bit 2 the background, so 0 makes both
  // transparent, 2 only the foreground, and -1, with all bits set, neither. A colour may start
  // with "#", but five digits are ignored and the default stays. Font style 9 is 8 + 1 and is read
  // as 1.
  const Case cases[] = {
      {{{"fontSize", "100"}}, style([](UdlStyle& s) { s.font_size = 72; })},
      {{{"colorStyle", "0"}}, style([](UdlStyle& s) { s.fore_transparent = s.back_transparent = true; })},
      {{{"colorStyle", "2"}}, style([](UdlStyle& s) { s.fore_transparent = true; })},
      {{{"colorStyle", "-1"}}, UdlStyle{}},
      {{{"fgColor", "#123456"}, {"bgColor", "12345"}}, style([](UdlStyle& s) { s.fore = 0x123456; })},
      {{{"fontStyle", "9"}}, style([](UdlStyle& s) { s.font_style = 1; })},
      {{{"nesting", "+1048576"}, {"fontName", "Mono"}}, style([](UdlStyle& s) {
         s.nesting = 1u << 20;
         s.font_name = "Mono";
       })},
  };
  for (const Case& c : cases) {
    UserLanguage lang = empty_user_language("X");
    lang.styles["KEYWORDS1"] = c.attributes;
    EXPECT_EQ(udl_style_from_attributes(lang, 4), c.style);
    // Style 4 is KEYWORDS1; style 5 has no stored attributes here and reads as the defaults.
    EXPECT_EQ(udl_style_from_attributes(lang, 5), UdlStyle{});
  }
  UserLanguage lang = empty_user_language("X");
  // The style stored below has no font size, so the old "fontSize" must disappear, while "custom",
  // which the style does not know, has to stay.
  lang.styles["COMMENTS"] = {{"fontSize", "10"}, {"custom", "kept"}};
  UdlStyle s;
  s.fore = 0x00FF80;
  s.back_transparent = true;
  s.font_style = 5;
  s.nesting = 3;
  store_udl_style(s, lang, 1);
  const UdlMap expected = {{"bgColor", "FFFFFF"}, {"colorStyle", "1"}, {"custom", "kept"}, {"fgColor", "00FF80"},
                           {"fontName", ""},       {"fontStyle", "5"},  {"nesting", "3"}};
  EXPECT_EQ(lang.styles.at("COMMENTS"), expected);
  // Reading back what was written gives the same style, so the two directions must be changed
  // together.
  EXPECT_EQ(udl_style_from_attributes(lang, 1), s);
  EXPECT_EQ(udl_style_of_button(21102), 0u);
  EXPECT_EQ(udl_style_of_button(24673), 23u);
  EXPECT_EQ(udl_style_of_button(20003), std::nullopt);
}

TEST(FindFromSelection, StartAndRange) {
  auto matcher = compile_search_query("a", 0);
  ASSERT_TRUE(matcher);
  struct Case {
    const char* what;
    std::string text;
    size_t start, end;
    // 0 searches from the selection's start while typing, 1 goes to the next match and 255 to the
    // previous one.
    uint8_t mode;
    std::optional<size_t> match;  // start of the match; none: not found
    bool refused = false;
  };
  // The literal is split because a hex escape takes every hex digit that follows, and the last "a"
  // would become part of \xA9.
  const std::string two = "a\xC3\xA9" "a";  // a é a
  // Next starts after the first character of the selection, so in "aa" with 0 to 1 selected it
  // finds 1, while typing finds 0 again. For "\r\na" the first character is the whole CR LF, and
  // the search starts at 2. Offsets that are reversed, past the end or inside a character are
  // refused.
  const Case cases[] = {
      {"at the very end, next: from 0", "xa", 2, 2, 1, 1},
      {"empty at 0, previous: from the end", "axa", 0, 0, 255, 2},
      {"end inside a character", two, 0, 2, 0, std::nullopt, true},
      {"start beyond end", "aaa", 2, 1, 0, std::nullopt, true},
      {"end beyond the text", "aaa", 0, 4, 0, std::nullopt, true},
      {"CR LF is one character", "\r\na", 0, 0, 1, 2},
      {"typing: the match grows in place", "aa", 0, 1, 0, 0},
      {"next: after the first character", "aa", 0, 1, 1, 1},
      {"previous after a three-byte character", "a\xE2\x82\xAC", 0, 4, 255, 0},
  };
  for (const Case& c : cases) {
    MatchResult found = find_from_selection(*matcher, c.text, c.start, c.end, c.mode);
    if (c.refused) {
      ASSERT_FALSE(found) << c.what;
      EXPECT_EQ(found.text().es, "Selección fuera del documento.");
      continue;
    }
    ASSERT_TRUE(found) << c.what;
    // A search without a match still succeeds and holds an empty value, unlike a refusal. Both
    // must be told apart before the match is read.
    ASSERT_EQ(found->has_value(), c.match.has_value()) << c.what;
    if (c.match) EXPECT_EQ((*found)->start, *c.match) << c.what;
  }
}

}  // namespace
}  // namespace pellucor
