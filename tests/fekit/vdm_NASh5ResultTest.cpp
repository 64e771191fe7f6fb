// The result datasets of NASTRAN HDF5 files: the descriptor table and its
// dictionary, the states of the domains, and files of a small model with its
// result tables, written with the HDF5 library, opened through the library's
// HDF5 open (on a library set to file type 34, which Open itself refuses)
// and read back.
#include "vdm/vdm_NASh5Result_p.h"

#include "CutLengths.h"
#include "NasH5Open.h"
#include "NasH5ResultFixture.h"
#include "Op2Fixture.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_NASDataLoc.h"
#include "vdm/vdm_NASLib.h"
#include "vdm/vdm_NASh5_p.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HDF5File.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;
using nash5::Col;
using nash5::NasH5File;
using nash5::Row;

const vdm_NASh5Desc* H5Find(const std::map<std::string, vdm_NASh5Desc>& d, const char* key)
{
  const auto f = d.find(key);
  return f == d.end() ? nullptr : &f->second;
}

TEST(NASh5Descs, TableFollowsItsNamesAndHoldsTheTellingLayouts)
{
  const auto& names = vdm_NASh5TableNames();
  ASSERT_EQ(names.size(), 257u);
  const auto& table = vdm_NASh5ResultDescs();
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.back().quantity, -1);
  // Every descriptor names a table of the list, in the list's order.
  size_t at = 0;
  for (size_t k = 0; k + 1 < table.size(); ++k) {
    size_t n = at;
    while (n < names.size() && table[k].name != names[n]) ++n;
    ASSERT_LT(n, names.size()) << table[k].name << " out of order";
    at = n;
    // A map position names a value the members hold (arrays of nine for
    // the solids).
    int values = int(table[k].members.size()) * (table[k].name == "STRESS/HEXA" ? 9 : 1);
    if (table[k].members.size() == 1 && table[k].nval == 6) values = 6;
    for (const auto& s : table[k].map)
      for (const auto& p : s)
        for (short m : p) EXPECT_LT(m, values) << table[k].name;
  }
  std::map<std::string, vdm_NASh5Desc> dict;
  vdm_NASh5BuildDescs(table.data(), 0, &dict);
  // The two layouts of the displacements and of the mode shapes by their
  // schema windows.
  for (const std::string table : {"DISPLACEMENT", "EIGENVECTOR"}) {
    SCOPED_TRACE(table);
    const vdm_NASh5Desc* named = H5Find(dict, ("0 " + table).c_str());
    const vdm_NASh5Desc* value = H5Find(dict, ("1 " + table).c_str());
    ASSERT_TRUE(named && value);
    EXPECT_EQ(named->members.size(), 6u);
    EXPECT_EQ(named->quantity, 1);
    EXPECT_TRUE(named->InWindow(20170) && !named->InWindow(20165));
    EXPECT_TRUE(value->InWindow(20160) && value->InWindow(20165) && !value->InWindow(20170));
    EXPECT_FALSE(H5Find(dict, ("2 " + table).c_str()));
  }
  // The shell's fibres: xx, yy and xy of each.
  const vdm_NASh5Desc* quad = H5Find(dict, "0 STRESS/QUAD4");
  ASSERT_TRUE(quad);
  const short fibre2[6] = {3, 4, -1, 5, -1, -1};
  for (int j = 0; j < 6; ++j) EXPECT_EQ(quad->map[1][0][j], fibre2[j]);
  // The solid's corners after its centre.
  const vdm_NASh5Desc* corners = H5Find(dict, "1 STRESS/HEXA");
  ASSERT_TRUE(corners);
  EXPECT_EQ(corners->map[1][0][0], -1);
  EXPECT_EQ(corners->map[0][7][5], 46 + 7);
  EXPECT_TRUE(H5Find(dict, "2 ENERGY/STRAIN_ELEM"));
  EXPECT_FALSE(H5Find(dict, "3 ENERGY/STRAIN_ELEM"));
}

// A complex table's two parts: apart without the flag, one descriptor of
// both parts' members with it; a part without its partner is not used.
TEST(NASh5Descs, ComplexPartsMergeUnderTheFlag)
{
  auto part = [](int code, const char* member) {
    vdm_NASh5Desc d;
    d.name = "DISPLACEMENT_CPLX";
    d.quantity = 1;
    d.complexcode = code;
    d.nval = 1;
    d.members = {member};
    d.map[0][0][0] = 0;
    return d;
  };
  vdm_NASh5Desc end;
  end.quantity = -1;
  const std::vector<vdm_NASh5Desc> pair = {part(1, "VALUE_RE"), part(3, "VALUE_IM"), end};
  std::map<std::string, vdm_NASh5Desc> dict;
  vdm_NASh5BuildDescs(pair.data(), 0, &dict);
  ASSERT_EQ(dict.size(), 2u);
  EXPECT_EQ(dict.at("0 DISPLACEMENT_CPLX").complexcode, 1);
  EXPECT_EQ(dict.at("1 DISPLACEMENT_CPLX").complexcode, 3);
  vdm_NASh5BuildDescs(pair.data(), 1, &dict);
  ASSERT_EQ(dict.size(), 1u);
  const vdm_NASh5Desc& merged = dict.at("0 DISPLACEMENT_CPLX");
  EXPECT_EQ(merged.complexcode, 5);
  EXPECT_EQ(merged.members, (std::vector<std::string>{"VALUE_RE", "VALUE_IM"}));
  EXPECT_EQ(merged.map[0][0][0], 0);
  // A differing layout is another table.
  std::vector<vdm_NASh5Desc> odd = {part(1, "VALUE_RE"), part(3, "VALUE_IM"), end};
  odd[1].nval = 6;
  vdm_NASh5BuildDescs(odd.data(), 1, &dict);
  EXPECT_TRUE(dict.empty());
}

