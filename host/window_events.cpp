#include "host/window_events.h"

#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "ScintillaEditBase.h"
#include "engine/src/sci_commands.h"
#include "host/dialogs.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/keyboard_layout.h"
#include "host/main_window.h"
#include "host/panels/document_switcher.h"
#include "host/view_bridge.h"
#include "src/desktop/window/selection_marks.h"
#include "src/desktop/state_cell.h"
#include "src/shortcuts.h"

namespace pellucor::host {
namespace {

// Event kinds raised here.
constexpr uint32_t kKey = 2, kViewFocus = 5, kMarginClick = 7, kCharAdded = 8, kDialogAction = 10;
constexpr uint32_t kMapClick = 16, kMacroRecord = 19, kViewMenu = 22, kMenuBarKey = 24, kCallTipClick = 25;
constexpr uint32_t kDoubleClick = 26, kRestore = 27, kCtrlDoubleClick = 29, kResults = 30, kSwitcher = 32;
constexpr uint32_t kDrop = 35, kDialogList = 38, kTyping = 47;

// Interface flags (see src/frame_layout.h).
constexpr uint32_t kUiMenuBar = 0x40, kUiFullScreen = 0x8000, kUiPostIt = 0x10000;
constexpr uint32_t kUiTabInsertsTab = 0x1000000, kUiEnterInsertsBreak = 0x2000000;
constexpr uint32_t kUiKeepSelection = 0x200000, kUiBlockControls = 0x400000, kUiWheelStaysInFocus = 0x800000;

// Virtual keys.
constexpr uint8_t kVkTab = 9, kVkEnter = 13, kVkAlt = 18, kVkEscape = 27, kVkPageUp = 33, kVkPageDown = 34;
constexpr uint8_t kVkUp = 38, kVkDown = 40, kVkDelete = 46, kVkF4 = 0x73, kVkF7 = 0x76, kVkF10 = 0x79;

constexpr uint32_t kResultsView = 4, kMapView = 2;

uint64_t modification_count = 0;

// The stretch each editor document changed in since the logic last asked, in
// the positions of now: [from, to), the text after it moved by `delta`.
struct Stretch {
  size_t from = 0, to = 0;
  ptrdiff_t delta = 0;
};
std::unordered_map<uintptr_t, Stretch> changed_stretches;

uintptr_t document_of(uint32_t view) {
  return static_cast<uintptr_t>(send_view_message(view, 2357 /* SCI_GETDOCPOINTER */, 0, 0));
}

// Each view showing a document hears its changes: the first of them keeps them.
void note_change(uint32_t v, size_t at, size_t length, bool inserted) {
  const uintptr_t document = document_of(v);
  for (uint32_t other = 0; other < v; ++other)
    if (other != kResultsView && document_of(other) == document) return;
  const auto [it, first] = changed_stretches.try_emplace(document, Stretch{at, at, 0});
  Stretch& s = it->second;
  const auto n = static_cast<ptrdiff_t>(length);
  if (inserted) {
    s.to = at <= s.to ? s.to + length : at + length;
    s.delta += n;
  } else {
    s.to = s.to >= at + length ? s.to - length : at;
    s.delta -= n;
  }
  s.from = std::min(s.from, at);
}

intptr_t raise(uint32_t kind, intptr_t a, intptr_t b, const char* text = nullptr) {
  return pellucor::event(kind, a, b, text);
}

int view_index_of(const QObject* object) {
  for (uint32_t v = 0; v < view_count; ++v)
    if (object && view_widget(v) == object) return static_cast<int>(v);
  return -1;
}

// The view whose mouse, menu and drop events the object receives: the view
// itself or its viewport.
int view_area_of(const QObject* object) {
  int view = view_index_of(object);
  if (view >= 0 || !object) return view;
  view = view_index_of(object->parent());
  auto* area = view >= 0 ? qobject_cast<QAbstractScrollArea*>(object->parent()) : nullptr;
  return area && area->viewport() == object ? view : -1;
}

bool completion_active(int view) {
  return view >= 0 && send_view_message(static_cast<uint32_t>(view), 2102 /* SCI_AUTOCACTIVE */, 0, 0) != 0;
}

bool call_tip_active(int view) {
  return view >= 0 && send_view_message(static_cast<uint32_t>(view), 2202 /* SCI_CALLTIPACTIVE */, 0, 0) != 0;
}

// ---- editor notifications ----

void on_notification(uint32_t v, const Scintilla::NotificationData* n) {
  HostState& hs = host_state();
  const int code = static_cast<int>(n->nmhdr.code);
  if (v == kResultsView) {
    // A double click right of a line's text has no character under it: the
    // panel then takes the caret, which the click has put at the nearest place.
    if (code == 2006 /* SCN_DOUBLECLICK */) raise(kResults, 0, n->position >= 0 ? n->position : -1);
    return;
  }
  if (code == 2008 /* SCN_MODIFIED */ && (static_cast<int>(n->modificationType) & 0x3)) {
    note_change(v, static_cast<size_t>(n->position), static_cast<size_t>(n->length),
                (static_cast<int>(n->modificationType) & 0x1) != 0);
    follow_text_validity(v, static_cast<int>(n->modificationType), static_cast<size_t>(n->position),
                         static_cast<size_t>(n->length), n->text);
  }
  if (v > 1) return;  // the document map's notifications are not heard
  switch (code) {
    case 2001:  // SCN_CHARADDED
      raise(kCharAdded, v, n->ch);
      break;
    case 2002:  // SCN_SAVEPOINTREACHED
    case 2003:  // SCN_SAVEPOINTLEFT
    case 2007:  // SCN_UPDATEUI
      hs.ui_dirty = true;
      break;
    case 2006: {  // SCN_DOUBLECLICK
      const int modifiers = static_cast<int>(n->modifiers);
      if (modifiers == 0) raise(kDoubleClick, v, n->position);
      else if (modifiers == 2 /* SCMOD_CTRL */) raise(kCtrlDoubleClick, v, n->position);
      break;
    }
    case 2008: {  // SCN_MODIFIED
      const int type = static_cast<int>(n->modificationType);
      if (type & 0x3) {  // SC_MOD_INSERTTEXT, SC_MOD_DELETETEXT
        ++modification_count;
        shift_selection_mark(static_cast<uint32_t>(v), n->position, n->length, (type & 0x1) != 0);
      }
      hs.ui_dirty = true;
      break;
    }
    case 2009: {  // SCN_MACRORECORD
      const uint32_t message = static_cast<uint32_t>(n->message);
      const char* text = message == 2170 && n->lParam ? reinterpret_cast<const char*>(n->lParam) : nullptr;
      raise(kMacroRecord, v, message, text);
      break;
    }
    case 2010:  // SCN_MARGINCLICK
      if (n->margin == 1) raise(kMarginClick, v, n->position);
      break;
    case 2021:  // SCN_CALLTIPCLICK
      raise(kCallTipClick, v, n->position);
      break;
    case 2022: {  // SCN_AUTOCSELECTION
      const int method = static_cast<int>(n->listCompletionMethod);
      // Tab or Enter that the settings do not let take the entry does its own work.
      if ((method == 3 && (hs.ui_flags & kUiTabInsertsTab)) || (method == 4 && (hs.ui_flags & kUiEnterInsertsBreak))) {
        send_view_message(v, 2101 /* SCI_AUTOCCANCEL */, 0, 0);
        send_view_message(v, method == 3 ? 2327 /* SCI_TAB */ : 2329 /* SCI_NEWLINE */, 0, 0);
      }
      break;
    }
    case 2028:  // SCN_FOCUSIN
      hs.active_view = static_cast<int32_t>(v);
      hs.ui_dirty = true;
      raise(kViewFocus, v, 0);
      break;
    default:
      break;
  }
}

// ---- keys ----

unsigned qt_modifier_bits(Qt::KeyboardModifiers modifiers) { return static_cast<unsigned>(modifiers.toInt()); }

// The dialog kind a key press names for a list of a side zone: a part of the
// main window, not a dialog.
constexpr intptr_t kKeyInSideList = -1;

bool function_key(const QKeyEvent* e) { return e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35; }

bool command_modifier(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key a one-line text field needs itself: typing, moving and selecting in
// the line, deleting, the clipboard and undo.
bool text_field_key(const QKeyEvent* e) {
  if (!command_modifier(e) && !function_key(e)) return true;
  static constexpr QKeySequence::StandardKey kEditing[] = {
      QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
      QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::DeleteStartOfWord,
      QKeySequence::DeleteEndOfWord, QKeySequence::DeleteCompleteLine, QKeySequence::MoveToNextWord,
      QKeySequence::MoveToPreviousWord, QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
      QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::SelectStartOfLine,
      QKeySequence::SelectEndOfLine, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
      QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument};
  for (QKeySequence::StandardKey key : kEditing)
    if (e->matches(key)) return true;
  return false;
}

// A key of a side zone's list that goes to the window's commands: one with
// Ctrl or Alt, but for those the list moves its current row with (Ctrl+Up
// and Ctrl+Down are the folder tree's own) and the copy of its row's text.
bool side_list_command_key(const QWidget* focus, const QKeyEvent* e) {
  if (!focus || !focus->isVisible()) return false;
  if (focus->objectName() != QStringLiteral("zoneList110") && focus->objectName() != QStringLiteral("zoneList112"))
    return false;
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
      return false;
    default:
      return !e->matches(QKeySequence::Copy) && !e->matches(QKeySequence::SelectAll);
  }
}

// The key routing of a key press on the focus widget. True when consumed.
bool route_key(QWidget* focus, QKeyEvent* e) {
  HostState& hs = host_state();
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier, shift = mods & Qt::ShiftModifier;
  const bool alt_gr = mods & Qt::GroupSwitchModifier;
  const bool any_modifier = ctrl || alt || shift || (mods & Qt::MetaModifier);
  uint8_t vk = virtual_key_from_qt(e->key(), qt_modifier_bits(mods));
  if (e->key() == Qt::Key_Alt) vk = kVkAlt;
  const ShortcutCode code = shortcut_from_qt(e->key(), qt_modifier_bits(mods));
  const int view = view_index_of(focus);

  // While the document switcher shows its choice, every key is its own.
  if (switcher_popup_active()) {
    raise(kKey, code, 0);
    return true;
  }

  // The results panel keeps its own keys.
  if (view == static_cast<int>(kResultsView)) {
    if (!any_modifier && (vk == kVkEnter || vk == kVkEscape || vk == kVkDelete)) {
      raise(kResults, vk == kVkEnter ? 0 : vk == kVkEscape ? 14 : 13, -1);
      return true;
    }
    if (ctrl && !alt && !shift && (vk == 'C' || vk == 'A' || vk == 'F')) {
      raise(kResults, vk == 'C' ? 5 : vk == 'A' ? 6 : 12, -1);
      return true;
    }
    if (vk == kVkF4 || vk == kVkF7) return raise(kKey, code, 0) != 0;
    // Nothing is pasted into the results; the editor component would ask the
    // clipboard for data it may not have.
    if (e->matches(QKeySequence::Paste)) return true;
    // The window's commands (Ctrl+N, Ctrl+Shift+F, F5…) from the panel, a
    // part of the main window; the keys that move, select, copy or edit stay
    // the view's own.
    if (!text_field_key(e)) return raise(kKey, code, kKeyInSideList) != 0;
    return false;
  }
  if (ctrl && alt_gr) return false;

  const int32_t k = dialog_kind_of(focus);
  if (k == 11 && vk == kVkTab && ctrl && !alt) {
    raise_dialog_event(kDialogAction, 11, shift ? 20105 : 20104);
    return true;
  }
  if (k == 0 && vk == kVkEscape && !any_modifier && (hs.ui_flags & (kUiFullScreen | kUiPostIt)) &&
      !completion_active(view) && !call_tip_active(view)) {
    raise(kRestore, 0, 0);
    return true;
  }
  if (k == 0 && !(hs.ui_flags & (kUiMenuBar | kUiFullScreen | kUiPostIt)) && (vk == kVkF10 || vk == kVkAlt)) {
    raise(kMenuBarKey, 0, 0);
    return true;
  }
  if ((k == 4 || k == 5) && vk == kVkTab && ctrl && !alt) {
    raise_dialog_event(kDialogList, k, shift ? -8 : -7);
    return true;
  }
  if (k == 4 && focus && focus->objectName() == QStringLiteral("list7001") && !any_modifier &&
      (vk == kVkEnter || vk == kVkDelete)) {
    raise(kDialogList, 4, vk == kVkEnter ? -2 : -6);
    return true;
  }
  if (k == 19 && focus && focus->objectName() == QStringLiteral("list7001")) {
    if (vk == 'A' && ctrl && !alt && !shift) {
      if (auto* list = qobject_cast<QAbstractItemView*>(focus)) list->selectAll();
      return true;
    }
    if (vk == 'C' && ctrl) {
      raise(kDialogList, 19, -3);
      return true;
    }
    if (vk == kVkEnter) {
      raise(kDialogList, 19, -2);
      return true;
    }
  }
  if (k == 15 && vk == kVkEnter && !ctrl && !alt) {
    raise(kDialogAction, 15, shift ? 1683 : 1684);
    return true;
  }
  if (code == 0) return false;
  // The document map takes no keys: it only shows the text.
  if (view == static_cast<int>(kMapView)) return true;
  // The search bar and the lists of the side zones are parts of the main
  // window: its keys reach their commands from them, but for those the
  // control needs itself.
  if (k == 15) return !text_field_key(e) && raise(kKey, code, k) != 0;
  if (k == 0 && side_list_command_key(focus, e)) return raise(kKey, code, kKeyInSideList) != 0;
  // Views 0 and 1 and the main window itself route keys; other widgets keep them.
  if (k == 0 && view != 0 && view != 1 && focus != hs.main.data()) return false;
  if (k == 0 && !any_modifier && completion_active(view) &&
      (vk == kVkTab || vk == kVkEnter || vk == kVkEscape || vk == kVkPageUp || vk == kVkPageDown || vk == kVkUp ||
       vk == kVkDown))
    return false;
  return raise(kKey, code, k) != 0;
}

// ---- the panes' views: right button, control characters, wheel ----

intptr_t view_message(int view, uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return send_view_message(static_cast<uint32_t>(view), message, wparam, lparam);
}

bool pane_view(int view) { return view == 0 || view == 1; }

// ---- clicks on a call tip ----

// The call tip window shown by a view (the editor makes it a tool-tip window
// of its own class), if one is visible.
QWidget* shown_call_tip_window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip &&
        std::strstr(typeid(*w).name(), "CallTipImpl"))
      return w;
  return nullptr;
}

