#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASLibElem.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_DatasetName.h"
#include "vis/vis_Connect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::TempDir;

using ElemLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

ElemLib ElemOpen(const std::string& path)
{
  ElemLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

std::string ElemText(int root, const int* comps, int ncomp)
{
  char text[256];
  vdm_DatasetRootName(root, text);
  std::string out = text;
  for (int i = 0; i < ncomp; ++i) {
    vdm_DatasetCompName(comps[i], text);
    out += std::string(" ") + text;
  }
  return out;
}

// Kinds the reader tells apart by number share a name; the others are
// spelled out by their root and components.
TEST(NASLibElemKinds, RowsNameTheirRootsAndComponents)
{
  const std::map<int, std::string> spelled = {
      {1, "S"},
      {2, "S VONMISES"},
      {9, "SEK"},
      {14, "STRENGTH_RATIO PLY"},
      {24, "CLOSURE GASKET PLAST"},
      {41, "R MPC GPF"},
      {51, "STRENGTH_RATIO PLY SOLID"},
      {58, "S NORM ERROR"},
      {63, "E VONMISES"},
      {66, "PRES"},
      {67, "PRES"},
      {70, "D COHESIVE SLIP"},
      {80, "S VONMISES SHELL"},
      {82, "ROT_ANG"},
      {83, "ROT_ANG"},
      {84, "CRACK_DENSITY PLY DAMAGE"},
      {86, "TRAC"},
  };
  EXPECT_EQ(vdm_NASElemResultTable[0].root, -1);
  for (int k = 0; k < VDM_NASELEM_NUMKINDS; ++k) {
    const vdm_NASElemKind& row = vdm_NASElemResultTable[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(row.comps[2], -1);
    ASSERT_GE(row.ncomp, 0);
    ASSERT_LE(row.ncomp, 2);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(row.comps[c] >= 0, c < row.ncomp);
    if (k > 0) EXPECT_GE(row.root, 0);
    auto it = spelled.find(k);
    if (it != spelled.end()) EXPECT_EQ(ElemText(row.root, row.comps, row.ncomp), it->second);
  }
}

// An identification record of the classifier's cases.
struct ClassCase {
  const char* name;
  int flavour;
  int tablecode;  // word 1: sort code x 1000 + random code x 100 + table code
  int elemtype;
  int format;
  int stresscode;
  int thermal;
  int word19;
  int tableclass;
  std::vector<vdm_NASResultRow> rows;
  int curvature = 0;
};

TEST(NASLibElemClassify, TablesGiveTheirClassAndRows)
{
  const ClassCase cases[] = {
      {"OES1X   ", 2, 5, 39, 1, 0, 0, 0, -3, {{1, 1, 6}}},
      // Strains of shells with curvatures, strains with fibre distances, and
      // RSOEN1 taken as fibre distances whatever its stress code.
      {"OSTR1X  ", 2, 5, 33, 1, 2, 0, 0, -3, {{9, 1, 8}}, 1},
      {"OSTR1X  ", 2, 5, 33, 1, 6, 0, 0, -3, {{5, 10, 6}}},
      {"OSTR1X  ", 2, 5, 39, 1, 2, 0, 0, -3, {{5, 10, 6}}},
      {"RSOEN1  ", 2, 5, 33, 1, 2, 0, 0, -3, {{5, 10, 6}}},
      {"OESVM1C ", 2, 5, 95, 1, 0, 0, 0, -8, {{36, 1, 6}, {64, 11, 1}}},
      {"OESVM1  ", 2, 5, 39, 1, 0, 0, 0, -3, {{1, 1, 6}, {2, 11, 1}}},
      {"OSTRVM1C", 2, 5, 95, 1, 2, 0, 0, -8, {{37, 1, 6}, {65, 11, 1}}},
      {"OSTRVM1 ", 2, 5, 39, 1, 2, 0, 0, -3, {{5, 10, 6}, {63, 11, 1}}},
      {"ONRGY1  ", 2, 18, 39, 1, 0, 0, 0, -2, {{11, 1, 1}, {12, 2, 1}, {13, 3, 1}}},
      {"OEKE1   ", 2, 36, 39, 1, 0, 0, 0, -2, {{18, 1, 1}, {19, 2, 1}, {20, 3, 1}}},
      {"OEF1X   ", 2, 4, 33, 1, 0, 0, 0, -4, {{8, 1, 8}}},
      {"HOEF1   ", 2, 4, 39, 1, 0, 0, 0, -6, {{28, 1, 3}, {29, 4, 3}}},
      {"OEF1X   ", 2, 4, 39, 1, 0, 1, 0, -6, {{28, 1, 3}, {29, 4, 3}}},
      {"OERPEL1 ", 2, 5, 39, 1, 0, 0, 0, -36, {{55, 1, 1}, {56, 2, 1}}},
      {"OERRES  ", 2, 5, 39, 1, 1, 0, 0, -37, {{58, 1, 1}, {59, 2, 1}}},
      {"OERRES  ", 2, 5, 39, 1, 0, 0, 0, -37, {{57, 1, 1}, {11, 2, 1}}},
      {"OESNLXR ", 2, 5, 85, 1, 0, 0, 0, -28, {}},
      {"LCROES1 ", 2, 5, 39, 1, 0, 0, 0, -3, {}},
      {"LCROES1 ", 2, 5, 39, 1, 0, 0, 0x4100, -3, {{1, 1, 6}, {2, 4, 1}}},
      {"RMSOEN1 ", 2, 5, 39, 1, 0, 0, 0x4000, -3, {{2, 4, 1}}},
      {"RMSOESS ", 2, 5, 39, 1, 0, 0, 0, -25, {{1, 1, 1}}},
      {"PKOES1C ", 2, 5, 95, 1, 0, 0, 0, -39, {{36, 1, 1}}},
      {"LCROEGFS", 2, 4, 39, 1, 0, 0, 0, -27, {{10, 1, 1}}},
      {"OEFIT   ", 2, 25, 95, 1, 0, 0, 0, -19, {{16, 4, 1}, {17, 6, 1}}},
      {"OESRT   ", 2, 25, 95, 1, 0, 0, 0, -19, {{14, 4, 1}, {15, 6, 1}}},
      {"OESRIP  ", 2, 25, 95, 1, 0, 0, 0, -32, {{51, 5, 6}}},
      {"OES1X   ",
       2,
       61,
       0,
       1,
       0,
       0,
       0,
       -23,
       {{22, 1, 1}, {23, 2, 1}, {24, 3, 1}, {25, 4, 1}, {26, 5, 1}}},
      {"OES1X   ", 2, 66, 0, 1, 0, 0, 0, -21, {{10, 1, 6}}},
      // Table codes 81 and 89 are read in NX files only; an unlisted code
      // declares nothing.
      {"OES1X   ", 7, 81, 0, 1, 0, 0, 0, -50, {{78, 1, 1}}},
      {"OES1X   ", 2, 81, 0, 1, 0, 0, 0, 0, {}},
      {"OESRIP  ", 2, 89, 95, 1, 0, 0, 0, 0, {}},
      {"OESRIP  ", 7, 89, 95, 1, 0, 0, 0, -32, {{51, 5, 6}}},
      {"OES1X   ", 2, 77, 39, 1, 0, 0, 0, 0, {}},
  };
  ElemLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.tablecode << " " << c.elemtype);
    lib->flavour = c.flavour;
    lib->heatforce = 0;
    int ident[146] = {};
    ident[0] = 11;
    ident[1] = c.tablecode;
    ident[2] = c.elemtype;
    ident[8] = c.format;
    ident[10] = c.stresscode;
    ident[19] = c.word19;
    ident[22] = c.thermal;
    vdm_NASElemTableDesc desc;
    vdm_NASResultRow rows[VDM_NASELEM_MAXROWS];
    const int family = c.tablecode == 4 ? 2 : c.tablecode == 18 || c.tablecode == 36 ? 3 : 1;
    vdm_NASLibClassifyElemTable(lib.get(), c.name, ident, family, &desc, rows);
    EXPECT_EQ(desc.tableclass, c.tableclass);
    EXPECT_EQ(desc.curvature, c.curvature);
    EXPECT_EQ(desc.approach, 1);
    ASSERT_EQ(desc.numrows, int(c.rows.size()));
    for (int i = 0; i < desc.numrows; ++i) {
      EXPECT_EQ(rows[i].kind, c.rows[size_t(i)].kind) << i;
      EXPECT_EQ(rows[i].extract, c.rows[size_t(i)].extract) << i;
      EXPECT_EQ(rows[i].nval, c.rows[size_t(i)].nval) << i;
    }
    EXPECT_EQ(lib->heatforce, std::strncmp(c.name, "HOEF1", 5) == 0 ? 1 : 0);
  }
}

