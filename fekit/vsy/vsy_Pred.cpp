// Exact 3D orientation and the segment-triangle intersection test on it.
#include "vsy/vsy_Pred.h"

#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cfenv>
#include <cmath>

struct vsy_Pred {
  int ierr;
  int pushes;
  std::fenv_t saved;
};

namespace vsy_pred_file {

// Relative error bound of the plain evaluation, (7 + 56e)e with e = 2^-53.
constexpr double kOrientBoundA = 7.771561172376103e-16;
// 2^27 + 1: splits a double into two halves of 26 bits.
constexpr double kSplitter = 134217729.0;

// ---- Error-free transformations ----
void TwoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

void TwoDiff(double a, double b, double& x, double& y)
{
  x = a - b;
  const double bv = a - x;
  const double av = x + bv;
  y = (a - av) + (bv - b);
}

void Split(double a, double& hi, double& lo)
{
  const double c = kSplitter * a;
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

void TwoProduct(double a, double b, double& x, double& y)
{
  x = a * b;
  double ahi, alo, bhi, blo;
  Split(a, ahi, alo);
  Split(b, bhi, blo);
  const double e1 = x - ahi * bhi;
  const double e2 = e1 - alo * bhi;
  const double e3 = e2 - ahi * blo;
  y = alo * blo - e3;
}

// A nonoverlapping expansion, smallest component first, no zeros.
struct Expansion {
  double c[256];
  int n = 0;
  void Add(double b)
  {
    // Grows by one component: the sum stays exact and nonoverlapping.
    double q = b;
    int k = 0;
    for (int i = 0; i < n; ++i) {
      double sum, err;
      TwoSum(q, c[i], sum, err);
      if (err != 0.0) c[k++] = err;
      q = sum;
    }
    if (q != 0.0) c[k++] = q;
    n = k;
  }
  void Add(const Expansion& e)
  {
    for (int i = 0; i < e.n; ++i) Add(e.c[i]);
  }
  int Sign() const { return n == 0 ? 0 : (c[n - 1] > 0 ? 1 : -1); }
  double Estimate() const
  {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += c[i];
    return s;
  }
};

// The product of expansions given by their components.
Expansion Product(const Expansion& a, const Expansion& b)
{
  Expansion out;
  for (int i = 0; i < a.n; ++i)
    for (int j = 0; j < b.n; ++j) {
      double x, y;
      TwoProduct(a.c[i], b.c[j], x, y);
      out.Add(y);
      out.Add(x);
    }
  return out;
}

Expansion Difference(double a, double b)
{
  double x, y;
  TwoDiff(a, b, x, y);
  Expansion e;
  e.Add(y);
  e.Add(x);
  return e;
}

Expansion Negated(Expansion e)
{
  for (int i = 0; i < e.n; ++i) e.c[i] = -e.c[i];
  return e;
}

// The determinant of the exact differences, evaluated exactly.
double ExactDet(const double* a, const double* b, const double* c, const double* d)
{
  Expansion ad[3], bd[3], cd[3];
  for (int k = 0; k < 3; ++k) {
    ad[k] = Difference(a[k], d[k]);
    bd[k] = Difference(b[k], d[k]);
    cd[k] = Difference(c[k], d[k]);
  }
  Expansion bc = Product(bd[0], cd[1]);
  bc.Add(Negated(Product(cd[0], bd[1])));
  Expansion ca = Product(cd[0], ad[1]);
  ca.Add(Negated(Product(ad[0], cd[1])));
  Expansion ab = Product(ad[0], bd[1]);
  ab.Add(Negated(Product(bd[0], ad[1])));
  Expansion det = Product(bc, ad[2]);
  det.Add(Product(ca, bd[2]));
  det.Add(Product(ab, cd[2]));
  const double est = det.Estimate();
  const int sign = det.Sign();
  if (sign == 0) return 0.0;
  // The estimate of a nonoverlapping expansion carries its sign; keep it so
  // even in the last bit.
  return (est > 0) == (sign > 0) && est != 0.0 ? est : det.c[det.n - 1];
}

// det(a, b, c, d): positive when d lies on the side from which a, b, c
// appear clockwise.
double Orient(const double* a, const double* b, const double* c, const double* d)
{
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double adz = a[2] - d[2], bdz = b[2] - d[2], cdz = c[2] - d[2];
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double det = (adz * (bdxcdy - cdxbdy) + bdz * (cdxady - adxcdy)) + cdz * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * std::fabs(adz) +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * std::fabs(bdz) +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * std::fabs(cdz);
  const double errbound = kOrientBoundA * permanent;
  if (det > errbound || -det > errbound) return det;
  return ExactDet(a, b, c, d);
}

int SignOf(double v)
{
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Segment from u (o(u) <= 0) to v (o(v) >= 0): where its line passes the
// triangle's edges.
void Cross(vsy_Pred* pred, const double t[3][3], const double* u, const double* v, int* kind,
           int* location)
{
  *kind = *location = 0;
  int w[3];
  for (int k = 0; k < 3; ++k) w[k] = SignOf(vsy_PredOrient3d(pred, t[k], t[(k + 1) % 3], u, v));
  struct Row {
    int w0, w1, w2, kind, location;
  };
  // 2 stands for "nonzero".
  static const Row rows[] = {{1, 1, 1, 1, 1}, {0, 1, 1, 2, 1}, {1, 0, 1, 2, 2}, {1, 1, 0, 2, 3},
                             {0, 1, 0, 3, 1}, {0, 0, 2, 3, 2}, {1, 0, 0, 3, 3}};
  for (const Row& r : rows) {
    const bool m0 = w[0] == r.w0, m1 = w[1] == r.w1;
    const bool m2 = r.w2 == 2 ? w[2] != 0 : w[2] == r.w2;
    if (m0 && m1 && m2) {
      *kind = r.kind;
      *location = r.location;
      return;
    }
  }
}

// An offset along the triangle's normal, as long as its shortest edge
// squared, pointing to the positive side; false for a zero normal.
bool Offset(vsy_Pred* pred, const double t[3][3], double off[3])
{
  double e1[3], e2[3], e3[3];
  for (int k = 0; k < 3; ++k) {
    e1[k] = t[1][k] - t[0][k];
    e2[k] = t[2][k] - t[0][k];
    e3[k] = t[2][k] - t[1][k];
  }
  off[0] = e1[1] * e2[2] - e1[2] * e2[1];
  off[1] = e1[2] * e2[0] - e1[0] * e2[2];
  off[2] = e1[0] * e2[1] - e1[1] * e2[0];
  const double nn = off[0] * off[0] + off[1] * off[1] + off[2] * off[2];
  if (nn == 0.0) return false;
  auto sq = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  double len = sq(e3);
  if (sq(e2) < len) len = sq(e2);
  if (sq(e1) < len) len = sq(e1);
  const double f = len / std::sqrt(nn);
  for (int k = 0; k < 3; ++k) off[k] *= f;
  const double lifted[3] = {t[0][0] + off[0], t[0][1] + off[1], t[0][2] + off[2]};
  if (vsy_PredOrient3d(pred, t[0], t[1], t[2], lifted) < 0)
    for (int k = 0; k < 3; ++k) off[k] = -off[k];
  return true;
}

void Coplanar(vsy_Pred* pred, const double t[3][3], const double s[2][3], int* kind,
              int* degenerate)
{
  double off[3];
  if (!Offset(pred, t, off)) {
    *degenerate = 1;
    return;
  }
  // Each endpoint: does the lifted segment through it pierce the triangle?
  for (int e = 0; e < 2; ++e) {
    const double lifted[3] = {s[1 - e][0] + off[0], s[1 - e][1] + off[1], s[1 - e][2] + off[2]};
    int k = 0, loc = 0;
    Cross(pred, t, s[e], lifted, &k, &loc);
    if (k > 0) {
      *kind = -1;
      return;
    }
  }
  // Each edge: lifting the opposite vertex tilts the plane about that edge.
  for (int v = 0; v < 3; ++v) {
    double tilted[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) tilted[i][k] = t[i][k] + (i == v ? off[k] : 0.0);
    int k = 0, loc = 0, deg = 0;
    vsy_PredSegTriTest(pred, tilted, s, &k, &loc, &deg, 1);
    if (loc > 0) {
      *kind = -1;
      return;
    }
  }
}

// The entry points live in this namespace with C linkage: the same
// functions as declared in the header, and the helpers above need no
// qualification.
extern "C" {

vsy_Pred* vsy_PredBegin(void)
{
  auto* p = static_cast<vsy_Pred*>(vsy_Malloc(sizeof(vsy_Pred)));
  if (!p) {
    vsy_ErrorReport("Pred", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  p->ierr = 0;
  p->pushes = 0;
  return p;
}

void vsy_PredEnd(vsy_Pred* pred)
{
  vsy_Free(pred);
}

int vsy_PredError(vsy_Pred* pred)
{
  return vsy_record::takeError(pred);
}

void vsy_PredPushFPU(vsy_Pred* pred)
{
  if (pred->pushes++ == 0) {
    std::fegetenv(&pred->saved);
    std::fesetround(FE_TONEAREST);
  }
}

void vsy_PredPopFPU(vsy_Pred* pred)
{
  if (pred->pushes == 0)
    return vsy_record::report(pred, "vsy_PredPopFPU", SYS_ERROR_OPERATION, "FPU not pushed");
  if (--pred->pushes == 0) std::fesetenv(&pred->saved);
}

double vsy_PredOrient3d(vsy_Pred*, const double a[3], const double b[3], const double c[3],
                        const double d[3])
{
  return Orient(b, a, c, d);
}

void vsy_PredSegTriTest(vsy_Pred* pred, const double t[3][3], const double s[2][3], int* kind,
                        int* location, int* degenerate, int skipcoplanar)
{
  *kind = *location = *degenerate = 0;
  const int o0 = SignOf(vsy_PredOrient3d(pred, t[0], t[1], t[2], s[0]));
  const int o1 = SignOf(vsy_PredOrient3d(pred, t[0], t[1], t[2], s[1]));
  if ((o0 > 0 && o1 > 0) || (o0 < 0 && o1 < 0)) return;
  if (o0 == 0 && o1 == 0) {
    if (!skipcoplanar) Coplanar(pred, t, s, kind, degenerate);
    return;
  }
  // From the non-positive to the non-negative side.
  if (o0 > 0 || (o0 == 0 && o1 < 0))
    Cross(pred, t, s[1], s[0], kind, location);
  else
    Cross(pred, t, s[0], s[1], kind, location);
}

void vsy_PredSegTriIntersect(vsy_Pred* pred, const double triangle[3][3],
                             const double segment[2][3], int* kind, int* location, int* degenerate)
{
  vsy_PredSegTriTest(pred, triangle, segment, kind, location, degenerate, 0);
}

}  // extern "C"

}  // namespace vsy_pred_file
