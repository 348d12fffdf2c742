// The web address of the plug-in list's repository, which the Plugins Admin
// dialog opens: the built-in one, or the one `plugin-list.json` in the
// profile folder names. That file holds one JSON string and is the user's to
// write; the program writes it only to carry over the address an older
// config.json held.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/result.h"

namespace pellucor {

inline constexpr const char* kPluginListFile = "plugin-list.json";
inline constexpr size_t kPluginListFileLimit = 65536;
inline constexpr const char* kDefaultPluginListAddress = "https://zavuzev-plus-plus.github.io/zid-plugin-list/";

// The path of plugin-list.json in the profile folder.
std::string plugin_list_path(const std::string& profile_folder);

// The built-in address when the profile folder (or the folder itself) has no
// plugin-list.json; else the string the file holds. A file that is not a
// regular one of at most 64 KiB, or whose text is not one JSON string, fails
// with the reader's text, naming the file.
Result<std::string> read_plugin_list_address(const std::string& profile_folder);

// The address an older config.json kept under `plugin_list` in its
// `search_engine` object, when it is a string other than the built-in one.
std::optional<std::string> older_plugin_list_address(std::string_view config_text);

// Writes the address into plugin-list.json of the profile folder, for the
// owner only, when there is no such file yet (one there is never replaced).
Status keep_plugin_list_address(const std::string& profile_folder, std::string_view address);

}  // namespace pellucor
