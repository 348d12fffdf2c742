#include "src/desktop/dispatcher.h"

#include "src/desktop/lifecycle.h"
#include "src/desktop/tick.h"
#include "src/startup_services.h"

namespace pellucor {

intptr_t handle_event(AppState& state, uint32_t kind, intptr_t, intptr_t, const std::string&) {
  // Without any document the state is being torn down: nothing is taken.
  if (state.documents.empty()) return 0;
  if (kind < 1 || kind > kEventLast) return 0;
  switch (kind) {
    case 20:
    case 42:
      return 0;
    case kEventClose:
      quit_application(state);
      break;
    case kEventTick:
      handle_background_results(state);
      return 1;
    case kEventFindProgress:
    case kEventFolderResult:
    case 19:
    case 33:
      return 1;  // no status refresh after these
    default:
      break;
  }
  seams::refresh_status_bar(state);
  return 1;
}

}  // namespace pellucor
