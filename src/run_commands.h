// Run commands: the command line a user types in the Run dialog (or saved as
// a Run command) turned into a program and its arguments, the review text
// shown before anything starts, and the Run history.
//
// A command line is never handed to a shell. It is split into words by the
// rules below, and a variable's value always becomes part of one word, so a
// file name holding spaces, quotes, ";" or "$(...)" stays a single argument.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

// The variables, written "$(NAME)" in a command, matched exactly.
inline constexpr std::array<std::string_view, 12> kRunVariableNames = {
    "FULL_CURRENT_PATH", "CURRENT_DIRECTORY", "FILE_NAME",          "NAME_PART",
    "EXT_PART",          "CURRENT_WORD",      "CURRENT_LINE",       "CURRENT_COLUMN",
    "ZID_DIRECTORY",     "ZID_FULL_FILE_PATH", "CURRENT_LINESTR",   "ZID_CURRENT_LINESTR",
};

// The value of each variable for one run, by name.
using RunVariables = std::map<std::string, std::string, std::less<>>;

// The words of a command line:
// - white space (Unicode white space included) outside quotes ends a word;
//   runs of it make no empty words;
// - a double quote or an apostrophe outside quotes starts a word and opens a
//   quoted part up to the next same character (the quotes are not kept);
//   the other quote character inside is ordinary;
// - a backslash before a double quote or an apostrophe gives that character;
//   any other backslash is kept, and the next character is read normally;
// - "$(NAME)", in or out of quotes, appends the variable's value to the
//   current word (it starts the word, even when empty; it is never split);
//   a "$" not followed by "(" is ordinary.
// Failures (Spanish only): "Variable sin cierre.", "Variable no reconocida:
// <name>", "Hay comillas sin cerrar.", "Comando no válido." (no word, a
// first word blank after trimming, or a word holding NUL).
Result<std::vector<std::string>> split_run_command(std::string_view command, const RunVariables& values);

// A word as a quoted string: in double quotes, a backslash doubled, a double
// quote as \", control characters as escapes (\t, \n, \r, \0, else \u{hex}),
// bytes that are not UTF-8 as \x{hex}.
std::string quoted_run_word(std::string_view word);

// The review list: each word quoted on a line of its own; empty when it would
// be longer than `kMaxRunReviewCharacters` characters.
inline constexpr std::size_t kMaxRunReviewCharacters = 4096;
std::string run_review_list(const std::vector<std::string>& words);

// Puts the command at the front of the history: every equal entry removed
// first, at most 20 entries kept.
void record_run_history(std::vector<std::string>& history, const std::string& command);

// The name part and the extension (with its dot) of a file name: the last dot
// not at the start of the name separates them ("a.tar.gz": "a.tar", ".gz";
// "Makefile" and ".bashrc" have no extension).
std::string name_without_extension(std::string_view name);
std::string name_extension(std::string_view name);

}  // namespace pellucor
