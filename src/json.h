// JSON for every saved file: the tree type, the text reader with positioned
// error texts, and the writers (compact and two-space indented).
//
// The text reader is one forward pass over the whole UTF-8 text. Records read
// themselves straight from it (src/records.h); only values that belong to no
// field are scanned and thrown away, and only the values held as trees are
// built as JsonValue. Its error texts and positions are fixed: they are shown
// to users unchanged ("missing field `x` at line 3 column 1").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "src/text.h"

namespace pellucor {

// ---------------------------------------------------------------------------
// Errors

struct JsonReadError {
  std::string message;
  uint64_t line = 0;    // 1-based; 0 while the error has no position
  uint64_t column = 0;  // byte column within the line

  // "<message>" or "<message> at line <line> column <column>".
  std::string display() const;
  // display() for the interface: the reader's text is the same under both
  // language settings; the words around it are the caller's.
  Text text() const;
  bool operator==(const JsonReadError&) const = default;
};

// ---------------------------------------------------------------------------
// Tree

class JsonValue;
using JsonArray = std::vector<JsonValue>;
// Keys in ascending byte order (std::string compares bytes as unsigned).
using JsonObject = std::map<std::string, JsonValue>;

class JsonValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

  JsonValue() = default;
  JsonValue(std::nullptr_t) { /* v_ starts as std::monostate, the null value */ }
  JsonValue(bool b) : v_(b) {}
  // A signed number that is not negative is held as an unsigned one.
  JsonValue(int64_t n) { if (n < 0) v_ = n; else v_ = static_cast<uint64_t>(n); }
  JsonValue(int32_t n) : JsonValue(static_cast<int64_t>(n)) {}
  JsonValue(uint64_t n) : v_(n) {}
  JsonValue(uint32_t n) : v_(static_cast<uint64_t>(n)) {}
  JsonValue(double f) : v_(f) {}
  JsonValue(std::string s) : v_(std::move(s)) {}
  JsonValue(std::string_view s) : v_(std::string(s)) {}
  JsonValue(const char* s) : v_(std::string(s)) {}
  JsonValue(JsonArray a) : v_(std::move(a)) {}
  JsonValue(JsonObject o) : v_(std::move(o)) {}
  static JsonValue negative(int64_t n) { JsonValue v; v.v_ = n; return v; }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }
  bool is_integer() const { return kind() == Kind::Unsigned || kind() == Kind::Signed; }

  bool as_bool() const { return std::get<bool>(v_); }
  uint64_t as_unsigned() const { return std::get<uint64_t>(v_); }
  int64_t as_signed() const { return std::get<int64_t>(v_); }
  double as_float() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const JsonArray& as_array() const { return std::get<JsonArray>(v_); }
  JsonArray& as_array() { return std::get<JsonArray>(v_); }
  const JsonObject& as_object() const { return std::get<JsonObject>(v_); }
  JsonObject& as_object() { return std::get<JsonObject>(v_); }

  // The member under `key` of an object; null for a missing key or a value
  // that is not an object.
  const JsonValue* find(const std::string& key) const {
    if (!is_object()) return nullptr;
    auto it = as_object().find(key);
    return it == as_object().end() ? nullptr : &it->second;
  }

  bool operator==(const JsonValue& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, bool, uint64_t, int64_t, double, std::string, JsonArray, JsonObject> v_;
};

// The words that name an offending value in "invalid type" and "invalid
// value" errors: "null", "boolean `true`", "integer `5`", "floating point
// `1.0`", "string \"a\"", "sequence", "map".
std::string describe(const JsonValue& v);
std::string describe_string(std::string_view s);
std::string describe_float(double f);
std::string describe_integer(uint64_t n);
std::string describe_integer(int64_t n);

// The shortest text that reads back to the same number, written as the
// writers write floating point numbers: 1.0, 1e20, 0.001, -0.0.
std::string format_float(double f);

// "invalid type: <found>, expected <expected>" and its siblings.
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(uint64_t n, std::string_view expected);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(const std::string_view* names, size_t count);

bool json_utf8_valid(std::string_view s);

// ---------------------------------------------------------------------------
// Text reader

// A number as the text wrote it: an integer that fits 64 bits, else floating
// point (minus zero and integers beyond both ranges included).
struct JsonNumber {
  enum class Kind : uint8_t { Unsigned, Signed, Float } kind = Kind::Unsigned;
  uint64_t u = 0;
  int64_t i = 0;
  double f = 0;
  std::string describe() const;
  JsonValue value() const;
};

