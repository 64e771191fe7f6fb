// Angles of rotations.
#include "vis/vis_RotAngle.h"

#include <cmath>

extern "C" {

void vis_AngleFromCos(double s, double c, double* angle)
{
  if (c > 1.0) c = 1.0;
  if (c < -1.0) c = -1.0;
  if (c >= -1e-37 && c <= 1e-37) c = 0.0;
  const double a = std::acos(c);
  *angle = s >= 0.0 ? a : a + (6.283185307179586 - 2.0 * a);
}

}  // extern "C"
