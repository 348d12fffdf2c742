// The Find dialog, its actions and the find commands on the recording fake
// of the window layer, over the text of the real editor view of the tab.
#include "src/desktop/search/find.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/fake_host.h"
#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/window/dialog_controls.h"
#include "src/desktop/dispatcher.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/run_command.h"
#include "tests/support/views.h"
#include "engine/src/editing.h"
#include "engine/src/marks.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"

namespace pellucor {
namespace {

// Pane 0's editor view, where the tab of every test shows its document.
ViewId tab_view() { return pane_view(0); }

// The document as the tests set and read it, on that view.
struct TabDocument {
  // Returns a copy by value, so a text read before an action stays as it was when the view changes
  // afterwards.
  std::string text() const { return std::string(view_text(tab_view())); }
  size_t anchor() const { return static_cast<size_t>(get_anchor(tab_view())); }
  size_t caret() const { return static_cast<size_t>(get_current_pos(tab_view())); }
  void place(size_t anchor, size_t caret) const {
    set_sel(tab_view(), static_cast<Position>(anchor), static_cast<Position>(caret));
  }
  // A new text: no undo history, marks or bookmarks, writable; the selection as given.
  void load(std::string_view text, size_t anchor, size_t caret) const {
    // A case may have left the view read-only, as the read-only row of the Replace test does, so
    // the flag is cleared before the new text goes in.
    pellucor::set_read_only(tab_view(), false);
    load_text(tab_view(), text);
    marker_delete_all(tab_view());
    // Placed last because the offsets count in the new text, not in the one it replaces.
    place(anchor, caret);
  }
  void set_read_only(bool read_only) const { pellucor::set_read_only(tab_view(), read_only); }
  std::set<size_t> bookmarks() const {
    // The lines count from zero, and the set makes the comparison independent of the order in
    // which they are collected.
    const std::vector<size_t> lines = collect_marked_lines(tab_view());
    return {lines.begin(), lines.end()};
  }
  // The undo steps in the history, counted by undoing them all and redoing them.
  int undo_steps() const {
    int steps = 0;
    // Undoing to the end counts the steps but leaves the oldest text in the view. The second loop
    // redoes exactly as many, so a test still finds the edited text afterwards.
    for (; can_undo(tab_view()); ++steps) send_raw_message(tab_view(), kSciUndo, 0, 0);
    for (int i = 0; i < steps; ++i) send_raw_message(tab_view(), kSciRedo, 0, 0);
    return steps;
  }
  static constexpr uint32_t kSciUndo = 2176;
  static constexpr uint32_t kSciRedo = 2011;
};
// Holds no data of its own: its methods act on the view of pane 0, so this one constant serves
// both fixtures below.
const TabDocument document;

// The Find, Replace, Find in Files and Mark tabs are one dialog of this kind, so the helpers below
// work whichever tab is open.
constexpr int32_t kDialog = kFindDialogKind;

// Drives the code the way the window layer does, with run_command for menu commands and
// handle_event for clicks and keys, and reads the outcome from the fake dialogs, the view and the
// state. Tests that loop over a table call reset() for each row when one row must not see what the
// row before left behind.
class Find : public ::testing::Test {
 protected:
  void SetUp() override {
    Document d;
    d.id = 1;
    state.documents[1] = d;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    // The document and its tab are entered first, because this helper gets nothing but the state
    // to work from.
    pellucor::testing::open_records_on_views(state);
    reset();
  }
  // A fresh window layer, document, find state and settings.
  void reset() {
    // The fakes are reached through global functions and outlive a test, so leftover dialogs,
    // clipboard text or queued answers would otherwise show up in the next one.
    host::reset_fake_host();
    host::fake_views() = {};
    host::fake_dialogs() = {};
    host::fake_clipboard().reset();
    host::fake_file_dialogs() = {};
    document.load("", 0, 0);
    // Drops the find text, the last query and the In selection range together. A last query left
    // over would give the repeat commands something to search for.
    state.find = {};
    state.settings = Settings{};
    state.settings.spanish = false;
    // This flag lies outside both the find state and the settings, so the assignments above do not
    // touch it.
    state.goto_offset_mode = false;
  }
  void load(std::string_view text, size_t anchor, size_t caret) { document.load(text, anchor, caret); }
  // Opens the dialog on the tab's command and types the find text.
  void open(const char* command, const std::string& find_text) {
    // The command goes first because it builds the dialog and may fill the find field from the
    // selection or the word at the caret. Typing afterwards overrides that text.
    run_command(state, command);
    host::set_control_value(kDialog, 1, find_text.c_str());
  }
  // Changes the control without reporting an event, so the program takes notice of the value when
  // a later click is handled.
  void set(int32_t id, const std::string& value) { host::set_control_value(kDialog, id, value.c_str()); }
  // A click as the window layer reports it.
  void click(int32_t id) {
    // The press changes the control in the fake first, for instance ticking a box, and the event
    // follows, so the handler already reads the new state.
    host::fake_dialogs().press(kDialog, id);
    handle_event(state, 10, kDialog, id, "");
  }
  std::string value(int32_t id) {
    const std::string* v = host::fake_dialogs().value(kDialog, id);
    // The marker tells a control that the tab does not have from one whose text is empty.
    return v ? *v : "<none>";
  }
  // Indexing adds a blank entry for an id that is not there, so ask this only about controls the
  // open tab has. To test for presence, use value() or count().
  bool enabled(int32_t id) { return host::fake_dialogs().dialogs[kDialog].controls[id].enabled; }
  // Gives the lower offset first, whichever end the caret is on, so a test of the direction has to
  // ask for the anchor itself. minmax returns references to the two temporaries here. The return
  // type copies them in the same statement, which an auto result would not do.
  std::pair<size_t, size_t> selection() { return std::minmax(document.anchor(), document.caret()); }
  std::string status_line() { return value(50); }

