// The record engine: every saved record of the system (session, settings
// groups, requests, update records, the preferences envelope ...) declares its
// fields once in a table, and the generic codecs below read it from JSON text
// (object or array form, one forward pass, positioned errors), read it from a
// parsed tree, and write it compact, indented, or as a tree value.
//
// A record type declares its table by specialising RecordTraits:
//
//   struct Area { int32_t x = 0, y = 0, width = 0, height = 0; };
//   template <> struct RecordTraits<Area> {
//     static constexpr auto table = record<Area>("Area",
//         required("x", &Area::x), required("y", &Area::y),
//         required("width", &Area::width), required("height", &Area::height));
//   };
//
// Fields, in declaration order (the array-form order and the written order):
//   required(key, &R::m)   absent key: "missing field `key`"; the array form
//                          must reach it
//   defaulted(key, &R::m)  absent key or short array: the member keeps its
//                          value in the record's default (R{} or
//                          RecordTraits<R>::make_default())
//   optional(key, &R::m)   std::optional member: absent key means none; the
//                          array form must still give it (null allowed)
// A field's kind follows from the member's C++ type (table below); a kind of
// its own is given as the first template argument: required<U64Kind>(...),
// and kinds compose: ListOf<K>, ArrayOf<K, N>, TupleOf<K...>,
// OptionalCodec<K>, StringMapOf<K>. A kind is a struct with value_type,
// expected(), read() (text), from_value() (tree), write() and to_value(); a
// record with a conversion of its own specialises Codec<T> the same way.
//
//   bool "a boolean"; uint8_t "u8"; uint16_t "u16"; uint32_t "u32";
//   uint64_t "usize" (count; U64Kind for "u64"); int32_t "i32"; int64_t
//   "isize"; std::string "a string"; std::filesystem::path "path string";
//   char32_t "a character"; std::optional<T>; std::vector<T> and std::set<T>
//   "a sequence"; std::array<T, N> "an array of length N"; std::pair and
//   std::tuple "a tuple of size N"; std::map<std::string, V> and
//   std::map<unsigned, V> "a map"; JsonValue (any value, kept as a tree);
//   records "struct <name>"; enumerations (EnumTraits, below).
//
// strict_record<R>(...) refuses keys it does not list ("unknown field").
//
// An enumeration declares its variants in order; variants that carry a value
// name the member that holds it:
//
//   enum class Leading : uint8_t { None, Zeros, Spaces };
//   template <> struct EnumTraits<Leading> {
//     static constexpr std::string_view name = "Leading";
//     static constexpr std::array<std::string_view, 3> variants{"None", "Zeros", "Spaces"};
//   };
//   struct Encoding { EncodingKind kind; uint16_t code_page; };
//   template <> struct EnumTraits<Encoding> {
//     ... variants ...; static constexpr auto kind = &Encoding::kind;
//     static constexpr auto payloads = std::tuple{payload<5>(&Encoding::code_page)};
//   };
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/json.h"
#include "src/result.h"
#include "src/utf8.h"

namespace pellucor {

template <class T> struct Codec;        // the kind of a C++ type
template <class R> struct RecordTraits;  // a record's field table
template <class E> struct EnumTraits;    // an enumeration's variants

template <class R>
concept JsonRecord = requires { RecordTraits<R>::table; };
template <class E>
concept JsonEnum = requires { EnumTraits<E>::variants; };

// The value a record starts from before its fields are read.
template <class T>
T json_default() {
  if constexpr (requires { RecordTraits<T>::make_default(); }) return RecordTraits<T>::make_default();
  else return T{};
}

// ---------------------------------------------------------------------------
// Plain kinds

namespace json_detail {

// Checks a parsed number against the range of T; the error text or none.
template <class T>
std::optional<std::string> number_error(JsonNumber::Kind kind, uint64_t u, int64_t i, double f, std::string_view expected,
                                        T& out) {
  using L = std::numeric_limits<T>;
  switch (kind) {
    case JsonNumber::Kind::Unsigned:
      if (u <= static_cast<uint64_t>(L::max())) {
        out = static_cast<T>(u);
        return std::nullopt;
      }
      return invalid_value(describe_integer(u), expected);
    case JsonNumber::Kind::Signed:
      if constexpr (std::is_signed_v<T>) {
        if (i >= static_cast<int64_t>(L::min())) {
          out = static_cast<T>(i);
          return std::nullopt;
        }
      }
      return invalid_value(describe_integer(i), expected);
    case JsonNumber::Kind::Float:
      break;
  }
  return pellucor::invalid_type(describe_float(f), expected);
}

inline bool kind_error(const JsonValue& v, std::string_view expected, std::string& err) {
  err = invalid_type(describe(v), expected);
  return false;
}

}  // namespace json_detail

template <class T, class Name>
struct IntegerCodec {
  using value_type = T;
  static std::string expected() { return std::string(Name::text); }
  static bool read(JsonTextReader& r, T& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c == '-' || (c >= '0' && c <= '9')) {
      JsonNumber n;
      if (!r.parse_number(n)) return false;
      if (auto e = json_detail::number_error(n.kind, n.u, n.i, n.f, Name::text, out)) return r.fail_here(std::move(*e));
      return true;
    }
    return r.invalid_type(Name::text);
  }
  static bool from_value(JsonValue&& v, T& out, std::string& err) {
    std::optional<std::string> e;
    switch (v.kind()) {
      case JsonValue::Kind::Unsigned: e = json_detail::number_error(JsonNumber::Kind::Unsigned, v.as_unsigned(), 0, 0, Name::text, out); break;
      case JsonValue::Kind::Signed: e = json_detail::number_error(JsonNumber::Kind::Signed, 0, v.as_signed(), 0, Name::text, out); break;
      case JsonValue::Kind::Float: e = json_detail::number_error(JsonNumber::Kind::Float, 0, 0, v.as_float(), Name::text, out); break;
      default: return json_detail::kind_error(v, Name::text, err);
    }
    if (e) {
      err = std::move(*e);
      return false;
    }
    return true;
  }
  static void write(JsonWriter& w, const T& v) {
    if constexpr (std::is_signed_v<T>) w.signed_number(v);
    else w.unsigned_number(v);
  }
  static JsonValue to_value(const T& v, std::string&) {
    if constexpr (std::is_signed_v<T>) return JsonValue(static_cast<int64_t>(v));
    else return JsonValue(static_cast<uint64_t>(v));
  }
};

