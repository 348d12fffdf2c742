/*
 * Registers file name extensions with the desktop, keeping all lasting state in the user's files
 * and none in memory. The record line inside the desktop entry is the source of truth: a change
 * reads it from the current and former entries, merges both, edits the map and writes the whole
 * entry again from an embedded template. The type definitions are then rebuilt from the same map,
 * and mimeapps.list is edited for the one type concerned. Extensions pass through one normalizer
 * on the way in and on the way back, so plain string comparison works everywhere else. Refreshing
 * the desktop's caches is a separate call that belongs after a successful write.
 */
#include "src/file_associations.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

#include "src/embedded.h"
#include "src/file_io.h"
#include "src/json.h"
#include "src/utf8.h"

// POSIX leaves this declaration to the program. run_tool hands it to posix_spawnp so that the
// tools see the same PATH and XDG variables as this process.
extern char** environ;

namespace pellucor {
namespace {

// Written by entry_text and looked up by read_entry_at. With another spelling, entries already on
// disk would count as unrecorded and their extensions would be forgotten.
constexpr std::string_view kRecordKey = "X-Pellucor-Associations";
// Besides building names in own_type, this prefix is how write_package tells which types it must
// define itself.
constexpr std::string_view kOwnTypePrefix = "text/x-pellucor-";

Failure bad_extension() { return failure("Extensión no válida.", "Invalid extension."); }

// ASCII is decided without ICU. Beyond it, letters and the number categories count, so 'ñ' and '²'
// pass while a combining accent or a symbol does not.
bool word_character(UChar32 c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  const int8_t type = u_charType(c);
  return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER ||
         type == U_OTHER_NUMBER;
}

// The code points of valid UTF-8, or none.
std::optional<std::vector<UChar32>> code_points(std::string_view text) {
  // Checked first because fromUTF8 puts U+FFFD in place of malformed bytes instead of failing.
  if (!is_valid_utf8(text)) return std::nullopt;
  std::vector<UChar32> out;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // moveIndex32 steps over a surrogate pair as one, so the length limit in normalize_extension
  // counts code points and not UTF-16 units.
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) out.push_back(u.char32At(i));
  return out;
}

// part_start means that the next character must open a part. "tar.gz" passes; "a..b" fails at the
// second dot, "a." at the final return, and an empty list there too, since no part was ever begun.
bool valid_parts(const std::vector<UChar32>& chars) {
  bool part_start = true;
  for (UChar32 c : chars) {
    if (c == '.') {
      if (part_start) return false;
      part_start = true;
      continue;
    }
    if (part_start ? !word_character(c) : !(word_character(c) || c == '+' || c == '-' || c == '_')) return false;
    part_start = false;
  }
  return !part_start;
}

// An unset and an empty HOME are treated alike. The "/" then gives "//.local/share", whose doubled
// slash make_folder skips.
std::string home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/";
}

std::string env_folder(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // The XDG base directory rules ask for absolute paths; anything else is ignored.
  return value && value[0] == '/' ? value : fallback;
}

// ---- the desktop entry ----

struct EntryRecord {
  bool exists = false;
  std::optional<std::string> exec;             // of the [Desktop Entry] group
  std::map<std::string, std::string> types;    // extension -> MIME type, when written by a registration
  bool recorded = false;                       // the entry carries our record
};

std::string entry_path(const XdgFolders& f) { return f.data_home + "/applications/" + std::string(kDesktopEntryName); }
std::string former_entry_path(const XdgFolders& f) {
  return f.data_home + "/applications/" + std::string(kFormerDesktopEntryName);
}
std::string mimeapps_path(const XdgFolders& f) { return f.config_home + "/mimeapps.list"; }
std::string package_path(const XdgFolders& f) { return f.data_home + "/mime/packages/pellucor.xml"; }

// Gives one piece more than there are separators: "a;" yields "a" and "", and an empty text yields
// one empty piece, so callers skip or drop empties themselves. The pieces are views, so the text
// must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The value of `key` in the [Desktop Entry] group of an entry's text.
std::optional<std::string> entry_value(std::string_view text, std::string_view key) {
  bool in_group = false;
  for (std::string_view line : split(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      // Any other header ends the group, so the Exec of a [Desktop Action ...] group is not taken
      // for the program's.
      in_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_group || line.substr(0, key.size()) != key) continue;
    std::string_view rest = line.substr(key.size());
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // The key matched only as a prefix so far. Requiring '=' next, after optional spaces, rejects
    // longer keys: a search for "Name" passes over "Name[es]=".
    if (rest.empty() || rest.front() != '=') continue;
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return std::string(rest);
  }
  return std::nullopt;
}

