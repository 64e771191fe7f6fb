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
#include <unordered_set>
#include <vector>

namespace kittest {

// Counting hooks: every block handed out is remembered, every free must name
// one of them, and allocation number `failAt` (1-based) can be made to fail.
struct HookState {
  std::unordered_set<void*> live;
  long mallocs = 0;
  long reallocs = 0;
  long frees = 0;
  long foreignFrees = 0;
  long calls = 0;
  long failAt = 0;
  // With recordPaths, the call path of every allocation in turn (a hash of its
  // return addresses; a realloc that grows a block hashes apart from one that makes it).
  bool recordPaths = false;
  std::vector<uint64_t> paths;
};
inline HookState g_hooks;

inline void RecordPath(bool grows)
{
  void* frames[12];
  const int n = backtrace(frames, 12);
  uint64_t h = grows ? 0x9e3779b97f4a7c15ull : 0xcbf29ce484222325ull;
  for (int i = 0; i < n; ++i)
    h = (h ^ uint64_t(reinterpret_cast<uintptr_t>(frames[i]))) * 0x100000001b3ull;
  g_hooks.paths.push_back(h);
}

inline bool ShouldFail()
{
  return ++g_hooks.calls == g_hooks.failAt;
}

inline void* CountingMalloc(size_t size)
{
  if (g_hooks.recordPaths) RecordPath(false);
  if (ShouldFail()) return nullptr;
  void* p = std::malloc(size);
  ++g_hooks.mallocs;
  if (p) g_hooks.live.insert(p);
  return p;
}

inline void* CountingRealloc(void* ptr, size_t size)
{
  if (g_hooks.recordPaths) RecordPath(ptr != nullptr);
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

// The allocations worth failing in turn over a series of counting runs: for each call
// path not met in an earlier run, its first allocation and, when the path repeats, its
// last (a table then holds entries when the failure meets it). Failing every allocation
// of a run repeats the same error path at each repetition of a loop.
class FailurePoints {
 public:
  // 1-based allocation numbers of the run whose paths are given, in order.
  std::vector<long> Next(const std::vector<uint64_t>& paths)
  {
    std::map<uint64_t, std::pair<long, long>> seen;  // first and last number
    for (size_t i = 0; i < paths.size(); ++i) {
      if (covered_.count(paths[i])) continue;
      auto [it, fresh] = seen.try_emplace(paths[i], long(i) + 1, long(i) + 1);
      if (!fresh) it->second.second = long(i) + 1;
    }
    std::set<long> at;
    for (const auto& [path, ends] : seen) {
      covered_.insert(path);
      at.insert(ends.first);
      at.insert(ends.second);
    }
    return {at.begin(), at.end()};
  }

 private:
  std::set<uint64_t> covered_;
};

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
