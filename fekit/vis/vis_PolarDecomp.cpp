// Polar decomposition through the principal stretches.
#include "vis/vis_PolarDecomp.h"

#include "vis/vis_SymTens.h"

#include <cmath>

extern "C" {

void vis_PolarDecompdv(const double f[9], double r[9], double u[6], int* err)
{
  *err = 0;
  auto F = [f](int i, int j) { return f[3 * i + j]; };
  double c[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    c[0] += F(k, 0) * F(k, 0);
    c[1] += F(k, 1) * F(k, 1);
    c[2] += F(k, 2) * F(k, 2);
    c[3] += F(k, 0) * F(k, 1);
    c[4] += F(k, 1) * F(k, 2);
    c[5] += F(k, 0) * F(k, 2);
  }
  double lambda[3], v[3][3];
  vis_SymTensPrincdv(c, 0, lambda, 1, v);
  double inv[3];
  for (int i = 0; i < 3; ++i) {
    const double s = std::sqrt(std::fabs(lambda[i]));
    if (s == 0.0) {
      *err = 1;
      return;
    }
    inv[i] = 1.0 / s;
  }
  double w[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      w[i][j] = inv[j] * (F(i, 0) * v[j][0] + F(i, 1) * v[j][1] + F(i, 2) * v[j][2]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[3 * i + j] = w[i][0] * v[0][j] + w[i][1] * v[1][j] + w[i][2] * v[2][j];
  auto R = [r](int i, int j) { return r[3 * i + j]; };
  for (int k = 0; k < 6; ++k) u[k] = 0.0;
  for (int k = 0; k < 3; ++k) {
    u[0] += R(k, 0) * F(k, 0);
    u[1] += R(k, 1) * F(k, 1);
    u[2] += R(k, 2) * F(k, 2);
    u[3] += R(k, 0) * F(k, 1);
    u[4] += R(k, 1) * F(k, 2);
    u[5] += R(k, 0) * F(k, 2);
  }
}

}  // extern "C"
