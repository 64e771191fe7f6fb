// Writing Tecplot files: kit models and states built here written through WriteModel
// and WriteState, and the file read back with the same library (zones, parts, element
// shapes, results per step); the header bytes; the refusals, the scratch file and files
// cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TecplotFixture.h"
#include "TempDir.h"
#include "vdm/vdm_Attribute.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_TecplotLib.h"
#include "vdm/vdm_TecplotLib_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"

namespace tecwritetest {

using kittest::ErrorRecorder;
using kittest::TempDir;
using V = std::vector<int>;

struct Elem {
  int shape;
  V nodes;
  int part;
  int special = -1;  // a boundary element's kind
};

// A kit model of nodes and elements (linear orders; polygons and polyhedra by
// their closed lists).
struct Model {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  Model(const std::vector<std::array<double, 3>>& xyz, const std::vector<Elem>& elems,
        const std::map<int, std::string>& names = {})
  {
    vis_ConnectDef(c, int(xyz.size()), int(elems.size()));
    for (size_t n = 0; n < xyz.size(); ++n) vis_ConnectSetCoordsdv(c, int(n + 1), xyz[n].data());
    for (size_t e = 0; e < elems.size(); ++e) {
      const Elem& x = elems[e];
      const int id = int(e + 1);
      const bool poly = x.shape == 8 || x.shape == 9;
      vis_ConnectSetTopology(c, id, x.shape, poly ? int(x.nodes.size()) : 0, 0, 0);
      vis_ConnectSetElemNode(c, id, x.nodes.data());
      vis_ConnectSetElemAssoc(c, VIS_PARTID, id, x.part);
      if (x.special >= 0) {
        vis_ConnectSetElemAssoc(c, VIS_FEATYPE, id, 14);
        vis_ConnectSetElemAssoc(c, 12, id, x.special);
      }
    }
    for (const auto& n : names) vis_ConnectSetPartName(c, n.first, n.second.c_str());
    vis_ModelSetObject(m, 2080, c);
  }
  ~Model()
  {
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
  }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
};

// Two unit cubes side by side along x: nodes 1-8 and 5-12.
const std::vector<std::array<double, 3>> kCubes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                                   {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};

// A library opened for writing.
struct Writer {
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  int ierr = 0;
  Writer(const std::string& path, int grouping = 0, int type = 23)
  {
    vdm_TecplotLibSetStatus(lib, 2);
    vdm_TecplotLibSetParami(lib, 1, grouping);
    vdm_TecplotLibOpen(lib, 0, path.c_str(), type);
    ierr = vdm_TecplotLibError(lib);
  }
  ~Writer() { vdm_TecplotLibEnd(lib); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  int Close()
  {
    vdm_TecplotLibClose(lib);
    return vdm_TecplotLibError(lib);
  }
  // A node (1) or element (4) state of ncomp values per entity, value
  // 100 * id1 + 10 * entity + component, saved under the type's name.
  void State(int parent, int nument, int datatype, int rtype, std::array<int, 3> ids,
             float time = -1)
  {
    int ncomp = 0;
    vdm_DatasetDataTypeNumValues(datatype, &ncomp);
    vis_State* st = vis_StateBegin();
    vis_StateDef(st, nument, parent, 0, datatype);
    for (int e = 1; e <= nument; ++e) {
      std::vector<float> v(size_t(std::max(ncomp, 1)));
      for (int k = 0; k < ncomp; ++k) v[size_t(k)] = float(100 * ids[0] + 10 * e + k);
      vis_StateSetData(st, e, v.data());
    }
    vis_RProp* rprop = vis_RPropBegin();
    vis_RPropDef(rprop, parent, 0);
    vis_RPropSetType(rprop, rtype);
    vis_RPropSetIds(rprop, ids[0], ids[1], ids[2]);
    if (time >= 0) vis_RPropSetValuef(rprop, 3, time);
    vdm_TecplotLibWriteState(lib, rprop, st);
    vis_RPropEnd(rprop);
    vis_StateEnd(st);
  }
};

int Root(const char* name)
{
  int root = -1;
  vdm_DatasetRootIndex(name, &root);
  return root;
}

// The written file opened for reading.
struct Reader {
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  int ierr = 0;
  Reader(const std::string& path, int flags = 0)
  {
    vdm_TecplotLibSetFlags(lib, flags);
    vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
    ierr = vdm_TecplotLibError(lib);
  }
  ~Reader() { vdm_TecplotLibEnd(lib); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_TecplotLibGetConnect(lib, &c);
    return c;
  }
  int Count(int enttype)
  {
    int n = -1;
    vdm_TecplotLibGetNumEntities(lib, enttype, &n);
    return n;
  }
  std::vector<std::string> PartNames()
  {
    std::vector<std::string> out;
    int n = 0;
    vis_ConnectNumPartName(Mesh(), &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      char name[81] = "";
      vis_ConnectGetPartName(Mesh(), i, &id, name);
      out.push_back(name);
    }
    return out;
  }
  // Shape and node list of each element, by element.
  std::vector<std::pair<int, V>> Elems()
  {
    std::vector<std::pair<int, V>> out;
    for (int e = 1; e <= Count(SYS_ELEM); ++e) {
      int s = 0, a = 0, b = 0, d = 0, num = 0;
      vis_ConnectTopology(Mesh(), e, &s, &a, &b, &d);
      V v(256);
      vis_ConnectElemNode(Mesh(), e, &num, v.data());
      v.resize(size_t(num));
      out.emplace_back(s, v);
    }
    return out;
  }
  std::map<std::string, int> Datasets()
  {
    std::map<std::string, int> out;
    int n = 0;
    vdm_TecplotLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      char s[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_TecplotLibInqDataset(lib, i, s, &lrec, &nrow, &ncol, &type);
      out[s] = i;
    }
    return out;
  }
  std::vector<float> Read(const std::string& name)
  {
    const auto all = Datasets();
    const auto it = all.find(name);
    if (it == all.end()) return {};
    char s[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_TecplotLibInqDataset(lib, it->second, s, &lrec, &nrow, &ncol, &type);
    std::vector<float> out(static_cast<size_t>(lrec), -7.0f);
    vdm_TecplotLibReadDataset(lib, it->second, out.data());
    return out;
  }
  // A float or double attribute, -1 when missing.
  double Attribute(const std::string& dataset, const std::string& att)
  {
    vdm_Library* dir = nullptr;
    vdm_TecplotLibGetLibrary(lib, &dir);
    const auto all = Datasets();
    const auto it = all.find(dataset);
    if (it == all.end()) return -1;
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(dir, it->second, &ds);
    int n = 0;
    vdm_DatasetGetNumAttributes(ds, &n);
    for (int a = 0; a < n; ++a) {
      vdm_Attribute* at = nullptr;
      vdm_DatasetGetAttribute(ds, a, &at);
      char name[256];
      int len = 0, type = 0;
      vdm_AttributeInq(at, name, &len, &type);
      if (att != name) continue;
      if (type == 2) {
        float f = 0;
        vdm_AttributeFloat(at, &f);
        return f;
      }
      double d = 0;
      vdm_AttributeDouble(at, &d);
      return d;
    }
    return -1;
  }
};

std::set<std::string> FilesIn(const TempDir& dir)
{
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    out.insert(e.path().filename().string());
  return out;
}

// The file begins as the format lays out: header, title, the coordinate
// names, the zone; the data section's ranges are the values written.
TEST(TecplotLibWrite, HeaderAndRangesOfASmallFile)
{
  TempDir dir;
  const std::string path = dir.File("cube.plt");
  Model model(kCubes, {{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1}}, {{1, "Cube"}});
  {
    Writer w(path);
    ASSERT_EQ(w.ierr, 0);
    vdm_TecplotLibWriteModel(w.lib, model.m);
    ASSERT_EQ(w.Close(), 0);
  }
  kittest::TecBytes head(112);
  head.Header().Int(0).Text("Tecplot Export").Int(3);
  head.Text("CoordinateX").Text("CoordinateY").Text("CoordinateZ");
  head.ZoneMarker().Text("Cube").Int(-1).Int(0).Double(0).Int(-1).Int(5).Int(1).Ints({0, 0, 0});
  head.Ints({0, 0, 8, 1, 0, 0, 0, 0}).EndOfHeader();
  head.ZoneMarker().Ints({1, 1, 1, 0, 0, -1}).Doubles({0, 1, 0, 1, 0, 1});
  head.Floats({0, 1, 1, 0, 0, 1, 1, 0});
  const std::string bytes = TempDir::Read(path);
  ASSERT_GE(bytes.size(), head.Bytes().size());
  EXPECT_EQ(bytes.substr(0, head.Bytes().size()), head.Bytes());
  // After X, Y, Z of the 8 nodes, the connectivity, 0-based: the end of the file.
  EXPECT_EQ(bytes.size(), head.Bytes().size() + 16 * 4 + 8 * 4);
}

// Zones per part and shape family, read back as the reader builds them:
// names, zone types, element shapes and node lists, boundary kinds.
TEST(TecplotLibWrite, ZonesPerPartAndShapeFamily)
{
  const Elem hex{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1};
  const Elem hex2{7, {5, 6, 7, 8, 9, 10, 11, 12}, 1};
  using Shapes = std::vector<std::pair<int, V>>;
  struct Case {
    const char* what;
    std::vector<Elem> elems;
    std::map<int, std::string> names;
    int grouping;
    int readflags;
    std::vector<std::string> zones;
    V zonetypes;
    Shapes read;   // shape and node list of each element read back
    int boundary;  // kind of the first element read back, -1 none
  };
  const std::vector<Case> cases = {
      {"named parts",
       {hex, {2, {9, 10, 11}, 2}},
       {{1, "Block"}, {2, "Skin"}},
       0,
       0,
       {"Block", "Skin"},
       {5, 2},
       {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, {9, 10, 11}}},
       -1},
      {"parts without names",
       {hex, {2, {9, 10, 11}, 2}},
       {},
       0,
       0,
       {"7d-1", "2d-2"},
       {5, 2},
       {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, {9, 10, 11}}},
       -1},
      {"part 0, a line and a point",
       {{1, {1, 2}, 0}, {0, {3}, 0}},
       {},
       0,
       0,
       {"0d", "1d"},
       {1, 1},
       {{1, {1, 1}}, {1, {2, 3}}},
       -1},
      {"wedges and pyramids among bricks",
       {hex, {6, {5, 6, 7, 9, 10, 11}, 1}, {5, {9, 10, 11, 12, 4}, 1}},
       {},
       0,
       0,
       {"7d-1"},
       {5},
       {{7, {1, 2, 3, 4, 5, 6, 7, 8}},
        {7, {5, 6, 7, 7, 9, 10, 11, 11}},
        {7, {9, 10, 11, 12, 4, 4, 4, 4}}},
       -1},
      {"grouping 1: wedges and bricks stay bricks",
       {hex, {6, {5, 6, 7, 9, 10, 11}, 1}},
       {},
       1,
       0,
       {"7d-1"},
       {5},
       {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {7, {5, 6, 7, 7, 9, 10, 11, 11}}},
       -1},
      {"grouping 1: triangles and quadrilaterals become polygons",
       {{3, {1, 2, 3, 4}, 1}, {2, {1, 4, 5}, 1}},
       {},
       1,
       0x20000,
       {"8d-1"},
       {6},
       {{3, {1, 2, 3, 4}}, {2, {1, 4, 5}}},
       -1},
      {"grouping 1: polygons read as polygons",
       {{3, {1, 2, 3, 4}, 1}, {2, {1, 4, 5}, 1}},
       {},
       1,
       0,
       {"8d-1"},
       {6},
       {{8, {1, 2, 3, 4, 1}}, {8, {1, 4, 5, 1}}},
       -1},
      {"grouping 1: tetrahedra and bricks become polyhedra",
       {hex, {4, {5, 6, 8, 9}, 1}},
       {},
       1,
       0x20000,
       {"9d-1"},
       {7},
       // The same elements, as the reader's face walk starts them.
       {{7, {2, 3, 4, 1, 6, 7, 8, 5}}, {4, {6, 8, 5, 9}}},
       -1},
      {"grouping 1: a boundary part of triangles",
       {hex, {2, {9, 10, 11}, 2, 3}, {2, {9, 11, 12}, 2, 3}},
       {},
       1,
       0,
       {"7d-1", "2d-2"},
       {5, 2},
       {{7, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, {9, 10, 11}}, {2, {9, 11, 12}}},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("m.plt");
    Model model(kCubes, c.elems, c.names);
    {
      Writer w(path, c.grouping);
      ASSERT_EQ(w.ierr, 0);
      vdm_TecplotLibWriteModel(w.lib, model.m);
      ASSERT_EQ(w.Close(), 0);
    }
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"m.plt"});
    Reader r(path, c.readflags);
    ASSERT_EQ(r.ierr, 0);
    std::vector<std::string> zones;
    V types;
    for (const vdm_TecplotLibZone& z : r.lib->zones) {
      zones.push_back(z.name);
      types.push_back(z.zonetype);
    }
    EXPECT_EQ(zones, c.zones);
    EXPECT_EQ(types, c.zonetypes);
    EXPECT_EQ(r.PartNames(), c.zones);
    EXPECT_EQ(r.Elems(), c.read);
    int first = 1, kind = -1, featype = 0;
    vis_ConnectElemAssoc(r.Mesh(), VIS_FEATYPE, 1, &first, &featype);
    vis_ConnectElemAssoc(r.Mesh(), 12, 1, &first, &kind);
    if (c.boundary >= 0) {
      const int last = r.Count(SYS_ELEM);
      vis_ConnectElemAssoc(r.Mesh(), VIS_FEATYPE, 1, &last, &featype);
      vis_ConnectElemAssoc(r.Mesh(), 12, 1, &last, &kind);
      EXPECT_EQ(featype, 14);
      EXPECT_EQ(kind, c.boundary);
    } else {
      EXPECT_NE(featype, 14);
    }
  }
}