TEST(NASh5States, DomainsOfOneKeyShareTheirState)
{
  auto domain = [](int id, int subcase, int step, double value) {
    vdm_NASh5Domain d;
    d.id = id;
    d.subcase = subcase;
    d.m2 = step;
    d.m4 = value;
    return d;
  };
  std::vector<vdm_NASh5Domain> rows = {domain(1, 1, 1, 0.0), domain(2, 1, 1, 0.0),
                                       domain(3, 1, 2, 0.5), domain(4, 2, 1, 0.0),
                                       domain(5, 1, 1, 0.25)};
  vdm_NASh5NumberStates(&rows);
  std::vector<int> states;
  for (const auto& d : rows) states.push_back(d.state);
  EXPECT_EQ(states, (std::vector<int>{1, 1, 2, 1, 3}));
}

// A library on the model whose results come from the HDF5 file at path:
// subcase 1 structural, subcase 2 heat transfer (no case control when
// casecontrol is clear).
struct H5Lib {
  vdm_NASLib* lib = nullptr;
  vdm_Library* library = nullptr;
  // table: a descriptor table of the test's in place of the library's.
  explicit H5Lib(const std::string& path, bool pairs = false, const vdm_NASh5Desc* table = nullptr)
  {
    lib = vdm_NASLibBegin();
    if (pairs) vdm_NASLibSetFlags(lib, 0x100000);
    // A table of the test's is in place before the open declares the results.
    if (table) {
      vdm_NASh5Results* res = vdm_NASLib_H5InitResults(lib);
      if (res) vdm_NASh5BuildDescs(table, lib->flag100000, &res->descs);
    }
    if (nash5::OpenBranch(lib, path.c_str()) != 0) return;
    vdm_NASLibGetLibrary(lib, &library);
  }
  ~H5Lib()
  {
    if (lib->frame.open) vdm_NASLibClose(lib);
    vdm_NASLibEnd(lib);
  }
  H5Lib(const H5Lib&) = delete;
  H5Lib& operator=(const H5Lib&) = delete;

  int Find(const char* name) const
  {
    int idx = -1, num = 0;
    if (library) vdm_LibrarySearchDataset(library, name, 1, &idx, &num);
    return num == 1 ? idx : -1;
  }
  std::vector<float> Read(const char* name) const
  {
    const int idst = Find(name);
    if (idst < 0) return {};
    char n[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_LibraryInqDataset(library, idst, n, &lrec, &nrow, &ncol, &type);
    std::vector<float> v(size_t(lrec) * (type == 6 ? 2 : 1), -99.0f);
    vdm_NASLibReadDataset(lib, idst, v.data());
    return v;
  }
  std::string Att(const char* name, const char* att) const
  {
    vdm_Dataset* ds = nullptr;
    if (library) vdm_LibraryGetDataset(library, Find(name), &ds);
    return ds ? vdm_NASh5AttText(ds, att) : "?";
  }
  int Entries(const char* name) const
  {
    int n = 0;
    vdm_NASh5EachEntry(vdm_NASLibDatasetLoc(lib, Find(name)), [&](const vdm_NASh5Entry&) {
      ++n;
      return true;
    });
    return n;
  }
  int Elem(int id) const
  {
    int e = 0;
    vis_IdTranIndex(lib->elemidtran, id, &e);
    return e;
  }
  int Node(int id) const
  {
    int n = 0;
    vis_IdTranIndex(lib->nodeidtran, id, &n);
    return n;
  }
  std::vector<std::string> Names() const
  {
    int n = 0;
    if (library) vdm_LibraryGetNumDatasets(library, &n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_LibraryInqDataset(library, i, name, &lrec, &nrow, &ncol, &type);
      out.emplace_back(name);
    }
    return out;
  }
};

// A nodal table of six values a row at "NASTRAN/RESULT/NODAL/" + table, its
// rows given as id, X, Y, Z, RX, RY, RZ, domain: named members, or the six
// values in one member "VALUE" (the older schemas' layout).
void H5WriteNodal(NasH5File& f, const std::string& table, const std::vector<Row>& rows, bool named)
{
  const std::string path = "NASTRAN/RESULT/NODAL/" + table;
  if (named) {
    f.Table(path,
            {{"ID", 'l'},
             {"X", 'd'},
             {"Y", 'd'},
             {"Z", 'd'},
             {"RX", 'd'},
             {"RY", 'd'},
             {"RZ", 'd'},
             {"DOMAIN_ID", 'i'}},
            rows);
    return;
  }
  std::vector<Row> packed;
  for (const Row& r : rows)
    packed.push_back(
        {r[0],
         std::vector<double>{r[1].v[0], r[2].v[0], r[3].v[0], r[4].v[0], r[5].v[0], r[6].v[0]},
         r[7]});
  f.Table(path, {{"ID", 'l'}, {"VALUE", 'd', 6}, {"DOMAIN_ID", 'i'}}, packed);
}

// The displacements of grids 3 and 9 in subcase 1 (and a grid no node has),
// in the layout of the schema version.
void H5WriteDisplacements(NasH5File& f, bool named)
{
  nash5::WriteResultModel(f);
  f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(), {nash5::Domain(1, 1)});
  H5WriteNodal(f, "DISPLACEMENT",
               {{3, 0.5, 0.25, -1.0, 0.0, 0.0, 0.125, 1},
                {99, 7.0, 7.0, 7.0, 7.0, 7.0, 7.0, 1},
                {9, 1.5, 0.0, -2.0, 0.0, 0.0, 0.0, 1}},
               named);
  f.Table("INDEX/NASTRAN/RESULT/NODAL/DISPLACEMENT", nash5::ResultIndexCols(), {{1, 0, 3}});
}

