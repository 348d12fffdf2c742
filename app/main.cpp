// The program's one entry. A function-list export (-export=functionList) runs
// here, in a program that holds only the core it needs; every other run is the
// window program's, a shared library loaded once the command line says so. An
// export thus never loads Qt, the editor component or their few dozen
// libraries, which took most of the time of exporting a short file.
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/command_line.h"
#include "src/export_mode.h"
#include "src/termination.h"
#include "src/workers.h"

namespace {

// The folder of this program's own file.
std::string program_folder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return ".";
  path.resize(static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The window program: beside this program in the build, in its library
// folder once installed.
int run_window_program(int argc, char** argv) {
  const std::string folder = program_folder();
  std::string error;
  for (const std::string place : {folder, folder + "/" PELLUCOR_WINDOW_LIBRARY_FOLDER}) {
    const std::string file = place + "/" PELLUCOR_WINDOW_LIBRARY;
    if (::access(file.c_str(), F_OK) != 0) continue;
    void* library = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
      error = ::dlerror();
      break;
    }
    auto* entry = reinterpret_cast<int (*)(int, char**)>(::dlsym(library, "pellucor_window_main"));
    if (!entry) {
      error = ::dlerror();
      break;
    }
    return entry(argc, argv);
  }
  if (error.empty()) error = std::string(PELLUCOR_WINDOW_LIBRARY) + " no está junto al programa";
  std::fprintf(stderr, "Pellucor \u00b7 No se pudo crear el editor nativo: %s\n", error.c_str());
  return 101;
}

}  // namespace

int main(int argc, char** argv) {
  pellucor::prepare_allocator_for_workers();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const pellucor::ParsedCommandLine parsed = pellucor::parse_command_line(arguments);
  // A test switch, and the rest of the start, are the window program's.
  if (!parsed.test_switch && parsed.args.export_function_list) {
    pellucor::watch_termination_signals();
    // The export hashes two files and connects to nothing: OpenSSL starts
    // without reading its configuration file or listing every cipher and
    // digest by name, which would take longer than the rest of a short export.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS,
                        nullptr);
    return pellucor::run_function_list_export(parsed.args, pellucor::startup_spanish(parsed.args));
  }
  return run_window_program(argc, argv);
}
