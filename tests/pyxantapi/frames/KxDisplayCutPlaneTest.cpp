// A displayed cut plane over one flat slice 10 long and 5 wide whose node values are their
// x coordinates: its regular grid (sizes from the spacing, the rotation and the box, which
// points lie on the slice, their interpolated values), its ranges and resultant, and the
// frame ranges it completes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "CutPlanePartSupport.h"
#include "KxAPISwitches.h"
#include "KxBoundingBox.h"
#include "KxCutPlaneGrid.h"
#include "KxDataResults.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxFrame.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxPartResults.h"
#include "KxPartScalarResult.h"
#include "KxRange.h"

namespace {

// The slice z = 0, (0, 0) to (10, 5), as one quadrilateral part of the item.
void kxdcpg_AddSlice(KxDisplayCutPlane& item)
{
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(4);
  const KxVector corners[4] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
  for (int i = 0; i < 4; i++) (*nodes->GetCoordinates())[i] = corners[i];
  KxRefPtr<KxDisplayNodes> displayNodes(new KxDisplayNodes);
  displayNodes->SetNodes(nodes.get());
  KxRefPtr<KxIFS> quad(new KxIFS);
  const int connects[4] = {0, 1, 2, 3};
  ASSERT_TRUE(quad->AddGrowPolygon(connects, 4, -1));
  KxRefPtr<KxPartIFS> ifs(new KxPartIFS);
  ifs->SetIFS(quad.get());
  KxRefPtr<KxDataPartScalarResult> data(new KxDataPartScalarResult);
  data->SetResultMapping(1);
  const float values[4] = {0, 10, 10, 0};
  ASSERT_TRUE(data->AddValues(values, 4));
  data->RecomputeRanges();
  KxRefPtr<KxPartScalarResult> scalars(new KxPartScalarResult);
  scalars->SetDataResult(data.get());
  scalars->SetResultID(KxResultID(2, -1));
  KxPart* part = new KxPart(KX_PART_OWNER_CUT_PLANE);
  part->SetDisplayNodes(displayNodes.get());
  part->SetPartIFS(ifs.get());
  part->SetScalarResult(scalars.get());
  part->UpdateBoundingBoxes(true, true, true);
  ASSERT_GE(item.AddPart(part), 0);
}

TEST(KxDisplayCutPlaneGrid, GridFollowsSpacingRotationAndBox)
{
  const struct {
    float planeZ, spacing;
    bool relative;
    float rotation;
    bool built;
    int ni, nj;
  } cases[] = {
      {0, 0.1f, true, 0, true, 11, 6},           // spacing 0.1 of 10
      {0, 1.0f, false, 0, true, 11, 6},          // the same, absolute
      {0, 0.1f, true, 1.5707964f, true, 6, 11},  // turned: the directions swap
      {5, 0.1f, true, 0, false, 0, 0},           // the plane misses the box
      {0, 0.0f, true, 0, false, 0, 0},           // no spacing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.planeZ << " " << c.spacing << " " << c.rotation);
    KxDisplayCutPlane item;
    KxCutPlane plane;
    plane.SetPoint(KxVector(0, 0, c.planeZ));
    item.SetDefinition(plane);
    kxdcpg_AddSlice(item);
    const KxBoundingBox box(0, 0, -1, 10, 5, 1);
    EXPECT_EQ(c.built, item.ComputeGrid(c.spacing, c.relative, 0.5f, 0.5f, c.rotation, box));
    if (!c.built) {
      EXPECT_EQ(nullptr, item.GetGrid());
      continue;
    }
    const KxCutPlaneGrid* grid = item.GetGrid();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(c.ni, grid->GetNI());
    EXPECT_EQ(c.nj, grid->GetNJ());
    ASSERT_NE(nullptr, grid->GetScalars());
    // Cell centres: 10 x 5 of them lie on the slice, the last row and column beyond it.
    int valid = 0;
    for (int k = 0; k < grid->GetNumPoints(); k++) {
      const KxVector& p = (*grid)[k];
      const bool inside = p.x > 0 && p.x < 10 && p.y > 0 && p.y < 5;
      EXPECT_EQ(inside, grid->GetFlags()[k] == 1) << k;
      if (!inside) continue;
      valid++;
      EXPECT_EQ(0.0f, std::fabs(p.z));
      // The node values are symmetric about x = 5, and so are the weights.
      const float v = (*grid->GetScalars())[k];
      EXPECT_GT(v, 0.0f);
      EXPECT_LT(v, 10.0f);
      EXPECT_EQ(v < 5.0f, p.x < 5.0f) << p.x;
    }
    EXPECT_EQ(50, valid);
  }
}

TEST(KxDisplayCutPlaneGrid, ZeroOffsetsStartAtTheCornerAndNodesGiveTheirValues)
{
  KxDisplayCutPlane item;
  item.SetDefinition(KxCutPlane());
  kxdcpg_AddSlice(item);
  ASSERT_TRUE(item.ComputeGrid(2.5f, false, 0, 0, 0, KxBoundingBox(0, 0, -1, 10, 5, 1)));
  const KxCutPlaneGrid* grid = item.GetGrid();
  ASSERT_EQ(5, grid->GetNI());
  ASSERT_EQ(3, grid->GetNJ());
  EXPECT_TRUE((*grid)[0].IsEqual(KxVector(0, 0, 0)));
  EXPECT_TRUE((*grid)[grid->GetNumPoints() - 1].IsEqual(KxVector(10, 5, 0)));
  // Interior points sit between the node values; a point that is a node takes its value.
  for (int k = 0; k < grid->GetNumPoints(); k++) {
    if (!grid->GetFlags()[k]) continue;
    const KxVector& p = (*grid)[k];
    const float v = (*grid->GetScalars())[k];
    if (KxVector(std::round(p.x), std::round(p.y), 0).IsEqual(p) &&
        (std::round(p.x) == 0 || std::round(p.x) == 10) &&
        (std::round(p.y) == 0 || std::round(p.y) == 5))
      EXPECT_NEAR(std::round(p.x), v, 1e-4f) << k;
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 10.0f);
  }
}

