// The docking zones' side of the window layer: what the logic hands to the
// left, bottom and right zones, and the focus and selection of their lists.
#include <QCoreApplication>
#include <QListWidget>
#include <QSocketNotifier>
#include <QTreeWidget>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "host/frame.h"
#include "host/host.h"
#include "host/main_window.h"
#include "host/view_bridge.h"
#include "host/zone_list.h"
#include "src/desktop/state_cell.h"

namespace pellucor::host {
namespace {

// Null until the main window exists. The setters below store their values in the host state first
// and only then test this, so content handed over early is kept, though nothing is redrawn.
FrameWidget* frame() { return host_state().main ? host_state().main->frame() : nullptr; }

// Empty or null text gives no rows, where a bare split would give one empty row. A trailing
// newline does add one: "a\nb\n" becomes three rows.
QStringList split_rows(const char* items) {
  const QString text = QString::fromUtf8(items ? items : "");
  return text.isEmpty() ? QStringList() : text.split('\n');
}

// The wake-up of the window thread by a worker: a counter the worker adds to
// and the window thread empties, made with the main window and kept for the
// life of the application.
std::atomic<int> progress_wake{-1};

}  // namespace

void make_progress_wake() {
  // A second call changes nothing. Without an application object the descriptor stays -1, so a
  // later call can still set it up.
  if (progress_wake.load() >= 0 || !QCoreApplication::instance()) return;
  const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return;  // the 55 ms ticks alone then
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [fd] {
    uint64_t raised = 0;
    // Reading takes the whole count and resets it to zero, so three raises before the window
    // thread gets here make one event. Left unread, the descriptor would stay readable and the
    // notifier would keep firing.
    if (read(fd, &raised, sizeof raised) != sizeof raised) return;
    // Tested after the read, so a wake-up that arrives once the watch is off is still drained but
    // raises nothing.
    if (host_state().find_progress) event(31, 0, 0, nullptr);
  });
  // Published last: a worker that sees a descriptor here finds the notifier already connected.
  progress_wake.store(fd);
}

void set_zone_content(uint32_t area, const char* title, const char* items, int32_t selected) {
  if (area > 2) return;
  HostState::Zone& zone = host_state().zones[area];
  zone.title = QString::fromUtf8(title ? title : "");
  zone.items = split_rows(items);
  zone.selected = selected;
  if (FrameWidget* f = frame()) {
    // Areas 0 and 2 map to lists 0 and 1; area 1 has no list to fill.
    if (area != 1) f->fill_zone_list(area == 0 ? 0 : 1);
    f->relayout();
  }
}

void set_page_strip(uint32_t strip, const uint32_t* ids, uint32_t count, uint32_t selected, uint32_t title_length) {
  // Too many ids reject the whole call, and the strip keeps its former pages.
  if (strip > 1 || count > 5) return;
  HostState::Strip& s = host_state().strips[strip];
  s.ids.assign(ids, ids + count);
  s.selected = selected;
  s.title_length = title_length;
  if (FrameWidget* f = frame()) f->relayout();
}

void focus_panel(uint32_t area) {
  FrameWidget* f = frame();
  if (!f) return;
  QWidget* target = area == 1 ? view_widget(4) : area == 0 ? f->zone_list(0) : area == 2 ? f->zone_list(1) : nullptr;
  // The two tests here override the zone's usual list when another widget stands in its place.
  if (area == 0 && host_state().document_list_shown) target = f->document_list();
  if (area == 2 && host_state().strips[1].selected == 44080) target = view_widget(2);
  // A hidden target leaves the focus where it was.
  if (!target || !target->isVisible()) return;
  host_state().main->activateWindow();
  target->setFocus(Qt::OtherFocusReason);
}

namespace {

// Each row is three consecutive bytes, so row 2 is read from bytes 6 to 8 and the buffer must hold
// 3 * count. Null rows just clear the side.
void store_tree_rows(int side, const uint8_t* rows, uint32_t count) {
  auto& stored = host_state().tree_rows[static_cast<size_t>(side)];
  stored.clear();
  for (uint32_t i = 0; i < count && rows; ++i)
    stored.push_back({rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]});
  // Item views paint their rows on the viewport, so that is the widget to repaint.
  if (FrameWidget* f = frame()) f->zone_list(side)->viewport()->update();
}

}  // namespace

void set_left_panel_rows(const uint8_t* rows, uint32_t count) { store_tree_rows(0, rows, count); }

void set_function_list_rows(const uint8_t* rows, uint32_t count, const char* search, bool value) {
  store_tree_rows(1, rows, count);
  HostState& hs = host_state();
  hs.function_list_value = value;
  const QString text = QString::fromUtf8(search ? search : "");
  // Only a changed text reaches the field, so refreshing the rows alone leaves it untouched.
  if (hs.function_list_search != text) {
    hs.function_list_search = text;
    if (FrameWidget* f = frame()) f->set_search_text(text);
  }
  if (FrameWidget* f = frame()) f->update();
}

// -1 stands both for no frame and for no current row.
int32_t zone_list_selection() {
  FrameWidget* f = frame();
  return f ? f->zone_list(1)->currentRow() : -1;
}

void set_left_panel_texts(const char* a, const char* b) {
  HostState& hs = host_state();
  hs.text_a = QString::fromUtf8(a ? a : "");
  hs.text_b = QString::fromUtf8(b ? b : "");
  if (FrameWidget* f = frame()) f->relayout();
}

void begin_inline_rename(int32_t row, const char* text) {
  // Nothing is stored here: without a frame the request is dropped.
  if (FrameWidget* f = frame()) begin_row_edit(f->zone_list(0), row, QString::fromUtf8(text ? text : ""));
}

void watch_find_progress(bool running) {
  host_state().find_progress = running;
}

// Touches just the atomic and the descriptor, no widgets or host state, so a worker thread can
// call it. Before the wake-up is made it does nothing.
void raise_find_progress_now() {
  const int fd = progress_wake.load();
  if (fd < 0) return;
  const uint64_t one = 1;
  // A full counter needs no more: the window thread has a wake-up waiting.
  if (write(fd, &one, sizeof one) != sizeof one) return;
}

}  // namespace pellucor::host
