// The JSON record reader over the records that come from outside the editor:
// open requests of a second process, the update manifest and proxy, macros,
// user commands and find plans, the window placement and the envelope of the
// shared preferences document. The first byte chooses the record; what reads
// is written back.
#include "fuzz/fuzz_input.h"
#include "src/instance.h"
#include "src/persisted_macros.h"
#include "src/persisted_placement.h"
#include "src/preferences_document.h"
#include "src/records.h"
#include "src/update_records.h"

namespace {

template <class T>
void read_and_write(std::string_view text) {
  auto read = pellucor::read_json_text<T>(text);
  if (read.ok()) (void)pellucor::write_json_text(read.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = pellucor::fuzz::text_of(data + 1, size - 1);
  switch (data[0] % 8) {
    case 0: read_and_write<pellucor::Request>(text); break;
    case 1: read_and_write<pellucor::Manifest>(text); break;
    case 2: read_and_write<pellucor::Proxy>(text); break;
    case 3: read_and_write<std::vector<pellucor::SavedMacro>>(text); break;
    case 4: read_and_write<std::vector<pellucor::UserCommand>>(text); break;
    case 5: read_and_write<pellucor::Plan>(text); break;
    case 6: read_and_write<pellucor::Placement>(text); break;
    default: (void)pellucor::read_shared_envelope(text); break;
  }
  return 0;
}
