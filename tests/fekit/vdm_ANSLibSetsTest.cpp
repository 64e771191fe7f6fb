// Result sets of ANSYS result files as node datasets: names, step values,
// titles and the nodal values they read, whole and by nodes.
#include "vdm/vdm_ANSLib.h"

#include "AnsRstFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::AnsRst;
using kittest::AnsRstModel;
using kittest::AnsRstSet;
using kittest::ErrorRecorder;
using kittest::Report;
using kittest::TempDir;

std::string AnsSetsRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_rst/";
}

struct AnsSetsDataset {
  int index = -1;
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
};

// A library driven through its operation table.
struct AnsSetsDriven {
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  AnsSetsDriven() { vdm_ANSLibDataFun(lib, df); }
  ~AnsSetsDriven()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  int Open(const std::string& path)
  {
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df);
  }
  // The result datasets (those with ids) by name.
  std::map<std::string, AnsSetsDataset> Results()
  {
    std::map<std::string, AnsSetsDataset> out;
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    for (int i = 0; i < n; ++i) {
      char name[256] = "";
      AnsSetsDataset d;
      d.index = i;
      vdm_DataFunInqDataset(df, i, name, &d.lrec, &d.nrow, &d.ncol, &d.type);
      // Result datasets; the model tables (".T:") are numbered too.
      if (std::strchr(name, ':') && !std::strstr(name, ".T:")) out[name] = d;
    }
    return out;
  }
  vdm_Dataset* Dataset(int idst)
  {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(lib->library, idst, &ds);
    return ds;
  }
  // A float attribute's first value; NaN when the dataset lacks it.
  float Att(int idst, const char* name)
  {
    int idx = 0, num = 0;
    vdm_DatasetSearchAttribute(Dataset(idst), name, 1, &idx, &num);
    if (num != 1) return std::nanf("");
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(Dataset(idst), idx, &a);
    char aname[256];
    int length = 0, type = 0;
    vdm_AttributeInq(a, aname, &length, &type);
    std::vector<float> v(size_t(length > 0 ? length : 1));
    vdm_AttributeFloat(a, v.data());
    return v[0];
  }
  std::string Text(int idst, const char* name)
  {
    int idx = 0, num = 0;
    vdm_DatasetSearchAttribute(Dataset(idst), name, 1, &idx, &num);
    if (num != 1) return "<none>";
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(Dataset(idst), idx, &a);
    char text[1024] = "";
    vdm_AttributeString(a, text);
    std::string t(text);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  // parts 2: the record length counts value pairs.
  std::vector<float> Read(const AnsSetsDataset& d, int parts = 1)
  {
    std::vector<float> v(size_t(2 * d.lrec), -7.0f);
    vdm_DataFunReadDataset(df, d.index, v.data());
    v.resize(size_t(parts * d.lrec));
    return v;
  }
  std::vector<float> ReadCols(const AnsSetsDataset& d, const std::vector<int>& nodes,
                              std::vector<int64_t>* offsets)
  {
    std::vector<float> v(size_t(2 * d.lrec), -7.0f);
    offsets->assign(nodes.size() + 1, -9);
    vdm_DataFunReadDatasetCols(df, d.index, int(nodes.size()), nodes.data(), v.data(),
                               offsets->data());
    return v;
  }
  int NodeIndexOfId(int id)
  {
    int index = 0;
    vis_IdTranIndex(lib->nodeids, id, &index);
    return index;
  }
  int NodeIndexOfInternal(int internal)
  {
    int id = 0;
    vis_IdTranGetId(lib->nodlist, internal, &id);
    return NodeIndexOfId(id);
  }
  vis_RCase* Restraints(int lstep)
  {
    void* c = nullptr;
    vsy_HashTableLookup(lib->rcases, lstep, &c);
    return static_cast<vis_RCase*>(c);
  }
  // The prescribed value of a node's tag; NaN when not prescribed.
  double Prescribed(int lstep, int node, int tag)
  {
    vis_RCase* c = Restraints(lstep);
    int kind = 0, master = 0;
    double v[2] = {};
    if (c) vis_RCaseSPCdv(c, node, tag, &kind, v, &master);
    return kind == 2 ? v[0] : std::nan("");
  }
};

std::string AnsSetsWrite(const TempDir& dir, const std::string& name, const std::string& bytes)
{
  const std::string path = dir.File(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The DOF table's roots are those of the kit's quantity table.
TEST(AnsLibSets, DofTableRootsAreTheKitQuantities)
{
  const struct {
    int dof;
    const char* root;
    int group;
  } rows[] = {{1, "D", 6},          {2, "D", 0},     {7, "MAG_POT", 3}, {10, "V", 3},
              {19, "PRES", 1},      {20, "TEMP", 1}, {21, "VOLT", 1},   {25, "DENS", 1},
              {35, "HEAT_FLUX", 1}, {43, "J", 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dof);
    int root = -2, comp = -2, group = -2, want = -3;
    ASSERT_EQ(vdm_ANSLib_DofRoot(r.dof, &root, &comp, &group), 1);
    vdm_DatasetRootIndex(r.root, &want);
    EXPECT_EQ(root, want);
    EXPECT_EQ(group, r.group);
  }
  int root = 0, comp = 0, group = 0;
  EXPECT_EQ(vdm_ANSLib_DofRoot(0, &root, &comp, &group), 0);
  EXPECT_EQ(vdm_ANSLib_DofRoot(49, &root, &comp, &group), 0);
  ASSERT_EQ(vdm_ANSLib_DofRoot(16, &root, &comp, &group), 1);
  EXPECT_EQ(root, -1);  // WARP has no kit quantity
}

struct AnsSetsRealCase {
  const char* file;
  std::vector<std::string> names;
  int nrow, nodes;
  const char* valuename;
  float firstvalue;
};

// Every real file declares its sets with the catalogue's counts and
// quantities; each dataset reads whole and by nodes to the same values.
TEST(AnsLibSets, RealFilesDeclareTheirSetsAndReadTheirNodalSolutions)
{
  const AnsSetsRealCase cases[] = {
      {"beam44.rst", {"D.N:1:1", "R.N:1:1", "XF.N:1:1"}, 6, 17, "Time", 1.0f},
      {"file.rth", {"R_HEAT_FLOW.N:1:1", "TEMP.N:1:1"}, 1, 2720, "Time", 1.0f},
      {"hex_201.rst",
       {"D.N:1:1", "D.N:1:2", "D.N:1:3", "D.N:1:4", "D.N:1:5", "D.N:1:6"},
       6,
       321,
       "Frequency",
       32.139516f},
      {"shell63_beam4.rst", {"D.N:1:1", "R.N:1:1", "XF.N:1:1"}, 6, 24, "Time", 1.0f},
      {"link1.rst", {"D.N:1:1", "R.N:1:1"}, 6, 3, "Time", 1.0f},
  };
  for (const AnsSetsRealCase& c : cases) {
    SCOPED_TRACE(c.file);
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + c.file), 0);
    const auto results = d.Results();
    // Node results here; restraints and element results have tests of
    // their own.
    auto nodeResult = [](const std::string& n) {
      return n.compare(0, 5, "REST.") != 0 && n.find(".N:") != std::string::npos;
    };
    std::vector<std::string> names;
    for (const auto& r : results)
      if (nodeResult(r.first)) names.push_back(r.first);
    EXPECT_EQ(names, c.names);
    for (const auto& r : results) {
      if (!nodeResult(r.first)) continue;
      SCOPED_TRACE(r.first);
      EXPECT_EQ(r.second.nrow, c.nrow);
      EXPECT_EQ(r.second.ncol, c.nodes);
      EXPECT_EQ(r.second.lrec, int64_t(c.nrow) * c.nodes);
      const std::string source = d.Text(r.second.index, "DataSource");
      const bool nodal = r.first[0] == 'D' || r.first[0] == 'T';
      EXPECT_EQ(source, nodal ? "NSL" : r.first[0] == 'R' ? "RF" : "FOR");
      const std::vector<float> whole = d.Read(r.second);
      bool nonzero = false;
      for (float v : whole) {
        EXPECT_TRUE(std::isfinite(v));
        nonzero |= v != 0;
      }
      EXPECT_TRUE(nonzero);
      // Nodes asked out of order come back in file order; a node without
      // values in a reaction or force list keeps -1.
      const std::vector<int> ask = {c.nodes, 1};
      std::vector<int64_t> off;
      const std::vector<float> cols = d.ReadCols(r.second, ask, &off);
      ASSERT_EQ(off.size(), 3u);
      int64_t placed = 0;
      for (size_t k = 0; k < ask.size(); ++k) {
        if (off[k] < 0) {
          EXPECT_FALSE(nodal);
          EXPECT_EQ(off[k], -1);
          continue;
        }
        placed += c.nrow;
        for (int row = 0; row < c.nrow; ++row)
          EXPECT_EQ(cols[size_t(off[k] + row)], whole[size_t((ask[k] - 1) * c.nrow + row)]);
      }
      EXPECT_EQ(off[2], placed);
      if (nodal) EXPECT_EQ(placed, 2 * c.nrow);
      // A buffer of exactly the selection's size (the sanitizers see a word written past
      // it), and one with a guard behind the selection that must stay as it was.
      const size_t selection = ask.size() * size_t(c.nrow);
      std::vector<float> exact(selection, -7.0f);
      vdm_DataFunReadDatasetCols(d.df, r.second.index, int(ask.size()), ask.data(), exact.data(),
                                 off.data());
      std::vector<float> guarded(selection + 8, -7.0f);
      vdm_DataFunReadDatasetCols(d.df, r.second.index, int(ask.size()), ask.data(), guarded.data(),
                                 off.data());
      EXPECT_EQ(std::vector<float>(guarded.begin(), guarded.begin() + long(selection)), exact);
      EXPECT_EQ(std::vector<float>(guarded.begin() + long(selection), guarded.end()),
                std::vector<float>(8, -7.0f));
    }
    EXPECT_FLOAT_EQ(d.Att(results.at(c.names[0]).index, c.valuename), c.firstvalue);
  }
}

// Values the catalogue's files hold, read in place.
TEST(AnsLibSets, RealFileValuesAtKnownNodes)
{
  AnsSetsDriven hex;
  ASSERT_EQ(hex.Open(AnsSetsRealDir() + "hex_201.rst"), 0);
  auto r = hex.Results();
  const std::vector<float> mode1 = hex.Read(r["D.N:1:1"]);
  int firstid = 0;
  vis_IdTranGetId(hex.lib->nodlist, 1, &firstid);
  const int n = hex.NodeIndexOfId(firstid);
  ASSERT_GT(n, 0);
  EXPECT_FLOAT_EQ(mode1[size_t(6 * (n - 1))], -0.0020440441f);
  EXPECT_FLOAT_EQ(mode1[size_t(6 * (n - 1) + 1)], 0.0027493422f);
  EXPECT_FLOAT_EQ(mode1[size_t(6 * (n - 1) + 2)], 0.00022732185f);
  EXPECT_EQ(mode1[size_t(6 * (n - 1) + 3)], 0.0f);  // no rotations in this model
  EXPECT_FLOAT_EQ(hex.Att(r["D.N:1:3"].index, "Frequency"), 145.47839f);

  AnsSetsDriven rth;
  ASSERT_EQ(rth.Open(AnsSetsRealDir() + "file.rth"), 0);
  auto t = rth.Results();
  const std::vector<float> temp = rth.Read(t["TEMP.N:1:1"]);
  vis_IdTranGetId(rth.lib->nodlist, 1, &firstid);
  EXPECT_FLOAT_EQ(temp[size_t(rth.NodeIndexOfId(firstid) - 1)], 11.409727f);
  vis_IdTranGetId(rth.lib->nodlist, 3, &firstid);
  EXPECT_FLOAT_EQ(temp[size_t(rth.NodeIndexOfId(firstid) - 1)], 4.9932374f);

  // beam44: one row per node, and the clamped node has no displacement
  // while some other node has.
  AnsSetsDriven beam;
  ASSERT_EQ(beam.Open(AnsSetsRealDir() + "beam44.rst"), 0);
  auto b = beam.Results();
  const std::vector<float> disp = beam.Read(b["D.N:1:1"]);
  ASSERT_EQ(disp.size(), size_t(6 * 17));
  int moved = 0;
  for (int node = 0; node < 17; ++node) {
    float sum = 0;
    for (int k = 0; k < 6; ++k) sum += std::fabs(disp[size_t(6 * node + k)]);
    moved += sum > 0;
  }
  EXPECT_GT(moved, 0);
  EXPECT_LT(moved, 17);
}

