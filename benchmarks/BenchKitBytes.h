// Live and peak bytes of the FE kit's allocations while a benchmark runs,
// through the kit's memory hooks (every block carries its size in front).
#pragma once

#include "vsy/vsy_Mem.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace benchbytes {

inline int64_t& Live()
{
  static int64_t n = 0;
  return n;
}

inline int64_t& Peak()
{
  static int64_t n = 0;
  return n;
}

inline void* Malloc(size_t n)
{
  auto* p = static_cast<int64_t*>(std::malloc(n + 16));
  if (!p) return nullptr;
  p[0] = int64_t(n);
  Live() += int64_t(n);
  Peak() = std::max(Peak(), Live());
  return p + 2;
}

inline void Free(void* q)
{
  if (!q) return;
  auto* p = static_cast<int64_t*>(q) - 2;
  Live() -= p[0];
  std::free(p);
}

inline void* Realloc(void* q, size_t n)
{
  if (!q) return Malloc(n);
  auto* p = static_cast<int64_t*>(q) - 2;
  const int64_t old = p[0];
  auto* r = static_cast<int64_t*>(std::realloc(p, n + 16));
  if (!r) return nullptr;
  r[0] = int64_t(n);
  Live() += int64_t(n) - old;
  Peak() = std::max(Peak(), Live());
  return r + 2;
}

// Counting from zero; blocks made before Install must not be freed while
// the hooks are in place.
inline void Install()
{
  Live() = Peak() = 0;
  vsy_MemSetFunc(Malloc, Realloc, Free);
}

inline void Remove()
{
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
}

}  // namespace benchbytes
