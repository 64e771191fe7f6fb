// Linear sub-element interpolation of lattice elements: locating the linear
// cell of a natural point, the cell's node positions, the conversion
// between natural and cell-local coordinates, and the weights.
#include "vis/vis_SubElem.h"

#include "vis/vis_ShapeFunc.h"

namespace {

// The cell index of lattice coordinate u, truncated and held to 0 ... hi; a
// coordinate beyond the int range or not a number gives an end cell instead
// of an undefined conversion.
template <typename T>
int subElem_Floor(T u, int hi)
{
  // Written as a negated comparison so that a NaN, which fails every comparison, takes this branch
  // and gives cell 0.
  if (!(u > T(0))) return 0;
  // The upper end belongs to the last cell: with n = 5 nodes hi is 3, and u = 4 gives cell 3, not
  // a cell 4 that has no far node. A lattice of one node makes hi negative, and the cell is then
  // 0.
  if (!(u < T(hi))) return hi < 0 ? 0 : hi;
  return int(u);
}

// A direction over [-1, 1] with n nodes: the cell and the local coordinate.
template <typename T>
void subElem_Span(int n, T x, int* c, T* xi)
{
  // The single-precision form rounds the lattice coordinate to single
  // precision before it is truncated.
  const T u = T((double(n) - 1.0) * (double(x) + 1.0) / 2.0);
  // Only the cell is held to the lattice, not the coordinate. With n = 5, x = 0.25 gives u = 2.5,
  // cell 2 and xi = 0; x = 1 gives u = 4, cell 3 and xi = 1. A point beyond the ends keeps the end
  // cell and gets an xi outside [-1, 1], so the weights extrapolate.
  const int cell = subElem_Floor(u, n - 2);
  *c = cell;
  *xi = T(2) * (u - T(cell)) - T(1);
}

// Inverse of subElem_SpanLocal. Each cell is 2 / (n - 1) wide and its centre lies at (2c + 1) / (n
// - 1) - 1; with n = 5, c = 2 and xi = 0 this returns 5 / 4 - 1 = 0.25. Needs n of at least 2, as
// it divides by n - 1.
template <typename T>
T subElem_SpanNatural(int n, int c, T xi)
{
  return (xi + T(2 * c + 1)) / T(n - 1) - T(1);
}

// Takes the cell as given and does not check that x lies in it, so a coordinate from a
// neighbouring cell comes out beyond [-1, 1]. With n = 5, c = 2 and x = 0.25 it returns 1.25 * 4 -
// 4 - 1 = 0.
template <typename T>
T subElem_SpanLocal(int n, int c, T x)
{
  return (x + T(1)) * T(n - 1) - T(2 * c) - T(1);
}

// Position of lattice node (i, j) in a triangle lattice of n nodes per edge.
int subElem_TriPos(int n, int i, int j)
{
  // Row j holds n - j nodes, so the rows before it hold n + (n - 1) + ... = j * (2n - j + 1) / 2.
  // The product is even for every j, so the division is exact. With n = 4, node (1, 2) follows
  // rows of 4 and 3 nodes and has position 7 + 1 = 8.
  return j * (2 * n - j + 1) / 2 + i;
}

// Position of lattice node (i, j, k) in a tetrahedron lattice of n nodes per edge, stored as
// triangle layers that shrink with k.
int subElem_TetPos(int n, int i, int j, int k)
{
  int base = 0;
  // Layer q is a triangle lattice of n - q nodes per edge. With n = 3 the layers hold 6, 3 and 1
  // nodes, so node (0, 1, 1) is at 6 + subElem_TriPos(2, 0, 1) = 6 + 2 = 8.
  for (int q = 0; q < k; ++q) base += (n - q) * (n - q + 1) / 2;
  return base + subElem_TriPos(n - k, i, j);
}

// The triangle cell of (r, s) with its fractions.
template <typename T>
void subElem_TriCell(int n, const T* rs, int* i, int* j, int* f, T* x, T* y)
{
  // Here r and s run over [0, 1], not [-1, 1]. The limit of j depends on i, which keeps i + j at n
  // - 2 or less; squares on that last diagonal have only their lower triangle, so f stays 0 there.
  // With n = 4, the point (0.3, 0.3) has cell (0, 0) and fractions 0.9 and 0.9, whose sum passes
  // 1, so f = 1. A point exactly on the cell diagonal belongs to f = 0.
  const T tr = rs[0] * T(n - 1);
  const T ts = rs[1] * T(n - 1);
  *i = subElem_Floor(tr, n - 2);
  *j = subElem_Floor(ts, n - 2 - *i);
  *x = tr - T(*i);
  *y = ts - T(*j);
  *f = (*i + *j < n - 2 && *x + *y > T(1)) ? 1 : 0;
}

// Corner offsets of the six sub-tetrahedra of a lattice cube.
const int kSubTetCorners[6][4][3] = {
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 1, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}},
    {{1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}}, {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1}},
};