// The complex form, sort and random kind from word 1 and the format code.
TEST(NASLibElemClassify, ComplexFormSortAndRandomKind)
{
  struct Case {
    int word1, format, complexformat, sort, randomkind;
  };
  const Case cases[] = {
      {5, 2, 0, 1, 0},     // sort 0: real whatever the format code
      {1005, 2, 1, 1, 0},  // real and imaginary
      {1005, 3, 2, 1, 0},  // magnitude and phase
      {1005, 1, 1, 1, 0},  // sort 1 makes any format but 3 the real-imaginary form
      {2005, 3, 0, 2, 0},  // sort 2 is real
      {3005, 3, 2, 2, 0}, {1605, 3, 2, 1, 1},  // random code 6 under sort 1: PSD
      {1805, 2, 1, 1, 3},                      // random code 8: RMS
      {605, 1, 0, 1, 0},                       // random codes count only under sorts 1, 3, 4 and 6
  };
  ElemLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word1);
    int ident[146] = {};
    ident[0] = 61;
    ident[1] = c.word1;
    ident[2] = 39;
    ident[8] = c.format;
    vdm_NASElemTableDesc desc;
    vdm_NASResultRow rows[VDM_NASELEM_MAXROWS];
    vdm_NASLibClassifyElemTable(lib.get(), "OES1X   ", ident, 1, &desc, rows);
    EXPECT_EQ(desc.approach, 6);
    EXPECT_EQ(desc.complexformat, c.complexformat);
    EXPECT_EQ(desc.sort, c.sort);
    EXPECT_EQ(desc.randomkind, c.randomkind);
  }
}

