// The desktop shell: showing a file in the file manager, opening links and
// files with the desktop's applications, the light or dark choice.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QPalette>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QStringList>
#include <QUrl>

#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "host/chrome_palette.h"
#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "src/file_associations.h"

namespace pellucor::host {

namespace {

constexpr uint32_t kNotOpened = 46;
// What the desktop's opener was asked to open (b of kind 46).
constexpr intptr_t kWebLink = 0, kFolder = 1;

// Tells the logic on a later turn of the loop, never inside another event; a
// turn on which the logic is busy (a box of its own is open) tries again.
void raise_not_opened(int status, intptr_t what, int tries = 0) {
  QTimer::singleShot(tries == 0 ? 0 : 50, qApp, [status, what, tries] {
    if (pellucor::event(kNotOpened, status, what, nullptr) == 0 && tries < 100)
      raise_not_opened(status, what, tries + 1);
  });
}

// Hands `target` (an address, or a local path) to the desktop's opener
// (xdg-open) and watches it: an opener that ends without opening it raises
// kind 46 for `what`. Without xdg-open the desktop services open `address`.
// False when nothing could start.
bool open_with_opener(const QString& target, const QUrl& address, intptr_t what) {
  // The desktop services hand the address to xdg-open and forget it; started
  // here, its end says whether any program took the address.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(address);
  // Not owned by the application: the program's end does not end the opener
  // (which may wait for the program it started).
  auto* process = new QProcess();
  process->setProgram(opener);
  process->setArguments({target});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, [process, what](int code, QProcess::ExitStatus how) {
    process->deleteLater();
    if (how == QProcess::NormalExit && code == 0) return;
    raise_not_opened(how == QProcess::NormalExit ? code : -1, what);
  });
  process->start();
  if (process->waitForStarted()) return true;
  delete process;
  return false;
}

void open_folder_of(const QString& file) {
  const QFileInfo info(file);
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  if (QFileInfo(folder).isDir() && !open_with_opener(folder, QUrl::fromLocalFile(folder), kFolder))
    raise_not_opened(-1, kFolder);
}

// The portal's last answer: 0 no preference, 1 dark, 2 light; -1 none yet.
int portal_scheme = -1;
bool portal_asking = false;
bool portal_missing = false;

void ask_portal_scheme() {
  if (portal_asking || portal_missing) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    portal_missing = true;
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                     "org.freedesktop.portal.Settings", "Read");
  call << QString("org.freedesktop.appearance") << QString("color-scheme");
  portal_asking = true;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* w) {
    portal_asking = false;
    const QDBusMessage reply = w->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      portal_missing = true;  // no portal: the palette answers from now on
    } else {
      // The value comes wrapped in one or two variants.
      QVariant value = reply.arguments().first();
      while (value.canConvert<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
      portal_scheme = static_cast<int>(value.toUInt());
    }
    w->deleteLater();
  });
}

}  // namespace

bool system_prefers_dark() {
  if (!QCoreApplication::instance()) return false;
  ask_portal_scheme();
  if (!portal_missing && portal_scheme == 1) return true;
  if (!portal_missing && portal_scheme == 2) return false;
  return desktop_palette().color(QPalette::Window).lightness() < 128;
}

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

bool open_url(const char* url) {
  if (!url || !QCoreApplication::instance()) return false;
  const QString text = QString::fromUtf8(url);
  if (!text.startsWith("https://", Qt::CaseInsensitive) && !text.startsWith("http://", Qt::CaseInsensitive)) return true;
  return open_with_opener(text, QUrl(text, QUrl::StrictMode), kWebLink);
}

bool open_with_default_application(const char* path) {
  if (!path || !*path || !QCoreApplication::instance()) return false;
  const QString file = QString::fromUtf8(path);
  // A folder goes to the file manager through the watched opener, so that a
  // folder nothing shows is told as show_in_file_manager tells it.
  if (QFileInfo(file).isDir()) return open_with_opener(file, QUrl::fromLocalFile(file), kFolder);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

}  // namespace pellucor::host

namespace pellucor::host {

const char* mime_type_of_extension(const char* extension) {
  const QString name = QStringLiteral("file") + QString::fromUtf8(extension ? extension : "");
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return nullptr;
  return return_host_text(type.name());
}

bool has_other_default_viewer(const char* path) {
  if (!path || !*path) return false;
  // This runs on a worker thread that may still be running while the program
  // ends, so it touches no Qt object and no static that the exit destroys.
  // The answer for a file name extension is kept a short while: a walk
  // through many tabs of the same kind asks the desktop once, and a changed
  // default is seen soon after.
  struct Known {
    std::string entry;
    std::chrono::steady_clock::time_point asked;
  };
  static auto* guard = new std::mutex;
  static auto* known = new std::map<std::string, Known>;
  constexpr auto kKept = std::chrono::seconds(30);
  const std::string_view whole(path);
  const std::string_view name = whole.substr(whole.rfind('/') == std::string_view::npos ? 0 : whole.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string_view::npos || dot == 0 ? std::string() : std::string(name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto now = std::chrono::steady_clock::now();
  std::string entry;
  bool asked = false;
  if (!extension.empty()) {
    std::lock_guard lock(*guard);
    auto found = known->find(extension);
    if (found != known->end() && now - found->second.asked <= kKept) {
      entry = found->second.entry;
      asked = true;
    }
  }
  if (!asked) {
    entry = default_application_for_file(path);
    if (!extension.empty()) {
      std::lock_guard lock(*guard);
      known->insert_or_assign(extension, Known{entry, now});
    }
  }
  return !entry.empty() && entry != kDesktopEntryName && entry != kFormerDesktopEntryName;
}

}  // namespace pellucor::host
