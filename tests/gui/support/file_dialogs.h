// Answers the next file dialog of a window test, as a person would.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QStringList>
#include <QLineEdit>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

#include "tests/gui/support/modal_helper.h"

namespace pellucor::testing_support {

// Types the path into the next file dialog's name field and presses Enter;
// an empty path cancels the dialog.
inline void choose_in_file_dialog(const std::string& path) {
  on_next_modal<QFileDialog>([path](QFileDialog& dialog) {
    if (path.empty()) return;  // left open: cancelled
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    name->setFocus(Qt::OtherFocusReason);
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
  });
}

// Types each entry into the next file dialog's name field, key by key, and
// presses Enter after it: a folder first takes the dialog there, names
// typed in quotes then choose several files at once.
inline void type_into_file_dialog(const QStringList& entries, const QString& title) {
  auto* timer = new QTimer();
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, entries, title] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files || !files->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    EXPECT_EQ(files->windowTitle(), title);
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    // A box the dialog raises (a name it cannot find) is a failure, closed.
    QTimer refused;
    QObject::connect(&refused, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "the file dialog said: " << box->text().toStdString();
        box->reject();
      }
    });
    refused.start(10);
    for (const QString& entry : entries) {
      files->activateWindow();
      if (!files->isActiveWindow()) QApplication::setActiveWindow(files);
      name->setFocus(Qt::OtherFocusReason);
      EXPECT_TRUE(name->hasFocus());
      QTest::keyClicks(name, entry);
      QApplication::processEvents();
      QTest::keyClick(name, Qt::Key_Return);
      QApplication::processEvents();
    }
    if (files->isVisible()) {
      ADD_FAILURE() << "the file dialog stayed open in " << files->directory().path().toStdString();
      files->reject();
    }
  });
  timer->start();
}

}  // namespace pellucor::testing_support
