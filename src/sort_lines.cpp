#include "src/sort_lines.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <type_traits>
#include <unordered_set>

#include <locale.h>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include "src/workers.h"

namespace pellucor {

namespace {

// UTF-8 bytes compare in code-point order; UTF-16 puts the characters above
// U+FFFF (lead bytes F0..F4) before U+E000..U+FFFF (lead bytes EE, EF). This
// byte map turns UTF-8 byte order into UTF-16 code-unit order; continuation
// bytes and the other lead bytes keep their value.
constexpr std::array<unsigned char, 256> make_utf16_byte_order() {
  std::array<unsigned char, 256> m{};
  for (int i = 0; i < 256; ++i) m[i] = static_cast<unsigned char>(i);
  m[0xEE] = 0xF3;
  m[0xEF] = 0xF4;
  for (int i = 0xF0; i <= 0xF4; ++i) m[i] = static_cast<unsigned char>(i - 2);
  return m;
}
constexpr auto utf16_byte_order = make_utf16_byte_order();

// Compares eight bytes at a time, the first differing byte found in the word
// that differs, in one pass.
int compare_bytes(std::string_view a, std::string_view b, bool utf16) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  bool differ = false;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y) {
        i += static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
        differ = true;
        break;
      }
    }
  }
  if (!differ)
    for (; i < n; ++i)
      if (a[i] != b[i]) {
        differ = true;
        break;
      }
  if (differ) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (utf16) x = utf16_byte_order[x], y = utf16_byte_order[y];
    return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}


// Bytes of a key that one record holds.
constexpr std::size_t kStep = 16;

// The eight bytes of a text from byte `depth` on (in the order of
// compare_bytes, zeros past its end) as one number.
std::uint64_t byte_prefix_at(std::string_view s, std::size_t depth, bool utf16) {
  if (depth >= s.size()) return 0;
  const std::size_t avail = s.size() - depth;
  unsigned char bytes[8] = {};
  std::memcpy(bytes, s.data() + depth, avail < 8 ? avail : 8);
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if (utf16 && (word & 0x8080808080808080ull) != 0)
    for (unsigned char& b : bytes) b = utf16_byte_order[b];
  std::uint64_t p = 0;
  for (unsigned char b : bytes) p = (p << 8) | b;
  return p;
}

bool is_ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One line in a sort: a number that orders like the line's key wherever it
// differs, a second one that orders the rest, and the line's index, which
// settles ties as a stable sort does. For texts, `prefix` and `second` hold
// sixteen bytes of the key from some depth on and `rest` how many bytes were
// left there (0 to 16, or kMoreBytes when there are more), so that equal
// records of texts with more bytes still need the next bytes to be told
// apart.
// A descending sort stores both numbers inverted, so that records always
// sort ascending.
struct Record {
  std::uint64_t prefix;
  std::uint64_t second;
  std::uint32_t rest;
  std::uint32_t index;
};

constexpr std::uint32_t kMoreBytes = kStep + 1;

bool record_less(const Record& x, const Record& y) {
  if (x.prefix != y.prefix) return x.prefix < y.prefix;
  if (x.second != y.second) return x.second < y.second;
  if (x.rest != y.rest) return x.rest < y.rest;
  return x.index < y.index;
}

bool same_key(const Record& x, const Record& y) {
  return x.prefix == y.prefix && x.second == y.second && x.rest == y.rest;
}

// Below this many records a sort stays on the calling thread.
constexpr std::size_t kParallelSortMinimum = 1 << 16;

std::size_t sort_threads(std::size_t n) {
  if (n < kParallelSortMinimum) return 1;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
}

// Runs work(0) .. work(count - 1), each on a thread of its own; where a
// thread cannot be started its work is done on the calling thread.
void on_threads(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::vector<std::thread> threads(count);
  std::vector<char> started(count, 0);
  for (std::size_t k = 1; k < count; ++k)
    started[k] = spawn_named_thread("Pellucor sort", [&work, k] { work(k); }, threads[k]);
  if (count > 0) work(0);
  for (std::size_t k = 1; k < count; ++k) {
    if (started[k]) threads[k].join();
    else work(k);
  }
}

