// The iso-volume of a FEM part as one display part: the two iso-surfaces joined by the
// clipped boundary for values per node, the faces between inside and outside elements
// for values per element, merged boundary points, and the colours and vectors it carries.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "KxAPISwitches.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxIsoVolume.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "PartTestSupport.h"
#include "pyxantapi/data/FEMElementsTestSupport.h"

namespace {

using parttest::MakeTwoHexPart;
using parttest::TwoHexPart;

KxIsoVolume KxIsoVolumeBand(float lower, float upper)
{
  KxIsoVolume definition;
  definition.isoResultID = KxResultID(4, 0);
  definition.minValue = lower;
  definition.maxValue = upper;
  return definition;
}

// The z coordinate of every node of the column (0 .. 2).
KxFloatArray KxIsoVolumeHeights(const KxNodes& nodes)
{
  KxFloatArray values;
  for (int i = 0; i < nodes.GetNumNodes(); i++) values.Add((*nodes.GetCoordinates())[i].z);
  return values;
}

// The column with node values z, node vectors (0, 0, z) under the key (6, 0), and the
// band 0.5 .. 1.5, which crosses both elements.
struct KxIsoVolumeNarrowBand {
  TwoHexPart t = MakeTwoHexPart();
  KxFloatArray heights = KxIsoVolumeHeights(*t.nodes);
  KxVectorArray vectors;
  KxIsoVolume definition = KxIsoVolumeBand(0.5f, 1.5f);

  KxIsoVolumeNarrowBand()
  {
    for (int i = 0; i < heights.GetCount(); i++) vectors.Add(KxVector(0, 0, heights[i]));
    definition.SetMapVectorResultID(KxResultID(6, 0));
  }
};

// What the new part holds, read back polygon by polygon.
struct KxIsoVolumeShape {
  int triangles = 0;
  int others = 0;
  double area = 0;
  std::set<int> referencedNodes;
  std::set<int> elements;
  std::set<int> elementsOfOthers;

