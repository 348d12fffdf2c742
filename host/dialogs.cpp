// The dialog toolkit on Qt: a registry of PellucorDialog windows by dialog
// kind, each holding its controls in a map by control id.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSlider>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef PELLUCOR_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "host/chrome_palette.h"
#include "host/dialog_rules.h"
#include "host/dialogs.h"
#include "host/screen_reader.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kDialogAction = 10, kDialogClosed = 18, kDialogList = 38;
constexpr int32_t kShortcutMapper = 4, kShortcutEditor = 22;
constexpr int32_t kPreferences = 2, kSearchBar = 15, kWindowsDialog = 19;
constexpr int32_t kBarToggle = 1642, kBarEdit = 1682, kBarStatus = 1689;

// The search bar's place and not-found mark.
bool bar_top = false, bar_not_found = false;

struct ControlRecord {
  QPointer<QWidget> widget;
  int32_t kind = 0;
  int32_t group = -1;  // radio buttons: the group they belong to
};

struct MenuButton {
  int32_t first_id = 0;
  QStringList items;
};

class PellucorDialog;

// The dialogs' font: set by create_ui_fonts; until then the interface font
// at 8 points, the size the layouts were measured with.
std::optional<QFont>& chosen_dialog_font() {
  static std::optional<QFont> font;
  return font;
}

QFont dialog_font() {
  if (chosen_dialog_font()) return *chosen_dialog_font();
  QFont font = QApplication::font();
  font.setPointSizeF(8);
  return font;
}

struct DialogRecord {
  QPointer<PellucorDialog> window;
  std::map<int32_t, ControlRecord> controls;
  std::map<int32_t, MenuButton> menu_buttons;
  int32_t default_id = 0;
  int32_t radio_groups = 0;
  int32_t alpha_mode = 0, alpha = 255;
  int32_t width = 0, height = 0;  // the client size asked for, in pixels
  double scale = 1;               // pixels per layout unit
  bool docked = false;            // a child of the frame (kind 11)
  QPointer<QLabel> mnemonic_label;  // a label with a mnemonic, waiting for its control
  std::optional<int32_t> opener;  // the dialog that held the focus when this one showed
  std::vector<int> list_widths;   // the Windows dialog's column widths, kept when it is built again
};

std::map<int32_t, DialogRecord>& registry() {
  static std::map<int32_t, DialogRecord> dialogs;
  return dialogs;
}


// While a dialog or a control is built or refilled, its signals raise nothing.
bool building = false;

struct Building {
  bool before = building;
  Building() { building = true; }
  ~Building() { building = before; }
};

intptr_t raise_event(uint32_t kind, intptr_t a, intptr_t b) { return pellucor::event(kind, a, b, nullptr); }

void raise_action(int32_t dialog, int32_t id) {
  if (!building) raise_dialog_event(kDialogAction, dialog, id);
}

ControlRecord* find_control(int32_t kind, int32_t id) {
  auto dialog = registry().find(kind);
  if (dialog == registry().end()) return nullptr;
  auto control = dialog->second.controls.find(id);
  if (control == dialog->second.controls.end() || !control->second.widget) return nullptr;
  return &control->second;
}

void apply_alpha(int32_t kind);
void lay_out_windows_dialog(int width, int height, bool path_slack = true);
void lay_out_search_bar(int width);

// A dialog scrolls over its content when the room it has, floating on a
// small screen or (the user-language dialog) docked beside the editors, is
// smaller; the search bar, laid out by the frame, and the Windows dialog,
// laid out to the size the user gives it, never do.
bool scrolls(int32_t kind) { return kind != kSearchBar && kind != kWindowsDialog; }

