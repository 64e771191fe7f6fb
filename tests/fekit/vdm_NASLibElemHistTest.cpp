// Element results sorted by element: per subcase and result row one
// history over the subcase's elements, its element index, step list and
// step values; the values read back element by element and step by step;
// the force balance sorted by point, one block per element.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::Op2Words;
using kittest::TempDir;

using HistLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

HistLib HistOpen(const std::string& path)
{
  HistLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// An identification record: words 0 to 9 as given (the rest 0 up to word
// 49), then the title and subtitle texts.
std::vector<int64_t> HistIdent(int ws, std::initializer_list<int> ints,
                               const std::string& subtitle = "")
{
  Op2Words id{{}, ws};
  for (int v : ints) id.I(v);
  while (id.w.size() < 50) id.I(0);
  std::string text = "HISTORY TEST";
  text.resize(128, ' ');
  text += subtitle;
  text.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(text.data() + 4 * k);
  return id.w;
}

// Grids 1 to 5, tetrahedra 10 (grids 1 2 3 4) and 11 (grids 1 2 3 5) and
// rod 12 (grids 4 5).
void HistModel(Op2Image* img, int ws)
{
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 5; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k >= 4).I(0).I(0).I(0);
  img->Block("GEOM1   ", {grids.w});
  Op2Words tets{{5508, 55, 217}, ws};
  tets.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  tets.I(11).I(1).I(1).I(2).I(3).I(5).I(0).I(0).I(0).I(0).I(0).I(0);
  Op2Words rod{{3001, 30, 48}, ws};
  rod.I(12).I(2).I(4).I(5);
  img->Block("GEOM2   ", {tets.w, rod.w});
}

// The value a tetrahedron's step gives at one of its points (0 the
// centre) and tensor slot (xx, xy, p1, ... as the entry lays them out).
double HistTetValue(int elem, int step, int point, int word)
{
  return 1000.0 * (elem - 9) + 100.0 * step + 10.0 * point + word;
}

// One step of a tetrahedron's sort-2 stresses: the time, the material
// system, "GRID", four corners, then per point (the centre first) its grid
// and 20 values. In complex tables (other set) the entry holds per point
// 12 values: six real parts, then six imaginary parts, after the grid.
void HistTetStep(Op2Words* w, double time, int elem, int step, const int grids[4],
                 bool complex = false)
{
  w->F(time).I(0).T("GRID").I(4);
  for (int p = 0; p <= 4; ++p) {
    w->I(p == 0 ? 0 : grids[p - 1]);
    for (int k = 1; k <= (complex ? 12 : 20); ++k) w->F(HistTetValue(elem, step, p, k));
  }
}

const int kTet10[4] = {1, 2, 3, 4};
const int kTet11[4] = {1, 2, 3, 5};

// Transient stresses (approach 6, sort code 2) of two subcases: subcase 1
// gives tetrahedra 10 and 11 and an element the model lacks, three steps
// each; subcase 2 tetrahedron 11, two steps.
Op2Image HistStressFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  HistModel(&img, ws);
  std::vector<std::vector<int64_t>> records;
  auto part = [&](int subcase, int elem, int nsteps, const int grids[4]) {
    records.push_back(HistIdent(ws, {61, 2005, 39, subcase, 10 * elem + 1, 0, 0, 0, 1, 109}));
    Op2Words steps{{}, ws};
    for (int s = 1; s <= nsteps; ++s) HistTetStep(&steps, 0.5 * s, elem, s, grids);
    records.push_back(steps.w);
  };
  part(1, 10, 3, kTet10);
  part(1, 99, 3, kTet10);
  part(1, 11, 3, kTet11);
  part(2, 11, 2, kTet11);
  img.Block("OES2    ", records);
  img.EndOfData();
  return img;
}

// The tensor words of a solid entry's point in the kit's order (xx, yy,
// zz, xy, yz, zx).
std::vector<float> HistTensor(int elem, int step, int point)
{
  std::vector<float> out;
  for (int word : {1, 9, 15, 2, 10, 16})
    out.push_back(float(HistTetValue(elem, step, point, word)));
  return out;
}

std::vector<float> HistSlice(const std::vector<float>& v, size_t at, size_t n)
{
  if (at + n > v.size()) return {};
  return std::vector<float>(v.begin() + long(at), v.begin() + long(at + n));
}