// The font the editor draws call tips with: the default style's, zoomed.
QFont call_tip_font(int view) {
  std::string face(static_cast<size_t>(view_message(view, 2486 /* SCI_STYLEGETFONT */, 32, 0)) + 1, '\0');
  view_message(view, 2486 /* SCI_STYLEGETFONT */, 32, reinterpret_cast<intptr_t>(face.data()));
  face.resize(std::strlen(face.c_str()));
  const intptr_t size = view_message(view, 2062 /* SCI_STYLEGETSIZEFRACTIONAL */, 32);
  const intptr_t zoom = view_message(view, 2374 /* SCI_GETZOOM */);
  QFont font;
  font.setFamily(QString::fromStdString(face));
  font.setPointSizeF(static_cast<double>(std::max<intptr_t>(std::max<intptr_t>(size, 200) + zoom * 100, 200)) / 100);
  font.setBold(view_message(view, 2064 /* SCI_STYLEGETWEIGHT */, 32) > 500);
  font.setItalic(view_message(view, 2484 /* SCI_STYLEGETITALIC */, 32) != 0);
  return font;
}

// What a press at a global point does to the view's call tip: -1 not on the
// tip, 0 on it but on no arrow, 1 on the up arrow, 2 on the down arrow. The
// arrows are laid out as the editor draws them: the up arrow after a 5-pixel
// inset, the counter text, the down arrow, each arrow nine tenths of a line
// high and wide, on the tip's first line.
int call_tip_place(int view, QWidget* tip, QPointF global) {
  const QPoint local = tip->mapFromGlobal(global.toPoint());
  if (!tip->rect().contains(local)) return -1;
  const std::string& text = last_call_tip_text(static_cast<uint32_t>(view));
  const size_t down = text.find('\x02');
  if (text.empty() || text[0] != '\x01' || down == std::string::npos) return 0;
  const QFontMetricsF metrics(call_tip_font(view), tip);
  const int line = static_cast<int>(std::lround(metrics.height()));
  const int arrow = line * 9 / 10, inset = 5;
  const int counter =
      static_cast<int>(std::lround(metrics.horizontalAdvance(QString::fromUtf8(text.substr(1, down - 1)))));
  if (local.y() > line + 1) return 0;
  if (local.x() >= inset && local.x() < inset + arrow) return 1;
  if (local.x() >= inset + arrow + counter && local.x() < inset + 2 * arrow + counter) return 2;
  return 0;
}

