// The real program with Folder as Workspace and a project panel: started
// with -openFoldersAsWorkspace on a fixture, browsed with the mouse and keys
// of the left zone's list, and started again to find the same panels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/popup_menus.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

const fs::path kTree = fs::path(PELLUCOR_SOURCE_DIR) / "tests/fixtures/workspace/tree";

int run(std::vector<std::string> args) {
  args.insert(args.begin(), "pellucor");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return run_program(static_cast<int>(argv.size()), argv.data());
}

host::HostState& hs() { return host::host_state(); }
QListWidget* left_list() { return hs().main ? hs().main->frame()->zone_list(0) : nullptr; }

QStringList rows() {
  QStringList out;
  if (QListWidget* list = left_list())
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QString active_tab_name() {
  for (const auto& tab : hs().tabs[0])
    if (tab.flags & 1) return tab.name;
  return {};
}

void double_click_row(int row) {
  QListWidget* list = left_list();
  const QRect at = list->visualItemRect(list->item(row));
  // Right of the expander and the icon: on the row's text.
  const QPoint point(at.left() + 19 * hs().tree_rows[0][static_cast<size_t>(row)].depth + 40, at.center().y());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
}

// The middle of tool button n (0 the rightmost) of the row over the left
// list, in the frame.
QPoint header_button(int n) {
  const QRect at = left_list()->geometry();
  return QPoint(at.x() + at.width() - 12 - 23 * n, at.y() - 13);
}
void click_header_button(int n) { QTest::mouseClick(hs().main->frame(), Qt::LeftButton, {}, header_button(n)); }

// The tip the frame shows over a point.
QString tip_at(QPoint point) {
  QWidget* frame = hs().main->frame();
  QHelpEvent help(QEvent::ToolTip, point, frame->mapToGlobal(point));
  QApplication::sendEvent(frame, &help);
  const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return tip;
}

// Right-clicks row `row` of the left list and, once its menu shows, chooses
// the item with text `item`; gives the menu's texts, separators left out.
QStringList choose_from_row_menu(int row, const QString& item) {
  QListWidget* list = left_list();
  const QPoint point = list->visualItemRect(list->item(row)).center();
  QStringList texts;
  QTimer::singleShot(50, [&texts, item] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    for (QAction* action : popup->actions()) {
      if (action->isSeparator()) continue;
      texts << action->text();
      if (action->text() == item) action->trigger();
    }
    popup->hide();
  });
  QContextMenuEvent click(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
  QApplication::sendEvent(list->viewport(), &click);
  return texts;
}

// Clicks the frame at `point` and gives the texts of the menu that opens
// (separators left out), closing it unchosen.
QStringList menu_from_click(QPoint point) {
  QStringList texts;
  QTimer::singleShot(50, [&texts] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    for (QAction* action : popup->actions())
      if (!action->isSeparator()) texts << action->text();
    popup->hide();
  });
  QTest::mouseClick(hs().main->frame(), Qt::LeftButton, {}, point);
  return texts;
}

// The middle of the first or second half of a project panel's header row
// ("Workspace ▾", "Edit ▾"), in the frame.
QPoint project_header_button(bool workspace) {
  const QRect at = left_list()->geometry();
  return QPoint(at.x() + at.width() * (workspace ? 30 : 80) / 100, at.y() - 12);
}

// Drops the paths on the main window as a file manager does.
void drop_on_window(const std::vector<fs::path>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const fs::path& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p.string()));
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(hs().main.data(), &enter);
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(hs().main.data(), &drop);
}

// Runs the program; once its window shows, each step runs on a 100 ms timer
// until it reports done, then the next; after the last (or after 30 s) the
// window is closed. Returns how many steps finished.
struct Steps {
  std::vector<std::function<bool()>> steps;
  size_t done = 0;
};

int run_steps(const std::vector<std::string>& args, std::shared_ptr<Steps> steps) {
  auto* poll = new QTimer();
  auto ticks = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, steps, ticks] {
    if (!hs().main || !hs().main->isVisible() || hs().slow_ticks < 1) return;
    while (steps->done < steps->steps.size() && ++*ticks < 300 && steps->steps[steps->done]()) ++steps->done;
    if (steps->done < steps->steps.size() && *ticks < 300) return;
    poll->stop();
    poll->deleteLater();
    hs().main->close();
  });
  poll->start(100);
  return run(args);
}

class WorkspacePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pellucor-workspace-gui-XXXXXX";
    root = fs::canonical(mkdtemp(tmpl));
    profile = root / "profile";
    fs::create_directories(profile);
    std::ofstream(profile / "config.json") << R"({"spanish": false, "workspace_ext": "xml"})";
    std::ofstream(root / "w.xml", std::ios::binary)
        << "<ZavuzevPlus>\r\n    <Project name=\"Sample\">\r\n        <File name=\"" << (kTree / "README.txt").string()
        << "\" />\r\n    </Project>\r\n</ZavuzevPlus>\r\n";
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root, profile;
};

TEST_F(WorkspacePanels, AFolderOpensAsAWorkspaceIsBrowsedAndComesBackAfterARestart) {
  auto steps = std::make_shared<Steps>();
  const QString tree_name = QString::fromStdString(kTree.filename().string());
  steps->steps = {
      // The folder is the one root of the tree, in the left zone.
      [&] { return rows() == QStringList{tree_name}; },
      [&] {
        EXPECT_EQ(hs().zones[0].title, "Folder as Workspace");
        EXPECT_TRUE(left_list()->isVisible());
        double_click_row(0);
        return true;
      },
      // Expanded: folders first, then the file.
      [&] { return rows() == QStringList({tree_name, "docs", "src", "README.txt"}); },
      [&] {
        EXPECT_EQ(hs().tree_rows[0][0].expander, 2);
        EXPECT_EQ(hs().tree_rows[0][1].expander, 1);
        EXPECT_EQ(hs().tree_rows[0][3].expander, 0);
        double_click_row(3);
        return true;
      },
      [&] { return active_tab_name() == "README.txt"; },
      // Right on the collapsed folder src expands it, Enter on its file opens it.
      [&] {
        left_list()->setFocus();
        left_list()->setCurrentRow(2);
        QTest::keyClick(left_list(), Qt::Key_Right);
        return true;
      },
      [&] { return rows() == QStringList({tree_name, "docs", "src", "main.c", "README.txt"}); },
      [&] {
        left_list()->setCurrentRow(3);
        QTest::keyClick(left_list(), Qt::Key_Return);
        return true;
      },
      [&] { return active_tab_name() == "main.c"; },
      // A workspace file opened as a document goes to a project panel.
      [&] {
        const std::string path = (root / "w.xml").string();
        pellucor::event(12, 0, 0, path.c_str());
        return true;
      },
      [&] { return hs().zones[0].title == "Project Panel 1" && rows() == QStringList({"w.xml", "Sample"}); },
  };
  EXPECT_EQ(run_steps({"--profile", profile.string(), "-openFoldersAsWorkspace", kTree.string()}, steps), 0);
  EXPECT_EQ(steps->done, steps->steps.size());

  // Started again without arguments: both panels are docked, the project
  // panel in front, and the folder tree as it was left.
  auto again = std::make_shared<Steps>();
  again->steps = {
      [&] { return hs().zones[0].title == "Project Panel 1" && rows() == QStringList({"w.xml", "Sample"}); },
      [&] {
        EXPECT_EQ(hs().strips[0].ids, (std::vector<uint32_t>{44085, 44081}));
        pellucor::event(44, 44085, 0, nullptr);  // the page of Folder as Workspace
        return true;
      },
      [&] { return rows() == QStringList({tree_name, "docs", "src", "main.c", "README.txt"}); },
  };
  EXPECT_EQ(run_steps({"--profile", profile.string()}, again), 0);
  EXPECT_EQ(again->done, again->steps.size());
}

