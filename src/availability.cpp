/*
 * Decides from a command's name whether the command is available. is_command_available tries its
 * steps in order and stops at the first that answers, so a name caught early never reaches the
 * lists further down; a name that matches nothing is unavailable. Few answers depend on the state
 * passed in: the two updater names, the plugin import and the PLUGIN_CMD_ names. The rest follow
 * from the name, through exact lists, prefixes or the macro, encoding and language lookups.
 */
#include "src/availability.h"

#include <algorithm>

#include "src/commands.h"
#include "src/languages.h"
#include "src/macros.h"

namespace pellucor {

namespace {

// substr cuts the count to what s has, so a short name compares unequal without a length check.
// ends_with needs one, because its start position would wrap below zero.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Taking the array by reference lets N follow the list's length. The whole name must match, so
// IDM_FILE_CLOSE in kFile does not admit IDM_FILE_CLOSEALL.
template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

constexpr std::string_view kExternalView[] = {
    "IDM_VIEW_IN_IE", "IDM_VIEW_IN_EDGE", "IDM_VIEW_IN_FIREFOX", "IDM_VIEW_IN_CHROME",
    "IDM_FILE_OPEN_CMD", "IDM_FILE_OPEN_POWERSHELL", "IDM_FILE_OPEN_DEFAULT_VIEWER",
};

constexpr std::string_view kHelpOrTool[] = {
    "IDM_FORUM", "IDM_PROJECTPAGE", "IDM_HOMESWEETHOME", "IDM_ONLINEDOCUMENT", "IDM_EXECUTE",
    "IDM_EXECUTE_VALIDATE_SHORTCUTSXML", "RUN_PHP", "RUN_WIKI", "RUN_SELECTED", "IDM_VIEW_GOTO_NEW_INSTANCE",
    "IDM_VIEW_LOAD_IN_NEW_INSTANCE", "IDM_SETTING_SHORTCUT_MAPPER_RUN", "IDM_EDIT_OPENSELECTEDFILETOEDIT",
    "IDM_EDIT_OPENSELECTEDFILEFOLDERINEXPLORER",
};

constexpr std::string_view kFile[] = {
    "IDM_FILE_NEW", "IDM_FILE_OPEN", "IDM_FILE_OPEN_FOLDER", "IDM_FILE_CONTAININGFOLDERASWORKSPACE",
    "IDM_FILE_OPENFOLDERASWORKSPACE", "IDM_FILE_RELOAD", "IDM_FILE_SAVE", "IDM_FILE_SAVEAS", "IDM_FILE_SAVECOPYAS",
    "IDM_FILE_SAVEALL", "IDM_FILE_RENAME", "IDM_FILE_CLOSE", "IDM_FILE_DELETE", "IDM_FILE_LOADSESSION",
    "IDM_FILE_SAVESESSION", "IDM_FILE_PRINT", "IDM_FILE_PRINTNOW", "IDM_FILE_RESTORELASTCLOSEDFILE", "IDM_FILE_EXIT",
};

constexpr std::string_view kEdit[] = {
    "IDM_EDIT_UNDO", "IDM_EDIT_REDO", "IDM_EDIT_CUT", "IDM_EDIT_COPY", "IDM_EDIT_PASTE", "IDM_EDIT_DELETE",
    "IDM_EDIT_SELECTALL", "IDM_EDIT_CUT_BINARY", "IDM_EDIT_COPY_BINARY", "IDM_EDIT_PASTE_BINARY",
    "IDM_EDIT_PASTE_AS_HTML", "IDM_EDIT_PASTE_AS_RTF", "IDM_EDIT_COPY_LINK", "IDM_EDIT_COPY_ALL_NAMES",
    "IDM_EDIT_COPY_ALL_PATHS", "IDM_EDIT_FULLPATHTOCLIP", "IDM_EDIT_FILENAMETOCLIP", "IDM_EDIT_CURRENTDIRTOCLIP",
    "IDM_EDIT_INS_TAB", "IDM_EDIT_RMV_TAB", "IDM_EDIT_DUP_LINE", "IDM_EDIT_REMOVE_CONSECUTIVE_DUP_LINES",
    "IDM_EDIT_REMOVE_ANY_DUP_LINES", "IDM_EDIT_SPLIT_LINES", "IDM_EDIT_JOIN_LINES", "IDM_EDIT_LINE_UP",
    "IDM_EDIT_LINE_DOWN", "IDM_EDIT_TRANSPOSE_LINE", "IDM_EDIT_REMOVEEMPTYLINES",
    "IDM_EDIT_REMOVEEMPTYLINESWITHBLANK", "IDM_EDIT_BLANKLINEABOVECURRENT", "IDM_EDIT_BLANKLINEBELOWCURRENT",
    "IDM_EDIT_UPPERCASE", "IDM_EDIT_LOWERCASE", "IDM_EDIT_PROPERCASE_FORCE", "IDM_EDIT_PROPERCASE_BLEND",
    "IDM_EDIT_SENTENCECASE_FORCE", "IDM_EDIT_SENTENCECASE_BLEND", "IDM_EDIT_INVERTCASE", "IDM_EDIT_RANDOMCASE",
    "IDM_EDIT_REDACT_SELECTION", "IDM_EDIT_BLOCK_COMMENT", "IDM_EDIT_BLOCK_COMMENT_SET", "IDM_EDIT_BLOCK_UNCOMMENT",
    "IDM_EDIT_STREAM_COMMENT", "IDM_EDIT_STREAM_UNCOMMENT", "IDM_EDIT_TRIMTRAILING", "IDM_EDIT_TRIMLINEHEAD",
    "IDM_EDIT_TRIM_BOTH", "IDM_EDIT_EOL2WS", "IDM_EDIT_TRIMALL", "IDM_EDIT_TAB2SW", "IDM_EDIT_SW2TAB_ALL",
    "IDM_EDIT_SW2TAB_LEADING", "IDM_EDIT_COLUMNMODE", "IDM_EDIT_COLUMNMODETIP", "IDM_EDIT_BEGINENDSELECT",
    "IDM_EDIT_BEGINENDSELECT_COLUMNMODE", "IDM_EDIT_CHAR_PANEL", "IDM_EDIT_CLIPBOARDHISTORY_PANEL",
    "IDM_EDIT_AUTOCOMPLETE", "IDM_EDIT_AUTOCOMPLETE_CURRENTFILE", "IDM_EDIT_AUTOCOMPLETE_PATH",
    "IDM_EDIT_FUNCCALLTIP", "IDM_EDIT_FUNCCALLTIP_NEXT", "IDM_EDIT_FUNCCALLTIP_PREVIOUS",
    "IDM_EDIT_INSERT_DATETIME_SHORT", "IDM_EDIT_INSERT_DATETIME_LONG", "IDM_EDIT_INSERT_DATETIME_CUSTOMIZED",
    "IDM_EDIT_SEARCHONINTERNET", "IDM_EDIT_CHANGESEARCHENGINE", "IDM_EDIT_LTR", "IDM_EDIT_RTL",
    "IDM_EDIT_TOGGLEREADONLY", "IDM_EDIT_TOGGLESYSTEMREADONLY", "IDM_EDIT_SETREADONLYFORALLDOCS",
    "IDM_EDIT_CLEARREADONLYFORALLDOCS",
};

constexpr std::string_view kSearch[] = {
    "IDM_SEARCH_FIND", "IDM_SEARCH_REPLACE", "IDM_SEARCH_FINDINFILES", "IDM_SEARCH_FINDNEXT", "IDM_SEARCH_FINDPREV",
    "IDM_SEARCH_SETANDFINDNEXT", "IDM_SEARCH_SETANDFINDPREV", "IDM_SEARCH_VOLATILE_FINDNEXT",
    "IDM_SEARCH_VOLATILE_FINDPREV", "IDM_SEARCH_FINDINCREMENT", "IDM_SEARCH_FINDCHARINRANGE",
    "IDM_SEARCH_GOTONEXTFOUND", "IDM_SEARCH_GOTOPREVFOUND", "IDM_SEARCH_GOTOLINE", "IDM_SEARCH_GOTOMATCHINGBRACE",
    "IDM_SEARCH_SELECTMATCHINGBRACES", "IDM_SEARCH_MARK", "IDM_SEARCH_CLEARALLMARKS", "IDM_SEARCH_INVERSEMARKS",
    "IDM_SEARCH_MARKEDTOCLIP", "IDM_SEARCH_ALLSTYLESTOCLIP", "IDM_SEARCH_TOGGLE_BOOKMARK",
    "IDM_SEARCH_NEXT_BOOKMARK", "IDM_SEARCH_PREV_BOOKMARK", "IDM_SEARCH_CLEAR_BOOKMARKS",
    "IDM_SEARCH_CUTMARKEDLINES", "IDM_SEARCH_COPYMARKEDLINES", "IDM_SEARCH_PASTEMARKEDLINES",
    "IDM_SEARCH_DELETEMARKEDLINES", "IDM_SEARCH_DELETEUNMARKEDLINES", "IDM_SEARCH_CHANGED_NEXT",
    "IDM_SEARCH_CHANGED_PREV", "IDM_SEARCH_CLEAR_CHANGE_HISTORY",
};

constexpr std::string_view kView[] = {
    "IDM_VIEW_ALWAYSONTOP", "IDM_VIEW_FULLSCREENTOGGLE", "IDM_VIEW_POSTIT", "IDM_VIEW_DISTRACTIONFREE",
    "IDM_VIEW_WRAP", "IDM_VIEW_WRAP_SYMBOL", "IDM_VIEW_EOL", "IDM_VIEW_ALL_CHARACTERS", "IDM_VIEW_NPC",
    "IDM_VIEW_NPC_CCUNIEOL", "IDM_VIEW_INDENT_GUIDE", "IDM_VIEW_HIDELINES", "IDM_VIEW_ZOOMIN", "IDM_VIEW_ZOOMOUT",
    "IDM_VIEW_ZOOMRESTORE", "IDM_VIEW_ZOOM_SYNC", "IDM_VIEW_SYNSCROLLV", "IDM_VIEW_SYNSCROLLH",
    "IDM_VIEW_GOTO_START", "IDM_VIEW_GOTO_END", "IDM_VIEW_GOTO_ANOTHER_VIEW", "IDM_VIEW_CLONE_TO_ANOTHER_VIEW",
    "IDM_VIEW_SUMMARY", "IDM_VIEW_DOC_MAP", "IDM_VIEW_DOCLIST", "IDM_VIEW_FUNC_LIST", "IDM_VIEW_FILEBROWSER",
    "IDM_VIEW_MONITORING",
};

constexpr std::string_view kOthers[] = {
    "IDM_FORMAT_TODOS", "IDM_FORMAT_TOUNIX", "IDM_FORMAT_TOMAC", "IDM_SETTING_PREFERENCE",
    "IDM_SETTING_SHORTCUT_MAPPER", "IDM_SETTING_PLUGINADM", "IDM_SETTING_OPENPLUGINSDIR", "IDM_WINDOW_WINDOWS",
    "IDM_ABOUT", "IDM_DEBUGINFO", "IDM_CMDLINEARGUMENTS", "IDM_PINTAB", "IDC_NEXT_DOC", "IDC_PREV_DOC",
    "IDM_LANGSTYLE_CONFIG_DLG", "IDM_FOCUS_ON_FOUND_RESULTS", "IDM_OPEN_ALL_RECENT_FILE",
    "IDM_CLEAN_RECENT_FILE_LIST",
};

// Whatever follows these prefixes is accepted without a look at the command table, so SCI_ with an
// arbitrary ending is available.
constexpr std::string_view kAlwaysPrefixes[] = {
    "IDM_SYSTRAYPOPUP_", "IDM_WINDOW_SORT_", "IDM_DOCLIST_", "IDM_TOOL_", "SCI_",
};

// Tested after the exact lists. Prefixes without a closing underscore also take endings that
// follow directly: IDM_VIEW_TAB accepts IDM_VIEW_TAB1 as well as IDM_VIEW_TAB_NEXT.
constexpr std::string_view kFamilyPrefixes[] = {
    "IDM_FILE_CLOSEALL", "IDM_EDIT_SORTLINES_", "IDM_EDIT_MULTISELECT", "IDM_SEARCH_MARKALLEXT",
    "IDM_SEARCH_MARKONEEXT", "IDM_SEARCH_UNMARKALLEXT", "IDM_SEARCH_GONEXTMARKER", "IDM_SEARCH_GOPREVMARKER",
    "IDM_VIEW_TAB", "IDM_VIEW_FOLD", "IDM_VIEW_UNFOLD", "IDM_VIEW_SWITCHTO_", "IDM_VIEW_PROJECT_PANEL_",
};

bool any_prefix(const auto& prefixes, std::string_view name) {
  return std::any_of(std::begin(prefixes), std::end(prefixes), [&](std::string_view p) { return starts_with(name, p); });
}

// The three fixed names are accepted without a table lookup. Any other IDM_LANG_ name must equal
// the command of a language in the table; if not, it falls to the later steps, whose lists and
// prefixes hold no IDM_LANG_ name.
bool is_language_command(std::string_view name) {
  if (name == "IDM_LANG_OPENUDLDIR" || name == "IDM_LANG_USER_DLG" || name == "IDM_LANG_UDLCOLLECTION_PROJECT_SITE")
    return true;
  if (!starts_with(name, "IDM_LANG_")) return false;
  const auto& table = languages_table();
  return std::any_of(table.begin(), table.end(), [&](const Language& l) { return l.command == name; });
}

}  // namespace

// The ranges join without gaps: 18 numbers for slot 0, then 5 each for slots 1 and 2. So 22017
// gives 0, 22018 gives 1, and 22028 gives nothing. The slot is an index into disabled_plugins, so
// a new slot needs an entry there as well.
std::optional<int> plugin_slot_of_number(std::uint32_t num) {
  if (num >= 22000 && num <= 22017) return 0;
  if (num >= 22018 && num <= 22022) return 1;
  if (num >= 22023 && num <= 22027) return 2;
  return std::nullopt;
}

// The name is turned into its number through the command table, and the number into a slot. An
// unknown name or a number outside the three ranges means unavailable, as does the run-wide
// switch, which is tested before any lookup.
bool is_plugin_command_available(const AvailabilityState& state, std::string_view name) {
  if (state.plugins_off_for_run) return false;
  const Command* c = command_entry_by_name(name);
  if (!c) return false;
  auto slot = plugin_slot_of_number(c->num);
  return slot && !state.disabled_plugins[static_cast<std::size_t>(*slot)];
}

// Both forms give the same Encoding, so a caller that must tell them apart has to look at the name
// itself: IDM_FORMAT_CONV2_AS_UTF_8 and IDM_FORMAT_AS_UTF_8 both leave AS_UTF_8 and return utf8().
std::optional<Encoding> encoding_of_format_command(std::string_view name) {
  std::string_view rest;
  // The longer prefix is tested first because it also begins with IDM_FORMAT_; the other way
  // round, CONV2_ would stay in rest and match none of the fixed names below. 17 and 11 are the
  // prefix lengths.
  if (starts_with(name, "IDM_FORMAT_CONV2_")) rest = name.substr(17);
  else if (starts_with(name, "IDM_FORMAT_")) rest = name.substr(11);
  else return std::nullopt;
  if (rest == "AS_UTF_8") return Encoding::utf8();
  if (rest == "UTF_8") return Encoding::utf8_bom();
  if (rest == "UTF_16LE") return Encoding::utf16_le();
  if (rest == "UTF_16BE") return Encoding::utf16_be();
  if (rest == "ANSI") return Encoding::ansi();
  if (rest.empty()) return std::nullopt;
  // What is not one of the five fixed names is looked up as a code page. A name unknown there
  // gives nullopt, which lets is_command_available go on to its later steps, where kOthers holds
  // names such as IDM_FORMAT_TODOS.
  if (auto cp = code_page_by_name(rest)) return Encoding::legacy(*cp);
  return std::nullopt;
}

bool is_external_view_command(std::string_view name) { return listed(kExternalView, name); }

bool is_help_or_tool_command(std::string_view name) {
  return listed(kHelpOrTool, name) || is_external_view_command(name);
}

bool is_command_available(const AvailabilityState& state, std::string_view name) {
  // 1. State rules; no later step accepts these names.
  if (name == "IDM_UPDATE_ZID" || name == "IDM_CONFUPDATERPROXY") return state.update_configuration;
  if (name == "IDM_SETTING_IMPORTPLUGIN") return !state.plugins_off_for_run;
  if (name == "IDM_SETTING_EDITCONTEXTMENU" || name == "IDM_SETTING_IMPORTSTYLETHEMES") return true;
  // 2. Macro commands, whatever the recording state.
  const MacroRecording idle;
  // The context is built on an idle recording since only membership counts here: any answer but
  // NotMacro makes the command available, whatever else that answer says.
  if (macro_command_availability(MacroContext{idle}, name) != MacroAvailability::NotMacro) return true;
  // 3. Help, web, Run and external-program commands.
  if (is_help_or_tool_command(name)) return true;
  // 4. Prefix families.
  if (starts_with(name, "PLUGIN_CMD_")) return is_plugin_command_available(state, name);
  if (any_prefix(kAlwaysPrefixes, name) || name == "IDM_WINDOW_MRU_FIRST") return true;
  // 5. Encodings and code pages.
  if (encoding_of_format_command(name)) return true;
  // 6. Languages.
  if (is_language_command(name)) return true;
  // 7. Fixed names and the remaining families.
  if (listed(kFile, name) || listed(kEdit, name) || listed(kSearch, name) || listed(kView, name) ||
      listed(kOthers, name))
    return true;
  if (any_prefix(kFamilyPrefixes, name)) return true;
  // The prefix has 16 characters and the suffix 6, so 22 is the least length that holds both.
  // IDM_SEARCH_STYLE1TOCLIP has 23 and passes; what stands between the two is not checked.
  return starts_with(name, "IDM_SEARCH_STYLE") && ends_with(name, "TOCLIP") && name.size() >= 22;
}

}  // namespace pellucor
