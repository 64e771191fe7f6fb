#pragma once
// Short queries of a connectivity object for the mesh file, demo and split
// tests: counts, one element's node list, one node's coordinates.
#include <cstddef>
#include <vector>

#include "vis/vis_Connect.h"

namespace kittest {

inline int MeshCount(vis_Connect* c, int enttype)
{
  int n = -1;
  vis_ConnectNumber(c, enttype, &n);
  return n;
}

inline std::vector<int> MeshNodes(vis_Connect* c, int elem)
{
  int n = 0;
  vis_ConnectElemNodeSize(c, elem, &n);
  std::vector<int> v(size_t(n > 0 ? n : 0) + 1);
  vis_ConnectElemNode(c, elem, &n, v.data());
  v.resize(size_t(n > 0 ? n : 0));
  return v;
}

inline std::vector<float> MeshXyz(vis_Connect* c, int node)
{
  float x[3] = {-9, -9, -9};
  vis_ConnectCoords(c, 1, &node, x);
  return {x[0], x[1], x[2]};
}

}  // namespace kittest
