// The FEM data interface over the pxfem reader: the metadata it builds, the parts it
// makes of the reader's groups, the results it derives, sets and transformations, and
// how it treats damaged reader data.
#include "KxDataFEMInterface.h"
#include "KxElementType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataResults.h"
#include "KxDataSet.h"
#include "KxDataState.h"
#include "KxDataValueCollection.h"
#include "KxDatabaseMetaData.h"
#include "KxFRRecords.h"
#include "KxIntPairArray.h"
#include "KxMath.h"
#include "KxNodes.h"
#include "KxObject.h"
#include "KxResultTransform.h"
#include "PxfemTestSupport.h"

namespace kxdatafeminterfacetest {

// A geometry of quads over one node group of 4 * (groups + 1) nodes, one group per
// layout letter: 'U' an ungrouped group of one quad, 'G' followed by digits a group
// split by material whose digits say which of the materials 1, 2, 3 ... have a quad.
std::string LayoutText(const std::string& layout)
{
  std::ostringstream out;
  out << "pxfem 1\nproperty 0 Material\n";
  int materials = 0;
  for (size_t i = 0; i < layout.size(); i++)
    if (layout[i] == 'G') {
      int n = 0;
      while (i + 1 + n < layout.size() && isdigit(static_cast<unsigned char>(layout[i + 1 + n])))
        n++;
      if (n > materials) materials = n;
    }
  for (int m = 1; m <= materials; m++) out << "propname 0 " << m << " M" << m << "\n";
  out << "geometry 1 Layout\n";
  std::vector<std::string> groups;
  for (size_t i = 0; i < layout.size(); i++) {
    if (layout[i] == 'U') groups.push_back("U");
    if (layout[i] == 'G') {
      std::string g = "G";
      while (i + 1 < layout.size() && isdigit(static_cast<unsigned char>(layout[i + 1])))
        g += layout[++i];
      groups.push_back(g);
    }
  }
  for (size_t g = 0; g < groups.size(); g++)
    out << "group 1 " << 10 + g << " " << (groups[g] == "U" ? -1 : 0) << " Group" << g << "\n";
  out << "state 1 1 0 1/0 - S1\n";
  const int nodes = 4 * int(groups.size() + 1);
  out << "nodes 1 0 0 " << nodes << " noids\n";
  for (int n = 0; n < nodes; n++) out << n << " " << n % 2 << " 0\n";
  for (size_t g = 0; g < groups.size(); g++) {
    const int base = 4 * int(g);
    if (groups[g] == "U") {
      out << "elements 1 0 " << g << " 0 1 0 type=4\n4 " << base << " " << base + 1 << " "
          << base + 2 << " " << base + 3 << "\n";
    } else {
      std::vector<int> used;
      for (size_t k = 1; k < groups[g].size(); k++)
        if (groups[g][k] == '1') used.push_back(int(k));
      out << "elements 1 0 " << g << " 0 " << used.size() << " 1 type=4\n";
      for (int m : used)
        out << m << " 4 " << base << " " << base + 1 << " " << base + 2 << " " << base + 3 << "\n";
    }
  }
  return out.str();
}

// The part IDs of the metadata record and of the loaded geometry for every layout: a
// part keeps the ID and the name its metadata record has.
TEST(KxDataFEMInterfaceGeometryTest, PartIDsAgreeWithTheMetadataForEveryLayout)
{
  struct Case {
    const char* layout;
    std::vector<int> loaded;
  } cases[] = {
      {"UG101U", {0, 1, 3, 4}},  // an ungrouped group before a grouped one with an empty name
      {"G11UG01", {0, 1, 2, 4}},
      {"G111", {0, 1, 2}},
      {"UU", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    PxfemSession session;
    KxDatabase* database = session.Open(LayoutText(c.layout));
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    ASSERT_TRUE(database->AddFirstState()) << PxfemRootMessage(*database);
    const KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
    ASSERT_EQ(int(c.loaded.size()), geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      EXPECT_EQ(c.loaded[size_t(p)], part->GetID());
      const KxDataFEMPartInfo* info =
          database->GetMetaData()->FindFEMPartInfo(KxIntCoord2D(geometry->GetID(), part->GetID()));
      ASSERT_NE(nullptr, info);
      EXPECT_EQ(4, part->GetNumNodes());
    }
  }
}

// One group of `count` quads on four nodes split by material: element e is of material 2
// when e % 3 == 2, else of material 1.
std::string InterleavedMaterialsText(int count)
{
  std::ostringstream out;
  out << "pxfem 1\nproperty 0 Material\npropname 0 1 M1\npropname 0 2 M2\n"
      << "geometry 1 Split\ngroup 1 10 0 Group0\nstate 1 1 0 1/0 - S1\n"
      << "nodes 1 0 0 4 noids\n0 0 0\n1 0 0\n2 1 0\n3 1 0\n"
      << "elements 1 0 0 0 " << count << " 1 type=4\n";
  for (int e = 0; e < count; e++) out << (e % 3 == 2 ? 2 : 1) << " 4 0 1 2 3\n";
  return out.str();
}

// The parts of a large grouped group keep the group order of their elements, and splitting
// it takes the same few allocations whatever its size: each part's element list is sized
// once, never grown one element at a time.
TEST(KxDataFEMInterfaceGeometryTest, ALargeGroupIsSplitIntoPartsSizedOnce)
{
  const int sizes[2] = {30000, 120000};
  int allocations[2] = {0, 0};
  for (int i = 0; i < 2; i++) {
    const int count = sizes[i];
    SCOPED_TRACE(count);
    PxfemSession session;
    KxDatabase* database = session.Open(InterleavedMaterialsText(count));
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    KxDataFEMInterface* fem = PxfemInterface(database);
    ASSERT_NE(nullptr, fem);
    KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
    KxRefCountClass::AddRef(geometry);
    KxFEMGeometrySpec spec;
    spec.SetGeometryID(0);
    spec.SetStateID(1);
    spec.SetModelID(1);
    // The countdown never strikes: what is left of it counts the allocations made.
    const int armed = 1 << 30;
    KxSetAllocationFailure(armed);
    const bool loaded = fem->GetGeometry(spec, geometry, nullptr);
    allocations[i] = armed - KxSetAllocationFailure(0);
    ASSERT_TRUE(loaded) << PxfemRootMessage(*fem);
    ASSERT_EQ(2, geometry->GetNumParts());
    const KxIntArray* ones = geometry->GetPart(0)->GetElements()->GetSourceIndices();
    const KxIntArray* twos = geometry->GetPart(1)->GetElements()->GetSourceIndices();
    ASSERT_EQ(count - count / 3, ones->GetCount());
    ASSERT_EQ(count / 3, twos->GetCount());
    bool ordered = true;
    for (int k = 0; k < ones->GetCount() && ordered; k++) ordered = (*ones)[k] == k / 2 * 3 + k % 2;
    for (int k = 0; k < twos->GetCount() && ordered; k++) ordered = (*twos)[k] == 3 * k + 2;
    EXPECT_TRUE(ordered);
    KxRefCountClass::Release(geometry);
  }
  // Growing by at most 1,024 slots at a time took a hundred more for the larger group.
  EXPECT_LE(allocations[1] - allocations[0], 4) << allocations[0] << " " << allocations[1];
}

// A group with a type per element, split by material: the part whose elements share one
// type keeps that type for its block (and finds its neighbours the one-type way), the
// part of two types keeps a type per element.
TEST(KxDataFEMInterfaceGeometryTest, APartOfOneTypeKeepsTheTypeForTheBlock)
{
  const std::string text =
      "pxfem 1\nproperty 0 Material\npropname 0 1 M1\npropname 0 2 M2\n"
      "geometry 1 Mixed\ngroup 1 10 0 Solids\nstate 1 1 0 1/0 - S1\n"
      "nodes 1 0 0 6 noids\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 1 1\n2 2 2\n"
      "elements 1 0 0 0 4 1 -\n7 1 4 0 1 2 3\n7 2 4 0 1 2 5\n7 1 4 1 2 3 4\n2 2 3 3 4 5\n";
  PxfemSession session;
  KxDatabase* database = session.Open(text);
  ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
  ASSERT_TRUE(database->AddFirstState());
  KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
  ASSERT_EQ(2, geometry->GetNumParts());
  KxDataFEMElements* one = geometry->GetPart(0)->GetElements();
  const KxDataFEMElements* two = geometry->GetPart(1)->GetElements();
  EXPECT_EQ(nullptr, one->GetElementTypes());
  EXPECT_EQ(7, one->GetCommonElementType());
  EXPECT_EQ(KxIntArray(0, 2), *one->GetSourceIndices());
  EXPECT_EQ(KxIntArray(0, 1, 2, 3, 1, 2, 3, 4), one->GetConnectivity());
  ASSERT_NE(nullptr, two->GetElementTypes());
  EXPECT_EQ(7, two->GetElementType(0));
  EXPECT_EQ(2, two->GetElementType(1));
  EXPECT_EQ(KxIntArray(0, 1, 2, 3, 4, 5, 3), two->GetConnectivity());
  // The two tetrahedra of M1 share the face 1 2 3, the last face of the first and the
  // first of the second; every other face is outside.
  ASSERT_TRUE(one->ComputeNeighbourInformation());
  int across[2][4];
  for (int e = 0; e < 2; e++)
    for (int f = 0; f < 4; f++) one->GetNeighbour(e, f, &across[e][f], nullptr);
  int shared = 0;
  for (int e = 0; e < 2; e++)
    for (int f = 0; f < 4; f++) {
      if (across[e][f] >= 0) EXPECT_EQ(1 - e, across[e][f]);
      shared += across[e][f] >= 0;
    }
  EXPECT_EQ(2, shared);
}

class KxDataFEMInterfaceModelTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    database = session.Open(PxfemModelText());
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    meta = database->GetMetaData();
    fem = PxfemInterface(database);
    ASSERT_NE(nullptr, fem);
  }
  const KxDataResultInfo* Scalar(const char16_t* name) const
  {
    for (int i = 0; i < meta->m_apScalarInfo.GetSize(); i++)
      if (meta->m_apScalarInfo.GetAt(i)->m_sName == KxString(name))
        return meta->m_apScalarInfo.GetAt(i);
    return nullptr;
  }
  // A request for a result of model 1 in a state, on that state's geometry.
  KxFEMResultSpec StateSpec(int stateID, const char16_t* result) const
  {
    KxFEMResultSpec spec;
    spec.SetGeometry(database->GetModel(stateID, 1)->GetGeometry());
    spec.SetStateID(stateID);
    spec.SetModelID(1);
    spec.SetResultID(Scalar(result)->m_iID);
    return spec;
  }
  PxfemSession session;
  KxDatabase* database = nullptr;
  KxDatabaseMetaData* meta = nullptr;
  KxDataFEMInterface* fem = nullptr;
};

