// Writing OUTPUT2 files through the result library: kit models and states
// built here written with WriteModel and WriteState, the file's records
// taken apart word by word and the file read back through the library's own
// OUTPUT2 reading; the real files read, written and read again.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "Op2Parse.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_RProp.h"
#include "vis/vis_Shape.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace naswritetest {

using kittest::ErrorRecorder;
using kittest::TempDir;
using V = std::vector<int>;

// ---- The file taken apart -------------------------------------------------

using kittest::op2::Block;
using kittest::op2::Chars;
using kittest::op2::Op2File;
using kittest::op2::Parse;
using kittest::op2::Real;
using kittest::op2::Words;

// ---- Models built here -----------------------------------------------------

struct Elem {
  int shape, maxi;
  V nodes;
  int type;  // element type (association 0)
  int pid = 1;
  int twod = 0, special = 0;
  // 3 with maxi 3: the full quadratic (Lagrange) form; bit 16 + e: the
  // mid-node of edge e is absent.
  int maxj = 0;
};

struct Model {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  vis_GridFun* gf = vis_GridFunBegin();
  std::vector<void*> owned;  // systems, cases and properties, ended with the model
  vsy_HashTable* tables[5] = {};
  Model(const std::vector<std::array<double, 3>>& xyz, const std::vector<Elem>& elems)
  {
    vis_ConnectDef(c, int(xyz.size()), int(elems.size()));
    for (size_t n = 0; n < xyz.size(); ++n) {
      vis_ConnectSetCoordsdv(c, int(n + 1), xyz[n].data());
      vis_ConnectSetNodeAssoc(c, VIS_USERID, int(n + 1), int(100 + n + 1));
    }
    for (size_t e = 0; e < elems.size(); ++e) {
      const Elem& x = elems[e];
      const int id = int(e + 1);
      vis_ConnectSetTopology(c, id, x.shape, x.maxi, x.maxj, x.maxj & 0xffff);
      vis_ConnectSetElemNode(c, id, x.nodes.data());
      vis_ConnectSetElemAssoc(c, VIS_USERID, id, 1000 + id);
      vis_ConnectSetElemAssoc(c, VIS_FEATYPE, id, x.type);
      vis_ConnectSetElemAssoc(c, VIS_PROPID, id, x.pid);
      if (x.twod) vis_ConnectSetElemAssoc(c, 25, id, x.twod);
      if (x.special) vis_ConnectSetElemAssoc(c, 12, id, x.special);
    }
    vis_ModelSetObject(m, 2080, c);
    vis_ConnectGridFun(c, gf);
  }
  ~Model()
  {
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
    vis_GridFunEnd(gf);
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  vsy_HashTable* Table(int type)
  {
    static const int types[5] = {2100, 2300, 2310, 2320, 2330};
    for (int k = 0; k < 5; ++k)
      if (types[k] == type) {
        if (!tables[k]) {
          tables[k] = vsy_HashTableBegin();
          vis_ModelSetHashTable(m, type, tables[k]);
        }
        return tables[k];
      }
    return nullptr;
  }
};

// Ends what the model's tables hold.
struct Owned {
  std::vector<vis_CoordSys*> systems;
  std::vector<vis_EProp*> eprops;
  std::vector<vis_MProp*> mprops;
  std::vector<vis_LCase*> lcases;
  std::vector<vis_RCase*> rcases;
  ~Owned()
  {
    for (auto* p : systems) vis_CoordSysEnd(p);
    for (auto* p : eprops) vis_EPropEnd(p);
    for (auto* p : mprops) vis_MPropEnd(p);
    for (auto* p : lcases) vis_LCaseEnd(p);
    for (auto* p : rcases) vis_RCaseEnd(p);
  }
};

// Two unit cubes stacked along z (nodes 1-12) and a tetrahedron above them
// (nodes 9-12 and 13).
const std::vector<std::array<double, 3>> kNodes = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},    {1, 1, 1},
    {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}, {0.5, 0.5, 3}};

// A library opened for writing.
struct Writer {
  vdm_NASLib* lib = vdm_NASLibBegin();
  int ierr = 0;
  explicit Writer(const std::string& path)
  {
    vdm_NASLibSetStatus(lib, 2);
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    ierr = vdm_NASLibError(lib);
  }
  ~Writer() { vdm_NASLibEnd(lib); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  int Close()
  {
    vdm_NASLibClose(lib);
    return vdm_NASLibError(lib);
  }
  // A state the caller built, written under the dataset name and ended.
  void Give(vis_State* st, const char* name, int parent, int child)
  {
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, parent, child);
    vis_RPropSetDatasetName(rp, name);
    vdm_NASLibWriteState(lib, rp, st);
    vis_RPropEnd(rp);
    vis_StateEnd(st);
  }
  // A state of ncomp values per entity under the dataset name.
  void State(vis_GridFun* gf, const char* name, int parent, int child, int nument, int datatype,
             const std::function<std::vector<float>(int)>& values, int solution = 1,
             float freq = -1, float time = -1)
  {
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, nument, parent, child, datatype);
    for (int e = 1; e <= nument; ++e) {
      const std::vector<float> v = values(e);
      if (!v.empty()) vis_StateSetData(st, e, v.data());
    }
    vis_RProp* rprop = vis_RPropBegin();
    vis_RPropDef(rprop, parent, child);
    vis_RPropSetDatasetName(rprop, name);
    vis_RPropSetSolution(rprop, solution);
    if (freq >= 0) vis_RPropSetValuef(rprop, 1, freq);
    if (time >= 0) vis_RPropSetValuef(rprop, 3, time);
    vis_RPropSetValuec(rprop, 12, "STATIC RUN");
    vis_RPropSetValuec(rprop, 18, "SUBCASE LABEL");
    vdm_NASLibWriteState(lib, rprop, st);
    vis_RPropEnd(rprop);
    vis_StateEnd(st);
  }
};

// The written file opened for reading.
struct Reader {
  vdm_NASLib* lib = vdm_NASLibBegin();
  int ierr = 0;
  explicit Reader(const std::string& path)
  {
    vdm_NASLibOpen(lib, 0, path.c_str(), 10);
    ierr = vdm_NASLibError(lib);
  }
  ~Reader() { vdm_NASLibEnd(lib); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_NASLibGetConnect(lib, &c);
    return c;
  }
  int Count(int enttype)
  {
    int n = -1;
    vdm_NASLibGetNumEntities(lib, enttype, &n);
    return n;
  }
  std::map<std::string, int> Datasets() { return kittest::Op2DatasetIndex(lib); }
  std::vector<float> Read(const std::string& name)
  {
    const auto ds = Datasets();
    const auto it = ds.find(name);
    if (it == ds.end()) return {};
    return kittest::Op2ReadDataset(lib, it->second);
  }
};

std::vector<int> Keys(const Block& b)
{
  std::vector<int> out;
  for (const Words& r : b.records) out.push_back(r.empty() ? 0 : r[0]);
  return out;
}

// ---- Model blocks ----------------------------------------------------------

// Grids, systems and the elements of every kind the block holds come back
// from the file as they were given: user ids, coordinates, shapes, nodes in
// kit order and property ids; the blocks follow in their order and the file
// is complete.
TEST(NASLibWriteModel, GridsAndElementsComeBackThroughTheReader)
{
  TempDir dir;
  const std::string path = dir.File("model.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 11},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 11},
                   {4, 2, {9, 10, 11, 13}, 1, 12},
                   {3, 2, {1, 2, 6, 5}, 2, 13},
                   {2, 2, {2, 3, 7}, 2, 13},
                   {1, 2, {1, 13}, 4, 14}});
  Owned own;
  vis_CoordSys* cs = vis_CoordSysBegin();
  own.systems.push_back(cs);
  vis_CoordSysDef(cs, 2);
  const double origin[3] = {1, 2, 3}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  vsy_HashTableInsert(m.Table(2100), 7, cs);
  {
    Writer w(path);
    ASSERT_EQ(w.ierr, 0);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  EXPECT_TRUE(f.complete);
  std::vector<std::string> names;
  for (const Block& b : f.blocks) names.push_back(b.name);
  // The mesh holds no properties: the neutral ones its elements are given, and their
  // neutral material.
  EXPECT_EQ(names, (std::vector<std::string>{"GEOM1S  ", "GEOM2S  ", "EPTS    ", "MPT     "}));
  ASSERT_EQ(f.date.size(), 3u);
  EXPECT_GE(f.date[2], 2000);  // month, day, four-digit year
  const Block* g1 = f.Find("GEOM1S  ");
  ASSERT_TRUE(g1);
  EXPECT_EQ(g1->hname, "GEOM1   ");
  EXPECT_EQ(g1->trailer, (Words{101, 0, 2048, 8, 0, 0, 0}));
  const auto cyl = g1->Keyed(2001, 20, 9);
  ASSERT_EQ(cyl.size(), 1u);
  ASSERT_EQ(cyl[0].size(), 16u);
  EXPECT_EQ(cyl[0][3], 7);
  EXPECT_EQ(cyl[0][4], 2);
  // A the origin, B on the third axis, C on the first.
  const float abc[9] = {1, 2, 3, 1, 2, 4, 1, 3, 3};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(Real(cyl[0][7 + size_t(k)]), abc[k]) << k;
  EXPECT_EQ(g1->records.back(), (Words{65535, 65535, 65535}));

  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  ASSERT_EQ(r.Count(SYS_NODE), 13);
  ASSERT_EQ(r.Count(SYS_ELEM), 6);
  vis_Connect* c = r.Mesh();
  for (int i = 1; i <= 13; ++i) {
    int id = 0;
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &id);
    EXPECT_EQ(id, 100 + i);
    float x[3];
    vis_ConnectCoords(c, 1, &i, x);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(x[k], float(kNodes[size_t(i - 1)][size_t(k)]));
  }
  const std::vector<std::pair<int, V>> want = {{7, {1, 2, 3, 4, 5, 6, 7, 8}},
                                               {7, {5, 6, 7, 8, 9, 10, 11, 12}},
                                               {4, {9, 10, 11, 13}},
                                               {3, {1, 2, 6, 5}},
                                               {2, {2, 3, 7}},
                                               {1, {1, 13}}};
  std::map<int, std::pair<int, V>> got;
  for (int e = 1; e <= 6; ++e) {
    int shape = 0, a = 0, b = 0, d = 0, n = 0, eid = 0, pid = 0;
    vis_ConnectTopology(c, e, &shape, &a, &b, &d);
    V nodes(27);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    nodes.resize(size_t(n));
    vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid);
    vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
    static const int pids[6] = {11, 11, 12, 13, 13, 14};
    EXPECT_EQ(pid, pids[eid - 1001]) << eid;
    got[eid] = {shape, nodes};
  }
  for (int e = 0; e < 6; ++e) EXPECT_EQ(got[1001 + e], want[size_t(e)]) << e;
}

