// Named sets, shell systems and thicknesses, sections and materials of
// ANSYS result files: real files and fixtures, and the companion input
// file's component and selection commands.
#include "vdm/vdm_ANSLib.h"

#include "AnsRstFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RotVec.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ElemSys.h"
#include "vis/vis_ShapeFunc.h"
#include "vis/vis_ShapeNorm.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::AnsRst;
using kittest::AnsRstComp;
using kittest::AnsRstModel;
using kittest::TempDir;

std::string AnsModelRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_rst/";
}

struct AnsModelDriven {
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  AnsModelDriven() { vdm_ANSLibDataFun(lib, df); }
  ~AnsModelDriven()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  int Open(const std::string& path, const std::string& cdb = "")
  {
    if (!cdb.empty()) {
      vdm_ANSLibSetSearch(lib, 1);
      vdm_ANSLibSetSearchPath(lib, 1, cdb.c_str());
    }
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df);
  }
  // Sets of one kind by name: their entity indices.
  std::map<std::string, std::vector<int>> Sets(bool nodes) const
  {
    std::map<std::string, std::vector<int>> out;
    vsy_HashTable* t = nodes ? lib->nodesets : lib->elemsets;
    const int n = nodes ? lib->numnodesets : lib->numelemsets;
    for (int k = 1; k <= n; ++k) {
      void* p = nullptr;
      vsy_HashTableLookup(t, k, &p);
      if (!p) continue;
      vis_IdTran* set = static_cast<vis_IdTran*>(p);
      char name[81] = "";
      vis_IdTranGetName(set, name);
      int c = 0;
      vis_IdTranInq(set, &c);
      std::vector<int> ids(static_cast<size_t>(c));
      for (int i = 1; i <= c; ++i) vis_IdTranGetId(set, i, &ids[size_t(i - 1)]);
      out[name] = ids;
    }
    return out;
  }
  // The numbers of a set's members.
  std::vector<int> Numbers(bool nodes, const std::string& name) const
  {
    const auto sets = Sets(nodes);
    const auto it = sets.find(name);
    std::vector<int> out;
    if (it == sets.end()) return {-1};
    for (int index : it->second) {
      int id = 0;
      vis_IdTranGetId(nodes ? lib->nodeids : lib->elemids, index, &id);
      out.push_back(id);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  vis_MProp* Material(int id) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->mprops, id, &p);
    return static_cast<vis_MProp*>(p);
  }
  vis_EProp* Property(int id) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->eprops, id, &p);
    return static_cast<vis_EProp*>(p);
  }
  // The element data values of element e (nvalues per node, 4 nodes).
  std::vector<double> ElemData(int key, int e, int nvalues) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->elemdats, key, &p);
    if (!p) return {};
    std::vector<double> v(static_cast<size_t>(4 * nvalues), -1.0);
    vis_ElemDatDatadv(static_cast<vis_ElemDat*>(p), e, 0, v.data());
    return v;
  }
  int DatasetIndex(const char* name) const
  {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib->library, name, 1, &idx, &num);
    return num > 0 ? idx : -1;
  }
};

double MatValue(vis_MProp* mp, int type)
{
  double v[3] = {};
  vis_MPropValueDouble(mp, type, v);
  return v[0];
}

