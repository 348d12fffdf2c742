// Probe subcommands of documents and sessions: file-name order, recent-file
// menu texts and session XML round trips.
#include <algorithm>
#include <iostream>

#include "src/file_io.h"
#include "src/file_order.h"
#include "src/recent_files.h"
#include "src/session_xml.h"
#include "tools/probe/probe.h"

PELLUCOR_PROBE(file_order, "file_order <names...>: the names in natural file-name order, one a line") {
  std::vector<std::string> names(args.begin(), args.end());
  // The sort is stable, so names that natural_compare treats as equal keep the order of the
  // arguments.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return pellucor::natural_compare(a, b) < 0; });
  for (const std::string& name : names) std::cout << name << "\n";
  return 0;
}

PELLUCOR_PROBE(recent_menu, "recent_menu <length> <paths...>: the recent-files list read from the paths and its menu texts") {
  if (args.empty()) {
    std::cerr << "usage: recent_menu <length> <paths...>\n";
    return 2;
  }
  int32_t length = 0;
  // stoi throws both for text without a leading number and for one too large for an int; the catch
  // turns either into the usage exit code 2.
  try {
    length = std::stoi(args[0]);
  } catch (...) {
    std::cerr << "length must be a number\n";
    return 2;
  }
  // The check for empty args above makes begin() + 1 valid. With just a length given, the path
  // list is empty.
  auto list = pellucor::read_recent_files(std::vector<std::string>(args.begin() + 1, args.end()));
  // The menu text takes the zero-based place in the list, while the first column shows the entry's
  // own id.
  for (size_t i = 0; i < list.size(); ++i)
    std::cout << list[i].id << "\t"
              << pellucor::recent_files_menu_items(i, pellucor::display_path(list[i].path), length) << "\n";
  return 0;
}

PELLUCOR_PROBE(session_xml,
               "session_xml <file>: read a session XML file, write it again and check that the written form reads "
               "back the same; prints the written text") {
  if (args.size() != 1) {
    std::cerr << "usage: session_xml <file>\n";
    return 2;
  }
  auto bytes = pellucor::read_config_file(args[0]);
  if (!bytes) {
    std::cerr << bytes.text().es << "\n";
    return 1;
  }
  auto session = pellucor::parse_session_xml(*bytes);
  if (!session) {
    std::cerr << session.text().es << "\n";
    return 1;
  }
  // The round trip is parse, write, parse, compare. The comparison is between the two parsed
  // sessions and not the texts, so a file laid out differently from the writer's form can still
  // pass.
  std::string written = pellucor::write_session_xml(*session);
  auto again = pellucor::parse_session_xml(written);
  // The second parse is tested first, since a failed result must not be dereferenced.
  if (!again || !(*again == *session)) {
    std::cerr << "the written session does not read back the same\n";
    return 1;
  }
  std::cout << written;
  // The summary goes to stderr so that stdout holds nothing but the XML.
  std::cerr << session->views[0].files.size() << " + " << session->views[1].files.size() << " files, active view "
            << session->active_view << "\n";
  return 0;
}