TEST_F(KxDataFEMInterfaceModelTest, MetadataOfModelsGeometriesStatesAndParts)
{
  EXPECT_EQ(1, meta->m_analysisType);
  ASSERT_EQ(1, meta->m_apFEMModelInfo.GetSize());
  EXPECT_TRUE(meta->m_apFEMModelInfo[0]->m_bReadFromInterface);
  // Two variants of reader geometry 1: two metadata geometry IDs in one record.
  ASSERT_EQ(1, meta->m_apFEMGeometryInfo.GetSize());
  const KxDataFEMGeometryInfo& geometry = *meta->m_apFEMGeometryInfo[0];
  EXPECT_EQ(KxIntArray(0, 1), geometry.m_aiIDs);
  EXPECT_TRUE(geometry.m_sName == KxString(u"FEMReader GeoID: 1"));
  ASSERT_EQ(5, geometry.m_apPartInfo.GetSize());
  EXPECT_TRUE(geometry.m_apPartInfo[2]->m_sName == KxString(u"Rubber"));
  EXPECT_TRUE(geometry.m_apPartInfo[2]->m_sDescription == KxString(u"PropID: 2. Group: Material"));
  ASSERT_EQ(3, meta->m_apStateInfo.GetSize());
  const KxDataStateInfo& third = *meta->m_apStateInfo[2];
  EXPECT_EQ(0, third.m_refType);
  EXPECT_EQ(KxIntArray(1), third.m_aiModelIDs);
  EXPECT_EQ(KxIntArray(1), third.m_aiGeometryIDs);
  // The state lists reader results 1, 2 and 3: their scalar registrations.
  ASSERT_NE(nullptr, third.GetScalarResultIDs());
  KxIntArray expected(5, 6, 7, 8, 9, 11, 12, 13);
  expected.Add(14);
  EXPECT_EQ(expected, *third.GetScalarResultIDs());
  EXPECT_EQ(nullptr, meta->m_apStateInfo[0]->GetScalarResultIDs());
  ASSERT_EQ(2, meta->m_apSetInfo.GetSize());
  EXPECT_EQ(4, meta->m_apSetInfo[1]->m_type);
  EXPECT_EQ(2, meta->m_apResultSectionInfo.GetSize());
  EXPECT_EQ(1, meta->m_apTransformationInfo.GetSize());
  EXPECT_EQ(1, meta->m_apVisibilityResultInfo.GetSize());
  EXPECT_EQ(0, meta->m_apElementResultInfo.GetSize());
  // Geometry variant 1 and a group of parts 1..3.
  EXPECT_EQ(1, fem->GetPartIndexOfElementIndex(1, 2));
  EXPECT_EQ(2, fem->GetPartIndexOfElementIndex(0, 4));
  EXPECT_EQ(-1, fem->GetPartIndexOfElementIndex(0, 5));
  EXPECT_EQ(-1, fem->GetPartIndexOfElementIndex(7, 0));
}

