/*
 * Answers Qt's accessibility queries for the main window's menu bars and the items on them.
 * Building the first MenuBar installs a factory; when Qt asks it about an object, it makes a
 * MenuBarAccessible for a bar or a MenuItemAccessible for an action on a bar. The two find each
 * other through QAccessible::queryAccessibleInterface, so a walk from bar to item to menu and back
 * passes through Qt's lookup. Nothing is copied from the bar: names, states and positions are read
 * from the live bar and action at the moment of the query.
 */
#include "host/screen_reader.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace pellucor::host {
namespace {

// The bar whose own item the action is, if it is one of ours.
MenuBar* bar_of(QAction* action) {
  for (QObject* owner : action->associatedObjects())
    if (auto* bar = qobject_cast<MenuBar*>(owner); bar && bar->actions().contains(action)) return bar;
  return nullptr;
}

// Bar and action are held as QPointers because either can be destroyed while a screen reader still
// holds this interface. The methods that use them check first and then answer empty, null or, in
// state(), invalid.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(MenuBar* bar, QAction* action) : bar_(bar), action_(action) {}

  bool isValid() const override { return bar_ && action_; }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return bar_ ? QAccessible::queryAccessibleInterface(bar_) : nullptr; }
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && childCount() ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && childCount() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    if (t == QAccessible::Name) {
      const QString name = action_->property("pellucorAccessibleName").toString();
      return name.isEmpty() ? spoken_label(action_->text()) : name;
    }
    // The mnemonic is taken from the raw text, since spoken_label() drops the mark it is found by:
    // "&File" gives Alt+F.
    if (t == QAccessible::Accelerator) return QKeySequence::mnemonic(action_->text()).toString(QKeySequence::NativeText);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {
    // An item's texts are the menu's own: a screen reader reads them only.
  }

  QRect rect() const override {
    if (!isValid()) return {};
    // actionGeometry() is relative to the bar, while accessibility rectangles are in screen
    // coordinates; only the corner needs mapping.
    const QRect r = bar_->actionGeometry(action_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.focusable = true;
    s.disabled = !action_->isEnabled();
    s.invisible = !action_->isVisible() || !bar_->isVisible();
    s.focused = s.hotTracked = bar_->activeAction() == action_;
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    s.hasPopup = action_->menu() != nullptr;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters because the result travels as void*: the action interface is a second base,
    // so its address differs from that of the object itself.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // A menu opens as a click opens it; any other item runs its command.
  QStringList actionNames() const override {
    if (!isValid() || !action_->isEnabled()) return {};
    return {action_->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    // Checked again here, as the item may have been disabled or destroyed since actionNames() was
    // read.
    if (!isValid() || !action_->isEnabled()) return;
    if (action_->menu() && name == showMenuAction()) bar_->setActiveAction(action_);
    else if (!action_->menu() && name == pressAction()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<MenuBar> bar_;
  QPointer<QAction> action_;
};

class MenuBarAccessible : public QAccessibleWidget {
 public:
  explicit MenuBarAccessible(MenuBar* bar) : QAccessibleWidget(bar, QAccessible::MenuBar) {}

  // The corner widget counts as the last child: with 5 items, indexes 0 to 4 are the items and 5
  // is the corner. child() and indexOfChild() must keep to the same numbering.
  int childCount() const override { return static_cast<int>(bar()->actions().size()) + (corner() ? 1 : 0); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAction*> actions = bar()->actions();
    if (index >= 0 && index < actions.size()) return QAccessible::queryAccessibleInterface(actions[index]);
    if (index == actions.size() && corner()) return QAccessible::queryAccessibleInterface(corner());
    return nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !child->object()) return -1;
    // An action that is not on this bar gives -1, from indexOf().
    if (auto* action = qobject_cast<QAction*>(child->object())) return static_cast<int>(bar()->actions().indexOf(action));
    return corner() && child->object() == corner() ? static_cast<int>(bar()->actions().size()) : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y)) return c;
    return nullptr;
  }

 private:
  MenuBar* bar() const { return static_cast<MenuBar*>(widget()); }
  QWidget* corner() const { return bar()->cornerWidget(Qt::TopRightCorner); }
};

// The factory is asked about every object; it takes our bars and their own items.
QAccessibleInterface* menu_bar_accessible(const QString&, QObject* object) {
  if (auto* bar = qobject_cast<MenuBar*>(object)) return new MenuBarAccessible(bar);
  if (auto* action = qobject_cast<QAction*>(object))
    if (MenuBar* bar = bar_of(action)) return new MenuItemAccessible(bar, action);
  // Null leaves the object to Qt's other factories, so actions found only in menus are not handled
  // here.
  return nullptr;
}

}  // namespace

QString spoken_label(const QString& text) {
  QString label = text.section('\t', 0, 0);
  // Doubled marks are set aside before single ones are removed, or both would vanish: "&Save &&
  // close" becomes "Save & close".
  label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  label.remove('&');
  return label.replace(QChar(1), '&');
}

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
  // The static's initialiser runs once, however many bars are built.
  static const bool installed = [] {
    QAccessible::installFactory(menu_bar_accessible);
    return true;
  }();
  (void)installed;
  setNativeMenuBar(false);
}

}  // namespace pellucor::host