std::vector<int> HistInts(vdm_NASLib* lib, int idst)
{
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &lrec, &nrow, &ncol, &type);
  std::vector<int> v(size_t(lrec) * (type == 2 || type == 1 ? 1 : 2));
  vdm_NASLibReadDataset(lib, idst, v.data());
  v.resize(size_t(lrec));
  return v;
}

struct HistShape {
  int64_t lrec;
  int nrow, ncol;
};

HistShape HistInq(vdm_NASLib* lib, int idst)
{
  char name[256];
  HistShape s{};
  int type = 0;
  vdm_NASLibInqDataset(lib, idst, name, &s.lrec, &s.nrow, &s.ncol, &type);
  return s;
}

// Each subcase's history spans its own elements and steps; an element the
// model lacks takes no column; the values of an element's step lie at its
// nodes, each node the tensor of its own grid.
TEST(NASLibElemHistory, StressHistoriesPerSubcaseOverItsElements)
{
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{8, true}}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ErrorRecorder rec;
    HistLib owner = HistOpen(dir.Write("h.op2", HistStressFixture(ws, swap).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    for (const char* name : {"HIST.S.EL:1", "HIST.S.EL:2", "INDX.ELEM.T:1", "INDX.ELEM.T:2",
                             "HIST.STEP.T:1", "HIST.TIME.T:1", "HIST.TIME.T:2"})
      ASSERT_TRUE(ds.count(name)) << name;
    const int first = ds["HIST.S.EL:1"], second = ds["HIST.S.EL:2"];
    EXPECT_EQ(kittest::Op2AttText(lib, first, "Link.Index"), "INDX.ELEM.T:1");
    EXPECT_EQ(kittest::Op2AttText(lib, first, "Link.Step"), "HIST.STEP.T:1");
    EXPECT_EQ(kittest::Op2AttText(lib, first, "Link.Time"), "HIST.TIME.T:1");
    EXPECT_EQ(kittest::Op2AttText(lib, second, "Link.Index"), "INDX.ELEM.T:2");
    EXPECT_EQ(kittest::Op2AttText(lib, first, "DataSource"), "OES2");
    const HistShape a = HistInq(lib, first), b = HistInq(lib, second);
    EXPECT_EQ(a.lrec, 6 * 8 * 3);
    EXPECT_EQ(a.nrow, 6);
    EXPECT_EQ(a.ncol, 2);
    EXPECT_EQ(b.lrec, 6 * 4 * 2);
    EXPECT_EQ(b.ncol, 1);
    EXPECT_EQ(HistInts(lib, ds["INDX.ELEM.T:1"]), (std::vector<int>{1, 2}));
    EXPECT_EQ(HistInts(lib, ds["INDX.ELEM.T:2"]), (std::vector<int>{2}));
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HIST.TIME.T:1"]),
              (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HIST.TIME.T:2"]), (std::vector<float>{0.5f, 1.0f}));
    const std::vector<float> v = kittest::Op2ReadDataset(lib, first);
    ASSERT_EQ(v.size(), size_t(a.lrec));
    // Element 10's three steps of four nodes, then element 11's.
    for (int e = 0; e < 2; ++e)
      for (int step = 0; step < 3; ++step)
        for (int node = 0; node < 4; ++node)
          EXPECT_EQ(HistSlice(v, size_t(((e * 3 + step) * 4 + node) * 6), 6),
                    HistTensor(10 + e, step + 1, node + 1))
              << e << " " << step << " " << node;
    const std::vector<float> w = kittest::Op2ReadDataset(lib, second);
    ASSERT_EQ(w.size(), size_t(b.lrec));
    EXPECT_EQ(HistSlice(w, 4 * 6 + 3 * 6, 6), HistTensor(11, 2, 4));
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// Frequency response forces of rod 12 (approach 5, sort code 3, format 3:
// magnitudes and phases), two frequencies; word k of step s holds
// 10 s + k.
Op2Image HistForceFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  HistModel(&img, ws);
  Op2Words steps{{}, ws};
  for (int s = 1; s <= 2; ++s) {
    steps.F(5.0 * s);
    for (int k = 1; k <= 4; ++k) steps.F(10 * s + k);
  }
  img.Block("OEF2    ", {HistIdent(ws, {51, 3004, 1, 1, 121, 0, 0, 0, 3, 5}), steps.w});
  img.EndOfData();
  return img;
}

// The two parts of a complex history, each step's eight force slots at
// both rod nodes, the frequencies as step values.
TEST(NASLibElemHistory, ComplexForceHistoriesInBothParts)
{
  for (const auto& [ws, swap] : {std::pair{4, true}, std::pair{8, false}}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ErrorRecorder rec;
    HistLib owner = HistOpen(dir.Write("f.op2", HistForceFixture(ws, swap).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("HIST.SFM.EL:1") && ds.count("HIST.SFM.I.EL:1"));
    const int mag = ds["HIST.SFM.EL:1"], phase = ds["HIST.SFM.I.EL:1"];
    EXPECT_EQ(kittest::Op2AttText(lib, mag, "Link.Complex"), "HIST.SFM.I.EL:1");
    EXPECT_EQ(kittest::Op2AttText(lib, mag, "Link.Frequency"), "HIST.FREQUENCY.T:1");
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["HIST.FREQUENCY.T:1"]),
              (std::vector<float>{5.0f, 10.0f}));
    const std::vector<float> m = kittest::Op2ReadDataset(lib, mag);
    const std::vector<float> p = kittest::Op2ReadDataset(lib, phase);
    ASSERT_EQ(m.size(), 8u * 2 * 2);
    ASSERT_EQ(p.size(), m.size());
    for (int step = 1; step <= 2; ++step)
      for (int node = 0; node < 2; ++node) {
        const size_t at = size_t(((step - 1) * 2 + node) * 8);
        const float w = float(10 * step);
        EXPECT_EQ(HistSlice(m, at, 8), (std::vector<float>{w + 1, 0, 0, w + 3, 0, 0, 0, 0}))
            << step << " " << node;
        EXPECT_EQ(HistSlice(p, at, 8), (std::vector<float>{w + 2, 0, 0, w + 4, 0, 0, 0, 0}))
            << step << " " << node;
      }
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// Heat transfer (word 22 = 1) fluxes of rod 12 over three times: word k
// of step s holds 100 s + k; gradients from word 3, fluxes from word 6.
TEST(NASLibElemHistory, HeatFluxHistoriesPerElement)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  HistModel(&img, 4);
  Op2Words steps{{}, 4};
  for (int s = 1; s <= 3; ++s) {
    steps.F(0.1 * s);
    for (int k = 1; k <= 8; ++k) steps.F(100 * s + k);
  }
  std::vector<int64_t> ident = HistIdent(4, {61, 2004, 1, 1, 121, 0, 0, 0, 1, 9});
  ident[22] = 1;
  img.Block("OEF2    ", {ident, steps.w});
  img.EndOfData();
  ErrorRecorder rec;
  HistLib owner = HistOpen(dir.Write("q.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  ASSERT_TRUE(ds.count("HIST.TEMP_GRAD.E:1") && ds.count("HIST.HEAT_FLUX.E:1"));
  const struct {
    const char* name;
    int first;
  } rows[] = {{"HIST.TEMP_GRAD.E:1", 3}, {"HIST.HEAT_FLUX.E:1", 6}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HistInq(lib, ds[row.name]).ncol, 1);
    std::vector<float> want;
    for (int s = 1; s <= 3; ++s)
      for (int k = 0; k < 3; ++k) want.push_back(float(100 * s + row.first + k));
    EXPECT_EQ(kittest::Op2ReadDataset(lib, ds[row.name]), want);
  }
  EXPECT_EQ(rec.Count(), 0u);
}

// A balance part: transient (approach 6), grid, element, two steps whose
// word 2 + k holds 1000 grid + 100 element + 10 step + k.
void HistBalancePart(std::vector<std::vector<int64_t>>* records, int ws, int subcase, int grid,
                     int elem)
{
  records->push_back(HistIdent(ws, {61, 2019, 0, subcase, 10 * grid + 1, elem, 0, 0, 1, 8}));
  Op2Words steps{{}, ws};
  for (int s = 1; s <= 2; ++s) {
    steps.F(0.25 * s).I(0);
    for (int k = 0; k < 6; ++k) steps.F(1000 * grid + 100 * (elem % 100) + 10 * s + k);
  }
  records->push_back(steps.w);
}

float HistBalanceValue(int grid, int elem, int step, int k)
{
  return float(1000 * grid + 100 * (elem % 100) + 10 * step + k);
}

// Element 10 at grids 1 and 4, element 11 at grid 1, a source line (no
// element), a grid the model lacks, an element the model lacks.
Op2Image HistBalanceFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  HistModel(&img, ws);
  std::vector<std::vector<int64_t>> records;
  HistBalancePart(&records, ws, 1, 1, 10);
  HistBalancePart(&records, ws, 1, 1, 11);
  HistBalancePart(&records, ws, 1, 1, 0);
  HistBalancePart(&records, ws, 1, 4, 10);
  HistBalancePart(&records, ws, 1, 77, 10);
  HistBalancePart(&records, ws, 1, 5, 99);
  img.Block("OGPFB2  ", records);
  img.EndOfData();
  return img;
}

// Each element is counted once however many grids name it; its block holds
// its steps one element block apart, each grid's forces at its place in
// the element's node list, nodes without a part 0.
TEST(NASLibElemHistory, ForceBalanceHistoryKeepsOneBlockPerElement)
{
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{8, true}}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ErrorRecorder rec;
    HistLib owner = HistOpen(dir.Write("b.op2", HistBalanceFixture(ws, swap).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("HIST.EN_FORC.EL:1"));
    const int hist = ds["HIST.EN_FORC.EL:1"];
    EXPECT_EQ(HistInq(lib, hist).ncol, 2);
    EXPECT_EQ(HistInts(lib, ds[kittest::Op2AttText(lib, hist, "Link.Index")]),
              (std::vector<int>{1, 2}));
    const std::vector<float> v = kittest::Op2ReadDataset(lib, hist);
    ASSERT_EQ(v.size(), 6u * 8 * 2);
    auto six = [](int grid, int elem, int step) {
      std::vector<float> out;
      for (int k = 0; k < 6; ++k) out.push_back(HistBalanceValue(grid, elem, step, k));
      return out;
    };
    const std::vector<float> zero(6, 0.0f);
    for (int step = 1; step <= 2; ++step) {
      SCOPED_TRACE(step);
      const size_t e10 = size_t((step - 1) * 4 * 6), e11 = size_t(48 + (step - 1) * 4 * 6);
      EXPECT_EQ(HistSlice(v, e10, 6), six(1, 10, step));
      EXPECT_EQ(HistSlice(v, e10 + 6, 6), zero);
      EXPECT_EQ(HistSlice(v, e10 + 12, 6), zero);
      EXPECT_EQ(HistSlice(v, e10 + 18, 6), six(4, 10, step));
      EXPECT_EQ(HistSlice(v, e11, 6), six(1, 11, step));
      EXPECT_EQ(HistSlice(v, e11 + 18, 6), zero);
    }
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// A stress table of a sort-2 name whose parts are sorted by step (sort
// code 0) is read as the sort-1 table it is; a later part with more steps
// than the group's first ends its table with a format error, nothing
// declared, and the file's later tables are still read.
TEST(NASLibElemHistory, SortOnePartsAndOverlongPartsOfSortTwoTables)
{
  TempDir dir;
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  HistModel(&img, 4);
  Op2Words rod{{}, 4};
  rod.I(121).F(7).F(0.5).F(8).F(0.25);
  img.Block("OES2    ", {HistIdent(4, {11, 5, 1, 1, 0, 0, 0, 0, 1, 5}), rod.w});
  std::vector<std::vector<int64_t>> records;
  for (const auto& [elem, nsteps] : {std::pair{10, 2}, std::pair{11, 3}}) {
    records.push_back(HistIdent(4, {61, 2005, 39, 1, 10 * elem + 1, 0, 0, 0, 1, 109}));
    Op2Words steps{{}, 4};
    for (int s = 1; s <= nsteps; ++s) HistTetStep(&steps, 0.5 * s, elem, s, kTet10);
    records.push_back(steps.w);
  }
  img.Block("OSTR2   ", records);
  Op2Words force{{}, 4};
  force.F(1.0).F(3).F(4);
  img.Block("OEF2    ", {HistIdent(4, {61, 2004, 1, 1, 121, 0, 0, 0, 1, 3}), force.w});
  img.EndOfData();
  ErrorRecorder rec;
  HistLib owner = HistOpen(dir.Write("s.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  auto ds = kittest::Op2DatasetIndex(lib);
  std::string names;
  for (const auto& [name, i] : ds) names += name + " ";
  ASSERT_TRUE(ds.count("S.[TORSION].E:1:1")) << names;
  EXPECT_EQ(kittest::Op2ReadDataset(lib, ds["S.[TORSION].E:1:1"]), (std::vector<float>{0, 0, 8}));
  EXPECT_FALSE(ds.count("HIST.E.EL:1")) << names;
  EXPECT_TRUE(ds.count("HIST.SFM.EL:1")) << names;
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_EQ(rec.Last().code, 12);
}

// In a superelement's stretch of the file: a history table naming the
// residual structure (id 0) is the residual's, one naming a superelement
// the file lacks is passed over, one naming none is the child's own.
TEST(NASLibElemHistory, ChildTablesGoToTheSuperelementTheyName)
{
  auto named = [](int seid) {
    char id[9];
    std::snprintf(id, sizeof id, "%8d", seid);
    return std::string(96, ' ') + "   SUPERELEMENT " + id;
  };
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, 4};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(0).I(0).I(0);
  Op2Words tet{{5508, 55, 217}, 4};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  for (int k = 0; k < 2; ++k) {
    img.Block("GEOM1S  ", {grids.w});
    img.Block("GEOM2S  ", {tet.w});
  }
  for (const auto& [subcase, subtitle] :
       {std::pair{2, named(0)}, std::pair{4, named(777)}, std::pair{3, std::string()}}) {
    Op2Words steps{{}, 4};
    HistTetStep(&steps, 0.5, 10, subcase, kTet10);
    img.Block("OES2    ",
              {HistIdent(4, {61, 2005, 39, subcase, 101, 0, 0, 0, 1, 109}, subtitle), steps.w});
  }
  img.EndOfData();
  TempDir dir;
  ErrorRecorder rec;
  HistLib owner = HistOpen(dir.Write("se.op2", img.Bytes()));
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  // The second set repeats the first one's grids: a library of its own, which is said.
  ASSERT_EQ(rec.Count(), 1u);
  EXPECT_NE(rec.Last().message.find("into a superelement library of its own"), std::string::npos)
      << rec.Last();
  ASSERT_EQ(lib->numchild, 1);
  auto histories = [&] {
    std::vector<std::string> out;
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib))
      if (name.rfind("HIST.S.", 0) == 0) out.push_back(name);
    return out;
  };
  EXPECT_EQ(histories(), (std::vector<std::string>{"HIST.S.EL:2"}));
  auto ds = kittest::Op2DatasetIndex(lib);
  EXPECT_EQ(HistSlice(kittest::Op2ReadDataset(lib, ds["HIST.S.EL:2"]), 0, 6), HistTensor(10, 2, 1));
  vdm_NASLibLibDataset(lib, 1, lib->childidx[0]);
  EXPECT_EQ(histories(), (std::vector<std::string>{"HIST.S.EL:3"}));
  ds = kittest::Op2DatasetIndex(lib);
  EXPECT_EQ(HistSlice(kittest::Op2ReadDataset(lib, ds["HIST.S.EL:3"]), 0, 6), HistTensor(10, 3, 1));
  vdm_NASLibLibDataset(lib, 2, 0);
}

// Ply stresses of a transient run sorted by element and ply: quadrilateral
// 20 in two ply parts, quadrilateral 21 in one, two times each. Word k of
// ply p's step s holds 1000 p + 100 s + k.
Op2Image HistPlyFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2 || k == 3).F(k >= 3).F(0).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words quads{{2958, 51, 177}, ws};
  for (int e : {20, 21})
    quads.I(e).I(2).I(1).I(2).I(3).I(4).F(0).F(0).I(0).I(0).F(1).F(1).F(1).F(1);
  img.Block("GEOM2   ", {quads.w});
  std::vector<std::vector<int64_t>> records;
  for (const auto& [elem, ply] : {std::pair{20, 1}, std::pair{20, 2}, std::pair{21, 1}}) {
    records.push_back(HistIdent(ws, {61, 2005, 95, 1, 10 * elem + 1, 0, 0, 0, 1, 11}));
    Op2Words steps{{}, ws};
    for (int step = 1; step <= 2; ++step) {
      steps.F(0.5 * step).I(ply);
      for (int k = 2; k < 11; ++k) steps.F(1000 * ply + 100 * step + k);
    }
    records.push_back(steps.w);
  }
  img.Block("OES2C   ", records);
  img.EndOfData();
  return img;
}

