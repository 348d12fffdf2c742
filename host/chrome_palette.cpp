#include "host/chrome_palette.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

#include <array>
#include <optional>

#include "host/dialogs.h"
#include "host/frame.h"
#include "host/main_window.h"

namespace pellucor::host {
namespace {

// The desktop's look, kept while ours is in force.
struct Applied {
  bool dark = false;
  std::array<uint32_t, 12> colours{};
  std::optional<QPalette> desktop, desktop_tips;
};

Applied& applied() {
  static Applied a;
  return a;
}

// The file dialog's list and detail view buttons of dark mode, drawn in the
// text colour on a clear ground (the desktop style's own are light tiles):
// four small squares, or three rows each with a square before its line.
QIcon view_mode_icon(bool details) {
  QIcon icon;
  for (const int size : {16, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.scale(size / 16.0, size / 16.0);
    const QColor ink = chrome_colour(kChromeText);
    if (details) {
      for (const int y : {3, 7, 11}) {
        painter.fillRect(QRectF(2, y, 2, 2), ink);
        painter.fillRect(QRectF(6, y + 0.5, 8, 1), ink);
      }
    } else {
      for (const int y : {3, 9})
        for (const int x : {3, 9}) painter.fillRect(QRectF(x, y, 4, 4), ink);
    }
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// An icon of a style's own, made when first asked for an image. The menu bar
// asks for its extension button's icon as it is made, and the style reads
// that icon's image file, which first looks up every image plug-in (a
// millisecond or more before the first paint); the button shows only when
// the bar is too narrow for its menus.
class StyleIconWhenDrawn : public QIconEngine {
 public:
  StyleIconWhenDrawn(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  bool isNull() override { return icon().isNull(); }
  QIconEngine* clone() const override { return new StyleIconWhenDrawn(*this); }

 private:
  const QIcon& icon() {
    if (!made_) {
      made_ = true;
      icon_ = style_->standardIcon(which_);
    }
    return icon_;
  }
  const QStyle* style_;
  QStyle::StandardPixmap which_;
  bool made_ = false;
  QIcon icon_;
};

// The desktop's style with what the window needs of it: a menu taller than
// the screen scrolls rather than spreading into columns past the screen's
// edge; and in dark mode, group boxes are a rounded frame in the edge colour,
// disabled texts are drawn once in their colour, never "etched" over a copy
// in the light bevel colour, which blurs them on the dark background, and
// the file dialog's view buttons show drawings of their own.
class ChromeStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (dark_mode() && (icon == SP_FileDialogListView || icon == SP_FileDialogDetailedView))
      return view_mode_icon(icon == SP_FileDialogDetailedView);
    if (!option && (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton))
      return QIcon(new StyleIconWhenDrawn(baseStyle(), icon));
    return QProxyStyle::standardIcon(icon, option, widget);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    if (hint == SH_EtchDisabledText && dark_mode()) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameGroupBox && dark_mode()) {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(QPen(chrome_colour(kChromeEdge), 1));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
      painter->restore();
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  // Scroll bars of dark mode: the desktop's style draws the handle and the
  // groove both from the button colour, nearly alike when that is dark, so
  // the handle is drawn again in the edge colour (the hot edge's while the
  // pointer is on it or it is dragged) on the dark background.
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control != CC_ScrollBar || !dark_mode()) return;
    const QRect groove = subControlRect(control, option, SC_ScrollBarGroove, widget);
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (groove.isEmpty()) return;
    painter->save();
    painter->fillRect(groove, chrome_colour(kChromeBackground));
    if (!handle.isEmpty() && (option->state & State_Enabled)) {
      const bool hot = (option->activeSubControls & SC_ScrollBarSlider) &&
                       (option->state & (State_MouseOver | State_Sunken));
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(Qt::NoPen);
      painter->setBrush(chrome_colour(hot ? kChromeHotEdge : kChromeEdge));
      painter->drawRoundedRect(QRectF(handle).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    }
    painter->restore();
  }
};

}  // namespace

void install_interface_style() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || dynamic_cast<ChromeStyle*>(QApplication::style()))
    return;
  QApplication::setStyle(new ChromeStyle(QApplication::style()->name()));
}

bool dark_mode() { return (host_state().ui_flags & kUiDark) != 0; }

QColor chrome_colour(ChromeColour which) {
  const uint32_t c = host_state().colours[static_cast<size_t>(which)];
  return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

QPalette dark_palette() {
  const QPalette desktop = desktop_palette();
  QPalette p;
  auto all = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(QPalette::All, role, c); };
  // Dialogs, labels and buttons stand on the pure background; edits and
  // lists on the softer one; the text and the links in their colours.
  all(QPalette::Window, chrome_colour(kChromePure));
  all(QPalette::WindowText, chrome_colour(kChromeText));
  all(QPalette::Base, chrome_colour(kChromeSofter));
  all(QPalette::AlternateBase, chrome_colour(kChromeBackground));
  all(QPalette::Text, chrome_colour(kChromeText));
  all(QPalette::PlaceholderText, chrome_colour(kChromeDisabledText));
  // A push button's face, which the desktop's theme draws on Windows, takes
  // the softer background so that it stands out from the dialog.
  all(QPalette::Button, chrome_colour(kChromeSofter));
  all(QPalette::ButtonText, chrome_colour(kChromeText));
  all(QPalette::BrightText, chrome_colour(kChromeText));
  all(QPalette::ToolTipBase, chrome_colour(kChromeSofter));
  all(QPalette::ToolTipText, chrome_colour(kChromeText));
  all(QPalette::Link, chrome_colour(kChromeLink));
  all(QPalette::LinkVisited, chrome_colour(kChromeLink));
  // Bevels and frames in the edge colours.
  all(QPalette::Light, chrome_colour(kChromeHotEdge));
  all(QPalette::Midlight, chrome_colour(kChromeEdge));
  all(QPalette::Mid, chrome_colour(kChromeDisabledEdge));
  all(QPalette::Dark, chrome_colour(kChromeBackground).darker(130));
  all(QPalette::Shadow, QColor(Qt::black));
  // The selection keeps the desktop's colours.
  all(QPalette::Highlight, desktop.color(QPalette::Active, QPalette::Highlight));
  all(QPalette::HighlightedText, desktop.color(QPalette::Active, QPalette::HighlightedText));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, chrome_colour(kChromeDisabledText));
  p.setColor(QPalette::Disabled, QPalette::Base, chrome_colour(kChromePure));
  return p;
}

QPalette desktop_palette() {
  const Applied& a = applied();
  if (a.dark && a.desktop) return *a.desktop;
  return QGuiApplication::palette();
}

void apply_interface_palette(bool force) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const HostState& hs = host_state();
  Applied& a = applied();
  const bool dark = dark_mode();
  if (!force && dark == a.dark && (!dark || a.colours == hs.colours)) return;
  if (dark) {
    if (!a.dark) {
      a.desktop = QApplication::palette();
      a.desktop_tips = QToolTip::palette();
    }
    // The palette is built against the desktop's before ours replaces it.
    a.dark = true;
    a.colours = hs.colours;
    install_interface_style();
    const QPalette palette = dark_palette();
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
  } else {
    if (a.dark && a.desktop) {
      QApplication::setPalette(*a.desktop);
      QToolTip::setPalette(*a.desktop_tips);
    }
    a.dark = false;
  }
  restyle_dialogs();
  if (hs.main) hs.main->frame()->update();
}

}  // namespace pellucor::host
