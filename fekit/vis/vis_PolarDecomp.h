#pragma once
/* Polar decomposition F = R U of a 3x3 matrix (row by row) through the
 * principal values and directions of F^T F: R orthogonal (determinant -1 for
 * an F of negative determinant), U symmetric (xx, yy, zz, xy, yz, zx). err 1
 * when a principal stretch is exactly 0; R and U are then not written.
 * Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_PolarDecompdv(const double f[9], double r[9], double u[6], int* err);

#ifdef __cplusplus
}
#endif
