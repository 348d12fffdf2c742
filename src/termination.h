// Termination signals. SIGTERM, SIGINT and SIGHUP (a logout) are watched from
// the program's first line: the handler notes the signal and writes a byte to
// a pipe, whose reading end the window layer watches once it runs. The program
// then ends as a quit would end it, without a question: the snapshot with
// every unsaved text and the settings are written and the instance is given
// back. Until then nothing waits on the user: boxes and dialogs answer their
// safe choice at once.
#pragma once

namespace pellucor {

// Installs the handlers (once; later calls do nothing).
void watch_termination_signals();

// Whether a termination signal came.
bool termination_requested();

// The pipe's reading end (-1 before the handlers are installed) and the
// reading of what is waiting in it.
int termination_pipe();
void drain_termination_pipe();

}  // namespace pellucor