// Sorts by record_less (a strict total order, so the result does not depend
// on how the work is split): a sample of the records gives the bounds of
// buckets, the records go to their buckets, and the buckets are sorted on
// threads of their own.
void sort_all(Record* records, std::size_t n) {
  const std::size_t threads = sort_threads(n);
  if (threads == 1) {
    std::sort(records, records + n, record_less);
    return;
  }
  const std::size_t buckets = threads * 4;
  constexpr std::size_t kOversample = 32;
  std::vector<Record> sample(buckets * kOversample);
  for (std::size_t i = 0; i < sample.size(); ++i) sample[i] = records[(2 * i + 1) * n / (2 * sample.size())];
  std::sort(sample.begin(), sample.end(), record_less);
  std::vector<Record> splitters(buckets - 1);
  for (std::size_t b = 0; b + 1 < buckets; ++b) splitters[b] = sample[(b + 1) * kOversample];

  std::vector<std::uint8_t> bucket_of(n);
  std::vector<std::size_t> counts(threads * buckets, 0);
  const auto part = [&](std::size_t t) { return std::pair{n * t / threads, n * (t + 1) / threads}; };
  on_threads(threads, [&](std::size_t t) {
    auto [lo, hi] = part(t);
    std::size_t* count = &counts[t * buckets];
    for (std::size_t i = lo; i < hi; ++i) {
      const auto b = static_cast<std::size_t>(
          std::upper_bound(splitters.begin(), splitters.end(), records[i], record_less) - splitters.begin());
      bucket_of[i] = static_cast<std::uint8_t>(b);
      ++count[b];
    }
  });
  std::vector<std::size_t> starts(threads * buckets);
  std::vector<std::size_t> bucket_start(buckets + 1, 0);
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucket_start[b] = at;
    for (std::size_t t = 0; t < threads; ++t) {
      starts[t * buckets + b] = at;
      at += counts[t * buckets + b];
    }
  }
  bucket_start[buckets] = n;
  const std::unique_ptr<Record[]> sorted(new Record[n]);  // each written before it is read
  on_threads(threads, [&](std::size_t t) {
    auto [lo, hi] = part(t);
    std::size_t* next = &starts[t * buckets];
    for (std::size_t i = lo; i < hi; ++i) sorted[next[bucket_of[i]]++] = records[i];
  });
  std::atomic<std::size_t> next_bucket{0};
  on_threads(threads, [&](std::size_t) {
    for (std::size_t b; (b = next_bucket.fetch_add(1)) < buckets;) {
      Record* const from = sorted.get() + bucket_start[b];
      const std::size_t count = bucket_start[b + 1] - bucket_start[b];
      std::sort(from, from + count, record_less);
      std::copy(from, from + count, records + bucket_start[b]);
    }
  });
}

// A comparison of two lines whose records are equal and hold no more bytes
// (empty: they are equal).
using TieOrder = std::function<int(std::uint32_t, std::uint32_t)>;

// The text key of a line, for sorts by numbers.
struct NoText {
  std::string_view operator()(std::uint32_t) const { return {}; }
};

Record text_record(std::string_view key, std::size_t depth, std::uint32_t index, bool utf16, bool descending) {
  const std::size_t left = key.size() > depth ? key.size() - depth : 0;
  Record r{byte_prefix_at(key, depth, utf16), byte_prefix_at(key, depth + 8, utf16),
           left > kStep ? kMoreBytes : static_cast<std::uint32_t>(left), index};
  if (descending) r.prefix = ~r.prefix, r.second = ~r.second, r.rest = kMoreBytes - r.rest;
  return r;
}

// After sort_all: the runs of equal records are put in order, those of texts
// with more bytes by the next sixteen bytes, again and again, and those of
// equal keys by the tie comparison. Runs too long for one thread are taken
// one at a time with all threads; the others are shared out among threads.
template <class Text>
class RunSettler {
 public:
  RunSettler(Record* records, const Text& text_of, bool utf16, const TieOrder& tie, bool descending)
      : records_(records), text_of_(text_of), utf16_(utf16), tie_(tie), descending_(descending) {}

