#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_NASElemTable.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Report;
using kittest::TempDir;

std::string GeomRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// A real of a deck field: blanks dropped, and the exponent letter that
// decks may leave out ("1.-3") put back.
double GeomDeckReal(std::string f)
{
  std::string t;
  for (char c : f)
    if (c != ' ' && c != '\t') t += c;
  for (size_t k = 1; k < t.size(); ++k)
    if ((t[k] == '-' || t[k] == '+') && t[k - 1] != 'E' && t[k - 1] != 'e') {
      t.insert(k, "E");
      break;
    }
  return t.empty() ? 0.0 : std::atof(t.c_str());
}

// The GRID cards of a deck and the decks it includes, in fixed, free and
// large fields: id -> coordinates.
void GeomDeckGrids(const std::string& path, std::map<int, std::vector<double>>* grids)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("INCLUDE", 0) == 0) {
      const size_t a = l.find('\''), b = l.rfind('\'');
      const std::string dir = std::filesystem::path(path).parent_path().string();
      GeomDeckGrids(dir + "/" + l.substr(a + 1, b - a - 1), grids);
      continue;
    }
    if (l.rfind("GRID", 0) != 0) continue;
    std::vector<std::string> f;
    if (l.find(',') != std::string::npos) {
      std::stringstream ss(l);
      for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
    } else if (l.rfind("GRID*", 0) == 0) {
      f.push_back(l.substr(0, 8));
      for (size_t p = 8; p < 72; p += 16) f.push_back(p < l.size() ? l.substr(p, 16) : "");
      const std::string& c = lines[i + 1];
      for (size_t p = 8; p < 72; p += 16) f.push_back(p < c.size() ? c.substr(p, 16) : "");
    } else {
      std::string t = l;
      // tabs stand for the next 8-column field
      std::string e;
      for (char ch : t) {
        if (ch == '\t') {
          do e += ' ';
          while (e.size() % 8);
        } else {
          e += ch;
        }
      }
      for (size_t p = 0; p < 72; p += 8) f.push_back(p < e.size() ? e.substr(p, 8) : "");
    }
    f.resize(6);
    (*grids)[std::atoi(f[1].c_str())] = {GeomDeckReal(f[3]), GeomDeckReal(f[4]),
                                         GeomDeckReal(f[5])};
  }
}

std::string GeomCardName(vis_Connect* c, int e)
{
  int w[2] = {};
  vis_ConnectElemAssoc(c, 31, 1, &e, &w[0]);
  vis_ConnectElemAssoc(c, 32, 1, &e, &w[1]);
  std::string name(reinterpret_cast<const char*>(w), 8);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int GeomNodeId(vis_Connect* c, int index)
{
  int id = 0;
  vis_ConnectNodeAssoc(c, VIS_USERID, 1, &index, &id);
  return id;
}

vdm_NASLib* GeomOpen(const std::string& path, int* error)
{
  vdm_NASLib* lib = vdm_NASLibBegin();
  vdm_NASLibOpen(lib, 0, path.c_str(), 10);
  *error = vdm_NASLibError(lib);
  return lib;
}

// The real files with a paired deck: every grid point of the file is a
// grid of the deck at the deck's place; the elements by card name as the
// deck counts them, and the node lists of a few.
TEST(NASLibGeomRealFiles, MeshesAgainstTheirDecks)
{
  struct Pair {
    const char* op2;
    const char* deck;
    int grids;
    std::map<std::string, int> cards;
  };
  const Pair pairs[] = {
      {"9zk6b5uuo.op2", "9zk6b5uuo.bdf", 117, {{"CTETRA", 36}}},
      {"static_elements.op2",
       "static_elements.bdf",
       39,
       {{"CBAR", 1},   {"CBEAM", 1},  {"CDAMP1", 4}, {"CDAMP2", 1}, {"CDAMP3", 1},
        {"CDAMP4", 1}, {"CELAS1", 4}, {"CELAS2", 2}, {"CELAS3", 1}, {"CELAS4", 1},
        {"CHEXA", 1},  {"CONROD", 1}, {"CPENTA", 2}, {"CQUAD4", 5}, {"CQUAD8", 1},
        {"CQUADR", 1}, {"CROD", 2},   {"CSHEAR", 1}, {"CTETRA", 2}, {"CTRIA3", 8},
        {"CTRIA6", 1}, {"CTRIAR", 1}, {"CTUBE", 1},  {"CVISC", 2},  {"CONM2", 2}}},
      {"time_thermal_elements.op2",
       "time_thermal_elements.bdf",
       9,
       {{"CHEXA", 1}, {"CELAS2", 1}, {"CHBDYE", 6}}},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.op2);
    const std::string path = GeomRealDir() + "/nastran_op2/" + p.op2;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
    std::map<int, std::vector<double>> deck;
    GeomDeckGrids(GeomRealDir() + "/nastran_bdf/" + p.deck, &deck);
    int error = 0;
    vdm_NASLib* lib = GeomOpen(path, &error);
    ASSERT_EQ(error, 0);
    vis_Connect* c = vdm_NASLibModel(lib);
    int numnode = 0, numelem = 0, grids = 0;
    vis_ConnectNumber(c, SYS_NODE, &numnode);
    vis_ConnectNumber(c, SYS_ELEM, &numelem);
    for (int i = 1; i <= numnode; ++i) {
      int kind = 0;
      vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
      if (kind == 2) continue;  // scalar point
      ++grids;
      const int id = GeomNodeId(c, i);
      ASSERT_TRUE(deck.count(id)) << id;
      float xyz[3];
      vis_ConnectCoords(c, 1, &i, xyz);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], deck[id][size_t(k)], 1e-5) << id;
    }
    EXPECT_EQ(grids, p.grids);
    std::map<std::string, int> cards;
    for (int e = 1; e <= numelem; ++e) ++cards[GeomCardName(c, e)];
    for (const auto& [card, count] : p.cards) EXPECT_EQ(cards[card], count) << card;
    vdm_NASLibEnd(lib);
  }
  // Node lists: the quadratic tetrahedron 1 of the first file in the kit's
  // order (corners, then the edge nodes 1-2, 2-3, 3-1, 1-4, 2-4, 3-4) and
  // the hexahedron of the thermal file.
  struct List {
    const char* op2;
    int eid;
    std::vector<int> nodes;
  };
  const List lists[] = {
      {"9zk6b5uuo.op2", 1, {17, 7, 14, 20, 53, 50, 107, 85, 51, 74}},
      {"time_thermal_elements.op2", 1, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const List& l : lists) {
    SCOPED_TRACE(l.op2);
    int error = 0;
    vdm_NASLib* lib = GeomOpen(GeomRealDir() + "/nastran_op2/" + l.op2, &error);
    vis_Connect* c = vdm_NASLibModel(lib);
    int index = 0, n = 0, nodes[32];
    vis_ConnectElemIndex(c, l.eid, &index);
    ASSERT_GT(index, 0);
    vis_ConnectElemNode(c, index, &n, nodes);
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) ids.push_back(GeomNodeId(c, nodes[k]));
    EXPECT_EQ(ids, l.nodes);
    vdm_NASLibEnd(lib);
  }
}

TEST(NASLibGeom, RecordKeys)
{
  struct Case {
    int header[3];
    int type, precision, length;
  };
  const Case cases[] = {
      {{4501, 45, 20001}, 1, 2, 0},
      {{4501, 45, 10001}, 1, 1, 0},
      {{4501, 45, 1}, 1, 1, 0},
      {{1, 2, 31 * 10000 + 8}, 8, 1, 3},
      {{65535, 65535, 65535}, 65535, 0, 0},
      {{1, 1, 65535}, 5535, 2, 0},
  };
  for (const Case& c : cases) {
    int type = -1, precision = -1, length = -1;
    vdm_NASLibRecordKey(c.header, &type, &precision, &length);
    EXPECT_EQ(type, c.type) << c.header[2];
    EXPECT_EQ(precision, c.precision) << c.header[2];
    EXPECT_EQ(length, c.length) << c.header[2];
  }
}

