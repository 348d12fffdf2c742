// The lexer "objc": colours C and Objective-C source with a character-driven
// state machine and folds it from the styles already assigned.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "src/udl_lex.h"

namespace pellucor {

// Styles written by the lexer.
enum ObjcStyle : int {
  kObjcDefault = 0,
  kObjcComment = 1,
  kObjcCommentLine = 2,
  kObjcCommentDoc = 3,
  kObjcNumber = 4,
  kObjcWord = 5,
  kObjcString = 6,
  kObjcCharacter = 7,
  kObjcUuid = 8,
  kObjcPreprocessor = 9,
  kObjcOperator = 10,
  kObjcIdentifier = 11,
  kObjcStringEol = 12,
  kObjcVerbatim = 13,
  kObjcRegex = 14,
  kObjcCommentLineDoc = 15,
  kObjcWord2 = 16,
  kObjcDocKeyword = 17,
  kObjcDocKeywordError = 18,
  kObjcDirective = 20,
  kObjcQualifier = 21,
};

inline constexpr int kObjcKeywordSets = 5;

class ObjcLexer {
 public:
  bool set_property(std::string_view key, std::string_view value) { return props_.set(key, value); }
  const std::string& property(std::string_view key) const { return props_.get(key); }
  bool set_keywords(int set, std::string_view text);

  void lex(LexDocument& doc, int64_t start, int64_t length, int init_style);
  // Does nothing unless the property "fold" is on.
  void fold(LexDocument& doc, int64_t start, int64_t length);

 private:
  LexProperties props_;
  std::array<LexWordList, kObjcKeywordSets> keywords_;
  std::array<std::string, kObjcKeywordSets> texts_;
};

}  // namespace pellucor
