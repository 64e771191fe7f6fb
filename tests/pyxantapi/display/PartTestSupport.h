#pragma once
// Display parts built in code: two hexahedra stacked on a shared face, their outer faces
// as the part's face set (ten quadrilaterals with element and face numbers), and a
// legend whose codes read back as values (range 0..100 over 101 level colours, so a
// whole value v gets code v + 3).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KxColorLegend.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDisplayNodes.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxString.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace parttest {

struct TwoHexPart {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> femPart;
  KxRefPtr<KxPartIFS> ifs;
  KxRefPtr<KxDisplayNodes> displayNodes;
  std::unique_ptr<KxPart> part;
};

// Node i of the column lies at (i % 2, (i / 2) % 2, i / 4) in the order of the
// hexahedra's connectivity (0..3 bottom, 4..7 middle, 8..11 top).
inline TwoHexPart MakeTwoHexPart()
{
  TwoHexPart t;
  t.elements = femtest::MakeBlock({{9, femtest::kHex0}, {9, femtest::kHex1}});
  EXPECT_TRUE(t.elements->ComputeNeighbourInformation());
  t.nodes = KxRefPtr<KxNodes>(new KxNodes);
  t.nodes->SetNumNodes(12);
  const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 12; i++)
    (*t.nodes->GetCoordinates())[i] = KxVector(square[i % 4][0], square[i % 4][1], float(i / 4));
  t.femPart = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
  t.femPart->SetID(7);
  t.femPart->SetElements(t.elements.get());
  t.femPart->SetNodes(t.nodes.get());
  t.ifs = KxRefPtr<KxPartIFS>(new KxPartIFS);
  EXPECT_TRUE(t.elements->CreateIFS(t.ifs.get(), nullptr, 0, 0, nullptr, true, false));
  t.displayNodes = KxRefPtr<KxDisplayNodes>(new KxDisplayNodes);
  t.displayNodes->SetNodes(t.nodes.get());
  t.part.reset(new KxPart(KX_PART_OWNER_FRAME));
  t.part->SetFEMPart(t.femPart.get());
  t.part->SetPartIFS(t.ifs.get());
  t.part->SetDisplayNodes(t.displayNodes.get());
  return t;
}

// Codes 3 + v for whole values v in 0..100.
inline void MakeValueLegend(KxColorLegend& legend)
{
  legend.SetRange(KxFloatRange(0, 100), false);
  ASSERT_TRUE(legend.SetNumLevelColors(101));
}

// Stands in for the frame layer: every part of the fake frame gets the one attribute
// record. Tests derive from it for the lookups they need.
class OwnerLinkStub : public KxPartOwnerLink {
 public:
  KxFrameSet* GetFrameSet(const KxFrame* frame) const override
  {
    return frame ? reinterpret_cast<KxFrameSet*>(const_cast<int*>(&m_tag)) : nullptr;
  }
  KxDataState* GetDataState(const KxFrame*) const override { return nullptr; }
  KxFrameSetPartAttributes* GetPartAttributes(KxFrameSet*, int, int) const override
  {
    return const_cast<KxFrameSetPartAttributes*>(&attributes);
  }

  KxFrameSetPartAttributes attributes;

 private:
  int m_tag = 0;
};

// A frame pointer for parts that only need to reach the owner link; never followed.
inline KxFrame* FakeFrame()
{
  static int tag = 0;
  return reinterpret_cast<KxFrame*>(&tag);
}

// Latin-1 text of a library string, for comparisons.
inline std::string Text(const KxString& s)
{
  std::string out;
  for (const char16_t* c = ~s; *c; c++) out += char(*c);
  return out;
}

}  // namespace parttest
