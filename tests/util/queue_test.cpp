#include "util/queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

namespace hushtally::util {
namespace {

TEST(BoundedQueue, HandsItemsOverInOrderAndEndsWhenClosed) {
  BoundedQueue<int> queue(2);
  EXPECT_TRUE(queue.push(1));
  EXPECT_TRUE(queue.push(2));
  queue.close();
  EXPECT_FALSE(queue.push(3));
  EXPECT_EQ(queue.pop(), 1);
  EXPECT_EQ(queue.pop(), 2);
  EXPECT_EQ(queue.pop(), std::nullopt);
}

TEST(BoundedQueue, AProducerWaitsWhileItIsFull) {
  BoundedQueue<int> queue(3);
  std::atomic<int> pushed = 0;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(queue.push(i));
      ++pushed;
    }
    queue.close();
  });
  std::vector<int> got;
  // The bound in the loop adds up the items stored in got, the one just popped and the three the
  // queue can hold.
  while (std::optional<int> item = queue.pop()) {
    // What the producer has put in is never more than it may hold ahead.
    EXPECT_LE(pushed.load(), static_cast<int>(got.size()) + 1 + 3);
    got.push_back(*item);
  }
  producer.join();
  ASSERT_EQ(got.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
}

TEST(BoundedQueue, ClosingReleasesAWaitingProducer) {
  BoundedQueue<int> queue(1);
  ASSERT_TRUE(queue.push(0));
  // Nobody pops, so the push must return false whether it begins before or after close().
  std::thread producer([&] { EXPECT_FALSE(queue.push(1)); });
  queue.close();
  producer.join();
}

// A tree of tasks, each adding its children: every task is taken once,
// by some worker, and next() ends for all of them once the last is done.
TEST(WorkPool, EveryTaskAddedIsTakenOnceAndTheWorkEnds) {
  constexpr int k_workers = 6;
  WorkPool<int> pool(k_workers);
  pool.push(0, 1);
  std::vector<std::atomic<int>> taken(4096);
  std::vector<std::thread> threads;
  std::vector<int> counts(k_workers, 0);
  for (int w = 0; w < k_workers; ++w) {
    threads.emplace_back([&, w] {
      const auto me = static_cast<std::size_t>(w);
      while (std::optional<int> task = pool.next(me)) {
        ++taken[static_cast<std::size_t>(*task)];
        ++counts[me];
        // Task n adds 2n and 2n + 1, as a binary tree.
        for (const int child : {2 * *task, 2 * *task + 1}) {
          if (child < 4096) pool.push(me, child);
        }
        pool.done();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t n = 1; n < taken.size(); ++n) EXPECT_EQ(taken[n], 1) << n;
  EXPECT_EQ(taken[0], 0);
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 4095);
}

TEST(WorkPool, StoppingEndsEveryWorker) {
  WorkPool<int> pool(3);
  pool.push(0, 1);
  ASSERT_EQ(pool.next(0), 1);  // held, never done: the others wait
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < 3; ++w) {
    threads.emplace_back([&, w] {
      while (pool.next(w)) pool.done();
    });
  }
  pool.stop();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(pool.next(0), std::nullopt);
}

}  // namespace
}  // namespace hushtally::util
