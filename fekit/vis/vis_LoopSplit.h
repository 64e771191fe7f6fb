#pragma once
/* Splits a sequence of points or ids into closed loops: an item equal to its
 * loop's first item (x, y, z exactly, or the same id) closes the loop, and the
 * next item begins a new one. starts receives the index of every loop begun
 * (one entry per loop begun must fit); the count is that of closed loops, so an
 * unclosed last loop is recorded but not counted. In the point forms marks[i] is
 * the loop's number (from 1) for a loop's first and closing items, else 0. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_LoopSplitfv(int n, const float* points, int* marks, int* nloops, int* starts);
void vis_LoopSplitdv(int n, const double* points, int* marks, int* nloops, int* starts);
void vis_LoopSplitiv(int n, const int* ids, int* nloops, int* starts);

#ifdef __cplusplus
}
#endif
