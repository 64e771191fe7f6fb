// Load cases, constraints, subcases and added result states of a bulk-data
// deck the writer made, read back through the kit's own deck library.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "NasDeckFixture.h"
#include "NasFwtTestSupport.h"
#include "NasLoadCompare.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ICase.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MCase.h"
#include "vis/vis_Model.h"
#include "vis/vis_RCase.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"
#include "writers/vis_NASFwt.h"
#include "writers/vis_NASFwt_p.h"

namespace {

using nasfwttest::Mesh;
using nasloadcmp::Side;

// Elements of the deck (index: user id, nodes): a hexahedron (11: 1-8), a
// wedge (12: 9-14), a linear quadrilateral shell (13: 15-18), an 8-node
// shell (14: 19-26), a triangular shell (15: 27-29), a tetrahedron
// (16: 30-33) and a 20-node hexahedron (17: 34-53); nodes 54 to 120 stand
// alone. Node n has id 100 + n.
constexpr int kLrbNodes = 120;

struct LrbDeck : Mesh {
  std::vector<vsy_HashTable*> tables;
  std::vector<vis_LCase*> lcases;
  std::vector<vis_SProp*> steps;
  vsy_List* sprops = nullptr;
  vis_RCase* rc = vis_RCaseBegin();
  vis_MCase* mc = vis_MCaseBegin();

