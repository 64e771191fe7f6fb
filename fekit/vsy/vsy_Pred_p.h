#pragma once
/* Kit-internal: the vsy_Pred record and the error-free transformations every
 * predicate builds its exact stages from. Each primitive is a fixed sequence
 * of rounded double operations whose order is part of its correctness: the
 * files that include this header are compiled without contraction into fused
 * multiply-adds, and nothing here may be reordered. */

#include "vsy/vsy_Pred.h"

struct vsy_Pred {
  unsigned ierr;
  int pushes;
  double splitter;
  double epsilon;
  double resulterrbound;
  double ccwerrboundA, ccwerrboundB, ccwerrboundC;
  double o3derrboundA, o3derrboundB, o3derrboundC;
  double iccerrboundA, iccerrboundB, iccerrboundC;
  double isperrboundA, isperrboundB, isperrboundC;
  double o3dstaticfilter;
  double ispstaticfilter;
  int inexact;
  int staticfilter;
  int axiscoplanar;
};

namespace vsy_pred {

/* (x, y): x the rounded a + b, y its error; needs |a| >= |b|. */
inline void FastTwoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  const double v = x - a;
  y = b - v;
}

inline void TwoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  const double v = x - a;
  const double w = x - v;
  y = (a - w) + (b - v);
}

/* The error of x = a - b, x already rounded. */
inline double TwoDiffTail(double a, double b, double x)
{
  const double v = a - x;
  const double w = x + v;
  return (a - w) + (v - b);
}

inline void TwoDiff(double a, double b, double& x, double& y)
{
  x = a - b;
  y = TwoDiffTail(a, b, x);
}

inline void Split(const vsy_Pred* p, double a, double& hi, double& lo)
{
  const double c = p->splitter * a;
  const double g = c - a;
  hi = c - g;
  lo = a - hi;
}

/* As TwoProduct, with b already split. */
inline void TwoProductPresplit(const vsy_Pred* p, double a, double b, double bhi, double blo,
                               double& x, double& y)
{
  x = a * b;
  double ahi, alo;
  Split(p, a, ahi, alo);
  const double r1 = x - ahi * bhi;
  const double r2 = r1 - alo * bhi;
  const double r3 = r2 - ahi * blo;
  y = alo * blo - r3;
}

inline void TwoProduct(const vsy_Pred* p, double a, double b, double& x, double& y)
{
  double bhi, blo;
  Split(p, b, bhi, blo);
  TwoProductPresplit(p, a, b, bhi, blo, x, y);
}

inline void TwoOneDiff(double a1, double a0, double b, double& x2, double& x1, double& x0)
{
  double i;
  TwoDiff(a0, b, i, x0);
  TwoSum(a1, i, x2, x1);
}

/* (a1 + a0) - (b1 + b0) as four components; stored smallest first by the
 * array form below. */
inline void TwoTwoDiff(double a1, double a0, double b1, double b0, double& x3, double& x2,
                       double& x1, double& x0)
{
  double j, z;
  TwoOneDiff(a1, a0, b0, j, z, x0);
  TwoOneDiff(j, z, b1, x3, x2, x1);
}

/* out[0..3], smallest first, = a.b - c.d exactly. */
inline void ProductDiff(const vsy_Pred* p, double a, double b, double c, double d, double out[4])
{
  double l1, l0, r1, r0;
  TwoProduct(p, a, b, l1, l0);
  TwoProduct(p, c, d, r1, r0);
  TwoTwoDiff(l1, l0, r1, r0, out[3], out[2], out[1], out[0]);
}

inline void TwoOneProduct(const vsy_Pred* p, double a1, double a0, double b, double& x3, double& x2,
                          double& x1, double& x0)
{
  double bhi, blo, i, j, z, k;
  Split(p, b, bhi, blo);
  TwoProductPresplit(p, a0, b, bhi, blo, i, x0);
  TwoProductPresplit(p, a1, b, bhi, blo, j, z);
  TwoSum(i, z, k, x1);
  FastTwoSum(j, k, x3, x2);
}

inline void Square(const vsy_Pred* p, double a, double& x, double& y)
{
  x = a * a;
  double ahi, alo;
  Split(p, a, ahi, alo);
  const double r1 = x - ahi * ahi;
  const double r3 = r1 - (ahi + ahi) * alo;
  y = alo * alo - r3;
}

inline void TwoOneSum(double a1, double a0, double b, double& x2, double& x1, double& x0)
{
  double i;
  TwoSum(a0, b, i, x0);
  TwoSum(a1, i, x2, x1);
}

inline void TwoTwoSum(double a1, double a0, double b1, double b0, double& x3, double& x2,
                      double& x1, double& x0)
{
  double j, z;
  TwoOneSum(a1, a0, b0, j, z, x0);
  TwoOneSum(j, z, b1, x3, x2, x1);
}

/* out[0..3], smallest first, = a.b + c.d exactly. */
inline void ProductSum(const vsy_Pred* p, double a, double b, double c, double d, double out[4])
{
  double l1, l0, r1, r0;
  TwoProduct(p, a, b, l1, l0);
  TwoProduct(p, c, d, r1, r0);
  TwoTwoSum(l1, l0, r1, r0, out[3], out[2], out[1], out[0]);
}

/* K = M3 z3 + (M1 z1 + M2 z2), exactly (24 components at most). */
int Cofactor(vsy_Pred* p, const double* m1, int l1, double z1, const double* m2, int l2, double z2,
             const double* m3, int l3, double z3, double* k);

/* The five exact four-point minors bcde, cdea, deab, eabc, abcd of the raw
 * coordinates of pts[0..4] (96 components at most), shared by the exact
 * in-sphere and lifted orientation stages. */
void QuadMinors(vsy_Pred* p, const double* const pts[5], double q[5][96], int qlen[5]);

/* The running total of an exact stage: two arrays of N components that
 * exchange roles after every addition. */
template <int N>
struct Total {
  double a[N], b[N];
  double* now = a;
  double* other = b;
  int len = 0;
  void Add(int xlen, const double* x)
  {
    len = vsy_PredExpansionSum(len, now, xlen, x, other);
    double* t = now;
    now = other;
    other = t;
  }
};

}  // namespace vsy_pred