#define PELLUCOR_JSON_NAME(Tag, Text) \
  struct Tag {                        \
    static constexpr std::string_view text = Text; \
  }
namespace json_names {
PELLUCOR_JSON_NAME(U8, "u8");
PELLUCOR_JSON_NAME(U16, "u16");
PELLUCOR_JSON_NAME(U32, "u32");
PELLUCOR_JSON_NAME(U64, "u64");
PELLUCOR_JSON_NAME(Usize, "usize");
PELLUCOR_JSON_NAME(I8, "i8");
PELLUCOR_JSON_NAME(I16, "i16");
PELLUCOR_JSON_NAME(I32, "i32");
PELLUCOR_JSON_NAME(Isize, "isize");
}  // namespace json_names

template <> struct Codec<uint8_t> : IntegerCodec<uint8_t, json_names::U8> {};
template <> struct Codec<uint16_t> : IntegerCodec<uint16_t, json_names::U16> {};
template <> struct Codec<uint32_t> : IntegerCodec<uint32_t, json_names::U32> {};
template <> struct Codec<uint64_t> : IntegerCodec<uint64_t, json_names::Usize> {};
template <> struct Codec<int8_t> : IntegerCodec<int8_t, json_names::I8> {};
template <> struct Codec<int16_t> : IntegerCodec<int16_t, json_names::I16> {};
template <> struct Codec<int32_t> : IntegerCodec<int32_t, json_names::I32> {};
template <> struct Codec<int64_t> : IntegerCodec<int64_t, json_names::Isize> {};
// An unsigned 64-bit field that is not a count ("u64").
using U64Kind = IntegerCodec<uint64_t, json_names::U64>;

template <>
struct Codec<bool> {
  using value_type = bool;
  static std::string expected() { return "a boolean"; }
  static bool read(JsonTextReader& r, bool& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c == 't') {
      r.eat();
      out = true;
      return r.parse_ident("rue");
    }
    if (c == 'f') {
      r.eat();
      out = false;
      return r.parse_ident("alse");
    }
    return r.invalid_type("a boolean");
  }
  static bool from_value(JsonValue&& v, bool& out, std::string& err) {
    if (!v.is_bool()) return json_detail::kind_error(v, "a boolean", err);
    out = v.as_bool();
    return true;
  }
  static void write(JsonWriter& w, bool v) { w.boolean(v); }
  static JsonValue to_value(bool v, std::string&) { return JsonValue(v); }
};

// Strings and the kinds written as strings: the text of the string is handed
// to Convert, which may refuse it.
template <class T, class Name, class Convert>
struct StringLikeCodec {
  using value_type = T;
  static std::string expected() { return std::string(Name::text); }
  static bool read(JsonTextReader& r, T& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c != '"') return r.invalid_type(Name::text);
    if constexpr (std::is_same_v<T, std::string>) return r.parse_string_into(out);
    std::string_view s;
    if (!r.parse_string(s)) return false;
    std::string err;
    if (!Convert::from_text(s, out, err)) return r.fail_here(std::move(err));
    return true;
  }
  static bool from_value(JsonValue&& v, T& out, std::string& err) {
    if (!v.is_string()) return json_detail::kind_error(v, Name::text, err);
    return Convert::from_string(std::move(v.as_string()), out, err);
  }
  static void write(JsonWriter& w, const T& v) {
    std::string err;
    std::string s = Convert::to_text(v, err);
    if (!err.empty()) w.fail(std::move(err));
    w.string(s);
  }
  static JsonValue to_value(const T& v, std::string& err) {
    std::string s = Convert::to_text(v, err);
    return JsonValue(std::move(s));
  }
};

// A path in JSON. A Linux path is any bytes, and JSON strings are UTF-8: a
// path that is valid UTF-8 is a JSON string, kept as it is whatever it holds
// (a leading U+0000 too). Any other path is the object {"bytes": <text>},
// the text being the path with each byte outside a valid UTF-8 sequence, and
// each "%", written as "%" and two hexadecimal digits. No JSON string reads as
// that form, and a reader that knows nothing of it refuses the object as a
// path ("invalid type: map"), so nothing else changes meaning.
std::string path_bytes_text(std::string_view native);
// The bytes of that text; none when a "%" is not followed by two hexadecimal
// digits.
std::optional<std::string> path_bytes_of_text(std::string_view text);
// The bytes of the object form as a tree value; none for any other value.
std::optional<std::string> path_bytes_of_value(const JsonValue& v);
// At the object form in a text: reads it and gives its bytes. Anything else
// (another object included) is left unread, without an error.
std::optional<std::string> read_path_bytes_form(JsonTextReader& r);

// Entries of lists and maps that the writers left out because they cannot be
// written (a text that is not UTF-8): the rest of the text or tree is written.
// Counted on this thread while a DroppedEntries is open (the innermost one).
class DroppedEntries {
 public:
  DroppedEntries() : outer_(current()) { current() = this; }
  ~DroppedEntries() { current() = outer_; }
  DroppedEntries(const DroppedEntries&) = delete;
  DroppedEntries& operator=(const DroppedEntries&) = delete;
  size_t count() const { return count_; }
  static void note() {
    if (DroppedEntries* open = current()) ++open->count_;
  }

 private:
  static DroppedEntries*& current() {
    thread_local DroppedEntries* open = nullptr;
    return open;
  }
  DroppedEntries* outer_;
  size_t count_ = 0;
};

// The status-bar note after a write of `file` that left entries out.
Text dropped_entries_note(std::string_view file, size_t count);

namespace json_detail {
PELLUCOR_JSON_NAME(AString, "a string");
PELLUCOR_JSON_NAME(PathString, "path string");
PELLUCOR_JSON_NAME(ACharacter, "a character");

struct StringConvert {
  static bool from_text(std::string_view s, std::string& out, std::string&) {
    out.assign(s);
    return true;
  }
  static bool from_string(std::string&& s, std::string& out, std::string&) {
    out = std::move(s);
    return true;
  }
  static const std::string& to_text(const std::string& v, std::string& err) {
    if (!json_utf8_valid(v)) err = "string contains invalid UTF-8 characters";
    return v;
  }
};

struct CharConvert {
  static bool from_text(std::string_view s, char32_t& out, std::string& err);
  static bool from_string(std::string&& s, char32_t& out, std::string& err) { return from_text(s, out, err); }
  static std::string to_text(char32_t c, std::string&) {
    std::string s;
    append_utf8(s, c);
    return s;
  }
};
}  // namespace json_detail

