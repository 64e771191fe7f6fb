// The element tables outside the classifier: grid point force balance,
// normalised densities, inactive times, rotor angles, bolts, damage and
// material state variables, declared from their names and entries.
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using TabLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

TabLib TabOpen(const std::string& path, int flags = 0)
{
  TabLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  if (flags) vdm_NASLibSetFlags(lib.get(), flags);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// An identification record: approach 1 (statics) unless given, the table
// code, element type, subcase, entry length and thermal word.
std::vector<int64_t> TabIdent(int ws, int tablecode, int type, int subcase, int width,
                              int thermal = 0, int approach = 1, int sortcode = 0, int format = 1)
{
  Op2Words id{{}, ws};
  id.I(10 * approach + 1).I(1000 * sortcode + tablecode).I(type).I(subcase).I(0).F(0).I(0).I(0);
  id.I(format).I(width);
  while (id.w.size() < 22) id.I(0);
  id.I(thermal);
  while (id.w.size() < 50) id.I(0);
  std::string title = "SPECIAL TABLE TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

using Blocks = std::function<void(Op2Image&, int)>;

// Five grid points and two tetrahedra (ids 10 and 11), then the blocks.
Op2Image TabFixture(int ws, bool swap, const Blocks& blocks)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, ws);
  blocks(img, ws);
  img.EndOfData();
  return img;
}

// A word holding four characters in file order (8-byte words: then four
// blanks), in a file of word size ws and byte order swap.
int64_t TabChars(const char* four, int ws, bool swap)
{
  unsigned char file[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::memcpy(file, four, 4);
  // The writer stores a word's bytes low first, reversed when swapped.
  uint64_t v = 0;
  for (int k = 0; k < ws; ++k) v |= uint64_t(file[swap ? ws - 1 - k : k]) << (8 * k);
  return int64_t(v);
}

// One balance line: grid, element (0 for the sources), the 8-character
// name and six values.
void BalanceLine(Op2Words* w, int grid, int elem, const char* name8, double base, bool swap)
{
  w->I(10 * grid + 1).I(elem).I(TabChars(name8, w->ws, swap)).I(TabChars(name8 + 4, w->ws, swap));
  for (int k = 0; k < 6; ++k) w->F(base + k);
}

std::set<std::string> TabNames(vdm_NASLib* lib)
{
  std::set<std::string> out;
  for (const auto& [name, i] : kittest::Op2DatasetIndex(lib)) out.insert(name);
  return out;
}

std::string TabAtt(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttText(lib, idst, att);
}

// The result datasets of a fixture (the model's own datasets left out):
// names that hold a ':' (ids) or an entity marker.
std::set<std::string> TabResults(vdm_NASLib* lib)
{
  std::set<std::string> out;
  for (const std::string& n : TabNames(lib))
    if (n.find(':') != std::string::npos) out.insert(n);
  return out;
}

// The balance tables: which rows the first part's lines declare, in a
// structural and a heat-transfer run.
TEST(NASLibForceBalance, FirstPartLinesDecideTheRows)
{
  struct Case {
    const char* what;
    int thermal;
    std::vector<const char*> first;   // names of the first part's lines
    std::vector<const char*> second;  // a second subcase's
    std::set<std::string> expect;
  };
  const std::vector<Case> cases = {
      {"elements and every source",
       0,
       {"TETRA   ", "F-OF-SPC", "F-OF-MPC", "APP-LOAD", "*TOTALS*"},
       {},
       {"EN_FORC.EL:1:1", "R.[GPF].N:1:1", "R.[MPC,GPF].N:1:1", "XF.[GPF].N:1:1",
        "TF.[GPF].N:1:1"}},
      {"no multipoint constraints",
       0,
       {"TETRA   ", "F-OF-SPC", "APP-LOAD", "*TOTALS*"},
       {},
       {"EN_FORC.EL:1:1", "R.[GPF].N:1:1", "XF.[GPF].N:1:1", "TF.[GPF].N:1:1"}},
      {"a heat-transfer run gives element heat fluxes",
       1,
       {"TETRA   ", "APP-LOAD"},
       {},
       {"EN_FLUX.EL:1:1", "XF.[GPF].N:1:1"}},
      // Names are compared on all eight characters: near misses are
      // elements.
      {"near names are elements", 0, {"F-OF-SP ", "APP-LOAX", "*TOTALS "}, {}, {"EN_FORC.EL:1:1"}},
      // Every part declares its own datasets; only the first part decides
      // which.
      {"sources of a later part",
       0,
       {"TETRA   ", "*TOTALS*"},
       {"TETRA   ", "F-OF-MPC", "*TOTALS*"},
       {"EN_FORC.EL:1:1", "TF.[GPF].N:1:1", "EN_FORC.EL:2:1", "TF.[GPF].N:2:1"}},
  };
  for (const Case& c : cases) {
    for (const auto& form : {std::pair{4, false}, std::pair{4, true}, std::pair{8, true}}) {
      const int ws = form.first;
      const bool swap = form.second;
      SCOPED_TRACE(std::string(c.what) + " ws " + std::to_string(ws) + (swap ? " swapped" : ""));
      const Op2Image img = TabFixture(ws, swap, [&](Op2Image& im, int w) {
        std::vector<std::vector<int64_t>> records;
        int subcase = 1;
        for (const auto* part : {&c.first, &c.second}) {
          if (part->empty()) continue;
          Op2Words lines{{}, w};
          double base = 1;
          for (const char* n : *part) BalanceLine(&lines, 1, 10, n, base += 10, swap);
          records.push_back(TabIdent(w, 19, 0, subcase++, 10, c.thermal));
          records.push_back(lines.w);
        }
        im.Block("OGPFB1  ", records);
      });
      TempDir dir;
      TabLib lib = TabOpen(dir.Write("b.op2", img.Bytes()));
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      EXPECT_EQ(TabResults(lib.get()), c.expect);
    }
  }
}

// A complex balance table: two datasets per source row (real and imaginary
// parts), or one of value pairs when the library is asked for paired
// complex values.
TEST(NASLibForceBalance, ComplexRowsInOneOrTwoDatasets)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int w) {
    Op2Words lines{{}, w};
    BalanceLine(&lines, 1, 10, "TETRA   ", 1, false);
    for (int k = 0; k < 6; ++k) lines.F(0.5 + k);
    BalanceLine(&lines, 1, 0, "*TOTALS*", 2, false);
    for (int k = 0; k < 6; ++k) lines.F(0.5 + k);
    // Frequency response (approach 5), sort code 1, real and imaginary.
    std::vector<int64_t> ident = TabIdent(w, 19, 0, 1, 16, 0, 5, 1, 2);
    im.Block("OGPFB1  ", {ident, lines.w});
  });
  TempDir dir;
  const std::string path = dir.Write("c.op2", img.Bytes());
  {
    TabLib lib = TabOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    const std::set<std::string> names = TabResults(lib.get());
    EXPECT_EQ(names.size(), 4u) << ::testing::PrintToString(names);
    ASSERT_TRUE(ds.count("TF.[GPF].N:1:1"));
    EXPECT_EQ(TabAtt(lib.get(), ds["TF.[GPF].N:1:1"], "Complex"), "Real");
    bool imaginary = false;
    for (const std::string& n : names)
      if (n.rfind("TF.[GPF]", 0) == 0 && n != "TF.[GPF].N:1:1") imaginary = true;
    EXPECT_TRUE(imaginary) << ::testing::PrintToString(names);
  }
  {
    TabLib lib = TabOpen(path, 0x100000);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    const std::set<std::string> names = TabResults(lib.get());
    EXPECT_EQ(names.size(), 3u) << ::testing::PrintToString(names);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("TF.[GPF].N:1:1")) << ::testing::PrintToString(names);
    EXPECT_NE(TabAtt(lib.get(), ds["TF.[GPF].N:1:1"], "Complex"), "Real");
  }
}

std::string TabRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// The real static run's balance table: element forces on their grids,
// constraint forces, applied loads and totals, and no multipoint
// constraint rows (the file lists none).
TEST(NASLibForceBalance, RealStaticRunDeclaresItsSources)
{
  const std::string path = TabRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  TabLib lib = TabOpen(path);
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  const std::set<std::string> names = TabNames(lib.get());
  for (const char* n : {"EN_FORC.EL:1:1", "R.[GPF].N:1:1", "XF.[GPF].N:1:1", "TF.[GPF].N:1:1"})
    EXPECT_TRUE(names.count(n)) << n;
  for (const std::string& n : names) EXPECT_EQ(n.find("MPC,GPF"), std::string::npos) << n;
  auto ds = kittest::Op2DatasetIndex(lib.get());
  int nrow = 0, ncol = 0, type = 0;
  int64_t lrec = 0;
  char name[256];
  vdm_NASLibInqDataset(lib.get(), ds["TF.[GPF].N:1:1"], name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(nrow, 6);
  int numnode = 0;
  vis_ConnectNumber(vdm_NASLibModel(lib.get()), SYS_NODE, &numnode);
  EXPECT_EQ(ncol, numnode);
  EXPECT_EQ(TabAtt(lib.get(), ds["TF.[GPF].N:1:1"], "DataSource"), "OGPFB1");
}

}  // namespace