// Local coordinates of a sub-tetrahedron from the fractions in its cube.
template <typename T>
void subElem_TetLocal(int type, T x, T y, T z, T* l)
{
  // Each l[m] is the weight of corner m + 1 in kSubTetCorners, and corner 0 has what is left to 1.
  // These formulas, the corner table and subElem_TetFractions must therefore change together. For
  // type 4, corner 1 is (1, 0, 1): x + z - 1 is 1 there and 0 at the other three corners.
  switch (type) {
    case 1:
      l[0] = T(1) - y, l[1] = T(1) - x, l[2] = T(1) - z;
      break;
    case 2:
      l[0] = T(1) - x - z, l[1] = T(1) - y, l[2] = z;
      break;
    case 3:
      l[0] = T(1) - x - y, l[1] = T(1) - x - z, l[2] = x;
      break;
    case 4:
      l[0] = x + z - T(1), l[1] = x + y - T(1), l[2] = T(1) - x;
      break;
    case 5:
      l[0] = x + z - T(1), l[1] = T(1) - z, l[2] = y;
      break;
    default:
      l[0] = x, l[1] = y, l[2] = z;
      break;
  }
}

// Inverse of subElem_TetLocal, type by type. For type 4, X = x + z - 1 and Z = 1 - x, hence z = X
// + Z; local (0.2, 0.2, 0.4) gives the fractions (0.6, 0.6, 0.6).
template <typename T>
void subElem_TetFractions(int type, const T* l, T* x, T* y, T* z)
{
  const T X = l[0], Y = l[1], Z = l[2];
  switch (type) {
    case 1:
      *x = T(1) - Y, *y = T(1) - X, *z = T(1) - Z;
      break;
    case 2:
      *x = T(1) - X - Z, *y = T(1) - Y, *z = Z;
      break;
    case 3:
      *x = Z, *y = T(1) - X - Z, *z = T(1) - Y - Z;
      break;
    case 4:
      *x = T(1) - Z, *y = Y + Z, *z = X + Z;
      break;
    case 5:
      *x = X + Y, *y = Z, *z = T(1) - Y;
      break;
    default:
      *x = X, *y = Y, *z = Z;
      break;
  }
}

// Finds the lattice cube first, then picks one of its six sub-tetrahedra from the fractions. The
// corner sums limit the choice: cubes with i + j + k = n - 2 hold only type 0, and type 1 needs n
// - 4 or less because its corner (1, 1, 1) adds 3. These are the same limits that subElem_NodesTet
// checks.
template <typename T>
void subElem_LocateTet(int n, const T* p, int* i, int* j, int* k, int* type)
{
  // subElem_TriCell wants a place for its triangle flag, but the choice of type below rests on x,
  // y and z alone.
  int f = 0;
  T x, y;
  subElem_TriCell(n, p, i, j, &f, &x, &y);
  const T tt = p[2] * T(n - 1);
  *k = subElem_Floor(tt, n - 2 - *i - *j);
  const T z = tt - T(*k);
  // With n = 4 and p = (0.2, 0.2, 0.2) the fractions are 0.6 each in cube (0, 0, 0): sigma is 1.8,
  // so neither corner type fits, x + y = 1.2 and x + z = 1.2, which gives type 4.
  const T sigma = x + y + z;
  const int sum = *i + *j + *k;
  if (sigma <= T(1) || sum >= n - 2)
    *type = 0;
  else if (sigma > T(2) && sum <= n - 4)
    *type = 1;
  else if (x + y >= T(1))
    *type = x + z <= T(1) ? 2 : 4;
  else
    *type = x + z <= T(1) ? 3 : 5;
}

// Direction 1 reads point and writes local; any other value reads local and writes point. Cell and
// type must be those of the same locate call, as they are not checked against the point.
template <typename T>
void subElem_NatTet(int direction, int n, int i, int j, int k, int type, T* local, T* point)
{
  if (direction == 1) {
    const T x = point[0] * T(n - 1) - T(i);
    const T y = point[1] * T(n - 1) - T(j);
    const T z = point[2] * T(n - 1) - T(k);
    subElem_TetLocal(type, x, y, z, local);
  } else {
    T x, y, z;
    subElem_TetFractions(type, local, &x, &y, &z);
    // Adding the cube index to the fraction gives the lattice coordinate, and dividing by n - 1
    // brings it back to [0, 1]; n must be at least 2.
    point[0] = (x + T(i)) / T(n - 1);
    point[1] = (y + T(j)) / T(n - 1);
    point[2] = (z + T(k)) / T(n - 1);
  }
}