  LrbDeck() : Mesh(kLrbNodes, 7)
  {
    auto range = [](int first, int n) {
      std::vector<int> v;
      for (int k = 0; k < n; ++k) v.push_back(first + k);
      return v;
    };
    Elem(1, 7, 0, 0, range(1, 8), 1, 1, 11);
    Elem(2, 6, 0, 0, range(9, 6), 1, 1, 12);
    Elem(3, 3, 0, 0, range(15, 4), 2, 2, 13);
    Elem(4, 3, 3, 0, range(19, 8), 2, 2, 14);
    Elem(5, 2, 0, 0, range(27, 3), 2, 2, 15);
    Elem(6, 4, 0, 0, range(30, 4), 1, 1, 16);
    Elem(7, 7, 3, 0, range(34, 20), 1, 1, 17);
    Table(2330, 1, rc);
    Table(2550, 6, mc);
  }
  ~LrbDeck()
  {
    if (sprops) vsy_ListEnd(sprops);
    for (vis_SProp* s : steps) vis_SPropEnd(s);
    for (vis_LCase* lc : lcases) vis_LCaseEnd(lc);
    vis_RCaseEnd(rc);
    vis_MCaseEnd(mc);
    for (vsy_HashTable* t : tables) vsy_HashTableEnd(t);
  }
  void Table(int type, int key, void* object)
  {
    vsy_HashTable* table = nullptr;
    vis_ModelGetHashTable(model, type, &table);
    if (!table) {
      table = vsy_HashTableBegin();
      tables.push_back(table);
      vis_ModelSetHashTable(model, type, table);
    }
    vsy_HashTableInsert(table, key, object);
  }
  vis_LCase* Case(int id)
  {
    vis_LCase* lc = vis_LCaseBegin();
    void* gridfun = nullptr;
    vis_ModelGetObject(model, 2070, &gridfun);
    vis_LCaseSetObject(lc, 2070, gridfun);
    vis_LCaseSetId(lc, id);
    lcases.push_back(lc);
    Table(2320, id, lc);
    return lc;
  }
  // A subcase selecting the load cases, restraint and constraint cases.
  vis_SProp* Step(const std::vector<int>& loads, int spc, int mpc, const char* title)
  {
    vis_SProp* sp = vis_SPropBegin();
    vis_SPropDef(sp, 1);
    vis_SPropSetId(sp, static_cast<int>(steps.size()) + 1);
    vis_SPropSetValuei(sp, 0, 1);
    vis_SPropSetValuei(sp, 2, static_cast<int>(loads.size()));
    if (!loads.empty()) vis_SPropSetValueiv(sp, 3, loads.data());
    if (spc) vis_SPropSetValuei(sp, 8, spc);
    if (mpc) vis_SPropSetValuei(sp, 18, mpc);
    vis_SPropSetValuec(sp, 19, title);
    if (!sprops) {
      sprops = vsy_ListBegin();
      vis_ModelSetList(model, 2280, sprops);
    }
    steps.push_back(sp);
    vsy_ListInsert(sprops, static_cast<int>(steps.size()), sp);
    return sp;
  }
  static void Conc(vis_LCase* lc, int node, int type, std::vector<double> v)
  {
    v.resize(6, 0.0);
    vis_LCaseSetConcdv(lc, node, type, v.data());
  }
  // Values node after node of the face or edge; the last one repeated.
  static void Dist(vis_LCase* lc, int enttype, int e, int no, int type, std::vector<double> v)
  {
    v.resize(96, v.back());
    vis_LCaseSetDistdv(lc, enttype, e, no, type, v.data());
  }
};

// The fixture's load cases: 3 forces and moments; 4 face pressures on solids
// and shells and a traction; 5 gravity and rotation about a centre on no
// node; 6 temperatures with a default; 7 heat flow, heat generation, face
// heat fluxes and convection.
void LrbLoads(LrbDeck& d)
{
  vis_LCase* forces = d.Case(3);
  LrbDeck::Conc(forces, 1, 1, {0, 0, -10});
  LrbDeck::Conc(forces, 2, 1, {3, 4, 0});
  LrbDeck::Conc(forces, 60, 1, {-1.25, 2.5, 1e4});
  LrbDeck::Conc(forces, 3, 2, {1, 2, 2});
  vis_LCase* faces = d.Case(4);
  LrbDeck::Dist(faces, 3, 1, 1, 2, {1, 2, 3, 4});
  LrbDeck::Dist(faces, 3, 1, 2, 2, {4.0});
  LrbDeck::Dist(faces, 3, 2, 1, 2, {1, 2, 3});
  LrbDeck::Dist(faces, 3, 2, 3, 2, {2.5});
  LrbDeck::Dist(faces, 3, 3, 1, 2, {5.0});
  LrbDeck::Dist(faces, 3, 4, 1, 2, {6.0});
  LrbDeck::Dist(faces, 3, 5, 1, 2, {1, 2, 3});
  LrbDeck::Dist(faces, 3, 6, 2, 1, {0, 0.6, 0.8, 0, 0.6, 0.8, 0, 0.6, 0.8});
  LrbDeck::Dist(faces, 3, 7, 5, 2, {7.5});
  vis_LCase* turning = d.Case(5);
  const double g[3] = {0, 0, -9.81}, c[3] = {0.5, 0.25, 0.125}, w[3] = {0, 0, 3.14159265},
               a[3] = {0, 0, 6.28318531};
  vis_LCaseSetAcceldv(turning, g, c, w, a);
  vis_LCase* temps = d.Case(6);
  for (int n = 1; n <= kLrbNodes; ++n) LrbDeck::Conc(temps, n, 4, {n <= 70 ? 20.0 : 30.0 + n});
  vis_LCase* heat = d.Case(7);
  LrbDeck::Conc(heat, 4, 3, {2.5});
  const double q[8] = {1, 2, 3, 6, 1, 2, 3, 6};
  vis_LCaseSetElemdv(heat, 1, 2, q);
  LrbDeck::Dist(heat, 3, 7, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8});
  LrbDeck::Dist(heat, 3, 2, 2, 5, {3.0});
  std::vector<double> conv;
  for (int k = 0; k < 4; ++k) conv.insert(conv.end(), {20.0, 15.0});
  LrbDeck::Dist(heat, 3, 1, 2, 6, conv);
}