// Two steps of a node vector and one of an element scalar: a zone per group
// and step, the second step sharing the first's coordinates and
// connectivity, the missing state passive; read back as components of the
// quantity 28, the scalar by its description, steps renumbered, with times.
TEST(TecplotLibWrite, StatesOverTwoSteps)
{
  TempDir dir;
  const std::string path = dir.File("steps.plt");
  Model model(kCubes, {{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1}, {2, {9, 10, 11}, 2}},
              {{1, "Block"}, {2, "Skin"}});
  {
    Writer w(path);
    ASSERT_EQ(w.ierr, 0);
    vdm_TecplotLibWriteModel(w.lib, model.m);
    w.State(SYS_NODE, 12, 1, Root("D"), {3, 0, 0}, 0.5f);
    w.State(SYS_NODE, 12, 1, Root("D"), {7, 0, 0}, 1.5f);
    w.State(SYS_ELEM, 2, 0, Root("TEMP"), {3, 0, 0}, 0.5f);
    ASSERT_EQ(vdm_TecplotLibError(w.lib), 0);
    ASSERT_EQ(w.Close(), 0);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  std::vector<std::string> zones;
  for (const vdm_TecplotLibZone& z : r.lib->zones) zones.push_back(z.name);
  EXPECT_EQ(zones, (std::vector<std::string>{"Block Step 3 Incr 0", "Skin Step 3 Incr 0",
                                             "Block Step 7 Incr 0", "Skin Step 7 Incr 0"}));
  EXPECT_EQ(r.lib->varnames,
            (std::vector<std::string>{"CoordinateX", "CoordinateY", "CoordinateZ", "Displacement x",
                                      "Displacement y", "Displacement z", "Temperature"}));
  ASSERT_EQ(r.lib->zones.size(), 4u);
  for (int q = 0; q < 2; ++q) {
    const vdm_TecplotLibZone& first = r.lib->zones[size_t(q)];
    const vdm_TecplotLibZone& later = r.lib->zones[size_t(q + 2)];
    EXPECT_EQ(first.connshare, -1);
    EXPECT_EQ(first.shrvar, V(7, -1));
    EXPECT_EQ(first.pasvar, V(7, 0));
    EXPECT_EQ(first.locvar, (V{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(later.connshare, q);
    EXPECT_EQ(later.shrvar, (V{q, q, q, -1, -1, -1, -1}));
    EXPECT_EQ(later.pasvar, (V{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(first.soltime, 0.5f);
    EXPECT_EQ(later.soltime, 1.5f);
  }
  // One part per group; the later steps add no nodes or elements.
  EXPECT_EQ(r.PartNames(), (std::vector<std::string>{"Block Step 3 Incr 0", "Skin Step 3 Incr 0"}));
  EXPECT_EQ(r.Count(SYS_NODE), 11);
  EXPECT_EQ(r.Count(SYS_ELEM), 2);
  const auto names = r.Datasets();
  for (const char* n :
       {"UNKNOWN.[Displacement_x].N:1", "UNKNOWN.[Displacement_z].N:2", "TEMP.E:1", "TEMP.E:2"})
    EXPECT_TRUE(names.count(n)) << n;
  EXPECT_FALSE(names.count("D.N:1"));
  // Node k of the read mesh is node k of the model (nodes 1-11 are used).
  const std::vector<float> dz2 = r.Read("UNKNOWN.[Displacement_z].N:2");
  ASSERT_EQ(dz2.size(), 11u);
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(dz2[size_t(k - 1)], float(700 + 10 * k + 2)) << k;
  const std::vector<float> dx1 = r.Read("UNKNOWN.[Displacement_x].N:1");
  ASSERT_EQ(dx1.size(), 11u);
  EXPECT_EQ(dx1[8], float(300 + 90));
  EXPECT_EQ(r.Read("TEMP.E:1"), (std::vector<float>{310, 320}));
  EXPECT_EQ(r.Read("TEMP.E:2"), (std::vector<float>{0, 0}));
  EXPECT_FLOAT_EQ(r.Attribute("TEMP.E:1", "Time"), 0.5);
  EXPECT_FLOAT_EQ(r.Attribute("UNKNOWN.[Displacement_y].N:2", "Time"), 1.5);
}

// Refusals: writing into a library not opened for writing, a model without a
// mesh, a parameter type, an Open for writing of another type or into a
// folder that does not exist.
TEST(TecplotLibWrite, Refusals)
{
  TempDir dir;
  Model model(kCubes, {{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1}});
  ErrorRecorder errors;
  {
    vdm_TecplotLib* lib = vdm_TecplotLibBegin();
    vdm_TecplotLibWriteModel(lib, model.m);
    EXPECT_EQ(vdm_TecplotLibError(lib), 8);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibWriteModel", 8, "Library not open"}));
    vis_State* st = vis_StateBegin();
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_NODE, 0);
    vdm_TecplotLibWriteState(lib, rp, st);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibWriteState", 8, "Library not open"}));
    vdm_TecplotLibSetParami(lib, 2, 1);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibSetParami", 2, "type= 2"}));
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    vdm_TecplotLibEnd(lib);
  }
  {
    Writer w(dir.File("a.plt"));
    ASSERT_EQ(w.ierr, 0);
    vis_Model* bare = vis_ModelBegin();
    vdm_TecplotLibWriteModel(w.lib, bare);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibWriteModel", 5, "Connect object"}));
    EXPECT_EQ(vdm_TecplotLibError(w.lib), 5);
    vis_ModelEnd(bare);
    // Nothing was written: the close says so and makes no file.
    EXPECT_EQ(w.Close(), SYS_ERROR_OPERATION);
  }
  // A refused type leaves an existing output as it was.
  const std::string kept = dir.Write("kept.plt", "not to be touched");
  {
    Writer w(kept, 0, 22);
    EXPECT_EQ(w.ierr, 2);
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibOpen", 2, "type= 22"}));
  }
  EXPECT_EQ(TempDir::Read(kept), "not to be touched");
  const std::string lost = dir.File("no/such/folder/x.plt");
  {
    Writer w(lost);
    EXPECT_EQ(w.ierr, 6);
    EXPECT_EQ(errors.Last(),
              (kittest::Report{"vdm_TecplotLibOpen", 6,
                               "filename= " + lost + ": No such file or directory"}));
    // Nothing is open: the library can open again.
    vdm_TecplotLibOpen(w.lib, 0, dir.File("b.plt").c_str(), 23);
    EXPECT_EQ(vdm_TecplotLibError(w.lib), 0);
  }
  // Neither a.plt, whose model was refused, nor b.plt, given none, is made.
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"kept.plt"}));
}

// The scratch library never takes a name already there, and goes on every
// path: a clean Close, a node beyond the mesh, a face met twice from one
// side.
TEST(TecplotLibWrite, TheScratchFileIsTheLibrarysOwn)
{
  TempDir dir;
  const std::string user = dir.Write("out.plt.vdm", "a user's own file");
  const Elem hex{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1};
  const struct {
    const char* what;
    std::vector<Elem> elems;
    int grouping;
    int ierr;
    std::string message;
  } cases[] = {
      {"clean", {hex}, 0, 0, ""},
      {"a node beyond the mesh",
       {{7, {1, 2, 3, 4, 5, 6, 7, 13}, 1}},
       0,
       8,
       "Invalid node in element= 1, ix[7]= 13"},
      {"a face met twice from one side",
       {hex, hex, {4, {9, 10, 11, 12}, 1}},
       1,
       8,
       "Invalid adjacent elements on face [1-2-3]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorRecorder errors;
    Model model(kCubes, c.elems);
    Writer w(dir.File("out.plt"), c.grouping);
    ASSERT_EQ(w.ierr, 0);
    std::set<std::string> open = FilesIn(dir);
    open.erase("out.plt");
    EXPECT_EQ(open.size(), 3u);  // the new output beside the path, user file, scratch
    vdm_TecplotLibWriteModel(w.lib, model.m);
    ASSERT_EQ(vdm_TecplotLibError(w.lib), 0);
    EXPECT_EQ(w.Close(), c.ierr);
    if (c.ierr)
      EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibClose", c.ierr, c.message}));
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"out.plt", "out.plt.vdm"}));
    EXPECT_EQ(TempDir::Read(user), "a user's own file");
  }
}

// A write of the output that fails is reported at Close, not taken for a
// written file.
TEST(TecplotLibWrite, AFailedWriteIsReported)
{
  TempDir dir;
  const std::string path = dir.File("big.plt");
  std::vector<std::array<double, 3>> xyz;
  std::vector<Elem> elems;
  for (int i = 0; i < 400; ++i) {
    for (int k = 0; k < 4; ++k) xyz.push_back({double(i), double(k % 2), double(k / 2)});
    elems.push_back({3, {4 * i + 1, 4 * i + 2, 4 * i + 4, 4 * i + 3}, 1});
  }
  Model model(xyz, elems);
  ErrorRecorder errors;
  Writer w(path);
  ASSERT_EQ(w.ierr, 0);
  vdm_TecplotLibWriteModel(w.lib, model.m);
  ASSERT_EQ(vdm_TecplotLibError(w.lib), 0);
  // Files may grow to 4 KB from here on: the output's zone data cannot.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const int ierr = w.Close();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(ierr, 6);
  // The close names the file and why: the scratch library met the limit first.
  const std::vector<kittest::Report>& all = errors.All();
  const auto close = std::find_if(all.begin(), all.end(), [&](const kittest::Report& r) {
    return r.name == "vdm_TecplotLibClose" && r.code == 6 &&
           r.message.rfind("filename= " + path + ": ", 0) == 0 &&
           r.message.find("File too large") != std::string::npos;
  });
  EXPECT_NE(close, all.end()) << errors.Last();
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{});
}