// The entries of the element block, word by word: node order of quadratic
// solids, corner thicknesses of shells, CQUAD4 of a plane element without
// them, the forms no row takes, runs of one key per record.
TEST(NASLibWriteModel, ElementEntriesWordByWord)
{
  TempDir dir;
  const std::string path = dir.File("elems.op2");
  std::vector<std::array<double, 3>> xyz;
  for (int k = 0; k < 30; ++k) xyz.push_back({double(k), double(k % 3), double(k % 5)});
  V hex20(20), hex27(27);
  for (int k = 0; k < 20; ++k) hex20[size_t(k)] = k + 1;
  for (int k = 0; k < 27; ++k) hex27[size_t(k)] = k + 1;
  Model m(xyz, {{3, 2, {1, 2, 3, 4}, 2, 5},     // shell quad: T words
                {7, 3, hex20, 1, 6},            // 20-node hexahedron
                {3, 2, {5, 6, 7, 8}, 2, 5},     // run of the first key again
                {3, 2, {1, 2, 3, 4}, 1, 7, 1},  // plane, 2D type 1: no T
                {5, 2, {1, 2, 3, 4, 5}, 1, 8},  // pyramid: left out
                {7, 3, hex27, 1, 9, 0, 0, 3},   // 27 nodes: left out
                {1, 2, {1, 2}, 6, 9},           // line of type 6: left out
                {1, 2, {3, 4}, 9, 3, 0, 3},     // bush
                {0, 0, {5}, 13, 4, 0, 1}});     // CONM2
  Owned own;
  vis_EProp* shell = vis_EPropBegin();
  own.eprops.push_back(shell);
  vis_EPropDef(shell, 2);
  vis_EPropSetValued(shell, 7, 1.5);
  vis_ConnectSetNodeAssoc(m.c, 0, 30, 2);  // a scalar point
  vsy_HashTableInsert(m.Table(2300), 5, shell);
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  int n27 = 0;
  vis_ConnectElemNodeSize(m.c, 6, &n27);
  ASSERT_EQ(n27, 27);
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  const Block* g2 = f.Find("GEOM2S  ");
  ASSERT_TRUE(g2);
  EXPECT_EQ(g2->hname, "IGEOM2X ");
  EXPECT_EQ(Keys(*g2), (V{5551, 2958, 7308, 2958, 2608, 1501, 65535}));
  // The scalar point first, as an SPOINT entry of its one id.
  EXPECT_EQ(g2->records[0], (Words{5551, 49, 105, 130}));
  // The first shell: EID, PID, G1-G4, four zeros, T1-T4 from its property.
  const Words& q = g2->records[1];
  ASSERT_EQ(q.size(), 3u + 14u);
  EXPECT_EQ(Words(q.begin() + 3, q.begin() + 9), (Words{1001, 5, 101, 102, 103, 104}));
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Real(q[13 + size_t(k)]), 1.5f) << k;
  // The 20-node hexahedron in file order: corners, then the mid-edge nodes
  // of the bottom, the vertical edges and the top.
  const Words& h = g2->records[2];
  ASSERT_EQ(h.size(), 3u + 22u);
  V ids(h.begin() + 5, h.end());
  V kitorder;
  for (int k = 0; k < 20; ++k) kitorder.push_back(101 + k);
  EXPECT_NE(ids, kitorder);  // the kit's order is not the file's
  std::vector<int> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, kitorder);
  // The third and fourth elements share a run; the plane quadrilateral has
  // no thickness words.
  const Words& run = g2->records[3];
  ASSERT_EQ(run.size(), 3u + 28u);
  EXPECT_EQ(run[3], 1003);
  EXPECT_EQ(run[17], 1004);
  EXPECT_EQ(Words(run.begin() + 23, run.end()), Words(8, 0));
  EXPECT_EQ(g2->records[4].size(), 3u + 14u);  // the bush
  const Words& conm2 = g2->records[5];
  ASSERT_EQ(conm2.size(), 3u + 13u);
  EXPECT_EQ(conm2[3], 1009);
  EXPECT_EQ(conm2[4], 105);
  // Grids have CP 0; the scalar point is no grid.
  const auto grids = f.Find("GEOM1S  ")->Keyed(4501, 45, 1);
  ASSERT_EQ(grids.size(), 1u);
  ASSERT_EQ(grids[0].size(), 3u + 29u * 8u);
  EXPECT_EQ(grids[0][3 + 8 * 28], 129);
  EXPECT_EQ(grids[0][4 + 8 * 28], 0);
}

// Each element kind the block holds: its record key, entry length and
// leading words (EID, then PID or nodes as the card lays them out).
TEST(NASLibWriteModel, EntryOfEachElementKind)
{
  struct Case {
    Elem elem;
    V key;
    size_t words;
    V lead;  // the entry's first words
  } cases[] = {
      {{6, 2, {1, 2, 3, 4, 5, 6}, 1, 5},
       {4108, 41, 280},
       17,
       {1001, 5, 101, 102, 103, 104, 105, 106, 0}},
      {{4, 2, {1, 2, 3, 4}, 1, 5}, {5508, 55, 217}, 12, {1001, 5, 101, 102, 103, 104, 0}},
      {{3, 3, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 5}, {4701, 47, 326}, 16, {1001, 5, 101, 102, 103, 104}},
      {{3, 2, {1, 2, 3, 4}, 1, 5, 3}, {9008, 90, 508}, 11, {1001, 5, 101, 102, 103, 104, 0}},
      {{2, 3, {1, 2, 3, 4, 5, 6}, 2, 5},
       {4801, 48, 327},
       13,
       {1001, 5, 101, 102, 103, 104, 105, 106, 0, 0}},
      {{2, 2, {1, 2, 3}, 2, 5}, {5959, 59, 282}, 13, {1001, 5, 101, 102, 103, 0, 0, 0, 0, 0}},
      {{2, 2, {1, 2, 3}, 1, 5, 3}, {10108, 101, 512}, 9, {1001, 5, 101, 102, 103, 0}},
      {{1, 2, {1, 2}, 4, 5}, {5408, 54, 261}, 18, {1001, 5, 101, 102, 0}},
      {{1, 2, {1, 2}, 5, 5}, {3001, 30, 48}, 4, {1001, 5, 101, 102}},
      {{1, 2, {1, 2}, 4, 5, 0, 1}, {3001, 30, 48}, 4, {1001, 5, 101, 102}},
      {{1, 2, {1, 2}, 7, 5}, {1908, 19, 104}, 9, {1001, 5, 101, 102, 0}},
      {{1, 2, {1, 2}, 9, 5}, {601, 6, 73}, 6, {1001, 5, 101, 102, 0, 0}},
      {{1, 2, {1, 2}, 9, 5, 0, 4}, {201, 2, 69}, 6, {1001, 5, 101, 102, 0, 0}},
      // A mass naming no degree of freedom is a point mass: CONM2, its mass after its system.
      {{0, 0, {1}, 13, 5}, {1501, 15, 64}, 13, {1001, 101, 0, 0}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key[0]);
    const std::string path = dir.File("kind.op2");
    std::vector<std::array<double, 3>> xyz;
    for (int k = 0; k < 8; ++k) xyz.push_back({double(k), double(k * k), 1.0});
    Model m(xyz, {c.elem});
    {
      Writer w(path);
      vdm_NASLibWriteModel(w.lib, m.m);
      ASSERT_EQ(w.Close(), 0);
    }
    const Op2File f = Parse(path);
    ASSERT_EQ(f.error, "");
    const Block* g2 = f.Find("GEOM2S  ");
    ASSERT_TRUE(g2);
    ASSERT_EQ(g2->records.size(), 2u);
    const Words& r = g2->records[0];
    ASSERT_EQ(r.size(), 3 + c.words);
    EXPECT_EQ(V(r.begin(), r.begin() + 3), c.key);
    EXPECT_EQ(V(r.begin() + 3, r.begin() + 3 + long(c.lead.size())), c.lead);
  }
}

// Quadratic elements come back in the kit's order through the reader: the
// 20-node hexahedron, and shells and solids whose mid-edge nodes are
// absent on some edges (the card keeps those places as 0).
TEST(NASLibWriteModel, QuadraticElementsComeBackInKitOrder)
{
  TempDir dir;
  const std::string path = dir.File("hex20.op2");
  std::vector<std::array<double, 3>> xyz;
  for (int k = 0; k < 20; ++k) xyz.push_back({double(k), 0.5 * k, 0.25 * k});
  V hex20(20), hex19(19);
  for (int k = 0; k < 20; ++k) hex20[size_t(k)] = k + 1;
  for (int k = 0; k < 19; ++k) hex19[size_t(k)] = k + 1;
  const int gap2 = 1 << (16 + 2), gap5 = 1 << (16 + 5);
  Model m(xyz, {{7, 3, hex20, 1, 6},
                {3, 3, {1, 2, 3, 4, 5, 6, 7}, 2, 6, 0, 0, gap2},
                {7, 3, hex19, 1, 6, 0, 0, gap5}});
  for (int e = 2; e <= 3; ++e) {
    int n = 0;
    vis_ConnectElemNodeSize(m.c, e, &n);
    ASSERT_EQ(n, e == 2 ? 7 : 19);
  }
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  ASSERT_EQ(r.Count(SYS_ELEM), 3);
  const V want[3] = {hex20, {1, 2, 3, 4, 5, 6, 7}, hex19};
  const int flags[3] = {0, gap2, gap5};
  for (int e = 1; e <= 3; ++e) {
    int shape = 0, a = 0, b = 0, d = 0, n = 0, id = 0;
    vis_ConnectElemAssoc(r.Mesh(), VIS_USERID, 1, &e, &id);
    const int k = id - 1001;
    ASSERT_TRUE(k >= 0 && k < 3);
    vis_ConnectTopology(r.Mesh(), e, &shape, &a, &b, &d);
    V nodes(27);
    vis_ConnectElemNode(r.Mesh(), e, &n, nodes.data());
    nodes.resize(size_t(n));
    EXPECT_EQ(shape, k == 1 ? 3 : 7) << id;
    EXPECT_EQ(a, 3) << id;
    EXPECT_EQ(b, flags[k]) << id;
    EXPECT_EQ(nodes, want[k]) << id;
  }
}