// With the focus in the folder tree, the window's keys with Ctrl run their
// commands (a new document, the Find dialog); those the tree moves its rows
// with stay the tree's.
TEST_F(WorkspacePanels, TheWindowsKeysReachTheirCommandsFromTheFolderTree) {
  const QString tree_name = QString::fromStdString(kTree.filename().string());
  size_t tabs = 0;
  auto focus_tree = [] {
    left_list()->window()->activateWindow();
    if (!left_list()->window()->isActiveWindow()) QApplication::setActiveWindow(left_list()->window());
    left_list()->setFocus();
    return left_list()->hasFocus();
  };
  auto steps = std::make_shared<Steps>();
  steps->steps = {
      [&] { return rows() == QStringList{tree_name}; },
      [&] {
        double_click_row(0);
        return true;
      },
      [&] { return rows() == QStringList({tree_name, "docs", "src", "README.txt"}); },
      [&] {
        tabs = hs().tabs[0].size();
        if (!focus_tree()) return false;
        left_list()->setCurrentRow(0);
        QTest::keyClick(left_list(), Qt::Key_End, Qt::ControlModifier);  // the tree's: to its last row
        EXPECT_EQ(left_list()->currentRow(), 3);
        QTest::keyClick(left_list(), Qt::Key_N, Qt::ControlModifier);
        return true;
      },
      [&] { return hs().tabs[0].size() == tabs + 1; },
      [&] {
        if (!focus_tree()) return false;
        QTest::keyClick(left_list(), Qt::Key_F, Qt::ControlModifier);
        return true;
      },
      [&] { return pellucor::host::is_dialog_open(1); },
  };
  EXPECT_EQ(run_steps({"--profile", profile.string(), "-openFoldersAsWorkspace", kTree.string()}, steps), 0);
  EXPECT_EQ(steps->done, steps->steps.size());
}

TEST_F(WorkspacePanels, AProjectIsBuiltWithTheMenusAndRenamedInPlace) {
  auto steps = std::make_shared<Steps>();
  steps->steps = {
      [&] {
        pellucor::event(1, 44081, 0, nullptr);  // View > Project Panel 1
        return true;
      },
      [&] { return hs().zones[0].title == "Project Panel 1" && rows() == QStringList{"Workspace"}; },
      [&] {
        EXPECT_EQ(hs().text_a, "Workspace");
        EXPECT_EQ(hs().text_b, "Edit");
        pellucor::event(1, 3121, 0, nullptr);  // Add New Project, from the root's menu
        return true;
      },
      // The new project's name is edited in place at once.
      [&] { return left_list()->findChild<QLineEdit*>("inlineRename") != nullptr; },
      [&] {
        auto* edit = left_list()->findChild<QLineEdit*>("inlineRename");
        EXPECT_EQ(edit->text(), "Project Name");
        EXPECT_TRUE(edit->hasSelectedText());
        QTest::keyClicks(edit, "Tools");
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
      },
      [&] { return rows() == QStringList({"Workspace", "Tools"}); },
      // F2 renames the selected row; Escape keeps the name.
      [&] {
        left_list()->setFocus();
        left_list()->setCurrentRow(1);
        QTest::keyClick(left_list(), Qt::Key_F2);
        return left_list()->findChild<QLineEdit*>("inlineRename") != nullptr;
      },
      [&] {
        auto* edit = left_list()->findChild<QLineEdit*>("inlineRename");
        QTest::keyClicks(edit, "Other");
        QTest::keyClick(edit, Qt::Key_Escape);
        return true;
      },
      [&] { return rows() == QStringList({"Workspace", "Tools"}) && !left_list()->findChild<QLineEdit*>("inlineRename"); },
      // Ctrl+Up moves the selected project up, Delete removes an empty one without asking.
      [&] {
        pellucor::event(1, 3121, 0, nullptr);
        return true;
      },
      [&] {
        auto* edit = left_list()->findChild<QLineEdit*>("inlineRename");
        if (!edit) return false;
        QTest::keyClick(edit, Qt::Key_Return);
        return true;
      },
      [&] { return rows() == QStringList({"Workspace", "Tools", "Project Name"}); },
      [&] {
        left_list()->setFocus();
        left_list()->setCurrentRow(2);
        QTest::keyClick(left_list(), Qt::Key_Up, Qt::ControlModifier);
        return true;
      },
      [&] { return rows() == QStringList({"Workspace", "Project Name", "Tools"}) && left_list()->currentRow() == 1; },
      [&] {
        QTest::keyClick(left_list(), Qt::Key_Delete);
        return true;
      },
      [&] { return rows() == QStringList({"Workspace", "Tools"}); },
  };
  EXPECT_EQ(run_steps({"--profile", profile.string()}, steps), 0);
  EXPECT_EQ(steps->done, steps->steps.size());
}

