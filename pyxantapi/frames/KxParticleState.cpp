#include "KxParticleState.h"

#include <cfloat>

#include "KxParticleTraceManager.h"

KxParticleState::KxParticleState() : m_fTime(FLT_MAX), m_fScalarValue(FLT_MAX)
{
  m_vPosition.SetUndefined();
  m_vVelocity.SetUndefined();
  m_vVectorValue.SetUndefined();
  m_vAuxVector.SetUndefined();
}

void KxParticleState::SetFromTrace(const KxParticleTraceSettings& trace)
{
  m_vPosition = trace.startPosition;
  m_velocityResultID = trace.traceVectorResultID;
  m_scalarResultID = trace.GetMapScalarResultID();
  m_vectorResultID = trace.GetMapVectorResultID();
}

void KxParticleState::SetLocation(int partIndex, int elementIndex, int faceIndex)
{
  m_iPartIndex = partIndex;
  m_iElementIndex = elementIndex;
  m_iFaceIndex = faceIndex;
}

void KxParticleState::SetTimeAndStatus(float time, int status)
{
  m_fTime = time;
  m_iStatus = status;
}
