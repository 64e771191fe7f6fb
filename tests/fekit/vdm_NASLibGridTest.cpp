#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using GridLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

GridLib GridOpen(const std::string& path)
{
  GridLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// The node index of a grid id in the library's model.
int GridIndex(vdm_NASLib* lib, int id)
{
  vis_Connect* c = vdm_NASLibModel(lib);
  int n = 0;
  vis_ConnectNumber(c, SYS_NODE, &n);
  for (int i = 1; i <= n; ++i) {
    int uid = 0;
    vis_ConnectNodeAssoc(c, VIS_USERID, 1, &i, &uid);
    if (uid == id) return i;
  }
  return 0;
}

std::string GridRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// An identification record: approach, table code word, subcase, step
// word 4, the step value (word 5 and word 7 hold it), format code, words per
// entry, word 10, the analysis kind and a title.
std::vector<int64_t> GridIdent(int ws, int approach, int tablecode, int subcase, int word4,
                               double value, int format, int nwords, int word10 = 0,
                               int analysis = 0)
{
  kittest::Op2Words id{{}, ws};
  id.I(approach * 10 + 1).I(tablecode).I(0).I(subcase);
  // Time steps keep their time in word 4.
  if (approach == 6)
    id.F(value);
  else
    id.I(word4);
  id.F(value).I(0).F(value);
  id.I(format).I(nwords).I(word10);
  while (id.w.size() < 22) id.I(0);
  id.I(analysis);
  while (id.w.size() < 50) id.I(0);
  std::string title = "GRID TABLE TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) {
    uint32_t v = 0;
    std::memcpy(&v, title.data() + 4 * k, 4);
    id.I(int64_t(v));
  }
  return id.w;
}

// Entries of four nodes: node n has values 10 n + k (k = 1 .. 6), and, in
// complex tables, -(10 n + k) as the other parts.
std::vector<int64_t> GridEntries(int ws, bool complex, int firstnode = 1)
{
  kittest::Op2Words e{{}, ws};
  for (int n = firstnode; n < firstnode + 4; ++n) {
    e.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) e.F(10 * n + k);
    if (complex)
      for (int k = 1; k <= 6; ++k) e.F(-(10 * n + k));
  }
  return e.w;
}

// Four grid points and a tetrahedron, then the result blocks.
Op2Image GridFixture(int ws, bool swap, bool resultsfirst)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  auto results = [&]() {
    // A static displacement of subcase 5 and its constraint forces of
    // the multi-point kind; a complex table in magnitude and phase; a
    // thermal table; two time steps of subcase 2 whose second record
    // repeats the first time.
    img.Block("OUGV1   ", {GridIdent(ws, 1, 1, 5, 0, 0.0, 1, 8), GridEntries(ws, false),
                           GridIdent(ws, 1, 1001, 6, 0, 0.0, 3, 14), GridEntries(ws, true),
                           GridIdent(ws, 6, 1, 2, 0, 0.5, 1, 8), GridEntries(ws, false),
                           GridIdent(ws, 6, 1, 2, 0, 0.25, 1, 8), GridEntries(ws, false),
                           GridIdent(ws, 6, 1, 2, 0, 0.5, 1, 8), GridEntries(ws, false)});
    img.Block("OQG1    ", {GridIdent(ws, 1, 3, 5, 0, 0.0, 1, 8, 1), GridEntries(ws, false, 3)});
    img.Block("TOUGV1  ", {GridIdent(ws, 1, 1, 7, 0, 0.0, 1, 8, 0, 1),
                           GridEntries(ws, false),
                           {1, 2, 3},
                           GridEntries(ws, false)});
  };
  if (resultsfirst) results();
  kittest::Op2OneTetrahedron(img, ws);
  if (!resultsfirst) results();
  img.EndOfData();
  return img;
}

// The first value of an attribute (ints and floats alike), or -1 when
// the dataset has none of that name.
template <typename T>
T GridAtt(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttValue<T>(lib, idst, att);
}

// The text of an attribute, or "" when the dataset has none of that name.
std::string GridAttText(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttText(lib, idst, att);
}

TEST(NASLibGrid, DatasetsAndValuesInEveryLayout)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      for (bool first : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << ws << (swap ? " swapped" : "") << (first ? " results first" : ""));
        TempDir dir;
        const std::string path = dir.Write("r.op2", GridFixture(ws, swap, first).Bytes());
        GridLib owner = GridOpen(path);
        vdm_NASLib* lib = owner.get();
        ASSERT_EQ(vdm_NASLibError(lib), 0);
        auto ds = kittest::Op2DatasetIndex(lib);
        for (const char* name : {"D.N:5:1", "R.[MPC].N:5:1", "D.N:6:1", "D.I.N:6:1", "TEMP.N:7:1",
                                 "D.N:2:1", "D.N:2:2"})
          ASSERT_TRUE(ds.count(name)) << name;
        // The repeated time of subcase 2 is step 1 again, under a unique name.
        int repeats = 0;
        for (const auto& [name, i] : ds) repeats += name.rfind("D.N:2:1:", 0) == 0;
        EXPECT_EQ(repeats, 1);
        EXPECT_FLOAT_EQ(GridAtt<float>(lib, ds["D.N:2:2"], "Time"), 0.25f);
        EXPECT_FLOAT_EQ(GridAtt<float>(lib, ds["D.N:2:1"], "Time"), 0.5f);
        EXPECT_EQ(GridAtt<int>(lib, ds["D.N:5:1"], "Time"), -1);
        // The magnitudes name their phases.
        EXPECT_EQ(GridAttText(lib, ds["D.N:6:1"], "Link.Complex"), "D.I.N:6:1");
        // Six values a node by node index (the ids 1 to 4 are indices 1 to
        // 4); constraint forces of nodes 5 and 6, which the model lacks,
        // are dropped, and nodes 1 and 2 without entries stay 0.
        const std::vector<float> d = kittest::Op2ReadDataset(lib, ds["D.N:5:1"]);
        const std::vector<float> r = kittest::Op2ReadDataset(lib, ds["R.[MPC].N:5:1"]);
        const std::vector<float> mag = kittest::Op2ReadDataset(lib, ds["D.N:6:1"]);
        const std::vector<float> phase = kittest::Op2ReadDataset(lib, ds["D.I.N:6:1"]);
        ASSERT_EQ(d.size(), 24u);
        ASSERT_EQ(r.size(), 24u);
        for (int n = 1; n <= 4; ++n)
          for (int k = 1; k <= 6; ++k) {
            const size_t at = size_t((n - 1) * 6 + k - 1);
            EXPECT_EQ(d[at], float(10 * n + k)) << n << " " << k;
            EXPECT_EQ(r[at], n >= 3 ? float(10 * n + k) : 0.0f) << n << " " << k;
            EXPECT_EQ(mag[at], float(10 * n + k));
            EXPECT_EQ(phase[at], -float(10 * n + k));
          }
        // One temperature a node: the first value of its entry.
        EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["TEMP.N:7:1"]),
                  (std::vector<float>{11, 21, 31, 41}));
      }
    }
  }
}

// With id sets asked for (flag 0x4), a table over some of the grids makes
// a dataset over just those, in the order of the file, with their index
// table; a table over every grid in order stays a dataset over all nodes.
TEST(NASLibGrid, IdSetsListTheGridsATableCovers)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    const std::string path = dir.Write("s.op2", GridFixture(ws, ws == 8, false).Bytes());
    GridLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLibSetFlags(lib.get(), 0x4);
    vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("D.N:5:1"));
    ASSERT_TRUE(ds.count("R.[MPC].N:5:1"));
    EXPECT_EQ(GridAttText(lib.get(), ds["D.N:5:1"], "Link.Index"), "");
    EXPECT_EQ(kittest::Op2ReadDataset(lib.get(), ds["D.N:5:1"]).size(), 24u);
    const int r = ds["R.[MPC].N:5:1"];
    const std::string index = GridAttText(lib.get(), r, "Link.Index");
    ASSERT_TRUE(ds.count(index)) << index;
    std::vector<float> raw = kittest::Op2ReadDataset(lib.get(), ds[index]);
    std::vector<int> nodes(raw.size());
    std::memcpy(nodes.data(), raw.data(), raw.size() * sizeof(int));
    EXPECT_EQ(nodes, (std::vector<int>{GridIndex(lib.get(), 3), GridIndex(lib.get(), 4)}));
    const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), r);
    ASSERT_EQ(v.size(), 12u);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(v[size_t(k)], float(31 + k));
      EXPECT_EQ(v[size_t(6 + k)], float(41 + k));
    }
  }
}

// Entries of sixteen words for nodes 1 to 4: the id (times 10 plus the
// device code, or plain), then word k of node n holds 100 n + k as a real,
// or the integer n % 3 at the word codeword.
std::vector<int64_t> KindEntries(int ws, bool plainid, int codeword)
{
  Op2Words e{{}, ws};
  for (int n = 1; n <= 4; ++n) {
    e.I(plainid ? n : 10 * n + 1);
    for (int k = 1; k < 16; ++k) k == codeword ? e.I(n % 3) : e.F(100 * n + k);
  }
  return e.w;
}

// An NX 2019 file of four grids and a tetrahedron with one table of one
// identification record and its entries.
std::string KindImage(const char* block, const std::vector<int64_t>& id, bool plainid, int codeword)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  img.Block(block, {id, KindEntries(4, plainid, codeword)});
  img.EndOfData();
  return img.Bytes();
}

