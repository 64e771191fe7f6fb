// The NASTRAN model building in runs: elements, grids, ids and shell thicknesses stored a
// stretch at a time must leave the model the one-by-one road leaves, whatever the order of
// the ids, the breaks in a run, or the block an element falls in.
#include "vdm/vdm_NASFilDeferred.h"
#include "vdm/vdm_NASFilMesh.h"
#include "vdm/vdm_NASFilProp.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_SetData.h"

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "OwningHashTable.h"
#include "TempDir.h"
#include "XdbFixture.h"
#include "vis/vis_Connect.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_IdTran_p.h"
#include "vsy/vsy_Concat.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kittest::ConnectPtr;
using kittest::XdbDatabase;
using kittest::XdbRow;
using kittest::XdbWord;

// What an element of a mesh holds: shape, orders, node list, user id and material.
struct RunsElem {
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  std::vector<int> nodes;
  int uid = 0, mid = 0;
  bool operator==(const RunsElem& o) const
  {
    return shape == o.shape && maxi == o.maxi && maxj == o.maxj && maxk == o.maxk &&
           nodes == o.nodes && uid == o.uid && mid == o.mid;
  }
};

RunsElem RunsElemOf(vis_Connect* c, int e)
{
  RunsElem r;
  vis_ConnectTopology(c, e, &r.shape, &r.maxi, &r.maxj, &r.maxk);
  int n = 0;
  vis_ConnectElemNodeSize(c, e, &n);
  r.nodes.assign(size_t(n > 0 ? n : 0), 0);
  if (n > 0) vis_ConnectElemNode(c, e, &n, r.nodes.data());
  vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &r.uid);
  vis_ConnectElemAssoc(c, VIS_MATLID, 1, &e, &r.mid);
  return r;
}

