#include "src/regex_pcre2.h"

#include <boost/regex/icu.hpp>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

#include "src/utf8.h"

namespace pellucor {
namespace {

using ClassMask = boost::icu_regex_traits::char_class_type;

constexpr char32_t kCodeLimit = 0x110000;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

const boost::icu_regex_traits& traits() {
  static const boost::icu_regex_traits instance;
  return instance;
}

ClassMask class_named(std::u32string_view name) {
  std::vector<UChar32> chars(name.begin(), name.end());
  return traits().lookup_classname(chars.data(), chars.data() + chars.size());
}

// What the engine's case-insensitive mode compares: the lower-case form.
char32_t lowered(char32_t c, bool icase) { return icase ? static_cast<char32_t>(u_tolower(static_cast<UChar32>(c))) : c; }

// The engine's line separators. Its test compares the last three as 16-bit
// values, so their images in every plane count too.
bool is_separator(char32_t c) {
  if (c == '\n' || c == '\r' || c == '\f') return true;
  const char32_t low = c & 0xFFFF;
  return low == 0x85 || low == 0x2028 || low == 0x2029;
}

// A code point as PCRE2 reads it in any context: letters and digits as
// themselves, everything else by number.
std::string code_point_text(char32_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return std::string(1, char(c));
  // Written by hand: a class of the editor's word characters holds some
  // thousands of these.
  char buffer[16] = {'\\', 'x', '{'};
  char* end = std::to_chars(buffer + 3, buffer + sizeof buffer - 1, static_cast<unsigned>(c), 16).ptr;
  *end++ = '}';
  return std::string(buffer, end);
}

using CodeRanges = std::vector<std::pair<char32_t, char32_t>>;

// The PCRE2 item for a set given as the ranges it takes and the ranges it
// leaves: a bracket (negated when that is shorter), a never-matching group
// when it takes nothing, any character when it leaves nothing.
std::string bracket_of(const CodeRanges& in, const CodeRanges& out) {
  if (in.empty()) return "(?:(?!))";
  if (out.empty()) return "(?s:.)";
  const bool negate = out.size() < in.size();
  std::string text = negate ? "[^" : "[";
  for (const auto& [lo, hi] : negate ? out : in) {
    text += code_point_text(lo);
    if (hi != lo) {
      if (hi != lo + 1) text += '-';
      text += code_point_text(hi);
    }
  }
  return text + "]";
}

// A set of code points (surrogates never belong: valid UTF-8 holds none).
class CodeSet {
 public:
  template <class Member>
  static CodeSet of(Member member) {
    CodeSet s;
    for (char32_t c = 0; c < kCodeLimit; ++c)
      if (!is_surrogate(c) && member(c)) s.bits_[c >> 6] |= uint64_t{1} << (c & 63);
    return s;
  }
  // The code points of a class mask, as the engine's traits test them. The
  // test is the character type's bit, then tests of the engine's own: some by
  // code point alone (underscore, ASCII, from U+0100, any) and some that hold
  // only for assigned characters (blank, space, hex digit, line separators).
  // So along a run of one character type the answer stays the same when the
  // mask has no tests of its own, or when the run is unassigned, private-use
  // or surrogate code points from U+0100 on; only the other runs are tried
  // point by point.
  static CodeSet of_class(ClassMask mask) {
    struct Context {
      CodeSet* set;
      ClassMask mask;
    };
    CodeSet s;
    Context context{&s, mask};
    u_enumCharTypes(
        [](const void* data, UChar32 start, UChar32 limit, UCharCategory type) -> UBool {
          const auto& [set, mask] = *static_cast<const Context*>(data);
          const ClassMask own_tests = mask >> U_CHAR_CATEGORY_COUNT;
          const bool unassigned = type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE;
          const auto lo = static_cast<char32_t>(start), hi = static_cast<char32_t>(limit - 1);
          // The type's bit answers first: a run of a type the mask takes is
          // taken whole, whatever the tests of its own would say.
          const bool type_taken = (mask >> static_cast<unsigned>(type)) & 1;
          if (!own_tests || type_taken || (unassigned && lo >= 0x100)) {
            if (type != U_SURROGATE && traits().isctype(start, mask)) set->set_range(lo, hi);
          } else {
            for (char32_t c = lo; c <= hi; ++c)
              if (!is_surrogate(c) && traits().isctype(static_cast<UChar32>(c), mask)) set->set(c);
          }
          return true;
        },
        &context);
    return s;
  }
  bool has(char32_t c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
  bool within(const CodeSet& other) const {
    for (size_t k = 0; k < bits_.size(); ++k)
      if (bits_[k] & ~other.bits_[k]) return false;
    return true;
  }
  // The PCRE2 item for the set.
  std::string pattern() const { return bracket_of(ranges(false), ranges(true)); }
  // The items for the set and for its complement, from one reading of each.
  std::pair<std::string, std::string> patterns() const {
    const CodeRanges in = ranges(false), out = ranges(true);
    return {bracket_of(in, out), bracket_of(out, in)};
  }

 private:
  CodeRanges ranges(bool complement) const {
    CodeRanges r;
    bool open = false;
    for (size_t k = 0; k < bits_.size(); ++k) {
      // A surrogate splits a range: PCRE2 takes none in a UTF bracket.
      const uint64_t w = is_surrogate(static_cast<char32_t>(k * 64)) ? 0 : complement ? ~bits_[k] : bits_[k];
      const char32_t base = static_cast<char32_t>(k * 64);
      if (w == 0) {
        open = false;
        continue;
      }
      if (w == ~uint64_t{0}) {
        if (!open) r.emplace_back(base, base);
        r.back().second = base + 63;
        open = true;
        continue;
      }
      // Run by run: the zeros up to the next member, then the members up
      // to the next zero.
      for (unsigned b = 0; b < 64;) {
        const uint64_t here = w >> b;
        if (here == 0) {
          open = false;
          break;
        }
        if (const auto zeros = static_cast<unsigned>(__builtin_ctzll(here))) {
          open = false;
          b += zeros;
          continue;
        }
        const uint64_t inverted = ~here;  // the bits shifted in above are ones
        const unsigned ones = inverted == 0 ? 64 - b : static_cast<unsigned>(__builtin_ctzll(inverted));
        const char32_t hi = base + b + ones - 1;
        if (open)
          r.back().second = hi;
        else
          r.emplace_back(base + b, hi);
        open = true;
        b += ones;
      }
    }
    return r;
  }
  void set(char32_t c) { bits_[c >> 6] |= uint64_t{1} << (c & 63); }
  // Code points lo to hi, both included (none when lo > hi).
  void set_range(char32_t lo, char32_t hi) {
    for (char32_t c = lo; c <= hi && c < kCodeLimit;) {
      if ((c & 63) == 0 && hi - c >= 63) {
        bits_[c >> 6] = ~uint64_t{0};
        c += 64;
      } else {
        set(c++);
      }
    }
  }
  friend CodeSet set_of(const struct SetDefinition& definition, bool icase);
  std::vector<uint64_t> bits_ = std::vector<uint64_t>(kCodeLimit / 64);
};

// One bracket expression (or class escape) as the engine stores it: single
// characters, ranges and class masks, each already lower-cased when case is
// ignored, as its compiler does.
struct SetDefinition {
  std::vector<char32_t> singles;
  std::vector<std::pair<char32_t, char32_t>> ranges;
  ClassMask classes = 0;
  ClassMask negated_classes = 0;
  bool negated = false;
};

bool has_no_case(UCharCategory type) {
  return type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE;
}

// The lower-case form the engine compares a character of the text by when
// case is ignored (unassigned, private-use and surrogate code points have no
// case).
char32_t lower_form_of(char32_t c) {
  return has_no_case(static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)))) ? c : lowered(c, true);
}

