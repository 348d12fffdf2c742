#include "host/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/src/lib.h"
#include "src/desktop/documents/documents.h"
#include "src/desktop/program/views_start.h"
#include "host/chrome_palette.h"
#include "host/dialogs.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/keyboard_layout.h"
#include "host/tab_row_splice.h"
#include "host/menus.h"
#include "host/tray.h"
#include "host/view_bridge.h"
#include "host/window_events.h"
#include "src/desktop/state_cell.h"
#include "src/file_associations.h"
#include "src/workers.h"

namespace pellucor::host {
namespace {

// Never destroyed: at the process's end Qt's own statics are already gone
// when a static QApplication would be destroyed, and that destruction crashes.
QApplication* application = nullptr;
int app_argc = 1;
char app_name[] = "pellucor";
char* app_argv[] = {app_name, nullptr};

QWidget* owner_window() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return host_state().main;
}

}  // namespace

HostState& host_state() {
  static HostState state;
  return state;
}

const char* return_host_text(const QString& text) {
  host_state().text_buffer = text.toUtf8().toStdString();
  return host_state().text_buffer.c_str();
}

// Qt ends the process when its platform cannot start; without a platform
// named in the environment, a desktop session must be there to reach.
static bool display_reachable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("WAYLAND_DISPLAY") || set("DISPLAY");
}

bool start_window_system(int, char**) {
  if (!QCoreApplication::instance()) {
    if (!display_reachable()) return false;
    choose_input_context();
    application = new QApplication(app_argc, app_argv);
    QCoreApplication::setApplicationName("Pellucor");
    // The desktop finds the window's entry and icon by this name (the
    // application id under Wayland).
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kApplicationId.data(), kApplicationId.size()));
  }
  // From here on, start-up boxes included, a termination signal is seen.
  watch_termination_signals();
  return true;
}

void connect_session_bus() {
  // Qt takes the first thread that asks for its own thread record for the
  // main one: before the Qt application, that must be this one, not the
  // connecting thread.
  QThread::currentThread();
  std::thread thread;
  if (spawn_named_thread("pellucor-bus", [] { QDBusConnection::sessionBus(); }, thread))
    release_thread(std::move(thread));
}

const char* start_editor_views() {
  static bool done = false;
  static std::string error;
  if (done) return nullptr;
  Status started = start_document_views();
  if (!started) {
    error = started.text().pick(true);
    return error.c_str();
  }
  done = true;
  return nullptr;
}

MainWindow::MainWindow() {
  setObjectName("PellucorMain");
  setWindowTitle("Pellucor");
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAcceptDrops(true);
  frame_ = new FrameWidget(this);
  setCentralWidget(frame_);
  frame_->installEventFilter(this);
}

void MainWindow::relayout() { frame_->relayout(); }

void MainWindow::closeEvent(QCloseEvent* e) {
  // The logic decides: its quit handler saves and then ends the loop.
  e->ignore();
  if ((host_state().ui_flags & kUiCloseToTray) && hide_to_tray(true)) return;
  pellucor::event(9, 0, 0, nullptr);
}

// The icon (an image drawn at six sizes, about 4 ms) is set after the
// window's first paint rather than before it.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == frame_ && e->type() == QEvent::Paint && !icon_set_) {
    icon_set_ = true;
    frame_->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] { setWindowIcon(application_icon()); });
  }
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || !isMinimized() || !(host_state().ui_flags & kUiMinimizeToTray)) return;
  // Hidden once the window manager is done with the minimising.
  QTimer::singleShot(0, this, [this] {
    if (isMinimized()) hide_to_tray(false);
  });
}

bool create_main_window() {
  if (!QCoreApplication::instance()) return false;
  HostState& hs = host_state();
  if (hs.main) return true;
  install_interface_style();
  hs.main = new MainWindow();
  install_window_events(hs.main);
  make_progress_wake();
  QRect work = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                : QRect(0, 0, 1166, 756);
  int width = std::min(1166, work.width());
  int height = std::min(756, work.height());
  hs.main->resize(width, height);
  hs.main->move(work.left() + (work.width() - width) / 2, work.top() + (work.height() - height) / 2);
  return true;
}