// A model file: GEOM1 with grid points 1 to 5 (5 repeated, -7 passed over,
// 6 a scalar point by its cp -1), a rectangular system on three points and
// an unknown record; GEOM2 with a tetrahedron, a grounded spring on a new
// scalar point 40, a quadrilateral whose records carry one word more than
// the table's, a record type no row knows, a repeated element of the same
// shape, and scalar points. bad names a node no grid defines.
Op2Image GeomFixture(int ws, bool swap, bool bad = false)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  const double xyz[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {9, 9, 9}};
  for (int k = 0; k < 5; ++k)
    grids.I(k + 1).I(0).F(xyz[k][0]).F(xyz[k][1]).F(xyz[k][2]).I(0).I(0).I(0);
  grids.I(5).I(0).F(7).F(7).F(7).I(0).I(0).I(0);
  grids.I(-7).I(0).F(1).F(1).F(1).I(0).I(0).I(0);
  grids.I(6).I(-1).F(5).F(5).F(5).I(0).I(0).I(0);
  kittest::Op2Words cord{{2101, 21, 8}, ws};
  cord.I(3).I(1).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(1).F(0).F(0);
  img.Block("GEOM1   ", {cord.w, {9999, 99, 9999, 1, 2}, grids.w});
  kittest::Op2Words tet{{5508, 55, 217}, ws};
  tet.I(10).I(1).I(1).I(2).I(3).I(bad ? 77 : 4).I(0).I(0).I(0).I(0).I(0).I(0);
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);  // the same again
  kittest::Op2Words spring{{701, 7, 74}, ws};
  spring.I(20).F(100.0).I(40).I(0).I(1).I(0).F(0).F(0);
  kittest::Op2Words quad{{2958, 51, 177}, ws};
  for (int e : {30, 31}) {
    quad.I(e).I(2).I(1).I(2).I(5).I(3).F(0).F(0).I(0).I(0).F(1.1).F(1.1).F(1.1).F(1.1);
    quad.I(e == 30 ? -1 : -2);  // the word newer writers add
  }
  kittest::Op2Words spoint{{5551, 49, 105}, ws};
  spoint.I(50).I(51).I(6);
  img.Block("GEOM2   ", {tet.w, {1234, 12, 9876, 1, 2, 3, 4}, spring.w, quad.w, spoint.w});
  img.Block("OUGV1   ", {{1, 2, 3}});
  img.EndOfData();
  return img;
}

// The fixture in both byte orders and word sizes: nodes, elements, their
// kit forms and the system.
TEST(NASLibGeom, GridsSystemsAndElementsInEveryLayout)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("g.op2", GeomFixture(ws, swap).Bytes());
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(path, &error);
      ASSERT_EQ(error, 0);
      EXPECT_EQ(rec.Count(), 0u) << rec.Last();
      vis_Connect* c = vdm_NASLibModel(lib);
      int numnode = 0, numelem = 0;
      vis_ConnectNumber(c, SYS_NODE, &numnode);
      vis_ConnectNumber(c, SYS_ELEM, &numelem);
      // grids 1-5 and scalar point 6, then the spring's 40 and 50, 51
      std::vector<int> ids, kinds;
      for (int i = 1; i <= numnode; ++i) {
        int kind = 0;
        vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
        ids.push_back(GeomNodeId(c, i));
        kinds.push_back(kind);
      }
      EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 40, 50, 51}));
      EXPECT_EQ(kinds, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2}));
      float p[3];
      int five = 5;
      vis_ConnectCoords(c, 1, &five, p);
      EXPECT_EQ(p[0], 1.0f);  // the first of the repeated grid
      EXPECT_EQ(p[1], 1.0f);
      // tetrahedron 10 once, spring 20 as a point on 40, quadrilaterals 30, 31
      ASSERT_EQ(numelem, 4);
      const int shapes[4] = {4, 0, 3, 3};
      const std::vector<std::vector<int>> lists = {{1, 2, 3, 4}, {40}, {1, 2, 5, 3}, {1, 2, 5, 3}};
      const int eids[4] = {10, 20, 30, 31};
      for (int e = 1; e <= 4; ++e) {
        int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, nodes[32], eid = 0;
        vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
        EXPECT_EQ(shape, shapes[e - 1]) << e;
        vis_ConnectElemNode(c, e, &n, nodes);
        std::vector<int> got;
        for (int k = 0; k < n; ++k) got.push_back(GeomNodeId(c, nodes[k]));
        EXPECT_EQ(got, lists[size_t(e - 1)]) << e;
        vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid);
        EXPECT_EQ(eid, eids[e - 1]);
      }
      // the system on three points: origin 0, z along (0, 0, 1)
      void* cs = nullptr;
      vsy_HashTableLookup(lib->csys, 3, &cs);
      EXPECT_NE(cs, nullptr);
      EXPECT_EQ(lib->csysfound, 1);
      vdm_NASLibClose(lib);
      vdm_NASLibEnd(lib);
    }
  }
}

// An element naming a node no grid defines reaches the undefined-connection
// report; a record whose explicit length cannot hold its entry ends the
// scan with code 12.
TEST(NASLibGeom, UndefinedNodesAndImproperRecords)
{
  TempDir dir;
  {
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("u.op2", GeomFixture(4, false, true).Bytes()), &error);
    EXPECT_EQ(error, 8);
    EXPECT_EQ(rec.Last(),
              (Report{"vdm_NASLib_OpenOUTPUT2", 8,
                      "Undefined element connection, element= 10, index= 1, node= 77"}));
    vdm_NASLibEnd(lib);
  }
  {
    Op2Image img(4, false);
    img.Label("NX2019.2");
    img.Block("GEOM1   ", {{4501, 45, 300001, 1, 0, 0, 0}});  // grid entries of 3 words
    img.EndOfData();
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("l.op2", img.Bytes()), &error);
    EXPECT_EQ(error, 12);
    EXPECT_EQ(rec.Last(), (Report{"vdm_NASLib_OpenOUTPUT2", 12, "Improper record length"}));
    vdm_NASLibEnd(lib);
  }
}

// A tetrahedron on the nodes 11 to 14, the element block of the grid-table
// cases.
std::vector<int64_t> GeomTet()
{
  return {5508, 55, 217, 1, 1, 11, 12, 13, 14, 0, 0, 0, 0, 0, 0};
}

std::vector<int64_t> GeomSingles(const std::vector<double>& v)
{
  std::vector<int64_t> w;
  for (double d : v) {
    const float f = float(d);
    int32_t b;
    std::memcpy(&b, &f, 4);
    w.push_back(b);
  }
  return w;
}

// Grid records of the given ids and coordinates.
std::vector<int64_t> GeomGridRecord(const std::vector<std::pair<int, std::vector<double>>>& grids)
{
  std::vector<int64_t> g = {4501, 45, 1};
  for (const auto& [id, xyz] : grids) {
    g.insert(g.end(), {id, 0});
    for (int64_t w : GeomSingles(xyz)) g.push_back(w);
    g.insert(g.end(), {0, 0, 0});
  }
  return g;
}

struct GeomNode {
  int id, kind;
  double x, y, z;
};

std::vector<GeomNode> GeomNodes(vdm_NASLib* lib)
{
  vis_Connect* c = vdm_NASLibModel(lib);
  int n = 0;
  vis_ConnectNumber(c, SYS_NODE, &n);
  std::vector<GeomNode> out;
  for (int i = 1; i <= n; ++i) {
    int kind = 0;
    vis_ConnectNodeAssoc(c, 0, 1, &i, &kind);
    double xyz[3];
    vis_ConnectCoordsdv(c, 1, &i, xyz);
    out.push_back({GeomNodeId(c, i), kind, xyz[0], xyz[1], xyz[2]});
  }
  return out;
}

