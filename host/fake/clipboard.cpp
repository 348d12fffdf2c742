// The clipboard of the recording fake.
#include <limits>

#include "host/fake_host.h"
#include "host/host.h"

namespace pellucor::host {

// An empty optional means no text at all, which differs from a held empty string. The static is
// separate from FakeHost, so reset_fake_host() leaves it as it is.
std::optional<std::string>& fake_clipboard() {
  static std::optional<std::string> text;
  return text;
}

FakeClipboardFormats& fake_clipboard_formats() {
  static FakeClipboardFormats formats;
  return formats;
}

const char* clipboard_text() {
  if (!fake_clipboard()) return nullptr;
  // The copy in the shared text_buffer keeps the returned pointer valid until the next call that
  // writes that buffer, even if the clipboard itself changes meanwhile.
  fake_host().text_buffer = *fake_clipboard();
  return fake_host().text_buffer.c_str();
}

bool set_clipboard_text(const char* text) {
  if (!text) return false;
  fake_clipboard() = std::string(text);
  // Without this, HTML, RTF, binary bytes or a column mark from an earlier copy would still be
  // reported beside the new text.
  fake_clipboard_formats() = FakeClipboardFormats{};
  return true;
}

bool set_clipboard_rich(const char* bytes, size_t length, const char* html, const char* html_format, const char* rtf,
                        bool binary) {
  // Null bytes pass only with length 0, and lengths above the int32_t maximum are refused. The
  // test comes before any write, so a refused call keeps the previous clipboard.
  if ((!bytes && length > 0) || length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  const std::string content(bytes ? bytes : "", length);
  FakeClipboardFormats formats;
  // Plain text ends at the first NUL: the five bytes "ab\0cd" give the text "ab", while a binary
  // copy still keeps all five. With no NUL, find gives npos and substr takes everything.
  fake_clipboard() = content.substr(0, content.find('\0'));
  if (binary) {
    formats.binary = content;
  } else {
    if (html && *html) formats.html = std::string(html);
    if (html_format && *html_format) formats.html_format = std::string(html_format);
    if (rtf && *rtf) formats.rtf = std::string(rtf);
  }
  fake_clipboard_formats() = std::move(formats);
  return true;
}

const char* get_clipboard_rich(uint32_t format, size_t* length) {
  if (length) *length = 0;
  const FakeClipboardFormats& formats = fake_clipboard_formats();
  std::optional<std::string> found;
  // Format 0 prefers the binary bytes and falls back to the plain text. A format other than 0, 1
  // or 2 leaves found empty, so the answer is null with a length of 0.
  if (format == 0) found = formats.binary ? formats.binary : fake_clipboard();
  else if (format == 1) found = formats.html;
  else if (format == 2) found = formats.rtf;
  if (!found) return nullptr;
  std::string& buffer = fake_host().text_buffer;
  // Binary bytes go out whole, NULs included, so the caller needs length to know where they end.
  buffer = format == 0 && formats.binary ? *found : found->substr(0, found->find('\0'));
  if (length) *length = buffer.size();
  return buffer.data();
}

bool clipboard_has_column_select() { return fake_clipboard_formats().column; }

size_t clipboard_text_bytes() { return fake_clipboard() ? fake_clipboard()->size() : 0; }

}  // namespace pellucor::host
