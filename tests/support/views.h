// The real editor views for a test of the logic that works on them: the six
// Scintilla views on Qt's offscreen platform, started by the program's own
// start (start_document_views), with the commands that run on them registered.
#pragma once

namespace pellucor {
struct AppState;
}

namespace pellucor::testing {

// Starts the application object (offscreen) and the views on the first call of
// the process; every call registers the view commands again. The entry of the
// core tests calls it before the first test, so that the registry each test
// starts from holds the view commands as the program's does. Stops the test
// run when the views cannot start.
void start_test_views();

// A test that builds its document records by hand: every record without an
// editor document gets one on the real views, empty, built as the documents
// module builds a new document's; the records themselves stay as the test
// made them. Then each pane's view shows its active tab.
void open_records_on_views(AppState& state);

}  // namespace pellucor::testing