// Peak tables of a random response, which no scanner reads, are passed over and named in one
// warning with what they hold, each once in either pass; the displacements beside them are
// read as ever, and a file without such tables says nothing of them.
TEST(NASLibGrid, UnreadResultTablesAreNamed)
{
  for (bool peaks : {true, false}) {
    SCOPED_TRACE(peaks);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    kittest::Op2OneTetrahedron(img, 4);
    img.Block("OUGV1   ", {GridIdent(4, 1, 1, 5, 0, 0.0, 1, 8), GridEntries(4, false)});
    if (peaks) {
      img.Block("OEFPK1  ", {GridIdent(4, 5, 4404, 1, 0, 0.0, 1, 9), GridEntries(4, false)});
      img.Block("OUGPK1  ", {GridIdent(4, 5, 4401, 1, 0, 0.0, 1, 8), GridEntries(4, false)});
      img.Block("OUGPK1  ", {GridIdent(4, 5, 4401, 2, 0, 0.0, 1, 8), GridEntries(4, false)});
    }
    img.EndOfData();
    TempDir dir;
    ErrorRecorder rec;
    GridLib lib = GridOpen(dir.Write("k.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    int displacements = 0;
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      displacements += name.rfind("D.N:", 0) == 0;
    EXPECT_EQ(displacements, 1);
    int named = 0;
    for (const auto& r : rec.All())
      if (r.message.rfind("Result tables of kinds the reader does not read", 0) == 0) {
        ++named;
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.message,
                  "Result tables of kinds the reader does not read passed over: OEFPK1 (peak "
                  "element forces of a random response), OUGPK1 (peak displacements of a random "
                  "response)");
      }
    EXPECT_EQ(named, peaks ? 1 : 0);
  }
}

// The kinds of the classification that have their own layouts: each
// table's datasets by name, and the values of nodes 1 and 2 read back.
TEST(NASLibGrid, ClassificationRowsReadTheirWords)
{
  struct Case {
    const char* block;
    int tableword, word12;
    bool plainid;
    int codeword;
    std::vector<std::pair<std::string, std::vector<float>>> expect;
  };
  const Case cases[] = {
      {"OBC1    ",
       62,
       0,
       false,
       0,
       {{"PRES.[CONTACT].N:1:1", {101, 201}},
        {"TRAC.[CONTACT].N:1:1", {102, 103, 104, 202, 203, 204}}}},
      {"OBC1    ", 64, 0, false, 0, {{"SEP.[CONTACT,INITIAL].N:1:1", {101, 201}}}},
      {"OBC1    ", 66, 0, false, 0, {{"TRAC.[GLUE].N:1:1", {102, 103, 104, 202, 203, 204}}}},
      {"OUGV1   ", 71, 0, true, 0, {{"UNKNOWN.N:1:1", {101, 201}}}},
      {"OUGV1   ", 72, 0, false, 0, {{"TEMP.N:1:1", {101, 201}}}},
      {"OBG1    ",
       74,
       1,
       false,
       0,
       {{"D.[GLUE,SLIP,INC].N:1:1", {101, 102, 103, 201, 202, 203}},
        {"D.[GLUE,SLIP,TOT].N:1:1", {104, 105, 106, 204, 205, 206}}}},
      {"OBC1    ",
       74,
       0,
       false,
       0,
       {{"D.[CONTACT,SLIP,TOT].N:1:1", {104, 105, 106, 204, 205, 206}}}},
      // Contact states: code 1 sticking (3), 2 sliding (2).
      {"OBC1    ", 75, 0, false, 1, {{"STAT.[CONTACT].N:1:1", {3, 2}}}},
      {"OACVELO1", 53, 0, true, 0, {{"V.[ACOUSTIC].N:1:1", {101, 102, 103, 201, 202, 203}}}},
      {"OFCON3D ",
       5,
       0,
       false,
       4,
       {{"TRAC.[CONTACT].N:1:1", {107, 108, 109, 207, 208, 209}},
        {"STAT.[CONTACT].N:1:1", {2, 0}},
        {"FORCE.[CONTACT,NORMAL].N:1:1", {110, 111, 112, 210, 211, 212}},
        {"FORCE.[CONTACT,FRICTION].N:1:1", {113, 114, 115, 213, 214, 215}}}},
      // A random power spectral density (sort code 4, statistic code 6);
      // displacement-type entries hold the point type at word 1.
      {"OUGPSD1 ", 4601, 0, false, 0, {{"D.[PSD].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      // The other statistic codes, as the solver's table names give them:
      // 5 cumulative RMS (CRM2), 7 autocorrelation, 8 RMS, 9 crossings (NO1);
      // the tables are real.
      {"OUGCRM1 ", 4501, 0, false, 0, {{"D.[CRM].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"OUGATO1 ", 4701, 0, false, 0, {{"D.[ATO].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"OUGRMS1 ", 4801, 0, false, 0, {{"D.[RMS].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"OUGNO1  ", 4901, 0, false, 0, {{"D.[NOZ].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"RMSOUGS ", 1, 0, false, 0, {{"D.[RMS].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"OUGOPDS ", 1, 0, false, 0, {{"D.[DYNAMIC].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"OGPKE1  ", 1, 0, false, 0, {{"KE.N:1:1", {102, 103, 104, 105, 106, 107}}}},
      // The fluid kinetic energy group: four values after the point type.
      {"OUG1F   ",
       1,
       2,
       false,
       0,
       {{"KE.[FLUID].N:1:1", {102, 202}},
        {"KE_PERCENT.[FLUID].N:1:1", {103, 203}},
        {"KE_DENSITY.[FLUID].N:1:1", {104, 204}},
        {"ENERGY.[FLUID].N:1:1", {105, 205}}}},
      {"OUG1F   ", 1, 0, false, 0, {{"D.N:1:1", {102, 103, 104, 105, 106, 107}}}},
      // Scaled values give their grid ids without a device code.
      {"NORSCALV", 1, 0, true, 0, {{"D.N:1:1", {102, 103, 104, 105, 106, 107}}}},
      // Response analyses: their kind's components, whatever the third
      // character; the distributed attachment modes are no step.
      {"RARCONS ", 3, 0, false, 0, {{"R.[CONSTRAINT].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"RADCONS ", 1, 0, false, 0, {{"D.[CONSTRAINT].N:1:1", {102, 103, 104, 105, 106, 107}}}},
      {"RALDATC ", 1, 0, false, 0, {{"XF.[DIST,ATTACHMENT].N:1", {102, 103, 104, 105, 106, 107}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " " << c.tableword);
    std::vector<int64_t> id = GridIdent(4, 1, c.tableword, 1, 0, 0.0, 1, 16);
    id[12] = c.word12;
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("k.op2", KindImage(c.block, id, c.plainid, c.codeword)));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    // Random-response tables (sort codes 4 to 6) of format code 1 are real.
    if (c.tableword >= 4000) EXPECT_EQ(all.find(".I."), std::string::npos) << all;
    for (const auto& [name, want] : c.expect) {
      ASSERT_TRUE(ds.count(name)) << name << " in " << all;
      const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds[name]);
      ASSERT_GE(v.size(), want.size());
      EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + long(want.size())), want) << name;
    }
  }
}

// The rest of the classification, one table of one record each: the row
// that the table code and the words that qualify it (word 2 the deformation
// flag, word 10 the constraint kind, word 12 the glue flag, word 13 the
// fluid flag, word 22 the analysis kind) give, its values a node and node
// 1's values.
TEST(NASLibGrid, ClassificationGivesEveryRow)
{
  struct Case {
    const char* block;
    int tableword;
    std::vector<std::pair<int, int>> words;
    const char* name;
    std::vector<float> node1;
  };
  const std::vector<float> six = {102, 103, 104, 105, 106, 107};
  const std::vector<float> three = {101, 102, 103};
  const Case cases[] = {
      {"OUGV1   ", 1, {{22, 1}}, "TEMP.N:1:1", {102}},
      {"OUGV1   ", 1, {{2, 1}}, "D.[DEFORM].N:1:1", six},
      {"OUGV1   ", 1, {{13, 1}}, "PRES.N:1:1", {102}},
      {"OPG1    ", 2, {}, "XF.N:1:1", six},
      {"OPG1    ", 2, {{22, 1}}, "XF_HEAT_FLOW.N:1:1", {102}},
      {"OQG1    ", 3, {}, "R.N:1:1", six},
      {"OQG1    ", 3, {{10, 2}}, "R.[CYCLIC].N:1:1", six},
      {"OQG1    ", 3, {{22, 1}}, "R_HEAT_FLOW.N:1:1", {102}},
      {"OVG1    ", 10, {}, "V.N:1:1", six},
      {"OVG1    ", 10, {{2, 1}}, "V.[DEFORM].N:1:1", six},
      {"OVG1    ", 10, {{13, 1}}, "PRES_DOT.N:1:1", {102}},
      {"OVG1    ", 10, {{22, 1}}, "H.N:1:1", {102}},
      {"OAG1    ", 11, {}, "A.N:1:1", six},
      {"OAG1    ", 11, {{2, 1}}, "A.[DEFORM].N:1:1", six},
      {"OAG1    ", 11, {{13, 1}}, "PRES_DOTDOT.N:1:1", {102}},
      {"OAG1    ", 11, {{22, 1}}, "H_DOT.N:1:1", {102}},
      {"OQMG1   ", 39, {}, "R.[MPC].N:1:1", six},
      {"OBC1    ", 63, {}, "FORCE.[CONTACT].N:1:1", six},
      {"OBC1    ", 65, {}, "SEP.[CONTACT,FINAL].N:1:1", {101}},
      {"OBC1    ", 66, {}, "PRES.[GLUE].N:1:1", {101}},
      {"OBG1    ", 67, {}, "FORCE.[GLUE].N:1:1", six},
      {"OBC1    ", 74, {}, "D.[CONTACT,SLIP,INC].N:1:1", three},
      {"OBG1    ", 74, {{12, 1}}, "D.[GLUE,SLIP,TOT].N:1:1", {104, 105, 106}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " " << c.name);
    std::vector<int64_t> id = GridIdent(4, 1, c.tableword, 1, 0, 0.0, 1, 16);
    for (const auto& [word, value] : c.words) id[size_t(word)] = value;
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("k.op2", KindImage(c.block, id, false, 0)));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    ASSERT_TRUE(ds.count(c.name)) << all;
    const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds[c.name]);
    ASSERT_EQ(v.size(), 4 * c.node1.size());
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + long(c.node1.size())), c.node1);
  }
}

// Files of 8-byte words under either family's tape text: word 13 of a
// displacement table's identification record is the fluid flag only for a
// positive code. Recent releases write -1 into structural tables, which must
// stay displacement vectors; a positive code gives the acoustic pressure alone.
TEST(NASLibGrid, WideWordFilesTakeOnlyPositiveWord13AsFluid)
{
  const std::vector<float> six = {102, 103, 104, 105, 106, 107};
  for (const char* tape : {"NASTRAN FORT TAPE ID CODE - ", "HAJIF FORT TAPE ID CODE -   "})
    for (const int word13 : {-1, 0, 2}) {
      SCOPED_TRACE(testing::Message() << tape << " word 13 = " << word13);
      const bool fluid = word13 > 0;
      std::vector<int64_t> id = GridIdent(8, 1, 1, 1, 0, 0.0, 1, 16);
      id[13] = word13;
      Op2Image img(8, false);
      img.Label("NX2019.2", "2019   2   0", tape);
      kittest::Op2OneTetrahedron(img, 8);
      img.Block("OUGV1   ", {id, KindEntries(8, false, 0)});
      img.EndOfData();
      TempDir dir;
      GridLib lib = GridOpen(dir.Write("w.op2", img.Bytes()));
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      auto ds = kittest::Op2DatasetIndex(lib.get());
      EXPECT_EQ(ds.count("D.N:1:1"), fluid ? 0u : 1u);
      EXPECT_EQ(ds.count("PRES.N:1:1"), fluid ? 1u : 0u);
      const char* name = fluid ? "PRES.N:1:1" : "D.N:1:1";
      ASSERT_TRUE(ds.count(name));
      const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds[name]);
      const std::vector<float> node1 = fluid ? std::vector<float>{102} : six;
      ASSERT_EQ(v.size(), 4 * node1.size());
      EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + long(node1.size())), node1);
    }
}

// An identification word holding four characters; one holding a real.
int GridChars(const char* four)
{
  int v = 0;
  std::memcpy(&v, four, 4);
  return v;
}
int GridRealBits(float f)
{
  int v = 0;
  std::memcpy(&v, &f, 4);
  return v;
}

// A one-table file of block whose identification record is id with words
// set: name must be among its datasets and hold entry 1's first value
// (102). The dataset names, joined by blanks.
std::string GridWordNames(const char* block, std::vector<int64_t> id,
                          const std::vector<std::pair<int, int>>& words, const char* name)
{
  for (const auto& [word, value] : words) id[size_t(word)] = value;
  TempDir dir;
  GridLib lib = GridOpen(dir.Write("q.op2", KindImage(block, id, false, 0)));
  EXPECT_EQ(vdm_NASLibError(lib.get()), 0);
  auto ds = kittest::Op2DatasetIndex(lib.get());
  std::string all;
  for (const auto& [n, i] : ds) all += n + " ";
  if (!ds.count(name))
    ADD_FAILURE() << name << " not among " << all;
  else
    EXPECT_EQ(kittest::Op2ReadDataset(lib.get(), ds[name])[0], 102.0f);
  return all;
}

// The qualifiers and components a record's own words add to the name:
// the harmonic of a cyclic analysis, the bolt preload sequence, and the
// maximum or root mean square of an envelope table.
TEST(NASLibGrid, RecordWordsQualifyTheNames)
{
  struct Case {
    const char* block;
    std::vector<std::pair<int, int>> words;
    const char* name;
  };
  const Case cases[] = {
      {"OUGV1   ", {{22, 2}, {25, 3}, {26, 1}}, "D.[COS,Harmonic=3].N:1:1"},
      {"OUGV1   ", {{22, 3}, {25, 0}, {26, 2}}, "D.[ASYM,Harmonic=0].N:1:1"},
      {"OUGV1   ", {{27, 4}}, "D.[BoltSequence=4].N:1:1"},
      {"OUGV1MX ", {{3, 1}}, "D.[MAXIMUM].N:1:1"},
      {"OUGV1MX ", {{3, 2}}, "D.[RMS].N:2:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridWordNames(c.block, GridIdent(4, 1, 1, 1, 0, 0.0, 1, 16), c.words, c.name);
  }
}

// The rotor speed the complex modes of each speed and the frequency
// responses of a spinning rotor carry: the unit (or "SYNC") at word 24, the
// speed a real at word 23; the constraint forces' at words 12 and 11. The
// same words of other tables, or holding integers, zeros or no text, name
// no rotor.
TEST(NASLibGrid, RotorSpeedOnlyWhereTheRecordGivesOne)
{
  struct Case {
    const char* what;
    const char* block;
    int approach;
    std::vector<std::pair<int, int>> words;
    const char* name;
  };
  const int rpm = GridChars("RPM ");
  const Case cases[] = {
      {"complex modes at a speed",
       "BOUGV1  ",
       9,
       {{23, GridRealBits(1500.0f)}, {24, rpm}},
       "D.[RotorSpeed=1.500000e+03,RPM].N:1:1"},
      {"the first speed, zero",
       "BOUGV1  ",
       9,
       {{23, 0}, {24, rpm}},
       "D.[RotorSpeed=0.000000e+00,RPM].N:1:1"},
      {"synchronous modes", "BOUGV1  ", 9, {{24, GridChars("SYNC")}}, "D.[Synchronous].N:1:1"},
      {"frequency response at a speed",
       "OUGV1   ",
       5,
       {{23, GridRealBits(3000.0f)}, {24, GridChars("HZ  ")}},
       "D.[RotorSpeed=3.000000e+03,HZ].N:1:1"},
      {"constraint forces, words 11 and 12",
       "OQG1    ",
       9,
       {{11, GridRealBits(250.0f)}, {12, rpm}},
       "D.[RotorSpeed=2.500000e+02,RPM].N:1:1"},
      // An integer before a word of -1 (a ply table's words), of 1, of 3.
      {"integer words", "OUGV1   ", 9, {{23, 1}, {24, -1}}, "D.N:1:1"},
      {"a word of 1 after zero", "OUGV1   ", 5, {{23, 0}, {24, 1}}, "D.N:1:1"},
      {"a word of 3", "OUGV1   ", 5, {{24, 3}}, "D.N:1:1"},
      {"zero words", "OUGV1   ", 9, {}, "D.N:1:1"},
      {"blank text", "OUGV1   ", 9, {{24, GridChars("    ")}}, "D.N:1:1"},
      {"text with an unprintable character",
       "OUGV1   ",
       9,
       {{23, GridRealBits(1500.0f)}, {24, GridChars("RP\x01M")}},
       "D.N:1:1"},
      {"text holding a comma",
       "OUGV1   ",
       9,
       {{23, GridRealBits(1500.0f)}, {24, GridChars("R,PM")}},
       "D.N:1:1"},
      // The bits of an integer read as a real are no speed.
      {"a denormal speed", "OUGV1   ", 9, {{23, 7}, {24, rpm}}, "D.N:1:1"},
      {"statics name no rotor", "OUGV1   ", 1, {{23, GridRealBits(1500.0f)}, {24, rpm}}, "D.N:1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string all =
        GridWordNames(c.block,
                      c.approach == 1 ? GridIdent(4, 1, 1, 1, 0, 0.0, 1, 16)
                                      : GridIdent(4, c.approach, 1001, 1, 1, 10.0, 2, 16),
                      c.words, c.name);
    // A record of no rotor qualifies none of the names.
    if (!std::strchr(c.name, '[')) {
      EXPECT_EQ(all.find("RotorSpeed"), std::string::npos) << all;
      EXPECT_EQ(all.find("Synchronous"), std::string::npos) << all;
    }
  }
}

// A random response part: frequency steps (approach 5), the table code,
// the point's grid and the item code (component + 2), three steps whose
// value is 1000 g + 10 step + item.
void RandomPart(std::vector<std::vector<int64_t>>* records, int ws, int table, int grid, int item)
{
  std::vector<int64_t> id = GridIdent(ws, 5, table, 0, 0, 0.0, 1, 2);
  id[4] = 10 * grid + 1;
  id[5] = item;
  records->push_back(id);
  Op2Words e{{}, ws};
  for (int s = 1; s <= 3; ++s) e.F(10.0 * s).F(1000 * grid + 10 * s + item);
  records->push_back(e.w);
}

// Four grids and a tetrahedron, then a PSDF block: displacement parts of
// grid 2 (z, then x), grid 99 and grid 4 (z), an applied load of grid 1 (y)
// and an element part.
Op2Image RandomFixture(int ws)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);
  std::vector<std::vector<int64_t>> parts;
  RandomPart(&parts, ws, 1, 2, 5);
  RandomPart(&parts, ws, 1, 2, 3);
  RandomPart(&parts, ws, 1, 99, 3);
  RandomPart(&parts, ws, 1, 4, 5);
  RandomPart(&parts, ws, 2, 1, 4);
  RandomPart(&parts, ws, 4, 10, 3);
  img.Block("PSDF    ", parts);
  img.EndOfData();
  return img;
}

// Consecutive node parts of one kind make one history with its component
// map; a part of grid 99 (not in the model) is passed over, an element
// part (table code 4) without element histories in the file declares
// nothing.
TEST(NASLibGrid, RandomResponsePartsGroupIntoHistories)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("psd.op2", RandomFixture(ws).Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("HIST.D.[PSD].N:1"));
    ASSERT_TRUE(ds.count("HIST.XF.[PSD].N:1"));
    int hist = 0;
    for (const auto& [name, i] : ds)
      hist += name.rfind("HIST.", 0) == 0 && name.find("PSD") != name.npos;
    EXPECT_EQ(hist, 2);
    const int d = ds["HIST.D.[PSD].N:1"];
    const std::string index = GridAttText(lib.get(), d, "Link.Index");
    const std::string comp = GridAttText(lib.get(), d, "Link.Component");
    const std::string freqs = GridAttText(lib.get(), d, "Link.Frequency");
    ASSERT_TRUE(ds.count(index)) << index;
    ASSERT_TRUE(ds.count(comp)) << comp;
    ASSERT_TRUE(ds.count(freqs)) << freqs;
    std::vector<float> raw = kittest::Op2ReadDataset(lib.get(), ds[index]);
    std::vector<int> nodes(raw.size());
    std::memcpy(nodes.data(), raw.data(), raw.size() * sizeof(int));
    const int n2 = GridIndex(lib.get(), 2), n4 = GridIndex(lib.get(), 4);
    EXPECT_EQ(nodes, (std::vector<int>{n2, n4}));
    raw = kittest::Op2ReadDataset(lib.get(), ds[comp]);
    std::vector<int> map(raw.size());
    std::memcpy(map.data(), raw.data(), raw.size() * sizeof(int));
    EXPECT_EQ(map, (std::vector<int>{n2, 0, n2, 0, 0, 0, 0, 0, n4, 0, 0, 0}));
    EXPECT_EQ(kittest::Op2ReadDataset(lib.get(), ds[freqs]), (std::vector<float>{10, 20, 30}));
    // Node by node, step by step, six components a step.
    const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), d);
    ASSERT_EQ(v.size(), 36u);
    for (int s = 1; s <= 3; ++s) {
      const size_t a = size_t(s - 1) * 6, b = 18 + size_t(s - 1) * 6;
      EXPECT_EQ(v[a + 0], float(2000 + 10 * s + 3));
      EXPECT_EQ(v[a + 1], 0.0f);
      EXPECT_EQ(v[a + 2], float(2000 + 10 * s + 5));
      EXPECT_EQ(v[b + 2], float(4000 + 10 * s + 5));
      EXPECT_EQ(v[b + 0], 0.0f);
    }
    const std::vector<float> xf = kittest::Op2ReadDataset(lib.get(), ds["HIST.XF.[PSD].N:1"]);
    ASSERT_EQ(xf.size(), 18u);
    EXPECT_EQ(xf[6 + 1], float(1000 + 20 + 4));
  }
}