TEST(NASh5Results, DisplacementsInTheLayoutOfTheSchema)
{
  TempDir dir;
  // A table in the other layout than its schema's is read as none.
  struct Case {
    int schema;
    bool named, read;
  };
  for (const Case& c :
       {Case{20165, false, true}, Case{0, false, true}, Case{20170, true, true},
        Case{20180, true, true}, Case{20170, false, false}, Case{20165, true, false}}) {
    SCOPED_TRACE(std::to_string(c.schema) + (c.named ? " named" : " value"));
    const std::string path = dir.File("disp.h5");
    {
      NasH5File f(path, c.schema);
      H5WriteDisplacements(f, c.named);
      ASSERT_TRUE(f.Close());
    }
    H5Lib h(path);
    EXPECT_EQ(h.Att("D.N:1:1", "DataSource"), "DISPLACEMENT");
    EXPECT_EQ(h.Att("D.N:1:1", "Title"), "LOADED");
    const std::vector<float> v = h.Read("D.N:1:1");
    ASSERT_EQ(v.size(), 60u);
    if (!c.read) {
      EXPECT_EQ(v, std::vector<float>(60, 0.0f));
      continue;
    }
    const int n3 = h.Node(3), n9 = h.Node(9);
    EXPECT_EQ(std::vector<float>(v.begin() + (n3 - 1) * 6, v.begin() + n3 * 6),
              (std::vector<float>{0.5f, 0.25f, -1.0f, 0.0f, 0.0f, 0.125f}));
    EXPECT_EQ(v[size_t(n9 - 1) * 6], 1.5f);
    // Grids without a row read 0; the row of grid 99 is nowhere.
    EXPECT_EQ(v[size_t(h.Node(1) - 1) * 6], 0.0f);
    for (float x : v) EXPECT_NE(x, 7.0f);
  }
}

// A solver's file of a static subcase and a vibration subcase: the case
// control names the second "MODES", its domains are the modes (analysis
// code 2, mode number, eigenvalue; modes 2 and 3 of one repeated root) and
// the mode shapes lie in the eigenvector table in the layout of the schema.
TEST(NASh5Results, ModeShapesOfAVibrationSubcase)
{
  TempDir dir;
  for (const int schema : {20180, 20165}) {
    SCOPED_TRACE(schema);
    const bool named = schema >= 20170;
    const std::string path = dir.File("modes" + std::to_string(schema) + ".h5");
    {
      NasH5File f(path, schema);
      nash5::WriteResultModel(f, false);
      f.Table("NASTRAN/INPUT/PARAMETER/CASECC/SUBCASE",
              {{"SID", 'i'}, {"ANALYSIS", 's', 8}, {"TITLE", 's', 128}},
              {{1, "STATICS", "LOADED"}, {3, "MODES", "MODAL"}});
      const std::vector<Col> domaincols = {
          {"ID", 'i'},       {"SUBCASE", 'i'},        {"STEP", 'i'},
          {"ANALYSIS", 'i'}, {"TIME_FREQ_EIGR", 'd'}, {"EIGI", 'd'},
          {"MODE", 'i'},     {"DESIGN_CYCLE", 'i'},   {"RANDOM", 'i'},
          {"SE", 'i'},       {"AFPM", 'i'},           {"TRMC", 'i'},
          {"INSTANCE", 'i'}, {"MODULE", 'i'}};
      f.Table("NASTRAN/RESULT/DOMAINS", domaincols,
              {{1, 1, 1, 1, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0},
               {2, 3, 0, 2, 39.5, 0.0, 1, 0, 0, 0, 0, 0, 0, 0},
               {3, 3, 0, 2, 158.0, 0.0, 2, 0, 0, 0, 0, 0, 0, 0},
               {4, 3, 0, 2, 158.0, 0.0, 3, 0, 0, 0, 0, 0, 0, 0}});
      // Two rows of mode 1 (domain 2), one each of modes 2 and 3.
      const std::vector<Row> rows = {{3, 0.5, 0.25, -1.0, 0.0, 0.0, 0.125, 2},
                                     {9, 1.5, 0.0, -2.0, 0.0, 0.0, 0.0, 2},
                                     {3, 0.0, 1.0, 0.0, 0.5, 0.0, 0.0, 3},
                                     {3, 0.0, 0.0, 1.0, 0.0, 0.75, 0.0, 4}};
      H5WriteNodal(f, "EIGENVECTOR", rows, named);
      f.Table("INDEX/NASTRAN/RESULT/NODAL/EIGENVECTOR", nash5::ResultIndexCols(),
              {{2, 0, 2}, {3, 2, 1}, {4, 3, 1}});
      H5WriteNodal(f, "DISPLACEMENT", {rows[0]}, named);
      f.Table("INDEX/NASTRAN/RESULT/NODAL/DISPLACEMENT", nash5::ResultIndexCols(), {{1, 0, 1}});
      ASSERT_TRUE(f.Close());
    }
    H5Lib h(path);
    // The static subcase reads as before, beside the modes.
    EXPECT_EQ(h.Att("D.N:1:1", "DataSource"), "DISPLACEMENT");
    EXPECT_EQ(h.Att("D.N:1:1", "Category"), "");
    EXPECT_EQ(h.Read("D.N:1:1")[size_t(h.Node(3) - 1) * 6], 0.5f);
    const int n3 = h.Node(3), n9 = h.Node(9);
    auto at = [](const std::vector<float>& v, int node) {
      return v.size() < size_t(node) * 6
                 ? std::vector<float>()
                 : std::vector<float>(v.begin() + (node - 1) * 6, v.begin() + node * 6);
    };
    struct Mode {
      const char* name;
      float eigenvalue;
      std::vector<float> grid3;
      float grid9x;  // grid 9 moves in the first mode only
    };
    for (const Mode& m : {Mode{"D.N:3:1", 39.5f, {0.5f, 0.25f, -1.0f, 0.0f, 0.0f, 0.125f}, 1.5f},
                          Mode{"D.N:3:2", 158.0f, {0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f}, 0.0f},
                          Mode{"D.N:3:3", 158.0f, {0.0f, 0.0f, 1.0f, 0.0f, 0.75f, 0.0f}, 0.0f}}) {
      SCOPED_TRACE(m.name);
      ASSERT_GE(h.Find(m.name), 0);
      EXPECT_EQ(h.Att(m.name, "DataSource"), "EIGENVECTOR");
      EXPECT_EQ(h.Att(m.name, "Category"), "Vibration");
      EXPECT_EQ(h.Att(m.name, "Title"), "MODAL");
      EXPECT_EQ(kittest::Op2AttValues<float>(h.lib, h.Find(m.name), "Eigenvalue"),
                std::vector<float>{m.eigenvalue});
      EXPECT_EQ(h.Entries(m.name), 1);
      const std::vector<float> v = h.Read(m.name);
      ASSERT_EQ(v.size(), 60u);
      EXPECT_EQ(at(v, n3), m.grid3);
      EXPECT_EQ(v[size_t(n9 - 1) * 6], m.grid9x);
    }
    EXPECT_LT(h.Find("D.N:3:4"), 0);
  }
}

