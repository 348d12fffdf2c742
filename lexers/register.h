// Adds our own lexers ("objc", "user") to Lexilla's catalogue. Called once by the
// view bridge before the first lexer is created by name; later calls do nothing.
#pragma once

namespace Lexilla {
class LexerModule;
}

namespace pellucor {

inline constexpr int kObjcLexerId = 151;
inline constexpr int kUserLexerId = 152;

void register_own_lexers();

const Lexilla::LexerModule& objc_lexer_module();
const Lexilla::LexerModule& user_lexer_module();

}  // namespace pellucor
