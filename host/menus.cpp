// The menu builder on Qt: each rebuild makes a new QMenuBar, which replaces the
// shown one when it is installed. Items carry their shortcut text after a tab,
// which QMenu shows right-aligned, but never a key sequence: keys reach the
// logic only through the application's key filter.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <map>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/screen_reader.h"
#include "host/toolbar.h"
#include "host/tray.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kUiMenuBar = 0x40;
constexpr uint32_t kEnabled = 1, kChecked = 2;
constexpr uint32_t kNewDocument = 41001, kCloseDocument = 41003;
constexpr int kLanguageMenu = 5;
constexpr uint32_t kMenuShowEvent = 45;

struct MenuBuilder {
  QPointer<QMenuBar> building;              // operations 0 to 5
  QPointer<QMenu> popup;                    // operations 6 to 7
  std::vector<QPointer<QWidget>> stack;     // the bar or popup, then its open submenus
  QPointer<QMenuBar> quick;                 // the quick buttons of the bar being built
  QPointer<QMenu> drop_down;                // their "▼" menu
  std::map<uint32_t, std::vector<QPointer<QAction>>> building_items;
  std::map<uint32_t, std::vector<QPointer<QAction>>> items;  // of the installed bar
  std::map<uint32_t, uint32_t> states;      // the last state stored per id
  bool spanish = true;
};

MenuBuilder& builder() {
  static MenuBuilder b;
  return b;
}

void apply_state(QAction* action, uint32_t state) {
  action->setEnabled((state & kEnabled) != 0);
  const bool checked = (state & kChecked) != 0;
  if (checked) action->setCheckable(true);
  action->setChecked(checked);
  if (!checked) action->setCheckable(false);
}

// The choice reaches the logic once the menu has closed.
void raise_command_later(uint32_t id) {
  QTimer::singleShot(0, qApp, [id] { pellucor::event(1, static_cast<intptr_t>(id), 0, nullptr); });
}

QAction* make_item(QWidget* owner, uint32_t id, const QString& text, uint32_t state) {
  auto* action = new QAction(text, owner);
  action->setData(id);
  apply_state(action, state);
  QObject::connect(action, &QAction::triggered, action, [action, id] {
    // Qt flips a checkable item by itself; the logic's state stays on it.
    auto stored = builder().states.find(id);
    if (stored != builder().states.end()) apply_state(action, stored->second);
    raise_command_later(id);
  });
  owner->addAction(action);
  return action;
}

// The label of a command's item in the bar being built, without its
// mnemonic marks and shortcut text (a quick button is named by it).
QString building_label(uint32_t id) {
  auto found = builder().building_items.find(id);
  if (found == builder().building_items.end()) return {};
  for (const QPointer<QAction>& action : found->second)
    if (action) return spoken_label(action->text());
  return {};
}

QString item_text(const char* label, const char* shortcut) {
  QString text = QString::fromUtf8(label ? label : "");
  if (shortcut && *shortcut) text += '\t' + QString::fromUtf8(shortcut);
  return text;
}

bool holds_command(const QMenu* menu, uint32_t id) {
  for (const QAction* action : menu->actions()) {
    if (action->menu() ? holds_command(action->menu(), id) : (!action->isSeparator() && action->data().toUInt() == id))
      return true;
  }
  return false;
}

void mark_language_menus(uint32_t id) {
  HostState& hs = host_state();
  auto* bar = hs.main ? qobject_cast<QMenuBar*>(hs.main->menuWidget()) : nullptr;
  if (!bar || bar->actions().size() <= kLanguageMenu) return;
  QMenu* languages = bar->actions()[kLanguageMenu]->menu();
  if (!languages) return;
  for (QAction* action : languages->actions()) {
    if (!action->menu()) continue;
    const bool holds = static_cast<int32_t>(id) > 0 && holds_command(action->menu(), id);
    action->setCheckable(holds);
    action->setChecked(holds);
  }
}

void install_bar() {
  MenuBuilder& b = builder();
  HostState& hs = host_state();
  if (!b.building) return;
  if (!hs.main) {
    b.building->deleteLater();
  } else {
    // The old bar goes once the events that reached it are done.
    hs.main->setMenuWidget(b.building);
  }
  b.items = std::move(b.building_items);
  b.building_items.clear();
  b.stack.clear();
  b.building = nullptr;
  b.quick = nullptr;
  b.drop_down = nullptr;
  apply_menu_bar_visibility();
}

void show_popup() {
  MenuBuilder& b = builder();
  QPointer<QMenu> popup = b.popup;
  b.popup = nullptr;
  b.stack.clear();
  if (!popup || ending()) return;
  // The chosen item raises its command by itself (triggered).
  pellucor::before_waiting();
  popup->exec(QCursor::pos());
  if (popup) popup->deleteLater();
}

}  // namespace