// Temperatures of a heat subcase: the structural tables of that subcase
// define nothing, nor does an index row whose domain is not listed, whose
// rows lie outside the table, or a file without case control.
// The modes of a buckling subcase (analysis code 5) carry their load factor, as the
// vibration modes carry their eigenvalue.
TEST(NASh5Results, BucklingModesCarryTheirLoadFactor)
{
  TempDir dir;
  const std::string path = dir.File("buckling.h5");
  ASSERT_TRUE(
      nash5::WriteOneResult(path, {nash5::Domain(1, 1, 1, 5, 2.75), nash5::Domain(2, 1, 2, 5, 6.5)},
                            "NODAL/EIGENVECTOR", nash5::DisplacementCols(),
                            {{3, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0}, {3, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}},
                            {{1, 0, 1}, {2, 1, 1}}));
  H5Lib h(path);
  for (const auto& [name, factor] : {std::pair{"D.N:1:1", 2.75f}, std::pair{"D.N:1:2", 6.5f}}) {
    SCOPED_TRACE(name);
    ASSERT_GE(h.Find(name), 0);
    EXPECT_EQ(kittest::Op2AttValues<float>(h.lib, h.Find(name), "LoadFactor"),
              std::vector<float>{factor});
    EXPECT_EQ(kittest::Op2AttValues<float>(h.lib, h.Find(name), "Eigenvalue"),
              std::vector<float>{factor});
  }
}

TEST(NASh5Results, ClassesDomainsAndRowsOfTheIndex)
{
  TempDir dir;
  for (bool casecontrol : {true, false}) {
    SCOPED_TRACE(casecontrol);
    const std::string path = dir.File("temp.h5");
    NasH5File f(path, 20180);
    nash5::WriteResultModel(f, casecontrol);
    f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(),
            {nash5::Domain(1, 2), nash5::Domain(2, 2, 2)});
    f.Table("NASTRAN/RESULT/NODAL/TEMPERATURE", {{"ID", 'i'}, {"VALUE", 'd'}, {"DOMAIN_ID", 'i'}},
            {{1, 20.0, 1}, {2, 21.5, 1}, {1, 30.0, 2}});
    f.Table("INDEX/NASTRAN/RESULT/NODAL/TEMPERATURE", nash5::ResultIndexCols(),
            {{1, 0, 2}, {2, 2, 1}, {7, 0, 1}, {2, 2, 5}, {2, -1, 1}});
    f.Table("NASTRAN/RESULT/NODAL/DISPLACEMENT", nash5::DisplacementCols(),
            {{1, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}});
    f.Table("INDEX/NASTRAN/RESULT/NODAL/DISPLACEMENT", nash5::ResultIndexCols(), {{1, 0, 1}});
    ASSERT_TRUE(f.Close());
    H5Lib h(path);
    if (!casecontrol) {
      // No subcase has a class: no result dataset at all.
      for (const std::string& n : h.Names()) EXPECT_EQ(n.find(".N:"), std::string::npos) << n;
      continue;
    }
    EXPECT_LT(h.Find("D.N:2:1"), 0);
    EXPECT_EQ(h.Entries("TEMP.N:2:1"), 1);
    EXPECT_EQ(h.Entries("TEMP.N:2:2"), 1);
    const std::vector<float> t = h.Read("TEMP.N:2:1");
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[size_t(h.Node(1) - 1)], 20.0f);
    EXPECT_EQ(t[size_t(h.Node(2) - 1)], 21.5f);
    EXPECT_EQ(h.Read("TEMP.N:2:2")[size_t(h.Node(1) - 1)], 30.0f);
  }
}

