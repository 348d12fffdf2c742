// Another editor's shortcuts.xml as the shortcuts import reads it.
#include "fuzz/fuzz_input.h"
#include "src/shortcuts_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)pellucor::parse_shortcuts_xml(pellucor::fuzz::text_of(data, size));
  return 0;
}
