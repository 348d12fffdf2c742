/*
 * Checks that session XML is read leniently in its attributes but strictly in its structure, and
 * that it is written without loss. Most texts are wrapped by session_with and go through
 * parse_session_xml, whose result is tested either as an error text or as views holding files. The
 * last test runs the other way, from a filled structure through write_session_xml and back. The
 * tests share no state, so their order does not matter.
 */
#include "src/session_xml.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucor {
namespace {

// Both arguments go into the text as they are, so a caller must escape attribute values itself.
std::string session_with(const std::string& views, const std::string& session_attrs = "activeView=\"0\"") {
  return "<?xml version=\"1.0\"?><ZavuzevPlus><Session " + session_attrs + ">" + views + "</Session></ZavuzevPlus>";
}

TEST(SessionXml, ReaderErrors) {
  auto project = parse_session_xml("<Project><Session/></Project>");
  ASSERT_FALSE(project);
  EXPECT_EQ(project.text(), spanish_only("Falta la raíz ZavuzevPlus."));
  auto empty = parse_session_xml("<ZavuzevPlus/>");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.text().es, "Falta la sesión.");
  EXPECT_FALSE(parse_session_xml("<ZavuzevPlus><Session>"));
}

TEST(SessionXml, AttributesAsRead) {
  // A startPos of +5 reads as 5, an endPos of x as 0, and the oversized first line stops at
  // 2147483647. The word yes sets a flag, Yes does not. Colours are kept one higher, so 0 becomes
  // 1, while -1 and 7 both give 0. The file with an empty name is dropped, and activeIndex 99
  // falls to the last one left, 2.
  std::string text = session_with(
      "<mainView activeIndex=\"99\">"
      "<File filename=\"/a\" lang=\"C++\" encoding=\"1252\" startPos=\"+5\" endPos=\"x\" selMode=\"3\" "
      "firstVisibleLine=\"99999999999\" xOffset=\"7\" tabPinned=\"yes\" userReadOnly=\"Yes\" RTL=\"yes\" "
      "tabColourId=\"0\"><Mark line=\"3\"/><Mark line=\"-1\"/><Fold line=\"+4\"/><Other/></File>"
      "<File filename=\"\"/>"
      "<File filename=\"/b\" encoding=\"-1\" tabColourId=\"-1\"/>"
      "<File filename=\"/c\" encoding=\"65536\" tabColourId=\"7\" selMode=\"2\"/>"
      "</mainView>",
      "activeView=\"2\"");
  auto s = parse_session_xml(text);
  ASSERT_TRUE(s) << s.text().es;
  EXPECT_EQ(s->active_view, 1u);
  const auto& files = s->views[0].files;
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(s->views[0].active, 2u);
  const SessionFile& a = files[0];
  EXPECT_EQ(a.lang, "C++");
  EXPECT_EQ(a.encoding, 1252);
  EXPECT_EQ(a.start, 5u);
  EXPECT_EQ(a.end, 0u);
  EXPECT_TRUE(a.rectangular);
  EXPECT_EQ(a.first_visible_line, 2147483647u);
  EXPECT_EQ(a.x_offset, 7u);
  EXPECT_TRUE(a.pinned);
  EXPECT_FALSE(a.read_only);
  EXPECT_TRUE(a.rtl);
  EXPECT_EQ(a.colour, 1);
  EXPECT_EQ(a.marks, (std::vector<uint64_t>{3}));
  EXPECT_EQ(a.folds, (std::vector<uint64_t>{4}));
  EXPECT_FALSE(files[1].encoding);
  EXPECT_EQ(files[1].colour, 0);
  EXPECT_FALSE(files[2].encoding);
  EXPECT_EQ(files[2].colour, 0);
  EXPECT_FALSE(files[2].rectangular);
  EXPECT_TRUE(s->views[1].files.empty());

  auto main_view = parse_session_xml(session_with("", "activeView=\"x\""));
  ASSERT_TRUE(main_view);
  EXPECT_EQ(main_view->active_view, 0u);
}

TEST(SessionXml, FourThousandFilesPerView) {
  std::string files;
  for (int i = 0; i < 4000; ++i) files += "<File filename=\"/f" + std::to_string(i) + "\"/>";
  EXPECT_TRUE(parse_session_xml(session_with("<subView>" + files + "</subView>")));
  // One file more than 4000 in a view fails the whole session; the list is not cut to fit.
  auto over = parse_session_xml(session_with("<subView>" + files + "<File filename=\"/g\"/></subView>"));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.text(), spanish_only("Demasiadas pestañas en la sesión."));
}

TEST(SessionXml, WrittenWithCrLfAndReadBackTheSame) {
  SessionXml s;
  s.active_view = 1;
  SessionFile f;
  f.file_name = "/tmp/a \"&<'>.txt";
  // An XML parser turns a raw tab or line break in an attribute into a space, so these survive
  // only if written as character references.
  f.lang = "C++\t\r\nx";
  f.encoding = 1251;
  f.start = 3;
  f.end = 9;
  f.rectangular = true;
  f.first_visible_line = 2;
  f.x_offset = 40;
  f.pinned = true;
  f.read_only = true;
  f.colour = 5;
  f.marks = {1, 7};
  f.folds = {0};
  s.views[0].files.push_back(f);
  SessionFile g;
  g.file_name = "/tmp/b.txt";
  s.views[1].files = {g, g};
  s.views[1].active = 1;
  std::string text = write_session_xml(s);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') ++lf, crlf += i > 0 && text[i - 1] == '\r';
  EXPECT_EQ(lf, crlf);
  // The second view's file sets nothing but its name, so this line pins the written defaults, the
  // attribute order and the indentation. No encoding is written as -1.
  EXPECT_NE(text.find("            <File firstVisibleLine=\"0\" xOffset=\"0\" scrollWidth=\"1\" startPos=\"0\" "
                      "endPos=\"0\" selMode=\"0\" offset=\"0\" wrapCount=\"1\" lang=\"\" encoding=\"-1\" "
                      "userReadOnly=\"no\" filename=\"/tmp/b.txt\" backupFilePath=\"\" tabColourId=\"-1\" RTL=\"no\" "
                      "tabPinned=\"no\">\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("                <Mark line=\"7\" />\r\n"), std::string::npos);
  auto back = parse_session_xml(text);
  ASSERT_TRUE(back) << back.text().es;
  EXPECT_EQ(*back, s);
}

}  // namespace
}  // namespace pellucor
