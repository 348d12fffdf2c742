// The user-defined language record: colours, checks, XML 2.1 and the lexer setup.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "src/user_language.h"

namespace pellucor {
namespace {

// The record differs from the empty one by its name alone, so a rejected case below can be traced
// to the one field it changes.
UserLanguage named(std::string name) { return empty_user_language(std::move(name)); }

// Success becomes an empty string, which lets a table state "valid" as "" and compare both
// outcomes with one EXPECT_EQ.
std::string message(const Status& s) { return s ? std::string() : s.text().es; }

TEST(UdlColour, Forms) {
  struct Case {
    const char* text;
    std::optional<uint32_t> colour;
  };
  // Leading hash signs do not count, as the two in "##A0b1C2" show, and six characters must
  // remain. "ABCDEF " is refused because the space makes seven, while "+12345" has six and reads
  // as 0x12345, sign included.
  const Case cases[] = {
      {"##A0b1C2", 0xA0B1C2}, {"a0b1c2", 0xA0B1C2}, {"FFF", std::nullopt},   {"GGGGGG", std::nullopt},
      {"ABCDEF ", std::nullopt}, {"+12345", 0x12345}, {"", std::nullopt},    {"#", std::nullopt},
      {"1234567", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_udl_colour(c.text), c.colour) << c.text;
}

TEST(UdlChecks, Rules) {
  struct Case {
    const char* what;
    UserLanguage lang;
    const char* message;  // empty: valid
  };
  auto with_ext = [](std::string ext) {
    auto l = named("X");
    l.ext = std::move(ext);
    return l;
  };
  // The list is stored under whatever name is passed, so the same text can be tried in a list that
  // checks groups and in one that does not.
  auto with_list = [](std::string list, std::string text) {
    auto l = named("X");
    l.keywords[list] = std::move(text);
    return l;
  };
  // Case keeps bare pointers obtained with c_str(), so both message strings must stay alive and
  // unmodified until the loop at the end has run.
  const std::string name_msg = "Se requiere un nombre de lenguaje válido.";
  const std::string ext_msg = "Use extensiones separadas por espacios.";
  // The limits are inclusive: 120 bytes for a name and 30720 for a list pass, one more fails. The
  // name is measured before trimming, as 120 letters and a space are refused. Literals such as
  // "\x85" "b" are split because b would otherwise be read as another hex digit, and the NUL case
  // passes a length because the string would end at the NUL. Unclosed groups are refused in
  // Comments and Delimiters but accepted in Keywords1.
  std::vector<Case> cases = {
      {"spaces only", named("   "), name_msg.c_str()},
      {"120 bytes", named(std::string(120, 'n')), ""},
      {"121 bytes with trailing space", named(std::string(120, 'n') + " "), name_msg.c_str()},
      {"tab in name", named("a\tb"), name_msg.c_str()},
      {"C1 control in name", named("a\xC2\x85" "b"), name_msg.c_str()},
      {"no-break space", named("a\xC2\xA0" "b"), ""},
      {"plain ext", with_ext("md markdown"), ""},
      {"comma ext", with_ext("md,markdown;x"), ""},
      {"asterisk", with_ext("*.md"), ext_msg.c_str()},
      {"slash", with_ext("a/b"), ext_msg.c_str()},
      {"question", with_ext("a?"), ext_msg.c_str()},
      {"backslash", with_ext("a\\b"), ext_msg.c_str()},
      {"line break", with_ext("a\nb"), ext_msg.c_str()},
      {"two dots", with_ext("a..b"), ext_msg.c_str()},
      {"control in ext", with_ext("a\x01"), ext_msg.c_str()},
      {"30720 bytes", with_list("Keywords1", std::string(30720, 'k')), ""},
      {"30721 bytes", with_list("Keywords1", std::string(30721, 'k')),
       "Lista de palabras no válida o demasiado larga (Keywords1)."},
      {"NUL", with_list("Keywords1", std::string("a\0b", 3)),
       "Lista de palabras no válida o demasiado larga (Keywords1)."},
      {"stray control", with_list("Keywords2", "a\x02" "b"),
       "Lista de palabras no válida o demasiado larga (Keywords2)."},
      {"open group", with_list("Comments", "00((a b"), "Falta cerrar el grupo en Comments."},
      {"closed group", with_list("Comments", "00((a b))"), ""},
      {"closed then open", with_list("Delimiters", "00((a)) 01((b"), "Falta cerrar el grupo en Delimiters."},
      {"single closing", with_list("Comments", "00((a)"), "Falta cerrar el grupo en Comments."},
      {"open group elsewhere", with_list("Keywords1", "((a"), ""},
  };
  // Both the name and the list are invalid here (40000 bytes against 30720), which pins the order
  // of the checks: the name error is the one returned.
  auto both = named(" ");
  both.keywords["Keywords1"] = std::string(40000, 'x');
  cases.push_back({"name reported first", both, name_msg.c_str()});
  auto attr = named("X");
  // Style attributes are checked for control characters too, and the message names both the style
  // and the attribute.
  attr.styles["DEFAULT"]["fgColor"] = "00\x1F";
  cases.push_back({"control in a style", attr, "Carácter de control no válido en DEFAULT (fgColor)."});
  for (const auto& c : cases) EXPECT_EQ(message(validate_user_language(c.lang)), c.message) << c.what;
}

// The writer emits a record without a name, although the reader refuses one. Empty Global and
// Prefix elements are still written, and the two list sections keep separate opening and closing
// tags.
TEST(UdlXml, EmptyRecordLayout) {
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ZavuzevPlus>\n"
      "  <UserLang name=\"\" ext=\"\" darkModeTheme=\"no\" udlVersion=\"2.1\">\n"
      "    <Settings>\n"
      "      <Global/>\n"
      "      <Prefix/>\n"
      "    </Settings>\n"
      "    <KeywordLists>\n"
      "    </KeywordLists>\n"
      "    <Styles>\n"
      "    </Styles>\n"
      "  </UserLang>\n"
      "</ZavuzevPlus>\n";
  EXPECT_EQ(write_user_language(UserLanguage{}), expected);
}

TEST(UdlXml, FullRecordLayoutAndRoundTrip) {
  UserLanguage l = named("R&D's <lang>");
  l.ext = "a b";
  l.dark_mode_theme = true;
  // A key with a colon is dropped by the writer, so "bad:key" appears neither in the expected text
  // nor in the record read back.
  l.global = {{"caseIgnored", "yes"}, {"allowFoldOfComments", "no"}, {"bad:key", "x"}};
  l.prefix = {{"Keywords1", "yes"}};
  // The lists go out in a fixed order that is neither alphabetical nor the order given here:
  // Comments, Operators1, Keywords1. The "&lt;" is literal text of the record, so its ampersand is
  // escaped again and gives "&amp;lt;". An empty list is still written.
  l.keywords = {{"Keywords1", "if\r\nelse"}, {"Comments", "00# 03&lt;"}, {"Operators1", ""}};
  // DEFAULT is written before NUMBERS although it is added later, and an attribute the program
  // does not know is carried through unchanged.
  l.styles["NUMBERS"] = {{"fgColor", "FF0000"}, {"zzUnknown", "kept"}};
  l.styles["DEFAULT"] = {{"colorStyle", "1"}};
  const std::string xml = write_user_language(l);
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<ZavuzevPlus>\n"
      "  <UserLang name=\"R&amp;D&apos;s &lt;lang&gt;\" ext=\"a b\" darkModeTheme=\"yes\" udlVersion=\"2.1\">\n"
      "    <Settings>\n"
      "      <Global allowFoldOfComments=\"no\" caseIgnored=\"yes\"/>\n"
      "      <Prefix Keywords1=\"yes\"/>\n"
      "    </Settings>\n"
      "    <KeywordLists>\n"
      "      <Keywords name=\"Comments\">00# 03&amp;lt;</Keywords>\n"
      "      <Keywords name=\"Operators1\"></Keywords>\n"
      "      <Keywords name=\"Keywords1\">if\r\nelse</Keywords>\n"
      "    </KeywordLists>\n"
      "    <Styles>\n"
      "      <WordsStyle name=\"DEFAULT\" colorStyle=\"1\"/>\n"
      "      <WordsStyle name=\"NUMBERS\" fgColor=\"FF0000\" zzUnknown=\"kept\"/>\n"
      "    </Styles>\n"
      "  </UserLang>\n"
      "</ZavuzevPlus>\n";
  EXPECT_EQ(xml, expected);

  auto back = parse_user_languages(xml);
  ASSERT_TRUE(back) << back.text().es;
  ASSERT_EQ(back->size(), 1u);
  // The expected record is the original minus what one trip through XML loses; everything else has
  // to compare equal.
  UserLanguage want = l;
  want.global.erase("bad:key");
  want.keywords["Keywords1"] = "if\nelse";  // XML reads a CR LF as LF
  EXPECT_EQ(back->front(), want);
  // After the first trip the line ends are normalised, so a second write must give stable bytes.
  EXPECT_EQ(write_user_language(back->front()), write_user_language(want));
}

// Binary mode keeps the CR LF pairs that the foreign document is meant to exercise. A file that
// cannot be opened gives an empty string, which then shows up as a parse failure or a mismatch in
// the caller.
std::string fixture(const char* name) {
  std::ifstream in(std::string(PELLUCOR_SOURCE_DIR) + "/tests/fixtures/udl/" + name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A definition exported elsewhere (CR LF, other indentation and attribute
// order, an unknown list) comes out in the canonical layout, and that layout
// reads back to the same record and the same bytes.
TEST(UdlXml, ForeignDocumentRoundTrip) {
  auto langs = parse_user_languages(fixture("ini.udl.xml"));
  ASSERT_TRUE(langs) << langs.text().es;
  const std::string written = write_user_language(langs->front());
  EXPECT_EQ(written, fixture("ini.expected.xml"));
  auto again = parse_user_languages(written);
  ASSERT_TRUE(again);
  // Equality of the records and equality of the bytes are checked separately: the first shows that
  // nothing is lost, the second that the canonical layout reproduces itself.
  EXPECT_EQ(again->front(), langs->front());
  EXPECT_EQ(write_user_language(again->front()), written);
}

// The root name is a parameter so that a case can put a good language under the wrong root.
std::string lang_xml(const std::string& root, const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + body + "</" + root + ">";
}

TEST(UdlXml, ReadingRules) {
  const std::string good = "<UserLang name=\"A\"/>";
  struct Case {
    const char* what;
    std::string xml;
    const char* error;  // empty: reads
  };
  std::string many, too_many;
  // The loop makes exactly 256 elements, the most a document may hold; too_many adds one to land
  // just past the limit.
  for (int i = 0; i < 256; ++i) many += "<UserLang name=\"L" + std::to_string(i) + "\"/>";
  too_many = many + "<UserLang name=\"last\"/>";
  // A UserLang must be a direct child of the root, so one wrapped in another element is not found.
  // A language without a name is reported even under the wrong root, which means that error wins
  // over the root error. The udlVersion value does not decide anything here: "1.0" is read as
  // well.
  const Case cases[] = {
      {"256 languages", lang_xml("ZavuzevPlus", many), ""},
      {"257 languages", lang_xml("ZavuzevPlus", too_many), "Demasiados lenguajes."},
      {"wrong root", lang_xml("Languages", good), "No se encontró una definición UDL 2.x."},
      {"no language", lang_xml("ZavuzevPlus", "<Other/>"), "No se encontró una definición UDL 2.x."},
      {"nested deeper", lang_xml("ZavuzevPlus", "<G>" + good + "</G>"), "No se encontró una definición UDL 2.x."},
      {"no name", lang_xml("ZavuzevPlus", "<UserLang udlVersion=\"2.1\"/>"), "Se requiere un nombre de lenguaje válido."},
      {"bad language in wrong root", lang_xml("Languages", "<UserLang/>"), "Se requiere un nombre de lenguaje válido."},
      {"old version", lang_xml("ZavuzevPlus", "<UserLang name=\"A\" udlVersion=\"1.0\"/>"), ""},
  };
  for (const auto& c : cases) {
    auto r = parse_user_languages(c.xml);
    EXPECT_EQ(r ? std::string() : r.text().es, c.error) << c.what;
  }
  // Malformed XML must fail too, but the wording of that error is left open.
  EXPECT_FALSE(parse_user_languages("<ZavuzevPlus>"));
}

TEST(UdlXml, ElementsAndAttributes) {
  // One document packs several rules together. The flag needs the exact text "yes", so "Yes" reads
  // as false. Of two Settings elements the first counts, so foldCompact is absent. Of two lists
  // with the same name the last wins, giving "two". A list name in the wrong case, a list without
  // a name and an unknown style are dropped without an error.
  const std::string xml = lang_xml("ZavuzevPlus",
                                   "<UserLang name=\"A\" darkModeTheme=\"Yes\">"
                                   "<Settings><Prefix Keywords2=\"yes\"/><Global caseIgnored=\"yes\"/></Settings>"
                                   "<Settings><Global foldCompact=\"yes\"/></Settings>"
                                   "<KeywordLists><Keywords name=\"Keywords1\">one</Keywords>"
                                   "<Keywords name=\"Keywords1\">two</Keywords><Keywords name=\"keywords1\">x</Keywords>"
                                   "<Keywords>y</Keywords></KeywordLists>"
                                   "<Styles><WordsStyle name=\"DEFAULT\" a=\"1\"/><WordsStyle name=\"nope\" b=\"2\"/>"
                                   "</Styles></UserLang>");
  auto r = parse_user_languages(xml);
  ASSERT_TRUE(r) << r.text().es;
  const UserLanguage& l = r->front();
  EXPECT_FALSE(l.dark_mode_theme);
  EXPECT_EQ(l.global, (UdlMap{{"caseIgnored", "yes"}}));
  EXPECT_EQ(l.prefix, (UdlMap{{"Keywords2", "yes"}}));
  EXPECT_EQ(l.keywords, (UdlMap{{"Keywords1", "two"}}));
  ASSERT_EQ(l.styles.size(), 1u);
  EXPECT_EQ(l.styles.at("DEFAULT"), (UdlMap{{"a", "1"}}));
}

TEST(UdlSetup, EmptyDefinition) {
  UdlLexerSetup s = user_language_lexer_setup(named("E"));
  EXPECT_EQ(s.properties.size(), 26u);
  // Even the empty definition states its settings explicitly, with an empty string or "0" as the
  // value.
  for (const auto& [k, v] : s.properties) EXPECT_TRUE(v.empty() || v == "0") << k;
  EXPECT_EQ(s.keyword_sets, std::vector<std::string>(15));
  EXPECT_TRUE(s.styles.empty());
  EXPECT_TRUE(s.fonts.empty());
  auto m = user_language_comment_markers(named("E"));
  // Joining the three markers checks in one comparison that each is empty.
  EXPECT_EQ(m.line + m.start + m.end, "");
  // Just the first six of the 26 keys are listed; they fix the iteration order of the properties,
  // which is the sorted order of the keys.
  const char* order[] = {"userDefine.allowFoldOfComments", "userDefine.comments", "userDefine.decimalSeparator",
                         "userDefine.delimiters", "userDefine.foldCompact", "userDefine.foldersInCode1Close"};
  auto it = s.properties.begin();
  for (const char* k : order) EXPECT_EQ((it++)->first, k);
}

TEST(UdlSetup, SettingsAndPrefixes) {
  auto l = named("S");
  // A switch counts as on with the exact text "yes", so "YES" and "true" both give "0". The two
  // numeric settings keep a value they accept, such as 2 for forcePureLC, and fall back to "0"
  // otherwise, as decimalSeparator does with 3.
  l.global = {{"caseIgnored", "YES"}, {"forcePureLC", "2"}, {"foldCompact", "true"}, {"allowFoldOfComments", "yes"},
              {"decimalSeparator", "3"}};
  l.prefix = {{"Keywords3", "Yes"}, {"Keywords4", "yes"}};
  // A non-const copy is needed because operator[] may insert. A missing key would come back as an
  // empty string, so the comparisons with "0" still detect its absence.
  auto p = user_language_lexer_setup(l).properties;
  EXPECT_EQ(p["userDefine.isCaseIgnored"], "0");
  EXPECT_EQ(p["userDefine.forcePureLC"], "2");
  EXPECT_EQ(p["userDefine.foldCompact"], "0");
  EXPECT_EQ(p["userDefine.allowFoldOfComments"], "1");
  EXPECT_EQ(p["userDefine.decimalSeparator"], "0");
  EXPECT_EQ(p["userDefine.prefixKeywords3"], "0");
  EXPECT_EQ(p["userDefine.prefixKeywords4"], "1");
}

TEST(UdlSetup, Styles) {
  struct Case {
    UdlMap attrs;
    UdlStyleEntry entry;
  };
  // The entry holds style number, foreground, background and font style. A colorStyle of 1 keeps
  // the foreground, 2 keeps the background, and the unusable "x" keeps both. A fontStyle of 12
  // comes out as 4, its low three bits, while 7 stays whole.
  const Case cases[] = {
      {{{"colorStyle", "2"}, {"fgColor", "FF0000"}, {"bgColor", "00FF00"}}, {0, std::nullopt, 0x00FF00, 0}},
      {{{"colorStyle", "1"}, {"fgColor", "FF0000"}, {"bgColor", "00FF00"}}, {0, 0xFF0000, std::nullopt, 0}},
      {{{"colorStyle", "x"}, {"fgColor", "FF0000"}, {"bgColor", "00FF00"}}, {0, 0xFF0000, 0x00FF00, 0}},
      {{{"colorStyle", "300"}, {"fgColor", "FF0000"}}, {0, 0xFF0000, std::nullopt, 0}},
      {{{"fontStyle", "7"}}, {0, std::nullopt, std::nullopt, 7}},
      {{{"fontStyle", "12"}}, {0, std::nullopt, std::nullopt, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(language_style_from_attributes(0, c.attrs), c.entry);

  auto l = named("N");
  // DELIMITERS4 is style 19 and DELIMITERS5 is style 20, which is where the suffixes of the
  // nesting keys come from. An empty font name does not discard the font, since the size 12 is
  // still worth keeping.
  l.styles["DELIMITERS4"] = {{"nesting", "65600"}, {"fontSize", "12"}, {"fontName", ""}};
  // Both values are out of range: 4294967296 is 2^32, one more than 32 bits can hold, and the size
  // 73 is refused. The style therefore gets no nesting property and no font.
  l.styles["DELIMITERS5"] = {{"nesting", "4294967296"}, {"fontSize", "73"}};
  l.styles["DEFAULT"] = {{"fontSize", "0"}, {"fontName", "Mono"}};
  auto s = user_language_lexer_setup(l);
  EXPECT_EQ(s.properties["userDefine.nesting.19"], "65600");
  // count() is used because operator[] would create the key whose absence is being checked.
  EXPECT_EQ(s.properties.count("userDefine.nesting.20"), 0u);
  EXPECT_EQ(s.fonts, (std::map<int, UdlFont>{{0, {"Mono", 0}}, {19, {"", 12}}}));
  // A style whose attributes were all rejected still gets an entry, and the entries are ordered by
  // style number: 0, 19, 20, although DEFAULT was added last.
  ASSERT_EQ(s.styles.size(), 3u);
  EXPECT_EQ(s.styles[0].style, 0);
  EXPECT_EQ(s.styles[2].style, 20);
}

TEST(UdlSetup, KeywordSetEncoding) {
  // Words inside double quotes are joined with \x0B and words inside single quotes with \x08, so a
  // phrase survives as one item of a space-separated list. The run of two spaces in "b  c" becomes
  // one joiner.
  EXPECT_EQ(encode_keyword_set("a \"b  c\" 'd e'"), "a b\x0B" "c d\x08" "e");
  // A backslash before a quote makes it an ordinary character, and the backslash itself is
  // removed.
  EXPECT_EQ(encode_keyword_set("\\\"x\\\""), "\"x\"");
  // Spaces next to the quotes produce no joiner, and in the next case a phrase that is never
  // closed runs to the end of the text.
  EXPECT_EQ(encode_keyword_set("\" lead trail \""), "lead\x0Btrail");
  EXPECT_EQ(encode_keyword_set("\"open phrase"), "open\x0Bphrase");
  auto l = named("K");
  l.keywords["Keywords1"] = "a \"b  c\"";
  l.keywords["Operators2"] = "+";
  auto s = user_language_lexer_setup(l);
  // The list name decides the slot: Keywords1 lands in set 7 and Operators2 in set 0. The text is
  // encoded on the way, so the joiner is already in place.
  EXPECT_EQ(s.keyword_sets[7], "a b\x0B" "c");
  EXPECT_EQ(s.keyword_sets[0], "+");
}

TEST(UdlSetup, ExtensionsAndComments) {
  // The text is split at spaces, lowercased and stripped of leading dots, so ".MD" gives "md" and
  // "..x" gives "x". A lone dot still counts as an item and leaves an empty string, not an empty
  // list.
  EXPECT_EQ(user_language_extensions(" .MD  Markdown ..x "), (std::vector<std::string>{"md", "markdown", "x"}));
  EXPECT_EQ(user_language_extensions("."), (std::vector<std::string>{""}));
  auto l = named("C");
  l.keywords["Comments"] = "00# 01 02((EOL)) 03<!-- 04-->";
  auto m = user_language_comment_markers(l);
  EXPECT_EQ(m.line, "#");
  EXPECT_EQ(m.start, "<!--");
  EXPECT_EQ(m.end, "-->");
  // The first 00 item is the one used even when it is empty, so the later "00x" does not supply a
  // marker.
  l.keywords["Comments"] = "00 00x";
  EXPECT_EQ(user_language_comment_markers(l).line, "");
}

}  // namespace
}  // namespace pellucor