// A static identification record of a solid stress or strain table.
std::vector<int64_t> ElemIdent(int ws, int subcase, int stresscode, int width = 4 + 21 * 5)
{
  kittest::Op2Words id{{}, ws};
  id.I(11).I(5).I(39).I(subcase).I(0).F(0).I(0).I(subcase).I(1).I(width).I(stresscode);
  while (id.w.size() < 50) id.I(0);
  std::string title = "SOLID STRESS TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// The value of component k (0..19 after the grid id) of point l of element e.
double ElemValue(int subcase, int e, int l, int k)
{
  return 1000.0 * subcase + 100.0 * e + 10.0 * l + k;
}

// The entry of a four-cornered solid; its corners listed from the grid ids
// given.
void ElemEntry(kittest::Op2Words* w, int subcase, int e, const std::vector<int>& grids, int cid = 0)
{
  w->I(10 * e + 1).I(cid).T("CEN/").I(4);
  for (int l = 0; l <= 4; ++l) {
    w->I(l ? grids[size_t(l - 1)] : 0);
    for (int k = 0; k < 20; ++k) w->F(ElemValue(subcase, e, l, k));
  }
}

// Five grid points and two tetrahedra, then a stress table in three parts
// (subcase 1 split over two parts, subcase 2) and a strain table. A stress
// entry length other than 109 words is written into the stress table's
// identification records.
Op2Image ElemFixture(int ws, bool swap, int stresswidth = 4 + 21 * 5)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, ws);
  kittest::Op2Words e10{{}, ws}, e11{{}, ws}, e10b{{}, ws}, strain{{}, ws};
  // Element 10's corners in reverse order: values go by grid id.
  ElemEntry(&e10, 1, 10, {4, 3, 2, 1});
  ElemEntry(&e11, 1, 11, {1, 2, 3, 5});
  // In subcase 2 element 10 gives its stresses in a material system of its own.
  ElemEntry(&e10b, 2, 10, {1, 2, 3, 4}, 7);
  ElemEntry(&strain, 1, 11, {1, 2, 3, 5});
  img.Block("OES1X   ", {ElemIdent(ws, 1, 0, stresswidth), e10.w, ElemIdent(ws, 1, 0, stresswidth),
                         e11.w, ElemIdent(ws, 2, 0, stresswidth), e10b.w});
  img.Block("OSTR1X  ", {ElemIdent(ws, 1, 2), strain.w});
  // Strain energies of both elements, element 11's density marked missing,
  // and the table's totals.
  std::vector<int64_t> energyident = ElemIdent(ws, 1, 0, 4);
  energyident[1] = 18;
  kittest::Op2Words energies{{}, ws};
  energies.I(101).F(1.5).F(20).F(0.25).I(111).F(2.5).F(30).I(-1).I(1000000000).F(4).F(100).F(0);
  img.Block("ONRGY1  ", {energyident, energies.w});
  img.EndOfData();
  return img;
}

std::string ElemAttText(vdm_NASLib* lib, int idst, const char* att)
{
  return kittest::Op2AttText(lib, idst, att);
}

// The tensor of point l of element e in the kit's order xx, yy, zz, xy, yz, zx.
std::vector<float> ElemTensor(int subcase, int e, int l)
{
  std::vector<float> t;
  for (int k : {0, 8, 14, 1, 9, 15}) t.push_back(float(ElemValue(subcase, e, l, k)));
  return t;
}

TEST(NASLibElem, SolidStressesStrainsAndEnergiesInEveryLayout)
{
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("e.op2", ElemFixture(ws, swap).Bytes());
      ElemLib owner = ElemOpen(path);
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0);
      auto ds = kittest::Op2DatasetIndex(lib);
      // The split parts of subcase 1 make one dataset per layout; subcase 2
      // its own.
      for (const char* name : {"S.E:1:1", "S.EL:1:1", "S.E:2:1", "S.EL:2:1", "E.E:1:1", "E.EL:1:1"})
        ASSERT_TRUE(ds.count(name)) << name;
      int stresses = 0;
      for (const auto& [name, i] : ds) stresses += name.rfind("S.", 0) == 0;
      EXPECT_EQ(stresses, 4);
      EXPECT_EQ(ElemAttText(lib, ds["E.E:1:1"], "StrainType"), "Engineering");
      EXPECT_EQ(ElemAttText(lib, ds["S.E:1:1"], "StrainType"), "");
      EXPECT_EQ(ElemAttText(lib, ds["S.E:1:1"], "DataSource"), "OES1X");
      // Element level: the centre's tensor of each element, both parts read.
      const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
      ASSERT_EQ(centre.size(), 12u);
      EXPECT_EQ(std::vector<float>(centre.begin(), centre.begin() + 6), ElemTensor(1, 10, 0));
      EXPECT_EQ(std::vector<float>(centre.begin() + 6, centre.end()), ElemTensor(1, 11, 0));
      // The material system comes from the element's property, not from the
      // entry: without a property naming one, the tensors are basic ones.
      const std::vector<float> second = kittest::Op2ReadDataset(lib, ds["S.E:2:1"]);
      ASSERT_EQ(second.size(), 12u);
      EXPECT_EQ(std::vector<float>(second.begin(), second.begin() + 6), ElemTensor(2, 10, 0));
      // Element nodes: the values of the point whose grid is the node; element
      // 10 listed its corners from grid 4 down.
      const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["S.EL:1:1"]);
      ASSERT_EQ(nodal.size(), 48u);
      for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(std::vector<float>(nodal.begin() + 6 * j, nodal.begin() + 6 * j + 6),
                  ElemTensor(1, 10, 4 - j))
            << j;
        EXPECT_EQ(std::vector<float>(nodal.begin() + 24 + 6 * j, nodal.begin() + 30 + 6 * j),
                  ElemTensor(1, 11, j + 1))
            << j;
      }
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE.E:1:1"]), (std::vector<float>{1.5f, 2.5f}));
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE_PERCENT.E:1:1"]), (std::vector<float>{20, 30}));
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE_DENSITY.E:1:1"]),
                (std::vector<float>{0.25f, 0}));
      const std::vector<float> strains = kittest::Op2ReadDataset(lib, ds["E.EL:1:1"]);
      EXPECT_EQ(std::vector<float>(strains.begin() + 24, strains.begin() + 30),
                ElemTensor(1, 11, 1));
    }
  }
}

