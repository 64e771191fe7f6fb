// A KxF model on screen, headless: a block of hexahedra with a temperature per node
// written through the block writers, opened through the data manager, its frame
// generated with the temperature as fringe result, drawn in a fitted view on the
// off-screen context. The fringes run from blue at the cold end to red at the hot end.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DataManagerLink.h"
#include "KxAPIPropertyIDs.h"
#include "KxAPISwitches.h"
#include "KxDataKxFInterface.h"
#include "KxDataKxFInterfaceTestSupport.h"
#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxDrawContext.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSet.h"
#include "KxFrameSetManager.h"
#include "KxFrameSetPartAttributes.h"
#include "KxNavigationHandler.h"
#include "KxOGridGenerator.h"
#include "KxOKxFBlocksResults.h"
#include "KxRenderContextWin.h"
#include "KxRenderSettings.h"
#include "KxVBO.h"
#include "KxView.h"
#include "KxViewSettings.h"
#include "pyxantapi/FrameDigestTestSupport.h"
#include "pyxantapi/GLTestSupport.h"
#include "pyxantapi/TBBTestSupport.h"

using namespace kxfditest;

namespace {

const int kxfpic_W = 400, kxfpic_H = 300;

// cx x cy x cz hexahedra on a unit grid, numbered along x first; the temperature rises
// with x, 10 at x = 0 and 10 more per node column. Warped, the grid's z bulges with x and
// y, so that its outer faces turn every way.
bool kxfpic_WriteGrid(KxFParser& p, int cx, int cy, int cz, bool warped = false)
{
  const int nx = cx + 1, ny = cy + 1, nz = cz + 1, numNodes = nx * ny * nz;
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(numNodes, true)) return false;
  for (int k = 0; k < numNodes; k++) {
    const float x = float(k % nx), y = float((k / nx) % ny);
    float z = float(k / (nx * ny));
    if (warped) z += 1.5f * std::sin(0.5f * x) * std::cos(0.4f * y) + 0.05f * x * y;
    if (!nodes.AddNode(KxVector(x, y, z), k + 1)) return false;
  }
  KxFElementBlock elements(&p, 1);
  elements.m_iNodeBlockID = 1;
  std::vector<int> connectivity, ids;
  const int layer = nx * ny;
  for (int c = 0; c < cx * cy * cz; c++) {
    const int b = c % cx + nx * ((c / cx) % cy + ny * (c / (cx * cy)));  // 0-based bottom corner
    const int hex[8] = {b,         b + 1,         b + 1 + nx,         b + nx,
                        b + layer, b + 1 + layer, b + 1 + nx + layer, b + nx + layer};
    connectivity.insert(connectivity.end(), hex, hex + 8);
    ids.push_back(c + 1);
  }
  if (!elements.AddElements(9, connectivity.data(), cx * cy * cz, ids.data(), -1, -1)) return false;
  if (!nodes.WriteBlock() || !elements.WriteBlock()) return false;
  KxFPyxantGeometryBlock geometry(&p, 1);
  if (!geometry.AddStep(GeometryStep(1, {}, {1})) || !geometry.WriteBlock()) return false;
  KxFResultBlock values(&p, 11);
  values.SetMapToBlockID(1);
  if (!values.AllocResults(numNodes, false, true)) return false;
  for (int k = 0; k < numNodes; k++) values.SetResult(k, 10.0f + 10.0f * float(k % nx), -1);
  KxFPyxantScalarBlock scalar(&p, 1);
  scalar.SetResultID(1);
  return values.WriteBlock() && scalar.AddStep(ResultStep(1, {11})) && scalar.WriteBlock();
}

