// The menu bar of the main window on real Qt widgets: built from the commands
// table by the logic, shown by the interface flags, items carrying their
// states and shortcut texts, and a chosen item reaching the logic once.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QFontMetrics>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/commands/lookups.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/documents/tabs.h"
#include "tests/gui/support/main_window_env.h"
#include "tests/gui/support/menu_items.h"
#include "tests/support/fixed_menu_texts.h"

namespace pellucor {
namespace {

const auto* const window_env = ::testing::AddGlobalTestEnvironment(new testing::MainWindowEnvironment);

constexpr uint32_t kShown = 0x8 | 0x10 | 0x20 | 0x40;

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<AppState>();
    state = owned.get();
    state->settings.spanish = false;
    state->settings_lookup = build_settings_lookup(Profile::Windows, {});
    new_document(*state);
    refresh_menus(*state);
    install_app_state(std::move(owned));
    host::apply_window_chrome(kShown, 0, false, 0);
  }
  void TearDown() override { take_app_state().reset(); }

  static QMenuBar* bar() { return qobject_cast<QMenuBar*>(host::host_state().main->menuWidget()); }

  static QAction* find(QWidget* menu, uint32_t id) { return testing_support::find_menu_item(menu, id); }

  // Raises the event that opens a popup, chooses its first item and returns
  // the texts of its items.
  static QStringList choose_first_popup_item(uint32_t kind, intptr_t a, intptr_t b) {
    // The offscreen platform cannot grab the keyboard for the open popup, and says so on every event.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
      if (previous && !text.contains("grabbing the keyboard")) previous(type, context, text);
    });
    QStringList shown;
    QTimer::singleShot(50, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(popup, nullptr);
      for (QAction* action : popup->actions()) shown << action->text();
      popup->actions().front()->trigger();
      popup->hide();
    });
    EXPECT_EQ(event(kind, a, b, nullptr), 1);
    qInstallMessageHandler(previous);
    return shown;
  }

  AppState* state = nullptr;
};

TEST_F(MenuBar, HoldsTheTopLevelMenusAndFollowsTheMenuFlag) {
  ASSERT_NE(bar(), nullptr);
  QStringList titles;
  for (QAction* action : bar()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Search", "&View", "E&ncoding", "&Language", "Se&ttings",
                                 "T&ools", "&Macro", "&Run", "&Plugins", "&Window", "&?"}));
  EXPECT_FALSE(bar()->isNativeMenuBar());
  EXPECT_TRUE(bar()->isVisibleTo(host::host_state().main));
  host::apply_window_chrome(kShown & ~0x40u, 0, false, 0);
  EXPECT_FALSE(bar()->isVisibleTo(host::host_state().main));
  host::apply_window_chrome(kShown, 0, false, 0);
  EXPECT_TRUE(bar()->isVisibleTo(host::host_state().main));

  // The quick buttons at the right end, the drop-down listing the open tab.
  auto* quick = qobject_cast<QMenuBar*>(bar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(quick, nullptr);
  QStringList buttons;
  for (QAction* action : quick->actions()) buttons << action->text();
  // The full-width plus shows as a plain one where the font cannot draw it.
  const QString plus = QFontMetrics(quick->font()).inFont(QChar(0xFF0B)) ? "＋" : "+";
  EXPECT_EQ(buttons, (QStringList{plus, "▼", "✕"}));
  ASSERT_NE(quick->actions()[1]->menu(), nullptr);
  QAction* tab = find(quick->actions()[1]->menu(), 14020);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->text(), "&new 1");
  EXPECT_TRUE(tab->isChecked());

  // A rebuild replaces the bar; the old one goes once its events are done.
  QPointer<QMenuBar> old = bar();
  state->settings.spanish = true;
  refresh_menus(*state);
  EXPECT_NE(bar(), old.data());
  EXPECT_EQ(bar()->actions().front()->text(), "&Archivo");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
}

// The button a bar too narrow for its menus shows at its end draws the
// desktop style's own icon.
TEST_F(MenuBar, TheExtensionButtonDrawsTheStylesIcon) {
  auto* button = bar()->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(button, nullptr);
  const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  const QImage own = style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_EQ(button->icon().pixmap(16).toImage(), own);
}