// A shell and a tetrahedron: the shell's stresses come per fibre, the
// tetrahedron's once, each element's block after the blocks of the elements
// before it; "ELEM.SECT.E" holds the section codes.
Op2Image ElemShellFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 5; ++k)
    grids.I(k).I(0).F(k == 2 || k == 3).F(k >= 3).F(k == 5).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  kittest::Op2Words tet{{5508, 55, 217}, ws};
  tet.I(10).I(1).I(1).I(2).I(3).I(5).I(0).I(0).I(0).I(0).I(0).I(0);
  kittest::Op2Words quad{{2958, 51, 177}, ws};
  quad.I(20).I(2).I(1).I(2).I(3).I(4).F(0).F(0).I(0).I(0).F(1).F(1).F(1).F(1);
  img.Block("GEOM2   ", {tet.w, quad.w});
  kittest::Op2Words shell{{}, ws}, solid{{}, ws};
  shell.I(201);
  for (int k = 1; k <= 16; ++k) shell.F(500 + k);
  ElemEntry(&solid, 1, 10, {1, 2, 3, 5});
  std::vector<int64_t> shellident = ElemIdent(ws, 1, 0, 17);
  shellident[2] = 33;
  img.Block("OES1X   ", {shellident, shell.w, ElemIdent(ws, 1, 0), solid.w});
  img.EndOfData();
  return img;
}

TEST(NASLibElem, ShellStressesComePerFibre)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    const std::string path = dir.Write("s.op2", ElemShellFixture(ws, ws == 8).Bytes());
    ElemLib owner = ElemOpen(path);
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("ELEM.SECT.E"));
    ASSERT_TRUE(ds.count("S.E:1:1"));
    ASSERT_TRUE(ds.count("S.EL:1:1"));
    EXPECT_EQ(ElemAttText(lib, ds["S.E:1:1"], "Link.Section"), "ELEM.SECT.E");
    EXPECT_EQ(ElemAttText(lib, ds["S.EL:1:1"], "Link.Section"), "ELEM.SECT.E");
    // The tetrahedron first (one section), then the shell's two fibres.
    std::vector<int> codes(2);
    vdm_NASLibReadDataset(lib, ds["ELEM.SECT.E"], codes.data());
    EXPECT_EQ(codes, (std::vector<int>{1, (2 << 24) + 2}));
    const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
    ASSERT_EQ(centre.size(), 18u);
    EXPECT_EQ(std::vector<float>(centre.begin(), centre.begin() + 6), ElemTensor(1, 10, 0));
    const std::vector<float> fibre1 = {502, 503, 0, 504, 0, 0}, fibre2 = {510, 511, 0, 512, 0, 0};
    EXPECT_EQ(std::vector<float>(centre.begin() + 6, centre.begin() + 12), fibre1);
    EXPECT_EQ(std::vector<float>(centre.begin() + 12, centre.end()), fibre2);
    // Element nodes: four nodes of the tetrahedron, then four nodes a fibre.
    const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["S.EL:1:1"]);
    ASSERT_EQ(nodal.size(), 72u);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(std::vector<float>(nodal.begin() + 24 + 6 * j, nodal.begin() + 30 + 6 * j), fibre1);
      EXPECT_EQ(std::vector<float>(nodal.begin() + 48 + 6 * j, nodal.begin() + 54 + 6 * j), fibre2);
    }
  }
}

// An entry length of 0 or beyond any record ends the stress table before it declares
// anything; the file opens and the strain table after it is declared as before.
TEST(NASLibElem, ImproperEntryLengthsEndTheTable)
{
  for (int width : {0, -3, 5000}) {
    SCOPED_TRACE(width);
    TempDir dir;
    const std::string path = dir.Write("w.op2", ElemFixture(4, false, width).Bytes());
    ElemLib lib = ElemOpen(path);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    for (const auto& [name, i] : ds) EXPECT_NE(name.rfind("S.", 0), 0u) << name;
    EXPECT_TRUE(ds.count("E.EL:1:1"));
  }
}