// A design optimisation repeats its tables per design cycle: the repeated
// names are numbered 2, 3, ... in turn; in other solutions the library's
// own unique numbering stays.
TEST(NASLibGrid, DesignCyclesNumberRepeatedNames)
{
  for (int sol : {200, 101}) {
    SCOPED_TRACE(sol);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    std::vector<int64_t> sub(300, 0);
    sub[0] = 1, sub[165] = 300, sub[243] = sol;
    img.Block("CASECC  ", {sub});
    kittest::Op2OneTetrahedron(img, 4);
    std::vector<std::vector<int64_t>> records;
    for (int cycle = 0; cycle < 3; ++cycle) {
      records.push_back(GridIdent(4, 1, 1, 1, 0, 0.0, 1, 8));
      records.push_back(GridEntries(4, false, 1 + cycle));
    }
    img.Block("OUGV1   ", records);
    // The element tables of each cycle, one block a cycle, follow the same
    // numbering.
    for (int cycle = 0; cycle < 3; ++cycle) {
      std::vector<int64_t> ident = GridIdent(4, 1, 18, 1, 0, 0.0, 1, 4);
      ident[2] = 39;
      img.Block("ONRGY1  ", {ident, Op2Words{{}, 4}.I(101).F(1.5 + cycle).F(100).F(0.25).w});
    }
    img.EndOfData();
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("d.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("D.N:1:1"));
    std::string energy;
    for (const auto& [name, i] : ds)
      if (name.find(".E:1:1") != std::string::npos &&
          name.find(':', name.find(".E:1:1") + 6) == std::string::npos)
        energy = name;
    ASSERT_FALSE(energy.empty());
    EXPECT_EQ(ds.count(energy + ":2") + ds.count(energy + ":3"), sol == 200 ? 2u : 0u) << energy;
    if (sol == 200) {
      ASSERT_TRUE(ds.count("D.N:1:1:2"));
      ASSERT_TRUE(ds.count("D.N:1:1:3"));
      // The third cycle's entries start at grid 3.
      const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds["D.N:1:1:3"]);
      ASSERT_EQ(v.size(), 24u);
      EXPECT_EQ(v[12], 31.0f);
      EXPECT_EQ(v[0], 0.0f);
    } else {
      EXPECT_FALSE(ds.count("D.N:1:1:2"));
      int repeats = 0;
      for (const auto& [name, i] : ds) repeats += name.rfind("D.N:1:1:", 0) == 0;
      EXPECT_EQ(repeats, 2);
    }
  }
}