void run_message_loop(int32_t show_mode) {
  HostState& hs = host_state();
  if (!hs.main) return;
  // Started in the tray only where the desktop has one; shown otherwise.
  if (show_mode == 0 || (show_mode == 1 && !hide_to_tray(false))) {
    if (hs.maximized) hs.main->showMaximized();
    else hs.main->show();
    if (QWidget* v = view_widget(0)) v->setFocus();
  }
  if (!hs.timer_fast) {
    hs.timer_fast = new QTimer(hs.main);
    hs.timer_fast->setInterval(55);
    QObject::connect(hs.timer_fast, &QTimer::timeout, [] {
      HostState& s = host_state();
      ++s.fast_ticks;
      if (s.find_progress) event(31, 0, 0, nullptr);
      if (s.ui_dirty) {
        s.ui_dirty = false;
        event(6, 0, 0, nullptr);
      }
      // The left zone shows a folder tree (tool buttons, no labels): its reading.
      if (!s.text_a.isEmpty() && s.text_b.isEmpty() && !s.zones[0].title.isEmpty()) event(34, 0, 0, nullptr);
    });
    hs.timer_tick = new QTimer(hs.main);
    hs.timer_tick->setInterval(1000);
    QObject::connect(hs.timer_tick, &QTimer::timeout, [] {
      ++host_state().slow_ticks;
      raise_layout_change();
      event(13, 0, 0, nullptr);
    });
    hs.timer_snapshot = new QTimer(hs.main);
    hs.timer_snapshot->setInterval(250);
    QObject::connect(hs.timer_snapshot, &QTimer::timeout, [] { on_snapshot_timer(); });
  }
  hs.timer_fast->start();
  hs.timer_tick->start();
  hs.timer_snapshot->start();
  QMetaObject::invokeMethod(
      hs.main,
      [] {
        host_state().started = true;
        on_started();
      },
      Qt::QueuedConnection);
  watch_termination_signals();
  QApplication::exec();
  remove_tray_icon();
  hs.main->hide();
}

void post_quit() {
  if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

void set_main_title(const char* title) {
  HostState& hs = host_state();
  if (!hs.main) return;
  QString t = QString::fromUtf8(title ? title : "");
  if (hs.main->windowTitle() != t) hs.main->setWindowTitle(t);
}

const char* main_title() {
  HostState& hs = host_state();
  return return_host_text(hs.main ? hs.main->windowTitle() : QString());
}

uint32_t show_message_box(const char* title, const char* text, const char* choices, uint32_t escape_choice) {
  QStringList labels = QString::fromUtf8(choices ? choices : "").split('\n');
  if (escape_choice >= static_cast<uint32_t>(labels.size())) escape_choice = static_cast<uint32_t>(labels.size() - 1);
  if (!QCoreApplication::instance() || ending()) return escape_choice;
  QMessageBox box(owner_window());
  box.setObjectName("PellucorDialog");
  box.setWindowTitle(QString::fromUtf8(title ? title : ""));
  box.setText(QString::fromUtf8(text ? text : ""));
  box.setIcon(labels.size() == 2 || labels.size() == 3 ? QMessageBox::Question : QMessageBox::Information);
  std::vector<QPushButton*> buttons;
  for (const QString& label : labels) buttons.push_back(box.addButton(label, QMessageBox::ActionRole));
  // The safe choice answers Escape, the close box and Enter alike, wherever
  // the caller put it among the buttons.
  box.setEscapeButton(buttons[escape_choice]);
  box.setDefaultButton(buttons[escape_choice]);
  pellucor::before_waiting();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  box.exec();
  give_focus_back(focus);
  QAbstractButton* clicked = box.clickedButton();
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i] == clicked) return static_cast<uint32_t>(i);
  return escape_choice;
}

void message_beep() { QApplication::beep(); }

const char* prompt_for_text(const char* title, const char* prompt, const char* initial, const char* ok_label,
                            const char* cancel_label) {
  if (!QCoreApplication::instance() || ending()) return nullptr;
  QInputDialog dialog(owner_window());
  dialog.setObjectName("PellucorDialog");
  dialog.setWindowTitle(QString::fromUtf8(title ? title : ""));
  dialog.setLabelText(QString::fromUtf8(prompt ? prompt : ""));
  dialog.setTextValue(QString::fromUtf8(initial ? initial : ""));
  dialog.setOkButtonText(QString::fromUtf8(ok_label ? ok_label : "OK"));
  dialog.setCancelButtonText(QString::fromUtf8(cancel_label ? cancel_label : "Cancel"));
  pellucor::before_waiting();
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return return_host_text(dialog.textValue());
}

