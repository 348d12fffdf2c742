// Handing things to the desktop: web links, files and folders opened with another program,
// programs started without a shell, and the text at the caret taken as a path or query.
#include "src/desktop/window/shell_services.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/host_calls.h"
#include "src/file_io.h"
#include "src/shortcuts.h"
#include "src/workers.h"

namespace pellucor {
namespace {

// Editor messages read to find the text under the caret.
constexpr uint32_t kSciGetCurrentPos = 2008;
constexpr uint32_t kSciGetSelectionStart = 2143;
constexpr uint32_t kSciGetSelectionEnd = 2145;
constexpr uint32_t kSciWordStartPosition = 2266;
constexpr uint32_t kSciWordEndPosition = 2267;
constexpr uint32_t kSciGetCharacterPointer = 2520;
constexpr uint32_t kSciGetSelectionEmpty = 2650;

// Changes only A to Z, whatever the locale, so the bytes of longer UTF-8 characters pass
// unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

bool is_folder(const std::string& path) {
  struct stat info{};
  // stat follows symbolic links, so a link to a folder counts as one; a path that cannot be read
  // does not.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a name without a slash gives an empty text.
std::string parent_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The first of the programs that is on PATH.
std::optional<std::string> first_program(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (auto found = find_program_on_path(name)) return found;
  return std::nullopt;
}

// The terminal the user asked for in $TERMINAL, else the desktop's choice,
// else a common one.
std::optional<std::string> terminal_program() {
  // The value is looked up whole as one program name, so a value with arguments after the name is
  // not split. If nothing is found, the list below decides.
  if (const char* chosen = std::getenv("TERMINAL"); chosen && *chosen)
    if (auto found = find_program_on_path(chosen)) return found;
  return first_program({"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal",
                        "lxterminal", "xterm"});
}

// The program and arguments that open `target` for kinds 1 to 6; none when
// the program is not on this machine.
std::optional<std::vector<std::string>> program_for(int kind, const std::string& target) {
  switch (kind) {
    case 1:
      // For kinds 1 and 2 the target is not among the words; open_with_default_app passes it as
      // the folder to start in.
      if (auto terminal = terminal_program()) return std::vector<std::string>{*terminal};
      return std::nullopt;
    case 2: {
      auto terminal = terminal_program();
      auto shell = find_program_on_path("pwsh");
      if (!terminal || !shell) return std::nullopt;
      return std::vector<std::string>{*terminal, "-e", *shell, "-NoLogo", "-NoProfile", "-NoExit"};
    }
    case 3:
      if (auto p = first_program({"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"}))
        return std::vector<std::string>{*p, target};
      return std::nullopt;
    case 4:
      if (auto p = first_program({"firefox", "firefox-esr"})) return std::vector<std::string>{*p, target};
      return std::nullopt;
    case 5:
      if (auto p = first_program({"microsoft-edge", "microsoft-edge-stable"})) return std::vector<std::string>{*p, target};
      return std::nullopt;
    default:  // Internet Explorer exists only on Windows
      return std::nullopt;
  }
}

}  // namespace

// Checks the scheme, then every character, then the host part. Both open_web_link and the internet
// search rely on it before an address goes to the browser.
bool is_http_url(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, scheme_end);
  if (!equals_ignoring_case(scheme, "http") && !equals_ignoring_case(scheme, "https")) return false;
  // No NUL, backslash or control character anywhere (C0, DEL and C1).
  const auto* bytes = reinterpret_cast<const uint8_t*>(url.data());
  const auto length = static_cast<int32_t>(url.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for malformed UTF-8, so such text is refused along with the
    // control characters.
    if (c < 0 || c < 0x20 || c == '\\' || (c >= 0x7F && c <= 0x9F)) return false;
  }
  // The host part: not empty, no user information, no white space.
  const size_t host_start = scheme_end + 3;
  const size_t host_end = std::min(url.find_first_of("#/?", host_start), url.size());
  const std::string_view host_part = url.substr(host_start, host_end - host_start);
  if (host_part.empty() || host_part.find('@') != std::string_view::npos) return false;
  const auto* host_bytes = reinterpret_cast<const uint8_t*>(host_part.data());
  const auto host_length = static_cast<int32_t>(host_part.size());
  for (int32_t i = 0; i < host_length;) {
    UChar32 c;
    U8_NEXT(host_bytes, i, host_length, c);
    if (u_isUWhiteSpace(c)) return false;
  }
  return true;
}

void reveal_in_file_manager(const std::string& path) { host::show_in_file_manager(to_c_string(path).c_str()); }

const Text kNoBrowser{"No hay ningún navegador web.", "No web browser is available."};

void open_web_link(AppState& state, std::string_view url) {
  // An address that fails the check is dropped without a note; the note appears only when the
  // window layer reports that it could not open the link.
  if (is_http_url(url) && !host::open_url(to_c_string(url).c_str())) show_status_note(state, kNoBrowser);
}

Text link_not_opened_text(intptr_t status) {
  // 3 is the opener's own status for "no program for this kind of address".
  if (status == 3) return kNoBrowser;
  // Only a positive status is quoted to the user; zero and negative values get the plain sentence
  // below.
  if (status > 0)
    return Text{"El enlace no se abrió (estado " + std::to_string(status) + ").",
                "The link did not open (status " + std::to_string(status) + ")."};
  return Text{"El enlace no se abrió.", "The link did not open."};
}

Text folder_not_shown_text(intptr_t status) {
  if (status == 3 || status < 0)
    return Text{"No hay ningún gestor de archivos que muestre la carpeta.", "No file manager is available to show the folder."};
  return Text{"La carpeta no se mostró (estado " + std::to_string(status) + ").",
              "The folder was not shown (status " + std::to_string(status) + ")."};
}

// Shows the note in the user's language and, when a tab is active, stores it in both languages
// together with the document and caret position it belongs to.
void show_status_note(AppState& state, const Text& note) {
  const std::string shown = note.pick(state.settings.spanish);
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active < pane.tabs.size()) {
    const intptr_t caret = host::editor_message(state.active_pane, kSciGetCurrentPos, 0, 0);
    // The caret is held at 0 or above before the conversion, because a negative value would become
    // a huge size_t.
    state.status_hint = StatusHint{note, pane.tabs[pane.active].document, static_cast<size_t>(std::max<intptr_t>(0, caret))};
  }
  host::set_status_field(0, to_c_string(shown).c_str());
}