// A grid with an output system makes the vector results of every grid
// name the node systems, so the data model can turn them into basic axes;
// one-value results and models without output systems name none.
TEST(NASLibGrid, OutputSystemsLinkTheNodeSystems)
{
  for (int cd : {0, 5}) {
    SCOPED_TRACE(cd);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    Op2Words grids{{4501, 45, 1}, 4};
    for (int k = 1; k <= 4; ++k)
      grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(k == 2 ? cd : 0).I(0).I(0);
    img.Block("GEOM1   ", {grids.w});
    Op2Words tet{{5508, 55, 217}, 4};
    tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
    img.Block("GEOM2   ", {tet.w});
    img.Block("OUGV1   ", {GridIdent(4, 1, 1, 5, 0, 0.0, 1, 8), GridEntries(4, false)});
    img.Block("TOUGV1  ", {GridIdent(4, 1, 1, 7, 0, 0.0, 1, 8, 0, 1), GridEntries(4, false)});
    img.EndOfData();
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("cd.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("D.N:5:1"));
    ASSERT_TRUE(ds.count("TEMP.N:7:1"));
    EXPECT_EQ(GridAttText(lib.get(), ds["D.N:5:1"], "Link.Cid"), cd ? "DOF.CID.N" : "");
    EXPECT_EQ(GridAttText(lib.get(), ds["TEMP.N:7:1"], "Link.Cid"), "");
    if (cd) {
      ASSERT_TRUE(ds.count("DOF.CID.N"));
      const std::vector<float> sys = kittest::Op2ReadDataset(lib.get(), ds["DOF.CID.N"]);
      ASSERT_EQ(sys.size(), 4u);
      int ids[4];
      std::memcpy(ids, sys.data(), sizeof ids);
      EXPECT_EQ(ids[GridIndex(lib.get(), 2) - 1], 5);
      EXPECT_EQ(ids[GridIndex(lib.get(), 1) - 1], 0);
    }
  }
}

// A sort-2 record of one grid: steps at times (or frequencies) 0.1 s,
// grid g's value k at step s is 100 g + 10 s + k, and in complex tables
// the negated values as the other parts.
std::vector<int64_t> HistEntries(int ws, int grid, int steps, bool complex, int pointtype = 1)
{
  Op2Words e{{}, ws};
  for (int s = 1; s <= steps; ++s) {
    e.F(0.1 * s).I(pointtype);
    for (int k = 1; k <= 6; ++k) e.F(100 * grid + 10 * s + k);
    if (complex)
      for (int k = 1; k <= 6; ++k) e.F(-(100 * grid + 10 * s + k));
  }
  return e.w;
}

// A sort-2 identification record: word 4 holds the grid id times 10 plus
// the device code.
std::vector<int64_t> HistIdent(int ws, int approach, int tablecode, int subcase, int grid,
                               int format, int nwords)
{
  std::vector<int64_t> id = GridIdent(ws, approach, tablecode, subcase, 0, 0.0, format, nwords);
  id[4] = 10 * grid + 1;
  return id;
}

// Four grids and a tetrahedron, then sort-2 tables: transient
// displacements of grids 2, 99 (not in the model) and 4 over three times
// in subcase 3, then grid 1 over two times (a new history), and complex
// constraint forces of grid 3 over two frequencies in subcase 8, and
// sort-2 applied loads of grid 1 in a table of a sort-1 name.
Op2Image HistFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);
  img.Block("OUGV2   ", {HistIdent(ws, 6, 2001, 3, 2, 1, 8), HistEntries(ws, 2, 3, false),
                         HistIdent(ws, 6, 2001, 3, 99, 1, 8), HistEntries(ws, 99, 3, false),
                         HistIdent(ws, 6, 2001, 3, 4, 1, 8), HistEntries(ws, 4, 3, false),
                         HistIdent(ws, 6, 2001, 3, 1, 1, 8), HistEntries(ws, 1, 2, false)});
  img.Block("OQG2    ", {HistIdent(ws, 5, 3003, 8, 3, 2, 14), HistEntries(ws, 3, 2, true)});
  // Sort-2 records under a sort-1 name: the applied loads of grid 1.
  img.Block("OPG1    ", {HistIdent(ws, 6, 2002, 9, 1, 1, 8), HistEntries(ws, 1, 2, false)});
  // Acoustic velocities of grids 3 and 4 over two times: the step value,
  // then three values without a point type.
  std::vector<std::vector<int64_t>> acoustic;
  for (int g : {3, 4}) {
    acoustic.push_back(HistIdent(ws, 6, 2053, 11, g, 1, 4));
    Op2Words e{{}, ws};
    for (int st = 1; st <= 2; ++st) {
      e.F(0.1 * st);
      for (int k = 1; k <= 3; ++k) e.F(100 * g + 10 * st + k);
    }
    acoustic.push_back(e.w);
  }
  img.Block("OACVELO2", acoustic);
  img.EndOfData();
  return img;
}

// Sort-2 tables become histories over their grids with their node index
// table, step list and time or frequency list; a record with another
// step count starts a new history; complex tables give two parts.
TEST(NASLibGrid, HistoriesOfSortTwoTables)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      GridLib owner = GridOpen(dir.Write("h.op2", HistFixture(ws, swap).Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      int hist = 0;
      for (const auto& [name, i] : ds) hist += name.rfind("HIST.D.", 0) == 0;
      EXPECT_EQ(hist, 2);
      ASSERT_TRUE(ds.count("HIST.D.N:3"));
      const int d = ds["HIST.D.N:3"];
      const std::string index = GridAttText(lib, d, "Link.Index");
      const std::string steps = GridAttText(lib, d, "Link.Step");
      const std::string times = GridAttText(lib, d, "Link.Time");
      ASSERT_TRUE(ds.count(index)) << index;
      ASSERT_TRUE(ds.count(steps)) << steps;
      ASSERT_TRUE(ds.count(times)) << times;
      std::vector<float> raw = kittest::Op2ReadDataset(lib, ds[index]);
      std::vector<int> nodes(raw.size());
      std::memcpy(nodes.data(), raw.data(), raw.size() * sizeof(int));
      EXPECT_EQ(nodes, (std::vector<int>{GridIndex(lib, 2), GridIndex(lib, 4)}));
      raw = kittest::Op2ReadDataset(lib, ds[steps]);
      std::vector<int> stepids(raw.size());
      std::memcpy(stepids.data(), raw.data(), raw.size() * sizeof(int));
      EXPECT_EQ(stepids, (std::vector<int>{1, 2, 3}));
      const std::vector<float> t = kittest::Op2ReadDataset(lib, ds[times]);
      ASSERT_EQ(t.size(), 3u);
      EXPECT_FLOAT_EQ(t[2], 0.3f);
      // Grid by grid, step by step, six values a step.
      const std::vector<float> v = kittest::Op2ReadDataset(lib, d);
      ASSERT_EQ(v.size(), 36u);
      const int ids[2] = {2, 4};
      for (int g = 0; g < 2; ++g)
        for (int s = 1; s <= 3; ++s)
          for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(v[size_t((g * 3 + s - 1) * 6 + k - 1)], float(100 * ids[g] + 10 * s + k));
      // The complex constraint forces: real and imaginary parts.
      ASSERT_TRUE(ds.count("HIST.R.N:8"));
      ASSERT_TRUE(ds.count("HIST.R.I.N:8"));
      EXPECT_FALSE(GridAttText(lib, ds["HIST.R.N:8"], "Link.Frequency").empty());
      const std::vector<float> re = kittest::Op2ReadDataset(lib, ds["HIST.R.N:8"]);
      const std::vector<float> im = kittest::Op2ReadDataset(lib, ds["HIST.R.I.N:8"]);
      ASSERT_EQ(re.size(), 12u);
      ASSERT_EQ(im.size(), 12u);
      EXPECT_EQ(re[7], 322.0f);
      EXPECT_EQ(im[7], -322.0f);
      ASSERT_TRUE(ds.count("HIST.XF.N:9"));
      const std::vector<float> xf = kittest::Op2ReadDataset(lib, ds["HIST.XF.N:9"]);
      ASSERT_EQ(xf.size(), 12u);
      EXPECT_EQ(xf[11], 126.0f);
      ASSERT_TRUE(ds.count("HIST.V.[ACOUSTIC].N:11"));
      const std::vector<float> av = kittest::Op2ReadDataset(lib, ds["HIST.V.[ACOUSTIC].N:11"]);
      EXPECT_EQ(av,
                (std::vector<float>{311, 312, 313, 321, 322, 323, 411, 412, 413, 421, 422, 423}));
    }
  }
}

// Grids 1-8: with structure set a structural tetrahedron on grids 1-4,
// with fluid set an acoustic pressure tetrahedron on grids 5-8.
void AcousticModel(Op2Image& img, int ws, bool structure, bool fluid)
{
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 8; ++k) grids.I(k).I(0).F(k % 2).F(k % 3).F(k > 4).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  std::vector<std::vector<int64_t>> elements;
  if (structure) {
    Op2Words tet{{5508, 55, 217}, ws};
    tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
    elements.push_back(tet.w);
  }
  if (fluid) {
    Op2Words tet{{9901, 99, 9993}, ws};
    tet.I(20).I(2).I(5).I(6).I(7).I(8).I(0).I(0).I(0).I(0).I(0).I(0);
    elements.push_back(tet.w);
  }
  img.Block("GEOM2   ", elements);
}

// The acoustic model, then a static displacement table of subcase 1 and a
// velocity table of subcase 2 over grids 1-8, whose entries give grids 1-4
// as structural grids (point type 1) and 5-8 as acoustic points (point
// type 2), node n's values 10 n + k; and constraint forces of grids 2 and 6.
Op2Image AcousticFixture(int ws, bool structure, bool fluid)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  AcousticModel(img, ws, structure, fluid);
  const auto entries = [&](std::initializer_list<int> nodes) {
    Op2Words e{{}, ws};
    for (int n : nodes) {
      e.I(10 * n + 1).I(n > 4 ? 2 : 1);
      for (int k = 1; k <= 6; ++k) e.F(10 * n + k);
    }
    return e.w;
  };
  img.Block("OUGV1   ", {GridIdent(ws, 1, 1, 1, 0, 0.0, 1, 8), entries({1, 2, 3, 4, 5, 6, 7, 8})});
  img.Block("OVG1    ", {GridIdent(ws, 1, 10, 2, 0, 0.0, 1, 8), entries({5, 1, 6, 2, 7, 3, 8, 4})});
  img.Block("OQG1    ", {GridIdent(ws, 1, 3, 1, 0, 0.0, 1, 8), entries({2, 6})});
  img.EndOfData();
  return img;
}

// A model with acoustic pressure elements: the displacements and velocities
// of its grid tables are read over the structural grids and, from a second
// pass over the same tables, the pressures and their rates over the
// acoustic points; a model of acoustic elements alone gets the pressures
// only, of every point; one without them every grid in one dataset as
// before. Other tables keep the structural grids.
TEST(NASLibGrid, AcousticPointsGetTheirPressures)
{
  const struct {
    bool structure, fluid;
    std::vector<int> dnodes, vnodes, pnodes, prnodes, rnodes;
  } rows[] = {
      {true, true, {1, 2, 3, 4}, {1, 2, 3, 4}, {5, 6, 7, 8}, {5, 6, 7, 8}, {2}},
      {false, true, {}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {2}},
      {true, false, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, {2, 6}},
  };
  for (int ws : {4, 8})
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << ws << (row.structure ? " structure" : "") << (row.fluid ? " fluid" : ""));
      TempDir dir;
      GridLib owner =
          GridOpen(dir.Write("a.op2", AcousticFixture(ws, row.structure, row.fluid).Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      // The values of a dataset by grid id: its id set when it has one, else
      // every node of the model.
      const auto byid = [&](const std::string& name, int per) {
        std::map<int, std::vector<float>> out;
        if (!ds.count(name)) return out;
        const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[name]);
        const std::string set = GridAttText(lib, ds[name], "Link.Index");
        std::vector<int> nodes;
        if (!set.empty()) {
          const std::vector<float> raw = kittest::Op2ReadDataset(lib, ds[set]);
          nodes.resize(raw.size());
          std::memcpy(nodes.data(), raw.data(), raw.size() * sizeof(int));
        } else {
          for (int k = 1; k <= int(v.size()) / per; ++k) nodes.push_back(k);
        }
        for (size_t k = 0; k < nodes.size() && (k + 1) * size_t(per) <= v.size(); ++k) {
          int id = 0;
          vis_IdTranGetId(lib->nodeidtran, nodes[k], &id);
          out[id].assign(v.begin() + long(k) * per, v.begin() + long(k + 1) * per);
        }
        return out;
      };
      // A dataset over an id set lists exactly the grids given; one over
      // every node holds their values at theirs.
      const auto expect = [&](const std::string& name, const std::vector<int>& nodes, int per) {
        EXPECT_EQ(ds.count(name), nodes.empty() ? 0u : 1u) << name;
        if (!ds.count(name)) return;
        const auto got = byid(name, per);
        const bool whole = GridAttText(lib, ds[name], "Link.Index").empty();
        std::vector<int> ids;
        for (const auto& [id, values] : got)
          if (!whole || std::find(nodes.begin(), nodes.end(), id) != nodes.end()) {
            ids.push_back(id);
            for (int k = 0; k < per; ++k)
              EXPECT_EQ(values[size_t(k)], float(10 * id + k + 1)) << name << " " << id;
          }
        EXPECT_EQ(ids, nodes) << name;
      };
      expect("D.N:1:1", row.dnodes, 6);
      expect("V.N:2:1", row.vnodes, 6);
      expect("PRES.N:1:1", row.pnodes, 1);
      expect("PRES_DOT.N:2:1", row.prnodes, 1);
      expect("R.N:1:1", row.rnodes, 6);
    }
}

