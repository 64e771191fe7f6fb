// Face-set normals: polygon normals, smooth node normals split at creases, and one
// normal per element face.
#include <gtest/gtest.h>

#include <vector>

#include "KxDisplayNodes.h"
#include "KxGeometryMath.h"
#include "KxIFS.h"
#include "KxNodes.h"

namespace {

// The largest float stands for an angle that was not given, so ComputeNormals applies its own
// limit. The cube test shows that this limit splits right-angled edges.
const float kUndefined = 3.4028235e38f;

// Holds the three signed bytes of a packed normal as ints, so that they compare exactly and print
// as numbers instead of characters.
struct Packed {
  int x, y, z;
  bool operator==(const Packed& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Google Test prints values through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Packed& p)
{
  return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Normals are stored as three signed bytes each without padding, so normal i starts at byte 3 * i.
Packed At(const KxNormals* normals, int i)
{
  const signed char* p = normals->GetData() + 3 * i;
  return {p[0], p[1], p[2]};
}

// Marks a node whose faces disagree too much to share one normal. No unit vector packs to this
// value, since even the diagonal reaches only 73 in each component, so the mark cannot be mistaken
// for a normal.
const Packed kSplit = {127, 127, 127};

// Owns a node array, the display nodes that refer to it and a face set over the same indices. The
// nodes must be attached to the display nodes before normals are computed, because ComputeNormals
// reads coordinates from there and writes both kinds of normals back.
struct Mesh {
  KxRefPtr<KxNodes> nodes{new KxNodes};
  KxRefPtr<KxDisplayNodes> display{new KxDisplayNodes};
  KxRefPtr<KxIFS> ifs{new KxIFS};

  Mesh(const std::vector<KxVector>& points, const std::vector<std::vector<int>>& polygons)
  {
    for (const KxVector& p : points) nodes->AddNode(p);
    display->SetNodes(nodes.get());
    for (const auto& p : polygons) ifs->AddGrowPolygon(p.data(), int(p.size()), -1);
  }
  Packed Node(int i) const { return At(display->GetNodeNormals(), i); }
  Packed Polygon(int i) const { return At(display->GetPolygonNormals(), i); }
};

// The unit cube as six outward quadrilaterals.
Mesh Cube()
{
  return Mesh(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

TEST(KxIFSNormalsTest, CubeCornersSplitUnlessTheAngleIsStraight)
{
  Mesh cube = Cube();
  // Three faces meet at right angles in each corner, so with the default limit every node is
  // split.
  ASSERT_TRUE(cube.ifs->ComputeNormals(cube.display.get(), kUndefined));
  // Packing is not symmetric: 1 becomes 127 but -1 becomes -128.
  const Packed faces[6] = {{0, 0, -128}, {0, 0, 127}, {0, -128, 0},
                           {127, 0, 0},  {0, 127, 0}, {-128, 0, 0}};
  for (int i = 0; i < 6; i++) EXPECT_EQ(faces[i], cube.Polygon(i)) << i;
  for (int v = 0; v < 8; v++) EXPECT_EQ(kSplit, cube.Node(v)) << v;

  Mesh smooth = Cube();
  // No two faces differ by more than a straight angle, so with pi as the limit nothing is split
  // and every corner gets a summed normal.
  ASSERT_TRUE(smooth.ifs->ComputeNormals(smooth.display.get(), 3.1415927f));
  // Corner 6 = (1, 1, 1): the three faces sum to the diagonal.
  EXPECT_EQ((Packed{73, 73, 73}), smooth.Node(6));
  // The diagonal component 0.577 times 127.5 is 73.6, which fits 73 on the positive side and -74
  // on the negative side if values are taken down to the next integer.
  EXPECT_EQ((Packed{-74, -74, -74}), smooth.Node(0));
}

TEST(KxIFSNormalsTest, FlatStripDegenerateAndUnusedNodes)
{
  Mesh strip({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {7, 7, 7}},
             {{0, 1, 4, 3}, {1, 2, 5, 4}});
  // The two quadrilaterals are coplanar, so even a limit of 0.1 radians smooths the nodes they
  // share. Node 6 belongs to no polygon and gets a zero vector, which is neither a direction nor
  // the split mark.
  ASSERT_TRUE(strip.ifs->ComputeNormals(strip.display.get(), 0.1f));
  for (int v = 0; v < 6; v++) EXPECT_EQ((Packed{0, 0, 127}), strip.Node(v)) << v;
  EXPECT_EQ((Packed{0, 0, 0}), strip.Node(6));

  Mesh line({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, {{0, 1, 2}});
  // Three nodes on one line span no plane; the polygon normal falls back to +z.
  ASSERT_TRUE(line.ifs->ComputeNormals(line.display.get(), kUndefined));
  EXPECT_EQ((Packed{0, 0, 127}), line.Polygon(0));
}

TEST(KxIFSNormalsTest, MissingNodesAndEmptyNodes)
{
  KxRefPtr<KxIFS> ifs(new KxIFS);
  EXPECT_FALSE(ifs->ComputeNormals(nullptr, 1.0f));
  KxRefPtr<KxDisplayNodes> display(new KxDisplayNodes);
  // Normals are allocated beforehand to show that a failed call drops them, so the display nodes
  // cannot keep normals from an earlier state.
  display->AllocNodeNormals(3);
  EXPECT_FALSE(ifs->ComputeNormals(display.get(), 1.0f));
  EXPECT_EQ(nullptr, display->GetNodeNormals());
  KxRefPtr<KxNodes> none(new KxNodes);
  display->SetNodes(none.get());
  display->AllocPolygonNormals(3);
  // An attached but empty node array counts as success, unlike a missing one, yet the old polygon
  // normals are still dropped.
  EXPECT_TRUE(ifs->ComputeNormals(display.get(), 1.0f));
  EXPECT_EQ(nullptr, display->GetPolygonNormals());
}

// Quadratic faces (6 and 8 nodes) are measured by their corners, other sizes by all
// their nodes: mid-side nodes lifted out of the plane do not tilt a quadratic face.
TEST(KxIFSNormalsTest, QuadraticFacesUseTheirCorners)
{
  // Corners sit at the even positions with z = 0 and mid-side nodes at the odd ones with z = 5, so
  // any use of a mid-side node shows up as a tilted normal.
  std::vector<KxVector> octagon = {{0, 0, 0}, {1, 0, 5}, {2, 0, 0}, {2, 1, 5},
                                   {2, 2, 0}, {1, 2, 5}, {0, 2, 0}, {0, 1, 5}};
  struct Case {
    int count;
    bool flat;
  } cases[] = {{8, true}, {7, false}, {6, true}, {5, false}};
  for (const Case& c : cases) {
    std::vector<KxVector> points;
    if (c.count == 6)
      points = {{0, 0, 0}, {1, 0, 5}, {2, 0, 0}, {1, 1, 5}, {0, 2, 0}, {0, 1, 5}};
    else
      points.assign(octagon.begin(), octagon.begin() + c.count);
    KxVector n;
    // A null index list means that the points are taken in the order given.
    KxComputePolygonNormal(nullptr, c.count, points.data(), n);
    EXPECT_EQ(c.flat, n == KxVector(0, 0, 1)) << c.count << ": " << n.x << " " << n.y << " " << n.z;
  }
}

TEST(KxIFSNormalsTest, SameNormalPerElementFace)
{
  // A quadrilateral face folded along its diagonal, split into the two triangles of
  // element 0 face 2, and a triangle of element 1 face 0.
  Mesh mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.4f}, {0, 1, 0}, {2, 0, 0}}, {});
  ASSERT_TRUE(mesh.ifs->Allocate(3, 9, true, 0, true, false, false));
  int nodes[5] = {0, 1, 2, 3, 4};
  // The bytes pick entries from the node list, so an element's polygons can share one list. Here
  // that list counts up from 0, which makes local and global numbers equal.
  const unsigned char a[3] = {0, 1, 2}, b[3] = {0, 2, 3}, c[3] = {1, 4, 2};
  mesh.ifs->AddPolygon(nodes, a, 3, 0, 2);
  mesh.ifs->AddPolygon(nodes, b, 3, 0, 2);
  mesh.ifs->AddPolygon(nodes, c, 3, 1, 0);
  ASSERT_TRUE(mesh.ifs->ComputeNormals(mesh.display.get(), kUndefined));
  // Before the face pass the triangles point along (0, -0.4, 1) and (-0.4, 0, 1). They have to
  // differ, or the test could not see the pass make them equal.
  Packed own[3] = {mesh.Polygon(0), mesh.Polygon(1), mesh.Polygon(2)};
  ASSERT_FALSE(own[0] == own[1]);
  std::vector<Packed> nodeNormals;
  for (int v = 0; v < 5; v++) nodeNormals.push_back(mesh.Node(v));

  // Element 0 has faces 0..5 in the block's numbering, element 1 starts at 6.
  const int starts[2] = {0, 6};
  // A polygon's face number is its element's start plus its local face. Polygons 0 and 1 both give
  // 0 + 2 = 2 and so share a normal, while polygon 2 gives 6 + 0 = 6 and keeps its own.
  ASSERT_TRUE(mesh.ifs->SetSameNormalPerFace(mesh.display.get(), starts, 2, 10));
  EXPECT_EQ(mesh.Polygon(0), mesh.Polygon(1));
  EXPECT_EQ(own[2], mesh.Polygon(2));
  KxVector first, second, sum;
  KxUnpackNormal(mesh.display->GetPolygonNormals()->GetData(), first);
  // The saved normals are ints, so they are put back into bytes before unpacking. The expected
  // result is the normalized sum of the two old normals, and the margin of 0.01 allows for a
  // packing step of about 1/127.
  signed char ownBytes[6] = {
      static_cast<signed char>(own[0].x), static_cast<signed char>(own[0].y),
      static_cast<signed char>(own[0].z), static_cast<signed char>(own[1].x),
      static_cast<signed char>(own[1].y), static_cast<signed char>(own[1].z)};
  KxUnpackNormal(ownBytes, sum);
  KxUnpackNormal(ownBytes + 3, second);
  sum += second;
  sum.Normalize();
  EXPECT_NEAR(sum.x, first.x, 0.01f);
  EXPECT_NEAR(sum.y, first.y, 0.01f);
  EXPECT_NEAR(sum.z, first.z, 0.01f);
  // Node normals are not changed by the face pass.
  for (int v = 0; v < 5; v++) EXPECT_EQ(nodeNormals[size_t(v)], mesh.Node(v));
}

}  // namespace
