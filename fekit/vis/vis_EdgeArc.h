#pragma once
/* Arc length along a curved element edge and the point that halves it. The
 * edge has n = 2, 3 or 4 nodes (0 meaning 2), packed double triples in order
 * along it, interpolated by the one-dimensional Lagrange functions on the
 * natural coordinate -1 ... 1. Other node counts write nothing (the length
 * returned is 0). Plain functions: no state, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Length from the start of the edge to the natural coordinate x, by the
 * Gauss-Legendre rule of n - 1 points over -1 ... x; written and returned. */
double vis_EdgeArcLengthdv(int n, const double* nodes, double x, double* length);
/* The point halving the edge's length, by at most 20 Newton steps from the
 * centre (a step below 1e-5 is not taken); the natural coordinate is kept to
 * -0.5 ... 0.5, and a zero tangent ends the iteration where it is. */
void vis_EdgeArcMidPointdv(int n, const double* nodes, double* point);

#ifdef __cplusplus
}
#endif
