// Stored and computed face normals and edge tangents of the connectivity
// object, and the element data that holds them.
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshBlockSupport.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"

namespace vis_connectnorm_test {

using kittest::AddElems;
using kittest::ConnectPtr;
using kittest::ErrorRecorder;
using kittest::GroupPtr;
using kittest::MakeBlock;
using kittest::Report;
using kittest::SetNodes;

// One object is taken through both states. While no normals are stored they are computed from the
// coordinates; the first stored face switches the whole object to stored values. The order of the
// steps matters, since the computed results can be checked only before the first successful set.
TEST(vis_ConnectNorm, ComputedUntilSetThenStored)
{
  ConnectPtr c;
  vis_ConnectPre(c, 4);
  MakeBlock(c, 1, false);
  AddElems(c, 3, {{1, 2, 4, 3}});  // element 2: the bottom as a flat quadrilateral
  AddElems(c, 1, {{1, 8}});        // element 3: a diagonal line
  AddElems(c, 0, {{5}});           // element 4: a point
  float n[12];
  vis_ConnectElemNorm(c, 2, 1, n);
  // The corners run counterclockwise seen from above, so the normal points along +z. It is given
  // once per corner: 4 x 3 = 12 values.
  EXPECT_EQ(std::vector<float>(n, n + 12),
            (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  double t[6];
  vis_ConnectElemTangdv(c, 3, 1, t);
  // The line joins opposite corners of the unit cube, so each component is 1 / sqrt(3). The
  // tangent is repeated at the second end, where t[5] is its z component.
  EXPECT_NEAR(t[0], 1 / std::sqrt(3.0), 1e-15);
  EXPECT_EQ(t[0], t[5]);
  int flag = 1, nval = 9, nent = 9;
  // Element 0 and face 0 ask whether the object holds any normals at all. The flag starts at 1, so
  // the 0 has to be written by the call.
  vis_ConnectHasElemNorm(c, 0, 0, &flag);
  EXPECT_EQ(flag, 0);

  ErrorRecorder rec;
  const float up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  // A line has no face, a point has no edge, and element 5 does not exist. None of these refused
  // calls may switch the object to stored normals, which the flag check after them confirms.
  vis_ConnectSetElemNorm(c, 3, 1, up);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetElemNorm", SYS_ERROR_OPERATION,
                                "Improper element face id= 3, no= 1"}));
  vis_ConnectSetElemTang(c, 4, 1, up);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetElemTang", SYS_ERROR_OPERATION,
                                "Improper element edge id= 4, no= 1"}));
  vis_ConnectSetElemNorm(c, 5, 1, up);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetElemNorm", SYS_ERROR_VALUE, "id= 5"}));
  vis_ConnectHasElemNorm(c, 0, 0, &flag);
  EXPECT_EQ(flag, 0);

  // Single-precision values on a double object come back unchanged; a face
  // without values now reads zeros.
  const float tilted[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 1.2f, 1.3f};
  vis_ConnectSetElemNorm(c, 1, 2, tilted);
  double back[12];
  vis_ConnectElemNormdv(c, 1, 2, back);
  // The comparison is with the widened float, not with a literal such as 0.1, because 0.1f and 0.1
  // differ as doubles.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(back[i], double(tilted[i]));
  vis_ConnectElemNorm(c, 2, 1, n);
  EXPECT_EQ(std::vector<float>(n, n + 12), std::vector<float>(12, 0.0f));
  vis_ConnectNumElemNorm(c, &nval, &nent);
  EXPECT_EQ(nval, 12);
  EXPECT_EQ(nent, 1);
  vis_ConnectHasElemNorm(c, 0, 0, &flag);
  EXPECT_EQ(flag, 1);
  vis_ConnectHasElemNorm(c, 1, 3, &flag);
  EXPECT_EQ(flag, 0);
  // Tangents are held separately from normals, so storing a normal leaves both counts at 0.
  vis_ConnectNumElemTang(c, &nval, &nent);
  EXPECT_EQ(nval + nent, 0);
  // Tangents on any edge of a solid; redefining the mesh keeps them.
  vis_ConnectSetElemTangdv(c, 1, 12, t);
  vis_ConnectHasElemTang(c, 1, 12, &flag);
  EXPECT_EQ(flag, 1);
}

