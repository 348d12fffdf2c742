// The restricted XML reader.
//
// Every XML file the program imports (sessions, workspaces, shortcuts, context
// menus, themes, user-defined languages, function-list rules, another editor's
// profile) goes through parse_xml_document. It accepts only plain, well-formed
// UTF-8 XML of bounded size and shape and builds a small element tree. It
// refuses document type declarations, processing instructions, entities other
// than the five predefined ones, and documents that are too large (8 MiB), too
// deep (64 open elements), too long (100,000 elements) or too wide (256
// attributes on one element). Nothing of a partly read document is returned.
//
// Read the file with read_config_file (src/file_io.h) and pass its bytes.
// The reader holds no state between calls and may run on any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct XmlElement {
  std::string name;                               // as written, prefix included
  std::map<std::string, std::string, std::less<>> attributes;  // ordered by name
  std::vector<XmlElement> children;               // in document order
  std::string text;  // the character data directly inside (text, CDATA, references)
};

inline constexpr std::size_t kXmlMaxBytes = 8u * 1024 * 1024;
inline constexpr std::size_t kXmlMaxDepth = 64;
inline constexpr std::size_t kXmlMaxElements = 100000;
inline constexpr std::size_t kXmlMaxAttributes = 256;

// Parses a whole document and returns its root element. With
// attribute_line_ends, CR LF pairs and then single CRs in the raw attribute
// values become LF before they are unescaped; without it the values are
// unescaped as written. Failures carry the Spanish-only texts of the reader
// (or the tokenizer's own description of malformed markup).
Result<XmlElement> parse_xml_document(std::string_view bytes, bool attribute_line_ends = false);

// The attribute's value; the empty text when the element has no such attribute.
const std::string& xml_attribute(const XmlElement& element, std::string_view name);

// The first child element whose name equals `name` exactly, or null.
const XmlElement* xml_child(const XmlElement& element, std::string_view name);

// Each named attribute whose value is a decimal number 0..2147483647, with an
// optional leading "+", gives that number; anything else gives none.
std::array<std::optional<std::int32_t>, 3> xml_number_attributes(const XmlElement& element,
                                                                 std::string_view first,
                                                                 std::string_view second,
                                                                 std::string_view third);

}  // namespace pellucor
