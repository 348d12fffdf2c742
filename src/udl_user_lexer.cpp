/*
 * Colours text and sets fold levels for a language given as properties and keyword lists.
 * configure_user_lexer loads a definition into a UserLexer; lex then makes a UdlScan for the call,
 * which moves between neutral white space, a word of code and nested regions such as comments or
 * delimiters. Steps colour the text pending behind the scan position before taking a token, and
 * end_line turns the gathered levels into a line's fold level. The lexer keeps the parsed lists
 * and nesting records between calls, and restart reopens regions from those records. Token lists
 * are parsed only in a call starting at 0, so changed list properties need one.
 */
#include "src/udl_user_lexer.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace pellucor {

namespace {

// The union of the bits in kSetRoles: bits 10 to 23 and bit 25. In code every keyword set is
// therefore tried, while a region tries those its nesting mask allows.
constexpr uint32_t kCodeMask = 0x2FFFC00;
constexpr uint32_t kNumbersBit = 0x4000000;
// The three bits of the sets with style 15 in kSetRoles. read_settings adds them to both comment
// masks, so these folders work in comments whatever the nesting settings say.
constexpr uint32_t kFoldersInComment = 0xE00000;
// Opener bits share the mask with the keyword sets: bits 0 to 7 stand for the eight delimiters, so
// these start at bit 8.
constexpr uint32_t kBlockOpenerBit = 0x100;
constexpr uint32_t kLineOpenerBit = 0x200;
constexpr uint32_t kOperators1Bit = 0x1000000;
// Kept in the stored level of a comment line, so that a later call can learn from the document,
// through restart, which lines the last pass took as comments.
constexpr int kCommentMark = 0x8000;

enum class FoldRole { none, open, middle, close };

// How a match in one keyword set is treated: the bit a mask must hold for the set to be tried, the
// style it gets and what it does to the fold level.
struct KeywordSetRole {
  uint32_t bit;
  int style;
  FoldRole role;
};

// Indexed by keyword set number. match_keyword tries lower numbers first, so a word present in two
// permitted sets takes the style of the earlier row.
constexpr KeywordSetRole kSetRoles[kUdlKeywordSets] = {
    {0x2000000, 12, FoldRole::none},  {0x40000, 14, FoldRole::open},  {0x80000, 14, FoldRole::middle},
    {0x100000, 14, FoldRole::close},  {0x200000, 15, FoldRole::open}, {0x400000, 15, FoldRole::middle},
    {0x800000, 15, FoldRole::close},  {0x400, 4, FoldRole::none},     {0x800, 5, FoldRole::none},
    {0x1000, 6, FoldRole::none},      {0x2000, 7, FoldRole::none},    {0x4000, 8, FoldRole::none},
    {0x8000, 9, FoldRole::none},      {0x10000, 10, FoldRole::none},  {0x20000, 11, FoldRole::none},
};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Bytes 1 to 32 count as white space, so control characters separate words too, but a zero byte
// does not. build_tables builds its white set over the same range; the two must agree.
bool is_ws(char c) {
  auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// The pieces are views into s, so the text must outlive them. Runs of spaces yield no empty
// pieces.
std::vector<std::string_view> split_on_spaces(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    // Trailing spaces leave i and j both at the end, which would otherwise add an empty piece.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// "((a b EOL))" -> a, b, CR LF, LF, CR; anything else is one literal alternative.
UdlGroup group_split(std::string_view piece, bool whole_is_list) {
  UdlGroup g;
  bool bracketed = piece.substr(0, 2) == "((";
  if (bracketed) {
    piece.remove_prefix(2);
    // The closing brackets are optional: a group whose text ran out before them still gives its
    // words.
    if (piece.size() >= 2 && piece.substr(piece.size() - 2) == "))") piece.remove_suffix(2);
  }
  if (!bracketed && !whole_is_list) {
    if (!piece.empty()) g.emplace_back(piece);
    return g;
  }
  for (auto word : split_on_spaces(piece)) {
    if (word == "EOL") {
      // CR LF has to come before the single CR, because match_group takes the first alternative
      // that fits and would otherwise consume half of the line end.
      g.emplace_back("\r\n");
      g.emplace_back("\n");
      g.emplace_back("\r");
    } else {
      g.emplace_back(word);
    }
  }
  return g;
}

// Puts `before` in front of each word: "a b" with "-" gives "-a" and "-b".
std::vector<std::string> word_list(std::string_view text, std::string_view before = {}) {
  std::vector<std::string> out;
  for (auto w : split_on_spaces(text)) out.push_back(std::string(before) + std::string(w));
  return out;
}

}  // namespace

// Notes the first byte of each alternative in both cases, so the filter stays valid whether or not
// case is ignored; the exact comparison comes later. It must run after groups change, since
// match_list rejects a position on this set alone.
void UdlTokenList::index() {
  first.reset();
  for (const auto& g : groups)
    for (const auto& alt : g)
      if (!alt.empty()) {
        first.set(static_cast<unsigned char>(lower(alt[0])));
        first.set(static_cast<unsigned char>(upper(alt[0])));
      }
}

// Picks the entries whose first two characters are `tag`. With "00// 02((EOL))", tag "00" gives
// one group holding "//" and tag "02" one group holding the three line ends. The result is padded
// with empty groups up to min_groups, so a closer list can be indexed by its opener's group
// number.
UdlTokenList udl_tagged_list(std::string_view text, std::string_view tag, size_t min_groups) {
  UdlTokenList list;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    // One entry: up to a space outside a bracketed group.
    size_t j = i;
    // Brackets follow the two tag characters, so they sit at offset 2, and the spaces inside them
    // do not end the entry. Without a closing pair the entry takes the rest of the text.
    if (i + 4 <= text.size() && text.substr(i + 2, 2) == "((") {
      size_t close = text.find("))", i + 4);
      j = close == std::string_view::npos ? text.size() : close + 2;
    }
    while (j < text.size() && text[j] != ' ') ++j;
    std::string_view entry = text.substr(i, j - i);
    // An entry that is nothing but its tag adds no group.
    if (entry.size() > 2 && entry.substr(0, 2) == tag) {
      UdlGroup g = group_split(entry.substr(2), false);
      if (!g.empty()) list.groups.push_back(std::move(g));
    }
    i = j;
  }
  while (list.groups.size() < min_groups) list.groups.emplace_back();
  list.index();
  return list;
}

// Treats the whole text as alternatives of a single group, for lists where it does not matter
// which token matched. Empty text gives no group at all.
UdlTokenList udl_group_list(std::string_view text) {
  UdlTokenList list;
  UdlGroup g = group_split(text, true);
  if (!g.empty()) list.groups.push_back(std::move(g));
  list.index();
  return list;
}

// Returns true when the stored text changed; an unknown set number or the same text gives false
// and leaves everything as it was.
bool UserLexer::set_keywords(int set, std::string_view text) {
  if (set < 0 || set >= kUdlKeywordSets) return false;
  auto& stored = keyword_texts_[static_cast<size_t>(set)];
  if (stored == text) return false;
  stored = std::string(text);
  keywords_[static_cast<size_t>(set)].set(text);
  // A first byte can be shared by several sets, so the whole table is rebuilt from all of them
  // rather than patched for one. Bit n stands for set n, and fifteen sets fit in the 16 bits.
  keyword_sets_by_first_.fill(0);
  for (size_t n = 0; n < keywords_.size(); ++n)
    for (const auto& w : keywords_[n].words())
      if (!w.empty()) keyword_sets_by_first_[static_cast<unsigned char>(w[0])] |= static_cast<uint16_t>(1u << n);
  return true;
}

// Parses the token and number lists out of the properties. UdlScan keeps pointers into lists_, so
// its build_tables has to follow this call.
void UserLexer::rebuild_lists() {
  // The bytes 0x0B and 0x08 inside a keyword stand for white space between its parts, see
  // match_keyword.
  bool multi_part = false;
  for (const auto& set : keywords_)
    for (const auto& w : set.words())
      if (w.find_first_of("\x0B\x08") != std::string::npos) multi_part = true;
  // match_keyword returns the first word that fits, so the order within a set decides between a
  // keyword and a longer one that begins the same way.
  if (multi_part)
    for (auto& set : keywords_) set.longest_first();

  const std::string& comments = props_.get("userDefine.comments");
  const std::string& delimiters = props_.get("userDefine.delimiters");
  UdlTokenLists& l = lists_;
  l.line_open = udl_tagged_list(comments, "00", 0);
  // The number of the group that opened a comment also selects its continuation and closer, so
  // those lists are padded to at least as many groups.
  size_t line_groups = l.line_open.groups.size();
  l.line_continue = udl_tagged_list(comments, "01", line_groups);
  l.line_close = udl_tagged_list(comments, "02", line_groups);
  l.block_open = udl_tagged_list(comments, "03", 0);
  l.block_close = udl_tagged_list(comments, "04", l.block_open.groups.size());
  for (int d = 0; d < 8; ++d) {
    // Delimiter d owns three consecutive two-digit tags for opener, escape and closer: d = 3 gives
    // "09", "10" and "11", and d = 7 ends at "23".
    auto tag = [&](int k) {
      char t[3] = {static_cast<char>('0' + (3 * d + k) / 10), static_cast<char>('0' + (3 * d + k) % 10), 0};
      return std::string(t);
    };
    l.delim_open[d] = udl_tagged_list(delimiters, tag(0), 0);
    size_t n = l.delim_open[d].groups.size();
    l.delim_escape[d] = udl_tagged_list(delimiters, tag(1), n);
    l.delim_close[d] = udl_tagged_list(delimiters, tag(2), n);
  }
  l.operators1 = udl_group_list(props_.get("userDefine.operators1"));
  l.folders_open = udl_group_list(props_.get("userDefine.foldersInCode1Open"));
  l.folders_middle = udl_group_list(props_.get("userDefine.foldersInCode1Middle"));
  l.folders_close = udl_group_list(props_.get("userDefine.foldersInCode1Close"));
  l.prefix1 = word_list(props_.get("userDefine.numberPrefix1"));
  l.prefix2 = word_list(props_.get("userDefine.numberPrefix2"));
  l.suffix1 = word_list(props_.get("userDefine.numberSuffix1"));
  l.suffix2 = word_list(props_.get("userDefine.numberSuffix2"));
  l.extras1 = word_list(props_.get("userDefine.numberExtras1"));
  l.extras2 = word_list(props_.get("userDefine.numberExtras2"));
  l.range = word_list(props_.get("userDefine.numberRange"));
  // The same words with a minus sign in front. read_number switches to these lists when the number
  // begins with '-', so the sign and the prefix are matched as one piece.
  l.neg_prefix1 = word_list(props_.get("userDefine.numberPrefix1"), "-");
  l.neg_prefix2 = word_list(props_.get("userDefine.numberPrefix2"), "-");
  l.neg_extras2 = word_list(props_.get("userDefine.numberExtras2"), "-");
}

// ---------------------------------------------------------------------------
// One colouring call.

class UdlScan {
 public:
  // Holds references into the lexer, its lists included, so a scan must not outlive the lexer it
  // was made for.
  UdlScan(UserLexer& lexer, LexDocument& doc) : lx_(lexer), acc_(doc), l_(lexer.lists_) {}

