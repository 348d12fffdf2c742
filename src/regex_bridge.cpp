#include "src/regex_bridge.h"

#include <boost/regex/icu.hpp>
#include <exception>
#include <string>
#include <vector>

#include "src/search_utf8.h"

namespace pellucor {

using Utf8Iterator = boost::u8_to_u32_iterator<const char*, UChar32>;

struct BridgeRegex {
  boost::u32regex expression;
  boost::match_flag_type flags = boost::match_default;
};

struct BridgeRegexMatcher {
  const BridgeRegex* regex = nullptr;
  const char* begin = nullptr;
  const char* end = nullptr;
  bool has_format = false;
  std::vector<UChar32> format;
  boost::match_results<Utf8Iterator> results;
  std::string output;
};

namespace {

constexpr const char* kGenericError = "Boost.Regex";
// Boost's own wording for text its UTF-8 iterator cannot read.
constexpr const char* kInvalidUtf8 = "Invalid UTF-8 sequence encountered while trying to encode UTF-32 character";

thread_local std::string last_error;

void set_error(const char* text) { last_error = (text && *text) ? text : kGenericError; }

std::vector<UChar32> decode_utf8(const char* p, size_t n) {
  std::vector<UChar32> out;
  out.reserve(n);
  for (Utf8Iterator it(p), end(p + n); it != end; ++it) out.push_back(static_cast<UChar32>(*it));
  return out;
}

}  // namespace

BridgeRegex* regex_compile(const char* pattern, size_t length, uint8_t match_case, uint8_t dot_all) {
  try {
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
    if (!dot_all) compiled->flags |= boost::match_not_dot_newline;
    return compiled;
  } catch (const std::exception& e) {
    set_error(e.what());
  } catch (...) {
    set_error(kGenericError);
  }
  return nullptr;
}

const char* regex_last_error() { return last_error.c_str(); }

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
    if (text_valid == 0 || (text_valid != 1 && !utf8_is_valid(std::string_view(text, length)))) {
      set_error(kInvalidUtf8);
      return nullptr;
    }
    auto* matcher = new BridgeRegexMatcher;
    matcher->regex = regex;
    matcher->begin = text;
    matcher->end = text + length;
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
  return regex_find_until(matcher, start, static_cast<size_t>(matcher->end - matcher->begin), match_start, match_end,
                          replacement, replacement_length);
}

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
    if (start > 0) flags |= boost::match_prev_avail;
    const Utf8Iterator base(matcher->begin);
    if (!boost::regex_search(Utf8Iterator(matcher->begin + start), Utf8Iterator(matcher->begin + end),
                             matcher->results, matcher->regex->expression, flags, base))
      return 0;
    const auto& whole = matcher->results[0];
    *match_start = static_cast<size_t>(whole.first.base() - matcher->begin);
    *match_end = static_cast<size_t>(whole.second.base() - matcher->begin);
    if (!matcher->has_format) return 1;
    // Code points are whole characters here, so a match can never split one.
    matcher->output.clear();
    boost::utf8_output_iterator<std::back_insert_iterator<std::string>> out(std::back_inserter(matcher->output));
    const UChar32* f = matcher->format.data();
    boost::BOOST_REGEX_DETAIL_NS::regex_format_imp(out, matcher->results, f, f + matcher->format.size(),
                                                   boost::format_all, matcher->regex->expression.get_traits());
    if (replacement) *replacement = matcher->output.data();
    if (replacement_length) *replacement_length = matcher->output.size();
    return 1;
  } catch (const std::exception& e) {
    set_error(e.what());
  } catch (...) {
    set_error(kGenericError);
  }
  return -1;
}

void regex_matcher_free(BridgeRegexMatcher* matcher) { delete matcher; }

}  // namespace pellucor
