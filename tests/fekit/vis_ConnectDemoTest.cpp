// Demonstration meshes on structured grids, the Voronoi skeleton, and the
// circle and sphere centres they use.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshQuerySupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Group.h"

namespace {

using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::MeshCount;
using kittest::MeshNodes;
using kittest::MeshXyz;
using kittest::Report;

TEST(vis_ConnectDemo, BlocksOfEveryShape)
{
  // Nodes are numbered with i fastest, then j, then k. A grid cell gives one hexahedron or
  // quadrilateral, two triangles, two wedges or six tetrahedra: the 3 x 2 triangle grid has 2
  // cells and so 4 elements. Shape 0 gives one element per node, and its empty list skips the
  // check of element nodes.
  struct Case {
    int shape, numi, numj, numk, nodes, elems;
    std::vector<std::vector<int>> first;
  } cases[] = {
      {7, 3, 3, 3, 27, 8, {{1, 2, 5, 4, 10, 11, 14, 13}}},
      {3, 3, 2, 1, 6, 2, {{1, 2, 5, 4}, {2, 3, 6, 5}}},
      {2, 3, 2, 1, 6, 4, {{1, 2, 5}, {5, 4, 1}, {2, 3, 6}, {6, 5, 2}}},
      {1, 4, 1, 1, 4, 3, {{1, 2}, {2, 3}, {3, 4}}},
      {6, 2, 2, 2, 8, 2, {{1, 2, 4, 5, 6, 8}, {4, 3, 1, 8, 7, 5}}},
      {4, 2, 2, 2, 8, 6, {{1, 2, 4, 6}, {8, 6, 5, 1}}},
      {0, 2, 2, 1, 4, 4, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << k.shape);
    ConnectPtr c;
    vis_ConnectDemo(c, 1, 2.0f, k.shape, k.numi, k.numj, k.numk);
    ASSERT_EQ(vis_ConnectError(c), 0);
    EXPECT_EQ(MeshCount(c, SYS_NODE), k.nodes);
    EXPECT_EQ(MeshCount(c, SYS_ELEM), k.elems);
    for (size_t e = 0; e < k.first.size(); ++e)
      EXPECT_EQ(MeshNodes(c, int(e + 1)), k.first[e]) << "element " << e + 1;
  }

  // The unit cube in steps of 0.5; the six tetrahedra fill it.
  ConnectPtr cube;
  vis_ConnectDemo(cube, 1, 1.0f, 7, 3, 3, 3);
  // Node 14 is the middle of the grid: 1 + 1 + 3 + 9, one step along i, j and k.
  EXPECT_EQ(MeshXyz(cube, 14), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(MeshXyz(cube, 27), (std::vector<float>{1, 1, 1}));
  ConnectPtr tets;
  vis_ConnectDemo(tets, 1, 1.0f, 4, 2, 2, 2);
  // Sums a sixth of the absolute determinant of the three edge vectors from each first node. The
  // absolute value means that the sum checks size and not the orientation of the node order.
  double volume = 0;
  for (int e = 1; e <= 6; ++e) {
    const std::vector<int> n = MeshNodes(tets, e);
    double x[12];
    vis_ConnectCoordsdv(tets, 4, n.data(), x);
    double a[3], b[3], d[3];
    for (int k = 0; k < 3; ++k)
      a[k] = x[3 + k] - x[k], b[k] = x[6 + k] - x[k], d[k] = x[9 + k] - x[k];
    volume += std::fabs(a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                        a[2] * (b[0] * d[1] - b[1] * d[0])) /
              6;
  }
  EXPECT_NEAR(volume, 1.0, 1e-12);
}

TEST(vis_ConnectDemo, ShellLayoutsAndRefusals)
{
  ConnectPtr cyl;
  // Layout 2 puts the 4 x 3 nodes on a cylinder about the y axis, so the distance is taken from x
  // and z, and y is left out.
  vis_ConnectDemo(cyl, 2, 3.0f, 3, 4, 3, 1);
  EXPECT_EQ(MeshXyz(cyl, 1), (std::vector<float>{0, 0, 3}));
  for (int i = 1; i <= 12; ++i) {
    const std::vector<float> x = MeshXyz(cyl, i);
    EXPECT_NEAR(std::hypot(x[0], x[2]), 3.0, 1e-5) << i;
  }
  ConnectPtr sph;
  // Layout 3 makes spherical shells: the 9 nodes of the first k layer lie at radius 1, the 9 of
  // the second at radius 2.
  vis_ConnectDemo(sph, 3, 1.0f, 7, 3, 3, 2);
  for (int i = 1; i <= 18; ++i) {
    const std::vector<float> x = MeshXyz(sph, i);
    EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), i <= 9 ? 1.0 : 2.0, 1e-5);
  }