std::vector<int> Range(int from, int to)
{
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Component records, real-constant thicknesses and materials of the real
// files: the catalogue's component names of the right kind, members as the
// records list them, shell thickness from the real-constant set of the
// SHELL63 elements, and the linear elastic constants of the MAT records.
TEST(AnsLibModel, RealFilesGiveTheirComponentsThicknessesAndMaterials)
{
  {
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "hex_201.rst"), 0);
    const auto nodesets = d.Sets(true);
    const auto elemsets = d.Sets(false);
    EXPECT_EQ(nodesets.count("NODE_COMP"), 1u);
    EXPECT_EQ(nodesets.count("ELEM_COMP"), 0u);
    EXPECT_EQ(elemsets.count("ELEM_COMP"), 1u);
    EXPECT_EQ(elemsets.count("NODE_COMP"), 0u);
    EXPECT_EQ(nodesets.size() + elemsets.size(), 6u);
    // The record lists 5, -20.
    EXPECT_EQ(d.Numbers(false, "ELEM_COMP"), Range(5, 20));
    EXPECT_EQ(nodesets.at("NODE_COMP").size(), 16u);
    EXPECT_GE(d.DatasetIndex("SET.NODE.T:*"), 0);
    EXPECT_GE(d.DatasetIndex("SET.ELEM.T:*"), 0);
    // A 20.1 material index: five head words and 176 pointers.
    ASSERT_NE(d.Material(1), nullptr);
  }
  {
    // Names cut at their first blank; every node and element.
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "file.rth"), 0);
    EXPECT_EQ(d.Sets(true).at("__NODE__").size(), 2720u);
    EXPECT_EQ(d.Sets(false).at("__ELEM__").size(), 450u);
  }
  {
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "shell63_beam4.rst"), 0);
    int shells = 0;
    for (int e = 1; e <= d.lib->frame.numelem; ++e) {
      int feature = 0;
      vis_ConnectElemAssoc(d.lib->frame.connect, 0, 1, &e, &feature);
      const std::vector<double> t = d.ElemData(2, e, 1);
      if (feature != 2) {
        EXPECT_EQ(t[0], 0.0) << e;  // beams get no thickness
        continue;
      }
      ++shells;
      for (double v : t) EXPECT_DOUBLE_EQ(v, 0.3) << e;
    }
    EXPECT_EQ(shells, 6);
    EXPECT_GE(d.DatasetIndex("THICKNESS.EL"), 0);
    // Steel and concrete: the second material's pointers follow the
    // first's 159.
    const double expect[2][2] = {{2.1e11, 0.3}, {3.5e10, 0.1667}};
    for (int m : {1, 2}) {
      vis_MProp* mp = d.Material(m);
      ASSERT_NE(mp, nullptr);
      int type = -1;
      vis_MPropInq(mp, &type);
      EXPECT_EQ(type, 0);
      EXPECT_DOUBLE_EQ(MatValue(mp, 1), expect[m - 1][0]);
      EXPECT_NEAR(MatValue(mp, 2), expect[m - 1][1], 1e-12);
    }
  }
  {
    // Release 13.0: 158 pointers per material, density.
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "beam44.rst"), 0);
    ASSERT_NE(d.Material(1), nullptr);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(1), 1), 210000.0);
    EXPECT_NEAR(MatValue(d.Material(1), 2), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(1), 0), 9.6e-9);
    ASSERT_NE(d.Material(100), nullptr);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(100), 1), 2.1e7);
    EXPECT_EQ(d.Material(2), nullptr);
    // Its sections are beams: no shell property.
    EXPECT_EQ(d.Property(1), nullptr);
  }
}

struct AnsCdbCase {
  const char* what;
  std::string text;
  int code;
  // Expected sets: N or E, name, member numbers.
  std::vector<std::tuple<char, std::string, std::vector<int>>> sets;
  const char* cause = "";  // a refusal's words before the file's name
};