// What the reader gives for row `row` of internal node n in set s of a
// displacement dataset: the file's UX, UY, UZ, with node 5 (turned 30
// degrees about z in the fixture) in global axes; 0 for the rotations.
double AnsSetsWant(int s, int n, int row)
{
  if (row >= 3) return 0.0;
  if (n != 5 || row == 2) return AnsRst::Value(s, n, row);
  const double turn = std::acos(-1.0) / 6;
  const double c = std::cos(turn), sn = std::sin(turn);
  const double x = AnsRst::Value(s, n, 0), y = AnsRst::Value(s, n, 1);
  return row == 0 ? c * x - sn * y : sn * x + c * y;
}

AnsRstSet AnsSetsSet(int lstep, int imaginary, double value, std::vector<int> listed = {})
{
  AnsRstSet s;
  s.loadStep = lstep;
  s.imaginary = imaginary;
  s.value = value;
  s.listed = std::move(listed);
  return s;
}

struct AnsSetsFixtureCase {
  const char* what;
  AnsRstModel model;
  int idrule = -1, o1 = 0, o2 = 0;
  bool magphase = false;
  std::vector<std::string> names;
  std::vector<int> complexparts; /* per name: 1 when both parts read */
  std::vector<int> setof;        /* per name: the fixture set it reads */
};

AnsRstModel AnsSetsModel(const char* release, std::vector<AnsRstSet> sets)
{
  AnsRstModel m;
  m.release = release;
  m.sets = std::move(sets);
  return m;
}

// Step numbering, id offsets, value kinds, complex pairs, releases and
// framings: the names the sets get and the values they read.
TEST(AnsLibSets, FixtureSetsBecomeStates)
{
  std::vector<AnsSetsFixtureCase> cases;
  cases.push_back(
      {"load steps 1, 1, 2",
       AnsSetsModel("14.5", {AnsSetsSet(1, 0, 0.5), AnsSetsSet(1, 0, 1.0), AnsSetsSet(2, 0, 2.0)}),
       -1,
       0,
       0,
       false,
       {"D.N:1:1", "D.N:1:2", "D.N:2:1"},
       {0, 0, 0},
       {0, 1, 2}});
  cases.push_back({"id offsets added",
                   AnsSetsModel("14.5", {AnsSetsSet(1, 0, 0.5), AnsSetsSet(2, 0, 2.0)}),
                   0,
                   10,
                   100,
                   false,
                   {"D.N:11:101", "D.N:12:101"},
                   {0, 0},
                   {0, 1}});
  cases.push_back({"release 8.1 with 100-word headers",
                   AnsSetsModel(" 8.1", {AnsSetsSet(3, 0, 0.25), AnsSetsSet(3, 0, 0.75)}),
                   -1,
                   0,
                   0,
                   false,
                   {"D.N:3:1", "D.N:3:2"},
                   {0, 0},
                   {0, 1}});
  cases.push_back({"release 5.4 absolute positions",
                   AnsSetsModel(" 5.4", {AnsSetsSet(1, 0, 1.0)}),
                   -1,
                   0,
                   0,
                   false,
                   {"D.N:1:1"},
                   {0},
                   {0}});
  {
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 5.0), AnsSetsSet(1, 1, 5.0)});
    m.kan = 3;
    m.complexFlag = 1;
    cases.push_back({"complex pair", m, -1, 0, 0, false, {"D.I.N:1:1", "D.N:1:1"}, {0, 0}, {1, 0}});
    cases.push_back({"complex pair read as one", m, -1, 0, 0, true, {"D.N:1:1"}, {1}, {0}});
  }
  {
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.cyclicSectors = 4;
    m.harmonic = 2;
    cases.push_back({"cyclic harmonic", m, -1, 0, 0, false, {"D.[Harmonic=2].N:1:1"}, {0}, {0}});
  }
  {
    AnsRstModel m = AnsSetsModel("17.0", {AnsSetsSet(1, 0, 1.0)});
    m.ndof = 4;  // UX UY UZ TEMP
    m.bigEndian = true;
    cases.push_back(
        {"two groups, big-endian", m, -1, 0, 0, false, {"D.N:1:1", "TEMP.N:1:1"}, {0, 0}, {0, 0}});
  }
  {
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.wordForm = false;
    cases.push_back({"byte-counted framing", m, -1, 0, 0, false, {"D.N:1:1"}, {0}, {0}});
  }
  TempDir dir;
  for (const AnsSetsFixtureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = AnsSetsWrite(dir, "sets.rst", AnsRst(c.model).Bytes());
    AnsSetsDriven d;
    if (c.idrule >= 0) vdm_ANSLibSetIdOffset(d.lib, c.idrule, c.o1, c.o2, 0);
    if (c.magphase) vdm_ANSLibSetFlags(d.lib, 0x100000);
    ASSERT_EQ(d.Open(path), 0);
    const auto results = d.Results();
    std::vector<std::string> names;
    for (const auto& r : results) names.push_back(r.first);
    ASSERT_EQ(names, c.names);
    size_t k = 0;
    for (const auto& r : results) {
      SCOPED_TRACE(r.first);
      const int parts = c.complexparts[k++] ? 2 : 1;
      const int set = c.setof[k - 1];
      const bool temp = r.first.rfind("TEMP", 0) == 0;
      const int nrow = temp ? 1 : 6;
      EXPECT_EQ(r.second.nrow, nrow);
      EXPECT_EQ(r.second.lrec, int64_t(nrow) * 12);
      const std::vector<float> v = d.Read(r.second, parts);
      for (int n = 1; n <= 12; ++n)
        for (int p = 0; p < parts; ++p)
          for (int row = 0; row < nrow; ++row) {
            const size_t at = size_t((n - 1) * parts * nrow + p + parts * row);
            const double want = temp ? AnsRst::Value(set + p, n, 3) : AnsSetsWant(set + p, n, row);
            ASSERT_NEAR(v[at], want, 1e-2) << n << " " << p << " " << row;
          }
    }
  }
}

// Reactions, applied forces and restraints of the real files, at the
// nodes and DOFs their lists name.
TEST(AnsLibSets, RealFileReactionsForcesAndRestraints)
{
  {
    // beam44: node 1 clamped in all six DOFs, a force of -1000 in z at
    // node 4 that the clamp's reaction balances.
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + "beam44.rst"), 0);
    auto r = d.Results();
    const int clamp = d.NodeIndexOfInternal(1);
    const std::vector<float> reac = d.Read(r["R.N:1:1"]);
    EXPECT_NEAR(reac[size_t(6 * (clamp - 1) + 2)], 1000.0f, 1e-3);
    EXPECT_NEAR(reac[size_t(6 * (clamp - 1) + 4)], -1.0e6f, 1.0f);
    const std::vector<float> force = d.Read(r["XF.N:1:1"]);
    const int loaded = d.NodeIndexOfId(4);
    for (int n = 1; n <= 17; ++n)
      for (int row = 0; row < 6; ++row)
        EXPECT_EQ(force[size_t(6 * (n - 1) + row)], n == loaded && row == 2 ? -1000.0f : 0.0f);
    for (int tag = 1; tag <= 6; ++tag) EXPECT_EQ(d.Prescribed(1, d.NodeIndexOfId(1), tag), 0.0);
    int num = 0, values = 0, masters = 0;
    vis_RCaseSPCNum(d.Restraints(1), &num, &values, &masters);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(values, 6);
    EXPECT_EQ(d.Results().count("REST.COMP.N:1"), 1u);
  }
  {
    // link1: UX of node 3 prescribed to 1, UY fixed; node 2 held in x and y.
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + "link1.rst"), 0);
    EXPECT_EQ(d.Prescribed(1, d.NodeIndexOfId(3), 1), 1.0);
    EXPECT_EQ(d.Prescribed(1, d.NodeIndexOfId(3), 2), 0.0);
    EXPECT_EQ(d.Prescribed(1, d.NodeIndexOfId(2), 1), 0.0);
    EXPECT_TRUE(std::isnan(d.Prescribed(1, d.NodeIndexOfId(1), 1)));
    auto r = d.Results();
    const std::vector<float> reac = d.Read(r["R.N:1:1"]);
    EXPECT_NEAR(reac[size_t(6 * (d.NodeIndexOfInternal(1) - 1))], -1.0408341e-10f, 1e-15);
  }
  {
    // shell63_beam4: -10000 in y at nodes 1 and 2.
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + "shell63_beam4.rst"), 0);
    auto r = d.Results();
    const std::vector<float> force = d.Read(r["XF.N:1:1"]);
    for (int id : {1, 2}) EXPECT_EQ(force[size_t(6 * (d.NodeIndexOfId(id) - 1) + 1)], -10000.0f);
    const std::vector<float> reac = d.Read(r["R.N:1:1"]);
    EXPECT_NEAR(reac[size_t(6 * (d.NodeIndexOfInternal(23) - 1) + 1)], 1570333.35f, 1.0f);
    EXPECT_NEAR(reac[size_t(6 * (d.NodeIndexOfInternal(23) - 1) + 2)], -120013.757f, 0.1f);
  }
  {
    // file.rth: 114 temperatures held (tag 7) and their heat flows, the
    // first at internal node 116 (an encoded index list).
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + "file.rth"), 0);
    int num = 0, values = 0, masters = 0;
    vis_RCaseSPCNum(d.Restraints(1), &num, &values, &masters);
    EXPECT_EQ(num, 114);
    EXPECT_EQ(values, 114);
    int ntags = 0, tags[31];
    vis_RCaseSPCUseTag(d.Restraints(1), &ntags, tags);
    ASSERT_EQ(ntags, 1);
    EXPECT_EQ(tags[0], 7);
    auto r = d.Results();
    const std::vector<float> flow = d.Read(r["R_HEAT_FLOW.N:1:1"]);
    EXPECT_FLOAT_EQ(flow[size_t(d.NodeIndexOfInternal(116) - 1)], -0.52085269f);
  }
}

struct AnsSetsElemRow {
  const char* name;
  int64_t lrec;
  int nrow;
  const char* source;
};

