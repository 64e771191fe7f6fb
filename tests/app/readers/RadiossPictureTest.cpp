// A Radioss run on the whole road to a picture, off screen: opened through the data
// manager with the direct readers registered, its frames generated with a nodal fringe,
// the view fitted and drawn. The plate's two parts show up in fringe colours around the
// middle.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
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
#include "RadiossFixtureWriter.h"
#include "FileBytes.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/PngTestSupport.h"

TEST(RadiossPicture, RunShowsItsFringesInTheMiddle)
{
  apptest::ScratchFolder folder;
  for (int i = 1; i <= 2; i++) {
    radfixture::File file = radfixture::Plate(6, 2, 0.1f * float(i));
    const std::string bytes = radfixture::Write(file);
    ASSERT_TRUE(testfiles::WriteBytes(folder.File("picA00" + std::to_string(i)), bytes.data(),
                                      bytes.size()));
  }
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
  KxDatabase* database = data.OpenDatabase(0, apptest::Kx(folder.File("picA001")), nullptr);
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
  generator->SetStateIDs(KxIntArray(0, 1));
  generator->SetFEMModelIDs(KxIntArray(1));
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
  int x0 = 800, x1 = -1, y0 = 600, y1 = -1;
  std::set<uint32_t> colours;
  for (int y = 100; y < 500; y++)
    for (int x = 150; x < 650; x++) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, 800, x, y);
      if (p[0] == background[0] && p[1] == background[1] && p[2] == background[2]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  ASSERT_LE(x0, x1);
  // Six cells by two, wider than high.
  EXPECT_GT(x1 - x0, 100);
  EXPECT_GT(x1 - x0, y1 - y0);
  EXPECT_NEAR((x0 + x1) / 2.0, 400, 40);
  EXPECT_NEAR((y0 + y1) / 2.0, 300, 40);
  EXPECT_GT(colours.size(), 3u);
  EXPECT_TRUE(pxtest::WritePNG("RadiossPicture.png", rgba, 800, 600));
  view->RemoveFrameSets(0);
  frameSets.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
}