TEST_F(KxDataFEMInterfaceModelTest, ResultCatalogueDerivesComponentsUnderAGroup)
{
  // Stress: kind 4 with six components, all of one automatic group.
  const KxDataResultInfo* xx = Scalar(u"XX Stress");
  ASSERT_NE(nullptr, xx);
  const char16_t* derived[] = {u"YY Stress",
                               u"ZZ Stress",
                               u"XY Stress",
                               u"YZ Stress",
                               u"ZX Stress",
                               u"vonMises Stress",
                               u"1st Principal Stress",
                               u"2nd Principal Stress",
                               u"3rd Principal Stress"};
  for (int k = 0; k < 9; k++) {
    const KxDataResultInfo* info = Scalar(derived[k]);
    ASSERT_NE(nullptr, info) << k;
    EXPECT_EQ(xx->m_iID + 1 + k, info->m_iID);
    EXPECT_EQ(k + 1, fem->GetComponentIndex(info->m_iID));
    EXPECT_EQ(xx->m_iParentID, info->m_iParentID);
  }
  EXPECT_EQ(KxIntArray(0, 1), xx->m_aiResultSectionIDs);
  ASSERT_GE(xx->m_iParentID, 0);
  EXPECT_TRUE(meta->m_apScalarInfo.GetByID(xx->m_iParentID)->m_bGroup);
  EXPECT_EQ(2, xx->m_mappingType);
  ASSERT_NE(nullptr, meta->m_apTensorInfo.GetByID(xx->m_iID + 13));
  EXPECT_EQ(4, meta->m_apTensorInfo.GetByID(xx->m_iID + 13)->m_resultType);
  // Strain: kind 5 with three components has no von Mises.
  EXPECT_EQ(nullptr, Scalar(u"vonMises Strain"));
  ASSERT_NE(nullptr, Scalar(u"2nd Principal Strain"));
  // Displacement registers X, Y, Z, All, a vector and the displacement itself.
  ASSERT_NE(nullptr, Scalar(u"All Displacement"));
  EXPECT_TRUE(
      meta->m_apDisplacementInfo.GetByID(Scalar(u"All Displacement")->m_iID + 2)->m_bLoadDefault);
  // A kind the catalogue does not know: one scalar per component, named by number.
  ASSERT_NE(nullptr, Scalar(u"1 Face flux"));
  ASSERT_NE(nullptr, Scalar(u"2 Face flux"));
  EXPECT_EQ(4, Scalar(u"1 Face flux")->m_mappingType);
}