namespace {

// The entries of a element-kind table: count entries of width words, each
// beginning with element id 10 or 11 (times 10 plus a device code where the
// table counts so).
std::vector<int64_t> TabEntries(int ws, int width, int count, bool device = true)
{
  Op2Words w{{}, ws};
  for (int e = 0; e < count; ++e) {
    w.I(device ? 10 * (10 + e) + 1 : 10 + e);
    for (int k = 1; k < width; ++k) w.F(0.5 * k);
  }
  return w.w;
}

// A damage or material state entry: the element, a second head word (the
// damage model or the material) and a value count, then tail words.
void TabHeadEntry(Op2Words* w, int elem, int second, int count, int tail)
{
  w->I(elem).I(second).I(count);
  for (int k = 0; k < tail; ++k) w->F(0.25 * k);
}

// The material state entry of a tetrahedron (four corners) with v values.
void TabStateEntry(Op2Words* w, int elem, int material, int v)
{
  TabHeadEntry(w, elem, material, v, 4 * ((2 * v + 2) + 1));
}

// The datasets of the fixture's model alone.
std::set<std::string> TabModelNames()
{
  TempDir dir;
  TabLib lib = TabOpen(dir.Write("m.op2", TabFixture(4, false, [](Op2Image&, int) {}).Bytes()));
  return TabNames(lib.get());
}

struct MiscTableCase {
  const char* what;
  const char* block;
  std::function<std::vector<std::vector<int64_t>>(int ws)> records;
  std::set<std::string> expect;
};

// Every element-kind table declares its rows from its name and, for damage and
// material states, from what its entries hold.
TEST(NASLibMiscTables, DeclaredFromNamesAndEntries)
{
  const std::vector<MiscTableCase> cases = {
      {"normalised densities",
       "ONMD    ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 2), TabEntries(ws, 2, 2)};
       },
       {"DENS.[NORMALIZED].E"}},
      {"inactive times",
       "OELAR   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 2), TabEntries(ws, 2, 2)};
       },
       {"TIME.[INACTIVE].E:1:1"}},
      {"rotor angles per element",
       "TRMBU   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 4), TabEntries(ws, 4, 2)};
       },
       {"ROT_ANG.E"}},
      {"rotor angles per element node",
       "TRMBD   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 4), TabEntries(ws, 4, 2)};
       },
       {"ROT_ANG.EL:1:1"}},
      {"bolts of four values",
       "OBOLT1  ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 5), TabEntries(ws, 5, 2)};
       },
       {"SCALARS.[BOLT].E:1:1"}},
      {"damage models 1 and 3",
       "ODAMGCZD",
       [](int ws) {
         Op2Words e{{}, ws};
         TabHeadEntry(&e, 10, 1, 4, 32);
         TabHeadEntry(&e, 11, 3, 2, 32);
         return std::vector{TabIdent(ws, 0, 335, 1, 35), e.w};
       },
       {"DAMAGE.[COHESIVE,POLY].EL:1:1", "DAMAGE.[COHESIVE,EXPO].EL:1:1"}},
      {"cohesive rotations of the interface types only",
       "ODAMGCZR",
       [](int ws) {
         Op2Words e{{}, ws};
         TabHeadEntry(&e, 10, 0, 0, 3);
         return std::vector{TabIdent(ws, 0, 353, 1, 6), e.w};
       },
       {"D.[COHESIVE,SLIP].EL:1:1"}},
      {"cohesive rotations of other types",
       "ODAMGCZR",
       [](int ws) {
         Op2Words e{{}, ws};
         TabHeadEntry(&e, 10, 0, 0, 3);
         return std::vector{TabIdent(ws, 0, 300, 1, 6), e.w};
       },
       {"SEP.[COHESIVE,NORMAL].EL:1:1", "D.[COHESIVE,SLIP].EL:1:1"}},
      {"progressive damage energy",
       "ODAMGPFE",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 2), TabEntries(ws, 2, 2)};
       },
       {"ENERGY.[DAMAGE].E:1:1"}},
      {"material states of two materials",
       "OUMAT   ",
       [](int ws) {
         Op2Words e{{}, ws};
         TabStateEntry(&e, 10, 7, 2);
         TabStateEntry(&e, 11, 8, 3);
         return std::vector{TabIdent(ws, 0, 39, 1, 0), e.w};
       },
       {"SDV.[Material=7].EL:1:1", "SDV.[Material=8].EL:1:1"}},
  };
  const std::set<std::string> model = TabModelNames();
  for (const MiscTableCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Op2Image img =
        TabFixture(4, false, [&](Op2Image& im, int ws) { im.Block(c.block, c.records(ws)); });
    TempDir dir;
    TabLib lib = TabOpen(dir.Write("s.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    std::set<std::string> found;
    for (const std::string& n : TabNames(lib.get()))
      if (!model.count(n)) found.insert(n);
    EXPECT_EQ(found, c.expect);
  }
}

}  // namespace

namespace {

int TabRows(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  return nrow;
}

// Bolt results name their scalars by the entry length; material states
// carry each material's own number of values.
TEST(NASLibMiscTables, ScalarNamesAndValueCounts)
{
  for (int width : {5, 7}) {
    SCOPED_TRACE(width);
    const Op2Image img = TabFixture(4, false, [&](Op2Image& im, int ws) {
      im.Block("OBOLT1  ", {TabIdent(ws, 0, 39, 1, width), TabEntries(ws, width, 2)});
    });
    TempDir dir;
    TabLib lib = TabOpen(dir.Write("b.op2", img.Bytes()));
    auto ds = kittest::Op2DatasetIndex(lib.get());
    ASSERT_TRUE(ds.count("SCALARS.[BOLT].E:1:1"));
    const int i = ds["SCALARS.[BOLT].E:1:1"];
    EXPECT_EQ(TabRows(lib.get(), i), width - 1);
    const std::vector<std::string> names =
        width == 5 ? std::vector<std::string>{"Axial Force", "Shear Force 1", "Bending Moment 1",
                                              "Axial Initial Strain"}
                   : std::vector<std::string>{"Axial Force",      "Shear Force 1",
                                              "Shear Force 2",    "Bending Moment 1",
                                              "Bending Moment 2", "Axial Initial Strain"};
    for (size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(TabAtt(lib.get(), i, ("Scalar" + std::to_string(k + 1)).c_str()), names[k]);
    EXPECT_EQ(TabAtt(lib.get(), i, ("Scalar" + std::to_string(names.size() + 1)).c_str()), "");
  }
  for (const char* block : {"OUMAT   ", "OUMATG  "}) {
    SCOPED_TRACE(block);
    const Op2Image img = TabFixture(4, false, [&](Op2Image& im, int ws) {
      Op2Words e{{}, ws};
      TabStateEntry(&e, 10, 7, 2);
      TabStateEntry(&e, 11, 8, 3);
      // A second part of the same materials and a third material.
      Op2Words f{{}, ws};
      TabStateEntry(&f, 10, 9, 1);
      im.Block(block, {TabIdent(ws, 0, 39, 1, 0), e.w, TabIdent(ws, 0, 39, 1, 0), f.w});
    });
    TempDir dir;
    TabLib lib = TabOpen(dir.Write("m.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    const std::string grid = block[5] == 'G' ? "EIP," : "";
    for (const auto& [material, count] : {std::pair{7, 2}, std::pair{8, 3}, std::pair{9, 1}}) {
      const std::string name = "SDV.[" + grid + "Material=" + std::to_string(material) + "].EL:1:1";
      ASSERT_TRUE(ds.count(name)) << name << ::testing::PrintToString(TabNames(lib.get()));
      EXPECT_EQ(TabRows(lib.get(), ds[name]), count);
    }
  }
}

// More materials than a table may hold rows: the table ends with a format
// error and declares nothing; the file still opens.
TEST(NASLibMiscTables, TooManyRowsEndTheTable)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
    Op2Words e{{}, ws};
    for (int m = 1; m <= VDM_NASELEM_MAXROWS + 1; ++m) TabStateEntry(&e, 10 + m % 2, m, 1);
    im.Block("OUMAT   ", {TabIdent(ws, 0, 39, 1, 0), e.w});
    im.Block("OELAR   ", {TabIdent(ws, 0, 39, 1, 2), TabEntries(ws, 2, 2)});
  });
  TempDir dir;
  ErrorRecorder rec;
  TabLib lib = TabOpen(dir.Write("t.op2", img.Bytes()));
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  EXPECT_EQ(rec.Last().code, 12);
  const std::set<std::string> names = TabNames(lib.get());
  for (const std::string& n : names) EXPECT_EQ(n.rfind("SDV", 0), std::string::npos) << n;
  EXPECT_TRUE(names.count("TIME.[INACTIVE].E:1:1"));
}

}  // namespace

