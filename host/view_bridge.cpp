#include "host/view_bridge.h"

#include <array>
#include <cstring>

#include <QApplication>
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
  return true;
}

namespace {
// The text of the call tip each view was last asked to show.
std::array<std::string, view_count> call_tip_texts;
}  // namespace

intptr_t send_view_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (message == SCI_CALLTIPSHOW && lparam) call_tip_texts[view] = reinterpret_cast<const char*>(lparam);
  if (message == SCI_RELEASEDOCUMENT) forget_text_validity(static_cast<uintptr_t>(lparam));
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