// Through the operation table, as the library manager saves into it; the
// file read back through the kit's model load.
TEST(TecplotLibWrite, ThroughTheLibraryManager)
{
  TempDir dir;
  const std::string path = dir.File("kit.plt");
  Model model(kCubes, {{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1}, {7, {5, 6, 7, 8, 9, 10, 11, 12}, 2}},
              {{1, "Lower"}, {2, "Upper"}});
  {
    vdm_TecplotLib* lib = vdm_TecplotLibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_TecplotLibDataFun(lib, df);
    vdm_DataFunSetStatus(df, 2);
    vdm_DataFunOpen(df, 0, path.c_str(), 23);
    ASSERT_EQ(vdm_DataFunError(df), 0);
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vdm_LManSaveModel(lman, model.m);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vis_State* st = vis_StateBegin();
    vis_StateDef(st, 12, SYS_NODE, 0, 0);
    for (int n = 1; n <= 12; ++n) {
      const float v = float(n) / 4;
      vis_StateSetData(st, n, &v);
    }
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_NODE, 0);
    vis_RPropSetType(rp, Root("TEMP"));
    vis_RPropSetIds(rp, 1, 0, 0);
    vdm_LManSaveState(lman, st, rp);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    vdm_DataFunClose(df);
    EXPECT_EQ(vdm_DataFunError(df), 0);
    vdm_LManEnd(lman);
    vdm_DataFunEnd(df);
    vdm_TecplotLibEnd(lib);
  }
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_TecplotLibDataFun(lib, df);
  vdm_DataFunOpen(df, 0, path.c_str(), 23);
  ASSERT_EQ(vdm_DataFunError(df), 0);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(lman, back);
  EXPECT_EQ(vdm_LManError(lman), 0);
  void* obj = nullptr;
  vis_ModelGetObject(back, 2080, &obj);
  ASSERT_NE(obj, nullptr);
  int nn = 0, ne = 0;
  vis_ConnectNumber(static_cast<vis_Connect*>(obj), SYS_NODE, &nn);
  vis_ConnectNumber(static_cast<vis_Connect*>(obj), SYS_ELEM, &ne);
  // Each group carries its own corner nodes: the four shared ones twice.
  EXPECT_EQ(nn, 16);
  EXPECT_EQ(ne, 2);
  vis_State* st = vis_StateBegin();
  vis_RProp* rp = vis_RPropBegin();
  vis_RPropDef(rp, SYS_NODE, 0);
  vis_RPropSetDatasetName(rp, "TEMP.N");
  vdm_LManLoadState(lman, st, rp);
  EXPECT_EQ(vdm_LManError(lman), 0);
  float v = 0;
  int n = 16;  // node 8 of the upper block: model node 12
  vis_StateData(st, 1, &n, &v);
  EXPECT_EQ(v, 3.0f);
  vis_RPropEnd(rp);
  vis_StateEnd(st);
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vdm_LManEnd(lman);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_TecplotLibEnd(lib);
}