template <> struct Codec<std::string> : StringLikeCodec<std::string, json_detail::AString, json_detail::StringConvert> {};
// A path: the string of a path that is UTF-8, or the object form of one that
// is not (path_bytes_text above).
template <>
struct Codec<std::filesystem::path> {
  using value_type = std::filesystem::path;
  static std::string expected() { return std::string(json_detail::PathString::text); }
  static bool read(JsonTextReader& r, std::filesystem::path& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c == '"') {
      std::string_view s;
      if (!r.parse_string(s)) return false;
      out = std::filesystem::path(std::string(s));
      return true;
    }
    if (c == '{') {
      if (auto bytes = read_path_bytes_form(r)) {
        out = std::filesystem::path(std::move(*bytes));
        return true;
      }
    }
    return r.invalid_type(json_detail::PathString::text);
  }
  static bool from_value(JsonValue&& v, std::filesystem::path& out, std::string& err) {
    if (v.is_string()) {
      out = std::filesystem::path(std::move(v.as_string()));
      return true;
    }
    if (auto bytes = path_bytes_of_value(v)) {
      out = std::filesystem::path(std::move(*bytes));
      return true;
    }
    return json_detail::kind_error(v, json_detail::PathString::text, err);
  }
  static void write(JsonWriter& w, const std::filesystem::path& p) {
    if (json_utf8_valid(p.native())) return w.string(p.native());
    w.begin_object();
    w.key("bytes");
    w.string(path_bytes_text(p.native()));
    w.end_object();
  }
  static JsonValue to_value(const std::filesystem::path& p, std::string&) {
    if (json_utf8_valid(p.native())) return JsonValue(p.native());
    return JsonValue(JsonObject{{"bytes", JsonValue(path_bytes_text(p.native()))}});
  }
};
template <> struct Codec<char32_t> : StringLikeCodec<char32_t, json_detail::ACharacter, json_detail::CharConvert> {};
// A string borrowed from elsewhere, for records that are only written.
template <>
struct Codec<std::string_view> {
  using value_type = std::string_view;
  static std::string expected() { return std::string(json_detail::AString::text); }
  static void write(JsonWriter& w, std::string_view v) { w.string(v); }
};

// A text that lies in two pieces elsewhere (an editor's buffer on both sides
// of its gap, each cut at a character start), for records that are only
// written: one JSON string.
struct TextPieces {
  std::array<std::string_view, 2> pieces;
  bool checked = false;  // both pieces known to be valid UTF-8
  std::string joined() const { return std::string(pieces[0]) + std::string(pieces[1]); }
};
template <>
struct Codec<TextPieces> {
  using value_type = TextPieces;
  static std::string expected() { return std::string(json_detail::AString::text); }
  static void write(JsonWriter& w, const TextPieces& v) {
    w.string(std::span<const std::string_view>(v.pieces), v.checked);
  }
};

// A string left where it stands in the text read (src/json.h), for records
// read only to hand their long texts on in blocks.
template <>
struct Codec<JsonStringSpan> {
  using value_type = JsonStringSpan;
  static std::string expected() { return std::string(json_detail::AString::text); }
  static bool read(JsonTextReader& r, JsonStringSpan& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c != '"') return r.invalid_type(json_detail::AString::text);
    return r.parse_string_span(out);
  }
};

// Any JSON value, held as a tree.
template <>
struct Codec<JsonValue> {
  using value_type = JsonValue;
  static std::string expected() { return "any valid JSON value"; }
  static bool read(JsonTextReader& r, JsonValue& out) { return r.parse_value(out); }
  static bool from_value(JsonValue&& v, JsonValue& out, std::string&) {
    out = std::move(v);
    return true;
  }
  static void write(JsonWriter& w, const JsonValue& v) { w.value(v); }
  static JsonValue to_value(const JsonValue& v, std::string&) { return v; }
};

// ---------------------------------------------------------------------------
// Composite kinds

// null or a value of the inner kind.
template <class K>
struct OptionalCodec {
  using value_type = std::optional<typename K::value_type>;
  static std::string expected() { return K::expected(); }
  static bool read(JsonTextReader& r, value_type& out) {
    if (r.peek_ws() == 'n') {
      r.eat();
      out.reset();
      return r.parse_ident("ull");
    }
    out.emplace(json_default<typename K::value_type>());
    return K::read(r, *out);
  }
  static bool from_value(JsonValue&& v, value_type& out, std::string& err) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    out.emplace(json_default<typename K::value_type>());
    return K::from_value(std::move(v), *out, err);
  }
  static void write(JsonWriter& w, const value_type& v) {
    if (v) K::write(w, *v);
    else w.null();
  }
  static JsonValue to_value(const value_type& v, std::string& err) {
    return v ? K::to_value(*v, err) : JsonValue();
  }
};
template <class T> struct Codec<std::optional<T>> : OptionalCodec<Codec<T>> {};

namespace json_detail {

// Reads the elements of a JSON array one by one with `each(reader)`, which
// returns false on failure; handles the brackets, the budget and the
// position of errors that have none.
template <class Each>
bool read_array(JsonTextReader& r, std::string_view expected, Each&& each) {
  int c = r.peek_ws();
  if (c < 0) return r.fail_peek("EOF while parsing a value");
  if (c != '[') return r.invalid_type(expected);
  if (!r.enter()) return false;
  bool ok = each();
  r.leave();
  ok = r.end_seq(ok);
  if (!ok) r.place();
  return ok;
}

template <class Each>
bool read_object(JsonTextReader& r, std::string_view expected, Each&& each) {
  int c = r.peek_ws();
  if (c < 0) return r.fail_peek("EOF while parsing a value");
  if (c != '{') return r.invalid_type(expected);
  if (!r.enter()) return false;
  bool ok = each();
  r.leave();
  ok = r.end_map(ok);
  if (!ok) r.place();
  return ok;
}

}  // namespace json_detail

