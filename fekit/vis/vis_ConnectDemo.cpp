// Demonstration meshes on structured grids, and the Voronoi skeleton of a
// triangle or tetrahedron mesh.
#include "vis/vis_Connect.h"

#include "vis/vis_Connect_p.h"
#include "vis/vis_Geom.h"
#include "vis/vis_Grid.h"
#include "vis/vis_Group.h"
#include "vsy/vsy_Error.h"

#include <cmath>

namespace {

// Node lists made per cell, by shape, as positions among the cell's corners.
const int kDemoTet[6][4] = {{0, 1, 2, 5}, {6, 5, 4, 0}, {5, 6, 2, 0},
                            {4, 7, 6, 3}, {2, 3, 0, 6}, {0, 3, 4, 6}};
// The hexahedral cell is cut along the diagonal between corners 0 and 2 below and 4 and 6 above;
// each row lists one triangle and then the matching corners of the other.
const int kDemoWedge[2][6] = {{0, 1, 2, 4, 5, 6}, {2, 3, 0, 6, 7, 4}};
// The same cut through corners 0 and 2 for a four-cornered cell.
const int kDemoTri[2][3] = {{0, 1, 2}, {2, 3, 0}};

// Works in 64 bits so that the caller can compare the result with the int limit before narrowing
// it. A 3 by 3 by 2 grid has 4 cells, 20 faces and 33 edges, so shape 6 gives 8 elements and shape
// 2 gives 40.
int64_t demo_Count(int shape, int64_t ni, int64_t nj, int64_t nk)
{
  const int64_t a = ni - 1, b = nj - 1, c = nk - 1;
  const int64_t cells = a * b * c;
  const int64_t faces = a * b * nk + a * nj * c + ni * b * c;
  const int64_t edges = a * nj * nk + ni * b * nk + ni * nj * c;
  switch (shape) {
    case 0:
      return ni * nj * nk;
    case 1:
      return edges;
    case 2:
      return 2 * faces;
    case 3:
      return faces;
    case 4:
      return 6 * cells;
    case 6:
      return 2 * cells;
    default:
      return cells;
  }
}

}  // namespace