// A left press on a shown call tip (the window passes presses through to
// what lies under it): a press on an arrow steps the tip, as the editor
// would report it; no press on the tip reaches the text under it.
bool call_tip_press(QObject* object, const QMouseEvent* press) {
  if (press->button() != Qt::LeftButton) return false;
  int view = view_area_of(object);
  if (!pane_view(view)) {
    view = call_tip_active(0) ? 0 : call_tip_active(1) ? 1 : -1;
    if (view < 0 || !std::strstr(typeid(*object).name(), "CallTipImpl")) return false;
  } else if (!call_tip_active(view)) {
    return false;
  }
  QWidget* tip = shown_call_tip_window();
  if (!tip) return false;
  const int place = call_tip_place(view, tip, press->globalPosition());
  if (place < 0) return false;
  if (place > 0) raise(kCallTipClick, view, place);
  return true;
}

// Whether the character at a point lies inside one of the selections.
bool in_selection(int view, QPoint at) {
  const auto x = static_cast<uintptr_t>(at.x());
  const intptr_t character = view_message(view, 2561 /* SCI_CHARPOSITIONFROMPOINT */, x, at.y());
  const intptr_t count = view_message(view, 2570 /* SCI_GETSELECTIONS */);
  for (intptr_t i = 0; i < count; ++i) {
    const intptr_t start = view_message(view, 2585 /* SCI_GETSELECTIONNSTART */, static_cast<uintptr_t>(i));
    const intptr_t end = view_message(view, 2587 /* SCI_GETSELECTIONNEND */, static_cast<uintptr_t>(i));
    if (start < end && character >= start && character < end) return true;
  }
  return false;
}

