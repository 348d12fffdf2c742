#include "src/plugin_host.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "src/digests.h"
#include "src/file_io.h"
#include "src/instance.h"
#include "src/pe_exports.h"
#include "src/plugin_folders.h"

namespace pellucor {
namespace {

// The longest configuration path a plug-in takes, in UTF-16 units with the
// terminating NUL.
constexpr size_t kConfigPathUnits = 228;

size_t utf16_units(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xc0) == 0x80) continue;
    units += c >= 0xf0 ? 2 : 1;
  }
  return units;
}

// A folder removed with its content when dropped.
struct TempFolder {
  std::string path;
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

Failure not_loaded(int slot, int code) {
  const std::string what = plugin_slot_name(slot) + " (" + std::to_string(code) + ")";
  return failure_es("No se pudo cargar " + what);
}

}  // namespace

Status load_plugin_copy(const std::string& working_folder, int slot, std::string_view bytes,
                        const PluginDigests& digests, const ConverterSettings& converter) {
  if (slot < 0 || slot >= kPluginSlots) return not_loaded(slot, -1);
  auto config = plugin_config_folder(working_folder);
  if (!config) return config.error();
  auto canonical = canonical_path(*config);
  if (!canonical) return canonical.error();
  if (utf16_units(display_path(*canonical)) + 1 > kConfigPathUnits)
    return failure_es("La ruta de configuración de la DLL es demasiado larga.");
  if (slot == 1)
    if (auto ini = ensure_converter_ini(converter, working_folder); !ini) return ini.error();

  auto runtime = runtime_folder();
  if (!runtime) return runtime.error();
  std::string pattern = *runtime + "/ostrel-dll-XXXXXX";
  if (!::mkdtemp(pattern.data())) return system_failure(errno, pattern);
  TempFolder folder{pattern};

  const std::string copy = folder.path + "/" + plugin_slot_name(slot) + ".dll";
  {
    OwnedFd out(::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out) return system_failure(errno, copy);
    ExclusiveTemp written(std::move(out), copy);
    if (Status st = append_to_exclusive_temp(written, bytes); !st) return st;
    written.path.clear();  // the folder goes as a whole
  }
  OwnedFd in(::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!in) return system_failure(errno, copy);
  auto digest = digest_file_hex("SHA256", in.fd);
  if (!digest) return digest.error();
  if (digest->size() != 64 || *digest != digests[slot])
    return failure_es("La copia de la DLL cambió.");

  auto exports = read_pe_exports(bytes);
  if (!exports) return not_loaded(slot, -193);
  for (const char* name : kPluginExports)
    if (std::find(exports->begin(), exports->end(), name) == exports->end()) return not_loaded(slot, -2);
  return not_loaded(slot, -193);
}

}  // namespace pellucor
