// The Open and Save dialogs of the window layer.
#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "host/host.h"
#include "host/main_window.h"

namespace pellucor::host {

namespace {
QWidget* dialog_owner() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return host_state().main;
}
}  // namespace

const char* ask_open_paths(const char* title, const char* folder) {
  if (!QCoreApplication::instance()) return nullptr;
  QStringList paths = QFileDialog::getOpenFileNames(dialog_owner(), QString::fromUtf8(title ? title : ""),
                                                    QString::fromUtf8(folder ? folder : ""));
  if (paths.isEmpty()) return nullptr;
  return return_host_text(paths.join(QChar(0x1F)));
}

const char* ask_save_path(const char* title, const char* folder, const char* name) {
  if (!QCoreApplication::instance()) return nullptr;
  QString start = QString::fromUtf8(folder ? folder : "");
  QString file = QString::fromUtf8(name ? name : "");
  if (!file.isEmpty()) start = start.isEmpty() ? file : start + "/" + file;
  QString path = QFileDialog::getSaveFileName(dialog_owner(), QString::fromUtf8(title ? title : ""), start);
  if (path.isEmpty()) return nullptr;
  return return_host_text(path);
}

}  // namespace pellucor::host

#include <QFile>

namespace pellucor::host {

bool move_to_trash(const char* path) { return path && QFile::moveToTrash(QString::fromUtf8(path)); }

}  // namespace pellucor::host