class PellucorDialog : public QDialog {
 public:
  PellucorDialog(int32_t kind, QWidget* owner) : QDialog(owner), kind_(kind) {
    setObjectName("PellucorDialog");
    setProperty("pellucorDialogKind", kind);
    if (kind == kSearchBar) setWindowFlags(Qt::Widget);
    else setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    setSizeGripEnabled(false);
    setFont(dialog_font());
    if (scrolls(kind)) {
      for (QScrollBar*& bar : bars_) {
        bar = new QScrollBar(&bar == &bars_[0] ? Qt::Horizontal : Qt::Vertical, this);
        bar->setProperty("pellucorScrollBar", true);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { follow_bars(); });
      }
    }
  }

  // Where the controls stand against their places in the content (the
  // negated scroll position).
  QPoint scroll_offset() const { return offset_; }

  // The bars after a change of the dialog's size or content: each shows only
  // where the content does not fit, and the content never scrolls past its end.
  void update_scroll_bars() {
    if (!bars_[0]) return;
    const DialogRecord& d = registry()[kind_];
    const QSize content(d.width, d.height);
    const int thick = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = width() < content.width(), down = height() < content.height();
    across = across || (down && width() - thick < content.width());
    down = down || (across && height() - thick < content.height());
    const QSize view(width() - (down ? thick : 0), height() - (across ? thick : 0));
    QScrollBar* h = bars_[0];
    QScrollBar* v = bars_[1];
    h->setGeometry(0, height() - thick, view.width(), thick);
    v->setGeometry(width() - thick, 0, thick, view.height());
    h->setRange(0, across ? content.width() - view.width() : 0);
    v->setRange(0, down ? content.height() - view.height() : 0);
    h->setPageStep(std::max(1, view.width()));
    v->setPageStep(std::max(1, view.height()));
    h->setSingleStep(20);
    v->setSingleStep(20);
    h->setVisible(across);
    v->setVisible(down);
    h->raise();
    v->raise();
    follow_bars();
  }

  // A rebuild places its controls where the content has them: the view
  // goes back to the top left.
  void reset_scroll() {
    if (!bars_[0]) return;
    for (QScrollBar* bar : bars_) {
      const QSignalBlocker quiet(bar);
      bar->setValue(0);
    }
    offset_ = QPoint();
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!dialog_key(e)) QWidget::keyPressEvent(e);
  }

  // Enter and Escape pressed in one of the dialog's controls (a multi-line
  // edit keeps its Enter).
  bool eventFilter(QObject* object, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
      if (e->type() == QEvent::FocusIn) scroll_into_view(qobject_cast<QWidget*>(object));
      report_focus(object, static_cast<QFocusEvent*>(e));
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (qobject_cast<QPlainTextEdit*>(object) && key->key() != Qt::Key_Escape) return false;
    return dialog_key(key);
  }

  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    close_by_user();
  }

  void resizeEvent(QResizeEvent* e) override {
    QDialog::resizeEvent(e);
    if (kind_ == kWindowsDialog) lay_out_windows_dialog(width(), height());
    if (kind_ == kSearchBar) lay_out_search_bar(width());
    update_scroll_bars();
  }

  // The wheel over the dialog, or over a control that does not take it,
  // scrolls the content.
  void wheelEvent(QWheelEvent* e) override {
    QScrollBar* bar = bars_[1] && !bars_[1]->isHidden() && e->angleDelta().y() != 0 ? bars_[1] : bars_[0];
    if (!bar || bar->isHidden()) return QDialog::wheelEvent(e);
    QApplication::sendEvent(bar, e);
    e->accept();
  }

  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::ActivationChange) apply_alpha(kind_);
    QDialog::changeEvent(e);
  }

 private:
  bool dialog_key(QKeyEvent* e) {
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (e->key() == Qt::Key_Escape && plain) {
      close_by_user();
      return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && plain) {
      // A focused push button is pressed; otherwise the control the focused
      // one names, else the default button.
      QWidget* focus = QApplication::focusWidget();
      if (auto* button = qobject_cast<QPushButton*>(focus); button && isAncestorOf(button) && !button->isCheckable()) {
        button->click();
        return true;
      }
      const int32_t focused = focus && isAncestorOf(focus) ? focus->property("pellucorControlId").toInt() : 0;
      if (const int32_t id = enter_action(kind_, focused)) {
        raise_action(kind_, id);
        return true;
      }
      const int32_t id = registry()[kind_].default_id;
      if (id != 0) raise_action(kind_, id);
      return true;
    }
    return false;
  }

  void close_by_user() {
    close_dialog(kind_);
    raise_event(kDialogClosed, kind_, 0);
  }

  // An edit that the dialog rules name tells that it took or lost the focus
  // (a menu opening over it does not count).
  void report_focus(QObject* object, QFocusEvent* e) {
    if (building || e->reason() == Qt::PopupFocusReason) return;
    auto* widget = qobject_cast<QWidget*>(object);
    const int32_t id = widget ? widget->property("pellucorControlId").toInt() : 0;
    const int how = id > 0 ? edit_focus_report(kind_, id) : 0;
    if (how == 3 && e->type() == QEvent::FocusIn) raise_action(kind_, -id);
    if ((how == 1 || how == 2) && e->type() == QEvent::FocusOut) raise_action(kind_, how == 1 ? id : -id);
  }

  // The controls follow the bars' positions.
  void follow_bars() {
    if (!bars_[0]) return;
    const QPoint offset(-(bars_[0]->isHidden() ? 0 : bars_[0]->value()), -(bars_[1]->isHidden() ? 0 : bars_[1]->value()));
    const QPoint delta = offset - offset_;
    // Where the content stands now, for those who look at the controls.
    const DialogRecord& d = registry()[kind_];
    setProperty("pellucorContent", QRect(offset, QSize(d.width, d.height)));
    if (delta.isNull()) return;
    offset_ = offset;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->property("pellucorScrollBar").toBool()) child->move(child->pos() + delta);
  }

  // A control that takes the focus (by Tab, say) is scrolled into the view,
  // with a margin of 4 around it.
  void scroll_into_view(QWidget* w) {
    if (!w || !bars_[0] || w->parentWidget() != this) return;
    constexpr int kMargin = 4;
    const QRect view(0, 0, width() - (bars_[1]->isHidden() ? 0 : bars_[1]->width()),
                     height() - (bars_[0]->isHidden() ? 0 : bars_[0]->height()));
    const QRect r = w->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin);
    auto step = [](QScrollBar* bar, int low, int high, int first, int last) {
      if (bar->isHidden()) return;
      if (low < first) bar->setValue(bar->value() - (first - low));
      else if (high > last) bar->setValue(bar->value() + std::min(high - last, low - first));
    };
    step(bars_[0], r.left(), r.right(), view.left(), view.right());
    step(bars_[1], r.top(), r.bottom(), view.top(), view.bottom());
  }

  int32_t kind_;
  std::array<QScrollBar*, 2> bars_{};  // horizontal, vertical
  QPoint offset_;
};

// The search bar's controls in the places they were made at, while the bar
// is as wide as its layout. A narrower bar (the window is) takes the lack
// from the room its check boxes leave beside their texts, then from the find
// field, never below a width of its own, moving what follows to the left;
// the status, last, keeps what is left of the bar, up to its own width.
void lay_out_search_bar(int width) {
  constexpr int kLeastFieldWidth = 96;
  auto found = registry().find(kSearchBar);
  if (found == registry().end() || !found->second.window) return;
  struct Placed {
    QWidget* widget;
    QRect place;
    int32_t kind;
    int32_t id;
  };
  std::vector<Placed> row;
  for (auto& [id, c] : found->second.controls)
    if (c.widget) row.push_back({c.widget, c.widget->property("pellucorPlace").toRect(), c.kind, id});
  std::sort(row.begin(), row.end(), [](const Placed& a, const Placed& b) { return a.place.x() < b.place.x(); });
  int lack = std::max(0, found->second.width - width);
  std::map<QWidget*, int> narrower;
  for (const Placed& p : row)
    if (p.kind == 3 && lack > 0) {
      const int taken = std::clamp(p.place.width() - p.widget->sizeHint().width(), 0, lack);
      narrower[p.widget] = taken;
      lack -= taken;
    }
  for (const Placed& p : row)
    if (p.id == kBarEdit && lack > 0) {
      const int taken = std::clamp(p.place.width() - kLeastFieldWidth, 0, lack);
      narrower[p.widget] = taken;
      lack -= taken;
    }
  int shift = 0;
  for (const Placed& p : row) {
    QRect r = p.place.translated(-shift, 0);
    r.setWidth(r.width() - narrower[p.widget]);
    shift += narrower[p.widget];
    if (p.id == kBarStatus) r.setWidth(std::clamp(width - r.x(), 0, p.place.width()));
    p.widget->setGeometry(r);
  }
}

// The Windows dialog follows its size: the list takes the room, the buttons
// stay on the right, OK at the bottom, and (with `path_slack`, after a change
// of the size) the Path column takes the slack.
void lay_out_windows_dialog(int width, int height, bool path_slack) {
  auto place = [](int32_t id, int x, int y, int w, int h) {
    if (ControlRecord* c = find_control(kWindowsDialog, id)) c->widget->setGeometry(x, y, w, h);
  };
  place(7001, 8, 8, std::max(width - 138, 150), std::max(height - 16, 120));
  const int x = width - 118;
  place(1, x, 20, 110, 23);
  place(7002, x, 55, 110, 23);
  place(7003, x, 90, 110, 23);
  place(7004, x, 125, 110, 23);
  place(2, x, height - 31, 110, 23);
  ControlRecord* list = find_control(kWindowsDialog, 7001);
  auto* table = list ? qobject_cast<QTableWidget*>(list->widget.data()) : nullptr;
  if (!path_slack || !table || table->columnCount() != 5) return;
  static constexpr int kInitial[5] = {138, 77, 100, 100, 120};
  int path = width - 618;
  for (int c : {0, 2, 3, 4}) path += kInitial[c] - table->columnWidth(c);
  table->setColumnWidth(1, std::max(path, 40));
}

