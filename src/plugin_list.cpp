#include "src/plugin_list.h"

#include <filesystem>
#include <variant>

#include "src/file_io.h"
#include "src/json.h"
#include "src/records.h"
#include "src/sync.h"

namespace pellucor {

std::string plugin_list_path(const std::string& profile_folder) {
  return (std::filesystem::path(profile_folder) / kPluginListFile).string();
}

Result<std::string> read_plugin_list_address(const std::string& profile_folder) {
  if (profile_folder.empty()) return std::string(kDefaultPluginListAddress);
  const std::string path = plugin_list_path(profile_folder);
  BoundedRead file = read_bounded_config(path, kPluginListFileLimit);
  if (std::holds_alternative<NoFile>(file)) return std::string(kDefaultPluginListAddress);
  if (auto* f = std::get_if<Failure>(&file)) return naming_file(path, *f);
  JsonRead<std::string> address = read_json_text<std::string>(std::get<std::string>(file));
  if (!address.ok()) return naming_file(path, failure(address.error().text()));
  return std::move(address.value());
}

std::optional<std::string> older_plugin_list_address(std::string_view config_text) {
  auto parsed = parse_json(config_text);
  const auto* top = std::get_if<JsonValue>(&parsed);
  if (!top) return std::nullopt;
  const JsonValue* engine = top->find("search_engine");
  const JsonValue* address = engine ? engine->find("plugin_list") : nullptr;
  if (!address || !address->is_string() || address->as_string() == kDefaultPluginListAddress) return std::nullopt;
  return address->as_string();
}

Status keep_plugin_list_address(const std::string& profile_folder, std::string_view address) {
  auto text = write_json_text(std::string(address));
  if (!text) return text.error();
  const std::string path = plugin_list_path(profile_folder);
  return write_file_atomically(path, *text, ExpectedDisk::absent(), kPrivateFileMode);
}

}  // namespace pellucor