// The values of the heat flux of a load case on the faces of boundary
// elements, by the user id of each face node.
std::map<int, double> LrbFluxByNode(vis_LCase* lc, vis_Connect* c, bool boundary,
                                    const std::set<int>& elems)
{
  std::map<int, double> out;
  int numelem = 0;
  vis_ConnectNumber(c, 4, &numelem);
  const Side s{c};
  for (int e = 1; e <= numelem; ++e) {
    if (boundary == (elems.count(s.ElemUid(e)) > 0)) continue;
    int mask = 0;
    vis_LCaseDistFlag(lc, 3, e, 5, &mask);
    for (int f = 1; f <= 6; ++f) {
      if (!(mask & (1 << (f - 1)))) continue;
      int n = 0, nodes[64];
      double v[64] = {0};
      vis_ConnectElemCon(c, 3, e, f, &n, nodes);
      vis_LCaseDistdv(lc, 3, e, f, 5, 0, v);
      for (int k = 0; k < n && k < 64; ++k) out[s.NodeUid(nodes[k])] = v[k];
    }
  }
  return out;
}

TEST(NASFwtLoadRead, LoadCasesAndSubcasesReadBack)
{
  LrbDeck d;
  LrbLoads(d);
  vis_RCaseSetSPCdv(d.rc, 1, 1, 1, nullptr, 0);
  vis_RCaseSetSPCdv(d.rc, 1, 2, 1, nullptr, 0);
  const double prescribed = 0.125;
  vis_RCaseSetSPCdv(d.rc, 2, 3, 2, &prescribed, 0);
  d.Step({3}, 1, 6, "Forces");
  d.Step({4, 6}, 1, 0, "Pressures and temperatures");
  d.Step({5}, 0, 0, "Turning");
  d.Step({7}, 0, 0, "Heat");
  const std::string path = d.dir.File("loads.bdf");
  vis_ModelWrite(d.model, 18, path.c_str());
  ASSERT_EQ(vis_ModelError(d.model), 0);
  const std::string text = kittest::TempDir::Read(path);

  NasDeck f;
  ASSERT_EQ(f.Open(text), 0) << (f.reports.empty() ? "" : f.reports.back().message);
  EXPECT_EQ(nasloadcmp::Keys(f.p->lcases), (std::set<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(nasloadcmp::Keys(f.p->rcases), (std::set<int>{1}));
  vsy_HashTable* written = nullptr;
  vis_ModelGetHashTable(d.model, 2320, &written);
  // Everything but the heat fluxes and convection, which the deck holds on
  // surface elements of their own.
  const Side a{d.c}, b{f.p->connect};
  nasloadcmp::CompareLoadCases(written, a, f.p->lcases, b);
  nasloadcmp::CompareRestraints(d.tables[0], a, f.p->rcases, b);

  // The rotation centre on no node and the convection's scalar point are
  // grid points of their own.
  int grids = 0;
  vis_ConnectNumber(f.p->connect, 1, &grids);
  EXPECT_EQ(grids, kLrbNodes + 2);

  // The fluxes come back on the surface elements the deck made for them,
  // node by node the values of the faces they stand on; the 20-node face's
  // eight values run over a continuation line.
  vis_LCase* heat = nasloadcmp::Lookup<vis_LCase>(f.p->lcases, 7);
  ASSERT_NE(heat, nullptr);
  const std::set<int> solids = {11, 12, 13, 14, 15, 16, 17};
  const std::map<int, double> want = LrbFluxByNode(d.lcases[4], d.c, false, solids);
  EXPECT_EQ(want.size(), 11u);
  EXPECT_EQ(LrbFluxByNode(heat, f.p->connect, true, solids), want);
  // The convection's ambient temperature stands at a scalar point of the
  // heat case.
  const int spoint = b.Node(100 + kLrbNodes + 1);
  ASSERT_GT(spoint, 0);
  double ambient[6] = {0};
  vis_LCaseConcdv(heat, spoint, 4, ambient);
  EXPECT_DOUBLE_EQ(ambient[0], 20.0);

  // The subcases: their titles, load and temperature sets, restraint and
  // constraint cases.
  int count = 0;
  vsy_ListMaxIndex(f.p->sprops, &count);
  ASSERT_EQ(count, 4);
  const struct {
    std::set<int> loads;
    int spc, mpc;
    const char* title;
  } subcases[] = {
      {{3}, 1, 6, "Forces"},
      {{4, 6}, 1, 0, "Pressures and temperatures"},
      {{5}, 0, 0, "Turning"},
      {{7}, 0, 0, "Heat"},
  };
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    void* data = nullptr;
    vsy_ListGet(f.p->sprops, k, &data);
    ASSERT_NE(data, nullptr);
    auto* sp = static_cast<vis_SProp*>(data);
    int n = 0, ids[3] = {0, 0, 0}, spc = 0, mpc = 0;
    vis_SPropValueInteger(sp, 2, &n);
    vis_SPropValueInteger(sp, 3, ids);
    vis_SPropValueInteger(sp, 8, &spc);
    vis_SPropValueInteger(sp, 18, &mpc);
    char title[256] = "";
    vis_SPropValueString(sp, 19, title);
    EXPECT_EQ(std::set<int>(ids, ids + std::min(n, 3)), subcases[k - 1].loads);
    EXPECT_EQ(spc, subcases[k - 1].spc);
    EXPECT_EQ(mpc, subcases[k - 1].mpc);
    EXPECT_STREQ(title, subcases[k - 1].title);
  }
}

TEST(NASFwtLoadRead, SurfaceFluxValuesStayWithTheirGrids)
{
  // A surface of four listed grids and one on a face of a hexahedron: each
  // varying flux value belongs to the grid in its place on the card.
  std::string deck = "SOL 153\nCEND\nANALYSIS = HEAT\nSUBCASE = 1\nLOAD = 7\nBEGIN BULK\n";
  for (int n = 1; n <= 8; ++n)
    deck += NasCard("GRID", {std::to_string(100 + n), "", std::to_string(n % 2),
                             std::to_string((n - 1) / 2 % 2), std::to_string((n - 1) / 4)});
  deck += NasCard("CHEXA", {"17", "1", "101", "102", "104", "103", "105", "106", "108", "107"});
  deck += NasCard("PSOLID", {"1", "1"}) + NasCard("MAT4", {"1", "10."});
  deck += NasCard("CHBDYG", {"21", "", "AREA4", "", "", "", "", "", "105", "106", "108", "107"});
  deck += NasCard("QBDY2", {"7", "21", "1.", "2.", "3.", "4."});
  deck += NasCard("CHBDYE", {"22", "17", "1"});
  deck += NasCard("QBDY2", {"7", "22", "5.", "6.", "7.", "8."});
  deck += "ENDDATA\n";
  NasDeck f;
  ASSERT_EQ(f.Open(deck), 0);
  vis_LCase* lc = nasloadcmp::Lookup<vis_LCase>(f.p->lcases, 7);
  ASSERT_NE(lc, nullptr);
  // Side 1 of the hexahedron holds its first four grids in the order
  // 103, 104, 102, 101.
  const std::map<int, double> want = {{101, 8}, {102, 7}, {103, 5}, {104, 6},
                                      {105, 1}, {106, 2}, {107, 4}, {108, 3}};
  EXPECT_EQ(LrbFluxByNode(lc, f.p->connect, true, {17}), want);
}

TEST(NASFwtLoadRead, MultipointConstraintsReadBack)
{
  LrbDeck d;
  // Three terms (the third after an empty first field), two terms, and a
  // temperature term that is the deck's component 1.
  const int nodes[3] = {5, 6, 60}, tags[3] = {1, 2, 7};
  const double coefs[3] = {1.0, -0.5, 2.1e5};
  vis_MCaseSetMPCdv(d.mc, 1, 3, nodes, tags, coefs, 0.0);
  vis_MCaseSetMPCdv(d.mc, 2, 2, nodes + 1, tags + 1, coefs + 1, 0.0);
  NasDeck f;
  ASSERT_EQ(f.Open(d.Write()), 0);
  vis_MCase* mc = nasloadcmp::Lookup<vis_MCase>(f.p->mcases, 6);
  ASSERT_NE(mc, nullptr);
  int count = 0, maxterms = 0, maxrhs = 0;
  vis_MCaseInq(mc, &count, &maxterms, &maxrhs);
  ASSERT_EQ(count, 2);
  const Side b{f.p->connect};
  const struct {
    std::vector<int> uids, tags;
    std::vector<double> coefs;
  } want[] = {{{105, 106, 160}, {1, 2, 1}, {1.0, -0.5, 2.1e5}},
              {{106, 160}, {2, 1}, {-0.5, 2.1e5}}};
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    int n = 0, gn[8] = {0}, gt[8] = {0};
    double gc[8] = {0}, rhs = 0.0;
    vis_MCaseNum(mc, k, &n);
    ASSERT_EQ(n, static_cast<int>(want[k - 1].uids.size()));
    vis_MCaseMPCdv(mc, k, &n, gn, gt, gc, &rhs);
    for (int t = 0; t < n; ++t) {
      EXPECT_EQ(b.NodeUid(gn[t]), want[k - 1].uids[static_cast<size_t>(t)]);
      EXPECT_EQ(gt[t], want[k - 1].tags[static_cast<size_t>(t)]);
      EXPECT_DOUBLE_EQ(gc[t], want[k - 1].coefs[static_cast<size_t>(t)]);
    }
  }
}