void apply_alpha(int32_t kind) {
  DialogRecord& d = registry()[kind];
  if (!d.window) return;
  const bool transparent = d.alpha_mode == 2 || (d.alpha_mode == 1 && !d.window->isActiveWindow());
  d.window->setWindowOpacity(transparent ? std::clamp(d.alpha, 0, 255) / 255.0 : 1.0);
}

QString from_utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }

// Pieces between "\n" separators; a separator at the very end adds nothing.
QStringList split_items(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList items = text.split('\n');
  if (text.endsWith('\n')) items.removeLast();
  return items;
}

// The leading digits of the text, as the C library reads an integer.
int leading_int(const QString& text) {
  int i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
    value = value * 10 + (text[i].unicode() - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

void fill_list(QWidget* widget, const QString& text, int selected) {
  const QStringList items = split_items(text);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(selected);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    list->clear();
    list->addItems(items);
    list->setCurrentRow(selected);
  }
}

void set_slider_range(QSlider* slider, const QString& text) {
  const QStringList parts = text.split(' ', Qt::SkipEmptyParts);
  int low = 35, high = 255;
  if (parts.size() >= 2) {
    low = leading_int(parts[0]);
    high = leading_int(parts[1]);
  }
  slider->setRange(low, high);
}

// A colour button shows its colour ("#RRGGBB") inside a thin frame and keeps
// it as its value; pressed, the frame grows; disabled, the colour gives way
// to the window colour and the frame turns pale.
void paint_colour(QPushButton* button, const QString& text) {
  button->setProperty("pellucorColour", text);
  button->setToolTip(text);
  const QColor colour(text);
  if (!colour.isValid()) {
    button->setStyleSheet(QString());
    return;
  }
  const bool dark = dark_mode();
  const QString edge = dark ? chrome_colour(kChromeEdge).name() : QStringLiteral("#1E1E1E");
  const QString pale = dark ? chrome_colour(kChromeDisabledEdge).name() : QStringLiteral("#CECECE");
  const QString off = dark ? chrome_colour(kChromePure).name() : desktop_palette().color(QPalette::Button).name();
  button->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid %2; }"
                                "QPushButton:pressed { border: 3px solid %2; }"
                                "QPushButton:disabled { background-color: %3; border: 1px solid %4; }")
                            .arg(colour.name(), edge, off, pale));
}

// A dialog's report list stands on the dark background in dark mode; in
// light mode it takes the palette of its dialog.
void colour_report_list(QTableWidget* table) {
  if (!dark_mode()) {
    table->setPalette(QPalette());
    return;
  }
  QPalette p = table->palette();
  p.setColor(QPalette::All, QPalette::Base, chrome_colour(kChromeBackground));
  p.setColor(QPalette::All, QPalette::Text, chrome_colour(kChromeText));
  table->setPalette(p);
}

// The text of the label, check box or radio button beside a colour button on
// its row (the nearest, on its left or its right), which says what the
// colour is for; empty when there is none.
QString label_beside(QWidget* button) {
  // On its row: a label that begins right after the swatch is its own (the
  // swatch-then-label rows of the Dark Mode page); otherwise the nearest
  // label before it (the label-then-swatch rows of the Style Configurator);
  // a check box beside it only when no label is.
  const QRect r = button->geometry();
  QString after, before, box_text;
  int nearest_before = 161, nearest_box = 161;
  for (QWidget* w : button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == button || !w->isVisibleTo(button->parentWidget()) || w->property("pellucorColour").isValid()) continue;
    const QRect o = w->geometry();
    if (o.top() > r.center().y() || o.bottom() < r.center().y()) continue;
    const int gap = o.left() > r.right() ? o.left() - r.right() : o.right() < r.left() ? r.left() - o.right() : -1;
    if (gap < 0) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().trimmed().isEmpty()) continue;
      if (o.left() > r.right() && gap <= 10) after = label->text();
      else if (o.right() < r.left() && gap < nearest_before) {
        nearest_before = gap;
        before = label->text();
      }
    } else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable() && !box->text().trimmed().isEmpty()) {
      if (gap < nearest_box) {
        nearest_box = gap;
        box_text = box->text();
      }
    }
  }
  return spoken_label(!after.isEmpty() ? after : !before.isEmpty() ? before : box_text).trimmed();
}

// A colour as a screen reader says it: its red, green and blue parts.
QString colour_words(const QString& text) {
  const QColor c(text);
  if (!c.isValid()) return {};
  return (interface_spanish() ? QStringLiteral("rojo %1, verde %2, azul %3") : QStringLiteral("red %1, green %2, blue %3"))
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue());
}

// What a screen reader is told of a dialog's button: its real role (a radio
// button that keeps its own group is still a radio button; a toggle of the
// toolkit is a page tab), its state, and one action that does what a click
// does, so that the dialog's logic hears of it. A colour button is named by
// the label beside it (by its colour when it has none) and its colour is its
// value.
class ControlAccessible : public QAccessibleWidget {
 public:
  explicit ControlAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::Role role() const override {
    if (qobject_cast<QRadioButton*>(button())) return QAccessible::RadioButton;
    if (qobject_cast<QCheckBox*>(button())) return QAccessible::CheckBox;
    if (button()->isCheckable()) return QAccessible::PageTab;
    return QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    if (button()->isCheckable()) {
      st.checkable = true;
      st.checked = button()->isChecked();
      if (role() == QAccessible::PageTab) {
        st.selectable = true;
        st.selected = button()->isChecked();
      }
    }
    return st;
  }

  QString text(QAccessible::Text t) const override {
    const QVariant colour = button()->property("pellucorColour");
    if (colour.isValid() && (t == QAccessible::Value || t == QAccessible::Description))
      return colour_words(colour.toString());
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    if (!button()->accessibleName().isEmpty()) return button()->accessibleName();
    if (colour.isValid()) {
      const QString label = label_beside(button());
      return label.isEmpty() ? colour_words(colour.toString()) : label;
    }
    return spoken_label(button()->text());
  }

  QStringList actionNames() const override {
    if (!button()->isEnabled()) return {};
    return {button()->isCheckable() && role() != QAccessible::PageTab ? toggleAction() : pressAction()};
  }

  void doAction(const QString& name) override {
    if (!button()->isEnabled()) return;
    if (name == pressAction() || name == toggleAction()) button()->click();
  }

 private:
  QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The toolkit's buttons are all children of its dialogs; the factory is
// asked about every object, and takes only those.
QAccessibleInterface* control_accessible(const QString&, QObject* object) {
  auto* button = qobject_cast<QAbstractButton*>(object);
  QWidget* parent = button ? button->parentWidget() : nullptr;
  if (!parent || parent->objectName() != QLatin1String("PellucorDialog")) return nullptr;
  return new ControlAccessible(button);
}

bool is_button_kind(int32_t kind) {
  return kind == 2 || kind == 3 || kind == 7 || kind == 8 || kind == 11 || kind == 16 || kind == 17;
}

// A check box or radio button that sits on the top edge of a frame is the
// frame's caption (the Column Editor's two modes): like a frame's own title
// it hides the edge behind its mark and text, which the edge would otherwise
// run through.
class CaptionOfFrame : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* box = static_cast<QAbstractButton*>(watched);
    const int width = std::min(box->sizeHint().width(), box->width());
    const QRect caption(box->pos(), QSize(width, box->height()));
    for (QGroupBox* frame : box->parentWidget()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
      const QRect edge = frame->geometry();
      if (frame->isHidden() || edge.top() <= caption.top() || edge.top() >= caption.bottom() ||
          edge.left() >= caption.right() || edge.right() <= caption.left())
        continue;
      QPainter(box).fillRect(QRect(0, 0, width, box->height()), box->palette().color(QPalette::Window));
      break;
    }
    return false;
  }
};

