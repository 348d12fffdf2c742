/*
 * Styles a range of text in one pass, then, in a separate call, derives a fold level for each line
 * from those styles. lex drives a Context: the switch first ends or relabels the current piece,
 * then the tests for the default state may open a new one at the same byte. The colouring is
 * buffered and reaches the document at the latest when lex returns, so fold has to run after it.
 * Both work from a line start, because neither looks back at visible text or braces earlier on the
 * first line.
 */
#include "src/udl_objc_lexer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pellucor {

namespace {

// The dot counts so that "1.5" stays one number; identifiers test for it separately and end there.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}
bool is_word_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
// strchr also finds the terminating zero, so without the first test a NUL byte would pass as an
// operator.
bool is_operator(char c) { return c != 0 && std::strchr("!%&()*+,-./:;<=>?[]^{|}~", c) != nullptr; }
bool is_doc_keyword_char(char c) { return (c >= 'a' && c <= 'z') || (c != 0 && std::strchr("#$&<>@[\\]{}", c) != nullptr); }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
// Doc keywords belong to the run, so that fold does not see a comment end and start again around
// "@param".
bool is_stream_comment(int s) { return s == kObjcComment || s == kObjcCommentDoc || s == kObjcDocKeyword || s == kObjcDocKeywordError; }

// A small style context: the cursor, the current state and the start of the
// piece not coloured yet.
class Context {
 public:
  Context(LexAccess& acc, int64_t start, int64_t end, int state) : acc_(acc), pos_(start), end_(end), state(state) {
    acc_.start_styling(start);
  }
  bool more() const { return pos_ < end_; }
  int64_t pos() const { return pos_; }
  char ch() { return acc_.at(pos_); }
  char next() { return acc_.at(pos_ + 1); }
  char at(int64_t offset) { return acc_.at(pos_ + offset); }
  // Stops at the end of the range, so steps over two-byte tokens cannot run past it.
  void forward() {
    if (pos_ < end_) ++pos_;
  }
  // Colours the bytes before the cursor with the old state; the byte under the cursor belongs to
  // the new one. With nothing pending it only swaps the state, which lets a piece end and another
  // begin at the same position.
  void set_state(int s) {
    acc_.colour_to(pos_, state);
    state = s;
  }
  void forward_set_state(int s) {
    forward();
    set_state(s);
  }
  int64_t piece_start() const { return acc_.styled_end(); }
  void complete() { acc_.colour_to(end_, state); }

 private:
  LexAccess& acc_;
  int64_t pos_;
  int64_t end_;

 public:
  // Assigning this directly, without set_state, relabels the whole pending piece. Keywords,
  // unknown doc keywords and unclosed strings get their final style that way.
  int state;
};

}  // namespace

// Returns true only when the raw text differs from the stored one, so a change in spacing alone
// still counts as a change. A set number outside 0 to 4 is refused.
bool ObjcLexer::set_keywords(int set, std::string_view text) {
  if (set < 0 || set >= kObjcKeywordSets) return false;
  if (texts_[static_cast<size_t>(set)] == text) return false;
  texts_[static_cast<size_t>(set)] = std::string(text);
  keywords_[static_cast<size_t>(set)].set(text);
  return true;
}

