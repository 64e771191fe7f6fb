// Element numerics driven by element records and points as a file hands them
// over: shape codes, orders, node counts, coordinates and targets from the
// input reach every point, tangent, inversion and projection entry point with
// arrays exactly as large as the element makes its caller provide. So do the
// node-value operations (mid-side completion, transfer matrices, clamps, centre
// values, refinement), the face measures, segment feet and crossings, circles
// and spheres, the nearest points of elements, segments, faces and cells, the
// single-precision inversion in linear elements, the overlap of
// quadrilaterals, and the lattice cells and their neighbours, whose positions
// must stay inside their lattice; so do triangle and polygon angles, the
// diagonal choice, shape quality, curvature from derivatives, edge arc
// lengths, Hermite edges and the label texts, which must fit the 16 bytes
// their callers hold; so do surface recognition (a kind of its table with
// finite outputs, zeros for none) and the material turns and elasticity
// matrices (nothing written when they refuse), the Jacobian signs at
// element nodes, the snaps of points to lines and triangles, and edges
// against faces and curves against curves, and the polynomial, spline and
// rational curves and patches over exactly the control points and knots
// their counts say. Nothing may be written or read beyond them, and none of
// these operations reports through the kit's error handler.
#include "vis/vis_BSpline.h"
#include "vis/vis_Bezier.h"
#include "vis/vis_CellClosest.h"
#include "vis/vis_ElemClamp.h"
#include "vis/vis_CurveGeom.h"
#include "vis/vis_EdgeArc.h"
#include "vis/vis_EdgeFace.h"
#include "vis/vis_EdgeHermite.h"
#include "vis/vis_ElemClosest.h"
#include "vis/vis_ElemFill.h"
#include "vis/vis_ElemQuality.h"
#include "vis/vis_ElemPoint.h"
#include "vis/vis_ElemTang.h"
#include "vis/vis_ElemVolume.h"
#include "vis/vis_Elasticity.h"
#include "vis/vis_Geom.h"
#include "vis/vis_GaussNode.h"
#include "vis/vis_Label.h"
#include "vis/vis_Lattice.h"
#include "vis/vis_Lattice_p.h"
#include "vis/vis_NatCoord.h"
#include "vis/vis_NatCoordLin.h"
#include "vis/vis_NodeGrad.h"
#include "vis/vis_PointSet.h"
#include "vis/vis_PolyAngle.h"
#include "vis/vis_PolyFace.h"
#include "vis/vis_Quad2D.h"
#include "vis/vis_Refine.h"
#include "vis/vis_Segment.h"
#include "vis/vis_Snap.h"
#include "vis/vis_SubElem.h"
#include "vis/vis_SubElemFind.h"
#include "vis/vis_SubElemNear.h"
#include "vis/vis_Project.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeCurv.h"
#include "vis/vis_ShapeGrad.h"
#include "vis/vis_ShapeJacobianSign.h"
#include "vis/vis_ShapePoint.h"
#include "vis/vis_Spline.h"
#include "vis/vis_SurfClassify.h"
#include "vis/vis_TriAngle.h"
#include "vsy/vsy_Error.h"
#include "FuzzKit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzz::Bytes;

