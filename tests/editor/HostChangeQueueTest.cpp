#include "editor/HostChangeQueue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using editor::HostChangeQueue;
using editor::ParamChange;

TEST(HostChangeQueue, HoldsFiveHundredTwelveAndDropsTheNext) {
  auto q = std::make_unique<HostChangeQueue>();
  for (int i = 0; i < 512; ++i) ASSERT_TRUE(q->Push({i % 13, double(i)})) << i;
  EXPECT_FALSE(q->Push({0, -1.0}));  // the 513th is dropped
  EXPECT_EQ(q->Size(), 512u);
  ParamChange c;
  for (int i = 0; i < 512; ++i) {  // oldest first, the dropped one absent
    ASSERT_TRUE(q->Pop(c));
    EXPECT_EQ(c.value, double(i));
  }
  EXPECT_FALSE(q->Pop(c));
  EXPECT_TRUE(q->Push({1, 2.0}));  // room again after draining
}

TEST(HostChangeQueue, KeepsOrderAcrossWrapAround) {
  auto q = std::make_unique<HostChangeQueue>();
  ParamChange c;
  int next = 0;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(q->Push({0, double(round * 300 + i)}));
    for (int i = 0; i < 300; ++i, ++next) {
      ASSERT_TRUE(q->Pop(c));
      ASSERT_EQ(c.value, double(next));
    }
  }
}

// One producer and one consumer at once: every accepted entry arrives once, in order, intact.
TEST(HostChangeQueue, ProducerAndConsumerOnTwoThreads) {
  auto q = std::make_unique<HostChangeQueue>();
  constexpr int kCount = 200000;
  std::atomic<bool> done{false};
  int accepted = 0;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i)
      if (q->Push({i, i * 0.5})) ++accepted;
    done.store(true, std::memory_order_release);
  });
  int received = 0, last = -1;
  bool intact = true;
  ParamChange c;
  for (;;) {
    const bool finished = done.load(std::memory_order_acquire);
    while (q->Pop(c)) {
      intact = intact && c.paramIdx > last && c.value == c.paramIdx * 0.5;
      last = c.paramIdx;
      ++received;
    }
    if (finished) break;
  }
  producer.join();
  EXPECT_TRUE(intact);
  EXPECT_EQ(received, accepted);
  EXPECT_GT(accepted, 0);
}

// Several producers (automation on the audio thread, edits on the interface thread) and the editor
// timer at once: every accepted entry arrives exactly once and intact, each producer's in its
// order, and a full ring drops rather than overwrites. ThreadSanitizer checks the hand-over.
TEST(HostChangeQueue, SeveralProducersAndOneConsumer) {
  auto q = std::make_unique<HostChangeQueue>();
  constexpr int kProducers = 4, kEach = 50000;
  std::atomic<int> running{kProducers}, waiting{kProducers};
  std::array<int, kProducers> accepted{};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) {}  // all start together
      for (int i = 0; i < kEach; ++i)
        if (q->Push({p, double(i)})) ++accepted[size_t(p)];
      running.fetch_sub(1, std::memory_order_release);
    });
  std::array<int, kProducers> received{}, last{};
  last.fill(-1);
  bool intact = true;
  ParamChange c;
  for (;;) {
    const bool finished = running.load(std::memory_order_acquire) == 0;
    while (q->Pop(c)) {
      const bool known = c.paramIdx >= 0 && c.paramIdx < kProducers;
      intact = intact && known && c.value > last[size_t(c.paramIdx)] && c.value < kEach;
      if (!known) continue;
      last[size_t(c.paramIdx)] = int(c.value);
      ++received[size_t(c.paramIdx)];
    }
    if (finished) break;
  }
  for (auto& t : producers) t.join();
  EXPECT_TRUE(intact);
  EXPECT_EQ(received, accepted);
  EXPECT_EQ(q->Size(), 0u);
  // Full again from several threads at once: exactly 512 are taken, the rest dropped.
  std::atomic<int> taken{0};
  producers.clear();
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < 300; ++i)
        if (q->Push({p, double(i)})) taken.fetch_add(1, std::memory_order_relaxed);
    });
  for (auto& t : producers) t.join();
  EXPECT_EQ(taken.load(), 512);
  EXPECT_EQ(q->Size(), 512u);
}
