// The lexer "user" (user-defined languages) in Lexilla's catalogue.
#include "lexers/own_lexer.h"
#include "lexers/register.h"
#include "src/udl_user_lexer.h"

namespace pellucor {

// DescribeWordListSets stops at the null entry, so it must stay last. The objc module uses this
// same array, so a change here also shows in that lexer.
const char* const kOwnLexerWordLists[] = {
    "Primary keywords and identifiers",
    "Secondary keywords and identifiers",
    "Documentation comment keywords",
    "Fold header keywords",
    nullptr,
};

namespace {

class LexerUser : public OwnLexer<UserLexer> {
 public:
  LexerUser() : OwnLexer("user", kUserLexerId) {}
  static Scintilla::ILexer5* make() { return new LexerUser(); }

  // The initial style is dropped: the engine's lex takes just the document and the range, so it is
  // not told the style before start.
  void SCI_METHOD Lex(Sci_PositionU start, Sci_Position length, int, Scintilla::IDocument* doc) override {
    ComponentLexDocument d(doc);
    engine.lex(d, static_cast<int64_t>(start), length);
  }
  // Folding happens while colouring.
  void SCI_METHOD Fold(Sci_PositionU, Sci_Position, int, Scintilla::IDocument*) override {}
};

}  // namespace

const Lexilla::LexerModule& user_lexer_module() {
  static const Lexilla::LexerModule module(kUserLexerId, LexerUser::make, "user", kOwnLexerWordLists);
  return module;
}

}  // namespace pellucor