// Mostly small coordinates, sometimes any bit pattern (NaN, infinities).
double Real(Bytes& in)
{
  if (in.Small(0, 7) == 0) {
    double v;
    const uint64_t bits = (uint64_t(uint32_t(in.Int())) << 32) | uint32_t(in.Int());
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  return double(in.Small(-64, 64)) / 16.0;
}

void NoReport(const char*, int, const char*)
{
  fuzz::Require(false);
}

// A packed array of exactly count points in both precisions.
struct Points {
  std::vector<double> d;
  std::vector<float> f;
  Points(Bytes& in, size_t count) : d(3 * count), f(3 * count)
  {
    for (size_t i = 0; i < d.size(); ++i) f[i] = float(d[i] = Real(in));
  }
};

constexpr int kMaxCount = 20000;

// Mid-side completion in both precisions over exactly the element's nodes: the
// shape tables' count, the full lattice's beyond them, or one node (a corner,
// never written) for an element the completion does not serve.
void FillMidside(Bytes& in, int shape, int maxi, int maxj, int maxk, int count)
{
  const int nval = in.Small(1, 4);
  int nodes = count;
  if (shape == 1) nodes = maxi == 0 ? 2 : maxi;
  if (vis_lattice::Beyond(maxi, maxj, maxk) && shape != 1)
    nodes = vis_lattice::NodeCount(shape, maxi, maxj, maxk);
  if (nodes < 1 || nodes > 4096 || (shape == 5 && vis_lattice::Beyond(maxi, maxj, maxk))) nodes = 1;
  std::vector<double> v(size_t(nodes * nval));
  std::vector<float> f(v.size());
  for (size_t i = 0; i < v.size(); ++i) f[i] = float(v[i] = Real(in));
  vis_ElemFillMidside(shape, maxi, maxj, maxk, nval, v.data());
  vis_ElemFillMidsideFlt(shape, maxi, maxj, maxk, nval, f.data());
}

// Transfer matrices of the element's rows (at least one) and their application.
void Transfer(Bytes& in, int shape, int maxi, int maxj, int maxk)
{
  const int npt = in.Small(0, 3) == 0 ? in.Int() : in.Small(-70, 70);
  const int kind = shape == 1 ? 1 : shape == 2 || shape == 3 ? 2 : 3;
  const int width = kind == 1 ? 3 : kind == 2 ? 16 : 64;
  int rows = 0;
  vis_ShapeNumNode(shape, maxi, kind == 1 ? 0 : maxj, kind == 3 ? maxk : 0, &rows);
  if (rows < 1 || rows > kMaxCount) rows = 1;
  std::vector<double> m(size_t(rows * width), 0.0);
  int status = -1;
  const int rule = in.Small(-1, 3);
  if (kind == 1)
    vis_GaussNodeMatrixLine(rule, npt, maxi, m.data(), &status);
  else if (kind == 2)
    vis_GaussNodeMatrixSurf(rule, npt, shape, maxi, maxj, m.data(), &status);
  else
    vis_GaussNodeMatrixSolid(npt, shape, maxi, maxj, maxk, m.data(), &status);
  fuzz::Require(status == 0 || status == 1);
  const int nval = in.Small(0, 7);
  std::vector<double> pv(size_t(width * (nval > 0 ? nval : 1)), 1.0),
      nv(size_t(rows * (nval > 0 ? nval : 1)));
  if (kind == 1)
    vis_GaussNodeApplyLine(npt, rows, nval, m.data(), pv.data(), nv.data());
  else if (kind == 2)
    vis_GaussNodeApplySurf(npt, rows, nval, m.data(), pv.data(), nv.data());
  else
    vis_GaussNodeApplySolid(npt, rows, nval, m.data(), pv.data(), nv.data());
}

int LatticeSize(int shape, int order)
{
  if (order < 2 || order > 4) return 0;
  return vis_lattice::NodeCount(shape, order, order, order);
}

// Clamps and centre values over exactly the arrays their arguments name.
void ClampsAndCentres(Bytes& in, int shape)
{
  const int order = in.Small(0, 6), layers = in.Small(-1, 4);
  int size = LatticeSize(shape == 2 ? 2 : 3, order);
  std::vector<float> v(size_t(size > 0 ? size : 1));
  for (float& x : v) x = float(Real(in));
  vis_ElemClampSurf(shape, order, v.data());
  if (layers > 0 && (shape == 6 || shape == 7 || shape < 4 || shape > 7))
    size = layers * LatticeSize(shape == 6 ? 2 : 3, order);
  else
    size = LatticeSize(shape >= 4 && shape <= 6 ? shape : 7, order);
  v.assign(size_t(size > 0 ? size : 1), 0.0f);
  for (float& x : v) x = float(Real(in));
  vis_ElemClampSolid(shape, order, layers, v.data());
  const int count = in.Small(-1, 40);
  std::vector<int> map(size_t(count > 0 ? count : 1));
  for (int& e : map) e = in.Small(-2, 3);
  v.assign(map.size(), 0.0f);
  for (float& x : v) x = float(Real(in));
  vis_ElemClampList(count, map.data(), v.data());

  const int n = in.Small(-1, 40), nface = in.Small(-1, 12), nval = in.Small(0, 3);
  const size_t rows = size_t(n > 0 ? n : 0), comps = size_t(nval > 0 ? nval : 0);
  std::vector<float> src(rows * comps + 1), dst((rows + 1) * comps + 1);
  for (float& x : src) x = float(Real(in));
  vis_ElemPolygonCenterValues(n, nval, src.data(), dst.data());
  std::vector<int> ids(rows + 1);
  for (int& id : ids) id = in.Small(0, 6);
  dst.assign((rows + size_t(nface > 0 ? nface : 0) + 1) * comps + 1, 0.0f);
  vis_ElemPolyhedronCenterValues(n, nface, ids.data(), nval, src.data(), dst.data());
}

// Refinement over the element and refined lattice sizes of its arguments.
void Refinement(Bytes& in, int shape)
{
  const int a = in.Small(0, 3), ni = in.Small(0, 5), nj = in.Small(0, 5), nk = in.Small(0, 5);
  const int m = in.Small(0, 3);
  const auto refined = [a](int n) { return 2 * a * (n - 1) + 1; };
  const bool ok = (a == 1 || a == 2) && m >= 1;
  const auto dir = [](int n) { return n >= 2 && n <= 4; };
  long long nodes = 1, points = 1;
  const int N = refined(ni), Nj = refined(nj), Nk = refined(nk);
  switch (shape) {
    case 1:
      if (ok && dir(ni)) nodes = ni, points = N;
      break;
    case 2:
      if (ok && dir(ni)) nodes = ni * (ni + 1) / 2, points = N * (N + 1) / 2;
      break;
    case 3:
      if (ok && dir(ni) && dir(nj)) nodes = ni * nj, points = N * Nj;
      break;
    case 4:
      if (ok && dir(ni)) nodes = ni * (ni + 1) * (ni + 2) / 6, points = N * (N + 1) * (N + 2) / 6;
      break;
    case 6:
      if (ok && dir(ni) && dir(nk)) nodes = nk * ni * (ni + 1) / 2, points = Nk * N * (N + 1) / 2;
      break;
    case 7:
      if (ok && dir(ni) && dir(nj) && dir(nk)) nodes = ni * nj * nk, points = N * Nj * Nk;
      break;
    default:
      break;
  }
  const size_t comps = size_t(m > 0 ? m : 1);
  std::vector<float> src(size_t(nodes) * comps), dst(size_t(points) * comps);
  for (float& x : src) x = float(Real(in));
  if (shape == 1) vis_RefineLineValues(a, ni, m, src.data(), dst.data());
  if (shape == 2 || shape == 3) vis_RefineSurfValues(a, shape, ni, nj, m, src.data(), dst.data());
  vis_RefineSolidValues(a, shape, ni, nj, nk, m, src.data(), dst.data());
  float basis[64];
  const int i = in.Small(-1, 17), j = in.Small(-1, 17), k = in.Small(-1, 17);
  vis_RefineTriBasis(a, ni, i, j, basis);
  vis_RefineQuadBasis(a, ni, nj, i, j, basis);
  vis_RefineTetBasis(a, ni, i, j, k, basis);
  vis_RefineWedBasis(a, ni, nk, i, j, k, basis);
  vis_RefineHexBasis(a, ni, nj, nk, i, j, k, basis);
}

// Lattice cells: every position of a cell inside its lattice, the Base forms
// given the position of the cell's lowest node.
void Cells(Bytes& in)
{
  const int n = in.Small(-1, 9), nj = in.Small(-1, 9), i = in.Small(-2, 8), j = in.Small(-2, 8),
            k = in.Small(-2, 8);
  auto inside = [](const int* pos, int count, int total) {
    for (int c = 0; c < count; ++c) fuzz::Require(pos[c] >= 0 && pos[c] < total);
  };
  int count = 0, pos[24], nn[4];
  const int tri = n > 0 ? n * (n + 1) / 2 : 0;
  vis_LatticeTriCell(n, i, j, &count, pos);
  inside(pos, 3 * count, tri);
  if (i >= 0 && j >= 0 && k >= 0 && n >= 2 && nj >= 2 && i <= n - 2 && j <= nj - 2 && k <= 6) {
    vis_LatticeHexCell(n, nj, i, j, k, pos);
    inside(pos, 8, n * nj * (k + 2));
    vis_LatticeQuadCell(n, i, j, pos);
    inside(pos, 4, n * (j + 2));
  }
  if (n < 2 || i < 0 || j < 0 || k < 0) return;
  // wedge layer k, tetrahedron and pyramid cells
  pos[0] = k * tri + i + j * (2 * n - j + 1) / 2;
  vis_LatticeWedCellBase(n, i, j, &count, pos);
  inside(pos, 6 * count, (k + 2) * tri);
  int start = 0;
  for (int q = 0; q < k && q < n; ++q) start += (n - q) * (n - q + 1) / 2;
  const int m = n - k;
  pos[0] = start + i + j * (2 * m - j + 1) / 2;
  vis_LatticeTetCellBase(n, i, j, k, &count, pos);
  inside(pos, 4 * count, vis_lattice::NodeCount(4, n, n, n));
  start = 0;
  for (int q = 0; q < k && q < n; ++q) start += (n - q) * (n - q);
  pos[0] = start + i + m * j;
  int recs[20];
  recs[0] = pos[0];
  vis_LatticePyrCellBase(n, i, j, k, &count, nn, recs);
  for (int s = 0; s < count; ++s) inside(recs + 5 * s, nn[s], vis_lattice::NodeCount(5, n, n, n));
}

// Element geometry over exactly the element's nodes: the shape tables'
// count, or the full lattice's beyond them (at most 4096); outputs as large
// as the element's nodes (64 for the cubic resampling).
void Geometry(Bytes& in, int shape, int maxi, int maxj, int maxk, int count)
{
  int nodes = count;
  if (shape == 1) nodes = maxi == 0 ? 2 : maxi;
  if (shape >= 1 && shape <= 7 && vis_lattice::Beyond(maxi, maxj, maxk))
    nodes = vis_lattice::NodeCount(shape, maxi, maxj, maxk);
  if (nodes < 1 || nodes > 4096) return;
  Points x(in, size_t(nodes));
  std::vector<float> v(static_cast<size_t>(nodes)), out(3 * static_cast<size_t>(nodes) + 3 * 64);
  std::vector<double> outd(out.size());
  for (float& f : v) f = float(Real(in));
  const float nat[3] = {float(Real(in)), float(Real(in)), float(Real(in))};
  const double natd[3] = {nat[0], nat[1], nat[2]};
  const int flag = in.Small(0, 1);
  float p[3], nrm[3];
  vis_ElemPointNat(shape, maxi, maxj, maxk, x.f.data(), nat, p);
  vis_ElemLatticeToCubic(shape, maxi, maxj, maxk, x.f.data(), out.data());
  vis_ShapeInterpPoint(nodes, v.data(), x.f.data(), p);
  vis_ShapeInterpValues(nodes, v.data(), in.Small(0, 3), x.f.data(), out.data());
  if (shape == 1) {
    vis_ElemLinePointNat(maxi, x.f.data(), nat[0], p);
    vis_ElemLineTang(maxi, x.f.data(), out.data());
    vis_ElemLineTangdv(maxi, x.d.data(), outd.data());
    vis_ElemLineTangNat(maxi, x.f.data(), nat[0], p);
    if (nodes >= 2) vis_ElemLineDirNat(maxi, x.f.data(), nat[0], p);
    vis_ElemLineNodeGrad(maxi, v.data(), x.f.data(), flag, out.data());
    vis_ShapeGradLine(maxi, x.f.data(), nat[0], out.data());
  }
  if (shape == 2 || shape == 3 || shape == 8) {
    vis_ElemSurfPointNat(shape, maxi, maxj, x.f.data(), nat, p);
    vis_ElemSurfNormNat(shape, maxi, maxj, x.f.data(), nat, nrm);
    if (nodes >= (shape == 2 ? 3 : 4) || maxi != 0)
      vis_ElemSurfCenter(shape, maxi, maxj, x.f.data(), flag, x.f.data(), p, 1, nrm);
    vis_ElemSurfCenterLattice(shape, maxi, maxj, x.f.data(), flag, x.f.data(), p, 1, nrm);
    vis_ElemSurfNodeGrad(shape, maxi, maxj, v.data(), x.f.data(), flag, out.data());
    vis_ShapeGradSurf(shape, maxi, maxj, x.f.data(), nat, out.data());
    vis_ShapeGradSurfdv(shape, maxi, maxj, x.d.data(), natd, outd.data());
    vis_ShapeGradPlane(shape, maxi, maxj, x.f.data(), nat, out.data());
    float k[2], d[6];
    vis_ShapeCurvSurf(shape, maxi, maxj, x.f.data(), x.f.data(), nat, nrm, k, d);
  }
  if (shape >= 4 && shape <= 7) {
    vis_ElemSolidNodeGrad(shape, maxi, maxj, maxk, v.data(), x.f.data(), flag, out.data());
    vis_ShapeGradSolid(shape, maxi, maxj, maxk, x.f.data(), nat, out.data());
    vis_ShapeGradSoliddv(shape, maxi, maxj, maxk, x.d.data(), natd, outd.data());
    const int m = in.Small(-1, nodes + 1);
    std::vector<float> op(27 * size_t(m > 0 ? m : 1));
    vis_ShapeDispGradSolid(shape, maxi, maxj, maxk, m, x.f.data(), nat, op.data());
    int status = -1;
    vis_JacobianDetNodesSoliddv(flag, shape, maxi, maxj, maxk, x.d.data(), outd.data(), &status);
    fuzz::Require(status >= -1 && status <= 1);
  }
}

// Nearest points: the element pairs over the element's own points (a line of
// the input's order beside it), then segments, faces of up to six corners,
// cells of up to eight and quadrilaterals in the plane over fixed points.
void Nearest(Bytes& in, int shape, int maxi, int maxj, int n, const Points& x, size_t nodes)
{
  const int maxil = in.Small(-1, 6);
  Points l(in, 6);
  float rf[4], pf[6];
  double rd[4], pd[6];
  int st = 7;
  if (n >= 0 && size_t(n) <= nodes && n <= 128) {
    vis_SurfLineClosest(shape, maxi, maxj, n, x.f.data(), maxil, l.f.data(), rf, rf + 2, pf, pf, pf,
                        pf + 3, &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_SurfLineClosestdv(shape, maxi, maxj, n, x.d.data(), maxil, l.d.data(), rd, rd + 2, pd, pd,
                          pd, pd + 3, &st);
    fuzz::Require(st >= -1 && st <= 1);
  }
  if (shape == 1 && (maxi < 3 ? 2 : size_t(maxi)) <= nodes) {
    vis_LineLineClosest(maxi, x.f.data(), maxil, l.f.data(), rf, rf + 1, rf + 2, rf + 3, pf, pf + 3,
                        &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_LineLineClosestdv(maxil, l.d.data(), maxi, x.d.data(), rd, rd + 1, rd + 2, rd + 3, pd,
                          pd + 3, &st);
    fuzz::Require(st >= -1 && st <= 1);
  }
  Points c(in, 8);
  const float* q = l.f.data() + 12;
  float nat[3], cp[3], vec[3], dist, param;
  vis_SegPointClosest(c.f.data(), q, &param, cp, vec, &dist);
  vis_SegSegClosest(c.f.data(), l.f.data(), &param, cp, vec, &dist);
  const int corners = in.Small(-1, 6);
  vis_PolyPointInside(corners, c.f.data(), q, l.f.data(), &st);
  fuzz::Require(st == 0 || st == 1);
  vis_PolySegPierce(corners, c.f.data(), l.f.data(), q, cp, &st);
  fuzz::Require(st >= -1 && st <= 1);
  vis_PolyPointClosest(corners, c.f.data(), q, nat, cp, vec, &dist);
  vis_PolySegClosest(corners, c.f.data(), l.f.data(), nat, cp, vec, &dist, &st);
  fuzz::Require(st == 0 || st == 1);
  vis_CellClosestPoint(in.Small(-1, 9), c.f.data(), q, nat, cp, vec, &dist);
  // cell neighbours and triangle-square groupings from any indices
  int a[4], cells = 0, per = 0, tri[6];
  // (neighbour indices are a cell's own plus one: cells of a lattice)
  vis_SubElemAdjSolid(in.Small(3, 8), in.Small(-9, 99), in.Small(-9, 99), in.Small(-9, 99),
                      in.Small(-1, 6), in.Small(-1, 6), a, a + 1, a + 2, a + 3);
  vis_SubElemAdjSurf(in.Small(1, 4), in.Small(-9, 99), in.Small(-9, 99), in.Small(-1, 2),
                     in.Small(-1, 4), a, a + 1, a + 2);
  const int tn = in.Small(0, 3) == 0 ? in.Int() : in.Small(-1, 9);
  vis_SubElemNodesTriPair(tn, in.Small(-2, 9), in.Small(-2, 9), &cells, &per, tri);
  fuzz::Require(cells >= 0 && cells <= 2);
  vis_SubElemNodesTriQuad(tn, in.Int(), in.Int(), &cells, tri);
  fuzz::Require(cells == 0 || cells == 3 || cells == 4);
  // inversion on lattice elements over exactly their lattice's nodes
  const int ls = in.Small(1, 8), li = in.Small(-1, 7), lj = in.Small(-1, 7), lk = in.Small(-1, 7);
  const int total = vis_lattice::NodeCount(ls, li, lj, lk);
  if (total > 0) {
    Points lat(in, size_t(total));
    float lw[3], lr[3];
    if (ls == 1) {
      vis_SubElemLineFindValue(li, lat.f.data(), q[0], lw, lr, &st);
      fuzz::Require(st >= -1 && st <= 1);
      vis_SubElemLineFindPoint(li, lat.f.data(), q, lw, lr, &st);
    } else if (ls <= 3) {
      vis_SubElemSurfFindPoint(ls, li, lj, lat.f.data(), q, lw, lr, &st);
    } else {
      vis_SubElemSolidFindPoint(ls, li, lj, lk, lat.f.data(), q, lw, lr, &st);
    }
    fuzz::Require(st >= -1 && st <= 1);
    // nearest points within a tolerance, tolerance 0 included
    const float tol = in.Small(0, 3) == 0 ? 0.f : float(Real(in));
    float ln[3], lp[3], lo[3];
    int found = 0;
    if (ls == 1) {
      vis_SubElemLineNearPoint(li, lat.f.data(), q, tol, ln, lp, lo, &found);
      vis_SubElemLineNearSegment(li, lat.f.data(), l.f.data(), tol, ln, lp, lo, &found);
    } else if (ls <= 3) {
      vis_SubElemSurfNearPoint(ls, li, lj, lat.f.data(), q, tol, ln, lp, lo, &found);
      vis_SubElemSurfNearSegment(ls, li, lj, lat.f.data(), l.f.data(), tol, ln, lp, lo, &found);
    } else {
      vis_SubElemSolidNearPoint(ls, li, lj, lk, lat.f.data(), q, tol, ln, lp, lo, &found);
    }
    fuzz::Require(found == 0 || found == 1);
    int index = 0;
    vis_PointsNearPoint(total, lat.f.data(), q, tol, &index, lp, lo, &found);
    vis_PointsNearSegment(total, lat.f.data(), l.f.data(), tol, &index, lp, lo, &found);
    fuzz::Require(found == 0 || (index >= 1 && index <= total));
  }
  // single-precision inversion in linear elements over the same corners
  int ndir = 0;
  float dirs[6], natc[3];
  vis_NatCoordSolidLin(in.Small(-1, 9), c.f.data(), q, nat, natc, &ndir, dirs, &st);
  fuzz::Require(st >= -1 && st <= 3);
  vis_NatCoordPlaneLin(in.Small(-1, 9), c.f.data(), q, nat, natc, &ndir, dirs, &st);
  fuzz::Require(st >= -1 && st <= 3);
  vis_QuadInQuad2D(c.f.data(), c.f.data() + 8, &st);
  fuzz::Require(st >= 0 && st <= 2);
  vis_QuadOverlap2D(c.f.data() + 8, l.f.data(), &st);
  fuzz::Require(st == 0 || st == 1);
}

// Angles, the diagonal choice and quality over exactly the corners each reads;
// labels into a text of exactly 16 bytes.
void AnglesQualityLabels(Bytes& in)
{
  const int shape = in.Small(-1, 10);
  static const int kCorners[] = {0, 1, 2, 3, 4, 4, 5, 6, 8};
  const size_t nc = shape >= 0 && shape <= 7 ? size_t(kCorners[shape + 1]) : 4;
  Points c(in, nc < 4 ? 4 : nc);
  std::vector<double> exact(c.d.begin(), c.d.begin() + long(3 * nc));
  Points nrm(in, 1);
  const double* normal = in.Small(0, 2) == 0 ? nullptr : nrm.d.data();
  double lengths[4], angles[4], a, b, e[9], L[3], foot[3];
  int i, j, k;
  vis_TriMinAngledv(c.d.data(), &i, &a);
  vis_TriMaxAngledv(c.d.data(), &i, &a);
  vis_TriMinMaxAngle2Ddv(c.d.data(), &i, &a, &j, &b);
  vis_TriAnglesdv(c.d.data(), &i, &j, e, L, angles);
  fuzz::Require(i >= 0 && i < 3 && j >= 0 && j < 3);
  vis_TriAltitudeFootdv(c.d.data(), in.Small(-1, 3), &a, foot);
  if (shape == 1 || shape == 2 || shape == 3) vis_PolySideRangedv(shape, exact.data(), &a, &b);
  if (shape == 2 || shape == 3) {
    vis_PolySideLengthsdv(shape, exact.data(), lengths, &i, &a);
    vis_PolyAnglesdv(shape, normal, exact.data(), lengths, angles, &i, &a);
    fuzz::Require(i >= 0 && i <= shape);
    vis_PolyAnglesProjdv(shape, nrm.d.data(), exact.data(), angles, &i, &a);
  }
  vis_CornerAngledv(nrm.d.data(), c.d.data(), c.d.data() + 3, c.d.data() + 6, &a);
  vis_TriRightObtusedv(c.d.data(), &i, &a, &j, &k);
  vis_TriHeightdv(c.d.data(), &a, &b);
  vis_QuadSplitdv(c.d.data(), &a, &b, &i);
  fuzz::Require(i == 1 || i == 2);
  vis_QuadSplitPlanedv(c.d.data(), &a, &b, &i);
  fuzz::Require(i == 1 || i == 2);
  vis_ElemQualitydv(shape, normal, exact.data(), &a);

  const int code = in.Small(0, 3) == 0 ? in.Int() : in.Small(-1, 9);
  float value;
  const int32_t bits = in.Int();
  std::memcpy(&value, &bits, sizeof value);
  if (in.Small(0, 1)) value = float(Real(in));
  std::vector<char> text(16);
  vis_LabelFormat(code, value, text.data());
  fuzz::Require(std::memchr(text.data(), 0, text.size()) != nullptr);
  vis_LabelFormatFull(code, value, text.data());
  fuzz::Require(std::memchr(text.data(), 0, text.size()) != nullptr);
  const std::string label(size_t(in.Small(0, 40)), 'x');
  const int cell[2] = {in.Int(), in.Int()};
  int offset[3], left[12], right[12], frame[12];
  vis_LabelAnchorOffset(label.c_str(), cell, in.Small(0, 3) == 0 ? in.Int() : in.Small(-1, 9),
                        offset);
  vis_LabelBrackets(in.Int(), in.Int(), in.Int(), in.Int(), left, right, frame);

  float normalf[3], radius, comp[3];
  vis_CurveCurvature(c.f.data(), c.f.data() + 3, normalf, &radius, &k);
  fuzz::Require(k >= 0 && k <= 2);
  vis_SurfNormalFrame(c.f.data(), c.f.data() + 3, normalf, comp, &k);
  fuzz::Require(k == 0 || k == 2);
  std::vector<double> moved(c.d.begin(), c.d.begin() + 3 * in.Small(0, 1));
  vis_AxesProjectPointsdv(c.d.data(), int(moved.size() / 3), moved.data());
  // edges of exactly the nodes their count says (0 meaning 2)
  const int edge = in.Small(-1, 5);
  const size_t en = edge == 0 ? 2 : edge > 0 ? size_t(edge) : 0;
  std::vector<double> enodes(c.d.begin(), c.d.begin() + long(3 * (en < nc ? en : nc)));
  if (en <= nc) {
    double length, mid[3];
    vis_EdgeArcLengthdv(edge, enodes.data(), Real(in), &length);
    vis_EdgeArcMidPointdv(edge, enodes.data(), mid);
  }
  // Hermite edges into exactly m samples
  const int samples = in.Small(-1, 5), hmode = in.Small(-1, 3);
  std::vector<double> hp(size_t(3 * (samples > 0 ? samples : 0))), hk(hp.size());
  double hermite[3], hd1[3], hd2[3];
  vis_HermiteCurvedv(hmode, Real(in), c.d.data(), c.d.data() + 6, hermite, hd1, hd2);
  vis_EdgeHermiteSampledv(c.d.data(), c.d.data() + 6, hmode, samples, hp.data(), hk.data());
  vis_EdgeHermiteNormalsdv(c.d.data(), c.d.data() + 6, hmode, samples, hp.data(), hk.data());
}

// Surface recognition over exactly n points and normals (raw or of unit
// length), and the material turns and elasticity matrices over their fixed
// arrays.
void SurfacesAndMaterials(Bytes& in)
{
  const int n = in.Small(0, 9);
  std::vector<double> pts(size_t(3 * n)), nrm(size_t(3 * n));
  const bool unit = in.Small(0, 1) == 1;
  for (int j = 0; j < n; ++j) {
    double len = 0;
    for (int q = 0; q < 3; ++q) {
      pts[size_t(3 * j + q)] = Real(in);
      nrm[size_t(3 * j + q)] = Real(in);
      len += nrm[size_t(3 * j + q)] * nrm[size_t(3 * j + q)];
    }
    if (unit && len > 0)
      for (int q = 0; q < 3; ++q) nrm[size_t(3 * j + q)] /= std::sqrt(len);
  }
  int kind = -1, detail = -1;
  double point[3], axis[3], first = -1, second = -1;
  vis_SurfClassifydv(n, pts.data(), nrm.data(), Real(in), &kind, point, axis, &second, &detail,
                     &first);
  fuzz::Require(kind >= 0 && kind <= 5 && std::isfinite(first) && std::isfinite(second));
  for (int q = 0; q < 3; ++q) fuzz::Require(std::isfinite(point[q]) && std::isfinite(axis[q]));
  if (kind == 0) fuzz::Require(detail == 0 && first == 0 && second == 0 && point[0] == 0);

  double d[21], k[21], t[6], v[3];
  for (double& x : d) x = Real(in);
  for (double& x : k) x = Real(in);
  for (double& x : t) x = Real(in);
  for (double& x : v) x = Real(in);
  const double angle = Real(in);
  const int full = in.Small(0, 1);
  vis_RotTensorVoigtZ(angle, t);
  vis_RotVec2D(angle, v);
  vis_RotPointAxis(angle, axis, v);
  vis_RotElasticityZ(full, angle, d);
  vis_RotTensorPackedZ(full, angle, t);
  int flags[6];
  for (int& f : flags) f = in.Small(0, 1);
  vis_ElasticityCondense(full, flags, d);
  int status = -1;
  double out[21];
  for (double& x : out) x = 7;
  const int type = in.Small(-1, 4);
  vis_ElasticityFromMaterial(type, k, out, &status);
  fuzz::Require(status == 0 || status == 1);
  if (status == 1 || type < 0 || type > 3)
    for (double x : out) fuzz::Require(x == 7);
  else if (type != 3)
    for (double x : out) fuzz::Require(std::isfinite(x));
}

// Jacobian signs over the nodes the element has: 20 for the quadratic
// solids, 16 surface and 4 line nodes at most, any orders from the input.
void JacobianSigns(Bytes& in)
{
  const int shape = in.Small(-1, 9), maxi = in.Small(-1, 18);
  const int maxj = in.Small(-1, 5) | (in.Small(0, 3) << 16);
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, 0, &n);
  if (shape == 8) n = maxi;
  const Points x(in, size_t(n > 20 ? n : 20));
  double v[20];
  for (double& d : v) d = 7;
  vis_ShapeQuadJacDetdv(in.Small(0, 1), shape, x.d.data(), v);
  int flag = -1;
  vis_ShapeSurfJacSigndv(in.Small(0, 1), shape, maxi, maxj, x.d.data(), v, &flag);
  fuzz::Require(flag == 0 || flag == 1);
  vis_ShapeLineJacSigndv(in.Small(0, 1), shape, maxi, x.d.data(), v, &flag);
  fuzz::Require(flag == 0 || flag == 1);
}

// Snaps, plane distances and ray crossings over their fixed arrays, with any
// values; the snap codes and indices must be of their tables.
void SnapsAndCrossings(Bytes& in)
{
  const Points x(in, 6);
  const double q[3] = {Real(in), Real(in), Real(in)}, tol = Real(in);
  int code = -1, index = -1, flag = 0;
  double c[3], param = 0, dist = 0;
  vis_Line3PointClosestdv(x.d.data(), q, c, &param, &dist);
  fuzz::Require(!(param < 0) && !(param > 1));
  using Snap = void (*)(const double*, const double*, double, int*, int*, double*, int*);
  const Snap snaps[4] = {vis_Line2PointSnapdv, vis_Line3PointSnapdv, vis_Tri3PointSnapdv,
                         vis_Tri6PointSnapdv};
  for (Snap snap : snaps) {
    snap(x.d.data(), q, tol, &code, &index, c, &flag);
    fuzz::Require(code >= 0 && code <= 3 && index >= 0 && index <= 2);
    fuzz::Require(flag == 0 || flag == 1);
  }
  int parallel = -1;
  vis_SegSegDist2Ddv(x.d.data(), x.d.data() + 4, &parallel, &dist, c);
  fuzz::Require(parallel == 0 || parallel == 1);
  vis_SegPointClosest2Ddv(x.d.data(), q, c, &dist);
  vis_LinePointProjdv(x.d.data(), q, c, &param);
  vis_TriCrossRaydv(q, x.d.data(), &flag);
  fuzz::Require(flag == 0 || flag == 1);
  // edges against faces, curves against curves
  const Points y(in, 9);
  vis_TriSegClosestdv(x.d.data(), y.d.data(), &parallel, &dist, c);
  fuzz::Require(parallel == 0 || parallel == 1);
  vis_Tri3SegSnapdv(x.d.data(), y.d.data(), tol, c, &code, &index, &flag);
  fuzz::Require(code >= -1 && code <= 3);
  vis_Tri6Line3Snapdv(y.d.data(), x.d.data(), tol, c, &code, &index, &flag);
  fuzz::Require(code >= 0 && code <= 3 && index >= 0 && index <= 2);
  double pk = 0, ck[3];
  int status = -9;
  vis_CurveCurveClosestdv(x.d.data(), y.d.data(), &param, &pk, c, ck, &status);
  fuzz::Require(status >= -1 && status <= 1);
}

// Curves and patches of counts from the input, often past the limits: the
// control points, knots and weights are exactly as many as the counts say, so
// an evaluator that does not keep to its limits reads or writes beyond them.
void CurvesAndPatches(Bytes& in)
{
  const int mode = in.Small(0, 3), n = in.Small(-1, 12), m = in.Small(-1, 12);
  const float t = float(Real(in)), uv[2] = {float(Real(in)), float(Real(in))};
  const size_t np = size_t(n > 0 ? n : 0), nm = size_t(m > 0 ? m : 0);
  const Points curve(in, np), net(in, np * nm), tri(in, np * (np + 1) / 2);
  std::vector<float> basis(np), b1(np), b2(np);
  float p[3], d1[9], d2[9];
  vis_BernsteinBasis(mode, n, t, basis.data(), b1.data(), b2.data());
  vis_LagrangeBasis(mode, n, t, basis.data(), b1.data(), b2.data());
  vis_BezierCurve(mode, n, t, curve.f.data(), p, d1, d2);
  vis_LagrangeCurve(mode, n, t, curve.f.data(), p, d1, d2);
  vis_BezierSurf(mode, n, m, uv, net.f.data(), p, d1, d2);
  vis_LagrangeSurf(mode, n, m, uv, net.f.data(), p, d1, d2);
  vis_BezierTri(mode, n, uv, tri.f.data(), p, d1, d2);
  // splines: the fit writes n knots and second derivatives
  std::vector<float> knots(np), mx(np), my(np), mz(np), slopes(6);
  for (float& v : slopes) v = float(Real(in));
  vis_SplineFit(n, curve.f.data(), in.Small(0, 1), slopes.data(), mx.data(), my.data(), mz.data(),
                knots.data());
  vis_SplineEval(mode, n, t, mx.data(), my.data(), mz.data(), knots.data(), curve.f.data(), p, d1,
                 d2);
  // B-splines of order k over n points and n + k sorted knots, or any knots
  const int k = in.Small(-1, 11);
  if (n >= 0 && k >= 0) {
    std::vector<float> kn(size_t(n + k)), w(np);
    float acc = 0;
    const bool sorted = in.Small(0, 3) != 0;
    for (float& v : kn) v = sorted ? (acc += float(in.Small(0, 2))) : float(Real(in));
    for (float& v : w) v = float(Real(in));
    int span = -1;
    const size_t nk = static_cast<size_t>(k);
    std::vector<float> nb(nk), n1(nk), n2(nk);
    if (!kn.empty()) {
      vis_BSplineBasis(mode, n, k, t, kn.data(), &span, nb.data(), n1.data(), n2.data());
      fuzz::Require(span == -1 || (span >= k - 1 && span <= n - 1));
    }
    if (!kn.empty()) vis_NURBSCurve(mode, n, k, t, kn.data(), curve.f.data(), w.data(), p, d1, d2);
    const int kv = in.Small(-1, 11);
    if (m >= 0 && kv >= 0 && m + kv > 0 && !kn.empty()) {
      std::vector<float> kvn(size_t(m + kv)), wn(np * nm);
      acc = 0;
      for (float& v : kvn) v = sorted ? (acc += float(in.Small(0, 2))) : float(Real(in));
      for (float& v : wn) v = float(Real(in));
      vis_NURBSSurf(mode, n, m, k, kv, uv, kn.data(), kvn.data(), net.f.data(), wn.data(), p, d1,
                    d2);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Bytes in{data, size};
  vsy_ErrorSetFunc(&NoReport);
  const int shape = in.Small(-1, 10);
  const int maxi = in.Small(0, 3) == 0 ? in.Int() : in.Small(-1, 18);
  const int maxj = in.Small(0, 3) == 0 ? in.Int() : (in.Small(-1, 6) | (in.Small(0, 3) << 16));
  const int maxk = in.Small(0, 3) == 0 ? in.Int() : in.Small(-1, 6);
  int count = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &count);
  if (shape == 8 || shape == 9) count = maxi;
  // the node count argument of the inversions: the element's, or another
  const int n = in.Small(0, 3) == 0 ? in.Small(-1, 70) : count;
  const size_t nodes = size_t(count > n ? count : n);
  if (count < 0 || count > kMaxCount || nodes > size_t(kMaxCount)) {
    vsy_ErrorSetFunc(nullptr);
    return 0;
  }
  FillMidside(in, shape, maxi, maxj, maxk, count);
  Transfer(in, shape, maxi, maxj, maxk);
  ClampsAndCentres(in, shape);
  Refinement(in, shape);
  Cells(in);
  Points x(in, nodes);
  const double target[3] = {Real(in), Real(in), Real(in)};
  const float targetf[3] = {float(target[0]), float(target[1]), float(target[2])};
  const double nat[3] = {Real(in), Real(in), Real(in)};
  double p[3], rs[3], rc[3], foot[3], r, rcl;
  float pf[3], rsf[3], rcf[3], footf[3], rf, rclf, kf;
  int st = 0;

  // points and line quantities: the line operations take maxi as node count
  vis_ShapePointdv(shape, maxi, maxj, maxk, x.d.data(), nat, p);
  vis_ShapePointSurfdv(shape, maxi, maxj, x.d.data(), nat, p);
  if (shape == 1) {
    const size_t m = maxi == 0 ? 2 : size_t(maxi);
    if (m <= nodes) {
      std::vector<float> dirs(3 * m);
      vis_ShapePointLinedv(maxi, x.d.data(), nat[0], p);
      vis_ShapeTangLinedv(maxi, x.d.data(), nat[0], p);
      vis_ShapeTangLine(maxi, x.f.data(), float(nat[0]), pf);
      vis_ShapeCurvLinedv(maxi, x.d.data(), x.d.data(), nat[0], p, &r, rs);
      vis_ShapeCurvLine(maxi, x.f.data(), x.f.data(), float(nat[0]), pf, &kf, rsf);
      vis_ShapeNodeCurvDirLine(maxi, x.f.data(), dirs.data());
      const size_t need = maxi >= 3 ? size_t(maxi) : 2;
      if (need <= nodes) {
        vis_NatCoordLinedv(maxi, x.d.data(), target, &r, &rcl, foot, &st);
        fuzz::Require(st >= -1 && st <= 1);
        vis_NatCoordLine(maxi, x.f.data(), targetf, &rf, &rclf, footf, &st);
        fuzz::Require(st >= -1 && st <= 1);
      }
    }
  }
  // inversions: surfaces and polygons take n (polygons maxi) points, solids n
  if ((shape == 2 || shape == 3) && n >= 0) {
    vis_NatCoordSurfdv(shape, maxi, maxj, n, x.d.data(), target, rs, rc, foot, &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_NatCoordSurf(shape, maxi, maxj, n, x.f.data(), targetf, rsf, rcf, footf, &st);
  }
  if (shape == 8 && maxi >= 0) {
    vis_NatCoordPolygondv(maxi, x.d.data(), target, rs, rc, foot, &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_NatCoordSurf(8, maxi, maxj, n, x.f.data(), targetf, rsf, rcf, footf, &st);
  }
  if (shape >= 4 && shape <= 7 && n >= 0) {
    vis_NatCoordSoliddv(shape, maxi, maxj, maxk, n, x.d.data(), target, rs, rc, &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_NatCoordSolid(shape, maxi, maxj, maxk, n, x.f.data(), targetf, rsf, rcf, &st);
  }
  if (shape == 9 && maxi >= 0) {
    // a face-loop list of maxi entries over a few node ids
    std::vector<int> ids(static_cast<size_t>(maxi));
    const int span = in.Small(1, 12);
    for (int& id : ids) id = in.Small(0, span);
    vis_NatCoordPolyhedrondv(ids.data(), maxi, x.d.data(), target, rs, rc, &st);
    fuzz::Require(st >= -1 && st <= 1);
    vis_NatCoordPolyhedron(ids.data(), maxi, x.f.data(), targetf, rsf, rcf, &st);
  }
  Geometry(in, shape, maxi, maxj, maxk, count);
  Nearest(in, shape, maxi, maxj, n, x, nodes);
  // projections onto fixed node counts
  Points e(in, 6);
  // face measures over exactly the corners they are given
  const int corners = in.Small(-1, 6);
  if (corners >= 0 && size_t(corners) <= e.d.size() / 3) {
    double area = 0, normal[3];
    float areaf = 0;
    vis_FaceAreadv(corners, e.d.data(), &area);
    vis_FaceArea(corners, e.f.data(), &areaf);
    fuzz::Require(!(area < 0) && !(areaf < 0));
    vis_FaceAreaPlanedv(corners, e.d.data(), &area);
    vis_FaceNormaldv(corners, e.d.data(), normal);
    vis_PointsShrink(corners, e.f.data(), targetf, float(nat[0]));
    float nf[3];
    const int given = in.Small(0, 1);
    vis_ElemFaceNorm(corners, e.f.data(), given, e.f.data(), nf);
    vis_ElemFaceNormdv(corners, e.d.data(), given, e.d.data(), normal);
    vis_ElemFaceNormLin(corners, e.f.data(), nf);
  }
  double tri6[18], k2[2], d6[6];
  vis_ElemTri6NodeNormdv(e.d.data(), tri6);
  vis_ShapeCurvTridv(e.d.data(), e.d.data() + 9, nat, p, k2, d6);
  vis_ShapeCurvTriFormdv(e.d.data(), e.d.data() + 9, nat, p, k2, d6);
  float v3[3] = {targetf[0], targetf[1], targetf[2]};
  vis_VecNormalize(v3);
  vis_ProjectLine2dv(e.d.data(), target, &r, foot, &st);
  vis_ProjectLine3dv(e.d.data(), target, &r, foot, &st);
  vis_ProjectTri3dv(e.d.data(), target, rs, foot, &st);
  vis_ProjectTri6dv(e.d.data(), target, rs, foot, &st);
  vis_ProjectQuad4dv(e.d.data(), target, rs, foot, &st);
  vis_NatCoordPlaneTridv(e.d.data(), target, rs, &st);
  vis_NatCoordTetdv(e.d.data(), target, rs, &st);
  fuzz::Require(st == 0 || st == 1);
  // segment feet and crossings, circles and spheres through the first points
  vis_SegmentFootdv(e.d.data(), target, &r, foot);
  vis_SegmentCrossdv(e.d.data(), target, e.d.data() + 6, &r, foot, &st);
  fuzz::Require(st == 0 || st == 1);
  double centre[3], radius = -1;
  vis_CircumCircle2Ddv(e.d.data(), centre, &radius);
  vis_CircumCircle3Ddv(e.d.data(), centre, &radius);
  vis_CircumSpheredv(e.d.data(), centre, &radius);
  vis_CircumSphereSidedv(e.d.data(), target, &st);
  fuzz::Require(st >= -1 && st <= 1);
  // last, so that the inputs kept for the operations above still reach them
  AnglesQualityLabels(in);
  SurfacesAndMaterials(in);
  JacobianSigns(in);
  SnapsAndCrossings(in);
  CurvesAndPatches(in);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
