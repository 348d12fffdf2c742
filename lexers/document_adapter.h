// Presents the editor component's document to our lexers (src/udl_lex.h).
#pragma once

#include "ILexer.h"
#include "src/udl_lex.h"

namespace pellucor {

// Holds the document without owning it, so an adapter must not outlive the styling call it was
// made for. Positions, lines and levels pass through unchanged.
class ComponentLexDocument : public LexDocument {
 public:
  explicit ComponentLexDocument(Scintilla::IDocument* doc) : doc_(doc) {}
  int64_t length() const override { return doc_->Length(); }
  void get_chars(char* out, int64_t pos, int64_t n) const override { doc_->GetCharRange(out, pos, n); }
  // StyleAt returns a char, which may be signed; without the cast a style of 200 would then come
  // out as -56.
  int style_at(int64_t pos) const override { return static_cast<unsigned char>(doc_->StyleAt(pos)); }
  int64_t line_of(int64_t pos) const override { return doc_->LineFromPosition(pos); }
  int64_t line_start(int64_t line) const override { return doc_->LineStart(line); }
  int level(int64_t line) const override { return doc_->GetLevel(line); }
  void set_level(int64_t line, int level) override { doc_->SetLevel(line, level); }
  void start_styling(int64_t pos) override { doc_->StartStyling(pos); }
  void set_styles(int64_t n, const char* styles) override { doc_->SetStyles(n, styles); }

 private:
  Scintilla::IDocument* doc_;
};

}  // namespace pellucor
