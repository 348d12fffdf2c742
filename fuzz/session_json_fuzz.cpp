// session.json, the snapshot of the unsaved texts, as the start reads it: the
// reader, then the clamping of its indexes; what reads is written back.
#include "fuzz/fuzz_input.h"
#include "src/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto read = pellucor::session::read_session(pellucor::fuzz::text_of(data, size));
  if (!read.ok()) return 0;
  pellucor::session::Snapshot snapshot = std::move(read.value());
  pellucor::session::clamp_snapshot(snapshot);
  (void)pellucor::session::write_session(snapshot);
  return 0;
}