std::string Crlf(std::string s)
{
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The companion file beside a fixture result file (nodes 101..112,
// elements 7 and 9 of material 3 and type 1): blocks, selections and the
// components they make, with the two rules where the commands' meaning
// holds (INVE inverts, R reselects).
TEST(AnsLibModel, CompanionFileCommands)
{
  const std::string block = "CMBLOCK,NA,NODE,3\n(8i10)\n       101       104      -106\n";
  const AnsCdbCase cases[] = {
      {"block with a range", block, 0, {{'N', "NA", {101, 104, 105, 106}}}},
      {"CR LF lines", Crlf(block), 0, {{'N', "NA", {101, 104, 105, 106}}}},
      {"block named twice is refilled",
       block + "cmblock,na,node,2\n(8i10)\n       110       112\n",
       0,
       {{'N', "NA", {110, 112}}}},
      {"element block, unknown and backward numbers passed over",
       "CMBLOCK,EB,ELEM,4\n(8i10)\n         9        50         7        -3\n",
       0,
       {{'E', "EB", {7, 9}}}},
      {"CM after NSEL keeps its case",
       "NSEL,S,NODE,,101,103\nCM,Left,NODE\n",
       0,
       {{'N', "Left", {101, 102, 103}}}},
      {"NSEL,R reselects among the selected",
       "NSEL,S,NODE,,101,106\nNSEL,R,NODE,,104,110\nCM,R,NODE\n",
       0,
       {{'N', "R", {104, 105, 106}}}},
      {"ESEL,INVE inverts", "ESEL,S,ELEM,,7\nESEL,INVE\nCM,E,ELEM\n", 0, {{'E', "E", {9}}}},
      {"NSEL,A, U, step and ALL, NONE",
       "NSEL,S,NODE,,101,105,2\nNSEL,A,NODE,,112\nNSEL,U,NODE,,103\nCM,A,NODE\n"
       "NSEL,ALL\nCM,ALLN,NODE\nNSEL,NONE\nCM,NONE,NODE\n",
       0,
       {{'N', "A", {101, 105, 112}}, {'N', "ALLN", Range(101, 112)}, {'N', "NONE", {}}}},
      {"ESEL by MAT and TYPE",
       "ESEL,S,MAT,,3\nCM,M3,ELEM\nESEL,S,TYPE,,2\nCM,T2,ELEM\n",
       0,
       {{'E', "M3", {7, 9}}, {'E', "T2", {}}}},
      {"NSEL by a component, upper case",
       block + "NSEL,S,NODE,,na\nNSEL,U,NODE,,104\nCM,B,NODE\n",
       0,
       {{'N', "B", {101, 105, 106}}}},
      {"a CM name made twice is replaced",
       "NSEL,S,NODE,,101\nCM,X,NODE\nNSEL,S,NODE,,102\nCM,X,NODE\n",
       0,
       {{'N', "X", {102}}}},
      {"other commands and other items are passed over",
       "/PREP7\nET,1,185\nNSEL,S,LOC,X,0\nNSEL,S,NODE,,101\nCM,O,NODE\n",
       0,
       {{'N', "O", {101}}}},
      {"an empty block, then a selection",
       "CMBLOCK,Z,NODE,0\nNSEL,S,NODE,,101\nCM,S1,NODE\n",
       0,
       {{'N', "Z", {}}, {'N', "S1", {101}}}},
      // a component shortened or lost without a word, as the input deck reader refuses it
      {"a block cut short by a command",
       "NSEL,S,NODE,,101\nCMBLOCK,C,NODE,5\n(8i10)\n       102\nNSEL,A,NODE,,112\n",
       12,
       {},
       "The CMBLOCK C of line 2 ends after 1 items where its header gives 5, "},
      {"CMBLOCK without format line",
       "CMBLOCK,NA,NODE,3\n101,104\n",
       12,
       {},
       "The CMBLOCK NA of line 1 has no format line, "},
      {"a block header followed by another block",
       "CMBLOCK,NA,NODE,3\n" + block,
       12,
       {},
       "The CMBLOCK NA of line 1 has no format line, "},
      {"unknown selection type", "NSEL,XYZ,NODE,,101\n", 8, {}},
      {"unknown component", "NSEL,S,NODE,,NOSUCH\n", 8, {}},
      {"a line the reader refuses", "CM," + std::string(700, 'A') + ",NODE\n", 12, {}},
  };
  AnsRstModel m;
  const AnsRst rst(m);
  for (const AnsCdbCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.Write("model.rst", rst.Bytes());
    const std::string cdb = dir.Write("model.cdb", c.text);
    kittest::ErrorRecorder rec;
    AnsModelDriven d;
    EXPECT_EQ(d.Open(path, cdb), c.code);
    if (c.code) {
      EXPECT_EQ(rec.Count(), 1u);
      EXPECT_EQ(rec.Last().name, "vdm_ANSLib_OpenRST");
      EXPECT_EQ(rec.Last().code, c.code);
      EXPECT_EQ(rec.Last().message, c.cause + ("CDB filename= " + cdb));
      continue;
    }
    for (const auto& s : c.sets) {
      const bool nodes = std::get<0>(s) == 'N';
      EXPECT_EQ(d.Numbers(nodes, std::get<1>(s)), std::get<2>(s)) << std::get<1>(s);
    }
  }
  // A file that is not there.
  TempDir dir;
  AnsModelDriven d;
  kittest::ErrorRecorder rec;
  EXPECT_EQ(d.Open(dir.Write("model.rst", rst.Bytes()), dir.File("none.cdb")), 6);
  EXPECT_EQ(rec.Last().message, "CDB filename= " + dir.File("none.cdb"));
}

// The fixture's result file with components, real constants, sections and
// materials of both index forms, as shells with element systems.
TEST(AnsLibModel, FixtureModelTables)
{
  {
    // Components of release 18.2: names cut at a blank, member lists
    // compressed; a record beyond the largest stated length is passed over.
    AnsRstModel m;
    m.release = "18.2";
    m.comps = {{1, "NODES_A   \x01\x02", {101, -104, 0, 112, 999}},
               {2, "ELEMS", {9}},
               {2, "LONG", {7, -9, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}}};
    m.compMaxLen = 20;
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("c.rst", AnsRst(m).Bytes())), 0);
    EXPECT_EQ(d.Numbers(true, "NODES_A"), (std::vector<int>{101, 102, 103, 104, 112}));
    EXPECT_EQ(d.Numbers(false, "ELEMS"), std::vector<int>{9});
    EXPECT_EQ(d.Numbers(false, "LONG"), std::vector<int>{-1});
    // The set datasets read back the members as indices.
    const int idx = d.DatasetIndex("SET.NODE.T:1");
    ASSERT_GE(idx, 0);
    std::vector<int> values(16, -1);
    vdm_DataFunReadDataset(d.df, idx, values.data());
    values.resize(5);
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 12}));
    EXPECT_GE(d.DatasetIndex("SET.ELEM.T:1"), 0);
    EXPECT_LT(d.DatasetIndex("SET.ELEM.T:2"), 0);
  }
  {
    // SHELL181 with real constants 2, 0, 0, 0: thickness 2 at every corner;
    // a set the REL table lacks takes its section's total thickness.
    AnsRstModel m;
    m.routine = 181;
    m.realSet = 1;
    m.reals = {{2, 0, 0, 0}};
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("t.rst", AnsRst(m).Bytes())), 0);
    for (int e : {1, 2}) EXPECT_EQ(d.ElemData(2, e, 1), std::vector<double>(4, 2.0));
  }
  {
    std::vector<double> layered(38, 0.0), beam(30, 0.0), shell(30, 0.0);
    layered[0] = 3, layered[1] = 2, layered[4] = 0.6, layered[5] = 1000;  // too many layers
    const double layers[2][4] = {{0.2, 1, 45, 3}, {0.4, 2, -45, 5}};
    for (int i = 0; i < 2; ++i)
      for (int k = 0; k < 4; ++k) layered[size_t(30 + 4 * i + k)] = layers[i][k];
    beam[0] = 4, beam[1] = 1, beam[4] = 9;
    shell[0] = 5, shell[1] = 2, shell[4] = 1.5;
    AnsRstModel m;
    m.routine = 181;
    m.realSet = 5;
    m.sections = {layered, beam, shell};
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("s.rst", AnsRst(m).Bytes())), 0);
    vis_EProp* ep = d.Property(3);
    ASSERT_NE(ep, nullptr);
    double total[64] = {}, thick[2] = {}, angle[2] = {};
    int count = 0, mats[2] = {}, ips[2] = {}, form = 0;
    vis_EPropValueDouble(ep, 7, total);
    vis_EPropValueInteger(ep, 96, &count);
    vis_EPropValueInteger(ep, 89, &form);
    vis_EPropValueDouble(ep, 97, thick);
    vis_EPropValueDouble(ep, 98, angle);
    vis_EPropValueInteger(ep, 99, mats);
    vis_EPropValueInteger(ep, 100, ips);
    EXPECT_DOUBLE_EQ(total[0], 0.6);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(form, 2);
    EXPECT_EQ((std::vector<double>{thick[0], thick[1], angle[0], angle[1]}),
              (std::vector<double>{0.2, 0.4, 45, -45}));
    EXPECT_EQ((std::vector<int>{mats[0], mats[1], ips[0], ips[1]}), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(d.Property(4), nullptr);
    ASSERT_NE(d.Property(5), nullptr);
    for (int e : {1, 2}) EXPECT_EQ(d.ElemData(2, e, 1), std::vector<double>(4, 1.5));
  }
  // Materials: EX and EY orthotropic, EX alone isotropic, of both index
  // lengths; an index of the other release's length gives none.
  // Property records of fewer than 101 values hold no value: none either.
  struct MatCase {
    const char* release;
    int words;
    int values;
    size_t expected;
  } mats[] = {
      {"14.5", 0, 101, 2}, {"15.0", 0, 101, 2}, {"15.0", 2 * 158 + 2, 101, 0}, {"15.0", 0, 100, 0}};
  for (const MatCase& mc : mats) {
    SCOPED_TRACE(std::string(mc.release) + " " + std::to_string(mc.words) + " " +
                 std::to_string(mc.values));
    AnsRstModel m;
    m.release = mc.release;
    m.materials = {{{1, 100.0}, {2, 50.0}, {4, 0.25}, {13, 7.8}},
                   {{1, 200.0}, {4, 0.3}, {7, 80.0}}};
    m.matWords = mc.words;
    m.matValues = mc.values;
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("m.rst", AnsRst(m).Bytes())), 0);
    int n = 0;
    vsy_HashTableCount(d.lib->mprops, &n);
    ASSERT_EQ(size_t(n), mc.expected);
    if (!n) continue;
    int type = -1;
    vis_MPropInq(d.Material(1), &type);
    EXPECT_EQ(type, 2);
    double e[3] = {}, nu[3] = {};
    vis_MPropValueDouble(d.Material(1), 7, e);
    vis_MPropValueDouble(d.Material(1), 8, nu);
    EXPECT_EQ((std::vector<double>{e[0], e[1], e[2], nu[0]}),
              (std::vector<double>{100, 50, 0, 0.25}));
    EXPECT_DOUBLE_EQ(MatValue(d.Material(1), 0), 7.8);
    vis_MPropInq(d.Material(2), &type);
    EXPECT_EQ(type, 0);
    EXPECT_EQ((std::vector<double>{MatValue(d.Material(2), 1), MatValue(d.Material(2), 2),
                                   MatValue(d.Material(2), 3)}),
              (std::vector<double>{200, 0.3, 80}));
  }
}

