// The overlays a view draws itself: one legend column across the current and the
// superimposed frame sets, the view information (title, state information, frame
// counter), the debug lines and the border; and the view's draw calling them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxNavigationCube.h"
#include "OverlayTestSupport.h"
#include "pyxantapi/FeedbackTestSupport.h"
#include "platform/Clock.h"

namespace {

using overlaytest::TextLog;

// A frame set whose visible legends are all legends of its handler, and whose legend
// drawing records "<frame set> <index>/<count>".
class KxOverlayLegendFrameSet : public KxFrameSet {
 public:
  // Gives the set one frame with ID 0, so that index (0, 0) is a valid current frame, and as many
  // legends as the test asks for; zero makes a set that contributes nothing to the column.
  KxOverlayLegendFrameSet(int id, int legends, std::vector<std::string>* log)
      : KxFrameSet(id), m_log(log)
  {
    AddFrame(new KxFrame(0));
    for (int i = 0; i < legends; i++) GetColorLegendHandler()->Add(new KxColorLegend);
  }
  // Replaces the visibility choice of the base class: whatever the handler holds is reported, so
  // the number passed to the constructor is exactly the number the view has to stack.
  void GetVisibleColorLegends(KxColorLegendArray* legends) override
  {
    for (int i = 0; i < GetColorLegendHandler()->GetNumLegends(); i++)
      legends->Add(GetColorLegendHandler()->GetLegend(i));
  }
  bool DrawColorLegend(KxDrawContext*, KxColorLegend*, int index, int count, const unsigned char*,
                       KxScalarSettings*, KxView*) override
  {
    // The index and count come from the view and refer to the whole column, not to this frame set,
    // which is why a set with a single legend can record "2 2/3".
    m_log->push_back(std::to_string(GetID()) + " " + std::to_string(index) + "/" +
                     std::to_string(count));
    return true;
  }

 private:
  // Not owned; the log has to outlive the frame set.
  std::vector<std::string>* m_log;
};

// Gives each test a view with a real 400 x 300 render context, made current because the drawing
// calls under test go to OpenGL directly.
class KxViewLegendColumn : public ::testing::Test {
 protected:
  void SetUp() override
  {
    context = new KxRenderContextWin;
    ASSERT_TRUE(context->Create(400, 300, 24, 24));
    view.SetRenderContext(context);
    view.SetViewport(0, 0, 400, 300);
    ASSERT_TRUE(view.GetDrawContext()->MakeCurrent());
  }
  void TearDown() override
  {
    // The test body's own references are gone by now, so the frame sets are released here, while
    // the view and its context still exist.
    view.RemoveAllSuperimposedFrameSets();
    view.RemoveFrameSets(0);
  }