  AppState state;
};

TEST_F(Find, FindNextAndPreviousStepThroughTheMatchesAndWrap) {
  struct Case {
    const char* name;
    size_t anchor, caret;
    bool backward, wrap;
    int32_t button;
    std::pair<size_t, size_t> expected;
    const char* message;
  };
  // The text has matches at 0 to 3 and 4 to 7 and is 8 bytes long. A forward search starts behind
  // the selection: with 0 to 3 selected it finds 4 to 7, and with 4 to 7 selected it finds nothing
  // more and wraps or reports. Button 11 searches once against the direction that is set.
  const Case cases[] = {
      {"from the start", 0, 0, false, true, 10, {0, 3}, ""},
      {"past the selected match", 0, 3, false, true, 10, {4, 7}, ""},
      {"wraps to the first", 4, 7, false, true, 10, {0, 3}, ""},
      {"no wrap at the end", 4, 7, false, false, 10, {4, 7}, "Not found \u00ABabc\u00BB."},
      {"backward from the end", 8, 8, true, true, 10, {4, 7}, ""},
      {"backward wraps to the last", 0, 3, true, true, 10, {4, 7}, ""},
      {"backward without wrap at the start", 0, 3, true, false, 10, {0, 3}, "Not found \u00ABabc\u00BB."},
      {"the other direction", 4, 7, false, true, 11, {0, 3}, ""},
  };
  state.settings.find.fill_caret = false;
  // There is no reset between these rows, so the history and the beep counter carry over from one
  // to the next.
  for (const Case& c : cases) {
    load("abc abc ", c.anchor, c.caret);
    open("IDM_SEARCH_FIND", "abc");
    set(24, c.backward ? "1" : "0");
    set(22, c.wrap ? "1" : "0");
    // The counter keeps running across the rows, so the check below takes the difference. One beep
    // is expected exactly where a message is.
    const int beeps = host::fake_host().beeps;
    click(c.button);
    EXPECT_EQ(selection(), c.expected) << c.name;
    EXPECT_EQ(status_line(), c.message) << c.name;
    EXPECT_EQ(host::fake_host().beeps - beeps, *c.message ? 1 : 0) << c.name;
  }
  // Eight searches for the same text leave a single entry, so a repeated query is not stored
  // twice.
  EXPECT_EQ(state.settings.find_history, (std::vector<std::string>{"abc"}));
  EXPECT_EQ(state.find.last_query, "abc");
}

TEST_F(Find, CountMarkAndReplaceAllReportTheirScope) {
  struct Case {
    const char* name;
    const char* command;
    int32_t button;
    std::string find, replacement;
    bool wrap, backward, spanish;
    size_t anchor, caret;
    std::string message, text_after;
  };
  // The letters stand at 0, 2 and 4. With 1 to 3 selected and no wrap, backward counts up to the
  // selection end and takes 0 and 2, while forward counts from the selection start and takes 2 and
  // 4. Counting forward from the caret at 3 would give one match, so these rows fix which end is
  // used. Replacing "a a" by "x" leaves " a" behind, because matches do not overlap.
  const Case cases[] = {
      {"count", "IDM_SEARCH_FIND", 12, "a", "", true, false, false, 0, 0, "Count: 3 matches in entire file", "a a a"},
      {"count one, Spanish", "IDM_SEARCH_FIND", 12, "a a a", "", true, false, true, 0, 0,
       "Encontrada 1 coincidencia en todo el archivo.", "a a a"},
      {"count empty", "IDM_SEARCH_FIND", 12, "", "", true, false, false, 0, 0, "Count: 0 matches in entire file",
       "a a a"},
      {"count backward to the selection end", "IDM_SEARCH_FIND", 12, "a", "", false, true, false, 1, 3,
       "Count: 2 matches from start-of-file to caret", "a a a"},
      {"count forward from the selection start", "IDM_SEARCH_FIND", 12, "a", "", false, false, false, 1, 3,
       "Count: 2 matches from caret to end-of-file", "a a a"},
      {"mark", "IDM_SEARCH_MARK", 18, "a", "", true, false, false, 0, 0, "Mark: 3 matches in entire file", "a a a"},
      {"mark, Spanish", "IDM_SEARCH_MARK", 18, "a", "", false, false, true, 0, 0,
       "3 coincidencias desde el cursor hasta el final del archivo.", "a a a"},
      {"replace all", "IDM_SEARCH_REPLACE", 14, "a", "bb", true, false, false, 0, 0,
       "Replace All: 3 occurrences were replaced in entire file", "bb bb bb"},
      {"replace all once, Spanish", "IDM_SEARCH_REPLACE", 14, "a a", "x", true, false, true, 0, 0,
       "1 coincidencia cambiada en todo el archivo.", "x a"},
      {"replace all, extended escapes", "IDM_SEARCH_REPLACE", 14, " ", "\\t", true, false, false, 0, 0,
       "Replace All: 2 occurrences were replaced in entire file", "a\ta\ta"},
  };
  for (const Case& c : cases) {
    // Both the language and the search mode are settings, so without this a Spanish or an extended
    // row would change the rows after it.
    reset();
    state.settings.spanish = c.spanish;
    load("a a a", c.anchor, c.caret);
    open(c.command, c.find);
    set(2, c.replacement);
    set(22, c.wrap ? "1" : "0");
    set(24, c.backward ? "1" : "0");
    // The replacement here is two characters, a backslash and a t. Button 41 switches to extended
    // mode, in which they stand for one tab.
    if (c.replacement == "\\t") click(41);
    click(c.button);
    EXPECT_EQ(status_line(), c.message) << c.name;
    EXPECT_EQ(document.text(), c.text_after) << c.name;
    // Three replacements must come back with a single undo, so one step is expected wherever the
    // text changed. Count and mark must leave the history empty. The helper restores the text, yet
    // the comparison above is made first to look at the direct result.
    EXPECT_EQ(document.undo_steps(), c.text_after == "a a a" ? 0 : 1) << c.name << ": one undo step";
  }
}

TEST_F(Find, MarkAllBookmarksLinesAndClearAllMarksRemovesThem) {
  load("ab\nxx\nab\n", 0, 0);
  open("IDM_SEARCH_MARK", "ab");
  click(28);  // Bookmark line
  click(18);
  // The object reads the marks from the editor view at each call, so the same one also shows the
  // results of the later clicks.
  std::unique_ptr<FindView> view = active_find_view(state);
  EXPECT_EQ(view->indicator_ranges(kSlotMark), (std::vector<std::pair<size_t, size_t>>{{0, 2}, {6, 8}}));
  EXPECT_EQ(document.bookmarks(), (std::set<size_t>{0, 2}));
  // Purge for each search: the old marks go first.
  set(1, "xx");
  click(29);
  click(18);
  EXPECT_EQ(view->indicator_ranges(kSlotMark), (std::vector<std::pair<size_t, size_t>>{{3, 5}}));
  EXPECT_EQ(document.bookmarks(), (std::set<size_t>{1}));
  // One press removes the marks and the bookmarks that marking set along with them.
  click(19);
  EXPECT_TRUE(view->indicator_ranges(kSlotMark).empty());
  EXPECT_TRUE(document.bookmarks().empty());
}

TEST_F(Find, ReplaceReplacesTheSelectedMatchThenFindsTheNext) {
  struct Case {
    const char* name;
    size_t anchor, caret;
    bool stop, read_only;
    std::string text_after;
    std::pair<size_t, size_t> selection_after;
    const char* message;
  };
  // In "ab ab ab" the matches start at 0, 3 and 6. Replacing the first by "xyz" makes the text one
  // byte longer, so the next match moves from 3 to 4 and the selection ends up at 4 to 6. With
  // stop set, the caret waits at 3, right behind the new text. With nothing selected at 2, the
  // button leaves the text alone and selects 3 to 5.
  const Case cases[] = {
      {"selected match replaced, next selected", 0, 2, false, false, "xyz ab ab", {4, 6}, ""},
      {"stop: the caret after the replacement", 0, 2, true, false, "xyz ab ab", {3, 3}, ""},
      {"no match selected: only finds", 2, 2, false, false, "ab ab ab", {3, 5}, ""},
      {"read-only", 0, 2, false, true, "ab ab ab", {0, 2}, "Read-only document."},
  };
  for (const Case& c : cases) {
    reset();
    load("ab ab ab", c.anchor, c.caret);
    // Comes after the load, which makes the view writable again.
    document.set_read_only(c.read_only);
    state.settings.find.fill_selected = false;
    open("IDM_SEARCH_REPLACE", "ab");
    set(2, "xyz");
    set(37, c.stop ? "1" : "0");
    click(13);
    EXPECT_EQ(document.text(), c.text_after) << c.name;
    EXPECT_EQ(selection(), c.selection_after) << c.name;
    EXPECT_EQ(status_line(), c.message) << c.name;
  }
  // The settings are new for each row, so this entry comes from the last one, the read-only row:
  // the replacement text is remembered even when the replacement is refused.
  EXPECT_EQ(state.settings.replace_history, (std::vector<std::string>{"xyz"}));
}

TEST_F(Find, ReplaceAllRefusesReadOnlyAndEmptiedInSelectionIsCleared) {
  load("a a a", 0, 0);
  document.set_read_only(true);
  open("IDM_SEARCH_REPLACE", "a");
  click(14);
  EXPECT_EQ(status_line(), "Replace All: the current document is read-only.");
  EXPECT_EQ(document.text(), "a a a");

  document.set_read_only(false);
  load("xaaay", 1, 4);
  // Closed first, so that the next command opens the dialog anew and looks at the size of the new
  // selection.
  host::close_dialog(kDialog);
  state.settings.find.threshold = 3;  // the three selected characters turn In selection on
  state.settings.find.fill_selected = false;
  open("IDM_SEARCH_REPLACE", "a");
  EXPECT_EQ(value(23), "1");
  click(14);
  // Nothing was typed in the replacement field, so the three letters within 1 to 4 are deleted.
  EXPECT_EQ(document.text(), "xy");
  // The searched range has shrunk to nothing. The box is therefore cleared and disabled as well,
  // or the next search would run in an empty range.
  EXPECT_FALSE(state.find.in_selection.has_value());
  EXPECT_FALSE(enabled(23));
  EXPECT_EQ(value(23), "0");
  // The message still names the scope the replacement ran in, although In selection is already off
  // by the time it is shown.
  EXPECT_EQ(status_line(), "Replace All: 3 occurrences were replaced in selected text");
}

TEST_F(Find, AnEmptyMatchIsShownOnceThenPassed) {
  state.settings.find.fill_caret = false;
  load("ab", 0, 0);
  // The pattern matches zero characters at any position of "ab", since the text has no x.
  open("IDM_SEARCH_FIND", "x*");
  click(42);
  click(10);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 0}));
  EXPECT_EQ(status_line(), "Coincidencia de longitud cero");
  // Searching again from offset 0 would find the same empty match forever. The second press
  // therefore steps one character on and stops at 1.
  click(10);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{1, 1}));
}

