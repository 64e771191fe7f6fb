#pragma once
/* Growable 1-based arrays: one capacity rule applied to arrays of several entry
 * sizes, reallocated through vsy_Realloc. An array of capacity c holds c + 1
 * entries, so identifiers 1..c (and index 0) are valid.
 *
 * Capacity rule for a need n and a capacity c: when n > c the new capacity is
 * max(min(m + 50000, 2m), trunc(1.1 c)) with m = max(n, 1000); otherwise it is n
 * exactly (the array shrinks to n + 1 entries). New entries are not initialised.
 *
 * Arguments: the need n, for the Vec variants the items per entry (width), the
 * capacity (in/out), the array (in/out), the status (out).
 * Status 0 on success; 4 (SYS_ERROR_MEMORY) when the allocation fails or the size
 * does not fit in memory; 1 (SYS_ERROR_VALUE) for a negative need or a width
 * below 1. On any failure the array and the capacity are left as they were.
 * Nothing is reported: callers report under their own names. */

#ifdef __cplusplus
extern "C" {
#endif

/* The capacity the rule gives for need n over capacity c. */
int vis_ArrayGrowCapacity(int n, int capacity);
void vis_ArrayGrowVec8(int n, int width, int* capacity, void** array, int* status);
void vis_ArrayGrowVec4(int n, int width, int* capacity, void** array, int* status);
void vis_ArrayGrow8(int n, int* capacity, void** array, int* status);
void vis_ArrayGrow4(int n, int* capacity, int** array, int* status);
void vis_ArrayGrow2(int n, int* capacity, short** array, int* status);
void vis_ArrayGrow1(int n, int* capacity, unsigned char** array, int* status);
/* One bit per entry: capacity / 8 + 1 bytes. */
void vis_ArrayGrowBits(int n, int* capacity, unsigned char** array, int* status);

#ifdef __cplusplus
}
#endif