  // Declared before the view, so it is destroyed after it and the frame sets can keep their
  // pointer to it.
  std::vector<std::string> log;
  KxView view{1};
  KxRenderContextWin* context = nullptr;  // owned by the view
};

TEST_F(KxViewLegendColumn, LegendsOfAllFrameSetsStackInOneColumn)
{
  KxRefPtr<KxOverlayLegendFrameSet> current(new KxOverlayLegendFrameSet(1, 2, &log));
  KxRefPtr<KxOverlayLegendFrameSet> other(new KxOverlayLegendFrameSet(2, 1, &log));
  KxRefPtr<KxOverlayLegendFrameSet> empty(new KxOverlayLegendFrameSet(3, 0, &log));
  view.AddFrameSet(current.get());
  // The empty set sits between the two others to show that it takes no place: the legend of set 2
  // still follows at index 2 of 3.
  ASSERT_TRUE(view.AddSuperimposedFrameSet(empty.get()));
  ASSERT_TRUE(view.AddSuperimposedFrameSet(other.get()));
  view.SetCurrentFrameIndex(0, 0);
  KxDrawContext* dc = view.GetDrawContext();
  EXPECT_TRUE(view.DrawLegends(dc));
  EXPECT_EQ(std::vector<std::string>({"1 0/3", "1 1/3", "2 2/3"}), log);
  // Drawing the legends must leave the projection stack as it found it, or later overlays would be
  // drawn with the wrong projection.
  EXPECT_EQ(0, dc->GetProjectionPushDepth());

  // Legends off: none of any frame set.
  log.clear();
  view.GetViewSettings().SetShowLegend(false);
  EXPECT_TRUE(view.DrawLegends(dc));
  EXPECT_TRUE(log.empty());
  // No current frame set: none either.
  view.GetViewSettings().SetShowLegend(true);
  // The superimposed sets are still attached here; their legends are not drawn on their own
  // without a current frame set.
  view.SetCurrentFrameIndex(-1, -1);
  EXPECT_TRUE(view.DrawLegends(dc));
  EXPECT_TRUE(log.empty());
}

// Reads the border back through OpenGL feedback, which yields window coordinates of the vertices
// instead of pixels, so the line positions can be compared directly.
TEST_F(KxViewLegendColumn, BorderLinesAreCentredHalfTheirWidthInside)
{
  KxDrawContext* dc = view.GetDrawContext();
  dc->SetViewport(0, 0, 400, 300, 1);
  // Half the width is taken as an integer: 2 / 2 and 3 / 2 both give 1, so both widths expect the
  // same coordinates, for example 400 - 1 = 399 for the right line.
  for (int width : {2, 3}) {
    SCOPED_TRACE(width);
    view.SetBorderWidth(width);
    const pxtest::FeedbackRecord record = pxtest::RecordFeedback([&] { view.DrawBorder(dc); });
    const std::vector<pxtest::FeedbackVertex> v = record.Vertices(pxtest::FeedbackPrimitive::LINE);
    ASSERT_EQ(8u, v.size());
    // Vertex pairs in drawing order: bottom, right, top, left. Each line runs the full length of
    // its side.
    const float expected[8][2] = {{0, 1},   {400, 1},   {399, 0}, {399, 300},
                                  {0, 299}, {400, 299}, {1, 0},   {1, 300}};
    for (int i = 0; i < 8; i++) {
      EXPECT_NEAR(expected[i][0], v[i].x, 0.01f) << i;
      EXPECT_NEAR(expected[i][1], v[i].y, 0.01f) << i;
    }
    EXPECT_FLOAT_EQ(1.0f, v[0].rgba[1]);  // the default border colour is green
  }
}

// Switches off the overlays that would shift the text or add to it, and puts known values into the
// state information of frame 0. Tests change that record through the info pointer, and the next
// draw shows the change.
class KxViewInfoOverlay : public overlaytest::GeneratedView {
 protected:
  void SetUp() override
  {
    overlaytest::GeneratedView::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below could use a view that was never set up.
    if (HasFatalFailure()) return;
    view->GetViewSettings().GetInfoBox().SetShow(false);
    view->GetNavigationCube()->SetEnabled(false);
    view->GetViewSettings().GetAxisCross().SetShowFixed(false);
    info = frameSet->GetFrame(0)->GetDataState()->GetStateInfo();
    ASSERT_NE(nullptr, info);
    info->m_sName = KxString("Step one");
    info->m_fReferenceValue = 0.5f;
    info->m_refType = 0;
    // Distance between two text lines: the height of the font used for the view information plus 2
    // pixels.
    line = float(dc->GetBitmapFont(2)->GetTextHeight(KxString("A")) + 2);
  }

