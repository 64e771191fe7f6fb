// The label budget shared by every label pass of a display part. A frame shows at most
// its limit of labels, shared among its parts by their item counts; a part labels all of
// its candidates when they fit, the nearest to the eye when there are not too many to
// sort, and an even sample otherwise. Models reach millions of items, so candidate
// selection is one pass over the items plus a sort that stays within the sort limit.
#ifndef KXPARTLABELS_P_H
#define KXPARTLABELS_P_H

#include <algorithm>

#include "KxArray.h"
#include "KxPartitioner.h"
#include "KxVector.h"

class KxDrawContext;
class KxPart;

struct KxPartLabelBudget {
  int budget = 0;     // labels to draw at most
  int sortLimit = 0;  // candidates up to which the nearest are chosen
};

// The share of n items among N for the frame's two limits, in 64-bit integers so that
// no product overflows; N of 0 or less gives the limits themselves, and negative limits
// (they come from stored settings) give no labels.
KxPartLabelBudget KxPartComputeLabelBudget(long long n, long long N, int maxDraw, int maxSort);

// The frame's limits for a part's share: n of the part's items among the frame total
// chosen by the caller.
KxPartLabelBudget KxPartGetLabelBudget(const KxPart& part, long long n, long long N);

// The frustum planes and the eye point in the part's own coordinates, and the lift of
// labels toward the eye for the view's factor.
struct KxPartLabelView {
  KxPartitionerPlanes frustum;
  KxVector eye;
  KxVector lift;
};
void KxPartGetLabelView(const KxPart& part, const KxDrawContext& dc, float liftFactor,
                        KxPartLabelView* out);

// Of the candidates, the `budget` nearest to the eye by their test points, nearest first
// (equal distances in index order). False when the work arrays cannot be made.
template <class TestPoint>
bool KxPartNearestLabelItems(const KxIntArray& candidates, const KxVector& eye, int budget,
                             TestPoint testPoint, KxIntArray& out)
{
  const int c = candidates.GetCount();
  KxFloatArray distances;
  KxIntArray order;
  if (!distances.Alloc(c > 0 ? c : 1, -1, false) || !order.Alloc(c > 0 ? c : 1, -1, false))
    return false;
  for (int i = 0; i < c; i++) {
    // A point without a defined distance sorts last (NaN would break the ordering).
    const float d = testPoint(candidates[i]).SquaredDistance(eye);
    distances.Add(d == d ? d : 3.4028235e38f);
    order.Add(i);
  }
  int* first = order.GetData();
  const float* d = distances.GetData();
  std::sort(first, first + c, [d](int a, int b) { return d[a] < d[b] || (d[a] == d[b] && a < b); });
  const int taken = budget < c ? budget : c;
  if (!out.Alloc(taken > 0 ? taken : 1, -1, false)) return false;
  for (int i = 0; i < taken; i++) out.Add(candidates[order[i]]);
  return true;
}

// The items of [0, count) to label under the budget rule: passes(i) filters, the test
// point of an item decides whether it is in view and how far it is. All candidates in
// index order when they fit; above the sort limit every k-th passing item in index order
// (k = P / B + 1, P the passing items wherever they are); else the B nearest. False
// only when a work array cannot be made.
template <class Passes, class TestPoint>
bool KxPartChooseLabelItems(int count, const KxPartLabelBudget& budget, const KxPartLabelView& view,
                            Passes passes, TestPoint testPoint, KxIntArray& out)
{
  out.Free();
  if (budget.budget <= 0 || count <= 0) return true;
  KxIntArray candidates;
  if (!candidates.Alloc(count, -1, false)) return false;
  long long numPassing = 0;
  for (int i = 0; i < count; i++) {
    if (!passes(i)) continue;
    numPassing++;
    if (view.frustum.IsInside(testPoint(i))) candidates.Add(i);
  }
  const int c = candidates.GetCount();
  if (c == 0) return true;
  if (c <= budget.budget) return out.Set(candidates, c);
  if (c > budget.sortLimit) {
    const long long k = std::max<long long>(1, numPassing / budget.budget + 1);
    if (!out.Alloc(budget.budget + 1, -1, false)) return false;
    long long running = 0;
    for (int i = 0; i < count; i++) {
      if (!passes(i)) continue;
      if (running % k == 0 && !out.Add(i)) return false;
      running++;
    }
    return true;
  }
  return KxPartNearestLabelItems(candidates, view.eye, budget.budget, testPoint, out);
}

#endif