QWidget* make_control(int32_t dialog, int32_t kind, int32_t id, const QString& text, QWidget* parent) {
  switch (kind) {
    case 0:
    case 9:
    case 15: {
      auto* label = new QLabel(text, parent);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment((kind == 15 ? Qt::AlignRight : Qt::AlignLeft) | (kind == 9 ? Qt::AlignTop : Qt::AlignVCenter));
      label->setWordWrap(kind == 9);
      return label;
    }
    case 1:
    case 12:
    case 19: {
      auto* edit = new QLineEdit(text, parent);
      if (kind == 12) edit->setEchoMode(QLineEdit::Password);
      if (kind == 19) edit->setReadOnly(true);
      edit->setMaxLength(edit_text_limit(dialog, id, kind));
      if (dialog == 2 && id == 6513) edit->setAlignment(Qt::AlignHCenter);
      if (edit_takes_digits_only(dialog, id)) {
        // Digits only, as typed; pasted text is checked by the logic.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& typed) {
          QString digits;
          for (QChar c : typed)
            if (c.isDigit() && c.unicode() < 128) digits += c;
          if (digits != typed) edit->setText(digits);
        });
      }
      if (edit_reports_change(dialog, id))
        QObject::connect(edit, &QLineEdit::textEdited, edit, [dialog, id] { raise_action(dialog, id); });
      return edit;
    }
    case 4:
    case 13: {
      auto* combo = new QComboBox(parent);
      if (kind == 13) {
        combo->setEditable(true);
        // A history box searches what was typed: Qt's default completer would
        // finish the text from an earlier entry, selected, and that is what
        // Enter then takes. The history stays in the drop-down list.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setMaxLength(edit_text_limit(dialog, id, kind));
        combo->setEditText(text);
      }
      if (kind == 4)
        QObject::connect(combo, &QComboBox::activated, combo, [dialog, id] { raise_action(dialog, id); });
      return combo;
    }
    case 5: {
      auto* group = new QGroupBox(text, parent);
      group->setAlignment(dialog == 17 ? Qt::AlignLeft : Qt::AlignHCenter);
      return group;
    }
    case 6: {
      auto* list = new QListWidget(parent);
      QObject::connect(list, &QListWidget::currentRowChanged, list, [dialog, id] { raise_action(dialog, id); });
      return list;
    }
    case 10:
    case 18: {
      auto* edit = new QPlainTextEdit(text, parent);
      edit->setReadOnly(kind == 18);
      if (kind == 10 && edit_reports_change(dialog, id))
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [dialog, id] { raise_action(dialog, id); });
      return edit;
    }
    case 17: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      paint_colour(button, text);
      return button;
    }
    case 14: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      slider->setTickPosition(QSlider::NoTicks);
      QObject::connect(slider, &QSlider::valueChanged, slider, [dialog, id] { raise_action(dialog, id); });
      return slider;
    }
    case 3: {
      auto* box = new QCheckBox(text, parent);
      box->installEventFilter(new CaptionOfFrame(box));
      return box;
    }
    case 8: {
      auto* radio = new QRadioButton(text, parent);
      radio->setAutoExclusive(false);
      radio->installEventFilter(new CaptionOfFrame(radio));
      return radio;
    }
    case 20:
      return new QPushButton(QString::fromUtf8("\u25BE"), parent);
    default: {  // 2, 7, 11, 16, 17 and every other kind: a push button
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      if (kind == 11) button->setCheckable(true);
      return button;
    }
  }
}

// A click on a radio button checks it and clears the others of its group.
void check_radio(int32_t dialog, int32_t id) {
  DialogRecord& d = registry()[dialog];
  ControlRecord* clicked = find_control(dialog, id);
  if (!clicked) return;
  for (auto& [other_id, other] : d.controls)
    if (other.kind == 8 && other.group == clicked->group && other.widget)
      static_cast<QRadioButton*>(other.widget.data())->setChecked(other_id == id);
}

void show_menu_of(int32_t dialog, int32_t id) {
  DialogRecord& d = registry()[dialog];
  auto button = d.menu_buttons.find(id);
  ControlRecord* control = find_control(dialog, id);
  if (button == d.menu_buttons.end() || !control || ending()) return;
  QMenu menu(control->widget);
  for (int i = 0; i < button->second.items.size(); ++i) menu.addAction(button->second.items[i])->setData(i);
  QAction* chosen = menu.exec(control->widget->mapToGlobal(QPoint(0, control->widget->height())));
  if (chosen) raise_action(dialog, button->second.first_id + chosen->data().toInt());
}

void connect_clicks(int32_t dialog, int32_t kind, int32_t id, QWidget* widget) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!button) return;
  if (kind == 20) {
    QObject::connect(button, &QAbstractButton::clicked, button, [dialog, id] {
      if (!building) show_menu_of(dialog, id);
    });
  } else if (is_button_kind(kind) || kind > 20 || kind < 0) {
    QObject::connect(button, &QAbstractButton::clicked, button, [dialog, id, kind] {
      if (building) return;
      if (kind == 8) check_radio(dialog, id);
      raise_action(dialog, id);
    });
  }
}

QWidget* owner() { return host_state().main.data(); }

// The frame lays the search bar out; other dialogs are windows of their own.
QWidget* owner_of(int32_t kind) {
  if (kind == kSearchBar && host_state().main) return host_state().main->frame();
  return owner();
}

void relayout_frame() {
  if (host_state().main) host_state().main->relayout();
}

// The client size a floating dialog may take on the main window's screen:
// the screen's work area less the window's frame (before the window manager
// has framed it, room for a title bar and the sides).
QSize room_on_screen(QWidget* window) {
  QWidget* main = owner();
  QScreen* screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QRect work = screen->availableGeometry();
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  const int frame_w = frame.width() > inner.width() ? frame.width() - inner.width() : 16;
  const int frame_h = frame.height() > inner.height() ? frame.height() - inner.height() : 32;
  return QSize(std::max(work.width() - frame_w, 100), std::max(work.height() - frame_h, 100));
}

// The Preferences dialog is a few percent wider than a screen of 800 pixels:
// on a screen that lacks no more than that, it is drawn smaller (layout and
// font alike) and stands on it whole; on a smaller one it scrolls.
constexpr double kSmallestScale = 0.85;
bool shrinks_to_fit(int32_t kind) { return kind == kPreferences; }

