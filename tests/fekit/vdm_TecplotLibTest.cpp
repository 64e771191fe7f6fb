#include "vdm/vdm_TecplotLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CutLengths.h"
#include "D3DTestSupport.h"
#include "KitTestSupport.h"
#include "TecplotFixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NatLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GProp.h"
#include "vis/vis_Model.h"

using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TecFile;
using kittest::TecZone;
using kittest::TempDir;

namespace {

using V = std::vector<int>;
using D = std::vector<double>;

struct TecOpened {
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  int ierr = 0;
  ~TecOpened() { vdm_TecplotLibEnd(lib); }
  TecOpened(const std::string& path, int flags = 0, vis_Connect* mesh = nullptr)
  {
    vdm_TecplotLibSetFlags(lib, flags);
    if (mesh) vdm_TecplotLibSetConnect(lib, mesh);
    vdm_TecplotLibOpen(lib, 0, path.c_str(), 23);
    ierr = vdm_TecplotLibError(lib);
  }
  TecOpened(const TecOpened&) = delete;
  TecOpened& operator=(const TecOpened&) = delete;
  int Count(int enttype)
  {
    int n = -1;
    vdm_TecplotLibGetNumEntities(lib, enttype, &n);
    return n;
  }
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_TecplotLibGetConnect(lib, &c);
    return c;
  }
  V Nodes(int elem)
  {
    int num = 0;
    V nodes(64, 0);
    vis_ConnectElemNode(Mesh(), elem, &num, nodes.data());
    nodes.resize(size_t(num));
    return nodes;
  }
  int Shape(int elem)
  {
    int shape = -5, i = 0, j = 0, k = 0;
    vis_ConnectTopology(Mesh(), elem, &shape, &i, &j, &k);
    return shape;
  }
  int Assoc(int type, int elem)
  {
    int v = -1;
    vis_ConnectElemAssoc(Mesh(), type, 1, &elem, &v);
    return v;
  }
  std::set<std::string> Names()
  {
    std::set<std::string> names;
    vdm_Library* dir = nullptr;
    vdm_TecplotLibGetLibrary(lib, &dir);
    int n = 0;
    vdm_TecplotLibGetNumDatasets(lib, &n);
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_TecplotLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
      names.insert(name);
    }
    return names;
  }
  std::vector<std::string> PartNames()
  {
    int n = 0;
    vis_ConnectNumPartName(Mesh(), &n);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      char name[81];
      vis_ConnectGetPartName(Mesh(), i, &id, name);
      out.push_back(name);
    }
    return out;
  }
};

const std::vector<std::string> kXYZ = {"X", "Y", "Z", "P"};

// An FE zone with nodes placed along x and the given zero-based connectivity.
TecZone FEZone(int zonetype, int numnode, int numelem, const V& connect,
               const std::string& name = "fe")
{
  TecZone z;
  z.name = name;
  z.zonetype = zonetype;
  z.numnode = numnode;
  z.numelem = numelem;
  z.connect = connect;
  const size_t n = static_cast<size_t>(numnode);
  D x(n), y(n), zz(n), p(n);
  for (int i = 0; i < numnode; ++i) {
    x[size_t(i)] = i % 2;
    y[size_t(i)] = (i / 2) % 2;
    zz[size_t(i)] = i / 4;
    p[size_t(i)] = 10 + i;
  }
  z.values = {x, y, zz, p};
  return z;
}

TecZone OrderedZone(int I, int J, int K, const std::string& name = "ijk")
{
  TecZone z;
  z.name = name;
  z.ijk[0] = I, z.ijk[1] = J, z.ijk[2] = K;
  D x, y, zz, p;
  for (int k = 0; k < K; ++k)
    for (int j = 0; j < J; ++j)
      for (int i = 0; i < I; ++i) {
        x.push_back(i);
        y.push_back(j);
        zz.push_back(k);
        p.push_back(10 + int(p.size()));
      }
  z.values = {x, y, zz, p};
  return z;
}

}  // namespace

