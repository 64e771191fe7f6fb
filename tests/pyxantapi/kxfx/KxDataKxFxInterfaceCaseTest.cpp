// A KxFx archive opened as the program opens one: through a library instance's data
// manager, its frame generated, a cut plane of the case read ready-made from the archive
// instead of computed, and the case's stored properties fetched for the frame set as
// the "case database" step fetches them, its part texture then resolved through the
// instance's image table; drawn off screen, the textured part and the stored cut face show,
// and with its scalar as fringe the part runs through the legend's colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxCutPlaneManager.h"
#include "KxDataImageManager.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayItem.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxFxArchiveTestSupport.h"
#include "KxFxTestSupport.h"
#include "KxImageExporter.h"
#include "KxInfoHandler.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOKxFxInterface.h"
#include "KxPart.h"
#include "KxPropertyGroupAPI.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "KxViewSettings.h"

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
  void SetDataManager(KxDataManager* data) { m_data = data; }
  KxDataManager* GetDataManager() override { return m_data; }
  KxInfoHandler* GetInfoHandler() override { return m_info; }
  KxViewManager* GetViewManager() override { return nullptr; }
  void ValidateCurrentFrames(int) override {}
  bool GetTwoSidedLighting(KxView*) override { return false; }

 private:
  KxDataManager* m_data;
  KxInfoHandler* m_info;
};

// Two hexahedra (node block 1, element block 2) in one state, with scalar 1 per node
// (values block 5); a precomputed cut plane 7 of case 1 whose one triangle (face set 4
// over node block 3) lies at z = 5, where no cut of the model could lie; case 1 stores a
// texture for part 1.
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
    // Scalar 1 "Temperature" per node: its x, from 0 to 2.
    std::vector<float> temperature;
    for (int k = 0; k < 12; ++k) temperature.push_back(float(k % 3));
    kxfxarchive::WriteValuesBlock(db, 5, 1, KX_FX_BLOCK_NODES, 1, temperature);
    KxRefPtr<KxFxResultBlock> scalar(new KxFxResultBlock(&db, 1));
    scalar->SetName(Kx("Temperature"));
    scalar->SetResultType(0);
    scalar->SetResultMapping(1);
    scalar->SetResultIDs(KxResultID(1, -1));
    std::unique_ptr<KxFxStateBlockIDs> everyState(new KxFxStateBlockIDs);
    everyState->m_iStateID = -1;
    everyState->m_aBlockIDs.Add(5);
    ASSERT_TRUE(scalar->AddState(std::move(everyState)));
    ASSERT_TRUE(scalar->WriteBlock()) << ErrText(*scalar);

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
  // Mapped once over the XY plane of the part's box, its texels as they are.
  attributes->SetBool(KX_PB_PA_TX_ENABLE_TM, true, true);
  attributes->SetBool(KX_PB_PA_TX_TEXTURE_DECAL, true, true);
  attributes->SetBool(KX_PB_PA_TX_FILTER_NEAREST, true, true);
  attributes->SetBool(KX_PB_PA_TX_TEXTURE_TILE, false, true);
  attributes->SetInt(KX_PI_PA_TX_TEXTURE_PLANE, 0, true);
  attributes->SetBool(KX_PB_PA_TX_AUTO_IMAGE_SCALE, false, true);
  ASSERT_TRUE(access.WriteDataProperties(Kx("Case001\\Properties.xml"), *root, false));
  ASSERT_TRUE(access.Close());
}

