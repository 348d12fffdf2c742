/*
 * Keeps one process-wide list of toolbar entries and 23 stock images, and draws, hit-tests and
 * repaints the toolbar band from them. build_image_list fills both and reset_toolbar_images
 * empties both. Painting, presses, hover and tips each compute the layout afresh, so they agree on
 * the rectangles only when given the same width and band height. An index into the layout's
 * entries is also an index into the filed list. A click changes nothing here: it leaves as an
 * event, and command states are asked for when needed, not stored.
 */
#include "host/toolbar.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <map>
#include <optional>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kCommandEvent = 1, kToolbarMenuEvent = 41;
constexpr uint32_t kShowAllCharacters = 44019;
constexpr uint32_t kEnabled = 1, kChecked = 2;
constexpr uint32_t kLargeIcons = 0x40;

// One image: our drawing, or the desktop theme's icon in its place.
struct Image {
  QByteArray svg;
  QIcon theme;
  bool empty() const { return svg.isEmpty() && theme.isNull(); }
};

struct Entry {
  uint32_t id = 0;
  Image image;
  QString tip;
};

struct Toolbar {
  std::vector<Entry> entries;
  std::array<Image, 23> stock;
  int hot = -1;  // the entry under the pointer
};

Toolbar& toolbar() {
  static Toolbar t;
  return t;
}

// Rendered drawings by drawing, size and pixel ratio: a toolbar rebuilt with
// the same icons draws none of them again.
QPixmap render(const QByteArray& svg, int size, qreal ratio) {
  static QHash<QByteArray, QPixmap> cache;
  QByteArray key = svg;
  key += QByteArray::number(size) + '@' + QByteArray::number(ratio);
  if (auto found = cache.constFind(key); found != cache.constEnd()) return *found;
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // The size is in logical pixels: 16 at ratio 1.5 draws 24 by 24, and the ratio set on the pixmap
  // brings it back to 16 when painted.
  const int pixels = qRound(size * ratio);
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  renderer.render(&p, QRectF(0, 0, pixels, pixels));
  p.end();
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(ratio);
  // The cache never holds more than 1025 pixmaps: past 1024 it is emptied whole before the new one
  // goes in.
  if (cache.size() > 1024) cache.clear();
  cache.insert(key, pixmap);
  return pixmap;
}

QPixmap pixmap_of(const Image& image, int size, qreal ratio) {
  if (!image.theme.isNull()) return image.theme.pixmap(QSize(size, size), ratio);
  if (image.svg.isEmpty()) return {};
  return render(image.svg, size, ratio);
}

// A disabled button: the icon over the window colour, each pixel then the
// grey (2e + 3 (blue + 2 green + red) / 4) / 5, e the window colour's red.
QPixmap greyed(const QPixmap& icon, const QColor& window) {
  // The format has no alpha, so the result is opaque and has to be given the colour it will lie
  // on.
  QImage image(icon.size(), QImage::Format_RGB32);
  image.setDevicePixelRatio(icon.devicePixelRatio());
  image.fill(window);
  {
    QPainter p(&image);
    p.drawPixmap(0, 0, icon);
  }
  const int e = window.red();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      // With e 240, a black pixel gives 480 / 5 = 96 and a background pixel of grey 240 gives (480
      // + 720) / 5 = 240: the icon is lightened while a grey background keeps its colour.
      const int grey = (2 * e + 3 * ((qBlue(c) + 2 * qGreen(c) + qRed(c)) / 4)) / 5;
      line[x] = qRgb(grey, grey, grey);
    }
  }
  return QPixmap::fromImage(image);
}

bool large_icons() { return (host_state().bar_flags & kLargeIcons) != 0; }

std::vector<uint32_t> entry_ids() {
  std::vector<uint32_t> ids;
  for (const Entry& e : toolbar().entries) ids.push_back(e.id);
  return ids;
}

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// The entry under the point among those that fit; -1 for none.
int entry_at(QPoint at, const ToolbarLayout& layout) {
  for (size_t i = 0; i < layout.fitting; ++i)
    if (qrect(layout.entries[i]).contains(at)) return static_cast<int>(i);
  return -1;
}