// ---- Loads, constraints, properties, materials -------------------------------

TEST(NASLibWriteModel, LoadsAndConstraints)
{
  TempDir dir;
  const std::string path = dir.File("loads.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1},
                   {4, 2, {9, 10, 11, 13}, 1, 1},
                   {3, 2, {1, 2, 6, 5}, 2, 2}});
  Owned own;
  vis_LCase* lc1 = vis_LCaseBegin();
  vis_LCase* lc2 = vis_LCaseBegin();
  own.lcases = {lc1, lc2};
  vis_LCaseSetObject(lc1, 2070, m.gf);
  vis_LCaseSetObject(lc2, 2070, m.gf);
  const double f3[3] = {1, 2, 3}, f7[3] = {0, 0, -4};
  vis_LCaseSetConcdv(lc1, 3, 1, f3);
  vis_LCaseSetConcdv(lc1, 7, 1, f7);
  const double grav[3] = {0, 0, -9.81}, zero[3] = {};
  vis_LCaseSetAcceldv(lc1, grav, zero, zero, zero);
  const double uniform[4] = {0.1, 0.1, 0.1, 0.1}, varying[4] = {1, 2, 3, 4};
  vis_LCaseSetDistdv(lc1, 3, 3, 1, 2, uniform);
  // Tractions on the hexahedron's first face: lengths, the first corner's
  // direction, G1 and G34 the face's first and third corners.
  const double traction[12] = {3, 4, 0, 0, 0, 2, 0, 0, 2, 0, 0, 2};
  vis_LCaseSetDistdv(lc1, 3, 1, 1, 1, traction);
  const double temp = 20.0;
  vis_LCaseSetConcdv(lc2, 5, 4, &temp);
  vis_LCaseSetDistdv(lc2, 3, 3, 1, 2, varying);
  const double ones[3] = {1, 1, 1};
  vis_LCaseSetDistdv(lc2, 3, 2, 2, 2, ones);
  vsy_HashTableInsert(m.Table(2320), 1, lc1);
  vsy_HashTableInsert(m.Table(2320), 2, lc2);
  vis_RCase* rc = vis_RCaseBegin();
  own.rcases = {rc};
  for (int tag : {1, 2, 3}) vis_RCaseSetSPCdv(rc, 1, tag, 1, nullptr, 0);
  const double half = 0.5;
  vis_RCaseSetSPCdv(rc, 4, 1, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 4, 3, 2, &half, 0);
  vsy_HashTableInsert(m.Table(2330), 9, rc);
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  const Block* g3 = f.Find("GEOM3S  ");
  ASSERT_TRUE(g3);
  const auto forces = g3->Keyed(4201, 42, 18);
  ASSERT_EQ(forces.size(), 1u);
  ASSERT_EQ(forces[0].size(), 3u + 14u);
  EXPECT_EQ(forces[0][3], 1);
  EXPECT_EQ(forces[0][4], 103);
  EXPECT_FLOAT_EQ(Real(forces[0][6]), 1.0f);
  EXPECT_FLOAT_EQ(Real(forces[0][9]), 3.0f);
  EXPECT_EQ(forces[0][11], 107);
  EXPECT_FLOAT_EQ(Real(forces[0][16]), -4.0f);
  const auto temps = g3->Keyed(5701, 57, 27);
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(Words(temps[0].begin() + 3, temps[0].begin() + 5), (Words{2, 105}));
  EXPECT_FLOAT_EQ(Real(temps[0][5]), 20.0f);
  const auto gravs = g3->Keyed(4401, 44, 26);
  ASSERT_EQ(gravs.size(), 1u);
  EXPECT_FLOAT_EQ(Real(gravs[0][5]), 9.81f);
  EXPECT_FLOAT_EQ(Real(gravs[0][8]), -1.0f);
  EXPECT_EQ(gravs[0][9], -1);
  auto bysid = g3->Keyed(7209, 72, 299);
  ASSERT_EQ(bysid.size(), 2u);
  if (bysid[0][3] != 1) std::swap(bysid[0], bysid[1]);  // the table's own order
  const auto& pl = bysid;
  // Case 1: the hexahedron's tractions, then the uniform shell pressure as
  // one negated value.
  ASSERT_EQ(pl[0].size(), 3u + 24u);
  EXPECT_EQ(pl[0][4], 1001);
  const float lengths[4] = {5, 2, 2, 2};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Real(pl[0][5 + size_t(k)]), lengths[k]) << k;
  int nc = 0, corners[8] = {}, fn = 0, facepos[8] = {};
  vis_ShapeFaceCorners(7, 2, 0, 0, 0, &nc, corners);
  vis_ShapeFaceNodes(7, 2, 0, 0, 0, &fn, facepos);
  ASSERT_EQ(nc, 4);
  ASSERT_EQ(V(facepos, facepos + 4), V(corners, corners + 4));  // corners lead the face
  EXPECT_EQ(pl[0][9], 101 + corners[0]);
  EXPECT_EQ(pl[0][10], 101 + corners[2]);
  EXPECT_FLOAT_EQ(Real(pl[0][12]), 0.6f);
  EXPECT_FLOAT_EQ(Real(pl[0][13]), 0.8f);
  EXPECT_EQ(pl[0][16], 1003);
  EXPECT_FLOAT_EQ(Real(pl[0][17]), -0.1f);
  for (int k = 1; k < 4; ++k) EXPECT_FLOAT_EQ(Real(pl[0][17 + size_t(k)]), 0.0f);
  // Case 2: the tetrahedron's face 2 (G34 the node opposite it), then the
  // varying shell pressure.
  ASSERT_EQ(pl[1].size(), 3u + 24u);
  EXPECT_FLOAT_EQ(Real(pl[1][5]), 1.0f);
  EXPECT_EQ(pl[1][4], 1002);
  EXPECT_EQ(pl[1][10], 111);
  EXPECT_EQ(pl[1][16], 1003);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(Real(pl[1][17 + size_t(k)]), -float(k + 1)) << k;

  const Block* g4 = f.Find("GEOM4S  ");
  ASSERT_TRUE(g4);
  const auto spc = g4->Keyed(5501, 55, 16);
  ASSERT_EQ(spc.size(), 1u);
  ASSERT_EQ(spc[0].size(), 3u + 12u);
  EXPECT_EQ(Words(spc[0].begin() + 3, spc[0].begin() + 6), (Words{9, 101, 123}));
  EXPECT_EQ(Words(spc[0].begin() + 7, spc[0].begin() + 10), (Words{9, 104, 1}));
  EXPECT_EQ(Words(spc[0].begin() + 11, spc[0].begin() + 14), (Words{9, 104, 3}));
  EXPECT_FLOAT_EQ(Real(spc[0][14]), 0.5f);

  // The reader takes the forces and constraints back into the model.
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(r.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(lman, back);
  EXPECT_EQ(vdm_LManError(lman), 0);
  vsy_HashTable* lcases = nullptr;
  vsy_HashTable* rcases = nullptr;
  vis_ModelGetHashTable(back, 2320, &lcases);
  vis_ModelGetHashTable(back, 2330, &rcases);
  ASSERT_TRUE(lcases);
  ASSERT_TRUE(rcases);
  void* data = nullptr;
  vsy_HashTableLookup(lcases, 1, &data);
  ASSERT_TRUE(data);
  double fv[3] = {};
  vis_LCaseConcdv(static_cast<vis_LCase*>(data), 3, 1, fv);
  EXPECT_EQ(std::vector<double>(fv, fv + 3), (std::vector<double>{1, 2, 3}));
  data = nullptr;
  vsy_HashTableLookup(rcases, 9, &data);
  ASSERT_TRUE(data);
  int ntags = 0, tags[32] = {};
  vis_RCaseSPCTag(static_cast<vis_RCase*>(data), 1, &ntags, tags);
  EXPECT_EQ(V(tags, tags + ntags), (V{1, 2, 3}));
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

TEST(NASLibWriteModel, PropertiesAndMaterials)
{
  TempDir dir;
  const std::string path = dir.File("props.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  Owned own;
  vis_EProp* shell = vis_EPropBegin();
  vis_EProp* beam = vis_EPropBegin();
  vis_EProp* solid = vis_EPropBegin();
  own.eprops = {shell, beam, solid};
  vis_EPropDef(shell, 2);
  vis_EPropSetValuei(shell, 0, 3);
  vis_EPropDef(beam, 4);
  const double areas[2] = {2.0, 1.0};
  vis_EPropSetValuedv(beam, 14, areas);
  vis_EPropDef(solid, 1);
  vis_EPropSetValuei(solid, 0, 4);
  vsy_HashTableInsert(m.Table(2300), 1, solid);
  vsy_HashTableInsert(m.Table(2300), 2, shell);
  vsy_HashTableInsert(m.Table(2300), 3, beam);
  vis_MProp* steel = vis_MPropBegin();
  vis_MProp* aniso = vis_MPropBegin();
  vis_MProp* thermal = vis_MPropBegin();
  own.mprops = {steel, aniso, thermal};
  vis_MPropDef(steel, 0);
  vis_MPropSetValued(steel, 1, 210000.0);
  vis_MPropSetValued(steel, 2, 0.3);
  vis_MPropSetValued(steel, 0, 7.85e-9);
  vis_MPropDef(aniso, 3);
  double lower[21];
  for (int k = 0; k < 21; ++k) lower[k] = k + 1;
  vis_MPropSetValuedv(aniso, 11, lower);
  vis_MPropDef(thermal, 0);
  vis_MPropSetValued(thermal, 21, 5.0);
  vsy_HashTableInsert(m.Table(2310), 3, steel);
  vsy_HashTableInsert(m.Table(2310), 4, aniso);
  vsy_HashTableInsert(m.Table(2310), 5, thermal);
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  const Block* ept = f.Find("EPTS    ");
  ASSERT_TRUE(ept);
  EXPECT_EQ(ept->hname, "EPT     ");
  EXPECT_EQ(Keys(*ept), (V{2402, 2302, 5402, 65535}));
  const Words& ps = ept->records[0];
  EXPECT_EQ(Words(ps.begin() + 3, ps.begin() + 5), (Words{1, 4}));
  EXPECT_EQ(Chars(ps, 9, 1), "SMEC");
  const Words& sh = ept->records[1];
  ASSERT_EQ(sh.size(), 3u + 11u);
  EXPECT_EQ(sh[3], 2);
  EXPECT_EQ(sh[4], 3);
  EXPECT_FLOAT_EQ(Real(sh[5]), 0.0f);
  EXPECT_FLOAT_EQ(Real(sh[7]), 1.0f);
  EXPECT_FLOAT_EQ(Real(sh[9]), 0.8333333333333334f);
  const Words& pb = ept->records[2];
  ASSERT_EQ(pb.size(), 3u + 197u);
  EXPECT_FLOAT_EQ(Real(pb[3 + 7]), 2.0f);
  EXPECT_FLOAT_EQ(Real(pb[3 + 23]), 1.0f);
  EXPECT_FLOAT_EQ(Real(pb[3 + 22]), 1.0f);
  EXPECT_FLOAT_EQ(Real(pb[3 + 13]), 1.0f);   // C = (1, 0)
  EXPECT_FLOAT_EQ(Real(pb[3 + 20]), -1.0f);  // F = (0, -1)
  const Block* mpt = f.Find("MPT     ");
  ASSERT_TRUE(mpt);
  EXPECT_EQ(Keys(*mpt), (V{103, 2603, 65535}));
  const Words& m1 = mpt->records[0];
  // The thermal material is left out; the beam, which names none, names a neutral one above
  // every material id.
  ASSERT_EQ(m1.size(), 3u + 24u);
  EXPECT_EQ(m1[3], 3);
  EXPECT_FLOAT_EQ(Real(m1[4]), 210000.0f);
  EXPECT_FLOAT_EQ(Real(m1[5]), 80769.23f);
  EXPECT_FLOAT_EQ(Real(m1[6]), 0.3f);
  EXPECT_EQ(m1[15], 6);
  EXPECT_FLOAT_EQ(Real(m1[16]), 1.0f);
  EXPECT_EQ(pb[4], 6);
  const Words& m9 = mpt->records[1];
  ASSERT_EQ(m9.size(), 3u + 35u);
  // Upper triangle row by row of the lower triangle 1; 2 3; 4 5 6; ...
  const float upper[6] = {1, 2, 4, 7, 11, 16};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Real(m9[4 + size_t(k)]), upper[k]) << k;
  EXPECT_FLOAT_EQ(Real(m9[10]), 3.0f);   // G22
  EXPECT_FLOAT_EQ(Real(m9[24]), 21.0f);  // G66

  // The reader builds the properties and materials back from them.
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(r.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(lman, back);
  EXPECT_EQ(vdm_LManError(lman), 0);
  vsy_HashTable* eprops = nullptr;
  vsy_HashTable* mprops = nullptr;
  vis_ModelGetHashTable(back, 2300, &eprops);
  vis_ModelGetHashTable(back, 2310, &mprops);
  ASSERT_TRUE(eprops);
  ASSERT_TRUE(mprops);
  std::map<int, int> classes;  // material id -> property class
  vsy_HashTableInitIter(eprops);
  int key = 0;
  void* data = nullptr;
  for (vsy_HashTableNextIter(eprops, &key, &data); data;
       vsy_HashTableNextIter(eprops, &key, &data)) {
    int eclass = 0, mid = 0;
    vis_EPropInq(static_cast<vis_EProp*>(data), &eclass);
    vis_EPropValueInteger(static_cast<vis_EProp*>(data), 0, &mid);
    classes[mid] = eclass;
  }
  EXPECT_EQ(classes[3], 2);  // the shell of material 3
  EXPECT_EQ(classes[4], 1);  // the solid of material 4
  data = nullptr;
  vsy_HashTableLookup(mprops, 3, &data);
  ASSERT_TRUE(data);
  double e = 0, nu = 0;
  vis_MPropValueDouble(static_cast<vis_MProp*>(data), 1, &e);
  vis_MPropValueDouble(static_cast<vis_MProp*>(data), 2, &nu);
  EXPECT_FLOAT_EQ(float(e), 210000.0f);
  EXPECT_FLOAT_EQ(float(nu), 0.3f);
  data = nullptr;
  vsy_HashTableLookup(mprops, 5, &data);
  EXPECT_FALSE(data);  // the thermal material was left out
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

// ---- Result tables -----------------------------------------------------------

TEST(NASLibWriteState, DisplacementsComeBackPerLoadCase)
{
  TempDir dir;
  const std::string path = dir.File("disp.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 1},
                   {4, 2, {9, 10, 11, 13}, 1, 1}});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    for (int lc : {1, 2})
      w.State(m.gf, lc == 1 ? "D.N:1" : "D.N:2", 1, 0, 13, 1, [lc](int n) {
        return std::vector<float>{float(lc * 100 + n), float(n), -float(n)};
      });
    ASSERT_EQ(w.Close(), 0);
  }
  EXPECT_TRUE(std::filesystem::directory_iterator(dir.Path()) !=
              std::filesystem::directory_iterator());
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    ++files;
    EXPECT_EQ(e.path().filename(), "disp.op2");
  }
  EXPECT_EQ(files, 1);  // the staging file is gone
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.Count("OUGV1   "), 1);
  const Block* oug = f.Find("OUGV1   ");
  ASSERT_TRUE(oug);
  EXPECT_EQ(oug->trailer, (Words{101, 0, 144, 0, 0, 0, 0}));
  EXPECT_EQ(oug->header, (Words{12, 18, 3, 0, 1}));
  ASSERT_EQ(oug->records.size(), 4u);
  EXPECT_EQ(oug->records[0].size(), 146u);
  EXPECT_EQ(oug->records[0][0], 12);
  EXPECT_EQ(oug->records[0][1], 1);
  EXPECT_EQ(oug->records[0][3], 1);
  EXPECT_EQ(oug->records[2][3], 2);
  EXPECT_EQ(oug->records[1].size(), 13u * 8u);
  // Grids are points of type 1.
  EXPECT_EQ(oug->records[1][0], 1012);
  EXPECT_EQ(oug->records[1][1], 1);

  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  int found = 0;
  for (const auto& d : r.Datasets()) {
    if (d.first.rfind("D.N:", 0) != 0) continue;
    const std::vector<float> v = kittest::Op2ReadDataset(r.lib, d.second);
    ASSERT_EQ(v.size() % 13, 0u) << d.first;
    const size_t per = v.size() / 13;
    ASSERT_GE(per, 3u);
    const int lc = v[0] > 150 ? 2 : 1;
    ++found;
    for (int n = 1; n <= 13; ++n) {
      const float* x = &v[per * size_t(n - 1)];
      EXPECT_FLOAT_EQ(x[0], float(lc * 100 + n));
      EXPECT_FLOAT_EQ(x[1], float(n));
      EXPECT_FLOAT_EQ(x[2], -float(n));
      for (size_t k = 3; k < per; ++k) EXPECT_EQ(x[k], 0.0f);
    }
  }
  EXPECT_EQ(found, 2);
}

