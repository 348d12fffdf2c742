// Macros from the editor and back: the editor's macro-record notifications
// become steps of the recorded macro, and a list of steps (the recorded macro
// or a saved one) plays on the active view, once, a number of times or until
// the end of the document, as one undo action.
//
// The player reaches the view through MacroView, so that its steps can be
// followed on any view; play_on_active_view plays them on the active pane's
// editor view.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/macros.h"
#include "src/result.h"

namespace pellucor {

struct AppState;

// One macro-record notification of the editor from the view of pane 0 or 1:
// `message` is the editor message, `text` its text for SCI_REPLACESEL (2170).
// Only the active pane's notifications are recorded, and only while
// recording; typed line ends become one "SCI_NEWLINE" step however the editor
// reports them (CR and LF one by one, or CR LF at once).
void record_macro_step(AppState& state, uint32_t pane, uint32_t message, std::string_view text);

// Plays one Find step: a fresh find state and search options from the plan,
// the action run through the Find dialog's actions, then the window's own
// find state, options, wrap and purge put back as they were. With the plan's
// In selection and an empty selection nothing is done. The error text of the
// action, if any.
Status play_find_step(AppState& state, const Plan& plan);

// The active view as the player sees it.
class MacroView {
 public:
  virtual ~MacroView() = default;
  virtual bool read_only() = 0;
  virtual uint64_t caret() = 0;
  virtual uint64_t length() = 0;
  virtual void replace_selection(std::string_view text) = 0;
  virtual void begin_undo_action() = 0;
  virtual void end_undo_action() = 0;
  virtual void scroll_caret() = 0;
  virtual Status find(AppState& state, const Plan& plan) { return play_find_step(state, plan); }
};

inline constexpr uint64_t kMacroRunLimit = 1000000;      // runs until the end of the file; steps in all
inline constexpr uint64_t kMacroGrowthLimit = 134217728;  // bytes the document may grow by (128 MiB)

// Plays the steps `count` times, or with `until_end` until the caret reaches
// the end of the document or stops getting nearer to it. Nothing while
// recording, for no steps or on a read-only view; a list holding a step that
// a macro may not hold plays nothing and says so. Text steps replace the
// selection, Command steps run through run_command, Find steps through the
// view's find (play_find_step). The limits of steps and growth, and a failing Find step,
// end the playback; what was done stays, one undo action.
void play_macro_steps(AppState& state, MacroView& view, std::vector<Step> steps, uint64_t count, bool until_end);

// play_macro_steps on the active pane's editor view (macro_view.cpp).
void play_on_active_view(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end);

// Plays the steps on the active pane's editor view.
void play_macro(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end);

// The saved macro of a menu number (25000 and up) played once; a number that
// names no saved macro plays nothing.
void run_saved_macro(AppState& state, uint32_t id);

}  // namespace pellucor
