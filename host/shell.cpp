// The desktop shell: showing a file in the file manager.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "host/host.h"

namespace pellucor::host {

namespace {

void open_folder_of(const QString& file) {
  const QFileInfo info(file);
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  if (QFileInfo(folder).isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

void show_in_file_manager(const char* path) {
  if (!path || !*path || !QCoreApplication::instance()) return;
  const QString file = QString::fromUtf8(path);
  // The freedesktop file-manager interface selects the file. The answer is
  // not waited for, so a slow file manager never holds the window; when no
  // file manager answers, the folder is opened instead.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return open_folder_of(file);
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [file](QDBusPendingCallWatcher* w) {
    if (w->isError()) open_folder_of(file);
    w->deleteLater();
  });
}

}  // namespace pellucor::host
