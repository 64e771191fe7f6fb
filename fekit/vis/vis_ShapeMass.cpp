// Consistent nodal integrals: one product and one solve over an element's rule,
// the element kinds supplying their points, shape functions and measures.
#include "vis/vis_ShapeMass.h"

#include "vis/vis_Gauss.h"
#include "vis/vis_Jacobian.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeFunc_p.h"
#include "vis/vis_SymPacked.h"
#include "vsy/vsy_Error.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxNodes = 64;

// The one reporting helper of the family.
void Report(const char* fn, int code, const char* msg)
{
  vsy_ErrorReport(fn, code, msg);
}

void RefuseElement(const char* fn, int shape, int maxi, int maxj, int maxk)
{
  char msg[96];
  std::snprintf(msg, sizeof msg, "shape= %d, maxi= %d, maxj= %d, maxk= %d", shape, maxi, maxj,
                maxk);
  Report(fn, SYS_ERROR_VALUE, msg);
}

// An element and its rule: n nodes, count points; Eval writes the shape-function
// values at point k and answers the point's measure (Jacobian measure times weight).
struct Line {
  int maxi, n, count;
  const double* x;
  int perDirection = 0;
  double Eval(int k, double* N) const
  {
    double r = 0, w = 0, D[4], J[3], len = 0;
    vis_Gauss1DPoint(1, k, count, &r, &w);
    vis_ShapeFuncLinedv(0, maxi, r, N, D);
    vis_JacobianLinedv(n, D, x, J);
    vis_JacobianInvLinedv(1, J, nullptr, &len);
    return len * w;
  }
};

// Solids: rule level 3 for elements above the second order, raised (up to level 4) while
// the rule has fewer points than the element has nodes, or fewer points along a
// product direction than the element has nodes along it: the consistent matrix of
// such a rule has a rank below its order and cannot be solved.
template <typename CountFn>
int RuleCount(int maxi, int n, int alongDirection, CountFn count)
{
  int points = 0;
  for (int level = maxi > 2 ? 3 : 2; level <= 4; ++level) {
    points = count(level);
    if (points >= n && level >= alongDirection) break;
  }
  return points;
}

// The most nodes along one direction of a quadrilateral or hexahedron (levels 1 ...
// 4 give 1 ... 4 points per direction) and along t of a wedge; 0 for the others.
int AlongDirection(int shape, int maxi, int maxj, int maxk)
{
  const int a = maxi == 0 ? 2 : maxi, g = maxj & 0xffff;
  if (shape == 6) return maxk;
  if (shape != 7 && shape != 3) return shape == 2 || shape == 4 || shape == 5 ? 0 : a;
  int most = a > g ? a : g;
  if (shape == 7 && maxk > most) most = maxk;
  return most;
}

struct Surf {
  int shape, maxi, maxj, n, count;
  const double* x;
  int perDirection;  // points along each direction of a quadrilateral, else 0
  double Eval(int k, double* N) const
  {
    double rs[2] = {0, 0}, w[2] = {0, 0}, D[32], J[6], area = 0;
    vis_Gauss2DPoint(1, shape, k, count, rs, w);
    vis_ShapeFuncSurfdv(0, shape, maxi, maxj, rs, N, D);
    vis_JacobianSurfdv(n, D, x, J);
    vis_JacobianInvSurfdv(1, J, nullptr, &area);
    return area * w[0] * w[1];
  }
};

struct SolidElem {
  int shape, maxi, maxj, maxk, n, count;
  const double* x;
  int perDirection = 0;
  double Eval(int k, double* N) const
  {
    double rst[3] = {0, 0, 0}, w[3] = {0, 0, 0}, D[3 * kMaxNodes], J[9], det = 0;
    vis_Gauss3DPoint(shape, k, count, rst, w);
    vis_ShapeFuncdv(0, shape, maxi, maxj, maxk, rst, N, D);
    vis_JacobianSoliddv(n, D, x, J);
    vis_JacobianInvSoliddv(1, J, nullptr, &det);
    return det * w[0] * w[1] * w[2];
  }
};

