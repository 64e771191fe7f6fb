/*
 * Exercises reading of I-DEAS universal files through the vdm_DataFun interface and the SDRC
 * library beneath it. Except for the test of the node-order tables, each test composes file bytes
 * with UnvWriter, writes them to a temporary directory, opens them through UnvOpen and compares
 * the resulting mesh, groups, properties and datasets with known values. Opening does the work:
 * one scan runs through the file's datasets and builds the model, so modes, status, progress
 * callbacks and supplied meshes have to be set before it. Failures are seen in two ways, as
 * reports caught by an ErrorRecorder and as the code that vdm_DataFunError returns. The builder
 * functions at the head of each section supply shared nodes and elements, whose labels and
 * coordinates the expected values depend on.
 */
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "UnvFixture.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Model.h"
#include "vis/vis_State.h"
#include "vdm/vdm_SDRCLocator.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <functional>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::UnvElem;
using kittest::UnvGroup;
using kittest::UnvNode;
using kittest::UnvOpen;
using kittest::UnvWriter;

// A unit cube's corners 1..8 (labels 11..18) and four further nodes.
std::vector<UnvNode> UnvCubeNodes()
{
  // Each entry holds the label, two coordinate system numbers, the colour and x, y, z. Labels
  // start at 11 so that a label can never be mistaken for a 1-based index: node 9 of the list has
  // label 21.
  std::vector<UnvNode> n;
  const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i) n.push_back({11 + i, 0, 0, i, c[i][0], c[i][1], c[i][2]});
  // The only node with a nonzero system (3) and a nonzero colour outside the corners' run; the
  // fixture test reads both back through index 9, so its place in the list matters.
  n.push_back({21, 0, 3, 1, 0.5, 0, 0});
  n.push_back({22, 0, 0, 1, 0.5, 0.5, 0});
  n.push_back({23, 0, 0, 1, 0, 0.5, 0});
  n.push_back({24, 0, 0, 1, 0, 0, 0.5});
  n.push_back({25, 0, 0, 1, 0.5, 0, 0.5});
  return n;
}

// Hexahedron, shell quadrilateral, a beam, a beam that becomes a point, a tetrahedron, a
// shell triangle and a 10-node tetrahedron with a missing midside node.
std::vector<UnvElem> UnvFixtureElems()
{
  // An entry holds the label, the descriptor, the property, the material, a further number, the
  // node labels and the beam record. Labels run from 101 in step with the index, which lets the
  // fixture test expect label 100 + e for element e. A node label of 0 stands for a node that is
  // not there.
  return {
      {101, 115, 1, 2, 5, {11, 12, 13, 14, 15, 16, 17, 18}, {}},
      {102, 94, 3, 7, 5, {11, 12, 13, 14}, {}},
      {103, 21, 4, 2, 5, {11, 15}, {0, 6, 6}},
      {104, 21, 4, 2, 5, {15, 0}, {0, 0, 0}},
      {105, 111, 1, 2, 5, {11, 12, 14, 15}, {}},
      {106, 91, 3, 7, 5, {12, 13, 14}, {}},
      {107, 118, 1, 2, 5, {11, 21, 12, 22, 14, 23, 24, 25, 0, 15}, {}},
  };
}

