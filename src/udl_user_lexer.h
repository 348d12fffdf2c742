// The lexer "user": colours and folds a document in a user-defined language
// from the userDefine.* properties and fifteen keyword sets (see
// user_language.h for how a definition becomes them).
//
// One UserLexer belongs to one document: the editor component creates a lexer
// instance per document and frees it with the document, so the parsed token
// lists and the nesting history live in the instance and cannot be confused
// between documents.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/udl_lex.h"
#include "src/user_language.h"

namespace pellucor {

inline constexpr int kUdlKeywordSets = 15;
inline constexpr int kUdlNeutralStyle = 24;

struct UdlNestingRecord {
  int64_t pos = 0;
  int level = 0;
  int group = -1;
  int state = 0;
  int kind = 0;  // 0 open, 1 close
};

using UdlGroup = std::vector<std::string>;

// A list of groups of alternatives, with the first bytes any alternative can
// start with (both cases) for a quick refusal.
struct UdlTokenList {
  std::vector<UdlGroup> groups;
  std::bitset<256> first;
  void index();
};

struct UdlTokenLists {
  UdlTokenList line_open, line_continue, line_close, block_open, block_close;
  std::array<UdlTokenList, 8> delim_open, delim_escape, delim_close;
  UdlTokenList operators1, folders_open, folders_middle, folders_close;
  std::vector<std::string> prefix1, prefix2, suffix1, suffix2, extras1, extras2, range;
  std::vector<std::string> neg_prefix1, neg_prefix2, neg_extras2;
};

// Splits a tagged list ("00// 01 02((EOL))") into groups for one tag.
UdlTokenList udl_tagged_list(std::string_view text, std::string_view tag, size_t min_groups);
// One group of alternatives from a whole property text.
UdlTokenList udl_group_list(std::string_view text);

class UserLexer {
 public:
  bool set_property(std::string_view key, std::string_view value) { return props_.set(key, value); }
  const std::string& property(std::string_view key) const { return props_.get(key); }
  // True when the set changed.
  bool set_keywords(int set, std::string_view text);

  // Styles [start, start + length) and writes fold levels; restarts at a line
  // start with the state rebuilt from the nesting history.
  void lex(LexDocument& doc, int64_t start, int64_t length);

  const UdlTokenLists& token_lists() const { return lists_; }
  const std::vector<UdlNestingRecord>& nesting_records() const { return records_; }
  const LexWordList& keyword_set(int n) const { return keywords_[static_cast<size_t>(n)]; }

 private:
  friend class UdlScan;
  void rebuild_lists();

  LexProperties props_;
  std::array<LexWordList, kUdlKeywordSets> keywords_;
  std::array<std::string, kUdlKeywordSets> keyword_texts_;
  // For each byte, the keyword sets (bit n for set n) holding a word that starts with it.
  std::array<uint16_t, 256> keyword_sets_by_first_{};
  UdlTokenLists lists_;
  std::vector<UdlNestingRecord> records_;
};

// Gives the lexer the properties and keyword sets of a definition, as a view
// does when the language is applied (for tests, the probe and benchmarks).
void configure_user_lexer(UserLexer& lexer, const UserLanguage& lang);

}  // namespace pellucor
