// Exact intersection of two segments in the plane, decided by 2D
// orientation signs only.
#include "vsy/vsy_Pred.h"

namespace vsy_pred_segseg {

int SignOf(double v)
{
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

extern "C" {

void vsy_PredSegSegTest(vsy_Pred* pred, const double a[2][2], const double b[2][2], int* kind,
                        int* end, int* third, int skipcollinear)
{
  *kind = *end = *third = 0;
  const int p0 = SignOf(vsy_PredOrient2d(pred, b[0], b[1], a[0]));
  const int p1 = SignOf(vsy_PredOrient2d(pred, b[0], b[1], a[1]));
  if ((p0 > 0 && p1 > 0) || (p0 < 0 && p1 < 0)) return;
  if (p0 == 0 && p1 == 0) {
    if (skipcollinear) return;
    // r turns the second segment a quarter: a segment leaving the common
    // line at one point asks whether that point lies on the other segment.
    const double r[2] = {-(b[1][1] - b[0][1]), b[1][0] - b[0][0]};
    int k = 0, e = 0, t = 0;
    for (int i = 0; i < 2; ++i) {
      const double left[2][2] = {{a[i][0], a[i][1]}, {a[1 - i][0] + r[0], a[1 - i][1] + r[1]}};
      vsy_PredSegSegTest(pred, left, b, &k, &e, &t, 1);
      if (k > 0) {
        *kind = -1;
        return;
      }
    }
    for (int i = 0; i < 2; ++i) {
      double moved[2][2] = {{b[0][0], b[0][1]}, {b[1][0], b[1][1]}};
      moved[i][0] += r[0];
      moved[i][1] += r[1];
      vsy_PredSegSegTest(pred, a, moved, &k, &e, &t, 1);
      if (k > 0) {
        *kind = -1;
        return;
      }
    }
    return;
  }
  const int q0 = SignOf(vsy_PredOrient2d(pred, a[0], a[1], b[0]));
  const int q1 = SignOf(vsy_PredOrient2d(pred, a[0], a[1], b[1]));
  if ((q0 > 0 && q1 > 0) || (q0 < 0 && q1 < 0)) return;
  if (p0 == 0) {
    *kind = 2;
    *end = 1;
  } else if (p1 == 0) {
    *kind = 2;
    *end = 2;
  } else {
    *kind = 1;
  }
}

void vsy_PredSegSegIntersect(vsy_Pred* pred, const double first[2][2], const double second[2][2],
                             int* kind, int* end, int* third)
{
  vsy_PredSegSegTest(pred, first, second, kind, end, third, 0);
}

}  // extern "C"

}  // namespace vsy_pred_segseg
