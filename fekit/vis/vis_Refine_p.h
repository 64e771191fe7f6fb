#pragma once
// The factor tables of the refinement: one block per node count n = 2, 3, 4 of
// 13 rows by 4 columns; row r stands for the point r/4 node intervals from the
// start of an edge (rows past 4(n - 1) and columns past n - 1 hold 0).

namespace vis_refine {

// Simplex factors R_k(r/4), R_0 = 1, R_k(z) = prod over q < k of (z - q)/(q + 1).
float Simplex(int n, int r, int k);
// The Lagrange polynomial of the n evenly spaced nodes that is 1 at node k, at
// r/4 node intervals.
float Line(int n, int r, int k);

}  // namespace vis_refine
