// Interior-node clamping of lattice elements and centre values of polygons and
// polyhedra.
#include "vis/vis_ElemClamp.h"

#include "vis/vis_ElemClamp_p.h"
#include "vis/vis_Shape_p.h"

namespace vis_elemclamp {

namespace {

// Classifies lattice nodes as corner, edge or other nodes by exact integer geometry and clamps
// values in place accordingly. LatticeMap builds its tables on the first valid request, matching
// StraightNodes against StraightCorners, and afterwards hands out pointers into them.
// vis_ElemClampSolid and vis_ElemClampSurf pick shape and order and go through ClampWithMap to
// vis_ElemClampList, where the sign of a map entry decides whether a value widens the range or is
// moved into it. The two centre-value functions use no map.
struct Lattice3 {
  long long p[3];
};

// Lattice nodes of the shape and order in lattice order, on a grid where every
// edge is straight (coordinates doubled so that the pyramid's tapered layers
// stay integral); the node count.
int StraightNodes(int shape, int n, Lattice3* out)
{
  int w = 0;
  auto put = [&](long long x, long long y, long long z) { out[w++] = {{x, y, z}}; };
  switch (shape) {
    case 2:
      for (int j = 0; j < n; ++j)
        for (int i = 0; i + j < n; ++i) put(2 * i, 2 * j, 0);
      break;
    case 3:
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) put(2 * i, 2 * j, 0);
      break;
    case 4:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j + k < n; ++j)
          for (int i = 0; i + j + k < n; ++i) put(2 * i, 2 * j, 2 * k);
      break;
    case 5:
      // Layer k is shifted by k in both directions to stay centred under the apex. With n = 3 the
      // last node is (2, 2, 4), the (h, h, L) of StraightCorners.
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n - k; ++j)
          for (int i = 0; i < n - k; ++i) put(2 * i + k, 2 * j + k, 2 * k);
      break;
    case 6:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i + j < n; ++i) put(2 * i, 2 * j, 2 * k);
      break;
    case 7:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) put(2 * i, 2 * j, 2 * k);
      break;
    default:
      break;
  }
  return w;
}

// The corners on the same grid, in corner order.
int StraightCorners(int shape, int n, Lattice3* c)
{
  const long long L = 2 * (n - 1), h = n - 1;
  const Lattice3 tri[3] = {{{0, 0, 0}}, {{L, 0, 0}}, {{0, L, 0}}};
  const Lattice3 quad[4] = {{{0, 0, 0}}, {{L, 0, 0}}, {{L, L, 0}}, {{0, L, 0}}};
  int nc = 0;
  auto lift = [&](const Lattice3* base, int nb, long long z) {
    for (int q = 0; q < nb; ++q) c[nc++] = {{base[q].p[0], base[q].p[1], z}};
  };
  switch (shape) {
    case 2:
      lift(tri, 3, 0);
      break;
    case 3:
      lift(quad, 4, 0);
      break;
    case 4:
      lift(tri, 3, 0);
      c[nc++] = {{0, 0, L}};
      break;
    case 5:
      lift(quad, 4, 0);
      c[nc++] = {{h, h, L}};
      break;
    case 6:
      lift(tri, 3, 0);
      lift(tri, 3, L);
      break;
    case 7:
      lift(quad, 4, 0);
      lift(quad, 4, L);
      break;
    default:
      break;
  }
  return nc;
}

// Gives a node its corner number, else a slot on an edge that contains it, else -1. A triangle of
// order 4 has 10 nodes: 3 corners, 3 * 2 edge nodes, and node 5 at (2, 2, 0), which stays -1.
void MakeMap(int shape, int n, int* map, int* count)
{
  Lattice3 node[64], corner[8];
  const int nn = StraightNodes(shape, n, node);
  const int nc = StraightCorners(shape, n, corner);
  for (int q = 0; q < nn; ++q) {
    const long long* p = node[q].p;
    map[q] = -1;
    for (int c = 0; c < nc && map[q] < 0; ++c)
      if (p[0] == corner[c].p[0] && p[1] == corner[c].p[1] && p[2] == corner[c].p[2]) map[q] = c;
    for (int e = 0; e < vis_shape::kEdges[shape + 1] && map[q] < 0; ++e) {
      const long long* a = corner[vis_shape::kEdgeCorner[shape][e][0]].p;
      const long long* b = corner[vis_shape::kEdgeCorner[shape][e][1]].p;
      const long long d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const long long r[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
      const long long x[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2],
                              r[0] * d[1] - r[1] * d[0]};
      const long long along = r[0] * d[0] + r[1] * d[1] + r[2] * d[2];
      const long long dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      // A zero cross product puts the node on the edge's line; the strict bounds on along keep it
      // between the two corners.
      if (x[0] != 0 || x[1] != 0 || x[2] != 0 || along <= 0 || along >= dd) continue;
      // With n = 4, node (4, 0, 0) on the edge from (0, 0, 0) to (6, 0, 0) has along 24 and dd 36,
      // so t = 24 * 3 / 36 = 2, the edge's second slot.
      const long long t = along * (n - 1) / dd;  // 1 ... n - 2 from the first corner
      map[q] = nc + e * (n - 2) + int(t) - 1;
    }
  }
  *count = nn;
}

