#pragma once
// Large blocks of the C heap that may be backed by transparent huge pages. A block that
// is touched once, page by page, costs one fault per 4 KiB page otherwise; with huge
// pages one per 2 MiB. Blocks come from the C heap either way: std::free and
// std::realloc take them.
#include <cstddef>

namespace platform {

// Blocks of at least this many bytes are placed and advised for huge pages.
constexpr size_t kHugePageBlockBytes = size_t(4) << 20;

// A block of bytes from the C heap (null when it cannot be had). With hugePages and a
// large block, it starts on a huge-page boundary and its pages are advised as huge; when
// the aligned block cannot be had, or the advice is refused, an ordinary block serves.
void* AllocateBlock(size_t bytes, bool hugePages);
// std::realloc, then the same advice for the moved or grown block.
void* ReallocateBlock(void* block, size_t bytes, bool hugePages);
// The same advice for a block that came from elsewhere on the heap (new[], malloc), when
// it is large: its whole pages that lie on huge-page boundaries are then faulted in as
// huge pages. The block is freed as it was allocated.
void AdviseHugePages(void* block, size_t bytes);

}  // namespace platform
