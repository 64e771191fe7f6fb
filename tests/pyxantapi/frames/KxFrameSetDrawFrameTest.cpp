// A frame set drawing one frame in a view: the hooks around the frame and the strict
// stops, the highlight-present flag, the part-buffer cache over repaints, the legends
// chosen for the legend column, and the display lists it keeps per draw context.
#include <gtest/gtest.h>

#include <string>

#include "FrameDrawTestSupport.h"
#include "KxAnimationFrame.h"
#include "KxColorLegend.h"
#include "KxColorLegendHandler.h"
#include "KxDisplayListArray.h"
#include "KxFrameGenerator.h"
#include "KxRenderContext.h"
#include "KxVBO.h"

namespace {

// Logs its hooks and legend calls into the scene's log; the hooks answer as told.
class KxfsdfFrameSet : public KxFrameSet {
 public:
  explicit KxfsdfFrameSet(fdtest::Log* log) : m_log(log) {}
  bool PreDrawFrame(KxDrawContext*, KxView*, int index, bool) override
  {
    // Logged before the answer is given, so a refused drawing still leaves its "pre" entry.
    m_log->push_back("pre" + std::to_string(index));
    return preResult;
  }
  bool PostDrawFrame(KxDrawContext*, KxView*, int, bool) override
  {
    m_log->push_back("post");
    return true;
  }
  void GetVisibleColorLegends(KxColorLegendArray* legends) override
  {
    m_log->push_back("collect");
    // The real choice is still made by the base class; only the call itself is logged.
    KxFrameSet::GetVisibleColorLegends(legends);
  }
  bool DrawColorLegend(KxDrawContext*, KxColorLegend* legend, int index, int count,
                       const unsigned char*, KxScalarSettings*, KxView*) override
  {
    // An entry reads type:index/count. "legend2:0/1" is a type 2 legend at place 0 of a column of
    // one, and index -1 is a legend outside the column.
    m_log->push_back("legend" + std::to_string(legend->GetLegendType()) + ":" +
                     std::to_string(index) + "/" + std::to_string(count));
    return true;
  }
  bool preResult = true;

 protected:
  // Protected, so the object can't sit on the stack or be deleted directly. The fixture holds it
  // through a KxRefPtr.
  ~KxfsdfFrameSet() override = default;

 private:
  fdtest::Log* m_log;
};

class KxFrameSetDrawFrameFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_scene.Attach());
    m_fs = KxRefPtr<KxfsdfFrameSet>(new KxfsdfFrameSet(&m_scene.log));
    m_fs->SetID(3);
    // Two frames with one part each, named P0 and P1, so the log tells which frame was drawn.
    for (int f = 0; f < 2; f++) {
      KxFrame* frame = new KxFrame();
      ASSERT_GE(m_fs->AddFrame(frame), 0);
      ASSERT_TRUE(frame->SetNumParts(1));
      fdtest::LogPart* part = new fdtest::LogPart(&m_scene.log, "P" + std::to_string(f));
      fdtest::SetSquares(*part, -1, -1, 1, 1, {-5.0f});
      frame->SetPart(0, part);
    }
    // One record serves part 0 of both frames. What is set on it therefore acts on whichever frame
    // is drawn, unlike a setting on the part itself.
    ASSERT_TRUE(m_fs->SetNumPartAttributes(1));
  }

  bool DrawFrame(int index, bool skipLegends, bool strict)
  {
    // Each expected string covers a single call, so the entries of the call before must go first.
    m_scene.log.clear();
    const KxAnimationFrame animationFrame(0, index);
    return m_fs->DrawFrame(&m_scene.DC(), m_scene.links.View(), &animationFrame, skipLegends,
                           strict);
  }

  // A drawable legend of a kind and result in the frame set's handler.
  KxColorLegend* AddLegend(int kind, const KxResultID& result, int displayMode = 0,
                           bool autoPlacement = true)
  {
    KxColorLegend* legend = new KxColorLegend;
    legend->SetLegendType(kind);
    legend->SetResultID(result);
    // Without level colours a legend is left out whatever its display mode, so every legend made
    // here gets four.
    EXPECT_TRUE(legend->SetNumLevelColors(4));
    legend->SetDisplayMode(displayMode);
    legend->SetAutoPlacement(autoPlacement);
    EXPECT_GE(m_fs->GetColorLegendHandler()->Add(legend), 0);
    return legend;
  }

  // Names the chosen legends in order, joined by spaces: "part" for type 2, "items" for type 1,
  // otherwise "r" and the first number of the result ID, so result (5, 0) gives "r5". No legend
  // gives an empty string. The qualified call goes past the logging override, so nothing is added
  // to the log.
  std::string Visible()
  {
    KxColorLegendArray legends;
    m_fs->KxFrameSet::GetVisibleColorLegends(&legends);
    std::string s;
    for (int i = 0; i < legends.GetSize(); i++) {
      const KxColorLegend* legend = legends.GetAt(i);
      const int kind = legend->GetLegendType();
      s += (s.empty() ? "" : " ") + (kind == 2 ? std::string("part")
                                     : kind == 1
                                         ? std::string("items")
                                         : "r" + std::to_string(legend->GetResultID().first));
    }
    return s;
  }

  // Must stay declared before m_fs. Members are destroyed in reverse order, so the fixture lets go
  // of the frame set, which logs through a plain pointer into this scene, while the log still
  // exists.
  fdtest::Scene m_scene;
  KxRefPtr<KxfsdfFrameSet> m_fs;
};

}  // namespace

