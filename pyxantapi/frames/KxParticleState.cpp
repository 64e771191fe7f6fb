// The particle record's start from a trace definition; it lives with the definitions
// because the display parts below them never see one.
#include "KxParticleState.h"

#include "KxParticleTraceManager.h"

void KxParticleState::InitFromSettings(const KxParticleTraceSettings& trace)
{
  m_vPosition = trace.GetStartPosition();
  m_velocityResultID = trace.GetTraceVectorResult();
  m_scalarResultID = trace.GetMapScalarResult();
  m_vectorResultID = trace.GetMapVectorResult();
}