// Shells with an element coordinate system: code -19, the frame of the
// system's first axis projected on the shell, its second axis where the
// first is along the normal; both fixtures turn the frame 90 degrees about
// the normal.
TEST(AnsLibModel, ShellElementSystems)
{
  const std::vector<double> rotated = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const std::vector<double> alongNormal = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  for (const auto& matrix : {rotated, alongNormal}) {
    AnsRstModel m;
    m.routine = 181;
    m.csys = true;
    m.csysType = 0;
    m.csysMatrix = matrix;
    m.elemCsys = 11;
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("e.rst", AnsRst(m).Bytes())), 0);
    for (int e : {1, 2}) {
      int code = 0;
      vis_ConnectElemAssoc(d.lib->frame.connect, 4, 1, &e, &code);
      EXPECT_EQ(code, -19);
      const std::vector<double> v = d.ElemData(28, e, 3);
      ASSERT_EQ(v.size(), 12u);
      for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(v[size_t(3 * n)], 0.0, 1e-9);
        EXPECT_NEAR(v[size_t(3 * n + 1)], 0.0, 1e-9);
        EXPECT_NEAR(std::fabs(v[size_t(3 * n + 2)]), 90.0, 1e-9);
      }
    }
    EXPECT_GE(d.DatasetIndex("ERS.VEC.EL"), 0);
  }
  // A cylindrical system about z through (1, 2, 3): the first axis is radial,
  // so each shell's frame follows the direction from the axis to its centre
  // (0.5 and 1.5, 0.5, 0) and differs from the other's.
  {
    AnsRstModel m;
    m.routine = 181;
    m.csys = true;
    m.csysType = 1;
    m.elemCsys = 11;
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("c.rst", AnsRst(m).Bytes())), 0);
    const double kDeg = 180.0 / std::acos(-1.0);
    const double expect[2] = {std::atan2(-1.5, -0.5) * kDeg, std::atan2(-1.5, 0.5) * kDeg};
    for (int e : {1, 2}) {
      const std::vector<double> v = d.ElemData(28, e, 3);
      ASSERT_EQ(v.size(), 12u);
      for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(v[size_t(3 * n)], 0.0, 1e-9) << e;
        EXPECT_NEAR(v[size_t(3 * n + 1)], 0.0, 1e-9) << e;
        EXPECT_NEAR(std::fabs(v[size_t(3 * n + 2)]), std::fabs(expect[e - 1]), 1e-9) << e;
      }
    }
  }
  // Without a system number no vectors are stored.
  AnsRstModel m;
  m.routine = 181;
  TempDir dir;
  AnsModelDriven d;
  ASSERT_EQ(d.Open(dir.Write("n.rst", AnsRst(m).Bytes())), 0);
  EXPECT_TRUE(d.ElemData(28, 1, 3).empty());
  EXPECT_LT(d.DatasetIndex("ERS.VEC.E*"), 0);
}