TEST_F(MenuBar, ItemsShowShortcutTextsAndStatesWithoutBindingKeys) {
  QAction* undo = find(bar(), command_entry_by_name("IDM_EDIT_UNDO")->num);
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text(), "&Undo\tCtrl+Z / Alt+Backspace");
  EXPECT_TRUE(undo->shortcut().isEmpty());
  EXPECT_FALSE(undo->isEnabled());  // nothing to undo in the new document

  const uint32_t wrap_id = command_entry_by_name("IDM_VIEW_WRAP")->num;
  QAction* wrap = find(bar(), wrap_id);
  ASSERT_NE(wrap, nullptr);
  EXPECT_FALSE(wrap->isChecked());
  host::set_menu_item_state(wrap_id, 3);
  EXPECT_TRUE(wrap->isChecked());
  EXPECT_TRUE(wrap->isEnabled());
  host::set_menu_item_state(wrap_id, 0);
  EXPECT_FALSE(wrap->isChecked());
  EXPECT_FALSE(wrap->isEnabled());
}

TEST_F(MenuBar, AChosenItemReachesTheLogicOnceAfterTheMenuCloses) {
  QAction* item = find(bar(), command_entry_by_name("IDM_FILE_NEW")->num);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(state->panes[0].tabs.size(), 1u);
  item->trigger();
  EXPECT_EQ(state->panes[0].tabs.size(), 1u);  // not yet: the choice is delivered afterwards
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(state->panes[0].tabs.size(), 2u);

  // A checked item keeps the state the logic gave it when chosen; choosing
  // it runs its command.
  const uint32_t wrap_id = command_entry_by_name("IDM_VIEW_WRAP")->num;
  QAction* wrap = find(bar(), wrap_id);
  ASSERT_NE(wrap, nullptr);
  EXPECT_FALSE(state->settings.wrap);
  wrap->trigger();
  EXPECT_FALSE(wrap->isChecked());
  QApplication::processEvents();
  EXPECT_TRUE(state->settings.wrap);
  EXPECT_TRUE(wrap->isChecked());  // sent by the status refresh after the command
}

TEST_F(MenuBar, ThePopupsChoiceComesBackAsACommand) {
  state->active_pane = 1;
  new_document(*state);
  const bool horizontal = state->settings.horizontal;
  const QStringList shown = choose_first_popup_item(39, 0, 0);  // the splitter's menu
  EXPECT_EQ(shown, (QStringList{"Rotate to right", "Rotate to left"}));
  EXPECT_EQ(state->settings.horizontal, horizontal);
  QApplication::processEvents();
  EXPECT_NE(state->settings.horizontal, horizontal);
}

TEST_F(MenuBar, TheTabMenusChoiceComesBackAsACommand) {
  new_document(*state);
  ASSERT_EQ(state->panes[0].tabs.size(), 2u);
  const QStringList shown = choose_first_popup_item(14, 0, 0);  // Close, on the first tab
  ASSERT_EQ(shown.size(), 16);
  EXPECT_EQ(shown.front(), "&Close\tCtrl+W");
  EXPECT_EQ(state->panes[0].tabs.size(), 2u);
  QApplication::processEvents();
  EXPECT_EQ(state->panes[0].tabs.size(), 1u);
}

// The matching-brace items are not refreshed after each move (finding an
// unmatched brace may take a scan of the whole text): the Search menu brings
// them up to date as it opens, whatever the caret did in between.
TEST_F(MenuBar, TheMatchingBraceItemsFollowTheCaretWhenTheSearchMenuOpens) {
  constexpr uint32_t kSciSetText = 2181, kSciGotoPos = 2025;
  QMenu* search = bar()->actions()[2]->menu();
  ASSERT_NE(search, nullptr);
  QAction* go = find(search, command_entry_by_name("IDM_SEARCH_GOTOMATCHINGBRACE")->num);
  QAction* select = find(search, command_entry_by_name("IDM_SEARCH_SELECTMATCHINGBRACES")->num);
  ASSERT_NE(go, nullptr);
  ASSERT_NE(select, nullptr);
  struct Case {
    const char* text;
    uintptr_t caret;
    bool enabled;
  };
  const Case cases[] = {
      {"f(a) x", 1, true},   // at an opening brace
      {"f(a) x", 5, false},  // between plain characters
      {"f(a) x", 4, true},   // just after a closing brace
      {"f(a) x", 0, false},  // at the start, before no brace
      {"f[a{b}", 1, false},  // an opening brace without its partner
      {"f[a{b}", 6, true},   // just after the inner pair's closing brace
  };
  // The offscreen platform cannot grab the keyboard for the open menu, and says so each time.
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previous && !text.contains("grabbing the keyboard") && !text.contains("raise()")) previous(type, context, text);
  });
  for (const Case& c : cases) {
    host::send_view_message(0, kSciSetText, 0, reinterpret_cast<intptr_t>(c.text));
    host::send_view_message(0, kSciGotoPos, c.caret, 0);
    event(6, 0, 0, nullptr);  // the refresh that follows the move
    search->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(go->isEnabled(), c.enabled) << c.text << " at " << c.caret;
    EXPECT_EQ(select->isEnabled(), c.enabled) << c.text << " at " << c.caret;
    search->hide();
  }
  qInstallMessageHandler(previous);
}