// A run of elements defined in one call holds what the same elements defined one by one
// hold: linear ones as a run, quadratic ones with absent mid-side nodes (their lists
// shortened), springs with a grounded end and runs behind elements already made.
TEST(NASModelRuns, ElementRunsHoldWhatOneByOneHolds)
{
  struct Case {
    const char* what;
    int row, shape, maxi, count, before;
    std::vector<int> nodes;  // count lists of the shape's node count
  };
  const std::vector<Case> cases = {
      {"quadrilaterals", 3, 3, 0, 3, 0, {1, 2, 3, 4, 2, 5, 6, 3, 5, 7, 8, 6}},
      {"hexahedra behind two made before",
       0,
       7,
       0,
       2,
       2,
       {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"quadratic shells, one without its mid-side nodes",
       21,
       3,
       3,
       2,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 0}},
      {"springs, one grounded", 9, 1, 0, 2, 0, {1, 2, 0, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ConnectPtr one, run;
    for (vis_Connect* c : {one.p, run.p}) {
      vis_ConnectDef(c, 0, 0);
      for (int e = 1; e <= k.before; ++e) {
        std::vector<int> first(k.nodes.begin(), k.nodes.begin() + 8);
        ASSERT_EQ(vdm_NASFil_DefElemOwn(c, e, 0, 500 + e, 0, 7, 0, 0, 0, first.data()), 0);
      }
    }
    const size_t n = k.nodes.size() / size_t(k.count);
    std::vector<int> eids, mids;
    for (int i = 0; i < k.count; ++i) {
      eids.push_back(100 + 3 * i);
      mids.push_back(i == 1 ? 0 : 40 + i);
      std::vector<int> list(k.nodes.begin() + long(i * n), k.nodes.begin() + long((i + 1) * n));
      EXPECT_EQ(vdm_NASFil_DefElemOwn(one.p, k.before + 1 + i, k.row, eids.back(), mids.back(),
                                      k.shape, k.maxi, 0, 0, list.data()),
                0);
    }
    std::vector<int> nodes = k.nodes;
    EXPECT_EQ(vdm_NASFil_DefElemOwnRun(run.p, k.before + 1, k.count, k.row, eids.data(),
                                       mids.data(), k.shape, k.maxi, 0, 0, nodes.data()),
              0);
    int none = 0, nrun = 0;
    vis_ConnectNumber(one.p, SYS_ELEM, &none);
    vis_ConnectNumber(run.p, SYS_ELEM, &nrun);
    ASSERT_EQ(nrun, none);
    ASSERT_EQ(none, k.before + k.count);
    for (int e = 1; e <= none; ++e) {
      SCOPED_TRACE(e);
      EXPECT_TRUE(RunsElemOf(one.p, e) == RunsElemOf(run.p, e));
    }
  }
}

// Two id tables answer alike: their counts, the ids at every index up to one past the
// count (and `extra` beyond), the index of every id from `low` to `high`.
void NasRunsExpectSameTable(vis_IdTran* one, vis_IdTran* run, int extra, int low, int high)
{
  int n1 = 0, n2 = 0;
  vis_IdTranInq(one, &n1);
  vis_IdTranInq(run, &n2);
  EXPECT_EQ(n2, n1);
  for (int i = 1; i <= n1 + 1 + extra; ++i) {
    int a = -1, b = -1;
    vis_IdTranGetId(one, i, &a);
    vis_IdTranGetId(run, i, &b);
    EXPECT_EQ(b, a) << "index " << i;
  }
  for (int id = low; id <= high; ++id) {
    int a = -1, b = -1;
    vis_IdTranIndex(one, id, &a);
    vis_IdTranIndex(run, id, &b);
    EXPECT_EQ(b, a) << "id " << id;
  }
}

// Ids given as a run continue a table that counts up (empty, or given a count by its
// definition), or go one by one when they do not follow its last id; the table answers as
// one given them one by one, and goes on as that table.
TEST(NASModelRuns, IdRunsContinueTheirTable)
{
  struct Case {
    const char* what;
    int defined, before, index, count, first;
  };
  for (const Case& k :
       {Case{"following on", 0, 5, 6, 4, 16}, Case{"a gap in the ids", 0, 5, 6, 4, 30},
        Case{"a gap in the indices", 0, 5, 8, 3, 18},
        Case{"from the start of a defined table", 20, 0, 1, 12, 16},
        Case{"past the count of a defined table", 8, 0, 1, 12, 16},
        Case{"following on inside a defined table", 20, 5, 6, 4, 16},
        Case{"a gap in the ids of a defined table", 20, 5, 6, 4, 30},
        Case{"ids from 0 into a defined table", 20, 0, 1, 4, 0}}) {
    SCOPED_TRACE(k.what);
    vis_IdTran* one = vis_IdTranBegin();
    vis_IdTran* run = vis_IdTranBegin();
    for (vis_IdTran* t : {one, run}) {
      if (k.defined) vis_IdTranDef(t, k.defined);
      for (int i = 1; i <= k.before; ++i) vis_IdTranSetId(t, i, 10 + i);
    }
    for (int i = 0; i < k.count; ++i) vis_IdTranSetId(one, k.index + i, k.first + i);
    vis_idtran::SetIdRun(run, k.index, k.count, k.first);
    NasRunsExpectSameTable(one, run, 0, 0, 40);
    // one more id after the run, one inside it
    for (vis_IdTran* t : {one, run}) {
      vis_IdTranSetId(t, k.index + k.count, k.first + k.count);
      vis_IdTranSetId(t, k.index, 99);
    }
    NasRunsExpectSameTable(one, run, 1, 0, 100);
    vis_IdTranEnd(one);
    vis_IdTranEnd(run);
  }
}

// One id given to a run of indices leaves the table as the same id given one by one: in one
// step where the table holds that id everywhere (the zeros a reader keeps beside its ids),
// one by one where the id changes the table's form.
TEST(NASModelRuns, SameIdRunsLeaveTheTableOfSingleIds)
{
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> before;  // (index, id) given first
    int index, count, id;
  };
  const Case cases[] = {
      {"zeros into an empty table", {}, 1, 5, 0},
      {"zeros after zeros", {{1, 0}, {2, 0}}, 3, 4, 0},
      {"zeros past a gap", {{1, 0}}, 6, 3, 0},
      {"zeros inside the table", {{1, 0}, {8, 0}}, 2, 3, 0},
      {"another id into an empty table", {}, 1, 3, 7},
      {"another id after zeros", {{1, 0}, {2, 0}}, 3, 2, 7},
      {"zeros after ids counting up", {{1, 11}, {2, 12}}, 3, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    vis_IdTran* one = vis_IdTranBegin();
    vis_IdTran* run = vis_IdTranBegin();
    for (vis_IdTran* t : {one, run})
      for (const auto& [index, id] : k.before) vis_IdTranSetId(t, index, id);
    for (int i = 0; i < k.count; ++i) vis_IdTranSetId(one, k.index + i, k.id);
    vis_idtran::SetIdSame(run, k.index, k.count, k.id);
    NasRunsExpectSameTable(one, run, 0, -1, 13);
    vis_IdTranEnd(one);
    vis_IdTranEnd(run);
  }
}

// Node ids of lists spread over two blocks of the store become indices; the first
// element naming a missing grid is the one reported, a polygon among them keeps its
// faces, and an element without a list is passed over.
TEST(NASModelRuns, NodeIdsBecomeIndicesOverBlocks)
{
  constexpr int kElems = 70000, kMissing = 66000;
  ConnectPtr c;
  vis_ConnectDef(c, 0, 0);
  vis_IdTran* ids = vis_IdTranBegin();
  // Grid ids 10, 20, 30 ... at indices 1, 2, 3 ...
  for (int i = 1; i <= kElems + 1; ++i) vis_IdTranSetId(ids, i, 10 * i);
  for (int e = 1; e <= kElems; ++e) {
    int nodes[4] = {10 * e, 10 * (e + 1), 0, 0};
    if (e == kMissing) nodes[1] = 7;  // no grid has id 7
    if (e == 10) {
      vis_ConnectSetTopology(c, e, 8, 5, 0, 0);  // a polygon of four, closed
      int quad[5] = {10, 20, 30, 40, 10};
      vis_ConnectSetElemNode(c, e, quad);
      continue;
    }
    if (e == 20) {
      vis_ConnectSetTopology(c, e, -1, 0, 0, 0);  // no list
      continue;
    }
    vis_ConnectSetTopology(c, e, 1, 0, 0, 0);
    vis_ConnectSetElemNode(c, e, nodes);
  }
  ASSERT_EQ(vis_ConnectError(c), 0);
  int element = -1, node = -1;
  vis_ConnectNodeIdsToIndices(c, ids, &element, &node);
  EXPECT_EQ(element, kMissing);
  EXPECT_EQ(node, 7);
  for (int e : {1, 9, 11, 65536, 65537, kMissing, kElems}) {
    SCOPED_TRACE(e);
    int n = 0, list[4] = {};
    vis_ConnectElemNode(c, e, &n, list);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(list[0], e);
    EXPECT_EQ(list[1], e == kMissing ? 0 : e + 1);
  }
  int n = 0, list[8] = {};
  vis_ConnectElemNode(c, 10, &n, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1, 2, 3, 4, 1}));
  vis_IdTranEnd(ids);
}