// The acoustic model, then sort-2 tables over three times: displacements
// of subcase 1 of grids 1-8 and velocities of subcase 2 of grids 5, 1, 6,
// 2, 7, 3, 8, 4 (grids 1-4 structural, point type 1; 5-8 acoustic points,
// point type 2), and pressures of grids 5 and 1 in subcase 3 from a table
// with the fluid flag. Grid g's value k at step s is 100 g + 10 s + k.
Op2Image HistAcousticFixture(int ws, bool structure, bool fluid)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  AcousticModel(img, ws, structure, fluid);
  std::vector<std::vector<int64_t>> records;
  const auto add = [&](int tablecode, int subcase, std::initializer_list<int> grids, bool flag) {
    for (int g : grids) {
      std::vector<int64_t> id = HistIdent(ws, 6, tablecode, subcase, g, 1, 8);
      if (flag) id[13] = 1;
      records.push_back(id);
      records.push_back(HistEntries(ws, g, 3, false, g > 4 ? 2 : 1));
    }
  };
  add(2001, 1, {1, 2, 3, 4, 5, 6, 7, 8}, false);
  add(2010, 2, {5, 1, 6, 2, 7, 3, 8, 4}, false);
  add(2001, 3, {5, 1}, true);
  img.Block("OUGV2   ", records);
  img.EndOfData();
  return img;
}

// A history by grid id: the values of each of its grids, steps one after
// the other; empty when the dataset or its index is missing.
std::map<int, std::vector<float>> HistById(vdm_NASLib* lib, const std::string& name)
{
  std::map<int, std::vector<float>> out;
  auto ds = kittest::Op2DatasetIndex(lib);
  if (!ds.count(name)) return out;
  const std::string set = GridAttText(lib, ds[name], "Link.Index");
  if (!ds.count(set)) return out;
  const std::vector<float> raw = kittest::Op2ReadDataset(lib, ds[set]);
  std::vector<int> nodes(raw.size());
  std::memcpy(nodes.data(), raw.data(), raw.size() * sizeof(int));
  const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[name]);
  const size_t block = v.size() / (nodes.empty() ? 1 : nodes.size());
  // The grids of the library in use: a superelement's own.
  const vdm_NASLib* cur =
      lib->frame.current ? static_cast<const vdm_NASLib*>(lib->frame.current->self) : lib;
  for (size_t k = 0; k < nodes.size(); ++k) {
    int id = 0;
    vis_IdTranGetId(cur->nodeidtran, nodes[k], &id);
    out[id].assign(v.begin() + long(k * block), v.begin() + long((k + 1) * block));
  }
  return out;
}

// Sort-2 tables in a model with acoustic elements: the displacement and
// velocity histories keep the structural grids, and a second pass over the
// block gives the acoustic points' pressure histories, one value a step; a
// model of acoustic elements alone gets the pressures of every point, one
// without them every grid in the structural history. A table with the
// fluid flag is a pressure history in the first pass only.
TEST(NASLibGrid, AcousticHistoriesSplitByPointType)
{
  const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    bool structure, fluid;
    std::vector<int> dnodes, pnodes, flagged;
  } rows[] = {
      {true, true, {1, 2, 3, 4}, {5, 6, 7, 8}, {5}},
      {false, true, {}, all, {1, 5}},
      {true, false, all, {}, {1, 5}},
  };
  for (int ws : {4, 8})
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message()
                   << ws << (row.structure ? " structure" : "") << (row.fluid ? " fluid" : ""));
      TempDir dir;
      GridLib owner =
          GridOpen(dir.Write("a.op2", HistAcousticFixture(ws, row.structure, row.fluid).Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      // Every history holds exactly its grids, each with its own values
      // step by step.
      const auto expect = [&](const std::string& name, const std::vector<int>& grids, int per) {
        const auto got = HistById(lib, name);
        std::vector<int> ids;
        for (const auto& [id, values] : got) {
          ids.push_back(id);
          ASSERT_EQ(values.size(), size_t(3 * per)) << name << " " << id;
          for (int st = 1; st <= 3; ++st)
            for (int k = 1; k <= per; ++k)
              EXPECT_EQ(values[size_t((st - 1) * per + k - 1)], float(100 * id + 10 * st + k))
                  << name << " " << id;
        }
        std::vector<int> sorted = grids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(ids, sorted) << name;
      };
      expect("HIST.D.N:1", row.dnodes, 6);
      expect("HIST.V.N:2", row.dnodes, 6);
      expect("HIST.PRES.N:1", row.pnodes, 1);
      expect("HIST.PRES_DOT.N:2", row.pnodes, 1);
      expect("HIST.PRES.N:3", row.flagged, 1);
      // Histories place no selected columns: the whole history comes back
      // and the positions tell that no selection was made.
      auto ds = kittest::Op2DatasetIndex(lib);
      const std::string some = row.structure ? "HIST.D.N:1" : "HIST.PRES.N:1";
      ASSERT_TRUE(ds.count(some));
      const std::vector<float> whole = kittest::Op2ReadDataset(lib, ds[some]);
      std::vector<float> part(whole.size() + 4, -7.0f);
      const int cols[1] = {1};
      int64_t offs[2] = {5, 5};
      vdm_NASLibReadDatasetCols(lib, ds[some], 1, cols, part.data(), offs);
      EXPECT_EQ(offs[0], -2);
      EXPECT_TRUE(std::equal(whole.begin(), whole.end(), part.begin()));
    }
}

// Sort-2 eigenvectors of grids 2 and 4 over two modes: in subcase 4 each
// entry leads with the mode's eigenvalue, in subcase 5 with the mode number
// (modes 3 and 7), in subcase 6 complex modes with their eigenvalue's real
// part. Grid g's value k of step s is 100 g + 10 s + k.
Op2Image ModeHistFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);
  std::vector<std::vector<int64_t>> records;
  for (int subcase : {4, 5, 6})
    for (int g : {2, 4}) {
      const int approach = subcase == 6 ? 9 : 2;
      records.push_back(
          HistIdent(ws, approach, 2001, subcase, g, subcase == 6 ? 2 : 1, subcase == 6 ? 14 : 8));
      Op2Words e{{}, ws};
      for (int st = 1; st <= 2; ++st) {
        if (subcase == 5)
          e.I(st == 1 ? 3 : 7);
        else
          e.F(st == 1 ? 39.5 : 158.0);
        e.I(1);
        for (int k = 1; k <= (subcase == 6 ? 12 : 6); ++k) e.F(100 * g + 10 * st + k);
      }
      records.push_back(e.w);
    }
  img.Block("OUGV2   ", records);
  img.EndOfData();
  return img;
}

// Histories of modes: entries that lead with eigenvalues give an eigenvalue
// list, entries that lead with mode numbers number the steps by them.
TEST(NASLibGrid, ModeHistoriesListEigenvaluesOrNumberTheModes)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    GridLib owner = GridOpen(dir.Write("m.op2", ModeHistFixture(ws, ws == 8).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("HIST.D.N:4"));
    ASSERT_TRUE(ds.count("HIST.D.N:5"));
    ASSERT_TRUE(ds.count("HIST.D.N:6"));
    const auto ints = [&](const std::string& name) {
      const std::vector<float> raw = kittest::Op2ReadDataset(lib, ds[name]);
      std::vector<int> out(raw.size());
      std::memcpy(out.data(), raw.data(), raw.size() * sizeof(int));
      return out;
    };
    const std::string eigen = GridAttText(lib, ds["HIST.D.N:4"], "Link.Eigenvalue");
    ASSERT_TRUE(ds.count(eigen)) << eigen;
    EXPECT_EQ(eigen.rfind("HIST.EIGENVALUE.T", 0), 0u);
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[eigen]), (std::vector<float>{39.5f, 158.0f}));
    EXPECT_EQ(ints(GridAttText(lib, ds["HIST.D.N:4"], "Link.Step")), (std::vector<int>{1, 2}));
    EXPECT_EQ(GridAttText(lib, ds["HIST.D.N:5"], "Link.Eigenvalue"), "");
    EXPECT_EQ(ints(GridAttText(lib, ds["HIST.D.N:5"], "Link.Step")), (std::vector<int>{3, 7}));
    EXPECT_EQ(GridAttText(lib, ds["HIST.D.N:6"], "Link.Eigenvalue"), "");
    EXPECT_EQ(ints(GridAttText(lib, ds["HIST.D.N:6"], "Link.Step")), (std::vector<int>{1, 2}));
    for (const char* name : {"HIST.D.N:4", "HIST.D.N:5"}) {
      const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[name]);
      ASSERT_EQ(v.size(), 24u) << name;
      EXPECT_EQ(v[0], 211.0f) << name;
      EXPECT_EQ(v[23], 426.0f) << name;
    }
  }
}

// Every prefix of the result fixture opens or fails cleanly, and every
// dataset it declared reads back within its record length.
// A frequency response asked for displacements, velocities and accelerations: each
// subcase's table gives, frequency by frequency, a displacement part (table code 1001),
// a velocity part (1010) and an acceleration part (1011), complex in real and imaginary
// parts. Grid n's component k of subcase s, frequency f and quantity q holds
// 10000 s + 1000 f + 100 q + 10 n + k (the imaginary part its negative).
Op2Image MotionsByFrequencyFixture(int ws)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, ws);
  const double frequencies[3] = {0.0, 2.5, 10.0};
  std::vector<std::vector<int64_t>> records;
  for (int subcase : {1, 2})
    for (int f = 1; f <= 3; ++f)
      for (int q = 1; q <= 3; ++q) {
        const int tables[3] = {1001, 1010, 1011};
        std::vector<int64_t> ident = GridIdent(ws, 5, tables[q - 1], subcase, 0, 0.0, 2, 14);
        ident[4] = Op2Words{{}, ws}.F(frequencies[f - 1]).w[0];
        records.push_back(ident);
        Op2Words e{{}, ws};
        for (int n = 1; n <= 4; ++n) {
          e.I(10 * n + 1).I(1);
          const double base = 10000 * subcase + 1000 * f + 100 * q + 10 * n;
          for (int k = 1; k <= 6; ++k) e.F(base + k);
          for (int k = 1; k <= 6; ++k) e.F(-(base + k));
        }
        records.push_back(e.w);
      }
  img.Block("OUGV1   ", records);
  img.EndOfData();
  return img;
}

