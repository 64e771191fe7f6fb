// Result states appended to universal files: the analysis dataset's header, its records
// at nodes, on elements and at element nodes, the refusals, and what the kit's
// universal-file library reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "SdrcLwtSupport.h"
#include "TempDir.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_List.h"
#include "writers/vis_SDRCLwt.h"
#include "writers/vis_SDRCLwtResultTypes.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Fmt;
using kittest::Report;
using kittest::TempDir;
using kittest::UnvDataset;
using kittest::UnvDatasets;

// Nodes 1..6 with user ids 11..16: a quadrilateral (1 2 3 4, id 21), a parabolic triangle
// (1 2 5, 6 on edge 1-2 ... in the kit's order, id 22) and a triangle of kind 0.
struct LwtStateMesh {
  vis_Connect* c = vis_ConnectBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  LwtStateMesh()
  {
    // The counts come first because the setters below fill indices within them. The code makes
    // nine nodes and three elements.
    vis_ConnectDef(c, 9, 3);
    for (int i = 1; i <= 9; ++i) {
      const double xyz[3] = {double(i), double(i % 3), 0};
      vis_ConnectSetCoordsdv(c, i, xyz);
      // Association 10 carries the number the writer puts in the file, so node index 1 shows up in
      // the expected records as 11 and element index 1 as 21.
      vis_ConnectSetNodeAssoc(c, 10, i, 10 + i);
    }
    const int quad[4] = {1, 2, 3, 4}, tri6[6] = {1, 2, 5, 6, 7, 8}, tri[3] = {1, 2, 9};
    vis_ConnectSetTopology(c, 1, 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, 1, quad);
    // The 3 after the shape gives three points along an edge and so six nodes: the corners 1, 2, 5
    // and then the midside nodes 6, 7, 8. The zeros of the other two elements make them linear.
    vis_ConnectSetTopology(c, 2, 2, 3, 0, 0);
    vis_ConnectSetElemNode(c, 2, tri6);
    vis_ConnectSetTopology(c, 3, 2, 0, 0, 0);
    vis_ConnectSetElemNode(c, 3, tri);
    for (int e = 1; e <= 3; ++e) vis_ConnectSetElemAssoc(c, 10, e, 20 + e);
    // This is the kind 0 that makes the writer leave element 3 out of element results.
    vis_ConnectSetElemAssoc(c, 0, 3, 0);
    // The grid function is made from the connectivity, so this call follows all the setters.
    vis_ConnectGridFun(c, gf);
  }
  ~LwtStateMesh()
  {
    vis_GridFunEnd(gf);
    vis_ConnectEnd(c);
  }
};

// Owns one result property for the length of a test or loop pass, so requests made inside a loop
// start fresh each time.
struct LwtRequest {
  vis_RProp* r = vis_RPropBegin();
  LwtRequest(int parent, int child, int type)
  {
    vis_RPropDef(r, parent, child);
    // A negative type leaves the property without one, and the writer then falls back on the data
    // type: the scalar test below expects result code 94.
    if (type >= 0) vis_RPropSetType(r, type);
  }
  ~LwtRequest() { vis_RPropEnd(r); }
};

// The 2414 datasets of a file.
std::vector<UnvDataset> LwtResults(const std::string& path)
{
  return kittest::UnvDatasetsOf(UnvDatasets(TempDir::Read(path)), 2414);
}

// A new writer per call restarts the dataset number at 1. The error code has to be taken before
// vis_SDRCLwtEnd, which ends the object holding it.
int LwtWriteState(vis_State* st, vis_RProp* r, const std::string& path)
{
  vis_SDRCLwt* w = vis_SDRCLwtBegin();
  vis_SDRCLwtWriteState(w, st, r, path.c_str());
  const int code = vis_SDRCLwtError(w);
  vis_SDRCLwtEnd(w);
  return code;
}

// Builds one line without a line end, 13 columns per value: 0.5 becomes 5.00000E-01 after two
// blanks. The writer puts six values on a line, so longer lists have to be split by the caller.
std::string LwtReals(const std::vector<double>& v)
{
  std::string s;
  for (double x : v) {
    char t[32];
    std::snprintf(t, sizeof t, "%13.5E", x);
    s += t;
  }
  return s;
}

// The first kit result type that no row of the result type table holds, -1 when none.
int LwtTypeWithoutRow()
{
  // Asking without qualifiers is enough: a type held only by named or qualified rows is still
  // found through its first row, so -1 really means that no row has the type. Callers must check
  // for -1 before using the result.
  for (int t = 0; t <= 185; ++t) {
    int code = 0, count = 0;
    vis_SDRCLwtResultTypeFind(t, 0, nullptr, "", &code, &count);
    if (code == -1) return t;
  }
  return -1;
}

