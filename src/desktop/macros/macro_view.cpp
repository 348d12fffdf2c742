// The macro player on the program's editor views: the active pane's view,
// taken when the playback starts.
#include <string>

#include "engine/src/editing.h"
#include "engine/src/messages.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/macros/macro_player.h"

namespace pellucor {
namespace {

constexpr uint32_t kBeginUndoAction = 2078, kEndUndoAction = 2079;  // SCI_BEGINUNDOACTION, SCI_ENDUNDOACTION

class PaneMacroView final : public MacroView {
 public:
  explicit PaneMacroView(ViewId view) : view_(view) {}
  bool read_only() override { return get_read_only(view_); }
  uint64_t caret() override { return get_current_pos(view_); }
  uint64_t length() override { return get_length(view_); }
  void replace_selection(std::string_view text) override { replace_sel(view_, text); }
  void begin_undo_action() override { send_raw_message(view_, kBeginUndoAction, 0, 0); }
  void end_undo_action() override { send_raw_message(view_, kEndUndoAction, 0, 0); }
  void scroll_caret() override { pellucor::scroll_caret(view_); }

 private:
  ViewId view_;
};

}  // namespace

void play_on_active_view(AppState& state, std::vector<Step> steps, uint64_t count, bool until_end) {
  PaneMacroView view(pane_view(state.active_pane));
  play_macro_steps(state, view, std::move(steps), count, until_end);
}

}  // namespace pellucor