TEST(NASLibGrid, EachFrequencyKeepsItsDisplacementVelocityAndAcceleration)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("f.op2", MotionsByFrequencyFixture(ws).Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    const double frequencies[3] = {0.0, 2.5, 10.0};
    for (int subcase : {1, 2})
      for (int f = 1; f <= 3; ++f)
        for (int q = 1; q <= 3; ++q) {
          const std::string root = q == 1 ? "D" : q == 2 ? "V" : "A";
          const std::string step = std::to_string(subcase) + ":" + std::to_string(f);
          for (const std::string& part : {std::string("."), std::string(".I.")}) {
            const std::string name = root + part + "N:" + step;
            SCOPED_TRACE(name);
            ASSERT_TRUE(ds.count(name));
            EXPECT_EQ(GridAtt<float>(lib.get(), ds[name], "Frequency"), float(frequencies[f - 1]));
            const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds[name]);
            ASSERT_EQ(v.size(), 24u);
            const float sign = part == "." ? 1.0f : -1.0f;
            for (int n = 1; n <= 4; ++n)
              for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(v[size_t(6 * (GridIndex(lib.get(), n) - 1) + k - 1)],
                          sign * float(10000 * subcase + 1000 * f + 100 * q + 10 * n + k))
                    << "grid " << n << " component " << k;
          }
        }
    // No step beyond the file's three frequencies.
    EXPECT_FALSE(ds.count("D.N:1:4"));
    EXPECT_FALSE(ds.count("A.N:2:4"));
  }
}

TEST(NASLibGrid, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  if (const char* seeds = std::getenv("PX_OP2_GRID_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_grid4", std::ios::binary)
        << GridFixture(4, false, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_grid8_swapped_first", std::ios::binary)
        << GridFixture(8, true, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_hist4", std::ios::binary)
        << HistFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_random8", std::ios::binary)
        << RandomFixture(8).Bytes();
    std::ofstream(std::string(seeds) + "/seed_mode_hist4", std::ios::binary)
        << ModeHistFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_acoustic_points4", std::ios::binary)
        << AcousticFixture(4, true, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_motions_by_frequency4", std::ios::binary)
        << MotionsByFrequencyFixture(4).Bytes();
  }
  for (int ws : {4, 8}) {
    const Op2Image image = GridFixture(ws, ws == 8, ws == 8);
    const std::string& bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      const std::string path = dir.Write("t.op2", bytes.substr(0, len));
      ErrorRecorder rec;
      GridLib lib = GridOpen(path);
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get())) {
        if (name.find(".N:") == std::string::npos) continue;
        kittest::Op2ReadDataset(lib.get(), i);
      }
      vdm_NASLibError(lib.get());
    }
  }
  const Op2Image randomimage = RandomFixture(4);
  const std::string& random = randomimage.Bytes();
  for (size_t len : randomimage.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    GridLib lib = GridOpen(dir.Write("p.op2", random.substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.rfind("HIST.", 0) == 0 || name.rfind("COMP.", 0) == 0)
        kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
  const Op2Image histimage = HistFixture(4, true);
  const std::string& hist = histimage.Bytes();
  for (size_t len : histimage.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    GridLib lib = GridOpen(dir.Write("h.op2", hist.substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.rfind("HIST.", 0) == 0 || name.rfind("INDX.", 0) == 0)
        kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

}  // namespace

namespace {

// The result tables of the real files by the catalogue: four subcases of
// displacements and constraint forces over the 117 grid points of the
// tetrahedron model, one displacement subcase in the 977-grid model, and
// nine time steps of temperatures in the thermal one.
TEST(NASLibGridRealFiles, ResultDatasetsByTheCatalogue)
{
  struct Expect {
    const char* file;
    int nodes;
    std::vector<std::string> names;
  };
  const Expect expects[] = {
      {"9zk6b5uuo.op2",
       117,
       {"D.N:1:1", "D.N:2:1", "D.N:3:1", "D.N:4:1", "R.N:1:1", "R.N:2:1", "R.N:3:1", "R.N:4:1"}},
      {"hm14.op2", 977, {"D.N:1:1"}},
      {"static_elements.op2", 42, {"D.N:1:1", "R.N:1:1", "R.[MPC].N:1:1", "XF.N:1:1"}},
      {"time_thermal_elements.op2",
       9,
       {"TEMP.N:1:1", "TEMP.N:1:9", "H.N:1:9", "XF_HEAT_FLOW.N:1:9"}},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.file);
    const std::string path = GridRealDir() + "/nastran_op2/" + e.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
    GridLib lib = GridOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    int results = 0;
    for (const auto& [name, i] : ds)
      results += name.rfind("D.", 0) == 0 || name.rfind("R.", 0) == 0;
    if (std::string(e.file) == "9zk6b5uuo.op2") EXPECT_EQ(results, 8);
    for (const std::string& name : e.names) {
      ASSERT_TRUE(ds.count(name)) << name;
      const std::vector<float> v = kittest::Op2ReadDataset(lib.get(), ds[name]);
      const size_t per =
          name.rfind("D.", 0) == 0 || name.rfind("R.", 0) == 0 || name.rfind("XF.", 0) == 0 ? 6 : 1;
      EXPECT_EQ(v.size(), per * size_t(e.nodes)) << name;
    }
  }
}

// Solver-written files name their results as their tables give them: no
// rotor speed where none was run (a ply table's integer words 23 and 24, a
// force table's zero and -1), real random-response tables real only, a
// subcase given in magnitudes and phases named so with its values, and each
// value the file's.
TEST(NASLibGridRealFiles, ResultNamesAreTheTables)
{
  struct Value {
    const char* dataset;
    const char* complex;        // the Complex attribute, "" for none
    std::vector<float> values;  // the first ones; empty: not checked
  };
  struct Expect {
    const char* file;
    std::vector<Value> present;
    std::vector<const char*> absent;
  };
  const std::string suite = GridRealDir() + "/../suites/nastran/models/";
  const Expect expects[] = {
      // Modes of a ply model: element 32's first ply, mode 1.
      {"other/dmg401ns.op2",
       {{"S.[PLY].EL:3:1", "", {-17496.27f, 150362.56f, -84843.74f, -264.7061f, -14509.91f}},
        {"E.[PLY].EL:1:1", "", {}}},
       {}},
      // The RMS accelerations of grids 1 and 3 (OUGRMS1), the PSD of
      // grid 1's (OUGPSD2) at its first frequency, the zero crossings
      // (OUGNO1).
      {"cbush_psd_bug/pn_mwe_s-sol_111.op2",
       {{"A.[RMS].N:3:1",
         "",
         {1.5504467e-16f, 5.5682607f, 1.0318616e-13f, 0.0f, 3.6545116e-13f, 0.00129475f,
          6.870931e-13f, 6.545373f}},
        {"HIST.A.[PSD].N:3", "", {0.0f, 0.01f, 3.297859e-37f, 0.0f, 5.779194e-36f, 3.0908123e-12f}},
        {"A.[NOZ].N:3:1", "", {}},
        {"SFM.E:1:1", "", {}},
        {"SFM.[RMS].E:3:1", "", {}}},
       {"A.[RMS].I.N:3:1", "A.[CRM].N:3:1", "A.[NOZ].I.N:3:1"}},
      // Subcase 1 in real and imaginary parts, subcase 2 in magnitudes and
      // phases: a bar's end stress is its axial stress 1.19934 at 358.091
      // degrees plus its bending stress 1.38219 at 178.091.
      {"other/api3.op2",
       {{"S.EL:1:2", "Real", {}},
        {"S.I.EL:1:2", "Imaginary", {}},
        {"D.N:2:2", "Magnitude", {}},
        {"S.[AXIAL].E:2:2", "Magnitude", {1.19934f, 0.799561f}},
        {"S.[AXIAL].I.E:2:2", "Phase", {358.091f, 178.091f}},
        {"S.EL:2:2", "Magnitude", {2.92708f, 0, 0, 0, 0, 0, 0.182846f}},
        {"S.I.EL:2:2", "Phase", {-1.90897f, 0, 0, 0, 0, 0, 178.091f}},
        {"SFM.EL:2:2", "Magnitude", {}}},
       {}},
  };
  bool any = false;
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.file);
    const std::string path = suite + e.file;
    if (!std::filesystem::exists(path)) continue;
    any = true;
    GridLib lib = GridOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    for (const auto& [name, i] : ds) {
      EXPECT_EQ(name.find("RotorSpeed"), std::string::npos) << name;
      EXPECT_EQ(name.find("Synchronous"), std::string::npos) << name;
    }
    for (const Value& v : e.present) {
      SCOPED_TRACE(v.dataset);
      if (!ds.count(v.dataset)) {
        ADD_FAILURE() << "no such dataset";
        continue;
      }
      EXPECT_EQ(kittest::Op2AttText(lib.get(), ds[v.dataset], "Complex"), v.complex);
      const std::vector<float> got = kittest::Op2ReadDataset(lib.get(), ds[v.dataset]);
      ASSERT_GE(got.size(), v.values.size());
      for (size_t k = 0; k < v.values.size(); ++k)
        EXPECT_NEAR(got[k], v.values[k], 1e-5f * (1.0f + std::fabs(v.values[k]))) << k;
    }
    for (const char* name : e.absent) EXPECT_EQ(ds.count(name), 0u) << name;
  }
  const std::string real = GridRealDir() + "/nastran_op2/dbxdra2.op2";
  if (std::filesystem::exists(real)) {
    any = true;
    GridLib lib = GridOpen(real);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    EXPECT_TRUE(ds.count("S.E:1:1"));
    EXPECT_EQ(kittest::Op2AttText(lib.get(), ds["S.E:1:1"], "Complex"), "Real");
    for (const auto& [name, i] : ds) EXPECT_EQ(name.find("RotorSpeed"), std::string::npos) << name;
  }
  if (!any) GTEST_SKIP() << "suite files not present";
}

// The static file's constraints show in its values: grids 22 to 25 are
// held in all six freedoms, grids 5 to 13 in their rotations; displacements
// are zero there and constraint forces zero elsewhere, and the loaded grid
// 13 carries the deck's 10000 in z among its applied loads.
TEST(NASLibGridRealFiles, StaticValuesFollowTheDeck)
{
  const std::string path = GridRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  GridLib lib = GridOpen(path);
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  auto ds = kittest::Op2DatasetIndex(lib.get());
  const std::vector<float> d = kittest::Op2ReadDataset(lib.get(), ds["D.N:1:1"]);
  const std::vector<float> r = kittest::Op2ReadDataset(lib.get(), ds["R.N:1:1"]);
  const std::vector<float> f = kittest::Op2ReadDataset(lib.get(), ds["XF.N:1:1"]);
  ASSERT_FALSE(d.empty());
  float moved = 0, held = 0;
  for (int id = 1; id <= 40; ++id) {
    const int n = GridIndex(lib.get(), id);
    if (!n) continue;
    const size_t at = size_t(n - 1) * 6;
    const bool all = id >= 22 && id <= 25, rot = id >= 5 && id <= 13;
    for (int k = 0; k < 6; ++k) {
      const bool fixed = all || (rot && k >= 3);
      if (fixed) {
        EXPECT_EQ(d[at + size_t(k)], 0.0f) << id << " " << k;
        held = std::fmax(held, std::fabs(r[at + size_t(k)]));
      } else {
        EXPECT_EQ(r[at + size_t(k)], 0.0f) << id << " " << k;
        moved = std::fmax(moved, std::fabs(d[at + size_t(k)]));
      }
    }
  }
  EXPECT_GT(moved, 1e-4f);
  EXPECT_GT(held, 1.0f);
  const size_t g13 = size_t(GridIndex(lib.get(), 13) - 1) * 6;
  EXPECT_GE(f[g13 + 2], 10000.0f);
  // Equilibrium: the constraint forces balance the applied loads, force
  // component by force component.
  const std::vector<float> m = kittest::Op2ReadDataset(lib.get(), ds["R.[MPC].N:1:1"]);
  ASSERT_EQ(m.size(), r.size());
  for (int k = 0; k < 3; ++k) {
    double applied = 0, reacted = 0, mpc = 0, scale = 0;
    for (size_t at = size_t(k); at < r.size(); at += 6) {
      applied += f[at];
      reacted += r[at];
      mpc += m[at];
      scale = std::fmax(scale, std::fabs(f[at]));
    }
    EXPECT_GT(scale, 0.0) << k;
    EXPECT_NEAR(applied + reacted + mpc, 0.0, 1e-4 * scale) << k;
  }
}

// A node table over the one-tetrahedron model (grids 1 to 4) whose part also names grids
// 100 and 101, which the model lacks: after its own grids, in order (as real files list
// points the model does not draw), it opens without a word; 100 out of step between grids
// 2 and 3 is damage, named with the table, the state and the entry. Either way grids 1 to
// 4 have the file's values.
TEST(NASLibGrid, AnUnknownGridOutOfStepIsNamedAndOneInStepIsNot)
{
  const struct {
    const char* what;
    std::vector<int> grids;
    const char* said;  // the warning's entry and cause, after the IDENT record's byte
  } cases[] = {
      {"in step", {1, 2, 3, 4, 100, 101}, nullptr},
      {"out of step",
       {1, 2, 100, 3, 4, 101},
       " names grid 100, which the model does not hold: the entry is passed over (2 such "
       "entries)"},
  };
  TempDir dir;
  for (const int ws : {4, 8}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << ws << "-byte words");
      Op2Image img(ws, false);
      img.Label("NX2019.2", "2019   2   0");
      kittest::Op2OneTetrahedron(img, ws);
      kittest::Op2Words e{{}, ws};
      for (int n : c.grids) {
        e.I(10 * n + 1).I(1);
        for (int k = 1; k <= 6; ++k) e.F(10 * n + k);
      }
      img.Block("OUGV1   ", {GridIdent(ws, 1, 1, 5, 0, 0.0, 1, 8), e.w});
      img.EndOfData();
      ErrorRecorder rec;
      GridLib lib = GridOpen(dir.Write("g.op2", img.Bytes()));
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      if (!c.said) {
        EXPECT_EQ(rec.Count(), 0u) << rec.Last();
      } else {
        bool said = false;
        for (const kittest::Report& r : rec.All())
          said = said || (r.message.rfind("Table OUGV1: entry 3 of the part of subcase 5 whose "
                                          "IDENT record is at byte ",
                                          0) == 0 &&
                          r.message.find(c.said) != std::string::npos);
        EXPECT_TRUE(said) << rec.Last();
      }
      auto ds = kittest::Op2DatasetIndex(lib.get());
      ASSERT_TRUE(ds.count("D.N:5:1"));
      const std::vector<float> d = kittest::Op2ReadDataset(lib.get(), ds["D.N:5:1"]);
      for (int g = 1; g <= 4; ++g) {
        const int n = GridIndex(lib.get(), g);
        ASSERT_GT(n, 0);
        for (int k = 1; k <= 6; ++k)
          EXPECT_EQ(d[size_t(6 * (n - 1) + k - 1)], float(10 * g + k)) << g << " " << k;
      }
    }
  }
}

