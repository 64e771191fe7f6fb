// The generic kit reader over an exchange file that the tests write: what a file road
// gives, with the kit's own attributes, units, element sets and section links.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "KitExchangeReader.h"
#include "MqVdmReader.h"
#include "VdmAccessFixture.h"

namespace {

class VdmReaderFileTest : public vdmtest::VdmAccessFixture {
 protected:
  void TearDown() override
  {
    reader.Close();
    VdmAccessFixture::TearDown();
  }
  void Open()
  {
    KxStringArray files;
    files.Add(KxString(path.c_str()));
    ASSERT_TRUE(reader.IsKnownDatabaseType(files));
    ASSERT_TRUE(reader.Init(files, nullptr));
  }
  KitExchangeReader reader;
};

TEST_F(VdmReaderFileTest, DescribesTheFileWithUnitsSetsAndSections)
{
  Open();
  // The fixture's length unit is code 2.
  ASSERT_EQ(reader.GetUnitNames().GetCount(), 6);
  EXPECT_EQ(reader.GetUnitNames()[0], KxString(u"Centimeter"));
  // Reading the units again keeps six names.
  reader.ReadUnits();
  EXPECT_EQ(reader.GetUnitNames().GetCount(), 6);

  KxFRMetaData meta;
  ASSERT_TRUE(reader.GetMetaData(meta, nullptr));
  const VdmResultInfo* disp = nullptr;
  for (int i = 0; i < reader.GetNumResultInfos(); i++)
    if (reader.GetResultInfo(i)->sDatasetName == u"D.N:1") disp = reader.GetResultInfo(i);
  ASSERT_NE(disp, nullptr);
  EXPECT_EQ(disp->sUnit, KxString(u"Centimeter"));
  EXPECT_EQ(disp->ieResType, 3);
  EXPECT_EQ(disp->ieResMapping, 1);
  // Stress has no unit of its own; the rotation angles are model data.
  for (int i = 0; i < reader.GetNumResultInfos(); i++) {
    const VdmResultInfo* info = reader.GetResultInfo(i);
    EXPECT_FALSE(info->sDatasetName.StartsWith(u"ROT_ANG"));
    if (info->sDatasetName.StartsWith(u"S.")) EXPECT_TRUE(info->sUnit.IsEmpty());
  }
  ASSERT_EQ(meta.m_apSetInfos.GetSize(), 1);
  EXPECT_EQ(meta.m_apSetInfos[0]->m_iNumItems, 2);
  KxFRSet set;
  ASSERT_TRUE(reader.GetSet(meta.m_apSetInfos[0]->m_iID, set, nullptr));
  ASSERT_EQ(set.GetNumItems(), 2);
  EXPECT_EQ(set.GetItem(0).m_iValue, 2);
  EXPECT_EQ(set.GetItem(1).m_iValue, 3);
  // The two parts give two property names, in ascending part ID.
  ASSERT_EQ(meta.m_apElementProperties.GetSize(), 1);
  ASSERT_EQ(meta.m_apElementProperties[0]->m_apNames.GetSize(), 2);
  EXPECT_EQ(meta.m_apElementProperties[0]->m_apNames[0]->m_iID, 1);
  EXPECT_EQ(meta.m_apElementProperties[0]->m_apNames[1]->m_iID, 2);
  EXPECT_GT(reader.GetNumStateKeys(), 0);
  EXPECT_EQ(meta.m_apStates[0]->m_sName, KxString(u"Load Case 1"));
}

// Every shorter copy of the file is refused with 1104 or opens with what it holds; none
// reads past what is there.
TEST_F(VdmReaderFileTest, TruncatedCopiesOpenOrFailCleanly)
{
  // Every value handed over is read: the sanitizers watch the reads.
  long long defined = 0;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100u);
  const std::string cut = dir.File("cut.exf");
  int opened = 0, refused = 0;
  // The prefixes, and the whole file last: only a whole file gives the model its counts.
  std::vector<size_t> lengths;
  for (size_t n = 0; n < bytes.size(); n += 1 + n / 16) lengths.push_back(n);
  lengths.push_back(bytes.size());
  for (size_t n : lengths) {
    {
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), std::streamsize(n));
    }
    KitExchangeReader copy;
    KxStringArray files;
    files.Add(KxString(cut.c_str()));
    if (!copy.Init(files, nullptr)) {
      ASSERT_NE(copy.GetErrorRecord(), nullptr);
      EXPECT_EQ(copy.GetErrorRecord()->GetCode(), 1104);
      refused++;
      continue;
    }
    opened++;
    KxFRMetaData meta;
    EXPECT_TRUE(copy.GetMetaData(meta, nullptr));
    for (int s = 0; s < meta.m_apSetInfos.GetSize(); s++) {
      KxFRSet set;
      if (copy.GetSet(meta.m_apSetInfos[s]->m_iID, set, nullptr))
        for (int i = 0; i < set.GetNumItems(); i++) EXPECT_GE(set.GetItem(i).m_iValue, -1);
    }
    // What opens serves its mesh and values within the blocks it hands over.
    KxFRGeometryData geometry;
    if (copy.GetGeometry(KxFRGeometrySpec(), geometry, nullptr)) {
      const KxFRElementGroup& elements = *geometry.GetElementGroup(0);
      const int nodes = geometry.GetNodeGroup(0)->GetNumNodes();
      for (int k = 0; k < elements.m_iConnectivityLength; k++) {
        EXPECT_GE(elements.GetConnectivityAt(k), 0);
        EXPECT_LT(elements.GetConnectivityAt(k), nodes);
      }
    }
    for (int st = 0; st < meta.m_apStates.GetSize(); st++)
      for (int r = 0; r < meta.m_apResults.GetSize(); r++) {
        KxFRResultSpec spec;
        spec.m_iStateID = meta.m_apStates[st]->m_iID;
        spec.m_iResultID = meta.m_apResults[r]->m_iID;
        KxFRResultData values;
        if (copy.GetResults(spec, values, nullptr)) {
          const KxFRResultBlock& block = *values.GetBlock(0);
          const long long n = (long long)block.m_iNumItems * block.m_iFloatsPerItem;
          for (long long v = 0; v < n; v++) defined += block.GetValues()[v] != KX_FLOAT_UNDEFINED;
        }
        KxFRDisplacementData displacements;
        copy.GetDisplacements(spec, displacements, nullptr);
      }
  }
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
  EXPECT_GT(defined, 0);
  KxStringArray none;
  none.Add(KxString(cut.c_str()));
  std::remove(cut.c_str());
  EXPECT_FALSE(KitExchangeReader().IsKnownDatabaseType(none));
}

}  // namespace
