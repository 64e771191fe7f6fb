// The Patran writer: neutral files of small models in their fixed columns (nodes, elements
// in Patran node order, frames, the load, constraint and component packets) read back
// through the kit's Patran library, the real neutral files through read, write and read,
// result files of nodal and element states, and the failures of every write.
#include "writers/vis_PatLwt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "WriterTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_PatLib.h"
#include "vdm/vdm_PatLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_ICase.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Lines;
using kittest::TempDir;

// What is wrong with the packet structure of a neutral file ("" when nothing): every
// header's KC counts the cards up to the next header, the packets come in the writer's
// order (title, summary, nodes, elements, frames, loads, restraints and temperatures,
// constraint equations, heat loads, components) and the end-of-file packet is the last card.
std::string PacketFaults(const std::string& text)
{
  const std::vector<std::string> cards = kittest::Lines(text);
  // The order of each packet type; 8 and 10 share the restraint cases, 10 the temperatures.
  const auto stage = [](int it) {
    switch (it) {
      case 25:
        return 1;
      case 26:
        return 2;
      case 1:
        return 3;
      case 2:
        return 4;
      case 5:
        return 5;
      case 6:
        return 6;
      case 7:
        return 7;
      case 8:
      case 10:
        return 8;
      case 14:
        return 9;
      case 15:
        return 10;
      case 16:
        return 11;
      case 17:
        return 12;
      case 21:
        return 13;
      case 99:
        return 14;
      default:
        return -1;
    }
  };
  int at = 0;
  for (size_t k = 0; k < cards.size();) {
    const std::string& c = cards[k];
    if (c.size() < 26) return "short header at card " + std::to_string(k + 1);
    const int it = std::atoi(c.substr(0, 2).c_str()), kc = std::atoi(c.substr(18, 8).c_str());
    const int s = stage(it);
    if (s < 0) return "packet " + std::to_string(it) + " at card " + std::to_string(k + 1);
    // Temperatures (10) follow the displacement constraints of their cases.
    if (s < at && !(it == 10 && at == 8))
      return "packet " + std::to_string(it) + " out of order at card " + std::to_string(k + 1);
    at = std::max(at, s);
    if (it == 99) return k + 1 == cards.size() ? "" : "cards after packet 99";
    if (kc < 1 || k + 1 + size_t(kc) > cards.size())
      return "KC " + std::to_string(kc) + " at card " + std::to_string(k + 1);
    k += 1 + size_t(kc);
  }
  return "no packet 99";
}

std::string WriteNeutral(vis_Model* model, const std::string& path, int* code)
{
  vis_PatLwt* w = vis_PatLwtBegin();
  vis_PatLwtWriteModel(w, model, path.c_str());
  *code = vis_PatLwtError(w);
  vis_PatLwtEnd(w);
  const std::string text = TempDir::Read(path);
  if (*code == 0 || *code == SYS_ERROR_VALUE) EXPECT_EQ(PacketFaults(text), "") << path;
  return text;
}

// A neutral file read through the Patran library into a model.
struct ReadBack {
  vdm_PatLib* lib = vdm_PatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  int error = 0;
  explicit ReadBack(const std::string& path)
  {
    vdm_PatLibOpen(lib, 0, path.c_str(), 20);
    error = vdm_PatLibError(lib);
    if (error) return;
    vdm_PatLibDataFun(lib, df);
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManLoadModel(lman, model);
    error = vdm_LManError(lman);
  }
  ~ReadBack()
  {
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_DataFunEnd(df);
    if (lib->frame.open) vdm_PatLibClose(lib);
    vdm_PatLibError(lib);
    vdm_PatLibEnd(lib);
  }
  vis_Connect* Mesh()
  {
    void* obj = nullptr;
    vis_ModelGetObject(model, 2080, &obj);
    return static_cast<vis_Connect*>(obj);
  }
  vsy_HashTable* Table(int type)
  {
    vsy_HashTable* t = nullptr;
    vis_ModelGetHashTable(model, type, &t);
    return t;
  }
  template <typename T>
  T* Entry(int type, int key)
  {
    void* obj = nullptr;
    if (vsy_HashTable* t = Table(type)) vsy_HashTableLookup(t, key, &obj);
    return static_cast<T*>(obj);
  }
};

int Count(vis_Connect* c, int type)
{
  int n = -1;
  vis_ConnectNumber(c, type, &n);
  return n;
}

std::vector<int> UserIds(vis_Connect* c, int e)
{
  int n = 0, nodes[64];
  vis_ConnectElemNode(c, e, &n, nodes);
  std::vector<int> ids(static_cast<size_t>(n), 0);
  vis_ConnectNodeAssoc(c, 10, n, nodes, ids.data());
  return ids;
}

