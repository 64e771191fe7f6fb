// Adaptive exact orientation of four points in space, and its self-check.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Pred_p.h"

#include <cmath>

namespace vsy_pred_orient3d {

using namespace vsy_pred;

// The cross terms of one point's x and y tails with the other two points'
// differences: the two-component forms hold the rounding error first.
int TailTerm(const vsy_Pred* p, double xtail, double ytail, double dy, double dx, double* out)
{
  // Computes xtail * dy - ytail * dx and returns its length. The shortcuts matter because tails
  // are often zero: they keep the later sums short. Two zero tails still yield one component, 0.0,
  // so that the sums never get an empty operand.
  if (xtail == 0.0) {
    if (ytail == 0.0) {
      out[0] = 0.0;
      return 1;
    }
    // The minus of the second product moves into the factor, which keeps the result exact.
    TwoProduct(p, -ytail, dx, out[1], out[0]);
    return 2;
  }
  if (ytail == 0.0) {
    TwoProduct(p, xtail, dy, out[1], out[0]);
    return 2;
  }
  ProductDiff(p, xtail, dy, ytail, dx, out);
  return 4;
}

using Total = vsy_pred::Total<192>;

// Adds the products of tail pair p with z (and with its tail when non-zero).
void AddTailProducts(vsy_Pred* pr, Total& total, double xtail, double ytail, double z, double ztail)
{
  // The product of two tails is kept as p1 + p0, without rounding, and scaled by z into four
  // components, smallest first in u. Callers negate xtail for the terms that are subtracted.
  double p1, p0, u[4];
  TwoProduct(pr, xtail, ytail, p1, p0);
  TwoOneProduct(pr, p1, p0, z, u[3], u[2], u[1], u[0]);
  total.Add(4, u);
  if (ztail != 0.0) {
    TwoOneProduct(pr, p1, p0, ztail, u[3], u[2], u[1], u[0]);
    total.Add(4, u);
  }
}

void AddScaled(vsy_Pred* pr, Total& total, int elen, const double* e, double b)
{
  // Room for e of up to 8 components, as scaling can double the length.
  double w[16];
  const int wlen = vsy_PredScaleExpansion(pr, elen, e, b, w);
  total.Add(wlen, w);
}

extern "C" {

// Passes pb before pa, so the sign is opposite to that of vsy_PredOrient3dFast for the same
// argument order. With (1,0,0), (0,1,0), (0,0,1) and the origin, Fast gives 1 and this function
// -1. Keep the swap: callers of the two functions see different signs.
double vsy_PredOrient3d(vsy_Pred* p, const double pa[3], const double pb[3], const double pc[3],
                        const double pd[3])
{
  return vsy_PredOrient3dFast(p, pb, pa, pc, pd);
}

double vsy_PredOrient3dFast(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                            const double d[3])
{
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double det = (adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy)) + cdz * (adxbdy - bdxady);
  // Returns the unchecked rounded value, whose sign can be wrong near coplanarity.
  if (p->inexact) return det;
  if (p->staticfilter && (det > p->o3dstaticfilter || det < -p->o3dstaticfilter)) return det;
  // A computed difference is zero just when the two coordinates are equal, so the points share an
  // axis-aligned plane and 0.0 is exact. Without this exit permanent would be 0 too, the strict
  // test below would fail, and the Adapt stage would run merely to return 0.
  if (p->axiscoplanar && det == 0.0 &&
      ((adx == 0.0 && bdx == 0.0 && cdx == 0.0) || (ady == 0.0 && bdy == 0.0 && cdy == 0.0) ||
       (adz == 0.0 && bdz == 0.0 && cdz == 0.0)))
    return 0.0;
  // The terms of det with their magnitudes added, so cancellation cannot hide the size of the
  // rounding error.
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
  const double errbound = p->o3derrboundA * permanent;
  if (det > errbound || -det > errbound) return det;
  return vsy_PredOrient3dAdapt(p, a, b, c, d, permanent);
}

// Refines in steps and stops as soon as the sign is certain. It expects the argument order of
// vsy_PredOrient3dFast and the permanent computed there.
double vsy_PredOrient3dAdapt(vsy_Pred* p, const double a[3], const double b[3], const double c[3],
                             const double d[3], double permanent)
{
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];

