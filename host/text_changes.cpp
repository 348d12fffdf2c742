// The insertions and deletions of watched editor documents, kept with the
// bytes around them until the logic takes them (the word index of
// completion). Each document reports a change to every view that shows it:
// the change is kept once, from the first of those views.
#include <QObject>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

#include "Scintilla.h"
#include "ScintillaEditBase.h"
#include "host/host.h"
#include "host/view_bridge.h"

namespace pellucor::host {
namespace {

constexpr uint32_t kResultsView = 4;
constexpr uint32_t kSciGetLength = 2006, kSciGetDocPointer = 2357, kSciGetTextRangeFull = 2039;
constexpr int kModInsertText = 0x1, kModDeleteText = 0x2;

// Bytes of context on each side, and what the queue holds at most before the
// changes it holds are given up as lost.
constexpr size_t kContext = 260;
constexpr size_t kLargestChange = 65536;
constexpr size_t kMostChanges = 4096;
constexpr size_t kMostBytes = 4 << 20;

struct Kept {
  uintptr_t document = 0;
  bool inserted = false;
  bool complete = false;
  std::string text, before, after;
};

struct Recorder {
  std::set<uintptr_t> watched;
  std::deque<Kept> queue;
  size_t bytes = 0;
  bool connected = false;
  Kept taken;  // what the last take_text_change handed out
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

uintptr_t document_of(uint32_t view) {
  return static_cast<uintptr_t>(send_view_message(view, kSciGetDocPointer, 0, 0));
}

std::string text_range(uint32_t view, intptr_t start, intptr_t end) {
  const intptr_t length = send_view_message(view, kSciGetLength, 0, 0);
  start = std::max<intptr_t>(0, start);
  end = std::min(end, length);
  if (start >= end) return {};
  std::string bytes(static_cast<size_t>(end - start) + 1, '\0');
  Sci_TextRangeFull range{{start, end}, bytes.data()};
  send_view_message(view, kSciGetTextRangeFull, 0, reinterpret_cast<intptr_t>(&range));
  bytes.resize(static_cast<size_t>(end - start));
  return bytes;
}

void push(Kept kept) {
  Recorder& r = recorder();
  const size_t size = kept.text.size() + kept.before.size() + kept.after.size();
  if (r.queue.size() >= kMostChanges || r.bytes + size > kMostBytes) {
    // Too much waits: everything that waits is given up, and said so.
    r.queue.clear();
    r.bytes = 0;
    r.queue.push_back(Kept{});
  }
  r.bytes += size;
  r.queue.push_back(std::move(kept));
}

void record(uint32_t view, const Scintilla::NotificationData* n) {
  Recorder& r = recorder();
  const int type = static_cast<int>(n->modificationType);
  if (!(type & (kModInsertText | kModDeleteText)) || r.watched.empty()) return;
  const uintptr_t document = document_of(view);
  if (!r.watched.contains(document)) return;
  for (uint32_t other = 0; other < view; ++other)
    if (other != kResultsView && document_of(other) == document) return;
  Kept kept;
  kept.document = document;
  kept.inserted = (type & kModInsertText) != 0;
  const auto position = static_cast<intptr_t>(n->position);
  const auto length = static_cast<intptr_t>(n->length);
  kept.complete = n->text && static_cast<size_t>(length) <= kLargestChange;
  if (kept.complete) {
    kept.text.assign(n->text, static_cast<size_t>(length));
    kept.before = text_range(view, position - static_cast<intptr_t>(kContext), position);
    const intptr_t after = kept.inserted ? position + length : position;
    kept.after = text_range(view, after, after + static_cast<intptr_t>(kContext));
  }
  push(std::move(kept));
}

void connect_views() {
  Recorder& r = recorder();
  if (r.connected) return;
  for (uint32_t v = 0; v < view_count; ++v) {
    auto* view = qobject_cast<ScintillaEditBase*>(view_widget(v));
    if (!view || v == kResultsView) continue;
    QObject::connect(view, &ScintillaEditBase::notify, view, [v](Scintilla::NotificationData* n) {
      if (static_cast<int>(n->nmhdr.code) == 2008 /* SCN_MODIFIED */) record(v, n);
    });
    r.connected = true;
  }
}

}  // namespace

void watch_text_changes(uintptr_t document, bool watch) {
  Recorder& r = recorder();
  if (!watch) {
    r.watched.erase(document);
    return;
  }
  connect_views();
  r.watched.insert(document);
}

bool take_text_change(TextChange& change) {
  Recorder& r = recorder();
  if (r.queue.empty()) return false;
  r.taken = std::move(r.queue.front());
  r.queue.pop_front();
  r.bytes -= r.taken.text.size() + r.taken.before.size() + r.taken.after.size();
  const Kept& k = r.taken;
  change = TextChange{k.document, k.inserted, k.complete, k.text.data(), k.text.size(), k.before.data(),
                      k.before.size(), k.after.data(), k.after.size()};
  return true;
}

}  // namespace pellucor::host
