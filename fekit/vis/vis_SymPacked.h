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

/* Adds b q_i^T A q_k into entry (k, i), i <= k, of the m x m matrix P packed as
 * its lower triangle by rows ((1,1), (2,1), (2,2), ...: m(m+1)/2 doubles),
 * for the m vectors q of n values stored one after another in Q and the n x n
 * matrix A (row by row); for a symmetric A this is the lower triangle of
 * b Q A Q^T. P is added to, not overwritten. The scaled copy of A is held in
 * fixed storage of order 18: n > 18 leaves P unchanged, as do n <= 0 and
 * m <= 0. */
void vis_TripleProductPackdv(double* P, const double* Q, const double* A, int n, int m, double b);

#ifdef __cplusplus
}
#endif
