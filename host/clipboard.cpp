// The system clipboard as plain text.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "host/host.h"
#include "host/main_window.h"

namespace pellucor::host {

const char* clipboard_text() {
  if (!QGuiApplication::instance()) return nullptr;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return nullptr;
  return return_host_text(data->text());
}

bool set_clipboard_text(const char* text) {
  if (!QGuiApplication::instance() || !text) return false;
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
  return true;
}

}  // namespace pellucor::host
