// Loading a stored plug-in DLL: the configuration folder handed to it, the
// converter's "converter.ini" there (slot 1), a private copy in a fresh 0700
// folder of the runtime folder, that copy hashed again through its open
// descriptor, and its export table read. The
// DLLs hold Windows x64 code, which cannot run on this system: when every
// step before loading succeeds, the load itself fails with "No se pudo
// cargar <slot> (-193)" (bad executable format); a missing export gives the
// code -2. Nothing is left behind by a failed load.
#pragma once

#include <string>
#include <string_view>

#include "src/converter.h"
#include "src/plugin_store.h"
#include "src/result.h"

namespace pellucor {

// The exports every plug-in must have.
inline constexpr const char* kPluginExports[] = {"isUnicode", "setInfo",    "getName",
                                                 "getFuncsArray", "beNotified", "messageProc"};

// `converter` is what slot 1's "converter.ini" is written from when the
// configuration folder holds none.
Status load_plugin_copy(const std::string& working_folder, int slot, std::string_view bytes,
                        const PluginDigests& digests = expected_plugin_digests(),
                        const ConverterSettings& converter = {});

}  // namespace pellucor
