// Drawing a view with test frame sets: the draw sequence (re-entrancy, blocked frame
// sets, empty viewports, interruptions, covering plots) and a headless picture of a
// 400 x 300 view whose pixels are probed and written to a PNG file.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KxAnimationControl.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxNavigationHandler.h"
#include "KxInfoHandler.h"
#include "KxPlot.h"
#include "KxPyxantAPIInstance.h"
#include "KxRGBImage.h"
#include "KxView.h"
#include "ViewTestSupport.h"
#include "pyxantapi/PngTestSupport.h"

namespace {

using viewtest::Log;

// Stands for a case: logs what the view asks of it and draws a known scene, a blue
// square over the middle of the window (150..250 x 100..200 in a 400 x 300 window).
class KxDrawTestFrameSet : public KxFrameSet {
 public:
  KxDrawTestFrameSet(int id, Log* log, int frames) : KxFrameSet(id), m_log(log)
  {
    for (int i = 0; i < frames; i++) AddFrame(new KxFrame(i));
  }
  bool SetCurrentFrame(const KxAnimationFrame* frame) override
  {
    m_log->push_back("current " + std::to_string(GetID()) + " " +
                     std::to_string(frame ? frame->GetFrameIndex() : -9));
    return true;
  }
  bool DrawFrame(KxDrawContext* dc, KxView* view, const KxAnimationFrame* frame, bool skipLegends,
                 bool strict) override
  {
    m_log->push_back("draw " + std::to_string(GetID()) + " " +
                     std::to_string(frame ? frame->GetFrameIndex() : -9) +
                     (skipLegends ? " nolegends" : "") + (strict ? " strict" : ""));
    if (reenter) reentered = view->Draw(false, true) ? 1 : 0;
    if (scene) {
      dc->SetLighting(false);
      dc->SetTexturing(false);
      dc->PushPixelProjection();
      glLoadIdentity();
      const unsigned char blue[3] = {0, 0, 255};
      dc->SetColor(blue);
      glBegin(GL_QUADS);
      glVertex3f(150, 100, 0);
      glVertex3f(250, 100, 0);
      glVertex3f(250, 200, 0);
      glVertex3f(150, 200, 0);
      glEnd();
      dc->PopProjection();
    }
    return !interrupt;
  }
  void OnFrameNotDrawn(KxAnimationFrame* frame) override
  {
    m_log->push_back("covered " + std::to_string(GetID()) + " " +
                     std::to_string(frame ? frame->GetFrameIndex() : -9));
  }

  bool reenter = false;
  int reentered = -1;
  bool interrupt = false;
  bool scene = true;

 private:
  Log* m_log;
};

class KxDrawTestPlot : public KxPlot {
 public:
  KxDrawTestPlot(int id, Log* log) : KxPlot(id), m_log(log) {}
  bool Draw(KxDrawContext*, KxView*) override
  {
    m_log->push_back("plot " + std::to_string(GetID()));
    return true;
  }

 private:
  Log* m_log;
};

// Keeps the detail messages.
class KxDrawTestInfoHandler : public KxInfoHandler {
 public:
  explicit KxDrawTestInfoHandler(Log* log) : m_log(log) { SetDetail(true); }
  void Message(int kind, const KxString& text) override
  {
    int bytes = 0;
    char* utf8 = text.ToUTF8(&bytes);
    m_log->push_back("info " + std::to_string(kind) + " " + std::string(utf8 ? utf8 : ""));
    delete[] utf8;
  }

