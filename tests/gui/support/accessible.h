// A control as a screen reader meets it: its accessible role and checked
// state, and its one action, done through the accessibility interface.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QWidget>

#include <string>

namespace pellucor::testing_support {

inline QAccessible::Role accessible_role(QWidget* w) {
  QAccessibleInterface* face = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return face ? face->role() : QAccessible::NoRole;
}

inline std::string accessible_name(QWidget* w) {
  QAccessibleInterface* face = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  return face ? face->text(QAccessible::Name).toStdString() : std::string();
}

// Does the control's first action, as a screen reader's "activate" does;
// false when it offers none.
inline bool do_accessible_action(QWidget* w) {
  QAccessibleInterface* face = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
  QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
  if (!actions || actions->actionNames().isEmpty()) return false;
  actions->doAction(actions->actionNames().first());
  QApplication::processEvents();
  return true;
}

}  // namespace pellucor::testing_support
