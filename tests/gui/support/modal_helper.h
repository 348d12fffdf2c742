// Answers the next modal box of a window test from a timer, as a person would.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pellucor::testing_support {

// What the answered box showed. A box that never came leaves its poll behind:
// it ends with this record, so that it cannot answer a later test's box into
// a record that no longer exists.
struct SeenBox {
  SeenBox() = default;
  SeenBox(const SeenBox&) = delete;
  SeenBox& operator=(const SeenBox&) = delete;
  ~SeenBox() { delete poll.data(); }
  std::string text;
  std::vector<std::string> buttons;
  QPointer<QTimer> poll;
};

// Polls for a modal message box; when one shows, records it and lets `act`
// answer it (press a button, send Escape, close it). Stops after one box.
inline void answer_next_box(SeenBox& seen, std::function<void(QMessageBox&)> act) {
  auto* timer = new QTimer();
  delete seen.poll.data();
  seen.poll = timer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen, act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.text = box->text().toStdString();
    for (auto* b : box->buttons()) seen.buttons.push_back(b->text().toStdString());
    timer->stop();
    timer->deleteLater();
    act(*box);
  });
  timer->start();
}

// Runs `act` on the next modal dialog of type D once it is shown, from the
// event loop of the dialog itself; a dialog that `act` left open (its accept
// was refused) is cancelled.
template <class D>
void on_next_modal(std::function<void(D&)> act) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(*dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  timer->start();
}

// What a shell command prints on its standard output.
inline std::string command_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline void press_escape(QMessageBox& box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&box, &press);
}

}  // namespace pellucor::testing_support
