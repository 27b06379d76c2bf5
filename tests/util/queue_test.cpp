/*
 * Checks the bounded queue on one thread and between two: push waits while it is full, and pop
 * returns items in order. After close() a push returns false, but items already inside can still
 * be popped before pop gives nullopt.
 */
#include "util/queue.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace hushtally::util
