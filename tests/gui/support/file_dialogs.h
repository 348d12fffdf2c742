// Answers the next file dialog of a window test, as a person would.
#pragma once

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <string>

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

}  // namespace pellucor::testing_support
