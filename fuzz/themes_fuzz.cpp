// A theme (styler) XML file as the theme import reads it.
#include "fuzz/fuzz_input.h"
#include "src/themes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)pellucor::import_theme_xml("fuzz", pellucor::fuzz::text_of(data, size));
  return 0;
}