void ObjcLexer::lex(LexDocument& doc, int64_t start, int64_t length, int init_style) {
  LexAccess acc(doc);
  start = std::clamp<int64_t>(start, 0, acc.length());
  int64_t end = std::min(start + std::max<int64_t>(length, 0), acc.length());
  // An unclosed string ends with its line, so nothing of it carries over into this range.
  if (init_style == kObjcStringEol) init_style = kObjcDefault;
  const bool within_preprocessor = props_.get_int("styling.within.preprocessor") != 0;
  Context sc(acc, start, end, init_style);
  // Counts the non-blank bytes of the current line; a '#' opens a directive only while this is 0.
  int visible = 0;
  char prev_nonwhite = ' ';
  bool uuid = false;
  // Reads back the bytes between the last coloured position and the cursor, so it has to run
  // before set_state moves that position. Longer pieces are cut to max bytes.
  auto text_of_piece = [&](size_t max) {
    std::string s;
    for (int64_t p = sc.piece_start(); p < sc.pos() && s.size() < max; ++p) s += acc.at(p);
    return s;
  };
  // Gives the identifier just scanned its keyword style, if any.
  auto classify = [&] {
    // The first matching set wins. Set 3 holds directives without their '@'. A word in no set
    // keeps the identifier style, and "uuid" arms the flag only when set 0 lists it.
    std::string word = text_of_piece(99);
    if (word.size() > 1 && word[0] == '@' && keywords_[3].contains(word.substr(1))) {
      sc.state = kObjcDirective;
    } else if (keywords_[0].contains(word)) {
      sc.state = kObjcWord;
      uuid = word == "uuid";
    } else if (keywords_[1].contains(word)) {
      sc.state = kObjcWord2;
    } else if (keywords_[4].contains(word)) {
      sc.state = kObjcQualifier;
    }
  };

  while (sc.more()) {
    char ch = sc.ch();
    // A string continued by a backslash is coloured up to the line start.
    if (sc.state == kObjcString && sc.pos() > 0 && is_line_end(acc.at(sc.pos() - 1))) sc.set_state(kObjcString);

    // Done before the switch, so in whatever state, a backslash and the line end after it stay in
    // the current piece. The continue also keeps visible, uuid and prev_nonwhite, so the next line
    // counts as part of this one.
    if (ch == '\\' && is_line_end(sc.next())) {
      sc.forward();
      if (sc.ch() == '\r' && sc.next() == '\n') sc.forward();
      sc.forward();
      continue;
    }

    switch (sc.state) {
      // An operator is a single byte: it is closed on the following byte, which may open another
      // at once.
      case kObjcOperator: sc.set_state(kObjcDefault); break;
      case kObjcNumber:
        if (!is_word_char(ch)) sc.set_state(kObjcDefault);
        break;
      case kObjcIdentifier:
        // In "a.b" the dot ends the identifier and becomes an operator; "b" is then classified on
        // its own.
        if (!is_word_char(ch) || ch == '.') {
          classify();
          sc.set_state(kObjcDefault);
        }
        break;
      case kObjcPreprocessor:
        // With the property on, just the directive word is coloured and the rest of the line is
        // lexed as code. Otherwise the style runs to the line end or to a comment.
        if (within_preprocessor) {
          if (is_space(ch)) sc.set_state(kObjcDefault);
        } else if (is_line_end(ch) || (ch == '/' && (sc.next() == '*' || sc.next() == '/'))) {
          sc.set_state(kObjcDefault);
        }
        break;
      case kObjcComment:
        if (ch == '*' && sc.next() == '/') {
          sc.forward();
          sc.forward_set_state(kObjcDefault);
        }
        break;
      case kObjcCommentDoc:
        if (ch == '*' && sc.next() == '/') {
          sc.forward();
          sc.forward_set_state(kObjcDefault);
        } else if (ch == '@' || ch == '\\') {
          sc.set_state(kObjcDocKeyword);
        }
        break;
      case kObjcCommentLine:
      case kObjcCommentLineDoc:
        if (is_line_end(ch)) {
          sc.set_state(kObjcDefault);
          visible = 0;
        }
        break;
      case kObjcDocKeyword:
        // Tested first, since '*' is no doc keyword byte and would otherwise just return the state
        // to the comment. The keyword cut short is marked as an error and the comment closes.
        if (ch == '*' && sc.next() == '/') {
          sc.state = kObjcDocKeywordError;
          sc.forward();
          sc.forward_set_state(kObjcDefault);
        } else if (!is_doc_keyword_char(ch)) {
          std::string word = text_of_piece(99);
          // A keyword has to be followed by white space and be listed in set 2 without its first
          // byte. "@param:" is an error even when "param" is listed, because ':' ends it.
          if (!(is_space(ch) && word.size() > 1 && keywords_[2].contains(word.substr(1))))
            sc.state = kObjcDocKeywordError;
          sc.set_state(kObjcCommentDoc);
        }
        break;
      case kObjcString:
        if (ch == '\\') {
          char n = sc.next();
          // Steps onto the escaped byte, so that in "a\"b" the inner quote does not close the
          // string.
          if (n == '"' || n == '\'' || n == '\\') sc.forward();
        } else if (ch == '"') {
          sc.forward_set_state(kObjcDefault);
        } else if (is_line_end(ch)) {
          // Relabels the string from its last coloured position up to the line end. A backslash
          // before the line end never gets here, as it was passed over above.
          sc.state = kObjcStringEol;
          sc.set_state(kObjcDefault);
          visible = 0;
        }
        break;
      case kObjcCharacter:
        if (is_line_end(ch)) {
          sc.state = kObjcStringEol;
          sc.set_state(kObjcDefault);
          visible = 0;
        } else if (ch == '\\') {
          char n = sc.next();
          if (n == '"' || n == '\'' || n == '\\') sc.forward();
        } else if (ch == '\'') {
          sc.forward_set_state(kObjcDefault);
        }
        break;
      case kObjcVerbatim:
        if (ch == '"') {
          // A doubled quote stands for a quote inside the string, so both are passed. Line ends do
          // not close this state.
          if (sc.next() == '"') sc.forward();
          else sc.forward_set_state(kObjcDefault);
        }
        break;
      case kObjcRegex:
        if (ch == '\r' || ch == '\n' || ch == '/') {
          sc.forward_set_state(kObjcDefault);
        } else if (ch == '\\' && (sc.next() == '\\' || sc.next() == '/')) {
          sc.forward();
        }
        break;
      case kObjcUuid:
        if (ch == '\r' || ch == '\n' || ch == ')') sc.set_state(kObjcDefault);
        break;
      default: break;
    }

    // The cursor may have moved; the tests below look at its new place.
    ch = sc.ch();
    if (sc.state == kObjcDefault && sc.more()) {
      // Has to come before the word test, which also accepts '@'. Stepping onto the quote keeps it
      // from being read as the closing one.
      if (ch == '@' && sc.next() == '"') {
        sc.set_state(kObjcVerbatim);
        sc.forward();
      } else if (is_digit(ch) || (ch == '.' && is_digit(sc.next()))) {
        sc.set_state(uuid ? kObjcUuid : kObjcNumber);
        uuid = false;
      } else if (is_word_start(ch) || ch == '@') {
        sc.set_state(uuid ? kObjcUuid : kObjcIdentifier);
        uuid = false;
      } else if (ch == '/' && sc.next() == '*') {
        char third = sc.at(2);
        sc.set_state(third == '*' || third == '!' ? kObjcCommentDoc : kObjcComment);
        sc.forward();
      } else if (ch == '/' && sc.next() == '/') {
        char third = sc.at(2);
        sc.set_state(third == '/' || third == '!' ? kObjcCommentLineDoc : kObjcCommentLine);
      } else if (ch == '/' && (prev_nonwhite == '(' || prev_nonwhite == ',' || prev_nonwhite == '=')) {
        sc.set_state(kObjcRegex);
      } else if (ch == '"') {
        sc.set_state(kObjcString);
      } else if (ch == '\'') {
        sc.set_state(kObjcCharacter);
      } else if (ch == '#' && visible == 0) {
        sc.set_state(kObjcPreprocessor);
        while ((sc.next() == ' ' || sc.next() == '\t') && sc.pos() + 1 < end) sc.forward();
        if (sc.pos() + 1 >= end || is_line_end(sc.next())) {
          // Nothing follows the sign on this line.
          sc.forward();
          sc.set_state(kObjcDefault);
          // Read again so that the line-end test below sees the line end and resets the counters,
          // instead of seeing the '#'.
          ch = sc.ch();
        }
      } else if (is_operator(ch)) {
        sc.set_state(kObjcOperator);
      }
    }

    if (is_line_end(ch)) {
      visible = 0;
      uuid = false;
      prev_nonwhite = ' ';
    } else if (!is_space(ch)) {
      prev_nonwhite = ch;
      ++visible;
    }
    sc.forward();
  }
  // A word at the very end of the range is classified like any other.
  if (sc.state == kObjcIdentifier) classify();
  sc.complete();
}