  void run(int64_t start, int64_t length);

 private:
  using FirstBytes = std::bitset<256>;
  // Token lists tried together, with the bytes any of them (all, or only the
  // first twelve the number recogniser looks at) can start with.
  struct StopList {
    // Pointers into the lexer's lists, valid until those are parsed again. The order of add calls
    // matters, because the number recogniser stops at the first twelve.
    std::vector<const UdlTokenList*> lists;
    FirstBytes first_all, first_12;
    void add(const UdlTokenList* l) {
      lists.push_back(l);
      first_all |= l->first;
      if (lists.size() <= 12) first_12 |= l->first;
    }
  };
  // A token that can start inside a region when the region's mask holds `bit`.
  struct Opener {
    const UdlTokenList* list;
    int style;
    uint32_t bit;
  };
  // A set of -1 means no match. `len` is how far the match reaches beyond pos_, not the length of
  // the keyword.
  struct KeywordMatch {
    int set = -1;
    int64_t len = 0;
  };
  // What the current line has shown so far for comment folding. A line counts as a comment line
  // when it ends in `comment`.
  enum class Status { undecided, comment, non_comment };

  // Reads and comparisons. Past the end of the range every byte is a space.
  char at(int64_t p) { return p < end_ ? acc_.at(p) : ' '; }
  char cur() { return at(pos_); }
  bool eq(char a, char b) const { return case_ ? lower(a) == lower(b) : a == b; }
  bool match_text(int64_t p, std::string_view s) {
    for (size_t k = 0; k < s.size(); ++k)
      if (!eq(at(p + static_cast<int64_t>(k)), s[k])) return false;
    return true;
  }
  // The first fitting alternative wins, not the longest. Zero means no match, which is why empty
  // alternatives are passed over.
  int64_t match_group(const UdlGroup& g, int64_t p) {
    for (const auto& alt : g)
      if (!alt.empty() && match_text(p, alt)) return static_cast<int64_t>(alt.size());
    return 0;
  }
  // First alternative of the list matching at p: its length and group.
  int64_t match_list(const UdlTokenList& list, int64_t p, int* group) {
    // Rejects most positions with one lookup. The set holds both cases of a letter, so it cannot
    // hide a match when case is ignored.
    if (!list.first[static_cast<unsigned char>(at(p))]) return 0;
    for (size_t g = 0; g < list.groups.size(); ++g)
      if (int64_t n = match_group(list.groups[g], p)) {
        if (group) *group = static_cast<int>(g);
        return n;
      }
    return 0;
  }
  // Tries the one group a region was opened with, so an opener is closed by its own partner and
  // not by that of another group. A group of -1, or one past the list, matches nothing.
  int64_t match_in_group(const UdlTokenList& list, int group, int64_t p) {
    if (group < 0 || group >= static_cast<int>(list.groups.size())) return 0;
    return match_group(list.groups[static_cast<size_t>(group)], p);
  }
  int64_t match_words(const std::vector<std::string>& words, int64_t p) {
    for (const auto& w : words)
      if (!w.empty() && match_text(p, w)) return static_cast<int64_t>(w.size());
    return 0;
  }
  // `count` limits how many lists are tried; the first-byte set has to cover at least those lists,
  // hence the choice between the two.
  bool stop_matches(const StopList& stops, size_t count, int64_t p) {
    if (!(count <= 12 ? stops.first_12 : stops.first_all)[static_cast<unsigned char>(at(p))]) return false;
    for (size_t k = 0; k < stops.lists.size() && k < count; ++k)
      if (match_list(*stops.lists[k], p, nullptr)) return true;
    return false;
  }
  bool may_start(const FirstBytes& first) { return first[static_cast<unsigned char>(cur())]; }

