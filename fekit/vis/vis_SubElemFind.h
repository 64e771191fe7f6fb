#pragma once
/* Point inversion on lattice elements, in single precision: the natural
 * coordinates at which the element's piecewise-linear interpolation over
 * its linear cells takes a value along a line, or reaches (the foot of) a
 * point on a line, surface or solid. Damped Newton steps (at most 20) in the
 * local coordinates of the cell holding the iterate, each turned back into
 * natural coordinates of the same cell; a step below 1e-5 in every tested
 * component ends them. Node arrays are indexed by lattice position (one
 * value or three coordinates per node). Plain functions: no state, no
 * allocation, nothing reported.
 *
 * Status: 0 converged inside the domain widened by 1e-5; -1 converged
 * outside, the result moved onto the widened domain (lines: onto -1 or 1);
 * 1 no result: no convergence, a derivative, tangent length or determinant
 * not above 0 (a decreasing value, a collapsed or inside-out cell), or a
 * lattice the cells do not divide (fewer than two nodes along a direction,
 * a shape other than 2, 3 or 4, 6, 7). The working point holds the last
 * iterate; the result is written only on convergence. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_SubElemLineFindValue(int n, const float* values, float target, float* work, float* result,
                              int* status);
void vis_SubElemLineFindPoint(int n, const float* x, const float target[3], float* work,
                              float* result, int* status);
void vis_SubElemSurfFindPoint(int shape, int maxi, int maxj, const float* x, const float target[3],
                              float work[2], float result[2], int* status);
void vis_SubElemSolidFindPoint(int shape, int maxi, int maxj, int maxk, const float* x,
                               const float target[3], float work[3], float result[3], int* status);
/* Damping of a Newton step from the last three iterates, kept by the caller
 * in prev and earlier (d components each): steps 0 and 1 only fill the
 * history; from step 2 a step component above 1 in magnitude is multiplied
 * by d0 / (d0 - d1), held to 0.5 ... 2 (2 when d0 = d1), with d1 the last
 * move of the iterate and d0 the one before. */
void vis_SubElemStepScale(int step, int d, const float* current, float* prev, float* earlier,
                          float* delta);

#ifdef __cplusplus
}
#endif
