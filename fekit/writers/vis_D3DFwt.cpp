#include "writers/vis_D3DFwt.h"

#include <cstring>

namespace {

// Destination node k of a wedge takes source node kD3DWedgeFrom[k] (0-based).
constexpr int kD3DWedgeFrom[6] = {3, 2, 6, 0, 1, 4};

}  // namespace

extern "C" {

void vis_D3DFwtElemShape(int elemclass, int* shape, int* nodes)
{
  if (elemclass == 0 || elemclass == 1) {
    const int* n = nodes;
    if (n[4] == n[3] && n[5] == n[3] && n[6] == n[3] && n[7] == n[3]) {
      *shape = 4;
    } else if (n[5] == n[4] && n[7] == n[6]) {
      int from[6];
      for (int k = 0; k < 6; ++k) from[k] = n[kD3DWedgeFrom[k]];
      std::memcpy(nodes, from, sizeof from);
      *shape = 6;
    } else {
      *shape = 7;
    }
  } else if (elemclass == 2) {
    if (nodes[2] == nodes[3]) {
      *shape = 2;
      if (nodes[4] != 0) {
        nodes[3] = nodes[4];
        nodes[4] = nodes[5];
        nodes[5] = nodes[6];
      }
    } else {
      *shape = 3;
    }
  }
}

void vis_D3DFwtElemNodeData(int shape, int count, int k, const int* src, int* dst)
{
  if (k <= 0 || count <= 0) return;
  // A wedge reads the blocks of nodes 1 to 7 of its 8-node record.
  if (shape == 6 && count >= 7) {
    for (int j = 0; j < 6; ++j)
      std::memcpy(dst + j * k, src + kD3DWedgeFrom[j] * k, sizeof(int) * size_t(k));
    return;
  }
  std::memcpy(dst, src, sizeof(int) * size_t(count) * size_t(k));
}

}  // extern "C"