// Displacements given in the grids' own systems keep their directions
// through the file: a system the grid block holds keeps its id, a spherical
// system with elevation (whose directions no system of the file has) is left
// out and its grids' values come back global.
TEST(NASLibWriteState, DisplacementsKeepTheirDirectionsInEachSystemKind)
{
  TempDir dir;
  const std::string path = dir.File("systems.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 1},
                   {4, 2, {9, 10, 11, 13}, 1, 1}});
  Owned own;
  // System id and kit type, and the node that names it.
  struct Row {
    int cid, type, node;
    bool kept;
  };
  const Row rows[] = {{5, 3, 13, false}, {8, 4, 12, true}, {9, 2, 11, true}, {4, 1, 10, true}};
  const double origin[3] = {0.25, -0.5, 0.75};
  const double axes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  for (const Row& row : rows) {
    vis_CoordSys* cs = vis_CoordSysBegin();
    own.systems.push_back(cs);
    vis_CoordSysDef(cs, row.type);
    vis_CoordSysSetOriginTriaddv(cs, origin, axes);
    vsy_HashTableInsert(m.Table(2100), row.cid, cs);
    vis_ConnectSetNodeAssoc(m.c, 4, row.node, row.cid);
  }
  auto local = [](int n) { return std::array<float, 3>{float(n) * 0.1f, 1.0f, -2.0f}; };
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, m.gf);
    vis_StateDef(st, 13, SYS_NODE, 0, 1);
    vis_StateSetHashTable(st, 2100, m.Table(2100));
    vis_StateSetSystem(st, 1);
    vis_StateSetSystemType(st, 1);
    for (int n = 1; n <= 13; ++n) vis_StateSetData(st, n, local(n).data());
    vis_RProp* rprop = vis_RPropBegin();
    vis_RPropDef(rprop, SYS_NODE, 0);
    vis_RPropSetDatasetName(rprop, "D.N:1");
    vis_RPropSetSolution(rprop, 1);
    vdm_NASLibWriteState(w.lib, rprop, st);
    vis_RPropEnd(rprop);
    vis_StateEnd(st);
    ASSERT_EQ(w.Close(), 0);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  std::vector<float> v;
  for (const auto& d : r.Datasets())
    if (d.first.rfind("D.N:", 0) == 0) v = kittest::Op2ReadDataset(r.lib, d.second);
  ASSERT_EQ(v.size() % 13, 0u);
  const size_t per = v.size() / 13;
  ASSERT_GE(per, 3u);
  vis_Connect* c = r.Mesh();
  for (const Row& row : rows) {
    int n = row.node, cd = -1;
    vis_ConnectNodeAssoc(c, 4, 1, &n, &cd);
    EXPECT_EQ(cd, row.kept ? row.cid : 0) << row.type;
    const double x[3] = {kNodes[size_t(n - 1)][0], kNodes[size_t(n - 1)][1],
                         kNodes[size_t(n - 1)][2]};
    const std::array<float, 3> l = local(n);
    const double lv[3] = {l[0], l[1], l[2]};
    double want[3] = {};
    vis_CoordSysVectorToGlobaldv(own.systems[size_t(&row - rows)], x, lv, want);
    double back[3] = {v[per * size_t(n - 1)], v[per * size_t(n - 1) + 1],
                      v[per * size_t(n - 1) + 2]};
    double got[3] = {back[0], back[1], back[2]};
    if (cd > 0) {
      void* cs = nullptr;
      vsy_HashTableLookup(r.lib->csys, cd, &cs);
      ASSERT_TRUE(cs) << row.type;
      vis_CoordSysVectorToGlobaldv(static_cast<vis_CoordSys*>(cs), x, back, got);
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-5) << row.type << " " << k;
  }
  // The nodes without a system keep their values as they were.
  EXPECT_FLOAT_EQ(v[per * 0], local(1)[0]);
  EXPECT_FLOAT_EQ(v[per * 0 + 2], local(1)[2]);
}

