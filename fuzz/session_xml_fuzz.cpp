// A session XML file as Load Session reads it; what reads is written back.
#include "fuzz/fuzz_input.h"
#include "src/session_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto session = pellucor::parse_session_xml(pellucor::fuzz::text_of(data, size));
  if (session.ok()) (void)pellucor::write_session_xml(session.value());
  return 0;
}
