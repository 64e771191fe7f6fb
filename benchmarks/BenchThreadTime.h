// Thread CPU time for the benchmarks that keep the fastest of their iterations: it leaves out
// the time other programs take from the benchmark's core on a shared machine.
#pragma once

#include <ctime>

namespace benchtime {

inline double Now()
{
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// Keeps the fastest of the iterations in `best` (0 before the first).
inline void Keep(double* best, double t0)
{
  const double t = Now() - t0;
  if (*best == 0 || t < *best) *best = t;
}

}  // namespace benchtime