// The node thicknesses of a shell of real-constant set 1 ({0.25} at every
// corner), 2 ({2, 0, 0, 3}: a zero corner takes the first one's) or none
// (nothing stored, read back as zeros).
std::vector<double> AnsSetThickness(int set)
{
  if (set == 1) return std::vector<double>(4, 0.25);
  if (set == 2) return {2, 2, 2, 3};
  return std::vector<double>(4, 0.0);
}

// Many shells of mixed systems and real-constant sets, more than the open
// takes in one block: system 11 (turned 90 degrees about the normal), none
// (the routine's default rule, code -17), a system the file lacks (code
// -19, the unturned frame) and 11 again after it; sets 1 and 2 in runs and
// none (no thickness stored, read back as zeros). Every shell keeps its own
// code, frame and thickness.
TEST(AnsLibModel, ManyShellsOfMixedSystemsAndSets)
{
  AnsRstModel m;
  m.routine = 181;
  m.cells[0] = 30, m.cells[1] = 21, m.cells[2] = 1;
  m.csys = true;
  m.csysType = 0;
  m.csysMatrix = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  m.elemCsysOf = {11, 11, 0, 12, 11};
  m.realSetOf = {1, 1, 1, 2, 2, 0, 2};
  m.reals = {{0.25, 0.25, 0.25, 0.25}, {2, 0, 0, 3}};
  TempDir dir;
  AnsModelDriven d;
  ASSERT_EQ(d.Open(dir.Write("many.rst", AnsRst(m).Bytes())), 0);
  const int ne = 30 * 21;
  ASSERT_EQ(d.lib->frame.numelem, ne);
  for (int e = 1; e <= ne; ++e) {
    const int system = m.elemCsysOf[size_t(e - 1) % m.elemCsysOf.size()];
    const int set = m.realSetOf[size_t(e - 1) % m.realSetOf.size()];
    int code = 0;
    vis_ConnectElemAssoc(d.lib->frame.connect, 4, 1, &e, &code);
    EXPECT_EQ(code, system > 0 ? -19 : -17) << e;
    const std::vector<double> v = d.ElemData(28, e, 3);
    ASSERT_EQ(v.size(), 12u);
    const double turn = system == 11 ? 90.0 : 0.0;
    for (int n = 0; n < 4; ++n) {
      EXPECT_NEAR(v[size_t(3 * n)], 0.0, 1e-9) << e;
      EXPECT_NEAR(v[size_t(3 * n + 1)], 0.0, 1e-9) << e;
      EXPECT_NEAR(std::fabs(v[size_t(3 * n + 2)]), turn, 1e-9) << e;
    }
    EXPECT_EQ(d.ElemData(2, e, 1), AnsSetThickness(set)) << e;
  }
}