bool toolbar_shown() { return (host_state().ui_flags & 0x8) != 0; }

void repaint_frame(const QRect& area) {
  HostState& hs = host_state();
  if (!hs.main || !hs.main->frame()) return;
  if (area.isNull()) hs.main->frame()->update();
  else hs.main->frame()->update(area);
}

}  // namespace

void build_image_list(int32_t id, const char* svg, uint64_t length, const char* theme_name, const char* tip) {
  Image image;
  if (svg && length > 0) image.svg = QByteArray(svg, static_cast<qsizetype>(length));
  if (theme_name && *theme_name) {
    const QString name = QString::fromUtf8(theme_name);
    if (QIcon::hasThemeIcon(name)) image.theme = QIcon::fromTheme(name);
  }
  Toolbar& t = toolbar();
  if (id >= 0) {
    // Entries keep the order of the calls, and a repeated command gets a second entry. A separator
    // drops any image passed with it.
    t.entries.push_back({static_cast<uint32_t>(id), id == 0 ? Image{} : image, QString::fromUtf8(tip ? tip : "")});
    return;
  }
  // Id -1 goes to slot 0 and -23 to slot 22; a lower id is ignored. Filing a slot again replaces
  // its image, even with an empty one.
  if (id >= -23) t.stock[static_cast<size_t>(-id - 1)] = image;
  if (id >= -6) repaint_frame({});  // the tab bars show them
}

std::vector<ToolbarEntryView> toolbar_entries() {
  std::vector<ToolbarEntryView> out;
  for (const Entry& e : toolbar().entries) out.push_back({e.id, e.tip, !e.image.empty()});
  return out;
}

ToolbarLayout toolbar_layout(int width, int band_height) {
  return layout_toolbar(entry_ids(), width, band_height, large_icons(), 96);
}

void paint_toolbar(QPainter& p, int width, int band_height, const ToolbarColours& colours) {
  p.fillRect(QRect(0, 0, width, band_height), colours.band);
  const Toolbar& t = toolbar();
  const ToolbarLayout layout = toolbar_layout(width, band_height);
  const int size = large_icons() ? 32 : 16;
  const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  for (size_t i = 0; i < layout.fitting; ++i) {
    const Entry& e = t.entries[i];
    const QRect r = qrect(layout.entries[i]);
    if (e.id == 0) {
      // In a rectangle with top 0 and height 24, bottom() is 23 and the line is 16 high, 4 clear
      // at each end; the maximum stops a very low band from giving a negative height.
      p.fillRect(QRect(r.left() + 3, 4, 1, std::max(0, r.bottom() + 1 - 4 - 4)), colours.separator);
      continue;
    }
    const uint32_t state = command_state(e.id);
    const bool enabled = state & kEnabled;
    // A checked button is filled even while disabled; the pointer marks only an enabled one.
    if ((state & kChecked) || (t.hot == static_cast<int>(i) && enabled)) {
      const QRect fill = r.adjusted(1, 2, -1, -2);
      p.fillRect(fill, colours.hot_fill);
      p.setPen(colours.hot_edge);
      p.setBrush(Qt::NoBrush);
      // A one-pixel pen draws an outline one pixel wider and higher than its rectangle, so the
      // rectangle is shrunk to keep the edge on the fill.
      p.drawRect(fill.adjusted(0, 0, -1, -1));
    }
    QPixmap icon = pixmap_of(e.image, size, ratio);
    if (!icon.isNull()) {
      if (!enabled) icon = greyed(icon, colours.band);
      p.drawPixmap(QRect(r.left() + 3, 3, size, size), icon);
    }
    if (e.id == kShowAllCharacters) {
      // The drop-down arrow: a small triangle pointing down.
      const int cx = r.right() + 1 - 6, cy = r.top() + r.height() / 2;
      const QPointF arrow[3] = {QPointF(cx - 3, cy - 1.5), QPointF(cx + 3, cy - 1.5), QPointF(cx, cy + 1.5)};
      p.setPen(Qt::NoPen);
      p.setBrush(colours.glyph);
      p.drawPolygon(arrow, 3);
    }
  }
  if (!layout.chevron.empty()) {
    p.setPen(colours.glyph);
    p.drawText(QRect(width - 15, 0, 15, 17), Qt::AlignCenter, QStringLiteral("\u00BB"));
  }
}

