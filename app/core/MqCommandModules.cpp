#include "MqCommandModules.h"

MqCMCurve::MqCMCurve() : MqCommandModule(2048)
{
  SetClassName("MqCMCurve");
}

MqCMCurve::~MqCMCurve() = default;

MqCMDisplacement::MqCMDisplacement() : MqCommandModule(4)
{
  SetClassName("MqCMDisplacemen");
}

MqCMDisplacement::~MqCMDisplacement() = default;

MqCMParticleTrace::MqCMParticleTrace() : MqCommandModule(4096)
{
  SetClassName("MqCMParticleTra");
}

MqCMParticleTrace::~MqCMParticleTrace() = default;

MqCMAnnotation::MqCMAnnotation() : MqCommandModule(128)
{
  SetClassName("MqCMAnnotation");
}

MqCMAnnotation::~MqCMAnnotation() = default;
