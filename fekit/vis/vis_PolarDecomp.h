#pragma once
/* Polar decomposition F = R U of a 3x3 matrix (row by row) by Newton's
 * iteration on R: R orthogonal (determinant -1 for an F of negative
 * determinant), U = R^T F symmetric (xx, yy, zz, xy, yz, zx). R^T R = I and
 * R U = F to a few rounding units of |F|, also for nearly rigid motion, where
 * U - I keeps its digits (strains of 1e-9 to within 1e-6 relative). err 1
 * when F is singular (a determinant of exactly 0) or holds a value that is not
 * finite; R and U are then not written. Nothing is reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_PolarDecompdv(const double f[9], double r[9], double u[6], int* err);

#ifdef __cplusplus
}
#endif