// Composes the complete fixture in the requested form. The order of the calls is the order of
// datasets in the file, and other tests rely on it: the abort test expects 151, 2420, 2411 and
// 2412 in turn, and the refusal test expects 2491 to be the last dataset read.
std::string UnvFixtureFile(bool binary, bool swap)
{
  UnvWriter w(binary, swap);
  w.Header({"Fixture model", "for the tests", "  PyxQuarn tests  ", "29-Dec-26", "16:50:00", 5, 2});
  // Four rows of three: the x, y and z axes, then the origin. The x axis is (0, 1, 0), a quarter
  // turn about z, and the origin is (1, 2, 3); hence axes[1] is 1 and origin[2] is 3 when the
  // system is read back.
  const double m[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
  w.CoordSys2420(7, 0, m);
  w.Nodes(UnvCubeNodes());
  w.Elems(UnvFixtureElems());
  // A group entry is an entity code and a label, 8 for elements and 7 for nodes. Group 1 mixes
  // both kinds and so yields two sets, while group 2 has nodes only. That makes two node groups
  // but one element group.
  w.Groups(2467, {{1, "Left side", {{8, 101}, {8, 102}, {7, 15}}},
                  {2, "Points", {{7, 11}, {7, 12}, {7, 13}}}});
  w.Axisymmetry(2);
  return w.Bytes();
}

// Runs the same assertions on the text, binary and byte-swapped forms of one model, so a
// difference between the readers shows up as a failure under the form's name.
TEST(SDRCLib, FixtureModelIsTheSameInEveryForm)
{
  kittest::TempDir dir;
  const struct {
    const char* form;
    bool binary, swap;
  } forms[] = {{"text", false, false}, {"binary", true, false}, {"binary swapped", true, true}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.form);
    ErrorRecorder errors;
    UnvOpen u(dir.Write("fixture.unv", UnvFixtureFile(form.binary, form.swap)));
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    // The library finds the form from the bytes alone: the file name is the same in all three
    // passes and nothing tells UnvOpen which form was written.
    EXPECT_EQ(u.lib->binary, form.binary ? 1 : 0);
    EXPECT_EQ(u.lib->swapBytes, form.swap ? 1 : 0);
    int phase = 0;
    vdm_DataFunGetInteger(u.df, 1, &phase);
    // Phase 3 is reached once the model is built. A closed library reports 0, and a scan that
    // stopped short of a model reports 1.
    EXPECT_EQ(phase, 3);
    // Eight cube corners and the nodes labelled 21 to 25. The asserts on the counts end the test
    // early, because the lookups below use fixed indices up to 9 and 7.
    ASSERT_EQ(u.Count(1), 13);
    ASSERT_EQ(u.Count(4), 7);
    EXPECT_EQ(u.ElemNodeLabels(1), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(u.ElemNodeLabels(2), (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(u.ElemNodeLabels(3), (std::vector<int>{11, 15}));
    EXPECT_EQ(u.ElemNodeLabels(4), (std::vector<int>{15}));  // beam with one node: a point
    // The 10-node tetrahedron without its fourth edge's node: kit order 0 2 4 9 1 3 5 6 7
    // 8 of the file's list, the missing node dropped and flagged.
    EXPECT_EQ(u.ElemNodeLabels(7), (std::vector<int>{11, 12, 14, 15, 21, 22, 23, 24, 25}));
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(u.lib->connect, 7, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, 4);
    EXPECT_EQ(maxi, 3);
    // The upper 16 bits of maxj flag missing midside nodes, one bit for each, counted from 0 after
    // the corners. The file's list has its 0 at position 8, which is kit position 9; less the four
    // corners that is midside 5, hence 1 << 5.
    EXPECT_EQ(maxj >> 16, 1 << 5);
    vis_ConnectTopology(u.lib->connect, 4, &shape, &maxi, &maxj, &maxk);
    // Shape 0 is a point or loose list of nodes, and maxi is then the node count. The beam's
    // second node is 0, so one node is left.
    EXPECT_EQ(shape, 0);
    EXPECT_EQ(maxi, 1);
    for (int e = 1; e <= 7; ++e) EXPECT_EQ(u.ElemLabel(e), 100 + e);
    // The first argument selects the association and the second is the 1-based element. Type 8
    // gives back the file's descriptor, while types 1 and 2 give the material and the property, in
    // the opposite order to the file's record.
    EXPECT_EQ(u.ElemAssoc(8, 1), 115);
    EXPECT_EQ(u.ElemAssoc(0, 2), 2);  // shell class
    EXPECT_EQ(u.ElemAssoc(4, 2), -1);
    EXPECT_EQ(u.ElemAssoc(1, 2), 7);
    EXPECT_EQ(u.ElemAssoc(2, 2), 3);
    EXPECT_EQ(u.ElemAssoc(15, 3), 6);  // fore-end section of the beam record
    EXPECT_EQ(u.lib->hasShells, 1);
    int colour = -1, sys = -1;
    // Node arguments are 1-based indices, so 9 is the node labelled 21, the first one after the
    // corners.
    const int node9 = 9;
    vis_ConnectNodeAssoc(u.lib->connect, 5, 1, &node9, &colour);
    vis_ConnectNodeAssoc(u.lib->connect, 4, 1, &node9, &sys);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(sys, 3);
    double xyz[3];
    vis_ConnectCoordsdv(u.lib->connect, 1, &node9, xyz);
    EXPECT_EQ(xyz[0], 0.5);
    // Groups of both entity kinds, labels through indices.
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:1", false), (std::vector<int>{101, 102}));
    EXPECT_EQ(u.SetLabels("SET.NODE.T:1", true), (std::vector<int>{15}));
    EXPECT_EQ(u.SetLabels("SET.NODE.T:2", true), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(u.SetLabels("SET.ELEM.T:2", false), (std::vector<int>{-1}));
    EXPECT_EQ(u.lib->numNodeGroups, 2);
    EXPECT_EQ(u.lib->numElemGroups, 1);
    // The header and the axisymmetry code.
    EXPECT_EQ(std::string(u.lib->title).substr(0, 13), "Fixture model");
    // Compared whole, unlike the title and the date: the name was written with two blanks on
    // either side, and they have to be gone.
    EXPECT_STREQ(u.lib->program, "PyxQuarn tests");
    EXPECT_EQ(std::string(u.lib->date).substr(0, 9), "29-Dec-26");
    EXPECT_EQ(u.lib->releaseNumber, 5);
    EXPECT_EQ(u.lib->version, 2);
    int plane = 0, axis = 0;
    vis_GPropValueInteger(u.lib->gprop, 0, &plane);
    vis_GPropValueInteger(u.lib->gprop, 15, &axis);
    EXPECT_EQ(plane, 13);
    EXPECT_EQ(axis, 3);
    // The coordinate system 2420 resolved at once.
    void* cs = nullptr;
    vsy_HashTableLookup(u.lib->coordSysTable, 7, &cs);
    // The pointer is dereferenced next, so a failed lookup has to stop the test here.
    ASSERT_NE(cs, nullptr);
    double origin[3], axes[9];
    vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(cs), origin, axes);
    EXPECT_EQ(origin[2], 3.0);
    EXPECT_NEAR(axes[1], 1.0, 1e-12);
    EXPECT_GE(u.Find("CSYS.T"), 0);
    // A mark of 0 means the element was kept as listed. The solids here are the right way round,
    // so none is turned; the test of inverted solids covers marks of 1.
    for (int e = 0; e < 7; ++e) EXPECT_EQ(u.lib->modelData[e], 0) << e;
  }
}

}  // namespace

namespace {

// Takes one library through its states in order: closed, failed open, open for reading, closed
// again, open for writing. Each refusal is checked by the reporting function, its code and its
// message. The steps depend on one another, so moving one changes which refusal the next call
// gives.
TEST(SDRCLib, RefusalsOfTheDeviceOperations)
{
  kittest::TempDir dir;
  const std::string fixture = dir.Write("fixture.unv", UnvFixtureFile(false, false));
  const std::string missing = dir.File("missing.unv");
  UnvOpen u;
  using kittest::ExpectLibRefusal;
  // Closed.
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunOpen(df, 1, fixture.c_str(), 14); },
                   {"vdm_SDRCLibOpen", 8, "Multiple domains not supported"});
  int phase = -1;
  vdm_DataFunGetInteger(u.df, 1, &phase);
  // The refused Open must not have started a scan; phase 0 is the closed state.
  EXPECT_EQ(phase, 0);
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunOpen(df, 0, fixture.c_str(), 13); },
                   {"vdm_SDRCLibOpen", 2, "type= 13"});
  // frame.open holds the library type while open and 0 otherwise. It has to stay 0 after a refused
  // type, or the Close below would be accepted instead of reported as not open.
  EXPECT_EQ(u.lib->frame.open, 0);
  ExpectLibRefusal(u.df, [](vdm_DataFun* df) { vdm_DataFunClose(df); },
                   {"vdm_SDRCLibClose", 8, "Library not open"});
  ExpectLibRefusal(u.df, [](vdm_DataFun* df) { vdm_DataFunSetMode(df, 3, 1); },
                   {"vdm_SDRCLibSetMode", 2, "mode= 3"});
  // Called on the library directly, with the data function passed in left unused. Both pointers
  // are null, and the function type alone draws the refusal.
  ExpectLibRefusal(u.df, [&](vdm_DataFun*) { vdm_SDRCLibSetFunction(u.lib, 1, nullptr, nullptr); },
                   {"vdm_SDRCLibSetFunction", 2, "functype= 1"});
  ExpectLibRefusal(u.df, [](vdm_DataFun* df) { vdm_DataFunAppend(df, "x.unv", 14); },
                   {"vdm_SDRCLibAppend", 8, "Library not open"});
  // A missing file: open until closed, then a new Open is accepted.
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunOpen(df, 0, missing.c_str(), 14); },
                   {"vdm_SDRCLibOpen", 6, "filename= " + missing});
  EXPECT_EQ(u.lib->frame.open, 14);
  {
    // The recorder is limited to this block so that it counts only the reports of the Close and
    // the Open that follow the failed one.
    ErrorRecorder errors;
    vdm_DataFunClose(u.df);
    u.Open(fixture);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  }
  char text[VDM_LIBFRAME_TEXT];
  vdm_DataFunGetString(u.df, 2, text);
  EXPECT_STREQ(text, "dataset 2491");  // the last dataset read
  // Dataset indices start at 0, so count itself is the first index out of range and -1 is the last
  // one below it. Both ends are tried below. The refused second Open in between must leave the
  // count unchanged.
  const int count = kittest::LibCount(u.df);
  ASSERT_GT(count, 0);
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunOpen(df, 0, fixture.c_str(), 14); },
                   {"vdm_SDRCLibOpen", 8, "Library already open"});
  EXPECT_EQ(kittest::LibCount(u.df), count);
  std::vector<char> buf(16);
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunReadDataset(df, count, buf.data()); },
                   {"vdm_SDRCLibReadDataset", 1, "idst= " + std::to_string(count)});
  int64_t layout[2] = {0, 0};
  ExpectLibRefusal(
      u.df,
      [&](vdm_DataFun* df) { vdm_DataFunReadDatasetCols(df, -1, 0, nullptr, buf.data(), layout); },
      {"vdm_SDRCLibReadDatasetCols", 1, "idst= -1"});
  // Reading the file has given the library a mesh of its own, so another is refused even when the
  // pointer is null. A mesh has to be supplied before Open, as the test of the supplied mesh does.
  ExpectLibRefusal(u.df, [](vdm_DataFun* df) { vdm_DataFunSetConnect(df, nullptr); },
                   {"vdm_SDRCLibSetConnect", 8, "Connect previously set"});
  // The status is fixed while the library is open. The same call is made again after the Close
  // below, and there it takes effect.
  ExpectLibRefusal(u.df, [](vdm_DataFun* df) { vdm_DataFunSetStatus(df, 2); },
                   {"vdm_SDRCLibSetStatus", 8, "status= 2"});
  int n = 0;
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunGetNumEntities(df, 2, &n); },
                   {"vdm_SDRCLibGetNumEntities", 2, "entitytype= 2"});
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunGetInteger(df, 2, &n); },
                   {"vdm_SDRCLibGetInteger", 2, "type= 2"});
  ExpectLibRefusal(u.df, [&](vdm_DataFun* df) { vdm_DataFunGetString(df, 1, text); },
                   {"vdm_SDRCLibGetString", 2, "type= 1"});
  vdm_DataFunClose(u.df);
  // Another status opens for writing: the name is kept, nothing is read.
  vdm_DataFunSetStatus(u.df, 2);
  // This file does not exist yet. With the reading status a missing name gave error 6, but here
  // Open records the name and leaves the library open with no datasets.
  u.Open(dir.File("out.unv"));
  EXPECT_EQ(u.lib->frame.open, 14);
  EXPECT_EQ(std::string(u.lib->fileName), dir.File("out.unv"));
  EXPECT_EQ(kittest::LibCount(u.df), 0);
  // A model the writer refuses: its report, then the library's with the writer's code.
  {
    // An empty model has no grid, so the writer gives up first and the library repeats its code:
    // two reports for one failure, innermost first. The assert on the count guards the two
    // accesses by index.
    ErrorRecorder errors;
    vis_Model* empty = vis_ModelBegin();
    vdm_DataFunWriteModel(u.df, empty);
    vis_ModelEnd(empty);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[0], (Report{"vis_SDRCLwtWriteModel", 5, "GridFun"}));
    EXPECT_EQ(errors.All()[1], (Report{"vdm_SDRCLibWriteModel", 5, ""}));
    // Fetching the error also clears it, so the first call returns 5 and the second 0. A test that
    // asks twice cannot expect the same answer.
    EXPECT_EQ(vdm_DataFunError(u.df), 5);
    EXPECT_EQ(vdm_DataFunError(u.df), 0);
  }
  // A state of an entity the file cannot hold, likewise.
  {
    ErrorRecorder errors;
    vis_State* st = vis_StateBegin();
    // The 13 is the entity type that the writer names in its message; the state is refused for it
    // before any values matter.
    vis_StateDef(st, 1, 13, 0, 0);
    vdm_DataFunWriteState(u.df, nullptr, st);
    vis_StateEnd(st);
    ASSERT_EQ(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[0], (Report{"vis_SDRCLwtWriteState", 8, "improper entity= 13"}));
    EXPECT_EQ(errors.All()[1], (Report{"vdm_SDRCLibWriteState", 8, ""}));
    EXPECT_EQ(vdm_DataFunError(u.df), 8);
  }
}