namespace {

// Every element-kind table and a balance table in one file.
Op2Image TabAllTables(int ws, bool swap)
{
  return TabFixture(ws, swap, [swap](Op2Image& im, int w) {
    Op2Words lines{{}, w};
    BalanceLine(&lines, 1, 10, "TETRA   ", 1, swap);
    BalanceLine(&lines, 1, 0, "F-OF-SPC", 2, swap);
    BalanceLine(&lines, 1, 0, "*TOTALS*", 3, swap);
    im.Block("OGPFB1  ", {TabIdent(w, 19, 0, 1, 10), lines.w});
    im.Block("ONMD    ", {TabIdent(w, 0, 39, 1, 2), TabEntries(w, 2, 2)});
    im.Block("TRMBD   ", {TabIdent(w, 0, 39, 1, 4), TabEntries(w, 4, 2)});
    im.Block("OBOLT1  ", {TabIdent(w, 0, 39, 1, 7), TabEntries(w, 7, 2)});
    Op2Words damage{{}, w};
    TabHeadEntry(&damage, 10, 2, 4, 24);
    im.Block("ODAMGCZD", {TabIdent(w, 0, 336, 1, 27), damage.w});
    Op2Words states{{}, w};
    TabStateEntry(&states, 10, 7, 2);
    TabStateEntry(&states, 11, 8, 3);
    im.Block("OUMAT   ", {TabIdent(w, 0, 39, 1, 0), states.w});
    // Element 11's plies out of order.
    Op2Words plies{{}, w};
    for (const auto& [e, p] : {std::pair{10, 1}, std::pair{11, 2}, std::pair{11, 1}}) {
      plies.I(10 * e + 1).I(p);
      for (int k = 2; k < 11; ++k) plies.F(k);
    }
    im.Block("OES1C   ", {TabIdent(w, 5, 95, 1, 11), plies.w});
    Op2Words faces{{}, w};
    faces.I(101).F(1).F(2).F(3).F(4).I(2).I(4).F(7).F(8).F(9);
    std::vector<int64_t> press = TabIdent(w, 0, 39, 1, 10);
    press[5] = 1;
    im.Block("OPRESS  ", {press, faces.w});
    Op2Words coupling{{}, w};
    coupling.I(10).I(1).I(2).I(3).F(1.5);
    im.Block("OACCQ   ", {TabIdent(w, 0, 1, 1, 5), coupling.w});
    Op2Words complexstress{{}, w};
    complexstress.I(101).I(0).T("CEN/").I(4);
    for (int l = 0; l <= 4; ++l) {
      complexstress.I(l);
      for (int i = 0; i < 12; ++i) complexstress.F(i);
    }
    im.Block("OES1X   ", {TabIdent(w, 5, 39, 1, 69, 0, 5, 1, 3), complexstress.w});
  });
}

// Every prefix of the file opens or fails cleanly and every dataset it
// declared reads within its record length.
TEST(NASLibMiscTables, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_misc_tables4", std::ios::binary)
        << TabAllTables(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_misc_tables8_swapped", std::ios::binary)
        << TabAllTables(8, true).Bytes();
  }
  TempDir dir{TempDir::InMemory{}};
  for (const auto& form : {std::pair{4, false}, std::pair{8, true}}) {
    const Op2Image image = TabAllTables(form.first, form.second);
    const std::string bytes = image.Bytes();
    {
      TabLib whole = TabOpen(dir.Write("w.op2", bytes));
      ASSERT_EQ(vdm_NASLibError(whole.get()), 0);
      EXPECT_EQ(TabResults(whole.get()).size(), 19u)
          << ::testing::PrintToString(TabResults(whole.get()));
    }
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      ErrorRecorder rec;
      TabLib lib = TabOpen(dir.Write("t.op2", bytes.substr(0, len)));
      // The model's own datasets are not all of single reals.
      const std::set<std::string> results = TabResults(lib.get());
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (results.count(name)) kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
  }
}

}  // namespace

