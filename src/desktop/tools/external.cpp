// Running the user's command lines: the variables filled in from the active document, the
// line split into words and started, the saved Run commands and their keys.
#include "src/desktop/tools/external.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <vector>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/tools/run_dialog.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/window/online.h"
#include "src/desktop/window/shell_services.h"
#include "src/file_io.h"

namespace pellucor {
namespace {

constexpr uint32_t kSciGetCurrentPos = 2008;
constexpr uint32_t kSciGetColumn = 2129;
constexpr uint32_t kSciGetLineEndPosition = 2136;
constexpr uint32_t kSciLineFromPosition = 2166;
constexpr uint32_t kSciPositionFromLine = 2167;
constexpr uint32_t kSciGetCharacterPointer = 2520;

constexpr std::string_view kWebPrefix = "https://";

// Null when the pane has no tab at its active index or the tab's document is not in the map. The
// pointer refers into state.documents, so it must not be kept past the removal of that document.
const Document* active_document(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size()) return nullptr;
  auto it = state.documents.find(pane.tabs[pane.active].document);
  return it == state.documents.end() ? nullptr : &it->second;
}

// Gives "/home/u" for "/home/u/a.txt", "/" for "/a.txt", and an empty string for a path without a
// slash.
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string own_executable() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  // readlink does not terminate what it writes, so the string is built from the returned length. A
  // failure gives an empty string.
  return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

// The caret's line without its line end, from the view's text.
std::string caret_line_text(uint32_t view, intptr_t line) {
  const intptr_t start = host::editor_message(view, kSciPositionFromLine, static_cast<uintptr_t>(line), 0);
  const intptr_t end = host::editor_message(view, kSciGetLineEndPosition, static_cast<uintptr_t>(line), 0);
  // The pointer leads into the editor's own buffer and holds only until the text changes, so the
  // line is copied out at once. An empty line has end equal to start and gives an empty string.
  const auto* text = reinterpret_cast<const char*>(host::editor_message(view, kSciGetCharacterPointer, 0, 0));
  if (!text || start < 0 || end <= start) return {};
  return std::string(text + start, static_cast<size_t>(end - start));
}

bool spanish(const AppState& state) { return state.settings.spanish; }

void set_status(AppState& state, const std::string& es, const std::string& en) { show_status_note(state, Text{es, en}); }

// Asks the user to review the words; true to go on.
bool reviewed(const AppState& state, const std::string& list) {
  const std::string text = std::string(spanish(state) ? "Revise el programa y sus argumentos antes de continuar."
                                                      : "Review the program and its arguments before continuing.") +
                           "\n\n" + list;
  // The answer is the index of the pressed button: only 0, the first one, lets the command go on.
  return message_box(spanish(state) ? "Ejecutar" : "Run", text, {"Ejecutar", "Cancelar"}, 1) == 0;
}

// Turns the index back into a menu number, so that a key and a menu entry take the same path:
// index 3 becomes 26003, from which run_user_command_by_id gets 3 again.
void run_saved_command(AppState& state, size_t index) { run_user_command_by_id(state, kFirstUserCommandId + static_cast<uint32_t>(index)); }

}  // namespace

RunVariables run_variables(AppState& state) {
  RunVariables values;
  // A file's values are its name's own bytes, whatever they are: the program
  // must reach the very file (the review shows bytes that are not UTF-8 as
  // escapes). A new document's name stands for its path.
  const Document* document = active_document(state);
  const std::string path = document ? document->path : std::string();
  const std::string name = path.empty() ? (document ? document->name : std::string()) : file_name_of_path(path);
  // For "/home/u/a.txt" the full path is the path itself and the directory is "/home/u". A new
  // document called "new 1" gives "new 1" as its full path and an empty directory. With no active
  // document all the file values are empty.
  values["FULL_CURRENT_PATH"] = path.empty() ? name : path;
  values["CURRENT_DIRECTORY"] = path.empty() ? std::string() : folder_of(path);
  values["FILE_NAME"] = name;
  values["NAME_PART"] = name_without_extension(name);
  values["EXT_PART"] = name_extension(name);
  values["CURRENT_WORD"] = selection_or_word_at_caret(state);
  // The index of the active pane serves as the number of its view.
  const uint32_t view = state.active_pane;
  const intptr_t caret = host::editor_message(view, kSciGetCurrentPos, 0, 0);
  const intptr_t line = host::editor_message(view, kSciLineFromPosition, static_cast<uintptr_t>(caret), 0);
  const intptr_t column = host::editor_message(view, kSciGetColumn, static_cast<uintptr_t>(caret), 0);
  // The editor counts lines and columns from 0 and the variables from 1. Its column follows the
  // tab width, so a caret after one leading tab of width 4 gives column 5.
  values["CURRENT_LINE"] = std::to_string(line + 1);
  values["CURRENT_COLUMN"] = std::to_string(column + 1);
  const std::string executable = own_executable();
  values["ZID_FULL_FILE_PATH"] = executable;
  values["ZID_DIRECTORY"] = folder_of(executable);
  values["CURRENT_LINESTR"] = caret_line_text(view, line);
  values["ZID_CURRENT_LINESTR"] = values["CURRENT_LINESTR"];
  return values;
}

