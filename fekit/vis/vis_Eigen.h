#pragma once
/* Eigenvalues and eigenvectors of a general real 3x3 matrix (nine doubles,
 * row by row, never modified). Values that are zero up to rounding (within
 * 1e-7 of the magnitudes they came from) are taken as exact zeros. Nothing is
 * reported through the kit; compute_complex_eigenvectors prints its two
 * warnings to standard output. */

#ifdef __cplusplus
extern "C" {
#endif

/* The roots of the characteristic cubic, slots and code as vis_RootsCubicdv
 * gives them: 3 distinct (r[0] largest, r[1] smallest, r[2] middle), 2 simple
 * r[0] and double r[1], 1 triple r[0], -3 real r[0] and the pair
 * r[1] +- i r[2], 0 none. */
int vis_MatEigenValuesdv(int complexonly, const double m[9], double r[3]);
/* A unit eigenvector of the real eigenvalue lambda by the cofactor method, its
 * pivot component positive: 1; 0 with v = (1, 0, 0) when every principal
 * minor of M - lambda I vanishes (no unique direction). */
int vis_MatEigenVectordv(const double m[9], double lambda, double v[3]);
/* For r = (real eigenvalue, real part, imaginary part of the pair): row 0 the
 * real eigenvector (unit), rows 1 and 2 the real and imaginary parts of the
 * eigenvector of r[1] + i r[2], both divided by the length of the real part
 * (which is then unit). Prints
 * "Warning: no nonzero determinant in compute_complex_eigenvectors" (rows 1
 * and 2 then (0, 1, 0) and (0, 0, 1)) or "Warning: complex eigenvectors are
 * not linearly independent!" to standard output. */
void compute_complex_eigenvectors(const double m[9], const double r[3], double v[9]);
/* The determinant of the three rows; 0 when it is within 1e-7 of
 * vis_MatMaxAbsLeaddv of the rows. */
double vis_EigenVectorsDetdv(const double v[9]);
/* The largest magnitude of the leading 2x2 block v[0][0], v[0][1], v[1][0],
 * v[1][1]. */
double vis_MatMaxAbsLeaddv(const double v[9]);

#ifdef __cplusplus
}
#endif