double scale_to_fit(int32_t kind, QWidget* window, int32_t width, int32_t height) {
  if (!shrinks_to_fit(kind) || width <= 0 || height <= 0) return 1;
  const QSize room = room_on_screen(window);
  const double scale = std::min({1.0, static_cast<double>(room.width()) / width,
                                 static_cast<double>(room.height()) / height});
  return scale < kSmallestScale ? 1 : scale;
}

// A layout rectangle in pixels: its edges scaled, so that controls that
// touch in the layout touch on the screen.
QRect scaled_rect(double scale, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (scale == 1) return QRect(x, y, width, height);
  const auto at = [scale](int32_t v) { return static_cast<int>(std::lround(v * scale)); };
  return QRect(QPoint(at(x), at(y)), QPoint(at(x + width) - 1, at(y + height) - 1));
}

// A floating dialog's size: its client size, kept within the screen, with
// the room its bars take where it fits there.
QSize floating_size(int32_t kind) {
  const DialogRecord& d = registry()[kind];
  if (!scrolls(kind) || !d.window) return QSize(d.width, d.height);
  const QSize room = room_on_screen(d.window);
  const int thick = d.window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, d.window);
  QSize size(d.width, d.height);
  if (size.height() > room.height()) size.setWidth(size.width() + thick);
  if (size.width() > room.width()) size.setHeight(size.height() + thick);
  return size.boundedTo(room);
}

// A docked dialog is a panel of the main window, which a screen reader names
// by the dialog's title (a window's title names only a window).
void name_docked(DialogRecord& d) {
  if (d.window) d.window->setAccessibleName(d.docked ? d.window->windowTitle() : QString());
}

// The search bar's edit while nothing is found: a pink background, the
// error background in dark mode.
void mark_bar_edit() {
  ControlRecord* edit = find_control(kSearchBar, kBarEdit);
  if (!edit) return;
  const QString fill = dark_mode() ? chrome_colour(kChromeError).name() : QStringLiteral("#FFB6BD");
  edit->widget->setStyleSheet(bar_not_found ? QString("QLineEdit { background: %1; }").arg(fill) : QString());
}

// ---- the keyboard focus ----

// Where the keys go when the control that took them is gone from view (its
// page turned, its dialog rebuilt): the switch of the page shown, else the
// first shown control that takes the focus by Tab.
QWidget* focus_fallback(const PellucorDialog* dialog) {
  QWidget* first = nullptr;
  for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->property("pellucorScrollBar").toBool() || child->isHidden() || !child->isEnabled() ||
        !(child->focusPolicy() & Qt::TabFocus))
      continue;
    if (auto* toggle = qobject_cast<QPushButton*>(child); toggle && toggle->isCheckable() && toggle->isChecked())
      return toggle;
    if (!first) first = child;
  }
  return first;
}

// The window asks for the keyboard. Without a window manager (bare X, the
// offscreen platform) nothing may give it back after a box or a docking
// closed the window that had it; while no window is active at all, this one
// is taken as the active one (the window system's own answer, when it comes,
// is followed as ever).
void take_keyboard(QWidget* window) {
  window->activateWindow();
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(window);
}

// The dialog one of whose controls has the keyboard focus.
std::optional<int32_t> dialog_holding_focus() {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return std::nullopt;
  for (const auto& [kind, d] : registry())
    if (d.window && (d.window == focus || d.window->isAncestorOf(focus))) return kind;
  return std::nullopt;
}

// The dialog takes the keyboard: on the control it had while that still
// shows, else on its fallback.
void focus_dialog(PellucorDialog* dialog) {
  take_keyboard(dialog->window());
  QWidget* to = dialog->focusWidget();
  if (!to || !to->isVisible() || !to->isEnabled()) to = focus_fallback(dialog);
  if (to) to->setFocus(Qt::OtherFocusReason);
}

// The focus back on a shown control of the dialog when it was left on a
// hidden one, on none (the window around the dialog changed, or a box over it
// closed, and no window manager gave it back) or, for a docked dialog, on the
// window around it. A box or another window that took the keyboard keeps it.
void keep_focus_in(int32_t kind) {
  auto found = registry().find(kind);
  if (found == registry().end() || !found->second.window || !is_dialog_open(kind)) return;
  PellucorDialog* dialog = found->second.window;
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() != dialog->window()) return;
  if (focus && dialog->isAncestorOf(focus) && focus->isVisible()) return;
  focus_dialog(dialog);
}

}  // namespace

intptr_t raise_dialog_event(uint32_t event_kind, int32_t dialog, intptr_t value) {
  // Moving the focus can raise events of its own (an input method commits
  // to the field it leaves): those leave the focus where it goes.
  static bool moving = false;
  const bool held = !moving && dialog_holding_focus() == dialog;
  const intptr_t result = raise_event(event_kind, dialog, value);
  if (held) {
    moving = true;
    keep_focus_in(dialog);
    moving = false;
  }
  return result;
}

void give_focus_back(const QPointer<QWidget>& before) {
  if (!before) return;
  for (const auto& [kind, d] : registry())
    if (d.window && (d.window == before || d.window->isAncestorOf(before))) {
      if (before->isVisible() && before->isEnabled()) {
        take_keyboard(before->window());
        before->setFocus(Qt::OtherFocusReason);
      }
      keep_focus_in(kind);
      return;
    }
}

// The font chosen now, as a dialog drawn smaller to fit its screen draws it.
// Glyphs do not shrink in step with their size (their widths are whole
// pixels): the font is made a little smaller still, so that a text that fits
// its control at full size fits it drawn smaller.
QFont font_drawn_in(const DialogRecord& d) {
  QFont font = dialog_font();
  if (d.scale < 1) font.setPointSizeF(font.pointSizeF() * d.scale * 0.96);
  return font;
}

void create_dialog(int32_t kind, const char* title, int32_t width, int32_t height) {
  if (!QCoreApplication::instance()) return;
  static const bool accessible = [] {
    QAccessible::installFactory(control_accessible);
    return true;
  }();
  (void)accessible;
  Building guard;
  DialogRecord& d = registry()[kind];
  if (d.window) {
    // The widths the user gave the Windows dialog's columns outlive its list.
    if (kind == kWindowsDialog) {
      auto listed = d.controls.find(7001);
      if (auto* table = listed == d.controls.end() ? nullptr : qobject_cast<QTableWidget*>(listed->second.widget.data())) {
        d.list_widths.clear();
        for (int c = 0; c < table->columnCount(); ++c) d.list_widths.push_back(table->columnWidth(c));
      }
    }
    // The children go later: one of them may be the button whose click is
    // being handled.
    for (QWidget* child : d.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->property("pellucorScrollBar").toBool()) continue;
      child->hide();
      child->deleteLater();
    }
    d.window->reset_scroll();
  } else {
    d.window = new PellucorDialog(kind, owner_of(kind));
  }
  d.window->setWindowTitle(from_utf8(title));
  name_docked(d);
  d.scale = scale_to_fit(kind, d.window, width, height);
  if (shrinks_to_fit(kind)) d.window->setFont(font_drawn_in(d));
  const QRect client = scaled_rect(d.scale, 0, 0, width, height);
  d.width = client.width();
  d.height = client.height();
  if (kind == kSearchBar) {
    d.window->setFixedHeight(height);
  } else if (kind == kWindowsDialog) {
    // Resizable, never below 470 x 270; a rebuild keeps the user's size.
    d.window->setMinimumSize(470, 270);
    if (!d.window->property("pellucorSized").toBool()) {
      d.window->resize(QSize(width, height).boundedTo(room_on_screen(d.window)));
      d.window->setProperty("pellucorSized", true);
    }
  } else if (!d.docked) {
    d.window->setFixedSize(floating_size(kind));
  }
  d.window->update_scroll_bars();
  d.controls.clear();
  d.menu_buttons.clear();
  d.mnemonic_label = nullptr;
  d.default_id = 0;
  d.radio_groups = 0;
}

