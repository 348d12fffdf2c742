// The real editor views for a test of the logic that works on them: the six
// Scintilla views on Qt's offscreen platform, started by the program's own
// start (start_document_views), with the commands that run on them registered.
#pragma once

namespace pellucor::testing {

// Starts the application object (offscreen) and the views on the first call of
// the process; every call registers the view commands again, since each test
// ends with the command registry it found. Stops the test run when the views
// cannot start.
void start_test_views();

}  // namespace pellucor::testing
