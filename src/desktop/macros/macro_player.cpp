// Recording the editor's macro notifications as steps, and playing a list of steps on the
// active view once, a number of times or to the end of the file.
#include "src/desktop/macros/macro_player.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/host.h"
#include "src/commands.h"
#include "src/desktop/app_state.h"
#include "src/desktop/search/find.h"
#include "src/desktop/search/find_view.h"
#include "src/desktop/window/host_calls.h"
#include "src/desktop/run_command.h"

namespace pellucor {
namespace {

constexpr uint32_t kReplaceSel = 2170;  // SCI_REPLACESEL: typed or inserted text
constexpr std::string_view kRepeatLimit =
    "La macro ha alcanzado el límite de repetición. Puede deshacer los cambios.";

uint64_t distance_to_end(MacroView& view) {
  const uint64_t caret = view.caret(), length = view.length();
  return length > caret ? length - caret : 0;
}

// A long playback shows how far it got, in a box whose button stops it:
// from this long after its start, brought up to date this often. Showing it
// lets the window paint, and serve its timers (the snapshot of the unsaved
// texts) and the termination signals, which close the box.
constexpr auto kProgressDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

class PlaybackProgress {
 public:
  PlaybackProgress(AppState& state, MacroView& view, uint64_t runs, bool until_end)
      : state_(state), view_(view), runs_(runs), until_end_(until_end), next_(Clock::now() + kProgressDelay) {}
  ~PlaybackProgress() {
    if (shown_) host::end_work_progress();
  }
  PlaybackProgress(const PlaybackProgress&) = delete;
  PlaybackProgress& operator=(const PlaybackProgress&) = delete;

  // Before each step of run `run` (from 0): false once the person stopped the playback.
  bool carry_on(uint64_t run) {
    const Clock::time_point now = Clock::now();
    if (now < next_) return true;
    next_ = now + kProgressInterval;
    shown_ = true;
    const std::string k = std::to_string(run + 1), n = std::to_string(runs_);
    const Text text = until_end_ ? Text{"Ejecutando la macro hasta el final del archivo: vez " + k + "\u2026",
                                        "Playing the macro to the end of the file: run " + k + "\u2026"}
                                 : Text{"Ejecutando la macro: vez " + k + " de " + n + "\u2026",
                                        "Playing the macro: run " + k + " of " + n + "\u2026"};
    const uint64_t length = view_.length();
    const uint64_t permille = until_end_ ? (length == 0 ? 1000 : view_.caret() * 1000 / length) : run * 1000 / runs_;
    view_.scroll_caret();
    // The steps' edits so far are for the snapshot that the box lets run.
    if (const uint64_t edits = host::get_modification_count(); edits != state_.edits_seen) {
      state_.edits_seen = edits;
      state_.session_changed = true;
    }
    const bool spanish = state_.settings.spanish;
    return host::show_work_progress(to_c_string(text.pick(spanish)).c_str(), static_cast<int32_t>(permille),
                                    spanish ? "Cancelar" : "Cancel");
  }