  KxDataStateInfo* info = nullptr;
  float line = 0;
};

TEST_F(KxViewInfoOverlay, StateInformationShowsNameAndReferenceValue)
{
  TextLog log;
  view->DrawViewInfo(dc);
  const TextLog::Entry* name = log.Find("Step one");
  ASSERT_NE(nullptr, name);
  EXPECT_FLOAT_EQ(15.0f, name->x);
  EXPECT_FLOAT_EQ(10.0f, name->y);
  const TextLog::Entry* value = log.Find("Time: 0.5  ");
  ASSERT_NE(nullptr, value);
  // Window y grows upwards, so the value stands one line above the name.
  EXPECT_FLOAT_EQ(10.0f + line, value->y);

  // An undefined value, or a record of reference kind 3, shows no value line.
  for (int variant = 0; variant < 2; variant++) {
    // Each variant breaks just one condition: the first has an undefined value with kind 0, the
    // second a valid value with kind 3. Either is enough to drop the value line, while the name
    // stays.
    SCOPED_TRACE(variant);
    info->m_fReferenceValue = variant == 0 ? FLT_MAX : 0.5f;
    info->m_refType = variant == 0 ? 0 : 3;
    log.entries.clear();
    view->DrawViewInfo(dc);
    EXPECT_NE(nullptr, log.Find("Step one"));
    EXPECT_EQ(nullptr, log.FindPrefix("Time"));
    EXPECT_EQ(nullptr, log.FindPrefix("Load"));
  }

  // The fixed axis cross moves the text to its right; type 2 shows the value alone.
  info->m_refType = 2;
  view->GetViewSettings().SetStateInfoType(2);
  KxAxisCross& axes = view->GetViewSettings().GetAxisCross();
  axes.SetShowFixed(true);
  // The text starts at the usual margin of 15 plus the width of the cross: 15 + 100 = 115.
  const int size[2] = {100, 100};
  axes.SetFixedSize(size);
  log.entries.clear();
  view->DrawViewInfo(dc);
  EXPECT_EQ(nullptr, log.Find("Step one"));
  const TextLog::Entry* loadCase = log.Find("Load case: 0.5  ");
  ASSERT_NE(nullptr, loadCase);
  EXPECT_FLOAT_EQ(115.0f, loadCase->x);
  EXPECT_FLOAT_EQ(10.0f, loadCase->y);

  // A navigation cube in the lower left corner moves it past the cube.
  KxNavigationCube* cube = view->GetNavigationCube();
  // The axis cross is still shown, yet the expected x is 7 + 15 + 60 = 82 and not 115 or more: the
  // cube's offset and width replace the width of the cross instead of adding to it.
  cube->SetEnabled(true);
  cube->SetAnchor(2);
  cube->SetAnchorOffset(7, 7);
  cube->SetViewportSize(60, 60);
  log.entries.clear();
  view->DrawViewInfo(dc);
  loadCase = log.Find("Load case: 0.5  ");
  ASSERT_NE(nullptr, loadCase);
  EXPECT_FLOAT_EQ(7.0f + 15.0f + 60.0f, loadCase->x);
}

TEST_F(KxViewInfoOverlay, FrameCounterOnlyForSeveralFrames)
{
  ASSERT_TRUE(view->CreateDefaultAnimation());
  KxAnimationControl* animation = view->GetAnimationControl();
  const int n = animation->GetTotalNumFrames();
  ASSERT_GT(n, 1);
  // Zero-based, while the text shown counts from one, hence k + 1 below.
  const int k = animation->GetCurrentFrameNumber();
  ASSERT_GE(k, 0);
  TextLog log;
  view->DrawViewInfo(dc);
  const TextLog::Entry* label = log.Find("Frame: ");
  ASSERT_NE(nullptr, label);
  // The number ends where the total's digits end; the slash and total start there.
  KxBitmapFont* font = dc->GetBitmapFont(2);
  // Leaves room for one digit after the label, which fits a total of up to nine frames; a model
  // with more frames needs a wider expectation here.
  const float end = label->x + float(font->GetTextWidth(KxString("Frame: "))) +
                    float(font->GetTextWidth(KxString("0")));
  const TextLog::Entry* number = log.Find(std::to_string(k + 1));
  ASSERT_NE(nullptr, number);
  EXPECT_FLOAT_EQ(end, number->x);
  // Right-aligned, so x is the right edge of the number, and the slash can start at the same x
  // without overlapping it.
  EXPECT_EQ(int(KX_ALIGN_RIGHT), number->hAlign);
  const TextLog::Entry* total = log.Find("/" + std::to_string(n));
  ASSERT_NE(nullptr, total);
  EXPECT_FLOAT_EQ(end, total->x);
  EXPECT_FLOAT_EQ(label->y, total->y);

  animation->RemoveAllAnimationFrames();
  log.entries.clear();
  view->DrawViewInfo(dc);
  EXPECT_EQ(nullptr, log.Find("Frame: "));
}

TEST_F(KxViewInfoOverlay, NothingWithoutTitleStateInfoAndInfoBox)
{
  view->SetName(KxString("Named"));
  view->SetDescription(KxString("Described %s %n"));  // shown as it is, never a format
  view->GetViewSettings().SetShowDescription(true);
  ASSERT_TRUE(view->CreateDefaultAnimation());
  TextLog log;
  view->GetViewSettings().SetShowTitle(true);
  view->DrawViewInfo(dc);
  EXPECT_NE(nullptr, log.Find("Named"));
  EXPECT_NE(nullptr, log.Find("Described %s %n"));

  // The animation still has its frames, so the empty log also shows that the frame counter
  // disappears together with the title and the state information.
  view->GetViewSettings().SetShowTitle(false);
  view->GetViewSettings().SetShowStateInfo(false);
  log.entries.clear();
  view->DrawViewInfo(dc);
  EXPECT_TRUE(log.entries.empty());
}

// Calls the debug drawing directly, without a full draw, so the draw count is still 0. The lines
// are checked by index, which makes their order part of the expectation.
TEST_F(KxViewInfoOverlay, DebugLinesCountAndOrder)
{
  view->SetName(KxString("%n %s"));  // a title is printed, never used as a format
  TextLog log;
  view->DrawDebugInfo(dc, int(platform::TimeMs()));
  // Has to be fatal: the checks below index into the entries. The lines start 10 pixels below the
  // top of the 600 pixel window and step down by 10.
  ASSERT_EQ(22u, log.entries.size());
  EXPECT_EQ("Draw count: 0", log.entries[0].text);
  EXPECT_FLOAT_EQ(630.0f, log.entries[0].x);
  EXPECT_FLOAT_EQ(590.0f, log.entries[0].y);
  EXPECT_FLOAT_EQ(580.0f, log.entries[1].y);
  EXPECT_EQ("Curr. FS / F: 0 / 0", log.entries[1].text);
  EXPECT_EQ("Curr. FS ID: 1", log.entries[2].text);
  EXPECT_EQ("ViewTitle: %n %s", log.entries[4].text);
  EXPECT_EQ("AppName: PyxantAPI", log.entries[5].text);
  EXPECT_EQ("InstanceID: 1", log.entries[6].text);
  EXPECT_EQ("Active View ID: " + std::to_string(manager->GetCurrentViewID()), log.entries[8].text);
  EXPECT_EQ("VP size: x:800, y:600", log.entries[17].text);
  const std::string format = log.entries[19].text;
  const std::string expected = "PixForm: " + std::to_string(context->GetPixelFormatNumber());
  // Only the beginning is compared, because the rest of the line, such as the hardware flag,
  // depends on the pixel format the machine provides.
  EXPECT_EQ(expected, format.substr(0, expected.size()));
  EXPECT_TRUE(format.find("(HW: NO)") != std::string::npos ||
              format.find("(HW: YES)") != std::string::npos)
      << format;
  EXPECT_EQ(0u, log.entries[21].text.find("DBits: "));

  // A defined particle-trace time adds its line and the current frame's interval.
  KxFrameRef ref;
  ref.frameSetIndex = 0;
  ref.frameIndex = 0;
  ref.particleTraceTime = 1.5f;
  // The defined time appends two lines after the usual 22, at indices 22 and 23, leaving the
  // earlier indices unchanged.
  view->SetCurrentFrame(ref);
  log.entries.clear();
  view->DrawDebugInfo(dc, int(platform::TimeMs()));
  ASSERT_EQ(24u, log.entries.size());
  EXPECT_EQ("PT Time: 1.5", log.entries[22].text);
  EXPECT_EQ(0u, log.entries[23].text.find("F PT int: "));
  // Without the frame only the time.
  ref.frameIndex = 99;
  view->SetCurrentFrame(ref);
  log.entries.clear();
  view->DrawDebugInfo(dc, int(platform::TimeMs()));
  EXPECT_EQ(23u, log.entries.size());
  EXPECT_EQ("Curr. FS ID: -1", log.entries[2].text);
}

TEST_F(KxViewInfoOverlay, DrawShowsTheOverlays)
{
  // The fixture switched the info box off; here it has to come back through the complete draw.
  view->GetViewSettings().GetInfoBox().SetShow(true);
  view->SetShowDebugInfo(true);
  view->SetShowBorder(true);
  TextLog log;
  ASSERT_TRUE(view->Draw(true, false));
  EXPECT_NE(nullptr, log.Find("PyxantAPI"));      // the info box, updated for this draw
  EXPECT_NE(nullptr, log.Find("Step one"));       // the state information
  EXPECT_NE(nullptr, log.Find("Draw count: 1"));  // the debug lines after the count
  // A covering plot hides the view information.
  KxRefPtr<KxPlot> plot(new KxPlot(3));
  // The placement spans the whole viewport and alpha 255 makes the background opaque, so nothing
  // behind the plot could be seen. The debug lines are still drawn, now with a count of 2.
  plot->SetRelativePlacement(KxRect(-1, -1, 1, 1));
  plot->SetBackgroundAlpha(255);
  ASSERT_GE(view->AddPlot(plot.get()), 0);
  log.entries.clear();
  ASSERT_TRUE(view->Draw(true, false));
  EXPECT_EQ(nullptr, log.Find("Step one"));
  EXPECT_NE(nullptr, log.Find("Draw count: 2"));
}

}  // namespace
