/*
 * Puts several curves on one x axis. Every y column is first sized for the worst case and filled
 * with the no-value marker; then the rows are written either by a straight copy, when the curves
 * have identical x values, or by an n-way merge with one read position per curve. At the end the
 * columns are cut to the rows in use and, on request, holes between known values are interpolated.
 */
#include "KxMergeCurves.h"

#include <new>
#include <vector>

#include "KxMath.h"
#include "KxVector.h"

namespace {

constexpr float kMergeNoValue = 3.4028235e38f;

bool MergeHasValue(float y)
{
  // Written as a negation so that NaN counts as a value; positive infinity is a hole.
  return !(y > 2.99e38f);
}

bool MergeSharedX(const KxMergeCurveInputs& curves)
{
  const KxVectorArray* first = curves[0];
  const int n = first ? first->GetCount() : 0;
  // A null curve counts as empty. NaN equals nothing, so between two curves it forces the merge.
  for (int j = 1; j < curves.GetSize(); j++) {
    const KxVectorArray* curve = curves[j];
    if ((curve ? curve->GetCount() : 0) != n) return false;
    for (int k = 0; k < n; k++)
      if (!(curve->Get(k).x == first->Get(k).x)) return false;
  }
  return true;
}

void MergeFillHoles(const KxFloatArray& x, KxFloatArray& y)
{
  int last = -1;
  for (int i = 0; i < y.GetCount(); i++) {
    if (!MergeHasValue(y[i])) continue;
    // Holes before the first and after the last value stay holes. With x 0, 1, 4 and y 2, hole, 10
    // the slope is 8 / 4 = 2 and the hole becomes 4.
    if (last >= 0 && i > last + 1) {
      const float dx = x.Get(i) - x.Get(last);
      const float slope = (dx < 1e-30f && dx > -1e-30f) ? 0.0f : (y[i] - y[last]) / dx;
      for (int r = last + 1; r < i; r++) y[r] = y[last] + (x.Get(r) - x.Get(last)) * slope;
    }
    last = i;
  }
}

}  // namespace

bool KxMergeCurves(const KxMergeCurveInputs& curves, KxFloatArray& xAxis,
                   KxMergeCurveColumns& yColumns, bool interpolate)
{
  xAxis.Free();
  yColumns.RemoveAll();
  const int n = curves.GetSize();
  if (n <= 0) return false;
  long long total = 0;
  for (int j = 0; j < n; j++) total += curves[j] ? curves[j]->GetCount() : 0;
  if (total > 0x7fffffff) return false;
  const int capacity = static_cast<int>(total);
  if (capacity > 0 && !xAxis.Alloc(capacity)) return false;
  for (int j = 0; j < n; j++) {
    KxFloatArray* column = new (std::nothrow) KxFloatArray;
    if (!column) return false;
    if (yColumns.Add(column) < 0) {
      delete column;
      return false;
    }
    if (capacity > 0) {
      if (!column->Alloc(capacity, -1, true)) return false;
      column->SetRange(0, capacity, kMergeNoValue);
    }
  }
  int rows = 0;
  if (MergeSharedX(curves)) {
    const KxVectorArray* first = curves[0];
    rows = first ? first->GetCount() : 0;
    for (int k = 0; k < rows; k++) xAxis.Add(first->Get(k).x);
    for (int j = 0; j < n; j++)
      for (int k = 0; k < rows; k++) (*yColumns[j])[k] = curves[j]->Get(k).y;
  } else {
    std::vector<int> position(static_cast<size_t>(n), 0);
    for (;;) {
      float best = 1e30f;
      bool found = false;
      for (int j = 0; j < n; j++) {
        const KxVectorArray* curve = curves[j];
        if (!curve || position[size_t(j)] >= curve->GetCount()) continue;
        const float x = curve->Get(position[size_t(j)]).x;
        if (x < best) {
          best = x;
          found = true;
        }
      }
      if (!found) break;
      xAxis.Add(best);
      for (int j = 0; j < n; j++) {
        const KxVectorArray* curve = curves[j];
        int& at = position[size_t(j)];
        if (!curve || at >= curve->GetCount()) continue;
        const KxVector& point = curve->Get(at);
        if (KxFloatEqual(point.x, best)) {
          (*yColumns[j])[rows] = point.y;
          // One point per curve enters a row, so an x repeated within a curve gets a further row.
          at++;
        }
      }
      rows++;
    }
  }
  for (int j = 0; j < n; j++) {
    KxFloatArray* column = yColumns[j];
    // Curves of three and two points that share one x fill 4 rows of a capacity of 5.
    if (column->GetCount() > rows) column->Remove(rows);
    if (interpolate) MergeFillHoles(xAxis, *column);
  }
  return true;
}
