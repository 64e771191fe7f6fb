// The boundary band of an iso-volume: which faces take part for values per element, and
// for values per node the clipped boundary measured against the exact area of the band
// on every face, with colours following the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>

#include "FEMElementsTestSupport.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxNodes.h"

namespace {

// n unit hexahedra stacked along z; node i lies at (square corner i % 4, z = i / 4).
struct KxIsoBandColumn {
  KxRefPtr<KxDataFEMElements> elements;
  KxRefPtr<KxNodes> nodes;
  KxRefPtr<KxDataFEMPart> part;

  explicit KxIsoBandColumn(int n)
  {
    std::vector<femtest::ElementDef> defs;
    for (int e = 0; e < n; e++) {
      std::vector<int> hex(8);
      for (int k = 0; k < 8; k++) hex[k] = 4 * e + k;
      defs.push_back({9, hex});
    }
    elements = femtest::MakeBlock(defs);
    nodes = KxRefPtr<KxNodes>(new KxNodes);
    nodes->SetNumNodes(4 * (n + 1));
    const float square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4 * (n + 1); i++)
      (*nodes->GetCoordinates())[i] = KxVector(square[i % 4][0], square[i % 4][1], float(i / 4));
    part = KxRefPtr<KxDataFEMPart>(new KxDataFEMPart);
    part->SetElements(elements.get());
    part->SetNodes(nodes.get());
  }

  // One value per node from a function of the position.
  KxFloatArray NodeValues(const std::function<float(const KxVector&)>& f) const
  {
    KxFloatArray values;
    for (int i = 0; i < nodes->GetNumNodes(); i++) values.Add(f((*nodes->GetCoordinates())[i]));
    return values;
  }
};

struct KxIsoBandOutput {
  KxVectorArray points;
  KxFloatArray colours;
  KxVectorArray vectors;
  KxIntArray elements;

  double Area() const
  {
    double area = 0;
    for (int t = 0; t + 2 < points.GetCount(); t += 3) {
      const KxVector a = points[t + 1] - points[t], b = points[t + 2] - points[t];
      const KxVector n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
      area += 0.5 * std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    }
    return area;
  }
};

TEST(KxDataFEMPartIsoBand, ValuesPerElementGiveTheFacesBetweenInsideAndOutside)
{
  KxIsoBandColumn column(3);
  KxFloatArray perElement;
  perElement.Add(5);
  perElement.Add(7);
  perElement.Add(50);
  // band, triangles per element
  struct Case {
    float lower, upper;
    int expected[3];
  } cases[] = {
      {0, 10, {10, 10, 0}},   // the two lower ones: their outer faces and the face above
      {0, 100, {10, 8, 10}},  // all: the outer skin only
      {6, 100, {0, 10, 10}},  // the upper two
      {100, 200, {0, 0, 0}},  // none
  };
  for (const Case& c : cases) {
    KxIsoBandOutput out;
    ASSERT_TRUE(column.part->ComputeIsoVolumeBoundarySurface(
        *column.nodes, 2, c.lower, c.upper, 1, &perElement, nullptr, nullptr, out.points,
        &out.colours, &out.vectors, out.elements));
    int count[3] = {0, 0, 0};
    for (int t = 0; t < out.elements.GetCount(); t++) count[out.elements[t]]++;
    for (int e = 0; e < 3; e++) EXPECT_EQ(c.expected[e], count[e]) << c.lower << " " << e;
    EXPECT_EQ(3 * out.elements.GetCount(), out.points.GetCount());
    // No colour values given: none come out.
    EXPECT_EQ(0, out.colours.GetCount());
  }
}

