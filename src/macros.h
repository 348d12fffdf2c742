// Macro and Run-command records: the steps a macro holds, the Find plans of
// its Find steps, saved macros and saved Run commands, the recording state,
// which steps a macro may hold, the availability of the macro commands and
// the shortcut rules shared by saved macros and Run commands.
//
// Their JSON forms in config.json are written by the persisted records; these
// are the in-memory records and their rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"
#include "src/search.h"
#include "src/shortcuts.h"

namespace pellucor {

// Search options of a Find step; packed they are the search flags word
// (byte 0 match case, byte 1 whole word, byte 2 dot matches newline, byte 3
// the mode).
struct Options {
  SearchMode mode = SearchMode::Normal;
  bool match_case = false;  // stored as `case`
  bool whole = false;
  bool dot_all = false;

  std::uint32_t packed() const { return search_flags(mode, match_case, whole, dot_all); }
  static Options from_packed(std::uint32_t flags) {
    return Options{search_mode(flags), (flags & kSearchMatchCase) != 0, (flags & kSearchWholeWord) != 0,
                   (flags & kSearchDotAll) != 0};
  }
  bool operator==(const Options&) const = default;
};

// Find-dialog action codes recorded in plans.
inline constexpr std::int32_t kFindActionNext = 10;
inline constexpr std::int32_t kFindActionPrevious = 11;
inline constexpr std::int32_t kFindActionReplace = 13;
inline constexpr std::int32_t kFindActionReplaceAll = 14;
inline constexpr std::int32_t kFindActionMarkAll = 18;
inline constexpr std::int32_t kFindActionClearMarks = 19;

// A Find-dialog action with the settings it runs with.
struct Plan {
  Options options;
  std::string find;
  std::string replacement;
  std::int32_t action = 0;
  bool wrap = false;
  bool back = false;
  bool selection = false;
  bool bookmark = false;
  bool purge = false;
  bool operator==(const Plan&) const = default;
};

enum class StepKind : std::uint8_t { Text = 0, Command = 1, Find = 2 };

// One macro step. `text` holds the typed text (Text) or the command name
// (Command); `plan` the Find step's plan.
struct Step {
  StepKind kind = StepKind::Text;
  std::string text;
  Plan plan;