TEST_F(Find, RegularExpressionModeClearsWholeWordAndBackward) {
  load("abc", 0, 0);
  open("IDM_SEARCH_FIND", "b");
  set(20, "1");
  set(24, "1");
  // Choosing the mode unticks the two options it excludes and also disables them, so they cannot
  // be ticked again while it is on.
  click(42);
  EXPECT_EQ(value(20), "0");
  EXPECT_EQ(value(24), "0");
  EXPECT_FALSE(enabled(20));
  EXPECT_FALSE(enabled(24));
  EXPECT_TRUE(enabled(25));
  // The mode buttons 40, 41 and 42 exclude each other, so the old one must lose its tick when the
  // new one gets it.
  EXPECT_EQ(value(40), "0");
  EXPECT_EQ(value(42), "1");
  // The click alone stores the mode; no search has run yet.
  EXPECT_EQ(state.settings.search.mode, SearchMode::Regex);
  // With backward regular expressions allowed, Backward direction stays.
  state.settings.find.regex_back = true;
  // Back to normal mode first, so that choosing 42 again is a real change of mode with Backward
  // direction ticked.
  click(40);
  set(24, "1");
  click(42);
  EXPECT_EQ(value(24), "1");
  EXPECT_TRUE(enabled(24));
}

TEST_F(Find, OpeningTakesTheSelectionOrTheWordAtTheCaret) {
  struct Case {
    const char* name;
    std::string text;
    size_t anchor, caret;
    std::string find_after;
    SearchMode mode_after;
    bool in_selection_enabled;
  };
  // The first text is six characters: a, a backslash, b, CR, LF and c. A line break cannot stand
  // in the find field, so it is written as an escape and the mode turns to extended. The backslash
  // that was there is doubled, or it would be read as the start of an escape. The last row shows
  // that a selection too long for the field still counts for In selection.
  const Case cases[] = {
      {"two lines become an extended query", "a\\b\r\nc", 0, 6, "a\\\\b\\r\\nc", SearchMode::Extended, true},
      {"the word at the caret, not for In selection", "one two", 5, 5, "two", SearchMode::Normal, false},
      {"1,024 characters are taken", std::string(1024, 'q'), 0, 1024, std::string(1024, 'q'), SearchMode::Normal,
       true},
      {"1,025 characters are not", std::string(1025, 'q'), 0, 1025, "old", SearchMode::Normal, true},
  };
  for (const Case& c : cases) {
    reset();
    // An old query shows the difference between a selection that was not taken, which keeps it,
    // and one taken as empty text.
    state.find.find_text = "old";
    load(c.text, c.anchor, c.caret);
    run_command(state, "IDM_SEARCH_FIND");
    EXPECT_EQ(state.find.find_text, c.find_after) << c.name;
    EXPECT_EQ(value(1), c.find_after) << c.name;
    EXPECT_EQ(state.settings.search.mode, c.mode_after) << c.name;
    EXPECT_EQ(enabled(23), c.in_selection_enabled) << c.name;
    EXPECT_EQ(host::fake_dialogs().dialogs[kDialog].focus, 1) << c.name;
  }
  // Taking the text must not move the selection; this is the one of the last row.
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 1025}));
}

