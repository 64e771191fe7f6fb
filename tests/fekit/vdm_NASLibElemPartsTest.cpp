// Which parts of an OUTPUT2 element table share datasets, what their names
// carry besides subcase and step, and which library a superelement child's
// table goes to.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

using PartsLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

PartsLib PartsOpen(const std::string& path)
{
  PartsLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// A static identification record of a tetrahedron stress table; words
// gives further words by index, subtitle the subtitle (blank padded).
std::vector<int64_t> PartsIdent(int ws, int subcase, const std::map<int, int64_t>& words = {},
                                const std::string& subtitle = "")
{
  Op2Words id{{}, ws};
  id.I(11).I(5).I(39).I(subcase).I(0).F(0).I(0).I(subcase).I(1).I(4 + 21 * 5).I(0);
  while (id.w.size() < 50) id.I(0);
  for (const auto& [k, v] : words) id.w[size_t(k)] = v;
  std::string text = "PARTS TEST";
  text.resize(128, ' ');
  std::string sub = subtitle;
  sub.resize(128, ' ');
  text += sub;
  text.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(text.data() + 4 * k);
  return id.w;
}

// The stress entry of tetrahedron e over grids 1 to 4, every value base.
std::vector<int64_t> PartsEntry(int ws, int e, double base)
{
  Op2Words w{{}, ws};
  w.I(10 * e + 1).I(0).T("CEN/").I(4);
  for (int l = 0; l <= 4; ++l) {
    w.I(l);
    for (int k = 0; k < 20; ++k) w.F(base + k);
  }
  return w.w;
}

// The bits of a real as a word of a 4-byte record.
int64_t PartsReal(float f)
{
  int32_t v = 0;
  std::memcpy(&v, &f, 4);
  return int64_t(v);
}

std::vector<int64_t> PartsGrids(int ws, int first)
{
  Op2Words g{{4501, 45, 1}, ws};
  for (int k = 0; k < 4; ++k) g.I(first + k).I(0).F(k == 1).F(k == 2).F(k == 3).I(0).I(0).I(0);
  return g.w;
}

std::vector<int64_t> PartsTet(int ws, int e, int first)
{
  Op2Words t{{5508, 55, 217}, ws};
  t.I(e).I(1).I(first).I(first + 1).I(first + 2).I(first + 3);
  for (int k = 0; k < 6; ++k) t.I(0);
  return t.w;
}

std::vector<std::string> PartsNames(vdm_NASLib* lib)
{
  std::vector<std::string> names;
  for (const auto& [name, i] : kittest::Op2DatasetIndex(lib))
    if (name.rfind("S.", 0) == 0) names.push_back(name);
  return names;
}

// Parts of one subcase and time that differ in their harmonic or bolt
// sequence are results of their own, each named by what sets it apart;
// parts that differ in nothing still merge.
TEST(NASLibElemParts, HarmonicsAndBoltSequencesKeepPartsApart)
{
  struct Case {
    const char* what;
    std::vector<std::map<int, int64_t>> parts;  // the words of each part
    std::vector<std::string> names;
    const char* probe;  // a dataset and the base of the part it reads
    float base;
  };
  const Case cases[] = {
      {"same part twice", {{}, {}}, {"S.E:1:1", "S.EL:1:1"}, nullptr, 0},
      {"cyclic harmonics",
       {{{22, 2}, {25, 0}, {26, 1}}, {{22, 2}, {25, 1}, {26, 1}}, {{22, 2}, {25, 1}, {26, 2}}},
       {"S.[COS,Harmonic=0].E:1:1", "S.[COS,Harmonic=0].EL:1:1", "S.[COS,Harmonic=1].E:1:1",
        "S.[COS,Harmonic=1].EL:1:1", "S.[SIN,Harmonic=1].E:1:1", "S.[SIN,Harmonic=1].EL:1:1"},
       "S.[SIN,Harmonic=1].E:1:1",
       300},
      {"axisymmetric harmonic",
       {{{22, 3}, {25, 2}, {26, 2}}},
       {"S.[ASYM,Harmonic=2].E:1:1", "S.[ASYM,Harmonic=2].EL:1:1"},
       "S.[ASYM,Harmonic=2].E:1:1",
       100},
      {"bolt sequences",
       {{{27, 1}}, {{27, 2}}, {{27, 2}}},
       {"S.[BoltSequence=1].E:1:1", "S.[BoltSequence=1].EL:1:1", "S.[BoltSequence=2].E:1:1",
        "S.[BoltSequence=2].EL:1:1"},
       "S.[BoltSequence=1].E:1:1",
       100},
  };
  for (int ws : {4, 8}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " " << ws);
      Op2Image img(ws, ws == 8);
      img.Label("NX2019.2", "2019   2   0");
      img.Block("GEOM1   ", {PartsGrids(ws, 1)});
      img.Block("GEOM2   ", {PartsTet(ws, 10, 1)});
      std::vector<std::vector<int64_t>> records;
      for (size_t p = 0; p < c.parts.size(); ++p) {
        records.push_back(PartsIdent(ws, 1, c.parts[p]));
        records.push_back(PartsEntry(ws, 10, 100.0 * double(p + 1)));
      }
      img.Block("OES1X   ", records);
      img.EndOfData();
      TempDir dir;
      ErrorRecorder rec;
      PartsLib owner = PartsOpen(dir.Write("p.op2", img.Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      EXPECT_EQ(rec.Count(), 0u);
      EXPECT_EQ(PartsNames(lib), c.names);
      // Each dataset reads its own part.
      if (c.probe) {
        auto ds = kittest::Op2DatasetIndex(lib);
        ASSERT_TRUE(ds.count(c.probe));
        const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[c.probe]);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0], c.base);
      }
    }
  }
}