// Node-result entries (8 words an entry, the grid word 10 x id + 3) damaged in their grid
// word: a grid the model lacks, out of step with the grids around it, or a grid given
// twice in one part were taken without a word (a grid's values lost, or another grid's
// given in its place). A warning names the table, the state and the entry; the grid the
// table then does not give has no values, every other grid's are the file's. Grid 0 in
// the first entries is the words-per-entry check's, as before.
TEST(NASLibGridRealFiles, AnEntryNamingAGridTheModelLacksOrAGridTwiceIsNamed)
{
  const std::string real = GridRealDir() + "/nastran_op2/static_elements.op2";
  const std::string modal = GridRealDir() + "/../suites/nastran/models/elements/modes_elements.op2";
  const std::string thermal = GridRealDir() + "/nastran_op2/time_thermal_elements.op2";
  if (!std::filesystem::exists(real) || !std::filesystem::exists(modal) ||
      !std::filesystem::exists(thermal))
    GTEST_SKIP() << "real files not present";
  const struct {
    const std::string* path;
    const char* dataset;
    size_t at;  // the entry's grid word
    int was, word;
    const char* said;  // the warning; grid 0 of a displacement table names the old one
    int lost;          // the grid left without values (0: not looked at)
  } cases[] = {
      {&real, "D.N:1:1", 21420, 13, 2147483647,
       "Table OUGV1: entry 1 of the part of subcase 1 whose IDENT record is at byte 20740 names "
       "grid 214748364, which the model does not hold: the entry is passed over",
       1},
      {&real, "D.N:1:1", 21452, 23, 13,
       "Table OUGV1: entry 2 of the part of subcase 1 whose IDENT record is at byte 20740 gives "
       "grid 1 again: the later entry is passed over",
       2},
      {&real, "D.N:1:1", 22028, 203, 99993,
       "Table OUGV1: entry 20 of the part of subcase 1 whose IDENT record is at byte 20740 "
       "names grid 9999, which the model does not hold: the entry is passed over",
       20},
      // the part's last entry: its grid in step with the grids before it, the only one
      // the model lacks
      {&real, "D.N:1:1", 22732, 1023, 99993,
       "Table OUGV1: entry 42 of the part of subcase 1 whose IDENT record is at byte 20740 "
       "names grid 9999, which the model does not hold: the entry is passed over",
       102},
      {&real, "R.N:1:1", 16932, 23, 13,
       "Table OQG1: entry 2 of the part of subcase 1 whose IDENT record is at byte 16220 gives "
       "grid 1 again: the later entry is passed over",
       2},
      {&real, "D.N:1:1", 21420, 13, 0,
       "Table OUGV1: the IDENT record at byte 20740 gives 8 words per entry, and entry 1 read "
       "so names grid 0, which no grid has: its results are passed over",
       0},
      // a temperature table, whose first entries no words-per-entry check looks at
      {&thermal, "", 13900, 23, 0,
       "Table OUGV1: entry 2 of the part of subcase 1, time 60 whose IDENT record is at byte "
       "13188 names grid 0, which the model does not hold: the entry is passed over",
       0},
      {&modal, "D.N:1:2", 26572, 23, 13,
       "Table OUGV1: entry 2 of the part of subcase 1, mode 2 whose IDENT record is at byte "
       "25860 gives grid 1 again: the later entry is passed over",
       2},
      {&modal, "D.N:1:2", 26540, 13, 99993,
       "Table OUGV1: entry 1 of the part of subcase 1, mode 2 whose IDENT record is at byte "
       "25860 names grid 9999, which the model does not hold: the entry is passed over",
       1},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string whole = TempDir::Read(*c.path);
    const std::string bytes = kittest::Op2WordSet(whole, c.at, c.was, c.word);
    ASSERT_FALSE(bytes.empty());
    std::vector<float> today;
    if (c.lost) {
      ErrorRecorder rec;
      GridLib lib = GridOpen(*c.path);
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      EXPECT_EQ(rec.Count(), 0u) << rec.Last();
      today = kittest::Op2ReadDataset(lib.get(), kittest::Op2DatasetIndex(lib.get())[c.dataset]);
    }
    ErrorRecorder rec;
    GridLib lib = GridOpen(dir.Write("damaged.op2", bytes));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    EXPECT_THAT(rec.All(), testing::Contains(kittest::Report{"vdm_NASLib_OpenOUTPUT2", 0, c.said}));
    if (!c.lost) continue;
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count(c.dataset));
    std::vector<float> want = today;
    const int n = GridIndex(lib.get(), c.lost);
    ASSERT_GT(n, 0);
    std::fill_n(want.begin() + 6 * (n - 1), 6, 0.0f);
    EXPECT_EQ(kittest::Op2ReadDataset(lib.get(), ds[c.dataset]), want);
  }
}

}  // namespace

namespace {

// The integer values of an attribute; empty when the dataset has none of
// that name.
std::vector<int> GridAttInts(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttValues<int>(lib, idst, att);
}

// Four grids and a tetrahedron, model blocks, and one result table.
std::string GridOneTable(const std::vector<std::pair<const char*, std::vector<int64_t>>>& model,
                         const char* block, const std::vector<int64_t>& id)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  for (const auto& [name, record] : model) img.Block(name, {record});
  img.Block(block, {id, KindEntries(4, false, 0)});
  img.EndOfData();
  return img.Bytes();
}

// A constrained-mode response names its step by the constrained node and
// dof (the user set of grids 2, dofs 1 and 3, and grid 3, dof 2); the
// random summaries carry their component label and selected components,
// and a summary of one component is no step.
TEST(NASLibGrid, ResponseAndSummaryAttributes)
{
  Op2Words uset{{2010, 20, 193}, 4};
  uset.I(0x20000000).I(2).I(13).I(0x20000000).I(3).I(2);
  struct Case {
    const char* block;
    bool withuset;
    std::vector<std::pair<int, int>> words;
    const char* name;
    std::vector<int> nodedof, dcomlabel, comps;
  };
  const Case cases[] = {
      {"RADCONS ", true, {}, "D.[CONSTRAINT].N:1:1", {2, 1}, {}, {}},
      // The third constrained dof: a mode-numbered record (approach 2) of
      // step 3.
      {"RADCONS ", true, {{0, 21}, {4, 3}}, "D.[CONSTRAINT].N:1:3", {3, 2}, {}, {}},
      {"RADCONS ", false, {}, "D.[CONSTRAINT].N:1:1", {0, 0}, {}, {}},
      {"RMSOUG1 ", false, {{19, 5}}, "D.[RMS].N:1:1", {}, {5}, {1, 3}},
      {"RMSOUGS ", false, {{19, 9}, {26, 2}}, "D.[RMS].N:1", {}, {9}, {2}},
      {"PKOUG1  ", false, {{19, 3}}, "D.[PEAK].N:1:1", {}, {3}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.block << " " << c.name);
    std::vector<int64_t> id = GridIdent(4, 1, 1, 1, 0, 0.0, 1, 16);
    for (const auto& [word, value] : c.words) id[size_t(word)] = value;
    std::vector<std::pair<const char*, std::vector<int64_t>>> model;
    if (c.withuset) model.push_back({"GEOM4   ", uset.w});
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("a.op2", GridOneTable(model, c.block, id)));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    ASSERT_TRUE(ds.count(c.name)) << all;
    const int d = ds[c.name];
    EXPECT_EQ(GridAttInts(lib.get(), d, "NodeDof"), c.nodedof);
    EXPECT_EQ(GridAttInts(lib.get(), d, "DCOMLABEL"), c.dcomlabel);
    EXPECT_EQ(GridAttInts(lib.get(), d, "Component"), c.comps);
    EXPECT_EQ(kittest::Op2ReadDataset(lib.get(), d)[0], 102.0f);
  }
}