TEST(KxDataFEMInterfaceMetaDataTest, ReaderGapsAndBadGroupings)
{
  PxfemSession session;
  // No state: one "Initial geometry" state 1 of reference type 3.
  KxDatabase* database = session.Open(
      "pxfem 1\ngeometry 4 G\ngroup 4 1 -1 P\n"
      "property 0 Kind\npropname 0 -5 Odd\n");
  ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  ASSERT_EQ(1, meta.m_apStateInfo.GetSize());
  EXPECT_EQ(1, meta.m_apStateInfo[0]->m_iID);
  EXPECT_EQ(3, meta.m_apStateInfo[0]->m_refType);
  EXPECT_TRUE(meta.m_apStateInfo[0]->m_sName == KxString(u"Initial geometry"));
  EXPECT_EQ(999999, meta.m_apElementPropertyInfo[0]->m_apPropertyNames[0]->m_iID);
  EXPECT_EQ(4, meta.m_analysisType);

  const struct {
    const char* text;
    int code;
    const char* message;
  } failures[] = {
      {"pxfem 1\nstate 1 1 0 - - S\n", KX_ERR_FEM_INTERFACE, "No geometry meta data present"},
      {"pxfem 1\ngeometry 1 G\ngroup 1 7 2 P\n", KX_ERR_INCONSISTENT_DATA,
       "Group specifies group by index that does not exist. GeoID:1, GroupID:7, GroupByIndex:2 "
       "(num available: 0)."},
      {"pxfem 1\nproperty 0 Kind\ngeometry 1 G\ngroup 1 7 0 P\n", KX_ERR_INCONSISTENT_DATA,
       "Group specifies group by index to an element property info without any property names. "
       "GeoID:1, GroupID:7, Element property: Kind"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.text);
    PxfemSession failing;
    EXPECT_EQ(nullptr, failing.Open(failure.text));
    EXPECT_EQ(failure.code, failing.Manager().GetErrorCode());
    EXPECT_EQ(failure.message, PxfemRootMessage(failing.Manager()));
  }
}

TEST_F(KxDataFEMInterfaceModelTest, PartsTakeTheirOwnCompactedNodesAndTheirIndexMaps)
{
  ASSERT_TRUE(database->AddFirstState());
  const KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
  ASSERT_EQ(4, geometry->GetNumParts());
  // The plate's connectivity holds node IDs and is merged: node 106 becomes 102.
  const KxDataFEMPart* plate = geometry->GetPart(0);
  EXPECT_EQ(6, plate->GetNumNodes());
  EXPECT_EQ(KxIntArray(101, 102, 103, 104, 105, 107), *plate->GetNodes()->GetIDArray());
  EXPECT_EQ(KxIntArray(0, 1, 2, 3, 4, 6), *plate->GetNodes()->GetSourceIndexArray());
  EXPECT_EQ(KxIntArray(0, 1, 2, 3, 1, 4, 5, 2), plate->GetElements()->GetConnectivity());
  // Steel: elements 11 and 13 of the solids' group, sources 0 and 2, own numbering.
  const KxDataFEMPart* steel = geometry->GetPart(1);
  EXPECT_EQ(KxIntArray(0, 2), *steel->GetElements()->GetSourceIndices());
  EXPECT_EQ(KxIntArray(11, 13), *steel->GetElements()->GetUserIDs());
  EXPECT_EQ(KxIntArray(0, 1, 2, 3, 0, 1, 3, 4), steel->GetElements()->GetConnectivity());
  // Element-node, face and face-node positions in the group's numbering (Glass is the
  // second of three tetrahedra).
  const auto* glass =
      dynamic_cast<const KxDataFEMInterfaceElements*>(geometry->GetPart(2)->GetElements());
  ASSERT_NE(nullptr, glass);
  ASSERT_NE(nullptr, glass->GetElementNodeIndices());
  EXPECT_EQ(KxIntArray(4, 5, 6, 7), *glass->GetElementNodeIndices());
  EXPECT_EQ(KxIntArray(4, 5, 6, 7), *glass->GetElementFaceIndices());
  EXPECT_EQ(12, glass->GetElementFaceNodeIndices()->GetCount());
  EXPECT_EQ(12, (*glass->GetElementFaceNodeIndices())[0]);
  // The plate is its whole group in order: its items sit where the group has them, so it
  // keeps no lists and its element-node results are read in order, the second quad's
  // first node being the group's sixth element node.
  const auto* whole = dynamic_cast<const KxDataFEMInterfaceElements*>(plate->GetElements());
  ASSERT_NE(nullptr, whole);
  EXPECT_EQ(nullptr, whole->GetElementNodeIndices());
  EXPECT_EQ(nullptr, whole->GetElementFaceIndices());
  EXPECT_EQ(nullptr, whole->GetElementFaceNodeIndices());
  const int* items = nullptr;
  int count = 0, block = -1;
  ASSERT_TRUE(KxDataFEMInterface::GetPartItems(*geometry->GetPart(0), 3, &items, &count, &block));
  EXPECT_EQ(nullptr, items);
  EXPECT_EQ(8, count);
  EXPECT_EQ(0, block);
  KxDataScalarResult* strain = new KxDataScalarResult;
  KxRefCountClass::AddRef(strain);
  ASSERT_NE(nullptr, Scalar(u"YY Strain"));
  ASSERT_TRUE(fem->GetScalar(StateSpec(1, u"YY Strain"), strain, nullptr));
  ASSERT_EQ(8, strain->GetPartResult(0)->GetNumResults());
  for (int k = 0; k < 8; k++)
    EXPECT_FLOAT_EQ(0.5f * float(k), strain->GetPartResult(0)->GetValue(k));
  KxRefCountClass::Release(strain);
  // An element of unknown type keeps no nodes: the block holds exactly the beam's two.
  const KxDataFEMPart* beam = geometry->GetPart(3);
  EXPECT_EQ(2, beam->GetNumElements());
  EXPECT_EQ(2, beam->GetElements()->GetConnectivity().GetCount());
  EXPECT_EQ(2, beam->GetNumNodes());
  EXPECT_EQ(KX_ELEMENT_TYPE_UNKNOWN, beam->GetElements()->GetElementType(1));
  EXPECT_EQ(0, beam->GetSource().nodeGroup);
  EXPECT_EQ(2, beam->GetSource().elementGroup);
}