// A shell's node rotation vectors worked the long way, element by element
// through the kit's general calls: the centre's frame of the routine's
// default rule (code <= 0) or of system cs, its rotation in degrees at each
// of the four nodes.
std::vector<double> AnsLongWayFrames(vis_Connect* c, vis_CoordSys* cs, int code, int e)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0, nodes[8] = {};
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  vis_ConnectElemNode(c, e, &nn, nodes);
  double x[24] = {}, centre[3] = {}, m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  vis_ConnectCoordsdv(c, nn, nodes, x);
  vis_ShapeCenterNat(shape, centre);
  const double rs[2] = {centre[0], centre[1]};
  if (code <= 0) {
    vis_ElemSysSurfDirCosdv(shape, maxi, maxj, code, nullptr, 0.0, x, rs, m);
  } else if (cs) {
    int type = 0;
    vis_CoordSysInq(cs, &type);
    double p[3] = {}, axes[9], f[8] = {}, df[24] = {};
    if (type != 1) {
      vis_ShapeFuncSurfdv(0, shape, maxi, maxj, rs, f, df);
      for (int j = 0; j < nn; ++j)
        for (int d = 0; d < 3; ++d) p[d] += f[j] * x[3 * j + d];
    }
    vis_CoordSysToLocaldv(cs, p, axes);
    double n[3], y[3], xa[3];
    vis_ShapeNormSurfdv(shape, maxi, maxj, x, rs, n);
    auto cross = [](const double* a, const double* b, double* r) {
      r[0] = a[1] * b[2] - a[2] * b[1];
      r[1] = a[2] * b[0] - a[0] * b[2];
      r[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto norm = [](const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); };
    cross(n, &axes[0], y);
    if (norm(y) < 1e-12) cross(n, &axes[3], y);
    const double ly = norm(y);
    if (ly > 0)
      for (double& v : y) v /= ly;
    cross(y, n, xa);
    for (int d = 0; d < 3; ++d) m[d] = xa[d], m[3 + d] = y[d], m[6 + d] = n[d];
  }
  double rv[3];
  vis_RotMatToRotVec(m, rv);
  std::vector<double> out;
  for (int k = 0; k < nn; ++k)
    for (double r : rv) out.push_back(r * 180.0 / 3.14159265358979323846);
  return out;
}

