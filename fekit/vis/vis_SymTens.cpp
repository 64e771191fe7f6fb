// Principal values and directions of symmetric tensors.
#include "vis/vis_SymTens.h"

#include <cmath>

namespace vis_symtens_file {

float Flush(double v)
{
  return std::fabs(v) <= 1e-37 ? 0.0f : float(v);
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

void vis_SymTens2DPrincdv(const double t[3], int absorder, double val[2], int wantvec,
                          double vec[2][2])
{
  const double a = t[0], b = t[1], c = t[2];
  const double r = std::sqrt((a - b) * (a - b) + 4.0 * c * c);
  double w0 = 0.5 * ((a + b) - r), w1 = 0.5 * ((a + b) + r);
  if (absorder ? std::fabs(w0) > std::fabs(w1) : w0 > w1) {
    const double s = w0;
    w0 = w1;
    w1 = s;
  }
  val[0] = w0;
  val[1] = w1;
  if (!wantvec) return;
  double p, q;
  if (a - w0 != 0.0) {
    if (c != 0.0)
      p = 1.0, q = -(a - w0) / c;
    else
      p = 0.0, q = 1.0;
  } else if (b - w0 != 0.0 && c != 0.0) {
    p = -(b - w0) / c, q = 1.0;
  } else {
    p = 1.0, q = 0.0;
  }
  const double len = std::sqrt(p * p + q * q);
  p /= len;
  q /= len;
  vec[0][0] = p, vec[0][1] = q;
  vec[1][0] = -q, vec[1][1] = p;
}

void vis_SymTens2DPrinc(const float t[3], int absorder, float val[2], int wantvec, float vec[2][2])
{
  const double td[3] = {t[0], t[1], t[2]};
  double vd[2], ed[2][2];
  vis_SymTens2DPrincdv(td, absorder, vd, wantvec, ed);
  val[0] = Flush(vd[0]);
  val[1] = Flush(vd[1]);
  if (!wantvec) return;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) vec[i][j] = Flush(ed[i][j]);
}

}  // extern "C"

}  // namespace vis_symtens_file
