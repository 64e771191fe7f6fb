// Counts the FE kit's allocations while a benchmark runs and reports them as the
// counter "allocations", which the kernels' benchmarks expect to stay 0.
#pragma once

#include "vsy/vsy_Mem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchallocs {

inline long& Count()
{
  static long n = 0;
  return n;
}

inline void* Malloc(size_t size)
{
  ++Count();
  return std::malloc(size);
}

inline void* Realloc(void* ptr, size_t size)
{
  ++Count();
  return std::realloc(ptr, size);
}

// Installs the counting hooks for its scope.
class Scope {
 public:
  explicit Scope(benchmark::State& state) : m_state(state)
  {
    Count() = 0;
    vsy_MemSetFunc(Malloc, Realloc, std::free);
  }
  ~Scope()
  {
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    m_state.counters["allocations"] = double(Count());
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  benchmark::State& m_state;
};

}  // namespace benchallocs