namespace {

std::vector<int> TabReadInts(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<int> v(static_cast<size_t>(lrec));
  vdm_NASLibReadDataset(lib, idst, v.data());
  return v;
}

// The element index of a user id.
int TabElemIndex(vdm_NASLib* lib, int id)
{
  vis_Connect* model = vdm_NASLibModel(lib);
  int numelem = 0;
  vis_ConnectNumber(model, SYS_ELEM, &numelem);
  for (int e = 1; e <= numelem; ++e) {
    int user = 0;
    vis_ConnectElemAssoc(model, VIS_USERID, 1, &e, &user);
    if (user == id) return e;
  }
  return 0;
}

// The ply values of every element of an open (its user id: each ply's six values), from
// the sections of the first ply table: the stresses of the first state, or the dataset
// named.
std::map<int, std::vector<float>> TabPlyStresses(vdm_NASLib* lib,
                                                 const char* dataset = "S.[PLY].E:1:1")
{
  auto ds = kittest::Op2DatasetIndex(lib);
  std::map<int, std::vector<float>> out;
  if (!ds.count("ELEM.SECT.E:1") || !ds.count(dataset)) return out;
  const std::vector<int> sect = TabReadInts(lib, ds["ELEM.SECT.E:1"]);
  const std::vector<float> ply = kittest::Op2ReadDataset(lib, ds[dataset]);
  vis_Connect* model = vdm_NASLibModel(lib);
  size_t at = 0;
  for (size_t e = 0; e < sect.size(); ++e) {
    const size_t n = 6 * size_t(sect[e] & 0xffffff);
    if (n == 0) continue;
    if (at + n > ply.size()) break;
    int index = int(e + 1), user = 0;
    vis_ConnectElemAssoc(model, VIS_USERID, 1, &index, &user);
    out[user].assign(ply.begin() + long(at), ply.begin() + long(at + n));
    at += n;
  }
  return out;
}

// Entries of the composite shells' ply tables (element types 95 and 97, 11 words an entry)
// of the real static run damaged in their element word: element 0, one the model lacks,
// another composite shell between two of element 16's plies or a bar, a second ply 1 for
// element 16 (entry 5, element 17's first ply, renamed to 16; entry 10, element 23's first
// ply, after element 16's plies ended) and for element 18 (entry 14 of the type 97 part,
// element 21's first ply); an entry renamed to an element of the other part, a shell of
// the other shape (the type 97 part's first entry to element 23 or 16, the last and the
// first of the part before; entry 5 of the type 95 part to element 18, of the part after);
// element 20's last ply renamed to an element of its part whose plies ended, with a ply
// number new for it.
// A warning names the table, the state and the entry; the entry is passed over keeping its
// place, without values, and every other ply is the file's.
TEST(NASLibPlies, AnEntryNamingAnotherElementIsPassedOverNamingIt)
{
  const std::string path = TabRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  const std::string whole = TempDir::Read(path);
  std::map<int, std::vector<float>> today;
  {
    ErrorRecorder rec;
    TabLib lib = TabOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
    today = TabPlyStresses(lib.get());
  }
  ASSERT_EQ(today.at(16).size(), 4u * 6);
  ASSERT_EQ(today.at(17).size(), 5u * 6);
  ASSERT_EQ(today.at(21).size(), 5u * 6);
  const struct {
    size_t at;
    int was, word;
    const char* said;  // after "Table OES1C: entry "
    int element, ply;  // the ply left without values: its element and place from 0
  } cases[] = {
      {23724, 160, 0,
       "2 of the part of subcase 1 whose IDENT record is at byte 23000 names element 0, which "
       "the model does not hold",
       16, 1},
      {23724, 160, 2147483647,
       "2 of the part of subcase 1 whose IDENT record is at byte 23000 names element "
       "214748364, which the model does not hold",
       16, 1},
      {23724, 160, 170,
       "2 of the part of subcase 1 whose IDENT record is at byte 23000 names element 17 "
       "between plies of another element",
       16, 1},
      {23724, 160, 130,
       "2 of the part of subcase 1 whose IDENT record is at byte 23000 names element 13, "
       "which is not of the table's type",
       16, 1},
      // At the boundary of two elements' plies: element 16's last ply (its ply 4), element
      // 17's first (ply 1), whose place the ply numbers tell.
      {23812, 160, 0,
       "4 of the part of subcase 1 whose IDENT record is at byte 23000 names element 0, which "
       "the model does not hold",
       16, 3},
      {23856, 170, 0,
       "5 of the part of subcase 1 whose IDENT record is at byte 23000 names element 0, which "
       "the model does not hold",
       17, 0},
      {23856, 170, 99990,
       "5 of the part of subcase 1 whose IDENT record is at byte 23000 names element 9999, "
       "which the model does not hold",
       17, 0},
      {23856, 170, 160,
       "5 of the part of subcase 1 whose IDENT record is at byte 23000 gives element 16 its "
       "ply 1 again",
       17, 0},
      {24076, 230, 160,
       "10 of the part of subcase 1 whose IDENT record is at byte 23000 gives element 16 its "
       "ply 1 again",
       23, 0},
      {26392, 210, 180,
       "14 of the part of subcase 1 whose IDENT record is at byte 25140 gives element 18 its "
       "ply 1 again",
       21, 0},
      {25820, 180, 230,
       "1 of the part of subcase 1 whose IDENT record is at byte 25140 names element 23, which "
       "is not of the table's type",
       18, 0},
      {25820, 180, 160,
       "1 of the part of subcase 1 whose IDENT record is at byte 25140 names element 16, which "
       "is not of the table's type",
       18, 0},
      {23856, 170, 180,
       "5 of the part of subcase 1 whose IDENT record is at byte 23000 names element 18, which "
       "is not of the table's type",
       17, 0},
      // element 20's ply 5 renamed to element 18 or 19 of the same part, whose plies ended
      // before it: a ply number new for them
      {26348, 200, 180,
       "13 of the part of subcase 1 whose IDENT record is at byte 25140 names element 18, "
       "whose plies ended before it in the part",
       20, 4},
      {26348, 200, 190,
       "13 of the part of subcase 1 whose IDENT record is at byte 25140 names element 19, "
       "whose plies ended before it in the part",
       20, 4},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const std::string bytes = kittest::Op2WordSet(whole, c.at, c.was, c.word);
    ASSERT_FALSE(bytes.empty());
    ErrorRecorder rec;
    TabLib lib = TabOpen(dir.Write("damaged.op2", bytes));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    EXPECT_THAT(rec.All(),
                testing::Contains(kittest::Report{
                    "vdm_NASLib_OpenOUTPUT2", 0,
                    std::string("Table OES1C: entry ") + c.said + ": the entry is passed over"}));
    std::map<int, std::vector<float>> want = today;
    std::fill_n(want[c.element].begin() + 6 * c.ply, 6, 0.0f);
    EXPECT_EQ(TabPlyStresses(lib.get()), want);
  }
}

// The composite shells of a modal run give a ply stress and a ply strain table a mode
// (element 16's plies 1-4, 17's 1-5, 23's 1-4). The check of the first mode's table ran
// alone and laid every mode's plies out: damage in a later mode was read without a word,
// the element's later plies moved up one, and damage in the first lost the whole later
// modes' plies. Each table of each mode is checked: a warning names the table, the state
// and the entry, that entry's ply has no values, and every other ply of every mode is
// the file's; an entry between two elements' plies keeps the place its ply number gives.
TEST(NASLibPlies, ADamagedEntryOfAnyModesTableIsNamedAndTheOtherModesRead)
{
  const std::string path = TabRealDir() + "/../suites/nastran/models/elements/modes_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "suite files not present";
  const std::string whole = TempDir::Read(path);
  const char* const stress[] = {"S.[PLY].E:1:1", "S.[PLY].E:1:2", "S.[PLY].E:1:3"};
  const char* const strain[] = {"E.[PLY].E:1:1", "E.[PLY].E:1:2", "E.[PLY].E:1:3"};
  std::vector<std::map<int, std::vector<float>>> today;
  {
    ErrorRecorder rec;
    TabLib lib = TabOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
    for (const char* n : stress) today.push_back(TabPlyStresses(lib.get(), n));
    for (const char* n : strain) today.push_back(TabPlyStresses(lib.get(), n));
  }
  for (const auto& mode : today) ASSERT_EQ(mode.at(16).size(), 4u * 6);
  const struct {
    const char* table;
    int mode;       // 1 to 3
    int entry;      // its entry, from 1
    size_t at;      // the entry's element word
    int64_t ident;  // where the reader finds the part
    int word;
    const char* cause;
    int element, ply;  // the ply left without values: its element and place from 0
    int was = -1;      // the word's value (-1: the element word's, 10 x element)
  } cases[] = {
      {"OES1C", 1, 2, 30884, 30160, 0, "names element 0, which the model does not hold", 16, 1},
      // element 16's ply 2 numbered 1 in the first, a middle and the last mode: the later
      // modes' plies and the element's plies 3 and 4 are the file's
      {"OES1C", 1, 2, 30888, 30160, 1, "gives element 16 its ply 1 again", 16, 1, 2},
      {"OES1C", 2, 2, 35388, 34660, 1, "gives element 16 its ply 1 again", 16, 1, 2},
      {"OES1C", 3, 2, 39888, 39160, 1, "gives element 16 its ply 1 again", 16, 1, 2},
      {"OSTR1C", 1, 2, 44608, 43880, 1, "gives element 16 its ply 1 again", 16, 1, 2},
      // the first entry of mode 2's type 97 part (element 18's ply 1) renamed to an element
      // of the type 95 part before it: its first, and its last, whose plies ended there
      {"OES1C", 2, 1, 37480, 36800, 160, "names element 16, which is not of the table's type", 18,
       0},
      {"OES1C", 2, 1, 37480, 36800, 230, "names element 23, which is not of the table's type", 18,
       0},
      {"OES1C", 2, 2, 35384, 34660, 0, "names element 0, which the model does not hold", 16, 1},
      {"OES1C", 2, 2, 35384, 34660, 170, "names element 17 between plies of another element", 16,
       1},
      {"OES1C", 2, 2, 35384, 34660, 2147483647,
       "names element 214748364, which the model does not hold", 16, 1},
      {"OES1C", 3, 2, 39884, 39160, 170, "names element 17 between plies of another element", 16,
       1},
      {"OSTR1C", 2, 2, 49104, 48380, 0, "names element 0, which the model does not hold", 16, 1},
      // element 16's last ply and element 17's first, at the boundary of their plies
      {"OES1C", 2, 4, 35472, 34660, 0, "names element 0, which the model does not hold", 16, 3},
      {"OES1C", 2, 5, 35516, 34660, 0, "names element 0, which the model does not hold", 17, 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.table << " mode " << c.mode << " entry " << c.entry << " word " << c.word);
    const std::string bytes =
        kittest::Op2WordSet(whole, c.at, c.was >= 0 ? c.was : 10 * c.element, c.word);
    ASSERT_FALSE(bytes.empty());
    ErrorRecorder rec;
    TabLib lib = TabOpen(dir.Write("damaged.op2", bytes));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    const kittest::Report said{"vdm_NASLib_OpenOUTPUT2", 0,
                               std::string("Table ") + c.table + ": entry " +
                                   std::to_string(c.entry) + " of the part of subcase 1, mode " +
                                   std::to_string(c.mode) + " whose IDENT record is at byte " +
                                   std::to_string(c.ident) + " " + c.cause +
                                   ": the entry is passed over"};
    EXPECT_THAT(rec.All(), testing::Contains(said));
    const size_t damaged = size_t(c.mode - 1) + (std::string(c.table) == "OSTR1C" ? 3 : 0);
    for (size_t k = 0; k < today.size(); ++k) {
      SCOPED_TRACE(k < 3 ? stress[k] : strain[k - 3]);
      ErrorRecorder reads;
      std::map<int, std::vector<float>> want = today[k];
      if (k == damaged) std::fill_n(want[c.element].begin() + 6 * c.ply, 6, 0.0f);
      EXPECT_EQ(TabPlyStresses(lib.get(), k < 3 ? stress[k] : strain[k - 3]), want);
      EXPECT_EQ(reads.Count(), 0u) << reads.Last();
    }
  }
}

// The composite shells of the real static run: elements 16 and 17 list
// four and five plies in order, element 23 its plies 1, 2, 4, 3. Every
// ply becomes a section of its element, the stress and strain tables share
// the sections, the out-of-order element keeps its layer list, and each
// ply block holds that ply's membrane stresses; the transverse shears are
// the interlaminar result's.
TEST(NASLibPlies, RealCompositeShellsPerPly)
{
  const std::string path = TabRealDir() + "/nastran_op2/static_elements.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  TabLib owner = TabOpen(path);
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  for (const char* n :
       {"S.[PLY].E:1:1", "E.[PLY].E:1:1", "S.[INTERLAMINAR].E:1:1", "E.[INTERLAMINAR].E:1:1"}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(ds.count(n));
    EXPECT_EQ(TabAtt(lib, ds[n], "Link.Section"), "ELEM.SECT.E:1");
    EXPECT_EQ(TabAtt(lib, ds[n], "Link.Layers"), "ELEM.LAYS.T:1");
  }
  EXPECT_FALSE(ds.count("ELEM.SECT.E:2"));
  const int e16 = TabElemIndex(lib, 16), e17 = TabElemIndex(lib, 17), e23 = TabElemIndex(lib, 23);
  ASSERT_GT(e16, 0);
  ASSERT_GT(e17, 0);
  ASSERT_GT(e23, 0);
  const std::vector<int> sect = TabReadInts(lib, ds["ELEM.SECT.E:1"]);
  std::vector<int64_t> start(sect.size() + 1, 0);
  int64_t total = 0;
  for (size_t e = 0; e < sect.size(); ++e) {
    if (int(e + 1) == e16 || int(e + 1) == e23) EXPECT_EQ(sect[e], 4);
    if (int(e + 1) == e17) EXPECT_EQ(sect[e], 5);
    start[e] = total;
    total += sect[e] & 0xffffff;
  }
  // Element 23's layers in the order its entries give them.
  const std::vector<int> lays = TabReadInts(lib, ds["ELEM.LAYS.T:1"]);
  ASSERT_EQ(lays.size(), size_t(total));
  EXPECT_EQ(std::vector<int>(lays.begin() + start[size_t(e23 - 1)],
                             lays.begin() + start[size_t(e23 - 1)] + 4),
            (std::vector<int>{1, 2, 4, 3}));
  const std::vector<float> ply = kittest::Op2ReadDataset(lib, ds["S.[PLY].E:1:1"]);
  const std::vector<float> inter = kittest::Op2ReadDataset(lib, ds["S.[INTERLAMINAR].E:1:1"]);
  ASSERT_EQ(ply.size(), size_t(6 * total));
  const float* p16 = &ply[size_t(6 * start[size_t(e16 - 1)])];
  const std::vector<float> first(p16, p16 + 6);
  EXPECT_EQ(first, (std::vector<float>{-2193.879638671875f, 1773.0819091796875f, 0.0f,
                                       -2325.285400390625f, 0.0f, 0.0f}));
  const float* i16 = &inter[size_t(6 * start[size_t(e16 - 1)])];
  EXPECT_EQ(std::vector<float>(i16, i16 + 6),
            (std::vector<float>{0, 0, 0, 0, -225.42620849609375f, 547.3316650390625f}));
  // The third block of element 23 holds ply 4, the fifth of element 17
  // ply 5.
  EXPECT_EQ(ply[size_t(6 * (start[size_t(e23 - 1)] + 2))], 270.6382751464844f);
  EXPECT_EQ(ply[size_t(6 * (start[size_t(e17 - 1)] + 4) + 1)], 4058.818359375f);
}

}  // namespace