// A frame whose parts know nothing of a result still has a range when its cut planes map
// it; results the planes do not map stay without one.
TEST(KxDisplayCutPlaneRanges, ItemsCompleteTheFramesRange)
{
  KxFrame frame;
  KxDisplayCutPlane* item = new KxDisplayCutPlane;
  KxCutPlane plane;
  plane.SetMapScalarResultID(KxResultID(2, -1));
  item->SetDefinition(plane);
  kxdcpg_AddSlice(*item);
  ASSERT_GE(frame.GetDisplayCutPlanes()->Add(item), 0);
  KxFloatRangeID range;
  EXPECT_TRUE(frame.GetScalarResultRange(KxResultID(2, -1), &range));
  EXPECT_EQ(0.0f, range.min);
  EXPECT_EQ(10.0f, range.max);
  EXPECT_FALSE(frame.GetScalarResultRange(KxResultID(3, -1), &range));
  // Centre of the slice's box; no vectors give a zero resultant.
  item->ComputeCenter();
  EXPECT_TRUE(item->GetCenter().IsEqual(KxVector(5, 2.5f, 0)));
  item->ComputeVectorSum(KxResultID(5, -1));
  EXPECT_TRUE(item->GetVectorSum().IsEqual(KxVector(0, 0, 0)));
}

}  // namespace

