// The function-list export mode (-export=functionList): runs the function
// list of the last named file's language over it and writes the classes and
// functions as compact JSON to "<file>.result.json" beside it, with no window
// and no profile. Failure texts are Spanish only; the caller prints them after
// "Pellucor · " and ends with status 1.
#pragma once

#include <string>
#include <string_view>

#include "src/command_line.h"
#include "src/function_list.h"
#include "src/result.h"

namespace pellucor {

Status export_function_list(const Args& args);

// The export as the program's run: its failure on standard error as one
// line after "Pellucor · ", in the language given; the exit status (0, or 1
// on failure).
int run_function_list_export(const Args& args, bool spanish);

// The result document: {"leaves":[...],"nodes":[{"leaves":[...],"name":"..."}],"root":"..."}
// with empty lists left out.
std::string function_list_json(std::string_view root, const FunctionTree& tree);

}  // namespace pellucor
