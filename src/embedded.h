// Files under data/ compiled into the binary. Names are paths relative to
// data/, with forward slashes ("commands/commands.tsv").
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pellucor {

std::optional<std::string_view> embedded_file(std::string_view name);
std::vector<std::string_view> embedded_names();

}  // namespace pellucor