// Names the naming rules give for representative tables of one
// tetrahedron: root and components of the result row, ".E" for element
// values and ".EL" for values at the element nodes, subcase and step ids
// (static step 1, modes by their mode word, times numbered in the order
// met with a first 0.0 after other times as step 0), and the step
// attribute of the analysis.
TEST(NASLibElemParts, NamesOfRepresentativeTables)
{
  const auto real = PartsReal;
  struct Case {
    const char* what;
    const char* block;
    std::vector<std::map<int, int64_t>> parts;  // further words of each part
    bool energy;                                // energy entries instead of stresses
    std::vector<std::string> names;             // every element dataset declared
    const char* probe;                          // a dataset, its attribute and values
    const char* att;
    std::vector<float> values;
  };
  const Case cases[] = {
      {"static stresses",
       "OES1X   ",
       {{}},
       false,
       {"S.E:1:1", "S.EL:1:1"},
       "S.E:1:1",
       "LoadCase",
       {}},
      // strains by the stress code's strain bit, engineering shears
      {"static strains",
       "OSTR1X  ",
       {{{10, 2}}},
       false,
       {"E.E:1:1", "E.EL:1:1"},
       "E.EL:1:1",
       "StrainType",
       {}},
      // energies, their share and density at element level
      {"energies",
       "ONRGY1  ",
       {{{1, 18}, {9, 4}}},
       true,
       {"SE.E:1:1", "SE_DENSITY.E:1:1", "SE_PERCENT.E:1:1"},
       nullptr,
       nullptr,
       {}},
      // modes: the step is the mode number, the eigenvalue its attribute
      {"modes",
       "OES1X   ",
       {{{0, 21}, {4, 3}, {5, real(39.5f)}}},
       false,
       {"S.E:1:3", "S.EL:1:3"},
       "S.E:1:3",
       "Eigenvalue",
       {39.5f}},
      // times in the order met; 0.0 after them is no step
      {"transient",
       "OES1X   ",
       {{{0, 61}, {4, real(0.5f)}}, {{0, 61}, {4, real(1.0f)}}, {{0, 61}, {4, real(0.0f)}}},
       false,
       {"S.E:1", "S.E:1:1", "S.E:1:2", "S.EL:1", "S.EL:1:1", "S.EL:1:2"},
       "S.EL:1:2",
       "Time",
       {1.0f}},
      // a complex frequency response: the imaginary parts beside the real
      {"complex",
       "OES1X   ",
       {{{0, 51}, {1, 1005}, {4, real(10.0f)}, {8, 2}}},
       false,
       {"S.E:1:1", "S.EL:1:1", "S.I.E:1:1", "S.I.EL:1:1"},
       "S.E:1:1",
       "Frequency",
       {10.0f}},
      // subcases each their own first id
      {"two subcases",
       "OES1X   ",
       {{{3, 1}}, {{3, 2}, {7, 2}}},
       false,
       {"S.E:1:1", "S.E:2:1", "S.EL:1:1", "S.EL:2:1"},
       nullptr,
       nullptr,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    img.Block("GEOM1   ", {PartsGrids(4, 1)});
    img.Block("GEOM2   ", {PartsTet(4, 10, 1)});
    std::vector<std::vector<int64_t>> records;
    for (const auto& words : c.parts) {
      records.push_back(PartsIdent(4, 1, words));
      if (c.energy) {
        Op2Words e{{}, 4};
        e.I(101).F(2.0).F(50.0).F(0.25);
        records.push_back(e.w);
      } else {
        records.push_back(PartsEntry(4, 10, 100.0));
      }
    }
    img.Block(c.block, records);
    img.EndOfData();
    TempDir dir;
    ErrorRecorder rec;
    PartsLib owner = PartsOpen(dir.Write("n.op2", img.Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    EXPECT_EQ(rec.Count(), 0u);
    std::vector<std::string> names;
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib))
      if (name.find(".E:") != std::string::npos || name.find(".EL:") != std::string::npos)
        names.push_back(name);
    EXPECT_EQ(names, c.names);
    if (!c.probe) continue;
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count(c.probe));
    if (std::strcmp(c.att, "StrainType") == 0)
      EXPECT_EQ(kittest::Op2AttText(lib, ds[c.probe], "StrainType"), "Engineering");
    else if (std::strcmp(c.att, "LoadCase") == 0)
      EXPECT_EQ(kittest::Op2AttValues<int>(lib, ds[c.probe], c.att), (std::vector<int>{1}));
    else
      EXPECT_EQ(kittest::Op2AttValues<float>(lib, ds[c.probe], c.att), c.values);
  }
}