// Reads the drawn frame's RGBA pixels.
std::vector<uint8_t> kxfpic_Read()
{
  std::vector<uint8_t> rgba(size_t(kxfpic_W) * kxfpic_H * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kxfpic_W, kxfpic_H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

// Draws the shown frame set in the view, as often and with what settings it likes.
using KxfpicScene = std::function<void(KxView&, KxFrameSet&)>;

// Opens the model through the data manager, generates its frame with the temperature as
// fringe result and draws it in a view fitted to it. The frame's digest and the RGBA
// pixels come back; false (with a test failure) when a step fails, or with *skipped when
// no off-screen context can be had. A scene, when given, draws instead (rgba stays empty).
bool kxfpic_Picture(const std::string& path, std::string* digest, std::vector<uint8_t>* rgba,
                    bool* skipped, const KxfpicScene& scene = nullptr)
{
  *skipped = false;
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataManager data(nullptr);
  KxDatabase* database = data.OpenDatabase(1, TempFolder::ToKx(path), nullptr);
  EXPECT_NE(nullptr, database) << kxftest::ErrorText(data);
  if (!database) return false;
  KxView view(1);
  auto* context = new KxRenderContextWin;  // owned by the view
  if (!context->Create(kxfpic_W, kxfpic_H, 24, 24)) {
    delete context;
    *skipped = true;
    return false;
  }
  view.SetRenderContext(context);
  view.SetViewport(0, 0, kxfpic_W, kxfpic_H);
  view.GetViewSettings().GetAxisCross().SetShowFixed(false);
  view.GetViewSettings().GetAxisCross().SetShowOrigin(false);
  EXPECT_TRUE(view.GetNavigationHandler()->SetLookAt(KxVector(2, 0.5f, 20), KxVector(2, 0.5f, 0.5f),
                                                     KxVector(0, 1, 0)));
  // A view exists before the frames are generated, as in the application.
  testlinks::DataManagerLink link(&data);
  KxFrameSetManager frameSets(nullptr);
  frameSets.SetDisplayLink(&link);
  data.SetUsedResultSource(&frameSets);
  KxFrameSet* frameSet = KxFrameSet::Create(1);
  bool ok = frameSet && frameSets.m_apFrameSets.Add(frameSet) >= 0;
  EXPECT_TRUE(ok);
  if (ok) {
    KxFrameGenerator* generator = frameSet->GetFrameGenerator();
    generator->SetDatabaseID(database->GetID());
    generator->SetStateIDs(KxIntArray(1));
    generator->SetFEMModelID(1);
    generator->SetFringeResultID(KxResultID(1, -1));
    ok = generator->GenerateDisplayModel(nullptr) && frameSet->GetNumFrames() == 1;
    EXPECT_TRUE(ok);
  }
  if (ok) {
    for (int i = 0; i < frameSet->GetNumPartAttributes(); i++)
      EXPECT_TRUE(frameSet->GetPartAttributes(i)->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, true));
    *digest = pxtest::FrameSetDigest(*frameSet);
    EXPECT_GE(view.AddFrameSet(frameSet), 0);
    view.SetCurrentFrameIndex(0, 0);
    view.FitToView(false);
    if (scene) {
      scene(view, *frameSet);
    } else {
      ok = view.Draw(true, false);
      EXPECT_TRUE(ok);
      *rgba = kxfpic_Read();
    }
    view.RemoveFrameSets(0);
  }
  frameSets.RemoveAllFrameSets();
  data.SetUsedResultSource(nullptr);
  return ok;
}

}  // namespace

TEST(KxKxFPicture, ModelOpenedThroughTheDataManagerDrawsItsFringes)
{
  for (kxfsteptest::Encoding e : {kxfsteptest::Encoding::Text, kxfsteptest::Encoding::Binary}) {
    SCOPED_TRACE(kxfsteptest::EncodingName(e));
    TempFolder dir;
    const std::string path = dir.File("bar.kxf");
    ASSERT_TRUE(kxfsteptest::WriteModel(path, e,
                                        [](KxFParser& p) { return kxfpic_WriteGrid(p, 4, 1, 1); }));
    std::string digest;
    std::vector<uint8_t> rgba;
    bool skipped = false;
    if (!kxfpic_Picture(path, &digest, &rgba, &skipped) && skipped)
      GTEST_SKIP() << "no off-screen GL context";
    ASSERT_FALSE(rgba.empty());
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
  }
}

