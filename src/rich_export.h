// Export of styled text: the runs of one style each, the RTF and HTML
// documents built from them, and the "HTML Format" clipboard form of an HTML
// text (the header with the byte offsets of the document and its fragment).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pellucor {

// The look of a style: colours as 0xRRGGBB, flags bit 0 bold, 1 italic, 2
// underline.
struct RunStyle {
  uint32_t fore = 0;
  uint32_t back = 0xFFFFFF;
  uint8_t flags = 0;
  bool operator==(const RunStyle&) const = default;
};

// One piece of text in one style.
struct StyleRun {
  std::string text;
  uint32_t fore = 0;
  uint32_t back = 0xFFFFFF;
  uint8_t flags = 0;
  bool operator==(const StyleRun&) const = default;
};

// Cuts UTF-8 text (one style number per byte) into runs: a run ends where the
// next character's style number (that of its first byte) differs from the
// run's first one. Runs never split a character; `look` gives each run's
// colours and flags.
std::vector<StyleRun> cut_style_runs(std::string_view text, const std::vector<uint8_t>& styles,
                                     const std::function<RunStyle(uint8_t style)>& look);

// The RTF document (`rtf` set) or the HTML document of the runs.
std::string build_export_document(const std::vector<StyleRun>& runs, bool rtf);

// The same document of a styled text (its runs cut as cut_style_runs cuts
// them) made a piece at a time and handed to `sink` with how many bytes of
// the text it has covered so far, so that neither the runs nor the document
// stand whole in memory. The sink's false stops it, and it returns false.
using ExportSink = std::function<bool(std::string_view piece, size_t text_done)>;
bool stream_export_document(std::string_view text, std::span<const uint8_t> styles,
                            const std::function<RunStyle(uint8_t style)>& look, bool rtf, const ExportSink& sink);

// The HTML text behind the clipboard header of "HTML Format": "Version:1.0"
// and the StartHTML, EndHTML, StartFragment and EndFragment byte offsets, ten
// digits each, every line ended by CR LF (105 bytes in all). The fragment is
// what lies between the first "<!--StartFragment-->" and the last
// "<!--EndFragment-->"; without them the whole HTML.
std::string build_cf_html(std::string_view html);

}  // namespace pellucor