// Shells flat, warped out of their plane, with two corners on one point (a
// triangle in a quadrilateral's list) and with all corners on one line (no
// plane at all), in a rectangular and a cylindrical system, in none and in
// one the file lacks: each shell's rotation vectors are those of the long
// way to the bit, its code -19 where it names a system, and its thickness
// the corner values of its set.
TEST(AnsLibModel, ShellSystemsAndThicknessesAsTheLongWayGivesThem)
{
  for (int type : {0, 1}) {
    SCOPED_TRACE(type == 0 ? "rectangular" : "cylindrical");
    AnsRstModel m;
    m.routine = 181;
    m.cells[0] = 8, m.cells[1] = 6, m.cells[2] = 1;
    m.csys = true;
    m.csysType = type;
    m.csysMatrix = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1};
    m.elemCsysOf = {11, 11, 11, 0, 12, 11, 11};
    m.realSetOf = {1, 1, 2, 2, 0};
    m.reals = {{0.25, 0.25, 0.25, 0.25}, {2, 0, 0, 3}};
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("s.rst", AnsRst(m).Bytes())), 0);
    vis_Connect* c = d.lib->frame.connect;
    const int ne = 8 * 6;
    ASSERT_EQ(d.lib->frame.numelem, ne);
    // Warp the shells of the right half, put the third corner of shell 10
    // on its fourth and the corners of shell 20 on a line.
    int nn = 0, nodes[8];
    for (int e = 1; e <= ne; ++e) {
      vis_ConnectElemNode(c, e, &nn, nodes);
      for (int k = 0; k < nn; ++k) {
        double x[3];
        vis_ConnectCoordsdv(c, 1, &nodes[k], x);
        if (x[0] >= 4 && x[2] == 0) {
          x[2] = 0.125 * (x[0] - 4) * (x[0] - 4) + 0.0625 * x[0] * x[1];
          vis_ConnectSetCoordsdv(c, nodes[k], x);
        }
      }
    }
    vis_ConnectElemNode(c, 10, &nn, nodes);
    double x4[3];
    vis_ConnectCoordsdv(c, 1, &nodes[3], x4);
    vis_ConnectSetCoordsdv(c, nodes[2], x4);
    vis_ConnectElemNode(c, 20, &nn, nodes);
    for (int k = 0; k < nn; ++k) {
      const double x[3] = {10.0 + k, 2.0 * k, 0.5 * k};
      vis_ConnectSetCoordsdv(c, nodes[k], x);
    }
    // The codes as the file gives them, and the steps again.
    std::vector<int> code(size_t(ne) + 1);
    for (int e = 1; e <= ne; ++e) {
      const int system = m.elemCsysOf[size_t(e - 1) % m.elemCsysOf.size()];
      code[size_t(e)] = system > 0 ? system : -17;
      vis_ConnectSetElemAssoc(c, 4, e, code[size_t(e)]);
    }
    void* p = nullptr;
    vsy_HashTableLookup(d.lib->csys, 11, &p);
    ASSERT_NE(p, nullptr);
    vis_CoordSys* cs = static_cast<vis_CoordSys*>(p);
    std::vector<std::vector<double>> expect(size_t(ne) + 1);
    for (int e = 1; e <= ne; ++e)
      expect[size_t(e)] =
          AnsLongWayFrames(c, code[size_t(e)] == 11 ? cs : nullptr, code[size_t(e)], e);
    vis_ElemDat* frames = vis_ElemDatBegin();
    vis_ElemDatPre(frames, 4);
    vis_ElemDatDef(frames, ne, SYS_ELEM, SYS_NODE, 1);
    vis_ElemDatSetObject(frames, VIS_GRIDFUN, d.lib->gridfun);
    int found = 0;
    vdm_ANSLib_ElemSystems(d.lib, frames, &found);
    vdm_ANSLib_ElemThickness(d.lib);
    EXPECT_EQ(found, 1);
    int nval = 0, nent = 0;
    vis_ElemDatGetNum(frames, &nval, &nent);
    EXPECT_EQ(nent, ne);
    EXPECT_EQ(nval, 12 * ne);
    void* t2 = nullptr;
    vsy_HashTableLookup(d.lib->elemdats, 2, &t2);
    ASSERT_NE(t2, nullptr);
    int with = 0;
    for (int e = 1; e <= ne; ++e) with += m.realSetOf[size_t(e - 1) % m.realSetOf.size()] > 0;
    vis_ElemDatGetNum(static_cast<vis_ElemDat*>(t2), &nval, &nent);
    EXPECT_EQ(nent, with);
    EXPECT_EQ(nval, 4 * with);
    for (int e = 1; e <= ne; ++e) {
      int now = 0;
      vis_ConnectElemAssoc(c, 4, 1, &e, &now);
      EXPECT_EQ(now, code[size_t(e)] > 0 ? -19 : -17) << e;
      std::vector<double> v(12, -1.0);
      vis_ElemDatDatadv(frames, e, 0, v.data());
      EXPECT_EQ(v, expect[size_t(e)]) << e;
      const int set = m.realSetOf[size_t(e - 1) % m.realSetOf.size()];
      EXPECT_EQ(d.ElemData(2, e, 1), AnsSetThickness(set)) << e;
    }
    vis_ElemDatEnd(frames);
  }
}

