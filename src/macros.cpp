/*
 * Decides what a macro may hold, when the macro commands are available and which shortcuts users
 * may assign; it plays nothing back. Steps enter a list through append_macro_step, which asks
 * is_step_allowed and merges typed text, and record_find_step takes the same way. The shortcut
 * functions compare effective codes under a profile, and parse_user_shortcut puts the refusals of
 * user_key_refusal into words for the user. The step list passed in is the only state changed
 * here.
 */
#include "src/macros.h"

#include <array>
#include <cstdint>

#include "src/commands.h"

namespace pellucor {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// IDM_EDIT_* commands a macro may replay (besides the Sort Lines and
// multi-select families).
constexpr std::array<std::string_view, 43> kRecordableEdit = {
    "IDM_EDIT_CUT", "IDM_EDIT_COPY", "IDM_EDIT_PASTE", "IDM_EDIT_DELETE", "IDM_EDIT_SELECTALL",
    "IDM_EDIT_TAB2SW", "IDM_EDIT_SW2TAB_ALL", "IDM_EDIT_SW2TAB_LEADING", "IDM_EDIT_EOL2WS", "IDM_EDIT_TRIMALL",
    "IDM_EDIT_TRIMTRAILING", "IDM_EDIT_TRIMLINEHEAD", "IDM_EDIT_TRIM_BOTH", "IDM_EDIT_LINE_UP",
    "IDM_EDIT_LINE_DOWN", "IDM_EDIT_INS_TAB", "IDM_EDIT_RMV_TAB", "IDM_EDIT_DUP_LINE", "IDM_EDIT_UPPERCASE",
    "IDM_EDIT_LOWERCASE", "IDM_EDIT_PROPERCASE_FORCE", "IDM_EDIT_PROPERCASE_BLEND", "IDM_EDIT_SENTENCECASE_FORCE",
    "IDM_EDIT_SENTENCECASE_BLEND", "IDM_EDIT_INVERTCASE", "IDM_EDIT_RANDOMCASE", "IDM_EDIT_JOIN_LINES",
    "IDM_EDIT_SPLIT_LINES", "IDM_EDIT_BLOCK_COMMENT", "IDM_EDIT_BLOCK_COMMENT_SET", "IDM_EDIT_BLOCK_UNCOMMENT",
    "IDM_EDIT_STREAM_COMMENT", "IDM_EDIT_STREAM_UNCOMMENT", "IDM_EDIT_TRANSPOSE_LINE", "IDM_EDIT_REDACT_SELECTION",
    "IDM_EDIT_REMOVE_ANY_DUP_LINES", "IDM_EDIT_REMOVE_CONSECUTIVE_DUP_LINES", "IDM_EDIT_REMOVEEMPTYLINESWITHBLANK",
    "IDM_EDIT_BLANKLINEABOVECURRENT", "IDM_EDIT_BLANKLINEBELOWCURRENT", "IDM_EDIT_INSERT_DATETIME_SHORT",
    "IDM_EDIT_INSERT_DATETIME_LONG", "IDM_EDIT_INSERT_DATETIME_CUSTOMIZED",
};

// Other commands a macro may replay.
constexpr std::array<std::string_view, 14> kRecordableOther = {
    "IDM_VIEW_ZOOMIN", "IDM_VIEW_ZOOMOUT", "IDM_VIEW_ZOOMRESTORE", "IDM_VIEW_FOLDALL", "IDM_VIEW_UNFOLDALL",
    "IDM_FORMAT_TODOS", "IDM_FORMAT_TOUNIX", "IDM_FORMAT_TOMAC", "IDM_SEARCH_NEXT_BOOKMARK",
    "IDM_SEARCH_PREV_BOOKMARK", "IDM_SEARCH_TOGGLE_BOOKMARK", "IDM_SEARCH_CLEAR_BOOKMARKS",
    "IDM_SEARCH_GOTOMATCHINGBRACE", "IDM_SEARCH_SELECTMATCHINGBRACES",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// A name must be in the command table before its family is looked at, so an unknown SCI_ name is
// refused. Names starting with IDM_EDIT_ are settled inside their own branch: adding one to
// kRecordableOther would have no effect, it belongs in kRecordableEdit.
bool is_command_step_allowed(std::string_view name) {
  if (!command_entry_by_name(name)) return false;
  if (starts_with(name, "SCI_")) return name != "SCI_UNDO" && name != "SCI_REDO";
  if (starts_with(name, "IDM_EDIT_")) {
    return starts_with(name, "IDM_EDIT_SORTLINES_") || starts_with(name, "IDM_EDIT_MULTISELECT") ||
           listed(kRecordableEdit, name);
  }
  return listed(kRecordableOther, name);
}

}  // namespace

bool has_control_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // In UTF-8 the C1 controls are 0xC2 followed by 0x80 to 0x9F. The lead byte has to be checked,
    // since the same second bytes occur in ordinary letters: É is 0xC3 0x89 and passes.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

bool is_step_allowed(const Step& step) {
  switch (step.kind) {
    case StepKind::Text:
      return step.text.size() <= kMaxTextStepBytes;
    case StepKind::Find:
      // An unlisted action, such as the 0 a new Plan starts with, is refused. Clearing marks
      // searches for nothing and so needs no find text; an empty replacement is accepted, as it
      // deletes the match.
      switch (step.plan.action) {
        case kFindActionNext:
        case kFindActionPrevious:
        case kFindActionReplace:
        case kFindActionReplaceAll:
        case kFindActionMarkAll:
          return !step.plan.find.empty();
        case kFindActionClearMarks:
          return true;
        default:
          return false;
      }
    case StepKind::Command:
      return is_command_step_allowed(step.text);
  }
  // Reached only when `kind` holds a value outside the enumeration.
  return false;
}

void append_macro_step(std::vector<Step>& steps, Step step) {
  if (!is_step_allowed(step)) return;
  // The limit is on the sum, not on a single step: after 65,000 bytes a text of 535 joins and one
  // of 536 starts a new step. A single text of 70,000 bytes is still accepted, but stands alone
  // and takes no further text.
  if (step.kind == StepKind::Text && !steps.empty() && steps.back().kind == StepKind::Text &&
      steps.back().text.size() + step.text.size() <= kMaxMergedTextBytes) {
    steps.back().text += step.text;
    return;
  }
  steps.push_back(std::move(step));
}

// `plan` is taken by value, so changing its action leaves the caller's find state as it was. With
// this action the step is accepted even when the find text is empty.
void record_find_step(MacroRecording& recording, Plan plan) {
  if (!recording.recording) return;
  plan.action = kFindActionClearMarks;
  append_macro_step(recording, Step::find(std::move(plan)));
}

// NotMacro tells the caller that the name is not handled here, which differs from a macro command
// that cannot run now. Saving needs a stopped recording with steps not yet saved; the multiple-run
// dialog needs at least one thing to run: current steps, a saved macro or the trim-and-save
// command.
MacroAvailability macro_command_availability(const MacroContext& context, std::string_view name) {
  const MacroRecording& r = context.recording;
  auto answer = [](bool yes) { return yes ? MacroAvailability::Available : MacroAvailability::Unavailable; };
  if (name == "MACRO_TRIM_SAVE") return answer(!r.recording && !context.trim_save_disabled);
  if (name == "IDM_MACRO_SAVECURRENTMACRO") return answer(!r.recording && !r.steps.empty() && !r.saved);
  if (name == "IDM_MACRO_RUNMULTIMACRODLG")
    return answer(!r.recording && (!r.steps.empty() || context.saved_macros > 0 || !context.trim_save_disabled));
  if (name == "IDM_MACRO_STARTRECORDINGMACRO") return answer(!r.recording);
  if (name == "IDM_MACRO_STOPRECORDINGMACRO") return answer(r.recording);
  if (name == "IDC_EDIT_TOGGLEMACRORECORDING") return MacroAvailability::Available;
  if (name == "IDM_MACRO_PLAYBACKRECORDEDMACRO") return answer(!r.recording && !r.steps.empty());
  if (name == "IDM_SETTING_SHORTCUT_MAPPER_MACRO") return MacroAvailability::Available;
  return MacroAvailability::NotMacro;
}

// `code` is compared as it stands, so it must already be effective under the profile; only the
// stored keys are converted. The index in the hit counts within the list named by its kind.
std::optional<UserShortcutHit> is_user_shortcut(ShortcutCode code, Profile profile,
                                                const std::vector<SavedMacro>& macros,
                                                const std::vector<UserCommand>& commands) {
  if (code == 0) return std::nullopt;
  for (std::size_t i = 0; i < macros.size(); ++i)
    if (macros[i].key != 0 && effective_shortcut_code(profile, macros[i].key) == code)
      return UserShortcutHit{UserShortcutHit::Kind::Macro, i};
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (commands[i].key != 0 && effective_shortcut_code(profile, commands[i].key) == code)
      return UserShortcutHit{UserShortcutHit::Kind::UserCommand, i};
  return std::nullopt;
}

std::optional<UserKeyRefusal> user_key_refusal(ShortcutCode code, Profile profile,
                                               const std::map<ShortcutCode, std::string>& bound,
                                               const std::vector<SavedMacro>& macros,
                                               const std::vector<UserCommand>& commands,
                                               std::optional<UserShortcutHit> self, UserKeyRivals rivals) {
  if (code == 0) return std::nullopt;
  const ShortcutCode effective = effective_shortcut_code(profile, code);
  // The low byte is the key, and an effective code below 0x100 carries no modifier.
  const std::uint8_t k = effective & 0xFF;
  const bool function_key = k >= 112 && k <= 135;
  const bool typing_key = (k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || k == 9 || k == 10 || k == 13 || k == 32;
  const bool modifier = effective & (kShortcutCtrl | kShortcutAlt | kShortcutMeta);
  // F5 (116) passes alone or with Shift, as a function key needs no modifier. Shift with A is
  // refused by the second test, because `modifier` leaves Shift out.
  if ((effective < 0x100 && !function_key) || (typing_key && !modifier))
    return UserKeyRefusal{UserKeyRefusal::Reason::NoModifier, {}};
  // Looked up before the rivals, so a key held by both a command and a macro is reported with the
  // command's name.
  if (auto owner = bound.find(effective); owner != bound.end())
    return UserKeyRefusal{UserKeyRefusal::Reason::Command, owner->second};
  // Places in the visiting order: the macros, then the Run commands; a new
  // entry stands after all of them.
  const std::size_t own = !self                                        ? SIZE_MAX
                          : self->kind == UserShortcutHit::Kind::Macro ? self->index
                                                                       : macros.size() + self->index;
  // If macros 0 and 2 hold the same key, Earlier passes macro 0 and refuses macro 2, while All
  // refuses both. Effective codes are compared, so two stored codes that differ can still collide
  // under a profile.
  auto rival_holds = [&](std::size_t place, ShortcutCode key) {
    return place != own && (rivals == UserKeyRivals::All || place < own) && key != 0 &&
           effective_shortcut_code(profile, key) == effective;
  };
  for (std::size_t i = 0; i < macros.size(); ++i)
    if (rival_holds(i, macros[i].key)) return UserKeyRefusal{UserKeyRefusal::Reason::Taken, {}};
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (rival_holds(macros.size() + i, commands[i].key)) return UserKeyRefusal{UserKeyRefusal::Reason::Taken, {}};
  return std::nullopt;
}

Result<ShortcutCode> parse_user_shortcut(std::string_view text, Profile profile,
                                         const std::map<ShortcutCode, std::string>& bound,
                                         const std::vector<SavedMacro>& macros,
                                         const std::vector<UserCommand>& commands) {
  // Text of white space alone clears the shortcut and must return before the parser sees it.
  if (trim_unicode_space(text).empty()) return ShortcutCode{0};
  auto parsed = parse_shortcut_text(text);
  if (!parsed) return parsed.error();
  const ShortcutCode code = *parsed;
  // Checked as a new entry against the whole of both lists. For an entry already in them its own
  // key would count as taken, so such a check has to call user_key_refusal with `self` set.
  auto refused = user_key_refusal(code, profile, bound, macros, commands, std::nullopt, UserKeyRivals::All);
  // The code is returned as parsed because the checks above convert stored keys themselves, for
  // whichever profile is in use.
  if (!refused) return code;
  switch (refused->reason) {
    case UserKeyRefusal::Reason::NoModifier:
      return failure_es("Elija un modificador o tecla de función.");
    case UserKeyRefusal::Reason::Command:
      return failure_es("Conflicto con " + refused->command + ".");
    // Leaves the switch for the message after it, which therefore covers keys held by another
    // macro or Run command.
    case UserKeyRefusal::Reason::Taken:
      break;
  }
  return failure_es("El atajo ya está en uso.");
}

}  // namespace pellucor
