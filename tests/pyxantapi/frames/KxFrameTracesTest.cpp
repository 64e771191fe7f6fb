// Particle traces of one frame: continuing into the next part with and without the jump
// across a gap, the backward pass and the point limit, the start on a face two parts
// share, a maximum time below the start, the trace list kept in line with the
// definitions, and ready-made traces read only when the database marks them with 1.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxDataInterface.h"
#include "KxDisplayParticleTraceGeometry.h"
#include "KxRange.h"
#include "TraceTestSupport.h"

namespace {

using tracetest::StepXMethod;
using tracetest::TraceScene;
using tracetest::Xs;

struct KxfttGapCase {
  const char* name;
  float secondPartX;  // where the second hexahedron starts; the first covers x 0..1
  bool extrapolate;
  int iterations;
  float ratio;
  bool reachesSecond;
};

class KxFrameTracesGap : public ::testing::TestWithParam<KxfttGapCase> {};

// Steps of 0.25 from x 0.3 leave the first part at 1.05. A neighbour is found there at
// once; across a gap of 0.5 only probes of (last step x ratio / iterations) that reach it.
TEST_P(KxFrameTracesGap, ContinuesIntoTheNextPartOrStops)
{
  const KxfttGapCase& c = GetParam();
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({0.0f, c.secondPartX});
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f));
  trace->SetBackward(false);
  trace->SetExtrapolate(c.extrapolate);
  trace->SetExtrapolationIterations(c.iterations);
  trace->SetExtrapolationRatio(c.ratio);
  KxDisplayParticleTrace out;
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  const std::vector<float> xs = Xs(out);
  ASSERT_GE(xs.size(), 4u);
  EXPECT_FLOAT_EQ(0.3f, xs.front());
  const float end = c.secondPartX + 1.0f;
  if (c.reachesSecond) {
    // It crosses the second part and leaves it on the far side.
    EXPECT_GT(xs.back(), end);
    EXPECT_LT(xs.back(), end + 0.26f);
  } else {
    EXPECT_FLOAT_EQ(1.05f, xs.back());
  }
  for (size_t i = 1; i < xs.size(); i++) EXPECT_GE(xs[i], xs[i - 1]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KxFrameTracesGap,
    ::testing::Values(KxfttGapCase{"AdjacentPlain", 1.0f, false, 20, 0.2f, true},
                      KxfttGapCase{"AdjacentExtrapolating", 1.0f, true, 20, 0.2f, true},
                      KxfttGapCase{"GapBridgedByProbes", 1.5f, true, 4, 3.0f, true},
                      KxfttGapCase{"GapWithoutExtrapolation", 1.5f, false, 4, 3.0f, false},
                      KxfttGapCase{"GapBeyondTheProbes", 1.5f, true, 20, 0.2f, false}),
    [](const ::testing::TestParamInfo<KxfttGapCase>& info) { return info.param.name; });

TEST(KxFrameTraces, JumpLandsOnTheFirstProbeInsideTheNextPart)
{
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({0.0f, 1.5f});
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f));
  trace->SetBackward(false);
  trace->SetExtrapolationIterations(4);
  trace->SetExtrapolationRatio(3.0f);
  KxDisplayParticleTrace out;
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  // Probes of 0.1875 from 1.05: 1.2375, 1.425, then 1.6125 inside the second part, where
  // the next run starts.
  const std::vector<float> xs = Xs(out);
  ASSERT_GE(xs.size(), 6u);
  EXPECT_FLOAT_EQ(1.05f, xs[3]);
  EXPECT_NEAR(1.6125f, xs[4], 1e-5f);
  EXPECT_NEAR(1.8625f, xs[5], 1e-5f);
}

TEST(KxFrameTraces, BackwardPassComesFirstAndCanUseUpThePoints)
{
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({0.0f});
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.8f, 0.5f, 0.5f));
  {
    // Both ways with room: one polyline from the backward end to the forward end.
    KxDisplayParticleTrace out;
    ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
    const std::vector<float> xs = Xs(out);
    const std::vector<float> expected = {-0.2f, 0.05f, 0.3f, 0.55f, 0.8f, 0.8f, 1.05f};
    ASSERT_EQ(expected.size(), xs.size());
    for (size_t i = 0; i < xs.size(); i++) EXPECT_NEAR(expected[i], xs[i], 1e-6f) << i;
    // Times run with the points: the backward pass went back in time.
    EXPECT_FLOAT_EQ(-4.0f, out.GetTime(0));
    EXPECT_FLOAT_EQ(1.0f, out.GetTime(out.GetNumPoints() - 1));
  }
  {
    // Three points allowed: the backward pass takes them all, forward adds none.
    trace->SetMaxNumPoints(3);
    KxDisplayParticleTrace out;
    ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
    const std::vector<float> xs = Xs(out);
    ASSERT_EQ(3u, xs.size());
    EXPECT_NEAR(0.3f, xs[0], 1e-6f);
    EXPECT_NEAR(0.8f, xs[2], 1e-6f);
  }
}

