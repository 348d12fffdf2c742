// The system clipboard: plain text, binary-safe copies, HTML and RTF.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <limits>

#include "host/host.h"
#include "host/main_window.h"

namespace pellucor::host {
namespace {

// Holds a binary copy's bytes whole, NULs included, because the plain text set beside it ends at
// the first NUL.
const QString kBinaryType = QStringLiteral("application/x-pellucor-binary");
// The HTML with its offsets header, under the name of that form elsewhere.
const QString kHtmlFormatType = QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\"");
const QString kRtfTypes[] = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
// The mark the editor views put on a rectangular copy (Scintilla's Qt backend
// on Linux).
const QString kColumnMarker = QStringLiteral("text/x-rectangular-marker");

// Null without a GUI application, which the readers below treat like a clipboard that lacks the
// wanted format.
const QMimeData* clipboard_data() {
  if (!QGuiApplication::instance()) return nullptr;
  return QGuiApplication::clipboard()->mimeData();
}

QByteArray up_to_nul(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  return nul < 0 ? bytes : bytes.left(nul);
}

// The bytes of a format, as get_clipboard_rich describes them.
QByteArray format_bytes(const QMimeData& data, uint32_t format, bool& present) {
  // Set up front so that each return below leaves it true; only falling through to the end clears
  // it. This tells a format that is there but empty from one that is missing.
  present = true;
  if (format == 0) {
    // Asked before the text, which for the same copy may be cut at a NUL.
    if (data.hasFormat(kBinaryType)) return data.data(kBinaryType);
    if (data.hasText()) return up_to_nul(data.text().toUtf8());
  } else if (format == 1) {
    if (data.hasHtml()) return up_to_nul(data.html().toUtf8());
  } else if (format == 2) {
    for (const QString& type : kRtfTypes)
      if (data.hasFormat(type)) return up_to_nul(data.data(type));
  }
  present = false;
  return {};
}

}  // namespace

const char* clipboard_text() {
  const QMimeData* data = clipboard_data();
  if (!data || !data->hasText()) return nullptr;
  return return_host_text(data->text());
}

bool set_clipboard_text(const char* text) {
  if (!QGuiApplication::instance() || !text) return false;
  // Replaces the clipboard's whole content, so HTML, RTF or binary forms of an earlier copy go
  // too.
  QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
  return true;
}

bool set_clipboard_rich(const char* bytes, size_t length, const char* html, const char* html_format, const char* rtf,
                        bool binary) {
  // Null bytes pass only with length 0, which puts an empty text on the clipboard.
  if (!QGuiApplication::instance() || (!bytes && length > 0) ||
      length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return false;
  const QByteArray content(bytes ? bytes : "", static_cast<qsizetype>(length));
  auto* data = new QMimeData();
  data->setText(QString::fromUtf8(up_to_nul(content)));
  // A binary copy offers only its raw bytes and the cut text; any HTML or RTF passed with it is
  // ignored.
  if (binary) {
    data->setData(kBinaryType, content);
  } else {
    if (html && *html) data->setHtml(QString::fromUtf8(html));
    if (html_format && *html_format) data->setData(kHtmlFormatType, QByteArray(html_format));
    if (rtf && *rtf)
      for (const QString& type : kRtfTypes) data->setData(type, QByteArray(rtf));
  }
  // The clipboard takes ownership of the object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

const char* get_clipboard_rich(uint32_t format, size_t* length) {
  // The returned pointer points into this buffer, so a caller must copy the bytes before the next
  // call overwrites them.
  static QByteArray buffer;
  if (length) *length = 0;
  const QMimeData* data = clipboard_data();
  if (!data) return nullptr;
  bool present = false;
  buffer = format_bytes(*data, format, present);
  if (!present) return nullptr;
  // Needed for binary content, where a NUL does not mark the end.
  if (length) *length = static_cast<size_t>(buffer.size());
  return buffer.constData();
}

size_t clipboard_text_bytes() {
  const QMimeData* data = clipboard_data();
  if (!data || !data->hasText()) return 0;
  const QString text = data->text();
  size_t bytes = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // UTF-8 length without converting: "aé€" counts 1 + 2 + 3 = 6, and each half of a surrogate
    // pair counts 2.
    bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : c.isSurrogate() ? 2 : 3;  // a pair makes 4
  }
  return bytes;
}

bool clipboard_has_column_select() {
  const QMimeData* data = clipboard_data();
  return data && data->hasFormat(kColumnMarker);
}

}  // namespace pellucor::host