// A small file of nodes 1..n on a line and the given elements, as text.
std::string UnvElemFile(const std::vector<UnvElem>& elems, int numNodes = 12)
{
  // Labels equal indices, so expected lists can be read as either. All nodes have z = 0, so a
  // solid on them has no volume, and the orders expected in the element test are those of the
  // node-order tables with no turn applied.
  std::vector<UnvNode> nodes;
  for (int i = 1; i <= numNodes; ++i) nodes.push_back({i, 0, 0, 0, double(i), double(i % 3), 0});
  return UnvWriter().Nodes(nodes).Elems(elems).Bytes();
}

// Opens one single-element file for each case and checks how the descriptor, the node list and the
// file extension decide the shape, the kit's node order and the flags for missing nodes.
TEST(SDRCLib, ElementRecordsTakeTheirShapeOrderAndVariant)
{
  struct Case {
    const char* what;
    const char* file;
    UnvElem elem;
    std::vector<int> nodes;  // labels in the kit's order
    // For shape 0, maxi is the number of nodes. For the quadratic shapes it is 3, the nodes along
    // an edge, and for the linear line it is 0. missingMask is compared with the upper 16 bits of
    // maxj.
    int shape, maxi, missingMask;
  };
  // Node i has label i, so the expected list shows the order directly. In a .unv file, kit
  // positions 0 2 4 9 1 3 5 6 7 8 give 1 3 5 10 2 4 6 7 8 9. The same record in a .bud file takes
  // 0 2 9 4 1 7 6 5 3 8 and gives 1 3 10 5 2 8 7 6 4 9. Only the extension differs.
  const std::vector<int> tet10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const Case cases[] = {
      {"10-node tetrahedron",
       "a.unv",
       {1, 118, 0, 0, 0, tet10, {}},
       {1, 3, 5, 10, 2, 4, 6, 7, 8, 9},
       4,
       3,
       0},
      {"10-node tetrahedron without its first midside",
       "a.unv",
       {1, 118, 0, 0, 0, {1, 0, 3, 4, 5, 6, 7, 8, 9, 10}, {}},
       {1, 3, 5, 10, 4, 6, 7, 8, 9},
       4,
       3,
       1},
      {"10-node tetrahedron of a bud file",
       "a.bud",
       {1, 118, 0, 0, 0, tet10, {}},
       {1, 3, 10, 5, 2, 8, 7, 6, 4, 9},
       4,
       3,
       0},
      {"20-node hexahedron",
       "a.unv",
       {1,
        116,
        0,
        0,
        0,
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
        {}},
       {1, 3, 5, 7, 13, 15, 17, 19, 2, 4, 6, 8, 14, 16, 18, 20, 9, 10, 11, 12},
       7,
       3,
       0},
      {"8-node quadrilateral shell",
       "a.unv",
       {1, 95, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
       {1, 3, 5, 7, 2, 4, 6, 8},
       3,
       3,
       0},
      {"6-node triangle shell",
       "a.unv",
       {1, 92, 0, 0, 0, {1, 2, 3, 4, 5, 6}, {}},
       {1, 3, 5, 2, 4, 6},
       2,
       3,
       0},
      {"linear beam with a second node 0",
       "a.unv",
       {1, 21, 0, 0, 0, {5, 0}, {0, 0, 0}},
       {5},
       0,
       1,
       0},
      {"rigid element of 12 nodes takes its node count",
       "a.unv",
       {1, 122, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       0,
       12,
       0},
      {"descriptor 0 is taken as 1", "a.unv", {1, 0, 0, 0, 0, {4}, {}}, {4}, 0, 1, 0},
      {"label 0 becomes the index", "a.unv", {0, 11, 0, 0, 0, {1, 2}, {0, 0, 0}}, {1, 2}, 1, 0, 0},
  };
  kittest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An element that names an undefined node is refused at Open, so the file needs as many nodes
    // as the largest label used: 20 for the hexahedron and at most 12 for the other cases.
    const int numNodes = c.elem.descriptor == 116 ? 20 : 12;
    ErrorRecorder errors;
    UnvOpen u(dir.Write(c.file, UnvElemFile({c.elem}, numNodes)));
    ASSERT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(u.ElemNodeLabels(1), c.nodes);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(u.lib->connect, 1, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, c.shape);
    EXPECT_EQ(maxi, c.maxi);
    EXPECT_EQ(maxj >> 16, c.missingMask);
    // A label of 0 in the file is replaced by the 1-based index, which is 1 here because the file
    // holds a single element.
    EXPECT_EQ(u.ElemLabel(1), c.elem.label ? c.elem.label : 1);
  }
}

// Covers two things that depend on the records read so far: buffers that have to grow for one long
// record, and the model's dimension, which a plane element settles in the middle of the element
// dataset.
TEST(SDRCLib, LongNodeListsAndPlaneElements)
{
  kittest::TempDir dir;
  // 1,500 nodes in one record grow the buffers and are read whole.
  std::vector<int> many;
  for (int i = 1; i <= 1500; ++i) many.push_back(i);
  {
    // The second argument raises the node count to 1500; with the default of 12, all labels above
    // 12 would be undefined.
    UnvOpen u(dir.Write("long.unv", UnvElemFile({{1, 122, 0, 0, 0, many, {}}}, 1500)));
    EXPECT_EQ(u.ElemNodeLabels(1), many);
  }
  // A plane-stress triangle makes the model two-dimensional: elements after it carry the
  // 2D kind, elements before it do not.
  UnvOpen u(dir.Write("plane.unv", UnvElemFile({{1, 11, 0, 0, 0, {1, 2}, {0, 0, 0}},
                                                {2, 41, 0, 0, 0, {1, 2, 3}, {}},
                                                {3, 11, 0, 0, 0, {2, 3}, {0, 0, 0}}})));
  EXPECT_EQ(u.lib->dimension, 2);
  EXPECT_EQ(u.lib->plane2D, 2);
  EXPECT_EQ(u.ElemAssoc(25, 2), 2);
}

}  // namespace

