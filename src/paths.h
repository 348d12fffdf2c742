// Path comparisons and joins shared by the modules.
#pragma once

#include <string>
#include <string_view>

namespace pellucor {

// True when both paths name the same place, compared component by component
// after normalising ("a//b/./c" equals "a/b/c"; a trailing slash does not count).
bool same_path(std::string_view a, std::string_view b);

// An XDG base folder: the variable when it holds an absolute path, else
// `under_home` (".local/share", ".cache") in the home folder ($HOME when
// absolute, else the user's entry); empty when there is no home folder.
std::string xdg_base_folder(const char* variable, const char* under_home);

}  // namespace pellucor
