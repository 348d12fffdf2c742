#include "src/plugin_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "src/embedded.h"
#include "src/file_io.h"
#include "src/plugin_folders.h"

namespace pellucor {
namespace {

constexpr const char* kSlotNames[kPluginSlots] = {"mimeTools", "ZidConverter", "ZidExport"};

Failure unrecognised() { return failure_es(kUnrecognisedDll); }

// Whether something stands at the path (not following a link).
Result<bool> exists(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return system_failure(errno, path);
}

bool is_lower_hex64(std::string_view s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::optional<PluginDigests> parse_plugin_digests(std::string_view text) {
  PluginDigests out;
  int slot = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (slot >= kPluginSlots) return std::nullopt;
    std::string_view name = kSlotNames[slot];
    if (line.size() != name.size() + 65 || line.substr(0, name.size()) != name || line[name.size()] != ' ')
      return std::nullopt;
    std::string_view digest = line.substr(name.size() + 1);
    if (!is_lower_hex64(digest)) return std::nullopt;
    out[slot++] = std::string(digest);
  }
  if (slot != kPluginSlots) return std::nullopt;
  return out;
}

const PluginDigests& expected_plugin_digests() {
  // A table that cannot be read accepts nothing: every slot's digest empty.
  static const PluginDigests table =
      parse_plugin_digests(embedded_file("plugins/accepted_digests.txt").value_or("")).value_or(PluginDigests{});
  return table;
}

std::string plugin_slot_name(int slot) { return kSlotNames[slot]; }

Result<std::string> stored_plugin_path(const std::string& profile, int slot) {
  if (slot < 0 || slot >= kPluginSlots) return unrecognised();
  const std::string file = plugin_slot_name(slot) + ".dll";
  auto current = plugins_subfolder(profile, "Pellucor-x64");
  if (!current) return current.error();
  std::string path = *current + "/" + file;
  auto here = exists(path);
  if (!here) return here.error();
  if (*here) return path;
  auto former = plugins_subfolder(profile, "Ostrelin-x64");
  if (!former) return former.error();
  std::string old = *former + "/" + file;
  auto there = exists(old);
  if (!there) return there.error();
  return *there ? old : path;
}

std::optional<int> accepted_digest_slot(std::string_view bytes, const PluginDigests& digests) {
  const std::string digest = sha256_hex(sha256_of_bytes(bytes));
  for (int slot = 0; slot < kPluginSlots; ++slot)
    if (digest == digests[slot]) return slot;
  return std::nullopt;
}

Result<AcceptedDll> read_accepted_dll(const std::string& path, const PluginDigests& digests) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return system_failure(errno, path);
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kPluginMaxBytes) return unrecognised();
  auto bytes = read_local_regular_file(path, kPluginMaxBytes + 1, unrecognised());
  if (!bytes) return bytes.error();
  if (bytes->size() > kPluginMaxBytes) return unrecognised();
  auto slot = accepted_digest_slot(*bytes, digests);
  if (!slot) return unrecognised();
  return AcceptedDll{*slot, std::move(*bytes)};
}

Result<std::string> verify_stored_plugin(const std::string& profile, int slot, const PluginDigests& digests) {
  auto path = stored_plugin_path(profile, slot);
  if (!path) return path.error();
  auto dll = read_accepted_dll(*path, digests);
  if (!dll) return dll.error();
  if (dll->slot != slot) return unrecognised();
  return std::move(dll->bytes);
}

Status install_plugin_copy(const std::string& profile, const std::string& source, int slot,
                           const PluginDigests& digests) {
  auto dll = read_accepted_dll(source, digests);
  if (!dll) return dll.error();
  if (dll->slot != slot) return unrecognised();
  return store_plugin_bytes(profile, slot, dll->bytes, digests);
}

Status store_plugin_bytes(const std::string& profile, int slot, std::string_view bytes,
                          const PluginDigests& digests) {
  auto target = stored_plugin_path(profile, slot);
  if (!target) return target.error();
  if (Status made = make_private_folders(folder_of_path(*target)); !made) return made;
  // Looked at again: a folder swapped for a link meanwhile is refused here.
  target = stored_plugin_path(profile, slot);
  if (!target) return target.error();
  auto there = exists(*target);
  if (!there) return there.error();
  if (*there) {
    auto stored = verify_stored_plugin(profile, slot, digests);
    if (!stored) return stored.error();
    return *stored == bytes ? Status{} : Status(unrecognised());
  }
  auto temp = create_exclusive_temp(folder_of_path(*target), ".tmp", *target);
  if (!temp) return temp.error();
  if (Status st = append_to_exclusive_temp(*temp, bytes); !st) return st;
  return publish_exclusive_temp(*temp, *target);
}

Status remove_stored_plugin(const std::string& profile, int slot, const PluginDigests& digests) {
  auto path = stored_plugin_path(profile, slot);
  if (!path) return path.error();
  auto there = exists(*path);
  if (!there) return there.error();
  if (!*there) return {};
  auto stored = verify_stored_plugin(profile, slot, digests);
  if (!stored) return stored.error();
  if (::unlink(path->c_str()) != 0) return system_failure(errno, *path);
  return {};
}

}  // namespace pellucor