namespace {

// A ply entry of a layered quadrilateral: element, ply and nine values
// (ten with an imaginary part for complex tables, whose second half starts
// at word 7): value k of ply p of element e is 100 e + 10 p + k.
void PlyEntry(Op2Words* w, int elem, int ply, int width)
{
  w->I(10 * elem + 1).I(ply);
  for (int k = 2; k < width; ++k) w->F(100.0 * elem + 10.0 * ply + k);
}

std::vector<int64_t> PlyPart(int ws, int width, const std::vector<std::pair<int, int>>& plies)
{
  Op2Words w{{}, ws};
  for (const auto& [e, p] : plies) PlyEntry(&w, e, p, width);
  return w.w;
}

// The ply block (six values) of visit v of an element.
std::vector<float> PlyBlock(const std::vector<float>& data, const std::vector<int>& sect, int elem,
                            int v)
{
  int64_t at = 0;
  for (int e = 1; e < elem; ++e) at += sect[size_t(e - 1)] & 0xffffff;
  at = 6 * (at + v - 1);
  return std::vector<float>(data.begin() + at, data.begin() + at + 6);
}

// Element 10 of the fixture is index 1, element 11 index 2.
TEST(NASLibPlies, SectionsHoldThePliesOfEverySubcase)
{
  TempDir dir;
  {
    // Subcase 2 lists a third ply of element 10 that subcase 1 did not: the sections hold
    // every ply a subcase numbers, subcase 1 leaves the third without values and subcase 2
    // reads it (it was dropped with a read error).
    const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
      im.Block("OES1C   ",
               {TabIdent(ws, 5, 95, 1, 11), PlyPart(ws, 11, {{10, 1}, {10, 2}, {11, 1}}),
                TabIdent(ws, 5, 95, 2, 11), PlyPart(ws, 11, {{10, 1}, {10, 2}, {10, 3}, {11, 1}})});
    });
    ErrorRecorder rec;
    TabLib owner = TabOpen(dir.Write("p.op2", img.Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("S.[PLY].E:1:1") && ds.count("S.[PLY].E:2:1"));
    EXPECT_FALSE(ds.count("ELEM.LAYS.T:1"));
    const std::vector<int> sect = TabReadInts(lib, ds["ELEM.SECT.E:1"]);
    EXPECT_EQ(sect, (std::vector<int>{3, 1}));
    const std::vector<float> one = kittest::Op2ReadDataset(lib, ds["S.[PLY].E:1:1"]);
    ASSERT_EQ(one.size(), 24u);
    EXPECT_EQ(PlyBlock(one, sect, 1, 2), (std::vector<float>{1022, 1023, 0, 1024, 0, 0}));
    EXPECT_EQ(PlyBlock(one, sect, 1, 3), (std::vector<float>(6, 0.0f)));
    EXPECT_EQ(PlyBlock(one, sect, 2, 1), (std::vector<float>{1112, 1113, 0, 1114, 0, 0}));
    const std::vector<float> inter = kittest::Op2ReadDataset(lib, ds["S.[INTERLAMINAR].E:1:1"]);
    EXPECT_EQ(PlyBlock(inter, sect, 1, 1), (std::vector<float>{0, 0, 0, 0, 1016, 1015}));
    const std::vector<float> two = kittest::Op2ReadDataset(lib, ds["S.[PLY].E:2:1"]);
    EXPECT_EQ(PlyBlock(two, sect, 1, 3), (std::vector<float>{1032, 1033, 0, 1034, 0, 0}));
    EXPECT_EQ(PlyBlock(two, sect, 2, 1), (std::vector<float>{1112, 1113, 0, 1114, 0, 0}));
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
  }
  {
    // With the library's flag 1 the ply tensor keeps its transverse shears
    // and no interlaminar result is declared.
    const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
      im.Block("OES1C   ", {TabIdent(ws, 5, 95, 1, 11), PlyPart(ws, 11, {{10, 1}, {11, 1}})});
    });
    TabLib owner = TabOpen(dir.Write("f.op2", img.Bytes()), 0x01);
    vdm_NASLib* lib = owner.get();
    auto ds = kittest::Op2DatasetIndex(lib);
    EXPECT_FALSE(ds.count("S.[INTERLAMINAR].E:1:1"));
    ASSERT_TRUE(ds.count("S.[PLY].E:1:1"));
    const std::vector<float> v = kittest::Op2ReadDataset(lib, ds["S.[PLY].E:1:1"]);
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6),
              (std::vector<float>{1012, 1013, 0, 1014, 1016, 1015}));
  }
  {
    // A ply table without entries declares nothing.
    const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
      im.Block("OES1C   ", {TabIdent(ws, 5, 95, 1, 11), PlyPart(ws, 11, {})});
    });
    TabLib owner = TabOpen(dir.Write("e.op2", img.Bytes()));
    for (const std::string& n : TabNames(owner.get()))
      EXPECT_EQ(n.find("PLY"), std::string::npos) << n;
  }
}

// A ply table as a solver may write it: element by element, or ply by ply (ply 1 of every
// element, then ply 2 ...) in one record, in a physical record a ply or in a part a ply;
// three quadrilaterals, 10 and 11 of four plies, 12 of two. Read ply by ply, an element's
// later plies were taken for entries of an element whose plies had ended: passed over with
// a warning, their sections made up and read as no values. Every order reads the same
// plies into the same sections, without a word; damage in a table written ply by ply (a
// ply number repeated, an entry renamed to an element that then repeats a ply, a ply given
// again by another part of the state, an entry naming no element) is named and costs that
// entry: element 11's ply 2.
TEST(NASLibPlies, PliesReadByTheirNumbersInTheOrderATableGivesThem)
{
  using Entries = std::vector<std::pair<int, int>>;
  // One part: its physical records, each of entries (element, ply).
  using Part = std::vector<Entries>;
  const Entries byelement = {{10, 1}, {10, 2}, {10, 3}, {10, 4}, {11, 1},
                             {11, 2}, {11, 3}, {11, 4}, {12, 1}, {12, 2}};
  const Entries ply1 = {{10, 1}, {11, 1}, {12, 1}}, ply2 = {{10, 2}, {11, 2}, {12, 2}},
                ply3 = {{10, 3}, {11, 3}}, ply4 = {{10, 4}, {11, 4}};
  Entries byply;
  for (const Entries* e : {&ply1, &ply2, &ply3, &ply4})
    byply.insert(byply.end(), e->begin(), e->end());
  // ply by ply with entry 5 (element 11's ply 2) given as (element, ply)
  const auto damaged = [&](int elem, int ply) {
    Entries e = byply;
    e[4] = {elem, ply};
    return e;
  };
  const struct {
    const char* what;
    std::vector<Part> parts;
    int entry;          // the entry of the part named in the warning (0: no warning)
    const char* cause;  // and its cause
  } cases[] = {
      {"element by element", {{byelement}}, 0, nullptr},
      {"ply by ply", {{byply}}, 0, nullptr},
      {"ply by ply, a physical record a ply", {{ply1, ply2, ply3, ply4}}, 0, nullptr},
      {"ply by ply, a part a ply", {{ply1}, {ply2}, {ply3}, {ply4}}, 0, nullptr},
      {"a ply number repeated", {{damaged(11, 1)}}, 5, "gives element 11 its ply 1 again"},
      {"renamed to an element that repeats its ply",
       {{damaged(10, 2)}},
       5,
       "gives element 10 its ply 2 again"},
      {"a ply another part of the state gave",
       {{ply1}, {{{10, 2}, {10, 1}, {12, 2}}}, {ply3}, {ply4}},
       2,
       "gives element 10 its ply 1 again"},
      {"renamed to no element",
       {{damaged(0, 2)}},
       5,
       "names element 0, which the model does not hold"},
  };
  TempDir dir;
  for (const int ws : {4, 8}) {
    std::map<int, std::vector<float>> whole;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << ws << "-byte words");
      Op2Image img(ws, false);
      img.Label("NX2019.2", "2019   2   0");
      // grids 1 to 4 and 5 to 8 in two rows, the quadrilaterals between them
      Op2Words grids{{4501, 45, 1}, ws};
      for (int k = 1; k <= 8; ++k) grids.I(k).I(0).F((k - 1) % 4).F(k > 4).F(0).I(0).I(0).I(0);
      img.Block("GEOM1   ", {grids.w});
      Op2Words quads{{2958, 51, 177}, ws};
      // element, property, grids, angle, offset, two flags, corner thicknesses
      for (int q = 0; q < 3; ++q) {
        for (int v : {10 + q, 1, q + 1, q + 2, q + 6, q + 5}) quads.I(v);
        quads.F(0).F(0).I(0).I(0);
        for (int k = 0; k < 4; ++k) quads.F(1);
      }
      img.Block("GEOM2   ", {quads.w});
      img.Head("OES1C   ", {101, 1, 2, 3, 4, 5, 6}, {});
      int64_t recno = -4;
      for (const Part& part : c.parts) {
        img.Logical({TabIdent(ws, 5, 95, 1, 11)}, recno--);
        std::vector<std::vector<int64_t>> physical;
        for (const Entries& e : part) physical.push_back(PlyPart(ws, 11, e));
        img.Logical(physical, recno--);
      }
      img.Tail();
      img.EndOfData();
      if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"); seeds && c.parts.size() == 4)
        std::ofstream(std::string(seeds) + "/seed_plies_by_ply" + std::to_string(ws),
                      std::ios::binary)
            << img.Bytes();
      ErrorRecorder rec;
      TabLib lib = TabOpen(dir.Write("p.op2", img.Bytes()));
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      const std::map<int, std::vector<float>> plies = TabPlyStresses(lib.get());
      // Each element's plies by their values (ply p of element e: 100 e + 10 p + k), each
      // block the whole of one ply's, every ply once.
      std::map<int, std::set<int>> numbers;
      for (const auto& [e, v] : plies)
        for (size_t b = 0; b + 6 <= v.size(); b += 6) {
          const std::vector<float> block(v.begin() + long(b), v.begin() + long(b + 6));
          if (block == std::vector<float>(6, 0.0f)) continue;
          const int p = int(block[0] - 100 * e - 2) / 10;
          EXPECT_EQ(block,
                    (std::vector<float>{float(100 * e + 10 * p + 2), float(100 * e + 10 * p + 3), 0,
                                        float(100 * e + 10 * p + 4), 0, 0}))
              << e;
          EXPECT_TRUE(numbers[e].insert(p).second) << e << " " << p;
        }
      const std::set<int> four = {1, 2, 3, 4};
      EXPECT_EQ(numbers[10], four);
      EXPECT_EQ(numbers[12], (std::set<int>{1, 2}));
      if (!c.entry) {
        EXPECT_EQ(rec.Count(), 0u) << rec.Last();
        EXPECT_EQ(numbers[11], four);
        EXPECT_FALSE(kittest::Op2DatasetIndex(lib.get()).count("ELEM.LAYS.T:1"));
        // the same sections, in the same order, whatever the order
        if (whole.empty()) whole = plies;
        EXPECT_EQ(plies, whole);
        continue;
      }
      EXPECT_EQ(numbers[11], (std::set<int>{1, 3, 4}));
      // (the part's IDENT record lies where the fixture puts it)
      bool said = false;
      const std::string head = "Table OES1C: entry " + std::to_string(c.entry) +
                               " of the part of subcase 1 whose IDENT record is at byte ";
      for (const kittest::Report& r : rec.All())
        said = said || (r.message.rfind(head, 0) == 0 &&
                        r.message.find(std::string(c.cause) + ": the entry is passed over") !=
                            std::string::npos);
      EXPECT_TRUE(said) << rec.Last();
    }
  }
}