  ErrorRecorder rec;
  ConnectPtr c;
  // One hexahedron built beforehand, so that the refused calls below have a mesh they could
  // damage.
  vis_ConnectDemo(c, 1, 1.0f, 7, 2, 2, 2);
  const struct {
    int type, shape, numi;
    Report report;
  } refused[] = {
      {4, 7, 2, {"vis_ConnectDemo", SYS_ERROR_ENUM, "type= 4"}},
      {1, 7, 1, {"vis_ConnectDemo", SYS_ERROR_VALUE, "numi= 1, numj= 2, numk= 2"}},
      {1, 5, 2, {"vis_ConnectDemo", SYS_ERROR_ENUM, "shape= 5"}},
  };
  for (const auto& k : refused) {
    vis_ConnectDemo(c, k.type, 1.0f, k.shape, k.numi, 2, 2);
    EXPECT_EQ(rec.Last(), k.report);
    EXPECT_EQ(MeshCount(c, SYS_ELEM), 1);  // the earlier mesh stays
  }
  // Lines on a plane grid: as many lines as the count allows, none beyond.
  ConnectPtr lines;
  vis_ConnectDemo(lines, 1, 1.0f, 1, 3, 3, 1);
  EXPECT_EQ(MeshCount(lines, SYS_ELEM), 12);
}

TEST(vis_ConnectDemo, VoronoiSkeleton)
{
  ConnectPtr tri, out;
  vis_ConnectDemo(tri, 1, 2.0f, 2, 2, 2, 1);  // two right triangles on a square
  vis_ConnectKernel(tri, 0);
  // Each triangle gives a node at its circumcentre and the edge they share gives the line, hence 2
  // nodes and 1 line.
  vis_ConnectVoronoi(out, tri, nullptr);
  EXPECT_EQ(MeshCount(out, SYS_NODE), 2);
  ASSERT_EQ(MeshCount(out, SYS_ELEM), 1);
  EXPECT_EQ(MeshNodes(out, 1), (std::vector<int>{1, 2}));
  // Both circumcentres are the middle of the shared hypotenuse.
  EXPECT_EQ(MeshXyz(out, 1), (std::vector<float>{1, 1, 0}));

  // A group that holds only element 2: its node, no line.
  vis_Group* g = vis_GroupBegin();
  vis_GroupDef(g, 2, SYS_ELEM, 0);
  vis_GroupSetIndex(g, 2, 1);
  ConnectPtr part;
  vis_ConnectVoronoi(part, tri, g);
  // The count is 2 although the group holds one element, because an output node takes the index of
  // its element. A line needs the elements on both sides in the group, and element 1 is not.
  EXPECT_EQ(MeshCount(part, SYS_NODE), 2);
  EXPECT_EQ(MeshCount(part, SYS_ELEM), 0);
  vis_GroupEnd(g);

  ConnectPtr tets, sk;
  vis_ConnectDemo(tets, 1, 1.0f, 4, 2, 2, 2);
  vis_ConnectKernel(tets, 0);
  vis_ConnectVoronoi(sk, tets, nullptr);
  // One node for each of the six tetrahedra. Lines come from neighbouring pairs, and the test asks
  // just that there are some.
  EXPECT_EQ(MeshCount(sk, SYS_NODE), 6);
  EXPECT_GT(MeshCount(sk, SYS_ELEM), 0);
}

}  // namespace