namespace {

// A cut-plane part of item over the nodes and polygons with scalar result 1 and vector
// result 2.
void kxdcpg_AddPart(KxDisplayCutPlane& item, KxNodes* nodes, KxDataPartScalarResult* scalars,
                    KxDataPartVectorResult* vectors, KxIFS* polygons)
{
  ASSERT_GE(item.AddPart(cutplanetest::MakeCutPlanePart(nodes, polygons, scalars, vectors)), 0);
}

// Polygons with their own nodes (shared corners repeated), as one part of the item. Node n
// of polygon k carries the scalar value(k, n), by default k + 1, and the vector
// (value(k, n), 0, 0).
void kxdcpg_AddPolygons(KxDisplayCutPlane& item, const std::vector<std::vector<KxVector>>& shapes,
                        const std::function<float(size_t, int)>& value = nullptr)
{
  int total = 0;
  for (const auto& shape : shapes) total += int(shape.size());
  KxRefPtr<KxNodes> nodes(new KxNodes);
  nodes->SetNumNodes(total);
  KxRefPtr<KxDataPartScalarResult> scalars(new KxDataPartScalarResult);
  scalars->SetResultMapping(1);
  KxRefPtr<KxDataPartVectorResult> vectors(new KxDataPartVectorResult);
  vectors->SetResultMapping(1);
  vectors->SetNumVectors(total, false);
  KxRefPtr<KxIFS> polygons(new KxIFS);
  int next = 0;
  for (size_t k = 0; k < shapes.size(); k++) {
    std::vector<int> connects;
    for (const KxVector& corner : shapes[k]) {
      const float v = value ? value(k, next) : float(k + 1);
      (*nodes->GetCoordinates())[next] = corner;
      scalars->AddValues(&v, 1);
      vectors->SetVector(next, KxVector(v, 0, 0));
      connects.push_back(next++);
    }
    ASSERT_TRUE(polygons->AddGrowPolygon(connects.data(), int(connects.size()), -1));
  }
  kxdcpg_AddPart(item, nodes.get(), scalars.get(), vectors.get(), polygons.get());
}

// Corners on grid points and grid lines, shared edges and corners, a line, a repeated
// corner, a self-crossing outline, a sliver and a concave outline; the last one reaches to
// infinity.
std::vector<std::vector<KxVector>> kxdcpg_Shapes()
{
  return {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
          {{4, 0, 0}, {8, 0, 0}, {8, 4, 0}, {4, 4, 0}},
          {{4, 4, 0}, {8, 4, 0}, {4, 8, 0}},
          {{0, 5, 0}, {3, 5, 0}, {6, 5, 0}},
          {{0, 6, 0}, {3, 6, 0}, {3, 6, 0}, {3, 9, 0}, {0, 9, 0}},
          {{5, 5, 0}, {9, 9, 0}, {9, 5, 0}, {5, 9, 0}},
          {{8.5f, 0.5f, 0}, {9.5f, 9.5f, 0}, {9, 9.6f, 0}},
          {{0, 4, 0}, {4, 4, 0}, {4, 8, 0}, {2, 5, 0}, {0, 8, 0}},
          {{1, 9.5f, 0}, {2, 9.5f, 0}, {std::numeric_limits<float>::infinity(), 9.8f, 0}}};
}

bool kxdcpg_SameBits(const void* a, const void* b, size_t bytes)
{
  return std::memcmp(a, b, bytes) == 0;
}

void kxdcpg_ExpectSameGrid(const KxCutPlaneGrid& a, const KxCutPlaneGrid& b)
{
  ASSERT_EQ(a.GetNumPoints(), b.GetNumPoints());
  const size_t n = size_t(a.GetNumPoints());
  EXPECT_TRUE(kxdcpg_SameBits(a.GetData(), b.GetData(), n * sizeof(KxVector)));
  EXPECT_TRUE(kxdcpg_SameBits(a.GetFlags().GetData(), b.GetFlags().GetData(), n));
  EXPECT_TRUE(
      kxdcpg_SameBits(a.GetScalars()->GetData(), b.GetScalars()->GetData(), n * sizeof(float)));
  EXPECT_TRUE(
      kxdcpg_SameBits(a.GetVectors()->GetData(), b.GetVectors()->GetData(), n * sizeof(KxVector)));
}

}  // namespace

