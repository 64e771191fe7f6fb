// Complex values between the real/imaginary and the magnitude/phase forms.
#include "vis/vis_Complex.h"

#include <cmath>

namespace {

constexpr double kComplexPi = 3.141592653589793;

}  // namespace

extern "C" {

void vis_MagPhaseToRealImagdv(double mag, double phase, double* re, double* im)
{
  // Degrees become radians here: mag 2 at phase 90 gives re near 0 and im 2.
  const double th = phase * kComplexPi / 180.0;
  *re = mag * std::cos(th);
  *im = mag * std::sin(th);
}

void vis_RealImagToMagPhasedv(double re, double im, double* mag, double* phase)
{
  double ph;
  // The quotient im / re is the same for opposite points, so re < 0 adds half a turn: re -1, im 1
  // gives -45 + 180 = 135.
  if (re != 0.0) {
    ph = std::atan(im / re) * 180.0 / kComplexPi;
    if (re < 0.0) ph += 180.0;
  } else {
    // Handled apart because im / re would divide by zero.
    ph = im == 0.0 ? 0.0 : im > 0.0 ? 90.0 : 270.0;
  }
  *mag = std::sqrt(re * re + im * im);
  *phase = ph;
}

void vis_MagPhaseToRealImag(float mag, float phase, float* re, float* im)
{
  double r, i;
  vis_MagPhaseToRealImagdv(mag, phase, &r, &i);
  *re = static_cast<float>(r);
  *im = static_cast<float>(i);
}

void vis_RealImagToMagPhase(float re, float im, float* mag, float* phase)
{
  double m, p;
  // Double locals receive the results, which are narrowed only at the end.
  vis_RealImagToMagPhasedv(re, im, &m, &p);
  *mag = static_cast<float>(m);
  *phase = static_cast<float>(p);
}

}  // extern "C"