// Every code point's lower-case form, worked out once.
const std::vector<char32_t>& lower_forms() {
  static const std::vector<char32_t> forms = [] {
    // Only the runs of character types that have case are asked.
    std::vector<char32_t> f(kCodeLimit);
    u_enumCharTypes(
        [](const void* data, UChar32 start, UChar32 limit, UCharCategory type) -> UBool {
          auto& forms = *static_cast<std::vector<char32_t>*>(const_cast<void*>(data));
          for (auto c = static_cast<char32_t>(start); c < static_cast<char32_t>(limit); ++c)
            forms[c] = has_no_case(type) ? c : lowered(c, true);
          return true;
        },
        &f);
    return f;
  }();
  return forms;
}

// For each stretch of 64 code points, whether lower-casing leaves all of
// them as they are.
const std::vector<bool>& unchanged_by_lowering() {
  static const std::vector<bool> unchanged = [] {
    const std::vector<char32_t>& lower = lower_forms();
    std::vector<bool> u(kCodeLimit / 64, true);
    for (char32_t c = 0; c < kCodeLimit; ++c)
      if (lower[c] != c) u[c >> 6] = false;
    return u;
  }();
  return unchanged;
}

// The code points a class mask takes, worked out once per mask: asking the
// engine's traits costs far more than reading a bit.
const CodeSet& class_members(ClassMask mask) {
  static std::mutex lock;
  static std::map<ClassMask, std::unique_ptr<CodeSet>> known;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(mask); it != known.end()) return *it->second;
  }
  auto made = std::make_unique<CodeSet>(CodeSet::of_class(mask));
  std::lock_guard<std::mutex> guard(lock);
  return *known.try_emplace(mask, std::move(made)).first->second;
}

