/*
 * Holds the topology tables of the element shapes and derives from them the natural coordinates of
 * nodes, centres and extents, along with clamping to the natural domain and signed side values.
 * NatPoints lists the points of the full element in double precision; NodeNat then drops and
 * reorders them by the edge flags and converts to the caller's type. The float and double exports
 * share one template each, so both follow the same rules. Tables and point generators must agree
 * on corner and edge order, since node numbering follows from it.
 */
#include "vis/vis_Shape.h"

#include "vis/vis_Shape_p.h"

namespace vis_shape {

// These three counts are indexed by shape + 1, as shape -1 has an entry, whereas the tables after
// them are indexed by shape itself.
const int kCorners[9] = {0, 1, 2, 3, 4, 4, 5, 6, 8};
const int kEdges[9] = {0, 0, 1, 3, 4, 6, 8, 9, 12};
const int kFaces[9] = {0, 0, 0, 1, 1, 4, 5, 5, 6};

// Corner pairs of each edge. Serendipity emits mid-edge nodes in this order and from first to
// second corner, so a change here renumbers nodes.
const int kEdgeCorner[8][12][2] = {
    {},
    {{0, 1}},
    {{0, 1}, {1, 2}, {2, 0}},
    {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
    {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}},
    {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
    {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}},
    {{0, 1},
     {1, 2},
     {2, 3},
     {3, 0},
     {4, 5},
     {5, 6},
     {6, 7},
     {7, 4},
     {0, 4},
     {1, 5},
     {2, 6},
     {3, 7}},
};

// The corners of a solid's face run so that the face normal points outwards, as in {0, 2, 1} for
// the bottom of the tetrahedron.
const int kFaceCorner[8][6][4] = {
    {},
    {},
    {{0, 1, 2}},
    {{0, 1, 2, 3}},
    {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}},
    {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}},
    {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {0, 3, 5, 2}, {1, 2, 5, 4}},
    {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}},
};

// Entry i is the edge from the face's corner i to its next corner, so each row must change
// together with its row in kFaceCorner.
const int kFaceEdge[8][6][4] = {
    {},
    {},
    {{0, 1, 2}},
    {{0, 1, 2, 3}},
    {{2, 1, 0}, {0, 4, 3}, {3, 5, 2}, {1, 5, 4}},
    {{3, 2, 1, 0}, {0, 5, 4}, {1, 6, 5}, {2, 7, 6}, {3, 4, 7}},
    {{2, 1, 0}, {3, 4, 5}, {0, 7, 3, 6}, {6, 5, 8, 2}, {1, 8, 4, 7}},
    {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 9, 4, 8}, {11, 6, 10, 2}, {8, 7, 11, 3}, {1, 10, 5, 9}},
};

// Unused slots of the face tables read 0, a valid corner or edge number, so loops over a face need
// this count.
const int kFaceSize[8][6] = {
    {}, {}, {3}, {4}, {3, 3, 3, 3}, {4, 3, 3, 3, 3}, {3, 3, 4, 4, 4}, {4, 4, 4, 4, 4, 4},
};