// Ten quadrilaterals on one square (user ids 1001 ...) of the properties 5 (a shell 0.2
// thick), 9 (0.4 thick) and 6 (a solid).
struct RunsShells {
  ConnectPtr c;
  kittest::OwningHashTable<vis_EProp, vis_EPropEnd> props;
  vsy_Concat* shells = nullptr;
  int64_t positions = 0;

  RunsShells()
  {
    const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    vis_ConnectDef(c, 4, 10);
    for (int n = 1; n <= 4; ++n) vdm_NASFil_DefNode(c, n, 1, n, 0, xyz[n - 1], 0, 0, 0);
    const int pids[10] = {5, 5, 5, 5, 5, 9, 5, 6, 9, 5};
    for (int e = 1; e <= 10; ++e) {
      int nodes[4] = {1, 2, 3, 4};
      vdm_NASFil_DefElem(c, e, 3, 1000 + e, 1, pids[e - 1], 3, 0, 0, 0, nodes);
    }
    vis_ConnectLngElemNode(c, &positions);
    vsy_Dictionary* d = vsy_DictionaryBegin();
    for (const auto& [pid, t] : {std::make_pair(5, 0.2), std::make_pair(9, 0.4)})
      vdm_NASFil_PropPSHELL(d, pid, 1, 1, 1, 0, t, 0, 0, 0, 0, 0, 0, 0);
    vdm_NASFil_PropSolid(d, "PSOLID  ", 6, 1, 0, 0, 0, 0);
    // The table holds the dictionary's properties; the dictionary goes.
    for (const auto& [card, pid] : {std::make_pair("PSHELL  ", 5), std::make_pair("PSHELL  ", 9),
                                    std::make_pair("PSOLID  ", 6)}) {
      vis_EProp* p = nullptr;
      vdm_NASFil_PropFind(d, card, 0, pid, &p);
      vsy_HashTableInsert(props.p, pid, p);
    }
    vsy_DictionaryEnd(d);
  }
  ~RunsShells() { vsy_ConcatEnd(shells); }
  // Each element's first corner value of kind (every corner holds one value here but for
  // element 5), -9 where nothing is placed.
  std::vector<double> Corners(int kind) const
  {
    std::vector<double> v(size_t(positions), -9);
    vdm_NASFil_ReadShellValues(shells, c, props.p, 0, kind, v.data());
    std::vector<double> first;
    for (int e = 1; e <= 10; ++e) {
      int64_t at = 0;
      vis_ConnectIndElemNode64(c, e, &at);
      first.push_back(v[size_t(at)]);
      if (e != 5)
        for (int q = 1; q < 4; ++q) EXPECT_EQ(v[size_t(at + q)], first.back()) << e;
    }
    return first;
  }
};

