// Termination signals in the window layer: the pipe written by the handlers
// of src/termination is watched by every event loop, start-up boxes and boxes
// of the running window included. Each signal asks the logic to end; while it
// cannot yet (start-up still runs, or a handler waits in a box), every box,
// dialog and menu is closed with its safe choice and the logic is asked again.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>

#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "src/termination.h"

namespace pellucor::host {

namespace {

void end_modal_loops() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close()) break;
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !w->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    else w->close();
  }
}

void ask_to_end() {
  if (pellucor::on_termination()) return;
  end_modal_loops();
  QTimer::singleShot(20, [] { ask_to_end(); });
}

}  // namespace

void watch_termination_signals() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance() || termination_pipe() < 0) return;
  installed = true;
  auto* notifier = new QSocketNotifier(termination_pipe(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    drain_termination_pipe();
    ask_to_end();
  });
}

bool ending() { return termination_requested(); }

}  // namespace pellucor::host