bool toolbar_press(QPoint at, int width, int band_height) {
  if (!toolbar_shown() || at.y() < 0 || at.y() >= band_height) return false;
  const ToolbarLayout layout = toolbar_layout(width, band_height);
  if (!layout.chevron.empty() && qrect(layout.chevron).contains(at)) {
    pellucor::event(kToolbarMenuEvent, static_cast<intptr_t>(layout.fitting), 0, nullptr);
    return true;
  }
  const int i = entry_at(at, layout);
  if (i < 0) return true;
  const Entry& e = toolbar().entries[static_cast<size_t>(i)];
  const QRect r = qrect(layout.entries[static_cast<size_t>(i)]);
  // For a button whose last column is 99 the drop-down part is x 89 to 99. It is tested ahead of
  // the enabled state, so it answers on a disabled button too.
  if (e.id == kShowAllCharacters && at.x() >= r.right() + 1 - 11) {
    pellucor::event(kToolbarMenuEvent, -1, 0, nullptr);
    return true;
  }
  if (e.id != 0 && (command_state(e.id) & kEnabled)) pellucor::event(kCommandEvent, e.id, 0, nullptr);
  return true;
}

bool toolbar_hover(QPoint at, int width, int band_height, QRect* dirty) {
  Toolbar& t = toolbar();
  const ToolbarLayout layout = toolbar_layout(width, band_height);
  const int hot = toolbar_shown() && at.y() >= 0 && at.y() < band_height ? entry_at(at, layout) : -1;
  if (hot == t.hot) return false;
  QRect area;
  // The rectangles are united: going from entry 2 to entry 5 also dirties those between, and
  // coming from outside (-1) only the new one.
  for (int i : {t.hot, hot})
    if (i >= 0 && static_cast<size_t>(i) < layout.entries.size()) area |= qrect(layout.entries[static_cast<size_t>(i)]);
  t.hot = hot;
  if (dirty) *dirty = area;
  return true;
}

QString toolbar_tip(QPoint at, int width, int band_height, QRect* area) {
  if (!toolbar_shown()) return {};
  const ToolbarLayout layout = toolbar_layout(width, band_height);
  const int i = entry_at(at, layout);
  if (i < 0 || toolbar().entries[static_cast<size_t>(i)].id == 0) return {};
  if (area) *area = qrect(layout.entries[static_cast<size_t>(i)]);
  return toolbar().entries[static_cast<size_t>(i)].tip;
}

QPixmap stock_pixmap(int slot, int size, qreal ratio) {
  if (slot < 0 || slot >= 23) return {};
  return pixmap_of(toolbar().stock[static_cast<size_t>(slot)], size, ratio);
}

QPixmap command_pixmap(uint32_t id, int size, qreal ratio) {
  if (id == 0) return {};
  // Buttons that do not fit in the band are searched too.
  for (const Entry& e : toolbar().entries)
    if (e.id == id && !e.image.empty()) return pixmap_of(e.image, size, ratio);
  return {};
}

// Cached renderings stay, so the same drawings filed again need no new rendering. No repaint is
// asked for here.
void reset_toolbar_images() {
  Toolbar& t = toolbar();
  t.entries.clear();
  t.stock = {};
  t.hot = -1;
}

void toolbar_state_changed(uint32_t id) {
  HostState& hs = host_state();
  if (!hs.main || !hs.main->frame() || !toolbar_shown()) return;
  FrameWidget* frame = hs.main->frame();
  const ToolbarLayout layout = toolbar_layout(frame->width(), frame->layout().top_band);
  const Toolbar& t = toolbar();
  // There is no early exit, since a command may have several buttons. The repaint asks for the
  // command's state again.
  for (size_t i = 0; i < layout.fitting; ++i)
    if (t.entries[i].id == id) frame->update(qrect(layout.entries[i]));
}

}  // namespace pellucor::host
