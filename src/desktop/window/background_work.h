// Work too long to hold the window (a conversion of a large selection, the
// digests of large files, an export), run on a worker thread while the
// window thread waits in the progress box of show_work_progress: the window
// paints and serves its timers and the termination signals, and the box is
// modal, so no key or click edits a document until the work is over. The box
// comes up only when the work outlasts a short wait; its Cancel drops the
// worker (its cancel flag raised, its result let go) and leaves everything as
// it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "src/result.h"
#include "src/text.h"
#include "src/workers.h"

namespace pellucor {

struct AppState;

// Keeps the window alive until `finished()` is true (polled), showing `text`
// and the bar at `permille()` (0 to 1000; below 0 a bar that only shows it is
// busy) once the wait is longer than a moment. With `steps`, `finished()`
// itself does a short piece of window-thread work each time (and is called
// without a pause between); else it only looks at a worker. False when the
// person cancelled.
bool wait_with_progress(AppState& state, const Text& text, const std::function<bool()>& finished,
                        const std::function<int32_t()>& permille, bool steps = false);

// Runs `work` on a worker that reports its progress in permille through its
// control, if it can (the bar shows it is busy until then), and stops early
// when its cancel flag is up: its result, a
// failure when the worker could not start or threw, or nothing once the
// person cancelled.
template <class T>
std::optional<Result<T>> run_with_progress(AppState& state, const Text& text,
                                           std::function<T(const WorkerControl&)> work) {
  WorkerHandle<T> worker;
  if (Status started = worker.start("pellucor-tool", std::move(work),
                                    Text{"El trabajo se interrumpió.", "The work was interrupted."});
      !started)
    return Result<T>(started.error());
  std::optional<Result<T>> result;
  const bool finished = wait_with_progress(
      state, text,
      [&] {
        result = worker.poll();
        return result.has_value();
      },
      [&] {
        const uint64_t done = worker.progress();
        return done == 0 ? -1 : static_cast<int32_t>(done);
      });
  if (!finished) return std::nullopt;  // `worker` drops the thread here
  return result;
}

}  // namespace pellucor