// The archive opened through a library instance's data manager, its one state generated
// in frame set 1.
class KxDataKxFxInterfaceCase : public ::testing::Test {
 protected:
  KxDataKxFxInterfaceCase() : m_instance(1), m_link(nullptr, &m_info), m_frameSets(nullptr) {}
  void SetUp() override
  {
    const std::string path = m_dir.File("case.kxfx");
    WriteCaseArchive(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    KxDataKxFxInterface::RegisterBuiltIn();
    ASSERT_TRUE(m_instance.Init());
    m_data = m_instance.GetDataManager();
    m_link.SetDataManager(m_data);
    m_database = m_data->OpenDatabase(2, TempFolder::ToKx(path), nullptr);
    ASSERT_NE(m_database, nullptr) << ErrText(*m_data);
    m_frameSets.SetDisplayLink(&m_link);
    m_data->SetUsedResultSource(&m_frameSets);
    m_frameSet = KxFrameSet::Create(1);
    ASSERT_TRUE(m_frameSet && m_frameSets.m_apFrameSets.Add(m_frameSet) >= 0);
    KxFrameGenerator* generator = m_frameSet->GetFrameGenerator();
    generator->SetDatabaseID(m_database->GetID());
    generator->SetStateIDs(KxIntArray(1));
    generator->SetFEMModelID(1);
    ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
    ASSERT_EQ(m_frameSet->GetNumFrames(), 1);
  }
  void TearDown() override
  {
    m_view.reset();
    m_frameSets.RemoveAllFrameSets();
    if (m_data) {
      m_data->SetUsedResultSource(nullptr);
      m_data->GetDataImageManager()->RemoveAll();
    }
  }
  // Cut plane 7 through the model's middle, across x: edge-on to a view along z.
  void AddMiddlePlane()
  {
    KxCutPlaneManager* planes = m_frameSet->GetCutPlaneManager();
    const int index = planes->Add(7);
    ASSERT_GE(index, 0);
    planes->GetCutPlane(index)->SetPoint(KxVector(1, 0.5f, 0.5f));
    planes->GetCutPlane(index)->SetNormal(KxVector(1, 0, 0));
    ASSERT_TRUE(m_frameSet->GetFrame(0)->UpdateCutPlanes(*planes, false, nullptr));
  }
  // The frame set's first frame in the view (made here unless the test made it), fitted,
  // rendered w x h off screen; false when no off-screen context can be had.
  bool Render(int w, int h, KxRGBImage* picture)
  {
    if (!m_view) m_view.reset(new KxView(1));
    m_view->AddFrameSet(m_frameSet);
    m_view->SetCurrentFrameIndex(0, 0);
    m_view->SetViewport(0, 0, w, h);
    m_view->FitToView(false);
    KxImageExporter exporter;
    exporter.SetUsePBuffer(true);
    exporter.SetImageSize(w, h);
    const bool rendered = exporter.AttachView(m_view.get()) && exporter.Render(picture);
    exporter.DetachView();
    return rendered;
  }
  bool Told(const char* text) const
  {
    for (const std::string& m : m_info.messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

  TempFolder m_dir;
  KxPyxantAPIInstance m_instance;
  KxDataManager* m_data = nullptr;
  KxDatabase* m_database = nullptr;
  CaseInfo m_info;
  CaseLink m_link;
  KxFrameSetManager m_frameSets;
  KxFrameSet* m_frameSet = nullptr;
  std::unique_ptr<KxView> m_view;
};

}  // namespace kxfxcasetest

using namespace kxfxcasetest;

TEST_F(KxDataKxFxInterfaceCase, PrecomputedCutPlaneAndCasePropertiesThroughTheDataManager)
{
  ASSERT_TRUE(m_database->GetMetaData());
  EXPECT_EQ(m_database->GetMetaData()->m_bPreComputedFeatures, 1);

  // The plane through the model's middle comes from the archive, not from the model.
  AddMiddlePlane();
  KxFrame* frame = m_frameSet->GetFrame(0);
  ASSERT_EQ(frame->GetNumDisplayCutPlanes(), 1);
  const KxDisplayCutPlane* plane = frame->GetDisplayCutPlane(0);
  ASSERT_EQ(plane->GetNumParts(), 1);
  KxBoundingBox box;
  ASSERT_TRUE(plane->GetPart(0)->GetBoundingBox(box, 0, false, false));
  EXPECT_EQ(box.min.z, 5.0f);
  EXPECT_TRUE(Told("Pre-computed cutplane read from interface."));

  // The "case database" step: the case of the frame set, its properties onto the frame
  // set; the texture joins the instance's image table.
  auto* reader = dynamic_cast<KxDataKxFxInterface*>(m_database->GetInterface());
  ASSERT_NE(reader, nullptr);
  const int caseID = reader->GetCaseOfFrameSet(m_frameSet->GetID());
  EXPECT_EQ(caseID, 1);
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  ASSERT_TRUE(reader->GetCaseProperties(root.get(), caseID)) << ErrText(*reader);
  // The part attributes of the stored group, as the case's appliers hand them on.
  KxPropertyGroupAPI* stored = root->FindGroup(1, 119);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetObjectID(2), 1);
  ASSERT_GT(m_frameSet->GetNumPartAttributes(), 0);
  EXPECT_TRUE(m_frameSet->GetPartAttributes(0)->SetProperty(
      *stored->FindProperty(KX_PS_PA_TX_TEXTURE_IMAGE_NAME), nullptr));
  KxDataImageEntry* texture =
      m_data->GetDataImageManager()->FindImage(Kx("Case001\\Textures\\wood.raw"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(KxRGBImageOf(texture)->GetPixel(1, 0), KxColor3ub(150, 75, 40));
  EXPECT_EQ(m_frameSet->GetPartAttributes(0)->GetTextureImage(), texture);
}

TEST_F(KxDataKxFxInterfaceCase, DrawnOffScreenTheTexturedPartAndTheStoredCutFaceShow)
{
  // The case's stored groups applied to the frame set as the "case database" step does.
  auto* reader = dynamic_cast<KxDataKxFxInterface*>(m_database->GetInterface());
  ASSERT_NE(reader, nullptr);
  KxRefPtr<KxPropertyGroupAPI> root(new KxPropertyGroupAPI);
  ASSERT_TRUE(reader->GetCaseProperties(root.get(), reader->GetCaseOfFrameSet(1)))
      << ErrText(*reader);
  ASSERT_TRUE(m_frameSet->ApplyAllPropertyGroups(root.get())) << ErrText(*m_frameSet);
  ASSERT_NE(m_frameSet->GetPartAttributes(0)->GetTextureImage(), nullptr);
  AddMiddlePlane();
  EXPECT_TRUE(Told("Pre-computed cutplane read from interface."));

  // Looking down z at the top (z = 1) of the 2 x 1 block: a computed plane across x is
  // edge-on and hides nothing; the stored triangle at z = 5 over the half below the
  // diagonal from (0, 0) to (2, 1) hides the texture there.
  KxRGBImage picture;
  if (!Render(96, 64, &picture)) GTEST_SKIP() << "no off-screen OpenGL here";
  auto near = [&](int x, int y, KxColor3ub want) {
    const KxColor3ub p = picture.GetPixel(x, y);
    const bool close =
        std::abs(p.r - want.r) <= 3 && std::abs(p.g - want.g) <= 3 && std::abs(p.b - want.b) <= 3;
    return close ? std::string("as wanted")
                 : std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
  };
  // Both texels of the stored image on the part's top, left and right of its middle.
  EXPECT_EQ("as wanted", near(34, 40, KxColor3ub(160, 82, 45)));
  EXPECT_EQ("as wanted", near(56, 40, KxColor3ub(150, 75, 40)));
  // The stored face, nearer the eye, covers the top's far corner and reaches beyond the
  // part over the background: the same plain grey at both places.
  const KxColor3ub face = picture.GetPixel(72, 16);
  EXPECT_GT(int(face.r), 0);
  EXPECT_TRUE(face.r == face.g && face.g == face.b) << int(face.r) << "," << int(face.g);
  EXPECT_EQ("as wanted", near(60, 24, face));
  EXPECT_EQ("as wanted", near(2, 60, KxColor3ub(0, 0, 0)));
}

TEST_F(KxDataKxFxInterfaceCase, DrawnOffScreenWithFringesThePartRunsThroughTheLegend)
{
  const KxDatabaseMetaData& meta = *m_database->GetMetaData();
  ASSERT_EQ(meta.m_apScalarInfo.GetSize(), 1);
  EXPECT_EQ(ToUtf8(meta.m_apScalarInfo[0]->m_sName), "Temperature");
  // The view exists before the frames take the fringe, as in the program: building its
  // settings hooks the parts up to their frame set's legends, and the fringe colours are
  // mapped onto the legend while the frames are generated.
  m_view.reset(new KxView(1));
  KxFrameGenerator* generator = m_frameSet->GetFrameGenerator();
  generator->SetFringeResultID(KxResultID(1, -1));
  ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
  ASSERT_EQ(m_frameSet->GetNumFrames(), 1);
  for (int i = 0; i < m_frameSet->GetNumPartAttributes(); i++)
    ASSERT_TRUE(m_frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));

  // Looking down z at the top of the 2 x 1 block, x running left to right: the legend's
  // cold end (blue) at x = 0, its hot end (red) at x = 2.
  const int w = 160, h = 80;
  m_view->GetViewSettings().GetAxisCross().SetShowFixed(false);
  m_view->GetViewSettings().GetAxisCross().SetShowOrigin(false);
  KxRGBImage picture;
  if (!Render(w, h, &picture)) GTEST_SKIP() << "no off-screen OpenGL here";
  const KxColor3ub background = picture.GetPixel(w / 2, 1);
  int first = -1, last = -1;
  for (int x = 0; x < w; x++) {
    if (picture.GetPixel(x, h / 2) == background) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0);
  ASSERT_GT(last - first, w / 4);
  const KxColor3ub cold = picture.GetPixel(first + 2, h / 2);
  const KxColor3ub hot = picture.GetPixel(last - 2, h / 2);
  auto text = [](KxColor3ub c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  };
  EXPECT_TRUE(cold.b > 150 && cold.r < 80 && cold.g < 100) << text(cold);
  EXPECT_TRUE(hot.r > 150 && hot.b < 80 && hot.g < 100) << text(hot);
}