TEST_F(KxDataFEMInterfaceModelTest, AGeometryRequestForSomePartsAsksForTheirGroupsOnly)
{
  KxDataFEMGeometry* geometry = new KxDataFEMGeometry;
  KxRefCountClass::AddRef(geometry);
  KxFEMGeometrySpec spec;
  spec.SetGeometryID(0);
  spec.SetStateID(1);
  spec.SetModelID(1);
  KxIntArray parts(3, 1);
  spec.SetPartIDs(&parts);
  ASSERT_TRUE(fem->GetGeometry(spec, geometry, nullptr)) << PxfemRootMessage(*fem);
  ASSERT_EQ(2, geometry->GetNumParts());
  EXPECT_EQ(1, geometry->GetPart(0)->GetID());
  EXPECT_EQ(3, geometry->GetPart(1)->GetID());
  KxRefCountClass::Release(geometry);
}

// Damaged reader data is refused with 1007 (or 1400 for a node ID the node group lacks)
// before anything is indexed with it.
TEST(KxDataFEMInterfaceDamageTest, ReaderDataIsCheckedBeforeUse)
{
  const std::string head =
      "pxfem 1\nproperty 0 Mat\npropname 0 1 A\ngeometry 1 G\ngroup 1 10 -1 P\n"
      "group 1 11 0 Q\nstate 1 1 0 1/0 - S\nnodes 1 0 0 4 ids\n1 0 0 0\n2 1 0 0\n3 1 1 0\n"
      "4 0 1 0\n";
  const struct {
    const char* name;
    std::string elements;
    int code;
  } cases[] = {
      {"entry beyond the nodes", "elements 1 0 0 0 1 0 type=4\n4 0 1 2 4\n",
       KX_ERR_INCONSISTENT_DATA},
      {"negative entry", "elements 1 0 0 0 1 0 type=4\n4 0 1 -1 3\n", KX_ERR_INCONSISTENT_DATA},
      {"type 23", "elements 1 0 0 0 1 0 -\n23 4 0 1 2 3\n", KX_ERR_INCONSISTENT_DATA},
      {"negative type", "elements 1 0 0 0 1 0 -\n-1 4 0 1 2 3\n", KX_ERR_INCONSISTENT_DATA},
      {"too few nodes for the type", "elements 1 0 0 0 1 0 type=9\n4 0 1 2 3\n",
       KX_ERR_INCONSISTENT_DATA},
      {"missing node group", "elements 1 0 0 3 1 0 type=4\n4 0 1 2 3\n", KX_ERR_INCONSISTENT_DATA},
      {"group-by column missing", "elements 1 0 1 0 1 0 type=4\n4 0 1 2 3\n",
       KX_ERR_INCONSISTENT_DATA},
      {"grouping value without a name", "elements 1 0 1 0 1 1 type=4\n9 4 0 1 2 3\n",
       KX_ERR_INCONSISTENT_DATA},
      {"more element groups than groups", "elements 1 0 2 0 1 0 type=4\n4 0 1 2 3\n",
       KX_ERR_INCONSISTENT_DATA},
      {"unknown node ID", "elements 1 0 0 0 1 0 nodeids,type=4\n4 1 2 3 9\n", KX_ERR_FEM_INTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PxfemSession session;
    KxDatabase* database = session.Open(head + c.elements);
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    EXPECT_FALSE(database->AddFirstState());
    ASSERT_TRUE(database->HasError());
    ASSERT_NE(nullptr, database->GetErrorRecord()->GetCause());
    EXPECT_EQ(c.code, database->GetErrorRecord()->GetCause()->GetCode());
  }
}

// A strip of quads long enough that its connectivity spans several blocks of the range
// check. Loaded whole, its nodes are numbered as the block meets them (quad e lists nodes
// 2e + 3, 2e + 2, 2e, 2e + 1, so the first quad meets four nodes, each later one two);
// a stray entry is refused and named wherever it lies, at a block's first or last entry
// or the group's last.
TEST(KxDataFEMInterfaceDamageTest, ALongStripIsNumberedInOrderAndAStrayEntryIsNamed)
{
  const int quads = 1100;
  const int nodes = 2 * (quads + 1);
  auto strip = [&](int strayAt, int strayNode) {
    std::ostringstream out;
    out << "pxfem 1\ngeometry 1 G\ngroup 1 10 -1 Strip\nstate 1 1 0 1/0 - S\nnodes 1 0 0 " << nodes
        << " noids\n";
    for (int n = 0; n < nodes; n++) out << n / 2 << " " << n % 2 << " 0\n";
    out << "elements 1 0 0 0 " << quads << " 0 type=4\n";
    for (int e = 0, k = 0; e < quads; e++) {
      out << "4";
      const int corners[4] = {2 * e + 3, 2 * e + 2, 2 * e, 2 * e + 1};
      for (int c = 0; c < 4; c++, k++) out << " " << (k == strayAt ? strayNode : corners[c]);
      out << "\n";
    }
    return out.str();
  };
  {
    PxfemSession session;
    KxDatabase* database = session.Open(strip(-1, 0));
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    ASSERT_TRUE(database->AddFirstState()) << PxfemRootMessage(*database);
    const KxDataFEMPart* part = database->GetModel(1, 1)->GetGeometry()->GetPart(0);
    ASSERT_EQ(nodes, part->GetNumNodes());
    const KxIntArray& sources = *part->GetNodes()->GetSourceIndexArray();
    const KxIntArray& connectivity = part->GetElements()->GetConnectivity();
    ASSERT_EQ(4 * quads, connectivity.GetCount());
    // Local node i (from 4 on) is the group's node i + 1 for even i, i - 1 for odd.
    EXPECT_EQ(KxIntArray(3, 2, 0, 1), KxIntArray(sources[0], sources[1], sources[2], sources[3]));
    int wrong = 0;
    for (int i = 4; i < nodes; i++) wrong += sources[i] != (i % 2 == 0 ? i + 1 : i - 1);
    for (int e = 1; e < quads; e++) {
      const int expected[4] = {2 * e + 2, 2 * e + 3, e == 1 ? 1 : 2 * e + 1, e == 1 ? 0 : 2 * e};
      for (int c = 0; c < 4; c++) wrong += connectivity[4 * e + c] != expected[c];
    }
    EXPECT_EQ(0, wrong);
    const KxVector last = (*part->GetNodes()->GetCoordinates())[nodes - 1];
    EXPECT_EQ(KxVector(float(quads), 0, 0), last);
  }
  const struct {
    int at;
    int node;
  } strays[] = {{0, -1}, {2047, nodes}, {2048, -5}, {4 * quads - 1, nodes + 7}};
  for (const auto& stray : strays) {
    SCOPED_TRACE(stray.at);
    PxfemSession session;
    KxDatabase* database = session.Open(strip(stray.at, stray.node));
    ASSERT_NE(nullptr, database) << PxfemRootMessage(session.Manager());
    EXPECT_FALSE(database->AddFirstState());
    ASSERT_NE(nullptr, database->GetErrorRecord());
    ASSERT_NE(nullptr, database->GetErrorRecord()->GetCause());
    EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, database->GetErrorRecord()->GetCause()->GetCode());
    const std::string message = PxfemRootMessage(*database);
    EXPECT_NE(std::string::npos, message.find("entry " + std::to_string(stray.at) + " "))
        << message;
    EXPECT_NE(std::string::npos, message.find("node " + std::to_string(stray.node) + " "))
        << message;
  }
}

