// Case conversion and redaction of selected text: upper, lower, proper and
// sentence case (forced or blended), inverted and random case, and blacking
// out with U+2588 FULL BLOCK.
#pragma once

#include <string>
#include <string_view>

#include "src/transforms.h"

namespace pellucor {

// Converts one text by a command name ("UPPERCASE", "LOWERCASE",
// "PROPERCASE_FORCE", "PROPERCASE_BLEND", "SENTENCECASE_FORCE",
// "SENTENCECASE_BLEND", "INVERTCASE", "RANDOMCASE", "REDACT_SELECTION"); an
// unknown name gives the text unchanged. Case mappings are Unicode's full
// unconditional ones, one character at a time.
std::string transform_case(std::string_view name, std::string_view text);

// Appends the UTF-8 form of a case mapping (one to three characters).
void push_case_mapping(std::string& out, std::u32string_view mapping);

// The full upper- and lower-case mappings of one character.
std::u32string upper_mapping(char32_t c);
std::u32string lower_mapping(char32_t c);

// The command over every non-empty selection of a view. With one selection
// (and not a redaction) the new text is selected again in the old direction;
// otherwise the selections are left to the editor component.
TextEdit change_case_command(std::string_view text, const ViewSelection& sel, std::string_view name);

}  // namespace pellucor
