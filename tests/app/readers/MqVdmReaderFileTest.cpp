// The generic kit reader over an exchange file that the tests write: what a file road
// gives, with the kit's own attributes, units, element sets and section links.
#include <gtest/gtest.h>

#include "MqVdmReader.h"
#include "VdmAccessFixture.h"

namespace {

class VdmFileReader : public MqVdmReader {
 public:
  KxFEMReader* CreateInstance() override { return new VdmFileReader; }
};

class VdmReaderFileTest : public vdmtest::VdmAccessFixture {
 protected:
  void TearDown() override
  {
    reader.Close();
    kittest::KitTestLibraryEnd(lib);
    VdmAccessFixture::TearDown();
  }
  void Open()
  {
    kittest::KitExchangeLibraryDataFun(lib, reader.GetAccessLayer().GetDataFun());
    ASSERT_TRUE(reader.GetAccessLayer().Open(55, KxString(path.c_str())));
    ASSERT_TRUE(reader.Init(KxStringArray(), nullptr));
  }
  VdmFileReader reader;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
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

}  // namespace
