// Adaptive exact in-circle test of four points in the plane.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <cmath>

namespace vsy_pred_incircle {

using namespace vsy_pred;

using Total = vsy_pred::Total<1152>;

// Exact lift x^2 + y^2 (4 components, zeros kept).
void Lift(const vsy_Pred* p, double x, double y, double out[4])
{
  double x1, x0, y1, y0;
  Square(p, x, x1, x0);
  Square(p, y, y1, y0);
  // The largest part goes to out[3] and the smallest to out[0], the order the expansion routines
  // expect. For x 3 and y 4 the result is 0, 0, 0, 25.
  TwoTwoSum(x1, x0, y1, y0, out[3], out[2], out[1], out[0]);
}

// A first-order term of tail t: X = M t is kept for the second order.
void FirstOrder(vsy_Pred* p, Total& fin, const double M[4], double t, double f1, const double L2[4],
                double f2, const double L3[4], double f3, double X[8], int& xlen)
{
  // Adds t (M f1 + L2 f2 + L3 f3), the exact change of the determinant that is linear in t.
  // Scaling doubles a length at most, so 4 components grow to 8 and then 16, and three such
  // products fill t48.
  double l2t[8], l3t[8], t16a[16], t16b[16], t16c[16], t32a[32], t48[48];
  xlen = vsy_PredScaleExpansion(p, 4, M, t, X);
  const int alen = vsy_PredScaleExpansion(p, xlen, X, f1, t16a);
  const int l2len = vsy_PredScaleExpansion(p, 4, L2, t, l2t);
  const int blen = vsy_PredScaleExpansion(p, l2len, l2t, f2, t16b);
  const int l3len = vsy_PredScaleExpansion(p, 4, L3, t, l3t);
  const int clen = vsy_PredScaleExpansion(p, l3len, l3t, f3, t16c);
  const int len32 = vsy_PredExpansionSum(alen, t16a, blen, t16b, t32a);
  const int len48 = vsy_PredExpansionSum(clen, t16c, len32, t32a, t48);
  fin.Add(len48, t48);
}

// The second-order term X t + (K t) 2d of one tail t of a point with
// difference d: K the mixed minor of the other two points, X = M t.
void SecondOrder(vsy_Pred* p, Total& fin, const double* X, int xlen, const double* K, int klen,
                 double t, double d)
{
  // These are products of two tails: t squared from the point's own lift times the main minor, and
  // 2 d t from that lift times the part of the minor linear in the other points' tails. Doubling d
  // is exact, so 2.0 * d adds no error.
  double t16a[16], t32a[32], t48[48], P[16];
  const int alen = vsy_PredScaleExpansion(p, xlen, X, t, t16a);
  const int plen = vsy_PredScaleExpansion(p, klen, K, t, P);
  const int len32 = vsy_PredScaleExpansion(p, plen, P, 2.0 * d, t32a);
  const int len48 = vsy_PredExpansionSum(alen, t16a, len32, t32a, t48);
  fin.Add(len48, t48);
}

// The third-order term (K t) t + ((KK t) 2d + (KK t) t), KK the tail minor.
void SecondOrderTail(vsy_Pred* p, Total& fin, const double* K, int klen, const double* KK,
                     int kklen, double t, double d)
{
  // K t t and KK t 2d hold three tails and KK t t holds four. P and Q are kept apart so that each
  // is computed once; Q serves both of its products.
  double P[16], Q[8], t16a[16], t16b[16], t32a[32], t32b[32], t64[64];
  const int plen = vsy_PredScaleExpansion(p, klen, K, t, P);
  const int len32a = vsy_PredScaleExpansion(p, plen, P, t, t32a);
  const int qlen = vsy_PredScaleExpansion(p, kklen, KK, t, Q);
  const int alen = vsy_PredScaleExpansion(p, qlen, Q, 2.0 * d, t16a);
  const int blen = vsy_PredScaleExpansion(p, qlen, Q, t, t16b);
  const int len32b = vsy_PredExpansionSum(alen, t16a, blen, t16b, t32b);
  const int len64 = vsy_PredExpansionSum(len32a, t32a, len32b, t32b, t64);
  fin.Add(len64, t64);
}

// (L s) t, one of the single terms of an x tail s.
void SingleTerm(vsy_Pred* p, Total& fin, const double L[4], double s, double t)
{
  // The tails are multiplied in one after the other, since s * t as a plain double could round and
  // spoil the exact sum.
  double t8[8], t16[16];
  const int len8 = vsy_PredScaleExpansion(p, 4, L, s, t8);
  const int len16 = vsy_PredScaleExpansion(p, len8, t8, t, t16);
  fin.Add(len16, t16);
}

// One point's second order: (pxt, pyt, px, py) and (qxt, qyt, qx, qy) the
// other two points in order.
struct Minors {
  // With tails included, the minor of p and q is (px + pxt)(qy + qyt) - (qx + qxt)(py + pyt). K
  // holds its four products with one tail, KK the two with only tails; the product without tails
  // is the bc, ca or ab of the caller.
  double K[8], KK[4];
  int klen, kklen;
};

void MixedMinors(vsy_Pred* p, double pxt, double pyt, double px, double py, double qxt, double qyt,
                 double qx, double qy, Minors& m)
{
  // Without tails both parts are 0, stored as one 0.0 of length 1, because the scale and sum
  // routines read the first component unconditionally.
  if (pxt == 0.0 && pyt == 0.0 && qxt == 0.0 && qyt == 0.0) {
    m.K[0] = 0.0;
    m.KK[0] = 0.0;
    m.klen = m.kklen = 1;
    return;
  }
  double u[4], v[4];
  ProductSum(p, pxt, qy, px, qyt, u);
  ProductSum(p, qxt, -py, qx, -pyt, v);
  m.klen = vsy_PredExpansionSum(4, u, 4, v, m.K);
  ProductDiff(p, pxt, qyt, qxt, pyt, m.KK);
  // The length stays 4 even if some components are 0; scaling drops the zero results later.
  m.kklen = 4;
}

extern "C" {

double vsy_PredInCircle(vsy_Pred* p, const double pa[2], const double pb[2], const double pc[2],
                        const double pd[2])
{
  return vsy_PredInCircleFast(p, pa, pb, pc, pd);
}

double vsy_PredInCircleFast(vsy_Pred* p, const double pa[2], const double pb[2], const double pc[2],
                            const double pd[2])
{
  // Moving pd to the origin leaves a 3 by 3 determinant. For pa (1,0), pb (0,1), pc (-1,0) and pd
  // (0,0) the lifts are 1 and the minors 1, 0 and 1, so det is 2: pd is inside.
  const double adx = pa[0] - pd[0], bdx = pb[0] - pd[0], cdx = pc[0] - pd[0];
  const double ady = pa[1] - pd[1], bdy = pb[1] - pd[1], cdy = pc[1] - pd[1];
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double alift = adx * adx + ady * ady;
  const double blift = bdx * bdx + bdy * bdy;
  const double clift = cdx * cdx + cdy * cdy;
  const double det =
      alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  // The same sum with absolute values inside the minors: it measures how large the terms were
  // before they cancelled, and so scales the rounding error that det may carry.
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double errbound = p->iccerrboundA * permanent;
  // The comparisons are strict, so a det of 0 goes on to the exact stages even when the bound is 0
  // too.
  if (det > errbound || -det > errbound) return det;
  return vsy_PredInCircleAdapt(p, pa, pb, pc, pd, permanent);
}

double vsy_PredInCircleAdapt(vsy_Pred* p, const double pa[2], const double pb[2],
                             const double pc[2], const double pd[2], double permanent)
{
  // These differences must round exactly as in vsy_PredInCircleFast, because permanent was
  // computed from them. A direct caller has to pass the permanent of the same four points.
  const double adx = pa[0] - pd[0], bdx = pb[0] - pd[0], cdx = pc[0] - pd[0];
  const double ady = pa[1] - pd[1], bdy = pb[1] - pd[1], cdy = pc[1] - pd[1];

  double bc[4], ca[4], ab[4];
  ProductDiff(p, bdx, cdy, cdx, bdy, bc);
  ProductDiff(p, cdx, ady, adx, cdy, ca);
  ProductDiff(p, adx, bdy, bdx, ady, ab);
  // M dx dx + M dy dy, exactly (32 components at most).
  auto lifted = [p](const double M[4], double dx, double dy, double* out) {
    double x8[8], x16[16], y8[8], y16[16];
    const int x8len = vsy_PredScaleExpansion(p, 4, M, dx, x8);
    const int x16len = vsy_PredScaleExpansion(p, x8len, x8, dx, x16);
    const int y8len = vsy_PredScaleExpansion(p, 4, M, dy, y8);
    const int y16len = vsy_PredScaleExpansion(p, y8len, y8, dy, y16);
    return vsy_PredExpansionSum(x16len, x16, y16len, y16, out);
  };
  double adet[32], bdet[32], cdet[32], abdet[64];
  const int alen = lifted(bc, adx, ady, adet);
  const int blen = lifted(ca, bdx, bdy, bdet);
  const int clen = lifted(ab, cdx, cdy, cdet);
  const int ablen = vsy_PredExpansionSum(alen, adet, blen, bdet, abdet);
  Total fin;
  // fin now holds the exact determinant of the rounded differences. The later exact stage only
  // adds the tail terms to it, so nothing computed here is repeated.
  fin.len = vsy_PredExpansionSum(ablen, abdet, clen, cdet, fin.now);

  double det = vsy_PredEstimate(fin.len, fin.now);
  double errbound = p->iccerrboundB * permanent;
  if (det >= errbound || -det >= errbound) return det;

  // Each tail is what the subtraction lost, so difference plus tail is the true value. For 1 -
  // 2^-60 the difference rounds to 1 and the tail is -2^-60.
  const double adxtail = TwoDiffTail(pa[0], pd[0], adx);
  const double adytail = TwoDiffTail(pa[1], pd[1], ady);
  const double bdxtail = TwoDiffTail(pb[0], pd[0], bdx);
  const double bdytail = TwoDiffTail(pb[1], pd[1], bdy);
  const double cdxtail = TwoDiffTail(pc[0], pd[0], cdx);
  const double cdytail = TwoDiffTail(pc[1], pd[1], cdy);
  // With no tails the differences were exact, and so is the expansion behind det. For pa (1,0), pb
  // (0,1), pc (-1,0) and pd (0,-1) the terms are 4, -8 and 4, and the cocircular answer 0 leaves
  // here.
  if (adxtail == 0.0 && bdxtail == 0.0 && cdxtail == 0.0 && adytail == 0.0 && bdytail == 0.0 &&
      cdytail == 0.0)
    return det;

  // The second part covers the rounding of det itself, which is only an estimate of the expansion.
  errbound = p->iccerrboundC * permanent + p->resulterrbound * std::fabs(det);
  // Adds the terms linear in the tails in plain arithmetic: each lift times the change of its
  // minor, plus the change of the lift times its minor. Products of several tails are left to the
  // error bound.
  det += ((adx * adx + ady * ady) *
              ((bdx * cdytail + cdy * bdxtail) - (bdy * cdxtail + cdx * bdytail)) +
          2.0 * (adx * adxtail + ady * adytail) * (bdx * cdy - bdy * cdx)) +
         ((bdx * bdx + bdy * bdy) *
              ((cdx * adytail + ady * cdxtail) - (cdy * adxtail + adx * cdytail)) +
          2.0 * (bdx * bdxtail + bdy * bdytail) * (cdx * ady - cdy * adx)) +
         ((cdx * cdx + cdy * cdy) *
              ((adx * bdytail + bdy * adxtail) - (ady * bdxtail + bdx * adytail)) +
          2.0 * (cdx * cdxtail + cdy * cdytail) * (adx * bdy - ady * bdx));
  if (det >= errbound || -det >= errbound) return det;

  // Exact remainder: only the terms of non-zero tails.
  double aa[4] = {0}, bb[4] = {0}, cc[4] = {0};
  // A point's lift is multiplied only by tails of the other two points, so it is computed only if
  // one of those is non-zero; otherwise the zero array is not read.
  if (bdxtail != 0.0 || bdytail != 0.0 || cdxtail != 0.0 || cdytail != 0.0) Lift(p, adx, ady, aa);
  if (cdxtail != 0.0 || cdytail != 0.0 || adxtail != 0.0 || adytail != 0.0) Lift(p, bdx, bdy, bb);
  if (adxtail != 0.0 || adytail != 0.0 || bdxtail != 0.0 || bdytail != 0.0) Lift(p, cdx, cdy, cc);

  // Each array is filled only when its tail is non-zero and read below under the same test.
  double axtbc[8], aytbc[8], bxtca[8], bytca[8], cxtab[8], cytab[8];
  int axtbclen = 0, aytbclen = 0, bxtcalen = 0, bytcalen = 0, cxtablen = 0, cytablen = 0;
  // The factors are derivatives of the determinant: adx enters its own lift as 2 adx, the minor ab
  // through bdy and the minor ca through -cdy. The other five calls follow the same rule.
  if (adxtail != 0.0)
    FirstOrder(p, fin, bc, adxtail, 2.0 * adx, cc, bdy, bb, -cdy, axtbc, axtbclen);
  if (adytail != 0.0)
    FirstOrder(p, fin, bc, adytail, 2.0 * ady, bb, cdx, cc, -bdx, aytbc, aytbclen);
  if (bdxtail != 0.0)
    FirstOrder(p, fin, ca, bdxtail, 2.0 * bdx, aa, cdy, cc, -ady, bxtca, bxtcalen);
  if (bdytail != 0.0)
    FirstOrder(p, fin, ca, bdytail, 2.0 * bdy, cc, adx, aa, -cdx, bytca, bytcalen);
  if (cdxtail != 0.0)
    FirstOrder(p, fin, ab, cdxtail, 2.0 * cdx, bb, ady, aa, -bdy, cxtab, cxtablen);
  if (cdytail != 0.0)
    FirstOrder(p, fin, ab, cdytail, 2.0 * cdy, aa, bdx, bb, -adx, cytab, cytablen);

  // One object serves the three points in turn, refilled before each use.
  Minors m;
  if (adxtail != 0.0 || adytail != 0.0) {
    // The other two points go in as b, c, then c, a, then a, b. That cyclic order gives K and KK
    // the signs of bc, ca and ab.
    MixedMinors(p, bdxtail, bdytail, bdx, bdy, cdxtail, cdytail, cdx, cdy, m);
    if (adxtail != 0.0) {
      SecondOrder(p, fin, axtbc, axtbclen, m.K, m.klen, adxtail, adx);
      // A lift times the tail-only minor of the other two points is added as single products. The
      // one for cc is split over two blocks: adxtail * bdytail here, and -bdxtail * adytail under
      // the x tail of b.
      if (bdytail != 0.0) SingleTerm(p, fin, cc, adxtail, bdytail);
      if (cdytail != 0.0) SingleTerm(p, fin, bb, -adxtail, cdytail);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, adxtail, adx);
    }
    if (adytail != 0.0) {
      SecondOrder(p, fin, aytbc, aytbclen, m.K, m.klen, adytail, ady);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, adytail, ady);
    }
  }
  if (bdxtail != 0.0 || bdytail != 0.0) {
    MixedMinors(p, cdxtail, cdytail, cdx, cdy, adxtail, adytail, adx, ady, m);
    if (bdxtail != 0.0) {
      SecondOrder(p, fin, bxtca, bxtcalen, m.K, m.klen, bdxtail, bdx);
      if (cdytail != 0.0) SingleTerm(p, fin, aa, bdxtail, cdytail);
      if (adytail != 0.0) SingleTerm(p, fin, cc, -bdxtail, adytail);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, bdxtail, bdx);
    }
    if (bdytail != 0.0) {
      SecondOrder(p, fin, bytca, bytcalen, m.K, m.klen, bdytail, bdy);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, bdytail, bdy);
    }
  }
  if (cdxtail != 0.0 || cdytail != 0.0) {
    MixedMinors(p, adxtail, adytail, adx, ady, bdxtail, bdytail, bdx, bdy, m);
    if (cdxtail != 0.0) {
      SecondOrder(p, fin, cxtab, cxtablen, m.K, m.klen, cdxtail, cdx);
      if (adytail != 0.0) SingleTerm(p, fin, bb, cdxtail, adytail);
      if (bdytail != 0.0) SingleTerm(p, fin, aa, -cdxtail, bdytail);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, cdxtail, cdx);
    }
    if (cdytail != 0.0) {
      SecondOrder(p, fin, cytab, cytablen, m.K, m.klen, cdytail, cdy);
      SecondOrderTail(p, fin, m.K, m.klen, m.KK, m.kklen, cdytail, cdy);
    }
  }
  // The last component is the largest, and as the components do not overlap it outweighs the rest
  // together, so it alone gives the exact sign and an approximate size.
  return fin.now[fin.len - 1];
}

}  // extern "C"

}  // namespace vsy_pred_incircle
