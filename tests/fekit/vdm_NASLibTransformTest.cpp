#include "vdm/vdm_NASLib.h"

#include "KitTestSupport.h"
#include "Op2Fixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Op2Image;
using kittest::TempDir;

using TurnLib = std::unique_ptr<vdm_NASLib, decltype(&vdm_NASLibEnd)>;

TurnLib TurnOpen(const std::string& path)
{
  TurnLib lib(vdm_NASLibBegin(), &vdm_NASLibEnd);
  vdm_NASLibOpen(lib.get(), 0, path.c_str(), 10);
  return lib;
}

std::vector<int64_t> TurnIdent(int ws, int stresscode)
{
  kittest::Op2Words id{{}, ws};
  id.I(11).I(5).I(39).I(1).I(0).F(0).I(0).I(1).I(1).I(4 + 21 * 5).I(stresscode);
  while (id.w.size() < 50) id.I(0);
  std::string title = "TURNED STRESSES";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// The same tensor (xx, yy, zz, xy, yz, zx) at the centre and the corners
// of a tetrahedron entry, with a material-system word that says otherwise
// than the property: the property decides.
void TurnEntry(kittest::Op2Words* w, int e, const std::vector<double>& t)
{
  w->I(10 * e + 1).I(99).T("CEN/").I(4);
  for (int l = 0; l <= 4; ++l) {
    w->I(l);
    // xx, xy, p1, cosines (3), pressure, von Mises, yy, yz, p2, cosines, zz,
    // zx, p3, cosines.
    w->F(t[0]).F(t[3]).F(1).F(0).F(0).F(0).F(-1).F(42);
    w->F(t[1]).F(t[4]).F(2).F(0).F(0).F(0);
    w->F(t[2]).F(t[5]).F(3).F(0).F(0).F(0);
  }
}

const std::vector<double> kTurnTensor = {1, 2, 3, 4, 5, 6};
const std::vector<double> kTurnShear = {0, 0, 0, 2, 0, 0};

// A regular tetrahedron whose own system (by its edge midpoints) is the
// basic one turned 90 degrees about z, systems 7 (the same turn) and 8 (45
// degrees about z), and four tetrahedra on it: property 1 names system 7,
// 2 the element's own system, 3 the basic system, 4 system 8.
Op2Image TurnFixture(int ws, bool swap)
{
  Op2Image img(ws, swap);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2Words cord{{2101, 21, 8}, ws};
  cord.I(7).I(1).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(0).F(1).F(0);
  cord.I(8).I(1).I(2).I(0).F(0).F(0).F(0).F(0).F(0).F(1).F(1).F(1).F(0);
  kittest::Op2Words grids{{4501, 45, 1}, ws};
  const double xyz[4][3] = {{1, -1, -1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, -1}};
  for (int k = 0; k < 4; ++k)
    grids.I(k + 1).I(0).F(xyz[k][0]).F(xyz[k][1]).F(xyz[k][2]).I(0).I(0).I(0);
  img.Block("GEOM1   ", {cord.w, grids.w});
  kittest::Op2Words tets{{5508, 55, 217}, ws};
  for (int e = 30; e <= 33; ++e) {
    const int pid = e == 30 ? 2 : e == 31 ? 1 : e == 32 ? 3 : 4;
    tets.I(e).I(pid).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  }
  img.Block("GEOM2   ", {tets.w});
  kittest::Op2Words psolid{{2402, 24, 281}, ws};
  for (auto [pid, cordm] : {std::pair{1, 7}, {2, -1}, {3, 0}, {4, 8}})
    psolid.I(pid).I(1).I(cordm).I(0).I(0).I(0).I(0);
  img.Block("EPT     ", {psolid.w});
  kittest::Op2Words stress{{}, ws}, strain{{}, ws};
  for (int e = 30; e <= 33; ++e) TurnEntry(&stress, e, kTurnTensor);
  TurnEntry(&strain, 33, kTurnShear);
  img.Block("OES1X   ", {TurnIdent(ws, 0), stress.w});
  img.Block("OSTR1X  ", {TurnIdent(ws, 2), strain.w});
  img.EndOfData();
  return img;
}

void ExpectTensor(const float* got, const std::vector<double>& want, const char* what)
{
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[size_t(k)], 1e-5) << what << " " << k;
}