TEST_F(Find, TabsBuildTheirControlsAndTitles) {
  struct Case {
    const char* command;
    const char* title;
    std::vector<int32_t> present, absent;
    int32_t close_y;
  };
  // The commands run one after the other without closing the dialog, so the absent lists also
  // prove that a change of tab removes the controls of the tab before. Control 2 is there for
  // Replace and Find in Files and gone again for Mark.
  const Case cases[] = {
      {"IDM_SEARCH_FIND", "Find", {1, 10, 12, 15, 16, 22, 23, 24, 36, 39}, {2, 13, 14, 18, 3, 4}, 172},
      {"IDM_SEARCH_REPLACE", "Replace", {1, 2, 10, 13, 14, 33, 34, 37, 48, 49}, {12, 18}, 160},
      {"IDM_SEARCH_FINDINFILES", "Find in Files", {1, 2, 3, 4, 5, 6, 17, 26, 27, 38}, {10, 22, 23, 24}, 91},
      {"IDM_SEARCH_MARK", "Mark", {1, 18, 19, 22, 23, 24, 28, 29, 35}, {2, 10, 36}, 160},
  };
  for (const Case& c : cases) {
    run_command(state, c.command);
    const auto& d = host::fake_dialogs().dialogs[kDialog];
    EXPECT_EQ(d.title, c.title);
    EXPECT_EQ(d.width, 617);
    EXPECT_EQ(d.height, 323);
    for (int32_t id : c.present) EXPECT_TRUE(d.controls.count(id)) << c.title << " " << id;
    for (int32_t id : c.absent) EXPECT_FALSE(d.controls.count(id)) << c.title << " " << id;
    // Uses at(), which throws when the control is missing instead of adding a blank one as
    // indexing would.
    EXPECT_EQ(d.controls.at(99).y, c.close_y) << c.title;
  }
  // The tab buttons switch the tab; the compact toggle rebuilds a small dialog.
  click(100);
  EXPECT_EQ(host::fake_dialogs().dialogs[kDialog].title, "Find");
  EXPECT_EQ(value(100), "1");
  // The compact form hides controls rather than leaving them out, so they are checked by their
  // visible flag and not by their presence.
  click(47);
  EXPECT_EQ(host::fake_dialogs().dialogs[kDialog].height, 117);
  EXPECT_FALSE(host::fake_dialogs().dialogs[kDialog].controls[21].visible);
  EXPECT_TRUE(host::fake_dialogs().dialogs[kDialog].controls[10].visible);
}

