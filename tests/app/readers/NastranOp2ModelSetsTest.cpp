// The model an OUTPUT2 file's geometry tables make: grid records of fluid points (output
// system -1) placed where their records put them, and a solver's model sets of several
// superelements joined at their boundary grids shown as one model, with every element's
// values from the tables that name each superelement; a set kept apart is said.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RealFiles.h"
#include "fekit/KitTestSupport.h"
#include "fekit/Op2Fixture.h"
#include "fekit/Op2Parse.h"
#include "fekit/TempDir.h"
#include "vdm/vdm_NASLib.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;
using ModelLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

ModelLib ModelOpen(const std::string& path)
{
  ModelLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

// The grid ids of the library's model in node order.
std::vector<int> ModelNodeIds(vdm_NASLib* lib)
{
  auto ds = kittest::Op2DatasetIndex(lib);
  std::vector<int> ids;
  if (!ds.count("NID.N")) return ids;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, ds["NID.N"], name, &lrec, &nrow, &ncol, &type);
  ids.resize(size_t(lrec));
  vdm_NASLibReadDataset(lib, ds["NID.N"], ids.data());
  return ids;
}

std::vector<int> ModelIntDataset(vdm_NASLib* lib, const char* dataset)
{
  auto ds = kittest::Op2DatasetIndex(lib);
  std::vector<int> v;
  if (!ds.count(dataset)) return v;
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_NASLibInqDataset(lib, ds[dataset], name, &lrec, &nrow, &ncol, &type);
  v.resize(size_t(lrec));
  vdm_NASLibReadDataset(lib, ds[dataset], v.data());
  return v;
}

}  // namespace

// Grids 1 to 4 of a structure and fluid points 100 and 124 (output system -1, as a
// fluid-structure deck writes them): each at its record's place, none moved to the origin,
// the fluid points naming no output system; in the 4- and the 8-byte form.
TEST(NastranOp2ModelSets, FluidPointsOfTheGridRecordsLieWhereTheirRecordsPlaceThem)
{
  const struct {
    int id;
    double x[3];
    int cd;
  } grids[] = {{1, {0, 0, 0}, 0}, {2, {1, 0, 0}, 0},       {3, {0, 1, 0}, 0},
               {4, {0, 0, 1}, 0}, {100, {0, 0, 0.01}, -1}, {124, {1, 0, 1}, -1}};
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    Op2Image img(ws, false);
    img.Label("NX2019.2", "2019   2   0");
    Op2Words g{{4501, 45, 1}, ws};
    for (const auto& grid : grids)
      g.I(grid.id).I(0).F(grid.x[0]).F(grid.x[1]).F(grid.x[2]).I(grid.cd).I(0).I(0);
    img.Block("GEOM1   ", {g.w});
    Op2Words tet{{5508, 55, 217}, ws};
    tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
    img.Block("GEOM2   ", {tet.w});
    img.EndOfData();
    kittest::TempDir dir;
    kittest::ErrorRecorder rec;
    ModelLib lib = ModelOpen(dir.Write("fluid.op2", img.Bytes()));
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    const std::vector<int> ids = ModelNodeIds(lib.get());
    ASSERT_EQ(ids.size(), 6u);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    const std::vector<float> x = kittest::Op2ReadDataset(lib.get(), ds["X.N"]);
    ASSERT_EQ(x.size(), 18u);
    const std::vector<int> types = ModelIntDataset(lib.get(), "NODE.TYPE.N");
    for (size_t n = 0; n < 6; n++) {
      EXPECT_EQ(ids[n], grids[n].id);
      for (int k = 0; k < 3; k++)
        EXPECT_NEAR(x[3 * n + size_t(k)], grids[n].x[k], 1e-6) << "grid " << ids[n];
      // A grid, not a scalar point.
      if (n < types.size()) EXPECT_NE(types[n], 2) << "grid " << ids[n];
    }
  }
}