// Stresses come in the material system the element's property names, are
// read into basic axes (element level and at every node); a property of the
// basic system leaves them as written; strains turn with their engineering
// shears.
TEST(NASLibTransform, SolidTensorsTurnIntoBasicAxesByTheirProperty)
{
  // Turned 90 degrees about z: basic (yy, xx, zz, -xy, zx, -yz).
  const std::vector<double> quarter = {2, 1, 3, -4, 6, -5};
  // Turned 45 degrees about z: the tensor with its rows and columns turned.
  const double c = std::sqrt(0.5);
  const double r[3][3] = {{c, c, 0}, {-c, c, 0}, {0, 0, 1}};
  const double t[3][3] = {{1, 4, 6}, {4, 2, 5}, {6, 5, 3}};
  double b[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) b[i][j] += r[k][i] * t[k][l] * r[l][j];
  const std::vector<double> eighth = {b[0][0], b[1][1], b[2][2], b[0][1], b[1][2], b[2][0]};
  for (int ws : {4, 8}) {
    SCOPED_TRACE(ws);
    TempDir dir;
    const std::string path = dir.Write("t.op2", TurnFixture(ws, ws == 8).Bytes());
    TurnLib owner = TurnOpen(path);
    vdm_NASLib* lib = owner.get();
    ASSERT_EQ(vdm_NASLibError(lib), 0);
    auto ds = kittest::Op2DatasetIndex(lib);
    ASSERT_TRUE(ds.count("S.E:1:1"));
    ASSERT_TRUE(ds.count("S.EL:1:1"));
    ASSERT_TRUE(ds.count("E.E:1:1"));
    const std::vector<float> centre = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
    ASSERT_EQ(centre.size(), 24u);
    ExpectTensor(&centre[0], quarter, "own system");
    ExpectTensor(&centre[6], quarter, "system 7");
    ExpectTensor(&centre[12], kTurnTensor, "basic");
    ExpectTensor(&centre[18], eighth, "system 8");
    const std::vector<float> nodal = kittest::Op2ReadDataset(lib, ds["S.EL:1:1"]);
    ASSERT_EQ(nodal.size(), 96u);
    for (int j = 0; j < 4; ++j) {
      ExpectTensor(&nodal[size_t(6 * j)], quarter, "own system, node");
      ExpectTensor(&nodal[size_t(48 + 6 * j)], kTurnTensor, "basic, node");
      ExpectTensor(&nodal[size_t(72 + 6 * j)], eighth, "system 8, node");
    }
    // A pure engineering shear of 2 in axes turned 45 degrees: strains -1
    // and 1 along x and y (a stress tensor would give -2 and 2).
    const std::vector<float> strain = kittest::Op2ReadDataset(lib, ds["E.E:1:1"]);
    ASSERT_EQ(strain.size(), 24u);
    ExpectTensor(&strain[18], {-1, 1, 0, 0, 0, 0}, "strain");
    // The file's rotation table switches every turn off.
    lib->notransform = 1;
    const std::vector<float> untouched = kittest::Op2ReadDataset(lib, ds["S.E:1:1"]);
    for (int e = 0; e < 4; ++e) ExpectTensor(&untouched[size_t(6 * e)], kTurnTensor, "notransform");
  }
}