// Every prefix of the fixture opens or fails cleanly, and every dataset it
// declared reads back within its record length.
TEST(NASLibElem, TruncatedCopies)
{
  TempDir dir{TempDir::InMemory{}};
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_elem4", std::ios::binary)
        << ElemFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_elem8_swapped", std::ios::binary)
        << ElemFixture(8, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_elem_shell4", std::ios::binary)
        << ElemShellFixture(4, false).Bytes();
  }
  for (const Op2Image& image :
       {ElemFixture(4, false), ElemFixture(8, true), ElemShellFixture(4, true)}) {
    const std::string bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      const std::string path = dir.Write("t.op2", bytes.substr(0, len));
      ErrorRecorder rec;
      ElemLib lib = ElemOpen(path);
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
  }
}

constexpr int kElemTetShape = 4;

std::string ElemRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real");
}

// The tetrahedron stresses of the real files by the catalogue: four
// subcases in the 117-grid model with 36 stressed elements in subcase 1,
// 3951 in the 977-grid one; every element holding a value is a tetrahedron.
TEST(NASLibElemRealFiles, TetrahedronStressesByTheCatalogue)
{
  struct Expect {
    const char* file;
    int subcases;
    int stressed;
  };
  for (const Expect& e : {Expect{"9zk6b5uuo.op2", 4, 36}, Expect{"hm14.op2", 1, 3951}}) {
    SCOPED_TRACE(e.file);
    const std::string path = ElemRealDir() + "/nastran_op2/" + e.file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
    ElemLib owner = ElemOpen(path);
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    vdm_NASLibSetMode(lib, 1, 1);
    auto ds = kittest::Op2DatasetIndex(lib);
    for (int s = 1; s <= e.subcases; ++s)
      ASSERT_TRUE(ds.count("S.EL:" + std::to_string(s) + ":1")) << s;
    EXPECT_FALSE(ds.count("S.EL:" + std::to_string(e.subcases + 1) + ":1"));
    const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
    vis_Connect* model = vdm_NASLibModel(lib);
    int numelem = 0;
    vis_ConnectNumber(model, SYS_ELEM, &numelem);
    ASSERT_EQ(centre.size(), size_t(6 * numelem));
    int stressed = 0;
    for (int i = 0; i < numelem; ++i) {
      uint32_t bits = 0;
      std::memcpy(&bits, &centre[size_t(6 * i)], 4);
      if (bits == 0xffffffffu) continue;
      ++stressed;
      int shape = 0, maxi = 0, maxj = 0, maxk = 0;
      const int index = i + 1;
      vis_ConnectTopology(model, index, &shape, &maxi, &maxj, &maxk);
      EXPECT_EQ(shape, kElemTetShape) << index;
      EXPECT_GT(std::abs(centre[size_t(6 * i)]) + std::abs(centre[size_t(6 * i + 1)]), 0.0f);
    }
    EXPECT_EQ(stressed, e.stressed);
  }
}

}  // namespace

namespace {

// Each element's share of the strain energy, read from the tetrahedron model's
// energy table, adds up to the whole: a hundred per cent in every subcase.
TEST(NASLibElemRealFiles, StrainEnergySharesAddUpToTheWhole)
{
  const std::string path = ElemRealDir() + "/nastran_op2/9zk6b5uuo.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  ElemLib owner = ElemOpen(path);
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  for (int s = 1; s <= 4; ++s) {
    SCOPED_TRACE(s);
    const std::string name = "SE_PERCENT.E:" + std::to_string(s) + ":1";
    ASSERT_TRUE(ds.count(name));
    double sum = 0;
    int positive = 0;
    for (float v : kittest::Op2ReadDataset(lib, ds[name])) {
      sum += v;
      positive += v > 0;
    }
    EXPECT_NEAR(sum, 100.0, 0.5);
    EXPECT_EQ(positive, 36);
  }
}

}  // namespace