template <typename E>
void Mult(const E& e, int ncomp, const double* field, double* out)
{
  for (int i = 0; i < e.n * ncomp; ++i) out[i] = 0;
  double N[kMaxNodes];
  for (int k = 0; k < e.count; ++k) {
    const double m = e.Eval(k, N);
    for (int c = 0; c < ncomp; ++c) {
      double u = 0;
      for (int j = 0; j < e.n; ++j) u += N[j] * field[ncomp * j + c];
      u *= m;
      for (int i = 0; i < e.n; ++i) out[ncomp * i + c] += N[i] * u;
    }
  }
}

// Adds the consistent matrix of the element's rule to a (packed, zeroed).
template <typename E>
void Assemble(const E& e, double* a)
{
  double N[kMaxNodes];
  for (int k = 0; k < e.count; ++k) {
    const double m = e.Eval(k, N);
    for (int i = 0, p = 0; i < e.n; ++i)
      for (int j = 0; j <= i; ++j, ++p) a[p] += N[j] * N[i] * m;
  }
}

template <typename E>
void SolveFactored(const E& e, const double* a, int ncomp, const double* field, double* out)
{
  double rhs[kMaxNodes];
  for (int c = 0; c < ncomp; ++c) {
    for (int j = 0; j < e.n; ++j) rhs[j] = field[ncomp * j + c];
    vis_SymPackedSolvedv(a, rhs, e.n);
    for (int j = 0; j < e.n; ++j) out[ncomp * j + c] = rhs[j];
  }
}

// False when the rule does not resolve the element or the consistent matrix
// cannot be factorised; nothing written then.
template <typename E>
bool Solve(const E& e, int ncomp, const double* field, double* out, int along = 0)
{
  // rounding can hide a rank deficit from the pivot test: fewer points than nodes
  // (or fewer along a product direction than nodes along it) always leave the
  // matrix singular
  if (e.count < e.n || e.perDirection < along) return false;
  double a[kMaxNodes * (kMaxNodes + 1) / 2] = {};
  // a singular matrix would give a meaningless (possibly not finite) solution
  int err = 0;
  Assemble(e, a);
  vis_SymPackedFactordv(a, e.n, &err);
  if (err != 0) return false;
  SolveFactored(e, a, ncomp, field, out);
  return true;
}

// Lines: n - 1 points give the matrix rank n - 1 always. Its last pivot is
// what rounding leaves of zero; taken as zero, the solve leaves that
// component undivided, which picks the one solution of the singular system
// with that component of the factorised system at zero.
void SolveLine(const Line& e, int ncomp, const double* field, double* out)
{
  double a[4 * 5 / 2] = {}, diag[4];
  int err = 0;
  Assemble(e, a);
  for (int c = 0; c < e.n; ++c) diag[c] = a[c * (c + 3) / 2];
  vis_SymPackedFactordv(a, e.n, &err);
  // The factorisation stops at the first pivot that falls below 1e-12 of its
  // diagonal entry (later ones keep their entries, which never fall below).
  for (int c = 0; err != 0 && c < e.n; ++c) {
    double& d = a[c * (c + 3) / 2];
    if (std::fabs(d) < 1e-12 * std::fabs(diag[c])) {
      d = 0;
      break;
    }
  }
  SolveFactored(e, a, ncomp, field, out);
}

bool NcompOk(const char* fn, int ncomp)
{
  if (ncomp >= 1) return true;
  char msg[32];
  std::snprintf(msg, sizeof msg, "ncomp= %d", ncomp);
  Report(fn, SYS_ERROR_VALUE, msg);
  return false;
}

// Lines of 2 ... 4 nodes; n 0 when refused.
int LineNodes(int maxi)
{
  int n = 0;
  vis_ShapeNumNode(1, maxi, 0, 0, &n);
  return n >= 2 && n <= 4 ? n : 0;
}

bool MakeLine(const char* fn, int maxi, const double* x, int ncomp, Line* e)
{
  const int n = LineNodes(maxi);
  if (n == 0) {
    RefuseElement(fn, 1, maxi, 0, 0);
    return false;
  }
  // n - 1 points: the 2-node line's matrix is that of its mid point
  *e = Line{maxi, n, n - 1, x};
  return NcompOk(fn, ncomp);
}

