#include "Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr uintptr_t kPage = 4096;

// Advises the whole pages inside the block; a refusal (no huge pages in this kernel, or
// switched off) leaves ordinary pages, which is all the fallback there is to do.
void AdviseHuge(void* block, size_t bytes)
{
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPage - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void* AllocateBlock(size_t bytes, bool hugePages)
{
  if (!hugePages || bytes < kHugePageBlockBytes) return std::malloc(bytes);
  void* block = nullptr;
  if (posix_memalign(&block, kHugePage, bytes) != 0 || !block) return std::malloc(bytes);
  AdviseHuge(block, bytes);
  return block;
}

void* ReallocateBlock(void* block, size_t bytes, bool hugePages)
{
  void* moved = std::realloc(block, bytes);
  if (moved && hugePages && bytes >= kHugePageBlockBytes) AdviseHuge(moved, bytes);
  return moved;
}

void AdviseHugePages(void* block, size_t bytes)
{
  if (block && bytes >= kHugePageBlockBytes) AdviseHuge(block, bytes);
}

}  // namespace platform
