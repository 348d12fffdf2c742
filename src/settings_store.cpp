#include "src/settings_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "src/file_io.h"
#include "src/plugin_list.h"
#include "src/settings_json.h"

namespace pellucor {

namespace {

bool contains_quoted(std::string_view text, std::string_view key) {
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted.append(1, '"').append(key).append(1, '"');
  return text.find(quoted) != std::string_view::npos;
}

// The start-up message for a config.json that cannot be used: the file, its
// folder and why, and the way out.
Failure unreadable_settings(const std::string& path, Text reason) {
  for (std::string* t : {&reason.es, &reason.en})
    if (!t->empty() && t->back() == '.') t->pop_back();
  const std::string name = display_path(file_name_of_path(path));
  const std::string folder = display_path(folder_of_path(path));
  return failure("No se pueden leer los ajustes de «" + name + "» en la carpeta " + folder + ": " + reason.es +
                     ".\nEl archivo no se ha modificado. Si lo aparta (con otro nombre o en otra carpeta), Pellucor "
                     "se iniciará con los ajustes predeterminados.",
                 "The settings in “" + name + "” in the folder " + folder + " cannot be read: " + reason.en +
                     ".\nThe file has not been changed. Moving it aside (renaming it or moving it to another folder) "
                     "starts Pellucor with the default settings.");
}

// The top-level object of the text as a tree, or none.
std::optional<JsonObject> top_level_object(std::string_view text) {
  auto parsed = parse_json(text);
  auto* value = std::get_if<JsonValue>(&parsed);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->as_object());
}

}  // namespace

void apply_settings_fixups(std::string_view text, Settings& s) {
  // 1. The search engine stored as a number.
  if (contains_quoted(text, "search_provider")) {
    if (auto top = top_level_object(text); top && !top->count("search_engine")) {
      auto it = top->find("search_provider");
      if (it != top->end() && it->second.kind() == JsonValue::Kind::Unsigned) {
        uint64_t n = it->second.as_unsigned();
        s.search_engine.provider = n <= 1 ? Provider::DuckDuckGo : n == 3 ? Provider::StackOverflow : Provider::Google;
        s.search_engine.custom.clear();
      }
    }
  }
  // 2. Recent files shown by name only.
  if (contains_quoted(text, "recent_full")) {
    if (auto top = top_level_object(text); top && !top->count("recent_length")) {
      auto it = top->find("recent_full");
      if (it != top->end() && it->second.is_bool() && !it->second.as_bool()) s.recent_length = 0;
    }
  }
  // 3. A file from before the icon sets.
  if (!contains_quoted(text, "icons")) {
    if (s.fluent) s.bars.icons.light.icons = 0;
    if (s.bars.alternative_tabs) {
      s.bars.icons.light.tabs = 1;
      s.bars.icons.dark.tabs = 1;
    }
  }
  // 4. Date pictures of the older %-style.
  if (s.timestamp.find('%') != std::string::npos && !contains_quoted(text, "legacy_timestamp")) {
    if (s.timestamp == "%Y-%m-%d %H:%M:%S") s.timestamp = kDefaultTimestamp;
    else s.legacy_timestamp = true;
  }
}

Result<LoadedSettings> load_settings(const std::string& profile_folder) {
  const std::string path = (std::filesystem::path(profile_folder) / kSettingsFile).string();
  LoadedSettings out{default_settings(), {}};
  struct stat st;
  bool missing = ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
  if (!missing) {
    // Never written here, whatever it holds: the user may repair it.
    auto text = read_profile_file(path, /*size_capped=*/true);
    if (!text) return unreadable_settings(path, text.text());
    JsonRead<Settings> read = read_settings_text(*text);
    if (!read.ok()) return unreadable_settings(path, read.error().text());
    out.settings = std::move(read.value());
    apply_settings_fixups(*text, out.settings);
    // The plug-in list's address an older build kept among the search
    // engine's keys lives in a file of its own now. A failure to write that
    // file is not told: the address then goes with the next save of
    // config.json, as a key the search engine no longer has.
    if (contains_quoted(*text, "plugin_list")) {
      if (auto address = older_plugin_list_address(*text))
        (void)keep_plugin_list_address(profile_folder, *address);
    }
  }
  normalize_settings(out.settings);
  out.sync = load_sync_folder_preferences(profile_folder, out.settings);
  return out;
}

Status save_settings(const std::string& profile_folder, const Settings& settings) {
  const std::string path = (std::filesystem::path(profile_folder) / kSettingsFile).string();
  auto text = write_settings_text(settings);
  if (!text) return naming_file(path, text.error());
  if (Status written = write_profile_file(path, *text); !written) return naming_file(path, written.error());
  return {};
}

}  // namespace pellucor