TEST(KxFrameTraces, BothDirectionsOffSucceedsEmptyAndTessellated)
{
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({0.0f});
  StepXMethod* method = nullptr;
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.5f, 0.5f, 0.5f), &method);
  trace->SetForward(false);
  trace->SetBackward(false);
  KxParticleTraceAttributes attributes;
  attributes.draw3DPrimitives = true;
  KxDisplayParticleTrace out;
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, &attributes, &out));
  EXPECT_EQ(0, out.GetNumPoints());
  EXPECT_EQ(0, method->runs.load());
  ASSERT_NE(nullptr, out.GetGeometry());
  EXPECT_EQ(0, out.GetGeometry()->GetQuadCount());
  EXPECT_EQ(trace->GetID(), out.GetDefinitionID());
}

TEST(KxFrameTraces, FailuresOfTheStartAndOfTheMethod)
{
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({0.0f});
  StepXMethod* method = nullptr;
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(5.0f, 0.5f, 0.5f), &method);
  KxDisplayParticleTrace out;
  // Outside every part: configured, no points.
  EXPECT_FALSE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  EXPECT_EQ(0, out.GetNumPoints());
  EXPECT_NE(nullptr, out.GetTimeArray());
  trace->SetStartPosition(KxVector(0.5f, 0.5f, 0.5f));
  method->failStart = true;
  EXPECT_FALSE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  EXPECT_EQ(0, out.GetNumPoints());
  // A recomputation starts from an empty trace, not after the old points.
  method->failStart = false;
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  const int n = out.GetNumPoints();
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  EXPECT_EQ(n, out.GetNumPoints());
}

TEST(KxFrameTraces, MaximumTimeBelowTheStartRunsOneCycle)
{
  TraceScene scene;
  const float time = 2.0f;
  KxFrame* frame = scene.AddFrame({0.0f, 1.0f}, &time);
  StepXMethod* method = nullptr;
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f), &method);
  trace->SetBackward(false);
  trace->SetEndTime(1.0f);
  KxDisplayParticleTrace out;
  ASSERT_TRUE(frame->ComputeParticleTrace(*trace, nullptr, &out));
  EXPECT_EQ(1, method->runs.load());
  ASSERT_EQ(1, out.GetNumPoints());
  // The particle starts at the frame's time.
  EXPECT_FLOAT_EQ(2.0f, out.GetTime(0));
}

struct KxfttLocateCase {
  const char* name;
  std::vector<float> parts;
  KxVector point;
  std::vector<int> excluded;
  int expectedPart;
};

class KxFrameTracesLocate : public ::testing::TestWithParam<KxfttLocateCase> {};

TEST_P(KxFrameTracesLocate, FindsThePartHoldingThePoint)
{
  const KxfttLocateCase& c = GetParam();
  TraceScene scene;
  KxFrame* frame = scene.AddFrame({});
  frame->SetNumParts(int(c.parts.size()));
  for (size_t i = 0; i < c.parts.size(); i++) {
    scene.blocks.emplace_back(new tracetest::HexBlock);
    frame->SetPart(int(i), tracetest::MakeHexPart(c.parts[i], *scene.blocks.back()));
  }
  frame->UpdateParts();
  KxIntArray excluded;
  for (int e : c.excluded) excluded.Add(e);
  int part = 99, element = -1, face = -1;
  EXPECT_EQ(c.expectedPart >= 0,
            frame->FindPartAtPoint(c.point, &part, &element, &face, &excluded, 0.0f, false));
  EXPECT_EQ(c.expectedPart, part);
  if (c.expectedPart >= 0) EXPECT_EQ(0, element);
}

// On the face two parts share, both report distance 0: the lower index wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, KxFrameTracesLocate,
    ::testing::Values(
        KxfttLocateCase{"CommonFaceLowerIndex", {0.0f, 1.0f}, KxVector(1, 0.5f, 0.5f), {}, 0},
        KxfttLocateCase{"CommonFaceListedFirst", {1.0f, 0.0f}, KxVector(1, 0.5f, 0.5f), {}, 0},
        KxfttLocateCase{"CommonFaceOtherExcluded", {0.0f, 1.0f}, KxVector(1, 0.5f, 0.5f), {0}, 1},
        KxfttLocateCase{"Inside", {0.0f, 2.0f}, KxVector(2.5f, 0.5f, 0.5f), {}, 1},
        KxfttLocateCase{"InTheGap", {0.0f, 2.0f}, KxVector(1.5f, 0.5f, 0.5f), {}, -1},
        KxfttLocateCase{"OnlyPartExcluded", {0.0f}, KxVector(0.5f, 0.5f, 0.5f), {0}, -1}),
    [](const ::testing::TestParamInfo<KxfttLocateCase>& info) { return info.param.name; });