// A list ("a sequence"): any number of elements, in order. Insert adds one
// element read by K to the container.
template <class C, class K>
struct SequenceCodec {
  using value_type = C;
  static std::string expected() { return "a sequence"; }
  static void add(C& out, typename K::value_type&& e) {
    if constexpr (requires { out.push_back(std::move(e)); }) out.push_back(std::move(e));
    else out.insert(std::move(e));  // a set keeps the first of equal elements
  }
  static bool read(JsonTextReader& r, C& out) {
    out.clear();
    return json_detail::read_array(r, "a sequence", [&] {
      bool first = true;
      for (;;) {
        int s = r.next_element(first);
        if (s <= 0) return s == 0;
        auto e = json_default<typename K::value_type>();
        if (!K::read(r, e)) return false;
        add(out, std::move(e));
      }
    });
  }
  static bool from_value(JsonValue&& v, C& out, std::string& err) {
    if (!v.is_array()) return json_detail::kind_error(v, "a sequence", err);
    out.clear();
    for (auto& item : v.as_array()) {
      auto e = json_default<typename K::value_type>();
      if (!K::from_value(std::move(item), e, err)) return false;
      add(out, std::move(e));
    }
    return true;
  }
  // An element that cannot be written is left out (DroppedEntries).
  static void write(JsonWriter& w, const C& v) {
    w.begin_array();
    for (const auto& e : v) {
      JsonWriter::Mark mark = w.mark();
      w.element();
      K::write(w, e);
      if (w.take_back(mark)) DroppedEntries::note();
    }
    w.end_array();
  }
  static JsonValue to_value(const C& v, std::string&) {
    JsonArray a;
    a.reserve(v.size());
    for (const auto& e : v) {
      std::string failed;
      JsonValue item = K::to_value(e, failed);
      if (failed.empty()) a.push_back(std::move(item));
      else DroppedEntries::note();
    }
    return JsonValue(std::move(a));
  }
};
template <class T> struct Codec<std::vector<T>> : SequenceCodec<std::vector<T>, Codec<T>> {};
template <class T, class Order> struct Codec<std::set<T, Order>> : SequenceCodec<std::set<T, Order>, Codec<T>> {};
template <class K> using ListOf = SequenceCodec<std::vector<typename K::value_type>, K>;

// Fixed-length arrays and tuples: exactly N elements, each of its own kind.
// Parts::Count, Parts::expected(), and Parts::element<I>() give the shape.
template <class T, class Shape>
struct FixedCodec {
  using value_type = T;
  static constexpr size_t N = Shape::count;
  static std::string expected() { return Shape::expected(); }

  template <size_t I>
  static bool read_one(JsonTextReader& r, T& out, bool& first) {
    int s = r.next_element(first);
    if (s < 0) return false;
    if (s == 0) return r.fail_unplaced(invalid_length(I, expected()));
    return Shape::template codec<I>::read(r, Shape::template get<I>(out));
  }
  template <size_t... I>
  static bool read_all(JsonTextReader& r, T& out, bool& first, std::index_sequence<I...>) {
    return (read_one<I>(r, out, first) && ...);
  }
  static bool read(JsonTextReader& r, T& out) {
    return json_detail::read_array(r, expected(), [&] {
      bool first = true;
      return read_all(r, out, first, std::make_index_sequence<N>{});
    });
  }
  // The same, except that elements after the Nth are read to the closing
  // bracket and counted, and the array fails with its length as the tree
  // reading says it (at the closing bracket), not at the first extra element.
  static bool read_counted(JsonTextReader& r, T& out) {
    return json_detail::read_array(r, expected(), [&] {
      bool first = true;
      if (!read_all(r, out, first, std::make_index_sequence<N>{})) return false;
      size_t count = N;
      for (;;) {
        int s = r.next_element(first);
        if (s < 0) return false;
        if (s == 0) break;
        if (!r.check_value()) return false;
        ++count;
      }
      return count == N || r.fail_unplaced(invalid_length(count, "fewer elements in array"));
    });
  }

  template <size_t I>
  static bool from_one(JsonArray& a, T& out, std::string& err) {
    if (I >= a.size()) {
      err = invalid_length(a.size(), expected());
      return false;
    }
    return Shape::template codec<I>::from_value(std::move(a[I]), Shape::template get<I>(out), err);
  }
  template <size_t... I>
  static bool from_all(JsonArray& a, T& out, std::string& err, std::index_sequence<I...>) {
    return (from_one<I>(a, out, err) && ...);
  }
  static bool from_value(JsonValue&& v, T& out, std::string& err) {
    if (!v.is_array()) return json_detail::kind_error(v, expected(), err);
    auto& a = v.as_array();
    if (!from_all(a, out, err, std::make_index_sequence<N>{})) return false;
    if (a.size() > N) {
      err = invalid_length(a.size(), "fewer elements in array");
      return false;
    }
    return true;
  }

  template <size_t... I>
  static void write_all(JsonWriter& w, const T& v, std::index_sequence<I...>) {
    ((w.element(), Shape::template codec<I>::write(w, Shape::template get<I>(v))), ...);
  }
  static void write(JsonWriter& w, const T& v) {
    w.begin_array();
    write_all(w, v, std::make_index_sequence<N>{});
    w.end_array();
  }
  template <size_t... I>
  static JsonValue value_all(const T& v, std::string& err, std::index_sequence<I...>) {
    JsonArray a;
    a.reserve(N);
    (a.push_back(Shape::template codec<I>::to_value(Shape::template get<I>(v), err)), ...);
    return JsonValue(std::move(a));
  }
  static JsonValue to_value(const T& v, std::string& err) { return value_all(v, err, std::make_index_sequence<N>{}); }
};

