// The menu bar built whole from the commands table and the dynamic sections, and the enabled
// and checked state of every item from the state of the window and the active view.
#include "src/desktop/commands/menus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "host/host.h"
#include "src/availability.h"
#include "src/desktop/command_handlers.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/commands/menu_texts.h"
#include "src/desktop/run_command.h"
#include "src/desktop/window/selection_marks.h"
#include "src/desktop/commands/toolbar.h"
#include "src/encodings.h"
#include "src/file_io.h"
#include "src/languages.h"
#include "src/mapper.h"

namespace pellucor {
namespace {

// Editor messages read for the item states.
constexpr uint32_t kSciGetCurrentPos = 2008, kSciCanRedo = 2016, kSciGetEolMode = 2030, kSciGetReadOnly = 2140;
constexpr uint32_t kSciGetModify = 2159, kSciCanPaste = 2173, kSciCanUndo = 2174, kSciBraceMatch = 2353;
constexpr uint32_t kSciPositionBefore = 2417, kSciIndicatorValueAt = 2507, kSciGetSelections = 2570;
constexpr uint32_t kSciGetSelectionEmpty = 2650;
// item_context and caret_on_link must ask about the same indicator, or the menu bar and the
// right-click menu would disagree about links.
constexpr uint32_t kLinkIndicator = 8;
constexpr uint32_t kUserLanguageDialog = 11;

// Stops the program when the state contradicts itself, for instance when the active tab has no
// document. It does not return, so callers go on without a further test.
[[noreturn]] void internal_error(const char* what) {
  std::fprintf(stderr, "internal error: %s\n", what);
  std::abort();
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A text that comes from the user shows its "&" literally.
std::string literal_label(std::string_view text) { return replace_text(text, '&', "&&"); }

// The host takes C strings, so both texts are copied. The copies live until the call returns and
// no longer.
void send(uint32_t kind, uint32_t id = 0, std::string_view label = {}, uint16_t code = 0,
          std::string_view shortcut = {}, uint32_t state = 0) {
  host::menu_host_call(kind, id, to_c_string(label).c_str(), code, to_c_string(shortcut).c_str(), state);
}

// Null when the active index lies past the tabs, as it does in an empty pane.
const Tab* active_tab_of(const AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  return pane.active < pane.tabs.size() ? &pane.tabs[pane.active] : nullptr;
}

// ---- item states ----

// The panel a View command names after "IDM_VIEW_", or none.
std::optional<uint32_t> view_command_panel(std::string_view rest) {
  static constexpr std::pair<std::string_view, uint32_t> kPanels[] = {
      {"DOCLIST", kPanelDocumentList},     {"DOC_MAP", kPanelDocumentMap},
      {"FUNC_LIST", kPanelFunctionList},   {"FILEBROWSER", kPanelFolderWorkspace},
      {"CHAR_PANEL", kPanelCharacters},    {"CLIPBOARDHISTORY_PANEL", kPanelClipboard},
      {"PROJECT_PANEL_1", kPanelProject1}, {"PROJECT_PANEL_2", kPanelProject2},
      {"PROJECT_PANEL_3", kPanelProject3}};
  for (const auto& [name, panel] : kPanels)
    if (name == rest) return panel;
  return std::nullopt;
}

bool panel_shown(const AppState& state, uint32_t panel) {
  // A panel counts as shown in whichever dock holds it, so moving it between docks keeps its check
  // mark.
  for (const Dock& dock : state.docks)
    if (std::find(dock.panels.begin(), dock.panels.end(), panel) != dock.panels.end()) return true;
  return false;
}

// What the item states read of the active document and its view, taken once
// per refresh.
struct ItemContext {
  // The context refers to the state and points into its documents, so it must be used up before
  // the active document is removed. Its values are a snapshot: after an edit or a change of tab a
  // new one has to be taken.
  explicit ItemContext(const AppState& s) : state(s) {}
  const AppState& state;
  const Document* document = nullptr;
  bool has_file = false;
  bool locked = false;  // the file is held apart: nothing writes over it
  bool open_in_other_pane = false;
  bool read_only_view = false;
  bool selection = false;  // some selection is not empty, or there are several
  bool selection_empty = true;
  bool single_selection = true;
  bool can_undo = false, can_redo = false, can_paste = false;
  bool modified = false;
  intptr_t eol_mode = 0;
  bool on_link = false;
  // Whether the caret is at or just after a brace with a match: the editor
  // scans up to the whole document for an unmatched one, so it is asked only
  // when an item that shows it needs it.
  mutable std::optional<bool> brace_match;
  bool any_unsaved = false;
  std::string language_command;
  std::optional<SelectionMark> mark;  // a begin/end selection pending in the active pane
};

// Needs an active tab with a document and stops the program otherwise. The refresh functions below
// test for that and return before they come here.
ItemContext item_context(const AppState& state) {
  ItemContext c(state);
  const Tab* tab = active_tab_of(state);
  if (!tab) internal_error("active tab");
  auto found = state.documents.find(tab->document);
  if (found == state.documents.end()) internal_error("active tab");
  c.document = &found->second;
  c.has_file = !c.document->path.empty();
  // A document that was never saved has no file to hold apart, so it is never locked.
  c.locked = c.has_file && c.document->disk && c.document->disk->detached;
  // There are two panes, numbered 0 and 1, so 1 minus the active one is the other.
  for (const Tab& other : state.panes[1 - state.active_pane].tabs)
    c.open_in_other_pane = c.open_in_other_pane || other.document == tab->document;

  const uint32_t view = state.active_pane;
  auto ask = [view](uint32_t message, uintptr_t w = 0, intptr_t l = 0) { return host::editor_message(view, message, w, l); };
  c.read_only_view = ask(kSciGetReadOnly) != 0;
  c.selection_empty = ask(kSciGetSelectionEmpty) != 0;
  const auto selections = ask(kSciGetSelections);
  c.single_selection = selections == 1;
  // Several carets count as a selection even when none covers text: with three bare carets
  // selection_empty and selection are both true. Rules that need actual text test selection_empty
  // instead.
  c.selection = !c.selection_empty || selections > 1;
  c.can_undo = ask(kSciCanUndo) != 0;
  c.can_redo = ask(kSciCanRedo) != 0;
  c.can_paste = ask(kSciCanPaste) != 0;
  c.modified = ask(kSciGetModify) != 0;
  c.eol_mode = ask(kSciGetEolMode);
  const intptr_t caret = ask(kSciGetCurrentPos);
  c.on_link = ask(kSciIndicatorValueAt, kLinkIndicator, caret) != 0;

  // The dirty flag of a document shown in a pane is its view's modified
  // state; the record's is what a view showed when it was last captured.
  auto shown_in = [&state](uint64_t id) -> std::optional<uint32_t> {
    for (uint32_t p = 0; p < 2; ++p)
      if (state.panes[p].active < state.panes[p].tabs.size() && state.panes[p].tabs[state.panes[p].active].document == id)
        return p;
    return std::nullopt;
  };
  // The whole set is searched because Save All concerns documents of both panes and of hidden
  // tabs. The search stops at the first unsaved one.
  c.any_unsaved = std::any_of(state.documents.begin(), state.documents.end(), [&](const auto& entry) {
    const Document& document = entry.second;
    // A pending change of format needs saving though the text is unchanged, and the view's
    // modified state does not show it.
    if (document.format_dirty) return true;
    const auto pane = shown_in(entry.first);
    return pane ? host::editor_message(*pane, kSciGetModify, 0, 0) != 0 : document.modified;
  });

  // The command of the document's language is kept, so that a language item is checked by
  // comparing names instead of searching the table for each item.
  c.language_command = find_language(language_context(state), c.document->language).command;
  c.mark = selection_mark(state.active_pane);
  return c;
}

bool is_any_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool brace_matches(const ItemContext& c) {
  // The answer is kept in the context, so the two brace items cost one scan between them.
  if (!c.brace_match) {
    const uint32_t view = c.state.active_pane;
    auto ask = [view](uint32_t message, uintptr_t w = 0) { return host::editor_message(view, message, w, 0); };
    const intptr_t caret = ask(kSciGetCurrentPos);
    // The editor answers with the position of the partner, or a negative number without one, and 0
    // is a valid partner.
    bool found = ask(kSciBraceMatch, static_cast<uintptr_t>(caret)) >= 0;
    // A caret just after a brace looks one character back. In "(a)" with the caret at 3 there is
    // no brace at 3, but the one at 2 matches position 0. The editor is asked for the previous
    // position because a character may take several bytes.
    if (!found && caret > 0) found = ask(kSciBraceMatch, static_cast<uintptr_t>(ask(kSciPositionBefore, static_cast<uintptr_t>(caret)))) >= 0;
    c.brace_match = found;
  }
  return *c.brace_match;
}

// The items whose state is brought up to date when a menu of the bar opens
// rather than at every refresh, since finding it may take a scan of the text.
bool state_taken_when_shown(std::string_view name) {
  // send_menu_item_states uses this to split the items in two groups. An item named here is left
  // out of the ordinary refresh, so it depends on refresh_shown_menu_states being called when a
  // menu opens.
  return is_any_of(name, {"IDM_SEARCH_GOTOMATCHINGBRACE", "IDM_SEARCH_SELECTMATCHINGBRACES"});
}

// Step 4: what a held-apart file refuses.
bool refused_by_lock(std::string_view name) {
  return (starts_with(name, "IDM_FORMAT_") && name.size() > 10) ||
         is_any_of(name, {"IDM_FILE_SAVE", "IDM_FILE_SAVEAS", "IDM_FILE_DELETE", "IDM_FILE_RENAME",
                          "IDM_FILE_SAVECOPYAS", "IDM_VIEW_MONITORING", "IDM_VIEW_GOTO_ANOTHER_VIEW",
                          "IDM_VIEW_GOTO_NEW_INSTANCE", "IDM_EDIT_TOGGLESYSTEMREADONLY",
                          "IDM_VIEW_LOAD_IN_NEW_INSTANCE", "IDM_VIEW_CLONE_TO_ANOTHER_VIEW"});
}

// Step 5 without the read-only guard: the enabled bit by the command's own
// rule; none when the command has no rule of its own.
std::optional<bool> enabled_by_rule(const ItemContext& c, std::string_view name) {
  const AppState& s = c.state;
  const bool writable = !c.read_only_view;
  // 65001 is the UTF-8 code page. When the system's ANSI page is UTF-8 there is no separate ANSI
  // encoding to choose, so both items are greyed.
  if (is_any_of(name, {"IDM_FORMAT_ANSI", "IDM_FORMAT_CONV2_ANSI"})) return ansi_code_page() != 65001;
  if (is_any_of(name, {"IDM_VIEW_POSTIT", "IDM_VIEW_FULLSCREENTOGGLE"})) return !s.distraction_free;
  // While the mode is on the item must stay enabled, or it could not be left by the menu.
  // Otherwise full screen and post-it each rule it out.
  if (name == "IDM_VIEW_DISTRACTIONFREE") return s.distraction_free || !(s.full_screen || s.post_it);
  if (is_any_of(name, {"IDM_SEARCH_CHANGED_NEXT", "IDM_SEARCH_CHANGED_PREV", "IDM_SEARCH_CLEAR_CHANGE_HISTORY"}))
    return s.settings.history || s.settings.view.indicator;
  // A selection begun with one of the two commands has to be ended with the same one, so the other
  // is greyed while the mark is pending.
  if (name == "IDM_EDIT_BEGINENDSELECT") return !(c.mark && c.mark->column);
  if (name == "IDM_EDIT_BEGINENDSELECT_COLUMNMODE") return !(c.mark && !c.mark->column);
  // The answer is stored with the path it was asked for. After a change of tab the old answer does
  // not match and the item stays greyed until the new file's answer is there.
  if (name == "IDM_FILE_OPEN_DEFAULT_VIEWER")
    return c.has_file && s.default_viewer && s.default_viewer->second && s.default_viewer->first == c.document->path;
  if (is_any_of(name, {"IDM_FILE_CONTAININGFOLDERASWORKSPACE", "IDM_FILE_OPEN_FOLDER", "IDM_FILE_RENAME",
                       "IDM_FILE_DELETE", "IDM_FILE_RELOAD", "IDM_VIEW_MONITORING", "IDM_EDIT_TOGGLESYSTEMREADONLY"}) ||
      is_external_view_command(name))
    return c.has_file;
  // A digest into the clipboard takes one selection that is not empty.
  if (starts_with(name, "IDM_TOOL_") && name.ends_with("_GENERATEINTOCLIPBOARD"))
    return c.single_selection && !c.selection_empty;
  // With copy_line on, Cut stays enabled without a selection. Copy below follows the same rule
  // without the need for a writable view.
  if (name == "IDM_EDIT_CUT") return (!c.selection_empty || s.settings.edit.copy_line) && writable;
  if (name == "IDM_EDIT_COPY") return !c.selection_empty || s.settings.edit.copy_line;
  // A document without a file can be saved even when it is untouched, since saving gives it one.
  if (name == "IDM_FILE_SAVE")
    return !c.has_file || c.document->format_dirty || c.modified;
  if (name == "IDM_FILE_SAVEALL") return c.any_unsaved;
  if (name == "IDM_EDIT_UNDO") return c.can_undo;
  if (name == "IDM_EDIT_REDO") return c.can_redo;
  if (name == "IDM_EDIT_PASTE") return c.can_paste && writable;
  if (name == "IDM_EDIT_CUT_BINARY") return writable;
  // These take the wider selection test, so several bare carets enable them too.
  if (is_any_of(name, {"IDM_EDIT_DELETE", "IDM_EDIT_UPPERCASE", "IDM_EDIT_LOWERCASE", "IDM_EDIT_PROPERCASE_FORCE",
                       "IDM_EDIT_PROPERCASE_BLEND", "IDM_EDIT_SENTENCECASE_FORCE", "IDM_EDIT_SENTENCECASE_BLEND",
                       "IDM_EDIT_INVERTCASE", "IDM_EDIT_RANDOMCASE", "IDM_EDIT_REDACT_SELECTION"}))
    return writable && c.selection;
  // The editor's line end modes are 0 for CR LF, 1 for CR and 2 for LF. The item of the mode
  // already in use is greyed.
  if (name == "IDM_FORMAT_TODOS") return c.eol_mode != 0 && writable;
  if (name == "IDM_FORMAT_TOMAC") return c.eol_mode != 1 && writable;
  if (name == "IDM_FORMAT_TOUNIX") return c.eol_mode != 2 && writable;
  if (name == "IDM_EDIT_COPY_LINK") return c.on_link;
  if (is_any_of(name, {"IDM_VIEW_ZOOM_SYNC", "IDM_VIEW_SYNSCROLLV", "IDM_VIEW_SYNSCROLLH"}))
    return !s.panes[1].tabs.empty();
  if (is_any_of(name, {"IDM_SEARCH_FINDNEXT", "IDM_SEARCH_FINDPREV"})) return s.find.last_query.has_value();
  // The newest search decides, whatever the older ones still hold.
  if (is_any_of(name, {"IDM_SEARCH_GOTONEXTFOUND", "IDM_SEARCH_GOTOPREVFOUND", "IDM_FOCUS_ON_FOUND_RESULTS"}))
    return !s.find.results.groups.empty() && s.find.results.groups.front().hits > 0;
  if (is_any_of(name, {"IDM_OPEN_ALL_RECENT_FILE", "IDM_CLEAN_RECENT_FILE_LIST", "IDM_FILE_RESTORELASTCLOSEDFILE"}))
    return !s.recent_files.empty();
  // When the second pane is empty, the active pane must have more than one tab: moving its only
  // tab would just leave the other pane empty.
  if (name == "IDM_VIEW_GOTO_ANOTHER_VIEW")
    return !s.panes[1].tabs.empty() || s.panes[s.active_pane].tabs.size() > 1;
  if (name == "IDM_VIEW_CLONE_TO_ANOTHER_VIEW") return !c.open_in_other_pane;
  // The scan of the text is set off here and not in item_context, so a refresh that skips these
  // two items does not pay for it.
  if (is_any_of(name, {"IDM_SEARCH_GOTOMATCHINGBRACE", "IDM_SEARCH_SELECTMATCHINGBRACES"})) return brace_matches(c);
  // No rule is not the same as disabled: item_state then greys only the edit commands that a
  // read-only view refuses.
  return std::nullopt;
}

bool read_only_view_allows(std::string_view name) {
  // Decides by parts of the name: IDM_EDIT_FULLPATHTOCLIP passes by its end and IDM_EDIT_COPY_LINK
  // by "COPY". A new edit command that changes nothing but has no such part is greyed in a
  // read-only view.
  return contains(name, "COPY") || contains(name, "READONLYFOR") || ends_with(name, "READONLY") ||
         ends_with(name, "TOCLIP") || ends_with(name, "SELECTALL");
}

bool checked(const ItemContext& c, std::string_view name) {
  const AppState& s = c.state;
  const Settings& st = s.settings;
  // Items that show one setting as it is. Those that combine several values or look beyond the
  // settings have their own lines below.
  static constexpr std::pair<std::string_view, bool Settings::*> kViewFlags[] = {
      {"IDM_VIEW_WRAP", &Settings::wrap},       {"IDM_VIEW_INDENT_GUIDE", &Settings::indent},
      {"IDM_VIEW_TAB_SPACE", &Settings::white}, {"IDM_VIEW_EOL", &Settings::eol},
      {"IDM_VIEW_WRAP_SYMBOL", &Settings::symbols}, {"IDM_VIEW_NPC", &Settings::npc},
      {"IDM_VIEW_NPC_CCUNIEOL", &Settings::controls}, {"IDM_VIEW_ZOOM_SYNC", &Settings::zoom_sync}};
  for (const auto& [command, flag] : kViewFlags)
    if (name == command) return st.*flag;
  // Checked when all four kinds are shown, so switching off any one of them clears this mark as
  // well.
  if (name == "IDM_VIEW_ALL_CHARACTERS") return st.white && st.eol && st.npc && st.controls;
  if (name == "IDM_VIEW_SYNSCROLLV") return s.sync_vertical.on;
  if (name == "IDM_VIEW_SYNSCROLLH") return s.sync_horizontal.on;
  if (name == "IDM_VIEW_POSTIT") return s.post_it;
  if (name == "IDM_VIEW_DISTRACTIONFREE") return s.distraction_free;
  if (name == "IDM_VIEW_FULLSCREENTOGGLE") return s.full_screen;
  // Full screen and post-it count as on top whatever the setting says, and the setting itself is
  // left as it was for when they end.
  if (name == "IDM_VIEW_ALWAYSONTOP") return st.top || s.full_screen || s.post_it;
  if (name == "IDM_VIEW_MONITORING") return c.document->monitoring;
  if (name == "IDM_EDIT_TOGGLESYSTEMREADONLY") return c.document->file_read_only;
  if (name == "IDM_EDIT_TOGGLEREADONLY") return c.read_only_view;
  if (name == "IDM_EDIT_BEGINENDSELECT") return c.mark && !c.mark->column;
  if (name == "IDM_EDIT_BEGINENDSELECT_COLUMNMODE") return c.mark && c.mark->column;
  if (name == "IDM_EDIT_CHAR_PANEL") return panel_shown(s, kPanelCharacters);
  if (name == "IDM_EDIT_CLIPBOARDHISTORY_PANEL") return panel_shown(s, kPanelClipboard);
  // The remaining IDM_VIEW_ names all end here, checked only if they name a shown panel. A rule
  // for another such command must stand above this line or it is never reached. The 9 is the
  // length of the prefix.
  if (starts_with(name, "IDM_VIEW_")) {
    auto panel = view_command_panel(name.substr(9));
    return panel && panel_shown(s, *panel);
  }
  // The active tab exists, since item_context stops the program without one.
  if (name == "IDM_PINTAB") return active_tab_of(s)->pinned;
  // The user-defined-language dialog is not built: it is never open.
  if (name == "IDM_LANG_USER_DLG") return st.udl_panel.visible && host::is_dialog_open(kUserLanguageDialog);
  // IDM_LANG_USER_DLG has the same prefix and so must be answered before this line.
  if (starts_with(name, "IDM_LANG_")) return c.language_command == name;
  // A conversion is an action and not a state, so the _CONV2_ items carry no mark. The others are
  // marked when their encoding is the document's, and a name that gives no encoding stays
  // unmarked.
  if (starts_with(name, "IDM_FORMAT_") && !contains(name, "_CONV2_")) {
    auto encoding = encoding_of_format_command(name);
    return encoding && *encoding == c.document->encoding;
  }
  return false;
}

// The tests run from the broadest refusal to the command's own rule, and the first refusal gives
// 0, which is greyed and unchecked. A check mark is looked up only for a command that gets to the
// last step.
ItemState item_state(const ItemContext& c, std::string_view name) {
  const AppState& s = c.state;
  // A command this build does not carry out is greyed, whatever else holds.
  if (!command_has_handler(name)) return 0;
  // 1. The macro commands answer first.
  switch (macro_gate(s, name)) {
    case MacroAvailability::Available:
      // An available macro command is enabled without a look at the later tests and never gets a
      // check mark.
      return kItemEnabled;
    case MacroAvailability::Unavailable:
      return 0;
    case MacroAvailability::NotMacro:
      break;
  }
  // 2.
  if (!command_available(s, name)) return 0;
  // 4.
  if (c.locked && refused_by_lock(name)) return 0;
  // 5.
  bool enabled = false;
  // From here on enabled and checked are independent, so a greyed item can keep its mark. When the
  // guard lets it through, IDM_EDIT_TOGGLEREADONLY in a read-only view is both enabled, by its
  // ending, and checked.
  if (!read_only_guard(s, name)) {
    if (auto rule = enabled_by_rule(c, name)) enabled = *rule;
    else enabled = !(c.read_only_view && starts_with(name, "IDM_EDIT_") && !read_only_view_allows(name));
  }
  // 6.
  return (enabled ? kItemEnabled : 0) | (checked(c, name) ? kItemChecked : 0);
}

// ---- the menu bar ----

// The shortcut texts beside a command's item: every shortcut for Undo and
// Redo, the first one for the others.
std::string shortcut_text(const AppState& state, std::string_view name, const KeyChoices& layout) {
  // Hiding the hints affects the text alone: the item's key code is sent separately and keeps
  // working.
  if (!state.settings.bars.shortcut_hints) return {};
  return menu_shortcut_text(state.settings_lookup, name, &layout);
}

// Turns the rows of the menu table into host calls for one menu. The constructor reads the
// document, the view and the keyboard layout once, so the items of one walk agree with each other.
// A walk serves either build for the whole bar or append_menu_item for one item of a popup, and is
// then thrown away.
class MenuWalk {
 public:
  MenuWalk(AppState& state) : state_(state), context_(item_context(state)), layout_(keyboard_layout_characters()) {}

  // Sends the bar from kMenuBegin to kMenuInstall in the order of the table, then notes the pane,
  // tab, recent files and names it was built from. The later refreshes compare against those notes
  // to decide whether another build is needed.
  void build() {
    const AppState& s = state_;
    const bool spanish = s.settings.spanish;
    // The commands table has to hold IDM_ABOUT, since the number of its entry goes out with the
    // first call.
    send(kMenuBegin, command_entry_by_name("IDM_ABOUT")->num, {}, 0, {}, spanish ? 1 : 0);
    const bool updates = s.update_state.has_value();
    const bool no_recent = s.recent_files.empty();
    // A native plug-in submenu is left out whole without plug-ins for the run
    // or when its slot is switched off in Plugins Admin.
    const bool plugins_off = s.no_plugin;
    const auto& disabled = s.settings.disabled_plugins;
    const bool all_plugins_off = plugins_off || (disabled[0] && disabled[1] && disabled[2]);
    bool skip_separator = false;
    bool skipping_submenu = false;
    for (const MenuRow* row_pointer : language_menu_items(s.settings)) {
      const MenuRow& row = *row_pointer;
      const std::string& first = row.first;
      // This test comes first so that separators and items of a skipped submenu go with it. The
      // first closing row ends the skipping, so such a submenu must not hold another one.
      if (skipping_submenu) {
        if (row.closes()) {
          skipping_submenu = false;
          // With one group still shown the separator after the groups is kept. With all three gone
          // it would divide nothing.
          skip_separator = all_plugins_off;
        }
        continue;
      }
      // The flag holds for one row: it is taken and cleared here, and a hidden row sets it again.
      // A hidden row followed by a separator drops the separator, while a hidden row followed by a
      // shown item leaves later separators alone.
      const bool drop_separator = skip_separator;
      skip_separator = false;
      if (row.separator()) {
        if (!drop_separator) send(kMenuSeparator);
        continue;
      }
      if (row.closes()) {
        send(kMenuClose);
        continue;
      }
      if (row.opens()) {
        // The group is known by its English title even when the menus are Spanish, so a changed
        // title in the table must be changed in native_plugin_slot as well.
        if (auto slot = native_plugin_slot(row.en); slot && (plugins_off || disabled[*slot])) {
          skipping_submenu = true;
          continue;
        }
        send(kMenuOpen, 0, with_product_name(spanish ? row.es : row.en));
        continue;
      }
      if (!updates && (first == "IDM_UPDATE_ZID" || first == "IDM_CONFUPDATERPROXY")) {
        skip_separator = true;
        continue;
      }
      const bool recent_row = first == "IDM_FILE_RESTORELASTCLOSEDFILE" || first == "IDM_OPEN_ALL_RECENT_FILE" ||
                              first == "IDM_CLEAN_RECENT_FILE_LIST";
      if (recent_row && no_recent) {
        skip_separator = true;
        continue;
      }
      // append_folder_entries passes over the same two names, so these commands do not come back
      // through the Run list.
      if (first == "RUN_WIKI" || first == "RUN_SELECTED") continue;
      if (first == "IDM_SETTING_PLUGINADM") append_plugin_dll_menus();
      // The row marks the place of a whole list: the saved macros or Run commands are sent here in
      // place of a single item.
      if (first == "RUN_PHP" || first == "MACRO_TRIM_SAVE") {
        // An empty list also drops the separator after it.
        if (!append_folder_entries(first == "MACRO_TRIM_SAVE" ? kMapperMacros : kMapperRunCommands))
          skip_separator = true;
      } else if (first == "IDM_WINDOW_MRU_FIRST") {
        append_window_list(false);
      } else if (first == "IDM_LANG_USER") {
        // The user's languages stand just above the item of IDM_LANG_USER.
        append_user_languages();
        append_menu_item(first);
      } else if (first == "IDM_LANG_MARKDOWN_DARK" && s.settings.bars.hide_user_language) {
        append_menu_item(first);
        append_user_languages();
      } else if (first == "IDM_FILE_RESTORELASTCLOSEDFILE") {
        // This one row sends the whole block with all three commands, which is why the next branch
        // passes over the other two.
        append_recent_block();
      } else if (first != "IDM_OPEN_ALL_RECENT_FILE" && first != "IDM_CLEAN_RECENT_FILE_LIST") {
        append_menu_item(first);
      }
    }
    load_interface_images(s);
    load_toolbar(s, layout_);
    if (!s.settings.bars.hide_quick) {
      send(kMenuQuickButtons);
      append_window_list(true);
      send(kMenuCloseButton);
    }
    send(kMenuInstall);
    // Written after kMenuInstall, when the bar that these values describe is in place.
    state_.menu_pane = s.active_pane;
    state_.menu_tab = s.panes[s.active_pane].active;
    state_.menu_recent_generation = s.recent_generation;
    state_.menu_window_names.clear();
    const Pane& pane = s.panes[s.active_pane];
    // The cap must be the one window_list_changed uses. With more tabs than that, a different cap
    // would make the counts differ and the bar would be rebuilt at each check.
    for (size_t i = 0; i < std::min(pane.tabs.size(), kDropDownListMax); ++i) {
      auto found = s.documents.find(pane.tabs[i].document);
      state_.menu_window_names.push_back(found == s.documents.end() ? std::string() : found->second.name);
    }
    load_tray_menu(s);
  }

  // Appends the item of one command; false when nothing was appended.
  bool append_menu_item(std::string_view name, const std::string* caller_label = nullptr) {
    // An unknown name appends nothing, and the false tells the caller not to count it.
    const Command* command = command_entry_by_name(name);
    if (!command) return false;
    const Settings& settings = state_.settings;
    // A name the user removed is hidden; one the user renamed shows that name.
    if (auto it = settings.shortcut_names.find(std::string(name)); it != settings.shortcut_names.end()) {
      // An entry without a text means the user removed the name. An entry with a text renames the
      // item, unless the caller brought a label, which comes first.
      if (!it->second) return false;
      if (!caller_label) caller_label = &*it->second;
    }
    // The settings name excluded languages by label while the item is known by its command, so the
    // language table is searched for the label.
    if (name.size() >= 9 && starts_with(name, "IDM_LANG_") && !settings.excluded.empty()) {
      for (const Language& language : languages_table())
        if (language.command == name) {
          if (std::find(settings.excluded.begin(), settings.excluded.end(), language.label) != settings.excluded.end())
            return false;
          break;
        }
    }
    std::string label;
    if (caller_label) {
      // A label from the user or the caller is shown as written, so "R&D" is sent as "R&&D". In a
      // label from the table a single "&" keeps its meaning as the mnemonic.
      label = literal_label(*caller_label);
    } else {
      label = command->label(settings.spanish);
      if (name == "IDM_ABOUT" || name == "IDM_UPDATE_ZID") label = with_product_name(label);
    }
    std::vector<ShortcutCode> keys = command_keys(state_.settings_lookup, name);
    // The first key is sent as the item's key, or 0 without one. The text beside it is made apart
    // and is empty when hints are off or can list several keys for Undo and Redo.
    send(kMenuItem, command->num, label, keys.empty() ? 0 : keys.front(), shortcut_text(state_, name, layout_),
         item_state(context_, name));
    return true;
  }

 private:
  static std::optional<size_t> native_plugin_slot(std::string_view english) {
    if (english == "MIME Tools") return 0;
    if (english == "Converter") return 1;
    if (english == "ZidExport") return 2;
    return std::nullopt;
  }

  void append_plugin_dll_menus() {
    // Plug-in DLLs never load on this platform: no slot has a menu of its own.
  }

  void append_recent_files() {
    const RecentFiles& list = state_.recent_files;
    // The number sent is the id stored with the file, not its place in the list, while the text is
    // made from the place.
    for (size_t i = 0; i < list.size(); ++i)
      send(kMenuItem, static_cast<uint32_t>(list[i].id),
           recent_files_menu_items(i, display_path(list[i].path), state_.settings.recent_length), 0, {}, kItemEnabled);
  }

  void append_recent_block() {
    const bool spanish = state_.settings.spanish;
    // Kept as one step because the two layouts differ in order: in a submenu the commands come
    // above the files, in the File menu itself below them.
    auto commands = [this] {
      append_menu_item("IDM_FILE_RESTORELASTCLOSEDFILE");
      append_menu_item("IDM_OPEN_ALL_RECENT_FILE");
      append_menu_item("IDM_CLEAN_RECENT_FILE_LIST");
    };
    if (state_.settings.recent_submenu) {
      send(kMenuOpen, 0, spanish ? "Archivos &recientes" : "&Recent Files");
      commands();
      send(kMenuSeparator);
      append_recent_files();
      send(kMenuClose);
    } else {
      append_recent_files();
      send(kMenuSeparator);
      commands();
    }
  }

  void append_window_list(bool drop_down) {
    const Pane& pane = state_.panes[state_.active_pane];
    if (pane.active >= pane.tabs.size()) internal_error("active tab");
    // The two lists have caps of their own, so a tab can be in one and past the end of the other.
    // refresh_menu_item_states tests both caps for that reason.
    const size_t limit = std::min(pane.tabs.size(), drop_down ? kDropDownListMax : kWindowListMax);
    for (size_t i = 0; i < limit; ++i) {
      auto found = state_.documents.find(pane.tabs[i].document);
      if (found == state_.documents.end()) internal_error("active tab");
      const std::string name = literal_label(found->second.name);
      // The active tab alone is checked. When only the tab changes, refresh_menu_item_states moves
      // this mark without a rebuild.
      const ItemState item = i == pane.active ? kItemEnabled | kItemChecked : kItemEnabled;
      if (drop_down) {
        send(kMenuDropDownItem, kDropDownListFirst + static_cast<uint32_t>(i), "&" + name, 0, {}, item);
      } else {
        const std::string number = std::to_string(i + 1);
        // The first nine entries can be picked by their digit: tab 0 gives "&1: a.txt", tab 9
        // gives "10: b.txt" without a mnemonic, since its first digit is taken.
        send(kMenuItem, kWindowListFirst + static_cast<uint32_t>(i), (i < 9 ? "&" : "") + number + ": " + name, 0,
             {}, item);
      }
    }
  }

  void append_user_languages() {
    const auto& languages = state_.user_languages.languages;
    for (size_t i = 0; i < languages.size(); ++i) {
      const Language& language = languages[i].language;
      // A saved copy of a preinstalled Markdown language answers to that
      // language's own item.
      if (!language.command.empty()) continue;
      const bool shown = context_.document->language == language.name;
      // The number counts from the place in the full list, passed-over languages included. If
      // entry 0 is a preinstalled copy, entry 1 still gets kUserLanguageFirst + 1, so the number
      // leads back to the right language.
      send(kMenuItem, kUserLanguageFirst + static_cast<uint32_t>(i), literal_label(language.label), 0, {},
           shown ? kItemEnabled | kItemChecked : kItemEnabled);
    }
  }

  // Macros (page 1) or Run commands (page 2) in their menu order, each folder
  // in a submenu of its own. False when there is none.
  bool append_folder_entries(uint8_t page) {
    Settings& st = state_.settings;
    const ShortcutSettings shortcuts = shortcut_settings(st);
    bool any = false;
    std::string folder;
    // A submenu is opened at each change of folder, so entries of one folder have to follow each
    // other to share a submenu.
    for (const MacroRunEntry& entry : macro_and_run_entries(shortcuts, page)) {
      if (entry.target.kind == RowTarget::Kind::Command &&
          (entry.target.id == "RUN_WIKI" || entry.target.id == "RUN_SELECTED"))
        continue;
      // Tested after the two names above are passed over, so a folder that holds nothing else
      // opens no empty submenu.
      if (entry.folder != folder) {
        if (!folder.empty()) send(kMenuClose);
        folder = entry.folder;
        if (!folder.empty()) send(kMenuOpen, 0, literal_label(folder));
      }
      if (entry.target.kind == RowTarget::Kind::Command) {
        // The call stands left of the || so that it runs even when an item was appended before. An
        // item that stays hidden does not count as one.
        any = append_menu_item(entry.target.id) || any;
        continue;
      }
      const bool macro = entry.target.kind == RowTarget::Kind::Macro;
      std::string text;
      if (st.bars.shortcut_hints && entry.key != 0) text = shortcut_menu_texts({entry.key}, 1, &layout_).front();
      const uint32_t first = macro ? kFirstMacroId : kFirstUserCommandId;
      // Saved macros cannot run while one is being recorded. Run commands need a registered
      // runner, so they stay greyed until there is one.
      const bool runnable = macro ? !state_.macro.recording : user_command_runner() != nullptr;
      const ItemState item = runnable ? kItemEnabled : 0;
      send(kMenuItem, first + static_cast<uint32_t>(entry.target.number), literal_label(entry.label), entry.key, text,
           item);
      any = true;
    }
    if (!folder.empty()) send(kMenuClose);
    // False makes build drop the separator that would follow the list.
    return any;
  }

  AppState& state_;
  ItemContext context_;
  KeyChoices layout_;
};

}  // namespace

// Gives the table's rows with the language section rebuilt from the settings. The pointers lead
// into the commands catalogue, so the rows must not be changed or freed through them. Separators,
// titles and closing rows are included, and the caller tells them apart.
std::vector<const MenuRow*> language_menu_items(const Settings& settings) {
  const Catalogue& catalogue = commands_catalogue();
  const std::vector<MenuRow>& menu = catalogue.menu;
  std::vector<const MenuRow*> out;
  const bool compact = settings.bars.compact_languages, hide_user = settings.bars.hide_user_language;
  auto rows = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) out.push_back(&menu[i]);
  };
  auto language_menu = std::find_if(menu.begin(), menu.end(), [](const MenuRow& r) { return r.opens() && r.en == "&Language"; });
  // The search starts at the Language menu. If either row is missing, user is the end of the table
  // and the menu is returned as it stands.
  auto user = std::find_if(language_menu, menu.end(), [](const MenuRow& r) { return r.first == "IDM_LANG_USER"; });
  // The compact menu with nothing excluded or hidden is the table itself, so no filtering is
  // needed.
  if ((compact && settings.excluded.empty() && !hide_user) || user == menu.end()) {
    rows(0, menu.size());
    return out;
  }
  const size_t l = static_cast<size_t>(language_menu - menu.begin()), u = static_cast<size_t>(user - menu.begin());
  // The settings hold labels and the rows hold command names, so the excluded languages are
  // translated once before the rows are walked.
  std::set<std::string, std::less<>> excluded;
  for (const Language& language : languages_table())
    if (std::find(settings.excluded.begin(), settings.excluded.end(), language.label) != settings.excluded.end())
      excluded.insert(language.command);

