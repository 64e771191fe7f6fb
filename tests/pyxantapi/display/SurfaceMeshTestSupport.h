#pragma once
// Quadrilateral surface parts built in code for walks over a surface: a flat grid and a
// strip bent upright along a fold, each polygon its own quadrilateral element (part ID 42).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace surfmesh {

struct TravQuadPart {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> femPart;
  KxRefPtr<KxPartIFS> ifs;
  KxRefPtr<KxDisplayNodes> displayNodes;
  std::unique_ptr<KxPart> part;
  KxVector Node(int n) const { return (*nodes->GetCoordinates())[n]; }
};

// One quadrilateral element per polygon unless elementOf says otherwise; part ID 42.
inline TravQuadPart TravMakePart(const std::vector<KxVector>& xyz,
                                 const std::vector<std::vector<int>>& quads,
                                 const std::vector<int>& elementOf = {})
{
  TravQuadPart t;
  std::vector<femtest::ElementDef> defs;
  for (const auto& q : quads) defs.push_back({4, q});
  t.elements = femtest::MakeBlock(defs);
  t.nodes = KxRefPtr<KxNodes>(new KxNodes);
  t.nodes->SetNumNodes(int(xyz.size()));
  for (size_t i = 0; i < xyz.size(); i++) (*t.nodes->GetCoordinates())[int(i)] = xyz[i];
  t.femPart = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  t.femPart->SetElements(t.elements.get());
  t.femPart->SetNodes(t.nodes.get());
  t.ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
  EXPECT_TRUE(
      t.ifs->Allocate(int(quads.size()), 4 * int(quads.size()), true, 0, false, false, false));
  for (size_t p = 0; p < quads.size(); p++)
    EXPECT_TRUE(t.ifs->AddPolygon(quads[p].data(), 4, elementOf.empty() ? int(p) : elementOf[p]));
  t.displayNodes = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
  t.displayNodes->SetNodes(t.nodes.get());
  t.part.reset(new KxPart(KX_PART_OWNER_FRAME));
  t.part->SetPartID(KxIntQuad(0, 1, 2, 42));
  t.part->SetFEMPart(t.femPart.get());
  t.part->SetPartIFS(t.ifs.get());
  t.part->SetDisplayNodes(t.displayNodes.get());
  return t;
}

// nx x ny unit quads in z = 0; node i + (nx + 1) j at (i, j, 0), quad i + nx j.
inline TravQuadPart TravMakeGrid(int nx, int ny, const std::vector<int>& elementOf = {})
{
  std::vector<KxVector> xyz;
  for (int j = 0; j <= ny; j++)
    for (int i = 0; i <= nx; i++) xyz.push_back(KxVector(float(i), float(j), 0));
  std::vector<std::vector<int>> quads;
  const int px = nx + 1;
  for (int j = 0; j < ny; j++)
    for (int i = 0; i < nx; i++)
      quads.push_back({i + px * j, i + 1 + px * j, i + 1 + px * (j + 1), i + px * (j + 1)});
  return TravMakePart(xyz, quads, elementOf);
}

// A strip three quads wide (y = 0 .. 3): columns c = 0, 1, 2 lie flat at x = c, z = 0,
// columns 3 and 4 stand upright over the fold at x = 2 (z = 1, 2). Node c + 5 j.
inline TravQuadPart TravMakeBentStrip()
{
  std::vector<KxVector> xyz;
  for (int j = 0; j <= 3; j++)
    for (int c = 0; c <= 4; c++)
      xyz.push_back(c <= 2 ? KxVector(float(c), float(j), 0) : KxVector(2, float(j), float(c - 2)));
  std::vector<std::vector<int>> quads;
  for (int j = 0; j < 3; j++)
    for (int c = 0; c < 4; c++)
      quads.push_back({c + 5 * j, c + 1 + 5 * j, c + 1 + 5 * (j + 1), c + 5 * (j + 1)});
  return TravMakePart(xyz, quads);
}

}  // namespace surfmesh
