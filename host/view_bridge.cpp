#include "host/view_bridge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "ILexer.h"
#include "Lexilla.h"
#include "ScintillaEditBase.h"
#include "lexers/register.h"

#include <uchardet/uchardet.h>

namespace pellucor::host {

namespace {

// Filled once by create_views; the widgets live until the process exits.
std::array<ScintillaEditBase*, view_count> views{};

// A caret on a line this long does not blink while the view does not wrap.
// Each blink repaints the caret's line, and the editor component walks a line
// it does not wrap from end to end to paint it, however little of it shows
// (some milliseconds a megabyte): on a line of hundreds of megabytes the
// blinking alone kept a core busy. A wrapped line is painted row by row, only
// the rows shown.
constexpr intptr_t kSteadyCaretLine = 256 * 1024;

// The blink period each view was given, and whether its caret is held steady.
struct CaretBlink {
  intptr_t period = 500;  // the editor component's own until one is set
  bool steady = false;
};
std::array<CaretBlink, view_count> blinks;

// Whether a caret of the view is on a long line it shows: only a shown line
// is repainted by the blink.
bool caret_on_long_shown_line(ScintillaEditBase* view) {
  if (view->send(SCI_GETWRAPMODE, 0, 0) != SC_WRAP_NONE) return false;
  const intptr_t lines = view->send(SCI_GETLINECOUNT, 0, 0);
  const intptr_t first = view->send(SCI_GETFIRSTVISIBLELINE, 0, 0);
  const intptr_t rows = view->send(SCI_LINESONSCREEN, 0, 0) + 1;  // and the row cut at the bottom
  std::vector<intptr_t> long_lines;
  intptr_t previous = -1;
  for (intptr_t row = first; row < first + rows; ++row) {
    const intptr_t line = view->send(SCI_DOCLINEFROMVISIBLE, static_cast<uintptr_t>(row), 0);
    if (line >= lines) break;
    if (line == previous) continue;  // a line taking more than one row (its annotation)
    previous = line;
    if (view->send(SCI_LINELENGTH, static_cast<uintptr_t>(line), 0) >= kSteadyCaretLine) long_lines.push_back(line);
  }
  if (long_lines.empty()) return false;
  const intptr_t selections = view->send(SCI_GETSELECTIONS, 0, 0);
  for (intptr_t i = 0; i < selections; ++i) {
    const intptr_t caret = view->send(SCI_GETSELECTIONNCARET, static_cast<uintptr_t>(i), 0);
    const intptr_t line = view->send(SCI_LINEFROMPOSITION, static_cast<uintptr_t>(caret), 0);
    if (std::find(long_lines.begin(), long_lines.end(), line) != long_lines.end()) return true;
  }
  return false;
}

// Holds the caret of a view steady while it is on a long shown line and lets
// it blink again once it is not. A change of the period repaints the caret's
// line, so it is made just before a repaint of the window, into which that
// repaint merges.
void settle_caret_blink(uint32_t v) {
  CaretBlink& blink = blinks[v];
  const bool steady = blink.period > 0 && caret_on_long_shown_line(views[v]);
  if (steady == blink.steady) return;
  blink.steady = steady;
  views[v]->send(SCI_SETCARETPERIOD, steady ? 0 : static_cast<uintptr_t>(blink.period), 0);
}

// Settles the carets of the shown views of a window about to repaint.
class RepaintWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* object, QEvent* e) override {
    if (e->type() != QEvent::UpdateRequest || !object->isWidgetType()) return false;
    for (uint32_t v = 0; v < view_count; ++v)
      if (views[v] && views[v]->isVisible() && views[v]->window() == object) settle_caret_blink(v);
    return false;
  }
};

}  // namespace

bool create_views() {
  if (QApplication::instance() == nullptr) return false;
  // The hidden parent is never shown and never freed: it owns the views until
  // the window layer moves them into the main window.
  auto* parent = new QWidget(nullptr, Qt::Window);
  parent->setObjectName(QStringLiteral("PellucorViewParent"));
  parent->setAttribute(Qt::WA_DontShowOnScreen, true);
  parent->resize(800, 600);
  for (uint32_t i = 0; i < view_count; ++i) {
    auto* view = new ScintillaEditBase(parent);
    view->setObjectName(QStringLiteral("PellucorView%1").arg(i));
    view->setProperty("control_id", static_cast<int>(100 + i));
    view->setGeometry(0, 0, 600, 400);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->hide();
    views[i] = view;
  }
  qApp->installEventFilter(new RepaintWatch(qApp));
  return true;
}

namespace {
// The text of the call tip each view was last asked to show.
std::array<std::string, view_count> call_tip_texts;
}  // namespace

intptr_t send_view_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message == SCI_CALLTIPSHOW && lparam) call_tip_texts[view] = reinterpret_cast<const char*>(lparam);
  if (message == SCI_RELEASEDOCUMENT) forget_text_validity(static_cast<uintptr_t>(lparam));
  if (message == SCI_SETCARETPERIOD) {
    // Kept for the caret's return to a short line while it is held steady.
    blinks[view].period = static_cast<intptr_t>(wparam);
    if (blinks[view].steady && wparam > 0) return 0;
    blinks[view].steady = false;
  }
  if (message == SCI_SETDOCPOINTER) {
    forget_text_validity(static_cast<uintptr_t>(views[view]->send(SCI_GETDOCPOINTER, 0, 0)));
    forget_text_validity(static_cast<uintptr_t>(lparam));
  }
  return views[view]->send(message, wparam, lparam);
}

const std::string& last_call_tip_text(uint32_t view) { return call_tip_texts[view]; }

bool set_view_lexer(uint32_t view, const char* name) {
  register_own_lexers();
  Scintilla::ILexer5* lexer = CreateLexer(name);
  if (lexer == nullptr) return false;
  views[view]->send(SCI_SETILEXER, 0, reinterpret_cast<intptr_t>(lexer));
  return true;
}

bool set_view_rtl_layout(uint32_t view, int32_t mode) {
  // Only recorded: the widget stays left to right. Scintilla's Qt backend
  // cannot lay text out right to left, and a mirrored scroll area moves its
  // viewport, which the backend then paints as if it began at the widget's
  // edge, hiding the first characters of every line.
  static const char* const kProperty = "pellucorRightToLeft";
  ScintillaEditBase* w = views[view];
  if (mode >= 0) w->setProperty(kProperty, mode == 1);
  return w->property(kProperty).toBool();
}

uint64_t view_client_width(uint32_t view) {
  const int width = views[view]->viewport()->width();
  return width > 0 ? static_cast<uint64_t>(width) : 0;
}

size_t detect_charset(const uint8_t* data, size_t length, char* out, size_t capacity) noexcept {
  uchardet_t detector = uchardet_new();
  if (detector == nullptr) return 0;
  size_t written = 0;
  if (uchardet_handle_data(detector, reinterpret_cast<const char*>(data), length) == 0) {
    uchardet_data_end(detector);
    const char* name = uchardet_get_charset(detector);
    const size_t n = name == nullptr ? 0 : std::strlen(name);
    if (n > 0 && n <= capacity) {
      std::memcpy(out, name, n);
      written = n;
    }
  }
  uchardet_delete(detector);
  return written;
}

QWidget* view_widget(uint32_t view) { return views[view]; }

}  // namespace pellucor::host