// The real binary files open with their version, title, variables, zones,
// nodes, elements and one part per distinct zone name; the ASCII ones are
// refused with code 12 and no message, the library closed.
TEST(TecplotLibReal, FilesOpenWithTheirCounts)
{
  const struct {
    const char* file;
    int nodes, elems;
    std::vector<std::string> parts;
    int firstZoneElems;
  } cases[] = {
      {"arrow_plane-y0_timestep200.plt", 4753, 6955, {"\"plane-y0\""}, 18},
      {"bullet.i.plt",
       831 + 1488 + 252,
       1598 + 2852 + 440,
       {"\"boundary 1 cap\"", "\"boundary 2 body\"", "\"boundary 3 base\""},
       1598},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TecOpened o(kittest::RealDataFolder("tecplot") + "/" + c.file);
    ASSERT_EQ(o.ierr, 0);
    EXPECT_EQ(o.Count(1), c.nodes);
    EXPECT_EQ(o.Count(4), c.elems);
    EXPECT_EQ(o.PartNames(), c.parts);
    EXPECT_EQ(o.Shape(1), 3);
    EXPECT_EQ(o.Shape(c.elems), 3);
    EXPECT_EQ(o.Assoc(3, c.firstZoneElems), 1);
    EXPECT_EQ(o.Assoc(3, c.firstZoneElems + 1), c.parts.size() > 1 ? 2 : 1);
    EXPECT_EQ(o.Assoc(8, 1), 3);
    const std::set<std::string> names = o.Names();
    EXPECT_TRUE(names.count("X.N"));
    EXPECT_TRUE(names.count("ELEM.NODE.EL"));
  }
  for (const char* ascii : {"tecplot_ascii.dat", "2d_2x2x1.plt"}) {
    SCOPED_TRACE(ascii);
    ErrorRecorder errors;
    TecOpened o(kittest::RealDataFolder("tecplot") + "/" + ascii);
    EXPECT_EQ(o.ierr, 12);
    // Refused with what the file is, not with an empty message.
    EXPECT_EQ(errors.Last(),
              (Report{"vdm_TecplotLib_Open", 12,
                      "not a binary Tecplot file (no #!TDV header); text Tecplot files are not "
                      "read"}));
    ErrorRecorder again;
    vdm_TecplotLibClose(o.lib);
    EXPECT_EQ(again.Last(), (Report{"vdm_TecplotLibClose", 8, "Library not open"}));
  }
}

// A path longer than 1,024 characters opens the file it names, not the one its first
// 1,023 characters would name.
TEST(TecplotLibReal, ALongPathOpensItsFile)
{
  TempDir dir;
  std::filesystem::path folder = dir.Path();
  while (folder.string().size() < 1030) folder /= std::string(200, 'd');
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "bullet.i.plt").string();
  std::filesystem::copy_file(kittest::RealDataFolder("tecplot") + "/bullet.i.plt", path);
  ASSERT_GT(path.size(), 1025u);
  TecOpened o(path);
  ASSERT_EQ(o.ierr, 0);
  EXPECT_EQ(o.Count(1), 831 + 1488 + 252);
}

// The library manager loads the real file's model: its mesh and the global
// properties with the file's title and version.
TEST(TecplotLibReal, ModelLoadsWithTitleAndVersion)
{
  TecOpened o(kittest::RealDataFolder("tecplot") + "/bullet.i.plt", 0x10);
  ASSERT_EQ(o.ierr, 0);
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_TecplotLibDataFun(o.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  EXPECT_EQ(vdm_LManError(lman), 0);
  vis_Connect* mesh = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&mesh));
  ASSERT_NE(mesh, nullptr);
  int n = 0;
  vis_ConnectNumber(mesh, SYS_NODE, &n);
  EXPECT_EQ(n, 2571);
  vis_GProp* gprop = nullptr;
  vis_ModelGetObject(model, 2674, reinterpret_cast<void**>(&gprop));
  ASSERT_NE(gprop, nullptr);
  char text[81];
  vis_GPropValueString(gprop, 3, text);
  EXPECT_EQ(std::string(text), "tecplot geometry and solution file");
  vis_GPropValueString(gprop, 5, text);
  EXPECT_EQ(std::string(text), "Tecplot");
  vis_GPropValueString(gprop, 6, text);
  EXPECT_EQ(std::string(text), "V112");
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