// A right button press in a pane's view. With the keep-selection option a
// press on the text is taken here, so the selection stays as it is (true);
// otherwise a press outside the selection first puts the caret there, and
// the editor goes on with its own handling (margin clicks).
bool right_button_down(int view, QPoint at) {
  const intptr_t text_start = view_message(view, 2398 /* SCI_GETXOFFSET */) +
                              view_message(view, 2164 /* SCI_POINTXFROMPOSITION */, 0, 0);
  if ((host_state().ui_flags & kUiKeepSelection) && at.x() >= text_start) return true;
  if (!in_selection(view, at)) {
    view_message(view, 2325 /* SCI_CANCEL */);
    const auto x = static_cast<uintptr_t>(at.x());
    const intptr_t position = view_message(view, 2022 /* SCI_POSITIONFROMPOINT */, x, at.y());
    view_message(view, 2556 /* SCI_SETEMPTYSELECTION */, static_cast<uintptr_t>(position));
  }
  return false;
}

// Whether a pane's view may take the text a key or an input method is about
// to type: the logic is asked first (its document may have no room to grow),
// and a refused text is not typed. Of the keys with a control character, only
// Enter and Tab type one themselves (the others are commands or deletions, or
// reach the view again as input, see insert_control_character).
bool may_type(int view, const QString& text, bool key) {
  if (!pane_view(view) || text.isEmpty()) return true;
  const char16_t first = text[0].unicode();
  if (key && (first < 0x20 || first == 0x7F) && first != u'\r' && first != u'\t') return true;
  const intptr_t bytes = first == u'\r' ? 2 : text.toUtf8().size();  // a line end, at most two bytes
  return raise(kTyping, view, bytes) != 2;
}

