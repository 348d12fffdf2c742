// The event dispatcher: every event of the window layer ends here.
#pragma once

#include <cstdint>
#include <string>

#include "src/desktop/app_state.h"

namespace pellucor {

// Event kinds raised by the window layer.
enum EventKind : uint32_t {
  kEventCommand = 1,
  kEventKey = 2,
  kEventUiRefresh = 6,
  kEventClose = 9,
  kEventOpenPath = 12,
  kEventTick = 13,
  kEventFindProgress = 31,
  kEventFolderResult = 34,
  kEventDrop = 35,
  kEventLast = 44,
};

intptr_t handle_event(AppState& state, uint32_t kind, intptr_t a, intptr_t b, const std::string& text);

}  // namespace pellucor