  void settle(std::size_t lo, std::size_t hi, std::size_t depth) {
    const std::size_t n = hi - lo;
    if (n < 2) return;
    const std::size_t threads = sort_threads(n);
    const std::size_t big = threads == 1 ? n + 1 : std::max(kParallelSortMinimum, n / (2 * threads));
    for (std::size_t i = lo; i < hi;) {
      const std::size_t j = run_end(i, hi);
      if (j - i >= big) {
        if (continues(i) && !all_same(i, j, depth + kStep)) {
          on_threads(threads, [&](std::size_t t) {
            refill(i + (j - i) * t / threads, i + (j - i) * (t + 1) / threads, depth + kStep);
          });
          sort_all(records_ + i, j - i);
          settle(i, j, depth + kStep);
        } else if (tie_) {
          break_ties(i, j);
        }
      }
      i = j;
    }
    // Parts that start where a run starts; the long runs are done.
    std::vector<std::size_t> bounds(threads + 1, hi);
    bounds[0] = lo;
    for (std::size_t t = 1; t < threads; ++t) {
      std::size_t b = std::max(bounds[t - 1], lo + n * t / threads);
      while (b > lo && b < hi && same_key(records_[b], records_[b - 1])) ++b;
      bounds[t] = b;
    }
    on_threads(threads, [&](std::size_t t) {
      if (bounds[t] < bounds[t + 1]) settle_short(bounds[t], bounds[t + 1], depth, big);
    });
  }

 private:
  struct Run {
    std::size_t lo, hi, depth;
  };

  std::size_t run_end(std::size_t i, std::size_t hi) const {
    std::size_t j = i + 1;
    while (j < hi && same_key(records_[j], records_[i])) ++j;
    return j;
  }

  bool continues(std::size_t i) const {
    return !std::is_same_v<Text, NoText> && records_[i].rest == (descending_ ? 0 : kMoreBytes);
  }

  // Lines that are all the same from `depth` on (the usual reason for a long
  // run) are in order already: one look at each settles them.
  bool all_same(std::size_t lo, std::size_t hi, std::size_t depth) const {
    const std::string_view first = text_of_(records_[lo].index);
    for (std::size_t i = lo + 1; i < hi; ++i) {
      const std::string_view other = text_of_(records_[i].index);
      if (other.size() != first.size() ||
          std::memcmp(other.data() + depth, first.data() + depth, first.size() - depth) != 0)
        return false;
    }
    return true;
  }

  void refill(std::size_t lo, std::size_t hi, std::size_t depth) {
    for (std::size_t i = lo; i < hi; ++i)
      records_[i] = text_record(text_of_(records_[i].index), depth, records_[i].index, utf16_, descending_);
  }

  void break_ties(std::size_t lo, std::size_t hi) {
    std::stable_sort(records_ + lo, records_ + hi, [&](const Record& x, const Record& y) {
                       const int c = tie_(x.index, y.index);
                       return descending_ ? c > 0 : c < 0;
                     });
  }

  // The runs of lo..hi shorter than `big`, on the calling thread.
  void settle_short(std::size_t lo, std::size_t hi, std::size_t depth, std::size_t big) {
    std::vector<Run> runs;
    const auto queue_runs = [&](std::size_t from, std::size_t to, std::size_t at) {
      for (std::size_t i = from; i < to;) {
        const std::size_t j = run_end(i, to);
        if (j - i > 1 && j - i < big) {
          if (continues(i)) runs.push_back({i, j, at + kStep});
          else if (tie_) break_ties(i, j);
        }
        i = j;
      }
    };
    queue_runs(lo, hi, depth);
    big = std::numeric_limits<std::size_t>::max();
    while (!runs.empty()) {
      const Run run = runs.back();
      runs.pop_back();
      if (all_same(run.lo, run.hi, run.depth)) {
        if (tie_) break_ties(run.lo, run.hi);
        continue;
      }
      refill(run.lo, run.hi, run.depth);
      Record* const b = records_ + run.lo;
      Record* const e = records_ + run.hi;
      if (!std::is_sorted(b, e, record_less)) std::sort(b, e, record_less);
      queue_runs(run.lo, run.hi, run.depth);
    }
  }

  Record* records_;
  const Text& text_of_;
  bool utf16_;
  const TieOrder& tie_;
  bool descending_;
};

// Sorts the lines by their records (built by `make` for each index, on
// threads), settling equal records through their texts and `tie`.
template <class Make, class Text>
LineOrder sort_by_records(std::size_t n, bool descending, Make make, const Text& text_of, bool utf16,
                          const TieOrder& tie) {
  // Written on the threads (not cleared first), each part by its own.
  const std::unique_ptr<Record[]> records(new Record[n]);
  const std::size_t threads = sort_threads(n);
  on_threads(threads, [&](std::size_t t) {
    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) records[i] = make(static_cast<std::uint32_t>(i));
  });
  sort_all(records.get(), n);
  RunSettler<Text>(records.get(), text_of, utf16, tie, descending).settle(0, n, 0);
  LineOrder order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = records[k].index;
  return order;
}

