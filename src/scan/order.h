// The one order in which reports list suppressions and errors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "model/suppression.h"
#include "util/page_allocator.h"

namespace hushtally::scan {

// Path bytes, then line, then column, then tool name: negative, zero or
// positive.
int compare_suppressions(const model::Suppression& a,
                         const model::Suppression& b);
// compare_suppressions(a, b) < 0.
bool suppression_less(const model::Suppression& a, const model::Suppression& b);
// Path bytes, then message bytes.
bool scan_error_less(const model::ScanError& a, const model::ScanError& b);
// Sorts both lists stably in those orders; removes nothing.
void sort_report(model::Report& report);

// Records kept in blocks of a bounded size: a list of millions never grows
// by moving itself, and a merge frees each block once it has taken it.
template <typename T>
class RecordBlocks {
 public:
  static constexpr std::size_t k_block = 4096;
  // Pages of their own, returned as soon as a merge has taken a block.
  using Block = std::vector<T, util::PageAllocator<T>>;

  void push(T&& record) {
    if (blocks_.empty() || blocks_.back().size() == k_block) {
      blocks_.emplace_back().reserve(k_block);
    }
    blocks_.back().push_back(std::move(record));
  }
  std::size_t size() const {
    return blocks_.empty()
               ? 0
               : (blocks_.size() - 1) * k_block + blocks_.back().size();
  }
  std::vector<Block>& blocks() { return blocks_; }

 private:
  std::vector<Block> blocks_;
};

// Runs `job(i)` for every i below `count`, on that many threads (the
// calling thread among them).
template <typename Job>
void in_parallel(std::size_t count, const Job& job) {
  std::vector<std::thread> threads;
  if (count > 1) threads.reserve(count - 1);
  for (std::size_t i = 1; i < count; ++i) threads.emplace_back(job, i);
  if (count > 0) job(std::size_t{0});
  for (std::thread& thread : threads) thread.join();
}

// Every record of `lists` in one list sorted by `less`, stably: records
// that neither precedes stay in list order, then in the order they were
// pushed. The blocks are sorted on `threads` threads and merged, each
// record moved once more and each block freed as soon as it is taken, so
// the records are held about once, not twice, on the way. The memory of
// the result is faulted in `stage_bytes` at a time.
template <typename T, typename Less>
std::vector<T> merge_blocks(std::vector<RecordBlocks<T>>& lists,
                            const Less& less, std::size_t threads,
                            std::size_t stage_bytes = std::size_t{16} << 20) {
  using Block = typename RecordBlocks<T>::Block;
  struct Cursor {
    Block* block;
    std::size_t at;
    std::size_t rank;  // the block's place among all blocks, in list order
  };
  std::vector<Cursor> cursors;
  std::size_t total = 0;
  for (RecordBlocks<T>& list : lists) {
    for (Block& block : list.blocks()) {
      if (block.empty()) continue;
      cursors.push_back({&block, 0, cursors.size()});
      total += block.size();
    }
  }
  std::vector<T> merged;
  if (cursors.empty()) return merged;
  in_parallel(std::min(threads, cursors.size()), [&](std::size_t first) {
    for (std::size_t i = first; i < cursors.size(); i += threads) {
      Block& block = *cursors[i].block;
      if (!std::is_sorted(block.begin(), block.end(), less)) {
        std::stable_sort(block.begin(), block.end(), less);
      }
    }
  });
  merged.reserve(total);
  // The list's memory is faulted in ahead of the merge by every thread at
  // once, a stage at a time, not page by page as the merge fills it. Only
  // pages wholly past the records already moved in are touched.
  constexpr std::size_t k_page = 4096;
  const std::size_t stage = stage_bytes / sizeof(T) + 1;
  std::size_t faulted = 0;
  const auto fault_in = [&](std::size_t upto) {
    auto* const bytes = reinterpret_cast<unsigned char*>(merged.data());
    const std::size_t from = merged.size() * sizeof(T);
    const std::size_t size = upto * sizeof(T) - from;
    // A thread per 2 MiB at most: starting one costs more than a few pages.
    const std::size_t parts =
        std::min(threads, size / (std::size_t{2} << 20) + 1);
    in_parallel(parts, [&](std::size_t part) {
      const std::size_t begin = from + size / parts * part;
      const std::size_t end =
          part + 1 == parts ? from + size : begin + size / parts;
      for (std::size_t at = begin - begin % k_page + k_page; at < end;
           at += k_page) {
        bytes[at] = 0;
      }
    });
    faulted = upto;
  };
  // A min-heap on each cursor's next record, the earlier block first among
  // equals.
  const auto later = [&less](const Cursor& a, const Cursor& b) {
    const T& x = (*a.block)[a.at];
    const T& y = (*b.block)[b.at];
    // An order that compares three ways is asked once, not twice.
    if constexpr (requires { less.compare(x, y); }) {
      if (const int c = less.compare(x, y); c != 0) return c > 0;
    } else {
      if (less(y, x)) return true;
      if (less(x, y)) return false;
    }
    return b.rank < a.rank;
  };
  std::make_heap(cursors.begin(), cursors.end(), later);
  while (!cursors.empty()) {
    if (threads > 1 && merged.size() >= faulted && faulted < total) {
      fault_in(std::min(total, merged.size() + stage));
    }
    std::pop_heap(cursors.begin(), cursors.end(), later);
    Cursor& top = cursors.back();
    // The block goes on giving while it holds the smallest record: one
    // file's records come out together.
    const Cursor* next = cursors.size() > 1 ? &cursors.front() : nullptr;
    do {
      merged.push_back(std::move((*top.block)[top.at]));
      ++top.at;
    } while (top.at != top.block->size() &&
             (next == nullptr || later(*next, top)));
    if (top.at == top.block->size()) {
      Block().swap(*top.block);
      cursors.pop_back();
    } else {
      std::push_heap(cursors.begin(), cursors.end(), later);
    }
  }
  return merged;
}

}  // namespace hushtally::scan
