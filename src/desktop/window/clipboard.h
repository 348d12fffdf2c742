// The clipboard as the logic sees it: plain text, binary-safe copies with
// optional HTML and RTF renderings, the byte-exact reads of three formats,
// and the history of copied texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/result.h"

namespace pellucor {

// Puts the text on the clipboard (a NUL byte becomes U+2400).
void copy_text(std::string_view text);

// Puts the bytes on the clipboard: with `binary`, exactly, as a binary-safe
// copy and nothing else; otherwise as text with the HTML (as it is, and
// behind the "HTML Format" offsets header of build_cf_html) and the RTF text
// beside it when they are not empty. False when the clipboard could not take
// them.
bool copy_rich_text(std::string_view bytes, std::string_view html, std::string_view rtf, bool binary);

// The clipboard's text, empty when it holds none.
std::string paste_text();

// The bytes of format 0 (the text, or the exact bytes of a binary copy), 1
// (HTML) or 2 (RTF): none when the clipboard does not hold it; an error when
// they are not valid UTF-8.
Result<std::optional<std::string>> read_clipboard_format(uint32_t format);

// Whether the clipboard holds a column-mode copy of the editor.
bool clipboard_has_column_select();

// The length in UTF-8 bytes of the clipboard's text, without copying it.
size_t paste_text_bytes();

// The rows a column-mode clipboard text spreads over `selections` selections.
// Rows end at "\r\n" when the text holds one, else at "\n" when it holds one,
// else at "\r"; a line end at the very end closes the last row. The rows go in
// runs of (rows / selections, at least 1) rows joined by `line_end`; only
// whole runs, at most one per selection. `left_over` tells whether rows did
// not fit into the runs. No runs when the text has no row.
struct ColumnRuns {
  std::vector<std::string> runs;
  bool left_over = false;
};
ColumnRuns column_paste_runs(std::string_view text, size_t selections, std::string_view line_end);

// The history of copied texts keeps at most this many, newest first.
inline constexpr size_t kClipboardHistoryLimit = 30;

// Puts the text at the front of the history: an equal entry moves there, the
// oldest beyond the limit goes.
void remember_clipboard_text(std::vector<std::string>& history, std::string_view text);

}  // namespace pellucor