Result<std::optional<std::string>> read_optional(const std::string& path) {
  struct stat st{};
  // lstat looks at the name itself, so a dangling link counts as present and goes on to the read.
  // Only ENOENT means "no file"; other errors, such as a folder that may not be searched, are
  // reported and not taken for an empty state that a later write would replace.
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return system_failure(errno, path);
  }
  Result<std::string> text = read_profile_file(path, true);
  if (!text) return text.error();
  return std::optional<std::string>(std::move(*text));
}

Result<EntryRecord> read_entry_at(const std::string& path) {
  Result<std::optional<std::string>> text = read_optional(path);
  if (!text) return text.error();
  EntryRecord record;
  if (!*text) return record;
  record.exists = true;
  record.exec = entry_value(**text, "Exec");
  if (auto list = entry_value(**text, kRecordKey)) {
    // Set even when the list is empty, as it is after the last extension was unregistered, so that
    // the entry still counts as ours.
    record.recorded = true;
    for (std::string_view item : split(*list, ';')) {
      const size_t eq = item.find('=');
      if (eq == std::string_view::npos) continue;
      auto extension = normalize_extension(item.substr(0, eq));
      const std::string_view type = item.substr(eq + 1);
      // Keeps an item only when its extension is stored in normalized form. For ".c=text/x-csrc",
      // eq is 2 and the text between dot and '=' is "c", giving ".c"; an item spelled ".C=" or
      // "c=" is passed over, as is one without a type.
      if (extension && !type.empty() && "." + std::string(item.substr(1, eq - 1)) == *extension)
        record.types[*extension] = std::string(type);
    }
  }
  return record;
}

// The entry under its current name, and one that an earlier version wrote
// under the former name (only when it carries our record: another file of
// that name is not ours to move).
struct Entries {
  EntryRecord current;
  EntryRecord former;
};

Result<Entries> read_entries(const XdgFolders& f) {
  Result<EntryRecord> current = read_entry_at(entry_path(f));
  if (!current) return current.error();
  Result<EntryRecord> former = read_entry_at(former_entry_path(f));
  if (!former) return former.error();
  // Clearing the whole record also resets `exists`, which is what keeps write_file_association
  // from deleting that file or renaming it in mimeapps.list.
  if (!former->recorded) *former = EntryRecord{};
  return Entries{std::move(*current), std::move(*former)};
}