TEST_F(Find, SwapButtonAndHistories) {
  load("", 0, 0);
  open("IDM_SEARCH_REPLACE", "find");
  set(2, "replace");
  click(34);
  EXPECT_EQ(value(1), "replace");
  EXPECT_EQ(value(2), "find");
  click(1727);  // copy from Find to Replace
  EXPECT_EQ(value(2), "replace");
  // The swap button takes over the symbol of the action chosen last.
  EXPECT_EQ(value(34), "\u2935");
  set(1, "");
  click(1727);  // an empty find text changes nothing
  EXPECT_EQ(value(2), "replace");

  // A limit of zero switches the find history off: the search for "z" is not recorded, and the
  // stored "x" and "y" are dropped too.
  state.settings.find.history_limits = {10, 10, 0, 10};
  state.settings.find_history = {"x", "y"};
  set(1, "z");
  click(10);
  EXPECT_TRUE(state.settings.find_history.empty());
  std::vector<std::string> history = {"b", "a", "c"};
  // The entry already there moves to the front instead of being added twice, which gives a, b, c.
  // The limit of 2 then cuts off the c.
  push_history(history, "a", 2);
  EXPECT_EQ(history, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Find, TheFolderButtonsFillTheDirectory) {
  state.documents[1].path = "/work/notes/a.txt";
  run_command(state, "IDM_SEARCH_FINDINFILES");
  set(4, "/start");
  // One answer is queued, so the first press below gets a folder and the second finds the queue
  // empty, which the fake reports as cancelled.
  host::fake_file_dialogs().answers.push_back("/chosen/folder");
  click(5);
  ASSERT_EQ(host::fake_file_dialogs().calls.size(), 1u);
  EXPECT_EQ(host::fake_file_dialogs().calls[0].mode, 2);
  EXPECT_EQ(host::fake_file_dialogs().calls[0].title, "Directory");
  // The picker starts in the folder that the field holds at that moment.
  EXPECT_EQ(host::fake_file_dialogs().calls[0].folder, "/start");
  EXPECT_EQ(value(4), "/chosen/folder");
  click(5);  // cancelled: the text stays
  EXPECT_EQ(value(4), "/chosen/folder");
  click(6);
  // Button 6 takes the folder of the active document, which is its path without the file name.
  EXPECT_EQ(value(4), "/work/notes");
}

TEST_F(Find, SearchCommandsRepeatSetAndVolatileSearches) {
  // Nothing to repeat yet.
  load("a.b axb a.b", 0, 0);
  run_command(state, "IDM_SEARCH_FINDNEXT");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 0}));

  // The volatile search takes the selection literally, stores nothing.
  state.settings.search.mode = SearchMode::Regex;
  state.find.find_text = "kept";
  load("a.b axb a.b", 0, 3);
  run_command(state, "IDM_SEARCH_VOLATILE_FINDNEXT");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{8, 11}));
  EXPECT_EQ(state.find.find_text, "kept");
  // Not being stored matters for the repeat commands, which would otherwise go on with the
  // volatile text.
  EXPECT_FALSE(state.find.last_query.has_value());

  // Select and find: the word at the caret becomes the find text.
  state.settings.search.mode = SearchMode::Normal;
  load("one two one", 1, 1);
  run_command(state, "IDM_SEARCH_SETANDFINDNEXT");
  // The caret at 1 lies in the first "one", and the search goes on behind that word instead of
  // finding it again at 0.
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{8, 11}));
  EXPECT_EQ(state.find.find_text, "one");
  EXPECT_EQ(state.find.last_query, "one");
  run_command(state, "IDM_SEARCH_FINDNEXT");
  // Nothing follows the match at 8 to 11, so this wraps to the first one, and the backward step
  // after it wraps to the last again.
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 3}));
  run_command(state, "IDM_SEARCH_FINDPREV");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{8, 11}));

  // Backward regular expressions are refused, in the status bar while the
  // dialog is closed.
  state.settings.search.mode = SearchMode::Regex;
  run_command(state, "IDM_SEARCH_FINDPREV");
  EXPECT_EQ(host::fake_host().status[0], "Backward regular expression search is disabled.");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{8, 11}));
}