TEST(vis_ConnectNorm, StoredNormalsDecideFeatureEdges)
{
  // Two flat triangles: no feature from their coordinates, a feature once
  // the reader's normals say the surface folds there.
  ConnectPtr c;
  SetNodes(c, {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}});
  AddElems(c, 2, {{1, 2, 3}, {2, 1, 4}});
  vis_ConnectKernel(c, 0);
  // Each call builds new groups, so nothing selected the first time is left for the second. The
  // faces have to be collected first, because the edge selection works on them.
  auto features = [&]() {
    GroupPtr faces(2, SYS_ELEM, SYS_FACE), edges(2, SYS_ELEM, SYS_EDGE);
    vis_ConnectFaceGroup(c, 2, nullptr, faces);
    vis_ConnectEdgeGroup(c, 3, faces, edges);
    return kittest::Flags(edges, 3).size();
  };
  EXPECT_EQ(features(), 4u);  // the four border edges
  const float side[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
  vis_ConnectSetElemNorm(c, 2, 1, side);
  // The four border edges remain, and the edge between nodes 1 and 2 joins them, counted once
  // although both triangles have it.
  EXPECT_EQ(features(), 5u);
}

TEST(vis_ElemDat, SparseValuesPartsAndErrors)
{
  ConnectPtr c;
  MakeBlock(c, 2, false);
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ConnectGridFun(c, gf);
  vis_ElemDat* d = vis_ElemDatBegin();
  ErrorRecorder rec;
  // Each of the three calls breaks one argument and leaves the others valid, so every message can
  // be tied to its cause.
  vis_ElemDatDef(d, 1, 3, 0, 4);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatDef", SYS_ERROR_ENUM, "datatype= 4"}));
  vis_ElemDatDef(d, 0, 3, 0, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatDef", SYS_ERROR_VALUE, "nument= 0"}));
  vis_ElemDatDef(d, 1, 5, 0, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatDef", SYS_ERROR_ENUM, "parenttype= 5, childtype= 0"}));
  vis_ElemDatDef(d, 5, 3, 0, 266);
  const std::vector<float> v(256, 2.5f);
  vis_ElemDatSetData(d, 1, 1, v.data());
  // Data cannot be stored until the object has a grid function; the same call after
  // vis_ElemDatSetObject gets as far as checking the entity number.
  EXPECT_EQ(rec.Last(), (Report{"vis_ElemDatSetData", SYS_ERROR_NULLOBJECT, "GridFun object"}));
  vis_ElemDatSetObject(d, 2070, gf);
  for (int no : {0, 7}) {
    vis_ElemDatSetData(d, 1, no, v.data());
    EXPECT_EQ(rec.Last().message, "no= " + std::to_string(no));
  }
  // The object was defined for 5 elements, yet element 8 is accepted and the count grows to 8.
  // Only the one entity that was stored takes up values.
  vis_ElemDatSetData(d, 8, 6, v.data());
  int nument = 0, pt = 0, ct = 0, dt = 0, nval = 0, nent = 0;
  vis_ElemDatInq(d, &nument, &pt, &ct, &dt);
  EXPECT_EQ(nument, 8);
  vis_ElemDatGetNum(d, &nval, &nent);
  EXPECT_EQ(nval, 256);
  EXPECT_EQ(nent, 1);

  // Only the imaginary part, read back as pairs; a never-stored entity
  // reads zeros.
  vis_ElemDatDef(d, 1, 4, 1, 0);
  vis_ElemDatSetComplexMode(d, 3);
  const float im[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Stored under number 9 and read back under 0: for this kind of data the entity number plays no
  // part.
  vis_ElemDatSetData(d, 1, 9, im);
  vis_ElemDatSetComplexMode(d, 5);
  double pairs[16];
  // Value i comes back as a pair at 2i and 2i + 1. The real half was never stored and reads 0; the
  // imaginary half holds 1 to 8, so pairs[15] is 8.
  vis_ElemDatDatadv(d, 1, 0, pairs);
  EXPECT_EQ(pairs[0], 0.0);
  EXPECT_EQ(pairs[1], 1.0);
  EXPECT_EQ(pairs[15], 8.0);
  int flag = 0;
  vis_ElemDatGetComplex(d, &flag);
  EXPECT_EQ(flag, 1);
  vis_ElemDat* copy = vis_ElemDatBegin();
  vis_ElemDatSetObject(copy, 2070, gf);
  vis_ElemDatCopy(copy, d);
  double again[16];
  vis_ElemDatDatadv(copy, 1, 0, again);
  EXPECT_EQ(std::vector<double>(again, again + 16), std::vector<double>(pairs, pairs + 16));
  // Clearing removes the values but keeps the object usable: the entity no longer exists, and
  // reading it gives zeros instead of an error.
  vis_ElemDatClear(d);
  vis_ElemDatExist(d, 1, 0, &flag);
  EXPECT_EQ(flag, 0);
  vis_ElemDatDatadv(d, 1, 0, pairs);
  EXPECT_EQ(pairs[1], 0.0);
  // Both data objects end before the grid function they were given.
  vis_ElemDatEnd(copy);
  vis_ElemDatEnd(d);
  vis_ElemDatEnd(nullptr);
  vis_GridFunEnd(gf);
}

}  // namespace vis_connectnorm_test

namespace vis_connectnorm_test {

// A flat quadrilateral next to one whose stored normals turn about the
// shared edge like a cylinder of radius 1: the curvature jumps there.
TEST(vis_ConnectEdgeGroup, CurvatureJumpAcrossAnEdge)
{
  // The bend is the angle in radians that the normals turn over a width of 1, so it equals the
  // curvature. A jump from 0 to 1 exceeds the tolerance 0.5 but not 2.0, and without a bend there
  // is no jump.
  struct Case {
    float bend, tol;
    size_t selected;
  } const cases[] = {{1.0f, 0.5f, 1}, {1.0f, 2.0f, 0}, {0.0f, 0.5f, 0}};
  for (const Case& k : cases) {
    ConnectPtr c;
    SetNodes(c, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
    AddElems(c, 3, {{1, 2, 3, 4}, {2, 5, 6, 3}});
    vis_ConnectKernel(c, 0);
    const float flat[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float s = std::sin(k.bend), co = std::cos(k.bend);
    // The second element lists its nodes as 2, 5, 6, 3, so the tilted normals belong to the far
    // nodes 5 and 6. On the shared edge both elements have the same normal; only the curvature
    // differs there.
    const float bent[12] = {0, 0, 1, s, 0, co, s, 0, co, 0, 0, 1};
    vis_ConnectSetElemNorm(c, 1, 1, flat);
    vis_ConnectSetElemNorm(c, 2, 1, bent);
    // Parameter 19 is the tolerance that edge selection 18 compares the jump with, so it has to be
    // set before that call.
    vis_ConnectSetGroupParamf(c, 19, k.tol);
    GroupPtr faces(2, SYS_ELEM, SYS_FACE), edges(2, SYS_ELEM, SYS_EDGE);
    vis_ConnectFaceGroup(c, 2, nullptr, faces);
    vis_ConnectEdgeGroup(c, 18, faces, edges);
    EXPECT_EQ(kittest::Flags(edges, 4).size(), k.selected) << k.bend << " " << k.tol;
  }
}

}  // namespace vis_connectnorm_test