TEST(vis_SDRCLwtState, NodalScalarHeaderAndRecords)
{
  TempDir dir;
  LwtStateMesh mesh;
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 9, 1, 0, 0);
  // Nodes 8 and 9 get no value and must get no record, so the dataset has 7 times 2 data lines
  // rather than 9 times 2.
  for (int i = 1; i <= 7; ++i) {
    const double v = 0.5 * i;
    vis_StateSetDatadv(st, i, &v);
  }
  LwtRequest req(1, 0, -1);
  vis_RPropSetIds(req.r, 3, 5, 0);
  vis_RPropSetAnalysis(req.r, 0);
  vis_RPropSetSolution(req.r, 0);
  // The line break inside the title has to come out as a blank, since a real one would push all
  // later header records down by a line.
  vis_RPropSetValuec(req.r, 12, "Load\ncase one");
  const std::string path = dir.File("s.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
  const std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 1u);
  const std::vector<std::string>& l = res[0].lines;
  ASSERT_EQ(l.size(), 13u + 14u);
  EXPECT_EQ(l[0], Fmt("%10d", 1));
  EXPECT_EQ(l[1], "NONE");
  EXPECT_EQ(l[2], Fmt("%10d", 1));
  EXPECT_EQ(l[3], "Load case one");
  EXPECT_EQ(l[4], "NONE");
  EXPECT_EQ(l[5], "NONE");
  // The time differs from run to run, so only the fixed prefix and the total length of 34
  // characters can be checked.
  EXPECT_EQ(l[6].substr(0, 14), "Creation time ");
  EXPECT_EQ(l[6].size(), 14u + 12u + 8u);
  EXPECT_EQ(l[7], "NONE");
  // Row 0 of the result types, then the scalar default 94; analysis and solution codes 0
  // take the writer's 1 and 1.
  EXPECT_EQ(l[8], Fmt("%10d%10d%10d%10d%10d%10d", 1, 1, 1, 94, 2, 1));
  // The ids 3 and 5 land in the third field and in the load set, because solution code 0 is
  // treated as 1.
  EXPECT_EQ(l[9], Fmt("%10d%10d%10d%10d%10d%10d%10d%10d", 1, 0, 3, 0, 5, 0, 0, 0));
  EXPECT_EQ(l[10], Fmt("%10d%10d", 0, 0));
  EXPECT_EQ(l[11], LwtReals({0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(l[12], LwtReals({0, 0, 0, 0, 0, 0}));
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(l[size_t(11 + 2 * i)], Fmt("%10d", 10 + i));
    EXPECT_EQ(l[size_t(12 + 2 * i)], LwtReals({0.5 * i}));
  }
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, ComponentsOfComplexVectorsAndTensors)
{
  TempDir dir;
  LwtStateMesh mesh;
  struct Case {
    const char* name;
    int datatype, complexmode;
    std::vector<double> stored;  // node 1
    int characteristic, valuetype, nvalues;
    std::vector<std::string> lines;  // the value lines of node 1
  };
  // Stored values of the symmetric tensor are named by their indices: the diagonal 11, 22, 33
  // comes first in the state, but the file wants 11, 12, 22, 31, 23, 33. The general tensor keeps
  // its order and breaks after six values. The complex vector writes six numbers as real and
  // imaginary pairs, yet its count stays 3 and value type 5 marks it as complex.
  const Case cases[] = {
      {"complex vector", 1, 5, {1, -1, 2, -2, 3, -3}, 2, 5, 3, {LwtReals({1, -1, 2, -2, 3, -3})}},
      {"symmetric tensor",
       2,
       1,
       {11, 22, 33, 12, 23, 31},
       4,
       2,
       6,
       {LwtReals({11, 12, 22, 31, 23, 33})}},
      {"general tensor",
       3,
       1,
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       5,
       2,
       9,
       {LwtReals({1, 2, 3, 4, 5, 6}), LwtReals({7, 8, 9})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, mesh.gf);
    vis_StateDef(st, 9, 1, 0, c.datatype);
    vis_StateSetComplexMode(st, c.complexmode);
    // Only node 1 gets data, so what follows the header is one label line and that node's value
    // lines.
    vis_StateSetDatadv(st, 1, c.stored.data());
    LwtRequest req(1, 0, 1);
    const std::string path = dir.File(std::string(c.name) + ".unv");
    ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
    const std::vector<UnvDataset> res = LwtResults(path);
    ASSERT_EQ(res.size(), 1u);
    const std::vector<std::string>& l = res[0].lines;
    int f[6] = {0};
    // All six fields must be read before they are compared, or an unread one would pass for a 0.
    // Of these, the third is the characteristic, the fifth the value type and the sixth the number
    // of values.
    ASSERT_EQ(std::sscanf(l[8].c_str(), "%10d%10d%10d%10d%10d%10d", &f[0], &f[1], &f[2], &f[3],
                          &f[4], &f[5]),
              6);
    EXPECT_EQ(f[2], c.characteristic);
    EXPECT_EQ(f[4], c.valuetype);
    EXPECT_EQ(f[5], c.nvalues);
    ASSERT_EQ(l.size(), 14u + c.lines.size());
    EXPECT_EQ(l[13], Fmt("%10d", 11));
    EXPECT_EQ(std::vector<std::string>(l.begin() + 14, l.end()), c.lines);
    vis_StateEnd(st);
  }
}

TEST(vis_SDRCLwtState, ElementRecordsBySectionAndAtElementNodes)
{
  TempDir dir;
  LwtStateMesh mesh;
  // Two sections per element: all of them, then only the second.
  for (int section : {0, 2}) {
    SCOPED_TRACE(section);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, mesh.gf);
    vis_StateDef(st, 3, 4, 0, 0);
    // The section count is set before the data because it decides how many values
    // vis_StateSetDatadv takes per element, here two.
    for (int e = 1; e <= 3; ++e) vis_StateSetDataSect(st, e, 2);
    for (int e = 1; e <= 3; ++e) {
      // The fraction tells the section and the whole part the element: 2.75 is the second section
      // of element 2.
      const double v[2] = {e + 0.25, e + 0.75};
      vis_StateSetDatadv(st, e, v);
    }
    vis_StateSetSection(st, section);
    LwtRequest req(4, 0, 35);
    const std::string path = dir.File("e.unv");
    // Both passes use the same path and the writer appends, so the first pass's dataset would
    // otherwise still be there and the size check would see two.
    std::filesystem::remove(path);
    ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
    const std::vector<UnvDataset> res = LwtResults(path);
    ASSERT_EQ(res.size(), 1u);
    const std::vector<std::string>& l = res[0].lines;
    // This header line tells where the values sit: 1 for nodes in the test above, 2 here for
    // elements, 3 below for element nodes.
    EXPECT_EQ(l[2], Fmt("%10d", 2));
    // Element 3 has kind 0 and is left out.
    std::vector<std::string> records;
    for (int e = 1; e <= 2; ++e) {
      records.push_back(Fmt("%10d%10d", 20 + e, section ? 1 : 2));
      records.push_back(section ? LwtReals({e + 0.75}) : LwtReals({e + 0.25, e + 0.75}));
    }
    EXPECT_EQ(std::vector<std::string>(l.begin() + 13, l.end()), records);
    vis_StateEnd(st);
  }
  // Vectors at element nodes: one record per node in the file's node order, the parabolic
  // triangle's midside nodes between its corners.
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 3, 4, 1, 1);
  for (int e = 1; e <= 2; ++e) {
    std::vector<double> v;
    // Each value spells out its origin: 241 is element 2, stored node position 4, component 1. A
    // swapped node or component is therefore visible in the failing line.
    for (int k = 0; k < (e == 1 ? 4 : 6); ++k)
      for (int c = 0; c < 3; ++c) v.push_back(100 * e + 10 * k + c);
    vis_StateSetDatadv(st, e, v.data());
  }
  LwtRequest req(4, 1, 1);
  const std::string path = dir.File("en.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
  const std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 1u);
  const std::vector<std::string>& l = res[0].lines;
  EXPECT_EQ(l[2], Fmt("%10d", 3));
  // The element's record holds its id, a 1, the number of nodes and the number of values per node,
  // followed by one line per node.
  std::vector<std::string> records = {Fmt("%10d%10d%10d%10d", 21, 1, 4, 3)};
  for (int k : {0, 1, 2, 3})
    records.push_back(LwtReals({100. + 10 * k, 101. + 10 * k, 102. + 10 * k}));
  records.push_back(Fmt("%10d%10d%10d%10d", 22, 1, 6, 3));
  // The state holds the corners at positions 0 to 2 and the midside nodes at 3 to 5, while the
  // file walks round the edge. The node lines therefore start with 200, 230, 210, 240.
  for (int k : {0, 3, 1, 4, 2, 5})
    records.push_back(LwtReals({200. + 10 * k, 201. + 10 * k, 202. + 10 * k}));
  EXPECT_EQ(std::vector<std::string>(l.begin() + 13, l.end()), records);
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, SolutionCodesFillTheSetsAndValues)
{
  TempDir dir;
  LwtStateMesh mesh;
  struct Case {
    int solution;
    std::vector<int> record10;  // load set, mode, time step, frequency number
    std::vector<double> record12;
    int analysistype;
  };
  // The second id, 5, goes to the slot the solution code selects: load set for 1, mode for 2, 3
  // and 7, time step for 4, frequency number for 6. The first id, 3, is the load set for 3, 4, 6
  // and 7. Code 5 fills none of them.
  const Case cases[] = {
      {1, {5, 0, 0, 0}, {0, 0, 0}, 1},   {2, {0, 5, 0, 0}, {0, 2.5, 0}, 2},
      {3, {3, 5, 0, 0}, {0, 0, 4.5}, 6}, {4, {3, 0, 5, 0}, {1.5, 0, 0}, 4},
      {6, {3, 0, 0, 5}, {0, 2.5, 0}, 5}, {7, {3, 5, 0, 0}, {0, 0, 0}, 3},
      {5, {0, 0, 0, 0}, {0, 0, 0}, 10},
  };
  // One state serves all cases, because only the request decides the fields checked here.
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 9, 1, 0, 0);
  const double one = 1;
  vis_StateSetDatadv(st, 1, &one);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solution);
    LwtRequest req(1, 0, 15);
    vis_RPropSetIds(req.r, 3, 5, 0);
    vis_RPropSetSolution(req.r, c.solution);
    vis_RPropSetAnalysis(req.r, 2);
    // All three values are set in each case, so one written under the wrong solution code would
    // show. The 1.5 belongs to code 4, the 2.5 to codes 2 and 6, the 4.5 to code 3.
    vis_RPropSetValuef(req.r, 3, 1.5f);
    vis_RPropSetValuef(req.r, 1, 2.5f);
    vis_RPropSetValuef(req.r, 2, 4.5f);
    const std::string path = dir.File("sol.unv");
    std::filesystem::remove(path);
    ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
    const std::vector<UnvDataset> res = LwtResults(path);
    ASSERT_EQ(res.size(), 1u);
    const std::vector<std::string>& l = res[0].lines;
    EXPECT_EQ(l[8].substr(0, 20), Fmt("%10d%10d", 2, c.analysistype));
    EXPECT_EQ(l[9], Fmt("%10d%10d%10d%10d%10d%10d%10d%10d", 1, 0, 3, 0, c.record10[0],
                        c.record10[1], c.record10[2], c.record10[3]));
    EXPECT_EQ(l[11], LwtReals({c.record12[0], c.record12[1], c.record12[2], 0, 0, 0}));
  }
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, ResultTypeWithoutARowIsWrittenAsMinusOne)
{
  TempDir dir;
  LwtStateMesh mesh;
  const int type = LwtTypeWithoutRow();
  ASSERT_GE(type, 0) << "every kit type has a row";
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 9, 1, 0, 0);
  LwtRequest req(1, 0, type);
  const std::string path = dir.File("none.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
  const std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 1u);
  // Header fields are ten columns wide, so the fourth one, the result type, starts at column 30.
  EXPECT_EQ(res[0].lines[8].substr(30, 10), Fmt("%10d", -1));
  // Nothing stored: the header only.
  EXPECT_EQ(res[0].lines.size(), 13u);
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, RefusedStatesLeaveTheFileAsItWas)
{
  TempDir dir;
  LwtStateMesh mesh;
  ErrorRecorder errors;
  // The file exists before the refused writes and is compared in full after each, so a writer that
  // emitted even part of a header before refusing would fail.
  const std::string path = dir.Write("keep.unv", "    -1\n   151\n    -1\n");
  struct Case {
    const char* name;
    int parent, child, complexmode;
    bool gridfun;
    Report report;
  };
  const Case cases[] = {
      {"complex mode 3",
       1,
       0,
       3,
       true,
       {"vis_SDRCLwtWriteState", 8, "Improper State complex mode"}},
      {"particles", 13, 0, 1, true, {"vis_SDRCLwtWriteState", 8, "improper entity= 13"}},
      {"element nodes without a grid function",
       4,
       1,
       1,
       false,
       {"vis_SDRCLwtWriteState", 5, "GridFun"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vis_State* st = vis_StateBegin();
    if (c.gridfun) vis_StateSetObject(st, 2070, mesh.gf);
    // The count has to fit the mesh: three elements for parent 4, nine otherwise.
    vis_StateDef(st, c.parent == 4 ? 3 : 9, c.parent, c.child, 0);
    vis_StateSetComplexMode(st, c.complexmode);
    LwtRequest req(c.parent, c.child, 15);
    // Without this, the report of the case before could stand in for one that was not raised.
    errors.Clear();
    EXPECT_EQ(LwtWriteState(st, req.r, path), c.report.code);
    EXPECT_EQ(errors.Last(), c.report);
    EXPECT_EQ(TempDir::Read(path), "    -1\n   151\n    -1\n");
    vis_StateEnd(st);
  }
  vis_State* st = vis_StateBegin();
  vis_StateDef(st, 1, 1, 0, 0);
  // The directory none does not exist, so opening the file fails. The request is null here, and
  // the path error is still the one reported.
  const std::string missing = dir.File("none/r.unv");
  EXPECT_EQ(LwtWriteState(st, nullptr, missing), 6);
  EXPECT_EQ(errors.Last(), (Report{"vis_SDRCLwtWriteState", 6,
                                   "path= " + missing + ": No such file or directory"}));
  // The kit's state and element-data writes keep the writer's code too.
  vis_StateWrite(st, nullptr, 14, missing.c_str());
  // These calls go through the kit's own objects, so the test reads the code from the state and
  // the element data rather than from a writer.
  EXPECT_EQ(vis_StateError(st), 6);
  vis_ElemDat* ed = vis_ElemDatBegin();
  vis_ElemDatSetObject(ed, 2070, mesh.gf);
  vis_ElemDatDef(ed, 3, 4, 0, 0);
  vis_ElemDatWrite(ed, nullptr, 14, missing.c_str());
  EXPECT_EQ(vis_ElemDatError(ed), 6);
  vis_ElemDatEnd(ed);
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, AppendedStatesReadBackThroughTheUniversalLibrary)
{
  TempDir dir;
  LwtStateMesh mesh;
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, mesh.c);
  const std::string path = dir.File("r.unv");
  // The model has to be in the file before the results, since the library needs its nodes and
  // elements to place them.
  vis_ModelWrite(model, 14, path.c_str());
  ASSERT_EQ(vis_ModelError(model), 0);
  vis_ModelEnd(model);
  // A displacement at the nodes through the state write, a stress per element through
  // the element-data write.
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 9, 1, 0, 1);
  for (int i = 1; i <= 9; ++i) {
    const double v[3] = {i + 0.5, -i * 1.0, 2.0 * i};
    vis_StateSetDatadv(st, i, v);
  }
  LwtRequest disp(1, 0, 1);
  // The two requests differ in their second id, 1 here and 2 for the stress.
  vis_RPropSetIds(disp.r, 1, 1, 0);
  vis_StateWrite(st, disp.r, 14, path.c_str());
  ASSERT_EQ(vis_StateError(st), 0);
  vis_ElemDat* ed = vis_ElemDatBegin();
  vis_ElemDatSetObject(ed, 2070, mesh.gf);
  vis_ElemDatDef(ed, 3, 4, 0, 0);
  for (int e = 1; e <= 2; ++e) {
    const double v = 7.0 * e;
    vis_ElemDatSetDatadv(ed, e, 0, &v);
  }
  LwtRequest stress(4, 0, 15);
  vis_RPropSetIds(stress.r, 1, 2, 0);
  vis_ElemDatWrite(ed, stress.r, 14, path.c_str());
  ASSERT_EQ(vis_ElemDatError(ed), 0);
  vis_ElemDatEnd(ed);

  kittest::UnvOpen u(path);
  ASSERT_EQ(vdm_DataFunError(u.df), 0);
  std::vector<std::pair<std::string, std::vector<float>>> found;
  for (int i = 0; i < kittest::LibCount(u.df); ++i) {
    const std::string name = kittest::LibName(u.df, i);
    char root[256], user[256], qual[256];
    int hist = 0, r = -1, ncomp = 0, comps[8], imag = 0, section = 0, ent = 0, sub = 0;
    int id1 = 0, id2 = 0, id3 = 0;
    vdm_DatasetParseName(name.c_str(), root, &hist, &r, &ncomp, comps, user, &imag, &section, qual,
                         &ent, &sub, &id1, &id2, &id3);
    // The types 1 and 15 are the ones given to the two requests. As r starts at -1, a name without
    // a result type is passed over, as are the model's own datasets.
    if (r != 1 && r != 15) continue;
    std::vector<int> w = u.Ints(i);
    std::vector<float> f(w.size());
    // The library hands the values over as integer words, so their bits are copied into floats
    // instead of being converted.
    std::memcpy(f.data(), w.data(), w.size() * sizeof(float));
    found.push_back({name, f});
  }
  ASSERT_EQ(found.size(), 2u);
  std::vector<float> want;
  for (int i = 1; i <= 9; ++i) want.insert(want.end(), {i + 0.5f, -float(i), 2.0f * i});
  // The checks by position rely on the library listing the nodal result, written first, before the
  // element one.
  EXPECT_EQ(found[0].second, want) << found[0].first;
  // Element 3 has no stress, so just the first two values are fixed and the dataset may be longer.
  ASSERT_GE(found[1].second.size(), 2u) << found[1].first;
  EXPECT_EQ(found[1].second[0], 7.0f);
  EXPECT_EQ(found[1].second[1], 14.0f);
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, LayeredAndIntegerElementData)
{
  TempDir dir;
  LwtStateMesh mesh;
  // Two layered sections per element, bottom and top of layer 3.
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 3, 4, 0, 0);
  // As with plain sections, the count comes first; the layer codes and the data that follow hold
  // two entries per element.
  for (int e = 1; e <= 2; ++e) vis_StateSetDataSect(st, e, 2);
  const int codes[2] = {7, 8}, layers[2] = {3, 3};
  for (int e = 1; e <= 2; ++e) {
    vis_StateSetDataLayers(st, e, codes, layers);
    const double v[2] = {-e * 1.0, e * 1.0};
    vis_StateSetDatadv(st, e, v);
  }
  vis_StateSetSection(st, 0);
  LwtRequest req(4, 0, 35);
  const std::string path = dir.File("lay.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
  std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 1u);
  // Layered data has its own location code, 7, where sections without layers gave 2.
  EXPECT_EQ(res[0].lines[2], Fmt("%10d", 7));
  std::vector<std::string> records;
  // Each section gets a record of its own here, with the layer, then 1 for bottom or 3 for top,
  // then the value count. Element 2 gives 22, 3, 1, 1 with -2, then 22, 3, 3, 1 with 2.
  for (int e = 1; e <= 2; ++e) {
    records.push_back(Fmt("%10d%10d%10d%10d", 20 + e, 3, 1, 1));
    records.push_back(LwtReals({-e * 1.0}));
    records.push_back(Fmt("%10d%10d%10d%10d", 20 + e, 3, 3, 1));
    records.push_back(LwtReals({e * 1.0}));
  }
  EXPECT_EQ(std::vector<std::string>(res[0].lines.begin() + 13, res[0].lines.end()), records);
  vis_StateEnd(st);
  // Integer data on elements: data type 1, the values cut toward zero.
  st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 3, 4, 0, 0);
  vis_StateSetIntData(st, 1);
  // The pair tells cutting apart from other conversions: rounding would give 3 and -3, and
  // rounding down would give -3 for the second.
  const double a = 2.9, b = -2.9;
  vis_StateSetDatadv(st, 1, &a);
  vis_StateSetDatadv(st, 2, &b);
  const std::string ints = dir.File("int.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, ints), 0);
  res = LwtResults(ints);
  ASSERT_EQ(res.size(), 1u);
  // The fifth field is 1 for integers, where real data has 2. The integer values keep the 13
  // columns of the reals.
  EXPECT_EQ(res[0].lines[8].substr(40, 10), Fmt("%10d", 1));
  EXPECT_EQ(std::vector<std::string>(res[0].lines.begin() + 13, res[0].lines.end()),
            (std::vector<std::string>{Fmt("%10d%10d", 21, 1), Fmt("%13d", 2),
                                      Fmt("%10d%10d", 22, 1), Fmt("%13d", -2)}));
  vis_StateEnd(st);
}

