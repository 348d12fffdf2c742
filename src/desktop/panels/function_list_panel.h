// The Function List panel of the right zone: the classes and functions of the
// active document under a root row, built by the document's function-list
// rule (the profile's own copy for its language, else the shipped one), with
// a filter, A-to-Z sorting, collapsible class rows and a jump to the
// definition; its Options menu imports a rule for the language or restores
// the shipped one. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/desktop/app_state.h"

namespace pellucor {

inline constexpr uint32_t kFunctionListPanel = 44084;

// The rows of a tree for one document's state, in display order (without
// the clamping of the selection).
std::vector<FunctionListRow> function_list_rows(const FunctionTree& tree, const FunctionListState& view,
                                                std::string_view document_name);

// Each row's text: its name with every CR and LF as a blank.
std::vector<std::string> function_list_row_texts(const std::vector<FunctionListRow>& rows);

// The profile's copy of the rule for the active document's language:
// <profile>/functionList/<SHA-256 of the rule's key>.xml.
std::string function_list_override_path(const AppState& state);

// Builds the active document's tree again and shows it.
void build_function_list(AppState& state);
// Builds again when the active document, its language or its name changed
// since the last build, or, with `check_edits`, its text was edited.
void refresh_function_list(AppState& state, bool check_edits);
// Shows the active document's rows from the stored tree.
void function_list_panel(AppState& state);

// Event kind 28 of the panel: -1 close, 0 activate a row, 1 Sort, 2 Reload,
// 3 Options, 4 filter text changed, 5 collapse, 6 expand, 7 back to the
// editor, 8 Enter in the filter box.
void function_list_event(AppState& state, int64_t action, int64_t row, const std::string& text);
// The panel's commands: 3404 reload, 3405 sort this document, 3406 the
// Options menu, 3407 sort by default, 3408 import a rule, 3409 restore the
// shipped rule.
void function_list_command(AppState& state, uint32_t id);

// The panel shown or hidden in the right zone (by the zone's layout).
void show_function_list(AppState& state, bool shown);

}  // namespace pellucor
