#pragma once
/* Dense linear systems of doubles, solved and inverted in place, and the
 * single-precision tridiagonal solver. Plain functions over caller storage:
 * nothing is allocated or reported; result codes are the only signals.
 *
 * Storage: vis_LUDecompdv and vis_LUSolvedv read a(i, j), 1-based, at
 * (i - 1) + n (j - 1) (column by column); vis_MatInversedv works column by
 * column too; vis_MatInvSweepdv and vis_MatCondensedv row by row. The inverse
 * of the transpose is the transpose of the inverse, so the inverting routines
 * give the inverse in whichever order the caller stores; only the pivot
 * search depends on it. */
#ifdef __cplusplus
extern "C" {
#endif

/* LU factorisation with implicitly scaled partial pivoting (unit lower factor
 * below the diagonal, upper factor on and above it, of the row-exchanged
 * matrix). indx[j - 1] is the 1-based row exchanged with row j at step j, d
 * the parity (+1 or -1) of the exchanges, vv n doubles of row scales. ierr 1
 * for a row of zeros (a untouched) or a pivot of magnitude at most 1e-12 (a
 * part-factored); 0 otherwise. Among equal scaled pivot candidates the last
 * row wins. */
void vis_LUDecompdv(double* a, int n, int* indx, double* d, double* vv, int* ierr);
/* Solves the factored system for b in place; leading zeros of the permuted
 * right-hand side are skipped. Divides without testing. */
void vis_LUSolvedv(const double* a, int n, const int* indx, double* b);
/* Inverts m (row by row) in place by pivot sweeps without exchanges. flag
 * keeps the last condition met: 1 for a pivot within 1e-10 of the largest
 * diagonal magnitude as passed in, -1 for a negative pivot, 2 for an exactly
 * zero pivot (the sweep stops there, m part-swept); 0 when none is met. */
void vis_MatInvSweepdv(double* m, int n, int* flag);
/* Eliminates the 0-based variable p from m (row by row): m[r][k] -=
 * m[r][p] m[p][k] / m[p][p] off row and column p (nothing for a zero pivot),
 * then row and column p are cleared and m[p][p] = 1. */
void vis_MatCondensedv(double* m, int p, int n);
/* Inverts a in place by LU factorisation with partial pivoting, for orders up
 * to 256: status 0, 1 for an exactly zero pivot (a part-factored) or n < 1 (a
 * untouched), 3 for n > 256 (a untouched). */
void vis_MatInversedv(double* a, int n, int* status);
/* Solves the tridiagonal system of n rows (sub-diagonal, diagonal,
 * super-diagonal, right-hand side) into x without pivoting; the rows are
 * overwritten. n <= 0 writes nothing. */
void vis_TriDiagSolve(float (*rows)[4], int n, float* x);
/* y = S x for the packed symmetric matrix S of order n (upper triangle column
 * by column). */
void vis_SymPackMulVecdv(const double* s, const double* x, int n, double* y);

#ifdef __cplusplus
}
#endif
