/*
 * Walks a sequence once, holding the index of the open loop's first item and comparing each later
 * item with it, through one template shared by points and ids.
 */
#include "vis/vis_LoopSplit.h"

namespace {

// Same(i, j) says whether items i and j are equal; Mark(i, m) records marks.
template <typename Same, typename Mark>
void Split(int n, Same same, Mark mark, int* nloops, int* starts)
{
  // first is -1 while no loop is open. Ids 4, 5, 4, 7, 8 give starts 0 and 3 but a count of 1.
  int closed = 0, begun = 0, first = -1;
  for (int i = 0; i < n; ++i) {
    if (first < 0) {
      first = i;
      starts[begun++] = i;
      mark(i, begun);
      continue;
    }
    // Two equal neighbours at the start of a loop already close it.
    if (same(i, first)) {
      mark(i, begun);
      ++closed;
      first = -1;
      continue;
    }
    mark(i, 0);
  }
  *nloops = closed;
}

template <typename T>
void SplitPoints(int n, const T* p, int* marks, int* nloops, int* starts)
{
  Split(
      n,
      [p](int i, int j) {
        return p[3 * i] == p[3 * j] && p[3 * i + 1] == p[3 * j + 1] && p[3 * i + 2] == p[3 * j + 2];
      },
      [marks](int i, int m) { marks[i] = m; }, nloops, starts);
}

}  // namespace

extern "C" {

void vis_LoopSplitfv(int n, const float* points, int* marks, int* nloops, int* starts)
{
  SplitPoints(n, points, marks, nloops, starts);
}

void vis_LoopSplitdv(int n, const double* points, int* marks, int* nloops, int* starts)
{
  SplitPoints(n, points, marks, nloops, starts);
}

void vis_LoopSplitiv(int n, const int* ids, int* nloops, int* starts)
{
  Split(
      n, [ids](int i, int j) { return ids[i] == ids[j]; }, [](int, int) {}, nloops, starts);
}

}  // extern "C"