namespace {

struct WorkProgress {
  QPointer<QProgressDialog> box;
  bool cancelled = false;
};

WorkProgress& work_progress() {
  static WorkProgress progress;
  return progress;
}

}  // namespace

bool show_work_progress(const char* text, int32_t permille, const char* cancel) {
  if (!QCoreApplication::instance()) return true;
  if (ending()) return false;
  WorkProgress& w = work_progress();
  if (!w.box) {
    w.cancelled = false;
    w.box = new QProgressDialog(owner_window());
    w.box->setObjectName("PellucorDialog");
    w.box->setWindowTitle("Pellucor");
    w.box->setWindowModality(Qt::ApplicationModal);
    w.box->setAutoClose(false);
    w.box->setAutoReset(false);
    w.box->setMinimumDuration(0);
    w.box->setMinimumWidth(360);
    // Cancel, Escape and the close box (and a termination signal, which
    // rejects every modal dialog) all end the work.
    QObject::connect(w.box, &QProgressDialog::canceled, [] { work_progress().cancelled = true; });
    w.box->show();
  }
  w.box->setLabelText(QString::fromUtf8(text ? text : ""));
  w.box->setCancelButtonText(QString::fromUtf8(cancel ? cancel : ""));
  if (permille < 0) {
    w.box->setRange(0, 0);
  } else {
    w.box->setRange(0, 1000);
    w.box->setValue(std::min(permille, 1000));
  }
  pellucor::before_waiting();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !w.cancelled && w.box && w.box->isVisible() && !ending();
}

void end_work_progress() {
  WorkProgress& w = work_progress();
  if (w.box) delete w.box.data();
  w.cancelled = false;
}

}  // namespace pellucor::host

