/*
 * Builds one fixed mesh in code and compares any two meshes through the query calls of the
 * connectivity object. The builder gives neighbouring elements, faces and parts different data, so
 * a value that is lost or lands on the wrong entity shows up as a difference. The comparison
 * checks the node and element counts first, because its loops index both meshes by the counts of
 * the first one. It then goes through elements with their edges and faces, nodes, part names and
 * part dimensions, and the vectors of an edge or face come from a shared helper. Real values are
 * compared exactly, without a tolerance.
 */
#pragma once
// A small mixed mesh that reaches every kind of mesh dataset - linear and
// quadratic elements, user ids, material, property, part and system ids,
// domain values, element type names, geometry links of an edge and a face,
// face normals, an edge tangent, integration point counts, named parts and
// part dimensions - and a comparison of two meshes over all of it.
#include <gtest/gtest.h>

#include "MeshQuerySupport.h"
#include "vis/vis_Connect.h"

#include <string>
#include <vector>

namespace kittest {

// Nodes 1..19: a hexahedron (1..8), a quadratic quadrilateral (9..16), a
// triangle on the hexahedron's nodes and a quadratic line (17..19).
inline vis_Connect* MixedMesh(int elemsystem = -7)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  // The node loop, the node lists and the four-entry tables below all rely on these two counts, so
  // a new node or element has to change them together.
  vis_ConnectDef(c, 19, 4);
  for (int n = 1; n <= 19; ++n) {
    // Node 5 gets (2.5, 1, 0). All coordinates are multiples of 0.25, which float and double both
    // hold exactly, so single precision would not upset an exact comparison.
    const double x[3] = {0.5 * n, n % 3 - 1.0, 0.25 * (n % 5)};
    vis_ConnectSetCoordsdv(c, n, x);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, n, 1000 + n);
  }
  // Only node 5 carries this type.
  vis_ConnectSetNodeAssoc(c, 42, 5, 3);
  const int hex[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int quad[8] = {9, 10, 11, 12, 13, 14, 15, 16};
  const int tri[3] = {1, 2, 3};
  const int line[3] = {17, 18, 19};
  vis_ConnectSetTopology(c, 1, 7, 0, 0, 0);
  vis_ConnectSetElemNode(c, 1, hex);
  // The 3 after the shape goes with the quadratic elements, here and on the line; the linear ones
  // pass 0.
  vis_ConnectSetTopology(c, 2, 3, 3, 0, 0);
  vis_ConnectSetElemNode(c, 2, quad);
  vis_ConnectSetTopology(c, 3, 2, 0, 0, 0);
  vis_ConnectSetElemNode(c, 3, tri);
  vis_ConnectSetTopology(c, 4, 1, 3, 0, 0);
  vis_ConnectSetElemNode(c, 4, line);
  // Elements 1 and 2 share their ids, while element 4 has material 0 but a non-zero property and
  // part.
  const int mid[4] = {7, 7, 8, 0}, pid[4] = {3, 3, 4, 4}, part[4] = {1, 1, 2, 2};
  for (int e = 1; e <= 4; ++e) {
    vis_ConnectSetElemAssoc(c, VIS_USERID, e, 100 + e);
    vis_ConnectSetElemAssoc(c, VIS_MATLID, e, mid[e - 1]);
    vis_ConnectSetElemAssoc(c, VIS_PROPID, e, pid[e - 1]);
    vis_ConnectSetElemAssoc(c, VIS_PARTID, e, part[e - 1]);
    vis_ConnectSetElemAssoc(c, 31, e, 0x41584548 + e);
    vis_ConnectSetElemAssoc(c, 32, e, 0x20202038);
  }
  vis_ConnectSetElemAssoc(c, 4, 2, elemsystem);
  // Element 1, edge 2; the next call links face 3 of the same element.
  vis_ConnectSetElemEntAssoc(c, 34, SYS_EDGE, 1, 2, 55);
  vis_ConnectSetElemEntAssoc(c, 35, SYS_FACE, 1, 3, 66);
  vis_ConnectSetNumEIP(c, 1, 8);
  // One vector of three values per node of the entity: four for the hexahedron's face, three for
  // the triangle and for the quadratic line.
  const double up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const double down[9] = {0, 0, -1, 0, 0, -1, 0, 0, -1};
  vis_ConnectSetElemNormdv(c, 1, 2, up);
  vis_ConnectSetElemNormdv(c, 3, 1, down);
  const double along[9] = {1, 0, 0, 0.6, 0.8, 0, 0, 1, 0};
  vis_ConnectSetElemTangdv(c, 4, 1, along);
  vis_ConnectSetPartName(c, 1, "Block");
  vis_ConnectSetPartName(c, 2, std::string(80, 'p').c_str());
  const int ijk[3] = {2, 3, 4};
  vis_ConnectSetPartIJK(c, 2, ijk);
  // The mesh is still open here, so ending it is left to the caller.
  return c;
}

