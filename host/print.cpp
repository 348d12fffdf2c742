// Printing on Qt: the print dialog or the default printer, the band fonts,
// the page geometry for the logic's pagination, and the pages drawn through
// the editor component's range formatting with a QPainter on the printer.
//
// Without a dialog the job goes to the default printer; when the environment
// names a file in PELLUCOR_PRINT_TO_FILE (the tests do), it goes to that PDF
// file instead.
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "Scintilla.h"
#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"
#include "host/view_bridge.h"
#include "src/printing.h"

namespace pellucor::host {

struct PrintContext {
  QPrinter* printer = nullptr;
  std::array<QFont, 2> fonts;  // header, footer
  PrintGeometry geometry;
  uint32_t view = 0;
  std::vector<PrintPage> pages;
  Sci_RangeToFormatFull format{};
};

namespace {

constexpr const char* kPrintToFileVariable = "PELLUCOR_PRINT_TO_FILE";

intptr_t format_range(PrintContext& context, bool draw) {
  return send_view_message(context.view, SCI_FORMATRANGEFULL, draw ? 1 : 0, reinterpret_cast<intptr_t>(&context.format));
}

void release_format_cache(uint32_t view) { send_view_message(view, SCI_FORMATRANGEFULL, 0, 0); }

// A view the user edits, while its pages are measured and drawn: a page
// shows the line-number margin alone, and the editor component paints a
// marker whose margin it leaves out as the background of its whole line (a
// bookmarked line would print as a band of the bookmark's colour), so those
// markers draw nothing, and the line-number margin has no width when line
// numbers are not printed. The indicators (smart highlighting, marked text,
// links, find marks, changes) are hidden too: the page shows the text as a
// styled copy of it would. All of them come back when the pages are done,
// so the window shows them unchanged while the print dialog is up.
class PrintLook {
 public:
  explicit PrintLook(const PrintRangeSet& range) {
    if (!range.users_view || range.view < 0 || static_cast<uint32_t>(range.view) >= view_count) return;
    const auto view = static_cast<uint32_t>(range.view);
    view_ = view;
    const intptr_t margins = send_view_message(view, SCI_GETMARGINS, 0, 0);
    uint32_t shown = 0;
    for (intptr_t m = 0; m < margins; ++m)
      if (send_view_message(view, SCI_GETMARGINTYPEN, static_cast<uintptr_t>(m), 0) != SC_MARGIN_NUMBER)
        shown |= static_cast<uint32_t>(send_view_message(view, SCI_GETMARGINMASKN, static_cast<uintptr_t>(m), 0));
    for (uintptr_t marker = 0; marker < 32; ++marker) {
      if (!(shown & (1u << marker))) continue;
      symbols_.emplace_back(marker, send_view_message(view, SCI_MARKERSYMBOLDEFINED, marker, 0));
      send_view_message(view, SCI_MARKERDEFINE, marker, SC_MARK_EMPTY);
    }
    for (uintptr_t indicator = 0; indicator <= INDICATOR_MAX; ++indicator) {
      styles_.push_back(send_view_message(view, SCI_INDICGETSTYLE, indicator, 0));
      send_view_message(view, SCI_INDICSETSTYLE, indicator, INDIC_HIDDEN);
    }
    if (range.hide_numbers) {
      number_width_ = send_view_message(view, SCI_GETMARGINWIDTHN, 0, 0);
      send_view_message(view, SCI_SETMARGINWIDTHN, 0, 0);
    }
  }
  ~PrintLook() {
    if (!view_) return;
    for (const auto& [marker, symbol] : symbols_) send_view_message(*view_, SCI_MARKERDEFINE, marker, symbol);
    for (size_t indicator = 0; indicator < styles_.size(); ++indicator)
      send_view_message(*view_, SCI_INDICSETSTYLE, indicator, styles_[indicator]);
    if (number_width_) send_view_message(*view_, SCI_SETMARGINWIDTHN, 0, *number_width_);
  }
  PrintLook(const PrintLook&) = delete;
  PrintLook& operator=(const PrintLook&) = delete;