  rows(0, l + 1);
  std::vector<const MenuRow*> section;
  if (compact) {
    // The section reaches from the row after the menu's title up to and including IDM_LANG_USER.
    // The flat list takes the place of exactly these rows, which is why the rest goes on at u + 1
    // in both cases.
    for (size_t i = l + 1; i <= u; ++i) section.push_back(&menu[i]);
  } else {
    for (const MenuRow& row : catalogue.flat_languages) section.push_back(&row);
  }
  // When the user language submenu is hidden in the compact menu, the Markdown rows are lifted out
  // and put in front of it. They are passed over at their old place below, so they do not show
  // twice.
  const bool both = compact && hide_user;
  auto markdown = [](const MenuRow& row) { return row.first.size() >= 17 && starts_with(row.first, "IDM_LANG_MARKDOWN"); };
  size_t group_start = 0;
  for (const MenuRow* row : section) {
    if (row->opens()) {
      if (both && row->en == "User Defined Language")
        for (const MenuRow* other : section)
          if (markdown(*other)) out.push_back(other);
      out.push_back(row);
      // Remembers where the submenu's title went, so that its closing row can tell whether
      // anything was added since.
      group_start = out.size() - 1;
    } else if (row->closes()) {
      // If the title is still the last row, the filter left nothing in the group and the title is
      // taken out again without a closing row. The opens test is needed because after such a
      // removal another row can come to stand at the old index.
      if (out.size() - 1 == group_start && out.back()->opens()) out.pop_back();
      else out.push_back(row);
    } else if ((hide_user && row->first == "IDM_LANG_USER") || (both && markdown(*row)) ||
               excluded.count(row->first)) {
      continue;
    } else {
      out.push_back(row);
    }
  }
  rows(u + 1, menu.size());
  return out;
}