struct Maps {
  int map[6][3][64];
  int count[6][3];
  Maps()
  {
    for (int shape = 2; shape <= 7; ++shape)
      for (int order = 2; order <= 4; ++order)
        MakeMap(shape, order, map[shape - 2][order - 2], &count[shape - 2][order - 2]);
  }
};

}  // namespace

const int* LatticeMap(int shape, int order, int* count)
{
  *count = 0;
  if (shape < 2 || shape > 7 || order < 2 || order > 4) return nullptr;
  // Built once, after the range check above, and only read later, so the returned pointers stay
  // valid while the program runs.
  static const Maps maps;
  *count = maps.count[shape - 2][order - 2];
  return maps.map[shape - 2][order - 2];
}

// The clamp of a full lattice through its map.
void ClampWithMap(int shape, int order, float* values)
{
  int count = 0;
  const int* map = vis_elemclamp::LatticeMap(shape, order, &count);
  if (map) vis_ElemClampList(count, map, values);
}

}  // namespace vis_elemclamp

extern "C" {

// Needs two passes because the range must be complete before a value is moved. Value 0 seeds the
// range whatever map[0] holds. Values 1, 5, 3 with map 0, -1, 1 give the range 1 to 3, so 5
// becomes 3.
void vis_ElemClampList(int count, const int* map, float* values)
{
  if (count < 1) return;
  float low = values[0], high = values[0];
  for (int s = 1; s < count; ++s) {
    if (map[s] < 0) continue;
    if (values[s] < low)
      low = values[s];
    else if (values[s] > high)
      high = values[s];
  }
  for (int s = 1; s < count; ++s) {
    if (map[s] >= 0) continue;
    if (values[s] < low)
      values[s] = low;
    else if (values[s] > high)
      values[s] = high;
  }
}

void vis_ElemClampSurf(int shape, int order, float* values)
{
  if (shape == 2 ? order == 4 : (order == 3 || order == 4))
    vis_elemclamp::ClampWithMap(shape == 2 ? 2 : 3, order, values);
}

void vis_ElemClampSolid(int shape, int order, int layers, float* values)
{
  if (order < 2 || order > 4 || layers < 0) return;
  if (shape == 4) {
    // Of the 20 nodes of order 4, 4 are corners and 12 lie on edges; the other 4, one inside each
    // face, are what gets clamped.
    if (order == 4) vis_elemclamp::ClampWithMap(4, order, values);
    return;
  }
  if (shape == 5 || layers == 0) {
    if (order >= 3)
      vis_elemclamp::ClampWithMap(shape == 5 || shape == 6 ? shape : 7, order, values);
    return;
  }
  const int face = shape == 6 ? 2 : 3;
  const int block = face == 2 ? order * (order + 1) / 2 : order * order;
  // Each layer is limited by its own boundary values, not by those of the whole solid.
  for (int l = 0; l < layers; ++l) vis_ElemClampSurf(face, order, values + l * block);
}

void vis_ElemPolygonCenterValues(int n, int nval, const float* src, float* dst)
{
  if (n < 2 || nval < 1) return;
  for (int i = 0; i < n * nval; ++i) dst[i] = src[i];
  float* centre = dst + n * nval;
  for (int c = 0; c < nval; ++c) {
    float sum = 0;
    // Row 0 is skipped because the last row repeats it: a closed triangle has n = 4 and its centre
    // is rows 1 to 3 divided by 3.
    for (int i = 1; i < n; ++i) sum += src[i * nval + c];
    centre[c] = sum / float(n - 1);
  }
}

void vis_ElemPolyhedronCenterValues(int n, int nface, const int* nodes, int nval, const float* src,
                                    float* dst)
{
  if (n < 1 || nface < 1 || nval < 1) return;
  float* faces = dst + n * nval;
  float* element = dst + (n + nface) * nval;
  // The face rows and the element row are adjacent, so one loop clears them all; a face without
  // entries in the list keeps 0.
  for (int i = 0; i < (nface + 1) * nval; ++i) faces[i] = 0;
  auto scale = [nval](float* row, int entries) {
    const float inv = 1.0f / float(entries);
    for (int c = 0; c < nval; ++c) row[c] *= inv;
  };
  int f = 0, start = -1, added = 0;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < nval; ++c) dst[i * nval + c] = src[i * nval + c];
    if (f >= nface) continue;
    if (start < 0) {
      start = i;
    } else if (nodes[i] == nodes[start]) {
      // The loop closes when its first node number returns. Nodes 7, 3, 9, 7 opened at 0 close at
      // i = 3, so the sum is divided by 3, and the repeat enters neither sum.
      scale(faces + f * nval, i - start);
      ++f, start = -1;
      continue;
    }
    for (int c = 0; c < nval; ++c) {
      faces[f * nval + c] += src[i * nval + c];
      element[c] += src[i * nval + c];
    }
    ++added;
  }
  if (f < nface && start >= 0) scale(faces + f * nval, n - start);
  if (added > 0) scale(element, added);
}

}  // extern "C"