 private:
  Log* m_log;
};

// A 400 x 300 view on an off-screen context that logs its swaps, with a library
// instance whose info handler logs.
class KxViewDrawSequence : public ::testing::Test {
 protected:
  void SetUp() override
  {
    instance.SetInfoHandler(new KxDrawTestInfoHandler(&log));
    context = new viewtest::LoggingContext(&log, "view");
    ASSERT_TRUE(context->Create(400, 300, 24, 24));
    view.SetRenderContext(context);
    view.SetViewport(0, 0, 400, 300);
    frameSet = KxRefPtr<KxDrawTestFrameSet>(new KxDrawTestFrameSet(7, &log, 3));
    view.AddFrameSet(frameSet.get());
    view.SetCurrentFrameIndex(0, 1);
    log.clear();
  }
  int Count(const std::string& entry) const
  {
    return int(std::count(log.begin(), log.end(), entry));
  }
  bool Has(const std::string& prefix) const
  {
    return std::any_of(log.begin(), log.end(), [&](const std::string& e) {
      return e.compare(0, prefix.size(), prefix) == 0;
    });
  }

  Log log;
  KxPyxantAPIInstance instance{1};
  KxView view{1};
  viewtest::LoggingContext* context = nullptr;  // owned by the view
  KxRefPtr<KxDrawTestFrameSet> frameSet;
};

TEST_F(KxViewDrawSequence, DrawsSyncsAndSwaps)
{
  const int before = view.GetDrawCount();
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_TRUE(view.WasDrawn());
  EXPECT_EQ(before + 1, view.GetDrawCount());
  const Log expected = {"current 7 1", "draw 7 1 strict", "swap view"};
  EXPECT_EQ(expected, log);
  EXPECT_GE(view.GetLastDrawTime(false), 0);

  // Without swap; synchronisation off leaves the frame set's current frame alone.
  log.clear();
  view.SetSyncFrameSets(false);
  ASSERT_TRUE(view.Draw(true, false));
  EXPECT_EQ(Log({"draw 7 1"}), log);
}

TEST_F(KxViewDrawSequence, NestedDrawIsRefused)
{
  frameSet->reenter = true;
  EXPECT_TRUE(view.Draw(false, true));
  EXPECT_EQ(0, frameSet->reentered);
  EXPECT_EQ(1, Count("draw 7 1 strict"));
  EXPECT_EQ(1, Count("swap view"));
  // The guard is down again afterwards.
  frameSet->reenter = false;
  EXPECT_TRUE(view.Draw(false, true));
}

TEST_F(KxViewDrawSequence, BlockedFrameSetDrawsNothing)
{
  const int before = view.GetDrawCount();
  frameSet->SetDrawingBlocked(true);
  EXPECT_TRUE(view.Draw(false, true));
  EXPECT_FALSE(view.WasDrawn());
  EXPECT_EQ(before, view.GetDrawCount());
  EXPECT_EQ(Log({"info 1 Drawing of frame set was blocked"}), log);

  // With the handler's detail output off the message goes nowhere.
  log.clear();
  instance.GetInfoHandler()->SetDetail(false);
  EXPECT_TRUE(view.Draw(false, true));
  EXPECT_TRUE(log.empty());

  frameSet->SetDrawingBlocked(false);
  EXPECT_TRUE(view.Draw(false, true));
  EXPECT_TRUE(view.WasDrawn());
  EXPECT_EQ(before + 1, view.GetDrawCount());
}

TEST_F(KxViewDrawSequence, EmptyViewportOrDisabledDrawingIsCountedWithoutGL)
{
  context->ReleaseCurrent();
  for (bool disable : {false, true}) {
    SCOPED_TRACE(disable ? "disabled" : "zero height");
    if (disable) {
      view.SetViewport(0, 0, 400, 300);
      view.SetDrawingDisabled(true);
    } else {
      view.SetViewport(0, 0, 400, 0);
    }
    const int before = view.GetDrawCount();
    EXPECT_TRUE(view.Draw(false, true));
    EXPECT_TRUE(view.WasDrawn());
    EXPECT_EQ(before + 1, view.GetDrawCount());
    EXPECT_EQ(0, view.GetLastDrawTime(false));
    EXPECT_TRUE(log.empty());
    // The context was never made current.
    EXPECT_FALSE(context->IsCurrent());
  }
}

TEST_F(KxViewDrawSequence, InterruptedFrameIsNotSwapped)
{
  frameSet->interrupt = true;
  const int before = view.GetDrawCount();
  EXPECT_FALSE(view.Draw(false, true));
  EXPECT_FALSE(view.WasDrawn());
  EXPECT_EQ(before, view.GetDrawCount());
  EXPECT_EQ(0, Count("swap view"));
  // A drawing that may not be interrupted carries on.
  EXPECT_TRUE(view.Draw(false, false));
  EXPECT_EQ(1, Count("swap view"));
}

TEST_F(KxViewDrawSequence, SuperimposedFrameSetsFollowTheCurrentFrame)
{
  KxRefPtr<KxDrawTestFrameSet> shortSet(new KxDrawTestFrameSet(8, &log, 1));
  KxRefPtr<KxDrawTestFrameSet> blocked(new KxDrawTestFrameSet(9, &log, 3));
  blocked->SetDrawingBlocked(true);
  view.AddSuperimposedFrameSet(shortSet.get());
  view.AddSuperimposedFrameSet(blocked.get());
  ASSERT_TRUE(view.Draw(true, false));
  // The one-frame set shows its last frame, and the clamp carries on to the next set;
  // a blocked superimposed set is synchronised but not drawn; the current frame set
  // leaves the legends to the view when others are superimposed.
  const Log expected = {"current 7 1", "current 8 0", "current 9 0", "draw 7 1 nolegends",
                        "draw 8 0 nolegends"};
  EXPECT_EQ(expected, log);
}

TEST_F(KxViewDrawSequence, FirstVisibleOpaquePlotDecidesCovering)
{
  const KxRect full(-1, -1, 1, 1), half(-1, -1, 0, 0);
  const int fullPixels[4] = {0, 0, 400, 300};
  const struct {
    const char* name;
    // Per plot: visible, alpha, relative (else the full pixel rectangle), rectangle.
    struct {
      bool visible;
      int alpha;
      bool relative;
      KxRect rect;
    } plots[2];
    int numPlots;
    bool covered;
  } cases[] = {
      {"full opaque", {{true, 255, true, full}, {}}, 1, true},
      {"full in pixels", {{true, 255, false, full}, {}}, 1, true},
      {"smaller first, full later", {{true, 255, true, half}, {true, 255, true, full}}, 2, false},
      {"hidden full first", {{false, 255, true, full}, {true, 255, true, half}}, 2, false},
      {"translucent full first", {{true, 128, true, full}, {true, 255, true, full}}, 2, true},
      {"only translucent", {{true, 254, true, full}, {}}, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.RemovePlots(0);
    for (int i = 0; i < c.numPlots; i++) {
      KxRefPtr<KxDrawTestPlot> plot(new KxDrawTestPlot(i + 1, &log));
      plot->SetVisible(c.plots[i].visible);
      plot->SetBackgroundAlpha(c.plots[i].alpha);
      if (c.plots[i].relative)
        plot->SetRelativePlacement(c.plots[i].rect);
      else
        plot->SetPixelPlacement(fullPixels);
      view.AddPlot(plot.get());
    }
    log.clear();
    ASSERT_TRUE(view.Draw(true, true));
    EXPECT_EQ(c.covered ? 1 : 0, Count("covered 7 1"));
    EXPECT_EQ(c.covered ? 0 : 1, Count("draw 7 1 strict"));
    int visiblePlots = 0;
    for (int i = 0; i < c.numPlots; i++) visiblePlots += c.plots[i].visible ? 1 : 0;
    EXPECT_EQ(visiblePlots, int(std::count_if(log.begin(), log.end(), [](const std::string& e) {
                return e.compare(0, 5, "plot ") == 0;
              })));
  }
}

// A view whose owned objects could not all be made (draw context, lighting, light
// configuration, navigation handler, navigation cube, text manager) still draws, or
// refuses without a draw context.
TEST(KxViewDrawMissingObjects, DrawsWithWhatItHas)
{
  for (int n = 1;; n++) {
    SCOPED_TRACE(n);
    Log log;
    KxSetAllocationFailure(n);
    KxView view(4);
    // Done once the countdown outlasted the constructor.
    if (KxSetAllocationFailure(0) > 0) break;
    if (view.GetDrawContext() && view.GetLighting() && view.GetLightConfig() &&
        view.GetNavigationHandler() && view.GetNavigationCube() && view.GetViewTextManager())
      continue;  // a failure inside a member that the view does not check for null
    viewtest::LoggingContext* context = new viewtest::LoggingContext(&log, "v");
    ASSERT_TRUE(context->Create(64, 48, 24, 24));
    if (view.SetRenderContext(context) == context) delete context;
    view.SetViewport(0, 0, 64, 48);
    KxRefPtr<KxDrawTestFrameSet> frameSet(new KxDrawTestFrameSet(7, &log, 1));
    view.AddFrameSet(frameSet.get());
    view.GetViewSettings().GetViewLogo().SetPosition(0);
    const bool canDraw = view.GetDrawContext() != nullptr;
    EXPECT_EQ(canDraw, view.Draw(false, true));
    EXPECT_EQ(canDraw ? 1 : 0, int(std::count(log.begin(), log.end(), "draw 7 0 strict")));
  }
}

// During a running animation a frame is drawn once into its flip-book texture and then
// shown from it until the view's or the frame set's stamp moves on.
TEST(KxViewDrawFlipbook, CachedFramesAreShownFromTheirTexture)
{
  Log log;
  KxView view(3);
  view.SetUseFlipbook(true);
  viewtest::LoggingContext* context = new viewtest::LoggingContext(&log, "flip");
  ASSERT_TRUE(context->Create(400, 300, 24, 24));
  view.SetRenderContext(context);
  if (!KxFlipbookAnimation::CanUse(context)) GTEST_SKIP() << "no frame-buffer objects";
  view.SetViewport(0, 0, 400, 300);
  KxRefPtr<KxDrawTestFrameSet> frameSet(new KxDrawTestFrameSet(7, &log, 3));
  view.AddFrameSet(frameSet.get());
  ASSERT_TRUE(view.CreateDefaultAnimation());
  view.GetAnimationControl()->SetRunning(true);
  const auto frameDraws = [&]() {
    return int(std::count(log.begin(), log.end(), "draw 7 0 strict"));
  };

  // The first drawing is never cached; the second renders into the texture.
  ASSERT_TRUE(view.Draw(false, true));
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_EQ(2, frameDraws());
  ASSERT_TRUE(
      view.GetDrawContext()->GetFlipbookAnimation()->IsFrameValid(0, int(view.GetChangeStamp())));
  // Unchanged: shown from the texture, still counted and swapped.
  const int count = view.GetDrawCount();
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_EQ(2, frameDraws());
  EXPECT_EQ(count + 1, view.GetDrawCount());
  EXPECT_EQ(3, int(std::count(log.begin(), log.end(), "swap flip")));
  std::vector<uint8_t> px(400 * 300 * 4);
  glReadPixels(0, 0, 400, 300, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  const uint8_t* centre = &px[(150 * 400 + 200) * 4];
  EXPECT_EQ(0, centre[0]);
  EXPECT_EQ(255, centre[2]);
  // A change of the view renews its stamp: the frame is drawn again.
  view.Touch();
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_EQ(3, frameDraws());
  // So does a change of the frame set.
  frameSet->Touch();
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_EQ(4, frameDraws());
  // Navigating bypasses the flip-book.
  view.GetNavigationHandler()->SetNavigating(true);
  ASSERT_TRUE(view.Draw(false, true));
  EXPECT_EQ(5, frameDraws());
}

// ---------------------------------------------------------------------------------------
// The headless picture

class KxViewDrawPicture : public KxViewDrawSequence {
 protected:
  std::vector<uint8_t> Pixels()
  {
    std::vector<uint8_t> rgba(400 * 300 * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 400, 300, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }
  static int Distance(const std::vector<uint8_t>& px, int x, int y, int r, int g, int b)
  {
    const uint8_t* p = &px[(size_t(y) * 400 + size_t(x)) * 4];
    return std::max({std::abs(p[0] - r), std::abs(p[1] - g), std::abs(p[2] - b)});
  }
};

TEST_F(KxViewDrawPicture, EmptyViewThenSceneWithDecorations)
{
  // A view without frame sets shows the empty-view colour only.
  KxView empty(2);
  viewtest::LoggingContext* emptyContext = new viewtest::LoggingContext(&log, "empty");
  ASSERT_TRUE(emptyContext->Create(400, 300, 24, 24));
  empty.SetRenderContext(emptyContext);
  empty.SetViewport(0, 0, 400, 300);
  ASSERT_TRUE(empty.Draw(true, false));
  std::vector<uint8_t> px = Pixels();
  EXPECT_EQ(0, Distance(px, 0, 0, 128, 128, 128));
  EXPECT_EQ(0, Distance(px, 200, 150, 128, 128, 128));
  EXPECT_EQ(0, Distance(px, 399, 299, 128, 128, 128));

  // With an embedded plot the view is not empty: background and plot are drawn.
  KxRefPtr<KxDrawTestPlot> plot(new KxDrawTestPlot(5, &log));
  plot->SetRelativePlacement(KxRect(-1, -1, 0, 0));
  empty.AddPlot(plot.get());
  log.clear();
  ASSERT_TRUE(empty.Draw(true, false));
  px = Pixels();
  EXPECT_EQ(0, Distance(px, 200, 150, 0, 0, 0));
  EXPECT_EQ(Log({"plot 5"}), log);

  // The scene: a top-bottom gradient, the test frame set's blue square, a half-alpha
  // logo top right and the fixed axis cross bottom left.
  KxViewSettings& s = view.GetViewSettings();
  s.GetBackground().SetType(KxBackground::kTopBottom, true);
  KxRGBImage* logo = new KxRGBImage();
  KxRefCountClass::AddRef(logo);
  ASSERT_TRUE(logo->Alloc(60, 30, true));
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 60; x++) logo->SetPixel(x, y, 255, 255, 255);
  s.GetViewLogo().SetImage(logo);
  s.GetViewLogo().SetAlpha(0.5f);
  s.GetAxisCross().SetFixedDraw3D(false);
  ASSERT_TRUE(context->MakeCurrent());
  ASSERT_TRUE(view.Draw(true, false));
  px = Pixels();
  EXPECT_TRUE(pxtest::WritePNG("KxViewDrawPicture.png", px, 400, 300));

  // Gradient: black at the bottom edge, (50, 70, 150) at the top edge.
  EXPECT_LE(Distance(px, 200, 0, 0, 0, 0), 2);
  EXPECT_LE(Distance(px, 200, 299, 50, 70, 150), 2);
  // The frame's square in the centre.
  EXPECT_EQ(0, Distance(px, 200, 150, 0, 0, 255));
  // The logo (335..395 x 265..295): half white over the gradient's top.
  EXPECT_LE(Distance(px, 365, 280, 151, 160, 198), 3);
  EXPECT_LE(Distance(px, 330, 280, 47, 65, 140), 3);
  // The fixed cross at (45, 45): the X and Y triangles in their colours.
  EXPECT_LE(Distance(px, 53, 47, 255, 75, 75), 2);
  EXPECT_LE(Distance(px, 47, 53, 75, 255, 75), 2);

  // A cross that does not fit draws nothing there; the gradient shows.
  const int big[2] = {500, 90};
  s.GetAxisCross().SetFixedSize(big);
  ASSERT_TRUE(view.Draw(true, false));
  px = Pixels();
  EXPECT_LE(Distance(px, 53, 47, 8, 11, 24), 3);
  s.GetViewLogo().SetImage(nullptr);
  KxRefCountClass::Release(logo);
}

}  // namespace
