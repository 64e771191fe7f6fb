#pragma once
/* Complex values between the real/imaginary and the magnitude/phase forms,
 * phases in degrees. Worked in double precision; the inputs are taken by value,
 * so a caller may convert a pair in place. Nothing is reported.
 * Magnitude/phase from real/imaginary: the phase is atan(im/re), plus 180 for
 * re < 0; with re = 0 it is 0, 90 or 270 by the sign of im. It lies in
 * (-90, 270]. */
#ifdef __cplusplus
extern "C" {
#endif

void vis_MagPhaseToRealImag(float mag, float phase, float* re, float* im);
void vis_RealImagToMagPhase(float re, float im, float* mag, float* phase);
void vis_MagPhaseToRealImagdv(double mag, double phase, double* re, double* im);
void vis_RealImagToMagPhasedv(double re, double im, double* mag, double* phase);

#ifdef __cplusplus
}
#endif
