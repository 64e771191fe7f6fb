#pragma once
/* Loop kernels over caller-owned arrays of values and of 2- and 3-component
 * vectors: weighted sums, derivative sums, dot products, gathers, scatter-adds,
 * means, component extremes and clamping. No state, no allocation, nothing
 * checked or reported; index values must lie within the arrays passed.
 *
 * Layout: a vector array of n records of k components is n k consecutive
 * values, component c of record i at k i + c. Indices are 0-based record
 * numbers. No suffix works on float, dv on double.
 *
 * Sums (dot products, weighted sums, derivative sums) clear their output first
 * and then add the terms with the index increasing, each product and sum in the
 * member's element type; n <= 0 leaves zeros. Because the output is cleared
 * before the inputs are read, and a gather into its own source reads records it
 * has already written, no output may overlap an input; only vis_VecClamp works
 * in place. */

#ifdef __cplusplus
extern "C" {
#endif

/* *out = the largest (smallest) of v[0], v[1], v[2]: v[0] when v[1] < v[0]
 * (v[1] > v[0]), else v[1]; then that value when it is greater (less) than v[2],
 * else v[2]. Both return out. */
float* vis_Vec3Max(const float v[3], float* out);
float* vis_Vec3Min(const float v[3], float* out);

/* *out = sum of a[i] b[i]. */
void vis_VecDotdv(int n, const double* a, const double* b, double* out);

/* out = sum of w[i] P[i] over two-component records. */
void vis_Vec2WeightSumdv(int n, const double* P, const double* w, double out[2]);

/* Derivative sums: row i of out is sum over j of D[j][i] P[j] (D holds n records
 * of 2 or 3 directional derivatives). The same values, bit for bit, as
 * vis_JacobianPlane and vis_JacobianSolid with their arguments (n, D, P, out). */
void vis_Jacobian2(int n, const float* P, const float* D, float out[4]);
void vis_Jacobian3(int n, const float* P, const float* D, float out[9]);

/* out[k] = sum over j of w[j] A[j][k] for the nine entries of n 3x3 matrices. */
void vis_Mat3WeightSum(int n, const float* A, const float* w, float out[9]);

/* Gathers: record i of dst = record idx[i] of src, for i = 0 ... n-1. */
void vis_VecGatherdv(int ncomp, const double* src, int n, const int* idx, double* dst);
void vis_IntGather(const int* src, int n, const int* idx, int* dst);

/* Smallest and largest of v[0 ... n-1]: min = max = v[0], then each value
 * below min replaces min, otherwise a value above max replaces max. A NaN is
 * never taken; with v[0] NaN both stay NaN. n <= 0 writes nothing and reads
 * nothing. */
void vis_VecMinMax(const float* v, int n, float* min, float* max);

/* Each v[i] below lo becomes lo; else each above hi becomes hi (lo > hi thus
 * sets every value not below lo to hi). A NaN stays. Works in place. */
void vis_VecClamp(float* v, int n, float lo, float hi);

/* out[c] = (sum over i of V[i][c]) divided by n in the element type. n <= 0
 * writes nothing. */
void vis_VecMean(int ncomp, const float* V, int n, float* out);
void vis_VecMeandv(int ncomp, const double* V, int n, double* out);

/* Scatter-adds: record i of V is added into record idx[i] of dst, for
 * i = 0 ... n-1, so a repeated index receives every contribution. */
void vis_VecScatterAdd(int ncomp, const float* V, int n, const int* idx, float* dst);
void vis_VecScatterAdddv(int ncomp, const double* V, int n, const int* idx, double* dst);

/* ---- Weighted sums, dot product, gathers, constant scatter-add and 3D means
 * (the members the element geometry calls) ---- */

/* out = sum of w[i] P[i] over three- (two-) component records; the Fltdv
 * member widens each float to double before its product. */
void vis_Vec3WeightSum(int n, const float* P, const float* w, float out[3]);
void vis_Vec3WeightSumdv(int n, const double* P, const double* w, double out[3]);
void vis_Vec3WeightSumFltdv(int n, const float* P, const double* w, double out[3]);
void vis_Vec2WeightSum(int n, const float* P, const float* w, float out[2]);

/* *out = sum of a[i] b[i]. */
void vis_VecDot(int n, const float* a, const float* b, float* out);

/* Gathers: record i of dst = record idx[i] of src (3 or ncomp values; the
 * Fltdv member widens to double). */
void vis_Vec3Gather(const float* src, int n, const int* idx, float* dst);
void vis_Vec3Gatherdv(const double* src, int n, const int* idx, double* dst);
void vis_Vec3GatherFltdv(const float* src, int n, const int* idx, double* dst);
void vis_VecGather(int ncomp, const float* src, int n, const int* idx, float* dst);

/* The one record v added into record idx[i] of dst for every i. */
void vis_VecScatterAddConst(int ncomp, const float* v, int n, const int* idx, float* dst);

/* out = (sum of the first n records) divided by n in the element type. n <= 0
 * writes nothing. */
void vis_Vec3Mean(const float* P, int n, float out[3]);
void vis_Vec3Meandv(const double* P, int n, double out[3]);

#ifdef __cplusplus
}
#endif