// The grid point tables in both byte orders: a list followed by a basic
// table without ids (GEOM1 grids met later are read over), and a
// definition table whose 7-word entries hold doubles.
TEST(NASLibGeom, GridPointTables)
{
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "swapped" : "machine order");
    TempDir dir;
    {
      Op2Image img(4, swap);
      img.Label("NX2019.2");
      img.BlockWithTrailer("GPL     ", {101, 4, 0, 0, 0, 0, 0}, {{11, 12, 13, 14}, {11, 110}});
      std::vector<int64_t> basic;
      const double xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int k = 0; k < 4; ++k) {
        basic.push_back(k == 3 ? -1 : 0);
        for (int64_t w : GeomSingles({xyz[k][0], xyz[k][1], xyz[k][2]})) basic.push_back(w);
      }
      img.BlockWithTrailer("BGPDT   ", {101, 4, 0, 0, 0, 0, 0}, {basic});
      std::vector<int64_t> grid = {4501, 45, 1, 11, 0};
      for (int64_t w : GeomSingles({5, 5, 5})) grid.push_back(w);
      grid.insert(grid.end(), {0, 0, 0});
      img.Block("GEOM1   ", {grid});
      img.Block("GEOM2   ", {GeomTet()});
      img.EndOfData();
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("b.op2", img.Bytes()), &error);
      ASSERT_EQ(error, 0);
      const std::vector<GeomNode> nodes = GeomNodes(lib);
      ASSERT_EQ(nodes.size(), 4u);
      EXPECT_EQ(nodes[0].id, 11);
      EXPECT_EQ(nodes[0].x, 0.0);  // the basic table's, not the grid record's
      EXPECT_EQ(nodes[1].x, 1.0);
      EXPECT_EQ(nodes[3].id, 14);
      EXPECT_EQ(nodes[3].kind, 2);  // cd -1: a scalar point
      EXPECT_EQ(lib->gridsource, 3);
      vdm_NASLibEnd(lib);
    }
    {
      Op2Image img(4, swap);
      img.Label("NX2019.2");
      std::vector<int64_t> table;
      for (int k = 0; k < 4; ++k) {
        table.push_back(k + 1);
        table.push_back(k == 2 ? -1 : 0);
        for (double v : {1.5 * k, 2.0, 3.0}) img.PushDouble(&table, v);
        table.push_back(0);
        table.push_back(0);
      }
      img.BlockWithTrailer("GPL     ", {101, 4, 0, 0, 0, 0, 0}, {{11, 12, 13, 14}});
      img.BlockWithTrailer("GPDT    ", {102, 4, 0, 0, 0, 0, 0}, {table});
      img.Block("GEOM2   ", {GeomTet()});
      img.EndOfData();
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("d.op2", img.Bytes()), &error);
      ASSERT_EQ(error, 0);
      const std::vector<GeomNode> nodes = GeomNodes(lib);
      ASSERT_EQ(nodes.size(), 4u);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(nodes[size_t(k)].id, 11 + k);
        EXPECT_EQ(nodes[size_t(k)].x, 1.5 * k);
        EXPECT_EQ(nodes[size_t(k)].z, 3.0);
        EXPECT_EQ(nodes[size_t(k)].kind, k == 2 ? 2 : 1);
      }
      vdm_NASLibEnd(lib);
    }
    {
      // a definition table with no list before it: the grid records met
      // later give the nodes their ids
      Op2Image img(4, swap);
      img.Label("NX2019.2");
      std::vector<int64_t> table;
      for (int k = 0; k < 4; ++k) {
        table.insert(table.end(), {k + 1, 0});
        for (int64_t w : GeomSingles({double(k), 0, 0})) table.push_back(w);
        table.insert(table.end(), {0, 0});
      }
      img.BlockWithTrailer("GPDT    ", {102, 4, 0, 0, 0, 0, 0}, {table});
      img.Block("GEOM2   ", {GeomTet()});
      img.Block(
          "GEOM1   ",
          {GeomGridRecord({{11, {0, 0, 0}}, {12, {1, 0, 0}}, {13, {2, 0, 0}}, {14, {3, 0, 0}}})});
      img.EndOfData();
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("n.op2", img.Bytes()), &error);
      ASSERT_EQ(error, 0);
      EXPECT_EQ(rec.Count(), 0u);
      const std::vector<GeomNode> nodes = GeomNodes(lib);
      ASSERT_EQ(nodes.size(), 4u);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(nodes[size_t(k)].id, 11 + k);
        EXPECT_EQ(nodes[size_t(k)].x, double(k));
      }
      vdm_NASLibEnd(lib);
    }
    {
      // an id of 0 in the list
      Op2Image img(4, swap);
      img.Label("NX2019.2");
      img.BlockWithTrailer("GPL     ", {101, 2, 0, 0, 0, 0, 0}, {{11, 0}});
      img.EndOfData();
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("z.op2", img.Bytes()), &error);
      EXPECT_EQ(rec.Last(), (Report{"vdm_NASLib_OpenOUTPUT2", 12, "Improper Id"}));
      vdm_NASLibEnd(lib);
    }
  }
}

// The coordinate system table: the old layout with a system on grid points
// passed over, and the new layout whose singles are read again as doubles.
TEST(NASLibGeom, CoordinateSystemTables)
{
  for (bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "swapped" : "machine order");
    TempDir dir;
    Op2Image img(4, swap);
    img.Label("NX2019.2");
    // system 5 cylindrical at (1, 2, 3), axes x = (0, 1, 0), y = (-1, 0, 0)
    std::vector<int64_t> old = {5, 2};
    for (int64_t w : GeomSingles({1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1})) old.push_back(w);
    std::vector<int64_t> ongrids = {6, 5};
    for (int k = 0; k < 12; ++k) ongrids.push_back(0);
    ongrids.insert(ongrids.end(), old.begin(), old.end());
    img.BlockWithTrailer("CSTM    ", {101, 2, 0, 0, 0, 0, 0}, {ongrids});
    // systems 7 and 8 rectangular written as doubles under precision 1,
    // the reals of 8 first as the index places them
    std::vector<int64_t> reals;
    for (double v : {-1.0, -2.0, -3.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0,
                     10.0, 20.0, 30.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0})
      img.PushDouble(&reals, v);
    img.BlockWithTrailer("CSTMS   ", {101, 0, 2, 0, 1, 24, 0}, {{7, 1, 0, 13, 8, 1, 0, 1}, reals});
    img.Block("GEOM1   ", {{4501, 45, 1, 1, 0, 0, 0, 0, 0, 0, 0}});
    img.Block("GEOM2   ", {{701, 7, 74, 20, 0, 1, 0, 1, 0, 0, 0}});
    img.EndOfData();
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("c.op2", img.Bytes()), &error);
    ASSERT_EQ(error, 0);
    void* cs = nullptr;
    vsy_HashTableLookup(lib->csys, 6, &cs);
    EXPECT_EQ(cs, nullptr);
    struct Want {
      int id, type;
      double origin[3], x[3], y[3];
    };
    const Want wants[] = {{5, 2, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0}},
                          {7, 1, {10, 20, 30}, {1, 0, 0}, {0, 1, 0}},
                          {8, 1, {-1, -2, -3}, {0, 0, 1}, {1, 0, 0}}};
    for (const Want& w : wants) {
      SCOPED_TRACE(w.id);
      cs = nullptr;
      vsy_HashTableLookup(lib->csys, w.id, &cs);
      ASSERT_NE(cs, nullptr);
      int type = 0;
      vis_CoordSysInq(static_cast<vis_CoordSys*>(cs), &type);
      EXPECT_EQ(type, w.type);
      double origin[3], axes[9];
      vis_CoordSysGetOriginTriaddv(static_cast<vis_CoordSys*>(cs), origin, axes);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(origin[k], w.origin[k], 1e-12);
        EXPECT_NEAR(axes[k], w.x[k], 1e-12);
        EXPECT_NEAR(axes[3 + k], w.y[k], 1e-12);
      }
    }
    EXPECT_EQ(lib->csysfound, 1);
    vdm_NASLibEnd(lib);
  }
}