namespace {

// One part of an energy table: the kind its IDENT record names (words 6 and 7), its
// words per entry and its entries' words.
struct EnergyPart {
  const char* kind;
  int width;
  std::vector<std::pair<bool, double>> words;  // (real, value)
};

// The entries of an element's energy, percentage and density; the part's total.
std::vector<std::pair<bool, double>> EnergyEntries(const std::vector<int>& eids)
{
  std::vector<std::pair<bool, double>> w;
  for (int eid : eids)
    for (std::pair<bool, double> v : {std::make_pair(false, 10.0 * eid + 1),
                                      {true, 1.5 * eid},
                                      {true, eid / 10.0},
                                      {true, 0.25 * eid}})
      w.push_back(v);
  for (std::pair<bool, double> v :
       {std::make_pair(false, 1e9), {true, 4.0}, {true, 100.0}, {true, 0.0}})
    w.push_back(v);
  return w;
}

// The tetrahedra 10 and 11 of ElemFixture with an energy table of the parts given.
Op2Image EnergyFixture(bool swap, const std::vector<EnergyPart>& parts)
{
  Op2Image img(4, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, 4);
  std::vector<std::vector<int64_t>> records;
  for (const EnergyPart& p : parts) {
    std::vector<int64_t> ident = ElemIdent(4, 1, 0, p.width);
    ident[1] = 18;
    std::string kind = p.kind;
    kind.resize(8, ' ');
    // The characters as the file stores them: a swapped image turns every word.
    for (int k = 0; k < 2; ++k) {
      char four[4];
      std::memcpy(four, kind.data() + 4 * k, 4);
      if (swap) std::swap(four[0], four[3]), std::swap(four[1], four[2]);
      kittest::Op2Words text{{}, 4};
      ident[size_t(5 + k)] = text.T(four).w[0];
    }
    records.push_back(ident);
    kittest::Op2Words data{{}, 4};
    for (const auto& [real, v] : p.words) {
      if (real)
        data.F(v);
      else
        data.I(int64_t(v));
    }
    records.push_back(data.w);
  }
  img.Block("ONRGY1  ", records);
  img.EndOfData();
  return img;
}

// An energy table's parts of every kind the reader meets: parts of the drawn elements; a
// part of general elements (GENEL) before them, as a solver writes it; a part of direct
// matrix input (DMIG, five words an entry, its name where an element id stands); a part of
// an undrawn kind last. Every drawn element shows the file's energy, percentage and
// density, the undrawn parts are named in a notice that reads as no damage. A part whose
// entries do not fit its words per entry, or that names an element the model lacks among
// those it has, is passed over with the table and warned of, as before.
TEST(NASLibElem, EnergyTablesWithPartsOfElementsTheModelDoesNotDraw)
{
  for (bool swap : {false, true}) {
    // The matrix part: "MATK" (in the file's character order) and its energy, percentage and
    // density; its total, of a blank name.
    const double matk = swap ? 1296127051.0 : 1263812941.0, blank = 538976288.0;
    const std::vector<std::pair<bool, double>> dmig = {
        {false, matk},  {false, blank}, {true, 0.5}, {true, 0.0013}, {false, -1},
        {false, blank}, {false, blank}, {true, 0.5}, {true, 0.0013}, {false, -1}};
    const EnergyPart tetra10{"TETRA", 4, EnergyEntries({10})};
    const EnergyPart tetra11{"TETRA", 4, EnergyEntries({11})};
    const EnergyPart both{"TETRA", 4, EnergyEntries({10, 11})};
    const EnergyPart genel{"GENEL", 4, EnergyEntries({101, 1001})};
    // With PX_OP2_ELEM_SEEDS naming a folder, a table of every kind of part is written there
    // as a fuzz seed.
    if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
      std::ofstream(std::string(seeds) + "/seed_energy_parts4" + (swap ? "_swapped" : ""),
                    std::ios::binary)
          << EnergyFixture(swap, {genel, both, {"DMIG", 5, dmig}}).Bytes();
    const struct {
      const char* name;
      std::vector<EnergyPart> parts;
      const char* notice;  // a part of the notice of undrawn kinds, or null
      const char* fault;   // a part of the warning of a table passed over, or null
    } cases[] = {
        {"every part of a drawn kind", {tetra10, tetra11}, nullptr, nullptr},
        {"general elements first",
         {genel, both},
         "Table ONRGY1: GENEL 101, 1001: no such elements",
         nullptr},
        {"a matrix part",
         {both, {"DMIG", 5, dmig}},
         "Table ONRGY1: DMIG MATK: no such elements",
         nullptr},
        {"an undrawn kind last",
         {tetra10, tetra11, {"BUSH", 4, EnergyEntries({7})}},
         "BUSH 7: no such",
         nullptr},
        {"entries that do not fit their words per entry",
         {{"TETRA", 8, EnergyEntries({10, 11})}},
         nullptr,
         "gives 8 words per entry, and its data record ends inside an entry"},
        {"an element the model lacks among those it has",
         {{"TETRA", 4, EnergyEntries({10, 11, 12})}},
         nullptr,
         "entry 3 read so names element 12, which the model does not hold"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (swap ? " swapped" : ""));
      TempDir dir;
      const std::string path = dir.Write("n.op2", EnergyFixture(swap, c.parts).Bytes());
      kittest::ErrorRecorder errors;
      ElemLib owner = ElemOpen(path);
      vdm_NASLib* lib = owner.get();
      ASSERT_EQ(vdm_NASLibError(lib), 0) << errors.Last();
      bool noticed = false, faulted = false;
      for (const kittest::Report& r : errors.All()) {
        noticed = noticed || (c.notice && r.message.find(c.notice) != std::string::npos);
        faulted = faulted || r.message.find("passed over") != std::string::npos;
        if (c.fault && r.message.find("passed over") != std::string::npos)
          EXPECT_NE(r.message.find(c.fault), std::string::npos) << r.message;
        EXPECT_EQ(r.code, 0) << r.message;
      }
      EXPECT_EQ(noticed, c.notice != nullptr);
      EXPECT_EQ(faulted, c.fault != nullptr);
      auto ds = kittest::Op2DatasetIndex(lib);
      if (c.fault) {
        EXPECT_FALSE(ds.count("SE.E:1:1"));
        continue;
      }
      ASSERT_TRUE(ds.count("SE.E:1:1"));
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE.E:1:1"]), (std::vector<float>{15, 16.5f}));
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE_PERCENT.E:1:1"]),
                (std::vector<float>{1, 1.1f}));
      EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["SE_DENSITY.E:1:1"]),
                (std::vector<float>{2.5f, 2.75f}));
    }
  }
}

