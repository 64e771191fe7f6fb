// A second OUTPUT2 file of results of the same model appended through the
// access layer: its datasets follow the open file's with their first ids
// shifted past the open file's largest, and read their own values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include "fekit/Op2Fixture.h"
#include "fekit/TempDir.h"

namespace {

using kittest::Op2Image;
using kittest::Op2Words;

// A static displacement identification record of a subcase, entries of
// eight words.
std::vector<int64_t> AppIdent(int subcase)
{
  Op2Words id{{}, 4};
  id.I(11).I(1).I(0).I(subcase).I(0).F(0).I(0).F(0).I(1).I(8);
  while (id.w.size() < 50) id.I(0);
  std::string title = "APPEND TEST";
  title.resize(384, ' ');
  for (size_t k = 0; k < 96; ++k) id.T(title.data() + 4 * k);
  return id.w;
}

// Four grids and a tetrahedron with displacements of the subcases given:
// grid n's value k is base + 10 n + k.
std::string AppFile(const std::vector<int>& subcases, double base)
{
  Op2Image img(4, false);
  img.Label("NX2019.2", "2019   2   0");
  kittest::Op2OneTetrahedron(img, 4);
  std::vector<std::vector<int64_t>> records;
  for (int subcase : subcases) {
    records.push_back(AppIdent(subcase));
    Op2Words e{{}, 4};
    for (int n = 1; n <= 4; ++n) {
      e.I(10 * n + 1).I(1);
      for (int k = 1; k <= 6; ++k) e.F(base + subcase + 10 * n + k);
    }
    records.push_back(e.w);
  }
  img.Block("OUGV1   ", records);
  img.EndOfData();
  return img.Bytes();
}

TEST(NastranOp2Append, AppendedResultsFollowWithShiftedIds)
{
  MqVdmLibraryBindings::RegisterKitLibraries();
  const MqVdmLibraryBinding* binding = MqVdmLibraryBindings::Find(10);
  ASSERT_NE(binding, nullptr);
  kittest::TempDir dir;
  const std::string first = dir.Write("first.op2", AppFile({1, 2}, 0));
  const std::string second = dir.Write("second.op2", AppFile({1}, 1000));
  void* library = binding->create();
  ASSERT_NE(library, nullptr);
  {
    MqVdmAccessLayer layer;
    binding->bind(library, layer.GetDataFun());
    ASSERT_TRUE(layer.Open(10, KxString(first.c_str())));
    ASSERT_GE(layer.FindDatasetIndex(u"D.N:2:1"), 0);
    EXPECT_LT(layer.FindDatasetIndex(u"D.N:3:1"), 0);
    const int before = layer.GetNumDatasets();
    ASSERT_TRUE(layer.Append(1001, KxString(second.c_str())));
    EXPECT_GT(layer.GetNumDatasets(), before);
    // The second file's subcase 1 follows subcase 2 of the first.
    ASSERT_GE(layer.FindDatasetIndex(u"D.N:3:1"), 0);
    std::vector<float> mine(24), appended(24);
    ASSERT_TRUE(layer.ReadDatasetInto(u"D.N:1:1", mine.data(), 24));
    ASSERT_TRUE(layer.ReadDatasetInto(u"D.N:3:1", appended.data(), 24));
    for (int n = 1; n <= 4; ++n)
      for (int k = 1; k <= 6; ++k) {
        const size_t at = size_t(6 * (n - 1) + k - 1);
        EXPECT_EQ(mine[at], float(1 + 10 * n + k));
        EXPECT_EQ(appended[at], float(1000 + 1 + 10 * n + k));
      }
    layer.Close();
  }
  binding->end(library);
}

}  // namespace
