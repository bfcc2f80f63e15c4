/*
 * Checks the parameter-change queue with one producer and one consumer. It holds 512 entries and
 * refuses the next, returns entries oldest first, and keeps that order as slots are reused. When
 * both sides run on two threads, every accepted entry arrives intact.
 */
#include "editor/HostChangeQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <thread>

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

// Five rounds of 300 pushes, each drained before the next, move 1500 entries through a queue that
// holds 512. At most 300 are held at once, so no push is refused.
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
    // The flag is read before draining. Once the producer's release store is seen, every push
    // before it is visible, so the drain after it leaves nothing behind.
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
