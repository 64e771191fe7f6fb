#pragma once
/* Products of small square matrices stored row by row (element (i, j) of an
 * N x N matrix at N i + j), the kit's in-place transposes and its 4x4 inverse.
 * Plain functions: nothing is checked, nothing is reported.
 *
 * The single-precision 3x3 members multiply the second argument from the left
 * (B A, B A^T, B^T A), the double-precision 3x3 and 2x2 members the first
 * (A B, A^T B, A B^T, A^T B^T). A transposed operand is read in place. Each
 * element of C is its products added with k increasing, stored as soon as it is
 * formed; the 4x4 and 6x6 sums start from 0. The output must not overlap an
 * operand (use a scratch matrix); only vis_Mat4Copy may be given the same array
 * twice. */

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

void vis_Mat2MulABdv(const double* a, const double* b, double* c);
void vis_Mat2MulAtBdv(const double* a, const double* b, double* c);
void vis_Mat2MulABtdv(const double* a, const double* b, double* c);
void vis_Mat2MulAtBtdv(const double* a, const double* b, double* c);

/* dst = src; src may be dst. */
void vis_Mat4Copy(const float* src, float* dst);
void vis_Mat4MulAB(const float* a, const float* b, float* c);
void vis_Mat4MulABt(const float* a, const float* b, float* c);
/* w = M v (4 values). */
void vis_Mat4MulVec(const float* m, const float* v, float* w);
/* y = M x and y = M^T x (6 values). */
void vis_Mat6MulVecdv(const double* m, const double* x, double* y);
void vis_Mat6tMulVecdv(const double* m, const double* x, double* y);

/* In-place transposes: m(i, j) and m(j, i) exchanged for every j < i. */
void vis_MatTranspose3(float* m);
void vis_MatTranspose3dv(double* m);
void vis_MatTranspose6dv(double* m);

/* dst = src^-1, worked in double and rounded to float. err 0 success; 1 a zero
 * pivot (singular), dst untouched; 2 a negative pivot was met (not positive
 * definite), dst holds the inverse. */
void vis_MatInverse4(const float* src, float* dst, int* err);

#ifdef __cplusplus
}
#endif