void refresh_menus(AppState& state) {
  if (state.documents.empty()) return;
  // The new bar brings its states along with its items, so the cache no longer describes what the
  // host shows. Emptying it makes the next refresh send them all once.
  state.menu_states.clear();
  MenuWalk(state).build();
}

bool append_menu_item(AppState& state, std::string_view name, const std::string* label) {
  // Takes a new snapshot of the view and the layout for this one item and sends into the menu
  // being built, so the caller must have started one.
  return MenuWalk(state).append_menu_item(name, label);
}

// Asks the two questions itself instead of taking a whole item_context, which would also look at
// the other documents.
bool caret_on_link(const AppState& state) {
  const uint32_t view = state.active_pane;
  const intptr_t caret = host::editor_message(view, kSciGetCurrentPos, 0, 0);
  return host::editor_message(view, kSciIndicatorValueAt, kLinkIndicator, caret) != 0;
}

ItemState menu_item_state(const AppState& state, std::string_view name) { return item_state(item_context(state), name); }

namespace {

// Sends the states that differ from the cached ones: of the items refreshed
// eagerly, or of those taken when a menu opens.
void send_menu_item_states(AppState& state, bool when_shown) {
  const ItemContext context = item_context(state);
  for (const Command& command : commands_catalogue().commands) {
    // The first entry of the window list is left out because append_window_list and the mark step
    // of refresh_menu_item_states keep its state. Sending a state from here would overwrite that.
    if (starts_with(command.id, "SCI_") || command.num == kWindowListFirst) continue;
    if (state_taken_when_shown(command.id) != when_shown) continue;
    const ItemState item = item_state(context, command.id);
    // A number not yet in the cache is added and sent. One that is there with the same state is
    // skipped, so an unchanged refresh makes no host call for it.
    auto [it, added] = state.menu_states.try_emplace(command.num, item);
    if (!added && it->second == item) continue;
    it->second = item;
    host::set_menu_item_state(command.num, item);
  }
}

}  // namespace

