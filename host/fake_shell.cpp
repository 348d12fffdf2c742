// The desktop shell of the recording fake.
#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

std::vector<std::string>& fake_shown_in_file_manager() {
  static std::vector<std::string> paths;
  return paths;
}

void show_in_file_manager(const char* path) { fake_shown_in_file_manager().push_back(path ? path : ""); }

bool& fake_prefers_dark() {
  static bool dark = false;
  return dark;
}

bool system_prefers_dark() { return fake_prefers_dark(); }

}  // namespace pellucor::host
