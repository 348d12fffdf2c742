// The Encoding menu's commands as encodings, and carrying a position across a
// reinterpretation of a text's bytes. Pure; no editor views.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "src/encodings.h"

namespace pellucor {

struct EncodingCommand {
  Encoding target;
  bool convert = false;  // keep the text, change only what a save writes
};

// An IDM_FORMAT_* encoding command, or none for any other name (such as the
// line-end conversions).
std::optional<EncodingCommand> encoding_for_command(std::string_view name);

// The byte offset in new_text that stands where `position` stood in old_text
// when old_text's bytes (in old_encoding) are read in new_encoding.
uint64_t map_reinterpreted_position(std::string_view old_text, const Encoding& old_encoding,
                                    const Encoding& new_encoding, std::string_view new_text, uint64_t position);

}  // namespace pellucor
