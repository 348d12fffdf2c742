#include "src/search_utf8.h"


#include "src/utf8.h"

namespace pellucor {

bool utf8_is_valid(std::string_view text) { return is_valid_utf8(text); }

size_t floor_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  while (pos > 0 && is_continuation_byte(static_cast<unsigned char>(text[pos]))) --pos;
  return pos;
}

size_t next_char_boundary(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && is_continuation_byte(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

}  // namespace pellucor