// The element results each real file declares (names, lengths, rows, data
// source, section links), read whole and by elements to the same values,
// with the values their records hold.
TEST(AnsLibSets, RealFilesDeclareTheirElementResults)
{
  const struct {
    const char* file;
    int nelem;
    std::vector<AnsSetsElemRow> rows;
  } files[] = {
      {"beam44.rst",
       16,
       {{"E.EL:1:1", 768, 6, "EEL"},
        {"E.[EQUIV,THERMAL].EL:1:1", 128, 1, "ETH"},
        {"E.[THERMAL].EL:1:1", 768, 6, "ETH"},
        {"EN_FORC.EL:1:1", 192, 6, "ENF"},
        {"KE.E:1:1", 16, 1, "ENG"},
        {"S.EL:1:1", 768, 6, "ENS"},
        {"SE.E:1:1", 16, 1, "ENG"},
        {"SFM.EL:1:1", 256, 8, "ELF"},
        {"TEMP.EL:1:1", 128, 1, "EPT"},
        {"VOLUME.E:1:1", 16, 1, "ENG"}}},
      {"file.rth",
       450,
       {{"EN_FLUX.EL:1:1", 9000, 1, "ENF"},
        {"HEAT_FLUX.EL:1:1", 27000, 3, "EFX"},
        {"TE.E:1:1", 450, 1, "ENG"},
        {"TEMP_GRAD.EL:1:1", 27000, 3, "EGR"},
        {"VOLUME.E:1:1", 450, 1, "ENG"}}},
      {"hex_201.rst", 40, {}},
      {"shell63_beam4.rst",
       64,
       {{"E.EL:1:1", 3072, 6, "EEL"},
        {"EN_FORC.EL:1:1", 840, 6, "ENF"},
        {"KE.E:1:1", 64, 1, "ENG"},
        {"ROT_ANG.EL:1:1", 420, 3, "EUL"},
        {"S.EL:1:1", 3072, 6, "ENS"},
        {"SE.E:1:1", 64, 1, "ENG"},
        {"SFM.EL:1:1", 1120, 8, "ELF"},
        {"TEMP.EL:1:1", 140, 1, "EPT"},
        {"VOLUME.E:1:1", 64, 1, "ENG"}}},
      {"link1.rst",
       2,
       {{"EN_FORC.EL:1:1", 12, 3, "ENF"},
        {"KE.E:1:1", 2, 1, "ENG"},
        {"SE.E:1:1", 2, 1, "ENG"},
        {"VOLUME.E:1:1", 2, 1, "ENG"}}},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsRealDir() + f.file), 0);
    auto results = d.Results();
    std::vector<std::string> names;
    for (const auto& r : results)
      if (r.first.find(".E:1:") != std::string::npos || r.first.find(".EL:1:") != std::string::npos)
        names.push_back(r.first);
    std::vector<std::string> want;
    for (const AnsSetsElemRow& row : f.rows) want.push_back(row.name);
    EXPECT_EQ(names, want);
    for (const AnsSetsElemRow& row : f.rows) {
      SCOPED_TRACE(row.name);
      const AnsSetsDataset ds = results[row.name];
      EXPECT_EQ(ds.lrec, row.lrec);
      EXPECT_EQ(ds.nrow, row.nrow);
      EXPECT_EQ(ds.ncol, f.nelem);
      EXPECT_EQ(d.Text(ds.index, "DataSource"), row.source);
      EXPECT_FLOAT_EQ(d.Att(ds.index, "Time"), 1.0f);
      const std::vector<float> whole = d.Read(ds);
      for (float v : whole) EXPECT_TRUE(std::isfinite(v));
      // Two elements asked last first come back in file order, each entry
      // the same values as in the whole read.
      std::vector<int64_t> off;
      const std::vector<float> cols = d.ReadCols(ds, {f.nelem, 1}, &off);
      std::vector<int64_t> all;
      d.ReadCols(ds, {1, f.nelem}, &all);
      ASSERT_EQ(off.size(), 3u);
      EXPECT_GE(off[0], 0);
      EXPECT_GE(off[1], 0);
      EXPECT_LE(off[2], ds.lrec);
      EXPECT_EQ(off[2], all[2]);
    }
  }
  // Values the records hold.
  AnsSetsDriven beam;
  ASSERT_EQ(beam.Open(AnsSetsRealDir() + "beam44.rst"), 0);
  auto b = beam.Results();
  const std::vector<float> volume = beam.Read(b["VOLUME.E:1:1"]);
  EXPECT_FLOAT_EQ(volume[0], 7785.0f);
  EXPECT_FLOAT_EQ(beam.Read(b["SE.E:1:1"])[0], 250.23737f);
  float smax = 0;
  for (float v : beam.Read(b["S.EL:1:1"])) smax = std::max(smax, std::fabs(v));
  EXPECT_FLOAT_EQ(smax, 171.13214f);  // axial plus bending at the clamp
  EXPECT_EQ(beam.Text(b["S.EL:1:1"].index, "Link.Section"), "ELEM.SECT.E:1");
  // The clamp's moment: a load of 1000 at a span of 1000.
  float mmax = 0;
  for (float v : beam.Read(b["SFM.EL:1:1"])) mmax = std::max(mmax, std::fabs(v));
  EXPECT_NEAR(mmax, 1.0e6f, 1.0f);
  // The clamped end's nodal forces balance the load and its moment.
  const std::vector<float> enf = beam.Read(b["EN_FORC.EL:1:1"]);
  EXPECT_FLOAT_EQ(enf[2], -1000.0f);
  EXPECT_FLOAT_EQ(enf[4], 1.0e6f);
  EXPECT_FLOAT_EQ(enf[8], 1000.0f);

  AnsSetsDriven link;
  ASSERT_EQ(link.Open(AnsSetsRealDir() + "link1.rst"), 0);
  auto l = link.Results();
  const std::vector<float> lv = link.Read(l["VOLUME.E:1:1"]);
  EXPECT_FLOAT_EQ(lv[0], 12.5f);
  EXPECT_NEAR(lv[1], 15.4029f, 1e-4);

  AnsSetsDriven rth;
  ASSERT_EQ(rth.Open(AnsSetsRealDir() + "file.rth"), 0);
  auto t = rth.Results();
  for (float v : rth.Read(t["VOLUME.E:1:1"])) EXPECT_FLOAT_EQ(v, 4.8e-5f);
  const std::vector<float> grad = rth.Read(t["TEMP_GRAD.EL:1:1"]);
  EXPECT_NEAR(grad[0], -3.47342f, 1e-4);
  EXPECT_NEAR(grad[1], 53.8061f, 1e-4);
}

// Value q of node n in block b (point) of element e's record.
double AnsSetsElemValue(int e, int b, int n, int q)
{
  return 10000.0 * (e + 1) + 1000.0 * b + 10.0 * n + q;
}

// A record of blocks x nodes x stride values.
std::vector<double> AnsSetsElemRecord(int e, int blocks, int nodes, int stride)
{
  std::vector<double> v;
  for (int b = 0; b < blocks; ++b)
    for (int n = 0; n < nodes; ++n)
      for (int q = 0; q < stride; ++q) v.push_back(AnsSetsElemValue(e, b, n, q));
  return v;
}

// Element records by family: the dataset a record gives, its section
// points and which record block each point reads, nodes without a
// position, integration-point values and the total strain.
TEST(AnsLibSets, ElementRecordsByFamily)
{
  struct Case {
    const char* what;
    int routine;
    int keyopt8;
    int blocks;  // stress record blocks (points) written
    int word15;
    bool secondWithoutPosition;
    const char* name;
    int points;                // section points the reader gives
    std::vector<int> blockOf;  // record block of each point
  };
  const Case cases[] = {
      {"solid 185", 185, 0, 1, 1, false, "S.EL:1:1", 1, {0}},
      {"solid 185 at integration points", 185, 0, 1, 0, false, "S.[EIP].EL:1:1", 1, {0}},
      {"solid 185, second element without position", 185, 0, 1, 1, true, "S.EL:1:1", 1, {0}},
      {"shell 181 two points: swapped", 181, 0, 2, 1, false, "S.EL:1:1", 2, {1, 0}},
      {"shell 181 KEYOPT(8) 1, two layers", 181, 1, 4, 1, false, "S.EL:1:1", 4, {1, 0, 3, 2}},
      {"shell 181 KEYOPT(8) 2, two layers", 181, 2, 6, 1, false, "S.EL:1:1", 6, {1, 2, 0, 4, 5, 3}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (int undef : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (undef ? ", undefined fill" : ""));
      AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
      m.routine = c.routine;
      m.keyopt[8] = c.keyopt8;
      const int nodes = c.routine == 181 ? 4 : 8;
      AnsRstSet& set = m.sets[0];
      set.word15 = c.word15;
      for (int e = 0; e < 2; ++e) {
        kittest::AnsRstElemRecs er;
        er.records.push_back({2, AnsSetsElemRecord(e, c.blocks, nodes, 11)});
        // Elastic and plastic strains (7 values a node), volume and energies.
        er.records.push_back({5, AnsSetsElemRecord(e, c.blocks, nodes, 7)});
        er.records.push_back({6, AnsSetsElemRecord(e + 5, c.blocks, nodes, 7)});
        er.records.push_back({3, {12.5 + e, 3.0, 0.0, 4.0}});
        er.pointers.push_back({16, -3});  // temperatures not kept
        er.noPosition = e == 1 && c.secondWithoutPosition;
        set.elements.push_back(er);
      }
      AnsSetsDriven d;
      vdm_ANSLibSetMode(d.lib, 1, undef);
      ASSERT_EQ(d.Open(AnsSetsWrite(dir, "e.rst", AnsRst(m).Bytes())), 0);
      auto r = d.Results();
      ASSERT_EQ(r.count(c.name), 1u);
      const AnsSetsDataset s = r[c.name];
      EXPECT_EQ(s.nrow, 6);
      EXPECT_EQ(s.lrec, int64_t(6) * nodes * c.points * 2);
      EXPECT_EQ(d.Text(s.index, "Link.Section"), c.points > 1 ? "ELEM.SECT.E:1" : "<none>");
      // Fixture elements 7 and 9 are element indices 1 and 2, in file order.
      const std::vector<float> v = d.Read(s);
      for (int e = 0; e < 2; ++e)
        for (int b = 0; b < c.points; ++b)
          for (int n = 0; n < nodes; ++n)
            for (int q = 0; q < 6; ++q) {
              const float got = v[size_t(((e * c.points + b) * nodes + n) * 6 + q)];
              if (e == 1 && c.secondWithoutPosition) {
                uint32_t bits;
                std::memcpy(&bits, &got, 4);
                EXPECT_EQ(bits, undef ? 0xffffffffu : 0u);
                continue;
              }
              EXPECT_EQ(got, float(AnsSetsElemValue(e, c.blockOf[size_t(b)], n, q)))
                  << e << " " << b << " " << n << " " << q;
            }
      std::vector<int64_t> off;
      const std::vector<float> cols = d.ReadCols(s, {2, 1}, &off);
      const int64_t entry = int64_t(6) * nodes * c.points;
      if (c.secondWithoutPosition) {
        EXPECT_EQ(off, (std::vector<int64_t>{-1, 0, entry}));
      } else {
        EXPECT_EQ(off, (std::vector<int64_t>{entry, 0, 2 * entry}));
        EXPECT_EQ(cols[size_t(entry)], v[size_t(entry)]);
      }
      // Total strain: elastic plus plastic; each alone under its name.
      const std::string eip = c.word15 == 0 ? "EIP" : "";
      auto named = [&](const char* comps) {
        std::string n = "E.";
        std::string inner = comps;
        if (!eip.empty()) inner += inner.empty() ? eip : "," + eip;
        if (!inner.empty()) n += "[" + inner + "].";
        return n + "EL:1:1";
      };
      const std::vector<float> total = d.Read(r[named("")]);
      const std::vector<float> plastic = d.Read(r[named("PLAST")]);
      const std::vector<float> elastic = d.Read(r[named("ELAST")]);
      EXPECT_EQ(d.Text(r[named("")].index, "StrainType"), "Engineering");
      const int b = c.blockOf[0];
      EXPECT_EQ(elastic[1], float(AnsSetsElemValue(0, b, 0, 1)));
      EXPECT_EQ(plastic[1], float(AnsSetsElemValue(5, b, 0, 1)));
      EXPECT_EQ(total[1], elastic[1] + plastic[1]);
      const std::vector<float> volume = d.Read(r["VOLUME.E:1:1"]);
      EXPECT_EQ(volume[0], 12.5f);
      EXPECT_EQ(d.Read(r["SE.E:1:1"])[0], 3.0f);
      EXPECT_EQ(d.Read(r["KE.E:1:1"])[0], 4.0f);
      EXPECT_EQ(r.count("TEMP.EL:1:1"), 1u);
    }
  }
}

// A shell's EMS record: resultants and resultant strains at every node,
// its thickness per element; a solid has none of them.
TEST(AnsLibSets, ShellResultantsAndThickness)
{
  TempDir dir;
  for (int routine : {181, 185}) {
    SCOPED_TRACE(routine);
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.routine = routine;
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      std::vector<double> ems;
      for (int k = 0; k < 17; ++k) ems.push_back(100.0 * (e + 1) + k);
      er.records.push_back({0, ems});
      m.sets[0].elements.push_back(er);
    }
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "r.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    if (routine == 185) {
      EXPECT_EQ(r.count("SFM.EL:1:1") + r.count("SEK.EL:1:1") + r.count("THICKNESS.E:1:1"), 0u);
      continue;
    }
    ASSERT_EQ(r.count("SFM.EL:1:1"), 1u);
    ASSERT_EQ(r.count("SEK.EL:1:1"), 1u);
    ASSERT_EQ(r.count("THICKNESS.E:1:1"), 1u);
    const std::vector<float> sfm = d.Read(r["SFM.EL:1:1"]);
    const std::vector<float> sek = d.Read(r["SEK.EL:1:1"]);
    for (int e = 0; e < 2; ++e)
      for (int n = 0; n < 4; ++n)
        for (int c = 0; c < 8; ++c) {
          EXPECT_EQ(sfm[size_t((e * 4 + n) * 8 + c)], float(100 * (e + 1) + c));
          EXPECT_EQ(sek[size_t((e * 4 + n) * 8 + c)], float(100 * (e + 1) + 8 + c));
        }
    const std::vector<float> t = d.Read(r["THICKNESS.E:1:1"]);
    EXPECT_EQ(t[0], 116.0f);
    EXPECT_EQ(t[1], 216.0f);
  }
}