void apply_menu_bar_visibility() {
  HostState& hs = host_state();
  if (!hs.main) return;
  if (QWidget* bar = hs.main->menuWidget()) bar->setVisible((hs.ui_flags & kUiMenuBar) != 0);
}

void menu_host_call(uint32_t kind, uint32_t id, const char* label, uint16_t, const char* shortcut_text,
                    uint32_t state) {
  MenuBuilder& b = builder();
  QWidget* last = b.stack.empty() ? nullptr : b.stack.back().data();
  switch (kind) {
    case 0:
      reset_toolbar_images();
      if (b.building) b.building->deleteLater();
      b.spanish = state != 0;
      b.states.clear();
      b.building_items.clear();
      b.building = new MenuBar();
      b.stack = {b.building.data()};
      break;
    case 1:
      if (last) {
        auto* menu = new QMenu(QString::fromUtf8(label ? label : ""), last);
        last->addAction(menu->menuAction());
        // The logic brings the states it leaves to the opening up to date
        // before the menu paints.
        if (last == b.building.data())
          QObject::connect(menu, &QMenu::aboutToShow, menu, [] { pellucor::event(kMenuShowEvent, 0, 0, nullptr); });
        b.stack.push_back(menu);
      }
      break;
    case 2:
      if (b.stack.size() > 1) b.stack.pop_back();
      break;
    case 3:
      if (last) {
        QAction* action = make_item(last, id, item_text(label, shortcut_text), state);
        if (!b.popup) {
          b.states[id] = state;
          b.building_items[id].push_back(action);
        }
      }
      break;
    case 4:
      if (last) {
        auto* separator = new QAction(last);
        separator->setSeparator(true);
        last->addAction(separator);
      }
      break;
    case 5:
      install_bar();
      if (host_state().main) host_state().main->relayout();
      break;
    case 6:
      if (b.popup) b.popup->deleteLater();
      // Over a modal dialog the popup belongs to it, so that it takes input.
      b.popup = new QMenu(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                            : static_cast<QWidget*>(host_state().main.data()));
      b.stack = {b.popup.data()};
      break;
    case 7:
      show_popup();
      break;
    case 10:
      if (b.building && !b.quick) {
        b.quick = new MenuBar(b.building);
        // The full-width plus, or a plain one where the bar's font has no such glyph.
        const QString plus = QFontMetrics(b.quick->font()).inFont(QChar(0xFF0B)) ? QStringLiteral("＋") : QStringLiteral("+");
        const QString new_label = building_label(kNewDocument);
        QAction* add = make_item(b.quick, kNewDocument, plus, kEnabled);
        add->setProperty("pellucorAccessibleName", new_label);
        b.building_items[kNewDocument].push_back(add);
        b.drop_down = b.quick->addMenu(QStringLiteral("▼"));
        b.drop_down->menuAction()->setProperty("pellucorAccessibleName",
                                               b.spanish ? QStringLiteral("Pestañas abiertas") : QStringLiteral("Open tabs"));
        b.building->setCornerWidget(b.quick, Qt::TopRightCorner);
      }
      break;
    case 11:
      if (b.drop_down) {
        b.states[id] = state;
        b.building_items[id].push_back(make_item(b.drop_down, id, item_text(label, nullptr), state));
      }
      break;
    case 12:
      if (b.quick) {
        const QString close_label = building_label(kCloseDocument);
        QAction* close = make_item(b.quick, kCloseDocument, QStringLiteral("✕"), kEnabled);
        close->setProperty("pellucorAccessibleName", close_label);
        b.building_items[kCloseDocument].push_back(close);
      }
      break;
    case 13:
      mark_language_menus(id);
      break;
    case 8:
      begin_tray_menu();
      break;
    case 9:
      append_tray_item(id, QString::fromUtf8(label ? label : ""));
      break;
    default:
      break;
  }
}

uint32_t command_state(uint32_t id) {
  const MenuBuilder& b = builder();
  auto stored = b.states.find(id);
  return stored == b.states.end() ? 0 : stored->second;
}

QString command_label(uint32_t id) {
  const MenuBuilder& b = builder();
  auto found = b.items.find(id);
  if (found == b.items.end()) return {};
  for (const QPointer<QAction>& action : found->second)
    if (action) return spoken_label(action->text());
  return {};
}

void set_menu_item_state(uint32_t id, uint32_t state) {
  MenuBuilder& b = builder();
  auto stored = b.states.find(id);
  if (stored != b.states.end() && stored->second == state) return;
  b.states[id] = state;
  toolbar_state_changed(id);
  auto found = b.items.find(id);
  if (found == b.items.end()) return;
  for (const QPointer<QAction>& action : found->second)
    if (action) apply_state(action, state);
}

}  // namespace pellucor::host
