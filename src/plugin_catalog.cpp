#include "src/plugin_catalog.h"

#include <cassert>

#include "src/embedded.h"
#include "src/languages_json.h"
#include "src/records.h"

namespace pellucor {

// Keys in the order the catalogue writes them. `slot` alone may be absent;
// every other key must be there, null where the field is not known. Keys of
// later catalogues are skipped.
template <>
struct RecordTraits<plugin_catalog::Entry> {
  using E = plugin_catalog::Entry;
  static constexpr auto table =
      record<E>("Entry", required("module", &E::module), required("title", &E::title),
                required("version", &E::version), optional("slot", &E::slot), required("homepage", &E::homepage),
                required("excluded", &E::excluded), required("zid", &E::zid), required("es", &E::es),
                required("en", &E::en));
};

namespace plugin_catalog {

Result<std::vector<Entry>> read_plugin_catalog(std::string_view json) {
  auto read = read_json_text<std::vector<Entry>>(json);
  if (!read) {
    const Text detail = read.error().text();
    return failure("El catálogo de complementos no es válido: " + detail.es,
                   "The plug-in catalogue is not valid: " + detail.en);
  }
  return std::move(read.value());
}

const std::vector<Entry>& plugin_catalog_entries() {
  static const std::vector<Entry> entries = [] {
    auto text = embedded_file("plugins/catalog.json");
    if (!text) table_json::table_defect("plug-in catalogue", "not embedded");
    auto read = read_plugin_catalog(*text);
    if (!read) table_json::table_defect("plug-in catalogue", read.text().en);
    return std::move(read).value();
  }();
  return entries;
}

bool catalog_entry_visible(const Entry& entry, int tab, const std::array<bool, 3>& disabled,
                           const std::array<std::optional<std::string>, 3>& failures) {
  if (entry.excluded) return false;
  if (!entry.slot) return tab == kAvailable;
  uint8_t s = *entry.slot;
  if (s > 2) table_json::table_defect("plug-in catalogue", "an entry names a plug-in slot above 2");
  switch (tab) {
    case kInstalled: return !disabled[s];
    case kIncompatible: return failures[s].has_value();
    case kDeactivated: return disabled[s];
    default: return false;
  }
}

}  // namespace plugin_catalog
}  // namespace pellucor