 private:
  using Clock = std::chrono::steady_clock;
  AppState& state_;
  MacroView& view_;
  uint64_t runs_;
  bool until_end_;
  Clock::time_point next_;
  bool shown_ = false;
};

// What ends a playback early (the person's Cancel, a termination signal, a
// failing Find step) is said in the status bar's first part, where the
// refresh after the playback keeps it while the caret stays there.
void note_in_status_bar(AppState& state, MacroView& view, const Text& text) {
  const std::string& shown = text.pick(state.settings.spanish);
  host::set_status_field(0, to_c_string(shown).c_str());
  const Pane& pane = state.panes[state.active_pane];
  if (pane.active < pane.tabs.size())
    state.status_hint = StatusHint{text, pane.tabs[pane.active].document, static_cast<size_t>(view.caret())};
}

void note_stopped(AppState& state, MacroView& view, uint64_t run) {
  const std::string k = std::to_string(run + 1);
  note_in_status_bar(state, view, Text{"Macro detenida en la vez " + k + ".", "Macro stopped at run " + k + "."});
}

// The runs, each step in turn, until the count is done, the end of the
// document is reached (with `until_end`), or a limit or a failing Find step
// stops them.
void run_macro_loop(AppState& state, MacroView& view, const std::vector<Step>& steps, uint64_t count, bool until_end,
                    uint64_t start_length) {
  const uint64_t runs = until_end ? kMacroRunLimit : count;
  uint64_t budget = kMacroRunLimit;
  PlaybackProgress progress(state, view, runs, until_end);
  for (uint64_t run = 0; run < runs; ++run) {
    const uint64_t distance = distance_to_end(view);
    for (const Step& step : steps) {
      if (!progress.carry_on(run)) {
        note_stopped(state, view, run);
        return;
      }
      const uint64_t length = view.length();
      const uint64_t growth = length > start_length ? length - start_length : 0;
      if (budget == 0 || growth > kMacroGrowthLimit) {
        show_message(kRepeatLimit);
        return;
      }
      --budget;
      switch (step.kind) {
        case StepKind::Text:
          view.replace_selection(step.text);
          break;
        case StepKind::Command:
          run_command(state, step.text);
          break;
        case StepKind::Find:
          if (Status played = view.find(state, step.plan); !played) {
            note_in_status_bar(state, view, played.text());
            return;
          }
          break;
      }
    }
    if (until_end && (view.caret() >= view.length() || distance_to_end(view) >= distance)) return;
  }
}

}  // namespace

Status play_find_step(AppState& state, const Plan& plan) {
  std::optional<std::pair<size_t, size_t>> selection;
  if (std::unique_ptr<FindView> view = active_find_view(state)) selection = view->selection();
  if (plan.selection && (!selection || selection->first >= selection->second)) return {};
  FindState kept = std::move(state.find);
  Settings& s = state.settings;
  const Options options = s.search;
  const bool wrap = s.search_wrap, purge = s.find.purge;
  state.find = FindState{};
  state.find.find_text = plan.find;
  state.find.replace_text = plan.replacement;
  if (plan.selection) state.find.in_selection = selection;
  state.find.backward = plan.back;
  state.find.bookmark_line = plan.bookmark;
  s.search = plan.options;
  s.search_wrap = plan.wrap;
  s.find.purge = plan.purge;
  Status done = perform_find_action(state, plan.action);
  state.find = std::move(kept);
  s.search = options;
  s.search_wrap = wrap;
  s.find.purge = purge;
  return done;
}

void record_macro_step(AppState& state, uint32_t pane, uint32_t message, std::string_view text) {
  MacroRecording& macro = state.macro;
  if (!macro.recording || pane != state.active_pane) return;
  if (message == kReplaceSel) {
    if (text.size() == 1) {
      const char byte = text[0];
      const bool second_half = macro.pending_cr && byte == '\n';
      macro.pending_cr = byte == '\r';
      if (second_half) return;
      append_macro_step(macro, byte == '\r' || byte == '\n' ? Step::command("SCI_NEWLINE")
                                                           : Step::typed(std::string(text)));
      return;
    }
    macro.pending_cr = false;
    append_macro_step(macro, text == "\r\n" ? Step::command("SCI_NEWLINE") : Step::typed(std::string(text)));
    return;
  }
  const Command* command = command_entry_by_number(message);
  if (command && command->id.starts_with("SCI_")) append_macro_step(macro, Step::command(command->id));
}

void play_macro_steps(AppState& state, MacroView& view, std::vector<Step> steps, uint64_t count, bool until_end) {
  if (state.macro.recording || steps.empty() || view.read_only()) return;
  for (const Step& step : steps) {
    if (!is_step_allowed(step)) {
      show_message("Acción de macro no admitida.");
      return;
    }
  }
  const uint64_t start_length = view.length();
  state.macro.playing = true;
  view.begin_undo_action();
  run_macro_loop(state, view, steps, count, until_end, start_length);
  view.end_undo_action();
  state.macro.playing = false;
  view.scroll_caret();
}

void play_macro(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end) {
  play_on_active_view(state, std::move(steps), count, until_end);
}

void run_saved_macro(AppState& state, uint32_t id) {
  if (id < kFirstMacroId || id - kFirstMacroId >= state.settings.macros.size()) return;
  play_macro(state, state.settings.macros[id - kFirstMacroId].steps, 1, false);
}

}  // namespace pellucor