namespace {

// y alternates between 1 and 0, so three consecutive nodes are never collinear. Nodes 1, 2, 3 lie
// at (1, 1), (2, 0), (3, 1) and span a triangle of area 1.
std::vector<UnvNode> UnvLineNodes(int n)
{
  std::vector<UnvNode> nodes;
  for (int i = 1; i <= n; ++i) nodes.push_back({i, 0, 0, 0, double(i), double(i % 2), 0});
  return nodes;
}

// Two triangles sharing the edge from node 2 to node 3. They need nodes 1 to 4, so they go with
// UnvLineNodes(4) or more.
const std::vector<UnvElem> kUnvTwoTriangles = {{1, 91, 0, 0, 0, {1, 2, 3}, {}},
                                               {2, 91, 0, 0, 0, {2, 3, 4}, {}}};

// Appends the start of a second binary dataset to a valid node dataset: a 4-byte delimiter, an
// 8-byte length and a 4-byte dataset number, with no body. The words are in the host's byte order,
// matching a writer that does not swap. With 7 as delimiter the scan stops there; with -1 and a
// length of 1 << 30 it stops because the body lies past the end.
std::string UnvBinaryWithWord(int delimiter, int64_t length)
{
  std::string s = UnvWriter(true, false).Nodes(UnvLineNodes(4)).Bytes();
  const size_t at = s.size();
  s.append(reinterpret_cast<const char*>(&delimiter), 4);
  s.append(reinterpret_cast<const char*>(&length), 8);
  const int number = 2412;
  s.append(reinterpret_cast<const char*>(&number), 4);
  (void)at;
  return s;
}

// Feeds the scan damaged, unusual and plain files. For each it checks the last report, the node
// and element counts that survive and the phase reached.
TEST(SDRCLib, ScanEndsWithAClearMessageOrAWholeModel)
{
  struct Case {
    const char* what;
    std::string bytes;
    Report report;  // the last report; name empty for none
    int nodes, elems, phase;
  };
  // Each writer's bytes form complete datasets, so files can be built by joining strings. The
  // order is what many cases are about: the model is built either when the first result dataset is
  // met or at the end of the scan.
  const std::string nodes = UnvWriter().Nodes(UnvLineNodes(4)).Bytes();
  const std::string model = UnvWriter().Nodes(UnvLineNodes(4)).Elems(kUnvTwoTriangles).Bytes();
  const std::string result = UnvWriter().Raw(2414, {"         1", "result"}).Bytes();
  const Report none{"", 0, ""};
  const Case cases[] = {
      {"a second node dataset",
       nodes + nodes,
       {"vdm_SDRCLibOpen", 12, "Multiple models not supported"},
       4,
       0,
       1},
      {"a second element dataset",
       model + UnvWriter().Elems(kUnvTwoTriangles).Bytes(),
       {"vdm_SDRCLibOpen", 12, "Multiple models not supported"},
       4,
       2,
       1},
      {"model built after the loop",
       UnvWriter().Header({"t", "d", "p", "", "", 1, 1}).Bytes() + model, none, 4, 2, 3},
      {"model built before the first result", model + result + result, none, 4, 2, 3},
      {"a 2400 after the model and a result ends the scan",
       model + result + UnvWriter().Raw(2400, {"x"}).Bytes() + nodes, none, 4, 2, 3},
      {"model datasets after the first result are passed over",
       UnvWriter().CoordSys18({{1, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 1}}).Bytes() + model + result +
           UnvWriter().CoordSys18({{2, 0, 0, 1, 0, 0, 2, 0, 0, 1, 0, 1}}).Bytes() +
           UnvWriter().Groups(2467, {{1, "late", {{7, 1}}}}).Bytes() +
           UnvWriter().Header({"late", "d", "p", "", "", 1, 1}).Bytes(),
       none, 4, 2, 3},
      {"a 2400 before the model is passed over", UnvWriter().Raw(2400, {"x"}).Bytes() + model, none,
       4, 2, 3},
      {"no mesh",
       UnvWriter().Header({"t", "d", "p", "", "", 1, 1}).Bytes(),
       {"vdm_SDRCLibOpen", 8, "No nodes or elements defined; the file ends at line 10 (byte 69)"},
       0,
       0,
       1},
      {"a node label the nodes lack",
       UnvWriter().Nodes(UnvLineNodes(4)).Elems({{5, 91, 0, 0, 0, {1, 2, 99}, {}}}).Bytes(),
       {"vdm_SDRCLibOpen", 8, "Undefined element connection, element= 5, index= 1, node= 99"},
       4,
       1,
       1},
      {"descriptor 200",
       UnvWriter().Nodes(UnvLineNodes(4)).Elems({{1, 200, 0, 0, 0, {1}, {}}}).Bytes(),
       {"vdm_SDRCLibOpen", 12, "Read: dataset 2412 cannot be read at line 14"},
       4,
       0,
       1},
      {"a group record of five fields",
       model + UnvWriter()
                   .Raw(2467, {"         1         0         0         0         4", "g"})
                   .Bytes(),
       {"vdm_SDRCLibOpen", 12,
        "Read Permanent group: a group header short of its numbers at line 21 of dataset 2467"},
       4,
       2,
       1},
      {"a node record of three integers",
       UnvWriter().Raw(2411, {"         1         0         0", "  1.0  2.0  3.0"}).Bytes(),
       {"vdm_SDRCLibOpen", 12, "Read: dataset 2411 cannot be read at line 3"},
       0,
       0,
       1},
      {"an element list shorter than its count",
       UnvWriter()
           .Nodes(UnvLineNodes(4))
           .Raw(2412, {"         1        91         0         0         0         3",
                       "         1         2"})
           .Bytes(),
       {"vdm_SDRCLibOpen", 12, "Read: the file ends at byte %N inside dataset 2412"},
       4,
       0,
       1},
      {"a node count beyond the file",
       UnvWriter()
           .Nodes(UnvLineNodes(4))
           .Raw(2412, {"         1        91         0         0         0 999999999"})
           .Bytes(),
       {"vdm_SDRCLibOpen", 12, "Read: dataset 2412 cannot be read at line 14"},
       4,
       0,
       1},
      {"a short element record counts no nodes, not the previous record's",
       UnvWriter()
           .Nodes(UnvLineNodes(4))
           .Raw(2412, {"         1        91         0         0         0         3",
                       "         1         2         3", "         2        91"})
           .Bytes(),
       {"vdm_SDRCLibOpen", 8, "Undefined element connection, element= 2, index= 2, node= 0"},
       4,
       2,
       1},
      {"a coordinate system type beyond every kit type is the system's own refusal",
       UnvWriter()
               .Raw(2420, {"         1", "PART", "         1 2147483647         0", "CS", "1 0 0",
                           "0 1 0", "0 0 1", "0 0 0"})
               .Bytes() +
           model,
       {"vis_CoordSysDef", 2, "type= -1"},
       4,
       2,
       3},
      {"not a universal file", "solid cube\nendsolid\n", {"vdm_SDRCLibOpen", 12, ""}, 0, 0, 1},
      {"a binary delimiter other than -1",
       UnvBinaryWithWord(7, 4),
       {"vdm_SDRCLibOpen", 12, "Read dataset type"},
       4,
       0,
       1},
      {"a binary length past the end",
       UnvBinaryWithWord(-1, 1 << 30),
       {"vdm_SDRCLibOpen", 12, "Read: the file ends at byte %N inside dataset 2412"},
       4,
       0,
       1},
      {"a binary dataset of an unknown layout is passed over",
       UnvWriter(true, false)
           .Raw(71, {"garbage that is no element"})
           .Nodes(UnvLineNodes(4))
           .Elems(kUnvTwoTriangles)
           .Bytes(),
       none, 4, 2, 3},
  };
  kittest::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    UnvOpen u(dir.Write("scan.unv", c.bytes));
    if (c.report.name.empty()) {
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    } else {
      // Only the last report is compared, since a scan may give others before it. At least one is
      // required before Last is used.
      ASSERT_GE(errors.Count(), 1u);
      // %N stands for the size of the file, where a cut one ends.
      Report want = c.report;
      const size_t at = want.message.find("%N");
      if (at != std::string::npos) want.message.replace(at, 2, std::to_string(c.bytes.size()));
      EXPECT_EQ(errors.Last(), want);
      // The library's own refusals are its error code; another object's are not.
      EXPECT_EQ(vdm_DataFunError(u.df), c.report.name == "vdm_SDRCLibOpen" ? c.report.code : 0);
    }
    EXPECT_EQ(u.lib->frame.open, 14);  // open whatever the scan's outcome
    // Checked for failed scans too: what was read before the failure stays in the frame, such as
    // the four nodes ahead of a bad element dataset.
    EXPECT_EQ(u.lib->frame.numnode, c.nodes);
    EXPECT_EQ(u.lib->frame.numelem, c.elems);
    int phase = 0;
    vdm_DataFunGetInteger(u.df, 1, &phase);
    EXPECT_EQ(phase, c.phase);
    // Every declared dataset reads back within its declared size.
    for (int i = 0; i < kittest::LibCount(u.df); ++i) u.Ints(i);
  }
}

}  // namespace