  double bc[4], ca[4], ab[4];
  ProductDiff(p, bdx, cdy, cdx, bdy, bc);
  ProductDiff(p, cdx, ady, adx, cdy, ca);
  ProductDiff(p, adx, bdy, bdx, ady, ab);
  double adet[8], bdet[8], cdet[8], abdet[16];
  const int alen = vsy_PredScaleExpansion(p, 4, bc, adz, adet);
  const int blen = vsy_PredScaleExpansion(p, 4, ca, bdz, bdet);
  const int clen = vsy_PredScaleExpansion(p, 4, ab, cdz, cdet);
  const int ablen = vsy_PredExpansionSum(alen, adet, blen, bdet, abdet);
  Total total;
  // Total<192> just holds the worst case: 24 components here, 3 * 16 for the scaled tail sums, 3 *
  // 8 for the z tails with the minors, 6 * 8 for the products of two tails, and 3 * 16 for the
  // last group, in all 192. A further term would need a larger size.
  total.len = vsy_PredExpansionSum(ablen, abdet, clen, cdet, total.now);

  double det = vsy_PredEstimate(total.len, total.now);
  double errbound = p->o3derrboundB * permanent;
  // The >= lets a zero determinant with a zero bound finish here.
  if (det >= errbound || -det >= errbound) return det;

  const double adxtail = TwoDiffTail(a[0], d[0], adx);
  const double bdxtail = TwoDiffTail(b[0], d[0], bdx);
  const double cdxtail = TwoDiffTail(c[0], d[0], cdx);
  const double adytail = TwoDiffTail(a[1], d[1], ady);
  const double bdytail = TwoDiffTail(b[1], d[1], bdy);
  const double cdytail = TwoDiffTail(c[1], d[1], cdy);
  const double adztail = TwoDiffTail(a[2], d[2], adz);
  const double bdztail = TwoDiffTail(b[2], d[2], bdz);
  const double cdztail = TwoDiffTail(c[2], d[2], cdz);
  if (adxtail == 0.0 && bdxtail == 0.0 && cdxtail == 0.0 && adytail == 0.0 && bdytail == 0.0 &&
      cdytail == 0.0 && adztail == 0.0 && bdztail == 0.0 && cdztail == 0.0)
    return det;

  errbound = p->o3derrboundC * permanent + p->resulterrbound * std::fabs(det);
  // First-order correction: for each point, z times the change of its minor, plus the z tail times
  // the minor itself.
  det += ((adz * ((bdx * cdytail + cdy * bdxtail) - (bdy * cdxtail + cdx * bdytail)) +
           adztail * (bdx * cdy - bdy * cdx)) +
          (bdz * ((cdx * adytail + ady * cdxtail) - (cdy * adxtail + adx * cdytail)) +
           bdztail * (cdx * ady - cdy * adx))) +
         (cdz * ((adx * bdytail + bdy * adxtail) - (ady * bdxtail + bdx * adytail)) +
          cdztail * (adx * bdy - ady * bdx));
  if (det >= errbound || -det >= errbound) return det;

  // Exact stage.
  double at_b[4], at_c[4], bt_c[4], bt_a[4], ct_a[4], ct_b[4];
  // Tail terms are named by the point whose tails they take and the point whose differences they
  // use. The calls for at_c, bt_a and ct_b swap x and y, which reverses the sign: at_c is adytail
  // * cdx - adxtail * cdy.
  const int at_blen = TailTerm(p, adxtail, adytail, bdy, bdx, at_b);
  const int at_clen = TailTerm(p, adytail, adxtail, cdx, cdy, at_c);
  const int bt_clen = TailTerm(p, bdxtail, bdytail, cdy, cdx, bt_c);
  const int bt_alen = TailTerm(p, bdytail, bdxtail, adx, ady, bt_a);
  const int ct_alen = TailTerm(p, cdxtail, cdytail, ady, adx, ct_a);
  const int ct_blen = TailTerm(p, cdytail, cdxtail, bdx, bdy, ct_b);