TEST(PatLwt, MeshPacketsInTheirColumnsAndBack)
{
  TempDir dir;
  kittest::WriterModel m(20, 6);
  for (int i = 1; i <= 20; ++i) m.Node(i, i, -0.5 * i, i == 3 ? 1e-5 : 0.0, 100 + i);
  vis_ConnectSetNodeAssoc(m.c, 7, 1, 123456);
  vis_ConnectSetNodeAssoc(m.c, 7, 2, 35);
  vis_ConnectSetNodeAssoc(m.c, 4, 2, 3);
  vis_ConnectSetNodeAssoc(m.c, 0, 6, 2);  // a scalar point is written like any node
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 3, 11);
  m.Elem(2, 0, 0, {5}, 13, 0, 12);
  vis_ConnectSetElemAssoc(m.c, 1, 2, 7);  // material 7, no property: PID -7
  m.Elem(3, 5, 0, {1, 2, 3, 4, 5}, 1, 0, 13);
  std::vector<int> hex20;
  for (int i = 1; i <= 20; ++i) hex20.push_back(i);
  m.Elem(4, 7, 3, hex20, 1, 2, 14);
  m.Elem(5, 3, 0, {1, 2, 3, 4}, 0, 3, 15);  // feature kind 0: not written
  m.Elem(6, 3, 0, {1, 2, 3, 4}, 14, 3, 16);
  vis_ConnectSetElemAssoc(m.c, 12, 6, 37);  // a boundary element of this kind: its first edge
  m.Attach();
  vis_CoordSys* cs = vis_CoordSysBegin();
  const double origin[3] = {1, 2, 3}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_CoordSysDef(cs, 1);
  vis_CoordSysSetOriginTriaddv(cs, origin, axes);
  m.Put(2100, 3, cs, &vis_CoordSysEnd);

  int code = -1;
  const std::string path = dir.File("mesh.neu");
  const std::vector<std::string> got = Lines(WriteNeutral(m.model, path, &code));
  EXPECT_EQ(code, 0);
  ASSERT_GT(got.size(), 4u);
  // The summary counts the model's nodes and elements, the frame; its card the date, the
  // time and the version.
  EXPECT_EQ(got[2], "26       0       0       1      20       6       0       0       1");
  char date[16] = "", time[16] = "", version[16] = "";
  EXPECT_EQ(std::sscanf(got[3].c_str(), "%15s %15s %15s", date, time, version), 3);
  EXPECT_EQ(std::string(version), "3.0");
  EXPECT_EQ(got[3].size(), 32u);
  std::vector<std::string> want = {
      "25       0       0       1       0       0       0       0       0",
      "Patran neutral file",
  };
  const std::vector<std::string> nodes = {
      " 1     101       0       2       0       0       0       0       0",
      " 1.000000000E+00-5.000000000E-01 0.000000000E+00",
      "1G       6       0       0  111111",
      " 1     102       0       2       0       0       0       0       0",
      " 2.000000000E+00-1.000000000E+00 0.000000000E+00",
      "1G       6       0       3  001010",
      " 1     103       0       2       0       0       0       0       0",
      " 3.000000000E+00-1.500000000E+00 1.000000000E-05",
      "1G       6       0       0  000000",
  };
  for (size_t k = 0; k < 2; ++k) EXPECT_EQ(got[k], want[k]);
  for (size_t k = 0; k < nodes.size(); ++k) EXPECT_EQ(got[4 + k], nodes[k]) << k;
  const size_t elems = 4 + 3 * 20;
  ASSERT_GT(got.size(), elems + 17);
  const std::vector<std::string> cards = {
      " 2      11       4       2       0       0       0       0       0",
      "       4       0       3       0 0.000000000E+00 0.000000000E+00 0.000000000E+00",
      "     101     102     103     104",
      // The point element: a two-node line with its node twice.
      " 2      12       2       2       0       0       0       0       0",
      "       2       0      -7       0 0.000000000E+00 0.000000000E+00 0.000000000E+00",
      "     105     105",
      // The pyramid: a hexahedron with its apex four times.
      " 2      13       8       2       0       0       0       0       0",
      "       8       0       1       0 0.000000000E+00 0.000000000E+00 0.000000000E+00",
      "     101     102     103     104     105     105     105     105",
      // The serendipity hexahedron: nodes 1-12, 17-20, 13-16.
      " 2      14       8       3       0       0       0       0       0",
      "      20       0       2       0 0.000000000E+00 0.000000000E+00 0.000000000E+00",
      "     101     102     103     104     105     106     107     108     109     110",
      "     111     112     117     118     119     120     113     114     115     116",
      // The boundary element: the first edge of its quadrilateral.
      " 2      16       2       2       0       0       0       0       0",
      "       2       0       3       0 0.000000000E+00 0.000000000E+00 0.000000000E+00",
      "     101     102",
      // The frame: origin, B = O + z, C = O + x, the axes row by row.
      " 5       3       1       4       0       0       0       0       0",
      " 1.000000000E+00 2.000000000E+00 3.000000000E+00 1.000000000E+00 2.000000000E+00",
      " 4.000000000E+00 2.000000000E+00 2.000000000E+00 3.000000000E+00 1.000000000E+00",
      " 0.000000000E+00 0.000000000E+00 0.000000000E+00 1.000000000E+00 0.000000000E+00",
      " 0.000000000E+00 0.000000000E+00 1.000000000E+00",
      "99       0       0       1       0       0       0       0       0",
  };
  for (size_t k = 0; k < cards.size(); ++k) EXPECT_EQ(got[elems + k], cards[k]) << k;
  EXPECT_EQ(got.size(), elems + cards.size());

  // Read back: the same nodes and coordinates, the same node ids per element, the frame.
  ReadBack back(path);
  ASSERT_EQ(back.error, 0);
  vis_Connect* c = back.Mesh();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Count(c, 1), 20);
  EXPECT_EQ(Count(c, 4), 5);
  for (int i = 1; i <= 20; ++i) {
    double x[3];
    vis_ConnectCoordsdv(c, 1, &i, x);
    EXPECT_EQ(x[0], double(i));
    EXPECT_EQ(x[1], -0.5 * i);
  }
  EXPECT_EQ(UserIds(c, 1), (std::vector<int>{101, 102, 103, 104}));
  EXPECT_EQ(UserIds(c, 3), (std::vector<int>{101, 102, 103, 104, 105, 105, 105, 105}));
  std::vector<int> hex;
  for (int i = 1; i <= 20; ++i) hex.push_back(100 + i);
  EXPECT_EQ(UserIds(c, 4), hex);
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  const int fourth = 4;
  vis_ConnectTopology(c, 4, &shape, &maxi, &maxj, &maxk);
  EXPECT_EQ(shape, 7);
  EXPECT_EQ(maxi, 3);
  int mid = 0;
  const int second = 2;
  vis_ConnectElemAssoc(c, 1, 1, &second, &mid);
  EXPECT_EQ(mid, 7);
  int cid = -1;
  const int node2 = 2;
  vis_ConnectNodeAssoc(c, 4, 1, &node2, &cid);
  EXPECT_EQ(cid, 3);
  (void)fourth;
  auto* frame = back.Entry<vis_CoordSys>(2100, 3);
  ASSERT_NE(frame, nullptr);
  double o[3], t[9];
  vis_CoordSysGetOriginTriaddv(frame, o, t);
  EXPECT_EQ(std::vector<double>(o, o + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(t, t + 9), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(PatLwt, RealNeutralFilesReadWrittenAndReadAgain)
{
  TempDir dir;
  for (const char* name : {"sphere1.neu", "dielec_face.neu"}) {
    SCOPED_TRACE(name);
    ReadBack first(kittest::RealDataFolder("patran") + "/" + name);
    ASSERT_EQ(first.error, 0);
    const std::string path = dir.File(std::string("again-") + name);
    vis_ModelWrite(first.model, 20, path.c_str());
    ASSERT_EQ(vis_ModelError(first.model), 0);
    ReadBack again(path);
    ASSERT_EQ(again.error, 0);
    vis_Connect* a = first.Mesh();
    vis_Connect* b = again.Mesh();
    ASSERT_EQ(Count(b, 1), Count(a, 1));
    ASSERT_EQ(Count(b, 4), Count(a, 4));
    for (int i = 1; i <= Count(a, 1); ++i) {
      double x[3], y[3];
      vis_ConnectCoordsdv(a, 1, &i, x);
      vis_ConnectCoordsdv(b, 1, &i, y);
      // Ten significant digits, cut: within a relative 1e-9 of the value.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(y[k], x[k], 1e-9 * (1 + std::abs(x[k]))) << i;
      int ida = 0, idb = 0;
      vis_ConnectNodeAssoc(a, 10, 1, &i, &ida);
      vis_ConnectNodeAssoc(b, 10, 1, &i, &idb);
      EXPECT_EQ(idb, ida);
    }
    for (int e = 1; e <= Count(a, 4); ++e) {
      int sa = 0, sb = 0, mi = 0, mj = 0, mk = 0;
      vis_ConnectTopology(a, e, &sa, &mi, &mj, &mk);
      vis_ConnectTopology(b, e, &sb, &mi, &mj, &mk);
      EXPECT_EQ(sb, sa) << e;
      EXPECT_EQ(UserIds(b, e), UserIds(a, e)) << e;
      int ida = 0, idb = 0, pida = 0, pidb = 0, mida = 0;
      vis_ConnectElemAssoc(a, 10, 1, &e, &ida);
      vis_ConnectElemAssoc(b, 10, 1, &e, &idb);
      EXPECT_EQ(idb, ida) << e;
      // An element with neither property nor material comes back with property 1.
      vis_ConnectElemAssoc(a, 2, 1, &e, &pida);
      vis_ConnectElemAssoc(a, 1, 1, &e, &mida);
      vis_ConnectElemAssoc(b, 2, 1, &e, &pidb);
      EXPECT_EQ(pidb, pida != 0 ? pida : mida != 0 ? 0 : 1) << e;
    }
    // The named component comes back with its members.
    for (int type : {2113, 2114}) {
      auto* sa = first.Entry<vis_IdTran>(type, 1);
      auto* sb = again.Entry<vis_IdTran>(type, 1);
      ASSERT_EQ(sb != nullptr, sa != nullptr) << type;
      if (!sa) continue;
      int na = 0, nb = 0;
      vis_IdTranInq(sa, &na);
      vis_IdTranInq(sb, &nb);
      EXPECT_EQ(nb, na);
    }
  }
}

TEST(PatLwt, FailuresAndRepeatedIds)
{
  TempDir dir;
  ErrorRecorder errors;
  kittest::WriterModel m(3, 1);
  m.Node(1, 0, 0, 0, 5);
  m.Node(2, 1, 0, 0, 7);
  m.Node(3, 1, 1, 0, 5);
  m.Elem(1, 2, 0, {1, 2, 3}, 2, 1, 40);
  m.Attach();
  struct Case {
    const char* what;
    std::string path;
    bool grid;
    int code;
    std::string message;
  };
  const std::string missing = dir.File("no/such/m.neu");
  const Case cases[] = {
      {"missing folder", missing, true, SYS_ERROR_FILE,
       "path= " + missing + ": No such file or directory"},
      {"no grid function", dir.File("bare.neu"), false, SYS_ERROR_NULLOBJECT, "GridFun"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    vis_Model* bare = vis_ModelBegin();
    errors.Clear();
    int code = -1;
    WriteNeutral(t.grid ? m.model : bare, t.path, &code);
    EXPECT_EQ(code, t.code);
    EXPECT_EQ(errors.Last().name, "vis_PatLwtWriteModel");
    EXPECT_EQ(errors.Last().message, t.message);
    EXPECT_TRUE(TempDir::Read(t.path).empty());
    // The model takes the code over, the connectivity too.
    errors.Clear();
    vis_ModelWrite(t.grid ? m.model : bare, 20, t.path.c_str());
    EXPECT_EQ(vis_ModelError(t.grid ? m.model : bare), t.code);
    EXPECT_EQ(errors.Last().name, "vis_ModelWrite");
    EXPECT_EQ(errors.Last().message, "path= " + t.path);
    vis_ModelEnd(bare);
  }
  // A grid function without a connectivity: title, summary (its counts) and end only.
  {
    vis_GridFun* gf = vis_GridFunBegin();
    vis_ConnectGridFun(m.c, gf);
    vis_Model* only = vis_ModelBegin();
    vis_ModelSetObject(only, 2070, gf);
    int code = -1;
    const std::vector<std::string> got = Lines(WriteNeutral(only, dir.File("gridfun.neu"), &code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2], "26       0       0       1       3       1       0       0       0");
    EXPECT_EQ(got[4], "99       0       0       1       0       0       0       0       0");
    vis_ModelEnd(only);
    vis_GridFunEnd(gf);
  }
  vis_ConnectWrite(m.c, 20, missing.c_str());
  EXPECT_EQ(vis_ConnectError(m.c), SYS_ERROR_FILE);
  EXPECT_EQ(vis_ConnectError(m.c), 0);
  // Two nodes share id 5: every node is numbered by its index, the element keeps its id.
  const std::string path = dir.File("dup.neu");
  vis_ConnectWrite(m.c, 20, path.c_str());
  EXPECT_EQ(vis_ConnectError(m.c), 0);
  const std::vector<std::string> got = Lines(TempDir::Read(path));
  ASSERT_EQ(got.size(), 4 + 3 * 3 + 3 + 1u);
  EXPECT_EQ(got[4], " 1       1       0       2       0       0       0       0       0");
  EXPECT_EQ(got[10], " 1       3       0       2       0       0       0       0       0");
  EXPECT_EQ(got[13], " 2      40       3       2       0       0       0       0       0");
  EXPECT_EQ(got[15], "       1       2       3");
}

// The lines of the packets after the mesh and frames, up to the end packet.
// Coordinate frames of every kit kind are written with the kind as it stands and read back
// so; an element whose mid-side nodes are flagged absent is written by its corners as the
// linear element of its shape, and a cubic Lagrange hexahedron, which has no Patran order, is
// passed over whole, its face pressure writing nothing.
TEST(PatLwt, FramesOfEveryKindAndElementsTheFileCannotCarry)
{
  TempDir dir;
  kittest::WriterModel m(64, 3);
  for (int i = 1; i <= 64; ++i) m.Node(i, i, 0, 0, 100 + i);
  m.Elem(1, 3, 0, {1, 2, 3, 4}, 2, 1, 11);
  std::vector<int> hex(20);
  for (int i = 0; i < 20; ++i) hex[size_t(i)] = i + 1;
  vis_ConnectSetTopology(m.c, 2, 7, 3, 1 << 16, 0);
  vis_ConnectSetElemNode(m.c, 2, hex.data());
  vis_ConnectSetElemAssoc(m.c, 0, 2, 1);
  vis_ConnectSetElemAssoc(m.c, 10, 2, 12);
  std::vector<int> cubic(64);
  for (int i = 0; i < 64; ++i) cubic[size_t(i)] = i + 1;
  vis_ConnectSetTopology(m.c, 3, 7, 4, 4, 4);
  vis_ConnectSetElemNode(m.c, 3, cubic.data());
  vis_ConnectSetElemAssoc(m.c, 0, 3, 1);
  vis_ConnectSetElemAssoc(m.c, 10, 3, 13);
  m.Attach();
  for (int type = 1; type <= 6; ++type) {
    vis_CoordSys* cs = vis_CoordSysBegin();
    vis_CoordSysDef(cs, type);
    m.Put(2100, 10 + type, cs, &vis_CoordSysEnd);
  }
  vis_LCase* lc = vis_LCaseBegin();
  void* gf = nullptr;
  vis_ModelGetObject(m.model, 2070, &gf);
  vis_LCaseSetObject(lc, 2070, gf);
  std::vector<double> pressure(16, 2.0);
  vis_LCaseSetDistdv(lc, 3, 3, 1, 2, pressure.data());
  m.Put(2320, 1, lc, &vis_LCaseEnd);
  int code = -1;
  const std::string path = dir.File("frames.neu");
  const std::vector<std::string> got = Lines(WriteNeutral(m.model, path, &code));
  EXPECT_EQ(code, 0);
  // The packet headers, each followed by its KC cards.
  std::vector<int> kinds;
  int elements = 0;
  for (size_t k = 0; k < got.size(); k += 1 + size_t(std::atoi(got[k].substr(18, 8).c_str()))) {
    const int it = std::atoi(got[k].substr(0, 2).c_str());
    if (it == 5) kinds.push_back(std::atoi(got[k].substr(10, 8).c_str()));
    if (it == 2) ++elements;
    EXPECT_NE(it, 6) << "a pressure on an element the file cannot carry: " << got[k] << " / "
                     << got[k + 1];
    if (it == 99) break;
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(elements, 2);
  ReadBack back(path);
  ASSERT_EQ(back.error, 0);
  for (int type = 1; type <= 6; ++type) {
    auto* cs = back.Entry<vis_CoordSys>(2100, 10 + type);
    ASSERT_NE(cs, nullptr) << type;
    int kind = 0;
    vis_CoordSysInq(cs, &kind);
    EXPECT_EQ(kind, type);
  }
}

std::vector<std::string> CaseLines(const std::string& text, int numnodes, int elemlines)
{
  const std::vector<std::string> all = Lines(text);
  const size_t from = size_t(4 + 3 * numnodes + elemlines);
  if (all.size() < from + 1) return {};
  return std::vector<std::string>(all.begin() + long(from), all.end() - 1);
}

TEST(PatLwt, CasePacketsInTheirColumnsAndBack)
{
  TempDir dir;
  ErrorRecorder errors;
  kittest::WriterModel m(12, 2);
  for (int i = 1; i <= 8; ++i) m.Node(i, (i - 1) % 2, ((i - 1) / 2) % 2, (i - 1) / 4, 100 + i);
  for (int i = 9; i <= 12; ++i) m.Node(i, 5 + (i - 9) % 2, (i - 9) / 2, 0, 100 + i);
  m.Elem(1, 7, 0, {1, 2, 4, 3, 5, 6, 8, 7}, 1, 1, 1);
  m.Elem(2, 3, 0, {9, 10, 12, 11}, 2, 2, 2);
  vis_GridFun* gf = m.Attach();

  vis_LCase* lc = vis_LCaseBegin();
  vis_LCaseSetObject(lc, 2070, gf);
  const double p5[4] = {5, 5, 5, 5}, edge[2] = {2, 4}, force[3] = {1, 0, -2}, zero[3] = {0, 0, 0};
  vis_LCaseSetDistdv(lc, 3, 1, 1, 2, p5);
  vis_LCaseSetDistdv(lc, 2, 2, 2, 2, edge);
  vis_LCaseSetConcdv(lc, 1, 1, force);
  vis_LCaseSetConcdv(lc, 2, 2, zero);  // only a zero moment: no packet 07
  const double temp[1] = {20}, heat[1] = {7}, flux[2] = {3, 3}, ramp[4] = {1, 2, 3, 4};
  vis_LCaseSetConcdv(lc, 3, 4, temp);
  vis_LCaseSetConcdv(lc, 4, 3, heat);
  vis_LCaseSetDistdv(lc, 2, 2, 1, 5, flux);
  vis_LCaseSetDistdv(lc, 3, 1, 2, 5, ramp);
  const double film[8] = {10, 300, 10, 300, 10, 300, 10, 300};
  vis_LCaseSetDistdv(lc, 3, 2, 1, 6, film);
  m.Put(2320, 1, lc, &vis_LCaseEnd);

  vis_RCase* rc = vis_RCaseBegin();
  const double quarter[1] = {0.25}, hundred[1] = {100};
  vis_RCaseSetSPCdv(rc, 1, 1, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 1, 2, 2, quarter, 0);
  vis_RCaseSetSPCdv(rc, 1, 7, 2, hundred, 0);
  vis_RCaseSetSPCdv(rc, 2, 7, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 3, 3, 1, nullptr, 0);
  vis_RCaseSetSPCdv(rc, 5, 1, 3, nullptr, 2);  // tied to a master: written as 0.0
  m.Put(2330, 4, rc, &vis_RCaseEnd);

  vis_ICase* ic = vis_ICaseBegin();
  const int itags[2] = {1, 7};
  const double ivalues[2] = {0.5, 15};
  vis_ICaseSetSPVdv(ic, 5, 1, 2, itags, ivalues);
  m.Put(2340, 6, ic, &vis_ICaseEnd);

  vis_MCase* mc = vis_MCaseBegin();
  const int n1[2] = {1, 2}, t1[2] = {1, 2};
  const double c1[2] = {2, 4};
  vis_MCaseSetMPCdv(mc, 1, 2, n1, t1, c1, 6.0);
  const int n2[5] = {1, 2, 3, 4, 5}, t2[5] = {7, 1, 2, 3, 1};
  const double c2[5] = {-1, 1, 0, 3, 4};
  vis_MCaseSetMPCdv(mc, 2, 5, n2, t2, c2, 0.0);
  const double c3[2] = {0, 1};
  vis_MCaseSetMPCdv(mc, 3, 2, n1, t1, c3, 1.0);  // no dependent term: refused
  m.Put(2550, 8, mc, &vis_MCaseEnd);

  auto set = [&](int type, int key, const char* name, std::vector<int> entries) {
    vis_IdTran* t = vis_IdTranBegin();
    vis_IdTranDef(t, int(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) vis_IdTranSetId(t, int(k) + 1, entries[k]);
    vis_IdTranSetName(t, name);
    m.Put(type, key, t, &vis_IdTranEnd);
  };
  set(2113, 3, "FIX", {1, 0, 2});  // the index 0 is passed over
  set(2114, 3, "FIX", {1});
  set(2113, 4, ("A" + std::string(99, 'x')).c_str(), {3});  // cut to the card
  set(2114, 4, "B\nC", {2});

  int code = -1;
  const std::string path = dir.File("cases.neu");
  const std::string text = WriteNeutral(m.model, path, &code);
  EXPECT_EQ(code, SYS_ERROR_VALUE);
  EXPECT_EQ(errors.Last().name, "vis_PatLwtWriteModel");
  EXPECT_EQ(errors.Last().message, "Zero dependent coefficient, mpc= 3, case= 8");
  const std::vector<std::string> want = {
      // Pressure on face 1 of the hexahedron: its four corners flagged.
      " 6       1       1       2       0       0       0       0       0",
      "10110000011110000 0",
      " 5.000000000E+00 5.000000000E+00 5.000000000E+00 5.000000000E+00",
      // The edge load of the quadrilateral's edge 2: the mean of its ends, its sign turned.
      " 6       2       1       2       0       0       0       0       0",
      "01010000001100000 0",
      "-3.000000000E+00",
      // The force at node 101; the zero moment of node 102 is no load.
      " 7     101       1       2       0       0       0       0       0",
      "       0101000",
      " 1.000000000E+00-2.000000000E+00",
      // Restraint case 4: the temperatures first, then one packet 08 per node.
      "10     101       4       1       1       0       0       0       0",
      " 1.000000000E+02",
      "10     102       4       1       1       0       0       0       0",
      " 0.000000000E+00",
      " 8     101       4       2       0       0       0       0       0",
      "       0110000",
      " 0.000000000E+00 2.500000000E-01",
      " 8     103       4       2       0       0       0       0       0",
      "       0001000",
      " 0.000000000E+00",
      " 8     105       4       2       0       0       0       0       0",
      "       0100000",
      " 0.000000000E+00",
      // The temperature load, the initial temperature.
      "10     103       1       1       1       0       0       0       0",
      " 2.000000000E+01",
      "10     105       6       1       1      -1       0       0       0",
      " 1.500000000E+01",
      // 2 u1 + 4 u2 = 6 as u1 = 3 - 2 u2; five terms with the dependent temperature as dof 1.
      "14       1       8       3       1       0       0       0       0",
      "                                 MPC",
      "     101       1 3.000000000E+00",
      "     102       2-2.000000000E+00",
      "14       2       8       4       4       3       0       0       0",
      "                                 MPC",
      "     101       1 0.000000000E+00",
      "     102       1 1.000000000E+00     103       2 0.000000000E+00",
      "     104       3 3.000000000E+00     105       1 4.000000000E+00",
      // The heat source; heat fluxes on edges first (uniform: one value), then on faces.
      "15     104       1       1       1       0       0       0       0",
      " 7.000000000E+00",
      "16       2       1       2       1       0       2       0       0",
      "0 11000000",
      " 3.000000000E+00",
      "16       1       1       2       1       0       2       0       0",
      "1 00001111",
      " 1.000000000E+00 2.000000000E+00 3.000000000E+00 4.000000000E+00",
      // Convection: the second value of each node.
      "17       2       1       2       1       0       0       0       0",
      "0 11110000",
      " 3.000000000E+02",
      // Components: sets of different names apart (the element set under 4 + 2 node sets),
      // sets of one name together, nodes first; in the key hash's order.
      "21       4       2       2       0       0       0       0       0",
      "A" + std::string(79, 'x'),
      "       5     103",
      "21       6       2       2       0       0       0       0       0",
      "B C",
      "       8       2",
      "21       3       6       2       0       0       0       0       0",
      "FIX",
      "       5     101       5     102      12       1",
  };
  EXPECT_EQ(CaseLines(text, 12, 3 + 3), want);

  // Read back: the cases carry the loads, constraints and sets they were written from.
  ReadBack back(path);
  ASSERT_EQ(back.error, 0);
  auto* lcase = back.Entry<vis_LCase>(2320, 1);
  ASSERT_NE(lcase, nullptr);
  double v[8] = {};
  vis_LCaseDistdv(lcase, 3, 1, 1, 2, 0, v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{5, 5, 5, 5}));
  vis_LCaseConcdv(lcase, 1, 1, v);
  EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{1, 0, -2}));
  // The edge load comes back as the mean of its ends, with its own sign.
  int emask = 0;
  vis_LCaseDistFlag(lcase, 2, 2, 2, &emask);
  EXPECT_EQ(emask, 1 << 1);
  vis_LCaseDistdv(lcase, 2, 2, 2, 2, 0, v);
  EXPECT_EQ(std::vector<double>(v, v + 2), (std::vector<double>{3, 3}));
  // The temperature and the heat source at their nodes, the heat flux on its face.
  vis_LCaseConcdv(lcase, 3, 4, v);
  EXPECT_EQ(v[0], 20.0);
  vis_LCaseConcdv(lcase, 4, 3, v);
  EXPECT_EQ(v[0], 7.0);
  vis_LCaseDistdv(lcase, 3, 1, 2, 5, 0, v);
  EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1, 2, 3, 4}));
  auto* rcase = back.Entry<vis_RCase>(2330, 4);
  ASSERT_NE(rcase, nullptr);
  int ntags = 0, tags[32] = {};
  // The library reads a temperature packet without N2 = -1 as a temperature load.
  vis_RCaseSPCTag(rcase, 1, &ntags, tags);
  EXPECT_EQ(std::vector<int>(tags, tags + ntags), (std::vector<int>{1, 2}));
  auto* mcase = back.Entry<vis_MCase>(2550, 8);
  ASSERT_NE(mcase, nullptr);
  int nterms = 0, nodes[8] = {}, dofs[8] = {};
  double coefs[8] = {}, rhs = 0;
  vis_MCaseMPCdv(mcase, 1, &nterms, nodes, dofs, coefs, &rhs);
  ASSERT_EQ(nterms, 2);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 2), (std::vector<int>{1, 2}));
  // The equation comes back as 2 u1 + 4 u2 = 6, scaled.
  EXPECT_EQ(rhs / coefs[0], 3.0);
  EXPECT_EQ(coefs[1] / coefs[0], 2.0);
  auto* fix = back.Entry<vis_IdTran>(2113, 3);
  ASSERT_NE(fix, nullptr);
  int members = 0;
  vis_IdTranInq(fix, &members);
  EXPECT_EQ(members, 2);
}