// The program as one argument of Exec: quoted, with the characters the
// desktop entry format reserves escaped, then escaped again as a string value.
std::optional<std::string> exec_argument(const std::string& program) {
  if (!is_valid_utf8(program) || program.empty()) return std::nullopt;
  std::string out = "\"";
  for (char c : program) {
    // A line break would end the Exec line early, so control characters refuse the path instead of
    // being escaped.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    // Two layers are undone on reading: the string value turns each doubled backslash into one,
    // then the quoting takes that one as an escape. A '$' is therefore written as \\$.
    if (c == '"' || c == '`' || c == '$') out += "\\\\";
    // Three here and the character itself below make four, which the two layers reduce to two and
    // then to one.
    if (c == '\\') out += "\\\\\\";
    // A single '%' would start a field code such as %F; doubled, it stands for itself.
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::string entry_text(const std::string& exec, const std::string& try_exec, const std::map<std::string, std::string>& types) {
  const std::string_view base = embedded_file("desktop/" + std::string(kDesktopEntryName)).value_or("");
  // The set only answers whether a type was seen; the vector keeps the order, with the template's
  // types first and the registered ones after them.
  std::set<std::string> mime;
  std::vector<std::string> mime_order;
  if (auto listed = entry_value(base, "MimeType"))
    for (std::string_view t : split(*listed, ';'))
      if (!t.empty() && mime.insert(std::string(t)).second) mime_order.emplace_back(t);
  for (const auto& [extension, type] : types)
    if (mime.insert(type).second) mime_order.push_back(type);
  std::string record;
  for (const auto& [extension, type] : types) record += extension + "=" + type + ";";
  std::string out;
  for (std::string_view line : split(base, '\n')) {
    // " -- %F" is repeated in the comparison in write_file_association, so both must change
    // together; otherwise the program would take its own entry for another copy's. The "--" comes
    // before the files so that a name beginning with '-' is not read as an option.
    if (line.substr(0, 5) == "Exec=") out += "Exec=" + exec + " -- %F";
    else if (line.substr(0, 8) == "TryExec=") out += "TryExec=" + try_exec;
    else if (line.substr(0, 9) == "MimeType=") {
      out += "MimeType=";
      for (const std::string& t : mime_order) out += t + ";";
      // The record goes directly after MimeType to stay in the same group, the only one where
      // entry_value looks for it. It is written even when empty.
      out += "\n" + std::string(kRecordKey) + "=" + record;
    } else {
      out += line;
    }
    // A template that ends in a newline gives an empty last piece, so one newline too many is
    // added here; the loop below cuts the end back to one.
    out += '\n';
  }
  while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') out.pop_back();
  return out;
}

// The string value form of a path (TryExec takes no quotes).
std::string string_value(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Only the string value layer applies here. The path is not quoted and '%' is not doubled,
    // unlike in exec_argument.
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

Status make_folder(const std::string& folder) {
  std::string path;
  // Each prefix is made in turn, parents first. The path is rebuilt from "/", so the folder must
  // be absolute.
  for (std::string_view part : split(folder, '/')) {
    if (part.empty()) continue;
    path += "/" + std::string(part);
    // EEXIST is the normal case for the upper folders. It is accepted without asking whether the
    // name is a folder; if it is not, the next mkdir or the write beneath it fails.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return system_failure(errno, path);
  }
  return {};
}

// ---- mimeapps.list ----

// The list with `entry` added to (or taken from) the [Added Associations]
// of `type`; every other line stays as it was.
std::string edit_mimeapps(std::string_view text, const std::string& type, bool add) {
  const std::string entry(kDesktopEntryName);
  std::vector<std::string> lines;
  for (std::string_view line : split(text, '\n')) lines.emplace_back(line);
  // The empty piece after the final newline is dropped because the output loop ends each line with
  // one.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::optional<size_t> section, found;
  // lines.size() doubles as "section still open": it is replaced by the index of the next header,
  // and stays right when the section runs to the end of the file.
  size_t section_end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line.front() == '[') {
      // Must come before the test below. In the other order the section's own header would close
      // it at once.
      if (section && section_end == lines.size()) section_end = i;
      if (line == "[Added Associations]" && !section) section = i;
      continue;
    }
    // Only the first line of the type inside the first such section counts, so the same type under
    // [Default Applications] is not touched.
    if (section && !found && section_end == lines.size() && line.rfind(type + "=", 0) == 0) found = i;
  }
  if (found) {
    std::vector<std::string> apps;
    // The entry is taken out in either case and, when adding, put back once at the end. Adding
    // "us" to "a;us;b;" gives "a;b;us;", so repeated additions make no duplicates.
    for (std::string_view app : split(std::string_view(lines[*found]).substr(type.size() + 1), ';'))
      if (!app.empty() && app != entry) apps.emplace_back(app);
    if (add) apps.push_back(entry);
    // A key without applications would say nothing, so the whole line goes.
    if (apps.empty()) {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*found));
    } else {
      std::string value = type + "=";
      for (const std::string& app : apps) value += app + ";";
      lines[*found] = value;
    }
  } else if (add) {
    const std::string value = type + "=" + entry + ";";
    if (section) {
      // The new line goes above the blank lines that separate the section from the next header.
      // The bound of section + 1 keeps it below its own header when the section is empty.
      size_t at = section_end;
      while (at > *section + 1 && lines[at - 1].empty()) --at;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), value);
    } else {
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back("[Added Associations]");
      lines.push_back(value);
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The list with the former entry's name replaced by the current one in every
// line (dropped where the line names both); every other line stays as it was.
std::string rename_in_mimeapps(std::string_view text) {
  const std::string former(kFormerDesktopEntryName), current(kDesktopEntryName);
  std::string out;
  std::vector<std::string_view> lines = split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::string_view line : lines) {
    const size_t eq = line.find('=');
    if (line.empty() || line.front() == '[' || line.front() == '#' || eq == std::string_view::npos) {
      out += std::string(line) + "\n";
      continue;
    }
    std::vector<std::string_view> apps = split(line.substr(eq + 1), ';');
    // Whole names are compared, not substrings, because the current name ends in something very
    // like the former one.
    if (std::find(apps.begin(), apps.end(), former) == apps.end()) {
      out += std::string(line) + "\n";
      continue;
    }
    const bool has_current = std::find(apps.begin(), apps.end(), current) != apps.end();
    std::string value(line.substr(0, eq + 1));
    for (std::string_view app : apps) {
      if (app.empty() || (app == former && has_current)) continue;
      // The replacement keeps the position, since the order of a list is the order of preference.
      // With former F and current C, "F;vim;" becomes "C;vim;", while "F;vim;C;" becomes "vim;C;".
      value += (app == former ? current : std::string(app)) + ";";
    }
    out += value + "\n";
  }
  return out;
}