// Two domains of one subcase and state key feed one dataset: its locator
// has an entry for each, and both rows are read.
TEST(NASh5Results, DomainsOfOneStateFeedOneDataset)
{
  TempDir dir;
  const std::string path = dir.File("two.h5");
  {
    NasH5File f(path, 20180);
    nash5::WriteResultModel(f);
    f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(),
            {nash5::Domain(1, 1), nash5::Domain(2, 1), nash5::Domain(3, 1, 2)});
    f.Table("NASTRAN/RESULT/ELEMENTAL/ENERGY/STRAIN_ELEM", nash5::EnergyCols(),
            {{1, 2.0, 40.0, 0.5, 1},
             {10000000, 5.0, 100.0, 0.0, 1},
             {3, 3.0, 60.0, 0.25, 2},
             {3, 9.0, 10.0, 1.0, 3}});
    f.Table("INDEX/NASTRAN/RESULT/ELEMENTAL/ENERGY/STRAIN_ELEM", nash5::ResultIndexCols(),
            {{1, 0, 2}, {2, 2, 1}, {3, 3, 1}});
    ASSERT_TRUE(f.Close());
  }
  H5Lib h(path);
  EXPECT_EQ(h.Entries("SE.E:1:1"), 2);
  EXPECT_EQ(h.Entries("SE.E:1:2"), 1);
  const std::vector<float> se = h.Read("SE.E:1:1");
  ASSERT_EQ(se.size(), 4u);
  EXPECT_EQ(se[size_t(h.Elem(1) - 1)], 2.0f);
  EXPECT_EQ(se[size_t(h.Elem(3) - 1)], 3.0f);
  // The total row is no element's.
  EXPECT_EQ(se[size_t(h.Elem(2) - 1)], 0.0f);
  EXPECT_EQ(h.Read("SE_PERCENT.E:1:1")[size_t(h.Elem(3) - 1)], 60.0f);
  EXPECT_EQ(h.Read("SE_DENSITY.E:1:2")[size_t(h.Elem(3) - 1)], 1.0f);
}

// The element tables of subcase 1 on the model.
std::string H5ElementFile(const TempDir& dir, const char* name, const std::vector<int>& plies2,
                          double margin = 0.0)
{
  const std::string path = dir.File(name);
  NasH5File f(path, 20180);
  nash5::WriteResultModel(f);
  f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(), {nash5::Domain(1, 1)});
  const std::string res = "NASTRAN/RESULT/ELEMENTAL/STRESS/", idx = "INDEX/" + res;
  f.Table(res + "QUAD4", nash5::ShellStressCols(),
          {{1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {2, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0}});
  f.Table(idx + "QUAD4", nash5::ResultIndexCols(), {{1, 0, 2}});
  std::vector<double> x(9), y(9), z(9), txy(9), tyz(9), tzx(9);
  for (int k = 0; k < 9; ++k) {
    x[size_t(k)] = 100.0 + k;
    y[size_t(k)] = 200.0 + k;
    z[size_t(k)] = 300.0 + k;
    txy[size_t(k)] = 400.0 + k;
    tyz[size_t(k)] = 500.0 + k;
    tzx[size_t(k)] = 600.0 + k;
  }
  f.Table(res + "HEXA", nash5::SolidStressCols(), {{3, x, y, z, txy, tyz, tzx}});
  f.Table(idx + "HEXA", nash5::ResultIndexCols(), {{1, 0, 1}});
  // Plies 1, 2, 3 of shell 1 (its later rows of id 0), then shell 2's.
  std::vector<Row> plies = {{1, 1, 1.0, 1.5, 1.25}, {0, 2, 2.0, 2.5, 2.25}, {0, 3, 3.0, 3.5, 3.25}};
  for (int p : plies2) plies.push_back({2, p, 10.0 * p, 0.0, 0.0});
  f.Table(res + "QUAD4_COMP", nash5::PlyStressCols(), plies);
  f.Table(idx + "QUAD4_COMP", nash5::ResultIndexCols(), {{1, 0, int(plies.size())}});
  // The bar's four points at each end with the axial stress, and its
  // margins (none, then 0.5).
  f.Table(res + "BAR", nash5::BarStressCols(),
          {{4, 1.0, 2.0, 3.0, 4.0, 0.5, 5.0, 6.0, 7.0, 8.0, margin}});
  f.Table(idx + "BAR", nash5::ResultIndexCols(), {{1, 0, 1}});
  EXPECT_TRUE(f.Close());
  return path;
}

// Where element e's values start in a dataset of v values a point: per
// element its nodes (element-node datasets) times its sections (shells two,
// bars four, else one; all one without sections).
size_t H5Start(const H5Lib& h, int e, bool elemnode, bool sectioned, int v = 6)
{
  size_t at = 0;
  for (int k = 1; k < e; ++k) {
    const int id = k == h.Elem(1) ? 1 : k == h.Elem(2) ? 2 : k == h.Elem(3) ? 3 : 4;
    const int nodes = !elemnode ? 1 : id <= 2 ? 4 : id == 3 ? 8 : 2;
    const int sections = !sectioned ? 1 : id <= 2 ? 2 : id == 4 ? 4 : 1;
    at += size_t(nodes * sections * v);
  }
  return at;
}

