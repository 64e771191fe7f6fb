#include "KxAnimationControl.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxAPIPropertyIDs.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxOGLExtensions.h"
#include "KxPropertyGroupAPI.h"
#include "KxRange.h"
#include "ViewTestSupport.h"
#include "platform/Clock.h"

namespace {

// The stepped clock the control reads.
uint32_t g_kxact_now = 0;
uint32_t kxact_Now()
{
  return g_kxact_now;
}

// A frame whose particle traces span a fixed time range (min above max: none).
class KxactTimedFrame : public KxFrame {
 public:
  KxactTimedFrame(int id, float from, float to) : KxFrame(id), m_range(from, to) {}
  bool GetParticleTraceTimeRange(KxFloatRange* range) const override
  {
    *range = m_range;
    return range->IsValid();
  }

 private:
  KxFloatRange m_range;
};

// A frame set of frames with particle traces from 0 to 2 (steps 0, 1, 2 with 3 steps).
KxFrameSet* kxact_TimedFrameSet(int id, int frames)
{
  KxFrameSet* set = new KxFrameSet(id);
  for (int i = 0; i < frames; i++) set->AddFrame(new KxactTimedFrame(id * 100 + i, 0.0f, 2.0f));
  return set;
}

void kxact_AddFrames(KxAnimationControl& control, int count)
{
  for (int i = 0; i < count; i++) control.AddAnimationFrame(KxAnimationFrame(0, i));
}

class KxAnimationControlTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_kxact_now = 1000;
    platform::SetTimeSource(kxact_Now);
  }
  void TearDown() override { platform::SetTimeSource(nullptr); }
};