// One element record kind a case: GEOM2 records over the grid points 1 to
// 9, the elements made (user id, card, shape, node ids), in both byte
// orders.
TEST(NASLibGeom, ElementRecordKinds)
{
  struct Elem {
    int eid;
    const char* card;
    int shape;
    std::vector<int> nodes;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<int64_t>> records;
    std::vector<Elem> elems;
  };
  const std::vector<int64_t> quad8 = {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0};
  auto join = [](std::initializer_list<std::vector<int64_t>> parts) {
    std::vector<int64_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Case cases[] = {
      {"eight-node quadrilaterals with a tail word",
       {join({{4701, 47, 326}, quad8, {0}, {2}, {quad8.begin() + 1, quad8.end()}, {1}})},
       {{1, "CQUAD8", 3, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, "CQUAD8", 3, {1, 2, 3, 4, 5, 6, 7, 8}}}},
      {"a nine-node plane quadrilateral without its centre",
       {{507, 5, 507, 4, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0}},
       {{4, "CQUAD", 3, {1, 2, 3, 4, 5, 6, 7, 8}}}},
      {"a concentrated mass",
       {{1501, 15, 64, 5, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
       {{5, "CONM2", 0, {7}}}},
      {"a bush grounded at its second end",
       {{2608, 26, 60, 6, 1, 3, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0}},
       {{6, "CBUSH", 0, {3}}}},
      {"a damper grounded at its first end",
       {{301, 3, 70, 7, 0, 0, 9, 1, 1}},
       {{7, "CDAMP2", 0, {9}}}},
      {"a spring with its property", {{601, 6, 73, 8, 2, 4, 5, 1, 1}}, {{8, "CELAS1", 1, {4, 5}}}},
      {"a repeated id with another shape takes the results",
       {{5508, 55, 217, 9, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0},
        {2408, 24, 180, 9, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
       {{9, "CTETRA", 4, {1, 2, 3, 4}}, {9, "CBAR", 1, {1, 2}}}},
      {"a quadrilateral with its record length in the header",
       {{2958, 51, 1500177, 10, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
       {{10, "CQUAD4", 3, {1, 2, 3, 4}}}},
      {"a heat boundary surface of four nodes",
       {{10808, 108, 406, 11, 0, 5, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0}},
       {{11, "CHBDYG", 3, {1, 2, 3, 4}}}},
      {"a weld of patches of two and three nodes",
       {join({{5601, 56, 562, 12, 1, 0, 0, 0, 0, 23, 0, 1, 2, 0, 0, 0, 0, 0, 0, 3, 4, 5},
              std::vector<int64_t>(8, 0)})},
       {{12, "CWELD", 0, {1, 2, 3, 4, 5}}}},
      {"a weld of type 2 is a line, of type 1 without end A a point",
       {join({{5601, 56, 562, 13, 1, 0, 2, 6, 7},
              std::vector<int64_t>(21, 0),
              {14, 1, 8, 1, 0, 9},
              std::vector<int64_t>(21, 0)})},
       {{13, "CWELD", 1, {6, 7}}, {14, "CWELD", 0, {8}}}},
      {"a fastener's patches of up to eight nonzero nodes",
       {join({{6601, 66, 566, 15, 1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 3},
              std::vector<int64_t>(174, 0)})},
       {{15, "CFAST", 0, {1, 2, 3}}}},
      {"rigid elements in the connectivity block",
       {{6664, 66, 6664, 16, 1, 123, 2, 123, -3, 3, 123456, -1},
        {6663, 66, 6663, 17, 0, 9, 123, -1, GeomSingles({0.5})[0], 123, 4, 5, -2, 6, 123, -3}},
       {{16, "CRBE1", 0, {1, 2}}, {17, "CRBE3", 0, {9, 4, 5}}}},
  };
  for (bool swap : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (swap ? ", swapped" : ""));
      TempDir dir;
      Op2Image img(4, swap);
      img.Label("NX2019.2", "2019   2   0");
      std::vector<int64_t> grids = {4501, 45, 1};
      for (int k = 1; k <= 9; ++k) {
        grids.insert(grids.end(), {k, 0});
        for (int64_t w : GeomSingles({double(k), 0, 0})) grids.push_back(w);
        grids.insert(grids.end(), {0, 0, 0});
      }
      img.Block("GEOM1   ", {grids});
      img.Block("GEOM2   ", c.records);
      img.EndOfData();
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("k.op2", img.Bytes()), &error);
      ASSERT_EQ(error, 0);
      vis_Connect* conn = vdm_NASLibModel(lib);
      int numelem = 0;
      vis_ConnectNumber(conn, SYS_ELEM, &numelem);
      ASSERT_EQ(size_t(numelem), c.elems.size());
      for (int e = 1; e <= numelem; ++e) {
        const Elem& want = c.elems[size_t(e - 1)];
        int eid = 0, shape = 0, mi = 0, mj = 0, mk = 0, n = 0, nodes[32];
        vis_ConnectElemAssoc(conn, VIS_USERID, 1, &e, &eid);
        EXPECT_EQ(eid, want.eid);
        EXPECT_EQ(GeomCardName(conn, e), want.card);
        vis_ConnectTopology(conn, e, &shape, &mi, &mj, &mk);
        EXPECT_EQ(shape, want.shape);
        vis_ConnectElemNode(conn, e, &n, nodes);
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) ids.push_back(GeomNodeId(conn, nodes[k]));
        EXPECT_EQ(ids, want.nodes);
      }
      if (c.elems.size() == 2 && c.elems[0].eid == c.elems[1].eid) {
        // the results of the repeated id go to the later element
        EXPECT_EQ(vdm_NASLibModelId(lib, 3, 1), 0);
        EXPECT_EQ(vdm_NASLibModelId(lib, 3, 2), c.elems[1].eid);
      }
      vdm_NASLibEnd(lib);
    }
  }
  // A block of record types no row knows makes no element: the file holds a grid alone.
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2");
  img.Block("GEOM1   ", {{4501, 45, 1, 1, 0, 0, 0, 0, 0, 0, 0}});
  img.Block("GEOM2   ", {{1234, 12, 9876, 1, 2, 3}, {4321, 43, 8765, 4}});
  img.EndOfData();
  ErrorRecorder rec;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(dir.Write("n.op2", img.Bytes()), &error);
  EXPECT_EQ(rec.Last(),
            (Report{"vdm_NASLib_OpenOUTPUT2", 8, "1 grid(s) and no element this program draws"}));
  vdm_NASLibEnd(lib);
}

// Solid records: each element's card, row, kit type, property and part, and
// its node list, whether it comes with all, some or none of its mid-edge
// nodes, with the property changing and an id repeated inside the record.
TEST(NASLibGeom, SolidRecordsKeepEachElementsKind)
{
  auto entry = [](int eid, int pid, int count, std::vector<int64_t> nodes) {
    std::vector<int64_t> w = {eid, pid};
    nodes.resize(size_t(count), 0);
    w.insert(w.end(), nodes.begin(), nodes.end());
    return w;
  };
  std::vector<int64_t> all(20);
  for (int k = 0; k < 20; ++k) all[size_t(k)] = k + 1;
  const std::vector<int64_t> corners8 = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int64_t> hexa = {7308, 73, 253}, penta = {4108, 41, 280}, tetra = {5508, 55, 217};
  for (const auto& e : {entry(1, 1, 20, corners8), entry(2, 1, 20, all), entry(1, 1, 20, corners8),
                        entry(3, 2, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9}), entry(4, 0, 20, corners8),
                        entry(5, 2, 20, corners8)})
    hexa.insert(hexa.end(), e.begin(), e.end());
  for (const auto& e :
       {entry(6, 2, 15, {1, 2, 3, 4, 5, 6}), entry(7, 2, 15, {all.begin(), all.begin() + 15})})
    penta.insert(penta.end(), e.begin(), e.end());
  for (const auto& e : {entry(8, 3, 10, {1, 2, 3, 4}), entry(9, 3, 10, {1, 2, 3, 4, 0, 0, 7})})
    tetra.insert(tetra.end(), e.begin(), e.end());
  struct Elem {
    int eid, row, pid, shape, maxi;
    std::vector<int> nodes;
  };
  // the file's 20-node order puts the top mid-edge nodes before the
  // vertical ones; a partial list keeps the mid-edge nodes it has
  const std::vector<Elem> want = {
      {1, 0, 1, 7, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
      {2, 0, 1, 7, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 18, 19, 20, 13, 14, 15, 16}},
      {3, 0, 2, 7, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {4, 0, 0, 7, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
      {5, 0, 2, 7, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
      {6, 1, 2, 6, 2, {1, 2, 3, 4, 5, 6}},
      {7, 1, 2, 6, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 10, 11, 12}},
      {8, 2, 3, 4, 2, {1, 2, 3, 4}},
      {9, 2, 3, 4, 3, {1, 2, 3, 4, 7}},
  };
  const char* cards[3] = {"CHEXA", "CPENTA", "CTETRA"};
  for (auto [ws, swap] : {std::pair{4, false}, std::pair{4, true}, std::pair{8, false}}) {
    SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
    TempDir dir;
    Op2Image img(ws, swap);
    img.Label("NX2019.2", "2019   2   0");
    std::vector<std::pair<int, std::vector<double>>> grids;
    for (int k = 1; k <= 20; ++k) grids.push_back({k, {double(k), 0, 0}});
    img.Block("GEOM1   ", {GeomGridRecord(grids)});
    img.Block("GEOM2   ", {hexa, penta, tetra});
    img.EndOfData();
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("s.op2", img.Bytes()), &error);
    ASSERT_EQ(error, 0);
    vis_Connect* c = vdm_NASLibModel(lib);
    int numelem = 0;
    vis_ConnectNumber(c, SYS_ELEM, &numelem);
    ASSERT_EQ(size_t(numelem), want.size());
    for (int e = 1; e <= numelem; ++e) {
      const Elem& w = want[size_t(e - 1)];
      SCOPED_TRACE(testing::Message() << "element " << w.eid);
      int eid = 0, row = -1, kind = 0, pid = -1, part = -1, special = -1, system = -1;
      vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &eid);
      vis_ConnectElemAssoc(c, 8, 1, &e, &row);
      vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &kind);
      vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
      vis_ConnectElemAssoc(c, VIS_PARTID, 1, &e, &part);
      vis_ConnectElemAssoc(c, 12, 1, &e, &special);
      vis_ConnectElemAssoc(c, 4, 1, &e, &system);
      EXPECT_EQ(eid, w.eid);
      EXPECT_EQ(row, w.row);
      EXPECT_EQ(GeomCardName(c, e), cards[w.row]);
      EXPECT_EQ(kind, 1);
      EXPECT_EQ(pid, w.pid);
      EXPECT_EQ(part, w.pid);
      EXPECT_EQ(special, 0);
      EXPECT_EQ(system, 0);
      int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, nodes[32];
      vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
      EXPECT_EQ(shape, w.shape);
      EXPECT_EQ(mi, w.maxi);
      vis_ConnectElemNode(c, e, &n, nodes);
      std::vector<int> ids;
      for (int k = 0; k < n; ++k) ids.push_back(GeomNodeId(c, nodes[k]));
      EXPECT_EQ(ids, w.nodes);
      EXPECT_EQ(vdm_NASLibModelId(lib, 3, e), w.eid);
    }
    vdm_NASLibEnd(lib);
  }
}

// The wide weld records of one dialect: patch nodes by packed places, by
// counts, as two runs of nonzero words, or a line when there are none.
TEST(NASLibGeom, WeldPatchForms)
{
  auto weld = [](int eid, std::map<int, int64_t> set) {
    std::vector<int64_t> w(82, 0);
    w[0] = eid, w[1] = 1;
    for (const auto& [k, v] : set) w[size_t(k)] = v;
    return w;
  };
  std::map<int, int64_t> places = {{6, 1}, {51, 2}, {52, 3 | (1 << 6)}, {63, 1}, {64, 5}};
  for (int k = 0; k < 9; ++k) places[8 + k] = k + 1;
  std::vector<int64_t> rec = {5601, 56, 569};
  for (const auto& w :
       {weld(21, places), weld(22, {{51, 2}, {52, 7}, {53, 8}, {63, 1}, {64, 9}}),
        weld(23, {{24, 4}, {8, 1}, {9, 2}, {25, 6}}), weld(24, {{2, -1}, {8, 3}, {9, 4}})})
    rec.insert(rec.end(), w.begin(), w.end());
  Op2Image img(4, false);
  img.Label("MSC     ");
  std::vector<std::pair<int, std::vector<double>>> grids;
  for (int k = 1; k <= 9; ++k) grids.push_back({k, {double(k), 0, 0}});
  img.Block("GEOM1   ", {GeomGridRecord(grids)});
  img.Block("GEOM2   ", {rec});
  img.EndOfData();
  TempDir dir;
  ErrorRecorder errors;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(dir.Write("w.op2", img.Bytes()), &error);
  ASSERT_EQ(error, 0);
  vis_Connect* c = vdm_NASLibModel(lib);
  const std::vector<std::vector<int>> want = {{3, 1, 5}, {7, 8, 9}, {1, 2, 4, 6}, {3, 4}};
  int numelem = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  ASSERT_EQ(numelem, 4);
  for (int e = 1; e <= 4; ++e) {
    int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, nodes[32];
    vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
    EXPECT_EQ(shape, e == 4 ? 1 : 0) << e;
    vis_ConnectElemNode(c, e, &n, nodes);
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) ids.push_back(GeomNodeId(c, nodes[k]));
    EXPECT_EQ(ids, want[size_t(e - 1)]) << e;
  }
  EXPECT_EQ(lib->haveweld, 1);
  vdm_NASLibEnd(lib);
}