// The pyramid has its base at zeta -1 and its apex at (0, 0, 1); the tetrahedron is the unit one,
// starting at zeta 0.
const double kCornerNat[8][8][3] = {
    {{0, 0, 0}},
    {{-1, 0, 0}, {1, 0, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {0, 0, 1}},
    {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
    {{-1, -1, -1},
     {1, -1, -1},
     {1, 1, -1},
     {-1, 1, -1},
     {-1, -1, 1},
     {1, -1, 1},
     {1, 1, 1},
     {-1, 1, 1}},
};

// Accepts maxi 0, 2, 3 or 4 for shapes 1 to 7. Shapes -1, 8 and 9 pass with any orders, and shape
// 0 needs only a maxi that is not negative.
bool OrdersValid(int shape, int maxi, int maxj, int maxk)
{
  if (shape < 1 || shape > 7) return shape >= -1 && shape <= 9 && (shape != 0 || maxi >= 0);
  const int g = Low(maxj);
  if (maxi < 0 || maxi == 1 || maxi > 4 || g > 4) return false;
  // A second order needs an explicit first one, except for lines, whose points do not depend on g.
  if (g != 0 && maxi < 2 && shape != 1) return false;
  if (Solid(shape) && (maxk < 0 || maxk > 4)) return false;
  // one node along a direction of a grid or one layer: no element of the shape
  if (g == 1 && (shape == 3 || shape == 5 || shape == 7)) return false;
  if (maxk == 1 && (shape == 6 || shape == 7)) return false;
  return true;
}

namespace {

// Value t of n evenly spaced values from lo to hi; a single value sits at lo.
double Step(double lo, double hi, int t, int n)
{
  // Step(-1, 1, 1, 4) is -1/3. The test also avoids dividing by zero for a single value.
  return n > 1 ? lo + (hi - lo) * t / (n - 1) : lo;
}

// Appending cursor over the caller's array. Put checks no capacity, so the array must hold every
// point of the element.
struct Out {
  double (*p)[3];
  int n;
  void Put(double x, double y, double z)
  {
    p[n][0] = x;
    p[n][1] = y;
    p[n][2] = z;
    ++n;
  }
};

// Corners of the serendipity element, then the interior nodes of every edge in
// edge order; surfaces are placed at height zeta.
void Serendipity(Out& o, int shape, int m, double zeta)
{
  const int nc = kCorners[shape + 1];
  for (int c = 0; c < nc; ++c) {
    const double* q = kCornerNat[shape][c];
    o.Put(q[0], q[1], shape <= 3 ? zeta : q[2]);
  }
  for (int e = 0; e < kEdges[shape + 1]; ++e) {
    const double* a = kCornerNat[shape][kEdgeCorner[shape][e][0]];
    const double* b = kCornerNat[shape][kEdgeCorner[shape][e][1]];
    // Each edge adds m - 2 nodes, none for m = 2; a quadrilateral with m = 3 gets 4 + 4 = 8 nodes.
    for (int t = 1; t < m - 1; ++t) {
      // With m = 3 the middle node of edge 4 thus lies at (-1, -1, 0) and not at (-0.5, -0.5, 0).
      if (shape == 5 && e >= 4)  // collapsed coordinates: apex edges step in zeta only
        o.Put(a[0], a[1], Step(-1, 1, t, m));
      else
        o.Put(Step(a[0], b[0], t, m), Step(a[1], b[1], t, m),
              shape <= 3 ? zeta : Step(a[2], b[2], t, m));
    }
  }
}

// Lagrange triangle of order a (rows of a, a - 1, ... nodes) at height z.
void LagTriangle(Out& o, int a, int spacingOrder, double z)
{
  // The row count and the spacing are separate because the upper layers of a tetrahedron have
  // fewer rows but the same spacing: a = 2 with spacingOrder 3 gives (0,0), (0.5,0), (0,0.5).
  for (int j = 0; j < a; ++j)
    for (int i = 0; i + j < a; ++i)
      o.Put(Step(0, 1, i, spacingOrder), Step(0, 1, j, spacingOrder), z);
}

}  // namespace

// Gives the number of nodes, 0 for shapes without fixed points and -1 for refused orders. g is the
// second order without its edge flags. The order of the Put calls is the node order of the full
// element.
int NatPoints(int shape, int maxi, int g, int k, double (*p)[3])
{
  if (!OrdersValid(shape, maxi, g, k)) return -1;
  Out o{p, 0};
  const int m = Order(maxi), a = maxi;
  switch (shape) {
    case -1:
    case 8:
    case 9:
      return 0;
    case 0:
      o.Put(0, 0, 0);
      // Only one point is written even when maxi reports more, so callers must not read p up to
      // this count for shape 0.
      return maxi == 0 ? 1 : maxi;
    case 1:
      for (int t = 0; t < m; ++t) o.Put(Step(-1, 1, t, m), 0, 0);
      return o.n;
    default:
      break;
  }
  // Without a second order, nodes sit on corners and edges only; k then selects between the plain
  // solid and one built from a base face.
  if (g == 0) {
    if (k == 0 || shape <= 3) {
      Serendipity(o, shape, m, 0);
    } else if (shape == 4 || shape == 5) {
      // the base element with the apex after its corners
      const int base = shape == 4 ? 2 : 3, nb = kCorners[base + 1];
      // Room enough: the largest base, a quadrilateral with m = 4, has 4 + 4 * 2 = 12 points.
      double tmp[16][3];
      Out b{tmp, 0};
      Serendipity(b, base, m, shape == 4 ? 0 : -1);
      // Split in two so that the apex gets the number right after the base corners; with m = 3 the
      // pyramid has 4 + 1 + 4 = 9 nodes, none inside the edges to the apex.
      for (int i = 0; i < nb; ++i) o.Put(tmp[i][0], tmp[i][1], tmp[i][2]);
      o.Put(0, 0, 1);
      for (int i = nb; i < b.n; ++i) o.Put(tmp[i][0], tmp[i][1], tmp[i][2]);
    } else {
      // k copies of the surface element, stacked evenly from zeta -1 to 1.
      for (int l = 0; l < k; ++l) Serendipity(o, shape == 6 ? 2 : 3, m, Step(-1, 1, l, k));
    }
    return o.n;
  }
  switch (shape) {
    case 2:
      if (g == a) {
        LagTriangle(o, a, a, 0);
      } else {
        // One row of a nodes along the first edge, closed by the single corner (0, 1).
        for (int i = 0; i < a; ++i) o.Put(Step(0, 1, i, a), 0, 0);
        o.Put(0, 1, 0);
      }
      break;
    case 3:
      for (int j = 0; j < g; ++j)
        for (int i = 0; i < a; ++i) o.Put(Step(-1, 1, i, a), Step(-1, 1, j, g), 0);
      break;
    case 4:
      if (k == g) {
        // Layer l loses one row but keeps the spacing of a, ending in a single point at the apex;
        // a = 3 gives 6 + 3 + 1 = 10 nodes.
        for (int l = 0; l < a; ++l) LagTriangle(o, a - l, a, Step(0, 1, l, a));
      } else {
        LagTriangle(o, a, a, 0);
        o.Put(0, 0, 1);
      }
      break;
    case 5:
      if (k == g) {
        // Layers shrink from a by a nodes but still span -1 to 1, since the coordinates are
        // collapsed. The loop stops before the last layer because the apex is put separately: a =
        // 3 gives 9 + 4 + 1 = 14.
        for (int l = 0; l + 1 < a; ++l)
          for (int j = 0; j < a - l; ++j)
            for (int i = 0; i < a - l; ++i)
              o.Put(Step(-1, 1, i, a - l), Step(-1, 1, j, g - l), Step(-1, 1, l, a));
      } else {
        for (int j = 0; j < g; ++j)
          for (int i = 0; i < a; ++i) o.Put(Step(-1, 1, i, a), Step(-1, 1, j, g), -1);
      }
      o.Put(0, 0, 1);
      break;
    case 6:
      for (int l = 0; l < k; ++l) LagTriangle(o, a, a, Step(-1, 1, l, k));
      break;
    case 7:
      // xi runs fastest, then eta, then zeta.
      for (int l = 0; l < k; ++l)
        for (int j = 0; j < g; ++j)
          for (int i = 0; i < a; ++i)
            o.Put(Step(-1, 1, i, a), Step(-1, 1, j, g), Step(-1, 1, l, k));
      break;
  }
  return o.n;
}

}  // namespace vis_shape

namespace {

using namespace vis_shape;

// This table and the next two are indexed by shape + 1, for shapes -1 to 9. Extents are widths, so
// a direction from -1 to 1 has 2.
const int kDim[11] = {0, 0, 1, 2, 2, 3, 3, 3, 3, 2, 3};
const double kExtent[11][3] = {{0},       {0},       {2},       {1, 1}, {2, 2},   {1, 1, 1},
                               {2, 2, 2}, {1, 1, 2}, {2, 2, 2}, {1, 1}, {1, 1, 1}};
const double kCenter[11][3] = {{0},          {0},
                               {0},          {1.0 / 3, 1.0 / 3},
                               {0, 0},       {0.25, 0.25, 0.25},
                               {0, 0, -0.6}, {1.0 / 3, 1.0 / 3, 0},
                               {0, 0, 0},    {0, 0},
                               {0, 0, 0}};

template <typename T>
void RangeNat(int shape, int* dim, T* ext)
{
  // An unknown shape leaves dim and ext untouched; otherwise only dim entries of ext are written.
  if (shape < -1 || shape > 9) return;
  *dim = kDim[shape + 1];
  for (int i = 0; i < *dim; ++i) ext[i] = T(kExtent[shape + 1][i]);
}

template <typename T>
void CenterNat(int shape, T* c)
{
  if (shape < -1 || shape > 9) return;
  for (int i = 0; i < kDim[shape + 1]; ++i) c[i] = T(kCenter[shape + 1][i]);
}

template <typename T>
void NodeNat(int shape, int maxi, int maxj, int maxk, T* out)
{
  double p[kMaxNodes][3];
  const int n = NatPoints(shape, maxi, Low(maxj), maxk, p);
  // Covers refused orders and shapes without fixed points; out stays as it was.
  if (n <= 0) return;
  if (shape == 0) {
    out[0] = out[1] = out[2] = T(0);
    return;
  }
  int map[kMaxNodes];
  int full = n;
  const bool flagged = (maxj >> 16) != 0;
  // The map gives each point of the full element its 1-based place among the nodes present;
  // entries below 1 are skipped. An entry of 3 fills out[6] to out[8].
  if (flagged) vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map);
  for (int q = 0; q < n; ++q) {
    const int to = flagged ? map[q] - 1 : q;
    if (to < 0) continue;
    for (int c = 0; c < 3; ++c) out[3 * to + c] = T(p[q][c]);
  }
}

// The last entry repeats the first, as for a closed node list: count 4 gives second coordinates 0,
// 10, 20, 0.
template <typename T>
int PolygonNat(int count, T* out)
{
  for (int i = 0; i < count; ++i) {
    const int src = i == count - 1 ? 0 : i;
    out[3 * i] = T(1);
    out[3 * i + 1] = T(10.0 * src);
    out[3 * i + 2] = T(0);
  }
  return count;
}

// ids lists closed loops, each ending when its first id returns. That closing entry copies the
// coordinates of the loop's start, and the next id opens a new loop while a keeps counting: ids 5,
// 7, 9, 5, 8 give second coordinates 1, 11, 21, 1, 31.
template <typename T>
int PolyhedronNat(int count, const int* ids, T* out)
{
  int start = -1, a = 0;
  for (int i = 0; i < count; ++i) {
    if (start >= 0 && ids[i] == ids[start]) {
      for (int c = 0; c < 3; ++c) out[3 * i + c] = out[3 * start + c];
      start = -1;
      continue;
    }
    if (start < 0) start = i;
    out[3 * i] = T(1);
    out[3 * i + 1] = T(1.0 + 10.0 * a++);
    out[3 * i + 2] = T(0);
  }
  return count;
}

// Sets moved but never clears it, so one flag can collect several calls. A NaN passes through
// unchanged.
template <typename T>
T Clamp(T v, T lo, T hi, bool& moved)
{
  if (v < lo) {
    moved = true;
    return lo;
  }
  if (v > hi) {
    moved = true;
    return hi;
  }
  return v;
}

// Raises the simplex coordinates to their bounds and scales them back onto the
// slanted side when their sum exceeds 1.
template <typename T>
void SimplexPull(T* x, const T* lo, int n)
{
  T sum = 0;
  for (int i = 0; i < n; ++i) {
    // Raising comes before summing: with lower bounds 0, (-0.2, 1.5) becomes (0, 1.5) and then (0,
    // 1). Summing the raw values would divide by 1.3 and leave 1.15.
    if (x[i] < lo[i]) x[i] = lo[i];
    sum += x[i];
  }
  if (sum > T(1))
    for (int i = 0; i < n; ++i) x[i] /= sum;
}

template <typename T>
void ClampNat(int shape, T* x, const T* lo, const T* hi, int* moved)
{
  bool mv = false;
  switch (shape) {
    case 1:
      x[0] = Clamp(x[0], lo[0], hi[0], mv);
      break;
    case 2:
      if (x[0] < lo[0] || x[1] < lo[1] || x[0] + x[1] > hi[0]) {
        mv = true;
        SimplexPull(x, lo, 2);
      }
      break;
    case 3:
      x[0] = Clamp(x[0], lo[0], hi[0], mv);
      x[1] = Clamp(x[1], lo[1], hi[1], mv);
      break;
    case 4:
      if (x[0] < lo[0] || x[1] < lo[1] || x[2] < lo[2] || x[0] + x[1] + x[2] > hi[0]) {
        mv = true;
        SimplexPull(x, lo, 3);
      }
      break;
    case 5:
    case 7:
      // The pyramid is clamped like the cube because its collapsed coordinates fill the whole box.
      for (int i = 0; i < 3; ++i) x[i] = Clamp(x[i], lo[i], hi[i], mv);
      break;
    case 6:
      if (x[0] < lo[0] || x[1] < lo[1] || x[0] + x[1] > hi[0] || x[2] < lo[2] || x[2] > hi[2]) {
        mv = true;
        SimplexPull(x, lo, 2);
        x[2] = Clamp(x[2], lo[2], hi[2], mv);
      }
      break;
    case 8:
      x[0] = Clamp(x[0], lo[0], hi[0], mv);
      break;
    case 9:
      // The second coordinate is left as it is, here and for shape 8.
      x[0] = Clamp(x[0], lo[0], hi[0], mv);
      x[2] = Clamp(x[2], lo[2], hi[2], mv);
      break;
    default:
      break;
  }
  *moved = mv ? -1 : 0;
}

}  // namespace