namespace {

TEST(SDRCLib, InvertedSolidsAreTurnedAndMarked)
{
  // A hexahedron and a 10-node tetrahedron listed upside down beside correct ones.
  std::vector<UnvNode> nodes = UnvCubeNodes();
  // Element 4 shows the inversion in numbers. Its edges from node 11 are (0, 1, 0), (1, 0, 0) and
  // (0, 0, 1), with a triple product of -1. Element 3 lists the same corners with 12 and 14
  // exchanged and gives +1. Element 2 lists the cube's top face first, which inverts it in the
  // same way.
  const std::vector<UnvElem> elems = {
      {1, 115, 0, 0, 0, {11, 12, 13, 14, 15, 16, 17, 18}, {}},
      {2, 115, 0, 0, 0, {15, 16, 17, 18, 11, 12, 13, 14}, {}},
      {3, 111, 0, 0, 0, {11, 12, 14, 15}, {}},
      {4, 111, 0, 0, 0, {11, 14, 12, 15}, {}},
      // File order of a 10-node tetrahedron: corner, midside, corner, ... apex last;
      // corners 11, 14, 12, 15 (inverted), midsides 21..25 and 22 again.
      {5, 118, 0, 0, 0, {11, 23, 14, 22, 12, 21, 24, 25, 22, 15}, {}},
  };
  kittest::TempDir dir;
  ErrorRecorder errors;
  UnvOpen u(dir.Write("turned.unv", UnvWriter().Nodes(nodes).Elems(elems).Bytes()));
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  ASSERT_NE(u.lib->modelData, nullptr);
  // One mark for each element, indexed from 0 while the elements themselves are numbered from 1:
  // entries 1, 3 and 4 are elements 2, 4 and 5.
  const unsigned char marks[5] = {0, 1, 0, 1, 1};
  for (int e = 0; e < 5; ++e) EXPECT_EQ(u.lib->modelData[e], marks[e]) << e + 1;
  // The hexahedron is turned by exchanging its two faces, so it ends up with the same list as
  // element 1.
  EXPECT_EQ(u.ElemNodeLabels(2), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18}));
  // A tetrahedron is turned by exchanging its second and third corners. With midside nodes, those
  // on the first and third base edges must change places as well, and so must those on the edges
  // from these two corners to the apex, or they would lie on the wrong edges. Element 5 checks
  // this.
  EXPECT_EQ(u.ElemNodeLabels(4), (std::vector<int>{11, 12, 14, 15}));
  // Kit order of element 5 before the turn: 11 14 12 15 23 22 21 24 25 22; turned with
  // 1 3 2 4 7 6 5 8 10 9.
  EXPECT_EQ(u.ElemNodeLabels(5), (std::vector<int>{11, 12, 14, 15, 21, 22, 23, 24, 22, 25}));
}

