// Path comparisons and joins shared by the modules.
#pragma once

#include <string>
#include <string_view>

namespace pellucor {

// True when both paths name the same place, compared component by component
// after normalising ("a//b/./c" equals "a/b/c"; a trailing slash does not count).
bool same_path(std::string_view a, std::string_view b);

}  // namespace pellucor