// An empty result does not mean that a program runs: it also covers a declined review, an opened
// link, and a program that could not start, which is told on the status bar. Text comes back only
// when the command cannot be split or is too long to review.
std::optional<std::string> expand_run_variables(AppState& state, std::string_view command) {
  RunVariables values = run_variables(state);
  const bool web = command.substr(0, kWebPrefix.size()) == kWebPrefix;
  if (web)
    for (auto& [name, value] : values) value = percent_encode_query(value);
  // The values have to be encoded by now, since this call puts them into the words. The command's
  // own text stays as typed.
  auto words = split_run_command(command, values);
  if (!words) return words.text().pick(spanish(state));
  const std::string list = run_review_list(*words);
  // An empty list stands for words too long to show. Stopping here keeps the rule that nothing
  // starts without its words having been reviewed.
  if (list.empty())
    return std::string("El comando expandido es demasiado largo para revisarlo.");
  if (!reviewed(state, list)) return std::nullopt;
  // The test is on the expanded words, not on the typed command, so a link that comes wholly from
  // a variable is opened in the browser too.
  if (words->size() == 1 && words->front().substr(0, kWebPrefix.size()) == kWebPrefix) {
    open_web_link(state, words->front());
    return std::nullopt;
  }
  // The program is copied before its word is erased; what stays in the list is the argument
  // vector.
  const std::string program = words->front();
  words->erase(words->begin());
  const std::string shown = display_path(program);
  Result<pid_t> child = spawn_program(program, *words, std::nullopt);
  if (!child) {
    const Text reason = child.text();
    set_status(state, "No se pudo iniciar el programa. " + reason.es, "The program could not start. " + reason.en);
    return std::nullopt;
  }
  AppState::RunningProgram running{shown, {}};
  const pid_t pid = *child;
  // A worker thread blocks in waitpid, which also reaps the child, while the window goes on;
  // collect_run_results picks up the status later. The worker captures only the pid by value,
  // because the record is moved into state.run_programs afterwards.
  Status waiting = running.ended.start(
      "ostrel-run",
      [pid](const WorkerControl&) {
        int status = 0;
        // A wait interrupted by a signal is started again.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
      },
      Text{"Se dejó de esperar a " + shown + ".", "Stopped waiting for " + shown + "."});
  // Without a thread to wait on it, the program runs on unwatched.
  if (waiting) state.run_programs.push_back(std::move(running));
  return std::nullopt;
}

// Polls each program without blocking. One still running stays in the list for the next call; one
// that has ended is removed before its status is looked at, so it is told at most once.
void collect_run_results(AppState& state) {
  auto& running = state.run_programs;
  for (auto it = running.begin(); it != running.end();) {
    std::optional<Result<int>> ended = it->ended.poll();
    if (!ended) {
      ++it;
      continue;
    }
    // The name is copied out first, because erasing the entry destroys it. erase returns the
    // following entry, which is why only the branch for a running program advances the iterator.
    const std::string program = it->program;
    it = running.erase(it);
    // When the wait itself failed there is no status to read, and the entry goes without a note.
    if (!*ended) continue;
    const int status = **ended;
    // The raw wait status has to be taken apart by the macros: on Linux an exit code of 2 arrives
    // as 512. An exit code of 0 is not reported.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
      const std::string code = std::to_string(WEXITSTATUS(status));
      set_status(state, "El programa «" + program + "» terminó con el estado de error " + code + ".",
                 "The program \"" + program + "\" ended with the failure status " + code + ".");
    } else if (WIFSIGNALED(status)) {
      const std::string signal = std::to_string(WTERMSIG(status));
      set_status(state, "El programa «" + program + "» terminó por la señal " + signal + ".",
                 "The program \"" + program + "\" was ended by the signal " + signal + ".");
    }
  }
}

bool run_user_command_by_id(AppState& state, uint32_t id) {
  if (id < kFirstUserCommandId || id >= kFirstUserCommandId + kMaxUserCommands) return false;
  const size_t index = id - kFirstUserCommandId;
  // The number belongs to the Run commands even without an entry behind it, so it is reported as
  // handled and nothing runs.
  if (index >= state.settings.user_commands.size()) return true;
  // A copy, so that the text being expanded does not depend on the settings entry while the review
  // box is open.
  const std::string command = state.settings.user_commands[index].command;
  if (auto error = expand_run_variables(state, command)) show_message(*error);
  return true;
}

void register_run_commands() {
  register_commands([](AppState& state, std::string_view) { show_run_dialog(state); }, {"IDM_EXECUTE"},
                    CommandStage::Tool);
  // Saved commands come in through this function by index, unlike IDM_EXECUTE, which is registered
  // by name.
  register_user_command_runner(&run_saved_command);
}

}  // namespace pellucor
