#pragma once
/* Kit sorting and searching. One in-place heap sort per key type, optionally
 * permuting one companion array with the keys; arrays are indexed from 0 and
 * hold n elements. The sorts allocate nothing and are not stable: equal keys
 * (and their companions) end in the order the heap sort produces. n below 2
 * leaves the arrays unchanged. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void vsy_SortInt(int n, int* keys);
void vsy_SortIntWithInt(int n, int* keys, int* companion);
void vsy_SortIntWithPtr(int n, int* keys, void** companion);
void vsy_SortLongWithInt(int n, int64_t* keys, int* companion);
void vsy_SortFloat(int n, float* keys);
void vsy_SortFloatWithFloat(int n, float* keys, float* companion);
void vsy_SortDouble(int n, double* keys);
void vsy_SortDoubleWithInt(int n, double* keys, int* companion);
void vsy_SortDoubleWithPtr(int n, double* keys, void** companion);
/* Descending absolute value; the values keep their signs. */
void vsy_SortAbsDoubleWithInt(int n, double* keys, int* companion);
/* Ascending by strcmp (byte order, case-sensitive). */
void vsy_SortStrWithInt(int n, char** keys, int* companion);
/* For pairwise distinct ids made of runs of consecutive numbers: ascending in
 * O(n + R log R) for R runs; more than 1000 runs (or n above 1000) fall back to
 * the plain heap sort. */
void vsy_SortIntRuns(int n, int* keys);

/* Binary searches in ascending arrays. vsy_SearchInt gives an index whose
 * element equals the value, -1 when none does (also for n below 1). The float
 * and double searches give, when nothing matches, the nearer neighbour (a tie
 * goes to the lower index; values outside the array give its nearer end);
 * -1 for n below 1 or a NaN value. */
void vsy_SearchInt(int n, const int* keys, int value, int* index);
void vsy_SearchFloat(int n, const float* keys, float value, int* index);
void vsy_SearchDouble(int n, const double* keys, double value, int* index);

#ifdef __cplusplus
}
#endif
