#pragma once
// Memory hooks for the kit's allocator in tests: every block handed out is counted and
// remembered, and one allocation can be made to fail, so that a test can run an operation
// under each failing allocation in turn and check that nothing is left behind.
#include "vsy/vsy_Mem.h"

#include <execinfo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace kittest {

// The live blocks: an open-addressing set of pointers (linear probing,
// deletion by shifting back) that allocates only when it grows. A tree set
// allocated a node per block and walked it in unoptimised code: under the
// sanitizers that was a fifth of every failing-allocation loop.
class PtrSet {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  size_t count(void* p) const { return !slots_.empty() && slots_[Find(p)] == p ? 1 : 0; }
  void insert(void* p)
  {
    if (2 * (size_ + 1) > slots_.size()) Grow();
    void*& slot = slots_[Find(p)];
    if (slot == p) return;
    slot = p;
    ++size_;
  }
  size_t erase(void* p)
  {
    if (slots_.empty()) return 0;
    size_t i = Find(p);
    if (slots_[i] != p) return 0;
    const size_t mask = slots_.size() - 1;
    // Entries after the hole that could sit in it move back into it.
    for (size_t j = (i + 1) & mask; slots_[j]; j = (j + 1) & mask) {
      const size_t home = Home(slots_[j]);
      if (((j - home) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = nullptr;
    --size_;
    return 1;
  }

 private:
  size_t Home(void* p) const
  {
    const uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(p)) >> 4) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> 32) & (slots_.size() - 1);
  }
  // The slot holding p, or the empty one where it would go.
  size_t Find(void* p) const
  {
    const size_t mask = slots_.size() - 1;
    size_t i = Home(p);
    while (slots_[i] && slots_[i] != p) i = (i + 1) & mask;
    return i;
  }
  void Grow()
  {
    std::vector<void*> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), nullptr);
    size_ = 0;
    for (void* p : old)
      if (p) insert(p);
  }
  std::vector<void*> slots_;
  size_t size_ = 0;
};

// Counting hooks: every block handed out is remembered, every free must name
// one of them, and allocation number `failAt` (1-based) can be made to fail.
struct HookState {
  PtrSet live;
  long mallocs = 0;
  long reallocs = 0;
  long frees = 0;
  long foreignFrees = 0;
  long calls = 0;
  long failAt = 0;
  // When set, the call site of every allocation, in order (see FailurePoints).
  std::vector<uint64_t>* sites = nullptr;
};
inline HookState g_hooks;

// Where an allocation was asked for: the return addresses of the frames above the hooks,
// folded into one number.
inline uint64_t AllocationSite()
{
  void* frames[8];
  const int n = backtrace(frames, 8);
  uint64_t key = 1469598103934665603ull;
  for (int i = 2; i < n; ++i) {
    key ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(frames[i]));
    key *= 1099511628211ull;
  }
  return key;
}

inline bool ShouldFail()
{
  if (g_hooks.sites) g_hooks.sites->push_back(AllocationSite());
  return ++g_hooks.calls == g_hooks.failAt;
}

// The allocations of a recorded run worth failing one at a time (1-based, in order): the
// first, the second and the last of every call site. A later round of a loop fails the way
// its second round does (something of the loop's own already held), so failing every
// allocation of a large input mostly repeats those runs.
// With `done`, the sites failed for an earlier input are passed over and this input's
// are added: the same call path of several inputs fails once over all of them.
inline std::vector<long> FailurePoints(const std::vector<uint64_t>& sites,
                                       std::set<uint64_t>* done = nullptr)
{
  std::map<uint64_t, std::vector<long>> bySite;
  for (size_t i = 0; i < sites.size(); ++i) bySite[sites[i]].push_back(long(i) + 1);
  std::set<long> points;
  for (const auto& [site, calls] : bySite) {
    if (done && !done->insert(site).second) continue;
    points.insert(calls.front());
    if (calls.size() > 1) points.insert(calls[1]);
    points.insert(calls.back());
  }
  return {points.begin(), points.end()};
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
  // With sites given, the call site of every allocation is appended to it.
  explicit CountingHooks(long failAt = 0, std::vector<uint64_t>* sites = nullptr)
  {
    g_hooks = HookState();
    g_hooks.failAt = failAt;
    g_hooks.sites = sites;
    if (sites) {
      // The first backtrace loads the unwinder, which allocates outside the hooks.
      void* frame[1];
      backtrace(frame, 1);
    }
    vsy_MemSetFunc(CountingMalloc, CountingRealloc, CountingFree);
  }
  ~CountingHooks() { vsy_MemSetFunc(nullptr, nullptr, nullptr); }
  CountingHooks(const CountingHooks&) = delete;
  CountingHooks& operator=(const CountingHooks&) = delete;
};

}  // namespace kittest