  void read_settings();
  void build_tables();
  void restart(int64_t& start, int64_t& length);
  void step(bool at_end);
  void neutral_step(bool at_end);
  void word_step(bool at_end);
  void region_step(bool at_end);
  bool line_comment_allowed() const;
  void open_region(int style, int group, int64_t len);
  void pop_region();
  uint32_t region_mask(int state) const;
  const StopList& region_stops(int state) const { return region_stops_[static_cast<size_t>(state)]; }
  bool keyword_check(uint32_t mask);
  KeywordMatch match_keyword(uint32_t mask);
  // A number at p: its length. Bytes outside number_first_ never start one.
  bool match_number(int64_t p, const StopList& stops, int64_t* len) {
    return number_first_[static_cast<unsigned char>(at(p))] && read_number(p, stops, len);
  }
  bool read_number(int64_t p, const StopList& stops, int64_t* len);
  void apply_role(FoldRole role);
  void end_line();
  void set_line(int64_t line);
  void set_previous_next_level(int next);
  // Packs the level after the line into the high 16 bits and the lowest level within it into the
  // low 16: 0x401 and 0x400 give 0x04010400. Clamping keeps a surplus of closers from going
  // negative and spilling into the other half.
  int compose(int next, int lowest) const {
    next = std::clamp(next, 0, 0xFFFF);
    lowest = std::clamp(lowest, 0, 0xFFFF);
    return (next << 16) | lowest;
  }

  UserLexer& lx_;
  LexAccess acc_;
  const UdlTokenLists& l_;
  // Exclusive end of the range being coloured. Reads at or past it give a space, which ends a
  // pending word or number there.
  int64_t end_ = 0;

  bool case_ = false, fold_comments_ = false, fold_compact_ = false;
  // Where a line comment may open, see line_comment_allowed.
  int64_t pure_lc_ = 0;
  int64_t decimal_ = 0;  // the decimal separator: 0 ".", 1 ",", 2 either
  bool is_separator(char c) const { return decimal_ == 1 ? c == ',' : decimal_ == 2 ? (c == '.' || c == ',') : c == '.'; }
  // By keyword set: whether a word that merely begins with a keyword counts as that keyword.
  // Entries 0 to 6 stay false.
  std::array<bool, kUdlKeywordSets> prefix_{};
  uint32_t nest_block_ = 0, nest_line_ = 0;
  std::array<uint32_t, 8> nest_delim_{};

  StopList code_stops_;
  std::vector<Opener> openers_;
  // Indexed by the region's style. Just 1, 2 and 16 to 23 are filled; the other places stay empty.
  std::array<StopList, 25> region_stops_;
  FirstBytes code_first_;                    // any token of code can start here
  FirstBytes number_first_;                  // a number can start here
  // Where a run of plain bytes ends: in a word (white space or a token's
  // first byte), in each region (white space, the region's region_first_ and,
  // where numbers nest, number_first_), and in neutral white space (anything
  // but white space, and line ends).
  FirstBytes code_stop_, neutral_stop_;
  std::array<FirstBytes, 25> region_stop_;
  std::array<FirstBytes, 25> region_first_;  // any escape, closer or opener of the region

  // The next byte to look at. The text from the end of styling up to here is pending: it has been
  // scanned, but its colour is not settled.
  int64_t pos_ = 0;
  // kUdlNeutralStyle between words, 0 inside a word of code, otherwise the style of the innermost
  // open region.
  int state_ = kUdlNeutralStyle;
  // The group of the opener list that began the current region, or -1 outside regions. It selects
  // the escape, continuation and closer.
  int group_ = -1;
  int level_ = 0;
  // The regions open at pos_, innermost last. records_ holds openings and closings in position
  // order and lives in the lexer, so it outlasts the scan.
  std::vector<UdlNestingRecord> stack_;
  std::vector<UdlNestingRecord>& records_ = lx_.records_;

