// The surface traverser on small quadrilateral meshes built here: a flat grid and a strip
// bent upright along a fold. Walks against hand-computed paths (points, crossed edges,
// length), the edge-or-crossing decision and the snap to nodes, its errors, and the
// interpolation stencils of recorded points checked against hand weights and against a
// linear field, which they must reproduce exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDisplayNodes.h"
#include "KxIFSTraverser.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "pyxantapi/display/SurfaceMeshTestSupport.h"

namespace {

using surfmesh::TravMakeBentStrip;
using surfmesh::TravMakeGrid;
using surfmesh::TravQuadPart;

// Steps until the walk stops; its last result.
int TravWalk(KxIFSTraverser& t, int maxSteps = 1000)
{
  int result = KX_TRAVERSE_MOVED;
  for (int i = 0; i < maxSteps && result == KX_TRAVERSE_MOVED; i++) result = t.TraverseStep();
  return result;
}

std::string TravMessage(const KxIFSTraverser& t)
{
  std::string out;
  if (const KxError* e = t.GetErrorRecord())
    for (const char16_t* c = ~e->GetMessage(); *c; c++) out += char(*c);
  return out;
}

// A linear field over the nodes' own coordinates.
float TravField(const KxVector& p)
{
  return p.x + 2.0f * p.y + 0.5f * p.z + 1.0f;
}

// The weighted sum of the field at the stencil's node items from `first` on.
float TravInterpolate(const TravQuadPart& m, const KxFEMQueryItemArray& items,
                      const KxFloatArray& weights, int first = 0)
{
  float value = 0.0f;
  for (int i = first; i < items.GetSize(); i++)
    value += weights[i] * TravField(m.Node(items[i].GetItem().first));
  return value;
}

struct TravExpectedPoint {
  KxVector position;
  int node, edgeA, edgeB;
  std::vector<int> polygons;
};

void TravExpectPoints(const KxIFSTraverser& t, const std::vector<TravExpectedPoint>& expected)
{
  const KxSurfacePathPoints& points = t.GetPoints();
  ASSERT_EQ(int(expected.size()), points.GetNumPoints());
  for (int k = 0; k < points.GetNumPoints(); k++) {
    const TravExpectedPoint& e = expected[k];
    const KxVector& p = points.GetPoints()[k];
    EXPECT_NEAR(e.position.x, p.x, 1e-5f) << k;
    EXPECT_NEAR(e.position.y, p.y, 1e-5f) << k;
    EXPECT_NEAR(e.position.z, p.z, 1e-5f) << k;
    EXPECT_EQ(e.node, points.GetNodes()[k]) << k;
    EXPECT_EQ(e.edgeA, points.GetEdgeNodes()[2 * k]) << k;
    EXPECT_EQ(e.edgeB, points.GetEdgeNodes()[2 * k + 1]) << k;
    std::vector<int> polygons;
    for (int i = 0; i < points.GetNeighbourCounts()[k]; i++)
      polygons.push_back(points.GetPolygons()[points.GetFirstNeighbours()[k] + i]);
    EXPECT_EQ(e.polygons, polygons) << k;
    EXPECT_EQ(e.node >= 0, t.IsOnNode(k)) << k;
    EXPECT_EQ(e.edgeA >= 0, t.IsOnEdge(k)) << k;
  }
}

// 3 x 2 grid, node 0 at (0, 0) to node 7 at (3, 1): through the vertical edges x = 1 and
// x = 2 at y = 1/3 and 2/3, the last crossing snapping onto the target node.
TEST(KxIFSTraverserWalk, FlatGridCrossesPolygonsFromNodeToNode)
{
  TravQuadPart grid = TravMakeGrid(3, 2);
  KxIFSTraverser t(grid.part.get(), 0, -1, grid.Node(0), grid.Node(7), false);
  EXPECT_TRUE(t.IsOnNode());
  EXPECT_EQ(KX_TRAVERSE_REACHED, TravWalk(t));
  EXPECT_FALSE(t.HasError());
  TravExpectPoints(t, {{KxVector(0, 0, 0), 0, -1, -1, {0}},
                       {KxVector(1, 1.0f / 3, 0), -1, 1, 5, {0, 1}},
                       {KxVector(2, 2.0f / 3, 0), -1, 2, 6, {1, 2}},
                       {KxVector(3, 1, 0), 7, -1, -1, {2, 5}}});
  EXPECT_NEAR(std::sqrt(10.0f), t.GetPoints().GetLength(), 1e-5f);

  // A grid line toward the target: one aligned move per node, each recorded on it.
  KxIFSTraverser line(grid.part.get(), 4, -1, grid.Node(4), grid.Node(7), false);
  EXPECT_EQ(KX_TRAVERSE_REACHED, TravWalk(line));
  TravExpectPoints(line, {{KxVector(0, 1, 0), 4, -1, -1, {0, 3}},
                          {KxVector(1, 1, 0), 5, -1, -1, {0, 1, 3, 4}},
                          {KxVector(2, 1, 0), 6, -1, -1, {1, 2, 4, 5}},
                          {KxVector(3, 1, 0), 7, -1, -1, {2, 5}}});

  // A start on the target records one point and is done.
  KxIFSTraverser here(grid.part.get(), 5, -1, grid.Node(5), grid.Node(5), false);
  EXPECT_EQ(KX_TRAVERSE_REACHED, here.TraverseStep());
  EXPECT_EQ(1, here.GetPoints().GetNumPoints());
}

// Over the fold: a straight line in the flat part toward the point below the target, then
// straight up the upright part; the target lies on the strip's top border.
TEST(KxIFSTraverserWalk, BentStripFollowsTheSurfaceOverTheFold)
{
  TravQuadPart strip = TravMakeBentStrip();
  const KxVector target(2, 2.5f, 2);
  KxIFSTraverser t(strip.part.get(), 0, -1, strip.Node(0), target, false);
  EXPECT_EQ(KX_TRAVERSE_REACHED, TravWalk(t));
  // Flat quads are 4 j + c (c = 0, 1), upright ones 4 j + 2 and 4 j + 3.
  TravExpectPoints(t, {{KxVector(0, 0, 0), 0, -1, -1, {0}},
                       {KxVector(0.8f, 1, 0), -1, 6, 5, {0, 4}},
                       {KxVector(1, 1.25f, 0), -1, 6, 11, {4, 5}},
                       {KxVector(1.6f, 2, 0), -1, 12, 11, {5, 9}},
                       {KxVector(2, 2.5f, 0), -1, 12, 17, {9, 10}},
                       {KxVector(2, 2.5f, 1), -1, 13, 18, {10, 11}},
                       {KxVector(2, 2.5f, 2), -1, 14, 19, {11}}});
  EXPECT_NEAR(std::sqrt(10.25f) + 2.0f, t.GetPoints().GetLength(), 1e-5f);

  // Every edge point reproduces the linear field exactly.
  for (int k = 1; k < t.GetPoints().GetNumPoints(); k++) {
    KxFEMQueryItemArray items;
    KxFloatArray weights;
    ASSERT_EQ(2, t.AddPointEdgeStencil(k, items, weights)) << k;
    EXPECT_NEAR(TravField(t.GetPoints().GetPoints()[k]), TravInterpolate(strip, items, weights),
                1e-5f)
        << k;
  }
}

// The part's own matrix: the walk runs in the displayed place, and the stencils weigh the
// recorded (displayed) points against the displayed nodes.
TEST(KxIFSTraverserWalk, TransformedPartIsWalkedWhereItIsShown)
{
  TravQuadPart grid = TravMakeGrid(3, 2);
  KxMatrix4 move;
  move.SetIdentity();
  move.Translate(10, 5, 0);
  grid.part->SetTransformationMatrix(&move);
  const KxVector offset(10, 5, 0);
  KxIFSTraverser t(grid.part.get(), 0, -1, grid.Node(0) + offset, grid.Node(7) + offset, false);
  EXPECT_EQ(KX_TRAVERSE_REACHED, TravWalk(t));
  TravExpectPoints(t, {{KxVector(10, 5, 0), 0, -1, -1, {0}},
                       {KxVector(11, 5 + 1.0f / 3, 0), -1, 1, 5, {0, 1}},
                       {KxVector(12, 5 + 2.0f / 3, 0), -1, 2, 6, {1, 2}},
                       {KxVector(13, 6, 0), 7, -1, -1, {2, 5}}});
  KxFEMQueryItemArray items;
  KxFloatArray weights;
  ASSERT_EQ(2, t.AddPointEdgeStencil(1, items, weights));
  EXPECT_NEAR(2.0f / 3, weights[0], 1e-5f);
  EXPECT_NEAR(1.0f / 3, weights[1], 1e-5f);
  KxVector shown;
  EXPECT_EQ(&shown, &t.TransformPoint(KxVector(1, 2, 3), shown));
  EXPECT_EQ(KxVector(11, 7, 3), shown);
}

// From node 5 at (1, 1) toward a target 0.4 away at an angle to the edge to node 6: within
// 3.5 degrees the edge is taken, beyond it the walk crosses the polygon to x = 2.
TEST(KxIFSTraverserWalk, EdgeWithinThreeAndAHalfDegreesIsFollowed)
{
  TravQuadPart grid = TravMakeGrid(3, 2);
  const struct {
    float degrees;
    bool followsEdge;
  } cases[] = {{0.0f, true}, {3.0f, true}, {4.0f, false}, {-4.0f, false}};
  for (const auto& c : cases) {
    const float a = c.degrees * 3.14159265f / 180.0f;
    const KxVector target(1 + 0.4f * std::cos(a), 1 + 0.4f * std::sin(a), 0);
    KxIFSTraverser t(grid.part.get(), 5, -1, grid.Node(5), target, false);
    ASSERT_EQ(KX_TRAVERSE_MOVED, t.TraverseStep()) << c.degrees;
    EXPECT_EQ(c.followsEdge, t.IsOnNode()) << c.degrees;
    EXPECT_NEAR(2.0f, t.GetPosition().x, 1e-5f) << c.degrees;
    const float y = c.followsEdge ? 1.0f : 1.0f + std::tan(a);
    EXPECT_NEAR(y, t.GetPosition().y, 1e-5f) << c.degrees;
  }
}

// From the middle of quad 3 toward a point past x = 1: a crossing within 2 % of the
// edge's length from node 5 snaps onto it, at 3 % it stays on the edge (5, 9).
TEST(KxIFSTraverserWalk, CrossingNearANodeSnapsOntoIt)
{
  TravQuadPart grid = TravMakeGrid(3, 2);
  const struct {
    float share;
    bool snaps;
  } cases[] = {{0.015f, true}, {0.03f, false}};
  for (const auto& c : cases) {
    const KxVector start(0.5f, 1.5f, 0);
    const KxVector target(1.5f, 1.5f - 2.0f * (0.5f - c.share), 0);
    KxIFSTraverser t(grid.part.get(), 4, 3, start, target, false);
    ASSERT_EQ(KX_TRAVERSE_MOVED, t.TraverseStep()) << c.share;
    EXPECT_EQ(c.snaps, t.IsOnNode()) << c.share;
    EXPECT_EQ(5, t.GetCurrentNode()) << c.share;
    EXPECT_NEAR(c.snaps ? 1.0f : 1.0f + c.share, t.GetPosition().y, 1e-5f) << c.share;
    // The next step leaves from the node or the edge and records it as such.
    ASSERT_EQ(KX_TRAVERSE_MOVED, t.TraverseStep()) << c.share;
    EXPECT_EQ(c.snaps, t.IsOnNode(1)) << c.share;
    EXPECT_EQ(!c.snaps, t.IsOnEdge(1)) << c.share;
    if (!c.snaps) {
      EXPECT_EQ(5, t.GetPoints().GetEdgeNodes()[2]);
      EXPECT_EQ(9, t.GetPoints().GetEdgeNodes()[3]);
    }
    // The start inside the polygon lists that polygon alone.
    EXPECT_EQ(1, t.GetPoints().GetNeighbourCounts()[0]);
    EXPECT_EQ(3, t.GetPoints().GetPolygons()[0]);
  }
}

TEST(KxIFSTraverserErrors, EachStopIsRecordedWithItsText)
{
  TravQuadPart grid = TravMakeGrid(3, 2);

  // A node no polygon uses.
  KxIFSTraverser lost(grid.part.get(), 99, -1, KxVector(5, 5, 0), grid.Node(0), false);
  EXPECT_EQ(KX_TRAVERSE_FAILED, lost.TraverseStep());
  EXPECT_EQ(KX_ERR_TRAVERSE_NO_ADJACENT, lost.GetErrorCode());
  EXPECT_EQ("No adjacent entities found for node 99 in part 42 found.", TravMessage(lost));

  // Off the mesh from its corner: nowhere to go; the point is still recorded.
  KxIFSTraverser out(grid.part.get(), 0, -1, grid.Node(0), KxVector(-1, -1, 0), false);
  EXPECT_EQ(KX_TRAVERSE_FAILED, out.TraverseStep());
  EXPECT_EQ(KX_ERR_TRAVERSE_NO_EXIT, out.GetErrorCode());
  EXPECT_EQ("No edge or node found for traversal near node 0 in part 42.", TravMessage(out));
  EXPECT_EQ(1, out.GetPoints().GetNumPoints());

  // Back and forth between nodes 0 and 1: the fifth return is a cycle, and trimming
  // leaves the point before it.
  KxIFSTraverser cycle(grid.part.get(), 0, -1, grid.Node(0), grid.Node(1), false);
  int result = KX_TRAVERSE_MOVED, steps = 0;
  while (result == KX_TRAVERSE_MOVED && steps < 100) {
    cycle.SetTarget(grid.Node(steps % 2 == 0 ? 1 : 0));
    result = cycle.TraverseStep();
    steps++;
  }
  EXPECT_EQ(KX_TRAVERSE_FAILED, result);
  EXPECT_EQ(6, steps);
  EXPECT_EQ(KX_ERR_TRAVERSE_CYCLE, cycle.GetErrorCode());
  EXPECT_EQ("Detected traversal cycle at node 1 in part 42 (.", TravMessage(cycle));
  EXPECT_EQ(6, cycle.GetPoints().GetNumPoints());
  cycle.TrimAfterError();
  EXPECT_EQ(1, cycle.GetPoints().GetNumPoints());
  EXPECT_EQ(0, cycle.GetPoints().GetNodes()[0]);
}

// A target that keeps moving round a square of four nodes never returns straight back, so
// the cycle check cannot see it; the walk still ends, after a number of moves bounded by
// the mesh.
TEST(KxIFSTraverserErrors, WalkCirclingOverFourNodesEnds)
{
  TravQuadPart grid = TravMakeGrid(3, 2);
  const int round[4] = {1, 5, 4, 0};
  KxIFSTraverser t(grid.part.get(), 0, -1, grid.Node(0), grid.Node(1), false);
  int result = KX_TRAVERSE_MOVED, steps = 0;
  while (result == KX_TRAVERSE_MOVED && steps < 100000) {
    t.SetTarget(grid.Node(round[steps % 4]));
    result = t.TraverseStep();
    steps++;
  }
  EXPECT_EQ(KX_TRAVERSE_FAILED, result);
  EXPECT_LE(steps, 4 * 24 + 17);
  EXPECT_EQ(KX_ERR_TRAVERSE_STALLED, t.GetErrorCode());
  EXPECT_EQ(0, t.GetCycleCount());
}

class KxIFSTraverserStencilFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_grid = TravMakeGrid(3, 2);
    // Inside quad 0, then along y = 1/4 over the edges x = 1, 2 to the border x = 3.
    m_walk.reset(new KxIFSTraverser(m_grid.part.get(), 0, 0, KxVector(0.5f, 0.25f, 0),
                                    KxVector(3, 0.25f, 0), false));
    ASSERT_EQ(KX_TRAVERSE_REACHED, TravWalk(*m_walk));
    ASSERT_EQ(4, m_walk->GetPoints().GetNumPoints());
    ASSERT_TRUE(m_walk->IsOnEdge(1));
    // Along y = 1 over nodes 4, 5, 6.
    m_line.reset(
        new KxIFSTraverser(m_grid.part.get(), 4, -1, m_grid.Node(4), m_grid.Node(6), false));
    ASSERT_EQ(KX_TRAVERSE_REACHED, TravWalk(*m_line));
    ASSERT_EQ(3, m_line->GetPoints().GetNumPoints());
  }

  TravQuadPart m_grid;
  std::unique_ptr<KxIFSTraverser> m_walk, m_line;
  KxFEMQueryItemArray m_items;
  KxFloatArray m_weights;
};