// Identification words by solution kind, temperatures and a library that
// got no state.
TEST(NASLibWriteState, IdentificationRecords)
{
  TempDir dir;
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  struct Case {
    const char* name;
    int solution;
    float freq;
    int word0, table, word22;
    float word4, word5;  // reals, NaN: integer word4 = 3
    float time = -1;
  } cases[] = {
      {"D.N:1:3", 6, 10.0f, 52, 1, 0, 10.0f, 0.0f},
      // A static request that carries a time is a transient step.
      {"D.N:1:3", 1, -1, 62, 1, 0, 2.5f, 0.0f, 2.5f},
      {"D.N:1:3", 2, 2.0f, 22, 1, 0, NAN, 157.91367f},
      {"TEMP.N:4", 1, -1, 12, 1, 1, NAN, 0.0f},
      // A solution code no table names is written as statics.
      {"D.N:1:3", 12, -1, 12, 1, 0, NAN, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("ident.op2");
    {
      Writer w(path);
      vdm_NASLibWriteModel(w.lib, m.m);
      const bool temp = std::strncmp(c.name, "TEMP", 4) == 0;
      w.State(
          m.gf, c.name, 1, 0, 13, temp ? 0 : 1,
          [temp](int n) {
            return temp ? std::vector<float>{float(n)} : std::vector<float>{1, 2, 3};
          },
          c.solution, c.freq, c.time);
      ASSERT_EQ(w.Close(), 0);
    }
    const Op2File f = Parse(path);
    ASSERT_EQ(f.error, "");
    const Block* b = f.Find(std::strncmp(c.name, "TEMP", 4) == 0 ? "TOUGV1  " : "OUGV1   ");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->records.size(), 2u);
    const Words& id = b->records[0];
    EXPECT_EQ(id[0], c.word0);
    EXPECT_EQ(id[1], c.table);
    EXPECT_EQ(id[22], c.word22);
    if (std::isnan(c.word4) && c.solution == 2)
      EXPECT_EQ(id[4], 3);
    else if (!std::isnan(c.word4))
      EXPECT_FLOAT_EQ(Real(id[4]), c.word4);
    EXPECT_NEAR(Real(id[5]), c.word5, 1e-3);
    if (c.word22) EXPECT_FLOAT_EQ(Real(b->records[1][2]), 1.0f);  // node 1's temperature
    // Title, subtitle and label, blank padded to 128 characters.
    EXPECT_EQ(Chars(id, 50, 32), "STATIC RUN" + std::string(118, ' '));
    EXPECT_EQ(Chars(id, 82, 32), std::string(128, ' '));
    EXPECT_EQ(Chars(id, 114, 32), "SUBCASE LABEL" + std::string(115, ' '));
  }
  // No state: the model blocks and the end of data only.
  const std::string path = dir.File("none.op2");
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.blocks.size(), 4u);
}

// Complex displacements, held as (real, imaginary) pairs: format 2, table
// code 1001 and 14-word entries with the imaginary parts from word 8; a real
// group whose request links an imaginary part that was never staged is
// still a complex table, its imaginary words zeros.
TEST(NASLibWriteState, ComplexDisplacements)
{
  struct Case {
    const char* what;
    bool pairs;        // the state holds (real, imaginary) pairs
    const char* link;  // the imaginary part the request links
    float want[12];    // node 3's words 2 to 13
  } cases[] = {
      {"pairs", true, nullptr, {3, 2 * 3, 0, 0, 0, 0, -3, 0.5f, 1, 0, 0, 0}},
      {"no imaginary part", false, "D_IMAG.N:1", {3, -3, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  TempDir dir;
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("complex.op2");
    {
      Writer w(path);
      vdm_NASLibWriteModel(w.lib, m.m);
      vis_State* st = vis_StateBegin();
      vis_StateSetObject(st, 2070, m.gf);
      vis_StateDef(st, 13, SYS_NODE, 0, 1);
      if (c.pairs) vis_StateSetComplexMode(st, 5);
      for (int n = 1; n <= 13; ++n) {
        const float pairs[6] = {float(n), -float(n), 2.0f * n, 0.5f, 0, 1};
        const float real[3] = {float(n), -float(n), 2.0f * n};
        vis_StateSetData(st, n, c.pairs ? pairs : real);
      }
      vis_RProp* rp = vis_RPropBegin();
      vis_RPropDef(rp, SYS_NODE, 0);
      vis_RPropSetDatasetName(rp, "D.N:1");
      vis_RPropSetSolution(rp, 6);
      vis_RPropSetValuef(rp, 1, 10.0f);
      if (c.link) vis_RPropSetValuec(rp, 22, c.link);
      vdm_NASLibWriteState(w.lib, rp, st);
      vis_RPropEnd(rp);
      vis_StateEnd(st);
      ASSERT_EQ(w.Close(), 0);
    }
    const Op2File f = Parse(path);
    ASSERT_EQ(f.error, "");
    const Block* b = f.Find("OUGV1   ");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->records.size(), 2u);
    EXPECT_EQ(b->records[0][1], 1001);
    EXPECT_EQ(b->records[0][8], 2);
    EXPECT_EQ(b->records[0][9], 14);
    const Words& d = b->records[1];
    ASSERT_EQ(d.size(), 13u * 14u);
    const Words node3(d.begin() + 28, d.begin() + 42);
    EXPECT_EQ(node3[0], 1032);
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(Real(node3[2 + size_t(k)]), c.want[k]) << k;
  }
}

// States staged without a model: Close writes no table and says why.
TEST(NASLibWriteState, ResultsNeedTheModelFirst)
{
  TempDir dir;
  ErrorRecorder rec;
  const std::string path = dir.File("nomodel.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  Writer w(path);
  w.State(m.gf, "D.N:1", 1, 0, 13, 1, [](int) { return std::vector<float>{1, 2, 3}; });
  EXPECT_EQ(vdm_NASLibError(w.lib), 0);
  EXPECT_EQ(w.Close(), SYS_ERROR_FILE);
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files, (void)e;
  EXPECT_EQ(files, 1);
}

// A table whose staged data cannot be loaded (the imaginary part it links
// is a dataset of elements) is reported at Close; the file is complete with
// its tables and the scratch file is closed and removed.
TEST(NASLibWriteState, FailingTableStillEndsTheScratchFile)
{
  TempDir dir;
  ErrorRecorder rec;
  const std::string path = dir.File("broken.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  std::string scratch;
  int code = 0;
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    w.State(m.gf, "S.EL:1", SYS_ELEM, 0, 1, 2,
            [](int) { return std::vector<float>{1, 2, 3, 4, 5, 6}; });
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, m.gf);
    vis_StateDef(st, 13, SYS_NODE, 0, 1);
    for (int n = 1; n <= 13; ++n) {
      const float v[3] = {float(n), 0, 0};
      vis_StateSetData(st, n, v);
    }
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_NODE, 0);
    vis_RPropSetDatasetName(rp, "D.N:1");
    vis_RPropSetValuec(rp, 22, "S.EL:1");
    vdm_NASLibWriteState(w.lib, rp, st);
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    scratch = w.lib->stagename;
    ASSERT_FALSE(scratch.empty());
    ASSERT_TRUE(std::filesystem::exists(scratch));
    code = w.Close();
  }
  EXPECT_NE(code, 0);
  bool reported = false;
  for (const kittest::Report& r : rec.All())
    reported |= r.name == "vdm_NASLibClose" && r.message == "dataset= S.EL:1";
  EXPECT_TRUE(reported);
  EXPECT_FALSE(std::filesystem::exists(scratch));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files, (void)e;
  EXPECT_EQ(files, 1);
  const Op2File f = Parse(path);
  EXPECT_EQ(f.error, "");
  EXPECT_TRUE(f.complete);
  EXPECT_EQ(f.Count("OUGV1   "), 1);
  EXPECT_EQ(f.Count("OES1X   "), 1);
}

std::vector<float> Tensors(int nodes, int sections, const float t[6])
{
  std::vector<float> v;
  for (int s = 0; s < sections; ++s)
    for (int n = 0; n < nodes; ++n) v.insert(v.end(), t, t + 6);
  return v;
}

