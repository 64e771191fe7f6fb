// Stepping a particle through a display part with a scripted integration method: the
// point limit, the end time, the stop on no movement and on the method's stop code,
// world positions of a transformed part, velocity vectors brought into the part's
// coordinates, and a failed step that leaves every output array as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxFrameSetPartAttributes.h"
#include "KxMatrix4.h"
#include "KxParticleTraceMethod.h"
#include "KxVectorSettings.h"
#include "PartTestSupport.h"

namespace {

class KxpttLink : public parttest::OwnerLinkStub {
 public:
  KxVectorSettings* GetVectorSettings(KxFrameSet*, const KxResultID&) const override
  {
    return vectorSettings;
  }
  KxVectorSettings* vectorSettings = nullptr;
};

// Moves by `velocity` per step over `dt` time units; can refuse to start, fail at a step,
// stop the particle with a code, or stand still. The scalar of a point is its step count.
class KxpttMethod : public KxParticleTraceMethod {
 public:
  KxpttMethod() : KxParticleTraceMethod(-1) {}
  bool InitContext(KxPart*, const KxParticleState* start,
                   KxParticleTraceContext* context) const override
  {
    seen.push_back(start->m_vPosition);
    context->velocities = nodeVectors;
    return startOk;
  }
  bool Advance(KxParticleTraceContext* context, bool, const KxParticleState* previous,
               KxParticleState* next) const override
  {
    steps++;
    if (steps == failAt) return false;
    if (context->velocities && context->velocities->GetCount() > 0)
      firstVector = (*context->velocities)[0];
    seen.push_back(previous->m_vPosition);
    next->m_vPosition = previous->m_vPosition + velocity;
    next->m_fTime = previous->m_fTime + dt;
    next->m_fScalarValue = float(steps);
    if (steps == stopAt) {
      next->m_iStatus = 2;
      next->m_iElementIndex = 9;
    }
    return true;
  }
  float InterpolateScalar(const KxParticleTraceContext*, const KxParticleState*) const override
  {
    return float(steps);
  }
  KxVector InterpolateVector(const KxParticleTraceContext*, const KxParticleState*) const override
  {
    return KxVector(FLT_MAX, FLT_MAX, FLT_MAX);
  }
  KxVector GetOrientation(const KxParticleTraceContext* context,
                          const KxParticleState* state) const override
  {
    return InterpolateVector(context, state);
  }
  KxParticleTraceMethod* Clone() const override { return nullptr; }

  bool startOk = true;
  int failAt = -1;
  int stopAt = -1;
  mutable int steps = 0;
  KxVector velocity{1, 0, 0};
  float dt = 1.0f;
  const KxVectorArray* nodeVectors = nullptr;
  mutable std::vector<KxVector> seen;
  mutable KxVector firstVector;
};

class KxPartTraceFixture : public ::testing::Test {
 protected:
  void SetUp() override
  {
    m_previous = KxGetPartOwnerLink();
    KxSetPartOwnerLink(&m_link);
    m_link.attributes.Display().transformations = true;
    m_t = parttest::MakeTwoHexPart();
    m_t.part->SetFrame(parttest::FakeFrame());
  }
  void TearDown() override { KxSetPartOwnerLink(m_previous); }

  int Trace(KxpttMethod& method, int maxPoints, float endTime, KxParticleState* end = nullptr,
            int* stopElement = nullptr)
  {
    KxParticleState start;
    start.m_vPosition = KxVector(0.5f, 0.5f, 0.5f);
    start.m_fTime = 0.0f;
    KxParticleState last;
    return m_t.part->TraceParticle(method, maxPoints, endTime, false, start, end ? end : &last,
                                   positions, &times, &scalars, &vectors, nullptr, stopElement);
  }

  KxpttLink m_link;
  parttest::TwoHexPart m_t;
  KxVectorArray positions, vectors;
  KxFloatArray times, scalars;

