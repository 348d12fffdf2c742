// What our own lexers ("user", "objc") need of a document, and the helpers they
// share: a buffered accessor, word lists, property sets and an in-memory
// document for tests, the probe and benchmarks.
//
// The lexers run inside the editor component through a thin adapter
// (lexers/), and on their own against MemoryLexDocument.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

// Fold levels as the editor component keeps them.
inline constexpr int kFoldBase = 0x400;
inline constexpr int kFoldWhite = 0x1000;
inline constexpr int kFoldHeader = 0x2000;
inline constexpr int kFoldNumberMask = 0x0FFF;

// The document side of a lexing call (mirrors the editor component's document
// interface). Lines end after LF, or after CR not followed by LF.
class LexDocument {
 public:
  virtual ~LexDocument() = default;
  virtual int64_t length() const = 0;
  virtual void get_chars(char* out, int64_t pos, int64_t n) const = 0;
  virtual int style_at(int64_t pos) const = 0;
  virtual int64_t line_of(int64_t pos) const = 0;
  virtual int64_t line_start(int64_t line) const = 0;  // the length for lines past the last
  virtual int level(int64_t line) const = 0;
  virtual void set_level(int64_t line, int level) = 0;
  virtual void start_styling(int64_t pos) = 0;
  virtual void set_styles(int64_t n, const char* styles) = 0;
};

// Buffered reads and styling over a LexDocument.
class LexAccess {
 public:
  explicit LexAccess(LexDocument& doc);
  ~LexAccess() { flush(); }
  LexAccess(const LexAccess&) = delete;
  LexAccess& operator=(const LexAccess&) = delete;

  int64_t length() const { return length_; }
  // The byte at pos; `outside` before the start and from the end on.
  char at(int64_t pos, char outside = ' ') {
    if (pos < buf_start_ || pos >= buf_end_) {
      if (pos < 0 || pos >= length_) return outside;
      fill(pos);
    }
    return buf_[static_cast<size_t>(pos - buf_start_)];
  }
  // The first position from pos on, before end, whose byte is in `stop`;
  // end when there is none. `end` is at most the length.
  int64_t skip_until(int64_t pos, int64_t end, const std::bitset<256>& stop) {
    while (pos < end) {
      if (pos < buf_start_ || pos >= buf_end_) fill(pos);
      const int64_t limit = std::min(end, buf_end_);
      const char* b = buf_.data() + (pos - buf_start_);
      for (; pos < limit; ++pos, ++b)
        if (stop[static_cast<unsigned char>(*b)]) return pos;
    }
    return pos;
  }
  int64_t line_of(int64_t pos) const { return doc_.line_of(pos); }
  int64_t line_start(int64_t line) const { return doc_.line_start(line); }
  int level(int64_t line) const { return doc_.level(line); }
  void set_level(int64_t line, int level);
  int style_at(int64_t pos) {
    flush();
    return doc_.style_at(pos);
  }

  // Styling runs from start_styling on: colour_to gives [styled_end, end) a style.
  void start_styling(int64_t pos);
  void colour_to(int64_t end, int style) {
    end = std::min(end, length_);
    if (end <= seg_start_) return;
    int64_t n = end - seg_start_;
    seg_start_ = end;
    // The styles gather in a fixed buffer, sent on whenever it fills.
    while (n > 0) {
      const int64_t k = std::min(n, kStyles - styled_);
      std::memset(styles_.data() + styled_, style, static_cast<size_t>(k));
      styled_ += k;
      n -= k;
      if (styled_ == kStyles) flush();
    }
  }
  int64_t styled_end() const { return seg_start_; }
  void flush();

 private:
  void fill(int64_t pos);

  LexDocument& doc_;
  int64_t length_;
  static constexpr int64_t kBuffer = 8192;
  std::array<char, kBuffer> buf_{};
  int64_t buf_start_ = 0, buf_end_ = 0;
  static constexpr int64_t kStyles = 1 << 16;
  std::array<char, kStyles> styles_{};
  int64_t styled_ = 0;  // styles gathered in styles_
  int64_t seg_start_ = 0;
};

// A keyword set: words split on space, tab, CR and LF, sorted by bytes, with
// the index of the first word for each first byte.
class LexWordList {
 public:
  void set(std::string_view text);
  bool empty() const { return words_.empty(); }
  bool contains(std::string_view word) const;
  const std::vector<std::string>& words() const { return words_; }
  // Words beginning with byte b, in list order: [first, last).
  std::pair<size_t, size_t> range(unsigned char b) const { return {starts_[b], starts_[b + 1]}; }
  // Swaps neighbours while a word is a proper prefix of the one after it, so
  // longer words are tried first. The first-byte index stays valid.
  void longest_first();

 private:
  void index();
  std::vector<std::string> words_;
  std::array<size_t, 257> starts_{};
};

// Lexer properties as text, with integer reads like the editor component's.
class LexProperties {
 public:
  // True when the value changed.
  bool set(std::string_view key, std::string_view value);
  const std::string& get(std::string_view key) const;
  int64_t get_int(std::string_view key, int64_t fallback = 0) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// A whole document in memory with styles and fold levels, for tests, the probe
// and benchmarks.
class MemoryLexDocument : public LexDocument {
 public:
  explicit MemoryLexDocument(std::string text);
  const std::string& text() const { return text_; }
  const std::vector<char>& styles() const { return styles_; }
  int line_count() const { return static_cast<int>(line_starts_.size()); }
  // Replaces [pos, pos + removed) by `inserted`; styles of the new text are 0
  // and levels of new lines are the base level.
  void edit(int64_t pos, int64_t removed, std::string_view inserted);
  // The style of every byte of the n-th occurrence of `piece`: -1 when they
  // differ, -2 when there is no such occurrence.
  int style_of(std::string_view piece, int n = 0) const;

  int64_t length() const override { return static_cast<int64_t>(text_.size()); }
  void get_chars(char* out, int64_t pos, int64_t n) const override;
  int style_at(int64_t pos) const override;
  int64_t line_of(int64_t pos) const override;
  int64_t line_start(int64_t line) const override;
  int level(int64_t line) const override;
  void set_level(int64_t line, int level) override;
  void start_styling(int64_t pos) override { styling_ = pos; }
  void set_styles(int64_t n, const char* styles) override;

 private:
  void index_lines();
  std::string text_;
  std::vector<char> styles_;
  std::vector<int64_t> line_starts_;
  std::vector<int> levels_;
  int64_t styling_ = 0;
};

// "style start-end" runs of equal style, one per line, for scripted checks.
std::string describe_style_runs(const MemoryLexDocument& doc);

}  // namespace pellucor
