// Another editor's config.xml and langs.xml as the profile import reads them,
// each on the default settings.
#include "fuzz/fuzz_input.h"
#include "src/profile_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = pellucor::fuzz::text_of(data, size);
  pellucor::Settings config = pellucor::default_settings();
  (void)pellucor::import_zavuzevpp_config_xml(config, text);
  pellucor::Settings langs = pellucor::default_settings();
  (void)pellucor::import_langs_indentation_xml(langs, text);
  return 0;
}
