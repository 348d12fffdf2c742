#include "tests/support/views.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "src/desktop/documents/documents.h"

namespace pellucor::testing {

void start_test_views() {
  if (!QApplication::instance()) {
    // The views of a core test are never shown: no display is needed or used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  if (Status started = start_document_views(); !started) {
    std::fprintf(stderr, "views did not start: %s\n", started.text().en.c_str());
    std::abort();
  }
}

}  // namespace pellucor::testing