 private:
  KxPartOwnerLink* m_previous = nullptr;
};

TEST_F(KxPartTraceFixture, PointLimitEndTimeAndStops)
{
  {
    KxpttMethod method;
    EXPECT_EQ(1, Trace(method, 1, FLT_MAX));
    EXPECT_EQ(1, positions.GetCount());
  }
  {
    // Steps of 2 from time 0 with end time 5: the points at 0, 2 and 4.
    KxpttMethod method;
    method.dt = 2;
    times.Free();
    EXPECT_EQ(3, Trace(method, 100, 5));
    ASSERT_EQ(3, times.GetCount());
    EXPECT_EQ(4.0f, times[2]);
  }
  {
    KxpttMethod method;
    method.velocity = KxVector(0, 0, 0);
    KxParticleState end;
    EXPECT_EQ(1, Trace(method, 100, FLT_MAX, &end));
    EXPECT_EQ(KX_PARTICLE_STATUS_STOPPED, end.m_iStatus);
  }
  {
    KxpttMethod method;
    method.stopAt = 2;
    KxParticleState end;
    int element = -1;
    EXPECT_EQ(3, Trace(method, 100, FLT_MAX, &end, &element));
    EXPECT_EQ(2, end.m_iStatus);
    EXPECT_EQ(9, element);
  }
}

TEST_F(KxPartTraceFixture, TransformedPartStepsInItsOwnCoordinates)
{
  KxMatrix4 m;
  m.SetIdentity();
  m.Translate(1, 0, 0);
  m_t.part->SetTransformationMatrix(&m);
  KxpttMethod method;
  KxParticleState end;
  ASSERT_EQ(3, Trace(method, 3, FLT_MAX, &end));
  // The method steps from the start point moved by -1 along x ...
  ASSERT_GE(method.seen.size(), 2u);
  EXPECT_NEAR(-0.5f, method.seen[1].x, 1e-6f);
  // ... and the caller gets world positions again.
  ASSERT_EQ(3, positions.GetCount());
  EXPECT_NEAR(0.5f, positions[0].x, 1e-6f);
  EXPECT_NEAR(2.5f, positions[2].x, 1e-6f);
  EXPECT_NEAR(2.5f, end.m_vPosition.x, 1e-6f);
}

TEST_F(KxPartTraceFixture, VelocitiesFollowThePartUnlessGivenInItsCoordinates)
{
  // A quarter turn about z: the world direction (0, 1, 0) is the part's (1, 0, 0).
  KxMatrix4 m;
  const float turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  m.Set(turn);
  m_t.part->SetTransformationMatrix(&m);
  KxVectorArray field;
  for (int i = 0; i < 12; i++) field.Add(KxVector(0, 1, 0));
  KxVectorSettings settings;
  m_link.vectorSettings = &settings;
  for (bool local : {false, true}) {
    settings.SetLocalCoords(local);
    KxpttMethod method;
    method.nodeVectors = &field;
    ASSERT_EQ(2, Trace(method, 2, FLT_MAX));
    if (local) {
      EXPECT_NEAR(1.0f, method.firstVector.y, 1e-6f);
    } else {
      EXPECT_NEAR(1.0f, method.firstVector.x, 1e-6f);
      EXPECT_NEAR(0.0f, method.firstVector.y, 1e-6f);
    }
  }
  EXPECT_EQ(1.0f, field[0].y);  // the field itself is left alone
  m_link.vectorSettings = nullptr;
}

TEST_F(KxPartTraceFixture, FailedRunAppendsNothingAnywhere)
{
  positions.Add(KxVector(7, 7, 7));
  times.Add(7);
  scalars.Add(7);
  vectors.Add(KxVector(7, 7, 7));
  for (int failAt : {3, 0}) {
    KxpttMethod method;
    method.failAt = failAt;
    method.startOk = failAt != 0;
    EXPECT_EQ(-1, Trace(method, 100, FLT_MAX)) << failAt;
    // The arrays run in parallel: all keep their one entry.
    EXPECT_EQ(1, positions.GetCount());
    EXPECT_EQ(1, times.GetCount());
    EXPECT_EQ(1, scalars.GetCount());
    EXPECT_EQ(1, vectors.GetCount());
  }
  KxpttMethod method;
  EXPECT_EQ(4, Trace(method, 4, FLT_MAX));
  EXPECT_EQ(5, positions.GetCount());
  EXPECT_EQ(5, times.GetCount());
  EXPECT_EQ(5, scalars.GetCount());
  EXPECT_EQ(5, vectors.GetCount());
}

}  // namespace