 private:
  std::optional<uint32_t> view_;
  std::optional<intptr_t> number_width_;
  std::vector<std::pair<uintptr_t, intptr_t>> symbols_;
  std::vector<intptr_t> styles_;  // of each indicator, by number
};

// The printable area and the unprintable edges in device pixels.
void read_page_geometry(QPrinter& printer, PrintGeometry& geometry) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  geometry.width = printer.width();
  geometry.height = printer.height();
  geometry.dpi_x = printer.logicalDpiX();
  geometry.dpi_y = printer.logicalDpiY();
  geometry.offset_left = qRound(page.left() - paper.left());
  geometry.offset_top = qRound(page.top() - paper.top());
  geometry.offset_right = qRound(paper.width()) - geometry.offset_left - geometry.width;
  geometry.offset_bottom = qRound(paper.height()) - geometry.offset_top - geometry.height;
}

// A band font of `points` on the printer and its line height (height plus
// leading); false when the font has no height there.
bool make_band_font(QPrinter& printer, const char* face, int32_t points, uint32_t style, QFont& font,
                    int32_t& line_height) {
  const int64_t pixels = (static_cast<int64_t>(points) * printer.logicalDpiY() + 36) / 72;
  if (pixels <= 0) return false;
  font = QFont(QString::fromUtf8(face ? face : ""));
  font.setPixelSize(static_cast<int>(pixels));
  font.setBold((style & 1) != 0);
  font.setItalic((style & 2) != 0);
  const QFontMetrics metrics(font, &printer);
  line_height = metrics.height() + metrics.leading();
  return line_height > 0;
}

// The page list of the chosen range set; false when the logic could not lay
// the pages out.
// The file that printing to a file proposes for a document, named by its
// full path (a document with a file) or its display name: its own folder
// (the home folder without a file) and its name with ".pdf" in place of its
// last extension. The dialog's own proposal joins the job's name to the
// home or working folder, which for a full path names no writable file.
QString proposed_pdf(const QString& document) {
  const QFileInfo info(document);
  const QString folder = info.isAbsolute() ? info.absolutePath() : QDir::homePath();
  QString base = info.completeBaseName();
  if (base.isEmpty()) base = info.fileName();
  return QDir(folder).filePath(base + QStringLiteral(".pdf"));
}

bool prepare_print_pages(PrintContext& context, const PrintJob& job, const PrintRangeSet& range) {
  context.pages.clear();
  if (range.count == 0 || range.view < 0 || static_cast<uint32_t>(range.view) >= view_count) return false;
  context.view = static_cast<uint32_t>(range.view);
  QPaintDevice* device = context.printer;
  context.format.hdc = device;
  context.format.hdcTarget = device;
  context.format.rcPage = {0, 0, context.geometry.width - 1, context.geometry.height - 1};
  const auto length = static_cast<uint64_t>(send_view_message(context.view, SCI_GETLENGTH, 0, 0));
  const bool paginated = paginate_print_job(job, range, context, context.geometry, length);
  release_format_cache(context.view);
  return paginated;
}

QString band_part_text(const PrintBandPart& part, size_t page_number) {
  QString text = QString::fromUtf8(part.before ? part.before : "");
  if (part.after) text += QString::number(page_number) + QString::fromUtf8(part.after);
  return text;
}

// The header (band 0) or footer (band 1) of page `index` around the content
// rectangle: left, centre and right parts in black on white, and the rule.
void draw_band(PrintContext& context, QPainter& painter, const PrintJob& job, size_t band, size_t index) {
  const Sci_Rectangle& rc = context.format.rc;
  const QFont& font = context.fonts[band];
  const QFontMetrics metrics(font, context.printer);
  const int f = band == 0 ? context.geometry.header_line : context.geometry.footer_line;
  const int y = band == 0 ? rc.top - f / 2 : rc.bottom + f / 2;
  const QRect area = band == 0 ? QRect(rc.left, y - f, rc.right - rc.left, f) : QRect(rc.left, y, rc.right - rc.left, f);
  const int baseline = band == 0 ? y - metrics.descent() : y + metrics.ascent();
  painter.setFont(font);
  for (size_t j = 0; j < 3; ++j) {
    const QString text = band_part_text(job.parts[band * 3 + j], index + 1);
    if (text.isEmpty()) continue;
    const int width = metrics.horizontalAdvance(text);
    const int x = rc.left + static_cast<int>(j) * (rc.right - width - rc.left) / 2;
    painter.setClipRect(area);
    painter.drawText(x, baseline, text);
    painter.setClipping(false);
  }
  const int rule = band == 0 ? rc.top - f / 4 : rc.bottom + f / 4;
  painter.drawLine(rc.left, rule, rc.right, rule);
}

// Draws page `index`; false when the editor formatted the page to another end
// than the pagination computed.
bool draw_print_page(PrintContext& context, QPainter& painter, const PrintJob& job, size_t index) {
  if (index >= context.pages.size() || !context.printer) return false;
  const PrintPage& page = context.pages[index];
  context.format.chrg = {static_cast<Sci_Position>(page.start), static_cast<Sci_Position>(page.format_end)};
  painter.save();
  const intptr_t end = format_range(context, true);
  painter.restore();
  release_format_cache(context.view);

  painter.save();
  painter.setPen(QPen(Qt::black, 0));
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  for (size_t band = 0; band < 2; ++band)
    if (job.band_enabled[band]) draw_band(context, painter, job, band, index);
  painter.restore();
  return end == page.page_end;
}

}  // namespace