TEST_F(KxIFSTraverserStencilFixture, NodeEdgeAndPolygonStencilsReproduceALinearField)
{
  // Inside the unit quad 0 at (0.5, 0.25): the bilinear weights, node by node.
  ASSERT_EQ(4, m_walk->AddPointPolygonStencil(0, m_items, m_weights));
  const float inside[4] = {0.375f, 0.375f, 0.125f, 0.125f};  // nodes 0, 1, 5, 4
  for (int i = 0; i < 4; i++) EXPECT_NEAR(inside[i], m_weights[i], 1e-5f) << i;

  // On the edge (1, 5) at y = 1/4: linear along it.
  const int edge = m_weights.GetCount();
  ASSERT_EQ(2, m_walk->AddPointEdgeStencil(1, m_items, m_weights));
  EXPECT_EQ(1, m_items[edge].GetItem().first);
  EXPECT_NEAR(0.75f, m_weights[edge], 1e-5f);
  EXPECT_NEAR(0.25f, m_weights[edge + 1], 1e-5f);

  // Every point of the walk, by its kind, gives the field's exact value.
  const KxIFSTraverser& t = *m_walk;
  for (int k = 0; k < t.GetPoints().GetNumPoints(); k++) {
    KxFEMQueryItemArray items;
    KxFloatArray weights;
    if (t.IsOnNode(k))
      ASSERT_EQ(1, t.AddPointNodeStencil(k, items, weights)) << k;
    else if (t.IsOnEdge(k))
      ASSERT_EQ(2, t.AddPointEdgeStencil(k, items, weights)) << k;
    else
      ASSERT_EQ(4, t.AddPointPolygonStencil(k, items, weights)) << k;
    float sum = 0.0f;
    for (int i = 0; i < weights.GetCount(); i++) sum += weights[i];
    EXPECT_NEAR(1.0f, sum, 1e-5f) << k;
    EXPECT_NEAR(TravField(t.GetPoints().GetPoints()[k]), TravInterpolate(m_grid, items, weights),
                1e-5f)
        << k;
    for (int i = 0; i < items.GetSize(); i++) EXPECT_EQ(KxIntPair(-1, 42), items[i].GetPart());
  }

  // A stencil that does not fit the point, or a point outside the record, appends nothing.
  const int before = m_items.GetSize();
  EXPECT_EQ(0, m_walk->AddPointNodeStencil(1, m_items, m_weights));
  EXPECT_EQ(0, m_walk->AddPointEdgeStencil(0, m_items, m_weights));
  EXPECT_EQ(0, m_walk->AddPointPolygonStencil(99, m_items, m_weights));
  EXPECT_EQ(0, m_walk->AddPointElementStencil(-1, m_items, m_weights));
  EXPECT_EQ(before, m_items.GetSize());
  EXPECT_EQ(before, m_weights.GetCount());
}

