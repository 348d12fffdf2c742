// The event dispatcher: every event of the window layer ends here. An event is
// a kind (1 to 47), two integers a and b and a UTF-8 text; the result tells
// the window layer whether the event was taken (for key presses: whether the
// key is swallowed).
#pragma once

#include <cstdint>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

// Event kinds raised by the window layer.
enum EventKind : uint32_t {
  kEventCommand = 1,        // command id
  kEventKey = 2,            // shortcut code, dialog kind holding the focus
  kEventTabClick = 3,       // pane, tab
  kEventTabClose = 4,       // pane, tab
  kEventViewFocus = 5,      // pane
  kEventUiRefresh = 6,      // active view
  kEventMarginClick = 7,    // pane, position
  kEventCharAdded = 8,      // pane, character
  kEventClose = 9,
  kEventDialogAction = 10,  // dialog kind, control id or coded value
  kEventPanelAction = 11,   // action, item or -1
  kEventOpenPath = 12,      // text: a path
  kEventTick = 13,
  kEventTabMenu = 14,       // pane, tab
  kEventStatusClick = 15,   // status-bar part, 1 right button / 0 double click
  kEventMapClick = 16,
  kEventTabMoved = 17,      // from, to
  kEventDialogClosed = 18,  // dialog kind
  kEventMacroRecord = 19,   // pane, editor message; text for SCI_REPLACESEL
  kEventTabBarDoubleClick = 21,  // pane
  kEventViewMenu = 22,      // pane
  kEventTabPin = 23,        // pane, tab
  kEventMenuBarKey = 24,
  kEventCallTipClick = 25,  // pane, 1 up / 2 down
  kEventDoubleClick = 26,   // pane, position
  kEventRestore = 27,
  kEventFunctionList = 28,  // action, item; text for action 4
  kEventCtrlDoubleClick = 29,  // pane, position
  kEventResults = 30,       // action, position or item
  kEventFindProgress = 31,
  kEventSwitcher = 32,      // action, value
  kEventTabHover = 33,      // pane or -1, tab or -1
  kEventFolderResult = 34,
  kEventDrop = 35,          // file index, file count; text: the path
  kEventDocumentList = 36,  // action, value
  kEventTabWheel = 37,      // pane, step
  kEventDialogList = 38,    // dialog kind, list action
  kEventSplitterMenu = 39,
  kEventLayoutChanged = 40,
  kEventToolbarMenu = 41,   // first hidden button or -1
  kEventEditEnded = 43,     // item id, 0 cancel / 1 accept / 2 focus lost; text
  kEventPanelPage = 44,     // page command id, 0 click / 1 close / 2 Enter
  kEventMenuShow = 45,      // a menu of the bar is about to open
  kEventLinkNotOpened = 46, // the desktop's opener ended without opening: its status or -1; 0 a web link, 1 a folder
  kEventTyping = 47,        // pane, bytes a key is about to type; 2 when it must type nothing
  kEventLast = 47,
};

// Dialog kinds the dispatcher knows by number.
inline constexpr intptr_t kDialogFind = 1;
inline constexpr intptr_t kDialogIncrementalSearch = 15;
// Not a dialog: a key press (kind 2) in a list of a side zone, a part of the
// main window other than the editors.
inline constexpr intptr_t kKeyInSideList = -1;

// The most files one drop may hold.
inline constexpr intptr_t kMaxDroppedFiles = 100000;

// Runs the event's handler, then the quit that the handler asked for
// (AppState::quit_requested) when there is one.
intptr_t handle_event(AppState& state, uint32_t kind, intptr_t a, intptr_t b, const std::string& text);

// A key press (kind 2), without the switcher and preview steps: the code is
// looked up in the shortcut tables and its command runs by name. From the
// incremental search bar and a side zone's list, which are parts of the main
// window, the window's commands run too, but for the editor's own keys
// (the SCI_ commands), which stay with the control.
intptr_t handle_key_press(AppState& state, uint16_t code, intptr_t dialog);

// The command a shortcut runs in a right-to-left document: the horizontal
// caret commands change direction; every other name is unchanged.
std::string right_to_left_command(const std::string& name);

}  // namespace pellucor