// Value k of a record: distinct per element and position.
std::vector<double> AnsSetsCounted(int e, int n)
{
  std::vector<double> v;
  for (int k = 0; k < n; ++k) v.push_back(1000.0 * (e + 1) + k);
  return v;
}

// Contact elements (4-node surface contact): pressure, status, penetration
// and gap from the contact record of later releases, from the EMS and EMN
// records of earlier ones; traction, sliding and force always from EMS and
// EMN.
TEST(AnsLibSets, ContactItemsOfBothReleaseBranches)
{
  // Expected value of corner u, component c of element e: the record and
  // position it comes from (slot 0 EMS, 12 EMN, 20 contact record).
  struct Item {
    const char* name;
    int ncomp;
    bool perNode;
    int slot;
    int at[3];  // corner 0's positions; per-node items add step per corner
    int step;
  };
  struct Branch {
    const char* release;
    std::vector<Item> items;
  };
  const Branch branches[] = {
      {"14.5",
       {{"PRES.[CONTACT].EL:1:1", 1, true, 20, {2}, 10},
        {"TRAC.[CONTACT].EL:1:1", 3, true, 0, {0, 4, 8}, 1},
        {"STAT.[CONTACT].EL:1:1", 1, true, 20, {0}, 10},
        {"PENE_CONTACT.EL:1:1", 1, true, 20, {1}, 10},
        {"GAP.[CONTACT].EL:1:1", 1, true, 20, {6}, 10},
        {"FORCE.[CONTACT].E:1:1", 3, false, 12, {42, 43, 44}, 0},
        {"DISP_CONTACT.EL:1:1", 3, true, 12, {8, 16, 20}, 1}}},
      {"13.0",
       {{"PRES.[CONTACT].E:1:1", 1, false, 0, {12}, 0},
        {"TRAC.[CONTACT].EL:1:1", 3, true, 0, {0, 4, 8}, 1},
        {"STAT.[CONTACT].E:1:1", 1, false, 12, {40}, 0},
        {"PENE_CONTACT.EL:1:1", 1, true, 12, {8}, 1},
        {"FORCE.[CONTACT].E:1:1", 3, false, 12, {42, 43, 44}, 0},
        {"DISP_CONTACT.EL:1:1", 3, true, 12, {8, 16, 20}, 1}}},
  };
  TempDir dir;
  for (const Branch& br : branches) {
    SCOPED_TRACE(br.release);
    AnsRstModel m = AnsSetsModel(br.release, {AnsSetsSet(1, 0, 1.0)});
    m.routine = 173;
    const int slots[3] = {0, 12, 20};
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      for (int slot : slots) er.records.push_back({slot, AnsSetsCounted(e + slot, 50)});
      m.sets[0].elements.push_back(er);
    }
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "c.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    std::string names;
    for (const auto& kv : r) names += kv.first + " ";
    int contact = 0;
    for (const auto& kv : r)
      if (kv.first.find("CONTACT") != std::string::npos) ++contact;
    EXPECT_EQ(contact, int(br.items.size())) << names;
    for (const Item& it : br.items) {
      SCOPED_TRACE(it.name);
      ASSERT_EQ(r.count(it.name), 1u) << names;
      const AnsSetsDataset ds = r[it.name];
      EXPECT_EQ(ds.nrow, it.ncomp);
      const int per = it.perNode ? 4 : 1;
      EXPECT_EQ(ds.lrec, int64_t(it.ncomp) * per * 2);
      const std::vector<float> v = d.Read(ds);
      for (int e = 0; e < 2; ++e)
        for (int u = 0; u < per; ++u)
          for (int c = 0; c < it.ncomp; ++c)
            EXPECT_EQ(v[size_t((e * per + u) * it.ncomp + c)],
                      float(1000.0 * (e + it.slot + 1) + it.at[c] + it.step * u))
                << e << " " << u << " " << c;
      // The second element alone, by columns.
      std::vector<int64_t> off;
      const std::vector<float> cols = d.ReadCols(ds, {2}, &off);
      EXPECT_EQ(off, (std::vector<int64_t>{0, int64_t(per) * it.ncomp}));
      EXPECT_EQ(cols[0], v[size_t(per * it.ncomp)]);
    }
  }
}

// Element nodal forces: the element type's DOFs at each force node, turned
// to global axes at the rotated node 105 (30 degrees about z); records whose
// length is no multiple of the DOFs, and types of more than 20 force nodes,
// leave the entry as the undefined fill clears it for an element with
// records.
TEST(AnsLibSets, ElementNodalForces)
{
  struct Case {
    const char* what;
    int values;      // of each element's record
    int forceNodes;  // of the element type
    bool read;
  };
  const Case cases[] = {
      {"a brick's 8 nodes of 3 DOFs", 24, 0, true},
      {"a record one value short", 23, 0, false},
      {"a type of 21 force nodes", 63, 21, false},
  };
  TempDir dir;
  const double pi = std::acos(-1.0);
  const double cs = std::cos(30.0 * pi / 180.0), sn = std::sin(30.0 * pi / 180.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.forceNodes = c.forceNodes;
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      er.records.push_back({1, AnsSetsCounted(e, c.values)});
      m.sets[0].elements.push_back(er);
    }
    AnsSetsDriven d;
    vdm_ANSLibSetMode(d.lib, 1, 1);
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "f.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    ASSERT_EQ(r.count("EN_FORC.EL:1:1"), 1u);
    const AnsSetsDataset ds = r["EN_FORC.EL:1:1"];
    EXPECT_EQ(ds.nrow, 3);
    EXPECT_EQ(ds.lrec, 3 * 8 * 2);
    const std::vector<float> v = d.Read(ds);
    for (int e = 0; e < 2; ++e) {
      const std::vector<int> ids = AnsRst::ElementNodes(e);
      for (int k = 0; k < 8; ++k)
        for (int q = 0; q < 3; ++q) {
          double want = 0;
          if (c.read) {
            const double x = 1000.0 * (e + 1) + 3 * k, y = x + 1;
            want = x + q;
            if (ids[size_t(k)] == 105 && q < 2) want = q == 0 ? cs * x - sn * y : sn * x + cs * y;
          }
          EXPECT_NEAR(v[size_t((e * 8 + k) * 3 + q)], want, 1e-3) << e << " " << k << " " << q;
        }
    }
  }
}

// Layered solids hold their section points face by face; the explicit
// solid keeps six values a node (or one point for every node), the
// explicit shell its first and last points at the corners.
// The stresses S.EL:1:1 of a fixture's two elements, nodes x points entries of six each;
// empty (a failure noted) when the dataset is not there or of another length.
std::vector<float> AnsSetsStresses(AnsSetsDriven& d, int nodes, int points)
{
  auto r = d.Results();
  if (r.count("S.EL:1:1") != 1u) {
    ADD_FAILURE() << "no S.EL:1:1";
    return {};
  }
  const AnsSetsDataset ds = r["S.EL:1:1"];
  if (ds.lrec != int64_t(6) * nodes * points * 2) {
    ADD_FAILURE() << "S.EL:1:1 holds " << ds.lrec << " values";
    return {};
  }
  return d.Read(ds);
}

TEST(AnsLibSets, LayeredAndExplicitElements)
{
  struct Case {
    const char* what;
    int routine;
    int keyopt3;
    std::vector<double> (*record)(int e);
    int nodes;
    int points;
    double (*want)(int e, int b, int n, int q);
  };
  const Case cases[] = {
      {"solid shell 190, two points on face 1 copied to the opposite face", 190, 0,
       [](int e) { return AnsSetsElemRecord(e, 2, 4, 11); }, 8, 2,
       [](int e, int b, int n, int q) { return AnsSetsElemValue(e, b, n % 4, q); }},
      {"layered brick 185, KEYOPT(3) 1", 185, 1,
       [](int e) { return AnsSetsElemRecord(e, 2, 4, 11); }, 8, 2,
       [](int e, int b, int n, int q) { return AnsSetsElemValue(e, b, n % 4, q); }},
      {"explicit solid 164, a point per node", 164, 0,
       [](int e) { return AnsSetsElemRecord(e, 1, 8, 6); }, 8, 1,
       [](int e, int, int n, int q) { return AnsSetsElemValue(e, 0, n, q); }},
      {"explicit solid 164, one point for every node", 164, 0,
       [](int e) { return AnsSetsElemRecord(e, 1, 1, 6); }, 8, 1,
       [](int e, int, int, int q) { return AnsSetsElemValue(e, 0, 0, q); }},
      {"explicit shell 163, its first and last points at the corners", 163, 0,
       [](int e) { return AnsSetsElemRecord(e, 3, 1, 6); }, 4, 2,
       [](int e, int b, int, int q) { return AnsSetsElemValue(e, 2 * b, 0, q); }},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.routine = c.routine;
    m.keyopt[3] = c.keyopt3;
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      er.records.push_back({2, c.record(e)});
      m.sets[0].elements.push_back(er);
    }
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "l.rst", AnsRst(m).Bytes())), 0);
    const std::vector<float> v = AnsSetsStresses(d, c.nodes, c.points);
    if (v.empty()) continue;
    for (int e = 0; e < 2; ++e)
      for (int b = 0; b < c.points; ++b)
        for (int n = 0; n < c.nodes; ++n)
          for (int q = 0; q < 6; ++q)
            EXPECT_EQ(v[size_t(((e * c.points + b) * c.nodes + n) * 6 + q)],
                      float(c.want(e, b, n, q)))
                << e << " " << b << " " << n << " " << q;
  }
}

// Element results of a complex pair read as one dataset (real and
// imaginary parts interleaved, the imaginary set's records in the second
// place) and of a cyclic harmonic set.
TEST(AnsLibSets, ComplexAndHarmonicElementSets)
{
  auto records = [](int base) {
    std::vector<kittest::AnsRstElemRecs> v;
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      er.records.push_back({2, AnsSetsElemRecord(e + base, 1, 8, 11)});
      v.push_back(er);
    }
    return v;
  };
  TempDir dir;
  {
    SCOPED_TRACE("complex pair");
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 5.0), AnsSetsSet(1, 1, 5.0)});
    m.kan = 3;
    m.complexFlag = 1;
    m.sets[0].elements = records(0);
    m.sets[1].elements = records(5);
    AnsSetsDriven d;
    vdm_ANSLibSetFlags(d.lib, 0x100000);
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "c.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    ASSERT_EQ(r.count("S.EL:1:1"), 1u);
    EXPECT_EQ(r.count("S.I.EL:1:1"), 0u);
    const AnsSetsDataset ds = r["S.EL:1:1"];
    ASSERT_EQ(ds.lrec, 6 * 8 * 2);
    EXPECT_EQ(d.Text(ds.index, "Complex"), "RealImaginary");
    const std::vector<float> v = d.Read(ds, 2);
    for (int e = 0; e < 2; ++e)
      for (int n = 0; n < 8; ++n)
        for (int q = 0; q < 6; ++q)
          for (int p = 0; p < 2; ++p)
            EXPECT_EQ(v[size_t(((e * 8 + n) * 6 + q) * 2 + p)],
                      float(AnsSetsElemValue(e + 5 * p, 0, n, q)))
                << e << " " << n << " " << q << " " << p;
  }
  {
    SCOPED_TRACE("cyclic harmonic");
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.cyclicSectors = 4;
    m.harmonic = 2;
    m.sets[0].elements = records(0);
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "h.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    ASSERT_EQ(r.count("S.[Harmonic=2].EL:1:1"), 1u);
    const std::vector<float> v = d.Read(r["S.[Harmonic=2].EL:1:1"]);
    EXPECT_EQ(v[6 * 8 + 6 * 3 + 2], float(AnsSetsElemValue(1, 0, 3, 2)));
  }
}

