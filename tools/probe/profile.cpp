// The keyboard profile named on a probe's command line.
#include <iostream>

#include "tools/probe/probe.h"

namespace pellucor::probe {

bool parse_profile(const Args& args, size_t at, Profile& profile) {
  // A missing argument counts as success and leaves `profile` as it was, so the caller's initial
  // value is the default.
  if (args.size() <= at) return true;
  const std::string& p = args[at];
  // The match is exact: "windows" and "00" both reach the error.
  if (p == "Windows" || p == "0") profile = Profile::Windows;
  else if (p == "Classic" || p == "1") profile = Profile::Classic;
  else if (p == "Command" || p == "2") profile = Profile::Command;
  else {
    std::cerr << "unknown profile: " << p << " (Windows, Classic, Command)\n";
    return false;
  }
  return true;
}

}  // namespace pellucor::probe
