// Node-list and nodal-value conversions between the kit's element conventions and
// those of solver formats.
#include "vis/vis_Shape.h"

#include "vis/vis_Shape_p.h"

using namespace vis_shape;

namespace {

// Corner and edge counts of a serendipity element of order a; false when the
// shape or order has no serendipity list.
bool SerSizes(int shape, int a, int* nc, int* ne)
{
  // Order 0 passes because it stands for 2. Both tables start at shape -1, hence the index shape +
  // 1; on false the outputs stay unset.
  if (shape < 1 || shape > 7 || a < 0 || a == 1 || a > 4) return false;
  *nc = kCorners[shape + 1];
  *ne = kEdges[shape + 1];
  return true;
}

}  // namespace

extern "C" {

// Works in place on corners followed by maxi - 2 nodes per edge. An order-3 triangle 1 2 3 4 0 6
// lacks the node of edge 1, so it becomes 1 2 3 4 6 with n = 5 and bit 17 of maxj set.
void vis_ShapeSerCompact(int shape, int* n, int* maxi, int* maxj, int* nodes)
{
  int nc, ne;
  const int a = *maxi;
  if (!SerSizes(shape, a, &nc, &ne) || a < 3) return;
  const int per = a - 2, len = nc + per * ne;
  if (*n < nc || *n > len) return;  // not a serendipity list of this order
  int absent = 0;
  for (int p = nc; p < *n; ++p) absent += nodes[p] <= 0;
  if (absent == 0) return;
  // With no mid-edge node present the linear element describes the same list, so no flags are
  // needed.
  if (absent == per * ne) {
    *n = nc;
    *maxi = 2;
    return;
  }
  int w = nc, flags = 0;
  for (int k = 0; k < ne; ++k) {
    const int first = nc + per * k;
    // The first interior node decides for the whole edge, and an edge beyond the end of a short
    // list counts as absent. w never passes the read position, so no unread node is overwritten.
    if (first < *n && nodes[first] > 0) {
      for (int t = 0; t < per && first + t < *n; ++t) nodes[w++] = nodes[first + t];
    } else {
      flags |= 1 << (16 + k);
    }
  }
  *maxj |= flags;
  *n = w;
}

// Gives mid-edge nodes a fixed slot again, 0 where a flag removed them. A linear element becomes
// order 3 with zeros, so a triangle grows from 3 to 6 entries; nodes must have room for the longer
// list.
void vis_ShapeSerExpand(int shape, int* n, int* maxi, int* maxj, int* nodes)
{
  int nc, ne;
  const int a = Order(*maxi);
  if (!SerSizes(shape, a, &nc, &ne)) return;
  const int per = a == 4 ? 2 : 1;
  // Room for two nodes on each of the twelve hexahedron edges. Collecting here first matters
  // because the expanded list can be longer than the flagged one, and writing it directly would
  // overwrite nodes not yet read.
  int mid[24], r = nc, w = 0;
  for (int k = 0; k < ne; ++k) {
    const bool none = a == 2 || ((*maxj >> (16 + k)) & 1);
    for (int t = 0; t < per; ++t) mid[w++] = none ? 0 : nodes[r++];
  }
  for (int i = 0; i < w; ++i) nodes[nc + i] = mid[i];
  *n = nc + w;
  *maxi = per + 2;
  *maxj = 0;
}

void vis_ShapePyrToHex(int* shape, int maxi, int* n, int* nodes)
{
  *shape = 7;
  const int apex = nodes[4];
  if (maxi == 0 || maxi == 2) {
    for (int i = 4; i < 8; ++i) nodes[i] = apex;
    *n = 8;
    return;
  }
  // Top corners 4-7 and top edges 12-15 collapse onto the apex; base edge nodes move from 5-8 to
  // 8-11 and those of the rising edges from 9-12 to 16-19. Old and new ranges overlap, hence the
  // separate array.
  int hex[20];
  for (int i = 0; i < 4; ++i) {
    hex[i] = nodes[i];
    hex[4 + i] = apex;
    hex[8 + i] = nodes[5 + i];
    hex[12 + i] = apex;
    hex[16 + i] = nodes[9 + i];
  }
  for (int i = 0; i < 20; ++i) nodes[i] = hex[i];
  *n = 20;
}

// A line becomes its first node, a surface its edge 0 and a solid its face 0, with shape, orders
// and n rewritten to match. Refused orders or an empty entity leave the arguments unchanged.
void vis_ShapeReduce(int* shape, int* maxi, int* maxj, int* maxk, int* n, int* values)
{
  const int s = *shape;
  if (s < 1 || s > 8 || !OrdersValid(s, *maxi, *maxj, *maxk)) return;
  int pos[kMaxNodes], c = 0, ns = s, ni = 0, nj = 0;
  if (s == 1) {
    ns = 0, ni = 1, pos[0] = 0, c = 1;
  } else if (s == 2 || s == 3 || s == 8) {
    ns = 1;
    vis_ShapeEdgeOrder(s, *maxi, *maxj, *maxk, 0, &ni);
    vis_ShapeEdgeNodes(s, *maxi, *maxj, *maxk, 0, &c, pos);
  } else {
    vis_ShapeFaceTopology(s, *maxi, *maxj, *maxk, 0, &ns, &ni, &nj);
    vis_ShapeFaceNodes(s, *maxi, *maxj, *maxk, 0, &c, pos);
  }
  if (c <= 0) return;
  // Positions need not ascend, so moving values directly could overwrite one that is still to be
  // read.
  int gathered[kMaxNodes];
  for (int i = 0; i < c; ++i) gathered[i] = values[pos[i]];
  for (int i = 0; i < c; ++i) values[i] = gathered[i];
  *shape = ns, *maxi = ni, *maxj = nj, *maxk = 0, *n = c;
}

void vis_ShapeFillFlagged(int shape, int maxi, int maxj, int maxk, int c, const float* compact,
                          float* full)
{
  int nf = 0, map[kMaxNodes];
  if (c < 1 || shape < 1 || shape > 7 || !OrdersValid(shape, maxi, maxj, maxk)) return;
  vis_ShapeNodeMap(shape, maxi, maxj, maxk, &nf, map);
  // from the last node down, so that compact and full may share storage
  for (int p = nf - 1; p >= 0; --p) {
    // In an order-3 quadrilateral whose edge 0 is flagged, position 7 takes compact entry 6 and
    // position 4 is skipped here, to be filled by the edge loop below.
    if (map[p] == 0) continue;
    const float* from = compact + long(map[p] - 1) * c;
    for (int k = 0; k < c; ++k) full[long(p) * c + k] = from[k];
  }
  int ne = 0;
  vis_ShapeNumEdge(shape, 0, &ne);
  for (int e = 0; e < ne; ++e) {
    if (!((maxj >> (16 + e)) & 1)) continue;
    int cnt, pos[kMaxNodes];
    // The flags are kept out of this call so that the positions refer to the full list. pos[0] and
    // pos[2] are the edge's corners, which the loop above has already put in place.
    vis_ShapeEdgeNodes(shape, maxi, Low(maxj), maxk, e, &cnt, pos);
    if (cnt != 3) continue;  // interior nodes of four-node edges stay unfilled
    for (int k = 0; k < c; ++k)
      full[long(pos[1]) * c + k] = (full[long(pos[0]) * c + k] + full[long(pos[2]) * c + k]) / 2;
  }
}

void vis_ShapeKindRemap(int shape, int code, int* out)
{
  // Codes up to 4 pass unchanged for shape 2, larger ones move up by 4 (5 becomes 9). For shape 3
  // the mapping is a single step: 2 becomes 3 and is not carried on to 6.
  if (shape == 2) *out = code > 4 ? code + 4 : code;
  if (shape == 3) *out = code == 2 ? 3 : code == 3 ? 6 : code;
}

}  // extern "C"