// For f = 1 the local axes start at the far corner (i + 1, j + 1) and run backwards, in step with
// the node order of subElem_NodesTri. With n = 4, point (0.3, 0.3) in cell (0, 0, f = 1) has local
// (0.1, 0.1), and the way back gives (1 - 0.1) / 3 = 0.3.
template <typename T>
void subElem_NatTri(int direction, int n, int i, int j, int f, T* local, T* point)
{
  if (direction == 1) {
    const T x = point[0] * T(n - 1) - T(i);
    const T y = point[1] * T(n - 1) - T(j);
    local[0] = f ? T(1) - x : x;
    local[1] = f ? T(1) - y : y;
  } else if (f) {
    point[0] = (T(i + 1) - local[0]) / T(n - 1);
    point[1] = (T(j + 1) - local[1]) / T(n - 1);
  } else {
    point[0] = (local[0] + T(i)) / T(n - 1);
    point[1] = (local[1] + T(j)) / T(n - 1);
  }
}

// The first two coordinates belong to the triangle and run over [0, 1], the third runs over [-1,
// 1]. The fractions and zeta are dropped; subElem_NatWed computes the local coordinates again from
// the cell.
template <typename T>
void subElem_LocateWed(int n, int maxk, const T* p, int* i, int* j, int* k, int* f)
{
  T x, y, zeta;
  subElem_TriCell(n, p, i, j, f, &x, &y);
  subElem_Span(maxk, p[2], k, &zeta);
}

template <typename T>
void subElem_NatWed(int direction, int n, int maxk, int i, int j, int k, int f, T* local, T* point)
{
  // Touches only the first two entries of local or point, so the third is left to the lines below.
  subElem_NatTri(direction, n, i, j, f, local, point);
  if (direction == 1)
    local[2] = subElem_SpanLocal(maxk, k, point[2]);
  else
    point[2] = subElem_SpanNatural(maxk, k, local[2]);
}

template <typename T>
void subElem_LocateHex(int maxi, int maxj, int maxk, const T* p, int* i, int* j, int* k)
{
  // Scratch for the local coordinates, overwritten by each direction; only the cell indices are
  // wanted here.
  T l;
  subElem_Span(maxi, p[0], i, &l);
  subElem_Span(maxj, p[1], j, &l);
  subElem_Span(maxk, p[2], k, &l);
}

// The directions over [-1, 1] of a quadrilateral or hexahedron, one by one.
template <typename T>
void subElem_NatSpans(int direction, int count, const int* n, const int* c, T* local, T* point)
{
  // Each direction has its own node count, so the lattice may be finer in one than in another.
  for (int d = 0; d < count; ++d) {
    if (direction == 1)
      local[d] = subElem_SpanLocal(n[d], c[d], point[d]);
    else
      point[d] = subElem_SpanNatural(n[d], c[d], local[d]);
  }
}

template <typename T>
void subElem_NatHex(int direction, int maxi, int maxj, int maxk, int i, int j, int k, T* local,
                    T* point)
{
  const int n[3] = {maxi, maxj, maxk}, c[3] = {i, j, k};
  subElem_NatSpans(direction, 3, n, c, local, point);
}

void subElem_NodesTri(int n, int i, int j, int f, int* count, int* nodes)
{
  *count = 0;
  // The far corner of an f = 1 triangle has index sum i + j + 2, which must not pass n - 1; hence
  // one less than for f = 0. When the cell does not exist, count stays 0 and nodes is not written.
  if (i < 0 || j < 0 || i + j > n - 2 - f) return;
  if (f == 0) {
    nodes[0] = subElem_TriPos(n, i, j);
    nodes[1] = subElem_TriPos(n, i + 1, j);
    nodes[2] = subElem_TriPos(n, i, j + 1);
  } else {
    // Starts at the far corner, so both triangles run round in the same sense. With n = 4, square
    // (0, 0) gives 0, 1, 4 for f = 0 and 5, 4, 1 for f = 1.
    nodes[0] = subElem_TriPos(n, i + 1, j + 1);
    nodes[1] = subElem_TriPos(n, i, j + 1);
    nodes[2] = subElem_TriPos(n, i + 1, j);
  }
  *count = 3;
}