// A typed control character (below 0x20, or 0x7F) that the view left unused
// (its key is no editor command). The editor of this toolkit never inserts
// one; unless the option blocks them, it is inserted as typed text.
bool insert_control_character(QWidget* view, const QKeyEvent* e) {
  if (host_state().ui_flags & kUiBlockControls) return false;
  const QString text = e->text();
  if (text.size() != 1 || (text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F)) return false;
  QInputMethodEvent typed;
  typed.setCommitString(text);
  QApplication::sendEvent(view, &typed);
  return true;
}

// Shift + wheel scrolls a view sideways: three line steps of 20 pixels per
// notch of the wheel, to the right when the wheel turns towards the user.
void scroll_sideways(int view, int delta) {
  static std::array<int, 2> pending{};
  int& turned = pending[static_cast<size_t>(view)];
  if ((turned < 0) != (delta < 0)) turned = 0;
  turned += delta;
  auto* area = qobject_cast<QAbstractScrollArea*>(view_widget(static_cast<uint32_t>(view)));
  if (!area) return;
  QScrollBar* bar = area->horizontalScrollBar();
  for (; turned <= -120 || turned >= 120; turned += turned < 0 ? 120 : -120)
    for (int step = 0; step < 3; ++step) bar->setValue(bar->value() + (turned < 0 ? 20 : -20));
}

