// Full screen, post-it and distraction-free: the frame mode kept in the application state
// and pushed to the window layer as interface flags.
#include "src/desktop/frame/frame_modes.h"

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/window/ui_state.h"

namespace pellucor {
namespace {

constexpr uint32_t kSciScrollCaret = 2169;

// Leaving distraction-free mode: the view's margins come from the language
// and the settings again instead of centring the text.
void reapply_language(AppState& state) {
  apply_document_language(state, state.active_pane);
}

}  // namespace

void set_frame_mode(AppState& state, std::string_view mode) {
  const bool df = state.distraction_free, fs = state.full_screen, pi = state.post_it;
  if (mode == "POSTIT") {
    if (df) return;
    state.post_it = !pi;
  } else if (mode == "FULLSCREENTOGGLE") {
    if (df) return;
    state.full_screen = !fs;
  } else if (mode == "DISTRACTIONFREE") {
    if (!df && (fs || pi)) return;
    state.distraction_free = state.full_screen = state.post_it = !df;
    if (df) reapply_language(state);
  } else if (mode == "RESTORE") {
    if (!df && !fs && !pi) return;
    state.distraction_free = state.full_screen = state.post_it = false;
    if (df) reapply_language(state);
  } else {
    return;
  }
  push_ui_state(state);
  const uint32_t pane = state.active_pane;
  host::focus_view(static_cast<int32_t>(pane));
  host::editor_message(pane, kSciScrollCaret, 0, 0);
}

}  // namespace pellucor