void subElem_NodesTet(int n, int i, int j, int k, int type, int* count, int* nodes)
{
  *count = 0;
  if (type < 0 || type > 5 || i < 0 || j < 0 || k < 0) return;
  // The largest index sum among a type's corners is 1 for type 0, 3 for type 1 and 2 for the rest;
  // added to i + j + k it may reach n - 1 at most.
  const int limit = type == 0 ? n - 2 : type == 1 ? n - 4 : n - 3;
  if (i + j + k > limit) return;
  for (int c = 0; c < 4; ++c) {
    const int* o = kSubTetCorners[type][c];
    nodes[c] = subElem_TetPos(n, i + o[0], j + o[1], k + o[2]);
  }
  *count = 4;
}

void subElem_NodesWed(int n, int maxk, int i, int j, int k, int f, int* count, int* nodes)
{
  *count = 0;
  if (k < 0 || k > maxk - 2) return;
  // The triangle goes into a local array first, so the caller's nodes stay untouched when the cell
  // does not exist.
  int tri[3], c = 0;
  subElem_NodesTri(n, i, j, f, &c, tri);
  if (c != 3) return;
  // Nodes per triangle layer; all layers are alike here, unlike in the tetrahedron. With n = 3 a
  // layer has 6 nodes, and the first cell gets 0, 1, 3 below and 6, 7, 9 above.
  const int layer = n * (n + 1) / 2;
  for (int q = 0; q < 3; ++q) {
    nodes[q] = k * layer + tri[q];
    nodes[q + 3] = (k + 1) * layer + tri[q];
  }
  *count = 6;
}

void subElem_NodesQuad(int maxi, int maxj, int i, int j, int* count, int* nodes)
{
  *count = 0;
  if (i < 0 || j < 0 || i > maxi - 2 || j > maxj - 2) return;
  // The nodes run round the cell, not row by row: with maxi = 3, cell (1, 0) gives 1, 2, 5, 4.
  nodes[0] = i + maxi * j;
  nodes[1] = i + 1 + maxi * j;
  nodes[2] = i + 1 + maxi * (j + 1);
  nodes[3] = i + maxi * (j + 1);
  *count = 4;
}

void subElem_NodesHex(int maxi, int maxj, int maxk, int i, int j, int k, int* count, int* nodes)
{
  *count = 0;
  if (k < 0 || k > maxk - 2) return;
  int quad[4], c = 0;
  subElem_NodesQuad(maxi, maxj, i, j, &c, quad);
  if (c != 4) return;
  // Nodes per layer. A lattice of 2 by 2 by 2 nodes gives 0, 1, 3, 2 for the lower face and 4, 5,
  // 7, 6 for the upper one.
  const int layer = maxi * maxj;
  for (int q = 0; q < 4; ++q) {
    nodes[q] = k * layer + quad[q];
    nodes[q + 4] = (k + 1) * layer + quad[q];
  }
  *count = 8;
}

// The linear shape functions of a cell, by precision.
void subElem_Linear(int shape, int mode, const float* l, float* v, float* d)
{
  // Shape codes: 1 line, 2 triangle, 3 quadrilateral, 4 tetrahedron, 6 wedge. Every other code
  // ends up as a hexahedron, so callers have to sort out unknown shapes beforehand.
  switch (shape) {
    case 1:
      vis_ShapeLineLinear(mode, l[0], v, d);
      break;
    case 2:
      vis_ShapeTriLinear(mode, l, v, d);
      break;
    case 3:
      vis_ShapeQuadLinear(mode, l, v, d);
      break;
    case 4:
      vis_ShapeTetLinear(mode, l, v, d);
      break;
    case 6:
      vis_ShapeWedgeLinear(mode, l, v, d);
      break;
    default:
      vis_ShapeHexLinear(mode, l, v, d);
      break;
  }
}

// Overloaded on the pointer type, so that the templates reach the matching precision through one
// name.
void subElem_Linear(int shape, int mode, const double* l, double* v, double* d)
{
  switch (shape) {
    case 1:
      vis_ShapeLineLineardv(mode, l[0], v, d);
      break;
    case 2:
      vis_ShapeTriLineardv(mode, l, v, d);
      break;
    case 3:
      vis_ShapeQuadLineardv(mode, l, v, d);
      break;
    case 4:
      vis_ShapeTetLineardv(mode, l, v, d);
      break;
    case 6:
      vis_ShapeWedgeLineardv(mode, l, v, d);
      break;
    default:
      vis_ShapeHexLineardv(mode, l, v, d);
      break;
  }
}

