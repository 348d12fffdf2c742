// Reading user-defined-language documents (XML 2.1); the writer lives with the
// record in user_language.cpp.
#include "src/user_language.h"
#include "src/xml_reader.h"

namespace pellucor {

namespace {

// Copies every attribute as text; nothing is checked here.
UdlMap attribute_map(const XmlElement& e) {
  UdlMap m;
  for (const auto& [k, v] : e.attributes) m[k] = v;
  return m;
}

// Copies what it knows and skips the rest: an absent section leaves its part of the record at its
// default, and unknown list or style names are dropped without an error. parse_user_languages
// validates the result.
UserLanguage read_user_lang(const XmlElement& e) {
  UserLanguage lang;
  lang.name = xml_attribute(e, "name");
  lang.ext = xml_attribute(e, "ext");
  lang.dark_mode_theme = xml_attribute(e, "darkModeTheme") == "yes";
  if (const XmlElement* settings = xml_child(e, "Settings")) {
    if (const XmlElement* g = xml_child(*settings, "Global")) lang.global = attribute_map(*g);
    if (const XmlElement* p = xml_child(*settings, "Prefix")) lang.prefix = attribute_map(*p);
  }
  if (const XmlElement* lists = xml_child(e, "KeywordLists")) {
    for (const XmlElement& k : lists->children) {
      if (k.name != "Keywords") continue;
      const std::string& name = xml_attribute(k, "name");
      // A list name that occurs twice keeps the text of its last element.
      if (is_udl_list_name(name)) lang.keywords[name] = k.text;
    }
  }
  if (const XmlElement* styles = xml_child(e, "Styles")) {
    for (const XmlElement& s : styles->children) {
      if (s.name != "WordsStyle") continue;
      const std::string& name = xml_attribute(s, "name");
      if (!is_udl_style_name(name)) continue;
      UdlMap attrs = attribute_map(s);
      // The name is already the key of the entry.
      attrs.erase("name");
      lang.styles[name] = std::move(attrs);
    }
  }
  return lang;
}

}  // namespace

Result<std::vector<UserLanguage>> parse_user_languages(std::string_view xml) {
  auto root = parse_xml_document(xml);
  if (!root) return root.error();
  std::vector<UserLanguage> out;
  for (const XmlElement& child : root->children) {
    if (child.name != "UserLang") continue;
    UserLanguage lang = read_user_lang(child);
    // One bad definition refuses the whole document, good ones before it included.
    if (auto ok = validate_user_language(lang); !ok) return ok.error();
    out.push_back(std::move(lang));
    // Counted after the push, so exactly kUdlMaxLanguages definitions still pass.
    if (out.size() > kUdlMaxLanguages) return failure_es("Demasiados lenguajes.");
  }
  // The root is judged last, so a bad definition under a wrong root is reported as that
  // definition's error.
  if (root->name != "ZavuzevPlus" || out.empty())
    return failure_es("No se encontró una definición UDL 2.x.");
  return out;
}

}  // namespace pellucor
