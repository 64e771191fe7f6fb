#pragma once
/* Gather and scatter through an index list. With a nonzero direction entry i of a
 * receives entry index[i] of b (gather); with direction 0 entry index[i] of b
 * receives entry i of a (scatter). Entries are single ints, or blocks of c floats
 * or c doubles. A NULL index list copies count entries from b to a (direction
 * nonzero) or from a to b (direction 0). Counts of 0 or less do nothing; indices
 * are not checked. */

#ifdef __cplusplus
extern "C" {
#endif

void vsy_GatherScatteri(int direction, int count, const int* index, int* a, int* b);
void vsy_GatherScatterf(int direction, int count, int c, const int* index, float* a, float* b);
void vsy_GatherScatterd(int direction, int count, int c, const int* index, double* a, double* b);

#ifdef __cplusplus
}
#endif
