#pragma once
// Memory hooks for the kit's allocator in tests: every block handed out is counted and
// remembered, and one allocation can be made to fail, so that a test can run an operation
// under each failing allocation in turn and check that nothing is left behind.
#include "vsy/vsy_Mem.h"

#include <cstddef>
#include <cstdlib>
#include <set>

namespace kittest {

// Counting hooks: every block handed out is remembered, every free must name
// one of them, and allocation number `failAt` (1-based) can be made to fail.
struct HookState {
  std::set<void*> live;
  long mallocs = 0;
  long reallocs = 0;
  long frees = 0;
  long foreignFrees = 0;
  long calls = 0;
  long failAt = 0;
};
inline HookState g_hooks;

inline bool ShouldFail()
{
  return ++g_hooks.calls == g_hooks.failAt;
}

inline void* CountingMalloc(size_t size)
{
  if (ShouldFail()) return nullptr;
  void* p = std::malloc(size);
  ++g_hooks.mallocs;
  if (p) g_hooks.live.insert(p);
  return p;
}

inline void* CountingRealloc(void* ptr, size_t size)
{
  if (ShouldFail()) return nullptr;
  if (ptr && !g_hooks.live.count(ptr)) ++g_hooks.foreignFrees;
  void* p = std::realloc(ptr, size);
  ++g_hooks.reallocs;
  if (p) {
    g_hooks.live.erase(ptr);
    g_hooks.live.insert(p);
  }
  return p;
}

inline void CountingFree(void* ptr)
{
  if (!ptr) return;
  ++g_hooks.frees;
  if (!g_hooks.live.erase(ptr)) ++g_hooks.foreignFrees;
  std::free(ptr);
}

class CountingHooks {
 public:
  explicit CountingHooks(long failAt = 0)
  {
    g_hooks = HookState();
    g_hooks.failAt = failAt;
    vsy_MemSetFunc(CountingMalloc, CountingRealloc, CountingFree);
  }
  ~CountingHooks() { vsy_MemSetFunc(nullptr, nullptr, nullptr); }
  CountingHooks(const CountingHooks&) = delete;
  CountingHooks& operator=(const CountingHooks&) = delete;
};

}  // namespace kittest
