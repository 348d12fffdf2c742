// The shortcut tables built from the commands table and the user's overrides, the keys the
// shortcut dialog offers, numbered backups, the open confirmation and range merging.
#include "src/desktop/commands/lookups.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "src/commands.h"
#include "src/file_io.h"
#include "src/utf8.h"

namespace pellucor {

namespace {

// Holds look-ups that work on plain values and files, without the editor or the window. The
// shortcut part turns the commands table and the user's overrides into two maps filled together by
// register_command: from a code to the command that answers it, and from a command to its codes.
// The rest stand alone: the key list of the shortcut dialog, the numbered backup, the extension
// test before a file is opened outside, and the joining of ranges.
constexpr ShortcutCode kWikiClassicCode = 626;  // Alt+F3, taken by Ctrl+F3 outside the first profile
constexpr ShortcutCode kWikiMovedCode = 628;    // Alt+F5

// Works in two steps: the codes are first brought to the profile's form and put in order, then
// entered in both maps. The order matters, since the first code in lookup.commands is the one
// menus show.
void register_command(SettingsLookup& lookup, const Command& command, std::vector<ShortcutCode> codes,
                      Profile profile, bool overridden) {
  std::vector<ShortcutCode> normalised;
  for (ShortcutCode code : codes) {
    // A code of 0 stands for no key and must not enter the map, where unrelated commands would
    // clash on it.
    if (code == 0) continue;
    // The move applies to the default key alone: an override that names 626 goes through
    // effective_shortcut_code like any other code.
    if (command.id == "RUN_WIKI" && !overridden && profile != Profile::Windows && code == kWikiClassicCode)
      normalised.push_back(kWikiMovedCode);
    else
      normalised.push_back(effective_shortcut_code(profile, code));
  }
  // The clipboard commands list their old keys first; the usual key registers first.
  if (command.id == "IDM_EDIT_CUT" || command.id == "IDM_EDIT_COPY" || command.id == "IDM_EDIT_PASTE")
    std::reverse(normalised.begin(), normalised.end());
  for (ShortcutCode code : normalised) {
    auto held = lookup.keys.find(code);
    // The text is made before the assignment below, which overwrites the former holder. A command
    // that lists one code twice is no conflict with itself.
    if (held != lookup.keys.end() && held->second != command.id)
      lookup.conflicts.push_back(format_shortcut(code) + " \u2014 " + held->second + " / " + command.id);
    lookup.keys[code] = command.id;
    lookup.commands[command.id].push_back(code);
  }
}

}  // namespace

SettingsLookup build_settings_lookup(Profile profile,
                                     const std::map<std::string, std::vector<ShortcutCode>>& overrides) {
  SettingsLookup lookup;
  const Catalogue& table = commands_catalogue();
  for (const Command& command : table.commands) {
    // An override whose id is not in the table is never looked up and so has no effect.
    auto it = overrides.find(command.id);
    if (it != overrides.end()) register_command(lookup, command, it->second, profile, true);
  }
  // The test is for the presence of an override, not for codes in it, so an override with an empty
  // list leaves the command without keys instead of bringing the defaults back.
  for (const Command& command : table.commands)
    if (!overrides.contains(command.id)) register_command(lookup, command, command.keys, profile, false);
  return lookup;
}

KeyList assignable_shortcut_keys(bool (*printable)(uint16_t key)) {
  KeyList list;
  auto add = [&](uint16_t key) { list.keys.push_back(key); };
  auto add_range = [&](uint16_t first, uint16_t last) {
    // The last key must stay below 65535, or the 16-bit counter would wrap and the loop would not
    // end.
    for (uint16_t key = first; key <= last; ++key) add(key);
  };
  for (uint16_t key : {0, 8, 9, 13, 27}) add(key);
  add_range(32, 40);
  add(45);
  add(46);
  add_range(48, 57);
  add_range(65, 90);
  add_range(96, 107);
  add_range(109, 135);
  for (uint16_t key : {192, 189, 187, 219, 221, 186, 222, 220, 188, 190, 191, 226, 108}) add(key);
  std::vector<uint16_t> layout_keys{223, 184, 185};
  for (uint16_t key = 193; key <= 218; ++key) layout_keys.push_back(key);
  for (uint16_t key : {224, 225, 227, 228, 230}) layout_keys.push_back(key);
  for (uint16_t key = 232; key <= 245; ++key) layout_keys.push_back(key);
  // A null printable drops all the layout keys and leaves the fixed ones.
  for (uint16_t key : layout_keys)
    if (printable && printable(key)) add(key);
  // Positions follow the order of the list, not the key value: 0, 8, 9, 13 and 27 take 0 to 4, so
  // key 32 is at 5 and key 45, after the nine keys 32 to 40, at 14.
  for (size_t i = 0; i < list.keys.size(); ++i) list.position.emplace(list.keys[i], i);
  return list;
}

Status write_numbered_backup(const std::string& path) {
  // The source is read whole before a backup is created, so an unreadable file leaves nothing
  // behind.
  Result<std::string> contents = read_whole_file(path);
  if (!contents) return contents.error();
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash: "/a.b/langs" keeps its whole path as the stem, while
  // "/a/langs.xml" gives "/a/langs" and then "/a/langs.xml.bak".
  std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  for (uint64_t n = 0;; ++n) {
    std::string name = stem + (n == 0 ? std::string(".xml.bak") : ".xml." + std::to_string(n) + ".bak");
    // O_EXCL makes the test for a free name and the creation one step, so a file that another
    // process creates in between is met as EEXIST and the next number is tried.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return system_failure(errno, name);
    }
    const std::string& bytes = *contents;
    size_t written = 0;
    while (written < bytes.size()) {
      // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
      ssize_t n_written = ::write(fd, bytes.data() + written, bytes.size() - written);
      if (n_written < 0) {
        if (errno == EINTR) continue;
        // close and unlink can change errno, so the cause is saved before the partial file is
        // removed.
        int saved = errno;
        ::close(fd);
        ::unlink(name.c_str());
        return system_failure(saved, name);
      }
      written += static_cast<size_t>(n_written);
    }
    // Some file systems report a failed write only at close, so its result decides too.
    if (::close(fd) != 0) return system_failure(errno, name);
    return {};
  }
}