// A state of n entities with the values given per entity (a missing row: no data).
struct StateOf {
  vis_State* st = vis_StateBegin();
  vis_RProp* rp = vis_RPropBegin();
  StateOf(int n, int parent, int child, int datatype, int rtype,
          const std::vector<std::vector<double>>& rows, vis_GridFun* gf = nullptr)
  {
    vis_StatePre(st, 4);
    if (gf) vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, n, parent, child, datatype);
    for (size_t i = 0; i < rows.size(); ++i)
      if (!rows[i].empty()) vis_StateSetDatadv(st, int(i) + 1, rows[i].data());
    vis_RPropDef(rp, parent, child);
    vis_RPropSetType(rp, rtype);
  }
  ~StateOf()
  {
    vis_StateEnd(st);
    vis_RPropEnd(rp);
  }
  std::string Write(const std::string& path, int* code)
  {
    vis_PatLwt* w = vis_PatLwtBegin();
    vis_PatLwtWriteState(w, st, rp, path.c_str());
    *code = vis_PatLwtError(w);
    vis_PatLwtEnd(w);
    return TempDir::Read(path);
  }
};

TEST(PatLwt, NodalResultFiles)
{
  TempDir dir;
  kittest::WriterModel m(4, 0);
  for (int i = 1; i <= 4; ++i) m.Node(i, i, 0, 0, 10 * i);
  vis_ConnectSetNodeAssoc(m.c, 0, 4, 0);  // no node: passed over
  vis_GridFun* gf = m.Attach();
  int code = -1;
  // Zero everywhere: the largest magnitude 0 at the last node with data (ties go later).
  {
    StateOf s(4, 1, 0, 1, 1, {{0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0}}, gf);
    EXPECT_EQ(Lines(s.Write(dir.File("zero.dis"), &code)),
              (std::vector<std::string>{
                  "Displacement",
                  "        4       20 0.00000000E+00       20        3",
                  "Displacement",
                  "Displacement",
                  "      10 0.000000E+00 0.000000E+00 0.000000E+00",
                  "      20 0.000000E+00 0.000000E+00 0.000000E+00",
              }));
    EXPECT_EQ(code, 0);
  }
  // Displacements without a grid function: every node with data by its index; the largest
  // magnitude of any component and its node.
  {
    StateOf s(3, 1, 0, 1, 1, {{1, -2.5, 0}, {}, {0.5, 2.5, -1e-3}});
    s.Write(dir.File("index.dis"), &code);
    EXPECT_EQ(code, 0);
    const std::vector<std::string> got = Lines(TempDir::Read(dir.File("index.dis")));
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1], "        3        3 2.50000000E+00        3        3");
    EXPECT_EQ(got[4], "       1 1.000000E+00-2.500000E+00 0.000000E+00");
    EXPECT_EQ(got[5], "       3 5.000000E-01 2.500000E+00-1.000000E-03");
  }
  // Displacements of fewer than three values a node, as a scalar state and as magnitudes
  // derived from vectors: the scan takes the values the state delivers and no more.
  {
    StateOf s(3, 1, 0, 0, 1, {{-4}, {2}, {4}}, gf);
    const std::vector<std::string> got = Lines(s.Write(dir.File("scalar.dis"), &code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[1], "        3       30 4.00000000E+00       30        1");
    EXPECT_EQ(got[4], "      10-4.000000E+00");
  }
  {
    StateOf s(3, 1, 0, 1, 1, {{3, 0, -4}, {0, 9, 0}, {1, 1, 1}}, gf);
    vis_StateSetDerive(s.st, 329);
    const std::vector<std::string> got = Lines(s.Write(dir.File("magnitude.dis"), &code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[1], "        3       30 9.00000000E+00       20        1");
    EXPECT_EQ(got[4], "      10 5.000000E+00");
  }
  // Another quantity: no scan. Seven values a node: five, then two. The title alone is
  // set: the description stands in for the subtitle and the label.
  {
    const std::vector<double> seven = {1, 2, 3, 4, 5, 6, 7};
    StateOf s(2, 1, 0, 17, 15, {seven, seven}, gf);
    vis_RPropSetValuec(s.rp, 12, "Run 4\nlast");
    const std::vector<std::string> got = Lines(s.Write(dir.File("temp.res"), &code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[0], "Run 4 last");
    EXPECT_EQ(got[1], "        2        0 0.00000000E+00        0        7");
    EXPECT_EQ(got[2], got[3]);
    EXPECT_NE(got[2], got[0]);
    EXPECT_EQ(got[4], "      10 1.000000E+00 2.000000E+00 3.000000E+00 4.000000E+00 5.000000E+00");
    EXPECT_EQ(got[5], " 6.000000E+00 7.000000E+00");
  }
}

TEST(PatLwt, ElementResultFilesAndFailures)
{
  TempDir dir;
  ErrorRecorder errors;
  kittest::WriterModel m(4, 2);
  for (int i = 1; i <= 4; ++i) m.Node(i, i % 2, i / 2, 0, i);
  m.Elem(1, 3, 0, {1, 2, 4, 3}, 2, 1, 71);
  m.Elem(2, 2, 0, {1, 2, 3}, 2, 1, 72);
  vis_GridFun* gf = m.Attach();
  int code = -1;
  // Values per element node: their mean over the element's nodes.
  {
    StateOf s(2, 4, 1, 0, 15, {{1, 2, 3, 6}, {}}, gf);
    EXPECT_EQ(Lines(s.Write(dir.File("mean.els"), &code)),
              (std::vector<std::string>{"Temperature", "    1", "Temperature", "Temperature",
                                        "      71       4", " 3.000000E+00"}));
    EXPECT_EQ(code, 0);
  }
  // Seven values an element: six, then one.
  {
    StateOf s(2, 4, 0, 17, 15, {{}, {1, 2, 3, 4, 5, 6, 7}}, gf);
    const std::vector<std::string> got = Lines(s.Write(dir.File("seven.els"), &code));
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[1], "    7");
    EXPECT_EQ(got[4], "      72       3");
    EXPECT_EQ(got[6], " 7.000000E+00");
  }
  // Element values without a grid function: code 5; no selected section: nothing, no
  // report; a folder that does not exist: code 6.
  struct Case {
    const char* what;
    bool grid;
    int section;
    std::string path;
    int code;
  };
  const std::string missing = dir.File("no/such/e.els");
  for (const Case& t : {Case{"no grid function", false, 1, dir.File("g.els"), 5},
                        Case{"no section", true, 0, dir.File("s.els"), 0},
                        Case{"missing folder", true, 1, missing, 6}}) {
    SCOPED_TRACE(t.what);
    StateOf s(2, 4, 0, 0, 15, {{1}, {2}}, t.grid ? gf : nullptr);
    if (t.section == 0) {
      // The state keeps the sections it is asked for; 0 is asked through the field.
      vis_StateSetSection(s.st, 0);
    }
    errors.Clear();
    EXPECT_TRUE(s.Write(t.path, &code).empty());
    EXPECT_EQ(code, t.code);
    EXPECT_EQ(errors.Count(), t.code ? 1u : 0u);
    if (t.code) EXPECT_EQ(errors.Last().name, "vis_PatLwtWriteState");
  }
  EXPECT_EQ(errors.Last().message, "path= " + missing + ": No such file or directory");
}

// Element results read back through the Patran library onto the mesh they were written
// from: values per element, seven to a record over two lines, and values per element node
// as their means; an element of kind 0 and one without data have no record and read
// undefined.
TEST(PatLwt, ElementResultsReadBackThroughTheLibrary)
{
  TempDir dir;
  kittest::WriterModel m(8, 5);
  for (int i = 1; i <= 8; ++i) m.Node(i, i % 2, (i / 2) % 2, i / 4, 10 * i);
  m.Elem(1, 7, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, 501);
  m.Elem(2, 3, 0, {1, 2, 3, 4}, 2, 1, 502);
  m.Elem(3, 2, 0, {5, 6, 7}, 0, 1, 503);  // kind 0: no record
  m.Elem(4, 2, 0, {5, 6, 7}, 2, 1, 504);  // no data: no record
  m.Elem(5, 1, 0, {1, 8}, 4, 1, 505);
  vis_GridFun* gf = m.Attach();
  const auto read = [&](const std::string& path, int width) {
    vdm_PatLib* lib = vdm_PatLibBegin();
    vdm_PatLibSetResultType(lib, 3, 1, 0);
    std::vector<int> cols;
    for (int j = 1; j <= width; ++j) cols.push_back(j);
    vdm_PatLibSetResultCols(lib, width, cols.data());
    vdm_PatLibSetConnect(lib, m.c);
    vdm_PatLibOpen(lib, 0, path.c_str(), 4);
    EXPECT_EQ(vdm_PatLibError(lib), 0);
    std::vector<float> v(size_t(5 * width), 7.0f);
    vdm_PatLibReadDataset(lib, 0, v.data());
    EXPECT_EQ(vdm_PatLibError(lib), 0);
    vdm_PatLibClose(lib);
    vdm_PatLibEnd(lib);
    return v;
  };
  const auto undefined = [](float x) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, 4);
    return bits == 0xffffffffu;
  };
  struct Case {
    const char* what;
    int child, datatype, width;
    std::vector<std::vector<double>> stored;  // per element, empty: no data
    std::vector<std::vector<double>> read;    // per element, empty: undefined
  };
  const std::vector<double> seven = {1.5, -2.25e-3, 3.0e5, 0.0, -7.125, 123456.7, 9.87654321e-12};
  const Case cases[] = {
      {"per element",
       0,
       17,
       7,
       {seven, {7, 6, 5, 4, 3, 2, 1}, {1, 1, 1, 1, 1, 1, 1}, {}, {-1, -2, -3, -4, -5, -6, -7}},
       {seven, {7, 6, 5, 4, 3, 2, 1}, {}, {}, {-1, -2, -3, -4, -5, -6, -7}}},
      {"per element node, their means",
       1,
       0,
       1,
       {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 6}, {1, 1, 1}, {}, {-0.5, 2.5}},
       {{4.5}, {3}, {}, {}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vis_State* st = vis_StateBegin();
    vis_StatePre(st, 4);
    vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, 5, 4, c.child, c.datatype);
    for (size_t e = 0; e < c.stored.size(); ++e)
      if (!c.stored[e].empty()) vis_StateSetDatadv(st, int(e) + 1, c.stored[e].data());
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, 4, c.child);
    vis_RPropSetType(rp, 15);
    vis_PatLwt* w = vis_PatLwtBegin();
    const std::string path = dir.File("r.els");
    vis_PatLwtWriteState(w, st, rp, path.c_str());
    EXPECT_EQ(vis_PatLwtError(w), 0);
    vis_PatLwtEnd(w);
    const std::vector<float> got = read(path, c.width);
    for (size_t e = 0; e < c.read.size(); ++e) {
      SCOPED_TRACE(e + 1);
      for (int j = 0; j < c.width; ++j) {
        const float x = got[e * size_t(c.width) + size_t(j)];
        if (c.read[e].empty()) {
          EXPECT_TRUE(undefined(x)) << x;
          continue;
        }
        // Seven significant digits, cut.
        const double want = c.read[e][size_t(j)];
        EXPECT_NEAR(x, want, 1e-6 * std::abs(want) + 1e-30) << j;
      }
    }
    vis_RPropEnd(rp);
    vis_StateEnd(st);
  }
}