// The words of a part that name it beyond subcase and step: the rotor
// speed of word 24 (its text; the speed the real of word 23), the
// component mask of a random summary (word 19, word 26 for names ending in
// S) with the statistic, the components of a response-analysis table.
TEST(NASLibElemParts, RotorSpeedsSummariesAndResponseKindsNameTheirParts)
{
  auto text = [](const char* four) {
    uint32_t v = 0;
    std::memcpy(&v, four, 4);
    return int64_t(v);
  };
  const auto real = PartsReal;
  struct Case {
    const char* what;
    const char* block;
    std::map<int, int64_t> words;
    std::vector<std::string> names;
    int dcomlabel;                                 // -1: no attribute
    std::vector<int> components;                   // of the first dataset
    bool restraints = false;                       // the model holds a constrained-mode set
    std::vector<int> nodedof = {}, loadcase = {};  // the step's attributes
  };
  const Case cases[] = {
      {"synchronous rotor",
       "OES1X   ",
       {{0, 91}, {4, 1}, {24, text("SYNC")}},
       {"S.[Synchronous].E:1:1", "S.[Synchronous].EL:1:1"},
       -1},
      {"rotor speed",
       "OES1X   ",
       {{0, 91}, {4, 1}, {23, real(1500.0f)}, {24, text("RPM ")}},
       {"S.[RotorSpeed=1.500000e+03,RPM].E:1:1", "S.[RotorSpeed=1.500000e+03,RPM].EL:1:1"},
       -1},
      // A ply table's words 23 and 24 (1 and -1), and a static table's
      // rotor words: no rotor.
      {"integer words",
       "OES1X   ",
       {{0, 91}, {4, 1}, {23, 1}, {24, -1}},
       {"S.E:1:1", "S.EL:1:1"},
       -1},
      {"statics",
       "OES1X   ",
       {{23, real(1500.0f)}, {24, text("RPM ")}},
       {"S.E:1:1", "S.EL:1:1"},
       -1,
       {},
       false,
       {},
       {1}},
      {"summary drops the rotor",
       "RMSOES1 ",
       {{19, 0x300}, {24, text("SYNC")}},
       {"S.[RMS].E:1:1", "S.[RMS].EL:1:1"},
       0x300,
       {9, 10},
       false,
       {},
       {1}},
      {"one component, no step",
       "RMSOESS ",
       {{19, 0x300}, {26, 0x1}},
       {"S.[RMS].E:1", "S.[RMS].EL:1"},
       0x300,
       {1}},
      {"response analysis",
       "RASCONS ",
       {},
       {"S.[CONSTRAINT].E:1:1", "S.[CONSTRAINT].EL:1:1"},
       -1,
       {},
       false,
       {0, 0}},
      // constraint modes name the constrained node and dof of their step:
      // the set holds grid 2, dofs 1 and 3, and grid 3, dof 2
      {"constraint mode",
       "RASCONS ",
       {},
       {"S.[CONSTRAINT].E:1:1", "S.[CONSTRAINT].EL:1:1"},
       -1,
       {},
       true,
       {2, 1}},
      {"third constraint mode",
       "RASCONS ",
       {{0, 21}, {4, 3}},
       {"S.[CONSTRAINT].E:1:3", "S.[CONSTRAINT].EL:1:3"},
       -1,
       {},
       true,
       {3, 2}},
      // attachment modes name the load case of the value word
      {"attachment mode",
       "RASDATC ",
       {{0, 21}, {4, 2}, {5, 7}},
       {"S.[DIST,ATTACHMENT].E:1:2", "S.[DIST,ATTACHMENT].EL:1:2"},
       -1,
       {},
       false,
       {},
       {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    img.Block("GEOM1   ", {PartsGrids(4, 1)});
    img.Block("GEOM2   ", {PartsTet(4, 10, 1)});
    if (c.restraints) {
      Op2Words uset{{2010, 20, 193}, 4};
      uset.I(0x20000000).I(2).I(13).I(0x20000000).I(3).I(2);
      img.Block("GEOM4   ", {uset.w});
    }
    img.Block(c.block, {PartsIdent(4, 1, c.words), PartsEntry(4, 10, 100.0)});
    img.EndOfData();
    TempDir dir;
    ErrorRecorder rec;
    PartsLib owner = PartsOpen(dir.Write("r.op2", img.Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    EXPECT_EQ(rec.Count(), 0u);
    const std::vector<std::string> names = PartsNames(lib);
    ASSERT_EQ(names, c.names);
    auto ds = kittest::Op2DatasetIndex(lib);
    EXPECT_EQ(kittest::Op2AttValue<int>(lib, ds[names[0]], "DCOMLABEL"), c.dcomlabel);
    EXPECT_EQ(kittest::Op2AttValues<int>(lib, ds[names[0]], "Component"), c.components);
    EXPECT_EQ(kittest::Op2AttValues<int>(lib, ds[names[0]], "NodeDof"), c.nodedof);
    EXPECT_EQ(kittest::Op2AttValues<int>(lib, ds[names[0]], "LoadCase"), c.loadcase);
  }
}

// The residual structure and one superelement, a tetrahedron each; in the
// superelement's stretch of the file a table naming the residual (id 0),
// one naming a superelement the file lacks and one naming none.
Op2Image PartsSuperFixture(int ws, bool swap)
{
  auto named = [](int seid) {
    std::string sub(96, ' ');
    char id[9];
    std::snprintf(id, sizeof id, "%8d", seid);
    return sub + "   SUPERELEMENT " + id;
  };
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  img.Block("GEOM1S  ", {PartsGrids(ws, 11)});
  img.Block("GEOM2S  ", {PartsTet(ws, 1, 11)});
  img.Block("GEOM1S  ", {PartsGrids(ws, 21)});
  img.Block("GEOM2S  ", {PartsTet(ws, 2, 21)});
  img.Block("OES1X   ", {PartsIdent(ws, 2, {}, named(0)), PartsEntry(ws, 1, 10)});
  img.Block("OES1X   ", {PartsIdent(ws, 4, {}, named(777)), PartsEntry(ws, 2, 20)});
  img.Block("OES1X   ", {PartsIdent(ws, 3), PartsEntry(ws, 2, 30)});
  img.EndOfData();
  return img;
}

// A superelement child's table whose subtitle names the residual structure
// is the residual's; one naming a superelement the file lacks is passed
// over; one naming nobody is the child's own.
TEST(NASLibElemParts, ChildTablesGoToTheSuperelementTheyName)
{
  Op2Image img = PartsSuperFixture(4, false);
  TempDir dir;
  ErrorRecorder rec;
  PartsLib owner = PartsOpen(dir.Write("se.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  // The superelement's grids are its own: a library of its own, which is said.
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_NE(rec.Last().message.find("into a superelement library of its own"), std::string::npos)
      << rec.Last();
  ASSERT_EQ(lib->numchild, 1);
  EXPECT_EQ(PartsNames(lib), (std::vector<std::string>{"S.E:2:1", "S.EL:2:1"}));
  auto ds = kittest::Op2DatasetIndex(lib);
  std::vector<float> v = kittest::Op2ReadDataset(lib, ds["S.E:2:1"]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], 10.0f);
  vdm_NASLibLibDataset(lib, 1, lib->childidx[0]);
  EXPECT_EQ(PartsNames(lib), (std::vector<std::string>{"S.E:3:1", "S.EL:3:1"}));
  ds = kittest::Op2DatasetIndex(lib);
  v = kittest::Op2ReadDataset(lib, ds["S.E:3:1"]);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], 30.0f);
  vdm_NASLibLibDataset(lib, 2, 0);
}

// Superelement 1's model set (grids 1 to 4, tetrahedron 1) and the residual's (grids 2 to
// 5, tetrahedron 2), joined at grids 2, 3 and 4; then the stress table of each, the
// residual's first, as a solver writes them.
Op2Image PartsJoinedFixture(int ws)
{
  auto named = [](int seid) {
    char id[9];
    std::snprintf(id, sizeof id, "%8d", seid);
    return std::string(96, ' ') + "   SUPERELEMENT " + id;
  };
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  const double at[6][3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int first : {1, 2}) {
    Op2Words g{{4501, 45, 1}, ws};
    for (int k = first; k < first + 4; ++k)
      g.I(k).I(0).F(at[k][0]).F(at[k][1]).F(at[k][2]).I(0).I(0).I(0);
    img.Block("GEOM1S  ", {g.w});
    img.Block("GEOM2S  ", {PartsTet(ws, first, first)});
  }
  img.Block("OES1X   ", {PartsIdent(ws, 1, {}, named(0)), PartsEntry(ws, 2, 20)});
  img.Block("OES1X   ", {PartsIdent(ws, 1, {}, named(1)), PartsEntry(ws, 1, 10)});
  img.EndOfData();
  return img;
}

// Two superelements' model sets joined at boundary grids are one model: every grid once,
// both elements, and each element's stresses from the table of the superelement that names
// it, whichever set came first; no set is left out, so nothing is said; every cut copy
// opens or fails cleanly.
TEST(NASLibElemParts, SuperelementsJoinedAtTheirBoundaryAreOneModel)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    const Op2Image image = PartsJoinedFixture(ws);
    if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
      std::ofstream(std::string(seeds) + "/seed_joined_sets" + std::to_string(ws), std::ios::binary)
          << image.Bytes();
    TempDir dir;
    {
      ErrorRecorder rec;
      PartsLib owner = PartsOpen(dir.Write("sets.op2", image.Bytes()));
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      EXPECT_EQ(rec.Count(), 0u) << rec.Last();
      EXPECT_EQ(lib->numchild, 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      std::vector<float> ids = kittest::Op2ReadDataset(lib, ds["NID.N"]);
      ASSERT_EQ(ids.size(), 5u);
      int n = 0;
      vdm_NASLibGetNumEntities(lib, 4, &n);
      EXPECT_EQ(n, 2);
      // The centre's first value of each tetrahedron: 10 for element 1 (superelement 1's
      // table), 20 for element 2 (the residual's), each in its table's dataset.
      std::map<int, float> centre;
      for (const std::string& name : PartsNames(lib)) {
        if (name.rfind("S.E:1:1", 0) != 0) continue;
        const std::vector<float> v = kittest::Op2ReadDataset(lib, ds[name]);
        ASSERT_EQ(v.size(), 12u) << name;
        for (int e = 0; e < 2; e++)
          if (v[size_t(6 * e)] != 0.0f) centre[e + 1] = v[size_t(6 * e)];
      }
      EXPECT_EQ(centre, (std::map<int, float>{{1, 10.0f}, {2, 20.0f}}));
    }
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      ErrorRecorder rec;
      PartsLib lib = PartsOpen(dir.Write("t.op2", image.Bytes().substr(0, len)));
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
  }
}

TEST(NASLibElemParts, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_superelement_tables8", std::ios::binary)
        << PartsSuperFixture(8, true).Bytes();
  TempDir dir{TempDir::InMemory{}};
  const Op2Image image = PartsSuperFixture(4, true);
  const std::string bytes = image.Bytes();
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    PartsLib lib = PartsOpen(dir.Write("t.op2", bytes.substr(0, len)));
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

}  // namespace