// Stresses of hexahedra and tetrahedra, kind by kind in code order, with
// the derived values of a uniaxial stress; shells at fibres of half the
// default thickness.
TEST(NASLibWriteState, StressTablesByElementKind)
{
  TempDir dir;
  const std::string path = dir.File("stress.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1},
                   {4, 2, {9, 10, 11, 13}, 1, 1},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 1},
                   {3, 2, {1, 2, 6, 5}, 2, 2}});
  const float uni[6] = {100, 0, 0, 0, 0, 0};
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, m.gf);
    vis_StateDef(st, 4, SYS_ELEM, 1, 2);
    for (int e = 1; e <= 4; ++e) vis_StateSetDataSect(st, e, e == 4 ? 2 : 1);
    for (int e = 1; e <= 4; ++e) {
      const int nn = e == 2 || e == 4 ? 4 : 8;
      const std::vector<float> v = Tensors(nn, e == 4 ? 2 : 1, uni);
      vis_StateSetData(st, e, v.data());
    }
    for (const char* name : {"S.EL:1", "E.EL:1"}) {
      vis_RProp* rp = vis_RPropBegin();
      vis_RPropDef(rp, SYS_ELEM, 1);
      vis_RPropSetDatasetName(rp, name);
      vdm_NASLibWriteState(w.lib, rp, st);
      vis_RPropEnd(rp);
    }
    vis_StateEnd(st);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  for (const char* table : {"OES1X   ", "OSTR1   "}) {
    SCOPED_TRACE(table);
    const Block* b = f.Find(table);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->records.size(), 6u);
    V codes = {b->records[0][2], b->records[2][2], b->records[4][2]};
    EXPECT_EQ(codes, (V{39, 67, 144}));
    EXPECT_EQ(b->records[0][10], std::string(table) == "OES1X   " ? 1 : 15);
    EXPECT_EQ(b->records[2][9], 193);
    EXPECT_EQ(b->records[1].size(), 109u);
    EXPECT_EQ(b->records[3].size(), 2u * 193u);
    EXPECT_EQ(b->records[5].size(), 87u);
    // Every point of the hexahedra: s1 100, mean 33.33, von Mises 100.
    const Words& hex = b->records[3];
    EXPECT_EQ(hex[0], 1001 * 10 + 2);
    EXPECT_EQ(Chars(hex, 2, 1), "GRID");
    for (int p = 0; p < 9; ++p) {
      const size_t at = 4 + 21 * size_t(p);
      EXPECT_FLOAT_EQ(Real(hex[at + 1]), 100.0f) << p;
      EXPECT_FLOAT_EQ(Real(hex[at + 3]), 100.0f) << p;
      EXPECT_NEAR(Real(hex[at + 7]), 33.3333f, 1e-3) << p;
      EXPECT_NEAR(Real(hex[at + 8]), 100.0f, 1e-3) << p;
    }
    EXPECT_EQ(hex[4 + 21], 101);  // the first corner's grid
    const Words& shell = b->records[5];
    EXPECT_EQ(Chars(shell, 1, 1), "CEN/");
    EXPECT_EQ(shell[2], 4);
    EXPECT_FLOAT_EQ(Real(shell[3]), -0.5f);
    EXPECT_FLOAT_EQ(Real(shell[11]), 0.5f);
    EXPECT_FLOAT_EQ(Real(shell[4]), 100.0f);
  }
  // The reader takes the stresses back at every element node: the
  // hexahedra and tetrahedron at their corners, the shell at both fibres.
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  for (const char* name : {"S.EL:1:1", "E.EL:1:1"}) {
    SCOPED_TRACE(name);
    const std::vector<float> v = r.Read(name);
    ASSERT_EQ(v.size(), 28u * 6u);
    for (size_t p = 0; p < 28; ++p)
      EXPECT_EQ(std::vector<float>(v.begin() + long(6 * p), v.begin() + long(6 * p + 6)),
                std::vector<float>(uni, uni + 6))
          << p;
  }
}

// Tensors that differ at every node and section come back at the node
// they were given for: the corner points carry their grid ids and the
// shell's fibres its sections, also when the request names no section
// dataset.
TEST(NASLibWriteState, StressesOfEachNodeComeBackAtThatNode)
{
  TempDir dir;
  const std::string path = dir.File("nodal.op2");
  Model m(kNodes, {{3, 2, {1, 2, 6, 5}, 2, 2},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 1},
                   {2, 2, {2, 3, 7}, 2, 2},
                   {4, 2, {9, 10, 11, 13}, 1, 1}});
  const int sections[4] = {2, 1, 2, 1};
  const int nodes[4] = {4, 8, 3, 4};
  // Plane tensors on the shells: their fibres hold no out-of-plane terms.
  auto value = [&](int e, int s, int n, int k) {
    if ((e == 1 || e == 3) && (k == 2 || k == 4 || k == 5)) return 0.0f;
    return float(1000 * e + 100 * s + 10 * n + k + 1);
  };
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, m.gf);
    vis_StateDef(st, 4, SYS_ELEM, 1, 2);
    for (int e = 1; e <= 4; ++e) vis_StateSetDataSect(st, e, sections[e - 1]);
    for (int e = 1; e <= 4; ++e) {
      std::vector<float> v;
      for (int s = 0; s < sections[e - 1]; ++s)
        for (int n = 0; n < nodes[e - 1]; ++n)
          for (int k = 0; k < 6; ++k) v.push_back(value(e, s, n, k));
      vis_StateSetData(st, e, v.data());
    }
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_ELEM, 1);
    vis_RPropSetDatasetName(rp, "S.EL:1");
    vdm_NASLibWriteState(w.lib, rp, st);
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    ASSERT_EQ(w.Close(), 0);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<float> v = r.Read("S.EL:1:1");
  ASSERT_EQ(v.size(), size_t(8 + 8 + 6 + 4) * 6u);
  // A linear triangle's entry holds its centre: each node reads the mean.
  auto centre = [&](int e, int s, int k) {
    double sum = 0;
    for (int n = 0; n < nodes[e - 1]; ++n) sum += value(e, s, n, k);
    return float(sum / nodes[e - 1]);
  };
  // The reader holds the elements in the file's order: each is found by its
  // user id.
  size_t at = 0;
  for (int x = 1; x <= r.Count(SYS_ELEM); ++x) {
    int id = 0;
    vis_ConnectElemAssoc(r.Mesh(), VIS_USERID, 1, &x, &id);
    const int e = id - 1000;
    ASSERT_TRUE(e >= 1 && e <= 4) << id;
    for (int s = 0; s < sections[e - 1]; ++s)
      for (int n = 0; n < nodes[e - 1]; ++n)
        for (int k = 0; k < 6; ++k, ++at)
          EXPECT_FLOAT_EQ(v[at], e == 3 ? centre(e, s, k) : value(e, s, n, k))
              << e << " " << s << " " << n << " " << k;
  }
}

// A model of the one line element, its stress state of nsect sections
// written; the file's OES1X records (none when the table is missing).
std::vector<Words> LineStressRecords(const std::string& path, const Elem& elem, int nsect,
                                     const std::vector<float>& values)
{
  Model m(kNodes, {elem});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, m.gf);
    vis_StateDef(st, 1, SYS_ELEM, 1, 2);
    if (nsect > 1) vis_StateSetDataSect(st, 1, nsect);
    vis_StateSetData(st, 1, values.data());
    w.Give(st, "S.EL:1", SYS_ELEM, 1);
    EXPECT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  EXPECT_EQ(f.error, "");
  const Block* b = f.Find("OES1X   ");
  return b ? b->records : std::vector<Words>{};
}

// A rod's entry: the key, its axial value and zeros; the reader takes the
// axial value back as the rod's first tensor component.
TEST(NASLibWriteState, RodStressEntry)
{
  TempDir dir;
  const std::string path = dir.File("rod.op2");
  const std::vector<Words> recs = LineStressRecords(path, {1, 2, {1, 13}, 5, 14}, 1,
                                                    {42.5f, 0, 0, 0, 0, 0, 42.5f, 0, 0, 0, 0, 0});
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0][2], 1);
  EXPECT_EQ(recs[0][9], 5);
  const Words& e = recs[1];
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0], 10012);
  EXPECT_FLOAT_EQ(Real(e[1]), 42.5f);
  for (int k = 2; k < 5; ++k) EXPECT_EQ(e[size_t(k)], 0) << k;
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  std::vector<float> back;
  for (const auto& d : r.Datasets())
    if (d.first.rfind("S.EL:", 0) == 0) back = kittest::Op2ReadDataset(r.lib, d.second);
  ASSERT_FALSE(back.empty());
  EXPECT_FLOAT_EQ(back[0], 42.5f);
}

// A bar's entry: per end the first tensor component at the four recovery
// points (its sections), with their maximum and minimum, in the layout the
// reader takes back.
TEST(NASLibWriteState, BarStressEntry)
{
  TempDir dir;
  const std::string path = dir.File("bar.op2");
  std::vector<float> v;
  for (int s = 0; s < 4; ++s)
    for (int n = 0; n < 2; ++n)
      for (int k = 0; k < 6; ++k) v.push_back(k == 0 ? float(10 * n + s - 1) : 7.0f);
  const std::vector<Words> recs = LineStressRecords(path, {1, 2, {1, 13}, 4, 14}, 4, v);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0][2], 34);
  EXPECT_EQ(recs[0][9], 16);
  const Words& e = recs[1];
  ASSERT_EQ(e.size(), 16u);
  EXPECT_EQ(e[0], 10012);
  const float want[15] = {-1, 0, 1, 2, 0, 2, -1, 0, 9, 10, 11, 12, 12, 9, 0};
  for (int k = 0; k < 15; ++k) EXPECT_FLOAT_EQ(Real(e[1 + size_t(k)]), want[k]) << k;
  // The reader takes the entry back as it was given: per recovery point
  // (section) the first component at both ends.
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  const std::vector<float> back = r.Read("S.EL:1:1");
  ASSERT_EQ(back.size(), 4u * 2u * 6u);
  for (int s = 0; s < 4; ++s)
    for (int n = 0; n < 2; ++n)
      EXPECT_FLOAT_EQ(back[size_t(6 * (2 * s + n))], float(10 * n + s - 1)) << s << " " << n;
}