// A solver's run whose energy table holds parts of general elements and direct matrix input
// beside its bars, rods and conrods: every drawn element's energy, percentage and density;
// a copy whose bar part gives 3 words per entry is warned of, naming the table.
TEST(NASLibElemRealFiles, EnergiesBesidePartsOfElementsTheModelDoesNotDraw)
{
  const std::string path = ElemRealDir() + "/nastran_op2/ab4.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "real files not present";
  {
    kittest::ErrorRecorder errors;
    ElemLib owner = ElemOpen(path);
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    bool noticed = false;
    for (const kittest::Report& r : errors.All()) {
      EXPECT_EQ(r.message.find("passed over"), std::string::npos) << r.message;
      noticed = noticed || r.message ==
                               "Table ONRGY1: GENEL 101, 1001; DMIG MATK: no such "
                               "elements are drawn, their energies are not shown";
    }
    EXPECT_TRUE(noticed);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("SE.E:1:1"));
    const std::vector<float> energy = kittest::Op2ReadDataset(lib, ds["SE.E:1:1"]);
    const std::vector<float> percent = kittest::Op2ReadDataset(lib, ds["SE_PERCENT.E:1:1"]);
    const std::vector<float> density = kittest::Op2ReadDataset(lib, ds["SE_DENSITY.E:1:1"]);
    int shown = 0;
    for (float v : energy) shown += v != 0;
    EXPECT_EQ(shown, 26);
    const struct {
      int eid;
      float energy, percent, density;
    } values[] = {
        {62, 112.9915f, 0.2898f, 0.0178f}, {48, 9307.68f, 0, 0}, {1, 56.2777f, 0.1444f, 0.0392f}};
    for (const auto& v : values) {
      int index = 0;
      vis_ConnectElemIndex(vdm_NASLibModel(lib), v.eid, &index);
      ASSERT_GT(index, 0) << v.eid;
      EXPECT_NEAR(energy[size_t(index - 1)], v.energy, 0.01) << v.eid;
      if (v.percent) EXPECT_NEAR(percent[size_t(index - 1)], v.percent, 1e-4) << v.eid;
      if (v.density) EXPECT_NEAR(density[size_t(index - 1)], v.density, 1e-4) << v.eid;
    }
  }
  std::string bytes = kittest::TempDir::Read(path);
  ASSERT_GT(bytes.size(), 22052u);
  int32_t width = 0;
  std::memcpy(&width, &bytes[22048], 4);
  ASSERT_EQ(width, 4);
  width = 3;
  std::memcpy(&bytes[22048], &width, 4);
  TempDir dir;
  kittest::ErrorRecorder errors;
  ElemLib owner = ElemOpen(dir.Write("ab4.op2", bytes));
  ASSERT_EQ(vdm_NASLibError(owner.get()), 0);
  bool warned = false;
  for (const kittest::Report& r : errors.All())
    warned = warned || (r.message.find("Table ONRGY1: the IDENT record") != std::string::npos &&
                        r.message.find("passed over") != std::string::npos);
  EXPECT_TRUE(warned) << errors.Last();
}

}  // namespace

namespace {

// The tetrahedra 10 and 11 of ElemFixture with a heat flux table (element type 39, ten
// words an entry: the element, its kind's name, three gradients, three fluxes and a word
// unused) and a nonlinear stress table (type 85, 82 words an entry) in two subcases each;
// types gives the element-type word of each part: heat fluxes of subcases 1 and 2, then
// nonlinear stresses of subcases 1 and 2.
Op2Image HeatNonlinearFixture(int ws, bool swap, const std::array<int, 4>& types)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, ws);
  const auto ident = [&](int subcase, int code, int type, int width, bool thermal) {
    std::vector<int64_t> id = ElemIdent(ws, subcase, 0, width);
    id[1] = code;
    id[2] = type;
    id[22] = thermal ? 1 : 0;
    return id;
  };
  std::vector<std::vector<int64_t>> heat, nonlinear;
  for (int subcase : {1, 2}) {
    kittest::Op2Words fluxes{{}, ws}, stresses{{}, ws};
    for (int e : {10, 11}) {
      fluxes.I(10 * e + 1).T("TETR").T("A   ");
      for (int k = 0; k < 6; ++k) fluxes.F(100 * subcase + 10 * e + k);
      fluxes.I(0);
      stresses.I(10 * e + 1);
      for (int k = 1; k < 82; ++k) stresses.F(1000 * subcase + 10 * e + k);
    }
    heat.push_back(ident(subcase, 4, types[size_t(subcase - 1)], 10, true));
    heat.push_back(fluxes.w);
    nonlinear.push_back(ident(subcase, 5, types[size_t(subcase + 1)], 82, false));
    nonlinear.push_back(stresses.w);
  }
  img.Block("OEF1X   ", heat);
  img.Block("OESNLXR ", nonlinear);
  img.EndOfData();
  return img;
}

