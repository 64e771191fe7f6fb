// Element numerics driven by element records and points as a file hands them
// over: shape codes, orders, node counts, coordinates and targets from the
// input reach every point, tangent, inversion and projection entry point with
// arrays exactly as large as the element makes its caller provide. Nothing may
// be written or read beyond them, and none of these operations reports through
// the kit's error handler.
#include "vis/vis_NatCoord.h"
#include "vis/vis_Project.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapePoint.h"
#include "vsy/vsy_Error.h"
#include "FuzzKit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // projections onto fixed node counts
  Points e(in, 6);
  vis_ProjectLine2dv(e.d.data(), target, &r, foot, &st);
  vis_ProjectLine3dv(e.d.data(), target, &r, foot, &st);
  vis_ProjectTri3dv(e.d.data(), target, rs, foot, &st);
  vis_ProjectTri6dv(e.d.data(), target, rs, foot, &st);
  vis_ProjectQuad4dv(e.d.data(), target, rs, foot, &st);
  vis_NatCoordPlaneTridv(e.d.data(), target, rs, &st);
  vis_NatCoordTetdv(e.d.data(), target, rs, &st);
  fuzz::Require(st == 0 || st == 1);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