  double bct[8], cat[8], abt[8];
  // bct holds the one-tail part of the b, c minor and so belongs to adz; cat goes with bdz and abt
  // with cdz.
  const int bctlen = vsy_PredExpansionSum(bt_clen, bt_c, ct_blen, ct_b, bct);
  AddScaled(p, total, bctlen, bct, adz);
  const int catlen = vsy_PredExpansionSum(ct_alen, ct_a, at_clen, at_c, cat);
  AddScaled(p, total, catlen, cat, bdz);
  const int abtlen = vsy_PredExpansionSum(at_blen, at_b, bt_alen, bt_a, abt);
  AddScaled(p, total, abtlen, abt, cdz);

  if (adztail != 0.0) AddScaled(p, total, 4, bc, adztail);
  if (bdztail != 0.0) AddScaled(p, total, 4, ca, bdztail);
  if (cdztail != 0.0) AddScaled(p, total, 4, ab, cdztail);

  // Products of an x tail with a y tail. The signs follow the minors: adxtail * bdytail is
  // positive in ab, adxtail * cdytail negative in ca. A zero tail skips the whole product, its z
  // tail part included.
  if (adxtail != 0.0) {
    if (bdytail != 0.0) AddTailProducts(p, total, adxtail, bdytail, cdz, cdztail);
    if (cdytail != 0.0) AddTailProducts(p, total, -adxtail, cdytail, bdz, bdztail);
  }
  if (bdxtail != 0.0) {
    if (cdytail != 0.0) AddTailProducts(p, total, bdxtail, cdytail, adz, adztail);
    if (adytail != 0.0) AddTailProducts(p, total, -bdxtail, adytail, cdz, cdztail);
  }
  if (cdxtail != 0.0) {
    if (adytail != 0.0) AddTailProducts(p, total, cdxtail, adytail, bdz, bdztail);
    if (bdytail != 0.0) AddTailProducts(p, total, -cdxtail, bdytail, adz, adztail);
  }

  // Last group, the one-tail minors times the z tails. bct, cat and abt must still be unchanged
  // from above.
  if (adztail != 0.0) AddScaled(p, total, bctlen, bct, adztail);
  if (bdztail != 0.0) AddScaled(p, total, catlen, cat, bdztail);
  if (cdztail != 0.0) AddScaled(p, total, abtlen, abt, cdztail);

  // Largest component, which has the sign of the exact sum.
  return total.now[total.len - 1];
}

// Checks that the adaptive stages work in the present build and floating-point mode. C and D share
// x and z, so the determinant shrinks to a small difference of products, where plain evaluation
// loses digits.
double vsy_PredCheckOrient3d(vsy_Pred* p, int* ok)
{
  // Nearly coplanar points with exact differences, where the plain
  // evaluation gives -3.469446951953614e-17.
  static const double A[3] = {10.947052015272465, -9.7613225419816, 0.9133413545142655};
  static const double B[3] = {10.6188717909301, -8.52085042299649, 0.9219350561294528};
  static const double C[3] = {9.621947686113245, -9.498798156989324, 0.9480404325486188};
  static const double D[3] = {9.621947686113245, -8.582749204789621, 0.9480404325486188};
  *ok = 0;
  const double r = vsy_PredOrient3d(p, A, B, C, D);
  // Compares for equality on purpose: the last bits tell the refined result from the plain one. r
  // is returned either way, so a caller can report the value that failed.
  if (r == -3.9532839949467535e-17) *ok = 1;
  return r;
}

}  // extern "C"

}  // namespace vsy_pred_orient3d
