// The Qt widgets of the dialog toolkit in window tests: a dialog by its kind,
// and a control of its current build by its id (the controls of an earlier
// build are hidden until they are deleted).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <cstdint>

namespace pellucor::testing_support {

inline QDialog* dialog_of(int32_t kind) {
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == "PellucorDialog" && w->property("pellucorDialogKind").toInt() == kind)
      return qobject_cast<QDialog*>(w);
  return nullptr;
}

template <class W = QWidget>
W* control_of(int32_t kind, int32_t id) {
  QDialog* d = dialog_of(kind);
  if (!d || id == 0) return nullptr;
  for (QWidget* w : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && w->property("pellucorControlId").toInt() == id)
      if (auto* typed = qobject_cast<W*>(w)) return typed;
  return nullptr;
}

// Waits until the window of `widget` is the active one: at once on the
// offscreen platform, once the compositor gives it the keyboard under Wayland
// (where a window cannot activate itself). False when it did not become active.
inline bool wait_active(QWidget* widget, int limit_ms = 10000) {
  // Not isActiveWindow(): a tool window counts as active whenever its owner is.
  return widget && QTest::qWaitFor([widget] { return QApplication::activeWindow() == widget->window(); }, limit_ms);
}

}  // namespace pellucor::testing_support