TEST(KxKxFPicture, HugePagesAndParallelLoopsChangeNothingInThePicture)
{
  // Large enough that the element, node, neighbour and face arrays take huge-page blocks.
  TempFolder dir;
  const std::string path = dir.File("grid.kxf");
  ASSERT_TRUE(kxfsteptest::WriteModel(path, kxfsteptest::Encoding::Binary, [](KxFParser& p) {
    return kxfpic_WriteGrid(p, 64, 48, 44);
  }));
  const bool hugeBefore = KxAPIGetUseHugePages();
  std::string firstDigest;
  std::vector<uint8_t> firstPixels;
  // What the program does (both on), then each switched off alone against it.
  const bool runs[3][2] = {{true, true}, {false, true}, {true, false}};
  for (int run = 0; run < 3; run++) {
    const bool huge = runs[run][0], tbb = runs[run][1];
    SCOPED_TRACE(testing::Message() << "huge pages " << huge << ", TBB " << tbb);
    KxAPISetUseHugePages(huge);
    ScopedUseTBB useTBB(tbb);
    std::string digest;
    std::vector<uint8_t> rgba;
    bool skipped = false;
    const bool drawn = kxfpic_Picture(path, &digest, &rgba, &skipped);
    KxAPISetUseHugePages(hugeBefore);
    if (skipped) GTEST_SKIP() << "no off-screen GL context";
    ASSERT_TRUE(drawn);
    if (run == 0) {
      // The outer surface: 2 (64 48 + 64 44 + 48 44) quadrilaterals.
      ASSERT_NE(std::string::npos, digest.find("polygons 16000 "));
      firstDigest = digest;
      firstPixels = rgba;
      continue;
    }
    EXPECT_TRUE(digest == firstDigest);
    EXPECT_TRUE(rgba == firstPixels);
  }
}

TEST(KxKxFPicture, SurfaceGridShowsItsFringe)
{
  // The generator's quadrilateral grid: one part of 40 x 30 quads with the node value
  // x * y, from 0 at two edges to 1200 at the far corner, drawn with its fringe.
  TempFolder dir;
  const std::string path = dir.File("surface.kxf");
  KxGridGeneratorSurfaceSettings settings;
  settings.m_iNumQuadsX = 40;
  settings.m_iNumQuadsY = 30;
  settings.m_iNumParts = 1;
  ASSERT_TRUE(KxGenerateSurfaceGrid(settings, TempFolder::ToKx(path)));
  std::string digest;
  std::vector<uint8_t> rgba;
  bool skipped = false;
  if (!kxfpic_Picture(path, &digest, &rgba, &skipped) && skipped)
    GTEST_SKIP() << "no off-screen GL context";
  ASSERT_FALSE(rgba.empty());
  // Colours of the model's pixels, by coarse hue: cold blue, green, hot red and between.
  const uint8_t* bg = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, kxfpic_W / 2, 2);
  std::set<int> hues;
  int modelPixels = 0;
  for (int y = 20; y < kxfpic_H - 20; y += 2)
    for (int x = 80; x < kxfpic_W; x += 2) {
      const uint8_t* p = pxtest::GLTestContext::Pixel(rgba, kxfpic_W, x, y);
      if (p[0] == bg[0] && p[1] == bg[1] && p[2] == bg[2]) continue;
      modelPixels++;
      hues.insert((p[0] / 64) * 16 + (p[1] / 64) * 4 + p[2] / 64);
    }
  EXPECT_GT(modelPixels, 1000);
  EXPECT_GE(hues.size(), 4u);
}

