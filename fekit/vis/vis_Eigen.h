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
 * r[1] +- i r[2], 0 none. Eigenvalues at least 1e-2 of the largest apart and
 * within three decades of each other come out within 1e-12 of the largest. */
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

/* The eigenvalues and eigenvectors of the real 2x2 matrix whose first column
 * is (m[0], m[1]) and second column (m[2], m[3]), in single precision. Two
 * real eigenvalues (nreal 2): the smaller first, each with a unit eigenvector
 * of real components, the second negated when needed so that the pair is
 * right-handed. A complex pair (nreal 0): the value with the negative
 * imaginary part first, vec not written. Values and components are
 * (real, imaginary) pairs. */
void vis_Eigen2(const float m[4], int* nreal, float val[2][2], float vec[2][2][2]);
/* The eigenvalues of m as complex (real, imaginary) pairs: three distinct
 * real ones (nreal 3) in the slot order of vis_MatEigenValuesdv, or the real
 * one and the pair r +- i s (nreal 1, the positive imaginary part second).
 * Mode 0 also writes the eigenvectors (complex components); mode 1 writes
 * them too but, like every mode other than 0, accepts a complex pair only;
 * other modes write values only. err 1, nothing else written, when the values
 * are not of these kinds (a repeated value, or real ones when the mode is not
 * 0). */
void vis_Eigen3dv(const double m[3][3], int mode, int* nreal, double val[3][2], double vec[3][3][2],
                  int* err);

#ifdef __cplusplus
}
#endif
