// Whether the texts of a dialog or panel show whole, as a person reads them
// (measured with the control's own font and its style's room for the text),
// and whether each control of a dialog comes into view.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace pellucor::testing_support {

inline std::string describe_control(QWidget* w, const QString& text) {
  const int id = w->property("pellucorControlId").toInt();
  return std::string(w->metaObject()->className()) + (id ? " " + std::to_string(id) : "") + " \"" +
         text.toStdString() + "\"";
}

// Whether the widget is a part of another control (a combo box's edit, a
// scroll area's bars) rather than a control of its own.
inline bool inside_a_control(QWidget* w, QWidget* root) {
  for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
    if (qobject_cast<QComboBox*>(p)) return true;
  return false;
}

// A widget placed in a scroll area's viewport may be larger than it: the
// bars show the rest.
inline bool scrolled_in_viewport(QWidget* w) {
  QWidget* parent = w->parentWidget();
  auto* area = parent && parent->parentWidget() ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
  return area && area->viewport() == parent;
}

// What does not fit in the surface shown under `root`: each text that needs
// more room than its control gives it (a list's column header as well) (a drop-down list's shown item, or
// every item with `every_item`), each control that reaches past its
// parent's edge (past a scrolling dialog's content), and each label that
// would show the "&" of a mnemonic.
inline std::vector<std::string> cut_texts(QWidget* root, bool every_item = false) {
  std::vector<std::string> cut;
  auto check = [&](QWidget* w, const QString& text, QSize room, int flags = Qt::TextShowMnemonic) {
    const QSize needed = QFontMetrics(w->font()).size(flags, text);
    if (needed.width() > room.width() || needed.height() > room.height())
      cut.push_back(describe_control(w, text) + ": needs " + std::to_string(needed.width()) + "x" +
                    std::to_string(needed.height()) + ", has " + std::to_string(room.width()) + "x" +
                    std::to_string(room.height()));
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || inside_a_control(w, root)) continue;
    // A list's column headers: each shows its whole label in its column.
    if (auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || !header->model()) continue;
        const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
        if (!text.isEmpty() && header->sectionSizeHint(i) > header->sectionSize(i))
          cut.push_back(describe_control(header->parentWidget() ? header->parentWidget() : w, text) +
                        ": column needs " + std::to_string(header->sectionSizeHint(i)) + ", has " +
                        std::to_string(header->sectionSize(i)));
      }
      continue;
    }
    const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                         qobject_cast<QGroupBox*>(w) || qobject_cast<QComboBox*>(w) ||
                         w->property("pellucorControlId").isValid();
    if (!control) continue;
    // A dialog that scrolls over its content holds its controls in that
    // content rather than in the part on view.
    QWidget* parent = w->parentWidget();
    const QRect content = parent && parent->property("pellucorContent").isValid()
                              ? parent->property("pellucorContent").toRect()
                              : parent ? parent->rect() : QRect();
    if (parent && !scrolled_in_viewport(w) && !content.contains(w->geometry()))
      cut.push_back(describe_control(w, "") + " reaches past its parent: " + std::to_string(w->x()) + "," +
                    std::to_string(w->y()) + " " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                    " in " + std::to_string(content.width()) + "x" + std::to_string(content.height()));
    if (auto* label = qobject_cast<QLabel*>(w)) {
      const QString text = label->text();
      if (text.isEmpty() || label->textFormat() == Qt::RichText) continue;
      const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                         -label->margin());
      if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
          cut.push_back(describe_control(w, text) + ": wraps to " + std::to_string(needed) + " high, has " +
                        std::to_string(label->height()));
      } else {
        check(w, text, room.size(), label->buddy() ? Qt::TextShowMnemonic : 0);
      }
      // A plain label without a control to give the focus to draws "&" as
      // it is: a mnemonic mark would show.
      if (label->textFormat() == Qt::PlainText && !label->buddy()) {
        const int amp = text.indexOf('&');
        if (amp >= 0 && amp + 1 < text.size() && text[amp + 1].isLetterOrNumber())
          cut.push_back(describe_control(w, text) + ": shows the mnemonic's \"&\"");
      }
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
      if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty() && !tool->icon().isNull())
        check(w, tool->text(), tool->contentsRect().size());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const bool box = qobject_cast<QCheckBox*>(w) != nullptr, radio = qobject_cast<QRadioButton*>(w) != nullptr;
      const QStyle::SubElement contents = box     ? QStyle::SE_CheckBoxContents
                                          : radio ? QStyle::SE_RadioButtonContents
                                                  : QStyle::SE_PushButtonContents;
      const int margin = box || radio ? 0 : w->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, w);
      QSize room = w->style()->subElementRect(contents, &option, w).size();
      room.setWidth(room.width() - margin);
      if (!button->text().contains('\n')) room.setHeight(std::max(room.height(), w->fontMetrics().height()));
      check(w, button->text(), room);
    } else if (auto* group = qobject_cast<QGroupBox*>(w); group && !group->title().isEmpty()) {
      // The title stands in the frame's top edge, indented from both sides.
      check(w, group->title(), QSize(group->width() - 12, group->height()));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = combo->isEditable();
      option.frame = combo->hasFrame();
      const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
      if (every_item)
        for (int i = 0; i < combo->count(); ++i) check(w, combo->itemText(i), QSize(field.width(), 1000), 0);
      else if (!combo->isEditable() && !combo->currentText().isEmpty())
        check(w, combo->currentText(), QSize(field.width(), 1000), 0);
    }
  }
  return cut;
}

