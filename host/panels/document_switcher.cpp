/*
 * Draws a centred list of documents by hand and reports presses and wheel turns on it to the logic
 * as events. show_note_window creates the single popup on first use, then refills, shows or hides
 * it. The popup does not change its own selection: a press or a wheel step goes out as an event,
 * and a new selected row comes in through the next show_note_window call.
 */
#include "host/panels/document_switcher.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "host/chrome_palette.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/panel_icons.h"
#include "src/desktop/state_cell.h"
#include "src/frame_layout.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kSwitcherEvent = 32;
constexpr int kRow = 18;


class SwitcherPopup : public QWidget {
 public:
  explicit SwitcherPopup(QWidget* parent) : QWidget(parent) {
    setObjectName("documentSwitcher");
    setFocusPolicy(Qt::NoFocus);
    // Qt then skips clearing the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    hide();
  }

  // Needs at least one row, as the clamp to n below has 1 as its lower bound; show_note_window
  // hides the popup for fewer. In an area 800 by 600 with 40 rows, the widest 200, the popup is
  // 242 wide and shows (600 - 55) / 18 = 30 rows, so it is 542 high.
  void show_rows(std::vector<QString> rows, std::vector<uint8_t> states, int selected) {
    rows_ = std::move(rows);
    states_ = std::move(states);
    selected_ = selected;
    QWidget* area = parentWidget();
    const int n = static_cast<int>(rows_.size());
    int widest = 0;
    const QFontMetrics metrics(font());
    for (const QString& row : rows_) widest = std::max(widest, metrics.horizontalAdvance(row));
    const int width = std::max(1, std::min(std::max(88, 42 + widest), area->width() - 32));
    const int visible = std::clamp((area->height() - 55) / kRow, 1, n);
    const int height = visible * kRow + 2;
    // Centres the selected row without leaving blank space at either end: with 30 of 40 rows
    // visible, row 20 gives a first row of 5, and row 38 gives 10 instead of 23.
    first_ = std::clamp(selected_ - visible / 2, 0, n - visible);
    setGeometry((area->width() - width) / 2, (area->height() - height) / 2, width, height);
    show();
    raise();
    // Paints at once instead of waiting for the event loop.
    repaint();
  }

  int selected() const { return isVisible() ? selected_ : -1; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const bool d = dark_mode();
    p.fillRect(rect(), d ? QColor(0x27, 0x27, 0x27) : QColor(0xFF, 0xFF, 0xDB));
    const QColor text = d ? chrome_colour(kChromeText) : QColor(0x1E, 0x1E, 0x1E);
    const QFontMetrics metrics(font());
    // Rows start one pixel down and stop before the last pixel, leaving room for the border drawn
    // at the end.
    for (int i = first_, y = 1; i < static_cast<int>(rows_.size()) && y + kRow <= height() - 1; ++i, y += kRow) {
      const bool chosen = i == selected_;
      if (chosen) p.fillRect(QRect(1, y, width() - 2, kRow), d ? QColor(0x34, 0x61, 0x8C) : palette().color(QPalette::Highlight));
      // States above 2 are drawn with the icon of state 2.
      paint_state_icon(p, QRect(2, y + 1, 16, 16), std::min<int>(states_[static_cast<size_t>(i)], 2), d);
      p.setPen(chosen ? palette().color(QPalette::HighlightedText) : text);
      const QRect area(27, y, width() - 27 - 3, kRow);
      p.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                 metrics.elidedText(rows_[static_cast<size_t>(i)], Qt::ElideRight, area.width()));
    }
    p.setPen(d ? chrome_colour(kChromeEdge) : QColor(0xCE, 0xCE, 0xCE));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

  void mousePressEvent(QMouseEvent* e) override {
    // Scrolling is added back: at y 40 with first_ at 5, 40 / 18 is 2 and the row is 7.
    const int row = static_cast<int>(e->position().y()) / kRow + first_;
    if (row >= 0 && row < static_cast<int>(rows_.size())) pellucor::event(kSwitcherEvent, 3, row, nullptr);
  }

  void wheelEvent(QWheelEvent* e) override {
    pellucor::event(kSwitcherEvent, 2, e->angleDelta().y() <= 0 ? 1 : -1, nullptr);
  }

 private:
  std::vector<QString> rows_;
  std::vector<uint8_t> states_;
  int selected_ = -1;
  int first_ = 0;
};

// The parent widget owns the popup; the guarded pointer turns null if the popup is deleted with
// it, and the next showing makes a new one.
QPointer<SwitcherPopup> popup;

}  // namespace

QWidget* switcher_popup() { return popup.data(); }

bool switcher_popup_active() { return popup && popup->selected() >= 0; }

void show_note_window(const char* const* texts, const uint8_t* states, int32_t count, int32_t selected) {
  HostState& hs = host_state();
  if (count <= 0) {
    if (popup) popup->hide();
    return;
  }
  if (!hs.main) return;
  // The parent is also the area in which show_rows sizes and centres the popup.
  if (!popup) popup = new SwitcherPopup(hs.main->centralWidget() ? hs.main->centralWidget() : hs.main.data());
  std::vector<QString> rows;
  for (int32_t i = 0; i < count; ++i) rows.push_back(QString::fromUtf8(texts[i]));
  popup->show_rows(std::move(rows), std::vector<uint8_t>(states, states + count), selected);
}

}  // namespace pellucor::host
