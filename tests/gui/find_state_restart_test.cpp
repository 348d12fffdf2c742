// The Find dialog across a restart of the real program: what a person chose
// and searched in one run (a find text, Backward direction, the filters of
// Find in Files, Bookmark line on the Mark tab) is what the dialog offers
// when the next run opens it, read from the settings the first run saved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "src/desktop/state_cell.h"
#include "tests/gui/support/box_answers.h"
#include "tests/gui/support/dialog_widgets.h"
#include "tests/gui/support/menu_items.h"
#include "tests/gui/support/program_steps.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;

using testing_support::control_of;
using testing_support::dialog_of;

constexpr int32_t kFind = 1;

void run_steps(const fs::path& profile, std::vector<std::function<bool()>> steps) {
  testing_support::run_program_steps({"--profile", profile.string(), "-Len"}, std::move(steps));
}

bool find_dialog_shown() {
  QDialog* d = dialog_of(kFind);
  return d && d->isVisible();
}

// Keys go to the active window, as a person's do (the offscreen platform
// does not always follow an activation request).
void activate(QWidget* w) {
  w->window()->activateWindow();
  if (!w->window()->isActiveWindow()) QApplication::setActiveWindow(w->window());
  w->setFocus();
}

bool press_in_view(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* view = host::view_widget(0);
  activate(view);
  QTest::keyClick(view, key, modifiers);
  return find_dialog_shown();
}

void type_into(int32_t id, const QString& text) {
  auto* combo = control_of<QComboBox>(kFind, id);
  ASSERT_NE(combo, nullptr) << id;
  activate(combo->lineEdit());
  QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(combo->lineEdit(), text);
}

void click(int32_t id) {
  auto* button = control_of<QAbstractButton>(kFind, id);
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

std::string field_text(int32_t id) {
  auto* combo = control_of<QComboBox>(kFind, id);
  return combo ? combo->currentText().toStdString() : "<none>";
}

bool checked(int32_t id) {
  auto* box = control_of<QAbstractButton>(kFind, id);
  return box && box->isChecked();
}

TEST(FindStateRestart, TheNextRunOpensTheFindDialogOnWhatTheLastOneSearchedAndChose) {
  char pattern[] = "/tmp/pellucor-find-restart-XXXXXX";
  const fs::path root = ::mkdtemp(pattern);
  const fs::path profile = root / "profile", folder = root / "folder";
  fs::create_directories(folder);
  testing::write_bytes(folder / "a.h", "nothing\n");

  run_steps(profile, {
                         [] { return press_in_view(Qt::Key_F, Qt::ControlModifier); },
                         [] {
                           type_into(1, "bar");
                           click(24);  // Backward direction
                           click(10);  // Find Next
                           return checked(24);
                         },
                         [&] {
                           click(102);  // the Find in Files tab
                           type_into(3, "*.h");
                           type_into(4, QString::fromStdString(folder.string()));
                           click(17);  // Find All
                           return true;
                         },
                         [] { return find_dialog_shown() || press_in_view(Qt::Key_M, Qt::ControlModifier); },
                         [] {
                           click(104);  // the Mark tab
                           if (!checked(28)) click(28);  // Bookmark line
                           click(18);  // Mark All
                           return checked(28);
                         },
                         [] {
                           host::close_dialog(kFind);
                           // File › Exit.
                           EXPECT_EQ(testing_support::choose_menu_command("IDM_FILE_EXIT"), nullptr);
                           return true;
                         },
                     });

  std::string find_text, filters;
  bool backward = false, bookmark_line = false;
  run_steps(profile, {
                         [] { return press_in_view(Qt::Key_F, Qt::ControlModifier); },
                         [&] {
                           find_text = field_text(1);
                           backward = checked(24);
                           click(102);
                           filters = field_text(3);
                           click(104);
                           bookmark_line = checked(28);
                           host::close_dialog(kFind);
                           EXPECT_EQ(testing_support::choose_menu_command("IDM_FILE_EXIT"), nullptr);
                           return true;
                         },
                     });
  EXPECT_EQ(find_text, "bar");
  EXPECT_TRUE(backward);
  EXPECT_EQ(filters, "*.h");
  EXPECT_TRUE(bookmark_line);
  fs::remove_all(root);
}

}  // namespace
}  // namespace pellucor