TEST_F(Find, TheFindDialogTakesFindNextKeysOnItsFindTab) {
  // Keys are resolved through this map, so it has to be built before the first key event. Event 2
  // carries a key, and the result tells whether the dialog used it: 1 for yes, 0 for no.
  state.settings_lookup = build_settings_lookup(Profile::Windows, {});
  state.settings.find.fill_caret = false;
  load("xx xx", 0, 0);
  open("IDM_SEARCH_FIND", "xx");
  click(10);
  EXPECT_EQ(handle_event(state, 2, 0x72 /* F3 */, kDialog, ""), 1);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{3, 5}));
  EXPECT_EQ(handle_event(state, 2, kShortcutShift | 0x72, kDialog, ""), 1);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 2}));
  run_command(state, "IDM_SEARCH_FINDINFILES");
  // This tab has no find next button, so the key is handed back unused.
  EXPECT_EQ(handle_event(state, 2, 0x72, kDialog, ""), 0);
  // Closing forgets In selection and clears the find highlight.
  state.find.in_selection = std::make_pair(size_t{0}, size_t{1});
  click(99);
  EXPECT_FALSE(host::is_dialog_open(kDialog));
  EXPECT_FALSE(state.find.in_selection.has_value());
}

TEST_F(Find, CopyingStyledTextOrdersAllStylesByPosition) {
  load("xxbxxxxxxxaxx\nline", 0, 0);
  std::unique_ptr<FindView> view = active_find_view(state);
  // The style with the higher number sits earlier in the text, at 2, and style 1 at 10. Going
  // through the styles by number would give a before b.
  view->fill_indicator(2, 2, 3);
  view->fill_indicator(1, 10, 11);
  run_command(state, "IDM_SEARCH_ALLSTYLESTOCLIP");
  EXPECT_EQ(host::fake_clipboard(), "b\r\na\r\n");
  run_command(state, "IDM_SEARCH_STYLE1TOCLIP");
  // A single piece is copied bare. The line ends appear when several pieces have to be kept apart.
  EXPECT_EQ(host::fake_clipboard(), "a");
  // This range runs across the line break at 13, from the x at 12 to the i at 15. Line ends alone
  // could no longer show where a piece stops, so a dashed line goes between the pieces, while the
  // break inside the piece stays a plain LF.
  view->fill_indicator(0, 12, 16);
  view->fill_indicator(0, 0, 1);
  run_command(state, "IDM_SEARCH_MARKEDTOCLIP");
  EXPECT_EQ(host::fake_clipboard(), "x\r\n----\r\nx\nli\r\n");
  // With nothing to copy, the clipboard must keep its content instead of being emptied.
  host::fake_clipboard() = "kept";
  run_command(state, "IDM_SEARCH_STYLE5TOCLIP");  // nothing carries style 5
  EXPECT_EQ(host::fake_clipboard(), "kept");
}

TEST_F(Find, TheIncrementalBarSearchesAsTheTextIsTyped) {
  constexpr int32_t bar = 15;
  // Unlike the helper of the dialog, this one reports the change at once, since the bar searches
  // at every edit of its field.
  auto type = [&](const char* text) {
    host::set_control_value(bar, 1682, text);
    handle_event(state, 10, bar, 1682, "");
  };
  auto bar_click = [&](int32_t id) {
    host::fake_dialogs().press(bar, id);
    handle_event(state, 10, bar, id, "");
  };
  auto status = [&] { return *host::fake_dialogs().value(bar, 1689); };
  // The matches of "ab" are at 0 and 5, and those of "a" at 0, 3 and 5.
  load("ab a ab", 0, 2);
  run_command(state, "IDM_SEARCH_FINDINCREMENT");
  EXPECT_TRUE(host::is_dialog_open(bar));
  EXPECT_EQ(*host::fake_dialogs().value(bar, 1682), "ab");  // the selection
  EXPECT_EQ(status(), "1 / 2");
  type("a");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 1}));
  // Each edit searches from the start of the selection, not from its end. Starting behind the
  // match would jump to 5 as soon as the b is typed.
  type("ab");  // the match grows in place
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 2}));
  bar_click(1684);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{5, 7}));
  EXPECT_EQ(status(), "2 / 2");
  bar_click(1684);  // ">" on the last match wraps to the first
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{0, 2}));
  EXPECT_EQ(handle_event(state, 2, kShortcutShift | 0x72 /* Shift+F3 */, bar, ""), 0);  // no shortcut map yet
  state.settings_lookup = build_settings_lookup(Profile::Windows, {});
  EXPECT_EQ(handle_event(state, 2, kShortcutShift | 0x72, bar, ""), 1);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{5, 7}));
  // The selection collapses to its start at 5, so the next text that can be found is again looked
  // for from there and "a" selects 5 to 6, not the match at 0.
  type("abz");  // not found: the selection collapses, the field is marked
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{5, 5}));
  EXPECT_TRUE(host::fake_dialogs().bar_not_found);
  EXPECT_EQ(status(), "Phrase not found");
  type("a");
  EXPECT_FALSE(host::fake_dialogs().bar_not_found);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{5, 6}));
  // Highlight all searches again without moving; with the caret off a match
  // the count is the total.
  document.place(2, 2);
  bar_click(1690);
  EXPECT_TRUE(state.settings.find.inc_all);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{2, 2}));
  EXPECT_EQ(status(), "3 matches");
  std::unique_ptr<FindView> view = active_find_view(state);
  EXPECT_EQ(view->indicator_ranges(kSlotFindBar), (std::vector<std::pair<size_t, size_t>>{{0, 1}, {3, 4}, {5, 6}}));
  bar_click(1642);
  EXPECT_TRUE(host::fake_dialogs().bar_top);
  EXPECT_EQ(*host::fake_dialogs().value(bar, 1642), "\u02C5");
  // Closing removes the highlights from the text but keeps the typed text in the find state.
  bar_click(2);
  EXPECT_FALSE(host::is_dialog_open(bar));
  EXPECT_TRUE(view->indicator_ranges(kSlotFindBar).empty());
  EXPECT_EQ(state.find.bar_text, "a");
}

