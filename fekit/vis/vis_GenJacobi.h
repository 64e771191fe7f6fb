#pragma once
/* The generalised symmetric eigenproblem A x = lambda B x by Jacobi sweeps
 * that annihilate one off-diagonal pair of both matrices at a time. Plain
 * functions over caller storage: nothing is allocated or reported. */
#ifdef __cplusplus
extern "C" {
#endif

/* A, B and X are n x n, entry (r, c) at r + n c. The lower triangles of A and
 * B (r >= c) are the input; both are destroyed (their diagonals end as the
 * transformed diagonals). Eigenvector k is X[n k ... n k + n - 1], scaled so
 * that x^T B x = 1; eig holds the eigenvalues, unsorted; work is n doubles of
 * scratch. index[k] = k + 1 for a valid pair, 0 (eig 1e15) for one whose
 * transformed B diagonal is 0; nvalid counts the valid pairs. err 0; 1 for no
 * convergence in 50 sweeps or a negative discriminant (nvalid and index not
 * written); 2 when some pair is invalid. n <= 0 writes nothing but err 0. */
void vis_GenJacobiEigendv(int n, double* A, double* B, double* eig, double* X, double* work,
                          int* nvalid, int* index, int* err);
/* Applies T = (c1, s1, s2, c2) to the m strided pairs (x_i, y_i):
 * x' = c1 x + s1 y, y' = s2 x + c2 y. A negative increment starts
 * (m - 1) |inc| elements in and walks back; m <= 0 does nothing. */
void vis_PlaneTransformdv(int m, const double T[4], double* x, int incx, double* y, int incy);

#ifdef __cplusplus
}
#endif