// The test reader's own errors name the line, and the interface passes them on.
TEST(KxDataFEMInterfaceDamageTest, UnreadableTextNamesItsLine)
{
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"pxfem 2\n", "Line 1: not a pxfem file of version 1"},
      {"pxfem 1\ngeometry x G\n", "Line 2: bad geometry"},
      {"pxfem 1\n# note\nnodes 1 0 0 5 noids\n0 0 0\n", "Line 3: bad node group"},
      {"pxfem 1\nfrobnicate\n", "Line 2: unknown record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PxfemSession session;
    EXPECT_EQ(nullptr, session.Open(c.text));
    EXPECT_EQ(KX_ERR_UNSUPPORTED_FILE_FORMAT, session.Manager().GetErrorCode());
    EXPECT_EQ(c.message, PxfemRootMessage(session.Manager()));
  }
}

TEST_F(KxDataFEMInterfaceModelTest, ScalarsVectorsAndDisplacementsPerPart)
{
  ASSERT_TRUE(database->AddFirstState());
  KxDataFEMGeometry* geometry = database->GetModel(1, 1)->GetGeometry();
  KxFEMResultSpec spec;
  spec.SetGeometry(geometry);
  spec.SetStateID(1);
  spec.SetModelID(1);

  // Temperature per node: the plate's nodes are node-group positions 0 1 2 3 4 6.
  KxDataScalarResult* scalar = new KxDataScalarResult;
  KxRefCountClass::AddRef(scalar);
  spec.SetResultID(Scalar(u"Temperature")->m_iID);
  ASSERT_TRUE(fem->GetScalar(spec, scalar, nullptr));
  EXPECT_FLOAT_EQ(26.0f, scalar->GetPartResult(0)->GetValue(5));
  // von Mises of the Glass element (-50, 30, 0, 0, 10, 0).
  spec.SetResultID(Scalar(u"vonMises Stress")->m_iID);
  spec.SetResultSectionID(0);
  ASSERT_TRUE(fem->GetScalar(spec, scalar, nullptr));
  EXPECT_NEAR(std::sqrt(2500.0f + 900.0f + 1500.0f + 300.0f), scalar->GetPartResult(2)->GetValue(0),
              1e-3f);
  // No value block for the plate's element group in this state: undefined values.
  EXPECT_GT(scalar->GetPartResult(0)->GetValue(0), KX_FLOAT_UNDEFINED_LIMIT);
  KxRefCountClass::Release(scalar);

  // The displacement is relative: added to the nodes.
  KxDataDisplacements* displacements = new KxDataDisplacements;
  KxRefCountClass::AddRef(displacements);
  spec.SetResultSectionID(-1);
  spec.SetResultID(meta->m_apDisplacementInfo[meta->m_apDisplacementInfo.GetSize() - 1]->m_iID);
  ASSERT_TRUE(fem->GetDisplacement(spec, displacements, nullptr));
  const KxVectorArray& moved =
      *displacements->GetPartDisplacements(0)->GetDisplacements()->GetCoordinates();
  EXPECT_FLOAT_EQ(0.6f, moved[5].z);  // node 107 at (2, 1, 0) moved by 0.6
  EXPECT_FLOAT_EQ(2.0f, moved[5].x);
  KxRefCountClass::Release(displacements);
}

// A node shared by two parts of one node group is transformed once, so both parts show
// the same transformed value.
TEST_F(KxDataFEMInterfaceModelTest, TheResultTransformTurnsEachBlockValueOnce)
{
  std::string text = PxfemModelText();
  text += "values 2 2 0 10 3\n";
  for (int i = 0; i < 10; i++) text += "0 1 0\n";
  database = session.Open(text, "velocity.pxfem");
  ASSERT_NE(nullptr, database);
  fem = PxfemInterface(database);
  meta = database->GetMetaData();
  KxIntArray states(2);
  KxStateLoadSpec load;
  ASSERT_TRUE(database->AddStates(states, &load, false, nullptr));
  // A quarter turn about x maps (0, 1, 0) to (0, 0, 1).
  KxResultTransform* transform = fem->GetResultTransform();
  transform->SetEnabled(true);
  transform->GetReferenceFrame().SetRotationX(float(M_PI / 2));
  KxDataScalarResult* scalar = new KxDataScalarResult;
  KxRefCountClass::AddRef(scalar);
  KxFEMResultSpec spec = StateSpec(2, u"Z Velocity");
  ASSERT_TRUE(fem->GetScalar(spec, scalar, nullptr)) << PxfemRootMessage(*fem);
  // Node 101 belongs to the plate (local 0) and to the Steel part (local 0).
  EXPECT_NEAR(1.0f, scalar->GetPartResult(0)->GetValue(0), 1e-6f);
  EXPECT_NEAR(1.0f, scalar->GetPartResult(1)->GetValue(0), 1e-6f);
  EXPECT_NEAR(1.0f, scalar->GetPartResult(3)->GetValue(0), 1e-6f);
  KxRefCountClass::Release(scalar);
}

