// An allocator that takes whole pages from the kernel for each allocation
// and gives them back when it is freed: for large buffers that come and go
// while others grow, whose memory must leave the process at once (memory
// freed to malloc stays with the process, to be reused, for all that it
// shows in the peak).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace hushtally::util {

template <typename T>
struct PageAllocator {
  using value_type = T;

  PageAllocator() = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    void* pages = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* pages, std::size_t n) { ::munmap(pages, n * sizeof(T)); }

  template <typename U>
  friend bool operator==(const PageAllocator&, const PageAllocator<U>&) {
    return true;
  }
};

}  // namespace hushtally::util