  static Step typed(std::string text) { return Step{StepKind::Text, std::move(text), {}}; }
  static Step command(std::string name) { return Step{StepKind::Command, std::move(name), {}}; }
  static Step find(Plan plan) { return Step{StepKind::Find, {}, std::move(plan)}; }
  bool operator==(const Step&) const = default;
};

// Where a saved macro or Run command sits in its menu: a folder (submenu)
// name, possibly empty, and an optional position.
struct MenuPlacement {
  std::string folder;
  std::optional<std::uint64_t> order;
  bool operator==(const MenuPlacement&) const = default;
};

struct SavedMacro {
  MenuPlacement placement;
  std::string name;
  ShortcutCode key = 0;  // 0: no shortcut
  std::vector<Step> steps;
  bool operator==(const SavedMacro&) const = default;
};

// A saved Run command.
struct UserCommand {
  MenuPlacement placement;
  std::string name;       // menu label, unique among Run commands
  ShortcutCode key = 0;   // 0: no shortcut
  std::string command;    // the command line with its variables, as typed
  bool operator==(const UserCommand&) const = default;
};

// The macro being recorded or played (held in the application state).
struct MacroRecording {
  std::vector<Step> steps;
  bool recording = false;
  bool playing = false;
  bool saved = false;       // the current steps were saved since recording started
  bool pending_cr = false;  // the last typed character recorded was a carriage return
};

inline constexpr std::size_t kMaxSavedMacros = 1000;
inline constexpr std::size_t kMaxUserCommands = 1000;
inline constexpr std::size_t kMaxRunHistory = 20;
inline constexpr std::uint32_t kFirstMacroId = 25000;    // 25000 + index
inline constexpr std::uint32_t kFirstUserCommandId = 26000;  // 26000 + index
inline constexpr std::size_t kMaxTextStepBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxMergedTextBytes = 65535;

// Whether a name holds a C0 control, DEL or a C1 control (U+0080 to U+009F);
// such names are refused for saved macros and Run commands.
bool has_control_character(std::string_view text);

// --- Steps ---------------------------------------------------------------

// Whether a macro may hold the step: bounded texts, the repeatable Find
// actions with a find text (Clear all marks always), and the commands that
// act on the text of the active view.
bool is_step_allowed(const Step& step);

// Adds a step: refused steps are dropped silently; a Text step right after a
// Text step joins it while the two stay within 65,535 bytes.
void append_macro_step(std::vector<Step>& steps, Step step);
inline void append_macro_step(MacroRecording& recording, Step step) {
  append_macro_step(recording.steps, std::move(step));
}

// While recording: a Find step for the Find dialog's Clear all marks button,
// with the find state the caller copied into `plan` (its action becomes 19).
void record_find_step(MacroRecording& recording, Plan plan);

// --- Macro commands ------------------------------------------------------

enum class MacroAvailability : std::uint8_t { Unavailable = 0, Available = 1, NotMacro = 2 };

struct MacroContext {
  const MacroRecording& recording;
  std::size_t saved_macros = 0;     // number of saved macros
  bool trim_save_disabled = false;  // the command override map maps MACRO_TRIM_SAVE to -1
};

MacroAvailability macro_command_availability(const MacroContext& context, std::string_view name);

// --- Shortcuts of saved macros and Run commands --------------------------

struct UserShortcutHit {
  enum class Kind : std::uint8_t { Macro, UserCommand } kind;
  std::size_t index;
  bool operator==(const UserShortcutHit&) const = default;
};

// The saved macro (first) or Run command whose key, taken under the profile,
// is `code`; none for 0.
std::optional<UserShortcutHit> is_user_shortcut(ShortcutCode code, Profile profile,
                                                const std::vector<SavedMacro>& macros,
                                                const std::vector<UserCommand>& commands);

// Why a saved macro or Run command may not keep the shortcut it is given.
struct UserKeyRefusal {
  enum class Reason : std::uint8_t {
    NoModifier,  // neither Ctrl, Alt nor ⌘, and not F1 to F24 (or Shift alone on a typing key)
    Command,     // a command owns the key
    Taken,       // another macro or Run command holds it
  } reason;
  std::string command;  // Command: the command that owns the key
};

// Which other macros and Run commands count against a key: every other one
// (a key being given), or only those before the entry in the order macros,
// then Run commands (the stored keys checked in turn: the first holder keeps
// its key).
enum class UserKeyRivals : std::uint8_t { All, Earlier };

// The one rule for the shortcut of a saved macro or Run command, used where
// one is given (the Save Macro and Run dialogs, the shortcut editor), where
// they are imported and where the stored ones are checked (applying the
// preferences, the start): under the profile the key carries Ctrl, Alt or ⌘
// (Shift alone does not make a shortcut of a letter, digit, Tab, Enter or
// Space: it would take the capital or symbol away from typing) or is F1 to
// F24; no command owns it (`bound`: effective code -> the command); no rival
// holds it. `self` is the entry the key is for (none for a new one, which
// stands after every other). None when the key may be kept; a code of 0 always
// may.
std::optional<UserKeyRefusal> user_key_refusal(ShortcutCode code, Profile profile,
                                               const std::map<ShortcutCode, std::string>& bound,
                                               const std::vector<SavedMacro>& macros,
                                               const std::vector<UserCommand>& commands,
                                               std::optional<UserShortcutHit> self, UserKeyRivals rivals);

// The shortcut typed for a macro or Run command: empty text is no shortcut
// (0); otherwise it must parse and pass user_key_refusal as a new entry's.
// Returns the parsed code, not the effective one.
Result<ShortcutCode> parse_user_shortcut(std::string_view text, Profile profile,
                                         const std::map<ShortcutCode, std::string>& bound,
                                         const std::vector<SavedMacro>& macros,
                                         const std::vector<UserCommand>& commands);

}  // namespace pellucor
