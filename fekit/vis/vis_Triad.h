#pragma once
/* Triads (local orthonormal systems, rows the unit x, y and z axes in global
 * components) completed from one direction. Plain functions: no state, no
 * allocation, nothing reported. Components within 1e-12 of 0 snap to 0; a
 * zero-length vector is left as it is when normalised. */

#ifdef __cplusplus
extern "C" {
#endif

/* z along v (snapped, normalised); x the projection onto the plane normal to
 * v of the global axis that follows v's dominant component (X after Z, Y
 * after X, Z after Y; ties to the lower index); y = z x x. */
void vis_TriadZDominant(float triad[9], const float v[3]);
void vis_TriadZDominantdv(double triad[9], const double v[3]);
/* z along v (normalised, not snapped); x the projection of the global axis of
 * v's smallest component (ties to the lower index); y = z x x. Lays a plane
 * with normal v into its own coordinates. */
void vis_TriadZLeastdv(double triad[9], const double v[3]);

#ifdef __cplusplus
}
#endif
