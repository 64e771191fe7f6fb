#include "MqParticleTraceBoxParams.h"

#include "KxMath.h"

MqParticleTraceBoxParams::MqParticleTraceBoxParams() = default;

MqParticleTraceBoxParams::~MqParticleTraceBoxParams() = default;

bool MqParticleTraceBoxParams::operator==(const MqParticleTraceBoxParams& other) const
{
  return KxFloatEqual(m_fSizeX, other.m_fSizeX) && KxFloatEqual(m_fSizeY, other.m_fSizeY) &&
         KxFloatEqual(m_fSizeZ, other.m_fSizeZ) && m_iNumParticlesX == other.m_iNumParticlesX &&
         m_iNumParticlesY == other.m_iNumParticlesY && m_iNumParticlesZ == other.m_iNumParticlesZ &&
         !(m_vOrientationX != other.m_vOrientationX) &&
         !(m_vOrientationY != other.m_vOrientationY) &&
         !(m_vOrientationZ != other.m_vOrientationZ) && !(m_vCenter != other.m_vCenter) &&
         m_bRealTime == other.m_bRealTime && m_bParticlesOnEdge == other.m_bParticlesOnEdge;
}

long long MqParticleTraceBoxParams::GetNumSeeds() const
{
  if (m_iNumParticlesX < 1 || m_iNumParticlesY < 1 || m_iNumParticlesZ < 1) return 0;
  // Three counts of at most 2^31 - 1 each: the product of the first two fits, and the
  // third factor is capped so the result cannot overflow.
  const long long xy = (long long)m_iNumParticlesX * m_iNumParticlesY;
  const long long cap = 1LL << 62;
  if (xy > cap / m_iNumParticlesZ) return cap;
  return xy * m_iNumParticlesZ;
}