TEST(PatLwt, RealNodalResultsReadWrittenAndReadAgain)
{
  TempDir dir;
  // The file's node ids run from 1 to 2214 with gaps: a mesh holding all of them.
  const int n = 2214;
  kittest::WriterModel m(n, 0);
  for (int i = 1; i <= n; ++i) m.Node(i, i, 0, 0, i);
  auto read = [&](const std::string& path) {
    vdm_PatLib* lib = vdm_PatLibBegin();
    vdm_PatLibSetResultType(lib, 2, 1, 0);
    vdm_PatLibSetConnect(lib, m.c);
    vdm_PatLibOpen(lib, 0, path.c_str(), 4);
    EXPECT_EQ(vdm_PatLibError(lib), 0);
    std::vector<float> v(size_t(n) * 3);
    vdm_PatLibReadDataset(lib, 0, v.data());
    EXPECT_EQ(vdm_PatLibError(lib), 0);
    vdm_PatLibClose(lib);
    vdm_PatLibEnd(lib);
    return v;
  };
  const std::vector<float> first = read(kittest::RealDataFolder("patran") + "/normals.nod");
  // The nodes the file holds become a state of normals, written and read again.
  std::vector<std::vector<double>> rows(static_cast<size_t>(n));
  int held = 0;
  for (size_t i = 0; i < size_t(n); ++i) {
    uint32_t bits = 0;
    std::memcpy(&bits, &first[3 * i], 4);
    if (bits == 0xffffffffu) continue;  // no record for this node
    rows[i] = {first[3 * i], first[3 * i + 1], first[3 * i + 2]};
    ++held;
  }
  EXPECT_EQ(held, 2112);
  EXPECT_FLOAT_EQ(first[0], 0.9126140f);
  StateOf s(n, 1, 0, 1, 36, rows, m.Attach());
  int code = -1;
  const std::string path = dir.File("normals.nod");
  s.Write(path, &code);
  ASSERT_EQ(code, 0);
  const std::vector<float> again = read(path);
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &first[i], 4);
    std::memcpy(&b, &again[i], 4);
    if (a == 0xffffffffu || b == 0xffffffffu) {
      EXPECT_EQ(a, b) << i;
      continue;
    }
    // Seven significant digits, cut.
    EXPECT_NEAR(again[i], first[i], 2e-6 * (1 + std::abs(first[i]))) << i;
  }
}

