// A KxFx archive opened as the program opens one: through a library instance's data
// manager, its frame generated, a cut plane of the case read ready-made from the archive
// instead of computed, and the case's stored properties fetched for the frame set as
// the "case database" step fetches them, its part texture then resolved through the
// instance's image table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxCutPlaneManager.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayItem.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxInfoHandler.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxPropertyGroupAPI.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"

namespace kxfxcasetest {

using kxfxarchive::ErrText;

class CaseInfo : public KxInfoHandler {
 public:
  void Message(int, const KxString& text) override { messages.push_back(ToUtf8(text)); }
  std::vector<std::string> messages;
};

class CaseLink : public KxFrameSetDisplayLink {
 public:
  CaseLink(KxDataManager* data, KxInfoHandler* info) : m_data(data), m_info(info) {}
  KxDataManager* GetDataManager() override { return m_data; }
  KxInfoHandler* GetInfoHandler() override { return m_info; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }

 private:
  KxDataManager* m_data;
  KxInfoHandler* m_info;
};

// Two hexahedra (node block 1, element block 2) in one state; a precomputed cut plane 7
// of case 1 whose one triangle (face set 4 over node block 3) lies at z = 5, where no
// cut of the model could lie; case 1 stores a texture for part 1.
void WriteCaseArchive(const std::string& path)
{
  KxFxAccess access;
  ASSERT_TRUE(access.Open(TempFolder::ToKx(path), 2));
  KxXmlDocument main;
  KxFxMakeMainDocument(main);
  ASSERT_TRUE(access.WriteMainDocument(main));
  {
    KxFxDatabase db(&access);
    ASSERT_TRUE(db.Create(Kx("Model"), 1, Kx("model.src")));
    KxRefPtr<KxFxNodeBlock> nodes(new KxFxNodeBlock(&db, 1));
    KxVectorArray positions;
    KxIntArray ids;
    for (int k = 0; k < 12; ++k) {
      positions.Add(KxVector(k % 3, (k / 3) % 2, k / 6));
      ids.Add(k + 1);
    }
    ASSERT_TRUE(nodes->SetNodes(positions, &ids));
    ASSERT_TRUE(nodes->WriteBlock());
    std::vector<int> connects;
    for (int b : {0, 1})
      for (int n : {b, b + 1, b + 4, b + 3, b + 6, b + 7, b + 10, b + 9}) connects.push_back(n);
    kxfxarchive::WriteElementGroup(db, 2, 9, 8, connects, {});
    kxfxarchive::WriteStatesAndGeometry(db, 1, {{2, KX_FX_BLOCK_ELEMENTS}});

    KxRefPtr<KxFxNodeBlock> planeNodes(new KxFxNodeBlock(&db, 3));
    KxVectorArray corners;
    for (const KxVector& v : {KxVector(0, 0, 5), KxVector(2, 0, 5), KxVector(2, 1, 5)})
      corners.Add(v);
    ASSERT_TRUE(planeNodes->SetNodes(corners, nullptr));
    ASSERT_TRUE(planeNodes->WriteBlock());
    KxRefPtr<KxFxIndexedFaceSetBlock> faces(new KxFxIndexedFaceSetBlock(&db, 4));
    faces->SetNodeBlockID(3);
    ASSERT_TRUE(faces->Allocate(1, 3, false));
    const int triangle[] = {0, 1, 2};
    ASSERT_TRUE(faces->AddPolygon(triangle, 3, -1));
    ASSERT_TRUE(faces->WriteBlock());
    KxRefPtr<KxFxPrecomputedItemBlock> item(new KxFxPrecomputedItemBlock(&db, 1));
    item->SetItemType(0);
    item->SetItemID(7);
    item->SetCaseID(1);
    std::unique_ptr<KxFxPrecomputedState> every(new KxFxPrecomputedState);
    std::unique_ptr<KxFxPrecomputedPart> piece(new KxFxPrecomputedPart);
    piece->m_iIFSBlockID = 4;
    piece->m_iNodeBlockID = 3;
    every->m_apParts.push_back(std::move(piece));
    ASSERT_TRUE(item->AddState(std::move(every)));
    ASSERT_TRUE(item->WriteBlock());
    ASSERT_TRUE(db.WriteTOC());
  }
  KxRefPtr<KxRGBImage> wood(new KxRGBImage);
  const unsigned char rgb[6] = {160, 82, 45, 150, 75, 40};
  ASSERT_TRUE(wood->SetRGBData(rgb, 2, 1));
  ASSERT_TRUE(access.WriteImage(Kx("Case001\\Textures\\wood.raw"), *wood));
  KxXmlDocument caseDoc;
  KxFxMakeCaseDocument(caseDoc, 1, 1, false);
  ASSERT_TRUE(access.AddCase(&caseDoc, false));
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  KxPropertyGroupAPI* attributes = root->AddCreateGroup(1, 119);
  KxIntArray objectIDs;
  for (int v : {1, 0, 1, 1}) objectIDs.Add(v);
  attributes->SetObjectIDs(objectIDs);
  attributes->SetString(KX_PS_PA_TX_TEXTURE_IMAGE_NAME, Kx("Case001\\Textures\\wood.raw"), true);
  ASSERT_TRUE(access.WriteDataProperties(Kx("Case001\\Properties.xml"), *root, false));
  ASSERT_TRUE(access.Close());
}

}  // namespace kxfxcasetest