// Uniform thicknesses of consecutive elements kept as runs read back as the records of
// their elements: a run broken by another thickness, a non-uniform shell or a gap, a later
// record overriding an element of a run, and shells without a thickness taking their
// property's, whose look-up follows the property from element to element.
TEST(NASModelRuns, ShellThicknessRunsReadAsTheirElements)
{
  RunsShells m;
  const double t1[4] = {0.1, 0, 0, 0}, t3[4] = {0.3, 0.3, 0.3, 0.3};
  const double corners[4] = {0.1, 0.2, 0.3, 0.4}, none[4] = {0, 0, 0, 0}, t9[4] = {0.9, 0, 0, 0};
  ASSERT_EQ(vdm_NASFil_AddShellThicknessRun(&m.shells, 1, 3, 0, t1, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 4, 0, t3, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 5, 0, corners, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThicknessRun(&m.shells, 6, 3, 0, none, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 2, 0, t9, 0), 0);
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 10, 0, none, 0), 0);  // after a gap
  ASSERT_EQ(vdm_NASFil_AddShellThickness(&m.shells, 9, 0, none, 0), 0);   // behind its run
  const std::vector<double> thick = m.Corners(1050);
  EXPECT_EQ(thick, (std::vector<double>{0.1, 0.9, 0.1, 0.3, 0.1, 0.4, 0.2, -9, 0.4, 0.2}));
  int64_t at5 = 0;
  vis_ConnectIndElemNode64(m.c, 5, &at5);
  std::vector<double> v(size_t(m.positions), -9);
  vdm_NASFil_ReadShellValues(m.shells, m.c, m.props.p, 0, 1050, v.data());
  EXPECT_EQ(std::vector<double>(v.begin() + at5, v.begin() + at5 + 4),
            std::vector<double>(corners, corners + 4));
  const std::vector<double> bottom = m.Corners(1053);
  EXPECT_EQ(bottom,
            (std::vector<double>{-0.05, -0.45, -0.05, -0.15, -0.05, -0.2, -0.1, -9, -0.2, -0.1}));
}