// Lines by a number key, then by `tie` where the numbers are equal.
template <class Number>
LineOrder sort_by_number(std::size_t n, bool descending, Number number, const TieOrder& tie = {}) {
  return sort_by_records(
      n, descending,
      [&](std::uint32_t i) {
        const std::uint64_t p = number(i);
        return Record{descending ? ~p : p, 0, 0, i};
      },
      NoText{}, false, tie);
}

// Lines by a text key, then by `tie` where the texts are equal.
template <class Text>
LineOrder sort_by_text(std::size_t n, bool descending, bool utf16, const Text& text_of, const TieOrder& tie = {}) {
  return sort_by_records(
      n, descending, [&](std::uint32_t i) { return text_record(text_of(i), 0, i, utf16, descending); }, text_of, utf16,
      tie);
}

LineOrder identity_order(std::size_t n) {
  LineOrder order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  return order;
}

// Derived texts of all keys, packed in one buffer.
struct Packed {
  std::string buffer;
  std::vector<std::size_t> offsets;  // texts.size() + 1 entries
  std::string_view at(std::size_t i) const {
    return std::string_view(buffer).substr(offsets[i], offsets[i + 1] - offsets[i]);
  }
};

void icu_upper(std::string_view text, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  icu::StringByteSink<std::string> sink(&out);
  icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  if (U_FAILURE(status)) out.append(text);
}

void icu_lower(std::string_view text, std::string& out) {
  UErrorCode status = U_ZERO_ERROR;
  icu::StringByteSink<std::string> sink(&out);
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  if (U_FAILURE(status)) out.append(text);
}

void append_upper(std::string& out, std::string_view text) {
  if (is_ascii(text)) {
    for (char c : text) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  } else {
    icu_upper(text, out);
  }
}

// Lower case, canonical decomposition, combining marks dropped.
void append_folded(std::string& out, std::string_view lower) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  std::string decomposed;
  if (U_SUCCESS(status)) {
    icu::StringByteSink<std::string> sink(&decomposed);
    nfd->normalizeUTF8(0, icu::StringPiece(lower.data(), static_cast<int32_t>(lower.size())), sink, nullptr, status);
  }
  if (U_FAILURE(status)) decomposed.assign(lower);
  for (std::size_t i = 0; i < decomposed.size();) {
    const Utf8Char c = decode_utf8(decomposed, i);
    const int type = c.valid ? u_charType(static_cast<UChar32>(c.cp)) : int{U_UNASSIGNED};
    if (type != U_NON_SPACING_MARK && type != U_COMBINING_SPACING_MARK && type != U_ENCLOSING_MARK)
      out.append(decomposed, i, c.len);
    i += c.len;
  }
}

// Folded text of key i at 2i, lower-case text at 2i + 1.
Packed pack_locale_keys(const std::vector<std::string_view>& keys) {
  Packed p;
  p.offsets.reserve(2 * keys.size() + 1);
  p.offsets.push_back(0);
  std::string lower;
  for (std::string_view key : keys) {
    lower.clear();
    if (is_ascii(key)) {
      for (char c : key) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
      p.buffer += lower;
    } else {
      icu_lower(key, lower);
      append_folded(p.buffer, lower);
    }
    p.offsets.push_back(p.buffer.size());
    p.buffer += lower;
    p.offsets.push_back(p.buffer.size());
  }
  return p;
}

std::size_t utf16_length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = decode_utf8(s, i);
    n += c.valid && c.cp >= 0x10000 ? 2 : 1;
    i += c.len;
  }
  return n;
}

// Order-keeping number of a decimal key: 0 for a blank key, above 0 for a
// number (minus zero reads as zero).
std::uint64_t decimal_prefix(std::optional<double> v) {
  if (!v) return 0;
  double d = *v == 0.0 ? 0.0 : *v;
  const auto bits = std::bit_cast<std::uint64_t>(d);
  return (bits >> 63) ? ~bits : bits | (std::uint64_t{1} << 63);
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view s) {
  std::size_t a = 0;
  while (a < s.size()) {
    const Utf8Char c = decode_utf8(s, a);
    if (!c.valid || !is_white_space(c.cp)) break;
    a += c.len;
  }
  std::size_t b = s.size();
  while (b > a) {
    const std::size_t start = utf8_char_start(s, b - 1);
    const Utf8Char c = decode_utf8(s, start);
    if (!c.valid || start + c.len != b || !is_white_space(c.cp)) break;
    b = start;
  }
  return s.substr(a, b - a);
}