namespace pellucor::host {

void tab_bar_update(uint32_t pane, int32_t tab, const char* name, const char* tip, int32_t flags) {
  if (pane > 1) return;
  HostState& hs = host_state();
  // The logic sends the tabs that changed and then -2: only that lays out.
  if (tab >= 0) {
    auto& tabs = hs.tabs[pane];
    if (static_cast<size_t>(tab) > tabs.size()) return;
    if (static_cast<size_t>(tab) == tabs.size()) tabs.emplace_back();
    HostState::TabItem& item = tabs[static_cast<size_t>(tab)];
    const QString shown = QString::fromUtf8(name ? name : "");
    if (item.name != shown) {
      item.name = shown;
      item.widths = {-1, -1};
    }
    item.tip = QString::fromUtf8(tip ? tip : "");
    item.flags = flags;
  } else if (tab != -2) {
    hs.tabs[pane].clear();
  } else if (hs.main) {
    hs.main->relayout();
  }
}

void tab_bar_splice(uint32_t pane, int32_t at, int32_t removed, int32_t inserted) {
  if (pane <= 1) splice_tab_rows(host_state().tabs[pane], at, removed, inserted);
}

void set_status_field(uint32_t field, const char* text) {
  if (field >= 6) return;
  HostState& hs = host_state();
  const QString shown = QString::fromUtf8(text ? text : "");
  if (hs.status[field] == shown) return;
  hs.status[field] = shown;
  // The frame paints the status bar: its part is repainted, nothing else.
  if (hs.main) hs.main->frame()->update_status_part(static_cast<int>(field));
}

void repaint_status_bar() {
  HostState& hs = host_state();
  if (!hs.main || !hs.main->isVisible()) return;
  // Before the loop runs, a window just shown is only mapped and exposed once
  // the window system's events are taken (never the user's input: nothing
  // may reach the documents while they open).
  if (!hs.started)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  if (hs.main->frame()->repaint_status_part(0)) ++hs.status_repaints;
}

void focus_view(int32_t view) {
  HostState& hs = host_state();
  if (view != 0 && view != 1) return;
  if (view != hs.active_view) {
    hs.active_view = view;
    if (hs.main) hs.main->frame()->update();
  }
  if (hs.main && hs.main->isVisible()) {
    hs.main->activateWindow();
    if (QWidget* w = view_widget(static_cast<uint32_t>(view))) w->setFocus();
  }
}

namespace {

constexpr uint32_t kFrameModes = kUiFullScreen | kUiPostIt;

// Window flags take effect only with the window hidden: Qt hides it, and it
// is shown again when it was visible.
void set_window_flags(MainWindow* w, Qt::WindowFlags flags) {
  if (w->windowFlags() == flags) return;
  const bool visible = w->isVisible();
  w->setWindowFlags(flags);
  if (visible) w->show();
}

// Full screen covers the window's monitor, and the window manager keeps it
// above the others. Post-it alone keeps the area the window had, without
// decorations, above other windows. Going to and from full screen is one
// change of the window's state, so that the toolkit and the window manager
// keep its normal geometry and its maximised state.
void enter_frame_mode(MainWindow* w, uint32_t flags, const HostState::SavedWindow& saved) {
  const bool visible = w->isVisible();
  if (flags & kUiFullScreen) {
    set_window_flags(w, saved.flags);
    if (visible) w->showFullScreen();
    else w->setWindowState(Qt::WindowFullScreen);
    return;
  }
  if (w->isMaximized() || w->isFullScreen()) w->showNormal();
  set_window_flags(w, saved.flags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setGeometry(saved.frame);
}

// Back to the decorations, the geometry and the maximised state saved on the
// way in; always on top as the flags say.
void leave_frame_mode(MainWindow* w, uint32_t flags, const HostState::SavedWindow& saved) {
  const bool visible = w->isVisible();
  set_window_flags(w, (saved.flags & ~Qt::WindowStaysOnTopHint) |
                          ((flags & kUiAlwaysOnTop) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()));
  const Qt::WindowStates state = saved.maximized ? Qt::WindowMaximized : Qt::WindowNoState;
  if (w->isFullScreen()) {
    if (visible) saved.maximized ? w->showMaximized() : w->showNormal();
    else w->setWindowState(state);
    if (!saved.maximized) w->setGeometry(saved.normal);
    return;
  }
  w->setGeometry(saved.normal);
  if (saved.maximized) {
    if (visible) w->showMaximized();
    else w->setWindowState(state);
  }
}

}  // namespace

void apply_window_chrome(uint32_t ui_flags, int32_t border, bool view_edge, uint32_t bar_flags) {
  HostState& hs = host_state();
  const uint32_t old = hs.ui_flags;
  hs.ui_flags = ui_flags;
  hs.border = std::clamp(border, 0, 30);
  hs.view_edge = view_edge;
  hs.bar_flags = bar_flags;
  apply_interface_palette();
  if (!hs.main) return;
  MainWindow* w = hs.main;
  if (!(old & kFrameModes) && (ui_flags & kFrameModes)) {
    const bool maximized = w->isMaximized();
    hs.saved_window = HostState::SavedWindow{w->windowFlags(), maximized ? w->normalGeometry() : w->geometry(),
                                             w->frameGeometry(), maximized || (!w->isVisible() && hs.maximized)};
  }
  if (((old ^ ui_flags) & kFrameModes) && hs.saved_window) {
    if (ui_flags & kFrameModes) {
      enter_frame_mode(w, ui_flags, *hs.saved_window);
    } else {
      leave_frame_mode(w, ui_flags, *hs.saved_window);
      hs.saved_window.reset();
    }
  } else if (!(ui_flags & kFrameModes)) {
    // Always on top: changing the flag hides the window, which is shown again.
    set_window_flags(w, w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, (ui_flags & kUiAlwaysOnTop) != 0));
  }
  apply_menu_bar_visibility();
  hs.main->relayout();
}

int32_t host_size_value(uint32_t which, int32_t value) {
  HostState& hs = host_state();
  if (which > 1) return 0;
  int32_t& width = which == 0 ? hs.left_width : hs.right_width;
  if (value > 0) {
    width = value;
    if (hs.main) hs.main->relayout();
  }
  return width;
}

void set_chrome_colours(const uint32_t colours[12], bool follow) {
  HostState& hs = host_state();
  for (int i = 0; i < 12; ++i) hs.colours[i] = colours[i];
  hs.follow = follow;
  apply_interface_palette();
  if (hs.main) hs.main->frame()->update();
}

}  // namespace pellucor::host
