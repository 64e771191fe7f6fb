// A KxF model on screen, headless: a block of hexahedra with a temperature per node
// written through the block writers, opened through the data manager, its frame
// generated with the temperature as fringe result, drawn in a fitted view on the
// off-screen context. The fringes run from blue at the cold end to red at the hot end.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "DataManagerLink.h"
#include "KxAPIPropertyIDs.h"
#include "KxDataKxFInterface.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNavigationHandler.h"
#include "KxOKxFBlocksResults.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "pyxantapi/GLTestSupport.h"

using namespace kxfditest;

namespace {

const int kxfpic_W = 400, kxfpic_H = 300;

// 4 x 1 x 1 hexahedra along x; the temperature rises with x from 10 to 50.
bool kxfpic_WriteModel(KxFParser& p)
{
  const int nx = 5;  // nodes along x
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(nx * 4, true)) return false;
  for (int k = 0; k < nx * 4; k++)
    if (!nodes.AddNode(KxVector(float(k % nx), float((k / nx) % 2), float(k / (2 * nx))), k + 1))
      return false;
  KxFElementBlock elements(&p, 1);
  elements.m_iNodeBlockID = 1;
  std::vector<int> connectivity, ids;
  for (int c = 0; c < nx - 1; c++) {
    const int b = c;  // 0-based node indices of the bottom face
    const int hex[8] = {b,          b + 1,          b + 1 + nx,     b + nx,
                        b + 2 * nx, b + 1 + 2 * nx, b + 1 + 3 * nx, b + 3 * nx};
    connectivity.insert(connectivity.end(), hex, hex + 8);
    ids.push_back(c + 1);
  }
  if (!elements.AddElements(9, connectivity.data(), nx - 1, ids.data(), -1, -1)) return false;
  if (!nodes.WriteBlock() || !elements.WriteBlock()) return false;
  KxFPyxantGeometryBlock geometry(&p, 1);
  if (!geometry.AddStep(GeometryStep(1, {}, {1})) || !geometry.WriteBlock()) return false;
  KxFResultBlock values(&p, 11);
  values.SetMapToBlockID(1);
  if (!values.AllocResults(nx * 4, false, true)) return false;
  for (int k = 0; k < nx * 4; k++) values.SetResult(k, 10.0f + 10.0f * float(k % nx), -1);
  KxFPyxantScalarBlock scalar(&p, 1);
  scalar.SetResultID(1);
  return values.WriteBlock() && scalar.AddStep(ResultStep(1, {11})) && scalar.WriteBlock();
}

}  // namespace

TEST(KxKxFPicture, ModelOpenedThroughTheDataManagerDrawsItsFringes)
{
  for (kxfsteptest::Encoding e : {kxfsteptest::Encoding::Text, kxfsteptest::Encoding::Binary}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    KxDataKxFInterface::RegisterBuiltIn();
    TempFolder dir;
    const std::string path = dir.File("bar.kxf");
    ASSERT_TRUE(kxfsteptest::WriteModel(path, e, kxfpic_WriteModel));
    KxDataManager data(nullptr);
    KxDatabase* database = data.OpenDatabase(1, TempFolder::ToKx(path), nullptr);
    ASSERT_NE(nullptr, database) << kxftest::ErrorText(data);

    {
      KxView view(1);
      auto* context = new KxRenderContextWin;  // owned by the view
      if (!context->Create(kxfpic_W, kxfpic_H, 24, 24)) {
        delete context;
        GTEST_SKIP() << "no off-screen GL context";
      }
      view.SetRenderContext(context);
      view.SetViewport(0, 0, kxfpic_W, kxfpic_H);
      view.GetViewSettings().GetAxisCross().SetShowFixed(false);
      view.GetViewSettings().GetAxisCross().SetShowOrigin(false);
      ASSERT_TRUE(view.GetNavigationHandler()->SetLookAt(
          KxVector(2, 0.5f, 20), KxVector(2, 0.5f, 0.5f), KxVector(0, 1, 0)));
      // A view exists before the frames are generated, as in the application.
      testlinks::DataManagerLink link(&data);
      KxFrameSetManager frameSets(nullptr);
      frameSets.SetDisplayLink(&link);
      data.SetUsedResultSource(&frameSets);
      KxFrameSet* frameSet = KxFrameSet::Create(1);
      ASSERT_NE(nullptr, frameSet);
      ASSERT_GE(frameSets.m_apFrameSets.Add(frameSet), 0);
      KxFrameGenerator* generator = frameSet->GetFrameGenerator();
      generator->SetDatabaseID(database->GetID());
      generator->SetStateIDs(KxIntArray(1));
      generator->SetFEMModelID(1);
      generator->SetFringeResultID(KxResultID(1, -1));
      ASSERT_TRUE(generator->GenerateDisplayModel(nullptr));
      ASSERT_EQ(1, frameSet->GetNumFrames());
      for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
        ASSERT_TRUE(frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));

      ASSERT_GE(view.AddFrameSet(frameSet), 0);
      view.SetCurrentFrameIndex(0, 0);
      view.FitToView(false);
      ASSERT_TRUE(view.Draw(true, false));
      std::vector<uint8_t> rgba(size_t(kxfpic_W) * kxfpic_H * 4);
      glFinish();
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, kxfpic_W, kxfpic_H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      // Along the middle row, left of the legend column's reach excluded: the model's
      // leftmost pixels are the coldest (blue), its rightmost the hottest (red).
      const int y = kxfpic_H / 2;
      const uint8_t* bg = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, kxfpic_W / 2, 2);
      int first = -1, last = -1;
      for (int x = 80; x < kxfpic_W; x++) {
        const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, x, y);
        if (p[0] == bg[0] && p[1] == bg[1] && p[2] == bg[2]) continue;
        if (first < 0) first = x;
        last = x;
      }
      ASSERT_GE(first, 0);
      EXPECT_GT(last - first, kxfpic_W / 3);
      const uint8_t* cold = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, first + 2, y);
      const uint8_t* hot = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, last - 2, y);
      EXPECT_GT(cold[2], 150);
      EXPECT_LT(cold[0], 80);
      EXPECT_GT(hot[0], 150);
      EXPECT_LT(hot[2], 80);
      view.RemoveFrameSets(0);
      frameSets.RemoveAllFrameSets();
      data.SetUsedResultSource(nullptr);
    }
  }
}