TEST_F(KxFrameSetDrawFrameFixture, HooksFrameAndStrictStops)
{
  m_scene.links.values.showLegend = false;
  EXPECT_TRUE(DrawFrame(1, true, true));
  EXPECT_EQ("pre1 P1 post", m_scene.Joined());
  // A negative index: hooks only.
  EXPECT_TRUE(DrawFrame(-1, true, true));
  EXPECT_EQ("pre-1 post", m_scene.Joined());

  // A refusing pre-draw hook ends a strict drawing at once, with neither frame nor post-draw hook.
  // Without strict its answer is passed over and the call still succeeds.
  m_fs->preResult = false;
  EXPECT_FALSE(DrawFrame(0, true, true));
  EXPECT_EQ("pre0", m_scene.Joined());
  EXPECT_TRUE(DrawFrame(0, true, false));
  EXPECT_EQ("pre0 P0 post", m_scene.Joined());
  m_fs->preResult = true;

  // An aborted frame stops a strict drawing before the post-draw hook.
  m_scene.links.abortAt = 1;
  // Here the part has already logged itself when the drawing stops, so P0 is present and only the
  // post-draw entry is missing.
  EXPECT_FALSE(DrawFrame(0, true, true));
  EXPECT_EQ("pre0 P0", m_scene.Joined());
  m_scene.links.abortAt = 0;

  // Legends are collected only when asked for and switched on in the view.
  EXPECT_TRUE(DrawFrame(0, true, true));
  EXPECT_EQ("pre0 P0 post", m_scene.Joined());
  // The caller asks for legends now, but the view still has them switched off, so there is no
  // "collect" entry.
  EXPECT_TRUE(DrawFrame(0, false, true));
  EXPECT_EQ("pre0 P0 post", m_scene.Joined());
  m_scene.links.values.showLegend = true;
  AddLegend(2, KxResultID());
  // Display mode 1 forces the item legend into the choice. With automatic placement off it gets
  // index -1 and isn't counted, which is why the column total stays 1 with two legends drawn.
  AddLegend(1, KxResultID(), 1, false);
  EXPECT_TRUE(DrawFrame(0, false, true));
  // The part legend in the column; the item legend placed by hand at its own place.
  EXPECT_EQ("pre0 P0 post collect legend2:0/1 legend1:-1/1", m_scene.Joined());
}

