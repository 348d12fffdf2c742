// The file-opener table: an opener by kind of file, the lookup when such a file
// opens, and the report of a kind that nothing opens.
#include "src/desktop/documents/file_openers.h"

#include <cstdio>
#include <map>

#include "src/desktop/registry_table.h"

namespace pellucor {
namespace {

using Table = std::map<int, FileOpener>;
using Registry = RegistryTable<Table, &register_core_file_openers>;

}  // namespace

void register_file_opener(int kind, FileOpener opener) { Registry::get().insert_or_assign(kind, opener); }

bool open_file_of_kind(AppState& state, int kind, const std::string& path) {
  const Table& table = Registry::get();
  auto it = table.find(kind);
  if (it != table.end()) return it->second(state, path);
  std::fprintf(stderr, "internal error: files of kind %d have no opener (%s)\n", kind, path.c_str());
  std::fflush(stderr);
  return false;
}

}  // namespace pellucor