// Each row holds a label, a type, a reference system, the origin, a point on the x axis and a
// point in the xz plane. The cases are a reference defined later in the same dataset, one that is
// never defined, and a second definition of a label already in use.
TEST(SDRCLib, CoordinateSystemsResolveThroughTheirReferences)
{
  // System 2 is given in system 3, listed after it; system 5 in a missing system 9.
  const std::vector<std::vector<double>> systems = {
      {2, 0, 3, 1, 0, 0, 2, 0, 0, 1, 0, 1},
      {3, 0, 0, 10, 0, 0, 11, 0, 0, 10, 0, 1},
      {5, 1, 9, 0, 0, 0, 1, 0, 0, 0, 0, 1},
  };
  kittest::TempDir dir;
  ErrorRecorder errors;
  // System 3 is given twice, first at x = 10 and then at x = 20, in separate datasets. This shows
  // whether the second one adds an entry and whether it moves a system already resolved through
  // the first.
  UnvOpen u(dir.Write("cs.unv", UnvWriter()
                                    .CoordSys18(systems)
                                    .CoordSys18({{3, 0, 0, 20, 0, 0, 21, 0, 0, 20, 0, 1}})
                                    .Nodes(UnvLineNodes(4))
                                    .Elems(kUnvTwoTriangles)
                                    .Bytes()));
  // The missing reference is named at each dataset 18 that leaves it; the file opens.
  int named = 0;
  for (const Report& r : errors.All())
    if (r == Report{"vdm_SDRCLibOpen", 8, "Unresolved coordinate system, label= 5"}) ++named;
  EXPECT_EQ(named, 2);
  // An unresolved system is reported but is not kept as the library's error, and the scan carries
  // on to a complete model.
  EXPECT_EQ(vdm_DataFunError(u.df), 0);
  EXPECT_EQ(u.lib->frame.phase, 3);
  EXPECT_EQ(u.lib->numCoordSys, 3);
  int count = 0;
  vsy_HashTableCount(u.lib->coordSysTable, &count);
  EXPECT_EQ(count, 3);  // the second dataset 18 redefines system 3 in place
  void* cs = nullptr;
  vsy_HashTableLookup(u.lib->coordSysTable, 2, &cs);
  ASSERT_NE(cs, nullptr);
  double origin[3], axes[9];
  vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(cs), origin, axes);
  // The value is 10 + 1 and not 20 + 1: system 2 was resolved at the end of the first dataset 18
  // and does not follow the later change to system 3.
  EXPECT_NEAR(origin[0], 11.0, 1e-9);  // (1, 0, 0) in system 3 at (10, 0, 0)
  int type = 0;
  // System 5 is still in the table with its type although its reference was never found, so a
  // lookup that succeeds does not prove that a system was resolved.
  vsy_HashTableLookup(u.lib->coordSysTable, 5, &cs);
  vis_CoordSysInq(static_cast<vis_CoordSys*>(cs), &type);
  EXPECT_EQ(type, 2);  // file type 1: cylindrical
}

// Checks the data read around the mesh: the colour map, the locator that ties a dataset to its
// place in the file, and shell thicknesses combined with the materials named by the elements.
TEST(SDRCLib, ColoursThicknessAndShellMaterials)
{
  kittest::TempDir dir;
  // Both elements name property 3, with material 7 for the shell and 8 for the tetrahedron. The
  // two differ so that the final material shows which element supplied it.
  const std::string bytes =
      UnvWriter()
          .Raw(436, {"         3", "  0.10000      0.20000      0.30000"})
          .Raw(436, {"        16", "  1.00000      1.00000      1.00000"})
          .Raw(731, {"         3        90         0", "SHELL", "  0.5 0.5 0.5 0.5"})
          .Nodes(UnvLineNodes(4))
          .Elems({{1, 91, 3, 7, 0, {1, 2, 3}, {}}, {2, 111, 3, 8, 0, {1, 2, 3, 4}, {}}})
          .Bytes();
  ErrorRecorder errors;
  UnvOpen u(dir.Write("colours.unv", bytes));
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  const int map = u.Find("COLORMAP.T");
  ASSERT_EQ(map, 0);  // declared at the first colour, before the model
  // 16 colours of three floats, numbered from 0. Colour 3 fills entries 3 * 3 = 9 to 11, while
  // colour 16 would begin at entry 48, just past the end. The fill of -1 exposes any entry the
  // read leaves unwritten, since unset colours are expected to be 0.
  std::vector<float> rgb(48, -1.0f);
  vdm_DataFunReadDataset(u.df, map, rgb.data());
  EXPECT_FLOAT_EQ(rgb[9], 0.1f);
  EXPECT_FLOAT_EQ(rgb[11], 0.3f);
  for (int i = 0; i < 48; ++i)
    if (i < 9 || i > 11) EXPECT_EQ(rgb[size_t(i)], 0.0f) << i;  // colour 16 changes nothing
  vdm_Dataset* ds = nullptr;
  // The dataset carries a pointer to its locator, which records where its values lie in the file.
  // The library keeps it as a plain pointer, so the cast below relies on this dataset having come
  // from this reader.
  vdm_LibraryGetDataset(u.lib->library, map, &ds);
  void* loc = nullptr;
  vdm_DatasetGetPtr(ds, &loc);
  ASSERT_NE(loc, nullptr);
  int64_t position = 0;
  int count = 0, kind = 0, layout = 0, number = 0, valuetype = 0;
  vdm_SDRCLocatorInq(static_cast<vdm_SDRCLocator*>(loc), &position, &count, &kind, &layout, &number,
                     &valuetype);
  // The opening delimiter line and the number line each take seven bytes with their line end, 7 +
  // 7 = 14. The position is that of the first record, not of the delimiter.
  EXPECT_EQ(position, 14);  // just after the first dataset's number line
  EXPECT_EQ(kind, 1029);
  EXPECT_EQ(number, 436);
  // The thickness record is shell property 3; the shell gives it its material, the
  // tetrahedron (another class) does not.
  void* found = nullptr;
  vsy_HashTableLookup(u.lib->propTable, 3, &found);
  ASSERT_NE(found, nullptr);
  auto* prop = static_cast<vis_EProp*>(found);
  int eclass = 0, material = 0;
  vis_EPropInq(prop, &eclass);
  EXPECT_EQ(eclass, 2);
  float t[4] = {0, 0, 0, 0};
  vis_EPropValueFloat(prop, 7, t);
  EXPECT_FLOAT_EQ(t[3], 0.5f);
  vis_EPropValueInteger(prop, 0, &material);
  // 8 here would mean that the tetrahedron, which names the same property and comes later, had
  // replaced the shell's material.
  EXPECT_EQ(material, 7);
  EXPECT_EQ(u.lib->hasProperties, 1);
  EXPECT_EQ(u.lib->maxPropId, 3);
}