TEST(PatLwt, TheLibraryWritesThroughTheWriter)
{
  TempDir dir;
  ErrorRecorder errors;
  kittest::WriterModel m(3, 1);
  for (int i = 1; i <= 3; ++i) m.Node(i, i, 0, 0, i);
  m.Elem(1, 2, 0, {1, 2, 3}, 2, 1, 1);
  vis_GridFun* gf = m.Attach();
  StateOf s(3, 1, 0, 0, 15, {{1}, {2}, {3}}, gf);
  struct Case {
    const char* what;
    std::string path;
    int type;
    int code;
  };
  const std::string missing = dir.File("no/such/lib.neu");
  for (const Case& t :
       {Case{"model", dir.File("lib.neu"), 20, 0}, Case{"state", dir.File("lib.nod"), 4, 0},
        Case{"model, missing folder", missing, 20, SYS_ERROR_FILE},
        Case{"state, missing folder", missing, 4, SYS_ERROR_FILE}}) {
    SCOPED_TRACE(t.what);
    vdm_PatLib* lib = vdm_PatLibBegin();
    vdm_PatLibSetStatus(lib, 2);
    vdm_PatLibOpen(lib, 0, t.path.c_str(), t.type);
    ASSERT_EQ(vdm_PatLibError(lib), 0);
    errors.Clear();
    if (t.type == 20)
      vdm_PatLibWriteModel(lib, m.model);
    else
      vdm_PatLibWriteState(lib, s.rp, s.st);
    EXPECT_EQ(vdm_PatLibError(lib), t.code);
    if (t.code) {
      // The writer's own report, then the library's with an empty message.
      ASSERT_EQ(errors.Count(), 2u);
      EXPECT_EQ(errors.All()[1],
                (kittest::Report{t.type == 20 ? "vdm_PatLibWriteModel" : "vdm_PatLibWriteState",
                                 t.code, ""}));
    } else {
      EXPECT_EQ(errors.Count(), 0u);
      EXPECT_FALSE(TempDir::Read(t.path).empty());
    }
    vdm_PatLibClose(lib);
    vdm_PatLibEnd(lib);
  }
  ReadBack back(dir.File("lib.neu"));
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(Count(back.Mesh(), 1), 3);
  EXPECT_EQ(Lines(TempDir::Read(dir.File("lib.nod")))[4], "       1 1.000000E+00");
}

