/*
 * Sorts point numbers by their projection onto one skewed direction, so that a coincidence search
 * tests a short run of candidates instead of the whole set. Setting a coordinate callback builds
 * the sorted arrays at once. SearchId then projects each query point, looks up a starting position
 * and scans outwards from it; FindDupe starts the same scan from each stored point's own position.
 * Both searches fetch candidate coordinates anew, apply the mask and the tolerance, and hand
 * results to the id callback, which must be set first.
 */
#include "vis/vis_PntLoc.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

struct vis_PntLoc {
  int ierr;
  int n;
  float tol;
  // nums[i] is the 1-based number of the point whose projection is proj[i]. proj ascends, and the
  // two arrays are built and freed together.
  int* nums;
  float* proj;
  float dir[3];
  void* coordobj;
  vis_PntLocCoordFunc coordf;
  vis_PntLocCoordFuncdv coordd;
  void* maskobj;
  vis_PntLocMaskFunc maskf;
  void* idobj;
  vis_PntLocIdFunc idf;
};

namespace {

using Loc = vis_PntLoc;

// SetCoords stores one callback and nulls the other, so the null test picks the precision. Double
// coordinates are narrowed to float here, on each fetch.
void Coord(Loc* p, int id, float* x)
{
  if (p->coordf) {
    float v[1][3];
    p->coordf(p->coordobj, 1, &id, v);
    std::memcpy(x, v[0], sizeof v[0]);
    return;
  }
  double v[1][3];
  p->coordd(p->coordobj, 1, &id, v);
  for (int i = 0; i < 3; ++i) x[i] = float(v[0][i]);
}

bool Accepts(Loc* p, int id)
{
  // The mask needs both object and function; otherwise each point passes. The flag starts at 0, so
  // a callback that leaves it alone rejects the point.
  if (!p->maskobj || !p->maskf) return true;
  int flag = 0;
  p->maskf(p->maskobj, id, &flag);
  return flag != 0;
}

float Project(const Loc* p, const float* x)
{
  return float(double(p->dir[0]) * x[0] + double(p->dir[1]) * x[1] + double(p->dir[2]) * x[2]);
}

void Unit(double* d)
{
  const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len > 0)
    for (int i = 0; i < 3; ++i) d[i] /= len;
}

bool Build(Loc* p, const char* fn)
{
  if (!p->coordobj) {
    vsy_record::report(p, "vis_PntLoc_BuildVpHashTable", SYS_ERROR_NULLOBJECT, "get_coord_obj");
    return false;
  }
  vsy_Free(p->nums);
  vsy_Free(p->proj);
  p->nums = static_cast<int*>(vsy_Malloc(sizeof(int) * size_t(p->n)));
  p->proj = static_cast<float*>(vsy_Malloc(sizeof(float) * size_t(p->n)));
  struct Pair {
    float proj;
    int num;
  };
  auto* pairs = static_cast<Pair*>(vsy_Malloc(sizeof(Pair) * size_t(p->n)));
  // One failed allocation drops all three blocks and sets n to 0, after which SearchId refuses to
  // run and FindDupe has nothing to loop over.
  if (!p->nums || !p->proj || !pairs) {
    vsy_Free(pairs);
    vsy_Free(p->nums);
    vsy_Free(p->proj);
    p->nums = nullptr;
    p->proj = nullptr;
    p->n = 0;
    vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
    return false;
  }
  float lo[3], hi[3], x[3];
  Coord(p, 1, lo);
  std::memcpy(hi, lo, sizeof lo);
  for (int i = 2; i <= p->n; ++i) {
    Coord(p, i, x);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], x[k]);
      hi[k] = std::max(hi[k], x[k]);
    }
  }
  // The diagonal, stretched unevenly so that it is parallel neither to an
  // axis nor to the plane of a structured grid.
  double d[3] = {double(hi[0] - lo[0]), double(hi[1] - lo[1]), double(hi[2] - lo[2])};
  // If all points coincide the diagonal is zero and Unit leaves it zero. All projections are then
  // 0 and a scan may visit the whole set: slower, but no match is lost.
  Unit(d);
  d[0] *= 1.012;
  d[1] *= 1.023;
  d[2] *= 1.034;
  Unit(d);
  for (int k = 0; k < 3; ++k) p->dir[k] = float(d[k]);
  for (int i = 1; i <= p->n; ++i) {
    Coord(p, i, x);
    pairs[i - 1] = {Project(p, x), i};
  }
  // Equal projections end up in no defined order, which can decide what mode 3 finds first and
  // which of two equally near points mode 1 keeps.
  std::sort(pairs, pairs + p->n, [](const Pair& a, const Pair& b) { return a.proj < b.proj; });
  for (int i = 0; i < p->n; ++i) {
    p->proj[i] = pairs[i].proj;
    p->nums[i] = pairs[i].num;
  }
  vsy_Free(pairs);
  return true;
}