Status rename_mimeapps(const XdgFolders& f) {
  const std::string path = mimeapps_path(f);
  Result<std::optional<std::string>> text = read_optional(path);
  if (!text) return text.error();
  if (!*text) return {};
  const std::string renamed = rename_in_mimeapps(**text);
  // The whole texts are compared, so nothing is written when no line changed. A missing final
  // newline counts as a change, as each line is written back with one.
  if (renamed == **text) return {};
  return write_profile_file(path, renamed);
}

Status update_mimeapps(const XdgFolders& f, const std::string& type, bool add) {
  const std::string path = mimeapps_path(f);
  Result<std::optional<std::string>> text = read_optional(path);
  if (!text) return text.error();
  // With no list there is nothing to take out, so unregistering does not create the file.
  if (!*text && !add) return {};
  const std::string edited = edit_mimeapps(text->value_or(""), type, add);
  if (*text && edited == **text) return {};
  if (Status made = make_folder(f.config_home); !made) return made;
  return write_profile_file(path, edited);
}

// ---- our own types ----

std::string own_type(const std::string& extension) {
  std::string name;
  bool ascii = true;
  // Media type names are ASCII, so an extension with other characters is spelled as the hex of its
  // UTF-8 bytes: ".foo" gives "text/x-pellucor-foo", ".ñ" (bytes C3 B1) gives
  // "text/x-pellucor-uc3b1".
  for (char c : extension.substr(1)) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(kOwnTypePrefix) + extension.substr(1);
  static constexpr char kHex[] = "0123456789abcdef";
  // Read as unsigned so that c >> 4 stays between 0 and 15; a negative char would index before the
  // table.
  for (unsigned char c : extension.substr(1)) {
    name += kHex[c >> 4];
    name += kHex[c & 15];
  }
  return std::string(kOwnTypePrefix) + "u" + name;
}

// The file is made anew from the map on each call, so `types` must hold every registered
// extension; one left out loses its definition.
Status write_package(const XdgFolders& f, const std::map<std::string, std::string>& types) {
  std::string body;
  for (const auto& [extension, type] : types) {
    if (type.rfind(kOwnTypePrefix, 0) != 0) continue;
    // The extension goes in unescaped: normalize_extension lets through only letters, digits, '+',
    // '-', '.' and '_', none of which means anything to XML or to a glob.
    body += "  <mime-type type=\"" + type + "\">\n    <comment>" + extension.substr(1) +
            " file</comment>\n    <sub-class-of type=\"text/plain\"/>\n    <glob pattern=\"*" + extension +
            "\"/>\n  </mime-type>\n";
  }
  const std::string path = package_path(f);
  if (body.empty()) {
    // With no type of our own left, the file itself is removed. ENOENT is the usual answer when
    // there never was one.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return system_failure(errno, path);
    return {};
  }
  if (Status made = make_folder(f.data_home + "/mime/packages"); !made) return made;
  return write_profile_file(path,
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
                                body + "</mime-info>\n");
}

// ---- tools of the desktop ----

