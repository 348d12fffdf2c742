// The export names of a PE32+ (x64 Windows) image, read from the bytes with
// every offset and length checked against the image: a truncated or damaged
// image gives none, never a read outside the bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

std::optional<std::vector<std::string>> read_pe_exports(std::string_view image);

}  // namespace pellucor