// A complex ply table (frequency response, real and imaginary parts): the
// real parts from word 2, the imaginary parts from word 7.
TEST(NASLibPlies, ComplexPliesInTwoParts)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
    im.Block("OES1C   ",
             {TabIdent(ws, 5, 95, 1, 12, 0, 5, 1, 2), PlyPart(ws, 12, {{10, 1}, {11, 1}})});
  });
  TempDir dir;
  TabLib owner = TabOpen(dir.Write("c.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  std::string real, imag;
  for (const auto& [n, i] : ds)
    if (n.rfind("S.[PLY]", 0) == 0) (n.find(".I.") != std::string::npos ? imag : real) = n;
  ASSERT_FALSE(real.empty());
  ASSERT_FALSE(imag.empty()) << ::testing::PrintToString(TabNames(lib));
  const std::vector<float> re = kittest::Op2ReadDataset(lib, ds[real]);
  const std::vector<float> im = kittest::Op2ReadDataset(lib, ds[imag]);
  EXPECT_EQ(std::vector<float>(re.begin(), re.begin() + 4),
            (std::vector<float>{1012, 1013, 0, 1014}));
  EXPECT_EQ(std::vector<float>(im.begin(), im.begin() + 4),
            (std::vector<float>{1017, 1018, 0, 1019}));
}

}  // namespace

namespace {

struct ReadCase {
  const char* what;
  const char* block;
  std::function<std::vector<std::vector<int64_t>>(int ws)> records;
  const char* dataset;
  std::vector<float> expect;  // the dataset's first values
};

// An entry of a rotor angle table: element, then three words per corner
// after each corner's grid (per element: one vector after the element).
std::vector<int64_t> RotorEntries(int ws, bool nodes)
{
  Op2Words w{{}, ws};
  const double turn = 1.5 * 3.14159265358979323846;
  for (int e : {10, 11}) {
    w.I(10 * e + 1);
    if (!nodes) {
      w.F(0).F(0).F(turn);
      continue;
    }
    for (int k = 0; k < 4; ++k) w.I(k + 1).F(0).F(0).F(k == 1 ? 0.5 : turn);
  }
  return w.w;
}

// The element-kind tables' values where their entries put them.
TEST(NASLibMiscTables, ValuesReadWhereTheyBelong)
{
  constexpr float kRight = 90.0f;
  const std::vector<ReadCase> cases = {
      {"bolt scalars per element",
       "OBOLT1  ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 5), TabEntries(ws, 5, 2)};
       },
       "SCALARS.[BOLT].E:1:1",
       {0.5f, 1, 1.5f, 2, 0.5f, 1, 1.5f, 2}},
      {"normalised densities",
       "ONMD    ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 2), TabEntries(ws, 2, 2)};
       },
       "DENS.[NORMALIZED].E",
       {0.5f, 0.5f}},
      {"inactive times from the second word",
       "OELAR   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 3), TabEntries(ws, 3, 2)};
       },
       "TIME.[INACTIVE].E:1:1",
       {1, 1}},
      {"damage status as a number",
       "ODAMGPFS",
       [](int ws) {
         Op2Words w{{}, ws};
         w.I(101).I(3).I(111).I(1);
         return std::vector{TabIdent(ws, 0, 39, 1, 2), w.w};
       },
       "STAT.[DAMAGE].E:1:1",
       {3, 1}},
      // Three quarters of a turn about z is a quarter turn back.
      {"rotor angles per element",
       "TRMBU   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 4), RotorEntries(ws, false)};
       },
       "ROT_ANG.E",
       {0, 0, -kRight, 0, 0, -kRight}},
      {"rotor angles per corner",
       "TRMBD   ",
       [](int ws) {
         return std::vector{TabIdent(ws, 0, 39, 1, 17), RotorEntries(ws, true)};
       },
       "ROT_ANG.EL:1:1",
       {0, 0, -kRight, 0, 0, 0.5f * 180.0f / 3.14159265f, 0, 0, -kRight}},
      {"the damage of model 3 only",
       "ODAMGCZD",
       [](int ws) {
         Op2Words e{{}, ws};
         // Model 1, then model 3, seven values per corner: each corner
         // group is the grid and the values (value i of corner k is
         // 10 k + i).
         e.I(101).I(1).I(7);
         for (int k = 0; k < 4; ++k) {
           e.I(k + 1);
           for (int i = 0; i < 7; ++i) e.F(-1);
         }
         e.I(111).I(3).I(7);
         for (int k = 0; k < 4; ++k) {
           e.I(k + 1);
           for (int i = 0; i < 7; ++i) e.F(10 * k + i);
         }
         return std::vector{TabIdent(ws, 0, 335, 1, 35), e.w};
       },
       "DAMAGE.[COHESIVE,EXPO].EL:1:1",
       {}},
      {"element scalars by element id",
       "ELRSCALV",
       [](int ws) {
         Op2Words w{{}, ws};
         w.I(10).F(2.5).I(11).F(3.5);
         return std::vector{TabIdent(ws, 0, 39, 1, 2), w.w};
       },
       "UNKNOWN.E:1:1",
       {2.5f, 3.5f}},
      {"thicknesses per corner",
       "OES1X   ",
       [](int ws) {
         Op2Words w{{}, ws};
         w.I(101).F(0).F(0).F(0);
         for (int k = 0; k < 4; ++k) w.I(k + 1).F(10 + k);
         return std::vector{TabIdent(ws, 60, 39, 1, 12), w.w};
       },
       "THICKNESS.EL:1:1",
       {10, 11, 12, 13}},
      {"corner values of table 81",
       "OES1X   ",
       [](int ws) {
         Op2Words w{{}, ws};
         w.I(101).F(0);
         for (int k = 0; k < 4; ++k) w.I(k + 1).F(20 + k);
         return std::vector{TabIdent(ws, 81, 39, 1, 10), w.w};
       },
       "GAP.[CHOCKING].EL:1:1",
       {20, 21, 22, 23}},
      {"material states of material 8",
       "OUMAT   ",
       [](int ws) {
         Op2Words e{{}, ws};
         TabStateEntry(&e, 10, 7, 2);
         // Material 8, two variables: corner k's words (2 m + 3 = 7 of
         // them) carry variable i at word 2 + 2 i.
         e.I(11).I(8).I(2);
         for (int k = 0; k < 4; ++k) e.F(-1).F(-1).F(k + 0.25).F(-1).F(k + 0.75).F(-1).F(-1);
         return std::vector{TabIdent(ws, 0, 39, 1, 0), e.w};
       },
       "SDV.[Material=8].EL:1:1",
       {}},
  };
  for (const ReadCase& c : cases) {
    for (const auto& form : {std::pair{4, false}, std::pair{8, true}}) {
      SCOPED_TRACE(std::string(c.what) + " ws " + std::to_string(form.first));
      const Op2Image img = TabFixture(
          form.first, form.second, [&](Op2Image& im, int ws) { im.Block(c.block, c.records(ws)); });
      TempDir dir;
      TabLib owner = TabOpen(dir.Write("r.op2", img.Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      ASSERT_TRUE(ds.count(c.dataset)) << ::testing::PrintToString(TabNames(lib));
      const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[c.dataset]);
      if (std::string(c.block) == "ODAMGCZD") {
        // Element 11 (nodes 5 to 8 of the element-node values) only.
        ASSERT_EQ(v.size(), 56u);
        std::vector<float> expect;
        for (int k = 0; k < 4; ++k)
          for (int i = 0; i < 7; ++i) expect.push_back(float(10 * k + i));
        EXPECT_EQ(std::vector<float>(v.begin() + 28, v.end()), expect);
        continue;
      }
      if (std::string(c.block) == "OUMAT   ") {
        ASSERT_EQ(v.size(), 16u);
        EXPECT_EQ(std::vector<float>(v.begin() + 8, v.end()),
                  (std::vector<float>{0.25f, 0.75f, 1.25f, 1.75f, 2.25f, 2.75f, 3.25f, 3.75f}));
        continue;
      }
      ASSERT_GE(v.size(), c.expect.size());
      for (size_t k = 0; k < c.expect.size(); ++k) EXPECT_NEAR(v[k], c.expect[k], 1e-3) << k;
    }
  }
}

}  // namespace