TEST_F(KxFrameSetDrawFrameFixture, HighlightPresentFlag)
{
  KxDrawContext& dc = m_scene.DC();
  // Set beforehand to show that a drawing clears a flag left over from an earlier one.
  dc.SetHighlightPresent(true);
  EXPECT_TRUE(DrawFrame(0, true, false));
  EXPECT_FALSE(dc.GetHighlightPresent());
  m_fs->GetFrame(0)->GetPart(0)->SetHighlighted(true);
  EXPECT_TRUE(DrawFrame(1, true, false));
  EXPECT_FALSE(dc.GetHighlightPresent());  // frame 1's part is not highlighted
  EXPECT_TRUE(DrawFrame(0, true, false));
  EXPECT_TRUE(dc.GetHighlightPresent());
  m_fs->GetFrame(0)->GetPart(0)->SetHighlighted(false);
  // The part's own highlight was just taken away, so only property 16024 of the shared record can
  // raise the flag. Frame 1 is drawn although its part was never highlighted itself.
  m_fs->GetPartAttributes(0)->SetBool(16024, true);
  EXPECT_TRUE(DrawFrame(1, true, false));
  EXPECT_TRUE(dc.GetHighlightPresent());
}

TEST_F(KxFrameSetDrawFrameFixture, PartBufferCacheLivesOverUnchangedRepaints)
{
  KxDrawContext& dc = m_scene.DC();
  // Made for the frame set's ID, which SetUp chose as 3, and given one slot for the single part of
  // each frame.
  KxFrameSetCtxObj* cache = new KxFrameSetCtxObj(m_fs->GetID());
  ASSERT_TRUE(dc.AddFrameSetCtxObj(cache));
  ASSERT_TRUE(cache->SetNumParts(dc.GetRenderContext(), 1));
  m_scene.links.values.useCachedBuffers = true;

  ASSERT_TRUE(DrawFrame(1, true, false));
  EXPECT_TRUE(cache->IsInUse());
  EXPECT_EQ(1, cache->GetFrameIndex());
  EXPECT_EQ(m_fs->GetDrawGeneration(), cache->GetContentStamp());
  // Marked as built by hand. A later drawing either leaves this state alone, so the cache was
  // kept, or puts it back to KX_VBO_STATE_BUILD, so the buffer has to be filled again.
  cache->GetPart(0)->SetState(KX_VBO_STATE_BUILT);

  ASSERT_TRUE(DrawFrame(1, true, false));
  EXPECT_EQ(KX_VBO_STATE_BUILT, cache->GetPart(0)->GetState()) << "same frame and generation";
  ASSERT_TRUE(DrawFrame(0, true, false));
  EXPECT_EQ(KX_VBO_STATE_BUILD, cache->GetPart(0)->GetState()) << "another frame";
  cache->GetPart(0)->SetState(KX_VBO_STATE_BUILT);
  // The frame index stays 0 this time, so the new generation alone must make the cached buffer
  // stale.
  m_fs->IncrementDrawGeneration();
  ASSERT_TRUE(DrawFrame(0, true, false));
  EXPECT_EQ(KX_VBO_STATE_BUILD, cache->GetPart(0)->GetState()) << "new draw generation";

  // A running animation over several frames drops the cache.
  cache->GetPart(0)->SetState(KX_VBO_STATE_BUILT);
  // The fixture has two frames, so this counts as an animation over several frames. Frame and
  // generation are the same as in the drawing before.
  m_scene.links.values.animationRunning = true;
  ASSERT_TRUE(DrawFrame(0, true, false));
  EXPECT_FALSE(cache->IsInUse());
  EXPECT_EQ(-1, cache->GetFrameIndex());
  EXPECT_EQ(-1, cache->GetContentStamp());
  EXPECT_EQ(KX_VBO_STATE_BUILD, cache->GetPart(0)->GetState());
  m_scene.links.values.animationRunning = false;

  // So do buffers switched off in the view.
  ASSERT_TRUE(DrawFrame(0, true, false));
  // The cache must be in use again before the next switch, or the -1 below could be left over from
  // the animation.
  EXPECT_EQ(0, cache->GetFrameIndex());
  m_scene.links.values.useCachedBuffers = false;
  ASSERT_TRUE(DrawFrame(0, true, false));
  EXPECT_EQ(-1, cache->GetFrameIndex());
}