// Locates the cell, converts the point to local coordinates, lists the nodes and then evaluates
// the weights. The order matters, since each step uses the cell found by the first. The weights
// belong to the entries of nodes in the same order.
template <typename T>
void subElem_FuncSolid(int mode, int shape, int maxi, int maxj, int maxk, const T* p, T* values,
                       T* derivs, int* count, int* nodes)
{
  *count = 0;
  int i = 0, j = 0, k = 0, type = 0;
  T local[3] = {0, 0, 0};
  // The conversion takes a writable point because it works both ways; the copy keeps the caller's
  // point const.
  T point[3] = {p[0], p[1], p[2]};
  switch (shape) {
    case 4:
      subElem_LocateTet(maxi, p, &i, &j, &k, &type);
      subElem_NatTet(1, maxi, i, j, k, type, local, point);
      subElem_NodesTet(maxi, i, j, k, type, count, nodes);
      break;
    case 6:
      subElem_LocateWed(maxi, maxk, p, &i, &j, &k, &type);
      subElem_NatWed(1, maxi, maxk, i, j, k, type, local, point);
      subElem_NodesWed(maxi, maxk, i, j, k, type, count, nodes);
      break;
    case 7:
      subElem_LocateHex(maxi, maxj, maxk, p, &i, &j, &k);
      subElem_NatHex(1, maxi, maxj, maxk, i, j, k, local, point);
      subElem_NodesHex(maxi, maxj, maxk, i, j, k, count, nodes);
      break;
    default:
      return;
  }
  // Without a cell, as with one node per edge, values and derivs are not written, so the caller
  // has to test count first.
  if (*count > 0) subElem_Linear(shape, mode, local, values, derivs);
}

}  // namespace

