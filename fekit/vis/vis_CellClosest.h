#pragma once
/* Location of a point in a linear solid cell whose corners are given in
 * single precision: n 4 tetrahedron, 5 pyramid, 6 wedge, 8 hexahedron, the
 * corners (x, y, z) in the kit's corner order. A point the Newton search
 * places inside the cell (its domain widened by 1e-8) is its own closest
 * point at distance 0; any other point, one the search cannot place
 * included, is measured against every face and the nearest face (a later
 * face winning a tie) gives the closest point, the vector from it to the
 * point, the distance and the cell's natural coordinates interpolated from
 * the face's corners. Another n writes nothing. Plain function: no state, no
 * allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

void vis_CellClosestPoint(int n, const float* corners, const float point[3], float nat[3],
                          float closest[3], float vec[3], float* dist);

#ifdef __cplusplus
}
#endif