TEST_F(KxFrameSetDrawFrameFixture, LegendChoice)
{
  const KxResultID fringe(5, 0), contour(6, 0);
  m_fs->GetFrameGenerator()->SetFringeResultID(fringe);
  m_fs->GetFrameGenerator()->SetContourResultID(contour);
  KxColorLegend* partLegend = AddLegend(2, KxResultID());
  AddLegend(1, KxResultID());
  KxColorLegend* fringeLegend = AddLegend(0, fringe);
  AddLegend(0, contour);
  KxFrameSetPartAttributes& record = *m_fs->GetPartAttributes(0);

  // The first three settings go to the part record and the two modes to the part and fringe
  // legends. Mode 0 leaves the choice to the record, 1 forces the legend in and 2 keeps it out.
  struct Case {
    const char* what;
    bool fringes;
    int fringesType;
    bool contourLines;
    int partMode, fringeMode;
    const char* expected;
  };
  // With all modes at 0, fringes off gives the part legend, fringe type 0 the legend of the fringe
  // result and type 2 the item legend. Contour lines add r6 beside the part legend. An excluded
  // legend isn't replaced by another, so those cases expect an empty string.
  const Case cases[] = {
      {"no fringes", false, 0, false, 0, 0, "part"},
      {"result fringes", true, 0, false, 0, 0, "r5"},
      {"part legend forced", true, 0, false, 1, 0, "part r5"},
      {"part legend excluded", false, 0, false, 2, 0, ""},
      {"fringe legend excluded", true, 0, false, 0, 2, ""},
      {"fringe legend forced", false, 0, false, 2, 1, "r5"},
      {"item colours", true, 2, false, 0, 0, "items"},
      {"contour lines without fringes", false, 0, true, 0, 0, "part r6"},
  };
  // All five settings are written for every case, so no case depends on the one before it.
  for (const Case& c : cases) {
    record.SetBool(16038, c.fringes);
    record.SetInt(16039, c.fringesType);
    record.SetBool(16042, c.contourLines);
    partLegend->SetDisplayMode(c.partMode);
    fringeLegend->SetDisplayMode(c.fringeMode);
    EXPECT_EQ(c.expected, Visible()) << c.what;
  }
  // A legend without level colours is never shown.
  fringeLegend->SetDisplayMode(1);
  ASSERT_TRUE(fringeLegend->SetNumLevelColors(0) || fringeLegend->GetNumLevelColors() == 0);
  EXPECT_EQ(std::string::npos, Visible().find("r5"));
}

TEST_F(KxFrameSetDrawFrameFixture, DisplayListsPerDrawContext)
{
  KxDrawContext& dc = m_scene.DC();
  // No block may exist yet, so the one found after the update was made by that update.
  ASSERT_EQ(nullptr, dc.FindFrameSetDisplayLists(m_fs->GetID()));
  ASSERT_TRUE(m_fs->UpdateDisplayLists(&dc, false));
  KxFrameSetDisplayLists* lists = dc.FindFrameSetDisplayLists(m_fs->GetID());
  ASSERT_NE(nullptr, lists);
  EXPECT_EQ(lists, dc.GetCurrentFrameSetDisplayLists());
  EXPECT_EQ(1, lists->GetMaterialLists().GetNumLists());
  // A second update finds the same block.
  ASSERT_TRUE(m_fs->SetNumPartAttributes(2));
  ASSERT_TRUE(m_fs->UpdateDisplayLists(&dc, false));
  EXPECT_EQ(1, dc.GetNumFrameSetDisplayLists());
  // Read through the pointer fetched before the second update: the block was resized in place,
  // from one material list to two, one for each part record.
  EXPECT_EQ(2, lists->GetMaterialLists().GetNumLists());
  EXPECT_FALSE(m_fs->UpdateDisplayLists(nullptr, false));
}