// Ordered zones: lines, quadrilaterals and hexahedra in K, J, I order, node
// lists offset by the nodes of the zones before.
TEST(TecplotLibZones, OrderedZones)
{
  TempDir dir;
  const struct {
    int I, J, K, shape, elems;
    V first;
  } cases[] = {
      {5, 1, 1, 1, 4, {1, 2}},
      {3, 3, 1, 3, 4, {1, 2, 5, 4}},
      {2, 2, 2, 7, 1, {1, 2, 4, 3, 5, 6, 8, 7}},
  };
  for (int version : {75, 102, 107, 111, 112})
    for (bool swap : {false, true})
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << version << " " << swap << " " << c.I << c.J << c.K);
        const std::string path = dir.Write(
            "o.plt",
            TecFile(version, swap, kXYZ, {OrderedZone(2, 1, 1, "a"), OrderedZone(c.I, c.J, c.K)}));
        TecOpened o(path);
        ASSERT_EQ(o.ierr, 0);
        EXPECT_EQ(o.Count(1), 2 + c.I * c.J * c.K);
        EXPECT_EQ(o.Count(4), 1 + c.elems);
        EXPECT_EQ(o.Shape(2), c.shape);
        V want = c.first;
        for (int& n : want) n += 2;
        EXPECT_EQ(o.Nodes(2), want);
        double xyz[3] = {0, 0, 0};
        int last = o.Count(1);
        vis_ConnectCoordsdv(o.Mesh(), 1, &last, xyz);
        EXPECT_EQ(xyz[0], c.I - 1);
        EXPECT_EQ(xyz[1], c.J - 1);
        EXPECT_EQ(xyz[2], c.K - 1);
        int ijk[3] = {0, 0, 0};
        vis_ConnectPartIJK(o.Mesh(), 2, ijk);
        EXPECT_EQ(ijk[0], c.I);
      }
}

// Every finite-element shape, in every version's layout and both byte orders;
// two zones of one name form one part; the zone type is the external type.
TEST(TecplotLibZones, FiniteElementShapes)
{
  TempDir dir;
  const struct {
    int zonetype, nodes, shape;
    V connect;
    int oldVersions;  // the shape exists in files up to version 100
  } cases[] = {
      {1, 3, 1, {0, 1, 1, 2}, 0},
      {2, 3, 2, {0, 1, 2}, 1},
      {3, 4, 3, {0, 1, 3, 2}, 1},
      {4, 4, 4, {0, 1, 2, 3}, 1},
      {5, 8, 7, {0, 1, 3, 2, 4, 5, 7, 6}, 1},
  };
  for (int version : {75, 102, 107, 111, 112})
    for (bool swap : {false, true})
      for (const auto& c : cases) {
        if (version <= 100 && !c.oldVersions) continue;
        SCOPED_TRACE(testing::Message() << version << " " << swap << " type " << c.zonetype);
        const int per = int(c.connect.size()) / (c.zonetype == 1 ? 2 : 1);
        const int elems = c.zonetype == 1 ? 2 : 1;
        const std::string path =
            dir.Write("fe.plt", TecFile(version, swap, kXYZ,
                                        {FEZone(c.zonetype, c.nodes, elems, c.connect, "A"),
                                         FEZone(c.zonetype, c.nodes, elems, c.connect, "A")}));
        TecOpened o(path);
        ASSERT_EQ(o.ierr, 0);
        EXPECT_EQ(o.Count(1), 2 * c.nodes);
        EXPECT_EQ(o.Count(4), 2 * elems);
        EXPECT_EQ(o.Shape(elems + 1), c.shape);
        V want(c.connect.begin(), c.connect.begin() + per);
        for (int& n : want) n += 1 + c.nodes;
        EXPECT_EQ(o.Nodes(elems + 1), want);
        EXPECT_EQ(o.PartNames(), std::vector<std::string>{"A"});
        EXPECT_EQ(o.Assoc(3, 2 * elems), 1);
        EXPECT_EQ(o.Assoc(8, 1), c.zonetype);
      }
}