// With unit spacing on a plane at z = 0 the grid coordinates are the plane's, so each grid
// point can be checked against the even-odd test itself: a point belongs to the first
// polygon whose bounding rectangle of grid points holds it and whose test takes it, and
// carries that polygon's values; no other point is set.
TEST(KxDisplayCutPlaneGrid, PointsOnEdgesCornersAndDegenerateOutlinesFollowTheEvenOddTest)
{
  const auto shapes = kxdcpg_Shapes();
  const KxVector up(0, 0, 1);
  const struct {
    float offsetI, offsetJ;
  } cases[] = {{0, 0}, {0.5f, 0.5f}, {0.25f, 0}, {0, 0.75f}, {-1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offsetI << ", " << c.offsetJ);
    KxDisplayCutPlane item;
    KxCutPlane plane;
    plane.SetPoint(KxVector(0, 0, 0));
    plane.SetNormal(up);
    item.SetDefinition(plane);
    kxdcpg_AddPolygons(item, shapes);
    ASSERT_TRUE(
        item.ComputeGrid(1, false, c.offsetI, c.offsetJ, 0, KxBoundingBox(0, 0, -1, 10, 10, 1)));
    const KxCutPlaneGrid& grid = *item.GetGrid();
    ASSERT_EQ(11, grid.GetNI());
    ASSERT_EQ(11, grid.GetNJ());
    int claimed = 0;
    for (int j = 0; j < 11; j++)
      for (int i = 0; i < 11; i++) {
        const int k = j * 11 + i;
        const KxVector at(float(i) + c.offsetI, float(j) + c.offsetJ, 0);
        int owner = 0;
        for (size_t s = 0; s + 1 < shapes.size() && !owner; s++) {
          std::vector<float> polygon;
          float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
          for (const KxVector& v : shapes[s]) {
            polygon.insert(polygon.end(), {v.x, v.y, 0.0f});
            x0 = std::fmin(x0, v.x), x1 = std::fmax(x1, v.x);
            y0 = std::fmin(y0, v.y), y1 = std::fmax(y1, v.y);
          }
          const bool inRectangle = i >= std::floor(x0) && i <= std::ceil(x1) &&
                                   j >= std::floor(y0) && j <= std::ceil(y1);
          if (inRectangle && KxIsPointInPolygon(up, polygon.data(), int(shapes[s].size()), at))
            owner = int(s + 1);
        }
        EXPECT_TRUE(grid[k].IsEqual(at)) << i << ", " << j;
        const float value = (*grid.GetScalars())[k];
        if (owner) {
          claimed++;
          EXPECT_EQ(1, grid.GetFlags()[k]) << i << ", " << j;
          EXPECT_NEAR(float(owner), value, 1e-5f) << i << ", " << j;
          EXPECT_NEAR(float(owner), (*grid.GetVectors())[k].x, 1e-5f) << i << ", " << j;
        } else if (grid.GetFlags()[k]) {
          // Only the polygon reaching to infinity may take what the others leave.
          EXPECT_NEAR(float(shapes.size()), value, 1e-5f) << i << ", " << j;
        } else {
          EXPECT_EQ(FLT_MAX, value) << i << ", " << j;
          EXPECT_TRUE((*grid.GetVectors())[k].IsUndefined()) << i << ", " << j;
        }
      }
    EXPECT_GT(claimed, 20);
  }
}