// The derived words of a solid point and a shell fibre.
TEST(NASLibWriteState, DerivedStressValues)
{
  struct Case {
    float t[6];
    float s1, s2, s3, mean, vm;
  } solids[] = {
      {{100, 0, 0, 0, 0, 0}, 100, 0, 0, 100.0f / 3, 100},
      {{0, 0, 0, 50, 0, 0}, 50, 0, -50, 0, 86.60254f},
      {{10, 10, 10, 0, 0, 0}, 10, 10, 10, 10, 0},
  };
  for (const Case& c : solids) {
    int w[21];
    vdm_NASLib_SolidPoint(c.t, 7, w);
    EXPECT_EQ(w[0], 7);
    EXPECT_NEAR(Real(w[3]), c.s1, 1e-4);
    EXPECT_NEAR(Real(w[11]), c.s2, 1e-4);
    EXPECT_NEAR(Real(w[17]), c.s3, 1e-4);
    EXPECT_NEAR(Real(w[7]), c.mean, 1e-4);
    EXPECT_NEAR(Real(w[8]), c.vm, 1e-3);
    // The first direction is a unit vector along which the tensor gives s1.
    const float d[3] = {Real(w[4]), Real(w[5]), Real(w[6])};
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5);
  }
  int f[8];
  const float shear[6] = {0, 0, 0, 50, 0, 0};
  vdm_NASLib_ShellFibre(-0.25f, shear, f);
  EXPECT_FLOAT_EQ(Real(f[0]), -0.25f);
  EXPECT_NEAR(Real(f[4]), 45.0f, 1e-3);  // the major direction at 45 degrees
  EXPECT_NEAR(Real(f[5]), 50.0f, 1e-4);
  EXPECT_NEAR(Real(f[6]), -50.0f, 1e-4);
  EXPECT_NEAR(Real(f[7]), 86.60254f, 1e-3);
  const float uniaxial[6] = {0, 80, 0, 0, 0, 0};
  vdm_NASLib_ShellFibre(0.5f, uniaxial, f);
  EXPECT_NEAR(Real(f[4]), 90.0f, 1e-3);
  EXPECT_NEAR(Real(f[5]), 80.0f, 1e-4);
  EXPECT_NEAR(Real(f[7]), 80.0f, 1e-3);
}

TEST(NASLibWriteState, StrainEnergyAndHeatFlux)
{
  TempDir dir;
  const std::string path = dir.File("energy.op2");
  Model m(kNodes, {{4, 2, {9, 10, 11, 13}, 1, 1},
                   {7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1},
                   {7, 2, {5, 6, 7, 8, 9, 10, 11, 12}, 1, 1}});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    w.State(m.gf, "SE.E:1", SYS_ELEM, 0, 3, 0, [](int e) { return std::vector<float>{float(e)}; });
    w.State(m.gf, "SE.E:2", SYS_ELEM, 0, 3, 0, [](int) { return std::vector<float>{0.0f}; });
    w.State(m.gf, "SE_DENSITY.E:1", SYS_ELEM, 0, 3, 0,
            [](int e) { return std::vector<float>{0.5f * float(e)}; });
    w.State(m.gf, "HEAT_FLUX.E:1", SYS_ELEM, 0, 3, 1, [](int e) {
      return std::vector<float>{float(e), 2, 3};
    });
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  const Block* en = f.Find("ONRGY1  ");
  ASSERT_TRUE(en);
  ASSERT_EQ(en->records.size(), 8u);
  EXPECT_EQ(Chars(en->records[0], 5, 2), "TETRA   ");
  EXPECT_EQ(Chars(en->records[2], 5, 2), "HEXA    ");
  EXPECT_FLOAT_EQ(Real(en->records[0][2]), 6.0f);
  const Words& tet = en->records[1];
  ASSERT_EQ(tet.size(), 8u);
  EXPECT_EQ(tet[0], 10012);
  EXPECT_NEAR(Real(tet[2]), 16.6667f, 1e-3);
  EXPECT_FLOAT_EQ(Real(tet[3]), 0.5f);  // the density of the same step
  EXPECT_EQ(Words(tet.begin() + 4, tet.begin() + 5), (Words{1000000000}));
  const Words& hex = en->records[3];
  ASSERT_EQ(hex.size(), 12u);
  EXPECT_NEAR(Real(hex[2]), 33.3333f, 1e-3);
  EXPECT_NEAR(Real(hex[6]), 50.0f, 1e-3);
  EXPECT_FLOAT_EQ(Real(hex[9]), 5.0f);  // the run's subtotal
  EXPECT_EQ(hex[11], -1);
  // A total of 0 gives percentages of 0.
  EXPECT_FLOAT_EQ(Real(en->records[5][2]), 0.0f);
  const Block* hf = f.Find("HOEF1   ");
  ASSERT_TRUE(hf);
  ASSERT_EQ(hf->records.size(), 4u);
  EXPECT_EQ(hf->records[0][1], 4);
  EXPECT_EQ(hf->records[0][9], 10);
  const Words& flux = hf->records[3];
  ASSERT_EQ(flux.size(), 20u);
  EXPECT_EQ(Chars(flux, 1, 2), "HEXA    ");
  for (int k = 3; k < 6; ++k) EXPECT_FLOAT_EQ(Real(flux[size_t(k)]), 0.0f);  // no gradients
  EXPECT_FLOAT_EQ(Real(flux[6]), 2.0f);
  EXPECT_FLOAT_EQ(Real(flux[7]), 2.0f);
}

// Gradients and the fluxes of the same step share one entry.
TEST(NASLibWriteState, GradientsWithTheirFluxes)
{
  TempDir dir;
  const std::string path = dir.File("flux.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    w.State(m.gf, "TEMP_GRAD.E:1", SYS_ELEM, 0, 1, 1, [](int) {
      return std::vector<float>{1, 2, 3};
    });
    w.State(m.gf, "HEAT_FLUX.E:1", SYS_ELEM, 0, 1, 1, [](int) {
      return std::vector<float>{-4, -5, -6};
    });
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.Count("HOEF1   "), 1);
  const Block* hf = f.Find("HOEF1   ");
  ASSERT_TRUE(hf);
  ASSERT_EQ(hf->records.size(), 2u);
  const Words& e = hf->records[1];
  ASSERT_EQ(e.size(), 10u);
  const float want[6] = {1, 2, 3, -4, -5, -6};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Real(e[3 + size_t(k)]), want[k]) << k;
}

// A model without elements or tables: the element block holds its end
// record only, no empty record.
TEST(NASLibWriteModel, ModelWithoutElements)
{
  TempDir dir;
  const std::string path = dir.File("points.op2");
  Model m(kNodes, {});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  EXPECT_TRUE(f.complete);
  ASSERT_EQ(f.blocks.size(), 2u);
  EXPECT_EQ(Keys(f.blocks[0]), (V{4501, 65535}));
  EXPECT_EQ(Keys(f.blocks[1]), (V{65535}));
}

// A state that holds no value at any node or element gives its table no
// identification or data record, beside a state that does.
TEST(NASLibWriteState, StateWithoutData)
{
  TempDir dir;
  const std::string path = dir.File("nodata.op2");
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    w.State(m.gf, "D.N:1", 1, 0, 13, 1, [](int) { return std::vector<float>{}; });
    w.State(m.gf, "D.N:2", 1, 0, 13, 1, [](int n) {
      return n == 4 ? std::vector<float>{1, 2, 3} : std::vector<float>{};
    });
    w.State(m.gf, "S.EL:1", SYS_ELEM, 1, 1, 2, [](int) { return std::vector<float>{}; });
    ASSERT_EQ(w.Close(), 0);
  }
  const Op2File f = Parse(path);
  ASSERT_EQ(f.error, "");
  EXPECT_TRUE(f.complete);
  const Block* oug = f.Find("OUGV1   ");
  ASSERT_TRUE(oug);
  // The second load case only: its identification and its one node.
  ASSERT_EQ(oug->records.size(), 2u);
  EXPECT_EQ(oug->records[0][3], 2);
  EXPECT_EQ(oug->records[1].size(), 8u);
  EXPECT_EQ(oug->records[1][0], 1042);
  const Block* oes = f.Find("OES1X   ");
  if (oes) EXPECT_TRUE(oes->records.empty());
}

TEST(NASLibWrite, Refusals)
{
  TempDir dir;
  ErrorRecorder rec;
  Model m(kNodes, {{7, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1}});
  // A library opened for reading has no writer.
  const std::string path = dir.File("r.op2");
  {
    Writer w(path);
    vdm_NASLibWriteModel(w.lib, m.m);
    // A state without its grid function stages nothing.
    vis_State* st = vis_StateBegin();
    vis_StateDef(st, 13, SYS_NODE, 0, 1);
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_NODE, 0);
    vis_RPropSetDatasetName(rp, "D.N:1");
    vdm_NASLibWriteState(w.lib, rp, st);
    EXPECT_EQ(vdm_NASLibError(w.lib), SYS_ERROR_NULLOBJECT);
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    // What no table of the file holds is refused by name, not staged to be left out: the
    // coordinates of a state, as a d3plot gives them.
    w.State(m.gf, "X.N:1", SYS_NODE, 0, 13, 1, [](int) { return std::vector<float>{1, 2, 3}; });
    EXPECT_EQ(vdm_NASLibError(w.lib), SYS_ERROR_OPERATION);
    EXPECT_EQ(rec.Last().message, "Result X.N:1 cannot be written to OUTPUT2");
    ASSERT_EQ(w.Close(), 0);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  vdm_NASLibWriteModel(r.lib, m.m);
  EXPECT_EQ(vdm_NASLibError(r.lib), SYS_ERROR_OPERATION);
  // A library that is not open, bound as the library manager binds it.
  vdm_NASLib* closed = vdm_NASLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(closed, df);
  vdm_DataFunWriteModel(df, m.m);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  vdm_DataFunWriteState(df, nullptr, nullptr);
  EXPECT_EQ(vdm_DataFunError(df), SYS_ERROR_OPERATION);
  EXPECT_EQ(rec.Last().message, "Library not open for writing");
  vdm_DataFunEnd(df);
  vdm_NASLibEnd(closed);
}

// ---- Real files ---------------------------------------------------------------

std::string RealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_op2/";
}