void ObjcLexer::fold(LexDocument& doc, int64_t start, int64_t length) {
  if (props_.get_int("fold") == 0) return;
  const bool fold_comment = props_.get_int("fold.comment") != 0;
  const bool fold_preprocessor = props_.get_int("fold.preprocessor") != 0;
  const bool fold_compact = props_.get_int("fold.compact", 1) != 0;
  LexAccess acc(doc);
  start = std::clamp<int64_t>(start, 0, acc.length());
  int64_t end = std::min(start + std::max<int64_t>(length, 0), acc.length());
  int64_t line = acc.line_of(start);
  // The level at the start of the line: the base on the first line, else the
  // following level that the line before recorded in its upper half, else
  // the line's own stored number (a line that closes and reopens a fold
  // stores one less than that).
  int line_level = line == 0 ? kFoldBase : acc.level(line) & kFoldNumberMask;
  // An upper half of zero means that nothing was recorded. The mask undoes the sign extension of
  // the shift for levels from 0x8000 on.
  if (line > 0 && (acc.level(line - 1) >> 16) != 0) line_level = (acc.level(line - 1) >> 16) & 0xFFFF;
  int running = line_level;
  int adjust = 0;
  int visible = 0;
  // Compares a prefix only. Reads outside the document give a space, so a word cut off by the end
  // does not match.
  auto starts_with = [&](int64_t p, std::string_view word) {
    for (size_t k = 0; k < word.size(); ++k)
      if (acc.at(p + static_cast<int64_t>(k)) != word[k]) return false;
    return true;
  };
  int style = acc.style_at(start);
  int style_prev = start > 0 ? acc.style_at(start - 1) : 0;
  for (int64_t i = start; i < end; ++i) {
    char ch = acc.at(i);
    char next = acc.at(i + 1);
    int style_next = acc.style_at(i + 1);
    bool at_eol = ch == '\n' || (ch == '\r' && next != '\n');
    // A run opens on its first byte and closes on its last, so comments that touch form one fold.
    // A run whose last byte is a line end is not closed.
    if (fold_comment && is_stream_comment(style)) {
      if (!is_stream_comment(style_prev)) ++running;
      else if (!is_stream_comment(style_next) && !at_eol) --running;
    }
    if (fold_preprocessor && ch == '#' && style == kObjcPreprocessor) {
      int64_t p = i + 1;
      while (acc.at(p) == ' ' || acc.at(p) == '\t') ++p;
      // By prefix, "if" also covers ifdef and ifndef, and "end" covers endif and endregion. "else"
      // and "elif" leave the level alone.
      if (starts_with(p, "region") || starts_with(p, "if")) ++running;
      else if (starts_with(p, "end")) --running;
    } else if (style == kObjcComment || style == kObjcCommentLine || style == kObjcOperator) {
      if (ch == '{') {
        ++running;
        // A "}" earlier on the line: the line closes and reopens ("} else {"),
        // so it takes the outer level and becomes a header. The start level
        // comes from the line before, so the first line of a range is no
        // different from the others.
        if (running == line_level) adjust = -1;
      } else if (ch == '}') {
        --running;
      }
    }
    if (ch == '@' && style == kObjcDirective) {
      if (starts_with(i + 1, "interface") || starts_with(i + 1, "implementation") || starts_with(i + 1, "protocol"))
        ++running;
      else if (starts_with(i + 1, "end"))
        --running;
    }
    if (at_eol) {
      // For "} else {" on a line starting at 0x401, running falls to 0x400 and returns to 0x401.
      // The number stored is 0x400, the next level 0x401, and the line becomes a header:
      // 0x04012400.
      int number = adjust == -1 ? line_level - 1 : line_level;
      int next_level = running;
      int lev = std::clamp(number, 0, kFoldNumberMask);
      if (visible == 0 && fold_compact) lev |= kFoldWhite;
      if (next_level > number && visible > 0) lev |= kFoldHeader;
      lev |= std::clamp(next_level, 0, 0xFFFF) << 16;
      // Writes only real changes, so folding again over unchanged text leaves the document alone.
      if (acc.level(line) != lev) acc.set_level(line, lev);
      ++line;
      line_level = running = next_level;
      adjust = 0;
      visible = 0;
    }
    if (!is_space(ch)) ++visible;
    style_prev = style;
    style = style_next;
  }
  // This line's end was not reached, so just its number is replaced; its flags and recorded
  // following level stay. Surplus closing braces can take running below the base, and the clamp
  // stops at 0.
  int stored = acc.level(line);
  int number = std::clamp(running, 0, kFoldNumberMask);
  if ((stored & kFoldNumberMask) != number) acc.set_level(line, (stored & ~kFoldNumberMask) | number);
}

}  // namespace pellucor
