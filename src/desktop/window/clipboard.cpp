// The clipboard through the window layer: plain and rich copies, the byte-exact pastes,
// the column-selection marks, and the history of copied texts.
#include "src/desktop/window/clipboard.h"

#include <algorithm>
#include <cstdint>

#include "host/host.h"
#include "src/desktop/window/host_calls.h"
#include "src/rich_export.h"
#include "src/utf8.h"

namespace pellucor {

void copy_text(std::string_view text) { host::set_clipboard_text(to_c_string(text).c_str()); }

bool copy_rich_text(std::string_view bytes, std::string_view html, std::string_view rtf, bool binary) {
  const std::string html_text = to_c_string(html), rtf_text = to_c_string(rtf);
  const std::string html_format = html.empty() || binary ? std::string() : to_c_string(build_cf_html(html));
  return host::set_clipboard_rich(bytes.data(), bytes.size(), html_text.c_str(), html_format.c_str(), rtf_text.c_str(),
                                  binary);
}

std::string paste_text() { return from_host_text(host::clipboard_text()).value_or(std::string()); }

Result<std::optional<std::string>> read_clipboard_format(uint32_t format) {
  if (format > 2) return std::optional<std::string>();
  size_t length = 0;
  const char* bytes = host::get_clipboard_rich(format, &length);
  if (!bytes) return std::optional<std::string>();
  if (length > static_cast<size_t>(PTRDIFF_MAX))
    return failure_es("Portapapeles demasiado grande.");
  std::string text(bytes, length);
  if (!is_valid_utf8(text))
    return failure_es("Los datos del portapapeles no son UTF-8 válido.");
  return std::optional<std::string>(std::move(text));
}

bool clipboard_has_column_select() { return host::clipboard_has_column_select(); }

size_t paste_text_bytes() { return host::clipboard_text_bytes(); }

ColumnRuns column_paste_runs(std::string_view text, size_t selections, std::string_view line_end) {
  ColumnRuns out;
  if (text.empty() || selections == 0) return out;
  const std::string_view separator = text.find("\r\n") != std::string_view::npos ? "\r\n"
                                     : text.find('\n') != std::string_view::npos    ? "\n"
                                                                                     : "\r";
  std::vector<std::string_view> rows;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      rows.push_back(text.substr(start));
      break;
    }
    rows.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  const size_t per_run = std::max<size_t>(rows.size() / selections, 1);
  const size_t runs = std::min(rows.size() / per_run, selections);
  for (size_t r = 0; r < runs; ++r) {
    std::string run;
    for (size_t i = 0; i < per_run; ++i) {
      if (i) run += line_end;
      run += rows[r * per_run + i];
    }
    out.runs.push_back(std::move(run));
  }
  out.left_over = runs * per_run < rows.size();
  return out;
}

void remember_clipboard_text(std::vector<std::string>& history, std::string_view text) {
  std::erase(history, text);
  history.insert(history.begin(), std::string(text));
  if (history.size() > kClipboardHistoryLimit) history.resize(kClipboardHistoryLimit);
}

}  // namespace pellucor
