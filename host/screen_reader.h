// What a screen reader is told of the window's controls: a label's text as
// it is read, and the main window's menu bars.
#pragma once

#include <QMenuBar>
#include <QString>

namespace pellucor::host {

// A label or menu item's text as it is read: without its mnemonic marks
// ("&&" stands for one "&") and without the shortcut text after a tab.
QString spoken_label(const QString& text);

// A menu bar of the main window (the bar itself and the bar of quick buttons
// "＋ ▼ ✕" in its corner). Qt's own account of a menu bar lists its menus
// only, which would leave the corner's bar out of reach: a bar of this class
// lists its items, then the bar in its corner, and each item tells its name,
// state and action (an item's "pellucorAccessibleName" property names one
// whose text is a sign).
class MenuBar : public QMenuBar {
  Q_OBJECT

 public:
  explicit MenuBar(QWidget* parent = nullptr);
};

}  // namespace pellucor::host
