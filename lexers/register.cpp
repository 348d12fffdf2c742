#include "lexers/register.h"

#include "ILexer.h"
#include "Lexilla.h"

namespace pellucor {

void register_own_lexers() {
  static bool done = false;
  if (done) return;
  done = true;
  // After the library's own lexers: "objc" first, then "user".
  AddStaticLexerModule(&objc_lexer_module());
  AddStaticLexerModule(&user_lexer_module());
}

}  // namespace pellucor
