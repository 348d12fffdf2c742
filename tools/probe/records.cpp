/*
 * Keeps a table from record names to functions that read and echo one type, and runs the `record`
 * subcommand over it. Static registrars fill the table during static initialisation, here and in
 * other files that use PELLUCOR_PROBE_RECORD. The subcommand looks up its first argument, reads
 * the file and hands the text to the function found. The line that comes back also carries the
 * outcome, since its prefix decides the exit status.
 */
#include "tools/probe/records.h"

#include <iostream>
#include <map>

#include "src/instance.h"
#include "src/persisted_enums.h"
#include "src/persisted_finder.h"
#include "src/persisted_macros.h"
#include "src/persisted_placement.h"
#include "src/preferences_document.h"
#include "src/session_records.h"
#include "src/styles_records.h"
#include "src/update_records.h"
#include "tools/probe/probe.h"

namespace pellucor::probe {
namespace {
// A function-local static is built on the first call. Registrars in other source files may run
// before this file's namespace-scope objects are constructed, so a plain global could be used too
// early.
std::map<std::string, RecordProbe>& records() {
  static std::map<std::string, RecordProbe> table;
  return table;
}
}  // namespace

// A name registered twice keeps the later probe without a message, and the order between source
// files is not fixed, so names must be unique across all of them.
RecordRegistrar::RecordRegistrar(const char* name, RecordProbe probe) { records()[name] = probe; }

}  // namespace pellucor::probe

namespace pellucor {
// The registrar's variable name ends in __LINE__, so two of these on one line would collide. The
// string is what the user types and may differ from the type, as SearchMode is listed as "Mode".
PELLUCOR_PROBE_RECORD(Area, "Area");
PELLUCOR_PROBE_RECORD(Placement, "Placement");
PELLUCOR_PROBE_RECORD(Shared, "Shared");
PELLUCOR_PROBE_RECORD(Leading, "Leading");
PELLUCOR_PROBE_RECORD(Base, "Base");
PELLUCOR_PROBE_RECORD(Provider, "Provider");
PELLUCOR_PROBE_RECORD(PanelMode, "PanelMode");
PELLUCOR_PROBE_RECORD(Encoding, "Encoding");
PELLUCOR_PROBE_RECORD(SearchMode, "Mode");
PELLUCOR_PROBE_RECORD(Profile, "Profile");
PELLUCOR_PROBE_RECORD(JsonValue, "Value");
PELLUCOR_PROBE_RECORD(session::Snapshot, "Snapshot");
PELLUCOR_PROBE_RECORD(session::Pane, "Pane");
PELLUCOR_PROBE_RECORD(session::Tab, "Tab");
PELLUCOR_PROBE_RECORD(session::Saved, "Saved");
PELLUCOR_PROBE_RECORD(session::Meta, "Meta");
PELLUCOR_PROBE_RECORD(session::Record, "Record");
PELLUCOR_PROBE_RECORD(FinderPreferences, "FinderPreferences");
PELLUCOR_PROBE_RECORD(Options, "Options");
PELLUCOR_PROBE_RECORD(Plan, "Plan");
PELLUCOR_PROBE_RECORD(Step, "Step");
PELLUCOR_PROBE_RECORD(MenuPlacement, "MenuPlacement");
PELLUCOR_PROBE_RECORD(SavedMacro, "SavedMacro");
PELLUCOR_PROBE_RECORD(UserCommand, "UserCommand");
PELLUCOR_PROBE_RECORD(Proxy, "Proxy");
PELLUCOR_PROBE_RECORD(Location, "Location");
PELLUCOR_PROBE_RECORD(Manifest, "Manifest");
PELLUCOR_PROBE_RECORD(PackageEntry, "Entry");
PELLUCOR_PROBE_RECORD(Request, "Request");
PELLUCOR_PROBE_RECORD(Language, "Language");
}  // namespace pellucor

// Exits with 0 for an "OK " line, 1 when the record fails to read or write, and 2 for bad usage,
// an unknown type or an unreadable file.
PELLUCOR_PROBE(record, "record <Type> [--tree] <file.json>: read one saved record type and echo it as compact JSON (record --list names the types)") {
  using namespace pellucor::probe;
  if (args.size() == 1 && args[0] == "--list") {
    // std::map iterates in key order, so the list is sorted whatever order the registrars ran in.
    for (const auto& [name, fn] : records()) std::cout << name << "\n";
    return 0;
  }
  // --tree counts only between the type and the file: `record Area a.json --tree` gets the usage
  // message.
  bool tree = args.size() == 3 && args[1] == "--tree";
  if (!(args.size() == 2 || tree)) {
    std::cerr << "usage: pellucor-probe record <Type> [--tree] <file.json>\n";
    return 2;
  }
  auto it = records().find(args[0]);
  if (it == records().end()) {
    std::cerr << "pellucor-probe: no record type " << args[0] << " (record --list names them)\n";
    return 2;
  }
  std::string text;
  if (!read_file(args.back(), text)) return 2;
  std::string line = it->second(text, tree);
  std::cout << line << "\n";
  return line.rfind("OK ", 0) == 0 ? 0 : 1;
}
