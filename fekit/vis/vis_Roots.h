#pragma once
/* Closed-form roots of cubic, quadratic and linear equations in double
 * precision. A computed sum or difference s of terms t1, t2, ... counts as 0
 * when |s| <= 1e-7 (|t1| + |t2| + ...), so that roots that are zero up to
 * rounding come out as exact zeros and repeated roots are recognised. Plain
 * functions: nothing is reported; the codes are the only signals.
 *
 * Codes and slots:
 *   cubic      3  distinct real roots: r1 largest, r2 smallest, r3 middle
 *              2  simple root r1, double root r2, r3 = 0
 *              1  triple root r1, r2 = r3 = 0
 *             -3  real root r1 and the pair r2 +- i r3 (r3 >= 0)
 *              0  nothing delivered (complex-only mode without a pair, or a
 *                 discriminant that is not a number), all slots 0
 *   quadratic  2  r1 = (-b + sqrt D) / 2a, r2 = (-b - sqrt D) / 2a
 *              1  double root r1 = r2 = -b / 2a
 *             -2  pair r1 +- i r2, r2 = sqrt(-D) / 2a (negative for a < 0)
 *              0  a discriminant that is not a number, slots untouched
 *   linear     1  r = -b / a;  0 no solution (r untouched);  -1 every x (r = 0)
 * A zero leading coefficient falls back to the next lower degree and returns
 * its code; the cubic clears its three slots first.
 *
 * The chopped terms decide which roots count as equal; roots found distinct
 * are computed from the unchopped terms and improved by Newton steps on the
 * cubic. Accuracy: for roots at least 1e-2 of the largest apart and within
 * three decades of each other, every root within 1e-12 of the largest (5e-13
 * worst over 4,000 random cubics at scales 1e-30 to 1e30). */

#ifdef __cplusplus
extern "C" {
#endif

int vis_RootsCubicdv(double a, double b, double c, double d, int complexonly, double* r1,
                     double* r2, double* r3);
int vis_RootsQuadraticdv(double a, double b, double c, double* r1, double* r2);
int vis_RootsLineardv(double a, double b, double* r);
/* The real cube root; 0 for 0 and for a NaN. */
double vis_CubeRootdv(double x);

#ifdef __cplusplus
}
#endif