TEST(vis_SDRCLwtState, WriterObjectCountsItsDatasetsAndKeepsTheModelsStep)
{
  TempDir dir;
  LwtStateMesh mesh;
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, mesh.c);
  vis_SProp* step = vis_SPropBegin();
  vis_SPropDef(step, 2);
  vis_SPropSetValuei(step, 0, 2);
  vsy_List* steps = vsy_ListBegin();
  vsy_ListInsert(steps, 1, step);  // the first step sits at position 1
  vis_ModelSetList(model, 2280, steps);
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, mesh.gf);
  vis_StateDef(st, 9, 1, 0, 0);
  const double one = 1;
  vis_StateSetDatadv(st, 1, &one);
  LwtRequest req(1, 0, 1);
  vis_RPropSetIds(req.r, 1, 4, 0);
  vis_RPropSetAnalysis(req.r, 0);  // 0: the writer's own
  vis_RPropSetSolution(req.r, 0);
  const int component[1] = {0};
  vis_RPropSetQual(req.r, 1, component, nullptr);
  const std::string path = dir.File("two.unv");
  // One writer serves all three calls, unlike in LwtWriteState, because the test is about what it
  // remembers: the dataset number and the step of the model. The model must therefore be written
  // before the states.
  vis_SDRCLwt* w = vis_SDRCLwtBegin();
  vis_SDRCLwtWriteModel(w, model, path.c_str());
  vis_SDRCLwtWriteState(w, st, req.r, path.c_str());
  vis_SDRCLwtWriteState(w, st, req.r, path.c_str());
  EXPECT_EQ(vis_SDRCLwtError(w), 0);
  vis_SDRCLwtEnd(w);
  const std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 2u);
  int code = -1, count = 0;
  // The expected code is looked up in the same table the writer uses. Type 1 is listed without a
  // qualifier at code 8 and with 56 at code 75, so qualifier 0 matches neither and the first row,
  // 8, is taken.
  vis_SDRCLwtResultTypeFind(1, 1, component, "", &code, &count);
  char qual[256] = {0};
  int kind = 0;
  vdm_DatasetQualName(0, qual, &kind);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::vector<std::string>& l = res[size_t(k)].lines;
    EXPECT_EQ(l[0], Fmt("%10d", k + 1));
    // The model's modal step: model type 2, analysis type 2, the mode from id 2.
    EXPECT_EQ(l[8], Fmt("%10d%10d%10d%10d%10d%10d", 2, 2, 1, code, 2, 1));
    // The second id, 4, goes to the mode field and the load set stays 0, which shows that the
    // model's step replaced the writer's default of 1.
    EXPECT_EQ(l[9], Fmt("%10d%10d%10d%10d%10d%10d%10d%10d", 1, 0, 1, 0, 0, 4, 0, 0));
    // One component qualifier the table row does not name.
    int rowqual = 0, rowq[2] = {-1, -1};
    char rowname[256] = {0};
    // A qualifier that the row itself holds is already told by the result code, so record 8 stays
    // NONE. Otherwise the name is written there, or it would be lost.
    vis_SDRCLwtResultQualGet(code, &rowqual, rowq, rowname);
    if (rowqual == 0 || rowq[0] != 0)
      EXPECT_EQ(l[7], std::string("NX_UNV_DATASET_QUALIFIER ") + qual);
    else
      EXPECT_EQ(l[7], "NONE");
  }
  vis_StateEnd(st);
  // The test made the list and the step and ends both itself. The connectivity belongs to the
  // mesh, whose destructor ends it.
  vsy_ListEnd(steps);
  vis_SPropEnd(step);
  vis_ModelEnd(model);
}