extern "C" {

// Reports two nodes without checking n, so n must be at least 2. A point beyond the end is not
// rejected: with n = 3, x = 1.5 gives cell 1 and xi = 2.
void vis_SubElemLocateLine(int n, float x, int* c, float* xi, int* count, int* nodes)
{
  subElem_Span(n, x, c, xi);
  *count = 2;
  nodes[0] = *c;
  nodes[1] = *c + 1;
}

void vis_SubElemLocateTri(int n, const float* point, int* i, int* j, int* f)
{
  float x, y;
  subElem_TriCell(n, point, i, j, f, &x, &y);
}

void vis_SubElemLocateQuad(int maxi, int maxj, const float* point, int* i, int* j)
{
  float l;
  subElem_Span(maxi, point[0], i, &l);
  subElem_Span(maxj, point[1], j, &l);
}

void vis_SubElemLocateTet(int n, const float* point, int* i, int* j, int* k, int* type)
{
  subElem_LocateTet(n, point, i, j, k, type);
}

// Close to a cell border this can pick another cell than the single-precision form, since the
// lattice coordinate is rounded differently. Keep locate and conversion calls in one precision.
void vis_SubElemLocateTetdv(int n, const double* point, int* i, int* j, int* k, int* type)
{
  subElem_LocateTet(n, point, i, j, k, type);
}

void vis_SubElemLocateWed(int n, int maxk, const float* point, int* i, int* j, int* k, int* f)
{
  subElem_LocateWed(n, maxk, point, i, j, k, f);
}

void vis_SubElemLocateWeddv(int n, int maxk, const double* point, int* i, int* j, int* k, int* f)
{
  subElem_LocateWed(n, maxk, point, i, j, k, f);
}

void vis_SubElemLocateHex(int maxi, int maxj, int maxk, const float* point, int* i, int* j, int* k)
{
  subElem_LocateHex(maxi, maxj, maxk, point, i, j, k);
}

void vis_SubElemLocateHexdv(int maxi, int maxj, int maxk, const double* point, int* i, int* j,
                            int* k)
{
  subElem_LocateHex(maxi, maxj, maxk, point, i, j, k);
}

// Shape 2 is a triangle with maxi nodes per edge and ignores maxj; any other shape is treated as a
// quadrilateral, whose cells have no second half, hence f = 0.
void vis_SubElemLocateSurf(int shape, int maxi, int maxj, const float* point, int* i, int* j,
                           int* f)
{
  if (shape == 2) {
    vis_SubElemLocateTri(maxi, point, i, j, f);
  } else {
    vis_SubElemLocateQuad(maxi, maxj, point, i, j);
    *f = 0;
  }
}

// For tetrahedra and wedges maxi is the node count per triangle edge and maxj is not used. The
// last output is the sub-tetrahedron type 0 to 5 or, for a wedge, the triangle half 0 or 1. An
// unknown shape writes nothing.
void vis_SubElemLocateSolid(int shape, int maxi, int maxj, int maxk, const float* point, int* i,
                            int* j, int* k, int* type)
{
  if (shape == 4) {
    subElem_LocateTet(maxi, point, i, j, k, type);
  } else if (shape == 6) {
    subElem_LocateWed(maxi, maxk, point, i, j, k, type);
  } else if (shape == 7) {
    subElem_LocateHex(maxi, maxj, maxk, point, i, j, k);
    *type = 0;
  }
}

void vis_SubElemNodesTri(int n, int i, int j, int f, int* count, int* nodes)
{
  subElem_NodesTri(n, i, j, f, count, nodes);
}

void vis_SubElemNodesQuad(int maxi, int maxj, int i, int j, int* count, int* nodes)
{
  subElem_NodesQuad(maxi, maxj, i, j, count, nodes);
}

void vis_SubElemNodesTet(int n, int i, int j, int k, int type, int* count, int* nodes)
{
  subElem_NodesTet(n, i, j, k, type, count, nodes);
}

void vis_SubElemNodesWed(int n, int maxk, int i, int j, int k, int f, int* count, int* nodes)
{
  subElem_NodesWed(n, maxk, i, j, k, f, count, nodes);
}

void vis_SubElemNodesHex(int maxi, int maxj, int maxk, int i, int j, int k, int* count, int* nodes)
{
  subElem_NodesHex(maxi, maxj, maxk, i, j, k, count, nodes);
}

void vis_SubElemNodesSurf(int shape, int maxi, int maxj, int i, int j, int f, int* count,
                          int* nodes)
{
  if (shape == 2)
    subElem_NodesTri(maxi, i, j, f, count, nodes);
  else
    subElem_NodesQuad(maxi, maxj, i, j, count, nodes);
}

void vis_SubElemNodesSolid(int shape, int maxi, int maxj, int maxk, int i, int j, int k, int type,
                           int* count, int* nodes)
{
  *count = 0;
  // With count set to 0 above, an unknown shape reads as a cell that does not exist.
  if (shape == 4)
    subElem_NodesTet(maxi, i, j, k, type, count, nodes);
  else if (shape == 6)
    subElem_NodesWed(maxi, maxk, i, j, k, type, count, nodes);
  else if (shape == 7)
    subElem_NodesHex(maxi, maxj, maxk, i, j, k, count, nodes);
}

void vis_SubElemNatLine(int direction, int n, int c, float* xi, float* x)
{
  // Direction 1 goes from natural x to local xi, any other value the other way; the source is only
  // read.
  if (direction == 1)
    *xi = subElem_SpanLocal(n, c, *x);
  else
    *x = subElem_SpanNatural(n, c, *xi);
}

void vis_SubElemNatTri(int direction, int n, int i, int j, int f, float* local, float* point)
{
  subElem_NatTri(direction, n, i, j, f, local, point);
}

void vis_SubElemNatQuad(int direction, int maxi, int maxj, int i, int j, float* local, float* point)
{
  const int n[2] = {maxi, maxj}, c[2] = {i, j};
  subElem_NatSpans(direction, 2, n, c, local, point);
}

void vis_SubElemNatTet(int direction, int n, int i, int j, int k, int type, float* local,
                       float* point)
{
  subElem_NatTet(direction, n, i, j, k, type, local, point);
}

void vis_SubElemNatTetdv(int direction, int n, int i, int j, int k, int type, double* local,
                         double* point)
{
  subElem_NatTet(direction, n, i, j, k, type, local, point);
}

void vis_SubElemNatWed(int direction, int n, int maxk, int i, int j, int k, int f, float* local,
                       float* point)
{
  subElem_NatWed(direction, n, maxk, i, j, k, f, local, point);
}

void vis_SubElemNatWeddv(int direction, int n, int maxk, int i, int j, int k, int f, double* local,
                         double* point)
{
  subElem_NatWed(direction, n, maxk, i, j, k, f, local, point);
}

void vis_SubElemNatHex(int direction, int maxi, int maxj, int maxk, int i, int j, int k,
                       float* local, float* point)
{
  subElem_NatHex(direction, maxi, maxj, maxk, i, j, k, local, point);
}

void vis_SubElemNatHexdv(int direction, int maxi, int maxj, int maxk, int i, int j, int k,
                         double* local, double* point)
{
  subElem_NatHex(direction, maxi, maxj, maxk, i, j, k, local, point);
}

void vis_SubElemNatSurf(int direction, int shape, int maxi, int maxj, int i, int j, int f,
                        float* local, float* point)
{
  if (shape == 2)
    subElem_NatTri(direction, maxi, i, j, f, local, point);
  else
    vis_SubElemNatQuad(direction, maxi, maxj, i, j, local, point);
}

void vis_SubElemNatSolid(int direction, int shape, int maxi, int maxj, int maxk, int i, int j,
                         int k, int type, float* local, float* point)
{
  if (shape == 4)
    subElem_NatTet(direction, maxi, i, j, k, type, local, point);
  else if (shape == 6)
    subElem_NatWed(direction, maxi, maxk, i, j, k, type, local, point);
  else if (shape == 7)
    subElem_NatHex(direction, maxi, maxj, maxk, i, j, k, local, point);
}

void vis_SubElemFuncLine(int mode, int n, float x, float* values, float* derivs, int* count,
                         int* nodes)
{
  int c = 0;
  float xi = 0;
  // Fills count, nodes and xi in one go, so no separate conversion is needed as it is for surfaces
  // and solids.
  vis_SubElemLocateLine(n, x, &c, &xi, count, nodes);
  vis_ShapeLineLinear(mode, xi, values, derivs);
}

void vis_SubElemFuncSurf(int mode, int shape, int maxi, int maxj, const float* point, float* values,
                         float* derivs, int* count, int* nodes)
{
  int i = 0, j = 0, f = 0;
  float local[2] = {0, 0};
  // Copied because the conversion below takes a writable point.
  float p[2] = {point[0], point[1]};
  vis_SubElemLocateSurf(shape, maxi, maxj, point, &i, &j, &f);
  vis_SubElemNatSurf(1, shape, maxi, maxj, i, j, f, local, p);
  vis_SubElemNodesSurf(shape, maxi, maxj, i, j, f, count, nodes);
  // The shape is mapped to 2 or 3 because the locate, conversion and node calls above treat every
  // shape but 2 as a quadrilateral.
  if (*count > 0) subElem_Linear(shape == 2 ? 2 : 3, mode, local, values, derivs);
}

void vis_SubElemFuncSolid(int mode, int shape, int maxi, int maxj, int maxk, const float* point,
                          float* values, float* derivs, int* count, int* nodes)
{
  subElem_FuncSolid(mode, shape, maxi, maxj, maxk, point, values, derivs, count, nodes);
}

void vis_SubElemFuncSoliddv(int mode, int shape, int maxi, int maxj, int maxk, const double* point,
                            double* values, double* derivs, int* count, int* nodes)
{
  subElem_FuncSolid(mode, shape, maxi, maxj, maxk, point, values, derivs, count, nodes);
}

// ---- Neighbours ----

void vis_SubElemAdjTri(int i, int j, int f, int edge, int* ia, int* ja, int* fa)
{
  // Edge e joins nodes e and e + 1 (cyclic) of subElem_NodesTri. Edge 1 is the diagonal, so its
  // neighbour is the other half of the same square. The result is not checked against the lattice:
  // cell (0, 0, 0) over edge 0 gives (0, -1, 1), for which vis_SubElemNodesTri returns count 0.
  static const int kOff[2][3][2] = {{{0, -1}, {0, 0}, {-1, 0}}, {{0, 1}, {0, 0}, {1, 0}}};
  if (edge < 0 || edge > 2 || f < 0 || f > 1) return;
  *ia = i + kOff[f][edge][0];
  *ja = j + kOff[f][edge][1];
  *fa = 1 - f;
}

void vis_SubElemAdjQuad(int i, int j, int edge, int* ia, int* ja)
{
  // Edge e runs from node e to node e + 1 (cyclic) of subElem_NodesQuad, so edge 1 between nodes 1
  // and 2 leads to i + 1.
  static const int kOff[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  if (edge < 0 || edge > 3) return;
  *ia = i + kOff[edge][0];
  *ja = j + kOff[edge][1];
}

void vis_SubElemAdjTet(int i, int j, int k, int type, int face, int* ia, int* ja, int* ka,
                       int* typea)
{
  // offset (i, j, k) and the neighbour's type, per type and face
  static const int kAdj[6][4][4] = {
      {{0, 0, -1, 5}, {0, -1, 0, 2}, {-1, 0, 0, 4}, {0, 0, 0, 3}},
      {{0, 0, 1, 2}, {1, 0, 0, 3}, {0, 1, 0, 5}, {0, 0, 0, 4}},
      {{0, 0, -1, 1}, {0, 1, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 3}},
      {{-1, 0, 0, 1}, {0, 0, 0, 5}, {0, 0, 0, 2}, {0, 0, 0, 0}},
      {{1, 0, 0, 0}, {0, 0, 0, 5}, {0, 0, 0, 2}, {0, 0, 0, 1}},
      {{0, 0, 1, 0}, {0, 0, 0, 3}, {0, -1, 0, 1}, {0, 0, 0, 4}},
  };
  if (type < 0 || type > 5 || face < 0 || face > 3) return;
  // The first three entries are added to the cube indices, while the fourth is the neighbour's
  // type itself. Face 3 of every type leads to another tetrahedron in the same cube.
  const int* a = kAdj[type][face];
  *ia = i + a[0];
  *ja = j + a[1];
  *ka = k + a[2];
  *typea = a[3];
}

void vis_SubElemAdjWed(int i, int j, int k, int f, int face, int* ia, int* ja, int* ka, int* fa)
{
  // Faces 0 and 1 lead to the layer below and above, faces 2 to 4 across the sides of the
  // triangle. The diagonal side is face 4 here, whereas it is edge 1 in vis_SubElemAdjTri.
  static const int kOff[2][5][3] = {
      {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 0}},
      {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}},
  };
  if (f < 0 || f > 1 || face < 0 || face > 4) return;
  *ia = i + kOff[f][face][0];
  *ja = j + kOff[f][face][1];
  *ka = k + kOff[f][face][2];
  // Crossing a side always changes between the two halves of a square, as in a flat triangle
  // lattice.
  if (face >= 2) *fa = 1 - f;
}

