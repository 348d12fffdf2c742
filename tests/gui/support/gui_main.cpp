// Entry of the window tests: one QApplication for the whole run, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "host/keyboard_layout.h"
#include "src/workers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  // A command that starts another instance of the program starts the running
  // executable, which in a window test is the test itself: such a start
  // records where it came from and ends, instead of running every test again.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-multiInst") == 0 || std::strcmp(argv[i], "--profile") == 0) {
      if (const char* log = std::getenv("PELLUCOR_TEST_STARTS")) {
        if (FILE* out = std::fopen(log, "a")) {
          for (int j = 1; j < argc; ++j) std::fprintf(out, "%s%s", j > 1 ? " " : "", argv[j]);
          std::fprintf(out, "\n");
          std::fclose(out);
        }
      }
      return 0;
    }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the program does before its window system starts.
  pellucor::host::choose_input_context();
  // Never destroyed, as in the program: under Wayland, Qt 6.4's display can
  // wait forever for its event thread when the application is destroyed.
  new QApplication(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // As the program ends: the threads let go of are joined and what they held
  // freed before the statics' teardown; one still running ends the run here.
  if (!pellucor::settle_released_threads(5000)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
