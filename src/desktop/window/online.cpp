// Internet search: the address made from the chosen engine's template (or the user's own)
// with the searched text percent-encoded.
#include "src/desktop/window/online.h"

#include "src/conversions.h"
#include "src/desktop/window/shell_services.h"
#include "src/recent_files.h"
#include "src/shortcuts.h"

namespace pellucor {
namespace {

// Builds the web address that searches for a text. internet_search_url picks a template by engine,
// taking the user's own only when usable_custom_template accepts it, puts the encoded text in
// place of each word mark, and gives the address out only if is_http_url accepts the finished
// result.
constexpr std::string_view kWord = "$(CURRENT_WORD)";
constexpr size_t kCustomUnits = 259, kQueryUnits = 2047;

// A custom template the browser may be given.
bool usable_custom_template(std::string_view url) {
  if (!is_http_url(url)) return false;
  size_t host_start = 0;
  if (url.starts_with("https://")) host_start = 8;
  else if (url.starts_with("http://")) host_start = 7;
  else return false;
  const size_t host_end = std::min(url.find_first_of("/?#", host_start), url.size());
  // Refusing '$' keeps the word mark out of the host part, so the searched text cannot change
  // which host is reached.
  return url.substr(host_start, host_end - host_start).find_first_of("<>\"$%") == std::string_view::npos;
}

}  // namespace

std::string_view engine_template(Provider provider) {
  switch (provider) {
    case Provider::DuckDuckGo:
      return "https://duckduckgo.com/?q=$(CURRENT_WORD)";
    case Provider::Yahoo:
      return "https://search.yahoo.com/search?q=$(CURRENT_WORD)";
    case Provider::StackOverflow:
      return "https://stackoverflow.com/search?q=$(CURRENT_WORD)";
    default:
      return "https://www.google.com/search?q=$(CURRENT_WORD)";
  }
}

std::optional<std::string> internet_search_url(const Engine& engine, std::string_view text) {
  if (trim_unicode_space(text).empty()) return std::nullopt;
  std::string address(engine_template(engine.provider));
  if (engine.provider == Provider::Custom) {
    // The cut comes first, so white space that is removed afterwards still counts towards the 259
    // units.
    std::string custom = remove_white_space(truncate_utf16(engine.custom, kCustomUnits));
    address = usable_custom_template(custom) ? std::move(custom) : std::string(engine_template(Provider::Google));
  }
  // Cutting before encoding means that no "%XX" group is split.
  const std::string query = percent_encode_query(truncate_utf16(text, kQueryUnits));
  // The search resumes after the inserted query, so inserted text is not scanned again.
  for (size_t at = address.find(kWord); at != std::string::npos; at = address.find(kWord, at + query.size()))
    address.replace(at, kWord.size(), query);
  if (!is_http_url(address)) return std::nullopt;
  return address;
}

std::string truncate_utf16(std::string_view text, size_t units) { return std::string(utf16_prefix(text, units)); }

std::string percent_encode_query(std::string_view text) {
  return percent_encode(text, [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  });
}

}  // namespace pellucor
