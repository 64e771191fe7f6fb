// Generated shape meshes: node and polygon counts, placement, closed surfaces and
// outward orientation.
#include <gtest/gtest.h>

#include <cmath>

#include "KxArray.h"
#include "KxIFS.h"
#include "KxMatrix4.h"
#include "KxNodes.h"
#include "KxPrimitiveShapeMeshes.h"
#include "KxVector.h"

namespace {

// Owns the node set and face set that one generator call fills. The helpers go from polygon number
// to node indices in ifs and from there to positions in nodes, so both must come from the same
// call. Each shape under test gets its own instance, so counts and indices are not mixed between
// shapes.
struct ShapeMesh {
  KxRefPtr<KxNodes> nodes{new KxNodes};
  KxRefPtr<KxIFS> ifs{new KxIFS};
  // Dereferences the coordinate array unchecked, so a generator must have filled the nodes first;
  // NumNodes alone copes with a missing array, returning 0.
  const KxVector& P(int i) const { return (*nodes->GetCoordinates())[i]; }
  int NumNodes() const { return nodes->GetCoordinates() ? nodes->GetCoordinates()->GetCount() : 0; }
  // Cross product of the two edges leaving the first corner. It is not scaled to unit length, so
  // callers use only its sign along some direction. It reads three corners, so it cannot be used
  // on the two-node segments of circles and lines, and for a quad the fourth corner has no say.
  KxVector PolygonNormal(int i) const
  {
    const int* p = ifs->GetPolygonNodes(i);
    return (P(p[1]) - P(p[0])).Cross(P(p[2]) - P(p[0]));
  }
  // Mean of the corner positions; the division needs a polygon with at least one node.
  KxVector PolygonCentre(int i) const
  {
    const int* p = ifs->GetPolygonNodes(i);
    const int n = ifs->GetPolygonNodeCount(i);
    KxVector s(0, 0, 0);
    for (int k = 0; k < n; k++) s = s + P(p[k]);
    return s * (1.0f / float(n));
  }
  // Every polygon's normal points away from the given interior point.
  void ExpectOutwardFrom(const KxVector& inside) const
  {
    // The comparison is strict, so a polygon collapsed to zero area has a zero normal and fails as
    // well.
    for (int i = 0; i < ifs->GetNumPolygons(); i++)
      EXPECT_GT(PolygonNormal(i).Dot(PolygonCentre(i) - inside), 0.0f) << "polygon " << i;
  }
};

// Tubes and cones keep their caps' nodes apart from the side's, so closure is checked
// on positions: every edge is met once the other way round by another polygon.
void ExpectPositionsClosed(const ShapeMesh& m)
{
  // Looks up the position behind a node index, so two nodes at the same place count as one corner.
  auto key = [&](int node) { return m.P(node); };
  for (int i = 0; i < m.ifs->GetNumPolygons(); i++) {
    const int* p = m.ifs->GetPolygonNodes(i);
    const int n = m.ifs->GetPolygonNodeCount(i);
    for (int k = 0; k < n; k++) {
      // The modulo joins the last corner back to the first: in a quad, k = 3 gives the edge from
      // corner 3 to corner 0.
      const KxVector a = key(p[k]), b = key(p[(k + 1) % n]);
      if ((a - b).Length() < 1e-6f) continue;  // collapsed edge at a single apex
      // Counts edges running from b to a over all polygons. 0 means a gap or a neighbour wound the
      // same way, and 2 or more means surfaces lying on each other.
      int reverse = 0;
      for (int o = 0; o < m.ifs->GetNumPolygons(); o++) {
        const int* q = m.ifs->GetPolygonNodes(o);
        const int cnt = m.ifs->GetPolygonNodeCount(o);
        for (int l = 0; l < cnt; l++)
          reverse +=
              (key(q[l]) - b).Length() < 1e-5f && (key(q[(l + 1) % cnt]) - a).Length() < 1e-5f;
      }
      EXPECT_EQ(1, reverse) << "polygon " << i << " edge " << k;
    }
  }
}

TEST(KxPrimitiveShapeMeshesTest, CircleStartsOnPlusYAndRunsCounterClockwise)
{
  ShapeMesh m;
  ASSERT_TRUE(KxCreateCircle(KxVector(1, 2, 3), 2.0f, 4, nullptr, *m.nodes));
  ASSERT_EQ(4, m.NumNodes());
  EXPECT_EQ(0, m.ifs->GetNumPolygons());  // no face set: nodes only
  // Four nodes step by 90 degrees: from centre (1, 2, 3) with radius 2 the first is at y = 2 + 2 =
  // 4, the next at x = 1 - 2 = -1.
  const KxVector expected[4] = {{1, 4, 3}, {-1, 2, 3}, {1, 0, 3}, {3, 2, 3}};
  for (int i = 0; i < 4; i++) EXPECT_LT((m.P(i) - expected[i]).Length(), 1e-5f) << i;

  ShapeMesh s;
  ASSERT_TRUE(KxCreateCircle(KxVector(0, 0, 0), 1.0f, 5, s.ifs.get(), *s.nodes));
  ASSERT_EQ(5, s.ifs->GetNumPolygons());
  EXPECT_EQ(2, s.ifs->GetConstNumPolygonNodes());
  // The last of the five segments runs from node 4 back to node 0, closing the circle without a
  // repeated node.
  EXPECT_EQ(4, s.ifs->GetPolygonNodes(4)[0]);
  EXPECT_EQ(0, s.ifs->GetPolygonNodes(4)[1]);
}

TEST(KxPrimitiveShapeMeshesTest, DiscFacesUpOrDown)
{
  // Both directions must give the same counts and layout; only the winding, and with it the sign
  // of the normal's z, may differ.
  for (bool down : {false, true}) {
    ShapeMesh m;
    ASSERT_TRUE(KxCreateDisc(0.5f, 8, down, m.ifs.get(), *m.nodes));
    // One centre node plus 8 rim nodes. The centre is node 0 and starts each triangle.
    EXPECT_EQ(9, m.NumNodes());
    ASSERT_EQ(8, m.ifs->GetNumPolygons());
    EXPECT_EQ(3, m.ifs->GetConstNumPolygonNodes());
    for (int i = 0; i < 8; i++) {
      EXPECT_EQ(0, m.ifs->GetPolygonNodes(i)[0]);
      EXPECT_GT(m.PolygonNormal(i).z * (down ? -1.0f : 1.0f), 0.0f) << down << " " << i;
    }
    // The rim begins at node 1. The disc is centred on the origin, so a node's length is its
    // radius.
    for (int j = 1; j <= 8; j++) EXPECT_NEAR(0.5f, m.P(j).Length(), 1e-6f);
  }
}

TEST(KxPrimitiveShapeMeshesTest, TubeBetweenWithCaps)
{
  ShapeMesh m;
  ASSERT_TRUE(KxCreateTubeBetween(KxVector(0, -1, 0), KxVector(0, 1, 0), 0.5f, 0.5f, 10, true, true,
                                  true, *m.ifs, *m.nodes, 1));
  // The side has 2 rings of 10 nodes, and each cap adds its own centre and 10 rim nodes: 20 + 2 *
  // 11 = 42. The polygons are 10 side quads and 2 * 10 cap triangles.
  EXPECT_EQ(42, m.NumNodes());
  ASSERT_EQ(30, m.ifs->GetNumPolygons());
  int quads = 0, triangles = 0;
  for (int i = 0; i < 30; i++) {
    quads += m.ifs->GetPolygonNodeCount(i) == 4;
    triangles += m.ifs->GetPolygonNodeCount(i) == 3;
  }
  EXPECT_EQ(10, quads);
  EXPECT_EQ(20, triangles);
  // Nodes 0 to 9 are the ring at the start point and 10 to 19 the ring at the end point. The axis
  // runs along y, so the radius is measured in x and z.
  for (int j = 0; j < 10; j++) {
    EXPECT_NEAR(-1.0f, m.P(j).y, 1e-6f) << j;
    EXPECT_NEAR(1.0f, m.P(10 + j).y, 1e-6f) << j;
    EXPECT_NEAR(0.5f, std::hypot(m.P(j).x, m.P(j).z), 1e-5f) << j;
  }
  m.ExpectOutwardFrom(KxVector(0, 0, 0));
  ExpectPositionsClosed(m);
}

TEST(KxPrimitiveShapeMeshesTest, FrustumRingsInwardAndOffsetEnd)
{
  ShapeMesh m;
  ASSERT_TRUE(
      KxCreateTube(1.0f, 0.5f, 2.0f, 0.0f, 0.0f, 6, true, false, false, *m.ifs, *m.nodes, 2));
  // Two divisions along the height need three rings of 6 nodes, giving 2 * 6 = 12 quads without
  // caps.
  ASSERT_EQ(18, m.NumNodes());
  EXPECT_EQ(12, m.ifs->GetNumPolygons());
  // Node 6 opens the second ring, where the radius is halfway between 1 and 0.5.
  EXPECT_NEAR(0.75f, std::hypot(m.P(6).x, m.P(6).y), 1e-6f);  // middle ring
  EXPECT_FLOAT_EQ(1.0f, m.P(6).z);
  EXPECT_FLOAT_EQ(2.0f, m.P(12).z);
  m.ExpectOutwardFrom(KxVector(0, 0, 1));

  ShapeMesh in;
  // With the outward flag off, the caps must turn round together with the side, so all normals
  // face the middle of the tube.
  ASSERT_TRUE(KxCreateTubeAlongZ(1.0f, 1.0f, 1.0f, 6, false, true, true, *in.ifs, *in.nodes, 1));
  for (int i = 0; i < in.ifs->GetNumPolygons(); i++)
    EXPECT_LT(in.PolygonNormal(i).Dot(in.PolygonCentre(i) - KxVector(0, 0, 0.5f)), 0.0f) << i;

  ShapeMesh skew;
  ASSERT_TRUE(
      KxCreateTube(1.0f, 1.0f, 1.0f, 3.0f, -2.0f, 4, true, false, true, *skew.ifs, *skew.nodes, 1));
  // The side uses nodes 0 to 7 and there is no start cap, so the end cap's centre is node 8. It
  // must follow the sideways offset (3, -2) of the end.
  EXPECT_LT((skew.P(8) - KxVector(3, -2, 1)).Length(), 1e-6f);  // end cap centre

  ShapeMesh bad;
  // Zero sides and zero height divisions are each refused through the return value.
  EXPECT_FALSE(KxCreateTube(1, 1, 1, 0, 0, 0, true, false, false, *bad.ifs, *bad.nodes, 1));
  EXPECT_FALSE(KxCreateTube(1, 1, 1, 0, 0, 4, true, false, false, *bad.ifs, *bad.nodes, 0));
}

TEST(KxPrimitiveShapeMeshesTest, ConeBetweenCountsAndOrientation)
{
  const int n = 12;
  ShapeMesh single;
  ASSERT_TRUE(KxCreateConeBetween(KxVector(1, 1, 1), KxVector(1, 1, 3), 0.5f, n, true, true, true,
                                  *single.ifs, *single.nodes));
  // Base ring n, one apex, then the cap's centre and its own rim of n: 26 nodes for n = 12. Side
  // and cap give n triangles each.
  EXPECT_EQ(n + 1 + n + 1, single.NumNodes());
  EXPECT_EQ(2 * n, single.ifs->GetNumPolygons());
  EXPECT_EQ(3, single.ifs->GetConstNumPolygonNodes());
  EXPECT_LT((single.P(n) - KxVector(1, 1, 3)).Length(), 1e-5f);  // the apex
  // The point lies on the axis between the base at z = 1 and the apex at z = 3, so it is inside
  // the solid.
  single.ExpectOutwardFrom(KxVector(1, 1, 1.5f));
  ExpectPositionsClosed(single);

  ShapeMesh apexes;
  ASSERT_TRUE(KxCreateCone(0.5f, 1.0f, n, true, true, false, *apexes.ifs, *apexes.nodes));
  // Without the single apex the side needs n base nodes and n coincident apex nodes, and the cap n
  // + 1 more: 37 for n = 12. The polygon count does not change.
  EXPECT_EQ(2 * n + n + 1, apexes.NumNodes());
  EXPECT_EQ(2 * n, apexes.ifs->GetNumPolygons());
  EXPECT_EQ(n + 5, apexes.ifs->GetPolygonNodes(5)[2]);  // one apex node per side

  ShapeMesh in;
  ASSERT_TRUE(KxCreateCone(0.5f, 1.0f, n, false, false, true, *in.ifs, *in.nodes));
  EXPECT_EQ(n, in.ifs->GetNumPolygons());
  for (int i = 0; i < n; i++)
    EXPECT_LT(in.PolygonNormal(i).Dot(in.PolygonCentre(i) - KxVector(0, 0, 0.3f)), 0.0f) << i;
}

// Closed with shared nodes: every directed edge is met once the other way round.
void ExpectIndexClosed(const ShapeMesh& m)
{
  // Compares node indices rather than positions, so this is stricter than ExpectPositionsClosed: a
  // seam or pole with doubled nodes fails here even if the surface looks closed.
  const KxIFS& f = *m.ifs;
  for (int i = 0; i < f.GetNumPolygons(); i++) {
    const int* p = f.GetPolygonNodes(i);
    const int n = f.GetPolygonNodeCount(i);
    for (int k = 0; k < n; k++) {
      int reverse = 0;
      for (int o = 0; o < f.GetNumPolygons(); o++) {
        const int* q = f.GetPolygonNodes(o);
        const int c = f.GetPolygonNodeCount(o);
        for (int l = 0; l < c; l++) reverse += q[l] == p[(k + 1) % n] && q[(l + 1) % c] == p[k];
      }
      EXPECT_EQ(1, reverse) << "polygon " << i << " edge " << k;
    }
  }
}

TEST(KxPrimitiveShapeMeshesTest, LineGridAndBox)
{
  ShapeMesh line;
  ASSERT_TRUE(KxCreateLine(KxVector(1, 2, 3), KxVector(4, 5, 6), *line.ifs, *line.nodes));
  EXPECT_EQ(2, line.NumNodes());
  EXPECT_EQ(1, line.ifs->GetNumPolygons());
  EXPECT_EQ(2, line.ifs->GetConstNumPolygonNodes());

  ShapeMesh grid;
  ASSERT_TRUE(KxCreateGrid(2.0f, 0.0f, 0.0f, 0.3f, 0.7f, 3, 7, *grid.ifs, *grid.nodes));
  // 3 by 7 cells need 4 by 8 nodes, stored row by row with 4 nodes in each row.
  ASSERT_EQ(4 * 8, grid.NumNodes());
  EXPECT_EQ(21, grid.ifs->GetNumPolygons());
  // EXPECT_EQ allows no tolerance, so a rounding error left by stepping across the cells would
  // fail.
  EXPECT_EQ(0.3f, grid.P(3).x);  // last column and row exactly on the corner
  EXPECT_EQ(0.7f, grid.P(31).y);
  EXPECT_EQ(2.0f, grid.P(17).z);
  // Polygon 4 is 1 * 3 + 1. Its first corner is node 1 * 4 + 1 = 5 and the opposite corner is node
  // 2 * 4 + 2 = 10.
  const int* q = grid.ifs->GetPolygonNodes(4);  // row 1, column 1
  EXPECT_EQ(5, q[0]);
  EXPECT_EQ(10, q[2]);
  EXPECT_GT(grid.PolygonNormal(4).z, 0.0f);

  ShapeMesh box;
  ASSERT_TRUE(KxCreateBox(KxVector(0, 0, 0), KxVector(2, 2, 2), *box.ifs, *box.nodes));
  ASSERT_EQ(8, box.NumNodes());
  EXPECT_EQ(6, box.ifs->GetNumPolygons());
  EXPECT_EQ(4, box.ifs->GetConstNumPolygonNodes());
  // A box of size 2 centred on the origin has each coordinate at plus or minus 1.
  for (int i = 0; i < 8; i++)
    for (float v : {box.P(i).x, box.P(i).y, box.P(i).z}) EXPECT_EQ(1.0f, std::fabs(v)) << i;
  box.ExpectOutwardFrom(KxVector(0, 0, 0));
  ExpectIndexClosed(box);
}

TEST(KxPrimitiveShapeMeshesTest, SphereAndDome)
{
  ShapeMesh sphere;
  ASSERT_TRUE(KxCreateSphere(KxVector(1, 0, 0), 2.0f, 10, 10, true, *sphere.ifs, *sphere.nodes));
  // Nine rings of 10 nodes between two single poles make 92. Of the 10 * 10 polygons, the 10
  // around each pole are triangles.
  ASSERT_EQ(92, sphere.NumNodes());
  ASSERT_EQ(100, sphere.ifs->GetNumPolygons());
  int triangles = 0;
  for (int i = 0; i < 100; i++) triangles += sphere.ifs->GetPolygonNodeCount(i) == 3;
  EXPECT_EQ(20, triangles);
  // 80 quads and 20 triangles use 320 + 60 = 380 corners.
  EXPECT_EQ(400 - 20, sphere.ifs->GetNumConnects());
  for (int i = 0; i < 92; i++) EXPECT_NEAR(2.0f, (sphere.P(i) - KxVector(1, 0, 0)).Length(), 1e-5f);
  EXPECT_FLOAT_EQ(2.0f, sphere.P(0).z);
  sphere.ExpectOutwardFrom(KxVector(1, 0, 0));
  ExpectIndexClosed(sphere);

  ShapeMesh inside;
  ASSERT_TRUE(KxCreateSphere(KxVector(0, 0, 0), 1.0f, 6, 4, false, *inside.ifs, *inside.nodes));
  // The inward sphere starts at the lower pole, the outward one above at the upper pole; code
  // relying on node 0 must allow for both.
  EXPECT_FLOAT_EQ(-1.0f, inside.P(0).z);
  for (int i = 0; i < inside.ifs->GetNumPolygons(); i++)
    EXPECT_LT(inside.PolygonNormal(i).Dot(inside.PolygonCentre(i)), 0.0f) << i;

  ShapeMesh dome;
  ASSERT_TRUE(KxCreateDome(2.0f, 1.0f, 8, 3, true, *dome.ifs, *dome.nodes));
  // One pole and three rings of 8 nodes. The last ring starts at 1 + 2 * 8 = 17 and is the rim.
  ASSERT_EQ(1 + 8 * 3, dome.NumNodes());
  EXPECT_EQ(24, dome.ifs->GetNumPolygons());
  // Each of the 8 sectors has one triangle and two quads, so 3 + 4 + 4 = 11 corners.
  EXPECT_EQ(8 * 11, dome.ifs->GetNumConnects());
  for (int j = 0; j < 8; j++) {
    EXPECT_NEAR(0.0f, dome.P(17 + j).z, 1e-6f);  // the open rim
    EXPECT_NEAR(2.0f, std::hypot(dome.P(17 + j).x, dome.P(17 + j).y), 1e-5f);
  }
  dome.ExpectOutwardFrom(KxVector(0, 0, 0));

  ShapeMesh bad;
  // A single stack leaves no ring between the poles, and the call must report failure.
  EXPECT_FALSE(KxCreateSphere(KxVector(0, 0, 0), 1.0f, 6, 1, true, *bad.ifs, *bad.nodes));
}

TEST(KxPrimitiveShapeMeshesTest, RevolutionTorusAndPlaneCircle)
{
  KxFloatArray square;
  // Four profile points as flat pairs. The first value of a pair is added to the radius, so with
  // radius 2 the square spans distances 2 to 3 from the axis.
  const float points[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  ASSERT_TRUE(square.AddGrow(points, 8));
  ShapeMesh full;
  // The negative sweep angle yields a full turn: 12 rings, not 13, because the last step returns
  // to ring 0.
  ASSERT_TRUE(KxCreateRevolution(square, 2.0f, 0.0f, -1.0f, 12, *full.ifs, *full.nodes));
  EXPECT_EQ(12 * 4, full.NumNodes());
  EXPECT_EQ(12 * 4, full.ifs->GetNumPolygons());
  ExpectIndexClosed(full);  // profile closed, last ring joined to the first

  ShapeMesh quarter;
  ASSERT_TRUE(KxCreateRevolution(square, 2.0f, 0.5f, 1.5707964f, 6, *quarter.ifs, *quarter.nodes));
  // A partial sweep has open ends, so 6 steps need 7 rings of 4 nodes.
  EXPECT_EQ(7 * 4, quarter.NumNodes());
  EXPECT_EQ(6 * 4, quarter.ifs->GetNumPolygons());
  EXPECT_NEAR(2.0f * std::cos(0.5f), quarter.P(0).x, 1e-5f);
  // Node 25 is point 1 of the last ring. Its profile value 1 puts it at radius 2 + 1 = 3, at the
  // start angle plus the sweep.
  EXPECT_NEAR(3.0f * std::sin(0.5f + 1.5707964f), quarter.P(24 + 1).y, 1e-5f);

  ShapeMesh torus;
  ASSERT_TRUE(KxCreateTorus(3.0f, 1.0f, 16, 8, *torus.ifs, *torus.nodes));
  ASSERT_EQ(128, torus.NumNodes());
  EXPECT_EQ(128, torus.ifs->GetNumPolygons());
  ExpectIndexClosed(torus);
  for (int i = 0; i < 128; i++) {
    const KxVector& p = torus.P(i);
    // The inner hypot less 3 is the distance across from the tube's centre circle; combined with z
    // it must equal the tube radius 1.
    EXPECT_NEAR(1.0f, std::hypot(std::hypot(p.x, p.y) - 3.0f, p.z), 1e-5f) << i;
  }

  KxFloatArray ccw, cw;
  ASSERT_TRUE(KxCreateCircle2D(2.0f, true, 4, ccw));
  ASSERT_TRUE(KxCreateCircle2D(2.0f, false, 4, cw));
  // The array holds x and y in turn, so index 3 is the y of point 1.
  ASSERT_EQ(8, ccw.GetCount());
  EXPECT_NEAR(2.0f, ccw[0], 1e-6f);
  EXPECT_NEAR(2.0f, ccw[3], 1e-6f);  // point 1 at +90 degrees
  EXPECT_NEAR(-2.0f, cw[3], 1e-6f);  // and at -90 degrees clockwise
}

TEST(KxPrimitiveShapeMeshesTest, RotationFromZ)
{
  // Both directions along z are included because the cross product with the z axis vanishes there
  // and gives no rotation axis; the zero vector has no direction at all.
  const KxVector directions[] = {{0, 0, 1},     {0, 0, -1},        {1, 0, 0}, {0, 1, 0},
                                 {-1, 2, 0.5f}, {0.3f, -0.2f, -4}, {0, 0, 0}};
  for (const KxVector& d : directions) {
    KxMatrix4 m;
    KxRotationFromZ(d, m);
    const KxVector unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    KxVectorArray axes;
    ASSERT_TRUE(axes.AddGrow(unit, 3));
    axes.TransformVector(m, 0, 3);
    // A zero direction is expected to leave the z axis where it is.
    const KxVector want = d.IsZero() ? KxVector(0, 0, 1) : d.GetNormalized();
    EXPECT_LT((axes[2] - want).Length(), 1e-5f) << d.x << " " << d.y << " " << d.z;
    // A proper rotation: orthonormal and right-handed.
    EXPECT_NEAR(0.0f, axes[0].Dot(axes[1]), 1e-5f);
    // x cross y must give z itself; a mirroring matrix would give its opposite.
    EXPECT_LT((axes[0].Cross(axes[1]) - axes[2]).Length(), 1e-5f);
    EXPECT_NEAR(1.0f, axes[0].Length(), 1e-5f);
  }
  KxMatrix4 identity;
  KxRotationFromZ(KxVector(0, 0, 5), identity);
  EXPECT_TRUE(identity.IsIdentity());
  // Any axis in the xy plane would turn +z into -z, so this pins the choice to a half turn about
  // x.
  KxMatrix4 half;
  KxRotationFromZ(KxVector(0, 0, -1), half);
  KxMatrix4 aboutX;
  aboutX.RotateRightHanded(KxVector(1, 0, 0), 3.1415927f);
  EXPECT_TRUE(half.IsEqual(aboutX, true));
}

}  // namespace