// The engine's membership test for one character of the text: the character
// is lower-cased first when case is ignored, then tried against the singles,
// the ranges (by code point), the classes and the negated classes.
// The definition as the engine's compiler stores it: singles and range ends
// lower-cased when case is ignored, and then a class of lower or upper case
// letters taking every letter.
SetDefinition as_compiled(const SetDefinition& definition, bool icase) {
  SetDefinition s = definition;
  for (auto& c : s.singles) c = lowered(c, icase);
  for (auto& [lo, hi] : s.ranges) lo = lowered(lo, icase), hi = lowered(hi, icase);
  if (icase) {
    static const ClassMask lower = class_named(U"lower"), upper = class_named(U"upper"), alpha = class_named(U"alpha");
    for (ClassMask* m : {&s.classes, &s.negated_classes})
      if ((*m & lower) == lower || (*m & upper) == upper) *m |= alpha;
  }
  return s;
}

CodeSet set_of(const SetDefinition& definition, bool icase) {
  const SetDefinition s = as_compiled(definition, icase);
  // What a character (already lower-cased when case is ignored) is tried
  // against, as one set: the singles, the ranges, the classes and the
  // negated classes.
  CodeSet direct;
  const CodeSet* classes = s.classes != 0 ? &class_members(s.classes) : nullptr;
  const CodeSet* negated_classes = s.negated_classes != 0 ? &class_members(s.negated_classes) : nullptr;
  for (size_t k = 0; k < direct.bits_.size(); ++k)
    direct.bits_[k] = (classes ? classes->bits_[k] : 0) | (negated_classes ? ~negated_classes->bits_[k] : 0);
  for (char32_t single : s.singles)
    if (single < kCodeLimit) direct.set(single);
  for (const auto& [lo, hi] : s.ranges) direct.set_range(lo, hi);
  // The set: each character by its lower-case form when case is ignored;
  // a stretch of 64 that lower-casing leaves alone is taken as it is.
  // (The lower-case forms are worked out only once case is ignored.)
  const std::vector<char32_t>* lower = icase ? &lower_forms() : nullptr;
  const std::vector<bool>* unchanged = icase ? &unchanged_by_lowering() : nullptr;
  CodeSet out;
  for (size_t k = 0; k < out.bits_.size(); ++k) {
    uint64_t w = direct.bits_[k];
    if (icase && !(*unchanged)[k]) {
      w = 0;
      for (unsigned b = 0; b < 64; ++b) w |= uint64_t{direct.has((*lower)[k * 64 + b])} << b;
    }
    if (s.negated) w = ~w;
    out.bits_[k] = is_surrogate(static_cast<char32_t>(k * 64)) ? 0 : w;
  }
  return out;
}

