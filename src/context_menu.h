// The editor context menu's file (contextMenu.xml in the profile folder) and
// its embedded default: a list of items naming commands by number or by the
// English labels of the menu bar, optionally grouped into submenus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct ContextMenuEntry {
  std::string command;       // command identifier; empty for a separator
  std::string folder;        // submenu the item goes into, or empty
  std::string label;         // shown instead of the command's own label, or empty
  std::string translate_id;  // key of a known folder name's Spanish text, or empty
  bool operator==(const ContextMenuEntry&) const = default;
};

inline constexpr size_t kContextMenuMaxItems = 2048;

// The entries of a contextMenu.xml text, in document order. Items whose
// command cannot be resolved are left out; a file that names no known
// command at all is refused.
Result<std::vector<ContextMenuEntry>> parse_context_menu_xml(std::string_view xml);

// The embedded default, used when the profile has no file or a bad one.
std::string_view context_menu_template_xml();

// A menu label without its mnemonic marks, surrounding spaces and trailing
// dots or ellipses: "&Find..." gives "Find".
std::string normalized_menu_label(std::string_view label);

// The Spanish name of a folder known by its TranslateID, or empty.
std::string_view context_folder_spanish(std::string_view translate_id);

}  // namespace pellucor
