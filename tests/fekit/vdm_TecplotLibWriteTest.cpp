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

#include "KitTestSupport.h"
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

}  // namespace tecwritetest