// The skip test: a set between the second and the last whose size equals
// the set before it keeps that set's scan. Sets 1 and 2 have the same size
// but set 2's shells hold one point where set 1's hold two: set 2 keeps
// two points and reads nothing of its shorter records; set 3 of the same
// records is the last set and scanned.
TEST(AnsLibSets, EqualSetsReuseTheScanBeforeThem)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0), AnsSetsSet(1, 0, 2.0),
                                        AnsSetsSet(1, 0, 3.0), AnsSetsSet(1, 0, 4.0)});
  m.routine = 181;
  for (int k = 0; k < 4; ++k)
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      if (k < 2) {
        er.records.push_back({2, AnsSetsElemRecord(e, 2, 4, 11)});
      } else {
        // One point, and two records no slot names that make up the
        // words of the second point: the set keeps the size of the others.
        er.records.push_back({2, AnsSetsElemRecord(e, 1, 4, 11)});
        er.records.push_back({-1, std::vector<double>(20, 0.0)});
        er.records.push_back({-1, std::vector<double>(21, 0.0)});
      }
      m.sets[size_t(k)].elements.push_back(er);
    }
  for (int undef : {0, 1}) {
    SCOPED_TRACE(undef);
    AnsSetsDriven d;
    vdm_ANSLibSetMode(d.lib, 1, undef);
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "k.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    const int points[4] = {2, 2, 2, 1};
    for (int k = 0; k < 4; ++k) {
      const std::string name = "S.EL:1:" + std::to_string(k + 1);
      SCOPED_TRACE(name);
      ASSERT_EQ(r.count(name), 1u);
      EXPECT_EQ(r[name].lrec, int64_t(6) * 4 * points[k] * 2);
      const std::vector<float> v = d.Read(r[name]);
      // Point 0 of a two-point shell reads the second block; set 3's
      // records are too short for two points.
      const float first = v[0];
      if (k < 2) EXPECT_EQ(first, float(AnsSetsElemValue(0, 1, 0, 0)));
      if (k == 3) EXPECT_EQ(first, float(AnsSetsElemValue(0, 0, 0, 0)));
      if (k == 2) {
        uint32_t bits;
        std::memcpy(&bits, &first, 4);
        EXPECT_EQ(bits, 0u);  // cleared for the element (also when undefined), then left
      }
    }
  }
}

AnsRstSet AnsSetsLoaded(int release)
{
  AnsRstSet s = AnsSetsSet(1, 0, 1.0);
  // Node 7 (internal 7): UX and UZ; node 2: UY; an index beyond the
  // model and one of TEMP pass over the displacement reaction.
  const int ndof = 4;
  s.reactions = {{(7 - 1) * ndof + 1, 11.0},
                 {(7 - 1) * ndof + 3, 13.0},
                 {(2 - 1) * ndof + 2, 22.0},
                 {(99 - 1) * ndof + 1, 99.0},
                 {(3 - 1) * ndof + 4, 34.0}};
  if (release >= 130) s.reactions.push_back({int64_t(1) << 33, 5.0});  // beyond 32 bits
  s.constraints = {{107, 1, 0.0}, {107, 3, 0.25}, {102, 20, 300.0}, {555, 1, 1.0}, {108, 11, 2.0}};
  s.forces = {{103, 2, -5.0}, {103, 20, 7.5}, {104, 3, 9.0}, {777, 1, 1.0}};
  return s;
}

// Reactions, constraints and applied forces of a fixture set in each
// release form, both list forms and both reaction index widths: names,
// values at their nodes and DOFs, column reads in file order, entries
// cleared under the undefined fill and restraint tags.
TEST(AnsLibSets, ReactionsForcesAndRestraintsOfASet)
{
  struct Case {
    const char* release;
    bool packed;
    bool wordForm;
  };
  const Case cases[] = {{" 5.4", false, true},
                        {" 8.0", true, true},
                        {"12.1", false, false},
                        {"14.5", true, true},
                        {"18.2", false, true}};
  TempDir dir;
  for (const Case& c : cases) {
    for (int undef : {0, 1}) {
      SCOPED_TRACE(std::string(c.release) + (undef ? " undefined" : ""));
      AnsRstModel m = AnsSetsModel(c.release, {});
      m.ndof = 4;  // UX, UY, UZ, TEMP
      m.wordForm = c.wordForm;
      AnsRst probe(m);
      AnsRstSet s = AnsSetsLoaded(probe.Release());
      s.packedLists = c.packed;
      m.sets = {s};
      AnsSetsDriven d;
      vdm_ANSLibSetMode(d.lib, 1, undef);
      ASSERT_EQ(d.Open(AnsSetsWrite(dir, "l.rst", AnsRst(m).Bytes())), 0);
      auto r = d.Results();
      ASSERT_EQ(r.count("R.N:1:1"), 1u);
      ASSERT_EQ(r.count("R_HEAT_FLOW.N:1:1"), 1u);
      ASSERT_EQ(r.count("XF.N:1:1"), 1u) << d.Results().size();
      ASSERT_EQ(r.count("XF_HEAT_FLOW.N:1:1"), 1u);
      EXPECT_EQ(d.Text(r["XF.N:1:1"].index, "DataSource"), "FOR");
      auto isUndef = [](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return bits == 0xffffffffu;
      };
      // Node 5 is turned 30 degrees about z: its vectors come out global.
      const std::vector<float> reac = d.Read(r["R.N:1:1"]);
      for (int n = 1; n <= 12; ++n)
        for (int row = 0; row < 6; ++row) {
          const float got = reac[size_t(6 * (n - 1) + row)];
          const float want = n == 7 && row == 0   ? 11.0f
                             : n == 7 && row == 2 ? 13.0f
                             : n == 2 && row == 1 ? 22.0f
                                                  : 0.0f;
          if ((n == 7 || n == 2) || !undef)
            EXPECT_EQ(got, want) << n << " " << row;
          else
            EXPECT_TRUE(isUndef(got)) << n << " " << row;
        }
      const std::vector<float> heat = d.Read(r["R_HEAT_FLOW.N:1:1"]);
      EXPECT_EQ(heat[2], 34.0f);
      std::vector<int64_t> off;
      std::vector<float> cols = d.ReadCols(r["R.N:1:1"], {2, 4, 7}, &off);
      EXPECT_EQ(off, (std::vector<int64_t>{6, -1, 0, 12}));
      EXPECT_EQ(cols[2], 13.0f);
      EXPECT_EQ(cols[7], 22.0f);

      const std::vector<float> force = d.Read(r["XF.N:1:1"]);
      EXPECT_EQ(force[size_t(6 * 2 + 1)], -5.0f);
      EXPECT_EQ(force[size_t(6 * 3 + 2)], 9.0f);
      EXPECT_EQ(force[size_t(6 * 3 + 0)], 0.0f);
      const std::vector<float> hf = d.Read(r["XF_HEAT_FLOW.N:1:1"]);
      EXPECT_EQ(hf[2], 7.5f);
      cols = d.ReadCols(r["XF.N:1:1"], {4, 1, 3}, &off);
      EXPECT_EQ(off, (std::vector<int64_t>{6, -1, 0, 12}));
      EXPECT_EQ(cols[1], -5.0f);
      EXPECT_EQ(cols[8], 9.0f);

      EXPECT_EQ(d.Prescribed(1, 7, 1), 0.0);
      EXPECT_EQ(d.Prescribed(1, 7, 3), 0.25);
      EXPECT_EQ(d.Prescribed(1, 2, 7), 300.0);  // TEMP
      EXPECT_EQ(d.Prescribed(1, 8, 12), 2.0);   // VX
      int num = 0, values = 0, masters = 0;
      vis_RCaseSPCNum(d.Restraints(1), &num, &values, &masters);
      EXPECT_EQ(num, 3);  // node 555 is not in the model
      EXPECT_EQ(values, 4);
    }
  }
}

// No reaction dataset without an RF position or with a count of 0; no
// force dataset without forces; restraint cases per load step gather the
// constraints of every real set of the step; an imaginary set gives none.
TEST(AnsLibSets, SetsWithoutReactionsOrForces)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {});
  AnsRstSet none = AnsSetsSet(1, 0, 1.0);
  none.boundary = true;
  AnsRstSet zero = AnsSetsSet(1, 0, 2.0);
  zero.reactions = {{1, 1.0}};
  zero.reactionCount = 0;
  zero.constraints = {{101, 1, 0.0}};
  AnsRstSet two = AnsSetsSet(2, 0, 3.0);
  two.constraints = {{112, 2, 0.5}};
  two.reactions = {{2, 4.0}};
  m.sets = {none, zero, two};
  AnsSetsDriven d;
  ASSERT_EQ(d.Open(AnsSetsWrite(dir, "n.rst", AnsRst(m).Bytes())), 0);
  std::vector<std::string> names;
  for (const auto& r : d.Results()) names.push_back(r.first);
  EXPECT_EQ(names,
            (std::vector<std::string>{"D.N:1:1", "D.N:1:2", "D.N:2:1", "R.N:2:1", "REST.COMP.N:1",
                                      "REST.COMP.N:2", "REST.DISP.N:1", "REST.DISP.N:2"}));
  EXPECT_EQ(d.Prescribed(1, 1, 1), 0.0);
  EXPECT_EQ(d.Prescribed(2, 12, 2), 0.5);
  EXPECT_TRUE(std::isnan(d.Prescribed(2, 1, 1)));
}

// Step values, titles and data source of a set.
TEST(AnsLibSets, StepValuesAndTitles)
{
  const struct {
    int kan;
    const char* att;
  } kinds[] = {{0, "Time"}, {1, "LoadFactor"}, {2, "Frequency"}, {4, "Time"}, {8, "Frequency"}};
  TempDir dir;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kan);
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 2.5), AnsSetsSet(1, 0, 1e-40)});
    m.kan = k.kan;
    m.sets[0].title = "first load";
    AnsSetsDriven d;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "v.rst", AnsRst(m).Bytes())), 0);
    auto r = d.Results();
    EXPECT_FLOAT_EQ(d.Att(r["D.N:1:1"].index, k.att), 2.5f);
    EXPECT_EQ(d.Att(r["D.N:1:2"].index, k.att), 0.0f);  // a tiny value counts as 0
    EXPECT_EQ(d.Text(r["D.N:1:1"].index, "Title"), "first load");
    EXPECT_EQ(d.Text(r["D.N:1:2"].index, "Title"), "set title");
    EXPECT_EQ(d.Text(r["D.N:1:1"].index, "Subtitle"), "sub");
  }
}

// A solution of listed nodes only: the others keep the fill (zero, or
// undefined in the undefined-data mode), a node read by itself without
// values keeps offset -1, and the rotated node 5 comes out in global axes.
TEST(AnsLibSets, PartialNodalSolution)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0, {5, 2, 9})});
  const std::string path = AnsSetsWrite(dir, "p.rst", AnsRst(m).Bytes());
  for (int undef : {0, 1}) {
    SCOPED_TRACE(undef);
    AnsSetsDriven d;
    vdm_ANSLibSetMode(d.lib, 1, undef);
    ASSERT_EQ(d.Open(path), 0);
    auto r = d.Results();
    const AnsSetsDataset ds = r["D.N:1:1"];
    const std::vector<float> v = d.Read(ds);
    for (int n = 1; n <= 12; ++n) {
      const bool listed = n == 5 || n == 2 || n == 9;
      for (int row = 0; row < 6; ++row) {
        const float got = v[size_t(6 * (n - 1) + row)];
        if (listed) {
          EXPECT_NEAR(got, AnsSetsWant(0, n, row), 1e-2) << n;
        } else if (undef) {
          uint32_t bits;
          std::memcpy(&bits, &got, 4);
          EXPECT_EQ(bits, 0xffffffffu) << n;
        } else {
          EXPECT_EQ(got, 0.0f) << n;
        }
      }
    }
    // Asked 2, 3, 5: the file gives 5 first, then 2; node 3 has none.
    std::vector<int64_t> off;
    const std::vector<float> cols = d.ReadCols(ds, {2, 3, 5}, &off);
    EXPECT_EQ(off, (std::vector<int64_t>{6, -1, 0, 12}));
    EXPECT_NEAR(cols[0], AnsSetsWant(0, 5, 0), 1e-2);
    EXPECT_EQ(cols[6], float(AnsRst::Value(0, 2, 0)));
  }
}