// Goes by the last extension alone, in any letter case, and answers true when in doubt: "a.PDF"
// gives false, while "a.pdf.sh", "Makefile" and "a." give true.
bool could_default_app_execute(std::string_view path) {
  static constexpr std::array<std::string_view, 17> kDocuments{"md",  "html", "json", "toml", "yaml", "txt",
                                                               "htm", "csv",  "log",  "jpg",  "png",  "gif",
                                                               "pdf", "xml",  "rst",  "yml",  "rtf"};
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot + 1 >= name.size()) return true;
  const std::string_view extension = name.substr(dot + 1);
  for (std::string_view known : kDocuments)
    if (equals_ignoring_case(extension, known)) return false;
  return true;
}

// Returns the text to show when opening failed. No value means that the path was handed over or
// that the user declined, so callers cannot tell these two apart.
std::optional<std::string> open_with_default_app(const std::string& path, int kind, bool spanish) {
  const std::string not_found = spanish ? "No se encontró la aplicación solicitada o la ruta no se pudo abrir."
                                        : "The requested app was not found or could not open the path.";
  // A path with an inner NUL is refused here because to_c_string would replace that byte and so
  // name a different file.
  if (path.empty() || path.find('\0') != std::string::npos) return not_found;
  if (kind == 0) {
    // Folders and the listed document types open without a question.
    if (!is_folder(path) && could_default_app_execute(path)) {
      const std::string question = (spanish ? "La aplicación predeterminada podría ejecutar el archivo. ¿Abrirlo?"
                                            : "The default application could execute this file. Open it?") +
                                   std::string("\n") + path;
      const std::vector<std::string> choices =
          spanish ? std::vector<std::string>{"Cancelar", "Abrir"} : std::vector<std::string>{"Cancel", "Open"};
      // Cancel is both choice 0 and the escape choice, so only a press on the second button goes
      // on.
      if (message_box("Pellucor", question, choices, 0) != 1) return std::nullopt;
    }
    if (!host::open_with_default_application(to_c_string(path).c_str())) return not_found;
    return std::nullopt;
  }
  auto words = program_for(kind, path);
  if (!words) return not_found;
  const std::string program = words->front();
  // spawn_program puts the program in front of the arguments itself, so leaving it in would pass
  // it twice.
  words->erase(words->begin());
  // The terminals start in the folder itself; the browsers are handed the file.
  const std::optional<std::string> folder = kind == 1 || kind == 2 ? std::optional<std::string>(path) : std::nullopt;
  // A value from spawn_tool_thread means failure; its detailed text gives way to the general
  // message.
  if (spawn_tool_thread(program, *words, folder)) return not_found;
  return std::nullopt;
}