// The decimal grammar: sign, digits with at most one point (one digit at
// least), an optional exponent.
bool is_decimal_text(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') ++digits;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

double parse_c_double(const std::string& s) {
  // strtod_l in the C locale: correctly rounded, subnormals and all, and
  // never the user's decimal separator.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (c_locale) return strtod_l(s.c_str(), nullptr, c_locale);
  double v = 0;
  const char* begin = s.c_str() + (s[0] == '+' ? 1 : 0);
  if (std::from_chars(begin, s.c_str() + s.size(), v).ec == std::errc::result_out_of_range)
    v = std::numeric_limits<double>::infinity();
  return v;
}

std::string_view mode_word(std::string_view mode) {
  const std::size_t us = mode.find('_');
  return us == std::string_view::npos ? mode : mode.substr(0, us);
}

}  // namespace

int compare_utf16(std::string_view a, std::string_view b) { return compare_bytes(a, b, true); }

std::optional<LeadingNumber> leading_number(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) negative = text[0] == '-', i = 1;
  const std::size_t digits_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_start) return std::nullopt;
  return LeadingNumber{text.substr(digits_start, i - digits_start), negative, text.substr(i)};
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a text starts with a number (an optional sign, then a digit).
bool starts_number(std::string_view s) {
  return !s.empty() && (is_digit(s[0]) || ((s[0] == '+' || s[0] == '-') && s.size() > 1 && is_digit(s[1])));
}

// Where the natural comparison can start over: the texts are byte for byte
// the same before the first difference, so their tokens are too, up to the
// last ASCII character there that can be neither in a number nor part of a
// longer character.
std::size_t natural_restart(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t p = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first - a.begin());
  while (p > 0) {
    const auto c = static_cast<unsigned char>(a[p - 1]);
    if (c < 0x80 && !is_digit(static_cast<char>(c)) && c != '+' && c != '-') break;
    --p;
  }
  return p;
}

// A number that orders like compare_natural wherever it differs (equal
// numbers leave the decision to the comparison): the first eight bytes of an
// order-keeping byte form of the texts' tokens. A character is its UTF-8 form
// (a byte that is not valid UTF-8 as the character of its value). A number is
// 0x30 (a plain "0" cannot occur: digits always make numbers), its sign (0
// minus, 1 otherwise), the length of its digit run without leading zeros, the
// digits two to a byte, and 255 less the run's full length; for a negative
// number the length and digits are inverted. Past a length that does not fit
// a byte the form stops, and the comparison decides.
std::uint64_t natural_prefix(std::string_view s) {
  std::array<unsigned char, 8> out{};
  std::size_t k = 0;
  auto put = [&](unsigned v) {
    if (k < out.size()) out[k++] = static_cast<unsigned char>(v);
  };
  std::size_t i = 0;
  while (i < s.size() && k < out.size()) {
    const std::string_view rest = s.substr(i);
    if (starts_number(rest)) {
      const LeadingNumber n = *leading_number(rest);
      std::string_view d = n.digits;
      while (d.size() > 1 && d[0] == '0') d.remove_prefix(1);
      put(0x30);
      put(n.negative ? 0 : 1);
      if (d.size() >= 255) {
        put(n.negative ? 0 : 255);
        break;
      }
      put(n.negative ? 255 - d.size() : d.size());
      for (std::size_t j = 0; j < d.size(); j += 2) {
        unsigned hi = static_cast<unsigned>(d[j] - '0');
        unsigned lo = j + 1 < d.size() ? static_cast<unsigned>(d[j + 1] - '0') : 0;
        if (n.negative) hi = 9 - hi, lo = j + 1 < d.size() ? 9 - lo : 0;
        put(hi << 4 | lo);
      }
      if (n.digits.size() >= 255) break;
      put(255 - n.digits.size());
      i = static_cast<std::size_t>(n.rest.data() - s.data());
      continue;
    }
    const Utf8Char c = decode_utf8(s, i);
    if (c.valid) {
      for (std::size_t j = 0; j < c.len; ++j) put(static_cast<unsigned char>(s[i + j]));
    } else {
      std::string one;
      append_utf8(one, c.cp);
      for (char b : one) put(static_cast<unsigned char>(b));
    }
    i += c.len;
  }
  std::uint64_t key = 0;
  for (unsigned char b : out) key = key << 8 | b;
  return key;
}

}  // namespace

