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