void create_control(int32_t kind, int32_t control_kind, int32_t id, int32_t x, int32_t y, int32_t width,
                    int32_t height, const char* text, int32_t state) {
  if (!QCoreApplication::instance()) return;
  Building guard;
  DialogRecord& d = registry()[kind];
  if (!d.window) return;
  const QString value = from_utf8(text);
  QWidget* widget = make_control(kind, control_kind, id, value, d.window);
  // A control made while another font is chosen than the dialog's has it.
  if (const QFont chosen = font_drawn_in(d); chosen != d.window->font()) widget->setFont(chosen);
  widget->setGeometry(scaled_rect(d.scale, x, y, width, height).translated(d.window->scroll_offset()));
  if (kind == kSearchBar) widget->setProperty("pellucorPlace", QRect(x, y, width, height));
  widget->setProperty("pellucorControlId", id);
  widget->installEventFilter(d.window);
  if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
    combo->lineEdit()->installEventFilter(d.window);
  if (control_kind == 5) widget->lower();
  connect_clicks(kind, control_kind, id, widget);
  // A label's mnemonic ("&Find what:") names the control created after it,
  // which its key brings the focus to; the label shows it underlined.
  if (auto* label = qobject_cast<QLabel*>(widget); label && (control_kind == 0 || control_kind == 15)) {
    const qsizetype amp = value.indexOf('&');
    d.mnemonic_label = amp >= 0 && amp + 1 < value.size() && value[amp + 1] != '&' ? label : nullptr;
  } else if (d.mnemonic_label && widget->focusPolicy() != Qt::NoFocus) {
    d.mnemonic_label->setBuddy(widget);
    d.mnemonic_label = nullptr;
  }
  ControlRecord record{widget, control_kind, -1};
  switch (control_kind) {
    case 3:
    case 8:
    case 11:
      static_cast<QAbstractButton*>(widget)->setChecked(state > 0);
      break;
    case 4:
    case 6:
      fill_list(widget, value, state);
      break;
    case 14:
      set_slider_range(static_cast<QSlider*>(widget), value);
      static_cast<QSlider*>(widget)->setValue(state);
      break;
    case 7:
      d.default_id = id;
      static_cast<QPushButton*>(widget)->setDefault(true);
      break;
    case 20:
      d.menu_buttons[id] = MenuButton{state, split_items(value)};
      break;
    default:
      break;
  }
  if (control_kind == 8) {
    bool follows_radio = false;
    for (const auto& [other_id, other] : d.controls) follows_radio = follows_radio || other.kind == 8;
    if (starts_radio_group(kind, id) || !follows_radio) ++d.radio_groups;
    record.group = d.radio_groups;
  }
  widget->show();
  if (id != 0) d.controls[id] = record;
  if (state < 0 && control_kind != 6) widget->setEnabled(false);
}

void set_control_value(int32_t kind, int32_t id, const char* text) {
  ControlRecord* c = find_control(kind, id);
  if (!c) return;
  Building guard;
  const QString value = from_utf8(text);
  QWidget* w = c->widget;
  switch (c->kind) {
    case 14:
      static_cast<QSlider*>(w)->setValue(leading_int(value));
      break;
    case 6:
      fill_list(w, value, -1);
      break;
    case 4:
      static_cast<QComboBox*>(w)->setCurrentIndex(leading_int(value));
      break;
    case 3:
    case 8:
    case 11:
      static_cast<QAbstractButton*>(w)->setChecked(leading_int(value) != 0);
      break;
    case 13:
      static_cast<QComboBox*>(w)->setEditText(value);
      break;
    case 17:
      paint_colour(static_cast<QPushButton*>(w), value);
      break;
    default:
      if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(value);
      else if (auto* text_edit = qobject_cast<QPlainTextEdit*>(w)) text_edit->setPlainText(value);
      else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(value);
      else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(value);
      else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(value);
      break;
  }
}

const char* get_control_text(int32_t kind, int32_t id) {
  ControlRecord* c = find_control(kind, id);
  if (!c) return nullptr;
  QWidget* w = c->widget;
  switch (c->kind) {
    case 14:
      return return_host_text(QString::number(static_cast<QSlider*>(w)->value()));
    case 4:
      return return_host_text(QString::number(static_cast<QComboBox*>(w)->currentIndex()));
    case 6:
      return return_host_text(QString::number(static_cast<QListWidget*>(w)->currentRow()));
    case 3:
    case 8:
    case 11:
      return return_host_text(static_cast<QAbstractButton*>(w)->isChecked() ? "1" : "0");
    case 13:
      return return_host_text(static_cast<QComboBox*>(w)->currentText());
    case 17:
      return return_host_text(w->property("pellucorColour").toString());
    default:
      if (auto* edit = qobject_cast<QLineEdit*>(w)) return return_host_text(edit->text());
      if (auto* text_edit = qobject_cast<QPlainTextEdit*>(w)) return return_host_text(text_edit->toPlainText());
      if (auto* label = qobject_cast<QLabel*>(w)) return return_host_text(label->text());
      if (auto* group = qobject_cast<QGroupBox*>(w)) return return_host_text(group->title());
      if (auto* button = qobject_cast<QAbstractButton*>(w)) return return_host_text(button->text());
      return return_host_text(QString());
  }
}

void enable_control(int32_t kind, int32_t id, bool enabled) {
  if (ControlRecord* c = find_control(kind, id)) c->widget->setEnabled(enabled);
}

void show_control(int32_t kind, int32_t id, bool visible) {
  if (ControlRecord* c = find_control(kind, id)) c->widget->setVisible(visible);
}

void set_control_name(int32_t kind, int32_t id, const char* name) {
  ControlRecord* c = find_control(kind, id);
  if (!c) return;
  c->widget->setToolTip(from_utf8(name));
  c->widget->setAccessibleName(from_utf8(name));
}