TEST(NASFwtLoadRead, InitialConditionsReadBack)
{
  // A velocity alone at one node, a displacement and a velocity at another;
  // a node that does not exist keeps nothing.
  LrbDeck d;
  vis_ICase* ic = vis_ICaseBegin();
  d.Table(2340, 2, ic);
  const int two = 2, tags[2] = {1, 3};
  const double v3 = 3.0, u[2] = {0.25, -1.5}, w[2] = {0.0, 4.0};
  vis_ICaseSetSPVdv(ic, 5, 2, 1, &two, &v3);
  vis_ICaseSetSPVdv(ic, 60, 1, 2, tags, u);
  vis_ICaseSetSPVdv(ic, 60, 2, 2, tags, w);
  vis_ConnectSetNodeAssoc(d.c, 0, 61, 0);
  vis_ICaseSetSPVdv(ic, 61, 2, 1, &two, &v3);
  // A subcase selects the case.
  vis_SPropSetValuei(d.Step({}, 0, 0, "Start"), 10, 2);
  NasDeck f;
  ASSERT_EQ(f.Open(d.Write()), 0);
  void* step = nullptr;
  vsy_ListGet(f.p->sprops, 1, &step);
  ASSERT_NE(step, nullptr);
  int selected = 0;
  vis_SPropValueInteger(static_cast<vis_SProp*>(step), 10, &selected);
  EXPECT_EQ(selected, 2);
  vis_ICaseEnd(ic);
  EXPECT_EQ(nasloadcmp::Keys(f.p->icases), (std::set<int>{2}));
  auto* back = nasloadcmp::Lookup<vis_ICase>(f.p->icases, 2);
  ASSERT_NE(back, nullptr);
  const Side b{f.p->connect};
  const struct {
    int uid, type;
    std::vector<int> tags;
    std::vector<double> values;
  } want[] = {
      {105, 1, {}, {}},
      {105, 2, {2}, {3.0}},
      {160, 1, {1, 3}, {0.25, -1.5}},
      {160, 2, {3}, {4.0}},
  };
  for (const auto& t : want) {
    SCOPED_TRACE(std::to_string(t.uid) + " type " + std::to_string(t.type));
    int n = -1, gt[32] = {0};
    double gv[32] = {0};
    vis_ICaseSPVdv(back, b.Node(t.uid), t.type, &n, gt, gv);
    ASSERT_EQ(n, static_cast<int>(t.tags.size()));
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(gt[k], t.tags[static_cast<size_t>(k)]);
      EXPECT_DOUBLE_EQ(gv[k], t.values[static_cast<size_t>(k)]);
    }
  }
  int max = 0;
  vis_ICaseSPVMax(back, 2, &max);
  EXPECT_EQ(max, b.Node(160));
}