template <class K, size_t Count>
struct ArrayShape {
  static constexpr size_t count = Count;
  static std::string expected() { return "an array of length " + std::to_string(Count); }
  template <size_t> using codec = K;
  template <size_t I, class A> static auto& get(A& a) { return a[I]; }
};
template <class... K>
struct TupleShape {
  static constexpr size_t count = sizeof...(K);
  static std::string expected() { return "a tuple of size " + std::to_string(sizeof...(K)); }
  template <size_t I> using codec = std::tuple_element_t<I, std::tuple<K...>>;
  template <size_t I, class A> static auto& get(A& a) { return std::get<I>(a); }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> : FixedCodec<std::array<T, N>, ArrayShape<Codec<T>, N>> {};
template <class K, size_t N>
using ArrayOf = FixedCodec<std::array<typename K::value_type, N>, ArrayShape<K, N>>;
// An array of exactly N whose text form reports too many elements by their count.
template <class K, size_t N>
struct CountedArrayOf : ArrayOf<K, N> {
  static bool read(JsonTextReader& r, typename ArrayOf<K, N>::value_type& out) {
    return ArrayOf<K, N>::read_counted(r, out);
  }
};
template <class A, class B>
struct Codec<std::pair<A, B>> : FixedCodec<std::pair<A, B>, TupleShape<Codec<A>, Codec<B>>> {};
template <class... T>
struct Codec<std::tuple<T...>> : FixedCodec<std::tuple<T...>, TupleShape<Codec<T>...>> {};
template <class... K>
using TupleOf = FixedCodec<std::tuple<typename K::value_type...>, TupleShape<K...>>;

// How map keys are read and written: strings as they are; unsigned integers
// as decimal numbers in quotes.
template <class Key>
struct MapKey;
template <>
struct MapKey<std::string> {
  static bool read(JsonTextReader& r, std::string& key) {
    std::string_view k;
    if (!r.parse_string(k)) return false;
    key.assign(k);
    return true;
  }
  static bool from_text(const std::string& text, std::string& key, std::string&) {
    key = text;
    return true;
  }
  static const std::string& to_text(const std::string& key) { return key; }
};
template <class Key>
  requires(std::is_integral_v<Key> && std::is_unsigned_v<Key>)
struct MapKey<Key> {
  static bool starts_number(int c) { return c == '-' || (c >= '0' && c <= '9'); }
  static bool read(JsonTextReader& r, Key& key) {
    r.eat();  // the opening quote
    if (!starts_number(r.peek())) return r.fail_here("invalid value: expected key to be a number in quotes");
    if (!Codec<Key>::read(r, key)) return false;
    if (r.peek() != '"') return r.fail_peek("expected `\"`");
    r.eat();
    return true;
  }
  static bool from_text(const std::string& text, Key& key, std::string& err) {
    JsonTextReader kr(text);
    if (!starts_number(kr.peek()) || !Codec<Key>::read(kr, key) || kr.peek() >= 0) {
      err = kr.failed() ? kr.error().message : "invalid value: expected key to be a number in quotes";
      return false;
    }
    return true;
  }
  static std::string to_text(Key key) { return std::to_string(key); }
};

// Maps ("a map"): a JSON object whose members become entries; a repeated key
// is no error (the later entry wins); entries are held and written in
// ascending key order.
template <class Key, class V, class K = Codec<V>>
struct MapCodec {
  using value_type = std::map<Key, V>;
  static std::string expected() { return "a map"; }
  static bool read(JsonTextReader& r, value_type& out) {
    return read_kept(r, out, [](const Key&) { return true; }, [](JsonTextReader&) { return true; });
  }
  // The same reading, holding only the entries whose key `keep` accepts: the
  // value of any other is read by `pass`, which meets the faults K::read
  // would meet, and nothing of it is kept.
  template <class Keep, class Pass>
  static bool read_kept(JsonTextReader& r, value_type& out, Keep&& keep, Pass&& pass) {
    out.clear();
    return json_detail::read_object(r, "a map", [&] {
      bool first = true;
      for (;;) {
        int s = r.next_member(first);
        if (s <= 0) return s == 0;
        Key key{};
        if (!MapKey<Key>::read(r, key) || !r.parse_colon()) return false;
        if (!keep(key)) {
          if (!pass(r)) return false;
          continue;
        }
        V v = json_default<V>();
        if (!K::read(r, v)) return false;
        out.insert_or_assign(std::move(key), std::move(v));
      }
    });
  }
  static bool from_value(JsonValue&& v, value_type& out, std::string& err) {
    if (!v.is_object()) return json_detail::kind_error(v, "a map", err);
    out.clear();
    for (auto& [text, item] : v.as_object()) {
      Key key{};
      if (!MapKey<Key>::from_text(text, key, err)) return false;
      V e = json_default<V>();
      if (!K::from_value(std::move(item), e, err)) return false;
      out.insert_or_assign(std::move(key), std::move(e));
    }
    return true;
  }
  // An entry whose key or value cannot be written is left out (DroppedEntries).
  static void write(JsonWriter& w, const value_type& m) {
    w.begin_object();
    for (const auto& [k, v] : m) {
      JsonWriter::Mark mark = w.mark();
      w.key(MapKey<Key>::to_text(k));
      K::write(w, v);
      if (w.take_back(mark)) DroppedEntries::note();
    }
    w.end_object();
  }
  static JsonValue to_value(const value_type& m, std::string&) {
    JsonObject o;
    for (const auto& [k, v] : m) {
      std::string key(MapKey<Key>::to_text(k));
      std::string failed;
      JsonValue item = K::to_value(v, failed);
      if (failed.empty() && json_utf8_valid(key)) o.insert_or_assign(std::move(key), std::move(item));
      else DroppedEntries::note();
    }
    return JsonValue(std::move(o));
  }
};
template <class V> struct Codec<std::map<std::string, V>> : MapCodec<std::string, V> {};
template <class Key, class V>
  requires(std::is_integral_v<Key> && std::is_unsigned_v<Key>)
struct Codec<std::map<Key, V>> : MapCodec<Key, V> {};
template <class K> using StringMapOf = MapCodec<std::string, typename K::value_type, K>;

// ---------------------------------------------------------------------------
// Records

enum class Absent : uint8_t { Required, Defaulted, Optional };

template <class R, class M, class K>
struct FieldDef {
  using codec = K;
  std::string_view key;
  M R::*member;
  Absent absent;
};

namespace json_detail {
template <class K, class M>
using codec_for = typename std::conditional_t<std::is_void_v<K>, std::type_identity<Codec<M>>, std::type_identity<K>>::type;
}

template <class K = void, class R, class M>
constexpr auto required(std::string_view key, M R::*m) {
  return FieldDef<R, M, json_detail::codec_for<K, M>>{key, m, Absent::Required};
}
template <class K = void, class R, class M>
constexpr auto defaulted(std::string_view key, M R::*m) {
  return FieldDef<R, M, json_detail::codec_for<K, M>>{key, m, Absent::Defaulted};
}
template <class K = void, class R, class M>
constexpr auto optional(std::string_view key, M R::*m) {
  return FieldDef<R, M, json_detail::codec_for<K, M>>{key, m, Absent::Optional};
}

template <class R, class... F>
struct RecordTable {
  std::string_view name;
  bool strict;
  std::tuple<F...> fields;
  static constexpr size_t size = sizeof...(F);
};

template <class R, class... F>
constexpr RecordTable<R, F...> record(std::string_view name, F... fields) {
  return {name, false, std::tuple<F...>{fields...}};
}
template <class R, class... F>
constexpr RecordTable<R, F...> strict_record(std::string_view name, F... fields) {
  return {name, true, std::tuple<F...>{fields...}};
}

// The keys of a record in declaration order.
template <JsonRecord R>
std::vector<std::string_view> record_keys() {
  std::vector<std::string_view> keys;
  std::apply([&](const auto&... f) { (keys.push_back(f.key), ...); }, RecordTraits<R>::table.fields);
  return keys;
}

// Position of the field of R whose key is exactly `key` (declaration order);
// the number of fields for any other key.
template <JsonRecord R>
size_t record_field_index(std::string_view key);

// "unknown field `k`, expected ..." for a strict record.
std::string unknown_field(std::string_view key, const std::vector<std::string_view>& keys);

template <JsonRecord R>
struct RecordCodec {
  using value_type = R;
  static constexpr const auto& table = RecordTraits<R>::table;
  static constexpr size_t N = std::remove_cvref_t<decltype(table)>::size;

