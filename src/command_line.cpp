/*
 * Turns the program's arguments into Args, expands the path arguments into a bounded list of
 * files, and settles a path's kind by extension and the start-up language. parse_command_line only
 * records paths, because a switch such as -r may come after the path it affects;
 * expand_command_line_paths therefore needs the finished Args. An unset language choice is
 * likewise left for startup_spanish, which asks the environment.
 */
#include "src/command_line.h"

#include <cstdlib>

#include <array>
#include <limits>
#include <string_view>

#include "src/utf8.h"

namespace pellucor {
namespace {

constexpr std::array<std::string_view, 16> kTestSwitches = {
    "--findviews-test", "--ui-test",        "--dll-test",      "--udl-test",  "--choices-test", "--crash-test",
    "--recover-test",   "--session-test",   "--open-test",     "--close-test", "--find-next-test",
    "--tuning-test",    "--updates-test",   "--converter-test", "--benchmark", "--placement-test"};

// Accepts decimal digits after an optional "+". The ceiling is the signed 64-bit maximum although
// the type is unsigned, and a larger number gives none instead of being cut.
std::optional<uint64_t> parse_unsigned(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // The limit is tested before multiplying, in a form that cannot overflow itself.
    if (v > (kMax - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

std::optional<int32_t> parse_signed32(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Lets 2147483648 through for the moment, because with a minus sign it is the smallest valid
    // value; the range check after negation refuses it when positive. Stopping here also keeps v
    // far from 64-bit overflow.
    if (v > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A value wrapped in double quotes loses them; a lone or unbalanced quote stays.
std::string unquote(std::string_view v) {
  // The length test stops a single quote character from serving as both the opening and the
  // closing one.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return std::string(v.substr(1, v.size() - 2));
  return std::string(v);
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
  ParsedCommandLine out;
  Args& a = out.args;

  bool notepad_style = false;
  // A first pass, because /p means different things with and without this switch, and the switch
  // may stand after it. It ends at "--", beyond which everything is a path.
  for (const auto& raw : arguments) {
    if (raw == "--") break;
    if (raw == "-notepadStyleCmdline") {
      notepad_style = true;
      break;
    }
  }

  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& raw = arguments[i];
    // Matching is done on a repaired text; paths keep the argument's own bytes.
    const std::string text = sanitize_utf8(raw);
    const std::string_view arg = text;

    // A match ends parsing at once, and the result keeps only what earlier arguments set. After
    // "--" these names are ordinary paths.
    for (auto sw : kTestSwitches) {
      if (arg == sw) {
        out.test_switch = std::string(sw);
        out.notice = std::string(sw) + ": esta compilación no incluye este modo de ejecución.";
        return out;
      }
    }

    if (arg == "--") {
      // Everything after "--" is taken literally, so a file named "-n5" can be opened this way.
      for (size_t k = i + 1; k < arguments.size(); ++k) a.paths.push_back(arguments[k]);
      break;
    }
    if (arg == "-z") {
      // Skips the argument after -z without looking at it, even if it resembles a switch.
      ++i;
      continue;
    }
    if (arg == "--profile") {
      if (i + 1 < arguments.size()) {
        a.profile_folder = arguments[++i];
      } else {
        // As the last argument, with no folder behind it, --profile clears a folder set earlier.
        a.profile_folder.reset();
      }
      continue;
    }
    if (arg == "/p" || arg == "/P") {
      if (notepad_style) {
        a.quick_print = true;
      } else {
        // Without the notepad style, "/p" is an absolute path like any other.
        a.paths.push_back(raw);
      }
      continue;
    }
    if (arg == "-notepadStyleCmdline") continue;
    if (arg == "-multiInst") { a.multi_inst = true; continue; }
    if (arg == "-notabbar") { a.no_tabbar = true; continue; }
    if (arg == "-noPlugin") { a.no_plugin = true; continue; }
    if (arg == "-nosession" || arg == "--no-session") { a.no_session = true; continue; }
    if (arg == "-ro" || arg == "--read-only") { a.read_only = true; continue; }
    if (arg == "-openSession" || arg == "--session") { a.open_session = true; continue; }
    if (arg == "-monitor") { a.monitor = true; continue; }
    if (arg == "-monitoringMode") { a.monitor = true; a.monitoring_mode = true; continue; }
    if (arg == "-openFoldersAsWorkspace") { a.open_folders_as_workspace = true; continue; }
    if (arg == "-r") { a.recursive = true; continue; }
    if (arg == "-alwaysOnTop") { a.always_on_top = true; continue; }
    if (arg == "-systemtray") { a.system_tray = true; continue; }
    if (arg == "-loadingTime") { a.loading_time = true; continue; }
    if (arg == "-h" || arg == "--help") { a.help = true; continue; }
    if (arg == "-quickPrint") { a.quick_print = true; continue; }
    if (arg == "-export=functionList") { a.export_function_list = true; continue; }
    if (arg == "-fullReadOnly") {
      // Raises the level only from 0, so the stricter 2 from -fullReadOnlySavingForbidden holds
      // whichever of the two comes first.
      if (a.full_read_only == 0) a.full_read_only = 1;
      continue;
    }
    if (arg == "-fullReadOnlySavingForbidden") { a.full_read_only = 2; continue; }

    if (starts_with(arg, "-settingsDir=")) {
      // Cut from raw, not from the repaired text, since the value is a folder path. 13 is the
      // length of the prefix; an empty value leaves any earlier folder in place.
      std::string v = unquote(std::string_view(raw).substr(13));
      if (!v.empty()) a.profile_folder = v;
      continue;
    }
    if (starts_with(arg, "-titleAdd=")) { a.title_add = unquote(arg.substr(10)); continue; }
    if (starts_with(arg, "-pluginMessage=")) { a.plugin_message = unquote(arg.substr(15)); continue; }
    if (starts_with(arg, "-udl=")) { a.udl = unquote(arg.substr(5)); continue; }

    // One-letter switches with the value attached, as in -n120. They must come after the
    // whole-word switches, or -notabbar would be read as -n with the value "otabbar".
    if (arg.size() >= 2 && arg[0] == '-') {
      std::string_view rest = arg.substr(2);
      switch (arg[1]) {
        // A value that does not parse stores none, so a bad -n also wipes out an earlier good one.
        // The continue statements move on to the next argument, not just out of the switch.
        case 'n': a.line = parse_unsigned(rest); continue;
        case 'c': a.column = parse_unsigned(rest); continue;
        case 'p': a.position = parse_unsigned(rest); continue;
        case 'x': a.x = parse_signed32(rest); continue;
        case 'y': a.y = parse_signed32(rest); continue;
        case 'l': a.lang = ascii_lower(rest); continue;
        case 'L': {
          // Only the part before "_" or "-" counts, so -Les_MX and -LES both give 1. Codes other
          // than es and en give 2, which leaves the choice to the environment.
          std::string_view code = rest.substr(0, rest.find_first_of("_-"));
          std::string lower = ascii_lower(code);
          a.language = lower == "es" ? 1 : lower == "en" ? 0 : 2;
          continue;
        }
        default: break;
      }
    }
    // Unknown switches and a lone "-" are dropped silently.
    if (!arg.empty() && arg[0] == '-') continue;
    a.paths.push_back(raw);
  }
  return out;
}

}  // namespace pellucor

#include <filesystem>

#include "src/file_filters.h"
#include "src/scanner.h"

namespace pellucor {
namespace {

Failure too_many_paths() {
  const std::string limit = std::to_string(kMaxOpenPaths);
  return failure_es("La apertura supera el límite de " + limit + " archivos.");
}

std::string_view trim_extension_setting(std::string_view s) {
  const char* ws = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  // Blanks go before the dots, so " .abc " becomes "abc"; a setting of dots alone ends up empty,
  // which classify_by_extension treats as not set.
  s = s.substr(b, s.find_last_not_of(ws) - b + 1);
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  return s;
}

}  // namespace

// Takes each path in turn: a wildcard name that does not exist becomes its matches, a folder
// becomes its files, and anything else is kept as written. The first error ends the call without a
// partial list.
Result<std::vector<std::string>> expand_command_line_paths(const Args& args) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  for (const auto& entry : args.paths) {
    fs::path p(entry);
    std::string name = p.filename().string();
    std::error_code ec;
    // symlink_status does not follow links, so a broken link still counts as existing, and a real
    // file with "*" in its name is opened as itself instead of being used as a pattern.
    const bool exists = fs::exists(fs::symlink_status(p, ec));
    std::vector<std::string> found;
    // One more than the remaining space, so a scan can return the one file too many that makes the
    // check below fail. With 3 places left, room is 4.
    const size_t room = kMaxOpenPaths - std::min(out.size(), kMaxOpenPaths) + 1;
    if (!exists && name.find_first_of("*?") != std::string::npos) {
      auto filter = compile_file_filter(name);
      if (!filter) return filter.error();
      std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
      found = scan_folder_files({folder}, *filter, args.recursive, true, room);
    } else if (fs::is_directory(p, ec) && !args.open_folders_as_workspace && !args.open_session) {
      // A folder is replaced by its files unless it is to be a workspace or sessions are being
      // opened; in those cases the branch below keeps the folder itself.
      auto all = compile_file_filter("*");
      if (!all) return all.error();
      found = scan_folder_files({entry}, *all, args.recursive, true, room);
    } else {
      // The path is not required to exist here.
      found.push_back(entry);
    }
    out.insert(out.end(), found.begin(), found.end());
    if (out.size() > kMaxOpenPaths) return too_many_paths();
  }
  return out;
}

// Returns 1 for the session extension, 2 for the workspace extension and 0 otherwise. The session
// is tested first, so it wins when both settings are equal.
int classify_by_extension(const Settings& settings, std::string_view path) {
  std::string name = std::filesystem::path(path).filename().string();
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return 0;
  std::string_view ext = std::string_view(name).substr(dot + 1);
  // A name ending in a dot has no extension to compare.
  if (ext.empty()) return 0;
  std::string_view session = trim_extension_setting(settings.session_ext);
  if (!session.empty() && equals_ascii_ignoring_case(ext, session)) return 1;
  std::string_view workspace = trim_extension_setting(settings.workspace_ext);
  if (!workspace.empty() && equals_ascii_ignoring_case(ext, workspace)) return 2;
  return 0;
}

bool startup_spanish(const Args& args) {
  // An explicit -L choice of Spanish or English wins over the environment.
  if (args.language != 2) return args.language == 1;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The variables are tried in order of precedence, and the first non-empty one decides alone:
    // with LC_ALL set to en_US, a LANG of es_ES is not consulted.
    if (!value || !*value) continue;
    std::string_view locale(value);
    // The neutral locales, "C.UTF-8" among them, give Spanish, just as when no variable is set.
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return true;
    return locale.rfind("es", 0) == 0;
  }
  return true;
}

}  // namespace pellucor