int compare_natural(std::string_view a, std::string_view b) {
  if (a.size() == b.size() && a == b) return 0;
  const std::size_t restart = natural_restart(a, b);
  a.remove_prefix(restart);
  b.remove_prefix(restart);
  while (!a.empty() && !b.empty()) {
    const bool na = starts_number(a);
    const bool nb = starts_number(b);
    if (!na && !nb) {
      const Utf8Char ca = decode_utf8(a, 0);
      const Utf8Char cb = decode_utf8(b, 0);
      if (ca.cp != cb.cp) return ca.cp < cb.cp ? -1 : 1;
      a.remove_prefix(ca.len);
      b.remove_prefix(cb.len);
      continue;
    }
    if (!na || !nb) {
      const Utf8Char other = decode_utf8(na ? b : a, 0);
      const int other_vs_number = other.cp < U'0' ? -1 : 1;
      return na ? -other_vs_number : other_vs_number;
    }
    const LeadingNumber x = *leading_number(a);
    const LeadingNumber y = *leading_number(b);
    std::string_view dx = x.digits, dy = y.digits;
    while (dx.size() > 1 && dx[0] == '0') dx.remove_prefix(1);
    while (dy.size() > 1 && dy[0] == '0') dy.remove_prefix(1);
    int magnitude = dx.size() != dy.size() ? (dx.size() < dy.size() ? -1 : 1) : dx.compare(dy);
    magnitude = magnitude < 0 ? -1 : magnitude > 0 ? 1 : 0;
    int c;
    if (x.negative == y.negative) c = x.negative ? -magnitude : magnitude;
    else c = x.negative ? -1 : 1;
    if (c != 0) return c;
    if (x.digits.size() != y.digits.size()) return x.digits.size() > y.digits.size() ? -1 : 1;
    a = x.rest;
    b = y.rest;
  }
  if (a.empty() && b.empty()) return 0;
  return a.empty() ? -1 : 1;
}

std::string upper_case_text(std::string_view text) {
  std::string out;
  append_upper(out, text);
  return out;
}

std::vector<LocaleKey> locale_keys(const std::vector<std::string_view>& keys) {
  const Packed p = pack_locale_keys(keys);
  std::vector<LocaleKey> out;
  out.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) out.push_back({std::string(p.at(2 * i)), std::string(p.at(2 * i + 1))});
  return out;
}

std::optional<std::optional<double>> decimal_key(std::string_view key, bool comma) {
  const std::string_view trimmed = trim_white_space(key);
  if (trimmed.empty()) return std::optional<double>{};
  std::string s(trimmed);
  if (comma) std::replace(s.begin(), s.end(), ',', '.');
  if (!is_decimal_text(s)) return std::nullopt;
  const double v = parse_c_double(s);
  if (!std::isfinite(v)) return std::nullopt;
  return std::optional<double>{v};
}

std::variant<LineOrder, NotANumber> sort_line_order(std::string_view mode,
                                                    const std::vector<std::string_view>& keys) {
  assert(keys.size() < std::numeric_limits<std::uint32_t>::max());
  const std::size_t n = keys.size();
  const std::string_view word = mode_word(mode);
  const bool descending = mode.ends_with("DESCENDING");

  if (word == "DECIMALDOT" || word == "DECIMALCOMMA") {
    std::vector<std::uint64_t> numbers(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto number = decimal_key(keys[i], word == "DECIMALCOMMA");
      if (!number) return NotANumber{i};
      numbers[i] = decimal_prefix(*number);
    }
    if (n < 2) return identity_order(n);
    return sort_by_number(n, descending, [&](std::uint32_t i) { return numbers[i]; });
  }

  if (n < 2) return identity_order(n);
  if (word == "REVERSE") {
    LineOrder order = identity_order(n);
    std::reverse(order.begin(), order.end());
    return order;
  }
  if (word == "RANDOMLY") {
    LineOrder order = identity_order(n);
    auto& random = thread_random();
    for (std::size_t i = n - 1; i > 0; --i) {
      std::uniform_int_distribution<std::size_t> pick(0, i);
      std::swap(order[i], order[pick(random)]);
    }
    return order;
  }
  if (word == "INTEGER")
    return sort_by_number(
        n, descending, [&](std::uint32_t i) { return natural_prefix(keys[i]); },
        [&](std::uint32_t x, std::uint32_t y) { return compare_natural(keys[x], keys[y]); });
  if (word == "LENGTH") return sort_by_number(n, descending, [&](std::uint32_t i) { return utf16_length(keys[i]); });
  if (word == "LEXICO") {
    Packed upper;
    upper.offsets.reserve(n + 1);
    upper.offsets.push_back(0);
    for (std::string_view key : keys) {
      append_upper(upper.buffer, key);
      upper.offsets.push_back(upper.buffer.size());
    }
    return sort_by_text(n, descending, true, [&](std::uint32_t i) { return upper.at(i); });
  }
  if (word == "LOCALE") {
    const Packed p = pack_locale_keys(keys);
    return sort_by_text(
        n, descending, false, [&](std::uint32_t i) { return p.at(2 * i); },
        [&](std::uint32_t x, std::uint32_t y) { return compare_bytes(p.at(2 * x + 1), p.at(2 * y + 1), false); });
  }
  return sort_by_text(n, descending, true, [&](std::uint32_t i) { return keys[i]; });
}

