#pragma once
// Kit-internal: zero-filled blocks through the memory hooks, the huge-page advice, and an
// allocator that leaves new entries uncleared.
#include <stddef.h>

#include <memory>
#include <new>
#include <utility>

namespace vsy_mem {

// The size of a huge page, and the boundary the huge-page blocks below start on.
constexpr size_t kHugePage = size_t(2) << 20;

// bytes zero bytes (at least one byte allocated), released with vsy_Free;
// NULL on failure. With the standard hooks the C library's calloc gives
// them, which for large blocks takes pages the system has already cleared
// instead of writing every byte once more; installed hooks get a malloc and
// a fill. With huge set the block is advised as huge pages (see AdviseHuge).
void* Zeroed(size_t bytes, bool huge = false);

// Asks for the whole 2 MiB pages inside a large block not touched yet to be
// huge pages: a block written once, page by page, or a table probed at random,
// then costs a page fault (and a TLB entry) per 2 MiB instead of per 4 KiB.
// Where the advice is refused, or the system has none, the block stays as it is; with
// vsy_MemSetHugePages off (the start) nothing is asked.
void AdviseHuge(void* block, size_t bytes);

// bytes uncleared bytes (at least one byte allocated), released with vsy_Free, grown or
// trimmed with vsy_Realloc; NULL on failure. A block of a whole huge page or more, with the
// standard hooks, starts on a 2 MiB boundary, and with vsy_MemSetHugePages on its whole
// 2 MiB pages are advised as huge pages: a block just over 2 MiB, written once from its
// start, then faults once or twice instead of 513 times. Installed hooks get a plain malloc.
void* HugeAligned(size_t bytes);

// Storage whose new entries are not cleared, for vectors whose entries are all written once
// they are sized: clearing them first would be one more pass over new memory. With huge set
// the large blocks are advised as huge pages (see AdviseHuge).
template <class T, bool huge = false>
struct Uncleared : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = Uncleared<U, huge>;
  };
  Uncleared() = default;
  template <class U>
  Uncleared(const Uncleared<U, huge>&) noexcept
  {}
  T* allocate(size_t n)
  {
    T* block = std::allocator<T>::allocate(n);
    if (huge) AdviseHuge(block, n * sizeof(T));
    return block;
  }
  template <class U>
  void construct(U* at) noexcept
  {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... A>
  void construct(U* at, A&&... args)
  {
    ::new (static_cast<void*>(at)) U(std::forward<A>(args)...);
  }
};

}  // namespace vsy_mem
