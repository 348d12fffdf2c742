#include "src/workers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pellucor {
namespace {

using namespace std::chrono_literals;

template <class T>
std::optional<Result<T>> wait_for_result(WorkerHandle<T>& h) {
  for (int i = 0; i < 500; ++i) {
    if (auto r = h.poll()) return r;
    std::this_thread::sleep_for(2ms);
  }
  return std::nullopt;
}

TEST(WorkerHandle, PollGivesNothingWhileRunningThenTheResultOnce) {
  std::atomic<bool> release{false};
  WorkerHandle<int> h;
  ASSERT_TRUE(h.start(
      "ostrel-update",
      [&](const WorkerControl& c) {
        while (!release) std::this_thread::sleep_for(1ms);
        c.progress->store(42);
        return 7;
      },
      spanish_only("Se interrumpió la consulta.")));
  EXPECT_FALSE(h.poll().has_value());
  EXPECT_TRUE(h.running());
  release = true;
  auto r = wait_for_result(h);
  ASSERT_TRUE(r && r->ok());
  EXPECT_EQ(r->value(), 7);
  EXPECT_FALSE(h.running());
  EXPECT_FALSE(h.poll().has_value());
}

TEST(WorkerHandle, AWorkerThatThrowsYieldsItsInterruptedText) {
  WorkerHandle<int> h;
  ASSERT_TRUE(h.start(
      "ostrel-update", [](const WorkerControl&) -> int { throw std::runtime_error("x"); },
      spanish_only("Se interrumpió la consulta.")));
  auto r = wait_for_result(h);
  ASSERT_TRUE(r);
  ASSERT_FALSE(r->ok());
  EXPECT_EQ(r->text().pick(false), "Se interrumpió la consulta.");
}

TEST(WorkerHandle, ASecondStartCancelsTheFirstWhoseResultNeverShows) {
  auto first_cancel = std::make_shared<std::atomic<bool>>(false);
  WorkerHandle<std::string> h;
  ASSERT_TRUE(h.start(
      "ostrel-update",
      [first_cancel](const WorkerControl& c) {
        while (!c.cancelled()) std::this_thread::sleep_for(1ms);
        first_cancel->store(true);
        return std::string("first");
      },
      Text{}));
  ASSERT_TRUE(h.start("ostrel-update", [](const WorkerControl&) { return std::string("second"); }, Text{}));
  auto r = wait_for_result(h);
  ASSERT_TRUE(r && r->ok());
  EXPECT_EQ(r->value(), "second");
  for (int i = 0; i < 500 && !*first_cancel; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(*first_cancel);
}

TEST(WorkerHandle, DroppingDoesNotWaitForTheWorker) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  auto start = std::chrono::steady_clock::now();
  {
    WorkerHandle<int> h;
    ASSERT_TRUE(h.start(
        "ostrel-update",
        [cancelled](const WorkerControl& c) {
          while (!c.cancelled()) std::this_thread::sleep_for(1ms);
          std::this_thread::sleep_for(50ms);  // runs on after the drop
          cancelled->store(true);
          return 0;
        },
        Text{}));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 40ms);
  for (int i = 0; i < 500 && !*cancelled; ++i) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(*cancelled);
}

TEST(Threads, NamesAreKeptToWhatTheSystemHolds) {
  std::atomic<bool> go{false};
  std::thread t;
  ASSERT_TRUE(spawn_named_thread("Pellucor Find in Files", [&] { while (!go) std::this_thread::sleep_for(1ms); }, t));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(thread_name_of(t), "Pellucor Find i");
  go = true;
  t.join();
}

TEST(Channel, DrainDisconnectAndADroppedReceiverStopsTheSender) {
  auto [tx, rx] = Channel<int>::make();
  EXPECT_TRUE(tx.send(1));
  EXPECT_TRUE(tx.send(2));
  EXPECT_FALSE(rx.disconnected());
  EXPECT_EQ(rx.drain(), (std::deque<int>{1, 2}));
  EXPECT_TRUE(rx.drain().empty());
  tx.send(3);
  tx.close();
  EXPECT_FALSE(rx.disconnected());  // still holds 3
  EXPECT_EQ(rx.drain().size(), 1u);
  EXPECT_TRUE(rx.disconnected());

  auto [tx2, rx2] = Channel<int>::make();
  rx2.close();
  EXPECT_FALSE(tx2.send(1));
}

// Each end closes while the other may be closing on another thread, in either
// order, and a sender moved over another closes the one it replaces. The last
// end to let go frees the shared state: it must not do so under the state's
// lock (ThreadSanitizer reports a locked mutex destroyed and freed memory
// unlocked).
TEST(Channel, EitherEndClosesLastOnAnyThread) {
  for (int round = 0; round < 200; ++round) {
    auto [tx, rx] = Channel<int>::make();
    tx.send(round);
    std::thread worker([tx = std::move(tx)]() mutable {
      tx.send(1);
      tx.close();
    });
    if (round % 2) std::this_thread::yield();
    rx.drain();
    rx.close();
    worker.join();
  }
  {
    auto [tx, rx] = Channel<int>::make();
    rx.close();
    tx.close();
  }
  {
    auto [tx, rx] = Channel<int>::make();
    auto [tx2, rx2] = Channel<int>::make();
    tx = std::move(tx2);  // the first sender ends here
    EXPECT_TRUE(rx.disconnected());
    EXPECT_TRUE(tx.send(5));
    EXPECT_EQ(rx2.drain(), (std::deque<int>{5}));
  }
}

TEST(FileWrites, TheEndWaitsForAWriteInProgress) {
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  std::thread t([&] {
    FileWriteScope scope;
    entered = true;
    std::this_thread::sleep_for(80ms);
    finished = true;
  });
  while (!entered) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(settle_file_writers(5000));
  EXPECT_TRUE(finished);
  t.join();
  EXPECT_TRUE(settle_file_writers(0));
}

// A dropped worker's thread is joined elsewhere once it ends, and what its
// handle held (here its result) is freed there, never on the thread that
// dropped it; the end of the program waits for it only as long as it is
// told to, and then finds every released thread joined.
TEST(ReleasedThreads, AreJoinedAndFreedElsewhereAndTheEndWaitsForThemWithinItsBound) {
  struct Held {
    std::shared_ptr<std::thread::id> freed_on;
    ~Held() {
      if (freed_on) *freed_on = std::this_thread::get_id();
    }
  };
  auto freed_on = std::make_shared<std::thread::id>();
  std::atomic<bool> go_on{false};
  {
    WorkerHandle<std::shared_ptr<Held>> h;
    ASSERT_TRUE(h.start(
        "ostrel-update",
        [&, freed_on](const WorkerControl&) {
          while (!go_on) std::this_thread::sleep_for(1ms);
          auto held = std::make_shared<Held>();
          held->freed_on = freed_on;
          return held;
        },
        Text{}));
  }
  EXPECT_FALSE(settle_released_threads(50));  // it still runs
  go_on = true;
  EXPECT_TRUE(settle_released_threads(5000));
  EXPECT_NE(*freed_on, std::thread::id());
  EXPECT_NE(*freed_on, std::this_thread::get_id());
  EXPECT_TRUE(settle_released_threads(0));  // nothing left, and releasing starts again
  std::atomic<bool> ran{false};
  release_thread(std::thread([&] { ran = true; }));
  EXPECT_TRUE(settle_released_threads(5000));
  EXPECT_TRUE(ran);
}

// What is let go without a thread (a file's read buffers) is freed at once on
// another thread, not after a released thread that is slow to end (a check
// of a file on a mount that does not answer).
TEST(ReleasedThreads, BelongingsWithoutAThreadAreNotHeldBehindAThreadStillRunning) {
  std::atomic<bool> go_on{false};
  release_thread(std::thread([&] {
    while (!go_on) std::this_thread::sleep_for(1ms);
  }));
  struct Held {
    std::atomic<bool>* freed;
    ~Held() { *freed = true; }
  };
  std::atomic<bool> freed{false};
  release_thread(std::thread(), std::make_shared<Held>(Held{&freed}));
  for (int i = 0; i < 5000 && !freed; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(freed);
  go_on = true;
  EXPECT_TRUE(settle_released_threads(5000));
}

}  // namespace
}  // namespace pellucor