// The wheel over a pane's view. It scrolls the view under the pointer; with
// the option that keeps the wheel in the focused pane, a turn over the other
// pane's view goes to the focused one instead. True when handled here.
bool wheel(int view, QWheelEvent* e) {
  const int focused = view_index_of(QApplication::focusWidget());
  if ((host_state().ui_flags & kUiWheelStaysInFocus) && pane_view(focused) && focused != view) {
    auto* area = qobject_cast<QAbstractScrollArea*>(view_widget(static_cast<uint32_t>(focused)));
    if (!area) return false;
    QWheelEvent moved(e->position(), e->globalPosition(), e->pixelDelta(), e->angleDelta(), e->buttons(),
                      e->modifiers(), e->phase(), e->inverted(), e->source());
    QApplication::sendEvent(area->viewport(), &moved);
    return true;
  }
  if (!(e->modifiers() & Qt::ShiftModifier)) return false;
  const QPoint turn = e->angleDelta();
  scroll_sideways(view, turn.y() != 0 ? turn.y() : turn.x());
  return true;
}

// ---- dropped files ----

std::vector<QString> local_files(const QMimeData* data) {
  std::vector<QString> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile());
  return files;
}

void raise_drop(const std::vector<QString>& files) {
  const intptr_t count = static_cast<intptr_t>(files.size());
  for (intptr_t i = 0; i < count; ++i) {
    QByteArray path = files[static_cast<size_t>(i)].toUtf8();
    raise(kDrop, i, count, path.constData());
  }
}

