// Window tests that run the real program in this process, on a profile of
// their own, and work its window from a timer in steps, as a person would.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"

namespace pellucor::testing_support {

// Runs the program with `args` (after its name) and, every 50 ms once its
// window shows, the first step not done yet; a step returns true when it is
// done. After the last one (or after ten seconds) the window is closed, when
// no step has ended the program already.
inline void run_program_steps(std::vector<std::string> args, std::vector<std::function<bool()>> steps) {
  auto next = std::make_shared<size_t>(0);
  auto polls = std::make_shared<int>(0);
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [=] {
    host::HostState& hs = host::host_state();
    if (!hs.main || !hs.main->isVisible() || hs.slow_ticks < 1) return;
    while (*next < steps.size() && steps[*next]()) ++*next;
    if (*next < steps.size() && ++*polls < 200) return;
    poll->stop();
    poll->deleteLater();
    if (hs.main && hs.main->isVisible()) hs.main->close();
  });
  poll->start(50);
  args.insert(args.begin(), "pellucor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(run_program(static_cast<int>(argv.size()), argv.data()), 0);
  EXPECT_EQ(*next, steps.size()) << "steps done";
}

}  // namespace pellucor::testing_support