// Variables name the coordinates and the dimension; user ids become node and
// element user ids; files without coordinates or variables are refused.
TEST(TecplotLibZones, VariablesAndDimension)
{
  TempDir dir;
  const struct {
    std::vector<std::string> vars;
    int ierr;
    int dim;
    std::string message;
  } cases[] = {
      {{"x", "y"}, 0, 2, ""},
      {{"X", "Y", "Z"}, 0, 3, ""},
      {{"X"}, 0, 3, ""},
      {{"CoordinateX", "Y (m)", "ZZZ"}, 0, 3, ""},
      {{"Pressure", "Rho"}, 8, 0, "No node coordinates found"},
      {{}, 8, 0, "No variables found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + std::to_string(c.vars.size()));
    TecZone z = OrderedZone(2, 1, 1);
    z.values.resize(c.vars.size());
    ErrorRecorder errors;
    TecOpened o(dir.Write("v.plt", TecFile(112, false, c.vars, {z})));
    EXPECT_EQ(o.ierr, c.ierr);
    if (c.ierr) {
      EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLib_Open", c.ierr, c.message}));
      continue;
    }
    int dim = 0;
    vis_ConnectDimension(o.Mesh(), &dim);
    EXPECT_EQ(dim, c.dim);
  }
  TecZone z = FEZone(2, 3, 1, {0, 1, 2});
  z.values.push_back({101, 102, 103});
  z.values.push_back({0, 0, 0});
  const std::vector<std::string> vars = {"X", "Y", "Z", "P", "Node UserID", "Element UserID"};
  TecOpened named(dir.Write("ids.plt", TecFile(112, false, vars, {z})));
  ASSERT_EQ(named.ierr, 0);
  int uid = 0, node = 3;
  vis_ConnectNodeAssoc(named.Mesh(), VIS_USERID, 1, &node, &uid);
  EXPECT_EQ(uid, 103);
  // The coordinate names can be set; then only they are coordinates.
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  vdm_TecplotLibSetCoordNames(lib, "P", nullptr, nullptr);
  vdm_TecplotLibOpen(
      lib, 0, dir.Write("c.plt", TecFile(112, false, kXYZ, {OrderedZone(3, 1, 1)})).c_str(), 23);
  EXPECT_EQ(vdm_TecplotLibError(lib), 0);
  vis_Connect* mesh = nullptr;
  vdm_TecplotLibGetConnect(lib, &mesh);
  double xyz[3];
  int n2 = 2;
  vis_ConnectCoordsdv(mesh, 1, &n2, xyz);
  EXPECT_EQ(xyz[0], 11);  // P of node 2
  EXPECT_EQ(xyz[1], 0);   // Y of node 2
  vdm_TecplotLibEnd(lib);
}

// Polygons and polyhedra: kept as such, or made standard elements with flag
// 0x20000 where their faces allow it.
TEST(TecplotLibZones, PolygonsAndPolyhedra)
{
  TempDir dir;
  // Two quadrilaterals side by side (nodes 0-5), edges with left and right.
  TecZone poly = FEZone(6, 6, 2, {}, "poly");
  poly.numface = 7;
  poly.facenodes = {0, 1, 1, 4, 4, 3, 3, 0, 1, 2, 2, 5, 5, 4};
  poly.left = {0, 0, 0, 0, 1, 1, 1};
  poly.right = {-1, 1, -1, -1, -1, -1, -1};
  // One cube (nodes 0-7) of six faces, normals into the cube (its right side).
  TecZone cube = FEZone(7, 8, 1, {}, "cube");
  cube.numface = 6;
  cube.faceoffsets = {0, 4, 8, 12, 16, 20, 24};
  cube.facenodes = {0, 1, 3, 2, 4, 6, 7, 5, 0, 4, 5, 1, 2, 3, 7, 6, 0, 2, 6, 4, 1, 5, 7, 3};
  cube.left = V(6, -1);
  cube.right = V(6, 0);
  const std::string path = dir.Write("p.plt", TecFile(112, false, kXYZ, {poly, cube}));
  {
    TecOpened o(path);
    ASSERT_EQ(o.ierr, 0);
    EXPECT_EQ(o.Count(4), 3);
    EXPECT_EQ(o.Shape(1), 8);
    EXPECT_EQ(o.Shape(3), 9);
    // Each polygon goes round as its left edges run: 0 1 4 3 (closed).
    EXPECT_EQ(o.Nodes(1), (V{1, 2, 5, 4, 1}));
    EXPECT_EQ(o.Nodes(3).size(), 30u);
  }
  TecOpened c(path, 0x20000);
  ASSERT_EQ(c.ierr, 0);
  EXPECT_EQ(c.Shape(1), 3);
  EXPECT_EQ(c.Shape(2), 3);
  EXPECT_EQ(c.Shape(3), 7);
  V quad = c.Nodes(1);
  std::rotate(quad.begin(), std::min_element(quad.begin(), quad.end()), quad.end());
  EXPECT_EQ(quad, (V{1, 2, 5, 4}));
  V hex = c.Nodes(3);
  EXPECT_EQ(std::set<int>(hex.begin(), hex.end()), (std::set<int>{7, 8, 9, 10, 11, 12, 13, 14}));
  // A face's element beyond the zone is refused, also at the int limit.
  for (int bad : {2, INT_MAX}) {
    poly.left[6] = bad;
    ErrorRecorder errors;
    TecOpened o(dir.Write("bad.plt", TecFile(112, false, kXYZ, {poly})));
    EXPECT_EQ(o.ierr, 12);
    EXPECT_EQ(errors.Last(),
              (Report{"vdm_TecplotLib_Open", 12,
                      "Improper element= " + std::to_string(bad < INT_MAX ? bad + 1 : bad) +
                          ", zone= poly"}));
  }
}

// Zones sharing the connectivity of earlier zones are further steps; two ways
// of sharing that the library does not take are refused.
TEST(TecplotLibZones, SharedConnectivity)
{
  TempDir dir;
  const auto zones = [](V shares) {
    std::vector<TecZone> out;
    for (size_t i = 0; i < shares.size(); ++i) {
      TecZone z = FEZone(3, 4, 1, {0, 1, 3, 2}, i % 2 ? "B" : "A");
      z.connshare = shares[i];
      if (z.connshare >= 0) z.share = {z.connshare, z.connshare, z.connshare, -1};
      out.push_back(z);
    }
    return out;
  };
  const struct {
    V shares;
    int ierr;
    std::string message;
  } cases[] = {
      {{-1, -1, 0, 1}, 0, ""},
      {{-1, -1, 0, 2}, 8, "Improper connectivity sharing"},
      {{-1, -1, 0, 0}, 8, "Unsupported connectivity sharing"},
      {{-1, 3}, 12, "Improper share zone= 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ErrorRecorder errors;
    TecOpened o(dir.Write("s.plt", TecFile(112, false, kXYZ, zones(c.shares))));
    EXPECT_EQ(o.ierr, c.ierr);
    if (c.ierr) {
      EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLib_Open", c.ierr, c.message}));
      continue;
    }
    EXPECT_EQ(o.Count(1), 8);
    EXPECT_EQ(o.Count(4), 2);
  }
}

// Passive and shared variables in block packing, and point packing with the
// coordinates of one zone or of several.
TEST(TecplotLibZones, PassiveSharedAndPointPacked)
{
  TempDir dir;
  TecZone a = FEZone(2, 3, 1, {0, 1, 2}, "a");
  a.formats = {2, 1, 1, 4};
  a.values[3] = {1, 2, 3};
  TecZone b = FEZone(2, 3, 1, {0, 1, 2}, "b");
  b.share = {0, -1, -1, -1};
  b.passive = {0, 0, 1, 0};
  b.values[1] = {5, 6, 7};
  TecOpened o(dir.Write("b.plt", TecFile(112, false, kXYZ, {a, b})));
  ASSERT_EQ(o.ierr, 0);
  double xyz[3];
  int id = 5;
  vis_ConnectCoordsdv(o.Mesh(), 1, &id, xyz);
  EXPECT_EQ(xyz[0], 1);  // x of a's node 2
  EXPECT_EQ(xyz[1], 6);
  EXPECT_EQ(xyz[2], 0);  // passive
  // Point packing: all of one zone; coordinates from two zones are refused.
  TecZone p = FEZone(3, 4, 1, {0, 1, 3, 2}, "p");
  p.point = 1;
  p.formats = {1, 2, 1, 1};
  TecOpened point(dir.Write("p.plt", TecFile(111, true, kXYZ, {p})));
  ASSERT_EQ(point.ierr, 0);
  id = 4;
  vis_ConnectCoordsdv(point.Mesh(), 1, &id, xyz);
  EXPECT_EQ(xyz[0], 1);
  EXPECT_EQ(xyz[1], 1);
  TecZone q = p;
  q.share = {0, -1, -1, -1};
  TecZone blk = FEZone(3, 4, 1, {0, 1, 3, 2}, "p");
  blk.share = {0, -1, -1, -1};
  const struct {
    std::vector<TecZone> zones;
    std::string message;
  } refusals[] = {
      {{p, q}, "Coordinate components share among multiple regions"},
      {{p, blk}, "Unsupported different packing strategies in shared variables"},
  };
  for (const auto& r : refusals) {
    ErrorRecorder errors;
    TecOpened bad(dir.Write("r.plt", TecFile(111, false, kXYZ, r.zones)));
    EXPECT_EQ(bad.ierr, 8);
    EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLib_Open", 8, r.message}));
  }
}

// Child zones find their nodes in the parent zone; a missing node or a parent
// that comes later is refused.
TEST(TecplotLibZones, ParentAndChildZones)
{
  TempDir dir;
  TecZone parent = FEZone(3, 4, 1, {0, 1, 3, 2}, "parent");
  TecZone child = FEZone(2, 3, 1, {0, 1, 2}, "child");
  child.parent = 0;
  child.values = {{1, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 0}};
  TecOpened o(dir.Write("pc.plt", TecFile(112, false, kXYZ, {parent, child})));
  ASSERT_EQ(o.ierr, 0);
  EXPECT_EQ(o.Count(1), 4);
  EXPECT_EQ(o.Count(4), 2);
  EXPECT_EQ(o.Nodes(2), (V{2, 4, 3}));
  TecZone lost = child;
  lost.values[0][0] = 0.5;
  TecZone early = child;
  early.parent = 1;
  const struct {
    std::vector<TecZone> zones;
    int ierr;
    std::string message;
  } cases[] = {
      {{parent, lost}, 8, "Child coordinate not found in parent zone"},
      {{early, parent}, 8, "Unsupported forward definition of parent zone"},
      {{parent,
        [&] {
          TecZone z = child;
          z.parent = 5;
          return z;
        }()},
       12,
       "Improper parent zone= 5"},
  };
  for (const auto& c : cases) {
    ErrorRecorder errors;
    TecOpened bad(dir.Write("bad.plt", TecFile(112, false, kXYZ, c.zones)));
    EXPECT_EQ(bad.ierr, c.ierr);
    EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLib_Open", c.ierr, c.message}));
  }
}

// A boundary condition "wall" gives the zone's surface elements special type
// 3 and declares the special-type dataset.
TEST(TecplotLibZones, BoundaryConditions)
{
  TempDir dir;
  TecZone wall = FEZone(3, 4, 1, {0, 1, 3, 2}, "wall zone");
  wall.aux = {{"Common.Other", "x"}, {"Common.BoundaryCondition", "wall"}};
  TecOpened o(
      dir.Write("bc.plt", TecFile(112, false, kXYZ, {FEZone(4, 4, 1, {0, 1, 2, 3}), wall})));
  ASSERT_EQ(o.ierr, 0);
  EXPECT_EQ(o.Assoc(12, 2), 3);
  EXPECT_EQ(o.Assoc(0, 2), 14);
  EXPECT_EQ(o.Assoc(12, 1), 0);
  EXPECT_TRUE(o.Names().count("ELEM.SPEC.E")) << ::testing::PrintToString(o.Names());
}

// Versions outside 71..112 and 110 are refused, so are files the library
// cannot trust: counts beyond the file, node numbers outside the zone, cut
// data.
TEST(TecplotLibZones, Refusals)
{
  TempDir dir;
  const auto file = [](int version, std::vector<TecZone> zones) {
    return TecFile(version, false, kXYZ, zones);
  };
  TecZone huge = FEZone(3, 4, 1, {0, 1, 3, 2});
  huge.numnode = 1 << 30;
  const struct {
    std::string bytes;
    int ierr;
    std::string message;
  } cases[] = {
      {file(110, {OrderedZone(2, 1, 1)}), 12, "Unsupported version= V110"},
      {file(113, {OrderedZone(2, 1, 1)}), 12, "Unsupported version= V113"},
      {file(70, {OrderedZone(2, 1, 1)}), 12, "Unsupported version= V70 "},
      {file(112, {huge}), 12, "Improper zone size, zone= fe"},
      {file(112, {FEZone(3, 4, 1, {0, 1, 4, 2})}), 12, "Improper node= 5, zone= fe"},
      {file(112, {OrderedZone(2, 1, 1)}).substr(0, 200), 12, "Read zone data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ErrorRecorder errors;
    TecOpened o(dir.Write("r.plt", c.bytes));
    EXPECT_EQ(o.ierr, c.ierr);
    EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLib_Open", c.ierr, c.message}));
  }
  ErrorRecorder errors;
  vdm_TecplotLib* lib = vdm_TecplotLibBegin();
  vdm_TecplotLibOpen(lib, 0, dir.File("none.plt").c_str(), 23);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibOpen", 6, "filename= " + dir.File("none.plt")}));
  vdm_TecplotLibOpen(lib, 0, dir.Write("t.plt", file(112, {OrderedZone(2, 1, 1)})).c_str(), 7);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibOpen", 2, "type= 7"}));
  vdm_TecplotLibOpen(lib, 1, dir.File("t.plt").c_str(), 23);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibOpen", 8, "Multiple domains not supported"}));
  vdm_TecplotLibError(lib);
  vdm_TecplotLibOpen(lib, 0, dir.File("t.plt").c_str(), 23);
  EXPECT_EQ(vdm_TecplotLibError(lib), 0);
  vdm_TecplotLibOpen(lib, 0, dir.File("t.plt").c_str(), 23);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibOpen", 8, "Library already open"}));
  vdm_TecplotLibSetStatus(lib, 2);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibSetStatus", 8, "status= 2"}));
  vdm_TecplotLibSetConnect(lib, nullptr);
  EXPECT_EQ(errors.Last(), (Report{"vdm_TecplotLibSetConnect", 8, "Connect previously set"}));
  vdm_TecplotLibClose(lib);
  vdm_TecplotLibEnd(lib);
}

// Every prefix of a fixture and of a real file is refused with a code, and
// nothing is left open.
TEST(TecplotLibZones, TruncatedCopiesFail)
{
  TempDir dir{TempDir::InMemory{}};
  TecZone poly = FEZone(6, 3, 1, {}, "poly");
  poly.numface = 3;
  poly.facenodes = {0, 1, 1, 2, 2, 0};
  poly.left = {0, 0, 0};
  poly.right = {-1, -1, -1};
  const std::string fixture = TecFile(
      107, true, kXYZ, {OrderedZone(3, 2, 1), FEZone(5, 8, 1, {0, 1, 3, 2, 4, 5, 7, 6}), poly});
  const std::string real =
      TempDir::Read(kittest::RealDataFolder("tecplot") + "/bullet.i.plt").substr(0, 40000);
  ASSERT_FALSE(real.empty());
  const int files = kittest::OpenFileCount();
  ErrorRecorder quiet;
  // The fixture is cut at each of its first bytes and then every third one, so that a cut
  // falls inside every 4-byte field; the real file every 397th.
  std::vector<size_t> cuts[2] = {kittest::CutLengths(fixture, 0, 256, 3), {}};
  for (size_t n = 0; n < real.size(); n += 397) cuts[1].push_back(n);
  for (int f = 0; f < 2; ++f) {
    const std::string& bytes = f == 0 ? fixture : real;
    for (size_t n : cuts[f]) {
      TecOpened o(dir.Write("cut.plt", bytes.substr(0, n)));
      ASSERT_NE(o.ierr, 0) << n;
    }
  }
  EXPECT_EQ(kittest::OpenFileCount(), files);
}

// The kit road: a file appended to a native library is read onto its own
// mesh, whose model datasets the parent lists; a lent mesh takes the zones
// behind its own nodes and elements and no model datasets are declared.
TEST(TecplotLibAppend, AppendedToANativeLibrary)
{
  TempDir dir;
  const std::string plt =
      dir.Write("a.plt", TecFile(112, false, kXYZ, {FEZone(5, 8, 1, {0, 1, 3, 2, 4, 5, 7, 6})}));
  vdm_NatLib* nat = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLibDataFun(nat, df);
  vdm_DataFunSetStatus(df, 2);
  vdm_DataFunOpen(df, 0, dir.File("parent.vdm").c_str(), 1);
  ASSERT_EQ(vdm_DataFunError(df), 0);
  {
    ErrorRecorder quiet;  // the empty parent has no model of its own to load
    vdm_DataFunAppend(df, plt.c_str(), 23);
  }
  ASSERT_EQ(vdm_DataFunError(df), 0);
  // The parent's table lists the file's model datasets behind its own and
  // reads them through the appended library.
  vdm_Library* table = nullptr;
  vdm_DataFunGetLibrary(df, &table);
  int idx = -1, num = 0;
  vdm_LibrarySearchDataset(table, "X.N", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  std::vector<float> xyz(24, -1.0f);
  vdm_DataFunReadDataset(df, idx, xyz.data());
  EXPECT_EQ(vdm_DataFunError(df), 0);
  EXPECT_EQ(xyz[3 * 7 + 0], 1.0f);
  EXPECT_EQ(xyz[3 * 7 + 1], 1.0f);
  EXPECT_EQ(xyz[3 * 7 + 2], 1.0f);
  vdm_LibrarySearchDataset(table, "ELEM.NODE.EL", 1, &idx, &num);
  ASSERT_EQ(num, 1);
  V conn(8, 0);
  vdm_DataFunReadDataset(df, idx, conn.data());
  EXPECT_EQ(conn, (V{1, 2, 4, 3, 5, 6, 8, 7}));
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(nat);

  vis_Connect* lent = vis_ConnectBegin();
  vis_ConnectDef(lent, 0, 0);
  const double origin[3] = {0, 0, 0};
  vis_ConnectSetCoordsdv(lent, 1, origin);
  vis_ConnectSetCoordsdv(lent, 2, origin);
  {
    TecOpened o(plt, 0, lent);
    ASSERT_EQ(o.ierr, 0);
    EXPECT_EQ(o.Count(1), 10);
    EXPECT_EQ(o.Nodes(1), (V{3, 4, 6, 5, 7, 8, 10, 9}));
    EXPECT_FALSE(o.Names().count("X.N"));
  }
  vis_ConnectEnd(lent);
}
