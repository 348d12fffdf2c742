// Answers the next modal box of a window test from a timer, as a person would.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace pellucor::testing_support {

struct SeenBox {
  std::string text;
  std::vector<std::string> buttons;
};

// Polls for a modal message box; when one shows, records it and lets `act`
// answer it (press a button, send Escape, close it). Stops after one box.
inline void answer_next_box(SeenBox& seen, std::function<void(QMessageBox&)> act) {
  auto* timer = new QTimer();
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

inline void press_escape(QMessageBox& box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&box, &press);
}

}  // namespace pellucor::testing_support