  explicit KxIsoVolumeShape(const KxPart& part)
  {
    const KxPartIFS& ifs = *part.GetPartIFS();
    const KxVector* xyz = part.GetDisplayNodes()->GetCoordinateData();
    for (int p = 0; p < ifs.GetNumPolygons(); p++) {
      const int* nodes = ifs.GetPolygonNodes(p);
      const int n = ifs.GetPolygonNodeCount(p);
      (n == 3 ? triangles : others)++;
      elements.insert(ifs.GetPolygonElement(p));
      if (n != 3) elementsOfOthers.insert(ifs.GetPolygonElement(p));
      for (int k = 0; k < n; k++) referencedNodes.insert(nodes[k]);
      for (int k = 1; k + 1 < n; k++) {
        const KxVector a = xyz[nodes[k]] - xyz[nodes[0]], b = xyz[nodes[k + 1]] - xyz[nodes[0]];
        const KxVector c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        area += 0.5 * std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
      }
    }
  }
};

TEST(KxDataFEMPartIsoVolume, BandHoldingEveryValueGivesTheWholeBoundary)
{
  TwoHexPart t = MakeTwoHexPart();
  const KxFloatArray heights = KxIsoVolumeHeights(*t.nodes);
  std::unique_ptr<KxPart> part(t.femPart->CreateIsoVolumePart(
      KxIsoVolumeBand(-1, 5), 1, 1, t.nodes.get(), &heights, nullptr, nullptr, nullptr));
  ASSERT_TRUE(part);
  EXPECT_EQ(KX_PART_OWNER_ISO_VOLUME, part->GetOwnerType());
  const KxIsoVolumeShape shape(*part);
  EXPECT_EQ(20, shape.triangles);  // ten outer quadrilaterals
  EXPECT_EQ(0, shape.others);      // no iso-surface: neither bound cuts an element
  EXPECT_NEAR(10.0, shape.area, 1e-5);
  // Every corner of the column is one point however many triangles meet there.
  EXPECT_EQ(12u, shape.referencedNodes.size());
  // Coloured by the iso values themselves, one colour per point, under the iso key.
  ASSERT_TRUE(part->GetScalarResult());
  EXPECT_EQ(KxResultID(4, 0), part->GetScalarResult()->GetResultID());
  const KxDataPartScalarResult* colours = part->GetScalarResult()->GetDataResult();
  EXPECT_EQ(1, colours->GetResultMapping());
  ASSERT_EQ(part->GetNumNodes(), colours->GetNumResults());
  for (int i = 0; i < part->GetNumNodes(); i++)
    EXPECT_EQ(part->GetDisplayNodes()->GetCoordinateData()[i].z, colours->GetValue(i));
  EXPECT_EQ(0, part->GetNumVectorResults());
  ASSERT_TRUE(part->GetDisplayNodes()->GetNodeNormals() ||
              part->GetDisplayNodes()->GetPolygonNormals());
}

TEST(KxDataFEMPartIsoVolume, NarrowBandIsTwoIsoSurfacesJoinedByStrips)
{
  KxIsoVolumeNarrowBand band;
  TwoHexPart& t = band.t;
  const KxFloatArray& heights = band.heights;
  const KxVectorArray& vectors = band.vectors;
  const KxIsoVolume& definition = band.definition;
  std::unique_ptr<KxPart> part(t.femPart->CreateIsoVolumePart(
      definition, 1, 1, t.nodes.get(), &heights, nullptr, nullptr, &vectors));
  ASSERT_TRUE(part);
  const KxIsoVolumeShape shape(*part);
  // The two iso-surfaces, one in each element, and the four side faces' strips between
  // z = 0.5 and z = 1.5.
  EXPECT_EQ(2, shape.others);
  EXPECT_EQ((std::set<int>{0, 1}), shape.elementsOfOthers);
  EXPECT_NEAR(1.0 + 1.0 + 4.0, shape.area, 1e-4);
  const KxVector* xyz = part->GetDisplayNodes()->GetCoordinateData();
  for (int node : shape.referencedNodes) {
    EXPECT_GE(xyz[node].z, 0.5f - 1e-5f);
    EXPECT_LE(xyz[node].z, 1.5f + 1e-5f);
  }
  // The vectors follow the points and carry the definition's key.
  ASSERT_EQ(1, part->GetNumVectorResults());
  EXPECT_EQ(KxResultID(6, 0), part->GetVectorResult(0)->GetResultID());
  const KxVectorArray* v = KxPartVectorResult::GetVectors(part->GetVectorResult(0));
  ASSERT_TRUE(v);
  ASSERT_EQ(part->GetNumNodes(), v->GetCount());
  for (int node : shape.referencedNodes) EXPECT_NEAR(xyz[node].z, (*v)[node].z, 1e-5f);
}

TEST(KxDataFEMPartIsoVolume, ValuesPerElementGiveFacesBetweenInsideAndOutside)
{
  TwoHexPart t = MakeTwoHexPart();
  KxFloatArray perElement;
  perElement.Add(5);
  perElement.Add(50);
  const KxFloatArray heights = KxIsoVolumeHeights(*t.nodes);
  KxIsoVolume definition = KxIsoVolumeBand(0, 10);
  definition.SetMapScalarResultID(KxResultID(9, 0));
  std::unique_ptr<KxPart> part(t.femPart->CreateIsoVolumePart(
      definition, 2, 1, t.nodes.get(), &perElement, nullptr, &heights, nullptr));
  ASSERT_TRUE(part);
  const KxIsoVolumeShape shape(*part);
  // The lower element's five outer faces and the face it shares with the element above,
  // which lies outside the band; no iso-surface for values per element.
  EXPECT_EQ(12, shape.triangles);
  EXPECT_EQ(0, shape.others);
  EXPECT_EQ(std::set<int>{0}, shape.elements);
  EXPECT_NEAR(6.0, shape.area, 1e-5);
  // Coloured per point by the colour values of the nodes, under the colour key.
  EXPECT_EQ(KxResultID(9, 0), part->GetScalarResult()->GetResultID());
  const KxDataPartScalarResult* colours = part->GetScalarResult()->GetDataResult();
  for (int node : shape.referencedNodes)
    EXPECT_EQ(part->GetDisplayNodes()->GetCoordinateData()[node].z, colours->GetValue(node));

  // Both inside: only the outer skin, the shared face is not part of it.
  std::unique_ptr<KxPart> both(t.femPart->CreateIsoVolumePart(
      KxIsoVolumeBand(0, 100), 2, 1, t.nodes.get(), &perElement, nullptr, &heights, nullptr));
  ASSERT_TRUE(both);
  EXPECT_NEAR(10.0, KxIsoVolumeShape(*both).area, 1e-5);
}

TEST(KxDataFEMPartIsoVolume, SameVolumeWithAndWithoutTBB)
{
  // More elements than one work chunk of the iso-surfaces, with shuffled numbering; a
  // spherical shell band crosses many of them.
  femtest::HexGrid grid = femtest::MakeHexGrid(23, 22, 21, 5);
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetElements(grid.block.get());
  femPart->SetNodes(grid.nodes.get());
  KxFloatArray values;
  for (int i = 0; i < grid.nodes->GetNumNodes(); i++)
    values.Add((*grid.nodes->GetCoordinates())[i].Distance(KxVector(11, 11, 10)));

  const bool before = KxAPIGetUseTBB();
  std::unique_ptr<KxPart> parts[2];
  for (int run = 0; run < 2; run++) {
    KxAPISetUseTBB(run == 1);
    parts[run].reset(femPart->CreateIsoVolumePart(KxIsoVolumeBand(4, 7), 1, 1, grid.nodes.get(),
                                                  &values, nullptr, nullptr, nullptr));
    ASSERT_TRUE(parts[run]);
  }
  KxAPISetUseTBB(before);
  const KxVectorArray& a = *parts[0]->GetDisplayNodes()->GetCoordinates();
  const KxVectorArray& b = *parts[1]->GetDisplayNodes()->GetCoordinates();
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int i = 0; i < a.GetCount(); i++) ASSERT_EQ(a[i], b[i]) << i;
  EXPECT_TRUE(*parts[0]->GetPartIFS()->GetConnects() == *parts[1]->GetPartIFS()->GetConnects());
  EXPECT_TRUE(*parts[0]->GetPartIFS()->GetPolygonToElementArray() ==
              *parts[1]->GetPartIFS()->GetPolygonToElementArray());
  EXPECT_GT(KxIsoVolumeShape(*parts[0]).others, 500);
}

