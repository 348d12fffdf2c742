/*
 * Checks the XML reader's limits, its refusals with their exact wording, and the tree it builds
 * from accepted input. Small builders generate documents at a limit and just past it, so each
 * bound is tested from both sides. The remaining cases parse literal text and look at names, text,
 * attributes and numbers through the reader's lookup functions.
 */
#include "src/xml_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace pellucor {
namespace {

// The outermost element counts, so nested(64) is 64 elements deep.
std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<e>";
  for (int i = 0; i < depth; ++i) s += "</e>";
  return s;
}

// The names a0, a1 and so on are all different, so a long list can only hit the limit on their
// number and not the rule against repeated attributes.
std::string with_attributes(int count) {
  std::string s = "<e";
  for (int i = 0; i < count; ++i) s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return s + "/>";
}

// Gives "(accepted)" for input that parses, so an unexpected success shows up as a text mismatch.
std::string error_of(std::string_view xml, bool line_ends = false) {
  auto r = parse_xml_document(xml, line_ends);
  return r ? std::string("(accepted)") : r.text().es;
}

TEST(XmlReader, RefusesWithItsOwnTexts) {
  // Entities defined through one another, where lol3 would grow to 10 × 10 = 100 copies of lol.
  // The expected error is the one for the DOCTYPE, so nothing is to be expanded.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]><lolz>&lol3;</lolz>";
  struct Case {
    // A std::string and not a C string, because one row holds a zero byte; its explicit length of
    // 8 keeps the bytes after it.
    std::string xml;
    const char* error;
  } cases[] = {
      {"", "Se requiere un documento XML completo."},
      {"  \n", "Se requiere un documento XML completo."},
      {"<a><b></b>", "Se requiere un documento XML completo."},
      {"<a/><b/>", "Se requiere un documento XML completo."},
      {"<a/>word", "Se requiere un documento XML completo."},
      {"word<a/>", "Se requiere un documento XML completo."},
      {"</a>", "Cierre XML inesperado."},
      {"<a/></a>", "Cierre XML inesperado."},
      {"<a>&#0;</a>", "Referencia XML nula."},
      {"<a b='x&#x0;'/>", "Referencia XML nula."},
      {"<a>&nbsp;</a>", "Entidad XML no permitida."},
      {"<a b='&copy;'/>", "Entidad XML no permitida."},
      {"<!DOCTYPE a><a/>", "El archivo contiene una instrucción XML o DTD."},
      {laughs, "El archivo contiene una instrucción XML o DTD."},
      {"<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>",
       "El archivo contiene una instrucción XML o DTD."},
      {"<a><?php echo 1; ?></a>", "El archivo contiene una instrucción XML o DTD."},
      {"<?xml-stylesheet href='a.xsl'?><a/>", "El archivo contiene una instrucción XML o DTD."},
      {std::string("<a>\0</a>", 8), "Se requiere XML UTF-8 de hasta 8 MiB."},
      {"<a>\xff</a>", "Se requiere XML UTF-8 de hasta 8 MiB."},
      // Well-formed, but in ISO-8859-1: told as UTF-16 is, not as bad markup.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b='caf\xe9'/>", "Se requiere XML UTF-8 de hasta 8 MiB."},
      {nested(65), "XML demasiado complejo."},
      {with_attributes(257), "Demasiados atributos XML."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(c.xml), c.error) << c.xml.substr(0, 80);
    auto r = parse_xml_document(c.xml, false);
    ASSERT_FALSE(r);
    // the same wording under both language settings
    EXPECT_EQ(r.text(), spanish_only(c.error)) << c.xml.substr(0, 80);
  }
}

// Bad markup is told with its place and our own reason, in both languages.
TEST(XmlReader, MalformedMarkupGetsItsPlaceAndOurReason) {
  struct Case {
    const char* xml;
    const char* es;
    const char* en;
  };
  const Case cases[] = {
      {"<a></b>", "XML mal formado (línea 1, columna 6): la etiqueta de cierre no corresponde a la abierta.",
       "Malformed XML (line 1, column 6): the closing tag does not match the open one."},
      {"<a b='1' b='2'/>", "XML mal formado (línea 1, columna 10): atributo repetido.",
       "Malformed XML (line 1, column 10): repeated attribute."},
      {"<a b=1/>", "XML mal formado (línea 1, columna 6): carácter o marca no válidos.",
       "Malformed XML (line 1, column 6): invalid character or markup."},
      {"<a>\n<b>&#1;</b></a>", "XML mal formado (línea 2, columna 4): referencia a un carácter no válido.",
       "Malformed XML (line 2, column 4): reference to an invalid character."},
  };
  for (const Case& c : cases) {
    auto parsed = parse_xml_document(c.xml);
    ASSERT_FALSE(parsed) << c.xml;
    EXPECT_EQ(parsed.text().es, c.es) << c.xml;
    EXPECT_EQ(parsed.text().en, c.en) << c.xml;
  }
}

TEST(XmlReader, LimitsAreInclusive) {
  EXPECT_TRUE(parse_xml_document(nested(64)));
  auto wide = parse_xml_document(with_attributes(256));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->attributes.size(), 256u);

  std::string many = "<r>";
  // With the root this makes 100,000 elements, the most accepted; the next one is refused with the
  // same text as excessive depth.
  for (int i = 0; i < 99999; ++i) many += "<e/>";
  EXPECT_TRUE(parse_xml_document(many + "</r>"));
  EXPECT_EQ(error_of(many + "<e/></r>"), "XML demasiado complejo.");
}

