/*
 * Gives a lexer buffered access to a document, word lists, text properties and a document held in
 * memory. LexAccess reads characters through a window and hands collected styles over in batches,
 * so a flush is needed before the document has them all. LexWordList sorts its words and indexes
 * them by first byte to narrow each lookup. MemoryLexDocument keeps one style per byte and one
 * fold level per line, in step with the text through edits.
 */
#include "src/udl_lex.h"

#include <cstring>

#include <algorithm>
#include <cstdlib>

namespace pellucor {

// ---------------------------------------------------------------------------
// LexAccess

LexAccess::LexAccess(LexDocument& doc) : doc_(doc), length_(doc.length()) {}

// The window begins an eighth of the buffer before `pos`, so short steps back need no refill; both
// ends are clamped to the document.
void LexAccess::fill(int64_t pos) {
  buf_start_ = std::max<int64_t>(0, pos - kBuffer / 8);
  buf_end_ = std::min(length_, buf_start_ + kBuffer);
  doc_.get_chars(buf_.data(), buf_start_, buf_end_ - buf_start_);
}

void LexAccess::set_level(int64_t line, int level) {
  if (doc_.level(line) != level) doc_.set_level(line, level);
}

void LexAccess::start_styling(int64_t pos) {
  // Pending styles belong to the old position and must go out before the document's styling
  // position moves.
  flush();
  seg_start_ = pos;
  doc_.start_styling(pos);
}

void LexAccess::flush() {
  if (styled_ == 0) return;
  doc_.set_styles(styled_, styles_.data());
  styled_ = 0;
}

// ---------------------------------------------------------------------------
// LexWordList

void LexWordList::set(std::string_view text) {
  words_.clear();
  size_t i = 0;
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    while (i < text.size() && sep(text[i])) ++i;
    size_t j = i;
    while (j < text.size() && !sep(text[j])) ++j;
    if (j > i) words_.emplace_back(text.substr(i, j - i));
    i = j;
  }
  // Sorting groups the words by unsigned first byte, which index() depends on.
  std::sort(words_.begin(), words_.end());
  index();
}

void LexWordList::index() {
  // starts_[b]: the first word whose first byte is b or above.
  starts_[256] = words_.size();
  size_t k = words_.size();
  // `k` only moves down, so one pass over the words fills the table. For "ab" and "b", bytes above
  // 'b' get 2, 'b' gets 1, and 'a' and below get 0.
  for (int b = 255; b >= 0; --b) {
    while (k > 0 && static_cast<unsigned char>(words_[k - 1][0]) >= b) --k;
    starts_[b] = k;
  }
}

bool LexWordList::contains(std::string_view word) const {
  if (word.empty()) return false;
  auto [a, b] = range(static_cast<unsigned char>(word[0]));
  for (size_t k = a; k < b; ++k)
    if (words_[k] == word) return true;
  return false;
}