extern "C" {

void vis_ShapeRangeNat(int shape, int* dim, double* extents)
{
  RangeNat(shape, dim, extents);
}
void vis_ShapeRangeNatf(int shape, int* dim, float* extents)
{
  RangeNat(shape, dim, extents);
}
void vis_ShapeCenterNat(int shape, double* center)
{
  CenterNat(shape, center);
}
void vis_ShapeCenterNatf(int shape, float* center)
{
  CenterNat(shape, center);
}

void vis_ShapeCornerNatf(int shape, float* corners)
{
  // Point to hexahedron only; other shapes write nothing.
  if (shape < 0 || shape > 7) return;
  for (int c = 0; c < kCorners[shape + 1]; ++c)
    for (int i = 0; i < 3; ++i) corners[3 * c + i] = float(kCornerNat[shape][c][i]);
}

void vis_ShapeNodeNat(int shape, int maxi, int maxj, int maxk, double* points)
{
  NodeNat(shape, maxi, maxj, maxk, points);
}
void vis_ShapeNodeNatf(int shape, int maxi, int maxj, int maxk, float* points)
{
  NodeNat(shape, maxi, maxj, maxk, points);
}

int vis_PolygonNodeNat(int count, double* points)
{
  return PolygonNat(count, points);
}
int vis_PolygonNodeNatf(int count, float* points)
{
  return PolygonNat(count, points);
}
int vis_PolyhedronNodeNat(int count, const int* ids, double* points)
{
  return PolyhedronNat(count, ids, points);
}
int vis_PolyhedronNodeNatf(int count, const int* ids, float* points)
{
  return PolyhedronNat(count, ids, points);
}

void vis_ShapeClampNat(int shape, double* point, const double* lo, const double* hi, int* moved)
{
  ClampNat(shape, point, lo, hi, moved);
}
void vis_ShapeClampNatf(int shape, float* point, const float* lo, const float* hi, int* moved)
{
  ClampNat(shape, point, lo, hi, moved);
}

// Each value is zero on its side, positive inside and negative beyond it. Sides are numbered as in
// kEdgeCorner for surfaces and kFaceCorner for solids, the ends of a line by corner. The triangle
// point (0.2, 0.3) gives 0.3, 0.5, 0.2; on slanted sides the value is not the true distance.
void vis_ShapeSideDistf(int shape, const float* p, float* v)
{
  // p[1] is read even for a line, so p needs two entries for shapes below 4 and three from there
  // on.
  const float x = p[0], y = p[1], z = shape >= 4 ? p[2] : 0.f;
  switch (shape) {
    case 1:
      v[0] = x + 1, v[1] = 1 - x;
      break;
    case 2:
      v[0] = y, v[1] = 1 - x - y, v[2] = x;
      break;
    case 3:
      v[0] = y + 1, v[1] = 1 - x, v[2] = 1 - y, v[3] = x + 1;
      break;
    case 4:
      v[0] = z, v[1] = y, v[2] = x, v[3] = 1 - x - y - z;
      break;
    case 5:
      v[0] = z + 1, v[1] = y + 1, v[2] = 1 - x, v[3] = 1 - y, v[4] = x + 1;
      break;
    case 6:
      v[0] = z + 1, v[1] = 1 - z, v[2] = y, v[3] = x, v[4] = 1 - x - y;
      break;
    case 7:
      v[0] = z + 1, v[1] = 1 - z, v[2] = y + 1, v[3] = 1 - y, v[4] = x + 1, v[5] = 1 - x;
      break;
    default:
      break;
  }
}

}  // extern "C"
