// A long piece of work run on a worker thread while the window thread waits in the
// progress box with its Cancel button.
#include "src/desktop/window/background_work.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/window/host_calls.h"

namespace pellucor {
namespace {

using Clock = std::chrono::steady_clock;

// Work that ends within this long never shows the box; until then the window
// waits without painting, well below a pause a person notices.
constexpr auto kQuietWait = std::chrono::milliseconds(100);
// How often the window thread looks at the worker while it waits.
constexpr auto kQuietPoll = std::chrono::milliseconds(2);
constexpr auto kBoxPoll = std::chrono::milliseconds(20);

}  // namespace

bool wait_with_progress(AppState& state, const Text& text, const std::function<bool()>& finished,
                        const std::function<int32_t()>& permille, bool steps) {
  const Clock::time_point quiet_end = Clock::now() + kQuietWait;
  const bool spanish = state.settings.spanish;
  const std::string label = to_c_string(text.pick(spanish));
  Clock::time_point next_box = quiet_end;
  bool shown = false, carry_on = true;
  while (!finished()) {
    const Clock::time_point now = Clock::now();
    if (now >= next_box) {
      shown = true;
      carry_on = host::show_work_progress(label.c_str(), std::min<int32_t>(permille(), 1000),
                                          spanish ? "Cancelar" : "Cancel");
      if (!carry_on) break;
      next_box = Clock::now() + (steps ? kBoxPoll : std::chrono::milliseconds(0));
    }
    if (!steps) std::this_thread::sleep_for(shown ? kBoxPoll : kQuietPoll);
  }
  if (shown) host::end_work_progress();
  return carry_on;
}

}  // namespace pellucor
