/*
 * Turns styled UTF-8 text into an RTF or HTML document, and wraps HTML in the header that the
 * Windows clipboard's HTML format expects. Both writers pull their text from a run source, a
 * function that calls a visitor once per run, so the same code serves a ready list of runs and a
 * text cut as it is read. What they write gathers in one buffer, which goes to the caller's sink
 * in pieces together with the count of source bytes done. The RTF writer goes through the source
 * twice, so a source must give the same runs each time.
 */
#include "src/rich_export.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace pellucor {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point at `i` of valid UTF-8 text and its length.
char32_t code_point_at(std::string_view text, size_t i, size_t& length) {
  // The text must not be empty at `i`, which should be the first byte of a character. For E2 82 AC
  // the lead byte gives length 3 and the value 2; the next two bytes add six bits each, giving
  // 0x82 and then 0x20AC.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  // A sequence cut off by the end of the text is shortened, so the loop below never reads past it.
  length = std::min(length, text.size() - i);
  char32_t point = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return point;
}

// Writes one UTF-16 unit. `after_cr` carries over from call to call, and the caller keeps it
// across runs, so a CR LF pair gives one paragraph break even when its halves have different
// styles. A lone CR or a lone LF gives one too.
void append_rtf_unit(std::string& out, uint16_t unit, bool& after_cr) {
  const bool was_cr = after_cr;
  after_cr = unit == '\r';
  if (unit == '\\' || unit == '{' || unit == '}') {
    out += '\\';
    out += static_cast<char>(unit);
  } else if (unit == '\t') {
    out += "\\tab ";
  } else if (unit == '\r') {
    out += "\\par \n";
  } else if (unit == '\n') {
    if (!was_cr) out += "\\par \n";
  } else if (unit < 32 || unit > 126) {
    out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
  } else {
    out += static_cast<char>(unit);
  }
}

// The pieces of one style of a text, one after the other: (text, look).
using RunVisitor = std::function<void(std::string_view text, const RunStyle& look)>;
using RunSource = std::function<void(const RunVisitor& visit)>;

// Output in pieces: appended to a buffer, handed on whenever it holds a
// mebibyte (and at the end). A refused piece stops the rest.
class Output {
 public:
  // Only a reference to the sink is kept, so the sink must outlive this object.
  explicit Output(const ExportSink& sink) : sink_(sink) {}
  std::string& buffer() { return buffer_; }
  void maybe_flush(size_t done) {
    if (buffer_.size() >= kPiece) flush(done);
  }
  // `done` is the number of source text bytes covered so far, not the size of the piece. The
  // buffer is emptied even after a refusal, so what the writers still append is dropped and the
  // result stays false.
  bool flush(size_t done) {
    if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_, done);
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kPiece = 1u << 20;
  const ExportSink& sink_;
  std::string buffer_;
  bool ok_ = true;
};

bool rtf_document(const RunSource& runs, Output& output) {
  std::vector<uint32_t> colours;
  // Entry 0 of the colour table is the empty one made by the ";" right after \colortbl, so the
  // listed colours count from 1.
  auto index_of = [&colours](uint32_t colour) {
    return static_cast<size_t>(std::find(colours.begin(), colours.end(), colour) - colours.begin()) + 1;
  };
  std::string& out = output.buffer();
  out += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}{\\colortbl;";
  // First pass: the colour table stands before the text in RTF, so every colour must be known
  // before the first run is written.
  runs([&](std::string_view, const RunStyle& run) {
    for (uint32_t colour : {run.fore, run.back}) {
      if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
      colours.push_back(colour);
      out += "\\red" + std::to_string((colour >> 16) & 0xFF) + "\\green" + std::to_string((colour >> 8) & 0xFF) +
             "\\blue" + std::to_string(colour & 0xFF) + ";";
    }
  });
  out += "}\\f0\\fs20\\uc1 ";
  bool after_cr = false;
  size_t done = 0;
  runs([&](std::string_view text, const RunStyle& run) {
    // The source cannot be stopped midway; after a refusal the remaining runs are still visited
    // but skipped.
    if (!output.ok()) return;
    // Each run is a group of its own that states every attribute, so nothing leaks into the next
    // run. The space after the last control word ends it; without it, a text starting with a digit
    // would be read as part of the number.
    out += "{\\cf" + std::to_string(index_of(run.fore)) + "\\highlight" + std::to_string(index_of(run.back));
    out += (run.flags & 1) ? "\\b1" : "\\b0";
    out += (run.flags & 2) ? "\\i1" : "\\i0";
    out += (run.flags & 4) ? "\\ul1 " : "\\ul0 ";
    for (size_t i = 0; i < text.size();) {
      size_t length = 1;
      const char32_t point = code_point_at(text, i, length);
      i += length;
      // Points above 0xFFFF become a surrogate pair: for 0x1F600, `v` is 0xF600 and the units are
      // 0xD83D and 0xDE00.
      if (point > 0xFFFF) {
        const char32_t v = point - 0x10000;
        append_rtf_unit(out, static_cast<uint16_t>(0xD800 + (v >> 10)), after_cr);
        append_rtf_unit(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)), after_cr);
      } else {
        append_rtf_unit(out, static_cast<uint16_t>(point), after_cr);
      }
    }
    out += "}";
    done += text.size();
    // Checked only between runs, so a piece can grow beyond the flush size by the length of a run.
    output.maybe_flush(done);
  });
  out += "}";
  return output.flush(done);
}

std::string six_hex(uint32_t colour) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%06x", colour & 0xFFFFFF);
  return buffer;
}

