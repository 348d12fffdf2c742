/*
 * Compiles Perl-style regular expressions and runs them over UTF-8 text, giving matches as byte
 * offsets and, if asked, the replacement text for the match. A compiled expression comes first,
 * then a matcher that borrows it and the text, then one find call per match, with the caller
 * choosing where each search starts. The engine walks the text through an iterator that counts its
 * steps, which is how a cancel flag can stop a long search. Exceptions are turned into null or -1,
 * and the reason is left in per-thread error state for the caller to read.
 */
#include "src/regex_bridge.h"

#include <boost/iterator/iterator_facade.hpp>
#include <boost/regex/icu.hpp>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "src/search_utf8.h"

namespace pellucor {

using Utf8Iterator = boost::u8_to_u32_iterator<const char*, UChar32>;

namespace {

// The calling thread's cancel flag, and the steps its searches have left
// before they look at it again.
struct ThreadCancel {
  // Borrowed, not owned: the flag must outlive its use here. Null means searches on this thread
  // cannot be cancelled.
  const std::atomic<bool>* flag = nullptr;
  uint32_t steps = 0;
  bool armed = false;  // inside a search, which has not stopped for the flag yet
};
// Each thread has its own, so setting a flag on one thread leaves the searches of the others
// alone. The flag itself is atomic because another thread may raise it.
thread_local ThreadCancel thread_cancel;
constexpr uint32_t kStepsBetweenLooks = 4096;

struct SearchCancelled {};

// Looked at every few thousand steps of a search: the engine moves through
// the text one character at a time, so however the attempts pile up, each
// look comes soon after the one before. Thrown once per search: the engine
// unwinds its own states through the same iterators.
inline void count_step() {
  ThreadCancel& c = thread_cancel;
  // With steps at 4096, the 4096th call brings it to zero and looks at the flag; the 4095 before
  // it cost one decrement.
  if (--c.steps != 0) return;
  c.steps = kStepsBetweenLooks;
  if (c.armed && c.flag && c.flag->load(std::memory_order_relaxed)) {
    c.armed = false;
    throw SearchCancelled{};
  }
}

// The engine's iterator over the text, which counts its steps.
class SearchIterator
    : public boost::iterator_facade<SearchIterator, UChar32, std::bidirectional_iterator_tag, const UChar32> {
 public:
  // Boost's match results hold default-constructed iterators for groups that took no part, so this
  // constructor has to exist.
  SearchIterator() = default;
  explicit SearchIterator(const char* at) : at_(at) {}
  // Address of the current character's first byte, from which matches are turned back into byte
  // offsets.
  const char* base() const { return at_.base(); }

 private:
  friend class boost::iterator_core_access;
  // Characters are decoded as the iterator goes, so there is no UChar32 in the text to refer to
  // and the value is returned by copy.
  UChar32 dereference() const { return *at_; }
  bool equal(const SearchIterator& other) const { return at_ == other.at_; }
  void increment() {
    count_step();
    ++at_;
  }
  void decrement() {
    count_step();
    --at_;
  }
  Utf8Iterator at_;
};

}  // namespace

// The match flags travel with the expression because Boost takes them at search time, not when
// compiling. Searches read this object and do not change it, so several matchers can share one.
struct BridgeRegex {
  boost::u32regex expression;
  boost::match_flag_type flags = boost::match_default;
};

// State of the searches over one text. The expression and the text are borrowed and must outlive
// the matcher; the format is decoded into a copy of its own.
struct BridgeRegexMatcher {
  const BridgeRegex* regex = nullptr;
  const char* begin = nullptr;
  const char* end = nullptr;
  // Tells "no replacement wanted" from an empty replacement, which is a real one that deletes the
  // match.
  bool has_format = false;
  std::vector<UChar32> format;
  boost::match_results<SearchIterator> results;
  std::string output;
};

namespace {

constexpr const char* kGenericError = "Boost.Regex";
// Boost's own wording for text its UTF-8 iterator cannot read.
constexpr const char* kInvalidUtf8 = "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character";

// The engine's wording and our text for the last fault on this thread. Success does not clear
// them, so they mean something just after a null or -1.
thread_local std::string last_error;
thread_local Text last_error_text;

}  // namespace

Text regex_engine_limit_text() {
  return {"La búsqueda de esta expresión supera el límite del motor de expresiones regulares",
          "Searching for this expression goes past the limit of the regular expression engine"};
}

namespace {

// Our texts for the engine's kinds of fault, by Boost's error code.
Text fault_text(boost::regex_constants::error_type code) {
  namespace rc = boost::regex_constants;
  // These texts carry no full stop, so that callers can add a position before closing the
  // sentence.
  switch (code) {
    case rc::error_collate: return {"Nombre de elemento de ordenación no válido", "Invalid collating element name"};
    case rc::error_ctype: return {"Nombre de clase de caracteres no válido", "Invalid character class name"};
    case rc::error_escape: return {"Barra invertida no válida o al final", "Invalid or trailing backslash"};
    case rc::error_backref: return {"Referencia a un grupo que no existe", "Reference to a group that does not exist"};
    case rc::error_brack: return {"Falta el corchete ] que cierra", "Missing the closing ] bracket"};
    case rc::error_paren: return {"Paréntesis sin pareja", "Unmatched parenthesis"};
    case rc::error_brace: return {"Falta la llave } que cierra", "Missing the closing } brace"};
    case rc::error_badbrace: return {"Repetición { } no válida", "Invalid { } repeat"};
    case rc::error_range: return {"Rango de caracteres no válido", "Invalid character range"};
    case rc::error_space: return {"No hay memoria suficiente para la expresión", "Not enough memory for the expression"};
    case rc::error_badrepeat: return {"Repetición sin nada que repetir", "A repeat with nothing to repeat"};
    case rc::error_end: return {"La expresión termina antes de tiempo", "The expression ends too soon"};
    case rc::error_size: return {"La expresión es demasiado grande", "The expression is too large"};
    case rc::error_right_paren: return {"Paréntesis ) sin abrir", "A ) parenthesis with no opening one"};
    case rc::error_empty: return {"La expresión está vacía", "The expression is empty"};
    // Both mean that the search gave up, not that the pattern is malformed, so they share one
    // text.
    case rc::error_complexity:
    case rc::error_stack:
      return regex_engine_limit_text();
    case rc::error_perl_extension: return {"Extensión de Perl no válida", "Invalid Perl extension"};
    default: return {"Expresión regular no válida", "Invalid regular expression"};
  }
}

const Text kGenericText{"Error de la expresión regular.", "Regular expression error."};
const Text kInvalidUtf8Text{"El texto no es UTF-8 válido.", "The text is not valid UTF-8."};

// A fault told by its text alone: the engine raises the limits of a search
// (its complexity, its stack) as plain runtime errors holding its own wording
// of the fault, which names the kind.
void set_error(const char* text) {
  last_error = (text && *text) ? text : kGenericError;
  last_error_text = last_error == kInvalidUtf8 ? kInvalidUtf8Text : kGenericText;
  namespace rc = boost::regex_constants;
  for (rc::error_type code :
       {rc::error_complexity, rc::error_stack, rc::error_space, rc::error_size, rc::error_bad_pattern}) {
    // An exact comparison with Boost's default wording is what recovers the kind; other wording
    // keeps the generic text.
    if (last_error == boost::BOOST_REGEX_DETAIL_NS::get_default_error_string(code)) {
      last_error_text = fault_text(code);
      last_error_text.es += ".";
      last_error_text.en += ".";
    }
  }
}

// A fault the engine reported; for a fault of the pattern (`characters`
// long, in code points), the place in it where the engine stopped.
void set_error(const boost::regex_error& e, std::ptrdiff_t characters) {
  // Stores the engine's wording; the text it also picks is replaced just below by the one for the
  // error code, which is more exact.
  set_error(e.what());
  last_error_text = fault_text(e.code());
  const bool placed = characters >= 0 && e.code() != boost::regex_constants::error_complexity &&
                      e.code() != boost::regex_constants::error_stack && e.position() >= 0;
  // Positions count from zero. In a pattern of 5 characters, position 2 is told as character 3,
  // while position 5 is past the last one and is told as the end.
  if (placed && e.position() >= characters) {
    last_error_text.es += " (al final de la expresión)";
    last_error_text.en += " (at the end of the expression)";
  } else if (placed) {
    const std::string at = std::to_string(e.position() + 1);
    last_error_text.es += " (carácter " + at + " de la expresión)";
    last_error_text.en += " (character " + at + " of the expression)";
  }
  last_error_text.es += ".";
  last_error_text.en += ".";
}

void set_cancelled() {
  last_error = "cancelled";
  last_error_text = search_cancelled_text();
}

// The input must already be known to be valid UTF-8. A character takes at least one byte, so
// reserving n units is always enough.
std::vector<UChar32> decode_utf8(const char* p, size_t n) {
  std::vector<UChar32> out;
  out.reserve(n);
  for (Utf8Iterator it(p), end(p + n); it != end; ++it) out.push_back(static_cast<UChar32>(*it));
  return out;
}

}  // namespace

BridgeRegex* regex_compile(const char* pattern, size_t length, uint8_t match_case, uint8_t dot_all) {
  try {
    // An empty pattern may come with a null pointer, and the iterators below need a real address.
    if (length == 0) pattern = "";
    // The iterator behind the conversion reads past a truncated sequence, so
    // the pattern is checked first.
    if (!utf8_is_valid(std::string_view(pattern, length))) {
      set_error(kInvalidUtf8);
      return nullptr;
    }
    boost::regex_constants::syntax_option_type syntax = boost::regex_constants::perl;
    if (!match_case) syntax = syntax | boost::regex_constants::icase;
    auto* compiled = new BridgeRegex{boost::make_u32regex(pattern, pattern + length, syntax), boost::match_default};
    // By default Boost lets a dot match a newline; this flag takes that away unless the caller
    // asked for it.
    if (!dot_all) compiled->flags |= boost::match_not_dot_newline;
    return compiled;
  } catch (const boost::regex_error& e) {
    // The engine was given decoded characters, so its positions are in code points and the length
    // must be too: "ñ(" is 3 bytes but 2 characters.
    set_error(e, static_cast<std::ptrdiff_t>(std::distance(Utf8Iterator(pattern), Utf8Iterator(pattern + length))));
  } catch (const std::exception& e) {
    set_error(e.what());
  } catch (...) {
    set_error(kGenericError);
  }
  return nullptr;
}

const char* regex_last_error() { return last_error.c_str(); }

Text regex_last_error_text() { return last_error_text; }

void regex_free(BridgeRegex* regex) { delete regex; }

namespace {

// text_valid: 1 valid, 0 not, 2 unknown (checked here).
BridgeRegexMatcher* new_matcher(const BridgeRegex* regex, const char* text, size_t length, const char* format,
                                size_t format_length, uint8_t text_valid) {
  try {
    if (!regex) {
      set_error(kGenericError);
      return nullptr;
    }
    if (!text || length == 0) {
      text = "";
      length = 0;
    }
    // A caller that already knows the answer saves a scan of the whole text. A value of 1 is taken
    // at its word, so it must be true.
    if (text_valid == 0 || (text_valid != 1 && !utf8_is_valid(std::string_view(text, length)))) {
      set_error(kInvalidUtf8);
      return nullptr;
    }
    auto* matcher = new BridgeRegexMatcher;
    matcher->regex = regex;
    matcher->begin = text;
    matcher->end = text + length;
    // Null means matches without replacements; a non-null format of length zero replaces with
    // nothing.
    if (format) {
      if (!utf8_is_valid(std::string_view(format, format_length))) {
        delete matcher;
        set_error(kInvalidUtf8);
        return nullptr;
      }
      matcher->has_format = true;
      matcher->format = decode_utf8(format, format_length);
    }
    return matcher;
  } catch (...) {
    set_error(kGenericError);
  }
  return nullptr;
}

}  // namespace

BridgeRegexMatcher* regex_matcher_new(const BridgeRegex* regex, const char* text, size_t length,
                                      const char* format, size_t format_length) {
  return new_matcher(regex, text, length, format, format_length, 2);
}

BridgeRegexMatcher* regex_matcher_new_known(const BridgeRegex* regex, const char* text, size_t length,
                                            const char* format, size_t format_length, uint8_t text_valid) {
  return new_matcher(regex, text, length, format, format_length, text_valid ? 1 : 0);
}

int32_t regex_find(BridgeRegexMatcher* matcher, size_t start, size_t* match_start, size_t* match_end,
                   const char** replacement, size_t* replacement_length) {
  // Searches to the end of the text. The matcher is read before any checks, so it must not be
  // null.
  return regex_find_until(matcher, start, static_cast<size_t>(matcher->end - matcher->begin), match_start, match_end,
                          replacement, replacement_length);
}

// Returns 1 for a match, 0 for none and -1 for a fault or a cancelled search; the match offsets
// are written for 1 alone. Nothing remembers the last match, so after an empty one the caller must
// move start forward to avoid finding it again.
int32_t regex_find_until(BridgeRegexMatcher* matcher, size_t start, size_t end, size_t* match_start,
                         size_t* match_end, const char** replacement, size_t* replacement_length) {
  try {
    if (replacement) *replacement = nullptr;
    if (replacement_length) *replacement_length = 0;
    const size_t length = static_cast<size_t>(matcher->end - matcher->begin);
    // The iterator would read a character cut by the end past it.
    if (end > length || start > end || (end < length && (static_cast<unsigned char>(matcher->begin[end]) & 0xC0) == 0x80)) {
      set_error(kGenericError);
      return -1;
    }
    auto flags = matcher->regex->flags;
    // Tells the engine that there is text before start, so that ^ and \b judge by the real
    // previous character instead of taking start for the beginning of the text.
    if (start > 0) flags |= boost::match_prev_avail;
    // A short search may finish before its first look at the flag, so one raised earlier is caught
    // here.
    if (regex_cancelled()) {
      set_cancelled();
      return -1;
    }
    // How far back lookbehind may read: to the beginning of the text, not just to start.
    const SearchIterator base(matcher->begin);
    thread_cancel.armed = true;
    thread_cancel.steps = kStepsBetweenLooks;
    const bool found = boost::regex_search(SearchIterator(matcher->begin + start), SearchIterator(matcher->begin + end),
                                           matcher->results, matcher->regex->expression, flags, base);
    // Formatting moves through the matched text with the same counting iterators, and must not
    // throw for a cancellation once the match is found.
    thread_cancel.armed = false;
    if (!found) return 0;
    const auto& whole = matcher->results[0];
    *match_start = static_cast<size_t>(whole.first.base() - matcher->begin);
    *match_end = static_cast<size_t>(whole.second.base() - matcher->begin);
    if (!matcher->has_format) return 1;
    // Code points are whole characters here, so a match can never split one.
    matcher->output.clear();
    boost::utf8_output_iterator<std::back_insert_iterator<std::string>> out(std::back_inserter(matcher->output));
    const UChar32* f = matcher->format.data();
    // With format_all, the format takes conditionals as well as group references: (?1yes:no) gives
    // "yes" if group 1 matched and "no" if not. Literal parentheses and question marks therefore
    // need escaping.
    boost::BOOST_REGEX_DETAIL_NS::regex_format_imp(out, matcher->results, f, f + matcher->format.size(),
                                                   boost::format_all, matcher->regex->expression.get_traits());
    // Points into the matcher's own buffer, so the caller must copy it before the next find on
    // this matcher or before freeing it.
    if (replacement) *replacement = matcher->output.data();
    if (replacement_length) *replacement_length = matcher->output.size();
    return 1;
  } catch (const SearchCancelled&) {
    set_cancelled();
  } catch (const boost::regex_error& e) {
    // The pattern compiled long ago, so -1 keeps any position in it out of the message.
    set_error(e, -1);
  } catch (const std::exception& e) {
    set_error(e.what());
  } catch (...) {
    set_error(kGenericError);
  }
  // Exceptions skip the disarming after the search; left armed, a later iterator step outside a
  // search could throw.
  thread_cancel.armed = false;
  return -1;
}

void regex_matcher_free(BridgeRegexMatcher* matcher) { delete matcher; }

// Returns the flag it replaces so that a nested caller can put it back when done. Null turns
// cancelling off for this thread.
const std::atomic<bool>* regex_set_cancel(const std::atomic<bool>* cancel) {
  const std::atomic<bool>* previous = thread_cancel.flag;
  thread_cancel.flag = cancel;
  return previous;
}

const std::atomic<bool>* regex_cancel() { return thread_cancel.flag; }

bool regex_cancelled() {
  const std::atomic<bool>* flag = thread_cancel.flag;
  // Relaxed order is enough, since the flag is a plain signal and no other data is read on the
  // strength of it.
  return flag && flag->load(std::memory_order_relaxed);
}

Text search_cancelled_text() { return {"B\u00FAsqueda cancelada.", "Search cancelled."}; }

}  // namespace pellucor