// Returns the normals of a face, or the tangents of an edge for any other enttype, and an empty
// list when none are set. A vector present in only one mesh therefore compares as different.
inline std::vector<double> FaceVectors(vis_Connect* c, int enttype, int e, int k)
{
  int flag = 0;
  if (enttype == SYS_FACE)
    vis_ConnectHasElemNorm(c, e, k, &flag);
  else
    vis_ConnectHasElemTang(c, e, k, &flag);
  if (!flag) return {};
  // Room for 32 vectors; the node count of the entity then trims it, so four nodes keep 12 of the
  // 96 values.
  std::vector<double> v(3 * 32);
  if (enttype == SYS_FACE)
    vis_ConnectElemNormdv(c, e, k, v.data());
  else
    vis_ConnectElemTangdv(c, e, k, v.data());
  int nn = 0;
  std::vector<int> nodes(64);
  vis_ConnectElemCon(c, enttype, e, k, &nn, nodes.data());
  v.resize(size_t(3 * nn));
  return v;
}

// Everything the mesh datasets carry, compared element by element and node
// by node; assoc lists which association types to compare.
inline void ExpectSameMesh(vis_Connect* a, vis_Connect* b, const std::vector<int>& assoc)
{
  int na = 0, ea = 0, nb = 0, eb = 0;
  vis_ConnectGetDef(a, &na, &ea);
  vis_ConnectGetDef(b, &nb, &eb);
  // A failed ASSERT leaves only this function, and the calling test carries on.
  ASSERT_EQ(na, nb);
  ASSERT_EQ(ea, eb);
  for (int e = 1; e <= ea; ++e) {
    int sa[4], sb[4];
    vis_ConnectTopology(a, e, &sa[0], &sa[1], &sa[2], &sa[3]);
    vis_ConnectTopology(b, e, &sb[0], &sb[1], &sb[2], &sb[3]);
    EXPECT_EQ(std::vector<int>(sa, sa + 4), std::vector<int>(sb, sb + 4)) << "element " << e;
    EXPECT_EQ(MeshNodes(a, e), MeshNodes(b, e)) << "element " << e;
    int ia = 0, ib = 0;
    vis_ConnectNumEIP(a, e, &ia);
    vis_ConnectNumEIP(b, e, &ib);
    EXPECT_EQ(ia, ib) << "element " << e;
    // The list governs element associations only; the edge, face and node types further down are
    // fixed.
    for (int t : assoc) {
      int va = 0, vb = 0;
      vis_ConnectElemAssoc(a, t, 1, &e, &va);
      vis_ConnectElemAssoc(b, t, 1, &e, &vb);
      EXPECT_EQ(va, vb) << "element " << e << " type " << t;
    }
    for (int enttype : {SYS_EDGE, SYS_FACE}) {
      int n = 0;
      // The count is taken from a and used for both meshes.
      vis_ConnectElemNum(a, enttype, e, &n);
      for (int k = 1; k <= n; ++k) {
        int va = 0, vb = 0;
        const int t = enttype == SYS_EDGE ? 34 : 35;
        vis_ConnectElemEntAssoc(a, t, enttype, e, k, &va);
        vis_ConnectElemEntAssoc(b, t, enttype, e, k, &vb);
        EXPECT_EQ(va, vb) << "element " << e << " entity " << enttype << "/" << k;
        EXPECT_EQ(FaceVectors(a, enttype, e, k), FaceVectors(b, enttype, e, k))
            << "element " << e << " entity " << enttype << "/" << k;
      }
    }
  }
  for (int n = 1; n <= na; ++n) {
    double xa[3], xb[3];
    vis_ConnectCoordsdv(a, 1, &n, xa);
    vis_ConnectCoordsdv(b, 1, &n, xb);
    EXPECT_EQ(std::vector<double>(xa, xa + 3), std::vector<double>(xb, xb + 3)) << "node " << n;
    for (int t : {VIS_USERID, 42}) {
      int va = 0, vb = 0;
      vis_ConnectNodeAssoc(a, t, 1, &n, &va);
      vis_ConnectNodeAssoc(b, t, 1, &n, &vb);
      EXPECT_EQ(va, vb) << "node " << n << " type " << t;
    }
  }
  int pa = 0, pb = 0;
  vis_ConnectNumPartName(a, &pa);
  vis_ConnectNumPartName(b, &pb);
  ASSERT_EQ(pa, pb);
  // Names are matched by position, so the same parts stored in another order count as a
  // difference.
  for (int i = 1; i <= pa; ++i) {
    int ida = 0, idb = 0;
    char sa[256] = "", sb[256] = "";
    vis_ConnectGetPartName(a, i, &ida, sa);
    vis_ConnectGetPartName(b, i, &idb, sb);
    EXPECT_EQ(ida, idb);
    EXPECT_STREQ(sa, sb);
  }
  vis_ConnectNumPartIJK(a, &pa);
  vis_ConnectNumPartIJK(b, &pb);
  ASSERT_EQ(pa, pb);
  for (int i = 1; i <= pa; ++i) {
    int ida = 0, idb = 0, ja[3] = {}, jb[3] = {};
    vis_ConnectGetPartIJK(a, i, &ida, ja);
    vis_ConnectGetPartIJK(b, i, &idb, jb);
    EXPECT_EQ(ida, idb);
    EXPECT_EQ(std::vector<int>(ja, ja + 3), std::vector<int>(jb, jb + 3));
  }
}

}  // namespace kittest