  static std::string expected() { return "struct " + std::string(table.name); }
  static std::string expected_elements() {
    return "struct " + std::string(table.name) + " with " + std::to_string(N) + (N == 1 ? " element" : " elements");
  }

  // Position of the field whose key is exactly `key`; N for none.
  static size_t match(std::string_view key) {
    return match_impl(key, std::make_index_sequence<N>{});
  }
  template <size_t... I>
  static size_t match_impl(std::string_view key, std::index_sequence<I...>) {
    size_t found = N;
    ((std::get<I>(table.fields).key == key ? (found = I, true) : false) || ...);
    return found;
  }

  // Calls fn(field) for the field at position i.
  template <class Fn, size_t... I>
  static bool at(size_t i, Fn&& fn, std::index_sequence<I...>) {
    bool result = false;
    ((i == I ? (result = fn(std::get<I>(table.fields)), true) : false) || ...);
    return result;
  }

  template <size_t... I>
  static bool settle_absent(const std::bitset<N == 0 ? 1 : N>& seen, R& out, std::string& missing,
                            std::index_sequence<I...>) {
    auto one = [&](const auto& f, size_t i) {
      if (seen[i]) return true;
      if (f.absent == Absent::Required) {
        missing = "missing field `" + std::string(f.key) + "`";
        return false;
      }
      using M = std::remove_cvref_t<decltype(out.*(f.member))>;
      if constexpr (requires(M& m) { m.reset(); })
        if (f.absent == Absent::Optional) (out.*(f.member)).reset();
      return true;
    };
    return (one(std::get<I>(table.fields), I) && ...);
  }

  // -- text
  template <size_t I>
  static bool read_element(JsonTextReader& r, R& out, bool& first) {
    const auto& f = std::get<I>(table.fields);
    int s = r.next_element(first);
    if (s < 0) return false;
    if (s == 0) {
      if (f.absent == Absent::Defaulted) return true;
      return r.fail_unplaced(invalid_length(I, expected_elements()));
    }
    using K = typename std::remove_cvref_t<decltype(f)>::codec;
    return K::read(r, out.*(f.member));
  }
  template <size_t... I>
  static bool read_elements(JsonTextReader& r, R& out, std::index_sequence<I...>) {
    bool first = true;
    return (read_element<I>(r, out, first) && ...);
  }

  static bool read_members(JsonTextReader& r, R& out) {
    std::bitset<N == 0 ? 1 : N> seen;
    bool first = true;
    for (;;) {
      int s = r.next_member(first);
      if (s < 0) return false;
      if (s == 0) break;
      std::string_view key;
      if (!r.parse_string(key)) return false;
      size_t i = match(key);
      if (i == N) {
        if (table.strict) return r.fail_unplaced(unknown_field(key, record_keys<R>()));
        if (!r.parse_colon() || !r.skip_value()) return false;
        continue;
      }
      if (seen[i]) return r.fail_unplaced("duplicate field `" + std::string(key) + "`");
      if (!r.parse_colon()) return false;
      bool ok = at(
          i,
          [&](const auto& f) {
            using K = typename std::remove_cvref_t<decltype(f)>::codec;
            return K::read(r, out.*(f.member));
          },
          std::make_index_sequence<N>{});
      if (!ok) return false;
      seen[i] = true;
    }
    std::string missing;
    if (!settle_absent(seen, out, missing, std::make_index_sequence<N>{})) return r.fail_unplaced(std::move(missing));
    return true;
  }

  static bool read(JsonTextReader& r, R& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    bool ok;
    if (c == '[') {
      if (!r.enter()) return false;
      out = json_default<R>();
      ok = read_elements(r, out, std::make_index_sequence<N>{});
      r.leave();
      ok = r.end_seq(ok);
    } else if (c == '{') {
      if (!r.enter()) return false;
      out = json_default<R>();
      ok = read_members(r, out);
      r.leave();
      ok = r.end_map(ok);
    } else {
      return r.invalid_type(expected());
    }
    if (!ok) r.place();
    return ok;
  }

  // -- tree
  template <size_t I>
  static bool from_element(JsonArray& a, R& out, std::string& err) {
    const auto& f = std::get<I>(table.fields);
    if (I >= a.size()) {
      if (f.absent == Absent::Defaulted) return true;
      err = invalid_length(I, expected_elements());
      return false;
    }
    using K = typename std::remove_cvref_t<decltype(f)>::codec;
    return K::from_value(std::move(a[I]), out.*(f.member), err);
  }
  template <size_t... I>
  static bool from_elements(JsonArray& a, R& out, std::string& err, std::index_sequence<I...>) {
    return (from_element<I>(a, out, err) && ...);
  }

