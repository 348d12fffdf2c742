// The embedded JSON tables (languages table, style catalogue) are program
// data: a defect in them stops the program with the table's name.
#pragma once

#include <string_view>

namespace pellucor::table_json {

[[noreturn]] void table_defect(std::string_view table, std::string_view detail);

}  // namespace pellucor::table_json
