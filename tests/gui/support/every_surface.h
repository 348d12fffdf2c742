// Every dialog and panel of the real window, each page or tab of a dialog
// on its own, opened as a person opens it: from the menu bar, a button of
// another dialog, a key, or the results view's menu. A window test walks the
// list, opens each surface in the language the state holds at that moment,
// looks at its widget (grab it, read its controls) and closes it again.
//
//   for (const testing_support::Surface& s : testing_support::every_surface()) {
//     ASSERT_TRUE(s.open()) << s.name;
//     look_at(s.widget());
//     s.close();
//   }
//
// The window must be shown with a state installed (show_window_with_new_
// document); a surface that needs a document's text, a recorded macro or a
// profile makes it itself. Dialogs that talk to the updater find a profile
// whose source is a loopback port where nothing listens, so no request
// leaves the machine.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/panels/tab_preview.h"
#include "host/view_bridge.h"
#include "src/commands.h"
#include "src/desktop/app_state.h"
#include "src/desktop/commands/menus.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/state_cell.h"
#include "src/desktop/updates/updater.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/menu_items.h"

namespace pellucor::testing_support {

struct Surface {
  std::string name;
  // Opens the surface; false when it did not come up.
  std::function<bool()> open;
  // What shows it once open: the dialog, or the main window for a panel or
  // a docked dialog (whose frame holds it).
  std::function<QWidget*()> widget;
  std::function<void()> close;
};

namespace surfaces {

inline AppState& app() { return *state_cell_access()->state; }

inline void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The command as its item in the menu bar chooses it (an item that is not
// there, or greyed, opens nothing).
inline void command(const char* name) {
  if (!host::host_state().main->menuWidget()) refresh_menus(app());
  if (const char* wrong = choose_menu_command(name)) std::fprintf(stderr, "%s: %s\n", name, wrong);
  settle();
}

inline bool shown(int32_t kind) { return host::is_dialog_open(kind) && dialog_of(kind); }

// A click on a control of the dialog, as the mouse gives it.
inline bool click(int32_t kind, int32_t id) {
  auto* button = control_of<QAbstractButton>(kind, id);
  if (!button || !button->isEnabled()) return false;
  // A check box or radio button without a text is hit on its indicator.
  const bool indicator = button->isCheckable() && !qobject_cast<QPushButton*>(button);
  QTest::mouseClick(button, Qt::LeftButton, {}, indicator ? QPoint(6, button->height() / 2) : QPoint());
  settle();
  return true;
}

// Escape in the dialog: how a person closes any of them.
inline void escape(int32_t kind) {
  if (!host::is_dialog_open(kind)) return;
  if (QDialog* d = dialog_of(kind)) QTest::keyClick(d, Qt::Key_Escape);
  settle();
  if (host::is_dialog_open(kind)) host::close_dialog(kind);
}

inline void set_view_text(const char* text) {
  host::send_view_message(app().active_pane, 2181 /* SCI_SETTEXT */, 0, reinterpret_cast<intptr_t>(text));
  event(6, 0, 0, nullptr);
}

inline QWidget* main_window() { return host::host_state().main.data(); }

// A folder of the surfaces' own, made once, with a file to search.
inline const std::string& scratch_folder() {
  struct Folder {
    std::string path;
    Folder() {
      char name[] = "/tmp/pellucor-surfaces-XXXXXX";
      const char* made = ::mkdtemp(name);
      path = made ? made : "";
      if (!path.empty()) std::ofstream(path + "/a.txt") << "alpha\n";
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

// A profile folder of its own for the updater's dialogs: its source is a
// loopback port where nothing listens.
inline void give_update_profile() {
  AppState& s = app();
  if (s.update_state) return;
  const std::string& folder = scratch_folder();
  std::ofstream(folder + "/updates.json") << R"({"source":"https://127.0.0.1:9/catalogue.json"})";
  s.instance.folder = folder;
  s.default_profile_folder = folder;
  load_update_state(s);
  refresh_menus(s);
}

// A dialog opened by a command (and perhaps buttons after it), closed with Escape.
inline Surface dialog(std::string name, int32_t kind, std::function<void()> open_it,
                      std::function<void()> close_it = {}) {
  Surface s;
  s.name = std::move(name);
  s.open = [kind, open_it] {
    open_it();
    return shown(kind);
  };
  s.widget = [kind]() -> QWidget* { return dialog_of(kind); };
  s.close = close_it ? close_it : [kind] { escape(kind); };
  return s;
}

inline Surface by_command(std::string name, int32_t kind, const char* cmd) {
  return dialog(std::move(name), kind, [cmd] { command(cmd); });
}

// A panel shown by its View command, and hidden by it again.
inline Surface panel(std::string name, const char* cmd) {
  Surface s;
  s.name = std::move(name);
  s.open = [cmd] {
    command(cmd);
    return true;
  };
  s.widget = [] { return main_window(); };
  s.close = [cmd] { command(cmd); };
  return s;
}

// Project panel 1 holding a workspace of the surfaces' own, with one
// project and one file entry in it, opened as a file named on the command
// line is once Preferences name its extension as the workspaces' own; false
// when the panel does not show its rows.
inline bool give_project_with_file() {
  AppState& s = app();
  const std::string workspace = scratch_folder() + "/surfaces.xml";
  if (!s.settings.projects[0].origin || s.settings.projects[0].origin->string() != workspace) {
    std::ofstream(workspace) << "<ZavuzevPlus><Project name=\"P\"><File name=\"" << scratch_folder()
                             << "/a.txt\"/></Project></ZavuzevPlus>\n";
    const std::string extension = s.settings.workspace_ext;
    s.settings.workspace_ext = "xml";
    (void)open_paths(s, workspace);
    s.settings.workspace_ext = extension;
    settle();
  } else if (s.left_panel_mode.kind != PanelModeKind::Project || s.left_panel_mode.project != 0 ||
             host::host_state().zones[0].title.isEmpty()) {
    command("IDM_VIEW_PROJECT_PANEL_1");
  }
  return host::host_state().main->frame()->zone_list(0) != nullptr;
}

// The row of the left list whose text is `text`, or -1.
inline int left_row(const QString& text) {
  QListWidget* list = host::host_state().main->frame()->zone_list(0);
  for (int i = 0; list && i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  return -1;
}

// A right click on row `row` of the left list, and once its menu shows, the
// item with one of the texts `items` chosen from it.
inline void choose_from_left_row_menu(int row, const QStringList& items) {
  QListWidget* list = host::host_state().main->frame()->zone_list(0);
  if (!list || row < 0 || row >= list->count()) return;
  const QPoint point = list->visualItemRect(list->item(row)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
  settle();
  QTimer::singleShot(50, [items] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    QAction* chosen = nullptr;
    for (QAction* action : popup->actions())
      if (!action->isSeparator() && items.contains(action->text())) chosen = action;
    popup->hide();
    if (chosen) chosen->trigger();
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
  QApplication::sendEvent(list->viewport(), &click);
  settle();
}

// The middle of tab `tab` of pane 0's bar, in the frame.
inline QPoint tab_centre(size_t tab) {
  const Rect r = host::host_state().main->frame()->layout().tab_bars[0].tabs[tab];
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace surfaces

inline std::vector<Surface> every_surface() {
  using namespace surfaces;
  std::vector<Surface> out;

  // ---- the Find dialog's five tabs, the progress window and the results ----
  static const char* const kFindTabs[5] = {"Find", "Replace", "Find in Files", "Find in Projects", "Mark"};
  for (int32_t tab = 0; tab < 5; ++tab)
    out.push_back(dialog(std::string("Find dialog, tab ") + kFindTabs[tab], 1, [tab] {
      command("IDM_SEARCH_FIND");
      click(1, 100 + tab);
    }));
  {
    // The progress window of a Find in Files over a folder of many files: it
    // shows once the search has run a moment, and the worker wakes the
    // window as soon as it is done, so the search is held at its last file
    // until the window has been looked at.
    Surface progress = dialog(
        "Find in Files progress", 18,
        [] {
          static const std::string many = [] {
            const std::string folder = scratch_folder() + "/many";
            std::filesystem::create_directories(folder);
            for (int i = 0; i < 40000; ++i) std::ofstream(folder + "/" + std::to_string(i) + ".txt") << "x\n";
            return folder;
          }();
          // The folder's last file open in a tab: the search asks the window
          // for its text at its end and waits for the answer, which the
          // progress event that shows the window (once the search has run a
          // moment) gives; so the window mostly still stands when it is looked
          // at. When the search ended in that same event (its last file is
          // searched in no time once answered), it runs again.
          open_paths(app(), many + "/9999.txt");
          command("IDM_SEARCH_FINDINFILES");
          if (auto* what = control_of<QComboBox>(1, 1)) what->setEditText("alpha");
          if (auto* filters = control_of<QComboBox>(1, 3)) filters->setEditText("*.txt");
          if (auto* folder = control_of<QComboBox>(1, 4)) folder->setEditText(QString::fromStdString(many));
          for (int attempt = 0; attempt < 8 && !host::is_dialog_open(18); ++attempt) {
            if (attempt) command("IDM_SEARCH_FINDINFILES");
            click(1, 17);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            event(31, 0, 0, nullptr);
          }
        },
        [] {
          click(18, 3);
          const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (host::is_dialog_open(18) && std::chrono::steady_clock::now() < end) {
            event(31, 0, 0, nullptr);
            settle();
          }
          escape(1);
          command("IDM_FILE_CLOSE");
        });
    out.push_back(progress);
  }
  out.push_back(dialog(
      "Find dialog, after a Replace in Files it refused", 1,
      [] {
        // Shift-JIS text that decodes but does not encode back to the same
        // bytes: the replacement is refused with the file named.
        std::string japanese;
        for (int i = 0; i < 20; ++i) japanese += "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7\x81\x42";
        std::ofstream(scratch_folder() + "/jp.txt", std::ios::binary) << japanese << "\xed\x40 alpha\n";
        command("IDM_SEARCH_FINDINFILES");
        if (auto* what = control_of<QComboBox>(1, 1)) what->setEditText("alpha");
        if (auto* with = control_of<QComboBox>(1, 2)) with->setEditText("beta");
        if (auto* filters = control_of<QComboBox>(1, 3)) filters->setEditText("jp.txt");
        if (auto* folder = control_of<QComboBox>(1, 4)) folder->setEditText(QString::fromStdString(scratch_folder()));
        click(1, 38);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (host::is_dialog_open(18) && std::chrono::steady_clock::now() < end) {
          event(31, 0, 0, nullptr);
          settle();
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::filesystem::remove(scratch_folder() + "/jp.txt");
      }));
  out.push_back(by_command("Go To", 30, "IDM_SEARCH_GOTOLINE"));
  out.push_back(by_command("Find characters in range", 14, "IDM_SEARCH_FINDCHARINRANGE"));
  {
    Surface bar;
    bar.name = "Incremental search bar";
    bar.open = [] {
      command("IDM_SEARCH_FINDINCREMENT");
      return host::is_dialog_open(15);
    };
    bar.widget = [] { return main_window(); };
    bar.close = [] { escape(15); };
    out.push_back(bar);
  }
  {
    // Find All in the current document shows the results view; its menu's
    // "Find in search results" opens the dialog over it.
    auto find_all = [] {
      set_view_text("alpha beta\nalpha\n");
      command("IDM_SEARCH_FIND");
      click(1, 100);
      if (auto* what = control_of<QComboBox>(1, 1)) what->setEditText("alpha");
      click(1, 15);
      escape(1);
    };
    Surface results;
    results.name = "Search results panel";
    results.open = [find_all] {
      find_all();
      return !host::host_state().zones[1].title.isEmpty();
    };
    results.widget = [] { return main_window(); };
    results.close = [] {
      host::set_zone_content(1, "", "", -1);
      settle();
    };
    out.push_back(results);
    out.push_back(dialog(
        "Find in search results", 17,
        [find_all] {
          find_all();
          event(30, 12, 0, nullptr);
          settle();
        },
        [] {
          escape(17);
          host::set_zone_content(1, "", "", -1);
        }));
  }

  // ---- Preferences: every page, and the dialogs its buttons open ----
  auto preferences_page = [](int page) {
    return [page] {
      command("IDM_SETTING_PREFERENCE");
      if (auto* list = control_of<QListWidget>(2, 1)) {
        list->setCurrentRow(page);
        settle();
      }
    };
  };
  for (int page = 0; page < 24; ++page)
    out.push_back(dialog("Preferences, page " + std::to_string(page), 2, preferences_page(page)));
  out.push_back(dialog(
      "Status bar fields", 23,
      [preferences_page] {
        preferences_page(0)();
        click(2, 109);
      },
      [] {
        escape(23);
        escape(2);
      }));
  out.push_back(dialog(
      "Advanced search options", 20,
      [preferences_page] {
        preferences_page(15)();
        click(2, 6921);
      },
      [] {
        escape(20);
        escape(2);
      }));
  out.push_back(dialog(
      "Import or export preferences", 24,
      [preferences_page] {
        preferences_page(21)();
        click(2, 213);
      },
      [] {
        escape(24);
        escape(2);
      }));
  out.push_back(dialog(
      "Preferences colour chooser", 21,
      [preferences_page] {
        preferences_page(1)();
        click(2, 6103);  // Fluent icons, whose colour may be the toolbar's own
        click(2, 6024);  // the toolbar's own colour, which the button beside it picks
        click(2, 6026);
      },
      [] {
        escape(21);
        escape(2);
      }));

  // ---- styles and languages ----
  out.push_back(by_command("Style Configurator", 3, "IDM_LANGSTYLE_CONFIG_DLG"));
  out.push_back(dialog(
      "Style Configurator colour chooser", 16,
      [] {
        command("IDM_LANGSTYLE_CONFIG_DLG");
        click(3, 2240);
      },
      [] {
        escape(16);
        escape(3);
      }));
  for (const bool docked : {false, true})
    for (int page = 0; page < 4; ++page) {
      Surface s;
      s.name = std::string("User Defined Language, ") + (docked ? "docked" : "floating") + ", page " +
               std::to_string(page);
      s.open = [docked, page] {
        command("IDM_LANG_USER_DLG");
        if (!shown(11)) return false;
        const bool is_docked = !dialog_of(11)->isWindow();
        if (is_docked != docked) click(11, docked ? 20017 : 20001);
        click(11, 20100 + page);
        return shown(11) && dialog_of(11)->isWindow() != docked;
      };
      s.widget = [docked]() -> QWidget* { return docked ? main_window() : dialog_of(11); };
      s.close = [] {
        if (shown(11) && !dialog_of(11)->isWindow()) click(11, 20001);  // floating again, as it started
        if (host::is_dialog_open(11)) command("IDM_LANG_USER_DLG");
        if (host::is_dialog_open(11)) escape(11);
      };
      out.push_back(s);
    }
  out.push_back(dialog(
      "Styler", 25,
      [] {
        command("IDM_LANG_USER_DLG");
        click(11, 20100 + 1);
        click(11, 22122);
      },
      [] {
        escape(25);
        if (host::is_dialog_open(11)) command("IDM_LANG_USER_DLG");
        if (host::is_dialog_open(11)) escape(11);
      }));

  // ---- shortcuts, macros, running ----
  for (int32_t tab = 0; tab < 5; ++tab)
    out.push_back(dialog("Shortcut mapper, tab " + std::to_string(tab), 4, [tab] {
      command("IDM_SETTING_SHORTCUT_MAPPER");
      click(4, 2610 + tab);
    }));
  out.push_back(dialog(
      "Shortcut editor", 22,
      [] {
        command("IDM_SETTING_SHORTCUT_MAPPER");
        click(4, 2610);
        auto* table = dialog_of(4) ? dialog_of(4)->findChild<QTableWidget*>("list7001") : nullptr;
        if (table && table->rowCount() > 0) {
          table->selectRow(0);
          settle();
        }
        click(4, 2602);
      },
      [] {
        escape(22);
        escape(4);
      }));
  out.push_back(by_command("Run", 7, "IDM_EXECUTE"));
  out.push_back(dialog("Save macro", 13, [] {
    command("IDM_MACRO_STARTRECORDINGMACRO");
    QTest::keyClicks(host::view_widget(app().active_pane), "ab");
    command("IDM_MACRO_STOPRECORDINGMACRO");
    command("IDM_MACRO_SAVECURRENTMACRO");
  }));
  out.push_back(dialog("Run a macro multiple times", 12, [] {
    command("IDM_MACRO_STARTRECORDINGMACRO");
    QTest::keyClicks(host::view_widget(app().active_pane), "ab");
    command("IDM_MACRO_STOPRECORDINGMACRO");
    command("IDM_MACRO_RUNMULTIMACRODLG");
  }));

  // ---- tools and the rest ----
  out.push_back(by_command("Column editor", 6, "IDM_EDIT_COLUMNMODE"));
  out.push_back(by_command("Digest", 8, "IDM_TOOL_MD5_GENERATE"));
  out.push_back(by_command("Conversion Panel", 9, "PLUGIN_CMD_CONVERTER_PANEL"));
  for (int32_t tab = 0; tab < 5; ++tab)
    out.push_back(dialog("Plugins Admin, tab " + std::to_string(tab), 5, [tab] {
      command("IDM_SETTING_PLUGINADM");
      click(5, 5520 + tab);
    }));
  out.push_back(by_command("Windows", 19, "IDM_WINDOW_WINDOWS"));
  out.push_back(dialog("Updater", 29, [] {
    give_update_profile();
    command("IDM_UPDATE_ZID");
  }));
  out.push_back(dialog("Updater proxy", 28, [] {
    give_update_profile();
    command("IDM_CONFUPDATERPROXY");
  }));

  // ---- panels ----
  out.push_back(panel("Function List", "IDM_VIEW_FUNC_LIST"));
  out.push_back(panel("Document Map", "IDM_VIEW_DOC_MAP"));
  out.push_back(panel("Document List", "IDM_VIEW_DOCLIST"));
  out.push_back(panel("Folder as Workspace", "IDM_VIEW_FILEBROWSER"));
  out.push_back(panel("Project Panel 1", "IDM_VIEW_PROJECT_PANEL_1"));
  out.push_back(panel("ASCII Codes Insertion Panel", "IDM_EDIT_CHAR_PANEL"));
  out.push_back(panel("Clipboard History", "IDM_EDIT_CLIPBOARDHISTORY_PANEL"));
  {
    // Ctrl+Tab held down shows the document switcher over the editors;
    // Escape takes it away without a switch, and Ctrl is let go.
    Surface switcher;
    switcher.name = "Document switcher";
    switcher.open = [] {
      if (app().panes[app().active_pane].tabs.size() < 2) command("IDM_FILE_NEW");
      QWidget* view = host::view_widget(app().active_pane);
      view->setFocus();
      settle();
      QTest::keyPress(view, Qt::Key_Tab, Qt::ControlModifier);
      settle();
      QWidget* popup = main_window()->findChild<QWidget*>("documentSwitcher");
      return popup && popup->isVisible();
    };
    switcher.widget = [] { return main_window()->findChild<QWidget*>("documentSwitcher"); };
    switcher.close = [] {
      QWidget* view = host::view_widget(app().active_pane);
      QTest::keyPress(view, Qt::Key_Escape, Qt::ControlModifier);
      QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier);
      settle();
    };
    out.push_back(switcher);
  }
  {
    // With the tab preview on, the pointer over a tab that is not the
    // active one shows that document under the tab; moved away, it goes.
    Surface preview;
    preview.name = "Tab preview";
    preview.open = [] {
      app().settings.tab_peek = true;
      if (app().panes[0].tabs.size() < 2) command("IDM_FILE_NEW");
      const size_t other = app().panes[0].active == 0 ? 1 : 0;
      QTest::mouseMove(host::host_state().main->frame(), tab_centre(other));
      settle();
      QWidget* popup = host::tab_preview_window();
      return popup && popup->isVisible();
    };
    preview.widget = [] { return host::tab_preview_window(); };
    preview.close = [] {
      // Down to the status bar, where no dialog opened later stands under
      // the pointer to show a hovered button.
      QWidget* frame = host::host_state().main->frame();
      QTest::mouseMove(frame, QPoint(4, frame->height() - 4));
      settle();
      app().settings.tab_peek = false;
    };
    out.push_back(preview);
  }
  // A file entry's "Modify File Path" in project panel 1's row menu.
  out.push_back(dialog(
      "Change file full path name", 31,
      [] {
        if (!give_project_with_file()) return;
        if (left_row("a.txt") < 0) {
          QListWidget* list = host::host_state().main->frame()->zone_list(0);
          const int project = left_row("P");
          if (project < 0) return;
          const QPoint point = list->visualItemRect(list->item(project)).center();
          QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
          settle();
        }
        choose_from_left_row_menu(left_row("a.txt"), {"Modificar la ruta", "Modify File Path"});
      },
      [] {
        escape(31);
        command("IDM_VIEW_PROJECT_PANEL_1");
      }));
  return out;
}

}  // namespace pellucor::testing_support
