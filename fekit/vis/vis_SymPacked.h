#pragma once
/* Packed symmetric systems: an in-place L·D·Lᵀ factorisation and its solution.
 *
 * A symmetric matrix of order n is held as n(n+1)/2 doubles, the upper triangle
 * column by column: entry (r, c) with r <= c at c(c+1)/2 + r. (The same memory is
 * the lower triangle by rows.) After the factorisation the diagonal positions hold
 * the pivots D and position (r, c), r < c, holds l(c, r) of the unit lower factor.
 *
 * Plain functions: no state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Factorises a in place. err 0 on success; 1 when a pivot needed for a division is
 * not above 1e-37 in magnitude (returns at once) or when a new pivot falls below
 * 1e-12 times the diagonal entry it came from (later columns stay unfactored). A
 * failed factorisation gives no meaningful solve. n <= 0 does nothing (err 0). */
void vis_SymPackedFactordv(double* a, int n, int* err);
/* Solves with a factorised matrix, v (n values) overwritten by the solution. A
 * pivot not above 1e-37 in magnitude leaves its component undivided. */
void vis_SymPackedSolvedv(const double* a, double* v, int n);
/* x[0]·y[0] + ... + x[n-1]·y[n-1] summed in index order from 0.0; 0 for n <= 0. */
double vis_DotProductdv(const double* x, const double* y, int n);

#ifdef __cplusplus
}
#endif