std::vector<float> H5Slice(const std::vector<float>& v, size_t at, size_t n)
{
  return at + n <= v.size() ? std::vector<float>(v.begin() + long(at), v.begin() + long(at + n))
                            : std::vector<float>();
}

TEST(NASh5Results, ShellSolidAndBarStressesInTheKitLayout)
{
  TempDir dir;
  H5Lib h(H5ElementFile(dir, "stress.h5", {1, 2}));
  const int q1 = h.Elem(1), q2 = h.Elem(2), hx = h.Elem(3), bar = h.Elem(4);
  // The shells' fibres and the solid's centre share the element dataset.
  EXPECT_EQ(h.Att("S.E:1:1", "Link.Section"), "ELEM.SECT.E");
  const std::vector<float> s = h.Read("S.E:1:1");
  ASSERT_EQ(s.size(), size_t(6 * (2 + 2 + 1 + 4)));
  EXPECT_EQ(H5Slice(s, H5Start(h, q1, false, true), 12),
            (std::vector<float>{1, 2, 0, 3, 0, 0, 4, 5, 0, 6, 0, 0}));
  EXPECT_EQ(H5Slice(s, H5Start(h, q2, false, true), 12),
            (std::vector<float>{10, 20, 0, 30, 0, 0, 40, 50, 0, 60, 0, 0}));
  EXPECT_EQ(H5Slice(s, H5Start(h, hx, false, true), 6),
            (std::vector<float>{100, 200, 300, 400, 500, 600}));
  // The solid's corners at its nodes and the bar's ends share the
  // element-node dataset.
  const std::vector<float> c = h.Read("S.EL:1:1");
  ASSERT_EQ(c.size(), size_t(6 * (2 * 4 + 2 * 4 + 8 + 4 * 2)));
  for (int p = 0; p < 8; ++p)
    EXPECT_EQ(H5Slice(c, H5Start(h, hx, true, true) + size_t(6 * p), 6),
              (std::vector<float>{101.0f + p, 201.0f + p, 301.0f + p, 401.0f + p, 501.0f + p,
                                  601.0f + p}));
  // Each of the bar's four points with the axial stress added, end A at its
  // first node, end B at its second.
  const size_t b = H5Start(h, bar, true, true);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c[b + size_t(12 * k)], 1.5f + k);
    EXPECT_EQ(c[b + size_t(12 * k + 6)], 5.5f + k);
    EXPECT_EQ(c[b + size_t(12 * k + 1)], 0.0f);
  }
  // A margin of 0 is no factor; the composite plies of both shells.
  EXPECT_EQ(H5Slice(h.Read("SAFE_FACT.[TENS].EL:1:1"), H5Start(h, bar, true, false, 1), 2),
            (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(h.Att("S.[PLY].E:1:1", "Link.Layers"), "");
}

// Ply ids that run 1, 2, 3 within each element need no layer list; a shell
// whose plies are 1 and 3 does. A row of id 0 is the next ply of the
// element of the row before.
TEST(NASh5Results, CompositePliesAndTheirLayerLists)
{
  TempDir dir;
  struct Case {
    std::vector<int> plies;
    bool listed;
  };
  for (const Case& k : {Case{{1, 2, 3}, false}, Case{{1, 3}, true}}) {
    SCOPED_TRACE(k.listed);
    H5Lib h(H5ElementFile(dir, "comp.h5", k.plies, 0.5));
    // A margin of 0.5 is a factor of 1.5.
    EXPECT_EQ(H5Slice(h.Read("SAFE_FACT.[TENS].EL:1:1"), H5Start(h, h.Elem(4), true, false, 1), 2),
              (std::vector<float>{1.5f, 1.5f}));
    const std::string sect = h.Att("S.[PLY].E:1:1", "Link.Section");
    EXPECT_EQ(sect.rfind("ELEM.SECT.E:", 0), 0u) << sect;
    EXPECT_EQ(h.Att("S.[PLY].E:1:1", "Link.Layers").empty(), !k.listed);
    const std::vector<float> v = h.Read("S.[PLY].E:1:1");
    ASSERT_EQ(v.size(), size_t(6 * (3 + k.plies.size())));
    const int q1 = h.Elem(1), q2 = h.Elem(2);
    // Per element its plies; only the shells have any.
    size_t first = 0, second = 0;
    for (int e = 1; e < q2; ++e) second += e == q1 ? 18 : 0;
    for (int e = 1; e < q1; ++e) first += e == q2 ? 6 * k.plies.size() : 0;
    EXPECT_EQ(H5Slice(v, first, 18), (std::vector<float>{1, 1.5f, 0, 1.25f, 0, 0, 2, 2.5f, 0, 2.25f,
                                                         0, 0, 3, 3.5f, 0, 3.25f, 0, 0}));
    for (size_t p = 0; p < k.plies.size(); ++p)
      EXPECT_EQ(v[second + 6 * p], 10.0f * float(k.plies[p]));
  }
}

// A ply table none of whose rows names an element has no values: it is no
// dataset (the library refuses one without values, which was left unowned).
TEST(NASh5Results, PliesOfNoElementDefineNothing)
{
  TempDir dir;
  const std::string path = dir.File("noply.h5");
  ASSERT_TRUE(nash5::WriteOneResult(path, {nash5::Domain(1, 1)}, "ELEMENTAL/STRESS/QUAD4_COMP",
                                    nash5::PlyStressCols(),
                                    {{99, 1, 1.0, 1.0, 1.0}, {0, 2, 1.0, 1.0, 1.0}}, {{1, 0, 2}}));
  H5Lib h(path);
  EXPECT_LT(h.Find("S.[PLY].E:1:1"), 0);
  EXPECT_EQ(vdm_NASLibError(h.lib), 0);
}

// A solid of twenty nodes has its stresses at its corners: each mid-side
// node takes the mean of the two corners of its edge.
TEST(NASh5Results, QuadraticSolidCornersFillTheMidsideNodes)
{
  TempDir dir;
  const std::string path = dir.File("hexa20.h5");
  const double corners[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                            {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  std::vector<Row> grids;
  std::vector<std::array<double, 3>> xyz;
  for (const auto& c : corners) xyz.push_back({c[0], c[1], c[2]});
  for (const auto& e : edges) {
    std::array<double, 3> m{};
    for (int k = 0; k < 3; ++k) m[size_t(k)] = (corners[e[0]][k] + corners[e[1]][k]) / 2;
    xyz.push_back(m);
  }
  std::vector<double> ids;
  for (size_t g = 0; g < xyz.size(); ++g) {
    grids.push_back({int(g + 1), 0, {xyz[g][0], xyz[g][1], xyz[g][2]}, 0, 0, 0});
    ids.push_back(double(g + 1));
  }
  std::vector<double> x(9, 0.0), zero(9, 0.0);
  for (int p = 0; p < 8; ++p) x[size_t(p + 1)] = 10.0 * (p + 1);
  {
    NasH5File f(path, 20180);
    f.Table("NASTRAN/INPUT/NODE/GRID", nash5::GridCols(), grids);
    f.Table("NASTRAN/INPUT/ELEMENT/CHEXA", nash5::ElemCols(20), {{1, 8, ids}});
    f.Table("NASTRAN/INPUT/PARAMETER/CASECC/SUBCASE", {{"SID", 'i'}, {"ANALYSIS", 's', 8}},
            {{1, "STATICS"}});
    f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(), {nash5::Domain(1, 1)});
    f.Table("NASTRAN/RESULT/ELEMENTAL/STRESS/HEXA", nash5::SolidStressCols(),
            {{1, x, zero, zero, zero, zero, zero}});
    f.Table("INDEX/NASTRAN/RESULT/ELEMENTAL/STRESS/HEXA", nash5::ResultIndexCols(), {{1, 0, 1}});
    ASSERT_TRUE(f.Close());
  }
  H5Lib h(path);
  const std::vector<float> v = h.Read("S.EL:1:1");
  ASSERT_EQ(v.size(), 120u);
  vis_Connect* c = nullptr;
  vdm_NASLibGetConnect(h.lib, &c);
  int n = 0, nodes[20] = {};
  vis_ConnectElemNode(c, 1, &n, nodes);
  ASSERT_EQ(n, 20);
  // The xx value at each node by its grid id.
  std::map<int, float> byGrid;
  for (int k = 0; k < n; ++k) {
    int id = 0;
    vis_IdTranGetId(h.lib->nodeidtran, nodes[k], &id);
    byGrid[id] = v[size_t(6 * k)];
  }
  for (int p = 0; p < 8; ++p) EXPECT_EQ(byGrid[p + 1], 10.0f * (p + 1)) << p;
  for (int e = 0; e < 12; ++e)
    EXPECT_FLOAT_EQ(byGrid[9 + e], 5.0f * float(edges[e][0] + 1 + edges[e][1] + 1)) << e;
}

// Grid point forces by element and grid: a grid the element does not hold,
// an element no one has and a row of element id 0 are not placed.
TEST(NASh5Results, GridForcesAtTheirElementsNodes)
{
  TempDir dir;
  const std::string path = dir.File("gpf.h5");
  ASSERT_TRUE(nash5::WriteOneResult(path, {nash5::Domain(1, 1)}, "NODAL/GRID_FORCE",
                                    nash5::GridForceCols(),
                                    {{3, 1, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
                                     {9, 1, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0},
                                     {1, 77, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0},
                                     {2, 0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0},
                                     {10, 4, -1.0, 0.0, 0.0, 0.0, 0.0, 0.5}},
                                    {{1, 0, 5}}));
  H5Lib h(path);
  const std::vector<float> v = h.Read("EN_FORC.EL:1:1");
  ASSERT_EQ(v.size(), size_t(6 * (4 + 4 + 8 + 2)));
  std::vector<float> q1(24, 0.0f);
  for (int j = 0; j < 6; ++j) q1[size_t(12 + j)] = float(j + 1);
  EXPECT_EQ(H5Slice(v, H5Start(h, h.Elem(1), true, false), 24), q1);
  EXPECT_EQ(H5Slice(v, H5Start(h, h.Elem(4), true, false) + 6, 6),
            (std::vector<float>{-1, 0, 0, 0, 0, 0.5f}));
  for (float x : v) EXPECT_NE(x, 9.0f);
}

// The two parts of a complex table: one dataset of value pairs under the
// library flag, else a real dataset linked to an imaginary one.
TEST(NASh5Results, ComplexTablesAsPairsOrParts)
{
  TempDir dir;
  const std::string path = dir.File("cplx.h5");
  {
    NasH5File f(path, 20180);
    nash5::WriteResultModel(f);
    f.Table("NASTRAN/RESULT/DOMAINS", nash5::DomainCols(), {nash5::Domain(1, 1, 1, 6, 10.0)});
    f.Table(
        "NASTRAN/RESULT/NODAL/DISPLACEMENT_CPLX",
        {{"ID", 'i'}, {"XR", 'd'}, {"YR", 'd'}, {"ZR", 'd'}, {"XI", 'd'}, {"YI", 'd'}, {"ZI", 'd'}},
        {{2, 1.0, 2.0, 3.0, -1.0, -2.0, -3.0}});
    f.Table("INDEX/NASTRAN/RESULT/NODAL/DISPLACEMENT_CPLX", nash5::ResultIndexCols(), {{1, 0, 1}});
    ASSERT_TRUE(f.Close());
  }
  auto part = [](int code, std::vector<std::string> members) {
    vdm_NASh5Desc d;
    d.name = "DISPLACEMENT_CPLX";
    d.quantity = 1;
    d.complexcode = code;
    d.nval = 3;
    d.members = std::move(members);
    for (int j = 0; j < 3; ++j) d.map[0][0][j] = short(j);
    return d;
  };
  vdm_NASh5Desc end;
  end.quantity = -1;
  const std::vector<vdm_NASh5Desc> table = {part(1, {"XR", "YR", "ZR"}),
                                            part(3, {"XI", "YI", "ZI"}), end};
  {
    H5Lib h(path, true, table.data());
    const std::vector<std::string> names = h.Names();
    const std::string name = names.back();
    const std::vector<float> v = h.Read(name.c_str());
    ASSERT_EQ(v.size(), 60u) << name;
    const size_t at = size_t(h.Node(2) - 1) * 6;
    EXPECT_EQ(H5Slice(v, at, 6), (std::vector<float>{1, -1, 2, -2, 3, -3})) << name;
  }
  H5Lib h(path, false, table.data());
  const std::vector<std::string> names = h.Names();
  ASSERT_GE(names.size(), 2u);
  const std::string real = names[names.size() - 2], imag = names.back();
  EXPECT_NE(real, imag);
  EXPECT_EQ(h.Read(real.c_str())[size_t(h.Node(2) - 1) * 3 + 1], 2.0f);
  EXPECT_EQ(h.Read(imag.c_str())[size_t(h.Node(2) - 1) * 3 + 1], -2.0f);
  EXPECT_EQ(h.Att(real.c_str(), "Complex"), "Real");
  EXPECT_EQ(h.Att(imag.c_str(), "Complex"), "Imaginary");
}

// Undefined row values read as 0, and the library manager loads a state of
// the file's displacements as it does one of any other file.
TEST(NASh5Results, StatesThroughTheLibraryManager)
{
  TempDir dir;
  const std::string path = dir.File("lman.h5");
  double undefined = 0.0;
  std::memset(&undefined, 0xff, sizeof undefined);
  ASSERT_TRUE(nash5::WriteOneResult(path, {nash5::Domain(1, 1, 1, 2, 39.5)}, "NODAL/DISPLACEMENT",
                                    nash5::DisplacementCols(),
                                    {{4, 0.5, undefined, -1.0, 0.0, 0.0, 0.25}}, {{1, 0, 1}}));
  H5Lib h(path);
  EXPECT_EQ(h.Att("D.N:1:1", "Category"), "Vibration");
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NASLibDataFun(h.lib, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Connect* connect = nullptr;
  vdm_NASLibGetConnect(h.lib, &connect);
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ConnectGridFun(connect, gf);
  vis_RProp* request = vis_RPropBegin();
  vis_RPropDef(request, 1, 0);
  vis_RPropSetDatasetIndex(request, -1);
  vis_RPropSetDatasetName(request, "D.N:1:1");
  vis_State* state = vis_StateBegin();
  vis_StateSetObject(state, 2070, gf);
  vdm_LManLoadState(lman, state, request);
  EXPECT_EQ(vdm_LManError(lman), 0);
  const int node = h.Node(4);
  float v[6] = {};
  vis_StateData(state, 1, &node, v);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0.5f, 0.0f, -1.0f}));
  // A state of listed nodes holds what the whole state holds for them.
  vis_IdTran* listed = vis_IdTranBegin();
  vis_IdTranAddId(listed, node);
  vis_IdTranAddId(listed, h.Node(1));
  vis_State* part = vis_StateBegin();
  vis_StateSetObject(part, 2070, gf);
  vdm_LManLoadIdTranState(lman, listed, part, request);
  EXPECT_EQ(vdm_LManError(lman), 0);
  float w[6] = {};
  vis_StateData(part, 1, &node, w);
  EXPECT_EQ(std::vector<float>(w, w + 6), std::vector<float>(v, v + 6));
  vis_StateEnd(part);
  vis_IdTranEnd(listed);
  vis_StateEnd(state);
  vis_RPropEnd(request);
  vis_GridFunEnd(gf);
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
}

// Copies of a result file cut short define what their whole tables allow
// and read every dataset without fault.
TEST(NASh5Results, TruncatedCopiesReadCleanly)
{
  TempDir dir{TempDir::InMemory{}};
  std::string bytes;
  {
    std::ifstream in(H5ElementFile(dir, "whole.h5", {1, 3}), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 1000u);
  for (size_t len : kittest::CutLengths(bytes, 0, 16, 487)) {
    SCOPED_TRACE(len);
    const std::string path = dir.Write("cut.h5", bytes.substr(0, len));
    H5Lib h(path);
    for (const std::string& n : h.Names())
      if (n.find(":1:") != std::string::npos) h.Read(n.c_str());
  }
}

}  // namespace