// Sorting puts a prefix before its longer forms; swapping neighbours turns "a", "ab", "abc" into
// "abc", "ab", "a". Swapped words share their first byte, so `starts_` stays valid.
void LexWordList::longest_first() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t k = 0; k + 1 < words_.size(); ++k) {
      const std::string& a = words_[k];
      const std::string& b = words_[k + 1];
      if (a.size() < b.size() && b.compare(0, a.size(), a) == 0) {
        std::swap(words_[k], words_[k + 1]);
        swapped = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// LexProperties

bool LexProperties::set(std::string_view key, std::string_view value) {
  // The result says whether the stored value changed; a new key counts as a change even with an
  // empty value.
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return false;
    it->second = std::string(value);
    return true;
  }
  values_.emplace(std::string(key), std::string(value));
  return true;
}

const std::string& LexProperties::get(std::string_view key) const {
  static const std::string empty;
  auto it = values_.find(key);
  return it == values_.end() ? empty : it->second;
}

int64_t LexProperties::get_int(std::string_view key, int64_t fallback) const {
  auto it = values_.find(key);
  // An empty value counts as missing, but text without a leading number gives 0, not the fallback.
  if (it == values_.end() || it->second.empty()) return fallback;
  return std::strtoll(it->second.c_str(), nullptr, 10);
}

// ---------------------------------------------------------------------------
// MemoryLexDocument

MemoryLexDocument::MemoryLexDocument(std::string text) : text_(std::move(text)), styles_(text_.size(), 0) {
  index_lines();
  levels_.assign(line_starts_.size(), kFoldBase);
}

void MemoryLexDocument::index_lines() {
  line_starts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i) {
    char c = text_[i];
    // CR LF is one break, counted at the LF, and a lone CR is a break too: "a\r\nb\rc" has lines
    // starting at 0, 3 and 5.
    if (c == '\n' || (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
      line_starts_.push_back(static_cast<int64_t>(i + 1));
  }
}

void MemoryLexDocument::edit(int64_t pos, int64_t removed, std::string_view inserted) {
  // The line and the count must be taken before the text changes, because index_lines() replaces
  // the old starts.
  int64_t first_line = line_of(pos);
  int old_lines = line_count();
  text_.replace(static_cast<size_t>(pos), static_cast<size_t>(removed), inserted);
  styles_.erase(styles_.begin() + pos, styles_.begin() + pos + removed);
  styles_.insert(styles_.begin() + pos, inserted.size(), 0);
  index_lines();
  int delta = line_count() - old_lines;
  if (delta > 0) levels_.insert(levels_.begin() + first_line + 1, static_cast<size_t>(delta), kFoldBase);
  else if (delta < 0) levels_.erase(levels_.begin() + first_line + 1, levels_.begin() + first_line + 1 - delta);
}

void MemoryLexDocument::get_chars(char* out, int64_t pos, int64_t n) const {
  std::copy_n(text_.data() + pos, n, out);
}

int MemoryLexDocument::style_at(int64_t pos) const {
  if (pos < 0 || pos >= length()) return 0;
  return static_cast<unsigned char>(styles_[static_cast<size_t>(pos)]);
}

int64_t MemoryLexDocument::line_of(int64_t pos) const {
  // Finds the first line that starts after `pos`; the one before it holds `pos`. The end of the
  // text belongs to the last line.
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), pos);
  return static_cast<int64_t>(it - line_starts_.begin()) - 1;
}

int64_t MemoryLexDocument::line_start(int64_t line) const {
  if (line < 0) return 0;
  if (line >= static_cast<int64_t>(line_starts_.size())) return length();
  return line_starts_[static_cast<size_t>(line)];
}

int MemoryLexDocument::level(int64_t line) const {
  if (line < 0 || line >= static_cast<int64_t>(levels_.size())) return kFoldBase;
  return levels_[static_cast<size_t>(line)];
}

void MemoryLexDocument::set_level(int64_t line, int level) {
  if (line >= 0 && line < static_cast<int64_t>(levels_.size())) levels_[static_cast<size_t>(line)] = level;
}

void MemoryLexDocument::set_styles(int64_t n, const char* styles) {
  // Styles past the end of the text are dropped, and `styling_` advances so that the next call
  // continues there.
  const int64_t k = std::min(n, length() - styling_);
  if (k <= 0) return;
  std::memcpy(styles_.data() + styling_, styles, static_cast<size_t>(k));
  styling_ += k;
}

int MemoryLexDocument::style_of(std::string_view piece, int n) const {
  size_t at = text_.find(piece);
  // `n` counts from 0 and overlapping matches count, as the search resumes one byte on. No match
  // gives -2, mixed styles -1.
  for (int k = 0; k < n && at != std::string::npos; ++k) at = text_.find(piece, at + 1);
  if (at == std::string::npos || piece.empty()) return -2;
  int s = static_cast<unsigned char>(styles_[at]);
  for (size_t i = at; i < at + piece.size(); ++i)
    if (static_cast<unsigned char>(styles_[i]) != s) return -1;
  return s;
}

// The end of a run is exclusive: styles 0, 0, 5 give "0 0-2" and "5 2-3".
std::string describe_style_runs(const MemoryLexDocument& doc) {
  std::string out;
  const auto& st = doc.styles();
  size_t i = 0;
  while (i < st.size()) {
    size_t j = i;
    while (j < st.size() && st[j] == st[i]) ++j;
    out += std::to_string(static_cast<unsigned char>(st[i])) + " " + std::to_string(i) + "-" + std::to_string(j) + "\n";
    i = j;
  }
  return out;
}

}  // namespace pellucor
