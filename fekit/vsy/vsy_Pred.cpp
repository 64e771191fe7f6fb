// The predicates object and the expansion arithmetic the exact stages use.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Pred_p.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>

namespace vsy_pred_object {

using namespace vsy_pred;

// The merge rule of the sum: the component of smaller magnitude; of two
// equal magnitudes e's when fnow is not positive.
inline bool TakeE(double enow, double fnow)
{
  // With e 1 and f 3 both tests hold and e is taken; with e 1 and f -3 both fail and e is taken
  // again; with e 3 and f 1 they differ, so f goes first.
  return (fnow > enow) == (fnow > -enow);
}

extern "C" {

vsy_Pred* vsy_PredBegin(void)
{
  auto* p = static_cast<vsy_Pred*>(vsy_Malloc(sizeof(vsy_Pred)));
  vsy_PredConstruct(p);
  return p;
}

void vsy_PredConstruct(vsy_Pred* p)
{
  if (!p) {
    vsy_ErrorReport("Pred", SYS_ERROR_MEMORY, "Creation Failure");
    return;
  }
  // vsy_PredInit leaves the error code, the axis switch and the push count alone, so they need
  // their values before it runs; the pop after it tests the count.
  p->ierr = 0;
  p->inexact = 0;
  p->staticfilter = 0;
  p->axiscoplanar = 0;
  p->epsilon = 1.0;
  p->splitter = 1.0;
  p->pushes = 0;
  vsy_PredPushFPU(p);
  vsy_PredInit(p, 0, 1, 0.0, 0.0, 0.0);
  vsy_PredPopFPU(p);
}

void vsy_PredDestruct(vsy_Pred* p)
{
  p->ierr = 0;
}

void vsy_PredEnd(vsy_Pred* p)
{
  if (!p) return;
  vsy_PredDestruct(p);
  vsy_Free(p);
}

int vsy_PredError(vsy_Pred* p)
{
  return static_cast<int>(vsy_record::takeError(p));
}

void vsy_PredPushFPU(vsy_Pred* p)
{
  ++p->pushes;
}

void vsy_PredPopFPU(vsy_Pred* p)
{
  if (p->pushes == 0)
    return vsy_record::report(p, "vsy_PredPopFPU", SYS_ERROR_OPERATION, "FPU not pushed");
  --p->pushes;
}

void vsy_PredInit(vsy_Pred* p, int inexact, int nofilter, double xmax, double ymax, double zmax)
{
  vsy_PredInitVerbose(p, 0, inexact, nofilter, xmax, ymax, zmax);
}

void vsy_PredInitVerbose(vsy_Pred* p, int verbose, int inexact, int nofilter, double xmax,
                         double ymax, double zmax)
{
  if (verbose) {
    std::fputs("  Initializing robust predicates.\n", stdout);
    std::fflush(stdout);
  }
  // The machine's epsilon and splitter found by halving: the loop ends when
  // 1 + epsilon rounds to 1 (or stops changing, under extended precision).
  double epsilon = 1.0, splitter = 1.0, check = 1.0, lastcheck;
  // The splitter doubles on passes 1, 3, 5 and so on. With 53-bit doubles the loop runs 53 passes,
  // so epsilon ends at 2^-53 and the splitter, doubled 27 times, at 2^27 + 1 = 134217729 after the
  // final addition.
  bool every_other = true;
  do {
    lastcheck = check;
    epsilon *= 0.5;
    if (every_other) splitter *= 2.0;
    every_other = !every_other;
    check = 1.0 + epsilon;
  } while (check != 1.0 && check != lastcheck);
  splitter += 1.0;
  const double e = epsilon;
  p->epsilon = e;
  p->splitter = splitter;
  // In the in-circle test, bound A judges the plain determinant, B the exact determinant of the
  // rounded differences and C the value corrected for their rounding errors.
  p->resulterrbound = (3.0 + 8.0 * e) * e;
  p->ccwerrboundA = (3.0 + 16.0 * e) * e;
  p->ccwerrboundB = (2.0 + 12.0 * e) * e;
  p->ccwerrboundC = (9.0 + 64.0 * e) * e * e;
  p->o3derrboundA = (7.0 + 56.0 * e) * e;
  p->o3derrboundB = (3.0 + 28.0 * e) * e;
  p->o3derrboundC = (26.0 + 288.0 * e) * e * e;
  p->iccerrboundA = (10.0 + 96.0 * e) * e;
  p->iccerrboundB = (4.0 + 48.0 * e) * e;
  p->iccerrboundC = (44.0 + 576.0 * e) * e * e;
  p->isperrboundA = (16.0 + 224.0 * e) * e;
  p->isperrboundB = (5.0 + 72.0 * e) * e;
  p->isperrboundC = (71.0 + 1408.0 * e) * e * e;
  p->inexact = inexact;
  p->staticfilter = nofilter == 0 ? 1 : 0;
  // Ascending extents; strict comparisons, so a NaN moves nothing.
  auto exchange = [](double& a, double& b) {
    const double t = a;
    a = b;
    b = t;
  };
  // Extents 3, 1, 2 become 2, 1, 3 and then 1, 2, 3. Where ymax exceeds zmax after the first
  // exchange, swapping these two already completes the order, hence the else.
  if (xmax > zmax) exchange(xmax, zmax);
  if (ymax > zmax)
    exchange(ymax, zmax);
  else if (xmax > ymax)
    exchange(xmax, ymax);
  p->o3dstaticfilter = 5.1107127829973299e-15 * xmax * ymax * zmax;
  p->ispstaticfilter = 1.2466136531027298e-13 * xmax * ymax * zmax * (zmax * zmax);
}

void vsy_PredSetAxisCoplanar(vsy_Pred* p, int flag)
{
  p->axiscoplanar = flag;
}

// Merges both inputs by magnitude into the running sum Q; each rounding error that drops out
// becomes a finished component and Q itself comes last. Both lengths must be at least 1, as the
// first components are read untested.
int vsy_PredExpansionSum(int elen, const double* e, int flen, const double* f, double* h)
{
  double Q, hh;
  double enow = e[0], fnow = f[0];
  int eindex = 0, findex = 0, hindex = 0;
  auto takeE = [&]() {
    const double t = enow;
    if (++eindex < elen) enow = e[eindex];
    return t;
  };
  auto takeF = [&]() {
    const double t = fnow;
    if (++findex < flen) fnow = f[findex];
    return t;
  };
  Q = TakeE(enow, fnow) ? takeE() : takeF();
  if (eindex < elen && findex < flen) {
    const double next = TakeE(enow, fnow) ? takeE() : takeF();
    // The merge order makes next at least as large in magnitude as Q, which the shorter FastTwoSum
    // needs; the later sums have no such guarantee and use TwoSum.
    FastTwoSum(next, Q, Q, hh);
    if (hh != 0.0) h[hindex++] = hh;
    while (eindex < elen && findex < flen) {
      const double t = TakeE(enow, fnow) ? takeE() : takeF();
      TwoSum(Q, t, Q, hh);
      if (hh != 0.0) h[hindex++] = hh;
    }
  }
  while (eindex < elen) {
    TwoSum(Q, takeE(), Q, hh);
    if (hh != 0.0) h[hindex++] = hh;
  }
  while (findex < flen) {
    TwoSum(Q, takeF(), Q, hh);
    if (hh != 0.0) h[hindex++] = hh;
  }
  if (Q != 0.0 || hindex == 0) h[hindex++] = Q;
  return hindex;
}

int vsy_PredScaleExpansion(vsy_Pred* p, int elen, const double* e, double b, double* h)
{
  // b is split once and its halves serve every product. The first component of e leaves at most
  // one error, each later one at most two, and Q closes the list, which gives the limit of 2 elen.
  double bhi, blo, Q, hh, p1, p0, s;
  Split(p, b, bhi, blo);
  int hindex = 0;
  TwoProductPresplit(p, e[0], b, bhi, blo, Q, hh);
  if (hh != 0.0) h[hindex++] = hh;
  for (int i = 1; i < elen; ++i) {
    TwoProductPresplit(p, e[i], b, bhi, blo, p1, p0);
    TwoSum(Q, p0, s, hh);
    if (hh != 0.0) h[hindex++] = hh;
    FastTwoSum(p1, s, Q, hh);
    if (hh != 0.0) h[hindex++] = hh;
  }
  if (Q != 0.0 || hindex == 0) h[hindex++] = Q;
  return hindex;
}

double vsy_PredEstimate(int elen, const double* e)
{
  double q = e[0];
  // Starting with the smallest components lets them add up before the large ones absorb them.
  for (int i = 1; i < elen; ++i) q += e[i];
  return q;
}

}  // extern "C"

}  // namespace vsy_pred_object