// Two superelements in one file: the repeated superelement geometry block
// starts a child behind a "SEMESH.L" dataset; root and child each hold
// their own model.
TEST(NASLibGeom, TwoSuperelements)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  auto grids = [](int first) {
    std::vector<int64_t> g = {4501, 45, 1};
    for (int k = 0; k < 4; ++k) {
      g.insert(g.end(), {first + k, 0});
      for (int64_t w : GeomSingles({double(k), double(first), 0})) g.push_back(w);
      g.insert(g.end(), {0, 0, 0});
    }
    return g;
  };
  img.Block("GEOM1S  ", {grids(11)});
  img.Block("GEOM2S  ", {GeomTet()});
  img.Block("GEOM1S  ", {grids(21)});
  img.Block("GEOM2S  ", {{5508, 55, 217, 2, 1, 21, 22, 23, 24, 0, 0, 0, 0, 0, 0},
                         {2408, 24, 180, 3, 1, 21, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  img.EndOfData();
  ErrorRecorder rec;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(dir.Write("se.op2", img.Bytes()), &error);
  ASSERT_EQ(error, 0);
  // A set of grids of its own is a library of its own: the notice says where it starts and
  // what it holds.
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_NE(rec.Last().message.find("(superelement 1: 4 grid(s), 2 element(s)) is read"),
            std::string::npos)
      << rec.Last();
  ASSERT_EQ(lib->numchild, 1);
  int n = 0;
  vdm_NASLibGetNumEntities(lib, 1, &n);
  EXPECT_EQ(n, 4);
  vdm_NASLibGetNumEntities(lib, 4, &n);
  EXPECT_EQ(n, 1);
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, lib->childidx[0], name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(std::string(name).rfind("SEMESH.L:", 0), 0u);
  vdm_NASLibLibDataset(lib, 1, lib->childidx[0]);
  vdm_NASLibGetNumEntities(lib, 1, &n);
  EXPECT_EQ(n, 4);
  vdm_NASLibGetNumEntities(lib, 4, &n);
  EXPECT_EQ(n, 2);  // the tetrahedron and the bar
  vdm_NASLibLibDataset(lib, 2, 0);
  vdm_NASLibClose(lib);
  vdm_NASLibEnd(lib);
}

// A model whose connectivity records carry element data: grid points 1 to
// 9 on a 3 x 3 lattice in the plane z = 0, system 1 whose x axis is the
// basic y axis; a triangle with corner thicknesses and an offset, a
// quadrilateral whose angle 1024 encodes material system 1, a bar oriented
// by a vector with end offsets, a beam oriented by node 5, a gap by vector,
// a concentrated mass with inertia products, a grounded spring and an
// axisymmetric triangle with a material angle.
Op2Image GeomDataFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 9; ++k) grids.I(k).I(0).F((k - 1) % 3).F((k - 1) / 3).F(0).I(0).I(0).I(0);
  kittest::Op2Words cord{{2101, 21, 8}, ws};
  cord.I(1).I(1).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(0).F(1).F(0);
  img.Block("GEOM1   ", {cord.w, grids.w});
  kittest::Op2Words tria{{5959, 59, 282}, ws};
  tria.I(31).I(1).I(1).I(2).I(5).F(0).F(0.05).I(0).I(0).I(0).F(0.1).F(0.2).F(0.3);
  kittest::Op2Words quad{{2958, 51, 177}, ws};
  quad.I(30).I(1).I(1).I(2).I(5).I(4).F(1024.0).F(0).I(0).I(0).F(0.4).F(-1).F(0.4).F(0.4);
  kittest::Op2Words bar{{2408, 24, 180}, ws};
  bar.I(20).I(2).I(1).I(2).F(0).F(1).F(0).I(1).I(0).I(0);
  bar.F(0).F(0).F(0.1).F(0).F(0).F(0.2);
  kittest::Op2Words beam{{5408, 54, 261}, ws};
  beam.I(21).I(3).I(2).I(3).I(0).I(0).I(5).I(0).I(0).I(2).I(0).I(0);
  for (int k = 0; k < 6; ++k) beam.F(0);
  kittest::Op2Words gap{{1908, 19, 104}, ws};
  gap.I(22).I(4).I(3).I(6).F(0).F(0).F(1).I(0).I(-1);
  kittest::Op2Words mass{{1501, 15, 64}, ws};
  mass.I(5).I(7).I(0).F(2.5).F(0.1).F(0.2).F(0.3).F(1).F(1).F(2).F(3).F(4).F(5);
  kittest::Op2Words spring{{701, 7, 74}, ws};
  spring.I(8).F(100.0).I(2).I(0).I(1).I(0).F(0.02).F(0.5);
  kittest::Op2Words axi{{6108, 61, 107}, ws};
  axi.I(40).I(9).I(1).I(2).I(3).I(6).I(5).I(4).F(30.0).I(0).I(0);
  img.Block("GEOM2   ", {tria.w, quad.w, bar.w, beam.w, gap.w, mass.w, spring.w, axi.w});
  img.EndOfData();
  return img;
}