// Each ply part of an element fills its ply's section at every node of
// the element, step by step; the interlaminar shears of the layered
// shells are a history of their own; the sections are the plies each
// element's parts gave.
TEST(NASLibElemHistory, PlyHistoriesPerElementSectionAndStep)
{
  for (const auto& [ws, swap] : {std::pair{4, false}, std::pair{8, true}}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ErrorRecorder rec;
    HistLib owner = HistOpen(dir.Write("p.op2", HistPlyFixture(ws, swap).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    std::string all;
    for (const auto& [name, i] : ds) all += name + " ";
    ASSERT_TRUE(ds.count("HIST.S.[PLY].EL:1")) << all;
    ASSERT_TRUE(ds.count("HIST.S.[INTERLAMINAR].EL:1")) << all;
    const int ply = ds["HIST.S.[PLY].EL:1"], inter = ds["HIST.S.[INTERLAMINAR].EL:1"];
    const std::string sections = kittest::Op2AttText(lib, ply, "Link.Section");
    ASSERT_TRUE(ds.count(sections)) << sections;
    EXPECT_EQ(HistInts(lib, ds[sections]).size(), 2u);
    const HistShape shape = HistInq(lib, ply);
    EXPECT_EQ(shape.ncol, 2);
    // Element 20's two steps of two plies at four nodes, then element 21's
    // of one ply.
    EXPECT_EQ(shape.lrec, 6 * (2 * 4 + 4) * 2);
    const std::vector<float> v = kittest::Op2ReadDataset(lib, ply);
    const std::vector<float> w = kittest::Op2ReadDataset(lib, inter);
    ASSERT_EQ(v.size(), size_t(shape.lrec));
    ASSERT_EQ(w.size(), size_t(shape.lrec));
    auto word = [](int p, int step, int k) { return float(1000 * p + 100 * step + k); };
    for (int step = 1; step <= 2; ++step)
      for (int node = 0; node < 4; ++node) {
        SCOPED_TRACE(testing::Message() << step << " " << node);
        for (int p = 1; p <= 2; ++p) {
          const size_t at = size_t(((step - 1) * 2 + (p - 1)) * 4 + node) * 6;
          EXPECT_EQ(HistSlice(v, at, 6), (std::vector<float>{word(p, step, 2), word(p, step, 3), 0,
                                                             word(p, step, 4), 0, 0}));
          EXPECT_EQ(HistSlice(w, at, 6),
                    (std::vector<float>{0, 0, 0, 0, word(p, step, 6), word(p, step, 5)}));
        }
        const size_t at = size_t(2 * 2 * 4 * 6 + ((step - 1) * 4 + node) * 6);
        EXPECT_EQ(v[at], word(1, step, 2));
      }
    EXPECT_EQ(rec.Count(), 0u);
  }
}

// Quadrilateral 20's stress and force histories (which give its element
// type), then its power spectral densities: stress parts of the first
// fibre's xx and yy and the second fibre's xx, force parts of the first and
// fourth components; two frequencies, part p's value at frequency s is
// 100 p + s.
Op2Image HistRandomFixture(int ws)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  Op2Words grids{{4501, 45, 1}, ws};
  for (int k = 1; k <= 4; ++k) grids.I(k).I(0).F(k == 2 || k == 3).F(k >= 3).F(0).I(0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words quad{{2958, 51, 177}, ws};
  quad.I(20).I(2).I(1).I(2).I(3).I(4).F(0).F(0).I(0).I(0).F(1).F(1).F(1).F(1);
  img.Block("GEOM2   ", {quad.w});
  for (const auto& [block, table, width] :
       {std::tuple{"OES2    ", 2005, 17}, std::tuple{"OEF2    ", 2004, 9}}) {
    Op2Words step{{}, ws};
    step.F(10.0);
    for (int k = 1; k < width; ++k) step.F(k);
    img.Block(block, {HistIdent(ws, {51, table, 33, 1, 201, 0, 0, 0, 1, width}), step.w});
  }
  std::vector<std::vector<int64_t>> parts;
  int p = 0;
  for (const auto& [table, item] :
       {std::pair{5, 3}, std::pair{5, 5}, std::pair{5, 10}, std::pair{4, 2}, std::pair{4, 5}}) {
    ++p;
    parts.push_back(HistIdent(ws, {51, table, 33, 0, 201, item, 0, 0, 1, 2}));
    Op2Words steps{{}, ws};
    for (int s = 1; s <= 2; ++s) steps.F(10.0 * s).F(100 * p + s);
    parts.push_back(steps.w);
  }
  img.Block("PSDF    ", parts);
  img.EndOfData();
  return img;
}

// Random responses of elements: consecutive parts of one quantity make a
// history over their elements, the stresses one per shell fibre their
// items name, each part's values at every node of the element, step by
// step; the component map tells which components the parts gave.
TEST(NASLibElemHistory, RandomResponsesOfElementsPerFibreAndComponent)
{
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    ErrorRecorder rec;
    HistLib owner = HistOpen(dir.Write("r.op2", HistRandomFixture(ws).Bytes()));
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    std::string all, second;
    for (const auto& [name, i] : ds) {
      all += name + " ";
      if (name.rfind("HIST.S.[PSD].EL:1:", 0) == 0) second = name;
    }
    ASSERT_TRUE(ds.count("HIST.S.[PSD].EL:1")) << all;
    ASSERT_TRUE(ds.count("HIST.SFM.[PSD].EL:1")) << all;
    ASSERT_FALSE(second.empty()) << all;
    const int first = ds["HIST.S.[PSD].EL:1"], forces = ds["HIST.SFM.[PSD].EL:1"];
    EXPECT_EQ(kittest::Op2AttText(lib, first, "Link.Index"), "INDX.ELEM.T:1");
    // The fibres' two histories share their group's map.
    const std::string map = kittest::Op2AttText(lib, first, "Link.Component");
    EXPECT_EQ(kittest::Op2AttText(lib, ds[second], "Link.Component"), map);
    const std::string forcemap = kittest::Op2AttText(lib, forces, "Link.Component");
    ASSERT_TRUE(ds.count(map)) << map;
    ASSERT_TRUE(ds.count(forcemap)) << forcemap;
    std::vector<int> want(8 * 4, 0);
    for (int q = 0; q < 4; ++q) want[size_t(8 * q)] = want[size_t(8 * q + 3)] = 1;
    EXPECT_EQ(HistInts(lib, ds[forcemap]), want);
    const std::vector<float> a = kittest::Op2ReadDataset(lib, first);
    const std::vector<float> b = kittest::Op2ReadDataset(lib, ds[second]);
    const std::vector<float> f = kittest::Op2ReadDataset(lib, forces);
    ASSERT_EQ(a.size(), 6u * 4 * 2);
    ASSERT_EQ(b.size(), 6u * 4 * 2);
    ASSERT_EQ(f.size(), 8u * 4 * 2);
    for (int s = 1; s <= 2; ++s)
      for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(testing::Message() << s << " " << q);
        const size_t at = size_t(((s - 1) * 4 + q) * 6);
        EXPECT_EQ(HistSlice(a, at, 6), (std::vector<float>{100.0f + s, 200.0f + s, 0, 0, 0, 0}));
        EXPECT_EQ(HistSlice(b, at, 6), (std::vector<float>{300.0f + s, 0, 0, 0, 0, 0}));
        const size_t fat = size_t(((s - 1) * 4 + q) * 8);
        EXPECT_EQ(HistSlice(f, fat, 8),
                  (std::vector<float>{400.0f + s, 0, 0, 500.0f + s, 0, 0, 0, 0}));
      }
    EXPECT_EQ(rec.Count(), 0u);
  }
}

TEST(NASLibElemHistory, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS")) {
    std::ofstream(std::string(seeds) + "/seed_elem_history4", std::ios::binary)
        << HistStressFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_elem_history_balance8", std::ios::binary)
        << HistBalanceFixture(8, true).Bytes();
    std::ofstream(std::string(seeds) + "/seed_ply_history4", std::ios::binary)
        << HistPlyFixture(4, false).Bytes();
    std::ofstream(std::string(seeds) + "/seed_random_elements8", std::ios::binary)
        << HistRandomFixture(8).Bytes();
  }
  TempDir dir{TempDir::InMemory{}};
  for (const Op2Image& image : {HistStressFixture(4, true), HistForceFixture(8, false),
                                HistBalanceFixture(4, false), HistPlyFixture(4, true)}) {
    const std::string bytes = image.Bytes();
    for (size_t len : image.CutLengths()) {
      SCOPED_TRACE(len);
      ErrorRecorder rec;
      HistLib lib = HistOpen(dir.Write("t.op2", bytes.substr(0, len)));
      for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
        if (name.rfind("HIST.", 0) == 0) kittest::Op2ReadDataset(lib.get(), i);
      vdm_NASLibError(lib.get());
    }
  }
}

}  // namespace
