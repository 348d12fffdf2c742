// The Qt widgets of the dialog toolkit in window tests: a dialog by its kind,
// and a control of its current build by its id (the controls of an earlier
// build are hidden until they are deleted).
#pragma once

#include <QApplication>
#include <QDialog>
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

}  // namespace pellucor::testing_support