using namespace kxfxcasetest;

TEST(KxDataKxFxInterfaceCase, PrecomputedCutPlaneAndCasePropertiesThroughTheDataManager)
{
  TempFolder dir;
  const std::string path = dir.File("case.kxfx");
  WriteCaseArchive(path);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  KxDataKxFxInterface::RegisterBuiltIn();
  KxPyxantAPIInstance instance(1);
  ASSERT_TRUE(instance.Init());
  KxDataManager* data = instance.GetDataManager();
  KxDatabase* database = data->OpenDatabase(2, TempFolder::ToKx(path), nullptr);
  ASSERT_NE(database, nullptr) << ErrText(*data);
  ASSERT_TRUE(database->GetMetaData());
  EXPECT_EQ(database->GetMetaData()->m_bPreComputedFeatures, 1);

  CaseInfo info;
  CaseLink link(data, &info);
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  data->SetUsedResultSource(&frameSets);
  KxFrameSet* frameSet = KxFrameSet::Create(1);
  ASSERT_TRUE(frameSet && frameSets.m_apFrameSets.Add(frameSet) >= 0);
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  generator->SetDatabaseID(database->GetID());
  generator->SetStateIDs(KxIntArray(1));
  generator->SetFEMModelID(1);
  ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
  ASSERT_EQ(frameSet->GetNumFrames(), 1);

  // The plane through the model's middle comes from the archive, not from the model.
  KxCutPlaneManager* planes = frameSet->GetCutPlaneManager();
  const int index = planes->Add(7);
  ASSERT_GE(index, 0);
  planes->GetCutPlane(index)->SetPoint(KxVector(1, 0.5f, 0.5f));
  planes->GetCutPlane(index)->SetNormal(KxVector(1, 0, 0));
  KxFrame* frame = frameSet->GetFrame(0);
  ASSERT_TRUE(frame->UpdateCutPlanes(*planes, false, nullptr));
  ASSERT_EQ(frame->GetNumDisplayCutPlanes(), 1);
  const KxDisplayCutPlane* plane = frame->GetDisplayCutPlane(0);
  ASSERT_EQ(plane->GetNumParts(), 1);
  KxBoundingBox box;
  ASSERT_TRUE(plane->GetPart(0)->GetBoundingBox(box, 0, false, false));
  EXPECT_EQ(box.min.z, 5.0f);
  bool told = false;
  for (const std::string& m : info.messages)
    told = told || m.find("Pre-computed cutplane read from interface.") != std::string::npos;
  EXPECT_TRUE(told);

  // The "case database" step: the case of the frame set, its properties onto the frame
  // set; the texture joins the instance's image table.
  auto* reader = dynamic_cast<KxDataKxFxInterface*>(database->GetInterface());
  ASSERT_NE(reader, nullptr);
  const int caseID = reader->GetCaseOfFrameSet(frameSet->GetID());
  EXPECT_EQ(caseID, 1);
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  ASSERT_TRUE(reader->GetCaseProperties(root.get(), caseID)) << ErrText(*reader);
  // The part attributes of the stored group, as the case's appliers hand them on.
  KxPropertyGroupAPI* stored = root->FindGroup(1, 119);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetObjectID(2), 1);
  ASSERT_GT(frameSet->GetNumPartAttributes(), 0);
  EXPECT_TRUE(frameSet->GetPartAttributes(0)->SetProperty(
      *stored->FindProperty(KX_PS_PA_TX_TEXTURE_IMAGE_NAME), nullptr));
  KxDataImageEntry* texture =
      data->GetDataImageManager()->FindImage(Kx("Case001\\Textures\\wood.raw"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(KxRGBImageOf(texture)->GetPixel(1, 0), KxColor3ub(150, 75, 40));
  EXPECT_EQ(frameSet->GetPartAttributes(0)->GetTextureImage(), texture);

  frameSets.RemoveAllFrameSets();
  data->SetUsedResultSource(nullptr);
}
