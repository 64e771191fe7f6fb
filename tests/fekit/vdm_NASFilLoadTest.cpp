#include "NasDeckFixture.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilLoad.h"
#include "vis/vis_Connect.h"
#include "vis/vis_LCase.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A unit square (1-4), its lid (5-8), system 5 whose x axis is the global y
// axis; a CQUAD4 (1), a CTETRA (2) and a CHEXA (3) on them.
const std::string kNasLoadBulk =
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
    "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
    "CORD2R,5,,0.,0.,0.,0.,0.,1.\n,0.,1.,0.\n"
    "CQUAD4,1,1,1,2,3,4\nCTETRA,2,1,1,2,4,5\nCHEXA,3,1,1,2,3,4,5,6\n,7,8\n";

// The deck read without Open's declarations, so that a test can file load
// records before the load cases are assembled.
struct NasLoadDeck : NasDeck {
  explicit NasLoadDeck(const std::string& more = "")
  {
    EXPECT_EQ(ReadOnly("BEGIN BULK\n" + kNasLoadBulk + more + "ENDDATA\n"), 0);
  }
  void Add(int sid, vdm_NASFilLoad r) { EXPECT_EQ(vdm_NASFil_AddLoad(p, sid, &r), 0); }
  vis_LCase* Case(int sid)
  {
    void* data = nullptr;
    vsy_HashTableLookup(p->lcases, sid, &data);
    return static_cast<vis_LCase*>(data);
  }
  std::vector<double> Conc(int sid, int gid, int type)
  {
    std::vector<double> v(3, -99.0);
    int flag = 0;
    vis_LCaseConcFlag(Case(sid), NodeIndex(gid), type, &flag);
    if (flag) vis_LCaseConcdv(Case(sid), NodeIndex(gid), type, v.data());
    return v;
  }
  std::vector<double> Dist(int sid, int enttype, int elem, int no, int type, int n)
  {
    std::vector<double> v(64, -99.0);
    vis_LCaseDistdv(Case(sid), enttype, elem, no, type, 0, v.data());
    v.resize(size_t(n));
    return v;
  }
};

vdm_NASFilLoad NasLoadRec(int kind)
{
  vdm_NASFilLoad r{};
  r.kind = kind;
  return r;
}

void NasLoadNear(const std::vector<double>& got, const std::vector<double>& want,
                 const std::string& what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << what << " " << k;
}

// Nodal loads: forces in a rotated system, direction grids, the unit square
// under pressure, heat and temperatures in both orders, a grid the deck
// lacks.
TEST(NASFilLoad, NodalLoadsOfEachKind)
{
  NasLoadDeck f;
  auto force = NasLoadRec(0);
  force.id = 1;
  force.cid = 5;
  force.vec[0] = 2.0f;
  f.Add(1, force);  // 2 along system 5's x: the global y
  auto moment = NasLoadRec(3);
  moment.id = 2;
  moment.vec[2] = 3.0f;
  f.Add(1, moment);
  auto f1 = NasLoadRec(1);
  f1.id = 3;
  f1.vec[0] = 5.0f;
  f1.grids[0] = 1;
  f1.grids[1] = 3;
  f.Add(1, f1);
  f.Add(1, f1);  // the same node twice: the forces add
  auto same = f1;
  same.id = 4;
  same.grids[1] = 1;  // coincident direction grids: a zero force
  f.Add(1, same);
  auto f2 = NasLoadRec(2);
  f2.id = 6;
  f2.vec[0] = 1.0f;
  f2.grids[0] = 1;
  f2.grids[1] = 2;
  f2.grids[2] = 1;
  f2.grids[3] = 4;  // x cross y: z
  f.Add(1, f2);
  auto missing = NasLoadRec(0);
  missing.id = 99;
  missing.vec[0] = 1.0f;
  f.Add(1, missing);
  auto pload = NasLoadRec(8);
  pload.val[0] = 4.0f;
  for (int k = 0; k < 4; ++k) pload.grids[k] = k + 1;
  f.Add(2, pload);
  auto sload = NasLoadRec(19);
  sload.id = 7;
  sload.vec[0] = 1.5f;
  f.Add(2, sload);
  auto tempd = NasLoadRec(13);
  tempd.val[0] = 20.0f;
  auto temp = NasLoadRec(14);
  temp.id = 8;
  temp.val[0] = 50.0f;
  f.Add(3, tempd);
  f.Add(3, temp);
  f.Add(4, temp);
  f.Add(4, tempd);
  ASSERT_EQ(vdm_NASFil_LoadCases(f.p), 0);
  const double r = 5.0 / std::sqrt(2.0);
  NasLoadNear(f.Conc(1, 1, 1), {0.0, 2.0, 0.0}, "FORCE in system 5");
  NasLoadNear(f.Conc(1, 2, 2), {0.0, 0.0, 3.0}, "MOMENT");
  NasLoadNear(f.Conc(1, 3, 1), {2 * r, 2 * r, 0.0}, "FORCE1 twice");
  NasLoadNear(f.Conc(1, 4, 1), {0.0, 0.0, 0.0}, "FORCE1 on coincident grids");
  NasLoadNear(f.Conc(1, 6, 1), {0.0, 0.0, 1.0}, "FORCE2");
  for (int g = 1; g <= 4; ++g)
    NasLoadNear(f.Conc(2, g, 1), {0.0, 0.0, 1.0}, "PLOAD corner " + std::to_string(g));
  EXPECT_NEAR(f.Conc(2, 7, 3)[0], 1.5, 1e-6);
  EXPECT_NEAR(f.Conc(3, 8, 4)[0], 50.0, 1e-6);  // TEMP after TEMPD keeps its value
  EXPECT_NEAR(f.Conc(3, 1, 4)[0], 20.0, 1e-6);
  EXPECT_NEAR(f.Conc(4, 8, 4)[0], 20.0, 1e-6);  // TEMPD after TEMP overwrites it
  // the force on grid 99 was refused, the rest of its set kept (behind the read's warning
  // that the elements name no property card)
  ASSERT_EQ(f.reports.size(), 2u);
  EXPECT_EQ(f.reports[0].code, 0);
  EXPECT_EQ(f.reports[0].message.rfind("Element 1 names property 1, which no card defines", 0), 0u);
  EXPECT_EQ(f.reports[1].name, "vis_LCaseAddConcdv");
  EXPECT_EQ(f.reports[1].message, "index= 0");
}

