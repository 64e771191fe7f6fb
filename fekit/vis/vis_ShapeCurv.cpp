// Principal curvatures of a surface element from its node normals.
#include "vis/vis_ShapeCurv.h"

#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_SymTens.h"
#include "vis/vis_Triad.h"

#include <cmath>

namespace vis_shapecurv_file {

constexpr int kShapeCurvMaxNodes = 16;

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_ShapeCurvSurf(int shape, int maxi, int maxj, const float* x, const float* w,
                       const float rs[2], float normal[3], float curvatures[2], float directions[6])
{
  int m = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &m);
  if (shape == 8) m = maxi;
  if (m < 1 || m > kShapeCurvMaxNodes) return;
  float N[kShapeCurvMaxNodes] = {}, D[2 * kShapeCurvMaxNodes] = {};
  vis_ShapeFuncSurf(0, shape, maxi, maxj, rs, N, D);
  float J[6], G[6], measure = 0.0f;
  vis_JacobianSurf(m, D, x, J);
  vis_JacobianInvSurf(0, J, G, &measure);
  if (measure == 0.0f) {
    curvatures[0] = curvatures[1] = 0.0f;
    for (int k = 0; k < 6; ++k) directions[k] = 0.0f;
    return;
  }
  float n[3] = {0, 0, 0}, S[3][3] = {};
  for (int i = 0; i < m; ++i) {
    float g[3];
    for (int k = 0; k < 3; ++k) g[k] = G[2 * k] * D[2 * i] + G[2 * k + 1] * D[2 * i + 1];
    for (int k = 0; k < 3; ++k) {
      n[k] += N[i] * w[3 * i + k];
      for (int l = 0; l < 3; ++l) S[k][l] += g[k] * w[3 * i + l];
    }
  }
  const double len = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
  if (len != 0.0)
    for (int k = 0; k < 3; ++k) n[k] = float(n[k] / len);
  for (int k = 0; k < 3; ++k) normal[k] = n[k];
  for (int k = 0; k < 3; ++k)
    for (int l = k + 1; l < 3; ++l) S[k][l] = S[l][k] = 0.5f * (S[k][l] + S[l][k]);
  float R[9];
  vis_TriadZDominant(R, n);
  // T = R S R^T; only the tangential block of rows and columns 0 and 1.
  float RS[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      RS[a][b] = R[3 * a] * S[0][b] + R[3 * a + 1] * S[1][b] + R[3 * a + 2] * S[2][b];
  auto T = [&](int a, int b) {
    return RS[a][0] * R[3 * b] + RS[a][1] * R[3 * b + 1] + RS[a][2] * R[3 * b + 2];
  };
  const float block[3] = {T(0, 0), T(1, 1), T(0, 1)};
  float val[2], vec[2][2];
  vis_SymTens2DPrinc(block, 0, val, 1, vec);
  curvatures[0] = -val[0];
  curvatures[1] = -val[1];
  const float c = vec[0][0], s = vec[0][1];
  for (int k = 0; k < 3; ++k) {
    directions[k] = c * R[k] + s * R[3 + k];
    directions[3 + k] = -s * R[k] + c * R[3 + k];
  }
}

}  // extern "C"

}  // namespace vis_shapecurv_file
