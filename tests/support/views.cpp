#include "tests/support/views.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>

#include "src/desktop/documents/documents.h"
#include "src/desktop/program/views_start.h"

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

void open_records_on_views(AppState& state) {
  std::vector<uint64_t> bare;
  uint64_t free_id = state.next_document_id;
  for (const auto& [id, record] : state.documents) {
    if (!record.editor) bare.push_back(id);
    free_id = std::max(free_id, id + 1);
  }
  for (uint64_t id : bare) {
    const uint64_t next = state.next_document_id;
    state.next_document_id = free_id;  // a number no record holds
    const uint64_t made = create_document_tab(state, state.documents[id], "", state.documents[id].eol, {});
    // The record stays as the test made it, with the editor document built.
    state.documents[id].editor = state.documents[made].editor;
    state.documents.erase(made);
    state.next_document_id = next;
  }
  for (uint32_t pane = 0; pane < 2; ++pane) {
    const Pane& p = state.panes[pane];
    if (p.active < p.tabs.size()) attach_document_to_view(pane_view(pane), document_by_id(state, p.tabs[p.active].document));
  }
}

}  // namespace pellucor::testing
