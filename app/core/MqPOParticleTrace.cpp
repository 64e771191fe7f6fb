#include "MqPOParticleTrace.h"

MqPOParticleTrace::MqPOParticleTrace() : MqPropertiesObject(4096) {}

MqPOParticleTrace::~MqPOParticleTrace() = default;

bool MqPOParticleTrace::ApplyValue(int, int*, int*)
{
  return false;
}

bool MqPOParticleTrace::ReadValue(int, int*)
{
  return false;
}

bool MqPOParticleTrace::HasTraceID(int id) const
{
  for (int i = 0; i < m_aiTraceIDs.GetCount(); i++)
    if (m_aiTraceIDs[i] == id) return true;
  return false;
}