namespace {

// Whether the active pane's tabs no longer match the window lists as built:
// a tab opened, closed, moved or renamed.
bool window_list_changed(const AppState& state) {
  // Compares in tab order, so two tabs that changed places count as a change, while a tab past the
  // cap does not.
  const Pane& pane = state.panes[state.active_pane];
  const size_t count = std::min(pane.tabs.size(), kDropDownListMax);
  if (count != state.menu_window_names.size()) return true;
  for (size_t i = 0; i < count; ++i) {
    auto found = state.documents.find(pane.tabs[i].document);
    if (found == state.documents.end() || found->second.name != state.menu_window_names[i]) return true;
  }
  return false;
}

// Whether another program opens the active file, asked once per file; the
// answer comes on a later tick (collect_default_viewer_check).
void ask_default_viewer(AppState& state) {
  // Until the first call of collect_default_viewer_check allows it, no tab is taken and nothing is
  // asked.
  const Tab* tab = state.default_viewer_may_ask ? active_tab_of(state) : nullptr;
  if (!tab) return;
  auto found = state.documents.find(tab->document);
  const std::string path = found == state.documents.end() ? std::string() : found->second.path;
  // Refreshes come often, so a path is not asked about again when its answer is stored or when it
  // was the last one asked.
  if (path.empty() || (state.default_viewer && state.default_viewer->first == path) ||
      state.default_viewer_asked == path)
    return;
  // Noted before the check starts, because collect_default_viewer_check pairs the answer with this
  // path. The worker gets a copy of its own, so it does not read the state from another thread.
  state.default_viewer_asked = path;
  (void)state.default_viewer_check.start(
      "pellucor-viewer", [path](const WorkerControl&) { return host::has_other_default_viewer(path.c_str()); },
      Text{"La consulta del programa predeterminado se interrumpió.", "The default program query stopped."});
}

}  // namespace