// An XDB database of many grids and quadrilaterals whose ids ascend, descend and jump:
// every element has its id, its grids and its thickness, and a result row of an element
// of each stretch reaches that element.
TEST(NASModelRuns, XdbTablesOfEveryIdOrder)
{
  XdbDatabase x(1024);
  std::vector<int> gridids;
  for (int id = 1; id <= 1500; ++id) gridids.push_back(id);
  for (int id = 3000; id >= 2001; --id) gridids.push_back(id);
  for (int id = 1501; id <= 2000; ++id) gridids.push_back(id);
  std::vector<XdbRow> grids;
  for (int id : gridids)
    grids.push_back(XdbRow{id, id, double(id), 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0});
  // A grid given twice, the first time in the stretch still gathered, keeps its place and
  // takes the later row.
  grids.push_back(XdbRow{1600, 1600, -5.0, 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0});
  x.Add("GRID    ", grids);
  std::vector<int> elemids;
  for (int id = 1; id <= 1100; ++id) elemids.push_back(id);
  for (int id = 5000; id >= 4501; --id) elemids.push_back(id);
  for (int id = 1101; id <= 2100; ++id) elemids.push_back(id);
  auto gridOf = [&](int k) { return gridids[size_t(k) % gridids.size()]; };
  auto thickOf = [](int id) { return id % 7 == 0 ? 0.5 : 0.25; };
  std::vector<XdbRow> quads;
  for (size_t k = 0; k < elemids.size(); ++k) {
    const int id = elemids[k];
    XdbRow row{id,
               7,
               gridOf(int(k)),
               gridOf(int(k) + 1),
               gridOf(int(k) + 2),
               gridOf(int(k) + 3),
               -1,
               -1,
               thickOf(id),
               -1,
               -1,
               -1,
               0,
               -1,
               0};
    quads.push_back(row);
  }
  x.Add("CQD4    ", quads);
  x.Add("PSHELL  ", {XdbRow{7, 3, 0.5, 3, 1.0, 3, 0.833, 0.0, -1, -1, 0}});
  x.Add("MAT1    ", {XdbRow{3, 2.0e5, 7.7e4, 0.3, 7.8e-9, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}});
  auto shell = [](int eid, double f) {
    return XdbRow{eid, 0.0, f, f, f, 0.0, 0.0, 0.0, 0.0, 0.0, f, f, f, 0.0, 0.0, 0.0, 0.0};
  };
  const std::vector<int> stressed = {5, 4600, 2100};
  x.Add("SQD4R   ", {shell(5, 5.0), shell(4600, 46.0), shell(2100, 21.0)}, 1, 1);
  kittest::TempDir dir;
  const std::string path = dir.Write("runs.xdb", x.Bytes(false, false));
  std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)> lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 33);
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  vis_Connect* c = vdm_NASLibModel(lib.get());
  int numnode = 0, numelem = 0;
  vis_ConnectNumber(c, SYS_NODE, &numnode);
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  ASSERT_EQ(numnode, int(gridids.size()));
  ASSERT_EQ(numelem, int(elemids.size()));
  for (int i = 1; i <= numnode; ++i) {
    int id = 0;
    double xyz[3];
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, xyz);
    ASSERT_EQ(id, gridids[size_t(i - 1)]) << i;
    EXPECT_EQ(xyz[0], id == 1600 ? -5.0 : double(id)) << i;
  }
  for (int e = 1; e <= numelem; ++e) {
    const int k = e - 1;
    int id = 0, n = 0, nodes[4] = {};
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &id);
    ASSERT_EQ(id, elemids[size_t(k)]) << e;
    vis_ConnectElemNode(c, e, &n, nodes);
    ASSERT_EQ(n, 4);
    for (int q = 0; q < 4; ++q) {
      int gid = 0;
      vis_ConnectNodeAssoc(c, VIS_USERID, 1, &nodes[q], &gid);
      ASSERT_EQ(gid, gridOf(k + q)) << e << " " << q;
    }
  }
  std::map<std::string, int> ds = kittest::Op2DatasetIndex(lib.get());
  ASSERT_EQ(ds.count("THICKNESS.EL"), 1u);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib.get(), ds["THICKNESS.EL"], name, &lrec, &nrow, &ncol, &type);
  ASSERT_EQ(lrec, 4 * int64_t(numelem));
  std::vector<double> thick(static_cast<size_t>(lrec));
  vdm_NASLibReadDataset(lib.get(), ds["THICKNESS.EL"], thick.data());
  for (int e = 1; e <= numelem; ++e)
    for (int q = 0; q < 4; ++q)
      ASSERT_EQ(thick[size_t(4 * (e - 1) + q)], thickOf(elemids[size_t(e - 1)])) << e;
  ASSERT_EQ(ds.count("S.EL:1:1"), 1u);
  vdm_NASLibInqDataset(lib.get(), ds["S.EL:1:1"], name, &lrec, &nrow, &ncol, &type);
  std::vector<float> s(static_cast<size_t>(lrec));
  vdm_NASLibReadDataset(lib.get(), ds["S.EL:1:1"], s.data());
  // Two fibres of six values at each of the four nodes of every element.
  for (size_t j = 0; j < stressed.size(); ++j) {
    size_t e = 0;
    while (elemids[e] != stressed[j]) ++e;
    EXPECT_EQ(s[e * 48], float(stressed[j] == 5      ? 5.0
                               : stressed[j] == 4600 ? 46.0
                                                     : 21.0))
        << stressed[j];
  }
  vdm_NASLibClose(lib.get());
}

// An element id repeated within the stretch of rows still gathered: the open ends with
// its report, the elements met before it made.
TEST(NASModelRuns, XdbIdRepeatedWithinTheRowsGathered)
{
  XdbDatabase x(1024);
  std::vector<XdbRow> grids;
  for (int id = 1; id <= 8; ++id)
    grids.push_back(XdbRow{id, id, double(id), 0.0, 0.0, 0, 0, 0, 0.0, 0.0, 0.0});
  x.Add("GRID    ", grids);
  std::vector<XdbRow> quads;
  for (int id = 1; id <= 1500; ++id)
    quads.push_back(XdbRow{id, 7, 1, 2, 3, 4, -1, -1, 0.25, -1, -1, -1, 0, -1, 0});
  quads.push_back(XdbRow{1300, 7, 5, 6, 7, 8, -1, -1, 0.25, -1, -1, -1, 0, -1, 0});
  x.Add("CQD4    ", quads);
  kittest::TempDir dir;
  const std::string path = dir.Write("repeated.xdb", x.Bytes(false, false));
  kittest::ErrorRecorder errors;
  std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)> lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 33);
  EXPECT_EQ(vdm_NASLibError(lib.get()), 1);
  ASSERT_GE(errors.Count(), 1u);
  EXPECT_EQ(errors.All()[0].message, "Duplicate element id= 1300");
  int numelem = 0;
  vis_ConnectNumber(vdm_NASLibModel(lib.get()), SYS_ELEM, &numelem);
  EXPECT_EQ(numelem, 1500);
  vdm_NASLibClose(lib.get());
}

}  // namespace