class WindowEvents : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* object, QEvent* e) override {
    if (switcher_popup_active() && switcher_event(object, e)) return true;
    if (view_area_of(object) == static_cast<int>(kMapView) && map_event(e)) return true;
    // The pointer going into a window over the frame leaves the tab bars.
    if (e->type() == QEvent::Enter) leave_tab_bars(object);
    switch (e->type()) {
      case QEvent::KeyPress: {
        QWidget* focus = QApplication::focusWidget();
        // A main window shown again after a change of its flags is not always
        // made the active window again (the window system took the focus
        // back to the same window): its keys still reach its focus child.
        if (!focus && host_state().main) focus = host_state().main->focusWidget();
        // Not taken by a pane's view, the key reaches the view's parent.
        if (focus && object == focus->parentWidget() && pane_view(view_index_of(focus)) &&
            insert_control_character(focus, static_cast<QKeyEvent*>(e)))
          return true;
        if (focus && object == focus && !may_type(view_index_of(focus), static_cast<QKeyEvent*>(e)->text(), true))
          return true;
        // The key reaches the filter once per widget it propagates to: route it once.
        if (object != (focus ? static_cast<QObject*>(focus) : static_cast<QObject*>(host_state().main.data())))
          return false;
        return route_key(focus ? focus : host_state().main.data(), static_cast<QKeyEvent*>(e));
      }
      case QEvent::InputMethod:
        return !may_type(view_index_of(object), static_cast<QInputMethodEvent*>(e)->commitString(), false);
      case QEvent::DragEnter:
      case QEvent::DragMove:
        if (watched(object) && !local_files(static_cast<QDropEvent*>(e)->mimeData()).empty()) {
          static_cast<QDropEvent*>(e)->acceptProposedAction();
          return true;
        }
        return false;
      case QEvent::Drop:
        if (watched(object)) {
          auto* drop = static_cast<QDropEvent*>(e);
          std::vector<QString> files = local_files(drop->mimeData());
          if (files.empty()) return false;
          drop->acceptProposedAction();
          raise_drop(files);
          return true;
        }
        return false;
      case QEvent::ContextMenu: {
        int view = view_area_of(object);
        if (view == 0 || view == 1) {
          focus_view(view);
          raise(kViewMenu, view, 0);
          return true;
        }
        if (view == static_cast<int>(kResultsView)) {
          raise(kResults, 15, -1);
          return true;
        }
        return false;
      }
      case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(e);
        if (call_tip_press(object, press)) return true;
        const int view = view_area_of(object);
        return pane_view(view) && object != view_widget(static_cast<uint32_t>(view)) &&
               press->button() == Qt::RightButton && right_button_down(view, press->position().toPoint());
      }
      case QEvent::Wheel: {
        const int view = view_area_of(object);
        return pane_view(view) && object != view_widget(static_cast<uint32_t>(view)) &&
               wheel(view, static_cast<QWheelEvent*>(e));
      }
      case QEvent::Move:
      case QEvent::Resize:
        close_lists_of_moved_pane(object);
        return false;
      default:
        return false;
    }
  }

 private:
  // The completion list and the call tip are windows of their own, placed
  // once at the caret: a pane that moves or changes size under them (the
  // splitter dragged, a panel shown, the window moved) closes them rather
  // than leave them over whatever now lies there.
  static void close_lists_of_moved_pane(QObject* object) {
    const bool window = object == host_state().main.data();
    for (int view : {0, 1}) {
      if (!window && object != view_widget(static_cast<uint32_t>(view))) continue;
      if (completion_active(view)) send_view_message(static_cast<uint32_t>(view), 2101 /* SCI_AUTOCCANCEL */, 0, 0);
      if (call_tip_active(view)) send_view_message(static_cast<uint32_t>(view), 2201 /* SCI_CALLTIPCANCEL */, 0, 0);
    }
  }

  static void leave_tab_bars(QObject* object) {
    HostState& hs = host_state();
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !hs.main || !hs.main->frame()) return;
    FrameWidget* frame = hs.main->frame();
    if (widget != frame && frame->isAncestorOf(widget)) frame->drop_tab_hover();
  }

  // While the document switcher shows its choice: releasing Ctrl commits it,
  // a press elsewhere or leaving the application closes it, the wheel steps.
  static bool switcher_event(QObject* object, QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control) return false;
        raise(kSwitcher, 0, 0);
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const auto* widget = qobject_cast<const QWidget*>(object);
        const QWidget* popup = switcher_popup();
        if (widget && popup && (widget == popup || popup->isAncestorOf(widget))) return false;
        raise(kSwitcher, 1, 0);
        return false;
      }
      case QEvent::Wheel:
        raise(kSwitcher, 2, static_cast<QWheelEvent*>(e)->angleDelta().y() <= 0 ? 1 : -1);
        return true;
      case QEvent::ApplicationDeactivate:
        raise(kSwitcher, 1, 0);
        return false;
      default:
        return false;
    }
  }

  // The document map only shows the text: a left press moves the active view
  // to the line under it (kind 16); its own selection, text drags, pastes
  // and menus never happen. Dropped files go on to the drop handling.
  static bool map_event(QEvent* e) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(e);
        if (press->button() != Qt::LeftButton) return true;
        const QPoint at = press->position().toPoint();
        const intptr_t position =
            send_view_message(kMapView, 2023 /* SCI_POSITIONFROMPOINTCLOSE */, static_cast<uintptr_t>(at.x()), at.y());
        if (position >= 0) {
          send_view_message(kMapView, 2025 /* SCI_GOTOPOS */, static_cast<uintptr_t>(position), 0);
          raise(kMapClick, 0, 0);
        }
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
      case QEvent::ContextMenu:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::InputMethod:
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return local_files(static_cast<QDropEvent*>(e)->mimeData()).empty();
      default:
        return false;
    }
  }

  bool watched(QObject* object) const {
    int view = view_area_of(object);
    return object == host_state().main.data() || (view >= 0 && view <= 2);
  }
};