int32_t print_document(const PrintJob& job, bool show_dialog) {
  QPrinter printer(QPrinter::HighResolution);
  const QByteArray to_file = qgetenv(kPrintToFileVariable);
  if (!to_file.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(to_file));
  } else if (!show_dialog && QPrinterInfo::defaultPrinter().isNull()) {
    return -1;
  }
  printer.setDocName(QString::fromUtf8(job.document_name ? job.document_name : ""));
  printer.setCopyCount(1);

  bool selection = false;
  if (show_dialog) {
    if (ending()) return 0;
    if (to_file.isEmpty()) {
      // The file proposed; a default printer stays the one chosen at first.
      printer.setOutputFileName(proposed_pdf(printer.docName()));
      if (!QPrinterInfo::defaultPrinter().isNull()) printer.setOutputFormat(QPrinter::NativeFormat);
    }
    QPrintDialog dialog(&printer, host_state().main);
    dialog.setMinMax(1, 65535);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, job.selection.count > 0);
    if (job.selection.count > 0) dialog.setPrintRange(QAbstractPrintDialog::Selection);
    pellucor::before_waiting();
    if (dialog.exec() != QDialog::Accepted) return 0;
    selection = printer.printRange() == QPrinter::Selection;
  }
  if (!printer.isValid()) return -1;

  PrintContext context;
  context.printer = &printer;
  read_page_geometry(printer, context.geometry);
  for (size_t band = 0; band < 2; ++band) {
    int32_t& line = band == 0 ? context.geometry.header_line : context.geometry.footer_line;
    if (!make_band_font(printer, job.faces[band], job.sizes[band], job.styles[band], context.fonts[band], line))
      return -1;
  }
  const PrintRangeSet& range = selection ? job.selection : job.document;
  const PrintLook look(range);
  if (!prepare_print_pages(context, job, range)) return -1;

  int64_t first = 1;
  auto last = static_cast<int64_t>(context.pages.size());
  if (show_dialog && printer.printRange() == QPrinter::PageRange) {
    last = std::min<int64_t>(printer.toPage(), last);
    first = std::max(printer.fromPage(), 1);
  }
  if (last < first) return 0;

  QPainter painter;
  if (!painter.begin(&printer)) return -1;
  for (int64_t n = first; n <= last; ++n) {
    if ((n > first && !printer.newPage()) || !draw_print_page(context, painter, job, static_cast<size_t>(n - 1))) {
      printer.abort();
      painter.end();
      return -1;
    }
  }
  if (!painter.end()) return -1;
  return static_cast<int32_t>(last - first + 1);
}

int64_t set_print_page_fields(PrintContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int64_t start, int64_t format_end) {
  context.format.rc = {left, top, right, bottom};
  context.format.chrg = {static_cast<Sci_Position>(start), static_cast<Sci_Position>(format_end)};
  return format_range(context, false);
}

void set_print_line_ranges(PrintContext& context, const PrintPage* pages, size_t count) {
  context.pages.assign(pages, pages + count);
}

}  // namespace pellucor::host
