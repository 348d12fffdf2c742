#include "lexers/register.h"

namespace pellucor {

void register_own_lexers() {
  static bool done = false;
  if (done) return;
  done = true;
  // The lexer modules add themselves here (Lexilla::AddStaticLexerModule).
}

}  // namespace pellucor