QPointer<WindowEvents> filter;

}  // namespace

void install_window_events(QMainWindow* main) {
  if (filter || !main) return;
  filter = new WindowEvents(main);
  qApp->installEventFilter(filter);
  main->setAcceptDrops(true);
  for (uint32_t v : {0u, 1u, 2u, 4u}) {
    auto* view = qobject_cast<ScintillaEditBase*>(view_widget(v));
    if (!view) continue;
    if (v <= 2) view->setAcceptDrops(true);
    QObject::connect(view, &ScintillaEditBase::notify, filter,
                     [v](Scintilla::NotificationData* n) { on_notification(v, n); });
  }
}

intptr_t raise_tab_event(uint32_t kind, intptr_t a, intptr_t b) {
  switch (kind) {
    case 3: case 4: case 14: case 17: case 21: case 23: case 33: case 37:
      return raise(kind, a, b);
    default:
      return 0;
  }
}

int32_t tab_wheel_step(bool ctrl, bool shift, int delta) {
  int32_t s = (ctrl ? 1 : 0) + (shift ? 2 : 0);
  return delta <= 0 ? s : -s;
}

void raise_layout_change() {
  // The layout is what its keys give: the characters of the layout keys, read
  // from the display (never from an input method, which a desktop may lack).
  static std::optional<std::u32string> recorded;
  refresh_layout();
  std::u32string characters;
  for (uint32_t key = 0xB8; key <= 0xF5; ++key) characters += static_cast<char32_t>(map_virtual_key(key));
  if (!recorded) {
    recorded = characters;
    return;
  }
  if (*recorded == characters) return;
  recorded = characters;
  raise(40, 0, 0);
}

int32_t dialog_kind_of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    QVariant kind = w->property("pellucorDialogKind");
    if (kind.isValid()) return kind.toInt();
    if (w == host_state().main.data()) return 0;
  }
  return 0;
}

intptr_t editor_message(uint32_t view, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (view >= view_count || !view_widget(view)) return 0;
  return send_view_message(view, message, wparam, lparam);
}

bool run_editor_command(uint32_t view, const char* name) {
  if (view >= view_count || !name || !view_widget(view)) return false;
  auto number = sci_command_number(name);
  if (!number) return false;
  send_view_message(view, *number, 0, 0);
  return true;
}

uint64_t get_modification_count() { return modification_count; }

bool take_changed_span(uint32_t view, ChangedSpan& span) {
  const auto it = changed_stretches.find(document_of(view));
  if (it == changed_stretches.end()) return false;
  const Stretch s = it->second;
  changed_stretches.erase(it);
  const auto length = static_cast<ptrdiff_t>(s.to - s.from);
  span = ChangedSpan{s.from, static_cast<size_t>(std::max<ptrdiff_t>(0, length - s.delta)), s.to - s.from,
                     length - s.delta < 0};
  return true;
}

}  // namespace pellucor::host