// The rotation rules one by one on the fixture's model: explicit systems,
// the axisymmetric angle about axis 2 or 3, element types that are not
// turned, and complex pairs in both forms.
TEST(NASLibTransform, RotationRulesAndComplexForms)
{
  TempDir dir;
  const std::string path = dir.Write("t.op2", TurnFixture(4, false).Bytes());
  TurnLib owner = TurnOpen(path);
  vdm_NASLib* lib = owner.get();
  ASSERT_EQ(vdm_NASLibError(lib), 0);
  const double c30 = std::sqrt(0.75), s30 = 0.5, h = std::sqrt(0.5);
  struct Case {
    const char* what;
    int index, type, layer, explicit_, sysid, angletype;
    int found;
    std::vector<double> rows;
  };
  const Case cases[] = {
      {"solid of system 7", 2, 39, 0, 0, 0, 0, 1, {0, 1, 0, -1, 0, 0, 0, 0, 1}},
      {"solid of the basic system", 3, 39, 0, 0, 0, 0, 0, {}},
      {"a shell type is not turned", 2, 33, 0, 0, 0, 0, 0, {}},
      {"explicit system 8", 3, 33, 0, 1, 8, 0, 1, {h, h, 0, -h, h, 0, 0, 0, 1}},
      {"explicit basic", 2, 39, 0, 1, 0, 0, 0, {}},
      {"explicit unknown system", 2, 39, 0, 1, 77, 0, 0, {}},
      {"CTRIAX6 angle about axis 3", 1, 53, 0, 0, 0, 21, 1, {c30, -s30, 0, s30, c30, 0, 0, 0, 1}},
      {"angle about axis 2", 1, 53, 0, 0, 0, 13, 1, {c30, 0, s30, 0, 1, 0, -s30, 0, c30}},
      {"no angle given", 4, 53, 0, 0, 0, 21, 0, {}},
      {"index beyond the model", 9, 39, 0, 0, 0, 0, 0, {}},
  };
  lib->elemangle = {30.0f, 0.0f, 0.0f, 0.0f};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int found = -1;
    float rot[9] = {};
    vdm_NASLib_GetResultRotation(lib, k.index, k.type, k.layer, k.explicit_, k.sysid, k.angletype,
                                 &found, rot);
    EXPECT_EQ(found, k.found);
    for (size_t i = 0; found && i < 9; ++i) EXPECT_NEAR(rot[i], k.rows[i], 1e-6) << i;
  }
  // A vector of system 7 as real-imaginary pairs: each part turns.
  float pairs[6] = {1, 10, 2, 20, 3, 30};
  vdm_NASLib_TransformResult(lib, 2, 39, 0, 0, 0, 0, 3, 0, 5, pairs);
  const float turned[6] = {-2, -20, 1, 10, 3, 30};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(pairs[i], turned[i], 1e-5) << i;
  // Magnitude and phase pairs through a full turn come back as they were.
  lib->elemangle[0] = 360.0f;
  float polar[6] = {2, 90, 2, -90, 3, 45};
  vdm_NASLib_TransformResult(lib, 1, 53, 0, 0, 0, 21, 3, 0, 6, polar);
  const float back[6] = {2, 90, 2, -90, 3, 45};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(polar[i], back[i], 1e-4) << i;
  // A magnitude and phase vector of system 7: (2 at 90) along x goes to y.
  float mp[6] = {2, 90, 0, 0, 0, 0};
  vdm_NASLib_TransformResult(lib, 2, 39, 0, 0, 0, 0, 3, 0, 6, mp);
  EXPECT_NEAR(mp[0], 0, 1e-5);
  EXPECT_NEAR(mp[2], 2, 1e-5);
  EXPECT_NEAR(mp[3], 90, 1e-4);
  // A tensor pair of system 7 with engineering shear: both parts turned alike.
  float tp[12] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
  vdm_NASLib_TransformResult(lib, 2, 39, 0, 0, 0, 0, 6, 1, 5, tp);
  const float tq[12] = {2, 2, 1, 1, 3, 3, -4, -4, 6, 6, -5, -5};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(tp[i], tq[i], 1e-5) << i;
  // Counts other than 3 and 6, and notransform, change nothing.
  float other[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  vdm_NASLib_TransformResult(lib, 2, 39, 0, 0, 0, 0, 8, 0, 0, other);
  EXPECT_EQ(other[0], 1.0f);
  lib->notransform = 1;
  float kept[3] = {1, 2, 3};
  vdm_NASLib_TransformResult(lib, 2, 39, 0, 0, 0, 0, 3, 0, 0, kept);
  EXPECT_EQ(kept[0], 1.0f);
  EXPECT_EQ(kept[1], 2.0f);
}

// Every prefix of the fixture opens or fails cleanly and reads back.
TEST(NASLibTransform, TruncatedCopies)
{
  if (const char* seeds = std::getenv("PX_OP2_ELEM_SEEDS"))
    std::ofstream(std::string(seeds) + "/seed_turned_solids4", std::ios::binary)
        << TurnFixture(4, false).Bytes();
  TempDir dir{TempDir::InMemory{}};
  const Op2Image image = TurnFixture(4, true);
  const std::string& bytes = image.Bytes();
  for (size_t len : image.CutLengths()) {
    SCOPED_TRACE(len);
    const std::string path = dir.Write("t.op2", bytes.substr(0, len));
    ErrorRecorder rec;
    TurnLib lib = TurnOpen(path);
    for (const auto& [name, i] : kittest::Op2DatasetIndex(lib.get()))
      if (name.find(".E") != std::string::npos) kittest::Op2ReadDataset(lib.get(), i);
    vdm_NASLibError(lib.get());
  }
}

}  // namespace