  // next_line_start_ is INT64_MAX on the last line, which keeps the loop in run from ending that
  // line early.
  int64_t line_ = 0, line_begin_ = 0, next_line_start_ = 0, last_line_ = 0;
  // The fold level at the start of the line, the level that follows it, and the lowest point
  // within it that an opener or middle folder marked.
  int start_level_ = kFoldBase, next_level_ = kFoldBase, lowest_level_ = kFoldBase;
  // Whether the line has shown a byte other than white space yet.
  bool visible_ = false;
  Status status_ = Status::undecided;
  bool in_block_ = false, prev_comment_ = false, in_fold_ = false;
  bool first_after_restart_ = false;
  std::array<bool, 3> marks_{};  // restart line, the line before, two lines before
};

void UdlScan::read_settings() {
  const LexProperties& p = lx_.props_;
  fold_comments_ = p.get_int("userDefine.allowFoldOfComments") != 0;
  case_ = p.get_int("userDefine.isCaseIgnored") != 0;
  fold_compact_ = p.get_int("userDefine.foldCompact") != 0;
  pure_lc_ = p.get_int("userDefine.forcePureLC");
  decimal_ = p.get_int("userDefine.decimalSeparator");
  // Properties 1 to 8 belong to sets 7 to 14.
  for (int n = 1; n <= 8; ++n) prefix_[static_cast<size_t>(6 + n)] = p.get_int("userDefine.prefixKeywords" + std::to_string(n)) != 0;
  auto nesting = [&p](int n) {
    char key[32];
    // The number is padded to two digits, as in "userDefine.nesting.01". Comments use 01 and 02,
    // the delimiters 16 to 23.
    std::snprintf(key, sizeof key, "userDefine.nesting.%02d", n);
    return static_cast<uint32_t>(p.get_int(key));
  };
  nest_block_ = nesting(1) | kFoldersInComment;
  nest_line_ = nesting(2) | kFoldersInComment;
  for (int d = 0; d < 8; ++d) nest_delim_[static_cast<size_t>(d)] = nesting(16 + d);
}

// Derives the lookup tables from the lists and settings. It relies on read_settings having filled
// the nesting masks and on the lists being final.
void UdlScan::build_tables() {
  code_stops_ = StopList();
  for (const UdlTokenList* l : {&l_.operators1, &l_.line_open, &l_.line_continue, &l_.line_close, &l_.block_open,
                                &l_.block_close, &l_.folders_open, &l_.folders_middle, &l_.folders_close})
    code_stops_.add(l);
  // Nine lists come before these, so a number in code stops at the closers of the first three
  // delimiters (9 + 3 = 12), while a multi-part keyword looks at all seventeen lists.
  for (const auto& c : l_.delim_close) code_stops_.add(&c);
  openers_.clear();
  // region_step tries openers in this order, so a delimiter wins over a comment or an operator
  // that starts with the same text.
  for (int d = 0; d < 8; ++d) openers_.push_back({&l_.delim_open[static_cast<size_t>(d)], 16 + d, 1u << d});
  openers_.push_back({&l_.block_open, 1, kBlockOpenerBit});
  openers_.push_back({&l_.line_open, 2, kLineOpenerBit});
  openers_.push_back({&l_.operators1, 12, kOperators1Bit});
  auto merge = [](FirstBytes& into, const UdlTokenList& l) { into |= l.first; };
  FirstBytes white;
  for (int b = 1; b <= 32; ++b) white.set(static_cast<size_t>(b));
  number_first_.reset();
  // Both separators are included whatever the setting; read_number makes the exact check. The
  // negated word lists need no entry of their own, as they begin with '-'.
  for (char c : std::string_view("0123456789+-.,")) number_first_.set(static_cast<unsigned char>(c));
  for (const auto* words : {&l_.prefix1, &l_.prefix2, &l_.extras2})
    for (const std::string& w : *words)
      if (!w.empty()) {
        number_first_.set(static_cast<unsigned char>(lower(w[0])));
        number_first_.set(static_cast<unsigned char>(upper(w[0])));
      }
  code_first_.reset();
  for (const auto& o : openers_) merge(code_first_, *o.list);
  for (const UdlTokenList* l : {&l_.folders_open, &l_.folders_middle, &l_.folders_close}) merge(code_first_, *l);
  for (int state : {1, 2, 16, 17, 18, 19, 20, 21, 22, 23}) {
    StopList& s = region_stops_[static_cast<size_t>(state)];
    FirstBytes& first = region_first_[static_cast<size_t>(state)];
    s = StopList();
    first.reset();
    if (state == 1) s.add(&l_.block_close);
    else if (state >= 16) s.add(&l_.delim_close[static_cast<size_t>(state - 16)]);
    // Line closers and escapes are not in the stop list, yet their bytes must be here, or
    // region_step would skip past them as plain text.
    if (state == 2) merge(first, l_.line_close);
    if (state >= 16) merge(first, l_.delim_escape[static_cast<size_t>(state - 16)]);
    uint32_t mask = region_mask(state);
    for (const auto& o : openers_)
      if (mask & o.bit) s.add(o.list);
    for (const auto* l : s.lists) merge(first, *l);
    region_stop_[static_cast<size_t>(state)] = white | first | ((mask & kNumbersBit) ? number_first_ : FirstBytes());
  }
  code_stop_ = white | code_first_;
  // Line ends stay stops although they are white space, so one skip crosses at most one line end
  // and blank lines are finished one at a time.
  neutral_stop_ = ~white;
  neutral_stop_.set('\r');
  neutral_stop_.set('\n');
}

uint32_t UdlScan::region_mask(int state) const {
  if (state == 1) return nest_block_;
  if (state == 2) return nest_line_;
  if (state >= 16 && state <= 23) return nest_delim_[static_cast<size_t>(state - 16)];
  return 0;
}

// Moves the start back to a place where the state can be known, then rebuilds that state from the
// records before it.
void UdlScan::restart(int64_t& start, int64_t& length) {
  int64_t s = start;
  int t = acc_.style_at(s - 1);
  // These are the keyword styles. A keyword of several parts can run over a line end, so the run
  // of that style is walked back to its beginning before the line start is taken.
  if ((t >= 4 && t <= 11) || t == 14 || t == 15)
    while (s > 0 && acc_.style_at(s - 1) == t) --s;
  s = acc_.line_start(acc_.line_of(s));
  // Keeps the end where it was: start 120 and length 30 with a line start at 100 become 100 and
  // 50, both ending at 150.
  length += start - s;
  start = s;
  if (s == 0) {
    records_.clear();
    return;
  }
  // Records are kept in position order.
  records_.erase(std::lower_bound(records_.begin(), records_.end(), s,
                                  [](const UdlNestingRecord& r, int64_t p) { return r.pos < p; }),
                 records_.end());
  // A record of level 1 opens or closes an outermost region, so nothing before the last such
  // record can still be open. Replaying from there is enough.
  size_t from = 0;
  for (size_t k = records_.size(); k-- > 0;)
    if (records_[k].level <= 1) {
      from = k;
      break;
    }
  for (size_t k = from; k < records_.size(); ++k) {
    const auto& r = records_[k];
    // Kind 0 is an opening and kind 1 a closing. A closing takes the top region off when level,
    // group and state agree; one with no partner in the replay, such as a first record that
    // closes, is ignored.
    if (r.kind == 0) stack_.push_back(r);
    else if (!stack_.empty() && stack_.back().kind == 0 && stack_.back().level == r.level &&
             stack_.back().group == r.group && stack_.back().state == r.state)
      stack_.pop_back();
  }
  if (!stack_.empty()) {
    state_ = stack_.back().state;
    group_ = stack_.back().group;
    level_ = stack_.back().level;
  }
  for (const auto& r : stack_) {
    if (r.state == 1) in_block_ = true;
  }
  int64_t line = acc_.line_of(s);
  // Read now, before end_line overwrites these levels with the results of this pass.
  for (int k = 0; k < 3; ++k) marks_[static_cast<size_t>(k)] = line - k >= 0 && (acc_.level(line - k) & kCommentMark);
  first_after_restart_ = true;
}

void UdlScan::set_previous_next_level(int next) {
  if (line_ == 0) return;
  int old = acc_.level(line_ - 1);
  int level = compose(next, 0) | (old & (kFoldNumberMask | kFoldWhite | kCommentMark));
  if ((old & kFoldNumberMask) < next) level |= kFoldHeader;
  acc_.set_level(line_ - 1, level);
}

void UdlScan::set_line(int64_t line) {
  line_ = line;
  line_begin_ = acc_.line_start(line);
  next_line_start_ = line < last_line_ ? acc_.line_start(line + 1) : INT64_MAX;
}

// Settings come first, then the lists, then the tables built from both. Only after that can
// restart choose the true starting point.
void UdlScan::run(int64_t start, int64_t length) {
  read_settings();
  if (start == 0) lx_.rebuild_lists();
  build_tables();
  if (start > 0) restart(start, length);
  else records_.clear();
  end_ = std::min(start + length, acc_.length());
  last_line_ = acc_.line_of(acc_.length());
  set_line(acc_.line_of(start));
  // The high half of the previous line's level is the level that follows it, which is where this
  // line begins.
  start_level_ = line_ > 0 ? (acc_.level(line_ - 1) >> 16) & 0xFFFF : kFoldBase;
  next_level_ = lowest_level_ = start_level_;
  if (fold_comments_) {
    bool in_line_comment = false;
    for (const auto& r : stack_) in_line_comment |= r.state == 2;
    // A line that begins inside an open comment is a comment line before its first byte is read.
    status_ = (in_block_ || in_line_comment) ? Status::comment : Status::undecided;
  }
  acc_.start_styling(start);
  pos_ = start;
  while (true) {
    // One more step is made at the end, without moving past it, so that a keyword touching the end
    // of the range is still recognised.
    bool at_end = pos_ >= end_;
    char ch = cur();
    int64_t before = pos_;
    step(at_end);
    if (at_end) break;
    // A step that switched state without moving looks at the same byte again.
    if (pos_ == before) continue;
    // Outside comments, a visible byte that leaves the scan in another region, such as a
    // delimiter, means the line holds code.
    if (fold_comments_ && !in_block_ && status_ == Status::undecided && state_ != 0 && state_ != 2 &&
        state_ != kUdlNeutralStyle && !is_ws(ch))
      status_ = Status::non_comment;
    if (!is_ws(ch)) visible_ = true;
    while (pos_ >= next_line_start_) end_line();
  }
  acc_.colour_to(end_, state_);
  // The last line has no following line to trigger end_line, so its level is set here, and just
  // when the range reaches the end of the document.
  if (end_ >= acc_.length()) end_line();
  acc_.flush();
}

void UdlScan::step(bool at_end) {
  if (state_ == kUdlNeutralStyle) neutral_step(at_end);
  else if (state_ == 0) word_step(at_end);
  else region_step(at_end);
}

void UdlScan::neutral_step(bool at_end) {
  if (at_end) return;
  char ch = cur();
  if (is_ws(ch)) {
    // White space within the line is passed at once.
    pos_ = acc_.skip_until(pos_ + 1, end_, neutral_stop_);
    return;
  }
  int64_t len = 0;
  if (match_number(pos_, code_stops_, &len)) {
    acc_.colour_to(pos_, kUdlNeutralStyle);
    pos_ += len;
    acc_.colour_to(pos_, 3);
    // If something follows the number directly, as '+' in "12+", the scan goes on as in a word, so
    // the next byte is tested for a token.
    if (!is_ws(cur())) state_ = 0;
    return;
  }
  acc_.colour_to(pos_, kUdlNeutralStyle);
  // The word starts here: its first step is this one (the scan would look at
  // the same byte again in the word state).
  state_ = 0;
  // Called directly rather than left to the next round, as this step would otherwise end without
  // having moved.
  word_step(at_end);
}

// 0 allows a line comment anywhere, 1 at the first byte of the line, 2 after nothing but white
// space; other values forbid it. With 2, "  // x" opens a comment and "a // x" does not.
bool UdlScan::line_comment_allowed() const {
  switch (pure_lc_) {
    case 0: return true;
    case 1: return pos_ == line_begin_;
    case 2: return !visible_;
    default: return false;
  }
}

// Opens a region at pos_. Callers run keyword_check first, because the pending text is coloured
// here in the outer state and can no longer become a keyword.
void UdlScan::open_region(int style, int group, int64_t len) {
  ++level_;
  // Taken before pos_ moves, so the record marks the first byte of the opener and a restart at or
  // before it drops the opening.
  UdlNestingRecord r{pos_, level_, group, style, 0};
  records_.push_back(r);
  stack_.push_back(r);
  acc_.colour_to(pos_, state_);
  pos_ += len;
  acc_.colour_to(pos_, style);
  state_ = style;
  group_ = group;
  if (fold_comments_ && (style == 1 || style == 2)) {
    if (style == 1) in_block_ = true;
    if (status_ != Status::non_comment) status_ = Status::comment;
  }
}

// Returns to the enclosing region, or to neutral. The stack must not be empty, and the caller
// lowers level_ itself, after recording the closing with the old level.
void UdlScan::pop_region() {
  stack_.pop_back();
  state_ = stack_.empty() ? kUdlNeutralStyle : stack_.back().state;
  group_ = stack_.empty() ? -1 : stack_.back().group;
}

void UdlScan::word_step(bool at_end) {
  char ch = cur();
  if (is_ws(ch)) {
    // The word has ended. A keyword of several parts may continue through this white space: for
    // "end if" the scan stands at 3 and the match ends at 6. pos_ then already lies beyond, so it
    // is not advanced again.
    bool moved = keyword_check(kCodeMask);
    acc_.colour_to(pos_, 0);
    state_ = kUdlNeutralStyle;
    if (!moved && !at_end) ++pos_;
    return;
  }
  if (!may_start(code_first_)) {
    if (fold_comments_) status_ = Status::non_comment;
    // The rest of the word up to a byte that may start a token is passed at once.
    pos_ = acc_.skip_until(pos_ + 1, end_, code_stop_);
    return;
  }
  int group = 0;
  int64_t len = 0;
  if ((len = match_list(l_.block_open, pos_, &group))) {
    // Settles the word in front of the token first. If a keyword moved pos_, the token found here
    // may be part of it, so the step ends and the new position is examined afresh.
    if (keyword_check(kCodeMask)) return;
    open_region(1, group, len);
    return;
  }
  if (line_comment_allowed() && (len = match_list(l_.line_open, pos_, &group))) {
    if (keyword_check(kCodeMask)) return;
    open_region(2, group, len);
    return;
  }
  for (int d = 0; d < 8; ++d)
    if ((len = match_list(l_.delim_open[static_cast<size_t>(d)], pos_, &group))) {
      if (keyword_check(kCodeMask)) return;
      open_region(16 + d, group, len);
      return;
    }
  // Finishes a token that opens no region: pending text gets the word style, the token its own,
  // and the scan is neutral again. It relies on `len` from the match just made.
  auto token = [&](int style, FoldRole role) {
    acc_.colour_to(pos_, 0);
    pos_ += len;
    acc_.colour_to(pos_, style);
    state_ = kUdlNeutralStyle;
    apply_role(role);
  };
  if ((len = match_list(l_.operators1, pos_, nullptr))) {
    if (keyword_check(kCodeMask)) return;
    token(12, FoldRole::none);
    return;
  }
  const std::pair<const UdlTokenList*, FoldRole> folders[] = {
      {&l_.folders_open, FoldRole::open}, {&l_.folders_middle, FoldRole::middle}, {&l_.folders_close, FoldRole::close}};
  for (const auto& [list, role] : folders)
    if ((len = match_list(*list, pos_, nullptr))) {
      if (keyword_check(kCodeMask)) return;
      token(13, role);
      return;
    }
  // The byte could have begun a token but did not, so it belongs to the word.
  if (fold_comments_) status_ = Status::non_comment;
  ++pos_;
}

// Inside a region the order is escapes and closers, then word boundaries, the end of a line
// comment, nested openers, and numbers. Plain text is skipped last.
void UdlScan::region_step(bool at_end) {
  const int64_t began = pos_;
  uint32_t mask = region_mask(state_);
  if (!at_end) {
    // Repeats while closing a region uncovers another of the same style, whose closer may follow
    // directly. A change of style goes back to run.
    for (;;) {
      int closed = state_;
      if (!may_start(region_first_[static_cast<size_t>(closed)])) break;
      if (closed >= 16) {
        const UdlTokenList& esc = l_.delim_escape[static_cast<size_t>(closed - 16)];
        // An escape protects the one byte after it: a one-byte escape at 10 moves the scan to 12.
        // The limit keeps an escape at the end of the range from passing it.
        while (pos_ < end_)
          if (int64_t n = match_in_group(esc, group_, pos_)) pos_ = std::min(pos_ + n + 1, end_);
          else break;
        if (pos_ >= end_) return;
      }
      const UdlTokenList& closer = closed == 1   ? l_.block_close
                                   : closed == 2 ? l_.line_close
                                                 : l_.delim_close[static_cast<size_t>(closed - 16)];
      int64_t n = match_in_group(closer, group_, pos_);
      if (n == 0) break;
      if (keyword_check(mask)) return;
      // Placed on the closer's last byte, so a two-byte closer at 20 is recorded at 21. restart
      // keeps records before its starting point, so the closing counts once the whole closer lies
      // before it.
      records_.push_back({pos_ + n - 1, level_, group_, closed, 1});
      --level_;
      acc_.colour_to(pos_, closed);
      pop_region();
      if (closed == 1) in_block_ = false;
      // When a delimiter closed by a line end sits in a line comment, the line end is left in
      // place, as the comment has to see it too in order to end.
      bool leave_line_end = closed >= 16 && state_ == 2 && is_line_end(cur());
      if (!leave_line_end) pos_ += n;
      acc_.colour_to(pos_, closed);
      if (state_ != closed) return;
      mask = region_mask(state_);
      if (pos_ >= end_) return;
    }
  }
  char ch = cur();
  char prev = pos_ > 0 ? at(pos_ - 1) : ' ';
  // Word boundaries matter here because keyword_check judges the text since the last colouring.
  // Colouring at both edges makes that text exactly one word.
  if (is_ws(ch) && !is_ws(prev)) {
    if (keyword_check(mask)) return;
    acc_.colour_to(pos_, state_);
  } else if (!is_ws(ch) && is_ws(prev)) {
    acc_.colour_to(pos_, state_);
  }
  if (at_end) return;

  if (state_ == 2 && is_line_end(ch)) {
    // CR LF is taken as one line end, otherwise the LF would be left over as text after the
    // comment.
    int64_t eol = (ch == '\r' && at(pos_ + 1) == '\n') ? 2 : 1;
    bool continues = false;
    // The comment runs on when the text right before the line end is a continuation of its own
    // group and lies wholly on this line.
    if (group_ >= 0 && group_ < static_cast<int>(l_.line_continue.groups.size()))
      for (const auto& s : l_.line_continue.groups[static_cast<size_t>(group_)])
        if (!s.empty() && pos_ - static_cast<int64_t>(s.size()) >= line_begin_ &&
            match_text(pos_ - static_cast<int64_t>(s.size()), s))
          continues = true;
    if (continues) {
      if (fold_comments_) status_ = Status::comment;
      pos_ += eol;
      return;
    }
    records_.push_back({pos_, level_, group_, 2, 1});
    --level_;
    pos_ += eol;
    acc_.colour_to(pos_, 2);
    pop_region();
    return;
  }

  int group = 0;
  for (const auto& o : openers_) {
    if (!may_start(region_first_[static_cast<size_t>(state_)])) break;
    if (!(mask & o.bit)) continue;
    if (o.style == 2 && !line_comment_allowed()) continue;
    int64_t n = match_list(*o.list, pos_, &group);
    if (n == 0) continue;
    if (keyword_check(mask)) return;
    // An operator is coloured inside the region without opening anything: the state and the fold
    // level stay as they are.
    if (o.style == 12) {
      acc_.colour_to(pos_, state_);
      pos_ += n;
      acc_.colour_to(pos_, 12);
    } else {
      open_region(o.style, group, n);
    }
    return;
  }
  int64_t n = 0;
  const bool numbers = (mask & kNumbersBit) != 0;
  if (numbers && match_number(pos_, region_stops(state_), &n)) {
    if (keyword_check(mask)) return;
    acc_.colour_to(pos_, state_);
    pos_ += n;
    acc_.colour_to(pos_, 3);
    return;
  }
  // An escape moved the scan (maybe onto the next line): one byte only.
  if (is_ws(ch) || pos_ != began) {
    ++pos_;
    return;
  }
  // Bytes that can neither end the region, open another in it nor start a
  // number are passed at once, up to the next white space.
  pos_ = acc_.skip_until(pos_ + 1, end_, region_stop_[static_cast<size_t>(state_)]);
}

// With next level 6, a middle folder lowers the line's lowest level to 5, which makes the line a
// header. A closer changes just the next level; an opener after it on the same line then records 5
// as the lowest and returns to 6, so that line is a header as well.
void UdlScan::apply_role(FoldRole role) {
  switch (role) {
    case FoldRole::open:
      lowest_level_ = std::min(lowest_level_, next_level_);
      ++next_level_;
      break;
    case FoldRole::middle: lowest_level_ = std::min(lowest_level_, next_level_ - 1); break;
    case FoldRole::close: --next_level_; break;
    case FoldRole::none: break;
  }
}

// Tests the pending text as a keyword and colours it on a match. True means that pos_ moved beyond
// where the caller stood, so the caller must drop the token it found; a keyword ending at pos_ is
// coloured and gives false.
bool UdlScan::keyword_check(uint32_t mask) {
  if (acc_.styled_end() >= pos_) return false;
  KeywordMatch m = match_keyword(mask);
  if (m.set < 0) return false;
  if (m.len > 0) pos_ += m.len;
  const auto& role = kSetRoles[m.set];
  acc_.colour_to(pos_, role.style);
  apply_role(role.role);
  return m.len > 0;
}

UdlScan::KeywordMatch UdlScan::match_keyword(uint32_t mask) {
  const int64_t s = acc_.styled_end();
  const int64_t c = pos_;
  char first = at(s);
  // Only the sets with a word starting with this byte are tried, in their order.
  const auto& by_first = lx_.keyword_sets_by_first_;
  uint32_t sets = by_first[static_cast<unsigned char>(first)];
  // The table is keyed by the exact byte, so when case is ignored the sets of both spellings are
  // joined.
  if (case_) sets |= by_first[static_cast<unsigned char>(lower(first))] | by_first[static_cast<unsigned char>(upper(first))];
  for (; sets != 0; sets &= sets - 1) {
    const int set = std::countr_zero(sets);
    if (!(mask & kSetRoles[set].bit)) continue;
    const LexWordList& words = lx_.keywords_[static_cast<size_t>(set)];
    if (words.empty()) continue;
    std::pair<size_t, size_t> ranges[2] = {words.range(static_cast<unsigned char>(first)), {0, 0}};
    if (case_) {
      ranges[0] = words.range(static_cast<unsigned char>(lower(first)));
      if (upper(first) != lower(first)) ranges[1] = words.range(static_cast<unsigned char>(upper(first)));
    }
    for (const auto& [a, b] : ranges)
      for (size_t k = a; k < b; ++k) {
        const std::string& w = words.words()[k];
        int64_t p = s;
        char last_special = 0;
        bool ok = true;
        for (size_t i = 0; i < w.size() && ok; ++i) {
          char wb = w[i];
          // 0x0B matches one or more bytes of white space, line ends included; 0x08 matches just
          // spaces and tabs. Neither matches nothing.
          if (wb == '\x0B' || wb == '\x08') {
            int64_t q = p;
            while (q < end_ && (wb == '\x0B' ? is_ws(at(q)) : (at(q) == ' ' || at(q) == '\t'))) ++q;
            ok = q > p;
            p = q;
            last_special = wb;
          } else {
            ok = p < end_ && eq(at(p), wb);
            ++p;
          }
        }
        if (!ok) continue;
        // Where the match ends relative to pos_. For pending "abc", the keyword "abc" gives 0 and
        // "ab" gives -1. The latter counts only in prefix mode, and the result is raised to 0 so
        // the whole word is coloured.
        int64_t a_off = p - c;
        bool prefix = prefix_[static_cast<size_t>(set)];
        if (last_special == 0) {
          if (a_off == 0 || prefix) return {set, std::max<int64_t>(a_off, 0)};
          continue;
        }
        char after = at(p);
        // A keyword of several parts reaches past the pending word, so its end is checked here:
        // white space or a code token must follow.
        if (!is_ws(after) && !stop_matches(code_stops_, code_stops_.lists.size(), p)) continue;
        int64_t len = a_off;
        // Prefix mode also takes in the word after the keyword: with parts "end" and "if", the
        // text "end if now" and pos_ at 3, the end moves from 6 to 10 and the length is 7.
        if (prefix && is_ws(after)) {
          auto space = [&](char ch) { return last_special == '\x0B' ? is_ws(ch) : (ch == ' ' || ch == '\t'); };
          int64_t q = p;
          while (q < end_ && space(at(q))) ++q;
          int64_t r = q;
          while (r < end_ && !space(at(r)) && !stop_matches(code_stops_, code_stops_.lists.size(), r)) ++r;
          if (r > q) len = r - c;
        }
        return {set, len};
      }
  }
  return {};
}

// Reads a number at p and accepts it when the whole text up to white space, a stop token or the
// end of the range fits. out_len is written just before the final result, so use it after success
// alone.
bool UdlScan::read_number(int64_t p, const StopList& stops, int64_t* out_len) {
  auto ch = [&](int64_t o) { return at(p + o); };
  // dec: a separator was used; hex: prefix2 was seen; p1: prefix1 was seen; s1 and s2: suffix1 and
  // suffix2 were seen; e2: extras2 characters are still waiting for suffix1.
  bool dec = false, hex = false, p1 = false, s1 = false, e2 = false, s2 = false;
  bool exp_allowed = true, range_taken = false, after_range = false;
  int64_t o = 0;
  char c0 = ch(0);
  bool neg = c0 == '-';
  if (is_separator(c0) && is_digit(ch(1))) {
    dec = true;
    o = 2;
  } else {
    bool started = false;
    // prefix2 must be followed by a digit or one of its extras1; otherwise prefix1 and extras2 are
    // tried.
    if (int64_t m = match_words(neg ? l_.neg_prefix2 : l_.prefix2, p)) {
      if (int64_t e = match_words(l_.extras1, p + m)) {
        o = m + e;
        hex = started = true;
      } else if (is_digit(ch(m))) {
        o = m + 1;
        hex = started = true;
      }
    }
    if (!started)
      if (int64_t m = match_words(neg ? l_.neg_prefix1 : l_.prefix1, p); m && is_digit(ch(m))) {
        o = m + 1;
        p1 = started = true;
      }
    if (!started)
      if (int64_t m = match_words(neg ? l_.neg_extras2 : l_.extras2, p)) {
        o = m;
        e2 = started = true;
      }
    if (started) {
      exp_allowed = false;
    } else if (is_digit(c0)) {
      o = 1;
    } else if ((c0 == '+' || c0 == '-') && is_digit(ch(1)) && !is_digit(at(p - 1))) {
      // A sign right after a digit is not part of the number, so in "5-3" the minus does not start
      // "-3".
      o = 2;
    } else {
      return false;
    }
  }
  for (;;) {
    char c = ch(o);
    if (p + o >= end_ || is_ws(c) || stop_matches(stops, 12, p + o)) break;
    bool just_after_range = after_range;
    after_range = false;
    // One range mark is accepted. It begins a second number, so the decimal, suffix and exponent
    // flags start over, while prefix flags carry on.
    if (!range_taken)
      if (int64_t m = match_words(l_.range, p + o)) {
        if (e2 && !s1) return false;
        range_taken = after_range = true;
        dec = s1 = e2 = s2 = false;
        exp_allowed = true;
        o += m;
        continue;
      }
    // Nothing may follow suffix2 except the end of the number or a range mark.
    if (s2) return false;
    if (hex)
      if (int64_t m = match_words(l_.extras1, p + o)) {
        o += m;
        continue;
      }
    if (!p1 && !hex && !s1) {
      // suffix1 goes with numbers that had no prefix, and it settles the extras2 characters before
      // it. With extras2 "A" and suffix1 "h", "1Ah" is a number of length 3 and "1A" is refused at
      // the end.
      if (int64_t m = match_words(l_.suffix1, p + o)) {
        s1 = true;
        e2 = false;
        o += m;
        continue;
      }
    }
    if (int64_t m = match_words(l_.extras2, p + o)) {
      e2 = true;
      exp_allowed = false;
      o += m;
      continue;
    }
    if (int64_t m = match_words(l_.suffix2, p + o)) {
      s2 = true;
      o += m;
      continue;
    }
    // After a range a new prefix may follow. It is tried before the digit test, because a prefix
    // such as "0x" begins with a digit that would be consumed alone.
    if (range_taken) {
      if (int64_t m = match_words(l_.prefix2, p + o)) {
        hex = exp_allowed = true;
        o += m;
        continue;
      }
      if (int64_t m = match_words(l_.prefix1, p + o)) {
        p1 = exp_allowed = true;
        o += m;
        continue;
      }
    }
    if (is_digit(c)) {
      ++o;
      continue;
    }
    // Needs a digit after it, and before it a digit or the range mark. In "1.5" it is met at
    // offset 1 and the scan goes on at 3.
    if (!dec && is_separator(c) && is_digit(ch(o + 1)) && (is_digit(ch(o - 1)) || just_after_range)) {
      dec = true;
      o += 2;
      continue;
    }
    if (exp_allowed && (c == 'E' || c == 'e') && is_digit(ch(o - 1))) {
      // Stops on the first digit of the exponent, which the loop then reads: "1e5" goes from 1 to
      // 2, "1e+5" from 1 to 3. An E without digits after it refuses the number.
      if (is_digit(ch(o + 1))) o += 1;
      else if ((ch(o + 1) == '+' || ch(o + 1) == '-') && is_digit(ch(o + 2))) o += 2;
      else return false;
      exp_allowed = hex = dec = false;
      continue;
    }
    // One byte that fits nowhere refuses the whole text, so "12xyz" stays a word unless the lists
    // allow these letters.
    return false;
  }
  if (e2 && !s1) return false;
  *out_len = o;
  return o > 0;
}

// Stores the level of the line just passed, along with those of lines jumped over, and prepares
// the next one. The comment run is settled first, as it may shift the levels stored below.
void UdlScan::end_line() {
  bool is_comment = false;
  if (fold_comments_) {
    // A line that changes the fold level is left out of comment runs, whose shifts assume a level
    // that holds through the line.
    if (start_level_ != next_level_) status_ = Status::non_comment;
    is_comment = status_ == Status::comment;
    // A run of two or more comment lines folds under its first line. Ending
    // or starting a run moves this line's levels by one and gives the
    // previous line the level that follows it; a restart undoes what the
    // last pass did to the previous line before deciding again.
    auto shift = [this](int by) {
      start_level_ += by;
      next_level_ += by;
      lowest_level_ += by;
      set_previous_next_level(start_level_);
    };
    if (first_after_restart_) {
      first_after_restart_ = false;
      if (marks_[2] && marks_[1]) {
        in_fold_ = prev_comment_ = true;
        if (!marks_[0]) shift(+1);
      } else if (marks_[1]) {
        prev_comment_ = true;
        if (marks_[0]) shift(-1);
      }
    }
    if (in_fold_ && !is_comment && prev_comment_) {
      shift(-1);
      in_fold_ = false;
    } else if (!in_fold_ && is_comment && prev_comment_) {
      shift(+1);
      in_fold_ = true;
    }
  }
  int level = compose(next_level_, lowest_level_);
  if (fold_comments_ && is_comment) level |= kCommentMark;
  if (!visible_ && fold_compact_) level |= kFoldWhite;
  // Something opened on this line and is still open at its end, so the line can be folded.
  if (lowest_level_ < next_level_) level |= kFoldHeader;
  acc_.set_level(line_, level);

  int64_t new_line = line_ + 1;
  if (line_ < last_line_) {
    // Mostly the scan stands on the next line: no search for it.
    const int64_t at = std::min(pos_, acc_.length());
    if (at < next_line_start_ || at >= acc_.line_start(line_ + 2)) new_line = acc_.line_of(at);
  }
  // Lines crossed in one step, for example by a keyword of several parts, hold no folder of their
  // own and get the level that is in force.
  for (int64_t l = line_ + 1; l < new_line; ++l) acc_.set_level(l, compose(next_level_, next_level_));
  // The last line is done; the unreachable start ends the loop in run.
  if (new_line > last_line_) {
    next_line_start_ = INT64_MAX;
    return;
  }
  set_line(std::max(new_line, line_ + 1));
  start_level_ = lowest_level_ = next_level_;
  visible_ = false;
  if (fold_comments_) {
    prev_comment_ = is_comment;
    // An open comment region makes the next line start as a comment line.
    status_ = (in_block_ || state_ == 2) ? Status::comment : Status::undecided;
  }
}

// Copies the definition's properties and keyword sets into the lexer. Keyword sets are indexed at
// once, whereas token lists wait for the next call of lex from position 0.
void configure_user_lexer(UserLexer& lexer, const UserLanguage& lang) {
  UdlLexerSetup setup = user_language_lexer_setup(lang);
  for (const auto& [k, v] : setup.properties) lexer.set_property(k, v);
  for (int i = 0; i < kUdlKeywordSets; ++i) lexer.set_keywords(i, setup.keyword_sets[static_cast<size_t>(i)]);
}

// Colours part of the document after clamping the range to it: with 100 bytes, start 90 and length
// 50 become 90 and 10. The scan lives for this call alone; records, lists, styles and levels are
// what the next one builds on.
void UserLexer::lex(LexDocument& doc, int64_t start, int64_t length) {
  start = std::clamp<int64_t>(start, 0, doc.length());
  length = std::clamp<int64_t>(length, 0, doc.length() - start);
  UdlScan scan(*this, doc);
  scan.run(start, length);
}

}  // namespace pellucor
