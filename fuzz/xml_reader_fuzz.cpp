// The restricted XML reader that every XML format of the editor goes through;
// the first byte chooses whether line ends inside attributes are kept.
#include "fuzz/fuzz_input.h"
#include "src/xml_reader.h"

namespace {

size_t walk(const pellucor::XmlElement& element) {
  size_t n = 1;
  (void)pellucor::xml_attribute(element, "name");
  (void)pellucor::xml_child(element, "x");
  for (const auto& child : element.children) n += walk(child);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto parsed = pellucor::parse_xml_document(pellucor::fuzz::text_of(data + 1, size - 1), data[0] & 1);
  if (parsed.ok()) (void)walk(parsed.value());
  return 0;
}
