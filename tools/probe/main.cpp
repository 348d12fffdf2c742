#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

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

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "pellucor-probe: cannot read " << path << "\n";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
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
