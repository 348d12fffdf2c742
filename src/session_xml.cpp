#include "src/session_xml.h"

#include <algorithm>
#include <charconv>

#include "src/user_language.h"
#include "src/xml_reader.h"

namespace pellucor {

namespace {

// Decimal digits with an optional "+"; none when anything else is there.
std::optional<uint64_t> parse_unsigned(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Positions and lines: invalid means 0, capped at 2147483647. An overflowing
// run of digits is still a number past the cap.
uint64_t position_attribute(const XmlElement& element, std::string_view name) {
  std::string_view text = xml_attribute(element, name);
  if (auto v = parse_unsigned(text)) return std::min<uint64_t>(*v, 2147483647);
  std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  return all_digits ? 2147483647 : 0;
}

bool yes_attribute(const XmlElement& element, std::string_view name) { return xml_attribute(element, name) == "yes"; }

std::vector<uint64_t> line_children(const XmlElement& file, std::string_view name) {
  std::vector<uint64_t> lines;
  for (const XmlElement& child : file.children)
    if (child.name == name)
      if (auto line = parse_unsigned(xml_attribute(child, "line"))) lines.push_back(*line);
  return lines;
}

SessionFile read_file(const XmlElement& e) {
  SessionFile f;
  f.file_name = xml_attribute(e, "filename");
  f.lang = xml_attribute(e, "lang");
  if (auto cp = parse_unsigned(xml_attribute(e, "encoding")); cp && *cp <= 65535 && xml_attribute(e, "encoding")[0] != '+')
    f.encoding = static_cast<uint16_t>(*cp);
  f.start = position_attribute(e, "startPos");
  f.end = position_attribute(e, "endPos");
  uint64_t mode = position_attribute(e, "selMode");
  f.rectangular = mode == 1 || mode == 3;
  f.first_visible_line = position_attribute(e, "firstVisibleLine");
  f.x_offset = position_attribute(e, "xOffset");
  f.pinned = yes_attribute(e, "tabPinned");
  f.read_only = yes_attribute(e, "userReadOnly");
  f.rtl = yes_attribute(e, "RTL");
  auto colour = parse_unsigned(xml_attribute(e, "tabColourId"));
  f.colour = colour && *colour <= 4 ? static_cast<uint8_t>(*colour + 1) : 0;
  f.marks = line_children(e, "Mark");
  f.folds = line_children(e, "Fold");
  return f;
}

}  // namespace

Result<SessionXml> parse_session_xml(std::string_view bytes) {
  auto root = parse_xml_document(bytes);
  if (!root) return root.error();
  if (root->name != "ZavuzevPlus") return failure_es("Falta la raíz ZavuzevPlus.");
  const XmlElement* session = xml_child(*root, "Session");
  if (!session) return failure_es("Falta la sesión.");
  SessionXml out;
  out.active_view = position_attribute(*session, "activeView") != 0 ? 1 : 0;
  const char* names[2] = {"mainView", "subView"};
  for (size_t v = 0; v < 2; ++v) {
    const XmlElement* view = xml_child(*session, names[v]);
    if (!view) continue;
    SessionView& target = out.views[v];
    for (const XmlElement& child : view->children) {
      if (child.name != "File" || xml_attribute(child, "filename").empty()) continue;
      if (target.files.size() >= kSessionXmlMaxFiles)
        return failure_es("Demasiadas pestañas en la sesión.");
      target.files.push_back(read_file(child));
    }
    uint64_t active = position_attribute(*view, "activeIndex");
    target.active = target.files.empty() ? 0 : std::min<uint64_t>(active, target.files.size() - 1);
  }
  return out;
}

std::string xml_attribute_escape(std::string_view text) {
  // Tabs and line ends as character references, so that they read back as
  // written and not as blanks.
  std::string out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* reference = text[i] == '\t' ? "&#9;" : text[i] == '\n' ? "&#10;" : text[i] == '\r' ? "&#13;" : nullptr;
    if (!reference) continue;
    out += escape_udl_xml(text.substr(start, i - start));
    out += reference;
    start = i + 1;
  }
  out += escape_udl_xml(text.substr(start));
  return out;
}

std::string write_session_xml(const SessionXml& session) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZavuzevPlus>\n";
  text += "    <Session activeView=\"" + std::to_string(session.active_view) + "\">\n";
  const char* names[2] = {"mainView", "subView"};
  auto yes = [](bool b) { return b ? "yes" : "no"; };
  for (size_t v = 0; v < 2; ++v) {
    const SessionView& view = session.views[v];
    text += std::string("        <") + names[v] + " activeIndex=\"" + std::to_string(view.active) + "\">\n";
    for (const SessionFile& f : view.files) {
      text += "            <File firstVisibleLine=\"" + std::to_string(f.first_visible_line) + "\" xOffset=\"" +
              std::to_string(f.x_offset) + "\" scrollWidth=\"1\" startPos=\"" + std::to_string(f.start) +
              "\" endPos=\"" + std::to_string(f.end) + "\" selMode=\"" + (f.rectangular ? "1" : "0") +
              "\" offset=\"0\" wrapCount=\"1\" lang=\"" + xml_attribute_escape(f.lang) + "\" encoding=\"" +
              (f.encoding ? std::to_string(*f.encoding) : std::string("-1")) + "\" userReadOnly=\"" +
              yes(f.read_only) + "\" filename=\"" + xml_attribute_escape(f.file_name) +
              "\" backupFilePath=\"\" tabColourId=\"" + std::to_string(static_cast<int>(f.colour) - 1) +
              "\" RTL=\"" + yes(f.rtl) + "\" tabPinned=\"" + yes(f.pinned) + "\">\n";
      for (uint64_t line : f.marks) text += "                <Mark line=\"" + std::to_string(line) + "\" />\n";
      for (uint64_t line : f.folds) text += "                <Fold line=\"" + std::to_string(line) + "\" />\n";
      text += "            </File>\n";
    }
    text += std::string("        </") + names[v] + ">\n";
  }
  text += "    </Session>\n</ZavuzevPlus>\n";
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace pellucor