std::vector<std::size_t> first_occurrence_indices(const std::vector<std::string_view>& texts) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(texts.size());
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (seen.insert(texts[i]).second) kept.push_back(i);
  return kept;
}

Text invalid_number_message(std::size_t line_number) {
  return spanish_only("Número no válido en la línea " + std::to_string(line_number) + ".");
}

namespace {

// The part of a line inside a rectangle's sub-selection on it.
std::string_view rectangle_key(std::string_view text, std::size_t line_start, std::string_view line_text,
                               const Selection& part) {
  auto clamp = [&](std::size_t pos) {
    if (pos < line_start) return std::size_t{0};
    return std::min(pos - line_start, line_text.size());
  };
  const std::size_t a = clamp(part.start());
  const std::size_t b = clamp(part.end());
  const std::size_t to = a == b ? line_text.size() : b;
  if (a > to || !is_utf8_boundary(text, line_start + a) || !is_utf8_boundary(text, line_start + to)) return {};
  return line_text.substr(a, to - a);
}

}  // namespace

// The new block: the text of line order[k], then line end k, for every place
// k, written on threads (each its share of the places, where it starts found
// from the lengths first). `caret` gets the new offset in the block of
// `caret_line`'s offset `caret_offset` (capped to its text), when that line
// is among them.
template <class LineEnd>
std::string gather_lines(const std::vector<std::string_view>& texts, const LineOrder& order, const LineEnd& line_end,
                         std::size_t size, std::size_t caret_line, std::size_t caret_offset,
                         std::optional<std::size_t>& caret) {
  const std::size_t n = order.size();
  const std::size_t threads = sort_threads(n);
  const auto part = [&](std::size_t t) { return std::pair{n * t / threads, n * (t + 1) / threads}; };
  std::vector<std::size_t> starts(threads + 1, 0);
  on_threads(threads, [&](std::size_t t) {
    auto [lo, hi] = part(t);
    std::size_t length = 0;
    for (std::size_t k = lo; k < hi; ++k) length += texts[order[k]].size() + line_end(k).size();
    starts[t + 1] = length;
  });
  for (std::size_t t = 0; t < threads; ++t) starts[t + 1] += starts[t];
  assert(starts[threads] == size);
  std::string out(size, '\0');
  std::vector<std::optional<std::size_t>> carets(threads);
  on_threads(threads, [&](std::size_t t) {
    auto [lo, hi] = part(t);
    char* at = out.data() + starts[t];
    for (std::size_t k = lo; k < hi; ++k) {
      // The lines come from all over the block: fetch ahead.
      if (k + 16 < hi) __builtin_prefetch(&texts[order[k + 16]]);
      if (k + 8 < hi) __builtin_prefetch(texts[order[k + 8]].data());
      const std::string_view line = texts[order[k]];
      if (order[k] == caret_line) carets[t] = static_cast<std::size_t>(at - out.data()) + std::min(caret_offset, line.size());
      std::memcpy(at, line.data(), line.size());
      at += line.size();
      const std::string_view end = line_end(k);
      std::memcpy(at, end.data(), end.size());
      at += end.size();
    }
  });
  for (const auto& c : carets)
    if (c) caret = c;
  return out;
}