TEST(KxKxFPicture, VertexBuffersShowTheSamePixelsAsImmediateMode)
{
  // A warped block: smooth and flat normals point every way, negative components
  // included, so a normal converted differently on the two roads changes the shading.
  TempFolder dir;
  const std::string path = dir.File("warped.kxf");
  ASSERT_TRUE(kxfsteptest::WriteModel(path, kxfsteptest::Encoding::Binary, [](KxFParser& p) {
    return kxfpic_WriteGrid(p, 14, 9, 3, true);
  }));
  std::string digest;
  std::vector<uint8_t> unused;
  bool skipped = false;
  int compared = 0;
  const bool drawn =
      kxfpic_Picture(path, &digest, &unused, &skipped, [&](KxView& view, KxFrameSet& frameSet) {
        // Turned, so that the bulge is seen from the side as well.
        KxNavigationHandler* navigation = view.GetNavigationHandler();
        const KxLookAtSpec look = navigation->GetLookAt();
        navigation->SetLookAt(look.eye + KxVector(6, -9, 4), look.vrp, look.up);
        view.FitToView(false);
        KxRenderSettings& render = view.GetViewSettings().GetRenderSettings();
        std::vector<uint8_t> immediateBytes;
        for (const bool fringes : {true, false})
          for (const bool smooth : {true, false})
            for (const bool byteNormals : {true, false}) {
              SCOPED_TRACE(testing::Message() << "fringes " << fringes << ", smooth " << smooth
                                              << ", byte normals " << byteNormals);
              for (int i = 0; i < frameSet.GetNumPartAttributes(); i++) {
                KxFrameSetPartAttributes* attributes = frameSet.GetPartAttributes(i);
                attributes->SetBool(KX_PB_PA_DRAW_FRINGE_COLORS, fringes);
                attributes->SetBool(KX_PB_PA_SMOOTH, smooth);
              }
              render.SetByteNormals(byteNormals);
              render.SetUseVBO(false);
              ASSERT_TRUE(view.Draw(true, false));
              const std::vector<uint8_t> immediate = kxfpic_Read();
              render.SetUseVBO(true);
              // The first draw fills the buffers, the second draws the filled ones.
              ASSERT_TRUE(view.Draw(true, false));
              const std::vector<uint8_t> filled = kxfpic_Read();
              ASSERT_TRUE(view.Draw(true, false));
              const std::vector<uint8_t> buffered = kxfpic_Read();
              size_t differing = 0;
              for (size_t k = 0; k < immediate.size(); k++)
                differing += immediate[k] != buffered[k];
              EXPECT_EQ(0u, differing);
              EXPECT_TRUE(filled == buffered);
              // The model covers a good part of the picture, in more than one shade.
              const uint8_t* bg =
                  pxtest::GLTestContext::Pixel(immediate, kxfpic_W, 2, kxfpic_H - 3);
              std::set<uint32_t> shades;
              int model = 0;
              for (int y = 0; y < kxfpic_H; y++)
                for (int x = 90; x < kxfpic_W; x++) {
                  const uint8_t* q = pxtest::GLTestContext::Pixel(immediate, kxfpic_W, x, y);
                  if (q[0] == bg[0] && q[1] == bg[1] && q[2] == bg[2]) continue;
                  model++;
                  shades.insert(uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
                }
              EXPECT_GT(model, kxfpic_W * kxfpic_H / 10);
              EXPECT_GT(shades.size(), 30u);
              compared++;
              if (byteNormals) {
                immediateBytes = immediate;
                continue;
              }
              // Buffers filled with one normal form are filled again for the other.
              render.SetByteNormals(true);
              ASSERT_TRUE(view.Draw(true, false));
              EXPECT_TRUE(kxfpic_Read() == immediateBytes);
            }
        // Fast single-frame drawing takes the buffers too: the part's record is built.
        render.SetUseVBO(false);
        ASSERT_TRUE(view.Draw(true, false));
        const std::vector<uint8_t> immediate = kxfpic_Read();
        KxFrameSetCtxObj* cache = view.GetDrawContext()->FindFrameSetCtxObj(frameSet.GetID());
        ASSERT_NE(nullptr, cache);
        ASSERT_LT(0, cache->GetNumParts());
        EXPECT_NE(KX_VBO_STATE_BUILT, cache->GetPart(0)->GetState());
        render.SetFastSingleFrame(true);
        ASSERT_TRUE(view.Draw(true, false));
        EXPECT_EQ(KX_VBO_STATE_BUILT, cache->GetPart(0)->GetState());
        EXPECT_TRUE(kxfpic_Read() == immediate);
        render.SetFastSingleFrame(false);
      });
  if (skipped) GTEST_SKIP() << "no off-screen GL context";
  EXPECT_TRUE(drawn);
  EXPECT_EQ(8, compared);
}
