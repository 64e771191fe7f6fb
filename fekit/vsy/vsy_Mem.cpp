#include "vsy/vsy_Mem.h"

#include "vsy/vsy_Mem_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace {
// Wrappers rather than the library symbols themselves, so the defaults are plain
// functions of this file whatever the C library declares.
void* DefaultMalloc(size_t size)
{
  return std::malloc(size);
}
void* DefaultRealloc(void* ptr, size_t size)
{
  return std::realloc(ptr, size);
}
void DefaultFree(void* ptr)
{
  std::free(ptr);
}

// Off: see vsy_MemSetHugePages.
int g_hugePages = 0;
vsy_MallocFunc g_malloc = DefaultMalloc;
vsy_ReallocFunc g_realloc = DefaultRealloc;
vsy_FreeFunc g_free = DefaultFree;
}  // namespace

extern "C" {

void vsy_MemSetHugePages(int on)
{
  g_hugePages = on ? 1 : 0;
}

int vsy_MemGetHugePages(void)
{
  return g_hugePages;
}

void vsy_MemSetFunc(vsy_MallocFunc mallocHook, vsy_ReallocFunc reallocHook, vsy_FreeFunc freeHook)
{
  g_malloc = mallocHook ? mallocHook : DefaultMalloc;
  g_realloc = reallocHook ? reallocHook : DefaultRealloc;
  g_free = freeHook ? freeHook : DefaultFree;
}

void* vsy_Malloc(size_t size)
{
  return g_malloc(size);
}

void* vsy_Realloc(void* ptr, size_t size)
{
  return ptr ? g_realloc(ptr, size) : g_malloc(size);
}

void vsy_Free(void* ptr)
{
  g_free(ptr);
}

void* vsy_MemAlloc(size_t size)
{
  return vsy_Malloc(size);
}
void* vsy_MemRealloc(void* ptr, size_t size)
{
  return vsy_Realloc(ptr, size);
}
void vsy_MemFree(void* ptr)
{
  vsy_Free(ptr);
}

}  // extern "C"

namespace vsy_mem {

void* Zeroed(size_t bytes, bool huge)
{
  const size_t n = bytes == 0 ? 1 : bytes;
  void* a = nullptr;
  // calloc's block is one free() releases: only so while the free hook is
  // the standard one as well.
  if (g_malloc == DefaultMalloc && g_free == DefaultFree) {
    a = std::calloc(n, 1);
  } else if ((a = g_malloc(n))) {
    std::memset(a, 0, n);
  }
  if (a && huge) AdviseHuge(a, n);
  return a;
}

void AdviseHuge(void* block, size_t bytes)
{
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHuge = kHugePage;
  if (!g_hugePages || bytes < 2 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
  if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

void* HugeAligned(size_t bytes)
{
  const size_t n = bytes == 0 ? 1 : bytes;
#ifdef MADV_HUGEPAGE
  // An aligned block is one free() and realloc() take: only so while every hook is the
  // standard one.
  if (n >= kHugePage && g_malloc == DefaultMalloc && g_realloc == DefaultRealloc &&
      g_free == DefaultFree) {
    void* block = nullptr;
    if (posix_memalign(&block, kHugePage, n) != 0) return nullptr;
    // Aligned either way: where the system gives huge pages unasked, it can give them here.
    if (g_hugePages) (void)madvise(block, n & ~(kHugePage - 1), MADV_HUGEPAGE);
    return block;
  }
#endif
  return g_malloc(n);
}

}  // namespace vsy_mem
