#include "src/text_spool.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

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

// Texts kept from several threads come back in the order they are given,
// whatever their sizes (small ones sharing a writer's stretch, ones larger
// than a stretch) and wherever they were kept: all in memory, all in the
// file, or the first in memory and the rest in the file, and those then
// moved to the file as the spool spills.
TEST(TextSpool, TextsFromManyThreadsAreWrittenInTheOrderAsked) {
  constexpr int kThreads = 6, kEach = 400;
  const auto text_of = [](int thread, int i) {
    const size_t size = i % 97 == 0 ? 70000 + static_cast<size_t>(i) : static_cast<size_t>(1 + (i * 37) % 3000);
    return std::string(size, static_cast<char>('a' + (thread * 7 + i) % 26)) + std::to_string(thread) + ":" +
           std::to_string(i) + "\n";
  };
  const struct {
    uint64_t in_memory;
    bool spill;
  } cases[] = {{0, false}, {200000, false}, {200000, true}, {uint64_t{1} << 40, false}};
  for (const auto [in_memory, spill] : cases) {
    const auto spool = TextSpool::create(in_memory);
    ASSERT_TRUE(spool);
    std::vector<std::vector<TextSpool::Kept>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        TextSpool::Writer writer(*spool);
        for (int i = 0; i < kEach; ++i) kept[t].push_back(writer.keep(text_of(t, i)));
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(spool->spilling(), in_memory < (uint64_t{1} << 40));
    if (spill) {
      TextSpool::Writer writer(*spool);
      for (auto& texts : kept)
        for (TextSpool::Kept& k : texts) writer.spill(k);
    }
    // Interleaved as a merge would take them, the last thread's first.
    std::vector<TextSpool::Kept> order;
    std::string expected;
    size_t held = 0;
    for (int i = 0; i < kEach; ++i)
      for (int t = kThreads; t-- > 0;) {
        held += !kept[t][i].held.empty();
        order.push_back(std::move(kept[t][i]));
        expected += text_of(t, i);
      }
    if (in_memory == 0 || spill)
      EXPECT_EQ(held, 0u);
    else if (in_memory == 200000)
      EXPECT_TRUE(held > 0 && held < order.size()) << held;
    else
      EXPECT_EQ(held, order.size());
    std::FILE* out = std::tmpfile();
    ASSERT_TRUE(out);
    EXPECT_TRUE(TextSpool::write(fileno(out), order, spool.get()));
    EXPECT_TRUE(contents(out) == expected) << "in memory up to " << in_memory << ", spilled " << spill;
    std::fclose(out);
  }
  // Nothing asked, nothing written; texts all in memory need no spool.
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(TextSpool::write(fileno(out), {}, nullptr));
  EXPECT_TRUE(TextSpool::write(fileno(out), {TextSpool::Kept{"a\n", {}}, TextSpool::Kept{"b\n", {}}}, nullptr));
  EXPECT_EQ(contents(out), "a\nb\n");
  std::fclose(out);
}

// A write the file will not take (here: past the file size the process may
// write, as with a full disk) loses nothing: what it held stays in memory,
// later texts too, and the writing takes each from where it is.
TEST(TextSpool, WhatTheFileWillNotTakeStaysInMemory) {
  const auto spool = TextSpool::create(0);
  ASSERT_TRUE(spool);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<TextSpool::Kept> kept;
  const std::string large(200000, 'x');
  {
    TextSpool::Writer writer(*spool);
    kept.push_back(writer.keep("first\n"));
    kept.push_back(writer.keep(large));  // cut short by the limit
    kept.push_back(writer.keep("after\n"));
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(kept[0].held.empty());
  EXPECT_FALSE(kept[2].held.empty());
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(TextSpool::write(fileno(out), kept, spool.get()));
  EXPECT_TRUE(contents(out) == "first\n" + large + "after\n");
  std::fclose(out);
}

}  // namespace
}  // namespace pellucor