bool html_document(const RunSource& runs, Output& output) {
  std::string& out = output.buffer();
  out +=
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>Pellucor</title></head><body>"
      "<!--StartFragment--><pre>";
  size_t done = 0;
  // A document has few looks and many runs: each look's opening tag is made once.
  std::unordered_map<uint64_t, std::string> openings;
  runs([&](std::string_view text, const RunStyle& run) {
    if (!output.ok()) return;
    // Packs the look into one number: text colour in bits 0 to 23, background in bits 24 to 47,
    // flags from bit 48. The top byte of a colour is masked off here as in six_hex, so it makes no
    // separate look.
    const uint64_t key = (uint64_t{run.fore} & 0xFFFFFF) | (uint64_t{run.back} & 0xFFFFFF) << 24 |
                         uint64_t{run.flags} << 48;
    auto [opening, added] = openings.try_emplace(key);
    if (added) {
      std::string& tag = opening->second;
      tag = "<span style=\"color:#" + six_hex(run.fore) + ";background-color:#" + six_hex(run.back) + ";";
      if (run.flags & 1) tag += "font-weight:bold;";
      if (run.flags & 2) tag += "font-style:italic;";
      if (run.flags & 4) tag += "text-decoration:underline;";
      tag += "\">";
    }
    out += opening->second;
    // Escaping byte by byte is sound in UTF-8, since bytes of multibyte characters are never below
    // 0x80. Line ends pass unchanged because the text sits inside a pre element.
    for (char c : text) {
      switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\0': out += "&#0;"; break;
        default: out += c; break;
      }
    }
    out += "</span>";
    done += text.size();
    output.maybe_flush(done);
  });
  out += "</pre><!--EndFragment--></body></html>";
  return output.flush(done);
}

// The runs of a styled text, cut as cut_style_runs cuts them, without a copy.
void each_styled_run(std::string_view text, std::span<const uint8_t> styles,
                     const std::function<RunStyle(uint8_t style)>& look, const RunVisitor& visit) {
  size_t start = 0;
  while (start < text.size()) {
    // Bytes beyond the end of `styles` count as style 0.
    const uint8_t style = start < styles.size() ? styles[start] : 0;
    size_t end = start + 1;
    // A character belongs to the style of its first byte, and the styles of its continuation bytes
    // are ignored. The four bytes of "aéb" with styles 1, 1, 2, 1 thus form a single run, and no
    // run ends inside a character.
    for (;; ++end) {
      while (end < text.size() && is_continuation(static_cast<unsigned char>(text[end]))) ++end;
      if (end >= text.size() || (end < styles.size() ? styles[end] : 0) != style) break;
    }
    visit(text.substr(start, end - start), look(style));
    start = end;
  }
}

bool export_document(const RunSource& runs, bool rtf, const ExportSink& sink) {
  Output output(sink);
  return rtf ? rtf_document(runs, output) : html_document(runs, output);
}

// Zero padding gives values below 10,000,000,000 the same width, so the clipboard header's length
// is known before its numbers are.
std::string ten_digits(size_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%010zu", value);
  return buffer;
}

}  // namespace

std::vector<StyleRun> cut_style_runs(std::string_view text, const std::vector<uint8_t>& styles,
                                     const std::function<RunStyle(uint8_t style)>& look) {
  std::vector<StyleRun> runs;
  each_styled_run(text, styles, look, [&runs](std::string_view piece, const RunStyle& shown) {
    runs.push_back(StyleRun{std::string(piece), shown.fore, shown.back, shown.flags});
  });
  return runs;
}

// The sink here accepts every piece, so the result of export_document needs no check.
std::string build_export_document(const std::vector<StyleRun>& runs, bool rtf) {
  std::string out;
  export_document(
      [&runs](const RunVisitor& visit) {
        for (const StyleRun& run : runs) visit(run.text, RunStyle{run.fore, run.back, run.flags});
      },
      rtf,
      [&out](std::string_view piece, size_t) {
        out += piece;
        return true;
      });
  return out;
}

// Returns false once the sink refuses a piece. An empty text still produces the document's frame.
// For RTF, `look` is called in both passes and must answer alike, or a colour would be missing
// from the table.
bool stream_export_document(std::string_view text, std::span<const uint8_t> styles,
                            const std::function<RunStyle(uint8_t style)>& look, bool rtf, const ExportSink& sink) {
  return export_document([&](const RunVisitor& visit) { each_styled_run(text, styles, look, visit); }, rtf, sink);
}

std::string build_cf_html(std::string_view html) {
  // Byte length of the header built below: 13 + 22 + 20 + 26 + 24 for its five lines, line ends
  // included. Any change to those lines must change this number, as all offsets count from the
  // start of the header.
  constexpr size_t kHeader = 105;
  constexpr std::string_view kStart = "<!--StartFragment-->", kEnd = "<!--EndFragment-->";
  const size_t start_mark = html.find(kStart);
  const size_t end_mark = html.rfind(kEnd);
  // The fragment begins after its marker: in the HTML written above the marker is at 85 and 20
  // bytes long, giving 105 + 85 + 20 = 210. Without markers the whole HTML is the fragment.
  const size_t fragment_start = kHeader + (start_mark == std::string_view::npos ? 0 : start_mark + kStart.size());
  const size_t fragment_end = kHeader + (end_mark == std::string_view::npos ? html.size() : end_mark);
  std::string out = "Version:1.0\r\nStartHTML:" + ten_digits(kHeader) + "\r\nEndHTML:" +
                    ten_digits(kHeader + html.size()) + "\r\nStartFragment:" + ten_digits(fragment_start) +
                    "\r\nEndFragment:" + ten_digits(fragment_end) + "\r\n";
  out += html;
  return out;
}

}  // namespace pellucor
