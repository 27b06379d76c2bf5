// Handing work between threads. A bounded queue: producers wait while it
// is full, so a fast producer cannot run ahead of its consumers without
// limit, and consumers wait while it is empty until it is closed. A work
// pool: tasks that make more tasks, shared by a fixed set of workers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace hushtally::util {

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity)
      : capacity_(capacity == 0 ? 1 : capacity) {}

  // Adds `item`, waiting while the queue is full. Returns false, dropping
  // the item, once the queue is closed.
  bool push(T item) {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock,
                   [this] { return closed_ || items_.size() < capacity_; });
    if (closed_) return false;
    items_.push_back(std::move(item));
    lock.unlock();
    not_empty_.notify_one();
    return true;
  }

  // The oldest item, waiting while the queue is empty; nothing once it is
  // closed and drained.
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [this] { return closed_ || !items_.empty(); });
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    not_full_.notify_one();
    return item;
  }

  // No more pushes; pops drain what is left, then get nothing.
  void close() {
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
    }
    not_full_.notify_all();
    not_empty_.notify_all();
  }

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable not_full_;
  std::condition_variable not_empty_;
  std::deque<T> items_;
  bool closed_ = false;
};

// Tasks shared by a fixed number of workers, each with its own queue: a
// worker takes its newest task first and, with none left, the oldest of
// another worker's, so each goes depth first through its own part of the
// work while the others take what it found first (the largest pieces, in a
// walk). A task may add tasks; the work ends when every task is done.
template <typename T>
class WorkPool {
 public:
  explicit WorkPool(std::size_t workers)
      : queues_(workers == 0 ? 1 : workers) {}

  // Adds a task to `worker`'s queue.
  void push(std::size_t worker, T task) {
    pending_.fetch_add(1);
    {
      const std::lock_guard lock(queues_[worker].mutex);
      queues_[worker].tasks.push_back(std::move(task));
    }
    queued_.fetch_add(1);
    if (sleepers_.load() > 0) {
      const std::lock_guard lock(mutex_);
      wake_.notify_one();
    }
  }

  // The next task for `worker`, waiting while other workers still hold
  // tasks that may add more; nothing once every task is done or the pool
  // is stopped. Each task taken must be marked done.
  std::optional<T> next(std::size_t worker) {
    for (;;) {
      if (stopped_.load()) return std::nullopt;
      if (std::optional<T> task = take(worker)) return task;
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1);
      wake_.wait(lock, [this] {
        return queued_.load() > 0 || pending_.load() == 0 || stopped_.load();
      });
      sleepers_.fetch_sub(1);
      if (pending_.load() == 0) return std::nullopt;
    }
  }

  // One task taken by next() is finished, with every task it added pushed.
  void done() {
    if (pending_.fetch_sub(1) == 1) {
      const std::lock_guard lock(mutex_);
      wake_.notify_all();
    }
  }

  // Every worker's next() returns nothing from now on.
  void stop() {
    stopped_.store(true);
    const std::lock_guard lock(mutex_);
    wake_.notify_all();
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<T> tasks;
  };

  std::optional<T> take(std::size_t worker) {
    if (queued_.load() == 0) return std::nullopt;
    for (std::size_t i = 0; i < queues_.size(); ++i) {
      const std::size_t from = (worker + i) % queues_.size();
      Queue& queue = queues_[from];
      const std::lock_guard lock(queue.mutex);
      if (queue.tasks.empty()) continue;
      std::optional<T> task;
      if (from == worker) {
        task.emplace(std::move(queue.tasks.back()));
        queue.tasks.pop_back();
      } else {
        task.emplace(std::move(queue.tasks.front()));
        queue.tasks.pop_front();
      }
      queued_.fetch_sub(1);
      return task;
    }
    return std::nullopt;
  }

  std::vector<Queue> queues_;
  std::atomic<std::size_t> pending_ = 0;  // pushed and not yet done
  std::atomic<std::size_t> queued_ = 0;   // pushed and not yet taken
  std::atomic<std::size_t> sleepers_ = 0;
  std::atomic<bool> stopped_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
};

}  // namespace hushtally::util