std::vector<double> GeomReadDoubles(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<double> v(static_cast<size_t>(lrec));
  if (type == 4) vdm_NASLibReadDataset(lib, idst, v.data());
  return v;
}

std::vector<double> GeomPropValues(vdm_NASLib* lib, int elem, int type, int n)
{
  int pid = 0;
  vis_ConnectElemAssoc(vdm_NASLibModel(lib), VIS_PROPID, 1, &elem, &pid);
  void* p = nullptr;
  if (lib->eprops) vsy_HashTableLookup(lib->eprops, pid, &p);
  int flag = 0, columns = 0, locations = 0, datatype = 0;
  if (p) vis_EPropValueFlag(static_cast<vis_EProp*>(p), type, &flag);
  if (!flag) return {};
  vis_EPropValueParams(static_cast<vis_EProp*>(p), type, &columns, &locations, &datatype);
  std::vector<double> v(static_cast<size_t>(std::max(columns * std::max(locations, 1), n)));
  vis_EPropValueDouble(static_cast<vis_EProp*>(p), type, v.data());
  v.resize(static_cast<size_t>(n));
  return v;
}

// The element data of the records reach the model: the datasets of
// thicknesses, offsets and orientations, the properties the mass and
// spring records make, the material systems and angles.
TEST(NASLibGeom, ElementDataOfTheConnectivityRecords)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(dir.Write("d.op2", GeomDataFixture(ws, swap).Bytes()), &error);
      ASSERT_EQ(error, 0);
      EXPECT_EQ(rec.Count(), 0u);
      vis_Connect* c = vdm_NASLibModel(lib);
      int numelem = 0;
      vis_ConnectNumber(c, SYS_ELEM, &numelem);
      ASSERT_EQ(numelem, 8);  // in record order: 31, 30, 20, 21, 22, 5, 8, 40
      const auto idx = kittest::Op2DatasetIndex(lib);
      for (const char* name :
           {"THICKNESS.EL", "FIBERTOP.EL", "OFFSET.EL", "OFFSET.VEC.EL", "EMT.VEC.E", "ERS.VEC.E"})
        EXPECT_TRUE(idx.count(name)) << name;
      // the triangle's corners, then the quadrilateral's: its negative
      // second corner takes the first corner's
      ASSERT_TRUE(idx.count("THICKNESS.EL"));
      const std::vector<double> t = GeomReadDoubles(lib, idx.at("THICKNESS.EL"));
      ASSERT_GE(t.size(), 7u);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[size_t(k)], 0.1 * (k + 1), 1e-6) << k;
      for (int k = 3; k < 7; ++k) EXPECT_NEAR(t[size_t(k)], 0.4, 1e-6) << k;
      const std::vector<double> off = GeomReadDoubles(lib, idx.at("OFFSET.EL"));
      ASSERT_GE(off.size(), 4u);
      EXPECT_NEAR(off[0], 0.05, 1e-6);
      EXPECT_EQ(off[3], 0.0);
      // angle 1024 is material system 1: its x axis (basic y) is 90 degrees
      // from the quadrilateral's first edge; the axisymmetric triangle keeps
      // its own angle
      int e = 2, assoc = 0;
      vis_ConnectElemAssoc(c, 13, 1, &e, &assoc);
      EXPECT_EQ(assoc, -26);
      ASSERT_EQ(lib->elemangle.size(), 8u);
      EXPECT_NEAR(lib->elemangle[1], 90.0f, 1e-3);
      EXPECT_EQ(lib->elemangle[0], 0.0f);
      EXPECT_NEAR(lib->elemangle[7], 30.0f, 1e-4);
      // the bar's end offsets per end node, the beam's orientation node
      const std::vector<double> ov = GeomReadDoubles(lib, idx.at("OFFSET.VEC.EL"));
      ASSERT_GE(ov.size(), 3u * 9);
      EXPECT_NEAR(ov[3 * 7 + 2], 0.1, 1e-6);
      EXPECT_NEAR(ov[3 * 8 + 2], 0.2, 1e-6);
      e = 4;
      vis_ConnectElemAssoc(c, 30, 1, &e, &assoc);
      EXPECT_EQ(GeomNodeId(c, assoc), 5);
      EXPECT_EQ(lib->haveorient, 1);
      // the bar's and the gap's orientation vectors
      if (idx.count("ERS.VEC.E")) {
        const std::vector<float> ers = kittest::Op2ReadDataset(lib, idx.at("ERS.VEC.E"));
        ASSERT_EQ(ers.size(), 3u * 8);
        EXPECT_EQ(std::vector<float>(ers.begin() + 6, ers.begin() + 9),
                  (std::vector<float>{0, 1, 0}));
        EXPECT_EQ(std::vector<float>(ers.begin() + 12, ers.begin() + 15),
                  (std::vector<float>{0, 0, 1}));
      }
      // the mass's inertia with its products negated, the spring's values
      EXPECT_EQ(GeomPropValues(lib, 6, 51, 1), (std::vector<double>{2.5}));
      const std::vector<double> inertia = GeomPropValues(lib, 6, 53, 6);
      const double want[6] = {1, 2, 5, -1, -4, -3};
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(inertia[size_t(k)], want[k], 1e-6) << k;
      EXPECT_NEAR(GeomPropValues(lib, 7, 47, 1)[0], 100.0, 1e-4);
      EXPECT_NEAR(GeomPropValues(lib, 7, 137, 1)[0], 0.02, 1e-7);
      int shape = 0, mi = 0, mj = 0, mk = 0;
      e = 7;
      vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
      EXPECT_EQ(shape, 0);  // grounded at its second end
      vdm_NASLibClose(lib);
      vdm_NASLibEnd(lib);
    }
  }
}

int GeomElemId(vis_Connect* c, int e)
{
  int id = 0;
  vis_ConnectElemAssoc(c, VIS_USERID, 1, &e, &id);
  return id;
}

using GeomLaterTables = std::vector<std::pair<std::string, std::vector<int64_t>>>;

std::vector<int64_t> GeomTetRecord(const std::vector<int>& ids)
{
  std::vector<int64_t> r = {5508, 55, 217};
  for (int id : ids) r.insert(r.end(), {id, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0});
  return r;
}

std::vector<int64_t> GeomFourGrids()
{
  return GeomGridRecord({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 0, 1}}});
}

// Four grids and tetrahedron 7, a result table, then the tables given, another result table.
Op2Image GeomTwiceFixture(const GeomLaterTables& later)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  img.Block("GEOM1   ", {GeomFourGrids()});
  img.Block("GEOM2   ", {GeomTetRecord({7})});
  img.Block("OUGV1   ", {{1, 2, 3}});
  for (const auto& [name, record] : later) img.Block(name, {record});
  img.Block("OUGV1   ", {{1, 2, 3}});
  img.EndOfData();
  return img;
}

const GeomLaterTables kGeomLaterDesign = {{"GEOM1   ", GeomFourGrids()},
                                          {"GEOM2   ", GeomTetRecord({7, 8, 9})}};