TEST_F(KxAnimationControlTest, StepsWrapAndBounce)
{
  enum { NEXT, PREVIOUS, FORWARD, BACKWARD };
  const struct {
    int frames;
    bool cycle;
    int direction;
    int how;
    std::vector<int> visits;
    std::vector<int> directions;  // the current direction after each step
  } cases[] = {
      {3, false, 0, NEXT, {1, 2, 0, 1}, {0, 0, 0, 0}},
      {3, true, 0, NEXT, {1, 2, 1, 0, 1}, {0, 0, 1, 1, 0}},
      // Backward from the first frame bounces at once.
      {3, true, 1, NEXT, {1, 2, 1, 0}, {0, 0, 1, 1}},
      {3, false, 1, NEXT, {2, 1, 0, 2}, {1, 1, 1, 1}},
      {2, true, 0, NEXT, {1, 0, 1}, {0, 1, 0}},
      {2, false, 0, NEXT, {1, 0, 1}, {0, 0, 0}},
      {3, false, 0, PREVIOUS, {2, 1, 0}, {0, 0, 0}},
      // The fixed directions never bounce, even with cycle on.
      {3, true, 0, FORWARD, {1, 2, 0}, {0, 0, 0}},
      {3, true, 0, BACKWARD, {2, 1, 0, 2}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    KxAnimationControl control;
    kxact_AddFrames(control, c.frames);
    control.SetAnimationDirection(c.direction);
    control.SetCycle(c.cycle);
    std::vector<int> visits, directions;
    for (size_t i = 0; i < c.visits.size(); i++) {
      bool changed = c.how == NEXT       ? control.StepNext()
                     : c.how == PREVIOUS ? control.StepPrevious()
                     : c.how == FORWARD  ? control.StepForwardFrame()
                                         : control.StepBackward();
      EXPECT_TRUE(changed);
      visits.push_back(control.GetCurrentAnimationFrameIndex());
      directions.push_back(control.GetCurrentDirection());
    }
    std::string name = std::to_string(c.frames) + (c.cycle ? " bouncing" : "") + " how " +
                       std::to_string(c.how) + " dir " + std::to_string(c.direction);
    EXPECT_EQ(c.visits, visits) << name;
    EXPECT_EQ(c.directions, directions) << name;
    EXPECT_EQ(c.direction, control.GetAnimationDirection()) << name;
  }
  KxAnimationControl single;
  single.AddAnimationFrame(KxAnimationFrame(0, 0));
  single.SetCycle(true);
  single.Rewind();  // places it with its particle traces complete
  EXPECT_FALSE(single.StepNext());
  EXPECT_EQ(0, single.GetCurrentAnimationFrameIndex());
  KxAnimationControl none;
  EXPECT_FALSE(none.StepNext());
  EXPECT_FALSE(none.StepBackwardFrame());

  // Switching bounce off restores the configured direction.
  KxAnimationControl bouncing;
  kxact_AddFrames(bouncing, 2);
  bouncing.SetCycle(true);
  bouncing.StepNext();
  bouncing.StepNext();
  EXPECT_EQ(1, bouncing.GetCurrentDirection());
  bouncing.SetCycle(false);
  EXPECT_EQ(0, bouncing.GetCurrentDirection());
}

TEST_F(KxAnimationControlTest, ParticleStepsInsideFrames)
{
  KxRefPtr<KxFrameSet> set(kxact_TimedFrameSet(1, 2));
  KxView view(1);
  view.AddFrameSet(set.get());
  KxAnimationControl* control = view.GetAnimationControl();
  KxAnimationFrame first(0, 0), second(0, 1);
  first.SetNumParticleSteps(3);
  second.SetNumParticleSteps(0);  // counts as one step
  control->AddAnimationFrame(first);
  control->AddAnimationFrame(second);

  // Without particle animation frame numbers count animation frames.
  EXPECT_EQ(2, control->GetTotalNumFrames());
  control->SetParticleAnimation(true);
  EXPECT_EQ(4, control->GetTotalNumFrames());

  struct Position {
    int index, step;
    float time;
    int number;
  };
  const Position expected[] = {
      {0, 1, 1.0f, 1}, {0, 2, 2.0f, 2}, {1, 0, 2.0f, 3}, {0, 0, 0.0f, 0}, {0, 1, 1.0f, 1}};
  ASSERT_TRUE(control->Rewind() || control->GetCurrentFrameNumber() == 0);
  for (const Position& p : expected) {
    EXPECT_TRUE(control->StepNext());
    EXPECT_EQ(p.index, control->GetCurrentAnimationFrameIndex());
    EXPECT_EQ(p.step, control->GetCurrentParticleStep());
    EXPECT_FLOAT_EQ(p.time, control->GetCurrentParticleTime());
    EXPECT_EQ(p.number, control->GetCurrentFrameNumber());
    // The view is told the particle time with the frame.
    EXPECT_FLOAT_EQ(p.time, view.GetCurrentFrameIndex().particleTraceTime);
  }

  // Frame numbers place the animation inside a frame.
  EXPECT_TRUE(control->SetCurrentFrameNumber(3));
  EXPECT_EQ(1, control->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(0, control->GetCurrentParticleStep());
  EXPECT_TRUE(control->SetCurrentFrameNumber(2));
  EXPECT_EQ(0, control->GetCurrentAnimationFrameIndex());
  EXPECT_FLOAT_EQ(2.0f, control->GetCurrentParticleTime());
  EXPECT_FALSE(control->SetCurrentFrameNumber(4));
  EXPECT_FALSE(control->SetCurrentFrameNumber(-1));

  // Bouncing turns round inside the last frame's steps.
  control->SetCycle(true);
  control->GetAnimationFrame(1)->SetNumParticleSteps(3);
  ASSERT_TRUE(control->SetCurrentFrameNumber(5));  // frame 1, last step
  EXPECT_TRUE(control->StepNext());
  EXPECT_EQ(1, control->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(1, control->GetCurrentParticleStep());
  EXPECT_EQ(1, control->GetCurrentDirection());

  // Frame steps skip the particle steps and draw the traces complete.
  control->SetCycle(false);
  control->SetAnimationDirection(0);
  EXPECT_TRUE(control->StepNextFrame());
  EXPECT_EQ(0, control->GetCurrentAnimationFrameIndex());
  EXPECT_FLOAT_EQ(2.0f, control->GetCurrentParticleTime());

  // Frames without particle traces cannot be placed by particle step.
  KxRefPtr<KxFrameSet> plain(new viewtest::LoggingFrameSet(2, nullptr, 1));
  KxView other(2);
  other.AddFrameSet(plain.get());
  KxAnimationControl* untimed = other.GetAnimationControl();
  untimed->AddAnimationFrame(KxAnimationFrame(0, 0));
  untimed->SetParticleAnimation(true);
  EXPECT_FALSE(untimed->SetCurrentFrameNumber(0));
  untimed->SetParticleAnimation(false);
  untimed->AddAnimationFrame(KxAnimationFrame(0, 0));
  EXPECT_TRUE(untimed->StepNext());
  EXPECT_EQ(FLT_MAX, untimed->GetCurrentParticleTime());
}

TEST_F(KxAnimationControlTest, PositionsAndLoopCount)
{
  KxRefPtr<KxFrameSet> set(kxact_TimedFrameSet(1, 3));
  KxView view(1);
  view.AddFrameSet(set.get());
  KxAnimationControl* control = view.GetAnimationControl();
  ASSERT_TRUE(view.CreateDefaultAnimation());

  EXPECT_TRUE(control->GoToEnd());
  EXPECT_EQ(2, control->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(2, view.GetCurrentFrameIndex().frameIndex);
  EXPECT_EQ(0, control->GetLoopCount());
  EXPECT_FALSE(control->GoToEnd());  // nothing changed
  EXPECT_TRUE(control->Rewind());
  EXPECT_EQ(0, control->GetCurrentAnimationFrameIndex());

  // Backward, the start is the last frame.
  control->SetAnimationDirection(1);
  EXPECT_TRUE(control->Rewind());
  EXPECT_EQ(2, control->GetCurrentAnimationFrameIndex());
  control->ResetPosition(false);
  EXPECT_EQ(0, control->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(2, view.GetCurrentFrameIndex().frameIndex);  // the view was not told
  control->SetAnimationDirection(0);

  // Each arrival at the last frame counts; placing restarts the count.
  control->SetCurrentAnimationFrame(0);
  for (int i = 0; i < 7; i++) control->StepNext();  // 1 2 0 1 2 0 1
  EXPECT_EQ(2, control->GetLoopCount());
  control->SetCurrentAnimationFrame(1);
  EXPECT_EQ(0, control->GetLoopCount());
  control->StepNext();
  control->SetRunning(true);
  EXPECT_EQ(0, control->GetLoopCount());

  // With particle animation the count comes at the last step of the last frame.
  control->SetParticleAnimation(true);
  for (int i = 0; i < 3; i++) control->GetAnimationFrame(i)->SetNumParticleSteps(2);
  ASSERT_TRUE(control->Rewind());
  for (int i = 0; i < 4; i++) control->StepNext();
  EXPECT_EQ(0, control->GetLoopCount());
  control->StepNext();
  EXPECT_EQ(5, control->GetCurrentFrameNumber());
  EXPECT_EQ(1, control->GetLoopCount());
  // The end with particle animation is the last step of the last frame.
  control->Rewind();
  EXPECT_TRUE(control->GoToEnd());
  EXPECT_EQ(5, control->GetCurrentFrameNumber());
}

TEST_F(KxAnimationControlTest, FollowsTheViewsFrames)
{
  KxRefPtr<KxFrameSet> three(new viewtest::LoggingFrameSet(1, nullptr, 3));
  KxRefPtr<KxFrameSet> two(new viewtest::LoggingFrameSet(2, nullptr, 2));
  KxView view(1);
  view.AddFrameSet(three.get());
  view.AddFrameSet(two.get());
  KxAnimationControl* control = view.GetAnimationControl();
  ASSERT_TRUE(view.CreateDefaultAnimation());
  std::vector<std::pair<int, int>> frames;
  for (int i = 0; i < control->GetNumAnimationFrames(); i++)
    frames.emplace_back(control->GetAnimationFrame(i)->GetFrameSetIndex(),
                        control->GetAnimationFrame(i)->GetFrameIndex());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}), frames);
  EXPECT_EQ(nullptr, control->GetAnimationFrame(5));
  EXPECT_FLOAT_EQ(0.2f, control->GetTotalTime());  // 40 + 40 + 3 x 40 ms

  // Positioning tells the view which frame to show; a position outside is refused.
  EXPECT_TRUE(control->SetCurrentAnimationFrame(4));
  EXPECT_EQ(1, view.GetCurrentFrameIndex().frameSetIndex);
  EXPECT_EQ(1, view.GetCurrentFrameIndex().frameIndex);
  EXPECT_FALSE(control->SetCurrentAnimationFrame(5));
  EXPECT_FALSE(control->SetCurrentAnimationFrame(-1));
  EXPECT_EQ(4, control->GetCurrentAnimationFrameIndex());

  // Frames that no longer exist are dropped; an animation left with one frame stops.
  control->SetRunning(true);
  view.RemoveFrameSetByID(2);
  EXPECT_EQ(3, control->GetNumAnimationFrames());
  EXPECT_EQ(2, control->GetCurrentAnimationFrameIndex());
  EXPECT_TRUE(control->IsRunning());
  three->SetNumFrames(1);
  view.ValidateCurrentFrame();
  EXPECT_EQ(1, control->GetNumAnimationFrames());
  EXPECT_FALSE(control->IsRunning());

  // An animation frame naming no frame counts as existing; frames beyond the frame
  // sets go with RemoveFramesBeyondFrameSets.
  control->AddAnimationFrame(KxAnimationFrame());
  control->AddAnimationFrame(KxAnimationFrame(1, 0));
  control->RemoveFramesBeyondFrameSets();
  EXPECT_EQ(2, control->GetNumAnimationFrames());
  EXPECT_TRUE(control->ValidateAnimationFrames());
  EXPECT_EQ(2, control->GetNumAnimationFrames());
}

TEST_F(KxAnimationControlTest, TimerStepWaitsForTheDelay)
{
  KxAnimationControl control;
  kxact_AddFrames(control, 4);
  control.SetFirstFrameDelay(100);
  control.SetLastFrameDelay(300);
  control.SetFrameChangeDelay(200, false);
  control.GetAnimationFrame(2)->SetTime(250.0f);  // its own time overrides the delays
  int current = -1;
  EXPECT_FALSE(control.UpdateAnimation(&current));  // not running
  EXPECT_EQ(0, current);
  control.SetRunning(true);
  // The clock wraps past 2^32 during the run: spans are taken modulo 2^32.
  g_kxact_now = 0xFFFFFF00u;
  control.SetCurrentAnimationFrame(0);
  const struct {
    int delay, from;
  } delays[] = {{100, 0}, {200, 1}, {250, 2}, {300, 3}, {100, 0}};
  for (const auto& d : delays) {
    g_kxact_now += uint32_t(d.delay - 1);
    EXPECT_FALSE(control.UpdateAnimation(&current)) << d.from;
    EXPECT_EQ(d.from, current);
    g_kxact_now += 1;
    EXPECT_TRUE(control.UpdateAnimation(&current)) << d.from;
    EXPECT_EQ((d.from + 1) % 4, current);
  }
  EXPECT_LT(g_kxact_now, 0xFFFFFF00u);  // the run did wrap
}

TEST_F(KxAnimationControlTest, DelaysRatesAndTotalTime)
{
  KxAnimationControl control;
  EXPECT_FLOAT_EQ(0.0f, control.GetTotalTime());
  control.SetTotalTime(10.0f);  // no frames: nothing
  EXPECT_EQ(40, control.GetFrameChangeDelay());

  kxact_AddFrames(control, 1);
  control.SetFirstFrameDelay(70);
  EXPECT_FLOAT_EQ(0.07f, control.GetTotalTime());
  kxact_AddFrames(control, 3);
  control.SetTotalTime(10.0f);
  EXPECT_EQ(2500, control.GetFirstFrameDelay());
  EXPECT_EQ(2500, control.GetLastFrameDelay());
  EXPECT_EQ(2500, control.GetFrameChangeDelay());
  EXPECT_FLOAT_EQ(10.0f, control.GetTotalTime());

  const struct {
    float fps;
    int delay;
  } rates[] = {{25.0f, 40}, {0.0f, 1000000}, {3.0f, 333}, {1e-20f, INT_MAX}};
  for (const auto& r : rates) {
    control.SetFramesPerSecond(r.fps, false);
    EXPECT_EQ(r.delay, control.GetFrameChangeDelay()) << r.fps;
    EXPECT_EQ(2500, control.GetFirstFrameDelay());
  }
  control.SetFramesPerSecond(50.0f, true);
  EXPECT_EQ(20, control.GetLastFrameDelay());
  EXPECT_FLOAT_EQ(50.0f, control.GetFramesPerSecond());
  control.SetFrameChangeDelay(0, false);
  EXPECT_FLOAT_EQ(0.0f, control.GetFramesPerSecond());
  EXPECT_FLOAT_EQ(0.04f, control.GetTotalTime());  // 20 + 20 + 2 x 0 ms

  // With every frame timed the times make the total, and the total scales them.
  const float times[] = {100.0f, 300.0f, 100.0f, 500.0f};
  for (int i = 0; i < 4; i++) control.GetAnimationFrame(i)->SetTime(times[i]);
  control.UpdateTotalTime();
  EXPECT_FLOAT_EQ(1.0f, control.GetTotalTime());
  control.SetTotalTime(2.0f);
  EXPECT_FLOAT_EQ(600.0f, control.GetAnimationFrame(1)->GetTime());
  EXPECT_FLOAT_EQ(2.0f, control.GetTotalTime());
  control.ClearFrameTimes();
  EXPECT_FLOAT_EQ(-1.0f, control.GetAnimationFrame(1)->GetTime());
  EXPECT_FLOAT_EQ(0.04f, control.GetTotalTime());

  // Frames without data states fall back to 25 each, scaled to the total.
  control.SetFrameTimesFromStateTimes(0.0f, 1.0f);
  EXPECT_FLOAT_EQ(25000.0f, control.GetAnimationFrame(3)->GetTime());
  control.SetFrameTimesFromStateTimes(8.0f, 0.0f);
  EXPECT_FLOAT_EQ(2000.0f, control.GetAnimationFrame(0)->GetTime());
  EXPECT_FLOAT_EQ(8.0f, control.GetTotalTime());
}

TEST_F(KxAnimationControlTest, FrameTimesFromStateTimes)
{
  // Four states at 0, 1, 3 and 3.5 s: differences 1, 2, 0.5 and their mean for the last.
  const float stateTimes[] = {0.0f, 1.0f, 3.0f, 3.5f};
  KxDatabase database;
  KxRefPtr<KxFrameSet> set(new KxFrameSet(1));
  set->SetDatabase(&database);
  for (int i = 0; i < 4; i++) {
    KxDataStateInfo* info = new KxDataStateInfo();
    info->m_iID = 10 + i;
    info->m_fReferenceValue = stateTimes[i];
    ASSERT_GE(database.GetMetaData()->m_apStateInfo.Add(info), 0);
    KxDataState* state = new KxDataState();
    state->SetID(10 + i);
    ASSERT_GE(database.GetStates()->Add(state), 0);
    KxFrame* frame = new KxFrame(i);
    frame->SetStateID(10 + i);
    set->AddFrame(frame);
  }
  KxView view(1);
  view.AddFrameSet(set.get());
  KxAnimationControl* control = view.GetAnimationControl();
  ASSERT_TRUE(view.CreateDefaultAnimation());

  const struct {
    float total, scale;
    std::vector<float> ms;
  } cases[] = {
      {0.0f, 1.0f, {1000.0f, 2000.0f, 500.0f, 3500.0f / 3.0f}},
      {0.0f, 0.5f, {2000.0f, 4000.0f, 1000.0f, 7000.0f / 3.0f}},
      // Scaled to the total of 28/3 s, twice the sum: the times of half the time scale.
      {28.0f / 3.0f, 1.0f, {2000.0f, 4000.0f, 1000.0f, 7000.0f / 3.0f}},
  };
  for (const auto& c : cases) {
    control->SetFrameTimesFromStateTimes(c.total, c.scale);
    for (int i = 0; i < 4; i++)
      EXPECT_NEAR(c.ms[i], control->GetAnimationFrame(i)->GetTime(), 0.01f) << c.total << c.scale;
  }

  // Times that go back fall back to 25 each.
  database.GetMetaData()->m_apStateInfo[2]->m_fReferenceValue = 0.5f;
  control->SetFrameTimesFromStateTimes(1.0f, 1.0f);
  EXPECT_FLOAT_EQ(250.0f, control->GetAnimationFrame(0)->GetTime());
  EXPECT_FLOAT_EQ(1.0f, control->GetTotalTime());
  set->SetDatabase(nullptr);
}

TEST_F(KxAnimationControlTest, PropertyRoundTripAndCopy)
{
  KxRefPtr<KxFrameSet> first(new viewtest::LoggingFrameSet(7, nullptr, 2));
  KxRefPtr<KxFrameSet> second(new viewtest::LoggingFrameSet(9, nullptr, 2));
  KxView source(3);
  source.AddFrameSet(first.get());
  source.AddFrameSet(second.get());
  KxAnimationControl* control = source.GetAnimationControl();
  ASSERT_TRUE(source.CreateDefaultAnimation());
  control->GetAnimationFrame(2)->SetNumParticleSteps(12);
  control->SetAnimationDirection(1);
  control->SetCycle(true);
  control->SetParticleAnimation(true);
  control->SetFirstFrameDelay(11);
  control->SetLastFrameDelay(22);
  control->SetFrameChangeDelay(33, false);
  control->SetCutPlaneIndex(4);
  control->SetCutPlaneDistance(0.5f);
  control->SetCutPlaneNumFrames(17);

  KxRefPtr<KxPropertyGroupAPI> saved(new KxPropertyGroupAPI());
  ASSERT_TRUE(control->GetAllPropertyGroups(saved.get()));
  ASSERT_EQ(5, saved->GetNumSubGroups());
  EXPECT_EQ(KX_CT_ANIMATION_CONTROL, saved->GetGroup(0)->GetClass());
  EXPECT_EQ(3, saved->GetGroup(0)->GetObjectID(0));
  EXPECT_EQ(KX_CT_ANIMATION_FRAME, saved->GetGroup(3)->GetClass());
  EXPECT_EQ(2, saved->GetGroup(3)->GetObjectID(1));
  EXPECT_EQ(9, saved->GetGroup(3)->GetInt(KX_PI_AF_FRAME_SET_ID, -1));

  // The frame sets come back in the other order: the frame-set IDs put the frames
  // right. The frame groups arrive before the control's: the count is set first.
  KxView target(4);
  target.AddFrameSet(second.get());
  target.AddFrameSet(first.get());
  KxRefPtr<KxPropertyGroupAPI> reordered(new KxPropertyGroupAPI());
  for (int i = 4; i >= 0; i--) ASSERT_TRUE(reordered->AddGroup(saved->GetGroup(i)));
  KxAnimationControl* restored = target.GetAnimationControl();
  ASSERT_TRUE(restored->ApplyAllPropertyGroups(*reordered));
  ASSERT_EQ(4, restored->GetNumAnimationFrames());
  EXPECT_EQ(1, restored->GetAnimationFrame(0)->GetFrameSetIndex());
  EXPECT_EQ(0, restored->GetAnimationFrame(2)->GetFrameSetIndex());
  EXPECT_EQ(1, restored->GetAnimationFrame(3)->GetFrameIndex());
  EXPECT_EQ(12, restored->GetAnimationFrame(2)->GetNumParticleSteps());
  EXPECT_EQ(1, restored->GetAnimationDirection());
  EXPECT_TRUE(restored->GetCycle());
  EXPECT_TRUE(restored->GetParticleAnimation());
  EXPECT_EQ(11, restored->GetFirstFrameDelay());
  EXPECT_EQ(22, restored->GetLastFrameDelay());
  EXPECT_EQ(33, restored->GetFrameChangeDelay());
  EXPECT_EQ(4, restored->GetCutPlaneIndex());
  EXPECT_FLOAT_EQ(0.5f, restored->GetCutPlaneDistance());
  EXPECT_EQ(17, restored->GetCutPlaneNumFrames());

  // A frame group outside the list, and a damaged count, are refused.
  KxRefPtr<KxPropertyGroupAPI> bad(new KxPropertyGroupAPI());
  KxPropertyGroupAPI* count = bad->AddCreateGroup(-1, KX_CT_ANIMATION_CONTROL);
  count->SetInt(KX_PI_AC_NUM_ANIMATION_FRAMES, 2000000000, true);
  KxPropertyGroupAPI* beyond = bad->AddCreateGroup(-1, KX_CT_ANIMATION_FRAME);
  beyond->SetClass(KX_CT_ANIMATION_FRAME);
  beyond->SetObjectID(1, 4);
  EXPECT_FALSE(restored->ApplyAllPropertyGroups(*bad));
  EXPECT_EQ(4, restored->GetNumAnimationFrames());
  count->SetInt(KX_PI_AC_NUM_ANIMATION_FRAMES, -3, true);
  EXPECT_FALSE(restored->ApplyAllPropertyGroups(*bad));
  EXPECT_EQ(4, restored->GetNumAnimationFrames());

  // A copy takes frames and settings but keeps its own view.
  KxView copyView(5);
  KxAnimationControl* copy = copyView.GetAnimationControl();
  copy->AddAnimationFrame(KxAnimationFrame(0, 0));
  control->GetAnimationFrame(1)->SetTime(123.0f);
  control->SetCurrentAnimationFrame(3);
  ASSERT_TRUE(copy->CopyFrom(*control));
  EXPECT_EQ(&copyView, copy->GetView());
  EXPECT_EQ(4, copy->GetNumAnimationFrames());
  EXPECT_FLOAT_EQ(123.0f, copy->GetAnimationFrame(1)->GetTime());
  EXPECT_EQ(3, copy->GetCurrentAnimationFrameIndex());
  EXPECT_EQ(1, copy->GetCurrentDirection());
  EXPECT_EQ(22, copy->GetLastFrameDelay());
  EXPECT_EQ(17, copy->GetCutPlaneNumFrames());
}

// The flip-book of a view follows the animation's frame count and the view's size.
TEST_F(KxAnimationControlTest, FlipbookFollowsTheAnimation)
{
  viewtest::Log log;
  viewtest::LoggingView view(1, &log, true);
  if (!view.HasRenderContext()) GTEST_SKIP() << "no off-screen GL context";
  KxRenderContext* rc = view.GetDrawContext()->GetRenderContext();
  if (!KxFlipbookAnimation::CanUse(rc)) GTEST_SKIP() << "no frame-buffer objects";
  KxFlipbookAnimation* flipbook = view.GetDrawContext()->GetFlipbookAnimation();
  ASSERT_NE(nullptr, flipbook);
  KxRefPtr<KxFrameSet> set(new viewtest::LoggingFrameSet(1, nullptr, 3));
  view.AddFrameSet(set.get());
  KxAnimationControl* control = view.GetAnimationControl();

  // Nothing to keep without an active flip-book.
  EXPECT_TRUE(control->UpdateFlipbookAnimation(true, true));
  EXPECT_EQ(0, flipbook->GetNumFrames());

  ASSERT_TRUE(flipbook->SetEnabled(rc, true));
  view.SetViewport(0, 0, 8, 8);
  ASSERT_TRUE(view.CreateDefaultAnimation());
  EXPECT_EQ(3, flipbook->GetNumFrames());
  EXPECT_EQ(8, flipbook->GetWidth());
  ASSERT_TRUE(flipbook->IsEnabled());

  // A new size resizes; a new count recounts and keeps the flip-book active.
  view.SetViewport(0, 0, 6, 4);
  EXPECT_EQ(6, flipbook->GetWidth());
  EXPECT_EQ(4, flipbook->GetHeight());
  ASSERT_TRUE(control->SetNumAnimationFrames(5));
  EXPECT_EQ(5, flipbook->GetNumFrames());
  EXPECT_TRUE(flipbook->IsEnabled());

  // Stale rule: a recorded frame stays valid until its frame set or the view changes.
  for (int i = 0; i < 5; i++) flipbook->SetFrameDirty(i, true);
  ASSERT_TRUE(rc->MakeCurrent());
  int stamp = int(view.GetChangeStamp() > set->GetChangeStamp() ? view.GetChangeStamp()
                                                                : set->GetChangeStamp());
  ASSERT_TRUE(flipbook->BeginFrame(rc, 0, stamp));
  ASSERT_TRUE(flipbook->EndFrame(rc, false));
  ASSERT_TRUE(flipbook->IsFrameValid(0, stamp));
  EXPECT_TRUE(control->UpdateFlipbookAnimation(false, true));
  EXPECT_FALSE(flipbook->IsFrameDirty(0));
  set->Touch();
  EXPECT_TRUE(control->RefreshFlipbookAnimation());
  EXPECT_TRUE(flipbook->IsFrameDirty(0));

  // A locked size stays, and its frames still go stale.
  ASSERT_TRUE(flipbook->BeginFrame(rc, 0, stamp));
  ASSERT_TRUE(flipbook->EndFrame(rc, false));
  flipbook->SetSizeLocked(true);
  view.SetViewport(0, 0, 5, 5);
  EXPECT_EQ(6, flipbook->GetWidth());
  EXPECT_EQ(5, flipbook->GetNumFrames());
  EXPECT_TRUE(flipbook->IsFrameDirty(0));
  flipbook->SetSizeLocked(false);

  // A size the driver cannot hold leaves the flip-book empty and off, with the error.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  view.SetViewport(0, 0, largest + 1, 4);
  EXPECT_FALSE(flipbook->IsEnabled());
  EXPECT_EQ(0, flipbook->GetNumFrames());
  EXPECT_EQ(KX_ERR_ALLOC, control->GetErrorCode());
  EXPECT_TRUE(control->StepNext());  // the animation goes on
}

}  // namespace
