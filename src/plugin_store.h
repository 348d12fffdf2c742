// The plug-in store: the user's copy of each accepted plug-in DLL, one fixed
// slot per plug-in, under plugins/Pellucor-x64 of the profile (looked up
// before the former product's plugins/Ostrelin-x64, which is never written).
// A DLL is accepted only when its SHA-256 is the digest of its slot in the
// table data/plugins/accepted_digests.txt. Folders that are links are refused;
// a copy is written through a private temporary file that is synced and moved
// into place without replacing anything, so a failed install leaves the
// folder as it was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

inline constexpr int kPluginSlots = 3;
inline constexpr uint64_t kPluginMaxBytes = 1048576;
// One wording, whatever the language setting.
inline constexpr const char* kUnrecognisedDll =
    "DLL no reconocida. Solo se aceptan los tres archivos x64 originales de Zavuzev++ 8.9.9.1.";

// The accepted SHA-256 of each slot, lower-case hexadecimal.
using PluginDigests = std::array<std::string, kPluginSlots>;

// The table of the data folder.
const PluginDigests& expected_plugin_digests();
// Reads the table's text: per slot, "<slot name> <64 hex digits>"; lines
// beginning with "#" and empty lines are skipped.
std::optional<PluginDigests> parse_plugin_digests(std::string_view text);

// "mimeTools", "ZidConverter", "ZidExport".
std::string plugin_slot_name(int slot);

// Where the slot's copy is (the current store, else the former one when the
// copy lies there) or is to be written.
Result<std::string> stored_plugin_path(const std::string& profile, int slot);

// The slot whose digest is the SHA-256 of the bytes.
std::optional<int> accepted_digest_slot(std::string_view bytes, const PluginDigests& digests);

struct AcceptedDll {
  int slot = 0;
  std::string bytes;
};
// A regular file (no link) of at most 1 MiB whose digest is a slot's.
Result<AcceptedDll> read_accepted_dll(const std::string& path,
                                      const PluginDigests& digests = expected_plugin_digests());

// The bytes of the slot's stored copy, when it is that slot's DLL.
Result<std::string> verify_stored_plugin(const std::string& profile, int slot,
                                         const PluginDigests& digests = expected_plugin_digests());

// Stores a file the user chose for a slot.
Status install_plugin_copy(const std::string& profile, const std::string& source, int slot,
                           const PluginDigests& digests = expected_plugin_digests());

// Writes the slot's accepted bytes into the store; the same copy already
// there is success, any other file there is refused and left alone.
Status store_plugin_bytes(const std::string& profile, int slot, std::string_view bytes,
                          const PluginDigests& digests = expected_plugin_digests());

// Deletes the slot's stored copy when there is one and it is accepted.
Status remove_stored_plugin(const std::string& profile, int slot,
                            const PluginDigests& digests = expected_plugin_digests());

}  // namespace pellucor
