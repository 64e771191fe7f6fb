// What the scans set from the identification records beyond the datasets
// themselves: element stresses of a file with rotor angles name the angles
// of their own step, and element tables set the solution properties.
#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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

using IdentLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

// An identification record of an element table: table code, element type,
// subcase, entry length and approach (statics unless given).
std::vector<int64_t> IdentRecord(int ws, int tablecode, int type, int subcase, int width,
                                 int approach = 1)
{
  Op2Words id{{}, ws};
  id.I(10 * approach + 1).I(tablecode).I(type).I(subcase).I(1).F(0.5).I(0).I(0).I(1).I(width);
  kittest::Op2IdentTitle(id, "ROTOR TEST");
  return id.w;
}

// Stresses of tetrahedra 10 and 11 at the centre and four corners.
std::vector<int64_t> TetStresses(int ws)
{
  Op2Words w{{}, ws};
  for (int e : {10, 11}) {
    w.I(10 * e + 1).I(0).T("CEN/").I(4);
    for (int p = 0; p <= 4; ++p) {
      w.I(p);
      for (int k = 0; k < 20; ++k) w.F(e + 0.01 * k);
    }
  }
  return w.w;
}

// Rotor angles of tetrahedra 10 and 11: one triple per element, or per
// corner.
std::vector<int64_t> RotorAngles(int ws, bool corners)
{
  Op2Words w{{}, ws};
  for (int e : {10, 11}) {
    w.I(10 * e + 1);
    for (int k = 0; k < (corners ? 4 : 1); ++k) {
      if (corners) w.I(k + 1);
      w.F(0).F(0).F(0.25 * k);
    }
  }
  return w.w;
}

// The tetrahedra, stresses of subcases 1 and 2 and, when asked, rotor
// angles per element and, for subcase 1, per corner.
Op2Image RotorFixture(int ws, bool angles)
{
  Op2Image img(ws, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2TwoTetrahedra(img, ws);
  if (angles) {
    img.Block("TRMBU   ", {IdentRecord(ws, 0, 39, 1, 4), RotorAngles(ws, false)});
    img.Block("TRMBD   ", {IdentRecord(ws, 0, 39, 1, 17), RotorAngles(ws, true)});
  }
  const int width = 4 + 5 * 21;
  img.Block("OES1X   ", {IdentRecord(ws, 5, 39, 1, width), TetStresses(ws),
                         IdentRecord(ws, 5, 39, 2, width), TetStresses(ws)});
  img.EndOfData();
  return img;
}

// Every dataset's "Link.RotAng" ("" without one), by name.
std::map<std::string, std::string> RotAngLinks(vdm_NASLib* lib)
{
  std::map<std::string, std::string> out;
  int n = 0;
  vdm_NASLibGetNumDatasets(lib, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASLibInqDataset(lib, i, name, &lrec, &nrow, &ncol, &type);
    out[name] = kittest::Op2AttText(lib, i, "Link.RotAng");
  }
  return out;
}

TEST(NASLibRotAngLinks, ElementStressesNameTheAnglesOfTheirStep)
{
  for (int ws : {4, 8}) {
    for (bool angles : {true, false}) {
      SCOPED_TRACE(testing::Message() << ws << (angles ? " with angles" : " without"));
      TempDir dir;
      const std::string path = dir.Write("r.op2", RotorFixture(ws, angles).Bytes());
      ErrorRecorder rec;
      IdentLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
      vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
      ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
      const std::map<std::string, std::string> links = RotAngLinks(lib.get());
      ASSERT_TRUE(links.count("S.EL:1:1") && links.count("S.EL:2:1"));
      // Subcase 1 has its angles per corner; subcase 2 has none, and a
      // link to a dataset that is not there would leave it unturned.
      EXPECT_EQ(links.at("S.EL:1:1"), angles ? "ROT_ANG.EL:1:1" : "");
      EXPECT_EQ(links.at("S.EL:2:1"), "");
      // Neither the angles themselves nor results per element are linked.
      for (const auto& [name, link] : links)
        if (name != "S.EL:1:1") EXPECT_EQ(link, "") << name;
      if (angles) EXPECT_TRUE(links.count("ROT_ANG.EL:1:1") && links.count("ROT_ANG.E"));
    }
  }
}

// Every cut of the fixture opens or fails cleanly; the links are set only
// over what was declared.
TEST(NASLibRotAngLinks, TruncatedCopies)
{
  const Op2Image image = RotorFixture(4, true);
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_rotor_links4", std::ios::binary) << image.Bytes();
  TempDir dir{TempDir::InMemory{}};
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    ErrorRecorder rec;
    IdentLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLibOpen(lib.get(), 0, dir.Write("t.op2", image.Bytes().substr(0, len)).c_str(), 10);
    for (const auto& [name, link] : RotAngLinks(lib.get()))
      if (!link.empty()) EXPECT_EQ(link, "ROT_ANG.EL:1:1") << name;
  }
}

// A file of element results alone tells its solution: the stress table's
// approach sets the analysis parameters and the subcase's solution type,
// as a grid table's would.
TEST(NASLibElemSolution, ElementTablesSetTheSolutionProperties)
{
  struct Case {
    int approach, param8, param9, soltype;
  };
  const Case cases[] = {{1, 1, 1, 1}, {2, 1, 2, 2}, {9, 1, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.approach);
    Op2Image img(4, false);
    img.Label("NX2019.2", "2019   2   0");
    std::vector<int64_t> subcase(300, 0);
    subcase[0] = 1, subcase[165] = 300, subcase[243] = 101;
    img.Block("CASECC  ", {subcase});
    kittest::Op2TwoTetrahedra(img, 4);
    img.Block("OES1X   ", {IdentRecord(4, 5, 39, 1, 4 + 5 * 21, c.approach), TetStresses(4)});
    img.EndOfData();
    TempDir dir;
    const std::string path = dir.Write("s.op2", img.Bytes());
    IdentLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
    vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
    ASSERT_EQ(vdm_NASLibError(lib.get()), 0);
    auto ds = kittest::Op2DatasetIndex(lib.get());
    for (const char* n : {"PARAMETER.INT.T", "SOLN.TYPE.T"}) ASSERT_TRUE(ds.count(n)) << n;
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
  }
}

}  // namespace