// A whole solution of a lattice of more nodes than one piece of the reader
// holds: every node's values, with node 5 turned; a file whose solution record
// is cut short is refused at the open, never read as the pieces before the
// cut.
TEST(AnsLibSets, WholeNodalSolutionsReadInPieces)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
  m.cells[0] = m.cells[1] = 24;
  m.cells[2] = 20;
  const int nn = 25 * 25 * 21;
  const std::string bytes = AnsRst(m).Bytes();
  const std::string whole = AnsSetsWrite(dir, "w.rst", bytes);
  AnsSetsDriven probe;
  ASSERT_EQ(probe.Open(whole), 0);
  ASSERT_EQ(probe.lib->frame.numnode, nn);
  auto word = [&](int64_t at) {
    int32_t v = 0;
    std::memcpy(&v, &bytes[size_t(4 * at)], 4);
    return v;
  };
  const int64_t set = probe.lib->setptr[0];
  const int64_t nsl = set + word(set + 2 + 104);
  ASSERT_EQ(word(nsl), 2 * 3 * nn);  // the record holds three doubles a node
  // Cut past the first piece (some ten thousand nodes).
  std::string cut = bytes.substr(0, size_t(4 * (nsl + 2) + 8 * 3 * (nn - 500)));
  {
    ErrorRecorder rec;
    AnsSetsDriven d;
    EXPECT_EQ(d.Open(AnsSetsWrite(dir, "c.rst", cut)), 12);
    EXPECT_EQ(rec.Last().message, "File ends early at byte " + std::to_string(cut.size()) +
                                      " inside record NSL of result set 1 of 1");
  }
  for (int undef : {0, 1}) {
    SCOPED_TRACE(undef ? "undefined fill" : "zero fill");
    AnsSetsDriven d;
    vdm_ANSLibSetMode(d.lib, 1, undef);
    ASSERT_EQ(d.Open(whole), 0);
    const AnsSetsDataset ds = d.Results()["D.N:1:1"];
    ASSERT_EQ(ds.lrec, 6 * nn);
    const std::vector<float> v = d.Read(ds);
    int wrong = 0;
    std::string firstWrong;
    for (int n = 1; n <= nn; ++n)
      for (int row = 0; row < 6; ++row) {
        const float got = v[size_t(6 * (n - 1) + row)];
        const bool right = std::fabs(got - AnsSetsWant(0, n, row)) <= 1e-2;
        if (!right && wrong++ == 0)
          firstWrong = "node " + std::to_string(n) + " row " + std::to_string(row) + ": " +
                       std::to_string(got);
      }
    EXPECT_EQ(wrong, 0) << firstWrong;
    EXPECT_EQ(v[size_t(6 * nn)], -7.0f);  // nothing past the dataset
  }
}

// A whole solution read piece by piece zeroes the values out of the range
// results keep as a read of some nodes does (that one reads the record
// whole): magnitudes above 6.3e29 and below 1.6e-30, negative zero among
// them, become +0, a NaN stays a NaN, values just inside stay. The odd node
// count leaves a last node past the pairs the whole read converts together.
TEST(AnsLibSets, WholeNodalReadZeroesValuesOutOfRange)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
  m.cells[0] = m.cells[1] = m.cells[2] = 4;
  const int nn = 125;
  std::string bytes = AnsRst(m).Bytes();
  AnsSetsDriven probe;
  ASSERT_EQ(probe.Open(AnsSetsWrite(dir, "p.rst", bytes)), 0);
  ASSERT_EQ(probe.lib->frame.numnode, nn);
  int64_t nsl = 0;
  {
    const int64_t set = probe.lib->setptr[0];
    int32_t rel = 0;
    std::memcpy(&rel, &bytes[size_t(4 * (set + 2 + 104))], 4);
    nsl = set + rel;
  }
  const double nan = std::nan("");
  struct Put {
    int node, row;
    double v;
    bool zero;
  };
  const Put puts[] = {{3, 0, 1e31, true},     {3, 1, -7e29, true},   {4, 1, 1e-31, true},
                      {4, 2, -1e-31, true},   {6, 2, -0.0, true},    {7, 0, nan, false},
                      {8, 1, 6.3e29, false},  {9, 2, -2e-30, false}, {nn, 0, 1e35, true},
                      {nn, 2, 1.0e-29, false}};
  for (const Put& q : puts)
    std::memcpy(&bytes[size_t(4 * (nsl + 2) + 8 * (3 * (q.node - 1) + q.row))], &q.v, 8);
  AnsSetsDriven d;
  ASSERT_EQ(d.Open(AnsSetsWrite(dir, "r.rst", bytes)), 0);
  const AnsSetsDataset ds = d.Results()["D.N:1:1"];
  ASSERT_EQ(ds.lrec, 6 * nn);
  const std::vector<float> whole = d.Read(ds);
  std::vector<int> all(nn);
  for (int n = 1; n <= nn; ++n) all[size_t(n - 1)] = n;
  std::vector<int64_t> off;
  const std::vector<float> some = d.ReadCols(ds, all, &off);
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
  };
  for (int n = 1; n <= nn; ++n)
    for (int row = 0; row < 6; ++row)
      ASSERT_EQ(bits(whole[size_t(6 * (n - 1) + row)]), bits(some[size_t(off[n - 1] + row)]))
          << "node " << n << " row " << row;
  for (const Put& q : puts) {
    const float got = whole[size_t(6 * (q.node - 1) + q.row)];
    if (q.zero)
      EXPECT_EQ(bits(got), 0u) << q.node;
    else if (std::isnan(q.v))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(got, float(q.v)) << q.node;
  }
  EXPECT_FLOAT_EQ(whole[6], float(AnsRst::Value(0, 2, 0)));
  EXPECT_EQ(whole[size_t(6 * nn)], -7.0f);
}

// A column read of element values goes over the elements asked for alone:
// entries in file order whatever the order asked, a repeat or an index
// outside the model gets no entry, and each entry holds what the whole read
// holds there.
TEST(AnsLibSets, ElementColumnsReadOnlyTheElementsAsked)
{
  TempDir dir;
  AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
  m.cells[0] = 3;
  m.cells[1] = 2;
  const int ne = 6, entry = 48;
  AnsRstSet& set = m.sets[0];
  set.word125 = -1;
  set.generate = kittest::AnsRstCornerStresses;
  AnsSetsDriven d;
  ASSERT_EQ(d.Open(AnsSetsWrite(dir, "p.rst", AnsRst(m).Bytes())), 0);
  ASSERT_EQ(d.lib->frame.numelem, ne);
  const AnsSetsDataset ds = d.Results()["S.EL:1:1"];
  ASSERT_EQ(ds.lrec, int64_t(entry) * ne);
  const std::vector<float> whole = d.Read(ds);
  std::vector<int64_t> off;
  const std::vector<int> ask = {4, 2, 4, 0, 9, 6, 1};
  const std::vector<float> cols = d.ReadCols(ds, ask, &off);
  const std::vector<int64_t> want = {2 * entry, entry, -1, -1, -1, 3 * entry, 0, 4 * entry};
  ASSERT_EQ(off, want);
  for (size_t q = 0; q < ask.size(); ++q) {
    if (off[q] < 0) continue;
    for (int j = 0; j < entry; ++j)
      ASSERT_EQ(cols[size_t(off[q] + j)], whole[size_t(entry * (ask[q] - 1) + j)])
          << "element " << ask[q] << " value " << j;
  }
  EXPECT_EQ(cols[size_t(want.back())], -7.0f);
}

int AnsSetsStopAfter = 0;
int AnsSetsCalls = 0;
void AnsSetsStop(void*, void* data)
{
  if (++AnsSetsCalls >= AnsSetsStopAfter) vdm_ANSLibAbort(static_cast<vdm_ANSLib*>(data));
}

// An abort from the callback while the sets are read keeps what was
// declared, with no code; an unreadable solution header ends the open
// with its text and keeps the sets before it.
TEST(AnsLibSets, AbortAndUnreadableHeaders)
{
  TempDir dir;
  AnsRstModel m =
      AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0), AnsSetsSet(1, 0, 2.0), AnsSetsSet(1, 0, 3.0)});
  const std::string path = AnsSetsWrite(dir, "a.rst", AnsRst(m).Bytes());
  size_t last = 99;
  for (int stop = 1; stop < 40; ++stop) {
    AnsSetsDriven d;
    AnsSetsStopAfter = stop;
    AnsSetsCalls = 0;
    vdm_ANSLibSetInterrupt(d.lib, AnsSetsStop, d.lib);
    EXPECT_EQ(d.Open(path), 0) << stop;
    const size_t n = d.Results().size();
    EXPECT_LE(n, 3u);
    if (last != 99) EXPECT_GE(n, last);
    last = n;
    for (const auto& r : d.Results()) d.Read(r.second);
  }
  EXPECT_EQ(last, 3u);

  // The third set's position points past the file.
  std::string bytes = AnsRst(m).Bytes();
  AnsSetsDriven probe;
  ASSERT_EQ(probe.Open(path), 0);
  const int64_t dsi = probe.lib->ptrdsi;
  const int32_t far = int32_t(bytes.size());
  std::memcpy(&bytes[size_t(4 * (dsi + 2 + 2))], &far, 4);
  // DOF counts of a set summing past any int read with the file's count.
  {
    std::string odd = AnsRst(m).Bytes();
    const int64_t set0 = probe.lib->setptr[0];
    const int32_t big = 0x60000000;
    for (int word : {19, 97}) std::memcpy(&odd[size_t(4 * (set0 + 2 + word))], &big, 4);
    AnsSetsDriven o;
    ASSERT_EQ(o.Open(AnsSetsWrite(dir, "c.rst", odd)), 0);
    const std::vector<float> v = o.Read(o.Results()["D.N:1:1"]);
    EXPECT_EQ(v[6], float(AnsRst::Value(0, 2, 0)));
  }
  ErrorRecorder rec;
  AnsSetsDriven d;
  EXPECT_EQ(d.Open(AnsSetsWrite(dir, "b.rst", bytes)), 12);
  // Past the end is where a cut file ends: the refusal says so.
  EXPECT_EQ(rec.Last(), (Report{"vdm_ANSLib_OpenRST", 12,
                                "File ends early at byte " + std::to_string(bytes.size()) +
                                    " inside the header of result set 3 of 3"}));
  EXPECT_EQ(d.Results().size(), 2u);
}

// Cut copies of a fixture with sets and of the real files open or fail
// cleanly, and every dataset they declare reads whole and by nodes.
TEST(AnsLibSets, TruncatedCopiesReadEveryDataset)
{
  TempDir dir{TempDir::InMemory{}};
  std::vector<std::string> images;
  images.push_back(
      AnsRst(AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0, {3, 1}), AnsSetsSet(2, 0, 2.0)})).Bytes());
  {
    // Shell element records of two layers, reactions and boundary lists.
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsLoaded(145)});
    m.ndof = 4;
    m.routine = 181;
    m.keyopt[8] = 2;
    for (int e = 0; e < 2; ++e) {
      kittest::AnsRstElemRecs er;
      er.records.push_back({2, AnsSetsElemRecord(e, 6, 4, 11)});
      er.records.push_back({3, {1.0, 2.0, 3.0, 4.0}});
      er.records.push_back({16, {1, 2, 3, 4, 5, 6, 7, 8}});
      m.sets[0].elements.push_back(er);
    }
    images.push_back(AnsRst(m).Bytes());
  }
  for (const char* f : {"hex_201.rst", "link1.rst"})
    images.push_back(testfiles::ReadBytes(AnsSetsRealDir() + f));
  ErrorRecorder rec;
  for (const std::string& whole : images) {
    // Written once and cut shorter in place, longest copy first.
    const std::string path = AnsSetsWrite(dir, "cut.rst", whole);
    const size_t step = whole.size() > 100000 ? 2039 : 11;
    for (size_t cut = (whole.size() - 1) / step * step;; cut -= step) {
      std::filesystem::resize_file(path, cut);
      AnsSetsDriven d;
      const int code = d.Open(path);
      EXPECT_TRUE(code == 0 || code == 6 || code == 8 || code == 12) << cut << " " << code;
      for (const auto& r : d.Results()) {
        d.Read(r.second);
        std::vector<int64_t> off;
        d.ReadCols(r.second, {1, r.second.ncol}, &off);
        EXPECT_LE(off[2], r.second.lrec);
      }
      if (cut < step) break;
    }
  }
}

}  // namespace