namespace {

// A pressure entry: element, four values, the grid of the first value and
// the grid that picks the face (a tetrahedron's opposite corner) or the
// edge's other end, then three tractions.
void PressEntry(Op2Words* w, int elem, double base, int grid, int other)
{
  w->I(10 * elem + 1).F(base + 1).F(base + 2).F(base + 3).F(base + 4).I(grid).I(other);
  w->F(base + 7).F(base + 8).F(base + 9);
}

std::vector<int64_t> PressIdent(int ws, int step, bool faces, int width)
{
  std::vector<int64_t> id = TabIdent(ws, 0, 39, 1, width, 0, 1);
  id[4] = step;
  id[5] = faces ? 1 : 0;
  return id;
}

// Face pressures: one value per face node with the entry's first value at
// its grid and the others following round the face; tractions per face;
// edge pressures on the edge's two ends; a later step's parts passed over.
TEST(NASLibPressure, FacesAndEdgesOfTheFirstStep)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
    Op2Words faces{{}, ws}, later{{}, ws}, edges{{}, ws};
    // Element 10 (grids 1 2 3 4): the face without grid 4, first value at
    // grid 2; element 11 (grids 1 2 3 5): the face without grid 1, first
    // value at grid 5.
    PressEntry(&faces, 10, 100, 2, 4);
    PressEntry(&faces, 11, 200, 5, 1);
    PressEntry(&later, 10, 900, 1, 4);
    // An edge entry: element, two values, the grids of the edge's ends.
    edges.I(111).F(301).F(302).I(3).I(5).F(0).F(0);
    im.Block("OPRESS  ", {PressIdent(ws, 1, true, 10), faces.w, PressIdent(ws, 2, true, 10),
                          later.w, PressIdent(ws, 1, false, 7), edges.w});
  });
  TempDir dir;
  TabLib owner = TabOpen(dir.Write("p.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  const std::set<std::string> names = TabNames(lib);
  ASSERT_TRUE(ds.count("PRES.EFN:1:1")) << ::testing::PrintToString(names);
  ASSERT_TRUE(ds.count("PRES.EEN:1:1")) << ::testing::PrintToString(names);
  ASSERT_TRUE(ds.count("TRAC.EF:1:1")) << ::testing::PrintToString(names);
  EXPECT_FALSE(ds.count("PRES.EFN:1:2"));
  EXPECT_EQ(TabAtt(lib, ds["PRES.EFN:1:1"], "Link.Index"),
            TabAtt(lib, ds["TRAC.EF:1:1"], "Link.Index"));
  EXPECT_NE(TabAtt(lib, ds["PRES.EFN:1:1"], "Link.Index"),
            TabAtt(lib, ds["PRES.EEN:1:1"], "Link.Index"));
  vis_Connect* model = vdm_NASLibModel(lib);
  // The grid id of node index n.
  const auto gridof = [&](int n) {
    int id = 0;
    vis_ConnectNodeAssoc(model, VIS_USERID, 1, &n, &id);
    return id;
  };
  const std::vector<float> pres = kittest::Op2ReadDataset(lib, ds["PRES.EFN:1:1"]);
  ASSERT_EQ(pres.size(), 6u);
  struct Face {
    int elem, index, first, opposite;
    double base;
  };
  for (const Face& f : {Face{10, 1, 2, 4, 100}, Face{11, 2, 5, 1, 200}}) {
    SCOPED_TRACE(f.elem);
    // The face's nodes as the model lists them, found by the face that
    // lacks the opposite grid.
    int nfaces = 0;
    vis_ConnectElemNum(model, 3, f.index, &nfaces);
    std::vector<int> grids;
    for (int no = 1; no <= nfaces && grids.empty(); ++no) {
      int n = 0, nodes[8];
      vis_ConnectElemCon(model, 3, f.index, no, &n, nodes);
      std::vector<int> g;
      for (int k = 0; k < n; ++k) g.push_back(gridof(nodes[k]));
      if (std::find(g.begin(), g.end(), f.opposite) == g.end()) grids = g;
    }
    ASSERT_EQ(grids.size(), 3u);
    const size_t o = size_t(std::find(grids.begin(), grids.end(), f.first) - grids.begin());
    const float* v = &pres[size_t(3 * (f.index - 1))];
    for (size_t j = 0; j < 3; ++j)
      EXPECT_EQ(v[j], float(f.base + 1 + double((j + 3 - o) % 3))) << "grid " << grids[j];
  }
  const std::vector<float> trac = kittest::Op2ReadDataset(lib, ds["TRAC.EF:1:1"]);
  EXPECT_EQ(trac, (std::vector<float>{107, 108, 109, 207, 208, 209}));
  // The edge from grid 3 to grid 5: the first value at grid 3.
  const std::vector<float> edge = kittest::Op2ReadDataset(lib, ds["PRES.EEN:1:1"]);
  ASSERT_EQ(edge.size(), 2u);
  int nedges = 0;
  vis_ConnectElemNum(model, 2, 2, &nedges);
  for (int no = 1; no <= nedges; ++no) {
    int n = 0, nodes[8];
    vis_ConnectElemCon(model, 2, 2, no, &n, nodes);
    if (n == 2 && gridof(nodes[0]) + gridof(nodes[1]) == 8 &&
        gridof(nodes[0]) * gridof(nodes[1]) == 15)
      EXPECT_EQ(edge[gridof(nodes[0]) == 3 ? 0 : 1], 301.0f);
  }
}

}  // namespace

namespace {

// The acoustic coupling table: one dataset per part named by its coupling
// code, the values of its entries in order; an entry whose grids lie on no
// face of its element keeps its place.
TEST(NASLibCoupling, PartsByCouplingCode)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
    Op2Words fluid{{}, ws}, structure{{}, ws};
    fluid.I(10).I(1).I(2).I(3).F(1.5);
    // Grid 5 is no node of element 10.
    fluid.I(10).I(1).I(2).I(5).F(2.5);
    structure.I(11).I(1).I(2).I(5).F(3.5);
    std::vector<int64_t> a = TabIdent(ws, 0, 0, 1, 5), b = TabIdent(ws, 0, 2, 1, 5);
    im.Block("OACCQ   ", {a, fluid.w, b, structure.w});
  });
  TempDir dir;
  TabLib owner = TabOpen(dir.Write("a.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  const std::set<std::string> names = TabNames(lib);
  const char* fluidname = "DIST.[ACOUSTIC,COUPLED,FLUID].EF";
  const char* structname = "DIST.[ACOUSTIC,COUPLED,STRUCT].EF";
  ASSERT_TRUE(ds.count(fluidname)) << ::testing::PrintToString(names);
  ASSERT_TRUE(ds.count(structname)) << ::testing::PrintToString(names);
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[fluidname]), (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[structname]), (std::vector<float>{3.5f}));
  EXPECT_NE(TabAtt(lib, ds[fluidname], "Link.Index"), TabAtt(lib, ds[structname], "Link.Index"));
  // The faces: the first entry's is one of the tetrahedron's four, the
  // second's one past them.
  void* entry = nullptr;
  vsy_DictionaryLookup(lib->companions[0], TabAtt(lib, ds[fluidname], "Link.Index").c_str(),
                       &entry);
  ASSERT_NE(entry, nullptr);
  int first = 0, second = 0;
  vis_IdTranGetEnt(static_cast<vis_IdTran*>(entry), 1, &first);
  vis_IdTranGetEnt(static_cast<vis_IdTran*>(entry), 2, &second);
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 4);
  EXPECT_EQ(second, 5);
}

}  // namespace