// Progress callback that logs the name of the dataset about to be read and aborts at the elements.
// It runs before the body is read, which is why 2412 appears in the log although none of its
// elements do. data must point to a vector of strings that outlives the scan.
void UnvAbortAtElements(void* lib, void* data)
{
  auto* p = static_cast<vdm_SDRCLib*>(lib);
  char text[VDM_LIBFRAME_TEXT];
  vdm_SDRCLibGetString(p, 2, text);
  static_cast<std::vector<std::string>*>(data)->push_back(text);
  if (std::string(text) == "dataset 2412") vdm_SDRCLibAbort(p);
}

// Three ways in which a scan departs from a plain open: stopped from a callback, run with a mesh
// that came from elsewhere, and repeated on a library that has already held another file.
TEST(SDRCLib, AbortSuppliedMeshAndAFreshScan)
{
  kittest::TempDir dir;
  const std::string fixture = dir.Write("fixture.unv", UnvFixtureFile(false, false));
  {
    // Aborted between datasets: quiet, open, the elements never read.
    std::vector<std::string> seen;
    UnvOpen u;
    // Set before Open because the whole scan runs inside that call. The log is declared ahead of
    // the library, so it is destroyed after it.
    vdm_SDRCLibSetProgress(u.lib, UnvAbortAtElements, &seen);
    ErrorRecorder errors;
    u.Open(fixture);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(seen, (std::vector<std::string>{"dataset 151", "dataset 2420", "dataset 2411",
                                              "dataset 2412"}));
    EXPECT_EQ(u.lib->frame.open, 14);
    // The nodes came before the abort and are kept; phase 1 shows that no model was built from
    // them. An abort leaves no error code, so callers have to tell it from success by the phase.
    EXPECT_EQ(u.lib->frame.numnode, 13);
    EXPECT_EQ(u.lib->frame.numelem, 0);
    EXPECT_EQ(u.lib->frame.phase, 1);
    EXPECT_EQ(vdm_DataFunError(u.df), 0);
  }
  // The mesh of a first open kept (mode 2) and supplied to a second: node, element and
  // group datasets of the file are passed over.
  vis_Connect* mesh = nullptr;
  {
    UnvOpen first;
    // Has to be set before the Open. It lets the mesh outlive the first library, which is gone at
    // the end of this block, and leaves the test to free it.
    vdm_DataFunSetMode(first.df, 2, 1);
    first.Open(fixture);
    vdm_DataFunGetConnect(first.df, &mesh);
  }
  ASSERT_NE(mesh, nullptr);
  {
    UnvOpen u;
    vdm_DataFunSetConnect(u.df, mesh);
    ErrorRecorder errors;
    u.Open(fixture);
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(u.Count(1), 13);
    EXPECT_EQ(u.Count(4), 7);
    EXPECT_EQ(u.ElemLabel(7), 107);
    EXPECT_EQ(u.NodeLabel(1), 11);
    // The file's groups are passed over together with its nodes and elements, although the labels
    // still answer because they come from the supplied mesh.
    EXPECT_EQ(u.lib->numNodeGroups, 0);
    EXPECT_EQ(u.Find("X.N"), -1);  // no model datasets of its own
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(u.df, &c);
    EXPECT_EQ(c, mesh);
  }
  // Freed once, after both libraries that used it have gone out of scope. Freeing it inside the
  // block above would leave the second library with a dangling mesh.
  vis_ConnectEnd(mesh);
  // A new Open after Close starts from empty group and property tables.
  UnvOpen u(fixture);
  EXPECT_EQ(u.lib->numNodeGroups, 2);
  vdm_DataFunClose(u.df);
  u.Open(
      dir.Write("plain.unv", UnvWriter().Nodes(UnvLineNodes(4)).Elems(kUnvTwoTriangles).Bytes()));
  EXPECT_EQ(u.lib->numNodeGroups, 0);
  EXPECT_EQ(u.lib->numElemGroups, 0);
  EXPECT_EQ(u.Find("SET.NODE.T:1"), -1);
  int count = -1;
  vsy_HashTableCount(u.lib->coordSysTable, &count);
  // System 7 of the fixture must be gone as well; a stale entry would give the new file a
  // coordinate system it does not define.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(u.Count(1), 4);
}