// What the tables leave open: a result type without a row keeps record 8 at "NONE" even
// with one qualifier; data types outside the characteristic table write characteristic 0
// (1 and 2 by their count of one or three components) with their own component count and
// keep result type code 0; analysis and solution codes beyond the maps write model and
// analysis type 0 and no load set, mode, step or frequency.
TEST(vis_SDRCLwtState, CasesOutsideTheTables)
{
  TempDir dir;
  LwtStateMesh mesh;
  const int norow = LwtTypeWithoutRow();
  ASSERT_GE(norow, 0) << "every kit type has a row";
  struct Case {
    const char* what;
    int rtype;
    std::vector<int> quals;
    int datatype, ncomp, analysis, solution;
    std::string record8;
    std::vector<int> record9, record10;
  };
  // The expected record for solution code 1: id 3 in the third field and id 5 as load set.
  const std::vector<int> plain10 = {1, 0, 3, 0, 5, 0, 0, 0};
  // The data types 11, 12, 13 and 17 hold 1, 2, 3 and 7 components. A result type of -1 leaves the
  // request without one, so a plain scalar gets code 94 and these get 0.
  const Case cases[] = {
      {"no row, one qualifier", norow, {0}, 0, 1, 1, 1, "NONE", {1, 1, 1, -1, 2, 1}, plain10},
      {"two general components", -1, {}, 12, 2, 1, 1, "NONE", {1, 1, 0, 0, 2, 2}, plain10},
      {"three general components", -1, {}, 13, 3, 1, 1, "NONE", {1, 1, 2, 0, 2, 3}, plain10},
      {"seven general components", -1, {}, 17, 7, 1, 1, "NONE", {1, 1, 0, 0, 2, 7}, plain10},
      {"one general component", -1, {}, 11, 1, 1, 1, "NONE", {1, 1, 1, 0, 2, 1}, plain10},
      {"analysis and solution code 8",
       -1,
       {},
       0,
       1,
       8,
       8,
       "NONE",
       {0, 0, 1, 94, 2, 1},
       {1, 0, 3, 0, 0, 0, 0, 0}},
      {"analysis code 12, solution code 9",
       -1,
       {},
       0,
       1,
       12,
       9,
       "NONE",
       {0, 0, 1, 94, 2, 1},
       {1, 0, 3, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, mesh.gf);
    vis_StateDef(st, 9, 1, 0, c.datatype);
    std::vector<double> v;
    // The values run 0.5, 1.5 and so on, so a component out of order or dropped shows in the text.
    for (int k = 0; k < c.ncomp; ++k) v.push_back(k + 0.5);
    vis_StateSetDatadv(st, 1, v.data());
    LwtRequest req(1, 0, c.rtype);
    if (!c.quals.empty()) vis_RPropSetQual(req.r, int(c.quals.size()), c.quals.data(), nullptr);
    vis_RPropSetIds(req.r, 3, 5, 0);
    vis_RPropSetAnalysis(req.r, c.analysis);
    vis_RPropSetSolution(req.r, c.solution);
    const std::string path = dir.File("open.unv");
    std::filesystem::remove(path);
    ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
    const std::vector<UnvDataset> res = LwtResults(path);
    ASSERT_EQ(res.size(), 1u);
    const std::vector<std::string>& l = res[0].lines;
    EXPECT_EQ(l[7], c.record8);
    const std::vector<int>& r9 = c.record9;
    EXPECT_EQ(l[8], Fmt("%10d%10d%10d%10d%10d%10d", r9[0], r9[1], r9[2], r9[3], r9[4], r9[5]));
    const std::vector<int>& r10 = c.record10;
    EXPECT_EQ(l[9], Fmt("%10d%10d%10d%10d%10d%10d%10d%10d", r10[0], r10[1], r10[2], r10[3], r10[4],
                        r10[5], r10[6], r10[7]));
    // Node 1's components in their order, six to a line.
    std::vector<std::string> values;
    // Seven values make two lines: the first takes positions 0 to 5, and for the second std::min
    // cuts the end from 12 to 7 so that the range stays inside the vector.
    for (size_t at = 0; at < v.size(); at += 6)
      values.push_back(LwtReals(
          std::vector<double>(v.begin() + long(at), v.begin() + long(std::min(at + 6, v.size())))));
    ASSERT_EQ(l.size(), 14u + values.size());
    EXPECT_EQ(l[13], Fmt("%10d", 11));
    EXPECT_EQ(std::vector<std::string>(l.begin() + 14, l.end()), values);
    vis_StateEnd(st);
  }
}

// Element-node data of triangles and tetrahedra above quadratic order have no node order of
// the file's: their nodes, serendipity or Lagrange, are written in the order the state
// holds them.
TEST(vis_SDRCLwtState, CubicTrianglesAndTetrahedraKeepTheirStoredNodeOrder)
{
  TempDir dir;
  vis_Connect* c = vis_ConnectBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  struct Elem {
    int shape, maxi, maxj, maxk, count;
  };
  // With four points on an edge, a triangle has 3 corners and 3 times 2 edge nodes, 9 in all, and
  // 10 with the one inside. A tetrahedron has 4 and 6 times 2, so 16, and 20 with one node on each
  // of its four faces.
  const Elem elems[4] = {{2, 4, 0, 0, 9}, {2, 4, 4, 0, 10}, {4, 4, 0, 0, 16}, {4, 4, 4, 4, 20}};
  vis_ConnectDef(c, 20, 4);
  for (int i = 1; i <= 20; ++i) {
    const double xyz[3] = {double(i), double(i % 4), double(i % 5)};
    vis_ConnectSetCoordsdv(c, i, xyz);
    vis_ConnectSetNodeAssoc(c, 10, i, 100 + i);
  }
  std::vector<int> nodes(20);
  // The node numbers fall from 20 to 1, so a writer that sorted by number would not give the
  // stored order. Each element takes as many from the front as it needs: element 1 uses 20 down to
  // 12.
  for (int k = 0; k < 20; ++k) nodes[size_t(k)] = 20 - k;
  for (int e = 1; e <= 4; ++e) {
    const Elem& t = elems[e - 1];
    int count = 0;
    vis_ShapeNumNode(t.shape, t.maxi, t.maxj, t.maxk, &count);
    // The count in the table sizes the values and the expected records below, so it must agree
    // with the kit before any data is set.
    ASSERT_EQ(count, t.count) << e;
    vis_ConnectSetTopology(c, e, t.shape, t.maxi, t.maxj, t.maxk);
    vis_ConnectSetElemNode(c, e, nodes.data());
    vis_ConnectSetElemAssoc(c, 10, e, 20 + e);
  }
  vis_ConnectGridFun(c, gf);
  vis_State* st = vis_StateBegin();
  vis_StateSetObject(st, 2070, gf);
  vis_StateDef(st, 4, 4, 1, 0);
  std::vector<std::string> want;
  for (int e = 1; e <= 4; ++e) {
    std::vector<double> v;
    // The hundreds give the element and the rest the stored position, up to 419 for the last node
    // of element 4, so no value occurs twice.
    for (int k = 0; k < elems[e - 1].count; ++k) v.push_back(100 * e + k);
    vis_StateSetDatadv(st, e, v.data());
    want.push_back(Fmt("%10d%10d%10d%10d", 20 + e, 1, elems[e - 1].count, 1));
    for (double x : v) want.push_back(LwtReals({x}));
  }
  LwtRequest req(4, 1, 15);
  const std::string path = dir.File("cubic.unv");
  ASSERT_EQ(LwtWriteState(st, req.r, path), 0);
  const std::vector<UnvDataset> res = LwtResults(path);
  ASSERT_EQ(res.size(), 1u);
  const std::vector<std::string>& l = res[0].lines;
  EXPECT_EQ(l[2], Fmt("%10d", 3));
  EXPECT_EQ(std::vector<std::string>(l.begin() + 13, l.end()), want);
  // The state goes first because it refers to the grid function, which in turn was made from the
  // connectivity.
  vis_StateEnd(st);
  vis_GridFunEnd(gf);
  vis_ConnectEnd(c);
}

}  // namespace