void fill_combo_keep_text(int32_t kind, int32_t id, const char* items) {
  ControlRecord* c = find_control(kind, id);
  auto* combo = c ? qobject_cast<QComboBox*>(c->widget.data()) : nullptr;
  if (!combo) return;
  Building guard;
  const QString text = combo->currentText();
  combo->clear();
  combo->addItems(split_items(from_utf8(items)));
  combo->setCurrentIndex(-1);
  if (combo->isEditable()) combo->setEditText(text);
}

void show_dialog(int32_t kind, int32_t focus_id, bool recentre) {
  auto found = registry().find(kind);
  if (found == registry().end() || !found->second.window) return;
  PellucorDialog* dialog = found->second.window;
  QWidget* main = owner();
  const bool docked = found->second.docked;
  const bool was_visible = dialog->isVisible();
  // Closed, it gives the focus back to the dialog it was opened from.
  if (!was_visible) {
    const std::optional<int32_t> holder = dialog_holding_focus();
    found->second.opener = holder != kind ? holder : std::nullopt;
  }
  // Centred over the main window, held within the screen's work area.
  auto place = [&] {
    const QRect outer = main->frameGeometry();
    const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : outer;
    int x = outer.left() + (outer.width() - size.width()) / 2;
    int y = outer.top() + (outer.height() - size.height()) / 2;
    x = std::max(std::min(x, work.right() + 1 - size.width()), work.left());
    y = std::max(std::min(y, work.bottom() + 1 - size.height()), work.top());
    dialog->move(x, y);
  };
  const bool placed = (recentre || !was_visible) && main && kind != kSearchBar && !docked;
  if (placed) place();
  // The shortcut editor is modal over the modal shortcut mapper.
  if (kind == 4 || kind == 17 || kind == 19 || kind == 22 || kind == 31)
    dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  // Shown for the first time, the window has its frame now: its size keeps
  // within the screen with that frame.
  if (scrolls(kind) && !docked && dialog->size() != floating_size(kind)) {
    dialog->setFixedSize(floating_size(kind));
    if (placed) place();
  }
  dialog->update_scroll_bars();
  if (kind == kSearchBar || docked) {
    relayout_frame();
    if (kind == kSearchBar) lay_out_search_bar(dialog->width());
    if (main) main->activateWindow();
  } else {
    dialog->raise();
    dialog->activateWindow();
  }
  if (ControlRecord* c = find_control(kind, focus_id)) {
    c->widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) edit->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(c->widget.data()); combo && combo->lineEdit())
      combo->lineEdit()->selectAll();
  }
  apply_alpha(kind);
  // A dialog shown again repaints only what its focus and selection change,
  // not the whole of it.
  if (!was_visible) dialog->update();
}