TEST_F(WorkspacePanels, DroppedFoldersBecomeRootsActedOnFromTheHeaderAndTheMenus) {
  const fs::path one = root / "one", two = root / "two";
  fs::create_directories(one / "deep/deeper");
  fs::create_directories(two);
  std::ofstream(one / "deep/deeper/note.txt") << "note";
  std::ofstream(two / "b.txt") << "b";
  const std::string note = (one / "deep/deeper/note.txt").string();
  auto steps = std::make_shared<Steps>();
  steps->steps = {
      [&] {
        drop_on_window({one, two});
        return true;
      },
      // Both folders are roots, collapsed, in the order dropped.
      [&] { return hs().zones[0].title == "Folder as Workspace" && rows() == QStringList({"one", "two"}); },
      // Expand All Folders, the leftmost of the three buttons, each with its tip.
      [&] {
        EXPECT_EQ(tip_at(header_button(0)), "Locate Current File");
        EXPECT_EQ(tip_at(header_button(1)), "Collapse All Folders");
        EXPECT_EQ(tip_at(header_button(2)), "Expand All Folders");
        click_header_button(2);
        return true;
      },
      [&] { return rows() == QStringList({"one", "deep", "deeper", "note.txt", "two", "b.txt"}); },
      // Collapse All Folders, then Locate Current File with note.txt active:
      // the folders above it open again and its row is selected.
      [&] {
        click_header_button(1);
        return true;
      },
      [&] { return rows() == QStringList({"one", "two"}); },
      [&] {
        pellucor::event(12, 0, 0, note.c_str());
        return true;
      },
      [&] { return active_tab_name() == "note.txt"; },
      [&] {
        click_header_button(0);
        return true;
      },
      [&] { return rows() == QStringList({"one", "deep", "deeper", "note.txt", "two"}) && left_list()->currentRow() == 3; },
      // The file's menu copies its path; a root's menu removes it.
      [&] {
        QGuiApplication::clipboard()->clear();
        const QStringList items = choose_from_row_menu(3, "Copy path");
        EXPECT_EQ(items, QStringList({"Open", "Copy path", "Copy file name", "Run by system", "Explorer here",
                                      "CMD here", "PowerShell here"}));
        return true;
      },
      [&] { return QGuiApplication::clipboard()->text() == QString::fromStdString(note); },
      [&] {
        const QStringList items = choose_from_row_menu(4, "Remove");
        EXPECT_EQ(items, QStringList({"Remove", "Copy path", "Find in Files...", "Explorer here", "CMD here",
                                      "PowerShell here"}));
        return true;
      },
      [&] { return rows() == QStringList({"one", "deep", "deeper", "note.txt"}); },
  };
  EXPECT_EQ(run_steps({"--profile", profile.string()}, steps), 0);
  EXPECT_EQ(steps->done, steps->steps.size());
}

