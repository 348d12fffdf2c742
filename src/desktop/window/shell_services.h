// Handing things to the desktop: web links, opening a file or folder with
// another program (the default application, a terminal, PowerShell or a named
// browser), and the text under the caret taken as a web query or a path.
//
// Programs are started with an argument vector, never through a shell, so no
// file name can change what runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

struct AppState;

// An address that may be handed to the browser: the scheme before the first
// "://" is http or https (any case); no NUL, backslash or control character
// anywhere; a host part (up to the first "#", "/" or "?") that is not empty
// and holds no "@" and no white space.
bool is_http_url(std::string_view url);

// Opens the address in the desktop's browser when is_http_url accepts it;
// anything else is ignored. When the desktop has no program to open it, the
// status bar says so; an opener that ends without opening it is told later
// (kind 46, link_not_opened_text).
void open_web_link(AppState& state, std::string_view url);

// What the status bar says when the desktop's opener of a web link ended
// without opening it: with its exit status, or with -1 when it ended abnormally.
Text link_not_opened_text(intptr_t status);

// What the status bar says when no file manager showed a folder: the
// desktop's opener ended without opening it (its exit status; 3, "no
// program for it", says that there is no file manager), or none could start
// (-1).
Text folder_not_shown_text(intptr_t status);

// A note in status-bar part 0, kept there while the caret stays where it was.
void show_status_note(AppState& state, const Text& note);

// Whether the default application might run the file as a program: false for
// a few document and image extensions (md, html, json, txt, png, pdf, ...),
// true for every other file, one without an extension included.
bool could_default_app_execute(std::string_view path);

// Opens the path by `kind`: 0 with the desktop's default application (asking
// first when the file could be run), 1 a terminal in the folder, 2 PowerShell
// in a terminal in the folder, 3 Chrome, 4 Firefox, 5 Edge, 6 Internet Explorer
// (never here). The failure text when no such program is there or it cannot
// start; none on success or when the user declines.
std::optional<std::string> open_with_default_app(const std::string& path, int kind, bool spanish);

// The selected text of the active view's main selection, or the word around
// the caret when the selection is empty.
std::string selection_or_word_at_caret(AppState& state);

// The selection (or word at the caret) as an existing file path: cut at the
// first line end, trimmed, taken relative to the active document's folder
// when relative, made canonical. Errors "Seleccione una ruta de archivo." and
// "No se encuentra el archivo" with the path on the next line.
Result<std::string> open_selected_path(AppState& state);

// Shows the file or folder in the desktop's file manager; when none can
// show it, the status bar says so a moment later (folder_not_shown_text).
void reveal_in_file_manager(const std::string& path);

// The full path of an executable program named `name` on PATH; none when it
// is not there.
std::optional<std::string> find_program_on_path(std::string_view name);

// Starts a program with its arguments (no shell) in the working folder when
// one is given: its process id, or why it cannot start (naming the program).
// The caller waits for the process.
Result<pid_t> spawn_program(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& folder);

// spawn_program, and a detached thread waits for the program to end. The
// program text, a line feed and the reason when it cannot start.
std::optional<std::string> spawn_tool_thread(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::optional<std::string>& folder);

}  // namespace pellucor
