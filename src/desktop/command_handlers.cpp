// The handler registry: names and name families with their handlers and stages, the
// runner of the saved Run commands, and the keeper that restores the registry after a test.
#include "src/desktop/command_handlers.h"

#include <map>

#include "src/commands.h"
#include "src/desktop/registry_table.h"

namespace pellucor {
namespace {

// At most one family exists per prefix, and a null accepts lets through any name that starts with
// it.
struct Family {
  std::string prefix;
  CommandHandler run = nullptr;
  CommandFilter accepts = nullptr;
  CommandStage stage = CommandStage::Recorded;
};

struct Table {
  // The transparent std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, CommandEntry, std::less<>> names;
  std::vector<Family> families;
  UserCommandRunner user_commands = nullptr;
};

// The table with the commands of the core registered, whatever registers first.
using Registry = RegistryTable<Table, &register_core_commands>;
Table& table() { return Registry::get(); }

}  // namespace

// A name registered again takes the new handler and stage, so the last registration wins.
void register_commands(CommandHandler handler, std::initializer_list<std::string_view> names, CommandStage stage) {
  Table& t = table();
  for (std::string_view name : names) t.names.insert_or_assign(std::string(name), CommandEntry{handler, stage});
}

void register_commands(CommandHandler handler, const std::vector<std::string>& names, CommandStage stage) {
  Table& t = table();
  for (const std::string& name : names) t.names.insert_or_assign(name, CommandEntry{handler, stage});
}

void register_command_family(std::string_view prefix, CommandHandler handler, CommandFilter accepts,
                             CommandStage stage) {
  Table& t = table();
  for (Family& family : t.families)
    if (family.prefix == prefix) {
      // Replacing in place keeps prefixes unique, so two matching families never tie on length in
      // find_command_handler.
      family = Family{std::string(prefix), handler, accepts, stage};
      return;
    }
  t.families.push_back(Family{std::string(prefix), handler, accepts, stage});
}

// Removes an exact name only; a family whose prefix fits can still answer for it afterwards. An
// unknown name is ignored.
void unregister_command(std::string_view name) {
  Table& t = table();
  if (auto it = t.names.find(name); it != t.names.end()) t.names.erase(it);
}

// An exact name beats any family. A family result lives in one slot per thread, so the next family
// match on that thread overwrites it: copy the entry if it must outlast another lookup.
const CommandEntry* find_command_handler(std::string_view name) {
  Table& t = table();
  if (auto it = t.names.find(name); it != t.names.end()) return &it->second;
  // Family entries are built on each call: keep one per thread to hand out.
  thread_local CommandEntry found;
  const Family* best = nullptr;
  for (const Family& family : t.families) {
    if (name.size() < family.prefix.size() || name.compare(0, family.prefix.size(), family.prefix) != 0) continue;
    // The longest accepted prefix wins, whatever the order of registration: with "a." and "a.b.",
    // the name "a.b.c" goes to "a.b.".
    if (best && best->prefix.size() >= family.prefix.size()) continue;
    // A refusal drops this family alone, so a shorter prefix can still take the name.
    if (family.accepts && !family.accepts(name)) continue;
    best = &family;
  }
  if (!best) return nullptr;
  found = CommandEntry{best->run, best->stage};
  return &found;
}

void register_user_command_runner(UserCommandRunner runner) { table().user_commands = runner; }

UserCommandRunner user_command_runner() { return table().user_commands; }

// Reads the catalogue, not the registry, so an id is listed whether or not it has a handler.
std::vector<std::string> table_command_names(std::string_view prefix) {
  std::vector<std::string> names;
  for (const Command& command : commands_catalogue().commands)
    if (std::string_view(command.id).starts_with(prefix)) names.push_back(command.id);
  return names;
}

// Names come out sorted, as the map keeps them; families are left out.
std::vector<std::string> registered_command_names() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : table().names) out.push_back(name);
  return out;
}

struct CommandRegistryScope::Saved {
  Table table;
};

// Copies names, families and the runner, so changes made during the scope are undone together.
CommandRegistryScope::CommandRegistryScope() : saved_(std::make_unique<Saved>(Saved{table()})) {}

CommandRegistryScope::~CommandRegistryScope() { Registry::put_back(std::move(saved_->table)); }

}  // namespace pellucor