// A real file read, its model, nodal results, element stresses, strains
// and energies written, and the written file read again: the same grids,
// the elements the block holds with their nodes, the nodal results, the
// stresses and strains of solids and shells at every element node and the
// energies of every element, no scratch file left beside the output. (The
// superelement file of the folder is one the reader itself refuses.)
TEST(NASLibWriteReal, ReadWriteReadKeepsGridsElementsAndDisplacements)
{
  TempDir dir;
  for (const char* file :
       {"static_elements.op2", "time_thermal_elements.op2", "hm14.op2", "9zk6b5uuo.op2"}) {
    SCOPED_TRACE(file);
    const std::string src = RealDir() + file;
    if (!std::filesystem::exists(src)) GTEST_SKIP() << src;
    const std::string out = dir.File("again.op2");
    Reader a(src);
    ASSERT_EQ(a.ierr, 0);
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_NASLibDataFun(a.lib, df);
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    ASSERT_EQ(vdm_LManError(lman), 0);
    void* obj = nullptr;
    vis_ModelGetObject(model, 2080, &obj);
    auto* c = static_cast<vis_Connect*>(obj);
    ASSERT_TRUE(c);
    vis_GridFun* gf = vis_GridFunBegin();
    vis_ConnectGridFun(c, gf);
    std::vector<std::string> disp, stress, energy;
    for (const auto& d : a.Datasets()) {
      for (const char* nodal : {"D.N:", "V.N:", "A.N:", "XF.N:", "R.N:", "TEMP.N:"})
        if (d.first.rfind(nodal, 0) == 0) disp.push_back(d.first);
      // Stresses and strains at the element nodes, energies per element.
      if (d.first.rfind("S.EL:", 0) == 0 || d.first.rfind("E.EL:", 0) == 0)
        stress.push_back(d.first);
      if (d.first.rfind("SE.E:", 0) == 0) energy.push_back(d.first);
    }
    {
      Writer w(out);
      ASSERT_EQ(w.ierr, 0);
      vdm_NASLibWriteModel(w.lib, model);
      for (const std::string& name : disp) {
        vis_State* st = vis_StateBegin();
        vis_StateSetObject(st, 2070, gf);
        vis_RProp* rp = vis_RPropBegin();
        vis_RPropDef(rp, SYS_NODE, 0);
        vis_RPropSetDatasetName(rp, name.c_str());
        vdm_LManLoadState(lman, st, rp);
        ASSERT_EQ(vdm_LManError(lman), 0);
        vdm_NASLibWriteState(w.lib, rp, st);
        vis_RPropEnd(rp);
        vis_StateEnd(st);
      }
      for (const std::vector<std::string>* names : {&stress, &energy})
        for (const std::string& name : *names) {
          vis_State* st = vis_StateBegin();
          vis_StateSetObject(st, 2070, gf);
          vis_RProp* rp = vis_RPropBegin();
          vis_RPropDef(rp, SYS_ELEM, names == &stress ? 1 : 0);
          vis_RPropSetDatasetName(rp, name.c_str());
          vdm_LManLoadState(lman, st, rp);
          ASSERT_EQ(vdm_LManError(lman), 0);
          vdm_NASLibWriteState(w.lib, rp, st);
          vis_RPropEnd(rp);
          vis_StateEnd(st);
        }
      ASSERT_EQ(w.Close(), 0);
    }
    // The scratch file is gone: the output is all the folder holds.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(e.path().filename(), "again.op2");
    Reader b(out);
    ASSERT_EQ(b.ierr, 0);
    vis_Connect* ca = a.Mesh();
    vis_Connect* cb = b.Mesh();
    ASSERT_EQ(b.Count(SYS_NODE), a.Count(SYS_NODE));
    for (int i = 1; i <= a.Count(SYS_NODE); ++i) {
      int ia = 0, ib = 0;
      vis_ConnectNodeAssoc(ca, VIS_USERID, 1, &i, &ia);
      vis_ConnectNodeAssoc(cb, VIS_USERID, 1, &i, &ib);
      ASSERT_EQ(ib, ia) << i;
      float xa[3], xb[3];
      vis_ConnectCoords(ca, 1, &i, xa);
      vis_ConnectCoords(cb, 1, &i, xb);
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(xb[k], xa[k]) << i;
    }
    // Every element written comes back with its shape and nodes (ids of
    // elements of different families may repeat).
    std::multimap<int, std::pair<int, V>> elems;  // shape and orders first
    for (int e = 1; e <= a.Count(SYS_ELEM); ++e) {
      int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, id = 0;
      vis_ConnectTopology(ca, e, &shape, &mi, &mj, &mk);
      V nodes(64);
      vis_ConnectElemNode(ca, e, &n, nodes.data());
      nodes.resize(size_t(std::max(n, 0)));
      vis_ConnectElemAssoc(ca, VIS_USERID, 1, &e, &id);
      nodes.insert(nodes.begin(), {mi, mj});
      elems.emplace(id, std::make_pair(shape, nodes));
    }
    int matched = 0;
    for (int e = 1; e <= b.Count(SYS_ELEM); ++e) {
      int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, id = 0;
      vis_ConnectTopology(cb, e, &shape, &mi, &mj, &mk);
      V nodes(64);
      vis_ConnectElemNode(cb, e, &n, nodes.data());
      nodes.resize(size_t(std::max(n, 0)));
      vis_ConnectElemAssoc(cb, VIS_USERID, 1, &e, &id);
      nodes.insert(nodes.begin(), {mi, mj});
      const auto range = elems.equal_range(id);
      const bool same = std::any_of(range.first, range.second, [&](const auto& x) {
        return x.second == std::make_pair(shape, nodes);
      });
      EXPECT_TRUE(same) << id;
      ++matched;
    }
    EXPECT_GT(matched, 0);
    // Node datasets of the model: coordinates, ids, concentrated loads and
    // constraints.
    for (const auto& d : a.Datasets()) {
      const std::string& name = d.first;
      if (name != "X.N" && name != "NID.N" && name.rfind("LOAD.CONC.N:", 0) != 0 &&
          name.rfind("REST.COMP.N:", 0) != 0)
        continue;
      EXPECT_EQ(b.Read(name), a.Read(name)) << name;
    }
    for (const std::string& name : disp) {
      const std::vector<float> va = a.Read(name), vb = b.Read(name);
      EXPECT_EQ(vb, va) << name;
    }
    // The written file's element results through a manager of its own.
    vdm_DataFun* dfb = vdm_DataFunBegin();
    vdm_NASLibDataFun(b.lib, dfb);
    vdm_LMan* lmanb = vdm_LManBegin();
    vdm_LManSetObject(lmanb, 6003, dfb);
    vis_GridFun* gfa = vis_GridFunBegin();
    vis_GridFun* gfb = vis_GridFunBegin();
    vis_ConnectGridFun(ca, gfa);
    vis_ConnectGridFun(cb, gfb);
    std::map<std::pair<int, int>, int> aindex;
    for (int e = 1; e <= a.Count(SYS_ELEM); ++e) {
      int shape = 0, mi = 0, mj = 0, mk = 0, id = 0;
      vis_ConnectTopology(ca, e, &shape, &mi, &mj, &mk);
      vis_ConnectElemAssoc(ca, VIS_USERID, 1, &e, &id);
      aindex[{id, shape}] = e;
    }
    // The values of the datasets, element by element (the file may order them
    // anew), to single-precision rounding: child 1 at every element node and
    // section of the elements take keeps, child 0 one set per element.
    auto compare = [&](const std::vector<std::string>& names, int child,
                       const std::function<bool(int shape, int type)>& take) {
      int compared = 0;
      for (const std::string& name : names) {
        SCOPED_TRACE(name);
        vis_State* sa = vis_StateBegin();
        vis_State* sb = vis_StateBegin();
        vis_StateSetObject(sa, 2070, gfa);
        vis_StateSetObject(sb, 2070, gfb);
        vis_RProp* rp = vis_RPropBegin();
        vis_RPropDef(rp, SYS_ELEM, child);
        vis_RPropSetDatasetName(rp, name.c_str());
        vdm_LManLoadState(lman, sa, rp);
        EXPECT_EQ(vdm_LManError(lman), 0);
        vis_RPropDef(rp, SYS_ELEM, child);
        vis_RPropSetDatasetName(rp, name.c_str());
        vdm_LManLoadState(lmanb, sb, rp);
        EXPECT_EQ(vdm_LManError(lmanb), 0);
        vis_StateSetSection(sa, 0);
        vis_StateSetSection(sb, 0);
        for (int e = 1; e <= b.Count(SYS_ELEM); ++e) {
          int shape = 0, mi = 0, mj = 0, mk = 0, id = 0, type = 0;
          vis_ConnectTopology(cb, e, &shape, &mi, &mj, &mk);
          vis_ConnectElemAssoc(cb, VIS_USERID, 1, &e, &id);
          vis_ConnectElemAssoc(cb, VIS_FEATYPE, 1, &e, &type);
          if (!take(shape, type)) continue;
          const int ea = aindex[{id, shape}];
          int stat = 0;
          vis_StateDataStat(sa, 1, &ea, &stat);
          if (!stat) continue;
          int na = 0, nb = 0, pts = 0, secs = 0, secsb = 0;
          vis_StateDataNum(sa, ea, &na, &pts, &secs);
          vis_StateDataNum(sb, e, &nb, &pts, &secsb);
          EXPECT_EQ(nb, na) << id;
          if (nb != na) continue;
          std::vector<float> va(size_t(na) * 2), vb(size_t(nb) * 2);
          vis_StateData(sa, 1, &ea, va.data());
          vis_StateData(sb, 1, &e, vb.data());
          for (int k = 0; k < na; ++k)
            EXPECT_NEAR(vb[size_t(k)], va[size_t(k)], 1e-4 * (1 + std::fabs(va[size_t(k)])))
                << id << " " << k;
          ++compared;
        }
        vis_RPropEnd(rp);
        vis_StateEnd(sa);
        vis_StateEnd(sb);
      }
      return compared;
    };
    // Stresses and strains of solids and corner-output shells; energies of
    // every element.
    const int compared = compare(stress, 1, [](int shape, int type) {
      return shape == 7 || shape == 6 || shape == 4 || (shape == 3 && type == 2);
    });
    if (!stress.empty()) EXPECT_GT(compared, 0);
    const int energies = compare(energy, 0, [](int, int) { return true; });
    if (!energy.empty()) EXPECT_GT(energies, 0);
    vis_GridFunEnd(gfa);
    vis_GridFunEnd(gfb);
    vdm_LManEnd(lmanb);
    vdm_DataFunEnd(dfb);
    vis_GridFunEnd(gf);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
  }
}

}  // namespace naswritetest