// A file without a model the program draws is refused saying what it holds: grids alone,
// an external superelement database, or results alone ("No nodes or elements defined").
TEST(NASLibGeom, FilesWithoutADrawnModelSayWhatTheyHold)
{
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::vector<int64_t>>> blocks;
    const char* refusal;
  } cases[] = {
      {"grids alone",
       {{"GEOM1   ", GeomFourGrids()}},
       "4 grid(s) and no element this program draws"},
      {"an external superelement database",
       {{"EXTDB   ", {1, 2, 3}}},
       "No nodes or elements defined: the file holds an external superelement database (EXTDB), "
       "which is not read"},
      {"results alone", {{"OUGV1   ", {1, 2, 3}}}, "No nodes or elements defined"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    for (const auto& [name, record] : c.blocks) img.Block(name, {record});
    img.EndOfData();
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("none.op2", img.Bytes()), &error);
    EXPECT_EQ(error, SYS_ERROR_OPERATION);
    EXPECT_EQ(rec.Last().message, c.refusal);
    vdm_NASLibEnd(lib);
  }
}

// A file that writes its model tables again after results (an optimisation reports each
// design): the model is read once, from the first copy, so the connectivity its datasets
// were declared from stays as it was. A copy that differs, or a model table met first after
// results, is said by name; an equal copy is passed over without a word. Every mesh dataset
// then reads within its declared length.
TEST(NASLibGeom, ModelTablesAfterResultsAreNotReadAgain)
{
  const struct {
    const char* what;
    GeomLaterTables later;  // after the results
    const char* warning;    // empty: none
  } cases[] = {
      {"the same model again",
       {{"GEOM1   ", GeomFourGrids()}, {"GEOM2   ", GeomTetRecord({7})}},
       ""},
      {"a later design's elements", kGeomLaterDesign,
       "Model table GEOM2 is written again at byte "},
      {"a model table first met after the results",
       {{"GEOM4   ", {5561, 76, 215, 1, 2, -1}}},
       "Model table GEOM4 at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ErrorRecorder rec;
    int error = 0;
    vdm_NASLib* lib = GeomOpen(dir.Write("twice.op2", GeomTwiceFixture(c.later).Bytes()), &error);
    ASSERT_EQ(error, 0) << rec.Last();
    vis_Connect* conn = vdm_NASLibModel(lib);
    int numnode = 0, numelem = 0;
    vis_ConnectNumber(conn, SYS_NODE, &numnode);
    vis_ConnectNumber(conn, SYS_ELEM, &numelem);
    EXPECT_EQ(numnode, 4);
    EXPECT_EQ(numelem, 1);
    bool warned = false;
    for (const auto& r : rec.All())
      if (c.warning[0] && r.message.rfind(c.warning, 0) == 0) warned = true;
    EXPECT_EQ(warned, c.warning[0] != '\0') << rec.Last();
    if (!c.warning[0]) EXPECT_EQ(rec.Count(), 0u) << rec.Last();
    // every mesh dataset reads whole within the length it was declared with
    int num = 0;
    vdm_NASLibGetNumDatasets(lib, &num);
    for (int d = 0; d < num; ++d) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_NASLibInqDataset(lib, d, name, &lrec, &nrow, &ncol, &type);
      if (lrec <= 0 || lrec > 100000 || !std::strstr(name, ".E")) continue;
      std::vector<double> block(size_t(lrec) + 8, 0.0);
      rec.Clear();
      vdm_NASLibReadDataset(lib, d, block.data());
      EXPECT_EQ(rec.Count(), 0u) << name << " " << rec.Last();
    }
    vdm_NASLibEnd(lib);
  }
}

// The connection entries of part superelements (code 453 under the key 427) pair grids
// the superelements share: they are passed over, never taken for boundary lists of
// nodes (whose words they would make node 0 of).
TEST(NASLibGeom, SuperelementConnectionEntriesArePassedOver)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  img.Block("GEOM1   ",
            {GeomGridRecord({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 0, 1}}}),
             {427, 4, 453, 111, 0, 0, 1, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, -1, -1}});
  img.Block("GEOM2   ", {{5508, 55, 217, 7, 1, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0}});
  img.Block("OUGV1   ", {{1, 2, 3}});
  img.EndOfData();
  ErrorRecorder rec;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(dir.Write("seconct.op2", img.Bytes()), &error);
  ASSERT_EQ(error, 0) << rec.Last();
  int numelem = 0;
  vis_ConnectNumber(vdm_NASLibModel(lib), SYS_ELEM, &numelem);
  EXPECT_EQ(numelem, 1);
  vdm_NASLibEnd(lib);
}