TEST(KxFrameTraces, SyncKeepsTracesByDefinitionAndTimeRangeJoinsThem)
{
  TraceScene scene;
  const float time = 0.0f;
  KxFrame* frame = scene.AddFrame({0.0f}, &time);
  KxParticleTraceManager* manager = scene.fs->GetParticleTraceManager();
  scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f));
  scene.AddTrace(KxVector(0.6f, 0.5f, 0.5f))->SetBackward(false);
  ASSERT_TRUE(frame->SyncParticleTraces(manager));
  ASSERT_EQ(2, frame->GetNumDisplayParticleTraces());
  for (int i = 0; i < 2; i++)
    ASSERT_TRUE(frame->ComputeParticleTrace(*manager->GetParticleTrace(i), nullptr,
                                            frame->GetDisplayParticleTrace(i)));
  KxFloatRange range;
  ASSERT_TRUE(frame->GetParticleTraceTimeRange(&range));
  // Trace 0 runs from time -2 (x -0.2) to 3 (x 1.05), trace 1 from 0 to 2 (x 1.1).
  EXPECT_FLOAT_EQ(-2.0f, range.min);
  EXPECT_FLOAT_EQ(3.0f, range.max);

  KxDisplayParticleTrace* second = frame->GetDisplayParticleTrace(1);
  manager->Remove(0);
  ASSERT_TRUE(frame->SyncParticleTraces(manager));
  ASSERT_EQ(1, frame->GetNumDisplayParticleTraces());
  EXPECT_EQ(second, frame->GetDisplayParticleTrace(0)) << "kept, not recomputed";
  ASSERT_TRUE(frame->SyncParticleTraces(nullptr));
  EXPECT_EQ(0, frame->GetNumDisplayParticleTraces());
  EXPECT_FALSE(frame->GetParticleTraceTimeRange(&range));
}

// Counts the requests and, when it answers, fills the trace with two points.
class KxfttTraceSource : public KxDataInterface {
 public:
  KxfttTraceSource() : KxDataInterface(78, nullptr) {}
  KxFileTypeInfo GetFileFilter() override { return KxFileTypeInfo(); }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return true; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return true; }
  bool GetParticleTrace(KxFrame*, const KxParticleTraceSettings*, int, KxDisplayParticleTrace* item,
                        KxProgress*) override
  {
    requests++;
    if (!answer) return false;
    KxVectorArray positions;
    positions.Add(KxVector(0, 0, 0));
    positions.Add(KxVector(1, 0, 0));
    return item->Set(&positions, nullptr, nullptr, nullptr);
  }
  int requests = 0;
  bool answer = true;
};

TEST(KxFrameTraces, ReadyMadeTracesOnlyWhenTheDatabaseMarksThemWithOne)
{
  const struct {
    int flag;
    bool answer;
    bool read;
    int requests;
  } cases[] = {{0, true, false, 0}, {2, true, false, 0}, {1, true, true, 1}, {1, false, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    TraceScene scene;
    KxfttTraceSource* source = new KxfttTraceSource;
    source->answer = c.answer;
    scene.database.SetInterface(source);
    scene.database.GetMetaData()->m_bPreComputedFeatures = c.flag;
    KxFrame* frame = scene.AddFrame({0.0f});
    KxParticleTraceManager* manager = scene.fs->GetParticleTraceManager();
    scene.AddTrace(KxVector(0.3f, 0.5f, 0.5f));
    ASSERT_TRUE(frame->SyncParticleTraces(manager));
    EXPECT_EQ(c.read, frame->UpdatePreComputedParticleTraces(*manager, false, nullptr));
    EXPECT_EQ(c.requests, source->requests);
    if (c.read) {
      EXPECT_EQ(2, frame->GetDisplayParticleTrace(0)->GetNumPoints());
      // Up to date now: nothing asked again, and still true.
      EXPECT_TRUE(frame->UpdatePreComputedParticleTraces(*manager, false, nullptr));
      EXPECT_EQ(1, source->requests);
    }
    // The frame set integrates exactly the traces that were not read.
    EXPECT_EQ(!c.read, scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
    EXPECT_EQ(c.read, frame->GetDisplayParticleTrace(0)->GetNumPoints() == 2);
  }
}

}  // namespace