// A string as it stands in a JSON text: the bytes between its quotes, the
// escapes not decoded yet (they were checked when it was read, as was the
// UTF-8). Lives no longer than the text.
struct JsonStringSpan {
  std::string_view raw;
  bool operator==(const JsonStringSpan&) const = default;
};

// Hands the decoded string to `put` in blocks of at most `block` bytes (at
// least 4), each made of whole characters. False when `put` refused a block
// or the span is not a string's checked text.
bool decode_json_string_blocks(const JsonStringSpan& span, size_t block,
                               const std::function<bool(std::string_view)>& put);

// One reading of one document. Every operation returns false once the
// reading has failed; the first error is kept and later ones are ignored.
class JsonTextReader {
 public:
  explicit JsonTextReader(std::string_view text) : t_(text) {}

  // -- bytes
  // Skips blanks (space, tab, line feed, carriage return); the next byte, or
  // -1 at the end of the text.
  int peek_ws() {
    while (i_ < t_.size()) {
      unsigned char c = static_cast<unsigned char>(t_[i_]);
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') ++i_;
      else return c;
    }
    return -1;
  }
  int peek() const { return i_ < t_.size() ? static_cast<unsigned char>(t_[i_]) : -1; }
  void eat() { ++i_; }
  size_t index() const { return i_; }
  std::string_view text() const { return t_; }

  // -- errors
  bool failed() const { return err_.has_value(); }
  const JsonReadError& error() const { return *err_; }
  // A syntax error at the next byte (at the end of the text, the last one).
  bool fail_peek(std::string_view message);
  // An error at the last byte read.
  bool fail_here(std::string message);
  // An error without a position yet; the reader of the record, list or value
  // that holds it gives it one (place()).
  bool fail_unplaced(std::string message);
  // Gives an error without a position the position of the last byte read.
  void place();
  // Errors found on an already parsed value (no position of their own).
  bool fail_from_tree(std::string message) { return fail_unplaced(std::move(message)); }

  // -- nesting budget: 128 at the start; an opening bracket takes one level.
  // enter() checks the budget and eats the bracket.
  bool enter();
  void leave() { ++depth_; }

  // -- tokens (the caller has peeked the first byte)
  bool parse_ident(std::string_view rest);  // after the first letter was eaten
  bool parse_number(JsonNumber& out);       // at '-' or a digit
  // At '"': reads the string; the view points into the text or into the
  // scratch buffer and is good until the next string is read.
  bool parse_string(std::string_view& out);
  // The same, decoding straight into `out`.
  bool parse_string_into(std::string& out);
  // The same checks and errors, decoding nothing: the span is the string as
  // it stands between its quotes.
  bool parse_string_span(JsonStringSpan& out);
  // Whitespace, then ':' (the colon after a key).
  bool parse_colon();

  // Reads whatever value comes next to describe it, and fails with
  // "invalid type: <description>, expected <expected>" (or the syntax error
  // met on the way; "expected value" when no value starts here).
  bool invalid_type(std::string_view expected);

  // Scans one value and throws it away: its syntax only (strings are not
  // checked as UTF-8 nor their \u escapes paired, numbers have no range),
  // with no nesting limit and nothing taken from the nesting budget.
  bool skip_value();

  // Reads one value as a tree (the nesting budget applies).
  bool parse_value(JsonValue& out);
  // Reads one value as parse_value does, with the same checks and errors at
  // the same places, and keeps nothing of it.
  bool check_value();

  // -- element and member steps shared by every list, record and map reader
  // Before each element: 1 when an element follows (its first byte is
  // next), 0 at the closing bracket (not eaten), -1 on error.
  int next_element(bool& first);
  // Before each member: 1 when a key string follows (at its quote), 0 at '}',
  // -1 on error.
  int next_member(bool& first);
  // After the elements or members: the closing bracket and its checks. When
  // the reading already failed (ok false), only eats what the checks would
  // eat, so that an error without a position gets the right one.
  bool end_seq(bool ok);
  bool end_map(bool ok);

  // Whole document: after the top value only blanks may follow.
  bool end_document();