Result<TextEdit> sort_lines_command(std::string_view text, const ViewSelection& sel, std::string_view name) {
  TextEdit edit;
  if (sel.ranges.empty()) return edit;
  const LineIndex lines(text);
  const Selection& main = sel.primary();
  const std::size_t s = std::min(main.start(), text.size());
  const std::size_t e = std::min(main.end(), text.size());
  const bool forward = main.caret >= main.anchor;
  const std::size_t caret = std::min(main.caret, text.size());
  const std::size_t caret_line = lines.line_of(caret);
  const std::size_t caret_offset = caret - lines.start(caret_line);

  auto [first, end_line] = s < e ? lines.span(s, e) : std::pair<std::size_t, std::size_t>{0, lines.count()};
  if (!sel.rectangular && sel.ranges.size() > 1) return edit;
  if (sel.rectangular) {
    const std::size_t a = lines.line_of(sel.ranges.front().anchor);
    const std::size_t b = lines.line_of(sel.ranges.back().caret);
    first = std::min(a, b);
    end_line = std::max(a, b) + 1;
  }
  if (end_line == lines.count() && end_line > first && lines.start(end_line - 1) == text.size()) --end_line;
  if (end_line < first + 2) return edit;
  const std::size_t n = end_line - first;
  if (n >= std::numeric_limits<std::uint32_t>::max())
    return failure("Demasiadas líneas para ordenarlas de una vez.", "Too many lines to sort at once.");
  const std::size_t block_start = lines.start(first);
  const std::size_t block_end = lines.start(end_line);
  const std::string_view block = text.substr(block_start, block_end - block_start);

  const std::size_t first_line = first;  // clang before 16 cannot capture a structured binding
  std::vector<std::string_view> texts(n);
  const std::size_t threads = sort_threads(n);
  on_threads(threads, [&](std::size_t t) {
    for (std::size_t i = n * t / threads; i < n * (t + 1) / threads; ++i) texts[i] = lines.text(first_line + i);
  });
  auto line_end = [&](std::size_t i) { return lines.line_end(first_line + i); };

  if (name == "REMOVE_ANY_DUP_LINES") {
    const std::vector<std::size_t> kept = first_occurrence_indices(texts);
    std::string out;
    out.reserve(block.size());
    for (std::size_t k = 0; k < kept.size(); ++k) {
      out.append(texts[kept[k]]);
      out.append(line_end(k + 1 == kept.size() ? n - 1 : kept[k]));
    }
    if (out != block) edit.replacements.push_back({block_start, block_end, std::move(out)});
    return edit;
  }

  std::vector<std::string_view> rect_keys;
  if (sel.rectangular) {
    rect_keys = texts;
    for (const Selection& part : sel.ranges) {
      const std::size_t line = lines.line_of(part.start());
      if (line < first || line >= end_line) continue;
      rect_keys[line - first] = rectangle_key(text, lines.start(line), texts[line - first], part);
    }
  }
  auto sorted = sort_line_order(name, sel.rectangular ? rect_keys : texts);
  if (auto* bad = std::get_if<NotANumber>(&sorted)) return failure(invalid_number_message(first + bad->index + 1));
  const LineOrder& order = std::get<LineOrder>(sorted);

  const bool locale = name.starts_with("LOCALE");
  std::optional<std::size_t> new_caret;
  // Lines that stay in place give the block back unchanged.
  if (locale || !std::is_sorted(order.begin(), order.end())) {
    std::string out = gather_lines(texts, order, line_end, block.size(), caret_line - first, caret_offset, new_caret);
    if (new_caret) *new_caret += block_start;
    if (locale || out != block) edit.replacements.push_back({block_start, block_end, std::move(out)});
  }

  const std::size_t last_text_end = lines.text_end(end_line - 1);  // the same before and after
  using Kind = SelectionAfter::Kind;
  if (sel.rectangular) {
    edit.selection = {Kind::Rectangle, sel.ranges.front().anchor, sel.ranges.back().caret};
  } else if (s < e) {
    if (locale) {
      edit.selection = forward ? SelectionAfter{Kind::Stream, block_start, block_end}
                               : SelectionAfter{Kind::Stream, block_end, block_start};
    } else {
      edit.selection = {Kind::Stream, block_start, last_text_end};
    }
  } else if (locale && new_caret) {
    edit.selection = {Kind::Stream, *new_caret, *new_caret};
  }
  return edit;
}

}  // namespace pellucor