// num 0 means nothing found yet, which works because point numbers start at 1. dist is used by
// mode 1 only.
struct Best {
  int num = 0;
  double dist = 0;
};

// Applies the match test to candidate c; true when the scan should stop.
bool Consider(Loc* p, int mode, const float* x, int c, Best* best)
{
  if (!Accepts(p, c)) return false;
  float y[3];
  Coord(p, c, y);
  const float t = p->tol;
  // The negated <= also rejects a NaN coordinate, for which a plain > test would let the candidate
  // through.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(y[k] - x[k]) <= t)) return false;
  if (mode == 3) {
    best->num = c;
    return true;
  }
  if (mode == 1) {
    const double dist =
        std::sqrt(double(y[0] - x[0]) * (y[0] - x[0]) + double(y[1] - x[1]) * (y[1] - x[1]) +
                  double(y[2] - x[2]) * (y[2] - x[2]));
    if (!best->num || dist < best->dist) *best = {c, dist};
    return false;
  }
  if (!best->num || c < best->num) best->num = c;
  return false;
}

// Scans the window around the projection value centre, from position s
// upwards and then downwards; skip is a position left out (-1 for none).
int Scan(Loc* p, int mode, const float* x, float centre, int s, int skip)
{
  // Points within tol in each coordinate are at most sqrt(3) tol apart, about 1.732 tol, and so
  // are their projections onto a unit direction. With tol 0.001 that is 0.00173 against a window
  // of 0.002001, which leaves slack for rounding.
  const double w = 2.001 * double(p->tol);
  Best best;
  // proj ascends, so the first value beyond the window ends each direction. The two loops together
  // cover the window from whichever position s they start; s affects only the cost and the order
  // of visits.
  for (int k = s; k < p->n && double(p->proj[k]) - centre <= w; ++k) {
    if (k == skip) continue;
    if (Consider(p, mode, x, p->nums[k], &best)) return best.num;
  }
  for (int k = s - 1; k >= 0 && double(centre) - p->proj[k] <= w; --k) {
    if (k == skip) continue;
    if (Consider(p, mode, x, p->nums[k], &best)) return best.num;
  }
  return best.num;
}

void SetCoords(Loc* p, int n, vis_PntLocCoordFunc f, vis_PntLocCoordFuncdv d, void* obj,
               const char* fn)
{
  // Build reads point 1 unconditionally to start its bounding box, so at least one point is
  // required.
  if (n < 1) return vsy_record::report(p, fn, SYS_ERROR_VALUE, "");
  p->n = n;
  p->coordobj = obj;
  p->coordf = f;
  p->coordd = d;
  Build(p, fn);
}

}  // namespace