namespace {

// Every result dataset of an open library read whole, by name; the error code of each
// read kept with its values.
std::map<std::string, std::pair<int, std::vector<float>>> AnsSetsValues(AnsSetsDriven& d)
{
  std::map<std::string, std::pair<int, std::vector<float>>> out;
  for (const auto& r : d.Results()) {
    std::vector<float> v = d.Read(r.second);
    out[r.first] = {vdm_DataFunError(d.df), std::move(v)};
  }
  return out;
}

// A node table that lists fewer nodes than the geometry locates: the nodes it lists are
// those the solution holds values for; the orientation nodes of beams and located nodes no
// element uses carry none (undefined in the undefined-data mode), and the file opens. An
// element drawn by a node the table leaves out is refused naming the node.
TEST(AnsLibSets, ANodeTableShorterThanTheGeometryGivesItsNodesTheirValues)
{
  TempDir dir;
  const struct {
    const char* what;
    int routine;
    std::vector<std::vector<int>> nodes;
    int typeNodes;
    std::string refusal;  // empty: opens
  } cases[] = {
      {"beams and their orientation nodes", 188, {{101, 102, 110}, {102, 103, 111}}, 3, ""},
      {"located nodes no element uses", 180, {{101, 102}, {102, 103}}, 2, ""},
      {"an element drawn by a node the table leaves out",
       180,
       {{101, 102}, {102, 104}},
       2,
       "The NOD record at byte "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnsRstModel m = AnsSetsModel("20.2", {AnsSetsSet(1, 0, 1.0)});
    m.routine = c.routine;
    m.elemNodes = c.nodes;
    m.typeNodes = c.typeNodes;
    m.nodListed = 3;
    const std::string path = AnsSetsWrite(dir, "short.rst", AnsRst(m).Bytes());
    ErrorRecorder rec;
    AnsSetsDriven d;
    vdm_ANSLibSetMode(d.lib, 1, 1);
    if (!c.refusal.empty()) {
      EXPECT_NE(d.Open(path), 0);
      EXPECT_EQ(rec.Last().message.rfind(c.refusal, 0), 0u) << rec.Last().message;
      EXPECT_NE(rec.Last().message.find("none of its 3 entries holds node 104"), std::string::npos)
          << rec.Last().message;
      continue;
    }
    ASSERT_EQ(d.Open(path), 0) << rec.Last().message;
    const std::vector<float> v = d.Read(d.Results()["D.N:1:1"]);
    ASSERT_GE(v.size(), size_t(6 * 12));
    for (int n = 1; n <= 12; ++n)
      for (int row = 0; row < 3; ++row) {
        const float got = v[size_t(6 * (n - 1) + row)];
        if (n <= 3) {
          EXPECT_NEAR(got, AnsSetsWant(0, n, row), 1e-2) << n;
          continue;
        }
        uint32_t bits;
        std::memcpy(&bits, &got, 4);
        EXPECT_EQ(bits, 0xffffffffu) << n;
      }
  }
}

}  // namespace

// A real result file cut inside a result set is refused with where it ends and inside
// which record of which set, where it opened with the set's element results (or the rest
// of its nodal ones) missing; a copy that opens shows every value of the whole file.
TEST(AnsLibSets, ACutInsideAResultSetIsRefusedNamingTheRecord)
{
  TempDir dir{TempDir::InMemory{}};
  const struct {
    const char* file;
    int64_t keep;
    const char* message;
  } cases[] = {
      {"beam44.rst", 109000,
       "File ends early at byte 109000 inside record NSL of result set 1 of 1"},
      {"beam44.rst", 120000,
       "File ends early at byte 120000 inside the results of element 6 of 16 (record ESL) of "
       "result set 1 of 1"},
      {"file.rth", 542288, "File ends early at byte 542288 inside record NSL of result set 1 of 1"},
      {"file.rth", 570959,
       "File ends early at byte 570959 inside the results of element 1 of 450 (record ESL) of "
       "result set 1 of 1"},
      {"beam44.rst", 108000,
       "File ends early at byte 108000 inside record DOF of result set 1 of 1"},
      {"hex_201.rst", 327680,
       "File ends early at byte 327680 inside the header of result set 2 of 6"},
      {"shell63_beam4.rst", 340787,
       "File ends early at byte 340787 inside the results of element 2 of 64 (record ESL) of "
       "result set 1 of 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.keep));
    const std::string whole = testfiles::ReadBytes(AnsSetsRealDir() + c.file);
    if (whole.empty()) continue;
    ErrorRecorder rec;
    AnsSetsDriven d;
    EXPECT_EQ(d.Open(AnsSetsWrite(dir, "cut.rst", whole.substr(0, size_t(c.keep)))), 12);
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().message, c.message);
  }
  // Every cut that opens reads what the whole file holds.
  for (const char* f :
       {"beam44.rst", "file.rth", "hex_201.rst", "link1.rst", "shell63_beam4.rst"}) {
    SCOPED_TRACE(f);
    const std::string whole = testfiles::ReadBytes(AnsSetsRealDir() + f);
    if (whole.empty()) continue;
    AnsSetsDriven w;
    ASSERT_EQ(w.Open(AnsSetsWrite(dir, "whole.rst", whole)), 0);
    const auto values = AnsSetsValues(w);
    ErrorRecorder rec;
    const std::string path = AnsSetsWrite(dir, "cut.rst", whole);
    for (size_t cut = whole.size() - 4093; cut > 4093; cut -= 4093) {
      std::filesystem::resize_file(path, cut);
      AnsSetsDriven d;
      if (d.Open(path) != 0) continue;
      EXPECT_EQ(AnsSetsValues(d), values) << cut;
    }
  }
}

// A header word the file's records contradict (a count its record does not hold, a
// pointer off its record, a length word changed) is refused naming the record and where
// it is, where it opened with other degrees of freedom, elements or sets as the whole file.
TEST(AnsLibSets, AHeaderWordItsRecordsContradictIsRefusedNamingTheRecord)
{
  TempDir dir{TempDir::InMemory{}};
  const struct {
    const char* file;
    size_t at;
    int32_t value;
    const char* message;
  } cases[] = {
      {"beam44.rst", 436, 0,
       "The DOF record at byte 584 holds 6 values where the results header gives 0 degrees of "
       "freedom"},
      {"shell63_beam4.rst", 436, 5,
       "The DOF record at byte 744 holds 6 values where the results header gives 5 degrees of "
       "freedom"},
      {"link1.rst", 444, 1,
       "The ELM record at byte 792 holds 2 values where the results header gives 1 elements"},
      {"beam44.rst", 700, 0,
       "The ELM record at byte 700 holds 0 values where the results header gives 16 elements"},
      {"link1.rst", 444, 0,
       "The ELM record at byte 792 holds 2 values where the results header gives 0 elements"},
      {"link1.rst", 792, 2147483647, "File ends early at byte 327680 inside the ELM record"},
      {"file.rth", 412, 0,
       "Read results header: the record at byte 412 holds no words, where the results header "
       "begins with 12"},
      {"file.rth", 412, 2147483647,
       "Read results header: the record at byte 412 cannot be read (its length word runs past "
       "the end of the file or does not frame it)"},
      {"link1.rst", 460, 204, "The DSI record at byte 816 cannot be read (20000 set positions)"},
      {"link1.rst", 812, 0,
       "The DSI record at byte 812 holds 0 values where the results header gives 20000 set "
       "positions"},
      {"link1.rst", 452, 0,
       "The DSI record at byte 812 places set 1 past the 0 sets of the results header"},
      {"hex_201.rst", 452, 5,
       "The DSI record at byte 2236 places set 6 past the 5 sets of the results header"},
      {"hex_201.rst", 452, 7,
       "The DSI record at byte 2236 has no position for set 7 of the 7 sets of the results "
       "header"},
      // A set placed where the one before it stands (mode 5 shown twice), or a word off
      // its header (the set read as none).
      {"hex_201.rst", 2264, 91620,
       "The DSI record at byte 2236 places set 6 (its word at byte 2264) at word 91620, not "
       "after set 5 (word 91620)"},
      {"hex_201.rst", 2248, 78000,
       "The DSI record at byte 2236 places set 2 (its word at byte 2248) at word 78000, not "
       "after set 1 (word 78740)"},
      {"link1.rst", 820, 71479,
       "Solution header: the record the DSI record places result set 1 of 1 at (word 71479) "
       "holds 2 words, where a solution header holds 200"},
      {"hex_201.rst", 2264, 94839,
       "Solution header: the record the DSI record places result set 6 of 6 at (word 94839) "
       "cannot be read"},
      // Number tables: an entry of no number, another's number or one beyond the highest.
      {"hex_201.rst", 776, 0, "The NOD record at byte 768: entry 1 of 321 holds 0, no number"},
      {"hex_201.rst", 2076, 21,
       "The ELM record at byte 2064: entry 2 of 40 holds 21, a number an earlier entry holds"},
      {"hex_201.rst", 2072, 41,
       "The ELM record at byte 2064: entry 1 of 40 holds 41, beyond the highest number of the "
       "results header"},
      {"beam44.rst", 628, -3, "The NOD record at byte 620: entry 1 of 17 holds -3, no number"},
      // DOF numbers, which name each value of a node: one made 0, beyond the names or
      // another's read a set's element results as all 0.
      {"beam44.rst", 596, 0, "The DOF record at byte 584: entry 2 of 6 holds 0, no number"},
      {"beam44.rst", 608, 2147483647,
       "The DOF record at byte 584: entry 5 of 6 holds 2147483647, beyond the degree of freedom "
       "numbers 1 to 48"},
      {"shell63_beam4.rst", 760, 49,
       "The DOF record at byte 744: entry 3 of 6 holds 49, beyond the degree of freedom numbers "
       "1 to 48"},
      {"shell63_beam4.rst", 756, 1,
       "The DOF record at byte 744: entry 2 of 6 holds 1, a number an earlier entry holds"},
      // A packed element index record whose presence mask lost its bits (the element read
      // as having no results) or took the value count's (its results read from other
      // slots), and one whose value count no longer matches its mask.
      {"file.rth", 602084, 0,
       "The index record of element 80 of 450 (record ESL) of result set 1 of 1 at byte 602072 "
       "cannot be read: its length word, flags and packed values do not agree"},
      {"file.rth", 735140, 25,
       "The index record of element 416 of 450 (record ESL) of result set 1 of 1 at byte "
       "735128 cannot be read: its length word, flags and packed values do not agree"},
      // An element index entry made its neighbour's: element 1 read element 2's results; an
      // entry made an earlier one's, past entries that ascend.
      {"file.rth", 567184, 1002,
       "The element index (record ESL) of result set 1 of 1 at byte 567176: entry 2 of 450 "
       "holds 1002, the position entry 1 holds"},
      {"file.rth", 567200, 903,
       "The element index (record ESL) of result set 1 of 1 at byte 567176: entry 3 of 450 "
       "holds 903, the position entry 1 holds"},
      {"file.rth", 602080, 12,
       "The index record of element 80 of 450 (record ESL) of result set 1 of 1 at byte 602072 "
       "cannot be read: its length word, flags and packed values do not agree"},
      // Codes no writer writes: an analysis type, which named modes "Time", and a units
      // code, whose units were dropped.
      {"hex_201.rst", 448, 2147483647,
       "Read results header: the analysis type 2147483647 of word 7 is none of 0 to 8"},
      {"hex_201.rst", 448, -1,
       "Read results header: the analysis type -1 of word 7 is none of 0 to 8"},
      {"beam44.rst", 496, 8, "Read results header: the units code 8 of word 19 is none of -1 to 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.at) + " " + std::to_string(c.value));
    std::string bytes = testfiles::ReadBytes(AnsSetsRealDir() + c.file);
    if (bytes.empty()) continue;
    std::memcpy(&bytes[c.at], &c.value, sizeof c.value);
    ErrorRecorder rec;
    AnsSetsDriven d;
    EXPECT_EQ(d.Open(AnsSetsWrite(dir, "changed.rst", bytes)), 12);
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().message, c.message);
  }
  // A run of zeros over the head of a node's location record: refused naming the node and
  // the record's byte, where it said only "Read node locations".
  {
    std::string zeroed = testfiles::ReadBytes(AnsSetsRealDir() + "file.rth");
    if (!zeroed.empty()) {
      zeroed.replace(362968, 16, 16, '\0');
      ErrorRecorder rec;
      AnsSetsDriven d;
      EXPECT_EQ(d.Open(AnsSetsWrite(dir, "zeroed.rth", zeroed)), 12);
      ASSERT_GE(rec.Count(), 1u);
      EXPECT_EQ(rec.Last().message,
                "Read node locations: the record of the location of node 1329 of 2720 at byte "
                "362992 cannot be read");
    }
  }
  // A sector count without the cyclic records of a cyclic file opens (the count names
  // the results by harmonic index) with a warning that says so.
  std::string bytes = testfiles::ReadBytes(AnsSetsRealDir() + "link1.rst");
  if (bytes.empty()) return;
  const int32_t sectors = 2;
  std::memcpy(&bytes[500], &sectors, sizeof sectors);
  ErrorRecorder rec;
  AnsSetsDriven d;
  EXPECT_EQ(d.Open(AnsSetsWrite(dir, "changed.rst", bytes)), 0);
  ASSERT_GE(rec.Count(), 1u);
  EXPECT_EQ(rec.Last(),
            (Report{"vdm_ANSLib_OpenRST", 0,
                    "The results header counts 2 cyclic sectors (word 20) but places no cyclic "
                    "symmetry record (word 16 is 0): the results are named by harmonic index"}));
}

// Solvers number with gaps: a copy whose results header gives a highest node or element
// number above the count opens as the whole file does. An entry of a number table made a
// number no entry holds (one free below the highest) is refused naming the record and the
// entry, where its element lost every stress section or its node read another's values.
// The geometry header and the element descriptions read from a cut or a damaged copy are
// named, with where they are.
TEST(AnsLibSets, NumberTablesAndTheGeometryHeaderNameTheirDamage)
{
  TempDir dir{TempDir::InMemory{}};
  struct Word {
    size_t at;
    int32_t value;
  };
  const auto changed = [](std::string bytes, std::initializer_list<Word> words) {
    for (const Word& w : words) std::memcpy(&bytes[w.at], &w.value, sizeof w.value);
    return bytes;
  };
  // Words 1 and 5 of the results header: the highest node and element number.
  const size_t maxNode = 424, maxElem = 440;
  for (const char* f : {"beam44.rst", "hex_201.rst"}) {
    SCOPED_TRACE(f);
    const std::string whole = testfiles::ReadBytes(AnsSetsRealDir() + f);
    if (whole.empty()) continue;
    AnsSetsDriven w, d;
    ASSERT_EQ(w.Open(AnsSetsWrite(dir, "whole.rst", whole)), 0);
    ErrorRecorder rec;
    ASSERT_EQ(
        d.Open(AnsSetsWrite(dir, "gaps.rst", changed(whole, {{maxNode, 400}, {maxElem, 60}}))), 0);
    EXPECT_EQ(rec.Count(), 0u) << rec.Last().message;
    EXPECT_EQ(AnsSetsValues(d), AnsSetsValues(w));
  }
  const struct {
    const char* file;
    std::initializer_list<Word> words;
    size_t keep;  // 0: the whole copy
    int code;
    const char* message;
  } cases[] = {
      {"beam44.rst",
       {{maxElem, 20}, {708, 18}},
       0,
       12,
       "The ELM record at byte 700: entry 1 of 16 holds 18, a number no element of the model "
       "holds"},
      {"hex_201.rst",
       {{maxElem, 60}, {2092, 55}},
       0,
       12,
       "The ELM record at byte 2064: entry 6 of 40 holds 55, a number no element of the model "
       "holds"},
      {"hex_201.rst",
       {{maxNode, 400}, {776, 350}},
       0,
       12,
       "The NOD record at byte 768: entry 1 of 321 holds 350, a number no node of the model "
       "holds"},
      {"beam44.rst",
       {{maxNode, 40}, {688, 39}},
       0,
       12,
       "The NOD record at byte 620: entry 16 of 17 holds 39, a number no node of the model holds"},
      {"beam44.rst",
       {},
       28900,
       12,
       "File ends early at byte 28900 inside the geometry header (record GEO)"},
      {"beam44.rst",
       {},
       28813,
       12,
       "File ends early at byte 28813 inside the geometry header (record GEO)"},
      {"beam44.rst",
       {{480, 7204}},
       0,
       12,
       "Read geometry header: the record GEO at byte 28816, where word 15 of the results "
       "header (byte 480) places it, cannot be read"},
      {"beam44.rst",
       {{480, 0}},
       0,
       8,
       "No nodes or elements defined; the results header places no geometry (word 15 at byte "
       "480 is 0)"},
      // The element index (EID) short of its elements, and an element's record misplaced.
      {"beam44.rst",
       {{33140, 31}},
       0,
       12,
       "Read element description: the element index (record EID) at byte 33140 holds 31 "
       "words, where 16 elements need 32"},
      {"beam44.rst",
       {{33156, 52}},
       0,
       12,
       "Read element description: the record of element 2 of 16 (record EID) at byte 33348 "
       "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.message);
    std::string bytes = testfiles::ReadBytes(AnsSetsRealDir() + c.file);
    if (bytes.empty()) continue;
    bytes = changed(bytes, c.words);
    if (c.keep) bytes.resize(c.keep);
    ErrorRecorder rec;
    AnsSetsDriven d;
    EXPECT_EQ(d.Open(AnsSetsWrite(dir, "changed.rst", bytes)), c.code);
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().message, c.message);
  }
}

// An element whose index record's stress pointer is 0 has no stresses, that element alone:
// every element keeps the stress layout of its type and every other element its values,
// where the first element's pointer made 0 took the sections 1 to 3 from every beam, or
// moved every shell layer one on. Its own values read as the fill asked for (0, or
// undefined), and the file is warned of naming the element and its index record, where a
// fringe showed the zeros as stresses without a word.
TEST(AnsLibSets, AStressPointerOfZeroTakesTheStressesOfItsElementAlone)
{
  TempDir dir{TempDir::InMemory{}};
  const auto layouts = [](AnsSetsDriven& d) {
    std::vector<int> codes;
    for (int e = 1; e <= d.lib->frame.numelem; ++e) {
      int code = 0;
      vis_IdTranGetId(d.lib->enslayout, e, &code);
      codes.push_back(code);
    }
    return codes;
  };
  const auto warning = [](int e, int ne) {
    return Report{"vdm_ANSLib_OpenRST", 0,
                  "The index record of element " + std::to_string(e) + " of " + std::to_string(ne) +
                      " (record ESL) of result set 1 of 1 places no stress record (its pointer "
                      "is 0) where other elements of its type have theirs: its stresses are none"};
  };
  const struct {
    const char* file;
    size_t at;  // the stress pointer (word 2) of an element's index record
    int element, elements;
  } cases[] = {
      {"beam44.rst", 110284, 1, 16},         // the first beam
      {"beam44.rst", 114460, 3, 16},         // a later one
      {"shell63_beam4.rst", 323436, 1, 64},  // the first shell, of top and bottom layers
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.at));
    const std::string whole = testfiles::ReadBytes(AnsSetsRealDir() + c.file);
    if (whole.empty()) continue;
    std::string bytes = whole;
    const int32_t none = 0;
    std::memcpy(&bytes[c.at], &none, 4);
    AnsSetsDriven w, d;
    ASSERT_EQ(w.Open(AnsSetsWrite(dir, "whole.rst", whole)), 0);
    ErrorRecorder rec;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "changed.rst", bytes)), 0) << rec.Last().message;
    EXPECT_EQ(rec.All(), std::vector<Report>{warning(c.element, c.elements)});
    const auto wantValues = AnsSetsValues(w), gotValues = AnsSetsValues(d);
    ASSERT_EQ(layouts(d), layouts(w));
    size_t lost = 0;
    for (const auto& [name, want] : wantValues) {
      SCOPED_TRACE(name);
      const auto got = gotValues.find(name);
      ASSERT_NE(got, gotValues.end());
      ASSERT_EQ(got->second.second.size(), want.second.size());
      for (size_t k = 0; k < want.second.size(); ++k)
        if (got->second.second[k] != want.second[k]) {
          ASSERT_EQ(got->second.second[k], 0.0f) << k;
          ++lost;
        }
    }
    EXPECT_GT(lost, 0u);
  }
  // Kit-written layered elements, one of the two without a stress record: a brick whose
  // first has none (the second keeps both its layers' values) and a shell of two layers,
  // top and bottom of each, whose later one has none (the first keeps its four points').
  const struct {
    const char* what;
    int routine, keyopt, lacking;  // the KEYOPT set to 1; the element without a record
    int points, nodes;             // section points and nodes the reader gives
    std::vector<int> blockOf;      // the record block of each point
  } layered[] = {
      {"layered brick", 185, 3, 0, 2, 8, {0, 1}},
      {"layered shell", 181, 8, 1, 4, 4, {1, 0, 3, 2}},
  };
  for (const auto& c : layered) {
    AnsRstModel m = AnsSetsModel("14.5", {AnsSetsSet(1, 0, 1.0)});
    m.routine = c.routine;
    m.keyopt[size_t(c.keyopt)] = 1;
    m.sets[0].elements.resize(2);
    const int given = 1 - c.lacking;
    m.sets[0].elements[size_t(given)].records.push_back(
        {2, AnsSetsElemRecord(given, c.points, 4, 11)});
    const std::string path = AnsSetsWrite(dir, "layered.rst", AnsRst(m).Bytes());
    for (int undef : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (undef ? ", undefined fill" : ""));
      AnsSetsDriven d;
      vdm_ANSLibSetMode(d.lib, 1, undef);
      ErrorRecorder rec;
      ASSERT_EQ(d.Open(path), 0) << rec.Last().message;
      EXPECT_EQ(rec.All(), std::vector<Report>{warning(c.lacking + 1, 2)});
      const std::vector<float> v = AnsSetsStresses(d, c.nodes, c.points);
      if (v.empty()) continue;
      for (int e = 0; e < 2; ++e)
        for (int b = 0; b < c.points; ++b)
          for (int n = 0; n < c.nodes; ++n)
            for (int q = 0; q < 6; ++q) {
              const float got = v[size_t(((e * c.points + b) * c.nodes + n) * 6 + q)];
              uint32_t bits = 0;
              std::memcpy(&bits, &got, 4);
              if (e == c.lacking)
                EXPECT_EQ(bits, undef ? 0xffffffffu : 0u) << e << " " << b << " " << n << " " << q;
              else
                EXPECT_EQ(got, float(AnsSetsElemValue(e, c.blockOf[size_t(b)], n % 4, q)))
                    << e << " " << b << " " << n << " " << q;
            }
    }
  }
}

