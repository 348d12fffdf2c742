// The lexer "objc" (C and Objective-C) in Lexilla's catalogue.
#include "lexers/own_lexer.h"
#include "lexers/register.h"
#include "src/udl_objc_lexer.h"

namespace pellucor {

namespace {

class LexerObjc : public OwnLexer<ObjcLexer> {
 public:
  LexerObjc() : OwnLexer("objc", kObjcLexerId) {}
  static Scintilla::ILexer5* make() { return new LexerObjc(); }

  void SCI_METHOD Lex(Sci_PositionU start, Sci_Position length, int init_style, Scintilla::IDocument* doc) override {
    ComponentLexDocument d(doc);
    engine.lex(d, static_cast<int64_t>(start), length, init_style);
  }
  // The adapter lives only for this call, while the engine keeps its properties and keywords
  // between calls. The initial style is ignored, as the engine's fold takes none.
  void SCI_METHOD Fold(Sci_PositionU start, Sci_Position length, int, Scintilla::IDocument* doc) override {
    ComponentLexDocument d(doc);
    engine.fold(d, static_cast<int64_t>(start), length);
  }
};

}  // namespace

const Lexilla::LexerModule& objc_lexer_module() {
  // Built on the first call and kept until exit, so the reference handed to the catalogue stays
  // valid.
  static const Lexilla::LexerModule module(kObjcLexerId, LexerObjc::make, "objc", kOwnLexerWordLists);
  return module;
}

}  // namespace pellucor
