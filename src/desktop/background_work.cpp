#include "src/desktop/background_work.h"

#include <chrono>
#include <string>
#include <thread>

#include "host/host.h"
#include "src/desktop/app_state.h"
#include "src/desktop/host_calls.h"

namespace pellucor {
namespace {

using Clock = std::chrono::steady_clock;

// Work that ends within this long never shows the box; until then the window
// waits without painting, well below a pause a person notices.
constexpr auto kQuietWait = std::chrono::milliseconds(200);
// How often the window thread looks at the worker while it waits.
constexpr auto kQuietPoll = std::chrono::milliseconds(2);
constexpr auto kBoxPoll = std::chrono::milliseconds(20);

}  // namespace

bool wait_with_progress(AppState& state, const Text& text, const std::function<bool()>& finished,
                        const std::function<int32_t()>& permille) {
  const Clock::time_point quiet_end = Clock::now() + kQuietWait;
  while (Clock::now() < quiet_end) {
    if (finished()) return true;
    std::this_thread::sleep_for(kQuietPoll);
  }
  const bool spanish = state.settings.spanish;
  const std::string label = to_c_string(text.pick(spanish));
  bool carry_on = true;
  while (!finished()) {
    carry_on = host::show_work_progress(label.c_str(), std::min<int32_t>(permille(), 1000),
                                        spanish ? "Cancelar" : "Cancel");
    if (!carry_on) break;
    std::this_thread::sleep_for(kBoxPoll);
  }
  host::end_work_progress();
  return carry_on;
}

}  // namespace pellucor