// Takes the cheapest step that is enough: a rebuild when the pane or the recent files changed, two
// marks when only the tab did, and after that the item states that differ from the cache.
void refresh_menu_item_states(AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size() || state.documents.empty()) return;
  // A change of the window lists alone waits for the tick
  // (refresh_stale_window_lists): a rebuild lists every tab, and opening or
  // closing many files one after the other would rebuild at every file. The
  // recent files are in the File menu from the end of the event that closed
  // or opened them (once per event, however many).
  if (state.active_pane != state.menu_pane || state.recent_generation != state.menu_recent_generation) {
    refresh_menus(state);
  } else if (pane.active != state.menu_tab) {
    auto mark = [](size_t tab, ItemState item) {
      // A tab past a list's cap has no item there, and its number would fall outside that list's
      // range. Each list is therefore tested by itself.
      if (tab < kWindowListMax) host::set_menu_item_state(kWindowListFirst + static_cast<uint32_t>(tab), item);
      if (tab < kDropDownListMax) host::set_menu_item_state(kDropDownListFirst + static_cast<uint32_t>(tab), item);
    };
    // Needs the tab noted at the last build or refresh. Going from tab 2 to tab 5 clears the mark
    // of 2, sets that of 5 and then notes 5 for the next time.
    mark(state.menu_tab, kItemEnabled);
    mark(pane.active, kItemEnabled | kItemChecked);
    state.menu_tab = pane.active;
  }
  ask_default_viewer(state);
  send_menu_item_states(state, false);
}