 private:
  std::string_view t_;
  size_t i_ = 0;
  uint8_t depth_ = 128;
  std::string scratch_;
  std::vector<unsigned char> stack_;
  std::optional<JsonReadError> err_;

  void position_of(size_t index, uint64_t& line, uint64_t& column) const;
  bool fail_at(size_t index, std::string message);
  int next_item(bool& first, char close, std::string_view no_comma, std::string_view eof);
  bool parse_escape(std::string& buf);
  bool parse_hex4(uint32_t& v);
  bool skip_string();
  bool skip_number();
  bool parse_string_in(std::string& buf, std::string_view& out, bool into_buf);
  template <bool kKeep>
  bool read_value(JsonValue* out);
  friend bool decode_json_string_blocks(const JsonStringSpan&, size_t, const std::function<bool(std::string_view)>&);
};

// Parses a whole document as a tree (nesting budget 128, nothing but blanks
// after the value).
std::variant<JsonValue, JsonReadError> parse_json(std::string_view text);

// ---------------------------------------------------------------------------
// Writer

// Writes JSON text: compact (no blanks) or indented by two spaces per level
// with each member and element on its own line. Strings are written in UTF-8
// as they are, with `"`, `\` and the bytes below 0x20 escaped. A string or
// path that is not valid UTF-8 cannot be written: the writer keeps the first
// such failure and the caller drops the text.
//
// Written to a sink, the text leaves the writer in blocks of about 1 MiB as
// it grows, so that a long string never stands whole in the writer; taking
// back what was already handed over cuts the sink back to the mark.
class JsonSink {
 public:
  virtual ~JsonSink() = default;
  // False when the bytes could not be put; the writer then stops writing.
  virtual bool append(std::string_view bytes) = 0;
  // Drops everything after the first `size` bytes appended.
  virtual bool cut(uint64_t size) = 0;
};

class JsonWriter {
 public:
  explicit JsonWriter(bool pretty = false) : pretty_(pretty) { out_.reserve(128); }
  explicit JsonWriter(JsonSink& sink) : pretty_(false), sink_(&sink) { out_.reserve(kBlock + 4096); }

  void begin_object() { out_ += '{'; open_.push_back(0); }
  void end_object() { close('}'); }
  void begin_array() { out_ += '['; open_.push_back(0); }
  void end_array() { close(']'); }
  void key(std::string_view k);  // the member's name, then the value follows
  void element() { separate(); } // before each element of an array

  void null() { out_ += "null"; }
  void boolean(bool b) { out_ += b ? "true" : "false"; }
  void unsigned_number(uint64_t n);
  void signed_number(int64_t n);
  void float_number(double f);
  void string(std::string_view s);
  // One string whose text is the pieces in order; each piece is cut at a
  // character start, so that each is valid UTF-8 by itself when the whole is.
  // `checked`: the caller has found every piece valid UTF-8 already.
  void string(std::span<const std::string_view> pieces, bool checked = false);
  void value(const JsonValue& v);

  // Marks the text as unwritable with a message (first one kept).
  void fail(std::string message) { if (!error_) error_ = std::move(message); }

  // A point to come back to before an element or a member: when what follows
  // fails, take_back(mark) removes it whole and clears the failure, so that
  // the rest of the text can still be written. True when it took it back.
  struct Mark {
    size_t size;
    uint8_t had_members;
    bool failed;
  };
  Mark mark() const {
    return {static_cast<size_t>(handed_) + out_.size(), open_.empty() ? uint8_t{0} : open_.back(), error_.has_value()};
  }
  bool take_back(const Mark& m);
  const std::optional<std::string>& error() const { return error_; }
  std::string& text() { return out_; }

  // With a sink: hands over what is left; false when the sink failed at any
  // point (what it holds is then incomplete).
  bool finish();

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  bool pretty_;
  JsonSink* sink_ = nullptr;
  uint64_t handed_ = 0;  // bytes already given to the sink
  bool sink_failed_ = false;
  std::string out_;
  std::vector<uint8_t> open_;  // has-members mark per open bracket
  std::optional<std::string> error_;

  void separate();
  void close(char bracket);
  void hand_over();        // the buffer to the sink
  void hand_over_if_full() { if (sink_ && out_.size() >= kBlock) hand_over(); }
  void newline_indent(size_t depth);
};

// A tree written as text.
std::string write_json(const JsonValue& v, bool pretty = false);

}  // namespace pellucor
