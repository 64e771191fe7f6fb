#pragma once
// One loop over 0..count - 1 cut into ranges, for the library's large plain passes.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "KxAPISwitches.h"

// Runs body(first, last) over 0..count - 1 in ranges of at least `grain`: on TBB's workers
// when the library uses them, else in one call. Isolated: a thread waiting here must not
// pick up an outer task that could ask for the same data again while the caller holds a
// lock on it.
template <class Body>
void KxParallelRanges(int count, int grain, const Body& body)
{
  if (count <= 0) return;
  if (KxAPIGetUseTBB() && count > grain) {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(
          tbb::blocked_range<int>(0, count, grain),
          [&](const tbb::blocked_range<int>& r) { body(r.begin(), r.end()); },
          tbb::auto_partitioner());
    });
  } else {
    body(0, count);
  }
}