namespace {

// The first section's tensor (six values) of every element across the stress datasets of
// a state (`first` and its further tables), by element id: the datasets hold six values a
// section, as many sections an element as its section code's low bits count.
std::map<int, std::vector<float>> SetsCentreStresses(vdm_NASLib* lib, const std::string& first)
{
  std::map<int, std::vector<float>> out;
  const std::vector<int> eids = ModelIntDataset(lib, "EID.E");
  const std::vector<int> sects = ModelIntDataset(lib, "ELEM.SECT.E");
  std::vector<size_t> at;
  size_t next = 0;
  for (size_t e = 0; e < eids.size(); e++) {
    at.push_back(next);
    next += e < sects.size() ? size_t(sects[e] & 0xffffff) : 1;
  }
  for (const auto& [name, i] : kittest::Op2DatasetIndex(lib)) {
    if (name != first && name.rfind(first + ":", 0) != 0) continue;
    const std::vector<float> v = kittest::Op2ReadDataset(lib, i);
    for (size_t e = 0; e < eids.size() && 6 * at[e] + 6 <= v.size(); e++) {
      std::vector<float> six(v.begin() + long(6 * at[e]), v.begin() + long(6 * at[e] + 6));
      bool given = false;
      for (float f : six) given = given || f != 0.0f;
      if (given) out[eids[e]] = six;
    }
  }
  return out;
}

float SetsVonMises(const std::vector<float>& t)
{
  const double a = t[0], b = t[1], c = t[2];
  return float(std::sqrt(0.5 * ((a - b) * (a - b) + (b - c) * (b - c) + (c - a) * (c - a)) +
                         3.0 * (t[3] * t[3] + t[4] * t[4] + t[5] * t[5])));
}

}  // namespace

// A solver's run of two superelements (superelement 1's set first, the residual's after
// it, joined at boundary grids; the tables of the residual first): both models shown, each
// grid once, and the tetrahedra of both (residual 5001 to 5005, superelement 1's 50001 to
// 50005) with the von Mises stress the file gives them; a file of superelements whose sets
// have grids of their own names each set it keeps apart.
TEST(NastranOp2ModelSets, ASolversTwoSuperelementsShowBothModelsAndEveryElementsStresses)
{
  const std::string path = realfiles::Suite("nastran") + "models/other/ehbus69.op2";
  if (!realfiles::Exists(path)) GTEST_SKIP() << "no file " << path;
  // The file's centre von Mises stress of each tetrahedron (type 39) of subcase 10.
  std::map<int, float> file;
  const kittest::op2::Op2File parsed = kittest::op2::Parse(path);
  ASSERT_EQ(parsed.error, "");
  for (const kittest::op2::Block& b : parsed.blocks) {
    if (b.name != "OES1X1  ") continue;
    for (size_t r = 0; r + 1 < b.records.size(); r += 2) {
      const kittest::op2::Words& ident = b.records[r];
      const kittest::op2::Words& data = b.records[r + 1];
      if (ident.size() != 146 || ident[2] != 39 || ident[3] != 10) continue;
      for (size_t e = 0; e + 109 <= data.size(); e += 109)
        file[data[e] / 10] = kittest::op2::Real(data[e + 12]);
    }
  }
  ASSERT_EQ(file.size(), 10u);
  kittest::ErrorRecorder rec;
  ModelLib lib = ModelOpen(path);
  ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
  EXPECT_EQ(lib->numchild, 0);
  EXPECT_EQ(ModelNodeIds(lib.get()).size(), 310u);
  EXPECT_EQ(ModelIntDataset(lib.get(), "EID.E").size(), 72u);
  const std::map<int, std::vector<float>> shown = SetsCentreStresses(lib.get(), "S.E:10:1");
  for (const auto& [eid, vm] : file) {
    const auto found = shown.find(eid);
    ASSERT_NE(found, shown.end()) << "element " << eid;
    EXPECT_NEAR(SetsVonMises(found->second), vm, 1e-3 * (1 + std::fabs(vm))) << "element " << eid;
  }
  EXPECT_EQ(shown.count(5001) + shown.count(50001), 2u);

  const std::string apart = realfiles::Suite("nastran") + "models/other/see101nd.op2";
  if (!realfiles::Exists(apart)) return;
  kittest::ErrorRecorder said;
  ModelLib sets = ModelOpen(apart);
  ASSERT_EQ(vdm_NASLibError(sets.get()), 0);
  EXPECT_EQ(sets->numchild, 7);
  ASSERT_EQ(said.Count(), 7u);
  EXPECT_NE(said.Last().message.find("The superelement model set at byte 49096 (superelement 7: "
                                     "6 grid(s), 2 element(s)) is read"),
            std::string::npos)
      << said.Last();
}