TEST_F(Find, TheIncrementalBarStopsCountingAndMarkingAtItsBudget) {
  constexpr int32_t bar = 15;
  auto status = [&] { return *host::fake_dialogs().value(bar, 1689); };
  // More matches than the bar counts: "a" 10,005 times.
  std::string text;
  // Every "a " takes two bytes, so match number n, counted from zero, starts at 2n. That makes
  // 10,005 matches against a budget of 10,000.
  for (int i = 0; i < 10005; ++i) text += "a ";
  load(text, 0, 1);
  state.settings.find.inc_count = true;
  state.settings.find.inc_all = true;
  run_command(state, "IDM_SEARCH_FINDINCREMENT");
  EXPECT_EQ(status(), "1 / 10000+ (count cut short)");
  std::unique_ptr<FindView> view = active_find_view(state);
  EXPECT_EQ(view->indicator_ranges(kSlotFindBar).size(), 10000u);
  // The selection on a match past the budget: only the count, cut short.
  load(text, 20004, 20005);
  // The field still holds "a"; the event alone makes the bar search again in the new text.
  handle_event(state, 10, bar, 1682, "");
  EXPECT_EQ(status(), "10000+ matches (count cut short)");
  // Marking alone says that it stopped.
  host::fake_dialogs().press(bar, 1691);
  handle_event(state, 10, bar, 1691, "");
  EXPECT_EQ(status(), "Only the first 10000 are marked");
  // Within the budget nothing is cut.
  load("a a a", 0, 1);
  // The second press turns the counting back on.
  host::fake_dialogs().press(bar, 1691);
  handle_event(state, 10, bar, 1691, "");
  EXPECT_EQ(status(), "1 / 3");
}

TEST_F(Find, CharactersInRangeAreFoundInTurnAndBadRangesRefused) {
  constexpr int32_t range = 14;
  auto range_click = [&](int32_t id) {
    host::fake_dialogs().press(range, id);
    handle_event(state, 10, range, id, "");
  };
  // The bytes are a at 0, 0x05 at 1, z at 2, a two-byte character at 3 and 4, and 0x07 at 5.
  load("a\x05z\xC3\xA9\x07", 0, 0);
  run_command(state, "IDM_SEARCH_FINDCHARINRANGE");
  EXPECT_EQ(host::fake_dialogs().dialogs[range].title, "Find characters in range");
  EXPECT_EQ(*host::fake_dialogs().value(range, 2901), "1");
  EXPECT_FALSE(host::fake_dialogs().dialogs[range].controls[2904].enabled);
  range_click(2910);  // non-ASCII: the two-byte character whole
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{3, 5}));
  EXPECT_EQ(document.anchor(), 5u);  // the anchor at the end in the search direction
  range_click(2903);
  EXPECT_TRUE(host::fake_dialogs().dialogs[range].controls[2904].enabled);
  host::set_control_value(range, 2904, " 10 ");
  host::set_control_value(range, 2905, "300");
  // Emptied first, so that the box counted below belongs to this press.
  host::fake_host().boxes.clear();
  range_click(2910);
  ASSERT_EQ(host::fake_host().boxes.size(), 1u);
  // The upper bound of 300 does not fit in a byte. The whole entry is refused, no search runs and
  // the selection stays.
  EXPECT_EQ(host::fake_host().boxes[0].text, "Enter a valid range from 0 to 255.");
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{3, 5}));
  host::set_control_value(range, 2904, "+5");
  host::set_control_value(range, 2905, "9");
  // The range is now 5 to 9. Starting from the top, it matches the 0x05 at 1 first and then the
  // 0x07 at 5, passing over the letters and the two high bytes between them.
  document.place(0, 0);
  range_click(2910);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{1, 2}));
  range_click(2910);  // a second press finds the next one
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{5, 6}));
  range_click(2906);  // up
  range_click(2910);
  EXPECT_EQ(selection(), (std::pair<size_t, size_t>{1, 2}));
  // The entry is kept as typed, plus sign included, and not as the number read from it.
  EXPECT_EQ(state.find.char_range.low, "+5");
  range_click(2);
  EXPECT_FALSE(host::is_dialog_open(range));
}

TEST(DialogControls, NumbersAndChecksAreReadFromTheText) {
  struct Case {
    const char* text;
    uint64_t number;
  };
  // A number is an optional plus followed by digits and nothing else; other text counts as 0, even
  // with a blank in front. The largest 64-bit value still passes. One more gives 0 instead of
  // wrapping around or stopping at the maximum.
  const Case cases[] = {{"", 0},     {"+", 0},   {"-", 0},  {"+12", 12}, {" 1", 0},   {"1e3", 0},
                        {"0x10", 0}, {"-5", 0},  {"007", 7}, {"18446744073709551615", UINT64_MAX},
                        {"18446744073709551616", 0}};
  for (const Case& c : cases) EXPECT_EQ(parse_control_number(c.text), c.number) << c.text;
  // This test has no fixture, so it clears the dialogs of earlier tests itself.
  host::fake_dialogs() = {};
  open_dialog(7, "t", 10, 10);
  add_control(7, kTrackBar, 5, {}, "", 1);
  // A history entry with a line break cannot be shown on one line of the list and is left out,
  // while the others keep their order.
  add_history_combo(7, 6, {}, "now", {"a", "two\nlines", "b"});
  EXPECT_TRUE(control_checked(7, 5));  // only the text counts
  EXPECT_FALSE(control_checked(7, 6));
  // There is no control 8, and asking for its text gives an empty string.
  EXPECT_EQ(control_text(7, 8), "");
  EXPECT_EQ(host::fake_dialogs().dialogs[7].controls[6].items, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(control_text(7, 6), "now");
}

}  // namespace
}  // namespace pellucor