extern "C" {

vis_PntLoc* vis_PntLocBegin(void)
{
  auto* p = static_cast<Loc*>(vsy_Malloc(sizeof(Loc)));
  if (!p) {
    vsy_ErrorReport("PntLoc", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof(Loc));
  p->tol = 0.001f;
  return p;
}

void vis_PntLocEnd(vis_PntLoc* p)
{
  if (!p) return;
  vsy_Free(p->nums);
  vsy_Free(p->proj);
  vsy_Free(p);
}

int vis_PntLocError(vis_PntLoc* p)
{
  return vsy_record::takeError(p);
}
// The projections do not depend on the tolerance, so it can be changed between searches without
// setting the coordinates again.
void vis_PntLocSetTol(vis_PntLoc* p, float tol)
{
  p->tol = tol;
}

void vis_PntLocSetCoordFunc(vis_PntLoc* p, int n, vis_PntLocCoordFunc func, void* obj)
{
  SetCoords(p, n, func, nullptr, obj, "vis_PntLocSetCoordFunc");
}

void vis_PntLocSetCoordFuncdv(vis_PntLoc* p, int n, vis_PntLocCoordFuncdv func, void* obj)
{
  SetCoords(p, n, nullptr, func, obj, "vis_PntLocSetCoordFuncdv");
}

void vis_PntLocSetMaskFunc(vis_PntLoc* p, vis_PntLocMaskFunc func, void* obj)
{
  p->maskf = func;
  p->maskobj = obj;
}

void vis_PntLocSetIdFunc(vis_PntLoc* p, vis_PntLocIdFunc func, void* obj)
{
  if (!func || !obj) return vsy_record::report(p, "vis_PntLocSetIdFunc", SYS_ERROR_NULLOBJECT, "");
  p->idf = func;
  p->idobj = obj;
}

void vis_PntLocSearchId(vis_PntLoc* p, int mode, int count, const float (*points)[3])
{
  if (mode < 1 || mode > 3)
    return vsy_record::reportInt(p, "vis_PntLocSearchId", SYS_ERROR_ENUM, "type= %d", mode);
  if (p->n == 0 || !p->proj)
    return vsy_record::report(p, "vis_PntLocSearchId", SYS_ERROR_OPERATION, "");
  if (!p->idf) return vsy_record::report(p, "vis_PntLoc_SearchVpId", SYS_ERROR_NULLOBJECT, "");
  for (int q = 1; q <= count; ++q) {
    const float* x = points[q - 1];
    // 0 is sent first so that a query without a match still gets a result; a match follows as a
    // second call for the same q.
    p->idf(p->idobj, q, 0);
    const float c = Project(p, x);
    int s = -1;
    vsy_SearchFloat(p->n, p->proj, c, &s);
    if (s < 0) continue;
    // The window is centred on the query's own projection: measured from
    // the nearest stored projection it could miss a match on the far side.
    const int match = Scan(p, mode, x, c, s, -1);
    if (match) p->idf(p->idobj, q, match);
  }
}

void vis_PntLocFindDupe(vis_PntLoc* p, int mode)
{
  if (!p->idf) return vsy_record::report(p, "vis_PntLocFindDupe", SYS_ERROR_NULLOBJECT, "");
  if (mode < 1 || mode > 3)
    return vsy_record::reportInt(p, "vis_PntLocFindDupe", SYS_ERROR_ENUM, "type= %d", mode);
  for (int s = 0; s < p->n; ++s) {
    const int pt = p->nums[s];
    // A masked point still reports 0, but is neither searched for nor offered as a match.
    p->idf(p->idobj, pt, 0);
    if (!Accepts(p, pt)) continue;
    float x[3];
    Coord(p, pt, x);
    // Position s is skipped so that a point cannot match itself. Duplicates name each other: if 3,
    // 5 and 7 coincide, mode 2 reports 5 for point 3, and 3 for both 5 and 7.
    const int match = Scan(p, mode, x, p->proj[s], s, s);
    if (match) p->idf(p->idobj, pt, match);
  }
}

}  // extern "C"