// The default temperature a direct count gives: the longest run of equal
// values in node order (ties to the first), against the nodes without a
// temperature at 0.0, taken when the model has 100 nodes or more, it covers
// half of them and either no node lacks a temperature or the value is 0.0.
std::pair<int, double> LrbCountedDefault(const std::vector<int>& has, const std::vector<double>& t)
{
  const int total = static_cast<int>(t.size());
  int missing = 0;
  for (int h : has) missing += h ? 0 : 1;
  int best = missing;
  double value = 0.0;
  for (int i = 0; i < total;) {
    if (!has[static_cast<size_t>(i)]) {
      ++i;
      continue;
    }
    // A run continues over nodes without a temperature.
    int j = i, length = 0;
    while (j < total && (!has[static_cast<size_t>(j)] ||
                         t[static_cast<size_t>(j)] == t[static_cast<size_t>(i)])) {
      length += has[static_cast<size_t>(j)] ? 1 : 0;
      ++j;
    }
    if (length > best) best = length, value = t[static_cast<size_t>(i)];
    i = j;
  }
  if (total >= 100 && best >= total / 2 && (missing == 0 || value == 0.0)) return {best, value};
  return {0, 0.0};
}

TEST(NASFwtLoadRead, TemperatureDefaultAgainstACount)
{
  std::mt19937 random(245);
  const double palette[4] = {0.0, 20.0, 20.5, -3.0};
  int defaults = 0, zeros = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int nodes = 90 + static_cast<int>(random() % 60);
    const int runs = 1 + static_cast<int>(random() % 6);
    const unsigned gaps = random() % 3;  // none, a few, many nodes without one
    Mesh m(nodes, 0);
    vis_LCase* lc = vis_LCaseBegin();
    void* gridfun = nullptr;
    vis_ModelGetObject(m.model, 2070, &gridfun);
    vis_LCaseSetObject(lc, 2070, gridfun);
    std::vector<int> has(static_cast<size_t>(nodes), 0);
    std::vector<double> t(static_cast<size_t>(nodes), 0.0);
    double value = palette[random() % 4];
    for (int n = 0; n < nodes; ++n) {
      if (random() % static_cast<unsigned>(nodes) < static_cast<unsigned>(runs))
        value = palette[random() % 4];
      if (gaps == 1 ? random() % 40 == 0 : gaps == 2 ? random() % 3 == 0 : false) continue;
      has[static_cast<size_t>(n)] = 1;
      t[static_cast<size_t>(n)] = value;
      const double v[6] = {value, 0, 0, 0, 0, 0};
      vis_LCaseSetConcdv(lc, n + 1, 4, v);
    }
    vis_NASFwt* w = vis_NASFwtBegin();
    w->numnode = nodes;
    int count = -1;
    double temperature = -1.0;
    vis_NASFwtTempDefault(w, lc, &count, &temperature);
    const std::pair<int, double> want = LrbCountedDefault(has, t);
    EXPECT_EQ(count, want.first);
    EXPECT_EQ(temperature, want.second);
    defaults += count > 0;
    zeros += count > 0 && temperature == 0.0;
    vis_NASFwtEnd(w);
    vis_LCaseEnd(lc);
  }
  // The fields reach both sides of the rule, defaults of 0.0 among them.
  EXPECT_GT(defaults, 20);
  EXPECT_GT(zeros, 3);
  EXPECT_LT(defaults, 280);
}