// A tensor turned into a general frame keeps its invariants; a strain whose shears are
// engineering strains turns as its tensor (half those shears) does and shows engineering
// shears again, while a stress turns as it stands. Principal values and von Mises are
// those of the tensor, in the frame and out of it.
TEST(KxDataFEMInterfaceTensorTest, StrainsWithEngineeringShearsTurnAsTensors)
{
  struct Case {
    const char* what;
    bool engineering;
    float value[6];
    float principal[3];  // of the tensor, descending; 0 where not checked by value
  };
  const Case cases[] = {
      {"pure engineering shear", true, {0, 0, 0, 2, 0, 0}, {1, 0, -1}},
      {"pure tensor shear", false, {0, 0, 0, 2, 0, 0}, {2, 0, -2}},
      {"general strain", true, {3e-4f, -1e-4f, 5e-5f, 4e-4f, -2e-4f, 1e-4f}, {0, 0, 0}},
      {"general stress", false, {300, -100, 50, 400, -200, 100}, {0, 0, 0}},
      {"shell strain", true, {-2e-4f, 1.5e-4f, 0, -5e-4f, 0, 0}, {2.80164e-4f, 0, -3.30164e-4f}},
  };
  KxRefPtr<KxDataFEMPart> part(new KxDataFEMPart);
  KxResultTransform transform;
  transform.SetEnabled(true);
  transform.GetReferenceFrame().SetRotationX(0.4f);
  transform.GetReferenceFrame().SetRotationY(-0.7f);
  float m[3][3];
  ASSERT_TRUE(transform.GetReferenceFrame().GetMatrix(KxVector(), m));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float* v = c.value;
    float turned[6];
    std::copy(v, v + 6, turned);
    KxResultValueBlock block;
    block.part = part.get();
    block.numItems = block.numValues = 1;
    block.mapping = 1;
    block.stride = 6;
    block.values = turned;
    block.engineeringShears = c.engineering;
    ASSERT_TRUE(transform.TransformTensors(block));
    // By hand: M T M^T of the tensor, its shears doubled again for engineering ones.
    const double f = c.engineering ? 0.5 : 1.0;
    const double t[3][3] = {
        {v[0], f * v[3], f * v[5]}, {f * v[3], v[1], f * v[4]}, {f * v[5], f * v[4], v[2]}};
    double r[3][3] = {};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 3; k++)
          for (int l = 0; l < 3; l++) r[i][j] += m[i][k] * t[k][l] * m[j][l];
    const double shown[6] = {r[0][0], r[1][1], r[2][2], r[0][1] / f, r[1][2] / f, r[0][2] / f};
    double scale = 0;
    for (float x : c.value) scale = std::max(scale, double(std::fabs(x)));
    for (int k = 0; k < 6; k++) EXPECT_NEAR(turned[k], shown[k], 1e-5 * scale) << "component " << k;
    // The principal values as a set: a plane tensor lists its in-plane ones first.
    for (int kind : {4, 5}) {
      const int first = kind == 4 ? 7 : 6;  // kind 4 has von Mises before them
      std::vector<float> before, after;
      for (int k = 0; k < 3; k++) {
        before.push_back(
            KxDataFEMInterface::GetComponentValue(v, 6, first + k, kind, c.engineering));
        after.push_back(
            KxDataFEMInterface::GetComponentValue(turned, 6, first + k, kind, c.engineering));
      }
      std::sort(before.rbegin(), before.rend());
      std::sort(after.rbegin(), after.rend());
      for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(before[k], after[k], 1e-5 * scale) << "principal " << k;
        if (c.principal[0] != 0) EXPECT_NEAR(before[k], c.principal[k], 1e-4 * scale);
      }
    }
    EXPECT_NEAR(KxDataFEMInterface::GetComponentValue(v, 6, 6, 4, c.engineering),
                KxDataFEMInterface::GetComponentValue(turned, 6, 6, 4, c.engineering), 1e-5 * scale)
        << "von Mises";
  }
  KxFRResult strain;
  strain.m_iKind = 5;
  strain.m_iSubKind = 2;
  EXPECT_TRUE(KxDataFEMInterface::HasEngineeringShears(strain));
  strain.m_iSubKind = 1;
  EXPECT_FALSE(KxDataFEMInterface::HasEngineeringShears(strain));
}

TEST_F(KxDataFEMInterfaceModelTest, SetsAreResolvedOnTheLoadedParts)
{
  ASSERT_TRUE(database->AddFirstState());
  KxIntArray ids(1, 2);
  ASSERT_TRUE(database->AddSets(ids)) << PxfemRootMessage(*database);
  const KxDataSet* nodes = database->GetDataSetManager()->GetSetByID(1);
  ASSERT_NE(nullptr, nodes);
  // Nodes 101 and 102 lie in the plate and the Steel part, 102 also in the Glass part, 110
  // in the beam: each part lists its own.
  EXPECT_EQ(1, nodes->GetItemType());
  EXPECT_EQ(6, nodes->GetNumItems());
  EXPECT_EQ(3, database->GetMetaData()->m_apSetInfo[0]->m_iNumItems);
  const KxDataSet* elements = database->GetDataSetManager()->GetSetByID(2);
  ASSERT_NE(nullptr, elements);
  // Positions 0 of the plate's and of the solids' groups: plate element 0, Steel element 0.
  ASSERT_EQ(2, elements->GetNumItems());
  EXPECT_EQ(0, elements->GetItem(0)->key.b);
  EXPECT_EQ(1, elements->GetItem(1)->key.b);
  // A set ID the reader does not have is refused.
  KxFEMSetSpec spec;
  spec.SetSetID(42);
  KxDataSet set;
  EXPECT_FALSE(fem->GetSet(spec, &set, nullptr));
  EXPECT_EQ(KX_ERR_INCONSISTENT_DATA, fem->GetErrorCode(true));
  KxIntArray unknown(42);
  EXPECT_FALSE(database->AddSets(unknown));
  EXPECT_EQ("Illegal set ID specified", PxfemRootMessage(*database));
}