void vis_ConnectDemo(vis_Connect* p, int type, float x, int shape, int numi, int numj, int numk)
{
  const char* fn = "vis_ConnectDemo";
  if (type < 1 || type > 3) return vis_connect::Fail(p, fn, SYS_ERROR_ENUM, "type= %d", type);
  const int64_t numnode = int64_t(numi) * numj * numk;
  if (numi < 2 || numj < 1 || numk < 1 || numnode > 2147483647)
    return vis_connect::Fail(p, fn, SYS_ERROR_VALUE, "numi= %d, numj= %d, numk= %d", numi, numj,
                             numk);
  if (shape < 0 || shape > 7 || shape == 5)
    return vis_connect::Fail(p, fn, SYS_ERROR_ENUM, "shape= %d", shape);
  const int64_t count = demo_Count(shape, numi, numj, numk);
  if (count > 2147483647)
    return vis_connect::Fail(p, fn, SYS_ERROR_VALUE, "numi= %d, numj= %d, numk= %d", numi, numj,
                             numk);
  const int numelem = int(count);
  vis_ConnectDef(p, int(numnode), numelem);
  for (int e = 1; e <= numelem; ++e) vis_ConnectSetTopology(p, e, shape, 2, 0, 0);

  // The grid's dimension decides how many corners a cell has; a shape that
  // needs more corners than the grid gives gets no node lists, and no list
  // is set beyond the element count.
  const int dim = numj == 1 && numk == 1 ? 1 : numk == 1 ? 2 : 3;
  // Lowest grid dimension for each shape: 1 for shape 1, 2 for shapes 2 and 3, and 3 for the
  // solids. Shape 0 is left out by its own test in the loop.
  const int need = shape == 1 ? 1 : shape <= 3 ? 2 : 3;
  int e = 0;
  for (int k = 0; k < (numk > 1 ? numk - 1 : 1); ++k)
    for (int j = 0; j < (numj > 1 ? numj - 1 : 1); ++j)
      for (int i = 0; i < numi - 1; ++i) {
        if (shape == 0 || dim < need) continue;
        int c[8], n = 0;
        if (dim == 1) {
          c[0] = i, c[1] = i + 1, n = 2;
        } else if (dim == 2) {
          vis_IJCellNodes(numi, numj, i, j, &n, c);
        } else {
          vis_IJKCellNodes(numi, numj, numk, i, j, k, &n, c);
        }
        // The corner positions count from 0 while node indices count from 1.
        for (int m = 0; m < n; ++m) c[m] += 1;
        int list[8];
        auto put = [&](int len, const int* pos) {
          // e is the last element filled and numelem the number declared, so this stops before a
          // list would go to an undeclared element.
          if (e >= numelem) return;
          for (int m = 0; m < len; ++m) list[m] = c[pos[m]];
          vis_ConnectSetElemNode(p, ++e, list);
        };
        static const int kIdent[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        switch (shape) {
          case 1:
            put(2, kIdent);
            break;
          case 2:
            put(3, kDemoTri[0]), put(3, kDemoTri[1]);
            break;
          case 3:
            put(4, kIdent);
            break;
          case 4:
            for (const int* t : kDemoTet) put(4, t);
            break;
          case 6:
            put(6, kDemoWedge[0]), put(6, kDemoWedge[1]);
            break;
          default:
            put(8, kIdent);
            break;
        }
      }

  // Spacing that spreads n points over the size: 1.0 with 5 points gives 0.25. A single point gets
  // 0, which avoids dividing by zero.
  const auto step = [](float size, int n) { return n > 1 ? size / float(n - 1) : 0.0f; };
  const float di = step(x, numi), dj = step(x, numj), dk = step(x, numk);
  // Angles in radians for the curved types: i sweeps from 0 to 4.71 and j from 0 to 1.18.
  const float dth = step(4.71f, numi), dphi = step(1.18f, numj);
  float z = 0;
  for (int k = 0; k < numk; ++k, z += dk) {
    float y = 0;
    for (int j = 0; j < numj; ++j, y += dj) {
      float xi = 0;
      for (int i = 0; i < numi; ++i, xi += di) {
        float v[3] = {xi, y, z};
        // Type 1 keeps the flat box. In types 2 and 3 i becomes an angle and k a radius running
        // from x to 2x: x = 2 with numk = 3 gives 2, 3, 4. In type 2 j is the height along y, in
        // type 3 a second angle that lifts the point towards y.
        if (type > 1) {
          const float r = x + float(k) * dk;
          const double th = double(float(i) * dth);
          if (type == 2) {
            const float yj = float(j) * dj;
            v[0] = float(double(r) * std::sin(th)), v[1] = yj,
            v[2] = float(double(r) * std::cos(th));
          } else {
            const double ph = double(float(j) * dphi);
            v[0] = float(double(r) * std::sin(th) * std::cos(ph));
            v[1] = float(double(r) * std::sin(ph));
            v[2] = float(double(r) * std::cos(th) * std::cos(ph));
          }
        }
        // i runs fastest, then j, then k: with numi = 3, the point i = 1, j = 1, k = 0 is node 5.
        // The node lists set above depend on this numbering.
        vis_ConnectSetCoords(p, 1 + i + numi * (j + numj * k), v);
      }
    }
  }
}

// Node q of the result is the centre of the circle or sphere through the corners of element q, and
// lines join the centres of neighbouring elements. Nodes keep the element numbers, so elements
// that are passed over leave gaps and need no renumbering.
void vis_ConnectVoronoi(vis_Connect* p, vis_Connect* connect, vis_Group* group)
{
  int numelem = 0;
  vis_ConnectNumber(connect, SYS_ELEM, &numelem);
  void* buffer = nullptr;
  vis_ConnectMallocElemNode(connect, 1, int(sizeof(int)), &buffer);
  int* nodes = static_cast<int*>(buffer);
  // Without node-to-element lists no neighbours are found: nodes only.
  void* adjbuffer = nullptr;
  if (vis_connect::HasAdjacency(connect))
    vis_ConnectMallocNodeElem(connect, 1, int(sizeof(int)), &adjbuffer);
  int* adj = static_cast<int*>(adjbuffer);
  int line = 0;
  // Testing nodes here means that a missing buffer skips all the work but still reaches the frees
  // at the end.
  for (int q = 1; q <= numelem && nodes; ++q) {
    int in = 1;
    if (group) vis_GroupGetIndex(group, q, &in);
    if (!in) continue;
    int shape = -1, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(connect, q, &shape, &maxi, &maxj, &maxk);
    if (shape != 2 && shape != 4) continue;
    vis_ConnectElemNode(connect, q, &n, nodes);
    // The first corners of the list are enough for the centre; further nodes of an element are not
    // used.
    const int corners = shape == 2 ? 3 : 4;
    if (n < corners) continue;
    double x[12], centre[3] = {0, 0, 0}, radius = 0;
    vis_ConnectCoordsdv(connect, corners, nodes, x);
    if (shape == 2)
      vis_CircumCircle3Ddv(x, centre, &radius);
    else
      vis_CircumSpheredv(x, centre, &radius);
    // A degenerate element has no centre; its node stays at the origin.
    vis_ConnectSetCoordsdv(p, q, centre);
    // Triangles are neighbours across an edge, tetrahedra across a face.
    const int ent = shape == 2 ? SYS_EDGE : SYS_FACE;
    int num = 0;
    vis_ConnectElemNum(connect, ent, q, &num);
    for (int no = 1; no <= num && adj; ++no) {
      int na = 0;
      vis_ConnectElemAdj(connect, ent, q, no, &na, adj);
      if (na < 1) continue;
      const int m = adj[0];
      int min = 1;
      if (group) vis_GroupGetIndex(group, m, &min);
      // Both elements see their common side, so the line is made from the lower index only: for 3
      // and 7 it comes at q = 3 and is passed over at q = 7. A neighbour outside the group gets no
      // line.
      if (!min || q >= m) continue;
      const int pair[2] = {q, m};
      // Lines are numbered by their own counter, from 1 without gaps, unlike the nodes.
      vis_ConnectSetTopology(p, ++line, 1, 2, 0, 0);
      vis_ConnectSetElemNode(p, line, pair);
    }
  }
  vis_ConnectFreeElemNode(connect, buffer);
  vis_ConnectFreeNodeElem(connect, adj);
}
