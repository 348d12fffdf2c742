// The macro player on the program's editor views: the active pane's view,
// taken when the playback starts.
#include <string>

#include "engine/src/config.h"
#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/macros/macro_player.h"

namespace pellucor {
namespace {

constexpr uint32_t kBeginUndoAction = 2078, kEndUndoAction = 2079;  // SCI_BEGINUNDOACTION, SCI_ENDUNDOACTION

class PaneMacroView final : public MacroView {
 public:
  PaneMacroView(ViewId view, const Settings& settings) : view_(view), settings_(settings) {}
  bool read_only() override { return get_read_only(view_); }
  uint64_t caret() override { return get_current_pos(view_); }
  uint64_t length() override { return get_length(view_); }
  void replace_selection(std::string_view text) override { replace_sel(view_, text); }
  void begin_undo_action() override { send_raw_message(view_, kBeginUndoAction, 0, 0); }
  void end_undo_action() override { send_raw_message(view_, kEndUndoAction, 0, 0); }
  // The caret brought into view with the line-number margin as wide as the
  // numbers then shown need: the window's refresh, which widens it
  // otherwise, waits for the end of the playback.
  void scroll_caret() override {
    pellucor::scroll_caret(view_);
    update_line_number_margin(view_, settings_.numbers, settings_.view.dynamic_width);
  }

 private:
  ViewId view_;
  const Settings& settings_;
};

}  // namespace

void play_on_active_view(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end) {
  PaneMacroView view(pane_view(state.active_pane), state.settings);
  play_macro_steps(state, view, std::move(steps), count, until_end);
}

}  // namespace pellucor
