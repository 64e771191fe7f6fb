#pragma once
/* Principal values and directions of symmetric tensors. Plain functions: no
 * state, no allocation, nothing reported. */

#ifdef __cplusplus
extern "C" {
#endif

/* Plane tensor t = (xx, yy, xy): val ascending (by magnitude when absorder
 * is nonzero); with wantvec, vec rows are the unit direction of val[0] and
 * the perpendicular one. The float form works in double and stores every
 * result that is not above 1e-37 in magnitude (a NaN too) as 0. */
void vis_SymTens2DPrincdv(const double t[3], int absorder, double val[2], int wantvec,
                          double vec[2][2]);
void vis_SymTens2DPrinc(const float t[3], int absorder, float val[2], int wantvec, float vec[2][2]);
/* Tensor t = (xx, yy, zz, xy, yz, zx) with tensor (not engineering) shear
 * terms: val ascending (by magnitude when absorder is nonzero); with wantvec,
 * row i of vec is the unit direction of val[i], the rows a right-handed frame.
 * Repeated values give a frame around the one reliable direction, a triple
 * value the identity. Values and directions hold at every scale the double
 * range spans; a deviator that vanishes gives the hydrostatic value three
 * times. The float form works in double and flushes results
 * not above 1e-37 in magnitude, and NaN, to 0. */
void vis_SymTensPrincdv(const double t[6], int absorder, double val[3], int wantvec,
                        double vec[3][3]);
void vis_SymTensPrinc(const float t[6], int absorder, float val[3], int wantvec, float vec[3][3]);

#ifdef __cplusplus
}
#endif