std::string selection_or_word_at_caret(AppState& state) {
  const uint32_t view = state.active_pane;
  auto send = [view](uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
    return host::editor_message(view, message, wparam, lparam);
  };
  intptr_t start = 0, end = 0;
  if (send(kSciGetSelectionEmpty) == 0) {
    start = send(kSciGetSelectionStart);
    end = send(kSciGetSelectionEnd);
  } else {
    const intptr_t caret = send(kSciGetCurrentPos);
    // The 1 asks for word characters only, so a caret with no word beside it gives start equal to
    // end and an empty result.
    start = send(kSciWordStartPosition, static_cast<uintptr_t>(caret), 1);
    end = send(kSciWordEndPosition, static_cast<uintptr_t>(caret), 1);
  }
  if (end <= start || start < 0) return {};
  // The pointer leads into the editor's own buffer and holds only until the text changes, so the
  // range is copied at once.
  const auto* text = reinterpret_cast<const char*>(send(kSciGetCharacterPointer));
  if (!text) return {};
  return std::string(text + start, static_cast<size_t>(end - start));
}

// Turns the selection, or the word at the caret, into the canonical path of something that exists.
// Only the first line counts, trimmed of surrounding white space.
Result<std::string> open_selected_path(AppState& state) {
  std::string text = selection_or_word_at_caret(state);
  // The explicit length 3 keeps the NUL in the set; without it the literal would end at its first
  // character.
  text = text.substr(0, text.find_first_of(std::string_view("\0\n\r", 3)));
  std::string path(trim_unicode_space(text));
  if (path.empty()) return failure_es("Seleccione una ruta de archivo.");
  // A relative path is joined to the folder of the active document: "b.txt" beside "/a/c.txt"
  // becomes "/a/b.txt". If that document has no path yet, the text stays relative and stat
  // resolves it against the process's working folder.
  if (path.front() != '/') {
    const Pane& pane = state.panes[state.active_pane];
    if (pane.active < pane.tabs.size()) {
      auto it = state.documents.find(pane.tabs[pane.active].document);
      if (it != state.documents.end() && !it->second.path.empty()) {
        const std::string folder = parent_of(it->second.path);
        if (!folder.empty()) path = (folder == "/" ? folder : folder + "/") + path;
      }
    }
  }
  struct stat info{};
  // Testing first gives a missing path its own message; errors from canonical_path are passed on
  // unchanged.
  if (::stat(path.c_str(), &info) != 0)
    return failure_es("No se encuentra el archivo\n" + path);
  auto canonical = canonical_path(path);
  if (!canonical) return canonical.error();
  return *canonical;
}

std::optional<std::string> find_program_on_path(std::string_view name) {
  if (name.empty()) return std::nullopt;
  auto executable = [](const std::string& candidate) {
    struct stat info{};
    // The regular-file test is needed because folders usually carry the execute permission too.
    return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
  };
  // A name with a slash is taken as a path and PATH is not searched, as in a shell.
  if (name.find('/') != std::string_view::npos) {
    std::string candidate(name);
    return executable(candidate) ? std::optional<std::string>(candidate) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  // An unset or empty PATH falls back to the usual system folders.
  std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!folders.empty()) {
    const size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    // By Unix custom an empty entry means the current folder; here it is skipped.
    if (folder.empty()) continue;
    std::string candidate = std::string(folder) + "/" + std::string(name);
    if (executable(candidate)) return candidate;
  }
  return std::nullopt;
}

// Starts the program without waiting for it. No shell is involved, so spaces, quotes and '$' in
// the arguments reach the program as they are.
Result<pid_t> spawn_program(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& folder) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `words`, so `words` must not change or go away before the
  // spawn call; the null pointer marks the end of the list.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder change happens in the child only, so this process keeps its own working folder.
  if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so errno is not read.
  int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return system_failure(error, program);
  return child;
}

// Returns a message when the program did not start and no value when it did, even if the waiting
// thread could not be created, since the program is running by then.
std::optional<std::string> spawn_tool_thread(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::optional<std::string>& folder) {
  Result<pid_t> child = spawn_program(program, arguments, folder);
  if (!child) return program + "\n" + child.text().pick(true);
  std::thread waiter;
  // The thread waits for the child so that it does not remain as a zombie after it ends. It holds
  // its own copy of the process id, because `child` is gone once this function returns, and it is
  // detached because destroying a joinable std::thread ends the whole process.
  if (spawn_named_thread("ostrel-tool", [pid = *child] { ::waitpid(pid, nullptr, 0); }, waiter)) waiter.detach();
  return std::nullopt;
}

}  // namespace pellucor