namespace pellucor {
namespace {

constexpr int32_t kGoto = 30;

// Sets up the same kind of one-tab state as the Find fixture, for the dialog that goes to a line
// or an offset. Its helpers follow the same order: the fake takes the press first, then the event
// is handled.
class GoTo : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_fake_host();
    host::fake_dialogs() = {};
    Document d;
    d.id = 1;
    state.documents[1] = d;
    state.panes[0].tabs.push_back(Tab{.document = 1});
    pellucor::testing::open_records_on_views(state);
    document.load("", 0, 0);
  }
  std::string value(int32_t id) {
    const std::string* v = host::fake_dialogs().value(kGoto, id);
    return v ? *v : "<none>";
  }
  void click(int32_t id) {
    host::fake_dialogs().press(kGoto, id);
    handle_event(state, 10, kGoto, id, "");
  }

  AppState state;
};

TEST_F(GoTo, GoesToTheLineOrOffsetTyped) {
  struct Case {
    const char* name;
    bool offsets;
    std::string text, entry;
    size_t caret;
    bool closes;
    int beeps;
  };
  const std::string lines = "one\ntwo\nthree";
  const Case cases[] = {
      {"line 0 is the first", false, lines, "0", 0, true, 0},
      {"line 2", false, lines, "2", 4, true, 0},
      {"blanks around the number", false, lines, " 2 ", 4, true, 0},
      {"beyond the last line", false, lines, "99", 8, true, 0},
      {"thirty digits", false, lines, std::string(30, '9'), 8, true, 0},
      {"a plus sign is refused", false, lines, "+2", 0, false, 1},
      {"a blank inside is refused", false, lines, "1 2", 0, false, 1},
      {"empty: nothing moves", false, lines, "", 0, false, 0},
      {"offset inside a two-byte character", true, "a\xC3\xA9z", "2", 3, true, 0},
      {"offset 0", true, "a\xC3\xA9z", "0", 0, true, 0},
      {"offset beyond the end", true, "a\xC3\xA9z", std::string(30, '9'), 4, true, 0},
      {"offset between CR and LF", true, "a\r\nb", "2", 3, true, 0},
  };
  for (const Case& c : cases) {
    // Puts the caret at 0, the place where it must still be after a refused entry.
    document.load(c.text, 0, 0);
    state.goto_offset_mode = c.offsets;
    host::fake_host().beeps = 0;
    run_command(state, "IDM_SEARCH_GOTOLINE");
    host::set_control_value(kGoto, 2001, c.entry.c_str());
    click(1);
    EXPECT_EQ(document.caret(), c.caret) << c.name;
    EXPECT_EQ(host::is_dialog_open(kGoto), !c.closes) << c.name;
    EXPECT_EQ(host::fake_host().beeps, c.beeps) << c.name;
    // Refused entries leave the dialog open, and running the command on an open dialog keeps its
    // old entry, so it is closed between the rows.
    host::close_dialog(kGoto);
  }
}

TEST_F(GoTo, ShowsThePositionAndLimitOfItsModeAndKeepsTheEntry) {
  state.settings.spanish = true;
  // Offset 5 is in the second line. The break at the end starts an empty third line, so the line
  // limit is 3.
  document.load("one\ntwo\n", 5, 5);
  run_command(state, "IDM_SEARCH_GOTOLINE");
  const auto& d = host::fake_dialogs().dialogs[kGoto];
  EXPECT_EQ(d.title, "Ir a una l\u00EDnea...");
  EXPECT_EQ(d.width, 387);
  EXPECT_EQ(d.focus, 2001);
  EXPECT_EQ(value(2007), "1");
  EXPECT_EQ(value(2002), "2");
  EXPECT_EQ(value(2003), "3");
  click(2008);
  EXPECT_TRUE(state.goto_offset_mode);
  EXPECT_EQ(value(2007), "0");
  EXPECT_EQ(value(2002), "5");
  // In offset mode the limit shown is the last byte of the 8-byte text, counted from zero.
  EXPECT_EQ(value(2003), "7");
  // Reopening while open keeps the entry; the mode survives closing.
  host::set_control_value(kGoto, 2001, "12");
  run_command(state, "IDM_SEARCH_GOTOLINE");
  EXPECT_EQ(value(2001), "12");
  click(2);
  EXPECT_FALSE(host::is_dialog_open(kGoto));
  run_command(state, "IDM_SEARCH_GOTOLINE");
  // The entry is gone after closing, while the mode, which is kept in the application state, is
  // shown again.
  EXPECT_EQ(value(2001), "");
  EXPECT_EQ(value(2008), "1");
  document.load("", 0, 0);
  run_command(state, "IDM_SEARCH_GOTOLINE");
  EXPECT_EQ(value(2002), "0");
  // An empty text has no last byte; the limit stays at 0 instead of going below it.
  EXPECT_EQ(value(2003), "0");
}

}  // namespace
}  // namespace pellucor