// Sets are costly to compute (every code point is tried), so the texts are
// kept, by what defines them.
std::string set_pattern(const SetDefinition& definition, bool icase) {
  std::string key(1, icase ? 'i' : 'c');
  auto put = [&key](uint64_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(definition.classes);
  put(definition.negated_classes);
  put(definition.negated);
  for (char32_t c : definition.singles) put(c);
  key += '|';
  for (const auto& [lo, hi] : definition.ranges) put((uint64_t{lo} << 32) | hi);
  static std::mutex lock;
  static std::map<std::string, std::string> known;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  std::string text = set_of(definition, icase).pattern();
  std::lock_guard<std::mutex> guard(lock);
  if (known.size() >= 256) known.clear();
  known.emplace(std::move(key), text);
  return text;
}

// The engine's word characters for "\\b" and "\\B" (its own test, never
// lower-cased), and the rest.
const CodeSet& word_set() { return class_members(class_named(U"w")); }

const std::string& word_pattern(bool negated) {
  static const auto [word, other] = word_set().patterns();
  return negated ? other : word;
}

const std::string& separator_pattern(bool negated) {
  static const auto [in, out] = CodeSet::of(is_separator).patterns();
  return negated ? out : in;
}

// What the engine passes over before the end for "\\Z": separators, after
// lower-casing when case is ignored.
const std::string& trailing_separator_pattern(bool icase) {
  if (!icase) return separator_pattern(false);
  static const std::string lowered_too =
      CodeSet::of([&lower = lower_forms()](char32_t c) { return is_separator(lower[c]); }).pattern();
  return lowered_too;
}

// The characters of the text that a pattern character matches: itself, and
// with case ignored every character with the same lower-case form.
std::vector<char32_t> literal_members(char32_t c, bool icase) {
  if (is_surrogate(c)) return {};
  if (!icase) return {c};
  // Characters grouped by their lower-case form, for the ones that have one
  // of another character.
  static const std::unordered_map<char32_t, std::vector<char32_t>> by_lower = [] {
    std::unordered_map<char32_t, std::vector<char32_t>> m;
    const std::vector<char32_t>& lower = lower_forms();
    for (char32_t x = 0; x < kCodeLimit; ++x)
      if (!is_surrogate(x) && lower[x] != x) m[lower[x]].push_back(x);
    return m;
  }();
  std::vector<char32_t> members;
  const char32_t target = lowered(c, true);
  if (lowered(target, true) == target) members.push_back(target);
  if (auto it = by_lower.find(target); it != by_lower.end())
    members.insert(members.end(), it->second.begin(), it->second.end());
  return members;
}

std::string literal_pattern(char32_t c, bool icase) {
  const std::vector<char32_t> members = literal_members(c, icase);
  if (members.empty()) return "(?:(?!))";
  if (members.size() == 1) return code_point_text(members[0]);
  std::string text = "[";
  for (char32_t m : members) text += code_point_text(m);
  return text + "]";
}

// Where the sets of a form come from: every code point (the form that any
// valid text may be searched with), or the characters of one text.
class Universe {
 public:
  virtual ~Universe() = default;
  virtual std::string set(const SetDefinition& definition, bool icase) const = 0;
  virtual std::string literal(char32_t c, bool icase) const = 0;
  virtual const std::string& word(bool negated) const = 0;
  virtual const std::string& separator(bool negated) const = 0;
  virtual const std::string& trailing_separator(bool icase) const = 0;
  // Whether every character the set or the literal takes is a word
  // character, and it takes one at least.
  virtual bool word_only(const SetDefinition& definition, bool icase) const = 0;
  virtual bool word_only(char32_t c, bool icase) const = 0;
};

class EveryCodePoint final : public Universe {
 public:
  std::string set(const SetDefinition& definition, bool icase) const override {
    return set_pattern(definition, icase);
  }
  std::string literal(char32_t c, bool icase) const override { return literal_pattern(c, icase); }
  const std::string& word(bool negated) const override { return word_pattern(negated); }
  const std::string& separator(bool negated) const override { return separator_pattern(negated); }
  const std::string& trailing_separator(bool icase) const override { return trailing_separator_pattern(icase); }
  bool word_only(const SetDefinition& definition, bool icase) const override {
    return set_of(definition, icase).within(word_set());
  }
  bool word_only(char32_t c, bool icase) const override {
    const std::vector<char32_t> members = literal_members(c, icase);
    bool only = !members.empty();
    for (char32_t m : members) only = only && m < kCodeLimit && word_set().has(m);
    return only;
  }
};

// The characters of one text in ascending order. Each member is tried as the
// engine tries a character of the text; a set is written as the runs of
// consecutive members it takes (or, when shorter, leaves), each run one range
// from its first member to its last: the code points between two members
// never occur in the text.
class TextCharacters final : public Universe {
 public:
  explicit TextCharacters(const TextAlphabet& alphabet) {
    points_.reserve(0x80 + alphabet.others.size());
    for (char32_t c = 0; c < 0x80; ++c) points_.push_back(c);
    points_.insert(points_.end(), alphabet.others.begin(), alphabet.others.end());
    lower_.reserve(points_.size());
    for (char32_t c : points_) lower_.push_back(lower_form_of(c));
    word_.reserve(points_.size());
    for (char32_t c : points_) word_.push_back(is_word(c));
    word_text_ = written([this](size_t k) { return bool(word_[k]); });
    other_ = written([this](size_t k) { return !word_[k]; });
    separator_ = written([this](size_t k) { return is_separator(points_[k]); });
    non_separator_ = written([this](size_t k) { return !is_separator(points_[k]); });
    lowered_separator_ = written([this](size_t k) { return is_separator(lower_[k]); });
  }

  std::string set(const SetDefinition& definition, bool icase) const override {
    const SetDefinition s = as_compiled(definition, icase);
    return written([this, &s, icase](size_t k) { return takes(s, icase, k); });
  }

  std::string literal(char32_t c, bool icase) const override {
    if (is_surrogate(c)) return "(?:(?!))";
    if (!icase) return code_point_text(c);
    const std::vector<char32_t> members = literal_members(c);
    if (members.empty()) return "(?:(?!))";
    if (members.size() == 1) return code_point_text(members[0]);
    std::string text = "[";
    for (char32_t m : members) text += code_point_text(m);
    return text + "]";
  }

  bool word_only(const SetDefinition& definition, bool icase) const override {
    const SetDefinition s = as_compiled(definition, icase);
    for (size_t k = 0; k < points_.size(); ++k)
      if (!word_[k] && takes(s, icase, k)) return false;
    return true;
  }
  bool word_only(char32_t c, bool icase) const override {
    if (is_surrogate(c) || c >= kCodeLimit) return false;
    if (!icase) return is_word(c);
    const std::vector<char32_t> members = literal_members(c);
    bool only = !members.empty();
    for (char32_t m : members) only = only && is_word(m);
    return only;
  }

  const std::string& word(bool negated) const override { return negated ? other_ : word_text_; }
  const std::string& separator(bool negated) const override { return negated ? non_separator_ : separator_; }
  const std::string& trailing_separator(bool icase) const override {
    return icase ? lowered_separator_ : separator_;
  }

 private:
  // The bracket of the members for which `taken(k)` holds.
  template <class Taken>
  std::string written(Taken taken) const {
    CodeRanges in, out;
    bool last = false;
    for (size_t k = 0; k < points_.size(); ++k) {
      const char32_t c = points_[k];
      const bool here = taken(k);
      auto& runs = here ? in : out;
      if (k == 0 || here != last) runs.emplace_back(c, c);
      else runs.back().second = c;
      last = here;
    }
    return bracket_of(in, out);
  }

  static bool is_word(char32_t c) {
    static const ClassMask w = class_named(U"w");
    return traits().isctype(static_cast<UChar32>(c), w);
  }

  // Whether the engine's set `s` (as compiled) takes member k.
  bool takes(const SetDefinition& s, bool icase, size_t k) const {
    const char32_t l = icase ? lower_[k] : points_[k];
    const auto u = static_cast<UChar32>(l);
    bool in = (s.classes != 0 && traits().isctype(u, s.classes)) ||
              (s.negated_classes != 0 && !traits().isctype(u, s.negated_classes));
    for (size_t j = 0; !in && j < s.singles.size(); ++j) in = s.singles[j] == l;
    for (size_t j = 0; !in && j < s.ranges.size(); ++j) in = s.ranges[j].first <= l && l <= s.ranges[j].second;
    return in != s.negated;
  }

  // The members a pattern character matches with case ignored.
  std::vector<char32_t> literal_members(char32_t c) const {
    const char32_t target = lowered(c, true);
    std::vector<char32_t> members;
    for (size_t k = 0; k < points_.size(); ++k)
      if (lower_[k] == target) members.push_back(points_[k]);
    return members;
  }

  std::vector<char32_t> points_;
  std::vector<char32_t> lower_;  // each member's lower-case form
  std::vector<bool> word_;       // whether each member is a word character
  std::string word_text_, other_, separator_, non_separator_, lowered_separator_;
};

bool is_hex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
uint32_t hex_value(char32_t c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Escaped punctuation that stands for itself in both engines.
bool is_plain_escape(char32_t c) {
  static const std::u32string_view plain = U".\\[](){}*+?|^$/-#&~,:;=!\"%@ ";
  return plain.find(c) != std::u32string_view::npos;
}

class Translator {
 public:
  Translator(std::u32string pattern, bool icase, bool dot_all, const Universe& universe)
      : p_(std::move(pattern)), icase_(icase), dot_all_(dot_all), u_(universe),
        boundaries_(p_.find(U"\\b") != std::u32string::npos) {}

  std::optional<std::string> run() {
    bool nullable = false;
    if (!alternation(nullable) || i_ != p_.size()) return std::nullopt;
    return out_;
  }

 private:
  struct Item {
    bool nullable = false;
    bool assertion = false;
  };

  bool at(size_t k, char32_t c) const { return i_ + k < p_.size() && p_[i_ + k] == c; }
  bool more() const { return i_ < p_.size(); }

  bool alternation(bool& nullable) {
    if (!sequence(nullable)) return false;
    while (at(0, '|')) {
      ++i_;
      out_ += '|';
      bool branch = false;
      if (!sequence(branch)) return false;
      nullable = nullable || branch;
    }
    return true;
  }

  // A word boundary right before an item that always takes a word character
  // first is written as "no word character before": the next character is
  // one, so the two say the same, and PCRE2 can then tell from the item where
  // a match may start instead of trying every place. Right after an item
  // whose every character is a word character, it is "no word character
  // next", for the same reason (and one lookaround compiles far faster than
  // four).
  bool sequence(bool& nullable) {
    nullable = true;
    boundary_.reset();
    bool after_word = false;
    while (more() && p_[i_] != '|' && p_[i_] != ')') {
      Item item;
      const std::optional<size_t> boundary = std::exchange(boundary_, std::nullopt);
      check_words_ = boundary.has_value() || boundaries_;
      word_only_ = false;
      least_ = 1;
      after_word_ = after_word;
      if (!atom(item)) return false;
      bool item_nullable = item.nullable;
      if (!quantifier(item, item_nullable)) return false;
      if (boundary && word_only_ && least_ >= 1)
        out_.replace(*boundary, boundary_text().size(), "(?<!" + u_.word(false) + ")");
      after_word = word_only_ && least_ >= 1 && !item.assertion;
      nullable = nullable && item_nullable;
    }
    boundary_.reset();
    return true;
  }

  const std::string& boundary_text() {
    if (boundary_text_.empty()) {
      const std::string& w = u_.word(false);
      boundary_text_ = "(?:(?<=" + w + ")(?!" + w + ")|(?<!" + w + ")(?=" + w + "))";
    }
    return boundary_text_;
  }

  // The set just read (when a boundary stands before it).
  void takes(const SetDefinition& set) {
    if (check_words_) word_only_ = u_.word_only(set, icase_);
  }

  bool quantifier(const Item& item, bool& nullable) {
    if (!more()) return true;
    const char32_t c = p_[i_];
    uint32_t min = 0, max = 0;
    const uint32_t unlimited = UINT32_MAX;
    std::string text;
    if (c == '*' || c == '+' || c == '?') {
      min = c == '+' ? 1 : 0;
      max = c == '?' ? 1 : unlimited;
      text = std::string(1, char(c));
      ++i_;
    } else if (c == '{') {
      size_t j = i_ + 1;
      auto number = [&](uint32_t& v) {
        const size_t from = j;
        v = 0;
        while (j < p_.size() && p_[j] >= '0' && p_[j] <= '9' && j - from < 5) v = v * 10 + (p_[j++] - '0');
        return j > from && v <= 65535 && !(j < p_.size() && p_[j] >= '0' && p_[j] <= '9');
      };
      if (!number(min)) return false;
      max = min;
      if (j < p_.size() && p_[j] == ',') {
        ++j;
        max = unlimited;
        if (j < p_.size() && p_[j] != '}' && !number(max)) return false;
      }
      if (j >= p_.size() || p_[j] != '}' || max < min) return false;
      text = "{";
      text += std::to_string(min);
      if (max != min) text += ',';
      if (max != min && max != unlimited) text += std::to_string(max);
      text += '}';
      i_ = j + 1;
    } else {
      return true;
    }
    // An assertion repeated, or a repeat of something that may match
    // nothing: the engines' rules for empty iterations differ.
    if (item.assertion || (item.nullable && max > 1)) return false;
    least_ = min;
    if (at(0, '?') || at(0, '+')) text += char(p_[i_++]);
    if (more() && (p_[i_] == '*' || p_[i_] == '+' || p_[i_] == '?' || p_[i_] == '{')) return false;
    out_ += text;
    nullable = nullable || min == 0;
    return true;
  }

  bool atom(Item& item) {
    const char32_t c = p_[i_];
    switch (c) {
      case '(': {
        const bool read = group(item);
        word_only_ = false;  // a group may begin otherwise than its last item
        return read;
      }
      case '[': return bracket();
      case '.':
        ++i_;
        out_ += dot_all_ ? "(?s:.)" : u_.separator(true);
        return true;
      case '^':
        ++i_;
        item = {true, true};
        out_ += "(?:^|(?<=" + u_.separator(false) + ")(?!(?<=\\r)\\n))";
        return true;
      case '$':
        ++i_;
        item = {true, true};
        out_ += "(?:\\z|(?=" + u_.separator(false) + ")(?!(?<=\\r)\\n))";
        return true;
      case '\\': return escape(item);
      case '*': case '+': case '?': case '{': case '}': case ']': case ')':
        return false;
      default:
        ++i_;
        if (check_words_) word_only_ = u_.word_only(c, icase_);
        out_ += u_.literal(c, icase_);
        return true;
    }
  }

  bool group(Item& item) {
    ++i_;
    if (at(0, '*')) return false;  // verbs
    std::string open = "(";
    if (at(0, '?')) {
      if (!at(1, ':') && !at(1, '=') && !at(1, '!') && !at(1, '>')) return false;
      item.assertion = at(1, '=') || at(1, '!');
      open += "?";
      open += char(p_[i_ + 1]);
      i_ += 2;
    }
    out_ += open;
    bool inner = false;
    if (!alternation(inner) || !at(0, ')')) return false;
    ++i_;
    out_ += ')';
    item.nullable = item.assertion || inner;
    return true;
  }

  // A character escape: \t \n \r \f \a \e, \xHH, \x{H...} and punctuation.
  bool char_escape(char32_t& value) {
    const char32_t e = p_[i_ + 1];
    switch (e) {
      case 't': value = '\t'; break;
      case 'n': value = '\n'; break;
      case 'r': value = '\r'; break;
      case 'f': value = '\f'; break;
      case 'a': value = 7; break;
      case 'e': value = 27; break;
      case 'x': {
        size_t j = i_ + 2;
        value = 0;
        if (j < p_.size() && p_[j] == '{') {
          ++j;
          const size_t from = j;
          while (j < p_.size() && is_hex(p_[j]) && j - from < 6) value = value * 16 + hex_value(p_[j++]);
          if (j == from || j >= p_.size() || p_[j] != '}' || value > 0x10FFFF) return false;
          i_ = j + 1;
          return true;
        }
        if (j + 1 >= p_.size() || !is_hex(p_[j]) || !is_hex(p_[j + 1])) return false;
        value = hex_value(p_[j]) * 16 + hex_value(p_[j + 1]);
        i_ = j + 2;
        return true;
      }
      default:
        if (!is_plain_escape(e)) return false;
        value = e;
    }
    i_ += 2;
    return true;
  }

  // \w \W \d \D \s \S: the class mask, and whether the escape negates it.
  static bool class_escape(char32_t e, ClassMask& mask, bool& negated) {
    const char32_t lower = e | 0x20;
    if (lower != 'w' && lower != 'd' && lower != 's') return false;
    negated = e != lower;
    mask = class_named(std::u32string(1, lower));
    return mask != 0;
  }

  bool escape(Item& item) {
    if (i_ + 1 >= p_.size()) return false;
    const char32_t e = p_[i_ + 1];
    ClassMask mask = 0;
    bool negated = false;
    if (class_escape(e, mask, negated)) {
      SetDefinition set;
      set.classes = mask;
      set.negated = negated;
      takes(set);
      out_ += u_.set(set, icase_);
      i_ += 2;
      return true;
    }
    const std::string& word = u_.word(false);
    const std::string& other = u_.word(true);
    item = {true, true};
    switch (e) {
      case 'b':
        if (after_word_) {
          out_ += "(?!" + word + ")";
        } else {
          boundary_ = out_.size();
          out_ += boundary_text();
        }
        i_ += 2;
        return true;
      case 'B':
        out_ += "(?:(?<=" + word + ")(?=" + word + ")|(?<=" + other + ")(?=" + other + "))";
        i_ += 2;
        return true;
      case 'A':
        out_ += "\\A";
        i_ += 2;
        return true;
      case 'z':
        out_ += "\\z";
        i_ += 2;
        return true;
      case 'Z':
        out_ += "(?=" + u_.trailing_separator(icase_) + "*\\z)";
        i_ += 2;
        return true;
      default: break;
    }
    item = {};
    char32_t value = 0;
    if (!char_escape(value)) return false;
    if (check_words_) word_only_ = u_.word_only(value, icase_);
    out_ += u_.literal(value, icase_);
    return true;
  }

  // A member of a bracket that is one character: plain, or escaped.
  bool bracket_char(char32_t& value, bool& was_dash) {
    was_dash = false;
    if (!more()) return false;
    const char32_t c = p_[i_];
    if (c == '\\') return i_ + 1 < p_.size() && char_escape(value);
    if (c == '[' || c == ']') return false;
    was_dash = c == '-';
    value = c;
    ++i_;
    return true;
  }

  bool bracket() {
    static const std::u32string_view names[] = {U"alnum", U"alpha", U"blank", U"cntrl", U"digit", U"graph", U"lower",
                                                U"print", U"punct", U"space", U"upper", U"xdigit", U"word"};
    ++i_;
    SetDefinition set;
    if (at(0, '^')) set.negated = true, ++i_;
    if (at(0, ']')) return false;
    bool first = true;
    for (;;) {
      if (!more()) return false;
      const char32_t c = p_[i_];
      if (c == ']') break;
      if (c == '[') {
        if (!at(1, ':')) return false;
        const size_t close = p_.find(U":]", i_ + 2);
        if (close == std::u32string::npos) return false;
        const std::u32string_view name(p_.data() + i_ + 2, close - (i_ + 2));
        bool known = false;
        for (auto n : names) known = known || n == name;
        const ClassMask mask = known ? class_named(name) : 0;
        if (mask == 0) return false;
        set.classes |= mask;
        i_ = close + 2;
        if (at(0, '-') && !at(1, ']')) return false;  // a range from a class
      } else if (ClassMask mask = 0; c == '\\' && i_ + 1 < p_.size() && [&] {
                   bool negated = false;
                   if (!class_escape(p_[i_ + 1], mask, negated)) return false;
                   (negated ? set.negated_classes : set.classes) |= mask;
                   return true;
                 }()) {
        i_ += 2;
        if (at(0, '-') && !at(1, ']')) return false;
      } else {
        char32_t low = 0;
        bool dash = false;
        if (!bracket_char(low, dash)) return false;
        // A dash is itself only first or last.
        if (dash && !first && !at(0, ']')) return false;
        if (!dash && at(0, '-') && !at(1, ']')) {
          ++i_;
          char32_t high = 0;
          bool high_dash = false;
          if (!bracket_char(high, high_dash) || high_dash || high < low) return false;
          set.ranges.emplace_back(low, high);
          if (at(0, '-') && !at(1, ']')) return false;
        } else {
          set.singles.push_back(low);
        }
      }
      first = false;
    }
    ++i_;
    takes(set);
    out_ += u_.set(set, icase_);
    return true;
  }

  std::u32string p_;
  bool icase_;
  bool dot_all_;
  const Universe& u_;
  size_t i_ = 0;
  std::string out_;
  std::string boundary_text_;       // what a "\\b" is written as, once it is needed
  std::optional<size_t> boundary_;  // where the text of a "\\b" just written starts in out_
  const bool boundaries_;           // the pattern may hold a word boundary
  bool check_words_ = false;        // the item being read follows such a boundary, or may precede one
  bool after_word_ = false;         // the item being read follows one that takes only word characters
  bool word_only_ = false;          // the item takes one character, always a word character
  uint32_t least_ = 1;              // the fewest times the item is taken
};

}  // namespace

namespace {

std::optional<std::string> form_in(std::string_view pattern, bool match_case, bool dot_all,
                                   const Universe& universe) {
  if (!is_valid_utf8(pattern)) return std::nullopt;
  try {
    return Translator(utf8_code_points(pattern), !match_case, dot_all, universe).run();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> pcre2_form(std::string_view pattern, bool match_case, bool dot_all) {
  static const EveryCodePoint every;
  return form_in(pattern, match_case, dot_all, every);
}

std::optional<std::string> pcre2_form(std::string_view pattern, bool match_case, bool dot_all,
                                      const TextAlphabet& alphabet) {
  return form_in(pattern, match_case, dot_all, TextCharacters(alphabet));
}

std::optional<TextAlphabet> text_alphabet(std::string_view text, size_t limit) {
  std::vector<uint64_t> seen;  // made at the first character above U+007F
  size_t count = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    if (end - p >= 8) {
      uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ull) == 0) {
        p += 8;
        continue;
      }
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const size_t length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : *p >= 0xC0 ? 2 : 0;
    if (length == 0 || static_cast<size_t>(end - p) < length) return std::nullopt;
    char32_t c = *p & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
    if (c >= kCodeLimit) return std::nullopt;
    p += length;
    if (seen.empty()) seen.assign(kCodeLimit / 64, 0);
    uint64_t& bits = seen[c >> 6];
    const uint64_t bit = uint64_t{1} << (c & 63);
    if (bits & bit) continue;
    bits |= bit;
    if (++count > limit) return std::nullopt;
  }
  TextAlphabet out;
  out.others.reserve(count);
  for (size_t k = 0; k < seen.size(); ++k)
    for (uint64_t w = seen[k]; w; w &= w - 1)
      out.others.push_back(static_cast<char32_t>(k * 64 + static_cast<unsigned>(__builtin_ctzll(w))));
  return out;
}

}  // namespace pellucor