  static bool from_value(JsonValue&& v, R& out, std::string& err) {
    out = json_default<R>();
    if (v.is_array()) {
      auto& a = v.as_array();
      if (!from_elements(a, out, err, std::make_index_sequence<N>{})) return false;
      if (a.size() > N) {
        err = invalid_length(a.size(), "fewer elements in array");
        return false;
      }
      return true;
    }
    if (!v.is_object()) return json_detail::kind_error(v, expected(), err);
    std::bitset<N == 0 ? 1 : N> seen;
    for (auto& entry : v.as_object()) {
      // Named references, not a structured binding: the lambda below uses
      // `item`, which clang before 16 cannot capture from a binding.
      const auto& key = entry.first;
      auto& item = entry.second;
      size_t i = match(key);
      if (i == N) {
        if (table.strict) {
          err = unknown_field(key, record_keys<R>());
          return false;
        }
        continue;
      }
      bool ok = at(
          i,
          [&](const auto& f) {
            using K = typename std::remove_cvref_t<decltype(f)>::codec;
            return K::from_value(std::move(item), out.*(f.member), err);
          },
          std::make_index_sequence<N>{});
      if (!ok) return false;
      seen[i] = true;
    }
    return settle_absent(seen, out, err, std::make_index_sequence<N>{});
  }

  // -- writers: the object form, every field in declaration order
  static void write(JsonWriter& w, const R& v) {
    w.begin_object();
    std::apply(
        [&](const auto&... f) {
          ((w.key(f.key), std::remove_cvref_t<decltype(f)>::codec::write(w, v.*(f.member))), ...);
        },
        table.fields);
    w.end_object();
  }
  static JsonValue to_value(const R& v, std::string& err) {
    JsonObject o;
    std::apply(
        [&](const auto&... f) {
          (o.insert_or_assign(std::string(f.key), std::remove_cvref_t<decltype(f)>::codec::to_value(v.*(f.member), err)),
           ...);
        },
        table.fields);
    return JsonValue(std::move(o));
  }
};
template <JsonRecord R> struct Codec<R> : RecordCodec<R> {};

template <JsonRecord R>
size_t record_field_index(std::string_view key) {
  return RecordCodec<R>::match(key);
}

// ---------------------------------------------------------------------------
// Enumerations

template <size_t Variant, class E, class M, class K>
struct PayloadDef {
  static constexpr size_t variant = Variant;
  using codec = K;
  M E::*member;
};
template <size_t Variant, class K = void, class E, class M>
constexpr auto payload(M E::*m) {
  return PayloadDef<Variant, E, M, json_detail::codec_for<K, M>>{m};
}

// "unknown variant `n`, expected ..."
std::string unknown_variant(std::string_view name, const std::string_view* variants, size_t count);

template <JsonEnum E>
struct EnumCodec {
  using value_type = E;
  using Tr = EnumTraits<E>;
  static constexpr size_t N = Tr::variants.size();

  static std::string expected() { return "enum " + std::string(Tr::name); }
  static size_t index_of(const E& e) {
    if constexpr (std::is_enum_v<E>) return static_cast<size_t>(e);
    else return static_cast<size_t>(e.*(Tr::kind));
  }
  static void set_index(E& e, size_t i) {
    if constexpr (std::is_enum_v<E>) e = static_cast<E>(i);
    else e.*(Tr::kind) = static_cast<std::remove_cvref_t<decltype(e.*(Tr::kind))>>(i);
  }
  static size_t match(std::string_view name) {
    for (size_t i = 0; i < N; ++i)
      if (Tr::variants[i] == name) return i;
    return N;
  }
  static std::string unknown(std::string_view name) { return unknown_variant(name, Tr::variants.data(), N); }

  // Calls fn(payload def) when variant i carries a value; false otherwise.
  template <class Fn>
  static bool with_payload(size_t i, Fn&& fn) {
    if constexpr (requires { Tr::payloads; }) {
      return std::apply([&](const auto&... p) { return ((p.variant == i ? (fn(p), true) : false) || ...); },
                        Tr::payloads);
    } else {
      return false;
    }
  }
  static bool has_payload(size_t i) {
    return with_payload(i, [](const auto&) { /* only whether the record has one counts */ });
  }

  // -- text
  static bool read_unit(JsonTextReader& r) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c != 'n') return r.invalid_type("unit");
    r.eat();
    return r.parse_ident("ull");
  }
  static bool read_tagged(JsonTextReader& r, E& out) {
    int c = r.peek_ws();
    if (c == '}') return r.fail_peek("expected value");
    if (c < 0) return r.fail_peek("EOF while parsing an object");
    if (c != '"') return r.fail_peek("key must be a string");
    std::string_view name;
    if (!r.parse_string(name)) return false;
    size_t i = match(name);
    if (i == N) return r.fail_here(unknown(name));
    if (!r.parse_colon()) return false;
    set_index(out, i);
    bool ok = true;
    if (!with_payload(i, [&](const auto& p) {
          using K = typename std::remove_cvref_t<decltype(p)>::codec;
          ok = K::read(r, out.*(p.member));
        }))
      ok = read_unit(r);
    return ok;
  }
  static bool read(JsonTextReader& r, E& out) {
    int c = r.peek_ws();
    if (c < 0) return r.fail_peek("EOF while parsing a value");
    if (c == '"') {
      std::string_view name;
      if (!r.parse_string(name)) return false;
      size_t i = match(name);
      if (i == N) return r.fail_here(unknown(name));
      if (has_payload(i)) return r.fail_unplaced(invalid_type("unit variant", "newtype variant"));
      set_index(out, i);
      return true;
    }
    if (c != '{') return r.fail_peek("expected value");
    if (!r.enter()) return false;
    bool ok = read_tagged(r, out);
    r.leave();
    if (!ok) return false;
    c = r.peek_ws();
    if (c == '}') {
      r.eat();
      return true;
    }
    // The byte at fault is the one after the payload.
    if (c < 0) return r.fail_here("EOF while parsing an object");
    return r.fail_peek("expected value");
  }

  // -- tree
  static bool from_value(JsonValue&& v, E& out, std::string& err) {
    if (v.is_string()) {
      size_t i = match(v.as_string());
      if (i == N) {
        err = unknown(v.as_string());
        return false;
      }
      if (has_payload(i)) {
        err = invalid_type("unit variant", "newtype variant");
        return false;
      }
      set_index(out, i);
      return true;
    }
    if (!v.is_object()) return json_detail::kind_error(v, "string or map", err);
    auto& o = v.as_object();
    if (o.size() != 1) {
      err = invalid_value("map", "map with a single key");
      return false;
    }
    const auto& name = o.begin()->first;
    auto& item = o.begin()->second;
    size_t i = match(name);
    if (i == N) {
      err = unknown(name);
      return false;
    }
    set_index(out, i);
    bool ok = true;
    if (!with_payload(i, [&](const auto& p) {
          using K = typename std::remove_cvref_t<decltype(p)>::codec;
          ok = K::from_value(std::move(item), out.*(p.member), err);
        })) {
      if (!item.is_null()) return json_detail::kind_error(item, "unit", err);
    }
    return ok;
  }

  // -- writers: a unit variant as its name, a variant with a value as the
  // one-member object {name: value}
  static void write(JsonWriter& w, const E& v) {
    size_t i = index_of(v);
    std::string_view name = i < N ? Tr::variants[i] : std::string_view();
    bool carried = with_payload(i, [&](const auto& p) {
      using K = typename std::remove_cvref_t<decltype(p)>::codec;
      w.begin_object();
      w.key(name);
      K::write(w, v.*(p.member));
      w.end_object();
    });
    if (!carried) w.string(name);
  }
  static JsonValue to_value(const E& v, std::string& err) {
    size_t i = index_of(v);
    std::string name(i < N ? Tr::variants[i] : std::string_view());
    JsonValue out(name);
    with_payload(i, [&](const auto& p) {
      using K = typename std::remove_cvref_t<decltype(p)>::codec;
      JsonObject o;
      o.emplace(name, K::to_value(v.*(p.member), err));
      out = JsonValue(std::move(o));
    });
    return out;
  }
};
template <JsonEnum E> struct Codec<E> : EnumCodec<E> {};

