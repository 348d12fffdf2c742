// The desktop shell of the recording fake.
#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

std::vector<std::string>& fake_shown_in_file_manager() {
  static std::vector<std::string> paths;
  return paths;
}

void show_in_file_manager(const char* path) { fake_shown_in_file_manager().push_back(path ? path : ""); }

// Returned by reference so that a caller can assign the answer system_prefers_dark gives next; the
// value lasts for the whole process until set again.
bool& fake_prefers_dark() {
  static bool dark = false;
  return dark;
}

bool system_prefers_dark() { return fake_prefers_dark(); }

std::vector<std::string>& fake_opened_urls() {
  static std::vector<std::string> urls;
  return urls;
}

bool open_url(const char* url) {
  // The call is recorded with null stored as an empty string.
  fake_opened_urls().push_back(url ? url : "");
  return true;
}

std::vector<std::string>& fake_opened_with_default_application() {
  static std::vector<std::string> paths;
  return paths;
}

bool& fake_default_application_works() {
  static bool works = true;
  return works;
}

bool open_with_default_application(const char* path) {
  // Recorded before the answer is read, so an opening set to fail still appears in the list.
  fake_opened_with_default_application().push_back(path ? path : "");
  return fake_default_application_works();
}

}  // namespace pellucor::host