// Recomputing into a grid of the same shape, after other offsets, another rotation or
// another size, gives what a new item computes, bit for bit.
TEST(KxDisplayCutPlaneGrid, RecomputedGridEqualsAFreshOne)
{
  const auto shapes = kxdcpg_Shapes();
  const KxBoundingBox box(0, 0, -1, 10, 10, 1);
  KxCutPlane plane;
  plane.SetPoint(KxVector(0, 0, 0));
  plane.SetNormal(KxVector(0, 0, 1));
  KxDisplayCutPlane reused;
  reused.SetDefinition(plane);
  kxdcpg_AddPolygons(reused, shapes);
  const struct {
    float spacing, offsetI, offsetJ, rotation;
  } steps[] = {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0, 0, 0},    {0.5f, 0.25f, 0.5f, 0.3f},
               {2, 0.5f, 0.5f, 0},    {0.5f, 0, 0.5f, 0}, {0.5f, 0, 0.5f, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << s.spacing << " " << s.offsetI << " " << s.offsetJ << " " << s.rotation);
    ASSERT_TRUE(reused.ComputeGrid(s.spacing, false, s.offsetI, s.offsetJ, s.rotation, box));
    KxDisplayCutPlane fresh;
    fresh.SetDefinition(plane);
    kxdcpg_AddPolygons(fresh, shapes);
    ASSERT_TRUE(fresh.ComputeGrid(s.spacing, false, s.offsetI, s.offsetJ, s.rotation, box));
    kxdcpg_ExpectSameGrid(*reused.GetGrid(), *fresh.GetGrid());
  }
}

// Bands of rows sampled on TBB's workers give the grid the sequential loop gives, bit for
// bit, also where polygons overlap (the first one still takes a shared point) and across
// band borders of a fine, turned grid.
TEST(KxDisplayCutPlaneGrid, ParallelRowsEqualTheSequentialGrid)
{
  const auto shapes = kxdcpg_Shapes();
  const KxBoundingBox box(0, 0, -1, 10, 10, 1);
  KxCutPlane plane;
  plane.SetPoint(KxVector(0, 0, 0));
  plane.SetNormal(KxVector(0, 0, 1));
  const bool saved = KxAPIGetUseTBB();
  const struct {
    float spacing, rotation;
  } cases[] = {{0.05f, 0}, {0.03f, 0.3f}, {0.5f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spacing << " " << c.rotation);
    KxDisplayCutPlane sequential, parallel;
    sequential.SetDefinition(plane);
    parallel.SetDefinition(plane);
    kxdcpg_AddPolygons(sequential, shapes);
    kxdcpg_AddPolygons(parallel, shapes);
    KxAPISetUseTBB(false);
    ASSERT_TRUE(sequential.ComputeGrid(c.spacing, false, 0.5f, 0.5f, c.rotation, box));
    KxAPISetUseTBB(true);
    const bool built = parallel.ComputeGrid(c.spacing, false, 0.5f, 0.5f, c.rotation, box);
    KxAPISetUseTBB(saved);
    ASSERT_TRUE(built);
    kxdcpg_ExpectSameGrid(*sequential.GetGrid(), *parallel.GetGrid());
  }
}

