#pragma once
// The whole road of a direct reader's file to a picture, off screen: opened through a
// data manager with the direct readers registered, its frames generated with a scalar
// result ("Temperature" unless another name is given) as fringes on every part, the view
// fitted and its first frame drawn, the pixels read back (800 x 600, bottom row first).
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DataManagerLink.h"
#include "KxAPIPropertyIDs.h"
#include "KxAPISwitches.h"
#include "KitExchangeReader.h"
#include "KxArray.h"
#include "KxDataFEMInterface.h"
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
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/PngTestSupport.h"

namespace readerpicture {

// Fails the test (fatally) when a step fails; `parts` is the number of parts expected.
// With a displacement name the fringe is drawn on the shape that result deforms.
inline void DrawTemperature(const std::string& file, const KxIntArray& states,
                            const KxIntArray& models, int parts, std::vector<uint8_t>* rgba,
                            const char16_t* scalar = u"Temperature",
                            const char16_t* displacement = nullptr)
{
  // Inside a running application the picture's instance stays on the side, so that the
  // application's own instance remains the current one.
  const bool global = KxAPIGetUseGlobalInstance();
  if (KxAPIGetInstance()) KxAPISetUseGlobalInstance(false);
  KxPyxantAPIInstance instance{1};
  KxAPISetUseGlobalInstance(global);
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
  // The tests' kit reader, for the exchange files the FE kit writes.
  ASSERT_TRUE(data.GetInterfaceDirectory()->AddInterface(
      new KxDataFEMInterface(new KitExchangeReader, 1055, nullptr)));
  KxDatabase* database = data.OpenDatabase(0, apptest::Kx(file), nullptr);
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
  generator->SetStateIDs(states);
  generator->SetFEMModelIDs(models);
  int temperature = -1;
  const KxDatabaseMetaData& meta = *database->GetMetaData();
  for (int i = 0; i < meta.m_apScalarInfo.GetSize(); i++)
    if (meta.m_apScalarInfo[i]->m_sName == scalar) temperature = meta.m_apScalarInfo[i]->m_iID;
  ASSERT_GE(temperature, 0);
  if (displacement) {
    int id = -1;
    for (int i = 0; i < meta.m_apDisplacementInfo.GetSize(); i++)
      if (meta.m_apDisplacementInfo[i]->m_sName == displacement)
        id = meta.m_apDisplacementInfo[i]->m_iID;
    ASSERT_GE(id, 0);
    generator->SetDisplacementResultID(id);
  }
  frameSet->SetDatabase(database);
  generator->SetFringeResultID(KxResultID(temperature, -1));
  ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
  ASSERT_GE(view->AddFrameSet(frameSet), 0);
  view->SetCurrentFrameIndex(0, 0);
  view->GetViewSettings().GetAxisCross().SetShowFixed(false);
  view->GetViewSettings().GetAxisCross().SetShowOrigin(false);
  ASSERT_EQ(frameSet->GetNumPartAttributes(), parts);
  for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
    ASSERT_TRUE(frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));
  view->FitToView(false);
  ASSERT_TRUE(view->Draw(true, false));
  rgba->assign(size_t(800) * 600 * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
  view->RemoveFrameSets(0);
  frameSets.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
}

// The box of everything but the background in the middle of the picture, and the number
// of colours in it.
inline pxtest::PixelBox Middle(const std::vector<uint8_t>& rgba, size_t* colours)
{
  const uint8_t* corner = pxtest::GLTestContext::Pixel(rgba, 800, 400, 2);
  const uint8_t background[3] = {corner[0], corner[1], corner[2]};
  return pxtest::GLTestContext::ScanRegion(rgba, 800, 150, 650, 100, 500, background, colours);
}

// Checks the picture of a model wider than high drawn with a fringe: its box lies in the
// middle and holds more than three colours. The picture is written as `png` for review.
inline void ExpectWideFringeInTheMiddle(const std::vector<uint8_t>& rgba, const std::string& png)
{
  size_t colours = 0;
  const pxtest::PixelBox box = Middle(rgba, &colours);
  ASSERT_FALSE(box.Empty());
  EXPECT_GT(box.x1 - box.x0, 100);
  EXPECT_GT(box.x1 - box.x0, box.y1 - box.y0);
  EXPECT_NEAR((box.x0 + box.x1) / 2.0, 400, 40);
  EXPECT_NEAR((box.y0 + box.y1) / 2.0, 300, 40);
  EXPECT_GT(colours, 3u);
  EXPECT_TRUE(pxtest::WritePNG(png, rgba, 800, 600));
}

}  // namespace readerpicture