// Written files cut short read back with a code or what they hold, never a
// crash; every dataset of what opens can be read.
TEST(TecplotLibWrite, TruncatedCopiesReadBackWithACode)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string path = dir.File("full.plt");
  Model model(kCubes,
              {{7, {1, 2, 3, 4, 5, 6, 7, 8}, 1}, {2, {9, 10, 11}, 2}, {4, {9, 10, 11, 12}, 2}});
  {
    Writer w(path, 1);
    ASSERT_EQ(w.ierr, 0);
    vdm_TecplotLibWriteModel(w.lib, model.m);
    w.State(SYS_NODE, 12, 1, Root("D"), {1, 0, 0}, 0.5f);
    w.State(SYS_NODE, 12, 1, Root("D"), {2, 0, 0}, 1.5f);
    w.State(SYS_ELEM, 3, 0, Root("TEMP"), {1, 0, 0}, 0.5f);
    ASSERT_EQ(w.Close(), 0);
  }
  const std::string bytes = TempDir::Read(path);
  {
    Reader whole(path);
    ASSERT_EQ(whole.ierr, 0);
  }
  ErrorRecorder quiet;
  std::set<int> codes;
  for (size_t len = 0; len < bytes.size(); len += len < 600 ? 3 : 29) {
    const std::string cut = dir.Write("cut.plt", bytes.substr(0, len));
    Reader r(cut);
    codes.insert(r.ierr);
    if (r.ierr) continue;
    for (const auto& d : r.Datasets()) {
      char s[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_TecplotLibInqDataset(r.lib, d.second, s, &lrec, &nrow, &ncol, &type);
      std::vector<double> buf(size_t(std::max<int64_t>(lrec, 1)) * 2);
      vdm_TecplotLibReadDataset(r.lib, d.second, buf.data());
    }
  }
  EXPECT_TRUE(codes.count(12));
  for (int c : codes) EXPECT_TRUE(c == 0 || c == 8 || c == 12) << c;
}