// Cyclic models: the four halves, for 7 elements and 8 nodes; with a
// 40-word results header they are built as well.
TEST(AnsLibModel, MasterAndDuplicateSets)
{
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  lib->frame.numelem = 7;
  lib->frame.numnode = 8;
  vdm_ANSLib_ResetModelTables(lib);
  vdm_ANSLib_DefMasterDuplicate(lib);
  auto indices = [&](bool nodes, int key) {
    void* p = nullptr;
    vsy_HashTableLookup(nodes ? lib->nodesets : lib->elemsets, key, &p);
    std::vector<int> out;
    if (!p) return out;
    int n = 0;
    vis_IdTranInq(static_cast<vis_IdTran*>(p), &n);
    for (int i = 1; i <= n; ++i) {
      int id = 0;
      vis_IdTranGetId(static_cast<vis_IdTran*>(p), i, &id);
      out.push_back(id);
    }
    return out;
  };
  EXPECT_EQ(indices(false, 1), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(indices(false, 2), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(indices(true, 1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(indices(true, 2), (std::vector<int>{5, 6, 7, 8}));
  lib->frame.numelem = lib->frame.numnode = 0;
  vdm_ANSLibEnd(lib);

  for (const char* release : {" 8.1", "14.5"}) {
    SCOPED_TRACE(release);
    AnsRstModel m;
    m.release = release;
    m.cyclicSectors = 4;
    TempDir dir;
    AnsModelDriven d;
    ASSERT_EQ(d.Open(dir.Write("y.rst", AnsRst(m).Bytes())), 0);
    EXPECT_EQ(d.Numbers(false, "Master elements"), std::vector<int>{7});
    EXPECT_EQ(d.Numbers(false, "Duplicate elements"), std::vector<int>{9});
    EXPECT_EQ(d.Numbers(true, "Master nodes"), Range(101, 106));
    EXPECT_EQ(d.Numbers(true, "Duplicate nodes"), Range(107, 112));
  }
}

}  // namespace