// The superelement boundary lists of the geometry become point-cloud
// elements after the others, in ascending superelement id, each with its
// superelement property; a superelement of grid points only is one element.
TEST(NASLibGeom, SuperelementElements)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  const std::vector<int64_t> lists = {453, 4, 453, 10, 0, 1, 0, 2, -1, -1, 3, 0,
                                      3,   0, 4,   0,  5, 0, 1, 0, 2,  -1, -1};
  img.Block("GEOM1   ",
            {GeomGridRecord(
                 {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}, {4, {0, 0, 1}}, {5, {1, 1, 1}}}),
             lists,
             {465, 4, 465, 1, 2, 3, 4, 5, 6, 7, 8}});
  img.Block("GEOM2   ", {{2408, 24, 180, 7, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  img.EndOfData();
  ErrorRecorder rec;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(dir.Write("se.op2", img.Bytes()), &error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(rec.Count(), 0u);
  vis_Connect* c = vdm_NASLibModel(lib);
  int numelem = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  ASSERT_EQ(numelem, 3);
  EXPECT_EQ(GeomElemId(c, 1), 7);
  EXPECT_EQ(GeomElemId(c, 2), 3);
  EXPECT_EQ(GeomElemId(c, 3), 10);
  const std::vector<std::vector<int>> want = {{3, 4, 5, 1, 2}, {1, 2}};
  for (int e = 2; e <= 3; ++e) {
    int shape = 0, mi = 0, mj = 0, mk = 0, n = 0, nodes[8], feature = 0;
    vis_ConnectTopology(c, e, &shape, &mi, &mj, &mk);
    EXPECT_EQ(shape, 0);
    vis_ConnectElemAssoc(c, VIS_FEATYPE, 1, &e, &feature);
    EXPECT_EQ(feature, 15);
    vis_ConnectElemNode(c, e, &n, nodes);
    std::vector<int> ids;
    for (int k = 0; k < n; ++k) ids.push_back(GeomNodeId(c, nodes[k]));
    EXPECT_EQ(ids, want[size_t(e - 2)]);
    int pid = 0;
    vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
    void* p = nullptr;
    vsy_HashTableLookup(lib->eprops, pid, &p);
    ASSERT_NE(p, nullptr);
    int seid = 0;
    vis_EPropValueInteger(static_cast<vis_EProp*>(p), 126, &seid);
    EXPECT_EQ(seid, GeomElemId(c, e));
  }
  vdm_NASLibEnd(lib);

  // A superelement of grid points only.
  Op2Image grids(4, false);
  grids.Label("NX2019.2", "2019   2   0");
  grids.Block("GEOM1S  ", {GeomGridRecord({{1, {0, 0, 0}}, {2, {1, 0, 0}}})});
  grids.Block("GEOM2S  ", {{1234, 12, 9876, 1}});
  grids.EndOfData();
  lib = GeomOpen(dir.Write("grids.op2", grids.Bytes()), &error);
  ASSERT_EQ(error, 0);
  vis_ConnectNumber(vdm_NASLibModel(lib), SYS_ELEM, &numelem);
  EXPECT_EQ(numelem, 1);
  int n = 0, nodes[4];
  vis_ConnectElemNode(vdm_NASLibModel(lib), 1, &n, nodes);
  EXPECT_EQ(n, 2);
  vdm_NASLibEnd(lib);
}

// An external superelement is placed by its three location nodes: the
// property of its element in the parent takes the translation, the origin
// and the rotation from the superelement's points to the parent's.
TEST(NASLibGeom, ExternalSuperelementPlacement)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  img.Block("GEOM1S  ", {GeomGridRecord({{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}}),
                         {457, 4, 457, 1, 101, 102, 103, 1, 2, 3}});
  const std::vector<int64_t> bar = {2408, 24, 180, 7, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  img.Block("GEOM2S  ", {bar});
  img.Block("GEOM1S  ", {GeomGridRecord({{101, {5, 0, 0}}, {102, {5, 1, 0}}, {103, {4, 0, 0}}})});
  std::vector<int64_t> bar2 = bar;
  bar2[5] = 101, bar2[6] = 102;
  img.Block("GEOM2S  ", {bar2});
  img.EndOfData();
  ErrorRecorder rec;
  int error = 0;
  if (const char* seeds = std::getenv("PX_OP2_MESH_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_superelement_placed4", std::ios::binary)
        << img.Bytes();
  vdm_NASLib* lib = GeomOpen(dir.Write("ext.op2", img.Bytes()), &error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(rec.Count(), 1u);  // the superelement's own library, said
  EXPECT_NE(rec.Last().message.find("superelement library of its own"), std::string::npos)
      << rec.Last();
  ASSERT_EQ(lib->numchild, 1);
  vis_Connect* c = vdm_NASLibModel(lib);
  int numelem = 0, e = 2, pid = 0;
  vis_ConnectNumber(c, SYS_ELEM, &numelem);
  ASSERT_EQ(numelem, 2);  // the bar and superelement 1 on the parent's three nodes
  EXPECT_EQ(GeomElemId(c, 2), 1);
  vis_ConnectElemAssoc(c, VIS_PROPID, 1, &e, &pid);
  void* p = nullptr;
  vsy_HashTableLookup(lib->eprops, pid, &p);
  ASSERT_NE(p, nullptr);
  double shift[3], origin[3], rot[9];
  vis_EPropValueDouble(static_cast<vis_EProp*>(p), 127, shift);
  vis_EPropValueDouble(static_cast<vis_EProp*>(p), 128, origin);
  vis_EPropValueDouble(static_cast<vis_EProp*>(p), 129, rot);
  const double wantShift[3] = {-5, 0, 0}, wantRot[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(shift[k], wantShift[k], 1e-6) << k;
  // the kit's superelement origin holds the first location point
  EXPECT_NEAR(origin[0], 5.0, 1e-6);
  EXPECT_NEAR(origin[1], 0.0, 1e-6);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(rot[k], wantRot[k], 1e-6) << k;
  vdm_NASLibEnd(lib);
}

// Every cut of the model fixtures fails or stops cleanly, its datasets
// read, and closes.
// PX_OP2_MESH_SEEDS names a folder that receives the fixtures as fuzz seeds.
TEST(NASLibGeom, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  if (const char* seeds = std::getenv("PX_OP2_MESH_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_mesh4", std::ios::binary)
        << GeomFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_mesh8_swapped", std::ios::binary)
        << GeomFixture(8, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_mesh4_undefined", std::ios::binary)
        << GeomFixture(4, true, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_elemdata4", std::ios::binary)
        << GeomDataFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_elemdata8_swapped", std::ios::binary)
        << GeomDataFixture(8, true).Bytes();
  }
  for (int ws : {4, 8})
    for (const Op2Image& image : {GeomFixture(ws, ws == 8), GeomDataFixture(ws, ws == 4),
                                  GeomTwiceFixture(ws == 4 ? kGeomLaterDesign : GeomLaterTables{})})
      for (size_t len : image.CutLengths()) {
        const std::string& bytes = image.Bytes();
        SCOPED_TRACE(len);
        const std::string path = dir.Write("t.op2", bytes.substr(0, len));
        ErrorRecorder rec;
        int error = 0;
        vdm_NASLib* lib = GeomOpen(path, &error);
        if (error == 0)
          for (const auto& [name, idst] : kittest::Op2DatasetIndex(lib))
            kittest::Op2ReadDataset(lib, idst);
        if (lib->frame.open) vdm_NASLibClose(lib);
        vdm_NASLibEnd(lib);
      }
}

}  // namespace

namespace {

// Grids in rectangular, cylindrical and spherical local systems (each system given by
// three points, GEOM1's CORD2 records) and one in a system the file does not define.
Op2Image GeomLocalSystemsFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words r{{2101, 21, 8}, ws}, c{{2001, 20, 9}, ws}, s{{2201, 22, 10}, ws};
  r.I(1).I(1).I(2).I(0).F(10).F(0).F(0).F(10).F(0).F(1).F(10).F(1).F(0);
  c.I(2).I(2).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(1).F(0).F(0);
  s.I(3).I(3).I(2).I(0).F(0).F(0).F(5).F(0).F(0).F(6).F(1).F(0).F(5);
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  const struct {
    int id, cp;
    double x[3];
  } given[] = {{1, 1, {0, 0, 0}},    {2, 1, {1, 0, 0}},    {3, 1, {1, 1, 0}},  {7, 2, {3, 30, 0}},
               {10, 3, {2, 90, 30}}, {11, 3, {2, 60, 30}}, {12, 0, {4, 5, 6}}, {13, 9, {1, 2, 3}}};
  for (const auto& g : given) grids.I(g.id).I(g.cp).F(g.x[0]).F(g.x[1]).F(g.x[2]).I(g.cp).I(0).I(0);
  img.Block("GEOM1   ", {r.w, c.w, s.w, grids.w});
  kittest::Op2Words quad{{2958, 51, 177}, ws};
  const int quads[2][5] = {{30, 1, 2, 3, 7}, {31, 10, 11, 12, 13}};
  for (const int* q : quads) {
    quad.I(q[0]).I(2).I(q[1]).I(q[2]).I(q[3]).I(q[4]).F(0).F(0).I(0).I(0);
    quad.F(1).F(1).F(1).F(1).I(-1);
  }
  img.Block("GEOM2   ", {quad.w});
  img.EndOfData();
  return img;
}

}  // namespace

// Every grid at its basic position, whatever the kind of the system it is given in, and the
// real run whose grids lie in a rectangular system; a grid in a system the file lacks keeps
// its coordinates, and the open says so, naming grid and system.
TEST(NASLibGeom, GridsOfLocalSystemsStandAtTheirBasicPositions)
{
  const std::map<int, std::array<double, 3>> basic = {
      {1, {10, 0, 0}},       {2, {10, 1, 0}},          {3, {9, 1, 0}},  {7, {2.59808, 1.5, 0}},
      {10, {1.73205, 1, 5}}, {11, {1.5, 0.866025, 6}}, {12, {4, 5, 6}}, {13, {1, 2, 3}}};
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("l.op2", GeomLocalSystemsFixture(ws, swap).Bytes());
      ErrorRecorder rec;
      int error = 0;
      vdm_NASLib* lib = GeomOpen(path, &error);
      ASSERT_EQ(error, 0) << rec.Last();
      vis_Connect* c = vdm_NASLibModel(lib);
      int numnode = 0;
      vis_ConnectNumber(c, SYS_NODE, &numnode);
      EXPECT_EQ(numnode, 8);
      for (int i = 1; i <= numnode; ++i) {
        const int id = GeomNodeId(c, i);
        double xyz[3];
        vis_ConnectCoordsdv(c, 1, &i, xyz);
        ASSERT_TRUE(basic.count(id)) << id;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], basic.at(id)[size_t(k)], 2e-5) << id;
      }
      bool said = false;
      for (const kittest::Report& r : rec.All())
        said = said || (r.message.find("Grid 13 ") != std::string::npos &&
                        r.message.find("coordinate system 9") != std::string::npos);
      EXPECT_TRUE(said) << rec.Last();
      vdm_NASLibEnd(lib);
    }
  }
  const std::string real = GeomRealDir() + "/nastran_op2/ab4.op2";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "real files not present";
  ErrorRecorder rec;
  int error = 0;
  vdm_NASLib* lib = GeomOpen(real, &error);
  ASSERT_EQ(error, 0);
  vis_Connect* c = vdm_NASLibModel(lib);
  const std::map<int, std::array<double, 3>> ab4 = {
      {3, {180, 240, 0}}, {4, {360, 0, 0}}, {5, {360, 240, 0}}, {6, {540, 0, 0}}};
  for (const auto& [id, at] : ab4) {
    int index = 0;
    vis_ConnectNodeIndex(c, id, &index);
    ASSERT_GT(index, 0) << id;
    double xyz[3];
    vis_ConnectCoordsdv(c, 1, &index, xyz);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], at[size_t(k)], 1e-3) << id;
  }
  for (const kittest::Report& r : rec.All())
    EXPECT_EQ(r.message.find("coordinate system"), std::string::npos) << r.message;
  vdm_NASLibEnd(lib);
}