// A real file read through the kit and written again: one zone of its one
// part, its nodes and elements, the velocity read back component by
// component with the values and the solution time it had.
TEST(TecplotLibWrite, ARealFileWrittenAgain)
{
  const std::string real = kittest::RealDataFolder("tecplot") + "/arrow_plane-y0_timestep200.plt";
  TempDir dir;
  const std::string path = dir.File("again.plt");
  std::vector<float> velocity;
  {
    vdm_TecplotLib* in = vdm_TecplotLibBegin();
    vdm_DataFun* df = vdm_DataFunBegin();
    vdm_TecplotLibDataFun(in, df);
    vdm_DataFunOpen(df, 0, real.c_str(), 23);
    ASSERT_EQ(vdm_DataFunError(df), 0);
    vdm_LMan* lman = vdm_LManBegin();
    vdm_LManSetObject(lman, 6003, df);
    vis_Model* model = vis_ModelBegin();
    vdm_LManLoadModel(lman, model);
    ASSERT_EQ(vdm_LManError(lman), 0);
    vis_State* st = vis_StateBegin();
    vis_RProp* rp = vis_RPropBegin();
    vis_RPropDef(rp, SYS_NODE, 0);
    vis_RPropSetDatasetName(rp, "V.N");
    vdm_LManLoadState(lman, st, rp);
    ASSERT_EQ(vdm_LManError(lman), 0);
    velocity.resize(3 * 4753);
    std::vector<int> ids(4753);
    for (int k = 0; k < 4753; ++k) ids[size_t(k)] = k + 1;
    vis_StateData(st, 4753, ids.data(), velocity.data());
    {
      Writer w(path);
      ASSERT_EQ(w.ierr, 0);
      vdm_TecplotLibWriteModel(w.lib, model);
      vdm_TecplotLibWriteState(w.lib, rp, st);
      ASSERT_EQ(vdm_TecplotLibError(w.lib), 0);
      ASSERT_EQ(w.Close(), 0);
    }
    vis_RPropEnd(rp);
    vis_StateEnd(st);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
    vdm_LManEnd(lman);
    vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_TecplotLibEnd(in);
  }
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.Count(SYS_NODE), 4753);
  EXPECT_EQ(r.Count(SYS_ELEM), 6955);
  EXPECT_EQ(r.PartNames(), std::vector<std::string>{"\"plane-y0\""});
  ASSERT_EQ(r.lib->zones.size(), 1u);
  EXPECT_EQ(r.lib->zones[0].soltime, 200.0f);
  const char* const comps[3] = {"x", "y", "z"};
  for (int c = 0; c < 3; ++c) {
    const std::string name = std::string("UNKNOWN.[Velocity_") + comps[c] + "].N";
    const std::vector<float> back = r.Read(name);
    ASSERT_EQ(back.size(), 4753u) << name;
    for (size_t k = 0; k < back.size(); k += 97) EXPECT_EQ(back[k], velocity[3 * k + size_t(c)]);
    EXPECT_FLOAT_EQ(r.Attribute(name, "Time"), 200);
  }
}

}  // namespace tecwritetest

