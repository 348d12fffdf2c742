// Adds our own lexers ("objc", "user") to Lexilla's catalogue. Called once by the
// view bridge before the first lexer is created by name; later calls do nothing.
#pragma once

namespace pellucor {

void register_own_lexers();

}  // namespace pellucor