TEST(PatLwt, ElementOrdersComeBackInTheKitsNodeOrder)
{
  // One element a file: what the Patran node order writes, the library's reading puts
  // back, node for node; the full Lagrange hexahedron (all three orders 3) too.
  struct Case {
    const char* what;
    int shape, maxi, maxj, maxk, nodes;
  };
  const Case cases[] = {
      {"line 3", 1, 3, 0, 0, 3},          {"triangle 6", 2, 3, 0, 0, 6},
      {"quadrilateral 8", 3, 3, 0, 0, 8}, {"quadrilateral 9", 3, 3, 3, 0, 9},
      {"tetrahedron 10", 4, 3, 0, 0, 10}, {"wedge 15", 6, 3, 0, 0, 15},
      {"hexahedron 20", 7, 3, 0, 0, 20},  {"hexahedron 27", 7, 3, 3, 3, 27},
      {"hexahedron 8", 7, 0, 0, 0, 8},    {"wedge 6", 6, 0, 0, 0, 6},
  };
  TempDir dir;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    kittest::WriterModel m(t.nodes, 1);
    std::vector<int> list;
    for (int i = 1; i <= t.nodes; ++i) {
      m.Node(i, i, i % 3, i % 5, 10 + i);
      list.push_back(i);
    }
    vis_ConnectSetTopology(m.c, 1, t.shape, t.maxi, t.maxj, t.maxk);
    vis_ConnectSetElemNode(m.c, 1, list.data());
    vis_ConnectSetElemAssoc(m.c, 0, 1, t.shape >= 4 ? 1 : 2);
    m.Attach();
    int code = -1;
    const std::string path = dir.File("one.neu");
    WriteNeutral(m.model, path, &code);
    ASSERT_EQ(code, 0);
    ReadBack back(path);
    ASSERT_EQ(back.error, 0);
    ASSERT_EQ(Count(back.Mesh(), 4), 1);
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(back.Mesh(), 1, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, t.shape);
    std::vector<int> want;
    for (int i = 1; i <= t.nodes; ++i) want.push_back(10 + i);
    EXPECT_EQ(UserIds(back.Mesh(), 1), want);
  }
}

}  // namespace