void close_dialog(int32_t kind) {
  auto found = registry().find(kind);
  if (found != registry().end() && found->second.window) found->second.window->hide();
  if (kind == kSearchBar || (found != registry().end() && found->second.docked)) relayout_frame();
  // Closing the shortcut editor goes back to the shortcut mapper's list.
  if (kind == kShortcutEditor && is_dialog_open(kShortcutMapper)) {
    if (ControlRecord* list = find_control(kShortcutMapper, 7001)) {
      list->widget->window()->activateWindow();
      list->widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // A dialog opened from another one gives the focus back to it.
  if (found != registry().end() && found->second.opener) {
    const int32_t opener = *std::exchange(found->second.opener, std::nullopt);
    if (is_dialog_open(opener)) return focus_dialog(registry()[opener].window);
  }
  focus_view(host_state().active_view);
}

bool is_dialog_open(int32_t kind) {
  auto found = registry().find(kind);
  if (found == registry().end() || !found->second.window) return false;
  // A docked dialog shown before the main window is open all the same.
  return found->second.docked ? !found->second.window->isHidden() : found->second.window->isVisible();
}

int64_t edit_control_selection(int32_t kind, int32_t id, int32_t start, int32_t end) {
  ControlRecord* c = find_control(kind, id);
  if (!c) return 0;
  QLineEdit* edit = qobject_cast<QLineEdit*>(c->widget.data());
  if (auto* combo = qobject_cast<QComboBox*>(c->widget.data())) edit = combo->lineEdit();
  if (!edit) return 0;
  if (start >= 0) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->setSelection(start, std::max(end, start) - start);
  }
  int64_t from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  int64_t to = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  return (to << 32) | (from & 0xFFFFFFFF);
}

void set_window_alpha(int32_t kind, int32_t mode, int32_t alpha) {
  DialogRecord& d = registry()[kind];
  d.alpha_mode = mode;
  d.alpha = alpha;
  apply_alpha(kind);
}

void dock_dialog(int32_t kind, bool docked) {
  if (kind != 11 || !QCoreApplication::instance()) return;
  DialogRecord& d = registry()[kind];
  if (!d.window || d.docked == docked) {
    d.docked = docked;
    return;
  }
  QWidget* frame = host_state().main ? host_state().main->frame() : nullptr;
  if (docked && !frame) return;
  Building guard;
  const bool shown = d.window->isVisible();
  d.docked = docked;
  if (docked) {
    const bool had_keyboard = QApplication::activeWindow() == d.window.data();
    d.window->setWindowOpacity(1.0);
    d.window->setParent(frame, Qt::Widget);
    d.window->setMinimumSize(0, 0);
    d.window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The floating window that held the keyboard is gone and the main window
    // holds the dialog now. Under Wayland the platform plug-in now and then
    // loses the compositor's activation of the main window that follows,
    // which left no active window: the window's shortcuts did nothing until
    // another window had been in front. Once the activation had its time,
    // the main window takes the keyboard back if nothing holds it.
    if (had_keyboard) {
      QPointer<QWidget> main(host_state().main.data());
      QTimer::singleShot(250, main, [main] {
        if (main && main->isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget() &&
            !QApplication::activePopupWidget())
          QApplication::setActiveWindow(main);
      });
    }
  } else {
    d.window->setParent(owner(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
    d.window->setFixedSize(floating_size(kind));
  }
  name_docked(d);
  d.window->update_scroll_bars();
  if (shown) d.window->show();
  relayout_frame();
}

QWidget* docked_dialog_widget() {
  auto found = registry().find(11);
  if (found == registry().end() || !found->second.docked || !found->second.window) return nullptr;
  // Shown before the main window is (at start), it counts as shown.
  return found->second.window->isHidden() ? nullptr : found->second.window.data();
}

void set_toggle_state(bool expanded, bool marked) {
  if (expanded != bar_top) {
    bar_top = expanded;
    relayout_frame();
  }
  set_control_value(kSearchBar, kBarToggle, expanded ? "\u02C5" : "\u02C4");
  bar_not_found = marked;
  mark_bar_edit();
}

QWidget* search_bar_widget() {
  auto found = registry().find(kSearchBar);
  return found == registry().end() ? nullptr : found->second.window.data();
}

bool search_bar_shown() { return is_dialog_open(kSearchBar); }
bool search_bar_at_top() { return bar_top; }

void set_list_box_selection(int32_t kind, int32_t id, int32_t index) {
  ControlRecord* c = find_control(kind, id);
  if (!c || c->kind != 6) return;
  Building guard;
  auto* list = static_cast<QListWidget*>(c->widget.data());
  list->setCurrentRow(index < list->count() ? index : -1);
}

bool create_list_panel(int32_t kind, const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                       const char* const* names, const int32_t* widths, uint32_t columns, const char* const* cells,
                       const uint8_t* selected, uint32_t rows) {
  DialogRecord& d = registry()[kind];
  if (!d.window) return false;
  d.window->setWindowTitle(from_utf8(title));
  constexpr int32_t kListId = 7001;
  // The list of this build of the dialog (a rebuild drops the old one).
  ControlRecord* listed = find_control(kind, kListId);
  auto* table = listed ? qobject_cast<QTableWidget*>(listed->widget.data()) : nullptr;
  const bool fresh = !table;
  if (!table) {
    table = new QTableWidget(d.window);
    table->setObjectName(QStringLiteral("list7001"));
    table->setProperty("pellucorControlId", kListId);
    table->setGeometry(x, y, width, height);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(kind == 4 || kind == 5 ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    // Compact lines, as a report list shows them.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setShowGrid(kind == 4);
    table->setWordWrap(false);
    // A change of the selection, a double click on a row and the context
    // menu over a row (which selects it first) raise the list's events.
    QObject::connect(table, &QTableWidget::itemSelectionChanged, table, [kind] {
      if (!building) raise_dialog_event(kDialogList, kind, -1);
    });
    QObject::connect(table, &QTableWidget::cellDoubleClicked, table, [kind](int row, int) {
      if (!building && row >= 0) raise_dialog_event(kDialogList, kind, -2);
    });
    // The Windows dialog sorts by a clicked column head.
    if (kind == kWindowsDialog) {
      table->horizontalHeader()->setSectionsClickable(true);
      QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table, [kind](int column) {
        if (!building && column >= 0) raise_dialog_event(kDialogList, kind, column);
      });
    }
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(table, &QWidget::customContextMenuRequested, table, [kind, table](const QPoint& at) {
      const int row = table->rowAt(at.y());
      if (building || row < 0) return;
      if (!table->selectionModel()->isRowSelected(row, QModelIndex())) table->selectRow(row);
      raise_dialog_event(kDialogList, kind, -5);
    });
    colour_report_list(table);
    table->show();
    d.controls[kListId] = ControlRecord{table, -1, -1};
  }
  Building guard;
  table->setUpdatesEnabled(false);
  const int old_columns = table->columnCount();
  // Widths go to a column when it is first made; a Windows dialog built
  // again takes those its columns had.
  const bool kept = fresh && kind == kWindowsDialog && d.list_widths.size() == columns;
  table->setRowCount(0);
  table->setColumnCount(static_cast<int>(columns));
  for (uint32_t c = 0; c < columns; ++c) {
    auto* head = new QTableWidgetItem(from_utf8(names[c]));
    head->setTextAlignment((c < 2 || kind == 4) ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    table->setHorizontalHeaderItem(static_cast<int>(c), head);
    if (static_cast<int>(c) >= old_columns || kind == 4)
      table->setColumnWidth(static_cast<int>(c), kept ? d.list_widths[c] : widths[c]);
  }
  table->setRowCount(static_cast<int>(rows));
  int first_selected = -1;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) {
      auto* cell = new QTableWidgetItem(from_utf8(cells[r * columns + c]));
      if (c >= 2 && kind != 4) cell->setTextAlignment(Qt::AlignCenter);
      table->setItem(static_cast<int>(r), static_cast<int>(c), cell);
    }
    if (selected[r]) {
      table->selectionModel()->select(table->model()->index(static_cast<int>(r), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
      if (first_selected < 0) first_selected = static_cast<int>(r);
    }
  }
  if (first_selected >= 0) {
    table->selectionModel()->setCurrentIndex(table->model()->index(first_selected, 0), QItemSelectionModel::NoUpdate);
    table->scrollToItem(table->item(first_selected, 0));
  }
  table->setUpdatesEnabled(true);
  // A new list is placed in the dialog as it stands; its columns fit it
  // unless they keep the user's widths. A refill leaves both alone.
  if (kind == kWindowsDialog && fresh) lay_out_windows_dialog(d.window->width(), d.window->height(), !kept);
  return true;
}

bool dialog_list_row_selected(int32_t kind, int32_t row) {
  auto found = registry().find(kind);
  if (found == registry().end() || !found->second.window || row < 0) return false;
  ControlRecord* listed = find_control(kind, 7001);
  auto* table = listed ? qobject_cast<QTableWidget*>(listed->widget.data()) : nullptr;
  if (!table || row >= table->rowCount()) return false;
  return table->selectionModel()->isRowSelected(row, QModelIndex());
}

void restyle_dialogs() {
  for (auto& [kind, d] : registry()) {
    for (auto& [id, control] : d.controls) {
      if (!control.widget) continue;
      if (control.kind == 17) {
        auto* button = static_cast<QPushButton*>(control.widget.data());
        paint_colour(button, button->property("pellucorColour").toString());
      } else if (id == 7001) {
        if (auto* table = qobject_cast<QTableWidget*>(control.widget.data())) colour_report_list(table);
      }
    }
  }
  mark_bar_edit();
}

std::vector<QWidget*> shown_dialog_windows() {
  std::vector<QWidget*> out;
  for (auto& [kind, record] : registry())
    if (kind != 15 && !record.docked && record.window && record.window->isVisible()) out.push_back(record.window.data());
  return out;
}

void load_font_configuration() {
#ifdef PELLUCOR_HAVE_FONTCONFIG
  // Qt's font database starts from the same configuration (FcInit), which
  // fontconfig reads once per process.
  FcInit();
#endif
}

namespace {

bool fixed_pitch(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(QString(8, 'i')) == metrics.horizontalAdvance(QString(8, 'W'));
}

// The monospaced faces of Windows: a system without them gives a face of
// its own for each name (a metric-compatible one where it has it), else its
// fixed-pitch font stands for them.
bool windows_monospaced_face(const QString& name) {
  for (const char* face : {"Courier New", "Courier", "Consolas", "Lucida Console"})
    if (name.compare(QLatin1String(face), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

void create_ui_fonts(const char* face, int32_t points) {
  const QString name = QString::fromUtf8(face ? face : "");
  QFont font = QApplication::font();
  // The Windows aliases of the dialog font stand for the desktop's own font.
  const bool alias = name.compare("MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
                     name.compare("MS Shell Dlg 2", Qt::CaseInsensitive) == 0;
  if (!name.isEmpty() && !alias && QFontDatabase::hasFamily(name)) {
    font.setFamily(name);
  } else if (windows_monospaced_face(name)) {
    font.setFamily(name);
    if (!fixed_pitch(font)) font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  }
  font.setPointSize(std::clamp(points, 1, 96));
  chosen_dialog_font() = font;
}

}  // namespace pellucor::host