// The menus from the bar down to the one that holds the command's item, or
// none when the bar has no item for it.
std::vector<QMenu*> menus_down_to(QWidget* menu, uint32_t id) {
  for (QAction* action : menu->actions()) {
    if (QMenu* inner = action->menu()) {
      std::vector<QMenu*> below = menus_down_to(inner, id);
      if (!below.empty()) {
        below.insert(below.begin(), inner);
        return below;
      }
    } else if (!action->isSeparator() && action->data().toUInt() == id && qobject_cast<QMenu*>(menu)) {
      return {qobject_cast<QMenu*>(menu)};
    }
  }
  return {};
}

// Every command whose menu texts are fixed word for word shows them in its
// menu, opened from the menu bar as a person opens it, in Spanish and in
// English.
TEST_F(MenuBar, FixedMenuTextsShowWordForWordInTheOpenedMenus) {
  // Key commands, the Run command the bar leaves out and the Document List's
  // row menu have no item in the menu bar.
  const std::set<std::string> elsewhere = {"SCI_UNDO",
                                           "IDC_NEXT_DOC",
                                           "RUN_WIKI",
                                           "IDM_DOCLIST_FILESCLOSE",
                                           "IDM_DOCLIST_FILESCLOSEOTHERS",
                                           "IDM_DOCLIST_COPYNAMES",
                                           "IDM_DOCLIST_COPYPATHS"};
  // The offscreen platform cannot grab the keyboard for the open menus, and says so each time.
  static QtMessageHandler previous = nullptr;
  previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previous && !text.contains("grabbing the keyboard") && !text.contains("raise()")) previous(type, context, text);
  });
  QWidget* main = host::host_state().main;
  main->resize(1166, 756);  // the window's default size
  main->show();
  QApplication::processEvents();
  for (const bool spanish : {true, false}) {
    state->settings.spanish = spanish;
    refresh_menus(*state);
    QApplication::processEvents();
    for (const testing_support::FixedMenuText& row : testing_support::kFixedMenuTexts) {
      const Command* command = command_entry_by_name(row.id);
      ASSERT_NE(command, nullptr) << row.id;
      const std::vector<QMenu*> menus = menus_down_to(bar(), command->num);
      if (elsewhere.count(row.id)) {
        EXPECT_TRUE(menus.empty()) << row.id;
        continue;
      }
      ASSERT_FALSE(menus.empty()) << row.id << " has no item in the menu bar";
      // A click on the menu's title, then each submenu opened from its item.
      QTest::mouseClick(bar(), Qt::LeftButton, Qt::NoModifier, bar()->actionGeometry(menus.front()->menuAction()).center());
      QApplication::processEvents();
      for (size_t i = 1; i < menus.size(); ++i) {
        menus[i - 1]->setActiveAction(menus[i]->menuAction());
        QApplication::processEvents();
      }
      QMenu* holder = menus.back();
      EXPECT_TRUE(holder->isVisible()) << row.id;
      QAction* item = find(holder, command->num);
      ASSERT_NE(item, nullptr) << row.id;
      EXPECT_EQ(strip_mnemonics(item->text().section('\t', 0, 0).toStdString()),
                strip_mnemonics(spanish ? row.es : row.en))
          << row.id;
      for (auto open = menus.rbegin(); open != menus.rend(); ++open) (*open)->hide();
      QApplication::processEvents();
    }
  }
  qInstallMessageHandler(previous);
  main->hide();
}

TEST_F(MenuBar, TheWindowMenuListsTheTabsAsTheyAreOpenedAndClosed) {
  auto listed = [&] {
    QMenu* window = bar()->actions()[11]->menu();
    QStringList names;
    for (uint32_t i = 0; window && find(window, kWindowListFirst + i); ++i)
      names << find(window, kWindowListFirst + i)->text();
    return names;
  };
  ASSERT_EQ(listed(), QStringList{"&1: new 1"});
  new_document(*state);
  new_document(*state);
  event(6, 0, 0, nullptr);   // the refresh that follows
  event(13, 0, 0, nullptr);  // and the tick, which catches up a rebuild held back
  EXPECT_EQ(listed(), (QStringList{"&1: new 1", "&2: new 2", "&3: new 3"}));
  close_tab(*state, true);
  event(6, 0, 0, nullptr);
  event(13, 0, 0, nullptr);
  EXPECT_EQ(listed(), (QStringList{"&1: new 1", "&2: new 2"}));
}

}  // namespace
}  // namespace pellucor
