// Adaptive exact orientation of three points in the plane.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <cmath>

namespace vsy_pred_orient2d {

using namespace vsy_pred;

extern "C" {

// Positive when pa, pb, pc turn counterclockwise: (1,0), (0,1), (0,0) gives 1.
double vsy_PredOrient2d(vsy_Pred* p, const double pa[2], const double pb[2], const double pc[2])
{
  return vsy_PredOrient2dFast(p, pa, pb, pc);
}

double vsy_PredOrient2dFast(vsy_Pred* p, const double pa[2], const double pb[2], const double pc[2])
{
  const double detleft = (pa[0] - pc[0]) * (pb[1] - pc[1]);
  const double detright = (pa[1] - pc[1]) * (pb[0] - pc[0]);
  const double det = detleft - detright;
  double detsum;
  // Products of opposite signs (or a zero) cannot cancel: det is exact in sign.
  if (detleft > 0.0) {
    if (detright <= 0.0) return det;
    detsum = detleft + detright;
  } else if (detleft < 0.0) {
    if (detright >= 0.0) return det;
    // Sum of the magnitudes: products -6 and -5 give det -1 and detsum 11.
    detsum = -detleft - detright;
  } else {
    return det;
  }
  // Both products have the same sign here, so det may be mostly rounding error; the bound grows
  // with detsum.
  const double errbound = p->ccwerrboundA * detsum;
  if (det >= errbound || -det >= errbound) return det;
  return vsy_PredOrient2dAdapt(p, pa, pb, pc, detsum);
}

double vsy_PredOrient2dAdapt(vsy_Pred* p, const double pa[2], const double pb[2],
                             const double pc[2], double detsum)
{
  const double acx = pa[0] - pc[0];
  const double bcx = pb[0] - pc[0];
  const double acy = pa[1] - pc[1];
  const double bcy = pb[1] - pc[1];

  double B[4];
  // Exact determinant of the rounded differences.
  ProductDiff(p, acx, bcy, acy, bcx, B);
  double det = vsy_PredEstimate(4, B);
  double errbound = p->ccwerrboundB * detsum;
  if (det >= errbound || -det >= errbound) return det;

  const double acxtail = TwoDiffTail(pa[0], pc[0], acx);
  const double bcxtail = TwoDiffTail(pb[0], pc[0], bcx);
  const double acytail = TwoDiffTail(pa[1], pc[1], acy);
  const double bcytail = TwoDiffTail(pb[1], pc[1], bcy);
  // Without tails the differences were exact, and B is the true determinant.
  if (acxtail == 0.0 && acytail == 0.0 && bcxtail == 0.0 && bcytail == 0.0) return det;

  errbound = p->ccwerrboundC * detsum + p->resulterrbound * std::fabs(det);
  // Adds the terms with one tail; products of two tails are left to the exact sums below.
  det += (acx * bcytail + bcy * acxtail) - (acy * bcxtail + bcx * acytail);
  if (det >= errbound || -det >= errbound) return det;

  // (acx + acxtail) * (bcy + bcytail) and its counterpart expand into four product pairs. B holds
  // the first, and the others join it in turn: 4, 8, 12, 16 components.
  double u[4], C1[8], C2[12], D[16];
  ProductDiff(p, acxtail, bcy, acytail, bcx, u);
  const int c1len = vsy_PredExpansionSum(4, B, 4, u, C1);
  ProductDiff(p, acx, bcytail, acy, bcxtail, u);
  const int c2len = vsy_PredExpansionSum(c1len, C1, 4, u, C2);
  ProductDiff(p, acxtail, bcytail, acytail, bcxtail, u);
  const int dlen = vsy_PredExpansionSum(c2len, C2, 4, u, D);
  // The largest component comes last and decides the sign.
  return D[dlen - 1];
}

}  // extern "C"

}  // namespace vsy_pred_orient2d