// The same query answered by the reader and computed by the interface gives the same
// records, for items given by ID and by index; an item given by index gets its own value
// (not those of its whole group), and items outside the part give nothing.
TEST(KxDataFEMInterfaceQueryTest, BothPathsAgreeForItemsByIDAndByIndex)
{
  struct Answer {
    std::vector<float> values;
    std::vector<int> items;
  };
  auto run = [](bool byReader, int itemKind, const char16_t* result,
                const KxFEMQueryItemArray& items, const KxIntArray& states, bool* ok) {
    PxfemSession session(byReader);
    KxDatabase* database = session.Open(PxfemModelText());
    Answer answer;
    *ok = false;
    if (!database || !database->AddFirstState()) return answer;
    KxDataFEMInterface* fem = PxfemInterface(database);
    const KxDatabaseMetaData& meta = *database->GetMetaData();
    KxFEMQuerySpec query;
    for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
      if (meta.m_apScalarInfo[i]->m_sName == KxString(result))
        query.GetResultIDs().Add(meta.m_apScalarInfo[i]->m_iID);
    query.GetStateIDs() = states;
    query.SetModelID(1);
    query.SetItemKind(itemKind);
    query.SetGeometry(database->GetModel(1, 1)->GetGeometry());
    query.SetItems(items);
    // An error left by an earlier call does not make this one fail.
    fem->SetError(KX_LOC("test"), KX_ERR_GENERAL, "earlier");
    KxDataValueCollection values;
    *ok = fem->Query(query, &values, nullptr);
    for (int i = 0; i < values.GetNumValues(); i++) {
      const KxDataValueRecord& r = *values.GetValue(i);
      for (int k = 0; k < r.m_afValues.GetCount(); k++) answer.values.push_back(r.m_afValues[k]);
      answer.items.push_back(r.m_iItemID);
    }
    return answer;
  };
  KxIntArray first(1);
  // Node 105: by ID in the plate (part ID 0), by index 4 of part index 0, and an index
  // beyond the part's nodes.
  KxFEMQueryItemArray nodes;
  nodes.Add(KxFEMQueryItem(KxIntPair(-1, 0), KxIntPair(-1, 105)));
  nodes.Add(KxFEMQueryItem(KxIntPair(0, -1), KxIntPair(4, -1)));
  nodes.Add(KxFEMQueryItem(KxIntPair(0, -1), KxIntPair(99, -1)));
  // Element 13: by ID in the Steel part, by index 1 of part index 1.
  KxFEMQueryItemArray elements;
  elements.Add(KxFEMQueryItem(KxIntPair(-1, 1), KxIntPair(-1, 13)));
  elements.Add(KxFEMQueryItem(KxIntPair(1, -1), KxIntPair(1, -1)));
  for (bool byReader : {false, true}) {
    SCOPED_TRACE(byReader ? "reader" : "interface");
    bool ok = false;
    Answer a = run(byReader, 1, u"Temperature", nodes, first, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ((std::vector<float>{24.0f, 24.0f}), a.values);
    EXPECT_EQ((std::vector<int>{105, 5}), a.items);
    Answer b = run(byReader, 2, u"XX Stress", elements, first, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ((std::vector<float>{10.0f, 10.0f}), b.values);
  }
  // State 3 shows the other variant: the geometry is not in it.
  bool ok = true;
  KxIntArray both(1, 3);
  Answer c = run(false, 1, u"Temperature", nodes, both, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(2u, c.values.size());  // the first state's values stay
}

TEST(KxDataFEMInterfaceQueryTest, ItemValueIndexChecksItemAndSubIndex)
{
  PxfemSession session;
  KxDatabase* database = session.Open(PxfemModelText());
  ASSERT_NE(nullptr, database);
  ASSERT_TRUE(database->AddFirstState());
  const KxDataFEMPart& glass = *database->GetModel(1, 1)->GetGeometry()->GetPart(2);
  int block, count, position;
  // Element node 2 of the Glass tetrahedron: element-node 6 of its group.
  EXPECT_TRUE(KxDataFEMInterface::GetItemValueIndex(3, glass, 0, 2, &block, &count, &position));
  EXPECT_EQ(1, block);
  EXPECT_EQ(4, count);
  EXPECT_EQ(6, position);
  EXPECT_TRUE(KxDataFEMInterface::GetItemValueIndex(5, glass, 0, 11, &block, &count, &position));
  EXPECT_EQ(23, position);
  const struct {
    int mapping, item, sub;
  } refused[] = {{3, 1, 255},  {3, 0, 4},   {4, 0, 4},  {5, 0, 12},
                 {2, -1, 255}, {1, 4, 255}, {6, 0, 255}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.mapping * 1000 + r.item * 10 + r.sub);
    EXPECT_FALSE(KxDataFEMInterface::GetItemValueIndex(
        r.mapping, glass, r.item, (unsigned char)r.sub, &block, &count, &position));
  }
}

}  // namespace kxdatafeminterfacetest