TEST(XmlReader, SizeLimitIsCheckedBeforeParsing) {
  // The 7 bytes taken off are the tags, 3 for the opening and 4 for the closing one, so the
  // document is exactly at the limit.
  std::string body = "<a>" + std::string(kXmlMaxBytes - 7, 'x') + "</a>";
  ASSERT_EQ(body.size(), kXmlMaxBytes);
  EXPECT_TRUE(parse_xml_document(body));
  // One more character inside the element keeps the markup well-formed, leaving size as the only
  // reason to refuse it.
  body.insert(3, "x");
  EXPECT_EQ(error_of(body), "Se requiere XML UTF-8 de hasta 8 MiB.");
}

TEST(XmlReader, BuildsTheTree) {
  // A byte order mark, a declaration and comments around the root are all accepted and leave
  // nothing in the tree.
  auto r = parse_xml_document(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- before -->\n"
      "<ns:root z=\"last\" a=\"&lt;&amp;&gt;&quot;&apos;\">one<child n=\"1\"/>two&#x1F600;"
      "<![CDATA[<raw>\r\n&amp;]]><child n=\"2\">inner</child>\r\nend\r</ns:root>\n<!-- after -->\n");
  ASSERT_TRUE(r) << r.text().es;
  EXPECT_EQ(r->name, "ns:root");
  ASSERT_EQ(r->attributes.size(), 2u);
  EXPECT_EQ(r->attributes.begin()->first, "a");  // ordered by name, not as written
  EXPECT_EQ(xml_attribute(*r, "a"), "<&>\"'");
  // Text directly inside the root is joined across its children, whose own text stays with them.
  // In the CDATA section the CRLF and the &amp; stay as written, while outside it both CRLF and a
  // lone CR become LF.
  EXPECT_EQ(r->text, "onetwo\xF0\x9F\x98\x80<raw>\r\n&amp;\nend\n");
  ASSERT_EQ(r->children.size(), 2u);
  EXPECT_EQ(r->children[1].text, "inner");

  // Of the two elements with this name the first is returned, and the match is case-sensitive.
  const XmlElement* first = xml_child(*r, "child");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(xml_attribute(*first, "n"), "1");
  EXPECT_EQ(xml_child(*r, "Child"), nullptr);
  // An absent attribute reads as an empty string, the same as one written with an empty value.
  EXPECT_EQ(xml_attribute(*r, "missing"), "");
}

TEST(XmlReader, AttributeValuesHoldMarkupCharacters) {
  // A > inside quotes does not end the tag, either kind of quote may hold the other, and blanks
  // around = or a tab between attributes are allowed.
  auto r = parse_xml_document("<a  x = \"p>q/r\"\ty='s\"t' z=\"\"/>");
  ASSERT_TRUE(r) << r.text().es;
  EXPECT_EQ(xml_attribute(*r, "x"), "p>q/r");
  EXPECT_EQ(xml_attribute(*r, "y"), "s\"t");
  EXPECT_EQ(xml_attribute(*r, "z"), "");
  EXPECT_EQ(r->attributes.size(), 3u);
}

TEST(XmlReader, AttributeLineEndsFollowTheSwitch) {
  const char* xml = "<a v=\"x\r\ny\rz\nw&#13;&#10;q\tt\"/>";
  auto plain = parse_xml_document(xml, false);
  auto folded = parse_xml_document(xml, true);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(folded);
  // With the switch off, raw CRLF, CR and LF all stay as they are, and so does the tab.
  EXPECT_EQ(xml_attribute(*plain, "v"), "x\r\ny\rz\nw\r\nq\tt");
  // Only raw line ends fold; the references are unescaped after the folding.
  EXPECT_EQ(xml_attribute(*folded, "v"), "x\ny\nz\nw\r\nq\tt");
}

TEST(XmlReader, NumberAttributes) {
  // 2147483647 is the largest 32-bit signed value, so the next number up must be refused and not
  // wrap around. A leading plus and leading zeros are accepted; a minus, a blank, a hexadecimal
  // form or a sign without digits is not.
  auto r = parse_xml_document(
      "<a zero='0' plus='+42' max='2147483647' over='2147483648' neg='-1' sign='+' empty='' "
      "space=' 1' hex='0x1' lead='007'/>");
  ASSERT_TRUE(r);
  struct Case {
    const char* name;
    std::optional<std::int32_t> want;
  } cases[] = {{"zero", 0},          {"plus", 42},         {"max", 2147483647},  {"over", std::nullopt},
               {"neg", std::nullopt}, {"sign", std::nullopt}, {"empty", std::nullopt}, {"space", std::nullopt},
               {"hex", std::nullopt}, {"lead", 7},          {"absent", std::nullopt}};
  // Only the first of the three results is checked here; x and y are absent and just fill the
  // other places.
  for (const auto& c : cases) EXPECT_EQ(xml_number_attributes(*r, c.name, "x", "y")[0], c.want) << c.name;
  // Each place is judged on its own: the refused middle value does not disturb its neighbours.
  auto three = xml_number_attributes(*r, "zero", "neg", "plus");
  EXPECT_EQ(three[0], 0);
  EXPECT_EQ(three[1], std::nullopt);
  EXPECT_EQ(three[2], 42);
}

}  // namespace
}  // namespace pellucor