TEST_F(KxIFSTraverserStencilFixture, ElementAndElementNodeStencilsOverTheRecordedElements)
{
  // Node 5 lies in quads 0, 1, 3, 4 at their local positions 2, 3, 1, 0.
  ASSERT_EQ(4, m_line->AddPointElementNodeStencil(1, m_items, m_weights));
  const int local[4][2] = {{0, 2}, {1, 3}, {3, 1}, {4, 0}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(local[i][0], m_items[i].GetItem().first) << i;
    EXPECT_EQ(local[i][1], int(m_items[i].GetSubIndex())) << i;
    EXPECT_FLOAT_EQ(0.25f, m_weights[i]) << i;
  }

  // The edge point (1, 5) at y = 1/4 between elements 0 and 1: node 1 shares 3/4, node 5
  // 1/4, each split over the two elements.
  m_items.RemoveAt(0, m_items.GetSize());
  m_weights.Remove(0);
  ASSERT_EQ(4, m_walk->AddPointEdgeElementNodeStencil(1, m_items, m_weights));
  const struct {
    int element, local;
    float weight;
  } edge[4] = {{0, 1, 0.375f}, {1, 0, 0.375f}, {0, 2, 0.125f}, {1, 3, 0.125f}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(edge[i].element, m_items[i].GetItem().first) << i;
    EXPECT_EQ(edge[i].local, int(m_items[i].GetSubIndex())) << i;
    EXPECT_NEAR(edge[i].weight, m_weights[i], 1e-5f) << i;
  }

  // Inside quad 0: its element at each of its nodes with the polygon weights.
  m_items.RemoveAt(0, m_items.GetSize());
  m_weights.Remove(0);
  ASSERT_EQ(4, m_walk->AddPointPolygonElementNodeStencil(0, m_items, m_weights));
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(0, m_items[i].GetItem().first) << i;
    EXPECT_EQ(i, int(m_items[i].GetSubIndex())) << i;
  }
  EXPECT_NEAR(0.375f, m_weights[0], 1e-5f);

  // Per element: the edge point's two elements share it equally.
  m_items.RemoveAt(0, m_items.GetSize());
  m_weights.Remove(0);
  ASSERT_EQ(2, m_walk->AddPointElementStencil(1, m_items, m_weights));
  EXPECT_EQ(0, m_items[0].GetItem().first);
  EXPECT_EQ(1, m_items[1].GetItem().first);
  EXPECT_FLOAT_EQ(0.5f, m_weights[0]);
  EXPECT_FLOAT_EQ(0.5f, m_weights[1]);
}

TEST(KxIFSTraverserStencils, RepeatedElementsCountOnce)
{
  // A 2 x 2 grid whose four quads belong to elements (0, 0, 1, 1): the centre node lists
  // elements 0, 0, 1, 1 and gets two element entries of one half each.
  TravQuadPart grid = TravMakeGrid(2, 2, {0, 0, 1, 1});
  KxIFSTraverser t(grid.part.get(), 4, -1, grid.Node(4), grid.Node(4), false);
  ASSERT_EQ(KX_TRAVERSE_REACHED, t.TraverseStep());
  ASSERT_EQ(4, t.GetPoints().GetNeighbourCounts()[0]);
  KxFEMQueryItemArray items;
  KxFloatArray weights;
  ASSERT_EQ(2, t.AddPointElementStencil(0, items, weights));
  EXPECT_EQ(0, items[0].GetItem().first);
  EXPECT_EQ(1, items[1].GetItem().first);
  EXPECT_FLOAT_EQ(0.5f, weights[0]);
  EXPECT_FLOAT_EQ(0.5f, weights[1]);
}

}  // namespace