// Looks at the last extension alone: "a.TXT" opens without a question, while "a.tar.gz", "notes."
// and ".profile" are to be confirmed.
bool needs_open_confirmation(std::string_view path) {
  static constexpr std::array<std::string_view, 17> kSafe{"md",  "txt", "htm", "csv",  "log",  "jpg",  "png",  "gif", "pdf",
                                                          "xml", "rst", "yml", "rtf",  "html", "json", "toml", "yaml"};
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) return true;
  std::string_view extension = name.substr(dot + 1);
  if (extension.empty() || !is_valid_utf8(extension)) return true;
  std::string lower(extension);
  // Lowering ASCII letters is enough, since the list holds nothing else.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::find(kSafe.begin(), kSafe.end(), lower) == kSafe.end();
}

// For example (5,2), (9,9), (5,8), (10,12) becomes (2,5), (5,8), (10,12) after ordering and
// sorting, and (2,8), (10,12) after joining.
std::vector<std::pair<uint64_t, uint64_t>> merge_ranges(std::vector<std::pair<uint64_t, uint64_t>> ranges) {
  std::vector<std::pair<uint64_t, uint64_t>> ordered;
  ordered.reserve(ranges.size());
  for (auto [a, b] : ranges)
    if (a != b) ordered.emplace_back(std::min(a, b), std::max(a, b));
  std::stable_sort(ordered.begin(), ordered.end());
  std::vector<std::pair<uint64_t, uint64_t>> merged;
  for (const auto& range : ordered) {
    // Sorted by start, a range can only touch the last one kept. The larger end is taken because a
    // range may lie inside it: (1,10) and (2,3) stay (1,10).
    if (!merged.empty() && range.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, range.second);
    else
      merged.push_back(range);
  }
  return merged;
}

std::string format_preference_value(uint32_t value) { return std::to_string(value); }

}  // namespace pellucor
