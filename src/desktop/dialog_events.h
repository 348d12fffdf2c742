// The one table of dialog and panel event handlers, by dialog kind. Each
// dialog or panel registers the handler of its control events (event kind 10:
// a click, a choice, Enter) beside its own code; the dispatcher finds it here
// and nowhere else.
//
// An event for a kind with no handler is an internal fault: it is reported on
// the standard error stream and nothing else happens, so that the user keeps
// the window and the unsaved text.
//
// The handlers register on the first use of the table
// (register_core_dialog_events, in program/dialog_event_list.cpp).
#pragma once

#include <cstdint>
#include <memory>

namespace pellucor {

struct AppState;

// Handles an event of `control` in the dialog that registered it.
using DialogEventHandler = void (*)(AppState& state, int32_t control);

// The same for a dialog that also takes the events of another one (the
// colour dialog's, which go to the dialog that opened it): `dialog` is the
// kind the event came from.
using LentDialogEventHandler = void (*)(AppState& state, int32_t dialog, int32_t control);

// Registers the handler of the dialog kind; registering a kind again replaces
// its handler.
void register_dialog_events(int32_t kind, DialogEventHandler handler);
void register_dialog_events(int32_t kind, LentDialogEventHandler handler);

// Removes a kind's handler: for a build or a test that takes a dialog out.
void unregister_dialog_events(int32_t kind);

bool dialog_has_event_handler(int32_t kind);

// Event kind 10 of the window layer: runs the handler of `dialog` with
// `control`, or reports that the kind has none. Values outside the range of
// dialog kinds and control ids are reported the same way.
void run_dialog_event(AppState& state, intptr_t dialog, intptr_t control);

// Runs the handler of `owner` for an event of the dialog `kind`, which lends
// its events to `owner`; a missing handler is reported.
void run_dialog_event_for(AppState& state, int32_t owner, int32_t kind, int32_t control);

// Registers the handlers of every dialog and panel of the program.
void register_core_dialog_events();

// Keeps a copy of the table and puts it back when it ends: a run of several
// tests in one process leaves the table of each test as the one before found it.
class DialogEventRegistryScope {
 public:
  DialogEventRegistryScope();
  ~DialogEventRegistryScope();
  DialogEventRegistryScope(const DialogEventRegistryScope&) = delete;
  DialogEventRegistryScope& operator=(const DialogEventRegistryScope&) = delete;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace pellucor
