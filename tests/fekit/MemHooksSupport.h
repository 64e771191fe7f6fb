#pragma once
// Memory hooks for the kit's allocator in tests: every block handed out is counted and
// remembered, and one allocation can be made to fail, so that a test can run an operation
// under each failing allocation in turn and check that nothing is left behind.
#include "vsy/vsy_Mem.h"

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace kittest {

// The blocks live under the hooks: an open-addressed table of addresses,
// which makes no allocation of its own per block (tests run an Open once per
// allocation it makes, and a node-based set's allocations and walks were
// most of their time in the sanitized build).
class LiveBlocks {
 public:
  bool empty() const { return m_count == 0; }
  size_t size() const { return m_count; }
  size_t count(void* p) const { return m_slots.empty() ? 0 : m_slots[Find(p)] == p ? 1 : 0; }
  void insert(void* p)
  {
    if ((m_used + 1) * 2 > m_slots.size()) Rehash();
    const size_t at = Find(p);
    if (m_slots[at] == p) return;
    // a freed place on the way is reused
    size_t put = at;
    for (size_t i = Home(p);; i = (i + 1) & (m_slots.size() - 1)) {
      if (m_slots[i] == Gone() || i == at) {
        put = i;
        break;
      }
    }
    if (m_slots[put] == nullptr) ++m_used;
    m_slots[put] = p;
    ++m_count;
  }
  size_t erase(void* p)
  {
    if (m_slots.empty()) return 0;
    const size_t at = Find(p);
    if (m_slots[at] != p) return 0;
    m_slots[at] = Gone();
    --m_count;
    return 1;
  }

 private:
  static void* Gone() { return reinterpret_cast<void*>(uintptr_t(1)); }
  size_t Home(void* p) const
  {
    uint64_t h = uint64_t(uintptr_t(p)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 20) & (m_slots.size() - 1);
  }
  // The place of p, or the empty place that ends its probe.
  size_t Find(void* p) const
  {
    size_t i = Home(p);
    while (m_slots[i] != nullptr && m_slots[i] != p) i = (i + 1) & (m_slots.size() - 1);
    return i;
  }
  void Rehash()
  {
    std::vector<void*> old;
    old.swap(m_slots);
    size_t n = 1024;
    while (n < (m_count + 1) * 4) n *= 2;
    m_slots.assign(n, nullptr);
    m_used = m_count = 0;
    for (void* p : old)
      if (p != nullptr && p != Gone()) insert(p);
  }
  std::vector<void*> m_slots;
  size_t m_count = 0, m_used = 0;  // blocks held; places not empty (with freed ones)
};

// Counting hooks: every block handed out is remembered, every free must name
// one of them, and allocation number `failAt` (1-based) can be made to fail.
struct HookState {
  LiveBlocks live;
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
  // The old block leaves the table first; a failed realloc keeps it.
  const bool known = ptr && g_hooks.live.erase(ptr);
  if (ptr && !known) ++g_hooks.foreignFrees;
  void* p = std::realloc(ptr, size);
  ++g_hooks.reallocs;
  if (p)
    g_hooks.live.insert(p);
  else if (known)
    g_hooks.live.insert(ptr);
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