// "Explorer here" hands a folder row's folder, and a file row's folder, to
// the desktop's opener (xdg-open, stubbed on PATH, with no session bus to
// reach a file manager by): when the opener ends without showing it, with
// "no program for it" (3) or a failure of its own, the status bar says so,
// for a root, a folder in it and a file alike.
TEST_F(WorkspacePanels, ExplorerHereTellsWhenNoFileManagerShowsTheFolder) {
  const fs::path tree = root / "w", programs = root / "programs", log = programs / "opened.log";
  fs::create_directories(tree / "sub");
  std::ofstream(tree / "f.txt") << "f";
  fs::create_directories(programs);
  const auto opener_ends_with = [&](int status) {
    std::ofstream(programs / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\nexit "
                                         << status << "\n";
    fs::permissions(programs / "xdg-open", fs::perms::owner_all);
    fs::remove(log);
  };
  const auto opened = [&] {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Case {
    int row;
    int status;
    std::string folder;
    QString told;
  } cases[] = {
      {0, 3, tree.string(), "No file manager is available to show the folder."},
      {1, 4, (tree / "sub").string(), "The folder was not shown (status 4)."},
      {2, 5, tree.string(), "The folder was not shown (status 5)."},
  };
  const char* path = std::getenv("PATH");
  const std::string path_before = path ? path : "";
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string bus_before = bus ? bus : "";
  setenv("PATH", (programs.string() + ":" + path_before).c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  auto steps = std::make_shared<Steps>();
  steps->steps = {
      [&] { return rows() == QStringList{"w"}; },
      [&] {
        double_click_row(0);
        return true;
      },
      [&] { return rows() == QStringList({"w", "sub", "f.txt"}); },
  };
  for (const Case& c : cases) {
    steps->steps.push_back([&] {
      opener_ends_with(c.status);
      EXPECT_EQ(choose_from_row_menu(c.row, "Explorer here").count("Explorer here"), 1) << c.row;
      return true;
    });
    steps->steps.push_back([&] { return hs().status[0] == c.told; });
    steps->steps.push_back([&] {
      EXPECT_EQ(opened(), c.folder + "\n") << c.row;
      return true;
    });
  }
  // The status bar tells it, no box.
  testing::BoxAnswers boxes({});
  EXPECT_EQ(run_steps({"--profile", profile.string(), "-openFoldersAsWorkspace", tree.string()}, steps), 0);
  EXPECT_EQ(steps->done, steps->steps.size()) << hs().status[0].toStdString();
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
  setenv("PATH", path_before.c_str(), 1);
  if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", bus_before.c_str(), 1);
}

// The header's workspace button opens the workspace's menu whatever row is
// selected; its edit button opens the menu of the selected row.
TEST_F(WorkspacePanels, TheHeaderButtonsOpenTheWorkspaceAndTheRowMenus) {
  struct Language {
    bool spanish;
    QString root, project;
    QStringList workspace_menu, project_menu;
  };
  const Language languages[] = {
      {false, "Workspace", "Project Name",
       {"New Workspace", "Open Workspace...", "Reload Workspace", "Save", "Save As...", "Save a Copy As...",
        "Add New Project", "Find in Projects..."},
       {"Move Up", "Move Down", "Rename", "Add Folder", "Add Files...", "Add Files from Directory...", "Remove"}},
      {true, QString::fromUtf8("Área de trabajo"), "Nombre del proyecto",
       {QString::fromUtf8("Nuevo área de trabajo"), QString::fromUtf8("Abrir área de trabajo"),
        QString::fromUtf8("Recargar área de trabajo"), "Guardar", "Guardar como...", "Guardar una copia como...",
        QString::fromUtf8("Añadir nuevo proyecto"), "Buscar en proyectos..."},
       {"Subir", "Bajar", "Renombrar", QString::fromUtf8("Añadir carpeta"), QString::fromUtf8("Añadir archivos..."),
        QString::fromUtf8("Añadir archivos de la carpeta..."), "Eliminar"}},
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.spanish ? "es" : "en");
    std::ofstream(profile / "config.json") << R"({"spanish": )" << (language.spanish ? "true" : "false")
                                           << R"(, "workspace_ext": "xml"})";
    QStringList on_project_row, edit_menu, on_root_row;
    auto steps = std::make_shared<Steps>();
    steps->steps = {
        [&] {
          pellucor::event(1, 44081, 0, nullptr);  // View > Project Panel 1
          return true;
        },
        [&] { return rows() == QStringList{language.root}; },
        [&] {
          pellucor::event(1, 3121, 0, nullptr);  // Add New Project
          return true;
        },
        [&] { return left_list()->findChild<QLineEdit*>("inlineRename") != nullptr; },
        [&] {
          QTest::keyClick(left_list()->findChild<QLineEdit*>("inlineRename"), Qt::Key_Return);
          return true;
        },
        [&] { return rows() == QStringList({language.root, language.project}); },
        [&] {
          left_list()->setFocus();
          left_list()->setCurrentRow(1);
          on_project_row = menu_from_click(project_header_button(true));
          edit_menu = menu_from_click(project_header_button(false));
          left_list()->setCurrentRow(0);
          on_root_row = menu_from_click(project_header_button(true));
          return true;
        },
    };
    EXPECT_EQ(run_steps({"--profile", profile.string()}, steps), 0);
    EXPECT_EQ(steps->done, steps->steps.size());
    const auto joined = [](const QStringList& texts) { return texts.join(" | ").toStdString(); };
    EXPECT_EQ(joined(on_project_row), joined(language.workspace_menu));
    EXPECT_EQ(joined(on_root_row), joined(language.workspace_menu));
    EXPECT_EQ(joined(edit_menu), joined(language.project_menu));
    fs::remove_all(profile);
    fs::create_directories(profile);
  }
}

// A right click on the space below the rows, as the window system delivers
// it: the workspace's menu in a project panel, the menu of no entry in
// Folder as Workspace.
TEST_F(WorkspacePanels, ARightClickBelowTheRowsShowsThePanelsOwnMenu) {
  struct Language {
    bool spanish;
    QString root;
    QStringList workspace_menu, folders_menu;
  };
  const Language languages[] = {
      {false, "Workspace",
       {"New Workspace", "Open Workspace...", "Reload Workspace", "Save", "Save As...", "Save a Copy As...",
        "Add New Project", "Find in Projects..."},
       {"Add", "Remove All"}},
      {true, QString::fromUtf8("Área de trabajo"),
       {QString::fromUtf8("Nuevo área de trabajo"), QString::fromUtf8("Abrir área de trabajo"),
        QString::fromUtf8("Recargar área de trabajo"), "Guardar", "Guardar como...", "Guardar una copia como...",
        QString::fromUtf8("Añadir nuevo proyecto"), "Buscar en proyectos..."},
       {QString::fromUtf8("Añadir"), "Borrar todo"}},
  };
  const auto joined = [](const QStringList& texts) { return texts.join(" | ").toStdString(); };
  const auto below_rows = [] {
    QListWidget* list = left_list();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    return QPoint(last.center().x(), last.bottom() + 40);
  };
  for (const Language& language : languages) {
    SCOPED_TRACE(language.spanish ? "es" : "en");
    std::ofstream(profile / "config.json") << R"({"spanish": )" << (language.spanish ? "true" : "false")
                                           << R"(, "workspace_ext": "xml"})";
    testing_support::ShownMenu on_project_panel, on_folders;
    auto steps = std::make_shared<Steps>();
    steps->steps = {
        [&] {
          pellucor::event(1, 44081, 0, nullptr);  // View > Project Panel 1
          return true;
        },
        [&] { return rows() == QStringList{language.root}; },
        [&] {
          on_project_panel = testing_support::menu_shown_by(
              [&] { testing_support::right_click(left_list()->viewport(), below_rows()); });
          pellucor::event(44, 44085, 0, nullptr);  // the page of Folder as Workspace
          return true;
        },
        [&] { return rows() == QStringList{QString::fromStdString(kTree.filename().string())}; },
        [&] {
          on_folders = testing_support::menu_shown_by(
              [&] { testing_support::right_click(left_list()->viewport(), below_rows()); });
          return true;
        },
    };
    EXPECT_EQ(run_steps({"--profile", profile.string(), "-openFoldersAsWorkspace", kTree.string()}, steps), 0);
    EXPECT_EQ(steps->done, steps->steps.size());
    EXPECT_EQ(joined(on_project_panel.texts), joined(language.workspace_menu));
    EXPECT_EQ(joined(on_folders.texts), joined(language.folders_menu));
    fs::remove_all(profile);
    fs::create_directories(profile);
  }
}

// A file of the recent list that has become a folder opens as a root of
// Folder as Workspace, chosen by its own entry or with all the recent files.
TEST_F(WorkspacePanels, ARecentFileThatBecameAFolderOpensAsARoot) {
  const fs::path path = root / "rf.txt";
  const QString entry = "&1: " + QString::fromStdString(path.string());
  const QString every = "Open All Recent Files";
  for (const QString& choice : {entry, every}) {
    SCOPED_TRACE(choice.toStdString());
    fs::remove_all(path);
    std::ofstream(path) << "text";
    testing_support::ShownMenu file_menu;
    auto steps = std::make_shared<Steps>();
    steps->steps = {
        [&] { return active_tab_name() == "rf.txt"; },
        [&] {
          testing_support::type_key(hs().main.data(), Qt::Key_W, Qt::ControlModifier);
          return true;
        },
        [&] { return active_tab_name() != "rf.txt"; },
        [&] {
          fs::remove(path);
          fs::create_directory(path);
          std::ofstream(path / "inside.txt") << "inside";
          auto* bar = qobject_cast<QMenuBar*>(hs().main->menuWidget());
          QAction* file = bar->actions().value(0);
          file_menu = testing_support::menu_shown_by(
              [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center()); }, choice);
          return true;
        },
        [&] { return hs().zones[0].title == "Folder as Workspace" && rows() == QStringList{"rf.txt"}; },
    };
    EXPECT_EQ(run_steps({"--profile", profile.string(), path.string()}, steps), 0);
    EXPECT_EQ(steps->done, steps->steps.size());
    EXPECT_TRUE(file_menu.enabled.contains(choice)) << file_menu.texts.join(" | ").toStdString();
    fs::remove_all(profile);
    fs::create_directories(profile);
    std::ofstream(profile / "config.json") << R"({"spanish": false})";
  }
}

}  // namespace
}  // namespace pellucor
