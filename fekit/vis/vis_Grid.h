#pragma once
/* Element numerics: corner lists of the cells of structured grids. Node
 * (i, j[, k]) has the 0-based number i + numi (j + numj k). Plain functions:
 * a cell outside the grid gives count 0 and writes no nodes. */

#ifdef __cplusplus
extern "C" {
#endif

/* Counter-clockwise corners of cell (i, j): count 4. */
void vis_IJCellNodes(int numi, int numj, int i, int j, int* count, int* nodes);
/* The four corners at layer k, then the same at layer k + 1: count 8. */
void vis_IJKCellNodes(int numi, int numj, int numk, int i, int j, int k, int* count, int* nodes);

#ifdef __cplusplus
}
#endif
