// The Lexilla side of our own lexers: an ILexer5 that forwards properties,
// keyword sets and styling calls to a lexer engine of src/.
#pragma once

#include <cassert>
#include <string>
#include <string_view>

#include "ILexer.h"
#include "Scintilla.h"
#include "PropSetSimple.h"
#include "WordList.h"
#include "LexAccessor.h"
#include "Accessor.h"
#include "LexerModule.h"
#include "DefaultLexer.h"
#include "lexers/document_adapter.h"

namespace pellucor {

// Word-list descriptions shared by both lexers.
extern const char* const kOwnLexerWordLists[];

// Engine: set_property(key, value) -> bool changed, property(key),
// set_keywords(n, text) -> bool changed, and the styling calls made by Derived.
template <class Engine>
class OwnLexer : public Lexilla::DefaultLexer {
 public:
  OwnLexer(const char* name, int id) : DefaultLexer(name, id) {}

  Sci_Position SCI_METHOD PropertySet(const char* key, const char* val) override {
    return engine.set_property(key ? key : "", val ? val : "") ? 0 : -1;
  }
  const char* SCI_METHOD PropertyGet(const char* key) override { return engine.property(key ? key : "").c_str(); }
  const char* SCI_METHOD DescribeWordListSets() override {
    static const std::string joined = [] {
      std::string s;
      for (int i = 0; kOwnLexerWordLists[i]; ++i) s += (i ? "\n" : "") + std::string(kOwnLexerWordLists[i]);
      return s;
    }();
    return joined.c_str();
  }
  Sci_Position SCI_METHOD WordListSet(int n, const char* wl) override {
    return engine.set_keywords(n, wl ? wl : "") ? 0 : -1;
  }

 protected:
  Engine engine;
};

}  // namespace pellucor