// Runs a program found on PATH with an argument vector and waits at most a
// few seconds; its standard output, or none when it could not run or failed.
std::optional<std::string> run_tool(const std::string& program, const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  // Close-on-exec keeps both pipe ends out of the tool and out of any other program started
  // meanwhile. The copy that adddup2 makes as descriptor 1 does not carry the flag.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, which must therefore not grow or change until the
  // spawn is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  // Without a terminal as input the tool cannot stop to ask something, and its complaints do not
  // reach the user's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The close that follows has to come before the read loop: while this process held a write end,
  // read would never report the end of the output.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (error != 0) {
    ::close(pipe_fds[0]);
    return std::nullopt;
  }
  std::string out;
  // One deadline for the whole loop. The time left is worked out anew on each turn, so a tool that
  // writes a little now and then cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{pipe_fds[0], POLLIN, 0};
    // Zero is a timeout and -1 usually an interrupting signal; both go back to the deadline test,
    // which decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    // Past 64 KiB the output is still read but thrown away, because a tool facing a full pipe
    // would block and never exit.
    if (out.size() < 65536) out.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  // Killed before the wait, which would otherwise last as long as the tool does. The wait is
  // needed in any case, to reap the child.
  if (timed_out) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::string first_line(std::string text) {
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

std::optional<std::string> normalize_extension(std::string_view text) {
  // Only one dot is dropped: "..c" leaves ".c", which valid_parts refuses for its empty first
  // part.
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  auto chars = code_points(text);
  if (!chars || chars->empty() || chars->size() > 16 || !valid_parts(*chars)) return std::nullopt;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale makes the result the same for every user; Turkish rules would turn 'I' into a
  // dotless 'ı'.
  u.toLower(icu::Locale::getRoot());
  std::string lower;
  u.toUTF8String(lower);
  auto lowered = code_points(lower);
  // Checked again because lowering can add code points: 'İ' becomes 'i' and a combining dot, which
  // the loop below then refuses.
  if (!lowered || lowered->size() > 16) return std::nullopt;
  for (UChar32 c : *lowered)
    if (!word_character(c) && c != '+' && c != '-' && c != '.' && c != '_') return std::nullopt;
  return "." + lower;
}

const std::vector<AssociationGroup>& association_groups() {
  // Parsed on the first call and kept for the life of the program, so references to it stay valid.
  // Data that cannot be parsed gives an empty list, not an error.
  static const std::vector<AssociationGroup> groups = [] {
    std::vector<AssociationGroup> out;
    auto parsed = parse_json(embedded_file("associations/groups.json").value_or("[]"));
    const JsonValue* root = std::get_if<JsonValue>(&parsed);
    if (!root || !root->is_array()) return out;
    for (const JsonValue& row : root->as_array()) {
      // A row is an array whose first element is the name and whose other strings are the
      // extensions. Rows without a name and elements that are no strings are skipped.
      if (!row.is_array() || row.as_array().empty() || !row.as_array()[0].is_string()) continue;
      AssociationGroup group{row.as_array()[0].as_string(), {}};
      for (size_t i = 1; i < row.as_array().size(); ++i)
        if (row.as_array()[i].is_string()) group.extensions.push_back(row.as_array()[i].as_string());
      out.push_back(std::move(group));
    }
    return out;
  }();
  return groups;
}

std::vector<std::string> association_group_names() {
  std::vector<std::string> names;
  for (const AssociationGroup& g : association_groups()) names.push_back(g.name);
  return names;
}

std::optional<std::string> selectable_extension(const std::vector<std::string>& registered, std::string_view text) {
  auto extension = normalize_extension(text);
  if (!extension) return std::nullopt;
  // Both sides are normalized, so a registered "C" also rules out ".c". An invalid registered text
  // normalizes to none, which cannot equal the valid extension.
  for (const std::string& r : registered)
    if (normalize_extension(r) == extension) return std::nullopt;
  return extension;
}

std::vector<std::string> group_extensions(size_t group, const std::vector<std::string>& registered) {
  std::vector<std::string> out;
  if (group >= association_groups().size()) return out;
  for (const std::string& e : association_groups()[group].extensions)
    if (auto extension = selectable_extension(registered, e)) out.push_back(*extension);
  return out;
}

XdgFolders xdg_folders() {
  const std::string h = home();
  return XdgFolders{env_folder("XDG_DATA_HOME", h + "/.local/share"), env_folder("XDG_CONFIG_HOME", h + "/.config")};
}

Result<std::vector<std::string>> read_file_associations(const XdgFolders& folders) {
  Result<Entries> entries = read_entries(folders);
  if (!entries) return entries.error();
  std::vector<std::string> out;
  for (const EntryRecord* record : {&entries->current, &entries->former})
    for (const auto& [extension, type] : record->types) out.push_back(extension);
  // Both entries can name the same extension until the former one is moved, and unique removes
  // only neighbours, hence the sort.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Status write_file_association(const XdgFolders& folders, std::string_view text, bool register_it,
                              const std::string& program, const MimeLookup& mime_of) {
  // 1, 2.
  auto extension = normalize_extension(text);
  if (!extension) return bad_extension();
  auto exec = exec_argument(program);
  if (!exec) return bad_extension();
  // 3. An entry written for another copy of the program stays that copy's.
  Result<Entries> entries = read_entries(folders);
  if (!entries) return entries.error();
  for (const EntryRecord* record : {&entries->current, &entries->former})
    if (record->recorded && record->exec && *record->exec != *exec + " -- %F")
      return failure("Otra copia de Pellucor administra estas extensiones.",
                     "Another copy of Pellucor manages these extensions.");
  // An entry under the former name joins the current one (which wins where both name an extension).
  std::map<std::string, std::string> types = entries->current.types;
  // insert leaves existing keys alone, which is what lets the current entry win.
  types.insert(entries->former.types.begin(), entries->former.types.end());
  std::string type;
  if (register_it) {
    // An empty function is allowed and counts as knowing no type. "application/octet-stream" is
    // the answer for unknown data, so it is replaced by a type of our own as well.
    type = mime_of ? mime_of(*extension) : std::string();
    if (type.empty() || type == "application/octet-stream") type = own_type(*extension);
    types[*extension] = type;
  } else {
    auto found = types.find(*extension);
    // Comes before the first write: unregistering an unknown extension succeeds and leaves the
    // files as they were.
    if (found == types.end()) return {};
    type = found->second;
    types.erase(found);
  }
  // 4, 5. The entry, our own types, then the association of the type.
  if (Status made = make_folder(folders.data_home + "/applications"); !made) return made;
  // The entry goes first because it holds the record. If a later step fails, the next call still
  // finds the extension there and can repeat or undo the registration.
  if (Status written = write_profile_file(entry_path(folders), entry_text(*exec, string_value(program), types)); !written)
    return written;
  if (Status package = write_package(folders, types); !package) return package;
  // Removed only once its extensions are in the new entry; a failure before this point leaves the
  // former record to be merged again.
  if (entries->former.exists) {
    const std::string former = former_entry_path(folders);
    if (::unlink(former.c_str()) != 0 && errno != ENOENT) return system_failure(errno, former);
    if (Status renamed = rename_mimeapps(folders); !renamed) return renamed;
  }
  // Several extensions can share a type. With ".cc" and ".cpp" both as text/x-c++src,
  // unregistering ".cc" keeps the association, since the map, already without ".cc", still holds
  // that type.
  const bool still_used = std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.second == type; });
  if (register_it || !still_used) return update_mimeapps(folders, type, register_it);
  return {};
}

// Results are ignored, since the registration stands without the caches and the tools may not be
// installed. The caller is blocked while they run.
void notify_association_change(const XdgFolders& folders) {
  run_tool("update-desktop-database", {folders.data_home + "/applications"});
  struct stat st{};
  // The tool takes the parent of "packages". The folder outlives the removal of our package file,
  // so a removed type is refreshed away too.
  if (::stat((folders.data_home + "/mime/packages").c_str(), &st) == 0) run_tool("update-mime-database", {folders.data_home + "/mime"});
}

std::string default_application_for_file(const std::string& path) {
  // Two runs of xdg-mime: the file's type first, then the default for it. An empty first line ends
  // the search before the second.
  auto type = run_tool("xdg-mime", {"query", "filetype", path});
  if (!type) return {};
  return default_application_for_type(first_line(*type));
}

std::string default_application_for_type(const std::string& mime) {
  if (mime.empty()) return {};
  auto app = run_tool("xdg-mime", {"query", "default", mime});
  return app ? first_line(*app) : std::string();
}

}  // namespace pellucor
