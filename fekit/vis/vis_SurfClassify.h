#pragma once
/* Recognition of one analytic surface (plane, sphere, cylinder, cone, torus)
 * through sample points with unit normals, in double precision. Stateless;
 * nothing is reported: a set that fits no kind gives kind 0. */

#ifdef __cplusplus
extern "C" {
#endif

/* Tries, in this order, a plane on the first three normals, a sphere on the
 * first three points, a cylinder, a cone and (n >= 5) a torus, each built
 * from the first points and confirmed on the points its check reads; the
 * first confirmed kind is returned. n >= 3 points and normals (normals unit,
 * all outward or all inward: inward normals give negative radii); distances
 * are compared against 1e-5 len.
 *
 * kind  surface   point          axis                       first   second  detail
 * 0     none      0              0                          0       0       0
 * 1     plane     point 0        normal 0                   0       0       3
 * 2     cylinder  on the axis    unit axis                  radius  0       1
 * 3     sphere    centre         cross product of the two   radius  0       1
 *                                normals used (not unit)
 * 4     cone      apex           unit, apex towards point 0 half angle, degrees  2
 * 5     torus     centre         unit (either sign)         minor   major   1
 *
 * A candidate whose construction degenerates (coincident points, parallel
 * normals, a zero divisor) is rejected and the next kind tried; nothing
 * non-finite is written. */
void vis_SurfClassifydv(int n, const double* points, const double* normals, double len, int* kind,
                        double point[3], double axis[3], double* second, int* detail,
                        double* first);

#ifdef __cplusplus
}
#endif
