#pragma once
/* Products of 3x3 matrices stored row by row (element (i, j) at 3 i + j).
 * The single-precision members multiply the second argument from the left
 * (B A, B A^T, B^T A), the double-precision members the first (A B, A^T B,
 * A B^T, A^T B^T). Each element of C is the three products added with k
 * increasing. C must not overlap A or B. Plain functions: nothing is
 * checked or reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_Mat3MulBA(const float* a, const float* b, float* c);
void vis_Mat3MulBAt(const float* a, const float* b, float* c);
void vis_Mat3MulBtA(const float* a, const float* b, float* c);
void vis_Mat3MulABdv(const double* a, const double* b, double* c);
void vis_Mat3MulAtBdv(const double* a, const double* b, double* c);
void vis_Mat3MulABtdv(const double* a, const double* b, double* c);
void vis_Mat3MulAtBtdv(const double* a, const double* b, double* c);

#ifdef __cplusplus
}
#endif