// A heat flux table and a nonlinear stress table whose element-type word is damaged in the
// first or a later subcase, in 4- and 8-byte files: zeroed, or one off the tetrahedra's
// (a type of no element, or of another shape). Both tables were passed over the check, and
// the reader dropped the damaged part's values without a word. The table is named as passed
// over, the other table reads as in the whole file.
TEST(NASLibElem, HeatFluxAndNonlinearTablesOfADamagedElementTypeAreNamed)
{
  const std::array<int, 4> whole = {39, 39, 85, 85};
  // With PX_OP2_ELEM_SEEDS naming a folder, the whole fixture is written there as a fuzz seed.
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
    for (int ws : {4, 8})
      std::ofstream(std::string(seeds) + "/seed_heat_nonlinear" + std::to_string(ws),
                    std::ios::binary)
          << HeatNonlinearFixture(ws, false, whole).Bytes();
  const struct {
    int part;  // 0, 1 heat fluxes of subcase 1, 2; 2, 3 nonlinear stresses
    int type;
  } cases[] = {{0, 0}, {1, 40}, {1, 38}, {2, 0}, {3, 84}, {3, 86}};
  for (int ws : {4, 8}) {
    for (bool swap : {false, true}) {
      const auto open = [&](const std::array<int, 4>& types, std::vector<std::string>* said,
                            std::map<std::string, std::vector<float>>* values) {
        TempDir dir;
        kittest::ErrorRecorder errors;
        ElemLib owner = ElemOpen(dir.Write("h.op2", HeatNonlinearFixture(ws, swap, types).Bytes()));
        ASSERT_EQ(vdm_NASLibError(owner.get()), 0) << errors.Last();
        for (const kittest::Report& r : errors.All()) said->push_back(r.message);
        for (const auto& [name, index] : kittest::Op2DatasetIndex(owner.get()))
          if (name.rfind("ELEM.", 0) != 0)
            (*values)[name] = kittest::Op2ReadDataset(owner.get(), index);
      };
      SCOPED_TRACE(testing::Message() << ws << (swap ? " swapped" : ""));
      std::vector<std::string> said;
      std::map<std::string, std::vector<float>> values;
      open(whole, &said, &values);
      EXPECT_TRUE(said.empty()) << said.front();
      // Gradients and fluxes (HEAT), nonlinear stresses (S) of both subcases.
      std::set<char> roots;
      for (const auto& [name, v] : values) roots.insert(name[0]);
      ASSERT_TRUE(roots.count('H') && roots.count('S'));
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "part " << c.part << " type " << c.type);
        std::array<int, 4> types = whole;
        types[size_t(c.part)] = c.type;
        std::vector<std::string> damaged;
        std::map<std::string, std::vector<float>> read;
        open(types, &damaged, &read);
        const std::string table = c.part < 2 ? "OEF1X" : "OESNLXR";
        // the table, the part's state and the type it gives
        const std::string state = c.part % 2 ? "(subcase 2) gives" : "(subcase 1) gives";
        bool named = false;
        for (const std::string& m : damaged)
          named = named || (m.rfind("Table " + table + ": the IDENT record at byte ", 0) == 0 &&
                            m.find(state + " element type " + std::to_string(c.type) + ",") !=
                                std::string::npos &&
                            m.find("the table is passed over") != std::string::npos);
        EXPECT_TRUE(named) << (damaged.empty() ? "no word" : damaged.front());
        // The other table's every value, as the whole file gives them.
        const char other = c.part < 2 ? 'S' : 'H';
        for (const auto& [name, v] : values)
          if (name[0] == other) EXPECT_EQ(read[name], v) << name;
      }
    }
  }
}

}  // namespace

namespace {

// The strain-energy table of a frequency run: a table of complex sort whose format code
// says its values are real, five words an entry (the element, its energy, a word of zero,
// its percentage of the total and its density). The reader declared each row's real and
// imaginary parts, the imaginary a copy of the real, and read the percentage from the zero
// word and the density from the percentage. Each row is one real result of the file's
// values.
TEST(NASLibElemRealFiles, EnergiesOfAFrequencyRunAreTheRealOnesTheFileGives)
{
  const std::string path = ElemRealDir() + "/../suites/nastran/models/random/rms_tri_oesrmx1.op2";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "suite files not present";
  kittest::ErrorRecorder errors;
  ElemLib owner = ElemOpen(path);
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0) << errors.Last();
  std::map<std::string, std::vector<float>> energies;
  for (const auto& [name, index] : kittest::Op2DatasetIndex(lib))
    if (name.rfind("SE.", 0) == 0 || name.rfind("SE_", 0) == 0)
      energies[name] = kittest::Op2ReadDataset(lib, index);
  std::vector<std::string> names;
  for (const auto& [name, v] : energies) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"SE.E:1:1", "SE.E:1:2", "SE_DENSITY.E:1:1",
                                      "SE_DENSITY.E:1:2", "SE_PERCENT.E:1:1", "SE_PERCENT.E:1:2"}));
  // Element 1 (the first of the bars) at 20 Hz: the entry's words 1, 3 and 4.
  int index = 0;
  vis_ConnectElemIndex(vdm_NASLibModel(lib), 1, &index);
  ASSERT_GT(index, 0);
  const size_t at = size_t(index - 1);
  ASSERT_GT(energies["SE.E:1:1"].size(), at);
  EXPECT_NEAR(energies["SE.E:1:1"][at], 1.96299e-05f, 1e-10);
  EXPECT_NEAR(energies["SE_PERCENT.E:1:1"][at], 73.2725f, 1e-3);
  EXPECT_NEAR(energies["SE_DENSITY.E:1:1"][at], 0.00135847f, 1e-7);
}

}  // namespace
