// Element blocks built in code for the element-block and face-set tests.
#ifndef FEMELEMENTSTESTSUPPORT_H
#define FEMELEMENTSTESTSUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxElement.h"
#include "KxElementType.h"
#include "KxNodes.h"

namespace femtest {

// Two hexahedra stacked on a shared face.
inline const std::vector<int> kHex0 = {0, 1, 2, 3, 4, 5, 6, 7};
inline const std::vector<int> kHex1 = {4, 5, 6, 7, 8, 9, 10, 11};

struct ElementDef {
  int type;
  std::vector<int> nodes;
};

inline KxRefPtr<KxDataFEMElements> MakeBlock(const std::vector<ElementDef>& defs)
{
  KxRefPtr<KxDataFEMElements> block(new KxDataFEMElements);
  std::vector<KxElement> records(defs.size());
  for (size_t i = 0; i < defs.size(); i++)
    records[i].Set(defs[i].type, defs[i].nodes.data(), int(defs[i].nodes.size()), -1, -1);
  EXPECT_TRUE(block->AddElement(records.data(), int(records.size())));
  return block;
}

// A structured block of nx x ny x nz hexahedra. With a seed, node numbers and the order of
// the elements are shuffled, so that matching cannot lean on a regular numbering.
struct HexGrid {
  KxRefPtr<KxDataFEMElements> block;
  KxRefPtr<KxNodes> nodes;
};

inline HexGrid MakeHexGrid(int nx, int ny, int nz, unsigned seed = 0)
{
  const int px = nx + 1, py = ny + 1, pz = nz + 1;
  const int numNodes = px * py * pz;
  std::vector<int> number(numNodes);
  for (int i = 0; i < numNodes; i++) number[i] = i;
  std::vector<int> order(nx * ny * nz);
  for (size_t i = 0; i < order.size(); i++) order[i] = int(i);
  if (seed) {
    std::mt19937 rng(seed);
    std::shuffle(number.begin(), number.end(), rng);
    std::shuffle(order.begin(), order.end(), rng);
  }
  auto id = [&](int i, int j, int k) { return number[i + px * (j + py * k)]; };
  HexGrid grid;
  grid.nodes = KxRefPtr<KxNodes>(new KxNodes);
  grid.nodes->SetNumNodes(numNodes);
  KxVectorArray& xyz = *grid.nodes->GetCoordinates();
  for (int k = 0; k < pz; k++)
    for (int j = 0; j < py; j++)
      for (int i = 0; i < px; i++) xyz[id(i, j, k)] = KxVector(float(i), float(j), float(k));
  grid.block = KxRefPtr<KxDataFEMElements>(new KxDataFEMElements);
  KxDataFEMElements& b = *grid.block;
  const int numElements = int(order.size());
  EXPECT_TRUE(b.Allocate(numElements, 8 * numElements, false, false, false, 0, false));
  b.SetCommonElementType(9);
  for (int e = 0; e < numElements; e++) {
    const int c = order[e];
    const int i = c % nx, j = (c / nx) % ny, k = c / (nx * ny);
    const int n[8] = {
        id(i, j, k),     id(i + 1, j, k),     id(i + 1, j + 1, k),     id(i, j + 1, k),
        id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
    b.SetElementStart(e, 8 * e);
    b.SetElementNodes(e, n);
  }
  return grid;
}

// The block's invariants: start indices follow the node counts of the types, the
// connectivity length is their sum, and every per-element array has one entry per element.
inline void ExpectConsistent(const KxDataFEMElements& b)
{
  const int n = b.GetNumElements();
  int sum = 0;
  for (int e = 0; e < n; e++) {
    ASSERT_EQ(sum, b.GetElementStart(e)) << "element " << e;
    sum += KxElementTypeTable[b.GetElementType(e)].numNodes;
  }
  EXPECT_EQ(sum, b.GetNumElementNodes(-1));
  if (b.GetUserIDs()) EXPECT_EQ(n, b.GetUserIDs()->GetCount());
  if (b.GetSourceIndices()) EXPECT_EQ(n, b.GetSourceIndices()->GetCount());
  for (int k = 0; k < 3; k++)
    if (b.GetUserPropertyArray(k)) EXPECT_EQ(n, b.GetUserPropertyArray(k)->GetCount());
  EXPECT_LE(n, b.GetStartIndices().GetCapacity());
}

inline std::vector<int> Neighbours(const KxDataFEMElements& b)
{
  const KxIntArray* a = b.GetNeighbours();
  if (!a) return {};
  return std::vector<int>(a->GetData(), a->GetData() + a->GetCount());
}

}  // namespace femtest

#endif