// A node table (NOD) the results header places at the very end of the file: ending there
// it is read whole and the file opens with its node numbers; a word short of its trailing
// length word, or placed at the end itself, the file is refused saying where it ends.
TEST(AnsLibSets, ANodeTableEndingAtTheFileEndIsReadWhole)
{
  TempDir dir{TempDir::InMemory{}};
  const std::string bytes = testfiles::ReadBytes(AnsSetsRealDir() + "hex_201.rst");
  if (bytes.empty()) return;
  const size_t nod = 768, ptrnod = 476;  // the table, and word 14 of the results header
  int32_t n = 0;
  std::memcpy(&n, &bytes[nod], 4);
  ASSERT_EQ(n, 321);
  const auto placed = [&](std::string b, int64_t byte) {
    const int32_t word = int32_t(byte / 4);
    std::memcpy(&b[ptrnod], &word, 4);
    return b;
  };
  const std::string moved = bytes + bytes.substr(nod, size_t(4 * (n + 3)));
  AnsSetsDriven whole, d;
  ASSERT_EQ(whole.Open(AnsSetsWrite(dir, "whole.rst", bytes)), 0);
  {
    ErrorRecorder rec;
    ASSERT_EQ(d.Open(AnsSetsWrite(dir, "moved.rst", placed(moved, int64_t(bytes.size())))), 0)
        << rec.Last().message;
    EXPECT_EQ(rec.Count(), 0u) << rec.Last().message;
    for (int i = 1; i <= n; ++i) {
      int want = 0, got = -1;
      vis_IdTranGetId(whole.lib->nodlist, i, &want);
      vis_IdTranGetId(d.lib->nodlist, i, &got);
      ASSERT_EQ(got, want) << "entry " << i;
    }
    EXPECT_EQ(whole.Results().size(), d.Results().size());
  }
  const std::string shortBy4 = moved.substr(0, moved.size() - 4);
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"a word short", placed(shortBy4, int64_t(bytes.size())),
       "File ends early at byte " + std::to_string(shortBy4.size()) + " inside the NOD record"},
      {"at the end itself", placed(bytes, int64_t(bytes.size())),
       "File ends early at byte " + std::to_string(bytes.size()) +
           ", before the node table (at "
           "byte " +
           std::to_string(bytes.size()) + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder rec;
    AnsSetsDriven cut;
    EXPECT_EQ(cut.Open(AnsSetsWrite(dir, "cut.rst", c.bytes)), 12);
    ASSERT_GE(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().message, c.message);
  }
}