bool MakeSurf(const char* fn, int shape, int maxi, int maxj, const double* x, int ncomp, Surf* e)
{
  const int n = shape == 8 ? 0 : vis_shape::SurfFuncCount(shape, maxi, maxj);
  // level 3 above the second order, else level 2: triangles 3 or 6 points,
  // quadrilaterals 2 by 2 or 3 by 3
  const int level = maxi > 2 ? 3 : 2;
  int count = 0;
  vis_Gauss2DNumPoint(1, level, shape, &count);
  if (n == 0 || n > 16) {
    RefuseElement(fn, shape, maxi, maxj, 0);
    return false;
  }
  *e = Surf{shape, maxi, maxj, n, count, x, shape == 3 ? level : 0};
  return NcompOk(fn, ncomp);
}

bool MakeSolid(const char* fn, int shape, int maxi, int maxj, int maxk, const double* x, int ncomp,
               SolidElem* e)
{
  const bool solid = shape >= 4 && shape <= 7;
  const int n = solid ? vis_shape::SolidFuncCount(shape, maxi, maxj, maxk) : 0;
  const int count = RuleCount(maxi, n, AlongDirection(shape, maxi, maxj, maxk), [shape](int level) {
    int c = 0;
    vis_Gauss3DNumPoint(level, shape, &c);
    return c;
  });
  if (n == 0 || n > kMaxNodes) {
    RefuseElement(fn, shape, maxi, maxj, maxk);
    return false;
  }
  *e = SolidElem{shape, maxi, maxj, maxk, n, count, x, 0};
  return NcompOk(fn, ncomp);
}

template <typename E>
void SolveOrReport(const char* fn, const E& e, int ncomp, const double* field, double* out,
                   int along = 0)
{
  if (!Solve(e, ncomp, field, out, along)) Report(fn, SYS_ERROR_COMPUTE, "singular matrix");
}

}  // namespace

extern "C" {

void vis_LineLength(int maxi, const double* coords, double* length)
{
  const int n = LineNodes(maxi);
  if (n == 0) {
    RefuseElement("vis_LineLength", 1, maxi, 0, 0);
    return;
  }
  // the 2-node line also when maxi is 0; one point fewer than nodes
  double len = 0;
  for (int k = 0; k < n - 1; ++k) {
    double r = 0, w = 0, D[4], J[3], t = 0;
    vis_Gauss1DPoint(1, k, n - 1, &r, &w);
    vis_ShapeFuncLinedv(2, n, r, nullptr, D);
    vis_JacobianLinedv(n, D, coords, J);
    vis_JacobianInvLinedv(1, J, nullptr, &t);
    len += t * w;
  }
  *length = len;
}

void vis_LineMassMult(int maxi, const double* coords, int ncomp, const double* field, double* out)
{
  Line e{};
  if (MakeLine("vis_LineMassMult", maxi, coords, ncomp, &e)) Mult(e, ncomp, field, out);
}

void vis_LineMassSolve(int maxi, const double* coords, int ncomp, const double* field, double* out)
{
  Line e{};
  if (MakeLine("vis_LineMassSolve", maxi, coords, ncomp, &e)) SolveLine(e, ncomp, field, out);
}

void vis_SurfMassMult(int shape, int maxi, int maxj, const double* coords, int ncomp,
                      const double* field, double* out)
{
  Surf e{};
  if (MakeSurf("vis_SurfMassMult", shape, maxi, maxj, coords, ncomp, &e))
    Mult(e, ncomp, field, out);
}

void vis_SurfMassSolve(int shape, int maxi, int maxj, const double* coords, int ncomp,
                       const double* field, double* out)
{
  Surf e{};
  if (MakeSurf("vis_SurfMassSolve", shape, maxi, maxj, coords, ncomp, &e))
    SolveOrReport("vis_SurfMassSolve", e, ncomp, field, out,
                  shape == 3 ? AlongDirection(shape, maxi, maxj, 0) : 0);
}

void vis_SolidMassMult(int shape, int maxi, int maxj, int maxk, const double* coords, int ncomp,
                       const double* field, double* out)
{
  SolidElem e{};
  if (MakeSolid("vis_SolidMassMult", shape, maxi, maxj, maxk, coords, ncomp, &e))
    Mult(e, ncomp, field, out);
}

void vis_SolidMassSolve(int shape, int maxi, int maxj, int maxk, const double* coords, int ncomp,
                        const double* field, double* out)
{
  SolidElem e{};
  if (MakeSolid("vis_SolidMassSolve", shape, maxi, maxj, maxk, coords, ncomp, &e))
    SolveOrReport("vis_SolidMassSolve", e, ncomp, field, out);
}

}  // extern "C"
