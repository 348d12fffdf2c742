#include "src/snapshot_writer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "src/file_io.h"
#include "src/workers.h"

namespace pellucor {
namespace {

size_t page_size() {
  static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

size_t round_to_pages(size_t n) { return (n + page_size() - 1) / page_size() * page_size(); }

// What `size` bytes keep ready: an eighth more and a MiB, so that the typing
// between two snapshots finds its room already there.
size_t with_room(size_t size) { return round_to_pages(size + size / 8 + (1u << 20)); }

// Addresses are cheap: a new range holds twice what is asked, at least 256 MiB.
constexpr size_t kLeastReserve = 256u << 20;

}  // namespace

void copy_spans(const std::vector<CopySpan>& spans) {
  size_t total = 0;
  for (const CopySpan& span : spans) total += span.size;
  // One thread copies about 10 GB/s here, four about half as long again; the
  // window waits for the copy, so a large one is shared out.
  constexpr size_t kShared = 64u << 20;
  const unsigned threads = total < kShared ? 1 : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  const size_t share = (total + threads - 1) / threads;
  std::vector<std::vector<CopySpan>> parts(threads);
  size_t filled = 0;
  for (CopySpan span : spans) {
    while (span.size > 0) {
      const size_t part = std::min<size_t>(filled / share, threads - 1);
      const size_t room = part == threads - 1 ? span.size : std::min(span.size, (part + 1) * share - filled);
      parts[part].push_back({span.to, span.from, room});
      span = {span.to + room, span.from + room, span.size - room};
      filled += room;
    }
  }
  auto copy = [](const std::vector<CopySpan>& part) {
    for (const CopySpan& span : part) std::memcpy(span.to, span.from, span.size);
  };
  std::vector<std::thread> helpers(threads);
  for (unsigned k = 1; k < threads; ++k)
    if (!spawn_named_thread("pellucor-copy", [&copy, &parts, k] { copy(parts[k]); }, helpers[k])) copy(parts[k]);
  copy(parts[0]);
  for (std::thread& helper : helpers)
    if (helper.joinable()) helper.join();
}

TextCopies::~TextCopies() {
  if (base_) ::munmap(base_, reserved_);
}

bool TextCopies::prepare(size_t size) {
  if (size <= ready_) return true;
  const size_t wanted = with_room(size);
  if (wanted > reserved_) {
    // A new range: nothing is held in the old one between snapshots.
    const size_t reserve = round_to_pages(std::max(kLeastReserve, 2 * wanted));
    void* range = ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED) {
      refused_ = refused_ ? std::min(refused_, size) : size;
      return false;
    }
    if (base_) ::munmap(base_, reserved_);
    base_ = static_cast<char*>(range);
    reserved_ = reserve;
    ready_ = 0;
  }
  // Touched now, page by page, so that the copies made later find them.
  for (size_t at = ready_; at < wanted; at += page_size()) base_[at] = 0;
  ready_ = wanted;
  return true;
}

void TextCopies::trim_for(size_t size) {
  if (!base_) return;
  if (size == 0) {
    ::munmap(base_, reserved_);
    base_ = nullptr;
    reserved_ = ready_ = refused_ = 0;
    return;
  }
  const size_t keep = with_room(size);
  if (ready_ <= 2 * keep) return;
  ::madvise(base_ + keep, ready_ - keep, MADV_DONTNEED);
  ready_ = keep;
}

SnapshotWriter::SnapshotWriter() : slot_(std::make_unique<Slot>()) {}

SnapshotWriter::~SnapshotWriter() { wait(); }

SnapshotWriter::SnapshotWriter(SnapshotWriter&& other) noexcept
    : slot_(std::move(other.slot_)), thread_(std::move(other.thread_)) {
  other.slot_ = std::make_unique<Slot>();
}

SnapshotWriter& SnapshotWriter::operator=(SnapshotWriter&& other) noexcept {
  if (this != &other) {
    wait();
    slot_ = std::move(other.slot_);
    thread_ = std::move(other.thread_);
    other.slot_ = std::make_unique<Slot>();
  }
  return *this;
}

bool SnapshotWriter::running() const { return thread_.joinable() || slot_->outcome.has_value(); }

TextCopies& SnapshotWriter::copies() { return slot_->copies; }

void SnapshotWriter::start(std::function<SnapshotOutcome(TextCopies&)> work) {
  Slot* slot = slot_.get();
  slot->done.store(false);
  auto body = [slot, work = std::move(work)] {
    try {
      slot->outcome = work(slot->copies);
    } catch (const std::bad_alloc&) {
      slot->outcome = SnapshotOutcome{true, system_failure(ENOMEM, {}), {}, 0};
    }
    slot->done.store(true, std::memory_order_release);
  };
  std::function<void()> run = body;
  if (!spawn_named_thread("pellucor-snap", std::move(run), thread_)) body();
}

void SnapshotWriter::hold(SnapshotOutcome outcome) { slot_->outcome = std::move(outcome); }

std::optional<SnapshotOutcome> SnapshotWriter::take() {
  if (thread_.joinable()) {
    if (!slot_->done.load(std::memory_order_acquire)) return std::nullopt;
    thread_.join();  // ended already: this does not wait
  }
  return std::exchange(slot_->outcome, std::nullopt);
}

void SnapshotWriter::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace pellucor