// ---- Serendipity values to the Lagrange node set of the same order ----

namespace {

// 64 nodes make the 4 x 4 x 4 Lagrange hexahedron; 32 make its serendipity form, 8 corners plus 2
// nodes on each of 12 edges.
constexpr int kMaxTarget = 64, kMaxSource = 32;

// Holds one row per target node. A target that coincides with a source node copies its value
// unrounded, and its weight row stays zero.
struct SerToLagTable {
  int targets = 0, sources = 0;
  int map[kMaxTarget];  // source node, or -1: use the weights
  float weight[kMaxTarget][kMaxSource];
};

// Serendipity quadrilateral functions of order m (8 or 12 nodes) at (x, y).
void SerQuad(int m, double x, double y, double* n)
{
  // The points come in the element's own numbering, so n[i] belongs to node i. The functions sum
  // to 1: at the centre, order 3 gives 4 * -0.25 + 4 * 0.5.
  double p[kMaxSource][3];
  const int cnt = NatPoints(3, m, 0, 0, p);
  for (int i = 0; i < cnt; ++i) {
    const double xi = p[i][0], yi = p[i][1];
    if (m == 3) {
      if (i < 4)
        n[i] = 0.25 * (1 + x * xi) * (1 + y * yi) * (x * xi + y * yi - 1);
      else if (xi == 0)
        n[i] = 0.5 * (1 - x * x) * (1 + y * yi);
      else
        n[i] = 0.5 * (1 + x * xi) * (1 - y * y);
    } else {
      // At the centre, order 4 gives 4 * -10/32 + 8 * 9/32 = 1.
      if (i < 4)
        n[i] = (1 + x * xi) * (1 + y * yi) * (9 * (x * x + y * y) - 10) / 32;
      else if (yi == 1 || yi == -1)
        n[i] = 9.0 / 32 * (1 + y * yi) * (1 - x * x) * (1 + 9 * x * xi);
      else
        n[i] = 9.0 / 32 * (1 + x * xi) * (1 - y * y) * (1 + 9 * y * yi);
    }
  }
}

// Serendipity hexahedron functions of order m (20 or 32 nodes) at (x, y, z).
void SerHex(int m, const double* t, double* n)
{
  double p[kMaxSource][3];
  const int cnt = NatPoints(7, m, 0, 0, p);
  for (int i = 0; i < cnt; ++i) {
    double f = 1, along = 0, sq = 0;
    int axis = -1;
    for (int d = 0; d < 3; ++d) {
      const double c = p[i][d];
      // A coordinate of exactly 1 or -1 adds a linear factor; any other value marks the direction
      // of the edge the node lies on. A corner has no such direction and leaves axis at -1.
      if (c == 1 || c == -1) {
        f *= 1 + t[d] * c;
      } else {
        axis = d;
        along = c;
      }
      sq += t[d] * t[d];
    }
    if (axis < 0) {
      const double s = t[0] * p[i][0] + t[1] * p[i][1] + t[2] * p[i][2];
      // At the centre the functions sum to 1: 8 * -2/8 + 12 * 1/4 for order 3, 8 * -19/64 + 24 *
      // 9/64 for order 4.
      n[i] = m == 3 ? f * (s - 2) / 8 : f * (9 * sq - 19) / 64;
    } else {
      const double q = 1 - t[axis] * t[axis];
      n[i] = m == 3 ? f * q / 4 : 9.0 / 64 * f * q * (1 + 9 * t[axis] * along);
    }
  }
}

double Dot3(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The tolerance absorbs rounding in coordinates such as 1/3 that were computed along different
// ways.
bool Same(const double* a, const double* b)
{
  return a[0] - b[0] < 1e-9 && b[0] - a[0] < 1e-9 && a[1] - b[1] < 1e-9 && b[1] - a[1] < 1e-9 &&
         a[2] - b[2] < 1e-9 && b[2] - a[2] < 1e-9;
}

// The target node lies on face f: weights from the face's own serendipity element.
bool FaceRule(int shape, int m, const double (*src)[3], const double* t, double* w)
{
  int nf = 0;
  vis_ShapeNumFace(shape, 0, &nf);
  for (int f = 0; f < nf; ++f) {
    int cnt = 0, pos[kMaxSource];
    vis_ShapeFaceNodes(shape, m, 0, 0, f, &cnt, pos);
    const int nc = shape <= 3 ? kCorners[shape + 1] : kFaceSize[shape][f];
    const double* c0 = src[pos[0]];
    double u[3], v[3], r[3];
    for (int d = 0; d < 3; ++d)
      u[d] = src[pos[1]][d] - c0[d], v[d] = src[pos[nc - 1]][d] - c0[d], r[d] = t[d] - c0[d];
    const double uu = Dot3(u, u), uv = Dot3(u, v), vv = Dot3(v, v), det = uu * vv - uv * uv;
    // Solves r = a * u + b * v by the normal equations, with u and v running from corner 0 to its
    // two neighbours on the face; q below is the part of r that leaves the plane.
    const double a = (Dot3(r, u) * vv - Dot3(r, v) * uv) / det,
                 b = (Dot3(r, v) * uu - Dot3(r, u) * uv) / det;
    double q[3];
    for (int d = 0; d < 3; ++d) q[d] = r[d] - a * u[d] - b * v[d];
    // The limit is the square of a distance of 1e-9. a and b need no range check: the elements are
    // convex, so a node in the plane of a face lies on that face.
    if (Dot3(q, q) > 1e-18) continue;
    if (nc == 3) {  // the centre of a cubic triangle
      // The weights sum to 1: 3 * -11/48 + 6 * 9/32 = -11/16 + 27/16.
      for (int i = 0; i < cnt; ++i) w[pos[i]] = i < 3 ? -11.0 / 48 : 9.0 / 32;
      return true;
    }
    if (shape == 5 && m == 3) {  // the base centre of the quadratic pyramid: corner mean
      for (int i = 0; i < 4; ++i) w[pos[i]] = 0.25;
      return true;
    }
    double n[12];
    // Maps a and b from 0 ... 1 to the quadrilateral's -1 ... 1. The results then go through pos
    // from face numbering to element numbering; entries of w off the face keep the caller's zeros.
    SerQuad(m, -1 + 2 * a, -1 + 2 * b, n);
    for (int i = 0; i < cnt; ++i) w[pos[i]] = n[i];
    return true;
  }
  return false;
}

void BuildTable(int shape, int m, SerToLagTable& tab)
{
  double src[kMaxSource][3], dst[kMaxTarget][3];
  // The zero maxj selects the serendipity nodes as sources; the next call asks for the Lagrange
  // nodes of the same order. Only targets without a coincident source need weights.
  tab.sources = NatPoints(shape, m, 0, 0, src);
  tab.targets = NatPoints(shape, m, m, shape >= 4 ? m : 0, dst);
  for (int i = 0; i < tab.targets; ++i) {
    const double* t = dst[i];
    tab.map[i] = -1;
    for (int j = 0; j < tab.sources && tab.map[i] < 0; ++j)
      if (Same(src[j], t)) tab.map[i] = j;
    double w[kMaxSource] = {};
    if (tab.map[i] < 0) {
      if (shape == 7) {
        SerHex(m, t, w);
      } else if (shape == 5 && t[2] > -1) {
        // middle layer of the cubic pyramid, between the apex edges' first nodes:
        // a node between two of them takes half of each, the centre a quarter of all
        static const int kFirst[4] = {13, 15, 17, 19};
        // The 5 corners and 4 * 2 base edge nodes come first, so the apex edges start at 13 and
        // take two nodes each.
        for (int c : kFirst) {
          if (t[0] == 0 && t[1] == 0)
            w[c] = 0.25;
          else if ((t[0] == 0 && src[c][1] == t[1]) || (t[1] == 0 && src[c][0] == t[0]))
            w[c] = 0.5;
        }
      } else if (!FaceRule(shape, m, src, t, w) && shape == 6) {
        // inner layers of the cubic wedge: the layer nearer the bottom or the top
        const bool low = t[2] < 0;
        // Reached only for nodes on no face. The weights sum to 1: corners -27/16, triangle edges
        // 27/16, and the edges between bottom and top 3 * 1/3.
        for (int c = 0; c < 3; ++c)
          w[c] = low ? -3.0 / 8 : -3.0 / 16, w[3 + c] = low ? -3.0 / 16 : -3.0 / 8;
        for (int e = 0; e < 3; ++e)
          for (int k = 0; k < 2; ++k)
            w[6 + 2 * e + k] = low ? 3.0 / 16 : 3.0 / 32,
                          w[12 + 2 * e + k] = low ? 3.0 / 32 : 3.0 / 16;
        // Edges 6 to 8 join bottom and top; their node pairs start at 18, 20 and 22, the node
        // nearer the bottom first.
        for (int e = 6; e < 9; ++e) w[6 + 2 * e + (low ? 0 : 1)] = 1.0 / 3;
      }
    }
    for (int j = 0; j < kMaxSource; ++j) tab.weight[i][j] = float(w[j]);
  }
}

const SerToLagTable& Table(int shape, int m)
{
  // Built whole on the first call, during which other threads wait, and only read afterwards. Only
  // shapes 2 to 7 with orders 2 to 4 are filled, so callers must check both first.
  static const struct All {
    SerToLagTable t[8][5];
    All()
    {
      for (int s = 2; s <= 7; ++s)
        for (int m = 2; m <= 4; ++m) BuildTable(s, m, t[s][m]);
    }
  } all;
  return all.t[shape][m];
}

void Expand(const SerToLagTable& tab, int c, const float* src, float* dst)
{
  // Source values are read again for later targets, so dst must not overlap src.
  for (int i = 0; i < tab.targets; ++i)
    for (int k = 0; k < c; ++k) {
      if (tab.map[i] >= 0) {
        dst[long(i) * c + k] = src[long(tab.map[i]) * c + k];
        continue;
      }
      float sum = 0;
      for (int j = 0; j < tab.sources; ++j) sum += tab.weight[i][j] * src[long(j) * c + k];
      dst[long(i) * c + k] = sum;
    }
}

// Layered and flagged elements around the per-shape tables; `room` floats of
// local storage hold the flagged element's full values.
template <int room>
void SerToLag(int shape, int maxi, int maxj, int maxk, int c, const float* src, float* dst)
{
  if (maxi < 2 || maxi > 4 || c < 1) return;
  const bool layered = (shape == 6 || shape == 7) && maxk != 0;
  if (maxk < 0 || maxk > 4 || !OrdersValid(shape, maxi, maxj & ~0xffff, layered ? maxk : 0)) return;
  float full[room];
  if ((maxj >> 16) != 0) {
    int n = 0;
    // Counts the nodes without flags, since that is what the local array receives. Unflagged
    // elements bypass the array and have no limit on c.
    vis_ShapeNumNode(shape, maxi, 0, layered ? maxk : 0, &n);
    if (long(n) * c > room) return;
    vis_ShapeFillFlagged(shape, maxi, maxj & ~0xffff, layered ? maxk : 0, c, src, full);
    src = full;
  }
  if (!layered) {
    Expand(Table(shape, maxi), c, src, dst);
    return;
  }
  // Each layer is converted as a triangle or quadrilateral of its own and the number of layers
  // stays maxk. For order-3 quadrilaterals src advances by 8 nodes and dst by 9 per layer.
  const SerToLagTable& layer = Table(shape == 6 ? 2 : 3, maxi);
  for (int l = 0; l < maxk; ++l)
    Expand(layer, c, src + long(l) * c * layer.sources, dst + long(l) * c * layer.targets);
}

}  // namespace

extern "C" {

// With 256 floats a flagged order-4 quadrilateral of 12 nodes can carry up to 21 values per node.
void vis_ShapeSerToLagSurf(int shape, int maxi, int maxj, int c, const float* src, float* dst)
{
  SerToLag<256>(shape == 2 ? 2 : 3, maxi, maxj, 0, c, src, dst);
}

// With 1024 floats a flagged 32-node hexahedron can carry up to 32 values per node, and four
// layers of 12 nodes up to 21.
void vis_ShapeSerToLag(int shape, int maxi, int maxj, int maxk, int c, const float* src, float* dst)
{
  SerToLag<1024>(shape == 4 || shape == 5 || shape == 6 ? shape : 7, maxi, maxj, maxk, c, src, dst);
}

}  // extern "C"