// The tables' approach and analysis kind decide the analysis parameters
// and the first subcase's solution type; the solution property datasets
// grow with the values set and read back whole.
TEST(NASLibGrid, TablesSetTheSolutionProperties)
{
  struct Case {
    int approach, analysis;
    int param8, param9, soltype;
  };
  const Case cases[] = {{1, 0, 1, 1, 1}, {2, 0, 1, 2, 2}, {6, 1, 2, 4, 4}, {9, 0, 1, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approach);
    std::vector<int64_t> sub(300, 0);
    sub[0] = 1, sub[165] = 300, sub[243] = 101;
    std::vector<int64_t> id = GridIdent(4, c.approach, 1, 1, 1, 0.5, 1, 16, 0, c.analysis);
    TempDir dir;
    GridLib lib = GridOpen(dir.Write("p.op2", GridOneTable({{"CASECC  ", sub}}, "OUGV1   ", id)));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    for (const char* n : {"PARAMETER.INT.T", "SOLN.TYPE.T", "SOLN.INT.T", "SOLN.T"})
      ASSERT_TRUE(ds.count(n)) << n;
    auto ints = [&](const char* n) {
      const std::vector<float> raw = kittest::Op2ReadDataset(lib.get(), ds[n]);
      std::vector<int> v(raw.size());
      std::memcpy(v.data(), raw.data(), raw.size() * sizeof(int));
      return v;
    };
    const std::vector<int> params = ints("PARAMETER.INT.T");
    ASSERT_GE(params.size(), 12u);
    EXPECT_EQ(params[8], c.param8);
    EXPECT_EQ(params[9], c.param9);
    EXPECT_EQ(ints("SOLN.TYPE.T"), std::vector<int>{c.soltype});
    // Every dataset of the family reads whole into a buffer of its
    // declared size.
    for (const char* n : {"SOLN.INT.T", "SOLN.T", "SOLN.FLAG.T", "SOLN.ID.T"})
      if (ds.count(n)) kittest::Op2ReadDataset(lib.get(), ds[n]);
  }
}

}  // namespace

namespace {

// A displacement record of subcase sub whose subtitle names superelement
// seid (none when negative).
std::vector<int64_t> GridSuperIdent(int sub, int seid)
{
  std::vector<int64_t> id = GridIdent(4, 1, 1, sub, 0, 0.0, 1, 8);
  std::string subtitle(128, ' ');
  if (seid >= 0) {
    char text[12];
    std::snprintf(text, sizeof text, "%8d", seid % 100000000);
    subtitle.replace(96, 24, std::string("   SUPERELEMENT ") + text);
  }
  for (size_t k = 0; k < 32; ++k) {
    uint32_t v = 0;
    std::memcpy(&v, subtitle.data() + 4 * k, 4);
    id[82 + k] = int64_t(v);
  }
  return id;
}

// The residual structure (grids 11 to 14) and one superelement (grids 21
// to 24), a tetrahedron each; what follows is in the superelement's stretch
// of the file.
void GridSuperModel(Op2Image& img)
{
  for (int first : {11, 21}) {
    kittest::Op2Words g{{4501, 45, 1}, 4};
    for (int k = 0; k < 4; ++k) g.I(first + k).I(0).F(k == 1).F(k == 2).F(k == 3).I(0).I(0).I(0);
    img.Block("GEOM1S  ", {g.w});
    kittest::Op2Words t{{5508, 55, 217}, 4};
    t.I(first / 10).I(1).I(first).I(first + 1).I(first + 2).I(first + 3);
    for (int k = 0; k < 6; ++k) t.I(0);
    img.Block("GEOM2S  ", {t.w});
  }
}

// The superelement model; one displacement block holds, record by record,
// the superelement's own subcase 2, a subcase 4 of a superelement the file
// lacks, the residual's subcase 3 and a subcase 5 naming nobody.
Op2Image GridSuperFixture()
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  GridSuperModel(img);
  img.Block("OUGV1   ", {GridSuperIdent(2, -1), GridEntries(4, false, 21), GridSuperIdent(4, 777),
                         GridEntries(4, false, 21), GridSuperIdent(3, 0), GridEntries(4, false, 11),
                         GridSuperIdent(5, -1), GridEntries(4, false, 11)});
  img.EndOfData();
  return img;
}

// The names of the library's datasets that begin with prefix.
std::vector<std::string> GridResultNames(vdm_NASLib* lib, const char* prefix = "D.N:")
{
  std::vector<std::string> names;
  for (const auto& [name, i] : kittest::Op2DatasetIndex(lib))
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  return names;
}

// Inside one block, a superelement's record naming another superelement
// hands the rest of the block to that one's library; a record naming a
// superelement the file lacks is passed over.
TEST(NASLibGrid, SuperelementRecordsGoToTheLibraryTheyName)
{
  TempDir dir;
  ErrorRecorder rec;
  GridLib owner = GridOpen(dir.Write("se.op2", GridSuperFixture().Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  ASSERT_EQ(lib->numchild, 1);
  EXPECT_EQ(GridResultNames(lib), (std::vector<std::string>{"D.N:3:1", "D.N:5:1"}));
  auto ds = kittest::Op2DatasetIndex(lib);
  // The first value of grid n is 10 n + 1: the residual's grid 11, the
  // superelement's grid 21.
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["D.N:3:1"])[0], 111.0f);
  vdm_NASLibLibDataset(lib, 1, lib->childidx[0]);
  EXPECT_EQ(GridResultNames(lib), (std::vector<std::string>{"D.N:2:1"}));
  ds = kittest::Op2DatasetIndex(lib);
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["D.N:2:1"])[0], 211.0f);
  vdm_NASLibLibDataset(lib, 2, 0);
}

// Every cut of the superelement fixture opens or fails cleanly, whichever
// library a cut record was handed to.
TEST(NASLibGrid, SuperelementTruncatedCopies)
{
  const Op2Image image = GridSuperFixture();
  if (const char* seeds = std::getenv("PX_OP2_GRID_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_grid_superelements4", std::ios::binary)
        << image.Bytes();
  TempDir dir{TempDir::InMemory{}};
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    GridLib lib = GridOpen(dir.Write("t.op2", image.Bytes().substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.rfind("D.N:", 0) == 0) kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

}  // namespace

namespace {

// The superelement model of GridSuperFixture with one sort-2 displacement
// block in the superelement's stretch: grids 21 and 22 of its own subcase
// 2, grid 21 of a subcase 4 of a superelement the file lacks, grids 11 and
// 12 of the residual's subcase 3 and grid 13 of a subcase 5 naming nobody;
// two times each.
Op2Image HistSuperFixture()
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  GridSuperModel(img);
  std::vector<std::vector<int64_t>> records;
  const auto add = [&](int sub, int seid, std::initializer_list<int> grids) {
    for (int grid : grids) {
      std::vector<int64_t> id = GridSuperIdent(sub, seid);
      id[0] = 61;
      id[1] = 2001;
      id[4] = 10 * grid + 1;
      records.push_back(id);
      records.push_back(HistEntries(4, grid, 2, false));
    }
  };
  add(2, -1, {21, 22});
  add(4, 777, {21});
  add(3, 0, {11, 12});
  add(5, -1, {13});
  img.Block("OUGV2   ", records);
  img.EndOfData();
  return img;
}

// Sort-2 records go to the superelement they name as sort-1 records do,
// and a history never spans records of two libraries.
TEST(NASLibGrid, SuperelementHistoriesGoToTheLibraryTheyName)
{
  TempDir dir;
  ErrorRecorder rec;
  GridLib owner = GridOpen(dir.Write("se2.op2", HistSuperFixture().Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  ASSERT_EQ(lib->numchild, 1);
  EXPECT_EQ(GridResultNames(lib, "HIST.D.N:"),
            (std::vector<std::string>{"HIST.D.N:3", "HIST.D.N:5"}));
  auto h3 = HistById(lib, "HIST.D.N:3");
  ASSERT_EQ(h3.count(11) + h3.count(12), 2u);
  EXPECT_EQ(h3[12][0], 1211.0f);
  EXPECT_EQ(h3[12][11], 1226.0f);
  EXPECT_EQ(HistById(lib, "HIST.D.N:5").count(13), 1u);
  vdm_NASLibLibDataset(lib, 1, lib->childidx[0]);
  EXPECT_EQ(GridResultNames(lib, "HIST.D.N:"), (std::vector<std::string>{"HIST.D.N:2"}));
  auto h2 = HistById(lib, "HIST.D.N:2");
  ASSERT_EQ(h2.size(), 2u);
  ASSERT_EQ(h2.count(21) + h2.count(22), 2u);
  EXPECT_EQ(h2[21][0], 2111.0f);
  EXPECT_EQ(h2[22][6], 2221.0f);
  vdm_NASLibLibDataset(lib, 2, 0);
}

// A tetrahedron and sort-2 displacements of subcase 3: grid 2 over steps2
// times, then grid 4 over three.
std::string HistStepsFile(int steps2)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  img.Block("OUGV2   ", {HistIdent(4, 6, 2001, 3, 2, 1, 8), HistEntries(4, 2, steps2, false),
                         HistIdent(4, 6, 2001, 3, 4, 1, 8), HistEntries(4, 4, 3, false)});
  img.EndOfData();
  return img.Bytes();
}

// A history part with more steps than its history was declared with ends
// the read with a format error instead of writing past the dataset: the
// history of grid 2's four steps read as one of two grids over three steps
// fills grid 2's three steps and stops at the fourth.
TEST(NASLibGrid, HistoryPartBeyondItsDatasetEndsTheRead)
{
  TempDir dir;
  GridLib owner = GridOpen(dir.Write("s.op2", HistStepsFile(4)));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("HIST.D.N:3"));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HIST.D.N:3"]).size(), 24u);
  vdm_Dataset* dataset = nullptr;
  vdm_LibraryGetDataset(lib->library, ds["HIST.D.N:3"], &dataset);
  void* user = nullptr;
  vdm_DatasetGetPtr(dataset, &user);
  ASSERT_NE(user, nullptr);
  uint64_t position = 0;
  int kind = 0, section = 0, records = 0, nsteps = 0, count = 0, cplx = 0;
  vdm_NASDataLocGet(static_cast<vdm_NASDataLoc*>(user), &position, &kind, &section, &records,
                    &nsteps, &count, &cplx);
  EXPECT_EQ(nsteps, 4);
  vdm_NASDataLoc* shorter = vdm_NASDataLocBegin();
  vdm_NASDataLocSet(shorter, position, kind, section, 2, 3, count, cplx);
  vdm_NASDataLocSetTypeIndex(shorter, 1);
  std::vector<float> v(36, -1.0f);
  ErrorRecorder rec;
  vdm_NASLibReadGridHistory(lib, shorter, 36, v.data());
  vdm_NASDataLocEnd(shorter);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vdm_NASLibReadGridHistory", SYS_ERROR_FORMAT,
                                         "Grid history part exceeds its dataset"}));
  EXPECT_EQ(v[0], 211.0f);
  EXPECT_EQ(v[17], 236.0f);
  EXPECT_EQ(v[18], -1.0f);
}

// Every cut of the sort-2 acoustic and superelement fixtures opens or
// fails cleanly, and every history it declared reads back within its
// record length.
TEST(NASLibGrid, HistoryTruncatedCopies)
{
  const Op2Image acoustic = HistAcousticFixture(4, true, true);
  const Op2Image super = HistSuperFixture();
  if (const char* seeds = std::getenv("PX_OP2_GRID_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_hist_acoustic4", std::ios::binary)
        << acoustic.Bytes();
    std::ofstream(std::string(seeds) + "/seed_hist_superelements4", std::ios::binary)
        << super.Bytes();
  }
  TempDir dir{TempDir::InMemory{}};
  for (const Op2Image* image : {&acoustic, &super})
    for (size_t len : image->CutLengths()) {
      SCOPED_TRACE(len);
      ErrorRecorder rec;
      GridLib lib = GridOpen(dir.Write("t.op2", image->Bytes().substr(0, len)));
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.rfind("HIST.", 0) == 0 || name.rfind("INDX.", 0) == 0)
          kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
}

}  // namespace