TEST(NASFwtLoadRead, StatesAddedThroughTheLibraryReadBackAsSetsOfTheirOwn)
{
  // A deck of the fixture's mesh, then a temperature and a vector state at
  // some of its nodes added through the file library.
  LrbDeck d;
  const std::string path = d.dir.File("states.bdf");
  vis_ModelWrite(d.model, 18, path.c_str());
  ASSERT_EQ(vis_ModelError(d.model), 0);
  void* gridfun = nullptr;
  vis_ModelGetObject(d.model, 2070, &gridfun);
  vis_State* scalar = vis_StateBegin();
  vis_State* vector = vis_StateBegin();
  vis_StateDef(scalar, kLrbNodes, 1, 0, 0);
  vis_StateDef(vector, kLrbNodes, 1, 0, 1);
  vis_StateSetObject(scalar, 2070, gridfun);
  vis_StateSetObject(vector, 2070, gridfun);
  for (int n = 1; n <= kLrbNodes; n += 3) {
    const double t = 0.5 * n - 7.0, v[3] = {0.25 * n, -1.0, n % 2 ? 0.0 : 1e3 + n};
    vis_StateSetDatadv(scalar, n, &t);
    vis_StateSetDatadv(vector, n, v);
  }
  vis_RProp* rprop = vis_RPropBegin();
  vis_RPropDef(rprop, 1, 0);
  vis_RPropSetValuec(rprop, 9, "Result");
  {
    vdm_NASFil* lib = vdm_NASFilBegin();
    vdm_NASFilSetStatus(lib, 2);
    vdm_NASFilOpen(lib, 0, path.c_str(), 18);
    vdm_NASFilWriteState(lib, rprop, scalar);
    vdm_NASFilWriteState(lib, rprop, vector);
    EXPECT_EQ(vdm_NASFilError(lib), 0);
    vdm_NASFilEnd(lib);
  }
  // Each state a set of its own, numbered on from the sets the library's
  // writers made in that deck: the temperatures set 1, the forces set 2.
  NasDeck f;
  ASSERT_EQ(f.Open(kittest::TempDir::Read(path)), 0);
  EXPECT_EQ(nasloadcmp::Keys(f.p->lcases), (std::set<int>{1, 2}));
  vis_LCase* temps = nasloadcmp::Lookup<vis_LCase>(f.p->lcases, 1);
  vis_LCase* forces = nasloadcmp::Lookup<vis_LCase>(f.p->lcases, 2);
  ASSERT_NE(temps, nullptr);
  ASSERT_NE(forces, nullptr);
  const Side b{f.p->connect};
  int count[2][2] = {{0, 0}, {0, 0}};
  vis_LCaseConcNum(temps, 4, &count[0][0]);
  vis_LCaseConcNum(temps, 1, &count[0][1]);
  vis_LCaseConcNum(forces, 4, &count[1][0]);
  vis_LCaseConcNum(forces, 1, &count[1][1]);
  EXPECT_EQ(count[0][0], 40);
  EXPECT_EQ(count[0][1], 0);
  EXPECT_EQ(count[1][0], 0);
  EXPECT_EQ(count[1][1], 40);
  for (int n = 1; n <= kLrbNodes; n += 3) {
    SCOPED_TRACE(n);
    const int j = b.Node(100 + n);
    double t[6] = {0}, v[6] = {0};
    vis_LCaseConcdv(temps, j, 4, t);
    vis_LCaseConcdv(forces, j, 1, v);
    const double want[3] = {0.25 * n, -1.0, n % 2 ? 0.0 : 1e3 + n};
    EXPECT_NEAR(t[0], 0.5 * n - 7.0, 1e-9);
    nasloadcmp::ExpectNear(v, want, 3, "force");
  }

  // A deck the library wrote with a temperature case 4: states follow it.
  LrbDeck::Conc(d.Case(4), 1, 4, {30.0});
  {
    vdm_NASFil* lib = vdm_NASFilBegin();
    vdm_NASFilSetStatus(lib, 2);
    vdm_NASFilOpen(lib, 0, path.c_str(), 18);
    vdm_NASFilWriteModel(lib, d.model);
    vdm_NASFilWriteState(lib, rprop, scalar);
    vdm_NASFilWriteState(lib, rprop, scalar);
    EXPECT_EQ(vdm_NASFilError(lib), 0);
    vdm_NASFilEnd(lib);
  }
  NasDeck again;
  ASSERT_EQ(again.Open(kittest::TempDir::Read(path)), 0);
  EXPECT_EQ(nasloadcmp::Keys(again.p->lcases), (std::set<int>{4, 5, 6}));
  vis_RPropEnd(rprop);
  vis_StateEnd(scalar);
  vis_StateEnd(vector);
}

}  // namespace