TEST(KxDataFEMPartIsoVolume, WorkersShareOneElementBlock)
{
  // Frames of several states share the element block and cut their volumes at once; the
  // block's neighbours are built by whichever worker comes first.
  femtest::HexGrid grid = femtest::MakeHexGrid(6, 5, 4, 3);
  ASSERT_FALSE(grid.block->HasNeighbourInformation());
  KxRefPtr<KxDataFEMPart> femPart(new KxDataFEMPart);
  femPart->SetElements(grid.block.get());
  femPart->SetNodes(grid.nodes.get());
  KxFloatArray values;
  for (int i = 0; i < grid.nodes->GetNumNodes(); i++)
    values.Add((*grid.nodes->GetCoordinates())[i].x);
  std::vector<std::unique_ptr<KxPart>> parts(4);
  std::vector<std::thread> workers;
  for (auto& part : parts)
    workers.emplace_back([&]() {
      part.reset(femPart->CreateIsoVolumePart(KxIsoVolumeBand(1.5f, 4.5f), 1, 1, grid.nodes.get(),
                                              &values, nullptr, nullptr, nullptr));
    });
  for (std::thread& w : workers) w.join();
  for (const auto& part : parts) {
    ASSERT_TRUE(part);
    EXPECT_TRUE(*part->GetPartIFS()->GetConnects() == *parts[0]->GetPartIFS()->GetConnects());
  }
  // The two iso planes (5 x 4 each) and the band on the four sides of the box.
  EXPECT_NEAR(2 * 20.0 + 3.0 * (2 * 5 + 2 * 4), KxIsoVolumeShape(*parts[0]).area, 1e-3);
}

TEST(KxDataFEMPartIsoVolume, NothingToShow)
{
  TwoHexPart t = MakeTwoHexPart();
  const KxFloatArray heights = KxIsoVolumeHeights(*t.nodes);
  // Above every value, no iso values, no nodes.
  EXPECT_EQ(nullptr, t.femPart->CreateIsoVolumePart(KxIsoVolumeBand(7, 9), 1, 1, t.nodes.get(),
                                                    &heights, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, t.femPart->CreateIsoVolumePart(KxIsoVolumeBand(0, 1), 1, 1, t.nodes.get(),
                                                    nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, t.femPart->CreateIsoVolumePart(KxIsoVolumeBand(0, 1), 1, 1, nullptr, &heights,
                                                    nullptr, nullptr, nullptr));
}

TEST(KxDataFEMPartIsoVolume, AllocationFailuresLeaveNothingBehind)
{
  KxIsoVolumeNarrowBand band;
  TwoHexPart& t = band.t;
  const KxFloatArray& heights = band.heights;
  const KxVectorArray& vectors = band.vectors;
  const KxIsoVolume& definition = band.definition;
  // Every allocation in turn fails once. A failed iso-surface only leaves its piece out,
  // so a part may still come back; whatever comes back is whole, and nothing leaks.
  for (int n = 1;; n++) {
    KxSetAllocationFailure(n);
    std::unique_ptr<KxPart> part(t.femPart->CreateIsoVolumePart(
        definition, 1, 1, t.nodes.get(), &heights, nullptr, nullptr, &vectors));
    const bool struck = KxSetAllocationFailure(0) == 0;
    if (part) {
      const KxVectorArray* v = KxPartVectorResult::GetVectors(part->GetVectorResult(0));
      ASSERT_TRUE(v) << n;
      EXPECT_EQ(part->GetNumNodes(), v->GetCount()) << n;
      ASSERT_TRUE(part->GetScalarResult()) << n;
      EXPECT_EQ(part->GetNumNodes(), part->GetScalarResult()->GetDataResult()->GetNumResults());
    }
    if (!struck) {
      EXPECT_TRUE(part);
      break;
    }
    ASSERT_LT(n, 400);
  }
}

}  // namespace