// Accelerations: a later GRAV of the set replaces the first; RFORCE sets
// the rotation about its grid and keeps the translation.
TEST(NASFilLoad, AccelerationsReplace)
{
  NasLoadDeck f;
  auto g1 = NasLoadRec(6);
  g1.vec[2] = -9.81f;
  auto g2 = NasLoadRec(6);
  g2.cid = 5;
  g2.vec[0] = 2.0f;  // system 5: global y
  auto rf = NasLoadRec(7);
  rf.id = 2;
  rf.vec[2] = 1.0f;
  rf.val[0] = 1.0f;
  rf.val[1] = 0.5f;
  f.Add(1, g1);
  f.Add(1, g2);
  f.Add(1, rf);
  ASSERT_EQ(vdm_NASFil_LoadCases(f.p), 0);
  double grav[3], cent[3], w[3], wdot[3];
  vis_LCaseAcceldv(f.Case(1), grav, cent, w, wdot);
  NasLoadNear({grav[0], grav[1], grav[2]}, {0.0, 2.0, 0.0}, "gravity");
  NasLoadNear({cent[0], cent[1], cent[2]}, {1.0, 0.0, 0.0}, "centre");
  NasLoadNear({w[0], w[1], w[2]}, {0.0, 0.0, 6.283185307179586}, "angular velocity");
  NasLoadNear({wdot[0], wdot[1], wdot[2]}, {0.0, 0.0, 3.141592653589793}, "angular acceleration");
}

// Pressures on elements: the shell's one face with the sign reversed, a
// solid's face found from two of its nodes, a line load on an edge.
TEST(NASFilLoad, ElementFacesAndEdges)
{
  NasLoadDeck f;
  auto shell = NasLoadRec(11);
  shell.eid = 1;
  for (int k = 0; k < 4; ++k) shell.val[k] = 3.0f;
  f.Add(1, shell);
  auto tet = NasLoadRec(11);
  tet.eid = 2;
  tet.id = 1;
  tet.aux = 5;  // G4: the face without grid 5, the bottom
  for (int k = 0; k < 3; ++k) tet.val[k] = 2.0f;
  f.Add(1, tet);
  auto hex = NasLoadRec(11);
  hex.eid = 3;
  hex.id = 5;
  hex.aux = 7;  // diagonal of the lid
  for (int k = 0; k < 4; ++k) hex.val[k] = 4.0f;
  hex.vec[2] = 2.0f;  // a direction: a traction of unit length
  f.Add(1, hex);
  auto edge = NasLoadRec(12);
  edge.eid = 1;
  edge.id = 2;
  edge.aux = 3;
  edge.val[0] = 6.0f;  // PA
  edge.val[1] = 8.0f;  // PB
  f.Add(1, edge);
  auto pload2 = NasLoadRec(10);
  pload2.eid = 1;
  pload2.val[0] = -7.0f;
  f.Add(2, pload2);
  ASSERT_EQ(vdm_NASFil_LoadCases(f.p), 0);
  NasLoadNear(f.Dist(1, SYS_FACE, 1, 1, 2, 4), {-3.0, -3.0, -3.0, -3.0}, "shell");
  NasLoadNear(f.Dist(2, SYS_FACE, 1, 1, 2, 4), {-7.0, -7.0, -7.0, -7.0}, "PLOAD2");
  // the tetrahedron's face without node 5, and the hexahedron's lid
  const int tetIndex = 2, hexIndex = 3;
  int tetFace = 0, hexFace = 0;
  int nodes[8];
  int n = 4;
  vis_ConnectElemNode(f.p->connect, tetIndex, &n, nodes);
  vdm_NASFil_FaceFromNodes(f.NodeIndex(1), f.NodeIndex(5), SYS_FACE, 4, 2, 0, 0, nodes, &tetFace);
  n = 8;
  vis_ConnectElemNode(f.p->connect, hexIndex, &n, nodes);
  vdm_NASFil_FaceFromNodes(f.NodeIndex(5), f.NodeIndex(7), SYS_FACE, 7, 2, 0, 0, nodes, &hexFace);
  NasLoadNear(f.Dist(1, SYS_FACE, tetIndex, tetFace, 2, 3), {2.0, 2.0, 2.0}, "tetrahedron");
  NasLoadNear(f.Dist(1, SYS_FACE, hexIndex, hexFace, 1, 12), {0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4},
              "hexahedron lid");
  // the CQUAD4 edge from grid 2 to 3: PB at its first node, PA at its last
  int edgeNo = 0;
  n = 4;
  vis_ConnectElemNode(f.p->connect, 1, &n, nodes);
  vdm_NASFil_FaceFromNodes(f.NodeIndex(2), f.NodeIndex(3), SYS_EDGE, 3, 2, 0, 0, nodes, &edgeNo);
  EXPECT_EQ(edgeNo, 2);
  NasLoadNear(f.Dist(1, SYS_EDGE, 1, edgeNo, 2, 2), {8.0, 6.0}, "PLOADX1");
}