// A document renamed or a tab opened, closed or moved within the pane is caught up with here. The
// rebuild stores the new names, so the next call finds nothing to do.
void refresh_stale_window_lists(AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size() || state.documents.empty() || !window_list_changed(state)) return;
  refresh_menus(state);
}

void refresh_shown_menu_states(AppState& state) {
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active >= pane.tabs.size() || state.documents.empty()) return;
  // Takes its own snapshot, so the brace items reflect the caret as it is when the menu opens.
  send_menu_item_states(state, true);
}

void collect_default_viewer_check(AppState& state) {
  // The first call only opens the way for asking and puts the first question. Later calls collect
  // answers.
  if (!state.default_viewer_may_ask) {
    state.default_viewer_may_ask = true;
    ask_default_viewer(state);
    return;
  }
  auto answer = state.default_viewer_check.poll();
  // The outer test means no answer has come yet and the inner one that the check failed. In both
  // cases the stored answer stays as it is.
  if (!answer || !*answer) return;
  state.default_viewer = std::make_pair(state.default_viewer_asked, **answer);
  // Without this the item for the default program would wait for some other event to show its new
  // state.
  refresh_menu_item_states(state);
}

void show_splitter_menu(const AppState& state) {
  // The splitter menu is for two panes in use, so it does not open while the second one is empty.
  if (state.distraction_free || state.panes[1].tabs.empty()) return;
  const bool spanish = state.settings.spanish;
  send(kMenuPopup);
  send(kMenuItem, 2001, spanish ? "Girar a la derecha" : "Rotate to right", 0, {}, kItemEnabled);
  send(kMenuItem, 2000, spanish ? "Girar a la izquierda" : "Rotate to left", 0, {}, kItemEnabled);
  send(kMenuShowPopup);
}

// Shows a ready list of items in the given order, with id 0 as a separator. The texts go out
// without literal_label, so a caller must double an "&" that is to be seen. The state comes from
// the item's own flags and not from item_state.
void show_popup_menu(const std::vector<PopupItem>& items, bool spanish) {
  send(kMenuPopup);
  for (const PopupItem& item : items) {
    if (item.id == 0) send(kMenuSeparator);
    else
      send(kMenuItem, item.id, spanish ? item.es : item.en, 0, item.shortcut,
           (item.enabled ? kItemEnabled : 0) | (item.checked ? kItemChecked : 0));
  }
  send(kMenuShowPopup);
}

}  // namespace pellucor
