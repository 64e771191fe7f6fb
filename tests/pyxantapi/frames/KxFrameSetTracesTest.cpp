// Particle traces of a frame set: transient pieces that start where the previous frame's
// piece ended and stop at the next frame's time, nothing integrated again without a
// change, the animation frame limiting non-transient traces, and the parallel loop giving
// the same points as the sequential one.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KxAnimationFrame.h"
#include "pyxantapi/TBBTestSupport.h"
#include "TraceTestSupport.h"

namespace {

using tracetest::StepXMethod;
using tracetest::TraceScene;

// Three frames at times 0, 2 and 4 over four adjacent unit hexahedra (x 0..4).
void kxfstrt_ThreeFrames(TraceScene& scene)
{
  for (int i = 0; i < 3; i++) {
    const float time = 2.0f * float(i);
    scene.AddFrame({0.0f, 1.0f, 2.0f, 3.0f}, &time);
  }
}

const KxDisplayParticleTrace& kxfstrt_Trace(TraceScene& scene, int frame, int trace)
{
  return *scene.fs->GetFrame(frame)->GetDisplayParticleTrace(trace);
}

TEST(KxFrameSetTraces, TransientPiecesContinueFromFrameToFrame)
{
  TraceScene scene;
  kxfstrt_ThreeFrames(scene);
  StepXMethod* method = nullptr;
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.1f, 0.5f, 0.5f), &method);
  trace->SetTransient(true);
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  EXPECT_EQ(1, method->transientStarts.load());
  const float nextTimes[3] = {2.0f, 4.0f, 1e30f};
  for (int f = 0; f < 3; f++) {
    SCOPED_TRACE(f);
    const KxDisplayParticleTrace& piece = kxfstrt_Trace(scene, f, 0);
    ASSERT_GT(piece.GetNumPoints(), 1);
    // Backward is off for the pieces: they run forward in time from the frame's time.
    EXPECT_FLOAT_EQ(2.0f * float(f), piece.GetTime(0));
    EXPECT_LE(piece.GetLastTime(), nextTimes[f]);
    if (f > 0) {
      const KxDisplayParticleTrace& before = kxfstrt_Trace(scene, f - 1, 0);
      EXPECT_EQ(before.GetPosition(before.GetNumPoints() - 1), piece.GetPosition(0));
    }
    // The displayed trace remembers the manager's own definition, not the altered copy.
    EXPECT_EQ(trace->GetChangeCounter(), piece.GetSettings().GetChangeCounter());
    EXPECT_TRUE(piece.GetSettings().GetBackward());
  }
  // The last piece runs until the particle leaves the model at x 4.1.
  const KxDisplayParticleTrace& last = kxfstrt_Trace(scene, 2, 0);
  EXPECT_NEAR(4.1f, last.GetPosition(last.GetNumPoints() - 1).x, 1e-5f);

  // A second call integrates nothing; a changed definition is integrated again.
  const int steps = method->steps.load();
  EXPECT_FALSE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  EXPECT_EQ(steps, method->steps.load());
  trace->Touch();
  EXPECT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  EXPECT_GT(method->steps.load(), steps);
}

TEST(KxFrameSetTraces, OneFrameKeepsTheTransientTracesOwnDirections)
{
  TraceScene scene;
  scene.AddFrame({0.0f, 1.0f});
  KxParticleTraceSettings* trace = scene.AddTrace(KxVector(0.6f, 0.5f, 0.5f));
  trace->SetTransient(true);
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  // Backward to -0.15, forward to 2.1.
  const KxDisplayParticleTrace& t = kxfstrt_Trace(scene, 0, 0);
  EXPECT_NEAR(-0.15f, t.GetPosition(0).x, 1e-5f);
  EXPECT_NEAR(2.1f, t.GetPosition(t.GetNumPoints() - 1).x, 1e-5f);
}

TEST(KxFrameSetTraces, AnimationFrameLimitsOrdinaryTraces)
{
  TraceScene scene;
  kxfstrt_ThreeFrames(scene);
  scene.AddTrace(KxVector(0.1f, 0.5f, 0.5f));
  scene.AddTrace(KxVector(0.2f, 0.5f, 0.5f))->SetTransient(true);
  KxAnimationFrame at;
  at.SetFrame(0, 1);
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(&at, false, nullptr));
  for (int f = 0; f < 3; f++) {
    SCOPED_TRACE(f);
    EXPECT_EQ(f == 1, kxfstrt_Trace(scene, f, 0).GetNumPoints() > 0);
    EXPECT_GT(kxfstrt_Trace(scene, f, 1).GetNumPoints(), 0);
  }
}

TEST(KxFrameSetTraces, WithoutDefinitionsEveryFrameDropsItsTraces)
{
  TraceScene scene;
  kxfstrt_ThreeFrames(scene);
  scene.AddTrace(KxVector(0.1f, 0.5f, 0.5f));
  ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  scene.fs->GetParticleTraceManager()->RemoveAll();
  EXPECT_FALSE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
  for (int f = 0; f < 3; f++) EXPECT_EQ(0, scene.fs->GetFrame(f)->GetNumDisplayParticleTraces());
}

// Every point of every trace in every frame, as bytes.
std::vector<unsigned char> kxfstrt_Bytes(TraceScene& scene)
{
  std::vector<unsigned char> bytes;
  for (int f = 0; f < scene.fs->GetNumFrames(); f++) {
    KxFrame* frame = scene.fs->GetFrame(f);
    for (int i = 0; i < frame->GetNumDisplayParticleTraces(); i++) {
      const KxDisplayParticleTrace* t = frame->GetDisplayParticleTrace(i);
      const size_t n = size_t(t->GetNumPoints());
      const unsigned char* p = reinterpret_cast<const unsigned char*>(t->GetPositions()->GetData());
      bytes.insert(bytes.end(), p, p + n * sizeof(KxVector));
      if (t->GetTimeArray()) {
        const unsigned char* q =
            reinterpret_cast<const unsigned char*>(t->GetTimeArray()->GetData());
        bytes.insert(bytes.end(), q, q + n * sizeof(float));
      }
    }
  }
  return bytes;
}

TEST(KxFrameSetTraces, ParallelAndSequentialGiveTheSamePoints)
{
  std::vector<unsigned char> results[2];
  for (int tbb = 0; tbb < 2; tbb++) {
    ScopedUseTBB use(tbb == 1);
    TraceScene scene;
    kxfstrt_ThreeFrames(scene);
    for (int i = 0; i < 8; i++) {
      KxParticleTraceSettings* trace =
          scene.AddTrace(KxVector(0.05f + 0.45f * float(i), 0.5f, 0.5f));
      trace->SetTransient(i % 2 == 0);
    }
    ASSERT_TRUE(scene.fs->ComputeParticleTraces(nullptr, false, nullptr));
    results[tbb] = kxfstrt_Bytes(scene);
  }
  ASSERT_FALSE(results[0].empty());
  ASSERT_EQ(results[0].size(), results[1].size());
  EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), results[0].size()));
}

}  // namespace
