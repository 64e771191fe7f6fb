/*
 * Answers questions about the node layout of element shapes: how many nodes an element has, and
 * which positions in its node list lie on its corners, edges, faces and straight node lines. For
 * shapes 1 to 7 the position queries build the element's full node grid, pick nodes from it by
 * geometry, and then translate the positions through vis_ShapeNodeMap, because maxj carries from
 * bit 16 up one flag per edge whose interior nodes are left out. FaceTopologyPlain gives the
 * orders of a face and thereby decides whether its nodes are listed as a loop or as a grid.
 * Nothing is kept between calls, and several functions leave their outputs untouched for arguments
 * they refuse, so callers should initialise them.
 */
#include "vis/vis_Shape.h"

#include "vis/vis_Shape_p.h"

#include <cmath>

using namespace vis_shape;

namespace {

// Absolute tolerance, used for coordinates as well as for the fractions along edges and faces.
// Squared distances are compared with its square.
constexpr double kEps = 1e-9;

// Node count without edge flags. The orders must have passed OrdersValid, since the table below is
// indexed by m - 2 without a check.
int NumNodePlain(int shape, int maxi, int g, int k)
{
  const int m = Order(maxi), a = maxi;
  switch (shape) {
    case -1:
      return 0;
    case 0:
      return maxi == 0 ? 1 : maxi;
    case 1:
      return m;
    case 8:
    case 9:
      return maxi;
    default:
      break;
  }
  if (g == 0) {
    // Rows are shapes and columns the orders 2, 3 and 4. Shape 7 has 8 corners and 12 edges, so
    // order 3 gives 8 + 12 = 20 and order 4 gives 8 + 24 = 32.
    static const int ser[8][3] = {{},          {},          {3, 6, 9},   {4, 8, 12},
                                  {4, 10, 16}, {5, 13, 21}, {6, 15, 24}, {8, 20, 32}};
    if (k == 0 || shape <= 3) return ser[shape][m - 2];
    // With k set, the element is a serendipity base plus one apex node, or k layers of it for
    // shapes 6 and 7: shape 6 of order 3 with k = 2 has 2 * 6 = 12 nodes.
    if (shape == 4) return ser[2][m - 2] + 1;
    if (shape == 5) return ser[3][m - 2] + 1;
    return k * ser[shape == 6 ? 2 : 3][m - 2];
  }
  switch (shape) {
    case 2:
      // A full triangle has rows of a, a - 1, ... 1 nodes, 6 for a = 3; the other form is one row
      // of a nodes and an apex, 4 for a = 3.
      return g == a ? a * (a + 1) / 2 : a + 1;
    case 3:
      return a * g;
    case 4:
      return k == g ? a * (a + 1) * (a + 2) / 6 : a * (a + 1) / 2 + 1;
    case 5:
      // The full pyramid stacks square layers: a = 3 gives 9 + 4 + 1 = 14.
      return k == g ? a * (a + 1) * (2 * a + 1) / 6 : a * g + 1;
    case 6:
      return k * a * (a + 1) / 2;
    default:
      return a * g * k;
  }
}

// The node grid of an element without edge flags, in a space where every edge is
// straight and every face plane: the natural coordinates, except that the
// pyramid's collapsed coordinates are tapered towards its apex.
struct Elem {
  int shape = 0, maxi = 0, g = 0, k = 0, m = 2;
  // n, x and corner are meaningful only after Build has returned true. corner[c] is then the row
  // of x that holds corner c.
  int n = 0;
  double x[kMaxNodes][3];
  int corner[8];
};

bool Near(const double* p, const double* q)
{
  return std::fabs(p[0] - q[0]) < kEps && std::fabs(p[1] - q[1]) < kEps &&
         std::fabs(p[2] - q[2]) < kEps;
}

double Dot(const double* a, const double* b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Shapes 1 ... 7 only. False when the orders are refused or the grid lacks a corner.
bool Build(Elem& e, int shape, int maxi, int maxj, int maxk)
{
  if (shape < 1 || shape > 7) return false;
  e.shape = shape, e.maxi = maxi, e.g = Low(maxj), e.k = maxk, e.m = Order(maxi);
  e.n = NatPoints(shape, maxi, e.g, maxk, e.x);
  if (e.n <= 0) return false;
  // The factor is 1 at z = -1 and 0 at z = 1, so a node at half height has x and y halved. Without
  // it the edges to the apex would not be straight lines through their nodes and EdgeFull would
  // miss nodes. It must run before the corners are matched.
  if (shape == 5)
    for (int i = 0; i < e.n; ++i) {
      const double s = (1 - e.x[i][2]) / 2;
      e.x[i][0] *= s, e.x[i][1] *= s;
    }
  // The count tables are indexed by shape + 1 because shapes start at -1.
  for (int c = 0; c < kCorners[shape + 1]; ++c) {
    e.corner[c] = -1;
    for (int i = 0; i < e.n && e.corner[c] < 0; ++i)
      if (Near(e.x[i], kCornerNat[shape][c])) e.corner[c] = i;
    if (e.corner[c] < 0) return false;
  }
  return true;
}

// Nodes on the segment between two corners, ordered from the first.
int EdgeFull(const Elem& e, int edge, int* pos)
{
  if (edge < 0 || edge >= kEdges[e.shape + 1]) return 0;
  const double* a = e.x[e.corner[kEdgeCorner[e.shape][edge][0]]];
  const double* b = e.x[e.corner[kEdgeCorner[e.shape][edge][1]]];
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double dd = Dot(d, d);
  double t[kMaxNodes];
  int n = 0;
  for (int i = 0; i < e.n; ++i) {
    const double r[3] = {e.x[i][0] - a[0], e.x[i][1] - a[1], e.x[i][2] - a[2]};
    // s is the fraction along the edge and q what remains of r across it. A node belongs to the
    // edge when q vanishes and s lies in [0, 1], both within the tolerance.
    const double s = Dot(r, d) / dd;
    const double q[3] = {r[0] - s * d[0], r[1] - s * d[1], r[2] - s * d[2]};
    if (s < -kEps || s > 1 + kEps || Dot(q, q) > kEps * kEps) continue;
    int j = n++;
    // Insertion sort that moves t and pos together: nodes met with fractions 0, 1 and 0.5 end up
    // as 0, 0.5, 1.
    for (; j > 0 && t[j - 1] > s; --j) t[j] = t[j - 1], pos[j] = pos[j - 1];
    t[j] = s, pos[j] = i;
  }
  return n;
}

void FaceTopologyPlain(int shape, int a, int g, int k, int face, int* fs, int* fi, int* fj);

// Nodes on a face ordered as the face's own grid: the first direction from loop
// corner 0 towards loop corner 1, the second towards the last loop corner.
int GridFace(const Elem& e, const int* loop, int nl, int* pos)
{
  const double* c0 = e.x[e.corner[loop[0]]];
  const double* c1 = e.x[e.corner[loop[1]]];
  const double* c2 = e.x[e.corner[loop[nl - 1]]];
  const double u[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
  const double v[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};
  const double uu = Dot(u, u), uv = Dot(u, v), vv = Dot(v, v), det = uu * vv - uv * uv;
  double ku[kMaxNodes], kv[kMaxNodes];
  int n = 0;
  for (int i = 0; i < e.n; ++i) {
    const double r[3] = {e.x[i][0] - c0[0], e.x[i][1] - c0[1], e.x[i][2] - c0[2]};
    const double ru = Dot(r, u), rv = Dot(r, v);
    // u and v need not be perpendicular, so s and t come from the 2 by 2 system of their dot
    // products. q is then the part of r outside the face plane.
    const double s = (ru * vv - rv * uv) / det, t = (rv * uu - ru * uv) / det;
    const double q[3] = {r[0] - s * u[0] - t * v[0], r[1] - s * u[1] - t * v[1],
                         r[2] - s * u[2] - t * v[2]};
    if (Dot(q, q) > kEps * kEps || s < -kEps || t < -kEps || s > 1 + kEps || t > 1 + kEps) continue;
    // On a triangle the range tests alone would admit the whole parallelogram spanned by u and v.
    if (nl == 3 && s + t > 1 + kEps) continue;
    int j = n++;
    // Sorts by row t, then by s within a row. Rows are compared with the tolerance, because
    // rounding differences in t would otherwise break up the order inside a row.
    for (; j > 0 && (kv[j - 1] > t + kEps || (kv[j - 1] > t - kEps && ku[j - 1] > s)); --j)
      ku[j] = ku[j - 1], kv[j] = kv[j - 1], pos[j] = pos[j - 1];
    ku[j] = s, kv[j] = t, pos[j] = i;
  }
  return n;
}

// The corner loop that orders a grid face's nodes: the face table's loop, except
// that the Lagrange pyramid's base starts at corner 1 and apex triangles put the
// apex last (the row along the base edge comes first).
void FaceLoop(int shape, int maxi, int g, int k, int face, int* loop)
{
  const int nl = kFaceSize[shape][face];
  for (int c = 0; c < nl; ++c) loop[c] = kFaceCorner[shape][face][c];
  const bool apexForm =
      (shape == 4 || shape == 5) && face > 0 && ((g != 0 && k != g) || (g == 0 && k != 0));
  if (shape == 5 && face == 0 && g != 0) {
    // GridFace then takes its first direction from corner 1 to 0 and its second from corner 1 to
    // 2.
    loop[0] = 1, loop[1] = 0, loop[2] = 3, loop[3] = 2;
  } else if (apexForm && !(shape == 4 && g == 0 && Order(maxi) == 2)) {
    const int apex = shape == 4 ? 3 : 4;
    // Rotating instead of swapping keeps the sense of the loop: 3, 0, 1 with apex 3 becomes 0, 1,
    // 3. The loop ends only if the apex is on the face, which is why face 0 is excluded above.
    while (loop[2] != apex) {
      const int first = loop[0];
      loop[0] = loop[1], loop[1] = loop[2], loop[2] = first;
    }
  }
}

// Matches the corners in either direction and answers -1 when no edge joins them.
int EdgeBetween(int shape, int a, int b)
{
  for (int e = 0; e < kEdges[shape + 1]; ++e) {
    const int* c = kEdgeCorner[shape][e];
    if ((c[0] == a && c[1] == b) || (c[0] == b && c[1] == a)) return e;
  }
  return -1;
}

int FaceFull(const Elem& e, int face, int* pos)
{
  if (face < 0 || face >= kFaces[e.shape + 1]) return 0;
  const int nl = kFaceSize[e.shape][face];
  int loop[4];
  for (int c = 0; c < nl; ++c) loop[c] = kFaceCorner[e.shape][face][c];
  int fs = 0, fi = 0, fj = 0;
  FaceTopologyPlain(e.shape, e.maxi, e.g, e.k, face, &fs, &fi, &fj);
  // A second order of 0 means that the face has no grid, so its nodes are listed around the
  // border.
  if (fj == 0) {
    // serendipity face: loop corners, then the interior nodes of each loop edge
    int n = 0;
    for (int c = 0; c < nl; ++c) pos[n++] = e.corner[loop[c]];
    for (int t = 0; t < nl; ++t) {
      const int edge = kFaceEdge[e.shape][face][t];
      int ep[kMaxNodes];
      const int ne = EdgeFull(e, edge, ep);
      // EdgeFull follows the edge's own direction, which may oppose the loop. With 4 nodes on an
      // opposed edge, i = 1 takes ep[2] and i = 2 takes ep[1].
      const bool along = kEdgeCorner[e.shape][edge][0] == loop[t];
      for (int i = 1; i + 1 < ne; ++i) pos[n++] = ep[along ? i : ne - 1 - i];
    }
    return n;
  }
  FaceLoop(e.shape, e.maxi, e.g, e.k, face, loop);
  return GridFace(e, loop, nl, pos);
}

// Orders of a face before edge flags are considered. Cases that do not apply write nothing, so
// callers set the outputs beforehand.
void FaceTopologyPlain(int shape, int a, int g, int k, int face, int* fs, int* fi, int* fj)
{
  const int m = Order(a);
  switch (shape) {
    case 2:
    case 3:
      *fs = shape, *fi = a, *fj = g;
      return;
    case 4:
      *fs = 2, *fi = a;
      if (g != 0 && k == g)
        *fj = g;
      else if (g != 0)  // the apex form; other maxk have no defined orders (see the caller)
        *fj = face == 0 ? g : 1;
      else
        *fj = face == 0 ? 0 : k;
      return;  // other Lagrange tetrahedra have no defined face orders
    case 5:
      if (face == 0) {
        *fs = 3, *fi = a, *fj = g;
      } else {
        *fs = 2, *fi = a;
        *fj = ((g != 0 && k != g) || (g == 0 && k != 0)) ? k : g;
      }
      return;
    case 6:
      // k counts the layers. It is the second order on the quadrilateral faces except face 3,
      // where it comes first; with k = 0 that face falls back to a and 0.
      if (face <= 1)
        *fs = 2, *fi = a, *fj = g;
      else if (face == 3)
        *fs = 3, *fi = k != 0 ? k : a, *fj = k != 0 ? a : 0;
      else
        *fs = 3, *fi = a, *fj = k;
      return;
    case 7:
      *fs = 3;
      // With a = 2, g = 3 and k = 4, faces 0 to 5 get the orders (3, 2), (2, 3), (2, 4), (4, 2),
      // (4, 3) and (3, 4). A zero g or k must not become a first order, hence the fallbacks to a.
      switch (face) {
        case 0:
          *fi = g != 0 ? g : a, *fj = g != 0 ? a : 0;
          break;
        case 1:
          *fi = a, *fj = g;
          break;
        case 2:
          *fi = a, *fj = k;
          break;
        case 3:
          *fi = k != 0 ? k : a, *fj = k != 0 ? a : 0;
          break;
        case 4:
          *fi = k != 0 ? k : a, *fj = k != 0 ? (g != 0 ? g : m) : g;
          break;
        default:
          *fi = g != 0 ? g : a, *fj = k;
          break;
      }
      return;
    default:
      return;
  }
}

int EdgeOrderOf(int shape, int maxi, int maxj, int maxk, int e)
{
  const int m = Order(maxi), g = Low(maxj), k = maxk;
  // In the apex form the edges that run to the apex hold only their two end nodes.
  const bool apex = (g != 0 && k != g) || (g == 0 && k != 0);
  int o;
  switch (shape) {
    case 1:
      o = maxi;
      break;
    case 2:
      o = (g != 0 && g != maxi && e >= 1) ? 2 : m;
      break;
    case 3:
      o = (g != 0 && (e == 1 || e == 3)) ? g : m;
      break;
    case 4:
      o = (apex && e >= 3) ? 2 : m;
      break;
    case 5:
      o = (apex && e >= 4) ? 2 : m;
      break;
    case 6:
      o = e >= 6 ? (k != 0 ? k : m) : m;
      break;
    case 7:
      // Below edge 8, even edges follow the first direction and odd ones the second; the rest run
      // across the layers. Orders 2, 3, 4 give edge 0 two nodes, edge 1 three and edge 8 four.
      if (e % 2 == 0 && e < 8)
        o = maxi;
      else if (e < 8)
        o = g != 0 ? g : m;
      else
        o = k != 0 ? k : m;
      break;
    default:
      return 2;
  }
  // A flagged edge keeps just its ends. The range test holds the shift to bits 16 to 31 and lets a
  // negative edge through unflagged.
  if (e >= 0 && e < 16 && ((maxj >> (16 + e)) & 1)) o = 2;
  return o;
}

// Positions of the flagged element: full positions through the node map, the
// removed ones dropped. Returns the new count.
// `full` holds positions of the element without flags; the caller's `pos` is
// sized for the flagged element, so only the surviving positions are written there.
int MapPositions(int shape, int maxi, int maxj, int maxk, int n, const int* full, int* pos)
{
  if ((maxj >> 16) == 0) {
    for (int i = 0; i < n; ++i) pos[i] = full[i];
    return n;
  }
  int count, map[kMaxNodes];
  vis_ShapeNodeMap(shape, maxi, maxj, maxk, &count, map);
  int w = 0;
  // Map entries count from 1 with 0 for a removed node, so the order of the survivors is kept and
  // 1 is taken off to get a position.
  for (int i = 0; i < n; ++i)
    if (map[full[i]] > 0) pos[w++] = map[full[i]] - 1;
  return w;
}

// Returns 0 and writes nothing when the grid cannot be built. Flags remove only nodes between the
// ends of an edge, so no corner is dropped; they still shift positions, hence the mapping.
int CornersOf(int shape, int maxi, int maxj, int maxk, int* pos)
{
  Elem e;
  if (!Build(e, shape, maxi, maxj & 0xffff, maxk)) return 0;
  return MapPositions(shape, maxi, maxj, maxk, kCorners[shape + 1], e.corner, pos);
}

void AddLine(int* n, int* lists, const int* pos, int len)
{
  for (int i = 0; i < len; ++i) lists[*n * len + i] = pos[i];
  ++*n;
}

// Collects straight runs of exactly order nodes: edges first, then face diagonals, then the
// diagonals through a shape 7 body.
void Lines(int order, int shape, int maxi, int maxj, int maxk, int* n, int* lists)
{
  *n = 0;
  if (maxi != order || shape <= 0 || shape > 7 || !OrdersValid(shape, maxi, maxj, maxk)) return;
  int pos[kMaxNodes], ne;
  vis_ShapeNumEdge(shape, 0, &ne);
  for (int e = 0; e < ne; ++e) {
    int c;
    vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, e, &c, pos);
    if (c == order) AddLine(n, lists, pos, order);
  }
  // Diagonals need a middle node on the face; a serendipity face has none, and an element with
  // edge flags also stops here because its maxj is not plain 3.
  if (order == 3 && maxj != 3) return;
  int nf;
  vis_ShapeNumFace(shape, 0, &nf);
  for (int f = 0; f < nf; ++f) {
    int fs = -1, fi = 0, fj = 0, c;
    vis_ShapeFaceTopology(shape, maxi, maxj, maxk, f, &fs, &fi, &fj);
    // Flags in the upper bits of fj make it differ from order, so a face that lost edge nodes is
    // passed over and the fixed grid positions below stay valid.
    if (fs != 3 || fi != order || fj != order) continue;
    vis_ShapeFaceNodes(shape, maxi, maxj, maxk, f, &c, pos);
    if (order == 3) {
      const int d[3] = {pos[0], pos[4], pos[8]};
      AddLine(n, lists, d, 3);
    } else {
      // In a 4 by 4 grid one diagonal advances by 4 + 1 = 5 positions and the other, starting at
      // the end of the first row, by 4 - 1 = 3.
      const int d1[4] = {pos[0], pos[5], pos[10], pos[15]},
                d2[4] = {pos[3], pos[6], pos[9], pos[12]};
      AddLine(n, lists, d1, 4);
      AddLine(n, lists, d2, 4);
    }
  }
  if (shape == 7 && Low(maxj) == order && maxk == order && (maxj >> 16) == 0) {
    if (order == 3) {
      // One step in all three directions of a 3 by 3 by 3 grid is 1 + 3 + 9 = 13 positions. With
      // four nodes per direction it is 1 + 4 + 16 = 21, and the other diagonals change the sign of
      // the 1 or the 4.
      const int d[3] = {0, 13, 26};
      AddLine(n, lists, d, 3);
    } else {
      static const int d[4][4] = {
          {0, 21, 42, 63}, {3, 22, 41, 60}, {15, 26, 37, 48}, {12, 25, 38, 51}};
      for (const auto& l : d) AddLine(n, lists, l, 4);
    }
  }
}

}  // namespace

extern "C" {

void vis_ShapeNumNode(int shape, int maxi, int maxj, int maxk, int* n)
{
  // Linear lines, faces and solids (nearly every element a reader adds):
  // their corners.
  if (LinearCornersOnly(shape, maxi, maxj, maxk)) {
    *n = kCorners[shape + 1];
    return;
  }
  // An unknown shape leaves n as it was, whereas refused orders set it to 0.
  if (shape < -1 || shape > 9) return;
  if (!OrdersValid(shape, maxi, maxj, maxk)) {
    *n = 0;
    return;
  }
  const int plain = NumNodePlain(shape, maxi, Low(maxj), maxk);
  if ((maxj >> 16) == 0 || shape < 1 || shape > 7) {
    *n = plain;
    return;
  }
  // Count what the node map keeps, so that every position handed out for the
  // flagged element lies inside its node list.
  int full, map[kMaxNodes], c = 0;
  vis_ShapeNodeMap(shape, maxi, maxj, maxk, &full, map);
  for (int p = 0; p < full; ++p) c += map[p] > 0;
  *n = c;
}

// Only bits belonging to an existing edge of the shape are counted; shapes without an edge table
// give 0.
void vis_ShapeNumEdgeFlag(int shape, int maxj, int* n)
{
  int c = 0;
  if (shape >= -1 && shape <= 7)
    for (int e = 0; e < kEdges[shape + 1]; ++e) c += (maxj >> (16 + e)) & 1;
  *n = c;
}

// Shapes 8 and 9 have no fixed size, so the caller's count is passed back; an unknown shape leaves
// n alone. The edge and face counts below work the same way.
void vis_ShapeNumCorner(int shape, int count, int* n)
{
  if (shape >= -1 && shape <= 7) *n = kCorners[shape + 1];
  if (shape == 8 || shape == 9) *n = count;
}
void vis_ShapeNumEdge(int shape, int count, int* n)
{
  if (shape >= -1 && shape <= 7) *n = kEdges[shape + 1];
  if (shape == 8 || shape == 9) *n = count;
}
void vis_ShapeNumFace(int shape, int count, int* n)
{
  if (shape >= -1 && shape <= 7) *n = kFaces[shape + 1];
  if (shape == 8 || shape == 9) *n = count;
}

void vis_ShapeNodeMap(int shape, int maxi, int maxj, int maxk, int* full, int* map)
{
  const int g = Low(maxj);
  int n = 0;
  // Passing g without the flags gives the full count and keeps vis_ShapeNumNode from calling back
  // into this function.
  vis_ShapeNumNode(shape, maxi, g, maxk, &n);
  if (shape < -1 || shape > 9) return;
  *full = n;
  for (int p = 0; p < n; ++p) map[p] = 0;
  Elem e;
  // If the grid cannot be built nothing is marked, and the map simply numbers all nodes from 1.
  if (n <= kMaxNodes && Build(e, shape, maxi, g, maxk))
    for (int edge = 0; edge < kEdges[shape + 1]; ++edge) {
      if (!((maxj >> (16 + edge)) & 1)) continue;
      int pos[kMaxNodes];
      const int c = EdgeFull(e, edge, pos);
      // The first and last node of the edge are corners shared with other edges, so they are never
      // marked.
      for (int i = 1; i + 1 < c; ++i) map[pos[i]] = 1;
    }
  // Turns the marks into new numbers. With only position 4 of 8 marked, the map becomes 1, 2, 3,
  // 4, 0, 5, 6, 7.
  for (int p = 0, c = 0; p < n; ++p) map[p] = map[p] ? 0 : ++c;
}

void vis_ShapeCornerNodes(int shape, int maxi, int maxj, int maxk, int* pos)
{
  if (shape == 0) {
    pos[0] = 0;
  } else if (shape == 8 || shape == 9) {
    for (int i = 0; i < maxi; ++i) pos[i] = i;
  } else {
    CornersOf(shape, maxi, maxj, maxk, pos);
  }
}

void vis_ShapeEdgeNodes(int shape, int maxi, int maxj, int maxk, int edge, int* n, int* pos)
{
  *n = 0;
  if (shape == 8) {
    // Shape 8 is treated here as an open chain of consecutive pairs: maxi = 4 has edges 0 to 2.
    if (edge >= 0 && edge + 1 < maxi) *n = 2, pos[0] = edge, pos[1] = edge + 1;
    return;
  }
  Elem e;
  if (!Build(e, shape, maxi, maxj & 0xffff, maxk)) return;
  // Positions are gathered here first because pos need only have room for the nodes left after the
  // flags.
  int full[kMaxNodes];
  const int c = EdgeFull(e, edge, full);
  *n = MapPositions(shape, maxi, maxj, maxk, c, full, pos);
}

void vis_ShapeFaceNodes(int shape, int maxi, int maxj, int maxk, int face, int* n, int* pos)
{
  *n = 0;
  if (shape == 8) {
    if (face == 0 && maxi > 0) {
      for (int i = 0; i < maxi; ++i) pos[i] = i;
      *n = maxi;
    }
    return;
  }
  Elem e;
  if (!Build(e, shape, maxi, maxj & 0xffff, maxk)) return;
  int full[kMaxNodes], c = 0;
  // A plane element is its own single face, so its nodes keep their list order.
  if (shape == 2 || shape == 3) {
    if (face != 0) return;
    for (c = 0; c < e.n; ++c) full[c] = c;
  } else {
    c = FaceFull(e, face, full);
  }
  *n = MapPositions(shape, maxi, maxj, maxk, c, full, pos);
}

void vis_ShapeFaceCorners(int shape, int maxi, int maxj, int maxk, int face, int* n, int* pos)
{
  *n = 0;
  if (shape == 8) {
    vis_ShapeFaceNodes(shape, maxi, maxj, maxk, face, n, pos);
    return;
  }
  if (shape < 2 || shape > 7 || face < 0 || face >= kFaces[shape + 1]) return;
  int corner[8];
  if (CornersOf(shape, maxi, maxj, maxk, corner) == 0) return;
  *n = kFaceSize[shape][face];
  for (int c = 0; c < *n; ++c) pos[c] = corner[kFaceCorner[shape][face][c]];
}

void vis_ShapeEdgeCorners(int shape, int maxi, int maxj, int maxk, int edge, int* pos)
{
  if (shape == 8) {
    const int g = Low(maxj);
    // Here the edges close into a ring: with g = 4, edge 3 joins positions 3 and 0.
    if (g > 0 && edge >= 0) pos[0] = edge, pos[1] = (edge + 1) % g;
    return;
  }
  if (shape < 1 || shape > 7 || edge < 0 || edge >= kEdges[shape + 1]) return;
  int corner[8];
  if (CornersOf(shape, maxi, maxj, maxk, corner) == 0) return;
  pos[0] = corner[kEdgeCorner[shape][edge][0]];
  pos[1] = corner[kEdgeCorner[shape][edge][1]];
}

void vis_ShapeFaceTopology(int shape, int maxi, int maxj, int maxk, int face, int* fshape,
                           int* fmaxi, int* fmaxj)
{
  if (shape == 8) {
    if (face == 0) *fshape = 8, *fmaxi = maxi, *fmaxj = maxj;
    return;
  }
  if (shape == 9) {
    *fshape = 8;
    return;
  }
  if (shape < 2 || shape > 7 || face < 0 || face >= kFaces[shape + 1]) return;
  if (!OrdersValid(shape, maxi, maxj, maxk)) return;
  const int g = Low(maxj);
  int fs = -1, fi = 0, fj = 0;
  FaceTopologyPlain(shape, maxi, g, maxk, face, &fs, &fi, &fj);
  *fshape = fs;
  // The face shape has already been written at this point; only the two orders are left untouched.
  if (shape == 4 && g != 0 && maxk != g && maxk != 1) return;  // no defined face orders
  if ((maxj >> 16) != 0) {
    const int nl = kFaceSize[shape][face];
    int loop[4];
    // Edge t must be counted as the face's own node order counts it, so a grid face uses the
    // reordered loop and a serendipity face the table's loop.
    if (Low(fj) != 0)
      FaceLoop(shape, maxi, g, maxk, face, loop);
    else
      for (int c = 0; c < nl; ++c) loop[c] = kFaceCorner[shape][face][c];
    for (int t = 0; t < nl; ++t) {
      const int edge = EdgeBetween(shape, loop[t], loop[(t + 1) % nl]);
      const int own = EdgeOrderOf(fs, fi, Low(fj), 0, t);
      // Carries an element edge's flag over to the face, but only where the face edge has interior
      // nodes to lose. A flagged edge at t = 2 sets bit 18 of fj.
      if (Order(own) > 2 && EdgeOrderOf(shape, maxi, maxj, maxk, edge) == 2) fj |= 1 << (16 + t);
    }
  }
  *fmaxi = fi, *fmaxj = fj;
}

void vis_ShapeEdgeOrder(int shape, int maxi, int maxj, int maxk, int edge, int* order)
{
  if (shape <= 0 || shape > 9) return;
  if (shape == 8 || shape == 9) {
    *order = 2;
    return;
  }
  if (edge < 0 || edge >= kEdges[shape + 1]) return;
  *order = EdgeOrderOf(shape, maxi, maxj, maxk, edge);
}

void vis_ShapeEdgeFaces(int shape, int edge, int* n, int* faces)
{
  *n = 0;
  if (shape < 2 || shape > 7 || edge < 0 || edge >= kEdges[shape + 1]) return;
  if (shape <= 3) {
    *n = 1, faces[0] = 0;
    return;
  }
  // the face that runs along the edge lists it as corner t -> t + 1
  int found = 0;
  for (int f = 0; f < kFaces[shape + 1]; ++f)
    for (int t = 0; t < kFaceSize[shape][f]; ++t)
      if (kFaceEdge[shape][f][t] == edge) {
        // The face running in the edge's direction goes to faces[1] and the one running against it
        // to faces[0]. Both slots are filled only if the two faces pass the edge in opposite
        // senses.
        const bool along = kFaceCorner[shape][f][t] == kEdgeCorner[shape][edge][0];
        faces[along ? 1 : 0] = f;
        ++found;
      }
  *n = found;
}

void vis_ShapeFaceEdges(int shape, int face, int* n, int* edges)
{
  *n = 0;
  if (shape == 1 && face == 0) {
    *n = 1, edges[0] = 0;
    return;
  }
  if (shape < 2 || shape > 7 || face < 0 || face >= kFaces[shape + 1]) return;
  *n = kFaceSize[shape][face];
  for (int t = 0; t < *n; ++t) edges[t] = kFaceEdge[shape][face][t];
}

void vis_ShapeLines3(int shape, int maxi, int maxj, int maxk, int* n, int* lists)
{
  Lines(3, shape, maxi, maxj, maxk, n, lists);
}
void vis_ShapeLines4(int shape, int maxi, int maxj, int maxk, int* n, int* lists)
{
  Lines(4, shape, maxi, maxj, maxk, n, lists);
}

void vis_ShapeReverse(int n, int* list)
{
  // A count of 0 is taken as a two-node list, so the first two entries are swapped. For odd counts
  // the middle entry stays in place.
  if (n == 0) n = 2;
  for (int i = 0; i < n / 2; ++i) {
    const int t = list[i];
    list[i] = list[n - 1 - i];
    list[n - 1 - i] = t;
  }
}

void vis_ShapeFlipFace(int shape, int maxi, int maxj, int* list)
{
  const int g = Low(maxj), m = Order(maxi);
  if (shape == 8) {
    if (m > 2) vis_ShapeReverse(m - 2, list + 1);
    return;
  }
  if (shape != 2 && shape != 3) return;
  if (!OrdersValid(shape, maxi, maxj, 0)) return;
  if (g == 0) {
    const int nc = shape == 2 ? 3 : 4;
    const int t = list[1];
    // Entry 0 stays as the starting corner: corners 0, 1, 2, 3 become 0, 3, 2, 1. Reversing all
    // edge nodes as one block then fits them to the new loop, 4, 5, 6, 7 becoming 7, 6, 5, 4 for
    // order 3.
    list[1] = list[nc - 1], list[nc - 1] = t;
    if (m >= 3) vis_ShapeReverse(nc * (m - 2), list + nc);
    return;
  }
  if (shape == 3) {
    // Reversing each row mirrors the grid, so a first row 0, 1, 2 becomes 2, 1, 0 and the first
    // node changes.
    for (int j = 0; j < g; ++j) vis_ShapeReverse(maxi, list + j * maxi);
    return;
  }
  if (g != maxi) return;  // apex triangles have no mirror image in their own order
  // Position of node i in row j, where each row is one shorter than the last. For maxi = 3 the
  // rows start at 0, 3 and 5.
  auto at = [maxi](int i, int j) { return i + j * maxi - j * (j - 1) / 2; };
  // Exchanges i and j; visiting only i > j swaps each pair once. For maxi = 3 positions 1 and 3
  // and positions 2 and 5 change places, while 0 and 4 stay.
  for (int j = 0; j < maxi; ++j)
    for (int i = j + 1; i + j < maxi; ++i) {
      const int p = at(i, j), q = at(j, i), t = list[p];
      list[p] = list[q], list[q] = t;
    }
}

int vis_ShapeRunNodes(int total, int runs, int run, const int* starts, int* n, int* pos)
{
  *n = 0;
  if (run < 0 || run >= runs) return 0;
  // A run ends where the next one starts and the last one at total: starts 0, 4, 7 with total 10
  // give run 2 the positions 7, 8, 9.
  const int first = starts[run], end = run + 1 < runs ? starts[run + 1] : total;
  for (int p = first; p < end; ++p) pos[(*n)++] = p;
  return *n;
}

}  // extern "C"