// The node-order tables of library type 14 are the universal file's: kit node i is file
// node table[i].
TEST(SDRCLib, NodeOrderTablesOfTheUniversalFile)
{
  // order has one entry for each node of the element, so its length is also the node count passed
  // to the lookup.
  struct Table {
    int shape, variant;
    std::vector<int> order;
  };
  // The first row reads: kit nodes 0, 1, 2 are file nodes 0, 2, 4 and kit nodes 3, 4, 5 are file
  // nodes 1, 3, 5. The file goes round the outline while the kit puts corners before midsides.
  // Variants 1 and 2 of the 10-node tetrahedron (shape 4) share an order, and variant 4 is the one
  // a .bud file takes.
  const Table tables[] = {
      {2, 1, {0, 2, 4, 1, 3, 5}},
      {2, 2, {0, 3, 6, 1, 2, 4, 5, 7, 8}},
      {3, 1, {0, 2, 4, 6, 1, 3, 5, 7}},
      {3, 2, {0, 3, 6, 9, 1, 2, 4, 5, 7, 8, 10, 11}},
      {4, 1, {0, 2, 4, 9, 1, 3, 5, 6, 7, 8}},
      {4, 2, {0, 2, 4, 9, 1, 3, 5, 6, 7, 8}},
      {4, 3, {0, 1, 2, 3}},
      {4, 4, {0, 2, 9, 4, 1, 7, 6, 5, 3, 8}},
      {4, 5, {0, 3, 6, 15, 1, 2, 4, 5, 7, 8, 9, 12, 10, 13, 11, 14}},
      {5, 1, {0, 2, 4, 6, 12, 1, 3, 5, 7, 8, 9, 10, 11}},
      {5, 2, {0, 3, 6, 9, 20, 1, 2, 4, 5, 7, 8, 10, 11, 12, 16, 13, 17, 14, 18, 15, 19}},
      {6, 1, {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8}},
      {6, 5, {0, 2, 4, 9, 11, 13, 1, 3, 5, 10, 12, 14, 6, 7, 8}},
      {6, 2, {15, 18, 21, 0, 3, 6, 16, 17, 19, 20, 22, 23,
              1,  2,  4,  5, 7, 8, 12, 9,  13, 10, 14, 11}},
      {6, 3, {0, 2, 4, 1, 3, 5, 6, 8, 10, 7, 9, 11}},
      {6, 4, {0, 3, 6, 1, 2, 4, 5, 7, 8, 9, 12, 15, 10, 11, 13, 14, 16, 17}},
      {6, 6, {0, 1, 2, 3, 4, 5}},
      {7, 1, {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11}},
      {7, 5, {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 13, 15, 17, 19, 8, 9, 10, 11}},
      {7, 2, {20, 23, 26, 29, 0, 3, 6,  9,  21, 22, 24, 25, 27, 28, 30, 31,
              1,  2,  4,  5,  7, 8, 10, 11, 16, 12, 17, 13, 18, 14, 19, 15}},
      {7, 3, {0, 2, 4, 6, 1, 3, 5, 7, 8, 10, 12, 14, 9, 11, 13, 15}},
      {7, 4, {0,  3,  6,  9,  1,  2,  4,  5,  7,  8,  10, 11,
              12, 15, 18, 21, 13, 14, 16, 17, 19, 20, 22, 23}},
      {7, 6, {0, 1, 2, 3, 4, 5, 6, 7}},
      {1, 1, {0, 1, 2}},
      {3, 0, {0, 1, 2, 3}},
  };
  vdm_ConnOrder* co = vdm_ConnOrderBegin();
  ASSERT_NE(co, nullptr);
  vdm_ConnOrderSetLibType(co, 14);
  for (const Table& t : tables) {
    SCOPED_TRACE(std::to_string(t.shape) + "/" + std::to_string(t.variant));
    // Filled with -1, which is no valid position, so an entry the call leaves unset fails the
    // comparison.
    std::vector<int> map(t.order.size(), -1);
    ASSERT_EQ(vdm_ConnOrderGetMap(co, int(t.order.size()), t.shape, t.variant, map.data()), 0);
    EXPECT_EQ(map, t.order);
  }
  vdm_ConnOrderEnd(co);
}

}  // namespace

namespace {

// Covers header fields that change how the rest of the file is understood, then the older group
// layout and nodes without labels.
TEST(SDRCLib, HeaderMarksFourEntryGroupsAndNodeLabelsZero)
{
  kittest::TempDir dir;
  const std::vector<int> tet10 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // A binary bud file written by the durability program keeps the universal order of a
  // 10-node tetrahedron (variant 2) where another bud file takes variant 4.
  {
    const std::string bytes = UnvWriter(true, true)
                                  .Header({"t", "d", "NXAdvancedDurability 12", "", "", 1, 1})
                                  .Nodes(UnvLineNodes(10))
                                  .Elems({{1, 118, 0, 0, 0, tet10, {}}})
                                  .Bytes();
    // The extension alone would select the other order. The expected list matches that of the .unv
    // case in the element test, so the program name in the header has to win over the extension.
    UnvOpen u(dir.Write("nx.bud", bytes));
    EXPECT_EQ(u.lib->isNXAdvancedDurability, 1);
    EXPECT_EQ(u.lib->budFile, 1);
    EXPECT_EQ(u.ElemNodeLabels(1), (std::vector<int>{1, 3, 5, 10, 2, 4, 6, 7, 8, 9}));
  }
  // The text header's third line marks the acoustic program; four-entry groups read two
  // fields an entry, four entries a line; a node label 0 becomes the node's index.
  std::vector<UnvNode> nodes = UnvLineNodes(4);
  // Entry 2 is the third node, so its label becomes 3. The triangles refer to node 3 and connect
  // only if the replacement is made before their labels are looked up.
  nodes[2].label = 0;
  const std::string bytes =
      UnvWriter()
          .Raw(151, {"model", "description", "Actran 2023", "", "", "prog", "29-Dec-26 17:00:00"})
          .Nodes(nodes)
          .Elems({{7, 91, 0, 0, 0, {1, 2, 3}, {}}, {8, 91, 0, 0, 0, {2, 3, 4}, {}}})
          .Groups(752, {{4, "four", {{7, 1}, {8, 8}, {7, 2}, {7, 4}, {8, 7}}}})
          .Bytes();
  // Counts reports from the Open onwards: a wrong field count in the group dataset would show up
  // here before the set comparisons below.
  ErrorRecorder errors;
  UnvOpen u(dir.Write("acoustic.unv", bytes));
  ASSERT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(u.lib->isActran, 1);
  EXPECT_EQ(u.NodeLabel(3), 3);
  EXPECT_EQ(u.SetLabels("SET.NODE.T:4", true), (std::vector<int>{1, 2, 4}));
  // Five entries spill over to a second line, and element 7 is the one on it. Members keep the
  // order of the file, 8 before 7, and are not sorted. Nodes and elements alternate in the list,
  // so both sets are picked out of the same run of entries.
  EXPECT_EQ(u.SetLabels("SET.ELEM.T:4", false), (std::vector<int>{8, 7}));
}

}  // namespace

namespace {

// An appended universal file shares the main file's model: it reads none of the model
// datasets it holds (a second mesh in it is no second model) and declares nothing of its
// own until its results are read.
TEST(SDRCLib, AppendedFilesShareTheMainModel)
{
  kittest::TempDir dir;
  UnvOpen u(dir.Write("main.unv", UnvFixtureFile(false, false)));
  // Taken before anything is appended; the checks below compare with it to show that neither an
  // accepted nor a refused append changes the main file's datasets.
  const int own = kittest::LibCount(u.df);
  const std::string second =
      dir.Write("second.unv", UnvWriter().Nodes(UnvLineNodes(4)).Elems(kUnvTwoTriangles).Bytes());
  ErrorRecorder errors;
  vdm_DataFunAppend(u.df, second.c_str(), 14);
  // The same file is appended a second time on purpose: repeating a name is accepted and still
  // adds no datasets.
  vdm_DataFunAppend(u.df, second.c_str(), 14);
  EXPECT_EQ(errors.Count(), 0u) << errors.Last();
  EXPECT_EQ(vdm_DataFunError(u.df), 0);
  EXPECT_EQ(kittest::LibCount(u.df), own);
  EXPECT_EQ(u.lib->numDatasets, own);
  // Still the fixture's 13 nodes, not the 4 of the appended file and not their sum.
  EXPECT_EQ(u.Count(1), 13);
  // A missing appended file is refused with its name, after the appended library's own
  // report.
  errors.Clear();
  vdm_DataFunAppend(u.df, dir.File("none.unv").c_str(), 14);
  EXPECT_EQ(errors.Last(), (Report{"vdm_SDRCLibAppend", 6, "filename= " + dir.File("none.unv")}));
  // The code is that of the missing file, 6, the same as when the main file itself cannot be
  // found. The main model stays usable after it.
  EXPECT_EQ(vdm_DataFunError(u.df), 6);
  EXPECT_EQ(kittest::LibCount(u.df), own);
}

}  // namespace