// A toolkit dialog's scroll bars (horizontal first), shown or not.
inline std::vector<QScrollBar*> scroll_bars(QWidget* dialog) {
  std::vector<QScrollBar*> bars;
  for (auto* bar : dialog->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    if (bar->property("pellucorScrollBar").toBool()) bars.push_back(bar);
  std::sort(bars.begin(), bars.end(), [](QScrollBar* a, QScrollBar* b) { return a->orientation() < b->orientation(); });
  return bars;
}

// The controls of the dialog's page shown that never come wholly into view
// while its scroll bars are moved over their whole ranges (a dialog without
// bars: that do not lie within it).
inline std::vector<std::string> out_of_reach(QWidget* dialog) {
  const std::vector<QScrollBar*> bars = scroll_bars(dialog);
  std::map<QWidget*, bool> seen;
  for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden() && !w->property("pellucorScrollBar").toBool()) seen[w] = false;
  QScrollBar still_across(Qt::Horizontal), still_down(Qt::Vertical);
  still_across.setRange(0, 0);
  still_down.setRange(0, 0);
  QScrollBar *across = bars.size() == 2 ? bars[0] : &still_across, *down = bars.size() == 2 ? bars[1] : &still_down;
  for (int x = 0;; x = std::min(x + 8, across->maximum())) {
    across->setValue(x);
    for (int y = 0;; y = std::min(y + 8, down->maximum())) {
      down->setValue(y);
      const QRect view(0, 0, dialog->width() - (down->isVisibleTo(dialog) ? down->width() : 0),
                       dialog->height() - (across->isVisibleTo(dialog) ? across->height() : 0));
      // A control larger than the view is seen when it fills the view.
      auto covers = [](int low, int high, int first, int last) {
        return (low >= first && high <= last) || (high - low > last - first && low <= first && high >= last);
      };
      for (auto& [w, in_view] : seen) {
        const QRect r = w->geometry();
        in_view = in_view || (covers(r.left(), r.right(), view.left(), view.right()) &&
                              covers(r.top(), r.bottom(), view.top(), view.bottom()));
      }
      if (y >= down->maximum()) break;
    }
    if (x >= across->maximum()) break;
  }
  across->setValue(0);
  down->setValue(0);
  std::vector<std::string> out;
  for (const auto& [w, in_view] : seen)
    if (!in_view)
      out.push_back(std::string(w->metaObject()->className()) + " " +
                    std::to_string(w->property("pellucorControlId").toInt()) + " at " + std::to_string(w->y()));
  return out;
}

}  // namespace pellucor::testing_support