void vis_SubElemAdjHex(int i, int j, int k, int face, int* ia, int* ja, int* ka)
{
  // Opposite faces are paired, lower side first: 0 and 1 along k, 2 and 3 along j, 4 and 5 along
  // i.
  static const int kOff[6][3] = {{0, 0, -1}, {0, 0, 1},  {0, -1, 0},
                                 {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
  if (face < 0 || face > 5) return;
  *ia = i + kOff[face][0];
  *ja = j + kOff[face][1];
  *ka = k + kOff[face][2];
}

void vis_SubElemAdjSurf(int shape, int i, int j, int f, int edge, int* ia, int* ja, int* fa)
{
  if (shape == 2)
    vis_SubElemAdjTri(i, j, f, edge, ia, ja, fa);
  else
    vis_SubElemAdjQuad(i, j, edge, ia, ja);
}

void vis_SubElemAdjSolid(int shape, int i, int j, int k, int type, int face, int* ia, int* ja,
                         int* ka, int* typea)
{
  // The type passes through as the triangle half for wedges, while hexahedra have none. An unknown
  // shape writes nothing.
  if (shape == 4)
    vis_SubElemAdjTet(i, j, k, type, face, ia, ja, ka, typea);
  else if (shape == 6)
    vis_SubElemAdjWed(i, j, k, type, face, ia, ja, ka, typea);
  else if (shape == 7)
    vis_SubElemAdjHex(i, j, k, face, ia, ja, ka);
}

// A square outside the lattice would give positions outside the node list
// (or overflow them): it has no cells.
bool subElem_TriSquare(int n, int i, int j)
{
  // The limit on n keeps the product in subElem_TriPos within int: it is at most 32768 * 32769,
  // about 1.07e9. Comparing i with n - 2 - j, after j is known not to be negative, avoids an i + j
  // that could overflow.
  return n >= 2 && n <= 32768 && i >= 0 && j >= 0 && i <= n - 2 - j;
}

void vis_SubElemNodesTriPair(int n, int i, int j, int* cells, int* per, int nodes[6])
{
  *per = 3;
  *cells = 0;
  if (!subElem_TriSquare(n, i, j)) return;
  nodes[0] = subElem_TriPos(n, i, j);
  nodes[1] = subElem_TriPos(n, i + 1, j);
  nodes[2] = subElem_TriPos(n, i, j + 1);
  *cells = 1;
  // Squares on the last diagonal have no upper triangle, so there cells stays 1 and nodes[3] to
  // nodes[5] are not written. With n = 3, square (0, 0) gives 0, 1, 3 and 4, 3, 1.
  if (i + j < n - 2) {
    nodes[3] = subElem_TriPos(n, i + 1, j + 1);
    nodes[4] = subElem_TriPos(n, i, j + 1);
    nodes[5] = subElem_TriPos(n, i + 1, j);
    *cells = 2;
  }
}

void vis_SubElemNodesTriQuad(int n, int i, int j, int* count, int nodes[4])
{
  *count = 0;
  if (!subElem_TriSquare(n, i, j)) return;
  // A full square gives its four nodes in order round it, and one on the last diagonal gives its
  // single triangle. With n = 3, square (0, 0) gives 0, 1, 4, 3 and square (1, 0) gives 1, 2, 4
  // with count 3.
  if (i + j < n - 2) {
    nodes[0] = subElem_TriPos(n, i, j);
    nodes[1] = subElem_TriPos(n, i + 1, j);
    nodes[2] = subElem_TriPos(n, i + 1, j + 1);
    nodes[3] = subElem_TriPos(n, i, j + 1);
    *count = 4;
  } else if (i + j == n - 2) {
    nodes[0] = subElem_TriPos(n, i, j);
    nodes[1] = subElem_TriPos(n, i + 1, j);
    nodes[2] = subElem_TriPos(n, i, j + 1);
    *count = 3;
  }
}

}  // extern "C"
