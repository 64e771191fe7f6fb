#include "vis/vis_Spline.h"

#include "vis/vis_Vec3_p.h"

#include <cmath>

extern "C" {

void vis_HermiteCurvedv(int mode, double s, const double* p, const double* t, double* point,
                        double* d1, double* d2)
{
  if (mode < 0 || mode > 2) return;
  double chord[3], T[2][3];
  vis_vec3::Sub(p + 3, p, chord);
  const double L = std::sqrt(vis_vec3::Dot(chord, chord));
  for (int e = 0; e < 2; ++e) {
    const double len = std::sqrt(vis_vec3::Dot(t + 3 * e, t + 3 * e));
    for (int m = 0; m < 3; ++m) T[e][m] = len != 0 ? t[3 * e + m] / len * L : 0;
  }
  const double u = 1 - s;
  for (int m = 0; m < 3; ++m) {
    const double P0 = p[m], P1 = p[3 + m], T0 = T[0][m], T1 = T[1][m];
    if (mode != 2)
      point[m] =
          u * u * (1 + 2 * s) * P0 + s * u * u * T0 + s * s * (3 - 2 * s) * P1 - s * s * u * T1;
    if (mode != 1) {
      d1[m] = (6 * s * s - 6 * s) * P0 + (3 * s * s - 4 * s + 1) * T0 + (6 * s - 6 * s * s) * P1 +
              (3 * s * s - 2 * s) * T1;
      d2[m] = (12 * s - 6) * P0 + (6 * s - 4) * T0 + (6 - 12 * s) * P1 + (6 * s - 2) * T1;
    }
  }
}

}  // extern "C"
