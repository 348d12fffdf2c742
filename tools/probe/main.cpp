#include <cstdio>
#include <iostream>
#include <map>

#include "src/file_io.h"
#include "tools/probe/probe.h"

namespace pellucor::probe {
namespace {
struct Entry {
  std::string help;
  Handler handler;
};
std::map<std::string, Entry>& table() {
  static std::map<std::string, Entry> t;
  return t;
}
}  // namespace

Registrar::Registrar(const char* name, const char* help, Handler handler) {
  table()[name] = Entry{help, std::move(handler)};
}

// Through the core's own reader, so that what the probe measures is what the
// editor does.
bool read_file(const std::string& path, std::string& out) {
  auto bytes = read_whole_file(path);
  if (!bytes) {
    std::cerr << "pellucor-probe: cannot read " << path << ": " << bytes.text().en << "\n";
    return false;
  }
  out = std::move(*bytes);
  return true;
}

}  // namespace pellucor::probe

int main(int argc, char** argv) {
  using namespace pellucor::probe;
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::cout << "usage: pellucor-probe <subcommand> [arguments]\n";
    for (const auto& [name, e] : table()) std::cout << "  " << e.help << "\n";
    return argc < 2 ? 2 : 0;
  }
  auto it = table().find(argv[1]);
  if (it == table().end()) {
    std::cerr << "pellucor-probe: unknown subcommand " << argv[1] << "\n";
    return 2;
  }
  Args args(argv + 2, argv + argc);
  return it->second.handler(args);
}
