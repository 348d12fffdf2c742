// User-defined-language XML as an import reads it; each language that reads
// is checked and written back.
#include "fuzz/fuzz_input.h"
#include "src/user_language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto languages = pellucor::parse_user_languages(pellucor::fuzz::text_of(data, size));
  if (!languages.ok()) return 0;
  for (const auto& language : languages.value()) {
    (void)pellucor::validate_user_language(language);
    (void)pellucor::write_user_language(language);
    (void)pellucor::user_language_lexer_setup(language);
    (void)pellucor::user_language_comment_markers(language);
  }
  return 0;
}
