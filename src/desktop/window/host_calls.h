// The logic side of calls into the window layer: texts become C strings, the
// standard message box, error messages and the text prompt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

// A NUL-terminated copy of the text; a NUL byte inside it becomes U+2400 so
// the text is never cut short.
std::string to_c_string(std::string_view text);

// A box with one button per choice, each showing the caller's text. Enter,
// Escape, closing the box, or a box that cannot be shown give `escape_choice`:
// callers name the choice that loses nothing (never discard, delete or run).
uint32_t message_box(std::string_view title, std::string_view text, const std::vector<std::string>& choices,
                     uint32_t escape_choice);

// A notice titled "Pellucor" with the single button "OK".
void show_message(std::string_view text);

// The text of a failed operation, in the user's language.
void show_error_message(const Failure& error, bool spanish);

// A text prompt with "OK" and "Cancelar"/"Cancel"; none when cancelled or closed.
std::optional<std::string> ask_text(std::string_view title, std::string_view prompt, std::string_view initial,
                                    bool spanish);

// The installed font families, as the window layer lists them.
std::vector<std::string> font_family_names();

// The non-empty lines of a text ("\r\n" counts as one line end).
std::vector<std::string> split_lines(std::string_view text);

// Text returned by the window layer: measured to its NUL, repaired as UTF-8;
// null means none.
std::optional<std::string> from_host_text(const char* text);

}  // namespace pellucor