namespace tecwritetest {

// Quadratic elements (a real deck of 20-node bricks) are written by their corners, which is
// what the file's cells hold, and the write says so; read back, every brick is there on its
// corners.
TEST(TecplotLibWrite, QuadraticElementsByTheirCornersWithANotice)
{
  const std::string real = kittest::RealDataFolder("abaqus_inp") + "/pload4_chexa20.inp";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << real;
  TempDir dir;
  const std::string path = dir.File("bricks.plt");
  kittest::ModelFile in(kittest::ModelFormat::kAbaqus, real);
  ASSERT_EQ(in.code, 0);
  vis_Model* model = in.model;
  vis_Connect* c = in.Connect();
  int elems = 0;
  vis_ConnectNumber(c, SYS_ELEM, &elems);
  ErrorRecorder errors;
  {
    Writer w(path);
    ASSERT_EQ(w.ierr, 0);
    vdm_TecplotLibWriteModel(w.lib, model);
    ASSERT_EQ(w.Close(), 0);
  }
  int firstId = 0, first = 1;
  vis_ConnectElemAssoc(c, VIS_USERID, 1, &first, &firstId);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibClose", 0,
                                            std::to_string(elems) +
                                                " element(s) written by their corners, the file "
                                                "holding no midside nodes: first id= " +
                                                std::to_string(firstId)}));
  Reader r(path);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.Count(SYS_ELEM), elems);
  for (const auto& [shape, nodes] : r.Elems()) {
    EXPECT_EQ(shape, 7);
    EXPECT_EQ(nodes.size(), 8u);
  }
}

}  // namespace tecwritetest

