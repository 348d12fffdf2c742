// Probe subcommands of the file layer: the restricted XML reader, the
// encodings and the file primitives.
#include <iostream>
#include <string>

#include "src/xml_reader.h"
#include "tools/probe/probe.h"

namespace {

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out + "\"";
}

void print_element(const pellucor::XmlElement& e, int depth) {
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  std::cout << indent << e.name;
  for (const auto& [name, value] : e.attributes) std::cout << " " << name << "=" << quoted(value);
  std::cout << "\n";
  if (!e.text.empty()) std::cout << indent << "  #text " << quoted(e.text) << "\n";
  for (const auto& child : e.children) print_element(child, depth + 1);
}

}  // namespace

PELLUCOR_PROBE(xml, "xml [--attribute-line-ends] <file>: read XML and print the element tree, or the error text") {
  bool line_ends = !args.empty() && args[0] == "--attribute-line-ends";
  if (args.size() != (line_ends ? 2u : 1u)) {
    std::cerr << "usage: pellucor-probe xml [--attribute-line-ends] <file>\n";
    return 2;
  }
  std::string bytes;
  if (!pellucor::probe::read_file(args.back(), bytes)) return 1;
  auto root = pellucor::parse_xml_document(bytes, line_ends);
  if (!root) {
    std::cerr << root.text().es << "\n";
    return 1;
  }
  print_element(*root, 0);
  return 0;
}
