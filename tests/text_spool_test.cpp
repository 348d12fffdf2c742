#include "src/text_spool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace pellucor {
namespace {

std::string contents(std::FILE* f) {
  std::string text;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

// Texts written from several threads come back in the order the pieces are
// given, whatever their sizes: small ones sharing a writer's stretch, ones
// larger than a stretch, and enough of them to take several batches.
TEST(TextSpool, PiecesFromManyThreadsAreWrittenInTheOrderAsked) {
  const auto spool = TextSpool::create();
  ASSERT_TRUE(spool);
  constexpr int kThreads = 6, kEach = 400;
  const auto text_of = [](int thread, int i) {
    const size_t size = i % 97 == 0 ? 70000 + static_cast<size_t>(i) : static_cast<size_t>(1 + (i * 37) % 3000);
    return std::string(size, static_cast<char>('a' + (thread * 7 + i) % 26)) + std::to_string(thread) + ":" +
           std::to_string(i) + "\n";
  };
  std::vector<std::vector<TextSpool::Piece>> pieces(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      TextSpool::Writer writer(*spool);
      for (int i = 0; i < kEach; ++i) pieces[t].push_back(writer.add(text_of(t, i)));
    });
  for (auto& t : threads) t.join();
  ASSERT_FALSE(spool->failed());
  // Interleaved as a merge would take them, the last thread's first.
  std::vector<TextSpool::Piece> order;
  std::string expected;
  for (int i = 0; i < kEach; ++i)
    for (int t = kThreads; t-- > 0;) {
      order.push_back(pieces[t][i]);
      expected += text_of(t, i);
    }
  for (const bool mapped : {true, false}) {
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    EXPECT_TRUE(mapped ? spool->copy_to(fileno(out), order) : spool->copy_by_reads(fileno(out), order));
    EXPECT_TRUE(contents(out) == expected) << (mapped ? "mapped" : "read");
    std::fclose(out);
  }
  // Nothing asked, nothing written.
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(spool->copy_to(fileno(out), {}));
  EXPECT_EQ(contents(out), "");
  std::fclose(out);
}

// A write that fails (here: past the file size the process may write) marks
// the spool failed, with the system's reason, and nothing is copied from it.
TEST(TextSpool, AFailedWriteIsToldAndNothingIsCopied) {
  const auto spool = TextSpool::create();
  ASSERT_TRUE(spool);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  TextSpool::Piece first, second;
  {
    TextSpool::Writer writer(*spool);
    first = writer.add("kept\n");
    second = writer.add(std::string(200000, 'x'));
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(spool->failed());
  EXPECT_FALSE(spool->failure().empty());
  std::FILE* out = std::tmpfile();
  EXPECT_FALSE(spool->copy_to(fileno(out), {first, second}));
  std::fclose(out);
}

}  // namespace
}  // namespace pellucor
