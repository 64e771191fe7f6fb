// The state record of one particle during a particle-trace integration.
#include <gtest/gtest.h>

#include <cfloat>

#include "KxParticleState.h"
#include "KxParticleTraceManager.h"

namespace {

// A vector counts as undefined only if all three components hold the marker. Exact comparison is
// right here because FLT_MAX is stored, not computed.
bool kxpstate_Undefined(const KxVector& v)
{
  return v.x == FLT_MAX && v.y == FLT_MAX && v.z == FLT_MAX;
}

TEST(KxParticleState, StartsUndefinedAndTakesTheTraceDefinition)
{
  // One record passes through all the steps below, so later checks build on the values set
  // earlier.
  KxParticleState state;
  EXPECT_TRUE(kxpstate_Undefined(state.m_vPosition));
  EXPECT_TRUE(kxpstate_Undefined(state.m_vVelocity));
  EXPECT_TRUE(kxpstate_Undefined(state.m_vVectorValue));
  EXPECT_TRUE(kxpstate_Undefined(state.m_vOrientation));
  EXPECT_EQ(FLT_MAX, state.m_fTime);
  EXPECT_EQ(FLT_MAX, state.m_fScalarValue);
  EXPECT_EQ(KX_PARTICLE_STATUS_MOVING, state.m_iStatus);
  for (const KxIntCoord2D& key :
       {state.m_velocityResultID, state.m_scalarResultID, state.m_vectorResultID})
    EXPECT_EQ(KxIntCoord2D(-1, -1), key);
  EXPECT_EQ(-1, state.m_iPartIndex);
  EXPECT_EQ(-1, state.m_iElementIndex);
  EXPECT_EQ(-1, state.m_iFaceIndex);

  // The start point and the three keys come from the trace; nothing else changes.
  state.SetLocation(2, 17, -1);
  state.SetTimeAndStatus(0.25f, KX_PARTICLE_STATUS_STOPPED);
  state.m_vVelocity = KxVector(1, 0, 0);
  KxParticleTraceSettings trace;
  trace.SetStartPosition(KxVector(1, 2, 3));
  // The trace vector result becomes the velocity key of the particle. The two map results are not
  // set yet, so their keys must stay at (-1, -1).
  trace.SetTraceVectorResult(KxIntCoord2D(4, 0));
  state.InitFromSettings(trace);
  EXPECT_EQ(KxVector(1, 2, 3), state.m_vPosition);
  EXPECT_EQ(KxIntCoord2D(4, 0), state.m_velocityResultID);
  EXPECT_EQ(KxIntCoord2D(-1, -1), state.m_scalarResultID);
  EXPECT_EQ(KxIntCoord2D(-1, -1), state.m_vectorResultID);
  EXPECT_EQ(0.25f, state.m_fTime);
  EXPECT_EQ(KX_PARTICLE_STATUS_STOPPED, state.m_iStatus);
  EXPECT_EQ(17, state.m_iElementIndex);
  EXPECT_EQ(KxVector(1, 0, 0), state.m_vVelocity);
  EXPECT_TRUE(kxpstate_Undefined(state.m_vVectorValue));
  EXPECT_EQ(FLT_MAX, state.m_fScalarValue);

  trace.SetMapScalarResult(KxIntCoord2D(5, 1));
  trace.SetMapVectorResult(KxIntCoord2D(6, -1));
  // Applying the trace a second time picks up the two map keys on a record that is already in use.
  state.InitFromSettings(trace);
  EXPECT_EQ(KxIntCoord2D(5, 1), state.m_scalarResultID);
  EXPECT_EQ(KxIntCoord2D(6, -1), state.m_vectorResultID);

  // A particle that left a part moves on in the next one at its own time.
  state.SetTimeAndStatus(state.m_fTime, KX_PARTICLE_STATUS_LEFT_PART);
  state.SetLocation(3, 0, 2);
  state.SetTimeAndStatus(state.m_fTime, KX_PARTICLE_STATUS_MOVING);
  EXPECT_EQ(KX_PARTICLE_STATUS_MOVING, state.m_iStatus);
  EXPECT_EQ(0.25f, state.m_fTime);
  EXPECT_EQ(3, state.m_iPartIndex);
  EXPECT_EQ(2, state.m_iFaceIndex);

  // A plain record: copies are whole.
  const KxParticleState copy = state;
  EXPECT_EQ(copy.m_vPosition, state.m_vPosition);
  EXPECT_EQ(copy.m_scalarResultID, state.m_scalarResultID);
}

}  // namespace