namespace {

// Failure indices of a layered shell: one value per ply in the order of
// the entries, continuation entries (-1) belonging to the element before,
// an index stored as the integer -1 read as 0.
TEST(NASLibPlies, FailureIndicesPerPly)
{
  const Op2Image img = TabFixture(4, false, [](Op2Image& im, int ws) {
    Op2Words w{{}, ws};
    const auto entry = [&](int code, int ply, double index, double bond, bool nobond) {
      w.I(code).T("HILL").I(0).I(ply).F(index).F(0);
      if (nobond)
        w.I(-1);
      else
        w.F(bond);
      w.F(0).I(0);
    };
    entry(10, 1, 0.125, 0.5, false);
    entry(-1, 2, 0.25, 0, true);
    entry(-1, 3, 0.375, 0.75, false);
    entry(11, 1, 0.875, 0.0625, false);
    im.Block("OEFIT   ", {TabIdent(ws, 25, 95, 1, 9), w.w});
  });
  TempDir dir;
  TabLib owner = TabOpen(dir.Write("f.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("FAIL_INDEX.[PLY].E:1:1")) << ::testing::PrintToString(TabNames(lib));
  ASSERT_TRUE(ds.count("FAIL_INDEX.[INTERLAMINAR].E:1:1"));
  EXPECT_EQ(TabReadInts(lib, ds["ELEM.SECT.E:1"]), (std::vector<int>{3, 1}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["FAIL_INDEX.[PLY].E:1:1"]),
            (std::vector<float>{0.125f, 0.25f, 0.375f, 0.875f}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["FAIL_INDEX.[INTERLAMINAR].E:1:1"]),
            (std::vector<float>{0.5f, 0.0f, 0.75f, 0.0625f}));
}

}  // namespace

namespace {

// A complex stress entry of a tetrahedron: four head words, then per point
// (the centre, then the corners given by their grids) the grid id, six
// real parts (magnitudes) and six imaginary parts (phases): value i of
// point l of element e is 100 e + 10 l + i, its other part 1000 more.
void ComplexTetEntry(Op2Words* w, int elem, const std::vector<int>& grids)
{
  w->I(10 * elem + 1).I(0).T("CEN/").I(4);
  for (int l = 0; l <= 4; ++l) {
    w->I(l ? grids[size_t(l - 1)] : 0);
    for (int part = 0; part < 2; ++part)
      for (int i = 0; i < 6; ++i) w->F(100.0 * elem + 10.0 * l + i + 1000.0 * part);
  }
}

// Complex solid stresses in both storage forms: the real parts (or
// magnitudes) and the imaginary parts (or phases) as two datasets, at the
// centre and at each node by its grid.
TEST(NASLibComplexStress, SolidTensorsInBothParts)
{
  for (int format : {2, 3}) {
    SCOPED_TRACE(format);
    const Op2Image img = TabFixture(4, false, [&](Op2Image& im, int ws) {
      Op2Words e{{}, ws};
      ComplexTetEntry(&e, 10, {4, 3, 2, 1});
      ComplexTetEntry(&e, 11, {1, 2, 3, 5});
      im.Block("OES1X   ", {TabIdent(ws, 5, 39, 1, 69, 0, 5, 1, format), e.w});
    });
    TempDir dir;
    TabLib owner = TabOpen(dir.Write("c.op2", img.Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    std::map<std::string, std::string> found;  // layout and part -> name
    for (const auto& [n, i] : ds)
      if (n.rfind("S.", 0) == 0 && n.find("VONMISES") == std::string::npos &&
          n.find("PRINCIPAL") == std::string::npos)
        found[std::string(n.find(".EL") != std::string::npos ? "EL" : "E") +
              (n.find(".I.") != std::string::npos ? "I" : "R")] = n;
    ASSERT_EQ(found.size(), 4u) << ::testing::PrintToString(TabNames(lib));
    for (const char* part : {"R", "I"}) {
      const float other = part[0] == 'I' ? 1000.0f : 0.0f;
      const std::vector<float> centre =
          kittest::Op2ReadDataset(lib, ds[found[std::string("E") + part]]);
      ASSERT_EQ(centre.size(), 12u);
      // The kit's order xx, yy, zz, xy, yz, zx is the entry's.
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(centre[size_t(i)], 1000.0f + i + other) << part << i;
        EXPECT_EQ(centre[size_t(6 + i)], 1100.0f + i + other) << part << i;
      }
      const std::vector<float> nodes =
          kittest::Op2ReadDataset(lib, ds[found[std::string("EL") + part]]);
      ASSERT_EQ(nodes.size(), 48u);
      // Element 10 lists grid 1 as its fourth corner: its first node
      // (grid 1) takes point 4's values.
      EXPECT_EQ(nodes[0], 1040.0f + other) << part;
      EXPECT_EQ(nodes[24 + 6 * 3], 1140.0f + other) << part;
    }
  }
}

}  // namespace

namespace {

// A complex stress table of a quadrilateral with centre values: per fibre
// the distance and the real and imaginary parts of xx, yy and xy in turn.
TEST(NASLibComplexStress, ShellFibresInBothParts)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, 4};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2 || k == 3).F(k >= 3).F(0).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words quad{{2958, 51, 177}, 4};
  quad.I(20).I(2).I(1).I(2).I(3).I(4).F(0).F(0).I(0).I(0).F(1).F(1).F(1).F(1);
  img.Block("GEOM2   ", {quad.w});
  Op2Words shell{{}, 4};
  shell.I(201);
  for (int k = 1; k <= 14; ++k) shell.F(500 + k);
  img.Block("OES1X   ", {TabIdent(4, 5, 33, 1, 15, 0, 5, 1, 2), shell.w});
  img.EndOfData();
  TempDir dir;
  TabLib owner = TabOpen(dir.Write("q.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  std::string real, imag;
  for (const auto& [n, i] : ds)
    if (n.rfind("S.", 0) == 0 && n.find(".EL") == std::string::npos)
      (n.find(".I.") != std::string::npos ? imag : real) = n;
  ASSERT_FALSE(real.empty() || imag.empty()) << ::testing::PrintToString(TabNames(lib));
  // Fibre 1: words 2, 4, 6 real, 3, 5, 7 imaginary; fibre 2 from word 9.
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[real]),
            (std::vector<float>{502, 504, 0, 506, 0, 0, 509, 511, 0, 513, 0, 0}));
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[imag]),
            (std::vector<float>{503, 505, 0, 507, 0, 0, 510, 512, 0, 514, 0, 0}));
}

}  // namespace

namespace {

// Heat fluxes of a heat boundary surface and of a solid that share the id 10: each takes
// its own table's values, where one table of element ids gave the tetrahedron's to the
// surface defined after it.
TEST(NASLibHeatFlux, BoundarySurfacesAndElementsOfOneIdKeepTheirOwnValues)
{
  for (const auto& form : {std::pair{4, false}, std::pair{8, true}}) {
    const int ws = form.first;
    SCOPED_TRACE(ws);
    Op2Image img(ws, form.second);
    img.Label("NX2019.2", "2019   2   0");
    Op2Words grids{{4501, 45, 1}, ws};
    for (int k = 1; k <= 5; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k >= 4).I(0).I(0).I(0);
    img.Block("GEOM1   ", {grids.w});
    Op2Words tets{{5508, 55, 217}, ws};
    tets.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
    // a surface of four nodes (type AREA4) of the same id
    Op2Words surface{{10808, 108, 406}, ws};
    surface.I(10).I(0).I(5).I(0).I(0).I(0).I(0).I(0).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0);
    img.Block("GEOM2   ", {tets.w, surface.w});
    // the solid's gradients and fluxes; the surface's total flux in word 8
    Op2Words solid{{}, ws};
    solid.I(101).T("TETR").T("A   ").F(1).F(2).F(3).F(-4).F(-5).F(-6).F(0);
    Op2Words area{{}, ws};
    area.I(101).T("AREA").T("4   ").F(0).F(0).F(0).F(0).F(7.5);
    img.Block("HOEF1   ",
              {TabIdent(ws, 4, 39, 1, 10, 1), solid.w, TabIdent(ws, 4, 108, 1, 8, 1), area.w});
    img.EndOfData();
    TempDir dir;
    TabLib owner = TabOpen(dir.Write("heat.op2", img.Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("HEAT_FLUX.E:1:1") && ds.count("HEAT_FLUX.[TOT].E:1:1"))
        << ::testing::PrintToString(TabNames(lib));
    // element 1 the tetrahedron, element 2 the surface
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HEAT_FLUX.E:1:1"]),
              (std::vector<float>{-4, -5, -6, 0, 0, 0}));
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HEAT_FLUX.[TOT].E:1:1"]),
              (std::vector<float>{0, 7.5f}));
  }
}

}  // namespace