// The face two nodes designate, on every face of a tetrahedron and a
// hexahedron; the number keeps its value when nothing matches.
TEST(NASFilLoad, FaceFromNodesOnEveryFace)
{
  const int tet[4] = {11, 12, 13, 14};
  for (int opposite = 0; opposite < 4; ++opposite) {
    int no = -1;
    vdm_NASFil_FaceFromNodes(tet[(opposite + 1) % 4], tet[opposite], SYS_FACE, 4, 2, 0, 0, tet,
                             &no);
    ASSERT_GE(no, 1) << opposite;
    int m = 0, pos[8];
    vis_ShapeFaceCorners(4, 2, 0, 0, no - 1, &m, pos);
    for (int k = 0; k < m; ++k) EXPECT_NE(tet[pos[k]], tet[opposite]) << opposite;
  }
  const int hex[8] = {21, 22, 23, 24, 25, 26, 27, 28};
  for (int face = 0; face < 6; ++face) {
    int m = 0, pos[8];
    vis_ShapeFaceCorners(7, 2, 0, 0, face, &m, pos);
    ASSERT_EQ(m, 4);
    int no = -1;
    vdm_NASFil_FaceFromNodes(hex[pos[1]], hex[pos[3]], SYS_FACE, 7, 2, 0, 0, hex, &no);
    EXPECT_EQ(no, face + 1) << face;
  }
  // two nodes of one edge of a face, not its diagonal: no face is accepted
  int no = 0;
  vdm_NASFil_FaceFromNodes(21, 22, SYS_FACE, 7, 2, 0, 0, hex, &no);
  EXPECT_NE(no, 0);  // the last face tried that held node 21
  int untouched = 77;
  vdm_NASFil_FaceFromNodes(91, 92, SYS_EDGE, 7, 2, 0, 0, hex, &untouched);
  EXPECT_EQ(untouched, 77);
}

// LOAD combines the assembled sets: scaled copies, a set listing itself,
// a factor written as an integer ending the card.
TEST(NASFilLoad, LoadCardsCombineSets)
{
  NasLoadDeck f(
      "LOAD,20,2.0,1.5,1,1.0,2\nLOAD,10,1.0,2.0,10\nLOAD,30,1.0,1,1\n"
      "LOAD,40,1,1.0,1\n");
  auto one = NasLoadRec(0);
  one.id = 1;
  one.vec[0] = 1.0f;
  auto two = NasLoadRec(0);
  two.id = 1;
  two.vec[1] = 1.0f;
  f.Add(1, one);
  f.Add(2, two);
  f.Add(10, one);
  ASSERT_EQ(vdm_NASFil_LoadCases(f.p), 0);
  NasLoadNear(f.Conc(20, 1, 1), {3.0, 2.0, 0.0}, "2.0 * (1.5 * set 1 + 1.0 * set 2)");
  NasLoadNear(f.Conc(10, 1, 1), {2.0, 0.0, 0.0}, "twice its own");
  ASSERT_NE(f.Case(30), nullptr);
  // factors written as integers are the numbers they say
  NasLoadNear(f.Conc(30, 1, 1), {1.0, 0.0, 0.0}, "an integer Si");
  NasLoadNear(f.Conc(40, 1, 1), {1.0, 0.0, 0.0}, "an integer overall S");
}

}  // namespace