namespace tecwritetest {

// Rigid elements have no cell in the file: they are left out, and the write says so, where
// an RBE2 went as a zero-length line at a copy of its independent node with its dependent
// nodes dropped, under a notice that spoke of midside nodes. The bar beside them is read back
// on its two nodes, and no node only a rigid element uses is written. A model of rigid
// elements alone has nothing to write.
TEST(TecplotLibWrite, RigidElementsAreLeftOutWithANotice)
{
  TempDir dir;
  struct Case {
    const char* name;
    const char* cards;
    int firstId;
  };
  const Case cases[] = {
      {"RBE2", "RBE2,7,2,123456,3,4\n", 7},
      {"RBE3", "RBE3,8,,2,123456,1.0,123,3,4\n", 8},
      {"RBAR", "RBAR,9,3,4,123456\n", 9},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string deck =
        dir.Write(std::string(k.name) + ".bdf", std::string("BEGIN BULK\n"
                                                            "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\n"
                                                            "GRID,3,,1.,1.,0.\nGRID,4,,1.,0.,1.\n"
                                                            "CBAR,1,1,1,2,0.,1.,0.\n"
                                                            "PBAR,1,1,1.,1.,1.,1.\n"
                                                            "MAT1,1,2.1e5,,0.3\n") +
                                                    k.cards + "ENDDATA\n");
    kittest::ModelFile in(kittest::ModelFormat::kNastran, deck);
    ASSERT_EQ(in.code, 0);
    int elems = 0;
    vis_ConnectNumber(in.Connect(), SYS_ELEM, &elems);
    ASSERT_EQ(elems, 2);
    const std::string path = dir.File(std::string(k.name) + ".plt");
    ErrorRecorder errors;
    {
      Writer w(path);
      ASSERT_EQ(w.ierr, 0);
      vdm_TecplotLibWriteModel(w.lib, in.model);
      ASSERT_EQ(vdm_TecplotLibError(w.lib), 0);
      ASSERT_EQ(w.Close(), 0);
    }
    std::vector<std::string> notices;
    for (const kittest::Report& report : errors.All()) notices.push_back(report.message);
    EXPECT_EQ(notices,
              std::vector<std::string>{"1 element(s) left out, rigid elements, which the file has "
                                       "no cell for: first id= " +
                                       std::to_string(k.firstId)});
    Reader r(path);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(r.Count(SYS_NODE), 2);
    const auto cells = r.Elems();
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].first, 1);
    EXPECT_EQ(cells[0].second, (V{1, 2}));
  }
  // Of rigid elements alone there is nothing to write: the write says so and fails.
  const std::string deck = dir.Write("rigid.bdf",
                                     "BEGIN BULK\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\n"
                                     "GRID,4,,1.,0.,1.\nRBE2,7,2,123456,3,4\nENDDATA\n");
  kittest::ModelFile in(kittest::ModelFormat::kNastran, deck);
  ASSERT_EQ(in.code, 0);
  ErrorRecorder errors;
  Writer w(dir.File("rigid.plt"));
  ASSERT_EQ(w.ierr, 0);
  vdm_TecplotLibWriteModel(w.lib, in.model);
  EXPECT_EQ(vdm_TecplotLibError(w.lib), SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_TecplotLibWriteModel", SYS_ERROR_OPERATION,
                                            "Nothing to write: every element is a rigid or "
                                            "constraint element, which the file has no cell for"}));
}

}  // namespace tecwritetest
