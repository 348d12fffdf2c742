// The one table of command handlers. Every command the window can run is
// registered here by the module that carries it out, next to the code that
// does the work; run_command finds the handler here and nowhere else.
//
// A name with no handler is not implemented in this build: the availability
// check reports it unavailable, its menu items are greyed, its key goes on to
// the focused editor, and run_command does nothing with it. So a command can
// only look enabled once its handler exists.
//
// Handlers that need the editor views register when the views start
// (start_editor_views); the others register on the first use of the table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

struct AppState;

// Where a command stands in run_command's order.
enum class CommandStage : uint8_t {
  Early,     // runs before the macro gate and is never recorded
  Macro,     // a macro command: the macro gate decides whether it runs
  Tool,      // help, web and instance commands: never recorded
  Recorded,  // every other command: recorded while a macro is being recorded
};

// Carries out the command `name` (the whole name, prefix included).
using CommandHandler = void (*)(AppState& state, std::string_view name);

// Whether a family handler takes a name of its prefix.
using CommandFilter = bool (*)(std::string_view name);

struct CommandEntry {
  CommandHandler run = nullptr;
  CommandStage stage = CommandStage::Recorded;
};

// Registers `handler` for each of the names. Registering a name again
// replaces its handler.
void register_commands(CommandHandler handler, std::initializer_list<std::string_view> names,
                       CommandStage stage = CommandStage::Recorded);
void register_commands(CommandHandler handler, const std::vector<std::string>& names,
                       CommandStage stage = CommandStage::Recorded);

// Registers a family: every name that begins with `prefix` and that `accepts`
// takes (every such name when `accepts` is null). Exact names come first; among
// families the longest prefix that takes the name wins.
void register_command_family(std::string_view prefix, CommandHandler handler, CommandFilter accepts,
                             CommandStage stage = CommandStage::Recorded);

// Removes a name's own registration (families stay): for a build that takes a
// command back out.
void unregister_command(std::string_view name);

// The handler of a name, or null when none is registered.
const CommandEntry* find_command_handler(std::string_view name);
inline bool command_has_handler(std::string_view name) { return find_command_handler(name) != nullptr; }

// The user's saved Run commands (menu numbers 26000 and up) all run through
// one runner, given the command's index. Until the module that runs them
// registers it, their menu items are greyed and their keys are not taken.
using UserCommandRunner = void (*)(AppState& state, size_t index);
void register_user_command_runner(UserCommandRunner runner);
UserCommandRunner user_command_runner();

// The names of the commands table that begin with `prefix`, in table order:
// for a module that serves a whole family of the table.
std::vector<std::string> table_command_names(std::string_view prefix);

// The names registered one by one, in byte order (families are not listed).
std::vector<std::string> registered_command_names();

// Registers the handlers of every module of the program; the table calls it
// on its first use (program/command_list.cpp names every module's registration).
void register_core_commands();

// Keeps a copy of the whole registry (names, families, the Run-command runner)
// and puts it back when it ends: a run of several tests in one process leaves
// the registry of each test as the one before found it.
class CommandRegistryScope {
 public:
  CommandRegistryScope();
  ~CommandRegistryScope();
  CommandRegistryScope(const CommandRegistryScope&) = delete;
  CommandRegistryScope& operator=(const CommandRegistryScope&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace pellucor
