// Displacements of an OUTPUT2 file whose grids give their results in a
// cylindrical output system reach the data model in basic axes: the
// library links the node systems, and the access layer turns the vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "VdmResultInfo.h"
#include "fekit/Op2Fixture.h"
#include "fekit/TempDir.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;

// A static displacement identification record of subcase 1, entries of
// eight words.
std::vector<int64_t> CdIdent()
{
  Op2Words id{{}, 4};
  id.I(11).I(1).I(0).I(1).I(0).F(0).I(0).F(0).I(1).I(8);
  while (id.w.size() < 50) id.I(0);
  std::string title = "OUTPUT SYSTEM TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// Grids 1 to 4 at the origin and on the three axes, a tetrahedron, and a
// cylindrical system 5 about the basic z axis; grid 3, at (0, 1, 0), gives
// its results in system 5 when cd is set. Every grid's displacement is
// (1, 2, 3) with rotations (4, 5, 6) in its output system.
std::string CdFile(bool cd)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  std::vector<int64_t> system = {5, 2};
  for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
    int32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    system.push_back(bits);
  }
  img.BlockWithTrailer("CSTM    ", {101, 1, 0, 0, 0, 0, 0}, {system});
  Op2Words grids{{4501, 45, 1}, 4};
  for (int k = 1; k <= 4; ++k)
    grids.I(k).I(0).F(k == 2).F(k == 3).F(k == 4).I(cd && k == 3 ? 5 : 0).I(0).I(0);
  img.Block("GEOM1   ", {grids.w});
  Op2Words tet{{5508, 55, 217}, 4};
  tet.I(10).I(1).I(1).I(2).I(3).I(4).I(0).I(0).I(0).I(0).I(0).I(0);
  img.Block("GEOM2   ", {tet.w});
  Op2Words e{{}, 4};
  for (int n = 1; n <= 4; ++n) {
    e.I(10 * n + 1).I(1);
    for (int k = 1; k <= 6; ++k) e.F(k);
  }
  img.Block("OUGV1   ", {CdIdent(), e.w});
  img.EndOfData();
  return img.Bytes();
}

VdmResultInfo CdInfo(const char* name)
{
  VdmResultInfo info;
  info.sDatasetName = name;
  info.sContent = name;
  return info;
}

// At 90 degrees about z the radial direction is basic y and the tangential
// one basic -x: grid 3's (1, 2, 3) becomes (-2, 1, 3) and its rotations
// (4, 5, 6) become (-5, 4, 6); grids without a system keep their values,
// and without the system grid 3 keeps its own.
TEST(NastranOp2OutputSystems, CylindricalDisplacementsReachBasicAxes)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  kittest::TempDir dir;
  for (bool cd : {true, false}) {
    SCOPED_TRACE(cd);
    const std::string path = dir.Write("cd.op2", CdFile(cd));
    void* library = binding->create();
    ASSERT_NE(library, nullptr);
    {
      MqVdmAccessLayer layer;
      binding->bind(library, layer.GetDataFun());
      ASSERT_TRUE(layer.Open(10, KxString(path.c_str())));
      KxString link;
      EXPECT_EQ(layer.GetAttributeString(u"D.N:1:1", u"Link.Cid", link), cd);
      KxFloatArray values;
      ASSERT_TRUE(
          layer.ReadResult(-1, CdInfo("D.N:1:1"), nullptr, values, nullptr, nullptr, false, false));
      ASSERT_GE(values.GetCount(), 12);
      const int per = values.GetCount() / 4;
      ASSERT_TRUE(per == 3 || per == 6) << per;
      const std::vector<float> plain = {1, 2, 3, 4, 5, 6};
      const std::vector<float> turned = {-2, 1, 3, -5, 4, 6};
      for (int n = 1; n <= 4; ++n) {
        const std::vector<float>& want = cd && n == 3 ? turned : plain;
        for (int k = 0; k < per; ++k)
          EXPECT_NEAR(values[(n - 1) * per + k], want[size_t(k)], 1e-5) << n << " " << k;
      }
      layer.Close();
    }
    binding->end(library);
  }
}

}  // namespace
