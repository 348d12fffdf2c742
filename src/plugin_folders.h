// The plug-in folders of a profile: "plugins" and one folder inside it
// ("Config", the plug-in store's folders). Each level must be absent or a
// real folder, never a link: anything else is refused with "La carpeta de
// complementos es un enlace o no es accesible.".
#pragma once

#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

// base/plugins/leaf after the checks of both levels; creates nothing.
Result<std::string> plugins_subfolder(const std::string& base, std::string_view leaf);

// base/plugins/Config, created with its missing parents, checked before and
// after the creation.
Result<std::string> plugin_config_folder(const std::string& base);

}  // namespace pellucor