// ---------------------------------------------------------------------------
// Untagged choices: a value that may take one of several shapes. The value is
// parsed into a tree once; Choice::try_read tries the alternatives on it in
// their order (true on the first that reads); when none does, "data did not
// match any variant of untagged enum <name>". Choice::write and
// Choice::to_value give the written form.
template <class T, class Choice>
struct UntaggedCodec {
  using value_type = T;
  static std::string expected() { return std::string(Choice::name); }
  static std::string no_match() {
    return "data did not match any variant of untagged enum " + std::string(Choice::name);
  }
  static bool from_value(JsonValue&& v, T& out, std::string& err) {
    if (Choice::try_read(v, out)) return true;
    err = no_match();
    return false;
  }
  static bool read(JsonTextReader& r, T& out) {
    JsonValue v;
    if (!r.parse_value(v)) return false;
    std::string err;
    if (!from_value(std::move(v), out, err)) return r.fail_unplaced(std::move(err));
    return true;
  }
  static void write(JsonWriter& w, const T& v) { Choice::write(w, v); }
  static JsonValue to_value(const T& v, std::string&) { return Choice::to_value(v); }
};

// `SavedMode`, the automatic indentation setting: a boolean (false 0, true 1)
// or an integer 0 to 255 (0 gives 0, 2 gives 2, any other gives 1).
struct SavedModeChoice {
  static constexpr std::string_view name = "SavedMode";
  static bool try_read(const JsonValue& v, uint8_t& out);
  static void write(JsonWriter& w, uint8_t v) { w.unsigned_number(v); }
  static JsonValue to_value(uint8_t v) { return JsonValue(static_cast<uint64_t>(v)); }
};
using SavedModeKind = UntaggedCodec<uint8_t, SavedModeChoice>;

// ---------------------------------------------------------------------------
// Documents

// The result of reading a record: the record or the reading error.
template <class T>
class JsonRead {
 public:
  JsonRead(T v) : value_(std::move(v)) {}
  JsonRead(JsonReadError e) : error_(std::move(e)) {}
  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  const JsonReadError& error() const { return error_; }
  // The error's display text as a failure for the callers that show it.
  Result<T> to_result() && {
    if (ok()) return std::move(*value_);
    return failure(error_.text());
  }

 private:
  std::optional<T> value_;
  JsonReadError error_;
};

// Reads a whole document holding one value of type T (a record, usually):
// nesting budget 128, nothing but blanks after the value.
template <class T, class K = Codec<T>>
JsonRead<T> read_json_text(std::string_view text) {
  JsonTextReader r(text);
  T out = json_default<T>();
  if (K::read(r, out) && r.end_document()) return out;
  return r.error();
}

// Reads T from a parsed tree; errors carry no position.
template <class T, class K = Codec<T>>
JsonRead<T> read_json_value(JsonValue v) {
  T out = json_default<T>();
  std::string err;
  if (K::from_value(std::move(v), out, err)) return out;
  return JsonReadError{std::move(err), 0, 0};
}

// Writes T as compact text (no blanks) or indented by two spaces per level.
// Fails only for a string that is not valid UTF-8 and lies in no list or map
// (in one, that entry is left out: DroppedEntries).
// The writer's refusal (a string that is not valid UTF-8), in both languages.
inline Failure json_writer_failure(const std::string& error) {
  if (error == "string contains invalid UTF-8 characters")
    return failure("el texto contiene caracteres que no son UTF-8 válido", error);
  return failure_es(error);
}

template <class T, class K = Codec<T>>
Result<std::string> write_json_text(const T& v, bool pretty = false) {
  JsonWriter w(pretty);
  K::write(w, v);
  if (w.error()) return json_writer_failure(*w.error());
  return std::move(w.text());
}

// Writes T as compact text into a sink, in blocks (never whole in memory);
// the same text as write_json_text. Fails as it does, or with
// kJsonSinkFailed when the sink refused bytes (the sink knows why).
inline constexpr const char* kJsonSinkFailed = "the text could not be written";
template <class T, class K = Codec<T>>
Status write_json_to(JsonSink& sink, const T& v) {
  JsonWriter w(sink);
  K::write(w, v);
  if (w.error()) return json_writer_failure(*w.error());
  if (!w.finish()) return failure_es(kJsonSinkFailed);
  return {};
}

// T as a tree value (objects hold their keys in ascending byte order).
template <class T, class K = Codec<T>>
Result<JsonValue> to_json_value(const T& v) {
  std::string err;
  JsonValue out = K::to_value(v, err);
  if (!err.empty()) return json_writer_failure(err);
  return out;
}

}  // namespace pellucor
