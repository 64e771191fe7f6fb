#pragma once
// Generated meshes for the mesh-analysis tests: a block of hexahedra on a
// unit grid, and helpers to build small meshes and read groups back.
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"

#include <vector>

namespace kittest {

// Node number of grid point (i, j, k) of a block of n x n x n cells.
inline int BlockNode(int n, int i, int j, int k)
{
  return 1 + i + (n + 1) * (j + (n + 1) * k);
}

// The eight corners of cell (i, j, k) of a block of n x n x n cells, in the hexahedron's
// order.
inline void BlockCellCorners(int n, int i, int j, int k, int h[8])
{
  const int d[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int c = 0; c < 8; ++c) h[c] = BlockNode(n, i + d[c][0], j + d[c][1], k + d[c][2]);
}

// n x n x n hexahedra of edge 1 with the corner at the origin, kernel built.
inline void MakeBlock(vis_Connect* c, int n, bool kernel = true)
{
  const int side = n + 1;
  vis_ConnectDef(c, side * side * side, n * n * n);
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const double x[3] = {double(i), double(j), double(k)};
        vis_ConnectSetCoordsdv(c, BlockNode(n, i, j, k), x);
      }
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int h[8];
        BlockCellCorners(n, i, j, k, h);
        vis_ConnectSetTopology(c, ++e, 7, 0, 0, 0);
        vis_ConnectSetElemNode(c, e, h);
      }
  if (kernel) vis_ConnectKernel(c, 0);
}

// Adds elements of one shape with the given node lists after the last one.
inline void AddElems(vis_Connect* c, int shape, const std::vector<std::vector<int>>& lists)
{
  int ne = 0;
  vis_ConnectNumber(c, SYS_ELEM, &ne);
  for (const auto& l : lists) {
    vis_ConnectSetTopology(c, ++ne, shape, 0, 0, 0);
    vis_ConnectSetElemNode(c, ne, l.data());
  }
}

inline void SetNodes(vis_Connect* c, const std::vector<std::vector<double>>& xyz)
{
  for (size_t i = 0; i < xyz.size(); ++i) vis_ConnectSetCoordsdv(c, int(i) + 1, xyz[i].data());
}

// A group that ends itself with the scope.
struct GroupPtr {
  vis_Group* g = vis_GroupBegin();
  GroupPtr(int nument, int parent, int child) { vis_GroupDef(g, nument, parent, child); }
  GroupPtr(const GroupPtr&) = delete;
  GroupPtr& operator=(const GroupPtr&) = delete;
  ~GroupPtr() { vis_GroupEnd(g); }
  operator vis_Group*() const { return g; }
};

// Members of a plain group in increasing order.
inline std::vector<int> Members(vis_Group* g)
{
  int n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    int v = 0;
    vis_GroupGetIndex(g, i, &v);
    if (v) out.push_back(i);
  }
  return out;
}

// Set (element, child) flags of a face or edge group.
inline std::vector<std::pair<int, int>> Flags(vis_Group* g, int maxno)
{
  int n = 0, pt = 0, ct = 0;
  vis_GroupInq(g, &n, &pt, &ct);
  std::vector<std::pair<int, int>> out;
  for (int e = 1; e <= n; ++e)
    for (int no = 1; no <= maxno; ++no) {
      int v = 0;
      vis_GroupGetEntFlag(g, e, no, &v);
      if (v) out.push_back({e, no});
    }
  return out;
}

}  // namespace kittest
