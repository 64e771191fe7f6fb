// A VTU collection on the whole road to a picture, off screen: opened through the data
// manager with the direct readers registered, its frames generated with a fringe result,
// the view fitted and drawn. Both parts show up in fringe colours around the middle.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DataManagerLink.h"
#include "KxAPIPropertyIDs.h"
#include "KxArray.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayManager.h"
#include "KxDrawContext.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxPyxantAPIInstance.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewManager.h"
#include "MqReaderRegistration.h"
#include "../AppTestSupport.h"
#include "VtuFixtureWriter.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/PngTestSupport.h"

TEST(VtuPicture, CollectionShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  ASSERT_TRUE(vtufixture::WriteCollection(folder.Path(), "pic", 2));
  KxPyxantAPIInstance instance{1};
  ASSERT_TRUE(instance.Init());
  KxViewManager* views = instance.GetDisplayManager()->GetViewManager();
  KxView* view = new KxView(1);
  ASSERT_GE(views->AddView(view), 0);
  KxRenderContextWin* context = new KxRenderContextWin;
  ASSERT_TRUE(context->Create(800, 600, 24, 24));
  view->SetRenderContext(context);
  view->SetViewport(0, 0, 800, 600);
  KxDrawContext* dc = view->GetDrawContext();
  ASSERT_TRUE(dc->MakeCurrent());
  dc->SetViewport(0, 0, 800, 600, 1);

  KxDataManager data(nullptr);
  ASSERT_TRUE(MqRegisterDirectReaders(data.GetInterfaceDirectory(), nullptr));
  KxDatabase* database = data.OpenDatabase(0, apptest::Kx(folder.File("pic.pvd")), nullptr);
  ASSERT_NE(database, nullptr);
  testlinks::DataManagerLink link(&data);
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  data.SetUsedResultSource(&frameSets);
  KxFrameSet* frameSet = KxFrameSet::Create(1);
  ASSERT_NE(frameSet, nullptr);
  ASSERT_GE(frameSets.m_apFrameSets.Add(frameSet), 0);
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  generator->SetDatabaseID(database->GetID());
  generator->SetStateIDs(KxIntArray(1, 2));
  generator->SetFEMModelIDs(KxIntArray(1, 2));
  int temperature = -1;
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
    if (meta.m_apScalarInfo[i]->m_sName == u"Temperature")
      temperature = meta.m_apScalarInfo[i]->m_iID;
  ASSERT_GE(temperature, 0);
  frameSet->SetDatabase(database);
  generator->SetFringeResultID(KxResultID(temperature, -1));
  ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
  ASSERT_GE(view->AddFrameSet(frameSet), 0);
  view->SetCurrentFrameIndex(0, 1);
  view->GetViewSettings().GetAxisCross().SetShowFixed(false);
  view->GetViewSettings().GetAxisCross().SetShowOrigin(false);
  ASSERT_EQ(frameSet->GetNumPartAttributes(), 2);
  for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
    ASSERT_TRUE(frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));
  view->FitToView(false);
  ASSERT_TRUE(view->Draw(true, false));
  std::vector<uint8_t> rgba(size_t(800) * 600 * 4);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

  const uint8_t* corner = pxtest::GLTestContext::Pixel(rgba, 800, 400, 2);
  const uint8_t background[3] = {corner[0], corner[1], corner[2]};
  size_t colours = 0;
  const pxtest::PixelBox box =
      pxtest::GLTestContext::ScanRegion(rgba, 800, 150, 650, 100, 500, background, &colours);
  ASSERT_FALSE(box.Empty());
  // Three unit cells side by side, wider than high.
  EXPECT_GT(box.x1 - box.x0, 100);
  EXPECT_GT(box.x1 - box.x0, box.y1 - box.y0);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 400, 40);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 300, 40);
  EXPECT_GT(colours, 3u);
  EXPECT_TRUE(pxtest::WritePNG("VtuPicture.png", rgba, 800, 600));
  view->RemoveFrameSets(0);
  frameSets.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
}