namespace {

// A 4 x 4 slice of unit quadrilaterals whose nodes carry their own scalar and vector.
void kxdcpg_AddLattice(KxDisplayCutPlane& item, std::vector<float>& nodeScalars,
                       std::vector<KxVector>& nodeVectors)
{
  const int n = 5;
  auto scalar = [](int i, int j) { return float(((j * n + i) * 7) % 11) * 0.37f - 1.0f; };
  auto vector = [](int i, int j) {
    const int k = j * n + i;
    return KxVector(float(k % 3) + 0.1f, -0.3f * float(k % 4), 1.0f / float(k + 1));
  };
  for (int k = 0; k < n * n; k++) {
    nodeScalars.push_back(scalar(k % n, k / n));
    nodeVectors.push_back(vector(k % n, k / n));
  }
  KxPart* part = cutplanetest::MakeLatticePart(n, scalar, vector);
  ASSERT_NE(nullptr, part);
  ASSERT_GE(item.AddPart(part), 0);
}

bool kxdcpg_SameBits(float a, float b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Every sampled point holds the inverse-square-distance mean of its polygon's corners,
// worked one point at a time in double as written here, bit for bit (the grid samples
// points in pairs), and within rounding of the plain 1/d2 weights; a point on a node
// holds that node's values. Points on shared edges may belong to either polygon and are
// not compared.
TEST(KxDisplayCutPlaneGrid, SampledValuesAreTheCornersInverseSquareMeanBitForBit)
{
  for (float offset : {0.0f, 0.5f}) {
    SCOPED_TRACE(offset);
    KxDisplayCutPlane item;
    item.SetDefinition(KxCutPlane());
    std::vector<float> nodeScalars;
    std::vector<KxVector> nodeVectors;
    kxdcpg_AddLattice(item, nodeScalars, nodeVectors);
    // Spacing 1/64: many points, every grid line on a node exactly.
    ASSERT_TRUE(
        item.ComputeGrid(0.015625f, false, offset, offset, 0, KxBoundingBox(0, 0, -1, 4, 4, 1)));
    const KxCutPlaneGrid& grid = *item.GetGrid();
    ASSERT_NE(nullptr, grid.GetScalars());
    ASSERT_NE(nullptr, grid.GetVectors());
    int onNodes = 0, inside = 0;
    for (int k = 0; k < grid.GetNumPoints(); k++) {
      if (!grid.GetFlags()[k]) continue;
      const KxVector& p = grid[k];
      const bool xWhole = p.x == std::floor(p.x), yWhole = p.y == std::floor(p.y);
      if (xWhole != yWhole) continue;
      float scalar;
      KxVector vector;
      if (xWhole) {
        const int node = int(p.y) * 5 + int(p.x);
        scalar = nodeScalars[size_t(node)];
        vector = nodeVectors[size_t(node)];
        onNodes++;
      } else {
        const int a = int(p.y) * 5 + int(p.x);
        const int corners[4] = {a, a + 1, a + 6, a + 5};
        auto squared = [](double d) { return d * d; };
        double d2[4];
        for (int k = 0; k < 4; k++)
          d2[k] = squared(double(corners[k] % 5) - p.x) + squared(double(corners[k] / 5) - p.y) +
                  squared(0.0 - p.z);
        // The weights 1/d2 times the product of all four.
        const double w[4] = {d2[3] * d2[2] * d2[1], d2[0] * (d2[3] * d2[2]), d2[0] * d2[1] * d2[3],
                             d2[0] * d2[1] * d2[2]};
        double ws = 0, s = 0, vx = 0, vy = 0, vz = 0;
        for (int k = 0; k < 4; k++) {
          const KxVector& v = nodeVectors[size_t(corners[k])];
          ws += w[k];
          s += w[k] * nodeScalars[size_t(corners[k])], vx += w[k] * v.x, vy += w[k] * v.y,
              vz += w[k] * v.z;
        }
        const double r = 1.0 / ws;
        scalar = float(s * r);
        vector = KxVector(float(vx * r), float(vy * r), float(vz * r));
        double plainWs = 0, plainS = 0;
        for (int k = 0; k < 4; k++) {
          plainWs += 1.0 / d2[k];
          plainS += nodeScalars[size_t(corners[k])] / d2[k];
        }
        EXPECT_NEAR(plainS / plainWs, scalar, 1e-5);
        inside++;
      }
      const KxVector& got = (*grid.GetVectors())[k];
      ASSERT_TRUE(kxdcpg_SameBits((*grid.GetScalars())[k], scalar)) << p.x << ", " << p.y;
      ASSERT_TRUE(kxdcpg_SameBits(got.x, vector.x) && kxdcpg_SameBits(got.y, vector.y) &&
                  kxdcpg_SameBits(got.z, vector.z))
          << p.x << ", " << p.y;
    }
    EXPECT_GT(inside, 50000);
    if (offset == 0.0f) EXPECT_GE(onNodes, 9);  // the slice's inner nodes at least
  }
}

// Polygons of three, five and six corners (below and above the four corners whose weights
// go by products), apart from each other, every node with a value of its own: each point
// inside holds the mean by the plain weights 1/d2 of its polygon's corners.
TEST(KxDisplayCutPlaneGrid, PolygonsOfEveryCornerCountHoldTheInverseSquareMean)
{
  const std::vector<std::vector<KxVector>> shapes = {
      {{0.2f, 0.3f, 0}, {2.9f, 0.1f, 0}, {1.4f, 2.8f, 0}},
      {{4.1f, 0.2f, 0}, {6.8f, 0.4f, 0}, {7.7f, 1.9f, 0}, {5.9f, 2.9f, 0}, {3.8f, 1.7f, 0}},
      {{1.1f, 4.0f, 0},
       {2.9f, 4.1f, 0},
       {3.8f, 5.6f, 0},
       {2.8f, 7.1f, 0},
       {1.0f, 6.9f, 0},
       {0.3f, 5.5f, 0}}};
  auto value = [](size_t, int node) { return float((node * 5) % 7) - 2.5f; };
  KxDisplayCutPlane item;
  item.SetDefinition(KxCutPlane());
  kxdcpg_AddPolygons(item, shapes, value);
  ASSERT_TRUE(item.ComputeGrid(0.05f, false, 0.5f, 0.5f, 0, KxBoundingBox(0, 0, -1, 8, 8, 1)));
  const KxCutPlaneGrid& grid = *item.GetGrid();
  const KxVector up(0, 0, 1);
  int counted[3] = {0, 0, 0};
  for (int k = 0; k < grid.GetNumPoints(); k++) {
    if (!grid.GetFlags()[k]) continue;
    const KxVector& p = grid[k];
    int first = 0;
    bool found = false;
    for (size_t s = 0; s < shapes.size() && !found; s++) {
      std::vector<float> outline;
      for (const KxVector& c : shapes[s]) outline.insert(outline.end(), {c.x, c.y, 0});
      if (KxIsPointInPolygon(up, outline.data(), int(shapes[s].size()), p)) {
        double ws = 0, sum = 0;
        for (size_t c = 0; c < shapes[s].size(); c++) {
          const KxVector& q = shapes[s][c];
          const double d2 =
              (double(q.x) - p.x) * (double(q.x) - p.x) + (double(q.y) - p.y) * (double(q.y) - p.y);
          ws += 1.0 / d2;
          sum += value(s, first + int(c)) / d2;
        }
        EXPECT_NEAR(sum / ws, (*grid.GetScalars())[k], 1e-5) << s << ": " << p.x << ", " << p.y;
        EXPECT_NEAR(sum / ws, (*grid.GetVectors())[k].x, 1e-5) << s;
        counted[s]++;
        found = true;
      }
      first += int(shapes[s].size());
    }
    EXPECT_TRUE(found) << p.x << ", " << p.y;
  }
  for (int n : counted) EXPECT_GT(n, 500);
}

// Outlines far beyond the grid on every side, or wholly at infinity, reach no grid point
// (their bounding rectangles used to convert to int out of range).
TEST(KxDisplayCutPlaneGrid, OutlinesFarBeyondTheGridSetNothing)
{
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::vector<KxVector>> shapes = {
      {{1e30f, 1e30f, 0}, {2e30f, 1e30f, 0}, {2e30f, 2e30f, 0}},
      {{-2e30f, -2e30f, 0}, {-1e30f, -2e30f, 0}, {-1e30f, -1e30f, 0}},
      {{inf, inf, 0}, {inf, inf, 0}, {inf, inf, 0}},
      {{-inf, 2, 0}, {-inf, 3, 0}, {-inf, 4, 0}}};
  KxDisplayCutPlane item;
  item.SetDefinition(KxCutPlane());
  kxdcpg_AddPolygons(item, shapes);
  ASSERT_TRUE(item.ComputeGrid(1, false, 0.5f, 0.5f, 0, KxBoundingBox(0, 0, -1, 10, 10, 1)));
  const KxCutPlaneGrid& grid = *item.GetGrid();
  for (int k = 0; k < grid.GetNumPoints(); k++) EXPECT_EQ(0, grid.GetFlags()[k]) << k;
}