TEST(KxDataFEMPartIsoBand, ValuesPerNodeClipTheBoundaryToTheBand)
{
  KxIsoBandColumn column(1);
  // A linear field on the unit cube, so that the band on every face is a polygon whose
  // area the test measures on a fine grid. Colours and vectors carry the same field.
  auto field = [](const KxVector& p) { return p.x + 2 * p.y + 4 * p.z; };
  const KxFloatArray values = column.NodeValues(field);
  KxVectorArray vectors;
  for (int i = 0; i < values.GetCount(); i++) vectors.Add(KxVector(values[i], 0, 0));

  // The six faces of the cube as (origin, two edges).
  const KxVector faces[6][3] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // On a face the field is c + a s + b t over the unit square: in each column s the band
  // is one interval of t, whose length is exact; the columns are summed by the midpoint
  // rule.
  auto bandArea = [&](float lower, float upper) {
    const int n = 600;
    double inside = 0;
    for (const auto& face : faces) {
      const double c = field(face[0]);
      const double a = field(face[0] + face[1]) - c, b = field(face[0] + face[2]) - c;
      for (int i = 0; i < n; i++) {
        const double at = c + a * ((i + 0.5) / n);
        double length = at >= lower && at <= upper ? 1 : 0;
        if (b != 0) {
          const double t0 = (lower - at) / b, t1 = (upper - at) / b;
          length = std::max(0.0, std::min(1.0, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)));
        }
        inside += length / n;
      }
    }
    return inside;
  };

  const float bands[][2] = {{-1, 10},      // everything: the whole boundary
                            {1.5f, 4.5f},  // crosses every face, corners on both sides
                            {0.5f, 1.5f},  // near one corner
                            {2.5f, 2.5f},  // a band of no width
                            {20, 30}};     // above every value
  for (const auto& band : bands) {
    KxIsoBandOutput out;
    ASSERT_TRUE(column.part->ComputeIsoVolumeBoundarySurface(
        *column.nodes, 1, band[0], band[1], 1, &values, &values, &vectors, out.points, &out.colours,
        &out.vectors, out.elements));
    EXPECT_NEAR(bandArea(band[0], band[1]), out.Area(), 1e-4) << band[0];
    ASSERT_EQ(out.points.GetCount(), out.colours.GetCount());
    ASSERT_EQ(out.points.GetCount(), out.vectors.GetCount());
    for (int i = 0; i < out.points.GetCount(); i++) {
      const float v = field(out.points[i]);
      EXPECT_GE(v, band[0] - 1e-4f) << band[0] << " point " << i;
      EXPECT_LE(v, band[1] + 1e-4f) << band[0] << " point " << i;
      EXPECT_NEAR(v, out.colours[i], 1e-4f) << band[0] << " point " << i;
      EXPECT_NEAR(v, out.vectors[i].x, 1e-4f) << band[0] << " point " << i;
    }
  }
}

TEST(KxDataFEMPartIsoBand, InteriorFacesAreNoBoundary)
{
  // Two elements without neighbour information built beforehand: the shared face still
  // lies inside and must not be clipped into the band surface.
  KxIsoBandColumn column(2);
  ASSERT_FALSE(column.elements->HasNeighbourInformation());
  const KxFloatArray values = column.NodeValues([](const KxVector& p) { return p.z; });
  KxIsoBandOutput out;
  ASSERT_TRUE(column.part->ComputeIsoVolumeBoundarySurface(*column.nodes, 1, -1, 3, 1, &values,
                                                           nullptr, nullptr, out.points, nullptr,
                                                           nullptr, out.elements));
  EXPECT_EQ(20, out.elements.GetCount());
  EXPECT_NEAR(10.0, out.Area(), 1e-5);
}

TEST(KxDataFEMPartIsoBand, MissingInputs)
{
  KxIsoBandColumn column(1);
  const KxFloatArray values = column.NodeValues([](const KxVector& p) { return p.z; });
  KxIsoBandOutput out;
  EXPECT_FALSE(column.part->ComputeIsoVolumeBoundarySurface(*column.nodes, 1, 0, 1, 1, nullptr,
                                                            nullptr, nullptr, out.points, nullptr,
                                                            nullptr, out.elements));
  KxRefPtr<KxDataFEMPart> empty(new KxDataFEMPart);
  EXPECT_FALSE(empty->ComputeIsoVolumeBoundarySurface(*column.nodes, 1, 0, 1, 1, &values, nullptr,
                                                      nullptr, out.points, nullptr, nullptr,
                                                      out.elements));
  // Values missing for some nodes count as undefined, above every band.
  KxFloatArray few;
  few.Add(0.5f);
  ASSERT_TRUE(column.part->ComputeIsoVolumeBoundarySurface(*column.nodes, 1, 0, 1, 1, &few, nullptr,
                                                           nullptr, out.points, nullptr, nullptr,
                                                           out.elements));
  for (int i = 0; i < out.points.GetCount(); i++) EXPECT_TRUE(std::isfinite(out.points[i].x));
}

}  // namespace
