/*
 * Numbers the corners of structured grid cells; a solid cell takes its base from the surface
 * routine and shifts it by whole layers.
 */
#include "vis/vis_Grid.h"

void vis_IJCellNodes(int numi, int numj, int i, int j, int* count, int* nodes)
{
  *count = 0;
  if (i < 0 || j < 0 || i > numi - 2 || j > numj - 2) return;
  const int n = i + numi * j;
  nodes[0] = n;
  nodes[1] = n + 1;
  nodes[2] = n + numi + 1;
  nodes[3] = n + numi;
  *count = 4;
}

void vis_IJKCellNodes(int numi, int numj, int numk, int i, int j, int k, int* count, int* nodes)
{
  *count = 0;
  if (k < 0 || k > numk - 2) return;
  int c = 0;
  vis_IJCellNodes(numi, numj, i, j, &c, nodes);
  // An (i, j) outside the layer leaves c at 0.
  if (c != 4) return;
  const int g = numi * numj * k, s = numi * numj;
  for (int m = 0; m < 4; ++m) {
    nodes[m] += g;
    nodes[4 + m] = nodes[m] + s;
  }
  *count = 8;
}
